// The main window as the program shows it, run modally with its start-up:
// frame and project window, its picture, the smallest size, the close
// questions, the trace file, the keys of the logic editor, and a key
// without a template folder. Real keys through SendInput: the suites run
// in the screen case of shell_tests.
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include "ShellTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include "MainWindowTestUtil.h"
#include "HelpSystem.h"
#include <functional>
#include <gtest/gtest.h>

using shelltest::BuildSetup;
using namespace mainwndtest;

namespace
{
// A logic sheet that records what the keys ask of it.
class CMainWindowScreenRecordingSheet : public CPaneProjectView
{
public:
    explicit CMainWindowScreenRecordingSheet(TestMsgSequence& sequence) : m_Sequence(sequence) {}
    void DeleteSelection() override { m_Sequence.Add("DeleteSelection"); }
    void Undo() override { m_Sequence.Add("Undo"); }
    void MoveSelection(UINT key) override { m_Sequence.Add("MoveSelection " + std::to_string(key)); }

private:
    TestMsgSequence& m_Sequence;
};

// A project whose save fails or succeeds on request.
class CStubProject : public CProjectMainFrame
{
public:
    CStubProject(CWnd* parent) : CProjectMainFrame(0, parent) {}
    bool SaveProject(CString path, bool, bool) override
    {
        ++m_nSaves;
        if (!m_bSaveWorks || path.IsEmpty())
            return false;
        m_bModified = false;
        return true;
    }
    bool m_bSaveWorks = false;
    int m_nSaves = 0;
};

class CTestMainWindow : public CMFCApplication1Dlg
{
public:
    void ShowRegistryError() override { ++m_nRegistryErrors; }
    void ShowHelp() override { ++m_nHelp; }
    int m_nRegistryErrors = 0;
    int m_nHelp = 0;
};

} // namespace

TEST(ScreenMainWindow, StartsWithFrameAndProjectAndClosesOnlyWhenAnswered)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CTestMainWindow window;
    CStubProject* stub = nullptr;
    HWND box = nullptr;
    CString trace;
    auto answer = [&](const wchar_t* button) {
        return [&, button]() {
            box = OpenBox();
            if (!box)
                return false;
            HWND b = ButtonOf(box, button);
            EXPECT_NE(nullptr, b) << (LPCTSTR)CString(button);
            Click(b ? b : ButtonOf(box, L"Nein"));
            return true;
        };
    };
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()))
                return false;
            trace = window.m_strTraceFile;
            EXPECT_TRUE(Exists(trace)) << (LPCTSTR)trace;
            // The application name and the project file, none yet.
            EXPECT_EQ(CString(L"Kelmio Prüfstand: "), Text(window.GetSafeHwnd()));
            EXPECT_EQ(1, window.m_HardwareTemplates.GetSize());
            EXPECT_EQ(0, window.m_nRegistryErrors);
            // The window at a size of its own, then the picture.
            window.SetWindowPos(nullptr, 20, 20, 1100, 680, SWP_NOZORDER);
            return true;
        },
        [&]() {
            ::UpdateWindow(window.GetSafeHwnd());
            ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            CRect client;
            window.GetClientRect(&client);
            EXPECT_TRUE(window.m_MainAppWindow.GetSafeHwnd() != nullptr);
            EXPECT_EQ(WS_VISIBLE, ::GetWindowLongW(window.m_MainAppWindow.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE);
            EXPECT_EQ(1, window.m_Projects.GetSize());
            CRect project;
            window.m_Projects[0]->GetWindowRect(&project);
            window.ScreenToClient(&project);
            EXPECT_EQ(CRect(0, 100, client.Width(), client.Height()), project);
            // (the client area: without a window manager the caption is not drawn)
            CRect whole = client;
            window.ClientToScreen(&whole);
            EXPECT_TRUE(SaveScreenBmp("..\\main_window.bmp", whole));
            // The frame's header beside the logo and the project window's
            // background, as they stand on the screen.
            CRect frame;
            ::GetWindowRect(window.m_MainAppWindow.GetSafeHwnd(), &frame);
            HDC screen = ::GetDC(nullptr);
            COLORREF header = ::GetPixel(screen, frame.right - 30, frame.top + 8);
            // The project window: the header band of its logic sheet pane
            // (dark, framed black) as the pane manager placed it.
            CProjectMainFrame* frameWnd = window.m_Projects[0];
            CSplitter::PaneIdentifier pane = CSplitter::PANE_NONE;
            CSplitter* holder = frameWnd->m_PaneManager.FindSplitterContainingPane(
                frameWnd->GetPaneCaption(CProjectMainFrame::PANE_SHEET), &pane);
            CRect band;
            if (holder) {
                band = holder->GetPaneRect(pane);
                band.bottom = band.top + holder->GetHeaderHeight();
                ::MapWindowPoints(holder->GetSafeHwnd(), nullptr, (LPPOINT)&band, 2);
            }
            COLORREF bandTop = holder ? ::GetPixel(screen, band.left + 40, band.top) : CLR_INVALID;
            COLORREF bandInside = holder ? ::GetPixel(screen, band.right - 8, band.top + band.Height() / 2) : CLR_INVALID;
            ::ReleaseDC(nullptr, screen);
            EXPECT_EQ(window.m_MainAppWindow.GetSettings()->Col_MainBackground, header);
            EXPECT_NE(nullptr, holder) << "the sheet is in the layout of the project window";
            EXPECT_EQ(RGB(0, 0, 0), bandTop) << "frame line of the header";
            EXPECT_EQ(RGB(0x40, 0x40, 0x40), bandInside);
            EXPECT_NE(nullptr, frameWnd->m_pProjectView->GetSafeHwnd()) << "the real logic sheet";
            // The smallest size a drag can reach.
            MINMAXINFO info = {};
            window.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
            EXPECT_EQ(1024, info.ptMinTrackSize.x);
            EXPECT_EQ(600, info.ptMinTrackSize.y);
            // A modified project whose save fails.
            delete window.m_Projects[0];
            stub = new CStubProject(&window.m_MainAppWindow);
            window.m_Projects[0] = stub;
            stub->m_bModified = true;
            window.m_strProjectPath = L"C:\\projekt.vdp";
            window.PostMessage(WM_CLOSE);
            return true;
        },
        answer(L"Abbrechen"),
        [&]() {
            if (OpenBox())
                return false;
            EXPECT_TRUE(::IsWindowVisible(window.GetSafeHwnd())) << "cancelled, yet closed";
            EXPECT_EQ(0, stub->m_nSaves);
            window.PostMessage(WM_CLOSE);
            return true;
        },
        answer(L"Ja"),
        [&]() {
            if (OpenBox())
                return false;
            EXPECT_TRUE(::IsWindowVisible(window.GetSafeHwnd())) << "the save failed, yet closed";
            EXPECT_EQ(1, stub->m_nSaves);
            EXPECT_TRUE(stub->m_bModified);
            window.PostMessage(WM_CLOSE);
            return true;
        },
        answer(L"Nein"),
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(7u, g_step);
    EXPECT_EQ(0, window.m_Projects.GetSize());
    EXPECT_FALSE(trace.IsEmpty());
    EXPECT_FALSE(Exists(trace)) << "the trace file stayed after a normal end";
}

TEST(ScreenMainWindow, KeysReachTheLogicSheetWhileTheApplicationAreaHasTheFocus)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CTestMainWindow window;
    TestMsgSequence sheet, frame;
    // In place of the project window's sheet while the window runs; the
    // frame keeps and deletes its own.
    CMainWindowScreenRecordingSheet recorder(sheet);
    // The top of the wiring switch's cell on the screen: the plain
    // background, or the highlight of a pressed switch.
    auto wiringCellTop = [&window]() {
        CRect bar;
        window.m_Toolbar.GetWindowRect(&bar);
        HDC screen = ::GetDC(nullptr);
        COLORREF c = ::GetPixel(screen, bar.left + 20 * CNoxToolbar::CELL_SIZE + 2, bar.top);
        ::ReleaseDC(nullptr, screen);
        return c;
    };
    static TestMsgSequence* s_frame = nullptr;
    static WNDPROC s_old = nullptr;
    s_frame = &frame;
    auto keyUpDown = [](WORD key, bool up) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof(in));
    };
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()))
                return false;
            CProjectMainFrame* project = window.m_Projects[0];
            project->m_pProjectView = &recorder;
            // The toolbar's two switches as the start-up set them.
            EXPECT_FALSE(window.m_Toolbar.GetSwitch(20041));
            EXPECT_TRUE(window.m_Toolbar.GetSwitch(20042));
            EXPECT_EQ(window.m_MainAppWindow.GetSettings()->Col_MainBackground, wiringCellTop());
            // What reaches the application area after the shortcuts.
            HWND area = window.m_MainAppWindow.GetSafeHwnd();
            s_old = (WNDPROC)::SetWindowLongPtrW(area, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == WM_KEYDOWN && s_frame)
                    s_frame->Add("key " + std::to_string((int)w));
                // The dialog's own key handling asks the focus window about the key.
                // (asked twice for some keys: counted once per key message)
                static DWORD s_lastTime = 0;
                static WPARAM s_lastKey = 0;
                if (m == WM_GETDLGCODE && l && ((MSG*)l)->message == WM_KEYDOWN && s_frame) {
                    const MSG* key = (const MSG*)l;
                    if (key->time != s_lastTime || key->wParam != s_lastKey)
                        s_frame->Add("dialog " + std::to_string((int)key->wParam));
                    s_lastTime = key->time;
                    s_lastKey = key->wParam;
                }
                return ::CallWindowProcW(s_old, h, m, w, l);
            });
            ::SetForegroundWindow(window.GetSafeHwnd());
            ::SetFocus(area);
            return true;
        },
        [&]() {
            if (::GetFocus() != window.m_MainAppWindow.GetSafeHwnd()) {
                ::SetFocus(window.m_MainAppWindow.GetSafeHwnd());
                return false;
            }
            KeyReal(VK_DELETE);
            keyUpDown(VK_CONTROL, false);
            KeyReal('Z');
            return true;
        },
        [&]() {
            // Ctrl stays down until the Z has been handled.
            if (sheet.Entries().size() < 2)
                return false;
            keyUpDown(VK_CONTROL, true);
            KeyReal('Z');
            for (WORD key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
                KeyReal(key);
            return true;
        },
        [&]() {
            if (sheet.Entries().size() < 6)
                return false;
            EXPECT_EQ(window.m_MainAppWindow.GetSafeHwnd(), ::GetFocus());
            KeyReal(VK_F4);
            KeyReal(VK_F1);
            return true;
        },
        [&]() {
            if (window.m_nHelp == 0)
                return false; // F1 is the last key
            EXPECT_TRUE(sheet.Matches({"DeleteSelection", "Undo", "MoveSelection 37", "MoveSelection 38",
                                       "MoveSelection 39", "MoveSelection 40"}));
            // Every key but F1 goes on to the dialog's own key handling.
            TestMsgSequence reached;
            for (const std::string& e : frame.Entries())
                if (e.compare(0, 7, "dialog ") == 0 && e != "dialog 17")
                    reached.Add(e);
            EXPECT_TRUE(reached.Matches({"dialog 46", "dialog 90", "dialog 90", "dialog 37", "dialog 38", "dialog 39",
                                         "dialog 40", "dialog 115"}));
            EXPECT_TRUE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_WIRING_MODE));
            EXPECT_TRUE(window.m_Toolbar.GetSwitch(20041));
            EXPECT_FALSE(window.m_Toolbar.GetSwitch(20042));
            // The toolbar was drawn again with the switch pressed.
            EXPECT_EQ(window.m_MainAppWindow.GetSettings()->Col_MenuPopupHighlight, wiringCellTop());
            // Away from the application area the keys do nothing.
            ::SetFocus(window.m_Projects[0]->GetSafeHwnd());
            EXPECT_NE(window.m_MainAppWindow.GetSafeHwnd(), ::GetFocus());
            EXPECT_FALSE(window.OnKeyShortcut(VK_F4, false));
            EXPECT_FALSE(window.OnKeyShortcut(VK_F1, false));
            EXPECT_EQ(1, window.m_nHelp);
            EXPECT_TRUE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_WIRING_MODE));
            ::SetFocus(window.m_MainAppWindow.GetSafeHwnd());
            KeyReal(VK_F4);
            return true;
        },
        [&]() {
            if (window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_WIRING_MODE))
                return false;
            EXPECT_FALSE(window.m_Toolbar.GetSwitch(20041));
            EXPECT_TRUE(window.m_Toolbar.GetSwitch(20042));
            ::SetWindowLongPtrW(window.m_MainAppWindow.GetSafeHwnd(), GWLP_WNDPROC, (LONG_PTR)s_old);
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    s_frame = nullptr;
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(6u, g_step);
    EXPECT_EQ(1, window.m_nHelp);
}

TEST(ScreenMainWindow, EmptyTemplateFolderClosesTheWindowAfterTheStartUp)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup(false);
    CTestMainWindow window;
    INT_PTR result = RunWindow(window, {});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, window.m_nRegistryErrors);
    // The start-up ran to its end; the shutdown did not, so the trace file
    // stays.
    EXPECT_EQ(1, window.m_Projects.GetSize());
    EXPECT_FALSE(window.m_strTraceFile.IsEmpty());
    EXPECT_TRUE(Exists(window.m_strTraceFile));
    window.m_TraceFile.Close();
    CXFile::Delete(window.m_strTraceFile);
}

// "Hardwareeditor" opens the editor on the window's own list of templates;
// closed with "OK" and nothing changed, the list stays as it was.
TEST(ScreenMainWindow, HardwareEditorWorksOnTheWindowsTemplates)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CTestMainWindow window;
    auto findEditor = []() {
        HWND found = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM data) -> BOOL {
                if (::IsWindowVisible(w) && Text(w) == L"Hardwareeditor") {
                    *(HWND*)data = w;
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&found);
        return found;
    };
    bool editorSeen = false;
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()))
                return false;
            EXPECT_EQ(1, window.m_HardwareTemplates.GetSize());
            window.PostMessage(WM_COMMAND, CMFCApplication1Dlg::ID_HARDWARE_EDITOR);
            return true;
        },
        [&]() {
            HWND editor = findEditor();
            if (!editor)
                return false;
            editorSeen = true;
            HWND list = ::GetDlgItem(editor, 1020);
            EXPECT_EQ(1, (int)::SendMessageW(list, CB_GETCOUNT, 0, 0));
            wchar_t name[64] = {};
            ::SendMessageW(list, CB_GETLBTEXT, 0, (LPARAM)name);
            EXPECT_EQ(CString(L"Plain"), CString(name));
            Click(::GetDlgItem(editor, 1105));
            return true;
        },
        [&]() {
            if (findEditor())
                return false;
            EXPECT_EQ(1, window.m_HardwareTemplates.GetSize());
            EXPECT_FALSE(window.m_HardwareTemplates[0].modified);
            window.PostMessage(WM_CLOSE);
            return true;
        },
        [&]() {
            if (HWND box = OpenBox())
                Click(ButtonOf(box, L"Nein"));
            return true;
        },
    });
    EXPECT_TRUE(editorSeen);
    EXPECT_EQ(IDOK, result);
}

namespace
{
// A window whose "Speichern" only counts.
class CSaveCountingWindow : public CTestMainWindow
{
public:
    bool OnFileSave() override
    {
        ++m_nSaves;
        return true;
    }
    int m_nSaves = 0;
};
} // namespace

// The shortcuts the "Datei" menu shows: Strg+S saves and Strg+O opens the
// file dialog, wherever the focus is in the window.
TEST(ScreenMainWindow, ControlKeysOfTheFileMenuRunTheirCommands)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CSaveCountingWindow window;
    // Ctrl held (pressed again should the display's keyboard state, taken
    // over when the window became the foreground one, have let it go),
    // then the key.
    auto withCtrl = [](WORD key) {
        return [key]() {
            if (::GetAsyncKeyState(VK_CONTROL) >= 0) {
                KeyStateReal(VK_CONTROL, true);
                return false;
            }
            KeyReal(key);
            return true;
        };
    };
    INT_PTR result = RunWindow(window, {
        FocusApplicationArea(window),
        withCtrl('S'),
        [&]() {
            if (window.m_nSaves == 0)
                return false;
            KeyStateReal(VK_CONTROL, false);
            EXPECT_EQ(1, window.m_nSaves);
            // With the focus in the project window as well.
            HWND project = window.m_Projects[0]->GetSafeHwnd();
            ::SetFocus(project);
            HWND focus = ::GetFocus();
            return focus == project || ::IsChild(project, focus);
        },
        withCtrl('O'),
        [&]() {
            HWND dialog = OpenFileDialog();
            if (!dialog)
                return false;
            KeyStateReal(VK_CONTROL, false);
            EXPECT_EQ(1, window.m_nSaves);
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
        CloseOnceGone(window, [] { return OpenFileDialog() != nullptr; }),
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(6u, g_step);
}

// "Datei" -> "Neu" picked with the mouse, then at once a click on the
// toolbar's "Verdrahtung": both happen.
TEST(ScreenMainWindow, ToolbarClickRightAfterAMenuCommandCounts)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CTestMainWindow window;
    CString name;
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()))
                return false;
            window.m_Projects[0]->m_Project.info.Name = L"Vorher";
            return true;
        },
        ClickFirstMenuItem(window),
        ClickPopupRow(window, 0),
        [&]() {
            if (window.m_MainAppWindow.GetMenu()->IsPopupOpen())
                return false;
            EXPECT_FALSE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_WIRING_MODE));
            // The wiring switch's cell.
            POINT p = {20 * CNoxToolbar::CELL_SIZE + 12, 12};
            ::ClientToScreen(window.m_Toolbar.GetSafeHwnd(), &p);
            ::SetCursorPos(p.x, p.y);
            ::ScreenToClient(window.m_Toolbar.GetSafeHwnd(), &p);
            ClickReal(window.m_Toolbar.GetSafeHwnd(), p.x, p.y);
            return true;
        },
        [&]() {
            if (!window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_WIRING_MODE) ||
                !window.m_Projects[0]->m_Project.info.Name.IsEmpty())
                return false;
            EXPECT_TRUE(window.m_Toolbar.GetSwitch(20041));
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(5u, g_step);
}

namespace
{
// A step: once the menu's popup is open, a real click on the row of the
// command.
std::function<bool()> ClickPopupCommand(CMFCApplication1Dlg& window, UINT id)
{
    return [&window, id]() {
        CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
        if (!menu->IsPopupOpen())
            return false;
        const auto& rows = menu->GetPopup()->GetItem()->SubItems;
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].nID == id)
                return ClickPopupRow(window, (int)row)();
        ADD_FAILURE() << "no row of command " << id << " in the open popup";
        return true;
    };
}

// A key pressed with Alt held, on the real keyboard.
void AltKey(WORD key)
{
    KeyStateReal(VK_MENU, true);
    KeyReal(key);
    KeyStateReal(VK_MENU, false);
}

// The window has ended: its modal loop came back (a step that waits for it
// is never done; should the window stay, the step's time runs out, the test
// fails and the window is closed by force).
bool WaitsForTheEnd() { return false; }
} // namespace

// "Datei" -> "Speichern" picked with the mouse, at once "Datei" ->
// "Beenden": the window ends, without a question (the project is saved).
TEST(ScreenMainWindow, FileExitWithTheMouseRightAfterAnotherMenuCommandEndsTheWindow)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CSaveCountingWindow window;
    CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
    INT_PTR result = RunWindow(window, {
        ClickFirstMenuItem(window),
        ClickPopupCommand(window, CMFCApplication1Dlg::ID_FILE_SAVE),
        [&]() { return window.m_nSaves == 1 && !menu->IsPopupOpen(); },
        ClickFirstMenuItem(window),
        ClickPopupCommand(window, CMFCApplication1Dlg::ID_FILE_EXIT),
        WaitsForTheEnd,
    });
    EXPECT_EQ(IDOK, result) << "the window did not end on \"Beenden\"";
    EXPECT_EQ(5u, g_step);
    EXPECT_EQ(1, window.m_nSaves);
    EXPECT_EQ(nullptr, window.GetSafeHwnd());
}

// The "Datei" menu from the keyboard alone, in the running window: Alt+D opens
// it, Down, Down, Enter runs its third command ("Speichern": "Wiederherstellen"
// is disabled without a backup); F10, Right, Escape, Escape leaves no popup
// and the focus where it was; Alt+D, then B ("&Beenden") ends the window.
TEST(ScreenMainWindow, TheFileMenuFromTheKeyboardRunsItsCommandsAndEnds)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CSaveCountingWindow window;
    CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
    HWND area = nullptr;
    auto hotRow = [&]() { return menu->IsPopupOpen() ? menu->GetPopup()->GetHotRow() : -2; };
    auto rowOf = [&](UINT id) {
        const auto& rows = menu->GetPopup()->GetItem()->SubItems;
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].nID == id)
                return (int)row;
        return -1;
    };
    INT_PTR result = RunWindow(window, {
        FocusApplicationArea(window),
        [&]() {
            area = ::GetFocus();
            AltKey('D');
            return true;
        },
        [&]() {
            if (hotRow() != 0)
                return false;
            const int restore = rowOf(CMFCApplication1Dlg::ID_FILE_RESTORE);
            EXPECT_GT(restore, 0);
            if (restore > 0) {
                EXPECT_FALSE(menu->GetPopup()->GetItem()->SubItems[restore].bEnabled);
            }
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (hotRow() != rowOf(CMFCApplication1Dlg::ID_FILE_OPEN))
                return false;
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (hotRow() != rowOf(CMFCApplication1Dlg::ID_FILE_SAVE))
                return false;
            KeyReal(VK_RETURN);
            return true;
        },
        [&]() {
            if (window.m_nSaves != 1 || menu->IsPopupOpen())
                return false;
            EXPECT_EQ(area, ::GetFocus());
            KeyReal(VK_F10);
            return true;
        },
        [&]() {
            if (menu->GetKeyItem() != 0)
                return false;
            KeyReal(VK_RIGHT);
            return true;
        },
        [&]() {
            if (menu->GetKeyItem() != 1)
                return false;
            KeyReal(VK_ESCAPE);
            return true;
        },
        [&]() {
            if (menu->GetKeyItem() != -1)
                return false;
            KeyReal(VK_ESCAPE);
            return true;
        },
        [&]() {
            // The second Escape has been taken once no key waits in the
            // thread's queue.
            if (HIWORD(::GetQueueStatus(QS_KEY)) & QS_KEY)
                return false;
            EXPECT_FALSE(menu->IsPopupOpen());
            EXPECT_EQ(-1, menu->GetKeyItem());
            EXPECT_EQ(area, ::GetFocus()) << "the focus moved";
            EXPECT_EQ(1, window.m_nSaves);
            AltKey('D');
            return true;
        },
        [&]() {
            if (hotRow() != 0)
                return false;
            KeyReal('B');
            return true;
        },
        WaitsForTheEnd,
    });
    EXPECT_EQ(IDOK, result) << "the window did not end on Alt+D, B";
    EXPECT_EQ(11u, g_step);
    EXPECT_EQ(1, window.m_nSaves);
}

namespace
{
class CHelpTestWindow : public CMFCApplication1Dlg
{
public:
    void ShowRegistryError() override {}
};

// The visible help window of this thread, or null.
CHelpSystem* OpenHelpWindow()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM data) -> BOOL {
            if (::IsWindowVisible(w) && dynamic_cast<CHelpSystem*>(CWnd::FromHandlePermanent(w))) {
                *(HWND*)data = w;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&found);
    return found ? dynamic_cast<CHelpSystem*>(CWnd::FromHandlePermanent(found)) : nullptr;
}

// Pixels of the window's rectangle on the screen darker than mid-grey: text.
// (Copied off the screen at once: pixel by pixel it takes seconds.)
int DarkPixels(CWnd* window)
{
    CRect r;
    window->GetWindowRect(&r);
    r.DeflateRect(2, 2);
    if (r.Width() <= 0 || r.Height() <= 0)
        return 0;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = r.Width();
    info.bmiHeader.biHeight = -r.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP copy = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, copy);
    ::BitBlt(dc, 0, 0, r.Width(), r.Height(), screen, r.left, r.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    int dark = 0;
    const DWORD* p = (const DWORD*)bits;
    for (int i = 0; p && i < r.Width() * r.Height(); ++i) {
        DWORD c = p[i];
        if ((c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100)
            ++dark;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(copy);
    ::DeleteDC(dc);
    return dark;
}
} // namespace

// F1 on the application area opens the help window showing its topic tree
// and the first topic's text at once, without a click on a topic.
TEST(ScreenMainWindow, F1OpensTheHelpWithItsTreeAndATopicDrawn)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CString fixture = CString(KELMIO_TESTDATA "/toolkit/help_window.qhf");
    fixture.Replace(L'/', L'\\');
    ASSERT_TRUE(::CopyFileW(fixture, setup.build.shared.File(L"GERMAN.qhf"), FALSE));
    CHelpTestWindow window;
    int treeInk = 0, topicInk = 0;
    DWORD helpSeen = 0;
    CString shown;
    INT_PTR result = RunWindow(window, {
        FocusApplicationArea(window),
        [&]() {
            KeyReal(VK_F1);
            return true;
        },
        [&]() {
            CHelpSystem* help = OpenHelpWindow();
            if (!help)
                return false;
            ::RedrawWindow(help->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            treeInk = DarkPixels(help->GetTopicGrid());
            topicInk = DarkPixels(help->GetContentView());
            if (!helpSeen)
                helpSeen = ::GetTickCount();
            if (topicInk == 0 && ::GetTickCount() - helpSeen < 3000)
                return false; // until it has been drawn
            CRect shot;
            help->GetWindowRect(&shot);
            EXPECT_TRUE(SaveScreenBmp("..\\main_window_help.bmp", shot));
            shown = CString(help->GetContentView()->GetEditor()->GetText().c_str());
            help->PostMessage(WM_CLOSE);
            return true;
        },
        CloseOnceGone(window, [] { return OpenHelpWindow() != nullptr; }),
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(4u, g_step);
    EXPECT_EQ(CString(L"Anlasser."), shown.Trim());
    EXPECT_GT(treeInk, 100) << "the topic titles";
    EXPECT_GT(topicInk, 20) << "the first topic's text";
}
