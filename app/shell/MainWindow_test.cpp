// The main window's services without its window: translation of texts,
// windows and menus, the active project, the question box, the template
// folder, the compiler probe, and the settings table against the registry.
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include "ShellTestUtil.h"
#include "WindowTestUtil.h"
#include <functional>
#include <gtest/gtest.h>

using shelltest::BuildSetup;

namespace
{
// Turns the slashes of the whole path, define included, into backslashes for the Win32 calls:
// L"plain.exf" ends up as ...\project\templates\plain.exf.
CString ProjectFixture(const wchar_t* name)
{
    CString path = CString(KELMIO_TESTDATA "/project/templates/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

// Texts go into the table in the ANSI code page of the system, so a phrase such as "Änderungen"
// can be matched only where that code page has its umlaut.
CNoxString MainWindowAnsi(const wchar_t* text) { return CNoxString(text, CP_ACP); }

// A table with the base language and English.
void FillTable(CNoxTranslateMatrix& table, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> rows)
{
    // The order of the two calls fixes the indices the tests use with SetCurLanguage: 0 is the
    // base language, 1 is English.
    table.AddLanguage(MainWindowAnsi(L"Deutsch"));
    table.AddLanguage(MainWindowAnsi(L"English"));
    for (const auto& r : rows) {
        // The row that AddPhrase returns ties the translation to its phrase. An empty second text
        // is added like the others; the tests use it as an entry that must not be taken.
        int row = table.AddPhrase(MainWindowAnsi(r.first));
        table.AddTranslation(row, MainWindowAnsi(r.second));
    }
    // English is left current, so a test gets the second column at once and has to switch to 0
    // itself to see the base language.
    table.SetCurLanguage(1);
}

CString MainWindowText(HWND window)
{
    // A title longer than 255 characters is cut. The zeroed buffer makes a failed read come back
    // as an empty text.
    wchar_t buffer[256] = {};
    ::GetWindowTextW(window, buffer, 256);
    return buffer;
}

// The library's box: acted on from a thread timer once it is open.
std::function<void(HWND)> g_act;
// The callback runs inside the box's own message loop, because the call that opened the box has
// not returned yet. The timer is killed before the action runs, so one SetTimer answers one box.
void CALLBACK ActTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = ThreadNoxDialog();
    // A dialog that CNoxWindow cannot look up yet is left to the next tick, as the button search
    // goes through that lookup.
    if (!box || !CNoxWindow::FromHandle(box))
        return;
    ::KillTimer(nullptr, id);
    // Calling an empty std::function would throw inside a timer callback, hence the test; g_act is
    // empty until a test sets it and again after the test has reset it.
    if (g_act)
        g_act(box);
}

// The buttons of the box by their captions.
HWND MainWindowButtonOf(HWND box, const wchar_t* caption)
{
    // The IDs 3150 to 3169 are tried in turn and the caption decides. A translated button
    // therefore answers to its translation: with "Abbrechen" mapped to "Cancel" it is found as
    // "Cancel".
    for (DWORD id = 3150; id < 3170; ++id) {
        CNoxWindow* item = CNoxWindow::FromHandle(box)->GetDlgitem(id);
        if (item && MainWindowText(item->GetHWnd()) == caption)
            return item->GetHWnd();
    }
    // Null means that no button has this caption. The callers then click "Nein", so that the modal
    // box closes and the run goes on to report the failure.
    return nullptr;
}
} // namespace

// Translate looks for the whole text. "&Neu" with its ampersand is a different phrase from "Neu"
// and comes back unchanged, and so do a phrase without a row and one whose translation is empty.
TEST(MainWindowTranslation, TextsMatchExactlyAndEmptyEntriesAreNotUsed)
{
    CMFCApplication1Dlg window;
    FillTable(window.m_TranslateMatrix, {{L"Neu", L"New"}, {L"Leer", L""}, {L"Änderungen", L"Changes"}});
    EXPECT_EQ(CString(L"&Neu"), window.Translate(L"&Neu"));
    EXPECT_EQ(CString(L"New"), window.Translate(L"Neu"));
    EXPECT_EQ(CString(L"Leer"), window.Translate(L"Leer"));
    EXPECT_EQ(CString(L"Changes"), window.Translate(L"Änderungen"));
    EXPECT_EQ(CString(L"Unbekannt"), window.Translate(L"Unbekannt"));
    // The table still holds "Changes" for this phrase; the current language alone decides that the
    // base text is returned.
    window.m_TranslateMatrix.SetCurLanguage(0);
    EXPECT_EQ(CString(L"Änderungen"), window.Translate(L"Änderungen"));
}

// TranslateWindow has to reach the title, the direct children and the children of those. It must
// leave alone what a user may have typed, and translating the items of a combo box must not cost
// them their data or the selection.
TEST(MainWindowTranslation, WindowWithDescendantsKeepsEditableEditsAndComboData)
{
    CMFCApplication1Dlg window;
    FillTable(window.m_TranslateMatrix, {{L"Fenster", L"Window"},
                                         {L"Neu:", L"New:"},
                                         {L"Speichern", L"Save"},
                                         {L"Name", L"Name (en)"},
                                         {L"Rot", L"Red"},
                                         {L"Grün", L"Green"},
                                         {L"Gruppe", L"Group"}});
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), L"Fenster", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    HWND parent = dialog.GetSafeHwnd();
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    HWND label = ::CreateWindowExW(0, L"STATIC", L"Neu:", WS_CHILD, 5, 5, 80, 20, parent, (HMENU)1, module, nullptr);
    HWND button = ::CreateWindowExW(0, L"BUTTON", L"Speichern", WS_CHILD, 5, 30, 80, 20, parent, (HMENU)2, module, nullptr);
    // Both edits hold "Name", which has a translation, and differ in ES_READONLY alone. The
    // different results below thus come from the style and not from the table.
    HWND readOnly = ::CreateWindowExW(0, L"EDIT", L"Name", WS_CHILD | ES_READONLY, 5, 55, 80, 20, parent, (HMENU)3,
                                      module, nullptr);
    HWND editable = ::CreateWindowExW(0, L"EDIT", L"Name", WS_CHILD, 5, 80, 80, 20, parent, (HMENU)4, module, nullptr);
    HWND group = ::CreateWindowExW(0, L"STATIC", L"Gruppe", WS_CHILD, 100, 5, 200, 100, parent, (HMENU)5, module, nullptr);
    // A child of the group and not of the dialog, so it is translated only if the search goes down
    // more than one level.
    HWND nested = ::CreateWindowExW(0, L"BUTTON", L"Speichern", WS_CHILD, 5, 5, 80, 20, group, (HMENU)6, module, nullptr);
    CComboBox combo;
    // Without CBS_SORT the items keep the order in which they are added. A sorted list would put
    // "Blau" first, and the checks by index would no longer fit.
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(100, 120, 250, 250), &dialog, 7));
    combo.AddString(L"Rot");
    combo.AddString(L"Grün");
    combo.AddString(L"Blau");
    // The data are 11 * (i + 1), so that an item which lost its data or swapped it with a
    // neighbour is noticed. "Blau" has no row in the table and has to keep both its text and its
    // 33.
    combo.SetItemData(0, 11);
    combo.SetItemData(1, 22);
    combo.SetItemData(2, 33);
    combo.SetCurSel(1);

    window.TranslateWindow(&dialog);
    EXPECT_EQ(CString(L"Window"), MainWindowText(parent));
    EXPECT_EQ(CString(L"New:"), MainWindowText(label));
    EXPECT_EQ(CString(L"Save"), MainWindowText(button));
    EXPECT_EQ(CString(L"Name (en)"), MainWindowText(readOnly));
    EXPECT_EQ(CString(L"Name"), MainWindowText(editable));
    EXPECT_EQ(CString(L"Group"), MainWindowText(group));
    EXPECT_EQ(CString(L"Save"), MainWindowText(nested));
    ASSERT_EQ(3, combo.GetCount());
    const wchar_t* items[] = {L"Red", L"Green", L"Blau"};
    for (int i = 0; i < 3; ++i) {
        CString item;
        combo.GetLBText(i, item);
        EXPECT_EQ(CString(items[i]), item) << i;
        EXPECT_EQ((DWORD_PTR)(11 * (i + 1)), combo.GetItemData(i)) << i;
    }
    EXPECT_EQ(1, combo.GetCurSel());
    // A null window must be accepted; getting past this call is the whole check.
    window.TranslateWindow(nullptr);
    combo.DestroyWindow();
    dialog.DestroyWindow();
}

// The texts change while the rest of each entry stays: command IDs, the check mark, the grayed
// state, the separator and the handle of the popup are compared after the translation.
TEST(MainWindowTranslation, MenuOfTwoLevelsKeepsIdsChecksAndStates)
{
    CMFCApplication1Dlg window;
    // The ampersands belong to the phrases here, since a menu text is looked up together with its
    // mnemonic mark.
    FillTable(window.m_TranslateMatrix,
              {{L"&Datei", L"&File"}, {L"&Neu", L"&New"}, {L"Beenden", L"Exit"}, {L"Hilfe", L"Help"}});
    HMENU bar = ::CreateMenu();
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuW(file, MF_STRING | MF_CHECKED, 101, L"&Neu");
    ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(file, MF_STRING | MF_GRAYED, 102, L"Beenden");
    ::AppendMenuW(bar, MF_POPUP, (UINT_PTR)file, L"&Datei");
    ::AppendMenuW(bar, MF_STRING, 103, L"Hilfe");
    window.TranslateMenu(CMenu::FromHandle(bar));
    // Entries are read by position, because the entry that opens the popup has no command ID of
    // its own to ask for.
    auto text = [](HMENU menu, int position) {
        wchar_t buffer[64] = {};
        ::GetMenuStringW(menu, (UINT)position, buffer, 64, MF_BYPOSITION);
        return CString(buffer);
    };
    EXPECT_EQ(CString(L"&File"), text(bar, 0));
    EXPECT_EQ(CString(L"Help"), text(bar, 1));
    // The bar must still hold the very menu created above; the checks below go on using that
    // handle.
    EXPECT_EQ(file, ::GetSubMenu(bar, 0));
    EXPECT_EQ(103u, ::GetMenuItemID(bar, 1));
    ASSERT_EQ(3, ::GetMenuItemCount(file));
    EXPECT_EQ(CString(L"&New"), text(file, 0));
    EXPECT_EQ(CString(L"Exit"), text(file, 2));
    EXPECT_EQ(101u, ::GetMenuItemID(file, 0));
    EXPECT_EQ(102u, ::GetMenuItemID(file, 2));
    EXPECT_TRUE(::GetMenuState(file, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(::GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(::GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED);
    // A null menu must be accepted as well. Destroying the bar afterwards also destroys the popup
    // attached to it, so the popup needs no call of its own.
    window.TranslateMenu(nullptr);
    ::DestroyMenu(bar);
}

TEST(MainWindowServices, ActiveProjectByIndex)
{
    CMFCApplication1Dlg window;
    // With no project in the list the answer is null, whatever the index says.
    EXPECT_EQ(nullptr, window.GetActiveProject());
    CProjectMainFrame* first = new CProjectMainFrame(0, nullptr);
    CProjectMainFrame* second = new CProjectMainFrame(1, nullptr);
    window.m_Projects.Add(first);
    window.m_Projects.Add(second);
    // An index of -1 falls back to the first project. An index at or past the count, here 2 and 5
    // with two projects, gives null and not the last project.
    const struct { int index; CProjectMainFrame* expected; } cases[] = {
        {-1, first}, {0, first}, {1, second}, {2, nullptr}, {5, nullptr}};
    for (const auto& c : cases) {
        window.m_nActiveProject = c.index;
        EXPECT_EQ(c.expected, window.GetActiveProject()) << c.index;
    }
}

// AskYesNoCancel blocks until the box is closed, so each call needs its timer set beforehand.
// ActTimer kills the timer at the first box, which is why every case sets a new one.
TEST(MainWindowServices, AskYesNoCancelAnswersItsButtons)
{
    CMFCApplication1Dlg window;
    FillTable(window.m_TranslateMatrix, {{L"Abbrechen", L"Cancel"}});
    // The answers are the Windows values IDYES (6), IDNO (7) and IDCANCEL (2). "Ja" and "Nein"
    // have no row in the table and keep their captions, while the third button is found by its
    // translation.
    const struct { const wchar_t* button; UINT answer; } cases[] = {{L"Ja", 6}, {L"Nein", 7}, {L"Cancel", 2}};
    for (const auto& c : cases) {
        bool found = false;
        g_act = [&](HWND box) {
            HWND b = MainWindowButtonOf(box, c.button);
            found = b != nullptr;
            Click(b ? b : MainWindowButtonOf(box, L"Nein"));
        };
        ::SetTimer(nullptr, 0, 30, &ActTimer);
        EXPECT_EQ(c.answer, window.AskYesNoCancel(nullptr, L"Speichern?", L"Frage", true));
        EXPECT_TRUE(found) << (LPCTSTR)CString(c.button);
    }
    // Without the cancel button two buttons.
    bool noCancel = false;
    // The lambda looks for "Ja" as well as for the missing "Cancel", so that a failed button
    // search cannot pass for a box without a cancel button.
    g_act = [&](HWND box) {
        noCancel = MainWindowButtonOf(box, L"Cancel") == nullptr && MainWindowButtonOf(box, L"Ja") != nullptr;
        Click(MainWindowButtonOf(box, L"Ja"));
    };
    ::SetTimer(nullptr, 0, 30, &ActTimer);
    EXPECT_EQ(6u, window.AskYesNoCancel(nullptr, L"Speichern?", L"", false));
    EXPECT_TRUE(noCancel);
    // The lambda refers to locals of this test by reference, so it must not stay in the global
    // once they are gone.
    g_act = nullptr;
}

// "Download Microchip XC-16 compiler": the question carries the download
// page as its caption; only "Nein" keeps the page closed.
TEST(MainWindowServices, CompilerDownloadOpensThePageUnlessAnsweredNo)
{
    // Records the address instead of starting a browser. Command hands WM_COMMAND straight to
    // WindowProc, so the command's handling runs although the window was not created.
    struct CBrowserWindow : CMFCApplication1Dlg
    {
        void OpenWebPage(const CString& address) override { opened.push_back(address.Std()); }
        void Command(UINT id) { WindowProc(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
        std::vector<std::wstring> opened;
    } window;
    const std::wstring page = CMFCApplication1Dlg::COMPILER_DOWNLOAD_PAGE;
    // The counts are running totals, as one window serves both cases: "Nein" comes first and
    // leaves 0, "Ja" then brings the total to 1. The order of the rows matters.
    const struct { const wchar_t* button; size_t opened; } cases[] = {{L"Nein", 0}, {L"Ja", 1}};
    for (const auto& c : cases) {
        std::wstring caption;
        bool found = false;
        g_act = [&](HWND box) {
            caption = MainWindowText(box).Std();
            HWND b = MainWindowButtonOf(box, c.button);
            found = b != nullptr;
            Click(b ? b : MainWindowButtonOf(box, L"Nein"));
        };
        ::SetTimer(nullptr, 0, 30, &ActTimer);
        // The call returns after the box has been answered, so caption and found are already set
        // in the lines below.
        window.Command(20300);
        EXPECT_TRUE(found) << CString(c.button).ToNarrow();
        EXPECT_EQ(page, caption);
        // An ASSERT, because the check after the loop reads opened[0] and needs an entry there.
        ASSERT_EQ(c.opened, window.opened.size()) << CString(c.button).ToNarrow();
    }
    EXPECT_EQ(page, window.opened[0]);
    g_act = nullptr;
}

// Three names end in .exf in some case: sub\lower.exf, Upper.EXF and broken.exf. The scan goes by
// name and finds all 3, and loading then drops broken.exf, which leaves 2 templates.
TEST(MainWindowTemplates, FolderTreeInAnyCaseAndUnreadableFilesSkipped)
{
    coretest::TempDir folder(L"templates");
    ASSERT_TRUE(CreateDirectoryW(folder.Path() + L"\\sub", nullptr));
    ASSERT_TRUE(CopyFileW(ProjectFixture(L"plain.exf"), folder.Path() + L"\\sub\\lower.exf", FALSE));
    ASSERT_TRUE(CopyFileW(ProjectFixture(L"declared.exf"), folder.File(L"Upper.EXF"), FALSE));
    ASSERT_TRUE(coretest::WriteAll(folder.File(L"broken.exf"), "not a template"));
    ASSERT_TRUE(coretest::WriteAll(folder.File(L"notes.txt"), "x"));
    CStringArray paths;
    CMFCApplication1Dlg::ScanTemplateFolder(folder.Path(), paths);
    EXPECT_EQ(3, paths.GetSize());
    CMFCApplication1Dlg window;
    RyVariant v;
    window.m_AppSettings.Set(L"Path_Templates", v.Set(folder.Path()));
    window.LoadTemplateList();
    EXPECT_EQ(2, window.m_HardwareTemplates.GetSize());
}

// FindCompilerDriver has to report the driver it finds without running it. The program copied here
// would betray a start by the file decoy_started.txt.
TEST(MainWindowCompilerProbe, DecoyInTheCurrentFolderRunsNothing)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    CString bin = exe;
    bin = bin.Left(bin.ReverseFind(L'\\'));
    coretest::TempDir folder(L"probe");
    // The copy bears the name of the real driver, so the probe takes it for one. It comes from the
    // decoy folder beside the test program.
    ASSERT_TRUE(CopyFileW(bin + L"\\decoy\\xc16-gcc.exe", folder.File(L"xc16-gcc.exe"), FALSE));
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path()));
    CString found;
    bool present = CMFCApplication1Dlg::FindCompilerDriver(&found);
    // A started program needs a moment to leave its file, so its absence proves something only
    // after a wait.
    Sleep(1500);
    // The current folder belongs to the whole process. It is put back before the checks, also
    // because Windows does not remove a folder that is still some process's current one.
    SetCurrentDirectoryW(old);
    EXPECT_TRUE(present);
    EXPECT_EQ(0, found.CompareNoCase(folder.File(L"xc16-gcc.exe"))) << (LPCTSTR)found;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.File(L"decoy_started.txt")))
        << "the probe started the program it found";
}

namespace
{
// Answers a message with IDOK at once and counts registry errors, so that no test waits for a
// user. The texts stay in the order in which they were shown.
class CRecordingWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString&, UINT) override
    {
        m_Messages.Add(text);
        return IDOK;
    }
    void ShowRegistryError() override { ++m_nRegistryErrors; }
    CStringArray m_Messages;
    int m_nRegistryErrors = 0;
};
} // namespace

TEST(MainWindowPowerSupply, FailureTextInTheCurrentLanguage)
{
    CRecordingWindow window;
    FillTable(window.m_TranslateMatrix, {{L"Das gewählte Netzteil konnte nicht angebunden werden.",
                                          L"The chosen power supply could not be connected."}});
    // No supply is attached to this prefix's ports.
    window.OnPowerSupply(CMFCApplication1Dlg::ID_POWERSUPPLY_FIRST + 3);
    // The failed attempt must leave no supply object behind and show one message, already in the
    // current language.
    EXPECT_EQ(nullptr, window.m_pPowerSupply);
    ASSERT_EQ(1, window.m_Messages.GetSize());
    EXPECT_EQ(CString(L"The chosen power supply could not be connected."), window.m_Messages[0]);
}

TEST(MainWindowSettings, SerialLinkGetsUsableRateAndTimeout)
{
    // One stored number is put through both functions, and they differ in what they accept. 49
    // gives the defaults 9600 and 2000; 50 is taken over as a timeout but still gives 9600 baud.
    const struct { int stored, baud, timeout; } cases[] = {
        {0, 9600, 2000}, {3, 9600, 2000}, {29, 9600, 2000}, {49, 9600, 2000},
        {50, 9600, 50}, {9600, 9600, 9600}, {115200, 115200, 115200}, {38400, 38400, 38400}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.baud, CMFCApplication1Dlg::SerialBaudOf(c.stored)) << c.stored;
        EXPECT_EQ(c.timeout, CMFCApplication1Dlg::SerialTimeoutOf(c.stored)) << c.stored;
    }
    BuildSetup setup;
    CRecordingWindow window;
    window.WriteRegistryValue(L"ControlPath", L"C:\\templates");
    // These are unusable values of the table above, now coming from the registry: ReadSettings has
    // to hand the link 2000 for the 0 and 9600 for the 3.
    window.WriteRegistryValue(L"COM_Timing", L"0");
    window.WriteRegistryValue(L"COM_Baud", L"3");
    window.m_pAppSettings = &window.m_AppSettings;
    window.ReadSettings();
    EXPECT_EQ(9600, window.m_CanCom.GetUartBaud());
    EXPECT_EQ(2000, window.m_CanCom.GetUartTimeout());
    window.m_pAppSettings = nullptr;
}

// Run by settings_check.py, which reads the key back with "wine reg query":
// the table's text forms, and a start-up stopped at an empty template folder.
TEST(SettingsRegistry, TableWrittenBack)
{
    // Without the variable there is no key to work in, and the test skips before it changes the
    // static key name.
    const wchar_t* key = _wgetenv(L"KELMIO_SETTINGS_KEY");
    if (!key)
        GTEST_SKIP() << "run by settings_check.py";
    // The key name is static and so shared by every window in the process; it is restored at the
    // end for the tests that follow.
    CString old = CMFCApplication1Dlg::s_strRegistryKey;
    {
        CMFCApplication1Dlg::s_strRegistryKey = CString(key) + L"\\Table";
        CRecordingWindow window;
        // A name of blanks falls back to the built-in one. The three colours are one value in
        // three notations, with 0x in front, with h behind and in decimal: 0xFFFFFF is 16777215.
        const wchar_t* values[][2] = {{L"AppName", L"   "},          {L"ControlPath", L"C:\\templates"},
                                      {L"CRCanvas", L"0xFFFFFF"},    {L"CRGrid", L"FFFFFFh"},
                                      {L"CRActive", L"16777215"},    {L"COM_Timing", L"0"},
                                      {L"COM_Baud", L"3"},           {L"PropsInt", L"Y"}};
        for (auto& v : values)
            ASSERT_TRUE(window.WriteRegistryValue(v[0], v[1]));
        window.m_pAppSettings = &window.m_AppSettings;
        window.ReadSettings();
        EXPECT_EQ(CString(L"Kelmio"), window.m_strAppName);
        for (const wchar_t* name : {L"Color_Canvas", L"Color_SnapGrid", L"Color_Active"})
            EXPECT_EQ(16777215ul, window.m_AppSettings.Get(name).GetDWORD()) << (LPCTSTR)CString(name);
        // Neither of these two is among the values written above, so true and false are what the
        // settings hold when the key says nothing.
        EXPECT_TRUE(window.m_AppSettings.Get(L"ShowTipOfTheDay").GetBool());
        EXPECT_FALSE(window.m_AppSettings.Get(L"Landscape").GetBool());
        EXPECT_EQ(0, window.m_nRegistryErrors);
        RyVariant yes;
        window.m_AppSettings.Set(L"PropertyInt", yes.Set(true));
        window.WriteSettings();
        window.m_pAppSettings = nullptr;
    }
    {
        // A second subkey, so that this window does not read what the first one has written back.
        CMFCApplication1Dlg::s_strRegistryKey = CString(key) + L"\\Stopped";
        CRecordingWindow window;
        // The empty ControlPath is what stops the start: ReadSettings reports one registry error.
        // The other values are there to show what WriteSettings does with them afterwards.
        const wchar_t* values[][2] = {{L"WorkPath", L"C:\\work"}, {L"ControlPath", L""},
                                      {L"CRCanvas", L"0x10"},     {L"Language", L"English"},
                                      {L"ShowTipOfDay", L"false"}, {L"COM_Baud", L"19200"},
                                      {L"CanAdapterSelected", L"PCAN"}};
        for (auto& v : values)
            ASSERT_TRUE(window.WriteRegistryValue(v[0], v[1]));
        window.m_pAppSettings = &window.m_AppSettings;
        window.ReadSettings();
        EXPECT_EQ(1, window.m_nRegistryErrors);
        window.WriteSettings();
        window.m_pAppSettings = nullptr;
    }
    CMFCApplication1Dlg::s_strRegistryKey = old;
}

TEST(MainWindowServices, SymbolLibraryOfTheEditorFromTheSymbolFolder)
{
    CMFCApplication1Dlg window;
    CQorAppSettings settings;
    window.m_pAppSettings = &settings;
    // No project and no symbol folder: no library.
    EXPECT_EQ(CString(), window.GetSymbolLibraryPath());
    // The separator is added where the folder does not end in one, so both spellings give the same
    // path. An empty folder gives an empty path and not a bare "\SymbolLibrary.lib".
    const struct
    {
        const wchar_t* folder;
        const wchar_t* path;
    } cases[] = {{L"C:\\Kelmio\\Symbols", L"C:\\Kelmio\\Symbols\\SymbolLibrary.lib"},
                 {L"C:\\Kelmio\\Symbols\\", L"C:\\Kelmio\\Symbols\\SymbolLibrary.lib"},
                 {L"", L""}};
    for (const auto& c : cases) {
        settings.Set(L"Path_Symbols", RyVariant().Set(CString(c.folder)));
        EXPECT_EQ(CString(c.path), window.GetSymbolLibraryPath()) << CString(c.folder).ToNarrow(CP_UTF8);
    }
    window.m_pAppSettings = nullptr;
}
