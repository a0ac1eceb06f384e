// CDrawTools: the library's stateless drawing helpers. Bitmaps (load, save,
// copy, resize, rotate, grey scale, packed device-independent bitmaps and the
// clipboard), small shapes and fills, text placement, colour arithmetic with
// the sequence of named standard colours, window helpers and the cursor made
// from a text picture. Every helper that takes a device context, a bitmap or
// a window does nothing (or returns false or null) when it is null. Bitmaps
// handed out as pointers are new objects that the caller owns.
#pragma once
#include "CmnDefs.h"

class CMN_API CDrawTools
{
public:
    // ---- bitmaps --------------------------------------------------------
    // Any image file the platform's image class reads; null on failure.
    static CBitmap* LoadBitmapFromFile(CString path);
    // In the format of the path's extension. The file is replaced whole or
    // not at all: a failed save leaves an earlier file as it was.
    static bool SaveBitmap(CBitmap* bitmap, CString path);
    static bool ResizeBitmap(CBitmap* bitmap, int cx, int cy);
    static CBitmap* CopyBitmap(CDC* dc, CBitmap* bitmap);
    static COLORREF GetPixelColor(CBitmap* bitmap, int x, int y);
    static COLORREF GetPixelColor(CBitmap* bitmap, CPoint point);
    static void DrawBitmap(CBitmap* bitmap, CDC* dc, int x, int y);
    static void DrawBitmap(CBitmap* bitmap, CDC* dc, int x, int y, int cx, int cy);
    static void DrawBitmapTrans(CBitmap* bitmap, CDC* dc, int x, int y, COLORREF transparent);
    static void DrawBitmapTrans(CBitmap* bitmap, CDC* dc, int x, int y, CRect source, COLORREF transparent);
    // As large as fits with the aspect ratio kept, centred in (0, 0, area)
    // over the background.
    static void DrawBitmapScaled(CDC* dc, CSize area, CBitmap* bitmap, COLORREF background);
    static void DrawBitmapScaled(CDC* dc, CRect area, CBitmap* bitmap, COLORREF background, bool transparent,
                                 COLORREF transparentColor);
    // Positive angles turn the picture counter-clockwise on the screen.
    static CBitmap* RotateBitmap(CBitmap* bitmap, double degrees, COLORREF background);
    static void GrayScale(CBitmap* bitmap, bool keep = false, COLORREF keepColor = 0);
    // Turns the picture of the device context's bitmap by 90 degrees; size
    // (when given) is the picture's size and receives the turned one.
    static void RotateDC90(CDC* dc, CSize* size, bool clockwise);
    // A movable global block with the packed device-independent bitmap;
    // the caller owns it.
    static HANDLE MakeDIB(CBitmap* bitmap);
    static bool MakeDDB(void* packedDib, CBitmap* bitmap);
    static bool ToClipboard(CWnd* owner, CBitmap* bitmap);
    static bool FromClipboard(CBitmap* bitmap);
    static bool LoadBitmapFromIcon(CBitmap* bitmap, UINT iconId, HINSTANCE module, COLORREF background, int size);
    static void MakeIconBitmap(HICON icon, CBitmap& bitmap, int size, COLORREF background);
    // The shell's thumbnail of the file; false when the shell gives none.
    static bool GetFilePreviewImage(CString path, CBitmap& bitmap, int size);

    // ---- shapes and fills -----------------------------------------------
    static void DrawGradient(CDC* dc, CRect rect, bool vertical, COLORREF from, COLORREF to);
    static void DrawRoundRect(CDC* dc, int x, int y, int cx, int cy, int radius, COLORREF fill, int frameWidth,
                              COLORREF frameColor);
    static void DrawRoundRect(CDC* dc, CRect rect, int radius, COLORREF fill, int frameWidth, COLORREF frameColor);
    static void FrameRegion(CRgn* region, CDC* dc, COLORREF color, int width);
    static void DrawArrowDownSize(CDC* dc, int x, int y, int cx, int cy, COLORREF color);
    static void DrawArrowUpSize(CDC* dc, int x, int y, int cx, int cy, COLORREF color);
    static void DrawArrow(CDC* dc, int x, int y, bool up, int size, COLORREF color);
    static void DrawDiamond(CDC* dc, int x, int y, int cx, int cy, COLORREF frame, int frameWidth, bool filled,
                            COLORREF fill);
    static void DrawStripes(CDC* dc, CRect rect, COLORREF color, int penWidth, int spacing, int slant);
    static void FillTransparentRect(CDC* dc, CRect& rect, COLORREF color, BYTE alpha);

    // ---- text -----------------------------------------------------------
    enum
    {
        ALIGN_BOTTOM = 0x0001,
        ALIGN_RIGHT = 0x0002,
        ALIGN_HCENTER = 0x0100,
        ALIGN_TOP = 0x0200,
        ALIGN_VCENTER = 0x0400,
        ALIGN_LEFT = 0x0800,
        ALIGN_RETURNRECT = 0x1000,
    };
    static void TextOutW(CDC* dc, int x, int y, CString& text, CFont* font = nullptr, UINT align = 0,
                         CRect* rect = nullptr);
    static void TextOutOrientated(CDC* dc, int x, int y, CString& text, UINT textAlign);
    static void ShadowText(CDC* dc, int x, int y, CString text, COLORREF first, COLORREF second, int offset,
                           bool twice);
    static void TrimPathToLength(CDC* dc, int maxWidth, CString& path, CFont* font);
    static void ControlText(CDC* dc, CWnd* control);
    static bool HyperlinkHit(CWnd* parent, CWnd* control, CPoint& point);

    // ---- colours --------------------------------------------------------
    static COLORREF DimColor(COLORREF color, double factor);
    static COLORREF DimColor(COLORREF color, int percent);
    static COLORREF FadeColor(COLORREF from, COLORREF to, double percent);
    // The index-th colour of the named standard colours (28 a cycle, each
    // further cycle 10 per cent darker); a negative index counts as 0.
    static COLORREF GetStdColor(int index, CString* name = nullptr);

    // ---- windows and cursors --------------------------------------------
    static void RedrawWindow(CWnd* wnd, bool self);
    static bool FitRectToDesktop(CRect& rect, bool clip);
    enum
    {
        PLACE_BOTTOM = 1,
        PLACE_RIGHT = 2,
        PLACE_XPERCENT = 4,
        PLACE_YPERCENT = 8,
        PLACE_LEFTOF = 16,
        PLACE_RIGHTOF = 32,
        PLACE_ABOVE = 64,
        PLACE_BELOW = 128,
    };
    static void PlaceCtrl(CWnd* control, CWnd* parent, UINT flags, int margin, int percentX = 0, int percentY = 0);
    static void DrawNoxFrame(CWnd* control, COLORREF base, COLORREF frame, COLORREF text);
    // A 32 x 32 cursor from a picture of up to 1,024 characters, 32 a row:
    // "." transparent, "A" black, "*" white, anything else inverts.
    static HCURSOR CreateCustomCursor(CPoint hotSpot, CString& picture);
};
