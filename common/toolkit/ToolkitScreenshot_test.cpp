#include <gtest/gtest.h>
#include "ColorBkDialog.h"
#include "XButton.h"
#include "RyTabCtrl.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include "ToolkitTestUtil.h"

using namespace toolkittest;

namespace {
// The test dialog: background colour, rounded region, three buttons
// (normal, default, disabled with an icon) and a tab strip.
class CShowcaseDialog : public CColorBkDialog
{
public:
    CXButton m_Apply, m_Close, m_Delete;
    CRyTabCtrl m_Tabs;
    CShowcaseDialog() : CColorBkDialog(IDD_TEST, nullptr) { m_dwStyleFlags |= STYLE_ROUNDED; }
    BOOL OnInitDialog() override
    {
        CColorBkDialog::OnInitDialog();
        SetDialogBkColor(RGB(0x30, 0x50, 0x70));
        m_Apply.SubclassDlgItem(IDC_APPLY, this);
        m_Close.SubclassDlgItem(IDC_CLOSE, this);
        m_Delete.SubclassDlgItem(IDC_DELETE, this);
        m_Tabs.SubclassDlgItem(IDC_TABS, this);
        for (CXButton* b : {&m_Apply, &m_Close, &m_Delete})
            b->SetBkColor(RGB(0x30, 0x50, 0x70));
        m_Delete.SetIcon(SolidIcon(RGB(255, 0, 0)));
        m_Delete.SetRightText();
        m_Delete.EnableWindow(FALSE);
        m_Tabs.InsertItem(0, L"Übersicht");
        m_Tabs.InsertItem(1, L"Größen");
        m_Tabs.InsertItem(2, L"Abläufe");
        m_Tabs.SetCurSel(1);
        m_Tabs.SetBkColor(RGB(0x30, 0x50, 0x70));
        return TRUE;
    }
};
} // namespace

TEST(ScreenToolkitDialog, ShowcaseOnTheScreen)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    CShowcaseDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST, nullptr));
    ::SetWindowPos(dlg.GetSafeHwnd(), HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetFocus(nullptr);
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    PumpUntil([] { return false; }, 400);
    RECT r;
    dlg.GetWindowRect(&r);
    // The picture goes into the build folder as the test's artefact.
    ASSERT_TRUE(SaveScreenBmp("..\\toolkit_dialog.bmp", r));

    HDC screen = ::GetDC(nullptr);
    // The rounded corner shows what lies behind the dialog, the middle of
    // an edge the dialog's colour (the frame is not painted).
    CRect client;
    dlg.GetClientRect(&client);
    dlg.ClientToScreen(&client);
    EXPECT_EQ(RGB(0x30, 0x50, 0x70), ::GetPixel(screen, client.left + client.Width() / 2, client.bottom - 3));
    EXPECT_NE(RGB(0x30, 0x50, 0x70), ::GetPixel(screen, r.left + 1, r.top + 1));
    // The faces: the top row of a button is 0x101010, the lower half the
    // fade colour; the right-most column keeps the background.
    CRect apply;
    dlg.m_Apply.GetWindowRect(&apply);
    EXPECT_EQ(0x101010u, ::GetPixel(screen, apply.left + 10, apply.top));
    EXPECT_EQ(RGB(0x30, 0x50, 0x70), ::GetPixel(screen, apply.right - 1, apply.top + 5));
    // The disabled button's icon is grey (0.299 x 255 = 76).
    CRect del;
    dlg.m_Delete.GetWindowRect(&del);
    EXPECT_EQ(RGB(76, 76, 76), ::GetPixel(screen, del.left + 4 + 16, del.top + del.Height() / 2));
    // The selected tab in its colour, the others grey.
    CRect tab;
    dlg.m_Tabs.GetItemRect(1, &tab);
    dlg.m_Tabs.ClientToScreen(&tab);
    EXPECT_EQ(0xC0FFC0u, ::GetPixel(screen, tab.right - 4, tab.bottom - 3));
    dlg.m_Tabs.GetItemRect(0, &tab);
    dlg.m_Tabs.ClientToScreen(&tab);
    EXPECT_EQ(0xC0C0C0u, ::GetPixel(screen, tab.right - 4, tab.bottom - 3));
    ::ReleaseDC(nullptr, screen);
    dlg.DestroyWindow();
}
