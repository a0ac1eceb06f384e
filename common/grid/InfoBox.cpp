// CInfoBox and CInfoboxWnd: the pop-up info box of the grid's tool tips.
#include "InfoBox.h"
#include <algorithm>

namespace {
// Posted by the timing thread to the box's own window: wParam is the
// generation of the thread.
const UINT kTimedClose = WM_APP + 0x2F1;
const UINT kBoxId = 78917;
const UINT kVisibleId = 4711;
} // namespace

// Shared by all boxes and read by the timing thread, hence atomic. It also stays true after a
// mouse-bound pop-up, until StopThread clears it before the next one.
std::atomic<bool> CInfoBox::s_bRun(false);
std::atomic<bool> CInfoBox::s_bOpen(false);
// Handed from TimePopUp to PopUp, which takes the flag back at once. Without it PopUp treats the
// call as untimed and resets m_nTime to 0.
std::atomic<bool> CInfoBox::s_bTimedRequest(false);
std::atomic<UINT> CInfoBox::s_nTime(0);

// ---- the visible window -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInfoboxWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CInfoboxWnd::OnPaint()
{
    // The background is not erased, so with content set this handler has to cover the whole client
    // area itself. BeginPaint and EndPaint also run without content: they validate the window, and
    // otherwise WM_PAINT would keep coming.
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (m_hSource) {
        BITMAP info = {};
        // The size is read from the bitmap selected at this moment, because Arrange puts a new one
        // into the same DC.
        HGDIOBJ bitmap = ::GetCurrentObject(m_hSource, OBJ_BITMAP);
        if (bitmap && ::GetObjectW(bitmap, sizeof(info), &info)) {
            ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, m_hSource, 0, 0, SRCCOPY);
            // A framed box is larger than its picture: the strip beyond it
            // shows the background.
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            HBRUSH strip = ::CreateSolidBrush(m_crStrip);
            // The right strip takes the full height and the lower one stops at the picture's
            // width, so they do not overlap. A picture of 80 by 30 in a client area of 86 by 36
            // gives {80, 0, 86, 36} and {0, 30, 80, 36}.
            RECT right = {info.bmWidth, 0, client.right, client.bottom};
            RECT below = {0, info.bmHeight, info.bmWidth, client.bottom};
            // An unframed box is as large as its picture, so both strips are empty and nothing is
            // filled.
            if (right.left < right.right)
                ::FillRect(dc, &right, strip);
            if (below.top < below.bottom)
                ::FillRect(dc, &below, strip);
            ::DeleteObject(strip);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

// ---- the box --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInfoBox, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CInfoBox::CInfoBox()
    : m_crBackground(RGB(240, 220, 30)), m_crText(0), m_nCutOff(0), m_nCutOffLength(0), m_nFrame(0),
      m_Limit{0, 0, 0, 0}, m_nPopX(0), m_nPopY(0), m_nPictureWidth(0), m_nPictureHeight(0), m_BoxRect(0, 0, 0, 0),
      m_nTime(0), m_nTolerance(0), m_bMouseBound(false), m_hFont(nullptr), m_hBoldFont(nullptr),
      m_nDlgFrame(::GetSystemMetrics(SM_CXDLGFRAME)), m_pVisible(nullptr), m_pParent(nullptr), m_hMemDC(nullptr),
      m_hBitmap(nullptr), m_hOldBitmap(nullptr), m_hPrevCapture(nullptr), m_PopCursor{0, 0}, m_hThread(nullptr),
      m_nGeneration(0)
{
    NONCLIENTMETRICSW metrics = {};
    // The call needs the structure's size filled in beforehand, or it fails.
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font = {};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        font = metrics.lfStatusFont;
    } else {
        font.lfHeight = -12;
        wcscpy_s(font.lfFaceName, L"Arial");
    }
    // Both fonts come from this one LOGFONT and differ in weight alone; slant, rotation and lines
    // of the user's status font are dropped.
    font.lfEscapement = font.lfOrientation = 0;
    font.lfItalic = font.lfUnderline = font.lfStrikeOut = FALSE;
    font.lfWeight = FW_NORMAL;
    m_hFont = ::CreateFontIndirectW(&font);
    font.lfWeight = FW_BOLD;
    m_hBoldFont = ::CreateFontIndirectW(&font);
    s_bOpen = false;
}

// Order matters here: the thread ends first, then the visible window lets go of the memory DC and
// is destroyed, and the DC and its bitmap follow. InfoBoxClosed is not called on this path.
CInfoBox::~CInfoBox()
{
    // The thread must have ended before anything of the box goes.
    StopThread();
    if (m_pVisible) {
        m_pVisible->ClearContent();
        if (m_pVisible->GetSafeHwnd())
            m_pVisible->DestroyWindow();
        delete m_pVisible;
    }
    if (GetSafeHwnd()) {
        // A box that still holds the mouse gives it back before its window goes.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        DestroyWindow();
    }
    // The DC's original bitmap goes back in first, since a bitmap that is still selected into a DC
    // cannot be deleted.
    if (m_hMemDC) {
        ::SelectObject(m_hMemDC, m_hOldBitmap);
        ::DeleteDC(m_hMemDC);
    }
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    ::DeleteObject(m_hFont);
    ::DeleteObject(m_hBoldFont);
}

// Must run before rows are added, because it empties the row list. TRUE says that the box's own
// window exists; if BuildWindow could not make the visible one, Arrange later returns without
// showing anything.
BOOL CInfoBox::Create(CWnd* parent, int flags)
{
    m_pParent = parent;
    // This window has no size and is hidden below. It serves as the receiver of the captured mouse
    // and of the thread's posted closing, while CInfoboxWnd does the showing.
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, kBoxId))
        return FALSE;
    m_nFrame = flags & IBF_FRAME;
    DeleteAll();
    BuildWindow();
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CInfoBox::BuildWindow()
{
    // A second call keeps the existing window and just takes the dialog frame style off it.
    if (m_pVisible) {
        m_pVisible->ModifyStyle(WS_DLGFRAME, 0);
        return;
    }
    if (!m_pParent)
        return;
    m_pVisible = new CInfoboxWnd;
    if (!m_pVisible->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, L"", WS_CHILD | WS_VISIBLE,
                              CRect(0, 0, 0, 0), m_pParent, kVisibleId)) {
        delete m_pVisible;
        // A null pointer is what Arrange and the closing paths test for, so a failed creation must
        // not leave the deleted object behind.
        m_pVisible = nullptr;
        return;
    }
    ::SetWindowPos(m_pVisible->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!m_hMemDC) {
        HDC screen = ::GetDC(m_pVisible->GetSafeHwnd());
        m_hMemDC = ::CreateCompatibleDC(screen);
        // A first bitmap of arbitrary size, replaced by Arrange as soon as rows are measured. The
        // DC's own bitmap is kept in m_hOldBitmap for the destructor.
        m_hBitmap = ::CreateCompatibleBitmap(screen, 100, 100);
        m_hOldBitmap = ::SelectObject(m_hMemDC, m_hBitmap);
        ::ReleaseDC(m_pVisible->GetSafeHwnd(), screen);
    }
}

void CInfoBox::DeleteAll()
{
    m_Rows.RemoveAll();
    m_Formats.RemoveAll();
}

void CInfoBox::EnableCutOff(int enable, UINT length)
{
    m_nCutOff = enable;
    m_nCutOffLength = length;
}

// Adds one or more rows, all with the same format. The text is taken by value because the loop
// consumes it from the front; an empty text still makes one empty row.
void CInfoBox::Add(CString text, UINT format)
{
    const WORD stored = (WORD)format;
    // Both arrays grow together, so index i in m_Rows and in m_Formats is the same row.
    auto row = [this, stored](const CString& t) {
        m_Rows.Add(t);
        m_Formats.Add(stored);
    };
    const int n = (int)m_nCutOffLength;
    if (!m_nCutOff || n < 3) {
        row(text);
        return;
    }
    while (text.GetLength() > n) {
        // The piece is cut back to its last space, which stays at its end. With length 10, "aaa
        // bbb ccc ddd" gives "aaa bbb cc", cut to "aaa bbb "; the rest, "ccc ddd", fits and
        // becomes the last row.
        CString piece = text.Left(n);
        while (!piece.IsEmpty() && piece[piece.GetLength() - 1] != L' ')
            piece = piece.Left(piece.GetLength() - 1);
        if (!piece.IsEmpty()) {
            row(piece);
            // The piece has at least one character, so the text shrinks on each pass and the loop
            // ends.
            text = text.Mid(piece.GetLength());
            continue;
        }
        // No space among the first n characters: up to the next one.
        const int space = text.Find(L' ', n);
        // A word without a following space is kept whole, even if it is longer than the limit.
        if (space < 0) {
            row(text);
            return;
        }
        // The space itself stays with the rest: with length 5, "abcdefgh ij" gives "abcdefgh" and
        // " ij".
        row(text.Left(space));
        text = text.Mid(space);
    }
    row(text);
}

void CInfoBox::SetRect(int left, int top, int right, int bottom)
{
    m_Limit = RECT{left, top, right, bottom};
}

// Waiting here on the window's own thread cannot deadlock, as the timing thread posts its message
// and does not wait for an answer. The message it posts on the way out is dropped later by
// WindowProc.
void CInfoBox::StopThread()
{
    s_bRun = false;
    if (!m_hThread)
        return;
    // The thread looks at the run flag every few milliseconds.
    ::WaitForSingleObject(m_hThread, 5000);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
    // Cleared after the wait, and just when this box had a thread.
    s_bOpen = false;
}

// Common path of all pop-ups. StopThread has to come before Arrange, which arms nothing while the
// run or open flag is set. Called directly, it keeps the mouse binding of the previous pop-up.
void CInfoBox::PopUp(int x, int y)
{
    if (!s_bTimedRequest)
        m_nTime = 0;
    s_bTimedRequest = false;
    StopThread();
    m_nPopX = x;
    m_nPopY = y;
    Arrange();
    m_nTolerance = 0;
}

void CInfoBox::MousePopUp(int x, int y, int tolerance)
{
    m_bMouseBound = true;
    m_nTime = 0;
    PopUp(x, y);
    // Set after PopUp, which resets the tolerance to 0.
    m_nTolerance = tolerance;
}

void CInfoBox::TimePopUp(int x, int y, UINT ms)
{
    m_bMouseBound = false;
    m_nTolerance = 0;
    m_nTime = ms;
    s_nTime = ms;
    // Must be set before PopUp, or the time stored above is lost.
    s_bTimedRequest = true;
    PopUp(x, y);
}

bool CInfoBox::IsInfoboxOpen()
{
    return s_bOpen;
}

// Measures the rows, draws the picture into the memory DC, places the visible window and then arms
// the closing, either by a timing thread or by capturing the mouse.
void CInfoBox::Arrange()
{
    // Without rows it returns before anything is drawn or armed, and the picture size keeps its
    // former value.
    if (!m_pVisible || !m_pVisible->GetSafeHwnd() || m_Rows.GetSize() == 0 || !m_hMemDC)
        return;
    // Measure: an ampersand is shown as it stands (no mnemonic prefix).
    const UINT textFlags = DT_EXPANDTABS | DT_NOPREFIX;
    int widest = 0, height = 0;
    CArray<int, int> heights;
    for (INT_PTR i = 0; i < m_Rows.GetSize(); ++i) {
        HGDIOBJ old = ::SelectObject(m_hMemDC, (m_Formats.GetAt(i) & IBF_BOLD) ? m_hBoldFont : m_hFont);
        RECT r = {0, 0, 0, 0};
        const CString& text = m_Rows.GetAt(i);
        ::DrawTextW(m_hMemDC, text, text.GetLength(), &r, DT_CALCRECT | textFlags);
        ::SelectObject(m_hMemDC, old);
        // The widest row sets the width and the heights add up, bold rows being measured in the
        // bold font. Widths of 70 and 90 with heights of 15 each give a picture of 100 by 40.
        widest = std::max(widest, (int)(r.right - r.left));
        heights.Add(r.bottom - r.top);
        height += r.bottom - r.top;
    }
    m_nPictureWidth = widest + 10;
    m_nPictureHeight = height + 10;

    HDC screen = ::GetDC(m_pVisible->GetSafeHwnd());
    // The compatible bitmap is made from the window's DC, not from the memory DC. The new one is
    // selected before the old one is deleted, because a selected bitmap cannot be deleted.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, m_nPictureWidth, m_nPictureHeight);
    ::ReleaseDC(m_pVisible->GetSafeHwnd(), screen);
    ::SelectObject(m_hMemDC, bitmap);
    ::DeleteObject(m_hBitmap);
    m_hBitmap = bitmap;

    RECT all = {0, 0, m_nPictureWidth, m_nPictureHeight};
    HBRUSH background = ::CreateSolidBrush(m_crBackground);
    ::FillRect(m_hMemDC, &all, background);
    ::DeleteObject(background);
    ::SetBkMode(m_hMemDC, TRANSPARENT);
    ::SetTextColor(m_hMemDC, m_crText);
    int top = 2;
    for (INT_PTR i = 0; i < m_Rows.GetSize(); ++i) {
        const UINT format = m_Formats.GetAt(i);
        HGDIOBJ old = ::SelectObject(m_hMemDC, (format & IBF_BOLD) ? m_hBoldFont : m_hFont);
        // Starts 5 pixels in and runs to the picture's right edge, so centred text sits slightly
        // right of the picture's middle.
        RECT r = {5, top, m_nPictureWidth, top + heights.GetAt(i)};
        const UINT align = (format & IBF_LEFT) ? DT_LEFT : (format & IBF_RIGHT) ? DT_RIGHT : DT_CENTER;
        const CString& text = m_Rows.GetAt(i);
        ::DrawTextW(m_hMemDC, text, text.GetLength(), &r, textFlags | align);
        ::SelectObject(m_hMemDC, old);
        top += heights.GetAt(i);
    }

    // The frame: one dark line, or two raised rings around two sunken ones.
    auto ring = [this](int inset, COLORREF topLeft, COLORREF bottomRight) {
        // Last pixel inside the picture: a width of 60 gives r = 59 for inset 0 and r = 56 for
        // inset 3. LineTo leaves out its end point, which is why the last line runs to l - 1.
        const int l = inset, t = inset, r = m_nPictureWidth - 1 - inset, b = m_nPictureHeight - 1 - inset;
        HPEN light = ::CreatePen(PS_SOLID, 1, topLeft), dark = ::CreatePen(PS_SOLID, 1, bottomRight);
        HGDIOBJ old = ::SelectObject(m_hMemDC, light);
        ::MoveToEx(m_hMemDC, l, b, nullptr);
        ::LineTo(m_hMemDC, l, t);
        ::LineTo(m_hMemDC, r, t);
        ::SelectObject(m_hMemDC, dark);
        ::LineTo(m_hMemDC, r, b);
        ::LineTo(m_hMemDC, l - 1, b);
        ::SelectObject(m_hMemDC, old);
        ::DeleteObject(light);
        ::DeleteObject(dark);
    };
    const COLORREF light = ::GetSysColor(COLOR_3DLIGHT), dark = ::GetSysColor(COLOR_3DDKSHADOW);
    if (!m_nFrame) {
        ring(0, dark, dark);
    } else {
        ring(0, light, dark);
        ring(1, light, dark);
        ring(2, dark, light);
        ring(3, dark, light);
    }

    m_BoxRect = CRect(m_nPopX, m_nPopY, m_nPopX + m_nPictureWidth, m_nPopY + m_nPictureHeight);
    // The picture keeps its size; the added room is the strip that CInfoboxWnd fills with the
    // background colour.
    if (m_nFrame) {
        m_BoxRect.right += 2 * m_nDlgFrame;
        m_BoxRect.bottom += 2 * m_nDlgFrame;
    }
    // The box is shifted, not shrunk. The limit comes first and the screen's edge second, so the
    // box ends on the screen even if the limit lies beyond it.
    if (m_Limit.bottom != 0 && m_Limit.bottom < m_BoxRect.bottom)
        m_BoxRect.OffsetRect(0, m_Limit.bottom - m_BoxRect.bottom);
    if (m_Limit.right != 0 && m_Limit.right < m_BoxRect.right)
        m_BoxRect.OffsetRect(m_Limit.right - m_BoxRect.right, 0);
    // The virtual screen spans all monitors and its origin may be negative, so origin and extent
    // are added.
    const int screenBottom = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int screenRight = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    if (m_BoxRect.bottom > screenBottom)
        m_BoxRect.OffsetRect(0, screenBottom - m_BoxRect.bottom);
    if (m_BoxRect.right > screenRight)
        m_BoxRect.OffsetRect(screenRight - m_BoxRect.right, 0);

    // The box rectangle is in screen coordinates; a child of a window other
    // than the desktop is placed in its parent's client coordinates.
    CRect place = m_BoxRect;
    HWND parent = ::GetParent(m_pVisible->GetSafeHwnd());
    if (parent && parent != ::GetDesktopWindow())
        ::MapWindowPoints(nullptr, parent, (POINT*)&place, 2);
    m_pVisible->SetContent(m_hMemDC);
    m_pVisible->SetStripColor(m_crBackground);
    ::SetWindowPos(m_pVisible->GetSafeHwnd(), HWND_TOPMOST, place.left, place.top, place.Width(), place.Height(),
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(m_pVisible->GetSafeHwnd(), nullptr, FALSE);
    ::UpdateWindow(m_pVisible->GetSafeHwnd());

    // PopUp has just stopped this box's thread, so normally both flags are false here.
    if (s_bRun || s_bOpen)
        return;
    s_bRun = true;
    if (!m_bMouseBound) {
        // The thread gets the window and its generation by value.
        s_bOpen = true;
        // Each arming gets its own number, so that a closing still in the queue from an earlier
        // thread can be told apart.
        const LONG generation = ++m_nGeneration;
        struct Start
        {
            HWND box;
            LONG generation;
            UINT time;
        };
        // The thread owns this block and deletes it; it is freed here just when no thread was
        // created.
        Start* start = new Start{m_hWnd, generation, m_nTime};
        m_hThread = ::CreateThread(nullptr, 0, &CInfoBox::TimingThread, start, 0, nullptr);
        if (!m_hThread) {
            delete start;
            s_bOpen = false;
        }
        return;
    }
    HWND previous = ::GetCapture();
    // Popping up again while the box already holds the mouse must not record the box as its own
    // predecessor.
    m_hPrevCapture = previous != m_hWnd ? previous : nullptr;
    ::GetCursorPos(&m_PopCursor);
    ::SetCapture(m_hWnd);
    // Without the capture no mouse move would reach the box to close it, so it is hidden again at
    // once.
    if (::GetCapture() != m_hWnd)
        m_pVisible->ShowWindow(SW_HIDE);
}

DWORD WINAPI CInfoBox::TimingThread(void* param)
{
    // Must keep the same members in the same order as the struct in Arrange, since the pointer
    // arrives untyped.
    struct Start
    {
        HWND box;
        LONG generation;
        UINT time;
    };
    Start start = *static_cast<Start*>(param);
    delete static_cast<Start*>(param);
    const DWORD begin = ::GetTickCount();
    // Ends when the time is over or when StopThread clears the flag; a time of 0 leaves just the
    // second way. From begin 0xFFFFFFF0 to tick 0x10 the difference is 0x20, that is 32 ms.
    while (s_bRun) {
        // Unsigned difference: right across the wrap of the tick count.
        if (start.time != 0 && (DWORD)(::GetTickCount() - begin) >= start.time) {
            s_bRun = false;
            break;
        }
        ::Sleep(5);
    }
    // The closing itself runs on the window's own thread.
    ::PostMessageW(start.box, kTimedClose, (WPARAM)start.generation, 0);
    // Written before the thread ends, so once StopThread's wait succeeds no late write can clear
    // the flag of the next pop-up.
    s_bOpen = false;
    return 0;
}

LRESULT CInfoBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A press while the box holds the mouse is meant for the window under
    // the pointer: the box closes and hands the press on, so that the click
    // on the cell below the tip is not lost.
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                       message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    if (press && ::GetCapture() == m_hWnd) {
        // The signed casts matter: under capture the pointer may be left of or above the window,
        // which gives negative coordinates.
        POINT screen = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        ::ClientToScreen(m_hWnd, &screen);
        if (m_pVisible)
            m_pVisible->ClearContent();
        ::ReleaseCapture();
        InfoBoxClosed();
        // The earlier holder of the mouse gets it back first, and then also receives the press in
        // place of the window under the pointer.
        if (m_hPrevCapture && ::IsWindow(m_hPrevCapture))
            ::SetCapture(m_hPrevCapture);
        m_hPrevCapture = nullptr;
        HWND target = ::GetCapture();
        if (!target)
            target = ::WindowFromPoint(screen);
        if (target && target != m_hWnd && (!m_pVisible || target != m_pVisible->GetSafeHwnd())) {
            POINT client = screen;
            ::ScreenToClient(target, &client);
            // A double click of the box's is a plain press for the window below.
            UINT down = message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN
                        : message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN
                        : message == WM_MBUTTONDBLCLK ? WM_MBUTTONDOWN
                                                      : message;
            ::PostMessageW(target, down, wParam, MAKELPARAM(client.x, client.y));
        }
        return 0;
    }
    if (message == kTimedClose) {
        // Both tests are needed. After a second TimePopUp the old message carries 1 while the
        // counter is 2; after Hide the number still matches, but the handle is null.
        if ((LONG)wParam == m_nGeneration && m_hThread) {
            ::WaitForSingleObject(m_hThread, 5000);
            ::CloseHandle(m_hThread);
            m_hThread = nullptr;
            if (m_pVisible)
                m_pVisible->ClearContent();
            InfoBoxClosed();
            s_bOpen = false;
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CInfoBox::OnMouseMove(UINT, CPoint point)
{
    const bool shown = m_pVisible && m_pVisible->GetSafeHwnd() && m_pVisible->IsWindowVisible();
    if (shown && (::GetCapture() == m_hWnd || m_bMouseBound)) {
        // Compared in screen coordinates, like the cursor position stored at the pop-up. With a
        // tolerance of 5, a move of 5 pixels keeps the box and 6 closes it.
        CPoint screen = point;
        ClientToScreen(&screen);
        if (std::abs(screen.x - m_PopCursor.x) > m_nTolerance || std::abs(screen.y - m_PopCursor.y) > m_nTolerance) {
            if (m_pVisible)
                m_pVisible->ClearContent();
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
            InfoBoxClosed();
            if (m_hPrevCapture && ::IsWindow(m_hPrevCapture))
                ::SetCapture(m_hPrevCapture);
            m_hPrevCapture = nullptr;
        }
    }
    Default();
}

// Ends a timed box at once and reports the closing through InfoBoxClosed, even if the box was
// closed before.
void CInfoBox::Hide()
{
    StopThread();
    m_nTime = 0;
    m_nTolerance = 0;
    s_bRun = false;
    if (m_pVisible && m_pVisible->GetSafeHwnd())
        ::SetWindowPos(m_pVisible->GetSafeHwnd(), nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    InfoBoxClosed();
}

void CInfoBox::InfoBoxClosed()
{
    if (m_pVisible && m_pVisible->GetSafeHwnd())
        m_pVisible->ShowWindow(SW_HIDE);
}
