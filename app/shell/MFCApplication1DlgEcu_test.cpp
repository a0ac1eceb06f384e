// The main window's ECU memory commands: page export, serial number and the
// wipe of memory bank 1. The live suite runs beside the simulated unit
// (sim/ecusim/ecusim.py) and skips without it; boxes and the input line are
// recorded instead of shown.
#include "EcuWindowTestUtil.h"
#include "ImageFiles.h"
#include "MFCApplication1Dlg.h"
#include "ProjectMainFrame.h"
#include "ShellTestUtil.h"
#include "SingleTextlineDlg.h"
#include "TestMsgSequence.h"
#include "XFile.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using ecutest::ClearUnitLog;
using ecutest::Env;
using ecutest::Pattern;
using ecutest::UnitLog;
using shelltest::LineRecorder;

namespace {

// Runs the window's commands and checks them from up to three sides: the boxes and questions the
// test window recorded, the lines sent to the output sink, and the requests the simulated unit
// logged. A live test prepares memory or faults in the unit, clears the unit's log so that the
// preparation does not count, runs one command and then compares the records. The fixture starts
// the window against the unit and clears the fault switches before and after each test. Tests that
// use no fixture need no unit.
struct Box
{
    std::wstring text;
    std::wstring caption;
    UINT flags;
};

class EcuDlgTestWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        boxes.push_back({text.Std(), caption.Std(), flags});
        // A box without a queued answer returns IDOK. That is not IDYES, so the wipe goes ahead
        // only when a test queues the consent itself.
        UINT answer = IDOK;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        return answer;
    }
    bool AskTextLine(const CString& title, const CString& prompt, CString& text) override
    {
        asked.push_back(title.Std() + L"|" + prompt.Std() + L"|" + text.Std());
        // The override is what the link uses while the user edits.
        overrideWhileAsked = m_BusCom.m_nTargetProgId2;
        if (!inputOk)
            return false;
        text = input;
        return true;
    }

    std::vector<Box> boxes;
    // Consumed from the front, one per box, in the order the boxes appear.
    std::deque<UINT> answers;
    std::vector<std::wstring> asked;
    bool inputOk = true;
    CString input;
    // Starts at -2 because -1 already means that no override is set; a remaining -2 shows that the
    // input line was never asked for.
    int overrideWhileAsked = -2;
};

// Reads the raw bytes, so that CR LF pairs count in size checks. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadFileBytes(const CString& path)
{
    std::string data;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof(buf), &n, nullptr) && n > 0)
        data.append(buf, n);
    CloseHandle(h);
    return data;
}

CString TempPath(LPCWSTR name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW returns the folder with its closing backslash, so the name is appended
    // directly.
    return CString(folder) + name;
}

class EcuLinkCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so nothing below runs without the unit. TearDown is still
        // called after a skip, which is why it asks Simulated() again before it touches the
        // switches.
        if (!ecutest::Simulated())
            GTEST_SKIP() << "run by ecusim.py";
        m_nNode = _wtoi(Env(L"KELMIO_ECU_NODE"));
        m_pUnit = std::make_unique<ecutest::UnitWindowSetup>();
        // Set before the start, so that the dump on a failed start contains the lines written
        // until then.
        m_Window.SetOutputSink(&m_Log);
        ASSERT_TRUE(ecutest::UnitWindowSetup::Start(m_Window)) << m_Log.Dump();
        // Clears faults that another test may have left in the unit, for example one that stopped
        // at a failed ASSERT.
        ASSERT_TRUE(ecutest::Switches(""));
        ClearUnitLog();
    }
    void TearDown() override
    {
        ecutest::UnitWindowSetup::End(m_Window);
        if (ecutest::Simulated())
            ecutest::Switches("");
    }

    // The page is taken by value because WritePages gets a writable pointer; the caller's pattern
    // stays intact for the later comparison.
    bool WritePage(int address, std::vector<BYTE> page)
    {
        return m_Window.m_BusCom.WritePages(address, page.data(), true, 0, 1, 1, false, 0, true);
    }
    // Keeps only the page reads of the unit's log, in their order, so that other requests do not
    // disturb the comparison.
    std::vector<std::string> Reads()
    {
        std::vector<std::string> reads;
        for (const std::string& l : UnitLog())
            if (l.rfind("READ", 0) == 0)
                reads.push_back(l);
        return reads;
    }
    // Builds the log lines expected for reading bank 0 from first to last, both included: 0x5C00
    // to 0x9400 gives 15 lines, from "READ 0 5C00" to "READ 0 9400".
    static std::vector<std::string> ReadLines(int first, int last)
    {
        std::vector<std::string> lines;
        char line[32];
        for (int a = first; a <= last; a += 0x400) {
            sprintf(line, "READ 0 %04X", a);
            lines.push_back(line);
        }
        return lines;
    }

    int m_nNode = 0;
    std::unique_ptr<ecutest::UnitWindowSetup> m_pUnit; // outlives the window, which writes its settings back
    EcuDlgTestWindow m_Window;
    LineRecorder m_Log;
};

} // namespace

TEST(EcuCommands, ExportToAFileThatCannotBeOpened)
{
    EcuDlgTestWindow window;
    LineRecorder log;
    window.SetOutputSink(&log);
    // The missing folder makes the open fail, since creating a file does not create its folder.
    // The command must then stop before its first output line.
    CString path = TempPath(L"no such folder\\export.qhx");
    window.ExportPages(path);
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"Failed to open File:\n\n" + path.Std(), window.boxes[0].text);
    EXPECT_EQ(L"File open error", window.boxes[0].caption);
    EXPECT_EQ((UINT)MB_ICONERROR, window.boxes[0].flags);
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

TEST(EcuCommands, WipeAnsweredNoWritesNothing)
{
    EcuDlgTestWindow window;
    // Only the question may appear: a second box would mean that the wipe ran on to its result
    // message.
    window.answers.push_back(IDNO);
    window.WipeMemoryBank();
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"Wollen Sie die Speicherbank 1 wirklich wipen? Die Baugruppe reagiert danach ggf. nicht mehr?",
              window.boxes[0].text);
    EXPECT_EQ(L"Wipen", window.boxes[0].caption);
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), window.boxes[0].flags);
    EXPECT_EQ(0, window.m_BusCom.GetErrorCode()); // the link was never opened
}

// The window's own input line is the library's text-line dialog: title,
// prompt and text shown, the edited text returned on OK, nothing on Cancel.
TEST(EcuCommands, AskTextLineRunsTheTextLineDialog)
{
    CMFCApplication1Dlg window;
    struct Run
    {
        HWND dialog = nullptr;
        std::wstring title, label, text;
    };
    // Finds the dialog by its text control among the visible windows of this thread. The callback
    // captures nothing, as a Windows callback must be a plain function, and hands the handle out
    // through the LPARAM. It returns FALSE to end the search at the first match.
    auto find = [](Run& run) {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM out) -> BOOL {
                if (!::IsWindowVisible(w) || !::GetDlgItem(w, CSingleTextlineDlg::IDC_TEXT))
                    return TRUE;
                *reinterpret_cast<HWND*>(out) = w;
                return FALSE;
            },
            (LPARAM)&run.dialog);
        return run.dialog != nullptr;
    };
    auto read = [](HWND w) {
        wchar_t buffer[256] = {};
        ::GetWindowTextW(w, buffer, 256);
        return std::wstring(buffer);
    };
    // The script types 4711 in both rounds; only the button differs, so the Cancel round proves
    // that typed text is discarded.
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        Run run;
        // The script has to exist before AskTextLine is called, because the modal dialog blocks
        // this code until a button is pressed. The click is posted, not sent, so the step can
        // finish before the dialog handles it.
        TestTimerScript script({[&] { return find(run); },
                                [&] {
                                    run.title = read(run.dialog);
                                    run.label = read(::GetDlgItem(run.dialog, CSingleTextlineDlg::IDC_LABEL));
                                    run.text = read(::GetDlgItem(run.dialog, CSingleTextlineDlg::IDC_TEXT));
                                    ::SetWindowTextW(::GetDlgItem(run.dialog, CSingleTextlineDlg::IDC_TEXT), L"4711");
                                    ::PostMessageW(run.dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                                                   (LPARAM)::GetDlgItem(run.dialog, button));
                                    return true;
                                }});
        CString text = L"1234";
        bool ok = window.AskTextLine(L"Serial number", L"Please modify the serial number", text);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(L"Serial number", run.title);
        EXPECT_EQ(L"Please modify the serial number", run.label);
        EXPECT_EQ(L"1234", run.text);
        EXPECT_EQ(button == IDOK, ok);
        // OK returns the typed 4711, Cancel leaves the 1234 that was passed in.
        EXPECT_EQ(button == IDOK ? CString(L"4711") : CString(L"1234"), text);
    }
}

TEST(MainWindowPowerSupply, SupplyThatCannotBeReached)
{
    // The EA supply has no port search; a row past the table has no kind.
    for (UINT id : {20272u, 20280u}) {
        // A new window for each id keeps the box count at one and starts without a supply.
        EcuDlgTestWindow window;
        window.OnPowerSupply(id);
        // The failed holder must be gone, so that a later choice starts from the empty state.
        EXPECT_EQ(nullptr, window.m_pPowerSupply) << id;
        ASSERT_EQ(1u, window.boxes.size()) << id;
        EXPECT_EQ(L"Das gew\u00e4hlte Netzteil konnte nicht angebunden werden.", window.boxes[0].text);
        EXPECT_EQ(L"", window.boxes[0].caption);
        EXPECT_EQ((UINT)MB_ICONEXCLAMATION, window.boxes[0].flags);
    }
}

// The CANopen pages of a project built in the main window ask the unit for
// its information once, through the window's link and to the project's
// ProgID.
TEST_F(EcuLinkCommands, ProjectBuildAsksTheUnitForItsInformation)
{
    // The project window the start-up made.
    CProjectMainFrame* project = m_Window.GetActiveProject();
    ASSERT_NE(nullptr, project);
    project->SetGlobalProgId(m_nNode);
    project->m_Project.config.CanProtocol = 1;
    CString code;
    project->GenerateLogicCode(code);
    EXPECT_FALSE(code.IsEmpty());
    // Generating the logic code comes first and its requests are not of interest; from here the
    // log holds only what GenerateCanConfig causes.
    ClearUnitLog();
    int asked = 0;
    // The original callback is copied before it is replaced. The wrapper calls the copy; calling
    // the member would make it call itself without end.
    auto ask = project->m_ReadEcuInfo;
    project->m_ReadEcuInfo = [&](ECU_INFO* target) {
        ++asked;
        return ask(target);
    };
    DATAPAGE pages[2];
    // Marks both pages as unused before the call, so their addresses are defined whatever the
    // generator fills in.
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    project->GenerateCanConfig(pages);
    // Counts calls of the callback, while the log check below counts what reached the unit. Both
    // are needed to show that one call also means one request.
    EXPECT_EQ(1, asked);
    for (DATAPAGE& p : pages)
        p.Free();
    std::vector<std::string> infos;
    std::string all;
    // The whole log: UnitLog() leaves the information requests out.
    for (const std::string& l : devtest::RecordLines(Env(L"KELMIO_ECU_LOG"))) {
        all += l + "\n";
        if (l.rfind("INFO ", 0) == 0)
            infos.push_back(l);
    }
    ASSERT_FALSE(infos.empty()) << all;
    // One request: its first word is asked once (the range words share one
    // code and are read in two rounds).
    EXPECT_EQ(1, std::count(infos.begin(), infos.end(), "INFO 0")) << all;
}

TEST_F(EcuLinkCommands, ExportFollowsTheInformationWords)
{
    // Logic range 0x5C00 to 0x97FF and CAN range 0xA000 to 0xA3FF: 15 + 1
    // pages; two of them hold data, the others are erased.
    std::vector<BYTE> logic = Pattern(21), can = Pattern(22);
    ASSERT_TRUE(WritePage(0x6000, logic)) << m_Log.Dump();
    ASSERT_TRUE(WritePage(0xA000, can)) << m_Log.Dump();
    // Drops the log lines of the two preparing writes, so that the reads below come from the
    // export alone.
    ClearUnitLog();
    CString path = TempPath(L"kelmio_export_words.qhx");
    // Removes a file left by an earlier run, so that the bytes checked below can only come from
    // this export.
    CXFile::Delete(path);
    m_Window.ExportPages(path);

    // The logic range gives 15 reads. The CAN range 0xA000 to 0xA3FF adds one, and the gap from
    // 0x9800 to 0x9FFF must not be read.
    std::vector<std::string> expected = ReadLines(0x5C00, 0x9400);
    expected.push_back("READ 0 A000");
    EXPECT_EQ(expected, Reads());
    EXPECT_TRUE(m_Log.Has(L"Exporting Page 0x005c00 ...")) << m_Log.Dump();
    EXPECT_TRUE(m_Log.Has(L"   ...Skipped (Empty page)")) << m_Log.Dump();
    EXPECT_FALSE(m_Log.Has(L"   ...Failed. Trying again. Try: 2")) << m_Log.Dump();
    EXPECT_TRUE(m_Log.Has(L"Export successfull (2 pages) to File \"" + path.Std() + L"\"")) << m_Log.Dump();
    EXPECT_TRUE(m_Window.boxes.empty());

    // No header, the two blocks, then "EOF".
    std::string bytes = ReadFileBytes(path);
    // Position 0 shows that the first block starts the file, and that the erased page 0x5C00
    // before it left nothing in it.
    EXPECT_EQ(0u, bytes.find("PAGE: 0x006000\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("\r\n\r\nPAGE: 0x00a000\r\n"));
    ASSERT_GE(bytes.size(), 9u);
    // The nine bytes are the line end and empty line that close the last block, then EOF with its
    // own CR LF.
    EXPECT_EQ("\r\n\r\nEOF\r\n", bytes.substr(bytes.size() - 9));
    // Each block has a 16-byte header line, 64 lines of 16 six-character groups with 15 separators
    // and CR LF (113 bytes), and an empty line: 16 + 7232 + 2 = 7250. Two blocks and the five
    // bytes of the EOF line make 14505.
    EXPECT_EQ(0u + 2 * (16 + 64 * (16 * 6 + 15 + 2) + 2) + 5, bytes.size());
    CDataPageArray image;
    // Loads the file back through the page reader, which shows that it accepts the closing EOF
    // line and that the page contents survive the round trip.
    ASSERT_EQ(2, LoadPageTextFile(path, image));
    EXPECT_EQ(0x6000, image[0].nPageAddress);
    EXPECT_EQ(0xA000, image[1].nPageAddress);
    EXPECT_TRUE(std::equal(logic.begin(), logic.end(), image[0].pBuffer));
    EXPECT_TRUE(std::equal(can.begin(), can.end(), image[1].pBuffer));
    // The loaded pages own buffers that have to be released explicitly.
    FreeDataPages(image);
    CXFile::Delete(path);
}

TEST_F(EcuLinkCommands, ExportRetriesAndFails)
{
    // Without information words the 18 pages 0x5C00 to 0xA000 are read; a
    // page that fails three times is read on the fourth try.
    for (int address : {0x6000, 0x6400, 0xA000})
        ASSERT_TRUE(WritePage(address, Pattern(address))) << m_Log.Dump();
    ClearUnitLog();
    // Set after the pages were written. The first switch takes the information words away, so the
    // fixed range is exported; the second makes the first three reads of 0x6400 fail.
    ASSERT_TRUE(ecutest::Switches("bootloader=1\nfailreads=0x6400:3"));
    CString path = TempPath(L"kelmio_export_pages.qhx");
    m_Window.ExportPages(path);
    std::vector<std::wstring> lines = m_Log.Lines();
    int at = m_Log.Index(L"Exporting Page 0x006400 ...");
    // Has to be an ASSERT: a line that was not found would give a negative index, which the cast
    // below turns into a huge one.
    ASSERT_GE(at, 0) << m_Log.Dump();
    std::vector<std::wstring> retries;
    // Stops at the next page's line, so that only the retries of 0x6400 are collected.
    for (size_t i = (size_t)at; i < lines.size() && lines[i] != L"Exporting Page 0x006800 ..."; ++i)
        if (lines[i].rfind(L"   ...Failed", 0) == 0)
            retries.push_back(lines[i]);
    EXPECT_EQ((std::vector<std::wstring>{L"   ...Failed. Trying again. Try: 2", L"   ...Failed. Trying again. Try: 3",
                                         L"   ...Failed. Trying again. Try: 4"}),
              retries);
    std::vector<std::string> reads = Reads();
    std::vector<std::string> pages = ReadLines(0x5C00, 0xA000);
    // The 18 pages plus three repeated reads make 21 lines. Without this check the iterator
    // arithmetic below could run before the start of the log.
    ASSERT_GE(reads.size(), pages.size() + 3);
    // The information pages first, then every page, 0x6400 four times.
    std::vector<std::string> tail(reads.end() - (long)(pages.size() + 3), reads.end());
    // Index 2 is 0x6400, after 0x5C00 and 0x6000. Three more lines there give the four reads in a
    // row.
    pages.insert(pages.begin() + 2, 3, "READ 0 6400");
    EXPECT_EQ(pages, tail);
    EXPECT_TRUE(m_Log.Has(L"Export successfull (3 pages) to File \"" + path.Std() + L"\"")) << m_Log.Dump();

    // Five failures end the export and leave no file behind.
    LineRecorder failed;
    // A recorder of its own keeps the lines of the successful export above out of the checks for
    // the failing one.
    m_Window.SetOutputSink(&failed);
    // Five failures use up all attempts on the very first page.
    ASSERT_TRUE(ecutest::Switches("bootloader=1\nfailreads=0x5C00:5"));
    m_Window.ExportPages(path);
    EXPECT_TRUE(failed.Has(L"   ...Failed. Trying again. Try: 5")) << failed.Dump();
    EXPECT_TRUE(failed.Has(L"Export failed.")) << failed.Dump();
    EXPECT_TRUE(failed.Has(L"ERROR: (9) Timeout during readpage")) << failed.Dump();
    EXPECT_FALSE(failed.Has(L"Exporting Page 0x006000 ...")) << failed.Dump();
    // The same path was exported successfully before, so the check also shows that the earlier
    // file is gone and not merely that none was created.
    EXPECT_FALSE(CXFile::Exists(path));
}

TEST_F(EcuLinkCommands, SerialNumber)
{
    // The unit answers only under the project's global ProgID.
    m_Window.GetActiveProject()->m_Project.config.ProgId = m_nNode + 1;
    m_Window.GetActiveProject()->SetGlobalProgId(m_nNode);
    m_Window.input = L"0x00C0FFEE";
    m_Window.SetEcuSerialNumber();
    ASSERT_EQ(1u, m_Window.asked.size());
    // The field is prefilled with the number the unit reports, in decimal: 74565 is 0x12345.
    EXPECT_EQ(L"Serial number|Please modify the serial number|74565", m_Window.asked[0]);
    EXPECT_EQ(m_nNode, m_Window.overrideWhileAsked);
    // The hex input 0x00C0FFEE arrives as two words, the low one FFEE first and the high one 00C0
    // second.
    EXPECT_EQ((std::vector<std::string>{"SERIAL 6 FFEE", "SERIAL 5 00C0"}), UnitLog());
    ASSERT_EQ(1u, m_Window.boxes.size());
    EXPECT_EQ(L"The operation succeeded.", m_Window.boxes[0].text);
    EXPECT_EQ(L"Set serial number", m_Window.boxes[0].caption);
    EXPECT_EQ((UINT)MB_ICONINFORMATION, m_Window.boxes[0].flags);
    EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId);
    EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId2);

    struct Case
    {
        const char* switches;
        bool inputOk;
        const wchar_t* input;
        bool asks;
        const wchar_t* box; // null: no box
        std::vector<std::string> log;
    } cases[] = {
        // Decimal input; the number read before is the one just written.
        {"", true, L"305419896", true, L"The operation succeeded.", {"SERIAL 6 5678", "SERIAL 5 1234"}},
        {"", false, L"", true, nullptr, {}},
        {"corrupt=serial", true, L"1", true, L"The operation failed!", {"SERIAL 6 0001", "SERIAL 5 0000"}},
        {"bootloader=1", true, L"1", false,
         L"Unable to set serial number.\n\nEither the ECU is not present or\nthe OS does not support this "
         L"function.",
         {"READ 0 A800", "READ 0 5800"}},
    };
    // The cases run in order against the same unit and window, so the records are cleared each
    // time. Input 305419896 is 0x12345678 and is logged as 5678, then 1234. Cancel writes nothing
    // and shows no box, a corrupted write is sent in full but reported as failed, and bootloader
    // mode ends before the question.
    for (const Case& c : cases) {
        ASSERT_TRUE(ecutest::Switches(c.switches));
        ClearUnitLog();
        m_Window.boxes.clear();
        m_Window.asked.clear();
        m_Window.inputOk = c.inputOk;
        m_Window.input = c.input;
        m_Window.SetEcuSerialNumber();
        EXPECT_EQ(c.asks ? 1u : 0u, m_Window.asked.size()) << c.switches;
        std::vector<std::string> log = UnitLog();
        // Lines that begin with TARGET are taken out, as the cases compare only the serial number
        // writes and page reads.
        log.erase(std::remove_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind("TARGET", 0) == 0; }),
                  log.end());
        EXPECT_EQ(c.log, log) << c.switches;
        if (c.box) {
            ASSERT_EQ(1u, m_Window.boxes.size()) << c.switches;
            EXPECT_EQ(c.box, m_Window.boxes[0].text);
            EXPECT_EQ(L"Set serial number", m_Window.boxes[0].caption);
        } else {
            EXPECT_TRUE(m_Window.boxes.empty()) << c.switches;
        }
        // Checked after success, cancel, failed write and missing information, so each way out of
        // the command has to restore both values.
        EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId) << c.switches;
        EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId2) << c.switches;
    }
}

TEST_F(EcuLinkCommands, WipeWritesBankOneAndStopsAtARefusal)
{
    // The unit refuses the fourth page: three pages written, then the error.
    ASSERT_TRUE(ecutest::Switches("refuseat=0x10C00"));
    // The first answer consents to the wipe, the second closes the result box.
    m_Window.answers = {IDYES, IDOK};
    m_Window.WipeMemoryBank();
    std::vector<std::string> writes;
    for (const std::string& l : UnitLog())
        if (l.rfind("WRITE", 0) == 0 || l.rfind("REFUSED", 0) == 0)
            writes.push_back(l);
    // Address 0x10C00 is logged as bank 1, offset 0C00. It is the fourth page after 0000, 0400 and
    // 0800, and nothing may follow the refusal.
    EXPECT_EQ((std::vector<std::string>{"WRITE 1 0000 00", "WRITE 1 0400 00", "WRITE 1 0800 00", "REFUSED 1 0C00"}),
              writes);
    ASSERT_EQ(2u, m_Window.boxes.size());
    EXPECT_EQ(L"Es ist ein Fehler aufgetreten.", m_Window.boxes[1].text);
    EXPECT_EQ(L"Fehler", m_Window.boxes[1].caption);
    EXPECT_EQ((UINT)MB_OK, m_Window.boxes[1].flags);
    EXPECT_TRUE(m_Log.Has(L"ERROR: (17) Response error: No ACK")) << m_Log.Dump();

    // All 64 pages, each leaving the operating system first and finishing
    // its region.
    ASSERT_TRUE(ecutest::Switches(""));
    ClearUnitLog();
    m_Window.boxes.clear();
    m_Window.answers = {IDYES, IDOK};
    m_Window.WipeMemoryBank();
    std::vector<std::string> log = UnitLog();
    std::vector<std::string> expected;
    char line[32];
    // The offsets run from 0000 to FC00, which gives 64 lines. The counter is an int, so it passes
    // 0xFFFF and the loop ends.
    for (int a = 0; a <= 0xFC00; a += 0x400) {
        sprintf(line, "WRITE 1 %04X 00", a);
        expected.push_back(line);
    }
    writes.clear();
    int leaves = 0, finishes = 0;
    for (const std::string& l : log) {
        if (l.rfind("WRITE", 0) == 0)
            writes.push_back(l);
        // Each comparison adds one or zero, so the sums are line counts.
        leaves += l == "LEAVE";
        finishes += l.rfind("FINISH", 0) == 0;
    }
    EXPECT_EQ(expected, writes);
    // The unit logs three LEAVE lines for each page written, 192 in all, against one FINISH line
    // for each page.
    EXPECT_EQ(64 * 3, leaves);
    EXPECT_EQ(64, finishes);
    ASSERT_EQ(2u, m_Window.boxes.size());
    EXPECT_EQ(L"Speicherbank 1 wurde gel\u00f6scht.", m_Window.boxes[1].text);
    EXPECT_EQ(L"Fehler", m_Window.boxes[1].caption);
    // The buffer starts as zeros, so the FF bytes expected below must come from the unit. The last
    // page of the bank is read, which shows that the wipe reached the end.
    std::vector<BYTE> got(2048);
    m_Window.m_BusCom.Open();
    ASSERT_TRUE(m_Window.m_BusCom.ReadPage(0x1FC00, got.data(), 0));
    m_Window.m_BusCom.Close();
    EXPECT_EQ(std::vector<BYTE>(2048, 0xFF), got);
}
