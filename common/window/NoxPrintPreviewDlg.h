// CNoxPrintPreviewDlg: shows pages that the caller has rendered into
// bitmaps, one at a time, each scaled into a white sheet with a shadow and a
// page label, under the owner-drawn frame whose menu bar carries five icon
// commands: first, previous, print, next and last page. The print command
// ends the dialog with IDOK and sets the result's print flag; closing the
// window ends it with IDCANCEL. The dialog prints nothing itself.
//
// The page bitmaps stay the caller's: they must live while the dialog runs.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "DrawCanvas.h"
#include "NoxArray.h"
#include "NoxMainAppWindow.h"

class CMN_API CNoxPrintPreviewDlg : public CColorBkDialog
{
public:
    struct PREVIEW_RESULT
    {
        bool bPrint = false;
        bool bSecond = true; // set at construction, read by nobody
        CWordArray Words;
    };
    enum
    {
        IDD = 1021,
        ID_FIRSTPAGE = 1169,
        ID_PREVPAGE = 1170,
        ID_NEXTPAGE = 1171,
        ID_LASTPAGE = 1172,
        ID_PRINT = 1173,
        SHADOW_OFFSET = 3,
    };
    // The sheet's size and place inside a page view of the given size
    // (canvas coordinates); portrait or landscape in A-series proportions.
    static CRect GetSheetRect(CSize view, bool landscape);

    explicit CNoxPrintPreviewDlg(CWnd* parent = NULL);
    ~CNoxPrintPreviewDlg() override;

    // Null is ignored. Pages are added before the dialog runs.
    void AddPage(CBitmap* page);
    void SetLandscape(bool landscape) { m_bLandscape = landscape; }
    PREVIEW_RESULT* GetResult() { return &m_Result; }
    int GetPageCount() const { return m_Pages.GetSize(); }
    int GetCurrentPage() const { return m_nCurrentPage; }
    CNoxMainAppWindow* GetFrame() { return &m_Frame; }
    // The page view's rectangle in the dialog's client coordinates.
    CRect GetViewRect();

    BOOL OnInitDialog() override;
    // The paging keys: Page Down, Right and Down show the next page, Page Up,
    // Left and Up the previous one, Home the first and End the last.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnFirstPage();
    afx_msg void OnPrevPage();
    afx_msg void OnNextPage();
    afx_msg void OnLastPage();
    afx_msg void OnPrint();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);

    void CreateMenu();
    void Resize();
    void CreateCanvas();
    void Render();
    void EnableMenuItems();
    void _I_Navigated();

    CNoxMainAppWindow m_Frame;
    CNoxArray<CBitmap*> m_Pages;
    PREVIEW_RESULT m_Result;
    int m_nCurrentPage;
    bool m_bLandscape;
    COLORREF m_crBorder;
    CDrawCanvas m_Canvas;
};
