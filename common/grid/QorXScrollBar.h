// CQorXScrollBar: the scroll bar a grid places along its bottom and right
// edges. A platform scroll bar control (SB_CTL) with a thin interface that
// always addresses the control itself, and an owner-drawn picture of its
// own: rounded gradient arrow buttons, an optional second back button at the
// far end, and a rounded gradient thumb with grip marks.
//
// The picture is drawn by PaintNormal when the extra button is switched or
// the bar is enabled or disabled through its own EnableWindow; otherwise the
// platform paints the control (WM_PAINT is not handled, the reflected colour
// request returns no brush).
//
// The grid makes the horizontal bar with style 0x50000000 and id 999991, the
// vertical bar with 0x50000101 and id 99990.
#pragma once
#include "CmnDefs.h"

constexpr UINT QORGRID_HSCROLL_ID = 999991;
constexpr UINT QORGRID_VSCROLL_ID = 99990;
constexpr DWORD QORGRID_HSCROLL_STYLE = 0x50000000;
constexpr DWORD QORGRID_VSCROLL_STYLE = 0x50000101;

class CMN_API CQorXScrollBar : public CScrollBar
{
public:
    CQorXScrollBar();
    ~CQorXScrollBar() override;

    void Init() { m_bInitialized = true; }
    void SetExtraUpButton(bool on);
    bool GetExtraUpButton() const { return m_bExtraUpButton; }
    void EnableHoverEffect(bool on) { m_bHoverEffect = on; }
    bool IsHoverEffectEnabled() const { return m_bHoverEffect; }
    void EnableWindow(BOOL enable);

    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw);
    BOOL GetScrollInfo(SCROLLINFO* info);
    int GetScrollPos();
    int SetScrollPos(int pos, BOOL redraw);
    void GetScrollRange(int* minPos, int* maxPos);
    void SetScrollRange(int minPos, int maxPos, BOOL redraw);
    int GetScrollLimit();

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);

private:
    // Where the parts of the picture lie for a client size and the scroll
    // information; worked out at the start of each painting.
    struct PAINTLAYOUT
    {
        CRect first;
        CRect last;
        CRect extra;
        int buttonSize;
        int track;
        bool thumb;
        int thumbStart;
        int thumbLength;
        // The first grip mark along the bar; -1 without grip marks.
        int gripStart;
    };

    void PaintNormal();
    // Draws the whole picture into dc over (0, 0, w, h).
    void I_Paint(CDC* dc, int w, int h);
    PAINTLAYOUT I_Layout(int w, int h, bool vertical, bool enabled, const SCROLLINFO& info) const;
    void I_PaintButton(CDC* dc, const CRect& button, COLORREF gradient);
    void I_PaintArrow(CDC* dc, const CRect& button, bool back, int halfW, int halfH);
    void I_ReleaseSurface();
    static COLORREF LightColor(COLORREF colour);

    bool m_bInitialized;
    bool m_bExtraUpButton;
    bool m_bHoverEffect;
    COLORREF m_crBase;
    CRect m_Client;
    CRect m_First;
    CRect m_Last;
    CRect m_Extra;
    bool m_bVertical;
    CDC* m_pMemDC;
    CBitmap* m_pMemBitmap;
    CBitmap* m_pOldBitmap;

    friend struct QorXScrollBarProbe;
};
