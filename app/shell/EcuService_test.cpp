// The ECU service commands of the main window, reached as WM_COMMAND:
// without a project, the help file choice and the version history; beside
// the simulated unit (sim/ecusim/ecusim.py) the ProgID and bit-rate changes
// and the page export. Boxes and questions are recorded instead of shown.
#include "EcuServiceText.h"
#include "EcuWindowTestUtil.h"
#include "ImageFiles.h"
#include "MFCApplication1Dlg.h"
#include "AvailableHardwareInfoDlg.h"
#include "ShellTestUtil.h"
#include "StringHelper.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include "XFile.h"
#include <gtest/gtest.h>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

using shelltest::LineRecorder;

namespace {

// Drives the service commands through the window procedure and checks what the user would see and
// what the unit's memory holds afterwards. ServiceWindow stands in for the user: it records boxes,
// questions and opened help files, and gives the answers and IDs that a test has set beforehand.
// Tests on a plain ServiceWindow need no unit. Those on EcuServiceLink write a known page first,
// send one command and read the page back, and they are skipped where no simulated unit runs.
// FlashCanEeprom adds a look at the unit's memory dump and project files opened from disk.
class ServiceWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        boxes.push_back(text.Std());
        captions.push_back(caption.Std());
        icons.push_back(flags);
        return IDOK;
    }
    bool AskServiceQuestion(const CString& text) override
    {
        questions.push_back(text.Std());
        // With no prepared answers each question counts as answered with yes. A test that wants a
        // no has to queue one for each question it expects.
        bool yes = answers.empty() || answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    bool AskNewProgId(int globalProgId, BYTE& oldProgId, BYTE& newProgId) override
    {
        shownGlobal = globalProgId;
        oldProgId = oldId;
        newProgId = newId;
        // Equal IDs count as a cancelled dialog. Both start at 0, so a test that sets neither gets
        // a cancel.
        return oldId != newId;
    }
    CString AskFilePath(bool, CString, CString, CString, DWORD) override { return chosenPath; }
    void RunHelpWindow(const CString& path) override { helpOpened = path.Std(); }
    void RunMemoryEditor() override { ++editorRuns; }

    // Calls the window procedure directly instead of posting, so the command has run to its end
    // when this returns and the records can be checked at once.
    void Command(UINT id) { WindowProc(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // A project of that ProgID in the window's project window (one of the
    // test's own while the window has not started).
    void OpenProject(int globalProgId)
    {
        // Beside the unit the started window already has a project, which is reused. Otherwise a
        // new one is added to the window's list, and the tests do not delete it themselves.
        project = GetActiveProject();
        if (!project) {
            project = new CProjectMainFrame(0, nullptr);
            project->m_pHost = this;
            m_Projects.Add(project);
        }
        // Sets the global ProgID and the configured one to the same value. Tests that must tell
        // the two apart change one of them afterwards.
        project->SetGlobalProgId(globalProgId);
        project->m_Project.config.ProgId = globalProgId;
        // Set so that a test can see whether a command marks the project as no longer compiled.
        project->m_bCompiled = true;
    }

    std::vector<std::wstring> boxes, captions, questions;
    std::vector<UINT> icons;
    std::deque<bool> answers;
    BYTE oldId = 0, newId = 0;
    // Stays -1 until AskNewProgId is called, which shows whether the ProgID question came up at
    // all.
    int shownGlobal = -1;
    CString chosenPath;
    std::wstring helpOpened;
    int editorRuns = 0;
    CProjectMainFrame* project = nullptr;
};

const wchar_t kNeedsProject[] = L"Bitte \u00f6ffnen Sie zuerst ein Projekt.";

CString TempFolder(LPCWSTR name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends its result with a backslash, so the name is appended directly. A folder
    // left from an earlier run is reused, as the result of creating it is not looked at.
    CString path = CString(folder) + name;
    CreateDirectoryW(path, nullptr);
    return path;
}

} // namespace

TEST(EcuService, CommandsThatNeedAProjectSayOnceAndDoNothing)
{
    for (UINT id : {20125u, 20126u, 20250u, 20254u, 20252u}) {
        // A new window for each command keeps the recorded boxes apart, so a count of one means
        // one box per command.
        ServiceWindow window;
        window.Command(id);
        ASSERT_EQ(1u, window.boxes.size()) << id;
        EXPECT_EQ(kNeedsProject, window.boxes[0]) << id;
        EXPECT_EQ(L"", window.captions[0]);
        EXPECT_EQ(-1, window.shownGlobal) << id << ": no ProgID question";
        EXPECT_EQ(0, window.editorRuns) << id;
    }
    // The counterpart with a project open: the last command of the list now reaches the memory
    // editor and shows no box.
    ServiceWindow window;
    window.OpenProject(5);
    window.Command(20252);
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(1, window.editorRuns);
}

// A project whose generator gives no CAN configuration pages.
class NoCanPagesProject : public CProjectMainFrame
{
public:
    NoCanPagesProject() : CProjectMainFrame(0, nullptr) {}
    bool GenerateCanConfig(DATAPAGE*, int, int) override { return false; }
};

TEST(EcuService, NoCanConfigurationToFlash)
{
    ServiceWindow window;
    // Added to the list by hand, because OpenProject would create a plain project window whose
    // generator is not replaced.
    window.project = new NoCanPagesProject;
    window.project->m_pHost = &window;
    window.project->SetGlobalProgId(5);
    window.m_Projects.Add(window.project);
    window.Command(20126);
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"Es konnten keine CAN-Eprom daten generiert werden.", window.boxes[0]);
}

TEST(EcuService, HelpFileByLanguage)
{
    CString shared = TempFolder(L"kelmio_help_share");
    // English is matched in any letter case. Every other language, and a window without a
    // language, gets the German file.
    const struct
    {
        const char* language;
        const wchar_t* file;
    } rows[] = {{"English", L"ENGLISH"}, {"eNgLiSh", L"ENGLISH"}, {"Deutsch", L"GERMAN"},
                {"Francais", L"GERMAN"}, {nullptr, L"GERMAN"}};
    // Both files exist during the loop, so the language alone decides which one is opened. They
    // can stay empty, since RunHelpWindow just records the path.
    for (const wchar_t* name : {L"ENGLISH", L"GERMAN"}) {
        CXFile file;
        ASSERT_TRUE(file.Open(shared + L"\\" + name + L".qhf", CFile::modeCreate | CFile::modeWrite));
        file.Close();
    }
    for (const auto& row : rows) {
        ServiceWindow window;
        RyVariant value;
        window.m_AppSettings.Set(L"Path_Share", value.Set(shared));
        if (row.language) {
            window.m_TranslateMatrix.AddLanguage("Deutsch");
            // English is added second, after Deutsch, which is why index 1 selects it in the first
            // two rows.
            window.m_TranslateMatrix.AddLanguage(row.language);
            window.m_TranslateMatrix.SetCurLanguage(1);
        }
        window.Command(20303);
        EXPECT_TRUE(window.boxes.empty()) << row.file;
        EXPECT_EQ((shared + L"\\" + row.file + L".qhf").Std(), window.helpOpened);
    }
    // The English file is still there when the German one is gone. The command must report the
    // missing help instead of opening the other language.
    CXFile::Delete(shared + L"\\GERMAN.qhf");
    ServiceWindow window;
    RyVariant value;
    window.m_AppSettings.Set(L"Path_Share", value.Set(shared));
    window.Command(20303);
    EXPECT_EQ(L"", window.helpOpened);
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"Das Hilfesystem ist nicht verf\u00fcgbar. Bitte pr\u00fcfen Sie die Installation.", window.boxes[0]);
    EXPECT_EQ(L"Hilfe", window.captions[0]);
    EXPECT_EQ((UINT)MB_ICONINFORMATION, window.icons[0]);
    CXFile::Delete(shared + L"\\ENGLISH.qhf");
}

TEST(EcuService, OsVersionHistory)
{
    ServiceWindow window;
    window.Command(20304);
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"Tolvane Version", window.captions[0]);
    // The text is long, so its two ends are compared: position 0 for the start here, and the last
    // entry up to the end of the text below.
    EXPECT_EQ(0u, window.boxes[0].find(L"J4: version before 2024 \nK0:\n- Add support of CANOpen\n"));
    EXPECT_EQ(L"- Add a counter of minuts of works and number of starts\n",
              window.boxes[0].substr(window.boxes[0].rfind(L"- Add a counter")));
}

TEST(EcuService, ServiceMailWithoutReceiverAsksNothing)
{
    CString saved = CMFCApplication1Dlg::s_strRegistryKey;
    // The key is a static member shared by all windows of the process. It points to a key of the
    // test's own here, so the empty receiver does not overwrite the real setting.
    CMFCApplication1Dlg::s_strRegistryKey = L"software\\Kelmio_ServiceMailTest";
    ServiceWindow window;
    window.WriteRegistryValue(L"Contact_1", L"");
    window.Command(20305);
    // Put back before the checks, because a failed ASSERT leaves the test at once and later tests
    // would run with the wrong key.
    CMFCApplication1Dlg::s_strRegistryKey = saved;
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"No valid receiver could be found. Please reinstall the software.", window.boxes[0]);
    EXPECT_EQ(L"Mailing error", window.captions[0]);
    EXPECT_EQ((UINT)MB_ICONERROR, window.icons[0]);
}

// ---- beside the simulated unit

namespace {

class EcuServiceLink : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so neither the unit's node is read nor the window
        // started, and the test body does not run.
        if (!ecutest::Simulated())
            GTEST_SKIP() << "run by ecusim.py";
        m_nNode = _wtoi(ecutest::Env(L"KELMIO_ECU_NODE"));
        m_pUnit = std::make_unique<ecutest::UnitWindowSetup>();
        m_Window.SetOutputSink(&m_Log);
        ASSERT_TRUE(ecutest::UnitWindowSetup::Start(m_Window)) << m_Log.Dump();
        ASSERT_TRUE(ecutest::Switches(""));
        // Drops what the start-up wrote to the unit's log, so that it begins with the test's own
        // traffic.
        ecutest::ClearUnitLog();
    }
    void TearDown() override
    {
        ecutest::UnitWindowSetup::End(m_Window);
        // googletest calls TearDown after a skipped SetUp as well, so the unit is asked for again
        // before its switches are touched.
        if (ecutest::Simulated())
            ecutest::Switches("");
    }
    // Asks the unit where its CAN range starts, since that depends on the unit. Without valid
    // information words it falls back to 0xA000, the page that the memory editor labels as
    // CAN-Eprom.
    int CanPage()
    {
        ECU_INFO info;
        m_Window.m_BusCom.ReadEcuInfo(info);
        return info.bValid && info.bReadInfoWords ? (int)info.nCanFirst : 0xA000;
    }
    std::vector<BYTE> ReadBack(int address)
    {
        // A page spans 0x400 addresses with two bytes each, hence 2048 bytes.
        std::vector<BYTE> page(2048, 0);
        m_Window.m_BusCom.m_nTargetProgId = m_Window.m_BusCom.m_nTargetProgId2 = m_nNode;
        bool ok = m_Window.m_BusCom.Open() && m_Window.m_BusCom.ReadPage(address, page.data(), 0);
        m_Window.m_BusCom.Close();
        // Back to -1, the value that means no fixed target. The tests check for it after a
        // command, and a leftover node would redirect the next one.
        m_Window.m_BusCom.m_nTargetProgId = m_Window.m_BusCom.m_nTargetProgId2 = -1;
        // EXPECT instead of ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. After a failure the caller gets a page that is not valid.
        EXPECT_TRUE(ok) << m_Log.Dump();
        return page;
    }
    // Takes the page by value: WritePages gets a writable pointer, and the caller's vector stays
    // intact as the reference for the later comparison.
    bool Write(int address, std::vector<BYTE> page)
    {
        return m_Window.m_BusCom.WritePages(address, page.data(), true, 0, 1, 1, false, 0, true);
    }

    int m_nNode = 0;
    // Members are destroyed in reverse order of declaration, so this line must stay above
    // m_Window.
    std::unique_ptr<ecutest::UnitWindowSetup> m_pUnit; // outlives the window, which writes its settings back
    ServiceWindow m_Window;
    LineRecorder m_Log;
};

} // namespace

TEST_F(EcuServiceLink, ChangeProgIdAddressesTheOldOne)
{
    ASSERT_EQ(5, m_nNode) << "the unit answers as 0x05";
    int address = CanPage();
    // Known content in the whole page makes it possible to show below that the bytes around the
    // changed slot survive.
    std::vector<BYTE> before = ecutest::Pattern(3);
    ASSERT_TRUE(Write(address, before));
    // The project's own configuration names another node: only the old
    // ProgID of the dialog reaches the unit.
    m_Window.OpenProject(0x09);
    m_Window.oldId = 0x05;
    m_Window.newId = 0x07;
    m_Window.Command(20254);
    EXPECT_TRUE(m_Window.boxes.empty()) << m_Log.Dump();
    ASSERT_EQ(2u, m_Window.questions.size());
    EXPECT_EQ(L"Die ProgID der Baugruppe wurde erfolgreich ge\u00e4ndert.[br]Wollen Sie das Projekt automatisch "
              L"anpassen?",
              m_Window.questions[0]);
    EXPECT_EQ(0x09, m_Window.shownGlobal);
    EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId);
    std::vector<BYTE> after = ReadBack(address);
    // A slot takes three bytes with the lowest first, so the new ProgID 0x07 is stored as 07 00 00
    // at the start of the CAN page.
    EXPECT_EQ(0x07, after[0]);
    EXPECT_EQ(0x00, after[1]);
    EXPECT_EQ(0x00, after[2]);
    EXPECT_TRUE(std::equal(after.begin() + 3, after.end(), before.begin() + 3)) << "only the first slot changes";
    // No answers were queued, so the offer to adapt the project was accepted: both IDs of the
    // project follow the unit, and the project now needs saving and compiling again.
    EXPECT_EQ(0x07, m_Window.project->m_Project.config.ProgId);
    EXPECT_EQ(0x07, m_Window.project->GetGlobalProgId());
    EXPECT_TRUE(m_Window.project->m_bModified);
    EXPECT_FALSE(m_Window.project->m_bCompiled);
}

TEST_F(EcuServiceLink, ChangeProgIdAnsweredNoLeavesTheProject)
{
    int address = CanPage();
    ASSERT_TRUE(Write(address, ecutest::Pattern(4)));
    m_Window.OpenProject(0x05);
    m_Window.oldId = 0x05;
    m_Window.newId = 0x21;
    // One no for each of the two questions that the command asks. The unit has been changed by
    // then, so the refusal concerns the project alone.
    m_Window.answers = {false, false};
    m_Window.Command(20254);
    EXPECT_EQ(0x21, ReadBack(address)[0]);
    EXPECT_EQ(0x05, m_Window.project->m_Project.config.ProgId);
    EXPECT_EQ(0x05, m_Window.project->GetGlobalProgId());
    EXPECT_FALSE(m_Window.project->m_bModified);
}

TEST_F(EcuServiceLink, ChangeProgIdOfAUnitThatIsNotThere)
{
    m_Window.OpenProject(0x05);
    // No unit answers at this ID, so the command fails at its first step, reading the page. It
    // shows the read error and then its own, asks nothing and still resets the target to -1.
    m_Window.oldId = 0x33;
    m_Window.newId = 0x07;
    m_Window.Command(20254);
    ASSERT_EQ(2u, m_Window.boxes.size()) << m_Log.Dump();
    EXPECT_EQ(0u, m_Window.boxes[0].find(L"Das Lesen der Seite ist fehlgeschlagen.\nSie m\u00fcssen"));
    EXPECT_EQ(L"Der Zugriff auf die Baugruppe ist fehlgeschlagen.", m_Window.boxes[1]);
    EXPECT_TRUE(m_Window.questions.empty());
    EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId);
}

TEST_F(EcuServiceLink, EcuBaudrate250)
{
    int address = CanPage();
    std::vector<BYTE> before = ecutest::Pattern(5);
    ASSERT_TRUE(Write(address, before));
    // The bit rates are consecutive command IDs. The one at offset 4 is 250 kbit/s, as the end of
    // the box text confirms.
    m_Window.Command(20055 + 4);
    ASSERT_EQ(1u, m_Window.boxes.size()) << m_Log.Dump();
    const std::wstring& box = m_Window.boxes[0];
    EXPECT_EQ(0u, box.find(L"Das \u00c4ndern der Baudrate ist abgeschlossen.\nBitte stellen Sie"));
    const std::wstring tail = L"\nBaudrate = 250 KBit/s";
    // Must hold before the next line: with a shorter box the unsigned difference would wrap around
    // and substr would throw.
    ASSERT_GE(box.size(), tail.size());
    EXPECT_EQ(tail, box.substr(box.size() - tail.size()));
    std::vector<BYTE> after = ReadBack(address);
    // The rate's slot starts at byte 12, which is 4 * 3, and takes the code 3 for 250 kbit/s,
    // again as three bytes with the lowest first.
    EXPECT_EQ(0x03, after[12]);
    EXPECT_EQ(0x00, after[13]);
    EXPECT_EQ(0x00, after[14]);
    // The three changed bytes are set back to their old values, so that one comparison of the
    // whole page proves that the rest is untouched.
    after[12] = before[12];
    after[13] = before[13];
    after[14] = before[14];
    EXPECT_EQ(before, after) << "only the fourth slot changes";
}

TEST_F(EcuServiceLink, EcuBaudrateRefused)
{
    int address = CanPage();
    ASSERT_TRUE(Write(address, ecutest::Pattern(6)));
    // Switched on after the page has been written. The command can then read the page but not
    // write it back, and the box has to name the writing.
    ASSERT_TRUE(ecutest::Switches("refuse=1"));
    m_Window.Command(20055 + 6);
    ASSERT_EQ(1u, m_Window.boxes.size());
    EXPECT_EQ(L"Das Schreiben der Seite ist fehlgeschlagen.", m_Window.boxes[0]);
}

TEST_F(EcuServiceLink, ExportAddsTheExtensionAndReadsBack)
{
    int address = CanPage();
    ASSERT_TRUE(Write(address, ecutest::Pattern(7)));
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // The extension is appended and not exchanged: x.txt becomes x.txt.QHX, and no file may appear
    // under the chosen name itself.
    CString chosen = CString(folder) + L"x.txt";
    // Removes the file of an earlier run, so that its existence after the command proves the
    // export.
    CXFile::Delete(chosen + L".QHX");
    m_Window.chosenPath = chosen;
    m_Window.Command(20281);
    ASSERT_TRUE(CXFile::Exists(chosen + L".QHX")) << m_Log.Dump();
    EXPECT_FALSE(CXFile::Exists(chosen));
    CProcessorTypeArray types;
    CBusCom::InitProcessorTypes(types);
    CDataPageArray image;
    ASSERT_GT(LoadHexFile(image, types[PROCESORTYPE_DEFAULT], 0, chosen + L".QHX", 0, 0x3FFFF, true), 0)
        << m_Log.Dump();
    bool found = false;
    std::vector<BYTE> expected = ecutest::Pattern(7);
    // The exported image holds more than one range may need, so the CAN page is searched by its
    // address and not expected at a fixed position.
    for (int i = 0; i < image.GetSize(); ++i)
        if (image[i].nPageAddress == address) {
            found = true;
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image[i].pBuffer));
        }
    EXPECT_TRUE(found);
    // The loaded pages have their own buffers, which have to be released explicitly once the
    // comparison is done.
    FreeDataPages(image);
    CXFile::Delete(chosen + L".QHX");
}

namespace {

// A project whose CAN configuration is two known pages.
class CanPagesProject : public CProjectMainFrame
{
public:
    CanPagesProject() : CProjectMainFrame(0, nullptr) {}
    bool GenerateCanConfig(DATAPAGE* pages, int, int) override
    {
        // The pages lie at 0xA000 and 0xA400 and differ in their pattern number, so swapped or
        // doubled pages would be noticed. Allocate has to come first, because it provides the
        // buffer that memcpy fills.
        for (int j = 0; j < 2; ++j) {
            pages[j].Allocate(2048);
            pages[j].nPageAddress = 0xA000 + 0x400 * j;
            std::vector<BYTE> content = ecutest::Pattern(60 + j);
            memcpy(pages[j].pBuffer, content.data(), 2048);
        }
        return true;
    }
};

} // namespace

TEST_F(EcuServiceLink, FlashCanEepromWritesTheGeneratedPages)
{
    int address = CanPage();
    // A second project window, made the active one; its configuration
    // names another node: only the project's global ProgID reaches the unit.
    CanPagesProject* project = new CanPagesProject;
    project->m_pHost = &m_Window;
    ecutest::UnitWindowSetup::NameTheUnit(*project);
    project->m_Project.config.ProgId = 0x09;
    // Add returns the index of the new entry, which makes this project the active one in place of
    // the window's own.
    m_Window.m_nActiveProject = (int)m_Window.m_Projects.Add(project);
    m_Window.Command(20126);
    ASSERT_EQ(1u, m_Window.boxes.size()) << m_Log.Dump();
    EXPECT_EQ(L"Das Flashen des CAN-Eproms war erfolgreich.", m_Window.boxes[0]);
    EXPECT_EQ((UINT)MB_ICONINFORMATION, m_Window.icons[0]);
    EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId);
    // Read back from the unit's own CAN start. Where that is not 0xA000, the generated pages have
    // to be moved there, the second one 0x400 behind the first.
    EXPECT_EQ(ecutest::Pattern(60), ReadBack(address));
    EXPECT_EQ(ecutest::Pattern(61), ReadBack(address + 0x400));

    ASSERT_TRUE(ecutest::Switches("refuse=1"));
    // The records of the first run are cleared, so that index 0 below is the box of the refused
    // run.
    m_Window.boxes.clear();
    m_Window.icons.clear();
    m_Window.Command(20126);
    ASSERT_EQ(1u, m_Window.boxes.size());
    EXPECT_EQ(L"Das Flashen des CAN-Eproms ist fehlgeschlagen.", m_Window.boxes[0]);
    EXPECT_EQ((UINT)MB_ICONERROR, m_Window.icons[0]);
}

namespace {

// The main window with a project opened from a file, beside the unit with
// its memory dump (EcuLink.FlashCanEeprom).
class FlashCanEeprom : public EcuServiceLink
{
protected:
    void SetUp() override
    {
        // Checked before the base class starts the window, so a run that provides no memory dump
        // does not touch the unit.
        if (ecutest::Env(L"KELMIO_ECU_DUMP").IsEmpty())
            GTEST_SKIP() << "run by EcuLink.FlashCanEeprom";
        EcuServiceLink::SetUp();
    }
    // The unit's memory as the simulated unit's dump lists it: the pages
    // ever written, by address (the memory bank in bits 16 to 23).
    static std::map<int, std::string> WrittenPages()
    {
        std::map<int, std::string> pages;
        std::string text = coretest::ReadAll(ecutest::Env(L"KELMIO_ECU_DUMP"));
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            // A line holds the bank in decimal, the address in hexadecimal and the bytes as hex
            // digits, separated by spaces. Lines with fewer than two spaces are passed over.
            size_t a = line.find(' '), b = line.find(' ', a + 1);
            if (a == std::string::npos || b == std::string::npos)
                continue;
            std::string hex = line.substr(b + 1), bytes;
            // Takes two digits per byte. A single character left at the end, such as a "\r", is
            // ignored by the i + 1 test.
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
            // Bank and address form one key: bank 1 with address 400 becomes 0x10400, the same
            // form that CanPage returns.
            pages[(std::stoi(line.substr(0, a)) << 16) | std::stoi(line.substr(a + 1, b - a - 1), nullptr, 16)] = bytes;
        }
        return pages;
    }
    static CString Fixture(const CString& file)
    {
        CString path = CString(KELMIO_TESTDATA "/project/canpages/") + file;
        path.Replace(L'/', L'\\');
        return path;
    }
};

} // namespace

// "CAN-Eprom flashen" on a project opened from its file, beside a unit at
// the ProgID the project is configured for (its global ProgID the same, as
// in a project made for that unit): the unit receives exactly the pages the
// configuration-page fixtures' own encoder computed for the project as the
// project window holds it (testdata/project/make_canpage_fixtures.py), one
// or two pages from the start of its CAN range. KELMIO_CANEEPROM_FIXTURE
// names the fixture project of the run (EcuLink.FlashCanEeprom.<fixture>).
TEST_F(FlashCanEeprom, AnOpenedProjectsPagesReachTheUnit)
{
    // The standard CAN fixture's page file also counts the ids of bus
    // symbols that the project file does not place (canpages_std.ids):
    // its page is compared on the Linux side only, with the encoder run
    // for a project without placed symbols. The J1939 fixture's file stores
    // SDN pointer numbers that are not the running ones: its pages hold the
    // running ones, as the console's generation of the same file does.
    struct Case
    {
        const wchar_t* name;
        int progId; // of the project's configuration
        int pages;
        // False where the page's content is not compared here. The test then checks just that the
        // page was written.
        bool pageFiles;
    } cases[] = {{L"canpages_std", 0x21, 1, false},
                 {L"canpages_canopen", 0x05, 2, true},
                 {L"canpages_j1939", 0x30, 2, true}};
    const int address = CanPage();
    coretest::TempDir work(L"kelmio_caneeprom");
    // The project window the start-up made opens the files.
    CProjectMainFrame* project = m_Window.GetActiveProject();
    ASSERT_NE(nullptr, project);
    const CString artefacts = ecutest::Env(L"KELMIO_CANEEPROM_ARTEFACTS");
    if (!artefacts.IsEmpty()) {
        // Leaves the start of the unit's CAN range beside the dump, so a comparison outside this
        // program knows where the pages begin.
        ASSERT_TRUE(coretest::WriteAll(artefacts + L"\\can_range.txt",
                                       CStringHelper::Format(L"0x%X\n", address).ToNarrow()));
    }
    const CString fixture = ecutest::Env(L"KELMIO_CANEEPROM_FIXTURE");
    const Case* found = nullptr;
    for (const Case& c : cases)
        if (fixture == c.name)
            found = &c;
    ASSERT_NE(nullptr, found) << "no fixture project named " << fixture.ToNarrow();
    const Case& c = *found;
    ASSERT_EQ(c.progId, m_nNode) << "the unit runs at the project's ProgID";
    SCOPED_TRACE(CString(c.name).ToNarrow());
    CString path = work.File(CString(c.name) + L".vdp");
    // A copy is opened, so that whatever the window does to its project file leaves the fixture as
    // it is.
    ASSERT_TRUE(CXFile::Copy(Fixture(CString(c.name) + L".vdp"), path));
    // The class name is needed because ServiceWindow has an OpenProject of its own with an int,
    // which hides the one that takes a path.
    m_Window.CMFCApplication1Dlg::OpenProject(path);
    ASSERT_EQ(path, m_Window.m_strProjectPath);
    ASSERT_EQ(c.progId, (int)project->m_Project.config.ProgId);
    // The fixtures' "$NODEID" values are those of node 5, the CANopen
    // project's ProgID; the other pages hold no node number.
    project->SetGlobalProgId(m_nNode);
    // Opened and not built: "CAN-Eprom flashen" numbers the "$NODEID"
    // values and the CANopen pointer numbers itself.
    m_Window.boxes.clear();
    m_Window.icons.clear();
    m_Window.Command(20126);
    ASSERT_EQ(1u, m_Window.boxes.size()) << m_Log.Dump();
    EXPECT_EQ(L"Das Flashen des CAN-Eproms war erfolgreich.", m_Window.boxes[0]);
    std::map<int, std::string> memory = WrittenPages();
    for (int p = 0; p < c.pages; ++p) {
        // Uses count, since operator[] would insert an empty page for a missing address and so
        // hide that nothing was written there.
        ASSERT_EQ(1u, memory.count(address + 0x400 * p)) << p << "\n" << m_Log.Dump();
        if (!c.pageFiles)
            continue;
        std::string expected =
            coretest::ReadAll(Fixture(CString(c.name) + (p ? L".page1" : L".page0")));
        // Tells a missing or cut-off fixture file apart from a page that was generated wrongly.
        ASSERT_EQ(2048u, expected.size());
        EXPECT_TRUE(expected == memory[address + 0x400 * p]) << "page " << p;
    }
    // For the Linux-side comparison with the encoder itself.
    if (!artefacts.IsEmpty()) {
        EXPECT_TRUE(CXFile::Copy(ecutest::Env(L"KELMIO_ECU_DUMP"), artefacts + L"\\" + c.name + L".dump"));
    }
    if (CString(c.name) != L"canpages_j1939")
        return;
    // A J1939 symbol placed from another list addresses a slot of the value
    // table that the pages give no variable (the fixture has 54): nothing
    // is written, the project window's output says why, a box that no
    // pages were generated.
    CSymbolContainer* stale = new CSymbolContainer;
    stale->SetName(L"Altwert");
    // The index 60 lies beyond the 54 variables of the fixture's table, whose valid indexes end at
    // 53.
    stale->SetBodyCode(L"Out = os_SAEJ1939Pointer[60]; \r\nTrigger = (os_SAEJ_RX & 0x00000001) ? 1 : 0;\r\n ");
    CSymbolContainer::PROPERTY& marker = stale->AddProperty();
    marker.Name = L"INTERN";
    marker.Desc = L"J1939_MSG";
    marker.Value = 1;
    CProjectFile::SYMBOLINFO placed;
    placed.symbol = stale;
    placed.LocalID = project->NextLocalId();
    project->AddSymbol(placed);
    IOutputSink* output = project->m_pOutput;
    LineRecorder projectOutput;
    project->m_pOutput = &projectOutput;
    m_Window.boxes.clear();
    m_Window.icons.clear();
    m_Window.Command(20126);
    // The recorder is a local variable, so the project gets its own output back before any check
    // can leave the function with the pointer still set.
    project->m_pOutput = output;
    ASSERT_EQ(1u, m_Window.boxes.size()) << m_Log.Dump();
    EXPECT_EQ(L"Es konnten keine CAN-Eprom daten generiert werden.", m_Window.boxes[0]);
    EXPECT_TRUE(projectOutput.Has(L"Das J1939-Symbol \"Altwert\" verwendet den Zeiger 60, den die "
                                  L"CAN-Konfiguration keiner Variablen zuordnet. Bitte ziehen Sie das Symbol "
                                  L"neu aus der CAN-Liste."))
        << projectOutput.Dump();
    // Comparing the whole maps covers every page the unit has ever been sent, so a write to an
    // unexpected address would fail here too.
    EXPECT_TRUE(memory == WrittenPages()) << "nothing written after the refused generation";
}

// Run by service_mail_check.py, which registers the stand-in mail program
// and the receiver and decodes what the stand-in receives.
TEST(ServiceMailLive, SendsTheLink)
{
    CString key = ecutest::Env(L"KELMIO_MAIL_KEY");
    if (key.IsEmpty())
        GTEST_SKIP() << "run by service_mail_check.py";
    CString saved = CMFCApplication1Dlg::s_strRegistryKey;
    CMFCApplication1Dlg::s_strRegistryKey = key;
    // Extends ServiceWindow by the one dialog it does not replace. The typed text contains a line
    // break, umlauts and the characters that have a meaning in a link, so they have to survive the
    // way to the mail program.
    struct MailWindow : ServiceWindow
    {
        bool AskServiceRequest(const CString& title, const CString&, CString& text) override
        {
            asked = title.Std();
            text = L"Erste Zeile\r\nA&B?c#d%e \u00e4\u00f6\u00fc";
            return true;
        }
        std::wstring asked;
    } window;
    window.OpenProject(254);
    window.project->m_Project.info.Name = L"Pumpe & Co #1";
    // These stand for "CAN" and "SAE-J1939" in the mail, the same value 2 in two different lists.
    window.project->m_Project.config.ProgInterface = 2;
    window.project->m_Project.config.CanProtocol = 2;
    window.project->m_Project.config.EcuBaudCode = 3; // the prescaler of 250 kbit/s
    window.project->m_Project.config.DeviceId = L"0";
    window.Command(20305);
    CMFCApplication1Dlg::s_strRegistryKey = saved;
    EXPECT_EQ(L"Serviceanfrage", window.asked);
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"Serviceanfrage wurde gesendet.", window.boxes[0]);
    EXPECT_EQ(L"Mailing service", window.captions[0]);
}

TEST_F(EcuServiceLink, HardwareInfoShowsTheUnitsRecord)
{
    // Reads the record directly first, which gives the dialog's serial number something
    // independent to be compared with.
    ECU_INFO info;
    m_Window.m_BusCom.m_nTargetProgId = m_Window.m_BusCom.m_nTargetProgId2 = m_nNode;
    m_Window.m_BusCom.ReadEcuInfo(info);
    m_Window.m_BusCom.m_nTargetProgId = m_Window.m_BusCom.m_nTargetProgId2 = -1;
    ASSERT_TRUE(info.bValid);
    m_Window.OpenProject(m_nNode);
    m_Window.project->m_Project.config.ProgId = 0x09; // the project's global ProgID reaches the unit
    HWND dialog = nullptr;
    std::wstring serial;
    bool shotSaved = false;
    // The script has to exist before the command is sent: the command does not return while the
    // dialog is open, and the script's last step closes it.
    TestTimerScript script({[&] {
                                ::EnumThreadWindows(
                                    ::GetCurrentThreadId(),
                                    [](HWND w, LPARAM out) -> BOOL {
                                        // The dialog is recognised as a visible window of this
                                        // thread that has the serial number field. TRUE goes on to
                                        // the next window, FALSE ends the search once it is found.
                                        if (!::IsWindowVisible(w) ||
                                            !::GetDlgItem(w, CAvailableHardwareInfoDlg::IDC_SERIAL))
                                            return TRUE;
                                        *reinterpret_cast<HWND*>(out) = w;
                                        return FALSE;
                                    },
                                    (LPARAM)&dialog);
                                return dialog != nullptr;
                            },
                            [&] {
                                ::RedrawWindow(dialog, nullptr, nullptr,
                                               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                                return true;
                            },
                            [&] {
                                RECT r;
                                ::GetWindowRect(dialog, &r);
                                shotSaved = SaveScreenBmp("hardware_info_dialog.bmp", r);
                                wchar_t buffer[64] = {};
                                ::GetWindowTextW(::GetDlgItem(dialog, CAvailableHardwareInfoDlg::IDC_SERIAL), buffer,
                                                 64);
                                // Copied before IDOK is posted, because the field no longer exists
                                // once the dialog has closed. Posting lets this step finish first.
                                serial = buffer;
                                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                return true;
                            }});
    m_Window.Command(20250);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(m_Window.boxes.empty()) << m_Log.Dump();
    EXPECT_EQ(CStringHelper::Format(L"%u", (unsigned)info.nSerialNumber).Std(), serial);
    // The picture: the serial number's field is drawn (not one colour).
    ASSERT_TRUE(shotSaved);
    BmpFile shot;
    ASSERT_TRUE(shot.Read("hardware_info_dialog.bmp"));
    EXPECT_GT(shot.width, 100);
    // Compares a pixel two columns from the left edge with the one in the middle. Equal colours
    // would mean that the dialog had not been drawn.
    EXPECT_NE(shot.At(2, shot.height / 2), shot.At(shot.width / 2, shot.height / 2)) << "frame and client area";
    EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId);
}

// The window is never started here, so no link exists. The failure shows up as error code 1 and a
// line in the output, and no box may appear in addition.
TEST(EcuService, LinkTestWithoutALinkIsReportedByTheLink)
{
    ServiceWindow window;
    LineRecorder log;
    window.SetOutputSink(&log);
    window.Command(20251);
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(1, window.m_BusCom.GetErrorCode()) << log.Dump();
    EXPECT_NE(std::string::npos, log.Dump().find("ERROR: (1)")) << log.Dump();
}
