// CListGrid's filter line: a line below the titles whose cells hold one
// filter per column; lines that do not pass every active filter get the
// height 0 and get their former height back when they pass again.
#include "ListGrid.h"
#include "GridCompanions.h"
#include "NoxSettings.h"
#include "StringHelper.h"
#include "DateHelper.h"
#include "SingleTextlineDlg.h"
#include "ValueListDialog.h"
#include "DatetimeSpanDlg.h"
#include <algorithm>

namespace {
// The user attribute of a line's first cell that keeps its height from
// before the first filtering.
const wchar_t* const kHeightKey = L"_{[CH]}_";
// These two captions serve both as the entries of the state dialog and as the text of the filter
// cell. I_FilterAskState adds them in this order and maps entry 0 to state 1 and entry 1 to state
// 2, so the order there and the captions belong together.
const wchar_t* const kSelected = L"Ausgewählt";
const wchar_t* const kNotSelected = L"Nicht ausgewählt";
} // namespace

// Works once per grid: a later call returns the line already there and ignores its three colours.
// The line index it gives out is the base for everything else here, since data lines are counted
// from m_nFilterLine + 1.
int CListGrid::MakeFilterGrid(COLORREF activeBackground, COLORREF inactiveBackground, COLORREF text)
{
    if (m_bFilterLine)
        return m_nFilterLine;
    // A font set earlier through SetFilterFont is kept. The default is italic Arial of normal
    // weight with a character height of 10 pixels; the minus sign asks for character height rather
    // than cell height.
    if (!m_pFilterFont) {
        m_pFilterFont = new CFont;
        m_pFilterFont->CreateFont(-10, 0, 0, 0, 400, TRUE, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    }
    m_crFilterFrame = 0x00000000;
    m_bFilterLine = true;
    m_nFilterLine = InsertDataLine(-1);
    int rows = 0, lines = 0;
    // The first frozen count is read only to be handed back unchanged. The second becomes the
    // filter line's index plus one: with the filter line at 1, two lines are frozen, the titles
    // and the filter line.
    GetFrozen(rows, lines);
    SetFrozen(rows, m_nFilterLine + 1);
    m_crFilterActive = activeBackground;
    m_crFilterInactive = inactiveBackground;
    m_crFilterText = text;
    SetCellHeight(m_nFilterLine, 16);
    // Each column gets one entry in m_FilterData at the same index, which is what lets
    // GetFilterData be asked by column number. The owner-drawn style goes on the filter cells
    // only.
    for (int x = 0; x < GetCols(); ++x) {
        ModifyCellStyleEx(x, m_nFilterLine, 0, QGSX_OWNERDRAWN);
        m_FilterData.Add(FILTERDATA());
    }
    return m_nFilterLine;
}

int CListGrid::MakeFilterGrid(CNoxSettings* look)
{
    // The fallback lives on the stack until the return below has read its colours, so a null look
    // needs no allocation and nothing keeps a pointer to it.
    CNoxSettings standard;
    if (!look)
        look = &standard;
    return MakeFilterGrid(look->Col_MenuPopupColor, look->Col_MenuHighlightColor, look->Col_TextColor);
}

// Builds a font of its own from the description of the given one, so the caller keeps ownership of
// its font. A null font or one without a GDI handle leaves the present filter font in place.
void CListGrid::SetFilterFont(CFont* font)
{
    if (!font || !font->GetSafeHandle())
        return;
    LOGFONTW lf;
    // The description is read before the old font is deleted; with the order reversed, passing in
    // the grid's own filter font would read a deleted object.
    font->GetLogFont(&lf);
    delete m_pFilterFont;
    m_pFilterFont = new CFont;
    m_pFilterFont->CreateFontIndirect(&lf);
}

// Sets up a column's filter but does not apply it: lines change only with the next FilterContent.
// Before MakeFilterGrid has run it does nothing.
void CListGrid::SetFilterData(int x, FILTERDATA& data)
{
    if (!m_bFilterLine)
        return;
    // The edit style is taken away first and given back only for kind 1, whose text is typed
    // straight into the cell. Changing a column from kind 1 to kind 0 therefore makes its cell
    // read-only again.
    ModifyCellStyle(x, m_nFilterLine, QGS_EDIT, 0);
    ModifyCellStyleEx(x, m_nFilterLine, 0x802, 0);
    if (x < 0 || x >= m_FilterData.GetSize())
        return;
    m_FilterData[x] = data;
    // The selection holds indexes into the values list. As that list has just been replaced, old
    // indexes could point to other texts or past its end.
    m_FilterData[x].selected.RemoveAll();
    if (data.kind == 1) {
        ModifyCellStyle(x, m_nFilterLine, 0, QGS_EDIT);
        ModifyCellStyleEx(x, m_nFilterLine, 0, 0x2);
    }
}

CListGrid::FILTERDATA* CListGrid::GetFilterData(int x)
{
    // The pointer leads into m_FilterData itself, so changes made through it take effect at the
    // next FilterContent. A column outside the array gives null, which the callers check for.
    return (x >= 0 && x < m_FilterData.GetSize()) ? &m_FilterData[x] : nullptr;
}

CString CListGrid::I_FilterColumnTitle(int x)
{
    return GetCellStringQ(x, 0);
}

CString CListGrid::MakeFilterPattern(CString text)
{
    // Turns a text into a "contains" pattern. "ab" becomes "*ab*"; "*ab" first becomes "**ab*" and
    // the replacement reduces it to "*ab*", so a star typed by the user at either end makes no
    // difference.
    CString pattern = L"*" + text + L"*";
    pattern.Replace(L"**", L"*");
    return pattern;
}

// ---- painting -------------------------------------------------------------------------

void CListGrid::DrawFilterCell(int x, int y, CDC* dc, CSize size)
{
    if (!dc)
        return;
    const int cx = size.cx, cy = size.cy;
    FILTERDATA* data = GetFilterData(x);
    // An inactive column gets only the plain background and the frame: no text, no funnel and no
    // cross, in line with EventClickedFilterLine, which ignores clicks there.
    if (!data || !data->active) {
        dc->FillSolidRect(0, 0, cx, cy, m_crFilterInactive);
    } else {
        dc->FillSolidRect(0, 0, cx, cy, m_crFilterActive);
        dc->SetBkMode(TRANSPARENT);
        CString text = GetCellStringQ(x, y);
        // The hint is only painted, never stored in the cell. FilterContent reads the cell's text
        // as the filter, so a stored hint would itself become one.
        if (text.IsEmpty()) {
            text = L"(Filter)";
            dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        } else
            dc->SetTextColor(m_crFilterText);
        // The previous font goes back into the device context after drawing, because a GDI font
        // must not stay selected when SetFilterFont later deletes it.
        CFont* old = m_pFilterFont ? dc->SelectObject(m_pFilterFont) : nullptr;
        CRect r(1, 2, cx - 20, cy - 1);
        dc->DrawText(text, &r, DT_END_ELLIPSIS);
        if (old)
            dc->SelectObject(old);
        // The funnel, and the cross that clears the filter.
        for (int i = 0; i < 7; ++i)
            dc->FillSolidRect(cx - 27 + i, 6 + i, 14 - 2 * i, 1, m_crFilterFrame);
        // LineTo leaves out its end point, so both strokes cover the columns cx - 10 to cx - 4 and
        // the rows 6 to 12. The click test in EventClickedFilterLine begins at the same column, so
        // moving the cross means changing that test too.
        dc->MoveTo(cx - 10, 6);
        dc->LineTo(cx - 3, 13);
        dc->MoveTo(cx - 4, 6);
        dc->LineTo(cx - 11, 13);
    }
    // Cells after the first start their frame one pixel to the left, outside the cell, so only the
    // left neighbour's right edge shows and the border between two cells stays one pixel wide.
    if (x == 0)
        dc->Draw3dRect(0, 0, cx, cy, m_crFilterFrame, m_crFilterFrame);
    else
        dc->Draw3dRect(-1, 0, cx + 1, cy, m_crFilterFrame, m_crFilterFrame);
}

// ---- the user's side ---------------------------------------------------------------------

bool CListGrid::I_FilterAskText(int x, CString& text)
{
    CSingleTextlineDlg dlg(L"Filterspalte: " + I_FilterColumnTitle(x), L"Bitte geben Sie den Filterbegriff ein", text,
                           this, true);
    // On cancel the text is left as it was, and the caller then neither writes the cell nor
    // filters again.
    if (dlg.DoModal() != IDOK)
        return false;
    text = dlg.GetText();
    return true;
}

// Offers data.values and leaves the answer in data.selected as indexes into that list, not as
// texts. The current selection is shown again only when several values may be chosen.
bool CListGrid::I_FilterAskValues(int x, FILTERDATA& data, bool multiple)
{
    CNoxSettings look;
    CStringArray values;
    for (int i = 0; i < data.values.GetSize(); ++i)
        values.Add(data.values[i]);
    CString prompt;
    prompt.Format(L"Bitte wählen Sie %s Filterbegriff%s aus", multiple ? L"den/die" : L"den", multiple ? L"(e)" : L"");
    CValueListDialog dlg(L"Filterspalte: " + I_FilterColumnTitle(x), prompt, values, this, &look, multiple, false,
                         false);
    if (multiple) {
        CWordArray preset;
        for (int i = 0; i < data.selected.GetSize(); ++i)
            preset.Add((WORD)data.selected[i]);
        dlg.SetSelectedItems(preset);
    }
    if (dlg.DoModal() != IDOK)
        return false;
    data.selected.RemoveAll();
    if (multiple) {
        CWordArray chosen;
        dlg.GetSelectedItems(chosen);
        // A single choice stores at most one index. OK without a choice leaves the selection
        // empty, which FilterContent takes as no restriction by this column.
        for (INT_PTR i = 0; i < chosen.GetSize(); ++i)
            data.selected.Add((int)chosen[i]);
    } else if (dlg.GetSelection() >= 0)
        data.selected.Add(dlg.GetSelection());
    return true;
}

bool CListGrid::I_FilterAskDates(int, COleDateTime& from, COleDateTime& to)
{
    CDatetimeSpanDlg dlg(nullptr);
    dlg.SetSpan(from, to);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetSpan(from, to);
    return true;
}

bool CListGrid::I_FilterAskState(int x, int& state)
{
    CNoxSettings look;
    CStringArray values;
    values.Add(kSelected);
    values.Add(kNotSelected);
    CValueListDialog dlg(L"Filterspalte: " + I_FilterColumnTitle(x),
                         L"Bitte legen Sie den Auswahlstatus der Filterelemente fest", values, this, &look, false,
                         false, false);
    // OK without a chosen entry counts as a cancel, so the state is only ever set to 1 or 2 here.
    // State 0, no filter, is reached through the cross.
    if (dlg.DoModal() != IDOK || dlg.GetSelection() < 0)
        return false;
    state = dlg.GetSelection() == 0 ? 1 : 2;
    return true;
}

void CListGrid::EventClickedFilterLine(int x, CPoint point)
{
    FILTERDATA* data = GetFilterData(x);
    if (!m_bFilterLine || !data || !data->active)
        return;
    const int y = m_nFilterLine;
    // Everything from width - 10 rightwards belongs to the cross; in a cell 100 pixels wide that
    // is x = 90 and up. All kinds of criteria are emptied without looking at the kind, while
    // active, kind and the values list stay, so the column can be filtered again at once.
    if (point.x > GetCellWidth(x) - 11) {
        SetCellTextQuick(x, y, CString());
        data->selected.RemoveAll();
        data->dateFrom.Empty();
        data->dateTo.Empty();
        data->state = 0;
        FilterContent(true);
        return;
    }
    // Kind 1 has no case of its own: its text is typed into the cell and arrives through
    // EventEditFilterLine.
    switch (data->kind) {
    case 0: {
        CString text = GetCellStringQ(x, y);
        if (I_FilterAskText(x, text)) {
            // The cell is where a text filter is kept. FilterContent reads it back from there, so
            // the text has to be written first.
            SetCellTextQuick(x, y, text);
            FilterContent(true);
        }
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        // Kinds 2 and 3 offer the values given through SetFilterData, kinds 4 and 5 those found in
        // the column; 3 and 5 allow several.
        const bool multiple = data->kind == 3 || data->kind == 5;
        if (data->kind >= 4) {
            // The column's own distinct texts, sorted by code.
            data->values.RemoveAll();
            std::vector<CString> texts;
            // Runs over all lines below the filter line whatever their height, so texts on lines
            // hidden at the moment are offered too.
            for (int line = y + 1; line < GetRows(); ++line) {
                const CString t = GetCellStringQ(x, line);
                if (std::find(texts.begin(), texts.end(), t) == texts.end())
                    texts.push_back(t);
            }
            // Compare orders by character code and is case-sensitive: capitals come before small
            // letters, as in "", "Ab", "B", "c", "xa".
            std::sort(texts.begin(), texts.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
            for (const CString& t : texts)
                data->values.Add(t);
        }
        I_FilterAskValues(x, *data, multiple);
        FilterContent(true);
        break;
    }
    case 6: {
        // The span offered covers the column's dates and now.
        COleDateTime from = COleDateTime::GetCurrentTime(), to = from;
        // Both ends start at the current time and are only moved outwards. With cells of 1 and 5
        // March and today 10 March, the span offered is 1 to 10 March. Cells that give no valid
        // date are passed over.
        for (int line = y + 1; line < GetRows(); ++line) {
            COleDateTime d = CStringHelper::DateFromForm(GetCellStringQ(x, line), m_strDateFormat);
            if (d.GetStatus() != COleDateTime::valid)
                continue;
            from = std::min(from, d);
            to = std::max(to, d);
        }
        if (I_FilterAskDates(x, from, to)) {
            // The ends are kept as text in m_strDateFormat, and FilterContent parses them with the
            // same format.
            data->dateFrom = CStringHelper::FormDate(from, m_strDateFormat);
            data->dateTo = CStringHelper::FormDate(to, m_strDateFormat);
            FilterContent(true);
        }
        break;
    }
    case 7: {
        // Works on a copy, so a cancelled dialog leaves the stored state alone.
        int state = data->state;
        if (I_FilterAskState(x, state)) {
            data->state = state;
            // The caption is written here because FilterContent, which writes the cell text for
            // kinds 2 to 6, writes none for kind 7.
            SetCellTextQuick(x, y, state == 1 ? kSelected : kNotSelected);
            FilterContent(true);
        }
        break;
    }
    default:
        break;
    }
}

void CListGrid::I_FilterBeginEdit(int x, CQorGridEdit* editor)
{
    if (!editor || !GetFilterData(x))
        return;
    editor->SetMessageReceiver(m_pNotifyTarget);
    editor->EnableSuggestions(true, 2);
    editor->SetMaxSuggestionDisplayItems(20);
    editor->SetSuggetionSelectionWaitsForResponse(true);
    editor->SetSuggestUseCompleteList(true);
    CNoxSettings look;
    // A COLORREF with a plain RGB value has a zero top byte. Unless both colours are of that form,
    // neither is passed on.
    if (look.Col_MainBackground < 0x01000000 && look.Col_HighlightTextColor < 0x01000000)
        editor->SetSuggestionlistColors(look.Col_MainBackground, look.Col_HighlightTextColor);
}

void CListGrid::EventEditFilterLine(int x, CString)
{
    FILTERDATA* data = GetFilterData(x);
    if (!data)
        return;
    // The earlier lock state is put back afterwards, so a caller that had already locked the grid
    // finds it still locked. FilterContent does the same and so returns with the lock set here
    // still on; the Redraw at the end comes after it is lifted.
    const bool locked = GetLockUpdate();
    LockUpdate(true);
    {
        CWaitCursor wait;
        if (data->kind == 0 || data->kind == 1)
            FilterContent(true);
    }
    LockUpdate(locked);
    Redraw();
}

// ---- applying -------------------------------------------------------------------------------

void CListGrid::FilterContent(bool redraw)
{
    if (!m_bFilterLine)
        return;
    const bool locked = GetLockUpdate();
    LockUpdate(true);
    CWaitCursor wait;
    const int first = m_nFilterLine + 1;
    const int count = std::max(0, GetRows() - first);
    // One flag per data line, all starting as visible. The columns below only ever clear flags, so
    // a line stays visible only if it passes every active filter, in whatever order the columns
    // are taken.
    std::vector<char> visible((size_t)count, 1);
    for (int x = 0; x < m_FilterData.GetSize() && x < GetCols(); ++x) {
        FILTERDATA& data = m_FilterData[x];
        if (!data.active)
            continue;
        switch (data.kind) {
        case 0:
        case 1: {
            // Typed into the cell or into the dialog: the same text filter.
            const CString text = GetCellStringQ(x, m_nFilterLine);
            if (text.IsEmpty())
                break;
            const CString pattern = MakeFilterPattern(text);
            for (int i = 0; i < count; ++i)
                if (!CStringHelper::IsWildcardmatching(GetCellStringQ(x, first + i), pattern, true))
                    visible[(size_t)i] = 0;
            break;
        }
        case 2:
        case 3:
        case 4:
        case 5: {
            if (data.selected.GetSize() == 0)
                break;
            CString shown;
            // The chosen values are joined for display: indexes 0 and 1 of "A", "B", "C" give "A,
            // B". The joined text is not used for matching.
            for (int k = 0; k < data.selected.GetSize(); ++k) {
                if (k > 0)
                    shown += L", ";
                shown += data.values[data.selected[k]];
            }
            SetCellTextQuick(x, m_nFilterLine, shown);
            for (int i = 0; i < count; ++i) {
                const CString cell = GetCellStringQ(x, first + i);
                // Within one column a single matching value is enough. The match is "contains" and
                // ignores case: with "A" and "B" chosen, "xa" stays and "c" goes.
                bool any = false;
                for (int k = 0; k < data.selected.GetSize() && !any; ++k)
                    any = CStringHelper::IsWildcardmatching(cell, L"*" + data.values[data.selected[k]] + L"*", true);
                if (!any)
                    visible[(size_t)i] = 0;
            }
            break;
        }
        case 6: {
            if (data.dateFrom.IsEmpty() || data.dateTo.IsEmpty())
                break;
            COleDateTime from = CStringHelper::DateFromForm(data.dateFrom, m_strDateFormat);
            COleDateTime to = CStringHelper::DateFromForm(data.dateTo, m_strDateFormat);
            // Both ends are widened to whole days, so a span from 1 March to 1 March keeps 00:00
            // as well as 23:59 of that day.
            CDateHelper::MakeDay(from, false);
            CDateHelper::MakeDay(to, true);
            CString shown;
            shown.Format(L"%s - %s", (LPCWSTR)data.dateFrom, (LPCWSTR)data.dateTo);
            SetCellTextQuick(x, m_nFilterLine, shown);
            // Dates as doubles count in days, and a day has 86400 seconds, so this is half a
            // second. It keeps rounding in the last digits from dropping a time that lies exactly
            // on a bound.
            const double halfSecond = 1.0 / 172800.0;
            for (int i = 0; i < count; ++i) {
                const CString cell = GetCellStringQ(x, first + i);
                if (cell.IsEmpty()) {
                    visible[(size_t)i] = 0;
                    continue;
                }
                // Cells are read with the column's own format, which may include a time, whereas
                // the bounds were read with the grid's date format.
                const double d = (double)CStringHelper::DateFromForm(cell, data.dateFormat);
                if (d < (double)from - halfSecond || d > (double)to + halfSecond)
                    visible[(size_t)i] = 0;
            }
            break;
        }
        case 7:
            if (data.state == 0)
                break;
            for (int i = 0; i < count; ++i) {
                // State 1 keeps checked lines and state 2 unchecked ones: for state 2 the right
                // side is false, so a checked line differs and is hidden.
                const bool checked = GetCheckboxCheck(x, first + i);
                if (checked != (data.state == 1))
                    visible[(size_t)i] = 0;
            }
            break;
        default:
            break;
        }
    }
    // Every line is visited, not just the failing ones, because lines hidden by an earlier filter
    // get their height back here.
    for (int i = 0; i < count; ++i)
        I_FilterDisplayLine(first + i, visible[(size_t)i] != 0);
    LockUpdate(locked);
    if (redraw)
        Redraw();
}

void CListGrid::I_FilterDisplayLine(int y, bool visible)
{
    CQorGridCell* cell = GetCellPointer(0, y);
    if (!cell)
        AfxThrowInvalidArgException();
    CString stored = cell->GetAttrib(kHeightKey);
    // The height is noted only once, before it can be set to 0. A height changed after that is not
    // noted: a line first filtered at 27 returns to 27 with each later filtering that shows it.
    if (stored.IsEmpty()) {
        stored.Format(L"%d", GetCellHeight(y));
        cell->SetAttrib(kHeightKey, stored);
    }
    if (visible) {
        SetCellHeight(y, _wtoi(stored));
        return;
    }
    SetCellHeight(y, 0);
    CNoxArray<int> chained;
    GetChainedToTargetLine(y, chained);
    for (int i = 0; i < chained.GetSize(); ++i)
        SetCellHeight(chained[i], 0);
}
