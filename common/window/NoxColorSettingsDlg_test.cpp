/*
 * Tests the colour dialog in two ways. The first group creates it modeless, sends it the messages
 * its controls would send and compares the working profile, the list and the colour button. The
 * second group opens it through CNoxSettings::RunColorSettings, which blocks, so a script of small
 * steps prepared beforehand operates the dialog while it is open; the results are then read from
 * the registry. That group is skipped unless an environment variable is set, because it works on
 * the shared stored profile.
 */
#include <gtest/gtest.h>
#include "NoxColorSettingsDlg.h"
#include "TestMsgSequence.h"
#include <string>
#include <vector>

namespace {

// Control identifiers of the dialog template. They must match those in the dialog's message map,
// or the commands sent here reach no handler.
const UINT kList = 1045, kButton = 1046, kPreview = 1047, kReset = 1048;

// The fields of the roles in list order, named independently of the dialog.
std::vector<COLORREF*> RoleFields(CNoxSettings& s)
{
    // The pointers lead into the passed profile and are valid only as long as it lives. Entry 8 is
    // Col_TextDisabledColor; its twin Col_DisabledTextColor has no entry of its own.
    return {&s.Col_MainBackground,    &s.Col_ClientBackground,  &s.Col_BorderColor,     &s.Col_TextColor,
            &s.Col_MenuBorderColor,   &s.Col_MenuPopupColor,    &s.Col_MenuHighlightColor,
            &s.Col_MenuPopupHighlight, &s.Col_TextDisabledColor, &s.Col_LogoBackground,  &s.Col_GridSelColor,
            &s.Col_GridSelTextColor,  &s.Col_ActiveArea,        &s.Col_InactiveArea,    &s.Col_HighlightTextColor};
}

// A snapshot for finding stray writes. Entries 0 to 14 follow the role order, so before[3] is the
// text colour; the three after them are fields without a separate list entry.
std::vector<COLORREF> AllColours(CNoxSettings& s)
{
    std::vector<COLORREF> all;
    for (COLORREF* f : RoleFields(s))
        all.push_back(*f);
    all.push_back(s.Col_DisabledTextColor);
    all.push_back(s.Col_StatusTextColor);
    all.push_back(s.Col_LogoTransColor);
    return all;
}

// A modeless copy of the dialog, hidden until a test shows it.
class NoxColorSettingsDlgTest : public ::testing::Test
{
protected:
    CNoxColorSettingsDlg dlg;

    void SetUp() override
    {
        // The title must be set before Create, because OnInitDialog copies it to the caption while
        // the window is being created.
        dlg.SetTitel(L"Farbschema für Übersichten");
        ASSERT_TRUE(dlg.Create(CNoxColorSettingsDlg::IDD, nullptr));
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    // SetCurSel does not notify the parent, so the LBN_SELCHANGE that a user's choice would cause
    // is sent by hand.
    void SelectInList(int role)
    {
        dlg.GetRoleList()->SetCurSel(role);
        dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), (LPARAM)dlg.GetRoleList()->m_hWnd);
    }
    // What the colour button sends after the user picked a colour.
    void Pick(COLORREF colour)
    {
        // The colour goes in first, since the click handler reads it back from the button.
        dlg.GetColorButton()->SetColor(colour);
        dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED), (LPARAM)dlg.GetColorButton()->m_hWnd);
    }
    // Takes a point in preview coordinates, as GetClickRect gives them, and shifts it to the
    // client coordinates that the mouse messages carry.
    void ClickPreview(CPoint at)
    {
        CPoint p = dlg.GetPreviewArea().TopLeft() + at;
        dlg.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        dlg.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // A hidden window gets no WM_PAINT, so the dialog is shown, without activating it.
    // RDW_UPDATENOW paints before the call returns, so the preview and click areas are ready for
    // the caller.
    void Draw()
    {
        dlg.ShowWindow(SW_SHOWNA);
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
};

// Checks the state right after creation: names and their order, no selection, the caption, the
// button texts and the palette columns.
TEST_F(NoxColorSettingsDlgTest, InitialisationListsTheRolesInOrderWithoutSelection)
{
    const wchar_t* names[] = {L"Main background", L"Client background", L"Bordercolor", L"Text", L"Menu border",
                              L"Menu popup", L"Menu highlight", L"Menu popup highlight", L"disabled text",
                              L"Logo background", L"Grid selected line", L"Grid selected text", L"Active area",
                              L"Inactive area", L"Text highlight/marked"};
    CListBox* list = dlg.GetRoleList();
    // Stops the test on a wrong count, because the loop below reads fifteen entries.
    ASSERT_EQ(15, list->GetCount());
    for (int i = 0; i < 15; ++i) {
        CString text;
        list->GetText(i, text);
        EXPECT_EQ(CString(names[i]), text) << i;
    }
    EXPECT_EQ(-1, list->GetCurSel());
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(CString(L"Farbschema für Übersichten"), caption);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, kPreview)));
    // With this style AddString would sort the names; the order checked above therefore depends on
    // insertion by position.
    EXPECT_TRUE(::GetWindowLongW(list->m_hWnd, GWL_STYLE) & LBS_SORT);
    CString ok, cancel, reset;
    ::GetDlgItemTextW(dlg.m_hWnd, IDOK, ok.GetBuffer(40), 40);
    // Called without a length, it takes the text up to the terminating zero that the API wrote
    // into the buffer.
    ok.ReleaseBuffer();
    ::GetDlgItemTextW(dlg.m_hWnd, IDCANCEL, cancel.GetBuffer(40), 40);
    cancel.ReleaseBuffer();
    ::GetDlgItemTextW(dlg.m_hWnd, kReset, reset.GetBuffer(40), 40);
    reset.ReleaseBuffer();
    EXPECT_EQ(CString(L"OK"), ok);
    EXPECT_EQ(CString(L"Abbrechen"), cancel);
    EXPECT_EQ(CString(L"Reset"), reset);
    EXPECT_EQ(5, dlg.GetColorButton()->GetColumnsNumber());
}

TEST_F(NoxColorSettingsDlgTest, ListSelectionShowsTheRolesColourInTheButton)
{
    std::vector<COLORREF*> fields = RoleFields(*dlg.GetWorkingProfile());
    // Every role gets its own colour, so a mix-up of two roles shows. Role 3, for example, gets
    // RGB(13, 106, 197).
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i] = RGB(10 + i, 100 + 2 * i, 200 - i);
    dlg.GetWorkingProfile()->Col_DisabledTextColor = RGB(1, 1, 1); // the list shows the other field
    for (int role = 0; role < 15; ++role) {
        SelectInList(role);
        EXPECT_EQ(*fields[role], dlg.GetColorButton()->GetColor()) << role;
    }
}

// Compares complete snapshots, so a colour that lands in an additional field fails the test as
// well.
TEST_F(NoxColorSettingsDlgTest, PickedColourGoesToTheSelectedRoleOnly)
{
    CNoxSettings* s = dlg.GetWorkingProfile();
    // Without a selection nothing is stored.
    std::vector<COLORREF> before = AllColours(*s);
    // The list has no selection yet, so GetCurSel gives -1 and the handler stores nothing.
    Pick(RGB(1, 2, 3));
    EXPECT_EQ(before, AllColours(*s));

    SelectInList(3);
    Pick(RGB(4, 5, 6));
    EXPECT_EQ(RGB(4, 5, 6), s->Col_TextColor);
    // The expected snapshot differs from the first one in entry 3 alone.
    before[3] = RGB(4, 5, 6);
    EXPECT_EQ(before, AllColours(*s));

    // "disabled text" sets both disabled-text fields.
    SelectInList(8);
    Pick(RGB(7, 8, 9));
    EXPECT_EQ(RGB(7, 8, 9), s->Col_TextDisabledColor);
    EXPECT_EQ(RGB(7, 8, 9), s->Col_DisabledTextColor);
}

// Before a paint the preview rectangle is empty and contains no point, so the click handler does
// not look at the roles at all.
TEST_F(NoxColorSettingsDlgTest, ClicksBeforeTheFirstDrawingSelectNothing)
{
    EXPECT_TRUE(dlg.GetPreviewArea().IsRectEmpty());
    dlg.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 100));
    EXPECT_EQ(-1, dlg.GetRoleList()->GetCurSel());
}

// Draws once, checks the recorded areas against the layout and then clicks one or more points for
// each role except the border colour, which has no area.
TEST_F(NoxColorSettingsDlgTest, PreviewClicksSelectTheRoleDrawnThere)
{
    CNoxSettings* s = dlg.GetWorkingProfile();
    std::vector<COLORREF*> fields = RoleFields(*s);
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i] = RGB(20 + i, 40 + i, 60 + i);
    // Must come before the rectangles are read; they are empty until the first paint.
    Draw();
    CRect area = dlg.GetPreviewArea();
    ASSERT_FALSE(area.IsRectEmpty());
    int W = area.Width(), H = area.Height();
    CRect active = dlg.GetClickRect(3), disabled = dlg.GetClickRect(8), marked = dlg.GetClickRect(14);
    CRect bar = dlg.GetClickRect(10);
    // Geometry as drawn: the samples one under the other from y = 90, the
    // bar 20 below, the squares 20 below the bar, the menu row height h.
    EXPECT_EQ(CPoint(20, 90), active.TopLeft());
    EXPECT_EQ(active.bottom, disabled.top);
    EXPECT_EQ(disabled.bottom, marked.top);
    EXPECT_EQ(marked.bottom + 20, bar.top);
    EXPECT_EQ(CRect(20, bar.top, W - 20, bar.bottom), bar);
    int y2 = bar.bottom + 20, h = dlg.GetClickRect(7).Height();
    EXPECT_EQ(CRect(40, y2, 100, y2 + 60), dlg.GetClickRect(12));
    EXPECT_TRUE(dlg.GetClickRect(2).IsRectEmpty());

    // Points in preview coordinates, many of them where areas overlap. The popup starts at (240,
    // 74) and its inner area at (243, 77), so (241, 75) belongs to role 4. For a row height of 15
    // the popup ends at 124 and the inner area at 121, so the last point, with y = 122, is in the
    // band again.
    struct
    {
        CPoint at;
        int role;
    } cases[] = {
        {{W - 3, 78}, 0},                      // main background right of the popup
        {{15, H - 15}, 1},                     // client rectangle
        {{22, 92}, 3},                         // "Active text"
        {{22, disabled.top + 2}, 8},           // "Disabled text"
        {{22, marked.top + 2}, 14},            // "Highlight/marked text"
        {{22, bar.top + 2}, 11},               // on the text "List selection"
        {{W - 25, bar.top + 2}, 10},           // elsewhere on the bar
        {{70, y2 + 30}, 12},                   // left square
        {{150, y2 + 30}, 13},                  // right square
        {{10, 10}, 9},                         // logo
        {{270, 40}, 6},                        // menu bar cell
        {{241, 75}, 4},                        // the popup's outer band
        {{300, 74 + h / 2}, 5},                // inside the popup
        {{300, 74 + h + h / 2}, 7},            // the highlighted row
        {{390 - 2, 74 + 3 * h + 5 - 2}, 4},    // the band at the bottom right
    };
    for (const auto& c : cases) {
        // Clears the selection and gives the button a colour that no role has, so a click without
        // effect cannot pass on the result of the case before.
        SelectInList(-1);
        dlg.GetColorButton()->SetColor(RGB(255, 0, 255));
        ClickPreview(c.at);
        EXPECT_EQ(c.role, dlg.GetRoleList()->GetCurSel()) << c.at.x << "," << c.at.y;
        EXPECT_EQ(*fields[c.role], dlg.GetColorButton()->GetColor()) << c.at.x << "," << c.at.y;
    }
}

// Gives every role the same wrong colour, presses Reset and compares with a second profile.
// N_ClientBorder stands for the settings that are not colours and must survive.
TEST_F(NoxColorSettingsDlgTest, ResetGivesTheBuiltInColoursAndKeepsTheRest)
{
    CNoxSettings* s = dlg.GetWorkingProfile();
    for (COLORREF* f : RoleFields(*s))
        *f = RGB(1, 2, 3);
    s->N_ClientBorder = 17;
    dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), (LPARAM)::GetDlgItem(dlg.m_hWnd, kReset));
    // A new profile can start from stored colours, so it is reset explicitly before it serves as
    // the expected value.
    CNoxSettings builtIn;
    builtIn.ResetColors();
    EXPECT_EQ(AllColours(builtIn), AllColours(*s));
    EXPECT_EQ(17, s->N_ClientBorder);
}

// ---- the stored profile ----------------------------------------------------
// These change the shared "DEFAULT" profile: they run one after the other in
// NoxColorSettings.DefaultProfileInRegistry, which sets
// KELMIO_COLOR_SCHEME_PROFILE and reads the key back with `wine reg query`.

CString StoredText(const wchar_t* value)
{
    // The buffer starts zeroed and the size passed on is one character short, so the text stays
    // terminated. A value that is missing, too long or not a string gives "(none)".
    wchar_t buffer[64] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\QOR_NOX_SETTINGS\\DEFAULT", value, RRF_RT_REG_SZ, nullptr,
                       buffer, &size) != ERROR_SUCCESS)
        return L"(none)";
    return buffer;
}

// Reads sixteen values, both disabled-text fields included. Because a missing value reads as
// "(none)", a comparison of two results also notices values that were created or removed.
std::vector<CString> StoredColours()
{
    std::vector<CString> all;
    for (const wchar_t* name :
         {L"Col_MainBackground", L"Col_ClientBackground", L"Col_BorderColor", L"Col_TextColor",
          L"Col_MenuBorderColor", L"Col_MenuPopupColor", L"Col_MenuHighlightColor", L"Col_MenuPopupHighlight",
          L"Col_TextDisabledColor", L"Col_DisabledTextColor", L"Col_LogoBackground", L"Col_GridSelColor",
          L"Col_GridSelTextColor", L"Col_ActiveArea", L"Col_InactiveArea", L"Col_HighlightTextColor"})
        all.push_back(StoredText(name));
    return all;
}

// Looks for a visible top-level window of this thread with exactly this caption and gives null if
// there is none, so a script step can use it to tell whether the dialog is open.
HWND ThreadDialog(const wchar_t* caption)
{
    struct Find
    {
        const wchar_t* caption;
        HWND found;
    } find = {caption, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM param) -> BOOL {
            // The callback captures nothing, as a Windows callback must; the caption and the
            // result travel through the pointer parameter.
            Find* f = (Find*)param;
            wchar_t text[100] = {};
            ::GetWindowTextW(w, text, 100);
            if (!::IsWindowVisible(w) || wcscmp(text, f->caption) != 0)
                return TRUE;
            // Returning FALSE ends the enumeration at the first match.
            f->found = w;
            return FALSE;
        },
        (LPARAM)&find);
    return find.found;
}

class NoxColorSettingsProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no buffer the call gives the size needed, which is 0 only when there is no such
        // variable; one that is set but empty still counts as set.
        if (GetEnvironmentVariableW(L"KELMIO_COLOR_SCHEME_PROFILE", nullptr, 0) == 0)
            GTEST_SKIP() << "runs inside NoxColorSettings.DefaultProfileInRegistry";
        CNoxSettings makesSureDefaultExists;
    }
    // Looks only among the windows that already have a permanent MFC object, so it gives the
    // dialog's own object, or null for any other handle.
    static CNoxColorSettingsDlg* Dialog(HWND hwnd)
    {
        return dynamic_cast<CNoxColorSettingsDlg*>(CWnd::FromHandlePermanent(hwnd));
    }
};

// Picks palette cell `cell` with the dialog's colour button, through its
// palette (opened by BM_CLICK, picked by a release on the cell).
std::vector<std::function<bool()>> PickSteps(HWND& dialog, int cell)
{
    // The dialog handle is captured by reference, because it is still null when the steps are
    // built and is filled in by the script's first step. The cell number is copied, as the
    // parameter is gone by the time the steps run.
    return {[&dialog] {
                ::PostMessageW(::GetDlgItem(dialog, 1046), BM_CLICK, 0, 0);
                return true;
            },
            [cell] {
                // Answers false as long as the palette is not open, since the posted click may not
                // have been handled yet.
                HWND palette = CMFCColorButton::GetOpenPaletteWindow();
                if (!palette)
                    return false;
                CRect r = CMFCColorButton::GetPaletteCellRect(cell);
                ::PostMessageW(palette, WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
                return true;
            },
            [] { return CMFCColorButton::GetOpenPaletteWindow() == nullptr; }};
}

// Changes one role through the list and another through the preview, confirms with OK and checks
// the registry after the dialog has closed. Two different palette cells are used, so exchanged
// roles would show.
TEST_F(NoxColorSettingsProfile, OkSavesTheEditedProfile)
{
    const std::vector<COLORREF>& palette = CMFCColorButton::GetPaletteColors();
    HWND dialog = nullptr;
    std::vector<std::function<bool()>> steps = {
        [&] { return (dialog = ThreadDialog(L"Farbschema")) != nullptr; },
        [&] {
            // "Text" from the list.
            ::SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, 3, 0);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), (LPARAM)::GetDlgItem(dialog, kList));
            return true;
        }};
    for (auto& step : PickSteps(dialog, 13))
        steps.push_back(step);
    steps.push_back([&] {
        // "disabled text" by a click on its sample in the preview.
        CNoxColorSettingsDlg* d = Dialog(dialog);
        // GetClickRect is in preview coordinates, so the corner of the preview is added to get the
        // client coordinates of the mouse message. The dialog must have been painted by then.
        CPoint at = d->GetPreviewArea().TopLeft() + d->GetClickRect(8).CenterPoint();
        ::SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        // The step succeeds only if the click selected role 8; the colour picked next would
        // otherwise go to another role.
        return ::SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0) == 8;
    });
    for (auto& step : PickSteps(dialog, 21))
        steps.push_back(step);
    steps.push_back([&] {
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, IDOK));
        return true;
    });
    // The script must exist before the next call, which returns only when the dialog has closed.
    TestTimerScript script(steps);
    CNoxSettings::RunColorSettings(L"Farbschema");
    EXPECT_TRUE(script.Done()) << "ended before step " << script.Next();
    CString text, disabled;
    // The registry holds a colour as decimal text of the whole COLORREF: RGB(1, 2, 0) is 1 + 2 *
    // 256 and reads "513".
    text.Format(L"%lu", (unsigned long)palette[13]);
    disabled.Format(L"%lu", (unsigned long)palette[21]);
    EXPECT_EQ(text, StoredText(L"Col_TextColor"));
    EXPECT_EQ(disabled, StoredText(L"Col_TextDisabledColor"));
    EXPECT_EQ(disabled, StoredText(L"Col_DisabledTextColor"));
    // A profile constructed after OK must start with the saved colour.
    CNoxSettings after;
    EXPECT_EQ(palette[13], after.Col_TextColor);
}

// Shows that Reset affects the working profile alone: the stored values are read before and after
// a session that resets and then cancels.
TEST_F(NoxColorSettingsProfile, ResetThenCancelWritesNothing)
{
    std::vector<CString> before = StoredColours();
    HWND dialog = nullptr;
    TestTimerScript script({[&] { return (dialog = ThreadDialog(L"Farbschema")) != nullptr; },
                            [&] {
                                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED),
                                               (LPARAM)::GetDlgItem(dialog, kReset));
                                CNoxColorSettingsDlg* d = Dialog(dialog);
                                CNoxSettings builtIn;
                                builtIn.ResetColors();
                                // Proves that the reset took effect before Cancel is pressed;
                                // otherwise unchanged stored values would say nothing.
                                return d && d->GetWorkingProfile()->Col_TextColor == builtIn.Col_TextColor;
                            },
                            [&] {
                                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                               (LPARAM)::GetDlgItem(dialog, IDCANCEL));
                                return true;
                            }});
    CNoxSettings::RunColorSettings(L"Farbschema");
    EXPECT_TRUE(script.Done()) << "ended before step " << script.Next();
    EXPECT_EQ(before, StoredColours());
}

} // namespace
