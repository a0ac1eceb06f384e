// CNoxMouseEvent: the record a framework window fills for each mouse message.
#pragma once
#include "NoxGeometry.h"

class CMN_API CNoxMouseEvent : public CNoxObject
{
public:
    // The button and the event type are separate values, and the record does not check that they
    // fit together; whoever fills it must set a matching pair.
    enum MouseButton
    {
        MOUSE_NONE = 0,
        MOUSE_LEFT = 1,
        MOUSE_RIGHT = 2,
        MOUSE_MIDDLE = 3,
        MOUSE_WHEEL = 4,
    };
    // The wheel's direction is an event type of its own, so it can be read without looking at the
    // sign of the tick count.
    enum EventType
    {
        ET_NONE = 0,
        ET_BUTTONDOWN = 1,
        ET_BUTTONUP = 2,
        ET_DOUBLECLICK = 3,
        ET_WHEELUP = 4,
        ET_WHEELDOWN = 5,
        ET_MOVE = 6,
    };

    CNoxMouseEvent();
    CNoxMouseEvent(const CNoxMouseEvent& other);
    CNoxMouseEvent& operator=(const CNoxMouseEvent& other);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    MouseButton GetButton() const { return m_Button; }
    EventType GetEventType() const { return m_Event; }
    CNoxPoint GetEventPos() const { return m_Pos; }
    int GetWheelTicks() const { return m_nWheelTicks; }
    void SetEvent(EventType event, MouseButton button, CNoxPoint pos);
    void SetWheelTicks(int ticks) { m_nWheelTicks = ticks; }
    // Moves the position only; button, event and ticks stay as they were.
    void SetPos(CNoxPoint pos) { m_Pos = pos; }

    bool IsLeftButton() const { return m_Button == MOUSE_LEFT; }
    bool IsRightButton() const { return m_Button == MOUSE_RIGHT; }
    bool IsMiddleButton() const { return m_Button == MOUSE_MIDDLE; }
    // Tests the button, whereas IsWheelUp and IsWheelDown test the event: a record set to
    // ET_WHEELUP with MOUSE_NONE is a wheel-up but not IsWheel.
    bool IsWheel() const { return m_Button == MOUSE_WHEEL; }
    bool IsButtonDown() const { return m_Event == ET_BUTTONDOWN; }
    bool IsButtonUp() const { return m_Event == ET_BUTTONUP; }
    bool IsDoubleClick() const { return m_Event == ET_DOUBLECLICK; }
    bool IsWheelUp() const { return m_Event == ET_WHEELUP; }
    bool IsWheelDown() const { return m_Event == ET_WHEELDOWN; }
    bool IsMove() const { return m_Event == ET_MOVE; }

    MouseButton m_Button;
    EventType m_Event;
    CNoxPoint m_Pos;
    // Written by SetWheelTicks and by copying, not by SetEvent.
    int m_nWheelTicks;
};
