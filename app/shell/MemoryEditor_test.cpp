// The memory editor "Speichereditor" run modally, driven by a timer script:
// its page list, the clicked cell's address, edited values and dump files
// without a unit; beside the simulated unit (sim/ecusim/ecusim.py --dump)
// the page list from the unit's memory map, read, change and write, and the
// picture of a read page.
#include "EcuServiceText.h"
#include "EcuWindowTestUtil.h"
#include "MFCApplication1Dlg.h"
#include "ScreenBmpTestUtil.h"
#include "ShellTestUtil.h"
#include "TestMsgSequence.h"
#include "ToolMemoryEditor.h"
#include "XFile.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using shelltest::LineRecorder;

namespace {

// Takes the place of the main window. ShowMessage files text, caption and flags under the same
// index and answers IDOK, so a test can check a box without having to close it.
class EditorWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        boxes.push_back(text.Std());
        captions.push_back(caption.Std());
        icons.push_back(flags);
        return IDOK;
    }
    // A project of that ProgID in the window's project window (one of the
    // test's own while the window has not started).
    CProjectMainFrame* OpenProject(int globalProgId)
    {
        CProjectMainFrame* project = GetActiveProject();
        if (!project) {
            project = new CProjectMainFrame(0, nullptr);
            project->m_pHost = this;
            m_Projects.Add(project);
        }
        // Both places get the same number here. The tests beside the unit change the one in the
        // configuration afterwards, to show that the editor goes by the global one.
        project->SetGlobalProgId(globalProgId);
        project->m_Project.config.ProgId = globalProgId;
        return project;
    }
    // Goes through WindowProc without a created window; for a command that opens a modal dialog
    // the call lasts until that dialog is closed.
    void Command(UINT id) { WindowProc(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    std::vector<std::wstring> boxes, captions;
    std::vector<UINT> icons;
};

// Replaces the question for a file name by a prepared path, since a file dialog would hold up the
// timer script. The path is chosen by direction: loadPath for opening, savePath for saving.
class TestEditor : public CToolMemoryEditor
{
public:
    using CToolMemoryEditor::CToolMemoryEditor;
    CString AskDumpPath(bool open) override { return open ? loadPath : savePath; }
    CString loadPath, savePath;
};

// The buffer is zeroed, so a control that does not exist reads as an empty text; texts longer than
// 255 characters are cut.
std::wstring ItemText(HWND dialog, int id)
{
    wchar_t buffer[256] = {};
    ::GetWindowTextW(::GetDlgItem(dialog, id), buffer, 256);
    return buffer;
}

std::vector<std::wstring> PageEntries(HWND dialog)
{
    std::vector<std::wstring> entries;
    // For a control that is missing the message gives 0 or less, the loop does not run and the
    // list comes back empty.
    int count = (int)::SendDlgItemMessageW(dialog, CToolMemoryEditor::IDC_PAGES, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is not told the size of the buffer, so 128 characters must hold the longest
        // entry with its terminator.
        wchar_t buffer[128] = {};
        ::SendDlgItemMessageW(dialog, CToolMemoryEditor::IDC_PAGES, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buffer);
        entries.push_back(buffer);
    }
    return entries;
}

// Gives -1 (CB_ERR) when no entry is selected. The tests therefore start their variables at -2,
// which tells "nothing selected" from "never asked".
int SelectedEntry(HWND dialog)
{
    return (int)::SendDlgItemMessageW(dialog, CToolMemoryEditor::IDC_PAGES, CB_GETCURSEL, 0, 0);
}

// CB_SETCURSEL sends no CBN_SELCHANGE to the dialog. The choice takes effect when a button click
// that follows makes the editor look at the list.
void Select(HWND dialog, int index)
{
    ::SendDlgItemMessageW(dialog, CToolMemoryEditor::IDC_PAGES, CB_SETCURSEL, (WPARAM)index, 0);
}

// Compares the beginning alone, so the address is enough to find an entry; the first match wins.
// The -1 for no match would clear the selection if it were passed on to Select.
int EntryOf(HWND dialog, const std::wstring& start)
{
    std::vector<std::wstring> entries = PageEntries(dialog);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].compare(0, start.size(), start) == 0)
            return (int)i;
    return -1;
}

// The message is sent and not posted, so the button's handler has finished when Click returns and
// its result can be read in the next line of the same step.
void Click(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

// The grid's own path of a click into a cell and of the end of a typed
// edit; their notifications are posted, so a later step sees the result
// (one edit per step: the grid keeps one record per kind of event).
void ClickCell(CListGrid* grid, int column, int line) { grid->GridLButtonDown(0, CPoint(3, 3), column, line); }
void TypeIntoCell(CListGrid* grid, int column, int line, const CString& text)
{
    // The text has to be in the cell before the end of the edit is announced, because the editor
    // takes the value from the cell when the notification reaches it.
    grid->SetCellText(column, line, text);
    grid->GridEditCell(column, line);
}

// Runs the editor modally: the steps once it shows, then "Schließen".
bool RunEditor(TestEditor& editor, std::vector<std::function<bool()>> steps)
{
    std::vector<std::function<bool()>> all;
    // Waits for the dialog to show, so that the steps of a test can use its controls and its grid
    // at once.
    all.push_back([&editor] { return editor.GetSafeHwnd() && ::IsWindowVisible(editor.GetSafeHwnd()); });
    all.insert(all.end(), steps.begin(), steps.end());
    // Closing is the last step. It ends DoModal below, and without it the call would not return.
    all.push_back([&editor] {
        Click(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_CLOSE);
        return true;
    });
    // The script is set up before DoModal, since its timer is what acts while that call blocks.
    // Done then tells whether every step was completed; the callers assert it before they look at
    // values collected in the steps.
    TestTimerScript script(all);
    editor.DoModal();
    return script.Done();
}

CString TempPath(LPCWSTR name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return CString(folder) + name;
}

} // namespace

// Without a unit there is no memory map, and the list falls back to numbered pages. Values are
// gathered while the dialog lives and compared after it has closed.
TEST(MemoryEditor, PageNumbersWithoutAUnit)
{
    EditorWindow window;
    LineRecorder log;
    window.SetOutputSink(&log);
    window.OpenProject(5);
    TestEditor editor(&window);
    std::vector<std::wstring> entries;
    std::wstring caption, header0, header1, address1, value1, value2, line128;
    int selected = -2;
    ASSERT_TRUE(RunEditor(editor, {[&] {
                              HWND d = editor.GetSafeHwnd();
                              entries = PageEntries(d);
                              selected = SelectedEntry(d);
                              wchar_t buffer[64] = {};
                              ::GetWindowTextW(d, buffer, 64);
                              caption = buffer;
                              CListGrid* grid = editor.GetGrid();
                              header0 = grid->GetCellString(0, 0).Std();
                              header1 = grid->GetCellString(1, 0).Std();
                              address1 = grid->GetCellString(0, 1).Std();
                              value1 = grid->GetCellString(1, 1).Std();
                              value2 = grid->GetCellString(2, 1).Std();
                              line128 = grid->GetCellString(0, 128).Std();
                              return true;
                          }}));
    EXPECT_EQ(L"Speichereditor", caption);
    // Pages 23 to 43 make 21 entries, and page number times 0x400 is the address: 23 gives 0x5C00,
    // 43 gives 0xAC00. The index is the page number less 23, so entry 16 is page 39.
    ASSERT_EQ(21u, entries.size());
    EXPECT_EQ(L"23 (0x5c00)", entries[0]);
    EXPECT_EQ(L"39 (0x9c00)", entries[16]);
    EXPECT_EQ(L"40 (0xa000) CAN-Eprom", entries[17]);
    EXPECT_EQ(L"41 (0xa400)", entries[18]);
    EXPECT_EQ(L"43 (0xac00)", entries[20]);
    EXPECT_EQ(0, selected);
    EXPECT_FALSE(editor.IsAddressMode());
    EXPECT_EQ(L"Adresse:", header0);
    EXPECT_EQ(L"Wert", header1);
    EXPECT_EQ(L"0x0000", address1);
    // The value columns alternate: the odd ones show a word with four digits, the even ones a byte
    // with two.
    EXPECT_EQ(L"0x0000", value1);
    EXPECT_EQ(L"0x00", value2);
    EXPECT_EQ(L"0x03F8", line128);
    EXPECT_EQ(CToolMemoryEditor::STATUS_NONE, editor.GetStatus());
    EXPECT_TRUE(window.boxes.empty());
}

TEST(MemoryEditor, ReadWithoutAUnitTurnsRedAndRefusesTheWrite)
{
    EditorWindow window;
    LineRecorder log;
    window.SetOutputSink(&log);
    window.OpenProject(5);
    TestEditor editor(&window);
    std::wstring clicked, header;
    size_t logBefore = 0;
    ASSERT_TRUE(RunEditor(editor, {[&] {
                                       HWND d = editor.GetSafeHwnd();
                                       Select(d, 15); // 38 (0x9800)
                                       Click(d, CToolMemoryEditor::IDC_READ);
                                       // The read has already failed at this point, but the page
                                       // address is set, and the click must still give an address
                                       // within that page.
                                       ClickCell(editor.GetGrid(), 3, 2);
                                       return true;
                                   },
                                   [&] {
                                       clicked = ItemText(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_ADDRESS);
                                       ClickCell(editor.GetGrid(), 3, 0);
                                       return true;
                                   },
                                   [&] {
                                       header = ItemText(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_ADDRESS);
                                       // Counted after the failed read, so that only what the
                                       // write adds could make a difference.
                                       logBefore = log.Lines().size();
                                       Click(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_WRITE);
                                       return true;
                                   }}));
    EXPECT_EQ(0x9800, editor.GetPageAddress());
    EXPECT_EQ(CToolMemoryEditor::STATUS_FAILED, editor.GetStatus());
    EXPECT_EQ(L"0x980A", clicked);
    EXPECT_EQ(L"", header) << "a header cell empties the address";
    EXPECT_EQ(logBefore, log.Lines().size()) << "the write is refused before the link: " << log.Dump();
    EXPECT_TRUE(window.boxes.empty());
}

// An edited value is cut to the width of its column and shown again in the column's own form. The
// text is read as hexadecimal with or without 0x.
TEST(MemoryEditor, EditedValuesKeepTheirColumnsWidth)
{
    EditorWindow window;
    window.OpenProject(5);
    TestEditor editor(&window);
    std::wstring even, odd;
    ASSERT_TRUE(RunEditor(editor, {[&] {
                                       // An even column holds a byte, so 0x1234 becomes 0x34. Its
                                       // cell is (line - 1) * 8 + column - 1, which is 1.
                                       TypeIntoCell(editor.GetGrid(), 2, 1, L"1234");
                                       return true;
                                   },
                                   [&] {
                                       // An odd column holds a word, so 0x12345 loses its highest
                                       // digit and becomes 0x2345. The cell is 2 * 8 + 6 = 22.
                                       TypeIntoCell(editor.GetGrid(), 7, 3, L"0x12345");
                                       return true;
                                   },
                                   [&] {
                                       even = editor.GetGrid()->GetCellString(2, 1).Std();
                                       odd = editor.GetGrid()->GetCellString(7, 3).Std();
                                       return true;
                                   }}));
    EXPECT_EQ(0x34, editor.GetCells()[1]);
    EXPECT_EQ(L"0x34", even);
    EXPECT_EQ(0x2345, editor.GetCells()[16 + 6]);
    EXPECT_EQ(L"0x2345", odd);
    EXPECT_EQ(0, editor.GetCells()[0]);
}

TEST(MemoryEditor, DumpFileSavedAndLoadedSelectsItsPage)
{
    EditorWindow window;
    window.OpenProject(5);
    CString path = TempPath(L"kelmio_memedit_page.hex");
    // Removes what an earlier run may have left, so that the file read at the end is the one saved
    // here.
    CXFile::Delete(path);
    TestEditor editor(&window);
    editor.savePath = path;
    editor.loadPath = path;
    int selectedAfterLoad = -2;
    std::wstring shown;
    ASSERT_TRUE(RunEditor(editor, {[&] {
                                       HWND d = editor.GetSafeHwnd();
                                       Select(d, 15); // 0x9800
                                       Click(d, CToolMemoryEditor::IDC_READ); // no unit: an empty page
                                       TypeIntoCell(editor.GetGrid(), 1, 1, L"ABCD");
                                       return true;
                                   },
                                   [&] {
                                       TypeIntoCell(editor.GetGrid(), 8, 128, L"5A");
                                       return true;
                                   },
                                   [&] {
                                       ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, CToolMemoryEditor::ID_SAVE_DUMP, 0);
                                       // Moves the selection away from the page, so that entry 15
                                       // can come back only through the address in the loaded
                                       // file.
                                       Select(editor.GetSafeHwnd(), 0);
                                       ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, CToolMemoryEditor::ID_LOAD_DUMP, 0);
                                       selectedAfterLoad = SelectedEntry(editor.GetSafeHwnd());
                                       shown = editor.GetGrid()->GetCellString(8, 128).Std();
                                       return true;
                                   }}));
    EXPECT_EQ(15, selectedAfterLoad);
    EXPECT_EQ(0x9800, editor.GetPageAddress());
    // The read had set the status to failed; a complete dump sets it to OK, although there is
    // still no unit.
    EXPECT_EQ(CToolMemoryEditor::STATUS_OK, editor.GetStatus());
    EXPECT_EQ(0xABCD, editor.GetCells()[0]);
    EXPECT_EQ(0x5A, editor.GetCells()[1023]);
    EXPECT_EQ(L"0x5A", shown);
    // The file in the record form, read here byte by byte.
    std::string text;
    {
        // Opened in binary mode, as text mode would turn CR LF into a single LF and the check of
        // the line ends would fail.
        FILE* f = _wfopen(path, L"rb");
        ASSERT_NE(nullptr, f);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            text.append(buffer, n);
        fclose(f);
    }
    // Each cell is written as two bytes with the upper one first: 0xABCD gives "0xab 0xcd".
    EXPECT_EQ(0u, text.find(std::string("0x009800: 0xab 0xcd 0x00 0x00 0x00 0x00 ")));
    // Records are parted by CR LF and a zero byte. The length 13 (3 + 10) keeps the string from
    // ending at that zero, and the literal is split because "\00" would be read as one octal
    // escape and swallow the first 0 of the address.
    EXPECT_NE(std::string::npos, text.find(std::string("\r\n\0" "0x009808: ", 13)));
    // The last of the 128 records starts at 0x9800 + 127 * 8 = 0x9BF8.
    EXPECT_NE(std::string::npos, text.find("0x009bf8: "));
    EXPECT_EQ('\0', text.back());
    CXFile::Delete(path);
}

// Both file errors in one run: a dump that ends too early and a path that cannot be written. The
// first shows in the status, the second in a message box.
TEST(MemoryEditor, ShortDumpOrUnwritableFile)
{
    EditorWindow window;
    window.OpenProject(5);
    CString shortPath = TempPath(L"kelmio_memedit_short.hex");
    {
        CXFile file;
        ASSERT_TRUE(file.Open(shortPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        const WORD cells[8] = {0x1234, 1, 2, 3, 4, 5, 6, 7};
        // A page has 128 records of 8 cells. One is left out, so everything in the file is well
        // formed and only its length is wrong.
        for (int i = 0; i < 127; ++i)
            file.WriteString(CString(MemEdDumpRecord(0x9800 + 8 * i, cells).c_str()));
        file.Close();
    }
    TestEditor editor(&window);
    editor.loadPath = shortPath;
    // The folder does not exist, so the file cannot be created.
    editor.savePath = TempPath(L"no such folder\\dump.hex");
    LineRecorder log;
    window.SetOutputSink(&log);
    std::wstring first;
    size_t logBefore = 0;
    ASSERT_TRUE(RunEditor(editor, {[&] {
        ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, CToolMemoryEditor::ID_LOAD_DUMP, 0);
        first = editor.GetGrid()->GetCellString(1, 1).Std();
        // Taken after the load, so that the comparison below covers the write alone.
        logBefore = log.Lines().size();
        Click(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_WRITE);
        ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, CToolMemoryEditor::ID_SAVE_DUMP, 0);
        return true;
    }}));
    EXPECT_EQ(CToolMemoryEditor::STATUS_FAILED, editor.GetStatus());
    // The first record held 0x1234 in this cell. That 0 is shown means that none of the 127 good
    // records is kept.
    EXPECT_EQ(L"0x0000", first) << "an empty grid";
    EXPECT_EQ(0, editor.GetCells()[0]);
    EXPECT_EQ(logBefore, log.Lines().size()) << "the write is refused: " << log.Dump();
    // One box for the two errors: it belongs to the save, and the short dump opens none.
    ASSERT_EQ(1u, window.boxes.size());
    EXPECT_EQ(L"File Access Error", window.boxes[0]);
    EXPECT_EQ(L"", window.captions[0]);
    EXPECT_EQ((UINT)MB_ICONWARNING, window.icons[0]);
    CXFile::Delete(shortPath);
}

// The editor is created inside the command here, so the test has no object to ask and finds the
// dialog among the windows of its thread.
TEST(MemoryEditor, OpenedByTheCommandWithTheProjectsProgId)
{
    EditorWindow window;
    window.OpenProject(0x21);
    HWND dialog = nullptr;
    int targetWhileOpen = 0, target2WhileOpen = 0;
    TestTimerScript script({[&] {
                                ::EnumThreadWindows(
                                    ::GetCurrentThreadId(),
                                    [](HWND w, LPARAM out) -> BOOL {
                                        // The lamp's control ID marks the editor; other visible
                                        // windows of the thread lack it and are passed over.
                                        if (!::IsWindowVisible(w) || !::GetDlgItem(w, CToolMemoryEditor::IDC_LAMP))
                                            return TRUE;
                                        *reinterpret_cast<HWND*>(out) = w;
                                        return FALSE;
                                    },
                                    (LPARAM)&dialog);
                                return dialog != nullptr;
                            },
                            [&] {
                                // Read while the editor is open, because the targets hold the
                                // project's ProgID for that time and are back at -1 when the
                                // command has returned.
                                targetWhileOpen = window.m_BusCom.m_nTargetProgId;
                                target2WhileOpen = window.m_BusCom.m_nTargetProgId2;
                                // Enter and Escape leave the editor open.
                                ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                                ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                                return true;
                            },
                            [&] {
                                // A closed dialog would have lost its window by now, so this shows
                                // that neither of the two commands ended it.
                                EXPECT_TRUE(::IsWindow(dialog));
                                Click(dialog, CToolMemoryEditor::IDC_CLOSE);
                                return true;
                            }});
    window.Command(20252);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(0x21, targetWhileOpen);
    EXPECT_EQ(0x21, target2WhileOpen);
    EXPECT_EQ(-1, window.m_BusCom.m_nTargetProgId);
    EXPECT_EQ(-1, window.m_BusCom.m_nTargetProgId2);
    EXPECT_TRUE(window.boxes.empty());
}

// ---- beside the simulated unit

namespace {

// The key is bank and page address, the value the bytes of the page.
typedef std::map<std::pair<int, int>, std::vector<BYTE>> UNITMEMORY;

// The pages written into the unit so far ("BANK ADDRESS HEXBYTES" lines).
UNITMEMORY UnitDump()
{
    UNITMEMORY pages;
    for (const std::string& line : devtest::RecordLines(ecutest::Env(L"KELMIO_ECU_DUMP"))) {
        // Two blanks part the three fields; a line with fewer is skipped.
        size_t a = line.find(' '), b = line.find(' ', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        std::vector<BYTE> data;
        // Two digits make one byte. The condition i + 1 < size leaves out a single digit at the
        // end instead of reading past the line.
        for (size_t i = b + 1; i + 1 < line.size(); i += 2)
            data.push_back((BYTE)std::stoi(line.substr(i, 2), nullptr, 16));
        // The bank is decimal, the address hexadecimal. A later line for the same page replaces
        // the earlier one, so the map ends up with the state after the last write.
        pages[std::make_pair(std::stoi(line.substr(0, a)), std::stoi(line.substr(a + 1, b - a - 1), nullptr, 16))] =
            data;
    }
    return pages;
}

// Information words of a memory map: the operating system at 0 to 0x7FFF,
// the logic at 0xA000 to 0xBFFF, CAN, calibration and user EEPROM and the
// boot loader above 0x10000, two memory banks.
const char kLowLogicMap[] = "word.5=0x0200\nword.6=0x00\nword.7=0x7C\nword.8=0xA0\nword.9=0xBC\nword.10=0x100\n"
                            "word.11=0x100\nword.12=0x104\nword.13=0x104\nword.14=0x108\nword.15=0x108\n"
                            "word.16=0x1F0\nword.17=0x1FC";
// The same with the operating system up to 0xFFFF and the logic at 0x11000
// to 0x13FFF.
const char kHighLogicMap[] = "word.5=0x0200\nword.6=0x00\nword.7=0xFC\nword.8=0x110\nword.9=0x13C\nword.10=0x100\n"
                             "word.11=0x100\nword.12=0x104\nword.13=0x104\nword.14=0x108\nword.15=0x108\n"
                             "word.16=0x1F0\nword.17=0x1FC";

// Gives each test a connected window, a known memory map and an empty unit log. An editor must be
// opened after the map is set, since the page list is built from the map.
class MemoryEditorLink : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs. That is why
        // TearDown asks Simulated again before it resets the switches.
        if (!ecutest::Simulated())
            GTEST_SKIP() << "run by ecusim.py";
        ASSERT_FALSE(ecutest::Env(L"KELMIO_ECU_DUMP").IsEmpty()) << "ecusim.py runs with --dump";
        m_nNode = _wtoi(ecutest::Env(L"KELMIO_ECU_NODE"));
        m_pUnit = std::make_unique<ecutest::UnitWindowSetup>();
        m_Window.SetOutputSink(&m_Log);
        ASSERT_TRUE(ecutest::UnitWindowSetup::Start(m_Window)) << m_Log.Dump();
        // Set once the link is up and before the log is cleared, so that neither the start nor
        // this setting shows up in what a test finds in the log.
        ASSERT_TRUE(ecutest::Switches(kLowLogicMap));
        ecutest::ClearUnitLog();
        // The project's global ProgID names the unit; its configuration
        // another node.
        m_Window.OpenProject(m_nNode)->m_Project.config.ProgId = 0x09;
    }
    void TearDown() override
    {
        ecutest::UnitWindowSetup::End(m_Window);
        if (ecutest::Simulated())
            ecutest::Switches("");
    }
    // Puts a known page into the unit without going through the editor. The two targets name the
    // unit for this one call and return to -1, the value they also have after the editor has
    // closed.
    bool Write(int address, std::vector<BYTE> page)
    {
        m_Window.m_BusCom.m_nTargetProgId = m_Window.m_BusCom.m_nTargetProgId2 = m_nNode;
        bool ok = m_Window.m_BusCom.WritePages(address, page.data(), true, 0, 1, 1, false, 0, true);
        m_Window.m_BusCom.m_nTargetProgId = m_Window.m_BusCom.m_nTargetProgId2 = -1;
        return ok;
    }

    int m_nNode = 0;
    std::unique_ptr<ecutest::UnitWindowSetup> m_pUnit; // outlives the window, which writes its settings back
    EditorWindow m_Window;
    LineRecorder m_Log;
};

} // namespace

// With a memory map the list shows addresses and areas instead of page numbers.
TEST_F(MemoryEditorLink, PageListFollowsTheMemoryMap)
{
    TestEditor editor(&m_Window);
    std::vector<std::wstring> entries;
    ASSERT_TRUE(RunEditor(editor, {[&] {
                              entries = PageEntries(editor.GetSafeHwnd());
                              return true;
                          }}));
    EXPECT_TRUE(editor.IsAddressMode()) << m_Log.Dump();
    // The logic area from 0xA000 to 0xBFFF gives eight pages, 0x400 apart, the last at 0xBC00. The
    // areas from 0x10000 on follow in rising order, while neither the operating system area at 0
    // to 0x7FFF nor the boot loader is offered.
    const std::vector<std::wstring> expected = {
        L"0x009800  (OS EEP)", L"0x009c00  (Vandrel EEP)", L"0x00a000  (Logic)",        L"0x00a400  (Logic)",
        L"0x00a800  (Logic)",  L"0x00ac00  (Logic)",       L"0x00b000  (Logic)",        L"0x00b400  (Logic)",
        L"0x00b800  (Logic)",  L"0x00bc00  (Logic)",       L"0x010000  (CAN EEP)",      L"0x010400  (Calibration EEP)",
        L"0x010800  (USER EEP)"};
    EXPECT_EQ(expected, entries);
}

TEST_F(MemoryEditorLink, ClickedCellOfAHighPage)
{
    // Replaces the map from SetUp; this has to come before the editor opens and reads it.
    ASSERT_TRUE(ecutest::Switches(kHighLogicMap));
    TestEditor editor(&m_Window);
    std::wstring clicked;
    int entry = -1;
    ASSERT_TRUE(RunEditor(editor, {[&] {
                                       HWND d = editor.GetSafeHwnd();
                                       entry = EntryOf(d, L"0x015000  (OS EEP)");
                                       Select(d, entry);
                                       Click(d, CToolMemoryEditor::IDC_READ);
                                       ClickCell(editor.GetGrid(), 3, 2);
                                       return true;
                                   },
                                   [&] {
                                       clicked = ItemText(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_ADDRESS);
                                       return true;
                                   }}));
    // Checked first, because with -1 no page would have been selected and the two comparisons
    // below would say nothing about the address.
    ASSERT_GE(entry, 0) << m_Log.Dump();
    EXPECT_EQ(0x15000, editor.GetPageAddress());
    // Cell 10 of the page again, as without a unit: 0x15000 + 10 is 0x1500A. An address above
    // 0xFFFF is shown with eight digits.
    EXPECT_EQ(L"0x0001500A", clicked);
}

// The whole path of a value: a known page goes into the unit, is read by the editor, changed in
// one cell, written back and saved as a dump. Unit, dump file and screen are then compared with
// each other.
TEST_F(MemoryEditorLink, ReadChangeOneValueAndWrite)
{
    std::vector<BYTE> before = ecutest::Pattern(9);
    ASSERT_TRUE(Write(0xA000, before)) << m_Log.Dump();
    UNITMEMORY dumpBefore = UnitDump();
    // Makes sure that the page stands in the record of the unit before the editor is measured
    // against it.
    ASSERT_EQ(before, dumpBefore[std::make_pair(0, 0xA000)]);
    ecutest::ClearUnitLog();

    TestEditor editor(&m_Window);
    CString artefacts = ecutest::Env(L"KELMIO_MEMEDIT_ARTEFACTS");
    // With an artefact folder given, the dump goes there for the reader outside the test;
    // otherwise it lands in the temporary folder.
    editor.savePath = (artefacts.IsEmpty() ? TempPath(L"") : artefacts + L"\\") + L"editor_dump.hex";
    CXFile::Delete(editor.savePath);
    std::wstring cell1, cell2, address;
    bool shotSaved = false;
    RECT lampRect = {}, gridRect = {}, dialogRect = {};
    int statusAfterRead = -1;
    ASSERT_TRUE(RunEditor(editor, {[&] {
                                       HWND d = editor.GetSafeHwnd();
                                       Select(d, EntryOf(d, L"0x00a000"));
                                       Click(d, CToolMemoryEditor::IDC_READ);
                                       // Kept in a variable, because the write later sets the
                                       // status again and would hide a failed read.
                                       statusAfterRead = editor.GetStatus();
                                       cell1 = editor.GetGrid()->GetCellString(1, 1).Std();
                                       cell2 = editor.GetGrid()->GetCellString(2, 1).Std();
                                       address = editor.GetGrid()->GetCellString(0, 2).Std();
                                       ::RedrawWindow(d, nullptr, nullptr,
                                                      RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                                       return true;
                                   },
                                   [&] {
                                       HWND d = editor.GetSafeHwnd();
                                       ::GetWindowRect(d, &dialogRect);
                                       ::GetWindowRect(::GetDlgItem(d, CToolMemoryEditor::IDC_LAMP), &lampRect);
                                       ::GetWindowRect(editor.GetGrid()->GetSafeHwnd(), &gridRect);
                                       // Taken one step after the forced redraw and before the
                                       // edit, so the picture shows the page as it was read. The
                                       // rectangles come from the same moment, as the pixel checks
                                       // are worked out from them.
                                       shotSaved = SaveScreenBmp("memory_editor.bmp", dialogRect);
                                       // Column 4 is a byte column, so 0x34 of the typed value
                                       // remains.
                                       TypeIntoCell(editor.GetGrid(), 4, 1, L"1234");
                                       return true;
                                   },
                                   [&] {
                                       Click(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_WRITE);
                                       // The changed page into a dump file, for the reader on the
                                       // Linux side (testdata/shell/read_memory_dump.py).
                                       ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, CToolMemoryEditor::ID_SAVE_DUMP, 0);
                                       return true;
                                   }}));
    EXPECT_EQ(CToolMemoryEditor::STATUS_OK, statusAfterRead) << m_Log.Dump();
    // The unit's bytes come with the lower one first, so byte 1 is the upper half of the first
    // word and byte 0 the lower.
    EXPECT_EQ(CStringHelper::Format(L"0x%02X%02X", before[1], before[0]).Std(), cell1);
    EXPECT_EQ(CStringHelper::Format(L"0x%02X", before[2]).Std(), cell2);
    EXPECT_EQ(L"0xA008", address);
    EXPECT_EQ(CToolMemoryEditor::STATUS_OK, editor.GetStatus()) << m_Log.Dump();

    // Column 4 of line 1 is cell 3: the upper byte of the word at 0xA002,
    // byte 6 of the page.
    UNITMEMORY dumpAfter = UnitDump();
    // The [] of a map makes an empty entry for a missing key; the size check in the next line
    // turns that into a failure before the bytes are compared.
    std::vector<BYTE> after = dumpAfter[std::make_pair(0, 0xA000)];
    ASSERT_EQ(before.size(), after.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.push_back(i);
    EXPECT_EQ(std::vector<size_t>{6}, changed);
    EXPECT_EQ(0x34, after[6]);
    // The page under test is taken out of both maps, so that what is left has to be equal.
    dumpAfter.erase(std::make_pair(0, 0xA000));
    dumpBefore.erase(std::make_pair(0, 0xA000));
    EXPECT_EQ(dumpBefore, dumpAfter) << "no other page written";

    // The dump holds the page as the unit has it now; what the reader must
    // find: the page address, then its 1024 cells.
    ASSERT_TRUE(CXFile::Exists(editor.savePath));
    std::vector<WORD> back(MEMED_CELLS, 0);
    int dumpPage = 0;
    // Loads the file through the function itself and not through the editor, whose own cells then
    // serve as the comparison.
    ASSERT_TRUE(MemEdLoadDump(editor.savePath, dumpPage, back.data()));
    EXPECT_EQ(0xA000, dumpPage);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 1024, editor.GetCells()));
    // The cells are compared as raw bytes: a WORD lies in memory with its lower byte first, the
    // same order as in the unit.
    EXPECT_TRUE(std::equal(after.begin(), after.end(), (const BYTE*)editor.GetCells()));
    if (!artefacts.IsEmpty()) {
        FILE* expected = _wfopen(artefacts + L"\\editor_dump_expected.txt", L"wb");
        ASSERT_NE(nullptr, expected);
        // The address comes first, then one cell per line, all in hexadecimal without 0x.
        fprintf(expected, "a000\n");
        for (int i = 0; i < 1024; ++i)
            fprintf(expected, "%x\n", editor.GetCells()[i]);
        fclose(expected);
    }

    // The picture: the green lamp, and the grid's lines between the cells.
    ASSERT_TRUE(shotSaved);
    if (!artefacts.IsEmpty())
        CXFile::Copy(L"memory_editor.bmp", artefacts + L"\\memory_editor.bmp");
    BmpFile shot;
    ASSERT_TRUE(shot.Read("memory_editor.bmp"));
    // The picture starts at the corner of the dialog, so the dialog's position is subtracted from
    // screen positions. The 10 pixels lead from the lamp's edge into its surface.
    COLORREF lamp = shot.At(lampRect.left - dialogRect.left + 10, lampRect.top - dialogRect.top + 10);
    // Green has to exceed red, and below blue, by more than 60. This accepts different shades of
    // green but neither grey nor red.
    EXPECT_GT((int)GetGValue(lamp), (int)GetRValue(lamp) + 60) << std::hex << lamp;
    EXPECT_GT((int)GetGValue(lamp), (int)GetBValue(lamp) + 60) << std::hex << lamp;
    // The first horizontal line below the title line gives the lines'
    // colour; the vertical ones stand between the value columns.
    int x0 = gridRect.left - dialogRect.left, y0 = gridRect.top - dialogRect.top;
    // A column of pixels 22 to the right of where the first value column starts, away from the
    // vertical lines.
    const int xCell = x0 + CToolMemoryEditor::ADDRESS_COLUMN_WIDTH + 22;
    COLORREF background = shot.At(xCell, y0 + 28);
    int yLine = y0 + 28;
    // Goes down until the colour changes, which is taken for the grid line. The bound of 80 ends
    // the search if there is no line.
    while (yLine < y0 + 80 && shot.At(xCell, yLine) == background)
        ++yLine;
    COLORREF line = shot.At(xCell, yLine);
    EXPECT_NE(background, line) << "a line below the first data line";
    // Eight pixels below the horizontal line, so that a pixel of the line colour found here
    // belongs to a vertical line.
    int y = yLine + 8;
    int lineColumns = 0;
    for (int k = 1; k <= 4; ++k) {
        // The right edge of value column k: with integer division k = 3 counts (3 + 1) / 2 = 2
        // word columns and 3 / 2 = 1 byte column.
        int xLine = x0 + CToolMemoryEditor::ADDRESS_COLUMN_WIDTH +
                    (k + 1) / 2 * CToolMemoryEditor::WORD_COLUMN_WIDTH + k / 2 * CToolMemoryEditor::BYTE_COLUMN_WIDTH;
        bool found = false;
        // Three pixels to either side allow for borders that the column widths do not include.
        for (int dx = -3; dx <= 3 && !found; ++dx)
            found = shot.At(xLine + dx, y) == line;
        lineColumns += found ? 1 : 0;
    }
    EXPECT_EQ(4, lineColumns) << "a line between each pair of value columns; grid at " << x0 << ", "
                              << gridRect.top - dialogRect.top;
}

TEST_F(MemoryEditorLink, LoadedPageTheListDoesNotOfferCannotBeWritten)
{
    CString path = TempPath(L"kelmio_memedit_other.hex");
    std::vector<WORD> cells(MEMED_CELLS, 0x1111);
    // 0x5C00 is a page of the list without a unit, but the memory map set in SetUp offers no such
    // entry.
    ASSERT_TRUE(MemEdSaveDump(path, 0x5C00, cells.data()));
    TestEditor editor(&m_Window);
    editor.loadPath = path;
    int selected = -2;
    ASSERT_TRUE(RunEditor(editor, {[&] {
        ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, CToolMemoryEditor::ID_LOAD_DUMP, 0);
        selected = SelectedEntry(editor.GetSafeHwnd());
        // Cleared between load and write, so that any entry found afterwards could come only from
        // the write.
        ecutest::ClearUnitLog();
        Click(editor.GetSafeHwnd(), CToolMemoryEditor::IDC_WRITE);
        return true;
    }}));
    EXPECT_TRUE(editor.IsAddressMode());
    // The load itself succeeds and its values are shown. What stops the write is the page address
    // of -1, which stands for a page that is not in the list.
    EXPECT_EQ(CToolMemoryEditor::STATUS_OK, editor.GetStatus());
    EXPECT_EQ(-1, selected);
    EXPECT_EQ(-1, editor.GetPageAddress());
    EXPECT_EQ(0x1111, editor.GetCells()[5]);
    EXPECT_TRUE(ecutest::UnitLog().empty()) << "nothing written";
    CXFile::Delete(path);
}
