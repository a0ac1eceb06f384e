// The main road in the running program: Kelmio_Core.exe started as run.sh
// starts it (by sim/ecusim/window_flash.py, beside the simulated unit), and
// this test as its user, in a process of its own. It only looks at the
// screen (windows, their texts and pixels) and gives real input: clicks,
// drags and keys through SendInput. It opens the project through the file
// dialog, draws two blocks from the symbol library and wires them, saves,
// builds, flashes and runs the unit commands, and ends the session through
// the menu ("Datei" -> "Beenden" by mouse or keyboard) or Alt+F4, the
// program's process ending with it; what it saw goes into steps.txt for the
// script's checks against the unit's memory.
//
// KELMIO_WINDOW_ROAD: the case (flash, silent, refused);
// KELMIO_ROAD_DIR: the bench folder (project, hold file, artefacts).
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

TEST(WindowRoad, ProjectDrawnBuiltAndFlashedFromTheWindow)
{
    if (Env(L"KELMIO_WINDOW_ROAD").empty())
        GTEST_SKIP() << "run by window_flash.py beside the running program";
    ProgramUser road;
    ASSERT_TRUE(road.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    const bool flashing = road.road == L"flash";
    const bool silent = road.road == L"silent";
    WaitFor([&] { return !ListBoxLines(road.Output()).empty(); }, 20000);
    ::Sleep(500);
    // The user clicks on the logo in the header to bring the window to the front.
    RECT mainRect = RectOf(road.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == road.main; }, 5000);
    SaveScreenBmp(road.Artefact("road_start.bmp").c_str(), mainRect);

    // ---- "Öffnen" and the file dialog -------------------------------------------------
    const std::wstring project = road.dir + L"\\Fensterdemo.vdp";
    road.Toolbar(TB_OPEN);
    HWND fileDialog = road.WaitDialog([](HWND w) { return ClassOf(w) == L"#32770" && ::GetWindow(w, GW_OWNER); });
    ASSERT_NE(nullptr, fileDialog) << "\"Öffnen\" shows no file dialog";
    road.log.Line("filedialog", TextOf(fileDialog));
    // Typed once the dialog's name field has the keyboard.
    EXPECT_TRUE(WaitForNameField(fileDialog)) << "the file dialog's name field has no focus";
    TypeReal(project.c_str());
    KeyReal(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(fileDialog) || !::IsWindowVisible(fileDialog); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return TextOf(road.main).find(L"Fensterdemo") != std::wstring::npos; }, 30000))
        << "title after the open: " << Utf8(TextOf(road.main));
    road.log.Line("title", TextOf(road.main));
    ::Sleep(500);

    // ---- two blocks from the library, dragged onto the sheet ----------------------------
    HWND tree = FindChild(road.main, kLibraryTreeId);
    ASSERT_NE(nullptr, tree);
    const RECT sheet = road.Sheet();
    ASSERT_GT(sheet.right - sheet.left, 200);
    struct Block
    {
        const wchar_t* folder;
        const wchar_t* name;
        POINT at;
        RECT drawn;
    } blocks[] = {
        {L"Signale", L"Eingang", {sheet.left + 100, sheet.top + 100}, {}},
        {L"Logik", L"NOT", {sheet.left + 300, sheet.top + 100}, {}},
    };
    for (Block& block : blocks) {
        SCOPED_TRACE(Utf8(block.name));
        HTREEITEM folder = TreeFind(tree, road.pid, nullptr, block.folder);
        ASSERT_NE(nullptr, folder) << "no folder in the library pane";
        HTREEITEM item = nullptr;
        for (int attempt = 0; attempt < 3 && !item; ++attempt) {
            item = TreeFind(tree, road.pid, folder, block.name);
            RECT shown = item ? TreeItemRect(tree, road.pid, item) : RECT{0, 0, 0, 0};
            if (shown.right > shown.left)
                break;
            // Opened with a double click on the folder's name.
            item = nullptr;
            DoubleClickAt(Centre(TreeItemRect(tree, road.pid, folder)));
            WaitFor([&] {
                HTREEITEM child = TreeFind(tree, road.pid, folder, block.name);
                RECT r = child ? TreeItemRect(tree, road.pid, child) : RECT{0, 0, 0, 0};
                return r.right > r.left;
            }, 3000);
        }
        ASSERT_NE(nullptr, item) << "the block is not in the library pane";
        RECT itemRect = TreeItemRect(tree, road.pid, item);
        Picture before = Grab(sheet);
        road.log.Line("drag", std::wstring(block.name) + L" from " + std::to_wstring(Centre(itemRect).x) + L"," +
                                  std::to_wstring(Centre(itemRect).y));
        DragFromTo(Centre(itemRect), block.at);
        EXPECT_TRUE(road.WaitNoCapture()) << "the drop did not end";
        SaveScreenBmp(road.Artefact((Utf8(block.name) + "_drop.bmp").c_str()).c_str(), mainRect);
        ASSERT_TRUE(WaitForChange(before, 30000)) << "the drop drew nothing on the sheet";
        block.drawn = Difference(before, Grab(sheet));
        road.log.Line("drawn", std::wstring(block.name) + L" " + std::to_wstring(block.drawn.left - sheet.left) + L"," +
                                   std::to_wstring(block.drawn.top - sheet.top) + L" " +
                                   std::to_wstring(block.drawn.right - block.drawn.left) + L"x" +
                                   std::to_wstring(block.drawn.bottom - block.drawn.top));
    }
    SaveScreenBmp(road.Artefact("road_dropped.bmp").c_str(), sheet);

    // ---- the wire: from the input block's output to the NOT's input, in the
    // wiring mode ---------------------------------------------------------------------
    auto switchTo = [&](int cell) {
        // The switch cell shows its state once the click is taken.
        MoveMouseTo(mainRect.left + 60, mainRect.top + 60);
        // The cell as it stands before the click, once it holds still.
        Picture before = Grab(road.ToolbarCellRect(cell));
        WaitFor([&] {
            ::Sleep(100);
            Picture again = Grab(road.ToolbarCellRect(cell));
            const bool still = again.pixels == before.pixels;
            before = again;
            return still;
        }, 5000);
        road.Toolbar(cell);
        MoveMouseTo(mainRect.left + 60, mainRect.top + 60);
        const bool shown = WaitFor([&] {
            const RECT d = Difference(before, Grab(road.ToolbarCellRect(cell)));
            return d.right > d.left;
        }, 30000);
        if (!shown)
            SaveScreenBmp(road.Artefact("switch_not_shown.bmp").c_str(), mainRect);
        return shown;
    };
    EXPECT_TRUE(switchTo(TB_WIRING)) << "\"Verdrahtung\" is not switched on";
    // The ports are the red stubs at the blocks' outer edges: from the
    // input block's output stub to the NOT's input stub.
    Picture beforeWire = Grab(sheet);
    const POINT out = PortStub(beforeWire, blocks[0].drawn, true);
    const POINT in = PortStub(beforeWire, blocks[1].drawn, false);
    road.log.Line("wire", std::to_wstring(out.x - sheet.left) + L"," + std::to_wstring(out.y - sheet.top) + L" to " +
                              std::to_wstring(in.x - sheet.left) + L"," + std::to_wstring(in.y - sheet.top));
    ASSERT_TRUE(out.x > 0 && in.x > 0) << "no port stubs seen on the blocks";
    DragFromTo(out, in);
    EXPECT_TRUE(road.WaitNoCapture()) << "the wire's drag did not end";
    EXPECT_TRUE(WaitForChange(beforeWire, 30000)) << "no wire drawn";
    EXPECT_TRUE(switchTo(TB_STANDARD)) << "\"Standard\" is not switched on";
    SaveScreenBmp(road.Artefact("road_wired.bmp").c_str(), sheet);

    // ---- "Speichern" ------------------------------------------------------------------------
    WIN32_FILE_ATTRIBUTE_DATA savedBefore = {};
    ::GetFileAttributesExW(project.c_str(), GetFileExInfoStandard, &savedBefore);
    auto written = [&] {
        WIN32_FILE_ATTRIBUTE_DATA now = {};
        ::GetFileAttributesExW(project.c_str(), GetFileExInfoStandard, &now);
        return CompareFileTime(&now.ftLastWriteTime, &savedBefore.ftLastWriteTime) != 0 ||
               now.nFileSizeLow != savedBefore.nFileSizeLow;
    };
    road.Toolbar(TB_SAVE);
    if (!WaitFor(written, 10000)) {
        // On a heavily loaded machine a toolbar click now and then shows no
        // effect; the user saves with the keyboard instead (and the log
        // says so).
        road.log.Line("save", L"Strg+S after the toolbar click showed nothing");
        INPUT keys[4] = {};
        for (INPUT& k : keys)
            k.type = INPUT_KEYBOARD;
        keys[0].ki.wVk = VK_CONTROL;
        keys[1].ki.wVk = 'S';
        keys[2].ki.wVk = 'S';
        keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
        keys[3].ki.wVk = VK_CONTROL;
        keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(4, keys, sizeof(INPUT));
    }
    EXPECT_TRUE(WaitFor(written, 20000)) << "the project file was not written";
    if (HWND box = road.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; }))
        road.LogDialog("save-box", box);

    // ---- "Compilieren": the command is greyed while the build runs ---------------------
    const std::wstring hold = road.dir + L"\\compile.hold";
    {
        std::ofstream(Utf8(hold).c_str()) << "held\n";
    }
    Picture enabled = Grab(road.ToolbarCellRect(TB_COMPILE));
    const size_t linesBefore = ListBoxLines(road.Output()).size();
    road.Toolbar(TB_COMPILE);
    auto outputHas = [&](const wchar_t* text, size_t from) {
        std::vector<std::wstring> lines = ListBoxLines(road.Output());
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::wstring::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return outputHas(L"COMPILER STARTED", linesBefore); }, 30000))
        << "no build started";
    // The pointer away from the toolbar, so that no cell is drawn hot.
    MoveMouseTo(mainRect.left + 60, mainRect.top + 60);
    RECT greyed = {0, 0, 0, 0};
    EXPECT_TRUE(WaitFor([&] {
        greyed = Difference(enabled, Grab(road.ToolbarCellRect(TB_COMPILE)));
        return greyed.right - greyed.left > 4;
    }, 20000)) << "the compile command looks the same during the build";
    SaveScreenBmp(road.Artefact("road_compiling.bmp").c_str(), RectOf(FindChild(road.main, kToolbarId)));
    // A click on the greyed command starts nothing. The build is let go only
    // once the program has taken that click: input comes in order, so when a
    // later move has drawn "Flash Device" hot, the click before it is done.
    // (A finished build's word overtakes input still queued: let go at once,
    // a loaded machine could take the click after the command was enabled
    // again.)
    const Picture flashCold = Grab(road.ToolbarCellRect(TB_FLASH_DEVICE));
    road.Toolbar(TB_COMPILE);
    const POINT flashCentre = road.ToolbarCellCentre(TB_FLASH_DEVICE);
    MoveMouseTo(flashCentre.x, flashCentre.y);
    EXPECT_TRUE(WaitFor([&] {
        const RECT d = Difference(flashCold, Grab(road.ToolbarCellRect(TB_FLASH_DEVICE)));
        return d.right > d.left;
    }, 30000)) << "the toolbar took no input after the click on the greyed command";
    MoveMouseTo(mainRect.left + 60, mainRect.top + 60);
    ::DeleteFileW(hold.c_str());
    EXPECT_TRUE(WaitFor([&] { return outputHas(L"COMPILER STOPPED", linesBefore); }, 120000))
        << "the build did not end";
    MoveMouseTo(mainRect.left + 60, mainRect.top + 60);
    EXPECT_TRUE(WaitFor([&] {
        const RECT again = Difference(enabled, Grab(road.ToolbarCellRect(TB_COMPILE)));
        return again.right == again.left;
    }, 20000)) << "the compile command is not enabled again";
    {
        std::vector<std::wstring> lines = ListBoxLines(road.Output());
        int starts = 0;
        for (size_t i = linesBefore; i < lines.size(); ++i) {
            road.log.Line("output", lines[i]);
            starts += lines[i].find(L"COMPILER STARTED") != std::wstring::npos;
        }
        EXPECT_EQ(1, starts) << "the greyed command started a second build";
    }

    // ---- "Flash Device" -------------------------------------------------------------------
    const size_t beforeFlash = ListBoxLines(road.Output()).size();
    road.Toolbar(TB_FLASH_DEVICE);
    HWND flash = road.WaitDialog([](HWND w) { return TextOf(w) == L"Flash Device"; });
    ASSERT_NE(nullptr, flash) << "\"Flash Device\" shows no dialog";
    std::wstring status;
    EXPECT_TRUE(WaitFor([&] {
        status = TextOf(FindChild(flash, 1087));
        return status == L"Aufgabe erfolgreich beendet." || status.compare(0, 6, L"Fehler") == 0 ||
               status.find(L"nicht") != std::wstring::npos;
    }, 180000)) << "the flash run did not end: " << Utf8(status);
    road.log.Line("flash", status);
    if (flashing)
        EXPECT_EQ(L"Aufgabe erfolgreich beendet.", status);
    else
        EXPECT_NE(L"Aufgabe erfolgreich beendet.", status);
    {
        HWND ok = FindChild(flash, IDOK);
        ASSERT_NE(nullptr, ok);
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(ok) != FALSE; }, 10000));
        // The run has ended: the busy ring's place stands still. It turns
        // a frame every 100 ms; still means the same picture for 1.5 s on
        // end, within 15 s.
        const RECT ring = RectOf(FindChild(flash, 1088));
        Picture last = Grab(ring);
        DWORD since = ::GetTickCount();
        const bool still = WaitFor([&] {
            Picture now = Grab(ring);
            const RECT d = Difference(last, now);
            if (d.right > d.left) {
                last = now;
                since = ::GetTickCount();
                return false;
            }
            return ::GetTickCount() - since >= 1500;
        }, 15000);
        road.log.Line("ring", still ? L"still" : L"turning");
        EXPECT_TRUE(still) << "the busy ring still turns after the run";
        SaveScreenBmp(road.Artefact("road_flash.bmp").c_str(), RectOf(flash));
        ClickAt(Centre(RectOf(ok)));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(flash) || !::IsWindowVisible(flash); }, 10000));
    }

    // What the run left in the output pane (the link's error lines among
    // them).
    {
        std::vector<std::wstring> lines = ListBoxLines(road.Output());
        for (size_t i = beforeFlash; i < lines.size(); ++i)
            road.log.Line("flash-output", lines[i]);
    }

    // ---- "HW Informationen auslesen" --------------------------------------------------------
    road.Toolbar(TB_HARDWARE_INFO);
    road.AnswerBox("hardware-info", 60000);

    // ---- "Erweitertes Flashen" → "ECUs scannen" -----------------------------------------------
    road.Toolbar(TB_EXTENDED_FLASH);
    HWND xflash = road.WaitDialog([](HWND w) { return TextOf(w) == L"Erweitertes Flashen"; });
    EXPECT_NE(nullptr, xflash) << "\"Erweitertes Flashen\" shows no dialog";
    if (xflash) {
        HWND scan = FindChild(xflash, 1111);
        HWND ids = FindChild(xflash, 1110);
        ASSERT_NE(nullptr, scan);
        // The scan listens four seconds for the units' announcements; on a
        // busy machine the first may hear none, and a person scans again.
        for (int attempt = 0; attempt < (silent ? 1 : 3); ++attempt) {
            if (attempt > 0)
                road.log.Line("scan-again", std::to_wstring(attempt));
            WaitUntilIdle(road.pid, xflash);
            ClickAt(Centre(RectOf(scan)));
            // The scan takes its time; it has ended when the button is
            // enabled again and the list shows what it found.
            ::Sleep(300);
            WaitFor([&] { return ::IsWindowEnabled(scan) && !ComboLines(ids).empty(); }, silent ? 8000 : 30000);
            WaitFor([&] { return ::IsWindowEnabled(scan) != FALSE; }, 30000);
            if (!ComboLines(ids).empty())
                break;
        }
        std::wstring found;
        for (const std::wstring& line : ComboLines(ids))
            found += (found.empty() ? L"" : L";") + line;
        road.log.Line("scan", found);
        SaveScreenBmp(road.Artefact("road_scan.bmp").c_str(), RectOf(xflash));
        if (road.TopDialog([&](HWND w) { return ::GetWindow(w, GW_OWNER) == xflash; }))
            road.AnswerBox("scan-box");
        HWND close = FindChild(xflash, IDCANCEL);
        ASSERT_NE(nullptr, close);
        ClickAt(Centre(RectOf(close)));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(xflash) || !::IsWindowVisible(xflash); }, 10000));
    }

    // ---- "CAN-Eprom flashen" ---------------------------------------------------------------------
    road.Toolbar(TB_FLASH_CAN_EEPROM);
    road.AnswerBox("can-eeprom", 120000);

    // ---- "Speichereditor": "Lesen" of the logic's first page ---------------------------------------
    road.Toolbar(TB_MEMORY_EDITOR);
    HWND memory = road.WaitDialog([](HWND w) { return TextOf(w) == L"Speichereditor"; });
    EXPECT_NE(nullptr, memory) << "\"Speichereditor\" shows no dialog";
    if (memory) {
        HWND pages = FindChild(memory, 1080);
        HWND read = FindChild(memory, 1081);
        ASSERT_NE(nullptr, pages);
        ASSERT_NE(nullptr, read);
        std::vector<std::wstring> choices = ComboLines(pages);
        std::wstring all;
        for (const std::wstring& c : choices)
            all += (all.empty() ? L"" : L";") + c;
        road.log.Line("memory-pages", all);
        // The page is picked with the keyboard in the open list.
        ClickAt(Centre(RectOf(pages)));
        ::Sleep(300);
        KeyReal(VK_HOME);
        KeyReal(VK_RETURN);
        ::Sleep(300);
        road.log.Line("memory-page", TextOf(pages));
        ClickAt(Centre(RectOf(read)));
        ::Sleep(500);
        WaitFor([&] { return ::IsWindowEnabled(read) != FALSE; }, 60000);
        ::Sleep(500);
        if (road.TopDialog([&](HWND w) { return ::GetWindow(w, GW_OWNER) == memory; }))
            road.AnswerBox("memory-box");
        road.LogDialog("memory", memory);
        // The status lamp, painted by the dialog at its place once the read
        // has ended (a busy machine may repaint it late).
        if (HWND lamp = FindChild(memory, 1085, nullptr, false)) {
            auto lampColour = [&] {
                Picture p = Grab(RectOf(lamp));
                int green = 0, red = 0;
                for (COLORREF c : p.pixels) {
                    green += GetGValue(c) > 150 && GetRValue(c) < 120;
                    red += GetRValue(c) > 150 && GetGValue(c) < 120;
                }
                return std::wstring(green > red && green > 10 ? L"green" : red > 10 ? L"red" : L"none");
            };
            WaitFor([&] { return lampColour() != L"none"; }, 30000);
            road.log.Line("memory-lamp", lampColour());
        }
        SaveScreenBmp(road.Artefact("road_memory.bmp").c_str(), RectOf(memory));
        HWND close = FindChild(memory, 1084);
        ASSERT_NE(nullptr, close);
        ClickAt(Centre(RectOf(close)));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(memory) || !::IsWindowVisible(memory); }, 10000));
    }

    // ---- the end of the session, as the user ends it -----------------------------------------
    // flash: "Datei" -> "Beenden" with the mouse, right after a click on the
    // toolbar's "Speichern"; silent: Alt+D, then B ("&Beenden"); refused:
    // Alt+F4. The window must go and the program's process end.
    SaveScreenBmp(road.Artefact("road_end.bmp").c_str(), RectOf(road.main));
    const HWND main = road.main;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, road.pid);
    EXPECT_NE(nullptr, process) << "the program's process cannot be watched";
    ::SetForegroundWindow(main);
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }, 10000));
    auto filePopup = [&] { return road.TopDialog([](HWND w) { return TextOf(w) == L"NOXMenu"; }); };
    auto altKey = [](WORD key) {
        KeyStateReal(VK_MENU, true);
        KeyReal(key);
        KeyStateReal(VK_MENU, false);
    };
    if (flashing) {
        // Where the user sees "Datei": its popup opens right below the
        // title's left edge (looked up once with Alt+D and Escape).
        altKey('D');
        HWND popup = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (popup = filePopup()) != nullptr; }, 20000)) << "Alt+D opens no popup";
        const RECT below = RectOf(popup);
        KeyReal(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return filePopup() == nullptr; }, 10000)) << "Escape leaves the popup open";
        KeyReal(VK_ESCAPE);
        const POINT title = {below.left + 28, below.top - 24};
        road.log.Line("exit-title", std::to_wstring(title.x - mainRect.left) + L"," +
                                        std::to_wstring(title.y - mainRect.top));
        // "Speichern" on the toolbar, then at once the menu.
        road.Toolbar(TB_SAVE);
        ClickAt(title);
        popup = nullptr;
        if (!WaitFor([&] { return (popup = filePopup()) != nullptr; }, 20000))
            SaveScreenBmp(road.Artefact("exit_no_popup.bmp").c_str(), RectOf(main));
        ASSERT_NE(nullptr, popup) << "a click on \"Datei\" right after the toolbar's \"Speichern\" opens nothing";
        SaveScreenBmp(road.Artefact("road_file_menu.bmp").c_str(), RectOf(popup));
        // "Beenden" is the popup's last row.
        const RECT rows = RectOf(popup);
        ClickAt(POINT{rows.left + 40, rows.bottom - 7});
        road.log.Line("exit", L"Datei -> Beenden, mouse");
    } else if (silent) {
        altKey('D');
        EXPECT_TRUE(WaitFor([&] { return filePopup() != nullptr; }, 20000)) << "Alt+D opens no popup";
        if (HWND popup = filePopup())
            SaveScreenBmp(road.Artefact("road_file_menu.bmp").c_str(), RectOf(popup));
        KeyReal('B');
        road.log.Line("exit", L"Datei -> Beenden, Alt+D B");
    } else {
        AltF4();
        road.log.Line("exit", L"Alt+F4");
    }
    if (!WaitFor([&] { return !::IsWindow(main); }, 10000)) {
        SaveScreenBmp(road.Artefact("exit_still_open.bmp").c_str(), RectOf(main));
        if (HWND box = road.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; })) {
            road.LogDialog("close-box", box);
            ADD_FAILURE() << "the window asks before it closes: " << Utf8(AllTexts(box));
        }
    }
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    if (process) {
        const bool ended = ::WaitForSingleObject(process, 60000) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << "the program's process did not end";
        ::CloseHandle(process);
        if (!ended)
            return;
    }
    road.log.Line("end", L"closed");
}

// "CAN-Eprom flashen" on a project opened through the file dialog and not
// built (sim/ecusim/window_caneeprom.py starts the program beside a unit at
// the project's ProgID): the box the command ends with goes into
// steps.txt, the script compares the unit's pages with the fixture's.
// KELMIO_WINDOW_CANEEPROM: the project file.
TEST(WindowRoad, CanEepromOfAnOpenedProject)
{
    const std::wstring project = Env(L"KELMIO_WINDOW_CANEEPROM");
    if (project.empty())
        GTEST_SKIP() << "run by window_caneeprom.py beside the running program";
    ProgramUser road;
    ASSERT_TRUE(road.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    WaitFor([&] { return !ListBoxLines(road.Output()).empty(); }, 20000);
    const RECT mainRect = RectOf(road.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == road.main; }, 5000);

    road.Toolbar(TB_OPEN);
    HWND fileDialog = road.WaitDialog([](HWND w) { return ClassOf(w) == L"#32770" && ::GetWindow(w, GW_OWNER); });
    ASSERT_NE(nullptr, fileDialog) << "\"Öffnen\" shows no file dialog";
    EXPECT_TRUE(WaitForNameField(fileDialog)) << "the file dialog's name field has no focus";
    TypeReal(project.c_str());
    KeyReal(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(fileDialog) || !::IsWindowVisible(fileDialog); }, 20000));
    const std::wstring name = project.substr(project.find_last_of(L'\\') + 1);
    const std::wstring stem = name.substr(0, name.find_last_of(L'.'));
    ASSERT_TRUE(WaitFor([&] { return TextOf(road.main).find(stem) != std::wstring::npos; }, 30000))
        << "title after the open: " << Utf8(TextOf(road.main));
    road.log.Line("title", TextOf(road.main));

    road.Toolbar(TB_FLASH_CAN_EEPROM);
    road.AnswerBox("can-eeprom", 120000);
    SaveScreenBmp(road.Artefact("caneeprom_end.bmp").c_str(), RectOf(road.main));

    const HWND main = road.main;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, road.pid);
    ::SetForegroundWindow(main);
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }, 10000));
    AltF4();
    road.log.Line("exit", L"Alt+F4");
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    if (process) {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000)) << "the program's process did not end";
        ::CloseHandle(process);
    }
    road.log.Line("end", L"closed");
}
