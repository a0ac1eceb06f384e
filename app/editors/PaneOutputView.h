// CPaneOutputView: the output pane of a project window. A running list of
// text lines (the newest 1001) that every build, flash and link step writes
// into; cleared or exported as text from its context menu. Lines may come
// from any thread: they are queued and put into the list on the pane's own
// thread, in the order they came, and the caller never waits for it.
#pragma once
#include "ColorBkDialog.h"
#include "OutputSink.h"
#include <deque>

class CQorAppSettings;

class COutputViewListBox : public CListBox
{
public:
    ~COutputViewListBox() override {}

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
};

class CPaneOutputView : public CColorBkDialog, public IOutputSink
{
    DECLARE_DYNAMIC(CPaneOutputView)
public:
    enum { IDD = 144, IDC_LIST = 1003, ID_CLEAR = 32808, ID_EXPORT = 32807, MAX_LINES = 1001 };
    // The queued lines' wake-up for the pane's thread.
    enum { WM_OUTPUT_LINES = WM_APP + 0x120 };

    explicit CPaneOutputView(CWnd* parent);
    ~CPaneOutputView() override;

    // Registers the pane under "OutputView", takes its size, font and colour.
    void InitPane();
    void AddLine(const CString& text) override;
    // The line goes to the output pane registered in the settings store;
    // without one it is dropped.
    static void Log(CQorAppSettings* settings, CString text);

    afx_msg void OnClear();
    afx_msg void OnExport();
    // Writes every line in code page 1252 with CR LF; false when the file
    // cannot be created.
    bool ExportTo(const CString& path);

    CQorAppSettings* m_pSettings;
    int m_nInitWidth;
    int m_nInitHeight;
    COutputViewListBox m_List;
    CFont m_Font;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg LRESULT OnOutputLines(WPARAM, LPARAM);

    // Puts the queued lines into the list (the pane's thread only).
    void I_Drain();
    void I_Insert(const CString& text);

    CRITICAL_SECTION m_QueueLock;
    std::deque<CString> m_Queue;
    bool m_bWakePosted;
};
