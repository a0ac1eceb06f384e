// CListGrid: creation, data lines by column name, resetting, geometry,
// colours, cell helpers and the title painting. The notifications are in
// ListGridNotify.cpp.
#include "ListGrid.h"
#include "NoxSettings.h"
#include "DrawTools.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CListGrid, CQorGrid)

namespace {
// The attribute of a title cell that names its column.
const wchar_t* const kColumnName = L"ROWID";
// The styles of every data cell: left-aligned, frame lines top and bottom,
// no centring, no right alignment, no edit.
constexpr UINT kDataRemove = QGS_EDIT | QGS_ALIGN_CENTER | QGS_ALIGN_RIGHT;
constexpr UINT kDataAdd = QGS_ALIGN_LEFT | QGS_FRAME_RIGHT | QGS_FRAME_BOTTOM;

// Each of red, green and blue made an eighth darker: white gives E0E0E0.
COLORREF LineColorOf(COLORREF window)
{
    // A channel of 255 loses 31 and becomes 224; below 8 the shift gives 0 and the value stays.
    auto dim = [](int c) { return c - (c >> 3); };
    return RGB(dim(GetRValue(window)), dim(GetGValue(window)), dim(GetBValue(window)));
}

// Child windows are positioned in their parent's client coordinates, so the screen rectangle is
// converted; without a parent it stays in screen coordinates.
CRect PlaceholderRect(CWnd* placeholder)
{
    CRect rect;
    placeholder->GetWindowRect(&rect);
    if (CWnd* parent = placeholder->GetParent())
        parent->ScreenToClient(&rect);
    return rect;
}
} // namespace

CListGrid::CListGrid() : CQorGrid(200, 100) {}

CListGrid::~CListGrid()
{
    if (GetSafeHwnd())
        DestroyWindow();
    // The filter font belongs to the grid, and deleting null does nothing. The list font belongs
    // to the owner and is left alone.
    delete m_pFilterFont;
}

// ---- creation -------------------------------------------------------------------------

bool CListGrid::Create(CRect rect, CWnd* owner, UINT id, CStringArray& titles, bool windowBackground)
{
    // Both targets are set before CreateEx, so they are already in place while the window is being
    // created.
    m_pMessageReceiver = owner;
    m_pMsgParent = owner;
    if (!CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, owner, id))
        return false;
    if (owner && owner->GetSafeHwnd())
        m_pListFont = CFont::FromHandle((HFONT)owner->SendMessage(WM_GETFONT));
    m_crLine = LineColorOf(::GetSysColor(COLOR_WINDOW));
    SetCreationHeight(20);
    SetScrollSpeed(20);
    SetCellStandard(QGS_ALIGN_LEFT, ::GetSysColor(COLOR_WINDOW), m_crLine, ::GetSysColor(COLOR_WINDOWTEXT));
    SetSelectionColor(true, ::GetSysColor(COLOR_HIGHLIGHT));
    SetSelectionTextColor(true, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    if (windowBackground)
        SetMasterBkColor(::GetSysColor(COLOR_WINDOW));
    // At least one column is built even without titles, so that GetCols() - 1 is a valid index for
    // the callers that use it.
    CreateTable(std::max(1, (int)titles.GetSize()), 1);
    ModifyToStandardListGrid();
    I_SetTitles(titles);
    EnableToolTips(false);
    SetToolTipMode(2);
    SetDateSortFormat(L"DD.MM.YYYY hh:mm");
    SetUseBalloonToolTips(true);
    Redraw();
    return true;
}

bool CListGrid::Create(CWnd* placeholder, UINT id, CStringArray& titles, bool windowBackground)
{
    if (!placeholder || !placeholder->GetSafeHwnd())
        return false;
    const CRect rect = PlaceholderRect(placeholder);
    if (!Create(rect, placeholder->GetParent(), id, titles, windowBackground))
        return false;
    // The last column takes what the others leave inside the frame, so that
    // the list does not scroll sideways.
    const int n = GetCols();
    // With a 600 wide placeholder and two other columns of 150 the last one gets 600 - 300 - 2 =
    // 298. This replaces the width I_SetTitles gave it, including the minimum of 150.
    int others = 0;
    for (int x = 0; x + 1 < n; ++x)
        others += GetCellWidth(x);
    SetCellWidth(n - 1, rect.Width() - others - 2);
    Redraw();
    return true;
}

void CListGrid::I_SetTitles(CStringArray& titles)
{
    // Surplus titles are ignored, and columns beyond the last title keep what they had.
    for (int i = 0; i < (int)titles.GetSize() && i < GetCols(); ++i) {
        CQorGridCell* cell = GetCellPointer(i, 0);
        if (!cell)
            continue;
        SetCellText(i, 0, titles.GetAt(i));
        cell->SetStyleEx(cell->GetStyleEx() | QGSX_OWNERDRAWN);
        // The text must be in the cell before the column is fitted to it. A fitted width of 90
        // gives 110 and is raised to 150; 200 gives 220.
        FitRow(i);
        const int width = std::max(GetCellWidth(i) + 20, 150);
        // InsertDataLine looks columns up by this attribute and not by the visible title text.
        cell->SetAttrib(kColumnName, titles.GetAt(i));
        SetCellWidth(i, width);
    }
    if (m_pListFont)
        for (int x = GetCols() - 1; x >= 0; --x)
            SetCellFont(x, 0, m_pListFont);
}

// ---- data lines -----------------------------------------------------------------------

void CListGrid::I_FormatDataLine(int line)
{
    for (int x = 0; x < GetCols(); ++x) {
        CQorGridCell* cell = GetCellPointer(x, line);
        if (!cell)
            continue;
        if (m_pListFont)
            cell->SetCellFont(m_pListFont);
        // Bits to remove are cleared before the new ones are added, so an inherited centre or
        // right alignment does not stay beside the left one. Style bits outside the two masks are
        // kept.
        cell->SetStyle((cell->GetStyle() & ~kDataRemove) | kDataAdd);
        cell->SetStyleEx(cell->GetStyleEx() | QGSX_SINGLELINE);
        cell->SetFrameColor(m_crLine);
    }
}

// Runs last on a new line, so an override of OnLineInsertRow finds the cells formatted and filled
// and can still change them. The cells are passed from right to left.
void CListGrid::I_FinishDataLine(int line)
{
    for (int x = GetCols() - 1; x >= 0; --x)
        OnLineInsertRow(CPoint(x, line));
}

int CListGrid::InsertDataLine(int pos)
{
    InsertLine(pos);
    // The count is read after the insertion: a title and three data lines become five lines, and
    // the appended one has index 4.
    const int line = pos < 0 ? GetRows() - 1 : pos;
    I_FormatDataLine(line);
    I_FinishDataLine(line);
    return line;
}

int CListGrid::InsertDataLine(CStringArray& names, CStringArray& values, int pos)
{
    InsertLine(pos);
    const int line = pos < 0 ? GetRows() - 1 : pos;
    I_FormatDataLine(line);
    // The shorter array sets the number of pairs, so a surplus name or value is ignored.
    const int n = (int)std::min(names.GetSize(), values.GetSize());
    for (int i = 0; i < n; ++i)
        for (int x = 0; x < GetCols(); ++x) {
            // The search goes on after a match, so columns sharing a name all get the value. If a
            // name occurs twice in names, its later value wins.
            CQorGridCell* title = GetCellPointer(x, 0);
            if (title && title->GetAttrib(kColumnName) == names.GetAt(i)) {
                CString text;
                // The value is passed as an argument and not as the format, so percent signs in it
                // stay plain text.
                text.Format(L"%s", (LPCWSTR)values.GetAt(i));
                SetCellTextQuick(x, line, text);
            }
        }
    I_FinishDataLine(line);
    return line;
}

void CListGrid::ResetContent()
{
    int rows = 0, lines = 0;
    GetFrozen(rows, lines);
    // Removing from the end leaves the frozen lines at the top untouched, which keeps the titles
    // and any other frozen line.
    while (GetRows() > lines)
        RemoveLine(GetRows() - 1);
}

void CListGrid::ResetContent(CStringArray& titles)
{
    ResetContent();
    // Column 0 is never removed, so the insertion below starts at 1: three titles need two new
    // columns.
    while (GetCols() > 1)
        RemoveRow(GetCols() - 1);
    // The array is the caller's own, so the caller sees the added entry afterwards.
    if (titles.GetSize() == 0)
        titles.Add(L"ERR");
    for (int i = 1; i < (int)titles.GetSize(); ++i)
        InsertRow(-1);
    ModifyToStandardListGrid();
    I_SetTitles(titles);
    Redraw();
}

void CListGrid::ResetRows(CStringArray& titles)
{
    ResetContent();
    if (titles.GetSize() == 0)
        titles.Add(L"");
    // At most one of the two loops runs: five columns and three titles remove two, the reverse
    // adds two. Columns that stay still get new titles, names and widths from I_SetTitles.
    while (GetCols() > (int)titles.GetSize())
        RemoveRow(GetCols() - 1);
    while (GetCols() < (int)titles.GetSize())
        InsertRow(-1);
    ModifyToStandardListGrid();
    I_SetTitles(titles);
}

int CListGrid::GetSelectedLine()
{
    CDWordArray lines;
    GetSelectedLines(&lines);
    return lines.GetSize() == 1 ? (int)lines.GetAt(0) : -1;
}

// ---- geometry ---------------------------------------------------------------------------

void CListGrid::Resize(CWnd* placeholder, int stretchColumn)
{
    if (!placeholder || !placeholder->GetSafeHwnd())
        return;
    const CRect rect = PlaceholderRect(placeholder);
    if (stretchColumn >= 0 && stretchColumn < GetCols()) {
        const int W = rect.Width();
        int others = 0;
        for (int x = 0; x < GetCols(); ++x)
            if (x != stretchColumn)
                others += GetCellWidth(x);
        // Space for a vertical scroll bar is reserved whether or not one is showing. With W = 600,
        // others = 300 and a 17 pixel bar, w is 281; with others = 560 it is 21, and the column
        // keeps its old width.
        const int w = W - others - ::GetSystemMetrics(SM_CXVSCROLL) - 2;
        if (w < W && w > 40)
            SetCellWidth(stretchColumn, w);
    }
    SetWindosPos(placeholder);
    Redraw();
}

// The rectangle is relative to the placeholder's parent, so the grid must be a child of that same
// window. Stacking order and activation stay as they are.
void CListGrid::SetWindosPos(CWnd* placeholder)
{
    if (!GetSafeHwnd() || !placeholder || !placeholder->GetSafeHwnd())
        return;
    const CRect rect = PlaceholderRect(placeholder);
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

CSize CListGrid::GetSize()
{
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&client);
    return client.Size();
}

// ---- appearance ---------------------------------------------------------------------------

void CListGrid::SetColorSheme(COLORREF header, COLORREF selection, COLORREF selectionText, COLORREF background)
{
    m_crHeader = header;
    m_nHeaderDesign = 2;
    // 0xFF000000 means "leave unchanged". RGB() leaves the top byte zero, so no colour made with
    // it, black included, can be mistaken for this mark.
    if (selection != 0xFF000000)
        SetSelectionColor(true, selection);
    if (selectionText != 0xFF000000)
        SetSelectionTextColor(true, selectionText);
    if (background != 0xFF000000)
        SetMasterBkColor(background);
}

void CListGrid::SetColorSheme(CNoxSettings* look)
{
    if (!look)
        return;
    // The header colour is taken without the "leave unchanged" test, and the master background is
    // not touched here.
    m_crHeader = look->Col_MenuHighlightColor;
    m_nHeaderDesign = 2;
    if (look->Col_GridSelColor != 0xFF000000)
        SetSelectionColor(true, look->Col_GridSelColor);
    if (look->Col_GridSelTextColor != 0xFF000000)
        SetSelectionTextColor(true, look->Col_GridSelTextColor);
}

void CListGrid::SetLineBkColor(int y, COLORREF colour)
{
    for (int x = GetCols() - 1; x >= 0; --x)
        if (CQorGridCell* cell = GetCellPointer(x, y))
            cell->SetBkColor(colour);
}

void CListGrid::SetLineTextColor(int y, COLORREF colour)
{
    for (int x = GetCols() - 1; x >= 0; --x)
        if (CQorGridCell* cell = GetCellPointer(x, y))
            cell->SetTextColor(colour);
}

void CListGrid::SetLineColors(int y, COLORREF background, COLORREF text)
{
    for (int x = GetCols() - 1; x >= 0; --x)
        if (CQorGridCell* cell = GetCellPointer(x, y)) {
            cell->SetBkColor(background);
            cell->SetTextColor(text);
        }
}

void CListGrid::ModifyLineStyle(int y, UINT remove, UINT add)
{
    // A bit given in both remove and add ends up set, because add is applied last.
    for (int x = 0; x < GetCols(); ++x)
        if (CQorGridCell* cell = GetCellPointer(x, y))
            cell->SetStyle((cell->GetStyle() & ~remove) | add);
}

void CListGrid::ModifyLineStyleEx(int y, __int64 remove, __int64 add)
{
    for (int x = 0; x < GetCols(); ++x)
        if (CQorGridCell* cell = GetCellPointer(x, y)) {
            cell->SetStyleEx((cell->GetStyleEx() & ~(ULONGLONG)remove) | (ULONGLONG)add);
            // Each cell is drawn at once, which ModifyLineStyle does not do.
            cell->DrawCellQuick();
        }
}

// ---- cells ------------------------------------------------------------------------------

void CListGrid::MakeEditCell(int x, int y, bool plain)
{
    // I_FormatDataLine clears QGS_EDIT, so a cell can be made editable only after its line has
    // been inserted.
    ModifyCellStyleQ(x, y, 0, QGS_EDIT);
    if (!plain)
        ModifyCellStyleExQ(x, y, 0, QGSX_ENDELLIPSIS | QGSX_SINGLELINE);
}

void CListGrid::MakeAutoGrowEditCell(int x, int y, bool singleLine)
{
    ModifyCellStyleExQ(x, y, 0, QGSX_WRAPEDIT | QGSX_AUTOGROW);
    // A true singleLine clears QGSX_SINGLELINE, which I_FormatDataLine sets on data cells; false
    // leaves the bit as it is.
    if (singleLine)
        ModifyCellStyleExQ(x, y, QGSX_SINGLELINE, 0);
    ModifyCellStyleQ(x, y, QGS_ALIGN_BOTTOM | QGS_ALIGN_VCENTER, QGS_EDIT | QGS_ALIGN_TOP);
}

void CListGrid::SetAutoGrowText(int x, int y, CString text)
{
    // Called only for its index check, so that a bad cell is rejected before any text is written.
    I_CellQ(x, y);
    SetCellText(x, y, text);
    ProcessTextQ(x, y);
}

void CListGrid::GrowCellHeightByText(int x, int y, bool fromCreationHeight)
{
    CQorGridCell* cell = I_CellQ(x, y);
    // This is only the height to compare with. With a creation height of 20 and 38 needed, the
    // line is set to 38 even if it now stands at 60.
    const int current = fromCreationHeight ? GetCreationHeight() : GetCellHeight(y);
    const int w = GetCellWidth(x);
    CClientDC dc(this);
    LOGFONTW lf = cell->GetCellFont();
    // The measuring font has to match the painted one: the grid's standard font where the cell has
    // none of its own, made bold if the style asks for it.
    if (!cell->HasFontDescription())
        GetCellStdFont()->GetLogFont(&lf);
    if (cell->GetStyleEx() & QGSX_BOLD)
        lf.lfWeight = FW_BOLD;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    CString rest = GetCellStringQ(x, y);
    // Without the carriage returns a CR LF pair counts as one break, and no stray character is
    // measured.
    rest.Remove(L'\r');
    int n = 0;
    // The lower limit of 1 keeps the division below from dividing by zero in very narrow columns.
    const int usable = std::max(1, w - 4);
    for (;;) {
        const int at = rest.Find(L'\n');
        const CString piece = at < 0 ? rest : rest.Left(at);
        const int p = dc.GetTextExtent(piece).cx;
        // Rounds up: 250 pixels of text in 100 usable ones take (250 + 99) / 100 = 3 lines. An
        // empty piece would give 0 and is counted as one line, so a trailing line feed adds a line
        // too.
        n += std::max(1, (p + usable - 1) / usable);
        if (at < 0)
            break;
        rest = rest.Mid(at + 1);
    }
    const int needed = n * dc.GetTextExtent(L"Tp").cy + 6;
    // The font is declared after the DC and so destroyed before it; it must be deselected first,
    // since GDI does not delete a selected font.
    dc.SelectObject(old);
    if (current < needed)
        SetCellHeight(y, needed);
}

void CListGrid::MakeLinkCell(int x, int y, CString url)
{
    ModifyCellStyle(x, y, 0, QGS_UNDERLINE);
    ModifyCellStyleEx(x, y, 0, QGSX_HANDCURSOR);
    SetUserAttrib(x, y, L"[URL]", url);
}

// Clears the underline and the hand cursor even if they were not set by MakeLinkCell.
void CListGrid::MakeNoLinkCell(int x, int y)
{
    ModifyCellStyle(x, y, QGS_UNDERLINE, 0);
    ModifyCellStyleEx(x, y, QGSX_HANDCURSOR, 0);
    SetUserAttrib(x, y, L"[URL]", L"");
}

CString CListGrid::GetLinkURL(int x, int y)
{
    return GetUserAttrib(x, y, L"[URL]");
}

void CListGrid::ColumnCreateLengthTooltipsInUserTip(int column)
{
    if (column < 0 || column >= GetCols() || GetRows() < 2)
        return;
    CClientDC dc(this);
    CFont font;
    MakeCellFont(column, 1, &font, 1.0);
    CFont* old = font.GetSafeHandle() ? dc.SelectObject(&font) : nullptr;
    const int width = GetCellWidth(column);
    for (int y = GetRows() - 1; y >= 1; --y) {
        CQorGridCell* cell = GetCellPointer(column, y);
        if (!cell)
            continue;
        // A password cell never shows its clear text in a tip.
        const CString text = GetCellString(column, y);
        if (!(cell->GetStyleEx() & QGSX_PASSWORD) && dc.GetTextExtent(text).cx > width)
            cell->SetToolTip(text);
        else
            cell->SetToolTip(L"");
    }
    if (old)
        dc.SelectObject(old);
}

// ---- title painting ------------------------------------------------------------------------

void CListGrid::OwnerdrawnCell(int x, int y, CDC* dc, CSize size, double zoom, bool, bool skipOwner)
{
    if (!dc)
        return;
    // A false answer means the cell is finished and nothing more is painted. With skipOwner the
    // request is not sent at all.
    if (!skipOwner && !OwnerDrawCell(CPoint(x, y), dc, size))
        return;
    if (I_OnFilterLine(y)) {
        DrawFilterCell(x, y, dc, size);
        return;
    }
    if (y != 0)
        return;
    I_DrawTitle(x, y, dc, size, zoom);
}

// Paints background, text and frame in that order, with the cell's top left corner at 0,0 of the
// DC.
void CListGrid::I_DrawTitle(int x, int y, CDC* dc, CSize size, double zoom)
{
    const int cx = size.cx, cy = size.cy;
    if (cx <= 0 || cy <= 0)
        return;
    if (m_nHeaderDesign == 2) {
        CDrawTools::DrawGradient(dc, CRect(0, 0, cx, cy), true, m_crHeader, CDrawTools::DimColor(m_crHeader, 0.75));
    } else {
        for (int i = 0; i < cy; ++i) {
            // t runs from 0 to just under 64 whatever the height: with cy = 20 the last line has t
            // = 60, so design 0 fades from 255 to 195 and the blue design's a falls from 237 to
            // 207.
            const int t = (int)(i * (64.0 / cy));
            COLORREF c;
            if (m_nHeaderDesign == 0) {
                c = RGB(255 - t, 255 - t, 255 - t);
            } else {
                const int a = ((255 - t) >> 1) + 110;
                c = RGB(a, a, 255);
            }
            dc->FillSolidRect(0, i, cx, 1, c);
        }
    }
    dc->SetBkMode(TRANSPARENT);
    LOGFONTW lf = GetCellFont(x, 0);
    lf.lfWeight = FW_BOLD;
    // Scaling keeps the sign of lfHeight, so -12 at zoom 1.5 becomes -18, and a width of 0 still
    // lets the system choose.
    lf.lfHeight = (LONG)(lf.lfHeight * zoom);
    lf.lfWidth = (LONG)(lf.lfWidth * zoom);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&font);
    CQorGridCell* cell = GetCellPointer(x, 0);
    dc->SetTextColor(cell ? cell->GetTextColor() : 0);
    CString title = GetCellString(x, y);
    title.Remove(L'\r');
    if (title.Find(L'\n') < 0) {
        const CSize extent = dc->GetTextExtent(title);
        // A 60 pixel title in a 150 pixel cell starts at 75 - 30 = 45; one wider than the cell
        // starts left of 0.
        dc->TextOut(cx / 2 - extent.cx / 2, cy / 2 - extent.cy / 2, title);
    } else {
        CRect measured(1, 0, cx, 1);
        // This call only measures. The rectangle is then centred, so a 32 pixel high text in a 40
        // pixel cell moves down by 4, and cut to the cell before the real drawing.
        dc->DrawText(title, &measured, DT_CALCRECT | DT_CENTER | DT_END_ELLIPSIS);
        measured.OffsetRect(cx / 2 - measured.CenterPoint().x, cy / 2 - measured.CenterPoint().y);
        measured.left = std::max(0, (int)measured.left);
        measured.top = std::max(0, (int)measured.top);
        measured.right = std::min(cx, (int)measured.right);
        measured.bottom = std::min(cy, (int)measured.bottom);
        dc->DrawText(title, &measured, DT_CENTER | DT_END_ELLIPSIS);
    }
    dc->SelectObject(old);
    dc->Draw3dRect(0, 0, cx, cy, 0x00808080, 0x00808080);
}

// ---- the list grid's own hooks -------------------------------------------------------------

void CListGrid::OnLineInsertRow(CPoint) {}
// The filter line's hooks are in ListGridFilter.cpp.
