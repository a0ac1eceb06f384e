/*
 * Keeps a picture in memory that can be drawn on, changed and copied out. The canvas is itself a
 * memory device context with its own bitmap selected. Create(), FromBitmap() and Copy() can set up
 * context, bitmap and size; Enlarge() and Rescale() build a second bitmap in a work context and
 * swap it in. A chain of owned bitmaps holds further pictures to save to or load from. The pen,
 * brush and font classes select their object into a context and put the previous one back when
 * they go.
 */
#include "DrawCanvas.h"
#include "DrawTools.h"
#include "VectorMath.h"
#include <math.h>
#include <vector>

namespace {
// The screen's device context for the life of one object.
class CScreenDC
{
public:
    CScreenDC() : m_hDC(::GetDC(nullptr)) {}
    ~CScreenDC() { ::ReleaseDC(nullptr, m_hDC); }
    // A copy would release the same device context twice.
    CScreenDC(const CScreenDC&) = delete;
    CScreenDC& operator=(const CScreenDC&) = delete;
    // The CDC is a temporary MFC wrapper: use it at once and do not store it.
    CDC* Get() { return CDC::FromHandle(m_hDC); }

private:
    HDC m_hDC;
};
} // namespace

CDrawCanvas::CDrawCanvas() : m_pOldBitmap(nullptr), m_pOldFont(nullptr), m_nWidth(0), m_nHeight(0) {}

CDrawCanvas::~CDrawCanvas()
{
    Reset();
}

// ---- creation and release ------------------------------------------------

void CDrawCanvas::I_InitDC()
{
    SetMapMode(MM_TEXT);
    SetBkMode(TRANSPARENT);
    SetStretchBltMode(HALFTONE);
    SetTextColor(RGB(0, 0, 0));
    SetBkColor(RGB(255, 255, 255));
}

// A canvas that exists already is returned as it is, and the size asked for is ignored. Null means
// that the model has no context or that GDI could not make the new one.
CDC* CDrawCanvas::Create(CDC* compatibleWith, CSize size)
{
    if (I_Exists() || !compatibleWith)
        return this;
    if (!compatibleWith->GetSafeHdc())
        return nullptr;
    if (!CreateCompatibleDC(compatibleWith))
        return nullptr;
    SetStretchBltMode(HALFTONE);
    // The caller's context is the model and not the new one: a fresh memory context holds a 1 x 1
    // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    if (!m_Bitmap.CreateCompatibleBitmap(compatibleWith, size.cx, size.cy)) {
        DeleteDC();
        return nullptr;
    }
    // The bitmap that came with the context is remembered, since it has to go back in before
    // m_Bitmap can be deleted.
    m_pOldBitmap = SelectObject(&m_Bitmap);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    I_InitDC();
    // The content of a new bitmap is undefined, so the picture starts out white.
    FillSolidRect(0, 0, m_nWidth, m_nHeight, RGB(255, 255, 255));
    return this;
}

// Takes the setup apart in reverse. GDI does not delete a bitmap that is still selected, so the
// old font and bitmap go back in first and the context goes last. The chain is left alone:
// FromBitmap() calls this while its source may be one of the chain's bitmaps.
void CDrawCanvas::I_ReleasePicture()
{
    if (!I_Exists())
        return;
    if (m_pOldFont) {
        SelectObject(m_pOldFont);
        m_pOldFont = nullptr;
        m_Font.DeleteObject();
    }
    SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_Bitmap.DeleteObject();
    DeleteDC();
    m_nWidth = m_nHeight = 0;
}

void CDrawCanvas::Reset()
{
    I_ReleasePicture();
    ResetBitmapBuffer();
}

CDC* CDrawCanvas::GetDC()
{
    return I_Exists() ? this : nullptr;
}

// Replaces the picture by a copy; the bitmap stays the caller's. The old picture goes before the
// checks, so a failure leaves the canvas empty. dc is only tested for null, which lets the chain
// methods pass the canvas itself although its context has just been deleted.
bool CDrawCanvas::FromBitmap(CDC* dc, CBitmap* bitmap)
{
    I_ReleasePicture();
    if (!dc || !bitmap || !bitmap->GetSafeHandle())
        return false;
    BITMAP info = {};
    if (!bitmap->GetBitmap(&info))
        return false;
    CScreenDC screen;
    if (!CreateCompatibleDC(screen.Get()))
        return false;
    I_InitDC();
    // The main window's client area would do as the model; any screen
    // device context makes the same kind of bitmap.
    if (!m_Bitmap.CreateCompatibleBitmap(screen.Get(), info.bmWidth, info.bmHeight)) {
        DeleteDC();
        return false;
    }
    m_pOldBitmap = SelectObject(&m_Bitmap);
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    CDrawTools::DrawBitmap(bitmap, this, 0, 0);
    return true;
}

// For a canvas without a picture only; LoadBitmapW() is for one that has a picture.
bool CDrawCanvas::FromResourceBitmap(CDC* dc, UINT id)
{
    if (I_Exists() || !dc || !id)
        return false;
    CBitmap loaded;
    if (!loaded.LoadBitmap(id))
        return false;
    bool ok = FromBitmap(dc, &loaded);
    loaded.DeleteObject();
    return ok;
}

// Takes the handle out of picture, which is empty afterwards. A bitmap can be selected into one
// context at a time, so the caller must have taken it out of its work context. The context stays
// the same, and with it the font, colours and modes set on it.
void CDrawCanvas::I_ReplacePicture(CBitmap& picture, int width, int height)
{
    SelectObject(m_pOldBitmap);
    m_Bitmap.DeleteObject();
    m_Bitmap.Attach(picture.Detach());
    m_pOldBitmap = SelectObject(&m_Bitmap);
    m_nWidth = width;
    m_nHeight = height;
}

bool CDrawCanvas::LoadBitmapW(UINT id)
{
    if (!I_Exists())
        return false;
    CBitmap loaded;
    // Loaded before the old picture is touched, so a missing resource changes nothing.
    if (!loaded.LoadBitmap(id))
        return false;
    BITMAP info = {};
    loaded.GetBitmap(&info);
    I_ReplacePicture(loaded, info.bmWidth, info.bmHeight);
    return true;
}

void CDrawCanvas::SetFont(CString face, int height)
{
    if (!I_Exists())
        return;
    // The font in use has to leave the context before m_Font can be deleted and made anew.
    if (m_pOldFont) {
        SetBkMode(TRANSPARENT);
        SelectObject(m_pOldFont);
        m_pOldFont = nullptr;
        m_Font.DeleteObject();
    }
    // If the font cannot be made, m_pOldFont stays null and the context goes on with its previous
    // font.
    if (m_Font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face))
        m_pOldFont = SelectObject(&m_Font);
}

// ---- changing the picture ------------------------------------------------

bool CDrawCanvas::I_BitmapSize(HDC dc, int& width, int& height) const
{
    // A fresh memory context holds a 1 x 1 bitmap, which counts as no picture. Only both sides at
    // 1 or less are refused: 1 x 50 passes.
    HGDIOBJ selected = ::GetCurrentObject(dc, OBJ_BITMAP);
    BITMAP info = {};
    if (!selected || !::GetObjectW(selected, sizeof(info), &info) || (info.bmWidth <= 1 && info.bmHeight <= 1))
        return false;
    width = info.bmWidth;
    height = info.bmHeight;
    return true;
}

void CDrawCanvas::Copy(CDC* source)
{
    if (!source || !source->GetSafeHdc())
        return;
    int w, h;
    if (!I_BitmapSize(source->GetSafeHdc(), w, h))
        return;
    m_nWidth = w;
    m_nHeight = h;
    if (!I_Exists()) {
        if (!CreateCompatibleDC(source))
            return;
        SetStretchBltMode(HALFTONE);
        if (!m_Bitmap.CreateCompatibleBitmap(source, w, h)) {
            // Leaves neither a context nor a size behind without a bitmap.
            DeleteDC();
            m_nWidth = m_nHeight = 0;
            return;
        }
        m_pOldBitmap = SelectObject(&m_Bitmap);
    }
    BitBlt(0, 0, w, h, source, 0, 0, SRCCOPY);
}

void CDrawCanvas::Copy(CDrawCanvas* source)
{
    if (!source)
        return;
    if (source->GetDC())
        Copy(source->GetDC());
    m_nWidth = source->m_nWidth;
    m_nHeight = source->m_nHeight;
}

// Adds room on the right and below: the old picture stays at the top left and fill covers the
// rest. 100 x 50 with dx 20 and dy 10 becomes 120 x 60. If the new bitmap cannot be made, the
// picture stays as it was.
void CDrawCanvas::Enlarge(int dx, int dy, COLORREF fill)
{
    if (!I_Exists())
        return;
    int w = m_nWidth + dx, h = m_nHeight + dy;
    CBitmap bigger;
    if (!bigger.CreateCompatibleBitmap(this, w, h))
        return;
    CDC work;
    work.CreateCompatibleDC(this);
    CBitmap* old = work.SelectObject(&bigger);
    work.FillSolidRect(0, 0, w, h, fill);
    work.BitBlt(0, 0, m_nWidth, m_nHeight, this, 0, 0, SRCCOPY);
    // Taken out of the work context first, or I_ReplacePicture() could not select it into this
    // one.
    work.SelectObject(old);
    I_ReplacePicture(bigger, w, h);
}

// Percent of the present size, cut to whole pixels: 50 percent of 33 x 21 gives 16 x 10. A second
// call starts from the result of the first, so the loss adds up.
bool CDrawCanvas::Rescale(double percent, bool halftone)
{
    return Rescale(CSize((int)(m_nWidth * percent / 100.0), (int)(m_nHeight * percent / 100.0)), halftone);
}

bool CDrawCanvas::Rescale(CSize size, bool halftone)
{
    if (!I_Exists())
        return false;
    CBitmap scaled;
    if (!scaled.CreateCompatibleBitmap(this, size.cx, size.cy))
        return false;
    CDC work;
    work.CreateCompatibleDC(this);
    CBitmap* old = work.SelectObject(&scaled);
    // HALFTONE blends source pixels; COLORONCOLOR drops surplus rows and columns and so brings in
    // no new colours.
    work.SetStretchBltMode(halftone ? HALFTONE : COLORONCOLOR);
    work.StretchBlt(0, 0, size.cx, size.cy, this, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
    work.SelectObject(old);
    I_ReplacePicture(scaled, size.cx, size.cy);
    return true;
}

// Blackens part of the picture in place: all pixels but those of maskColor or, with invert, just
// those.
void CDrawCanvas::Mask(COLORREF maskColor, COLORREF, bool invert)
{
    if (!I_Exists() || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    // A monochrome copy: the background colour's pixels become white (1),
    // all others black (0).
    CBitmap mono;
    if (!mono.CreateBitmap(m_nWidth, m_nHeight, 1, 1, nullptr))
        return;
    CDC work;
    work.CreateCompatibleDC(this);
    CBitmap* old = work.SelectObject(&mono);
    // Set on this context because it is the source of the copy: GDI compares the pixels with the
    // source's background colour.
    COLORREF oldBk = SetBkColor(maskColor);
    work.BitBlt(0, 0, m_nWidth, m_nHeight, this, 0, 0, SRCCOPY);
    SetBkColor(oldBk);
    // Back onto the colour picture: mono 1 turns into white, 0 into black
    // (text colour black, background white).
    COLORREF oldText = SetTextColor(RGB(0, 0, 0));
    oldBk = SetBkColor(RGB(255, 255, 255));
    if (invert) {
        // Mask colour to black, the rest kept: AND with the inverted mask.
        BitBlt(0, 0, m_nWidth, m_nHeight, &work, 0, 0, 0x00220326); // DSna: dest AND NOT source
    } else {
        // White keeps a pixel and black clears it: p AND 0xFFFFFF is p, p AND 0 is 0.
        BitBlt(0, 0, m_nWidth, m_nHeight, &work, 0, 0, SRCAND);
    }
    SetTextColor(oldText);
    SetBkColor(oldBk);
    work.SelectObject(old);
}

// Fills a four-cornered field and outlines part of it. The edge from points[0] to points[1] is
// drawn each time, the edges 1-2 and 0-3 only with sides, and the edge 2-3 not at all. points must
// hold four entries in order around the field.
void CDrawCanvas::FillChartField(CPoint points[4], COLORREF fill, COLORREF line, bool sides, int lineWidth,
                                 int sideWidth, bool noFill)
{
    if (!GetSafeHdc() || !points)
        return;
    CBrush brush(fill);
    CPen pen(PS_SOLID, lineWidth, line);
    CBrush* oldBrush = SelectObject(&brush);
    CPen* oldPen = SelectObject(&pen);
    if (!noFill) {
        CRgn region;
        if (region.CreatePolygonRgn(points, 4, WINDING))
            FillRgn(&region, &brush);
    }
    if (sides) {
        CPen side(PS_SOLID, sideWidth, line);
        SelectObject(&side);
        MoveTo(points[1]);
        LineTo(points[2]);
        MoveTo(points[0]);
        LineTo(points[3]);
        // The side pen is destroyed at the end of this block and must not be selected then.
        SelectObject(&pen);
    }
    MoveTo(points[0]);
    LineTo(points[1]);
    // Pen and brush leave the context before they are destroyed at the end of the method.
    SelectObject(oldPen);
    SelectObject(oldBrush);
}

void CDrawCanvas::DrawLine(CPoint a, CPoint b)
{
    if (!GetSafeHdc())
        return;
    MoveTo(a);
    LineTo(b);
}

// ---- output --------------------------------------------------------------

void CDrawCanvas::Draw(CDC* target, int x, int y)
{
    if (!target || !target->GetSafeHdc() || !I_Exists())
        return;
    target->BitBlt(x, y, m_nWidth, m_nHeight, this, 0, 0, SRCCOPY);
}

void CDrawCanvas::Draw(CDC* target, CRect rect)
{
    if (!target || !target->GetSafeHdc() || !I_Exists())
        return;
    // The stretch mode belongs to the caller's context, so it is put back afterwards.
    int old = target->SetStretchBltMode(HALFTONE);
    target->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), this, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
    target->SetStretchBltMode(old);
}

void CDrawCanvas::DrawTrans(CDC* target, int x, int y, COLORREF transparent)
{
    if (!target || !target->GetSafeHdc() || !I_Exists())
        return;
    target->TransparentBlt(x, y, m_nWidth, m_nHeight, this, 0, 0, m_nWidth, m_nHeight, transparent);
}

void CDrawCanvas::DrawTrans(CDC* target, CRect rect, COLORREF transparent)
{
    if (!target || !target->GetSafeHdc() || !I_Exists())
        return;
    int old = target->SetStretchBltMode(HALFTONE);
    target->TransparentBlt(rect.left, rect.top, rect.Width(), rect.Height(), this, 0, 0, m_nWidth, m_nHeight,
                           transparent);
    target->SetStretchBltMode(old);
}

// Stretches the whole picture into rect with one alpha for all pixels: 0 leaves the target as it
// is, 255 covers it. A negative right or bottom stands for the target's full width or height.
void CDrawCanvas::Alphablend(CDrawCanvas* target, CRect rect, BYTE alpha)
{
    if (!target || !target->GetDC() || !I_Exists())
        return;
    int w = rect.right >= 0 ? rect.right - rect.left : target->m_nWidth;
    int h = rect.bottom >= 0 ? rect.bottom - rect.top : target->m_nHeight;
    // With a format of 0 the top byte of the pixels is not read as alpha; only the constant
    // counts.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
    ::AlphaBlend(target->GetSafeHdc(), rect.left, rect.top, w, h, GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, blend);
}

void CDrawCanvas::Alphablend(CDC* target, CRect rect, BYTE alpha)
{
    if (!target || !target->GetSafeHdc() || !I_Exists())
        return;
    // A plain CDC does not carry its size, so it is taken from the bitmap selected in it; without
    // a usable one nothing is drawn.
    int targetWidth, targetHeight;
    if (!I_BitmapSize(target->GetSafeHdc(), targetWidth, targetHeight))
        return;
    int w = rect.right >= 0 ? rect.right - rect.left : targetWidth;
    int h = rect.bottom >= 0 ? rect.bottom - rect.top : targetHeight;
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
    ::AlphaBlend(target->GetSafeHdc(), rect.left, rect.top, w, h, GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, blend);
}

void CDrawCanvas::Alphablend(CDrawCanvas* target, int x, int y, BYTE alpha)
{
    // The corner of -1 selects the target's size: on a 200 x 100 target the picture is stretched
    // to 200 x 100 starting at (x, y), whatever its own size.
    Alphablend(target, CRect(x, y, -1, -1), alpha);
}

void CDrawCanvas::Alphablend(CDC* target, int x, int y, BYTE alpha)
{
    Alphablend(target, CRect(x, y, -1, -1), alpha);
}

// The caller owns the result and has to delete it. It is selected in no context, so it can go
// straight into another one or to the clipboard.
CBitmap* CDrawCanvas::GetBitmapCopy()
{
    if (!I_Exists())
        return nullptr;
    CBitmap* copy = new CBitmap;
    // For a side of 0 GDI would make a 1 x 1 monochrome bitmap, so both sides are kept at 1 or
    // more.
    if (!copy->CreateCompatibleBitmap(this, m_nWidth > 0 ? m_nWidth : 1, m_nHeight > 0 ? m_nHeight : 1)) {
        delete copy;
        return nullptr;
    }
    CDC work;
    work.CreateCompatibleDC(this);
    CBitmap* old = work.SelectObject(copy);
    work.BitBlt(0, 0, m_nWidth, m_nHeight, this, 0, 0, SRCCOPY);
    work.SelectObject(old);
    return copy;
}

bool CDrawCanvas::ToClipboard(CWnd* owner)
{
    if (!I_Exists())
        return false;
    // A window is needed: opened with null, the clipboard has no owner after EmptyClipboard(), and
    // SetClipboardData() fails.
    HWND window = owner && owner->GetSafeHwnd() ? owner->GetSafeHwnd() : ::GetDesktopWindow();
    if (!::OpenClipboard(window))
        return false;
    bool ok = false;
    if (::EmptyClipboard()) {
        CBitmap* copy = GetBitmapCopy();
        if (copy) {
            // Detached, so that deleting the wrapper leaves the bitmap itself alive.
            HBITMAP handle = (HBITMAP)copy->Detach();
            delete copy;
            // The clipboard owns the copy once it took it.
            ok = ::SetClipboardData(CF_BITMAP, handle) != nullptr;
            if (!ok)
                ::DeleteObject(handle);
        }
    }
    ::CloseClipboard();
    return ok;
}

// Needs a canvas that has a picture already and shows a message box otherwise. On success the
// picture takes the size of the clipboard's bitmap.
bool CDrawCanvas::FromClipboard()
{
    if (!I_Exists()) {
        ::MessageBoxW(nullptr,
                      L"CDrawCanvas: Before calling fromclipboard please inialize the object with at least an image "
                      L"of size (1|1).",
                      L"", MB_OK);
        return false;
    }
    if (!::IsClipboardFormatAvailable(CF_BITMAP) || !::OpenClipboard(nullptr))
        return false;
    HBITMAP handle = (HBITMAP)::GetClipboardData(CF_BITMAP);
    bool ok = false;
    if (handle) {
        // The clipboard's bitmap stays the clipboard's: the picture is a copy.
        CBitmap* shared = CBitmap::FromHandle(handle);
        CScreenDC screen;
        // Copied while the clipboard is open, as the handle must not be used after it is closed.
        ok = FromBitmap(screen.Get(), shared);
    }
    ::CloseClipboard();
    return ok;
}

void CDrawCanvas::CreateColorRgn(COLORREF color, CRgn* region)
{
    if (I_Exists())
        CreateColorRgn(&m_Bitmap, color, region);
}

// Collects the pixels of one colour as an area in bitmap coordinates. The region is emptied before
// the format is checked, so a bitmap that is not 32 bits deep or cannot be read gives an empty
// region and not the old one.
void CDrawCanvas::CreateColorRgn(CBitmap* bitmap, COLORREF color, CRgn* region)
{
    if (!bitmap || !region || !bitmap->GetSafeHandle())
        return;
    if (region->GetSafeHandle())
        region->SetRectRgn(0, 0, 0, 0);
    else
        region->CreateRectRgn(0, 0, 0, 0);
    BITMAP info = {};
    if (!bitmap->GetBitmap(&info) || info.bmBitsPixel != 32 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return;
    // Rows of 32-bit pixels need no padding, so pixel (x, y) is at y * width + x.
    std::vector<DWORD> bits((size_t)info.bmWidth * (size_t)info.bmHeight);
    if (!bitmap->GetBitmapBits((DWORD)(bits.size() * sizeof(DWORD)), bits.data()))
        return;
    // A pixel in memory is 0x00RRGGBB; it is compared in COLORREF order.
    color &= 0x00FFFFFF;
    CRgn run;
    run.CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < info.bmHeight; ++y) {
        const DWORD* row = &bits[(size_t)y * (size_t)info.bmWidth];
        int x = 0;
        while (x < info.bmWidth) {
            DWORD p = row[x];
            if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != color) {
                ++x;
                continue;
            }
            // With matches at 2, 3 and 4, start is 2 and x stops at 5, which is just the exclusive
            // right edge a rectangle needs.
            int start = x;
            while (x < info.bmWidth) {
                p = row[x];
                if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != color)
                    break;
                ++x;
            }
            // One rectangle for a run of matching pixels: the same area as
            // one 1 x 1 rectangle per pixel.
            run.SetRectRgn(start, y, x, y + 1);
            region->CombineRgn(region, &run, RGN_OR);
        }
    }
}

// ---- the bitmap chain ----------------------------------------------------

void CDrawCanvas::AddBitmapToBuffer(CBitmap* bitmap)
{
    // The chain takes the bitmap over: ResetBitmapBuffer() deletes it, so it must come from new
    // and the caller must not delete it.
    if (bitmap)
        m_BitmapChain.Add(bitmap);
}

// Only lends the bitmap. It stays the chain's and becomes invalid when its slot is overwritten or
// the chain is reset.
CBitmap* CDrawCanvas::GetBufferBitmap(int index)
{
    if (index < 0 || index >= m_BitmapChain.GetSize())
        return nullptr;
    return m_BitmapChain[index];
}

// Hands the bitmap over to the caller, who must delete it. The bitmaps behind it move down by one
// index.
CBitmap* CDrawCanvas::GetBitmapBufferOwnership(int index)
{
    if (index < 0 || index >= m_BitmapChain.GetSize())
        return nullptr;
    CBitmap* bitmap = m_BitmapChain[index];
    m_BitmapChain.RemoveAt(index);
    return bitmap;
}

bool CDrawCanvas::CreateNewBackBufferInChain(bool atFront)
{
    if (!I_Exists())
        return false;
    int w = m_nWidth, h = m_nHeight;
    // Only when both sides are below 1 does the size fall back to 100 x 100.
    if (w < 1 && h < 1)
        w = h = 100;
    CBitmap* bitmap = new CBitmap;
    if (!bitmap->CreateCompatibleBitmap(this, w, h)) {
        delete bitmap;
        return false;
    }
    if (atFront)
        m_BitmapChain.InsertAt(0, bitmap);
    else
        m_BitmapChain.Add(bitmap);
    return true;
}

bool CDrawCanvas::CopyToBitmapBuffer(int index)
{
    if (!I_Exists() || index < 0 || index >= m_BitmapChain.GetSize())
        return false;
    // The copy is made first, so that a failure leaves the old bitmap in its slot.
    CBitmap* copy = GetBitmapCopy();
    if (!copy)
        return false;
    delete m_BitmapChain[index];
    m_BitmapChain[index] = copy;
    return true;
}

// The chain keeps its bitmap and the canvas gets a copy in that bitmap's size. The context is made
// anew, so a font chosen with SetFont() is lost.
bool CDrawCanvas::CopyFromBitmapBuffer(int index)
{
    if (!I_Exists() || index < 0 || index >= m_BitmapChain.GetSize())
        return false;
    return FromBitmap(this, m_BitmapChain[index]);
}

// Shows the first bitmap and moves it to the end, so repeated calls go round in a circle: with A,
// B, C the canvas shows A and the chain becomes B, C, A.
void CDrawCanvas::RotateBitmapBuffer()
{
    if (m_BitmapChain.GetSize() < 1 || !GetSafeHdc())
        return;
    CBitmap* first = m_BitmapChain[0];
    m_BitmapChain.RemoveAt(0);
    m_BitmapChain.Add(first);
    FromBitmap(this, first);
}

void CDrawCanvas::ResetBitmapBuffer()
{
    for (int i = m_BitmapChain.GetSize() - 1; i >= 0; --i)
        delete m_BitmapChain[i];
    m_BitmapChain.RemoveAll();
}

// ---- scoped pen, brush and font ------------------------------------------

CCanvasPen::CCanvasPen() : m_pOldPen(nullptr), m_pDC(nullptr), m_Brush{BS_SOLID, 0, 0} {}

CCanvasPen::CCanvasPen(CDC* dc, COLORREF color, int style, int width) : CCanvasPen()
{
    Create(dc, style, width, color);
}

CCanvasPen::~CCanvasPen()
{
    Delete();
}

// m_pOldPen also marks a pen in use: while it is set, a second creation is refused until Delete()
// is called. The context is borrowed and must outlive the pen.
bool CCanvasPen::Create(CDC* dc, int style, int width, COLORREF color)
{
    if (m_pOldPen || !dc || !dc->GetSafeHdc())
        return false;
    if (!CreatePen(style, width, color))
        return false;
    m_pDC = dc;
    m_pOldPen = dc->SelectObject(this);
    return true;
}

// Like Create(), but pattern lists count lengths, dash and gap in turn. Only a geometric pen takes
// its colour from a brush, hence m_Brush.
bool CCanvasPen::CreatePattern(CDC* dc, int width, COLORREF color, DWORD* pattern, int count)
{
    if (m_pOldPen || !dc || !dc->GetSafeHdc())
        return false;
    m_Brush.lbStyle = BS_SOLID;
    m_Brush.lbColor = color;
    m_Brush.lbHatch = 0;
    if (!CreatePen(PS_GEOMETRIC | PS_USERSTYLE, width, &m_Brush, count, pattern))
        return false;
    m_pDC = dc;
    m_pOldPen = dc->SelectObject(this);
    return true;
}

// The old pen goes back in before this one is deleted. Clearing m_pOldPen makes a second call
// harmless and allows a new Create(). m_pDC stays set, so lines drawn after this use the previous
// pen.
void CCanvasPen::Delete()
{
    if (!m_pOldPen)
        return;
    m_pDC->SelectObject(m_pOldPen);
    m_pOldPen = nullptr;
    DeleteObject();
}

void CCanvasPen::MoveTo(int x, int y)
{
    if (m_pDC)
        m_pDC->MoveTo(x, y);
}

void CCanvasPen::LineTo(int x, int y)
{
    if (m_pDC)
        m_pDC->LineTo(x, y);
}

void CCanvasPen::LineTo(CPoint p)
{
    LineTo(p.x, p.y);
}

void CCanvasPen::Draw(int x, int y)
{
    if (!m_pDC)
        return;
    m_pDC->MoveTo(x, y);
    m_pDC->LineTo(x, y);
}

void CCanvasPen::Draw(CPoint p)
{
    Draw(p.x, p.y);
}

// If the brush cannot be made, m_pOldBrush stays null and the destructor leaves the context alone.
CCanvasBrush::CCanvasBrush(CDC* dc, COLORREF color) : m_pOldBrush(nullptr), m_pDC(dc)
{
    if (m_pDC && m_pDC->GetSafeHdc() && CreateSolidBrush(color))
        m_pOldBrush = m_pDC->SelectObject(this);
}

CCanvasBrush::~CCanvasBrush()
{
    if (m_pOldBrush) {
        m_pDC->SelectObject(m_pOldBrush);
        DeleteObject();
    }
}

// escapement counts tenths of a degree: 900 makes the text run upwards, and m_dAngle keeps it as
// 90.0. It is passed twice, so that the characters turn together with the line.
CCanvasFont::CCanvasFont(CDC* dc, CString face, int height, int weight, bool italic, bool underline, int escapement,
                         bool strikeOut)
    : m_pOldFont(nullptr), m_pDC(dc), m_dAngle(escapement / 10.0)
{
    if (!m_pDC || !m_pDC->GetSafeHdc())
        return;
    if (m_Font.CreateFont(height, 0, escapement, escapement, weight, italic ? TRUE : FALSE, underline ? TRUE : FALSE,
                          strikeOut ? TRUE : FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face))
        m_pOldFont = m_pDC->SelectObject(&m_Font);
}

CCanvasFont::~CCanvasFont()
{
    if (m_pOldFont) {
        m_pDC->SelectObject(m_pOldFont);
        m_Font.DeleteObject();
    }
}

int CCanvasFont::GetFontHeight()
{
    if (!m_pDC || !m_pDC->GetSafeHdc())
        return 0;
    // The height comes from the font and not from the letters, so any sample text would do.
    return m_pDC->GetTextExtent(CString(L"Tp")).cy;
}

int CCanvasFont::GetTextWidth(CString text)
{
    if (!m_pDC || !m_pDC->GetSafeHdc())
        return 0;
    return m_pDC->GetTextExtent(text).cx;
}

// Turns the diagonal of the unrotated text box by the font's angle and returns where it ends. The
// last line reads the angle clockwise from straight up, with y pointing down: 0 gives (0,
// -length), 90 degrees give (length, 0). Either part can therefore be negative.
CSize CCanvasFont::GetTextExtentOrientated(CString text)
{
    if (!m_pDC || !m_pDC->GetSafeHdc())
        return CSize(0, 0);
    CSize extent = m_pDC->GetTextExtent(text);
    double length = sqrt((double)extent.cx * extent.cx + (double)extent.cy * extent.cy);
    // The factor turns degrees into radians, pi / 180.
    double a = (CVectorMath::CalcAngle(CPoint(extent.cx, extent.cy)) - m_dAngle) * 0.017453292222222222;
    // floor(v + 0.5) also rounds negative values to nearest: -3.7 becomes -4, where a plain cast
    // would give -3.
    return CSize((int)floor(sin(a) * length + 0.5), (int)floor(-cos(a) * length + 0.5));
}
