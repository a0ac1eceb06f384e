// Helpers of the grid tests: a grid on a hidden top-level window (for what
// needs the grid's windows), cells and lines read back as text, and the
// reference measuring of a text in a given font through the screen DC.
#pragma once
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <locale.h>
#include <string>
#include <vector>

// Suites named Screen* use the real display and input: they run only in the
// screen case of grid_tests (grid/Tests.cmake).
#define GRID_REQUIRE_SCREEN()                                                                                   \
    do {                                                                                                        \
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))                                                                  \
            GTEST_SKIP() << "runs in the screen case only";                                              \
    } while (0)

namespace gridtest {

// The edit windows among the children of a window (the in-place editors of
// a grid's drawing window).
inline int EditWindowsOf(HWND host)
{
    int count = 0;
    for (HWND child = ::GetWindow(host, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        ::GetClassNameW(child, name, 32);
        count += _wcsicmp(name, L"Edit") == 0;
    }
    return count;
}

// A hidden parent window; Attach gives the grid its own window on it.
class HiddenHost
{
public:
    HiddenHost()
    {
        m_parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr);
    }
    ~HiddenHost()
    {
        if (m_parent.GetSafeHwnd())
            m_parent.DestroyWindow();
    }
    bool Attach(CQorGrid& grid)
    {
        return m_parent.GetSafeHwnd() &&
               grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &m_parent, 4711);
    }
    CWnd& Parent() { return m_parent; }

private:
    CWnd m_parent;
};

// Ctrl and Shift as the thread's key state shows them (GetKeyState), for the
// life of the object; no real input is sent.
class HeldKeys
{
public:
    HeldKeys(bool ctrl, bool shift)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        ::memcpy(state, m_saved, sizeof(state));
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_LCONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        state[VK_LSHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE m_saved[256];
};

inline std::vector<std::wstring> Lines(CQorGridCell* cell)
{
    std::vector<std::wstring> out;
    CStringArray* text = cell->GetCellText();
    for (INT_PTR i = 0; i < text->GetSize(); ++i)
        out.push_back(std::wstring((LPCWSTR)text->GetAt(i)));
    return out;
}

// Sizes of texts in one font, measured with GetTextExtentPoint32 on a DC
// of the screen, independently of the grid's own drawing DC.
class Reference
{
public:
    explicit Reference(const LOGFONTW& font)
    {
        m_dc = ::CreateCompatibleDC(nullptr);
        m_font = ::CreateFontIndirectW(&font);
        m_old = ::SelectObject(m_dc, m_font);
    }
    ~Reference()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_font);
        ::DeleteDC(m_dc);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    SIZE Extent(const std::wstring& text) const
    {
        SIZE size = {};
        ::GetTextExtentPoint32W(m_dc, text.c_str(), (int)text.size(), &size);
        return size;
    }
    int Width(const std::wstring& text) const { return Extent(text).cx; }
    std::wstring Face() const
    {
        wchar_t face[LF_FACESIZE] = {};
        ::GetTextFaceW(m_dc, LF_FACESIZE, face);
        return face;
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

// A rectangle of a DC read back through a 32-bit DIB section, so that the
// bitmap selected into the DC stays where it is.
struct Picture
{
    int width = 0, height = 0;
    std::vector<DWORD> pixels; // 0x00RRGGBB, top line first

    COLORREF At(int x, int y) const
    {
        DWORD v = pixels[(size_t)y * (size_t)width + (size_t)x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    bool operator==(const Picture& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
    // How many pixels have the colour.
    int Count(COLORREF colour) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == colour;
        return n;
    }
    // The first pixel where the two differ, for a failure message.
    std::string FirstDifference(const Picture& other) const
    {
        if (width != other.width || height != other.height)
            return "sizes differ";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != other.At(x, y)) {
                    char text[96];
                    snprintf(text, sizeof(text), "(%d, %d): %06lX against %06lX", x, y, (unsigned long)At(x, y),
                             (unsigned long)other.At(x, y));
                    return text;
                }
        return "none";
    }
};

inline Picture Grab(HDC dc, const RECT& r)
{
    Picture picture;
    picture.width = r.right - r.left;
    picture.height = r.bottom - r.top;
    if (picture.width <= 0 || picture.height <= 0)
        return picture;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP dib = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, picture.width, picture.height, dc, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    const DWORD* source = (const DWORD*)bits;
    picture.pixels.assign(source, source + (size_t)picture.width * (size_t)picture.height);
    for (DWORD& v : picture.pixels)
        v &= 0x00FFFFFF;
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
    return picture;
}

// Sets the collation of the C runtime for one test (the sort comparators
// read it) and puts the previous one back.
class Collation
{
public:
    explicit Collation(const char* name)
    {
        const char* now = setlocale(LC_COLLATE, nullptr);
        m_previous = now ? now : "C";
        m_ok = setlocale(LC_COLLATE, name) != nullptr;
    }
    ~Collation() { setlocale(LC_COLLATE, m_previous.c_str()); }
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;
    bool Ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok;
};

inline std::string Narrow(const std::wstring& text)
{
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

inline LOGFONTW LogFontOf(CFont* font)
{
    LOGFONTW lf = {};
    font->GetLogFont(&lf);
    return lf;
}

} // namespace gridtest
