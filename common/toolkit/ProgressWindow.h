// CProgressWindow: a modeless progress window without caption: a title, an
// info text, a progress bar and a busy indicator. The owner works on its
// own thread and calls PumpMessages between its steps so that the window
// repaints; a cancel posts the cancel message to the receiver (wParam 0,
// lParam the window's address).
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "XButton.h"

class CQorWorkIndicator;

class CMN_API CProgressWindow : public CColorBkDialog
{
    DECLARE_DYNAMIC(CProgressWindow)
public:
    enum
    {
        IDD = 1012,
        IDC_PICTURE = 1016,
        IDC_PROGRESS = 1017,
        IDC_INFO = 1018,
        IDC_TITLE = 1019,
        IDC_CANCEL = 1020,
        IDC_INDICATOR_HOST = 80333,
        CANCEL_MESSAGE = WM_USER + 100,
    };

    // Creates and shows the window at once; the bool has no effect.
    CProgressWindow(CWnd* parent, CString title, CString infoText, bool unused = false);
    ~CProgressWindow() override;

    void SetRange(WORD low, WORD high, int position);
    void GetRange(int& low, int& high);
    void SetProgress(int position);
    void SetProgress(int position, CString infoText);
    int GetProgress();
    void SetInfoText(CString infoText);
    void Show(bool show);
    bool GetCancelled() const { return m_bCancelled; }
    void SetCancelMsgReceiver(CWnd* receiver, UINT message);

    // Removes and dispatches every waiting message of the window and its
    // children; called by the owner between its work steps, on the thread
    // that made the window.
    void PumpMessages();
    // The same for the window at the address; does nothing (and returns 1)
    // on a thread that does not own the window, where its messages never
    // arrive.
    static UINT Thread(void* window);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnBnClickedProgCancelButton();

    CString m_strTitle;
    CString m_strInfoText;
    CQorWorkIndicator* m_pIndicator;
    CStatic m_Picture;
    CStatic m_Title;
    CStatic m_Info;
    CProgressCtrl m_Progress;
    CFont m_TitleFont;
    CWnd m_IndicatorHost;
    CXButton m_CancelButton;
    bool m_bRunning;
    bool m_bCancelled;
    UINT m_nCancelMessage;
    CWnd* m_pCancelReceiver;
};
