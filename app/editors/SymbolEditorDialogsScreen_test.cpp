// Pictures of the symbol editor's three small dialogs with their texts,
// each with a few pixels of its background compared.
#include "NoxSettings.h"
#include "ScreenBmpTestUtil.h"
#include "SymbolEditorNewSymbolInfoDlg.h"
#include "SymbolEditorTestUtil.h"
#include "SymbolEditorToolMoveDlg.h"
#include "SymbolEditorToolPortEditDlg.h"
#include "TestMsgSequence.h"

using namespace symedtest;

namespace {

void Shoot(CWnd& dialog, const char* file)
{
    dialog.SetWindowPos(nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 200);
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_TRUE(SaveScreenBmp(file, window));
    // The background of the default look, left of the first label and
    // below the buttons' row.
    CNoxSettings look;
    CRect client;
    dialog.GetClientRect(&client);
    HDC screen = ::GetDC(nullptr);
    for (CPoint p : {CPoint(2, 2), CPoint(2, client.bottom - 2), CPoint(client.right / 2, client.bottom - 2)}) {
        dialog.ClientToScreen(&p);
        EXPECT_EQ(look.Col_MainBackground, ::GetPixel(screen, p.x, p.y)) << file;
    }
    ::ReleaseDC(nullptr, screen);
}

} // namespace

class ScreenSymbolEditorDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
            GTEST_SKIP() << "runs in the screen case only";
        path = dir.File(L"SymbolLibrary.lib");
        ASSERT_TRUE(MakeFixtureLibrary(path));
        ASSERT_TRUE(OpenLibrary(library, path));
    }
    void TearDown() override { library.GetLibraryDB()->CloseDB(); }
    projtest::TempDir dir;
    CString path;
    CSymbolContainer library;
};

TEST_F(ScreenSymbolEditorDialogs, Pictures)
{
    CSymbolContainer::PORTVAR port;
    port.Kind = CSymbolContainer::KIND_OUT;
    port.Name = L"Ausgang_1";
    port.Type = 2;
    CSymbolEditorToolPortEditDlg portDialog(&port);
    ASSERT_TRUE(portDialog.Create(CSymbolEditorToolPortEditDlg::IDD, nullptr));
    Shoot(portDialog, "symbol_editor_port.bmp");
    portDialog.DestroyWindow();

    CSymbolEditorNewSymbolInfoDlg newDialog(&library);
    ASSERT_TRUE(newDialog.Create(CSymbolEditorNewSymbolInfoDlg::IDD, nullptr));
    newDialog.m_Name.SetText(L"Größer");
    Shoot(newDialog, "symbol_editor_new.bmp");
    newDialog.DestroyWindow();

    CSymbolContainer symbol;
    symbol.SetName(L"AndGate");
    CSymbolEditorToolMoveDlg moveDialog(&library, &symbol);
    ASSERT_TRUE(moveDialog.Create(CSymbolEditorToolMoveDlg::IDD, nullptr));
    Shoot(moveDialog, "symbol_editor_move.bmp");
    moveDialog.DestroyWindow();
}
