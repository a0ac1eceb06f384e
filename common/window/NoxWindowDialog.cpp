// The dialog-template language and the framework's modal loop.
#include "NoxWindow.h"
#include "NoxButton.h"
#include "NoxCheckbox.h"
#include "NoxStatic.h"
#include "NoxEdit.h"
#include "NoxList.h"
#include "NoxCombo.h"
#include "NoxProgressbar.h"

namespace {
// Texts are written between the marks [" and "]; inside a text a doubled
// quote stands for one quote character, so that any text, ";" and "]
// included, can be written verbatim.
const char* kOpen = "[\"";

// Cuts the next statement (up to a ";" outside a text) off the script.
CNoxString CutStatement(CNoxString& script)
{
    // One scan with a single state, inside or outside a text, finds the ending ";". In STATIC
    // ["a;b"],(0,0,9,9); the first ";" lies inside the text and is passed over, and the second one
    // cuts.
    const char* s = script.c_str();
    int n = script.GetLength();
    bool inText = false;
    int i = 0;
    for (; i < n; ++i) {
        if (!inText) {
            if (s[i] == ';')
                break;
            if (s[i] == '[' && i + 1 < n && s[i + 1] == '"') {
                inText = true;
                // Steps over the quote of the opening mark. Otherwise the empty text [""] would
                // read as a doubled quote and the text would never end.
                ++i;
            }
        } else if (s[i] == '"') {
            // The doubled quote is tested before the closing mark and skipped as a pair, so its
            // second half can't be taken for the start of "].
            if (i + 1 < n && s[i + 1] == '"')
                ++i;
            else if (i + 1 < n && s[i + 1] == ']') {
                inText = false;
                ++i;
            }
        }
    }
    // Without a ";" the scan stops at i == n: the last statement needs no ";" and the script
    // becomes empty, which ends the caller's loop.
    CNoxString statement = script.Left(i);
    script = i < n ? script.Mid(i + 1, n - i - 1) : CNoxString();
    script.TrimLeft();
    return statement;
}

// The text argument; without an opening mark the rest is used up.
CNoxString CutText(CNoxString& rest)
{
    // Decodes the first text found in rest and leaves rest starting right behind its closing mark,
    // usually at the separating comma. What stands before the opening mark is dropped.
    int open = rest.Find(kOpen);
    if (open < 0) {
        rest.Clear();
        return CNoxString();
    }
    const char* s = rest.c_str();
    int n = rest.GetLength();
    std::string text;
    int i = open + 2;
    bool closed = false;
    for (; i < n; ++i) {
        if (s[i] == '"') {
            // Same order of tests as in CutStatement, so both agree on where a text ends. ["say
            // ""hi"""] gives say "hi": the first two of the three quotes at the end make one
            // character, the third closes. A lone quote is kept as it is.
            if (i + 1 < n && s[i + 1] == '"') {
                text += '"';
                ++i;
                continue;
            }
            if (i + 1 < n && s[i + 1] == ']') {
                i += 2;
                closed = true;
                break;
            }
        }
        text += s[i];
    }
    // A text that is never closed keeps all its characters but uses up the rest, so the values
    // after it read as missing.
    rest = closed && i < n ? rest.Mid(i, n - i) : CNoxString();
    return CNoxString(text.c_str());
}

CNoxString CutValue(CNoxString& rest)
{
    // Takes everything up to the next comma and removes that comma as well. The last value takes
    // the whole rest, and an exhausted rest yields empty strings, which is how missing arguments
    // reach the conversions below. Values are not trimmed here.
    int comma = rest.Find(',');
    if (comma < 0) {
        CNoxString v = rest;
        rest.Clear();
        return v;
    }
    CNoxString v = rest.Left(comma);
    rest = rest.Mid(comma + 1, rest.GetLength() - comma - 1);
    return v;
}

// The rectangle between the next "(" and ")", then the separating ",".
CNoxRect CutRect(CNoxString& rest)
{
    // Whatever precedes the "(" is dropped, including the comma left over by CutText. From
    // "(10,20,110,40),0,5" the inner part is "10,20,110,40" and rest becomes "0,5".
    int open = rest.Find('(');
    int close = open >= 0 ? rest.Find(')', open) : -1;
    if (open < 0 || close < 0) {
        rest.Clear();
        return CNoxRect();
    }
    CNoxString inner = rest.Mid(open + 1, close - open - 1);
    rest = rest.Mid(close + 1, rest.GetLength() - close - 1);
    // Called only for its effect on rest: it discards everything up to and including the next
    // comma, so the next CutValue starts at the following value.
    CutValue(rest);
    return inner.ToRect();
}

// How many values a statement takes after its text (a rectangle or a
// dynamic-layout group counts as one value); 0 for the statements that are
// not checked (ICON reads the whole rest as its id).
int ValuesTaken(const CNoxString& keyword)
{
    // These counts mirror the Cut calls in the branches of ContentFromTemplate. STATIC has 4:
    // rectangle, style, id and the dynamic-layout group. A branch that gains or loses a value
    // needs its entry changed too, or valid statements are refused.
    static const struct
    {
        const char* keyword;
        int values;
    } table[] = {{"POS", 2},    {"BITMAP", 6}, {"STATIC", 4}, {"EDIT", 5},     {"BUTTON", 5},
                 {"CHECKBOX", 6}, {"LIST", 5},  {"COMBO", 5},  {"PROGRESS", 5}};
    for (const auto& t : table)
        if (keyword == t.keyword)
            return t.values;
    return 0;
}

bool TakesText(const CNoxString& keyword)
{
    return keyword == "STATIC" || keyword == "EDIT" || keyword == "BUTTON" || keyword == "CHECKBOX" ||
           keyword == "LIST" || keyword == "COMBO";
}

// Whether the arguments hold more values than the keyword takes: more than
// four numbers in a rectangle or a dynamic-layout group, or values past the
// last one. Missing values stay allowed (they read as 0, empty or true).
bool TooManyValues(const CNoxString& keyword, CNoxString rest)
{
    int taken = ValuesTaken(keyword);
    if (!taken)
        return false;
    // Works on its own copy of rest, so the caller can still cut the arguments afterwards. The
    // text goes first because commas and brackets inside it are not separators.
    if (TakesText(keyword)) {
        if (rest.Find(kOpen) < 0)
            return false; // the search for the text uses the rest up
        CutText(rest);
        rest.TrimLeft();
        // Drops the comma between the text and the first value; left in place it would count as an
        // empty value and shift all the others by one.
        if (!rest.IsEmpty() && rest[0] == ',')
            rest = rest.Mid(1, rest.GetLength() - 1);
    }
    const char* s = rest.c_str();
    int n = rest.GetLength();
    int values = 0, lastFilled = 0, depth = 0, commasInGroup = 0;
    bool filled = false;
    // Runs one step past the end, where a comma is assumed, so that the last value is counted like
    // those before it.
    for (int i = 0; i <= n; ++i) {
        char ch = i < n ? s[i] : ',';
        if (depth > 0) {
            if (ch == ')') {
                depth = 0;
                // Four numbers have three commas between them, so a fourth comma means a fifth
                // number.
                if (commasInGroup > 3)
                    return true;
            } else if (ch == ',')
                ++commasInGroup;
            continue;
        }
        if (ch == '(') {
            depth = 1;
            commasInGroup = 0;
            filled = true;
        } else if (ch == ',') {
            ++values;
            // Only the position of the last value that holds something matters, so trailing commas
            // do no harm. For STATIC, "(0,0,9,9),0,5,(1,0)," has an empty fifth value, lastFilled
            // stays 4 and it passes; with a 7 at the end lastFilled is 5 and it is refused.
            if (filled)
                lastFilled = values;
            filled = false;
        } else if (ch != ' ' && ch != '\t' && ch != '\n')
            filled = true;
    }
    if (depth > 0 && commasInGroup > 3)
        return true; // a group without its ")"
    return lastFilled > taken;
}

// An empty string gives 0 without being passed to the conversion, so a left-out number reads as 0.
// Signed does the same.
unsigned long long Unsigned(CNoxString v) { return v.IsEmpty() ? 0 : v.ToQWord(); }
long long Signed(CNoxString v) { return v.IsEmpty() ? 0 : v.ToInt64(); }
bool Boolean(CNoxString v)
{
    // Only the word FALSE, in any case and with blanks around it, is false. A missing value is
    // true, and so is "0".
    v.Trim();
    v.ToUpper();
    return !(v == "FALSE");
}
} // namespace

CNoxWindow::DynParam CNoxWindow::_I_GetDynParamFromString(CNoxString& rest)
{
    // Reads "(a,b,c,d)" off the front of rest: the first pair goes to Move, the second to Grow, so
    // "(0,1,1,0)" sets Move to 0,1 and Grow to 1,0. With no "(" or nothing behind it, the default
    // DynParam is returned.
    DynParam dyn;
    int close = rest.Find(')');
    CNoxString taken;
    if (close >= 0) {
        taken = rest.Left(close);
        rest = rest.Mid(close + 1, rest.GetLength() - close - 1);
    } else {
        taken = rest;
        rest.Clear();
    }
    CutValue(rest);
    int open = taken.Find('(');
    if (open < 0)
        return dyn;
    taken = taken.Mid(open + 1, taken.GetLength() - open - 1);
    if (taken.IsEmpty())
        return dyn;
    int values[4] = {0, 0, 0, 0};
    // An empty place keeps its 0, so "(,1)" sets only the second number. Numbers beyond the fourth
    // are not read.
    for (int i = 0; i < 4 && !taken.IsEmpty(); ++i) {
        CNoxString v = CutValue(taken);
        v.Trim();
        if (!v.IsEmpty())
            values[i] = (int)Signed(v);
    }
    dyn.Move.Set(values[0], values[1]);
    dyn.Grow.Set(values[2], values[3]);
    return dyn;
}

void CNoxWindow::ContentFromTemplate(CNoxString script)
{
    // Runs the statements in the order written. Each branch cuts its arguments from rest from left
    // to right, so the order of the Cut calls is the argument order of the language and must not
    // be rearranged. Earlier children are not removed: a second script adds to them.
    if (script.IsEmpty())
        return;
    DWORD style = GetStyle(), exStyle = GetExStyle();
    // Frame width used by POS to enlarge the window. WS_CAPTION contains both bits tested first,
    // so a window with a caption takes the fixed-frame width even if it also has WS_THICKFRAME.
    int f = (style & (WS_BORDER | WS_DLGFRAME)) ? ::GetSystemMetrics(SM_CXFIXEDFRAME)
            : (style & WS_THICKFRAME)           ? ::GetSystemMetrics(SM_CXSIZEFRAME)
                                                : 0;
    int c = 0;
    // WS_CAPTION consists of two bits, hence the comparison with the whole mask; a plain test
    // would also be true for a window with just a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        c = ::GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION) +
            ::GetSystemMetrics(SM_CXPADDEDBORDER) + ::GetSystemMetrics(SM_CYSIZEFRAME);
    // Hidden while the controls are created one by one; shown again after the last statement.
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
    m_TemplateRefusal.Clear();
    script.Replace("\r", "");
    // Copied after the carriage returns are gone. From here on script only loses characters at its
    // front, so the difference of the two lengths is the offset of the next statement in whole.
    const CNoxString whole = script;
    script.TrimLeft();
    int focusId = 0;
    // counted never goes back, so the line breaks are counted once over the entire script, not
    // anew for each statement.
    int line = 1, counted = 0;

    while (!script.IsEmpty()) {
        // The line the statement starts on, for a refusal.
        for (int at = whole.GetLength() - script.GetLength(); counted < at; ++counted)
            if (whole[counted] == '\n')
                ++line;
        CNoxString statement = CutStatement(script);
        // The keyword ends at the first blank; a statement without one is all keyword with no
        // arguments. Upper-casing below lets the script write keywords in any case.
        int space = statement.Find(' ');
        CNoxString keyword = space >= 0 ? statement.Left(space) : statement;
        CNoxString rest = space >= 0 ? statement.Mid(space + 1, statement.GetLength() - space - 1) : CNoxString();
        keyword.Replace("\n", "");
        keyword.Trim();
        keyword.ToUpper();

        // A refused statement creates nothing, and the script goes on with the next one.
        // m_TemplateRefusal keeps the last refusal only; each one also goes to the debug output.
        if (TooManyValues(keyword, rest)) {
            CNoxString shown = statement.GetLength() > 80 ? statement.Left(80) + "..." : statement;
            shown.Replace("\n", " ");
            m_TemplateRefusal = CNoxString::FormatDirect("Zeile %d: zu viele Werte, Anweisung abgelehnt: ", line) + shown;
            ::OutputDebugStringA((m_TemplateRefusal + "\n").c_str());
            continue;
        }

        // Captures rest by reference and must therefore come last in a branch: once the other
        // values are cut, what remains is the dynamic-layout group.
        auto finish = [&](CNoxWindow* control, bool dynamic) {
            control->m_dwDialogFlags |= DLGF_TABTOPARENT;
            if (dynamic)
                control->SetDynParameters(_I_GetDynParamFromString(rest));
        };

        if (keyword == "COLOR") {
            // Up to two entries of the form NAME(r,g,b), in either order; a name other than BK or
            // TEXT is passed over.
            for (int k = 0; k < 2; ++k) {
                int open = rest.Find('(');
                int close = open >= 0 ? rest.Find(')', open) : -1;
                if (open < 0 || close < 0)
                    break;
                CNoxString name = rest.Left(open);
                name.Trim();
                CNoxString rgb = rest.Mid(open + 1, close - open - 1);
                rest = rest.Mid(close + 1, rest.GetLength() - close - 1);
                CutValue(rest);
                long long r = Signed(CutValue(rgb)), g = Signed(CutValue(rgb)), b = Signed(rgb);
                // Red in the low byte, then green, then blue, as COLORREF has it. TEXT(0,0,128)
                // gives 128 * 65536 = 8388608. Each part is cut to its low byte, so 256 counts as
                // 0.
                COLORREF color = (COLORREF)((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF));
                if (name == "BK")
                    m_Theme[0] = color;
                else if (name == "TEXT")
                    m_Theme[2] = color;
            }
        } else if (keyword == "POS") {
            // The rectangle gives the size without frame and caption, which are added below. With
            // f = 3 and c = 26, (0,0,300,200) makes a window of 315 by 238.
            CNoxRect r = CutRect(rest);
            bool center = Boolean(CutValue(rest));
            if (m_hWnd) {
                ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right + 5 * f - r.left, r.bottom + c + 4 * f - r.top,
                               SWP_NOACTIVATE);
                if (center)
                    Center(::GetParent(m_hWnd), true);
                // Growth is measured from the size the template gave.
                m_InitialRect = GetWindowRect(false);
            }
        } else if (keyword == "TITLE") {
            CNoxString text = CutText(rest);
            if (m_hWnd)
                ::SetWindowTextA(m_hWnd, text.c_str());
            SetWindowTextW(text);
        } else if (keyword == "ICON") {
            // Module handle 0 stands for the running program's own module. With the first value
            // true or missing, the icon comes from the system's stock icons and the module is
            // ignored.
            bool system = Boolean(CutValue(rest));
            HINSTANCE module = (HINSTANCE)(UINT_PTR)Unsigned(CutValue(rest));
            WORD iconId = (WORD)Unsigned(CutValue(rest));
            CNoxRect r = CutRect(rest);
            // The id takes all that is left, so an ICON has no dynamic-layout group; that is why
            // the branch sets the flag itself and doesn't call finish.
            UINT id = (UINT)Unsigned(rest);
            HICON icon = ::LoadIconW(system ? nullptr : (module ? module : ::GetModuleHandleW(nullptr)),
                                     MAKEINTRESOURCEW(iconId));
            if (icon)
                m_GdiObjects.Add((HGDIOBJ)icon);
            CNoxBitmapbox* box = new CNoxBitmapbox;
            m_TemplateChildren.Add(box);
            box->Create(this, r, 0, id, CNoxString());
            box->SetIcon(icon);
            box->m_dwDialogFlags |= DLGF_TABTOPARENT;
        } else if (keyword == "BITMAP") {
            HINSTANCE module = (HINSTANCE)(UINT_PTR)Unsigned(CutValue(rest));
            UINT bitmapId = (UINT)Unsigned(CutValue(rest));
            CNoxBitmap* bitmap = new CNoxBitmap;
            m_Bitmaps.Add(bitmap);
            bitmap->LoadFromResource(bitmapId, module ? module : ::GetModuleHandleW(nullptr));
            CNoxRect r = CutRect(rest);
            // The cast keeps the low 32 bits, so style bits above them can't be set from a
            // template. The other controls' styles are read the same way.
            unsigned long long st = (DWORD)Unsigned(CutValue(rest));
            UINT id = (UINT)Unsigned(CutValue(rest));
            CNoxBitmapbox* box = new CNoxBitmapbox;
            m_TemplateChildren.Add(box);
            box->Create(this, r, st, id, CNoxString());
            box->SetBitmap(bitmap);
            finish(box, true);
        } else if (keyword == "STATIC") {
            CNoxString text = CutText(rest);
            CNoxRect r = CutRect(rest);
            unsigned long long st = (DWORD)Unsigned(CutValue(rest));
            UINT id = (UINT)Unsigned(CutValue(rest));
            CNoxBitmap* bitmap = nullptr;
            if (st & CNoxStatic::STS_BITMAP) {
                // The caller's bitmap, by its address in this process: only
                // a bitmap object that lives now is taken, any other number
                // leaves the box empty.
                r.Inflate(1);
                // For this style the text argument is a number, not a caption; it is cleared
                // afterwards so that it doesn't show up as the control's text.
                bitmap = CNoxBitmap::FromAddress(Unsigned(text));
                text.Clear();
            }
            CNoxStatic* control = new CNoxStatic;
            m_TemplateChildren.Add(control);
            control->Create(this, r, st, id, text);
            // m_hFont has to be set before the template runs; RunModal takes care of that order.
            control->SetFont(m_hFont);
            if (bitmap)
                control->SetBitmap(bitmap);
            finish(control, true);
        } else if (keyword == "BUTTON") {
            CNoxString text = CutText(rest);
            CNoxRect r = CutRect(rest);
            bool enabled = Boolean(CutValue(rest));
            UINT id = (UINT)Unsigned(CutValue(rest));
            // The value that ends the dialog when this button is clicked, see
            // _I_HandleDialogButtons. With 0 the modal loop simply goes on, because 0 means "not
            // ended yet".
            DWORD ret = (DWORD)Unsigned(CutValue(rest));
            CNoxButton* button = new CNoxButton;
            m_TemplateChildren.Add(button);
            button->Create(this, r, 0, id, text);
            button->EnableWindow(enabled);
            button->SetDialogReturnValue(ret);
            finish(button, true);
        } else if (keyword == "CHECKBOX") {
            CNoxString text = CutText(rest);
            CNoxRect r = CutRect(rest);
            // The check state comes before the style, and the enabled flag after it. Left out,
            // both flags read as true: such a box is checked and enabled.
            bool checked = Boolean(CutValue(rest));
            unsigned long long st = (DWORD)Unsigned(CutValue(rest));
            bool enabled = Boolean(CutValue(rest));
            UINT id = (UINT)Unsigned(CutValue(rest));
            CNoxCheckbox* box = new CNoxCheckbox;
            m_TemplateChildren.Add(box);
            box->Create(this, r, st, id, text);
            box->SetSelected(checked);
            box->EnableWindow(enabled);
            finish(box, true);
        } else if (keyword == "EDIT") {
            CNoxString text = CutText(rest);
            CNoxRect r = CutRect(rest);
            unsigned long long flags = (DWORD)Unsigned(CutValue(rest));
            bool enabled = Boolean(CutValue(rest));
            UINT id = (UINT)Unsigned(CutValue(rest));
            CNoxEdit* edit = new CNoxEdit;
            m_TemplateChildren.Add(edit);
            edit->Create(this, r, flags, id);
            edit->SetText(text.c_str(), true);
            edit->EnableWindow(enabled);
            finish(edit, true);
        } else if (keyword == "LIST" || keyword == "COMBO") {
            CNoxString text = CutText(rest);
            CNoxRect r = CutRect(rest);
            unsigned long long st = (DWORD)Unsigned(CutValue(rest));
            bool enabled = Boolean(CutValue(rest));
            UINT id = (UINT)Unsigned(CutValue(rest));
            // The items between the commas, in one pass over the text (a
            // list of many items must not copy its rest per item); nothing
            // after a last comma.
            CNoxArray<CNoxString, CNoxString> items;
            // Empty items between commas are kept: "a,,b," yields "a", an empty item and "b". An
            // empty text yields no items. An item can't contain a comma itself, since there is no
            // way to mark one.
            for (int start = 0, n = text.GetLength(); start < n;) {
                int comma = text.Find(',', start);
                int end = comma < 0 ? n : comma;
                CNoxString item = text.Mid(start, end - start);
                item.Trim();
                items.Add(item);
                start = comma < 0 ? n : comma + 1;
            }
            CNoxWindow* control;
            if (keyword == "LIST") {
                CNoxList* list = new CNoxList;
                m_TemplateChildren.Add(list);
                list->Create(this, r, st, id);
                for (int k = 0; k < items.GetSize(); ++k)
                    list->InsertString(-1, items[k]);
                control = list;
            } else {
                CNoxCombo* combo = new CNoxCombo;
                m_TemplateChildren.Add(combo);
                combo->Create(this, r, st, id);
                for (int k = 0; k < items.GetSize(); ++k)
                    combo->AddString(items[k]);
                control = combo;
            }
            control->EnableWindow(enabled);
            finish(control, true);
        } else if (keyword == "PROGRESS") {
            // No text argument here, so the rectangle comes first.
            CNoxRect r = CutRect(rest);
            unsigned long long st = (DWORD)Unsigned(CutValue(rest));
            bool enabled = Boolean(CutValue(rest));
            UINT id = (UINT)Unsigned(CutValue(rest));
            CNoxProgressbar* bar = new CNoxProgressbar;
            m_TemplateChildren.Add(bar);
            bar->Create(this, r, st, id);
            bar->EnableWindow(enabled);
            finish(bar, true);
        } else if (keyword == "SETFOCUS") {
            // Only remembered, since the control may be created by a later statement. If there are
            // several, the last one counts; 0 means no wish.
            focusId = (int)Signed(rest);
        }
        // Unknown keywords are skipped.
    }

    CNoxWindow* focus = focusId ? GetDlgitem((DWORD)focusId) : nullptr;
    if (focus && focus->m_hWnd)
        ::SetFocus(focus->m_hWnd);
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_SHOW);
    // Set a second time because showing a window can activate it and so move the focus.
    if (focus && focus->m_hWnd)
        ::SetFocus(focus->m_hWnd);
    // Kept for RunModal, which shows the window once more and then sets the focus again.
    if (focusId)
        m_nInitialFocusID = focusId;
}

CNoxWindow* CNoxWindow::GetDlgitem(DWORD id)
{
    // For a child window GetMenu returns its control id. The search runs from the newest child
    // back, so of two children with the same id the later one is found; children without a window
    // are passed over.
    for (int i = m_TemplateChildren.GetSize() - 1; i >= 0; --i) {
        CNoxWindow* c = m_TemplateChildren[i];
        if (c && c->m_hWnd && (DWORD)(UINT_PTR)::GetMenu(c->m_hWnd) == id)
            return c;
    }
    return nullptr;
}

// For a popup window GetParent returns the owner, for a child window its parent.
HWND CNoxWindow::GetPopupParent() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }

void CNoxWindow::Center(HWND over, bool keepOnScreen)
{
    if (!m_hWnd)
        return;
    if (!over)
        over = ::GetDesktopWindow();
    RECT self = {}, area = {};
    ::GetWindowRect(m_hWnd, &self);
    ::GetWindowRect(over, &area);
    int w = self.right - self.left, h = self.bottom - self.top;
    // Middle of the area minus half the own size: over an area from 0 to 1920, a window 300 wide
    // starts at 960 - 150 = 810.
    int x = area.left + ((area.right - area.left) >> 1) - (w >> 1);
    int y = area.top + ((area.bottom - area.top) >> 1) - (h >> 1);
    if (keepOnScreen) {
        int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
        // Right and bottom are corrected before left and top. A window larger than the screen thus
        // ends at 0,0 with its upper left corner visible, not its lower right one.
        if (x + w > cx)
            x = cx - w;
        if (y + h > cy)
            y = cy - h;
        if (x < 0)
            x = 0;
        if (y < 0)
            y = 0;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CNoxWindow::_I_HandleDialogButtons(int id)
{
    // Returns true only if the click has set the dialog result. Outside dialog mode nothing is
    // looked up and the handler isn't called from here.
    if (!(m_dwDialogFlags & DLGF_DIALOGMODE) || m_TemplateChildren.GetSize() == 0)
        return false;
    for (int i = 0; i < m_TemplateChildren.GetSize(); ++i) {
        CNoxWindow* c = m_TemplateChildren[i];
        if (!c || !c->m_hWnd || !(c->GetClass() == "CNoxButton") || (int)(UINT_PTR)::GetMenu(c->m_hWnd) != id)
            continue;
        // A handler that returns true has dealt with the click itself: the return value is not
        // taken and the dialog stays open.
        if (EventHandler_ButtonClick((UINT)id))
            return false;
        // The cast relies on the class name tested above.
        m_nDialogResult = static_cast<CNoxButton*>(c)->GetDialogReturnValue();
        return true;
    }
    return false;
}

void CNoxWindow::_I_ToggleButtons(HWND current, bool forward)
{
    // The buttons are collected from the newest to the oldest, so forward goes towards earlier
    // ones. With A, B and C created in that order the list is C, B, A: forward from B leads to A,
    // and from A around to C.
    CNoxArray<CNoxWindow*, CNoxWindow*> buttons;
    for (int i = m_TemplateChildren.GetSize() - 1; i >= 0; --i) {
        CNoxWindow* c = m_TemplateChildren[i];
        if (c && c->GetClass() == "CNoxButton")
            buttons.Add(c);
    }
    int at = -1;
    for (int i = 0; i < buttons.GetSize(); ++i)
        if (buttons[i]->m_hWnd == current)
            at = i;
    // The current window isn't one of the template's buttons, so the focus stays where it is.
    if (at < 0)
        return;
    int next = at + (forward ? 1 : -1);
    if (next < 0)
        next = buttons.GetSize() - 1;
    if (next >= buttons.GetSize())
        next = 0;
    if (buttons[next]->m_hWnd)
        ::SetFocus(buttons[next]->m_hWnd);
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

UINT CNoxWindow::RunModal(HWND parent, CNoxString title, CNoxRect rect, DWORD style, CNoxFont* font,
                          CNoxString className, HINSTANCE instance, void* userData, bool topMost)
{
    // The result of the registration isn't looked at: when the class exists already, from an
    // earlier dialog for instance, registering fails and the existing class is used.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CNoxWindow::_I_WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = className.c_str();
    ::RegisterClassA(&wc);
    // Created invisible whatever the caller asks for, so that the content can be built first.
    style = (style & ~WS_VISIBLE) | WS_CLIPCHILDREN | 0x20000;
    DWORD exStyle = WS_EX_CONTROLPARENT | (topMost ? WS_EX_TOPMOST : 0);
    m_pUserData = userData;
    // Cleared so that the test after creation tells whether the handle was set while
    // CreateWindowExA ran; its return value is never stored in m_hWnd here. The object travels
    // along as the creation parameter.
    m_hWnd = nullptr;
    HWND hwnd = ::CreateWindowExA(exStyle, className.c_str(), title.c_str(), style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, instance, this);
    if (!hwnd || !m_hWnd) {
        // A failure returns 0, the same as a dialog that closed without a result; m_dwLastError is
        // set only on this path.
        m_dwLastError = ::GetLastError();
        return 0;
    }
    ::SetFocus(m_hWnd);
    // Must precede the template, whose STATIC controls take m_hFont on creation. Without a font
    // given, the parent's is used.
    m_hFont = font ? font->GetHandle() : (parent ? (HFONT)::SendMessageW(parent, WM_GETFONT, 0, 0) : nullptr);
    SetWindowTextW(title);
    if (!m_TemplateScript.IsEmpty())
        ContentFromTemplate(m_TemplateScript);
    HWND owner = ::GetParent(m_hWnd);
    // Remembered before the owner is disabled, so that an owner that was disabled already, say by
    // an outer dialog, isn't enabled at the end.
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (owner)
        ::EnableWindow(owner, FALSE);
    // Reset before EventHandler_InitDialogCtrls: a result set from there on keeps the loop below
    // from starting.
    m_nDialogResult = 0;
    if (m_dwDialogFlags & DLGF_DIALOGMODE) {
        // Comes after the template because POS may have changed the size. In dialog mode this
        // happens whatever the centre value of POS was.
        Center(::GetParent(m_hWnd), true);
        EventHandler_InitDialogCtrls();
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::BringWindowToTop(m_hWnd);
    if (m_nInitialFocusID != -1) {
        CNoxWindow* focus = GetDlgitem((DWORD)m_nInitialFocusID);
        if (focus && focus->m_hWnd)
            ::SetFocus(focus->m_hWnd);
    }

    // Enter and Escape are taken from the dialog's own key messages (not the
    // keyboard state), a key held down when the dialog opened ends nothing,
    // and no message is taken from the queue once the dialog has ended.
    m_bModalLoop = true;
    // A copy of the handle, so the loop can test by IsWindow whether the window was destroyed by a
    // message, independently of m_hWnd.
    HWND self = m_hWnd;
    MSG msg;
    while (m_nDialogResult == 0 && ::IsWindow(self)) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Idle work is done each time the queue has run empty; then the thread sleeps until a
            // new message arrives instead of spinning.
            AfxThreadIdle();
            ::WaitMessage();
            continue;
        }
        // The quit message is posted again so that the loop outside this one sees it too and ends.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        bool ours = msg.hwnd && (msg.hwnd == self || ::IsChild(self, msg.hwnd));
        // Both press and release are swallowed for the window and its children, so in dialog mode
        // no control receives Enter or Escape through this loop.
        if (ours && (m_dwDialogFlags & DLGF_DIALOGMODE) && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) &&
            (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
            // Bit 30 of lParam is set when the key was down already, which tells automatic repeats
            // from a fresh press.
            if (msg.message == WM_KEYDOWN && !(msg.lParam & (1 << 30))) {
                if (msg.wParam == VK_RETURN)
                    Eventhandler_DialogOK();
                else
                    Eventhandler_DialogCancel();
            }
            continue;
        }
        // Messages for the dialog window itself go straight to its handler without
        // TranslateMessage, so its own key presses produce no character messages here. Those for
        // other windows first pass IsDialogMessageW, which handles Tab and the arrow keys.
        if (msg.hwnd == self)
            _I_MsgClbk(msg.message, msg.wParam, msg.lParam);
        else if (!::IsDialogMessageW(self, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    m_bModalLoop = false;
    // Read before Destroy, while the object still holds the outcome of this run.
    UINT result = m_nDialogResult;
    // The owner is enabled before the dialog is destroyed; otherwise Windows could not activate it
    // and would bring another window to the front.
    if (owner && ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd)
        Destroy();
    return result;
}

UINT CNoxWindow::RunDialog(HWND parent, CNoxPoint position, CNoxString script, UINT style, CNoxFont* font, bool topMost)
{
    // Only stored here; RunModal runs it once the window exists, because POS and TITLE need the
    // handle.
    m_TemplateScript = script;
    // Dialog mode has to be on before RunModal, which checks it for centring, for the init handler
    // and for Enter and Escape. It is taken off again after the run.
    m_dwDialogFlags = (m_dwDialogFlags | DLGF_DIALOGMODE) & ~DLGF_CHECKBOXSELECTED;
    // The rectangle has no extent, just a position: the size is expected from a POS statement and
    // the caption from TITLE.
    UINT result = RunModal(parent, CNoxString(), CNoxRect(position.x, position.y, position.x, position.y), style, font,
                           CNoxString("Nox Dialog"), nullptr, nullptr, topMost);
    m_dwDialogFlags &= ~DLGF_DIALOGMODE;
    return result;
}
