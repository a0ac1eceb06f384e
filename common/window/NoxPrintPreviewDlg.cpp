/*
 * Draws the preview into an off-screen canvas and copies that to the window. Resize places the
 * frame strip and rebuilds the canvas with CreateCanvas; the paging commands change the page
 * index, rebuild it too and pass through _I_Navigated, which shows it and updates the menu. Render
 * only copies, so a change of page, orientation or size shows once CreateCanvas has run again.
 * OnInitDialog has to start the frame before its call of Resize, which does nothing without the
 * frame's window.
 */
#include "CmnPch.h"
#include "NoxPrintPreviewDlg.h"
#include "../res/CmnResource.h"
#include "AreaAverage.h"

namespace {
// Sheet proportions of the A series: short side = long side / 1.414.
const double SHEET_RATIO = 1.0 / 1.414;

HINSTANCE LibraryModule()
{
    // The address of a static in this module tells Windows which module the code is linked into,
    // so the icons come from there. The reference count is left alone, so nothing has to be freed.
    static int anchor;
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&anchor), &module);
    return module;
}
} // namespace

BEGIN_MESSAGE_MAP(CNoxPrintPreviewDlg, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_GETMINMAXINFO()
    ON_COMMAND(ID_FIRSTPAGE, OnFirstPage)
    ON_COMMAND(ID_PREVPAGE, OnPrevPage)
    ON_COMMAND(ID_NEXTPAGE, OnNextPage)
    ON_COMMAND(ID_LASTPAGE, OnLastPage)
    ON_COMMAND(ID_PRINT, OnPrint)
END_MESSAGE_MAP()

CNoxPrintPreviewDlg::CNoxPrintPreviewDlg(CWnd* parent)
    : CColorBkDialog(IDD_NOX_PRINTPREVIEW, parent), m_nCurrentPage(0), m_bLandscape(false), m_crBorder(0)
{
}

CNoxPrintPreviewDlg::~CNoxPrintPreviewDlg()
{
    m_Canvas.Reset();
    m_Pages.RemoveAll();
}

void CNoxPrintPreviewDlg::AddPage(CBitmap* page)
{
    if (page)
        m_Pages.Add(page);
}

// Fits the long side first, then shrinks both sides if the other does not fit. For 300 x 900
// portrait, w = 290 and h = 890: the width 629 is too much, s = 290 / 629 gives 290 x 410, placed
// at x = 5 and y = 480 / 2 + 3 = 243. With the full height used, 3 pixels stay free above and 7
// below, room for the shadow.
CRect CNoxPrintPreviewDlg::GetSheetRect(CSize view, bool landscape)
{
    int w = view.cx - 10, h = view.cy - 10;
    int width, height;
    if (!landscape) {
        height = h;
        width = (int)(h * SHEET_RATIO);
        if (width > w) {
            double s = (double)w / width;
            width = (int)(width * s);
            height = (int)(height * s);
        }
    } else {
        width = w;
        height = (int)(w * SHEET_RATIO);
        if (height > h) {
            double s = (double)h / height;
            width = (int)(width * s);
            height = (int)(height * s);
        }
    }
    int x = (w - width) / 2 + 5, y = (h - height) / 2 + 3;
    return CRect(x, y, x + width, y + height);
}

// The 56 is Render's copy offset, one pixel below the outline's top at 55, where the frame strip
// ends too; these numbers have to change together. A 1000 x 700 client gives a view of 998 x 643.
CRect CNoxPrintPreviewDlg::GetViewRect()
{
    CRect client;
    GetClientRect(&client);
    return CRect(client.left + 1, client.top + 56, client.right - 1, client.bottom - 1);
}

BOOL CNoxPrintPreviewDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    CNoxSettings* settings = m_Frame.GetSettings();
    SetDialogBkColor(settings->Col_MainBackground);
    settings->B_bLogoLeft = true;
    settings->B_bLogoTrans = true;
    settings->N_cyHeader = 32;
    settings->N_cxLogoDefault = 100;
    settings->N_cyLogoDefault = 32;
    m_Frame.Startup(this);
    m_crBorder = settings->Col_BorderColor;
    CreateMenu();
    Resize();
    EnableMenuItems();
    return TRUE;
}

void CNoxPrintPreviewDlg::CreateMenu()
{
    // The order is the position in the menu, which EnableMenuItems relies on when it switches
    // items by index.
    static const struct
    {
        UINT id;
        UINT icon;
    } items[] = {{ID_FIRSTPAGE, IDI_NOX_FIRSTPAGE},
                 {ID_PREVPAGE, IDI_NOX_PREVPAGE},
                 {ID_PRINT, IDI_NOX_PRINT},
                 {ID_NEXTPAGE, IDI_NOX_NEXTPAGE},
                 {ID_LASTPAGE, IDI_NOX_LASTPAGE}};
    CNoxMenu* menu = m_Frame.GetMenu();
    for (const auto& entry : items) {
        CNoxMenu::CNoxMenuItem item;
        item.nID = entry.id;
        item.hIcon = (HICON)::LoadImageW(LibraryModule(), MAKEINTRESOURCEW(entry.icon), IMAGE_ICON, 32, 32, 0);
        menu->AddMenuItem(item);
    }
    m_Frame.SetMenuHeight(50);
}

void CNoxPrintPreviewDlg::Resize()
{
    // WM_SIZE can arrive before OnInitDialog has started the frame.
    if (!m_Frame.GetSafeHwnd())
        return;
    m_Frame.Update();
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(m_Frame.GetSafeHwnd(), HWND_TOP, 0, 0, client.Width(), 120, SWP_NOACTIVATE);
    // The frame keeps to the strip above the page view: its lower part
    // (client area and border) would otherwise paint over the sheet.
    HRGN strip = ::CreateRectRgn(0, 0, client.Width(), 55);
    // On success the system owns the region, so it is deleted only after a failure.
    if (!::SetWindowRgn(m_Frame.GetSafeHwnd(), strip, TRUE))
        ::DeleteObject(strip);
    CreateCanvas();
    Render();
}

void CNoxPrintPreviewDlg::CreateCanvas()
{
    CRect area = GetViewRect();
    m_Canvas.Reset();
    if (area.Width() < 1 || area.Height() < 1)
        return;
    CDC* dialog = GetDC();
    CDC* dc = m_Canvas.Create(dialog, area.Size());
    ReleaseDC(dialog);
    if (!dc)
        return;
    CRect whole(0, 0, area.Width(), area.Height());
    dc->FillSolidRect(&whole, m_Frame.GetSettings()->Col_ClientBackground);
    dc->Draw3dRect(&whole, 0xE0E0E0, 0x808080);

    int w = area.Width() - 10, h = area.Height() - 10;
    CRect sheet = GetSheetRect(area.Size(), m_bLandscape);
    CRect shadow = sheet;
    shadow.OffsetRect(SHADOW_OFFSET, SHADOW_OFFSET);
    dc->FillSolidRect(&shadow, 0xC0C0C0);
    dc->FillSolidRect(&sheet, 0xFFFFFF);

    CBitmap* page = m_Pages.GetSize() > 0 ? m_Pages[m_nCurrentPage] : nullptr;
    BITMAP bm = {};
    if (page && page->GetSafeHandle() && page->GetBitmap(&bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        double fx = (double)sheet.Width() / bm.bmWidth, fy = (double)sheet.Height() / bm.bmHeight;
        // The smaller factor keeps the whole page inside: a 173 x 49 bitmap on a 346 x 490 sheet
        // has factors 2 and 10, so it becomes 346 x 98 with 196 pixels free above and below.
        double f = fx < fy ? fx : fy;
        int iw = (int)(bm.bmWidth * f), ih = (int)(bm.bmHeight * f);
        // Area averaging, not the system's halftone stretching, so the page
        // looks alike wherever the program runs.
        CAreaAverage::Stretch(dc->GetSafeHdc(), sheet.left + (sheet.Width() - iw) / 2,
                              sheet.top + (sheet.Height() - ih) / 2, iw, ih, (HBITMAP)page->GetSafeHandle());
    }
    CBrush black;
    black.CreateSolidBrush(0x000000);
    dc->FrameRect(&sheet, &black);

    CString label;
    label.Format(L" %d / %d", m_nCurrentPage + 1, m_Pages.GetSize());
    CSize extent = dc->GetTextExtent(label);
    // The label lies over the lower part of the sheet, so it is drawn after the page. In a 600 x
    // 500 view a 40 x 16 text gives (275, 472, 315, 488).
    CRect box((w - extent.cx) / 2, h - extent.cy - 2, 0, 0);
    box.right = box.left + extent.cx;
    box.bottom = box.top + extent.cy;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0x000000);
    dc->FillSolidRect(&box, 0xF0FFFF);
    {
        CCanvasFont font(dc, L"Arial", -12, FW_NORMAL);
        dc->TextOut(box.left, box.top, label);
    }
    dc->FrameRect(&box, &black);
}

void CNoxPrintPreviewDlg::Render()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    CDC* dc = GetDC();
    CRect outline = client;
    outline.top += 55;
    CBrush border;
    border.CreateSolidBrush(m_crBorder);
    dc->FrameRect(&outline, &border);
    CSize size = m_Canvas.GetDCSize();
    if (size.cx > 0 && size.cy > 0)
        dc->BitBlt(client.left + 1, client.top + 56, size.cx, size.cy, &m_Canvas, 0, 0, SRCCOPY);
    ReleaseDC(dc);
}

void CNoxPrintPreviewDlg::OnPaint()
{
    {
        // Constructed only to validate the update region; without it WM_PAINT would keep coming.
        // Render then draws through its own DC, unclipped by that region.
        CPaintDC paint(this);
    }
    Render();
}

void CNoxPrintPreviewDlg::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    Resize();
}

void CNoxPrintPreviewDlg::OnClose()
{
    Default();
    EndDialog(IDCANCEL);
}

BOOL CNoxPrintPreviewDlg::PreTranslateMessage(MSG* msg)
{
    // Focus may be in a child, so its keys count as well. GetKeyState is negative while a key is
    // down; with Ctrl or Alt held, or without pages, the key goes on to the base class. TRUE marks
    // it as handled, which keeps the arrows from also moving the focus.
    if (msg->message == WM_KEYDOWN && GetSafeHwnd() && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
        m_Pages.GetSize() > 0 && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
        switch (msg->wParam) {
        case VK_NEXT:
        case VK_RIGHT:
        case VK_DOWN: OnNextPage(); return TRUE;
        case VK_PRIOR:
        case VK_LEFT:
        case VK_UP: OnPrevPage(); return TRUE;
        case VK_HOME: OnFirstPage(); return TRUE;
        case VK_END: OnLastPage(); return TRUE;
        default: break;
        }
    }
    return CColorBkDialog::PreTranslateMessage(msg);
}

void CNoxPrintPreviewDlg::_I_Navigated()
{
    Render();
    EnableMenuItems();
}

void CNoxPrintPreviewDlg::OnFirstPage()
{
    m_nCurrentPage = 0;
    CreateCanvas();
    _I_Navigated();
}

void CNoxPrintPreviewDlg::OnPrevPage()
{
    if (m_nCurrentPage > 0) {
        --m_nCurrentPage;
        CreateCanvas();
    }
    _I_Navigated();
}

void CNoxPrintPreviewDlg::OnNextPage()
{
    if (m_nCurrentPage < m_Pages.GetSize() - 1) {
        ++m_nCurrentPage;
        CreateCanvas();
    }
    _I_Navigated();
}

void CNoxPrintPreviewDlg::OnLastPage()
{
    // Needs at least one page, as an empty list would give -1; PreTranslateMessage checks this and
    // EnableMenuItems disables the item.
    m_nCurrentPage = m_Pages.GetSize() - 1;
    CreateCanvas();
    _I_Navigated();
}

void CNoxPrintPreviewDlg::EnableMenuItems()
{
    CNoxMenu* menu = m_Frame.GetMenu();
    int count = m_Pages.GetSize();
    bool atStart = m_nCurrentPage < 1, atEnd = m_nCurrentPage >= count - 1;
    // In menu order: first, previous, print, next, last. Page 0 of 3 disables the first two, a
    // single page leaves only print, and no pages disable all five, since 0 >= -1 counts as the
    // end.
    const bool disabled[5] = {atStart, atStart, count < 1, atEnd, atEnd};
    for (int i = 0; i < 5 && i < menu->GetItemCount(); ++i)
        menu->SetMenuItemEnabled(i, !disabled[i]);
    if (m_Frame.GetSafeHwnd())
        m_Frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CNoxPrintPreviewDlg::OnPrint()
{
    m_Result.bPrint = true;
    EndDialog(IDOK);
}

void CNoxPrintPreviewDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = 800;
    info->ptMinTrackSize.y = 640;
    Default();
}
