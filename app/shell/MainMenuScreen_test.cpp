// The main window's commands as the menu bar and the toolbar post them,
// run modally with its start-up: open, save as, save, restore and new on a
// fixture project, a recent file that is gone, zoom, the wiring mode and
// the pages; the autosave copy; a file that fails to load; and the menu
// "&Datei" open with its recent files, as a picture. File dialogs are
// answered by typing into them. Real keys and clicks: the suites run
// in the screen case of shell_tests.
#include "MFCApplication1Dlg.h"
#include "DialogSeamTestUtil.h"
#include "FileRecoverDialog.h"
#include "GridTestUtil.h"
#include "MainWindowTestUtil.h"
#include "ProjectSections.h"
#include "ProjectTestUtil.h"
#include "ShellTestUtil.h"
#include "ToolAboutDlg.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace mainwndtest;

namespace
{
class CMenuTestWindow : public CMFCApplication1Dlg
{
public:
    void ShowRegistryError() override {}
    UINT ShowMessage(const CString& text, const CString&, UINT) override
    {
        m_Messages.push_back(text.Std());
        return IDOK;
    }
    void Command(UINT id) { PostMessage(WM_COMMAND, id, 0); }
    std::vector<std::wstring> m_Messages;
};

// A logic sheet that records what the commands ask of it.
class CRecordingSheet : public CPaneProjectView
{
public:
    explicit CRecordingSheet(TestMsgSequence& sequence) : m_Sequence(sequence) {}
    void AddPage() override { m_Sequence.Add("AddPage"); }
    void RenamePage() override { m_Sequence.Add("RenamePage"); }
    void DeletePage() override { m_Sequence.Add("DeletePage"); }
    void PrintProject() override { m_Sequence.Add("PrintProject"); }
    void ResetWireRoutes() override { m_Sequence.Add("ResetWireRoutes"); }
    void Redraw(bool full) override { m_Sequence.Add(full ? "Redraw full" : "Redraw"); }

private:
    TestMsgSequence& m_Sequence;
};

CString Fixture(const wchar_t* name)
{
    CString path = CString(KELMIO_TESTDATA "/project/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

// Every field of a project file that a save must keep, one line each.
std::string DescribeProject(const CString& path)
{
    CProjectFile file;
    CProjectSections s;
    if (!file.Open(path, true) || !s.Load(file))
        return "unreadable " + path.ToNarrow();
    file.Close();
    std::string out;
    auto n = [](const CString& text) { return text.ToNarrow(CP_UTF8); };
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    line("info " + n(s.info.Name) + "|" + n(s.info.Info) + "|" + std::to_string(s.info.Date.m_dt));
    for (INT_PTR i = 0; i < s.info.Pages.GetSize(); ++i)
        line("page " + n(s.info.Pages[i]));
    for (INT_PTR i = 0; i < s.history.Name.GetSize(); ++i)
        line("history " + n(s.history.Name[i]) + "|" + n(s.history.Version[i]) + "|" + n(s.history.Date[i]) + "|" +
             n(s.history.ChangeName[i]));
    const CProjectFile::PROJECTCONFIG& c = s.config;
    line("config " + n(c.FlagsText) + "|" + n(c.Name) + "|" + n(c.Description) + "|" + n(c.Version) + "|" +
         n(c.Date) + "|" + n(c.DeviceId) + "|" + std::to_string(c.ProgInterface) + "|" +
         std::to_string(c.EcuBaudCode) + "|" + std::to_string(c.ProgId) + "|" + std::to_string(c.CanProtocol) + "|" +
         std::to_string(c.MemoryLayout));
    for (const auto* modules : {&c.Inputs, &c.Outputs, &c.Modules})
        for (INT_PTR i = 0; i < modules->GetSize(); ++i) {
            const auto& m = (*modules)[i];
            line("module " + std::to_string(m.Flags) + "|" + n(m.Name) + "|" + n(m.SymbolFile) + "|" +
                 n(m.SymbolName) + "|" + std::to_string(m.RefID) + "|" + n(m.MuteModules) + "|" +
                 n(m.AlternateNames) + "|" + n(m.AlternateSymbols));
        }
    CProjectFile::CANMESSAGES& m = s.messages;
    for (int i = 0; i < m.Name.GetSize(); ++i)
        line("canvar " + n(m.Name[i]) + "|" + std::to_string(m.Type[i]) + "|" + std::to_string(m.ID[i]) + "|" +
             std::to_string(m.Length[i]) + "|" + std::to_string(m.Offset[i]) + "|" + std::to_string(m.CycleTime[i]) +
             "|" + std::to_string(m.Flags[i]));
    for (INT_PTR i = 0; i < s.symbols.GetSize(); ++i) {
        const CProjectFile::SYMBOLPAGEREF& p = s.placements[i];
        line("symbol " + std::to_string(s.localIds[i]) + " at " + std::to_string(p.PageRefId) + "|" +
             n(p.PageRefName) + "|" + std::to_string(p.X) + "," + std::to_string(p.Y) + "|" +
             std::to_string(p.PageRef) + "|" + std::to_string(p.BelongsToPage));
        out += projtest::Describe(*s.symbols[i]);
    }
    for (INT_PTR i = 0; i < s.wires.GetSize(); ++i) {
        const CProjectFile::WIREDATA& w = s.wires[i];
        line("wire " + std::to_string(w.StartSymbolLID) + "." + n(w.OutName) + " -> " +
             std::to_string(w.EndSymbolLID) + "." + n(w.InName) + "|" + n(w.RoutingInfo));
    }
    line("j1939 " + std::to_string(s.j1939.PGNs.GetSize()));
    return out;
}

// The main window with the fixture's work folder, started modally.
struct MenuSetup
{
    StartSetup start;
    CString project;
    MenuSetup()
    {
        project = start.build.work.File(L"Projekt v7.vdp");
        CopyFileW(Fixture(L"project_v7.vdp"), project, FALSE);
    }
};

// A picture beside the test program's folder (the file dialogs move the
// current folder).
std::string ArtefactPath(const char* name)
{
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder = exe;
    folder = folder.substr(0, folder.rfind('\\'));
    return folder + "\\..\\" + name;
}

bool Visible(CMFCApplication1Dlg& window) { return ::IsWindowVisible(window.GetSafeHwnd()) != FALSE; }

// A step: in the open recovery dialog, the first line (the newest backup)
// is chosen and confirmed with OK.
bool RestoreNewestBackup()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM data) -> BOOL {
            if (::IsWindowVisible(w) && ::GetDlgItem(w, CFileRecoverDialog::IDC_GRIDFRAME)) {
                *(HWND*)data = w;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&found);
    if (!found)
        return false;
    auto* dialog = dynamic_cast<CFileRecoverDialog*>(CWnd::FromHandle(found));
    EXPECT_NE(nullptr, dialog);
    if (!dialog) {
        ::PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    dialog->m_Grid.SelectLine(1, true, true);
    ::SendMessageW(found, WM_COMMAND, IDOK, 0);
    return true;
}
} // namespace

TEST(ScreenMainMenu, FileCommandsOpenSaveRestoreNewAndRecentFiles)
{
    WINDOW_REQUIRE_SCREEN();
    MenuSetup setup;
    CMenuTestWindow window;
    const CString copy = setup.start.build.work.File(L"Kopie des Projekts.vdp");
    const CString gone = setup.start.build.work.File(L"verschoben.vdp");
    const std::string original = DescribeProject(setup.project);
    ASSERT_EQ(std::string::npos, original.find("unreadable"));
    TestMsgSequence sheet;
    // In place of the project window's sheet while the window runs; the
    // frame keeps and deletes its own.
    CRecordingSheet recorder(sheet);
    // The project window's questions: the recovery's, then the failed load.
    seamtest::DialogScript script;
    script.YesNo(L"Wollen Sie wirklich die aktuelle Projektdatei durch die Wiederherstellung \u00fcberschreiben? "
                 L"Dieser Vorgang ist unumkehrbar.",
                 IDYES);
    script.Box(L"Das Projekt konnte nicht geladen werden oder der Dateityp wird nicht unterst\u00fctzt.", IDOK);
    CString nameBefore;
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!Visible(window))
                return false;
            CProjectMainFrame* project = window.m_Projects[0];
            project->m_pProjectView = &recorder;
            recorder.m_pFrame = project;
            window.Command(20001);
            return true;
        },
        TypeIntoFileDialog(setup.project),
        [&]() {
            if (window.m_strProjectPath != setup.project)
                return false;
            CProjectMainFrame* project = window.m_Projects[0];
            EXPECT_FALSE(project->m_Project.info.Name.IsEmpty());
            EXPECT_FALSE(project->m_bModified);
            EXPECT_EQ(setup.project, window.m_RecentFiles.GetEntry(0));
            CNoxMenu::CNoxMenuItem* recent = &window.m_MainAppWindow.GetMenu()->GetMenuItem(0)->SubItems[8];
            EXPECT_FALSE(recent->SubItems.empty());
            if (!recent->SubItems.empty()) {
                EXPECT_EQ(setup.project, recent->SubItems[0].csText);
            }
            window.Command(20004);
            return true;
        },
        TypeIntoFileDialog(copy),
        [&]() {
            if (window.m_strProjectPath != copy)
                return false;
            // The copy reads back equal, field by field.
            EXPECT_EQ(original, DescribeProject(copy));
            EXPECT_EQ(copy, window.m_RecentFiles.GetEntry(0));
            EXPECT_EQ(setup.project, window.m_RecentFiles.GetEntry(1));
            // An edit, then "Speichern": no question, under the path.
            CProjectMainFrame* project = window.m_Projects[0];
            nameBefore = project->m_Project.info.Name;
            project->TakeSnapshot();
            project->m_Project.info.Name = L"Geändert";
            project->m_bModified = true;
            window.Command(20003);
            return true;
        },
        [&]() {
            if (window.m_Projects[0]->m_bModified)
                return false;
            EXPECT_EQ(nullptr, OpenFileDialog());
            EXPECT_NE(std::string::npos, DescribeProject(copy).find("info Geändert|"));
            // "Wiederherstellen" brings back the state before that save.
            window.Command(20002);
            return true;
        },
        RestoreNewestBackup,
        [&]() {
            if (window.m_Projects[0]->m_Project.info.Name != nameBefore)
                return false;
            EXPECT_EQ(copy, window.m_strProjectPath);
            EXPECT_EQ(original, DescribeProject(copy));
            // "Neu" over a modified project, answered "Nein".
            window.m_Projects[0]->m_bModified = true;
            window.Command(20000);
            return true;
        },
        Answer(L"Nein"),
        [&]() {
            if (OpenBox() || !window.m_strProjectPath.IsEmpty())
                return false;
            EXPECT_TRUE(window.m_Projects[0]->m_Project.info.Name.IsEmpty());
            EXPECT_FALSE(window.m_Projects[0]->m_bModified);
            // A recent file that is gone: the message, the entry leaves the
            // list, and the load reports its failure.
            window.m_RecentFiles.AddEntry(gone);
            window.UpdateRecentFilesMenu();
            window.m_Messages.clear();
            window.Command(20008);
            return true;
        },
        [&]() {
            if (window.m_Messages.size() < 1 || !script.Done())
                return false;
            EXPECT_EQ(L"Die gewählte Datei existiert nicht mehr oder wurde verschoben. Sie wird aus der Liste entfernt.",
                      window.m_Messages[0]);
            EXPECT_EQ(1u, window.m_Messages.size()) << "the failed load is the project window's box";
            EXPECT_EQ(copy, window.m_RecentFiles.GetEntry(0));
            EXPECT_TRUE(window.m_strProjectPath.IsEmpty());
            EXPECT_EQ(copy, window.m_MainAppWindow.GetMenu()->GetMenuItem(0)->SubItems[8].SubItems[0].csText);
            // Zoom 150 %, the wiring mode and the pages.
            sheet.Clear();
            window.m_Projects[0]->m_pProjectView->m_nScrollX = 40;
            window.m_Projects[0]->m_pProjectView->m_nScrollY = 30;
            for (UINT id : {20083u, 20041u, 20041u, 20120u, 20121u, 20122u, 20005u})
                window.Command(id);
            return true;
        },
        [&]() {
            if (sheet.Entries().size() < 6)
                return false;
            CPaneProjectView* view = window.m_Projects[0]->m_pProjectView;
            EXPECT_EQ(150, window.m_nZoom);
            EXPECT_EQ(150.0, view->m_dZoom);
            EXPECT_EQ(0, view->m_nScrollX);
            EXPECT_EQ(0, view->m_nScrollY);
            EXPECT_TRUE(sheet.Matches({"ResetWireRoutes", "Redraw full", "AddPage", "RenamePage", "DeletePage",
                                       "PrintProject"}));
            EXPECT_TRUE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_WIRING_MODE)) << "twice is still on";
            EXPECT_TRUE(window.m_Toolbar.GetSwitch(20041));
            EXPECT_FALSE(window.m_Toolbar.GetSwitch(20042));
            window.Command(20042);
            return true;
        },
        [&]() {
            if (window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_WIRING_MODE))
                return false;
            EXPECT_FALSE(window.m_Toolbar.GetSwitch(20041));
            EXPECT_TRUE(window.m_Toolbar.GetSwitch(20042));
            window.Command(20006);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(13u, g_step);
}

TEST(ScreenMainMenu, AutosaveWritesACopyAndTheProjectStaysModified)
{
    WINDOW_REQUIRE_SCREEN();
    MenuSetup setup;
    CMenuTestWindow window;
    const CString autosave = setup.start.build.work.File(L"ProjectAutosave.vdp");
    CString nameBefore;
    int symbolsBefore = 0;
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!Visible(window))
                return false;
            window.OpenProject(setup.project);
            EXPECT_EQ(setup.project, window.m_strProjectPath);
            CProjectMainFrame* project = window.m_Projects[0];
            nameBefore = project->m_Project.info.Name;
            // An edit of the sheet (one symbol less, an undo step) and of
            // the information block.
            symbolsBefore = (int)project->m_Project.symbols.GetSize();
            EXPECT_GT(symbolsBefore, 0);
            project->TakeSnapshot();
            if (symbolsBefore > 0)
                project->DeleteSymbol(0, false);
            project->m_Project.info.Name = L"Nach dem Autosave";
            project->m_bModified = true;
            // The project window's five-minute timer.
            project->SendMessage(WM_TIMER, CProjectMainFrame::AUTOSAVE_TIMER, 0);
            return true;
        },
        [&]() {
            CProjectMainFrame* project = window.m_Projects[0];
            EXPECT_TRUE(Exists(autosave));
            EXPECT_NE(std::string::npos, DescribeProject(autosave).find("info Nach dem Autosave|"));
            EXPECT_TRUE(project->m_bModified) << "an autosave is no save";
            EXPECT_EQ(1, project->GetSnapshotCount());
            EXPECT_EQ(setup.project, window.m_strProjectPath);
            EXPECT_EQ(setup.project, window.m_RecentFiles.GetEntry(0));
            EXPECT_EQ(1, window.m_RecentFiles.GetEntryCount());
            EXPECT_EQ(autosave, window.m_strAutosavePath);
            // The project file itself did not get the edit.
            EXPECT_EQ(std::string::npos, DescribeProject(setup.project).find("info Nach dem Autosave|"));
            // Undo still has the step.
            window.Command(20040);
            return true;
        },
        [&]() {
            CProjectMainFrame* project = window.m_Projects[0];
            // Undo gives the sheet back; the information block is no part
            // of an undo step.
            if ((int)project->m_Project.symbols.GetSize() != symbolsBefore)
                return false;
            EXPECT_EQ(CString(L"Nach dem Autosave"), project->m_Project.info.Name);
            EXPECT_EQ(0, project->GetSnapshotCount());
            EXPECT_TRUE(project->m_bModified);
            // The window's picture with "&Datei" open on the recent files.
            window.SetWindowPos(nullptr, 20, 20, 1100, 680, SWP_NOZORDER);
            ::SetForegroundWindow(window.GetSafeHwnd());
            return true;
        },
        [&]() {
            // The toolbar at (360, 65) of the application area, one cell of
            // 24 pixels per item, each showing its image of the strip.
            ::UpdateWindow(window.GetSafeHwnd());
            ::RedrawWindow(window.m_Toolbar.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            HWND bar = window.m_Toolbar.GetSafeHwnd();
            EXPECT_TRUE(bar && ::IsWindowVisible(bar));
            EXPECT_EQ(window.m_MainAppWindow.GetSafeHwnd(), ::GetParent(bar));
            EXPECT_EQ(80344, ::GetDlgCtrlID(bar));
            CRect r;
            ::GetWindowRect(bar, &r);
            POINT origin = {0, 0};
            ::ClientToScreen(window.m_MainAppWindow.GetSafeHwnd(), &origin);
            EXPECT_EQ(360, r.left - origin.x);
            EXPECT_EQ(65, r.top - origin.y);
            EXPECT_EQ(22 * CNoxToolbar::CELL_SIZE, r.Width());
            HDC screen = ::GetDC(nullptr);
            HDC strip = ::CreateCompatibleDC(screen);
            HGDIOBJ old = ::SelectObject(strip, window.m_ImageStrip.GetSafeHandle());
            const struct { int cell, image; } cells[] = {{0, 0}, {2, 2}, {5, 4}, {16, 13}, {20, 20}, {21, 21}};
            for (const auto& c : cells) {
                int compared = 0;
                for (int x = 0; x < 16; ++x) {
                    COLORREF want = ::GetPixel(strip, c.image * 16 + x, 8);
                    if (want == RGB(0, 255, 0))
                        continue;
                    COLORREF got = ::GetPixel(screen, r.left + c.cell * CNoxToolbar::CELL_SIZE + 4 + x, r.top + 4 + 8);
                    EXPECT_EQ(want, got) << "cell " << c.cell << " x " << x;
                    ++compared;
                }
                EXPECT_GT(compared, 0) << c.cell;
            }
            ::SelectObject(strip, old);
            ::DeleteDC(strip);
            ::ReleaseDC(nullptr, screen);
            return true;
        },
        [&]() {
            CRect bar = window.m_MainAppWindow.GetMenuRect();
            ClickReal(window.m_MainAppWindow.GetSafeHwnd(), bar.left + 32, bar.top + 20);
            return true;
        },
        [&]() {
            CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
            if (!menu->IsPopupOpen())
                return false;
            CNoxMenu::CNoxMenuPopup* popup = menu->GetPopup();
            CRect row = popup->GetRowRect(window.m_nRecentMenuIndex);
            CPoint at = popup->GetScreenPos();
            MoveMouseTo(at.x + 40, at.y + row.top + row.Height() / 2);
            return true;
        },
        [&]() {
            CNoxMenu::CNoxMenuPopup* popup = window.m_MainAppWindow.GetMenu()->GetPopup();
            if (!popup || !popup->GetChild())
                return false;
            CNoxMenu::CNoxMenuPopup* child = popup->GetChild();
            ::UpdateWindow(popup->m_hWnd);
            ::UpdateWindow(child->m_hWnd);
            CRect whole;
            window.GetWindowRect(&whole);
            CRect open = child->GetPopupRect();
            open.OffsetRect(child->GetScreenPos() - open.TopLeft());
            whole.UnionRect(&whole, &open);
            EXPECT_TRUE(SaveScreenBmp(ArtefactPath("main_window_menu_file.bmp").c_str(), whole));
            // The recent files: the path, a separator and the autosave entry.
            EXPECT_EQ(3, child->GetRowCount());
            CNoxMenu::CNoxMenuItem* recent = child->GetItem();
            if (recent->SubItems.size() == 3) {
                EXPECT_EQ(setup.project, recent->SubItems[0].csText);
                EXPECT_TRUE(recent->SubItems[1].bSeparator);
                EXPECT_EQ(0, recent->SubItems[2].csText.Find(L"Autosave "));
            }
            // The state query reached the window: "Wiederherstellen" is
            // enabled with a project path.
            EXPECT_TRUE(window.m_MainAppWindow.GetMenu()->IsItemEnabled(20002));
            // The hot row in the popup's highlight, the separator line in the
            // text colour, on the screen.
            CNoxSettings* look = window.m_MainAppWindow.GetSettings();
            HDC screen = ::GetDC(nullptr);
            CPoint at = popup->GetScreenPos();
            CRect hot = popup->GetRowRect(window.m_nRecentMenuIndex);
            COLORREF hotColour = ::GetPixel(screen, at.x + 3, at.y + hot.top + 2);
            CPoint childAt = child->GetScreenPos();
            CRect separator = child->GetRowRect(1);
            COLORREF line = ::GetPixel(screen, childAt.x + separator.Width() / 2, childAt.y + separator.top + 1);
            ::ReleaseDC(nullptr, screen);
            EXPECT_EQ(look->Col_MenuPopupHighlight, hotColour) << std::hex << hotColour;
            EXPECT_EQ(look->Col_TextColor, line) << std::hex << line;
            window.m_MainAppWindow.GetMenu()->Close();
            // At the end the save question comes.
            window.PostMessage(WM_CLOSE);
            return true;
        },
        [&]() {
            HWND box = OpenBox();
            if (!box)
                return false;
            EXPECT_EQ(CString(L"Es wurden Änderungen gemacht"), Text(box));
            Click(ButtonOf(box, L"Nein"));
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(8u, g_step);
}

// The file's last write time hoursAgo hours back.
void AgeFile(const CString& path, int hoursAgo)
{
    HANDLE file = ::CreateFileW(path, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= (ULONGLONG)hoursAgo * 3600ull * 10000000ull;
    FILETIME then = {t.LowPart, t.HighPart};
    ::SetFileTime(file, nullptr, nullptr, &then);
    ::CloseHandle(file);
}

// The visible dialog of this thread that holds the control, or null.
HWND ThreadDialogWith(int control)
{
    struct Search
    {
        int control;
        HWND found;
    } search = {control, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM data) -> BOOL {
            Search* s = (Search*)data;
            if (::IsWindowVisible(w) && ::GetDlgItem(w, s->control)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

// No window of the screen's top-level order stands above the box's owner
// before the box itself.
bool AboveItsOwner(HWND box)
{
    HWND owner = ::GetWindow(box, GW_OWNER);
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w == box)
            return true;
        if (w == owner)
            return false;
    }
    return false;
}

// "Datei" > "Öffnen" with the mouse, a damaged project typed into the file
// dialog: after the warning the recovery dialog lists the file's backups
// that open; the older, sound one chosen with the mouse opens as the project, and the
// damaged file is kept under that backup's name.
TEST(ScreenMainMenu, ADamagedProjectOffersItsBackupsAndTheChosenOneOpens)
{
    WINDOW_REQUIRE_SCREEN();
    MenuSetup setup;
    CMenuTestWindow window;
    const CString damaged = setup.start.build.work.File(L"Defekt.vdp");
    const std::string garbage(4096, '\x5A');
    coretest::WriteAll(damaged, garbage);
    // .bk0, the newest, is damaged as well; .bk1 holds the sound project.
    coretest::WriteAll(damaged + L".bk0", garbage.substr(0, 1000));
    ASSERT_TRUE(::CopyFileW(setup.project, damaged + L".bk1", FALSE));
    AgeFile(damaged + L".bk0", 1);
    AgeFile(damaged + L".bk1", 5);
    const std::string original = DescribeProject(setup.project);
    seamtest::DialogScript script;
    script.Box(L"Das Projekt konnte nicht geladen werden oder der Dateityp wird nicht unterst\u00fctzt.", IDOK);
    script.YesNo(L"Wollen Sie wirklich die aktuelle Projektdatei durch die Wiederherstellung \u00fcberschreiben? "
                 L"Dieser Vorgang ist unumkehrbar.",
                 IDYES);
    HWND recover = nullptr;
    CRect chosen;
    INT_PTR result = RunWindow(window, {
        ClickFirstMenuItem(window),
        [&]() {
            EXPECT_EQ(20001u, (UINT)window.m_MainAppWindow.GetMenu()->GetMenuItem(0)->SubItems[1].nID)
                << "\"\u00d6ffnen\"";
            return true;
        },
        ClickPopupRow(window, 1),
        TypeIntoFileDialog(damaged),
        [&]() {
            recover = ThreadDialogWith(CFileRecoverDialog::IDC_GRIDFRAME);
            if (!recover)
                return false;
            EXPECT_EQ(1u, script.asked.size()) << "the warning came first";
            EXPECT_TRUE(window.m_strProjectPath.IsEmpty()) << "nothing is saved over the damaged file";
            EXPECT_EQ(damaged, window.m_strRecoverPath);
            auto* dialog = dynamic_cast<CFileRecoverDialog*>(CWnd::FromHandle(recover));
            EXPECT_NE(nullptr, dialog);
            if (!dialog) {
                ::PostMessageW(recover, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            EXPECT_EQ(window.GetSafeHwnd(), ::GetWindow(recover, GW_OWNER));
            CListGrid& grid = dialog->m_Grid;
            // The damaged .bk0 would not open as a project: it is not offered.
            EXPECT_EQ(2, grid.GetRows()) << "the title and the one backup that opens";
            EXPECT_EQ(damaged + L".bk1", grid.GetUserAttrib(0, 1, L"FILE"));
            // The dialog's picture before the choice.
            ::RedrawWindow(recover, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpUntil([] { return false; }, 300);
            CRect r;
            ::GetWindowRect(recover, &r);
            EXPECT_TRUE(SaveScreenBmp(ArtefactPath("main_window_recover.bmp").c_str(), r));
            // A double click on the sound backup's line chooses it.
            chosen = grid.GetVisualCellRect(0, 1);
            HWND cells = grid.GetGridWnd()->GetSafeHwnd();
            ClickReal(cells, chosen.CenterPoint().x, chosen.CenterPoint().y);
            ClickReal(cells, chosen.CenterPoint().x, chosen.CenterPoint().y);
            return true;
        },
        [&]() {
            if (window.m_strProjectPath != damaged)
                return false;
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(nullptr, ThreadDialogWith(CFileRecoverDialog::IDC_GRIDFRAME));
            EXPECT_TRUE(window.m_strRecoverPath.IsEmpty());
            CProjectMainFrame* project = window.m_Projects[0];
            EXPECT_FALSE(project->m_Project.info.Name.IsEmpty());
            EXPECT_FALSE(project->m_bModified);
            EXPECT_EQ(original, DescribeProject(damaged)) << "the chosen backup is the project file";
            EXPECT_EQ(garbage, coretest::ReadAll(damaged + L".bk1")) << "the damaged file took its name";
            EXPECT_EQ(garbage.substr(0, 1000), coretest::ReadAll(damaged + L".bk0"));
            EXPECT_EQ(damaged, window.m_RecentFiles.GetEntry(0));
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(6u, g_step);
}

// "Info" from the menu: the about box belongs to the main window and stays
// above it when the user clicks the main window beside it.
TEST(ScreenMainMenu, TheAboutBoxStaysAboveTheMainWindow)
{
    WINDOW_REQUIRE_SCREEN();
    MenuSetup setup;
    CMenuTestWindow window;
    HWND about = nullptr;
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!Visible(window))
                return false;
            window.SetWindowPos(nullptr, 20, 20, 1100, 680, SWP_NOZORDER);
            ::SetForegroundWindow(window.GetSafeHwnd());
            window.Command(20301);
            return true;
        },
        [&]() {
            about = ThreadDialogWith(CToolAboutDlg::IDC_APPNAME);
            if (!about)
                return false;
            EXPECT_EQ(window.GetSafeHwnd(), ::GetWindow(about, GW_OWNER));
            // The main window's lower left corner, away from the box.
            CRect client;
            window.GetClientRect(&client);
            ClickReal(window.GetSafeHwnd(), 30, client.bottom - 30);
            return true;
        },
        [&, start = (DWORD)0]() mutable {
            if (!start)
                start = ::GetTickCount();
            if (::GetTickCount() - start < 300)
                return false;
            EXPECT_TRUE(AboveItsOwner(about));
            CRect r;
            ::GetWindowRect(about, &r);
            EXPECT_EQ(about, ::GetAncestor(::WindowFromPoint(r.CenterPoint()), GA_ROOT));
            CRect whole;
            window.GetWindowRect(&whole);
            EXPECT_TRUE(SaveScreenBmp(ArtefactPath("main_window_about_owned.bmp").c_str(), whole));
            ::PostMessageW(about, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&]() {
            if (ThreadDialogWith(CToolAboutDlg::IDC_APPNAME))
                return false;
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(4u, g_step);
}

TEST(ScreenMainMenu, FailedLoadLeavesAnEmptyProjectWithoutPath)
{
    WINDOW_REQUIRE_SCREEN();
    MenuSetup setup;
    CMenuTestWindow window;
    // The fixture cut off after its first quarter: a file of the project's
    // kind that does not load.
    const CString broken = setup.start.build.work.File(L"abgeschnitten.vdp");
    std::string bytes = coretest::ReadAll(setup.project);
    coretest::WriteAll(broken, bytes.substr(0, bytes.size() / 4));
    const std::string original = DescribeProject(setup.project);
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!Visible(window))
                return false;
            window.OpenProject(setup.project);
            EXPECT_EQ(setup.project, window.m_strProjectPath);
            EXPECT_FALSE(window.m_Projects[0]->m_Project.info.Name.IsEmpty());
            window.m_Messages.clear();
            {
                // A file that does not open gets the project window's box; one
                // that opens but whose sections do not read gets none.
                bool opens = false;
                {
                    CProjectFile probe;
                    opens = probe.Open(broken, true);
                    probe.Close();
                }
                seamtest::DialogScript script;
                if (!opens)
                    script.Box(L"Das Projekt konnte nicht geladen werden oder der Dateityp wird nicht "
                               L"unterst\u00fctzt.",
                               IDOK);
                window.OpenProject(broken);
                EXPECT_TRUE(script.Done());
            }
            EXPECT_TRUE(window.m_Messages.empty());
            CProjectMainFrame* project = window.m_Projects[0];
            EXPECT_TRUE(project->m_Project.info.Name.IsEmpty());
            EXPECT_TRUE(project->m_Project.config.Name.IsEmpty());
            EXPECT_FALSE(project->m_bModified);
            EXPECT_TRUE(window.m_strProjectPath.IsEmpty());
            EXPECT_EQ(setup.project, window.m_RecentFiles.GetEntry(0)) << "the list is not touched";
            window.Command(20003);
            return true;
        },
        [&]() {
            // "Speichern" asks for a name; the user cancels it.
            HWND dialog = OpenFileDialog();
            if (!dialog)
                return false;
            if (::GetForegroundWindow() != dialog) {
                ::SetForegroundWindow(dialog);
                return false;
            }
            KeyReal(VK_ESCAPE);
            return true;
        },
        [&]() {
            if (OpenFileDialog())
                return false;
            EXPECT_TRUE(window.m_strProjectPath.IsEmpty());
            EXPECT_EQ(original, DescribeProject(setup.project)) << "the file of the project before stays as it was";
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(3u, g_step);
}

TEST(ScreenMainMenu, OpenOverChangesAnsweredYesButTheSaveCancelledOpensNothing)
{
    WINDOW_REQUIRE_SCREEN();
    MenuSetup setup;
    CMenuTestWindow window;
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!Visible(window))
                return false;
            // A new project with changes, never saved.
            window.m_Projects[0]->m_Project.info.Name = L"Ungespeichert";
            window.m_Projects[0]->m_bModified = true;
            window.Command(20001);
            return true;
        },
        TypeIntoFileDialog(setup.project),
        Answer(L"Ja"),
        [&]() {
            // "Ja" saves first: the project has no path, so its name is asked
            // for; the user cancels.
            HWND dialog = OpenFileDialog();
            if (!dialog || OpenBox())
                return false;
            if (::GetForegroundWindow() != dialog) {
                ::SetForegroundWindow(dialog);
                return false;
            }
            KeyReal(VK_ESCAPE);
            return true;
        },
        [&]() {
            if (OpenFileDialog())
                return false;
            CProjectMainFrame* project = window.m_Projects[0];
            EXPECT_EQ(CString(L"Ungespeichert"), project->m_Project.info.Name) << "nothing was opened";
            EXPECT_TRUE(project->m_bModified);
            EXPECT_TRUE(window.m_strProjectPath.IsEmpty());
            EXPECT_EQ(0, window.m_RecentFiles.GetEntryCount());
            // "Nein" opens it although the changes are lost.
            window.Command(20001);
            return true;
        },
        TypeIntoFileDialog(setup.project),
        Answer(L"Nein"),
        [&]() {
            if (window.m_strProjectPath != setup.project)
                return false;
            EXPECT_NE(CString(L"Ungespeichert"), window.m_Projects[0]->m_Project.info.Name);
            EXPECT_FALSE(window.m_Projects[0]->m_bModified);
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(8u, g_step);
}

// Every popup of the program's menus, the nested ones included, opened from
// the keyboard (F10, then Down on each item of the bar): no row's text with
// its shortcut and sub-menu mark is wider than its row, and the popup's
// picture shows each text to its end.
TEST(ScreenMainMenu, EveryPopupHoldsTheTextsOfItsRows)
{
    WINDOW_REQUIRE_SCREEN();
    MenuSetup setup;
    CMenuTestWindow window;
    std::vector<std::string> cut;
    int popups = 0, rows = 0;
    HFONT font = ::CreateFontW(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    // The width DrawText gives a text in the menu's font, "&" taken as the mark.
    auto width = [font](const CString& text) {
        HDC screen = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(screen, font);
        RECT r = {0, 0, 0, 0};
        ::DrawTextW(screen, text, text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
        return (int)r.right;
    };
    // The rightmost column of a row's text on the screen (dark pixels from
    // the text column on), -1 when none.
    auto RightmostInk = [](CNoxMenu::CNoxMenuPopup* popup, const CRect& row, int textX) {
        const CPoint at = popup->GetScreenPos();
        HDC screen = ::GetDC(nullptr);
        int rightmost = -1;
        for (int x = textX; x < row.right; ++x)
            for (int y = row.top + 2; y < row.bottom - 2; ++y) {
                COLORREF c = ::GetPixel(screen, at.x + x, at.y + y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
                    rightmost = x;
                    break;
                }
            }
        ::ReleaseDC(nullptr, screen);
        return rightmost;
    };
    // Until the display shows what a popup drew: the screen under it holds
    // its window's own pixels. Before that it may still show the black of
    // the screen or the popup closed just before, whose texts the ink check
    // would take for this one's.
    auto WaitShown = [](CNoxMenu::CNoxMenuPopup* popup) {
        const bool shown = PumpUntil([&] {
            RECT own = {};
            ::GetWindowRect(popup->m_hWnd, &own);
            const RECT whole = {0, 0, own.right - own.left, own.bottom - own.top};
            HDC window = ::GetWindowDC(popup->m_hWnd);
            HDC screen = ::GetDC(nullptr);
            const bool same = whole.right > 0 && whole.bottom > 0 &&
                              gridtest::Grab(window, whole) == gridtest::Grab(screen, own);
            ::ReleaseDC(nullptr, screen);
            ::ReleaseDC(popup->m_hWnd, window);
            return same;
        }, 2000);
        EXPECT_TRUE(shown) << "the display shows the popup " << CString(popup->GetItem()->csText).ToNarrow();
    };
    std::function<void(CNoxMenu::CNoxMenuPopup*)> check = [&](CNoxMenu::CNoxMenuPopup* popup) {
        ++popups;
        CNoxMenu::CNoxMenuItem* item = popup->GetItem();
        BITMAP side = {};
        if (item->pSideBitmap && item->pSideBitmap->GetSafeHandle())
            item->pSideBitmap->GetBitmap(&side);
        bool images = false;
        for (const auto& sub : item->SubItems)
            images |= sub.hIcon != nullptr || sub.nImageIndex >= 0;
        // The text column: after the side bitmap, the check mark's room and
        // the image's.
        const int textX = side.bmWidth + 4 + 10 + (images ? 20 : 0);
        const int popupWidth = popup->GetPopupRect().Width();
        for (int r = 0; r < (int)item->SubItems.size(); ++r) {
            const CNoxMenu::CNoxMenuItem& sub = item->SubItems[r];
            if (sub.bSeparator)
                continue;
            ++rows;
            int tab = sub.csText.Find(L'\t');
            int need = textX + width(tab >= 0 ? sub.csText.Left(tab) : sub.csText);
            if (tab >= 0)
                need += 24 + width(sub.csText.Mid(tab + 1));
            bool fits = need <= popup->GetRowRect(r).right && need <= popupWidth;
            // On the picture a text that fits ends before the row's edge,
            // where its drawing is clipped.
            if (tab < 0 && sub.SubItems.empty()) {
                CRect row = popup->GetRowRect(r);
                const int ink = RightmostInk(popup, row, textX);
                if (ink >= row.right - 1)
                    fits = false;
            }
            // The sub-menu mark stands 10 pixels before the popup's right edge.
            if (!sub.SubItems.empty())
                fits = fits && need <= popupWidth - 10;
            if (!fits)
                cut.push_back(CString(sub.csText).ToNarrow() + ": needs " + std::to_string(need) + ", row " +
                              std::to_string(popup->GetRowRect(r).right) + ", popup " + std::to_string(popupWidth));
        }
        for (int r = 0; r < (int)item->SubItems.size(); ++r) {
            if (item->SubItems[r].SubItems.empty() || !item->SubItems[r].bEnabled)
                continue;
            popup->OpenChild(r);
            if (popup->GetChild()) {
                CNoxMenu::CNoxMenuPopup* child = popup->GetChild();
                WaitShown(child);
                check(child);
            }
            popup->CloseChild();
        }
    };
    std::vector<std::string> opened;
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!Visible(window))
                return false;
            // The bar selected as F10 does, then each item opened as Down
            // does, closed as Escape does, and the next one as Right does.
            CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
            EXPECT_TRUE(menu->HandleKey(VK_F10, false));
            const int first = menu->GetKeyItem();
            EXPECT_GE(first, 0);
            for (int guard = 0; guard < menu->GetItemCount() && first >= 0; ++guard) {
                CNoxMenu::CNoxMenuItem* item = menu->GetMenuItem(menu->GetKeyItem());
                menu->HandleKey(VK_DOWN, false);
                if (!item->SubItems.empty()) {
                    EXPECT_TRUE(menu->IsPopupOpen()) << CString(item->csText).ToNarrow();
                    if (!menu->IsPopupOpen())
                        break;
                    opened.push_back(CString(item->csText).ToNarrow());
                    CNoxMenu::CNoxMenuPopup* popup = menu->GetPopup();
                    ::UpdateWindow(popup->m_hWnd);
                    WaitShown(popup);
                    if (item->csText.Find(L"Hilfe") >= 0) {
                        CRect shot = popup->GetPopupRect();
                        shot.OffsetRect(popup->GetScreenPos());
                        shot.InflateRect(0, 0, 20, 20);
                        EXPECT_TRUE(SaveScreenBmp(ArtefactPath("main_window_menu_help.bmp").c_str(), shot));
                    }
                    check(popup);
                    menu->HandleKey(VK_ESCAPE, false);
                }
                menu->HandleKey(VK_RIGHT, false);
                if (menu->GetKeyItem() == first)
                    break;
            }
            menu->HandleKey(VK_ESCAPE, false);
            EXPECT_FALSE(menu->IsKeyboardActive());
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_GE(opened.size(), 5u);
    EXPECT_GT(popups, (int)opened.size()) << "nested popups as well";
    EXPECT_GT(rows, 30);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    ::DeleteObject(font);
}
