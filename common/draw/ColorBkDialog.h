// CColorBkDialog: the dialog base of the program and the library. A
// background colour of its own under the dialog, its buttons and static
// texts; centred and pulled back onto the desktop when it opens; optional
// rounded region, move-and-fade animation on a worker thread, layered
// opacity, and a report of clicks on its surface to another window.
#pragma once
#include "CmnDefs.h"
#include <atomic>

class CMN_API CColorBkDialog : public CDialogEx
{
    DECLARE_DYNAMIC(CColorBkDialog)
public:
    enum ENAnimationEffect
    {
        AE_NONE = 0,
        AE_FADE_IN = 1,
        AE_FADE_OUT = 2,
    };

    CColorBkDialog();
    CColorBkDialog(UINT templateId, CWnd* parent);
    ~CColorBkDialog() override;

    void SetDialogBkColor(COLORREF colour);
    COLORREF GetDialogBkColor() const { return m_crBackground; }

    // Returns at once; the animation runs on a worker. A running animation
    // is stopped first.
    void Animate(CRect from, CRect to, int milliseconds, ENAnimationEffect effect);
    bool IsInAnimation() const;
    // 100 = opaque, 0 = invisible; clamped to 0 ... 100.
    void SetTransparency(double percent);
    // A null receiver or message 0 turns the report off.
    void SetClickNotification(CWnd* receiver, UINT message);
    void SetWindowTopMost(bool, bool) {}

    BOOL OnInitDialog() override;

    enum : DWORD
    {
        STYLE_ROUNDED = 0x1,
    };

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    // The animation worker ends before the window goes.
    afx_msg void OnDestroy();

    void I_Size();
    void I_AnimateWindow();
    static UINT T_AnimationThread(LPVOID dialog);
    void I_StopAnimation();
    // The running (or last) animation worker's handle; null when none.
    HANDLE I_GetAnimationThread() const;

    COLORREF m_crBackground;
    CBrush m_brBackground;
    DWORD m_dwStyleFlags;

    CRect m_rcAnimationStart;
    CRect m_rcAnimationEnd;
    int m_nAnimationDuration;
    std::atomic<ULONGLONG> m_nAnimationStartTick;
    ENAnimationEffect m_eAnimationEffect;
    std::atomic<bool> m_bAnimationStop;
    // Set by the owner to end the worker early (the dialog goes away).
    std::atomic<bool> m_bAnimationCancel;
    CWinThread* m_pAnimationThread;

    CWnd* m_pClickReceiver;
    UINT m_nClickMessage;

    void I_Init();
};
