#include <gtest/gtest.h>
#include "NoxMainAppWindow.h"
#include "NoxMenu.h"
#include "NoxToolbarTestUtil.h"
#include "WndHelper.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <vector>

namespace {

CNoxMenu::CNoxMenuItem Item(const wchar_t* text, UINT id)
{
    CNoxMenu::CNoxMenuItem item;
    item.csText = text;
    item.nID = id;
    return item;
}

// Records the commands and mouse reports it receives and answers the item
// state query: 102 is disabled, 103 checked.
class CMenuHost : public CWnd
{
public:
    std::vector<UINT> commands;
    std::vector<CNoxMainAppWindow::MOUSEINFO> reports;
    int queries = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Menus and toolbars post commands without a control (a field's
        // notifications name theirs).
        if (message == WM_COMMAND && lParam == 0)
            commands.push_back(LOWORD(wParam));
        if (message == WM_USER + 300 && CWndHelper::IsOwnRecordMessage(lParam))
            reports.push_back(*(const CNoxMainAppWindow::MOUSEINFO*)lParam);
        if (message == CNoxMenu::MSG_ITEMSTATE && CWndHelper::IsOwnRecordMessage(lParam)) {
            auto* item = (CNoxMenu::CNoxMenuItem*)lParam;
            ++queries;
            if (item->nID == 102)
                item->bEnabled = false;
            if (item->nID == 103)
                item->bChecked = true;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void Pump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

void MoveReal(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    MoveMouseTo(screen.x, screen.y);
    Pump(80);
}

void Button(bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    Pump(80);
}

void ClickAt(POINT screen)
{
    MoveReal(screen);
    Button(true);
    Button(false);
}

class ScreenNoxMenu : public ::testing::Test
{
protected:
    CMenuHost host;
    CNoxMainAppWindow* frame = nullptr;
    CNoxMenu* menu = nullptr;

    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, nullptr, L"Menütest", WS_POPUP | WS_VISIBLE, 40, 40, 760, 420,
                                  nullptr, nullptr));
        frame = new CNoxMainAppWindow;
        CNoxSettings* s = frame->GetSettings();
        s->N_ClientBorder = 4;
        s->N_cyHeader = 40;
        s->N_LogoFrameSize = 10;
        s->N_cxLogoDefault = 200;
        s->N_cyLogoDefault = 80;
        s->B_bLogoLeft = true;
        s->pLogoBitmap = nullptr;
        s->Col_MainBackground = 0xE0F2F7;
        s->Col_MenuHighlightColor = 0xA9E2F3;
        s->Col_MenuPopupColor = 0xE0F2F7;
        s->Col_MenuPopupHighlight = 0xA0D0F0;
        s->Col_MenuBorderColor = 0;
        ASSERT_TRUE(frame->Startup(&host));
        menu = frame->GetMenu();
        CNoxMenu::CNoxMenuItem file = Item(L"&Datei", 0);
        file.bBuildBackground = false;
        file.SubItems.push_back(Item(L"Neu", 101));
        CNoxMenu::CNoxMenuItem more = Item(L"Mehr", 0);
        more.SubItems.push_back(Item(L"Tief", 111));
        file.SubItems.push_back(more);
        CNoxMenu::CNoxMenuItem off = Item(L"Aus", 102);
        off.hIcon = SolidIcon(RGB(255, 0, 0));
        file.SubItems.push_back(off);
        file.SubItems.push_back(Item(L"Haken", 103));
        menu->AddMenuItem(file);
        menu->AddMenuItem(Item(L"&Start", 200));
        frame->Update();
        ::SetForegroundWindow(host.m_hWnd);
        Pump(150);
    }
    void TearDown() override
    {
        delete frame;
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    POINT OnFrame(int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(frame->m_hWnd, &p);
        return p;
    }
    POINT OnRow(int row)
    {
        CNoxMenu::CNoxMenuPopup* popup = menu->GetPopup();
        CRect r = popup->GetRowRect(row);
        CPoint at = popup->GetScreenPos();
        return {at.x + 40, at.y + r.top + r.Height() / 2};
    }
    void OpenFile()
    {
        CRect bar = frame->GetMenuRect();
        ClickAt(OnFrame(bar.left + 32, bar.top + 20));
        PumpUntil([&] { return menu->IsPopupOpen(); }, 2000);
    }
};

TEST_F(ScreenNoxMenu, ClickOpensPopupBelowItsCellAndACommandIsPosted)
{
    CRect bar = frame->GetMenuRect();
    OpenFile();
    ASSERT_TRUE(menu->IsPopupOpen());
    POINT below = OnFrame(bar.left, bar.top + bar.Height());
    EXPECT_EQ(below.x, menu->GetPopup()->GetScreenPos().x);
    EXPECT_EQ(below.y, menu->GetPopup()->GetScreenPos().y);

    // The host's answers to the state query are what the rows show.
    EXPECT_GT(host.queries, 0);
    EXPECT_FALSE(menu->IsItemEnabled(102));
    EXPECT_TRUE(menu->IsItemChecked(103));
    MoveReal(OnRow(2));
    EXPECT_EQ(-1, menu->GetPopup()->GetHotRow()) << "a disabled row is never hot";

    MoveReal(OnRow(0));
    EXPECT_EQ(0, menu->GetPopup()->GetHotRow());
    Pump(100);
    CNoxMenu::CNoxMenuPopup* popup = menu->GetPopup();
    RECT shot;
    ::GetWindowRect(host.m_hWnd, &shot);
    SaveScreenBmp("..\\window_menu_popup.bmp", shot);
    HDC screen = ::GetDC(nullptr);
    CPoint at = popup->GetScreenPos();
    CRect row0 = popup->GetRowRect(0), row2 = popup->GetRowRect(2);
    COLORREF hot = ::GetPixel(screen, at.x + 3, at.y + row0.top + 2);
    COLORREF grey = ::GetPixel(screen, at.x + 6, at.y + row2.top + 6);
    POINT cellTop = OnFrame(bar.left + 2, bar.top);
    POINT cellBottom = OnFrame(bar.left + 2, bar.top + bar.Height() - 1);
    COLORREF top = ::GetPixel(screen, cellTop.x, cellTop.y);
    COLORREF bottom = ::GetPixel(screen, cellBottom.x, cellBottom.y);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ((COLORREF)0xA0D0F0, hot) << std::hex << hot;
    EXPECT_EQ(RGB(76, 76, 76), grey) << std::hex << grey;
    EXPECT_EQ((COLORREF)0xE0F2F7, top) << std::hex << top;
    EXPECT_NEAR((int)GetBValue(0xA9E2F3), (int)GetBValue(bottom), 2) << std::hex << bottom;
    EXPECT_NEAR((int)GetGValue(0xA9E2F3), (int)GetGValue(bottom), 2) << std::hex << bottom;

    Button(true);
    Button(false);
    PumpUntil([&] { return !host.commands.empty(); }, 2000);
    EXPECT_EQ(std::vector<UINT>{101}, host.commands);
    EXPECT_FALSE(menu->IsPopupOpen());
}

TEST_F(ScreenNoxMenu, RowWithSubItemsKeepsThePopupAndAClickOutsidePostsZero)
{
    OpenFile();
    ASSERT_TRUE(menu->IsPopupOpen());
    MoveReal(OnRow(1));
    EXPECT_NE(nullptr, menu->GetPopup()->GetChild()) << "the row's own popup opens";
    Button(true);
    Button(false);
    EXPECT_TRUE(menu->IsPopupOpen());
    EXPECT_TRUE(host.commands.empty());

    ClickAt(OnFrame(300, 300)); // in the client area
    PumpUntil([&] { return !host.commands.empty(); }, 2000);
    EXPECT_EQ(std::vector<UINT>{0}, host.commands);
    EXPECT_FALSE(menu->IsPopupOpen());
}

TEST_F(ScreenNoxMenu, CommandItemOnTheBarAndTwoClicksWithin50ms)
{
    CRect bar = frame->GetMenuRect();
    POINT start = OnFrame(bar.left + 64 + 32, bar.top + 20);
    MoveReal(start);
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &down, sizeof(down));
    PumpUntil([&] { return !host.commands.empty(); }, 2000);
    // A second press at once is ignored, one after 60 ms counts.
    CPoint inFrame(bar.left + 64 + 32, bar.top + 20);
    frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inFrame.x, inFrame.y));
    ::Sleep(60);
    frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inFrame.x, inFrame.y));
    Button(false);
    Pump(100);
    EXPECT_EQ((std::vector<UINT>{200, 200}), host.commands);

    // Over the client area the host gets the mouse report.
    host.reports.clear();
    MoveReal(OnFrame(100, 200));
    ASSERT_FALSE(host.reports.empty());
    const auto& last = host.reports.back();
    EXPECT_EQ(0x80, last.event);
    EXPECT_EQ(100, last.x);
    EXPECT_EQ(200, last.y);
    EXPECT_EQ(96, last.xClient);
    EXPECT_EQ(100, last.yClient);
}

// A command taken from a popup leaves no hook behind: the clicks that follow
// at once, on the bar and on a toolbar, each run their command.
TEST_F(ScreenNoxMenu, ClicksRightAfterAMenuCommandAreNotSwallowed)
{
    CBitmap strip;
    const COLORREF colours[1] = {RGB(0, 0, 255)};
    ASSERT_TRUE(MakeToolbarStrip(strip, colours, 1));
    CNoxToolbar bar;
    // In the frame, as the program's toolbar.
    ASSERT_TRUE(bar.Create(frame, CPoint(100, 200), 4000, &strip, RGB(255, 255, 255)));
    bar.AddItem(L"Übersetzen", 301, 0, true, false, L"", 0);
    bar.SetMsgReceiver(&host);
    bar.Update();
    POINT onBar = {12, 12};
    ::ClientToScreen(bar.m_hWnd, &onBar);
    CRect menuBar = frame->GetMenuRect();

    OpenFile();
    ASSERT_TRUE(menu->IsPopupOpen());
    ClickAt(OnRow(0));
    ClickAt(onBar);
    ClickAt(OnFrame(menuBar.left + 64 + 32, menuBar.top + 20));
    ClickAt(onBar);
    PumpUntil([&] { return host.commands.size() >= 4; }, 2000);
    EXPECT_EQ((std::vector<UINT>{101, 301, 200, 301}), host.commands);
    EXPECT_FALSE(menu->IsPopupOpen());

    // The menu title opens its popup again on the first click.
    host.commands.clear();
    OpenFile();
    EXPECT_TRUE(menu->IsPopupOpen());
    ClickAt(OnRow(0));
    PumpUntil([&] { return !host.commands.empty(); }, 2000);
    EXPECT_EQ(std::vector<UINT>{101}, host.commands);
    bar.GetToolTip()->CloseTip();
    bar.DestroyWindow();
}

// A key pressed with Alt held.
void AltKey(WORD key)
{
    KeyStateReal(VK_MENU, true);
    KeyReal(key);
    KeyStateReal(VK_MENU, false);
    Pump(80);
}

// The bar as a keyboard user meets it: Alt with the underlined letter opens
// the item, the arrows move over the rows (past a disabled one), Enter takes
// the row, F10 and Alt alone select the bar, Escape closes one level; the
// focus stays in the window's field throughout, and keys reach it again
// once the menu is done.
TEST_F(ScreenNoxMenu, KeyboardOpensMovesTakesAndCloses)
{
    HWND field = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 300, 300, 200, 24,
                                   host.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(field);
    ::SetFocus(field);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == field; }, 2000));

    // Alt+D opens "Datei" with its first row hot; Down, Down passes over the
    // row with sub-items to "Haken" ("Aus" is disabled), Enter takes it.
    AltKey('D');
    ASSERT_TRUE(PumpUntil([&] { return menu->IsPopupOpen(); }, 2000));
    EXPECT_EQ(0, menu->GetPopup()->GetHotRow());
    KeyReal(VK_DOWN);
    PumpUntil([&] { return menu->GetPopup()->GetHotRow() == 1; }, 2000);
    EXPECT_EQ(1, menu->GetPopup()->GetHotRow());
    EXPECT_EQ(nullptr, menu->GetPopup()->GetChild()) << "a row's popup opens on Right or Enter only";
    KeyReal(VK_DOWN);
    PumpUntil([&] { return menu->GetPopup()->GetHotRow() == 3; }, 2000);
    EXPECT_EQ(3, menu->GetPopup()->GetHotRow());
    KeyReal(VK_RETURN);
    PumpUntil([&] { return !host.commands.empty(); }, 2000);
    EXPECT_EQ(std::vector<UINT>{103}, host.commands);
    EXPECT_FALSE(menu->IsPopupOpen());
    EXPECT_EQ(-1, menu->GetKeyItem());
    EXPECT_EQ(field, ::GetFocus());

    // F10, Right, Escape: the bar is left; a second Escape goes to the field.
    KeyReal(VK_F10);
    PumpUntil([&] { return menu->GetKeyItem() == 0; }, 2000);
    EXPECT_EQ(0, menu->GetKeyItem());
    KeyReal(VK_RIGHT);
    PumpUntil([&] { return menu->GetKeyItem() == 1; }, 2000);
    EXPECT_EQ(1, menu->GetKeyItem());
    KeyReal(VK_ESCAPE);
    PumpUntil([&] { return menu->GetKeyItem() == -1; }, 2000);
    KeyReal(VK_ESCAPE);
    Pump(100);
    EXPECT_EQ(-1, menu->GetKeyItem());
    EXPECT_FALSE(menu->IsPopupOpen());
    EXPECT_EQ(field, ::GetFocus());

    // Alt alone selects the bar; Down opens the item; Right on a row with
    // sub-items opens them, Escape closes that level only, the next Escape
    // the popup (the item stays selected), the last one the bar.
    KeyReal(VK_MENU);
    PumpUntil([&] { return menu->GetKeyItem() == 0; }, 2000);
    EXPECT_EQ(0, menu->GetKeyItem());
    KeyReal(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return menu->IsPopupOpen(); }, 2000));
    KeyReal(VK_DOWN);
    KeyReal(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return menu->GetPopup()->GetChild() != nullptr; }, 2000));
    EXPECT_EQ(0, menu->GetPopup()->GetChild()->GetHotRow());
    KeyReal(VK_ESCAPE);
    PumpUntil([&] { return menu->GetPopup()->GetChild() == nullptr; }, 2000);
    EXPECT_TRUE(menu->IsPopupOpen());
    EXPECT_EQ(nullptr, menu->GetPopup()->GetChild());
    KeyReal(VK_ESCAPE);
    PumpUntil([&] { return !menu->IsPopupOpen(); }, 2000);
    EXPECT_FALSE(menu->IsPopupOpen());
    EXPECT_EQ(0, menu->GetKeyItem());
    // Enter on an item without sub-items runs its command.
    KeyReal(VK_LEFT);
    KeyReal(VK_RETURN);
    PumpUntil([&] { return host.commands.size() >= 2; }, 2000);
    EXPECT_EQ((std::vector<UINT>{103, 200}), host.commands);
    EXPECT_EQ(-1, menu->GetKeyItem());

    // Typing reaches the field again.
    TypeReal(L"ok");
    PumpUntil([&] { return ::GetWindowTextLengthW(field) == 2; }, 2000);
    wchar_t text[8] = {};
    ::GetWindowTextW(field, text, 8);
    EXPECT_STREQ(L"ok", text);
    EXPECT_EQ(field, ::GetFocus());
    ::DestroyWindow(field);
}

// A menu takes the shortcuts it shows ("Strg+" after the tab of an item's
// text) wherever the focus is in its window, while their item is enabled;
// the editing keys stay with the focused field.
TEST_F(ScreenNoxMenu, ControlKeysShownInTheMenuRunTheirCommands)
{
    ASSERT_TRUE(menu->SetItemText(101, L"&Neu\tStrg+N"));
    ASSERT_TRUE(menu->SetItemText(103, L"Haken\tStrg+H"));
    ASSERT_TRUE(menu->SetItemText(102, L"Aus\tStrg+U"));
    HWND field = ::CreateWindowExW(0, L"EDIT", L"Wert", WS_CHILD | WS_VISIBLE | WS_BORDER, 300, 300, 200, 24,
                                   host.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(field);
    ::SetFocus(field);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == field; }, 2000));
    // Ctrl held until the key has come through.
    auto ctrlKey = [&](WORD key) {
        KeyStateReal(VK_CONTROL, true);
        PumpUntil([] { return ::GetAsyncKeyState(VK_CONTROL) < 0; }, 2000);
        KeyReal(key);
        Pump(100);
        KeyStateReal(VK_CONTROL, false);
        Pump(50);
    };
    ctrlKey('N');
    ctrlKey('H');
    ctrlKey('U'); // its item is disabled (the host says so)
    // Ctrl+V is the field's: the clipboard's text pasted at its caret.
    if (::OpenClipboard(host.m_hWnd)) {
        ::EmptyClipboard();
        HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 4 * sizeof(wchar_t));
        wcscpy((wchar_t*)::GlobalLock(text), L"7");
        ::GlobalUnlock(text);
        ::SetClipboardData(CF_UNICODETEXT, text);
        ::CloseClipboard();
    }
    ::SendMessageW(field, EM_SETSEL, 4, 4);
    ctrlKey('V');
    PumpUntil([&] { return host.commands.size() >= 2 && ::GetWindowTextLengthW(field) == 5; }, 2000);
    EXPECT_EQ((std::vector<UINT>{101, 103}), host.commands);
    wchar_t shown[16] = {};
    ::GetWindowTextW(field, shown, 16);
    EXPECT_STREQ(L"Wert7", shown) << "Ctrl+V reached the field";
    EXPECT_FALSE(menu->IsPopupOpen());
    EXPECT_EQ(field, ::GetFocus());
    ::DestroyWindow(field);
}

// The letter after "&" is drawn underlined, the "&" itself is not drawn.
TEST_F(ScreenNoxMenu, TheMnemonicIsUnderlined)
{
    CRect bar = frame->GetMenuRect();
    CNoxMenu::CNoxMenuItem* file = menu->GetMenuItem(0);
    ASSERT_TRUE(file);
    EXPECT_EQ(L'D', CNoxMenu::GetMnemonic(file->csText));
    EXPECT_EQ(L'S', CNoxMenu::GetMnemonic(L"&&x &start"));
    EXPECT_EQ(0, CNoxMenu::GetMnemonic(L"ohne"));
    MoveReal(OnFrame(300, 300));
    frame->Update();
    Pump(100);
    // Where "Datei" stands in its cell, measured with the menu's font.
    HDC screen = ::GetDC(nullptr);
    HFONT font = ::CreateFontW(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE word = {}, d = {};
    ::GetTextExtentPoint32W(screen, L"Datei", 5, &word);
    ::GetTextExtentPoint32W(screen, L"D", 1, &d);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(screen, &tm);
    ::SelectObject(screen, old);
    ::DeleteObject(font);
    int left = 2 + (60 - word.cx) / 2;
    // Below the baseline only the underline has ink, and only under the D.
    int underD = 0, underRest = 0;
    for (int y = CNoxMenu::TEXT_OFFSET + tm.tmAscent; y < CNoxMenu::TEXT_OFFSET + tm.tmHeight + 2; ++y)
        for (int x = left; x < left + word.cx; ++x) {
            POINT p = OnFrame(bar.left + x, bar.top + y);
            if (::GetPixel(screen, p.x, p.y) != (COLORREF)0xE0F2F7)
                (x < left + d.cx ? underD : underRest) += 1;
        }
    ::ReleaseDC(nullptr, screen);
    RECT shot;
    ::GetWindowRect(host.m_hWnd, &shot);
    SaveScreenBmp("..\\window_menu_mnemonic.bmp", shot);
    EXPECT_GE(underD, d.cx - 2);
    EXPECT_EQ(0, underRest);
}

// A popup that would leave the right edge of the virtual screen opens to the
// left of the point below its cell.
TEST_F(ScreenNoxMenu, PopupAtTheRightEdgeFlipsToTheLeft)
{
    int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    CRect bar = frame->GetMenuRect();
    // The first cell ends up 40 pixels before the screen's right edge.
    ::SetWindowPos(host.m_hWnd, nullptr, cx - 40 - bar.left - 24, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(100);
    OpenFile();
    ASSERT_TRUE(menu->IsPopupOpen());
    POINT below = OnFrame(bar.left, bar.top + bar.Height());
    int width = menu->GetPopup()->GetPopupRect().Width();
    ASSERT_GT(below.x + width, cx);
    EXPECT_EQ(below.x + 4 - width, menu->GetPopup()->GetScreenPos().x);
    RECT r;
    ::GetWindowRect(menu->GetPopup()->m_hWnd, &r);
    EXPECT_LE(r.right, cx);
    ClickAt(OnFrame(300, 300));
    PumpUntil([&] { return !menu->IsPopupOpen(); }, 2000);
    EXPECT_FALSE(menu->IsPopupOpen());
}

} // namespace

namespace {
// The pointer moved as a hand moves it: in steps from one point to another,
// each step taken by the menu's window before the next.
void Walk(POINT from, POINT to, int steps = 12)
{
    for (int i = 1; i <= steps; ++i) {
        POINT p = {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        MoveMouseTo(p.x, p.y);
        PumpUntil([&] {
            POINT now;
            return ::GetCursorPos(&now) && now.x == p.x && now.y == p.y;
        }, 2000);
        Pump(20);
    }
}
} // namespace

// Two items with popups side by side, as "Hardware" and "Hilfe" stand on
// the main window's bar: the way from the open item's text down and right to
// a row of its popup passes over the cell beside it, which keeps the popup;
// the click takes the row under the pointer. Over the other item's text the
// popup switches, but not over the empty part of its cell.
TEST_F(ScreenNoxMenu, TheWayIntoAPopupPastTheNextCellKeepsThePopup)
{
    CNoxMenu::CNoxMenuItem hardware = Item(L"Hardware", 0);
    hardware.SubItems.push_back(Item(L"HW Informationen auslesen", 301));
    hardware.SubItems.push_back(Item(L"Export QHX (Logic + CanEprom)", 302));
    hardware.SubItems.push_back(Item(L"CAN ProgID", 303));
    hardware.SubItems.push_back(Item(L"Flash Device", 304));
    CNoxMenu::CNoxMenuItem help = Item(L"Hilfe", 0);
    help.SubItems.push_back(Item(L"Hilfe", 401));
    help.SubItems.push_back(Item(L"Info", 402));
    help.SubItems.push_back(Item(L"Tolvane Version", 403));
    help.SubItems.push_back(Item(L"Servicemail", 404));
    menu->AddMenuItem(hardware); // index 2
    menu->AddMenuItem(help);     // index 3
    frame->Update();
    Pump(100);
    const CRect bar = frame->GetMenuRect();
    const CRect hwTitle = menu->GetTitleArea(2), helpTitle = menu->GetTitleArea(3);
    ASSERT_FALSE(hwTitle.IsRectEmpty());
    ASSERT_FALSE(helpTitle.IsRectEmpty());
    // What an item shows lies in its cell, and the cell reaches further.
    EXPECT_TRUE(menu->GetMenuItem(3)->rcCell.PtInRect(helpTitle.TopLeft()));
    EXPECT_LT(helpTitle.bottom, bar.Height() - 20);
    const POINT hwText = OnFrame(bar.left + hwTitle.CenterPoint().x, bar.top + hwTitle.CenterPoint().y);

    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        host.commands.clear();
        ClickAt(hwText);
        ASSERT_TRUE(PumpUntil([&] { return menu->IsPopupOpen(); }, 2000));
        CNoxMenu::CNoxMenuPopup* popup = menu->GetPopup();
        ASSERT_EQ(L"Hardware", CString(popup->GetItem()->csText));
        // Aimed at the row's text, three quarters along it.
        CRect r = popup->GetRowRect(row);
        POINT target = {popup->GetScreenPos().x + r.right * 3 / 4, popup->GetScreenPos().y + r.CenterPoint().y};
        ASSERT_GT(target.x, OnFrame(bar.left + menu->GetMenuItem(3)->rcCell.left, 0).x) << "past the next cell";
        Walk(hwText, target);
        ASSERT_TRUE(menu->IsPopupOpen());
        EXPECT_EQ(L"Hardware", CString(menu->GetPopup()->GetItem()->csText)) << "the popup switched on the way";
        Button(true);
        Button(false);
        PumpUntil([&] { return !host.commands.empty(); }, 2000);
        EXPECT_EQ(std::vector<UINT>{(UINT)(301 + row)}, host.commands);
        EXPECT_FALSE(menu->IsPopupOpen());
    }

    // Along the bar onto the other item's text: its popup.
    ClickAt(hwText);
    ASSERT_TRUE(PumpUntil([&] { return menu->IsPopupOpen(); }, 2000));
    const POINT helpText = OnFrame(bar.left + helpTitle.CenterPoint().x, bar.top + helpTitle.CenterPoint().y);
    Walk(hwText, helpText, 6);
    ASSERT_TRUE(menu->IsPopupOpen());
    EXPECT_EQ(L"Hilfe", CString(menu->GetPopup()->GetItem()->csText));
    // Back along the bar below the texts, over the empty part of the
    // "Hardware" cell: the popup stays.
    const POINT belowHelp = OnFrame(bar.left + helpTitle.CenterPoint().x, bar.top + bar.Height() - 4);
    Walk(helpText, belowHelp, 4);
    const POINT belowHw = OnFrame(bar.left + hwTitle.CenterPoint().x, bar.top + bar.Height() - 4);
    Walk(belowHelp, belowHw, 6);
    ASSERT_TRUE(menu->IsPopupOpen());
    EXPECT_EQ(L"Hilfe", CString(menu->GetPopup()->GetItem()->csText)) << "switched over the empty part of a cell";
    // Up onto its text: now it switches.
    Walk(belowHw, hwText, 4);
    ASSERT_TRUE(menu->IsPopupOpen());
    EXPECT_EQ(L"Hardware", CString(menu->GetPopup()->GetItem()->csText));
    ClickAt(OnFrame(300, 300)); // a click outside closes it
    PumpUntil([&] { return !menu->IsPopupOpen(); }, 2000);
    EXPECT_FALSE(menu->IsPopupOpen());
}
