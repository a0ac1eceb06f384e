// GDI object wrappers: CGdiObject owns one GDI handle and deletes it in its
// destructor; CPen, CBrush, CFont, CBitmap and CRgn add the creation calls
// the system uses. As in MFC they cannot be copied. FromHandle gives a
// temporary wrapper (owning nothing) that stays valid until the process ends.
//
// CDC wraps a device context with separate output and attribute DCs
// (printer DCs); CPaintDC, CClientDC and CWindowDC are its scoped kinds.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"
#include "AfxString.h"
#include "AfxGeometry.h"

// CWnd is used only through pointers in this header, and CBitmap and CDC are needed as parameter
// types before their own classes are defined below.
class CWnd;
class CBitmap;
class CDC;

class PLATFORM_API CGdiObject : public CObject
{
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject();
    ~CGdiObject() override;
    // A copy would put one handle into two wrappers, and both destructors would then delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const;
    // Lends the handle without giving up ownership. Deleting the result through GDI would leave
    // this wrapper holding a dead handle.
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ handle);   // FALSE when a handle is held already or none given
    // Ownership passes to the caller, who must delete the handle. The wrapper is empty afterwards
    // and converts to a null handle.
    HGDIOBJ Detach();
    BOOL DeleteObject();           // FALSE when no handle is held
    // Returns a byte count, with 0 for an empty wrapper, so the result also serves as a success
    // test.
    int GetObject(int bytes, LPVOID buffer) const;
    // An empty wrapper answers 0, the value GDI itself returns on failure. The leading :: is
    // needed because this member hides the API function of the same name.
    UINT GetObjectType() const { return m_hObject ? ::GetObjectType(m_hObject) : 0; }
    BOOL CreateStockObject(int index);

    static CGdiObject* PASCAL FromHandle(HGDIOBJ handle);

    // Null while nothing is held. Overwriting a held handle directly loses the value needed to
    // delete it.
    HGDIOBJ m_hObject;
    BOOL m_bTemporary; // a FromHandle wrapper: never deletes
};

// Adds no data of its own: the pen sits in the base's m_hObject, and the typed members cast it.
class PLATFORM_API CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
public:
    CPen();
    CPen(int style, int width, COLORREF color);
    LPCWSTR GetClassName() const override { return L"CPen"; }
    // The cast is unchecked and relies on m_hObject really holding a pen; the inherited Attach
    // accepts a handle of any GDI type.
    operator HPEN() const { return (HPEN)m_hObject; }
    static CPen* PASCAL FromHandle(HPEN handle);

    // The third argument picks the overload, a colour here or a LOGBRUSH pointer below. A bare
    // literal 0 fits both equally well and does not compile, while RGB(0, 0, 0) selects this one.
    BOOL CreatePen(int style, int width, COLORREF color);
    // Geometric pen; with PS_USERSTYLE the dash pattern is given in styleEntries.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(LPLOGPEN logPen);
    int GetLogPen(LOGPEN* logPen) const { return GetObject(sizeof(LOGPEN), logPen); }
};

class PLATFORM_API CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush();
    // Explicit because COLORREF is a plain integer type: without it a number could silently become
    // a temporary brush.
    explicit CBrush(COLORREF color);
    LPCWSTR GetClassName() const override { return L"CBrush"; }
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
    static CBrush* PASCAL FromHandle(HBRUSH handle);

    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int index, COLORREF color);
    // Brush and bitmap remain separate GDI objects, so deleting the brush leaves the bitmap to its
    // own wrapper.
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* logBrush) const { return GetObject(sizeof(LOGBRUSH), logBrush); }
};

class PLATFORM_API CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
public:
    CFont();
    LPCWSTR GetClassName() const override { return L"CFont"; }

    operator HFONT() const { return (HFONT)m_hObject; }
    static CFont* PASCAL FromHandle(HFONT handle);

    // Accepts a description read with GetLogFont, which gives a second, independent font with its
    // own handle.
    BOOL CreateFontIndirect(const LOGFONTW* logFont);
    // A negative height asks for the character height and a positive one for the cell height,
    // which includes internal leading. So -25 means characters 25 logical units high.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName);
    BOOL CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc = nullptr);
    // Returns sizeof(LOGFONTW) on success, not TRUE, so compare with that size or with zero.
    int GetLogFont(LOGFONTW* logFont) const;
};

class PLATFORM_API CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap();
    LPCWSTR GetClassName() const override { return L"CBitmap"; }

    operator HBITMAP() const { return (HBITMAP)m_hObject; }
    static CBitmap* PASCAL FromHandle(HBITMAP handle);

    // With null bits the pixels start undefined. Rows in bits are padded to 16 bits: a 7 by 3
    // bitmap at 1 bit per pixel takes 2 bytes a row, 6 in all.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(LPBITMAP bitmap);
    // The DC decides the colour format. A fresh memory DC still holds a monochrome bitmap and
    // yields a monochrome result, so pass the screen's or window's DC for colour.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // From the module that holds the resource (the resource chain of the process).
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCWSTR name);
    BOOL LoadOEMBitmap(UINT id);
    int GetBitmap(BITMAP* info) const;
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);
    // In GDI this dimension is an optional value in tenths of a millimetre, unrelated to the pixel
    // size, which GetBitmap reports.
    CSize GetBitmapDimension() const;
};

class PLATFORM_API CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn();
    LPCWSTR GetClassName() const override { return L"CRgn"; }
    operator HRGN() const { return (HRGN)m_hObject; }
    static CRgn* PASCAL FromHandle(HRGN handle);

    // The right and bottom edges are exclusive: (0, 0, 10, 10) covers pixels 0 to 9 each way.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // Reshapes the region held already, so a Create call has to come first.
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT rect);
    // The result goes into this region, which GDI requires to exist beforehand. The return value
    // is a region type: ERROR is 0, while an empty but valid result is NULLREGION, which is 1.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source);
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int GetRgnBox(LPRECT rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT rect) const;
};

class PLATFORM_API CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;       // output
    HDC m_hAttribDC; // attributes and queries
    // Gives the output DC only; a query made through this conversion does not reach a separate
    // m_hAttribDC.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const;
    static CDC* PASCAL FromHandle(HDC dc);

    BOOL Attach(HDC dc);
    HDC Detach();
    // These four setters and releasers are virtual, like the CFont overload of SelectObject, so a
    // derived DC can change how the output and attribute sides are managed.
    virtual void SetAttribDC(HDC dc);
    virtual void SetOutputDC(HDC dc);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();
    // A new memory DC starts with a 1 by 1 monochrome bitmap. Select a real bitmap before drawing,
    // and select the old one back before deleting either.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* init);
    BOOL DeleteDC();
    int SaveDC();
    // A positive value is one returned by SaveDC; a negative one counts back from the latest, so
    // -1 undoes the last save. States saved after the restored one are dropped.
    BOOL RestoreDC(int saved);
    CWnd* GetWindow() const;

    // Selection: the previous object as a temporary wrapper.
    CPen* SelectObject(CPen* pen);
    // The DC only borrows the brush, which must outlive its selection. Select the returned brush
    // back first, because GDI does not delete a brush that a DC still uses.
    CBrush* SelectObject(CBrush* brush);
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Returns a region type instead of a previous object, since GDI clips with its own copy of the
    // region.
    int SelectObject(CRgn* region);
    CGdiObject* SelectStockObject(int index);
    // Raw handles such as an HFONT resolve to this overload, not to the typed ones taking wrapper
    // pointers.
    HGDIOBJ SelectObject(HGDIOBJ object);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // Attributes.
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetStretchBltMode(int mode);
    int SetMapMode(int mode);
    int GetMapMode() const;
    int SetROP2(int mode);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetWindowOrg(int x, int y);
    int GetDeviceCaps(int index) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;

    // Clipping.
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT rect);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT rect);
    // The box is in logical coordinates, and a NULLREGION result means that nothing drawn would be
    // visible.
    int GetClipBox(LPRECT rect) const;

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    // GDI leaves out the end point: a line from (0, 0) to (10, 0) sets x 0 to 9.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT rect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int w, int h);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT rect);
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    // Inverting the same rectangle twice restores the original pixels.
    void InvertRect(LPCRECT rect);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // Drawn by XOR, so a second call with the same rectangle removes it.
    void DrawFocusRect(LPCRECT rect);
    // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL PaintRgn(CRgn* region);
    // Here the colour is the border at which filling stops. ExtFloodFill with FLOODFILLSURFACE
    // instead fills the area that has the colour.
    BOOL FloodFill(int x, int y, COLORREF color);
    BOOL ExtFloodFill(int x, int y, COLORREF color, UINT type);
    // GDI answers CLR_INVALID for a point outside the clipping region.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color);
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT point, HICON icon);
    BOOL DrawState(CPoint point, CSize size, HICON icon, UINT flags, CBrush* brush = nullptr);

    // Pixels between DCs.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int srcX, int srcY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int srcX, int srcY, int srcWidth,
                    int srcHeight, DWORD rop);
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int srcX, int srcY, int srcWidth,
                        int srcHeight, UINT transparent);
    // With AC_SRC_ALPHA the source colours must be premultiplied: a channel of 200 at alpha 128 is
    // stored as 200 * 128 / 255, about 100.
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* source, int srcX, int srcY, int srcWidth,
                    int srcHeight, BLENDFUNCTION blend);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

    // Text.
    BOOL TextOut(int x, int y, LPCWSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, LPINT widths);
    // With DT_CALCRECT nothing is drawn and the rectangle receives the size needed. A count of -1
    // means the text ends at its null.
    int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    CSize GetTextExtent(LPCWSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(const CString& text) const;
    BOOL GetTextMetrics(LPTEXTMETRICW metrics) const;

    // Printing.
    int StartDoc(LPDOCINFOW info);
    int StartDoc(LPCWSTR name);
    // Pages go between StartDoc and EndDoc, each enclosed by StartPage and EndPage. GDI reports
    // failure as zero or less, so test for a positive result.
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

protected:
    BOOL m_bTemporary;
};

// The DC of one WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
class PLATFORM_API CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    // Meant for WM_PAINT handling only: BeginPaint validates the update region, and without that
    // Windows keeps sending WM_PAINT.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // rcPaint bounds the area that needs redrawing. EndPaint takes this same structure, so leave
    // its contents alone.
    PAINTSTRUCT m_ps;

protected:
    // Kept for the destructor, because EndPaint needs the window as well as the paint data.
    HWND m_hWnd;
};

// The client area's DC, given back in the destructor; usable from any thread.
class PLATFORM_API CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* wnd);
    // Must run on the thread that built the object, since Windows requires a window DC to be
    // released by the thread that got it.
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

// The whole window's DC (frame included).
class PLATFORM_API CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    // The origin is the window's top left corner, not the client area's, so client coordinates
    // need an offset.
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

// Image list over the common control's HIMAGELIST, with the drag image.
class PLATFORM_API CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList();
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    static CImageList* PASCAL FromHandle(HIMAGELIST list);

    // The new list has no images: initial only reserves room, and grow is the number of places
    // added when it is full.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // From a bitmap resource of the resource chain; cx is the width of one image.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    int GetImageCount() const;
    // Returns the index of the first new image, or -1. A strip holds several images: 64 pixels
    // wide in a list of width 16 adds four. The list copies the pixels, so the caller keeps its
    // bitmaps.
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(HICON icon);
    // Later images move down by one, so stored indexes above the removed one go stale.
    BOOL Remove(int index);
    BOOL Draw(CDC* dc, int image, POINT point, UINT style);
    // The icon is a new one that the caller must destroy.
    HICON ExtractIcon(int image);
    COLORREF SetBkColor(COLORREF color);

    // A drag runs BeginDrag, DragEnter, DragMove for each mouse move, DragLeave and EndDrag. The
    // later calls are static because the common controls keep a single drag image at a time.
    BOOL BeginDrag(int image, CPoint hotSpot);
    static void PASCAL EndDrag();
    static BOOL PASCAL DragMove(CPoint point);
    // Locks updates of the window while the image is shown; DragLeave with the same window unlocks
    // it.
    static BOOL PASCAL DragEnter(CWnd* lockWindow, CPoint point);
    static BOOL PASCAL DragLeave(CWnd* lockWindow);
    // Hide the image before redrawing beneath it during a drag and show it again afterwards, or
    // traces of it remain.
    static BOOL PASCAL DragShowNolock(BOOL show);

protected:
    BOOL m_bTemporary;
};
