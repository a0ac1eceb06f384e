// The database viewer on a copy of testdata/grid/viewer.db (written by
// make_viewer_fixtures.py from the file format): the table list, a table's
// rows with padded titles, statements typed into the field and run with
// Enter on the real keyboard, silent failures, "commit" and a file that is
// no database. The dialog runs modally; the steps run from a timer inside
// its loop. A picture of the viewer with rows is saved as the artefact
// dbviewer.bmp in the build folder. Screen suites: they type on the real
// keyboard and run in the screen case.
#include "GridTestUtil.h"
#include "QorFileDBViewerDlg.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const CString kFixtures = CString(KELMIO_TESTDATA) + L"/grid/";

std::vector<char> Bytes(const CString& path)
{
    std::vector<char> out;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    fclose(f);
    return out;
}

std::wstring Text(const CString& s)
{
    return std::wstring((LPCWSTR)s);
}

// The visible top-level windows of this thread other than the dialog: a
// message box would be one.
int OtherVisibleWindows(HWND dialog)
{
    struct Count
    {
        HWND dialog;
        int n;
    } count = {dialog, 0};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            Count* c = (Count*)p;
            if (w != c->dialog && ::IsWindowVisible(w) && !(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
                ++c->n;
            return TRUE;
        },
        (LPARAM)&count);
    return count.n;
}

struct ScreenDBViewer : public ::testing::Test
{
    CString path;
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        path = CString(temp) + L"kelmio_viewer_test.db";
        ASSERT_TRUE(::CopyFileW(kFixtures + L"viewer.db", path, FALSE));
    }
    void TearDown() override { ::DeleteFileW(path); }

    static std::vector<std::wstring> Titles(CListGrid* grid)
    {
        std::vector<std::wstring> out;
        for (int x = 0; x < grid->GetCols(); ++x)
            out.push_back(Text(grid->GetCellString(x, 0)));
        return out;
    }
    static std::vector<std::wstring> Column(CListGrid* grid, int x)
    {
        std::vector<std::wstring> out;
        for (int y = 1; y < grid->GetRows(); ++y)
            out.push_back(Text(grid->GetCellString(x, y)));
        return out;
    }
    // Clicks into the statement field, replaces its text by typing, and
    // presses Enter, all on the real keyboard.
    static void TypeStatement(CQorFileDBViewerDlg& dlg, const wchar_t* statement)
    {
        CWnd* field = dlg.GetDlgItem(CQorFileDBViewerDlg::IDC_STATEMENT);
        ::SetForegroundWindow(dlg.GetSafeHwnd());
        field->SetFocus();
        field->SendMessage(EM_SETSEL, 0, -1);
        KeyReal(VK_BACK);
        TypeReal(statement);
        KeyReal(VK_RETURN);
    }
    static CString FieldText(CQorFileDBViewerDlg& dlg)
    {
        CString text;
        dlg.GetDlgItem(CQorFileDBViewerDlg::IDC_STATEMENT)->GetWindowText(text);
        return text;
    }
    static void ChooseTable(CQorFileDBViewerDlg& dlg, const wchar_t* table)
    {
        CComboBox* list = (CComboBox*)dlg.GetDlgItem(CQorFileDBViewerDlg::IDC_TABLES);
        list->SetCurSel(list->FindStringExact(-1, table));
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CQorFileDBViewerDlg::IDC_TABLES, CBN_SELCHANGE), (LPARAM)list->GetSafeHwnd());
    }
};

TEST_F(ScreenDBViewer, ChoosingATableShowsItsRowsUnderPaddedTitles)
{
    GRID_REQUIRE_SCREEN();
    CQorFileDBViewerDlg dlg(path);
    std::vector<std::wstring> tables;
    bool shown = false;
    TestTimerScript script({
        [&] { return dlg.GetSafeHwnd() && ::IsWindowVisible(dlg.GetSafeHwnd()); },
        [&] {
            CComboBox* list = (CComboBox*)dlg.GetDlgItem(CQorFileDBViewerDlg::IDC_TABLES);
            for (int i = 0; i < list->GetCount(); ++i) {
                CString t;
                list->GetLBText(i, t);
                tables.push_back(Text(t));
            }
            EXPECT_EQ(list->GetCurSel(), CB_ERR) << "nothing chosen at the start";
            ChooseTable(dlg, L"tPrivate");
            return true;
        },
        [&] {
            CListGrid* grid = dlg.GetGrid();
            EXPECT_EQ(Titles(grid), (std::vector<std::wstring>{L"  ID  ", L"  Item  ", L"  Value  "}));
            // A select without a condition lists the rows last row first.
            EXPECT_EQ(Column(grid, 1), (std::vector<std::wstring>{L"P_CONF_MEMORY", L"PROFIL", L"APP_VERSION",
                                                                  L"PRO_INFO", L"PRO_NAME", L"PRO_VERSION"}));
            EXPECT_EQ(Column(grid, 2), (std::vector<std::wstring>{L"0x4C00", L"Stra\u00DFe", L"1.2.3.4",
                                                                  L"Gr\u00F6\u00DFe 3", L"Pr\u00FCfstand S\u00FCd", L"4"}));
            // Every cell shows its whole text: the value column is wider than
            // its longest text.
            gridtest::Reference reference(gridtest::LogFontOf(grid->GetListFont()));
            EXPECT_GT(grid->GetCellWidth(2), reference.Width(L"Pr\u00FCfstand S\u00FCd"));
            ::RedrawWindow(dlg.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            return true;
        },
        [&] {
            // The picture: the title line differs from the white data lines,
            // and the data lines show dark text on white.
            CRect r;
            dlg.GetGrid()->GetWindowRect(&r);
            HDC screen = ::GetDC(nullptr);
            const COLORREF title = ::GetPixel(screen, r.left + 3, r.top + 3);
            int dark = 0, white = 0;
            for (int x = r.left + 2; x < r.left + 200; ++x)
                for (int y = r.top + 30; y < r.top + 60; ++y) {
                    const COLORREF c = ::GetPixel(screen, x, y);
                    dark += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
                    white += c == RGB(255, 255, 255);
                }
            ::ReleaseDC(nullptr, screen);
            EXPECT_NE(title, RGB(255, 255, 255));
            EXPECT_GT(dark, 20) << "text in the data lines";
            EXPECT_GT(white, 1000) << "white data lines";
            CRect whole;
            dlg.GetWindowRect(&whole);
            EXPECT_TRUE(SaveScreenBmp("..\\dbviewer.bmp", whole));
            shown = true;
            dlg.SendMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(tables, (std::vector<std::wstring>{L"tPrivate", L"tUnits"}));
}

TEST_F(ScreenDBViewer, EnterRunsTheStatementAndTheFieldKeepsIt)
{
    GRID_REQUIRE_SCREEN();
    const wchar_t* statement = L"select Item from tPrivate where Item like 'PRO_%'";
    CQorFileDBViewerDlg dlg(path);
    bool done = false;
    TestTimerScript script({
        [&] { return dlg.GetSafeHwnd() && ::IsWindowVisible(dlg.GetSafeHwnd()); },
        [&] {
            TypeStatement(dlg, statement);
            return true;
        },
        [&] { return Titles(dlg.GetGrid()) == std::vector<std::wstring>{L"  Item  "}; },
        [&] {
            EXPECT_EQ(Column(dlg.GetGrid(), 0), (std::vector<std::wstring>{L"PRO_VERSION", L"PRO_NAME", L"PRO_INFO"}));
            EXPECT_EQ(Text(FieldText(dlg)), statement) << "no line break, the text stays";
            done = true;
            dlg.SendMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(done);
}

TEST_F(ScreenDBViewer, AStatementWithASyntaxErrorShowsNoBoxAndNoLines)
{
    GRID_REQUIRE_SCREEN();
    CQorFileDBViewerDlg dlg(path);
    bool done = false;
    DWORD typedAt = 0;
    TestTimerScript script({
        [&] { return dlg.GetSafeHwnd() && ::IsWindowVisible(dlg.GetSafeHwnd()); },
        [&] {
            ChooseTable(dlg, L"tPrivate");
            EXPECT_EQ(dlg.GetGrid()->GetRows(), 7);
            TypeStatement(dlg, L"selec Item frm tPrivate");
            typedAt = ::GetTickCount();
            return true;
        },
        // The rows of the table go once the statement has run.
        [&] { return dlg.GetGrid()->GetRows() == 1 || ::GetTickCount() - typedAt > 5000; },
        [&] {
            CListGrid* grid = dlg.GetGrid();
            EXPECT_EQ(grid->GetRows(), 1) << "titles only";
            CStringArray names;
            dlg.GetDatabase()->GetResultFieldNames(&names);
            std::vector<std::wstring> expected;
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                expected.push_back(L"  " + Text(names[i]) + L"  ");
            if (expected.empty())
                expected.push_back(L"ERR");
            EXPECT_EQ(Titles(grid), expected) << "the titles of the engine's result";
            EXPECT_EQ(OtherVisibleWindows(dlg.GetSafeHwnd()), 0) << "no message box";
            done = true;
            dlg.SendMessage(WM_CLOSE);
            return true;
        },
    });
    dlg.DoModal();
    EXPECT_TRUE(done);
}

TEST_F(ScreenDBViewer, OnlyCommitWritesTheFile)
{
    GRID_REQUIRE_SCREEN();
    const std::vector<char> before = Bytes(path);
    ASSERT_FALSE(before.empty());
    const wchar_t* update = L"update table tPrivate set Value = '5' where Item = 'PRO_VERSION'";
    auto run = [&](bool commit) {
        CQorFileDBViewerDlg dlg(path);
        bool done = false;
        DWORD mark = 0;
        // The modal loop goes on between the timer's ticks: the typed keys
        // are handled while a step waits.
        auto typed = [&](const wchar_t* text) {
            return Text(FieldText(dlg)) == text && ::GetTickCount() - mark > 800;
        };
        TestTimerScript script({
            [&] { return dlg.GetSafeHwnd() && ::IsWindowVisible(dlg.GetSafeHwnd()); },
            [&] {
                TypeStatement(dlg, update);
                mark = ::GetTickCount();
                return true;
            },
            [&] { return typed(update); },
            [&] {
                if (commit)
                    TypeStatement(dlg, L"commit");
                mark = ::GetTickCount();
                return true;
            },
            [&] { return typed(commit ? L"commit" : update); },
            [&] {
                done = true;
                dlg.SendMessage(WM_CLOSE);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(done);
    };
    run(false);
    EXPECT_EQ(Bytes(path), before) << "closed without commit";
    run(true);
    EXPECT_NE(Bytes(path), before) << "commit wrote the file";
    CTextDB check;
    ASSERT_TRUE(check.OpenDB(path, true));
    ASSERT_TRUE(check.SQL(L"select Value from tPrivate where Item = 'PRO_VERSION'"));
    ASSERT_TRUE(check.HasData());
    EXPECT_EQ(Text(check.GetField(L"Value")), L"5");
    check.CloseDB();
}

TEST_F(ScreenDBViewer, AFileThatIsNoDatabaseEndsTheDialogAsCancelled)
{
    GRID_REQUIRE_SCREEN();
    CQorFileDBViewerDlg dlg(kFixtures + L"not_a_database.txt");
    // A guard: a dialog that stays open is closed after five seconds.
    const DWORD start = ::GetTickCount();
    bool stayedOpen = false;
    TestTimerScript script({
        [&] {
            if (::GetTickCount() - start < 5000)
                return false;
            if (dlg.GetSafeHwnd()) {
                stayedOpen = true;
                dlg.EndDialog(IDOK);
            }
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(stayedOpen);
}

} // namespace
