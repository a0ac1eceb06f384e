// CCanViewer: the CAN monitor window "CAN Datenverkehr". Four lists: the
// project's transmit messages, the received messages with count and cycle
// time, and the project's transmit and receive variables decoded from them;
// a menu band with reset, hex/dec switching, the log export and the choice
// of further received identifiers.
//
// Threads: the adapter's receive thread only appends frames to the hand-off
// queue (CCanViewer::ReceiveCallback or PushReceived), which posts one
// message after a pause; while frames keep coming the window's thread takes
// them in portions on a timer, at most one portion and one repaint of the
// lists per PORTION_PERIOD. Batches, grids, the log ring and the export
// files are all handled on the window's thread.
#pragma once
#include "CanViewerCore.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "VarTrackingViewer.h"

namespace canview {

// What the monitor needs of the window that owns it (the main window, or a
// test's stand-in).
class ICanViewerHost
{
public:
    virtual ~ICanViewerHost() {}
    // The active project's CAN variables, direction 1 for received ones;
    // empty without a project.
    virtual void GetProjectCanVariables(CNoxArray<CANBUSVAR>& out) = 0;
    // The active project's programming id; false without a project.
    virtual bool GetActiveProgId(int& progId) = 0;
    virtual CString Translate(const CString& text) { return text; }
    // The export option ("SUPPLY_TempEdit") and the work folder.
    virtual bool GetExportOption() { return false; }
    virtual CString GetWorkPath() { return CString(); }
    // Asks for the log file's path; empty: cancelled.
    virtual CString AskLogPath(CWnd* parent);
    // Shows the choice of further identifiers; false: cancelled.
    virtual bool AskExtraRx(CWnd* parent, CStringArray& items, CWordArray& selected);
    // The adapter the transmit list sends on; null: every send fails.
    virtual CCanComunication* GetCan() { return nullptr; }
    // A message box on the monitor (a refused cycle time).
    virtual void ShowMessage(CWnd* parent, const CString& text);
    // After the window thread took one portion of queued frames: dropped is
    // the number of frames lost since the portion before, because the
    // hand-off queue was full (0: every frame was taken).
    virtual void BatchesProcessed(int dropped) { (void)dropped; }
};

class CCanViewer : public CColorBkDialog
{
public:
    enum
    {
        IDD = 196,
        IDC_TX_PLACE = 1069,
        IDC_RX_PLACE = 1070,
        IDC_TXVAR_PLACE = 1071,
        IDC_RXVAR_PLACE = 1072,
        // grid ids above 16 bits: they never travel in WM_COMMAND
        ID_TX_GRID = 80020,
        ID_RX_GRID = 80021,
        ID_TXVAR_GRID = 80022,
        ID_RXVAR_GRID = 80023,
        ID_RESET = 20020,
        ID_EXPORT = 20021,
        ID_EXTRA_RX = 20022,
        ID_HEXDEC = 20023,
        TIMER_REFRESH = 1345,
        // Milliseconds between two portions of received frames: the lists
        // repaint some 10 times a second, whatever the bus rate (each
        // repaint of the lists costs the window system more than a
        // thousand frames cost us).
        PORTION_PERIOD = 100,
        // Frames of one portion at most (1,000 batches): a backlog is worked
        // off in steps that leave the window answering.
        MAX_PORTION_FRAMES = 1000 * MAX_BATCH_FRAMES,
        WM_VIEWER_CLOSED = WM_USER + 339,
        WM_FRAMES_QUEUED = WM_USER + 340,
        WM_PORTION_TICK = WM_USER + 341,
        FRAME_HEIGHT = 70,
        LINE_HEIGHT = 18,
    };
    static const COLORREF COLOR_TRUE = 0x00A0FFA0;
    static const COLORREF COLOR_FALSE = 0x00A0A0FF; // no palette flag in the high byte

    explicit CCanViewer(ICanViewerHost* host);
    ~CCanViewer() override;

    bool CreateViewer(CWnd* parent);
    void SaveWindowPosition();
    void ResetContent();
    void EnableCyclicSend(bool enable);
    void FillProjectVariables();
    void UpdateExtraRxMenuText();
    // The translated "[x]weitere Rx" (after a change of language).
    void SetExtraRxTemplate(const CString& text)
    {
        m_strExtraRxTemplate = text;
        UpdateExtraRxMenuText();
    }
    // Processes one batch (one record per identifier with its count). With
    // repaint false the caller repaints the Rx list once for several batches
    // (FinishBatches).
    void UpdateView(CCanBatch& batch, bool repaint = true);
    // The export records and the tracked variable's samples of the frames.
    void I_RecordFrames(const std::vector<CCanComunication::CanMessage>& frames, bool exportOn);
    // Writes the pending export records to their files.
    void I_FlushExport();
    void FinishBatches();
    void SelectExtraRxMessages();
    void OnToggleAllHexDec();
    void SaveLog();
    bool SaveLogTo(const CString& path);
    void RemoveRxLine(int line);
    void OnRxVarDoubleClick(int x, int y);

    // Transmit list (window thread).
    void OnSendButton(int line);
    void SendTxMessage(DWORD id);
    void OnTxDataEdited(int x, int y);
    void OnTxVarEdited(int x, int y);
    void OnTxVarDoubleClick(int x, int y);
    void OnTxVarChoice(int x, int y, int sel);
    void ShowTxData(int line, const BYTE data[8]);
    // The timer ids of the running lines and the identifiers they send.
    CNoxArray<UINT, UINT>& TxTimerIds() { return m_TxTimerIds; }
    CNoxArray<int, int>& TxTimerMsgIds() { return m_TxTimerMsgIds; }
    int NextTimerId() const { return m_nNextTimerId; }
    // Hands out the next transmit timer id; never that of the refresh timer.
    UINT TakeTimerId();

    // The plot of the tracked variable: fed on any thread, replaced and
    // deleted on the window thread only.
    void FeedTracking(WORD value);
    CVarTrackingViewer* TrackingWindow() { return m_pTrackingWnd; }
    void SetTrackingWindow(CVarTrackingViewer* viewer);

    // Receive side: any thread.
    static void ReceiveCallback(CCanComunication* can, void* viewer);
    void PushReceived(const CCanComunication::CanMessage& frame) { m_Queue.Push(frame); }
    // Window thread: takes one portion of queued frames and processes it in
    // batches; while frames were there, the receive timer takes the next.
    void ProcessQueued();
    // Frames pushed and not yet taken by the window thread.
    size_t QueuedFrames() { return m_Queue.Size(); }

    bool IsActive() const { return m_bActive; }
    bool IsCreated() const { return m_bCreated; }
    CListGrid& TxGrid() { return m_TxGrid; }
    CListGrid& RxGrid() { return m_RxGrid; }
    CListGrid& TxVarGrid() { return m_TxVarGrid; }
    CListGrid& RxVarGrid() { return m_RxVarGrid; }
    CNoxMainAppWindow& Frame() { return m_Frame; }
    CCanLogRing& LogRing() { return m_LogRing; }
    const std::vector<CString>& ExportFiles() const { return m_ExportFiles; }
    // Tracking: the samples handed to the plot of the tracked variable.
    const std::vector<WORD>& TrackingSamples() const { return m_TrackingSamples; }
    CANBUSVAR* GetTrackedVar() { return m_pTrackedVar; }

    CNoxArray<MSG_ENTRY> m_TxMessages;
    CNoxArray<MSG_ENTRY> m_RxMessages;
    CNoxArray<CANBUSVAR> m_TxVars;
    CNoxArray<CANBUSVAR> m_RxVars;
    CNoxArray<int, int> m_ShownRxIds;
    CNoxArray<int, int> m_ExtraRxCandidates;
    CNoxArray<int, int> m_ExtraRxIds;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }
    void BuildMenuBar();
    void InitGrids();
    void I_ResizeGrids();
    int AddTxLine(DWORD id);
    int I_FindRx(DWORD id);
    bool I_IsShown(int id);
    void I_AddCandidate(int id);
    void StartRefreshTimer();
    void I_SetReceiveTimer(bool on);
    static void CALLBACK I_PortionTick(PVOID viewer, BOOLEAN fired);
    void I_ShowBit(int line, bool state);
    void I_StyleMessageLine(CListGrid& grid, int line);
    void I_ExportRecord(int entry, const CCanComunication::CanMessage& f);
    std::vector<DWORD> I_TxIds();

    DECLARE_MESSAGE_MAP()
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnCmdReset() { ResetContent(); }
    afx_msg void OnCmdExport() { SaveLog(); }
    afx_msg void OnCmdExtraRx() { SelectExtraRxMessages(); }
    afx_msg void OnCmdHexDec() { OnToggleAllHexDec(); }
    afx_msg LRESULT OnGridLButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridDoubleClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFramesQueued(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPortionTick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridButtonClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridControlCell(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridComboChange(WPARAM wParam, LPARAM lParam);
    void I_StopTxTimers();
    void I_WriteTxVar(const CANBUSVAR& v, LONGLONG value);
    CANBUSVAR* I_TxVarAt(int line);
    int I_FindTx(DWORD id);

    ICanViewerHost* m_pHost;
    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    CNoxMainAppWindow m_Frame;
    CBitmap m_bmpRemove;
    CFont m_Font;
    CStatic m_TxPlace, m_RxPlace, m_TxVarPlace, m_RxVarPlace;
    CListGrid m_TxGrid, m_RxGrid, m_TxVarGrid, m_RxVarGrid;
    CCanLogRing m_LogRing;
    CCanReceiveQueue m_Queue;
    std::vector<CString> m_ExportFiles;
    std::vector<DWORD> m_ExportIds; // identifier of each export file
    std::vector<std::string> m_ExportPending; // records not yet written, per file
    std::vector<WORD> m_TrackingSamples;
    CANBUSVAR* m_pTrackedVar = nullptr;
    CRITICAL_SECTION m_csTracking; // guards m_pTrackingWnd against the feeding side
    CVarTrackingViewer* m_pTrackingWnd = nullptr;
    CNoxArray<UINT, UINT> m_TxTimerIds;
    CNoxArray<int, int> m_TxTimerMsgIds;
    int m_nNextTimerId = 100;
    CString m_strExtraRxTemplate;
    UINT m_nLastRefresh = 0;
    DWORD m_dwLastPortion = 0; // GetTickCount of the last portion taken
    int m_nRefreshDelay = 100;
    bool m_bActive = false;
    bool m_bCreated = false;
    bool m_bRefreshTimerOn = false;
    bool m_bReceiveTimerOn = false;
    // The portion period runs on a pool timer that posts WM_PORTION_TICK: a
    // posted message comes before repaints, where a WM_TIMER waits as long
    // as any window of the thread has something to paint (a window resized
    // without pause would hold the frames back). One tick at most waits.
    HANDLE m_hPortionTimer = nullptr;
    HWND m_hTickTarget = nullptr;
    volatile LONG m_nTickPending = 0;
    bool m_bGridsReady = false;
    bool m_bLinesAdded = false;
    bool m_bVarsChanged = false;
};

} // namespace canview
