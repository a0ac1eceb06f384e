/*
 * Reads a form script line by line into field, filter and number records, turns script positions
 * into grid cells, and builds the SQL text that loads and saves the fields. Parse drives the
 * reading: Clean evens out the line ends, FieldKey applies the lines of a FIELD block, and Pair
 * and NumVal resolve numbers through the names declared so far. Layout then rewrites the positions
 * in place, so it follows Parse and runs once per field list. The statement functions check names
 * with IsIdentifier and pass values through Literal or as "?" parameters.
 */
#include "FormularScript.h"
#include "StringHelper.h"
#include <algorithm>

namespace FormularScript {

namespace {

enum Block { None, Field, Filter, Declare };

int TypeOf(const CString& value, int current)
{
    static const struct { const wchar_t* name; int type; } types[] = {
        {L"EDIT", TypeEdit},         {L"EDIT.RO", TypeEditRO},     {L"EDIT.NUM", TypeEditNum},
        {L"COMBO", TypeCombo},       {L"BUTTON", TypeButton},      {L"CHECK", TypeCheck},
        {L"BITMAPPATH", TypeBitmap}, {L"HEADLINE", TypeHeadline},  {L"LABLE", TypeLabel},
        {L"LABLEB", TypeLabelBold},
    };
    CString upper = value;
    upper.MakeUpper();
    for (const auto& t : types)
        if (upper == t.name)
            return t.type;
    return current;
}

// "a,b" into two numbers; a "+" anywhere is removed and reported.
void Pair(CString value, int& a, int& b, bool* half, Parsed& out)
{
    // The "+" has to go before the numbers are read, as NumVal would take "2+" for a name. CONNECT
    // and SIZE pass no half, so a "+" stays in their text.
    if (half) {
        *half = value.Find(L'+') >= 0;
        value.Remove(L'+');
    }
    CString first = CStringHelper::GetToken(value, L',');
    bool ok = true;
    a = NumVal(first, out.names, out.values, ok);
    if (!ok)
        out.unresolved.Add(first.Trim().MakeUpper());
    ok = true;
    b = NumVal(value, out.names, out.values, ok);
    if (!ok)
        out.unresolved.Add(value.Trim().MakeUpper());
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

void FieldKey(const CString& key, const CString& value, const CString& line, CFormularFieldInfo& f, Parsed& out)
{
    if (key == L"TYPE")
        f.type = TypeOf(value, f.type);
    else if (key == L"NAME")
        f.name = value;
    else if (key == L"DB") {
        f.database = value;
        f.database.MakeUpper();
    } else if (key == L"TABLE")
        f.table = value;
    else if (key == L"FIELD") {
        int colon = value.Find(L':');
        if (colon < 0) {
            f.field = value;
            return;
        }
        // Only the first colon splits. "DATE:CREATED" gives kind 1 and the field CREATED;
        // "WEIRD:X:Y" loses its unknown prefix, stores X:Y and leaves valueKind alone.
        CString kind = value.Left(colon);
        kind.MakeUpper();
        f.field = value.Mid(colon + 1);
        if (kind == L"DATE")
            f.valueKind = 1;
        else if (kind == L"DATETIME")
            f.valueKind = 2;
        else if (kind == L"TIME")
            f.valueKind = 3;
        else if (kind == L"NUMBER")
            f.valueKind = 4;
    } else if (key == L"USERVALUE")
        f.userValue = value;
    else if (key == L"EXTRA")
        f.extra = value;
    else if (key == L"LOV" || key == L"ACTION")
        f.list = value;
    // The layout sizes its tables by the largest position: a position or
    // size no form can show is refused with its line.
    else if (key == L"POS" || key == L"CONNECT") {
        int a = 0, b = 0;
        bool half = false;
        Pair(value, a, b, key == L"POS" ? &half : nullptr, out);
        // Both parts must fit or neither is stored: "1,1001" leaves x unchanged as well as y. An
        // undeclared name arrives as 1, so it passes here and shows only in out.unresolved.
        if (!InRange(a, 0, MaxPosition) || !InRange(b, 0, MaxPosition)) {
            out.refused.Add(line);
        } else if (key == L"POS") {
            f.x = a;
            f.y = b;
            f.halfStep = half;
        } else {
            f.connectX = a;
            f.connectY = b;
        }
    } else if (key == L"SIZE") {
        int w = 0, h = 0;
        Pair(value, w, h, nullptr, out);
        if (!InRange(w, 0, MaxPixels) || !InRange(h, 0, MaxPixels))
            out.refused.Add(line);
        else if (w != 0 && h != 0) {
            // A zero in either part, as in "0,40", skips the line without listing it as refused;
            // the field keeps its earlier size.
            f.width = w;
            f.height = h;
        }
    } else if (key == L"LABLECOLWIDTH") {
        bool ok = true;
        int width = NumVal(value, out.names, out.values, ok);
        if (!ok)
            out.unresolved.Add(CString(value).Trim().MakeUpper());
        if (!InRange(width, -1, MaxPixels))
            out.refused.Add(line);
        else
            f.labelColWidth = width;
    } else if (key == L"SCRIPT")
        f.script = value;
    else if (key == L"CURSOR") {
        CString upper = value;
        upper.MakeUpper();
        if (upper == L"HAND")
            f.extraStyleEx |= 0x800;
        else if (upper == L"CROSS")
            f.extraStyle |= 0x80000000u;
    }
}

} // namespace

CString Clean(CString script)
{
    // CR LF becomes two LFs here and one in the next step. Longer runs only shrink, four LFs to
    // two, so the reader still has to skip blank lines itself.
    script.Replace(L"\r", L"\n");
    script.Replace(L"\n\n", L"\n");
    script.Trim();
    return script;
}

int NumVal(CString part, const CNoxArray<CString>& names, const CNoxArray<int>& values, bool& resolved)
{
    part.Trim();
    part.MakeUpper();
    resolved = true;
    if (CStringHelper::IsNumber(part))
        return (int)CStringHelper::ToDWord(part);
    auto& n = const_cast<CNoxArray<CString>&>(names);
    auto& v = const_cast<CNoxArray<int>&>(values);
    // Both arrays run in parallel, and the first match wins: a name declared twice keeps its first
    // number.
    for (int i = 0; i < n.GetSize(); ++i)
        if (n[i] == part)
            return v[i];
    resolved = false;
    return 1;
}

// Appends to out and clears nothing, so a second script read into the same Parsed adds to the
// first. Numbers are looked up as each line is read; a NUMDECLARE block therefore has to stand
// before the fields that use its names.
void Parse(CString script, Parsed& out)
{
    CString text = Clean(script);
    Block block = None;
    CString pending;
    CFormularFieldInfo field;
    CFormularFilter filter;
    while (!text.IsEmpty()) {
        CString line = CStringHelper::GetToken(text, L'\n');
        line.Trim();
        if (line.IsEmpty() || line[0] == L'#')
            continue;
        if (block == None) {
            // Only the last line before the brace counts, and its case must match. After an
            // unknown keyword block stays None, and the body lines merely replace one another in
            // pending.
            if (line != L"{") {
                pending = line;
                continue;
            }
            if (pending == L"FIELD") {
                block = Field;
                field = CFormularFieldInfo();
            } else if (pending == L"FILTER") {
                block = Filter;
                filter = CFormularFilter();
            } else if (pending == L"NUMDECLARE")
                block = Declare;
            pending.Empty();
            continue;
        }
        // Records are stored only at the closing brace. A block cut off by the end of the script
        // is dropped, though its unresolved names and refused lines are already in out.
        if (line == L"}") {
            if (block == Field)
                out.fields.Add(field);
            else if (block == Filter)
                out.filters.Add(filter);
            block = None;
            continue;
        }
        CString key = line, value;
        int eq = line.Find(L'=');
        if (eq >= 0) {
            key = line.Left(eq);
            value = line.Mid(eq + 1);
        }
        key.Trim();
        key.MakeUpper();
        value.Trim();
        if (block == Field)
            FieldKey(key, value, line, field, out);
        else if (block == Filter) {
            // No key sets filterValue, so it leaves here empty, and Condition passes over the
            // filter until it is filled in.
            if (key == L"DB")
                filter.database = value;
            else if (key == L"TABLE")
                filter.table = value;
            else if (key == L"FILTERFIELD")
                filter.filterField = value;
        } else if (block == Declare && eq >= 0) {
            out.names.Add(key);
            out.values.Add((int)CStringHelper::ToDWord(value));
        }
    }
}

// Each script column becomes two grid columns, label then value, and each script line a line plus
// a spacer. The fields are changed in place, so a second run would double their positions again.
// The tables are not cleared first.
void Layout(CNoxArray<CFormularFieldInfo>& fields, int lineSpacing, CNoxArray<int>& widths, CNoxArray<int>& heights)
{
    for (int i = 0; i < fields.GetSize(); ++i) {
        CFormularFieldInfo& f = fields[i];
        int x = 2 * f.x - 1;
        int y = f.halfStep ? 2 * f.y : 2 * f.y - 1;
        int cx = f.connectX, cy = f.connectY;
        if (cx > 0 || cy > 0) {
            cx = 2 * cx - 1;
            cy = 2 * cy - 1;
        }
        if (f.type != TypeButton) {
            // Compared before x moves on: a merge end in the field's own column follows it to the
            // value cell, while an end in another column stays on that pair's label column.
            if (cx == x)
                ++cx;
            ++x;
        }
        // A position left at 0 comes out as -1 for a button or a line, and x and y index the
        // tables below.
        x = std::max(x, 0);
        y = std::max(y, 0);
        // Fields not read from a script are held to the same bounds.
        const int last = 2 * MaxPosition + 1;
        // The limit is 2001, while a position accepted by FieldKey reaches 2000 at most, so fields
        // from a script are not moved. No table grows past 2002 entries on account of a field.
        x = std::min(x, last);
        y = std::min(y, last);
        cx = std::min(cx, last);
        cy = std::min(cy, last);
        f.width = std::min(f.width, (int)MaxPixels);
        f.height = std::min(f.height, (int)MaxPixels);
        while (widths.GetSize() <= std::max(x, cx))
            widths.Add(20);
        widths[x] = std::max(widths[x], f.width);
        // x is the value column by now, so x - 1 is its label. A check leaves that column at 20 or
        // at what another field gave it.
        if (f.type != TypeButton && f.type != TypeCheck && x > 0)
            widths[x - 1] = 150;
        while (heights.GetSize() <= std::max(y, cy))
            heights.Add(lineSpacing);
        heights[y] = std::max(heights[y], f.height);
        f.x = x;
        f.y = y;
        f.connectX = cx;
        f.connectY = cy;
    }
}

bool CheckPositive(CString value)
{
    value.Trim();
    value.MakeUpper();
    return value == L"TRUE" || value == L"YES" || value == L"Y" || value == L"JA" || value == L"J" ||
           value == L"1";
}

CString LOVItem(CString list, int index)
{
    list.Trim();
    for (int i = 0; !list.IsEmpty(); ++i) {
        // GetToken takes the entry off the front of list. Trimming the rest drops the blank before
        // the next entry but not one before a comma: "A1, B2 ,C3" gives "B2 " for index 1.
        CString entry = CStringHelper::GetToken(list, L',');
        list.Trim();
        if (i == index)
            return entry;
    }
    return CString();
}

CString CheckString(const CString& list, bool checked)
{
    if (checked) {
        int colon = list.Find(L':');
        return colon < 0 ? list : list.Left(colon);
    }
    CString copy = list;
    return CStringHelper::GetRightTokem(copy, ':');
}

bool IsIdentifier(const CString& name)
{
    if (name.IsEmpty())
        return false;
    // The ranges are plain ASCII, so an umlaut fails just as a blank, a quote or a semicolon does.
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                  c == L'_' || c == L'.';
        if (!ok)
            return false;
    }
    return true;
}

CString Literal(CString value)
{
    value.Replace(L"'", L"''");
    return value;
}

CString ColumnList(const CStringArray& fieldNames)
{
    CString list;
    for (INT_PTR k = 0; k < fieldNames.GetSize(); ++k) {
        if (!IsIdentifier(fieldNames.GetAt(k)))
            return CString();
        CString part;
        part.Format(L"%s as FLDCNT_%d", (LPCWSTR)fieldNames.GetAt(k), (int)k);
        if (k > 0)
            list += L", ";
        list += part;
    }
    return list;
}

CString Condition(const CNoxArray<CFormularFilter>& filters, const CString& database, const CString& table)
{
    auto& all = const_cast<CNoxArray<CFormularFilter>&>(filters);
    CString condition;
    // Walks backwards and overwrites, so the filter that stands first in the script has the last
    // word.
    for (int i = all.GetSize() - 1; i >= 0; --i) {
        const CFormularFilter& f = all[i];
        if (!f.database.IsEmpty() && f.database.CompareNoCase(database) != 0)
            continue;
        if (!f.table.IsEmpty() && f.table.CompareNoCase(table) != 0)
            continue;
        if (f.filterField.IsEmpty() || f.filterValue.IsEmpty())
            continue;
        // Clearing, not skipping, is the point: a later filter that matched must not step in for a
        // refused one and select another record.
        if (!IsIdentifier(f.filterField))
            condition.Empty();
        else
            condition.Format(L"%s = '%s'", (LPCWSTR)f.filterField, (LPCWSTR)Literal(f.filterValue));
    }
    return condition;
}

bool UpdateStatement(const CString& table, const CString& field, const CString& value, const CString& filterField,
                     const CString& filterValue, CString& statement)
{
    // Emptied first, so a refused call does not leave the statement of an earlier one behind.
    statement.Empty();
    if (!IsIdentifier(table) || !IsIdentifier(field) || !IsIdentifier(filterField))
        return false;
    statement.Format(L"update %s set %s = '%s' where %s = '%s'", (LPCWSTR)table, (LPCWSTR)field,
                     (LPCWSTR)Literal(value), (LPCWSTR)filterField, (LPCWSTR)Literal(filterValue));
    return true;
}

bool UpdateStatementParams(const CString& table, const CString& field, const CString& value,
                           const CString& filterField, const CString& filterValue, CString& statement,
                           CStringArray& params)
{
    statement.Empty();
    params.RemoveAll();
    if (!IsIdentifier(table) || !IsIdentifier(field) || !IsIdentifier(filterField))
        return false;
    statement.Format(L"update %s set %s = ? where %s = ?", (LPCWSTR)table, (LPCWSTR)field, (LPCWSTR)filterField);
    // The order has to follow the markers, set value before filter value. Neither goes through
    // Literal, because doubled quotes would end up in the data.
    params.Add(value);
    params.Add(filterValue);
    return true;
}

bool IsPlainFileName(const CString& name)
{
    // ".." is refused anywhere, so "a..b.bmp" fails too; the colon catches "C:x.bmp", which has no
    // slash.
    if (name.IsEmpty() || name.FindOneOf(L"\\/:") >= 0 || name.Find(L"..") >= 0)
        return false;
    return true;
}

CString PicturePath(CString folder, const CString& name)
{
    if (!IsPlainFileName(name))
        return CString();
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        folder += L"\\";
    return folder + name;
}

} // namespace FormularScript
