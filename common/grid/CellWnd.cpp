#include "CellWnd.h"
#include "QorGrid.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CCellWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_EN_KILLFOCUS(QORGRID_EDIT_ID & 0xFFFF, OnEditKillFocus)
END_MESSAGE_MAP()

CCellWnd::~CCellWnd()
{
    if (m_hBrush)
        ::DeleteObject(m_hBrush);
}

CQorGrid* CCellWnd::I_Grid() const
{
    if (m_pGrid)
        return m_pGrid;
    return dynamic_cast<CQorGrid*>(GetParent());
}

// ---- mouse: handed to the grid; clicks are dropped while its mouse is locked ----

void CCellWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CQorGrid* grid = I_Grid();
    if (!grid || grid->GetLockMouseEvent())
        return;
    if (grid->OnLeftButtonDown(flags, point))
        grid->EventLButtonDown(flags, point);
    Default();
}

void CCellWnd::OnLButtonUp(UINT flags, CPoint point)
{
    CQorGrid* grid = I_Grid();
    if (!grid || grid->GetLockMouseEvent())
        return;
    grid->MouseLButtonUp(flags, point);
    if (grid->OnLeftButtonUp(flags, point))
        grid->EventLButtonUp(flags, point);
    Default();
}

void CCellWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    CQorGrid* grid = I_Grid();
    if (!grid || grid->GetLockMouseEvent())
        return;
    grid->EventLButtonDblClk(flags, point);
    Default();
}

void CCellWnd::OnRButtonDown(UINT flags, CPoint point)
{
    CQorGrid* grid = I_Grid();
    if (!grid || grid->GetLockMouseEvent())
        return;
    grid->EventRButtonDown(flags, point);
    Default();
}

void CCellWnd::OnRButtonUp(UINT flags, CPoint point)
{
    CQorGrid* grid = I_Grid();
    if (!grid || grid->GetLockMouseEvent())
        return;
    grid->EventRButtonUp(flags, point);
    Default();
}

// Moves and the wheel reach the grid even while its clicks are locked.
void CCellWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (CQorGrid* grid = I_Grid()) {
        grid->MouseMove(flags, point);
        grid->EventMouseMove(flags, point);
    }
    Default();
}

BOOL CCellWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (CQorGrid* grid = I_Grid())
        grid->EventMouseWheel(flags, delta, point);
    return (BOOL)Default();
}

BOOL CCellWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    CQorGrid* grid = I_Grid();
    if (grid && grid->GetLockCursor())
        return FALSE;
    return (BOOL)Default();
}

void CCellWnd::OnPaint()
{
    CPaintDC dc(this);
    CQorGrid* grid = I_Grid();
    CDC* picture = grid ? grid->GetMainDC() : nullptr;
    if (!picture)
        return;
    CRect client;
    GetClientRect(&client);
    dc.BitBlt(0, 0, client.Width(), client.Height(), picture, 0, 0, SRCCOPY);
}

BOOL CCellWnd::OnEraseBkgnd(CDC*)
{
    CQorGrid* grid = I_Grid();
    return grid && grid->GetMainDC() ? TRUE : (BOOL)Default();
}

// The editor's EN_KILLFOCUS: the cell ends its edit through its own focus
// handling, so the notification is only taken here.
void CCellWnd::OnEditKillFocus() {}

// ---- the horizontal wheel -------------------------------------------------------

namespace {
// The horizontal wheel (tilt; a positive delta is to the right) moves the
// horizontal bar by the system's characters per notch in the average width
// of the grid's standard font, a fine wheel's smaller delta by its share.
// An open editor ends first, as with the vertical wheel.
void TiltGrid(CQorGrid& grid, short delta)
{
    CQorXScrollBar* bar = grid.GetHScrollBar();
    if (!bar || !bar->GetSafeHwnd() || delta == 0)
        return;
    if (CQorGridCell* active = CQorGridCell::GetActiveCell())
        if (active->GetParent() == &grid && active->GetEditPointer()) {
            active->CloseEdit(true);
            if (active->GetEditPointer())
                return;
        }
    UINT chars = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0);
    int average = 0;
    if (HDC dc = ::GetDC(nullptr)) {
        HGDIOBJ font = grid.GetCellStdFont()->GetSafeHandle();
        HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
        TEXTMETRICW tm = {};
        if (::GetTextMetricsW(dc, &tm))
            average = tm.tmAveCharWidth;
        if (old)
            ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
    }
    if (average <= 0)
        average = 8;
    int step = (int)((long long)average * (int)chars * delta / WHEEL_DELTA);
    if (step == 0)
        step = delta > 0 ? 1 : -1;
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE};
    bar->GetScrollInfo(&info);
    const int limit = std::max(0, info.nMax - (int)info.nPage);
    int x = 0, y = 0;
    grid.GetScrollPosition(x, y);
    const int next = std::max(0, std::min(x + step, limit));
    if (next == x)
        return;
    // Drawn anew as the vertical wheel draws.
    grid.SetScrollPos(next, y, false);
    grid.ArangeContent();
    grid.OnFinishDraw();
    grid.GridHScroll();
}
} // namespace

// ---- keys: the current cell first, then the grid's OnKeyDown hook -------------

BOOL CCellWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEHWHEEL && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        if (CQorGrid* grid = I_Grid()) {
            TiltGrid(*grid, (short)HIWORD(msg->wParam));
            return TRUE;
        }
    }
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
        if (CQorGrid* grid = I_Grid()) {
            int x = -1, y = -1;
            grid->GetCurrentCell(x, y);
            CQorGridCell* cell = grid->GetCellPointer(x, y);
            if (cell && cell->ProcessCellMessage(msg) == 1)
                return TRUE;
            MSG copy = *msg;
            ::TranslateMessage(&copy);
            grid->OnKeyDown((UINT)msg->wParam);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(msg);
}

// ---- colour of the in-place editor --------------------------------------------

HBRUSH CCellWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    HBRUSH standard = CWnd::OnCtlColor(dc, wnd, ctlColor);
    if (m_hBrush) {
        ::DeleteObject(m_hBrush);
        m_hBrush = nullptr;
    }
    CQorGridCell* cell = CQorGridCell::GetActiveCell();
    if (!cell)
        return standard;
    COLORREF background = cell->GetBkColor();
    COLORREF text = cell->GetTextColor();
    CQorGrid* grid = cell->GetParent();
    if (grid && cell->IsFlagSet(QGF_SELECTED) && !(cell->GetStyleEx() & 0x80000000000ULL)) {
        bool inverted = false;
        background = grid->GetSelectionColor();
        if (background == 0xFF000000) {
            background = cell->GetBkColor() ^ 0xFFFFFF;
            inverted = true;
        }
        // Without a selection text colour the text follows the background:
        // inverted with it, else the cell's own. The no-colour markers
        // themselves never reach the DC.
        text = grid->GetSelectionTextColor();
        if (text == 0xFF000000)
            text = inverted ? (cell->GetTextColor() ^ 0xFFFFFF) : cell->GetTextColor();
    }
    m_hBrush = ::CreateSolidBrush(background);
    dc->SetBkColor(background);
    dc->SetTextColor(text);
    return m_hBrush;
}
