/*
 * Shows one page of a project as a scrollable, zoomable sheet, with the pages as tabs below it.
 * Redraw renders the whole page into a back buffer at the current zoom, and Paint copies the
 * visible part to the window and adds the passing marks on top. Scrolling therefore needs only
 * Paint, while a change of page, zoom or content needs Redraw. The last tab is not a page but the
 * entry for adding one, so page numbers equal tab indexes and the page count is one less than the
 * tab count. Edits to the tabs are written back to the model's page list.
 */
#include "PaneProjectView.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "QorAppSettings.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneProjectView, CColorBkDialog)

BEGIN_MESSAGE_MAP(CPaneProjectView, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_NOTIFY(TCN_SELCHANGE, CPaneProjectView::IDC_TABS, OnPageTabChange)
    ON_MESSAGE(CPaneProjectView::WM_PAGETABRCLICK, OnPageTabContextMenu)
END_MESSAGE_MAP()

CPaneProjectView::CPaneProjectView()
    : CColorBkDialog(IDD, nullptr), m_pSettings(nullptr), m_pModel(nullptr), m_pFrame(nullptr),
      m_pMainWindow(nullptr), m_nCurrentPage(0), m_nClickedSymbol(-1), m_nGridStep(GRID), m_nSelectedWire(-1),
      m_nContextItem(-1), m_ptContext(0, 0), m_nScrollX(0), m_nScrollY(0), m_dZoomFactor(1.0), m_dZoom(100.0),
      m_crBackground(::GetSysColor(COLOR_BTNFACE)), m_pHoveredPort(nullptr), m_pContextPort(nullptr),
      m_pLastHoveredPort(nullptr), m_ptDragOrigin(0, 0), m_ptSavedScroll(0, 0), m_rcBand(0, 0, 0, 0),
      m_nGrabbedWire(-1), m_bGrabbedEnd(false), m_pMap(nullptr),
      m_hCrossCursor(::LoadCursorW(nullptr, IDC_CROSS))
{
}

// The pointers are set before Create, because Create runs OnInitDialog, and I_Init already uses
// the settings, the model and the main window for its first drawing.
CPaneProjectView::CPaneProjectView(CQorAppSettings* settings, CProjectMainFrameModel* model, CWnd* parent)
    : CPaneProjectView()
{
    m_pSettings = settings;
    m_pModel = model;
    if (m_pSettings)
        m_pMainWindow = IMainWindow::Get(m_pSettings);
    if (m_pModel)
        m_pModel->m_pSheet = this;
    if (Create(IDD, parent))
        ShowWindow(SW_SHOW);
}

CPaneProjectView::~CPaneProjectView()
{
    // Another sheet may have registered with the model since; its pointer must stay.
    if (m_pModel && m_pModel->m_pSheet == this)
        m_pModel->m_pSheet = nullptr;
    // The window goes while this class's members still exist, since messages sent during
    // destruction can reach its handlers.
    if (GetSafeHwnd())
        DestroyWindow();
    delete[] m_pMap;
}

void CPaneProjectView::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TABS, m_Tabs);
    DDX_Control(dx, IDC_HSCROLL, m_HScroll);
    DDX_Control(dx, IDC_VSCROLL, m_VScroll);
}

BOOL CPaneProjectView::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    I_Init();
    return TRUE;
}

CString CPaneProjectView::I_Translate(const CString& text)
{
    // Without a main window, or with an empty translation, the given text itself is used, so a
    // caption never becomes blank.
    if (m_pMainWindow) {
        CString translated = m_pMainWindow->Translate(text);
        if (!translated.IsEmpty())
            return translated;
    }
    return text;
}

void CPaneProjectView::I_Init()
{
    CNoxSettings* look =
        m_pSettings ? (CNoxSettings*)m_pSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
    if (look) {
        m_crBackground = look->Col_MainBackground;
        SetDialogBkColor(m_crBackground);
    }
    // Starts with the smallest valid set of tabs, one page and the add entry. ResetPages later
    // replaces them with the model's pages.
    m_Tabs.DeleteAllItems();
    CString first;
    first.Format(I_Translate(L"Seite %d"), 1);
    I_InsertTab(0, first);
    I_InsertTab(1, I_Translate(L"<Neue Seite>"));
    m_Tabs.SetBkColor(m_crBackground);
    m_Tabs.SeTTabSelColor(0xC0FFC0);
    // A right click on the tabs comes back as this message and ends in OnPageTabContextMenu.
    m_Tabs.SetRButtonDownMsgID(WM_PAGETABRCLICK);
    m_Tabs.SetCurSel(0);
    m_nCurrentPage = 0;
    TranslatePane();
    I_Layout();
    Redraw(false);
}

void CPaneProjectView::TranslatePane()
{
    if (!GetSafeHwnd())
        return;
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);
    // Only the add entry is set again; the page names before it are project data and stay as they
    // are.
    int count = m_Tabs.GetItemCount();
    if (count > 0)
        SetTabText(count - 1, I_Translate(L"<Neue Seite>"));
}

// ---- layout, back buffer and painting ----------------------------------------

void CPaneProjectView::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive before DoDataExchange has attached the controls, and with a size of zero
    // when minimized.
    if (!m_Tabs.GetSafeHwnd() || cx <= 0 || cy <= 0)
        return;
    // The tabs along the bottom, the bars along the drawing area.
    CRect tabs;
    m_Tabs.GetWindowRect(&tabs);
    int tabHeight = tabs.Height();
    int bar = ::GetSystemMetrics(SM_CXVSCROLL), barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    // For example, a client area of 800 x 600 with bars of 17 and tabs 25 high leaves 783 x 558
    // for the drawing; the tabs start at 575.
    int areaWidth = std::max(0, cx - bar), areaHeight = std::max(0, cy - tabHeight - barHeight);
    GetDlgItem(IDC_AREA)->MoveWindow(0, 0, areaWidth, areaHeight, FALSE);
    m_VScroll.MoveWindow(areaWidth, 0, bar, areaHeight, FALSE);
    m_HScroll.MoveWindow(0, areaHeight, areaWidth, barHeight, FALSE);
    m_Tabs.MoveWindow(0, cy - tabHeight, cx, tabHeight, FALSE);
    // I_Layout reads the rectangle of the area control, so it must follow the moves above.
    I_Layout();
    Invalidate(FALSE);
}

void CPaneProjectView::I_Layout()
{
    CWnd* area = GetDlgItem(IDC_AREA);
    if (!area)
        return;
    area->GetWindowRect(&m_rcArea);
    ScreenToClient(&m_rcArea);
    // A new layout starts at the page's top left corner; offsets and thumbs are reset together, as
    // Paint uses the offsets and the user sees the thumbs.
    m_nScrollX = m_nScrollY = 0;
    m_HScroll.SetScrollPos(0);
    m_VScroll.SetScrollPos(0);
    UpdateScrollBars();
}

void CPaneProjectView::UpdateScrollBars()
{
    if (!m_HScroll.GetSafeHwnd())
        return;
    CSize size = m_BackBuffer.GetDCSize();
    // The range is the buffer's size and the page is the visible area. SIF_DISABLENOSCROLL greys a
    // bar that is not needed instead of hiding it, so the layout in OnSize stays valid.
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, size.cx, (UINT)m_rcArea.Width()};
    m_HScroll.SetScrollInfo(&info, TRUE);
    info.nMax = size.cy;
    info.nPage = (UINT)m_rcArea.Height();
    m_VScroll.SetScrollInfo(&info, TRUE);
}

void CPaneProjectView::Redraw(bool reroute)
{
    if (!GetSafeHwnd())
        return;
    // m_dZoom is in percent: 50 gives a buffer of half PAGE_WIDTH by half PAGE_HEIGHT.
    int width = (int)(m_dZoom * PAGE_WIDTH / 100), height = (int)(m_dZoom * PAGE_HEIGHT / 100);
    // A zoom change releases the buffer; one of another size is stale.
    if (m_BackBuffer.GetSafeHdc() && m_BackBuffer.GetDCSize() != CSize(width, height))
        m_BackBuffer.Reset();
    if (!m_BackBuffer.GetSafeHdc()) {
        CClientDC screen(this);
        if (!m_BackBuffer.Create(&screen, CSize(width, height)))
            return;
        // The scroll ranges depend on the buffer's size, so they are renewed with it.
        UpdateScrollBars();
    }
    CSize size = m_BackBuffer.GetDCSize();
    CString key(L"Color_Canvas");
    COLORREF canvas = m_pSettings && m_pSettings->Exists(key) ? (COLORREF)m_pSettings->Get(key).GetDWORD()
                                                                      : RGB(255, 255, 255);
    m_BackBuffer.FillSolidRect(0, 0, size.cx, size.cy, canvas);
    // Symbols come before DrawPage, and this call also brings m_dZoomFactor in line with m_dZoom,
    // which Paint needs for the port arrow.
    I_DrawSymbols(&m_BackBuffer);
    DrawPage(&m_BackBuffer, reroute, false);
    Paint();
}

void CPaneProjectView::I_DrawSymbols(CDC* dc)
{
    m_dZoomFactor = m_dZoom / 100.0;
    if (!m_pModel)
        return;
    CProjectSections& project = m_pModel->m_Project;
    bool showIds = m_pMainWindow && m_pMainWindow->IsExtendedInfo();
    // Runs backwards, so that where symbols overlap the one with the lower index lies on top. The
    // arrays symbols, placements, localIds and portFlags share one index.
    for (INT_PTR i = project.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* symbol = project.symbols[i];
        CProjectFile::SYMBOLPAGEREF& placement = project.placements[i];
        if (!symbol || placement.BelongsToPage != m_nCurrentPage)
            continue;
        symbol->SetLocalID(project.localIds[i]);
        symbol->DrawSymbolInstance(dc, &placement, project.portFlags[i], m_dZoomFactor);
        if (showIds) {
            // -1 stands for a symbol without an entry in m_SymbolIndex and is shown as "S: -". If
            // several entries match, the last one counts.
            int order = -1;
            for (INT_PTR k = 0; k < m_pModel->m_SymbolIndex.GetSize(); ++k)
                if (m_pModel->m_SymbolIndex[k].symbol == symbol)
                    order = m_pModel->m_SymbolIndex[k].ExecutionPosition;
            CString text;
            if (order < 0)
                text.Format(L"ID: %d (S: - )", project.localIds[i]);
            else
                text.Format(L"ID: %d (S: %d)", project.localIds[i], order);
            dc->SetBkMode(TRANSPARENT);
            // A COLORREF holds blue in its high byte, so this is blue.
            dc->SetTextColor(0xFF0000);
            dc->TextOut(symbol->m_DrawnExtent.left, symbol->m_DrawnExtent.bottom + 10, text);
        }
    }
}

void CPaneProjectView::Paint()
{
    if (!GetSafeHwnd() || !m_BackBuffer.GetSafeHdc())
        return;
    CClientDC dc(this);
    CSize size = m_BackBuffer.GetDCSize();
    int saved = dc.SaveDC();
    // Keeps the arrow and the rubber band from running over the scroll bars and tabs.
    dc.IntersectClipRect(&m_rcArea);
    // The copy never reads past the buffer's edge: with an area 600 wide, a buffer of 500 and no
    // scrolling, 500 columns are copied and the other 100 are filled below.
    dc.BitBlt(m_rcArea.left, m_rcArea.top, std::min<int>(m_rcArea.Width(), size.cx - m_nScrollX),
              std::min<int>(m_rcArea.Height(), size.cy - m_nScrollY), &m_BackBuffer, m_nScrollX, m_nScrollY, SRCCOPY);
    if (m_pHoveredPort) {
        // The arrowhead at the hovered port, pointing into the symbol for an
        // input and out of it for an output.
        int s = std::max((int)(m_dZoomFactor * 10), 4);
        CRect r(m_pHoveredPort->Rect);
        // From buffer coordinates to window coordinates.
        r.OffsetRect(m_rcArea.left - m_nScrollX, m_rcArea.top - m_nScrollY);
        int half = (r.right - r.left) / 2;
        // An input's tip ends at the port's centre, an output's arrow begins there.
        int x0 = m_pHoveredPort->IsInput ? r.left + half - s : r.right - half;
        int my = (r.top + r.bottom) / 2;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        // Vertical strokes, each two pixels shorter than the one before, form the triangle: for s
        // = 4 they are 8, 6, 4 and 2 long.
        for (int k = 0; k < s; ++k) {
            dc.MoveTo(x0 + k, my - s + k);
            dc.LineTo(x0 + k, my + s - k);
        }
        // The pen is destroyed at the end of this block, before RestoreDC, so it must be
        // deselected here.
        dc.SelectObject(old);
    }
    // The band is drawn on the window only, so the next copy from the buffer wipes it out.
    if (m_DragMode.IsSet(DRAG_BAND))
        DrawRubberBand(&dc);
    dc.RestoreDC(saved);
    // What the buffer does not cover of the area.
    if (size.cx - m_nScrollX < m_rcArea.Width())
        dc.FillSolidRect(m_rcArea.left + size.cx - m_nScrollX, m_rcArea.top,
                         m_rcArea.Width() - (size.cx - m_nScrollX), m_rcArea.Height(), m_crBackground);
    if (size.cy - m_nScrollY < m_rcArea.Height())
        dc.FillSolidRect(m_rcArea.left, m_rcArea.top + size.cy - m_nScrollY, m_rcArea.Width(),
                         m_rcArea.Height() - (size.cy - m_nScrollY), m_crBackground);
}

void CPaneProjectView::OnPaint()
{
    // Validates the window; the drawing itself goes through the client DC in Paint.
    CPaintDC dc(this);
    if (!m_BackBuffer.GetSafeHdc())
        Redraw(false);
    Paint();
}

// ---- scrolling ----------------------------------------------------------------

void CPaneProjectView::I_Scroll(bool vertical, UINT code, int trackPosition)
{
    CScrollBar& bar = vertical ? m_VScroll : m_HScroll;
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    bar.GetScrollInfo(&info, SIF_ALL);
    int& offset = vertical ? m_nScrollY : m_nScrollX;
    int page = (int)info.nPage;
    // The furthest offset puts the buffer's end at the area's edge: a buffer of 1000 in an area of
    // 400 gives 600. A page that fits gives 0.
    int max = std::max(0, info.nMax - page);
    int value = offset;
    switch (code) {
    case SB_LINEUP: value -= LINE_STEP; break;
    case SB_LINEDOWN: value += LINE_STEP; break;
    case SB_PAGEUP: value -= page; break;
    case SB_PAGEDOWN: value += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: value = trackPosition; break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = max; break;
    default: return;
    }
    // All callers rely on this clamp; the wheel passes targets below 0 or beyond the end.
    offset = std::max(0, std::min(value, max));
    bar.SetScrollPos(offset);
    Paint();
}

void CPaneProjectView::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    (void)bar;
    // The position in the message has only 16 bits, so while the thumb is dragged the full value
    // is read from the bar.
    SCROLLINFO info = {sizeof(info), SIF_TRACKPOS};
    m_HScroll.GetScrollInfo(&info, SIF_TRACKPOS);
    I_Scroll(false, code, code == SB_THUMBTRACK ? info.nTrackPos : (int)position);
}

void CPaneProjectView::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    (void)bar;
    SCROLLINFO info = {sizeof(info), SIF_TRACKPOS};
    m_VScroll.GetScrollInfo(&info, SIF_TRACKPOS);
    I_Scroll(true, code, code == SB_THUMBTRACK ? info.nTrackPos : (int)position);
}

// The wheel scrolls the sheet as Windows scrolls: the system's lines per
// notch (a page when it is set to pages), the horizontal bar with Shift.
// Deltas finer than a notch add up until they make one.
BOOL CPaneProjectView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    (void)point;
    const bool vertical = (flags & MK_SHIFT) == 0;
    m_nWheelRest += delta;
    // With WHEEL_DELTA at 120, three deltas of 50 make one notch and leave 30. The division rounds
    // towards zero, so the same holds for negative deltas.
    int notches = m_nWheelRest / WHEEL_DELTA;
    m_nWheelRest -= notches * WHEEL_DELTA;
    // Stays at 3 if the system setting cannot be read.
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (notches == 0 || lines == 0)
        return TRUE;
    CScrollBar& bar = vertical ? m_VScroll : m_HScroll;
    if (!bar.GetSafeHwnd())
        return TRUE;
    int offset = vertical ? m_nScrollY : m_nScrollX;
    int step = LINE_STEP * (int)lines;
    // WHEEL_PAGESCROLL is a marker, not a number of lines, so the step computed above is replaced
    // by the visible size.
    if (lines == WHEEL_PAGESCROLL) {
        SCROLLINFO info = {sizeof(info), SIF_PAGE};
        bar.GetScrollInfo(&info, SIF_PAGE);
        step = (int)info.nPage;
    }
    // Turning the wheel forward gives positive notches and moves towards the start of the page.
    I_Scroll(vertical, SB_THUMBPOSITION, offset - notches * step);
    return TRUE;
}

BOOL CPaneProjectView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (IsWiringMode() && m_hCrossCursor) {
        // WM_SETCURSOR carries no position, so the pointer is asked for it. TRUE ends the
        // handling; otherwise the default would set its own cursor again.
        POINT p;
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        if (m_rcArea.PtInRect(p)) {
            ::SetCursor(m_hCrossCursor);
            return TRUE;
        }
    }
    (void)wnd;
    (void)hitTest;
    (void)message;
    return (BOOL)Default();
}

// ---- pages --------------------------------------------------------------------

CString CPaneProjectView::GetTabText(int tab)
{
    if (!m_Tabs.GetSafeHwnd())
        return CString();
    // Zeroed and one character longer than the size told to the control, so the text is terminated
    // in any case.
    wchar_t text[257] = {0};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    if (!m_Tabs.SendMessage(TCM_GETITEMW, tab, (LPARAM)&item))
        return CString();
    return CString(text);
}

void CPaneProjectView::SetTabText(int tab, CString text)
{
    if (!m_Tabs.GetSafeHwnd())
        return;
    text = text.Left(256);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = (LPWSTR)(LPCWSTR)text;
    m_Tabs.SendMessage(TCM_SETITEMW, tab, (LPARAM)&item);
}

int CPaneProjectView::GetPageCount()
{
    return m_Tabs.GetSafeHwnd() ? std::max(0, m_Tabs.GetItemCount() - 1) : 0;
}

CString CPaneProjectView::GetPageName(int page)
{
    // The range check also leaves out the add entry, whose index equals the page count.
    if (page < 0 || page >= GetPageCount())
        return CString();
    return GetTabText(page);
}

void CPaneProjectView::I_InsertTab(int index, const CString& text)
{
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = (LPWSTR)(LPCWSTR)text;
    item.lParam = 0;
    m_Tabs.SendMessage(TCM_INSERTITEMW, index, (LPARAM)&item);
    m_Tabs.SetTabData(index, nullptr);
}

void CPaneProjectView::I_SelectTab(int tab)
{
    // Setting the selection in code sends no TCN_SELCHANGE, so callers update m_nCurrentPage and
    // redraw themselves.
    m_Tabs.SetCurSel(tab);
    m_Tabs.Invalidate();
}

// The page names of the model follow the tabs, so that a save writes what
// the user sees.
void CPaneProjectView::I_StorePageNames()
{
    if (!m_pModel)
        return;
    // The list is built anew from the page tabs; the add entry is outside GetPageCount and never
    // gets into the project.
    CStringArray& pages = m_pModel->m_Project.info.Pages;
    pages.RemoveAll();
    for (int i = 0; i < GetPageCount(); ++i)
        pages.Add(GetTabText(i));
}

// The project's pages were added, renamed or removed: the project has to be
// saved again.
void CPaneProjectView::I_MarkPagesChanged()
{
    if (m_pModel)
        m_pModel->m_bModified = true;
}

void CPaneProjectView::ResetPages()
{
    if (!m_Tabs.GetSafeHwnd())
        return;
    m_Tabs.DeleteAllItems();
    int count = 0;
    if (m_pModel && m_pModel->m_bLoaded && m_pModel->m_Project.info.Pages.GetSize() > 0) {
        const CStringArray& pages = m_pModel->m_Project.info.Pages;
        for (INT_PTR i = 0; i < pages.GetSize(); ++i)
            I_InsertTab(count++, pages[i]);
    } else {
        CString first;
        first.Format(I_Translate(L"Seite %d"), 1);
        I_InsertTab(count++, first);
    }
    I_InsertTab(count, I_Translate(L"<Neue Seite>"));
    // The names are written back without marking the project as modified, since showing a project
    // is not an edit.
    I_StorePageNames();
    // Keeps the current page if it still exists: page index 4 in a project of two pages becomes 1.
    int page = std::max(0, std::min(m_nCurrentPage, GetPageCount() - 1));
    m_nCurrentPage = page;
    // After the tabs were removed none is selected: select the page anew.
    I_SelectTab(page);
    Redraw(false);
}

void CPaneProjectView::AddPage()
{
    if (!m_Tabs.GetSafeHwnd())
        return;
    // This is the add entry's place; inserting there pushes it to the right. With two pages the
    // index is 2 and the name "Seite 3".
    int index = m_Tabs.GetItemCount() - 1;
    CString name;
    name.Format(I_Translate(L"Seite %d"), index + 1);
    I_InsertTab(index, name);
    m_nCurrentPage = index;
    I_SelectTab(index);
    I_StorePageNames();
    I_MarkPagesChanged();
    Redraw(false);
}

void CPaneProjectView::RenamePage()
{
    if (!m_Tabs.GetSafeHwnd())
        return;
    CString name = GetTabText(m_nCurrentPage);
    if (!CDialogSeam::AskTextLine(this, I_Translate(L"Projektseite umbenennen"), CString(), name))
        return;
    // Must be compared before SetTabText, after which both would be equal. Confirming the old name
    // does not mark the project as modified.
    const bool renamed = name != GetTabText(m_nCurrentPage);
    SetTabText(m_nCurrentPage, name);
    I_StorePageNames();
    if (renamed)
        I_MarkPagesChanged();
    m_Tabs.Invalidate();
}

void CPaneProjectView::DeletePage()
{
    if (!m_Tabs.GetSafeHwnd())
        return;
    // Two tabs are one page and the add entry.
    if (m_Tabs.GetItemCount() <= 2) {
        CDialogSeam::MsgBox(this, I_Translate(L"Sie können die einzige Projektseite nicht löschen."), CString(),
                            MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (CDialogSeam::AskYesNoCancel(
            this, I_Translate(L"Wollen Sie die aktuelle Seite mit allen enthaltenen Objekten löschen?"), CString()) !=
        IDYES)
        return;
    int page = m_nCurrentPage;
    if (m_pModel) {
        m_pModel->ClearSnapshots();
        CProjectSections& project = m_pModel->m_Project;
        for (INT_PTR i = project.placements.GetSize() - 1; i >= 0; --i) {
            // DeleteSymbol may remove more than one entry, so the index is checked against the
            // present size before it is used.
            if (i >= project.placements.GetSize() || project.placements[i].BelongsToPage != page)
                continue;
            m_pModel->DeleteSymbol((int)i, true);
        }
        // Later pages move down with their tabs: after page 1 is deleted, placements on page 2
        // belong to page 1 and those on page 3 to page 2.
        for (INT_PTR i = 0; i < project.placements.GetSize(); ++i)
            if (project.placements[i].BelongsToPage > page)
                --project.placements[i].BelongsToPage;
        m_pModel->RebuildSymbolIndex();
    }
    m_Tabs.DeleteItem(page);
    m_Tabs.Invalidate();
    m_nCurrentPage = 0;
    I_SelectTab(0);
    I_StorePageNames();
    I_MarkPagesChanged();
    // The routes are dropped first, so that the redraw with reroute starts afresh.
    ResetWireRoutes();
    Redraw(true);
}

void CPaneProjectView::OnPageTabChange(NMHDR* header, LRESULT* result)
{
    (void)header;
    *result = 0;
    // The control has already switched when this arrives; m_nCurrentPage still holds the page
    // left, which is what a refusal goes back to.
    int tab = m_Tabs.GetCurSel();
    if (tab == m_Tabs.GetItemCount() - 1) {
        // "<Neue Seite>" is never shown as a page: it adds one or goes back.
        if (CDialogSeam::AskYesNoCancel(this, I_Translate(L"Wollen Sie dem Projekt eine neue Layoutseite hinzufügen?"),
                                        CString()) == IDYES)
            AddPage();
        else
            I_SelectTab(m_nCurrentPage);
    } else if (tab >= 0 && tab != m_nCurrentPage) {
        // The wires of the page shown that have no route yet are routed on
        // its own map; every page keeps its routes until one of its symbols
        // or wires changes (the edits reset them).
        m_nCurrentPage = tab;
        Redraw(true);
    }
    Paint();
}

LRESULT CPaneProjectView::OnPageTabContextMenu(WPARAM, LPARAM)
{
    CMenu menu;
    CMenu built;
    CMenu* popup = nullptr;
    if (menu.LoadMenu(153)) {
        // The submenu is found by its text, not its position, so the order in the menu resource
        // does not matter here.
        for (int i = 0; i < (int)menu.GetMenuItemCount() && !popup; ++i) {
            CString name;
            menu.GetMenuString(i, name, MF_BYPOSITION);
            if (name == L"PageTab")
                popup = menu.GetSubMenu(i);
        }
    }
    if (!popup) {
        // Without the project window's menu resource the two entries alone.
        built.CreatePopupMenu();
        built.AppendMenu(MF_STRING, ID_RENAME_PAGE, L"Aktive Seite umbenennen");
        built.AppendMenu(MF_STRING, ID_DELETE_PAGE, L"Aktuelle Seite löschen");
        popup = &built;
    }
    if (m_pMainWindow)
        m_pMainWindow->TranslateMenu(popup);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Both menu objects live until the function returns, so the popup stays valid while it is
    // tracked.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    return 0;
}

void CPaneProjectView::InsertPageReference(int targetPage)
{
    if (!m_pModel || targetPage < 0 || targetPage >= GetPageCount())
        return;
    // The snapshot has to hold the state before the reference is added.
    m_pModel->TakeSnapshot();
    double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
    // Takes the zoom out and rounds down to a multiple of 10: 237 at zoom 2.0 becomes 118 and then
    // 110.
    int x = (int)(m_ptContext.x / zoom) / 10 * 10;
    int y = (int)(m_ptContext.y / zoom) / 10 * 10;
    // Brings the model's page names up to date before it creates a reference to one of these
    // pages.
    I_StorePageNames();
    m_pModel->CreatePageReference(m_pModel->NextLocalId(), m_nCurrentPage, targetPage, x, y);
    Redraw(true);
}

// ---- the model's questions -----------------------------------------------------

void CPaneProjectView::GetPortRects(int index, CNoxArray<PORTRECTINFO>& ports)
{
    // An invalid index or an empty slot leaves the array as it was; otherwise the rectangles are
    // added after whatever it already holds.
    if (!m_pModel || index < 0 || index >= m_pModel->m_Project.symbols.GetSize())
        return;
    CSymbolContainer* symbol = m_pModel->m_Project.symbols[index];
    if (symbol)
        for (int i = 0; i < symbol->m_PortRects.GetSize(); ++i)
            ports.Add(symbol->m_PortRects[i]);
}
