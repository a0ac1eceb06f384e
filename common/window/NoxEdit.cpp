#include "NoxEdit.h"
#include "NoxControlDraw.h"

CNoxEdit::CNoxEdit() : m_pOwner(nullptr) { SetTabCtrl(true); }
CNoxEdit::CNoxEdit(const CNoxEdit& o) : CNoxWindow(o) { *this = o; }
CNoxEdit& CNoxEdit::operator=(const CNoxEdit& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Flags = o.m_Flags;
    m_pOwner = o.m_pOwner;
    m_Text = o.m_Text;
    return *this;
}
CNoxEdit::~CNoxEdit() {}

CNoxString CNoxEdit::ToString() { return GetText(); }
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
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    return true;
}

void CNoxEdit::SetText(const char* text, bool notify)
{
    m_Text = CNoxString(text ? text : "");
    Redraw();
    if (notify)
        EventHandler_Change(true);
}

bool CNoxEdit::EventHandler_SetText(CNoxString text)
{
    SetText(text.c_str(), true);
    m_Title = text;
    return true;
}

void CNoxEdit::EventHandler_Change(bool) { _I_NotifyParent(NOXN_EDIT_CHANGE, nullptr, false, nullptr); }

void CNoxEdit::EventHandler_KeyEvent(KeyEvent& e)
{
    if (!e.bDown || !e.nChar)
        return;
    if (e.nChar == 8) {
        if (m_Text.IsEmpty())
            return;
        m_Text = m_Text.Left(m_Text.GetLength() - 1);
    } else if (e.nChar >= 32 && e.nChar != 127) {
        char c[2] = {(char)e.nChar, 0};
        m_Text += c;
    } else
        return;
    Redraw();
    EventHandler_Change(false);
}

bool CNoxEdit::EventHandler_SetCursor(CNoxPoint, WORD)
{
    m_hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    return true;
}

void CNoxEdit::EventHandler_SetFocus(HWND) { Redraw(); }
void CNoxEdit::EventHandler_KillFocus(HWND) { Redraw(); }

void CNoxEdit::Redraw() { NoxRedrawThrough(this, [this](CNoxCanvas& memory) { _I_Draw(memory); }); }

void CNoxEdit::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { _I_Draw(canvas); }

void CNoxEdit::_I_Draw(CNoxCanvas& canvas)
{
    CNoxSize s = canvas.GetBitmapSize();
    bool enabled = IsEnabled();
    COLORREF back = m_Theme.Get(enabled ? 13 : 14);
    canvas.FillRect(0, 0, s.cx, s.cy, back);
    canvas.SetBkColor(back);
    canvas.SetTextColor(m_Theme.Get(enabled ? 2 : 3));
    UINT format = DT_SINGLELINE | DT_VCENTER | ((m_Flags.GetFlags() & NOXEDIT_RIGHTALIGN) ? DT_RIGHT : 0);
    canvas.WriteText(m_Text, 2, 0, m_hFont, format, s.cx - 4, s.cy);
    if (m_hWnd && ::GetFocus() == m_hWnd) {
        // The caret stands after the text.
        int x = (m_Flags.GetFlags() & NOXEDIT_RIGHTALIGN) ? s.cx - 3
                                                           : 2 + canvas.GetTextWidth(m_Text, m_hFont, false);
        canvas.Line(x, 2, x, s.cy - 2, m_Theme.Get(2), 1);
    }
}
