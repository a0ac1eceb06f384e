/*
 * Carries the base window through its life: creation, default event handling, wrappers over the
 * Win32 calls, notifications to the parent and the final release of what it owns. Creation hands
 * the object to the window procedure as creation parameter and then looks at m_hWnd, which must
 * have been filled in by then, to tell success from failure. A mutex-guarded map leads from an
 * HWND back to its object. A notification goes first to the callback and then to the parent as a
 * message pointing at a record; a framework parent offers it to its own handler and passes it
 * further up when the handler does not consume it.
 */
#include "NoxWindow.h"
#include "NoxScrollbar.h"
#include "NoxCheckbox.h"
#include <mutex>
#include <unordered_map>

// ---- Process-wide map of framework windows ------------------------------------

namespace {
// Holds plain pointers and owns no window. Each access takes the lock, since windows may be
// created and looked up from several threads.
struct WindowMap
{
    std::mutex lock;
    std::unordered_map<HWND, CNoxWindow*> map;
};
// A local static is built on first use, so a window created while other globals are still being
// initialised finds the map ready.
WindowMap& Windows()
{
    static WindowMap windows;
    return windows;
}
} // namespace

// A null wnd removes the entry, and removing a handle that is not there does nothing. Mapping a
// known handle again replaces its object.
void NoxMapWindow(HWND hwnd, CNoxWindow* wnd)
{
    WindowMap& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    if (wnd)
        w.map[hwnd] = wnd;
    else
        w.map.erase(hwnd);
}

// The lock covers the lookup only, not the life of the object found: the caller has to know that
// the window is not being deleted meanwhile.
CNoxWindow* CNoxWindow::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    WindowMap& w = Windows();
    std::lock_guard<std::mutex> guard(w.lock);
    auto it = w.map.find(hwnd);
    return it == w.map.end() ? nullptr : it->second;
}

// ---- Look values ---------------------------------------------------------------

CNoxWindow::ThemeSettings::ThemeSettings()
{
    // The order is the interface, as colours are addressed by position: EventHandler_Paint takes 0
    // as background and 1 as frame. A COLORREF is 0x00BBGGRR, so 0xF2FFFF is red 255, green 255,
    // blue 242.
    static const COLORREF defaults[COUNT] = {
        0xF2FFFF, 0x1E1E1E, 0x000000, 0x808080, 0xEF7060, 0xB0B0B0, 0x808080, 0x606080, 0x000000, 0x8484F8,
        0xA9E2F8, 0x5080F0, 0x569EF7, 0xFFFFFF, 0xB0B0B0, 0xD2DFDF, 0xEF7060, 0x141414, 0xFFA040, 0x000000,
        0x40A0FF, 0x101010, 0xFFFFFF, 0x80B0B0, 0x1ED800, 0x282828, 0xFA9800, 0xF0A0A0, 0xA04040,
    };
    for (int i = 0; i < COUNT; ++i)
        Colors[i] = defaults[i];
}

// ---- Construction ------------------------------------------------------------------

CNoxWindow::CNoxWindow()
    : m_hWnd(nullptr), m_hPrevCapture(nullptr), m_dwLastError(0), m_nInitialFocusID(-1), m_pUserData(nullptr),
      m_hCursor(nullptr), m_hFont(nullptr), m_pHScroll(nullptr), m_pVScroll(nullptr), m_cDeadKey(0),
      m_nLastButtonDown(0), m_nLastButton(0), m_bForwardMouseToBars(true), m_pfnNotify(nullptr), m_pNotifyValue(nullptr),
      m_nDialogResult(0), m_dwDialogFlags(0), m_bTabStop(false), m_bModalLoop(false), m_bHasLastMousePos(false)
{
    // GetClass() called from a constructor gives this class's own name, even when a derived window
    // is being built. The record is therefore set up again whenever a default notification is
    // made.
    _I_InitNotification();
}

// Member-wise, as the window's callers expect; nothing in the system copies
// a window that has one.
CNoxWindow::CNoxWindow(const CNoxWindow& o)
    : CNoxObject(), m_hWnd(o.m_hWnd), m_hPrevCapture(o.m_hPrevCapture), m_dwLastError(o.m_dwLastError),
      m_nInitialFocusID(o.m_nInitialFocusID), m_pUserData(o.m_pUserData), m_ClientSize(o.m_ClientSize),
      m_ScaleSize(o.m_ScaleSize), m_Pos(o.m_Pos), m_ScalePoint(o.m_ScalePoint), m_MouseEvent(o.m_MouseEvent),
      m_Title(o.m_Title), m_TemplateScript(o.m_TemplateScript), m_Theme(o.m_Theme), m_hCursor(o.m_hCursor),
      m_hFont(o.m_hFont), m_pHScroll(o.m_pHScroll), m_pVScroll(o.m_pVScroll), m_cDeadKey(o.m_cDeadKey),
      m_nLastButtonDown(o.m_nLastButtonDown), m_nLastButton(o.m_nLastButton),
      m_LastButtonPos(o.m_LastButtonPos), m_Notification(o.m_Notification),
      m_bForwardMouseToBars(o.m_bForwardMouseToBars), m_pfnNotify(o.m_pfnNotify), m_pNotifyValue(o.m_pNotifyValue),
      m_TemplateChildren(o.m_TemplateChildren), m_Bitmaps(o.m_Bitmaps), m_GdiObjects(o.m_GdiObjects),
      m_nDialogResult(o.m_nDialogResult), m_dwDialogFlags(o.m_dwDialogFlags), m_Threads(o.m_Threads),
      m_InitialRect(o.m_InitialRect), m_Dyn(o.m_Dyn), m_bTabStop(o.m_bTabStop), m_bModalLoop(false),
      m_LastMousePos(o.m_LastMousePos), m_bHasLastMousePos(o.m_bHasLastMousePos)
{
}

// Handles and pointers are taken over as values, so both objects then name the same window and
// scroll bars. m_bModalLoop is left out on purpose of its meaning: it tells of a loop running for
// this very object.
CNoxWindow& CNoxWindow::operator=(const CNoxWindow& o)
{
    if (this == &o)
        return *this;
    m_hWnd = o.m_hWnd;
    m_hPrevCapture = o.m_hPrevCapture;
    m_dwLastError = o.m_dwLastError;
    m_nInitialFocusID = o.m_nInitialFocusID;
    m_pUserData = o.m_pUserData;
    m_ClientSize = o.m_ClientSize;
    m_ScaleSize = o.m_ScaleSize;
    m_Pos = o.m_Pos;
    m_ScalePoint = o.m_ScalePoint;
    m_MouseEvent = o.m_MouseEvent;
    m_Title = o.m_Title;
    m_TemplateScript = o.m_TemplateScript;
    m_Theme = o.m_Theme;
    m_hCursor = o.m_hCursor;
    m_hFont = o.m_hFont;
    m_pHScroll = o.m_pHScroll;
    m_pVScroll = o.m_pVScroll;
    m_cDeadKey = o.m_cDeadKey;
    m_nLastButtonDown = o.m_nLastButtonDown;
    m_nLastButton = o.m_nLastButton;
    m_LastButtonPos = o.m_LastButtonPos;
    m_Notification = o.m_Notification;
    m_bForwardMouseToBars = o.m_bForwardMouseToBars;
    m_pfnNotify = o.m_pfnNotify;
    m_pNotifyValue = o.m_pNotifyValue;
    m_TemplateChildren = o.m_TemplateChildren;
    m_Bitmaps = o.m_Bitmaps;
    m_GdiObjects = o.m_GdiObjects;
    m_nDialogResult = o.m_nDialogResult;
    m_dwDialogFlags = o.m_dwDialogFlags;
    m_Threads = o.m_Threads;
    m_InitialRect = o.m_InitialRect;
    m_Dyn = o.m_Dyn;
    m_bTabStop = o.m_bTabStop;
    m_LastMousePos = o.m_LastMousePos;
    m_bHasLastMousePos = o.m_bHasLastMousePos;
    return *this;
}

// The order matters: the workers end first because they use this object, then the owned controls
// go while their parent window still exists, and the window itself goes last.
CNoxWindow::~CNoxWindow()
{
    // The last started first.
    while (m_Threads.GetSize() > 0) {
        WTINFO* t = m_Threads[m_Threads.GetSize() - 1];
        if (!t) {
            m_Threads.RemoveAt(m_Threads.GetSize() - 1);
            continue;
        }
        // The loop always looks at the last entry, so it relies on a successful EndThread having
        // taken that record off the list; otherwise the entry is removed here.
        if (!EndThread(t->nID))
            m_Threads.RemoveAt(m_Threads.GetSize() - 1); // its own worker: left to end by itself
    }
    // Check box states are not noted here, as the dialog flags vanish with the object.
    _I_ReleaseOwned(false);
    if (m_hWnd) {
        HWND hwnd = m_hWnd;
        // DestroyWindow sends messages such as WM_DESTROY before it returns. Handle, user data and
        // map entry are cleared first so that none of them finds its way to a half-destroyed
        // object.
        m_hWnd = nullptr;
        // The window must not reach this object again while it goes.
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        NoxMapWindow(hwnd, nullptr);
        ::DestroyWindow(hwnd);
        // Messages still queued for a destroyed window are discarded, so no handler would be left
        // to free the records they carry.
        NoxNotificationRecords::ReleaseFor(hwnd);
    }
}

CNoxString CNoxWindow::ToString()
{
    // The handle is cut to 32 bits, which is all a window handle uses even in a 64-bit process,
    // and padded to eight digits: 0x1A2B prints as 0x00001a2b.
    return CNoxString::FormatDirect("CNoxWindow => Handle: 0x%.8x   Text= ", (unsigned)(UINT_PTR)m_hWnd) + "\"" +
           m_Title + "\"";
}

// More than a label: notifications carry this name as SourceClass, and _I_NoteCheckbox decides by
// it whether a cast is allowed. A derived class that needs to be recognised must override it.
CNoxString CNoxWindow::GetClass() { return CNoxString("CNoxWindow"); }

bool CNoxWindow::Create(CNoxString title, CNoxRect rect, DWORD style, HWND parent, DWORD id, DWORD exStyle,
                        CNoxFont* font, CNoxString className, HINSTANCE instance, void* userData)
{
    // One object wraps one window at a time; Destroy or Detach has to come before a second Create.
    if (m_hWnd)
        return false;
    if (!instance)
        instance = ::GetModuleHandleW(nullptr);
    WNDCLASSA wc = {};
    wc.style = 0;
    wc.lpfnWndProc = &CNoxWindow::_I_WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = className.c_str();
    ::RegisterClassA(&wc);
    // Set before the window is created, because handlers already run during CreateWindowEx and may
    // ask for it.
    m_pUserData = userData;
    ::CreateWindowExA(exStyle, className.c_str(), title.c_str(), style, rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, parent, (HMENU)(UINT_PTR)id, instance, this);
    // The window procedure stores the handle during creation, so m_hWnd stands in for the return
    // value. GetLastError must be read before any other call can change it.
    if (!m_hWnd) {
        m_dwLastError = ::GetLastError();
        return false;
    }
    // A given font wins, otherwise the parent's is inherited. With neither, m_hFont keeps its
    // value.
    if (font)
        m_hFont = font->GetHandle();
    else if (parent)
        m_hFont = (HFONT)::SendMessageW(parent, WM_GETFONT, 0, 0);
    // The text was already passed at creation; this call also puts it into m_Title, from which
    // GetWindowTextW answers.
    SetWindowTextW(title);
    return true;
}

// The lean way for derived controls: the text starts empty, no font is inherited and m_pUserData
// is left alone. Unlike Create it does not test for an existing window, so the caller must make
// sure there is none.
bool CNoxWindow::_I_CreateClassWindow(const char* className, UINT classStyle, DWORD style, CNoxRect rect, HWND parent,
                                      UINT id)
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSA wc = {};
    wc.style = classStyle;
    wc.lpfnWndProc = &CNoxWindow::_I_WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    ::RegisterClassA(&wc); // an existing class is fine
    ::CreateWindowExA(0, className, "", style, rect.left, rect.top, rect.Width(), rect.Height(), parent,
                      (HMENU)(UINT_PTR)id, instance, this);
    if (!m_hWnd) {
        m_dwLastError = ::GetLastError();
        return false;
    }
    return true;
}

bool CNoxWindow::PreProcessMessage(MSG*, LRESULT&) { return false; }

// Lists and pointers are emptied after their contents are deleted, so a second run finds nothing.
// This is needed, since Destroy and later the destructor both come here.
void CNoxWindow::_I_ReleaseOwned(bool checkBoxes)
{
    // The list holds CNoxBitmap objects themselves (no derived kinds), which
    // have no virtual destructor by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    for (int i = 0; i < m_Bitmaps.GetSize(); ++i)
        delete m_Bitmaps[i]; // a shared bitmap only forgets its handle
#pragma GCC diagnostic pop
    m_Bitmaps.RemoveAll();
    for (int i = 0; i < m_GdiObjects.GetSize(); ++i)
        if (m_GdiObjects[i])
            ::DeleteObject(m_GdiObjects[i]);
    m_GdiObjects.RemoveAll();
    // Children go in reverse order of the list.
    for (int i = m_TemplateChildren.GetSize() - 1; i >= 0; --i) {
        CNoxWindow* child = m_TemplateChildren[i];
        // The state has to be read while the check box still exists, hence before the delete.
        if (checkBoxes && child)
            _I_NoteCheckbox(child);
        delete child;
    }
    m_TemplateChildren.RemoveAll();
    // Deleting null is allowed, so a window without bars needs no test. The pointers must be null
    // afterwards because GetClientRect and EventHandler_EnableWindow take a non-null pointer for a
    // living bar.
    delete m_pHScroll;
    delete m_pVScroll;
    m_pHScroll = m_pVScroll = nullptr;
}

void CNoxWindow::_I_NoteCheckbox(CNoxWindow* child)
{
    // The name is compared before the cast, so GetSelected() is called only on an object that
    // reports itself as exactly that class. The flag is only ever set here: one selected box among
    // several is enough.
    if (child->GetClass() == "CNoxCheckbox" && static_cast<CNoxCheckbox*>(child)->GetSelected())
        m_dwDialogFlags |= DLGF_CHECKBOXSELECTED;
}

bool CNoxWindow::Destroy()
{
    // In dialog mode the check boxes leave their state in the dialog flags, where GetDialogFlags
    // can still read it after the controls are gone.
    _I_ReleaseOwned((m_dwDialogFlags & DLGF_DIALOGMODE) != 0);
    if (m_hWnd) {
        // Here m_hWnd stays set while the window is destroyed, so handlers called on the way can
        // still use it; the destructor does the opposite. The object survives and may create a
        // window again.
        HWND hwnd = m_hWnd;
        ::DestroyWindow(hwnd);
        m_hWnd = nullptr;
    }
    return true;
}

bool CNoxWindow::Attach(HWND hwnd)
{
    // Only stores the handle, and only when none is held; neither the map nor the window's
    // procedure changes. The result tells whether hwnd was non-null, not whether it was taken.
    if (!m_hWnd)
        m_hWnd = hwnd;
    return hwnd != nullptr;
}

HWND CNoxWindow::Detach()
{
    // The window lives on and is now the caller's to destroy; the destructor skips its window part
    // when m_hWnd is null.
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    return hwnd;
}

// ---- Default event handling ------------------------------------------------------------

void CNoxWindow::EventHandler_Mouse(CNoxMouseEvent&) {}
bool CNoxWindow::EventHandler_Timer(UINT) { return false; }
bool CNoxWindow::EventHandler_MenuItem(UINT) { return false; }
bool CNoxWindow::EventHandler_ButtonClick(UINT) { return false; }
bool CNoxWindow::EventHandler_Accelerator(UINT) { return false; }
bool CNoxWindow::EventHandler_MenuCommand(UINT, HWND, UINT) { return false; }
bool CNoxWindow::EventHandler_Close() { return true; }
void CNoxWindow::EventHandler_MonitorPower(bool) {}
void CNoxWindow::EventHandler_ActivateScreensaver() {}
// Kept in client coordinates of the parent, or in screen coordinates without one. An override that
// still wants m_InitialRect filled has to call this version.
void CNoxWindow::EventHandler_Create() { m_InitialRect = GetWindowRect(false); }
bool CNoxWindow::EventHandler_Size(CNoxSize) { return true; }
bool CNoxWindow::EventHandler_Move(CNoxPoint) { return true; }
bool CNoxWindow::EventHandler_ShowWindow(bool) { return true; }
bool CNoxWindow::EventHandler_Activate(bool, bool, HWND) { return true; }
void CNoxWindow::EventHandler_Destroy() {}
void CNoxWindow::EventHandler_SetFocus(HWND) {}
void CNoxWindow::EventHandler_KillFocus(HWND) {}
void CNoxWindow::EventHandler_EnableWindow(bool enabled)
{
    // The framework bars are windows of their own and would otherwise stay usable beside a
    // disabled content.
    if (m_pHScroll)
        m_pHScroll->EnableWindow(enabled);
    if (m_pVScroll)
        m_pVScroll->EnableWindow(enabled);
}
bool CNoxWindow::EventHandler_SetText(CNoxString text)
{
    // Keeps the stored title in step with the window; an override should do the same, or
    // GetWindowTextW returns the old text.
    m_Title = text;
    return true;
}
void CNoxWindow::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&)
{
    // Paints the whole canvas and ignores the update rectangle. The frame comes after the fill,
    // which would cover it otherwise.
    CNoxSize s = canvas.GetBitmapSize();
    canvas.FillRect(0, 0, s.cx, s.cy, m_Theme.Get(0));
    if (GetStyle() & WS_BORDER)
        canvas.FrameRect(0, 0, s.cx, s.cy, m_Theme.Get(1));
}
void CNoxWindow::EventHandler_Quit() {}
bool CNoxWindow::Eventhandler_EraseBackground(CNoxCanvas&) { return true; }
bool CNoxWindow::EventHandler_SetCursor(CNoxPoint, WORD) { return false; }
void CNoxWindow::EventHandler_GetMinMaxInfo(MINMAXINFO*) {}
void CNoxWindow::EventHandler_KeyEvent(KeyEvent&) {}
bool CNoxWindow::EventHandler_InitDialog() { return true; }
bool CNoxWindow::EventHandler_Scroll(ScrollEvent&) { return true; }
void CNoxWindow::EventHandler_EditCut() {}
void CNoxWindow::EventHandler_EditCopy() {}
void CNoxWindow::EventHandler_EditPaste() {}
bool CNoxWindow::EventHandler_EditUndo() { return true; }
void CNoxWindow::EventHandler_HotKey(HotKeyEvent&) {}
void CNoxWindow::EventHandler_Print(PrintEvent& event)
{
    CNoxWindowCanvas own(m_hWnd);
    // The background is filled before the visibility test, so a hidden window still leaves a white
    // area when both flags are set.
    if (event.bEraseBackground) {
        CNoxSize s = event.Canvas.GetBitmapSize();
        event.Canvas.FillRect(0, 0, s.cx, s.cy, 0xFFFFFF);
    }
    if (event.bCheckVisible && (!m_hWnd || !IsVisible()))
        return;
    if (event.bClient) {
        CNoxSize s = own.GetBitmapSize();
        own.Draw(&event.Canvas, 0, 0, 0, 0, s.cx, s.cy);
    }
}
void CNoxWindow::EventHandler_Char(char) {}
void CNoxWindow::EventHandler_ContextMenu() {}
LRESULT CNoxWindow::EventHandler_UnhandledMessage(MSG& msg)
{
    // An override that keeps a message from getting here also takes away the system's standard
    // behaviour for it, such as drawing the frame or moving by the title bar.
    return ::DefWindowProcW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}
bool CNoxWindow::EventHandler_NoxEvent(NoxNotification&) { return false; }
bool CNoxWindow::EventHandler_SetScrollbarPos(bool, CNoxScrollbar*) { return false; }
void CNoxWindow::EventHandler_InitDialogCtrls() {}
// The results 1 and 2 equal IDOK and IDCANCEL. Both defaults only record the answer and destroy
// nothing.
void CNoxWindow::Eventhandler_DialogOK() { m_nDialogResult = 1; }
void CNoxWindow::Eventhandler_DialogCancel() { m_nDialogResult = 2; }
void CNoxWindow::EventHandler_Help(HELPINFO*) {}
DWORD CNoxWindow::EventHandler_Thread(UINT, unsigned long long, unsigned long long) { return 0; }
bool CNoxWindow::_I_GetConsumesTab() { return false; }

void CNoxWindow::_I_CloseWindow()
{
    // While a modal loop runs the window is still in use by it, so only the result is set, through
    // the virtual cancel handler. By default GetDialogResult then gives 2.
    if (m_bModalLoop) {
        Eventhandler_DialogCancel();
        return;
    }
    Destroy();
}

// ---- Plain operations ------------------------------------------------------------------

void CNoxWindow::ShowWindow(bool show)
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}
void CNoxWindow::Minimize()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
}
void CNoxWindow::Maximize()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_MAXIMIZE);
}
void CNoxWindow::Normalize()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
}
// IsWindowVisible also looks at the parents: a shown child of a hidden window counts as invisible.
bool CNoxWindow::IsVisible() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
bool CNoxWindow::IsEnabled() const { return m_hWnd && ::IsWindowEnabled(m_hWnd); }
void CNoxWindow::EnableWindow(bool enable)
{
    if (!m_hWnd)
        return;
    ::EnableWindow(m_hWnd, enable);
    // Reaches direct children only. Enabling the window also enables children that had been
    // disabled one by one, so such states must be set again afterwards.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ::EnableWindow(c, enable);
    RedrawWindow();
}
void CNoxWindow::RedrawWindow()
{
    // RDW_UPDATENOW makes the window paint before this call returns, so it must not be used from
    // within painting.
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
DWORD CNoxWindow::GetStyle() const { return m_hWnd ? (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) : 0; }
DWORD CNoxWindow::GetExStyle() const { return m_hWnd ? (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE) : 0; }
// The system caches frame styles: a changed border or caption shows only after a SetWindowPos with
// SWP_FRAMECHANGED, which is left to the caller.
void CNoxWindow::SetStyle(DWORD style)
{
    if (m_hWnd)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)style);
}
void CNoxWindow::SetExStyle(DWORD style)
{
    if (m_hWnd)
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, (LONG)style);
}
// Removal comes first, so a bit named in both stays set: style 0x6 with remove 0x2 and add 0x3
// gives 0x7.
void CNoxWindow::ModifyStyle(DWORD remove, DWORD add) { SetStyle((GetStyle() & ~remove) | add); }
void CNoxWindow::ModifyExStyle(DWORD remove, DWORD add) { SetExStyle((GetExStyle() & ~remove) | add); }

CNoxRect CNoxWindow::GetWindowRect(bool screen) const
{
    if (!m_hWnd)
        return CNoxRect();
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &r);
    CNoxRect result(r.left, r.top, r.right, r.bottom);
    // For a popup window GetParent returns the owner, so its rectangle then also becomes relative
    // to that window.
    HWND parent = ::GetParent(m_hWnd);
    if (!screen && parent) {
        // Only the corner is converted and the size is added back. With the parent's client area
        // starting at (100,50), a window at (120,80)-(220,110) on screen becomes (20,30)-(120,60).
        POINT tl = {r.left, r.top};
        ::ScreenToClient(parent, &tl);
        result.SetRect(tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top));
    }
    return result;
}

CNoxRect CNoxWindow::GetClientRect(bool withoutBars) const
{
    if (!m_hWnd)
        return CNoxRect();
    RECT r = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &r);
    CNoxRect result(r.left, r.top, r.right, r.bottom);
    if (withoutBars) {
        // A bar takes its room as soon as its object exists, shown or not. With both bars and
        // metrics of 17, a client area of 300 x 200 leaves 283 x 183.
        if (m_pHScroll)
            result.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
        if (m_pVScroll)
            result.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    }
    return result;
}

CNoxSize CNoxWindow::GetSize() const { return GetWindowRect(true).Size(); }
// Without redraw, SWP_NOREDRAW also stops the repainting of parent areas that were uncovered, so
// the caller has to repaint later.
void CNoxWindow::SetSize(CNoxSize size, bool redraw)
{
    if (!m_hWnd)
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
    if (redraw)
        RedrawWindow();
}
void CNoxWindow::SetWindowPos(int x, int y)
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CNoxWindow::SetWindowSize(int w, int h)
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CNoxWindow::SetWindowPos(int x, int y, int w, int h)
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}
void CNoxWindow::SetWindowZOrder(HWND after)
{
    if (!m_hWnd)
        return;
    ::SetWindowPos(m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow();
}
// SWP_NOACTIVATE is not passed here, unlike in the other position calls, so this may also activate
// the window.
void CNoxWindow::SetTopMost(bool on)
{
    if (!m_hWnd)
        return;
    ::SetWindowPos(m_hWnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow();
}
HWND CNoxWindow::SetActiveWindow() { return m_hWnd ? ::SetActiveWindow(m_hWnd) : nullptr; }
bool CNoxWindow::BringWindowToTop() { return m_hWnd && ::BringWindowToTop(m_hWnd); }
void CNoxWindow::SetFocus()
{
    if (m_hWnd)
        ::SetFocus(m_hWnd);
}
HWND CNoxWindow::GetParent() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }
// Returns the previous parent. The system does not adjust WS_CHILD and WS_POPUP, so a change
// between child and top-level window needs ModifyStyle as well.
HWND CNoxWindow::SetParent(HWND parent) { return m_hWnd ? ::SetParent(m_hWnd, parent) : nullptr; }

void CNoxWindow::ScreenToClient(CNoxPoint* p) const
{
    if (!m_hWnd || !p)
        return;
    POINT pt = {p->x, p->y};
    ::ScreenToClient(m_hWnd, &pt);
    p->Set(pt.x, pt.y);
}
void CNoxWindow::ClientToScreen(CNoxPoint* p) const
{
    if (!m_hWnd || !p)
        return;
    POINT pt = {p->x, p->y};
    ::ClientToScreen(m_hWnd, &pt);
    p->Set(pt.x, pt.y);
}
void CNoxWindow::ScreenToClient(CNoxRect* r) const
{
    if (!m_hWnd || !r)
        return;
    // Moves the rectangle by the shift of its top left corner, so width and height stay exact.
    CNoxPoint tl = r->TopLeft();
    ScreenToClient(&tl);
    r->Move(tl.x - r->left, tl.y - r->top);
}
void CNoxWindow::ClientToScreen(CNoxRect* r) const
{
    if (!m_hWnd || !r)
        return;
    CNoxPoint tl = r->TopLeft();
    ClientToScreen(&tl);
    r->Move(tl.x - r->left, tl.y - r->top);
}
CNoxPoint CNoxWindow::GetCursorPos() const
{
    if (!m_hWnd)
        return CNoxPoint();
    // The result is negative when the cursor is to the left of or above the client area.
    CNoxPoint p = CNoxPoint::GetCursorPos();
    ScreenToClient(&p);
    return p;
}
void CNoxWindow::SetWindowTextW(CNoxString text)
{
    if (!m_hWnd)
        return;
    m_Title = text;
    ::SetWindowTextA(m_hWnd, text.c_str());
}
// Answers from the stored copy without asking the window, so whatever changes the text must keep
// m_Title current.
CNoxString CNoxWindow::GetWindowTextW() const { return m_Title; }
// Only remembers the handle: nothing is sent to the window and nothing is repainted.
void CNoxWindow::SetFont(HFONT font) { m_hFont = font; }
void CNoxWindow::SetFont(CNoxFont* font)
{
    if (font)
        m_hFont = font->GetHandle();
}
void CNoxWindow::StartTimer(UINT id, DWORD ms)
{
    // With no callback the ticks arrive as WM_TIMER messages. Starting an id that already runs
    // replaces that timer with the new interval.
    if (m_hWnd)
        ::SetTimer(m_hWnd, id, ms, nullptr);
}
void CNoxWindow::StopTimer(UINT id)
{
    if (m_hWnd)
        ::KillTimer(m_hWnd, id);
}
HWND CNoxWindow::SetCapture(bool forwardToBars)
{
    if (!m_hWnd)
        return nullptr;
    m_bForwardMouseToBars = forwardToBars;
    // The former holder is kept so that ReleaseCapture can hand the mouse back to it; each call
    // here should be matched by one there.
    m_hPrevCapture = ::SetCapture(m_hWnd);
    return m_hPrevCapture;
}
void CNoxWindow::ReleaseCapture()
{
    if (!m_hWnd)
        return;
    ::ReleaseCapture();
    // A popup opened from a window that held the mouse thus returns it on closing. The handle is
    // then forgotten so that it is not used twice.
    if (m_hPrevCapture) {
        ::SetCapture(m_hPrevCapture);
        m_hPrevCapture = nullptr;
    }
}
bool CNoxWindow::RegisterHotKey(int id, UINT modifiers, UINT key) { return m_hWnd && ::RegisterHotKey(m_hWnd, id, modifiers, key); }
// After success the system owns the region, and the caller must neither use nor delete it; after a
// failure it remains the caller's.
bool CNoxWindow::SetWindowRegion(HRGN region) { return m_hWnd && ::SetWindowRgn(m_hWnd, region, TRUE); }
HRGN CNoxWindow::GetWindowRegion() const
{
    if (!m_hWnd)
        return nullptr;
    // GetWindowRgn copies into an existing region, so an empty one is made first. It is deleted
    // again when there is nothing to return; an empty region is reported like none at all.
    HRGN r = ::CreateRectRgn(0, 0, 0, 0);
    int kind = ::GetWindowRgn(m_hWnd, r);
    if (kind == ERROR || kind == NULLREGION) {
        ::DeleteObject(r);
        return nullptr;
    }
    return r;
}

bool CNoxWindow::_I_ChildFocus(HWND window, bool withChildren) const
{
    // GetFocus sees only windows of the calling thread's message queue, so from a worker thread
    // this finds nothing.
    HWND focus = ::GetFocus();
    for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (c == focus)
            return true;
        if (withChildren && _I_ChildFocus(c, withChildren))
            return true;
    }
    return false;
}

bool CNoxWindow::IsFocused(bool withChildren) const
{
    if (!m_hWnd)
        return false;
    if (::GetFocus() == m_hWnd)
        return true;
    // With withChildren the search goes down through all levels, not just the direct children.
    return withChildren && _I_ChildFocus(m_hWnd, true);
}

CNoxString CNoxWindow::GetLastErrorString() const
{
    char* text = nullptr;
    // The system allocates the buffer, and it must be freed with LocalFree after the string is
    // built. Inserts are ignored because some system messages contain placeholders for which there
    // are no arguments here. An unknown code yields an empty string.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, m_dwLastError, 0, (LPSTR)&text, 0, nullptr);
    CNoxString result(n && text ? text : "");
    if (text)
        ::LocalFree(text);
    return result;
}

void CNoxWindow::SetScaleParameter(CNoxPoint point, CNoxSize size)
{
    m_ScalePoint = point;
    m_ScaleSize = size;
}

void CNoxWindow::SetNotificationCallback(void* function, void* value)
{
    // Through an integer: a function pointer kept as void* by the interface.
    m_pfnNotify = reinterpret_cast<NoxNotificationCallback>(reinterpret_cast<INT_PTR>(function));
    // Handed back unchanged on each call, so what it points to must live as long as the callback
    // is set. A null function switches the callback off.
    m_pNotifyValue = value;
}

// ---- Notifications -------------------------------------------------------------------

void CNoxWindow::_I_InitNotification()
{
    // The whole record is replaced, so no result or menu from the previous notification is carried
    // along.
    m_Notification = NoxNotification();
    m_Notification.SourceClass = GetClass();
    m_Notification.pSource = this;
}

// Returns the window's single shared record: the next default notification overwrites it, so it
// must be filled in and sent before another one is made.
NoxNotification* CNoxWindow::_I_MakeNotify_Default(UINT code)
{
    _I_InitNotification();
    m_Notification.nCode = code;
    return &m_Notification;
}

LRESULT CNoxWindow::_I_NotifyParent(UINT code, NoxNotification* record, bool send, HWND target)
{
    if (!record) {
        _I_InitNotification();
        m_Notification.nCode = code;
        record = &m_Notification;
    }
    // Without a window there is no parent either; the callback still gets its turn, but nothing is
    // delivered.
    if (!target)
        target = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!record->hMenu && m_hWnd)
        record->hMenu = ::GetMenu(m_hWnd);
    // Only empty fields are filled, so a notification passed up through several windows keeps its
    // first source and code.
    if (!record->pSource)
        record->pSource = this;
    if (!record->nCode)
        record->nCode = code;
    bool postedCopy = NoxNotificationRecords::IsPosted(record);
    // The callback comes before any delivery. The result is read before a posted record is
    // released, since the record is gone afterwards.
    if (m_pfnNotify && m_pfnNotify(record, m_pNotifyValue)) {
        int result = record->nResult;
        if (postedCopy)
            NoxNotificationRecords::Release(record);
        return result;
    }
    // Taken now, because a posted record may already have been read and freed by the target's
    // thread when PostMessage returns.
    int result = record->nResult;
    if (send) {
        if (target) {
            // A receiving framework window reads only records that are known as in flight, so the
            // record is announced for exactly the duration of the call.
            NoxNotificationRecords::BeginSend(record);
            ::SendMessageW(target, code, NOXN_MARKER_SENT, (LPARAM)record);
            NoxNotificationRecords::EndSend(record);
        }
        return record->nResult;
    }
    // Each post carries its own record; one already posted travels on.
    NoxNotification* posted = postedCopy ? record : NoxNotificationRecords::NewPosted(*record);
    // The target is noted before posting, as the message may be handled in another thread at once.
    // If there is no target or the post fails, nobody will receive the record and it is released
    // here.
    bool framework = target && FromHandle(target);
    if (framework)
        NoxNotificationRecords::SetTarget(posted, target);
    if (!target || !::PostMessageW(target, code, NOXN_MARKER_POSTED, (LPARAM)posted))
        NoxNotificationRecords::Release(posted);
    else if (!framework)
        NoxNotificationRecords::HandOver(posted);
    return result;
}

LRESULT CNoxWindow::_I_Notification(MSG& msg)
{
    // Filled from the message itself, so the handler gets a usable notification even when lParam
    // names no known record.
    NoxNotification local;
    local.pSource = this;
    local.SourceClass = GetClass();
    local.nCode = msg.message;
    local.nValue = (INT_PTR)msg.wParam;
    NoxNotification* incoming = (NoxNotification*)msg.lParam;
    // Only records the framework has in flight are read.
    if (incoming && !NoxNotificationRecords::IsKnown(incoming))
        incoming = nullptr;
    // The lowest bit of the marker tells sent from posted, so the sent marker has to be odd and
    // the posted one even.
    bool sent = (msg.wParam & 1) != 0;
    // Read now: the copy is this window's to pass on or free, and no
    // longer on its way to it.
    if (incoming && !sent)
        NoxNotificationRecords::SetTarget(incoming, nullptr);
    // The handler works on a copy; what it changes there does not reach the record passed further
    // up.
    if (incoming)
        local = *incoming;
    if (EventHandler_NoxEvent(local)) {
        // A consumed posted record ends here and must be freed; a sent one still belongs to its
        // sender.
        if (incoming && !sent)
            NoxNotificationRecords::Release(incoming);
        return local.nResult;
    }
    // A message without a usable record goes up as well, with a fresh one that names this window
    // as source.
    if (!incoming) {
        _I_InitNotification();
        m_Notification.nCode = msg.message;
        incoming = &m_Notification;
    }
    // A null target means the parent, so an unconsumed notification climbs window by window. A
    // posted record may be freed in this call, which is why the result comes from the local copy.
    _I_NotifyParent(msg.message, incoming, sent, nullptr);
    return local.nResult;
}
