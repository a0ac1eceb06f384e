// CNoxCanvas: the framework's drawing surface, one device context with the
// bookkeeping to give it back correctly, and flat drawing operations that
// make and delete their own GDI objects. Colours are 0x00BBGGRR; 0xFFFFFFFF
// means "no colour" where an operation says so.
//
// Who ends the DC: from a window (GetDC) -> ReleaseDC; handed to the
// constructor or Attach -> DeleteDC; a memory canvas -> the previous bitmap
// back, the own bitmap deleted, DeleteDC.
#pragma once
#include "NoxGdiObjects.h"

class CMN_API CNoxCanvas : public CNoxObject
{
public:
    enum Direction
    {
        LEFT = 0,
        RIGHT = 1,
        DOWN = 2,
        UP = 3,
    };

    CNoxCanvas();
    explicit CNoxCanvas(HWND window);
    explicit CNoxCanvas(HDC dc);
    explicit CNoxCanvas(CNoxCanvas* other);
    CNoxCanvas(const CNoxCanvas& other);
    CNoxCanvas& operator=(const CNoxCanvas& other);
    virtual ~CNoxCanvas();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    // The DC.
    HDC GetDC() const { return m_hDC; }
    bool Attach(HDC dc);
    HDC Detach();
    bool FromWindow(HWND window);
    bool ClientCanvas(HWND window);
    bool CreateCompatible(HDC reference, CNoxSize size, bool transparentBackground, bool halftone);
    bool CreateCompatible(CNoxCanvas* reference, CNoxSize size, bool transparentBackground, bool halftone);
    void Delete();
    void Copy(CNoxCanvas* source);
    CNoxBitmap ExtractBitmap();
    bool FromIcon(HICON icon, COLORREF background);
    CNoxSize GetBitmapSize() const;

    // Drawing state.
    HPEN GetCurPen() const;
    HBRUSH GetCurBrush() const;
    HBITMAP GetCurBitmap() const;
    HFONT GetCurFont() const;
    HPEN SetPen(HPEN pen);
    HBRUSH SetBrush(HBRUSH brush);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HFONT SetFont(HFONT font);
    CNoxPen SetPen(CNoxPen* pen);
    CNoxBrush SetBrush(CNoxBrush* brush);
    CNoxBitmap SetBitmap(CNoxBitmap* bitmap);
    CNoxFont SetFont(CNoxFont* font);
    CNoxFont GetFont() const;
    void SetBkMode(bool transparent);
    bool GetBkModeTransparent() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    void SetInterpolateMode(int mode);
    COLORREF GetPixelCol(int x, int y) const;
    void SetPixelCol(int x, int y, COLORREF color);

    // Rectangles, lines and shapes.
    bool FillRect(int x, int y, int w, int h, COLORREF color);
    bool FillRect(CNoxRect rect, COLORREF color);
    bool FrameRect(int x, int y, int w, int h, COLORREF color);
    bool FrameRect(CNoxRect rect, COLORREF color);
    bool Rectangle(int x, int y, int w, int h, COLORREF fill, COLORREF frame);
    bool Rectangle(CNoxRect rect, COLORREF fill, COLORREF frame);
    bool FrameRect3D(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight, int depth);
    bool FrameRect3D(CNoxRect rect, COLORREF topLeft, COLORREF bottomRight, int depth);
    void DotRectangle(CNoxRect rect, COLORREF color);
    void Invert(int x, int y, int w, int h);
    void Invert(CNoxRect rect);
    bool FillGradient(int x, int y, int w, int h, COLORREF from, COLORREF to, bool horizontal);
    bool FillGradient(CNoxRect rect, COLORREF from, COLORREF to, bool horizontal);
    void MoveTo(int x, int y);
    void MoveTo(CNoxPoint p);
    void LineTo(int x, int y);
    void LineTo(CNoxPoint p);
    void Line(int x1, int y1, int x2, int y2, COLORREF color, int width);
    void Line(CNoxPoint a, CNoxPoint b, COLORREF color, int width);
    bool FillEllipse(int x, int y, int w, int h, COLORREF color);
    bool FrameEllipse(int x, int y, int w, int h, COLORREF color, int width);
    bool DrawEllipse(int x, int y, int w, int h, COLORREF fill, COLORREF frame, int width);
    bool FillRgn(HRGN region, COLORREF color);
    bool FrameRgn(HRGN region, COLORREF color, int width);
    bool DrawRgn(HRGN region, COLORREF fill, COLORREF frame, int width);
    bool DrawRegion(int count, CNoxPoint* points, bool fill, COLORREF fillColor, bool frame, COLORREF frameColor,
                    int width);
    void DrawTriangle(CNoxRect rect, Direction direction, COLORREF fill, COLORREF frame, int width);
    void FloodFill(int x, int y, COLORREF fill, COLORREF limit, bool toBorder);
    void FloodFill(CNoxPoint p, COLORREF fill, COLORREF limit, bool toBorder);

    // Clipping. GetClip gives a copy of the clip region in force (null when
    // none), owned by the caller.
    void Clip(int x, int y, int w, int h);
    void Clip(CNoxRect rect);
    void Clip(HRGN region);
    void Clip();
    HRGN GetClip() const;

    // Text (8-bit).
    CNoxSize GetTextExtent(CNoxString text, HFONT font, UINT format, int width);
    int GetTextHeight(HFONT font);
    int GetTextWidth(CNoxString text, HFONT font, bool expandTabs);
    bool WriteText(CNoxString text, int x, int y, HFONT font, UINT format, int width, int height);
    bool WriteText(CNoxString text, CNoxRect rect, HFONT font, UINT format);
    bool TextOutW(CNoxString text, int x, int y, HFONT font);
    bool TextOutW(CNoxString text, CNoxPoint p, HFONT font);
    static CNoxSize GetTextExtentDirect(CNoxString text, HFONT font);
    static int GetTextHeightDirect(HFONT font);

    // Pixels from this canvas to the target.
    bool Draw(CNoxCanvas* target, int x, int y);
    bool Draw(CNoxCanvas* target, int destX, int destY, int srcX, int srcY, int width, int height);
    bool Draw(CNoxCanvas* target, CNoxRect dest, CNoxRect src);
    bool Draw(CNoxCanvas* target, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
    bool DrawTransparent(CNoxCanvas* target, int x, int y, COLORREF key);
    bool DrawTransparent(CNoxCanvas* target, CNoxRect dest, CNoxRect src, COLORREF key);
    bool DrawTransparent(CNoxCanvas* target, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                         COLORREF key);
    bool DrawAlpha(CNoxCanvas* target, CNoxRect dest, CNoxRect src, double percent);
    bool DrawAlpha(CNoxCanvas* target, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                   double percent);

    // Colour arithmetic.
    static COLORREF FadeColor(COLORREF from, COLORREF to, double percent);
    static COLORREF ScaleColor(COLORREF color, double percent);
    void GrayScale();
    void GrayScale(COLORREF keep);

protected:
    void _I_SetFont(HFONT font);
    void _I_RestoreFont(bool given);
    void _I_GrayScale(bool useKeep, COLORREF keep);

    HDC m_hDC;
    HBITMAP m_hOwnBitmap;
    HBITMAP m_hPrevBitmap;
    HFONT m_hSavedFont;
    HRGN m_hClipRegion;
    bool m_bWindowDC;
    HWND m_hWnd;
};

// The client area's DC of a window (the desktop's for a null window).
class CMN_API CNoxClientCanvas : public CNoxCanvas
{
public:
    explicit CNoxClientCanvas(HWND window);
};

// The whole window's DC, given back by the destructor.
class CMN_API CNoxWindowCanvas : public CNoxCanvas
{
public:
    explicit CNoxWindowCanvas(HWND window);
    ~CNoxWindowCanvas() override;

protected:
    HWND m_hWindow;
};
