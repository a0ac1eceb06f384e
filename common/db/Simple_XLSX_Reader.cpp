/*
 * Turns an .xlsx workbook, a zip archive of XML parts, into one SHEET record per worksheet part,
 * each with a sorted cell list and tables of values and types. Read passes once over the members
 * in archive order and picks a parser by the member's name. As the parts may come in any order,
 * shared strings, sheet numbers and sheet names are joined to the sheets only after that pass.
 * Cell texts go from UTF-8 through the decoding of references and escapes into code page 1252.
 * m_SheetMembers runs parallel to sheets, and m_RelationIds to m_RelationTargets.
 */
#include "Simple_XLSX_Reader.h"
#include "QorZipArchive.h"
#include "XFile.h"
#include <mmsystem.h>
#include <algorithm>
#include <vector>

namespace {

// Brings a member name into the form that the kind tests in Read and the relationship targets are
// compared in: lower case, "/" and UTF-8.
std::string Lowered(const CString& text)
{
    CString copy = text;
    copy.MakeLower();
    copy.Replace(L'\\', L'/');
    return copy.ToNarrow(CP_UTF8);
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Appends one code point as UTF-16. Zero, lone surrogates and values past 0x10FFFF become U+FFFD.
// Above 0xFFFF a pair is made: 0x1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
void AppendCodePoint(CString& out, unsigned long cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += L'\xFFFD';
    } else if (cp >= 0x10000) {
        cp -= 0x10000;
        out += (wchar_t)(0xD800 + (cp >> 10));
        out += (wchar_t)(0xDC00 + (cp & 0x3FF));
    } else {
        out += (wchar_t)cp;
    }
}

} // namespace

CSimple_XLSX_Reader::CSimple_XLSX_Reader() : importDurationMs(0) {}

// Copies only the results. The member and relationship lists are working data that Read clears at
// its start, so a copy does without them.
CSimple_XLSX_Reader::CSimple_XLSX_Reader(const CSimple_XLSX_Reader& other)
    : sheets(other.sheets), importDurationMs(other.importDurationMs)
{
}

CSimple_XLSX_Reader& CSimple_XLSX_Reader::operator=(const CSimple_XLSX_Reader& other)
{
    if (this != &other) {
        sheets = other.sheets;
        importDurationMs = other.importDurationMs;
    }
    return *this;
}

CSimple_XLSX_Reader::~CSimple_XLSX_Reader() {}

// ---- texts ------------------------------------------------------------------------

CString CSimple_XLSX_Reader::I_DecodeText(const CNoxString& raw)
{
    CString wide;
    if (raw.IsEmpty())
        return wide;
    int n = MultiByteToWideChar(CP_UTF8, 0, raw.c_str(), raw.GetLength(), nullptr, 0);
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, raw.c_str(), raw.GetLength(), wide.GetBufferSetLength(n), n);
        wide.ReleaseBufferSetLength(n);
    }
    if (wide.Find(L'&') < 0)
        return wide;

    static const struct
    {
        LPCWSTR name;
        wchar_t ch;
    } kEntities[] = {{L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}};
    CString out;
    int i = 0, length = wide.GetLength();
    while (i < length) {
        wchar_t c = wide[i];
        int semi = c == L'&' ? wide.Find(L';', i + 1) : -1;
        // A ";" more than 12 characters on is not taken as the end of this reference, so a bare
        // "&" in a long text stays an ordinary character.
        if (semi < 0 || semi - i > 12) {
            out += c;
            ++i;
            continue;
        }
        CString name = wide.Mid(i + 1, semi - i - 1);
        bool done = false;
        if (name.GetLength() > 1 && name[0] == L'#') {
            bool hex = name[1] == L'x' || name[1] == L'X';
            CString digits = name.Mid(hex ? 2 : 1);
            bool valid = !digits.IsEmpty();
            unsigned long cp = 0;
            for (int k = 0; k < digits.GetLength() && valid; ++k) {
                wchar_t d = digits[k];
                int v = (d >= L'0' && d <= L'9') ? d - L'0'
                        : hex && (d >= L'a' && d <= L'f') ? d - L'a' + 10
                        : hex && (d >= L'A' && d <= L'F') ? d - L'A' + 10
                                                           : -1;
                // The bound is tested before the next digit is added, which keeps cp far from
                // overflowing however many digits follow. "&#x110000;" still passes and becomes
                // U+FFFD; with one more digit the reference is invalid and is kept as written.
                valid = v >= 0 && cp <= 0x10FFFF;
                cp = cp * (hex ? 16 : 10) + (unsigned long)(v < 0 ? 0 : v);
            }
            if (valid) {
                AppendCodePoint(out, cp);
                done = true;
            }
        } else {
            for (const auto& e : kEntities)
                if (name == e.name) {
                    out += e.ch;
                    done = true;
                    break;
                }
        }
        if (done) {
            i = semi + 1;
        } else {
            out += c; // not a reference: kept as written
            // Only the "&" is passed over and the scan resumes right behind it, so "&x&lt;" still
            // gives "&x<".
            ++i;
        }
    }
    return out;
}

// Resolves the _xHHHH_ escapes that spreadsheets use for characters XML cannot hold, such as
// _x000D_ for a carriage return. Exactly four hex digits and the closing underscore are required;
// anything else is copied unchanged.
CString CSimple_XLSX_Reader::I_DecodeEscapes(const CString& text)
{
    if (text.Find(L"_x") < 0 && text.Find(L"_X") < 0)
        return text;
    const std::wstring& w = text.Std();
    std::wstring out;
    out.reserve(w.size());
    auto hex = [](wchar_t c) {
        return c >= L'0' && c <= L'9'   ? c - L'0'
               : c >= L'a' && c <= L'f' ? c - L'a' + 10
               : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                        : -1;
    };
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == L'_' && i + 6 < w.size() && (w[i + 1] == L'x' || w[i + 1] == L'X') && w[i + 6] == L'_') {
            int value = 0;
            bool digits = true;
            for (size_t k = 2; k < 6 && digits; ++k) {
                int d = hex(w[i + k]);
                digits = d >= 0;
                value = value * 16 + (d < 0 ? 0 : d);
            }
            if (digits) {
                out += (wchar_t)value;
                // With the loop's own step this passes all seven characters, closing underscore
                // included. "_x005F_x0041_" therefore gives the literal text "_x0041_": the
                // underscore just produced does not start another escape.
                i += 6;
                continue;
            }
        }
        out += w[i];
    }
    return CString(out.c_str(), (int)out.size());
}

// References are resolved before escapes, so "_x0026_lt;" ends as the literal "&lt;"; the other
// order would make "<" of it. Callers set escapes for texts only, not for numbers or string
// indexes.
CNoxString CSimple_XLSX_Reader::I_ToTable(const CNoxString& raw, bool escapes)
{
    CString wide = I_DecodeText(raw);
    if (escapes)
        wide = I_DecodeEscapes(wide);
    return CNoxString(wide.GetString(), 1252);
}

// Turns an address into zero-based column (cx) and row (cy), with letters as base-26 digits from 1
// to 26. "BC12" gives 2*26+3 = 55, so column 54 and row 11. A missing part yields -1, which
// callers must test for.
CNoxSize CSimple_XLSX_Reader::I_ResolveCell(CNoxString reference)
{
    CNoxString letters = reference.GetAlphaSequence();
    letters.Trim();
    letters.ToLower();
    long long v = 0;
    // The bound stops the loop while the next step still fits an int: the largest result is
    // 82595523*26+26 = 2147483624.
    for (int i = 0; i < letters.GetLength() && v < 0x7FFFFFFF / 26; ++i)
        v = v * 26 + (letters[i] - 'a' + 1);
    CNoxString digits = reference.GetNumberSequence(false);
    long long row = digits.IsEmpty() ? 0 : digits.ToInt64();
    return CNoxSize((int)(v - 1), (row <= 0 || row > 0x7FFFFFFF) ? -1 : (int)(row - 1));
}

// Joins the text of an item from its "t" children and, by recursion, from its "r" runs, in
// document order. Other children, such as phonetic runs, add nothing. The text is still raw;
// I_ToTable decodes it.
CNoxString CSimple_XLSX_Reader::I_CollectText(CNoxXML& xml, int item)
{
    CNoxString text;
    // The records are walked as parsed, their texts read in place: a part
    // costs no tree and no made record per element.
    for (int child = xml.GetFirstChildRefID(item); child >= 0; child = xml.GetNextSiblingRefID(child)) {
        CNoxString name = xml.GetItemName(child);
        if (name == "t")
            text += xml.GetItemContent(child);
        else if (name == "r")
            text += I_CollectText(xml, child); // a rich-text run
    }
    return text;
}

// ---- parts --------------------------------------------------------------------------

void CSimple_XLSX_Reader::I_ProcessXLSX_XML_SHEET(CNoxString& part, const CNoxString& member)
{
    CNoxXML xml;
    if (!xml.CreateFromString(part))
        return;
    SHEET sheet;
    bool dimension = false;
    long long dimCols = 0, dimRows = 0;
    const int dim = xml.FindRefID("worksheet/dimension", 0);
    if (dim >= 0) {
        CNoxString ref = xml.GetItemAttribute(dim, "ref");
        CNoxString::GetToken(ref, ":", true, false, false);
        CNoxSize last = I_ResolveCell(ref);
        // The bounds are the sheet limits of 16384 columns and 1048576 rows. They also keep
        // dimCols * dimRows well inside 64 bits.
        if (last.cx >= 0 && last.cy >= 0 && last.cx < 16384 && last.cy < 1048576) {
            dimCols = last.cx + 1;
            dimRows = last.cy + 1;
        }
        // Set even when the corner was out of range, because the flag also decides the order in
        // which the cells of a row are read below.
        dimension = true;
    }
    // The cells first: the tables are made once, as big as the cells span,
    // and only when that is within the limit (a dimension or two far-apart
    // cells would otherwise ask for billions of cells).
    struct CELL
    {
        int col, row;
        CNoxString value, type;
    };
    std::vector<CELL> cells;
    long long cols = 0, rows = 0;
    const int data = xml.FindRefID("worksheet/sheetData", 0);
    std::vector<int> rowCells;
    for (int row = xml.GetFirstChildRefID(data); row >= 0; row = xml.GetNextSiblingRefID(row)) {
        rowCells.clear();
        // Siblings can only be followed forward, so the ids are collected first; a row can then be
        // walked from either end.
        for (int c = xml.GetFirstChildRefID(row); c >= 0; c = xml.GetNextSiblingRefID(c))
            rowCells.push_back(c);
        const int count = (int)rowCells.size();
        for (int k = 0; k < count; ++k) {
            // The cells' records are read in place, not made: a sheet
            // holds a record per element.
            const int cell = rowCells[(size_t)(dimension ? k : count - 1 - k)];
            CNoxSize at = I_ResolveCell(xml.GetItemAttribute(cell, "r"));
            // A cell without a usable address is left out. The upper bounds also keep the span
            // computed from the cells within 64 bits.
            if (at.cx < 0 || at.cy < 0 || at.cx >= 16384 || at.cy >= 1048576)
                continue;
            CNoxString type = xml.GetItemAttribute(cell, "t");
            bool found = false;
            CNoxString value;
            for (int child = xml.GetFirstChildRefID(cell); child >= 0; child = xml.GetNextSiblingRefID(child)) {
                CNoxString name = xml.GetItemName(child);
                if (name == "v") {
                    value = xml.GetItemContent(child);
                    found = true;
                } else if (name == "is" && type == "inlineStr") {
                    // Inline strings, as some writers give every text.
                    value = I_CollectText(xml, child);
                    found = true;
                }
            }
            // A cell without a value, such as one that only has a format, is dropped and does not
            // widen the tables.
            if (!found)
                continue;
            // Only these two types have their text in the cell itself and may contain escapes. A
            // cell of type "s" holds an index, which I_MapStringTableToTable replaces later.
            bool text = type == "inlineStr" || type == "str";
            cells.push_back(CELL{at.cx, at.cy, I_ToTable(value, text), type});
            if (at.cx + 1 > cols)
                cols = at.cx + 1;
            if (at.cy + 1 > rows)
                rows = at.cy + 1;
        }
    }
    // The cells by row, then column; of two at one address the one the
    // tables keep (the last written) stays.
    std::vector<size_t> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort must be stable: cells at one address have to stay in reading order for the
    // replacement below to keep the last one.
    std::stable_sort(order.begin(), order.end(), [&cells](size_t a, size_t b) {
        return cells[a].row != cells[b].row ? cells[a].row < cells[b].row : cells[a].col < cells[b].col;
    });
    for (size_t n = 0; n < order.size(); ++n) {
        const CELL& c = cells[order[n]];
        CSimple_XLSX_Reader::CELL cell;
        cell.col = c.col;
        cell.row = c.row;
        cell.value = c.value;
        cell.type = c.type;
        int count = sheet.cells.GetSize();
        // Cells with the same address are neighbours after the sort, so comparing with the last
        // entry is enough to find a duplicate.
        if (count > 0 && sheet.cells[count - 1].col == c.col && sheet.cells[count - 1].row == c.row)
            sheet.cells[count - 1] = cell;
        else
            sheet.cells.Add(cell);
    }
    const unsigned long long limit = GetMaxCells();
    // The type table covers only the cells really found, while the value table may grow to the
    // stated dimension; the two can differ in size.
    const long long typeCols = cols, typeRows = rows;
    // A dimension beyond the limit is ignored, not treated as an error; the sheet is then sized by
    // its cells alone.
    if ((unsigned long long)(dimCols * dimRows) <= limit) {
        cols = dimCols > cols ? dimCols : cols;
        rows = dimRows > rows ? dimRows : rows;
    }
    if ((unsigned long long)(cols * rows) > limit) {
        // No tables are made in this case, but sheet.cells is already filled and still gives every
        // kept cell.
        sheet.tooLarge = true;
    } else {
        sheet.values.CreateTable((int)cols, (int)rows);
        sheet.types.CreateTable((int)typeCols, (int)typeRows);
        for (const CELL& c : cells) {
            sheet.values.SetValue(c.col, c.row, c.value);
            sheet.types.SetValue(c.col, c.row, c.type);
        }
    }
    sheets.Add(sheet);
    m_SheetMembers.Add(member);
}

// Replaces the whole list, so with several such parts the last one read counts. Positions must
// match the file, which is why an item without text still adds an entry.
void CSimple_XLSX_Reader::I_ProcessXLSX_XML_STRINGTABLE(CNoxString& part,
                                                       CNoxArray<CNoxString, const CNoxString&>& strings)
{
    strings.RemoveAll();
    CNoxXML xml;
    if (!xml.CreateFromString(part))
        return;
    const int sst = xml.FindRefID("sst", 0);
    // The n-th entry is the text of the n-th string item, runs included.
    for (int item = xml.GetFirstChildRefID(sst); item >= 0; item = xml.GetNextSiblingRefID(item))
        strings.Add(I_ToTable(I_CollectText(xml, item), true));
}

// Collects the name, sheetId and relationship id of each sheet. The name is kept raw and is
// decoded in Read once an entry has been matched.
void CSimple_XLSX_Reader::I_ProcessXLSX_XML_WORKBOOK(CNoxString& part,
                                                    CNoxArray<SHEETENTRY, const SHEETENTRY&>& entries)
{
    entries.RemoveAll();
    CNoxXML xml;
    if (!xml.CreateFromString(part))
        return;
    const int list = xml.FindRefID("workbook/sheets", 0);
    for (int entry = xml.GetFirstChildRefID(list); entry >= 0; entry = xml.GetNextSiblingRefID(entry)) {
        SHEETENTRY e;
        e.name = xml.GetItemAttribute(entry, "name");
        e.number = (int)xml.GetItemAttribute(entry, "sheetId").ToInt64();
        e.relationId = xml.GetItemAttribute(entry, "r:id");
        entries.Add(e);
    }
}

void CSimple_XLSX_Reader::I_ProcessRelationships(CNoxString& part)
{
    m_RelationIds.RemoveAll();
    m_RelationTargets.RemoveAll();
    CNoxXML xml;
    if (!xml.CreateFromString(part))
        return;
    const int list = xml.FindRefID("Relationships", 0);
    for (int rel = xml.GetFirstChildRefID(list); rel >= 0; rel = xml.GetNextSiblingRefID(rel)) {
        // Both lists grow together, so an index found among the ids is also valid for the targets.
        m_RelationIds.Add(xml.GetItemAttribute(rel, "Id"));
        m_RelationTargets.Add(xml.GetItemAttribute(rel, "Target"));
    }
}

// The cells of type "s" are found in the list, not by a walk over the
// whole table: a sheet with one far cell spans tens of thousands.
void CSimple_XLSX_Reader::I_MapStringTableToTable(CNoxArray<CNoxString, const CNoxString&>& strings)
{
    for (int s = 0; s < sheets.GetSize(); ++s) {
        SHEET& sheet = sheets[s];
        for (int i = 0; i < sheet.cells.GetSize(); ++i) {
            CELL& cell = sheet.cells[i];
            if (cell.type != "s" || cell.value.IsEmpty())
                continue;
            long long index = cell.value.ToInt64();
            // An index outside the string list gives an empty cell, so a workbook with no string
            // part shows no stray numbers.
            cell.value = (index >= 0 && index < strings.GetSize()) ? strings[(int)index] : CNoxString();
            if (!sheet.tooLarge)
                sheet.values.SetValue(cell.col, cell.row, cell.value);
        }
    }
}

// ---- the workbook -------------------------------------------------------------------

bool CSimple_XLSX_Reader::Read(CString path)
{
    importDurationMs = 0;
    DWORD start = timeGetTime();
    sheets.RemoveAll();
    m_SheetMembers.RemoveAll();
    m_RelationIds.RemoveAll();
    m_RelationTargets.RemoveAll();

    if (!CXFile::IsFileAccessable(path))
        return false;
    CQorZipArchive zip;
    if (!zip.Open(path))
        return false;
    // Applies to every ReadMember below; a part that unpacks to more than this is skipped like a
    // damaged one.
    zip.SetMaxMemberSize(kMaxPartSize);

    CNoxArray<CNoxString, const CNoxString&> strings;
    CNoxArray<SHEETENTRY, const SHEETENTRY&> entries;
    for (int i = 0; i < zip.GetMemberCount(); ++i) {
        CString name = zip.GetMemberName(i);
        if (!CQorZipArchive::IsSafeMemberName(name))
            continue;
        std::string lower = Lowered(name);
        // The order of the tests decides. "xl/worksheets/_rels/sheet1.xml.rels" matches none of
        // them and is skipped, since "_rels/" stands between "worksheets/" and "sheet", while
        // "xl/_rels/workbook.xml.rels" arrives at the last test and gives 4.
        int kind = Contains(lower, "worksheets/sheet")        ? 1
                   : Contains(lower, "sharedstrings")         ? 2
                   : Contains(lower, "xl/workbook")           ? (Contains(lower, "_rels/") ? 4 : 3)
                   : Contains(lower, "xl/_rels/workbook.xml") ? 4
                                                              : 0;
        if (kind == 0)
            continue;
        std::string bytes;
        if (!zip.ReadMember(i, bytes) || bytes.empty())
            continue;
        // The part's UTF-8 bytes as they are: the markup is ASCII, the texts
        // are decoded when they are taken out.
        CNoxString text(bytes.c_str());
        if ((size_t)text.GetLength() != bytes.size())
            continue; // a zero byte: no text part
        switch (kind) {
        case 1: I_ProcessXLSX_XML_SHEET(text, CNoxString(lower.c_str())); break;
        case 2: I_ProcessXLSX_XML_STRINGTABLE(text, strings); break;
        case 3: I_ProcessXLSX_XML_WORKBOOK(text, entries); break;
        case 4: I_ProcessRelationships(text); break;
        }
    }
    zip.Close();
    // Has to wait for the end of the loop, because the string part may come after the sheets in
    // the archive.
    I_MapStringTableToTable(strings);

    // The workbook names its sheets through relationships; the number is the
    // sheetId of the entry whose target is the record's member, or else the
    // number in the member's name.
    for (int s = 0; s < sheets.GetSize(); ++s) {
        CNoxString member = m_SheetMembers[s];
        SHEET& sheet = sheets[s];
        // A negative id means not matched yet, so the search stops at the first entry whose target
        // fits.
        for (int e = 0; e < entries.GetSize() && sheet.id < 0; ++e) {
            int rel = m_RelationIds.Find(entries[e].relationId);
            if (entries[e].relationId.IsEmpty() || rel < 0)
                continue;
            CNoxString target = m_RelationTargets[rel];
            target.Replace("\\", "/");
            target.ToLower();
            // A target is relative to the xl folder unless it starts with a slash.
            // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
            // "xl/worksheets/sheet1.xml", the form of the member names.
            target = target.GetLength() > 0 && target[0] == '/' ? target.RightOf(1) : CNoxString("xl/") + target;
            if (target == member)
                sheet.id = entries[e].number;
        }
        if (sheet.id < 0) {
            // Only the file name is searched for digits, so numbers in folder names do not count;
            // "xl/worksheets/sheet3.xml" gives 3.
            CNoxString file = member.RightOf(member.ReverseFind('/') + 1);
            CNoxString digits = file.GetNumberSequence(false);
            if (!digits.IsEmpty())
                sheet.id = (int)digits.ToInt64();
        }
        // The name is looked up by number, so a sheet whose id came from its file name also gets
        // one if an entry has that number.
        for (int e = 0; e < entries.GetSize(); ++e)
            if (entries[e].number == sheet.id) {
                sheet.name = I_DecodeText(entries[e].name);
                break;
            }
    }
    m_SheetMembers.RemoveAll();
    // Both values are unsigned milliseconds, so the difference is right even when the timer wraps
    // round during the import.
    importDurationMs = timeGetTime() - start;
    return true;
}
