#include "DialogSeamTestUtil.h"
#include "EditorsTestUtil.h"
#include "NoxSettings.h"
#include "PanePropertyView.h"
#include "ProjectMainFrameModel.h"
#include "QorAppSettings.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include "InfoBox.h"

namespace {

const COLORREF kActive = RGB(255, 200, 0);
const COLORREF kBorder = RGB(0, 128, 0);
const COLORREF kText = RGB(0, 0, 160);

// The pane with the change message recorded as it arrives.
class CRecordingPane : public CPanePropertyView
{
public:
    explicit CRecordingPane(CWnd* parent, TestMsgSequence& log) : CPanePropertyView(parent), m_Log(log) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROPERTYCHANGED)
            m_Log.Add("WM_PROPERTYCHANGED");
        return CPanePropertyView::WindowProc(message, wParam, lParam);
    }
    TestMsgSequence& m_Log;
};

class Host : public IPropertyPaneHost
{
public:
    Host(TestMsgSequence& log, CProjectMainFrameModel& model) : m_Log(log), m_Model(model) {}
    CProjectMainFrameModel* GetPropertyProject() override
    {
        m_Log.Add("project");
        return &m_Model;
    }
    void RedrawSheet() override { m_Log.Add("redraw sheet"); }
    TestMsgSequence& m_Log;
    CProjectMainFrameModel& m_Model;
};

CSymbolContainer::PROPERTY& AddProperty(CSymbolContainer& s, LPCWSTR name, int type, int value)
{
    CSymbolContainer::PROPERTY& p = s.AddProperty();
    p.Name = name;
    p.Type = type;
    p.Value = value;
    p.vMax = 1000;
    return p;
}

// A timer block with a value shown in a tag on its drawing.
void Timer(CSymbolContainer& s, int localId)
{
    s.SetName(L"Verz\u00f6gerung");
    s.SetLocalID(localId);
    s.AddInputPort(L"Ein", CSymbolContainer::PORT_BOOL);
    s.AddOutputPort(L"Aus", CSymbolContainer::PORT_BOOL);
    AddProperty(s, L"Delay", CSymbolContainer::PROP_INT, 100).Desc = L"Verz\u00f6gerung in ms";
    AddProperty(s, L"Fest", CSymbolContainer::PROP_INT, 3).Static = true;
    AddProperty(s, L"Name", CSymbolContainer::PROP_TXT, 0).TextValue = L"T1";
    AddProperty(s, L"Retrigger", CSymbolContainer::PROP_BOOL, 1);
    CSymbolContainer::GFXITEM& box = s.AddGfxItem(false);
    box.Type = VECTORGRAPH_ITEM::S_BOX;
    box.Pos1 = {0, 0};
    box.Pos2 = {120, 80};
    box.Col1 = RGB(0, 0, 0);
    box.Col2 = RGB(220, 230, 255);
    CSymbolContainer::GFXITEM& tag = s.AddGfxItem(false);
    tag.Type = VECTORGRAPH_ITEM::TAG;
    tag.Pos1 = {10, 30};
    tag.UTag = L"Delay";
    tag.UValue = L"0x0064";
    tag.FontFace = L"Arial";
    tag.FontSize = 90;
}

class ScreenPropertyPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        look.Col_ActiveArea = kActive;
        look.Col_BorderColor = kBorder;
        look.Col_TextColor = kText;
        RyVariant value;
        settings.Set(L"NoxSettings", value.Set((void*)&look, L"CNoxSettings"));
        ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Eigenschaften", WS_POPUP | WS_VISIBLE | WS_BORDER, 40,
                                    40, 300, 440, nullptr, nullptr));
        pane.m_pSettings = &settings;
        ASSERT_TRUE(pane.Create(CPanePropertyView::IDD, &parent));
        pane.InitPane();
        pane.SetHost(&host);
        pane.SetWindowPos(nullptr, 0, 0, 298, 438, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    void TearDown() override
    {
        if (pane.GetSafeHwnd())
            pane.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    std::vector<bool> Writable()
    {
        std::vector<bool> lines;
        for (int y = 1; y < pane.m_Grid.GetRows(); ++y)
            lines.push_back(pane.m_Grid.GetLineProperty(y) != nullptr);
        return lines;
    }
    // The preview's pixel.
    COLORREF PreviewAt(int x, int y)
    {
        edtest::MemDC dc(CPanePropertyView::PREVIEW_SIZE, CPanePropertyView::PREVIEW_SIZE);
        dc.Paste(pane.m_pPreviewBitmap);
        return dc.At(x, y);
    }

    CNoxSettings look;
    CQorAppSettings settings;
    CWnd parent;
    TestMsgSequence log;
    CProjectMainFrameModel model;
    Host host{log, model};
    CRecordingPane pane{nullptr, log};
};

} // namespace

TEST_F(ScreenPropertyPane, ReadOnlyRulesAndTheIdLabel)
{
    CSymbolContainer library;
    Timer(library, 0);
    pane.ShowSymbol(&library, true);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Writable()) << "a library symbol";
    EXPECT_EQ(nullptr, pane.m_pEditSymbol);
    ASSERT_NE(nullptr, pane.m_pPreviewBitmap);
    EXPECT_NE(kActive, PreviewAt(2, 2)) << "no label without a LocalID";

    CSymbolContainer bus;
    Timer(bus, 12);
    bus.m_Properties[0].Desc = L"CAN_MSG";
    pane.ShowSymbol(&bus, false);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Writable()) << "a generated bus symbol";

    CSymbolContainer placed;
    Timer(placed, 7);
    pane.ShowSymbol(&placed, false);
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), Writable()) << "static and TXT stay read-only";
    EXPECT_EQ(&placed, pane.m_pEditSymbol);
    // The label " ID: 7 " in the top-left corner: framed, filled, lettered.
    EXPECT_EQ(kBorder, PreviewAt(0, 0));
    EXPECT_EQ(kActive, PreviewAt(2, 2));
    CClientDC screen(&pane);
    CFont font;
    font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    CFont* old = screen.SelectObject(&font);
    CSize extent = screen.GetTextExtent(L" ID: 7 ");
    screen.SelectObject(old);
    edtest::MemDC preview(CPanePropertyView::PREVIEW_SIZE, CPanePropertyView::PREVIEW_SIZE);
    preview.Paste(pane.m_pPreviewBitmap);
    EXPECT_EQ(kBorder, preview.At(extent.cx - 1, extent.cy / 2));
    EXPECT_NE(kBorder, preview.At(extent.cx + 1, extent.cy / 2));
    RECT ink = preview.Ink(1, 1, extent.cx - 1, extent.cy - 1, kActive);
    EXPECT_LT(ink.left, ink.right) << "the label's text";
    EXPECT_GT(preview.Count(kText), 20);

    pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    CRect r;
    parent.GetWindowRect(&r);
    EXPECT_TRUE(SaveScreenBmp("property_pane.bmp", r));
    // The preview area is framed in black.
    CRect area;
    pane.m_PreviewArea.GetWindowRect(&area);
    HDC dc = ::GetDC(nullptr);
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc, area.left, (area.top + area.bottom) / 2));
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc, (area.left + area.right) / 2, area.bottom - 1));
    ::ReleaseDC(nullptr, dc);

    // Nothing: an empty grid and no preview.
    pane.ShowSymbol(nullptr, false);
    EXPECT_EQ(1, pane.m_Grid.GetRows());
    EXPECT_EQ(nullptr, pane.m_pPreviewBitmap);
    EXPECT_EQ(nullptr, pane.m_pEditSymbol);
}

// Each change is an undo step of its own: the project window keeps the
// sheet before the value is written (the "project" asked first), then the
// change marks the project and redraws the sheet.
TEST_F(ScreenPropertyPane, AChangeMarksTheProjectAndIsAnUndoStepOfItsOwn)
{
    CSymbolContainer placed;
    Timer(placed, 7);
    model.TakeSnapshot();
    model.m_bModified = false;
    model.m_bCompiled = true;
    const int snapshots = model.GetSnapshotCount();
    pane.ShowSymbol(&placed, false);

    pane.m_Grid.SetCellText(1, 1, L"0x1F4");
    pane.m_Grid.GridEditCell(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return log.Entries().size() >= 4; }, 3000));
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(log.Matches({"project", "WM_PROPERTYCHANGED", "project", "redraw sheet"}));
    EXPECT_EQ(500, placed.m_Properties[0].Value);
    EXPECT_EQ(L"0x01F4", placed.m_GfxItems[1].UValue) << "the tag shows the new value";
    EXPECT_TRUE(model.m_bModified);
    EXPECT_FALSE(model.m_bCompiled);
    EXPECT_EQ(snapshots + 1, model.GetSnapshotCount()) << "the change is an undo step";

    // The same value again is no change and no undo step.
    log.Clear();
    pane.m_Grid.SetCellText(1, 1, L"500");
    pane.m_Grid.GridEditCell(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return log.Entries().size() >= 3; }, 3000));
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(log.Matches({"WM_PROPERTYCHANGED", "project", "redraw sheet"}));
    EXPECT_EQ(snapshots + 1, model.GetSnapshotCount());

    // The BOOL line's choice goes the same way.
    log.Clear();
    const bool boolChanges = placed.m_Properties[3].Value != 0;
    pane.m_Grid.SetCurSel(1, 4, 0);
    pane.m_Grid.GridComboSelChange(1, 4);
    ASSERT_TRUE(PumpUntil([&] { return log.Entries().size() >= (boolChanges ? 4u : 3u); }, 3000));
    PumpUntil([] { return false; }, 100);
    if (boolChanges)
        EXPECT_TRUE(log.Matches({"project", "WM_PROPERTYCHANGED", "project", "redraw sheet"}));
    else
        EXPECT_TRUE(log.Matches({"WM_PROPERTYCHANGED", "project", "redraw sheet"}));
    EXPECT_EQ(0, placed.m_Properties[3].Value);
    EXPECT_EQ(snapshots + (boolChanges ? 2 : 1), model.GetSnapshotCount());

    // A library symbol changes nothing and posts nothing.
    log.Clear();
    CSymbolContainer library;
    Timer(library, 0);
    pane.ShowSymbol(&library, true);
    pane.m_Grid.SetCellText(1, 1, L"5");
    pane.m_Grid.GridEditCell(1, 1);
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(log.Matches({}));
    EXPECT_EQ(100, library.m_Properties[0].Value);
}

// The range box belongs to the pane's window: a click on that window leaves
// the box above it (the window here stands topmost, as a box without owner
// would open behind it), and the box, not the window, takes the click's
// place on the screen.
TEST_F(ScreenPropertyPane, TheRangeBoxStaysAboveThePanesWindow)
{
    CSymbolContainer placed;
    Timer(placed, 7);
    pane.ShowSymbol(&placed, false);
    seamtest::RealDialogs real;
    HWND box = nullptr;
    RECT boxRect = {};
    TestTimerScript script({
        [&] {
            box = ThreadNoxDialog();
            if (!box)
                return false;
            EXPECT_EQ(parent.GetSafeHwnd(), ::GetWindow(box, GW_OWNER));
            ::GetWindowRect(box, &boxRect);
            // Beside the box, on the pane's window.
            CRect window;
            parent.GetClientRect(&window);
            ClickReal(parent.GetSafeHwnd(), 10, window.bottom - 10);
            return true;
        },
        [&] {
            PumpUntil([] { return false; }, 300);
            for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
                if (w == box)
                    break;
                EXPECT_NE(parent.GetSafeHwnd(), w) << "the pane's window came above its box";
                if (w == parent.GetSafeHwnd())
                    break;
            }
            POINT middle = {(boxRect.left + boxRect.right) / 2, (boxRect.top + boxRect.bottom) / 2};
            EXPECT_EQ(box, ::GetAncestor(::WindowFromPoint(middle), GA_ROOT));
            CRect both;
            parent.GetWindowRect(&both);
            both.UnionRect(&both, &boxRect);
            EXPECT_TRUE(SaveScreenBmp("property_range_box.bmp", both));
            ::SetForegroundWindow(box);
            return true;
        },
        [&, tries = 0]() mutable {
            if (::GetForegroundWindow() != box && ++tries < 50)
                return false;
            if (tries >= 50) {
                ADD_FAILURE() << "the box never had the focus";
                ::PostMessageW(box, WM_CLOSE, 0, 0);
                return true;
            }
            KeyReal(VK_RETURN);
            return true;
        },
    });
    pane.m_Grid.SetCellText(1, 1, L"5000");
    pane.m_Grid.GridEditCell(1, 1);
    EXPECT_TRUE(script.Done());
    EXPECT_NE(nullptr, box) << "the range box came";
    EXPECT_EQ(100, placed.m_Properties[0].Value) << "out of range: kept";
}

namespace {
// The pixels of a screen rectangle, row by row, copied off the screen at
// once (pixel by pixel it takes seconds).
std::vector<COLORREF> Grab(const CRect& r)
{
    std::vector<COLORREF> out((size_t)r.Width() * r.Height());
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = r.Width();
    info.bmiHeader.biHeight = -r.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, picture);
    ::BitBlt(memory, 0, 0, r.Width(), r.Height(), screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    const DWORD* src = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = RGB((src[i] >> 16) & 0xFF, (src[i] >> 8) & 0xFF, src[i] & 0xFF);
    ::SelectObject(memory, old);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return out;
}

// The cell tip the grid shows (info box or balloon), or null.
HWND ShownTip(CPropertyGrid& grid)
{
    if (HWND balloon = grid.GetBalloonWindow())
        return ::IsWindowVisible(balloon) ? balloon : nullptr;
    CInfoBox* box = grid.GetInfoBox();
    CWnd* shown = box ? box->GetVisibleWindow() : nullptr;
    return shown && shown->GetSafeHwnd() && shown->IsWindowVisible() ? shown->GetSafeHwnd() : nullptr;
}
} // namespace

// A real edit leaves no tip of the old value behind: the mouse rests on the
// value until its tip shows; a double click opens the value's editor, the new
// value is typed over the old one and taken with Enter, as a user does it;
// where the tip stood, the screen shows what it showed before the tip came
// (but for the edited cell itself).
TEST_F(ScreenPropertyPane, NoTipIsLeftAfterARealEdit)
{
    CSymbolContainer placed;
    Timer(placed, 7);
    pane.ShowSymbol(&placed, false);
    ::SetForegroundWindow(parent.GetSafeHwnd());
    ASSERT_TRUE(PumpTranslated([&] { return ::GetForegroundWindow() == parent.GetSafeHwnd(); }, 3000));
    HWND cells = pane.m_Grid.GetGridWnd()->GetSafeHwnd();
    CRect value = pane.m_Grid.GetVisualCellRect(1, 1);
    ::MapWindowPoints(cells, nullptr, (POINT*)&value, 2);
    const CPoint at = value.CenterPoint();
    // The tip opens beside the pointer: this band holds it.
    const CRect band(at.x - 40, at.y - 20, at.x + 260, at.y + 90);
    MoveMouseTo(at.x - 30, at.y);
    Settle(200);
    const std::vector<COLORREF> before = Grab(band);

    // The mouse comes to rest on the value: its tip shows.
    for (int i = 1; i <= 3; ++i) {
        MoveMouseTo(at.x - 30 + 10 * i, at.y);
        Settle(30);
    }
    ASSERT_TRUE(PumpTranslated([&] { return ShownTip(pane.m_Grid) != nullptr; }, 5000)) << "no tip on the value";
    CRect tip;
    ::GetWindowRect(ShownTip(pane.m_Grid), &tip);
    ASSERT_TRUE(CRect().IntersectRect(&tip, &band));
    Settle(100);
    EXPECT_NE(before, Grab(band)) << "the tip shows";
    CRect shot = band;
    shot.UnionRect(&shot, &tip);
    EXPECT_TRUE(SaveScreenBmp("property_tip_before_edit.bmp", shot));

    // Double click, the old value selected from its start to its end and
    // typed over, Enter.
    ClicksReal(2);
    ASSERT_TRUE(PumpTranslated([&] { return ::GetFocus() && ::GetParent(::GetFocus()) == cells; }, 3000))
        << "no editor has the keyboard";
    KeyReal(VK_HOME);
    ChordReal(VK_SHIFT, VK_END);
    TypeReal(L"0x1F4");
    KeyReal(VK_RETURN);
    ASSERT_TRUE(PumpTranslated([&] { return placed.m_Properties[0].Value == 500; }, 3000))
        << "the typed value was not taken: " << placed.m_Properties[0].Value;
    EXPECT_TRUE(PumpTranslated([&] { return ShownTip(pane.m_Grid) == nullptr; }, 3000)) << "the tip is still open";
    Settle(300);
    EXPECT_TRUE(SaveScreenBmp("property_tip_after_edit.bmp", shot));

    // Every pixel of the band as before, the edited cell left out.
    const std::vector<COLORREF> after = Grab(band);
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    CRect firstChange;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x) {
            const size_t i = (size_t)(y - band.top) * band.Width() + (x - band.left);
            if (value.PtInRect(CPoint(x, y)) || before[i] == after[i])
                continue;
            if (changed++ == 0)
                firstChange = CRect(x, y, x + 1, y + 1);
        }
    EXPECT_EQ(0, changed) << "changed pixels outside the edited cell, the first at " << firstChange.left << ","
                          << firstChange.top << " (the tip " << tip.left << "," << tip.top << " - " << tip.right
                          << "," << tip.bottom << ")";
    EXPECT_EQ(L"0x01F4", CString(pane.m_Grid.GetCellString(1, 1)));
}
