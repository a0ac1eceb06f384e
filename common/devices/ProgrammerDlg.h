// CProgrammerDlg: the progress dialog of one device of a production batch.
// Its worker thread runs every software entry through a programming back
// end, whose log lines arrive as WM_PROGRAMMER_LOG/WARNING/ERROR; an
// animation thread draws a busy strip below the log while the run goes on.
// The log turns green after a clean run (the dialog then closes after one
// second) and red after a failure or when a line held an error marker.
#pragma once
#include "ProgrammerBase.h"
#include "DrawCanvas.h"
#include "NoxArray.h"
#include "XButton.h"
#include <atomic>

#define WM_PROGRAMMER_RESULT 0x43F

typedef CTypedPtrArray<CPtrArray, PROGRAMMER_SOFT_DATA*> CProgrammerSoftList;

class CMN_API CProgrammerDlg : public CDialog
{
public:
    CProgrammerDlg(CWnd* parent, CString title, CProgrammerSoftList* entries);
    ~CProgrammerDlg() override;

    void AddLine(CString& line);
    void EndThreads();

    // The trace file of the dialogs, in the common application-data folder.
    static CString GetTracePath();

    // Set by the batch before DoModal.
    CStringArray m_HeaderLines;
    PROGRAMMER_CALLBACK m_pCallback;
    void* m_pUser;
    BYTE m_bFirstDevice;
    // Left for the batch: -1 closed before the end, 0 success, else the
    // failing entry's result; the no-error flag is cleared by a red log.
    int GetResultCode() const { return m_nResultCode; }
    bool IsNoError() const { return m_bNoError != 0; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    afx_msg void OnAbortClicked();
    afx_msg void OnCloseClicked();
    afx_msg LRESULT OnLogLine(WPARAM, LPARAM text);
    afx_msg LRESULT OnResult(WPARAM, LPARAM result);
    DECLARE_MESSAGE_MAP()

private:
    static UINT I_WorkerThread(LPVOID self);
    static UINT I_AnimationThread(LPVOID self);
    int I_Work();
    void I_DrawStrip(bool moving, HDC target = nullptr);
    void I_Abort();
    void I_LockBackEnd();
    static void I_Trace(const CString& text);
    void I_Log(const CString& text);

    CProgrammerBase* m_pCurrent;
    CXButton m_Close;
    CXButton m_Abort;
    CListBox m_List;
    CProgressCtrl m_Progress;
    CFont m_Font;
    CString m_strTitle;
    CNoxArray<CString> m_ErrorMarkers;
    volatile int m_nResultCode;
    CBrush m_BlueBrush;
    CBrush m_GreenBrush;
    CBrush m_RedBrush;
    int m_nStripPos;
    int m_nSavedResult;
    CRect m_StripRect;
    CDrawCanvas m_Strip;
    BYTE m_bNoError;
    std::atomic<bool> m_bRunning;
    std::atomic<bool> m_bErrorMarker;
    CWinThread* m_pAnimation;
    CWinThread* m_pWorker;
    CProgrammerSoftList* m_pEntries;
    // Held while the current back end is aborted and while the worker
    // clears and destroys it.
    CRITICAL_SECTION m_BackEndLock;
    CRITICAL_SECTION m_StripLock;
};
