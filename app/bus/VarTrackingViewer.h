// CVarTrackingViewer: a small floating window that plots the last 1000
// values of one tracked CAN variable, with the smallest and the largest
// buffered value as labels and, under the mouse pointer, a cursor line with
// the value at that position.
//
// Threads: AddSample may be called on any thread; it only appends to the
// sample ring under a short lock and posts one redraw message when none is
// pending. All drawing happens on the window's own thread.
#pragma once
#include "DrawCanvas.h"
#include "NoxSettings.h"
#include <vector>

namespace canview {

class CVarTrackingViewer : public CDialog
{
public:
    enum
    {
        IDD = 206,
        CAPACITY = 1000,
        MIN_WIDTH = 300,
        MIN_HEIGHT = 150,
        MAX_HEIGHT = 640,
        WM_TRACK_REDRAW = WM_USER + 341,
        TIMER_REDRAW = 1,
        REDRAW_PERIOD = 40, // ms
    };

    // Creates the modeless window with the caption (the variable's name),
    // restores its placement, shows it and draws once.
    CVarTrackingViewer(const CString& caption, CWnd* parent);
    ~CVarTrackingViewer() override;
    CVarTrackingViewer(const CVarTrackingViewer&) = delete;
    CVarTrackingViewer& operator=(const CVarTrackingViewer&) = delete;

    // Any thread.
    void AddSample(WORD value);
    // The buffered samples, oldest first.
    std::vector<WORD> Samples();

    // Window thread: renders into the canvas and copies it to the window;
    // the readout follows the mouse pointer.
    void Draw();
    // The same with a given pointer position (client coordinates).
    void DrawAt(CPoint mouse);
    // The readout text of a value: "0x%x (%d)".
    static CString ReadoutText(WORD value);

    CDrawCanvas& Canvas() { return m_Canvas; }
    CNoxSettings& Settings() { return m_Settings; }
    // The labels of the last draw; empty when it drew none.
    const CString& TopLabel() const { return m_strTop; }
    const CString& LowLabel() const { return m_strLow; }

protected:
    void OnOK() override {}
    void OnCancel() override { OnClose(); }
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);

private:
    void I_SavePlacement();
    void I_PendingDraw();

    CDrawCanvas m_Canvas;
    CNoxSettings m_Settings;
    CRITICAL_SECTION m_cs; // guards the ring, the target and the pending flag
    std::vector<WORD> m_Ring;
    int m_nWrite = 0;
    int m_nCount = 0;
    HWND m_hTarget = nullptr;
    bool m_bRedrawPending = false;
    DWORD m_dwLastDraw = 0;
    bool m_bReady = false; // after the first draw of the constructor
    CString m_strTop, m_strLow;
};

} // namespace canview
