#include "CmnPch.h"
#include "ColorDateTimeCtrl.h"

CColorDateTimeCtrl::CColorDateTimeCtrl() : m_crBackground(0), m_crText(0) {}

CColorDateTimeCtrl::~CColorDateTimeCtrl()
{
    if (m_brBackground.GetSafeHandle())
        m_brBackground.DeleteObject();
}

void CColorDateTimeCtrl::SetBkColor(COLORREF color)
{
    m_crBackground = color;
    if (m_brBackground.GetSafeHandle())
        m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(color);
}
