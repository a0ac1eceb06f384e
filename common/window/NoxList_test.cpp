/*
 * Drives real list windows with sent mouse, wheel and key messages and checks caret, selection,
 * scrolling, capture and the notifications that reach the owner. A Fixture supplies a visible
 * owner that writes each notification into the shared g_seq; tests act on the list, let the
 * message queue run with Settle and then compare the records. Click positions come from
 * ItemHeight, so they fit whatever height the font yields. The last test compares pixels of a
 * drawn item with a plain DrawText.
 */
#include <gtest/gtest.h>
#include "NoxList.h"
#include "NoxScrollbar.h"
#include "TestMsgSequence.h"

namespace {
// Shared by all tests; the Fixture empties it after creating the owner, so each window test starts
// without earlier records.
TestMsgSequence g_seq;

// Records the notifications that reach it with the source's selection.
class COwner : public CNoxWindow
{
public:
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char text[96];
        // The class name is checked before the cast, and -9, which is no valid index, marks a
        // record from any other source. Selection and caret are read on arrival, not at the time
        // of sending.
        CNoxList* list = n.SourceClass == "CNoxList" ? static_cast<CNoxList*>(n.pSource) : nullptr;
        snprintf(text, sizeof(text), "%04X sel %d caret %d", n.nCode, list ? list->GetCurSel() : -9,
                 list ? list->GetCarret() : -9);
        g_seq.Add(text);
        return true;
    }
};

// Tests declare it before their list, so the list is destroyed first and the owner and font
// outlive it. The list takes its font from this owner in Create.
struct Fixture
{
    COwner owner;
    CNoxFont font;
    Fixture()
    {
        owner.Create(CNoxString("owner"), CNoxRect(20, 20, 320, 320), WS_POPUP | WS_VISIBLE, nullptr, 0, 0, nullptr,
                     CNoxString("Nox Window"), nullptr, nullptr);
        font.Create("Arial", FW_NORMAL, -13);
        owner.SetFont(&font);
        g_seq.Clear();
    }
    ~Fixture() { owner.Destroy(); }
};

int ItemHeight(CNoxList& list)
{
    // Repeats the measurement of CNoxList::EventHandler_CalcItemHeight; the two must stay alike,
    // or the computed clicks land on other rows.
    CNoxClientCanvas c(list.GetHWnd());
    return c.GetTextExtent(CNoxString("Tp"), list.GetFont(), DT_SINGLELINE, 0).cy;
}

// Coordinates are client coordinates and may be negative, since each half of the parameter is a
// signed 16-bit value. SendMessage returns only after the list has handled the click.
void Press(HWND h, int x, int y)
{
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
void Key(HWND h, UINT vk) { ::SendMessageW(h, WM_KEYDOWN, vk, 1); }
// The condition never holds, so the pump runs up to its limit. Tests that expect no record need
// this as much as those that wait for one.
void Settle() { PumpUntil([] { return false; }, 60); }

// A key held down for the thread while f runs.
template <class F> void WithShift(F f)
{
    BYTE state[256];
    ::GetKeyboardState(state);
    // The high bit means "down" and makes GetKeyState negative, which is what the list tests for.
    // Only this thread's key table changes, and the old byte goes back afterwards.
    BYTE was = state[VK_SHIFT];
    state[VK_SHIFT] = 0x80;
    ::SetKeyboardState(state);
    f();
    state[VK_SHIFT] = was;
    ::SetKeyboardState(state);
}
} // namespace

TEST(NoxList, ItemStoreAnswersBadIndexesHarmlessly)
{
    CNoxList list;
    EXPECT_EQ("CNoxList", std::string(list.GetClass().c_str()));
    EXPECT_EQ(1, list.AddString(CNoxString("a")));
    EXPECT_EQ(2, list.AddString(CNoxString("b")));
    EXPECT_EQ(3, list.AddString(CNoxString("c")));
    CNoxDataObject d(CNoxString("d"), nullptr);
    EXPECT_EQ(4, list.AddItem(d));
    // Index 99 is out of range and appends, so the order is now first, a, b, c, d, last with
    // indexes 0 to 5.
    list.InsertString(0, CNoxString("first"));
    list.InsertString(99, CNoxString("last"));
    EXPECT_EQ("first", std::string(list.GetString(0).c_str()));
    EXPECT_EQ("last", std::string(list.GetString(5).c_str()));
    EXPECT_EQ(nullptr, list.GetItem(6));
    EXPECT_EQ(nullptr, list.GetItem(-1));
    EXPECT_TRUE(list.GetString(17).IsEmpty());
    list.DeleteItem(1, 2); // a, b
    EXPECT_EQ("c", std::string(list.GetString(1).c_str()));
    // An index past the end removes nothing: first, c, d and last remain.
    list.DeleteItem(10, 1);
    EXPECT_EQ(4, list.GetItemCount());
    EXPECT_EQ("CNoxList => Handle: 0x00000000   Entries= 4 Selected= -1", std::string(list.ToString().c_str()));
    // An outside store is used, never owned.
    CNoxDataObjectArray outside;
    outside.Add(d);
    list.SetItems(&outside);
    EXPECT_EQ(1, list.GetItemCount());
    // Null brings back the four own items, untouched by the change of store.
    list.SetItems(nullptr);
    EXPECT_EQ(4, list.GetItemCount());
    // The source is on its own items again here, so the copy gets an array of its own and the
    // added text does not show in the source.
    CNoxList copy(list);
    copy.AddString(CNoxString("x"));
    EXPECT_EQ(4, list.GetItemCount());
    EXPECT_EQ(5, copy.GetItemCount());
}

TEST(NoxList, ClicksSelectAndNotifyInOrder)
{
    Fixture f;
    CNoxList list;
    ASSERT_TRUE(list.Create(&f.owner, CNoxRect(10, 10, 210, 210), CNoxList::LS_FRAME, 501));
    // For a child window the menu slot holds the control id.
    EXPECT_EQ((HMENU)501, ::GetMenu(list.GetHWnd()));
    EXPECT_FALSE(list.Create(&f.owner, CNoxRect(10, 10, 210, 210), 0, 502)); // once only
    // The words after "null" count upwards in German, so each text names its own index.
    for (const char* t : {"null", "eins", "zwei", "drei", "vier", "fünf"})
        list.AddString(CNoxString(t));
    list.GetItem(2)->SetUnselectable(true);
    // Lays out the rows now; without it the clicks below would find no rectangles to hit.
    list.Redraw();
    int ih = ItemHeight(list);
    ASSERT_GT(ih, 5);
    HWND h = list.GetHWnd();
    // Row i starts at i * ih while nothing is scrolled, so this lies two pixels inside row 3.
    Press(h, 20, 3 * ih + 2);
    Press(h, 20, 2 * ih + 2); // unselectable: caret only
    Press(h, 20, 5 * ih + 2);
    Settle();
    // Each record is read after all clicks; the list's state is the final one.
    EXPECT_TRUE(g_seq.Matches({"BF00 sel 5 caret 5", "BF00 sel 5 caret 5"}));
    EXPECT_EQ(5, list.GetCurSel());
    // In single selection a new pick clears the flag of the item picked before.
    EXPECT_FALSE(list.GetItem(3)->IsSelected());
    EXPECT_TRUE(list.GetItem(5)->IsSelected());
    EXPECT_TRUE(list.IsItemSelected(5));
    EXPECT_FALSE(list.IsItemSelected(3));

    // Unselectable and disabled items are refused by SelectItem.
    g_seq.Clear();
    list.GetItem(4)->SetEnabled(false);
    list.SelectItem(4, true, true);
    list.SelectItem(2, true, true);
    // Selects, but with notify off: the current item becomes 1 and the record stays empty.
    list.SelectItem(1, true, false);
    Settle();
    EXPECT_TRUE(g_seq.Matches({}));
    EXPECT_EQ(1, list.GetCurSel());
}

TEST(NoxList, KeysMoveTheCaretAndSelectWithNotification)
{
    Fixture f;
    CNoxList list;
    ASSERT_TRUE(list.Create(&f.owner, CNoxRect(10, 10, 210, 210), 0, 501));
    for (int i = 0; i < 5; ++i)
        list.AddString(CNoxString::FormatDirect("item %d", i));
    HWND h = list.GetHWnd();
    ::SetFocus(h);
    // The caret starts at 0, so two steps down reach 2. Moving it selects nothing; only Space or
    // Return does.
    Key(h, VK_DOWN);
    Key(h, VK_DOWN);
    EXPECT_EQ(2, list.GetCarret());
    Key(h, VK_SPACE);
    Settle();
    EXPECT_TRUE(g_seq.Matches({"BF00 sel 2 caret 2"}));
    Key(h, VK_END);
    EXPECT_EQ(4, list.GetCarret());
    Key(h, VK_DOWN);
    EXPECT_EQ(4, list.GetCarret()); // clamped
    WithShift([&] { Key(h, VK_UP); });
    EXPECT_EQ(4, list.GetCarret()); // Shift+Up does not move
    Key(h, VK_UP);
    EXPECT_EQ(3, list.GetCarret());
    Key(h, VK_HOME);
    EXPECT_EQ(0, list.GetCarret());
    Key(h, VK_UP);
    EXPECT_EQ(0, list.GetCarret());
    g_seq.Clear();
    Key(h, VK_RETURN);
    Settle();
    EXPECT_TRUE(g_seq.Matches({"BF00 sel 0 caret 0"}));

    // The wheel moves one item per event, within the items.
    auto wheel = [&](int delta) { ::SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), MAKELPARAM(30, 30)); };
    // A negative delta turns the wheel down. From 0 two events reach 2, six more stop at the last
    // index 4, and one upwards gives 3.
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(2, list.GetCarret());
    for (int i = 0; i < 6; ++i)
        wheel(-120);
    EXPECT_EQ(4, list.GetCarret());
    wheel(120);
    EXPECT_EQ(3, list.GetCarret());
}

TEST(NoxList, EmptyListSelectsNothing)
{
    Fixture f;
    CNoxList list;
    ASSERT_TRUE(list.Create(&f.owner, CNoxRect(10, 10, 210, 210), CNoxList::LS_FRAME, 501));
    HWND h = list.GetHWnd();
    // Each key leaves the caret at -1: Home, for example, sets 0, and the clamp to count - 1 takes
    // it back. Space and Return are ignored while there are no items.
    for (UINT vk : {VK_HOME, VK_END, VK_DOWN, VK_UP, VK_SPACE, VK_RETURN})
        Key(h, vk);
    Press(h, 20, 5);
    Settle();
    EXPECT_EQ(-1, list.GetCarret());
    EXPECT_EQ(-1, list.GetCurSel());
    EXPECT_TRUE(g_seq.Matches({}));
    EXPECT_FALSE(list.IsScrollbarVisible(false));
}

TEST(NoxList, MultipleSelectionTogglesItems)
{
    Fixture f;
    CNoxList list;
    ASSERT_TRUE(list.Create(&f.owner, CNoxRect(10, 10, 210, 210), CNoxList::LS_MULTISELECT, 501));
    for (int i = 0; i < 5; ++i)
        list.AddString(CNoxString::FormatDirect("item %d", i));
    list.Redraw();
    int ih = ItemHeight(list);
    HWND h = list.GetHWnd();
    // The selection goes from {1} to {1, 3} to {3}. Each click notifies, the removing one too,
    // hence three records.
    Press(h, 20, 1 * ih + 2);
    Press(h, 20, 3 * ih + 2);
    Press(h, 20, 1 * ih + 2); // again: removed
    Settle();
    EXPECT_EQ(3u, g_seq.Entries().size());
    ASSERT_EQ(1, list.GetSelectedIndexes().GetSize());
    EXPECT_EQ(3, list.GetSelectedIndexes()[0]);
    EXPECT_TRUE(list.IsItemSelected(3));
    EXPECT_FALSE(list.IsItemSelected(1));
    EXPECT_FALSE(list.GetItem(1)->IsSelected());
    // Multiple selection is kept apart from the current item, which stays unset.
    EXPECT_EQ(-1, list.GetCurSel());
}

TEST(NoxList, ScrollBarAppearsForItemsThatDoNotFit)
{
    Fixture f;
    CNoxList list;
    ASSERT_TRUE(list.Create(&f.owner, CNoxRect(10, 10, 210, 110), 0, 501));
    list.AddString(CNoxString("one"));
    list.Redraw();
    EXPECT_FALSE(list.IsScrollbarVisible(false));
    for (int i = 0; i < 30; ++i)
        list.AddString(CNoxString::FormatDirect("item %d", i));
    list.Redraw();
    int ih = ItemHeight(list);
    EXPECT_TRUE(list.IsScrollbarVisible(false));
    CNoxWindow::ScrollInfo info = list.GetScrollInfo(false);
    // The range is the height of all 31 items, the page is the client height of 100 and the step
    // is one row.
    EXPECT_EQ(31 * ih, info.nMax);
    EXPECT_EQ(100, info.nPage);
    EXPECT_EQ(ih, info.nStep);
    // The caret at the end scrolls the last item to the bottom edge.
    ::SetFocus(list.GetHWnd());
    Key(list.GetHWnd(), VK_END);
    // The lower edge of item 30 lies at 31 * ih; less the client height, that is the smallest
    // position showing it whole.
    EXPECT_EQ(31 * ih - 100, list.GetScrollPos(false));
    ASSERT_GT(list.GetClickRanges().GetSize(), 0);
    // Click rectangles exist only for rows in view, so the last one must belong to the last item.
    EXPECT_EQ(30, list.GetClickRanges()[list.GetClickRanges().GetSize() - 1].nIndex);
    Key(list.GetHWnd(), VK_HOME);
    EXPECT_EQ(0, list.GetScrollPos(false));
    // Leaves only "one", which fits again, so the next drawing pass hides the bar.
    list.DeleteItem(1, 30);
    list.Redraw();
    EXPECT_FALSE(list.IsScrollbarVisible(false));
}

TEST(NoxList, DropDownClosesOnOutsideClickAndOnPick)
{
    Fixture f;
    CNoxList list;
    ASSERT_TRUE(list.Create(&f.owner, CNoxRect(100, 100, 250, 200), CNoxList::LS_DROPDOWN | CNoxList::LS_FRAME, 0));
    // The capture is taken in Create, before any click.
    EXPECT_EQ(list.GetHWnd(), ::GetCapture());
    EXPECT_EQ(0, (int)(::GetWindowLongW(list.GetHWnd(), GWL_STYLE) & WS_CHILD));
    for (int i = 0; i < 4; ++i)
        list.AddString(CNoxString::FormatDirect("item %d", i));
    list.Redraw();
    int ih = ItemHeight(list);
    HWND h = list.GetHWnd();
    // Reaches the list although it lies left of the window, as a captured click would. The owner
    // only records the request, so the same window can go on being used below.
    Press(h, -20, 5); // outside
    Settle();
    EXPECT_TRUE(g_seq.Matches({"BF05 sel -1 caret 0"}));
    EXPECT_EQ(-1, list.GetCurSel());
    g_seq.Clear();
    Press(h, 20, 2 * ih + 2);
    Settle();
    // The pick arrives as BF05, the code of the close request, with the selection already set; no
    // BF00 is sent in this mode.
    EXPECT_TRUE(g_seq.Matches({"BF05 sel 2 caret 2"}));
    g_seq.Clear();
    // Escape and Shift+Up each ask for closing once and leave selection and caret as they were.
    Key(h, VK_ESCAPE);
    WithShift([&] { Key(h, VK_UP); });
    Settle();
    EXPECT_TRUE(g_seq.Matches({"BF05 sel 2 caret 2", "BF05 sel 2 caret 2"}));
    list.SetCurSel(3);
    EXPECT_EQ(3, list.GetCarret()); // drop-down: the caret follows
    list.Destroy();
    // Destroy must give up the capture, or mouse input would stay tied to a window that is gone.
    EXPECT_NE(h, ::GetCapture());
}

TEST(NoxList, DropDownLeavesClicksOnItsScrollBarToTheBar)
{
    Fixture f;
    CNoxList list;
    ASSERT_TRUE(list.Create(&f.owner, CNoxRect(100, 100, 250, 200), CNoxList::LS_DROPDOWN, 0));
    for (int i = 0; i < 30; ++i)
        list.AddString(CNoxString::FormatDirect("item %d", i));
    list.Redraw();
    ASSERT_TRUE(list.IsScrollbarVisible(false));
    int ih = ItemHeight(list);
    // In the list's client coordinates, the same ones the list compares a click with.
    CNoxRect bar = list.GetScrollbar(false)->GetWindowRect(false);
    // The second button at the bar's lower end: one line down, nothing picked.
    Press(list.GetHWnd(), bar.left + 3, bar.bottom - 3);
    Settle();
    EXPECT_TRUE(g_seq.Matches({}));
    // One line is one row height, the step that the drawing pass gave to the bar.
    EXPECT_EQ(ih, list.GetScrollPos(false));
    EXPECT_EQ(-1, list.GetCurSel());
    // Beside the bar the item under the pointer is picked.
    Press(list.GetHWnd(), 10, 2);
    Settle();
    // The list is scrolled by one row, so y = 2 falls on item 1 and no longer on item 0.
    EXPECT_TRUE(g_seq.Matches({"BF05 sel 1 caret 1"}));
    list.Destroy();
}

namespace {
// The rightmost column left of 200 (the texts end well before, the list's
// frame after) of the rows [top, bottom) with a pixel other than the
// background, -1 for none.
int RightmostInk(CNoxCanvas& canvas, int top, int bottom, COLORREF background)
{
    // Searching from the right lets the first differing pixel give the answer.
    for (int x = 199; x >= 0; --x)
        for (int y = top; y < bottom; ++y)
            if (canvas.GetPixelCol(x, y) != background)
                return x;
    return -1;
}
} // namespace

// The debug log's list in Arial -10: every item keeps its last glyph whole.
// The text is drawn exactly as an unclipped DrawText draws it, up to the
// rightmost pixel.
TEST(NoxList, ItemsInASmallFaceKeepTheirLastGlyphWhole)
{
    Fixture fx;
    CNoxFont small;
    ASSERT_TRUE(small.Create("Arial", FW_NORMAL, -10));
    const char* texts[] = {"14:02:11 Verbindung f", "Wert: ff", "Status y", "Zeile 17 /", "Adresse 0x1F",
                           "Puffer W", "Kanal 1: V", "Schritt T", "kopiert", "Ende j"};
    bool anyBeyondAdvance = false;
    for (const char* text : texts) {
        CNoxList list;
        ASSERT_TRUE(list.Create(&fx.owner, CNoxRect(0, 0, 240, 60), 0, 7));
        // Must follow Create, which sets the owner's larger font.
        list.SetFont(&small);
        list.InsertString(-1, CNoxString(text));
        CNoxClientCanvas window(list.GetHWnd());
        CNoxCanvas drawn, reference;
        ASSERT_TRUE(drawn.CreateCompatible(&window, CNoxSize(240, 60), true, true));
        ASSERT_TRUE(reference.CreateCompatible(&window, CNoxSize(240, 60), true, true));
        CNoxRect all(0, 0, 240, 60);
        // Paints straight into the memory canvas, so nothing on the screen can affect the pixels.
        list.EventHandler_Paint(false, drawn, all);
        int h = ItemHeight(list);
        // The item's background, taken left of the text.
        COLORREF back = drawn.GetPixelCol(1, 1);
        reference.FillRect(all, back);
        reference.SetBkColor(back);
        // The colour the list uses for an enabled, selectable item that is not selected, as this
        // one is.
        reference.SetTextColor(list.GetThemeSettings()->Get(2));
        HGDIOBJ old = ::SelectObject(reference.GetDC(), small.GetHandle());
        // The list's rows begin at x = 1 and the text two pixels further in, hence 3. DT_NOCLIP
        // lets the last glyph run past the rectangle.
        RECT r = {3, 0, 240, h};
        ::SetBkMode(reference.GetDC(), OPAQUE);
        ::DrawTextA(reference.GetDC(), text, -1, &r, DT_SINGLELINE | DT_NOCLIP);
        ::SelectObject(reference.GetDC(), old);
        int expected = RightmostInk(reference, 1, h, back);
        // The first column after the text's advance width. With a width of 50 the advance covers
        // columns 3 to 52, so ink in column 53 or beyond belongs to a glyph that overhangs its
        // advance.
        int advance = 3 + reference.GetTextExtent(CNoxString(text), small.GetHandle(), DT_SINGLELINE, 0).cx;
        if (expected >= advance)
            anyBeyondAdvance = true;
        EXPECT_EQ(expected, RightmostInk(drawn, 1, h, back)) << text;
        list.Destroy();
    }
    // At least one of these last glyphs reaches past its advance here, so
    // the check above sees clipping.
    EXPECT_TRUE(anyBeyondAdvance);
}
