/*
 * Wraps GDI fonts, brushes, pens and bitmaps in objects that hold one handle and a flag,
 * m_bShared, saying whether the handle belongs to someone else. Attaching, creating or loading a
 * handle into an object fails while it still holds one, so Delete or Detach has to come first.
 * Delete, which the destructors also call, destroys the handle unless it is shared. Bitmaps also
 * register themselves in a locked set, through which FromAddress turns a number back into a live
 * object. The bitmap class adds loading from files and resources, scaling, and building cursors
 * and regions from pixels.
 */
#include "NoxGdiObjects.h"
#include <mutex>
#include <unordered_set>
#include "XFile.h"
#include <ole2.h>
#include <olectl.h>
#include <vector>

namespace {
// The cast keeps the low 32 bits, which hold the significant part of a GDI handle on 64-bit
// Windows too. A pen handle of 0x1A2B gives "Initialized: HPEN: 0x00001a2b".
CNoxString HandleText(const char* prefix, const char* kind, void* handle)
{
    CNoxString text(prefix);
    if (!handle)
        return text + "not initialized";
    return text + CNoxString::FormatDirect("Initialized: %s: 0x%.8x", kind, (unsigned)(UINT_PTR)handle);
}
} // namespace

// ---- CNoxFont -------------------------------------------------------------------

CNoxFont::CNoxFont() : m_hFont(nullptr), m_bShared(false) {}
CNoxFont::CNoxFont(HFONT handle, bool shared) : m_hFont(handle), m_bShared(shared) {}
CNoxFont::CNoxFont(const CNoxFont& other) : CNoxObject(), m_hFont(other.m_hFont), m_bShared(other.m_bShared) {}
CNoxFont::~CNoxFont() { Delete(); }

CNoxFont& CNoxFont::operator=(const CNoxFont& other)
{
    if (this == &other)
        return *this;
    Delete();
    if (other.m_bShared) {
        m_hFont = other.m_hFont;
        m_bShared = true;
        return *this;
    }
    // An unshared font is duplicated through its LOGFONT, so both objects own a separate handle
    // and can delete it independently.
    LOGFONTW lf = other.GetLogFont();
    m_hFont = ::CreateFontIndirectW(&lf);
    m_bShared = false;
    return *this;
}

CNoxString CNoxFont::GetClass() { return CNoxString("CNoxFont"); }

CNoxString CNoxFont::ToString()
{
    CNoxString text("CNoxFont: ");
    if (!m_hFont)
        return text + "not initialized";
    LOGFONTW lf = GetLogFont();
    CNoxString face(lf.lfFaceName, 0);
    return text + CNoxString::FormatDirect("Face: '%s'  Height: %d  Width: %d  Weight: %d", face.c_str(),
                                           (int)lf.lfHeight, (int)lf.lfWidth, (int)lf.lfWeight);
}

bool CNoxFont::Attach(HFONT handle)
{
    if (m_hFont)
        return false;
    // m_bShared is not touched: an object built without the shared flag owns the attached handle
    // and will delete it.
    m_hFont = handle;
    return true;
}

// Gives up the handle without destroying it, so a later Delete or the destructor has nothing left
// to free.
HFONT CNoxFont::Detach()
{
    HFONT h = m_hFont;
    m_hFont = nullptr;
    return h;
}

// The handle is cleared even when it is shared, so calling this twice is harmless. The font must
// not be selected into a device context at this point, or GDI cannot delete it properly.
void CNoxFont::Delete()
{
    if (m_hFont && !m_bShared)
        ::DeleteObject(m_hFont);
    m_hFont = nullptr;
}

bool CNoxFont::Create(LOGFONTW logFont)
{
    if (m_hFont)
        return false;
    m_hFont = ::CreateFontIndirectW(&logFont);
    return m_hFont != nullptr;
}

bool CNoxFont::Create(const char* face, int weight, int height, int width, bool italic, bool underline,
                      bool strikeOut, int escapement, int orientation, DWORD charSet, DWORD outPrecision,
                      DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily)
{
    if (m_hFont)
        return false;
    // CreateFontA takes height and width first and the weight fifth, unlike this method's own
    // order of weight, height, width.
    m_hFont = ::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                            outPrecision, clipPrecision, quality, pitchAndFamily, face);
    return m_hFont != nullptr;
}

LOGFONTW CNoxFont::GetLogFont() const
{
    // Without a font the structure stays zeroed, so callers get an empty face name and zero sizes
    // instead of garbage.
    LOGFONTW lf = {};
    if (m_hFont)
        ::GetObjectW(m_hFont, sizeof(lf), &lf);
    return lf;
}

// ---- CNoxBrush ------------------------------------------------------------------

CNoxBrush::CNoxBrush() : m_hBrush(nullptr), m_bShared(false) {}
CNoxBrush::CNoxBrush(HBRUSH handle, bool shared) : m_hBrush(handle), m_bShared(shared) {}
CNoxBrush::CNoxBrush(const CNoxBrush& other) : CNoxObject(), m_hBrush(other.m_hBrush), m_bShared(other.m_bShared) {}
CNoxBrush& CNoxBrush::operator=(const CNoxBrush& other)
{
    m_hBrush = other.m_hBrush;
    m_bShared = other.m_bShared;
    return *this;
}
CNoxBrush::~CNoxBrush() { Delete(); }
CNoxString CNoxBrush::GetClass() { return CNoxString("CNoxBrush"); }
CNoxString CNoxBrush::ToString() { return HandleText("CNoxBrush: ", "HBRUSH", m_hBrush); }
bool CNoxBrush::Attach(HBRUSH handle)
{
    if (m_hBrush)
        return false;
    m_hBrush = handle;
    return true;
}
HBRUSH CNoxBrush::Detach()
{
    HBRUSH h = m_hBrush;
    m_hBrush = nullptr;
    return h;
}
void CNoxBrush::Delete()
{
    if (m_hBrush && !m_bShared)
        ::DeleteObject(m_hBrush);
    m_hBrush = nullptr;
}
bool CNoxBrush::CreateSolidBrush(COLORREF color)
{
    if (m_hBrush)
        return false;
    m_hBrush = ::CreateSolidBrush(color);
    return true;
}
bool CNoxBrush::CreateHatchBrush(int hatchStyle, COLORREF color)
{
    if (m_hBrush)
        return false;
    m_hBrush = ::CreateHatchBrush(hatchStyle, color);
    return true;
}
bool CNoxBrush::CreatePatternBrush(HBITMAP bitmap)
{
    if (m_hBrush)
        return false;
    // GDI keeps its own copy of the pattern, so the caller still owns the bitmap and may delete it
    // afterwards.
    m_hBrush = ::CreatePatternBrush(bitmap);
    return true;
}

// ---- CNoxPen --------------------------------------------------------------------

CNoxPen::CNoxPen() : m_hPen(nullptr), m_bShared(false) {}
CNoxPen::CNoxPen(HPEN handle, bool shared) : m_hPen(handle), m_bShared(shared) {}
CNoxPen::CNoxPen(const CNoxPen& other) : CNoxObject(), m_hPen(other.m_hPen), m_bShared(other.m_bShared) {}
CNoxPen& CNoxPen::operator=(const CNoxPen& other)
{
    m_hPen = other.m_hPen;
    m_bShared = other.m_bShared;
    return *this;
}
CNoxPen::~CNoxPen() { Delete(); }
CNoxString CNoxPen::GetClass() { return CNoxString("CNoxPen"); }
CNoxString CNoxPen::ToString() { return HandleText("CNoxPen: ", "HPEN", m_hPen); }
bool CNoxPen::Attach(HPEN handle)
{
    if (m_hPen)
        return false;
    m_hPen = handle;
    return true;
}
HPEN CNoxPen::Detach()
{
    HPEN h = m_hPen;
    m_hPen = nullptr;
    return h;
}
void CNoxPen::Delete()
{
    if (m_hPen && !m_bShared)
        ::DeleteObject(m_hPen);
    m_hPen = nullptr;
}
bool CNoxPen::CreatePen(COLORREF color, int style, int width)
{
    if (m_hPen)
        return false;
    // The argument order differs from this method's. A width of 0 gives a one-pixel pen, and the
    // dashed and dotted styles work only up to a width of 1.
    m_hPen = ::CreatePen(style, width, color);
    return m_hPen != nullptr;
}

// ---- CNoxBitmap -----------------------------------------------------------------

namespace {
// The bitmap objects alive in this process.
struct LiveBitmaps
{
    std::mutex lock;
    std::unordered_set<const CNoxBitmap*> set;
};
// The set is created on first use, so bitmap objects with static storage can register during
// startup. It is complete before the first such constructor ends and is therefore destroyed after
// that object.
LiveBitmaps& TheLiveBitmaps()
{
    static LiveBitmaps live;
    return live;
}
void NoteBitmap(const CNoxBitmap* bitmap, bool alive)
{
    LiveBitmaps& l = TheLiveBitmaps();
    std::lock_guard<std::mutex> guard(l.lock);
    if (alive)
        l.set.insert(bitmap);
    else
        l.set.erase(bitmap);
}
} // namespace

// The number is only compared with registered addresses and not dereferenced, so a stale or
// made-up value gives null. The lock covers the lookup alone; the caller has to keep the object
// alive while using the result.
CNoxBitmap* CNoxBitmap::FromAddress(unsigned long long address)
{
    if (!address)
        return nullptr;
    LiveBitmaps& l = TheLiveBitmaps();
    std::lock_guard<std::mutex> guard(l.lock);
    auto it = l.set.find((const CNoxBitmap*)(UINT_PTR)address);
    return it == l.set.end() ? nullptr : const_cast<CNoxBitmap*>(*it);
}

CNoxBitmap::CNoxBitmap() : m_hBitmap(nullptr), m_bShared(false) { NoteBitmap(this, true); }
CNoxBitmap::CNoxBitmap(HBITMAP handle, bool shared) : m_hBitmap(handle), m_bShared(shared) { NoteBitmap(this, true); }
CNoxBitmap::CNoxBitmap(const CNoxBitmap& other) : CNoxObject(), m_hBitmap(other.m_hBitmap), m_bShared(other.m_bShared)
{
    NoteBitmap(this, true);
}
CNoxBitmap& CNoxBitmap::operator=(const CNoxBitmap& other)
{
    m_hBitmap = other.m_hBitmap;
    m_bShared = other.m_bShared;
    return *this;
}
CNoxBitmap::~CNoxBitmap()
{
    // Unregister before the handle goes, so FromAddress no longer finds an object that is being
    // torn down.
    NoteBitmap(this, false);
    Delete();
}
CNoxString CNoxBitmap::GetClass() { return CNoxString("CNoxBitmap"); }
CNoxString CNoxBitmap::ToString()
{
    CNoxString text("CNoxBitmap: ");
    if (!m_hBitmap)
        return text + "not initialized";
    CNoxSize s = GetSize();
    return text + CNoxString::FormatDirect("Initialized: HBITMAP: 0x%.8x   Size: %d x %d", (unsigned)(UINT_PTR)m_hBitmap,
                                           s.cx, s.cy);
}
bool CNoxBitmap::Attach(HBITMAP handle)
{
    if (m_hBitmap)
        return false;
    m_hBitmap = handle;
    return true;
}
HBITMAP CNoxBitmap::Detach()
{
    HBITMAP h = m_hBitmap;
    m_hBitmap = nullptr;
    return h;
}
void CNoxBitmap::Delete()
{
    if (m_hBitmap && !m_bShared)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
}

bool CNoxBitmap::CreateCompatible(HDC dc, int width, int height)
{
    if (m_hBitmap || !dc)
        return false;
    // The format follows whatever is selected into dc. A fresh memory DC holds a monochrome
    // bitmap, so a screen or window DC is needed for a colour one.
    m_hBitmap = ::CreateCompatibleBitmap(dc, width, height);
    return m_hBitmap != nullptr;
}

bool CNoxBitmap::Create(int width, int height, UINT planes, UINT bitsPerPixel, void* bits)
{
    if (m_hBitmap)
        return false;
    // Rows in bits must be padded to 16-bit boundaries. With null bits the pixel contents are
    // undefined.
    m_hBitmap = ::CreateBitmap(width, height, planes, bitsPerPixel, bits);
    return m_hBitmap != nullptr;
}

bool CNoxBitmap::Create(BITMAP* info)
{
    if (m_hBitmap || !info)
        return false;
    m_hBitmap = ::CreateBitmapIndirect(info);
    return m_hBitmap != nullptr;
}

BITMAP CNoxBitmap::GetBitmapInfo() const
{
    BITMAP bm = {};
    if (m_hBitmap)
        ::GetObjectW(m_hBitmap, sizeof(bm), &bm);
    return bm;
}

// With no bitmap the zeroed structure yields a size of 0 x 0.
CNoxSize CNoxBitmap::GetSize() const
{
    BITMAP bm = GetBitmapInfo();
    return CNoxSize(bm.bmWidth, bm.bmHeight);
}

bool CNoxBitmap::LoadFromResource(UINT id, HINSTANCE module)
{
    if (m_hBitmap)
        return false;
    // A null module means MFC's current resource module, which depends on what the caller last
    // set.
    if (!module)
        module = AfxGetResourceHandle();
    m_hBitmap = ::LoadBitmapW(module, MAKEINTRESOURCEW(id));
    return m_hBitmap != nullptr;
}

// Reads the whole file into memory, lets OLE decode it as a picture, saves that picture into an
// in-memory compound file and picks the BMP bytes out of it. These are checked and turned into a
// screen-compatible bitmap. Every failure returns false with the object still empty.
bool CNoxBitmap::LoadFromFile(const char* path)
{
    if (m_hBitmap || !path)
        return false;
    CXFile file;
    if (!file.Open(CString(path), CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone))
        return false;
    ULONGLONG length = 0;
    std::vector<BYTE> content;
    try {
        length = file.GetFile()->GetLength();
        // The length is later passed as an int and as a LONG, so 0x7FFFFFFF is the largest that
        // fits.
        if (length == 0 || length > 0x7FFFFFFF)
            return false;
        content.resize((size_t)length);
        if (file.Read(content.data(), (int)length) != (int)length)
            return false;
    } catch (CException* e) {
        // MFC exceptions caught by pointer have to be released through Delete().
        e->Delete();
        return false;
    }
    file.Close();

    // CreateStreamOnHGlobal requires a movable block.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)length);
    if (!block)
        return false;
    void* p = ::GlobalLock(block);
    memcpy(p, content.data(), (size_t)length);
    ::GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, whose last Release frees it. Only when the call fails
    // must it be freed here.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream))) {
        ::GlobalFree(block);
        return false;
    }
    IPicture* picture = nullptr;
    // FALSE for the run mode makes the picture keep its original format data, on which the save
    // below relies.
    HRESULT hr = ::OleLoadPicture(stream, (LONG)length, FALSE, IID_IPicture, (void**)&picture);
    stream->Release();
    if (FAILED(hr) || !picture)
        return false;

    // The picture saved into an in-memory compound file gives back the bytes
    // of a BMP file for pictures loaded from one.
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    IStream* saved = nullptr;
    LONG written = 0;
    std::vector<BYTE> buffer;
    // Each step runs only if the one before it succeeded. The pointers start as null, so the
    // clean-up can tell which objects were created.
    if (SUCCEEDED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)) &&
        SUCCEEDED(::StgCreateDocfileOnILockBytes(bytes, 0x1012, 0, &storage)) &&
        SUCCEEDED(storage->CreateStream(L"PICTURE", 0x1012, 0, 0, &saved)) &&
        SUCCEEDED(picture->SaveAsFile(saved, TRUE, &written)) && written > 0) {
        saved->Commit(STGC_DEFAULT);
        storage->Commit(STGC_DEFAULT);
        STATSTG stat = {};
        if (SUCCEEDED(bytes->Stat(&stat, STATFLAG_NONAME))) {
            // The picture is taken from the end of the compound file, where it fills whole
            // 512-byte sectors. With 5000 bytes written, blocks is 5120 and reading starts 5120
            // bytes before the end; the padding after the 5000 bytes is not read.
            ULONGLONG blocks = ((ULONGLONG)written + 511) / 512 * 512;
            ULONGLONG size = stat.cbSize.QuadPart;
            if (size >= blocks) {
                buffer.resize((size_t)written);
                ULARGE_INTEGER offset;
                offset.QuadPart = size - blocks;
                // A failed or short read empties the buffer, which the size check below then
                // rejects.
                ULONG got = 0;
                if (FAILED(bytes->ReadAt(offset, buffer.data(), (ULONG)written, &got)) || got != (ULONG)written)
                    buffer.clear();
            }
        }
    }
    if (saved)
        saved->Release();
    if (storage)
        storage->Release();
    if (bytes)
        bytes->Release();
    picture->Release();

    // Only a complete BMP file is taken.
    const size_t fileHeader = 14;
    if (buffer.size() < fileHeader + sizeof(BITMAPINFOHEADER) || buffer[0] != 'B' || buffer[1] != 'M')
        return false;
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)(buffer.data() + fileHeader);
    if (info->biSize < sizeof(BITMAPINFOHEADER))
        return false;
    // A zero biClrUsed at 8 bits or fewer means a full palette, 256 entries for 8 bits.
    // BI_BITFIELDS puts three colour masks in front of any palette.
    size_t entries = info->biClrUsed;
    if (!entries && info->biBitCount <= 8)
        entries = (size_t)1 << info->biBitCount;
    if (info->biBitCount > 8 && info->biCompression == BI_BITFIELDS)
        entries = info->biClrUsed + 3;
    // A 24-bit picture without a palette has its pixels at 14 + 40 = 54, an 8-bit one with 256
    // entries at 54 + 1024 = 1078.
    size_t bitsOffset = fileHeader + 40 + 4 * entries;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, giving (240 + 31) / 32 * 4 =
    // 32 bytes. The 64-bit type keeps large widths from overflowing.
    long long stride = (((long long)info->biWidth * info->biBitCount + 31) / 32) * 4;
    // A negative height marks a top-down picture; only its magnitude counts for the size.
    long long bitsSize = stride * (info->biHeight < 0 ? -(long long)info->biHeight : info->biHeight);
    // The offset is compared with the buffer size first, because the unsigned subtraction after it
    // would wrap around. Compressed pixels are not measured, as their size doesn't follow from the
    // dimensions.
    if (info->biWidth <= 0 || info->biBitCount == 0 || bitsOffset > buffer.size() ||
        (info->biCompression == BI_RGB && (long long)(buffer.size() - bitsOffset) < bitsSize))
        return false;
    HDC screen = ::GetDC(nullptr);
    // CBM_INIT copies the pixels into the new bitmap, so the buffer may go away when the method
    // returns.
    HBITMAP bitmap = ::CreateDIBitmap(screen, info, CBM_INIT, buffer.data() + bitsOffset, (BITMAPINFO*)info,
                                      DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (bitmap)
        m_hBitmap = bitmap;
    return m_hBitmap != nullptr;
}

// Replaces the bitmap with one of exactly width x height, keeping the picture's proportions,
// centring it and filling the rest with background.
bool CNoxBitmap::Rescale(int width, int height, COLORREF background)
{
    if (!m_hBitmap)
        return false;
    CNoxSize old = GetSize();
    HWND desktop = ::GetDesktopWindow();
    HDC screen = ::GetDC(desktop);
    HDC target = ::CreateCompatibleDC(screen);
    HDC source = ::CreateCompatibleDC(screen);
    ::SetBkMode(target, TRANSPARENT);
    ::SetBkMode(source, TRANSPARENT);
    ::SetStretchBltMode(target, HALFTONE);
    ::SetStretchBltMode(source, HALFTONE);
    HBITMAP fresh = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldTarget = ::SelectObject(target, fresh);
    HGDIOBJ oldSource = ::SelectObject(source, m_hBitmap);

    // The smaller ratio makes the picture fit both ways. Going from 200 x 100 to 100 x 100 gives
    // ratios 0.5 and 1.0, so it is drawn 100 x 50 at x = 0, y = 25. A zero source dimension gives
    // ratio 0 instead of a division by zero.
    double sx = old.cx ? (double)width / old.cx : 0.0;
    double sy = old.cy ? (double)height / old.cy : 0.0;
    double s = sx < sy ? sx : sy;
    int dw = (int)(old.cx * s);
    int dh = (int)(old.cy * s);
    int x = (width - dw) >> 1;
    int y = (height - dh) >> 1;
    RECT all = {0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(background);
    ::FillRect(target, &all, brush);
    ::DeleteObject(brush);
    ::StretchBlt(target, x, y, dw, dh, source, 0, 0, old.cx, old.cy, SRCCOPY);

    ::SelectObject(source, oldSource);
    ::SelectObject(target, oldTarget);
    ::DeleteDC(source);
    ::DeleteDC(target);
    ::ReleaseDC(desktop, screen);
    // The old bitmap was deselected above, since GDI won't delete one that is still in a device
    // context. The replacement belongs to this object even if the old handle was shared.
    Delete();
    m_hBitmap = fresh;
    m_bShared = false;
    return true;
}

HICON CNoxBitmap::CreateCursor(COLORREF transparent, CNoxPoint hotSpot)
{
    if (!m_hBitmap)
        return nullptr;
    return CreateCursor(m_hBitmap, transparent, hotSpot);
}

// Builds a cursor pixel by pixel and leaves the source bitmap unchanged. The bitmap must not be
// selected into another device context, and the caller has to destroy the returned handle.
HICON CNoxBitmap::CreateCursor(HBITMAP bitmap, COLORREF transparent, CNoxPoint hotSpot)
{
    if (!bitmap)
        return nullptr;
    BITMAP bm = {};
    ::GetObjectW(bitmap, sizeof(bm), &bm);
    HDC screen = ::GetDC(nullptr);
    HBITMAP andMask = ::CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    HBITMAP color = ::CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    HICON result = nullptr;
    if (andMask && color) {
        HDC src = ::CreateCompatibleDC(screen);
        HDC dstAnd = ::CreateCompatibleDC(screen);
        HDC dstColor = ::CreateCompatibleDC(screen);
        HGDIOBJ o1 = ::SelectObject(src, bitmap);
        HGDIOBJ o2 = ::SelectObject(dstAnd, andMask);
        HGDIOBJ o3 = ::SelectObject(dstColor, color);
        for (int x = 0; x < bm.bmWidth; ++x)
            for (int y = 0; y < bm.bmHeight; ++y) {
                COLORREF p = ::GetPixel(src, x, y);
                // Only an exact colour match counts. White in the AND mask with black in the
                // colour bitmap leaves the screen as it is; black in the mask lets the pixel's own
                // colour replace it.
                if (p == transparent) {
                    ::SetPixel(dstAnd, x, y, 0xFFFFFF);
                    ::SetPixel(dstColor, x, y, 0);
                } else {
                    ::SetPixel(dstAnd, x, y, 0);
                    ::SetPixel(dstColor, x, y, p);
                }
            }
        ::SelectObject(src, o1);
        ::SelectObject(dstAnd, o2);
        ::SelectObject(dstColor, o3);
        ::DeleteDC(src);
        ::DeleteDC(dstAnd);
        ::DeleteDC(dstColor);
        ICONINFO ii = {};
        // FALSE asks for a cursor; for an icon the hot spot would be ignored.
        ii.fIcon = FALSE;
        ii.xHotspot = (DWORD)hotSpot.x;
        ii.yHotspot = (DWORD)hotSpot.y;
        ii.hbmMask = andMask;
        ii.hbmColor = color;
        result = ::CreateIconIndirect(&ii);
    }
    // CreateIconIndirect copies the masks.
    if (andMask)
        ::DeleteObject(andMask);
    if (color)
        ::DeleteObject(color);
    ::ReleaseDC(nullptr, screen);
    return result;
}

// Returns a region covering the pixels that differ from color. In a row of red, green, red with
// green as the colour, it covers x = 0 and x = 2. If all pixels match, the region is empty but not
// null. The caller owns it.
HRGN CNoxBitmap::CreateColorMask(HBITMAP bitmap, COLORREF color)
{
    if (!bitmap)
        return nullptr;
    HWND desktop = ::GetDesktopWindow();
    if (!desktop)
        return nullptr;
    HDC screen = ::GetDC(desktop);
    if (!screen)
        return nullptr;
    HDC mem = ::CreateCompatibleDC(screen);
    if (!mem) {
        ::ReleaseDC(desktop, screen);
        return nullptr;
    }
    BITMAP bm = {};
    ::GetObjectW(bitmap, sizeof(bm), &bm);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    // CombineRgn needs an existing destination, so the union starts from an empty region.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    for (int x = 0; x < bm.bmWidth; ++x)
        for (int y = 0; y < bm.bmHeight; ++y)
            if (::GetPixel(mem, x, y) != color) {
                // Right and bottom edges are exclusive, so x + 1 and y + 1 enclose exactly one
                // pixel. Each differing pixel costs several GDI calls, which makes large bitmaps
                // slow.
                HRGN dot = ::CreateRectRgn(x, y, x + 1, y + 1);
                ::CombineRgn(region, region, dot, RGN_OR);
                ::DeleteObject(dot);
            }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(desktop, screen);
    return region;
}
