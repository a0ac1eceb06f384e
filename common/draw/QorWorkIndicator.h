// CQorWorkIndicator: the busy animation of a long handler. The owner makes
// one (usually on the stack of the handler that does the work) with a host
// window; a drawing thread of its own then paints a turning colour ring or a
// circle of fading dots, optionally with a progress ring, into the host's
// client area while the owner's thread is busy. Destroying the object stops
// the thread, throws away the keys and clicks given to the host meanwhile
// (with the clear-queue flag) and repaints the host.
#pragma once
#include "CmnDefs.h"
#include <atomic>

class CMN_API CQorWorkIndicator
{
public:
    enum IndicatorType
    {
        INDICATOR_RING = 1,
        INDICATOR_DOTS6 = 2,
        INDICATOR_DOTS8 = 3,
        INDICATOR_DOTS12 = 4,
    };

    // Inert (no thread) when the host is null or has no window.
    CQorWorkIndicator(CWnd* host, IndicatorType type, WORD interval, int size, bool clearQueue);
    virtual ~CQorWorkIndicator();
    // A copy takes the settings, colours and progress; the thread stays with
    // the original, so the copy is inert and its destructor waits for nothing.
    // An indicator whose thread runs keeps its own settings on assignment.
    CQorWorkIndicator(const CQorWorkIndicator& other);
    CQorWorkIndicator& operator=(const CQorWorkIndicator& other);

    void SetColors(COLORREF color1, COLORREF color2);
    // Kept within 0 ... 100 per cent.
    void SetProgress(double percent);
    double GetProgress() const { return m_dProgress; }
    // ring 0xFF000000: no ring behind the part done.
    void SetProgressColors(COLORREF done, COLORREF ring);
    void SetProgressThickness(int thickness);

protected:
    static UINT Thread(LPVOID param);
    void Render();
    void RenderRing();
    void RenderDots(int count);
    void RenderProgress();
    // Removes the pending keyboard and mouse input of the host and its child
    // windows; only on the host's (the owner's) thread, where the queue is.
    void ClearMsgQueue();

    IndicatorType m_Type;
    DWORD m_dwInterval;
    CWnd* m_pHost;
    // The window the dots go into (the host or a visible window above it);
    // a handle, as the drawing thread makes no window objects.
    HWND m_hDrawWnd;
    // Written by the owner and by the thread, read by both.
    std::atomic<bool> m_bRun;
    std::atomic<bool> m_bThreadRunning;
    bool m_bClearQueue;
    // Auto-delete off: the destructor waits on its handle, then deletes it.
    CWinThread* m_pThread;
    COLORREF m_crColor1;
    COLORREF m_crColor2;
    int m_nPhase;
    int m_nSize;
    int m_nProgressRadius;
    int m_nProgressThickness;
    volatile double m_dProgress;
    COLORREF m_crProgress1;
    COLORREF m_crProgress2;

private:
    void I_CopySettings(const CQorWorkIndicator& other);
};
