/*
 * Tests the menu bar of a frame window: lookup by id, ownership of icon handles, drawn pixels,
 * mouse highlighting and the client windows tied to menu items. The fixture starts a frame with
 * fixed sizes and colours on a host window, so the tests can expect exact coordinates and colours.
 * Drawing is checked by letting the menu paint into a memory bitmap and reading single pixels from
 * it. Cell positions come from drawing, so the frame must be updated before mouse positions are
 * sent.
 */
#include <gtest/gtest.h>
#include "WindowTestUtil.h"
#include "NoxMainAppWindow.h"
#include "NoxMenu.h"
#include <cstdlib>

namespace {

// Whether the icon handle is still alive.
bool IconAlive(HICON icon)
{
    ICONINFO info = {};
    // GetIconInfo fails for a handle that no longer names an icon. On success it hands out new
    // copies of the icon's bitmaps, which the caller must delete; left alive, they would upset the
    // GDI object counts compared in DestroyingTheMenuReleasesEveryHandleOnce.
    if (!::GetIconInfo(icon, &info))
        return false;
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return true;
}

CNoxMenu::CNoxMenuItem MenuItem(const wchar_t* text, UINT id)
{
    CNoxMenu::CNoxMenuItem item;
    item.csText = text;
    item.nID = id;
    return item;
}

// The bar drawn into an image of the frame's size.
class CBarImage
{
public:
    explicit CBarImage(CNoxMainAppWindow& frame)
    {
        // The image has the size of the whole frame and not just of the bar, so positions taken
        // from GetMenuRect can be passed to At without shifting them.
        CRect r = frame.GetWindowRect();
        HDC screen = ::GetDC(nullptr);
        // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
        // monochrome and lose the colours the tests compare.
        m_Bits = ::CreateCompatibleBitmap(screen, r.Width(), r.Height());
        ::ReleaseDC(nullptr, screen);
        m_Dc.CreateCompatibleDC(nullptr);
        // The former bitmap is kept so that the destructor can select it back first: a bitmap
        // cannot be deleted while a DC still holds it.
        m_Old = ::SelectObject(m_Dc.GetSafeHdc(), m_Bits);
        frame.GetMenu()->Update(&m_Dc);
    }
    ~CBarImage()
    {
        ::SelectObject(m_Dc.GetSafeHdc(), m_Old);
        ::DeleteObject(m_Bits);
    }
    COLORREF At(int x, int y) { return ::GetPixel(m_Dc.GetSafeHdc(), x, y); }

private:
    CDC m_Dc;
    HBITMAP m_Bits;
    HGDIOBJ m_Old;
};

// Compares channel by channel, so a large error in one channel is not made up for by the others.
// With a tolerance of 2, a red of 0xF3 matches 0xF1 but not 0xF0.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class NoxMenuTest : public ::testing::Test
{
protected:
    CWnd host;
    CNoxMainAppWindow* frame = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"Menü", WS_POPUP, 0, 0, 800, 300, nullptr, nullptr));
        frame = new CNoxMainAppWindow;
        CNoxSettings* s = frame->GetSettings();
        s->N_ClientBorder = 4;
        s->N_cyHeader = 40;
        s->N_LogoFrameSize = 10;
        s->N_cxLogoDefault = 200;
        s->N_cyLogoDefault = 80;
        s->B_bLogoLeft = true;
        s->pLogoBitmap = nullptr;
        // A COLORREF keeps red in its lowest byte: 0xE0F2F7 is red 0xF7, green 0xF2 and blue 0xE0.
        s->Col_MainBackground = 0xE0F2F7;
        s->Col_MenuHighlightColor = 0xA9E2F3;
        ASSERT_TRUE(frame->Startup(&host));
    }
    // Runs even after a failed ASSERT in SetUp. If the host could not be created, frame is still
    // null and deleting it does nothing. The frame goes before the window it was started on.
    void TearDown() override
    {
        delete frame;
        host.DestroyWindow();
    }
};

TEST_F(NoxMenuTest, GetItemByIdFindsTopLevelBeforeItsSubItems)
{
    CNoxMenu* menu = frame->GetMenu();
    CNoxMenu::CNoxMenuItem file = MenuItem(L"Datei", 10);
    // Id 10 stands on the item and on its own sub-item, id 20 on a sub-item and on a later
    // top-level item, so the lookups below show the order of the search.
    file.SubItems.push_back(MenuItem(L"Datei innen", 10));
    file.SubItems.push_back(MenuItem(L"Öffnen", 20));
    menu->AddMenuItem(file);
    menu->AddMenuItem(MenuItem(L"Oben", 20));
    menu->AddMenuItem(MenuItem(L"Hilfe", 30));

    ASSERT_NE(nullptr, menu->GetItemByID(10));
    EXPECT_STREQ(L"Datei", menu->GetItemByID(10)->csText.GetString());
    EXPECT_STREQ(L"Öffnen", menu->GetItemText(20).GetString()); // an earlier item's sub-item wins
    // An unknown id gives null, false or an empty text, depending on the method.
    EXPECT_EQ(nullptr, menu->GetItemByID(99));
    EXPECT_FALSE(menu->EnableItem(99, false));
    EXPECT_TRUE(menu->EnableItem(30, false));
    EXPECT_FALSE(menu->IsItemEnabled(30));
    menu->CheckItem(20, true);
    EXPECT_TRUE(menu->IsItemChecked(20));
    EXPECT_FALSE(menu->IsItemChecked(99));
    EXPECT_TRUE(menu->SetItemText(30, L"?"));
    EXPECT_TRUE(menu->GetItemText(99).IsEmpty());
    // Three top-level items have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(nullptr, menu->GetMenuItem(3));
    menu->DeleteItem(7); // ignored
    // Takes "Datei" away together with its sub-items. Two items are left, and id 20 now finds
    // "Oben", which "Öffnen" had hidden.
    menu->DeleteItem(0);
    EXPECT_EQ(2, menu->GetItemCount());
    EXPECT_STREQ(L"Oben", menu->GetItemText(20).GetString());
}

// The application builds items on its stack: the menu's copy keeps a
// working icon after the stack item has ended and the item list has grown.
TEST_F(NoxMenuTest, CopiedItemKeepsItsIcon)
{
    CNoxMenu* menu = frame->GetMenu();
    HICON stackIcon = nullptr;
    {
        CNoxMenu::CNoxMenuItem item = MenuItem(L"Rot", 1);
        item.hIcon = stackIcon = SolidIcon(RGB(255, 0, 0));
        menu->AddMenuItem(item);
    }
    EXPECT_FALSE(IconAlive(stackIcon)) << "the stack item ends its own icon";
    // Fifty more items make the list grow, so the first item has to survive being moved or copied
    // inside it.
    for (int i = 0; i < 50; ++i)
        menu->AddMenuItem(MenuItem(L"x", 100 + i));
    HICON menuIcon = menu->GetMenuItem(0)->hIcon;
    ASSERT_NE(nullptr, menuIcon);

    CRect bar = frame->GetMenuRect();
    CBarImage image(*frame);
    // The icon cell of the first item: 32 x 32 at (bar left + 16, bar top).
    EXPECT_EQ(RGB(255, 0, 0), image.At(bar.left + 16 + 5, bar.top + 5));
    // Close to the far corner of the 32-pixel cell, which shows that the icon fills it.
    EXPECT_EQ(RGB(255, 0, 0), image.At(bar.left + 16 + 30, bar.top + 30));
    // The first 16 pixels lie left of the icon and show the plain background.
    EXPECT_EQ((COLORREF)0xE0F2F7, image.At(bar.left + 5, bar.top + 5));
}

TEST_F(NoxMenuTest, DestroyingTheMenuReleasesEveryHandleOnce)
{
    // These counts cover the whole process, so whatever is created from here on must be gone again
    // before they are compared at the end.
    DWORD gdiBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    DWORD userBefore = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    HICON menuIcon = nullptr, grey = nullptr;
    {
        // A menu of its own in an inner scope, so that its destructor runs before the final
        // checks.
        CNoxMenu menu;
        for (int i = 0; i < 20; ++i) {
            CNoxMenu::CNoxMenuItem item = MenuItem(L"Symbol", 1 + i);
            item.hIcon = SolidIcon(RGB(0, 0, 200));
            CNoxMenu::CNoxMenuItem sub = MenuItem(L"Unten", 100 + i);
            sub.hIcon = SolidIcon(RGB(0, 200, 0));
            item.SubItems.push_back(sub);
            menu.AddMenuItem(item);
        }
        menuIcon = menu.GetMenuItem(19)->hIcon;
        // The grey version is a separate handle that must end with the menu as well.
        grey = menu.GetMenuItem(19)->GetGrayedIcon();
        ASSERT_NE(nullptr, grey);
        EXPECT_TRUE(IconAlive(menuIcon));
    }
    EXPECT_FALSE(IconAlive(menuIcon));
    EXPECT_FALSE(IconAlive(grey));
    EXPECT_EQ(gdiBefore, ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS));
    EXPECT_EQ(userBefore, ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS));
}

TEST_F(NoxMenuTest, HotCellGradientAndDisabledGreyIcon)
{
    CNoxMenu* menu = frame->GetMenu();
    CNoxMenu::CNoxMenuItem red = MenuItem(L"Aus", 1);
    red.hIcon = SolidIcon(RGB(255, 0, 0));
    menu->AddMenuItem(red);
    menu->AddMenuItem(MenuItem(L"Heiß", 2));
    menu->AddMenuItem(MenuItem(L"Kalt", 3));
    // Takes an index, unlike EnableItem, which takes an id: index 0 is "Aus" with id 1.
    menu->SetMenuItemEnabled(0, false);
    frame->Update();
    CRect bar = frame->GetMenuRect();
    // First draw lays the cells out; then the mouse over the second cell.
    menu->HandleMouse(CPoint(bar.left + 64 + 10, bar.top + 10), 0);
    EXPECT_EQ(CNoxMenu::STATE_HOT, menu->GetMenuItem(1)->nState & CNoxMenu::STATE_HOT);

    CBarImage image(*frame);
    // The last row that still belongs to the bar, where the gradient is strongest.
    int bottom = bar.top + bar.Height() - 1;
    // Disabled: grey icon (0.299 * 255 truncated), no gradient.
    EXPECT_EQ(RGB(76, 76, 76), image.At(bar.left + 16 + 8, bar.top + 8));
    EXPECT_EQ((COLORREF)0xE0F2F7, image.At(bar.left + 1, bottom));
    // Hot: from the main background at the top to the highlight at the bottom.
    EXPECT_EQ((COLORREF)0xE0F2F7, image.At(bar.left + 64 + 1, bar.top));
    // A tolerance of 2 per channel, since the last row of a gradient need not reach the end colour
    // exactly.
    EXPECT_TRUE(Near(0xA9E2F3, image.At(bar.left + 64 + 1, bottom), 2)) << std::hex << image.At(bar.left + 65, bottom);
    // Neither: plain background.
    EXPECT_EQ((COLORREF)0xE0F2F7, image.At(bar.left + 128 + 1, bottom));

    // Leaving the bar clears the hot item.
    menu->HandleMouse(CPoint(-1, -1), 0);
    EXPECT_EQ(0, menu->GetMenuItem(1)->nState & CNoxMenu::STATE_HOT);
}

} // namespace

namespace {

// Top-level items carrying client windows work as a page selector in the
// frame's client area.
TEST_F(NoxMenuTest, ClientWindowsFollowTheSelection)
{
    CStatic pageA, pageB;
    ASSERT_TRUE(pageA.Create(L"A", WS_CHILD, CRect(0, 0, 10, 10), &host, 11));
    ASSERT_TRUE(pageB.Create(L"B", WS_CHILD, CRect(0, 0, 10, 10), &host, 12));
    CNoxMenu* menu = frame->GetMenu();
    CNoxMenu::CNoxMenuItem a = MenuItem(L"Seite A", 1), b = MenuItem(L"Seite B", 2);
    a.pClientWnd = &pageA;
    b.pClientWnd = &pageB;
    menu->AddMenuItem(a);
    menu->AddMenuItem(b);
    menu->SetCurSelection(1);
    EXPECT_EQ(1, menu->GetCurSelection());
    EXPECT_FALSE(::IsWindowVisible(pageA.m_hWnd));
    // The style bit is read because IsWindowVisible also depends on the parents, and the host is
    // created without WS_VISIBLE.
    EXPECT_TRUE((::GetWindowLongW(pageB.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0);

    frame->Update(); // moves the pages to the client rectangle (4, 100)-(796, 296)
    // Both pages are placed, the unselected one too. The expected left, right and bottom edges lie
    // the border of 4 inside the host's 800 x 300.
    for (CStatic* page : {&pageA, &pageB}) {
        RECT r;
        ::GetWindowRect(page->m_hWnd, &r);
        ::MapWindowPoints(nullptr, host.m_hWnd, (POINT*)&r, 2);
        EXPECT_EQ(CRect(4, 100, 796, 296), CRect(r));
    }
    menu->SetResizeAttachedWindows(false);
    ::SetWindowPos(pageA.m_hWnd, nullptr, 0, 0, 50, 20, SWP_NOZORDER);
    frame->Update();
    RECT r;
    ::GetWindowRect(pageA.m_hWnd, &r);
    ::MapWindowPoints(nullptr, host.m_hWnd, (POINT*)&r, 2);
    // With resizing off, the update still moves the page to the client corner (4, 100) but leaves
    // its size of 50 x 20, hence 54 and 120.
    EXPECT_EQ(CRect(4, 100, 54, 120), CRect(r));
}

} // namespace
