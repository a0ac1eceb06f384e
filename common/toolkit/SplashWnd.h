// CSplashWnd: a window without caption that shows a bitmap (optionally cut
// to the pixels that are not pure green) or a coloured area, with a text
// drawn into a rectangle. The picture is drawn off-screen and copied on
// every paint.
#pragma once
#include "CmnDefs.h"
#include "DrawCanvas.h"

class CMN_API CSplashWnd : public CWnd
{
public:
    enum
    {
        IDC_SPLASH = 80001,
    };
    static const COLORREF TRANSPARENT_GREEN = 0x0000FF00;

    // A bitmap splash of the bitmap's size (the bitmap stays the caller's).
    CSplashWnd(CWnd* parent, CBitmap* bitmap, bool shaped, CString text, CRect textRect, DWORD textColour,
               CFont* font);
    // A coloured splash of the size.
    CSplashWnd(CWnd* parent, CSize size, CString text, CRect textRect, DWORD backgroundColour, DWORD textColour,
               CFont* font);
    ~CSplashWnd() override;

    void SetText(CString text);
    // Centred over the parent, shown on top and painted.
    void Show();
    CRect GetTextRect() const { return m_rcText; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    void Init(int width, int height);

    CBitmap* m_pBitmap;
    CRect m_rcText;
    int m_nWidth;
    int m_nHeight;
    CWnd* m_pParent; // null: the desktop
    CString m_strText;
    CDrawCanvas m_Canvas;
    COLORREF m_crBackground;
    COLORREF m_crText;
    CFont m_OwnFont;
    CFont* m_pFont;
    bool m_bShaped;
};
