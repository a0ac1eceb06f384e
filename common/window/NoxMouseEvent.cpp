/*
 * Copying and filling of the mouse record. A new record holds no button, no event and zero wheel
 * ticks until the setters fill it.
 */
#include "NoxMouseEvent.h"

CNoxMouseEvent::CNoxMouseEvent() : m_Button(MOUSE_NONE), m_Event(ET_NONE), m_Pos(), m_nWheelTicks(0) {}
CNoxMouseEvent::CNoxMouseEvent(const CNoxMouseEvent& o)
    : CNoxObject(), m_Button(o.m_Button), m_Event(o.m_Event), m_Pos(o.m_Pos), m_nWheelTicks(o.m_nWheelTicks)
{
}
CNoxMouseEvent& CNoxMouseEvent::operator=(const CNoxMouseEvent& o)
{
    m_Button = o.m_Button;
    m_Event = o.m_Event;
    m_Pos = o.m_Pos;
    m_nWheelTicks = o.m_nWheelTicks;
    return *this;
}
CNoxString CNoxMouseEvent::ToString() { return CNoxString("CNoxMouseEvent"); }
CNoxString CNoxMouseEvent::GetClass() { return CNoxString("CNoxMouseEvent"); }
// Leaves m_nWheelTicks alone: a record used again keeps its old count until SetWheelTicks is
// called.
void CNoxMouseEvent::SetEvent(EventType event, MouseButton button, CNoxPoint pos)
{
    m_Event = event;
    m_Button = button;
    m_Pos = pos;
}
