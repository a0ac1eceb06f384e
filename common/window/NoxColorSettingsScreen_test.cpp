/*
 * Drives the colour settings dialog with real mouse input and compares what it shows with
 * screenshots taken on the way. The steps of a timer script run while DoModal holds the test,
 * clicking the role list, the preview and the palette, and leave what they find in local
 * variables. The checks on those values come after the dialog has closed. A step returns false
 * while the state it needs has not arrived, so slow repainting or focus changes do not break the
 * order. The registry value is read before and after to show that cancelling leaves it alone.
 */
#include <gtest/gtest.h>
#include "NoxColorSettingsDlg.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"

namespace {

// A left click with the real mouse at a client point; the X pointer moves
// too, so that GetCursorPos agrees.
void ClickAt(HWND window, CPoint client)
{
    POINT p = client;
    ::ClientToScreen(window, &p);
    ::SetCursorPos(p.x, p.y);
    MoveMouseTo(p.x, p.y);
    // Neither event carries a position, so both act where the pointer was just put. Sending them
    // in one call keeps other input from slipping between press and release.
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
}

CPoint ListItemCentre(HWND list, int index)
{
    RECT r = {};
    ::SendMessageW(list, LB_GETITEMRECT, index, (LPARAM)&r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

CRect ScreenRect(HWND window)
{
    CRect r;
    ::GetWindowRect(window, &r);
    return r;
}

CString ColorSettingsScreenStoredText(const wchar_t* value)
{
    wchar_t buffer[64] = {};
    // The size is in bytes: 128 less 2 gives 126, so the last character of the zeroed buffer stays
    // a terminator. A missing value, a value of another type or a longer text makes the call fail
    // and gives "(none)".
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\QOR_NOX_SETTINGS\\DEFAULT", value, RRF_RT_REG_SZ, nullptr,
                       buffer, &size) != ERROR_SUCCESS)
        return L"(none)";
    return buffer;
}

class ScreenNoxColorSettings : public ::testing::Test
{
protected:
    void SetUp() override { WINDOW_REQUIRE_SCREEN(); }
};

// A role chosen in the list and the same role clicked in the preview show
// the same colour; the colour button's palette picks a new one, which the
// preview shows; "Abbrechen" stores nothing.
TEST_F(ScreenNoxColorSettings, ListPreviewAndPaletteAgreeAndCancelStoresNothing)
{
    CString storedBefore = ColorSettingsScreenStoredText(L"Col_MenuPopupHighlight");
    CNoxColorSettingsDlg dlg;
    dlg.SetTitel(L"Globales Farbschema anpassen");
    CNoxSettings* s = dlg.GetWorkingProfile();
    const std::vector<COLORREF>& palette = CMFCColorButton::GetPaletteColors();
    HWND d = nullptr, list = nullptr, button = nullptr;
    // mainExpected starts at 1 and previewMain at 0, so their comparison fails if the last
    // screenshot is never read.
    COLORREF fromList = 0, fromPreview = 0, paletteCell = 0, previewRow = 0, previewMain = 0, mainExpected = 1;
    CPoint rowPoint;
    bool paletteShot = false, dialogShot = false;
    // Captures list by reference, because the handle is still null here and is filled in by the
    // first step.
    auto role = [&] { return (int)::SendMessageW(list, LB_GETCURSEL, 0, 0); };

    // The script has to exist before DoModal, which does not return until the dialog ends. Its
    // steps capture the locals by reference, so those must outlive the modal loop.
    TestTimerScript script({
        [&] {
            d = dlg.GetSafeHwnd();
            if (!d || !::IsWindowVisible(d))
                return false;
            list = ::GetDlgItem(d, 1045);
            button = ::GetDlgItem(d, 1046);
            ::SetForegroundWindow(d);
            return true;
        },
        [&] {
            ClickAt(list, ListItemCentre(list, 7)); // "Menu popup highlight"
            return true;
        },
        [&] {
            if (role() != 7)
                return false;
            fromList = dlg.GetColorButton()->GetColor();
            return true;
        },
        [&] {
            ClickAt(list, ListItemCentre(list, 0));
            return true;
        },
        [&] { return role() == 0 && dlg.GetColorButton()->GetColor() == s->Col_MainBackground; },
        [&] {
            // The highlighted popup row, right of its text.
            int h = dlg.GetClickRect(7).Height();
            // A client point of the dialog in the middle of the second row below offset 74. With h
            // = 20 the vertical offset is 74 + 20 + 10 = 104.
            rowPoint = dlg.GetPreviewArea().TopLeft() + CPoint(380, 74 + h + h / 2);
            ClickAt(d, rowPoint);
            return true;
        },
        [&] {
            if (role() != 7)
                return false;
            fromPreview = dlg.GetColorButton()->GetColor();
            return true;
        },
        [&] {
            ClickAt(button, CPoint(20, 8));
            return true;
        },
        [&] { return CMFCColorButton::GetOpenPaletteWindow() != nullptr; },
        [&] {
            HWND popup = CMFCColorButton::GetOpenPaletteWindow();
            CRect shot;
            // The popup may reach beyond the dialog, so the shot covers both windows.
            shot.UnionRect(ScreenRect(d), ScreenRect(popup));
            paletteShot = SaveScreenBmp("..\\window_color_palette.bmp", shot);
            BmpFile bmp;
            if (paletteShot && bmp.Read("..\\window_color_palette.bmp")) {
                CPoint c = CMFCColorButton::GetPaletteCellRect(12).CenterPoint();
                ::ClientToScreen(popup, &c);
                // Screen coordinates become bitmap coordinates by taking off the corner of the
                // shot: x = 500 with shot.left = 300 is column 200.
                paletteCell = bmp.At(c.x - shot.left, c.y - shot.top);
            }
            return true;
        },
        [&] {
            HWND popup = CMFCColorButton::GetOpenPaletteWindow();
            ClickAt(popup, CMFCColorButton::GetPaletteCellRect(12).CenterPoint());
            return true;
        },
        [&] { return !CMFCColorButton::GetOpenPaletteWindow() && s->Col_MenuPopupHighlight == palette[12]; },
        [&] {
            CRect shot = ScreenRect(d);
            dialogShot = SaveScreenBmp("..\\window_color_settings.bmp", shot);
            BmpFile bmp;
            if (dialogShot && bmp.Read("..\\window_color_settings.bmp")) {
                CRect area = dlg.GetPreviewArea();
                // The second point lies 3 pixels inside the right edge of the preview, where the
                // main background is expected, so a pick that recoloured the wrong area would
                // show.
                CPoint row = rowPoint, main = area.TopLeft() + CPoint(area.Width() - 3, 78);
                mainExpected = s->Col_MainBackground;
                ::ClientToScreen(d, &row);
                ::ClientToScreen(d, &main);
                previewRow = bmp.At(row.x - shot.left, row.y - shot.top);
                previewMain = bmp.At(main.x - shot.left, main.y - shot.top);
            }
            return true;
        },
        [&] {
            ClickAt(::GetDlgItem(d, IDCANCEL), CPoint(10, 8));
            return true;
        },
    });
    INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(script.Done()) << "ended before step " << script.Next();
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(fromList, fromPreview);
    // If the highlight already had the colour of cell 12, picking that cell would prove nothing.
    EXPECT_NE(palette[12], fromList);
    EXPECT_TRUE(paletteShot);
    EXPECT_EQ(palette[12], paletteCell);
    EXPECT_TRUE(dialogShot);
    EXPECT_EQ(palette[12], previewRow);
    EXPECT_EQ(mainExpected, previewMain);
    EXPECT_EQ(storedBefore, ColorSettingsScreenStoredText(L"Col_MenuPopupHighlight"));
}

} // namespace
