// CMailDlg: composes or shows a mail message with attachments. Nothing is
// transmitted here: the Send button hands the message to the caller's send
// callback, whose answer decides whether the dialog closes. Its texts go
// through the parent's translation request (WM_APP + 0x65, lParam the
// address of a CString).
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "QorEdit.h"
#include "XButton.h"

class CMN_API CMailDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CMailDlg)
public:
    enum
    {
        IDD = 1019,
        IDC_CONTENT = 1029,
        IDC_ATTACHFRAME = 1030,
        IDC_FROMTEXT = 1031,
        IDC_TOTEXT = 1032,
        IDC_CCTEXT = 1033,
        IDC_SUBJECTTEXT = 1034,
        IDC_TO = 1035,
        IDC_FROMTEXT2 = 1036,
        IDC_CC = 1037,
        IDC_SUBJECT = 1038,
        IDC_REPLY = 1039,
        IDC_ATTACHLIST = 80511,
        ID_SAVE_ATTACHEMENT = 1000,
        ID_SAVE_ALL_ATTACHEMENTS = 1001,
        WM_TRANSLATE = WM_APP + 0x65,
    };
    class CMN_API CAttachement
    {
    public:
        CString strName;
        CString strPath;
    };
    struct SENDDATA
    {
        CStringArray recipients;
        CStringArray copyRecipients;
        CStringArray attachements;
        CString strSubject;
        CString strText;
    };
    typedef bool(__cdecl* SENDCALLBACK)(void* callbackData, SENDDATA* mail);

    CMailDlg(bool readMode, bool replyAllowed, CWnd* parent = NULL);
    ~CMailDlg() override;

    void SetVon(CString name, CString identification);
    void AddAn(CString name, CString address);
    void AddCC(CString address) { m_CcAddresses.Add(address); }
    void SetBetreff(CString subject) { m_strSubject = subject; }
    void SetContent(CString text) { m_strContent = text; }
    void AddAttachement(CString name, CString path);
    void SetTitle(CString title) { m_strTitle = title; }
    void SetSendCallbackInfo(void* callback, void* callbackData);
    void SetReadOnly() { m_bReadOnly = true; }
    void SetReceiverEditable() { m_bReceiverEditable = true; }
    void SetSendEnabled() { m_bSendEnabled = true; }
    bool GetReplied() const { return m_bReplied; }
    static bool IsValidEmailAdress(CString address);

    CListGrid* GetAttachementList() { return &m_List; }
    // Types that run code when opened: never opened from a mail.
    static bool IsExecutableType(CString path);
    // A received name reduced to its file-name part, reserved characters
    // replaced by "_"; "Anhang" when nothing usable is left.
    static CString SafeFileName(CString name);
    // Every attachment copied into the folder under its safe name; an
    // existing file is only overwritten when the user agrees. False at the
    // first failed copy.
    bool SaveAllAttachements(CString folder);
    // The attachment of data line `line` copied to target; false (and the
    // failure shown) when the copy fails, false without a message for a
    // line that shows no attachment.
    bool SaveAttachement(int line, CString target);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    CString MakeList(CStringArray& items);
    void SetMode();
    CString I_Translate(CString text);
    // The reply dialog, made and shown modally; overridable for tests.
    virtual INT_PTR I_RunReply(CMailDlg& reply) { return reply.DoModal(); }
    // The user's yes or no, the shell's "open" and the folder question;
    // overridable for tests.
    virtual bool I_Confirm(CString text, CString caption);
    virtual void I_ShellOpen(CString path);
    virtual CString I_ChooseFolder();
    // The save dialog (it asks before overwriting) proposing name; empty
    // when cancelled.
    virtual CString I_ChooseSaveFile(CString name);
    virtual void I_Message(CString text, UINT icon);

    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnBnClickedReplyButton();
    afx_msg LRESULT GridLButtonDblClk(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT GridRButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSaveSingleAttachement();
    afx_msg void OnSaveAllAttachements();

    CStatic m_ToText;
    CStatic m_SubjectText;
    CStatic m_CcText;
    CStatic m_AttachFrame;
    CStatic m_FromText;
    CEdit m_Content;
    CListGrid m_List;
    CStringArray m_GridTitles;
    CStringArray m_GridLine;
    CStringArray m_ToNames;
    CStringArray m_ToAddresses;
    CStringArray m_CcAddresses;
    CString m_strSubject;
    CString m_strContent;
    CString m_strFromName;
    CString m_strTitle;
    CString m_strFromId;
    int m_nMinWidth;
    int m_nMinHeight;
    CArray<CAttachement, CAttachement&> m_Attachements;
    bool m_bReadMode;
    bool m_bReplyAllowed;
    bool m_bReadOnly;
    bool m_bReceiverEditable;
    bool m_bSendEnabled;
    bool m_bReplied;
    CQorEdit m_To;
    CQorEdit m_Subject;
    CQorEdit m_Cc;
    CXButton m_Reply;
    CXButton m_Cancel;
    CXButton m_Send;
    SENDCALLBACK m_pCallback;
    void* m_pCallbackData;
};
