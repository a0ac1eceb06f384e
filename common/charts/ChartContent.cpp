/*
 * Keeps one chart series as parallel lists, in which the same index stands for the same entry. The
 * first insert into an empty series picks its mode. Inserts by X or time find a sorted position in
 * their own key list and hand it to the shared value and comment lists, while periods are
 * appended. Attribute maps follow the order of inserts instead, so their indexes are independent
 * of the value positions. Reading methods report a bad index by their result; removal and entry
 * attributes raise an exception.
 */
#include "CmnPch.h"
#include "ChartContent.h"

CChartContentBase::~CChartContentBase() {}

// The mode starts empty so that the first insert can choose it. The last inserted index starts at
// 0, so 0 alone does not show that anything was inserted.
CChartContent::CChartContent()
    : m_UserAttributes(10), m_dScalaTop(0.0), m_dScalaBottom(0.0), m_wChartMode(MODE_EMPTY), m_dwPenStyle(0),
      m_wChartStyle(16), m_nPenWidth(1), m_nDotWidth(5), m_nPieCenterDistance(0), m_PenColor(0), m_DotColor(0),
      m_PatternColor(RGB(0, 0, 255)), m_dwDotStyle(1), m_bActive(true), m_pBrush(nullptr), m_nLastInserted(0),
      m_bMarkScalaTop(false)
{
}

CChartContent::~CChartContent()
{
    ClearBrush();
    // The pointer list does not delete what it points to, so each map is freed here before the
    // list is emptied.
    for (INT_PTR i = 0; i < m_EntryAttributes.GetSize(); ++i)
        delete m_EntryAttributes[i];
    m_EntryAttributes.RemoveAll();
}

void CChartContent::SetDotWidth(int width)
{
    if (width >= 1 && width <= 20)
        m_nDotWidth = width;
}

// Counts the high values because every kind of insert adds one; a series of three periods
// therefore has a value count of 3 too.
WORD CChartContent::GetValueCount()
{
    return (WORD)m_HiValues.GetSize();
}

// Expects the position at which the caller has just inserted its X value or time stamp. Any other
// position would pair that key with another entry's values. The two empty comments give the
// comment methods a slot to work on.
void CChartContent::I_InsertEntry(int pos, double hi, double lo)
{
    m_HiValues.InsertAt(pos, hi);
    m_LoValues.InsertAt(pos, lo);
    m_Comments1.InsertAt(pos, CString());
    m_Comments2.InsertAt(pos, CString());
    m_nLastInserted = pos;
}

// The new map is at the returned count minus one: the third insert returns 3 and owns map 2. The
// destructor frees the maps.
int CChartContent::I_AppendAttributeMap()
{
    m_EntryAttributes.Add(new CMapStringToString(10));
    return (int)m_EntryAttributes.GetSize();
}

int CChartContent::InsertValue(double x, double hi, double lo)
{
    // Only an empty mode is replaced, so a mode set by the owner before the first insert survives.
    if (m_wChartMode == MODE_EMPTY)
        m_wChartMode = MODE_XY;
    // The end is the default position, used for an empty list or an x above all others.
    int pos = (int)m_XValues.GetSize();
    for (int i = 0; i < (int)m_XValues.GetSize(); ++i) {
        // Stops at the first X that is not smaller, so an equal one is moved back. With 1.0 and
        // 2.0 stored, another 2.0 passes 1.0 and takes index 1.
        if (!(m_XValues[i] < x)) {
            pos = i;
            break;
        }
    }
    m_XValues.InsertAt(pos, x);
    I_InsertEntry(pos, hi, lo);
    // This is the number of maps, not the position; GetLastValueIndex gives the position.
    return I_AppendAttributeMap();
}

int CChartContent::InsertValue(CString timeIndex, double hi, double lo)
{
    if (m_wChartMode == MODE_EMPTY)
        m_wChartMode = MODE_TIME;
    int pos = (int)m_TimeIndexes.GetSize();
    // Append mode skips the search and keeps the default position at the end.
    if (m_wChartMode != MODE_TIME_APPEND) {
        for (int i = 0; i < (int)m_TimeIndexes.GetSize(); ++i) {
            // A plain text comparison gives time order because the stamps have a fixed length and
            // start with the year. Stamps of another length or layout would sort wrongly.
            if (m_TimeIndexes[i].Compare(timeIndex) >= 0) {
                pos = i;
                break;
            }
        }
    }
    m_TimeIndexes.InsertAt(pos, timeIndex);
    I_InsertEntry(pos, hi, lo);
    return I_AppendAttributeMap();
}

// Periods are neither sorted nor checked for overlap. Unlike InsertValue, the result is the index
// of the new entry, so the first call returns 0.
int CChartContent::InsertPeriod(CString start, CString end, double hi, double lo)
{
    if (m_wChartMode == MODE_EMPTY)
        m_wChartMode = MODE_PERIOD;
    m_PeriodStarts.Add(start);
    m_PeriodEnds.Add(end);
    m_HiValues.Add(hi);
    m_LoValues.Add(lo);
    m_Comments1.Add(CString());
    m_Comments2.Add(CString());
    I_AppendAttributeMap();
    return (int)m_PeriodStarts.GetSize() - 1;
}

bool CChartContent::GetValueByIndex(int i, double& x, double& hi, double& lo)
{
    if (i < 0 || i >= (int)m_HiValues.GetSize())
        return false;
    // Time and period series have no X list, so this form reports 0.0 for them and still succeeds.
    x = i < (int)m_XValues.GetSize() ? m_XValues[i] : 0.0;
    hi = m_HiValues[i];
    lo = i < (int)m_LoValues.GetSize() ? m_LoValues[i] : 0.0;
    return true;
}

bool CChartContent::GetValueByIndex(int i, double& x, double& hi)
{
    if (i < 0 || i >= (int)m_HiValues.GetSize())
        return false;
    // This form reports -1.0 for a missing X, unlike the 0.0 of the form with a low value. Merging
    // the two would change what callers receive.
    x = i < (int)m_XValues.GetSize() ? m_XValues[i] : -1.0;
    hi = m_HiValues[i];
    return true;
}

bool CChartContent::GetValueByIndex(int i, CString& t, double& hi, double& lo)
{
    if (i < 0 || i >= (int)m_HiValues.GetSize())
        return false;
    // In a series without time stamps this is an empty string, and the call still returns true.
    t = GetTIndex(i);
    hi = m_HiValues[i];
    lo = i < (int)m_LoValues.GetSize() ? m_LoValues[i] : 0.0;
    return true;
}

bool CChartContent::GetValueByIndex(int i, CString& t, double& hi)
{
    if (i < 0 || i >= (int)m_HiValues.GetSize())
        return false;
    t = GetTIndex(i);
    hi = m_HiValues[i];
    return true;
}

CString CChartContent::GetTIndex(int i)
{
    if (i < 0 || i >= (int)m_TimeIndexes.GetSize())
        return CString();
    return m_TimeIndexes[i];
}

// An empty series gives 0.0, which a caller must expect before dividing by the total.
double CChartContent::GetTotalHiVals()
{
    double sum = 0.0;
    for (INT_PTR i = 0; i < m_HiValues.GetSize(); ++i)
        sum += m_HiValues[i];
    return sum;
}

double CChartContent::GetTotalLoVals()
{
    double sum = 0.0;
    for (INT_PTR i = 0; i < m_LoValues.GetSize(); ++i)
        sum += m_LoValues[i];
    return sum;
}

WORD CChartContent::GetPeriodCount()
{
    return (WORD)m_PeriodStarts.GetSize();
}

bool CChartContent::GetPeriodByIndex(int i, CString& start, CString& end, double& hi, double& lo)
{
    // All four lists are checked because periods outlast ResetContent while the values do not. An
    // index below GetPeriodCount can therefore still be refused.
    if (i < 0 || i >= (int)m_PeriodStarts.GetSize() || i >= (int)m_PeriodEnds.GetSize() ||
        i >= (int)m_HiValues.GetSize() || i >= (int)m_LoValues.GetSize())
        return false;
    start = m_PeriodStarts[i];
    end = m_PeriodEnds[i];
    hi = m_HiValues[i];
    lo = m_LoValues[i];
    return true;
}

bool CChartContent::GetPeriodByIndex(int i, CString& start, CString& end, double& hi)
{
    // The low value is read and dropped, so both forms accept exactly the same indexes.
    double lo = 0.0;
    return GetPeriodByIndex(i, start, end, hi, lo);
}

bool CChartContent::SetValueCommentByIndex(int i, CString c1, CString c2)
{
    if (i < 0 || i >= (int)m_HiValues.GetSize() || i >= (int)m_Comments1.GetSize() ||
        i >= (int)m_Comments2.GetSize())
        return false;
    m_Comments1[i] = c1;
    m_Comments2[i] = c2;
    return true;
}

bool CChartContent::GetValueCommentByIndex(int i, CString& c1, CString& c2)
{
    if (i < 0 || i >= (int)m_HiValues.GetSize() || i >= (int)m_Comments1.GetSize() ||
        i >= (int)m_Comments2.GetSize())
        return false;
    c1 = m_Comments1[i];
    c2 = m_Comments2[i];
    return true;
}

bool CChartContent::GetValueCommentByIndex(int i, CString& c1)
{
    CString c2;
    return GetValueCommentByIndex(i, c1, c2);
}

void CChartContent::RemoveValueByIndex(int i)
{
    // Every list is checked before any is changed, so that a failed call
    // leaves the series in step.
    int count = (int)m_HiValues.GetSize();
    if (i < 0 || i >= count || i >= (int)m_Comments1.GetSize() || i >= (int)m_Comments2.GetSize())
        AfxThrowInvalidArgException();
    bool period = m_wChartMode == MODE_PERIOD;
    if (period && (i >= (int)m_PeriodStarts.GetSize() || i >= (int)m_PeriodEnds.GetSize()))
        AfxThrowInvalidArgException();
    bool hasX = i < (int)m_XValues.GetSize();
    // The time list is considered only when no X covers the index, so at most one of these two
    // lists loses an entry.
    bool hasTime = !hasX && i < (int)m_TimeIndexes.GetSize();
    if (!period && !hasX && !hasTime)
        AfxThrowInvalidArgException();
    m_HiValues.RemoveAt(i);
    if (i < (int)m_LoValues.GetSize())
        m_LoValues.RemoveAt(i);
    m_Comments1.RemoveAt(i);
    m_Comments2.RemoveAt(i);
    if (period) {
        // A period entry is its start and end as well.
        m_PeriodStarts.RemoveAt(i);
        m_PeriodEnds.RemoveAt(i);
    }
    if (hasX)
        m_XValues.RemoveAt(i);
    else if (hasTime)
        m_TimeIndexes.RemoveAt(i);
}

// The attribute maps stay and keep counting: after two inserts and a reset, the next InsertValue
// returns 3 and its map is number 2. As the mode stays too, that insert does not choose it again.
void CChartContent::ResetContent()
{
    m_XValues.RemoveAll();
    m_HiValues.RemoveAll();
    m_LoValues.RemoveAll();
    m_Comments1.RemoveAll();
    m_Comments2.RemoveAll();
    m_TimeIndexes.RemoveAll();
}

void CChartContent::SetBrush(CBrush* brush)
{
    // The old brush goes first, so a null or unusable new one leaves the series without a brush.
    ClearBrush();
    if (!brush || !brush->GetSafeHandle())
        return;
    LOGBRUSH record = {};
    if (::GetObjectW((HBRUSH)brush->GetSafeHandle(), sizeof(record), &record) == 0)
        return;
    // Copying the record lets the caller destroy its brush object afterwards.
    m_pBrush = new LOGBRUSH(record);
}

LOGBRUSH CChartContent::GetBrush(bool makeDefault)
{
    LOGBRUSH record = {};
    if (m_pBrush)
        return *m_pBrush;
    // The default is built on each call and not stored, so it follows later changes of the pattern
    // colour and HasValidBrush stays false.
    if (makeDefault) {
        record.lbStyle = BS_SOLID;
        record.lbColor = m_PatternColor;
        record.lbHatch = 0;
    }
    return record;
}

void CChartContent::ClearBrush()
{
    delete m_pBrush;
    // The pointer must be reset, since SetBrush and the destructor call this again and
    // HasValidBrush tests it.
    m_pBrush = nullptr;
}

void CChartContent::SetUserAttribute(CString key, CString value)
{
    m_UserAttributes.SetAt(key, value);
}

CString CChartContent::GetUserAttribute(CString key)
{
    CString value;
    m_UserAttributes.Lookup(key, value);
    return value;
}

// The returned map still belongs to the series and must not be deleted by the caller.
CMapStringToString* CChartContent::I_EntryAttributes(int i)
{
    if (i < 0 || i >= (int)m_EntryAttributes.GetSize())
        AfxThrowInvalidArgException();
    return m_EntryAttributes[i];
}

// The index is the insert number in every mode, not only for periods.
void CChartContent::SetPeriodUserAttribute(int i, CString key, CString value)
{
    I_EntryAttributes(i)->SetAt(key, value);
}

CString CChartContent::GetPeriodUserAttribute(int i, CString key)
{
    CString value;
    I_EntryAttributes(i)->Lookup(key, value);
    return value;
}

// ---- accessors ----------------------------------------------------------------

void CChartContent::SetGeneralName(CString text)
{
    m_GeneralName = text;
}

CString CChartContent::GetGeneralName()
{
    return m_GeneralName;
}

void CChartContent::SetGeneralShort(CString text)
{
    m_GeneralShort = text;
}

CString CChartContent::GetGeneralShort()
{
    return m_GeneralShort;
}

void CChartContent::SetHiValName(CString text)
{
    m_HiValName = text;
}

CString CChartContent::GetHiValname()
{
    return m_HiValName;
}

void CChartContent::SetLoValName(CString text)
{
    m_LoValName = text;
}

CString CChartContent::GetLoValName()
{
    return m_LoValName;
}

void CChartContent::SetHiValShort(CString text)
{
    m_HiValShort = text;
}

CString CChartContent::GetHiValShort()
{
    return m_HiValShort;
}

void CChartContent::SetLoValShort(CString text)
{
    m_LoValShort = text;
}

CString CChartContent::GetLoValShort()
{
    return m_LoValShort;
}

void CChartContent::SetUnitName(CString text)
{
    m_UnitName = text;
}

CString CChartContent::GetUnitName()
{
    return m_UnitName;
}

void CChartContent::SetUnitShort(CString text)
{
    m_UnitShort = text;
}

CString CChartContent::GetUnitShort()
{
    return m_UnitShort;
}

void CChartContent::SetScalaTop(double value)
{
    m_dScalaTop = value;
}

double CChartContent::GetScalaTop()
{
    return m_dScalaTop;
}

void CChartContent::SetScalaBottom(double value)
{
    m_dScalaBottom = value;
}

double CChartContent::GetScalaBottom()
{
    return m_dScalaBottom;
}

void CChartContent::SetChartPenStyle(DWORD style)
{
    m_dwPenStyle = style;
}

DWORD CChartContent::GetChartPenStyle()
{
    return m_dwPenStyle;
}

// Stored without a range check, unlike the dot width.
void CChartContent::SetPenWidth(int width)
{
    m_nPenWidth = width;
}

int CChartContent::GetPenWidth()
{
    return m_nPenWidth;
}

void CChartContent::SetPenColor(COLORREF color)
{
    m_PenColor = color;
}

COLORREF CChartContent::GetPenColor()
{
    return m_PenColor;
}

void CChartContent::SetDotStyle(DWORD style)
{
    m_dwDotStyle = style;
}

DWORD CChartContent::GetDotStyle()
{
    return m_dwDotStyle;
}

void CChartContent::SetDotColor(COLORREF color)
{
    m_DotColor = color;
}

COLORREF CChartContent::GetDotColor()
{
    return m_DotColor;
}

void CChartContent::SetPatternColor(COLORREF color)
{
    m_PatternColor = color;
}

COLORREF CChartContent::GetPatternColor()
{
    return m_PatternColor;
}

void CChartContent::SetPieCenterDistance(int distance)
{
    m_nPieCenterDistance = distance;
}

int CChartContent::GetPieCenterDistance()
{
    return m_nPieCenterDistance;
}

void CChartContent::SetChartStyle(WORD style)
{
    m_wChartStyle = style;
}

WORD CChartContent::GetChartStyle()
{
    return m_wChartStyle;
}

// Entries already stored are not sorted again, so append mode has to be set before the first
// insert to keep call order throughout.
void CChartContent::SetChartMode(WORD mode)
{
    m_wChartMode = mode;
}

WORD CChartContent::GetChartMode()
{
    return m_wChartMode;
}

void CChartContent::SetChartActive(bool active)
{
    m_bActive = active;
}

bool CChartContent::GetChartActive()
{
    return m_bActive;
}

void CChartContent::SetMarkScalaTop(bool mark)
{
    m_bMarkScalaTop = mark;
}

bool CChartContent::GetMarkScalaTop()
{
    return m_bMarkScalaTop;
}

int CChartContent::GetDotWidth()
{
    return m_nDotWidth;
}

// Read this straight after InsertValue; later removals do not adjust it.
int CChartContent::GetLastValueIndex()
{
    return m_nLastInserted;
}

bool CChartContent::HasValidBrush()
{
    return m_pBrush != nullptr;
}
