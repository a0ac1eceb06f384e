// CPrintSaveListDlg: a modal dialog with a one-column list grid that its
// receiver fills, and Print and Save buttons whose clicks go to the
// receiver. The notification (sent, not posted; none with message 0) has
// wParam NOTIFY_FILL, NOTIFY_PRINT, NOTIFY_SAVE or NOTIFY_SIZE and lParam
// the dialog's address.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxSettings.h"
#include "XButton.h"

class CMN_API CPrintSaveListDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CPrintSaveListDlg)
public:
    enum
    {
        IDD = 1047,
        IDC_TEXT = 1055,
        IDC_GRIDFRAME = 1056,
        IDC_PRINT = 1057,
        IDC_SAVE = 1058,
        IDC_LIST = 80000,
        TIMER_FILL = 1,
    };
    enum ENNotification
    {
        NOTIFY_FILL = 0,
        NOTIFY_PRINT = 1,
        NOTIFY_SAVE = 2,
        NOTIFY_SIZE = 3,
    };

    // The receiver is the parent when null.
    CPrintSaveListDlg(CString caption, CString text, bool print, bool save, DWORD message, CWnd* receiver,
                      CWnd* parent);
    ~CPrintSaveListDlg() override;

    CListGrid* GetList() { return &m_List; }
    CWnd* GetGridFrame() { return &m_GridFrame; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnBnClickedButtonPrint();
    afx_msg void OnBnClickedButtonSave();
    void I_Notify(WPARAM what);

    CRect m_rcOpening;
    CNoxSettings m_Look;
    CListGrid m_List;
    CXButton m_Print;
    CXButton m_Save;
    CXButton m_Cancel;
    CXButton m_OK;
    CStatic m_Text;
    CStatic m_GridFrame;
    CString m_strCaption;
    CString m_strText;
    bool m_bPrint;
    bool m_bSave;
    UINT m_nMessage;
    CWnd* m_pReceiver;
};
