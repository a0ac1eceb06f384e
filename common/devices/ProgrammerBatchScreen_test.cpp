// The production batch: the host's events in order for two devices, a
// failing device, the default callback's three boxes answered by keys, and
// a batch without callback.
#include "Programmer.h"
#include "ProgrammerTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>

using coretest::TempDir;
using devtest::BinDir;
using devtest::ScopedEnv;

namespace {

HWND ThreadBox(bool programmerDialog)
{
    struct FIND
    {
        bool programmer;
        HWND found;
    } find = {programmerDialog, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM out) {
            FIND* f = (FIND*)out;
            wchar_t cls[32];
            GetClassNameW(h, cls, 32);
            if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(h) && (GetDlgItem(h, 1394) != nullptr) == f->programmer) {
                f->found = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.found;
}

// The operator closes the programming dialog once its close button is
// enabled; false while there is none.
bool CloseFinishedDialog()
{
    HWND d = ThreadBox(true);
    if (!d || !IsWindowEnabled(GetDlgItem(d, 1013)))
        return false;
    SendMessageW(GetDlgItem(d, 1013), BM_CLICK, 0, 0);
    return true;
}

// Records the headers each dialog gets.
class RecordingProgrammer : public CProgrammer
{
public:
    using CProgrammer::CProgrammer;
    std::vector<std::vector<std::wstring>> headers;

protected:
    INT_PTR I_RunDialog(CProgrammerDlg& dialog) override
    {
        std::vector<std::wstring> lines;
        for (INT_PTR i = 0; i < dialog.m_HeaderLines.GetSize(); ++i)
            lines.push_back(dialog.m_HeaderLines[i].Std());
        headers.push_back(lines);
        return CProgrammer::I_RunDialog(dialog);
    }
};

// Closes the first dialogs with Escape before their run starts (a thread
// timer due before the dialog's own start timer): such a device is closed
// before its end and counts as failed.
class EscapingProgrammer : public RecordingProgrammer
{
public:
    using RecordingProgrammer::RecordingProgrammer;
    int escapes = 0;
    std::vector<int> results;

protected:
    INT_PTR I_RunDialog(CProgrammerDlg& dialog) override
    {
        UINT_PTR timer = 0;
        if (escapes > 0) {
            --escapes;
            timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &EscapingProgrammer::Escape);
        }
        INT_PTR r = RecordingProgrammer::I_RunDialog(dialog);
        if (timer)
            KillTimer(nullptr, timer);
        results.push_back(dialog.GetResultCode());
        return r;
    }

private:
    static void CALLBACK Escape(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND d = ThreadBox(true);
        if (!d)
            return;
        KillTimer(nullptr, id);
        PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
};

// The host: records every event, answers the next-device question from a
// list, and says yes to all else.
struct ScriptedHost
{
    TestMsgSequence events;
    std::vector<bool> nextDevice;
    CString vandrelPath;
    size_t asked = 0;

    static bool Callback(ProgrammerCallbackType type, void* user, void* data)
    {
        ScriptedHost* h = (ScriptedHost*)user;
        std::string entry = std::to_string((int)type);
        if (type == PRG_CB_ASK_NEXT_DEVICE)
            entry += ":" + std::to_string(*(int*)data);
        if (type == PRG_CB_DEVICE_OK)
            entry += *(bool*)data ? ":true" : ":false";
        h->events.Add(entry);
        switch (type) {
        case PRG_CB_ASK_NEXT_DEVICE: return h->asked < h->nextDevice.size() && h->nextDevice[h->asked++];
        case PRG_CB_GET_VANDREL_PATH: *(CString*)data = h->vandrelPath; return true;
        default: return true;
        }
    }
};

struct ScreenProgrammerBatch : ::testing::Test
{
    TempDir work{L"kelmio_progbatch"};
    CString entry;
    ScriptedHost host;

    void SetUp() override
    {
        CString file = work.File(L"Board.hex");
        coretest::WriteAll(file, ":00000001FF\r\n");
        entry = file + L"|Pevrin Vandrel {ADAPTER:}";
        host.vandrelPath = BinDir() + L"\\programmers\\tools\\vandrel.exe";
        progtest::ResetPickItConfig();
    }
};

} // namespace

TEST_F(ScreenProgrammerBatch, TwoDevicesTheSecondRefusedByTheHost)
{
    KELMIO_REQUIRE_SCREEN();
    RecordingProgrammer programmer(nullptr);
    programmer.AddSoftware(entry, 4);
    programmer.SetProgrammerCallback(&ScriptedHost::Callback, &host);
    host.nextDevice = {true, false};
    // The clean run closes by itself.
    EXPECT_TRUE(programmer.Execute());
    EXPECT_TRUE(host.events.Matches({"11", "1:4", "7", "2:true", "1:4", "12"}));
    EXPECT_EQ(1, programmer.GetAdapterUsageCount());
    EXPECT_EQ(2, programmer.GetDeviceCount());
    EXPECT_EQ(1, programmer.GetSuccessCount());
    EXPECT_EQ(0, programmer.GetFailureCount());
    ASSERT_EQ(1u, programmer.headers.size());
    EXPECT_EQ((std::vector<std::wstring>{L"Programming device N°:        0", L"Success:                      0",
                                         L"Failed:                       0"}),
              programmer.headers[0]);

    // A second batch over the same list: its own header counts start again,
    // the object's counters go on.
    host.events.Clear();
    host.asked = 0;
    host.nextDevice = {true, true, false};
    EXPECT_TRUE(programmer.Execute());
    EXPECT_TRUE(host.events.Matches({"11", "1:4", "7", "2:true", "1:4", "7", "2:true", "1:4", "12"}));
    ASSERT_EQ(3u, programmer.headers.size());
    EXPECT_EQ(L"Programming device N°:        0", programmer.headers[1][0]);
    EXPECT_EQ(L"Programming device N°:        1", programmer.headers[2][0]);
    EXPECT_EQ(L"Success:                      1", programmer.headers[2][1]);
    EXPECT_EQ(4, programmer.GetDeviceCount());
    EXPECT_EQ(3, programmer.GetSuccessCount());
    EXPECT_EQ(3, programmer.GetAdapterUsageCount());
}

TEST_F(ScreenProgrammerBatch, FailingDeviceRaisesTheErrorEventAndFailsTheBatch)
{
    KELMIO_REQUIRE_SCREEN();
    ScopedEnv code(L"KELMIO_PROG_EXIT", L"3");
    CProgrammer programmer(nullptr);
    programmer.AddSoftware(entry, 2);
    programmer.SetProgrammerCallback(&ScriptedHost::Callback, &host);
    host.nextDevice = {true, true, false};
    // Each failed dialog stays open: the operator closes it.
    TestTimerScript script({CloseFinishedDialog, CloseFinishedDialog});
    EXPECT_FALSE(programmer.Execute());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(host.events.Matches({"11", "1:2", "7", "4", "1:2", "7", "4", "1:2", "12"}));
    EXPECT_EQ(2, programmer.GetAdapterUsageCount());
    // A device in the error state is done and failed.
    EXPECT_EQ(3, programmer.GetDeviceCount());
    EXPECT_EQ(0, programmer.GetSuccessCount());
    EXPECT_EQ(2, programmer.GetFailureCount());
}

// Three boards, the second failing: the third header and the counters say
// one failed and two succeeded.
TEST_F(ScreenProgrammerBatch, AFailedBoardIsCountedInTheNextHeader)
{
    KELMIO_REQUIRE_SCREEN();
    ScopedEnv code(L"KELMIO_PROG_EXIT", L"0");
    RecordingProgrammer programmer(nullptr);
    programmer.AddSoftware(entry, 2);
    // The tool fails for the second board only: its exit code is chosen
    // when the host is asked for that board.
    struct HOST : ScriptedHost
    {
        static bool Callback(ProgrammerCallbackType type, void* user, void* data)
        {
            HOST* h = (HOST*)user;
            if (type == PRG_CB_ASK_NEXT_DEVICE)
                SetEnvironmentVariableW(L"KELMIO_PROG_EXIT", h->asked == 1 ? L"3" : L"0");
            return ScriptedHost::Callback(type, user, data);
        }
    } failing;
    failing.vandrelPath = host.vandrelPath;
    failing.nextDevice = {true, true, true, false};
    programmer.SetProgrammerCallback(&HOST::Callback, &failing);
    // Only the second board's dialog stays open in its error state.
    auto closeFailed = [&failing] { return failing.asked == 2 && CloseFinishedDialog(); };
    TestTimerScript script({closeFailed});
    EXPECT_FALSE(programmer.Execute());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(failing.events.Matches({"11", "1:2", "7", "2:true", "1:2", "7", "4", "1:2", "7", "2:true", "1:2", "12"}));
    ASSERT_EQ(3u, programmer.headers.size());
    EXPECT_EQ((std::vector<std::wstring>{L"Programming device N°:        1", L"Success:                      1",
                                         L"Failed:                       0"}),
              programmer.headers[1]);
    EXPECT_EQ((std::vector<std::wstring>{L"Programming device N°:        2", L"Success:                      1",
                                         L"Failed:                       1"}),
              programmer.headers[2]);
    EXPECT_EQ(4, programmer.GetDeviceCount());
    EXPECT_EQ(2, programmer.GetSuccessCount());
    EXPECT_EQ(1, programmer.GetFailureCount());
}

// A device whose dialog is closed before its run ended is a failure: it is
// counted on both sides without an event, the next header shows it, and the
// batch goes on and succeeds.
TEST_F(ScreenProgrammerBatch, DeviceClosedBeforeItsEndCountsAsFailed)
{
    KELMIO_REQUIRE_SCREEN();
    EscapingProgrammer programmer(nullptr);
    programmer.AddSoftware(entry, 2);
    programmer.SetProgrammerCallback(&ScriptedHost::Callback, &host);
    host.nextDevice = {true, true, true, false};
    programmer.escapes = 2;
    EXPECT_TRUE(programmer.Execute());
    // No tool question for the two closed devices: their worker never ran.
    EXPECT_TRUE(host.events.Matches({"11", "1:2", "1:2", "1:2", "7", "2:true", "1:2", "12"}));
    EXPECT_EQ((std::vector<int>{-1, -1, 0}), programmer.results);
    EXPECT_EQ(3, programmer.GetAdapterUsageCount());
    EXPECT_EQ(4, programmer.GetDeviceCount());
    EXPECT_EQ(1, programmer.GetSuccessCount());
    EXPECT_EQ(2, programmer.GetFailureCount());
    ASSERT_EQ(3u, programmer.headers.size());
    EXPECT_EQ((std::vector<std::wstring>{L"Programming device N°:        1", L"Success:                      0",
                                         L"Failed:                       1"}),
              programmer.headers[1]);
    EXPECT_EQ((std::vector<std::wstring>{L"Programming device N°:        2", L"Success:                      0",
                                         L"Failed:                       2"}),
              programmer.headers[2]);
}

TEST_F(ScreenProgrammerBatch, DefaultCallbackShowsItsNoticeThreeTimes)
{
    KELMIO_REQUIRE_SCREEN();
    CProgrammer programmer(nullptr);
    programmer.AddSoftware(entry, -1);
    std::vector<std::wstring> texts;
    HWND last = nullptr;
    auto answer = [&] {
        HWND box = ThreadBox(false);
        if (!box || box == last)
            return false;
        last = box;
        wchar_t text[512] = {};
        EnumChildWindows(
            box,
            [](HWND child, LPARAM out) {
                wchar_t cls[32], buf[512];
                GetClassNameW(child, cls, 32);
                GetWindowTextW(child, buf, 512);
                if (_wcsicmp(cls, L"Static") == 0 && wcslen(buf) > wcslen((wchar_t*)out))
                    wcscpy((wchar_t*)out, buf);
                return TRUE;
            },
            (LPARAM)text);
        texts.push_back(text);
        SetForegroundWindow(box);
        KeyReal(VK_RETURN);
        return true;
    };
    TestTimerScript script({answer, answer, answer});
    EXPECT_TRUE(programmer.Execute());
    EXPECT_TRUE(script.Done());
    const std::wstring notice = L"Der Aufruf der Programmerklasse sollte mit einer Callbackfunktion ausgestattet "
                                L"werden. Dies ist die Referenzimplenentierung und hat keine Funktion";
    EXPECT_EQ((std::vector<std::wstring>{notice, notice, notice}), texts);
    EXPECT_EQ(0, programmer.GetAdapterUsageCount());
}

TEST(ProgrammerBatch, WithoutCallbackNothingIsProgrammed)
{
    CProgrammer empty(nullptr);
    empty.SetProgrammerCallback(nullptr, nullptr);
    EXPECT_FALSE(empty.Execute());
    EXPECT_FALSE(empty.IsValid());

    CProgrammer programmer(nullptr);
    programmer.SetProgrammerCallback(nullptr, nullptr);
    CStringArray lines;
    lines.Add(L"a.hex|ST RLINK{ADAPTER:}{CPU:st7flite05}");
    lines.Add(L"b.hex\tPEVRIN VANDREL {ADAPTER:}");
    CArray<int, int> adapters;
    adapters.Add(3);
    EXPECT_TRUE(programmer.AddSoftware(&lines, &adapters));
    EXPECT_FALSE(programmer.AddSoftware(nullptr, &adapters));
    EXPECT_TRUE(programmer.IsValid());
    EXPECT_TRUE(programmer.Execute());
    EXPECT_EQ(0, programmer.GetAdapterUsageCount());
}
