#include <gtest/gtest.h>
#include "EditorsTestUtil.h"
#include "ProjectFile.h"
#include "ProjectTestUtil.h"
#include "SymbolContainer.h"
#include "VectorGraphItem.h"

using edtest::MemDC;

namespace {

const COLORREF SymbolDrawWHITE = RGB(255, 255, 255);
const COLORREF SymbolDrawBLACK = RGB(0, 0, 0);
const COLORREF RED = RGB(255, 0, 0);
const COLORREF BLUE = RGB(0, 0, 255);
const COLORREF BOOL_STUB = 0x8080FF;
const COLORREF NUMBER_STUB = 0xFF8080;

CSymbolContainer::GFXITEM& AddItem(CSymbolContainer& s, int type, int x1, int y1, int x2, int y2,
                                   COLORREF col1 = BLUE)
{
    CSymbolContainer::GFXITEM& g = s.AddGfxItem(false);
    g.Type = type;
    g.Pos1 = {x1, y1};
    g.Pos2 = {x2, y2};
    g.Col1 = col1;
    g.Col2 = SymbolDrawWHITE;
    return g;
}

CSymbolContainer::GFXITEM& AddPort(CSymbolContainer& s, int type, const wchar_t* name, int x1, int y1, int x2,
                                   int y2)
{
    CSymbolContainer::GFXITEM& g = AddItem(s, type, x1, y1, x2, y2, SymbolDrawBLACK);
    g.Titel = name;
    return g;
}

struct PLACED
{
    CProjectFile::SYMBOLPAGEREF placement;
    CProjectFile::PORTNEGATIONS negations;
    PLACED(int x, int y)
    {
        placement.X = x;
        placement.Y = y;
    }
    void Negate(bool input, const wchar_t* name, bool negated)
    {
        CProjectFile::PORTNEGATION* entry = new CProjectFile::PORTNEGATION;
        entry->IsInput = input;
        entry->Name = name;
        entry->Negated = negated;
        negations.Add(entry);
    }
};

std::string Rect(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace

TEST(SymbolDrawInstance, PortStubIsRecordedOnTheGrid)
{
    CSymbolContainer s;
    s.SetLocalID(1042);
    s.AddInputPort(L"In", CSymbolContainer::PORT_BOOL);
    AddPort(s, VECTORGRAPH_ITEM::PORTI, L"In", 0, 17, 20, 33);
    PLACED p(0, 0);
    MemDC m(100, 60);
    s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, 1.0);
    ASSERT_EQ(1, s.m_PortRects.GetSize());
    const CSymbolContainer::PORTRECTINFO& port = s.m_PortRects[0];
    EXPECT_EQ("-2,20,12,20", Rect(port.Rect));
    EXPECT_EQ(CString(L"In"), port.Name);
    EXPECT_TRUE(port.IsInput);
    EXPECT_TRUE(port.IsBool);
    EXPECT_FALSE(port.Negated);
    EXPECT_EQ(1042, port.LocalID);
    EXPECT_EQ(&s, port.Symbol);
    // The stub, 3 wide, is drawn one above the recorded height.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(BOOL_STUB, m.At(x, 19)) << x;
    EXPECT_EQ(BOOL_STUB, m.At(5, 18));
    EXPECT_EQ(BOOL_STUB, m.At(5, 20));
    EXPECT_NE(BOOL_STUB, m.At(5, 21));
    EXPECT_NE(BOOL_STUB, m.At(5, 17));
    // The name right of it, centred on the middle of the rounded port (15).
    RECT label = m.Ink(15, 0, 100, 60);
    ASSERT_LT(label.left, label.right);
    EXPECT_LT(label.left, 20);
    EXPECT_NEAR(15, (label.top + label.bottom) / 2, 3);
    // Without a body the stub is the drawn rectangle: the rounded port and
    // half a grid step either side of the stub's line.
    EXPECT_EQ("-2,10,12,25", Rect(s.m_DrawnExtent));
    EXPECT_EQ(1.0, s.m_dZoom);
    EXPECT_DOUBLE_EQ(0.6, s.m_dItemScaleX);
    EXPECT_DOUBLE_EQ(0.6, s.m_dItemScaleY);

    // A number port's stub has the other colour; a redrawing rebuilds the
    // records.
    s.m_Ports[0].Type = CSymbolContainer::PORT_INT;
    MemDC again(100, 60);
    s.DrawSymbolInstance(&again.dc, &p.placement, &p.negations, 1.0);
    ASSERT_EQ(1, s.m_PortRects.GetSize());
    EXPECT_FALSE(s.m_PortRects[0].IsBool);
    EXPECT_EQ(NUMBER_STUB, again.At(5, 19));
}

TEST(SymbolDrawInstance, GridStepFollowsTheZoom)
{
    // An output from (0, 40) to (20, 60): its rounded ends give a middle of
    // 25 at zoom 0.75 (grid 7) and 15 at zoom 0.5 (grid 5).
    struct { double zoom; int top; int left, right; } cases[] = {
        {0.5, 15, 0, 6}, {0.75, 28, 0, 9}, {1.0, 30, 0, 12}, {2.0, 60, 0, 24},
    };
    for (const auto& c : cases) {
        CSymbolContainer s;
        AddPort(s, VECTORGRAPH_ITEM::PORTO, L"Out", 0, 40, 20, 60);
        PLACED p(0, 0);
        MemDC m(100, 100);
        s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, c.zoom);
        ASSERT_EQ(1, s.m_PortRects.GetSize());
        EXPECT_EQ(c.top, s.m_PortRects[0].Rect.top) << c.zoom;
        EXPECT_EQ(c.top, s.m_PortRects[0].Rect.bottom) << c.zoom;
        EXPECT_EQ(c.left, s.m_PortRects[0].Rect.left) << c.zoom;
        EXPECT_EQ(c.right, s.m_PortRects[0].Rect.right) << c.zoom;
        EXPECT_FALSE(s.m_PortRects[0].IsInput);
    }
}

TEST(SymbolDrawInstance, ItemsArePlacedAndScaled)
{
    CSymbolContainer s;
    s.SetName(L"AND");
    AddItem(s, VECTORGRAPH_ITEM::BOX, 0, 0, 100, 50);
    PLACED p(200, 300);
    MemDC m(400, 400);
    s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, 1.0);
    EXPECT_EQ("200,300,260,330", Rect(s.m_DrawnExtent));
    EXPECT_EQ(BLUE, m.At(200, 315));
    EXPECT_EQ(BLUE, m.At(259, 315));
    EXPECT_EQ(BLUE, m.At(230, 300));
    EXPECT_EQ(SymbolDrawWHITE, m.At(230, 315));
    EXPECT_EQ(SymbolDrawWHITE, m.At(261, 315));
    // The name is centred over the drawn rectangle, just above it.
    RECT name = m.Ink(0, 0, 400, 299);
    ASSERT_LT(name.left, name.right);
    EXPECT_NEAR(230, (name.left + name.right) / 2, 2);
    EXPECT_LT(name.bottom, 300);
    EXPECT_GT(name.bottom, 290);

    // Line widths follow the item scale, at least 1.
    CSymbolContainer thick;
    AddItem(thick, VECTORGRAPH_ITEM::LINE, 0, 100, 100, 100).LineWeight = 10;
    MemDC t(200, 200);
    thick.DrawSymbolInstance(&t.dc, &p.placement, &p.negations, 0.5);   // s = 0.3: width 3
    RECT ink = t.Ink(0, 0, 200, 200);
    EXPECT_EQ(3, ink.bottom - ink.top);
    EXPECT_EQ("100,180,130,180", Rect(thick.m_DrawnExtent));
}

TEST(SymbolDrawInstance, SelectionOverlayAndFrame)
{
    CSymbolContainer s;
    AddItem(s, VECTORGRAPH_ITEM::BOX, 0, 0, 100, 100);
    PLACED p(50, 50);
    MemDC plain(200, 200);
    s.DrawSymbolInstance(&plain.dc, &p.placement, &p.negations, 1.0);
    EXPECT_EQ("50,50,110,110", Rect(s.m_DrawnExtent));
    EXPECT_EQ(SymbolDrawWHITE, plain.At(80, 80));
    EXPECT_EQ(SymbolDrawWHITE, plain.At(46, 80));

    s.GetFlags().Set(1);
    MemDC selected(200, 200);
    s.DrawSymbolInstance(&selected.dc, &p.placement, &p.negations, 1.0);
    // 0xE04F4F over white at alpha 80 of 255.
    COLORREF tint = selected.At(80, 80);
    EXPECT_NEAR(79 * 80 / 255 + 255 * 175 / 255, GetRValue(tint), 3);
    EXPECT_NEAR(79 * 80 / 255 + 255 * 175 / 255, GetGValue(tint), 3);
    EXPECT_NEAR(224 * 80 / 255 + 255 * 175 / 255, GetBValue(tint), 3);
    EXPECT_EQ(tint, selected.At(51, 51));
    EXPECT_EQ(tint, selected.At(108, 108));
    EXPECT_EQ(SymbolDrawWHITE, selected.At(111, 80));
    // A red frame two pixels wide, four pixels outside.
    EXPECT_EQ(RED, selected.At(46, 80));
    EXPECT_EQ(RED, selected.At(47, 80));
    EXPECT_EQ(SymbolDrawWHITE, selected.At(48, 80));
    EXPECT_EQ(SymbolDrawWHITE, selected.At(45, 80));
    EXPECT_EQ(RED, selected.At(80, 46));
    EXPECT_EQ(RED, selected.At(113, 80));
    EXPECT_EQ(RED, selected.At(112, 80));
}

TEST(SymbolDrawInstance, NegationCircleOnlyForANegatedEntry)
{
    // The circle of a negated input sits at the inner end of its stub:
    // d = trunc(0.6 x 14) = 8, from x 12 - 8 = 4, top 20 - 4 = 16.
    struct { const char* name; bool input; const wchar_t* entry; bool negated; bool circle; } cases[] = {
        {"negated", true, L"In", true, true},
        {"not negated", true, L"In", false, false},
        {"other direction", false, L"In", true, false},
        {"other name", true, L"Reset", true, false},
        {"no entry", true, nullptr, false, false},
    };
    for (const auto& c : cases) {
        CSymbolContainer s;
        AddPort(s, VECTORGRAPH_ITEM::PORTI, L"In", 0, 17, 20, 33);
        PLACED p(0, 0);
        if (c.entry)
            p.Negate(c.input, c.entry, c.negated);
        MemDC m(100, 60);
        s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, 1.0);
        ASSERT_EQ(1, s.m_PortRects.GetSize());
        EXPECT_EQ(c.circle, s.m_PortRects[0].Negated) << c.name;
        if (c.circle) {
            EXPECT_EQ(SymbolDrawWHITE, m.At(8, 19)) << c.name;     // inside the circle, over the stub
            EXPECT_EQ(SymbolDrawBLACK, m.At(8, 16)) << c.name;     // its top
            EXPECT_EQ(BOOL_STUB, m.At(2, 19)) << c.name;
        } else {
            EXPECT_EQ(BOOL_STUB, m.At(8, 19)) << c.name;
            EXPECT_EQ(SymbolDrawWHITE, m.At(8, 16)) << c.name;
        }
    }
    // The last matching entry counts; an output's circle is at its outer
    // end.
    CSymbolContainer s;
    AddPort(s, VECTORGRAPH_ITEM::PORTO, L"Q", 0, 17, 20, 33);
    PLACED p(0, 0);
    p.Negate(false, L"Q", false);
    p.Negate(false, L"Q", true);
    MemDC m(100, 60);
    s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, 1.0);
    ASSERT_EQ(1, s.m_PortRects.GetSize());
    EXPECT_TRUE(s.m_PortRects[0].Negated);
    EXPECT_EQ("0,20,12,20", Rect(s.m_PortRects[0].Rect));
    EXPECT_EQ(SymbolDrawWHITE, m.At(4, 19));
    EXPECT_EQ(BOOL_STUB, m.At(10, 19));
}

TEST(SymbolDrawInstance, TextOnlySymbolKeepsTheResetRectangle)
{
    CSymbolContainer s;
    s.SetName(L"Hinweis");
    CSymbolContainer::GFXITEM& text = AddItem(s, VECTORGRAPH_ITEM::TEXT, 10, 10, 60, 30, SymbolDrawBLACK);
    text.Titel = L"Zwei&#13;Zeilen";
    text.FontFace = L"Arial";
    text.FontSize = 200;
    PLACED p(0, 0);
    MemDC m(200, 100);
    s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, 1.0);
    EXPECT_EQ("100000,100000,-100000,-100000", Rect(s.m_DrawnExtent));
    // The text is drawn on two lines from its point (6, 6).
    RECT ink = m.Ink(0, 0, 200, 100);
    ASSERT_LT(ink.left, ink.right);
    EXPECT_NEAR(6, ink.left, 2);
    EXPECT_GT(ink.bottom - ink.top, 20);

    // Nothing happens without a device context or a placement.
    AddItem(s, VECTORGRAPH_ITEM::BOX, 0, 0, 10, 10);
    s.DrawSymbolInstance(nullptr, &p.placement, &p.negations, 1.0);
    s.DrawSymbolInstance(&m.dc, nullptr, &p.negations, 1.0);
    EXPECT_EQ("100000,100000,-100000,-100000", Rect(s.m_DrawnExtent));
    // Without a negation list no port is negated.
    AddPort(s, VECTORGRAPH_ITEM::PORTI, L"In", 0, 17, 20, 33);
    s.DrawSymbolInstance(&m.dc, &p.placement, nullptr, 1.0);
    ASSERT_EQ(1, s.m_PortRects.GetSize());
    EXPECT_FALSE(s.m_PortRects[0].Negated);
}

TEST(SymbolDrawPreview, ItemRectangles)
{
    CSymbolContainer s;
    MemDC m(200, 200);
    EXPECT_EQ(CRect(0, 0, 0, 0), s.DrawSymbolPreview(&m.dc, nullptr, 1.0));
    CSymbolContainer::GFXITEM& line = AddItem(s, VECTORGRAPH_ITEM::LINE, 10, 10, 50, 10);
    EXPECT_EQ(CRect(0, 0, 0, 0), s.DrawSymbolPreview(nullptr, &line, 1.0));
    // A line's rectangle is one pixel larger on every side.
    EXPECT_EQ(CRect(9, 9, 51, 11), s.DrawSymbolPreview(&m.dc, &line, 1.0));
    EXPECT_EQ(BLUE, m.At(30, 10));
    EXPECT_EQ(1.0, s.m_dItemScaleX);
    EXPECT_DOUBLE_EQ(0.6, s.m_dItemScaleY);

    // No offset, the zoom alone.
    CSymbolContainer::GFXITEM& box = AddItem(s, VECTORGRAPH_ITEM::S_BOX, 10, 20, 50, 60);
    box.Col2 = RED;
    MemDC b(200, 200);
    EXPECT_EQ(CRect(15, 30, 75, 90), s.DrawSymbolPreview(&b.dc, &box, 1.5));
    EXPECT_EQ(RED, b.At(45, 60));
    EXPECT_EQ(BLUE, b.At(15, 60));

    // A text is one line, the entity of a carriage return shown as it is;
    // its rectangle is the written text's.
    auto textRect = [&s](const wchar_t* text) {
        CSymbolContainer::GFXITEM& item = AddItem(s, VECTORGRAPH_ITEM::TEXT, 10, 10, 11, 11, SymbolDrawBLACK);
        item.Titel = text;
        item.FontFace = L"Arial";
        item.FontSize = 117;
        MemDC t(300, 100);
        return s.DrawSymbolPreview(&t.dc, &item, 1.0);
    };
    CRect literal = textRect(L"a&#13;b"), plainText = textRect(L"ab");
    EXPECT_EQ(10, literal.left);
    EXPECT_EQ(10, literal.top);
    EXPECT_EQ(plainText.Height(), literal.Height());
    EXPECT_GT(literal.Width(), plainText.Width() * 2);
    EXPECT_EQ(textRect(L"a\u2264b"), textRect(L"a<=b"));
}

TEST(SymbolDrawPreview, PortWithLabelBox)
{
    CSymbolContainer s;
    s.AddInputPort(L"Count", CSymbolContainer::PORT_INT);
    CSymbolContainer::GFXITEM& port = AddPort(s, VECTORGRAPH_ITEM::PORTI, L"Count", 0, 17, 20, 33);
    MemDC m(200, 120);
    // Zoom 2: (-8, 34)-(40, 66), middle 50, stub drawn at y 49.
    EXPECT_EQ(CRect(-8, 34, 40, 66), s.DrawSymbolPreview(&m.dc, &port, 2.0));
    EXPECT_EQ(NUMBER_STUB, m.At(20, 49));
    EXPECT_EQ(NUMBER_STUB, m.At(0, 48));
    EXPECT_EQ(0, s.m_PortRects.GetSize());
    // The name on a grey box framed black, right of the stub.
    int grey = 0;
    RECT box = m.Ink(43, 0, 200, 120);
    ASSERT_LT(box.left, box.right);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            grey += m.At(x, y) == RGB(0xD0, 0xD0, 0xD0);
    EXPECT_GT(grey, 50);
    EXPECT_EQ(SymbolDrawBLACK, m.At(box.left, (box.top + box.bottom) / 2));
    EXPECT_NEAR(50, (box.top + box.bottom) / 2, 2);
    EXPECT_LT(box.left, 56);
}

// The sample symbol with two ports placed on a sheet twice, the second
// selected and with its input negated, kept as the test's picture.
TEST(SymbolDrawInstance, SampleOnASheet)
{
    CSymbolContainer s;
    projtest::FillSample(s);
    s.m_GfxItems[0].Orientation = 0;
    AddPort(s, VECTORGRAPH_ITEM::PORTI, L"In", -30, 90, -10, 110);
    AddPort(s, VECTORGRAPH_ITEM::PORTO, L"Out", 110, 150, 130, 170);
    MemDC m(500, 300);
    PLACED first(60, 60), second(400, 140);
    second.Negate(true, L"In", true);
    s.DrawSymbolInstance(&m.dc, &first.placement, &first.negations, 1.0);
    // The box and the tag at (0, 0) widen it; the text does not.
    EXPECT_EQ("54,60,126,192", Rect(s.m_DrawnExtent));
    s.GetFlags().Set(1);
    s.DrawSymbolInstance(&m.dc, &second.placement, &second.negations, 0.75);
    ASSERT_EQ(2, s.m_PortRects.GetSize());
    EXPECT_TRUE(s.m_PortRects[1].Negated || s.m_PortRects[0].Negated);
    ASSERT_TRUE(edtest::SaveBitmapBmp("..\\editors_symbol_sheet.bmp", &m.bitmap));
}

TEST(SymbolDrawInstance, PortOnlySymbolCoversItsStubs)
{
    // As the symbol editor makes a symbol before a body is drawn: an input
    // at (10, 10)-(30, 30) and an output at (550, 10)-(570, 30).
    CSymbolContainer s;
    s.SetName(L"Neu");
    s.AddInputPort(L"A", CSymbolContainer::PORT_BOOL);
    s.AddOutputPort(L"Q", CSymbolContainer::PORT_INT);
    AddPort(s, VECTORGRAPH_ITEM::PORTI, L"A", 10, 10, 30, 30);
    AddPort(s, VECTORGRAPH_ITEM::PORTO, L"Q", 550, 10, 570, 30);
    struct CASE
    {
        double zoom;
        const char* extent;
    } cases[] = {
        // Zoom 1 at (100, 200): the input's stub runs from 103 to 118, the
        // output's from 430 to 442; rounded 210 to 220, stub line 220 and
        // half the 10-pixel grid below it.
        {1.0, "103,210,442,225"},
        // Zoom 2: (200, 400) offset, stubs 207-236 and 860-884, rounded
        // 410 to 440, stub line 420 on the 20-pixel grid.
        {2.0, "207,410,884,440"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.zoom);
        PLACED p(100, 200);
        MemDC m(1000, 600);
        s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, c.zoom);
        EXPECT_EQ(c.extent, Rect(s.m_DrawnExtent));
        ASSERT_EQ(2, s.m_PortRects.GetSize());
        // Every port's stub lies inside the rectangle's width and height.
        for (int k = 0; k < 2; ++k) {
            const RECT& r = s.m_PortRects[k].Rect;
            EXPECT_LE(s.m_DrawnExtent.left, r.left);
            EXPECT_GE(s.m_DrawnExtent.right, r.right);
            EXPECT_LT(s.m_DrawnExtent.top, r.top);
            EXPECT_GT(s.m_DrawnExtent.bottom, r.bottom);
        }
    }
    // A body of its own decides again, ports or not.
    AddItem(s, VECTORGRAPH_ITEM::BOX, 100, 0, 200, 50);
    PLACED p(100, 200);
    MemDC m(1000, 600);
    s.DrawSymbolInstance(&m.dc, &p.placement, &p.negations, 1.0);
    EXPECT_EQ("160,200,220,230", Rect(s.m_DrawnExtent));
}
