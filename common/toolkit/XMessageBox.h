// CXMessageBox: a message box with the check box "Diese Nachricht nicht mehr
// anzeigen", whose state reaches the caller's flag at the moment it is
// clicked. Yes/no, OK/Cancel and OK-only buttons with the standard
// message-box icons; Show runs one on the stack and returns its result.
#pragma once
#include "CmnDefs.h"

class CMN_API CXMessageBox : public CDialog
{
    DECLARE_DYNAMIC(CXMessageBox)
public:
    enum
    {
        IDD = 1010,
        IDC_DONTSHOW = 1285,
        IDC_MESSAGE = 1286,
        IDC_MSGICON = 1287,
    };

    CXMessageBox();
    CXMessageBox(bool* dontShowAgain, CWnd* parent);
    ~CXMessageBox() override;

    void SetCaption(CString caption) { m_strCaption = caption; }
    void SetMessage(CString message) { m_strMessage = message; }
    // The message-box style word: its icon and button bits.
    void SetIcon(UINT style) { m_nStyle = style; }
    int getRetVal() const { return m_nResult; }

    static int Show(CString message, CString caption, UINT style, bool& dontShowAgain, CWnd* parent = NULL);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnClickedDontshowCheck();

    CButton m_Check;
    CButton m_Cancel;
    CButton m_OK;
    CStatic m_Icon;
    CStatic m_Message;
    CString m_strCaption;
    CString m_strMessage;
    UINT m_nStyle;
    bool* m_pDontShowAgain;
    bool m_bYesNo;
    bool m_bOkCancel;
    bool m_bOkOnly;
    HICON m_hIcon;
    int m_nResult;
};
