// Pictures of the symbol editor's three small dialogs with their texts,
// each with a few pixels of its background compared.
#include "DialogSeamTestUtil.h"
#include "NoxSettings.h"
#include "ScreenBmpTestUtil.h"
#include "SymbolEditorNewSymbolInfoDlg.h"
#include "SymbolEditorTestUtil.h"
#include "SymbolEditorToolMoveDlg.h"
#include "SymbolEditorToolPortEditDlg.h"
#include "TestMsgSequence.h"

using namespace symedtest;

namespace {

// The dialog must already have its window. It is shown at a fixed place and read back from the
// screen itself, so another window lying over that spot would spoil both the picture and the
// colour check.
void Shoot(CWnd& dialog, const char* file)
{
    dialog.SetWindowPos(nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition is never true, so only the limit of 200 ends the pumping; the paint has that
    // time to reach the screen before it is copied.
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
    // Each point is a copy because ClientToScreen overwrites it with screen coordinates, which
    // GetPixel on the screen's context needs. Right and bottom lie just outside the client area,
    // hence the 2 pixels inwards.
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
    // A skip leaves SetUp before the library is opened. The test body is then not run, but
    // TearDown still is, so its CloseDB call also meets a library that was never opened.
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
    // Type 2 selects the second entry of the type list, and an output that already has a name gets
    // the plain caption "Ausgang".
    CSymbolContainer::PORTVAR port;
    port.Kind = CSymbolContainer::KIND_OUT;
    port.Name = L"Ausgang_1";
    port.Type = 2;
    CSymbolEditorToolPortEditDlg portDialog(&port);
    ASSERT_TRUE(portDialog.Create(CSymbolEditorToolPortEditDlg::IDD, nullptr));
    Shoot(portDialog, "symbol_editor_port.bmp");
    portDialog.DestroyWindow();

    // Each dialog is destroyed before the next one is created, since all are shown at the same
    // place.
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

// A refused name keeps "Neues Symbol erstellen" open with what was typed,
// after its reason; a good name then closes it.
TEST_F(ScreenSymbolEditorDialogs, ARefusedNameKeepsTheNewSymbolDialogOpen)
{
    const CString reason = L"Der Symbolname enth\u00e4lt ung\u00fcltige Zeichen wie Leerzeichen oder Umlaute. Bitte "
                           L"pr\u00fcfen Sie ihre Eingabe.";
    CSymbolEditorNewSymbolInfoDlg dialog(&library);
    dialog.m_CheckName = [](const CString& name) { return CSymbolEditor_Main::CheckSymbolName(name); };
    seamtest::DialogScript script;
    script.Box(reason, IDOK);
    bool open = false;
    CString kept;
    // DoModal blocks, so these steps have to act from within its message loop. The first one
    // returns false until the window is visible, and so types nothing too early.
    TestTimerScript steps({
        [&] {
            if (!dialog.GetSafeHwnd() || !::IsWindowVisible(dialog.GetSafeHwnd()))
                return false;
            dialog.m_Name.SetText(L"Mit Leerzeichen");
            // SendMessage returns only after the click has been handled, message box included, so
            // the next step sees what the refusal left behind.
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
        [&] {
            open = dialog.GetSafeHwnd() && ::IsWindowVisible(dialog.GetSafeHwnd());
            kept = open ? dialog.m_Name.GetText() : CString();
            dialog.m_Name.SetText(L"Gut_1");
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(open) << "the dialog closed on a refused name";
    EXPECT_EQ(CString(L"Mit Leerzeichen"), kept);
    EXPECT_EQ(CString(L"Gut_1"), dialog.m_strName);
    // One box for two clicks on OK: the good name was accepted without a message.
    ASSERT_EQ(1u, script.asked.size());
}
