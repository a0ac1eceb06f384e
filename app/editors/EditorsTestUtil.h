// Test-only helpers of editors_tests: a white memory bitmap to draw on and
// read pixels from, a stored graphic item turned into a drawing item, and a
// memory bitmap kept as the test's picture artefact (24-bit bottom-up BMP,
// the form of ScreenBmpTestUtil.h).
#pragma once
#include "Afx.h"
#include "SymbolContainer.h"
#include "VectorGraphItem.h"
#include "ScreenBmpTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <stdio.h>
#include <vector>

namespace edtest {

// A property with its value, text and description, appended to s.
inline void AddProperty(CSymbolContainer* s, LPCWSTR name, int value, LPCWSTR text, LPCWSTR desc = L"")
{
    CSymbolContainer::PROPERTY p;
    p.Name = name;
    p.Value = value;
    p.TextValue = text;
    p.Desc = desc;
    s->m_Properties.Add(p);
}

// A memory DC compatible with the screen, its bitmap filled white.
struct MemDC
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int width, height;
    MemDC(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h)
    {
        HDC screen = ::GetDC(nullptr);
        EXPECT_TRUE(dc.CreateCompatibleDC(CDC::FromHandle(screen)));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(CDC::FromHandle(screen), w, h));
        ::ReleaseDC(nullptr, screen);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~MemDC() { dc.SelectObject(old); }
    // The bitmap's picture copied in (from the top-left corner).
    void Paste(CBitmap* picture)
    {
        CDC source;
        source.CreateCompatibleDC(&dc);
        CBitmap* previous = source.SelectObject(picture);
        dc.BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY);
        source.SelectObject(previous);
    }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    // The bounding box of the pixels in (x1, y1, x2, y2) that differ from
    // the background; empty (left > right) when there are none.
    RECT Ink(int x1, int y1, int x2, int y2, COLORREF background = RGB(255, 255, 255)) const
    {
        RECT box = {100000, 100000, -100000, -100000};
        for (int y = std::max(0, y1); y < std::min(height, y2); ++y)
            for (int x = std::max(0, x1); x < std::min(width, x2); ++x)
                if (dc.GetPixel(x, y) != background) {
                    box.left = std::min((int)box.left, x);
                    box.top = std::min((int)box.top, y);
                    box.right = std::max((int)box.right, x + 1);
                    box.bottom = std::max((int)box.bottom, y + 1);
                }
        return box;
    }
    int Count(COLORREF colour) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += dc.GetPixel(x, y) == colour;
        return n;
    }
};

inline bool SameBitmap(const MemDC& a, const MemDC& b)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// A stored graphic item as the previews take it over: the fields of the
// same name, the orientation truncated, a port 20 x 20 from its first point.
inline VECTORGRAPH_ITEM ToItem(const CSymbolContainer::GFXITEM& g)
{
    VECTORGRAPH_ITEM v;
    v.Type = g.Type;
    v.Pos1 = g.Pos1;
    v.Pos2 = g.Pos2;
    if (g.Type == VECTORGRAPH_ITEM::PORTI || g.Type == VECTORGRAPH_ITEM::PORTO)
        v.Pos2 = {g.Pos1.x + 20, g.Pos1.y + 20};
    v.Col1 = g.Col1;
    v.Col2 = g.Col2;
    v.Orientation = (int)g.Orientation;
    v.Page = g.Page;
    v.Titel = g.Titel;
    v.FontFace = g.FontFace;
    v.FontSize = g.FontSize;
    v.FontFlags = (BYTE)g.FontFlags;
    v.LineWeight = g.LineWeight;
    v.UTag = g.UTag;
    v.UValue = g.UValue;
    return v;
}

// The bitmap as a 24-bit bottom-up BMP file.
inline bool SaveBitmapBmp(const char* path, CBitmap* bitmap)
{
    return bitmap && SaveBitmapHandleBmp(path, (HBITMAP)bitmap->GetSafeHandle());
}

} // namespace edtest
