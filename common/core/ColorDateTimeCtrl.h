// A date-time picker with its own background colour. The dialog toolkit
// paints it; this class keeps the colours and the background brush.
#pragma once
#include "CmnDefs.h"

class CMN_API CColorDateTimeCtrl : public CDateTimeCtrl
{
public:
    CColorDateTimeCtrl();
    ~CColorDateTimeCtrl() override;

    // Stores the colour and replaces the brush by a solid one of it.
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBackground; }
    COLORREF GetTextColor() const { return m_crText; }
    HBRUSH GetBkBrush() const { return (HBRUSH)m_brBackground.GetSafeHandle(); }

protected:
    CBrush m_brBackground;
    COLORREF m_crBackground;
    COLORREF m_crText;
};
