// The framework's window procedure and dispatcher: Win32 messages of a
// CNoxWindow become calls of its EventHandler_ operations.
#include "NoxWindow.h"
#include "NoxScrollbar.h"
#include "NoxControlDraw.h"
#include <cstdlib>
#include "NoxWheel.h"

// Called with the object when WM_CREATE links window and object, and with null at WM_NCDESTROY.
// Both calls stand beside a change of GWLP_USERDATA; keep the two links in step.
void NoxMapWindow(HWND hwnd, CNoxWindow* wnd);

namespace {
// Accented characters of the dead keys acute, grave and circumflex, code page 1252.
const char kVowels[] = "aAeEuU";
// Three groups of six, one for each dead key in the order DeadKeyGroup returns them (0, 6, 12),
// each in the letter order of kVowels. A new letter changes the group size, so the offsets in
// DeadKeyGroup have to change with it.
const unsigned char kComposed[18] = {0xE1, 0xC1, 0xE9, 0xC9, 0xFA, 0xDA, 0xE0, 0xC0, 0xE8,
                                     0xC8, 0xF9, 0xD9, 0xE2, 0xC2, 0xEA, 0xCA, 0xFB, 0xDB};

// Returns the start of the accent's group in kComposed, or -1 for a character that is none of the
// three accents. The -1 is also how _I_KEYDOWN tells ordinary characters apart.
int DeadKeyGroup(unsigned char c)
{
    switch (c) {
    case 0xB4:
        return 0;
    case 0x60:
        return 6;
    case 0x5E:
        return 12;
    default:
        return -1;
    }
}
} // namespace

// Finds the object through the window's user data, which is empty until WM_CREATE. Apart from
// WM_NCDESTROY, the object is not touched after _I_MsgClbk returns, so a handler may destroy it
// during any other message; keep it that way when adding code here.
LRESULT CALLBACK CNoxWindow::_I_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CNoxWindow* wnd = (CNoxWindow*)::GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (wnd) {
        LRESULT result = wnd->_I_MsgClbk(message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            // The window is gone: the object lets go of it.
            ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            NoxMapWindow(hwnd, nullptr);
            // The object may hold another handle by now, or none; only a handle to this very
            // window is cleared.
            if (wnd->m_hWnd == hwnd)
                wnd->m_hWnd = nullptr;
            // Posts on their way to it are never read now.
            NoxNotificationRecords::ReleaseFor(hwnd);
        }
        return result;
    }
    if (message == WM_CREATE) {
        _I_Create(hwnd, (CREATESTRUCTW*)lParam);
        return 0;
    }
    // Messages before WM_CREATE end here. For WM_NCCREATE the 1 is needed: Win32 gives up creating
    // the window when it gets 0.
    return 1;
}

void CNoxWindow::_I_Create(HWND hwnd, CREATESTRUCTW* cs)
{
    // The object travels as the last argument of the window creation call. Without it the window
    // stays unlinked, and its later messages get the plain 1 of _I_WndProc.
    CNoxWindow* wnd = cs ? (CNoxWindow*)cs->lpCreateParams : nullptr;
    if (!wnd)
        return;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)wnd);
    NoxMapWindow(hwnd, wnd);
    // The handle and both links are set before EventHandler_Create, so that the handler can
    // already use the window and messages it causes reach this object.
    wnd->m_hWnd = hwnd;
    wnd->EventHandler_Create();
}

// Rebuilds a MSG from the window procedure's arguments, offers it to PreProcessMessage and then
// sends it to one handler. Time and cursor position are those of the dispatch, not of the moment
// the message was posted.
LRESULT CNoxWindow::_I_MsgClbk(UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = {};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ::GetTickCount();
    ::GetCursorPos(&msg.pt);

    LRESULT result = 0;
    // A true result ends the dispatch here: the switch is skipped, and the sender gets whatever
    // PreProcessMessage stored in result, or 0 if it stored nothing.
    if (PreProcessMessage(&msg, result))
        return result;
    result = 1;
    // A key comes here translated already when the loop that dispatched it
    // translated it: its character waits in the queue with the key's own
    // key data. Translating it again would type every character twice.
    bool translated = false;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        MSG pending;
        // The character and dead character messages have neighbouring numbers, so one range covers
        // both. The peek uses PM_NOREMOVE because the character must stay queued for its own
        // dispatch.
        UINT first = message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        UINT last = message == WM_KEYDOWN ? WM_DEADCHAR : WM_SYSDEADCHAR;
        // (A typed character, VK_PACKET, has key data of its own.)
        translated = ::PeekMessageW(&pending, m_hWnd, first, last, PM_NOREMOVE) &&
                     (pending.lParam == lParam || wParam == VK_PACKET);
    }
    if (!translated && ::TranslateMessage(&msg))
        ::Sleep(0);

    switch (message) {
    case WM_DESTROY:
        EventHandler_Destroy();
        return 1;
    case WM_MOVE:
        return _I_Move(msg);
    case WM_SIZE:
        return _I_Size(msg);
    case WM_ACTIVATE:
        return _I_Activate(msg);
    case WM_SETFOCUS:
        EventHandler_SetFocus((HWND)wParam);
        return 0;
    case WM_KILLFOCUS:
        EventHandler_KillFocus((HWND)wParam);
        return 0;
    case WM_ENABLE:
        _I_Paint(msg);
        EventHandler_EnableWindow(wParam == 1);
        return 0;
    case WM_SETREDRAW:
    case WM_SYSCOLORCHANGE:
    case WM_ENTERIDLE:
    case 0x01E1: // MN_GETHMENU
        return 1;
    case WM_SETTEXT:
        return _I_SetText(msg);
    case WM_GETTEXT:
        return _I_GetText(msg);
    // Counts the same m_Title that _I_GetText copies from. The two must agree, since callers size
    // their buffer by this answer.
    case WM_GETTEXTLENGTH:
        return m_Title.GetLength();
    case WM_PAINT:
        _I_Paint(msg);
        return 0;
    case WM_CLOSE:
        // Closes this window only: no Part of the program ends with it.
        if (EventHandler_Close())
            _I_CloseWindow();
        return 1;
    case WM_QUIT:
        EventHandler_Quit();
        return 1;
    case WM_ERASEBKGND:
        return _I_EraseBackground(msg);
    case WM_SHOWWINDOW:
        return _I_ShowWindow(msg);
    // These need the system's own work, chiefly on the frame and activation. A message without a
    // case goes to _I_UNHANDLED and not to DefWindowProcW, so one that depends on the default
    // belongs in this list unless EventHandler_UnhandledMessage deals with it.
    case WM_ACTIVATEAPP:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case WM_NCHITTEST:
    case WM_NCACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case 0x031F: // WM_DWMNCRENDERINGCHANGED
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    case WM_NCPAINT:
        ::DefWindowProcW(m_hWnd, message, wParam, lParam);
        return 1;
    case WM_SETCURSOR:
        return _I_SetCursor(msg);
    case WM_GETMINMAXINFO:
        EventHandler_GetMinMaxInfo((MINMAXINFO*)lParam);
        return 0;
    case WM_SETFONT:
        // Only the handle is kept. Under Win32 rules the font remains the sender's, so it must
        // live as long as this window uses it.
        m_hFont = (HFONT)wParam;
        if (LOWORD(lParam))
            RedrawWindow();
        return 1;
    case WM_GETFONT:
        return (LRESULT)m_hFont;
    case WM_HELP:
        EventHandler_Help((HELPINFO*)lParam);
        return 1;
    case WM_GETDLGCODE:
        return 0x87;
    case WM_KEYDOWN:
        return _I_KEYDOWN(false, true, msg, false);
    case WM_KEYUP:
        return _I_KEYDOWN(false, false, msg, false);
    case WM_CHAR:
    case WM_UNICHAR:
        return _I_KEYDOWN(false, true, msg, true);
    case WM_SYSKEYDOWN:
        return _I_KEYDOWN(true, true, msg, false);
    case WM_SYSKEYUP:
        return _I_KEYDOWN(false, false, msg, false);
    case WM_SYSCHAR:
        return _I_KEYDOWN(true, true, msg, true);
    case WM_INITDIALOG:
        return EventHandler_InitDialog() ? 1 : 0;
    case WM_COMMAND:
        return _I_EventCommand(msg);
    case WM_SYSCOMMAND:
        return _I_EventSysCommand(msg);
    case WM_TIMER:
        return _I_TimerEvent(msg);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return _I_Scroll(msg);
    case WM_CUT:
        EventHandler_EditCut();
        return 1;
    case WM_COPY:
        EventHandler_EditCopy();
        return 1;
    case WM_PASTE:
        EventHandler_EditPaste();
        return 1;
    case WM_UNDO:
        return EventHandler_EditUndo() ? 1 : 0;
    case WM_HOTKEY:
        return _I_HotKey(msg);
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return _I_Print(msg);
    case NOXM_SWITCHTAB:
        _I_SwitchTabs(msg);
        return 1;
    default:
        // The range ends at WM_MOUSEWHEEL. The messages of the extra X buttons have higher numbers
        // and go to _I_UNHANDLED, as does everything else without a case; the tilt wheel also lies
        // above it and is therefore named separately.
        if ((message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_MOUSEHWHEEL)
            return _I_MOUSEEvent(msg);
        return _I_UNHANDLED(msg);
    }
    return result;
}

LRESULT CNoxWindow::_I_UNHANDLED(MSG& msg)
{
    if (NoxNotification::IsNotification(msg.message, msg.wParam))
        return _I_Notification(msg);
    return EventHandler_UnhandledMessage(msg);
}

// Turns a mouse message into m_MouseEvent, finds double clicks, sets the focus on a press and
// calls the handlers. While this window has the mouse capture, the event can also go on to its
// scrollbars.
LRESULT CNoxWindow::_I_MOUSEEvent(MSG& msg)
{
    // The casts to short keep the sign. With the mouse captured, a point left of the window has x
    // = -5, which arrives as 0xFFFB and would otherwise read as 65531.
    CNoxPoint pos((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    m_MouseEvent.SetPos(pos);
    // m_MouseEvent is reused for each message, so the count of an earlier wheel turn has to be
    // cleared.
    m_MouseEvent.SetWheelTicks(0);
    if (msg.message == WM_MOUSEMOVE) {
        // Windows also sends WM_MOUSEMOVE when the pointer has not moved, for example after a
        // window change beneath it. Such repeats are dropped; presses and wheel turns at the same
        // point pass. The flag lets the first move through whatever m_LastMousePos holds.
        if (m_bHasLastMousePos && m_LastMousePos == pos)
            return 1;
    }
    m_LastMousePos = pos;
    m_bHasLastMousePos = true;
    bool down = false;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        m_MouseEvent.SetEvent(CNoxMouseEvent::ET_MOVE, CNoxMouseEvent::MOUSE_NONE, pos);
        break;
    case WM_LBUTTONDOWN:
        m_MouseEvent.SetEvent(CNoxMouseEvent::ET_BUTTONDOWN, CNoxMouseEvent::MOUSE_LEFT, pos);
        down = true;
        break;
    case WM_LBUTTONUP:
        m_MouseEvent.SetEvent(CNoxMouseEvent::ET_BUTTONUP, CNoxMouseEvent::MOUSE_LEFT, pos);
        break;
    case WM_RBUTTONDOWN:
        m_MouseEvent.SetEvent(CNoxMouseEvent::ET_BUTTONDOWN, CNoxMouseEvent::MOUSE_RIGHT, pos);
        down = true;
        break;
    case WM_RBUTTONUP:
        m_MouseEvent.SetEvent(CNoxMouseEvent::ET_BUTTONUP, CNoxMouseEvent::MOUSE_RIGHT, pos);
        break;
    case WM_MBUTTONDOWN:
        m_MouseEvent.SetEvent(CNoxMouseEvent::ET_BUTTONDOWN, CNoxMouseEvent::MOUSE_MIDDLE, pos);
        down = true;
        break;
    case WM_MBUTTONUP:
        m_MouseEvent.SetEvent(CNoxMouseEvent::ET_BUTTONUP, CNoxMouseEvent::MOUSE_MIDDLE, pos);
        break;
    case WM_MOUSEWHEEL: {
        short delta = (short)HIWORD(msg.wParam);
        m_MouseEvent.SetEvent(delta >= 0 ? CNoxMouseEvent::ET_WHEELUP : CNoxMouseEvent::ET_WHEELDOWN,
                              CNoxMouseEvent::MOUSE_WHEEL, pos);
        // One tick is a delta of 120: 240 gives 2 and -120 gives 1, with the direction held by the
        // event type. A fine wheel that sends 40 gives an event with 0 ticks.
        m_MouseEvent.SetWheelTicks((delta < 0 ? -delta : delta) / 120);
        break;
    }
    case WM_MOUSEHWHEEL: {
        // Positive is a tilt to the right: on towards the end of the line.
        short delta = (short)HIWORD(msg.wParam);
        m_MouseEvent.SetEvent(delta > 0 ? CNoxMouseEvent::ET_WHEELDOWN : CNoxMouseEvent::ET_WHEELUP,
                              NOX_MOUSE_HWHEEL, pos);
        m_MouseEvent.SetWheelTicks((delta < 0 ? -delta : delta) / 120);
        break;
    }
    default:
        // Double-click messages do not come: the classes lack the style.
        return 1;
    }
    // A handler may destroy this object (and its window): after each one,
    // nothing of the object is touched unless its window is still its own.
    HWND self = m_hWnd;
    // Compares only the saved handle and the pointer value, so the test itself does not read the
    // object, which may be deleted. An object that had no window to begin with counts as gone too.
    auto gone = [self, this]() { return !self || FromHandle(self) != this; };
    if (down) {
        if (m_MouseEvent.IsRightButton()) {
            EventHandler_ContextMenu();
            if (gone())
                return 1;
        }
        // A double click is the same button pressed again within the
        // system's double-click time and rectangle; the press after a double
        // click begins a new one.
        unsigned long long now = ::GetTickCount64();
        const int button = (int)m_MouseEvent.GetButton();
        const int dx = pos.x - m_LastButtonPos.x, dy = pos.y - m_LastButtonPos.y;
        // The system's rectangle is centred on the first press, so the distance may be half its
        // size to either side. Doubling the distance avoids rounding: for a width of 4, dx = 2
        // passes and dx = 3 does not.
        const bool inRect = 2 * std::abs(dx) <= ::GetSystemMetrics(SM_CXDOUBLECLK) &&
                          2 * std::abs(dy) <= ::GetSystemMetrics(SM_CYDOUBLECLK);
        if (m_nLastButtonDown && button == m_nLastButton && inRect &&
            now - m_nLastButtonDown < (unsigned long long)::GetDoubleClickTime()) {
            // The second press reaches the handler as a double click in place of a button-down,
            // not in addition to it.
            m_MouseEvent.m_Event = CNoxMouseEvent::ET_DOUBLECLICK;
            // Zero means that no press is waiting for a partner, so a quick third press counts as
            // a first one again.
            m_nLastButtonDown = 0;
        } else {
            m_nLastButtonDown = now;
            m_nLastButton = button;
            m_LastButtonPos = pos;
        }
        if (m_MouseEvent.IsButtonDown() && m_hWnd)
            ::SetFocus(m_hWnd);
    }
    EventHandler_Mouse(m_MouseEvent);
    if (gone())
        return 1;
    // The capture steers mouse input to this window even when the pointer is over a bar, so the
    // bars would miss it.
    if (m_hWnd && ::GetCapture() == m_hWnd && m_bForwardMouseToBars) {
        CNoxScrollbar* bars[2] = {m_pHScroll, m_pVScroll};
        for (CNoxScrollbar* bar : bars) {
            // A hidden bar takes no input (it would take the capture).
            if (!bar || !bar->GetHWnd() || !::IsWindowVisible(bar->GetHWnd()))
                continue;
            // A copy, because each bar needs the point in its own coordinates while m_MouseEvent
            // keeps those of this window. With pos.x = 300 and a bar starting at 280, the bar gets
            // x = 20.
            CNoxMouseEvent e(m_MouseEvent);
            CNoxRect r = bar->GetWindowRect(true);
            ScreenToClient(&r);
            e.SetPos(CNoxPoint(pos.x - r.left, pos.y - r.top));
            bar->EventHandler_Mouse(e);
        }
    }
    return 1;
}

// Serves key and character messages alike. EventHandler_Char is fed from the key-down through
// ToAscii; a WM_CHAR reaches only EventHandler_KeyEvent, with nChar set. A handler that inserts
// text from both would insert it twice.
LRESULT CNoxWindow::_I_KEYDOWN(bool system, bool down, MSG& msg, bool character)
{
    KeyEvent e = {};
    // nVirtKey stays 0 for a character. That keeps the WM_CHAR of Enter, whose code 13 equals
    // VK_RETURN, from triggering the dialog keys below a second time.
    if (character)
        e.nChar = (DWORD)msg.wParam;
    else
        e.nVirtKey = (DWORD)msg.wParam;
    // The key data is unpacked by bit position: 0x40000001 gives a repeat count of 1 and
    // bPrevState true, which marks an auto-repeat of a held key.
    e.nRepeat = (WORD)(msg.lParam & 0xFFFF);
    e.nScanCode = (BYTE)((msg.lParam >> 16) & 0xFF);
    e.bExtended = (msg.lParam & (1 << 24)) != 0;
    e.bContext = (msg.lParam & (1 << 29)) != 0;
    e.bPrevState = (msg.lParam & (1 << 30)) != 0;
    // The mask must be unsigned. A signed one would be widened with its sign and would also test
    // the upper half of a 64-bit lParam.
    e.bTransition = (msg.lParam & (1u << 31)) != 0;
    e.bDown = down;
    e.bSystem = system;

    if (down && !character) {
        BYTE state[256] = {0};
        ::GetKeyboardState(state);
        WORD out = 0;
        int n = ::ToAscii(e.nVirtKey, e.nScanCode, state, &out, 0);
        unsigned char c = n == 1 ? (unsigned char)(out & 0xFF) : 0;
        if (n < 0) // a dead key itself
            c = (unsigned char)(out & 0xFF);
        int group = DeadKeyGroup(c);
        if (c && group >= 0) {
            // A first accent is held back until the next key-down. A second accent clears the held
            // one and is itself delivered as a plain character.
            if (!m_cDeadKey)
                m_cDeadKey = (char)c;
            else {
                m_cDeadKey = 0;
                EventHandler_Char((char)c);
            }
        } else if (m_cDeadKey) {
            // The test for c is needed: strchr given 0 finds the terminator and would yield an
            // index past the last letter.
            const char* v = c ? strchr(kVowels, (char)c) : nullptr;
            // The held accent 0x60 followed by 'e' gives group 6 plus index 2, so entry 8. The
            // cast to unsigned char is needed because 0xB4 is negative in a signed char and would
            // match no group. A letter outside kVowels delivers the accent first and then the
            // letter.
            if (v)
                c = kComposed[DeadKeyGroup((unsigned char)m_cDeadKey) + (int)(v - kVowels)];
            else
                EventHandler_Char(m_cDeadKey);
            m_cDeadKey = 0;
            if (c)
                EventHandler_Char((char)c);
        } else if (c)
            EventHandler_Char((char)c);
    }
    if (m_dwDialogFlags & DLGF_DIALOGMODE) {
        if (e.nVirtKey == VK_RETURN)
            Eventhandler_DialogOK();
        else if (e.nVirtKey == VK_ESCAPE)
            Eventhandler_DialogCancel();
    }
    if (e.nVirtKey == VK_TAB && down && !character)
        _I_SwitchTabs(msg);
    // Enter, Escape and Tab arrive here as well, after their dialog action has run.
    EventHandler_KeyEvent(e);
    return 0;
}

// Moves the focus to the next tab control. A child window only hands the request upwards, when its
// flags allow it; the popup window in dialog mode does the move among its template children.
LRESULT CNoxWindow::_I_SwitchTabs(MSG&)
{
    if (!m_hWnd)
        return 0;
    if (!(GetStyle() & WS_POPUP)) {
        if (m_dwDialogFlags & DLGF_TABTOPARENT) {
            HWND parent = ::GetParent(m_hWnd);
            if (parent)
                ::SendMessageW(parent, NOXM_SWITCHTAB, 0, 0);
        }
        return 0;
    }
    if (!(m_dwDialogFlags & DLGF_DIALOGMODE))
        return 0;
    int n = m_TemplateChildren.GetSize();
    HWND focus = ::GetFocus();
    int current = -1;
    // Only the template children themselves are compared. When the focus is on none of them, there
    // is no starting point and Tab does nothing.
    for (int i = n - 1; i >= 0; --i)
        if (m_TemplateChildren[i] && m_TemplateChildren[i]->m_hWnd == focus) {
            current = i;
            break;
        }
    if (current < 0)
        return 0;
    if (m_TemplateChildren[current]->_I_GetConsumesTab())
        return 0;
    int i = current;
    for (;;) {
        // Shift as it was with the Tab key, not as it is now.
        int step = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        // Adding n keeps the index from going negative: from child 0 of 4 with Shift, (0 - 1 + 4)
        // % 4 is 3. Coming back to the start ends the loop when no other child takes Tab.
        i = (i + step + n) % n;
        if (i == current)
            return 0;
        CNoxWindow* c = m_TemplateChildren[i];
        if (c && c->IsTabCtrl()) {
            if (c->m_hWnd)
                ::SetFocus(c->m_hWnd);
            return 0;
        }
    }
}

// The high word tells the source: 0 for a button or menu item, 1 for an accelerator, anything
// higher for a notification code of a control. Only the last kind passes the control's handle on.
LRESULT CNoxWindow::_I_EventCommand(MSG& msg)
{
    UINT code = HIWORD(msg.wParam);
    UINT id = LOWORD(msg.wParam);
    HWND control = code >= 2 ? (HWND)msg.lParam : nullptr;
    bool taken = false;
    if (code == 0) {
        // The first taker ends the chain, so the order is a priority: a click that
        // _I_HandleDialogButtons takes does not reach EventHandler_ButtonClick.
        taken = _I_HandleDialogButtons((int)id) || EventHandler_ButtonClick(id) || EventHandler_MenuItem(id) ||
                EventHandler_MenuCommand(0, nullptr, id);
    } else if (code == 1)
        taken = EventHandler_Accelerator(id);
    else
        taken = EventHandler_MenuCommand(code, control, id);
    // Posted, not sent, so the parent sees the command only after this call has returned. With a
    // null target, Win32 puts it in this thread's queue without a window.
    if (!taken)
        ::PostMessageW(m_hWnd ? ::GetParent(m_hWnd) : nullptr, WM_COMMAND, msg.wParam, msg.lParam);
    return 1;
}

LRESULT CNoxWindow::_I_EventSysCommand(MSG& msg)
{
    // Windows uses the low four bits of the command itself, so they have to be masked off before
    // comparing.
    switch (msg.wParam & 0xFFF0) {
    case SC_CLOSE:
        EventHandler_Close();
        return 1;
    case SC_SCREENSAVE:
        EventHandler_ActivateScreensaver();
        return 1;
    case SC_MONITORPOWER:
        EventHandler_MonitorPower((msg.lParam & 3) != 0);
        return 1;
    default:
        return ::DefWindowProcW(m_hWnd, msg.message, msg.wParam, msg.lParam);
    }
}

LRESULT CNoxWindow::_I_TimerEvent(MSG& msg)
{
    // The handler's return value decides whether the timer lives on: false stops it, so a
    // repeating timer must return true each time.
    if (!EventHandler_Timer((UINT)msg.wParam))
        ::KillTimer(m_hWnd, msg.wParam);
    return 1;
}

// The bars are arranged and m_ClientSize is set before the handler runs. A handler that returns
// false also keeps the template children from being laid out again.
LRESULT CNoxWindow::_I_Size(MSG& msg)
{
    _I_ArrangeWindow();
    m_ClientSize.Set(LOWORD(msg.lParam), HIWORD(msg.lParam));
    if (!EventHandler_Size(m_ClientSize))
        return 1;
    if (m_TemplateChildren.GetSize() > 0) {
        _I_DynamicLayout();
        RedrawWindow();
    }
    return 0;
}

LRESULT CNoxWindow::_I_Move(MSG& msg)
{
    // Positions can be negative, as on a monitor left of the main one: 0xFF38 has to be read as
    // -200, not 65336.
    m_Pos.Set((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    return EventHandler_Move(m_Pos) ? 0 : 1;
}

LRESULT CNoxWindow::_I_ShowWindow(MSG& msg) { return EventHandler_ShowWindow(msg.wParam == 1) ? 0 : 1; }

LRESULT CNoxWindow::_I_Activate(MSG& msg)
{
    WORD state = LOWORD(msg.wParam);
    return EventHandler_Activate(state != 0, state == WA_CLICKACTIVE, (HWND)msg.lParam) ? 0 : 1;
}

LRESULT CNoxWindow::_I_SetText(MSG& msg)
{
    // The text is copied before DefWindowProcA runs, and a null pointer becomes an empty text.
    // Windows keeps its own copy for the caption; m_Title is not written here.
    CNoxString text(msg.lParam ? (const char*)msg.lParam : "");
    ::DefWindowProcA(m_hWnd, msg.message, msg.wParam, msg.lParam);
    return EventHandler_SetText(text) ? 1 : 0;
}

LRESULT CNoxWindow::_I_GetText(MSG& msg)
{
    char* buffer = (char*)msg.lParam;
    int size = (int)msg.wParam;
    if (!buffer || size <= 0)
        return 0;
    int n = m_Title.GetLength();
    // The size includes the terminating zero. With "Log" and a size of 3, two characters and the
    // zero are written and 2 is returned.
    if (n > size - 1)
        n = size - 1;
    memcpy(buffer, m_Title.c_str(), (size_t)n);
    buffer[n] = 0;
    return n;
}

// Gives the extent to draw, measured from the client origin. Each direction is cut on its own: a
// child of 162 x 300000 with 89 rows showing in its parent gives 162 x 89.
CNoxSize NoxVisibleClientSize(HWND hwnd)
{
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(hwnd, &client);
    // Up to the size of the screen a window is drawn whole, so that its
    // layout does not depend on where it stands; only a larger one, which
    // cannot be seen whole anyway, is cut to its visible part.
    int screenX = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), screenY = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (client.right <= screenX && client.bottom <= screenY)
        return CNoxSize(client.right, client.bottom);
    POINT origin = {0, 0};
    ::ClientToScreen(hwnd, &origin);
    RECT visible = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // The walk ends at the first window without WS_CHILD, because GetParent of a popup returns its
    // owner, which does not clip it.
    for (HWND at = hwnd; at && (::GetWindowLongW(at, GWL_STYLE) & WS_CHILD);) {
        HWND up = ::GetParent(at);
        if (!up)
            break;
        RECT area = {0, 0, 0, 0};
        ::GetClientRect(up, &area);
        ::MapWindowPoints(up, nullptr, (POINT*)&area, 2);
        // Nothing is visible: the oversized direction becomes 0, while one that fits the screen
        // keeps its size.
        if (!::IntersectRect(&visible, &visible, &area))
            return CNoxSize(client.right > screenX ? 0 : client.right, client.bottom > screenY ? 0 : client.bottom);
        at = up;
    }
    LONG right = client.right, bottom = client.bottom;
    if (right > screenX)
        right = visible.right - origin.x < screenX ? visible.right - origin.x : screenX;
    if (bottom > screenY)
        bottom = visible.bottom - origin.y < screenY ? visible.bottom - origin.y : screenY;
    return CNoxSize(right > 0 ? right : 0, bottom > 0 ? bottom : 0);
}

// Draws into a memory bitmap and copies it in one go, so no half-drawn state is seen. The bitmap
// is new for each call, so EventHandler_Paint cannot count on pixels from an earlier one.
LRESULT CNoxWindow::_I_Paint(MSG&)
{
    if (!m_hWnd)
        return 0;
    PAINTSTRUCT ps = {};
    HDC paint = ::BeginPaint(m_hWnd, &ps);
    if (!paint)
        return 0;
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    {
        // The bitmap gets this size rather than the full client size. A button 162 wide and 318124
        // high would otherwise need about 206 MB at four bytes a pixel.
        CNoxSize visible = NoxVisibleClientSize(m_hWnd);
        client.right = visible.cx;
        client.bottom = visible.cy;
    }
    CNoxCanvas memory;
    {
        HDC windowDC = ::GetDC(m_hWnd);
        memory.CreateCompatible(windowDC, CNoxSize(client.right, client.bottom), true, true);
        ::ReleaseDC(m_hWnd, windowDC);
    }
    // Without a memory DC nothing is drawn, but EndPaint still has to run: it closes BeginPaint.
    if (memory.GetDC()) {
        CNoxRect update(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
        EventHandler_Paint(ps.fErase == 1, memory, update);
        CNoxCanvas target(paint);
        CNoxSize s = memory.GetBitmapSize();
        // The whole bitmap is copied, but the DC from BeginPaint clips to the update region, so
        // only pixels there change on the screen.
        memory.Draw(&target, 0, 0, 0, 0, s.cx, s.cy);
        target.Detach(); // the paint DC goes back with EndPaint
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CNoxWindow::_I_EraseBackground(MSG& msg)
{
    if (msg.hwnd != m_hWnd)
        return 0;
    CNoxCanvas canvas((HDC)msg.wParam);
    bool handled = Eventhandler_EraseBackground(canvas);
    canvas.Detach();
    // Answering 0 leaves the background marked as not erased; the next BeginPaint then reports it
    // in fErase, which _I_Paint hands to EventHandler_Paint.
    return handled ? 1 : 0;
}

LRESULT CNoxWindow::_I_SetCursor(MSG& msg)
{
    if ((HWND)msg.wParam != m_hWnd)
        return 0;
    WORD hit = LOWORD(msg.lParam);
    if (hit == HTBORDER)
        hit = HTNOWHERE;
    bool handled = EventHandler_SetCursor(CNoxPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)), hit);
    // Read after the handler, so a cursor the handler stores in m_hCursor takes effect at once.
    // One it sets directly with SetCursor is replaced here, whatever it returns.
    if (m_hCursor)
        ::SetCursor(m_hCursor);
    else {
        LPCWSTR id = IDC_ARROW;
        switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            id = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            id = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            id = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            id = IDC_SIZENESW;
            break;
        default:
            break;
        }
        ::SetCursor(::LoadCursorW(nullptr, id));
    }
    return handled ? 1 : 0;
}

LRESULT CNoxWindow::_I_Scroll(MSG& msg)
{
    ScrollEvent e = {};
    // Only 16 bits of the position fit into the message: 70000 arrives as 4464. For longer ranges
    // the position has to be asked of the bar itself.
    e.nPos = HIWORD(msg.wParam);
    e.nRequest = LOWORD(msg.wParam);
    e.hBar = (HWND)msg.lParam;
    e.pBar = nullptr;
    return EventHandler_Scroll(e) ? 0 : 1;
}

LRESULT CNoxWindow::_I_HotKey(MSG& msg)
{
    HotKeyEvent e = {};
    e.nID = LOWORD(msg.wParam);
    // The modifiers are single bits that can be combined: a value of 6 sets bCtrl and bShift.
    e.bAlt = (msg.lParam & 1) != 0;
    e.bCtrl = (msg.lParam & 2) != 0;
    e.bShift = (msg.lParam & 4) != 0;
    e.bWin = (msg.lParam & 8) != 0;
    EventHandler_HotKey(e);
    return 0;
}

// Unlike _I_Paint, this hands the handler the sender's DC directly, with no memory bitmap between.
// The flags only report what the sender asked for; acting on them is up to the handler.
LRESULT CNoxWindow::_I_Print(MSG& msg)
{
    PrintEvent e;
    e.Canvas.Attach((HDC)msg.wParam);
    e.bCheckVisible = (msg.lParam & PRF_CHECKVISIBLE) != 0;
    e.bChildren = (msg.lParam & PRF_CHILDREN) != 0;
    e.bClient = (msg.lParam & PRF_CLIENT) != 0;
    e.bEraseBackground = (msg.lParam & PRF_ERASEBKGND) != 0;
    e.bNonClient = (msg.lParam & PRF_NONCLIENT) != 0;
    e.bOwned = (msg.lParam & PRF_OWNED) != 0;
    EventHandler_Print(e);
    e.Canvas.Detach(); // the DC stays the sender's
    return 0;
}
