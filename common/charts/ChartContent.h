// CChartContent: one data series of the chart window CQorChart. Values with
// their X positions (X/Y series) or 14-digit time stamps YYYYMMDDhhmmss
// (time-indexed series), periods, two comments per entry, names, units, the
// series' own Y range and the pen, dot, pattern and brush settings its
// painters draw it with.
//
// The class is exported for programs that link the library: the order of
// the fields is part of that interface and stays as it is.
//
// Entry attributes: every insert appends one empty attribute map at the end
// of the entry attributes, whatever position the value took, and removing a
// value leaves the maps in place. Callers rely on this: InsertValue returns
// the number of maps, and the i-th map belongs to the i-th insert.
#pragma once
#include "CmnDefs.h"

// Plain polymorphic base of the series: a virtual destructor only.
class CMN_API CChartContentBase
{
public:
    virtual ~CChartContentBase();
};

class CMN_API CChartContent : public CChartContentBase
{
public:
    // Series modes.
    enum
    {
        MODE_EMPTY = 0,
        MODE_TIME = 1,       // time-indexed, sorted by time stamp
        MODE_XY = 2,         // X/Y values, sorted by X
        MODE_BLOCK = 3,      // block series (set by the owner)
        MODE_PERIOD = 4,     // periods
        MODE_TIME_APPEND = 8 // time-indexed, kept in call order (set by the owner)
    };

    CChartContent();
    ~CChartContent() override;
    CChartContent(const CChartContent&) = delete;
    CChartContent& operator=(const CChartContent&) = delete;

    // ---- texts ---------------------------------------------------------
    void SetGeneralName(CString text);
    CString GetGeneralName();
    void SetGeneralShort(CString text);
    CString GetGeneralShort();
    void SetHiValName(CString text);
    CString GetHiValname();
    void SetLoValName(CString text);
    CString GetLoValName();
    void SetHiValShort(CString text);
    CString GetHiValShort();
    void SetLoValShort(CString text);
    CString GetLoValShort();
    void SetUnitName(CString text);
    CString GetUnitName();
    void SetUnitShort(CString text);
    CString GetUnitShort();

    // ---- Y range and drawing settings ------------------------------------
    void SetScalaTop(double value);
    double GetScalaTop();
    void SetScalaBottom(double value);
    double GetScalaBottom();
    void SetChartPenStyle(DWORD style);
    DWORD GetChartPenStyle();
    void SetPenWidth(int width);
    int GetPenWidth();
    void SetPenColor(COLORREF color);
    COLORREF GetPenColor();
    void SetDotStyle(DWORD style);
    DWORD GetDotStyle();
    void SetDotColor(COLORREF color);
    COLORREF GetDotColor();
    void SetPatternColor(COLORREF color);
    COLORREF GetPatternColor();
    void SetPieCenterDistance(int distance);
    int GetPieCenterDistance();
    void SetChartStyle(WORD style);
    WORD GetChartStyle();
    void SetChartMode(WORD mode);
    WORD GetChartMode();
    void SetChartActive(bool active);
    bool GetChartActive();
    void SetMarkScalaTop(bool mark);
    bool GetMarkScalaTop();
    // Only 1 to 20 is stored; other widths keep the old one.
    void SetDotWidth(int width);
    int GetDotWidth();

    // ---- values ----------------------------------------------------------
    WORD GetValueCount();
    int GetLastValueIndex();
    // Sorted by X, before equal X values; returns the number of entry
    // attribute maps.
    int InsertValue(double x, double hi, double lo);
    // Sorted by time stamp (appended in mode 8); returns the number of entry
    // attribute maps.
    int InsertValue(CString timeIndex, double hi, double lo);
    // Appended; returns the index of the new period.
    int InsertPeriod(CString start, CString end, double hi, double lo);
    // The index-taking getters: false (outputs untouched) for a bad index.
    bool GetValueByIndex(int i, double& x, double& hi, double& lo);
    bool GetValueByIndex(int i, double& x, double& hi);
    bool GetValueByIndex(int i, CString& t, double& hi, double& lo);
    bool GetValueByIndex(int i, CString& t, double& hi);
    CString GetTIndex(int i);
    double GetTotalHiVals();
    double GetTotalLoVals();
    WORD GetPeriodCount();
    bool GetPeriodByIndex(int i, CString& start, CString& end, double& hi, double& lo);
    bool GetPeriodByIndex(int i, CString& start, CString& end, double& hi);
    bool SetValueCommentByIndex(int i, CString c1, CString c2);
    bool GetValueCommentByIndex(int i, CString& c1, CString& c2);
    bool GetValueCommentByIndex(int i, CString& c1);
    // Removes entry i from every list that holds it (a period series also
    // its start and end); a bad index raises CInvalidArgException and
    // changes nothing. The entry attributes stay.
    void RemoveValueByIndex(int i);
    // Values, comments and time indexes go; periods, attributes and the mode stay.
    void ResetContent();

    // ---- brush -----------------------------------------------------------
    // A copy of the brush's LOGBRUSH; null removes it.
    void SetBrush(CBrush* brush);
    // The stored brush; without one a solid brush in the pattern colour when
    // makeDefault is set, else a zeroed record.
    LOGBRUSH GetBrush(bool makeDefault);
    void ClearBrush();
    bool HasValidBrush();

    // ---- attributes ------------------------------------------------------
    void SetUserAttribute(CString key, CString value);
    // Empty for an unknown key.
    CString GetUserAttribute(CString key);
    // Attributes of the i-th entry; a bad index raises CInvalidArgException.
    void SetPeriodUserAttribute(int i, CString key, CString value);
    CString GetPeriodUserAttribute(int i, CString key);

protected:
    CMapStringToString m_UserAttributes;
    CTypedPtrArray<CPtrArray, CMapStringToString*> m_EntryAttributes; // owned, one per insert
    CString m_GeneralName;
    CString m_GeneralShort;
    CString m_HiValName;
    CString m_LoValName;
    CString m_HiValShort;
    CString m_LoValShort;
    CString m_UnitName;
    CString m_UnitShort;
    double m_dScalaTop;
    double m_dScalaBottom;
    CArray<double, double> m_HiValues;
    CArray<double, double> m_LoValues;
    CStringArray m_TimeIndexes;
    CStringArray m_PeriodEnds;
    CStringArray m_PeriodStarts;
    CArray<double, double> m_XValues;
    WORD m_wChartMode;
    CStringArray m_Comments1;
    CStringArray m_Comments2;
    DWORD m_dwPenStyle;
    WORD m_wChartStyle;
    int m_nPenWidth;
    int m_nDotWidth;
    int m_nPieCenterDistance;
    COLORREF m_PenColor;
    COLORREF m_DotColor;
    COLORREF m_PatternColor;
    DWORD m_dwDotStyle;
    bool m_bActive;
    LOGBRUSH* m_pBrush; // owned copy, or none
    int m_nLastInserted;
    bool m_bMarkScalaTop;

private:
    void I_InsertEntry(int pos, double hi, double lo);
    int I_AppendAttributeMap();
    CMapStringToString* I_EntryAttributes(int i);
};
