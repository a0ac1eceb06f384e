/*
 * Wraps GDI work on bitmaps, device contexts, text, colours and window placement in calls for code
 * that holds MFC objects. Bitmap work either selects the picture into a short-lived memory DC or
 * pulls it into 32-bit top-down rows, and the finished handle is then attached to a CBitmap. GDI
 * will not delete a bitmap that is still selected, so those memory DCs sit in inner blocks that
 * end before a handle is replaced or destroyed. Functions that return a CBitmap pointer allocate
 * it with new and leave it to the caller to delete. Between calls only a counter for scratch file
 * names is remembered.
 */
#include "CmnPch.h"
#include "DrawTools.h"
#include "XFile.h"
#include "Clipboard.h"
#include <math.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// A memory DC over the screen with one bitmap selected, undone at the end.
class CSelectedBitmap
{
public:
    // With no DC given, the memory DC matches the screen. If no DC can be created, the old handle
    // stays null and the object converts to a null HDC.
    CSelectedBitmap(HBITMAP bitmap, HDC like = nullptr)
    {
        m_hDC = ::CreateCompatibleDC(like);
        m_hOld = m_hDC ? ::SelectObject(m_hDC, bitmap) : nullptr;
    }
    ~CSelectedBitmap()
    {
        // The earlier bitmap goes back in before the DC is deleted. That frees the caller's
        // bitmap, which belongs to the caller throughout and is not deleted here.
        if (m_hDC) {
            ::SelectObject(m_hDC, m_hOld);
            ::DeleteDC(m_hDC);
        }
    }
    operator HDC() const { return m_hDC; }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// Covers a null pointer, an empty object and a failing GetObject in one test. On false w and h are
// left unset, so callers have to return before using them.
bool _I_Size(CBitmap* bitmap, int& w, int& h)
{
    BITMAP info = {};
    if (!bitmap || !bitmap->GetSafeHandle() || !::GetObjectW(bitmap->GetSafeHandle(), sizeof(info), &info))
        return false;
    w = info.bmWidth;
    h = info.bmHeight;
    return true;
}

HDC _I_Hdc(CDC* dc) { return dc ? dc->GetSafeHdc() : nullptr; }

// Replaces the object's bitmap by the handle (the previous one deleted).
void _I_Replace(CBitmap* bitmap, HBITMAP handle)
{
    // The old handle has to go first, because a CBitmap can hold only one and Attach expects an
    // empty object. A null handle leaves the object empty. The old bitmap must not be selected in
    // a DC at this point.
    bitmap->DeleteObject();
    if (handle)
        bitmap->Attach(handle);
}

// The pixels of a bitmap as 32-bit top-down rows.
bool _I_ReadPixels(HBITMAP bitmap, int w, int h, std::vector<DWORD>& pixels, BITMAPINFO& info)
{
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // The negative height asks for top-down rows, so pixel (x, y) is at index y * w + x. At 32
    // bits a row needs no padding, which lets the vector be exactly w * h long.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.assign((size_t)w * h, 0);
    HDC screen = ::GetDC(nullptr);
    int rows = ::GetDIBits(screen, bitmap, 0, (UINT)h, pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // A partial read counts as a failure. The filled header is handed back as well, so that a
    // caller such as GrayScale can write the rows back with the same layout.
    return rows == h;
}

// 0x00RRGGBB of a 32-bit row pixel for a COLORREF.
DWORD _I_Pixel(COLORREF c) { return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c); }

// The w x h pixels at (0, 0) of a device context as 32-bit top-down rows.
bool _I_DcPixels(HDC source, int w, int h, std::vector<DWORD>& pixels)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // A DIB section gives direct access to its memory, so whatever the source DC shows can be
    // copied by BitBlt and then read as plain DWORDs. It works without knowing the bitmap behind
    // the DC.
    HBITMAP section = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section)
            ::DeleteObject(section);
        return false;
    }
    {
        // The block ends the selection before the section is deleted below. GdiFlush is needed
        // because GDI may batch the BitBlt, and the memory would otherwise be read before the copy
        // has happened.
        CSelectedBitmap copy(section, source);
        ::BitBlt(copy, 0, 0, w, h, source, 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    // The rows are copied out because the bits belong to the section and vanish with it.
    pixels.assign((const DWORD*)bits, (const DWORD*)bits + (size_t)w * h);
    ::DeleteObject(section);
    return true;
}

// A bitmap compatible with the device context (null: the screen) holding
// the 32-bit top-down rows.
HBITMAP _I_MakeBitmap(HDC like, int w, int h, const std::vector<DWORD>& pixels)
{
    // The screen DC is fetched only when no DC was passed, and the release below tests the same
    // variable, so a DC of the caller's is never released here.
    HDC screen = like ? nullptr : ::GetDC(nullptr);
    // The new bitmap takes its colour format from the DC, and SetDIBits converts the 32-bit rows
    // to it. The caller owns the handle; null means that creation failed.
    HBITMAP bitmap = ::CreateCompatibleBitmap(like ? like : screen, w, h);
    if (bitmap) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetDIBits(like ? like : screen, bitmap, 0, (UINT)h, pixels.data(), &info, DIB_RGB_COLORS);
    }
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return bitmap;
}

void _I_FillPolygon(HDC dc, const POINT* points, int count, COLORREF color)
{
    HRGN region = ::CreatePolygonRgn(points, count, WINDING);
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRgn(dc, region, brush);
    ::DeleteObject(brush);
    ::DeleteObject(region);
}

// Channel arithmetic: clamped to 0 .. 255 and truncated.
BYTE _I_Channel(double value)
{
    // Both limits are tested before the cast, because converting a double outside the range of a
    // BYTE is undefined. Fractions are dropped, so 191.25 becomes 191.
    if (value <= 0)
        return 0;
    if (value >= 255)
        return 255;
    return (BYTE)value;
}

// One named entry of the standard palette. The colour is a COLORREF, so red is in the lowest byte:
// 0x00703EEA means red 0xEA, green 0x3E, blue 0x70.
struct StdColor
{
    LPCWSTR name;
    COLORREF color;
};

// GetStdColor picks entries by position and uses the count 28 in its arithmetic. Reordering the
// table changes the colour behind an index, and adding or removing entries means changing that
// count too.
const StdColor kStdColors[28] = {
    {L"Bermudablau", 0x008AB502},       {L"Osterglocke", 0x005CD3FF},   {L"Wassermelone", 0x00703EEA},
    {L"Pazifikblau", 0x00B58001},       {L"Blutorange", 0x002D06E6},    {L"Mangogelb", 0x001FAFF9},
    {L"Flamingorot", 0x008B85F3},       {L"Gr\u00fcner Apfel", 0x0031B59B}, {L"Jade", 0x00AED666},
    {L"Amethyst", 0x009C537E},          {L"Lindgr\u00fcn", 0x00D5F1EA}, {L"Aquamarin", 0x00C7DDA9},
    {L"Currygelb", 0x00786734},         {L"Tannengr\u00fcn", 0x00507900},
    {L"Brombeermousse", 0x0039134E},    {L"Granit", 0x00B6B7BB},        {L"K\u00fcrbisgelb", 0x000182FF},
    {L"Olivgr\u00fcn", 0x0047978A},     {L"Himbeerrot", 0x00674595},    {L"Anthrazitgrau", 0x00797A76},
    {L"Marineblau", 0x005F4021},        {L"Espresso", 0x00313950},      {L"Savanne", 0x0090ACBC},
    {L"Kussrot", 0x006116CE},           {L"Grapefruit", 0x007AA1F7},    {L"Ananas", 0x0052F1FF},
    {L"Kleegr\u00fcn", 0x00669D00},     {L"Blaubeere", 0x00995800},
};

} // namespace

// ---- bitmaps ------------------------------------------------------------

CBitmap* CDrawTools::LoadBitmapFromFile(CString path)
{
    CImage image;
    // An empty path, a failed load and an image without a bitmap all give null, so the caller has
    // one case to test.
    if (path.IsEmpty() || FAILED(image.Load(path)) || image.IsNull())
        return nullptr;
    CBitmap* bitmap = new CBitmap;
    // Detach takes the handle away from the image object, whose destructor would otherwise delete
    // the bitmap that the result now owns.
    bitmap->Attach(image.Detach());
    return bitmap;
}

// The picture goes from the bitmap to a scratch file, from there into memory, and then to the
// target through CXFile::SaveReplacing. The target is not touched until the encoded bytes have
// been read back completely.
bool CDrawTools::SaveBitmap(CBitmap* bitmap, CString path)
{
    if (!bitmap || !bitmap->GetSafeHandle() || path.IsEmpty())
        return false;
    // The image class writes to a path only: it writes a scratch file of the
    // same extension, whose bytes then replace the target in one step.
    int dot = path.ReverseFind(L'.');
    int slash = path.ReverseFind(L'\\');
    // A dot counts only after the last backslash. "C:\a.b\pic" therefore has no extension, while
    // "C:\a.b\pic.png" gives ".png". The extension matters because Save is given no format and
    // derives it from the file name.
    CString extension = dot > slash ? path.Mid(dot) : CString();
    wchar_t tempFolder[MAX_PATH];
    if (!::GetTempPathW(MAX_PATH, tempFolder))
        return false;
    static LONG s_Counter = 0;
    CString scratch;
    // The process id separates running programs and the interlocked counter separates calls and
    // threads within one, so two saves at the same time do not share a scratch file.
    scratch.Format(L"%skelmio_bmp_%lu_%ld%s", tempFolder, ::GetCurrentProcessId(),
                   ::InterlockedIncrement(&s_Counter), (LPCWSTR)extension);
    CImage image;
    // The image only borrows the handle. Without the Detach after saving, its destructor would
    // delete the caller's bitmap.
    image.Attach((HBITMAP)bitmap->GetSafeHandle());
    HRESULT saved = image.Save(scratch);
    image.Detach();
    bool ok = false;
    if (SUCCEEDED(saved)) {
        CFile file;
        if (file.Open(scratch, CFile::modeRead | CFile::shareDenyNone, nullptr)) {
            std::vector<BYTE> data((size_t)file.GetLength());
            // A short read leaves the result false. An empty file passes this line, since there is
            // nothing to read, but is rejected by the next test, so an empty scratch file never
            // replaces the target.
            bool read = data.empty() || file.Read(data.data(), (UINT)data.size()) == data.size();
            file.Close();
            ok = read && !data.empty() && CXFile::SaveReplacing(path, data.data(), data.size());
        }
    }
    ::DeleteFileW(scratch);
    return ok;
}

// The CBitmap object stays the same while its handle is exchanged, so a raw handle taken from it
// earlier is no longer valid after success. On failure the old picture remains.
bool CDrawTools::ResizeBitmap(CBitmap* bitmap, int cx, int cy)
{
    int w, h;
    if (!_I_Size(bitmap, w, h) || cx <= 0 || cy <= 0)
        return false;
    HBITMAP source = (HBITMAP)bitmap->GetSafeHandle();
    HBITMAP target;
    {
        CSelectedBitmap from(source);
        // The source is already selected here, so the new bitmap gets the source's colour format.
        // A fresh memory DC holds a monochrome bitmap, and asking it before the selection would
        // give a black and white result.
        target = ::CreateCompatibleBitmap(from, cx, cy);
        if (!target)
            return false;
        CSelectedBitmap to(target);
        ::SetStretchBltMode(to, HALFTONE);
        ::SetBrushOrgEx(to, 0, 0, nullptr);
        ::StretchBlt(to, 0, 0, cx, cy, from, 0, 0, w, h, SRCCOPY);
    }
    // Both memory DCs are gone by now. The source could not be deleted while it was still
    // selected.
    _I_Replace(bitmap, target);
    return true;
}

// Makes an independent copy at the same size, in the colour format of the given DC rather than
// that of the source. Null is returned for a missing DC, a missing bitmap or a failed allocation.
CBitmap* CDrawTools::CopyBitmap(CDC* dc, CBitmap* bitmap)
{
    int w, h;
    if (!_I_Hdc(dc) || !_I_Size(bitmap, w, h))
        return nullptr;
    HBITMAP copy = ::CreateCompatibleBitmap(_I_Hdc(dc), w, h);
    if (!copy)
        return nullptr;
    {
        CSelectedBitmap from((HBITMAP)bitmap->GetSafeHandle(), _I_Hdc(dc));
        CSelectedBitmap to(copy, _I_Hdc(dc));
        ::BitBlt(to, 0, 0, w, h, from, 0, 0, SRCCOPY);
    }
    CBitmap* result = new CBitmap;
    result->Attach(copy);
    return result;
}

// Returns 0 without a bitmap, which is also the value of black. A point outside the picture gives
// CLR_INVALID from GetPixel. Each call sets up and removes a memory DC, so this is costly for
// scanning a whole picture.
COLORREF CDrawTools::GetPixelColor(CBitmap* bitmap, int x, int y)
{
    if (!bitmap || !bitmap->GetSafeHandle())
        return 0;
    CSelectedBitmap dc((HBITMAP)bitmap->GetSafeHandle());
    return ::GetPixel(dc, x, y);
}

COLORREF CDrawTools::GetPixelColor(CBitmap* bitmap, CPoint point) { return GetPixelColor(bitmap, point.x, point.y); }

// Copies at the original size, with (x, y) as the top left corner in the DC's coordinates.
void CDrawTools::DrawBitmap(CBitmap* bitmap, CDC* dc, int x, int y)
{
    int w, h;
    if (!_I_Hdc(dc) || !_I_Size(bitmap, w, h))
        return;
    CSelectedBitmap from((HBITMAP)bitmap->GetSafeHandle(), _I_Hdc(dc));
    ::BitBlt(_I_Hdc(dc), x, y, w, h, from, 0, 0, SRCCOPY);
}

// Stretches the whole picture to cx by cy without keeping its proportions. The DC's current
// stretch mode applies, whereas DrawBitmapScaled sets one and keeps the proportions.
void CDrawTools::DrawBitmap(CBitmap* bitmap, CDC* dc, int x, int y, int cx, int cy)
{
    int w, h;
    if (!_I_Hdc(dc) || !_I_Size(bitmap, w, h))
        return;
    CSelectedBitmap from((HBITMAP)bitmap->GetSafeHandle(), _I_Hdc(dc));
    ::StretchBlt(_I_Hdc(dc), x, y, cx, cy, from, 0, 0, w, h, SRCCOPY);
}

void CDrawTools::DrawBitmapTrans(CBitmap* bitmap, CDC* dc, int x, int y, COLORREF transparent)
{
    int w, h;
    if (!_I_Size(bitmap, w, h))
        return;
    DrawBitmapTrans(bitmap, dc, x, y, CRect(0, 0, w, h), transparent);
}

// Draws the chosen part of the bitmap unscaled, because source and target get the same size.
// Pixels that match the transparent colour are skipped, and an empty or inverted source rectangle
// draws nothing.
void CDrawTools::DrawBitmapTrans(CBitmap* bitmap, CDC* dc, int x, int y, CRect source, COLORREF transparent)
{
    int w, h;
    if (!_I_Hdc(dc) || !_I_Size(bitmap, w, h) || source.Width() <= 0 || source.Height() <= 0)
        return;
    CSelectedBitmap from((HBITMAP)bitmap->GetSafeHandle(), _I_Hdc(dc));
    ::TransparentBlt(_I_Hdc(dc), x, y, source.Width(), source.Height(), from, source.left, source.top,
                     source.Width(), source.Height(), transparent);
}

namespace {
// The drawn size and offset of a w x h picture fitted into aw x ah.
void _I_Fit(int w, int h, int aw, int ah, int& dw, int& dh, int& ox, int& oy)
{
    // The smaller of the two ratios is used, so the picture fits both ways and is enlarged if the
    // area is bigger. For 200 x 100 in 100 x 100 the ratios are 0.5 and 1, giving 100 x 50 at
    // offset (0, 25). Width and height must not be zero, which callers check first.
    double factor = (double)aw / w;
    if ((double)ah / h < factor)
        factor = (double)ah / h;
    dw = (int)(w * factor);
    dh = (int)(h * factor);
    ox = (int)floor((aw - dw) / 2.0);
    oy = (int)floor((ah - dh) / 2.0);
}
} // namespace

void CDrawTools::DrawBitmapScaled(CDC* dc, CSize area, CBitmap* bitmap, COLORREF background)
{
    int w, h;
    if (!_I_Hdc(dc) || !_I_Size(bitmap, w, h))
        return;
    HDC target = _I_Hdc(dc);
    // The background is painted before the size test, so an empty picture still clears the area.
    // Painting it first also leaves the margins around the fitted picture in this colour.
    dc->FillSolidRect(0, 0, area.cx, area.cy, background);
    if (w <= 0 || h <= 0 || area.cx <= 0 || area.cy <= 0)
        return;
    int dw, dh, ox, oy;
    _I_Fit(w, h, area.cx, area.cy, dw, dh, ox, oy);
    CSelectedBitmap from((HBITMAP)bitmap->GetSafeHandle(), target);
    // HALFTONE averages source pixels when shrinking and needs the brush origin set after the
    // mode. Both are settings of the caller's DC, so the old values are kept and put back.
    int oldMode = ::SetStretchBltMode(target, HALFTONE);
    POINT oldOrg;
    ::SetBrushOrgEx(target, 0, 0, &oldOrg);
    ::StretchBlt(target, ox, oy, dw, dh, from, 0, 0, w, h, SRCCOPY);
    ::SetBrushOrgEx(target, oldOrg.x, oldOrg.y, nullptr);
    ::SetStretchBltMode(target, oldMode);
}

void CDrawTools::DrawBitmapScaled(CDC* dc, CRect area, CBitmap* bitmap, COLORREF background, bool transparent,
                                  COLORREF transparentColor)
{
    int w, h;
    if (!_I_Hdc(dc) || !_I_Size(bitmap, w, h))
        return;
    HDC target = _I_Hdc(dc);
    // In transparent mode the area keeps what was there, and the background colour is not used at
    // all.
    if (!transparent)
        dc->FillSolidRect(&area, background);
    if (w <= 0 || h <= 0 || area.Width() <= 0 || area.Height() <= 0)
        return;
    int dw, dh, ox, oy;
    _I_Fit(w, h, area.Width(), area.Height(), dw, dh, ox, oy);
    CSelectedBitmap from((HBITMAP)bitmap->GetSafeHandle(), target);
    // TransparentBlt does its own scaling, so the stretch mode and brush origin below matter only
    // for the opaque path. The offsets are relative to the area and have to be moved by its top
    // left corner.
    if (transparent) {
        ::TransparentBlt(target, area.left + ox, area.top + oy, dw, dh, from, 0, 0, w, h, transparentColor);
        return;
    }
    int oldMode = ::SetStretchBltMode(target, HALFTONE);
    POINT oldOrg;
    ::SetBrushOrgEx(target, 0, 0, &oldOrg);
    ::StretchBlt(target, area.left + ox, area.top + oy, dw, dh, from, 0, 0, w, h, SRCCOPY);
    ::SetBrushOrgEx(target, oldOrg.x, oldOrg.y, nullptr);
    ::SetStretchBltMode(target, oldMode);
}

// Positive angles turn the picture counterclockwise on screen. The result is a new bitmap just
// large enough for the turned corners, with uncovered parts in the background colour, and the
// source is left as it was.
CBitmap* CDrawTools::RotateBitmap(CBitmap* bitmap, double degrees, COLORREF background)
{
    int w, h;
    if (!_I_Size(bitmap, w, h))
        return nullptr;
    float a = (float)(degrees * 0.01745329251);
    float c = cosf(a), s = sinf(a);
    // The four source corners after the turn, about the top left corner. A 4 x 2 picture turned by
    // 90 degrees spans x from 0 to 2 and y from -4 to 0, so the new bitmap is 2 x 4.
    int xs[4] = {0, (int)(s * h), (int)(c * w), (int)(c * w + s * h)};
    int ys[4] = {0, (int)(c * h), (int)(-s * w), (int)(c * h - s * w)};
    int minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 1; i < 4; ++i) {
        minX = xs[i] < minX ? xs[i] : minX;
        maxX = xs[i] > maxX ? xs[i] : maxX;
        minY = ys[i] < minY ? ys[i] : minY;
        maxY = ys[i] > maxY ? ys[i] : maxY;
    }
    int nw = maxX - minX, nh = maxY - minY;
    if (nw <= 0 || nh <= 0)
        return nullptr;
    // Each new pixel takes the source pixel under its centre, mapped back
    // through the inverse of the turn (x = c x' - s y', y = s x' + c y').
    std::vector<DWORD> from;
    BITMAPINFO info;
    if (!_I_ReadPixels((HBITMAP)bitmap->GetSafeHandle(), w, h, from, info))
        return nullptr;
    DWORD fill = _I_Pixel(background);
    std::vector<DWORD> to((size_t)nw * nh, fill);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            // Adding minX and minY moves the pixel from the new bitmap's coordinates back to those
            // of the turned corners, where values can be negative. The 0.5 aims at the middle of
            // the pixel.
            float tx = x + 0.5f + minX, ty = y + 0.5f + minY;
            // floorf is needed because a plain cast rounds towards zero: -0.3 would become 0 and
            // smear the edge pixels outwards, while floorf gives -1, which the range test rejects.
            int sx = (int)floorf(c * tx - s * ty), sy = (int)floorf(s * tx + c * ty);
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                to[(size_t)y * nw + x] = from[(size_t)sy * w + sx];
        }
    HBITMAP turned = _I_MakeBitmap(nullptr, nw, nh, to);
    if (!turned)
        return nullptr;
    CBitmap* result = new CBitmap;
    result->Attach(turned);
    return result;
}

// Changes the pixels of the existing bitmap, so its handle stays valid. With keep set, pixels of
// exactly keepColor retain their colour; a near match is still turned grey.
void CDrawTools::GrayScale(CBitmap* bitmap, bool keep, COLORREF keepColor)
{
    int w, h;
    if (!_I_Size(bitmap, w, h) || w <= 0 || h <= 0)
        return;
    std::vector<DWORD> pixels;
    BITMAPINFO info;
    HBITMAP handle = (HBITMAP)bitmap->GetSafeHandle();
    if (!_I_ReadPixels(handle, w, h, pixels, info))
        return;
    // The 32-bit rows hold B, G, R from the lowest byte up.
    DWORD keepPixel = ((DWORD)GetRValue(keepColor) << 16) | ((DWORD)GetGValue(keepColor) << 8) | GetBValue(keepColor);
    for (DWORD& p : pixels) {
        // The top byte is masked off for the comparison, since keepPixel has none, and is carried
        // over unchanged when the grey value is written.
        DWORD rgb = p & 0xFFFFFF;
        if (keep && rgb == keepPixel)
            continue;
        int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        // The weights add up to 1, so the result stays within one byte. Pure red gives 0.299 * 255
        // = 76.245, cut to 76, and the same value goes into all three channels.
        DWORD grey = (DWORD)(0.299 * r + 0.587 * g + 0.114 * b);
        p = (p & 0xFF000000) | (grey << 16) | (grey << 8) | grey;
    }
    HDC screen = ::GetDC(nullptr);
    ::SetDIBits(screen, handle, 0, (UINT)h, pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
}

// Turns the contents of a memory DC by exchanging the bitmap selected in it. The size, if given,
// says how much to turn from (0, 0) and receives the swapped size; if null, the whole selected
// bitmap is measured.
void CDrawTools::RotateDC90(CDC* dc, CSize* size, bool clockwise)
{
    HDC target = _I_Hdc(dc);
    if (!target)
        return;
    HBITMAP current = (HBITMAP)::GetCurrentObject(target, OBJ_BITMAP);
    CSize s;
    if (size) {
        s = *size;
    } else {
        BITMAP info = {};
        if (!current || !::GetObjectW(current, sizeof(info), &info))
            return;
        s = CSize(info.bmWidth, info.bmHeight);
    }
    if (s.cx <= 0 || s.cy <= 0)
        return;
    std::vector<DWORD> from;
    if (!_I_DcPixels(target, s.cx, s.cy, from))
        return;
    // Clockwise (x, y) goes to (h - 1 - y, x); the other way to (y, w - 1 - x).
    int nw = s.cy, nh = s.cx;
    // Width and height change places. For a 3 x 2 picture turned clockwise the target is 2 x 3,
    // and the top left pixel (0, 0) moves to (1, 0), the top right corner.
    std::vector<DWORD> to((size_t)nw * nh, 0);
    for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x) {
            int tx = clockwise ? s.cy - 1 - y : y, ty = clockwise ? x : s.cx - 1 - x;
            to[(size_t)ty * nw + tx] = from[(size_t)y * s.cx + x];
        }
    HBITMAP turned = _I_MakeBitmap(target, nw, nh, to);
    if (!turned)
        return;
    // The turned bitmap stays selected and the one it displaces is deleted. A handle or CBitmap
    // that still refers to the earlier bitmap must not be used afterwards.
    HGDIOBJ old = ::SelectObject(target, turned);
    if (old)
        ::DeleteObject(old);
    if (size)
        *size = CSize(s.cy, s.cx);
}

// Packs the bitmap as header, colour table and pixel rows in one global memory block, the form
// used for CF_DIB. Null is returned on failure, after anything allocated has been freed.
HANDLE CDrawTools::MakeDIB(CBitmap* bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !bitmap->GetSafeHandle() || !::GetObjectW(bitmap->GetSafeHandle(), sizeof(bm), &bm))
        return nullptr;
    WORD bits = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    // Up to 8 bits a pixel is an index into a table, so 4 bits need 16 entries and 8 bits need
    // 256. Deeper formats have no table here.
    int colours = bits <= 8 ? (1 << bits) : 0;
    DWORD headerBytes = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    // The scratch header has room for three more DWORDs behind the table. They are not part of
    // headerBytes and so do not reach the finished block.
    std::vector<BYTE> header(headerBytes + 3 * sizeof(DWORD), 0);
    BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)header.data();
    bi->biSize = sizeof(BITMAPINFOHEADER);
    bi->biWidth = bm.bmWidth;
    // The positive height gives bottom-up rows, the usual order for a packed DIB, unlike the
    // top-down rows of the pixel helpers above.
    bi->biHeight = bm.bmHeight;
    bi->biPlanes = 1;
    bi->biBitCount = bits;
    bi->biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    HPALETTE oldPalette = ::SelectPalette(screen, (HPALETTE)::GetStockObject(DEFAULT_PALETTE), FALSE);
    ::RealizePalette(screen);
    HANDLE block = nullptr;
    // Called without a pixel buffer, GetDIBits only completes the header, including the image size
    // needed for the allocation.
    if (::GetDIBits(screen, (HBITMAP)bitmap->GetSafeHandle(), 0, (UINT)bm.bmHeight, nullptr, (BITMAPINFO*)bi,
                    DIB_RGB_COLORS)) {
        bi->biCompression = BI_RGB;
        // Fallback for when no size was filled in. Rows are padded to whole DWORDs: 5 pixels at 24
        // bits are 120 bits, rounded up to 128, so 16 bytes a row.
        if (bi->biSizeImage == 0)
            bi->biSizeImage = (((DWORD)bits * bm.bmWidth + 31) & ~31u) / 8 * bm.bmHeight;
        // The block is movable because the clipboard requires that, and it has to be locked before
        // it can be written.
        block = ::GlobalAlloc(GMEM_MOVEABLE, headerBytes + bi->biSizeImage);
        if (BYTE* p = block ? (BYTE*)::GlobalLock(block) : nullptr) {
            memcpy(p, header.data(), headerBytes);
            // The second call writes the pixels directly behind the table and fills in the table
            // itself. Setting the used colours to 0 afterwards means a full table, which matches
            // the space reserved in headerBytes.
            int rows = ::GetDIBits(screen, (HBITMAP)bitmap->GetSafeHandle(), 0, (UINT)bm.bmHeight,
                                   p + headerBytes, (BITMAPINFO*)p, DIB_RGB_COLORS);
            ((BITMAPINFOHEADER*)p)->biClrUsed = 0;
            ::GlobalUnlock(block);
            if (rows == 0) {
                ::GlobalFree(block);
                block = nullptr;
            }
        } else if (block) {
            ::GlobalFree(block);
            block = nullptr;
        }
    }
    ::SelectPalette(screen, oldPalette, FALSE);
    ::ReleaseDC(nullptr, screen);
    return block;
}

// Reads the layout that MakeDIB produces and turns it into a bitmap for the screen. The header
// must be at least a BITMAPINFOHEADER, and the memory is only read. If the conversion fails, the
// object ends up without a bitmap.
bool CDrawTools::MakeDDB(void* packedDib, CBitmap* bitmap)
{
    if (!packedDib || !bitmap)
        return false;
    BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)packedDib;
    if (bi->biSize < sizeof(BITMAPINFOHEADER))
        return false;
    // Zero used colours with up to 8 bits stands for a full table. An 8-bit picture with a 40-byte
    // header then has its pixels at 40 + 256 * 4 = 1064 bytes.
    DWORD colours = bi->biClrUsed;
    if (bi->biBitCount <= 8 && colours == 0)
        colours = 1u << bi->biBitCount;
    if (bi->biBitCount > 8 && bi->biCompression == BI_BITFIELDS)
        colours += 3;
    BYTE* pixels = (BYTE*)packedDib + bi->biSize + colours * sizeof(RGBQUAD);
    HDC screen = ::GetDC(nullptr);
    HPALETTE palette = nullptr, oldPalette = nullptr;
    // Only displays that use a palette themselves need this. The picture's colours are realized in
    // the screen DC first, so that the conversion below can map onto them.
    if ((::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) && bi->biBitCount <= 8) {
        DWORD count = colours ? colours : 1;
        std::vector<BYTE> lp(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        LOGPALETTE* log = (LOGPALETTE*)lp.data();
        log->palVersion = 0x300;
        log->palNumEntries = (WORD)count;
        const RGBQUAD* table = (const RGBQUAD*)((BYTE*)packedDib + bi->biSize);
        for (DWORD i = 0; i < count && i < colours; ++i) {
            log->palPalEntry[i].peRed = table[i].rgbRed;
            log->palPalEntry[i].peGreen = table[i].rgbGreen;
            log->palPalEntry[i].peBlue = table[i].rgbBlue;
        }
        palette = ::CreatePalette(log);
        oldPalette = ::SelectPalette(screen, palette, FALSE);
        ::RealizePalette(screen);
    }
    HBITMAP ddb = ::CreateDIBitmap(screen, bi, CBM_INIT, pixels, (BITMAPINFO*)bi, DIB_RGB_COLORS);
    // The palette is taken out of the DC before it is deleted, as GDI objects should not be
    // deleted while selected.
    if (palette) {
        ::SelectPalette(screen, oldPalette, FALSE);
        ::DeleteObject(palette);
    }
    ::ReleaseDC(nullptr, screen);
    _I_Replace(bitmap, ddb);
    return bitmap->GetSafeHandle() != nullptr;
}

bool CDrawTools::ToClipboard(CWnd* owner, CBitmap* bitmap)
{
    if (!owner || !owner->GetSafeHwnd() || !bitmap || !bitmap->GetSafeHandle())
        return false;
    // The picture goes out as a packed DIB rather than as a bitmap handle, so the receiver does
    // not depend on this screen's colour format.
    HANDLE dib = MakeDIB(bitmap);
    return dib && CClipboard::PutData(CF_DIB, (HGLOBAL)dib, owner->GetSafeHwnd());
}

namespace {
// Bridges the clipboard's callback to MakeDDB. The context is the CBitmap that FromClipboard
// passed in, so both casts have to agree with that call.
bool _I_ReadDib(const void* data, SIZE_T, void* context)
{
    return CDrawTools::MakeDDB(const_cast<void*>(data), (CBitmap*)context);
}
} // namespace

bool CDrawTools::FromClipboard(CBitmap* bitmap)
{
    if (!bitmap)
        return false;
    CClipboard::ReadData(CF_DIB, &_I_ReadDib, bitmap);
    // The answer tells whether the object holds a bitmap now, whatever the read itself reported.
    return bitmap->GetSafeHandle() != nullptr;
}

// With a null module the icon is taken from the running program's own file. An icon that cannot be
// loaded still gives a plain background square, and true says only that a bitmap object was
// passed.
bool CDrawTools::LoadBitmapFromIcon(CBitmap* bitmap, UINT iconId, HINSTANCE module, COLORREF background, int size)
{
    if (!bitmap)
        return false;
    HICON icon = (HICON)::LoadImageW(module ? module : ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId),
                                     IMAGE_ICON, size, size, 0);
    MakeIconBitmap(icon, *bitmap, size, background);
    // The icon was loaded without sharing, so it has to be destroyed here. MakeIconBitmap has
    // already drawn it and keeps no reference.
    if (icon)
        ::DestroyIcon(icon);
    return true;
}

// Paints the icon over a background square, since a plain bitmap would otherwise hold undefined
// pixels behind the transparent parts. The icon remains the caller's, and a null icon leaves just
// the square.
void CDrawTools::MakeIconBitmap(HICON icon, CBitmap& bitmap, int size, COLORREF background)
{
    if (size <= 0)
        return;
    HDC screen = ::GetDC(nullptr);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, size, size);
    ::ReleaseDC(nullptr, screen);
    if (!picture)
        return;
    {
        CSelectedBitmap dc(picture);
        RECT all = {0, 0, size, size};
        HBRUSH brush = ::CreateSolidBrush(background);
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
        if (icon)
            ::DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    // The object changes only once the new picture is finished. With a bad size or a failed
    // allocation it keeps the old one.
    _I_Replace(&bitmap, picture);
}

// Asks the shell for the file's thumbnail: desktop folder, then the file's folder, then the file's
// extractor. The path needs a backslash to be split at. The bitmap is replaced only when an image
// was really delivered.
bool CDrawTools::GetFilePreviewImage(CString path, CBitmap& bitmap, int size)
{
    int slash = path.ReverseFind(L'\\');
    if (slash < 0 || size <= 0)
        return false;
    CString folder = path.Left(slash), file = path.Mid(slash + 1);
    // CoUninitialize has to match a successful CoInitialize, and that includes the case where COM
    // was already running on this thread. If the thread uses another threading mode the call
    // fails, COM is used as it is, and nothing is undone at the end.
    bool initialised = SUCCEEDED(::CoInitialize(nullptr));
    bool ok = false;
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(::SHGetDesktopFolder(&desktop)) && desktop) {
        LPITEMIDLIST folderId = nullptr;
        IShellFolder* shellFolder = nullptr;
        // The shell wants a writable string, hence GetBuffer, which ReleaseBuffer ends further
        // down. The returned item list is memory of ours and is freed with CoTaskMemFree.
        if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, folder.GetBuffer(), nullptr, &folderId, nullptr)) &&
            SUCCEEDED(desktop->BindToObject(folderId, nullptr, IID_IShellFolder, (void**)&shellFolder))) {
            LPITEMIDLIST fileId = nullptr;
            IExtractImage* extractor = nullptr;
            // The file name is parsed relative to its folder, because GetUIObjectOf expects an
            // item that is a direct child of the folder it is called on.
            if (SUCCEEDED(shellFolder->ParseDisplayName(nullptr, nullptr, file.GetBuffer(), nullptr, &fileId,
                                                        nullptr)) &&
                SUCCEEDED(shellFolder->GetUIObjectOf(nullptr, 1, (LPCITEMIDLIST*)&fileId, IID_IExtractImage,
                                                     nullptr, (void**)&extractor))) {
                wchar_t location[MAX_PATH] = L"";
                SIZE wanted = {size, size};
                DWORD priority = 0, flags = IEIFLAG_ORIGSIZE | IEIFLAG_QUALITY;
                HBITMAP picture = nullptr;
                // GetLocation has to come before Extract, as it tells the extractor the wanted
                // size and colour depth. E_PENDING is no failure here: it means that extraction
                // may take a while, and Extract is still called.
                HRESULT hr = extractor->GetLocation(location, MAX_PATH, &priority, &wanted, 32, &flags);
                if ((SUCCEEDED(hr) || hr == E_PENDING) && SUCCEEDED(extractor->Extract(&picture)) && picture) {
                    // The bitmap object takes over the extracted handle, so it is not deleted
                    // here.
                    _I_Replace(&bitmap, picture);
                    ok = true;
                }
                extractor->Release();
            }
            if (fileId)
                ::CoTaskMemFree(fileId);
            file.ReleaseBuffer();
        }
        folder.ReleaseBuffer();
        if (shellFolder)
            shellFolder->Release();
        if (folderId)
            ::CoTaskMemFree(folderId);
        desktop->Release();
    }
    // This comes last, after the interfaces have been released, because they must not be used once
    // COM is shut down.
    if (initialised)
        ::CoUninitialize();
    return ok;
}

// ---- shapes and fills ---------------------------------------------------

void CDrawTools::DrawGradient(CDC* dc, CRect rect, bool vertical, COLORREF from, COLORREF to)
{
    HDC target = _I_Hdc(dc);
    // The number of one-pixel strips: rows if vertical, columns otherwise. An empty rectangle
    // stops here, before the division by n.
    int n = vertical ? rect.Height() : rect.Width();
    if (!target || n <= 0)
        return;
    double r = GetRValue(from), g = GetGValue(from), b = GetBValue(from);
    // Steps are kept as doubles so that small differences over a long distance are not lost. The
    // first strip has exactly the start colour and the last is one step short of the end: 0 to 100
    // over 4 strips gives 0, 25, 50, 75.
    double dr = (GetRValue(to) - r) / n, dg = (GetGValue(to) - g) / n, db = (GetBValue(to) - b) / n;
    for (int i = 0; i < n; ++i) {
        RECT strip = vertical ? RECT{rect.left, rect.top + i, rect.right, rect.top + i + 1}
                              : RECT{rect.left + i, rect.top, rect.left + i + 1, rect.bottom};
        dc->FillSolidRect(&strip, RGB((BYTE)r, (BYTE)g, (BYTE)b));
        r += dr;
        g += dg;
        b += db;
    }
}

void CDrawTools::DrawRoundRect(CDC* dc, int x, int y, int cx, int cy, int radius, COLORREF fill, int frameWidth,
                               COLORREF frameColor)
{
    HDC target = _I_Hdc(dc);
    if (!target)
        return;
    CRgn region;
    // The radius is passed as the width and height of the corner ellipse, so a value of 10 gives
    // corners that curve over 5 pixels.
    if (!region.CreateRoundRectRgn(x, y, x + cx, y + cy, radius, radius))
        return;
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRgn(target, (HRGN)region.GetSafeHandle(), brush);
    ::DeleteObject(brush);
    // FrameRgn paints inside the region, so the frame has to follow the fill, or the fill would
    // cover it. A width of 0 leaves the frame out.
    if (frameWidth != 0)
        FrameRegion(&region, dc, frameColor, frameWidth);
}

void CDrawTools::DrawRoundRect(CDC* dc, CRect rect, int radius, COLORREF fill, int frameWidth, COLORREF frameColor)
{
    DrawRoundRect(dc, rect.left, rect.top, rect.Width(), rect.Height(), radius, fill, frameWidth, frameColor);
}

// The width applies to vertical and horizontal strokes alike and lies inside the region's edge, so
// the outline does not grow. The region stays with the caller.
void CDrawTools::FrameRegion(CRgn* region, CDC* dc, COLORREF color, int width)
{
    HDC target = _I_Hdc(dc);
    if (!target || !region || !region->GetSafeHandle())
        return;
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FrameRgn(target, (HRGN)region->GetSafeHandle(), brush, width, width);
    ::DeleteObject(brush);
}

void CDrawTools::DrawArrowDownSize(CDC* dc, int x, int y, int cx, int cy, COLORREF color)
{
    if (!_I_Hdc(dc))
        return;
    // The flat side runs along the top and the tip is at the middle of the bottom; DrawArrowUpSize
    // mirrors this. An odd width puts the tip half a pixel to the left through the integer
    // division.
    POINT points[3] = {{x, y}, {x + cx / 2, y + cy}, {x + cx, y}};
    _I_FillPolygon(_I_Hdc(dc), points, 3, color);
}

void CDrawTools::DrawArrowUpSize(CDC* dc, int x, int y, int cx, int cy, COLORREF color)
{
    if (!_I_Hdc(dc))
        return;
    POINT points[3] = {{x, y + cy}, {x + cx, y + cy}, {x + cx / 2, y}};
    _I_FillPolygon(_I_Hdc(dc), points, 3, color);
}

void CDrawTools::DrawArrow(CDC* dc, int x, int y, bool up, int size, COLORREF color)
{
    if (!_I_Hdc(dc))
        return;
    // Row i is 2 (size - i) pixels wide from x - size + i; the widest row
    // lies half the size below (up) or above (down) y.
    for (int i = 0; i < size; ++i) {
        // With size 4, up and y = 10, the rows lie at 12, 11, 10 and 9 and are 8, 6, 4 and 2
        // pixels wide. Unlike the polygon arrows, this one is centred on x and has a fixed slope.
        int row = up ? y + size / 2 - i : y - size / 2 + i;
        dc->FillSolidRect(x - size + i, row, 2 * (size - i), 1, color);
    }
}

void CDrawTools::DrawDiamond(CDC* dc, int x, int y, int cx, int cy, COLORREF frame, int frameWidth, bool filled,
                             COLORREF fill)
{
    HDC target = _I_Hdc(dc);
    if (!target)
        return;
    // The corners are the midpoints of the four sides of the cx by cy box at (x, y).
    POINT points[4] = {{x + cx / 2, y}, {x, y + cy / 2}, {x + cx / 2, y + cy}, {x + cx, y + cy / 2}};
    CRgn region;
    if (!region.CreatePolygonRgn(points, 4, WINDING))
        return;
    if (filled) {
        HBRUSH brush = ::CreateSolidBrush(fill);
        ::FillRgn(target, (HRGN)region.GetSafeHandle(), brush);
        ::DeleteObject(brush);
    }
    FrameRegion(&region, dc, frame, frameWidth);
}

void CDrawTools::DrawStripes(CDC* dc, CRect rect, COLORREF color, int penWidth, int spacing, int slant)
{
    HDC target = _I_Hdc(dc);
    int w = rect.Width(), h = rect.Height();
    // The last test also protects the loop below, which would never end with a step of zero or
    // less.
    if (!target || w <= 0 || h <= 0 || penWidth + spacing <= 0)
        return;
    HBITMAP canvas = ::CreateCompatibleBitmap(target, w, h);
    if (!canvas)
        return;
    {
        // Stripes are drawn on a copy of the area and copied back in one go. This clips them to
        // the rectangle, although the lines run beyond it, and keeps the background between them.
        CSelectedBitmap work(canvas, target);
        ::BitBlt(work, 0, 0, w, h, target, rect.left, rect.top, SRCCOPY);
        HPEN pen = ::CreatePen(PS_SOLID, penWidth, color);
        HGDIOBJ oldPen = ::SelectObject(work, pen);
        // Starts continue past the right edge because the lines lean left on their way down and
        // would otherwise leave a gap there. Each runs from half the height above to half below,
        // which hides its ends, so only half of the slant falls within the visible height.
        for (int x = spacing - penWidth; x < w + h + 2 * penWidth; x += penWidth + spacing) {
            ::MoveToEx(work, x, -h / 2, nullptr);
            ::LineTo(work, x - slant, h + h / 2);
        }
        ::SelectObject(work, oldPen);
        ::DeleteObject(pen);
        ::BitBlt(target, rect.left, rect.top, w, h, work, 0, 0, SRCCOPY);
    }
    ::DeleteObject(canvas);
}

void CDrawTools::FillTransparentRect(CDC* dc, CRect& rect, COLORREF color, BYTE alpha)
{
    HDC target = _I_Hdc(dc);
    if (!target || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // One pixel is enough, because the blend stretches it over the whole rectangle.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dot = ::CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dot || !bits) {
        if (dot)
            ::DeleteObject(dot);
        return;
    }
    *(DWORD*)bits = ((DWORD)GetRValue(color) << 16) | ((DWORD)GetGValue(color) << 8) | GetBValue(color);
    {
        CSelectedBitmap source(dot, target);
        // The alpha format of 0 means that just the constant alpha counts and the pixel's unused
        // top byte is ignored. Alpha 0 leaves the target unchanged and 255 covers it completely.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
        ::GdiAlphaBlend(target, rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, 1, 1, blend);
    }
    ::DeleteObject(dot);
}

// ---- text ---------------------------------------------------------------

void CDrawTools::TextOutW(CDC* dc, int x, int y, CString& text, CFont* font, UINT align, CRect* rect)
{
    HDC target = _I_Hdc(dc);
    if (!target)
        return;
    // The font must be selected before the text is measured, or the alignment would be worked out
    // with the wrong size.
    HGDIOBJ oldFont = font && font->GetSafeHandle() ? ::SelectObject(target, font->GetSafeHandle()) : nullptr;
    CSize extent = dc->GetTextExtent(text);
    // Alignment needs a rectangle; without one, the text goes to x and y as passed. The two
    // directions are independent, so a direction without a flag keeps its coordinate. Example:
    // text 40 wide, centred in a rectangle 100 wide from 10, starts at 10 + 30 = 40.
    if (rect && align) {
        if (align & ALIGN_LEFT)
            x = rect->left;
        else if (align & ALIGN_HCENTER)
            x = rect->left + (rect->Width() - extent.cx) / 2;
        else if (align & ALIGN_RIGHT)
            x = rect->right - extent.cx;
        if (align & ALIGN_TOP)
            y = rect->top;
        else if (align & ALIGN_VCENTER)
            y = rect->top + (rect->Height() - extent.cy) / 2;
        else if (align & ALIGN_BOTTOM)
            y = rect->bottom - extent.cy;
        // This comes after the alignment has read the rectangle, since it overwrites it with the
        // box the text really takes up.
        if (align & ALIGN_RETURNRECT)
            *rect = CRect(x, y, x + extent.cx, y + extent.cy);
    }
    ::TextOutW(target, x, y, text.GetString(), text.GetLength());
    if (oldFont)
        ::SelectObject(target, oldFont);
}

void CDrawTools::TextOutOrientated(CDC* dc, int x, int y, CString& text, UINT textAlign)
{
    HDC target = _I_Hdc(dc);
    if (!target)
        return;
    // The alignment decides which point of the text (x, y) stands for. It is a lasting setting of
    // the DC and is therefore put back.
    UINT old = ::SetTextAlign(target, textAlign);
    ::TextOutW(target, x, y, text.GetString(), text.GetLength());
    ::SetTextAlign(target, old);
}

void CDrawTools::ShadowText(CDC* dc, int x, int y, CString text, COLORREF first, COLORREF second, int offset,
                            bool twice)
{
    HDC target = _I_Hdc(dc);
    if (!target)
        return;
    COLORREF old = ::SetTextColor(target, first);
    ::TextOutW(target, x, y, text.GetString(), text.GetLength());
    // The second colour is drawn later and so lies on top. The first colour acts as the shadow,
    // and a positive offset puts the main text to its lower right.
    if (twice) {
        ::SetTextColor(target, second);
        ::TextOutW(target, x + offset, y + offset, text.GetString(), text.GetLength());
    }
    ::SetTextColor(target, old);
}

// Shortens the folder part from its end until the path is narrower than maxWidth, for example
// "C:\Data\Pictures\a.png" to "C:\Data\Pict...\a.png". A path that already fits, or has no
// backslash, is left alone.
void CDrawTools::TrimPathToLength(CDC* dc, int maxWidth, CString& path, CFont* font)
{
    HDC target = _I_Hdc(dc);
    int slash = path.ReverseFind(L'\\');
    if (!target || slash < 0)
        return;
    CString folder = path.Left(slash), file = path.Mid(slash + 1);
    HGDIOBJ oldFont = font && font->GetSafeHandle() ? ::SelectObject(target, font->GetSafeHandle()) : nullptr;
    // The file name is never cut. Once the folder is used up the loop ends with "...\" and the
    // name, even if that is still too wide.
    while (dc->GetTextExtent(path).cx >= maxWidth && !folder.IsEmpty()) {
        folder = folder.Left(folder.GetLength() - 1);
        path.Format(L"%s...\\%s", (LPCWSTR)folder, (LPCWSTR)file);
    }
    if (oldFont)
        ::SelectObject(target, oldFont);
}

// Draws a control's text at the control's place on its parent, in the control's own font. The DC
// is expected to use the parent's client coordinates.
void CDrawTools::ControlText(CDC* dc, CWnd* control)
{
    HDC target = _I_Hdc(dc);
    if (!target || !control || !control->GetSafeHwnd())
        return;
    CString text;
    control->GetWindowText(text);
    CRect rect;
    control->GetWindowRect(&rect);
    if (CWnd* parent = control->GetParent())
        parent->ScreenToClient(&rect);
    HFONT font = (HFONT)::SendMessageW(control->GetSafeHwnd(), WM_GETFONT, 0, 0);
    HGDIOBJ oldFont = font ? ::SelectObject(target, font) : nullptr;
    ::DrawTextW(target, text.GetString(), text.GetLength(), &rect, DT_WORDBREAK);
    if (oldFont)
        ::SelectObject(target, oldFont);
}

// Tells whether the point, in the parent's client coordinates, lies on the text of the control
// rather than merely on its area.
bool CDrawTools::HyperlinkHit(CWnd* parent, CWnd* control, CPoint& point)
{
    if (!parent || !parent->GetSafeHwnd() || !control || !control->GetSafeHwnd())
        return false;
    CString text;
    control->GetWindowText(text);
    CRect rect;
    control->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    HDC dc = ::GetDC(control->GetSafeHwnd());
    // A DC from GetDC starts with the system font, so the control's own font has to be selected
    // for the measured width to match what is shown.
    HFONT font = (HFONT)::SendMessageW(control->GetSafeHwnd(), WM_GETFONT, 0, 0);
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::ReleaseDC(control->GetSafeHwnd(), dc);
    CRect hit(rect.left, rect.top, rect.left + extent.cx, rect.top + extent.cy);
    // Text longer than the control is cut off on screen, so the hit area is limited to the control
    // as well.
    hit.IntersectRect(&hit, &rect);
    return hit.PtInRect(point) != FALSE;
}

// ---- colours ------------------------------------------------------------

COLORREF CDrawTools::DimColor(COLORREF color, double factor)
{
    // Factors above 1 brighten and those below darken. A channel that reaches 255 stays there, so
    // strong brightening can shift the hue.
    return RGB(_I_Channel(GetRValue(color) * factor), _I_Channel(GetGValue(color) * factor),
               _I_Channel(GetBValue(color) * factor));
}

COLORREF CDrawTools::DimColor(COLORREF color, int percent)
{
    // The integer counterpart of the factor version: 150 percent of 200 is 300, held at 255, and
    // 75 percent of 255 is 191.
    auto channel = [percent](int v) {
        int x = v * percent / 100;
        return (BYTE)(x > 255 ? 255 : (x < 0 ? 0 : x));
    };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

COLORREF CDrawTools::FadeColor(COLORREF from, COLORREF to, double percent)
{
    // At 0 the result is the first colour and at 100 the second. From 100 to 200 at 25 percent
    // gives 125. Values outside that range continue the line and are clamped.
    auto channel = [percent](int a, int b) { return _I_Channel(a + (b - a) * percent / 100); };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

// Gives a usable colour for any index: after the 28 table entries the palette repeats, 10 percent
// darker each time. A negative index counts as 0, and the name is optional.
COLORREF CDrawTools::GetStdColor(int index, CString* name)
{
    if (index < 0)
        index = 0;
    const StdColor& entry = kStdColors[index % 28];
    int cycle = index / 28;
    if (cycle == 0) {
        if (name)
            *name = entry.name;
        return entry.color;
    }
    // Index 30 is entry 2 in cycle 1, so "Wassermelone 1" at 90 percent. From cycle 10 on, which
    // is index 280, the percentage is 0 or less and the clamp makes the colour black.
    int percent = 100 - 10 * cycle;
    auto channel = [percent](int v) {
        int x = v * percent / 100;
        return (BYTE)(x > 255 ? 255 : (x < 0 ? 0 : x));
    };
    if (name)
        name->Format(L"%s %d", entry.name, cycle);
    return RGB(channel(GetRValue(entry.color)), channel(GetGValue(entry.color)), channel(GetBValue(entry.color)));
}

// ---- windows and cursors ------------------------------------------------

void CDrawTools::RedrawWindow(CWnd* wnd, bool self)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    // RDW_UPDATENOW paints before the call returns instead of waiting for the message loop.
    const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    if (self)
        ::RedrawWindow(wnd->GetSafeHwnd(), nullptr, nullptr, flags);
    // Reaches the direct children, whether or not the window itself was redrawn.
    for (HWND child = ::GetWindow(wnd->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ::RedrawWindow(child, nullptr, nullptr, flags);
}

bool CDrawTools::FitRectToDesktop(CRect& rect, bool clip)
{
    RECT desk;
    ::GetWindowRect(::GetDesktopWindow(), &desk);
    // Right and bottom are handled by moving the whole rectangle, and this comes first so that the
    // left and top edges win if it is too large.
    if (rect.right > desk.right)
        rect.OffsetRect(-(rect.right - desk.right), 0);
    if (rect.bottom > desk.bottom)
        rect.OffsetRect(0, -(rect.bottom - desk.bottom));
    bool corrected = false;
    if (rect.left < desk.left) {
        int shift = desk.left - rect.left;
        rect.left = desk.left;
        // Without clip the right edge moves along and the width is kept; with clip the part
        // outside is cut off. On a desktop 1920 wide, 0 to 2100 first becomes -180 to 1920, then 0
        // to 1920 with clip or 0 to 2100 without.
        if (!clip)
            rect.right += shift;
        corrected = true;
    }
    if (rect.top < desk.top) {
        int shift = desk.top - rect.top;
        rect.top = desk.top;
        if (!clip)
            rect.bottom += shift;
        corrected = true;
    }
    // Only a correction at the left or top is reported. A plain shift in from the right or bottom
    // returns false, although the rectangle has changed.
    return corrected;
}

// Moves the control without changing its size, stacking or activation. Flags are applied in order
// and later ones override earlier ones; a direction without a flag keeps its present position.
void CDrawTools::PlaceCtrl(CWnd* control, CWnd* parent, UINT flags, int margin, int percentX, int percentY)
{
    if (!control || !control->GetSafeHwnd() || !parent || !parent->GetSafeHwnd())
        return;
    HWND ctrl = control->GetSafeHwnd(), par = parent->GetSafeHwnd();
    RECT client;
    ::GetClientRect(par, &client);
    CRect rect;
    ::GetWindowRect(ctrl, &rect);
    // SetWindowPos takes coordinates relative to the control's own parent, so the screen rectangle
    // is converted to those first.
    HWND coords = ::GetParent(ctrl);
    ::MapWindowPoints(nullptr, coords, (LPPOINT)&rect, 2);
    int w = rect.Width(), h = rect.Height();
    int x = rect.left, y = rect.top;
    if (flags & PLACE_BOTTOM)
        y = client.bottom - margin - h;
    if (flags & PLACE_RIGHT)
        x = client.right - margin - w;
    // The percentage places the control's left edge, not its centre, and the margin is not used.
    // In a client area 200 wide, 25 percent gives x = 50.
    if (flags & PLACE_XPERCENT)
        x = (int)((client.right - client.left) * percentX / 100);
    if (flags & PLACE_YPERCENT)
        y = (int)((client.bottom - client.top) * percentY / 100);
    // These place the control outside the given window, lining it up with that window's top or
    // left edge. The window's outer rectangle is taken in the coordinates of its own parent, which
    // suits a control that is its sibling. Both coordinates are set, so earlier flags lose their
    // effect.
    if (flags & (PLACE_LEFTOF | PLACE_RIGHTOF | PLACE_ABOVE | PLACE_BELOW)) {
        RECT outer;
        ::GetWindowRect(par, &outer);
        ::MapWindowPoints(nullptr, ::GetParent(par), (LPPOINT)&outer, 2);
        if (flags & PLACE_LEFTOF) {
            x = outer.left - margin - w;
            y = outer.top;
        }
        if (flags & PLACE_RIGHTOF) {
            x = outer.right + margin;
            y = outer.top;
        }
        if (flags & PLACE_ABOVE) {
            x = outer.left;
            y = outer.top - margin - h;
        }
        if (flags & PLACE_BELOW) {
            x = outer.left;
            y = outer.bottom + margin;
        }
    }
    ::SetWindowPos(ctrl, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Draws a frame and a title band for the control on the parent's surface. Nothing remembers this
// drawing, so it has to be repeated when the parent repaints.
void CDrawTools::DrawNoxFrame(CWnd* control, COLORREF base, COLORREF frame, COLORREF text)
{
    if (!control || !control->GetSafeHwnd())
        return;
    HWND parent = ::GetParent(control->GetSafeHwnd());
    if (!parent)
        return;
    CRect rect;
    ::GetWindowRect(control->GetSafeHwnd(), &rect);
    ::MapWindowPoints(nullptr, parent, (LPPOINT)&rect, 2);
    CClientDC dc(CWnd::FromHandle(parent));
    HBRUSH brush = ::CreateSolidBrush(frame);
    CRect outer = rect;
    // The frame lies one pixel outside the control, so the control does not paint over it.
    outer.InflateRect(1, 1);
    ::FrameRect(dc.GetSafeHdc(), &outer, brush);
    // The band covers the top 20 pixels of the control's own area and fades from the base colour
    // to about three quarters of its brightness. The text is drawn afterwards, transparently, so
    // the fade shows behind it.
    CRect band(rect.left, rect.top, rect.right, rect.top + 20);
    DrawGradient(&dc, band, true, base, DimColor(base, 0.75));
    ::FrameRect(dc.GetSafeHdc(), &band, brush);
    ::DeleteObject(brush);
    CString title;
    control->GetWindowText(title);
    HFONT font = (HFONT)::SendMessageW(control->GetSafeHwnd(), WM_GETFONT, 0, 0);
    HGDIOBJ oldFont = font ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
    int oldMode = ::SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc.GetSafeHdc(), text);
    ::DrawTextW(dc.GetSafeHdc(), title.GetString(), title.GetLength(), &band,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(dc.GetSafeHdc(), oldColor);
    ::SetBkMode(dc.GetSafeHdc(), oldMode);
    if (oldFont)
        ::SelectObject(dc.GetSafeHdc(), oldFont);
}

namespace {
// An address inside the library: the cursor belongs to the library's module.
const char s_cModuleAnchor = 0;

// The cursor's AND and XOR masks (128 bytes each) for the picture.
void I_CursorMasks(const CString& picture, BYTE andMask[128], BYTE xorMask[128])
{
    // Transparent everywhere first (AND set, XOR clear); only whole groups
    // of eight characters are taken from the picture.
    memset(andMask, 0xFF, 128);
    memset(xorMask, 0x00, 128);
    // A 32 x 32 cursor has 1024 pixels, one character each, which fill 128 bytes at eight to a
    // byte. Extra characters are ignored and missing ones stay transparent.
    int length = picture.GetLength();
    if (length > 1024)
        length = 1024;
    for (int group = 0; group + 8 <= length; group += 8) {
        BYTE a = 0, x = 0;
        for (int bit = 0; bit < 8; ++bit) {
            wchar_t ch = picture[group + bit];
            // The leftmost pixel is the highest bit. A dot is transparent, A is black, a star is
            // white and any other character inverts the screen, line breaks included. The group
            // ".A*X...." gives 0x9F for AND and 0x30 for XOR.
            BYTE mask = (BYTE)(0x80 >> bit);
            if (ch == L'.')
                a |= mask;
            else if (ch == L'A')
                ;
            else if (ch == L'*')
                x |= mask;
            else {
                a |= mask;
                x |= mask;
            }
        }
        andMask[group / 8] = a;
        xorMask[group / 8] = x;
    }
}
} // namespace

// The picture is read row by row, 32 characters to a row, and is not changed. The caller owns the
// returned cursor.
HCURSOR CDrawTools::CreateCustomCursor(CPoint hotSpot, CString& picture)
{
    BYTE andMask[128], xorMask[128];
    I_CursorMasks(picture, andMask, xorMask);
    // The module is looked up from an address inside it, so the right one is found whether this
    // code is in a DLL or in the program. The reference count stays unchanged, so no FreeLibrary
    // is needed.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         (LPCWSTR)&s_cModuleAnchor, &module);
    return ::CreateCursor(module, hotSpot.x, hotSpot.y, 32, 32, andMask, xorMask);
}
