// The form grid's text side, without a window: the records a form script
// describes, the script reader, the layout of label/value column pairs and
// the statements that load and save the fields. CFormularGrid builds its
// cells and talks to its owner through these.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

// One FIELD block of a form script.
class CMN_API CFormularFieldInfo
{
public:
    CString value;        // current value as text, without escaping
    CString extra;        // EXTRA; the picture folder of a picture field
    CString userValue;    // USERVALUE, kept for the owner
    bool changed = false; // changed in the form and not saved yet
    CBitmap* bitmap = nullptr; // picture of a picture field, owned by the form grid
    CString list;         // LOV or ACTION
    int type = 0;         // 0 EDIT 1 COMBO 2 BUTTON 3 CHECK 4 BITMAPPATH 5 EDIT.RO 6 EDIT.NUM 7 HEADLINE 8 LABLE 9 LABLEB
    CString name;         // caption
    CString database;     // DB, upper case
    CString table;
    CString field;
    CString script;
    int x = 0, y = 0;     // POS; after the layout the value cell
    int connectX = 0, connectY = 0;
    int width = 120, height = 20;
    int valueKind = 0;    // 0 text 1 DATE 2 DATETIME 3 TIME 4 NUMBER
    __int64 extraStyleEx = 0;
    UINT extraStyle = 0;
    int labelColWidth = -1;
    bool halfStep = false;
};

// One FILTER block: which record the fields of a database and table show.
class CMN_API CFormularFilter
{
public:
    CString database;
    CString table;
    CString filterField;
    CString filterValue;
};

namespace FormularScript {

enum : int {
    TypeEdit = 0, TypeCombo = 1, TypeButton = 2, TypeCheck = 3, TypeBitmap = 4,
    TypeEditRO = 5, TypeEditNum = 6, TypeHeadline = 7, TypeLabel = 8, TypeLabelBold = 9
};

// What one script gives: fields, filters, declared numbers, and every
// symbolic number that was not declared (each occurrence once; 1 was used).
struct CMN_API Parsed
{
    CNoxArray<CFormularFieldInfo> fields;
    CNoxArray<CFormularFilter> filters;
    CNoxArray<CString> names;
    CNoxArray<int> values;
    CStringArray unresolved;
    // Lines whose position or size lies beyond what a form can show; the
    // field keeps what it had before the line.
    CStringArray refused;
};

// The largest script position (POS, CONNECT) and the largest size in
// pixels (SIZE, LABLECOLWIDTH) a form takes.
enum : int { MaxPosition = 1000, MaxPixels = 10000 };

// CR to LF, each pair of LFs to one, trimmed.
CMN_API CString Clean(CString script);
CMN_API void Parse(CString script, Parsed& out);
// One part of POS, CONNECT, SIZE or LABLECOLWIDTH: digits, or a declared
// name. resolved is false for a name not declared (the result is 1 then).
CMN_API int NumVal(CString part, const CNoxArray<CString>& names, const CNoxArray<int>& values, bool& resolved);

// The positions of the fields become grid cells (value cell in x, y; merge
// end in connectX, connectY); widths and heights receive the tables of the
// columns and lines they need (without the margins).
CMN_API void Layout(CNoxArray<CFormularFieldInfo>& fields, int lineSpacing, CNoxArray<int>& widths,
                    CNoxArray<int>& heights);

// ---- values ---------------------------------------------------------------
CMN_API bool CheckPositive(CString value);
CMN_API CString LOVItem(CString list, int index);
CMN_API CString CheckString(const CString& list, bool checked);

// ---- statements -----------------------------------------------------------
// Letters, digits, "_" and "." only, not empty: a name that may be spliced
// into a statement.
CMN_API bool IsIdentifier(const CString& name);
// The text between quotes of a literal: every "'" doubled.
CMN_API CString Literal(CString value);
// "F1 as FLDCNT_0, F2 as FLDCNT_1, ..."; empty when a name is refused.
CMN_API CString ColumnList(const CStringArray& fieldNames);
// The condition of a query group: the matching filter first in script
// order; empty when none matches or its field is refused.
CMN_API CString Condition(const CNoxArray<CFormularFilter>& filters, const CString& database,
                          const CString& table);
// "update T set F = 'v' where K = 'k'"; false (statement empty) when the
// table, the field or the filter field is refused.
CMN_API bool UpdateStatement(const CString& table, const CString& field, const CString& value,
                             const CString& filterField, const CString& filterValue, CString& statement);
// The same with "?" markers; params receive the value and the filter value.
CMN_API bool UpdateStatementParams(const CString& table, const CString& field, const CString& value,
                                   const CString& filterField, const CString& filterValue,
                                   CString& statement, CStringArray& params);
// A picture name from the database: a plain file name only (no "\", "/",
// ":" and no ".."). The path in the folder, or empty when refused.
CMN_API bool IsPlainFileName(const CString& name);
CMN_API CString PicturePath(CString folder, const CString& name);

} // namespace FormularScript
