/*
 * Holds the contents of a grid control and answers where each cell is: columns own their cells,
 * and the grid adds row heights, merged blocks, item lists and designs. Rows and columns have two
 * numberings, the storage index used by m_Cols and m_RowHeights and the display position, joined
 * by the order lists m_ColOrder and m_RowOrder. Moving a column changes its order list alone,
 * while insertion and removal must adjust cells, order list, merged blocks and size together. The
 * comparators order cell texts and read numbers in the user's locale. Reset drops the contents for
 * the constructor, the destructor and CreateGrid alike.
 */
#include "NoxGrid.h"
#include "NoxList.h"
#include "NoxTools.h"
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <string>

// ---- The sort comparators ----------------------------------------------------------------

namespace {
// The comparators get the address of an array element, which is itself a pointer to the text. A
// null element or a null text counts as an empty string, so the comparators need no check of their
// own.
const char* Key(const void* element)
{
    const char* key = element ? *(const char* const*)element : nullptr;
    return key ? key : "";
}
} // namespace

// Ignores case and follows the collation of the C runtime's present locale, so a setlocale call
// can change the order.
int CNoxGrid::_I_compareText(const void* a, const void* b) { return _stricoll(Key(a), Key(b)); }

// No date is parsed: comparing as text gives time order for texts written year first with fixed
// widths, such as 2023-11-05 before 2024-02-01.
int CNoxGrid::_I_compareDate(const void* a, const void* b) { return _I_compareText(a, b); }

namespace {
// One separator character of the user's locale, or fallback when the
// locale's is longer than one character or has none in the code page.
char LocaleSeparator(LCTYPE type, char fallback)
{
    wchar_t wide[8] = {0};
    // The returned length counts the terminating null, so 2 means exactly one character; a failed
    // call gives 0 and ends in the fallback too.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide, 8) != 2)
        return fallback;
    char narrow[8] = {0};
    BOOL lost = FALSE;
    // The result must be a single byte, because the number reader compares char by char; lost is
    // set when the code page had to put in a substitute character.
    if (::WideCharToMultiByte(CP_ACP, 0, wide, 1, narrow, (int)sizeof(narrow), nullptr, &lost) != 1 || lost)
        return fallback;
    return narrow[0];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The length of a currency sign at p (code page 1252 or UTF-8), 0 for none.
size_t CurrencyAt(const char* p)
{
    // Plain char may be signed, in which case a byte such as 0x80 would be negative and match none
    // of the constants. The bytes after it are tested one at a time, so a terminating null stops
    // the test before anything behind it is read.
    const unsigned char c = (unsigned char)p[0];
    if (c == '$' || c == 0x80 || c == 0xA3 || c == 0xA5)
        return 1;
    if (c == 0xC2 && ((unsigned char)p[1] == 0xA3 || (unsigned char)p[1] == 0xA5))
        return 2;
    if (c == 0xE2 && (unsigned char)p[1] == 0x82 && (unsigned char)p[2] == 0xAC)
        return 3;
    return 0;
}

// The group separator that goes with a decimal separator: the locale's,
// unless it has none or that is the decimal separator itself.
char GroupFor(char decimal)
{
    // The two separators must differ, or a text could not be split. With a comma as the locale's
    // group separator and a caller that passes a comma as decimal, the result is a point.
    const char group = CNoxGrid::_I_LocaleGroup();
    if (group != 0 && group != decimal)
        return group;
    return decimal == ',' ? '.' : ',';
}

// Where the digits start: after blanks, a sign and a currency sign (and
// blanks after it), the sign before or after the currency sign.
const char* DigitsStart(const char* p, std::string& sign)
{
    // The sign found is written to the caller's string, which becomes the start of the number
    // given to strtod. Both "-$5" and "$ -5" give "-" and a pointer to the 5. A second sign is not
    // skipped, so "-$-5" leaves the pointer on a minus and no digits are found there.
    while (IsBlank(*p))
        ++p;
    if (*p == '+' || *p == '-')
        sign = *p++;
    if (size_t n = CurrencyAt(p)) {
        p += n;
        while (IsBlank(*p))
            ++p;
        if (sign.empty() && (*p == '+' || *p == '-'))
            sign = *p++;
    }
    return p;
}

// The thousands groups at p: one to three digits (not a leading zero), then
// each group separator followed by exactly three digits. The number of
// separators, 0 when the digits at p are not written so; end: where the
// groups end.
int GroupsAt(const char* p, char group, const char*& end)
{
    // With a comma as group separator, "1,234,567" gives 2. "1234,567" fails on its four leading
    // digits, "0,123" on the zero and "1,2345" on the fourth digit after the separator. The out
    // parameter end is written on success only, so callers set it beforehand.
    const char* q = p;
    while (IsDigit(*q))
        ++q;
    if (q == p || q - p > 3 || *p == '0' || *q != group)
        return 0;
    int groups = 0;
    while (*q == group) {
        // The tests run left to right and a terminating null is no digit, so a short text ends the
        // check before its end is passed.
        if (!IsDigit(q[1]) || !IsDigit(q[2]) || !IsDigit(q[3]) || IsDigit(q[4]))
            return 0;
        q += 4;
        ++groups;
    }
    end = q;
    return groups;
}
} // namespace

char CNoxGrid::_I_LocaleDecimal()
{
    // Asked for once per process: a later change of the user's regional settings is not noticed
    // until the next start.
    static const char decimal = LocaleSeparator(LOCALE_SDECIMAL, '.');
    return decimal;
}

char CNoxGrid::_I_LocaleGroup()
{
    static const char group = LocaleSeparator(LOCALE_STHOUSAND, 0);
    return group;
}

// Tells how a text uses the group separator: 1 for well-formed groups, -1 when digits are followed
// by the separator in some other way, 0 when it does not follow the digits. With a point as
// decimal and a comma as group, "1,234" gives 1, "1,5" gives -1 and "1234" gives 0. A decimal of 0
// stands for the locale's own.
int CNoxGrid::_I_GroupUse(const char* text, char decimal)
{
    if (!text)
        return 0;
    if (decimal == 0)
        decimal = _I_LocaleDecimal();
    const char group = GroupFor(decimal);
    std::string sign;
    const char* p = DigitsStart(text, sign);
    const char* end = p;
    if (GroupsAt(p, group, end) > 0)
        return 1;
    const char* q = p;
    while (IsDigit(*q))
        ++q;
    return q > p && *q == group ? -1 : 0;
}

// Reads the text on its own, with no knowledge of its column, so a single group stays ambiguous
// and is not taken as thousands unless decimals follow it.
double CNoxGrid::_I_ReadNumber(const char* text, char decimal) { return _I_ReadNumber(text, decimal, false); }

// Builds a plain C number from the text and leaves the conversion to strtod. columnGroups is the
// caller's word that the separator means thousands: with a comma as decimal, "1.234" reads as
// 1.234 without it and as 1234 with it. Null and texts without leading digits give 0; anything
// after the number is ignored.
double CNoxGrid::_I_ReadNumber(const char* text, char decimal, bool columnGroups)
{
    if (!text)
        return 0;
    if (decimal == 0)
        decimal = _I_LocaleDecimal();
    // The leading number copied in the C form, then read by strtod in the
    // "C" manner: blanks, sign, digits, one separator, digits, exponent.
    std::string number;
    const char* p = DigitsStart(text, number);
    bool digits = false;
    // Thousands groups: their digits without the separators; after them
    // only the decimal separator itself continues the number.
    const char group = GroupFor(decimal);
    const char* end = p;
    const int groups = GroupsAt(p, group, end);
    // Two or more groups cannot be a decimal number, and one group followed by the decimal
    // separator and a digit is equally clear: with a point as decimal, "1,234.5" is 1234.5. A
    // single bare group needs columnGroups.
    const bool grouped = groups > 1 || (groups == 1 && (columnGroups || (*end == decimal && IsDigit(end[1]))));
    if (grouped) {
        for (; p < end; ++p)
            if (IsDigit(*p))
                number += *p;
        digits = true;
    }
    while (!grouped && IsDigit(*p)) {
        number += *p++;
        digits = true;
    }
    // A point is accepted as decimal separator even where the locale uses a comma, but not after
    // thousands groups, where it may be the group separator itself.
    const bool separator = *p == decimal || (!grouped && *p == '.');
    if (separator && IsDigit(p[1])) {
        number += '.';
        ++p;
        while (IsDigit(*p)) {
            number += *p++;
            digits = true;
        }
    } else if (separator && digits) {
        // Steps over a trailing separator so that an exponent behind it is still seen: "5.e3"
        // becomes "5e3", which is 5000.
        ++p;
    }
    if (!digits)
        return 0;
    // The exponent counts only if a digit follows the letter and its optional sign; "5EUR"
    // therefore stays 5.
    if ((*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            number += 'e';
            number.append(p + 1, (size_t)(q - p - 1));
            while (*q >= '0' && *q <= '9')
                number += *q++;
        }
    }
    // strtod with the separator of the C runtime's present locale, so that
    // no locale set by a caller changes what the text means.
    const struct lconv* conv = localeconv();
    // strtod expects the separator of the runtime's locale, so the point in the built text is
    // exchanged for it; otherwise "1.5" would stop at 1 under a locale with a comma.
    const char runtime = conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
    for (char& c : number)
        if (c == '.')
            c = runtime;
    return strtod(number.c_str(), nullptr);
}

int CNoxGrid::_I_compareNumber(const void* a, const void* b)
{
    // Both texts are read with the user's decimal separator. Texts without a number read as 0 and
    // so sort together with real zeros.
    double x = _I_ReadNumber(Key(a), 0), y = _I_ReadNumber(Key(b), 0);
    // Compared rather than subtracted, because a difference such as 1.5 - 1.2 would become 0 when
    // turned into an int.
    if (y > x)
        return -1;
    if (x > y)
        return 1;
    return 0;
}

// ---- Cell design ---------------------------------------------------------------------------

CNoxGridCellDesign::CNoxGridCellDesign()
    : BackgroundColor(0xFFFFFF), LineColor(0x000000), TextColor(0x000000), GradientColor(0x808080),
      HoverColor(0x569EF7), FocusColor(0xEF7060), TransparentColor(0x00FF00), Font(nullptr), Cursor(nullptr),
      SelectedBackgroundColor(0x606080), SelectedTextColor(0x000000), CornerColorTL(0x0000FF),
      CornerColorTR(0x0000FF), CornerColorBL(0x0000FF), CornerColorBR(0x0000FF), CornerSize(10)
{
    // With only the right and bottom frame lines on, the line between two neighbouring cells comes
    // from one of them.
    Style.SetFlags(NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM);
}

// ---- Cell ----------------------------------------------------------------------------------------

namespace {
// These built-in values live in the same list as the attributes set by callers, so a caller using
// one of these keys would overwrite the built-in value.
const char* const kProgressKey = "[*I_PROGRESS_PERC*]";
const char* const kBitmapKey = "[*I_CELLBITMAP*]";
const char* const kDropHeightKey = "[*I_CDH*]";
const char* const kTooltipKey = "[*I_TOOLTIP*]";
} // namespace

CNoxGridCell::CNoxGridCell(CNoxGridCol* column)
    : m_pCol(column), m_pDesign(nullptr), m_nSelItem(-1), m_pAttribs(nullptr)
{
}

// The attribute list is left out because each cell deletes its own; sharing the pointer would
// delete it twice. A copy thus starts without tooltip, progress value or cell bitmap, and since
// its column does not list it, GetAbsoluteID gives (-1, -1) for it.
CNoxGridCell::CNoxGridCell(const CNoxGridCell& o)
    : CNoxObject(), m_pCol(o.m_pCol), m_pDesign(o.m_pDesign), m_Text(o.m_Text), m_State(o.m_State),
      m_nSelItem(o.m_nSelItem), m_pAttribs(nullptr)
{
}

// The target keeps its own attribute list as it was; the column pointer is taken over along with
// design, text and state.
CNoxGridCell& CNoxGridCell::operator=(const CNoxGridCell& o)
{
    if (this == &o)
        return *this;
    m_pCol = o.m_pCol;
    m_pDesign = o.m_pDesign;
    m_Text = o.m_Text;
    m_State = o.m_State;
    m_nSelItem = o.m_nSelItem;
    return *this;
}

CNoxGridCell::~CNoxGridCell() { delete m_pAttribs; }

CNoxString CNoxGridCell::ToString() { return CNoxString("CNoxGridCell: ") + m_Text; }
CNoxString CNoxGridCell::GetClass() { return CNoxString("CNoxGridCell"); }

// Finds the attribute with this key, compared with case, or adds a new one, so the result can be
// used without a null check. Getters go through here as well, which means that asking for an
// unknown key creates it. The callers here use the pointer at once and do not keep it.
CNoxGridCell::USERATTRIB* CNoxGridCell::_I_GetUserAttrib(const CNoxString& key)
{
    if (!m_pAttribs)
        m_pAttribs = new CNoxArray<USERATTRIB>();
    for (int i = m_pAttribs->GetSize() - 1; i >= 0; --i)
        if (strcmp((*m_pAttribs)[i].Key.c_str(), key.c_str()) == 0)
            return m_pAttribs->GetPtrAt(i);
    USERATTRIB fresh;
    fresh.Key = key;
    m_pAttribs->Add(fresh);
    return m_pAttribs->GetPtrAt(m_pAttribs->GetSize() - 1);
}

void CNoxGridCell::SetUserAttribText(CNoxString key, CNoxString text) { _I_GetUserAttrib(key)->Text = text; }
void CNoxGridCell::SetUserAttribInt(CNoxString key, int value) { _I_GetUserAttrib(key)->Int = value; }
void CNoxGridCell::SetUserAttribData(CNoxString key, void* data) { _I_GetUserAttrib(key)->Data = data; }
CNoxString CNoxGridCell::GetUserAttribText(CNoxString key) { return _I_GetUserAttrib(key)->Text; }
int CNoxGridCell::GetUserAttribInt(CNoxString key) { return _I_GetUserAttrib(key)->Int; }
void* CNoxGridCell::GetUserAttribData(CNoxString key) { return _I_GetUserAttrib(key)->Data; }

void CNoxGridCell::SetProgressPercent(int percent)
{
    // Held within 0 to 100: -5 is stored as 0 and 130 as 100.
    SetUserAttribInt(kProgressKey, percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}
int CNoxGridCell::GetProgressPercent() { return GetUserAttribInt(kProgressKey); }
// Just the pointer is stored here, so the bitmap has to live as long as the cell may use it.
void CNoxGridCell::SetBitmap(CNoxBitmap* bitmap) { SetUserAttribData(kBitmapKey, bitmap); }
CNoxBitmap* CNoxGridCell::GetBitmap() { return (CNoxBitmap*)GetUserAttribData(kBitmapKey); }
void CNoxGridCell::SetComboDropheight(int height) { SetUserAttribInt(kDropHeightKey, height); }
int CNoxGridCell::GetComboDropHeight() { return GetUserAttribInt(kDropHeightKey); }
void CNoxGridCell::SetTooltip(CNoxString text) { SetUserAttribText(kTooltipKey, text); }
CNoxString CNoxGridCell::GetTooltip() { return GetUserAttribText(kTooltipKey); }

// The nearest design wins: the cell's own, then the column's, then the grid's global one. Null is
// possible for a cell without a column or grid, so callers must allow for it.
CNoxGridCellDesign* CNoxGridCell::GetActiveDesign() const
{
    if (m_pDesign)
        return m_pDesign;
    if (m_pCol && m_pCol->m_pDesign)
        return m_pCol->m_pDesign;
    if (m_pCol && m_pCol->m_pGrid)
        return m_pCol->m_pGrid->GetGlobalDesign();
    return nullptr;
}

// Searches for the column and then for the cell in it, as a cell keeps no index of its own that
// insertions and removals would have to correct. The result is in storage indices, (-1, -1) if the
// cell is not in the grid.
CNoxPoint CNoxGridCell::GetAbsoluteID() const
{
    if (!m_pCol || !m_pCol->m_pGrid)
        return CNoxPoint(-1, -1);
    CNoxGrid* grid = m_pCol->m_pGrid;
    for (int x = 0; x < grid->m_Cols.GetSize(); ++x) {
        if (grid->m_Cols[x] != m_pCol)
            continue;
        for (int y = 0; y < m_pCol->m_Cells.GetSize(); ++y)
            if (m_pCol->m_Cells[y] == this)
                return CNoxPoint(x, y);
        break;
    }
    return CNoxPoint(-1, -1);
}

CNoxPoint CNoxGridCell::GetLogicID() const
{
    CNoxPoint id = GetAbsoluteID();
    // This test also protects the line below: a cell without column or grid has come back as -1,
    // so both pointers are set from here on.
    if (id.x < 0)
        return id;
    return m_pCol->m_pGrid->GetLogicCellByAbsoluteCell(id.x, id.y);
}

void CNoxGridCell::Redraw()
{
    if (m_pCol && m_pCol->m_pGrid)
        m_pCol->m_pGrid->_I_RedrawCell(this);
}

// ---- Column -----------------------------------------------------------------------------------

CNoxGridCol::CNoxGridCol(CNoxGrid* grid, int rows, int width)
    : m_pGrid(grid), m_pDesign(nullptr), m_nWidth(width), m_bSortAscending(false)
{
    // A new column starts with as many cells as the grid has rows, so that a row index is good for
    // each column.
    for (int i = 0; i < rows; ++i)
        m_Cells.Add(new CNoxGridCell(this));
}

CNoxGridCol::~CNoxGridCol()
{
    // The column owns its cells. Whatever else points to them, such as the item lists and the drop
    // cell, must be cleared before the column is deleted, as RemoveCol and Reset do.
    for (int i = 0; i < m_Cells.GetSize(); ++i)
        delete m_Cells[i];
    m_Cells.RemoveAll();
}

CNoxString CNoxGridCol::ToString()
{
    return CNoxString::FormatDirect("CNoxGridCol Cells: %d Width: %d", m_Cells.GetSize(), m_nWidth);
}
CNoxString CNoxGridCol::GetClass() { return CNoxString("CNoxGridCol"); }

// ---- Grid: construction ----------------------------------------------------------------------

namespace {
// One cursor serves all grids: the first instance makes it and the last one destroys it, with
// g_GridInstances keeping count.
HCURSOR g_SortCursor = nullptr;
int g_GridInstances = 0;

// An arrow up on the left and an arrow down on the right.
HCURSOR MakeSortCursor()
{
    static const char* const rows[18] = {
        ".............AA.................", "............AAAA................", "...........AAAAAA...............",
        "..........AAAAAAAA..............", ".........AAAAAAAAAA.............", ".............AA.................",
        ".............AA..AA.............", ".............AA..AA.............", ".............AA..AA.............",
        ".............AA..AA.............", ".............AA..AA.............", ".............AA..AA.............",
        ".................AA.............", ".............AAAAAAAAAA.........", "..............AAAAAAAA..........",
        "...............AAAAAA...........", "................AAAA............", ".................AA.............",
    };
    CNoxString picture;
    // The picture is 32 rows of 32 characters in one string; the 18 rows drawn above are filled up
    // with dotted ones.
    for (int r = 0; r < 32; ++r)
        picture += r < 18 ? rows[r] : "................................";
    return CNoxTools::CreateMouseCursor(CNoxPoint(15, 1), picture);
}
} // namespace

CNoxGrid::CNoxGrid()
    : m_pParentWnd(nullptr), m_ScrollLine(100, 20), m_MinDragSize(5, 5), m_HoverCell(-1, -1), m_FocusCell(-1, -1),
      m_MoveTarget(-1, -1), m_PressedCell(-1, -1), m_nDragMode(0), m_nResizeSpace(3), m_nSelectedLine(-1),
      m_dMoveTransparence(75.0), m_dPrintScale(1.0), m_pDropList(nullptr), m_pDropCell(nullptr),
      m_cPasswordChar('*'), m_nClickState(0), m_bPrinting(false), m_hPrintFont(nullptr), m_hEditFont(nullptr), m_hPrintClip(nullptr)
{
    m_Edit.m_pGrid = this;
    if (g_GridInstances++ == 0 && !g_SortCursor)
        g_SortCursor = MakeSortCursor();
    m_HeaderDesign.Style.SetFlags(NOXGS_GRADIENT_VERT | 0x0458000FULL);
    m_HeaderDesign.BackgroundColor = 0xA9E2F3;
    m_HeaderDesign.LineColor = 0;
    m_HeaderDesign.GradientColor = CNoxCanvas::ScaleColor(0xA9E2F3, 75.0);
    Reset();
}

CNoxGrid::~CNoxGrid()
{
    // Setting the pointer back to null lets a grid created later make the cursor anew.
    if (--g_GridInstances == 0 && g_SortCursor) {
        ::DestroyCursor(g_SortCursor);
        g_SortCursor = nullptr;
    }
    Reset();
    m_ToolTip.CloseTip(0);
    if (m_hEditFont)
        ::DeleteObject(m_hEditFont);
    m_hEditFont = nullptr;
    // The cells the posts still on their way point to are gone with the
    // grid: those posts are not read any more.
    NoxNotificationRecords::ReleaseFrom(this);
}

CNoxString CNoxGrid::ToString() { return CNoxString::FormatDirect("CNoxGrid Size: %dx%d", m_GridSize.cx, m_GridSize.cy); }
CNoxString CNoxGrid::GetClass() { return CNoxString("CNoxGrid"); }

HCURSOR CNoxGrid::GetSortCursor() { return g_SortCursor; }
int CNoxGrid::GetRunningInstances() { return g_GridInstances; }

bool CNoxGrid::Create(CNoxWindow* parent, CNoxRect rect, unsigned long long options, UINT id)
{
    if (!parent)
        return false;
    // Set before the other overload runs, because that one takes theme and font from this member.
    m_pParentWnd = parent;
    return Create(parent->GetHWnd(), rect, options, id);
}

// Fails if the window exists already or there is no parent. A grid under a framework window starts
// with one column 100 wide and one row 20 high; under a bare HWND it gets neither theme, font nor
// cells here.
bool CNoxGrid::Create(HWND parent, CNoxRect rect, unsigned long long options, UINT id)
{
    if (m_hWnd || !parent)
        return false;
    m_Options.SetFlags(options);
    // Auto selection and the line mode are set after the caller's options and override them;
    // another selection mode has to be set once Create has returned.
    m_Options.Set(NOXGO_AUTOSELECTION);
    SetSelectionMode(true, false, false);
    if (!_I_CreateClassWindow("CNoxGrid", 0, 0x56000000, rect, parent, id))
        return false;
    if (m_pParentWnd) {
        m_Theme = *m_pParentWnd->GetThemeSettings();
        m_hFont = m_pParentWnd->GetFont();
        Reset();
        AddCol(-1, 100);
        AddRow(-1, 20);
    }
    return m_hWnd != nullptr;
}

// Places the grid where the frame window stands, under the same parent. The frame's screen
// position is turned into the parent's client coordinates, which child windows use. A parent
// unknown to the framework is passed on as a bare handle.
bool CNoxGrid::CreateFromFrame(CNoxWindow* frame, unsigned long long options, UINT id)
{
    if (!frame || !frame->GetHWnd())
        return false;
    HWND parent = ::GetParent(frame->GetHWnd());
    CNoxWindow* parentWnd = CNoxWindow::FromHandle(parent);
    CNoxRect r = frame->GetWindowRect(true);
    POINT tl = {r.left, r.top};
    ::ScreenToClient(parent, &tl);
    if (parentWnd)
        return Create(parentWnd, CNoxRect(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height()), options, id);
    // An earlier Create that failed may have left a parent here, whose theme and font would then
    // be used by mistake.
    m_pParentWnd = nullptr;
    return Create(parent, CNoxRect(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height()), options, id);
}

bool CNoxGrid::CreateFromFrame(HWND frame, unsigned long long options, UINT id)
{
    if (!frame)
        return false;
    HWND parent = ::GetParent(frame);
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(frame, &r);
    // Converting the top left corner is enough: width and height are differences and do not change
    // with the origin.
    POINT tl = {r.left, r.top};
    ::ScreenToClient(parent, &tl);
    m_pParentWnd = nullptr;
    return Create(parent, CNoxRect(tl.x, tl.y, tl.x + r.right - r.left, tl.y + r.bottom - r.top), options, id);
}

void CNoxGrid::ResizeFromFrame(HWND frame, int col)
{
    if (!frame || !m_hWnd)
        return;
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(frame, &r);
    POINT tl = {r.left, r.top};
    ::ScreenToClient(::GetParent(m_hWnd), &tl);
    ::SetWindowPos(m_hWnd, nullptr, tl.x, tl.y, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
    // AutoSize redraws by itself, so the plain Redraw is needed only when no column is to be
    // fitted.
    if (col >= 0)
        AutoSize(col);
    else
        Redraw();
}

void CNoxGrid::ResizeFromFrame(CNoxWindow* frame, int col)
{
    if (frame)
        ResizeFromFrame(frame->GetHWnd(), col);
}

// The column takes the client width the other columns leave (the vertical
// bar's width kept free), never less than 20 pixels.
void CNoxGrid::AutoSize(int col)
{
    if (col < 0 || col >= m_Cols.GetSize())
        return;
    CNoxRect client = GetClientRect(false);
    int others = 0;
    for (int i = 0; i < m_Cols.GetSize(); ++i)
        if (i != col)
            others += m_Cols[i]->m_nWidth;
    // With a client width of 400, other columns of 250 and a bar of 17 the column gets 133; with
    // others of 380 the 3 left over become 20.
    int width = client.Width() - others - ::GetSystemMetrics(SM_CXVSCROLL);
    m_Cols[col]->m_nWidth = width < 20 ? 20 : width;
    Redraw();
}

// Replaces the whole contents, including the single cell that Create may have made. It needs the
// window and at least one row and one column; on false the old contents are untouched.
bool CNoxGrid::CreateGrid(int cols, int rows, int width, int height)
{
    if (!m_hWnd || cols < 1 || rows < 1)
        return false;
    Reset();
    for (int i = 0; i < cols; ++i)
        AddCol(-1, width);
    for (int i = 0; i < rows; ++i)
        AddRow(-1, height);
    return true;
}

// Drops the contents and everything that refers to them: deleting the columns deletes the cells,
// so the item list entries, the drop cell and the marked positions go in the same call. Window,
// options, designs and edit font stay. Nothing is redrawn here.
void CNoxGrid::Reset()
{
    m_ToolTip.CloseTip(0);
    if (m_hPrintFont)
        ::DeleteObject(m_hPrintFont);
    m_hPrintFont = nullptr;
    delete m_pDropList;
    m_pDropList = nullptr;
    m_pDropCell = nullptr;
    for (int i = 0; i < m_Cols.GetSize(); ++i)
        delete m_Cols[i];
    m_Cols.RemoveAll();
    m_ColOrder.RemoveAll();
    m_RowOrder.RemoveAll();
    m_RowHeights.RemoveAll();
    m_CellData.RemoveAll();
    m_Connected.RemoveAll();
    m_GridSize.Reset();
    m_Frozen.Reset();
    m_ScrollPos.Reset();
    m_HoverCell.Set(-1, -1);
    m_FocusCell.Set(-1, -1);
    m_MoveTarget.Set(-1, -1);
    m_PressedCell.Set(-1, -1);
    m_nSelectedLine = -1;
}

// ---- Grid: structure ----------------------------------------------------------------------------

namespace {
// An order list after storage index at was inserted: the entries from it on
// name their rows or columns by the raised index, and the new index shows
// at display position pos.
void OrderInserted(CNoxArray<int>& order, int at, int pos)
{
    // The old entries are raised before the new one goes in, or it would be raised as well.
    // Inserting storage index 1 at position 1 turns {2, 0, 1} into {3, 0, 2} and then {3, 1, 0,
    // 2}.
    for (int i = 0; i < order.GetSize(); ++i)
        if (order[i] >= at)
            ++order[i];
    order.InsertAt(pos, at);
}

// An order list after storage index at was removed.
void OrderRemoved(CNoxArray<int>& order, int at)
{
    // The reverse of OrderInserted: removing 1 from {3, 1, 0, 2} leaves {3, 0, 2}, and closing the
    // gap gives {2, 0, 1}. The list thus stays a permutation of 0 to size - 1.
    for (int i = order.GetSize() - 1; i >= 0; --i)
        if (order[i] == at)
            order.RemoveAt(i);
    for (int i = 0; i < order.GetSize(); ++i)
        if (order[i] > at)
            --order[i];
}

CNoxArray<unsigned short> WordOrder(const CNoxArray<int>& order)
{
    // The cast is for access only; the list is read and not changed. Entries are stored in 16
    // bits, which holds indices up to 65535.
    CNoxArray<int>& from = const_cast<CNoxArray<int>&>(order);
    CNoxArray<unsigned short> words;
    words.Reserve(from.GetSize());
    for (int i = 0; i < from.GetSize(); ++i)
        words.Add((unsigned short)from[i]);
    return words;
}

// Merged blocks after a column (horizontal) or row was inserted at index at:
// blocks beyond move on, a block the new one falls into grows.
void BlocksInserted(CNoxArray<CNoxRect>& blocks, int at, bool horizontal)
{
    // Both edges of a block belong to it. For a block over 2 to 4, an insertion at 2 moves it to 3
    // to 5, one at 3 widens it to 2 to 5, and one at 5 leaves it alone.
    for (int i = 0; i < blocks.GetSize(); ++i) {
        CNoxRect& b = blocks[i];
        int& first = horizontal ? b.left : b.top;
        int& last = horizontal ? b.right : b.bottom;
        if (first >= at)
            ++first;
        if (last >= at)
            ++last;
    }
}

// Merged blocks after the column or row at was removed: a block of only
// that one goes, the others shrink or move back.
void BlocksRemoved(CNoxArray<CNoxRect>& blocks, int at, bool horizontal)
{
    // Runs backwards because RemoveAt shifts the entries behind it. A block over 2 to 4 becomes 2
    // to 3 when 2 is removed and 1 to 3 when 1 is removed.
    for (int i = blocks.GetSize() - 1; i >= 0; --i) {
        CNoxRect& b = blocks[i];
        int& first = horizontal ? b.left : b.top;
        int& last = horizontal ? b.right : b.bottom;
        if (first == at && last == at) {
            blocks.RemoveAt(i);
            continue;
        }
        if (first > at)
            --first;
        if (last >= at)
            --last;
    }
}
} // namespace

// Returns the storage index of the new column. A pos outside the present columns, such as -1,
// appends; otherwise storage and display both take the column at pos, even if the display order
// had been changed before.
int CNoxGrid::AddCol(int pos, int width)
{
    CNoxGridCol* col = new CNoxGridCol(this, m_GridSize.cy, width);
    int count = m_Cols.GetSize();
    if (pos >= 0 && pos < count) {
        m_Cols.InsertAt(pos, col);
        ++m_GridSize.cx;
        OrderInserted(m_ColOrder, pos, pos);
        BlocksInserted(m_Connected, pos, true);
        return pos;
    }
    m_Cols.Add(col);
    ++m_GridSize.cx;
    m_ColOrder.Add(m_GridSize.cx - 1);
    return m_GridSize.cx - 1;
}

// Each column gets a cell at the same index, and the height list and row count grow with it; these
// must agree, since cells are looked up by row index without asking the column.
int CNoxGrid::AddRow(int pos, int height)
{
    int count = m_GridSize.cy;
    bool inside = pos >= 0 && pos < count;
    int at = inside ? pos : count;
    for (int i = 0; i < m_Cols.GetSize(); ++i)
        m_Cols[i]->m_Cells.InsertAt(at, new CNoxGridCell(m_Cols[i]));
    m_RowHeights.InsertAt(at, height);
    ++m_GridSize.cy;
    if (inside) {
        OrderInserted(m_RowOrder, at, at);
        BlocksInserted(m_Connected, at, false);
    } else
        m_RowOrder.Add(at);
    return at;
}

// Returns the new total of columns, not the index of one that was added; AddRows does the same for
// rows.
int CNoxGrid::AddCols(int n, int width)
{
    for (int i = 0; i < n; ++i)
        AddCol(-1, width);
    return m_GridSize.cx;
}

int CNoxGrid::AddRows(int n, int height)
{
    for (int i = 0; i < n; ++i)
        AddRow(-1, height);
    return m_GridSize.cy;
}

// Returns the number of columns left, so 0 is a success and -1 means there was no such column.
int CNoxGrid::RemoveCol(int col)
{
    if (col < 0 || col >= m_Cols.GetSize())
        return -1;
    OrderRemoved(m_ColOrder, col);
    CNoxGridCol* c = m_Cols[col];
    // Must run before the column is deleted, because GetColumn is asked of its cells. Only the
    // entry goes; the item list it points to is not deleted here.
    for (int i = m_CellData.GetSize() - 1; i >= 0; --i)
        if (m_CellData[i].pCell && m_CellData[i].pCell->GetColumn() == c)
            m_CellData.RemoveAt(i);
    if (m_pDropCell && m_pDropCell->GetColumn() == c)
        m_pDropCell = nullptr;
    delete c;
    m_Cols.RemoveAt(col);
    BlocksRemoved(m_Connected, col, true);
    --m_GridSize.cx;
    return m_GridSize.cx;
}

int CNoxGrid::RemoveRow(int row)
{
    if (row < 0 || row >= m_GridSize.cy)
        return -1;
    m_RowHeights.RemoveAt(row);
    // In each column, the references to the cell are cleared first, then the cell is deleted, then
    // its slot is taken out.
    for (int x = 0; x < m_Cols.GetSize(); ++x) {
        CNoxGridCell* cell = m_Cols[x]->m_Cells[row];
        for (int i = m_CellData.GetSize() - 1; i >= 0; --i)
            if (m_CellData[i].pCell == cell)
                m_CellData.RemoveAt(i);
        if (m_pDropCell == cell)
            m_pDropCell = nullptr;
        delete cell;
        m_Cols[x]->m_Cells.RemoveAt(row);
    }
    OrderRemoved(m_RowOrder, row);
    BlocksRemoved(m_Connected, row, false);
    --m_GridSize.cy;
    return m_GridSize.cy;
}

// Changes the display order and leaves cells, designs and merged blocks at their storage indices.
// The target counts in the list without the moved entry: moving 0 to 2 turns {0, 1, 2, 3} into {1,
// 2, 0, 3}.
void CNoxGrid::MoveLogicCol(int from, int to)
{
    int n = m_ColOrder.GetSize();
    if (from < 0 || from >= n || to < 0 || to > n)
        return;
    int v = m_ColOrder[from];
    m_ColOrder.RemoveAt(from);
    m_ColOrder.InsertAt(to, v);
}

void CNoxGrid::MoveLogicRow(int from, int to)
{
    int n = m_RowOrder.GetSize();
    if (from < 0 || from >= n || to < 0 || to > n)
        return;
    int v = m_RowOrder[from];
    m_RowOrder.RemoveAt(from);
    m_RowOrder.InsertAt(to, v);
}

// ---- Grid: counts, sizes and cells -------------------------------------------------------------------

int CNoxGrid::GetWidth(int col) { return (col >= 0 && col < m_Cols.GetSize()) ? m_Cols[col]->m_nWidth : 0; }

void CNoxGrid::SetWidth(int col, int width)
{
    if (col >= 0 && col < m_Cols.GetSize())
        m_Cols[col]->m_nWidth = width;
}

// An index outside the grid has height 0, as with GetWidth, so sums over a merged block that
// reaches past the edge simply gain nothing.
int CNoxGrid::GetHeight(int row) { return (row >= 0 && row < m_RowHeights.GetSize()) ? m_RowHeights[row] : 0; }

void CNoxGrid::SetHeight(int row, int height)
{
    if (row >= 0 && row < m_RowHeights.GetSize())
        m_RowHeights[row] = height;
}

// Takes storage indices. The top left cell of a merged block has the size of the whole block and
// its other cells 0 x 0: a block over columns 1 and 2 with widths 100 and 60 gives 160 for the
// first and nothing for the second.
CNoxSize CNoxGrid::GetCellSize(int x, int y)
{
    CNoxSize size(GetWidth(x), GetHeight(y));
    for (int i = m_Connected.GetSize() - 1; i >= 0; --i) {
        const CNoxRect& b = m_Connected[i];
        if (x < b.left || x > b.right || y < b.top || y > b.bottom)
            continue;
        if (x != b.left || y != b.top)
            return CNoxSize(0, 0);
        size.Reset();
        for (int c = b.left; c <= b.right; ++c)
            size.cx += GetWidth(c);
        for (int r = b.top; r <= b.bottom; ++r)
            size.cy += GetHeight(r);
        return size;
    }
    return size;
}

CNoxSize CNoxGrid::GetCellSizeLogic(int x, int y) { return GetCellSize(_I_ColAt(x), _I_RowAt(y)); }

// Does not check the indices, so it suits loops within the grid size; for indices from elsewhere
// GetCellSafe returns null instead.
CNoxGridCell* CNoxGrid::GetCell(int x, int y)
{
    CNoxGridCol* col = m_Cols[x];
    return col ? col->m_Cells[y] : nullptr;
}

CNoxGridCell* CNoxGrid::GetCellSafe(int x, int y) { return IsCellValid(CNoxPoint(x, y)) ? GetCell(x, y) : nullptr; }

CNoxGridCell* CNoxGrid::GetCellLogic(int x, int y) { return GetCell(_I_ColAt(x), _I_RowAt(y)); }

// The display positions are checked before they are mapped, and GetCellSafe then checks the
// storage indices that come out.
CNoxGridCell* CNoxGrid::GetCellSafeLogic(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_ColOrder.GetSize() || y >= m_RowOrder.GetSize())
        return nullptr;
    return GetCellSafe(_I_ColAt(x), _I_RowAt(y));
}

bool CNoxGrid::IsCellValid(CNoxPoint cell) const
{
    return cell.x >= 0 && cell.y >= 0 && cell.x < m_GridSize.cx && cell.y < m_GridSize.cy;
}

// ---- Grid: index mapping ---------------------------------------------------------------------------------

int CNoxGrid::GetColLogicID(int pos) { return (pos >= 0 && pos < m_ColOrder.GetSize()) ? m_ColOrder[pos] : -1; }

// From display position to storage index, despite the name; GetRowOrderID goes the other way. With
// the order {2, 0, 1}, position 0 gives 2 here and storage index 2 gives 0 there.
int CNoxGrid::GetRowLogicID(int pos) { return (pos >= 0 && pos < m_RowOrder.GetSize()) ? m_RowOrder[pos] : -1; }

CNoxPoint CNoxGrid::GetCellLogicID(int x, int y) { return CNoxPoint(GetColLogicID(x), GetRowLogicID(y)); }

CNoxPoint CNoxGrid::GetAbsolutCellByLogicCell(int x, int y) { return CNoxPoint(_I_ColAt(x), _I_RowAt(y)); }

int CNoxGrid::GetColOrderID(int id)
{
    for (int i = m_ColOrder.GetSize() - 1; i >= 0; --i)
        if (m_ColOrder[i] == id)
            return i;
    return -1;
}

int CNoxGrid::GetRowOrderID(int id)
{
    for (int i = m_RowOrder.GetSize() - 1; i >= 0; --i)
        if (m_RowOrder[i] == id)
            return i;
    return -1;
}

CNoxArray<unsigned short> CNoxGrid::GetLogicColOrder() const { return WordOrder(m_ColOrder); }

CNoxArray<unsigned short> CNoxGrid::GetLogicRowOrder() const { return WordOrder(m_RowOrder); }

// Column and row are searched separately, so one part can be -1 while the other is found.
CNoxPoint CNoxGrid::GetCellOrderID(int x, int y) { return CNoxPoint(GetColOrderID(x), GetRowOrderID(y)); }

CNoxPoint CNoxGrid::GetLogicCellByAbsoluteCell(int x, int y) { return GetCellOrderID(x, y); }

// Adds up widths in display order until the right edge passes the point; the scroll offset is
// taken off once, at the first column that is not frozen. With widths 50, 100, 100, one frozen
// column and a scroll of 70, the edges are 50, 80 and 180, so x = 60 hits position 1. Frozen
// columns come first and so win over what is scrolled beneath them.
CNoxPoint CNoxGrid::GetLogicCellByPoint(CNoxPoint p)
{
    CNoxPoint result(-1, -1);
    if (p.x >= 0) {
        int edge = 0;
        for (int i = 0; i < m_ColOrder.GetSize(); ++i) {
            if (i == m_Frozen.cx)
                edge -= m_ScrollPos.x;
            edge += GetWidth(_I_ColAt(i));
            // A point exactly on an edge belongs to the next column. Past the last edge the part
            // stays -1.
            if (edge > p.x) {
                result.x = i;
                break;
            }
        }
    }
    if (p.y >= 0) {
        int edge = 0;
        for (int i = 0; i < m_RowOrder.GetSize(); ++i) {
            if (i == m_Frozen.cy)
                edge -= m_ScrollPos.y;
            edge += GetHeight(_I_RowAt(i));
            if (edge > p.y) {
                result.y = i;
                break;
            }
        }
    }
    return result;
}

// ---- Grid: designs, item lists, merged blocks ------------------------------------------------------------

void CNoxGrid::SetGlobalDesign(CNoxGridCellDesign* design)
{
    // The global design is copied, so the caller's object may go afterwards. SetColDesign, by
    // contrast, keeps the pointer, and that design must outlive its use.
    if (design)
        m_GlobalDesign = *design;
}

CNoxGridCellDesign* CNoxGrid::GetColDesign(int col)
{
    return (col >= 0 && col < m_Cols.GetSize()) ? m_Cols[col]->m_pDesign : nullptr;
}

void CNoxGrid::SetColDesign(int col, CNoxGridCellDesign* design)
{
    if (col >= 0 && col < m_Cols.GetSize())
        m_Cols[col]->m_pDesign = design;
}

CNoxGridCellDesign* CNoxGrid::GetCellDesign(int x, int y)
{
    CNoxGridCell* cell = GetCellSafe(x, y);
    return cell ? cell->GetDesign() : nullptr;
}

void CNoxGrid::SetCellDesign(int x, int y, CNoxGridCellDesign* design)
{
    CNoxGridCell* cell = GetCellSafe(x, y);
    if (cell)
        cell->SetDesign(design);
}

void CNoxGrid::MakeListGrid(CNoxGridCellDesign* header)
{
    if (!m_hWnd)
        return;
    SetFrozen(0, 1);
    // The design goes to the cells of storage row 0 that exist now; a column added later starts
    // without it. The fallback is a member of the grid and lives as long as its cells.
    for (int x = 0; x < m_Cols.GetSize(); ++x)
        if (m_GridSize.cy > 0)
            m_Cols[x]->m_Cells[0]->SetDesign(header ? header : &m_HeaderDesign);
    Redraw();
}

// Entries are tied to the cell object, not its position, so a list stays with its cell when rows
// or columns are inserted or moved. A second call replaces the pointer; the grid neither copies
// nor deletes the list.
void CNoxGrid::SetCellData(int x, int y, CNoxArray<CNoxDataObject>* data)
{
    CNoxGridCell* cell = GetCellSafe(x, y);
    if (!cell)
        return;
    for (int i = 0; i < m_CellData.GetSize(); ++i)
        if (m_CellData[i].pCell == cell) {
            m_CellData[i].pData = data;
            return;
        }
    CellDataContainer entry;
    entry.pCell = cell;
    entry.pData = data;
    m_CellData.Add(entry);
}

CNoxArray<CNoxDataObject>* CNoxGrid::GetCellData(int x, int y)
{
    CNoxGridCell* cell = GetCellSafe(x, y);
    if (!cell)
        return nullptr;
    for (int i = 0; i < m_CellData.GetSize(); ++i)
        if (m_CellData[i].pCell == cell)
            return m_CellData[i].pData;
    return nullptr;
}

// dx and dy count the further columns and rows, not the total: Connect(1, 1, 2, 0) covers columns
// 1 to 3 of row 1. All numbers are storage indices. It fails if the first cell already lies in a
// block.
bool CNoxGrid::Connect(int x, int y, int dx, int dy)
{
    if (GetConnected(x, y, nullptr))
        return false;
    m_Connected.Add(CNoxRect(x, y, x + dx, y + dy));
    return true;
}

void CNoxGrid::Disconnect(int x, int y)
{
    // Any cell of the block will do, not just its top left one.
    for (int i = m_Connected.GetSize() - 1; i >= 0; --i) {
        const CNoxRect& b = m_Connected[i];
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) {
            m_Connected.RemoveAt(i);
            return;
        }
    }
}

bool CNoxGrid::GetConnected(int x, int y, CNoxSize* span)
{
    for (int i = m_Connected.GetSize() - 1; i >= 0; --i) {
        const CNoxRect& b = m_Connected[i];
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) {
            // The span has the meaning of dx and dy in Connect, one less than the number of
            // columns and rows covered. It is left untouched when the cell is in no block.
            if (span)
                span->Set(b.right - b.left, b.bottom - b.top);
            return true;
        }
    }
    return false;
}

// ---- Grid: settings ------------------------------------------------------------------------------------

void CNoxGrid::SetSelectionMode(bool line, bool multi, bool extended)
{
    // Each flag is set or cleared, so a call replaces the whole former mode.
    m_Options.Set(NOXGO_SEL_LINE, line);
    m_Options.Set(NOXGO_SEL_MULTI, multi);
    m_Options.Set(NOXGO_SEL_EXTENDED, extended);
}

void CNoxGrid::SetMinCellDragSize(CNoxSize size)
{
    // Negative sizes become 0, each part by itself.
    m_MinDragSize.Set(size.cx < 0 ? 0 : size.cx, size.cy < 0 ? 0 : size.cy);
}

void CNoxGrid::SetMoveTransparence(double percent)
{
    m_dMoveTransparence = percent < 0.0 ? 0.0 : (percent > 100.0 ? 100.0 : percent);
}

void CNoxGrid::SetLogicFocusedCell(int x, int y, bool redraw)
{
    // Stored without a range check; (-1, -1), the value Reset sets, takes the focus away.
    m_FocusCell.Set(x, y);
    if (redraw)
        Redraw();
}
