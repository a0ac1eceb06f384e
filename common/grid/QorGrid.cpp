/*
 * Builds and holds the grid's table of cells, along with the memory DC and measuring font that
 * cells are drawn and measured with. CreateTable makes the drawing window, appends lines through
 * I_InsertLine and then widens them through InsertRow; the line, height, width and row-design
 * tables describe the same cells and have to change together. Lookups work on stored indexes, with
 * the row/line flip applied in GetCellPointer and GetCellPointerEx, and an empty entry can be
 * filled by the OnInitVirtualCell hook. Display order is kept apart from storage and is ignored
 * while it is shorter than the table. GDI objects are selected out of a DC before they are
 * deleted.
 */
#include "QorGrid.h"
#include "InfoBox.h"
#include <algorithm>
#include <cstring>
#include <utility>

// The combo entries in the map below mask the id with 0xFFFF because WM_COMMAND carries just the
// low 16 bits of a control id. Close-up, lost focus and cancel share one handler; a changed
// selection has its own.
IMPLEMENT_DYNAMIC(CQorGrid, CWnd)

BEGIN_MESSAGE_MAP(CQorGrid, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETFOCUS()
    ON_CBN_CLOSEUP(QORGRID_COMBO_ID & 0xFFFF, OnComboBox)
    ON_CBN_KILLFOCUS(QORGRID_COMBO_ID & 0xFFFF, OnComboBox)
    ON_CBN_SELENDCANCEL(QORGRID_COMBO_ID & 0xFFFF, OnComboBox)
    ON_CBN_SELCHANGE(QORGRID_COMBO_ID & 0xFFFF, OnComboBoxSelChange)
END_MESSAGE_MAP()

namespace {
// Numbers cells and child windows of every grid in the process.
UINT s_nControlCounter = 0;

// Falls back to "." when the locale query fails, so the constructor gets a separator in either
// case.
CString UserDecimalSeparator()
{
    wchar_t buffer[8] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 0)
        return CString(buffer);
    return CString(L".");
}
} // namespace

UINT CQorGrid::NextControlId()
{
    // Post-increment: the first id handed out is 100000, the next 100001, whichever grid asks.
    return 100000 + s_nControlCounter++;
}

// Makes the standard font but no window and no DC; those come with CreateGridWin or GetDrawDC. The
// visible ranges start as first 0, last -1, which is an empty range, and -1 in the measuring
// heights means not measured yet. The selection colours start at 0xFF000000, the value the setters
// store when the colour is switched off.
CQorGrid::CQorGrid(int width, int height)
    : m_pMainBitmap(nullptr), m_pOldMainBitmap(nullptr), m_MainSize(0, 0),
      m_crMasterBk(::GetSysColor(COLOR_BTNFACE)), m_crScrollBk(::GetSysColor(COLOR_BTNFACE)),
      m_crFocusFrame(0x00000000), m_nScrollX(0), m_nScrollY(0), m_nTopVisible(0), m_nBottomVisible(-1),
      m_nLeftVisible(0), m_nRightVisible(-1), m_nLastVisibleLine(0), m_nFrozenWidth(0), m_nFrozenHeight(0),
      m_nFrozenBarX(0), m_nFrozenBarY(0), m_nVisibleWidth(0), m_nVisibleHeight(0),
      m_nScrollBarSize(::GetSystemMetrics(SM_CYHSCROLL)), m_nScrollSpeed(20), m_ScrollRect(0, 0, 0, 0),
      m_pHScroll(nullptr), m_pVScroll(nullptr), m_dZoom(1.0), m_dTransparenz(50), m_bCalcFramework(true),
      m_bListGridAutomation(false), m_pNavigationCell(nullptr),
      m_CellStandard{QGS_STANDARD, 0x00FFFFFF, 0x00000000, 0x00000000}, m_pGridWnd(nullptr),
      m_pCellDC(nullptr), m_pCellBitmap(nullptr), m_pOldCellBitmap(nullptr), m_CellDCBitmapSize(0, 0),
      m_CellDCSize(width, height), m_hStdFontRead(nullptr), m_StdDescription{}, m_pMeasureFont(nullptr),
      m_MeasureDescription{}, m_nMeasureLineHeight(-1), m_hCellDCFont(nullptr), m_nCreationWidth(80),
      m_nCreationHeight(40), m_nFrozenRows(0), m_nFrozenLines(0), m_nError(0), m_bFlip(false),
      m_bLockUpdate(false), m_bSpaceLineBreak(false), m_bHasSelection(false),
      m_strDecimal(UserDecimalSeparator()), m_crSelection(0xFF000000), m_crSelectionText(0xFF000000),
      m_pSpellChecker(nullptr), m_ButtonEvent{0, 0, 0, 0, 0, nullptr}, m_CurrentCell(-1, -1),
      m_ComboTimerCell(-1, -1), m_bAutoRecalcCellLayout(true), m_bAutofitLines(false),
      m_bAllowTabInEdit(false), m_bLockMouseEvent(false), m_bLockCursor(false), m_bMouseMoveScroll(false),
      m_bConnectedClickLogic(false), m_bInEdit(false)
{
    m_Options.Set((ULONGLONG)EnShiftClickCopiesText);
    // The standard cell font: Arial 16, normal weight, raster output
    // precision, proof quality (2), swiss family.
    m_StdFont.CreateFont(16, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 6, 0, 2, 0x20, L"Arial");
}

CQorGrid::~CQorGrid()
{
    delete m_pInfoBox;
    m_pInfoBox = nullptr;
    // The handle is tested with IsWindow because the balloon window may already have been
    // destroyed by other means.
    if (m_hBalloon && ::IsWindow(m_hBalloon))
        ::DestroyWindow(m_hBalloon);
    m_hBalloon = nullptr;
    // The cell DC goes before the measuring font: I_ReleaseCellDC selects that font out, and GDI
    // does not delete a font that is still selected into a DC.
    I_ReleaseCellDC();
    delete m_pMeasureFont;
    m_pMeasureFont = nullptr;
    I_ReleaseMainDC();
    for (CQorXScrollBar** bar : {&m_pHScroll, &m_pVScroll}) {
        if (*bar && (*bar)->GetSafeHwnd())
            (*bar)->DestroyWindow();
        delete *bar;
        *bar = nullptr;
    }
    // The grid owns its lines; RemoveAll alone would drop the pointers without freeing them.
    for (INT_PTR i = 0; i < m_Lines.GetSize(); ++i)
        delete m_Lines.GetAt(i);
    m_Lines.RemoveAll();
    if (m_pGridWnd) {
        if (m_pGridWnd->GetSafeHwnd())
            m_pGridWnd->DestroyWindow();
        delete m_pGridWnd;
        m_pGridWnd = nullptr;
    }
}

bool CQorGrid::SetError(int code)
{
    // A new code overwrites the old one, so only the latest error can be read. The result is true
    // just for code 0.
    m_nError = code;
    return code == 0;
}

int CQorGrid::GetLastError()
{
    // Reading clears the code, so a second call gives 0. Inside this class an unqualified
    // GetLastError() means this method; the Win32 function needs the leading "::".
    int code = m_nError;
    m_nError = 0;
    return code;
}

// ---- drawing resources --------------------------------------------------------

void CQorGrid::I_ReleaseCellDC()
{
    // The original font and bitmap go back into the DC first, because the bitmap deleted below
    // must no longer be selected. m_pMeasureFont itself survives and can be selected into the next
    // cell DC.
    if (m_pCellDC) {
        // The measuring font leaves the DC before either goes.
        if (m_hCellDCFont)
            ::SelectObject(m_pCellDC->GetSafeHdc(), m_hCellDCFont);
        m_hCellDCFont = nullptr;
        if (m_pOldCellBitmap)
            m_pCellDC->SelectObject(m_pOldCellBitmap);
        m_pCellDC->DeleteDC();
        delete m_pCellDC;
        m_pCellDC = nullptr;
    }
    delete m_pCellBitmap;
    m_pCellBitmap = nullptr;
    m_pOldCellBitmap = nullptr;
    // With the size back at 0 x 0, the next GetDrawDC for a positive size makes a new bitmap.
    m_CellDCBitmapSize = CSize(0, 0);
}

const LOGFONTW& CQorGrid::I_StdFontDescription()
{
    HGDIOBJ handle = m_StdFont.GetSafeHandle();
    // The font handle serves as the cache key: the description is read again once m_StdFont holds
    // another handle. Without a font the description is all zero.
    if (handle != m_hStdFontRead) {
        // Zeroed first because I_SelectMeasureFont compares descriptions byte by byte, including
        // whatever follows the end of the face name.
        m_StdDescription = LOGFONTW{};
        if (handle)
            m_StdFont.GetLogFont(&m_StdDescription);
        m_hStdFontRead = handle;
    }
    return m_StdDescription;
}

CFont* CQorGrid::I_SelectMeasureFont(CDC* dc, const LOGFONTW& description, int* lineHeight, HGDIOBJ* previous)
{
    *previous = nullptr;
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    if (!hdc)
        return nullptr;
    // One measuring font is kept at a time. Any differing byte in the description makes a new
    // font, so cells that alternate between two descriptions rebuild it on each change.
    if (!m_pMeasureFont || memcmp(&m_MeasureDescription, &description, sizeof(LOGFONTW)) != 0) {
        CFont* font = new CFont;
        // The new font is made before the old one is touched; on failure the old font and its
        // cached widths stay valid.
        if (!font->CreateFontIndirect(&description)) {
            delete font;
            return nullptr;
        }
        // The old measuring font leaves the cell DC before it is deleted.
        if (m_pMeasureFont && m_pCellDC && m_hCellDCFont &&
            ::GetCurrentObject(m_pCellDC->GetSafeHdc(), OBJ_FONT) == m_pMeasureFont->GetSafeHandle())
            ::SelectObject(m_pCellDC->GetSafeHdc(), m_hCellDCFont);
        delete m_pMeasureFont;
        m_pMeasureFont = font;
        m_MeasureDescription = description;
        // The line height, character widths and text height belong to the font just replaced and
        // must be dropped with it, or texts would be measured with the old font's numbers.
        m_nMeasureLineHeight = -1;
        m_MeasureWidths.clear();
        m_nMeasureTextHeight = -1;
    }
    const bool cellDC = dc == m_pCellDC;
    // If the measuring font is already selected, nothing changes and *previous stays null, which
    // tells the caller there is no font to put back.
    if (::GetCurrentObject(hdc, OBJ_FONT) != m_pMeasureFont->GetSafeHandle()) {
        HGDIOBJ before = ::SelectObject(hdc, m_pMeasureFont->GetSafeHandle());
        // The cell DC's own first font may give way for good; any other font
        // was selected by someone who expects it back.
        if (cellDC && (!m_hCellDCFont || before == m_hCellDCFont))
            m_hCellDCFont = before;
        else
            *previous = before;
    }
    // The cached height holds for the cell DC alone. Another DC can have a different resolution,
    // so there "Tp" is measured on each call.
    if (!cellDC || m_nMeasureLineHeight < 0) {
        *lineHeight = dc->GetTextExtent(CString(L"Tp")).cy;
        if (cellDC)
            m_nMeasureLineHeight = *lineHeight;
    } else {
        *lineHeight = m_nMeasureLineHeight;
    }
    return m_pMeasureFont;
}

CSize CQorGrid::I_MeasureLine(CDC* dc, const CString& text)
{
    const int length = text.GetLength();
    // The width cache describes the measuring font in the cell DC, so any other DC is measured
    // directly.
    if (dc != m_pCellDC || !m_pMeasureFont || length == 0)
        return dc->GetTextExtent(text);
    HDC hdc = dc->GetSafeHdc();
    const wchar_t* characters = text.GetString();
    if (m_nMeasureTextHeight < 0) {
        TEXTMETRICW metrics = {};
        if (!::GetTextMetricsW(hdc, &metrics))
            return dc->GetTextExtent(text);
        m_nMeasureTextHeight = metrics.tmHeight;
    }
    // 256 pages of 256 entries cover each 16-bit character; the pages themselves are filled on
    // first use.
    if (m_MeasureWidths.empty())
        m_MeasureWidths.resize(256);
    int width = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = characters[i];
        // Half of a surrogate pair has no meaningful width of its own, so the whole line goes to
        // GDI and the sum so far is discarded.
        if (c >= 0xD800 && c <= 0xDFFF)
            return dc->GetTextExtent(text);
        // The high byte picks the page and the low byte the entry: U+20AC is entry 0xAC of page
        // 0x20, whose widths are read for 0x2000 to 0x20FF.
        std::vector<int>& page = m_MeasureWidths[c >> 8];
        if (page.empty()) {
            const UINT first = c & 0xFF00;
            page.resize(256);
            if (!::GetCharWidth32W(hdc, first, first + 255, page.data())) {
                // An empty page means not read, so it must be emptied again after a failed read;
                // otherwise its zeros would count as widths.
                page.clear();
                return dc->GetTextExtent(text);
            }
        }
        width += page[c & 0xFF];
    }
    return CSize(width, m_nMeasureTextHeight);
}

// Returns null only when the DC cannot be made. The pointer stays the same while the bitmap grows,
// until I_ReleaseCellDC deletes the DC.
CDC* CQorGrid::GetDrawDC(int cx, int cy)
{
    if (!m_pCellDC) {
        // From a client DC of the grid (the screen's while it has no window).
        CClientDC client(this);
        m_pCellDC = new CDC;
        if (!m_pCellDC->CreateCompatibleDC(&client)) {
            delete m_pCellDC;
            m_pCellDC = nullptr;
            return nullptr;
        }
    }
    if (cx > m_CellDCBitmapSize.cx || cy > m_CellDCBitmapSize.cy) {
        // Each direction keeps its larger value: a 200 x 100 bitmap asked for 150 x 300 becomes
        // 200 x 300, so alternating requests do not shrink it and grow it again.
        CSize size(std::max(cx, (int)m_CellDCBitmapSize.cx), std::max(cy, (int)m_CellDCBitmapSize.cy));
        CClientDC client(this);
        CBitmap* bitmap = new CBitmap;
        if (bitmap->CreateCompatibleBitmap(&client, std::max(1, (int)size.cx), std::max(1, (int)size.cy))) {
            CBitmap* previous = m_pCellDC->SelectObject(bitmap);
            // Only the first bitmap that comes out is the DC's own, and it is kept for
            // I_ReleaseCellDC. Later ones are the grid's and are deleted after the new one is
            // selected.
            if (!m_pOldCellBitmap)
                m_pOldCellBitmap = previous;
            delete m_pCellBitmap;
            m_pCellBitmap = bitmap;
            m_CellDCBitmapSize = size;
        } else {
            // The old bitmap stays selected and the recorded size unchanged, so the next request
            // that is too large tries again.
            delete bitmap;
        }
    }
    return m_pCellDC;
}

void CQorGrid::CreateGridWin()
{
    // Without a window of its own the grid gets no drawing window and m_pGridWnd stays null, but
    // the cell DC below is still made.
    if (!m_pGridWnd && GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        CCellWnd* window = new CCellWnd;
        // Set before Create, because window messages already arrive during creation.
        window->SetGrid(this);
        if (window->Create(nullptr, L"", 0x52000000, client, this, NextControlId()))
            m_pGridWnd = window;
        else
            delete window;
    }
    // The cell drawing DC at the cell drawing size.
    I_ReleaseCellDC();
    GetDrawDC(m_CellDCSize.cx, m_CellDCSize.cy);
}

void CQorGrid::I_ResizeCellDC()
{
    if (!m_pCellDC) {
        GetDrawDC(m_CellDCSize.cx, m_CellDCSize.cy);
        return;
    }
    // The DC object stays (cells keep its address); only its bitmap is made
    // again at the current cell drawing size.
    CClientDC client(this);
    // Unlike GetDrawDC this can also shrink the bitmap. The new one is made first, so a failure
    // leaves the DC usable with the old bitmap.
    CBitmap* bitmap = new CBitmap;
    if (!bitmap->CreateCompatibleBitmap(&client, std::max(1, (int)m_CellDCSize.cx), std::max(1, (int)m_CellDCSize.cy))) {
        delete bitmap;
        return;
    }
    CBitmap* previous = m_pCellDC->SelectObject(bitmap);
    if (!m_pOldCellBitmap)
        m_pOldCellBitmap = previous;
    delete m_pCellBitmap;
    m_pCellBitmap = bitmap;
    m_CellDCBitmapSize = CSize(std::max(1, (int)m_CellDCSize.cx), std::max(1, (int)m_CellDCSize.cy));
}

// Hidden lines (height 0) stay hidden.
void CQorGrid::I_FitLineHeight(int y)
{
    if (y < 0 || y >= GetRows() || m_Heights.GetAt(y) == 0)
        return;
    int tallest = 0;
    for (int x = 0; x < GetCols(); ++x)
        if (CQorGridCell* cell = GetCellPointer(x, y)) {
            cell->SetCellText();
            tallest = std::max(tallest, cell->GetAutoHeight());
        }
    // Automatic heights of 30 and 22 give 38; a line where no cell is found gets 8. SetCellHeight
    // writes the table and the stored cells.
    SetCellHeight(y, tallest + 8);
}

// ---- building the table -------------------------------------------------------

void CQorGrid::SetCellStandard(UINT style, COLORREF background, COLORREF frame, COLORREF text)
{
    // Kept for cells made later; existing cells do not change.
    m_CellStandard = CELLSTANDARD{style, background, frame, text};
}

// Here rows counts the cells across and lines the cells down. The window is created before the
// arguments are checked, so a refused call may still create it.
void CQorGrid::CreateTable(int rows, int lines)
{
    if (!m_pGridWnd)
        CreateGridWin();
    if (lines < 0 || rows < 1)
        return;
    // Appended one after the other: the top of each new line is the sum of
    // the heights so far, carried along instead of added up per line.
    int top = 0;
    for (int y = 0; y < m_Lines.GetSize(); ++y)
        top += m_Heights.GetAt(y);
    for (int i = 0; i < lines; ++i)
        if (I_InsertLine(-1, top) >= 0)
            top += m_Heights.GetAt(m_Heights.GetSize() - 1);
    // On an empty grid the first line starts with one cell and later lines copy its count, so rows
    // - 1 more are needed: 5 rows take four InsertRow calls.
    for (int i = 1; i < rows; ++i)
        InsertRow(-1);
    for (int x = 0; x < rows; ++x)
        for (int y = 0; y < lines; ++y)
            if (CQorGridCell* cell = GetCellPointer(x, y)) {
                // InsertRow stores a design for its row but does not itself dress the cells it
                // adds, so the standard look is applied here.
                cell->SetStyle(m_CellStandard.style);
                cell->SetBkColor(m_CellStandard.background);
                cell->SetFrameColor(m_CellStandard.frame);
                cell->SetTextColor(m_CellStandard.text);
                cell->SetDisplayIndex(x, y);
            }
}

void CQorGrid::I_RenumberLines(int from)
{
    // Cells carry their own position, so those at and behind an inserted line must be told their
    // new index. After an append this touches just the last line.
    for (int y = std::max(0, from); y < m_Lines.GetSize(); ++y) {
        CGridLine* line = m_Lines.GetAt(y);
        for (int x = 0; x < line->GetCount(); ++x)
            if (CQorGridCell* cell = line->GetCellPointer(x))
                cell->SetCellID(x, y);
    }
}

// Chains name their master by line index: a line inserted at pos moves the
// masters at or behind it down by one, and the chains follow them.
void CQorGrid::I_ShiftChains(int pos)
{
    // With pos 3 a target of 4 becomes 5 and a target of 2 stays.
    for (int i = 0; i < m_Lines.GetSize(); ++i) {
        CGridLine* line = m_Lines.GetAt(i);
        for (int x = 0; x < line->GetCount(); ++x) {
            CQorGridCell* cell = line->GetCellPointer(x);
            if (cell && cell->GetChainTarget() >= pos)
                cell->SetChainTarget(cell->GetChainTarget() + 1);
        }
    }
}

int CQorGrid::InsertLine(int pos) { return I_InsertLine(pos, -1); }

// Answers the index of the last line, not of the new one. knownTop spares the summing of heights:
// appending many lines would otherwise add up the whole table for each of them.
int CQorGrid::I_InsertLine(int pos, int knownTop)
{
    if (pos == 0 && m_Lines.GetSize() == 0) {
        SetError(1);
        return -1;
    }
    if (!m_pGridWnd)
        CreateGridWin();
    // The first line also brings row 0 into being, so that row needs its design entry.
    if (m_Widths.GetSize() == 0) {
        ROWCELLDESIGN design;
        design.style = m_CellStandard.style;
        design.textColor = m_CellStandard.text;
        design.backgroundColor = m_CellStandard.background;
        design.frameColor = m_CellStandard.frame;
        m_RowDesigns.Add(design);
    }
    int y;
    CGridLine* line = new CGridLine;
    line->SetParent(this);
    int cells;
    if (pos == -1) {
        m_Heights.Add((WORD)m_nCreationHeight);
        y = (int)m_Lines.Add(line);
        cells = y == 0 ? 1 : m_Lines.GetAt(0)->GetCount();
    } else {
        if (m_Lines.GetSize() == 0 || pos > m_Lines.GetSize()) {
            delete line;
            SetError(2);
            return -1;
        }
        m_Heights.InsertAt(pos, (WORD)m_nCreationHeight);
        m_Lines.InsertAt(pos, line);
        y = pos;
        cells = m_Lines.GetAt(pos == 0 ? 1 : 0)->GetCount();
        I_ShiftChains(pos);
    }
    int top = knownTop;
    if (top < 0) {
        top = 0;
        for (int i = 0; i < y; ++i)
            top += m_Heights.GetAt(i);
    }
    for (int i = 0; i < cells; ++i)
        line->InsertCell(-1, y, m_pGridWnd, top);

    // After an insert the Y order is normally one entry short; the line then uses its stored index
    // as display position.
    int displayY = y;
    if (m_YOrder.GetSize() >= m_Lines.GetSize())
        displayY = I_DisplayOfLine(y);
    bool ordered = m_XOrder.GetSize() >= m_Widths.GetSize();
    for (int d = 0; d < line->GetCount(); ++d) {
        // d is the display position and x the stored row shown there. With an incomplete order
        // both are the same.
        int x = ordered && d < m_XOrder.GetSize() ? m_XOrder.GetAt(d) : d;
        CQorGridCell* cell = line->GetCellPointer(x);
        if (!cell)
            continue;
        cell->SetDisplayIndex(d, displayY);
        cell->SetCellPosY(top);
        if (x < m_RowDesigns.GetSize()) {
            const ROWCELLDESIGN& design = m_RowDesigns.GetAt(x);
            cell->SetStyle(design.style);
            cell->SetStyleEx((ULONGLONG)design.styleEx);
            cell->SetBkColor(design.backgroundColor);
            cell->SetFrameColor(design.frameColor);
            cell->SetTextColor(design.textColor);
            if (design.bitmapId)
                cell->SetCellBitmap(design.bitmapId);
            if (design.fontValid)
                cell->SetCellFont(design.font);
        } else {
            cell->SetStyle(m_CellStandard.style);
            cell->SetBkColor(m_CellStandard.background);
            cell->SetFrameColor(m_CellStandard.frame);
            cell->SetTextColor(m_CellStandard.text);
        }
    }
    I_RenumberLines(y);
    return GetRows() - 1;
}

int CQorGrid::InsertRow(int pos)
{
    if (!m_pGridWnd)
        CreateGridWin();
    if (m_Lines.GetSize() == 0 || pos < -1 || pos > GetCols())
        return -1;
    // pos may equal GetCols(), which adds the row at the end through the insert path.
    if (pos >= 0)
        m_Widths.InsertAt(pos, (WORD)80);
    for (int y = 0; y < m_Lines.GetSize(); ++y)
        m_Lines.GetAt(y)->InsertCell(pos, y, m_pGridWnd);

    ROWCELLDESIGN design;
    design.style = m_CellStandard.style;
    design.textColor = m_CellStandard.text;
    design.backgroundColor = m_CellStandard.background;
    design.frameColor = m_CellStandard.frame;
    if (pos == -1) {
        int x = GetCols() - 1;
        for (int y = 0; y < m_Lines.GetSize(); ++y)
            if (CQorGridCell* cell = m_Lines.GetAt(y)->GetCellPointer(x))
                cell->SetDisplayX(x);
        m_RowDesigns.Add(design);
    } else {
        // A design table shorter than pos is grown to reach it, with default designs in the gap.
        if (pos < m_RowDesigns.GetSize())
            m_RowDesigns.InsertAt(pos, design);
        else
            m_RowDesigns.SetAtGrow(pos, design);
        // The cells from pos on moved one index up. A row inserted at 1 gives the old row 1 index
        // 2, and its title cell moves one display position on as well.
        for (int y = 0; y < m_Lines.GetSize(); ++y) {
            CGridLine* line = m_Lines.GetAt(y);
            for (int x = pos; x < line->GetCount(); ++x) {
                CQorGridCell* cell = line->GetCellPointer(x);
                if (!cell)
                    continue;
                cell->SetCellID(x, y);
                // The title cell keeps the row's display position.
                if (y == 0 && x > pos)
                    cell->SetDisplayX(cell->GetDisplayX() + 1);
            }
        }
    }
    // Inserting leaves the X order out of date, so it is rebuilt here from the cells.
    GetXCellOrder(nullptr);
    return GetCols() - 1;
}

// Empties the tables and destroys both windows. The cell standard, options, frozen counts and cell
// DC are not touched.
void CQorGrid::Reset()
{
    for (INT_PTR i = 0; i < m_Lines.GetSize(); ++i)
        delete m_Lines.GetAt(i);
    m_Lines.RemoveAll();
    m_Heights.RemoveAll();
    m_Widths.RemoveAll();
    m_XOrder.RemoveAll();
    m_YOrder.RemoveAll();
    m_YDisplay.RemoveAll();
    m_FitLines.RemoveAll();
    m_RowDesigns.RemoveAll();
    m_Selection.RemoveAll();
    if (m_pGridWnd) {
        if (m_pGridWnd->GetSafeHwnd())
            m_pGridWnd->DestroyWindow();
        delete m_pGridWnd;
        m_pGridWnd = nullptr;
    }
    // A new Create is needed before the grid is used again.
    if (GetSafeHwnd())
        DestroyWindow();
}

// ---- cells --------------------------------------------------------------------

CQorGridCell* CQorGrid::GetCellPointer(int x, int y)
{
    // The swap comes before the range check, so the check and the hook both see stored indexes.
    // The hook may answer null, so callers have to test the result.
    if (m_bFlip)
        std::swap(x, y);
    if (x < 0 || x >= GetCols() || y < 0 || y >= GetRows())
        return nullptr;
    CQorGridCell* cell = m_Lines.GetAt(y)->GetCellPointer(x);
    return cell ? cell : OnInitVirtualCell(x, y);
}

CQorGridCell* CQorGrid::GetCellPointerQuick(int x, int y)
{
    // Ignores the flip and does not ask the hook. A bad index throws, but a virtual entry inside
    // the table still gives null.
    if (y < 0 || y >= m_Lines.GetSize())
        AfxThrowInvalidArgException();
    CGridLine* line = m_Lines.GetAt(y);
    if (x < 0 || x >= line->GetCount())
        AfxThrowInvalidArgException();
    return line->GetCellPointer(x);
}

CQorGridCell* CQorGrid::GetCellPointerEx(int x, int y)
{
    if (m_bFlip)
        std::swap(x, y);
    return GetStoredCell(x, y);
}

CQorGridCell* CQorGrid::GetStoredCell(int x, int y)
{
    // Takes x and y as stored indexes, without the flip. The line count is tested as well because
    // I_InsertLine extends m_Heights before m_Lines.
    if (x < 0 || x >= GetCols() || y < 0 || y >= GetRows() || y >= m_Lines.GetSize())
        return nullptr;
    return m_Lines.GetAt(y)->GetCellPointer(x);
}

CQorGridCell* CQorGrid::I_CellOrHook(int x, int y)
{
    // GetCellPointer without the flip: the stored cell, else what the hook supplies.
    if (x < 0 || x >= GetCols() || y < 0 || y >= GetRows())
        return nullptr;
    CQorGridCell* cell = GetStoredCell(x, y);
    return cell ? cell : OnInitVirtualCell(x, y);
}

ROWCELLDESIGN CQorGrid::GetRowCellDesign(int x)
{
    if (x < 0 || x >= m_RowDesigns.GetSize()) {
        // All zero: not the defaults a new row gets.
        ROWCELLDESIGN empty;
        empty.style = 0;
        empty.styleEx = 0;
        empty.font = LOGFONTW{};
        empty.fontValid = false;
        empty.textColor = 0;
        empty.backgroundColor = 0;
        empty.frameColor = 0;
        empty.bitmapId = 0;
        return empty;
    }
    return m_RowDesigns.GetAt(x);
}

void CQorGrid::SetRowCellDesign(int x, ROWCELLDESIGN design)
{
    if (x < 0 || x >= m_RowDesigns.GetSize())
        return;
    m_RowDesigns.SetAt(x, design);
    // Under list-grid automation the title line keeps its own look.
    for (int y = m_bListGridAutomation ? 1 : 0; y < m_Lines.GetSize(); ++y) {
        CQorGridCell* cell = m_Lines.GetAt(y)->GetCellPointer(x);
        if (!cell)
            continue;
        cell->SetStyle(design.style);
        cell->SetStyleEx((ULONGLONG)design.styleEx);
        cell->SetBkColor(design.backgroundColor);
        cell->SetFrameColor(design.frameColor);
        cell->SetTextColor(design.textColor);
        // Passed on even when it is 0, whereas I_InsertLine sets a bitmap only for a nonzero
        // number.
        cell->SetCellBitmap(design.bitmapId);
        // Without a valid font the cells keep the font they have.
        if (design.fontValid)
            cell->SetCellFont(design.font);
        cell->DrawCellQuick();
    }
}

// ---- sizes and positions ------------------------------------------------------

void CQorGrid::SetCellWidth(int x, int width)
{
    if (x < 0 || x >= GetCols())
        return;
    // The table holds WORDs while the cells get the full int, so a width must lie within 0 to
    // 65535 for both to agree. The same goes for heights.
    m_Widths.SetAt(x, (WORD)width);
    for (int y = 0; y < m_Lines.GetSize(); ++y)
        if (CQorGridCell* cell = m_Lines.GetAt(y)->GetCellPointer(x)) {
            cell->SetCellWidth(width);
            cell->SetFlag(QGF_CHANGED, true);
        }
}

void CQorGrid::SetCellHeight(int y, int height)
{
    if (y < 0 || y >= GetRows())
        return;
    m_Heights.SetAt(y, (WORD)height);
    CGridLine* line = m_Lines.GetAt(y);
    for (int x = 0; x < line->GetCount(); ++x)
        if (CQorGridCell* cell = line->GetCellPointer(x)) {
            cell->SetCellHeight(height);
            cell->SetFlag(QGF_CHANGED, true);
        }
}

int CQorGrid::MapDisplayRow(int position) const
{
    // An order shorter than the table is out of date, for example just after an insert, and the
    // position is then returned unchanged. So is a position outside the order.
    if (m_XOrder.GetSize() >= m_Widths.GetSize() && position >= 0 && position < m_XOrder.GetSize())
        return m_XOrder.GetAt(position);
    return position;
}

int CQorGrid::MapDisplayLine(int position) const
{
    if (m_YOrder.GetSize() >= m_Heights.GetSize() && position >= 0 && position < m_YOrder.GetSize())
        return m_YOrder.GetAt(position);
    return position;
}

// With widths 80, 50, 30 and the order 2, 0, 1, position 2 starts at 30 + 80 = 110. Position 0
// gives 0.
int CQorGrid::GetCellXPos(int x)
{
    int left = 0;
    for (int d = 0; d < x; ++d)
        left += m_Widths.GetAt(MapDisplayRow(d));
    return left;
}

void CQorGrid::SetFrozen(int rows, int lines)
{
    m_nFrozenRows = rows;
    m_nFrozenLines = lines;
    for (int y = 0; y < m_Lines.GetSize(); ++y) {
        CGridLine* line = m_Lines.GetAt(y);
        for (int x = 0; x < line->GetCount(); ++x)
            if (CQorGridCell* cell = line->GetCellPointer(x)) {
                // Compared by stored index, not display position. With 1 row and 2 lines frozen,
                // cell (0, 1) gets both marks and cell (3, 1) just the vertical one. Smaller
                // counts clear old marks, since the flags are written either way.
                cell->SetFlag(QGF_FIXED_X, x < rows);
                cell->SetFlag(QGF_FIXED_Y, y < lines);
            }
    }
}

// ---- selection list -----------------------------------------------------------

