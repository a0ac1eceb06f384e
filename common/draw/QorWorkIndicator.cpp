#include "CmnPch.h"
#include "QorWorkIndicator.h"
#include "DrawTools.h"
#include "OwnedWorker.h"
#include "PointerHelper.h"
#include <math.h>
#include <mmsystem.h>
#include <vector>

namespace {

const double kRingStep = 0.1745327777777778; // about 10 degrees
const double kDegree = 0.01745327;
const double kPercentStep = 0.0628318001; // one per cent of the circle

// The direction of angle t (0 = up, growing clockwise) as a point 100 pixels
// from the centre, the form Arc takes its start and end in.
POINT Direction(int cx, int cy, double t)
{
    POINT p = {cx + (int)(100 * sin(t)), cy - (int)(100 * cos(t))};
    return p;
}

// Counter-clockwise (the device context's default) from direction from to to.
void ArcBetween(HDC dc, int cx, int cy, int radius, double from, double to)
{
    POINT a = Direction(cx, cy, from), b = Direction(cx, cy, to);
    ::Arc(dc, cx - radius, cy - radius, cx + radius, cy + radius, a.x, a.y, b.x, b.y);
}

HWND HostWindow(CWnd* host)
{
    HWND h = host ? host->GetSafeHwnd() : nullptr;
    return h && ::IsWindow(h) ? h : nullptr;
}

// A client device context of a window of another thread, released at the end.
class CClientHdc
{
public:
    explicit CClientHdc(HWND window) : m_hWnd(window), m_hDC(::GetDC(window)) {}
    ~CClientHdc()
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
    }
    CClientHdc(const CClientHdc&) = delete;
    CClientHdc& operator=(const CClientHdc&) = delete;
    operator HDC() const { return m_hDC; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

// A pen or brush selected for the scope.
class CSelected
{
public:
    CSelected(HDC dc, HGDIOBJ object) : m_hDC(dc), m_hObject(object), m_hOld(::SelectObject(dc, object)) {}
    ~CSelected()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hObject);
    }
    CSelected(const CSelected&) = delete;
    CSelected& operator=(const CSelected&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hObject;
    HGDIOBJ m_hOld;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM param)
{
    ((std::vector<HWND>*)param)->push_back(window);
    return TRUE;
}

void RedrawNow(HWND window)
{
    if (window && ::IsWindow(window))
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

} // namespace

CQorWorkIndicator::CQorWorkIndicator(CWnd* host, IndicatorType type, WORD interval, int size, bool clearQueue)
    : m_Type(type), m_dwInterval(interval), m_pHost(host), m_hDrawWnd(nullptr), m_bRun(false),
      m_bThreadRunning(false), m_bClearQueue(clearQueue), m_pThread(nullptr), m_crColor1(0x00000000),
      m_crColor2(0x00F0F0F0), m_nPhase(0), m_nSize(size), m_nProgressRadius(0), m_nProgressThickness(5),
      m_dProgress(0.0), m_crProgress1(0x00A0A0A0), m_crProgress2(0xFF000000)
{
    if (!HostWindow(host))
        return;
    m_bRun = true;
    m_bThreadRunning = true;
    m_pThread = toolkit::StartOwnedWorker(&CQorWorkIndicator::Thread, this);
    if (!m_pThread)
        m_bRun = m_bThreadRunning = false;
}

CQorWorkIndicator::CQorWorkIndicator(const CQorWorkIndicator& other)
    : m_Type(other.m_Type), m_dwInterval(0), m_pHost(nullptr), m_hDrawWnd(nullptr), m_bRun(false),
      m_bThreadRunning(false), m_bClearQueue(false), m_pThread(nullptr), m_crColor1(0), m_crColor2(0), m_nPhase(0),
      m_nSize(0), m_nProgressRadius(0), m_nProgressThickness(5), m_dProgress(0.0), m_crProgress1(0),
      m_crProgress2(0xFF000000)
{
    I_CopySettings(other);
}

CQorWorkIndicator& CQorWorkIndicator::operator=(const CQorWorkIndicator& other)
{
    if (this != &other && !m_pThread)
        I_CopySettings(other);
    return *this;
}

void CQorWorkIndicator::I_CopySettings(const CQorWorkIndicator& other)
{
    m_Type = other.m_Type;
    m_dwInterval = other.m_dwInterval;
    m_pHost = other.m_pHost;
    m_hDrawWnd = other.m_hDrawWnd;
    m_bClearQueue = other.m_bClearQueue;
    m_crColor1 = other.m_crColor1;
    m_crColor2 = other.m_crColor2;
    m_nPhase = other.m_nPhase;
    m_nSize = other.m_nSize;
    m_nProgressRadius = other.m_nProgressRadius;
    m_nProgressThickness = other.m_nProgressThickness;
    m_dProgress = other.m_dProgress;
    m_crProgress1 = other.m_crProgress1;
    m_crProgress2 = other.m_crProgress2;
}

CQorWorkIndicator::~CQorWorkIndicator()
{
    if (!m_pThread)
        return;
    m_bRun = false;
    // The thread draws with this object's members: it must have ended
    // before they go.
    toolkit::JoinOwnedWorker(m_pThread);
    m_bThreadRunning = false;
    ClearMsgQueue();
    HWND host = HostWindow(m_pHost);
    if (host) {
        RedrawNow(host);
        m_hDrawWnd = ::GetParent(host);
        RedrawNow(m_hDrawWnd);
    }
}

void CQorWorkIndicator::SetColors(COLORREF color1, COLORREF color2)
{
    m_crColor1 = color1;
    m_crColor2 = color2;
}

void CQorWorkIndicator::SetProgress(double percent)
{
    if (percent < 0.0)
        percent = 0.0;
    if (percent > 100.0)
        percent = 100.0;
    m_dProgress = percent;
}

void CQorWorkIndicator::SetProgressColors(COLORREF done, COLORREF ring)
{
    m_crProgress1 = done;
    m_crProgress2 = ring;
}

void CQorWorkIndicator::SetProgressThickness(int thickness) { m_nProgressThickness = thickness; }

void CQorWorkIndicator::ClearMsgQueue()
{
    HWND host = HostWindow(m_pHost);
    if (!m_bClearQueue || !host || ::GetWindowThreadProcessId(host, nullptr) != ::GetCurrentThreadId())
        return;
    // Only input: posted commands, notifications and timers of the host
    // must still arrive after the operation.
    std::vector<HWND> windows(1, host);
    ::EnumChildWindows(host, &CollectChild, (LPARAM)&windows);
    MSG msg;
    for (HWND window : windows) {
        while (::PeekMessageW(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_NOYIELD))
            ;
        while (::PeekMessageW(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_NOYIELD))
            ;
    }
}

UINT CQorWorkIndicator::Thread(LPVOID param)
{
    CQorWorkIndicator* self = (CQorWorkIndicator*)param;
    DWORD last = ::timeGetTime();
    while (self->m_bRun) {
        DWORD now = ::timeGetTime();
        DWORD passed = now - last;
        if (passed > self->m_dwInterval || now < last) {
            last = now;
            self->Render();
            passed = 0;
        }
        // Waits for the next frame in short steps, so that the end is seen
        // soon. The wait is a message wait of this thread (whose queue stays
        // empty): under Wine that is where what was drawn reaches the screen
        // while the host's own thread is busy.
        DWORD rest = self->m_dwInterval > passed ? self->m_dwInterval - passed : 1;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, rest > 5 ? 5 : (rest ? rest : 1), QS_ALLINPUT);
    }
    self->m_bThreadRunning = false;
    return 0;
}

void CQorWorkIndicator::Render()
{
    if (!HostWindow(m_pHost)) {
        m_bRun = false;
        return;
    }
    switch (m_Type) {
    case INDICATOR_RING:
        RenderRing();
        break;
    case INDICATOR_DOTS6:
        RenderDots(6);
        break;
    case INDICATOR_DOTS8:
        RenderDots(8);
        break;
    case INDICATOR_DOTS12:
        RenderDots(12);
        break;
    default:
        break;
    }
    if (m_dProgress > 0.0)
        RenderProgress();
}

void CQorWorkIndicator::RenderRing()
{
    HWND host = HostWindow(m_pHost);
    if (!host)
        return;
    m_nPhase++;
    if (m_nPhase > 36)
        m_nPhase -= 36;
    int r = m_nSize / 2;
    RECT client;
    ::GetClientRect(host, &client);
    int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    m_nProgressRadius = r - m_nProgressThickness - r / 2 + 6;
    CClientHdc dc(host);
    if (!dc)
        return;
    for (int i = 0; i < 36; i++) {
        COLORREF color = RGB((2 * i) % 256, (2 * i) % 256, (7 * i) % 256);
        CSelected pen(dc, ::CreatePen(PS_SOLID, r / 2, color));
        ArcBetween(dc, cx, cy, r, (m_nPhase + i + 1) * kRingStep, (m_nPhase + i) * kRingStep);
    }
}

void CQorWorkIndicator::RenderDots(int count)
{
    HWND host = HostWindow(m_pHost);
    if (!host || count <= 0)
        return;
    if (!m_hDrawWnd || !::IsWindow(m_hDrawWnd)) {
        // The host itself, or the first visible window at most four
        // parents above it; without one nothing is drawn in this frame.
        m_hDrawWnd = nullptr;
        HWND w = host;
        for (int up = 0; w && up <= 4; up++) {
            if (::IsWindowVisible(w)) {
                m_hDrawWnd = w;
                break;
            }
            w = ::GetParent(w);
        }
        if (!m_hDrawWnd)
            return;
    }
    if (::GetWindowLongW(m_hDrawWnd, GWL_STYLE) & WS_POPUP)
        return;
    // Drawn at the host's place in the drawing window's client area.
    POINT offset = {0, 0};
    if (m_hDrawWnd != host)
        ::MapWindowPoints(host, m_hDrawWnd, &offset, 1);

    RECT client;
    ::GetClientRect(host, &client);
    int cx = (client.left + client.right) / 2 + offset.x, cy = (client.top + client.bottom) / 2 + offset.y;
    int step = 360 / count;
    int dot = count == 6 ? m_nSize / 4 : count == 8 ? m_nSize / 6 : m_nSize / 8;
    int circle = m_nSize / 2;
    m_nPhase++;
    if (m_nPhase >= count)
        m_nPhase = 0;
    m_nProgressRadius = m_nSize / 2 - m_nProgressThickness / 2 - dot - 2;
    CClientHdc dc(m_hDrawWnd);
    if (!dc)
        return;
    for (int i = 0; i < count; i++) {
        COLORREF color = CDrawTools::FadeColor(m_crColor1, m_crColor2, ((m_nPhase + i) % count) * (100 / count));
        double angle = i * step * kDegree;
        int x = cx + (int)floor(sin(angle) * circle + 0.5), y = cy + (int)floor(cos(angle) * circle + 0.5);
        CSelected pen(dc, ::CreatePen(PS_SOLID, 1, color));
        CSelected brush(dc, ::CreateSolidBrush(color));
        ::Ellipse(dc, x - dot, y - dot, x + dot, y + dot);
    }
}

void CQorWorkIndicator::RenderProgress()
{
    if (!CPointerHelper::IsPointerValid(m_pHost, sizeof(CWnd)))
        return;
    HWND host = HostWindow(m_pHost);
    if (!host || m_nProgressRadius <= 2)
        return;
    RECT client;
    ::GetClientRect(host, &client);
    int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    int n = (int)floor(m_dProgress + 0.5);
    CClientHdc dc(host);
    if (!dc)
        return;
    if (n <= 0)
        return;
    // The whole ring first, then the part done clockwise from the top. One
    // arc each: arcs of one per cent are below a pixel on small rings, and
    // Wine draws such an arc, whose ends meet, as a full circle.
    if (m_crProgress2 != 0xFF000000) {
        CSelected pen(dc, ::CreatePen(PS_SOLID, m_nProgressThickness, m_crProgress2));
        ArcBetween(dc, cx, cy, m_nProgressRadius, 0.0, 0.0);
    }
    if (n < 100 && n * kPercentStep * m_nProgressRadius < 1.5)
        return; // less than a pixel and a half of arc: would come out as a full circle
    CSelected pen(dc, ::CreatePen(PS_SOLID, m_nProgressThickness, m_crProgress1));
    ArcBetween(dc, cx, cy, m_nProgressRadius, n * kPercentStep, 0.0);
}
