/*
 * Shows message boxes by writing a dialog script and running it. The public entry points lead to
 * CNoxWindow::_I_MessageBox, which picks a font, lets BuildScript measure the contents and lay out
 * the controls, and hands the script to RunDialog. BuildScript also reports the default and cancel
 * values; they must be stored in the CBoxWindow before the dialog runs, because its OK and Cancel
 * handlers answer with them. The optional extra info carries settings in and the check box state
 * back out. A static object registers the box as the core library's prompt.
 */
#include "NoxMessageBox.h"
#include "CorePrompt.h"
#include "NoxButton.h"
#include "NoxStatic.h"
#include <algorithm>
#include <utility>
#include <vector>

CNoxMessageBoxExtraInfo::CNoxMessageBoxExtraInfo()
    : bCheckBox(false), bChecked(false), bOwnColors(false), nTextAlign(0), crBackground(0), crText(0),
      hOwnIcon(nullptr), pImage(nullptr), bImageAbove(false), MaxImageSize(0, 0), nImageStyle(1)
{
}
CNoxMessageBoxExtraInfo::CNoxMessageBoxExtraInfo(const CNoxMessageBoxExtraInfo& o) { *this = o; }
// The copy constructor relies on this operator, so a field added to the class must be added here
// too, or copies would miss it. The icon handle and the picture pointer are copied as they are:
// copies share them, and the destructor frees neither.
CNoxMessageBoxExtraInfo& CNoxMessageBoxExtraInfo::operator=(const CNoxMessageBoxExtraInfo& o)
{
    bCheckBox = o.bCheckBox;
    bChecked = o.bChecked;
    bOwnColors = o.bOwnColors;
    nTextAlign = o.nTextAlign;
    crBackground = o.crBackground;
    crText = o.crText;
    CheckBoxText = o.CheckBoxText;
    hOwnIcon = o.hOwnIcon;
    ButtonTexts = o.ButtonTexts;
    ButtonValues = o.ButtonValues;
    pImage = o.pImage;
    bImageAbove = o.bImageAbove;
    MaxImageSize = o.MaxImageSize;
    nImageStyle = o.nImageStyle;
    return *this;
}
CNoxMessageBoxExtraInfo::~CNoxMessageBoxExtraInfo() {}

namespace {
// Ids count up from here in the order the script creates its controls. An icon, if there is one,
// comes first and gets this id, which EventHandler_InitDialogCtrls relies on.
const int kFirstId = 3150;
// Buttons: 76 pixels at least, 5 apart; a caption keeps 4 pixels on each side.
const int kButtonWidth = 76;
const int kButtonGap = 5;
const int kButtonPadding = 8;
// Where a check box's caption starts: margin 5, the 12-pixel box and 3.
const int kCheckBoxIndent = 5 + 12 + 3;

struct Button
{
    CNoxString text;
    int value;
};

// The box: Enter gives the focused button's value (the default button's
// when no button has the focus), Escape (and closing) the cancel-like
// button's; a box without one ignores Escape. Tab goes through its controls
// as they stand, left to right (the check box above the buttons first), and
// Shift+Tab back; the buttons are made from the right, so their order of
// making would run the other way.
class CBoxWindow : public CNoxWindow
{
public:
    // Both values are filled in by _I_MessageBox before the dialog runs. A cancel value of 0 means
    // that the box has no cancel button.
    UINT m_nDefault = 1;
    UINT m_nCancel = 0;
    HICON m_hOwnIcon = nullptr;
    void Eventhandler_DialogOK() override
    {
        HWND focus = ::GetFocus();
        for (int i = 0; focus && i < m_TemplateChildren.GetSize(); ++i) {
            CNoxWindow* c = m_TemplateChildren[i];
            // The class name is compared before the cast, since the focus may be on a child of
            // another class, such as the check box; the default value is used then.
            if (c && c->GetHWnd() == focus && c->GetClass() == "CNoxButton") {
                m_nDialogResult = static_cast<CNoxButton*>(c)->GetDialogReturnValue();
                return;
            }
        }
        m_nDialogResult = m_nDefault;
    }
    bool PreProcessMessage(MSG* msg, LRESULT& result) override
    {
        if (msg->message != NOXM_SWITCHTAB)
            return false;
        // Shift as it was with the Tab key, not as it is now.
        I_MoveFocus(::GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        result = 1;
        return true;
    }
    void Eventhandler_DialogCancel() override
    {
        if (m_nCancel)
            m_nDialogResult = m_nCancel;
    }
    void EventHandler_InitDialogCtrls() override
    {
        // Without an icon kFirstId belongs to the text, so the class is checked as well. The
        // script cannot carry an icon handle, so the caller's own icon is set here, once the
        // controls exist.
        CNoxWindow* icon = GetDlgitem(kFirstId);
        if (m_hOwnIcon && icon && icon->GetClass() == "CNoxBitmapbox")
            static_cast<CNoxStatic*>(icon)->SetIcon(m_hOwnIcon);
    }

private:
    void I_MoveFocus(int step)
    {
        // The controls that take Tab, top to bottom and left to right.
        std::vector<std::pair<RECT, HWND>> ring;
        for (int i = 0; i < m_TemplateChildren.GetSize(); ++i) {
            CNoxWindow* c = m_TemplateChildren[i];
            // Hidden and disabled controls are left out, as they could not take the focus.
            if (!c || !c->IsTabCtrl() || !c->GetHWnd() || !::IsWindowVisible(c->GetHWnd()) ||
                !::IsWindowEnabled(c->GetHWnd()))
                continue;
            RECT r;
            ::GetWindowRect(c->GetHWnd(), &r);
            ring.emplace_back(r, c->GetHWnd());
        }
        // Buttons share one top edge, so within their row the left edge decides. The check box
        // lies higher and therefore comes first.
        std::stable_sort(ring.begin(), ring.end(), [](const std::pair<RECT, HWND>& a, const std::pair<RECT, HWND>& b) {
            return a.first.top != b.first.top ? a.first.top < b.first.top : a.first.left < b.first.left;
        });
        HWND focus = ::GetFocus();
        int n = (int)ring.size();
        // Adding n keeps the index from going negative: with three controls, a step of -1 from
        // index 0 gives (0 - 1 + 3) % 3 = 2, the last one. If the focus is on none of these
        // controls, it stays where it is.
        for (int i = 0; i < n; ++i)
            if (ring[i].second == focus) {
                ::SetFocus(ring[(i + step + n) % n].second);
                return;
            }
    }
};
} // namespace

// Puts a text into the script's quoted form, doubling the quotes inside so that they do not end
// it: say "hi" becomes ["say ""hi"""].
CNoxString CNoxMessageBox::QuoteText(CNoxString text)
{
    text.Replace("\"", "\"\"");
    return CNoxString("[\"") + text + "\"]";
}

CNoxString CNoxMessageBox::BuildScript(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags,
                                       CNoxMessageBoxExtraInfo* extra, HFONT font, UINT* defaultValue,
                                       UINT* cancelValue)
{
    // Buttons.
    CNoxArray<Button, const Button&> buttons;
    // The caller's buttons count only if there are as many values as texts; otherwise the set
    // chosen by the flags is used.
    if (extra && extra->ButtonTexts.GetSize() > 0 && extra->ButtonTexts.GetSize() == extra->ButtonValues.GetSize()) {
        for (int i = 0; i < extra->ButtonTexts.GetSize(); ++i)
            buttons.Add(Button{extra->ButtonTexts[i], extra->ButtonValues[i]});
    } else {
        // Each pair is the index of a common text and the value the button returns; -1 ends a
        // shorter set. The sets follow the MB_ types of Windows: type 3 (yes, no, cancel) returns
        // 6, 7 or 2.
        static const int sets[6][3][2] = {{{0, 1}, {-1, 0}, {-1, 0}}, {{0, 1}, {1, 2}, {-1, 0}},
                                          {{1, 3}, {2, 4}, {5, 5}},   {{3, 6}, {4, 7}, {1, 2}},
                                          {{3, 6}, {4, 7}, {-1, 0}},  {{2, 4}, {1, 2}, {-1, 0}}};
        int set = (int)(flags & 0xF);
        if (set > 5)
            set = 0;
        for (int i = 0; i < 3 && sets[set][i][0] >= 0; ++i)
            buttons.Add(Button{CNoxString::GetCommonText(sets[set][i][0]), sets[set][i][1]});
    }
    int n = buttons.GetSize();
    // The default button's position is in bits 8 and 9: 0x100 gives 1, the second button. A
    // position past the last button falls back to 0, which exists in any case because no set is
    // empty.
    int defPos = (int)((flags & 0x300) >> 8);
    if (defPos >= n)
        defPos = 0;
    if (defaultValue)
        *defaultValue = (UINT)buttons[defPos].value;
    if (cancelValue) {
        *cancelValue = 0;
        // Looks for the value and not the caption, so a caller's own button counts as cancel if it
        // returns IDCANCEL.
        for (int i = 0; i < n; ++i)
            if (buttons[i].value == IDCANCEL)
                *cancelValue = IDCANCEL;
    }

    // Icon.
    int iconId = 0;
    // Both groups of icon bits are compared together, so a mixture such as 0x10000010 matches no
    // case and gives no stock icon.
    switch (flags & 0xF00000F0) {
    case 0x10: iconId = 32513; break;
    case 0x20: iconId = 32514; break;
    case 0x30: iconId = 32515; break;
    case 0x40: iconId = 32516; break;
    case 0x10000000: iconId = 32518; break;
    case 0x20000000: iconId = 32512; break;
    default: break;
    }
    bool ownIcon = extra && extra->hOwnIcon;
    bool hasIcon = iconId != 0 || ownIcon;
    bool check = extra && extra->bCheckBox;
    // With an icon the text starts at 42: a margin of 5, the 32-pixel icon and another 5. The
    // widest text is then 495 - 42 = 453 pixels. A check box takes 30 pixels from the greatest
    // height, as much as its row needs.
    int left = hasIcon ? 42 : 5;
    int widest = 495 - left, tallest = check ? 540 : 570;

    // Picture.
    int pw = 0, ph = 0;
    if (extra && extra->pImage && extra->pImage->GetHandle()) {
        CNoxSize s = extra->pImage->GetSize();
        pw = s.cx;
        ph = s.cy;
        CNoxSize m = extra->MaxImageSize;
        if ((m.cx || m.cy) && pw && ph) {
            double sx = (double)m.cx / pw, sy = (double)m.cy / ph;
            // The smaller factor keeps the proportions and fits both limits: 400 x 200 within 100
            // x 100 gives 0.25 and 0.5, so 100 x 50. A factor above 1 enlarges a small picture.
            double k = sx < sy ? sx : sy;
            pw = (int)(pw * k);
            ph = (int)(ph * k);
        }
    }

    // Text: measured as the static draws it, so that a word longer than a
    // line is broken there and not cut off.
    CNoxClientCanvas canvas(owner);
    CNoxSize t = canvas.GetTextExtent(text, font, CNoxStatic::TEXT_FORMAT, widest);
    int width = t.cx > widest ? widest : t.cx;
    int height = t.cy > tallest ? tallest : t.cy;
    // Each button is wide enough for its caption (76 pixels at least), and
    // the box wide enough for its buttons and for its check box's caption.
    CNoxArray<int, int> buttonWidths;
    // Starts at minus one gap because the loop adds a gap per button: three buttons of 76 give 3 *
    // 81 - 5 = 238, which has only two gaps.
    int buttonsWidth = -kButtonGap;
    for (int i = 0; i < n; ++i) {
        int bw = canvas.GetTextExtent(buttons[i].text, font, DT_SINGLELINE, 0).cx + kButtonPadding;
        if (bw < kButtonWidth)
            bw = kButtonWidth;
        buttonWidths.Add(bw);
        buttonsWidth += bw + kButtonGap;
    }
    if (width + left < buttonsWidth)
        width = buttonsWidth - left;
    if (check) {
        // The check box starts at 5 and its caption after the box and 3
        // pixels; the content ends 5 pixels after the text.
        int caption = canvas.GetTextExtent(extra->CheckBoxText, font, DT_SINGLELINE, 0).cx;
        // For a caption of 200 pixels this is 217. The content width then becomes at least 222,
        // and the caption, running from 20 to 220, ends 2 pixels before it.
        int needed = kCheckBoxIndent + caption + 2 - 5;
        if (left + width < needed)
            width = needed - left;
    }
    // NoxMessageBox appends a line break to a text without one, so an empty text arrives here as
    // "\n" and must not take up a line.
    if (text == "\n" || (pw && text.IsEmpty()))
        height = 0;
    CNoxRect textRect(left, 5, left + width, height + 5);
    int contentWidth = left + width + 5;
    int rowBottom = height + 5;
    // The icon ends at 37, so the rows below start no higher than 42 even beside a single line of
    // text.
    if (hasIcon && rowBottom < 42)
        rowBottom = 42;
    // From here on this is the bottom edge of the buttons, which are 24 high. Beside an icon with
    // a short text it is 42 + 30 = 72, so the buttons run from 48 to 72; a check box adds another
    // 30.
    rowBottom += 30 + (check ? 30 : 0);
    CNoxRect picture;
    if (pw || ph) {
        if (extra->bImageAbove) {
            picture.SetRect(left, 5, left + pw, ph + 5);
            textRect.top = ph + 10;
            textRect.bottom = height + ph + 10;
        } else
            picture.SetRect(left, height + 10, left + pw, height + ph + 10);
        // The buttons are aligned to the right edge of the text, so a wider picture has to move
        // that edge.
        if (picture.right > textRect.right)
            textRect.right = picture.right;
        rowBottom += ph + 5;
        if (left + pw + 5 > contentWidth)
            contentWidth = left + pw + 5;
    }

    auto rect = [](const CNoxRect& r) {
        return CNoxString::FormatDirect("(%d, %d, %d, %d)", r.left, r.top, r.right, r.bottom);
    };
    int id = kFirstId;
    CNoxString script;
    script += CNoxString("TITLE ") + QuoteText(caption) + ";\n";
    if (hasIcon) {
        // For the caller's own icon the script only reserves the place, with FALSE and 0;
        // CBoxWindow sets the handle later.
        script += CNoxString::FormatDirect("ICON %s, 0, %d, (5, 5, 37, 37), %d;\n", ownIcon ? "FALSE" : "TRUE",
                                           ownIcon ? 0 : iconId, id);
        ++id;
    }
    if (extra && extra->bOwnColors) {
        COLORREF b = extra->crBackground, c = extra->crText;
        script += CNoxString::FormatDirect("COLOR BK (%d, %d, %d), TEXT (%d, %d, %d);\n", (int)GetRValue(b),
                                           (int)GetGValue(b), (int)GetBValue(b), (int)GetRValue(c), (int)GetGValue(c),
                                           (int)GetBValue(c));
    }
    int align = extra ? extra->nTextAlign : 0;
    int textStyle = align == 1 ? 0x800 : align == 2 ? 0x8 : 0;
    script += CNoxString("STATIC ") + QuoteText(text) + ", " + rect(textRect) +
              CNoxString::FormatDirect(", %d, %d;\n", textStyle, id++);
    // The picture travels as its address in decimal digits. The script is therefore good only in
    // this process and only while the picture object exists.
    if (pw || ph)
        script += CNoxString::FormatDirect("STATIC [\"%llu\"], ", (unsigned long long)(UINT_PTR)extra->pImage) +
                  rect(picture) + CNoxString::FormatDirect(", %d, %d;\n", extra->nImageStyle ? 0x81 : 0x80, id++);
    int x = textRect.right + 5;
    int focusId = 0;
    // Laid out from right to left, so the last button gets the lowest id. With a text, three
    // buttons and neither icon nor picture, the buttons get 3153, 3152 and 3151 from first to
    // last, and a default position of 0 sets the focus to 3153.
    for (int i = n - 1; i >= 0; --i) {
        CNoxRect b(x - buttonWidths[i], rowBottom - 24, x, rowBottom);
        x -= buttonWidths[i] + kButtonGap;
        if (i == defPos)
            focusId = id;
        script += CNoxString("BUTTON ") + QuoteText(buttons[i].text) + ", " + rect(b) +
                  CNoxString::FormatDirect(", TRUE, %d, %d;\n", id++, buttons[i].value);
    }
    script += CNoxString::FormatDirect("POS (0, 0, %d, %d), TRUE;\n", contentWidth + 5, rowBottom + 5);
    // Comes after the buttons in the script though it stands above them: its rectangle ends 29
    // pixels above their bottom edge, 5 above their top.
    if (check)
        script += CNoxString("CHECKBOX ") + QuoteText(extra->CheckBoxText) + ", " +
                  rect(CNoxRect(5, rowBottom - 53, contentWidth, rowBottom - 29)) +
                  CNoxString::FormatDirect(", %s, 0, TRUE, %d;\n", extra->bChecked ? "TRUE" : "FALSE", id++);
    script += CNoxString::FormatDirect("SETFOCUS %d;", focusId);
    return script;
}

UINT CNoxWindow::NoxMessageBox(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags,
                               CNoxMessageBoxExtraInfo* extra, bool topMost)
{
    // A text that already ends in a line break is left as it is.
    if (text.IsEmpty() || text[text.GetLength() - 1] != '\n')
        text += '\n';
    CBoxWindow box;
    return box._I_MessageBox(owner, text, caption, flags, extra, topMost);
}

UINT CNoxWindow::NoxMessageBox(CNoxString text, CNoxString caption, unsigned long long flags,
                               CNoxMessageBoxExtraInfo* extra, bool topMost)
{
    // A fresh box object with this window as its owner.
    return NoxMessageBox(m_hWnd, text, caption, flags, extra, topMost);
}

UINT CNoxWindow::_I_MessageBox(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags,
                               CNoxMessageBoxExtraInfo* extra, bool topMost)
{
    if (!owner)
        owner = ::GetDesktopWindow();
    // The font is the window's own, then the owner's, and last the system's message font. The
    // texts are measured with it, so it has to be settled before the script is built.
    HFONT font = m_hFont ? m_hFont : (HFONT)::SendMessageW(owner, WM_GETFONT, 0, 0);
    HFONT made = nullptr;
    if (!font) {
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = 504;
        // Only a font created here is remembered in made; a font taken from this window or the
        // owner is not deleted at the end.
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, &metrics, 0))
            made = font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    }
    UINT defaultValue = 1, cancelValue = 0;
    CNoxString script = CNoxMessageBox::BuildScript(owner, text, caption, flags, extra, font, &defaultValue, &cancelValue);
    // The method belongs to CNoxWindow, so this object need not be a CBoxWindow; for another class
    // the values and the icon are not passed on.
    CBoxWindow* self = dynamic_cast<CBoxWindow*>(this);
    if (self) {
        self->m_nDefault = defaultValue;
        self->m_nCancel = cancelValue;
        self->m_hOwnIcon = extra ? extra->hOwnIcon : nullptr;
    }
    CNoxFont boxFont(made, true);
    UINT result = RunDialog(owner, CNoxPoint(0, 0), script, 0x80C00000, made ? &boxFont : nullptr, topMost);
    // Read after the dialog has ended and written back to the caller's structure, which thus holds
    // the user's choice. Without a check box bChecked stays untouched.
    if (extra && extra->bCheckBox)
        extra->bChecked = (m_dwDialogFlags & DLGF_CHECKBOXSELECTED) != 0;
    if (made)
        ::DeleteObject(made);
    return result;
}

UINT CNoxMessageBox::Show(CNoxString text, CNoxString caption, unsigned long long flags, CNoxMessageBoxExtraInfo* extra,
                          HWND owner, bool topMost)
{
    return CNoxWindow::NoxMessageBox(owner, text, caption, flags, extra, topMost);
}

UINT MsgBox(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags, CNoxMessageBoxExtraInfo* extra,
            bool topMost)
{
    return CNoxMessageBox::Show(text, caption, flags, extra, owner, topMost);
}

// Fits the box to the signature SetCorePrompt takes. A null text is shown as an empty one, and the
// application's name serves as the caption.
int MsgBoxPrompt(HWND owner, LPCWSTR text, UINT type)
{
    return (int)MsgBox(owner, CNoxString(text ? text : L"", 0), CNoxString(AfxGetAppName(), 0), type);
}

namespace {
// From the moment the library is loaded, the prompts of its base and its
// formats show this box.
struct PROMPT_HOOK
{
    PROMPT_HOOK() { SetCorePrompt(MsgBoxPrompt); }
} g_PromptHook;
} // namespace
