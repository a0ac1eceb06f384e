// CNoxScrollbar: the framework's owner-drawn scroll bar, a framework window
// that its owner keeps along the bottom or right edge (SupplyScrollbar). It
// reports every user scroll synchronously to the owner's EventHandler_Scroll.
#pragma once
#include "NoxWindow.h"

class CMN_API CNoxScrollbar : public CNoxWindow
{
public:
    // The values from 0 up index m_Fades, and the button values match the m_Button index; MA_NONE
    // must be ruled out before indexing.
    enum MouseArea
    {
        MA_NONE = -1,
        MA_FIRSTBUTTON = 0,
        MA_SECONDBUTTON = 1,
        MA_THUMB = 2,
        MA_TRACK = 3,
    };
    enum DrawItem
    {
        DI_BACKGROUND = 0,
        DI_FIRSTBUTTON = 1,
        DI_SECONDBUTTON = 2,
        DI_THUMB = 3,
    };
    // nLevel runs from 0 to nMax. nSpeed is in levels per millisecond, negative when fading out
    // and 0 at rest. dwStart is the tick count at which the fade began.
    struct Fade
    {
        int nLevel;
        int nSpeed;
        DWORD dwStart;
        int nMax;
        Fade() : nLevel(0), nSpeed(0), dwStart(0), nMax(1000) {}
    };

    CNoxScrollbar();
    CNoxScrollbar(const CNoxScrollbar& other);
    CNoxScrollbar& operator=(const CNoxScrollbar& other);
    ~CNoxScrollbar() override;

    CNoxString GetClass() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    bool EventHandler_Timer(UINT id) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    virtual void DrawElement(DrawItem item, CNoxCanvas& canvas, CNoxRect& rect, bool enabled, bool hot, bool pressed);

    bool Create(CNoxWindow* parent, bool horizontal, UINT id, bool flag);
    void SetScrollInfo(CNoxWindow::ScrollInfo& info);
    CNoxWindow::ScrollInfo GetScrollInfo() const { return m_Info; }
    bool IsHorz() const { return m_bHorizontal; }
    bool IsVertl() const { return !m_bHorizontal; }
    // The thumb as the last paint laid it out (client coordinates).
    CNoxRect GetThumbRect() const { return m_Thumb; }
    CNoxRect GetTrackRect() const { return m_Track; }

protected:
    MouseArea _I_FINDMOUSE(CNoxPoint& p);
    void _I_MouseDrag(CNoxPoint p);
    bool _I_Animate();
    COLORREF _I_GetAnimColor(MouseArea area);
    void _I_REDRAW();
    void _I_Layout(int w, int h);
    void _I_Send(WORD request);
    void _I_Hover(MouseArea area);

    // Set by the owner; user input changes only nPos.
    CNoxWindow::ScrollInfo m_Info;
    bool m_bHorizontal;
    bool m_bFlag;
    // True while the bar holds the mouse capture for hover or dragging.
    bool m_bHoverCapture;
    bool m_bDragging;
    bool m_bPressed;
    // Pixels the thumb can move, which is track length minus thumb length. The layout writes it
    // and dragging divides by it.
    int m_nFreeTravel;
    int m_nArrowLength;
    int m_nArrowWidth;
    // Timer 8 ticks since the press, counted up to 3 as the delay before repeating.
    int m_nRepeat;
    // Distance from the thumb's leading edge to the point where it was grabbed.
    int m_nDragOffset;
    CNoxRect m_Track;
    // Index 0 is the top or left button, 1 the bottom or right one.
    CNoxRect m_Button[2];
    CNoxRect m_Thumb;
    // Receives the scroll events; not owned.
    CNoxWindow* m_pParent;
    MouseArea m_Hovered;
    // Area of the last left press, compared with the pointer's area on each repeat.
    MouseArea m_PressedArea;
    Fade m_Fades[4];
    CNoxWindow::ScrollEvent m_Event;
};
