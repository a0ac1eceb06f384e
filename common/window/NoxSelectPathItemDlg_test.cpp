/*
 * Opens the path item dialog and the file dialog on a real screen and checks them by their
 * messages, results and painted pixels. DoModal blocks, so a test hands its steps to RunDialog,
 * which keeps them in globals and starts a timer; RunSteps then runs them from inside the modal
 * loop. Steps that check painting wait with Pump and then compare screen pixels with known solid
 * colours. The steps end by posting a button command, which lets DoModal return so that the test
 * can check the result. The globals hold one dialog at a time, so RunDialog calls must not be
 * nested.
 */
#include <gtest/gtest.h>
#include "NoxFileDialog.h"
#include "NoxSelectPathItemDlg.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps messages flowing while it waits, so that the dialog can react and paint; a plain Sleep
// would block both.
void Pump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, which is 32 ms.
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

// Reads the displayed pixel, not the window's own drawing, so a window lying over the dialog would
// change the result. x and y are client coordinates.
COLORREF ScreenPixel(HWND window, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

std::unique_ptr<CBitmap> SolidBitmap(int w, int h, COLORREF colour)
{
    std::unique_ptr<CBitmap> bitmap(new CBitmap);
    HDC screen = ::GetDC(nullptr);
    // The bitmap is made to match the screen DC, since one made to match a fresh memory DC would
    // be monochrome. Attach hands the handle to the CBitmap, which deletes it later.
    bitmap->Attach(::CreateCompatibleBitmap(screen, w, h));
    HDC dc = ::CreateCompatibleDC(screen);
    // The previous bitmap is kept and selected back before the DC is deleted, so that the new one
    // is free for use in another DC.
    HGDIOBJ old = ::SelectObject(dc, (HBITMAP)bitmap->GetSafeHandle());
    RECT all = {0, 0, w, h};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

std::string Narrow(const CString& text)
{
    // Characters outside ASCII become "?", so "wählen" would give "w?hlen"; names compared through
    // this function should be plain ASCII.
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += (char)(text[i] < 128 ? text[i] : '?');
    return out;
}

// Answers the preview request with a bitmap of its own per item: wide
// (160 x 40) in the item's colour, and records what it was asked.
class PreviewReceiver : public CWnd
{
public:
    TestMsgSequence requests;
    // COLORREF holds blue, green, red from the high byte down: 0x2060D0 is red 0xD0, green 0x60,
    // blue 0x20. The receiver owns both bitmaps and the dialog gets bare pointers, so the receiver
    // must outlive the dialog.
    std::unique_ptr<CBitmap> wide = SolidBitmap(160, 40, 0x2060D0);
    std::unique_ptr<CBitmap> other = SolidBitmap(40, 40, 0x30A040);
    bool answer = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CNoxSelectPathItemDlg::MSG_PREVIEW) {
            auto* info = (CNoxSelectPathItemDlg::PREVIEWINFO*)lParam;
            // The request is recorded before the answer is filled in, so " bitmap" in the text
            // would mean that the field already held a pointer when the message arrived.
            requests.Add("preview " + std::to_string(info->nCurrentID) + " " +
                         (info->pItem ? Narrow(info->pItem->m_strName) : std::string("-")) +
                         (info->pBitmap ? " bitmap" : ""));
            if (answer)
                info->pBitmap = info->pItem && info->pItem->m_strName == L"Motor" ? wide.get() : other.get();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The test's steps run from a timer inside the dialog's modal loop.
std::function<void(CDialog*)> g_steps;
CDialog* g_dialog = nullptr;
// Tells a dialog that was closed by the steps from one that ended before they ran.
bool g_stepsDone = false;

// Works as a one-shot timer: it kills its own timer first, so that the messages pumped by the
// steps cannot start them a second time.
void CALLBACK RunSteps(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // The timer may fire before the dialog is shown. It is then set again for 50 ms later, and the
    // steps stay untouched.
    if (!g_dialog->GetSafeHwnd() || !::IsWindowVisible(g_dialog->GetSafeHwnd())) {
        ::SetTimer(nullptr, 0, 50, RunSteps);
        return;
    }
    ::SetWindowPos(g_dialog->GetSafeHwnd(), HWND_TOPMOST, 60, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(g_dialog->GetSafeHwnd());
    // The dialog has just been made topmost, which keeps ordinary windows off the pixels read
    // later. The wait gives it time to paint at its new place.
    Pump(300);
    g_steps(g_dialog);
    g_stepsDone = true;
}

// Returns DoModal's result. The timer belongs to no window, so the dialog's own modal loop
// dispatches it; the steps must post a closing command, or this call does not return.
INT_PTR RunDialog(CDialog& dlg, std::function<void(CDialog*)> steps)
{
    g_steps = steps;
    g_dialog = &dlg;
    g_stepsDone = false;
    ::SetTimer(nullptr, 0, 100, RunSteps);
    INT_PTR result = dlg.DoModal();
    g_dialog = nullptr;
    return result;
}

// The tree control's items in display order, indented by level.
void Walk(CTreeCtrl* tree, HTREEITEM item, int level, std::vector<std::string>& out)
{
    // Siblings are taken by the loop and children by recursion, so a parent comes directly before
    // its children. A null item, as in an empty tree, adds nothing.
    for (; item; item = tree->GetNextSiblingItem(item)) {
        // Two spaces per level: "Motor" at level 2 becomes "    Motor".
        out.push_back(std::string(level * 2, ' ') + Narrow(tree->GetItemText(item)));
        Walk(tree, tree->GetChildItem(item), level + 1, out);
    }
}

// Searches depth first in display order and returns the first item with this exact text, or null
// when there is none.
HTREEITEM FindItem(CTreeCtrl* tree, HTREEITEM item, const wchar_t* name)
{
    for (; item; item = tree->GetNextSiblingItem(item)) {
        if (tree->GetItemText(item) == name)
            return item;
        if (HTREEITEM found = FindItem(tree, tree->GetChildItem(item), name))
            return found;
    }
    return nullptr;
}

struct Fixture
{
    CQorTree tree;
    // Kept because the dialog reports items by these ids, both in the preview requests and in its
    // result.
    DWORD motor = 0, pumpe = 0, ventil = 0;
    Fixture()
    {
        // The parent value 0xFFFFFFFF puts an item directly below "Root", as the expected list in
        // the first test shows.
        DWORD antriebe = tree.InsertItem(0xFFFFFFFF, L"Antriebe", nullptr, (DWORD)-1);
        motor = tree.InsertItem(antriebe, L"Motor", nullptr, (DWORD)-1);
        pumpe = tree.InsertItem(antriebe, L"Pumpe", nullptr, (DWORD)-1);
        DWORD sensoren = tree.InsertItem(0xFFFFFFFF, L"Sensoren", nullptr, (DWORD)-1);
        ventil = tree.InsertItem(sensoren, L"Ventil", nullptr, (DWORD)-1);
        tree.InsertItem(sensoren, L"Druckschalter", nullptr, (DWORD)-1);
    }
};

} // namespace

class ScreenNoxSelectPathItem : public ::testing::Test
{
protected:
    void SetUp() override { WINDOW_REQUIRE_SCREEN(); }
};

TEST_F(ScreenNoxSelectPathItem, TreeInOrderPreviewScaledAndOkReturnsTheId)
{
    Fixture f;
    PreviewReceiver receiver;
    // The window is never shown; it exists only so that the dialog has somewhere to send its
    // preview message.
    ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"Vorschau", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CNoxSelectPathItemDlg dlg(L"Element w\u00e4hlen", &f.tree);
    dlg.SetPreviewCallbackInfo(&receiver, CNoxSelectPathItemDlg::MSG_PREVIEW);
    // Capturing by reference is sound here because RunDialog returns only after the modal loop,
    // and with it the steps, has ended.
    INT_PTR result = RunDialog(dlg, [&](CDialog* d) {
        auto* p = static_cast<CNoxSelectPathItemDlg*>(d);
        HWND w = p->GetSafeHwnd();
        CTreeCtrl* tree = p->GetTreeCtrl();
        std::vector<std::string> items;
        Walk(tree, tree->GetRootItem(), 0, items);
        EXPECT_EQ((std::vector<std::string>{"Root", "  Antriebe", "    Motor", "    Pumpe", "  Sensoren",
                                            "    Ventil", "    Druckschalter"}),
                  items);
        CString caption;
        p->GetWindowText(caption);
        EXPECT_EQ(L"Element w\u00e4hlen", caption);

        tree->SelectItem(FindItem(tree, tree->GetRootItem(), L"Motor"));
        Pump(200);
        CRect preview = p->GetPreviewRect();
        // The pixel checks below use fixed offsets from the edges, which mean something only in a
        // preview of reasonable size.
        ASSERT_GT(preview.Width(), 100);
        // 160 x 40 scaled to the preview's width, centred vertically.
        CPoint c = preview.CenterPoint();
        EXPECT_EQ((COLORREF)0x2060D0, ScreenPixel(w, c.x, c.y)) << "the receiver's bitmap";
        // A bitmap drawn at its own 160 pixels in a wider preview would miss this point. The 3
        // pixels keep the probe clear of the outline.
        EXPECT_EQ((COLORREF)0x2060D0, ScreenPixel(w, preview.left + 3, c.y)) << "as wide as the preview";
        CNoxSettings look;
        // At a ratio of 4 to 1, a preview of 200 x 150 would hold a picture 50 high, from 50 to
        // 100 below the top, so a point 5 below the top shows the background.
        EXPECT_EQ(look.Col_ClientBackground, ScreenPixel(w, c.x, preview.top + 5)) << "the fill above it";
        EXPECT_EQ(look.Col_BorderColor, ScreenPixel(w, preview.left, c.y)) << "the outline";
        RECT shot;
        ::GetWindowRect(w, &shot);
        EXPECT_TRUE(SaveScreenBmp("..\\select_path_item.bmp", shot));

        tree->SelectItem(FindItem(tree, tree->GetRootItem(), L"Ventil"));
        Pump(200);
        EXPECT_EQ((COLORREF)0x30A040, ScreenPixel(w, c.x, c.y));

        // Not smaller than at opening.
        CSize min = p->GetMinimumSize();
        // Zeroed first, so that the sizes compared below can only come from the handling of the
        // message.
        MINMAXINFO info = {};
        p->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
        EXPECT_EQ(min.cx, info.ptMinTrackSize.x);
        EXPECT_EQ(min.cy, info.ptMinTrackSize.y);
        ::SetWindowPos(w, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
        // The size asked for just before, 200 x 150, is meant to be too small; the window must end
        // up no smaller than its minimum.
        Pump(100);
        CRect now;
        ::GetWindowRect(w, &now);
        EXPECT_GE(now.Width(), min.cx);
        EXPECT_GE(now.Height(), min.cy);

        ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(w, IDOK));
    });
    EXPECT_TRUE(g_stepsDone);
    EXPECT_EQ(IDOK, result);
    // The id is read after the dialog's window has gone, so the choice has to outlive the tree
    // control. "Ventil" was selected last and replaces "Motor".
    EXPECT_EQ(f.ventil, dlg.GetSelectedItemID());
    EXPECT_TRUE(receiver.requests.Matches({"preview " + std::to_string(f.motor) + " Motor",
                                           "preview " + std::to_string(f.ventil) + " Ventil"}))
        << "the bitmap field is null before each request";
    // The window is destroyed while its C++ object and the bitmaps are still whole.
    receiver.DestroyWindow();
}

TEST_F(ScreenNoxSelectPathItem, CancelReturnsNoIdAndWithoutReceiverThePreviewIsEmpty)
{
    Fixture f;
    CNoxSelectPathItemDlg dlg(L"Auswahl", &f.tree);
    INT_PTR result = RunDialog(dlg, [&](CDialog* d) {
        auto* p = static_cast<CNoxSelectPathItemDlg*>(d);
        CTreeCtrl* tree = p->GetTreeCtrl();
        tree->SelectItem(FindItem(tree, tree->GetRootItem(), L"Pumpe"));
        Pump(200);
        CRect preview = p->GetPreviewRect();
        // With no receiver set there is nothing to show, so the preview control is hidden and the
        // dialog's own background appears in its place.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(p->GetSafeHwnd(), CNoxSelectPathItemDlg::IDC_PREVIEW)));
        CNoxSettings look;
        EXPECT_EQ(look.Col_ClientBackground, ScreenPixel(p->GetSafeHwnd(), preview.CenterPoint().x,
                                                         preview.CenterPoint().y));
        ::PostMessageW(p->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_TRUE(g_stepsDone);
    EXPECT_EQ(IDCANCEL, result);
    // "Pumpe" was selected before the cancel, so the 0 shows that cancelling drops the selection.
    EXPECT_EQ(0u, dlg.GetSelectedItemID());
}

TEST_F(ScreenNoxSelectPathItem, WithoutATreeOkReturnsZero)
{
    // A null tree is allowed: the tree control stays without items, not even "Root", and OK still
    // closes the dialog.
    CNoxSelectPathItemDlg dlg(L"Leer", nullptr);
    INT_PTR result = RunDialog(dlg, [&](CDialog* d) {
        EXPECT_EQ(0u, static_cast<CNoxSelectPathItemDlg*>(d)->GetTreeCtrl()->GetCount());
        ::PostMessageW(d->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0u, dlg.GetSelectedItemID());
}

class ScreenNoxFileDialog : public ::testing::Test
{
protected:
    void SetUp() override { WINDOW_REQUIRE_SCREEN(); }
};

// The logo's rectangle on the screen, from the frame.
static RECT LogoOnScreen(CNoxFileDialog* d)
{
    // The rectangle is in the frame's client coordinates, so both corners are converted through
    // the frame's window and not the dialog's.
    CRect logo = d->GetFrame()->GetLogoRect();
    POINT a = {logo.left, logo.top}, b = {logo.right, logo.bottom};
    ::ClientToScreen(d->GetFrame()->GetSafeHwnd(), &a);
    ::ClientToScreen(d->GetFrame()->GetSafeHwnd(), &b);
    return RECT{a.x, a.y, b.x, b.y};
}

TEST_F(ScreenNoxFileDialog, OwnLogoWithGreenTransparentAndOkEndsWithIdok)
{
    // The null last argument asks for the dialog's own logo, for which pure green is set as the
    // transparent colour before the dialog opens.
    CNoxFileDialog dlg(true, L"Datei \u00f6ffnen", L"zweiter", L"dritter", nullptr);
    EXPECT_TRUE(dlg.GetNoxSettings()->B_bLogoTrans);
    EXPECT_EQ((COLORREF)0x00FF00, dlg.GetNoxSettings()->Col_LogoTransColor);
    INT_PTR result = RunDialog(dlg, [&](CDialog* d) {
        auto* p = static_cast<CNoxFileDialog*>(d);
        HWND w = p->GetSafeHwnd();
        CString caption;
        p->GetWindowText(caption);
        EXPECT_EQ(L"Datei \u00f6ffnen", caption);
        MINMAXINFO info = {};
        p->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
        EXPECT_EQ(474, info.ptMinTrackSize.x);
        EXPECT_EQ(322, info.ptMinTrackSize.y);
        ::SetWindowPos(w, nullptr, 0, 0, 700, 420, SWP_NOMOVE | SWP_NOZORDER);
        Pump(300);
        RECT shot;
        ::GetWindowRect(w, &shot);
        EXPECT_TRUE(SaveScreenBmp("..\\file_dialog.bmp", shot));
        RECT logo = LogoOnScreen(p);
        ASSERT_GT(logo.right - logo.left, 20);
        HDC screen = ::GetDC(nullptr);
        // Every pixel of the logo is counted. A single green one fails the test, while the ring
        // needs only more than 100, so its exact shape does not matter.
        int green = 0, blue = 0;
        for (int y = logo.top; y < logo.bottom; ++y)
            for (int x = logo.left; x < logo.right; ++x) {
                COLORREF c = ::GetPixel(screen, x, y);
                green += c == 0x00FF00;
                blue += c == RGB(24, 64, 140);
            }
        ::ReleaseDC(nullptr, screen);
        EXPECT_EQ(0, green) << "the key colour is transparent";
        EXPECT_GT(blue, 100) << "the logo's ring is drawn";
        ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(w, IDOK));
    });
    EXPECT_TRUE(g_stepsDone);
    EXPECT_EQ(IDOK, result);
}

TEST_F(ScreenNoxFileDialog, CallersLogoReplacesTheOwnAndCancelEndsWithIdcancel)
{
    std::unique_ptr<CBitmap> own = SolidBitmap(80, 80, 0x8040C0);
    // This dialog is never opened; it only shows that a caller's logo leaves the stored
    // transparency setting as it was.
    CNoxFileDialog probe(false, L"", L"", L"", own.get());
    CNoxSettings stored;
    EXPECT_EQ(stored.B_bLogoTrans, probe.GetNoxSettings()->B_bLogoTrans) << "transparency as loaded";
    CNoxFileDialog dlg(false, L"Mit Logo", L"", L"", own.get());
    // The dialog keeps the caller's pointer itself, so the bitmap must live until the dialog is
    // done.
    EXPECT_EQ(own.get(), dlg.GetLogo());
    INT_PTR result = RunDialog(dlg, [&](CDialog* d) {
        auto* p = static_cast<CNoxFileDialog*>(d);
        Pump(200);
        RECT logo = LogoOnScreen(p);
        HDC screen = ::GetDC(nullptr);
        // The bitmap is one solid colour, so its centre has that colour at whatever size the logo
        // is drawn.
        COLORREF centre = ::GetPixel(screen, (logo.left + logo.right) / 2, (logo.top + logo.bottom) / 2);
        ::ReleaseDC(nullptr, screen);
        EXPECT_EQ((COLORREF)0x8040C0, centre) << "the caller's bitmap";
        ::PostMessageW(p->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_TRUE(g_stepsDone);
    EXPECT_EQ(IDCANCEL, result);
}
