// CDrawCanvas: an off-screen drawing surface, a memory device context with
// one compatible bitmap of a known size (the picture), on which a window
// draws before it copies the picture to the screen in one operation. Beside
// the picture it owns a chain of further bitmaps (back buffers) that it can
// swap in and out. The canvas is the device context itself; it exists from
// Create, Copy, FromBitmap or FromResourceBitmap until Reset, and operations
// on a canvas that does not exist do nothing or return false or null.
//
// CCanvasPen, CCanvasBrush and CCanvasFont select their object into a device
// context when they are made and select the previous one back (and delete
// their own) when they end; nested ones end in reverse order.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CDrawCanvas : public CDC
{
public:
    CDrawCanvas();
    ~CDrawCanvas() override;
    CDrawCanvas(const CDrawCanvas&) = delete;
    CDrawCanvas& operator=(const CDrawCanvas&) = delete;

    // ---- creation and release -------------------------------------------
    // A white picture of the size; an existing canvas is returned unchanged.
    // Null when the device context has no handle.
    CDC* Create(CDC* compatibleWith, CSize size);
    // The canvas rebuilt as a copy of the bitmap (which stays the caller's).
    bool FromBitmap(CDC* dc, CBitmap* bitmap);
    bool FromResourceBitmap(CDC* dc, UINT id);
    bool LoadBitmapW(UINT id);
    void Reset();
    CDC* GetDC();
    CSize GetDCSize() const { return CSize(m_nWidth, m_nHeight); }
    void SetFont(CString face, int height);

    // ---- changing the picture -------------------------------------------
    void Copy(CDC* source);
    void Copy(CDrawCanvas* source);
    void Enlarge(int dx, int dy, COLORREF fill);
    bool Rescale(double percent, bool halftone);
    bool Rescale(CSize size, bool halftone);
    // Without invert only the pixels of the mask colour keep their colour,
    // all others turn black; with invert the mask colour turns black.
    void Mask(COLORREF maskColor, COLORREF second, bool invert);
    void FillChartField(CPoint points[4], COLORREF fill, COLORREF line, bool sides, int lineWidth, int sideWidth,
                        bool noFill);
    void DrawLine(CPoint a, CPoint b);

    // ---- output ---------------------------------------------------------
    void Draw(CDC* target, int x, int y);
    void Draw(CDC* target, CRect rect);
    void DrawTrans(CDC* target, int x, int y, COLORREF transparent);
    void DrawTrans(CDC* target, CRect rect, COLORREF transparent);
    // A right or bottom below 0 takes the target's width or height (of the
    // bitmap selected into a device context).
    void Alphablend(CDrawCanvas* target, CRect rect, BYTE alpha);
    void Alphablend(CDC* target, CRect rect, BYTE alpha);
    void Alphablend(CDrawCanvas* target, int x, int y, BYTE alpha);
    void Alphablend(CDC* target, int x, int y, BYTE alpha);
    // A new bitmap that the caller owns.
    CBitmap* GetBitmapCopy();
    bool ToClipboard(CWnd* owner);
    // True when the clipboard holds a bitmap; the picture then takes it over.
    bool FromClipboard();
    void CreateColorRgn(COLORREF color, CRgn* region);
    // The union of the pixels of the colour in a 32-bit bitmap.
    static void CreateColorRgn(CBitmap* bitmap, COLORREF color, CRgn* region);

    // ---- the bitmap chain -----------------------------------------------
    void AddBitmapToBuffer(CBitmap* bitmap);
    CBitmap* GetBufferBitmap(int index);
    CBitmap* GetBitmapBufferOwnership(int index);
    bool CreateNewBackBufferInChain(bool atFront);
    bool CopyToBitmapBuffer(int index);
    bool CopyFromBitmapBuffer(int index);
    void RotateBitmapBuffer();
    void ResetBitmapBuffer();

private:
    bool I_Exists() const { return m_pOldBitmap != nullptr; }
    void I_ReleasePicture();
    void I_InitDC();
    // Puts a new picture in place of the old one, which is deleted.
    void I_ReplacePicture(CBitmap& picture, int width, int height);
    bool I_BitmapSize(HDC dc, int& width, int& height) const;

    CBitmap m_Bitmap;
    CBitmap* m_pOldBitmap;
    CFont* m_pOldFont;
    CFont m_Font;
    int m_nWidth;
    int m_nHeight;
    CNoxArray<CBitmap*> m_BitmapChain;
};

class CMN_API CCanvasPen : public CPen
{
public:
    CCanvasPen();
    CCanvasPen(CDC* dc, COLORREF color, int style, int width);
    ~CCanvasPen() override;
    CCanvasPen(const CCanvasPen&) = delete;
    CCanvasPen& operator=(const CCanvasPen&) = delete;

    bool Create(CDC* dc, int style, int width, COLORREF color);
    // A geometric pen with a dash pattern: count entries of dash and gap
    // lengths.
    bool CreatePattern(CDC* dc, int width, COLORREF color, DWORD* pattern, int count);
    void Delete();
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void LineTo(CPoint p);
    // A line from the point to the same point.
    void Draw(int x, int y);
    void Draw(CPoint p);

private:
    CPen* m_pOldPen;
    CDC* m_pDC;
    LOGBRUSH m_Brush;
};

class CMN_API CCanvasBrush : public CBrush
{
public:
    CCanvasBrush(CDC* dc, COLORREF color);
    ~CCanvasBrush() override;
    CCanvasBrush(const CCanvasBrush&) = delete;
    CCanvasBrush& operator=(const CCanvasBrush&) = delete;

private:
    CBrush* m_pOldBrush;
    CDC* m_pDC;
};

class CMN_API CCanvasFont
{
public:
    CCanvasFont(CDC* dc, CString face, int height, int weight = FW_NORMAL, bool italic = false,
                bool underline = false, int escapement = 0, bool strikeOut = false);
    ~CCanvasFont();
    CCanvasFont(const CCanvasFont&) = delete;
    CCanvasFont& operator=(const CCanvasFont&) = delete;

    // The height of "Tp"; 0 without a device context.
    int GetFontHeight();
    int GetTextWidth(CString text);
    // The text's extent as a vector turned by the font's angle.
    CSize GetTextExtentOrientated(CString text);
    CFont* GetFont() { return &m_Font; }

private:
    CFont* m_pOldFont;
    CFont m_Font;
    CDC* m_pDC;
    double m_dAngle;
};
