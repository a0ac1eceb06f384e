/*
 * Checks the items' geometry, text substitution and drawing by comparing exact points and by
 * reading back pixels from small memory bitmaps. The point and shape tests call the helpers
 * directly with tables of expected numbers. The drawing tests paint an item into a MemDC and then
 * probe single pixels, count colours, measure the extent of the ink or compare two bitmaps. Where
 * the look depends on a font, the expected picture is mostly drawn by the same code from an
 * equivalent item, so no glyph shapes are fixed here.
 */
#include <gtest/gtest.h>
#include "EditorsTestUtil.h"
#include "GfxShapes.h"
#include "VectorGraphItem.h"
#include <string>

using edtest::MemDC;

namespace {

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF RED = RGB(255, 0, 0);
const COLORREF GREEN = RGB(0, 160, 0);
const COLORREF BLUE = RGB(0, 0, 255);

// Joins the points as "x,y x,y", so that a whole shape is compared as one string and a failure
// shows every corner at once.
std::string Points(const POINT* p, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? " " : "") + std::to_string(p[i].x) + "," + std::to_string(p[i].y);
    return out;
}

// Fields not set here keep the defaults of VECTORGRAPH_ITEM. The differing default colours let a
// probe tell the frame (blue) from the filling (green).
VECTORGRAPH_ITEM Item(int type, int x1, int y1, int x2, int y2, COLORREF col1 = BLUE, COLORREF col2 = GREEN)
{
    VECTORGRAPH_ITEM item;
    item.Type = type;
    item.Pos1 = {x1, y1};
    item.Pos2 = {x2, y2};
    item.Col1 = col1;
    item.Col2 = col2;
    return item;
}

// Text is smoothed: its colour shows in some of its pixels, not all.
bool HasReddish(const MemDC& m, const RECT& r)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = m.At(x, y);
            // The margin of 60 accepts red blended halfway into white, (255, 128, 128), and
            // rejects white, black and greys, whose three parts are equal.
            if (GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60)
                return true;
        }
    return false;
}

} // namespace

TEST(VectorGraphItemPoints, RotatePointSnapsToWholeNumbers)
{
    // ex and ey are the expected point after turning (x, y) about the origin by the given degrees.
    struct { int x, y; double degrees; int ex, ey; } cases[] = {
        {100, 0, 90, 0, 100},      // cos 90 is not exactly 0
        {10, 0, 45, 7, 7},         // 7.07 truncated
        {1, 1, 180, -1, -1},       // -0.99999... snaps to -1
        {-10, 0, 45, -7, -7},
        {100, 0, -90, 0, -100},
        {5, 7, 0, 5, 7},
        {100, 0, 360, 100, 0},
    };
    for (const auto& c : cases) {
        POINT p = {c.x, c.y};
        VECTORGRAPH_ITEM::RotatePoint(p, c.degrees);
        EXPECT_EQ(c.ex, p.x) << c.x << "," << c.y << " by " << c.degrees;
        EXPECT_EQ(c.ey, p.y) << c.x << "," << c.y << " by " << c.degrees;
    }
}

TEST(VectorGraphItemPoints, SetZoomCapturesTheUnscaledPointsOnce)
{
    VECTORGRAPH_ITEM item;
    item.Pos1 = {10, -15};
    item.Pos2 = {33, 41};
    item.SetZoom(2.0);
    EXPECT_EQ(10, item.OrigPos1.x);
    EXPECT_EQ(-15, item.OrigPos1.y);
    EXPECT_EQ(33, item.OrigPos2.x);
    EXPECT_EQ(41, item.OrigPos2.y);
    EXPECT_EQ(20, item.Pos1.x);
    EXPECT_EQ(-30, item.Pos1.y);
    EXPECT_EQ(66, item.Pos2.x);
    EXPECT_EQ(82, item.Pos2.y);
    EXPECT_EQ(2.0, item.Zoom);
    // Computed from the stored 10, not from the zoomed 20, so going back to zoom 1 restores the
    // exact points and rounding does not add up over several zooms.
    item.SetZoom(1.0);
    EXPECT_EQ(10, item.Pos1.x);
    EXPECT_EQ(-15, item.Pos1.y);
    EXPECT_EQ(33, item.Pos2.x);
    EXPECT_EQ(41, item.Pos2.y);
    // Truncated toward zero.
    item.SetZoom(0.5);
    EXPECT_EQ(5, item.Pos1.x);
    EXPECT_EQ(-7, item.Pos1.y);
    EXPECT_EQ(16, item.Pos2.x);
    // The unscaled points are taken once: an offset afterwards is lost by
    // the next zoom, which is why the preview moves items before zooming.
    item.Offset(100, 100);
    // 5 from the zoom of 0.5 plus the offset of 100; the stored point stays at 10, and so the zoom
    // to 1 lands on 10 again.
    EXPECT_EQ(105, item.Pos1.x);
    EXPECT_EQ(10, item.OrigPos1.x);
    item.SetZoom(1.0);
    EXPECT_EQ(10, item.Pos1.x);
}

TEST(VectorGraphItemPoints, EndPointOfTextAtZoomTwoKeepsTheGivenPointUnscaled)
{
    VECTORGRAPH_ITEM text;
    text.Type = VECTORGRAPH_ITEM::TEXT;
    text.Titel = L"Verz\u00f6gerung";
    // Set directly, without SetZoom, so that the setters below have to derive the unscaled points
    // themselves: 10 / 2 = 5 for the start, and 41 / 2 truncated to 20 for the end.
    text.Zoom = 2.0;
    text.SetStartPoint(10, 20);
    EXPECT_EQ(5, text.OrigPos1.x);
    EXPECT_EQ(10, text.OrigPos1.y);
    text.SetEndPoint(41, 61);
    EXPECT_EQ(20, text.OrigPos2.x);
    EXPECT_EQ(30, text.OrigPos2.y);
    SIZE extent = text.GetTextExtent();
    EXPECT_GT(extent.cx, 0);
    // For a text the end that counts on screen is the start plus the measured extent, not the
    // given (41, 61).
    EXPECT_EQ(10 + extent.cx, text.Pos2.x);
    EXPECT_EQ(20 + extent.cy, text.Pos2.y);
    // Measured in the font at twice its size.
    VECTORGRAPH_ITEM single = text;
    single.Zoom = 1.0;
    // Twice the font size should give about twice the width; asking for more than one and a half
    // times leaves room for the rounding of glyph widths.
    EXPECT_GT(extent.cx, single.GetTextExtent().cx * 3 / 2);
}

TEST(VectorGraphItemShapes, BoundingRectAlwaysHoldsTheOrigin)
{
    POINT points[] = {{5, 7}, {20, 3}, {9, 30}};
    RECT r;
    // The left edge is 0 although the smallest x is 5: the rectangle covers the points together
    // with (0, 0).
    BoundingRect(r, points, 3);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(20, r.right);
    EXPECT_EQ(30, r.bottom);
    POINT negative[] = {{-5, -7}, {-20, 3}};
    // Both x values are negative, so here the right edge is the one held at 0 by the origin.
    BoundingRect(r, negative, 2);
    EXPECT_EQ(-20, r.left);
    EXPECT_EQ(-7, r.top);
    EXPECT_EQ(0, r.right);
    EXPECT_EQ(3, r.bottom);
    // Without points nothing but the origin remains, an empty rectangle at zero.
    BoundingRect(r, points, 0);
    EXPECT_EQ(0, r.left + r.top + r.right + r.bottom);
}

TEST(VectorGraphItemShapes, FittedBoxesAndTriangles)
{
    // The corners keep the order of the base shape, so at 90 degrees the box's first corner is the
    // top right one. At 30 degrees the turned unit square is cos 30 + sin 30 = 1.366 wide, which
    // puts its top corner at 0.5 / 1.366 of the side: 36.6, rounded to 37.
    struct { const POINT* base; int count; double degrees; RECT area; const char* expected; } cases[] = {
        {GFX_BOX_BASE, 4, 0, {0, 0, 100, 50}, "0,0 100,0 100,50 0,50"},
        // A diamond touching the middles of the sides.
        {GFX_BOX_BASE, 4, 45, {0, 0, 100, 50}, "50,0 100,25 50,50 0,25"},
        {GFX_BOX_BASE, 4, 45, {10, 20, 110, 70}, "60,20 110,45 60,70 10,45"},
        {GFX_BOX_BASE, 4, 90, {0, 0, 100, 50}, "100,0 100,50 0,50 0,0"},
        {GFX_BOX_BASE, 4, 30, {0, 0, 100, 100}, "37,0 100,37 63,100 0,63"},
        {GFX_TRIANGLE_BASE, 3, 0, {0, 0, 30, 30}, "0,0 30,15 0,30"},
        {GFX_TRIANGLE_BASE, 3, 90, {0, 0, 30, 30}, "30,0 15,30 0,0"},
        // Without width: a flat shape, no division by the item's size.
        {GFX_BOX_BASE, 4, 0, {40, 10, 40, 50}, "40,10 40,10 40,50 40,50"},
    };
    for (const auto& c : cases) {
        POINT out[4];
        FitRotatedShape(out, c.base, c.count, c.degrees, c.area.left, c.area.top, c.area.right, c.area.bottom);
        EXPECT_EQ(c.expected, Points(out, c.count)) << c.degrees << " degrees";
    }
}

TEST(VectorGraphItemShapes, HalfCirclePointTable)
{
    // Points 0, 1, 15, 16, 30 and 31 of (10, 20)-(72, 51).
    struct { int orientation; const char* expected; } cases[] = {
        {90, "72,20 70,30 42,50 40,50 12,30 10,20"},     // flat side at the top
        {180, "72,20 51,21 11,35 11,36 51,50 72,51"},    // right
        {270, "10,51 12,41 40,21 42,21 70,41 72,51"},    // bottom
        {0, "10,20 31,21 71,35 71,36 31,50 10,51"},      // left
        {45, "10,20 31,21 71,35 71,36 31,50 10,51"},     // like 0
    };
    for (const auto& c : cases) {
        POINT out[32];
        ASSERT_TRUE(HalfCirclePoints(out, 10, 20, 72, 51, c.orientation));
        POINT picked[] = {out[0], out[1], out[15], out[16], out[30], out[31]};
        EXPECT_EQ(c.expected, Points(picked, 6)) << c.orientation;
    }
    // A flat side without length has no curve.
    POINT out[32];
    EXPECT_FALSE(HalfCirclePoints(out, 50, 20, 50, 60, 90));
    EXPECT_FALSE(HalfCirclePoints(out, 20, 40, 60, 40, 0));
    EXPECT_TRUE(HalfCirclePoints(out, 20, 40, 60, 40, 90));   // flat the other way: a flat curve
}

TEST(VectorGraphItemText, SubstitutionTable)
{
    // Drawn is the result with the flag true, preview with it false. The two differ in the "&#13;"
    // row: with true it becomes a line feed, with false the entity stays as written.
    struct { const wchar_t* text; const wchar_t* drawn; const wchar_t* preview; } cases[] = {
        {L"a<=b", L"a\u2264b", L"a\u2264b"},
        {L"a>=b != c +-1", L"a\u2265b \u2260 c \u00b11", L"a\u2265b \u2260 c \u00b11"},
        {L"x&amp;amp;#196;y", L"x\u00c4y", L"x\u00c4y"},
        // One escape less: only the ampersand comes back.
        {L"x&amp;#196;y", L"x&#196;y", L"x&#196;y"},
        {L"&amp;#215;", L"&#215;", L"&#215;"},
        // 215 (not 220) is the capital U umlaut: stored symbols use it.
        {L"&amp;amp;#215;", L"\u00dc", L"\u00dc"},
        {L"&amp;amp;#214;&amp;amp;#223;&amp;amp;#228;&amp;amp;#246;&amp;amp;#252;", L"\u00d6\u00df\u00e4\u00f6\u00fc",
         L"\u00d6\u00df\u00e4\u00f6\u00fc"},
        {L"a&#13;b", L"a\nb", L"a&#13;b"},
        {L"R&amp;D", L"R&D", L"R&D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.drawn), SubstituteSymbolText(c.text, true)) << CString(c.text);
        EXPECT_EQ(CString(c.preview), SubstituteSymbolText(c.text, false)) << CString(c.text);
    }
}

TEST(VectorGraphItemText, RoundingToTheGrid)
{
    // The value goes up when its remainder reaches k / 2 in whole numbers: for 7 the limit is 3,
    // so 24 gives 28 and 23 gives 21. Remainders of negative values are not above zero, so -15 and
    // -19 both move toward zero, to -10.
    struct { int value, k, expected; } cases[] = {
        {15, 10, 20}, {14, 10, 10}, {19, 10, 20}, {20, 10, 20}, {25, 7, 28}, {23, 7, 21},
        {24, 7, 28},  {-15, 10, -10}, {-19, 10, -10}, {6, 5, 5}, {7, 5, 10}, {0, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, RoundToMultiple(c.value, c.k)) << c.value << " to " << c.k;
    EXPECT_EQ(13, RoundToMultiple(13, 0));   // no grid below zoom 0.1
}

TEST(VectorGraphItemDraw, TextDrawing)
{
    // Start and end point are the same here, since drawing a text uses the start alone.
    auto drawText = [](MemDC& m, const wchar_t* text, int size, const wchar_t* face = L"Arial") {
        VECTORGRAPH_ITEM item = Item(VECTORGRAPH_ITEM::TEXT, 10, 10, 10, 10, BLACK);
        item.Titel = text;
        item.FontSize = size;
        item.FontFace = face;
        item.DrawGfxItem(&m.dc, 1.0);
    };
    // FontSize 0 is drawn at 11.7 points.
    MemDC zero(200, 80), standard(200, 80), larger(200, 80);
    drawText(zero, L"Abgleich", 0);
    drawText(standard, L"Abgleich", 117);
    drawText(larger, L"Abgleich", 200);
    EXPECT_TRUE(edtest::SameBitmap(zero, standard));
    // Guards the comparison above: two empty bitmaps would be equal as well, but then the larger
    // text would match too.
    EXPECT_FALSE(edtest::SameBitmap(zero, larger));
    RECT ink = zero.Ink(0, 0, 200, 80);
    // One pixel of tolerance on the left, because smoothing may spread a glyph slightly beyond its
    // start.
    EXPECT_GE(ink.left, 9);
    EXPECT_GE(ink.top, 10);

    // The signs are drawn, not their spelling.
    MemDC spelled(200, 80), sign(200, 80);
    drawText(spelled, L"a<=b", 117);
    drawText(sign, L"a\u2264b", 117);
    EXPECT_TRUE(edtest::SameBitmap(spelled, sign));

    // The entity of a carriage return starts a second line at the same left.
    MemDC twoLines(200, 80), oneLine(200, 80);
    drawText(twoLines, L"Eingang&#13;Aus", 117);
    drawText(oneLine, L"Eingang", 117);
    RECT first = oneLine.Ink(0, 0, 200, 80), both = twoLines.Ink(0, 0, 200, 80);
    // Two lines must be clearly higher than one. "Aus" is shorter than "Eingang", so the right
    // edge must not grow either, as it would if both words stood on one line.
    EXPECT_GT(both.bottom - both.top, (first.bottom - first.top) * 3 / 2);
    EXPECT_LE(both.right, first.right + 2);
    EXPECT_NEAR(first.left, both.left, 1);

    // An empty face is drawn in the fallback face, like the measuring.
    MemDC empty(200, 80), fallback(200, 80);
    drawText(empty, L"Abgleich", 117, L"");
    drawText(fallback, L"Abgleich", 117, L"Garamond");
    // Holds even where Garamond is not installed, since both items then get the same substitute.
    EXPECT_TRUE(edtest::SameBitmap(empty, fallback));

    // A tag writes its name, " = " and its value.
    MemDC tag(200, 80), written(200, 80);
    VECTORGRAPH_ITEM item = Item(VECTORGRAPH_ITEM::TAG, 10, 10, 10, 10, BLACK);
    item.UTag = L"Delay";
    item.UValue = L"100";
    item.DrawGfxItem(&tag.dc, 1.0);
    // The text item with the expected spelling serves as the reference, at the same place and in
    // the same size and colour.
    drawText(written, L"Delay = 100", 117);
    EXPECT_TRUE(edtest::SameBitmap(tag, written));
}

TEST(VectorGraphItemDraw, FontFlagsMakeTheWeight)
{
    auto draw = [](MemDC& m, int flags) {
        VECTORGRAPH_ITEM item = Item(VECTORGRAPH_ITEM::TEXT, 5, 5, 5, 5, BLACK);
        // Capital M has many upright strokes, which makes a change of weight show clearly in the
        // count of fully black pixels, and no descender, so a lower bottom edge can come only from
        // the underline.
        item.Titel = L"MMMMMMMM";
        item.FontSize = 200;
        item.FontFlags = (BYTE)flags;
        item.DrawGfxItem(&m.dc, 1.0);
    };
    MemDC plain(300, 60), bold(300, 60), boldLight(300, 60), underline(300, 60);
    draw(plain, 0);
    draw(bold, 1);
    draw(boldLight, 1 | 16);   // bold wins over light
    draw(underline, 4);
    EXPECT_GT(bold.Count(BLACK), plain.Count(BLACK));
    EXPECT_TRUE(edtest::SameBitmap(bold, boldLight));
    RECT a = plain.Ink(0, 0, 300, 60), b = underline.Ink(0, 0, 300, 60);
    EXPECT_GT(b.bottom, a.bottom);
}

TEST(VectorGraphItemDraw, ShapesByKind)
{
    // A point of the drawing and the colour it must have there.
    struct PROBE { int x, y; COLORREF colour; };
    struct CASE { const char* name; VECTORGRAPH_ITEM item; std::vector<PROBE> probes; };
    auto with = [](VECTORGRAPH_ITEM item, int orientation, int weight) {
        item.Orientation = orientation;
        item.LineWeight = weight;
        return item;
    };
    // Right and bottom are exclusive, so a box from 20 to 120 has its last frame column at 119.
    // With a weight of 3 the frame covers columns 20 to 22, and 23 is already inside. For turned
    // and round shapes the probes near the corners of the area must stay white.
    std::vector<CASE> cases = {
        {"line", Item(VECTORGRAPH_ITEM::LINE, 10, 10, 100, 10, RED), {{50, 10, RED}, {50, 12, WHITE}}},
        {"box", Item(VECTORGRAPH_ITEM::BOX, 20, 20, 120, 70),
         {{20, 45, BLUE}, {70, 20, BLUE}, {119, 45, BLUE}, {70, 69, BLUE}, {70, 45, WHITE}, {21, 21, WHITE}}},
        {"filled box", Item(VECTORGRAPH_ITEM::S_BOX, 20, 20, 120, 70),
         {{20, 45, BLUE}, {70, 45, GREEN}, {121, 45, WHITE}}},
        // The frame keeps the item's line weight.
        {"thick box", with(Item(VECTORGRAPH_ITEM::BOX, 20, 20, 120, 70), 0, 3),
         {{22, 45, BLUE}, {23, 45, WHITE}}},
        {"diamond", with(Item(VECTORGRAPH_ITEM::S_BOX, 20, 20, 120, 70), 45, 1),
         {{22, 22, WHITE}, {117, 67, WHITE}, {70, 45, GREEN}, {21, 45, BLUE}, {70, 21, BLUE}}},
        {"ellipse", Item(VECTORGRAPH_ITEM::ELLIPSE, 20, 20, 120, 70),
         {{70, 45, WHITE}, {21, 21, WHITE}, {70, 20, BLUE}, {20, 45, BLUE}}},
        {"filled ellipse", Item(VECTORGRAPH_ITEM::S_ELLIPSE, 20, 20, 120, 70),
         {{70, 45, GREEN}, {21, 21, WHITE}, {70, 20, BLUE}}},
        {"triangle", Item(VECTORGRAPH_ITEM::S_TRIANGLE, 20, 20, 80, 80),
         {{30, 50, GREEN}, {75, 25, WHITE}, {75, 75, WHITE}, {20, 50, BLUE}}},
        {"turned triangle", with(Item(VECTORGRAPH_ITEM::S_TRIANGLE, 20, 20, 80, 80), 90, 1),
         {{50, 30, GREEN}, {25, 75, WHITE}, {75, 75, WHITE}, {50, 20, BLUE}}},
        {"half circle left", Item(VECTORGRAPH_ITEM::S_HCIRC, 20, 20, 80, 80),
         {{25, 50, GREEN}, {78, 22, WHITE}, {78, 78, WHITE}, {20, 50, BLUE}}},
        {"half circle top", with(Item(VECTORGRAPH_ITEM::S_HCIRC, 20, 20, 80, 80), 90, 1),
         {{50, 25, GREEN}, {22, 78, WHITE}, {78, 78, WHITE}, {50, 20, BLUE}}},
        {"half circle outline", with(Item(VECTORGRAPH_ITEM::HCIRC, 20, 20, 80, 80), 180, 1),
         {{70, 50, WHITE}, {22, 22, WHITE}, {79, 50, BLUE}}},
    };
    for (auto& c : cases) {
        // A new bitmap for each case, so that no probe sees the ink of an earlier shape.
        MemDC m(160, 100);
        c.item.DrawGfxItem(&m.dc, 1.0);
        for (const PROBE& p : c.probes)
            EXPECT_EQ(p.colour, m.At(p.x, p.y)) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST(VectorGraphItemDraw, NothingForPageIndexUnknownKindsAndNoDC)
{
    // PAGEINDEX is a known kind that draws nothing; the other numbers must reach the default
    // branch of the switch.
    for (int type : {(int)VECTORGRAPH_ITEM::PAGEINDEX, 14, 99, -1}) {
        MemDC m(100, 60);
        Item(type, 10, 10, 90, 50).DrawGfxItem(&m.dc, 1.0);
        EXPECT_EQ(100 * 60, m.Count(WHITE)) << type;
    }
    VECTORGRAPH_ITEM box = Item(VECTORGRAPH_ITEM::S_BOX, 10, 10, 90, 50);
    box.DrawGfxItem(nullptr, 1.0);
    // The draw call returns early without a DC, but DrawAt must still undo its offset, which the
    // next check confirms.
    box.DrawAt(nullptr, 5, 5, 1.0);
    EXPECT_EQ(10, box.Pos1.x);
}

TEST(VectorGraphItemDraw, HalfCircleWithoutFlatSideDrawsWithinItsPlace)
{
    for (int orientation : {90, 180, 270, 0}) {
        // At 90 and 270 degrees the flat side runs along the width, otherwise along the height.
        // The item is given no extent in just that direction.
        bool flatIsWidth = orientation == 90 || orientation == 270;
        VECTORGRAPH_ITEM item = flatIsWidth ? Item(VECTORGRAPH_ITEM::S_HCIRC, 50, 20, 50, 60)
                                            : Item(VECTORGRAPH_ITEM::S_HCIRC, 30, 40, 70, 40);
        item.Orientation = orientation;
        item.LineWeight = 3;
        MemDC m(120, 100);
        item.DrawGfxItem(&m.dc, 1.0);
        // The flat side alone, a line of the frame's width (its two ends
        // are one point here), and nothing else.
        POINT end[32];
        // The return value is ignored, as HalfCirclePoints gives false for such an area; end[0] is
        // used as the place of the flat side.
        HalfCirclePoints(end, item.Pos1.x, item.Pos1.y, item.Pos2.x, item.Pos2.y, orientation);
        RECT ink = m.Ink(0, 0, 120, 100);
        ASSERT_LT(ink.left, ink.right) << orientation;
        // A line of weight 3 reaches one pixel to either side of its point, and one more is
        // allowed for rounding. The right and bottom limits are one larger because those edges are
        // exclusive.
        EXPECT_GE(ink.left, end[0].x - 2) << orientation;
        EXPECT_LE(ink.right, end[0].x + 3) << orientation;
        EXPECT_GE(ink.top, end[0].y - 2) << orientation;
        EXPECT_LE(ink.bottom, end[0].y + 3) << orientation;
        EXPECT_EQ(BLUE, m.At(end[0].x, end[0].y)) << orientation;
        // Without a curve there is no area to fill, so the fill colour must not appear.
        EXPECT_EQ(0, m.Count(GREEN)) << orientation;
    }
}

TEST(VectorGraphItemDraw, ScaleAndZoomOfTheSetUp)
{
    // The scale multiplies the points once more; the pen takes the scale,
    // or the item's zoom at scale 1.
    VECTORGRAPH_ITEM line = Item(VECTORGRAPH_ITEM::LINE, 10, 10, 50, 10, RED);
    line.LineWeight = 2;
    MemDC scaled(120, 60);
    // The line from (10, 10) to (50, 10) lands on y 20 between x 20 and 100, and the pen becomes 2
    // * 2 = 4 wide.
    line.DrawGfxItem(&scaled.dc, 2.0);
    EXPECT_EQ(RED, scaled.At(90, 20));
    EXPECT_EQ(WHITE, scaled.At(90, 10));
    RECT ink = scaled.Ink(0, 0, 120, 60);
    EXPECT_EQ(4, ink.bottom - ink.top);

    // Set directly, so the points stay where they are and the pen alone changes, to 2 * 3 = 6.
    line.Zoom = 3.0;
    MemDC zoomed(120, 60);
    line.DrawGfxItem(&zoomed.dc, 1.0);
    ink = zoomed.Ink(0, 0, 120, 60);
    EXPECT_EQ(6, ink.bottom - ink.top);

    // DrawAt moves the drawing and gives the item back unmoved.
    MemDC moved(120, 60);
    line.Zoom = 1.0;
    // The line now runs from x 40 to 80 at y 30. The pixel at (20, 10) lies on its unmoved place
    // and must stay white.
    line.DrawAt(&moved.dc, 30, 20, 1.0);
    EXPECT_EQ(RED, moved.At(60, 30));
    EXPECT_EQ(WHITE, moved.At(20, 10));
    EXPECT_EQ(10, line.Pos1.x);
    EXPECT_EQ(10, line.Pos1.y);
    EXPECT_EQ(50, line.Pos2.x);
}

TEST(VectorGraphItemDraw, Ports)
{
    // The white fill colour keeps the inside of the box free of ink, so that the letter can be
    // measured on its own.
    auto port = [](int type, bool compact, int labelHeight) {
        VECTORGRAPH_ITEM item = Item(type, 60, 20, 80, 40, RED, WHITE);
        item.Titel = L"Enable";
        item.Compact = compact;
        item.LabelHeight = labelHeight;
        return item;
    };
    // Compact with a label: a black line across the middle, the name in
    // the line colour beside it (right of an input, left of an output).
    MemDC in(200, 60);
    port(VECTORGRAPH_ITEM::PORTI, true, -12).DrawGfxItem(&in.dc, 1.0);
    // The last pixel is 79 because LineTo leaves out its end point.
    for (int x = 60; x < 80; ++x)
        EXPECT_EQ(BLACK, in.At(x, 30)) << x;
    EXPECT_EQ(WHITE, in.At(70, 25));
    RECT label = in.Ink(81, 0, 200, 60);
    ASSERT_LT(label.left, label.right);
    EXPECT_GT(label.left, 80);
    // The gap is the width of one space in the small label font, so the name must begin within a
    // few pixels of the port's edge at 80.
    EXPECT_LT(label.left, 86);
    EXPECT_LT(label.top, 30);
    EXPECT_GT(label.bottom, 30);
    EXPECT_LE(label.bottom - label.top, 10);   // a font of 0.7 x 12 pixels
    EXPECT_TRUE(HasReddish(in, label));
    EXPECT_EQ(WHITE, in.At(50, 30));

    MemDC out(200, 60);
    port(VECTORGRAPH_ITEM::PORTO, true, -12).DrawGfxItem(&out.dc, 1.0);
    // Here the name ends one space before the left edge at 60, mirroring the input.
    label = out.Ink(0, 0, 59, 60);
    ASSERT_LT(label.left, label.right);
    EXPECT_LT(label.right, 59);
    EXPECT_GT(label.right, 53);
    EXPECT_EQ(BLACK, out.At(60, 30));
    RECT right = out.Ink(81, 0, 200, 60);
    // An area without ink comes back from Ink with its left edge beyond its right one.
    EXPECT_GT(right.left, right.right);   // nothing right of an output

    // Without a label height the line stands alone.
    MemDC bare(200, 60);
    port(VECTORGRAPH_ITEM::PORTI, true, 0).DrawGfxItem(&bare.dc, 1.0);
    // The 20 black pixels of the line and the white ones make up the whole bitmap, so there is no
    // trace of a name or a frame in any other colour.
    EXPECT_EQ(200 * 60 - 20, bare.Count(WHITE));
    EXPECT_EQ(20, bare.Count(BLACK));

    // Not compact: a box with the letter in its middle and the name
    // outside, left of an input.
    MemDC box(200, 60);
    port(VECTORGRAPH_ITEM::PORTI, false, 0).DrawGfxItem(&box.dc, 1.0);
    EXPECT_EQ(RED, box.At(60, 30));
    EXPECT_EQ(RED, box.At(79, 30));
    // Measured one pixel inside the frame, so that the red outline does not count as part of the
    // letter.
    RECT letter = box.Ink(61, 21, 79, 39);
    ASSERT_LT(letter.left, letter.right);
    // The middle of the port is (60 + 80) / 2 = 70; two pixels are allowed for the uneven margins
    // of the glyph.
    EXPECT_NEAR(70, (letter.left + letter.right) / 2, 2);
    RECT name = box.Ink(0, 0, 60, 60);
    ASSERT_LT(name.left, name.right);
    // The name ends at the port's left edge without a gap; a few pixels remain for the margin of
    // its last glyph.
    EXPECT_GE(name.right, 57);
    EXPECT_EQ(WHITE, box.At(120, 30));
}
