// CSingleTextlineDlg: asks for one text, in one line or in a large
// multi-line field, optionally as a password or read-only, with up to two
// extra buttons. A click on an extra button sends the button's message to
// its receiver with wParam the button's parameter and lParam the address of
// a CString holding the field's text; a non-zero answer puts the (possibly
// changed) CString back into the field.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "NoxMainAppWindow.h"
#include "QorEdit.h"
#include "XButton.h"

class CMN_API CSingleTextlineDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSingleTextlineDlg)
public:
    enum
    {
        IDD = 1006,
        IDC_LABEL = 1010,
        IDC_TEXT = 1011,
        IDC_MULTILINE = 1049,
        IDC_EXTRA1 = 1067,
        IDC_EXTRA2 = 1068,
        MAX_EXTRA_BUTTONS = 2,
        FRAME_HEIGHT = 40,
        MULTILINE_GROWTH = 300,
    };
    struct EXTRABUTTON
    {
        CWnd* pReceiver;
        UINT nMessage;
        CString strCaption;
        WPARAM nParam;
    };

    CSingleTextlineDlg(CString title, CString label, CString text, CWnd* parent = NULL, bool frameworkLook = true);
    ~CSingleTextlineDlg() override;

    void SetPrompt(CString prompt) { m_strPrompt = prompt; }
    void SetMultiLine() { m_bMultiLine = true; }
    void SetPasswordMode() { m_bPassword = true; }
    void SetReadOnly() { m_bReadOnly = true; }
    // False for an empty caption, a null receiver or a third button.
    bool AddExtraButton(CString caption, CWnd* receiver, UINT message, WPARAM param);
    int GetExtraButtonCount() const { return m_nExtraButtons; }

    CString GetText() const { return m_strText; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnBnClickedExtrabutton1();
    afx_msg void OnBnClickedExtrabutton2();
    void I_ExtraButton(int index);

    CString m_strText;
    CString m_strTitle;
    CString m_strLabel;
    CString m_strPrompt;
    bool m_bFrameworkLook;
    bool m_bMultiLine;
    bool m_bReadOnly;
    bool m_bPassword;
    CXButton m_OK;
    CXButton m_Cancel;
    CXButton m_Extra1;
    CXButton m_Extra2;
    CQorEdit m_Edit;
    CNoxMainAppWindow m_Frame;
    CEdit m_MultiLine;
    int m_nExtraButtons;
    EXTRABUTTON m_ExtraButtons[MAX_EXTRA_BUTTONS];
};
