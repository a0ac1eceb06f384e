// Test-only helper of the library's test programs: a screen rectangle saved
// as the test's picture artefact (24-bit bottom-up BMP). Plain Win32, so
// that tests of every layer can keep a picture.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <vector>

// The pixels of a screen rectangle, row by row.
inline std::vector<COLORREF> ScreenPixels(const RECT& r)
{
    std::vector<COLORREF> out;
    HDC screen = ::GetDC(nullptr);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(::GetPixel(screen, x, y));
    ::ReleaseDC(nullptr, screen);
    return out;
}

// A bitmap (not selected into any DC) as a 24-bit bottom-up BMP file.
inline bool SaveBitmapHandleBmp(const char* path, HBITMAP bmp)
{
    BITMAP bm = {};
    if (!bmp || !::GetObjectW(bmp, sizeof(bm), &bm))
        return false;
    int w = bm.bmWidth, h = bm.bmHeight;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    int stride = ((w * 3 + 3) / 4) * 4;
    std::vector<BYTE> bits((size_t)(stride * h));
    HDC screen = ::GetDC(nullptr);
    int lines = ::GetDIBits(screen, bmp, 0, (UINT)h, bits.data(), (BITMAPINFO*)&info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (lines != h)
        return false;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + (DWORD)bits.size();
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(&file, sizeof(file), 1, f) == 1 && fwrite(&info, sizeof(info), 1, f) == 1 &&
              fwrite(bits.data(), 1, bits.size(), f) == bits.size();
    return fclose(f) == 0 && ok;
}

inline bool SaveScreenBmp(const char* path, RECT r)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    bool ok = SaveBitmapHandleBmp(path, bmp);
    ::DeleteObject(bmp);
    return ok;
}

// A 24-bit bottom-up BMP as the two writers above write it, read back.
struct BmpFile
{
    int width = 0, height = 0, stride = 0;
    std::vector<BYTE> bits;
    bool Read(const char* path)
    {
        FILE* f = fopen(path, "rb");
        if (!f)
            return false;
        BITMAPFILEHEADER file;
        BITMAPINFOHEADER info;
        bool ok = fread(&file, sizeof(file), 1, f) == 1 && fread(&info, sizeof(info), 1, f) == 1 &&
                  file.bfType == 0x4D42 && info.biBitCount == 24 && info.biHeight > 0;
        if (ok) {
            width = info.biWidth;
            height = info.biHeight;
            stride = ((width * 3 + 3) / 4) * 4;
            bits.resize((size_t)stride * height);
            fseek(f, (long)file.bfOffBits, SEEK_SET);
            ok = fread(bits.data(), 1, bits.size(), f) == bits.size();
        }
        fclose(f);
        return ok;
    }
    COLORREF At(int x, int y) const
    {
        const BYTE* p = &bits[(size_t)(height - 1 - y) * stride + (size_t)x * 3];
        return RGB(p[2], p[1], p[0]);
    }
};
