// CXButton: the glossy owner-drawn push button of the dialogs, in four looks
// (normal, hover, pressed, inactive), with an optional icon beside, above or
// below the caption. The faces are made once per process into twelve small
// bitmaps that every button stretches to its size; a click goes to the
// parent as an ordinary button command.
#pragma once
#include "CmnDefs.h"

class CMN_API CXButton : public CButton
{
    DECLARE_DYNAMIC(CXButton)
public:
    CXButton();
    ~CXButton() override;

    void Init();
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    void Resize();
    // Fills the shared faces from this button's colours; every button shows them.
    void GenerateButton();

    void SetFadeColor(COLORREF colour) { m_crFade = colour; }
    void SetHoverColor(COLORREF colour) { m_crHover = colour; }
    void SetPressColor(COLORREF colour) { m_crPress = colour; }
    void SetBkColor(COLORREF colour);
    void SetGeneralBkColor(COLORREF colour);
    // The button owns the icon from here on.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return m_hIcon; }
    void SetIconOnly();
    void SetLeftText();
    void SetRightText();
    void SetTopText();
    void SetBottomText();
    void SetText(CString text);
    void SetWindowTextW(CString text);
    BOOL EnableWindow(BOOL enable = TRUE);

    void DrawItem(LPDRAWITEMSTRUCT) override {}
    BOOL PreTranslateMessage(MSG* msg) override { return CButton::PreTranslateMessage(msg); }

    enum LOOK
    {
        LOOK_INACTIVE = 0,
        LOOK_NORMAL = 1,
        LOOK_HOVER = 2,
        LOOK_PRESSED = 3,
    };
    enum PIECE
    {
        PIECE_LEFT = 0,
        PIECE_RIGHT = 1,
        PIECE_MIDDLE = 2,
    };

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);

    void PaintNormal(bool hover);
    void PaintHover() { PaintNormal(true); }
    void PaintPressed();
    void PaintInactive();
    void I_PaintLook(int look);
    // The paint surface: prepared by I_GetDC, shown and released by I_EndPaint.
    bool I_GetDC();
    void I_EndPaint();
    void WriteText();
    void Icon();
    static HICON GrayIcon(HICON icon);
    static void AddCol(COLORREF& colour, COLORREF other, BYTE percent);
    static COLORREF FadeColorPercent(COLORREF colour, int percent);

    // The shared face of a look and piece, and how often the faces were made.
    static HBITMAP I_GetFace(int look, int piece);
    static int I_GetFaceGenerations();

    bool m_bInitialised;
    CRgn m_rgnClip;
    HRGN m_hWindowRegion;
    HDC m_hSurface;
    HGDIOBJ m_pPreviousBitmap;
    HBITMAP m_hSurfaceBitmap;
    COLORREF m_crText;
    COLORREF m_crInactiveText;
    COLORREF m_crBackground;
    COLORREF m_crFade;
    COLORREF m_crHover;
    COLORREF m_crPress;
    RECT m_rcClient;
    CFont m_Font;
    HGDIOBJ m_pPreviousFont;
    CString m_strCaption;
    HICON m_hIcon;
    bool m_bTextAbove, m_bTextBelow, m_bTextLeft, m_bTextRight;
    bool m_bHover;
    bool m_bOwnBackground;
    bool m_bPressed;

    friend class CQorXButton;
};
