#include <gtest/gtest.h>
#include "NoxGridTestUtil.h"
#include "WindowTestUtil.h"

namespace {
class CPaintCountingGrid : public CNoxGrid
{
public:
    int Paints = 0;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override
    {
        CNoxGrid::EventHandler_Paint(erase, canvas, update);
        ++Paints;
    }
};
} // namespace

// A list grid on the screen: frozen header row and number column, a merged
// cell, check box, combo, progress and button cells, German texts.
TEST(ScreenNoxGrid, GridWithFrozenPartsMergedAndControlCells)
{
    WINDOW_REQUIRE_SCREEN();
    CGridHost host;
    const CNoxRect place(100, 100, 560, 360);
    ASSERT_TRUE(host.Open(true, place));
    CPaintCountingGrid g;
    ASSERT_TRUE(g.Create(&host, CNoxRect(10, 10, 450, 250), NOXGO_FRAME | NOXGO_SHOWCELLFOCUS, 21));
    const char* titles[] = {"Nr.", "Bezeichnung", "Aktiv", "Modus", "Fortschritt", "Aktion", "Gr\xf6\xdf" "e",
                            "Einheit"};
    const int widths[] = {40, 140, 60, 110, 110, 90, 80, 80};
    ASSERT_TRUE(g.CreateGrid(8, 13, 60, 24));
    for (int x = 0; x < 8; ++x) {
        g.SetWidth(x, widths[x]);
        g.GetCell(x, 0)->SetText(titles[x]);
    }
    CNoxGridCellDesign body, number, check, combo, progress, button;
    body.Style.SetFlags(NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM | NOXGS_VALIGN_CENTER | NOXGS_ELLIPSIS);
    body.LineColor = 0xC0C0C0;
    number = body;
    number.Style.Set(NOXGS_ALIGN_RIGHT);
    number.BackgroundColor = 0xEEEEEE;
    check = body;
    check.Style.Set(NOXGS_CHECKBOX);
    combo = body;
    combo.Style.Set(NOXGS_COMBO);
    progress = body;
    progress.Style.Set(NOXGS_PROGRESS | NOXGS_PROGRESS_TEXT);
    button = body;
    button.Style.Set(NOXGS_BUTTON);
    CNoxGridCellDesign* columns[] = {&number, &body, &check, &combo, &progress, &button, &body, &body};
    for (int x = 0; x < 8; ++x)
        g.SetColDesign(x, columns[x]);
    CNoxArray<CNoxDataObject> modes;
    modes.Add(CNoxDataObject(CNoxString("Automatik"), nullptr));
    modes.Add(CNoxDataObject(CNoxString("Handbetrieb"), nullptr));
    modes.Add(CNoxDataObject(CNoxString("Aus"), nullptr));
    const char* names[] = {"\xd6lstand", "K\xfchlmittel", "Pr\xfc" "fdruck", "Drehzahl", "Stra\xdf" "enlage",
                           "Lenkwinkel", "\xdc" "bersicht", "Ma\xdf" "band", "T\xfcrkontakt", "Z\xfcndung",
                           "Bremsdruck", "Au\xdf" "entemperatur"};
    for (int y = 1; y < 13; ++y) {
        g.GetCell(0, y)->SetText(CNoxString::FormatDirect("%d", y));
        g.GetCell(1, y)->SetText(names[y - 1]);
        g.GetCell(2, y)->SetChecked(y % 2 == 0);
        g.SetCellData(3, y, &modes);
        g.GetCell(3, y)->SetSelItem(y % 3);
        g.GetCell(4, y)->SetProgressPercent(y * 9);
        g.GetCell(5, y)->SetText("Pr\xfc" "fen");
        g.GetCell(6, y)->SetText(CNoxString::FormatDirect("%d,%d", y * 3, y % 10));
        g.GetCell(7, y)->SetText(y % 2 ? "mm" : "\xb0" "C");
    }
    g.GetCell(2, 5)->SetEnabled(false);
    g.GetCell(5, 4)->SetButtonStatePressed(true);
    // One merged cell over name and check box.
    ASSERT_TRUE(g.Connect(1, 3, 1, 0));
    g.GetCell(1, 3)->SetText("Gruppe K\xfchlung (verbunden)");
    g.MakeListGrid(nullptr);
    g.SetFrozenCols(1);
    g.SetLogicFocusedCell(6, 6, false);
    // One row down: the header stays.
    g.Redraw();
    CNoxWindow::ScrollEvent e = {};
    e.nPos = 24;
    e.pBar = g.GetScrollbar(false);
    ASSERT_NE(nullptr, e.pBar);
    g.EventHandler_Scroll(e);
    g.RedrawWindow();
    ASSERT_TRUE(PumpUntil([&] { return g.Paints > 0; }));
    PumpUntil([] { return false; }, 300);

    RECT r = {place.left, place.top, place.right, place.bottom};
    ASSERT_TRUE(SaveScreenBmp("..\\window_noxgrid.bmp", r));
    HDC screen = ::GetDC(nullptr);
    auto at = [&](CNoxPoint p) { return ::GetPixel(screen, place.left + 10 + p.x, place.top + 10 + p.y); };
    // The grid's frame, the header's line at its bottom, and row 2 right
    // below the header.
    CNoxRect head = g.GetCellRectLogic(1, 0);
    EXPECT_EQ(RGB(0x1E, 0x1E, 0x1E), at(CNoxPoint(head.left + 20, 0)));
    EXPECT_EQ(RGB(0, 0, 0), at(CNoxPoint(head.left + 20, 23)));
    EXPECT_EQ(24, g.GetCellRectLogic(1, 2).top);
    // The merged cell has no line where its two columns meet; the row
    // below has.
    CNoxRect merged = g.GetCellRectLogic(1, 3);
    EXPECT_EQ(RGB(255, 255, 255), at(CNoxPoint(merged.left + 139, merged.top + 1)));
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), at(CNoxPoint(merged.left + 139, merged.top + 24 + 1)));
    // Progress: the green bar at its left end.
    CNoxRect bar = g.GetCellRectLogic(4, 6);
    EXPECT_EQ(RGB(0x00, 0xD8, 0x1E), at(CNoxPoint(bar.left + 8, bar.top + 8)));
    // The frozen number column in its own colour.
    CNoxRect nr = g.GetCellRectLogic(0, 4);
    EXPECT_EQ(RGB(0xEE, 0xEE, 0xEE), at(CNoxPoint(nr.left + 3, nr.top + 4)));
    // One cell refreshed on its own: the check mark appears at once, the
    // grid is not painted again.
    CNoxRect box = g.GetCellRectLogic(2, 7);
    EXPECT_EQ(RGB(255, 255, 255), at(CNoxPoint(box.left + 26, box.top + 13)));
    int paints = g.Paints;
    g.GetCell(2, 7)->SetChecked(true);
    g.GetCell(2, 7)->Redraw();
    // The window's surface reaches the screen while messages run.
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(RGB(0x1E, 0x1E, 0x1E), at(CNoxPoint(box.left + 26, box.top + 13)));
    EXPECT_EQ(paints, g.Paints);
    ::ReleaseDC(nullptr, screen);
    host.Destroy();
}
