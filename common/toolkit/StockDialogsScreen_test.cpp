// The stock dialogs on the screen: each one's picture is saved into the
// build folder as the test's artefact and a few of its pixels compared.
#include <gtest/gtest.h>
#include "DatePickerDlg.h"
#include "DatetimeSpanDlg.h"
#include "NoxSettings.h"
#include "SingleTextlineDlg.h"
#include "ValueListDialog.h"
#include "StockDialogTestUtil.h"
#include "XMessageBox.h"

using namespace stockdialogtest;

namespace {

// Each test configures its dialog first, then hands RunModal a step that takes the snapshot, reads
// pixels into locals captured by reference and presses a button. The expectations run after
// RunModal returns, on those locals alone, so none of them needs the dialog window.
class ScreenStockDialogs : public ::testing::Test
{
protected:
    // Placed in SetUp so the screen check comes before every test body, ahead of any dialog being
    // built.
    void SetUp() override { WINDOW_REQUIRE_SCREEN(); }
};

// A point of the dialog's client area on the screen.
COLORREF ClientPixel(CWnd& dialog, int x, int y)
{
    // ScreenPixel works in screen coordinates, so the client point is converted in place first.
    POINT p = {x, y};
    ::ClientToScreen(dialog.GetSafeHwnd(), &p);
    return ScreenPixel(p.x, p.y);
}

// A point of a control, relative to its top-left corner.
COLORREF ControlPixel(CWnd& dialog, int id, int x, int y)
{
    // GetWindowRect already yields screen coordinates, so no conversion is needed. The rectangle
    // covers the whole control including its frame, so y = 0 is its outermost top row.
    RECT r;
    ::GetWindowRect(Item(dialog, id), &r);
    return ScreenPixel(r.left + x, r.top + y);
}

RECT Client(CWnd& dialog)
{
    // A client rectangle starts at 0,0, so right and bottom equal width and height. The last
    // visible row is therefore bottom - 1: with a height of 200 that is row 199.
    RECT r;
    ::GetClientRect(dialog.GetSafeHwnd(), &r);
    return r;
}

} // namespace

TEST_F(ScreenStockDialogs, TextLine)
{
    CNoxSettings look;
    CSingleTextlineDlg dlg(L"Seriennummer ändern", L"Bitte geben Sie die neue Seriennummer des Steuergeräts ein:",
                           L"SN-0815", nullptr, true);
    // The extra button needs a window as its target. This one has no WS_VISIBLE, so it stays out
    // of the picture, and it is destroyed only after RunModal has returned.
    CWnd receiver;
    receiver.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    dlg.AddExtraButton(L"Aus Gerät lesen", &receiver, WM_APP + 1, 0);
    COLORREF background = 0, border = 0, okTop = 0;
    // Starts as false, so the test fails if the step never runs.
    bool saved = false;
    RunModal(dlg, {[&] {
                 saved = Snapshot(dlg, "stock_textline.bmp");
                 RECT c = Client(dlg);
                 background = ClientPixel(dlg, 3, c.bottom - 3);
                 // Middle of the bottommost client row, where the border line is expected; the
                 // background sample above sits two rows higher and clear of it.
                 border = ClientPixel(dlg, c.right / 2, c.bottom - 1);
                 okTop = ControlPixel(dlg, IDOK, 10, 0);
                 // Pressed last, because the snapshot and pixel reads need the dialog still open.
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    receiver.DestroyWindow();
    EXPECT_TRUE(saved);
    EXPECT_EQ(look.Col_MainBackground, background);
    EXPECT_EQ(look.Col_BorderColor, border);
    // All three colour bytes are 0x10, so the blue-green-red order of COLORREF makes no difference
    // here. The u suffix keeps the comparison unsigned on both sides.
    EXPECT_EQ(0x101010u, okTop);
}

TEST_F(ScreenStockDialogs, MessageBoxWithCheckBox)
{
    CXMessageBox box;
    box.SetCaption(L"Übertragung");
    box.SetMessage(L"Die Übertragung zum Steuergerät ist abgeschlossen. Möchten Sie das Protokoll öffnen?");
    box.SetIcon(MB_YESNO | MB_ICONQUESTION);
    COLORREF face = 0, icon = 0;
    bool saved = false;
    RunModal(box, {[&] {
                 saved = Snapshot(box, "stock_messagebox.bmp");
                 face = ClientPixel(box, 2, 2);
                 icon = ControlPixel(box, CXMessageBox::IDC_MSGICON, 16, 16);
                 Press(box, IDCANCEL);
                 return true;
             }});
    EXPECT_TRUE(saved);
    // The expected face colour comes from Windows itself, not from CNoxSettings, so it follows the
    // system's colour scheme.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), face);
    // Only a difference from the face is required, which shows something is drawn there without
    // fixing the icon's exact colour.
    EXPECT_NE(face, icon);
}

TEST_F(ScreenStockDialogs, DatePicker)
{
    CNoxSettings look;
    CDatePickerDlg dlg(true, L"Prüfdatum wählen", L"", nullptr);
    dlg.SetDate(COleDateTime(2024, 3, 5, 12, 0, 0));
    COLORREF background = 0, okTop = 0;
    bool saved = false;
    RunModal(dlg, {[&] {
                 saved = Snapshot(dlg, "stock_datepicker.bmp");
                 RECT c = Client(dlg);
                 background = ClientPixel(dlg, 3, c.bottom - 3);
                 okTop = ControlPixel(dlg, IDOK, 10, 0);
                 Press(dlg, IDOK);
                 return true;
             }});
    EXPECT_TRUE(saved);
    EXPECT_EQ(look.Col_MainBackground, background);
    EXPECT_EQ(0x101010u, okTop);
}

TEST_F(ScreenStockDialogs, DateSpan)
{
    CNoxSettings look;
    CDatetimeSpanDlg dlg;
    // The span crosses midnight twice and lasts 41.5 hours; its end has an earlier time of day
    // than its start.
    COleDateTime from(2024, 3, 5, 14, 30, 0), to(2024, 3, 7, 8, 0, 0);
    dlg.SetSpan(from, to);
    dlg.AddOption(L"Nur Werktage übernehmen");
    COLORREF background = 0, okTop = 0;
    bool saved = false;
    RunModal(dlg, {[&] {
                 saved = Snapshot(dlg, "stock_datespan.bmp");
                 RECT c = Client(dlg);
                 background = ClientPixel(dlg, 3, c.bottom - 3);
                 okTop = ControlPixel(dlg, IDOK, 10, 0);
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_TRUE(saved);
    EXPECT_EQ(look.Col_MainBackground, background);
    EXPECT_EQ(0x101010u, okTop);
}

TEST_F(ScreenStockDialogs, PickListWithCheckBoxes)
{
    CNoxSettings look;
    CStringArray values;
    for (const wchar_t* v : {L"Drehzahl Motor", L"Öldruck", L"Kühlmitteltemperatur", L"Geschwindigkeit"})
        values.Add(v);
    CValueListDialog dlg(L"Signale auswählen", L"Bitte wählen Sie die Signale für die Übertragung aus.", values,
                         nullptr, nullptr, true);
    CWordArray initial;
    // Counted from zero as in values, 0 and 2 are "Drehzahl Motor" and "Kühlmitteltemperatur",
    // leaving the other two unselected.
    initial.Add(0);
    initial.Add(2);
    dlg.SetSelectedItems(initial);
    COLORREF background = 0, border = 0, okTop = 0;
    bool saved = false;
    RunModal(dlg, {[&] {
                 saved = Snapshot(dlg, "stock_picklist.bmp");
                 RECT c = Client(dlg);
                 background = ClientPixel(dlg, 3, c.bottom - 3);
                 border = ClientPixel(dlg, c.right / 2, c.bottom - 1);
                 okTop = ControlPixel(dlg, IDOK, 10, 0);
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_TRUE(saved);
    EXPECT_EQ(look.Col_MainBackground, background);
    EXPECT_EQ(look.Col_BorderColor, border);
    EXPECT_EQ(0x101010u, okTop);
}

TEST_F(ScreenStockDialogs, PickListAsTree)
{
    CStringArray values;
    // Each doubled backslash is a single one in the text. Two entries share the prefix "Antriebe"
    // and one has "Sensoren", giving two parents with two children and one child.
    for (const wchar_t* v : {L"Antriebe\\Motor", L"Antriebe\\Pumpe", L"Sensoren\\Drucksensor Öl"})
        values.Add(v);
    CValueListDialog dlg(L"Eintrag wählen", L"Bitte wählen Sie einen Eintrag.", values, nullptr, nullptr, false,
                         true, true);
    bool saved = false;
    RunModal(dlg, {[&] {
                 CTreeCtrl* tree = dlg.GetTreeCtrl();
                 // Walks the top-level items until the sibling handle is null. Expanding just
                 // these suffices for two-level entries, and it has to precede the snapshot for
                 // the children to show in the picture.
                 for (HTREEITEM i = tree->GetRootItem(); i; i = tree->GetNextSiblingItem(i))
                     tree->Expand(i, TVE_EXPAND);
                 saved = Snapshot(dlg, "stock_picktree.bmp");
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_TRUE(saved);
}
