// CImageFlowViewDlg: one tall picture (a symbol's information card) scaled
// to the width of a resizable window with a vertical scroll bar: lines of
// 10 pixels, pages of the view's height, the wheel by lines. "Drucken"
// prints it as the symbol's data sheet, portrait, over as many pages as its
// height needs, each page the picture's full width less a left margin of a
// sixteenth of the page.
#pragma once
#include "Afx.h"
#include "XButton.h"

class CQorAppSettings;

class CImageFlowViewDlg : public CDialogEx
{
    DECLARE_DYNAMIC(CImageFlowViewDlg)
public:
    enum { IDD = 151, IDC_PRINT = 1006, IDC_SCROLLBAR = 1008, BOTTOM_BAND = 47, LINE_STEP = 10 };
    static const wchar_t* const DOCUMENT_NAME;

    explicit CImageFlowViewDlg(CWnd* parent);
    ~CImageFlowViewDlg() override;

    // The picture's rows that print on each page of a page rectangle, and
    // the number of pages (at least one).
    static int CountPrintPages(int imageWidth, int imageHeight, const CRect& page, int& rowsPerPage);

    // Set by the opener before DoModal.
    CBitmap* m_pBitmap;
    int m_nScrollPos;
    double m_dZoom;
    int m_nImageWidth;
    int m_nImageHeight;
    CQorAppSettings* m_pAppSettings;
    // The print job's name, DOCUMENT_NAME unless a caller names it.
    CString m_strDocumentName;

    CRect m_rcView;
    int m_nViewImageWidth;
    int m_nViewImageHeight;
    CSize m_MinTrackSize;
    CScrollBar m_ScrollBar;
    CXButton m_PrintButton;

    void Layout();
    void DrawImage();
    void Scroll(UINT code, UINT pos);
    // Prints the data sheet; false when the job could not be prepared.
    bool PrintDataSheet();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnPrint();
};
