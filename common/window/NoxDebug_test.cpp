/*
 * Tests the trace log against real windows: the line limit and timestamp format, the list that
 * follows the log while it is open, the independence of copies, and the key test of Halt. The
 * window tests compare the list with the array behind it, by count and at both ends.
 */
#include <gtest/gtest.h>
#include "NoxDebug.h"
#include "NoxList.h"
#include "TestMsgSequence.h"
#include <string>

namespace {
std::string S(CNoxString s) { return s.c_str(); }
// Casts without a check, so callers test the result for null first. The pointer belongs to the
// open window: after CloseLog and DisplayLog it has to be fetched again.
CNoxList* LogList(CNoxDebug& log)
{
    return static_cast<CNoxList*>(log.GetLogWindow()->GetDlgitem(CNoxDebug::LIST_ID));
}
} // namespace

TEST(NoxDebug, KeepsAtMost401Lines)
{
    CNoxDebug log;
    for (int i = 0; i < 500; ++i)
        log.Log(CNoxString::FormatDirect("call %d", i));
    log.Log(CNoxString("skipped"), true);
    ASSERT_EQ(401, log.GetLog()->GetSize());
    std::string oldest = S((*log.GetLog())[0]);
    // Calls 0 to 499 were logged and 401 lines stay, so the oldest is 500 - 401 = 99. The text ":
    // call 99" is 9 characters long.
    EXPECT_EQ(": call 99", oldest.substr(oldest.size() - 9));
    // "DD.MM.YYYY hh:mm:ss: text"
    ASSERT_GE(oldest.size(), 21u);
    EXPECT_EQ('.', oldest[2]);
    EXPECT_EQ('.', oldest[5]);
    EXPECT_EQ(' ', oldest[10]);
    EXPECT_EQ(':', oldest[13]);
    EXPECT_EQ(": ", oldest.substr(19, 2));
    EXPECT_FALSE(log.IsLogVisible());
}

TEST(NoxDebug, WindowFollowsTheLogLive)
{
    CNoxDebug log;
    log.DisplayLog();
    ASSERT_TRUE(log.IsLogVisible());
    CNoxList* list = LogList(log);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->GetItemCount());
    CNoxWindow* w = log.GetLogWindow();
    EXPECT_EQ(CNoxRect(0, 0, 600, 300).TopLeft(), w->GetWindowRect(true).TopLeft());
    EXPECT_NE(0, (int)(::GetWindowLongW(w->GetHWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    EXPECT_EQ(CNoxRect(5, 5, 595, 295), list->GetWindowRect(false));
    EXPECT_EQ("", S(w->GetWindowTextW())); // the log's title, empty by default

    log.Log(CNoxString("eins"));
    log.Log(CNoxString("zwei"));
    ASSERT_EQ(2, list->GetItemCount());
    // The first 21 characters are skipped: 19 for date and time, 2 for the colon and the blank.
    EXPECT_EQ("zwei", S(list->GetString(1)).substr(21));
    // Filled while closed, then one line more live: the oldest goes and the
    // list is built anew.
    log.CloseLog();
    // The two lines from before plus these 399 make 401, the most the log holds, so the next Log
    // has to drop "eins".
    for (int i = 0; i < 399; ++i)
        log.Log(CNoxString::FormatDirect("line %d", i));
    log.DisplayLog();
    list = LogList(log);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(401, list->GetItemCount());
    log.Log(CNoxString("neu"));
    ASSERT_EQ(401, list->GetItemCount());
    EXPECT_EQ("zwei", S(list->GetString(0)).substr(21));
    EXPECT_EQ(S((*log.GetLog())[0]), S(list->GetString(0)));
    EXPECT_EQ(S((*log.GetLog())[400]), S(list->GetString(400)));
    EXPECT_GT(list->GetScrollPos(false), 0); // the newest line is in view

    log.ResetLog();
    EXPECT_TRUE(log.IsLogVisible());
    EXPECT_EQ(0, list->GetItemCount());
    log.CloseLog();
    EXPECT_FALSE(log.IsLogVisible());

    log.SetLogTitle(CNoxString("Ablauf"));
    log.DisplayLog();
    EXPECT_EQ("Ablauf", S(log.GetLogWindow()->GetWindowTextW()));
    char caption[32] = {};
    ::GetWindowTextA(log.GetLogWindow()->GetHWnd(), caption, sizeof(caption));
    EXPECT_STREQ("Ablauf", caption);
    // The user closes it.
    ::SendMessageW(log.GetLogWindow()->GetHWnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(log.IsLogVisible());
}

TEST(NoxDebug, CopiesTakeTheLinesOnly)
{
    CNoxDebug log;
    log.Log(CNoxString("eins"));
    log.DisplayLog();
    {
        // The inner block makes both copies run their destructors, which call CloseLog, while the
        // original's window is open.
        CNoxDebug copy(log);
        EXPECT_EQ(1, copy.GetLog()->GetSize());
        EXPECT_FALSE(copy.IsLogVisible());
        copy.Log(CNoxString("nur in der Kopie"));
        CNoxDebug assigned;
        assigned = log;
        EXPECT_FALSE(assigned.IsLogVisible());
        EXPECT_EQ(1, assigned.GetLog()->GetSize());
    } // the copies go; the original's window and list stay
    ASSERT_TRUE(log.IsLogVisible());
    ASSERT_NE(nullptr, LogList(log));
    EXPECT_EQ(1, LogList(log)->GetItemCount());
    log.Log(CNoxString("zwei"));
    EXPECT_EQ(2, LogList(log)->GetItemCount());
}

TEST(NoxDebug, HaltTestsTheKey)
{
    // F13: no test machine holds it down.
    EXPECT_FALSE(CNoxDebug::Halt(VK_F13, CNoxString("trace"), nullptr, false));
    EXPECT_FALSE(CNoxDebug::Halt(VK_F13, CNoxString(), nullptr, true));
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_F13;
    // SendInput can be refused, and the key state may not have changed yet, so the positive case
    // is checked only if the key really reads as down.
    if (::SendInput(1, &in, sizeof(in)) == 1 && (::GetAsyncKeyState(VK_F13) & 0x8000)) {
        EXPECT_TRUE(CNoxDebug::Halt(VK_F13, CNoxString(), nullptr, false)); // no box for an empty text
        EXPECT_FALSE(CNoxDebug::Halt(VK_F13, CNoxString(), nullptr, true));
    }
    // Sent in either case, so that the key does not stay pressed for whatever runs next.
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
}
