// CQorXButton: a standard push button of the library's exported interface
// with an icon through the standard button image, a repeated click while its
// owner runs timer 22 on it, and the highlight colour step `LightColor`.
#pragma once
#include "CmnDefs.h"

class CMN_API CQorXButton : public CButton
{
    DECLARE_DYNAMIC(CQorXButton)
public:
    enum
    {
        REPEAT_TIMER = 22,
    };

    CQorXButton();
    ~CQorXButton() override;

    void Init();
    void SetIcon(HICON icon);
    HICON GetIcon() const { return m_hIcon; }
    void SetFadeColor(COLORREF colour) { m_crFade = colour; }
    void SetHoverColor(COLORREF colour) { m_crHover = colour; }
    void SetIconOnly() { m_bTextAbove = m_bTextBelow = m_bTextLeft = m_bTextRight = false; }
    void SetLeftText();
    void SetRightText();
    void SetTopText();
    void SetBottomText();
    BOOL SubclassDlgItem(UINT id, CWnd* parent) { return CButton::SubclassDlgItem(id, parent); }
    BOOL EnableWindow(BOOL enable = TRUE) { return CButton::EnableWindow(enable); }
    void Resize() {}

    // Each channel c becomes c + c / 32, at most 255.
    static COLORREF LightColor(COLORREF colour);

    void DrawItem(LPDRAWITEMSTRUCT) override {}
    BOOL PreTranslateMessage(MSG* msg) override { return CButton::PreTranslateMessage(msg); }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    afx_msg void OnTimer(UINT_PTR id);

    bool m_bInitialised;
    HRGN m_hWindowRegion;
    COLORREF m_crFace;
    COLORREF m_crFade;
    COLORREF m_crHover;
    COLORREF m_crInactiveFace;
    CFont m_Font;
    CString m_strCaption;
    HICON m_hIcon;
    bool m_bTextAbove, m_bTextBelow, m_bTextLeft, m_bTextRight;
    bool m_bDefaultButton;
};
