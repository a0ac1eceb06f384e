/*
 * Runs the chart window: it owns the list of data series, the drawing settings and an off-screen
 * surface that holds the finished picture. Setters such as those for scales and colours only store
 * values, which show at the next DrawChart. DrawChart rebuilds the surface if needed, paints the
 * layers onto it in a fixed order and copies the result to the window or to a target DC. OnPaint
 * and the clipboard copy reuse that surface without drawing the chart again, so changed data stays
 * unseen until DrawChart runs.
 */
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include "Clipboard.h"
#include "DrawTools.h"
#include <math.h>

using namespace chartpaint;

// Messages without an entry here go to CWnd, so a new handler needs its line in this map as well
// as its method.
BEGIN_MESSAGE_MAP(CQorChart, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KILLFOCUS()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CQorChart::CQorChart()
    : m_bIndexHelperX(false), m_bIndexHelperY(false), m_bScaleIntegerX(false), m_bScaleIntegerY(false),
      m_bAutoScaleX(true), m_bAutoScaleY(true), m_bPointHit(false), m_bRulerDragging(false),
      m_bRangeSelecting(false), m_bRangeOverlayShown(false), m_bRebuildSurface(false), m_bYScaleVisible(true),
      m_bXScaleVisible(true), m_ClientRect(0, 0, 0, 0), m_ChartRect(0, 0, 0, 0), m_LegendRect(0, 0, 0, 0),
      m_pMemDC(nullptr), m_pOverlayDC{nullptr, nullptr}, m_pBaseDC(nullptr), m_pTargetDC(nullptr),
      m_hPrevBitmap(nullptr), m_nBorderWidth(1), m_nScalaSource{0, -1}, m_nTextAngle(0), m_nLegendColPercent(80),
      m_nYParams{0, 0}, m_nXParams{0, 0}, m_nLegendWidthPercent(20), m_nHitTolleranz(5), m_nBlockWidth(20),
      m_nDigits(1), m_nMultiblockGroup(1), m_nBandTransparenz(45), m_nPieRotation(0), m_nPieHeight(20),
      m_nPieInclination(25), m_nPieTextDistance(1), m_nGantBarHeight(20), m_nGantScrollPos(0),
      m_pChartFont(nullptr), m_pTitelFont(nullptr), m_dPrintFaktor(1.0), m_dScalaFrom(0.0), m_dScalaTo(100.0),
      m_dRulerPosPercent(0.0), m_dPieScale(1.0), m_Styles(0x411), m_BkColor(::GetSysColor(COLOR_BTNFACE)),
      m_TextColor(::GetSysColor(COLOR_BTNTEXT)), m_TimeFormat(L"DD.MM.YYYY"), m_TimeFrom(L"20010101000000"),
      m_TimeTo(L"20011231235959"), m_nInfoCursor(0), m_wLastHitPoint(0), m_hResource(nullptr),
      m_wFirstSeriesMode(0), m_wDisplayMode(6), m_pGantScrollBar(nullptr), m_bExtendedScalaUse{false, false},
      m_nHighLightScalaEx(-1), m_nTargetRenderFrames(25), m_ExScalaTopHighlight(RGB(240, 96, 96)),
      m_nLabelExtentX(0), m_nLabelExtentY(0), m_bMeasuring(false), m_bDateTimeLabels(false),
      m_bUseLineAntialias(false), m_bKeepCursor(false), m_nRulerX(0), m_nRangeStartX(0), m_nRangeEndX(0),
      m_nRangeLastEndX(0), m_dRangeFrom(0.0), m_dRangeTo(0.0), m_nGantSectionHeight(30), m_nGantTotalHeight(0),
      m_fTachoLowerbound(0.0f), m_fTachoHeight(20.0f), m_fTachoRadius(50.0f), m_fTachoAngle(90.0f),
      m_fTachoSmaller(0.0f), m_fTachoPos(0.0f), m_fTachoNormLow(0.0f), m_fTachoNormHigh(0.0f),
      m_bIndicateTachoRange(false), m_nTachoSkalaDivider(0)
{
}

CQorChart::~CQorChart()
{
    // The surface, overlays and series are released before the window. If DestroyWindow still
    // sends messages, they find m_pMemDC null, and OnPaint then copies nothing.
    delete m_pGantScrollBar;
    m_pGantScrollBar = nullptr;
    I_FreeSurface();
    delete m_pChartFont;
    delete m_pTitelFont;
    m_pChartFont = m_pTitelFont = nullptr;
    ResetContent();
    for (int i = 0; i < 2; ++i) {
        if (m_pOverlayDC[i]) {
            // The overlay DC goes first because GDI does not delete a bitmap that is still
            // selected into a DC; only then can the matching m_OverlayBitmap be deleted.
            m_pOverlayDC[i]->DeleteDC();
            delete m_pOverlayDC[i];
            m_pOverlayDC[i] = nullptr;
        }
        m_OverlayBitmap[i].DeleteObject();
    }
    m_BlockSequence.RemoveAll();
    m_BarRegions.Reset();
    m_PieSlices.Reset();
    if (GetSafeHwnd())
        DestroyWindow();
}

// ---- window and surface ----------------------------------------------------

BOOL CQorChart::CreateChart(int x, int y, int cx, int cy, UINT style, CWnd* parent, UINT id)
{
    // Create takes a rectangle of corners, so position and size are converted: x 10 and cx 300
    // give a right edge of 310.
    CRect rect(x, y, x + cx, y + cy);
    // WS_CLIPCHILDREN is forced on so that copying the surface to the window does not paint over
    // child windows such as a scroll bar.
    if (!Create(nullptr, L"", style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, parent, id))
        return FALSE;
    GetClientRect(&m_ClientRect);
    I_BuildSurface(cx, cy);
    // FALSE can also mean that the window was created but its memory DC was not.
    return m_pMemDC != nullptr;
}

int CQorChart::OnCreate(LPCREATESTRUCT)
{
    // Default lets CWnd process the creation message. Returning -1 makes Windows abandon the
    // creation of the window.
    return Default() == -1 ? -1 : 0;
}

// Creates the memory DC and its bitmap, modelled on the base DC if one is set and on the window
// otherwise. It overwrites m_pMemDC without releasing it, so an existing surface must go through
// I_FreeSurface first, as ResizeChart and I_RebuildSurfaceIfNeeded do.
void CQorChart::I_BuildSurface(int cx, int cy)
{
    CDC* from = m_pBaseDC;
    CClientDC client(this);
    if (!from)
        from = &client;
    m_pMemDC = new CDC;
    if (!m_pMemDC->CreateCompatibleDC(from)) {
        delete m_pMemDC;
        m_pMemDC = nullptr;
        return;
    }
    // The bitmap is made compatible with the source DC, not the new memory DC: a fresh memory DC
    // holds a monochrome bitmap and would yield a monochrome surface. Sizes of zero or less become
    // 1, so a collapsed window still gets a bitmap.
    if (m_SurfaceBitmap.CreateCompatibleBitmap(from, cx > 0 ? cx : 1, cy > 0 ? cy : 1))
        m_hPrevBitmap = ::SelectObject(m_pMemDC->GetSafeHdc(), m_SurfaceBitmap.GetSafeHandle());
}

// Undoes I_BuildSurface and can be called repeatedly, since the pointer and the saved handle are
// cleared.
void CQorChart::I_FreeSurface()
{
    if (m_pMemDC) {
        // The DC's original bitmap is selected back first; while the surface bitmap is still
        // selected, GDI would refuse to delete it and the handle would leak.
        if (m_hPrevBitmap)
            ::SelectObject(m_pMemDC->GetSafeHdc(), m_hPrevBitmap);
        m_hPrevBitmap = nullptr;
        m_SurfaceBitmap.DeleteObject();
        m_pMemDC->DeleteDC();
        delete m_pMemDC;
        m_pMemDC = nullptr;
    } else {
        m_SurfaceBitmap.DeleteObject();
    }
}

CString CQorChart::GetVersion()
{
    return L"V 2.4.7.95";
}

CSize CQorChart::GetChartClientExtent()
{
    return CSize(m_ChartRect.Width(), m_ChartRect.Height());
}

// Computes the plot area inside the client area, in surface pixels, and stores it in m_ChartRect
// for the drawing code. For an 800 x 600 client at factor 1.0, with neither inner frame nor
// legend, it runs from (40, 1) to (760, 580). A print factor of 2.0 doubles both the client size
// and the margins.
CRect CQorChart::GetChartClientRect()
{
    double f = m_dPrintFaktor;
    // The inner frame style widens the top margin from 1 to 20 units, before scaling by the print
    // factor.
    int t = (m_Styles & STYLE_INNERFRAME) ? 20 : 1;
    if (GetSafeHwnd())
        GetClientRect(&m_ClientRect);
    m_ClientRect.right = _I_Trunc(m_ClientRect.right * f);
    m_ClientRect.bottom = _I_Trunc(m_ClientRect.bottom * f);
    m_ChartRect = CRect(_I_Trunc(40 * f), _I_Trunc(t * f), m_ClientRect.right - _I_Trunc(40 * f),
                        m_ClientRect.bottom - _I_Trunc(20 * f));
    if (m_Styles & STYLE_LEGEND) {
        // The legend takes its share of the whole client width, not of the plot area. With 800
        // pixels and 20 percent that is 160, so a right-hand legend moves the right edge from 760
        // to 600, and a left-hand one moves the left edge from 40 to 200.
        int lw = _I_Trunc(m_ClientRect.Width() / 100.0 * m_nLegendWidthPercent);
        if (m_Styles & STYLE_LEGEND_LEFT)
            m_ChartRect.left += lw;
        else
            m_ChartRect.right -= lw;
    }
    return m_ChartRect;
}

void CQorChart::SetBaseDC(CDC* dc)
{
    // The pointer is kept, not owned, and is used at the next surface build, so the DC must live
    // until then. Null returns to the window's own DC. The flag delays the rebuild until the next
    // DrawChart.
    m_pBaseDC = dc;
    m_bRebuildSurface = true;
}

void CQorChart::SetPrintFaktor(double factor)
{
    m_dPrintFaktor = factor;
    m_bRebuildSurface = true;
}

void CQorChart::ResizeChart()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // A client area without width or height, as in a minimised window, keeps the old surface
    // instead of replacing it with an empty one.
    if (client.Width() == 0 || client.Height() == 0)
        return;
    I_FreeSurface();
    m_ClientRect = client;
    // This builds at plain client size. With a print factor other than 1.0, the DrawChart below
    // replaces the surface with a scaled one.
    I_BuildSurface(client.Width(), client.Height());
    DrawChart(true);
}

void CQorChart::I_RebuildSurfaceIfNeeded()
{
    // With a print factor other than 1.0 the surface is rebuilt on each draw, flag or not. A
    // client of 800 x 600 at factor 2.5 gets a surface of 2000 x 1500.
    if (m_dPrintFaktor != 1.0 || m_bRebuildSurface || !m_pMemDC) {
        m_bRebuildSurface = false;
        I_FreeSurface();
        CRect client;
        GetClientRect(&client);
        m_ClientRect = client;
        I_BuildSurface(_I_Trunc(client.Width() * m_dPrintFaktor), _I_Trunc(client.Height() * m_dPrintFaktor));
    }
}

// Paints the complete picture onto the surface, back to front, so each later step covers earlier
// ones where they overlap. m_wDisplayMode is changed for a while on the way and put back, so the
// painting methods must read it at the time they are called.
void CQorChart::DrawChart(bool withScrollBar)
{
    I_RefreshResource();
    // Cleared so that OnPaint does not lay an overlay from before this draw over the new picture.
    m_bRangeOverlayShown = false;
    if (!GetSafeHwnd())
        return;
    I_RebuildSurfaceIfNeeded();
    if (!m_pMemDC)
        return;
    PaintFrame();
    if (m_Styles & STYLE_OWNERDRAW_BACKGROUND)
        DrawChartClientBackground(m_pMemDC, m_ChartRect);
    PaintXScale();
    PaintYScale();
    // Blocks under curves: the blocks in their own mode, then the curves in theirs.
    WORD mode = m_wDisplayMode;
    if (m_Styles & STYLE_BLOCKS_UNDER)
        m_wDisplayMode = 3;
    // Tested second, so mode 7 wins when both under-styles are set.
    if (m_Styles & STYLE_MULTIBLOCKS_UNDER)
        m_wDisplayMode = 7;
    PaintBlocks();
    // Without an under-style the mode is left alone, and the block and curve steps both see the
    // mode the caller chose.
    if (m_Styles & (STYLE_BLOCKS_UNDER | STYLE_MULTIBLOCKS_UNDER))
        m_wDisplayMode = 6;
    PaintValues();
    PaintPie();
    PaintLegend();
    PaintSpiderweb();
    // The caller's mode has to be back before the scroll bar, PaintGant and the test for mode 4
    // below, which depend on the real mode and not on the borrowed one.
    m_wDisplayMode = mode;
    if (withScrollBar)
        SupplyScrollBar();
    if (m_pGantScrollBar)
        m_pGantScrollBar->ShowWindow(m_dPrintFaktor == 1.0 ? SW_SHOW : SW_HIDE);
    PaintGant();
    // In mode 4 the scales are painted a second time, because PaintGant ran after the first pass
    // and may have covered them.
    if (m_wDisplayMode == 4) {
        PaintXScale();
        PaintYScale();
    }
    PaintRuler();
    I_PaintBlockSequence();

    CRect client;
    GetClientRect(&client);
    // A target DC takes the picture instead of the window. Without one, a print factor other than
    // 1.0 leaves the window untouched, and the scaled result stays on the surface, where GetMemDC
    // gives access to it.
    if (m_pTargetDC) {
        m_pTargetDC->BitBlt(0, 0, client.Width(), client.Height(), m_pMemDC, 0, 0, SRCCOPY);
    } else if (m_dPrintFaktor == 1.0) {
        CClientDC dc(this);
        dc.BitBlt(0, 0, client.Width(), client.Height(), m_pMemDC, 0, 0, SRCCOPY);
    }
}

void CQorChart::OnPaint()
{
    // CPaintDC must be created even when nothing is copied, because it validates the update
    // region; otherwise Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (m_dPrintFaktor == 1.0 && m_pMemDC) {
        CRect client;
        GetClientRect(&client);
        dc.BitBlt(0, 0, client.Width(), client.Height(), m_pMemDC, 0, 0, SRCCOPY);
        // The overlay bitmap covers just the plot area, so its origin is placed at the corner of
        // m_ChartRect, on top of the surface copied before.
        if (m_pOverlayDC[1] && m_bRangeOverlayShown)
            dc.BitBlt(m_ChartRect.left, m_ChartRect.top, m_ChartRect.Width(), m_ChartRect.Height(), m_pOverlayDC[1],
                      0, 0, SRCCOPY);
    }
}

void CQorChart::OnTimer(UINT_PTR)
{
    // The ticks are for a derived window; the chart itself draws on request.
    Default();
}

// Copies the picture as last drawn, at client size, into a bitmap of its own, so the surface stays
// with the chart.
bool CQorChart::CopyChartToClipboard()
{
    if (!GetSafeHwnd() || !m_pMemDC)
        return false;
    CRect client;
    GetClientRect(&client);
    CClientDC clientDC(this);
    CBitmap picture;
    if (!picture.CreateCompatibleBitmap(&clientDC, client.Width(), client.Height()))
        return false;
    {
        // The inner scope destroys the copy DC before the clipboard call, since a bitmap still
        // selected into a DC must not be handed on.
        CDC copy;
        if (!copy.CreateCompatibleDC(&clientDC))
            return false;
        _I_Selected selected(&copy, picture.GetSafeHandle());
        copy.BitBlt(0, 0, client.Width(), client.Height(), m_pMemDC, 0, 0, SRCCOPY);
    }
    // Ownership follows handedOver, not the returned result. While it is false, the destructor of
    // picture deletes the bitmap; once true, Detach prevents that deletion.
    bool handedOver = false;
    bool ok = CClipboard::PutBitmap((HBITMAP)picture.GetSafeHandle(), GetSafeHwnd(), &handedOver);
    if (handedOver)
        picture.Detach(); // the clipboard's now
    return ok;
}

// ---- series list -------------------------------------------------------------

int CQorChart::CreateNewSubchart()
{
    // The chart owns the new series and deletes it in DeleteSubchart or ResetContent. The returned
    // index holds only until series are deleted or reordered.
    return (int)m_Subcharts.Add(new CChartContent);
}

CChartContent* CQorChart::GetSubchartPointer(int i)
{
    // A bad index gives null here, whereas DeleteSubchart and MoveSubchart throw.
    if (i < 0 || i >= (int)m_Subcharts.GetSize())
        return nullptr;
    return m_Subcharts[i];
}

WORD CQorChart::GetSubchartCount()
{
    return (WORD)m_Subcharts.GetSize();
}

void CQorChart::DeleteSubchart(int i)
{
    if (i < 0 || i >= (int)m_Subcharts.GetSize())
        AfxThrowInvalidArgException();
    // Pointers handed out for this series dangle from here on, and series behind it move down by
    // one index.
    delete m_Subcharts[i];
    m_Subcharts.RemoveAt(i);
}

void CQorChart::MoveSubchart(int from, int to)
{
    int n = (int)m_Subcharts.GetSize();
    if (from < 0 || from >= n || to < 0 || to >= n)
        AfxThrowInvalidArgException();
    if (from == to)
        return;
    // The two series trade places and those between stay put: moving 0 to 2 in A, B, C gives C, B,
    // A, not B, C, A.
    CChartContent* a = m_Subcharts[from];
    m_Subcharts[from] = m_Subcharts[to];
    m_Subcharts[to] = a;
}

// Rearranges the series so that position k receives the one formerly at order[k]. The order {2, 0,
// 1} turns A, B, C into C, A, B. Entries beyond the series count are ignored.
void CQorChart::SortSubchart(CUIntArray& order)
{
    int n = (int)m_Subcharts.GetSize();
    if ((int)order.GetSize() < n)
        AfxThrowInvalidArgException();
    // The whole order is checked before anything moves. A repeated index would put one series in
    // the list twice, to be deleted twice later, and lose another; throwing here leaves the list
    // unchanged.
    std::vector<bool> used((size_t)n, false);
    for (int k = 0; k < n; ++k) {
        UINT from = order[k];
        if (from >= (UINT)n || used[from])
            AfxThrowInvalidArgException();
        used[from] = true;
    }
    std::vector<CChartContent*> old((size_t)n);
    for (int k = 0; k < n; ++k)
        old[(size_t)k] = m_Subcharts[k];
    for (int k = 0; k < n; ++k)
        m_Subcharts[k] = old[order[k]];
}

void CQorChart::ResetContent()
{
    for (int i = (int)m_Subcharts.GetSize() - 1; i >= 0; --i)
        delete m_Subcharts[i];
    m_Subcharts.RemoveAll();
}

// ---- settings ------------------------------------------------------------------

void CQorChart::SetChartStyles(unsigned __int64 styles)
{
    m_Styles = styles;
    if (!GetSafeHwnd())
        return;
    // The old timer is stopped first, so clearing the style ends the ticks and setting it again
    // applies the current frame rate. The default of 25 frames gives a period of 40 ms.
    KillTimer(RENDER_TIMER_ID);
    // Fewer than one frame a second gives no period: no timer then.
    if ((styles & STYLE_RENDER_TIMER) && m_nTargetRenderFrames >= 1)
        SetTimer(RENDER_TIMER_ID, (UINT)(1000 / m_nTargetRenderFrames));
}

void CQorChart::ModifyChartStyle(UINT remove, UINT add, bool redraw)
{
    // Changes only the low 32 style bits and keeps the high ones. Removal comes before adding, so
    // a bit named in both ends up set: 0x411 with 0x10 removed and 0x2 added becomes 0x403.
    unsigned __int64 low = (m_Styles & 0xFFFFFFFFull);
    low = (low & ~(unsigned __int64)remove) | add;
    m_Styles = (m_Styles & 0xFFFFFFFF00000000ull) | (low & 0xFFFFFFFFull);
    if (redraw)
        DrawChart(true);
}

void CQorChart::SetDisplayMode(WORD mode)
{
    // Modes outside 1 to 9 are ignored without notice, and the current one stays.
    if (mode >= 1 && mode <= 9)
        m_wDisplayMode = mode;
}

int CQorChart::SetBorderWidth(int width)
{
    // The previous width is returned whether or not the new one is accepted, so a caller can
    // restore it later.
    int previous = m_nBorderWidth;
    if (width >= 1 && width <= 10)
        m_nBorderWidth = width;
    return previous;
}

void CQorChart::SetChartFont(CFont* font)
{
    LOGFONT record = {};
    // Only the font's description is copied, so the caller may delete the CFont afterwards. A
    // missing or unreadable font leaves the present setting alone, unlike SetTitelFont, where it
    // clears the title font.
    if (!font || !font->GetSafeHandle() || !font->GetLogFont(&record))
        return;
    delete m_pChartFont;
    m_pChartFont = new LOGFONT(record);
}

LOGFONT CQorChart::GetChartLogFont()
{
    LOGFONT record = {};
    if (m_pChartFont)
        record = *m_pChartFont;
    return record;
}

void CQorChart::SetTitelFont(CFont* font)
{
    LOGFONT record = {};
    delete m_pTitelFont;
    m_pTitelFont = nullptr;
    if (font && font->GetSafeHandle() && font->GetLogFont(&record))
        m_pTitelFont = new LOGFONT(record);
}

void CQorChart::SetScalaRange(double from, double to)
{
    // Numeric limits are stored apart from the text limits of the other overload; setting one pair
    // does not alter the other.
    m_dScalaFrom = from;
    m_dScalaTo = to;
}

void CQorChart::GetScalaRangeVal(double& from, double& to)
{
    from = m_dScalaFrom;
    to = m_dScalaTo;
}

void CQorChart::SetScalaRange(CString from, CString to)
{
    m_TimeFrom = from;
    m_TimeTo = to;
}

void CQorChart::GetScalaRangeTime(CString& from, CString& to)
{
    from = m_TimeFrom;
    to = m_TimeTo;
}

void CQorChart::SetScalaSource(int first, int second)
{
    m_nScalaSource[0] = first;
    m_nScalaSource[1] = second;
}

void CQorChart::GetScalaSource(int& first, int& second)
{
    first = m_nScalaSource[0];
    second = m_nScalaSource[1];
}

void CQorChart::GetScalaSource(int& first)
{
    first = m_nScalaSource[0];
}

void CQorChart::SetXParams(int labels, int steps)
{
    m_nXParams[0] = labels;
    m_nXParams[1] = steps;
}

void CQorChart::GetXParams(int& labels, int& steps)
{
    labels = m_nXParams[0];
    steps = m_nXParams[1];
}

void CQorChart::SetYParams(int labels, int steps)
{
    m_nYParams[0] = labels;
    m_nYParams[1] = steps;
}

void CQorChart::GetYParams(int& labels, int& steps)
{
    labels = m_nYParams[0];
    steps = m_nYParams[1];
}

void CQorChart::SetIndexHelper(bool x, bool y)
{
    m_bIndexHelperX = x;
    m_bIndexHelperY = y;
}

void CQorChart::GetIndexHelper(bool& x, bool& y)
{
    x = m_bIndexHelperX;
    y = m_bIndexHelperY;
}

void CQorChart::SetScaleValueInteger(bool x, bool y)
{
    m_bScaleIntegerX = x;
    m_bScaleIntegerY = y;
}

void CQorChart::GetScaleValueInteger(bool& x, bool& y)
{
    x = m_bScaleIntegerX;
    y = m_bScaleIntegerY;
}

void CQorChart::SetAutoScale(bool x, bool y)
{
    m_bAutoScaleX = x;
    m_bAutoScaleY = y;
}

void CQorChart::GetAutoScale(bool& x, bool& y)
{
    x = m_bAutoScaleX;
    y = m_bAutoScaleY;
}

void CQorChart::SetScalaVisible(bool x, bool y)
{
    m_bYScaleVisible = y;
    m_bXScaleVisible = x;
}

void CQorChart::GetScalaVisible(bool& x, bool& y)
{
    x = m_bXScaleVisible;
    y = m_bYScaleVisible;
}

void CQorChart::SetExtendedScalaUse(bool first, bool second)
{
    m_bExtendedScalaUse[0] = first;
    m_bExtendedScalaUse[1] = second;
    // Both scale sources are reset to -1, which I_ValidSource rejects, so SetScalaSource has to be
    // called after this method, not before.
    m_nScalaSource[0] = m_nScalaSource[1] = -1;
}

void CQorChart::GetExtendedScalaUse(bool& first, bool& second)
{
    first = m_bExtendedScalaUse[0];
    second = m_bExtendedScalaUse[1];
}

void CQorChart::HighLightScalaEx(int series, bool redraw)
{
    // An index without a series turns the highlight off, with -1 meaning none.
    m_nHighLightScalaEx = (series >= 0 && series < (int)m_Subcharts.GetSize()) ? series : -1;
    if (redraw)
        DrawChart(true);
}

void CQorChart::SetRulerPosPercent(double percent)
{
    if (percent >= 0.0 && percent <= 100.0)
        m_dRulerPosPercent = percent;
}

DWORD CQorChart::DimColor(COLORREF color, int percent)
{
    // Zero counts as 100, so an unset percentage leaves the colour unchanged instead of turning it
    // black.
    if (percent == 0)
        percent = 100;
    auto channel = [percent](int v) {
        // Values above 100 brighten, and clamping stops a channel from wrapping round in the BYTE.
        // RGB(200, 100, 50) becomes (100, 50, 25) at 50 percent and (255, 150, 75) at 150, where
        // red would have been 300.
        int x = _I_Trunc(v / 100.0 * percent);
        return (BYTE)(x > 255 ? 255 : (x < 0 ? 0 : x));
    };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// ---- queries over the data -------------------------------------------------------

void CQorChart::GetMinMaxXValue(double& min, double& max)
{
    min = max = 0.0;
    if (m_wDisplayMode != 6)
        return;
    double x = 0.0, hi = 0.0;
    // Starting from a real point keeps the initial zero out of the range: values from 5 to 9 give
    // 5 and 9, not 0 and 9.
    if (m_Subcharts.GetSize() > 0 && m_Subcharts[0]->GetValueByIndex(0, x, hi))
        min = max = x;
    for (INT_PTR s = 0; s < m_Subcharts.GetSize(); ++s) {
        CChartContent* series = m_Subcharts[s];
        for (int i = 0; i < (int)series->GetValueCount(); ++i) {
            if (!series->GetValueByIndex(i, x, hi))
                continue;
            if (x < min)
                min = x;
            if (x > max)
                max = x;
        }
    }
}

void CQorChart::GetMinMaxXValue(CString& min, CString& max)
{
    min.Empty();
    max.Empty();
    if (m_wDisplayMode != 6)
        return;
    // The flag marks that no index has been seen yet; an empty string as start value would sort
    // before each real time and remain the minimum. Without points both results stay empty.
    bool first = true;
    for (INT_PTR s = 0; s < m_Subcharts.GetSize(); ++s) {
        CChartContent* series = m_Subcharts[s];
        for (int i = 0; i < (int)series->GetValueCount(); ++i) {
            CString t = series->GetTIndex(i);
            if (first) {
                min = max = t;
                first = false;
                continue;
            }
            // This is a text comparison. It agrees with time order when the strings are of fixed
            // width with the year first, like the default limits in m_TimeFrom and m_TimeTo.
            if (t.Compare(min) < 0)
                min = t;
            if (t.Compare(max) > 0)
                max = t;
        }
    }
}

// ---- hooks: nothing in the library -------------------------------------------------

bool CQorChart::OwnerDrawLegendCompelete(CDC*, CRect) { return false; }
void CQorChart::GantScrollBegin() {}
void CQorChart::GantScrollEnd() {}
void CQorChart::GantScrollPosChanged() {}
void CQorChart::DrawGantBackground(CDC*, CRect, CChartContent*) {}
bool CQorChart::UserPaintX(double, int, int, DWORD, double) { return false; }
void CQorChart::LeftButtonDblClk(UINT, CPoint) {}
bool CQorChart::PaintGantBar(CDC*, CRect, WORD, DWORD) { return false; }
void CQorChart::DrawLegendBackground(CDC*, CRect) {}
// DrawChart calls this only with STYLE_OWNERDRAW_BACKGROUND set, after the frame and before the
// scales, so whatever is drawn here lies beneath scales, blocks and curves.
void CQorChart::DrawChartClientBackground(CDC*, CRect) {}
void CQorChart::DrawEntireBackground(CDC*, CRect) {}
void CQorChart::LeftButtonUp(UINT, CPoint) {}
void CQorChart::LeftButtonDown(UINT, CPoint) {}
void CQorChart::AdjustRuler() {}
void CQorChart::HitChartPoint() {}
void CQorChart::RightButtonDown(UINT, CPoint, bool, bool) {}
void CQorChart::DrawUserDot(CDC*, int, int, double, bool, WORD, WORD) {}

// ---- accessors ----------------------------------------------------------------

CDC* CQorChart::GetMemDC()
{
    return m_pMemDC;
}

void CQorChart::SetTargetDC(CDC* dc)
{
    // The DC is borrowed and used by each DrawChart until it is replaced, so it must be reset to
    // null before it is destroyed. Null sends the picture to the window again.
    m_pTargetDC = dc;
}

void CQorChart::SetResourceHandle(HINSTANCE instance)
{
    m_hResource = instance;
}

void CQorChart::I_RefreshResource()
{
    // Read afresh at the start of each DrawChart, so a change of the resource module takes effect
    // with the next draw.
    m_hResource = AfxGetResourceHandle();
    if (!m_hResource)
        m_hResource = AfxGetInstanceHandle();
}

void CQorChart::Render()
{
}

void CQorChart::Render3DSpider()
{
}

void CQorChart::Draw3DSpider()
{
}

void CQorChart::Update3DViewPos()
{
}

bool CQorChart::IsDX7Installed()
{
    return false;
}

unsigned __int64 CQorChart::GetChartStyles()
{
    return m_Styles;
}

WORD CQorChart::GetDisplayMode()
{
    return m_wDisplayMode;
}

void CQorChart::SetChartBkColor(COLORREF color)
{
    m_BkColor = color;
}

COLORREF CQorChart::GetChartBkColor()
{
    return m_BkColor;
}

void CQorChart::SetChartTextColor(COLORREF color)
{
    m_TextColor = color;
}

COLORREF CQorChart::GetCharTextColor()
{
    return m_TextColor;
}

int CQorChart::GetBorderWidth()
{
    return m_nBorderWidth;
}

LOGFONT* CQorChart::GetTitelFont()
{
    // Points to the chart's own record, or is null when no title font is set. The next
    // SetTitelFont deletes that record, so the pointer should not be kept.
    return m_pTitelFont;
}

void CQorChart::SetChartTitel(CString title)
{
    m_Titel = title;
}

CString CQorChart::GetChartTitel()
{
    return m_Titel;
}

void CQorChart::SetTimeFormat(CString format)
{
    m_TimeFormat = format;
}

CString CQorChart::GetTimeFormatW()
{
    return m_TimeFormat;
}

void CQorChart::SetTextAngle(int angle)
{
    m_nTextAngle = angle;
}

int CQorChart::GetTextAngle()
{
    return m_nTextAngle;
}

int CQorChart::GetHighLightScalaEx()
{
    return m_nHighLightScalaEx;
}

void CQorChart::SetExScalaTopHighlightColor(COLORREF color)
{
    m_ExScalaTopHighlight = color;
}

COLORREF CQorChart::GetExScalaTopHighlightColor()
{
    return m_ExScalaTopHighlight;
}

void CQorChart::SetLegendWidthPercent(int percent)
{
    // Out-of-range values are clamped, not ignored: 5 becomes 10 and 70 becomes 50, so the legend
    // can take at most half of the width.
    m_nLegendWidthPercent = percent < 10 ? 10 : (percent > 50 ? 50 : percent);
}

int CQorChart::GetLegendWidthPercent()
{
    return m_nLegendWidthPercent;
}

void CQorChart::SetLegendColPercent(int percent)
{
    m_nLegendColPercent = percent;
}

int CQorChart::GetLegendColPercent()
{
    return m_nLegendColPercent;
}

double CQorChart::GetRulerPosPercent()
{
    return m_dRulerPosPercent;
}

void CQorChart::SetTargetRenderFrames(int frames)
{
    // Only stored here; a running timer keeps its period until SetChartStyles is called again.
    m_nTargetRenderFrames = frames;
}

int CQorChart::GetTargetRenderFrames()
{
    return m_nTargetRenderFrames;
}

void CQorChart::SetDigits(int digits)
{
    m_nDigits = digits;
}

int CQorChart::GetDigits()
{
    return m_nDigits;
}

void CQorChart::SetHitTolleranz(int pixels)
{
    m_nHitTolleranz = pixels;
}

void CQorChart::SetBlockWidth(int width)
{
    m_nBlockWidth = width;
}

void CQorChart::SetMultiblockGroup(int size)
{
    m_nMultiblockGroup = size;
}

void CQorChart::SetBandTransparenz(int percent)
{
    m_nBandTransparenz = percent;
}

void CQorChart::SetInfoCusor(UINT cursor)
{
    m_nInfoCursor = cursor;
}

UINT CQorChart::GetInfoCursor()
{
    return m_nInfoCursor;
}

int CQorChart::GetHitTolleranz()
{
    return m_nHitTolleranz;
}

void CQorChart::SetUseLineAntialias(bool use)
{
    m_bUseLineAntialias = use;
}

bool CQorChart::GetUseLineAntialias()
{
    return m_bUseLineAntialias;
}

bool CQorChart::I_ValidSource(int source)
{
    // Checked against the current number of series, so a stored source can become invalid after a
    // deletion and should be tested each time it is used.
    return source >= 0 && source < (int)m_Subcharts.GetSize();
}
