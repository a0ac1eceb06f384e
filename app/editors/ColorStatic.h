// CColorStatic: a static control that paints itself in one colour (the
// band of the flash dialogs and of the hardware-template editor); the
// visible sibling windows standing on it are left out of the fill.
#pragma once
#include "Afx.h"

class CColorStatic : public CStatic
{
public:
    CColorStatic() : m_crFill(RGB(255, 255, 255)) {}
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_crFill; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    COLORREF m_crFill;
};
