// A property value typed into the property pane of the running program
// (Kelmio_Core.exe started by app/shell/property_window.py with a project
// on its command line): this test is its user in a process of its own. It
// selects the counter on the sheet with a click, double-clicks the "Wert"
// cell of its property "Limit" (0x00FA), types 300 and Enter, saves with
// the toolbar and closes the program with Alt+F4. The script reads the
// saved project. What it saw goes into steps.txt.
//
// KELMIO_WINDOW_PROPERTY: set by the script; KELMIO_ROAD_DIR: the bench folder.
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

const int kPropertyGridId = 80002;
const int kPropertyLine = 20;
const int kPropertyNameWidth = 100;

FILETIME WrittenAt(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

} // namespace

TEST(WindowProperty, TypedValueReplacesTheOldOne)
{
    if (Env(L"KELMIO_WINDOW_PROPERTY").empty())
        GTEST_SKIP() << "run by property_window.py beside the running program";
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe";
    ASSERT_TRUE(WaitFor([&] { return TextOf(user.main).find(L"Eigenschaften") != std::wstring::npos; }, 60000))
        << "the project named on the command line is not open: " << Utf8(TextOf(user.main));
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    WaitUntilIdle(user.pid, user.main);

    // The counter is the left block: the first dark line of 15 pixels or
    // more on the sheet is its top edge; a click inside selects it.
    const RECT sheet = user.Sheet();
    ASSERT_GT(sheet.right - sheet.left, 200);
    POINT stub = {-1, -1};
    auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200; };
    WaitFor(
        [&] {
            Picture picture = Grab(sheet);
            for (int y = 0; y < picture.Height() && stub.x < 0; ++y)
                for (int x = 0, run = 0; x < picture.Width(); ++x) {
                    run = dark(picture.At(x, y)) ? run + 1 : 0;
                    if (run >= 15) {
                        stub = POINT{sheet.left + x - run + 1 + 8, sheet.top + y + 6};
                        break;
                    }
                }
            return stub.x >= 0;
        },
        30000);
    SaveScreenBmp(user.Artefact("property_sheet.bmp").c_str(), mainRect);
    ASSERT_GE(stub.x, 0) << "no block on the sheet";
    user.log.Line("stub", std::to_wstring(stub.x - sheet.left) + L"," + std::to_wstring(stub.y - sheet.top));
    HWND grid = FindChild(user.main, kPropertyGridId);
    ASSERT_NE(nullptr, grid) << "no property pane";
    const RECT gridRect = RectOf(grid);
    Picture pane = Grab(gridRect);
    ClickAt(stub);
    EXPECT_TRUE(WaitForChange(pane, 20000)) << "the click on the counter shows no properties";
    WaitUntilIdle(user.pid, user.main);
    SaveScreenBmp(user.Artefact("property_selected.bmp").c_str(), mainRect);

    // "Wert" of the first line, "Limit": on its old text, near the right.
    const POINT value = {gridRect.right - 30, gridRect.top + kPropertyLine + kPropertyLine / 2};
    ASSERT_GT(value.x, gridRect.left + kPropertyNameWidth);
    DoubleClickAt(value);
    WaitUntilIdle(user.pid, user.main);
    TypeReal(L"300");
    WaitUntilIdle(user.pid, user.main);
    SaveScreenBmp(user.Artefact("property_typed.bmp").c_str(), gridRect);
    KeyReal(VK_RETURN);
    WaitUntilIdle(user.pid, user.main);
    if (HWND box = user.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; })) {
        ADD_FAILURE() << "the typed value was refused: " << Utf8(AllTexts(box));
        user.AnswerBox("refused");
    }
    SaveScreenBmp(user.Artefact("property_entered.bmp").c_str(), mainRect);

    // "Speichern": the project file is written anew.
    const std::wstring project = user.dir + L"\\Eigenschaften.vdp";
    const FILETIME before = WrittenAt(project);
    user.Toolbar(TB_SAVE);
    EXPECT_TRUE(WaitFor(
        [&] {
            const FILETIME now = WrittenAt(project);
            return ::CompareFileTime(&now, &before) != 0;
        },
        30000))
        << "\"Speichern\" wrote no project";
    WaitUntilIdle(user.pid, user.main);
    user.log.Line("saved", project);

    const HWND main = user.main;
    AltF4();
    if (!WaitFor([&] { return !::IsWindow(main); }, 20000))
        if (HWND box = user.TopDialog())
            ADD_FAILURE() << "the window asks before it closes: " << Utf8(AllTexts(box));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    user.log.Line("end", L"closed");
}
