// CFloatingPane: a pane torn off its splitter, shown in a popup window of
// its own with a 16-pixel caption. While the left button is held after a
// tear-off, a thread mouse hook moves the window with the cursor and drops
// it on the pane under the cursor when the button comes up.
#pragma once
#include "Splitter.h"

class CMN_API CFloatingPane : public CWnd
{
    DECLARE_DYNAMIC(CFloatingPane)
public:
    CFloatingPane();
    ~CFloatingPane() override;

    // The point is in screen coordinates with screenPoint, else in the
    // client coordinates of the pane window's parent. Without noDrag the
    // window follows the mouse until the button is released.
    bool Create(CSplitter::PANEINFO* info, CPoint point, CWnd* parent, bool noDrag, bool screenPoint);
    CSplitter::PANEINFO* GetPaneInfo() { return &m_PaneInfo; }
    void SetBaseManager(CSplitter* base) { m_pBaseManager = base; }
    CSplitter* GetBaseManager() const { return m_pBaseManager; }

    // Height of the caption strip above the pane window.
    enum { CAPTION_HEIGHT = 16 };

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMove(int x, int y);
    afx_msg LRESULT Drop(WPARAM wParam, LPARAM lParam);

    void SetDockParams(CSplitter::PaneIdentifier pane, CSplitter::PanePosition pos)
    {
        m_nDockPane = pane;
        m_nDockPos = pos;
    }
    void RenderHeader(CDC* dc);
    void I_InstallHook();
    void I_RemoveHook();
    static LRESULT CALLBACK MouseCallBack(int code, WPARAM wParam, LPARAM lParam);

    CSplitter::PANEINFO m_PaneInfo;
    CSplitter* m_pBaseManager;
    CSplitter::PanePosition m_nDockPos;
    CSplitter::PaneIdentifier m_nDockPane;
    HHOOK m_hMouseHook;
    CPoint m_ptGrabOffset;
    bool m_bDragging;
    CWnd* m_pReceiver;
    UINT m_nNotifyMsg;
    bool m_bSystemMove; // the system moves the window after a caption click

    // The floating pane the mouse hook moves (one drag per process).
    static CFloatingPane* s_pDragged;

    friend class CSplitter;
};
