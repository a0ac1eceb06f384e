// CNoxFileDialog: an empty resizable dialog with OK and Cancel under the
// owner-drawn frame, whose logo is the caller's bitmap or the library's own
// (bitmap 1018, drawn with pure green transparent). The flag and the second
// and third texts of the constructor are kept for the caller and not used.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "NoxMainAppWindow.h"
#include "XButton.h"

class CMN_API CNoxFileDialog : public CColorBkDialog
{
public:
    enum
    {
        IDD = 1016,
        IDB_LOGO = 1018,
        MIN_WIDTH = 474,
        MIN_HEIGHT = 322,
        FRAME_HEIGHT = 100,
    };

    // logo: the caller's bitmap (not owned), or null for the library's.
    CNoxFileDialog(bool flag, CString caption, CString second, CString third, CBitmap* logo, CWnd* parent = NULL);
    ~CNoxFileDialog() override;

    CNoxSettings* GetNoxSettings() { return m_Frame.GetSettings(); }
    CNoxMainAppWindow* GetFrame() { return &m_Frame; }
    CBitmap* GetLogo() { return m_pLogo; }
    bool GetFlag() const { return m_bFlag; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

    CNoxMainAppWindow m_Frame;
    CXButton m_Cancel;
    CXButton m_OK;
    CString m_strThird;
    CString m_strCaption;
    CString m_strSecond;
    CString m_strUnused;
    bool m_bFlag;
    CBitmap* m_pLogo;
    CBitmap m_OwnBitmap;
};
