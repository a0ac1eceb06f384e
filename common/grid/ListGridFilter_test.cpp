// The list grid's filter line: its line and colours, the text, value, date
// span and state filters hiding lines by height 0, the heights given back,
// and the cross that clears a filter. The dialogs' answers come from a
// derived grid; messages only.
#include "GridTestUtil.h"
#include "ListGrid.h"
#include "SingleTextlineDlg.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Converts to UTF-8 in two calls, the first measuring and the second filling. The length passed
// excludes the terminator, so none ends up in the result. Comparing with literals such as
// "Ausgewählt" relies on narrow literals being UTF-8 as well.
std::string ListGridFilterText(const CString& s)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)s, s.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)s, s.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

// Answers the filter dialogs as a user would.
class CAnsweringList : public CListGrid
{
public:
    // Indexes into the list of values offered, not texts; the test sets them before the click.
    std::vector<int> choose;
    COleDateTime from, to;
    int state = 0;
    // The values of the latest question, in the order offered, so that a test can check how the
    // grid collected and sorted them.
    std::vector<std::string> offered;

protected:
    bool I_FilterAskValues(int, FILTERDATA& data, bool multiple) override
    {
        offered.clear();
        for (int i = 0; i < data.values.GetSize(); ++i)
            offered.push_back(ListGridFilterText(data.values[i]));
        data.selected.RemoveAll();
        // Keeps to the rule of the real dialog: without multiple choice only the first index
        // counts, so {1, 2} selects just value 1.
        for (int i : choose) {
            data.selected.Add(i);
            if (!multiple)
                break;
        }
        return true;
    }
    bool I_FilterAskDates(int, COleDateTime& f, COleDateTime& t) override
    {
        // The span the grid proposes in f and t is overwritten unseen, so the tests do not depend
        // on the current time that goes into it.
        f = from;
        t = to;
        return true;
    }
    bool I_FilterAskState(int, int& s) override
    {
        s = state;
        return true;
    }
};

struct FilterList
{
    CWnd owner;
    CAnsweringList grid;
    int filterLine = -1;
    FilterList(std::initializer_list<const wchar_t*> cells)
    {
        owner.CreateEx(0, nullptr, L"Liste", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr);
        CStringArray titles;
        titles.Add(L"Name");
        titles.Add(L"Datum");
        grid.Create(CRect(0, 0, 480, 360), &owner, 4711, titles, true);
        // The filter line is made before any data line, which puts it directly below the titles;
        // the data lines are then appended after it.
        filterLine = grid.MakeFilterGrid(0x00FFEEDD, 0x00CCCCCC, 0x00102030);
        for (const wchar_t* c : cells) {
            const int line = grid.InsertDataLine(-1);
            grid.SetCellTextQuick(0, line, c);
        }
    }
    ~FilterList()
    {
        // The grid's window goes before its owner's, because destroying the owner first would take
        // the child window with it.
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        owner.DestroyWindow();
    }
    // Replaces the column's filter settings but applies nothing; a test still has to click or call
    // FilterContent. For kinds 4 and 5 the values may be left out, as the grid collects them
    // itself.
    void Use(int x, int kind, std::initializer_list<const wchar_t*> values = {})
    {
        CListGrid::FILTERDATA data;
        data.active = true;
        data.kind = kind;
        for (const wchar_t* v : values)
            data.values.Add(v);
        grid.SetFilterData(x, data);
    }
    // "1" for a line shown, "0" for a hidden one, in line order.
    std::string Shown()
    {
        std::string out;
        for (int y = filterLine + 1; y < grid.GetRows(); ++y)
            out += grid.GetCellHeight(y) > 0 ? '1' : '0';
        return out;
    }
    // Calls the handler directly with a position relative to the cell. The tests use dx = 10 to
    // open the question, well left of the cross; the handler does not look at the y value.
    void ClickCell(int x, int dx) { grid.EventClickedFilterLine(x, CPoint(dx, 5)); }
};

} // namespace

TEST(ListGridFilterLine, MadeOnceBelowTheTitlesWithTheFirstColours)
{
    FilterList l({L"a"});
    EXPECT_EQ(l.filterLine, 1);
    EXPECT_EQ(l.grid.GetFilterLine(), 1);
    EXPECT_EQ(l.grid.GetCellHeight(1), 16);
    EXPECT_TRUE(l.grid.GetCellStyleEx(0, 1) & QGSX_OWNERDRAWN);
    int rows = 0, lines = 0;
    l.grid.GetFrozen(rows, lines);
    // Titles and filter line: index 1 plus one.
    EXPECT_EQ(lines, 2);
    // The second call brings other colours but must only report the existing line. The row count
    // of 3, for titles, filter line and "a", shows that no second filter line was added.
    EXPECT_EQ(l.grid.MakeFilterGrid(0x000000FF, 0x0000FF00, 0x00FF0000), 1);
    EXPECT_EQ(l.grid.GetFilterActiveColor(), 0x00FFEEDDu);
    EXPECT_EQ(l.grid.GetRows(), 3);
    // Only a text typed into the cell makes the filter cell editable.
    l.Use(0, 1);
    EXPECT_TRUE(l.grid.GetCellStyle(0, 1) & QGS_EDIT);
    l.Use(0, 0);
    EXPECT_FALSE(l.grid.GetCellStyle(0, 1) & QGS_EDIT);
}

TEST(ListGridFilterText, WildcardsAroundTheTextAnyCase)
{
    EXPECT_EQ(ListGridFilterText(CListGrid::MakeFilterPattern(L"*ab")), "*ab*");
    EXPECT_EQ(ListGridFilterText(CListGrid::MakeFilterPattern(L"ab")), "*ab*");
    FilterList l({L"xaby", L"AB", L"b a", L"zAbz"});
    l.Use(0, 0);
    // Both spellings lead to the pattern "*ab*". "xaby", "AB" and "zAbz" contain it in some case,
    // while the blank in "b a" breaks it, hence "1101".
    for (const wchar_t* text : {L"ab", L"*ab"}) {
        l.grid.SetCellTextQuick(0, l.filterLine, text);
        l.grid.FilterContent(false);
        EXPECT_EQ(l.Shown(), "1101") << ListGridFilterText(text);
    }
    // An empty text filters nothing; an inactive column neither.
    l.grid.SetCellTextQuick(0, l.filterLine, L"");
    l.grid.FilterContent(false);
    EXPECT_EQ(l.Shown(), "1111");
    l.grid.SetCellTextQuick(0, l.filterLine, L"zz");
    // None of the cells contains "zz", so an active column would hide all four lines; "1111" shows
    // that the text of an inactive one is not looked at.
    l.grid.GetFilterData(0)->active = false;
    l.grid.FilterContent(false);
    EXPECT_EQ(l.Shown(), "1111");
}

TEST(ListGridFilterValues, SeveralValuesShowJoinedAndKeepEitherInAnyCase)
{
    FilterList l({L"xa", L"B", L"c", L"Ab", L""});
    l.Use(0, 3, {L"A", L"B", L"C"});
    // Chooses "A" and "B" but not "C". "xa" and "Ab" contain an a, "B" matches the second value,
    // while "c" and the empty cell match neither: "11010".
    l.grid.choose = {0, 1};
    l.ClickCell(0, 10);
    EXPECT_EQ(ListGridFilterText(l.grid.GetCellStringQ(0, l.filterLine)), "A, B");
    EXPECT_EQ(l.Shown(), "11010");
    // Values from the column itself: distinct, sorted by code, one chosen.
    l.Use(0, 4);
    // Kind 4 takes a single value, so only index 1 of the sorted list, "Ab", is selected.
    l.grid.choose = {1, 2};
    l.ClickCell(0, 10);
    // "c" and the empty text are among the values although the filter before had hidden their
    // lines: the list is taken from all data lines.
    EXPECT_EQ(l.grid.offered, (std::vector<std::string>{"", "Ab", "B", "c", "xa"}));
    EXPECT_EQ(ListGridFilterText(l.grid.GetCellStringQ(0, l.filterLine)), "Ab");
    EXPECT_EQ(l.Shown(), "00010");
}

TEST(ListGridFilterDates, OneDaySpanKeepsEveryTimeOfThatDay)
{
    FilterList l({L"a", L"b", L"c", L"d", L"e", L"f"});
    // The cells surround 1 March: both ends and the middle of the day, an empty cell, the first
    // minute after it and the last minute before it.
    const wchar_t* dates[] = {L"01.03.2024 00:00", L"01.03.2024 23:59", L"", L"02.03.2024 00:00",
                              L"29.02.2024 23:59", L"01.03.2024 12:30"};
    for (int i = 0; i < 6; ++i)
        l.grid.SetCellTextQuick(1, l.filterLine + 1 + i, dates[i]);
    CListGrid::FILTERDATA data;
    data.active = true;
    data.kind = 6;
    // The cells carry a time, so the column needs a format of its own; the span itself is kept as
    // days only.
    data.dateFormat = L"DD.MM.YYYY HH:mm";
    l.grid.SetFilterData(1, data);
    // Both ends are midnight of the same day. Only because the upper end is moved to the end of
    // the day do 23:59 and 12:30 pass.
    l.grid.from = COleDateTime(2024, 3, 1, 0, 0, 0);
    l.grid.to = COleDateTime(2024, 3, 1, 0, 0, 0);
    l.ClickCell(1, 10);
    EXPECT_EQ(ListGridFilterText(l.grid.GetFilterData(1)->dateFrom), "01.03.2024");
    EXPECT_EQ(ListGridFilterText(l.grid.GetCellStringQ(1, l.filterLine)), "01.03.2024 - 01.03.2024");
    // Shown are 00:00, 23:59 and 12:30 of 1 March; the empty cell, the following midnight and the
    // evening before are hidden.
    EXPECT_EQ(l.Shown(), "110001");
}

TEST(ListGridFilterState, CheckedOrNotChecked)
{
    FilterList l({L"a", L"b", L"c"});
    for (int y = 2; y < 5; ++y)
        l.grid.ModifyCellStyle(0, y, 0, QGS_CHECKBOX);
    l.grid.SetCheckboxCheck(0, 3, true);
    l.Use(0, 7);
    l.grid.state = 1;
    l.ClickCell(0, 10);
    EXPECT_EQ(ListGridFilterText(l.grid.GetCellStringQ(0, l.filterLine)), "Ausgewählt");
    EXPECT_EQ(l.Shown(), "010");
    // Asked again without clearing first: the new state replaces the old one, and lines hidden
    // before come back.
    l.grid.state = 2;
    l.ClickCell(0, 10);
    EXPECT_EQ(ListGridFilterText(l.grid.GetCellStringQ(0, l.filterLine)), "Nicht ausgewählt");
    EXPECT_EQ(l.Shown(), "101");
}

TEST(ListGridFilterHeights, ShownAgainWithTheHeightFromBeforeTheFirstFiltering)
{
    FilterList l({L"keep", L"drop"});
    // Set before the first filtering, so 27 is the height that gets noted for the line "drop".
    l.grid.SetCellHeight(3, 27);
    l.Use(0, 0);
    l.grid.SetCellTextQuick(0, l.filterLine, L"keep");
    l.grid.FilterContent(false);
    EXPECT_EQ(l.grid.GetCellHeight(3), 0);
    EXPECT_EQ(ListGridFilterText(l.grid.GetUserAttrib(0, 3, L"_{[CH]}_")), "27");
    // Changed while visible, then hidden and shown: back to 27.
    l.grid.SetCellHeight(2, 40);
    // The first filtering noted this line's height before it was changed to 40. The noted value is
    // therefore what the line must return to at the end, not 40.
    const CString first = l.grid.GetUserAttrib(0, 2, L"_{[CH]}_");
    l.grid.SetCellTextQuick(0, l.filterLine, L"drop");
    l.grid.FilterContent(false);
    EXPECT_EQ(l.grid.GetCellHeight(2), 0);
    EXPECT_EQ(l.grid.GetCellHeight(3), 27);
    // The cross (the rightmost 11 pixels) clears the filter: all shown.
    l.ClickCell(0, l.grid.GetCellWidth(0) - 5);
    EXPECT_EQ(ListGridFilterText(l.grid.GetCellStringQ(0, l.filterLine)), "");
    EXPECT_EQ(l.grid.GetCellHeight(2), _wtoi(first));
    EXPECT_EQ(l.grid.GetCellHeight(3), 27);
}

namespace {

// Fills in the thread's text-line dialog once it shows: the text, then OK.
struct TextLineAnswer
{
    // Static because a timer callback gets no pointer of the caller's; the results have to be
    // found again after the dialog has closed.
    static std::wstring title, prompt, initial;
    static const wchar_t* answer;
    // Runs from within the dialog's own message loop, while the test itself is still waiting
    // inside EventClickedFilterLine.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND found = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM out) -> BOOL {
                // The dialog is recognised by being visible and having the text field, not by its
                // title, since the title is one of the things tested.
                if (!::IsWindowVisible(w) || !::GetDlgItem(w, CSingleTextlineDlg::IDC_TEXT))
                    return TRUE;
                *reinterpret_cast<HWND*>(out) = w;
                return FALSE;
            },
            (LPARAM)&found);
        // The dialog is not up yet; the timer goes on running and tries again at the next tick.
        if (!found)
            return;
        ::KillTimer(nullptr, id);
        auto text = [](HWND w) {
            wchar_t buffer[200] = {};
            ::GetWindowTextW(w, buffer, 200);
            return std::wstring(buffer);
        };
        title = text(found);
        prompt = text(::GetDlgItem(found, CSingleTextlineDlg::IDC_LABEL));
        // The preset text is read before the answer replaces it. OK is then posted rather than
        // sent, so the dialog closes only after this callback has returned.
        initial = text(::GetDlgItem(found, CSingleTextlineDlg::IDC_TEXT));
        ::SetWindowTextW(::GetDlgItem(found, CSingleTextlineDlg::IDC_TEXT), answer);
        ::PostMessageW(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(found, IDOK));
    }
};
std::wstring TextLineAnswer::title, TextLineAnswer::prompt, TextLineAnswer::initial;
const wchar_t* TextLineAnswer::answer = L"";

} // namespace

TEST(ListGridFilterDialogs, TextFilterIsAskedForInTheTextLineDialog)
{
    CWnd owner;
    owner.CreateEx(0, nullptr, L"Liste", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr);
    CListGrid grid;
    CStringArray titles;
    titles.Add(L"Größe");
    ASSERT_TRUE(grid.Create(CRect(0, 0, 480, 360), &owner, 4711, titles, true));
    const int filterLine = grid.MakeFilterGrid(0x00FFEEDD, 0x00CCCCCC, 0x00102030);
    for (const wchar_t* c : {L"Öldruck", L"Drehzahl"})
        grid.SetCellTextQuick(0, grid.InsertDataLine(-1), c);
    CListGrid::FILTERDATA data;
    // The kind is left at its default, which has to be 0 for the text dialog to open.
    data.active = true;
    grid.SetFilterData(0, data);
    grid.SetCellTextQuick(0, filterLine, L"alt");
    TextLineAnswer::answer = L"öl";
    // Has to start before the click, because the click returns only once the dialog is closed.
    // Without a window the system picks the timer's id, so the returned value is needed to stop
    // it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, TextLineAnswer::Tick);
    grid.EventClickedFilterLine(0, CPoint(10, 5));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(TextLineAnswer::title, L"Filterspalte: Größe");
    EXPECT_EQ(TextLineAnswer::prompt, L"Bitte geben Sie den Filterbegriff ein");
    EXPECT_EQ(TextLineAnswer::initial, L"alt");
    EXPECT_EQ(ListGridFilterText(grid.GetCellStringQ(0, filterLine)), "öl");
    // "öl" finds "Öldruck", so ignoring case has to work for umlauts too; "Drehzahl" does not
    // contain it.
    EXPECT_GT(grid.GetCellHeight(filterLine + 1), 0);
    EXPECT_EQ(grid.GetCellHeight(filterLine + 2), 0);
    grid.DestroyWindow();
    owner.DestroyWindow();
}
