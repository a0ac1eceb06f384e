// The logic sheet inside the main window run modally: a click on the sheet
// gives the main window's application area the keyboard focus, and Delete
// and Ctrl+Z typed on the real keyboard (SendInput) reach the sheet through
// the main window's key handling. Runs in the screen case.
#include "MainWindowTestUtil.h"
#include "PaneProjectView.h"
#include "SheetTestUtil.h"
#include <gtest/gtest.h>

using namespace mainwndtest;

TEST(ScreenSheetKeys, DeleteAndCtrlZReachTheSheetThroughTheMainWindow)
{
    WINDOW_REQUIRE_SCREEN();
    StartSetup setup;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                              L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 600, 500, nullptr, 0));
    CQorAppSettings settings;
    CProjectMainFrameModel model;
    CMFCApplication1Dlg window;
    CPaneProjectView* sheet = nullptr;
    auto keyUpDown = [](WORD key, bool up) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof(in));
    };
    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()) || window.m_Projects.GetSize() == 0)
                return false;
            // The active project's sheet becomes one on a model of the test's.
            CProjectMainFrame* project = window.m_Projects[0];
            delete project->m_pProjectView;
            sheet = new CPaneProjectView(&settings, &model, &host);
            project->m_pProjectView = sheet;
            sheet->m_pMainWindow = &window;
            sheet->MoveWindow(0, 0, 600, 500);
            host.ShowWindow(SW_SHOW);
            CProjectFile::SYMBOLINFO info;
            info.symbol = sheettest::NewGate();
            info.LocalID = model.NextLocalId();
            CProjectFile::SYMBOLPAGEREF placement;
            placement.X = placement.Y = 100;
            placement.PageRef = -1;
            info.placement = &placement;
            model.AddSymbol(info);
            sheet->Redraw(true);
            ::SetForegroundWindow(window.GetSafeHwnd());
            return true;
        },
        [&]() {
            // A click on the symbol selects it and hands the focus over.
            ::SetFocus(host.GetSafeHwnd());
            CRect area = sheet->GetDrawingArea();
            LPARAM at = MAKELPARAM(area.left + 115, area.top + 115);
            sheet->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            sheet->SendMessage(WM_LBUTTONUP, 0, at);
            EXPECT_TRUE(model.m_Project.symbols[0]->GetFlags().IsSet(1));
            EXPECT_EQ(window.m_MainAppWindow.GetSafeHwnd(), ::GetFocus());
            return true;
        },
        [&]() {
            if (::GetForegroundWindow() != window.GetSafeHwnd()) {
                ::SetForegroundWindow(window.GetSafeHwnd());
                return false;
            }
            if (::GetFocus() != window.m_MainAppWindow.GetSafeHwnd()) {
                ::SetFocus(window.m_MainAppWindow.GetSafeHwnd());
                return false;
            }
            KeyReal(VK_DELETE);
            return true;
        },
        [&]() {
            if (model.m_Project.symbols.GetSize() != 0)
                return false;
            EXPECT_EQ(1, model.GetSnapshotCount());
            keyUpDown(VK_CONTROL, false);
            KeyReal('Z');
            return true;
        },
        [&]() {
            if (model.m_Project.symbols.GetSize() != 1)
                return false;
            keyUpDown(VK_CONTROL, true);
            EXPECT_EQ(0, model.GetSnapshotCount());
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(5u, g_step);
    EXPECT_EQ(1, model.m_Project.symbols.GetSize()) << "the deleted symbol came back";
    host.DestroyWindow();
}
