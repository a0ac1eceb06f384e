// The library's prompt below the window layer shows the framework's box.
#include <gtest/gtest.h>
#include "CorePrompt.h"
#include "NoxMessageBox.h"
#include "NoxStatic.h"
#include "QorFileDB.h"
#include "StringHelper.h"
#include "WindowTestUtil.h"
#include <functional>
#include <string>

namespace {

std::function<void(HWND)> g_onBox;

// Runs from the message loop the open box keeps, as the asking code is blocked until the box
// closes. A tick that finds no visible framework box returns with the timer still running, so the
// next tick looks again.
void CALLBACK OnBoxTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = ::FindWindowA("Nox Dialog", nullptr);
    if (!box || !CNoxWindow::FromHandle(box) || !::IsWindowVisible(box))
        return;
    ::KillTimer(nullptr, id);
    // The timer is gone by now, so messages the action dispatches cannot start it a second time.
    if (g_onBox)
        g_onBox(box);
}

// Runs ask while a timer acts on the box once it is open.
int WithBox(std::function<int()> ask, std::function<void(HWND)> act)
{
    g_onBox = act;
    // Without a window SetTimer ignores the id passed in and returns a fresh one, which is what
    // KillTimer needs.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &OnBoxTimer);
    int result = ask();
    ::KillTimer(nullptr, timer);
    g_onBox = nullptr;
    return result;
}

std::string TextOf(HWND box, DWORD id)
{
    // The id must name a static control, as the cast is not checked.
    return static_cast<CNoxStatic*>(CNoxWindow::FromHandle(box)->GetDlgitem(id))->GetText().c_str();
}

HWND MessageBoxPromptItem(HWND box, DWORD id) { return CNoxWindow::FromHandle(box)->GetDlgitem(id)->GetHWnd(); }

} // namespace

TEST(NoxMessageBoxPrompt, TheLoadedLibraryPromptsWithTheBox)
{
    // Nothing in this test installs the prompt; it has to be in place once the library is loaded.
    EXPECT_EQ(&MsgBoxPrompt, GetCorePrompt());
    // Yes/No with a question icon: icon 3150, text 3151, Nein 3152, Ja 3153.
    std::string shown;
    int answer = WithBox(
        [] { return CStringHelper::ShowMessageBox(MB_YESNO | MB_ICONQUESTION, L"Projekt %s speichern?", L"A"); },
        [&](HWND box) {
            shown = TextOf(box, 3151);
            Click(MessageBoxPromptItem(box, 3153));
        });
    EXPECT_EQ(IDYES, answer);
    // The format has no line break: the one at the end is added on the way to the box.
    EXPECT_EQ("Projekt A speichern?\n", shown);
}

TEST(NoxMessageBoxPrompt, ADatabaseErrorShowsTheBox)
{
    // The previous procedure is kept and put back at the end, so other tests find the state
    // unchanged.
    CQorFileDB::PROMPTPROC own = CQorFileDB::SetPromptProc(nullptr);
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    CString path;
    // The process id keeps test programs running at the same time off each other's file.
    path.Format(L"%skelmio_prompt_%lu.db", temp, ::GetCurrentProcessId());
    std::string shown;
    bool failed = false;
    {
        CQorFileDB db;
        ASSERT_TRUE(db.CreateDB(path));
        ASSERT_TRUE(db.OpenDB(path));
        db.SetPromptErrors(true);
        // OK alone: text 3150, OK 3151.
        WithBox([&] { return failed = !db.SQL(L"drop table Missing"), 0; },
                [&](HWND box) {
                    shown = TextOf(box, 3150);
                    Click(MessageBoxPromptItem(box, 3151));
                });
        // Closed before DeleteFileW, since Windows does not normally delete a file that is still
        // open.
        db.CloseDB();
    }
    ::DeleteFileW(path);
    CQorFileDB::SetPromptProc(own);
    EXPECT_TRUE(failed);
    EXPECT_EQ("Unknown table : Missing\n", shown);
}
