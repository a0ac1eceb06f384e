/*
 * Shows a bitmap scaled to the window's width, scrolls it vertically and prints it across as many
 * pages as it needs. Layout derives the zoom, the scaled size and the scroll range from the client
 * area and then draws. While scrolling, the scroll bar holds the valid position: Scroll only moves
 * the bar, and DrawImage reads it from there. Printing works from the bitmap's own size and is
 * independent of zoom and scroll position. The bitmap is only pointed to and not deleted here.
 */
#include "ImageFlowViewDlg.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "QorAppSettings.h"
#include "QorPrintHelper.h"
#include <algorithm>
#include <vector>

const wchar_t* const CImageFlowViewDlg::DOCUMENT_NAME = L"Kelmio Symbol datasheet";

IMPLEMENT_DYNAMIC(CImageFlowViewDlg, CDialogEx)

BEGIN_MESSAGE_MAP(CImageFlowViewDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_GETMINMAXINFO()
    ON_BN_CLICKED(CImageFlowViewDlg::IDC_PRINT, OnPrint)
END_MESSAGE_MAP()

CImageFlowViewDlg::CImageFlowViewDlg(CWnd* parent)
    : CDialogEx(IDD, parent), m_pBitmap(nullptr), m_nScrollPos(0), m_dZoom(1.0), m_nImageWidth(0),
      m_nImageHeight(0), m_pAppSettings(nullptr), m_strDocumentName(DOCUMENT_NAME), m_nViewImageWidth(0), m_nViewImageHeight(0), m_MinTrackSize(0, 0)
{
}

CImageFlowViewDlg::~CImageFlowViewDlg()
{
}

void CImageFlowViewDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCROLLBAR, m_ScrollBar);
    DDX_Control(dx, IDC_PRINT, m_PrintButton);
}

BOOL CImageFlowViewDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    auto* mainWindow = m_pAppSettings
        ? IMainWindow::Get(m_pAppSettings) : nullptr;
    if (mainWindow)
        mainWindow->TranslateWindow(this);
    SetWindowPos(nullptr, 0, 0, 1024, 800, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(GetParent());
    // Called explicitly, so the layout is right even if the size set above brought no size
    // message.
    Layout();
    return TRUE;
}

void CImageFlowViewDlg::Layout()
{
    GetClientRect(&m_rcView);
    m_rcView.bottom -= BOTTOM_BAND;
    m_rcView.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    // The position is turned into a picture row with the old zoom and back with the new one, so
    // the same row stays at the top. Position 300 at zoom 1.5 is row 200, which at zoom 2 becomes
    // position 400.
    const int rows = (int)(m_nScrollPos / m_dZoom);
    m_nScrollPos = rows;
    if (m_nImageWidth == 0)
        return;
    m_dZoom = (double)m_rcView.Width() / m_nImageWidth;
    m_nScrollPos = (int)(rows * m_dZoom);
    m_nViewImageWidth = (int)(m_nImageWidth * m_dZoom);
    m_nViewImageHeight = (int)(m_nImageHeight * m_dZoom);
    // Keeps the picture's end from rising above the view's bottom. A picture of 500 in a view of
    // 700 gives -200 here, which the next test turns into 0.
    if (m_rcView.Height() + m_nScrollPos > m_nViewImageHeight)
        m_nScrollPos = m_nViewImageHeight - m_rcView.Height();
    if (m_nScrollPos < 0)
        m_nScrollPos = 0;
    if (m_ScrollBar.GetSafeHwnd()) {
        SCROLLINFO info = {sizeof(info)};
        info.fMask = SIF_ALL;
        info.nMin = 0;
        info.nMax = m_nViewImageHeight;
        // A window lower than the bottom band has a negative view height, which would become a
        // huge unsigned page.
        info.nPage = (UINT)std::max(0, (int)m_rcView.Height());
        info.nPos = m_nScrollPos;
        info.nTrackPos = m_nScrollPos;
        m_ScrollBar.SetScrollInfo(&info, TRUE);
    }
    // Must follow SetScrollInfo, because DrawImage takes the position back from the bar.
    DrawImage();
}

void CImageFlowViewDlg::DrawImage()
{
    if (!GetSafeHwnd() || !m_pBitmap || !m_pBitmap->GetSafeHandle() || m_dZoom <= 0)
        return;
    if (m_ScrollBar.GetSafeHwnd())
        m_nScrollPos = m_ScrollBar.GetScrollPos();
    const int viewWidth = m_rcView.Width(), viewHeight = m_rcView.Height();
    // A picture shorter than the view is drawn only as high as it is; the rest is filled below.
    const int h = std::min(viewHeight, m_nViewImageHeight);
    CClientDC dc(this);
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* previous = source.SelectObject(m_pBitmap);
    // Windows asks for the brush origin to be set again after switching to HALFTONE, or the
    // brushes may be misaligned.
    const int oldMode = dc.SetStretchBltMode(HALFTONE);
    ::SetBrushOrgEx(dc.GetSafeHdc(), 0, 0, nullptr);
    // Offset and height are converted back into picture rows: at zoom 2, position 400 and height
    // 700 take 350 rows from row 200 on.
    dc.StretchBlt(0, 0, viewWidth, h, &source, 0, (int)(m_nScrollPos / m_dZoom), m_nImageWidth, (int)(h / m_dZoom),
                  SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    source.SelectObject(previous);
    // The white band below a short picture first, so that the black line
    // under the picture stays visible on it.
    if (h < viewHeight)
        dc.FillSolidRect(0, h, viewWidth, viewHeight - h, RGB(255, 255, 255));
    dc.FillSolidRect(0, h + 1, viewWidth, 1, RGB(0, 0, 0));
}

void CImageFlowViewDlg::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Without settings, or without a stored look, the system's button colour is used.
    CNoxSettings* look = m_pAppSettings
        ? (CNoxSettings*)m_pAppSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
    paint.FillSolidRect(&client, look ? look->Col_MainBackground : ::GetSysColor(COLOR_BTNFACE));
    // Draws through its own client DC, so the visible part is drawn whole and not just the invalid
    // region.
    DrawImage();
    // The controls come last because the background fill covers the whole client area, including
    // where they lie.
    for (CWnd* control : {(CWnd*)&m_ScrollBar, (CWnd*)&m_PrintButton})
        if (control->GetSafeHwnd())
            control->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CImageFlowViewDlg::OnSize(UINT type, int cx, int cy)
{
    CDialogEx::OnSize(type, cx, cy);
    // Size messages already arrive while the window is being created, before the controls are
    // attached.
    if (m_ScrollBar.GetSafeHwnd())
        Layout();
}

void CImageFlowViewDlg::Scroll(UINT code, UINT pos)
{
    if (!m_ScrollBar.GetSafeHwnd())
        return;
    SCROLLINFO info = {sizeof(info)};
    info.fMask = SIF_ALL;
    m_ScrollBar.GetScrollInfo(&info, SIF_ALL);
    const int p = info.nPos, page = (int)info.nPage, maximum = info.nMax;
    int next = p;
    switch (code) {
    case SB_LINEUP: next = p - LINE_STEP; break;
    case SB_LINEDOWN: next = p + LINE_STEP; break;
    case SB_PAGEUP: next = p - page; break;
    case SB_PAGEDOWN: next = p + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = (int)pos; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = maximum - page; break;
    // Other codes, such as the end of a scroll, keep the position but still redraw.
    default: break;
    }
    // The last useful position shows the picture's end: height 2000 with page 700 allows 1300. The
    // limit to 0 comes second, so a picture shorter than the page stays at the top.
    next = std::min(next, maximum - page);
    next = std::max(next, 0);
    m_ScrollBar.SetScrollPos(next, TRUE);
    DrawImage();
}

void CImageFlowViewDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar && bar->GetSafeHwnd() == m_ScrollBar.GetSafeHwnd())
        Scroll(code, pos);
    Default();
}

BOOL CImageFlowViewDlg::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    (void)flags;
    (void)point;
    // One line step for each wheel message, however large delta is.
    Scroll(delta >= 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

void CImageFlowViewDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // A size of zero means not taken yet. The first message that finds a window with an area fixes
    // its size as the minimum for the dialog's lifetime.
    if (m_MinTrackSize.cx == 0 && m_MinTrackSize.cy == 0 && GetSafeHwnd()) {
        CRect window;
        GetWindowRect(&window);
        if (!window.IsRectEmpty())
            m_MinTrackSize = window.Size();
    }
    if (info && (m_MinTrackSize.cx || m_MinTrackSize.cy)) {
        info->ptMinTrackSize.x = m_MinTrackSize.cx;
        info->ptMinTrackSize.y = m_MinTrackSize.cy;
    }
}

// A sixteenth of the page's width stays free on the left. On a page of 1600 x 2000, a picture 750
// wide gets 1500, so s = 2 and 1000 rows fit; 2500 rows then need 3 pages, as the division rounds
// up. Both results are at least 1, so the division by rowsPerPage cannot fail.
int CImageFlowViewDlg::CountPrintPages(int imageWidth, int imageHeight, const CRect& page, int& rowsPerPage)
{
    const int x0 = page.left + (page.right - page.left) / 16;
    const int w = page.right - x0;
    const int H = page.bottom - page.top;
    const double s = imageWidth > 0 ? (double)w / imageWidth : 1.0;
    rowsPerPage = std::max(1, (int)(H / s));
    return std::max(1, (imageHeight + rowsPerPage - 1) / rowsPerPage);
}

bool CImageFlowViewDlg::PrintDataSheet()
{
    if (!m_pBitmap || !m_pBitmap->GetSafeHandle() || m_nImageWidth <= 0)
        return false;
    CQorPrintHelper printer;
    if (!printer.PreparePrint(true, m_strDocumentName, false, false))
        return false;
    CDC* dc = printer.GetDC();
    const CRect page = printer.GetPrintRect();
    int rows = 1;
    const int pages = CountPrintPages(m_nImageWidth, m_nImageHeight, page, rows);
    // Margin and scale must be worked out as in CountPrintPages, or the rows per page would not
    // fit the paper.
    const int x0 = page.left + (page.right - page.left) / 16;
    const int w = page.right - x0;
    const double s = (double)w / m_nImageWidth;

    // The picture as a 32-bit top-down DIB, which every printer driver takes.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = m_nImageWidth;
    // The negative height is what makes the DIB top-down.
    bmi.bmiHeader.biHeight = -m_nImageHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // At 4 bytes a pixel every row is already a multiple of 4 bytes, so no padding has to be
    // counted.
    std::vector<BYTE> pixels((size_t)m_nImageWidth * m_nImageHeight * 4);
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, (HBITMAP)m_pBitmap->GetSafeHandle(), 0, m_nImageHeight, pixels.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);

    for (int n = 0; n < pages && dc; ++n) {
        const int first = n * rows;
        // The last page takes what is left, 500 of 2500 rows at 1000 a page. Its printed height
        // follows from count, so it keeps the scale and is not stretched over the page.
        const int count = std::min(rows, m_nImageHeight - first);
        // A page that cannot be begun is left out, and the job goes on with the next one.
        if (!printer.BeginPage())
            continue;
        dc->FillSolidRect(&page, RGB(255, 255, 255));
        const int oldMode = dc->SetStretchBltMode(HALFTONE);
        ::SetBrushOrgEx(dc->GetSafeHdc(), 0, 0, nullptr);
        // Rows of a top-down DIB counted from its bottom for StretchDIBits.
        ::StretchDIBits(dc->GetSafeHdc(), x0, page.top, w, (int)(count * s), 0, m_nImageHeight - first - count,
                        m_nImageWidth, count, pixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
        dc->SetStretchBltMode(oldMode);
        printer.EndPage();
    }
    printer.EndJob();
    printer.Reset();
    return true;
}

void CImageFlowViewDlg::OnPrint()
{
    PrintDataSheet();
}
