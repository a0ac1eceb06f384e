/*
 * Stores 16-bit samples in a ring and plots them in a floating dialog. AddSample posts
 * WM_TRACK_REDRAW, and OnRedraw then draws at once or leaves it to OnTimer. Both end in DrawAt,
 * which renders a copy of the ring into the off-screen canvas and copies that to the window, while
 * OnPaint merely repeats the last picture.
 */
#include "VarTrackingViewer.h"
#include "WindowPositionManager.h"

namespace canview {

namespace
{
const wchar_t* const kPlacement = L"Kelmio_TrackVarWnd";
}

BEGIN_MESSAGE_MAP(CVarTrackingViewer, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_WM_GETMINMAXINFO()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_TRACK_REDRAW, OnRedraw)
END_MESSAGE_MAP()

CVarTrackingViewer::CVarTrackingViewer(const CString& caption, CWnd* parent)
    : CDialog(IDD, parent), m_Ring(CAPACITY, 0)
{
    // Set up before the early return below, because the destructor enters and deletes this lock
    // even when no window was created.
    InitializeCriticalSection(&m_cs);
    if (!Create(IDD, parent))
        return;
    CWindowPositionManager placement;
    placement.Load(this, kPlacement, true);
    SetWindowText(caption);
    ShowWindow(SW_SHOW);
    Draw(); // only the background: the picture waits for WM_PAINT
    m_bReady = true;
    // AddSample posts only once this handle is set, so the first posted redraw finds m_bReady true
    // and gets a full picture.
    EnterCriticalSection(&m_cs);
    m_hTarget = m_hWnd;
    LeaveCriticalSection(&m_cs);
}

CVarTrackingViewer::~CVarTrackingViewer()
{
    // An AddSample that takes the lock after this finds no target and posts nothing to the window
    // about to be destroyed.
    EnterCriticalSection(&m_cs);
    m_hTarget = nullptr;
    LeaveCriticalSection(&m_cs);
    if (GetSafeHwnd()) {
        I_SavePlacement();
        DestroyWindow();
    }
    DeleteCriticalSection(&m_cs);
}

void CVarTrackingViewer::I_SavePlacement()
{
    CWindowPositionManager placement;
    placement.Save(this, kPlacement);
}

void CVarTrackingViewer::AddSample(WORD value)
{
    HWND target = nullptr;
    EnterCriticalSection(&m_cs);
    // m_nWrite is the next slot to fill; in a full ring that slot holds the oldest sample, which
    // is overwritten.
    m_Ring[(size_t)m_nWrite] = value;
    m_nWrite = (m_nWrite + 1) % CAPACITY;
    if (m_nCount < CAPACITY)
        ++m_nCount;
    if (!m_bRedrawPending && m_hTarget) {
        m_bRedrawPending = true;
        target = m_hTarget;
    }
    LeaveCriticalSection(&m_cs);
    if (target)
        ::PostMessageW(target, WM_TRACK_REDRAW, 0, 0);
}

std::vector<WORD> CVarTrackingViewer::Samples()
{
    std::vector<WORD> out;
    EnterCriticalSection(&m_cs);
    out.reserve((size_t)m_nCount);
    // Adding CAPACITY keeps the left side of % from going negative: m_nWrite 5 with a full ring
    // gives 5, the oldest slot, and 5 with 5 samples gives 0.
    int first = (m_nWrite - m_nCount + CAPACITY) % CAPACITY;
    for (int i = 0; i < m_nCount; ++i)
        out.push_back(m_Ring[(size_t)((first + i) % CAPACITY)]);
    LeaveCriticalSection(&m_cs);
    return out;
}

CString CVarTrackingViewer::ReadoutText(WORD value)
{
    CString text;
    text.Format(L"0x%x (%d)", (unsigned)value, (int)value);
    return text;
}

LRESULT CVarTrackingViewer::OnRedraw(WPARAM, LPARAM)
{
    // At most one picture per REDRAW_PERIOD: a fast feed would otherwise
    // keep the window thread drawing. The pending flag stays set meanwhile,
    // so the feeding side posts nothing more.
    DWORD now = GetTickCount();
    // The unsigned difference stays right when GetTickCount wraps round to 0.
    if (now - m_dwLastDraw < REDRAW_PERIOD) {
        SetTimer(TIMER_REDRAW, REDRAW_PERIOD, nullptr);
        return 0;
    }
    I_PendingDraw();
    return 0;
}

void CVarTrackingViewer::I_PendingDraw()
{
    EnterCriticalSection(&m_cs);
    // Cleared before drawing, so that a sample arriving while the picture is made posts a new
    // message instead of staying unseen.
    m_bRedrawPending = false;
    LeaveCriticalSection(&m_cs);
    m_dwLastDraw = GetTickCount();
    Draw();
}

void CVarTrackingViewer::OnTimer(UINT_PTR id)
{
    if (id != TIMER_REDRAW) {
        Default();
        return;
    }
    // SetTimer repeats until it is killed, and one late picture is enough.
    KillTimer(TIMER_REDRAW);
    I_PendingDraw();
}

void CVarTrackingViewer::Draw()
{
    if (!GetSafeHwnd())
        return;
    CPoint mouse;
    ::GetCursorPos(&mouse);
    ScreenToClient(&mouse);
    DrawAt(mouse);
}

void CVarTrackingViewer::DrawAt(CPoint mouse)
{
    if (!GetSafeHwnd())
        return;
    CClientDC client(this);
    CRect rc;
    GetClientRect(&rc);
    // OnSize drops the canvas and the next draw makes one in the current size; an empty client
    // area leaves none.
    if (!m_Canvas.GetDC()) {
        if (rc.Width() <= 0 || rc.Height() <= 0 || !m_Canvas.Create(&client, CSize(rc.Width(), rc.Height())))
            return;
    }
    CDC* dc = &m_Canvas;
    CSize size = m_Canvas.GetDCSize();
    const int w = size.cx, h = size.cy;
    if (!m_bReady) {
        dc->FillSolidRect(0, 0, w, h, m_Settings.Col_MainBackground);
        return;
    }
    std::vector<WORD> values = Samples();
    const int n = (int)values.size();
    int lo = 65535, hi = 0;
    for (WORD v : values) {
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    // Equal samples get a range of 1, which avoids a division by zero and puts the flat curve on
    // the bottom line.
    int top = hi == lo ? lo + 1 : hi;
    // The curve keeps 5 pixels free above and 10 below: with h 150 and samples 1000 to 1010 the
    // scale is 13.5, so 1010 lands on y 5 and 1000 on y 140.
    double scale = top > lo ? (double)(h - 15) / (double)(top - lo) : 0.0;

    dc->FillSolidRect(0, 0, w, h, m_Settings.Col_ClientBackground);
    dc->FillSolidRect(5, 0, w - 5, 1, m_Settings.Col_TextColor);
    dc->FillSolidRect(0, h - 10, w, 1, m_Settings.Col_TextColor);
    m_strTop.Empty();
    m_strLow.Empty();
    {
        CCanvasFont font(dc, L"Arial", -12, FW_NORMAL);
        int fontHeight = font.GetFontHeight();
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_Settings.Col_TextColor);
        // Without samples there is no range to label.
        if (n > 0) {
            m_strTop.Format(L"%d", top);
            m_strLow.Format(L"%d", lo);
            dc->TextOut(0, 5, m_strTop);
            dc->TextOut(0, h - 10 - fontHeight, m_strLow);
        }
        // Each sample takes one pixel column: with 1000 samples and w 400 the plot starts at
        // sample 600, and the pointer at x 10 reads sample 610.
        int first = n > w ? n - w : 0;
        if (n >= 2) {
            CCanvasPen pen(dc, m_Settings.Col_HighlightTextColor, PS_SOLID, 3);
            std::vector<POINT> points;
            points.reserve((size_t)(n - first));
            for (int i = 0; first + i < n; ++i) {
                POINT p;
                p.x = i;
                p.y = (h - 10) - (int)((double)(values[(size_t)(first + i)] - lo) * scale);
                points.push_back(p);
            }
            dc->Polyline(points.data(), (int)points.size());
        }
        if (mouse.x >= 0 && mouse.x < w) {
            dc->FillSolidRect(mouse.x, 0, 1, h, m_Settings.Col_MenuHighlightColor);
            if (first + mouse.x < n) {
                CString text = ReadoutText(values[(size_t)(first + mouse.x)]);
                CSize extent = dc->GetTextExtent(text);
                int left = mouse.x + extent.cx > w ? w - extent.cx : mouse.x;
                int boxTop = mouse.y + 18 + extent.cy > h ? h - extent.cy : mouse.y + 18;
                dc->FillSolidRect(left, boxTop, extent.cx, extent.cy, m_Settings.Col_ActiveArea);
                CBrush frame(m_Settings.Col_BorderColor);
                CRect box(left, boxTop, left + extent.cx, boxTop + extent.cy);
                dc->FrameRect(&box, &frame);
                dc->TextOut(left, boxTop, text);
            }
        }
    }
    m_Canvas.Draw(&client, 0, 0);
}

void CVarTrackingViewer::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!GetSafeHwnd())
        return;
    m_Canvas.Reset();
    Draw();
}

void CVarTrackingViewer::OnPaint()
{
    CPaintDC dc(this);
    if (m_Canvas.GetDC())
        m_Canvas.Draw(&dc, 0, 0);
}

void CVarTrackingViewer::OnClose()
{
    // Closing merely hides the window; the object lives on and AddSample keeps posting redraws
    // until the destructor runs.
    I_SavePlacement();
    ShowWindow(SW_HIDE);
}

void CVarTrackingViewer::OnGetMinMaxInfo(MINMAXINFO* info)
{
    Default();
    info->ptMinTrackSize.x = MIN_WIDTH;
    info->ptMinTrackSize.y = MIN_HEIGHT;
    info->ptMaxSize.x = CAPACITY;
    info->ptMaxSize.y = MAX_HEIGHT;
}

void CVarTrackingViewer::OnMouseMove(UINT, CPoint point)
{
    Default();
    DrawAt(point);
}

} // namespace canview
