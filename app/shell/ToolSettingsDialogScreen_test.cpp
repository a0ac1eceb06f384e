// The settings dialog on the screen, driven by real clicks and keys: each
// page shows the stored settings and changes them at once, the pictures of
// the three pages go to the build folder (settings_paths.bmp,
// settings_colors.bmp, settings_uart.bmp). With KELMIO_SETTINGS_DIALOG_KEY
// (settings_dialog_check.py) the written registry key is left for the
// script to read with "wine reg query".
#include "DevicesTestUtil.h"
#include "MFCApplication1Dlg.h"
#include "ScreenBmpTestUtil.h"
#include "ShellTestUtil.h"
#include "ToolSettingsDialog.h"
#include "WindowTestUtil.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{
CString KeepKey()
{
    wchar_t buf[MAX_PATH] = {};
    return GetEnvironmentVariableW(L"KELMIO_SETTINGS_DIALOG_KEY", buf, MAX_PATH) ? CString(buf) : CString();
}

// A main window that read its settings from the test's key and shares
// its look settings, as the start-up leaves them.
template <class Window>
struct SettingsBenchOf
{
    shelltest::BuildSetup setup;
    Window window;
    explicit SettingsBenchOf(const wchar_t* sub, const wchar_t* storedBaud,
                             const std::function<void(CMFCApplication1Dlg&)>& more = nullptr)
    {
        CString keep = KeepKey();
        if (!keep.IsEmpty()) {
            RegDeleteTreeW(HKEY_CURRENT_USER, setup.key);
            setup.key = keep + L"\\" + sub;
            CMFCApplication1Dlg::s_strRegistryKey = setup.key;
        }
        CMFCApplication1Dlg probe;
        probe.WriteRegistryValue(L"WorkPath", L"C:\\alt\\work");
        probe.WriteRegistryValue(L"SharedPath", L"C:\\alt\\share");
        probe.WriteRegistryValue(L"SymbolPath", L"C:\\alt\\symbole");
        probe.WriteRegistryValue(L"ControlPath", L"C:\\alt\\vorlagen");
        probe.WriteRegistryValue(L"CRCanvas", CStringHelper::Format(L"%d", (int)RGB(0x20, 0x80, 0xC0)));
        probe.WriteRegistryValue(L"COM_Port", L"3");
        probe.WriteRegistryValue(L"COM_Baud", storedBaud);
        probe.WriteRegistryValue(L"COM_Timing", L"150");
        probe.WriteRegistryValue(L"PS_SUPPORT", L"0");
        if (more)
            more(probe);
        window.m_pAppSettings = &window.m_AppSettings;
        RyVariant value;
        void* look = window.m_MainAppWindow.GetSettings();
        window.m_AppSettings.Set(L"NoxSettings", value.Set(look, L"CNoxSettings"));
        window.ReadSettings();
    }
    ~SettingsBenchOf()
    {
        // The script reads the key afterwards and removes it itself.
        if (!KeepKey().IsEmpty())
            setup.key = L"software\\KelmioTest\\nothing_to_remove";
    }
};
typedef SettingsBenchOf<CMFCApplication1Dlg> SettingsBench;

class CProbePaths : public CToolSettingsPanePaths
{
public:
    using CToolSettingsPanePaths::CToolSettingsPanePaths;
    bool BrowseFolder(CString& path, const CString& title) override
    {
        if (m_bReal)
            return CToolSettingsPanePaths::BrowseFolder(path, title);
        m_Titles.push_back(title.Std());
        m_Started.push_back(path.Std());
        if (m_Answers.empty())
            return false;
        path = m_Answers.front();
        m_Answers.erase(m_Answers.begin());
        return !path.IsEmpty();
    }
    std::vector<CString> m_Answers;
    std::vector<std::wstring> m_Titles, m_Started;
    bool m_bReal = false;
};

class CProbeUart : public CToolSettingsPaneUART
{
public:
    using CToolSettingsPaneUART::CToolSettingsPaneUART;
    void ShowRestartNotice() override { ++m_nNotices; }
    int m_nNotices = 0;
};

class CProbeDialog : public CToolSettingsDialog
{
public:
    using CToolSettingsDialog::CToolSettingsDialog;
    CProbePaths* Paths() { return static_cast<CProbePaths*>(m_pPaths); }
    CProbeUart* Uart() { return static_cast<CProbeUart*>(m_pUart); }

protected:
    void CreatePages() override
    {
        m_pPaths = new CProbePaths(m_pMainWindow);
        m_pColors = new CToolSettingsPaneColors(m_pMainWindow);
        m_pUart = new CProbeUart(m_pMainWindow);
    }
};

// Steps from a thread timer inside the dialog's modal loop; each returns
// true when done. A step not done within 20 s fails and ends the dialog.
std::vector<std::function<bool()>> s_steps;
size_t s_step = 0;
DWORD s_stepStart = 0;
CDialog* s_dialog = nullptr;
void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    static bool s_busy = false;
    if (s_busy || s_step >= s_steps.size())
        return;
    if (::GetTickCount() - s_stepStart > 20000) {
        ADD_FAILURE() << "step " << s_step << " not done within 20 s";
        s_step = s_steps.size();
        s_dialog->EndDialog(IDABORT);
        return;
    }
    s_busy = true;
    if (s_steps[s_step]()) {
        ++s_step;
        s_stepStart = ::GetTickCount();
    }
    s_busy = false;
}

INT_PTR RunDialog(CDialog& dialog, std::vector<std::function<bool()>> steps)
{
    s_steps = std::move(steps);
    s_step = 0;
    s_stepStart = ::GetTickCount();
    s_dialog = &dialog;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &StepTimer);
    INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    s_dialog = nullptr;
    return result;
}

COLORREF ScreenPixel(int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

CString Text(HWND window)
{
    wchar_t buffer[512] = {};
    ::GetWindowTextW(window, buffer, 512);
    return buffer;
}

CString ComboText(CComboBox& combo, int index)
{
    CString text;
    if (index >= 0)
        combo.GetLBText(index, text);
    return text;
}

// The real click on a list entry.
void ClickListItem(CListBox& list, int index)
{
    RECT item = {};
    ::SendMessageW(list.GetSafeHwnd(), LB_GETITEMRECT, index, (LPARAM)&item);
    ClickReal(list.GetSafeHwnd(), (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

bool Shown(CWnd* page) { return page && ::IsWindowVisible(page->GetSafeHwnd()); }

// The page's picture, with the dialog's frame around it.
void SavePicture(CDialog& dialog, const char* name)
{
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    CRect r;
    dialog.GetWindowRect(&r);
    EXPECT_TRUE(SaveScreenBmp(name, r)) << name;
}
} // namespace

TEST(ScreenSettingsDialog, EachPageShowsAndStoresAtOnce)
{
    WINDOW_REQUIRE_SCREEN();
    SettingsBench bench(L"Changed", L"3");
    CMFCApplication1Dlg& window = bench.window;
    CNoxSettings* look = window.m_MainAppWindow.GetSettings();
    CProbeDialog dialog(&window);
    COLORREF picked = 0;
    DWORD waitUntil = 0;
    auto settle = [&waitUntil](DWORD ms) {
        if (waitUntil == 0)
            waitUntil = ::GetTickCount() + ms;
        if (::GetTickCount() < waitUntil)
            return false;
        waitUntil = 0;
        return true;
    };
    INT_PTR result = RunDialog(dialog, {
        [&]() {
            if (!::IsWindowVisible(dialog.GetSafeHwnd()))
                return false;
            ::SetForegroundWindow(dialog.GetSafeHwnd());
            ::SetWindowPos(dialog.GetSafeHwnd(), HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE);
            EXPECT_EQ(CString(L"Einstellungen"), Text(dialog.GetSafeHwnd()));
            EXPECT_EQ(3, dialog.m_List.GetCount());
            CString t;
            dialog.m_List.GetText(0, t);
            EXPECT_EQ(CString(L"Pfade"), t);
            dialog.m_List.GetText(2, t);
            EXPECT_EQ(CString(L"UART"), t);
            EXPECT_EQ(0, dialog.m_List.GetCurSel());
            EXPECT_TRUE(Shown(dialog.m_pPaths));
            EXPECT_FALSE(Shown(dialog.m_pColors));
            EXPECT_FALSE(Shown(dialog.m_pUart));
            EXPECT_EQ(CString(L"C:\\alt\\work"), Text(dialog.Paths()->m_Work.GetSafeHwnd()));
            EXPECT_EQ(CString(L"C:\\alt\\share"), Text(dialog.Paths()->m_Share.GetSafeHwnd()));
            EXPECT_EQ(CString(L"C:\\alt\\symbole"), Text(dialog.Paths()->m_Symbols.GetSafeHwnd()));
            EXPECT_EQ(CString(L"C:\\alt\\vorlagen"), Text(dialog.Paths()->m_Templates.GetSafeHwnd()));
            EXPECT_NE(0, ::GetWindowLongW(dialog.Paths()->m_Work.GetSafeHwnd(), GWL_STYLE) & ES_READONLY);
            EXPECT_EQ(BST_UNCHECKED, dialog.m_PropertyInt.GetCheck());
            return true;
        },
        [&]() {
            if (!settle(400))
                return false;
            SavePicture(dialog, "..\\settings_paths.bmp");
            // The page's background and the one-pixel frame around it.
            CRect frame;
            dialog.m_Frame.GetWindowRect(&frame);
            EXPECT_EQ(look->Col_ClientBackground, ScreenPixel(frame.left + 2, frame.bottom - 3));
            EXPECT_EQ(look->Col_BorderColor, ScreenPixel(frame.left - 1, frame.CenterPoint().y));
            EXPECT_EQ(look->Col_BorderColor, ScreenPixel(frame.CenterPoint().x, frame.bottom));
            // Folders chosen with a final backslash lose it.
            dialog.Paths()->m_Answers = {L"D:\\Work\\", L"C:\\", L""};
            ClickReal(dialog.Paths()->m_BrowseWork.GetSafeHwnd(), 8, 8);
            return true;
        },
        [&]() {
            if (Text(dialog.Paths()->m_Work.GetSafeHwnd()) != L"D:\\Work")
                return false;
            EXPECT_EQ(CString(L"D:\\Work"), window.m_AppSettings.Get(L"Path_Work").GetString());
            EXPECT_EQ(L"C:\\alt\\work", dialog.Paths()->m_Started.back()) << "the browser starts at the edit's text";
            EXPECT_EQ(L"Bitte wählen Sie den Pfad zum \"Work\"-Verzeichnis aus.", dialog.Paths()->m_Titles.back());
            ClickReal(dialog.Paths()->m_BrowseShare.GetSafeHwnd(), 8, 8);
            return true;
        },
        [&]() {
            if (Text(dialog.Paths()->m_Share.GetSafeHwnd()) != L"C:")
                return false;
            EXPECT_EQ(CString(L"C:"), window.m_AppSettings.Get(L"Path_Share").GetString());
            // A cancelled choice changes nothing.
            ClickReal(dialog.Paths()->m_BrowseTemplates.GetSafeHwnd(), 8, 8);
            return true;
        },
        [&]() {
            if (dialog.Paths()->m_Titles.size() < 3)
                return false;
            EXPECT_EQ(L"Bitte wählen Sie den Pfad zum \"Controls\"-Verzeichnis aus.", dialog.Paths()->m_Titles.back());
            EXPECT_EQ(CString(L"C:\\alt\\vorlagen"), window.m_AppSettings.Get(L"Path_Templates").GetString());
            EXPECT_EQ(CString(L"C:\\alt\\vorlagen"), Text(dialog.Paths()->m_Templates.GetSafeHwnd()));
            ClickListItem(dialog.m_List, 1);
            return true;
        },
        [&]() {
            if (!Shown(dialog.m_pColors))
                return false;
            EXPECT_FALSE(Shown(dialog.m_pPaths));
            EXPECT_FALSE(Shown(dialog.m_pUart));
            return true;
        },
        [&]() {
            if (!settle(400))
                return false;
            SavePicture(dialog, "..\\settings_colors.bmp");
            // The button of the colour scheme shows (its face is dark).
            {
                CRect scheme;
                dialog.m_pColors->m_GlobalColors.GetWindowRect(&scheme);
                EXPECT_NE(look->Col_ClientBackground, ScreenPixel(scheme.left + 10, scheme.CenterPoint().y));
            }
            // The colour button shows the stored canvas colour.
            CRect button;
            dialog.m_pColors->m_CanvasColor.GetWindowRect(&button);
            EXPECT_EQ(RGB(0x20, 0x80, 0xC0), ScreenPixel(button.CenterPoint().x, button.CenterPoint().y));
            EXPECT_EQ(RGB(0x20, 0x80, 0xC0), dialog.m_pColors->m_CanvasColor.GetColor());
            ClickReal(dialog.m_pColors->m_CanvasColor.GetSafeHwnd(), 10, 10);
            return true;
        },
        [&]() {
            HWND palette = CMFCColorButton::GetOpenPaletteWindow();
            if (!palette)
                return false;
            CRect cell = CMFCColorButton::GetPaletteCellRect(3);
            picked = CMFCColorButton::GetPaletteColors()[3];
            ClickReal(palette, cell.CenterPoint().x, cell.CenterPoint().y);
            return true;
        },
        [&]() {
            if (CMFCColorButton::GetOpenPaletteWindow())
                return false;
            EXPECT_EQ(picked, (COLORREF)window.m_AppSettings.Get(L"Color_Canvas").GetDWORD());
            // The UART page, opened with Ctrl held: the power-supply switch
            // shows. The keys go to the dialog, which the palette had left.
            ::SetForegroundWindow(dialog.GetSafeHwnd());
            dialog.m_List.SetFocus();
            return true;
        },
        [&]() {
            if (::GetForegroundWindow() != dialog.GetSafeHwnd())
                return false;
            INPUT ctrl = {};
            ctrl.type = INPUT_KEYBOARD;
            ctrl.ki.wVk = VK_CONTROL;
            ::SendInput(1, &ctrl, sizeof(ctrl));
            return true;
        },
        [&]() {
            // Held once this thread has taken the key in.
            if (!(::GetKeyState(VK_CONTROL) & 0x8000))
                return false;
            ClickListItem(dialog.m_List, 2);
            return true;
        },
        [&]() {
            if (!Shown(dialog.m_pUart))
                return false;
            INPUT ctrl = {};
            ctrl.type = INPUT_KEYBOARD;
            ctrl.ki.wVk = VK_CONTROL;
            ctrl.ki.dwFlags = KEYEVENTF_KEYUP;
            ::SendInput(1, &ctrl, sizeof(ctrl));
            CProbeUart* uart = dialog.Uart();
            EXPECT_TRUE(::IsWindowVisible(uart->m_PowerSupply.GetSafeHwnd())) << "opened with Ctrl held";
            EXPECT_EQ(255, uart->m_Port.GetCount());
            EXPECT_EQ(CString(L"3"), ComboText(uart->m_Port, uart->m_Port.GetCurSel()));
            // A stored 3 is no serial rate: the list shows the link's 9600.
            EXPECT_EQ(CString(L"9600"), ComboText(uart->m_Baud, uart->m_Baud.GetCurSel()));
            EXPECT_EQ(3, window.m_AppSettings.Get(L"UART_BAUD").GetInt()) << "kept until the user picks one";
            EXPECT_EQ(51, uart->m_Timing.GetCount());
            EXPECT_EQ(CString(L"50"), ComboText(uart->m_Timing, 0));
            EXPECT_EQ(CString(L"100"), ComboText(uart->m_Timing, 1));
            EXPECT_EQ(CString(L"200"), ComboText(uart->m_Timing, 2));
            EXPECT_EQ(CString(L"5000"), ComboText(uart->m_Timing, 50));
            EXPECT_EQ(-1, uart->m_Timing.GetCurSel()) << "150 is no entry";
            return true;
        },
        [&]() {
            if (!settle(400))
                return false;
            SavePicture(dialog, "..\\settings_uart.bmp");
            CProbeUart* uart = dialog.Uart();
            // Two steps down from 9600: 19200.
            uart->m_Baud.SetFocus();
            KeyReal(VK_DOWN);
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (window.m_AppSettings.Get(L"UART_BAUD").GetInt() != 19200)
                return false;
            // From no selection three steps down: 50, 100, 200.
            dialog.Uart()->m_Timing.SetFocus();
            KeyReal(VK_DOWN);
            KeyReal(VK_DOWN);
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (window.m_AppSettings.Get(L"UART_Timing").GetInt() != 200)
                return false;
            dialog.Uart()->m_Port.SetFocus();
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (window.m_AppSettings.Get(L"UART_Port").GetInt() != 4)
                return false;
            ClickReal(dialog.Uart()->m_PowerSupply.GetSafeHwnd(), 5, 8);
            return true;
        },
        [&]() {
            if (dialog.Uart()->m_nNotices < 1)
                return false;
            EXPECT_EQ(CString(L"1"), window.ReadRegistryValue(L"PS_SUPPORT")) << "written at once";
            ClickReal(dialog.m_PropertyInt.GetSafeHwnd(), 5, 5);
            return true;
        },
        [&]() {
            if (!window.m_AppSettings.Get(L"PropertyInt").GetBool())
                return false;
            // Cancel keeps every change: the store has them already.
            ClickReal(dialog.m_Cancel.GetSafeHwnd(), 10, 8);
            return true;
        },
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(s_steps.size(), s_step);
    window.WriteSettings();
    EXPECT_EQ(CString(L"D:\\Work"), window.ReadRegistryValue(L"WorkPath"));
    EXPECT_EQ(CString(L"19200"), window.ReadRegistryValue(L"COM_Baud"));
    EXPECT_EQ(CString(L"200"), window.ReadRegistryValue(L"COM_Timing"));
}

TEST(ScreenSettingsDialog, AStoredPrescalerShowsTheLinksRateAndTheScanKeepsThePort)
{
    WINDOW_REQUIRE_SCREEN();
    SettingsBench bench(L"Untouched", L"3");
    CMFCApplication1Dlg& window = bench.window;
    CProbeDialog dialog(&window);
    INT_PTR result = RunDialog(dialog, {
        [&]() {
            if (!::IsWindowVisible(dialog.GetSafeHwnd()))
                return false;
            ::SetForegroundWindow(dialog.GetSafeHwnd());
            ClickListItem(dialog.m_List, 2);
            return true;
        },
        [&]() {
            if (!Shown(dialog.m_pUart))
                return false;
            CProbeUart* uart = dialog.Uart();
            EXPECT_FALSE(::IsWindowVisible(uart->m_PowerSupply.GetSafeHwnd())) << "without Ctrl: hidden";
            EXPECT_EQ(CString(L"9600"), ComboText(uart->m_Baud, uart->m_Baud.GetCurSel()));
            // The port scan marks the ports Windows knows.
            ClickReal(uart->m_Scan.GetSafeHwnd(), 10, 8);
            return true;
        },
        [&]() {
            CProbeUart* uart = dialog.Uart();
            if (uart->m_Port.GetCount() != 255 || uart->m_bFilling)
                return false;
            bool forms = true;
            for (int i = 0; i < 255; ++i) {
                CString text = ComboText(uart->m_Port, i), number = CStringHelper::Format(L"%d", i + 1);
                forms &= text == number || text == number + L" (*)";
            }
            EXPECT_TRUE(forms) << "every entry \"n\" or \"n (*)\"";
            EXPECT_EQ(2, uart->m_Port.GetCurSel()) << "the stored port stays selected";
            // A marked entry stores its number alone.
            uart->m_Port.SetFocus();
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (window.m_AppSettings.Get(L"UART_Port").GetInt() != 4)
                return false;
            KeyReal(VK_ESCAPE);
            return true;
        },
    });
    EXPECT_EQ(IDCANCEL, result);
    window.WriteSettings();
    EXPECT_EQ(CString(L"3"), window.ReadRegistryValue(L"COM_Baud"));
    EXPECT_EQ(CString(L"150"), window.ReadRegistryValue(L"COM_Timing"));
    EXPECT_EQ(CString(L"4"), window.ReadRegistryValue(L"COM_Port"));
}

TEST(ScreenSettingsDialog, TheCommandWritesTheChangesAlsoAfterCancel)
{
    WINDOW_REQUIRE_SCREEN();
    SettingsBench bench(L"Command", L"19200");
    CMFCApplication1Dlg& window = bench.window;
    // The command's own dialog, found on this thread by its caption.
    auto openDialog = []() -> HWND {
        HWND found = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM out) -> BOOL {
                if (::IsWindowVisible(w) && Text(w) == L"Einstellungen") {
                    *(HWND*)out = w;
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&found);
        return found;
    };
    HWND dialog = nullptr;
    std::vector<std::function<bool()>> steps = {
        [&]() {
            dialog = openDialog();
            if (!dialog)
                return false;
            ::SetForegroundWindow(dialog);
            HWND list = ::GetDlgItem(dialog, 1002);
            RECT item = {};
            ::SendMessageW(list, LB_GETITEMRECT, 2, (LPARAM)&item);
            ClickReal(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
            return true;
        },
        [&]() {
            HWND timing = nullptr;
            for (HWND page = ::GetWindow(dialog, GW_CHILD); page && !timing; page = ::GetWindow(page, GW_HWNDNEXT))
                if (::IsWindowVisible(page))
                    timing = ::GetDlgItem(page, 1124);
            if (!timing)
                return false;
            ::SetFocus(timing);
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (window.m_AppSettings.Get(L"UART_Timing").GetInt() != 50)
                return false;
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    };
    s_steps = steps;
    s_step = 0;
    s_stepStart = ::GetTickCount();
    s_dialog = nullptr;
    // A lost step closes the dialog instead of holding the run.
    UINT_PTR guard = ::SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (s_step < s_steps.size() && ::GetTickCount() - s_stepStart > 20000) {
            ADD_FAILURE() << "step " << s_step << " not done within 20 s";
            s_step = s_steps.size();
            ::PostMessageW(::GetForegroundWindow(), WM_COMMAND, IDCANCEL, 0);
        }
    });
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        static bool s_busy = false;
        if (s_busy || s_step >= s_steps.size())
            return;
        s_busy = true;
        if (s_steps[s_step]()) {
            ++s_step;
            s_stepStart = ::GetTickCount();
        }
        s_busy = false;
    });
    window.OnSettings();
    ::KillTimer(nullptr, timer);
    ::KillTimer(nullptr, guard);
    EXPECT_EQ(s_steps.size(), s_step);
    EXPECT_EQ(CString(L"50"), window.ReadRegistryValue(L"COM_Timing")) << "written by the command after Cancel";
    EXPECT_EQ(CString(L"19200"), window.ReadRegistryValue(L"COM_Baud"));
}

namespace
{
// A main window whose boxes are recorded instead of shown.
class CBoxWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString&, UINT) override
    {
        m_Boxes.push_back(text.Std());
        return IDOK;
    }
    std::vector<std::wstring> m_Boxes;
};

// "Einstellungen" of the main window, its dialog found on this thread by
// its caption and driven by steps from a thread timer; a lost step closes
// the dialog instead of holding the run.
void RunSettingsCommand(CMFCApplication1Dlg& window, std::vector<std::function<bool()>> steps)
{
    s_steps = std::move(steps);
    s_step = 0;
    s_stepStart = ::GetTickCount();
    s_dialog = nullptr;
    UINT_PTR guard = ::SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (s_step < s_steps.size() && ::GetTickCount() - s_stepStart > 20000) {
            ADD_FAILURE() << "step " << s_step << " not done within 20 s";
            s_step = s_steps.size();
            ::PostMessageW(::GetForegroundWindow(), WM_COMMAND, IDCANCEL, 0);
        }
    });
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        static bool s_busy = false;
        if (s_busy || s_step >= s_steps.size())
            return;
        s_busy = true;
        if (s_steps[s_step]()) {
            ++s_step;
            s_stepStart = ::GetTickCount();
        }
        s_busy = false;
    });
    window.OnSettings();
    ::KillTimer(nullptr, timer);
    ::KillTimer(nullptr, guard);
    EXPECT_EQ(s_steps.size(), s_step);
}

HWND SettingsDialogOfThisThread()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            if (::IsWindowVisible(w) && Text(w) == L"Einstellungen") {
                *(HWND*)out = w;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&found);
    return found;
}
} // namespace

// A new COM port for the chosen CAN-UART converter is used at once: the
// converter is opened again on it when the dialog closes, and what fails
// names the port.
TEST(ScreenSettingsDialog, ANewPortReachesTheChosenConverterAtOnce)
{
    WINDOW_REQUIRE_SCREEN();
    SettingsBenchOf<CBoxWindow> bench(L"Converter", L"9600", [](CMFCApplication1Dlg& probe) {
        probe.WriteRegistryValue(L"COM_Port", L"250");
        probe.WriteRegistryValue(L"CanAdapterSelected", L"UART Converter");
    });
    CBoxWindow& window = bench.window;
    shelltest::LineRecorder lines;
    window.SetOutputSink(&lines);
    window.StartCanAdapter();
    const std::wstring failedAt250 = L"CAN-Adapter: Failed to open [UART Converter]    Error: The requested Device "
                                     L"CAN-UART interface (COM250) cannot be opened";
    ASSERT_EQ(std::vector<std::wstring>{failedAt250}, lines.Lines());
    ASSERT_EQ(1u, window.m_Boxes.size());
    window.m_Boxes.clear();

    HWND dialog = nullptr;
    RunSettingsCommand(window, {
        [&]() {
            dialog = SettingsDialogOfThisThread();
            if (!dialog)
                return false;
            ::SetForegroundWindow(dialog);
            HWND list = ::GetDlgItem(dialog, 1002);
            RECT item = {};
            ::SendMessageW(list, LB_GETITEMRECT, 2, (LPARAM)&item);
            ClickReal(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
            return true;
        },
        [&]() {
            HWND port = nullptr;
            for (HWND page = ::GetWindow(dialog, GW_CHILD); page && !port; page = ::GetWindow(page, GW_HWNDNEXT))
                if (::IsWindowVisible(page))
                    port = ::GetDlgItem(page, 1122);
            if (!port)
                return false;
            ::SetFocus(port);
            KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (window.m_AppSettings.Get(L"UART_Port").GetInt() != 251)
                return false;
            // Nothing is opened while the dialog is open.
            EXPECT_EQ(1u, lines.Lines().size());
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    const std::wstring failedAt251 = L"CAN-Adapter: Failed to open [UART Converter]    Error: The requested Device "
                                     L"CAN-UART interface (COM251) cannot be opened";
    EXPECT_EQ((std::vector<std::wstring>{failedAt250, failedAt251}), lines.Lines());
    ASSERT_EQ(1u, window.m_Boxes.size());
    EXPECT_NE(std::wstring::npos, window.m_Boxes[0].find(L"(COM251)")) << CString(window.m_Boxes[0].c_str()).ToNarrow();
    EXPECT_EQ(std::wstring::npos, window.m_Boxes[0].find(L"DLL"));
    EXPECT_EQ(CString(L"251"), window.ReadRegistryValue(L"COM_Port"));

    // A change of the dialog that leaves the serial settings alone opens nothing.
    RunSettingsCommand(window, {
        [&]() {
            dialog = SettingsDialogOfThisThread();
            if (!dialog)
                return false;
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    EXPECT_EQ(2u, lines.Lines().size());
    EXPECT_EQ(1u, window.m_Boxes.size());
    window.SetOutputSink(nullptr);
}

// The same with the converter on its pseudo-terminal (sim/canuart, which
// runs this suite): the port the user picks opens it when the dialog closes.
TEST(LiveScreenSettingsConverter, ThePickedPortOpensTheConverterAtOnce)
{
    wchar_t portText[16] = {};
    if (!GetEnvironmentVariableW(L"KELMIO_UCONV_PORT", portText, 16))
        GTEST_SKIP() << "run by canuart.py";
    WINDOW_REQUIRE_SCREEN();
    const int port = _wtoi(portText);
    ASSERT_TRUE(port > 1 && port < 250);
    SettingsBenchOf<CBoxWindow> bench(L"LiveConverter", L"9600", [](CMFCApplication1Dlg& probe) {
        probe.WriteRegistryValue(L"COM_Port", L"250");
        probe.WriteRegistryValue(L"CAN_Baud", L"1");
        probe.WriteRegistryValue(L"CanAdapterSelected", L"UART Converter");
    });
    CBoxWindow& window = bench.window;
    shelltest::LineRecorder lines;
    window.SetOutputSink(&lines);
    window.StartCanAdapter();
    ASSERT_EQ(1u, lines.Lines().size());
    EXPECT_FALSE(window.m_CanCom.GetOpen());
    window.m_Boxes.clear();

    HWND dialog = nullptr;
    RunSettingsCommand(window, {
        [&]() {
            dialog = SettingsDialogOfThisThread();
            if (!dialog)
                return false;
            ::SetForegroundWindow(dialog);
            HWND list = ::GetDlgItem(dialog, 1002);
            RECT item = {};
            ::SendMessageW(list, LB_GETITEMRECT, 2, (LPARAM)&item);
            ClickReal(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
            return true;
        },
        [&]() {
            HWND combo = nullptr;
            for (HWND page = ::GetWindow(dialog, GW_CHILD); page && !combo; page = ::GetWindow(page, GW_HWNDNEXT))
                if (::IsWindowVisible(page))
                    combo = ::GetDlgItem(page, 1122);
            if (!combo)
                return false;
            // The user picks the converter's port with the keyboard.
            ::SetFocus(combo);
            KeyReal(VK_HOME);
            for (int i = 1; i < port; ++i)
                KeyReal(VK_DOWN);
            return true;
        },
        [&]() {
            if (window.m_AppSettings.Get(L"UART_Port").GetInt() != port)
                return false;
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    ASSERT_EQ(2u, lines.Lines().size());
    EXPECT_EQ(L"CAN-Adapter: Started [UART Converter] @ 500 KBit/s", lines.Lines()[1]);
    EXPECT_TRUE(window.m_Boxes.empty());
    EXPECT_TRUE(window.m_CanCom.GetOpen());
    EXPECT_EQ(CCanComunication::UART_CONVERTER, window.m_CanCom.GetAdapterKind());
    // The converter got its set-up frame on the new port.
    wchar_t setup[MAX_PATH] = {};
    ASSERT_TRUE(GetEnvironmentVariableW(L"KELMIO_UCONV_SETUP", setup, MAX_PATH));
    std::vector<std::string> frames;
    for (DWORD start = ::GetTickCount(); frames.empty() && ::GetTickCount() - start < 10000;) {
        ::Sleep(10);
        frames = devtest::RecordLines(setup);
    }
    // 500 kbit/s: speed code 3.
    EXPECT_EQ(std::vector<std::string>{"AA55120301000000000000000000010000000017"}, frames);
    window.m_CanCom.Close();
    window.SetOutputSink(nullptr);
}

namespace
{
// The shell's folder browser of this thread (not the settings dialog): a
// dialog holding a static with the prompt.
HWND FolderBrowser(HWND settings, const CString& prompt)
{
    struct Search
    {
        HWND settings;
        CString prompt;
        HWND found = nullptr;
    } search{settings, prompt};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM data) -> BOOL {
            Search* s = (Search*)data;
            wchar_t cls[32] = {};
            ::GetClassNameW(w, cls, 32);
            if (w == s->settings || wcscmp(cls, L"#32770") != 0 || !::IsWindowVisible(w))
                return TRUE;
            for (HWND c = ::GetWindow(w, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                if (Text(c) == s->prompt) {
                    s->found = w;
                    return FALSE;
                }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}
} // namespace

TEST(ScreenSettingsDialog, TheFolderBrowserOfTheFileLayerChoosesTheFolder)
{
    WINDOW_REQUIRE_SCREEN();
    SettingsBench bench(L"Browser", L"9600");
    CMFCApplication1Dlg& window = bench.window;
    CProbeDialog dialog(&window);
    const CString prompt = L"Bitte wählen Sie den Pfad zum \"Work\"-Verzeichnis aus.";
    INT_PTR result = RunDialog(dialog, {
        [&]() {
            if (!::IsWindowVisible(dialog.GetSafeHwnd()))
                return false;
            dialog.Paths()->m_bReal = true;
            ::SetForegroundWindow(dialog.GetSafeHwnd());
            ClickReal(dialog.Paths()->m_BrowseWork.GetSafeHwnd(), 8, 8);
            return true;
        },
        [&]() {
            HWND browser = FolderBrowser(dialog.GetSafeHwnd(), prompt);
            if (!browser)
                return false;
            ::PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
        [&]() {
            if (FolderBrowser(dialog.GetSafeHwnd(), prompt))
                return false;
            EXPECT_EQ(CString(L"C:\\alt\\work"), window.m_AppSettings.Get(L"Path_Work").GetString()) << "cancelled";
            ClickReal(dialog.Paths()->m_BrowseWork.GetSafeHwnd(), 8, 8);
            return true;
        },
        [&]() {
            HWND browser = FolderBrowser(dialog.GetSafeHwnd(), prompt);
            if (!browser)
                return false;
            ::PostMessageW(browser, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&]() {
            if (FolderBrowser(dialog.GetSafeHwnd(), prompt))
                return false;
            CString stored = window.m_AppSettings.Get(L"Path_Work").GetString();
            EXPECT_FALSE(stored.IsEmpty());
            EXPECT_NE(CString(L"\\"), stored.Right(1)) << (LPCTSTR)stored;
            EXPECT_EQ(stored, Text(dialog.Paths()->m_Work.GetSafeHwnd()));
            KeyReal(VK_ESCAPE);
            return true;
        },
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(s_steps.size(), s_step);
}
