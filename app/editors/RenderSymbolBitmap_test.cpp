#include <gtest/gtest.h>
#include "EditorsTestUtil.h"
#include "ProjectTestUtil.h"
#include "VectorGraphItem.h"
#include <memory>

using edtest::MemDC;

namespace {

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF MAGENTA = 0xFF00FF;

typedef CArray<VECTORGRAPH_ITEM, const VECTORGRAPH_ITEM&> ITEMLIST;

// The top of the description's block: 10 above the title and its text
// height.
int TitleTop(int height, const CString& title)
{
    MemDC m(10, 10);
    CFont font;
    font.CreateFont(-(height / 15), 0, 0, 0, 700, FALSE, TRUE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    CFont* old = m.dc.SelectObject(&font);
    int top = m.dc.GetTextExtent(title).cy + 10;
    m.dc.SelectObject(old);
    return top;
}

// The top of the free area: below the title and the description's block,
// which starts 10 below the title.
int FreeTop(int width, int height, const CString& title, const CString& description)
{
    MemDC m(width, height);
    CFont titleFont, descriptionFont;
    titleFont.CreateFont(-(height / 15), 0, 0, 0, 700, FALSE, TRUE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    descriptionFont.CreateFont((int)(-(height / 15) * 0.7), 0, 0, 0, 400, TRUE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                               0, 0, L"Arial");
    CFont* old = m.dc.SelectObject(&titleFont);
    int top = m.dc.GetTextExtent(title).cy + 10;
    m.dc.SelectObject(&descriptionFont);
    RECT area = {10, top + 10, width - 20, top + 20};
    m.dc.DrawText(description, &area, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    area.bottom = std::min((int)area.bottom, height / 2 - 5);
    m.dc.SelectObject(old);
    return top + area.bottom - area.top;
}

struct LAYOUT
{
    double s;
    int ox, oy;
    int X(int x) const { return ox + (int)(x * s); }   // x of a point 0-based in the items' box
    int Y(int y) const { return oy + (int)(y * s); }
};

LAYOUT Fit(int width, int height, int top, int boxWidth, int boxHeight)
{
    LAYOUT l;
    int freeHeight = height - top - 20;
    l.s = 0.75 * std::min((double)freeHeight / boxHeight, (double)(width - 20) / boxWidth);
    l.oy = top + freeHeight / 2 - (int)(boxHeight * l.s) / 2;
    l.ox = width / 2 - (int)(boxWidth * l.s) / 2;
    return l;
}

CBitmap* Render(VECTORGRAPH_ITEM& holder, const CString& title, const CString& description, const ITEMLIST& items,
                int width, int height, bool gradient = false)
{
    HDC screen = ::GetDC(nullptr);
    CBitmap* bitmap =
        holder.RenderSymbolBitmap(title, description, items, CDC::FromHandle(screen), gradient, width, height);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace

// The sample symbol with an input and an output port on the sides of its
// box, painted as the property pane (300 x 300) and the information card
// (924 x 400) ask for it.
TEST(RenderSymbolBitmap, SampleSymbolWithPortsOnTop)
{
    CSymbolContainer symbol;
    projtest::FillSample(symbol);
    CSymbolContainer::GFXITEM& in = symbol.AddGfxItem(false);
    in.Type = VECTORGRAPH_ITEM::PORTI;
    in.Pos1 = {-10, 100};
    in.Titel = L"In";
    CSymbolContainer::GFXITEM& out = symbol.AddGfxItem(false);
    out.Type = VECTORGRAPH_ITEM::PORTO;
    out.Pos1 = {90, 160};
    out.Titel = L"Out";
    ITEMLIST items;
    for (int i = 0; i < symbol.m_GfxItems.GetSize(); ++i)
        items.Add(edtest::ToItem(symbol.m_GfxItems[i]));
    // The box spans (-10, 20)-(110, 220); the texts stand at (0, 0).
    const int minX = -10, minY = 0, boxWidth = 120, boxHeight = 220;

    struct { int width, height; const char* file; } sizes[] = {
        {300, 300, "..\\editors_symbol_300x300.bmp"},
        {924, 400, "..\\editors_symbol_924x400.bmp"},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.file);
        VECTORGRAPH_ITEM holder;
        std::unique_ptr<CBitmap> bitmap(Render(holder, L"", L"", items, size.width, size.height));
        ASSERT_TRUE(bitmap);
        BITMAP bm = {};
        bitmap->GetObject(sizeof(bm), &bm);
        EXPECT_EQ(size.width, bm.bmWidth);
        EXPECT_EQ(size.height, bm.bmHeight);
        ASSERT_TRUE(edtest::SaveBitmapBmp(size.file, bitmap.get()));
        MemDC m(size.width, size.height);
        m.Paste(bitmap.get());
        EXPECT_EQ((int)(-(size.height / 15) * 0.7 * 1.25), holder.LabelHeight);

        // Frame and background.
        EXPECT_EQ(BLACK, m.At(0, 0));
        EXPECT_EQ(BLACK, m.At(size.width - 1, size.height - 1));
        EXPECT_EQ(BLACK, m.At(size.width / 2, size.height - 1));
        EXPECT_EQ(WHITE, m.At(1, 1));
        EXPECT_EQ(WHITE, m.At(size.width - 2, size.height - 2));

        LAYOUT l = Fit(size.width, size.height, FreeTop(size.width, size.height, L"", L""), boxWidth, boxHeight);
        int left = l.X(-10 - minX), right = l.X(110 - minX), top = l.Y(20 - minY), bottom = l.Y(220 - minY);
        // The box's frame keeps its weight of 3 unscaled; the fill stays
        // the background (an outline box).
        EXPECT_EQ(MAGENTA, m.At(left + 1, (top + bottom) / 2 + 15));
        EXPECT_EQ(MAGENTA, m.At(right - 2, top + 10));
        EXPECT_EQ(MAGENTA, m.At((left + right) / 2, top + 1));
        EXPECT_EQ(MAGENTA, m.At((left + right) / 2, bottom - 2));
        EXPECT_EQ(WHITE, m.At((left + right) / 2, (top + bottom) / 2));
        EXPECT_EQ(WHITE, m.At(left - 2, (top + bottom) / 2 + 15));
        EXPECT_EQ(WHITE, m.At((left + right) / 2, bottom + 1));
        // Centred across, filling three quarters of the free height.
        EXPECT_NEAR(size.width / 2, (left + right) / 2, 1);

        // The ports are compact lines across the frame, painted over it.
        int inMid = (l.Y(120) - l.Y(100)) / 2 + l.Y(100);
        EXPECT_EQ(BLACK, m.At(left + 1, inMid));
        EXPECT_EQ(BLACK, m.At(l.X(10), inMid));
        int outMid = (l.Y(180) - l.Y(160)) / 2 + l.Y(160);
        EXPECT_EQ(BLACK, m.At(right - 2, outMid));
        EXPECT_EQ(BLACK, m.At(l.X(110), outMid));
        // Their names beside them, inside the box: right of the input's
        // line, left of the output's.
        RECT inLabel = m.Ink(l.X(20) + 1, inMid - 12, l.X(20) + 40, inMid + 12);
        ASSERT_LT(inLabel.left, inLabel.right);
        EXPECT_LT(inLabel.left, l.X(20) + 8);
        EXPECT_NEAR((inLabel.top + inLabel.bottom) / 2, inMid, 3);
        RECT outLabel = m.Ink(l.X(100) - 40, outMid - 12, l.X(100) - 1, outMid + 12);
        ASSERT_LT(outLabel.left, outLabel.right);
        EXPECT_GT(outLabel.right, l.X(100) - 8);

        // The texts start at their point (0, 0) of the items' box; nothing
        // is drawn above the items or left of the texts in their rows.
        RECT texts = m.Ink(2, 2, size.width - 2, top - 1);
        ASSERT_LT(texts.left, texts.right);
        EXPECT_NEAR(l.X(0 - minX), texts.left, 2);
        EXPECT_GE(texts.top, l.Y(0 - minY));
        EXPECT_LE(texts.top, l.Y(0 - minY) + 6);
    }
}

TEST(RenderSymbolBitmap, TitleDescriptionAndNoItems)
{
    VECTORGRAPH_ITEM holder;
    ITEMLIST none;
    CString description = L"Verz\u00f6gert eine steigende Flanke um die eingestellte Zeit. "
                          L"Die fallende Flanke geht ohne Verz\u00f6gerung durch. "
                          L"Ein Text, der l\u00e4nger ist als die halbe H\u00f6he des Bildes erlaubt, "
                          L"wird dort abgeschnitten, wo die Zeichnung beginnt. Noch eine Zeile. "
                          L"Und noch eine Zeile, damit es sicher zu viel ist f\u00fcr den Platz.";
    std::unique_ptr<CBitmap> bitmap(Render(holder, L"Zeitglied", description, none, 300, 300));
    ASSERT_TRUE(bitmap);
    ASSERT_TRUE(edtest::SaveBitmapBmp("..\\editors_symbol_titled.bmp", bitmap.get()));
    MemDC m(300, 300);
    m.Paste(bitmap.get());
    EXPECT_EQ(-17, holder.LabelHeight);   // the description's -14 times 1.25

    int titleBottom = TitleTop(300, L"Zeitglied");
    RECT title = m.Ink(2, 2, 298, titleBottom);
    ASSERT_LT(title.left, title.right);
    EXPECT_NEAR(10, title.left, 2);
    EXPECT_GE(title.top, 10);
    EXPECT_LE(title.top, 16);
    // The description is wrapped within the width, starts 10 below the
    // title and ends above the middle.
    RECT text = m.Ink(2, titleBottom + 1, 298, 298);
    ASSERT_LT(text.left, text.right);
    EXPECT_NEAR(10, text.left, 2);
    EXPECT_LE(text.right, 280);
    EXPECT_GE(text.top, titleBottom + 10);
    EXPECT_LE(text.top, titleBottom + 14);
    EXPECT_LE(text.bottom, 300 / 2 - 5);
    EXPECT_GT(text.bottom, 100);

    // With the gradient: 96 grey bands from 240 down.
    std::unique_ptr<CBitmap> banded(Render(holder, L"", L"", none, 200, 192, true));
    ASSERT_TRUE(banded);
    MemDC g(200, 192);
    g.Paste(banded.get());
    EXPECT_EQ(RGB(240, 240, 240), g.At(5, 1));
    EXPECT_EQ(RGB(239, 239, 239), g.At(5, 2));
    EXPECT_EQ(RGB(190, 190, 190), g.At(100, 100));
    EXPECT_EQ(RGB(145, 145, 145), g.At(5, 190));
    EXPECT_EQ(BLACK, g.At(5, 191));

    EXPECT_EQ(nullptr, holder.RenderSymbolBitmap(L"", L"", none, nullptr, false, 300, 300));
}

// Items whose points are all equal have no size to fit: they are drawn at
// their own size in the middle of the free area.
TEST(RenderSymbolBitmap, SymbolWithoutSizeIsCentred)
{
    VECTORGRAPH_ITEM text;
    text.Type = VECTORGRAPH_ITEM::TEXT;
    text.Titel = L"Mitte";
    text.Col1 = BLACK;
    text.Pos1 = text.Pos2 = {5, 5};
    VECTORGRAPH_ITEM line = text;
    line.Type = VECTORGRAPH_ITEM::LINE;
    ITEMLIST items;
    items.Add(text);
    items.Add(line);
    VECTORGRAPH_ITEM holder;
    std::unique_ptr<CBitmap> bitmap(Render(holder, L"", L"", items, 300, 300));
    ASSERT_TRUE(bitmap);
    MemDC m(300, 300);
    m.Paste(bitmap.get());
    int top = FreeTop(300, 300, L"", L"");
    int middle = top + (300 - top - 20) / 2;
    RECT ink = m.Ink(2, 2, 298, 298);
    ASSERT_LT(ink.left, ink.right);
    EXPECT_NEAR(150, ink.left, 2);
    EXPECT_GE(ink.top, middle);
    EXPECT_LE(ink.top, middle + 6);
    EXPECT_LT(ink.bottom, middle + 25);   // 11.7 points at scale 1
}
