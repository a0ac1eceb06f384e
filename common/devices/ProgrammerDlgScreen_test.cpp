// The progress dialog and the batch on the screen, against the stand-in
// tools of sim/programmers: the log, its colours, the close after success,
// cancel, the batch's events and the default callback's boxes.
#include "Programmer.h"
#include "ProgrammerTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <tlhelp32.h>

using coretest::TempDir;
using devtest::BinDir;
using devtest::ScopedEnv;

namespace {

// Finds the progress dialog among this thread's windows. Message boxes have the same class #32770,
// so the list control 1394 must be present too. Gives null when there is none.
HWND ThreadDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM out) {
            wchar_t cls[32];
            GetClassNameW(h, cls, 32);
            if (wcscmp(cls, L"#32770") == 0 && GetDlgItem(h, 1394)) {
                *(HWND*)out = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&found);
    return found;
}

std::vector<std::wstring> ListTexts(HWND dialog)
{
    std::vector<std::wstring> texts;
    HWND list = GetDlgItem(dialog, 1394);
    int count = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        std::wstring text((size_t)SendMessageW(list, LB_GETTEXTLEN, i, 0), L'\0');
        // LB_GETTEXTLEN does not count the terminating null, but LB_GETTEXT writes it, hence one
        // element more.
        std::vector<wchar_t> buf(text.size() + 1);
        SendMessageW(list, LB_GETTEXT, i, (LPARAM)buf.data());
        texts.push_back(buf.data());
    }
    return texts;
}

// Converts text for the messages of a failed test. The first call only measures; since the length
// is passed explicitly, no terminating null is counted.
std::string Utf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &s[0], n, nullptr, nullptr);
    return s;
}

// Compares only the beginning of each row, so a caller can leave out a part that varies.
bool HasLine(HWND dialog, const std::wstring& start)
{
    for (const std::wstring& t : ListTexts(dialog))
        if (t.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

bool ResultArrived(HWND dialog)
{
    // The dialog disables this button at its start and enables it in OnResult, so its state tells
    // whether the run has ended.
    return IsWindowEnabled(GetDlgItem(dialog, 1013)) != FALSE;
}

// The list's background at a point below its last line, read from the screen.
COLORREF ListBackground(HWND dialog)
{
    HWND list = GetDlgItem(dialog, 1394);
    // Forces the repaint to happen now, so that the pixel read below shows the current state and
    // not an older one.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    GetClientRect(list, &r);
    POINT p = {r.right - 20, r.bottom - 10};
    ClientToScreen(list, &p);
    HDC screen = GetDC(nullptr);
    // Reads the visible screen, so another window lying over this point would give the wrong
    // colour.
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

void SaveDialog(HWND dialog, const char* path)
{
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_TRUE(SaveScreenBmp(path, r));
}

int ThreadCount()
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    // The first field is the structure's size; Thread32First fails when it is not set.
    THREADENTRY32 e = {sizeof e};
    int count = 0;
    // A thread snapshot covers the whole system whatever process id is passed, so the owner is
    // compared for each thread.
    for (BOOL ok = Thread32First(snap, &e); ok; ok = Thread32Next(snap, &e))
        if (e.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    CloseHandle(snap);
    return count;
}

// Looks at all processes of the system by file name, ignoring case; a program of the same name
// started by someone else would count too.
bool ProcessRuns(LPCWSTR name)
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W e = {sizeof e};
    bool found = false;
    for (BOOL ok = Process32FirstW(snap, &e); ok && !found; ok = Process32NextW(snap, &e))
        found = _wcsicmp(e.szExeFile, name) == 0;
    CloseHandle(snap);
    return found;
}

// A step that waits the given time from its first call.
std::function<bool()> Wait(DWORD ms)
{
    // Held by a shared pointer because a std::function may be copied; all copies then measure from
    // the same start.
    auto start = std::make_shared<DWORD>(0);
    return [start, ms] {
        if (!*start)
            *start = GetTickCount();
        // The unsigned difference stays right when the tick counter wraps round to 0.
        return GetTickCount() - *start >= ms;
    };
}

// One device's entries run by the stand-in Vandrel program.
struct ScreenProgrammerDlg : ::testing::Test
{
    TempDir work{L"kelmio_progdlg"};
    CString file, argLog;
    progtest::Host host;
    CProgrammerSoftList entries;
    HWND dialog = nullptr;

    void SetUp() override
    {
        file = work.File(L"Board.hex");
        // A valid Intel HEX file that holds nothing but its end record.
        coretest::WriteAll(file, ":00000001FF\r\n");
        argLog = work.File(L"argv.log");
        host.vandrelPath = BinDir() + L"\\programmers\\tools\\vandrel.exe";
        // This folder is never created, so an entry that needs the flasher cannot start its tool.
        host.flasherDir = work.File(L"no flasher here\\");
        SetEnvironmentVariableW(L"KELMIO_PROG_LOG", argLog);
        // The dialog changes these shared settings for a first device; resetting them keeps one
        // test from influencing the next.
        progtest::ResetPickItConfig();
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"KELMIO_PROG_LOG", nullptr);
        // The list holds plain pointers and the dialog does not free the entries, so the test
        // does, after the dialog in the test body is gone.
        for (INT_PTR i = 0; i < entries.GetSize(); ++i)
            delete entries[i];
    }
    void AddEntry(LPCWSTR programmer)
    {
        PROGRAMMER_SOFT_DATA* d = new PROGRAMMER_SOFT_DATA;
        d->File = file;
        d->Programmer = programmer;
        entries.Add(d);
    }
    CString Output(const std::string& bytes)
    {
        CString path = work.File(L"output.txt");
        coretest::WriteAll(path, bytes);
        return path;
    }
    void Prepare(CProgrammerDlg& dlg)
    {
        dlg.m_pCallback = &progtest::Host::Callback;
        dlg.m_pUser = &host;
        dlg.m_bFirstDevice = 1;
    }
    std::function<bool()> FindDialog()
    {
        // A script step that fails until the dialog exists and then leaves its handle in the
        // fixture for the later steps.
        return [this] { return (dialog = ThreadDialog()) != nullptr; };
    }
};

// Minimised from its start to its end: its log is never painted.
class MinimisedDlg : public CProgrammerDlg
{
public:
    using CProgrammerDlg::CProgrammerDlg;
    bool alwaysIconic = true;

protected:
    BOOL OnInitDialog() override
    {
        BOOL r = CProgrammerDlg::OnInitDialog();
        // The run is started by a timer that fires after this method, so the window is already
        // minimised when the first tool output arrives.
        ShowWindow(SW_SHOWMINNOACTIVE);
        return r;
    }
};

} // namespace

TEST_F(ScreenProgrammerDlg, CleanRunSplitsLongLinesTurnsGreenAndClosesAfterOneSecond)
{
    KELMIO_REQUIRE_SCREEN();
    std::string line;
    // The alphabet repeats every 26 letters, so the rows cut at 0, 100 and 200 begin with a, w and
    // s; rows in the wrong order would be noticed.
    for (int i = 0; i < 250; ++i)
        line += (char)('a' + i % 26);
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("Verbinde...\r\n" + line + "\r\n"));
    AddEntry(L"PEVRIN VANDREL");
    CProgrammerDlg dlg(nullptr, L"Programmierung Platine", &entries);
    Prepare(dlg);
    std::vector<std::wstring> texts;
    DWORD resultAt = 0;
    COLORREF green = 0;
    // Set only if the dialog is still there six seconds after the result; that last step then
    // closes it, so the test fails instead of hanging.
    bool closedByGuard = false;
    TestTimerScript script({FindDialog(), [&] {
                                if (!ResultArrived(dialog))
                                    return false;
                                resultAt = GetTickCount();
                                texts = ListTexts(dialog);
                                green = ListBackground(dialog);
                                SaveDialog(dialog, "..\\programmer_dlg_green.bmp");
                                return true;
                            },
                            Wait(6000), [&] {
                                closedByGuard = true;
                                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                return true;
                            }});
    DWORD start = GetTickCount();
    INT_PTR answer = dlg.DoModal();
    DWORD closedAt = GetTickCount();
    // The script cannot be expected to finish, since the dialog should close during the long wait.
    // Only finding the dialog and recording the result must have happened.
    ASSERT_GE(script.Next(), 2u);
    EXPECT_FALSE(closedByGuard);
    EXPECT_EQ(IDOK, answer);
    EXPECT_EQ(0, dlg.GetResultCode());
    EXPECT_TRUE(dlg.IsNoError());
    EXPECT_EQ(RGB(0, 0x60, 0), green);
    // Closed by itself one second after the result.
    EXPECT_GE(closedAt - resultAt, 800u);
    // The limit is generous, as it includes starting the tool; the one-second delay itself is
    // checked from below, with some room for timer inaccuracy.
    EXPECT_LT(closedAt - start, 15000u);

    std::wstring all;
    for (const std::wstring& t : texts)
        all += t + L"\n";
    SCOPED_TRACE(Utf8(all));
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(L"Running single programming mode", texts[0]);
    EXPECT_EQ(L"-------------------------------", texts[1]);
    std::wstring wide(line.begin(), line.end());
    // The position of the long line is searched because the back end may log other lines before
    // it; its three rows must then follow each other directly.
    auto at = std::find(texts.begin(), texts.end(), wide.substr(0, 100));
    ASSERT_NE(texts.end(), at);
    ASSERT_LT(at + 2, texts.end());
    EXPECT_EQ(wide.substr(100, 100), *(at + 1));
    EXPECT_EQ(wide.substr(200), *(at + 2));
    // The measured time differs from run to run, so only the beginning of the line and its unit
    // are compared.
    EXPECT_EQ(0u, texts.back().find(L"Gesamtdauer der Ausführung: "));
    EXPECT_EQ(L's', texts.back().back());
}

TEST_F(ScreenProgrammerDlg, RunningLogIsBlueAndTheCancelButtonStopsTheHangingTool)
{
    KELMIO_REQUIRE_SCREEN();
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("warte auf das Gerät\r\n"));
    ScopedEnv hang(L"KELMIO_PROG_HANG", L"1");
    AddEntry(L"PEVRIN VANDREL");
    CProgrammerDlg dlg(nullptr, L"", &entries);
    Prepare(dlg);
    COLORREF blue = 0, red = 0;
    // These start with the values that would fail the test, so a step that was never reached
    // cannot pass unnoticed.
    bool closeEnabledWhileRunning = true, stillOpenAfterEnter = false, cancelDisabledAfterClick = false;
    wchar_t caption[64] = {};
    std::vector<std::wstring> texts;
    // The text waited for stops before the umlaut, so finding it does not depend on how the tool's
    // bytes are decoded.
    TestTimerScript script(
        {FindDialog(), [&] { return HasLine(dialog, L"warte auf das Ger"); },
         [&] {
             GetWindowTextW(dialog, caption, 64);
             blue = ListBackground(dialog);
             SaveDialog(dialog, "..\\programmer_dlg_blue.bmp");
             closeEnabledWhileRunning = ResultArrived(dialog);
             // OnOK has to refuse this, because there is no result yet; the step after the short
             // wait checks that the dialog is still open.
             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); // Enter
             return true;
         },
         Wait(300),
         [&] {
             stillOpenAfterEnter = IsWindow(dialog) && !ResultArrived(dialog);
             // The button posts its click: the dialog's messages are
             // handled one at a time until the click has been, and the
             // button is looked at before anything else happens.
             SendMessageW(GetDlgItem(dialog, 1012), BM_CLICK, 0, 0);
             const std::wstring abortLine = L"### Vorzeitiger Abbruch durch Benutzer angefordert. ###";
             DWORD start = GetTickCount();
             // The abort handler logs its line and disables the button within one message. When
             // this loop sees the line, the button must therefore be disabled already. Three
             // seconds limit the wait if the click is lost.
             while (!HasLine(dialog, abortLine) && GetTickCount() - start < 3000) {
                 MSG msg;
                 if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                     TranslateMessage(&msg);
                     DispatchMessageW(&msg);
                 } else {
                     // Waits for new input for at most 20 ms, so the loop does not use a full
                     // processor core.
                     MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
                 }
             }
             cancelDisabledAfterClick = HasLine(dialog, abortLine) && !IsWindowEnabled(GetDlgItem(dialog, 1012));
             return true;
         },
         [&] { return ResultArrived(dialog); },
         [&] {
             red = ListBackground(dialog);
             texts = ListTexts(dialog);
             SendMessageW(GetDlgItem(dialog, 1013), BM_CLICK, 0, 0);
             return true;
         }});
    INT_PTR answer = dlg.DoModal();
    ASSERT_TRUE(script.Done());
    // The title passed in was empty, so the caption from the dialog resource must have stayed.
    EXPECT_STREQ(L"Programmiervorgang", caption);
    EXPECT_FALSE(closeEnabledWhileRunning);
    EXPECT_TRUE(stillOpenAfterEnter);
    EXPECT_TRUE(cancelDisabledAfterClick);
    EXPECT_EQ(RGB(0, 0, 0x60), blue);
    EXPECT_EQ(RGB(0x60, 0, 0), red);
    // The close button ends the dialog with IDCANCEL, whatever the result was.
    EXPECT_EQ(IDCANCEL, answer);
    // The value a back end returns when it was stopped by Abort.
    EXPECT_EQ(0xFFF0, dlg.GetResultCode());
    EXPECT_FALSE(dlg.IsNoError());
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(),
                                     L"### Vorzeitiger Abbruch durch Benutzer angefordert. ###"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"!!!!!  Arbeitsschritt fehlgeschlagen. !!!!!"));
    // The hanging tool must have been ended together with the run, not left behind.
    EXPECT_FALSE(ProcessRuns(L"vandrel.exe"));
}

TEST_F(ScreenProgrammerDlg, ErrorMarkerTurnsACleanExitIntoAFailure)
{
    KELMIO_REQUIRE_SCREEN();
    // The marker is written in small letters and stands in the middle of the line, so this also
    // checks that case and position do not matter.
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("Programmiere...\r\nVerify: errorcode 15 at 0x8000\r\n"));
    AddEntry(L"PEVRIN VANDREL");
    CProgrammerDlg dlg(nullptr, L"Programmierung", &entries);
    Prepare(dlg);
    COLORREF red = 0;
    bool stillOpen = false;
    TestTimerScript script({FindDialog(), [&] { return ResultArrived(dialog); },
                            [&] {
                                red = ListBackground(dialog);
                                SaveDialog(dialog, "..\\programmer_dlg_red.bmp");
                                return true;
                            },
                            Wait(2000), [&] {
                                // Two seconds after the result, a success would have closed the
                                // dialog after one; being open shows it was treated as a failure.
                                stillOpen = IsWindow(dialog) != FALSE;
                                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                return true;
                            }});
    dlg.DoModal();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(RGB(0x60, 0, 0), red);
    // The tool itself ended without an error; the 1 comes from the marker alone.
    EXPECT_EQ(1, dlg.GetResultCode());
    EXPECT_FALSE(dlg.IsNoError());
}

// A minimised dialog gets no colour requests for its list, so this fails if the outcome is decided
// while painting instead of in OnResult.
TEST_F(ScreenProgrammerDlg, ErrorMarkerCountsAlsoWhenTheDialogIsNeverPainted)
{
    KELMIO_REQUIRE_SCREEN();
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("ERRORCODE 15\r\n"));
    AddEntry(L"PEVRIN VANDREL");
    MinimisedDlg dlg(nullptr, L"Programmierung", &entries);
    Prepare(dlg);
    bool iconic = true, stillOpen = false;
    TestTimerScript script({FindDialog(),
                            [&] {
                                // Once false it stays false, so a single moment in which the
                                // window was restored makes the test fail.
                                iconic = iconic && IsIconic(dialog);
                                return ResultArrived(dialog);
                            },
                            Wait(2000), [&] {
                                iconic = iconic && IsIconic(dialog);
                                stillOpen = IsWindow(dialog) != FALSE;
                                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                return true;
                            }});
    dlg.DoModal();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(iconic);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(1, dlg.GetResultCode());
    EXPECT_FALSE(dlg.IsNoError());
}

TEST_F(ScreenProgrammerDlg, FailingEntryStopsTheBatch)
{
    KELMIO_REQUIRE_SCREEN();
    AddEntry(L"PEVRIN VANDREL");
    AddEntry(L"SEGGER UM05003_ST7"); // its flasher folder does not exist
    AddEntry(L"PEVRIN VANDREL");
    CProgrammerDlg dlg(nullptr, L"", &entries);
    Prepare(dlg);
    std::vector<std::wstring> texts;
    TestTimerScript script({FindDialog(), [&] { return ResultArrived(dialog); }, [&] {
                                texts = ListTexts(dialog);
                                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                return true;
                            }});
    dlg.DoModal();
    ASSERT_TRUE(script.Done());
    // The result for a tool that could not be started, here because the flasher's folder is
    // missing.
    EXPECT_EQ(0xFFFF, dlg.GetResultCode());
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(L"Running batch mode with 3 items", texts[0]);
    // Counted from the end, since the number of lines the first entry logs is not fixed: failure,
    // end of the batch, duration.
    EXPECT_EQ(L"!!!!!  Arbeitsschritt fehlgeschlagen. !!!!!", texts[texts.size() - 3]);
    EXPECT_EQ(L"!!!!! *** Abbruch des Batchlaufes *** !!!!!", texts[texts.size() - 2]);
    EXPECT_EQ(0u, texts.back().find(L"Gesamtdauer der Ausführung: "));
    // Only the first entry's program ran.
    int programs = 0;
    // The comparison adds 1 for each "end" line in the tools' log. A third entry run in spite of
    // the failure would make it 2.
    for (const std::string& l : devtest::RecordLines(argLog))
        programs += l == "end";
    EXPECT_EQ(1, programs);
}

TEST_F(ScreenProgrammerDlg, EscapeEndsTheDialogAndItsHangingTool)
{
    KELMIO_REQUIRE_SCREEN();
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("warte\r\n"));
    ScopedEnv hang(L"KELMIO_PROG_HANG", L"1");
    AddEntry(L"PEVRIN VANDREL");
    CProgrammerDlg dlg(nullptr, L"", &entries);
    Prepare(dlg);
    TestTimerScript script({FindDialog(), [&] { return HasLine(dialog, L"warte"); }, [&] {
                                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                return true;
                            }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_TRUE(script.Done());
    // Not -1: OnCancel waits for the worker, so the aborted tool's result is stored before the
    // dialog closes.
    EXPECT_EQ(0xFFF0, dlg.GetResultCode());
    EXPECT_FALSE(ProcessRuns(L"vandrel.exe"));
}

// Cancel at every moment around the end of the worker: never a crash, a
// hang or a thread left behind.
TEST_F(ScreenProgrammerDlg, CancelAsTheWorkerEndsLeavesNoThreadBehind)
{
    KELMIO_REQUIRE_SCREEN();
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("ok\r\n"));
    AddEntry(L"PEVRIN VANDREL");
    // One complete dialog, from start to cancel. It is destroyed when this function returns, so
    // its threads must be gone by then.
    auto run = [&](int i) {
        CProgrammerDlg dlg(nullptr, L"", &entries);
        Prepare(dlg);
        // The delay after the tool's output runs through 0, 15, up to 105 ms, so the cancel falls
        // at different moments around the end of the worker.
        TestTimerScript script({FindDialog(), [&] { return HasLine(dialog, L"ok"); }, Wait((DWORD)(i % 8) * 15),
                                [&] {
                                    // Odd rounds press the abort button first, so that the abort
                                    // and the closing of the dialog follow each other closely.
                                    if (i % 2)
                                        SendMessageW(GetDlgItem(dialog, 1012), BM_CLICK, 0, 0);
                                    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                    return true;
                                }});
        dlg.DoModal();
        return script.Done();
    };
    // A first round before counting: threads that the system or a library creates once and keeps
    // are then already part of the number compared with.
    ASSERT_TRUE(run(0));
    // Gives threads that have just ended time to disappear from the system's list before they are
    // counted.
    Sleep(200);
    int before = ThreadCount();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(run(i)) << i;
        // A thread whose handle was signalled may linger in the list a moment.
        bool same = progtest::PumpUntil([&] { return ThreadCount() == before; }, 1000);
        EXPECT_TRUE(same) << i << ": " << ThreadCount() << " threads instead of " << before;
    }
}
