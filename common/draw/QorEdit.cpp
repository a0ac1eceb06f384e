#include "QorEdit.h"
#include "StringHelper.h"
#include "QorSpellChecker.h"
#include "OwnedWorker.h"
#include <cwchar>

namespace {
bool KeyHeld(int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }
} // namespace

// ---- CQorEdit -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQorEdit, CEdit)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnEnChange)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_TIMER()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(QOREDIT_MSG_SPELLCHECK_DONE, OnSpellcheckDone)
END_MESSAGE_MAP()

CQorEdit::CQorEdit()
    : m_crPrompt(0x00B0B0B0), m_crBackground(::GetSysColor(COLOR_WINDOW)), m_crText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_crListBackground(0x00FFFFFF), m_crListText(0x00000000), m_pPromptFont(nullptr), m_hBrush(nullptr),
      m_nHexDigits(4), m_nSuggestionMinChars(3), m_nSuggestionMaxItems(10), m_nClickCount(0),
      m_pSuggestionList(nullptr), m_pReceiver(nullptr), m_Notify{nullptr, nullptr}, m_nLastClick(0),
      m_nDoubleClickTime(::GetDoubleClickTime()), m_pSpellChecker(nullptr), m_bFullCheckRequest(false),
      m_bCheckRunning(false)
{
    m_Options.SetFlags(OPT_PROMPT_LEFT | OPT_PRESELECT_FIRST);
}

CQorEdit::~CQorEdit()
{
    I_JoinSpellcheck();
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
    delete m_pSuggestionList;
    m_pSuggestionList = nullptr;
}

// ---- text ---------------------------------------------------------------------

CString CQorEdit::GetText()
{
    CString text;
    if (GetSafeHwnd())
        GetWindowText(text);
    return text;
}

bool CQorEdit::IsEmpty() { return !GetSafeHwnd() || GetWindowTextLength() == 0; }

int CQorEdit::GetTextInt() { return CStringHelper::ToInt(GetText()); }

double CQorEdit::GetTextDouble()
{
    CString text = GetText();
    text.Trim();
    text.Replace(L",", L".");
    return wcstod(text.GetString(), nullptr);
}

void CQorEdit::SetText(CString text)
{
    SetWindowText(text);
    if (m_pSpellChecker)
        I_TriggerSpellcheck(true);
}

void CQorEdit::SetText(int value)
{
    CString text;
    text.Format(L"%d", value);
    SetText(text);
}

void CQorEdit::SetText(double value, int decimals) { SetText(CStringHelper::ToText(value, decimals)); }

void CQorEdit::Spellcheck()
{
    if (m_pSpellChecker)
        I_TriggerSpellcheck(true);
}

void CQorEdit::I_TriggerSpellcheck(bool full)
{
    if (full)
        m_bFullCheckRequest = true;
    if (GetSafeHwnd())
        SetTimer(TIMER_SPELLCHECK, 5);
}

// ---- appearance -----------------------------------------------------------------

void CQorEdit::SetBkColor(COLORREF colour)
{
    m_crBackground = colour;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CQorEdit::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CQorEdit::DrawPrompt(CDC* dc)
{
    if (m_sPrompt.IsEmpty() || !dc || GetWindowTextLength() != 0)
        return;
    CRect client;
    GetClientRect(&client);
    CFont temporary;
    CFont* font = m_pPromptFont;
    if (!font) {
        LOGFONTW lf = {};
        HFONT current = (HFONT)SendMessage(WM_GETFONT);
        ::GetObjectW(current ? (HGDIOBJ)current : ::GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
        lf.lfItalic = TRUE;
        lf.lfWeight = FW_NORMAL;
        lf.lfUnderline = FALSE;
        lf.lfStrikeOut = FALSE;
        temporary.CreateFontIndirect(&lf);
        font = &temporary;
    }
    CFont* oldFont = dc->SelectObject(font);
    COLORREF oldText = dc->SetTextColor(m_crPrompt);
    dc->SetBkColor(m_crBackground);
    int x = 2;
    if (!m_Options.IsSet(OPT_PROMPT_LEFT))
        x = client.Width() - dc->GetTextExtent(m_sPrompt).cx - 2;
    dc->TextOut(x, 1, m_sPrompt);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
}

BOOL CQorEdit::OnEraseBkgnd(CDC* dc)
{
    BOOL result = (BOOL)Default();
    DrawPrompt(dc);
    return result;
}

void CQorEdit::OnPaint()
{
    Default();
    if (m_pSpellChecker)
        I_DrawSpellcheckResult();
    if (!m_sPrompt.IsEmpty() && GetWindowTextLength() == 0) {
        // The caret is hidden while the prompt goes over it, else it would
        // leave its inverted line behind when it blinks off.
        CClientDC dc(this);
        BOOL hidden = ::HideCaret(m_hWnd);
        DrawPrompt(&dc);
        if (hidden)
            ::ShowCaret(m_hWnd);
    }
}

HBRUSH CQorEdit::CtlColor(CDC* dc, UINT)
{
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
    m_hBrush = ::CreateSolidBrush(m_crBackground);
    dc->SetBkColor(m_crBackground);
    dc->SetTextColor(m_crText);
    return m_hBrush;
}

// ---- filters --------------------------------------------------------------------

void CQorEdit::SetAutoHex(bool on, int digits)
{
    m_Options.Set(OPT_AUTO_HEX, on);
    m_nHexDigits = digits;
}

bool CQorEdit::IsHexChar(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 8)
        return true;
    if (c == 'x' || c == 'X') {
        CString text = GetText();
        text.Trim();
        return text == L"0";
    }
    return false;
}

bool CQorEdit::I_TrippleClick(int add)
{
    DWORD now = ::GetTickCount();
    if (now - m_nLastClick > m_nDoubleClickTime)
        m_nClickCount = 0;
    m_nClickCount += add;
    m_nLastClick = now;
    if (m_nClickCount < 3)
        return false;
    m_nClickCount = 0;
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    return true;
}

BOOL CQorEdit::PreTranslateMessage(MSG* msg)
{
    const UINT message = msg->message;
    // 1. The open drop-down takes the navigation keys.
    if (message == WM_KEYDOWN && m_pSuggestionList && ::GetFocus() == m_hWnd) {
        bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
        if (msg->wParam == VK_TAB)
            msg->wParam = VK_RETURN;
        UINT key = (UINT)msg->wParam;
        bool routed = key == VK_RETURN || key == VK_UP || key == VK_DOWN ||
                      ((key == VK_HOME || key == VK_END) && !shift && !ctrl);
        if (routed && m_pSuggestionList->IsOpen()) {
            m_pSuggestionList->HandleKeys(key);
            if (key != VK_RETURN)
                return TRUE;
            I_SendChange();
        }
    }
    // 2. Tab inserts its replacement at the caret; a selection stays as it is.
    if (message == WM_KEYDOWN && msg->wParam == VK_TAB && !m_Options.IsSet(OPT_READONLY) && msg->hwnd == m_hWnd &&
        !m_sTabReplacement.IsEmpty()) {
        POINT caret = {0, 0};
        ::GetCaretPos(&caret);
        int index = LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(caret.x, caret.y)));
        SetSel(index, index);
        SendMessage(EM_SCROLLCARET);
        ReplaceSel(m_sTabReplacement, TRUE);
        return TRUE;
    }
    // 3. Enter writes the value in hexadecimal.
    if (message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_Options.IsSet(OPT_AUTO_HEX))
        SetText(CStringHelper::ToHex(CStringHelper::ToULONGLONG(GetText()), m_nHexDigits, true));
    // 4. Ctrl+A selects the whole text, in a multi-line field as well.
    if (message == WM_KEYDOWN && msg->wParam == 'A' && msg->hwnd == m_hWnd && ::GetKeyState(VK_CONTROL) < 0 &&
        ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
        I_EndTypingRun();
        SetSel(0, -1);
        return TRUE;
    }
    // 5. Read-only: navigation and copying only. Tab, Enter and Escape pass
    // to the dialog: they leave the control, take the default button or
    // cancel.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && m_Options.IsSet(OPT_READONLY)) {
        UINT key = (UINT)msg->wParam;
        bool navigation = key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END ||
                          key == VK_CONTROL || key == VK_SHIFT || key == VK_LCONTROL || key == VK_RCONTROL ||
                          key == VK_LSHIFT || key == VK_RSHIFT ||
                          (message == WM_KEYDOWN && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE));
        // The modifiers as they were when this key was pressed.
        bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
        bool copying = ctrl && !shift && (key == 'C' || key == VK_INSERT || key == 'A');
        if (message == WM_SYSKEYDOWN ? key == VK_BACK : !(navigation || copying))
            return TRUE;
        if (message == WM_KEYDOWN && copying && key == 'A') {
            SetSel(0, -1);
            return TRUE;
        }
    }
    // 6. The live spell check looks at the word at the caret after moves and
    // at anything but a letter.
    if (message == WM_KEYDOWN && m_pSpellChecker) {
        UINT key = (UINT)msg->wParam;
        static const wchar_t kLetters[] = L"\u00DFABCDEFGHIJKLMNOPQRSTUVWXYZ\u00D6\u00C4\u00DC";
        bool move = key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END || key == VK_UP ||
                    key == VK_DOWN;
        if (move || !wcschr(kLetters, (wchar_t)key) || key == 0)
            I_TriggerSpellcheck(false);
    }
    // 7. Hexadecimal characters only.
    if (message == WM_CHAR && m_Options.IsSet(OPT_HEX_ONLY) && msg->hwnd == m_hWnd &&
        !IsHexChar((char)(msg->wParam & 0xFF)))
        return TRUE;
    // 8. The third click in a row selects the whole text.
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && msg->hwnd == m_hWnd &&
        m_Options.IsSet(OPT_TRIPPLE_CLICK) && I_TrippleClick(1))
        return TRUE;
    return CEdit::PreTranslateMessage(msg);
}

// Read-only mode refuses every way of changing the text that does not come
// through the keyboard filter: the edit messages (the context menu's
// commands among them) and editing characters sent to the control.
LRESULT CQorEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_Options.IsSet(OPT_READONLY)) {
        switch (message) {
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case EM_UNDO:
            return 0;
        case WM_CHAR:
            // Ctrl+C and Ctrl+A are the only characters that do not edit.
            if (wParam != 3 && wParam != 1)
                return 0;
            break;
        }
    }
    switch (message) {
    case WM_CHAR:
        if (wParam == 26) {
            // Ctrl+Z
            I_Undo();
            return 0;
        }
        if ((wParam >= 32 && wParam != 127) || wParam == L'\t') {
            int start = 0, end = 0;
            GetSel(start, end);
            if (!(start == end && I_InTypingRun()))
                I_RecordUndo();
            const int length = GetWindowTextLength();
            LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            if (GetWindowTextLength() != length || start != end) {
                GetSel(start, end);
                m_nTypingRunEnd = end;
                m_nTypingRunTick = ::GetTickCount();
            }
            return result;
        }
        if (wParam == 8 || wParam == 127 || wParam == L'\r' || wParam == L'\n' || wParam == 24 || wParam == 22)
            I_RecordUndo();
        break;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE)
            I_RecordUndo();
        else if ((wParam >= VK_PRIOR && wParam <= VK_DOWN) || wParam == VK_BACK)
            I_EndTypingRun();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case EM_SETSEL:
        I_EndTypingRun();
        break;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        I_RecordUndo();
        break;
    case EM_REPLACESEL:
        if (wParam)
            I_RecordUndo();
        break;
    case WM_UNDO:
    case EM_UNDO:
        I_Undo();
        return TRUE;
    case EM_CANUNDO:
        return m_UndoSteps.GetSize() > 0;
    case EM_EMPTYUNDOBUFFER:
        m_UndoSteps.RemoveAll();
        I_EndTypingRun();
        break;
    case WM_SETTEXT:
        if (!m_bRestoring) {
            m_UndoSteps.RemoveAll();
            I_EndTypingRun();
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// ---- undo ---------------------------------------------------------------------------

namespace {
// The most steps Ctrl+Z goes back, and the pause between two typed
// characters that ends a run of typing.
const int kUndoDepth = 10;
const DWORD kTypingPauseMs = 2000;
} // namespace

bool CQorEdit::I_InTypingRun() const
{
    if (m_nTypingRunEnd < 0 || m_UndoSteps.GetSize() == 0 || ::GetTickCount() - m_nTypingRunTick >= kTypingPauseMs)
        return false;
    int start = 0, end = 0;
    GetSel(start, end);
    return start == end && end == m_nTypingRunEnd;
}

void CQorEdit::I_RecordUndo()
{
    I_EndTypingRun();
    UndoStep step;
    GetWindowText(step.text);
    GetSel(step.start, step.end);
    const int n = m_UndoSteps.GetSize();
    if (n > 0 && m_UndoSteps[n - 1].text == step.text)
        return;
    while (m_UndoSteps.GetSize() >= kUndoDepth)
        m_UndoSteps.RemoveAt(0);
    m_UndoSteps.Add(step);
}

void CQorEdit::I_Undo()
{
    I_EndTypingRun();
    const int n = m_UndoSteps.GetSize();
    if (n == 0 || m_Options.IsSet(OPT_READONLY))
        return;
    UndoStep step = m_UndoSteps[n - 1];
    m_UndoSteps.RemoveAt(n - 1);
    m_bRestoring = true;
    SetWindowText(step.text);
    m_bRestoring = false;
    SetSel(step.start, step.end);
    SendMessage(EM_SCROLLCARET);
}

// ---- change, timers, focus --------------------------------------------------------

BOOL CQorEdit::OnEnChange()
{
    if (!m_sPrompt.IsEmpty() && GetWindowTextLength() == 0) {
        CClientDC dc(this);
        BOOL hidden = ::HideCaret(m_hWnd);
        DrawPrompt(&dc);
        if (hidden)
            ::ShowCaret(m_hWnd);
    }
    if (m_pSpellChecker) {
        // The old underlines stay at their word numbers until the new
        // check has run.
        I_DrawSpellcheckResult();
        I_TriggerSpellcheck(true);
    }
    if (m_Options.IsSet(OPT_SUGGESTIONS))
        I_Suggestion();
    // The parent's own change handler runs as well.
    return FALSE;
}

void CQorEdit::OnTimer(UINT_PTR id)
{
    if (id == TIMER_NOTIFY) {
        KillTimer(TIMER_NOTIFY);
        I_NotifyChange();
    } else if (id == TIMER_SPELLCHECK) {
        KillTimer(TIMER_SPELLCHECK);
        if (m_bCheckRunning) {
            // Checked when the running worker has ended.
            m_bCheckPending = true;
        } else if (m_pSpellChecker) {
            I_JoinSpellcheck();
            m_bCheckRunning = true;
            m_pCheckThread = toolkit::StartOwnedWorker(I_SpellcheckThread, this);
            if (!m_pCheckThread)
                m_bCheckRunning = false;
        }
    }
    CEdit::OnTimer(id);
}

void CQorEdit::OnKillFocus(CWnd* newFocus)
{
    Default();
    if (!m_pSuggestionList)
        return;
    HWND to = newFocus ? newFocus->GetSafeHwnd() : nullptr;
    CWnd* frame = m_pSuggestionList->GetFrame();
    if (to != m_pSuggestionList->GetSafeHwnd() && to != frame->GetSafeHwnd() && to != m_hWnd && frame->GetSafeHwnd())
        frame->ShowWindow(SW_HIDE);
}

// ---- suggestions ------------------------------------------------------------------

void CQorEdit::EnableSuggestions(bool on, int minChars)
{
    m_Options.Set(OPT_SUGGESTIONS, on);
    m_nSuggestionMinChars = minChars;
}

void CQorEdit::SetSuggestionlistColors(COLORREF background, COLORREF text)
{
    if (background < 0x1000000)
        m_crListBackground = background;
    if (text < 0x1000000)
        m_crListText = text;
}

void CQorEdit::CloseSuggestionList(bool take)
{
    if (m_pSuggestionList && m_pSuggestionList->GetFrame()->GetSafeHwnd())
        m_pSuggestionList->Close(take);
}

void CQorEdit::TestSelectByMouse()
{
    if (m_pSuggestionList)
        m_pSuggestionList->CallTestSelectByMouse();
}

void CQorEdit::I_SendChange()
{
    if (!m_pReceiver || !m_pReceiver->GetSafeHwnd())
        return;
    if (m_Options.IsSet(OPT_WAIT_FOR_RESPONSE))
        m_pReceiver->SendMessage(QOREDIT_MSG_CHANGE, 0, (LPARAM)&m_Notify);
    else
        m_pReceiver->PostMessage(QOREDIT_MSG_CHANGE, 0, (LPARAM)&m_Notify);
}

void CQorEdit::ManualTriggerNotification() { I_SendChange(); }

void CQorEdit::I_Suggestion()
{
    if (!m_pSuggestionList) {
        if (!m_pReceiver)
            m_pReceiver = GetParent();
        m_Notify.edit = this;
        m_Notify.entries = &m_Suggestions;
        if (!m_Options.IsSet(OPT_NO_SUGGESTION_LIST)) {
            m_pSuggestionList = new CSuggestionList;
            if (!m_pSuggestionList->Open(this, m_Suggestions, m_nSuggestionMinChars)) {
                delete m_pSuggestionList;
                m_pSuggestionList = nullptr;
                m_Options.Set(OPT_NO_SUGGESTION_LIST);
                return;
            }
            m_pSuggestionList->SetColors(m_crListBackground, m_crListText);
        }
    }
    if (m_pReceiver && m_pReceiver->GetSafeHwnd())
        m_pReceiver->SendMessage(QOREDIT_MSG_SUGGESTIONS, 0, (LPARAM)&m_Notify);
    if (m_pSuggestionList) {
        m_pSuggestionList->SetMaxItems(m_nSuggestionMaxItems);
        m_pSuggestionList->SetEntries(m_Suggestions, !m_Options.IsSet(OPT_COMPLETE_LIST));
    }
}

void CQorEdit::I_NotifyChange()
{
    SetSel(GetWindowTextLength(), -1);
    SendMessage(EM_SCROLLCARET);
    SetFocus();
    I_SendChange();
}

// ---- CQorEdit::CSuggestionList ------------------------------------------------------

BEGIN_MESSAGE_MAP(CQorEdit::CSuggestionList, CListBox)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CQorEdit::CSuggestionList::CSuggestionList()
    : m_pOwner(nullptr), m_nItemHeight(16), m_nMinChars(3), m_nMaxItems(10), m_hBrush(nullptr),
      m_crBackground(0x00FFFFFF), m_crText(0x00000000)
{
}

CQorEdit::CSuggestionList::~CSuggestionList()
{
    if (GetSafeHwnd() && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_Frame.GetSafeHwnd() && ::IsWindow(m_Frame.GetSafeHwnd()))
        m_Frame.DestroyWindow();
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
    m_Font.DeleteObject();
}

int CQorEdit::CSuggestionList::I_GetFontSize()
{
    if (!m_pOwner || !m_pOwner->GetSafeHwnd())
        return m_nItemHeight;
    CClientDC dc(m_pOwner);
    CFont* old = dc.SelectObject(&m_Font);
    int height = dc.GetTextExtent(CString(L"Tp")).cy;
    dc.SelectObject(old);
    return height;
}

void CQorEdit::CSuggestionList::I_CreateFont(CFont* font)
{
    if (!font)
        return;
    LOGFONTW lf = {};
    if (!font->GetLogFont(&lf))
        return;
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
    if (GetSafeHwnd())
        SetFont(&m_Font, TRUE);
}

void CQorEdit::CSuggestionList::SetSuggestionListFont(CFont* font) { I_CreateFont(font); }

bool CQorEdit::CSuggestionList::Open(CQorEdit* owner, CNoxArray<CString>& entries, int minChars)
{
    if (!owner || !owner->GetSafeHwnd())
        return false;
    m_pOwner = owner;
    CRect rect;
    owner->GetWindowRect(&rect);
    LOGFONTW lf = {};
    HFONT ownerFont = (HFONT)owner->SendMessage(WM_GETFONT);
    ::GetObjectW(ownerFont ? (HGDIOBJ)ownerFont : ::GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(&lf);
    m_nItemHeight = I_GetFontSize();
    m_nMinChars = minChars;
    m_Position = CRect(rect.left, rect.bottom, rect.right, rect.bottom + 4);

    LPCWSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                      (HBRUSH)::GetStockObject(WHITE_BRUSH), ::LoadIcon(nullptr, IDI_APPLICATION));
    m_Frame.CreateEx(0, cls, L"EditSuggestionList", WS_POPUP | WS_CLIPCHILDREN | WS_BORDER, m_Position, owner, 0);
    if (m_Frame.GetSafeHwnd())
        Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, m_Position.Width(), m_Position.Height()), &m_Frame,
               SUGGESTION_LIST_ID);
    if (!GetSafeHwnd())
        return false;
    SetFont(&m_Font, TRUE);
    SetEntries(entries, true);
    return true;
}

void CQorEdit::CSuggestionList::SetEntries(CNoxArray<CString>& entries, bool filter)
{
    if (!m_pOwner || !GetSafeHwnd())
        return;
    CString typed = m_pOwner->GetText();
    int length = typed.GetLength();
    CString upper = typed;
    upper.MakeUpper();
    SendMessage(LB_RESETCONTENT);
    CRect owner;
    m_pOwner->GetWindowRect(&owner);
    int available = owner.Width();
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_Font);

    if (length < m_nMinChars) {
        dc.SelectObject(oldFont);
        m_Frame.ShowWindow(SW_HIDE);
        return;
    }
    HWND focus = ::GetFocus();
    m_Shown.RemoveAll();

    int widest = 0, inserted = 0;
    for (int i = 0; i < entries.GetSize() && inserted < m_nMaxItems; ++i) {
        const CString& entry = entries[i];
        if (filter) {
            if (entry.GetLength() < length)
                continue;
            CString head = entry.Left(length);
            head.MakeUpper();
            if (head != upper)
                continue;
        }
        CString shown = entry;
        int width = dc.GetTextExtent(shown).cx;
        // Too wide: cut and mark with "...", one character shorter a round.
        int keep = entry.GetLength();
        while (width > available && shown != L"...") {
            keep = keep > 4 ? keep - 1 : 0;
            shown = entry.Left(keep > 3 ? keep - 3 : 0) + L"...";
            width = dc.GetTextExtent(shown).cx;
        }
        if (width > widest)
            widest = width;
        SendMessage(LB_INSERTSTRING, (WPARAM)inserted, (LPARAM)shown.GetString());
        m_Shown.Add(entry);
        ++inserted;
    }
    dc.SelectObject(oldFont);
    SetFont(&m_Font, TRUE);
    if (inserted > 0)
        m_nItemHeight = (int)SendMessage(LB_GETITEMHEIGHT, 0);

    m_Position = CRect(owner.left, owner.bottom + 1, owner.left + widest + 8,
                       owner.bottom + 1 + m_nItemHeight * inserted + 4);
    m_Frame.SetWindowPos(nullptr, m_Position.left, m_Position.top, m_Position.Width(), m_Position.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(nullptr, 0, 0, m_Position.Width(), m_Position.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Shown without taking the activation from the owner's window.
    m_Frame.ShowWindow(inserted > 0 ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (focus && ::GetFocus() != focus)
        ::SetFocus(focus);
    if (entries.GetSize() > 0 && m_pOwner->m_Options.IsSet(OPT_PRESELECT_FIRST))
        SendMessage(LB_SETCURSEL, 0);
}

void CQorEdit::CSuggestionList::HandleKeys(UINT key)
{
    if (!GetSafeHwnd() || !IsOpen())
        return;
    int selected = (int)SendMessage(LB_GETCURSEL);
    int count = (int)SendMessage(LB_GETCOUNT);
    switch (key) {
    case VK_RETURN:
        if (selected >= 0 && selected < m_Shown.GetSize()) {
            CString entry = m_Shown[selected];
            m_pOwner->SetText(entry);
            m_pOwner->SetSel(entry.GetLength(), -1);
            m_pOwner->SendMessage(EM_SCROLLCARET);
        }
        m_pOwner->SetFocus();
        m_Frame.ShowWindow(SW_HIDE);
        break;
    case VK_END:
        selected = count - 1;
        break;
    case VK_HOME:
        selected = count > 0 ? 0 : -1;
        break;
    case VK_UP:
        if (count == 0 || selected < 0)
            selected = -1;
        else if (selected > 0)
            --selected;
        break;
    case VK_DOWN:
        if (selected < count - 1)
            ++selected;
        break;
    default:
        break;
    }
    if (count > 0 && selected < 0)
        selected = 0;
    SendMessage(LB_SETCURSEL, (WPARAM)selected);
}

void CQorEdit::CSuggestionList::Close(bool take)
{
    if (take)
        HandleKeys(VK_RETURN);
    if (m_Frame.GetSafeHwnd())
        m_Frame.ShowWindow(SW_HIDE);
}

void CQorEdit::CSuggestionList::SetColors(COLORREF background, COLORREF text)
{
    m_crBackground = background;
    m_crText = text;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH CQorEdit::CSuggestionList::CtlColor(CDC* dc, UINT)
{
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
    m_hBrush = ::CreateSolidBrush(m_crBackground);
    dc->SetBkColor(m_crBackground);
    dc->SetTextColor(m_crText);
    return m_hBrush;
}

void CQorEdit::CSuggestionList::CallTestSelectByMouse()
{
    if (!GetSafeHwnd() || m_Shown.GetSize() == 0)
        return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(cursor))
        return;
    ScreenToClient(&cursor);
    int height = (int)SendMessage(LB_GETITEMHEIGHT, 0);
    int index = height > 0 ? cursor.y / height : -1;
    if (index < 0 || index >= m_Shown.GetSize())
        index = -1;
    SendMessage(LB_SETCURSEL, (WPARAM)index);
    OnLbnSelchange();
}

BOOL CQorEdit::CSuggestionList::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN)
        CallTestSelectByMouse();
    return CListBox::PreTranslateMessage(msg);
}

void CQorEdit::CSuggestionList::OnLbnSelchange()
{
    int selected = (int)SendMessage(LB_GETCURSEL);
    if (!m_pOwner || selected < 0 || selected >= m_Shown.GetSize())
        return;
    CString entry = m_Shown[selected];
    m_Frame.ShowWindow(SW_HIDE);
    m_pOwner->SetWindowText(entry);
    if (m_pOwner->m_pSpellChecker)
        m_pOwner->I_TriggerSpellcheck(true);
    if (!m_pOwner->m_Options.IsSet(OPT_WAIT_FOR_RESPONSE))
        m_pOwner->SetTimer(TIMER_NOTIFY, 20);
    else
        m_pOwner->I_NotifyChange();
}

// ---- live spell check -----------------------------------------------------------

namespace {

// Word characters: a to z, A to Z, the umlauts and sharp s; everything else
// separates words.
bool IsWordChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'\u00E4' || c == L'\u00F6' ||
           c == L'\u00FC' || c == L'\u00C4' || c == L'\u00D6' || c == L'\u00DC' || c == L'\u00DF';
}

} // namespace

UINT CQorEdit::I_SpellcheckThread(LPVOID param)
{
    CQorEdit* edit = (CQorEdit*)param;
    edit->m_CheckLock.Lock();
    // The request is taken as the check starts: one that comes while it runs
    // is kept for the next check.
    bool full = edit->m_bFullCheckRequest.exchange(false);
    edit->I_Spellcheck(full);
    edit->m_bCheckRunning = false;
    edit->m_CheckLock.Unlock();
    ::PostMessageW(edit->m_hWnd, QOREDIT_MSG_SPELLCHECK_DONE, 0, 0);
    return 0;
}

LRESULT CQorEdit::OnSpellcheckDone(WPARAM, LPARAM)
{
    if (!m_bCheckRunning)
        I_JoinSpellcheck();
    if (m_bCheckPending.exchange(false) && m_pSpellChecker)
        SetTimer(TIMER_SPELLCHECK, 5);
    return 0;
}

void CQorEdit::I_JoinSpellcheck() { toolkit::JoinOwnedWorker(m_pCheckThread); }

void CQorEdit::OnDestroy()
{
    // The worker reads the text by messages to this window: it ends first.
    I_JoinSpellcheck();
    m_bCheckPending = false;
    CEdit::OnDestroy();
}

void CQorEdit::I_Spellcheck(bool full)
{
    CQorSpellChecker* checker = m_pSpellChecker;
    if (!checker || !checker->GetLoaded())
        return;
    CString text;
    GetWindowText(text);
    if (full) {
        CNoxArray<SPCI> findings;
        text += L" ";
        CString word;
        int number = 0;
        for (int i = 0; i < text.GetLength(); i++) {
            wchar_t c = text[i];
            if (IsWordChar(c)) {
                word += c;
                continue;
            }
            if (word.IsEmpty())
                continue;
            if (!checker->Spell(word, false))
                findings.Add(SPCI{number, 0x000000FF});
            word.Empty();
            number++;
        }
        m_FindingsLock.Lock();
        m_Findings.Copy(findings);
        m_FindingsLock.Unlock();
    } else {
        DWORD start = 0, end = 0;
        SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        CString word;
        int number = I_GetWordIDByPos((int)end, word);
        if (!checker->Spell(word, true)) {
            m_FindingsLock.Lock();
            m_Findings.Add(SPCI{number, 0x000000FF});
            m_FindingsLock.Unlock();
        }
    }
    I_DrawSpellcheckResult();
}

int CQorEdit::I_GetWordIDByPos(int position, CString& word)
{
    CString text;
    GetWindowText(text);
    text += L" ";
    word.Empty();
    int number = 0;
    for (int i = 0; i < text.GetLength(); i++) {
        wchar_t c = text[i];
        if (IsWordChar(c)) {
            word += c;
            continue;
        }
        if (i >= position)
            break;
        if (!word.IsEmpty())
            number++;
        word.Empty();
    }
    return number;
}

void CQorEdit::I_GetWordChars(CString& text, int index, int& first, int& last)
{
    first = last = -1;
    int count = 0, start = -1;
    for (int i = 0; i < text.GetLength(); i++) {
        if (IsWordChar(text[i])) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start < 0)
            continue;
        if (count == index) {
            first = start;
            last = i;
            return;
        }
        count++;
        start = -1;
    }
}

void CQorEdit::I_DrawSpellcheckResult()
{
    if (m_Options.IsSet(OPT_READONLY) || !::IsWindow(m_hWnd))
        return;
    m_FindingsLock.Lock();
    CNoxArray<SPCI> findings;
    findings.Copy(m_Findings);
    m_FindingsLock.Unlock();
    if (findings.GetSize() == 0)
        return;

    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    HFONT font = (HFONT)SendMessage(WM_GETFONT);
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(dc, L"Tp", 2, &size);
    int lineHeight = size.cy;

    CString text;
    GetWindowText(text);
    int length = text.GetLength();
    text += L" ";

    // Clipped to the formatting rectangle's width; downwards to the client
    // bottom, since a single-line field's rectangle may end right at the
    // text line and would cut off the line under it.
    RECT format = {0, 0, 0, 0}, client = {0, 0, 0, 0};
    SendMessage(EM_GETRECT, 0, (LPARAM)&format);
    ::GetClientRect(m_hWnd, &client);
    if (client.bottom > format.bottom)
        format.bottom = client.bottom;
    HRGN clip = ::CreateRectRgnIndirect(&format);
    ::SelectClipRgn(dc, clip);

    for (int i = 0; i < findings.GetSize(); i++) {
        int first = -1, last = -1;
        I_GetWordChars(text, findings[i].nWordIndex, first, last);
        if (first < 0)
            continue;
        if (last > length - 1)
            last = length - 1;
        LRESULT from = SendMessage(EM_POSFROMCHAR, (WPARAM)first);
        LRESULT to = SendMessage(EM_POSFROMCHAR, (WPARAM)last);
        int x = (short)LOWORD(from), y = (short)HIWORD(from);
        int endX = (short)LOWORD(to);
        LOGBRUSH brush = {BS_SOLID, findings[i].crColor, 0};
        DWORD dashes[2] = {2, 2};
        HPEN pen = ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &brush, 2, dashes);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        ::MoveToEx(dc, x, y + lineHeight, nullptr);
        ::LineTo(dc, endX, y + lineHeight);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }
    ::SelectClipRgn(dc, nullptr);
    ::DeleteObject(clip);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
}
