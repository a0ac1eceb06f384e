// A date-time picker painted in its own colours: the formatted date on the
// background colour, and the day, month or year field the user is on
// highlighted while the control has the focus. Both colours are 0 (black)
// after construction; the owner sets them.
#pragma once
#include "CmnDefs.h"

class CMN_API CColorDateTimeCtrl : public CDateTimeCtrl
{
public:
    enum { MAX_FIELDS = 10 };

    CColorDateTimeCtrl();
    ~CColorDateTimeCtrl() override;

    void SetTextColor(COLORREF color) { m_crText = color; }
    // Stores the colour and replaces the brush by a solid one of it.
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBackground; }
    COLORREF GetTextColor() const { return m_crText; }
    HBRUSH GetBkBrush() const { return (HBRUSH)m_brBackground.GetSafeHandle(); }
    // -1: none.
    int GetSelectedField() const { return m_nSelectedField; }
    // The field's rectangle of the last paint; empty beyond the fields.
    CRect GetFieldRect(int index) const
    {
        return index >= 0 && index < MAX_FIELDS ? m_rcFields[index] : CRect(0, 0, 0, 0);
    }

    // Left, Right and left clicks move the highlighted field before the
    // control itself sees them.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

    // Paints the whole client area and records the fields' rectangles.
    void I_Render(CDC* dc);
    void I_Render();
    bool I_HasWidth(int index) const { return index >= 0 && index < MAX_FIELDS && m_rcFields[index].Width() > 0; }
    int I_FieldAt(CPoint point) const;

    CBrush m_brBackground;
    COLORREF m_crText;
    COLORREF m_crBackground;
    bool m_bHasFocus;
    int m_nSelectedField;
    CRect m_rcFields[MAX_FIELDS];
};
