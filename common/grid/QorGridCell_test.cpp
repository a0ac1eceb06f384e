/*
 * Tests grid cells on their own and inside small grids: default values, lazily made records, text
 * splitting, flags and, above all, text measuring. The measuring tests put text into a cell, let
 * Refresh or SetCellText() measure it and compare the result with a reference that measures in the
 * same font, so no pixel width of a text is written down as a constant. Two margins recur: 10
 * pixels are added to the widest line and 5 to the summed line heights. Changes of text, style or
 * font count only after the cell is measured again.
 */
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using gridtest::Lines;
using gridtest::LogFontOf;
using gridtest::Reference;

namespace {

// Reads the attribute store's value list and whether the cell made its
// record of rare data.
class ProbeCell : public CQorGridCell
{
public:
    // Reads the record directly and reports 0 when there is none, so counting doesn't create the
    // record whose absence a test wants to prove.
    INT_PTR ValueCount() const { return m_pExtra ? m_pExtra->attribValues.GetSize() : 0; }
    bool HasRecord() const { return m_pExtra != nullptr; }
};

// A grid with one cell (row 0, line 0) of the given size.
struct OneCellGrid
{
    CQorGrid grid;
    CQorGridCell* cell = nullptr;
    // The creation sizes are set before CreateTable, so that the single cell is made with them.
    // The cell pointer belongs to the grid and is good only as long as the table stands.
    OneCellGrid(int width, int height)
    {
        grid.SetCreationWidth(width);
        grid.SetCreationHeight(height);
        grid.CreateTable(1, 1);
        cell = grid.GetCellPointer(0, 0);
    }
    // Replaces the stored lines but measures nothing; the tests call Refresh afterwards.
    void SetText(std::initializer_list<const wchar_t*> lines)
    {
        cell->ClearCellText();
        for (const wchar_t* line : lines)
            cell->AddCellText(line);
    }
};

} // namespace

TEST(QorGridCell, NewCellFields)
{
    CQorGridCell cell;
    EXPECT_EQ(CSize(20, 20), cell.GetTextExtent());
    EXPECT_EQ(-1, cell.GetCurSel());
    EXPECT_EQ(-1, cell.GetMasterX());
    EXPECT_EQ(-1, cell.GetMasterY());
    EXPECT_EQ(-1, cell.GetChainTarget());
    EXPECT_EQ(0, cell.GetSortMode());
    EXPECT_EQ((COLORREF)0x00FFFFFF, cell.GetBkColor());
    EXPECT_EQ((COLORREF)0, cell.GetTextColor());
    EXPECT_EQ((COLORREF)0, cell.GetFrameColor());
    EXPECT_EQ(-1, cell.GetLastSel());
    // The setter returns the colour it replaces, so two calls in a row check both the default and
    // the stored value.
    EXPECT_EQ((COLORREF)0x00FFFFFF, cell.SetCellTransColor(0x00FF00FF));
    EXPECT_EQ((COLORREF)0x00FF00FF, cell.SetCellTransColor(0));
    EXPECT_FALSE(cell.HasFontDescription());
}

// A list clears the tips, ranges or bitmaps of whole columns: clearing what
// a cell never had must not give each cell a record of its own.
TEST(QorGridCell, ClearingWhatACellNeverHadMakesNoRecord)
{
    ProbeCell cell;
    cell.SetToolTip(L"");
    cell.SetRange(L"");
    cell.SetDateTimeFormat(L"");
    cell.SetCellBitmap(0);
    // The cast picks the overload that takes a bitmap pointer; the line before passes a resource
    // number.
    cell.SetCellBitmap((CBitmap*)nullptr);
    cell.SetMaster(-1, -1);
    cell.SetChainTarget(-1);
    cell.ClearAttrib();
    EXPECT_FALSE(cell.HasRecord());
    EXPECT_EQ(-1, cell.GetMasterX());
    EXPECT_EQ(-1, cell.GetChainTarget());
    EXPECT_EQ(-1, cell.GetCurSel());
    // The counterpart to the calls above: real values do make the record, and an empty tip
    // afterwards reads back as empty.
    cell.SetToolTip(L"Öldruck");
    cell.SetChainTarget(3);
    EXPECT_TRUE(cell.HasRecord());
    EXPECT_EQ(CString(L"Öldruck"), cell.GetToolTip());
    EXPECT_EQ(3, cell.GetChainTarget());
    cell.SetToolTip(L"");
    EXPECT_EQ(CString(), cell.GetToolTip());
}

TEST(QorGridCell, AttributesKeepOneValuePerKey)
{
    ProbeCell cell;
    cell.SetAttrib(L"k", L"1");
    cell.SetAttrib(L"j", L"2");
    cell.SetAttrib(L"k", L"3");
    // Three calls but two keys: the second value for "k" replaces the first in place, so the value
    // list must not grow to 3.
    EXPECT_EQ(2, cell.ValueCount());
    EXPECT_EQ(CString(L"3"), cell.GetAttrib(L"k"));
    EXPECT_EQ(CString(L"2"), cell.GetAttrib(L"j"));
    EXPECT_EQ(CString(), cell.GetAttrib(L"never"));
    // Keys are case-sensitive.
    EXPECT_EQ(CString(), cell.GetAttrib(L"K"));
    cell.ClearAttrib();
    EXPECT_EQ(0, cell.ValueCount());
    EXPECT_EQ(CString(), cell.GetAttrib(L"k"));
}

// The second line "b\r\n\r\nc" splits into "b", an empty piece and "c". The empty piece is
// dropped, which leaves three lines together with "a". The cell is declared after its parent grid,
// so it is destroyed first and its parent pointer stays valid throughout.
TEST(QorGridCell, ProcessTextSplitsAtBreaksAndDropsEmptyLines)
{
    CQorGrid grid;
    CQorGridCell cell;
    cell.SetParent(&grid);
    cell.AddCellText(L"a");
    cell.AddCellText(L"b\r\n\r\nc");
    cell.ProcessText();
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), Lines(&cell));
}

TEST(QorGridCell, ProcessTextDecimalCharacter)
{
    CQorGrid grid;
    grid.SetDecimalChar(L",");
    CQorGridCell cell;
    cell.SetParent(&grid);
    cell.AddCellText(L"3,5");
    cell.ProcessText();
    EXPECT_EQ((std::vector<std::wstring>{L"3,5"}), Lines(&cell)) << "without the decimal-number bit";
    // The first run left "3,5" as it was, so the same text can be processed again, now with the
    // style bit that turns the grid's decimal character into a point.
    cell.SetStyleEx(QGSX_DECIMAL);
    cell.ProcessText();
    EXPECT_EQ((std::vector<std::wstring>{L"3.5"}), Lines(&cell));
}

// Modes 1 and 2 are stored exchanged, other values as given. Code that sets a mode and reads it
// back must expect this: setting 1 yields 2.
TEST(QorGridCell, SortModeSwapsOneAndTwo)
{
    struct Case
    {
        int given, stored;
    } cases[] = {{1, 2}, {2, 1}, {0, 0}, {5, 5}};
    for (const Case& c : cases) {
        CQorGridCell cell;
        cell.SetSortable(true);
        cell.SetSortMode(c.given);
        EXPECT_EQ(c.stored, cell.GetSortMode()) << "given " << c.given;
    }
    CQorGridCell plain;
    plain.SetSortMode(1);
    EXPECT_EQ(0, plain.GetSortMode()) << "not sortable: nothing stored";
}

TEST(QorGridCell, FlagHelpers)
{
    CQorGridCell cell;
    cell.SetFlag(QGF_CHECKED | QGF_FOCUS, true);
    EXPECT_TRUE(cell.IsFlagSet(QGF_CHECKED | QGF_FOCUS));
    // One of the two bits goes off, so the test for both must fail while the test for the
    // remaining one still holds.
    cell.ToggleFlag(QGF_FOCUS);
    EXPECT_TRUE(cell.IsFlagSet(QGF_CHECKED));
    EXPECT_FALSE(cell.IsFlagSet(QGF_CHECKED | QGF_FOCUS)) << "all given bits must be set";
    cell.SetFlag(QGF_CHECKED, false);
    EXPECT_FALSE(cell.IsFlagSet(QGF_CHECKED));
}

TEST(QorGridCell, SelectionReportsTheStoredIndexToTheGrid)
{
    OneCellGrid g(80, 20);
    g.cell->SetSelected(true);
    EXPECT_TRUE(g.cell->GetSelected());
    EXPECT_TRUE(g.grid.HasSelection());
    CArray<CPoint, CPoint> selected;
    g.grid.GetSelectedCells(&selected);
    ASSERT_EQ(1, selected.GetSize());
    EXPECT_EQ(CPoint(0, 0), selected.GetAt(0));
    g.cell->SetSelected(false);
    // The array still holds the point from the first call; a size of 0 shows that GetSelectedCells
    // empties it rather than appending.
    g.grid.GetSelectedCells(&selected);
    EXPECT_EQ(0, selected.GetSize());
}

// The expected values swap the sides, then take a fifth off the old height and add a fifth to the
// old width, with the fifths cut to whole pixels. For 7 x 3 that is 3 - 0 = 3 wide and 7 + 1 = 8
// high; for 100 x 20 it is 20 - 4 = 16 and 100 + 20 = 120.
TEST(QorGridCell, RotatedExtent)
{
    struct Case
    {
        CSize measured, turned;
    } cases[] = {{CSize(100, 20), CSize(16, 120)}, {CSize(7, 3), CSize(3, 8)}, {CSize(0, 15), CSize(12, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.turned, CQorGridCell::RotatedExtent(c.measured)) << c.measured.cx << " x " << c.measured.cy;
}

// Without lines the cell's own width stands in for the widest line: 40 + 10 = 50. The height is 0,
// and the text extent stays at the 20 x 20 of a new cell.
TEST(QorGridCell, EmptyCellMeasuresItsOwnSize)
{
    OneCellGrid g(40, 20);
    g.cell->Refresh();
    EXPECT_EQ(40, g.cell->GetMaxWidth() - 10);
    EXPECT_EQ(50, g.cell->GetMaxWidth());
    EXPECT_EQ(0, g.cell->GetMaxHeight());
    EXPECT_EQ(CSize(20, 20), g.cell->GetTextExtent()) << "the extent keeps its value";
}

TEST(QorGridCell, MaxWidthLeavesOutTheMarginWithABitmap)
{
    OneCellGrid g(40, 20);
    g.cell->SetCellText();
    EXPECT_EQ(50, g.cell->GetMaxWidth());
    // No Refresh follows the change of bitmap, yet the width must drop from 50 to 40 at once and
    // return to 50 when the bitmap is removed.
    g.cell->SetCellBitmap(300);
    ASSERT_NE(nullptr, g.cell->GetBitmapPointer());
    EXPECT_NE(nullptr, g.cell->GetBitmapPointer()->GetSafeHandle()) << "bitmap 300 of the test program";
    EXPECT_EQ(300u, g.cell->GetCellBitmap());
    EXPECT_TRUE(g.cell->IsFlagSet(QGF_OWNBITMAP));
    EXPECT_EQ(40, g.cell->GetMaxWidth());
    g.cell->SetCellBitmap(0);
    EXPECT_EQ(nullptr, g.cell->GetBitmapPointer());
    EXPECT_EQ(50, g.cell->GetMaxWidth());

    // A widest line of w pixels: w + 10, or w with a bitmap.
    Reference ref(LogFontOf(g.grid.GetCellStdFont()));
    // With real text the widest line replaces the cell width of 40 as the base, and the bitmap
    // again removes the 10 pixels.
    g.cell->AddCellText(L"Ein");
    g.cell->AddCellText(L"Ausgang 12");
    g.cell->Refresh();
    int w = ref.Width(L"Ausgang 12");
    EXPECT_EQ(w + 10, g.cell->GetMaxWidth());
    g.cell->SetCellBitmap(300);
    EXPECT_EQ(w, g.cell->GetMaxWidth());
}

TEST(QorGridCell, RefreshGivesTheStandardFontAndClearsChanged)
{
    OneCellGrid g(80, 20);
    g.grid.SetSelectionColor(true, 0x00123456);
    // Set by hand so that the check after Refresh proves the flag was cleared, not merely unset
    // from the start.
    g.cell->SetFlag(QGF_CHANGED, true);
    g.cell->Refresh();
    EXPECT_FALSE(g.cell->IsFlagSet(QGF_CHANGED));
    EXPECT_STREQ(L"Arial", g.cell->GetCellFont().lfFaceName);
    EXPECT_EQ(16, g.cell->GetCellFont().lfHeight);
    EXPECT_EQ(g.grid.GetCellStdFont(), g.cell->GetFontPointer());
    EXPECT_EQ(0x00123456u, g.cell->GetSelColor());
    EXPECT_NE(nullptr, g.cell->GetCellDC());
}

// ---- measuring against GetTextExtentPoint32 of the same font ----------------
// The fonts of the test prefix: "Arial" (the grid's standard cell font) and
// "Times New Roman", which the prefix maps to Liberation Sans and Liberation
// Serif.

TEST(QorGridCellText, OneLineInTheStandardFont)
{
    OneCellGrid g(200, 20);
    Reference ref(LogFontOf(g.grid.GetCellStdFont()));
    std::wstring text = L"Drehzahl Motor";
    g.SetText({text.c_str()});
    g.cell->Refresh();
    // The cell's maximum and automatic heights rest on the height of "Tp", the text extent on the
    // line itself. With h = 18 the maximum height is 23 and the automatic height 22.
    int h = ref.Extent(L"Tp").cy;
    EXPECT_EQ(h + 5, g.cell->GetMaxHeight());
    EXPECT_EQ(ref.Width(text) + 10, g.cell->GetMaxWidth());
    EXPECT_EQ(CSize(ref.Width(text), ref.Extent(text).cy + 5), g.cell->GetTextExtent());
    EXPECT_EQ(h + 4, g.cell->GetAutoHeight());
    RecordProperty("face", gridtest::Narrow(ref.Face()));
}

// The 5 pixels of height are added before turning, so they end up in the width. A measured 60 x 23
// becomes 19 x 72, and both directions of rotation give the same size.
TEST(QorGridCellText, RotatedTextTurnsTheMeasuredExtent)
{
    OneCellGrid g(200, 20);
    Reference ref(LogFontOf(g.grid.GetCellStdFont()));
    g.SetText({L"Spannung"});
    g.cell->SetStyleEx(QGSX_ROTATE90);
    g.cell->Refresh();
    CSize plain(ref.Width(L"Spannung"), ref.Extent(L"Spannung").cy + 5);
    EXPECT_EQ(CQorGridCell::RotatedExtent(plain), g.cell->GetTextExtent());
    g.cell->SetStyleEx(QGSX_ROTATE270);
    g.cell->Refresh();
    EXPECT_EQ(CQorGridCell::RotatedExtent(plain), g.cell->GetTextExtent());
}

TEST(QorGridCellText, WordBreakMeasuresThreeWordsAsTwoLines)
{
    const std::wstring first = L"Eingang Analog", last = L"Sollwert", all = first + L" " + last;
    // This grid only lends its standard font: the width of the real cell depends on text measured
    // in that font, so it must be known before the second grid is made.
    OneCellGrid probe(10, 20);
    Reference ref(LogFontOf(probe.grid.GetCellStdFont()));
    // The first two words fit into (width - 5), all three do not.
    int width = ref.Width(first) + 5;
    // The usable width, width - 5, is exactly that of the first two words. They must still fit at
    // equality, and this check makes sure the third word doesn't.
    ASSERT_GT(ref.Width(all), width - 5);

    OneCellGrid g(width, 20);
    // Chooses breaking at spaces; the character break test sets only the style bit and leaves this
    // option alone.
    g.grid.SetSpaceLineBreak(true);
    g.cell->SetStyle(QGS_STANDARD | QGS_TEXTBREAK);
    g.SetText({all.c_str()});
    g.cell->Refresh();
    // The broken text is as wide as its wider piece and as high as both pieces together, plus 5.
    int cx = std::max(ref.Width(first), ref.Width(last));
    int cy = ref.Extent(first).cy + ref.Extent(last).cy + 5;
    EXPECT_EQ(CSize(cx, cy), g.cell->GetTextExtent());
    EXPECT_EQ(ref.Width(all) + 10, g.cell->GetMaxWidth()) << "the widest line unbroken";
    EXPECT_EQ((std::vector<std::wstring>{all}), Lines(g.cell)) << "the stored text keeps its one line";

    // The same text without the break bit must measure as one line again, so nothing of the
    // earlier break may remain in the cell.
    g.cell->SetStyle(QGS_STANDARD);
    g.cell->Refresh();
    EXPECT_EQ(CSize(ref.Width(all), ref.Extent(all).cy + 5), g.cell->GetTextExtent()) << "without the break bit";
}

// Breaking by characters: each piece is the longest head that fits into
// (width - 10), found here with the reference DC.
static std::vector<std::wstring> BreakByCharacters(const Reference& ref, std::wstring text, int width)
{
    // Works from the full remaining text downwards, dropping one character at a time until the
    // head fits. At width 60 a head may take up to 50 pixels; the rest then goes through the same
    // search.
    std::vector<std::wstring> pieces;
    while (!text.empty()) {
        size_t n = text.size();
        while (n > 0 && ref.Width(text.substr(0, n)) > width - 10)
            --n;
        // n == size means the rest fits and is the last piece. n == 0 means not even one character
        // fits: the rest is kept whole, because cutting off an empty head would leave the text
        // unchanged and the loop would not end.
        if (n == 0 || n == text.size()) {
            pieces.push_back(text);
            break;
        }
        pieces.push_back(text.substr(0, n));
        text = text.substr(n);
    }
    return pieces;
}

TEST(QorGridCellText, CharacterBreakInTwoFonts)
{
    struct Case
    {
        const wchar_t* face;
        int height;
        int width;
    } cases[] = {{L"Arial", 16, 60}, {L"Times New Roman", 20, 75}, {L"Arial", 16, 41}};
    const std::wstring text = L"Kühlmitteltemperaturfühler";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << gridtest::Narrow(c.face) << " " << c.height << ", width " << c.width);
        CFont font;
        // The font is declared before the grid in the loop body, so it outlives the cell that is
        // given it.
        ASSERT_TRUE(font.CreateFont(c.height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, c.face));
        Reference ref(LogFontOf(&font));
        OneCellGrid g(c.width, 20);
        g.cell->SetCellFont(&font);
        g.cell->SetStyle(QGS_STANDARD | QGS_TEXTBREAK);
        g.SetText({text.c_str()});
        g.cell->Refresh();

        std::vector<std::wstring> pieces = BreakByCharacters(ref, text, c.width);
        // With a single piece the comparison would hold even if the cell did no breaking at all.
        ASSERT_GT(pieces.size(), 1u);
        int cx = 0, cy = 0;
        for (const std::wstring& piece : pieces) {
            cx = std::max(cx, ref.Width(piece));
            cy += ref.Extent(piece).cy;
        }
        EXPECT_EQ(CSize(cx, cy + 5), g.cell->GetTextExtent()) << pieces.size() << " pieces";
        // The automatic height counts the broken pieces, not the stored lines: three pieces of 18
        // pixels give 3 * 18 + 4 = 58. The stored text still has its one line.
        EXPECT_EQ((int)pieces.size() * ref.Extent(L"Tp").cy + 4, g.cell->GetAutoHeight());
        EXPECT_EQ((std::vector<std::wstring>{text}), Lines(g.cell));
    }
}

// At width 14 the character break would have only 14 - 10 = 4 pixels to fill, so the break bit is
// set but must have no effect.
TEST(QorGridCellText, NarrowCellIsNotBroken)
{
    OneCellGrid g(14, 20);
    Reference ref(LogFontOf(g.grid.GetCellStdFont()));
    g.cell->SetStyle(QGS_STANDARD | QGS_TEXTBREAK);
    g.SetText({L"Ausgang"});
    g.cell->Refresh();
    EXPECT_EQ(CSize(ref.Width(L"Ausgang"), ref.Extent(L"Ausgang").cy + 5), g.cell->GetTextExtent())
        << "cells under 15 pixels keep their lines whole";
}

// The grid keeps its measuring font selected from one cell to the next; a
// cell of another description measures in its own font all the same, and a
// font that someone else selected into the cell picture is there again after
// a cell measured its text (a cell is measured in the middle of painting).
// The grid adds up the widths of the characters instead of asking GDI for
// every line: the sums must be what GDI measures, in any font and for any
// character the fonts hold, fall back to (a surrogate pair) or lack.
TEST(QorGridCellText, LinesMeasureAsGdiMeasuresThem)
{
    // A negative height asks GDI for a character height, a positive one for a cell height
    // including internal leading; the list covers both, along with bold italic.
    struct Font
    {
        const wchar_t* face;
        int height;
        int weight;
        BYTE italic;
    } fonts[] = {{L"Arial", 16, 400, 0}, {L"Times New Roman", 23, 700, 1}, {L"Courier New", -11, 400, 0}};
    // Entries with two lines check that the width is the maximum and the height the sum. The
    // character in "Note" takes two wchar_t on Windows, so adding widths unit by unit has to match
    // what GDI gives for the pair.
    const std::vector<std::vector<std::wstring>> texts = {
        {L"Drehzahl Motor"},
        {L"Öldruck ÄÜß äöü", L"Grenze & Warnung: 1,5 bar"},
        {L"Preis 12,50 \u20AC", L"\u201EZitat\u201C \u2013 Ende"},
        {L"Tab\there", L"\u6E29\u5EA6 \u0394T \u03A9"},
        {L"Note \U0001D11E", L"x"},
        {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    };
    for (const Font& f : fonts) {
        CFont font;
        ASSERT_TRUE(font.CreateFont(f.height, 0, 0, 0, f.weight, f.italic, 0, 0, 0, 0, 0, 0, 0, f.face));
        Reference ref(LogFontOf(&font));
        OneCellGrid g(100, 20);
        g.cell->SetCellFont(&font);
        // Leaves out the break bit: the cell is only 100 pixels wide, and longer lines must be
        // measured whole.
        g.cell->SetStyle(QGS_STANDARD);
        for (const std::vector<std::wstring>& lines : texts) {
            SCOPED_TRACE(testing::Message() << gridtest::Narrow(f.face) << " " << f.height << ": "
                                            << gridtest::Narrow(lines.front()));
            // One cell serves all texts of a font, so the earlier lines must go, or a wide one
            // would still count as the widest.
            g.cell->ClearCellText();
            int widest = 0, sum = 0;
            for (const std::wstring& line : lines) {
                g.cell->AddCellText(line.c_str());
                widest = std::max(widest, ref.Width(line));
                sum += ref.Extent(line).cy;
            }
            g.cell->Refresh();
            EXPECT_EQ(widest + 10, g.cell->GetMaxWidth());
            EXPECT_EQ(CSize(widest, sum + 5), g.cell->GetTextExtent());
        }
    }
}

TEST(QorGridCellText, CellsOfTwoFontsMeasureInTheirOwnAndLeaveAForeignFontSelected)
{
    CQorGrid grid;
    grid.SetCreationWidth(300);
    grid.SetCreationHeight(30);
    grid.CreateTable(1, 3);
    LOGFONTW big = LogFontOf(grid.GetCellStdFont());
    big.lfHeight = 40;
    const Reference standard(LogFontOf(grid.GetCellStdFont()));
    const Reference large(big);
    const wchar_t* const text = L"Messung";
    // If both fonts gave the same width, the checks below would pass even for a cell measured in
    // the wrong font.
    ASSERT_NE(standard.Width(text), large.Width(text));
    for (int y = 0; y < 3; ++y)
        grid.SetCellText(0, y, text);
    grid.GetCellPointer(0, 1)->SetCellFont(big);
    // Standard, large, standard, large again: each measures in its own font.
    for (int y : {0, 1, 2, 1, 0}) {
        // The order 0, 1, 2, 1, 0 changes the font at each step, so a measuring font left over
        // from the previous cell would show up as a wrong width.
        CQorGridCell* cell = grid.GetCellPointer(0, y);
        cell->SetCellText();
        EXPECT_EQ((y == 1 ? large : standard).Width(text), cell->GetMaxWidth() - 10) << y;
    }
    CDC* dc = grid.GetDrawDC(300, 30);
    ASSERT_NE(nullptr, dc);
    CFont foreign;
    ASSERT_TRUE(foreign.CreatePointFont(120, L"Courier New"));
    CFont* before = dc->SelectObject(&foreign);
    for (int y : {0, 1}) {
        grid.GetCellPointer(0, y)->SetCellText();
        // Compares GDI handles: after measuring, the font selected into the DC must be the foreign
        // one again, both for the standard cell and for the one with its own font.
        EXPECT_EQ(foreign.GetSafeHandle(), ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT)) << y;
        EXPECT_EQ((y == 1 ? large : standard).Width(text), grid.GetCellPointer(0, y)->GetMaxWidth() - 10) << y;
    }
    // The foreign font is destroyed before the grid at the end of the test, and GDI doesn't allow
    // deleting a font that is still selected, so the earlier one goes back first.
    dc->SelectObject(before);
}
