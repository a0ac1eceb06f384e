/*
 * Runs the recover dialog modally on the real screen against real files in a temporary directory.
 * A timer script performs the steps while DoModal is running, and a DialogScript answers the
 * questions the dialog asks. Each project file is a small text database holding one word, so
 * reading the words back after a restore shows which files changed places. The fixture writes the
 * project file, three genuine backups and several files that must not be listed.
 */
#include "DialogSeamTestUtil.h"
#include "FileRecoverDialog.h"
#include "NoxSettings.h"
#include "ProjectTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include "TextDB.h"
#include "WindowTestUtil.h"
#include "XFile.h"
#include <functional>

using seamtest::DialogScript;

namespace {

// The untranslated German text: the dialogs here have no main window, so I_Translate returns its
// argument unchanged.
const wchar_t* const kQuestion = L"Wollen Sie wirklich die aktuelle Projektdatei durch die Wiederherstellung "
                                 L"\u00fcberschreiben? Dieser Vorgang ist unumkehrbar.";

// A project file (a text database) that holds one text, told apart by it.
bool WriteProject(const CString& path, const char* text)
{
    CXFile::Delete(path);
    CTextDB db;
    if (!db.CreateDB(path) || !db.OpenDB(path, false))
        return false;
    // The chain stops at the first statement that fails. The result is kept in ok so that the
    // database is closed in either case.
    bool ok = db.SQL(L"create table Inhalt rows t text fixlength 20") &&
              db.SQL(L"insert into Inhalt (t) values ('" + CString(text) + L"')") && db.SQL(L"commit");
    db.CloseDB();
    return ok;
}

// The text of such a project file; the bytes of any other file.
std::string Content(const CString& path)
{
    CTextDB db;
    // A file that does not open as a database is compared by its bytes, so damaged files can be
    // told apart too.
    if (!db.OpenDB(path, true))
        return projtest::ReadAll(path);
    // Stays the result when the database opens but does not hold exactly one row, so such a file
    // matches none of the expected words.
    std::string text = "<no project text>";
    if (db.SQL(L"select t from Inhalt") && db.GetDatasetCount() == 1) {
        CString field = db.GetField(L"t");
        // The column has a fixed length of 20, so blanks at the end do not belong to the text.
        field.TrimRight();
        text = field.ToNarrow(CP_UTF8);
    }
    db.CloseDB();
    return text;
}

// The dialog with what it receives from its grid written down.
class RecordingRecoverDialog : public CFileRecoverDialog
{
public:
    TestMsgSequence seq;
    DialogScript* script = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_LISTGRID_LBUTTONDBLCLK)
            return CFileRecoverDialog::WindowProc(message, wParam, lParam);
        const auto* event = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
        // Noted before the base class handles the message, so the click stands before the question
        // it causes.
        seq.Add("dblclk line " + std::to_string(event ? event->y : -1));
        // A longer list after the call means that the handler asked during this very message.
        const size_t before = script ? script->asked.size() : 0;
        LRESULT result = CFileRecoverDialog::WindowProc(message, wParam, lParam);
        if (script && script->asked.size() > before)
            seq.Add(std::string("asked ") + seamtest::KindName(script->asked.back().eKind));
        return result;
    }
};

// Runs the dialog modally; once it shows, the steps run one after the other.
INT_PTR RunWith(CDialog& dialog, std::vector<std::function<bool()>> steps)
{
    DWORD start = ::GetTickCount();
    // Put before the caller's steps: they touch the grid, which exists only once the dialog does.
    steps.insert(steps.begin(), [&dialog] { return dialog.GetSafeHwnd() && ::IsWindowVisible(dialog.GetSafeHwnd()); });
    // The last step never reports itself done. It keeps looking at the clock, and after 15 seconds
    // it records a failure and closes the dialog, so that DoModal returns and the test run does
    // not hang.
    steps.push_back([&dialog, start] {
        if (::GetTickCount() - start > 15000 && dialog.GetSafeHwnd()) {
            ADD_FAILURE() << "the dialog did not close";
            dialog.EndDialog(IDABORT);
        }
        return false;
    });
    // Has to exist before DoModal, which blocks until the dialog closes, and to live as long as
    // that call.
    TestTimerScript script(std::move(steps));
    return dialog.DoModal();
}

// A real double click in the middle of the grid's cell (x, y).
void DoubleClickCell(CListGrid& grid, int x, int y)
{
    // The clicks go to the grid's inner window, so the cell's rectangle is used with that window
    // and not with the dialog's.
    CRect cell = grid.GetVisualCellRect(x, y);
    HWND window = grid.GetGridWnd()->GetSafeHwnd();
    ClickReal(window, cell.CenterPoint().x, cell.CenterPoint().y);
    ClickReal(window, cell.CenterPoint().x, cell.CenterPoint().y);
}

class ScreenFileRecoverDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = dir.File(L"P.vdp");
        ASSERT_TRUE(WriteProject(project, "current"));
        // Oldest first, a second apart, so that the times tell them apart.
        const char* contents[] = {"two", "one", "zero"};
        // Each word names its file's number: i = 0 writes "two" to .bk2, i = 1 "one" to .bk1 and i
        // = 2 "zero" to .bk0, which is therefore the newest. The pause exceeds one second because
        // the grid shows times in whole seconds.
        for (int i = 0; i < 3; ++i) {
            if (i)
                ::Sleep(1100);
            ASSERT_TRUE(WriteProject(Backup(2 - i), contents[i]));
        }
        // Beside them what the pattern ".bk*" finds and no backup is: the
        // database engine's empty copy, a damaged numbered file and other
        // names.
        ASSERT_TRUE(projtest::WriteAll(project + L".bkp", ""));
        // A numbered name alone makes no backup: .bk7 holds bytes that are no database and .bk5 is
        // empty, and the first test expects neither in the list.
        ASSERT_TRUE(projtest::WriteAll(Backup(7), "kaputt"));
        ASSERT_TRUE(projtest::WriteAll(Backup(5), ""));
        ASSERT_TRUE(WriteProject(project + L".bkx", "other"));
    }
    // Backup(1) is "P.vdp.bk1" beside the project file.
    CString Backup(int n) { return project + L".bk" + CString(std::to_wstring(n).c_str()); }

    projtest::TempDir dir;
    CString project;
};

// Covers the list's content and order, a refused restore and then an accepted one of the same
// line.
TEST_F(ScreenFileRecoverDialog, ListsTheBackupsNewestFirstAndADoubleClickRestores)
{
    WINDOW_REQUIRE_SCREEN();
    RecordingRecoverDialog dialog;
    dialog.m_strProjectFile = project;
    DialogScript script;
    dialog.script = &script;
    // The answers are used in this order: the first double click is refused, the second accepted.
    script.YesNo(kQuestion, IDNO).YesNo(kQuestion, IDYES);
    CNoxSettings look;
    std::vector<CString> files, times;
    COLORREF background = 0;
    bool asked = false;

    INT_PTR result = RunWith(
        dialog,
        {[&] {
             CListGrid& grid = dialog.m_Grid;
             for (int line = 1; line < grid.GetRows(); ++line) {
                 files.push_back(grid.GetUserAttrib(0, line, L"FILE"));
                 times.push_back(grid.GetCellString(1, line));
                 EXPECT_EQ(files.back(), grid.GetCellString(0, line));
                 EXPECT_EQ(files.back(), grid.GetToolTip(0, line));
             }
             HWND window = dialog.GetSafeHwnd();
             ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
             // The condition is never true, so messages are pumped for the full 400 ms and the
             // painting reaches the screen before it is captured.
             PumpUntil([] { return false; }, 400);
             RECT r;
             ::GetWindowRect(window, &r);
             EXPECT_TRUE(SaveScreenBmp("file_recover.bmp", r));
             // Between the two buttons lies the dialog's own background.
             RECT units = {150, 157, 0, 0};
             ::MapDialogRect(window, &units);
             // MapDialogRect has turned dialog units into client pixels. The pixel is read from
             // the screen, so the point needs screen coordinates as well.
             POINT at = {units.left, units.top};
             ::ClientToScreen(window, &at);
             HDC screen = ::GetDC(nullptr);
             background = ::GetPixel(screen, at.x, at.y);
             ::ReleaseDC(nullptr, screen);
             return true;
         },
         [&] {
             // "Nein" keeps the dialog open and the files as they were.
             DoubleClickCell(dialog.m_Grid, 0, 2);
             return true;
         },
         [&] {
             // The step is tried again until the first question has been asked; before that,
             // unchanged files would prove nothing.
             if (script.asked.size() < 1)
                 return false;
             EXPECT_EQ("current", Content(project));
             EXPECT_EQ("one", Content(Backup(1)));
             EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
             return true;
         },
         [&] {
             if (!asked) {
                 // Set before the click, so that the step cannot click twice if it is entered
                 // again meanwhile.
                 asked = true;
                 DoubleClickCell(dialog.m_Grid, 0, 2);
             }
             return true;
         }});

    EXPECT_EQ(IDOK, result);
    // Exactly the three genuine backups, so .bkp, .bk5, .bk7 and .bkx have all been left out.
    EXPECT_EQ((std::vector<CString>{Backup(0), Backup(1), Backup(2)}), files);
    ASSERT_EQ(3u, times.size());
    // These are text comparisons; they agree with the order in time because the form runs from
    // year to second with fixed widths.
    EXPECT_GT(times[0], times[1]);
    EXPECT_GT(times[1], times[2]);
    // "YYYY.MM.DD HH:mm:ss" has 10 + 1 + 8 = 19 characters; a one-digit hour would give 18.
    EXPECT_EQ(19, times[0].GetLength()) << times[0].ToNarrow(CP_UTF8);
    EXPECT_EQ(look.Col_MainBackground, background);
    EXPECT_TRUE(dialog.seq.Matches({"dblclk line 2", "asked AskYesNoCancel", "dblclk line 2",
                                    "asked AskYesNoCancel"}));
    // The backup and the project file swapped.
    EXPECT_EQ("one", Content(project));
    EXPECT_EQ("current", Content(Backup(1)));
    EXPECT_EQ("zero", Content(Backup(0)));
    // No file of this name may stay behind once the two files have changed places.
    EXPECT_FALSE(CXFile::Exists(project + L"tmp"));
}

TEST_F(ScreenFileRecoverDialog, OkRestoresTheSelectedLineOnlyAndTheTitleLineIsNoBackup)
{
    WINDOW_REQUIRE_SCREEN();
    RecordingRecoverDialog dialog;
    dialog.m_strProjectFile = project;
    DialogScript script;
    script.YesNo(kQuestion, IDYES);
    INT_PTR result = RunWith(dialog, {[&] {
                                          // Without a selection OK does nothing; a double click on
                                          // the title line neither.
                                          ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
                                          // SendMessage returns only after the dialog has handled
                                          // the command, so this can be checked at once. The
                                          // double click below is real input and is checked in the
                                          // next step, after pumping.
                                          EXPECT_TRUE(script.asked.empty());
                                          DoubleClickCell(dialog.m_Grid, 0, 0);
                                          return true;
                                      },
                                      [&] {
                                          PumpUntil([] { return false; }, 300);
                                          EXPECT_TRUE(script.asked.empty());
                                          EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
                                          dialog.m_Grid.SelectLine(3, true, true);
                                          ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
                                          return true;
                                      }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("two", Content(project));
    EXPECT_EQ("current", Content(Backup(2)));
}

TEST(ScreenFileRecoverDialogEmpty, WithoutAProjectFileTheDialogCancelsAtOnce)
{
    WINDOW_REQUIRE_SCREEN();
    CFileRecoverDialog dialog;
    // No timer script is needed, since DoModal returns by itself.
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

} // namespace
