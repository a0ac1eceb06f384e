// The menu bar and the question boxes in the running program: Kelmio_Core.exe
// started as run.sh starts it (by app/shell/menu_window.py, with a project
// on its command line), and this test as its user, in a process of its own,
// with real input only. From each title of the bar the pointer goes as a
// hand goes, in steps down and to the right, to each row of the title's
// popup, where the popup must still be the title's own, and clicks there:
// what runs must be that row's command, read from the window that opens
// (closed again by keyboard, or by its closing button where keys do not
// close it), the output pane or the popup the row opens; in such a popup
// the pointer goes on along the row and to each of its rows and clicks
// there too. The question before the compiler's download page is answered
// "Nein", the service request is cancelled. First, though, the
// close question on a changed project: "Abbrechen" chosen with Tab (and
// Shift+Tab) and taken with Enter keeps the program running and the project
// unsaved; at the end "Nein" (Tab, Enter) lets it end.
//
// KELMIO_WINDOW_MENU: the project's path; KELMIO_ROAD_DIR: the bench folder.
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

const int kCell = 64;          // a title's cell on the bar
const int kTextAbovePopup = 22; // from a title's text to the bar's lower edge
const int kCloseButtonId = 1084; // the memory editor's "Schließen"

enum RowKind
{
    SEPARATOR,
    COMMAND,
    SUBMENU, // its own popup opens beside it; each of its rows is walked to and clicked
    LAST,    // "Beenden": the session's end, taken at the end
};

struct Row
{
    const wchar_t* text;
    RowKind kind;
    // What the user sees of the command: a text of the window that opens
    // (its title and texts), or of a new line of the output pane; empty for
    // a command that shows nothing beyond itself; none for a row not clicked.
    const wchar_t* seen;
    // For a row with a popup of its own, what each of that popup's rows
    // shows, as seen above (empty: whatever they show).
    std::vector<const wchar_t*> children = {};
};

struct Title
{
    const wchar_t* text;
    std::vector<Row> rows;
};

const std::vector<Title>& Menu()
{
    static const std::vector<Title> menu = {
        {L"Datei",
         {{L"Neu", COMMAND, L""},
          {L"Öffnen...", COMMAND, L"Öffnen"},
          {L"Wiederherstellen", COMMAND, L""},
          {L"Speichern", COMMAND, L""}, // the file dialog only for a project without a name
          {L"Speichern unter...", COMMAND, L"Speichern"},
          {nullptr, SEPARATOR, nullptr},
          {L"Drucken...", COMMAND, L"Druck"},
          {nullptr, SEPARATOR, nullptr},
          {L"Zuletzt geöffnete Dateien", SUBMENU, nullptr},
          {nullptr, SEPARATOR, nullptr},
          {L"Beenden", LAST, nullptr}}},
        {L"Bearbeiten",
         {{L"Rückgängig", COMMAND, L""},
          {L"Verdrahtung", COMMAND, L""},
          {L"Standard", COMMAND, L""},
          {nullptr, SEPARATOR, nullptr},
          {L"Symboleditor", COMMAND, L"Symbol"},
          {L"Hardwareeditor", COMMAND, L"Hardwareeditor"},
          {nullptr, SEPARATOR, nullptr},
          {L"Sprache", COMMAND, L""}, // no languages in a fresh installation: no entries
          {L"CAN Adapter", SUBMENU, nullptr,
           {L"CAN-Adapter: Disabled", L"[PEAK PCan USB]", L"[Ginko VTG203 B]", L"[UART Converter]"}},
          {L"CAN Baudrate", SUBMENU, nullptr},
          {L"Einstellungen", COMMAND, L"Einstellungen"}}},
        {L"Ansicht",
         {{L"Zoom", SUBMENU, nullptr},
          {nullptr, SEPARATOR, nullptr},
          {L"Fensteranordnung zurücksetzen", COMMAND, L""},
          {L"Erweiterte Informationen", COMMAND, L""},
          {L"CAN Datenverkehr", COMMAND, L"CAN Datenverkehr"}}},
        {L"Projekt",
         {{L"Projektinfo", COMMAND, L"Projekt"},
          {L"Projektseite", SUBMENU, nullptr,
           {L"", L"Projektseite umbenennen", L"einzige Projektseite nicht löschen"}},
          {nullptr, SEPARATOR, nullptr},
          {L"CAN-Variablen bearbeiten", COMMAND, L"CAN Nachrichten"},
          {L"CAN-Eprom flashen", COMMAND, L"Leave OS to FLB"}, // no adapter
          {nullptr, SEPARATOR, nullptr},
          {L"Compilieren", COMMAND, L"COMPILER STARTED"}}},
        {L"Hardware",
         {{L"HW Informationen auslesen", COMMAND, L"No CAN tranceiver found"}, // no adapter
          {L"Export QHX (Logic + CanEprom)", COMMAND, L"QHX"},
          {nullptr, SEPARATOR, nullptr},
          {L"CAN ProgID", COMMAND, L"ProgID"},
          {L"ECU Baudrate ändern", SUBMENU, nullptr, std::vector<const wchar_t*>(7, L"No CAN tranceiver found")},
          {L"Speichereditor", COMMAND, L"No CAN tranceiver found"}, // no adapter,
          {L"Erweitertes Flashen", COMMAND, L"Erweitertes Flashen"},
          {nullptr, SEPARATOR, nullptr},
          {L"Flash Device", COMMAND, L"Flash"}}},
        {L"Hilfe",
         {{L"Hilfe", COMMAND, L"Hilfe"}, // the help window of the installation
          {L"Info", COMMAND, L"Info"},
          {L"Download Microchip XC-16 compiler", COMMAND, L"zum Download öffnen?"}, // answered "Nein",
          {L"Nach Update suchen", COMMAND, L"kein Updateserver eingerichtet"},
          {L"Tolvane Version", COMMAND, L"Version"},
          {nullptr, SEPARATOR, nullptr},
          {L"Servicemail", COMMAND, L"No valid receiver"}}},
    };
    return menu;
}

// The popups of the program on the screen (their window name), first the
// top one.
std::vector<HWND> Popups(DWORD pid)
{
    std::vector<HWND> popups;
    for (HWND w : ProgramWindows(pid))
        if (TextOf(w) == L"NOXMenu")
            popups.push_back(w);
    return popups;
}


void WindowMenuShiftTab()
{
    KeyStateReal(VK_SHIFT, true);
    KeyReal(VK_TAB);
    KeyStateReal(VK_SHIFT, false);
}

class MenuUser : public ProgramUser
{
public:
    POINT barBottomLeft = {0, 0};
    int rowHeight = 0;

    // Each step of the pointer taken by the program before the next, as
    // the moves of a hand come one after the other.
    void Walk(POINT from, POINT to, int steps = 12)
    {
        for (int i = 1; i <= steps; ++i) {
            MoveMouseTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
            WaitUntilIdle(pid, main, 5000);
        }
    }
    POINT TitleText(int title) const
    {
        return POINT{barBottomLeft.x + title * kCell + kCell / 2, barBottomLeft.y - kTextAbovePopup};
    }
    // The popups closed with Escape, one level at a time.
    void CloseMenus()
    {
        for (int i = 0; i < 4 && !Popups(pid).empty(); ++i) {
            ::SetForegroundWindow(main);
            KeyReal(VK_ESCAPE);
            WaitFor([&] { return Popups(pid).size() < 2 || i > 0; }, 2000);
        }
        WaitFor([&] { return Popups(pid).empty(); }, 5000);
        KeyReal(VK_ESCAPE); // the bar's keyboard selection
        WaitUntilIdle(pid, main, 5000);
    }
    // The windows of the program above the main one, but popups.
    std::vector<HWND> Others()
    {
        std::vector<HWND> found;
        for (HWND w : ProgramWindows(pid))
            if (w != main && TextOf(w) != L"NOXMenu" && ClassOf(w) != L"tooltips_class32")
                found.push_back(w);
        return found;
    }
    // The button that closes a window which keys do not close, clicked: its
    // cancel or close button first, OK last. Whether there was one.
    bool ClickClosingButton(HWND w)
    {
        for (int id : {IDCANCEL, kCloseButtonId}) {
            HWND b = FindChild(w, id);
            if (b && ::IsWindowEnabled(b)) {
                ClickAt(Centre(RectOf(b)));
                return true;
            }
        }
        for (const wchar_t* text : {L"Schließen", L"Abbrechen", L"Cancel", L"Nein", L"OK"}) {
            HWND b = FindChildByText(w, text);
            if (b && ::IsWindowEnabled(b)) {
                ClickAt(Centre(RectOf(b)));
                return true;
            }
        }
        return false;
    }
    // Every window above the main one closed: Escape, then Alt+F4, then its
    // closing button clicked, then Enter for one that stays. A question
    // about the compiler's download page is answered "Nein" (Tab from "Ja",
    // then Enter). Whether all are closed.
    bool CloseOthers()
    {
        for (int round = 0; round < 12; ++round) {
            std::vector<HWND> others = Others();
            if (others.empty()) {
                // A command still at work may open its window later: what
                // is open counts once the program waits for input again.
                const DWORD start = ::GetTickCount();
                WaitUntilIdle(pid, main);
                if (::GetTickCount() - start > 2000)
                    log.Line("busy", std::to_wstring(::GetTickCount() - start) + L" ms until the program took input again");
                others = Others();
                if (others.empty())
                    return true;
            }
            HWND w = others.front();
            ::SetForegroundWindow(w);
            // Keys only while one of these windows is in front: one that is
            // going away would pass them to the main window behind it.
            auto inFront = [&] {
                std::vector<HWND> now = Others();
                return std::find(now.begin(), now.end(), ::GetForegroundWindow()) != now.end();
            };
            WaitFor([&] { return ::GetForegroundWindow() == w || !::IsWindowVisible(w); }, 5000);
            if (!::IsWindowVisible(w) || !inFront())
                continue;
            if (AllTexts(w).find(L"Download") != std::wstring::npos && AllTexts(w).find(L"Nein") != std::wstring::npos) {
                KeyReal(VK_TAB);
                KeyReal(VK_RETURN);
            } else if (round % 4 == 0)
                KeyReal(VK_ESCAPE);
            else if (round % 4 == 1)
                AltF4();
            else if (round % 4 != 2 || !ClickClosingButton(w))
                KeyReal(VK_RETURN);
            WaitFor([&] { return !::IsWindow(w) || !::IsWindowVisible(w); }, 4000);
        }
        return Others().empty();
    }
};

} // namespace

TEST(WindowMenu, EveryRowReachedOnAHandsWayRunsItsOwnCommand)
{
    const std::wstring project = Env(L"KELMIO_WINDOW_MENU");
    if (project.empty())
        GTEST_SKIP() << "run by menu_window.py beside the running program";
    MenuUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    WaitFor([&] { return TextOf(user.main).find(L"Menuedemo") != std::wstring::npos; }, 30000);
    user.log.Line("title", TextOf(user.main));
    RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    WaitUntilIdle(user.pid, user.main);

    // Where the bar is: the popup of "Datei" (Alt+D) opens below its cell,
    // the first one.
    KeyWith(VK_MENU, 'D');
    ASSERT_TRUE(WaitFor([&] { return Popups(user.pid).size() == 1; }, 10000)) << "Alt+D opens no popup";
    RECT first = RectOf(Popups(user.pid).front());
    user.barBottomLeft = POINT{first.left, first.top};
    user.CloseMenus();
    // The rows: a line of the menu's font and 7, a separator 3.
    HFONT font = ::CreateFontW(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE line = {0, 0};
    ::GetTextExtentPoint32W(screen, L"Ag", 2, &line);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);
    user.rowHeight = line.cy + 7;

    // ---- the close question, first on the project as it was opened ----------------------
    // A change: the block "NOT" dragged from the library onto the sheet, the
    // library's folder opened with a double click on its name.
    auto isBox = [](HWND w) { return ClassOf(w) == L"Nox Dialog" && ::GetWindow(w, GW_OWNER) != nullptr; };
    WIN32_FILE_ATTRIBUTE_DATA savedBefore = {};
    ASSERT_TRUE(::GetFileAttributesExW(project.c_str(), GetFileExInfoStandard, &savedBefore));
    {
        HWND tree = FindChild(user.main, kLibraryTreeId);
        ASSERT_NE(nullptr, tree);
        const RECT sheet = user.Sheet();
        HTREEITEM folder = TreeFind(tree, user.pid, nullptr, L"Logik");
        ASSERT_NE(nullptr, folder) << "no folder \"Logik\" in the library pane";
        HTREEITEM item = nullptr;
        for (int attempt = 0; attempt < 3 && !item; ++attempt) {
            item = TreeFind(tree, user.pid, folder, L"NOT");
            RECT r = item ? TreeItemRect(tree, user.pid, item) : RECT{0, 0, 0, 0};
            if (r.right > r.left)
                break;
            item = nullptr;
            DoubleClickAt(Centre(TreeItemRect(tree, user.pid, folder)));
            WaitFor([&] {
                HTREEITEM child = TreeFind(tree, user.pid, folder, L"NOT");
                RECT c = child ? TreeItemRect(tree, user.pid, child) : RECT{0, 0, 0, 0};
                return c.right > c.left;
            }, 3000);
        }
        ASSERT_NE(nullptr, item) << "no block \"NOT\" in the library pane";
        Picture before = Grab(sheet);
        DragFromTo(Centre(TreeItemRect(tree, user.pid, item)), POINT{sheet.left + 200, sheet.top + 100});
        EXPECT_TRUE(user.WaitNoCapture());
        ASSERT_TRUE(WaitForChange(before, 30000)) << "the drop drew nothing on the sheet";
        WaitUntilIdle(user.pid, user.main);
    }

    // "Datei" -> "Beenden" (Alt+D, B): the question; Tab twice from "Ja" to
    // "Abbrechen", Shift+Tab back and Tab again, then Enter.
    auto askToClose = [&]() -> HWND {
        ::SetForegroundWindow(user.main);
        KeyWith(VK_MENU, 'D');
        WaitFor([&] { return Popups(user.pid).size() == 1; }, 10000);
        KeyReal('B');
        HWND box = user.WaitDialog(isBox, 15000);
        if (box)
            WaitFor([&] { return !AllTexts(box).empty(); }, 5000);
        return box;
    };
    HWND box = askToClose();
    ASSERT_NE(nullptr, box) << "no question when closing a changed project";
    const std::wstring asked = AllTexts(box);
    user.log.Line("close-question", asked);
    EXPECT_NE(std::wstring::npos, asked.find(L"Wollen Sie diese speichern?")) << Utf8(asked);
    ::SetForegroundWindow(box);
    WaitFor([&] { return ::GetForegroundWindow() == box; }, 2000);
    KeyReal(VK_TAB);
    KeyReal(VK_TAB);
    WindowMenuShiftTab();
    KeyReal(VK_TAB);
    WaitUntilIdle(user.pid, box);
    ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    WaitUntilIdle(user.pid, box);
    SaveScreenBmp(user.Artefact("close_question_cancel.bmp").c_str(), RectOf(box));
    KeyReal(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000));
    WaitUntilIdle(user.pid, user.main);
    // "Abbrechen": the program runs on, nothing saved, no further window.
    ASSERT_TRUE(::IsWindow(user.main) && ::IsWindowVisible(user.main)) << "the program ended on \"Abbrechen\"";
    WIN32_FILE_ATTRIBUTE_DATA now = {};
    ::GetFileAttributesExW(project.c_str(), GetFileExInfoStandard, &now);
    EXPECT_EQ(0, CompareFileTime(&now.ftLastWriteTime, &savedBefore.ftLastWriteTime)) << "the project was saved";
    EXPECT_TRUE(user.Others().empty()) << "a window after \"Abbrechen\": " << Utf8(AllTexts(user.Others().front()));
    user.log.Line("after-cancel", TextOf(user.main));
    user.CloseOthers();

    const std::vector<Title>& menu = Menu();
    std::vector<std::string> wrong;
    for (int t = 0; t < (int)menu.size(); ++t) {
        const Title& title = menu[(size_t)t];
        std::vector<int> tops;
        int y = 0;
        for (const Row& row : title.rows) {
            tops.push_back(y);
            y += row.kind == SEPARATOR ? 3 : user.rowHeight;
        }
        for (int r = 0; r < (int)title.rows.size(); ++r) {
            const Row& row = title.rows[(size_t)r];
            if (row.kind == SEPARATOR || row.kind == LAST)
                continue;
            const std::string what = Utf8(std::wstring(title.text) + L" -> " + row.text);
            SCOPED_TRACE(what);
            if (!user.CloseOthers()) {
                wrong.push_back(what + ": a window stays open: " + Utf8(AllTexts(user.Others().front())));
                break;
            }
            const POINT from = user.TitleText(t);
            HWND popup = nullptr;
            auto opened = [&] {
                std::vector<HWND> p = Popups(user.pid);
                return p.size() == 1 && RectOf(popup = p.front()).left == user.barBottomLeft.x + t * kCell;
            };
            // One click, also right after a box has gone: it must open the
            // title's popup.
            ClickAt(from);
            if (!WaitFor(opened, 15000)) {
                SaveScreenBmp(user.Artefact(("nopopup_" + std::to_string(t) + "_" + std::to_string(r) + ".bmp").c_str()).c_str(),
                              mainRect);
                GUITHREADINFO gui = {};
                gui.cbSize = sizeof(gui);
                ::GetGUIThreadInfo(::GetWindowThreadProcessId(user.main, nullptr), &gui);
                wrong.push_back(what + ": the click on the title opens no popup below it (capture: " +
                                (gui.hwndCapture ? Utf8(ClassOf(gui.hwndCapture) + L" " + TextOf(gui.hwndCapture)) : "none") +
                                ", active: " + (gui.hwndActive ? Utf8(ClassOf(gui.hwndActive)) : "none") + ")");
                user.CloseMenus();
                continue;
            }
            const RECT shown = RectOf(popup);
            if (shown.bottom - shown.top != y)
                wrong.push_back(Utf8(title.text) + ": popup " + std::to_string(shown.bottom - shown.top) +
                                " high, the rows " + std::to_string(y));
            // Aimed at the row's text, three quarters along the popup.
            const POINT to = {shown.left + (shown.right - shown.left) * 3 / 4,
                              shown.top + tops[(size_t)r] + user.rowHeight / 2};
            const size_t linesBefore = ListBoxLines(user.Output()).size();
            const std::wstring titleBefore = TextOf(user.main);
            user.Walk(from, to);
            std::vector<HWND> open = Popups(user.pid);
            const bool same = !open.empty() && std::find(open.begin(), open.end(), popup) != open.end() &&
                              RectOf(popup).left == shown.left;
            if (!same) {
                SaveScreenBmp(user.Artefact(("switched_" + std::to_string(t) + "_" + std::to_string(r) + ".bmp").c_str()).c_str(),
                              mainRect);
                wrong.push_back(what + ": the popup switched on the way");
            }
            Button(MOUSEEVENTF_LEFTDOWN);
            Button(MOUSEEVENTF_LEFTUP);
            WaitUntilIdle(user.pid, user.main);
            if (row.kind == SUBMENU) {
                // The row's own popup stands beside it, at its height.
                auto childOf = [&](HWND parent) {
                    HWND child = nullptr;
                    WaitFor([&] {
                        for (HWND w : Popups(user.pid))
                            if (w != parent && std::abs(RectOf(w).top - (shown.top + tops[(size_t)r])) <= 2)
                                return (child = w) != nullptr;
                        return false;
                    }, 5000);
                    return child;
                };
                HWND child = childOf(popup);
                user.log.Line("row", std::wstring(title.text) + L" -> " + row.text +
                                         (child ? L": its popup" : L": no popup"));
                if (!child) {
                    wrong.push_back(what + ": its popup is not open");
                    user.CloseMenus();
                    continue;
                }
                const RECT first = RectOf(child);
                const int rows = (first.bottom - first.top) / user.rowHeight;
                if (rows < 1 || rows * user.rowHeight != first.bottom - first.top ||
                    (!row.children.empty() && rows != (int)row.children.size()))
                    wrong.push_back(what + ": its popup is " + std::to_string(first.bottom - first.top) +
                                    " high, not the height of its rows");
                user.CloseMenus();
                // Each of its rows, the last first (the first of "CAN
                // Adapter", "Deaktiviert", is then the one that stays): the
                // title clicked, the pointer down to the row, a click there,
                // along the row into its popup and down or up to the row
                // there, and a click.
                for (int k = rows - 1; k >= 0; --k) {
                    const std::string sub = what + " -> " + std::to_string(k + 1);
                    SCOPED_TRACE(sub);
                    if (!user.CloseOthers()) {
                        wrong.push_back(sub + ": a window stays open: " + Utf8(AllTexts(user.Others().front())));
                        break;
                    }
                    ClickAt(from);
                    if (!WaitFor(opened, 15000)) {
                        wrong.push_back(sub + ": the click on the title opens no popup below it");
                        user.CloseMenus();
                        continue;
                    }
                    user.Walk(from, to);
                    Button(MOUSEEVENTF_LEFTDOWN);
                    Button(MOUSEEVENTF_LEFTUP);
                    WaitUntilIdle(user.pid, user.main);
                    HWND own = childOf(popup);
                    if (!own) {
                        wrong.push_back(sub + ": the row's popup is not open");
                        user.CloseMenus();
                        continue;
                    }
                    const RECT c = RectOf(own);
                    const POINT inside = {c.left + 12, to.y};
                    const POINT at = {c.left + (c.right - c.left) * 3 / 4,
                                      c.top + k * user.rowHeight + user.rowHeight / 2};
                    const size_t subLinesBefore = ListBoxLines(user.Output()).size();
                    const std::wstring subTitleBefore = TextOf(user.main);
                    user.Walk(to, inside, 4);
                    user.Walk(inside, at);
                    std::vector<HWND> still = Popups(user.pid);
                    if (std::find(still.begin(), still.end(), own) == still.end() || RectOf(own).top != c.top) {
                        SaveScreenBmp(user.Artefact(("switched_" + std::to_string(t) + "_" + std::to_string(r) + "_" +
                                                     std::to_string(k) + ".bmp").c_str()).c_str(),
                                      mainRect);
                        wrong.push_back(sub + ": the row's popup switched on the way");
                    }
                    Button(MOUSEEVENTF_LEFTDOWN);
                    Button(MOUSEEVENTF_LEFTUP);
                    WaitUntilIdle(user.pid, user.main);
                    const wchar_t* expected = k < (int)row.children.size() ? row.children[(size_t)k] : L"";
                    std::wstring seen;
                    WaitFor([&] {
                        seen.clear();
                        std::vector<HWND> others = user.Others();
                        if (!others.empty() && AllTexts(others.front()).size() > 1)
                            seen = L"window: " + AllTexts(others.front()) + L"\n";
                        std::vector<std::wstring> lines = ListBoxLines(user.Output());
                        for (size_t i = subLinesBefore; i < lines.size(); ++i)
                            seen += L"output: " + lines[i] + L"\n";
                        if (TextOf(user.main) != subTitleBefore)
                            seen += L"title: " + TextOf(user.main);
                        return *expected ? seen.find(expected) != std::wstring::npos : !seen.empty();
                    }, *expected ? 15000 : 3000);
                    user.log.Line("row", std::wstring(title.text) + L" -> " + row.text + L" -> " +
                                             std::to_wstring(k + 1) + L": " + seen);
                    if (*expected && seen.find(expected) == std::wstring::npos)
                        wrong.push_back(sub + ": seen " + Utf8(seen));
                    if (!Popups(user.pid).empty()) {
                        wrong.push_back(sub + ": the popup stays open after the click");
                        user.CloseMenus();
                    }
                }
                continue;
            }
            // What the command shows: a window above the main one, a new
            // line of the output pane or a new title.
            std::wstring seen;
            WaitFor([&] {
                seen.clear();
                std::vector<HWND> others = user.Others();
                // (A window without texts yet, or one that comes and goes on
                // the way, tells nothing.)
                if (!others.empty() && AllTexts(others.front()).size() > 1)
                    seen = L"window: " + AllTexts(others.front()) + L"\n";
                std::vector<std::wstring> lines = ListBoxLines(user.Output());
                for (size_t i = linesBefore; i < lines.size(); ++i)
                    seen += L"output: " + lines[i] + L"\n";
                if (TextOf(user.main) != titleBefore)
                    seen += L"title: " + TextOf(user.main);
                // Lines of an earlier command may still come before its own.
                return *row.seen ? seen.find(row.seen) != std::wstring::npos : !seen.empty();
            }, *row.seen ? 15000 : 3000);
            user.log.Line("row", std::wstring(title.text) + L" -> " + row.text + L": " + seen);
            if (!user.Others().empty())
                SaveScreenBmp(user.Artefact(("row_" + std::to_string(t) + "_" + std::to_string(r) + ".bmp").c_str()).c_str(),
                              RectOf(user.Others().front()));
            if (*row.seen && seen.find(row.seen) == std::wstring::npos)
                wrong.push_back(what + ": seen " + Utf8(seen));
            if (!Popups(user.pid).empty()) {
                wrong.push_back(what + ": the popup stays open after the click");
                user.CloseMenus();
            }
            user.CloseOthers();
        }
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    user.CloseOthers();

    // ---- the end: "Datei" -> "Beenden", a question answered "Nein" (Tab from
    // "Ja", then Enter) ---------------------------------------------------------------------
    user.CloseOthers();
    box = askToClose();
    if (box) {
        user.log.Line("end-question", AllTexts(box));
        ::SetForegroundWindow(box);
        WaitFor([&] { return ::GetForegroundWindow() == box; }, 2000);
        KeyReal(VK_TAB);
        KeyReal(VK_RETURN);
    }
    const bool ended = WaitFor([&] { return !::IsWindow(user.main); }, 60000);
    EXPECT_TRUE(ended) << "the program did not end";
    user.log.Line("end", ended ? L"closed" : L"still open");
}
