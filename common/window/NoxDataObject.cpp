/*
 * Keeps a list item's text, pointer and flag word. Set and Reset change the text and the pointer
 * together but leave the flags alone, while the three setters each change one flag bit. The
 * pointer is only stored and handed on, not followed or freed here.
 */
#include "NoxDataObject.h"

CNoxDataObject::CNoxDataObject() : m_pData(nullptr), m_dwState(0) {}

// Only the text up to its first zero byte is taken.
CNoxDataObject::CNoxDataObject(CNoxString text, void* data) : m_pData(data), m_Text(text.c_str()), m_dwState(0) {}

CNoxDataObject::CNoxDataObject(const CNoxDataObject& o)
    : CNoxObject(), m_pData(o.m_pData), m_Text(o.m_Text), m_dwState(o.m_dwState)
{
}

CNoxDataObject& CNoxDataObject::operator=(const CNoxDataObject& o)
{
    m_pData = o.m_pData;
    m_Text = o.m_Text;
    m_dwState = o.m_dwState;
    return *this;
}

CNoxString CNoxDataObject::ToString() { return m_Text; }
CNoxString CNoxDataObject::GetClass() { return CNoxString("CNoxDataObject"); }

void CNoxDataObject::Set(const char* text, void* data)
{
    m_Text = text ? text : "";
    m_pData = data;
}

void CNoxDataObject::Reset()
{
    m_Text.Clear();
    m_pData = nullptr;
}

void CNoxDataObject::SetSelected(bool on) { m_dwState = on ? (m_dwState | STATE_SELECTED) : (m_dwState & ~STATE_SELECTED); }
// The bit is stored inverted: enabling clears STATE_DISABLED, so a flag word of 0 means enabled.
void CNoxDataObject::SetEnabled(bool on) { m_dwState = on ? (m_dwState & ~STATE_DISABLED) : (m_dwState | STATE_DISABLED); }
void CNoxDataObject::SetUnselectable(bool on)
{
    m_dwState = on ? (m_dwState | STATE_UNSELECTABLE) : (m_dwState & ~STATE_UNSELECTABLE);
}
