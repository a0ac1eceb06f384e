/*
 * Loads a picture from a file or stream into one owned HBITMAP and saves that bitmap in the format
 * its file extension names. Both directions use the GDI+ flat API, declared here by hand. Loading
 * decodes into a GDI+ image, which FromBitmap converts and disposes of; saving first finds an
 * encoder through EncoderFor, then wraps the bitmap in a temporary image. The bitmap stays with
 * the object until it is destroyed, replaced or detached.
 */
#include "AfxImage.h"
#include <vector>

namespace {
typedef void* GpImage;
typedef int GpStatus; // 0 is Ok
// GDI+ reads this memory directly, so the order and types of the fields must stay as they are.
struct StartupInput
{
    UINT32 version;
    void* debugCallback;
    BOOL suppressBackgroundThread;
    BOOL suppressExternalCodecs;
};
struct CodecInfo
{
    CLSID clsid;
    GUID formatID;
    const WCHAR* codecName;
    const WCHAR* dllName;
    const WCHAR* formatDescription;
    const WCHAR* filenameExtension;
    const WCHAR* mimeType;
    DWORD flags;
    DWORD version;
    DWORD sigCount;
    DWORD sigSize;
    const BYTE* sigPattern;
    const BYTE* sigMask;
};
} // namespace

extern "C" {
GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const StartupInput* input, void* output);
GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* path, GpImage* bitmap);
GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpImage* bitmap);
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpImage bitmap, HBITMAP* result, DWORD background);
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette, GpImage* result);
GpStatus WINAPI GdipSaveImageToFile(GpImage image, const WCHAR* path, const CLSID* encoder, const void* params);
GpStatus WINAPI GdipDisposeImage(GpImage image);
GpStatus WINAPI GdipGetImageEncodersSize(UINT* count, UINT* size);
GpStatus WINAPI GdipGetImageEncoders(UINT count, UINT size, CodecInfo* encoders);
}

namespace {
bool StartGdiplus()
{
    // Started once for the process and never shut down: images may live
    // until the process ends.
    static bool started = [] {
        ULONG_PTR token = 0;
        StartupInput input = {1, nullptr, FALSE, FALSE};
        return GdiplusStartup(&token, &input, nullptr) == 0;
    }();
    // A failed start is remembered as well: later calls return false without another attempt.
    return started;
}

// Takes over the image and disposes of it whether or not the conversion works, so callers must not
// use it afterwards.
HRESULT FromBitmap(GpImage image, HBITMAP* out)
{
    *out = nullptr;
    // Pixels that are not opaque are blended with the white background.
    GpStatus st = GdipCreateHBITMAPFromBitmap(image, out, 0xFFFFFFFF);
    GdipDisposeImage(image);
    return st == 0 && *out ? S_OK : E_FAIL;
}

bool EncoderFor(LPCWSTR path, CLSID* clsid)
{
    const wchar_t* dot = wcsrchr(path, L'.');
    if (!dot)
        return false;
    CString ext = CString(L"*") + dot;
    ext.MakeUpper();
    UINT count = 0, size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != 0 || size == 0)
        return false;
    // The size is in bytes and covers the strings behind the array too, so count *
    // sizeof(CodecInfo) would be too small. The codec pointers lead into this buffer.
    std::vector<BYTE> buffer(size);
    CodecInfo* codecs = (CodecInfo*)buffer.data();
    if (GdipGetImageEncoders(count, size, codecs) != 0)
        return false;
    for (UINT i = 0; i < count; ++i) {
        CString list = codecs[i].filenameExtension;
        list.MakeUpper();
        // An encoder lists its patterns as "*.JPG;*.JPEG". Ending both sides with a semicolon
        // forces a whole match, so "*.JP;" is not found in "*.JPG;".
        list += L";";
        if (list.Find(ext + L";") >= 0) {
            *clsid = codecs[i].clsid;
            return true;
        }
    }
    return false;
}
} // namespace

CImage::CImage() : m_hBitmap(nullptr) {}
CImage::~CImage() { Destroy(); }

void CImage::Destroy()
{
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
}

HRESULT CImage::Load(LPCWSTR path)
{
    // Runs before any check, so a failed load leaves the object empty instead of keeping the old
    // picture.
    Destroy();
    GpImage image = nullptr;
    if (!path || !StartGdiplus() || GdipCreateBitmapFromFile(path, &image) != 0 || !image)
        return E_FAIL;
    return FromBitmap(image, &m_hBitmap);
}

HRESULT CImage::Load(IStream* stream)
{
    Destroy();
    GpImage image = nullptr;
    if (!stream || !StartGdiplus() || GdipCreateBitmapFromStream(stream, &image) != 0 || !image)
        return E_FAIL;
    return FromBitmap(image, &m_hBitmap);
}

HRESULT CImage::Save(LPCWSTR path) const
{
    CLSID encoder;
    if (!m_hBitmap || !path || !StartGdiplus() || !EncoderFor(path, &encoder))
        return E_FAIL;
    GpImage image = nullptr;
    if (GdipCreateBitmapFromHBITMAP(m_hBitmap, nullptr, &image) != 0 || !image)
        return E_FAIL;
    GpStatus st = GdipSaveImageToFile(image, path, &encoder, nullptr);
    GdipDisposeImage(image);
    return st == 0 ? S_OK : E_FAIL;
}

void CImage::Attach(HBITMAP bitmap)
{
    // Frees the previous bitmap; from here on the object owns the new one and deletes it.
    Destroy();
    m_hBitmap = bitmap;
}

HBITMAP CImage::Detach()
{
    HBITMAP h = m_hBitmap;
    // Cleared so that the destructor does not delete a bitmap the caller now owns.
    m_hBitmap = nullptr;
    return h;
}

int CImage::GetWidth() const
{
    BITMAP bm;
    // Asks GDI on each call, and gives 0 when there is no bitmap or the query fails.
    return m_hBitmap && GetObjectW(m_hBitmap, sizeof(bm), &bm) ? bm.bmWidth : 0;
}

int CImage::GetHeight() const
{
    BITMAP bm;
    return m_hBitmap && GetObjectW(m_hBitmap, sizeof(bm), &bm) ? bm.bmHeight : 0;
}
