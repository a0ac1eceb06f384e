/*
 * Tests the property grid in a real but hidden window, and the conversion of a symbol's drawing
 * items to VECTORGRAPH_ITEM and back. The grid tests build a symbol, let ShowProperties fill the
 * grid, call the edit hooks directly and then compare the stored value, the cell text, the tips
 * and the messages that reached the parent. As the change message is posted, it is recorded only
 * once the queue has been pumped, which Received does. The conversion tests need no window and
 * work on symbol data alone.
 */
#include "DialogSeamTestUtil.h"
#include "ProjectTestUtil.h"
#include "PropertyGrid.h"
#include "QorAppSettings.h"
#include "QorXmlDom.h"
#include "TestMsgSequence.h"
#include "VectorGraphItem.h"

using seamtest::DialogScript;

namespace {

// The grid's parent: records the change messages it receives.
class CRecordingParent : public CWnd
{
public:
    TestMsgSequence received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the posted message is recorded; WM_PROPERTYCHANGING leaves no entry, so an expected
        // list says nothing about it. Both parameters are noted, hence "changed 0 0" for each
        // accepted edit.
        if (message == WM_PROPERTYCHANGED)
            received.Add("changed " + std::to_string(wParam) + " " + std::to_string(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Returns the element inside the symbol, so a caller can go on to set fields such as TextValue,
// Desc or Static. The default range of 0 to 0xFFFF is not enforced here: a value outside it is
// stored as given.
CSymbolContainer::PROPERTY& AddProperty(CSymbolContainer& s, LPCWSTR name, int type, int value, int vMin = 0,
                                        int vMax = 0xFFFF, int vInit = 0)
{
    CSymbolContainer::PROPERTY& p = s.AddProperty();
    p.Name = name;
    p.Type = type;
    p.Value = value;
    p.vMin = vMin;
    p.vMax = vMax;
    p.vInit = vInit;
    return p;
}

// A hidden parent with the grid over a placeholder, as the pane has it.
class PropertyGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order is needed: host is a child of parent, and the grid is created over host. A
        // failed assertion here keeps the test body from running.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Eigenschaften", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr,
                                    nullptr));
        ASSERT_TRUE(host.Create(L"", WS_CHILD, CRect(0, 0, 300, 300), &parent, 1009));
        ASSERT_TRUE(grid.Create(&host, &settings));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the grid may have no window yet.
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        parent.DestroyWindow();
    }
    // Call it before ShowProperties, which reads the setting while it fills the lines; lines
    // already shown keep their form.
    void SetDecimal(bool on)
    {
        RyVariant value;
        settings.Set(L"PropertyInt", value.Set(on));
    }
    // Types text into the value cell of line y and ends the edit.
    void Enter(int y, LPCWSTR text)
    {
        // Neither call goes through the keyboard or the cell's edit style, so the hook is reached
        // on a read-only line too, and GridEditCell itself has to refuse it.
        grid.SetCellText(1, y, text);
        grid.GridEditCell(1, y);
    }
    // The change messages that arrived.
    std::vector<std::string> Received()
    {
        // The condition never holds, so the wait does not end at the first message and a surplus
        // one can still arrive and be noticed.
        PumpUntil([] { return false; }, 100);
        return parent.received.Entries();
    }

    // Declared before the grid and so destroyed after it, because the grid keeps a pointer to
    // these settings.
    CQorAppSettings settings;
    CRecordingParent parent;
    CStatic host;
    CPropertyGrid grid;
};

} // namespace

TEST_F(PropertyGridTest, ValueTextsByTypeAndSetting)
{
    // The values -1 and 0x12345 do not fit into 16 bits and check the cut in both number forms.
    // The text case carries the value 5, which must not show up in the cell.
    struct
    {
        int type;
        int value;
        bool decimal;
        bool editable;
        LPCWSTR shown;
    } cases[] = {
        {CSymbolContainer::PROP_INT, 300, false, true, L"0x012C"},
        {CSymbolContainer::PROP_INT, 300, true, true, L"300"},
        {CSymbolContainer::PROP_INT, -1, false, true, L"0xFFFF"},
        {CSymbolContainer::PROP_INT, -1, true, true, L"65535"},
        {CSymbolContainer::PROP_INT, 0x12345, false, true, L"0x2345"},
        {CSymbolContainer::PROP_BOOL, 1, false, false, L"true"},
        {CSymbolContainer::PROP_BOOL, 0, false, false, L"false"},
        {CSymbolContainer::PROP_TXT, 5, false, true, L"Pumpe 1"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(seamtest::U8(c.shown));
        SetDecimal(c.decimal);
        CSymbolContainer s;
        // Each case gets the text, so the INT and BOOL cases also show that they ignore it.
        AddProperty(s, L"Wert", c.type, c.value).TextValue = L"Pumpe 1";
        grid.ShowProperties(&s, c.editable);
        // The title line and one property line.
        ASSERT_EQ(2, grid.GetRows());
        EXPECT_EQ(L"Wert", grid.GetCellString(0, 1));
        EXPECT_EQ(c.shown, grid.GetCellString(1, 1));
    }
    // An editable BOOL line is a drop-down of "false" and "true" on its value.
    CSymbolContainer s;
    AddProperty(s, L"An", CSymbolContainer::PROP_BOOL, 1);
    grid.ShowProperties(&s, true);
    EXPECT_EQ(1, grid.GetCurSel(1, 1));
    CStringArray* entries = grid.GetCellText(1, 1);
    ASSERT_NE(nullptr, entries);
    ASSERT_EQ(2, entries->GetSize());
    EXPECT_EQ(L"false", entries->GetAt(0));
    EXPECT_EQ(L"true", entries->GetAt(1));
    // No symbol, or one without properties: the title line only.
    grid.ShowProperties(nullptr, true);
    // The BOOL line from above was still there, so this also checks that old lines are removed.
    EXPECT_EQ(1, grid.GetRows());
    CSymbolContainer empty;
    grid.ShowProperties(&empty, true);
    EXPECT_EQ(1, grid.GetRows());
}

TEST_F(PropertyGridTest, TypedNumbersAreStoredWithinTheRange)
{
    // Covers the ways to write a number and the edges of the range. "0x1F" is 1 * 16 + 15 = 31;
    // "1fh" has no "x" and is left to ToInt, which gives 31 as well. "x" and "abc" hold no usable
    // number and count as 0, which is stored because 0 is in range. 100 and -10 are limits
    // themselves, and -10 appears as 0xFFF6, its low 16 bits.
    struct
    {
        LPCWSTR typed;
        int vMin, vMax;
        int stored;
        LPCWSTR shown;
    } cases[] = {
        {L"0x1F", 0, 100, 31, L"0x001F"}, {L"1fh", 0, 100, 31, L"0x001F"}, {L"31", 0, 100, 31, L"0x001F"},
        {L"1FH", 0, 100, 31, L"0x001F"},  {L"x", 0, 100, 0, L"0x0000"},    {L"0", 0, 100, 0, L"0x0000"},
        {L"100", 0, 100, 100, L"0x0064"}, {L"-10", -10, 10, -10, L"0xFFF6"}, {L"abc", 0, 10, 0, L"0x0000"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(seamtest::U8(c.typed));
        SetDecimal(true); // the cell shows hexadecimal after an edit whatever the setting
        CSymbolContainer s;
        // Starts at 5, a value that no case expects, so a match below proves that the edit was
        // written.
        CSymbolContainer::PROPERTY& p = AddProperty(s, L"Delay", CSymbolContainer::PROP_INT, 5, c.vMin, c.vMax);
        grid.ShowProperties(&s, true);
        // Drops the entry that the previous case left behind, so that exactly one is expected
        // again.
        parent.received.Clear();
        Enter(1, c.typed);
        EXPECT_EQ(c.stored, p.Value);
        EXPECT_EQ(c.shown, grid.GetCellString(1, 1));
        CString tip;
        // The tip is built from the whole number: for -10 it reads "0xFFFFFFF6 (-10)" while the
        // cell shows 0xFFF6.
        tip.Format(L"0x%.4X (%d)", c.stored, c.stored);
        EXPECT_EQ(tip, grid.GetToolTip(1, 1));
        (void)Received();
        EXPECT_TRUE(parent.received.Matches({"changed 0 0"})) << "posted once";
    }
}

TEST_F(PropertyGridTest, OutOfRangeIsRefusedWithTheMessage)
{
    CSymbolContainer s;
    CSymbolContainer::PROPERTY& p = AddProperty(s, L"Delay", CSymbolContainer::PROP_INT, 5, 0, 100);
    grid.ShowProperties(&s, true);
    // 101 and 0x65 are the same number, one above the maximum, read once as decimal and once as
    // hexadecimal; -1 is one below the minimum.
    for (LPCWSTR typed : {L"101", L"0x65", L"-1"}) {
        SCOPED_TRACE(seamtest::U8(typed));
        int number = CPropertyGrid::ParseInput(typed);
        CString text;
        text.Format(L"Der eingegebene Wert liegt ausserhalb des G\u00fcltigkeitsbreichs.\n\nG\u00fcltig von: 0 - "
                    L"100\n\nEingabe: %d\n\nDer Wert wird wieder zur\u00fcckgesetzt.",
                    number);
        // Must exist before Enter, since the edit hook opens the message box within that call.
        DialogScript script;
        script.Box(text, IDOK);
        Enter(1, typed);
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_EQ(L"Wertebereich", script.asked[0].strCaption);
        EXPECT_EQ((UINT)MB_ICONINFORMATION, script.asked[0].nFlags);
        EXPECT_EQ(5, p.Value);
        // Enter had put the refused text into the cell, so this checks that the stored 5 was
        // written back over it.
        EXPECT_EQ(L"0x0005", grid.GetCellString(1, 1));
        EXPECT_EQ(L"0x0005 (5)", grid.GetToolTip(1, 1));
    }
    EXPECT_TRUE(Received().empty()) << "a refused value announces nothing";
}

TEST_F(PropertyGridTest, ToolTipsAndReadOnlyLines)
{
    CSymbolContainer s;
    // The value 300 lies above the maximum of 100 on purpose: ShowProperties displays it
    // unchanged, as the range is tested only when a number is entered.
    AddProperty(s, L"Delay", CSymbolContainer::PROP_INT, 300, 0, 100, 5).Desc = L"Verz\u00f6gerung in ms";
    AddProperty(s, L"Fest", CSymbolContainer::PROP_INT, 1).Static = true;
    AddProperty(s, L"Name", CSymbolContainer::PROP_TXT, 0).TextValue = L"Pumpe";
    AddProperty(s, L"An", CSymbolContainer::PROP_BOOL, 0).Desc = L"Schalter";
    // Taken after the last AddProperty, so that a growing list cannot leave the reference pointing
    // at an old place.
    CSymbolContainer::PROPERTY& delay = s.m_Properties[0];
    grid.ShowProperties(&s, true);
    ASSERT_EQ(5, grid.GetRows());
    EXPECT_EQ(L"Delay (INT)\n\nVerz\u00f6gerung in ms\n\nMin: 0x0000 (0)\nMax: 0x0064 (100)\nDefault: 0x0005 (5)",
              grid.GetToolTip(0, 1));
    EXPECT_EQ(L"0x012C (300)", grid.GetToolTip(1, 1));
    // Without a description the tip still ends in the two line breaks, and a text gets no range.
    EXPECT_EQ(L"Name (TXT)\n\n", grid.GetToolTip(0, 3));
    EXPECT_EQ(L"An (BOOL)\n\nSchalter", grid.GetToolTip(0, 4));

    // Writable: the INT and the BOOL line; the static one and the text never.
    EXPECT_EQ(&s.m_Properties[0], grid.GetLineProperty(1));
    EXPECT_EQ(nullptr, grid.GetLineProperty(2));
    EXPECT_EQ(nullptr, grid.GetLineProperty(3));
    EXPECT_EQ(&s.m_Properties[3], grid.GetLineProperty(4));
    EXPECT_EQ(RGB(0, 0, 0), grid.GetCellTextColor(1, 1));
    for (int y : {2, 3})
        for (int x : {0, 1})
            EXPECT_EQ(CPropertyGrid::READONLY_TEXT, grid.GetCellTextColor(x, y)) << x << "," << y;

    // Not editable at all (a library symbol): every line read-only, and an
    // edit hook changes nothing.
    grid.ShowProperties(&s, false);
    for (int y = 1; y < 5; ++y)
        EXPECT_EQ(nullptr, grid.GetLineProperty(y)) << y;
    // 7 is within the range of 0 to 100, so only the line's null pointer can be what keeps the
    // 300.
    Enter(1, L"7");
    EXPECT_EQ(300, delay.Value);
    grid.GridComboSelChange(1, 4);
    EXPECT_EQ(0, s.m_Properties[3].Value);
    // This is the stronger check for the BOOL line, whose value was 0 anyway: an accepted choice
    // would have posted a message even without a difference.
    EXPECT_TRUE(Received().empty());
}

TEST_F(PropertyGridTest, ComboChoiceStoresTheBool)
{
    CSymbolContainer s;
    CSymbolContainer::PROPERTY& on = AddProperty(s, L"An", CSymbolContainer::PROP_BOOL, 0);
    grid.ShowProperties(&s, true);
    grid.SetCurSel(1, 1, 1);
    grid.GridComboSelChange(1, 1);
    EXPECT_EQ(1, on.Value);
    grid.SetCurSel(1, 1, 0);
    grid.GridComboSelChange(1, 1);
    EXPECT_EQ(0, on.Value);
    grid.GridComboSelChange(0, 1); // the name column: nothing
    // Still empty because nothing has pumped the queue yet, which shows that the change message is
    // posted and not sent.
    EXPECT_TRUE(parent.received.Matches({}));
    // Two entries for three calls: the one on the name column added none.
    EXPECT_EQ((std::vector<std::string>{"changed 0 0", "changed 0 0"}), Received());
}

// The stored items of the sample symbol become drawing items and back
// without a change of any stored field; the orientation is a whole number
// of degrees in the drawing.
TEST(GfxItemToVectorItem, IsTheInverseOfAssign)
{
    CSymbolContainer sample;
    projtest::FillSample(sample);
    // The titles as the symbol tables keep them.
    CQorXmlDom entities;
    for (int i = 0; i < (int)sample.m_GfxItems.GetSize(); ++i) {
        // The sample is brought into the form that the round trip yields, titles here and whole
        // degrees below; otherwise the comparison would fail on differences that the conversion is
        // expected to make.
        entities.ReplaceUnreadableCharacters(sample.m_GfxItems[i].Titel, true);
        sample.m_GfxItems[i].Orientation = (int)sample.m_GfxItems[i].Orientation;
    }
    // Filled in the same way but not prepared, so Assign has to bring its titles and orientations
    // to the sample's form. Whatever Assign leaves alone already agrees.
    CSymbolContainer copy;
    projtest::FillSample(copy);
    for (int i = 0; i < (int)copy.m_GfxItems.GetSize(); ++i) {
        VECTORGRAPH_ITEM item = sample.m_GfxItems[i].ToVectorItem();
        copy.m_GfxItems[i].Assign(item);
    }
    EXPECT_EQ(projtest::Describe(sample), projtest::Describe(copy));

    // Field by field on the box of the sample.
    CSymbolContainer fresh;
    // A new sample, since the titles and orientations of the first one were altered above.
    projtest::FillSample(fresh);
    VECTORGRAPH_ITEM box = fresh.m_GfxItems[0].ToVectorItem();
    EXPECT_EQ(1, box.Type);
    EXPECT_EQ(-10, box.Pos1.x);
    EXPECT_EQ(220, box.Pos2.y);
    EXPECT_EQ(0xFF00FFu, box.Col1);
    EXPECT_EQ(0xFFFFFFFFu, box.Col2);
    EXPECT_EQ(90, box.Orientation);
    EXPECT_EQ(2, box.Page);
    EXPECT_EQ(3, box.LineWeight);
    VECTORGRAPH_ITEM text = fresh.m_GfxItems[1].ToVectorItem();
    EXPECT_EQ(L"Arial", text.FontFace);
    EXPECT_EQ(117, text.FontSize);
    EXPECT_EQ(3, text.FontFlags);
    VECTORGRAPH_ITEM tag = fresh.m_GfxItems[2].ToVectorItem();
    EXPECT_EQ(L"Delay", tag.UTag);
    EXPECT_EQ(L"0x0064", tag.UValue);
}

TEST(GfxItemToVectorItem, TitlesAndPorts)
{
    // Pairs of stored and drawn titles: the bracketed words stand for & and |, and the usual XML
    // entities are resolved. The fourth title is escaped twice, so its ampersand has to be decoded
    // first and the resulting character number 246 or 223 after that.
    struct
    {
        LPCWSTR stored;
        LPCWSTR drawn;
    } titles[] = {
        {L"A[~AND~]B", L"A&B"},
        {L"A[~OR~]B", L"A|B"},
        {L"&lt;1&gt; &amp; &quot;x&quot;", L"<1> & \"x\""},
        {L"Gr&amp;#246;&amp;#223;e", L"Gr\u00f6\u00dfe"},
        {L"plain", L"plain"},
    };
    for (auto& t : titles) {
        CSymbolContainer::GFXITEM g;
        g.Type = VECTORGRAPH_ITEM::TEXT;
        g.Titel = t.stored;
        EXPECT_EQ(t.drawn, g.ToVectorItem().Titel) << seamtest::U8(t.stored);
    }
    // A port's second corner is expected 20 beyond Pos1 in both directions, so (-10, 30) leads to
    // (10, 50) although (0, 30) is stored. The line is the counter-check and keeps its stored
    // Pos2.
    for (int kind : {VECTORGRAPH_ITEM::PORTI, VECTORGRAPH_ITEM::PORTO, VECTORGRAPH_ITEM::LINE}) {
        CSymbolContainer::GFXITEM g;
        g.Type = kind;
        g.Pos1 = {-10, 30};
        g.Pos2 = {0, 30};
        VECTORGRAPH_ITEM v = g.ToVectorItem();
        bool port = kind != VECTORGRAPH_ITEM::LINE;
        EXPECT_EQ(port ? 10 : 0, v.Pos2.x) << kind;
        EXPECT_EQ(port ? 50 : 30, v.Pos2.y) << kind;
    }
    CSymbolContainer::GFXITEM turned;
    // The fraction is cut off towards zero: -45.9 becomes -45, where rounding would give -46.
    turned.Orientation = -45.9;
    EXPECT_EQ(-45, turned.ToVectorItem().Orientation);
}
