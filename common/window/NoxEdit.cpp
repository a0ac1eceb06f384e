/*
 * Implements an edit control that draws its own text, selection, prompt and caret. Keys,
 * characters, mouse and clipboard calls change the text, the cursor and the two ends of the
 * selection, all counted in characters from 0 to the text length; _I_Redraw then paints everything
 * through a memory canvas. The drawing also settles the scroll offset and m_CaretRect, so the
 * blinking caret relies on a drawing having run before it. User edits save an undo state before
 * they touch the text. In formatted mode the text lives in m_Lines and many steps branch to
 * separate functions.
 */
#include "NoxEdit.h"
#include "NoxEditFormatCtrl.h"
#include "NoxControlDraw.h"
#include "NoxScrollbar.h"
#include "NoxWheel.h"

namespace {
// Characters that end a word besides blanks.
const char kWordDelimiters[] = ",.;()[]{}!?\"+-*/\n";
const char kDigits[] = "0123456789";
const char kNumberSigns[] = "+-,.";

// The translate_id values index this table, so its order has to match them. One word is split into
// two literals because a hex escape takes in every hex digit behind it: with the "e" joined on,
// \xdfe would be a single escape too large for a char.
const char* const kDefaultTexts[CNoxEdit::TEXT_COUNT] = {
    "Kopieren",
    "Einf\xfcgen",
    "Ausschneiden",
    "Formatieren",
    "Fett",
    "Kursiv",
    "Unterstrichen",
    "Durchgestrichen",
    "Farbe",
    "Schriftgr\xf6\xdf"
    "e",
    "Schriftart",
    "Text: Schriftfarbe",
    "Text: Hintergrundfarbe",
};

const UINT kSingleLine = DT_SINGLELINE | DT_EXPANDTABS;          // 0x60
const UINT kSingleLineRight = DT_SINGLELINE | DT_EXPANDTABS | DT_RIGHT; // 0x62

// The modifiers as they were when the message being handled was sent, not
// as they are now: a quick Ctrl+V may be released before its key arrives.
bool CtrlHeld() { return ::GetKeyState(VK_CONTROL) < 0; }
bool ShiftHeld() { return ::GetKeyState(VK_SHIFT) < 0; }
// Ctrl together with Alt is AltGr: the characters of a German keyboard's
// third level (@, \, {, }, [, ], ~, |, the euro sign) come with it and are typed.
bool CtrlAlone() { return CtrlHeld() && ::GetKeyState(VK_MENU) >= 0; }
int Max(int a, int b) { return a > b ? a : b; }
} // namespace

// ---- Construction ------------------------------------------------------------------

CNoxEdit::CNoxEdit()
    : m_pOwner(nullptr), m_nSelAnchor(0), m_nSelEnd(0), m_nCursor(0), m_nScrollStep(-1), m_nUndoDepth(10),
      m_nCaretOffset(0), m_nLineStart(0), m_ScrollPos(0, 0), m_pPromptFont(nullptr), m_bCaretPhase(false),
      m_bCaretShown(false), m_bReadOnly(false), m_bDragging(false), m_bKeepCaretVisible(false), m_cPassword('*'),
      m_cLastInput(0), m_nLastDoubleClick(0), m_pFormatCtrl(nullptr), m_nKeyChar(-1), m_bKeyCharArmed(false),
      m_bBarsChanged(false), m_nTypingRunEnd(-1), m_nTypingRunTick(0)
{
    m_OwnPromptFont.Create("Arial", FW_NORMAL, -12, 0, true);
    m_pPromptFont = &m_OwnPromptFont;
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_Texts[i] = CNoxString(kDefaultTexts[i]);
    // Filters the control codes 0 to 7 and 14 to 31. Codes 8 to 13 stay out of the filter:
    // PasteSel sends each character through _I_AcceptsChar, and a filtered 10 would lose the line
    // breaks, while tab has its own flag.
    for (int c = 0; c < 32; ++c)
        if (c < 8 || c > 13)
            m_FilteredChars.Add((unsigned char)c);
    SetTabCtrl(true);
}

// Leaves the copying to operator=, so a new field has to be added in one place only.
CNoxEdit::CNoxEdit(const CNoxEdit& o) : CNoxWindow(o), m_pPromptFont(nullptr), m_pFormatCtrl(nullptr) { *this = o; }

CNoxEdit& CNoxEdit::operator=(const CNoxEdit& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Flags = o.m_Flags;
    m_pOwner = o.m_pOwner;
    m_Text = o.m_Text;
    m_Prompt = o.m_Prompt;
    m_nSelAnchor = o.m_nSelAnchor;
    m_nSelEnd = o.m_nSelEnd;
    m_nCursor = o.m_nCursor;
    m_nScrollStep = o.m_nScrollStep;
    m_nUndoDepth = o.m_nUndoDepth;
    m_nCaretOffset = o.m_nCaretOffset;
    m_nLineStart = o.m_nLineStart;
    m_ScrollPos = o.m_ScrollPos;
    m_TextExtent = o.m_TextExtent;
    // Each edit owns its own prompt font; one that borrowed another font
    // borrows it still.
    m_OwnPromptFont = o.m_OwnPromptFont;
    m_pPromptFont = o.m_pPromptFont == &o.m_OwnPromptFont ? &m_OwnPromptFont : o.m_pPromptFont;
    m_TypingFormat = o.m_TypingFormat;
    m_bCaretPhase = o.m_bCaretPhase;
    m_bCaretShown = o.m_bCaretShown;
    m_bReadOnly = o.m_bReadOnly;
    m_bDragging = o.m_bDragging;
    m_bKeepCaretVisible = o.m_bKeepCaretVisible;
    m_cPassword = o.m_cPassword;
    m_cLastInput = o.m_cLastInput;
    m_CaretRect = o.m_CaretRect;
    m_nLastDoubleClick = o.m_nLastDoubleClick;
    m_UndoTexts = o.m_UndoTexts;
    m_UndoPositions = o.m_UndoPositions;
    m_FormUndo = o.m_FormUndo;
    m_Lines = o.m_Lines;
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_Texts[i] = o.m_Texts[i];
    m_pFormatCtrl = nullptr; // a format bar serves one edit
    m_FilteredChars = o.m_FilteredChars;
    // Key and typing-run state belongs to messages still in progress on one window, so it is not
    // copied. With the run end at -1, the first character typed afterwards saves a new undo state.
    m_nKeyChar = -1;
    m_bKeyCharArmed = false;
    m_bBarsChanged = false;
    m_nTypingRunEnd = -1;
    m_nTypingRunTick = 0;
    return *this;
}

CNoxEdit::~CNoxEdit()
{
    // The bar outlives no edit it serves.
    if (m_pFormatCtrl && m_pFormatCtrl->m_pEdit == this)
        m_pFormatCtrl->m_pEdit = nullptr;
    m_pFormatCtrl = nullptr;
    m_FilteredChars.RemoveAll();
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_Texts[i].Clear();
    m_Lines.RemoveAll();
    m_UndoTexts.RemoveAll();
    m_UndoPositions.RemoveAll();
    m_FormUndo.clear();
}

CNoxString CNoxEdit::ToString()
{
    // A password never leaves the edit in the clear.
    return GetPasswordMode() ? _I_GetShownText() : GetText();
}
CNoxString CNoxEdit::GetClass() { return CNoxString("CNoxEdit"); }

bool CNoxEdit::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long flags, UINT id)
{
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    m_Flags.SetFlags(flags);
    m_pOwner = owner;
    DWORD ws = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | ((flags & NOXEDIT_TABSTOP) ? WS_TABSTOP : 0);
    if (!_I_CreateClassWindow("CNoxEdit", CS_HREDRAW | CS_VREDRAW, ws, rect, owner->GetHWnd(), id))
        return false;
    // The theme is copied, so later changes to the owner's settings do not reach this edit by
    // themselves; the font is shared as a handle.
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    return m_hWnd != nullptr;
}

bool CNoxEdit::Create(HWND parent, CNoxRect rect, unsigned long long flags, UINT id)
{
    if (m_hWnd || !parent)
        return false;
    m_Flags.SetFlags(flags);
    m_pOwner = nullptr;
    DWORD ws = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | ((flags & NOXEDIT_TABSTOP) ? WS_TABSTOP : 0);
    if (!_I_CreateClassWindow("CNoxEdit", CS_HREDRAW | CS_VREDRAW, ws, rect, parent, id))
        return false;
    // A bare window handle can only be asked for its font by message. The answer is null when the
    // parent uses the system font.
    m_hFont = (HFONT)::SendMessageW(parent, WM_GETFONT, 0, 0);
    return m_hWnd != nullptr;
}

// ---- Content and settings ------------------------------------------------------------

void CNoxEdit::SetText(const char* text, bool notify)
{
    CNoxString given(text ? text : "");
    m_Text = _I_IsFormatted() ? _I_ScanFormText(given) : given;
    // The saved states belong to the text just replaced; if they stayed, Ctrl+Z would bring back
    // content from before this call.
    ClearUndobuffer();
    // Positions are kept as far as the new text reaches: a selection from 2 to 8 in a new text of
    // 5 characters becomes 2 to 5, and a cursor at 10 becomes 5.
    _I_ClampPositions();
    _I_Redraw();
    if (notify)
        EventHandler_Change(true);
}

CNoxString CNoxEdit::GetText() const
{
    // Formatted text is put together from the pieces in m_Lines, in line order. Until lines exist,
    // m_Text serves in that mode too.
    if (!_I_IsFormatted() || m_Lines.GetSize() == 0)
        return m_Text;
    CNoxString all;
    // The cast only opens the array's accessors to a const method; the loop below changes nothing.
    CNoxArray<TextLineInfo, const TextLineInfo&>& lines = const_cast<CNoxArray<TextLineInfo, const TextLineInfo&>&>(m_Lines);
    for (int l = 0; l < lines.GetSize(); ++l)
        for (int k = 0; k < lines[l].Texts.GetSize(); ++k)
            all += lines[l].Texts[k];
    return all;
}

void CNoxEdit::SetText(translate_id id, CNoxString text)
{
    if ((int)id >= 0 && (int)id < TEXT_COUNT)
        m_Texts[id] = text;
}

CNoxString CNoxEdit::GetText(translate_id id) const
{
    if ((int)id < 0 || (int)id >= TEXT_COUNT)
        return CNoxString();
    return m_Texts[id];
}

void CNoxEdit::SetPrompt(const char* text)
{
    m_Prompt = CNoxString(text ? text : "");
    _I_Redraw();
}

void CNoxEdit::SetSelection(int anchor, int end)
{
    // Moves the selection only, not m_nCursor; SetCurPos is the call that sets all three
    // positions. The anchor may lie behind the end, because readers go through _I_SelLow and
    // _I_SelHigh.
    _I_EndTypingRun();
    m_nSelAnchor = anchor;
    m_nSelEnd = end;
    _I_ClampPositions();
    _I_Redraw();
}

void CNoxEdit::GetSelection(int& anchor, int& end) const
{
    anchor = m_nSelAnchor;
    end = m_nSelEnd;
}

void CNoxEdit::SetCurPos(int pos)
{
    _I_EndTypingRun();
    m_nSelAnchor = m_nSelEnd = m_nCursor = pos;
    _I_ClampPositions();
    // A request to the next drawing: it scrolls the view until the cursor is in sight and then
    // clears the flag again, so it has to be set before each redraw that should follow the cursor.
    m_bKeepCaretVisible = true;
    _I_Redraw();
}

void CNoxEdit::SetReadOnly(bool readOnly)
{
    m_bReadOnly = readOnly;
    _I_Redraw();
}

void CNoxEdit::SetPasswordMode(bool on, char ch)
{
    m_Flags.Set(NOXEDIT_PASSWORD, on);
    m_cPassword = ch;
    // DefWindowProcA is called directly because a WM_SETTEXT sent to the window would pass through
    // PreProcessMessage, which in password mode would store the mask characters as the edit's
    // text.
    if (on && m_hWnd) {
        // The window's own copies of its text hold no clear text either.
        m_Title = m_Title.GetAsPassword(m_cPassword);
        ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, (LPARAM)m_Title.c_str());
    }
    _I_Redraw();
}

void CNoxEdit::SetNumberOnly(bool numberOnly, bool signs)
{
    m_Flags.Set(NOXEDIT_NUMBERONLY, numberOnly);
    m_Flags.Set(NOXEDIT_NUMBERSIGNS, signs);
}

void CNoxEdit::ClearUndobuffer()
{
    _I_EndTypingRun();
    m_UndoTexts.RemoveAll();
    m_UndoPositions.RemoveAll();
    m_FormUndo.clear();
}

void CNoxEdit::SetColors(COLORREF background, COLORREF text)
{
    // _I_Draw takes slots 13 and 2 only for an enabled edit. A disabled one uses 14 and 3, and a
    // read-only one takes its background from slot 0, so these colours may not show there. Nothing
    // is redrawn here.
    m_Theme[13] = background;
    m_Theme[2] = text;
}

void CNoxEdit::SetEditScrollPos(CNoxPoint pos, bool redraw)
{
    m_ScrollPos = pos;
    if (redraw && m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CNoxEdit::_I_ClampPositions()
{
    int n = GetText().GetLength();
    auto clamp = [n](int& v) { v = v < 0 ? 0 : (v > n ? n : v); };
    clamp(m_nSelAnchor);
    clamp(m_nSelEnd);
    clamp(m_nCursor);
}

CNoxString CNoxEdit::_I_GetShownText() const
{
    CNoxString text = GetText();
    if (!GetPasswordMode())
        return text;
    if (!_I_IsMultiline())
        return text.GetAsPassword(m_cPassword);
    // Line breaks stay unmasked, so that lines and columns found in m_Text also fit the masked
    // text: "ab\ncd" is shown as "**\n**".
    CNoxString shown;
    for (int i = 0; i < text.GetLength(); ++i)
        shown += text[i] == '\n' ? '\n' : m_cPassword;
    return shown;
}

// ---- Window events --------------------------------------------------------------------

bool CNoxEdit::PreProcessMessage(MSG* msg, LRESULT& result)
{
    if (msg && GetPasswordMode()) {
        switch (msg->message) {
        case WM_GETTEXT:
            // A password edit gives its text to nobody.
            if (msg->lParam && msg->wParam > 0)
                *(char*)msg->lParam = 0;
            result = 0;
            return true;
        case WM_GETTEXTLENGTH:
            result = 0;
            return true;
        case WM_SETTEXT: {
            CNoxString text(msg->lParam ? (const char*)msg->lParam : "");
            SetText(text.c_str(), true);
            m_Title = text.GetAsPassword(m_cPassword);
            ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, (LPARAM)m_Title.c_str());
            result = TRUE;
            return true;
        }
        default:
            break;
        }
    }
    return CNoxWindow::PreProcessMessage(msg, result);
}

bool CNoxEdit::EventHandler_SetText(CNoxString text)
{
    SetText(text.c_str(), true);
    m_Title = text;
    return true;
}

bool CNoxEdit::EventHandler_SetCursor(CNoxPoint, WORD)
{
    m_hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    return true;
}

void CNoxEdit::EventHandler_SetFocus(HWND)
{
    // The caret is marked as not shown so that the flash below turns it on at once, without
    // waiting for the first timer tick.
    StartTimer(CARET_TIMER, CARET_INTERVAL);
    m_bCaretPhase = true;
    m_bCaretShown = false;
    _I_FlashCursor();
}

void CNoxEdit::EventHandler_KillFocus(HWND)
{
    // The redrawn picture holds no caret, and without the timer no blink brings it back.
    StopTimer(CARET_TIMER);
    _I_Redraw();
}

bool CNoxEdit::EventHandler_Timer(UINT id)
{
    if (id == CARET_TIMER)
        _I_FlashCursor();
    return true;
}

bool CNoxEdit::_I_GetConsumesTab() { return m_Flags.IsAnySet(NOXEDIT_WANTTAB); }

void CNoxEdit::EventHandler_Change(bool) { _I_NotifyParent(NOXN_EDIT_CHANGE, nullptr, false, nullptr); }

bool CNoxEdit::OpenContextMenu() { return false; }

// ---- Drawing ------------------------------------------------------------------------------

void CNoxEdit::_I_Redraw()
{
    if (!m_hWnd)
        return;
    // The first drawing uses up the request to keep the caret in view, so it is saved for a
    // possible second one. There are at most two drawings: a bar that changes in the second does
    // not start a third, so the two layouts cannot chase each other.
    bool keep = m_bKeepCaretVisible;
    m_bBarsChanged = false;
    NoxRedrawThrough(this, [this](CNoxCanvas& memory) { _I_Draw(memory); });
    if (m_bBarsChanged && m_hWnd) {
        // The text area changed with the bars: lay it out once more.
        m_bKeepCaretVisible = keep;
        m_bBarsChanged = false;
        NoxRedrawThrough(this, [this](CNoxCanvas& memory) { _I_Draw(memory); });
    }
    // The picture carries no caret; the next blink shows it.
    m_bCaretShown = false;
    _I_SetFormCtrl();
}

void CNoxEdit::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&)
{
    m_bBarsChanged = false;
    _I_Draw(canvas);
    // A paint may cover only part of the window: the caret stays as it is.
    if (m_bCaretShown)
        canvas.Invert(m_CaretRect);
    // Unlike _I_Redraw, a paint does not draw a second time itself; it asks for another paint,
    // which lays the text out in the area the changed bars leave.
    if (m_bBarsChanged && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

CNoxRect CNoxEdit::_I_GetTextRect(CNoxSize client) const
{
    // The area is smaller than the client by two pixels left and right, by the bars present and by
    // the frame. A client 100 wide gives 2 to 98, and with a vertical bar 17 wide 2 to 81.
    // Drawing, hit test and caret all use this rectangle and must agree on it.
    CNoxRect r(2, 0, client.cx - 2, client.cy);
    if (m_pHScroll)
        r.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    if (m_pVScroll)
        r.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_Flags.IsAnySet(NOXEDIT_FRAME))
        r.Deflate(2);
    return r;
}

void CNoxEdit::_I_Draw(CNoxCanvas& canvas)
{
    CNoxSize size = canvas.GetBitmapSize();
    bool enabled = IsEnabled();
    CNoxRect r = _I_GetTextRect(size);
    COLORREF back = m_Theme.Get(!enabled ? 14 : (m_bReadOnly ? 0 : 13));
    canvas.FillRect(0, 0, size.cx, size.cy, back);
    canvas.SetBkMode(true);
    if (m_Flags.IsAnySet(NOXEDIT_FRAME)) {
        if (m_pHScroll && m_pVScroll) {
            int b = ::GetSystemMetrics(SM_CXVSCROLL);
            canvas.FillRect(size.cx - b, size.cy - b, b, b, m_Theme.Get(0));
        }
        canvas.FrameRect(0, 0, size.cx, size.cy, m_Theme.Get(1));
    }
    COLORREF ink = m_Theme.Get(enabled ? 2 : 3);
    if (GetText().IsEmpty() && m_Flags.IsAnySet(NOXEDIT_PROMPT) && !m_Prompt.IsEmpty()) {
        canvas.SetTextColor(CNoxCanvas::FadeColor(ink, back, 75));
        CNoxFont* font = m_pPromptFont ? m_pPromptFont : &m_OwnPromptFont;
        canvas.WriteText(m_Prompt, r, font->GetHandle(), kSingleLine);
    }
    canvas.SetTextColor(ink);
    // Also needed for an empty text, after the prompt: it sets m_CaretRect and clears
    // m_bKeepCaretVisible.
    _I_WriteText(enabled, canvas, r);
    if (_I_IsMultiline()) {
        CNoxSize content = _I_IsFormatted() ? _I_GetFormContentSize()
                                            : canvas.GetTextExtent(_I_GetShownText(), m_hFont, DT_EXPANDTABS, 0);
        // Comes last because it needs the content size. Bars that appear or vanish here set
        // m_bBarsChanged, which makes the callers draw again.
        _I_SupplyScrollbars(size, content);
    }
}

void CNoxEdit::_I_WriteText(bool enabled, CNoxCanvas& canvas, CNoxRect r)
{
    if (_I_IsFormatted())
        _I_WriteTextFormat(enabled, canvas, r);
    else
        _I_WritePlainText(enabled, canvas, r);
}

void CNoxEdit::_I_WritePlainText(bool enabled, CNoxCanvas& canvas, CNoxRect r)
{
    CNoxString shown = _I_GetShownText();
    int h = canvas.GetTextHeight(m_hFont);
    int w = r.Width();
    // An empty multi-line text goes through the single-line branch, which puts the caret at the
    // start with the height of one line.
    bool multi = _I_IsMultiline() && !shown.IsEmpty();
    int& sx = m_ScrollPos.x;
    int& sy = m_ScrollPos.y;
    if (!multi)
        _I_CalcScrollPos(canvas, r);
    canvas.SetTextColor(m_Theme.Get(enabled ? 2 : 3));
    CNoxSize e = canvas.GetTextExtent(shown, m_hFont, kSingleLineRight, 0);
    m_TextExtent = e;
    canvas.Clip(r);
    if (!multi) {
        int x;
        if (m_Flags.IsAnySet(NOXEDIT_RIGHTALIGN)) {
            // The Max term cancels the right alignment once the text is wider than the field. With
            // r from 2 to 98 (w 96), e.cx 200 and sx 50 it is 54, so the text starts at 98 - 200 +
            // 54 = -48, the same as r.left - sx. A text 60 wide with sx 0 starts at 38.
            x = r.right - e.cx + m_nCaretOffset + Max(0, e.cx - sx - w);
            canvas.WriteText(shown, CNoxRect(r.left - sx, r.top, r.left - sx + Max(w, e.cx), r.bottom), m_hFont,
                             kSingleLineRight);
        } else {
            x = r.left + m_nCaretOffset - sx;
            canvas.WriteText(shown, CNoxRect(r.left - sx, r.top, r.right, r.bottom), m_hFont, DT_SINGLELINE);
        }
        m_CaretRect = CNoxRect(x, r.top - sy, x + 1, r.top - sy + h);
    } else {
        e = canvas.GetTextExtent(shown, m_hFont, DT_EXPANDTABS, 0);
        m_TextExtent = e;
        CNoxPoint cl = m_Text.GetCursorPos(m_nCursor);
        int y = cl.y * h;
        int x = canvas.GetTextWidth(shown.GetTextLine(cl.y).Left(cl.x), m_hFont, true);
        int cx = r.left - sx + x, cy = r.top - sy + y;
        if (m_bKeepCaretVisible) {
            int ox = sx, oy = sy;
            if (cx < r.left)
                sx = x;
            else if (cx + 1 > r.right)
                sx = x + 1 - w;
            if (cy < r.top)
                sy = y;
            else if (cy + h > r.bottom)
                sy = y + h - r.Height();
            if (sx < 0)
                sx = 0;
            if (sy < 0)
                sy = 0;
            if (sx != ox && m_pHScroll) {
                SetScrollPos(true, sx, false);
                m_pHScroll->RedrawWindow();
            }
            if (sy != oy && m_pVScroll) {
                SetScrollPos(false, sy, false);
                m_pVScroll->RedrawWindow();
            }
            // The offsets may just have moved, and the caret rectangle must match the text drawn
            // with the new ones.
            cx = r.left - sx + x;
            cy = r.top - sy + y;
        }
        m_CaretRect = CNoxRect(cx, cy, cx + 1, cy + h);
        canvas.WriteText(shown, CNoxRect(r.left - sx, r.top - sy, r.left - sx + e.cx, r.top - sy + e.cy), m_hFont,
                         DT_EXPANDTABS);
    }
    _I_WriteSelection(canvas, r);
    canvas.Clip();
    m_bKeepCaretVisible = false;
}

void CNoxEdit::_I_CalcScrollPos(CNoxCanvas& canvas, CNoxRect r)
{
    CNoxString shown = _I_GetShownText();
    m_nCaretOffset = canvas.GetTextExtent(shown.Left(m_nCursor), m_hFont, kSingleLine, 0).cx;
    // Keeps the distance from the scroll offset to the cursor between 0 and the field width. With
    // the cursor at pixel 130 and a width of 96, d is 34 and a smaller offset is raised to 34; a
    // cursor left of the offset pulls it back to the cursor. The drawing code calls this without
    // looking at m_bKeepCaretVisible.
    int d = m_nCaretOffset - r.Width();
    if (d >= 1 && m_ScrollPos.x < d)
        m_ScrollPos.x = d;
    if (m_nCaretOffset < m_ScrollPos.x)
        m_ScrollPos.x = m_nCaretOffset;
    if (_I_IsMultiline()) {
        if (m_pHScroll) {
            SetScrollPos(true, m_ScrollPos.x, false);
            m_pHScroll->RedrawWindow();
        }
        if (m_pVScroll) {
            SetScrollPos(false, m_ScrollPos.y, false);
            m_pVScroll->RedrawWindow();
        }
    }
}

void CNoxEdit::_I_WriteSelection(CNoxCanvas& canvas, CNoxRect r)
{
    if (!_I_HasSelection())
        return;
    CNoxString shown = _I_GetShownText();
    int lo = _I_SelLow(), hi = _I_SelHigh();
    if (hi > shown.GetLength())
        hi = shown.GetLength();
    if (lo >= hi)
        return;
    int h = canvas.GetTextHeight(m_hFont);
    int sx = m_ScrollPos.x, sy = m_ScrollPos.y;
    COLORREF fill = m_Theme.Get(7);
    COLORREF old = canvas.SetTextColor(m_Theme.Get(8));
    if (_I_IsMultiline()) {
        CNoxPoint a = m_Text.GetCursorPos(lo), b = m_Text.GetCursorPos(hi);
        for (int l = a.y; l <= b.y; ++l) {
            CNoxString line = shown.GetTextLine(l);
            int y = r.top + l * h;
            int from = l == a.y ? a.x : 0;
            int to = l == b.y ? b.x : line.GetLength();
            int x1 = r.left + canvas.GetTextExtent(line.Left(from), m_hFont, kSingleLine, 0).cx;
            int x2 = r.left + canvas.GetTextExtent(line.Left(to), m_hFont, kSingleLine, 0).cx;
            canvas.FillRect(x1 - sx, y - sy, x2 - x1, h, fill);
            if (to > from)
                canvas.WriteText(line.Mid(from, to - from), x1 - sx, y - sy, m_hFont, DT_EXPANDTABS, 0, 0);
        }
    } else {
        CNoxString selected = shown.Mid(lo, hi - lo);
        int sw = canvas.GetTextWidth(selected, m_hFont, true);
        int lw = canvas.GetTextWidth(shown.Left(lo), m_hFont, true);
        int w = r.Width();
        if (m_Flags.IsAnySet(NOXEDIT_RIGHTALIGN) && !m_Flags.IsAnySet(NOXEDIT_LEFTSELECTION)) {
            // The same correction as for the caret in _I_WritePlainText; the marked text has to
            // land exactly on the characters already drawn, so both formulas must change together.
            int off = Max(0, m_TextExtent.cx - sx - w);
            CNoxSize e = canvas.GetTextExtent(shown, m_hFont, kSingleLineRight, 0);
            int x = r.right - e.cx + lw + off;
            canvas.FillRect(x, r.top, sw, h, fill);
            canvas.WriteText(selected, x, r.top, m_hFont, kSingleLineRight, 0, 0);
        } else {
            int x = r.left + lw - sx;
            canvas.FillRect(x, r.top, sw, h, fill);
            canvas.WriteText(selected, x, r.top, m_hFont, GetPasswordMode() ? DT_SINGLELINE : kSingleLine, 0, 0);
        }
    }
    canvas.SetTextColor(old);
}

void CNoxEdit::_I_SupplyScrollbars(CNoxSize client, CNoxSize content)
{
    int b = ::GetSystemMetrics(SM_CXVSCROLL);
    int dx = content.cx - client.cx, dy = content.cy - client.cy;
    // Each bar takes space from the other direction. With a client of 200 x 100, bars of 17 and a
    // content of 190 x 150, dy is 50, so a vertical bar is needed; dx then grows from -10 to 7 and
    // calls for the horizontal one too. No third step is needed, because a horizontal bar added
    // this way finds the vertical one already there.
    if (dx > 0)
        dy += b;
    bool needV = dy > 0;
    if (needV)
        dx += b;
    bool needH = dx > 0;

    ScrollInfo h = GetScrollInfo(true);
    h.nMax = content.cx + 8;
    h.nPage = client.cx - (needV ? b : 0);
    h.nStep = 20;
    ScrollInfo v = GetScrollInfo(false);
    v.nMax = content.cy + 4;
    // One line's worth more than the visible height.
    v.nPage = client.cy - (needH ? b : 0) + 20;
    v.nStep = 20;

    for (int horizontal = 1; horizontal >= 0; --horizontal) {
        bool need = horizontal ? needH : needV;
        ScrollInfo& info = horizontal ? h : v;
        CNoxScrollbar* bar = GetScrollbar(horizontal != 0);
        int& offset = horizontal ? m_ScrollPos.x : m_ScrollPos.y;
        if ((bar != nullptr) != need) {
            if (need)
                info.nPos = offset; // a new bar starts where the view stands
            SupplyScrollbar(horizontal != 0, need, info, false);
            if (!need)
                offset = 0; // nothing to scroll any more
            m_bBarsChanged = true;
        } else if (bar) {
            // This runs with each drawing of a multi-line edit, so a bar whose values have not
            // changed is left alone.
            ScrollInfo now = bar->GetScrollInfo();
            if (now.nMin != info.nMin || now.nMax != info.nMax || now.nPage != info.nPage ||
                now.nStep != info.nStep || now.nPos != info.nPos)
                bar->SetScrollInfo(info);
        }
    }
}

bool CNoxEdit::EventHandler_Scroll(ScrollEvent&)
{
    // The bars hold the position after a scroll event, and the view follows them; a direction
    // without a bar stands at 0.
    m_ScrollPos.x = m_pHScroll ? GetScrollPos(true) : 0;
    m_ScrollPos.y = m_pVScroll ? GetScrollPos(false) : 0;
    _I_Redraw();
    return true;
}

void CNoxEdit::_I_FlashCursor()
{
    if (!m_hWnd)
        return;
    // Only a focused edit shows its caret; one that lost the focus may
    // still take it away.
    if (::GetFocus() != m_hWnd && !m_bCaretShown)
        return;
    // Inverting the same pixels twice restores them, so one function both shows and hides the
    // caret. That works only while m_bCaretShown says what is on the screen: _I_Redraw clears it
    // after a picture without a caret, and EventHandler_Paint inverts the caret again if it is
    // set.
    m_bCaretPhase = !m_bCaretPhase;
    CNoxClientCanvas canvas(m_hWnd);
    CNoxRect area = _I_GetTextRect(GetClientRect(false).Size());
    // A copy is cut to the text area, so m_CaretRect keeps its full size for the next blink. If
    // nothing of it is left, the inversion is skipped, but m_bCaretShown still changes.
    CNoxRect caret = m_CaretRect;
    if (caret.left < area.left || caret.right > area.right)
        caret.right = caret.left; // scrolled out of sight
    if (caret.top < area.top)
        caret.top = area.top;
    if (caret.bottom > area.bottom)
        caret.bottom = area.bottom;
    if (caret.right > caret.left && caret.bottom > caret.top)
        canvas.Invert(caret);
    m_bCaretShown = !m_bCaretShown;
}

// ---- Keys and characters ---------------------------------------------------------------------

void CNoxEdit::EventHandler_KeyEvent(KeyEvent& e)
{
    if (!e.bDown)
        return;
    if (e.nChar) {
        // A character message. The key-down before it typed it already
        // when it came from a key of this window.
        char c = (char)(unsigned char)(e.nChar & 0xFF);
        // Keeps a key from typing twice. For an "a", EventHandler_Char notes 97 in m_nKeyChar, the
        // key-down handled after it arms the note, and the character message with 97 is then
        // dropped. A character message without an armed, equal note, such as one sent by another
        // program, is typed here.
        bool typed = m_bKeyCharArmed && m_nKeyChar == (int)(unsigned char)c;
        m_nKeyChar = -1;
        m_bKeyCharArmed = false;
        if (!typed) {
            EventHandler_Char(c);
            // EventHandler_Char has noted the character again. No key-down belongs to it, so the
            // note must go, or the next key-down would arm it and a later character could be
            // swallowed.
            m_nKeyChar = -1;
        }
        return;
    }
    if (m_nKeyChar >= 0)
        m_bKeyCharArmed = true;

    bool ctrl = CtrlHeld(), shift = ShiftHeld();
    int length = GetText().GetLength();
    bool moved = false;
    switch (e.nVirtKey) {
    // The cursor is set one beyond the wanted end because the common step below moves it back by
    // one: with 3 to 7 selected, Left sets 4 and arrives at 3. VK_RIGHT mirrors this with 6 and
    // arrives at 7.
    case VK_LEFT:
        // Without Shift a selection collapses to its lower end.
        if (!shift && _I_HasSelection())
            m_nCursor = _I_SelLow() + 1;
        if (ctrl)
            _I_ParLeft();
        else if (m_nCursor > 0)
            --m_nCursor;
        moved = true;
        break;
    case VK_RIGHT:
        // ... and to its higher end.
        if (!shift && _I_HasSelection())
            m_nCursor = _I_SelHigh() - 1;
        if (ctrl)
            _I_ParRight();
        else if (m_nCursor < length)
            ++m_nCursor;
        moved = true;
        break;
    case VK_UP:
    case VK_DOWN:
        if (_I_IsFormatted())
            _I_CursorVForm(e.nVirtKey == VK_UP);
        else if (_I_IsMultiline())
            _I_CursorV(e.nVirtKey == VK_UP);
        moved = true;
        break;
    case VK_HOME:
        if (_I_IsFormatted()) {
            if (!ctrl)
                _I_CursorHomeEndForm(true, false);
            else
                m_nCursor = 0;
        } else if (_I_IsMultiline() && !ctrl)
            m_nCursor = m_Text.GetBeginPosOfLine(m_Text.GetCursorPos(m_nCursor).y);
        else
            m_nCursor = 0;
        moved = true;
        break;
    case VK_END:
        if (_I_IsFormatted())
            _I_CursorHomeEndForm(false, ctrl);
        else if (_I_IsMultiline() && !ctrl)
            m_nCursor = m_Text.GetEndPosOfLine(m_Text.GetCursorPos(m_nCursor).y);
        else
            m_nCursor = length;
        moved = true;
        break;
    case VK_BACK:
    case VK_DELETE: {
        if (m_bReadOnly)
            return;
        bool forward = e.nVirtKey == VK_DELETE;
        if (_I_HasSelection()) {
            _I_MakeUndo();
            _I_Delsel();
        } else if (forward ? m_nCursor < length : m_nCursor > 0) {
            _I_MakeUndo();
            if (_I_IsFormatted())
                _I_DeleteCharInFormText(forward);
            else if (forward)
                m_Text.Remove(m_nCursor, 1);
            else {
                m_Text.Remove(m_nCursor - 1, 1);
                --m_nCursor;
            }
        }
        m_nSelAnchor = m_nSelEnd = m_nCursor;
        m_bKeepCaretVisible = true;
        _I_Redraw();
        // The redraw has removed the caret; this shows it at once at its new place, where the
        // timer would leave it dark until the next tick.
        _I_FlashCursor();
        EventHandler_Change(false);
        return;
    }
    case VK_RETURN:
        if (_I_IsFormatted()) {
            if (m_bReadOnly)
                return;
            _I_MakeUndo();
            _I_InputLineBreakForm();
            ++m_nCursor;
            _I_SetCursorVisibleFormat();
        } else {
            m_cLastInput = 10;
            if (_I_IsMultiline()) {
                if (m_bReadOnly)
                    return;
                _I_MakeUndo();
                m_Text.InsertAt(m_nCursor, '\n');
                ++m_nCursor;
                m_nSelAnchor = m_nSelEnd = m_nCursor;
                m_bKeepCaretVisible = true;
            }
        }
        EventHandler_Change(false);
        _I_Redraw();
        _I_FlashCursor();
        return;
    default:
        if (ctrl && (e.nVirtKey == 'C' || e.nVirtKey == VK_INSERT))
            EventHandler_EditCopy();
        else if (ctrl && e.nVirtKey == 'V')
            EventHandler_EditPaste();
        else if (ctrl && e.nVirtKey == 'X')
            EventHandler_EditCut();
        else if (ctrl && e.nVirtKey == 'A') {
            _I_EndTypingRun();
            m_nSelAnchor = 0;
            m_nSelEnd = m_nCursor = length;
            _I_Redraw();
        } else if (shift && !ctrl && e.nVirtKey == VK_INSERT)
            EventHandler_EditPaste();
        return;
    }
    if (moved) {
        // Any cursor key ends the run of typing, even if the cursor comes back to the same place:
        // after Left and Right the position alone would still look like the end of the run.
        _I_EndTypingRun();
        // The end of the selection follows the cursor, and only Shift holds the anchor: from 4,
        // two steps of Shift+Right select 4 to 6, while without Shift both ends meet at the
        // cursor.
        m_nSelEnd = m_nCursor;
        if (!shift)
            m_nSelAnchor = m_nCursor;
        m_bKeepCaretVisible = true;
        _I_Redraw();
        _I_FlashCursor();
    }
}

bool CNoxEdit::_I_NumerTest(char c)
{
    // strchr also finds the terminating zero of the string, so without the test of c a zero
    // character would pass as a digit.
    if (c && strchr(kDigits, c))
        return true;
    return c && m_Flags.IsAnySet(NOXEDIT_NUMBERSIGNS) && strchr(kNumberSigns, c);
}

// Applies to pasted characters the rules EventHandler_Char checks for typed ones: number-only, tab
// and the filter list. A new rule has to go into both places.
bool CNoxEdit::_I_AcceptsChar(char c)
{
    if (m_Flags.IsAnySet(NOXEDIT_NUMBERONLY) && !_I_NumerTest(c))
        return false;
    if (c == '\t' && !m_Flags.IsAnySet(NOXEDIT_WANTTAB))
        return false;
    return m_FilteredChars.Find((unsigned char)c) < 0;
}

void CNoxEdit::EventHandler_Char(char c)
{
    m_nKeyChar = (int)(unsigned char)c;
    m_bKeyCharArmed = false;
    if (c == 0) {
        _I_Redraw();
        return;
    }
    bool ctrl = CtrlAlone();
    // With Ctrl held, the Z key normally arrives as control character 26; the letters cover
    // callers that pass the key itself.
    if (ctrl && (c == 'z' || c == 'Z' || c == 26)) {
        _I_Undo();
        return;
    }
    // Backspace and Enter (8 and 13) do their work as keys in EventHandler_KeyEvent, so their
    // characters must not be inserted as well. AltGr does not count as ctrl here, so its
    // characters go on to be typed.
    if (c == 8 || c == 13 || ctrl || m_bReadOnly) {
        _I_Redraw();
        return;
    }
    // A run of typing is one step, and typing over a selection starts one:
    // the first undo brings back the text from before the run, the
    // selection with it.
    const bool overtype = _I_HasSelection();
    // Both values are read before _I_MakeUndo and _I_Delsel, which end the run and collapse the
    // selection. Typing "ab" into an empty edit saves the empty text at "a"; at "b" the cursor
    // still stands at the run's end, nothing is saved, and one undo removes both letters.
    const bool inRun = _I_InTypingRun();
    if (overtype)
        _I_MakeUndo();
    _I_Delsel();
    if (m_Flags.IsAnySet(NOXEDIT_NUMBERONLY) && !_I_NumerTest(c)) {
        _I_Redraw();
        return;
    }
    m_cLastInput = c;
    if (c == '\t' && !m_Flags.IsAnySet(NOXEDIT_WANTTAB)) {
        EventHandler_Change(false);
        return;
    }
    if (!overtype && !inRun)
        _I_MakeUndo();
    if (m_FilteredChars.Find((unsigned char)c) >= 0)
        return;
    if (_I_IsFormatted())
        _I_TextAddFormat(m_nCursor, c);
    else
        m_Text.InsertAt(m_nCursor, c);
    ++m_nCursor;
    m_nSelAnchor = m_nSelEnd = m_nCursor;
    // Set after the insertion, because _I_MakeUndo above resets the run end to -1. Each character
    // renews the time, so a run may last as long as no single pause is too long.
    m_nTypingRunEnd = m_nCursor;
    m_nTypingRunTick = ::GetTickCount64();
    EventHandler_Change(false);
    m_bKeepCaretVisible = true;
    _I_Redraw();
    _I_FlashCursor();
}

void CNoxEdit::_I_Delsel()
{
    if (!_I_HasSelection())
        return;
    if (_I_IsFormatted()) {
        _I_DelSelFormat(true);
        return;
    }
    int lo = _I_SelLow(), hi = _I_SelHigh();
    // Joins what lies before and after the selection: "abcdef" with 2 to 4 selected becomes "abef"
    // with the cursor at 2. No undo state is saved here; that is up to the caller, before this
    // call.
    m_Text = m_Text.Left(lo) + m_Text.Mid(hi, m_Text.GetLength() - hi);
    m_nSelAnchor = m_nSelEnd = m_nCursor = lo;
}

void CNoxEdit::_I_ParLeft()
{
    if (_I_IsFormatted()) {
        _I_ParLeftForm();
        return;
    }
    CNoxString text = GetText();
    // The search starts one character back, so that a cursor already at the beginning of a word
    // goes on to the word before it.
    m_nCursor = CNoxString::GetWordBegin(text, m_nCursor - 1, true, CNoxString(kWordDelimiters));
}

void CNoxEdit::_I_ParRight()
{
    if (_I_IsFormatted()) {
        _I_ParRightForm();
        return;
    }
    CNoxString text = GetText();
    m_nCursor = CNoxString::GetWordBegin(text, m_nCursor, false, CNoxString(kWordDelimiters));
}

void CNoxEdit::_I_CursorV(bool up)
{
    if (!m_hWnd)
        return;
    CNoxClientCanvas canvas(m_hWnd);
    CNoxString shown = _I_GetShownText();
    CNoxPoint cl = m_Text.GetCursorPos(m_nCursor);
    int count = m_Text.GetTextLineCount();
    // The column is kept in pixels, not characters, so the cursor moves straight up or down even
    // in a proportional font. The width is measured on the shown text, since that is what stands
    // on the screen.
    int x = canvas.GetTextExtent(shown.GetTextLine(cl.y).Left(cl.x), m_hFont, kSingleLine, 0).cx;
    int target = cl.y + (up ? -1 : 1);
    if (target < 0)
        target = 0;
    if (target > count - 1)
        target = count - 1;
    // On the first line going up, or the last going down, the cursor keeps its position; it does
    // not jump to the line's start or end.
    if (target == cl.y)
        return;
    CNoxString line = shown.GetTextLine(target);
    m_nCursor = m_Text.GetBeginPosOfLine(target) + _I_GetCharPosInLineByPixel(canvas, line, x);
}

int CNoxEdit::_I_GetCharPosInLineByPixel(CNoxCanvas& canvas, CNoxString& line, int x)
{
    int n = line.GetLength();
    if (n == 0)
        return 0;
    // Returns the first position whose left edge is at or beyond x. With characters 8 pixels wide
    // in "abcd", x 16 gives 2, x 17 gives 3, and x 25 or more gives 4, the end of the line.
    for (int i = 0; i < n; ++i)
        if (canvas.GetTextExtent(line.Left(i), m_hFont, kSingleLine, 0).cx >= x)
            return i;
    return n;
}

void CNoxEdit::_I_CleaText()
{
    int n = m_Text.GetLength();
    auto control = [](char c) { return (c >= 1 && c <= 6) || c == 14 || c == 15; };
    if (n >= 3 && (control(m_Text[n - 1]) || control(m_Text[n - 2])))
        m_Text = m_Text.Left(n - 3);
}

// ---- Mouse -------------------------------------------------------------------------------------

namespace {
// The average character width of a font on a window, in pixels.
int AverageCharWidth(HWND window, HFONT font)
{
    TEXTMETRICW tm = {};
    HDC dc = ::GetDC(window);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::GetTextMetricsW(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    // Without a usable width 8 is taken, so that a notch of the horizontal wheel always has a step
    // to work with.
    return tm.tmAveCharWidth > 0 ? (int)tm.tmAveCharWidth : 8;
}
} // namespace

void CNoxEdit::EventHandler_Mouse(CNoxMouseEvent& e)
{
    CNoxPoint p = e.GetEventPos();
    unsigned long long now = ::GetTickCount64();
    // Worked out before any branch runs, because _I_SetCursorPos sets m_nLastDoubleClick back to 0
    // on the third press and a later test would miss it. The value 0 means that no double click is
    // waiting.
    bool tripleDue = m_nLastDoubleClick && now - m_nLastDoubleClick < (unsigned long long)::GetDoubleClickTime();
    if (e.IsMove()) {
        if (m_bDragging)
            _I_MouseSel(p);
        return;
    }
    if (e.IsWheel() || IsHorizontalWheel(e)) {
        if (!m_hWnd)
            return;
        // A negative step means that the line height has not been measured yet; it is taken at the
        // first wheel event and kept.
        if (m_nScrollStep < 0) {
            CNoxClientCanvas canvas(m_hWnd);
            m_nScrollStep = canvas.GetTextHeight(m_hFont);
        }
        int notches = e.GetWheelTicks() > 0 ? e.GetWheelTicks() : 1;
        const bool tilt = IsHorizontalWheel(e);
        bool horizontal = tilt || ShiftHeld();
        if (!horizontal && !_I_IsMultiline())
            return;
        ScrollInfo info = GetScrollInfo(horizontal);
        int step = 0;
        if (tilt) {
            // A notch of the horizontal wheel moves the system's characters
            // per notch, in the font's average width.
            UINT chars = 3;
            ::SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0);
            step = AverageCharWidth(m_hWnd, m_hFont) * (int)chars;
        } else {
            // A notch moves the system's lines per notch, or a page when the
            // system is set to scroll by pages.
            UINT lines = 3;
            ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
            step = lines == WHEEL_PAGESCROLL ? info.nPage : m_nScrollStep * (int)lines;
        }
        int delta = (e.IsWheelUp() ? -step : step) * notches;
        int& offset = horizontal ? m_ScrollPos.x : m_ScrollPos.y;
        offset += delta;
        // The upper limit is applied first because it can be negative: with nMax 50 and nPage 80
        // it is -30, and the test for 0 below then corrects that.
        if (offset > info.nMax - info.nPage)
            offset = info.nMax - info.nPage;
        if (offset < 0)
            offset = 0;
        CNoxScrollbar* bar = GetScrollbar(horizontal);
        if (bar) {
            SetScrollPos(horizontal, offset, false);
            ::RedrawWindow(bar->GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        return;
    }
    if (e.IsLeftButton()) {
        if (e.IsButtonDown()) {
            _I_EndTypingRun();
            // With the mouse captured, moves and the button-up still arrive when the pointer
            // leaves the window during a selection.
            SetCapture(false);
            if (m_hWnd)
                ::SetFocus(m_hWnd);
            bool triple = tripleDue;
            _I_SetCursorPos(p);
            // On a triple click _I_SetCursorPos has just selected the whole text; setting the
            // selection to the cursor or starting to drag would lose it.
            if (!triple) {
                m_nSelAnchor = m_nSelEnd = m_nCursor;
                m_bDragging = true;
                _I_Redraw();
            }
        } else if (e.IsDoubleClick()) {
            // The framework reports every quick press after the first as a
            // double click: the one after a double click is the third.
            if (tripleDue)
                _I_SetCursorPos(p);
            else
                _I_SelWord();
        } else if (e.IsButtonUp()) {
            m_bDragging = false;
            if (m_hWnd && ::GetCapture() == m_hWnd)
                ReleaseCapture();
        }
        return;
    }
    if (e.IsRightButton() && e.IsButtonUp())
        _I_ContextMenu();
}

void CNoxEdit::_I_SetCursorPos(CNoxPoint point)
{
    m_bKeepCaretVisible = true;
    // The visible caret is taken away while m_CaretRect still describes its old place; the drawing
    // below computes a new one.
    if (m_bCaretShown)
        _I_FlashCursor();
    unsigned long long now = ::GetTickCount64();
    // A press soon after a double click selects everything. The time is then cleared, so a fourth
    // press counts as a new first one.
    if (m_nLastDoubleClick && now - m_nLastDoubleClick < (unsigned long long)::GetDoubleClickTime()) {
        m_nSelAnchor = 0;
        m_nSelEnd = GetText().GetLength();
        m_nLastDoubleClick = 0;
        _I_Redraw();
        return;
    }
    int pos;
    if (_I_IsFormatted()) {
        pos = _I_SetCursorPosFormat(point);
        _I_CalcCursorPosFormat();
    } else
        pos = _I_PositionFromPoint(point, false);
    m_nSelAnchor = m_nSelEnd = m_nCursor = pos;
    m_bKeepCaretVisible = true;
    _I_Redraw();
}

int CNoxEdit::_I_PositionFromPoint(CNoxPoint point, bool dragging)
{
    if (!m_hWnd)
        return 0;
    CNoxClientCanvas canvas(m_hWnd);
    CNoxString shown = _I_GetShownText();
    int n = shown.GetLength();
    CNoxRect r = _I_GetTextRect(GetClientRect(false).Size());
    if (!_I_IsMultiline()) {
        // x on the text: where its first character begins as drawn.
        int left = r.left - m_ScrollPos.x;
        if (m_Flags.IsAnySet(NOXEDIT_RIGHTALIGN)) {
            int e = canvas.GetTextExtent(shown, m_hFont, kSingleLineRight, 0).cx;
            // Has to match the formula in _I_WritePlainText, or a click would land beside the
            // character under the pointer.
            left = r.right - e + Max(0, e - m_ScrollPos.x - r.Width());
        }
        int x = point.x - left;
        // A click sets the cursor before the character hit, a drag takes that character into the
        // selection. With characters 8 pixels wide in "abcd" and x 12, on the "b", a click gives 1
        // and a drag 2. A click on the last character gives n, the end of the text.
        if (dragging) {
            for (int i = 0; i < n; ++i)
                if (canvas.GetTextExtent(shown.Left(i), m_hFont, kSingleLine, 0).cx > x)
                    return i;
            return n;
        }
        for (int i = 1; i < n; ++i)
            if (x < canvas.GetTextExtent(shown.Left(i), m_hFont, kSingleLine, 0).cx)
                return i - 1;
        return n;
    }
    if (n == 0)
        return 0;
    int h = canvas.GetTextHeight(m_hFont);
    // A height of 0 would make the division below fail.
    if (h <= 0)
        return 0;
    int y = point.y - r.top + m_ScrollPos.y;
    int x = point.x - r.left + m_ScrollPos.x;
    // A point above the text counts as the first line; one below the last line gives the end of
    // the text.
    int l = y < 0 ? 0 : y / h;
    if (l >= m_Text.GetTextLineCount())
        return GetText().GetLength();
    CNoxString line = shown.GetTextLine(l);
    return m_Text.GetBeginPosOfLine(l) + _I_GetCharPosInLineByPixel(canvas, line, x);
}

void CNoxEdit::_I_MouseSel(CNoxPoint point)
{
    // The anchor stays where the button went down, so the selection can run backwards: pressed at
    // 7 and dragged to 3, it has anchor 7 and end 3. The cursor keeps the position of the press.
    m_nSelEnd = m_nSelAnchor;
    if (_I_IsFormatted())
        m_nSelEnd = _I_SetCursorPosFormat(point);
    else if (_I_IsMultiline() && GetText().IsEmpty()) {
        m_nSelAnchor = m_nSelEnd = m_nCursor = 0;
        m_bKeepCaretVisible = true;
    } else
        m_nSelEnd = _I_PositionFromPoint(point, true);
    _I_Redraw();
}

void CNoxEdit::_I_SelWord()
{
    // Starts the time in which a further press counts as a triple click and selects the whole
    // text.
    m_nLastDoubleClick = ::GetTickCount64();
    if (_I_IsFormatted()) {
        m_nSelAnchor = _I_GetWordBorderFormat(m_nCursor, true);
        m_nSelEnd = _I_GetWordBorderFormat(m_nCursor, false);
    } else {
        CNoxString text = GetText();
        CNoxString delimiters(kWordDelimiters);
        m_nSelAnchor = CNoxString::GetWordBegin(text, m_nCursor, true, delimiters);
        m_nSelEnd = CNoxString::GetWordEnd(text, m_nCursor, delimiters);
    }
    _I_Redraw();
}

// ---- Clipboard, context menu and undo ---------------------------------------------------------------

void CNoxEdit::EventHandler_EditCopy()
{
    NoxNotification* record = _I_MakeNotify_Default(NOXN_EDIT_COPY);
    _I_NotifyParent(NOXN_EDIT_COPY, record, true, nullptr);
    // The notification callback forbids the copy by setting the flag.
    if (!m_Notification.bFlag)
        CopySel();
}

void CNoxEdit::EventHandler_EditPaste()
{
    if (m_bReadOnly)
        return;
    m_bKeepCaretVisible = true;
    NoxNotification* record = _I_MakeNotify_Default(NOXN_EDIT_PASTE);
    _I_NotifyParent(NOXN_EDIT_PASTE, record, true, nullptr);
    if (!m_Notification.bFlag)
        PasteSel();
}

void CNoxEdit::EventHandler_EditCut()
{
    NoxNotification* record = _I_MakeNotify_Default(NOXN_EDIT_COPY);
    _I_NotifyParent(NOXN_EDIT_COPY, record, true, nullptr);
    if (!_I_HasSelection())
        return;
    EventHandler_EditCopy();
    // A read-only edit still gets the copy on the clipboard; only the removal is left out.
    if (m_bReadOnly)
        return;
    _I_MakeUndo();
    _I_Delsel();
    _I_Redraw();
    EventHandler_Change(false);
}

void CNoxEdit::CopySel()
{
    // In password mode nothing is copied, so the clear text cannot reach the clipboard this way.
    if (GetPasswordMode() || !_I_HasSelection())
        return;
    CNoxString text = GetText();
    int lo = _I_SelLow(), hi = _I_SelHigh();
    text.Mid(lo, hi - lo).ToClipboard(m_hWnd);
}

void CNoxEdit::PasteSel()
{
    if (m_bReadOnly)
        return;
    CNoxString clip;
    clip.FromClipboard();
    // The edit's lines end in "\n" alone; characters that typing refuses
    // do not come in this way either.
    CNoxString text;
    // Drops the "\r" of each "\r\n", so "a\r\nb" comes in as "a\nb"; a "\r" standing alone is
    // tested like any other character.
    for (int i = 0; i < clip.GetLength(); ++i) {
        char c = clip[i];
        if (c == '\r' && i + 1 < clip.GetLength() && clip[i + 1] == '\n')
            continue;
        if (_I_AcceptsChar(c))
            text += c;
    }
    // If no character was accepted, such as "abc" in a number-only edit, the selection stays and
    // no undo state is saved.
    if (text.IsEmpty())
        return;
    // The pasted text takes the selection's place; one undo brings both back.
    _I_MakeUndo();
    _I_Delsel();
    // The formatted paste moves the cursor behind the text itself.
    if (_I_IsFormatted())
        _I_PasteForm(text);
    else {
        m_Text.InsertAt(m_nCursor, text);
        m_nCursor += text.GetLength();
    }
    m_nSelAnchor = m_nSelEnd = m_nCursor;
    m_bKeepCaretVisible = true;
    _I_Redraw();
    EventHandler_Change(false);
}

// Removes the selection without touching the clipboard; EventHandler_EditCut is the one that
// copies first.
void CNoxEdit::CutSel()
{
    if (m_bReadOnly || !_I_HasSelection())
        return;
    _I_MakeUndo();
    _I_Delsel();
    _I_Redraw();
    EventHandler_Change(false);
}

void CNoxEdit::_I_ContextMenu()
{
    // An override of OpenContextMenu that returns true replaces the menu built here.
    if (OpenContextMenu() || !m_hWnd)
        return;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    ::AppendMenuA(menu, MF_STRING, MENU_COPY, m_Texts[txt_Copy].c_str());
    ::AppendMenuA(menu, MF_STRING, MENU_PASTE, m_Texts[txt_Paste].c_str());
    ::AppendMenuA(menu, MF_STRING, MENU_CUT, m_Texts[txt_Cut].c_str());
    // TrackPopupMenu runs without TPM_RETURNCMD, so the choice is not returned here but sent to
    // m_hWnd as a command, where EventHandler_MenuCommand carries it out.
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

bool CNoxEdit::EventHandler_MenuCommand(UINT, HWND, UINT id)
{
    switch (id) {
    case MENU_COPY:
        CopySel();
        return true;
    case MENU_PASTE:
        PasteSel();
        return true;
    case MENU_CUT:
        // Cut as with Ctrl+X: the selection goes to the clipboard first.
        EventHandler_EditCut();
        return true;
    case MENU_NONE:
        return true;
    default:
        return false;
    }
}

// A pause this long between two typed characters ends the run of typing.
static const unsigned long long kTypingPauseMs = 2000;

bool CNoxEdit::_I_InTypingRun() const
{
    // A run goes on only if the cursor stands where the last typed character left it, nothing is
    // selected, the pause was short enough, and a saved state exists to which one undo can return.
    return m_nTypingRunEnd >= 0 && m_nCursor == m_nTypingRunEnd && !_I_HasSelection() && GetUndoCount() > 0 &&
           ::GetTickCount64() - m_nTypingRunTick < kTypingPauseMs;
}

void CNoxEdit::_I_MakeUndo()
{
    _I_EndTypingRun();
    if (_I_IsFormatted()) {
        _I_MakeUndoForm();
        return;
    }
    CNoxString state = m_Text;
    int n = m_UndoTexts.GetSize();
    // A state equal to the newest one is not saved twice; otherwise one of the undo steps would
    // change nothing.
    if (n > 0 && m_UndoTexts[n - 1] == state)
        return;
    int depth = m_nUndoDepth < 1 ? 1 : m_nUndoDepth;
    // Makes room before adding: with a depth of 10 and 10 states stored, the oldest goes and the
    // new one is the tenth again. Texts and positions are parallel arrays, so every removal and
    // addition must be made in both.
    while (m_UndoTexts.GetSize() >= depth) {
        m_UndoTexts.RemoveAt(0);
        m_UndoPositions.RemoveAt(0);
    }
    m_UndoTexts.Add(state);
    m_UndoPositions.Add(m_nCursor);
}

void CNoxEdit::_I_Undo()
{
    _I_EndTypingRun();
    if (_I_IsFormatted()) {
        _I_UndoForm();
        return;
    }
    int n = m_UndoTexts.GetSize();
    if (n == 0)
        return;
    // The text is copied out before its entry is removed. The current text is not saved anywhere,
    // so an undone step cannot be brought back.
    CNoxString state = m_UndoTexts[n - 1];
    m_Text = state;
    m_nCursor = m_UndoPositions[n - 1];
    m_UndoTexts.RemoveAt(n - 1);
    m_UndoPositions.RemoveAt(n - 1);
    m_nSelAnchor = m_nSelEnd = m_nCursor;
    _I_ClampPositions();
    m_bKeepCaretVisible = true;
    _I_Redraw();
    EventHandler_Change(false);
}
