/*
 * Wraps Win32 GDI objects, device contexts and image lists in C++ objects that each hold one
 * handle. A Create or Load call passes the new handle to Attach, which takes it only while the
 * object is empty; the destructor frees it unless m_bTemporary marks it as borrowed. Handles that
 * come from the system, such as the pen a selection replaces, are returned through FromHandle as
 * borrowed wrappers kept in process-wide maps. CDC carries two handles, one for output and one for
 * queries, normally equal. The paint, client and window DCs give their handle back in their own
 * destructors, before the CDC destructor could delete it.
 */
#include "AfxGdi.h"
#include "AfxApp.h"
#include "AfxWin.h"
#include <mutex>
#include <unordered_map>

// Temporary wrappers of the process, one per handle and kind; never freed,
// so that a caller may keep them as long as it likes.
namespace {
// The statics below exist once per instantiation, so each pair of wrapper and handle type has its
// own map and lock. The same handle asked for as CGdiObject and as CPen therefore gives two
// different wrappers. Callers should leave the handle in the wrapper, since a later lookup returns
// the stored object as it stands.
template <class W, class H> W* TempWrapper(H handle)
{
    static std::mutex lock;
    static std::unordered_map<H, W*> map;
    if (!handle)
        return nullptr;
    // Held from the lookup to the insertion, so two threads asking for the same new handle get one
    // wrapper, not two.
    std::lock_guard<std::mutex> guard(lock);
    auto it = map.find(handle);
    if (it != map.end())
        return it->second;
    W* w = new W;
    // Marks the handle as borrowed: the wrapper's destructor must not delete an object that
    // belongs to someone else.
    w->m_bTemporary = TRUE;
    w->Attach(handle);
    map[handle] = w;
    return w;
}
} // namespace

// ---- CGdiObject --------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

CGdiObject::CGdiObject() : m_hObject(nullptr), m_bTemporary(FALSE) {}

// Frees the handle only when it is owned. A GDI object should be selected out of its DC before
// this runs, because GDI does not delete a pen, brush, font or bitmap in a way that suits a DC
// still using it.
CGdiObject::~CGdiObject()
{
    if (!m_bTemporary)
        DeleteObject();
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    const volatile void* self = this;
    return self ? m_hObject : nullptr;
}

// The single way in for a handle, used by the Create and Load methods of the derived classes. A
// null handle, meaning that the system call failed, and a second handle are both refused with
// FALSE, so a Create call needs an empty object: call DeleteObject or Detach first.
BOOL CGdiObject::Attach(HGDIOBJ handle)
{
    if (m_hObject || !handle)
        return FALSE;
    m_hObject = handle;
    return TRUE;
}

// Hands the handle, and the duty to free it, to the caller. The object is empty afterwards and can
// take another handle.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Emptied before the system call, so that a second call returns FALSE and the destructor finds
    // nothing left to delete, whatever ::DeleteObject answers.
    HGDIOBJ handle = Detach();
    return ::DeleteObject(handle);
}

// Returns the number of bytes written, or 0 on failure and for an empty object. The derived
// GetLogFont and GetBitmap pass this count on, so their result is a size and not a BOOL.
int CGdiObject::GetObject(int bytes, LPVOID buffer) const
{
    if (!m_hObject)
        return 0;
    return ::GetObjectW(m_hObject, bytes, buffer);
}

// The stock object is held like an owned one, and the destructor will pass it to ::DeleteObject;
// Windows documents that call as not harmful for stock objects.
BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return TempWrapper<CGdiObject>(handle); }

// ---- CPen ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

CPen::CPen() {}
// A constructor has no result to report a failure with: if the pen cannot be created, the object
// simply stays empty and m_hObject is null.
CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
CPen* CPen::FromHandle(HPEN handle) { return TempWrapper<CPen>(handle); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
// The extended form: style combines the pen type, line style, end cap and join flags. The styles
// array holds dash and gap lengths and counts only with PS_USERSTYLE; otherwise pass a count of 0
// and a null array.
BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    return Attach(::ExtCreatePen((DWORD)style, (DWORD)width, brush, (DWORD)styleCount, styles));
}
BOOL CPen::CreatePenIndirect(LPLOGPEN logPen) { return Attach(::CreatePenIndirect(logPen)); }

// ---- CBrush --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush() {}
CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
CBrush* CBrush::FromHandle(HBRUSH handle) { return TempWrapper<CBrush>(handle); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int index, COLORREF color) { return Attach(::CreateHatchBrush(index, color)); }
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap ? Attach(::CreatePatternBrush((HBITMAP)bitmap->m_hObject)) : FALSE;
}
// The system owns this brush, so the object is marked as borrowed and its destructor leaves the
// brush alone. The single = is an assignment on purpose: it runs only after Attach succeeded, and
// its value TRUE becomes the result.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)) && (m_bTemporary = TRUE); }

// ---- CFont ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CFont::CFont() {}
CFont* CFont::FromHandle(HFONT handle) { return TempWrapper<CFont>(handle); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont)
{
    if (!logFont)
        return FALSE;
    return Attach(::CreateFontIndirectW(logFont));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName)
{
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

// Takes the size in tenths of a point and turns it into a logical height for the given DC, or for
// the screen when dc is null. At 96 dpi a size of 120 (12 points) gives 96 * 120 / 720 = 16
// pixels, so lfHeight becomes -16 under MM_TEXT. The divisor 720 is 72 points per inch times ten.
BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc)
{
    HDC screen = dc ? dc->m_hAttribDC : ::GetDC(nullptr);
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters and always ends the name with a null; a longer
    // face name is cut. Without a name the field stays empty and GDI picks a face from the other
    // attributes.
    if (faceName)
        lstrcpynW(lf.lfFaceName, faceName, LF_FACESIZE);
    // Tenths of a point to logical units of the DC.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(screen, LOGPIXELSY), pointSize, 720)};
    // The origin is converted too and subtracted below, so a shifted window or viewport origin
    // cancels out and only the distance remains.
    POINT origin = {0, 0};
    ::DPtoLP(screen, &pt, 1);
    ::DPtoLP(screen, &origin, 1);
    // A negative height asks GDI for the character height, without internal leading; a positive
    // one would mean the cell height. abs is needed because in mapping modes whose y axis points
    // up the difference has the other sign.
    lf.lfHeight = -abs(pt.y - origin.y);
    // Only the screen DC fetched above is released; a DC passed in stays with its caller.
    if (!dc)
        ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&lf);
}

// Returns the bytes written, 92 for a full LOGFONTW, or 0 when there is no font.
int CFont::GetLogFont(LOGFONTW* logFont) const { return GetObject(sizeof(LOGFONTW), logFont); }

// ---- CBitmap -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CBitmap::CBitmap() {}
CBitmap* CBitmap::FromHandle(HBITMAP handle) { return TempWrapper<CBitmap>(handle); }

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::CreateBitmapIndirect(LPBITMAP bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
// The bitmap takes its colour format from the output DC. A fresh memory DC holds a monochrome
// bitmap, so pass the window or screen DC, not the new memory DC, to get a colour bitmap.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height)) : FALSE;
}
BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(id)); }
BOOL CBitmap::LoadBitmap(LPCWSTR name)
{
    // Tested before loading, so that no bitmap is loaded which Attach would then refuse.
    if (m_hObject)
        return FALSE;
    // Picks the module that holds the resource, which need not be the executable. LoadOEMBitmap
    // skips this lookup, because a null module names the system's predefined bitmaps.
    HINSTANCE module = AfxFindResourceHandle(name, (LPCWSTR)RT_BITMAP);
    return Attach(::LoadBitmapW(module, name));
}
BOOL CBitmap::LoadOEMBitmap(UINT id) { return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(id))); }
int CBitmap::GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const
{
    return m_hObject ? (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)count, bits) : 0;
}
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits)
{
    return m_hObject ? (DWORD)::SetBitmapBits((HBITMAP)m_hObject, count, bits) : 0;
}
// The dimension is the optional size in 0.1 mm units stored with SetBitmapDimensionEx, not the
// size in pixels. It is 0 by 0 if none was stored; use GetBitmap for pixels.
CSize CBitmap::GetBitmapDimension() const
{
    SIZE s = {0, 0};
    if (m_hObject)
        ::GetBitmapDimensionEx((HBITMAP)m_hObject, &s);
    return CSize(s);
}

// ---- CRgn ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CRgn::CRgn() {}
CRgn* CRgn::FromHandle(HRGN handle) { return TempWrapper<CRgn>(handle); }
// The right and bottom edges lie outside the region: from (0, 0, 10, 10) the point (9, 9) is
// inside and (10, 10) is not.
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, w, h));
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}
// Reshapes a region that already exists and keeps its handle. It creates nothing, so one of the
// Create methods must have succeeded first.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
void CRgn::SetRectRgn(LPCRECT r) { ::SetRectRgn((HRGN)m_hObject, r->left, r->top, r->right, r->bottom); }
// The result is written into this object's region, which must exist beforehand, if only as an
// empty rectangle. A null b is valid only with RGN_COPY. The return value is the kind of region:
// ERROR is 0, while an empty result is NULLREGION, 1, so nonzero does not mean that any area is
// left.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    return ::CombineRgn((HRGN)m_hObject, a ? (HRGN)a->m_hObject : nullptr, b ? (HRGN)b->m_hObject : nullptr, mode);
}
int CRgn::CopyRgn(const CRgn* source) { return ::CombineRgn((HRGN)m_hObject, (HRGN)source->m_hObject, nullptr, RGN_COPY); }
BOOL CRgn::EqualRgn(const CRgn* other) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)other->m_hObject); }
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn((HRGN)m_hObject, dx, dy); }
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox((HRGN)m_hObject, rect); }
// An object without a region contains no point. The test of the handle also turns the result into
// plain TRUE or FALSE.
BOOL CRgn::PtInRegion(int x, int y) const { return m_hObject && ::PtInRegion((HRGN)m_hObject, x, y); }
BOOL CRgn::PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
BOOL CRgn::RectInRegion(LPCRECT rect) const { return m_hObject && ::RectInRegion((HRGN)m_hObject, rect); }

// ---- CDC -----------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr), m_bTemporary(FALSE) {}

// The base destructor for DCs that were created, such as memory DCs. A DC obtained with GetDC or
// BeginPaint must not reach this point attached, as it has to be released and not deleted; the
// scoped classes detach theirs first.
CDC::~CDC()
{
    if (m_hDC && !m_bTemporary)
        ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const
{
    const volatile void* self = this;
    return self ? m_hDC : nullptr;
}

// Works like TempWrapper with a lock and map of its own. The wrapper's query handle is set along
// with the output handle, as Attach fills both.
CDC* CDC::FromHandle(HDC dc)
{
    static std::mutex lock;
    static std::unordered_map<HDC, CDC*> map;
    if (!dc)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    auto it = map.find(dc);
    if (it != map.end())
        return it->second;
    CDC* w = new CDC;
    w->m_bTemporary = TRUE;
    w->Attach(dc);
    map[dc] = w;
    return w;
}

BOOL CDC::Attach(HDC dc)
{
    if (m_hDC || !dc)
        return FALSE;
    // Drawing goes to m_hDC and most queries go to m_hAttribDC. They start out equal and differ
    // only after one of the four Set or Release methods below has changed one of them.
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return dc;
}

void CDC::SetAttribDC(HDC dc) { m_hAttribDC = dc; }
void CDC::SetOutputDC(HDC dc) { m_hDC = dc; }
void CDC::ReleaseAttribDC() { m_hAttribDC = nullptr; }
void CDC::ReleaseOutputDC() { m_hDC = nullptr; }

// A null dc gives a memory DC compatible with the screen. Select a bitmap into it before drawing,
// since a new one starts with a single monochrome pixel.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
BOOL CDC::CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* init)
{
    return Attach(::CreateDCW(driver, device, output, init));
}
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// Returns the pen selected until now, as a borrowed wrapper, so that the caller can select it back
// before its own pen is deleted. On failure, or with a null pen, the system returns null and so
// does FromHandle. The brush, font and bitmap versions work alike.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle((HPEN)::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font) { return CFont::FromHandle((HFONT)::SelectObject(m_hDC, font ? font->m_hObject : nullptr)); }
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}
// Unlike the other versions this returns the kind of the resulting clip region, not a former
// object. GDI copies the region, so the caller may delete its own at once; a null region removes
// the clipping.
int CDC::SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? (HRGN)region->m_hObject : nullptr); }
// The index can name a pen, brush or font, so the former object comes back in the general wrapper
// instead of a typed one.
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index))); }
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

// From here on the setters change the output DC alone, while the matching getters read the query
// DC. A value set here is read back only while both handles are the same.
COLORREF CDC::SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
UINT CDC::SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
int CDC::SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
// Returns the former origin, for restoring it later; it stays (0, 0) if the call fails.
// SetWindowOrg and MoveTo follow the same pattern.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT p = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT p = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
void CDC::DPtoLP(LPPOINT points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }
// A RECT has the memory layout of two POINTs, left-top and right-bottom, so both corners convert
// in one call. The result is not normalized: with an upward y axis, top can end up greater than
// bottom.
void CDC::DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, (LPPOINT)rect, 2); }
void CDC::LPtoDP(LPPOINT points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
void CDC::LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, (LPPOINT)rect, 2); }

int CDC::SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? (HRGN)region->m_hObject : nullptr); }
// A null region is accepted only with RGN_COPY, where it resets the clipping; the other modes need
// a region.
int CDC::SelectClipRgn(CRgn* region, int mode) { return ::ExtSelectClipRgn(m_hDC, region ? (HRGN)region->m_hObject : nullptr, mode); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

CPoint CDC::MoveTo(int x, int y)
{
    POINT p = {0, 0};
    ::MoveToEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::MoveTo(POINT p) { return MoveTo(p.x, p.y); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT p) { return LineTo(p.x, p.y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int w, int h) { return ::RoundRect(m_hDC, x1, y1, x2, y2, w, h); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? (HBRUSH)brush->m_hObject : nullptr); }
void CDC::FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? (HBRUSH)brush->m_hObject : nullptr); }
void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // The background colour and an opaque ExtTextOut, as MFC does: no brush.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}
// Turns width and height into a right and bottom edge. Negative sizes are passed on unchanged,
// which Draw3dRect relies on.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}
// Draws a frame one unit thick with four filled strips. The right and bottom strips start at the
// outer edge and reach back by -1. For x = 10, y = 10, cx = 20, cy = 10 they cover column 29 and
// row 19, inside the rectangle. The top and left strips stop one unit short, so the top right and
// bottom left corners take the bottomRight colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
BOOL CDC::FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, (HRGN)region->m_hObject, (HBRUSH)brush->m_hObject); }
BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int w, int h)
{
    return ::FrameRgn(m_hDC, (HRGN)region->m_hObject, (HBRUSH)brush->m_hObject, w, h);
}
BOOL CDC::PaintRgn(CRgn* region) { return ::PaintRgn(m_hDC, (HRGN)region->m_hObject); }
BOOL CDC::FloodFill(int x, int y, COLORREF color) { return ::FloodFill(m_hDC, x, y, color); }
BOOL CDC::ExtFloodFill(int x, int y, COLORREF color, UINT type) { return ::ExtFloodFill(m_hDC, x, y, color, type); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
COLORREF CDC::SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
BOOL CDC::DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
// The icon travels in the data parameter, and DST_ICON is added here, so flags should carry only
// the DSS_ state bits. The brush matters only with DSS_MONO.
BOOL CDC::DrawState(CPoint p, CSize s, HICON icon, UINT flags, CBrush* brush)
{
    return ::DrawStateW(m_hDC, brush ? (HBRUSH)brush->m_hObject : nullptr, nullptr, (LPARAM)icon, 0, p.x, p.y, s.cx,
                        s.cy, flags | DST_ICON);
}

// A null source is passed through, as raster operations such as PATCOPY or BLACKNESS read none.
// TransparentBlt and AlphaBlend always need a source and return FALSE without one.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
}
BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key)
{
    return src && ::TransparentBlt(m_hDC, x, y, w, h, src->m_hDC, sx, sy, sw, sh, key);
}
BOOL CDC::AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend)
{
    return src && ::AlphaBlend(m_hDC, x, y, w, h, src->m_hDC, sx, sy, sw, sh, blend);
}
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, LPINT widths)
{
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, widths);
}
int CDC::DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, count, rect, format); }
int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}
// Measures with the font of the query DC, whereas GetOutputTextExtent uses the output DC; the two
// can differ once the handles do. The size is in logical units and is (0, 0) on failure.
CSize CDC::GetTextExtent(LPCWSTR text, int count) const
{
    SIZE s = {0, 0};
    ::GetTextExtentPoint32W(m_hAttribDC, text, count, &s);
    return CSize(s);
}
CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
CSize CDC::GetOutputTextExtent(const CString& text) const
{
    SIZE s = {0, 0};
    ::GetTextExtentPoint32W(m_hDC, text.GetString(), text.GetLength(), &s);
    return CSize(s);
}
BOOL CDC::GetTextMetrics(LPTEXTMETRICW metrics) const { return ::GetTextMetricsW(m_hAttribDC, metrics); }

int CDC::StartDoc(LPDOCINFOW info) { return ::StartDocW(m_hDC, info); }
// Starts a print job with just a name; the zeroed remaining fields mean no output file and default
// settings. A result of 0 or less is an error. Pages follow as StartPage and EndPage pairs, and
// EndDoc or AbortDoc finishes the job.
int CDC::StartDoc(LPCWSTR name)
{
    DOCINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpszDocName = name;
    return StartDoc(&info);
}
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }

// ---- Scoped DCs ----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CPaintDC::CPaintDC(CWnd* wnd) : m_ps(), m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    // Without a window nothing is begun, and the destructor tests the same field, so BeginPaint
    // and EndPaint stay paired.
    if (m_hWnd)
        Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC()
{
    if (m_hWnd) {
        ::EndPaint(m_hWnd, &m_ps);
        // EndPaint has already given the DC back. Emptying the object keeps the CDC destructor,
        // which runs next, from deleting it.
        Detach();
    }
}

// A null wnd gives the DC of the whole screen, and the destructor releases it with the same null
// window.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC()
{
    // Detached first, so that the CDC destructor finds nothing to delete; a DC from GetDC must be
    // released instead. The handle is null if GetDC failed, and then there is nothing to release.
    HDC dc = Detach();
    if (dc)
        ::ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC()
{
    HDC dc = Detach();
    if (dc)
        ::ReleaseDC(m_hWnd, dc);
}

// ---- CImageList ----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::CImageList() : m_hImageList(nullptr), m_bTemporary(FALSE) {}
CImageList::~CImageList()
{
    if (!m_bTemporary)
        DeleteImageList();
}

// Same scheme as TempWrapper: one borrowed wrapper per list, made under the lock and reused from
// then on.
CImageList* CImageList::FromHandle(HIMAGELIST list)
{
    static std::mutex lock;
    static std::unordered_map<HIMAGELIST, CImageList*> map;
    if (!list)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    auto it = map.find(list);
    if (it != map.end())
        return it->second;
    CImageList* w = new CImageList;
    w->m_bTemporary = TRUE;
    w->m_hImageList = list;
    map[list] = w;
    return w;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(::ImageList_Create(cx, cy, flags, initial, grow));
}
// Loads a bitmap strip and cuts it into images cx wide: a strip of 64 pixels with cx = 16 gives 4
// images. Pixels of the mask colour become transparent, and grow is the number of images the list
// adds room for when it is full.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(bitmapId), (LPCWSTR)RT_BITMAP);
    return Attach(::ImageList_LoadImageW(module, MAKEINTRESOURCEW(bitmapId), cx, grow, mask, IMAGE_BITMAP,
                                         LR_CREATEDIBSECTION));
}
BOOL CImageList::Attach(HIMAGELIST list)
{
    if (m_hImageList || !list)
        return FALSE;
    m_hImageList = list;
    return TRUE;
}
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST l = m_hImageList;
    m_hImageList = nullptr;
    return l;
}
BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    return ::ImageList_Destroy(Detach());
}
int CImageList::GetImageCount() const { return m_hImageList ? ::ImageList_GetImageCount(m_hImageList) : 0; }
// The list copies the pictures, so both bitmaps stay with the caller. Returns the index of the
// first new image, or -1 on failure.
int CImageList::Add(CBitmap* bitmap, CBitmap* mask)
{
    return ::ImageList_Add(m_hImageList, bitmap ? (HBITMAP)bitmap->m_hObject : nullptr,
                           mask ? (HBITMAP)mask->m_hObject : nullptr);
}
int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    return ::ImageList_AddMasked(m_hImageList, bitmap ? (HBITMAP)bitmap->m_hObject : nullptr, mask);
}
// The index -1 makes ImageList_ReplaceIcon append the icon instead of replacing an image.
int CImageList::Add(HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, -1, icon); }
BOOL CImageList::Remove(int index) { return ::ImageList_Remove(m_hImageList, index); }
BOOL CImageList::Draw(CDC* dc, int image, POINT p, UINT style)
{
    return dc && ::ImageList_Draw(m_hImageList, image, dc->m_hDC, p.x, p.y, style);
}
// Creates a new icon, which the caller must free with DestroyIcon.
HICON CImageList::ExtractIcon(int image) { return ::ImageList_GetIcon(m_hImageList, image, ILD_NORMAL); }
COLORREF CImageList::SetBkColor(COLORREF c) { return ::ImageList_SetBkColor(m_hImageList, c); }
// Only this step uses the list's handle. The drag image it builds is shared state of the image
// list library, so one drag can run at a time, and the calls below act on it whichever object they
// are made through. The order is BeginDrag, DragEnter, DragMove for each mouse move, DragLeave,
// EndDrag.
BOOL CImageList::BeginDrag(int image, CPoint hot) { return ::ImageList_BeginDrag(m_hImageList, image, hot.x, hot.y); }
void CImageList::EndDrag() { ::ImageList_EndDrag(); }
BOOL CImageList::DragMove(CPoint p) { return ::ImageList_DragMove(p.x, p.y); }
// The point is relative to the upper left corner of the window, not of its client area; with a
// null window it is in screen coordinates. Pass the same window to DragLeave.
BOOL CImageList::DragEnter(CWnd* lock, CPoint p) { return ::ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, p.x, p.y); }
BOOL CImageList::DragLeave(CWnd* lock) { return ::ImageList_DragLeave(lock ? lock->m_hWnd : nullptr); }
// Hides or shows the drag image without ending the drag. Hide it while the window below is
// redrawn, or traces of the image can remain.
BOOL CImageList::DragShowNolock(BOOL show) { return ::ImageList_DragShowNolock(show); }
