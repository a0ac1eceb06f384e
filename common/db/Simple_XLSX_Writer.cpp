// CSimple_XLSX_Writer: the sheet record, the package written through a
// fresh work folder, the worksheet and the shared-string part.
#include "Simple_XLSX_Writer.h"
#include "QorZipArchive.h"
#include "StringHelper.h"
#include <stdio.h>
#include <string>

namespace {

// SimpleXLSX_WriterParts.cpp has a constant of the same name and value in its own unnamed
// namespace, so a change here must be made there too. The worksheet and shared-string parts use
// this one.
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Paths are 8-bit texts in this class, while MoveFileExW takes wide ones, so they are converted
// only at the calls that need it.
CString Wide(const CNoxString& text) { return CString(text.c_str()); }

} // namespace

// No part is open at first. With outputFile null, a call of I_Line counts as a failed write
// instead of touching a file.
CSimple_XLSX_Writer::CSimple_XLSX_Writer()
    : outputFile(nullptr), currentSheet(nullptr), m_bPartFailed(false), m_nPartBytes(0), m_bWithSharedStrings(false)
{
}

// Delegates to the default constructor first, because the assignment leaves the part flags and the
// byte count alone and they would otherwise start with undefined values.
CSimple_XLSX_Writer::CSimple_XLSX_Writer(const CSimple_XLSX_Writer& other) : CSimple_XLSX_Writer()
{
    *this = other;
}

CSimple_XLSX_Writer& CSimple_XLSX_Writer::operator=(const CSimple_XLSX_Writer& other)
{
    if (this != &other) {
        sharedStrings = other.sharedStrings;
        sheet = other.sheet;
        cellStyles = other.cellStyles;
        // Both the list and currentSheet hold plain addresses, usually of the other object's own
        // sheet member. Taking them over would tie this object to a record that can die before it
        // does.
        sheets.RemoveAll();
        currentSheet = nullptr;
        outputFile = nullptr;
    }
    return *this;
}

CSimple_XLSX_Writer::~CSimple_XLSX_Writer() {}

// ---- the sheet record ---------------------------------------------------------

void CSimple_XLSX_Writer::Reset() { sheet = SHEET(); }

// An empty name is ignored, so the former one stays, which is "Table 1" on a fresh record.
void CSimple_XLSX_Writer::SetSheetName(CNoxString name)
{
    if (!name.IsEmpty())
        sheet.name = name;
}

// The list is indexed by zero-based column and grows on demand; a negative column is ignored.
void CSimple_XLSX_Writer::SetColWidth(int column, double width)
{
    if (column < 0)
        return;
    // Columns skipped on the way get 0, which I_WriteSheet takes as "no width given". Setting
    // column 0 to 20.5 and then column 2 to 30 gives 20.5, 0, 30 and later two col entries, for
    // columns 1 and 3.
    while (sheet.colWidths.GetSize() <= column)
        sheet.colWidths.Add(0.0);
    sheet.colWidths[column] = width;
}

// A count of 0 or less writes no frozen pane at all.
void CSimple_XLSX_Writer::SetFrozenHeaderLines(int count) { sheet.frozenHeaderLines = count; }

// Stores the value and a normalised item list under the same coordinates. The attributes " type=N
// " with style 2 become "type=N;style=2;", which I_WriteTable takes apart again.
void CSimple_XLSX_Writer::SetCellValue(int column, int row, CNoxString value, CNoxString attributes, int style)
{
    sheet.values.SetValue(column, row, value, true);
    CNoxString text;
    if (!attributes.IsEmpty()) {
        text = attributes;
        text.Trim();
        // The emptiness test must come first: attributes of blanks only are empty after Trim, and
        // the index of the last character would be -1. The closing semicolon keeps the style item
        // below apart from the caller's last item.
        if (text.IsEmpty() || text[text.GetLength() - 1] != ';')
            text += ";";
    }
    // Appended last on purpose, since I_WriteTable lets the last style item win: "style=1" with
    // style 4 becomes "style=1;style=4;" and 4 is used.
    if (style >= 0)
        text += CNoxString::FormatDirect("style=%d;", style);
    // Stored even when empty. I_WriteTable uses the attributes only if this table is at least as
    // large as the value table, so both must grow together.
    sheet.attributes.SetValue(column, row, text, true);
}

// The returned index is what SetCellValue expects as its style. The number in the worksheet is one
// higher, because entry 0 of the styles part is the default format.
int CSimple_XLSX_Writer::AddCellStyle(CELLSTYLE style) { return cellStyles.Add(style); }

// Returns a copy, so changing it does not change the stored style. An index without an entry
// yields a default CELLSTYLE.
CSimple_XLSX_Writer::CELLSTYLE CSimple_XLSX_Writer::GetCellStyle(int index)
{
    CELLSTYLE* style = cellStyles.GetPtrAt(index);
    return style ? *style : CELLSTYLE();
}

// Cells keep the style numbers they were given, so those numbers refer to whatever styles are
// added next.
void CSimple_XLSX_Writer::ResetCellStyles() { cellStyles.RemoveAll(); }

// Counts in base 26 with the digits A=1 to Z=26 and no zero, which is why 1 is subtracted before
// both the remainder and the division. Column 701 starts with v=702: 701 % 26 = 25 gives Z, then
// v=26 gives Z again, so "ZZ". Column 702 gives "AAA". A negative column gives an empty name.
CNoxString CSimple_XLSX_Writer::GetColumnName(int column)
{
    CNoxString name;
    if (column < 0)
        return name;
    std::string letters;
    for (int v = column + 1; v > 0; v = (v - 1) / 26)
        letters.insert(letters.begin(), (char)('A' + (v - 1) % 26));
    name = letters.c_str();
    return name;
}

// ---- writing --------------------------------------------------------------------

bool CSimple_XLSX_Writer::Write(CNoxString fileName) { return Write(fileName, sheet); }

// Every part is written through here. The byte count grows even when the write fails, so that
// I_EndPart compares the file with what it ought to hold; this relies on the file taking a line
// byte for byte, without conversion or added line ends.
void CSimple_XLSX_Writer::I_Line(const CNoxString& line)
{
    if (!outputFile || !outputFile->WriteString(line, false))
        m_bPartFailed = true;
    m_nPartBytes += (unsigned long long)line.GetLength();
}

// The order matters: the markup encoding works on the 8-bit text, and only its result is turned
// into UTF-8. The byte 0x80 (the euro sign) leaves as E2 82 AC.
CNoxString CSimple_XLSX_Writer::I_Text(const CNoxString& text)
{
    CNoxString encoded = CNoxFile::XmlEncode(text, true);
    // The code page is fixed at 1252 rather than the system's, so the same text gives the same
    // bytes on any machine.
    CString wide = CStringHelper::FromAnsi(encoded.c_str(), encoded.GetLength(), 1252);
    std::string utf8 = wide.ToNarrow(CP_UTF8);
    return CNoxString(utf8.c_str());
}

CNoxString CSimple_XLSX_Writer::I_CellText(const CNoxString& text)
{
    // What XML cannot carry, or a reader would change, goes in SpreadsheetML's
    // escape _xHHHH_: the control characters (a carriage return too, which a
    // reader would turn into a line feed; tab and line feed stay) and an
    // underscore before "x", which would read as an escape otherwise. The
    // acute accent, which the markup encoding turns into an apostrophe, is
    // written as its character reference.
    const char* p = text.c_str();
    const int length = text.GetLength();
    std::string out, piece;
    // Ordinary characters gather in piece and go through I_Text as one run. The run must be
    // flushed before anything is added to out directly, or the order of the text would change.
    auto flush = [&]() {
        if (!piece.empty())
            out += I_Text(CNoxString(piece.c_str())).c_str();
        piece.clear();
    };
    for (int i = 0; i < length; ++i) {
        // Where char is signed, letters from 0x80 up would be negative without the cast and fall
        // under the test for control characters.
        unsigned char c = (unsigned char)p[i];
        if (c == 0xB4) {
            flush();
            // Goes straight to out, because I_Text would encode its ampersand as well and the
            // reader would show the reference as text.
            out += "&#180;";
        } else if ((c < 0x20 && c != '\t' && c != '\n') || (c == '_' && i + 1 < length && p[i + 1] == 'x')) {
            char code[8];
            // The escape has 7 characters, so with the terminator it just fills the buffer; c is
            // one byte and never needs more than the four digits. A carriage return becomes
            // _x000D_, and the literal text "_x0041_" becomes "_x005F_x0041_", since only the
            // underscore is replaced.
            snprintf(code, sizeof(code), "_x%04X_", c);
            piece += code;
        } else {
            piece += (char)c;
        }
    }
    flush();
    return CNoxString(out.c_str());
}

// The failure flag and the byte count belong to one part and are reset here. The file is only
// borrowed: outputFile points to it until I_EndPart, so it must outlive the lines written in
// between.
bool CSimple_XLSX_Writer::I_BeginPart(CNoxFile& file, const CNoxString& path, const char* encoding)
{
    m_bPartFailed = false;
    m_nPartBytes = 0;
    if (!file.Create((char*)path.c_str(), true, encoding))
        return false;
    outputFile = &file;
    return true;
}

bool CSimple_XLSX_Writer::I_EndPart(CNoxFile& file)
{
    // Measuring the length flushes the stream: a short file means lost bytes.
    bool ok = !m_bPartFailed && file.GetLength() == m_nPartBytes;
    // Closed on failure too, so that the same file object can take the next part and no open file
    // hinders the removal of the work folder.
    file.Close();
    outputFile = nullptr;
    return ok;
}

// The order of the parts is fixed by what they share. The worksheet comes first because it
// collects the shared strings; their part follows, and only then the relationships and content
// types, which depend on whether that part exists. The target itself is not touched before the
// final move.
bool CSimple_XLSX_Writer::Write(CNoxString fileName, SHEET& sheetRecord)
{
    CNoxString target = CNoxFile::GetFilePath(fileName, true) + CNoxFile::GetFileTitle(fileName) + ".xlsx";
    // The work folder lies beside the target, so the finished package normally only has to be
    // renamed on the same volume.
    CNoxString base = CNoxFile::GetFilePath(target, true);

    // A work folder of its own, never one that exists already: only what
    // this call creates is removed again.
    CNoxString temp;
    // Shared by all writers of the process. The interlocked increment gives each attempt its own
    // number, also across threads, and the process id in the name keeps processes apart.
    static LONG s_nCounter = 0;
    for (int attempt = 0; attempt < 100 && temp.IsEmpty(); ++attempt) {
        CNoxString candidate = base + CNoxString::FormatDirect("tmpWrkBk_XLSX_%lu_%ld\\", GetCurrentProcessId(),
                                                               InterlockedIncrement(&s_nCounter));
        // Succeeds only if the folder was not there before, which makes it this call's own to
        // delete. A name already taken leads to the next number; another error, such as a missing
        // parent folder, would not go away by retrying and ends the call.
        if (CreateDirectoryA(candidate.c_str(), nullptr))
            temp = candidate;
        else if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (temp.IsEmpty())
        return false;
    CNoxFile folders;
    // From here on the work folder exists, so each failing exit must go through this, which
    // removes the folder with the parts written so far.
    auto fail = [&]() {
        outputFile = nullptr;
        folders.DeletePath(temp);
        return false;
    };
    for (const char* sub : {"xl\\", "xl\\worksheets\\", "_rels\\", "xl\\_rels\\"})
        if (!CNoxFile::CreatePath(temp + sub))
            return fail();

    // Emptied first, or a second Write would list two sheets under the same relationship id. The
    // list holds the address of the caller's record, not a copy.
    sheets.RemoveAll();
    sheets.Add(&sheetRecord);
    currentSheet = &sheetRecord;

    CNoxFile part;
    if (!I_BeginPart(part, temp + "xl\\worksheets\\sheet1.xml", "UTF-8"))
        return fail();
    I_WriteSheet(currentSheet);
    if (!I_EndPart(part))
        return fail();

    if (!I_BeginPart(part, temp + "xl\\workbook.xml", "UTF-8"))
        return fail();
    I_WriteWorkbook();
    if (!I_EndPart(part))
        return fail();

    // Cleared so that an earlier Write with strings has no effect on this one, and set only once
    // the part is complete. I_WriteXlRels and I_WriteContentType read it.
    m_bWithSharedStrings = false;
    if (sharedStrings.GetSize() > 0 && I_BeginPart(part, temp + "xl\\sharedStrings.xml", "UTF-8")) {
        I_WriteStringTable();
        if (!I_EndPart(part))
            return fail();
        m_bWithSharedStrings = true;
    }

    // The remaining parts differ only in path, encoding and writer method. They must stay behind
    // the shared-string part, as two of them read m_bWithSharedStrings.
    struct
    {
        const char* path;
        const char* encoding;
        void (CSimple_XLSX_Writer::*writer)();
    } parts[] = {
        {"_rels\\.rels", "UTF-8", &CSimple_XLSX_Writer::I_WriteWorkbooRels},
        {"[Content_Types].xml", "UTF-8", &CSimple_XLSX_Writer::I_WriteContentType},
        {"xl\\_rels\\workbook.xml.rels", "UTF-8", &CSimple_XLSX_Writer::I_WriteXlRels},
        {"xl\\styles.xml", "", &CSimple_XLSX_Writer::I_WriteStylesFile},
    };
    for (const auto& p : parts) {
        if (!I_BeginPart(part, temp + p.path, p.encoding))
            return fail();
        (this->*p.writer)();
        if (!I_EndPart(part))
            return fail();
    }

    // Members are named after the files below the work folder; the archive
    // is built beside them and moved over the target when complete.
    CNoxArray<CNoxString, const CNoxString&> files;
    CNoxFile lister;
    // Listed before the archive is created in the same folder; otherwise the package would be
    // among its own members.
    lister.FindFilesInDirectory(temp, files, true, "*.*", "", 0);
    CNoxString package = temp + "~package.zip";
    CQorZipArchive zip;
    if (!zip.Create(Wide(package)))
        return fail();
    for (int i = 0; i < files.GetSize(); ++i) {
        // temp ends with a backslash, so cutting off its length leaves a relative name:
        // "xl\styles.xml", then "xl/styles.xml", as package names use forward slashes.
        CNoxString member = files[i].RightOf(temp.GetLength());
        member.Replace("\\", "/");
        if (!zip.AddFile(Wide(files[i]), Wide(member))) {
            zip.Close();
            return fail();
        }
    }
    // The result counts: a zip file has its member directory at the end, so an archive whose
    // closing failed cannot be used.
    if (!zip.Close())
        return fail();
    // Replaces an existing file in one step, so a failure up to here leaves the old workbook as it
    // was. A folder of that name makes the move fail.
    if (!MoveFileExW(Wide(package), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return fail();
    folders.DeletePath(temp);
    return true;
}

// An XML declaration must be the very first thing in a file, so each part's writer calls this
// before its own lines. It promises UTF-8, which caller texts meet by passing through I_Text.
void CSimple_XLSX_Writer::I_WriteHeader()
{
    I_Line("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
}

// The elements follow the order the worksheet schema prescribes: dimension, views, format,
// columns, data. New ones have to go in at their proper place.
void CSimple_XLSX_Writer::I_WriteSheet(SHEET* s)
{
    // The cells about to be written refer to strings by index, so the list must start empty and
    // hold exactly the texts of this run.
    sharedStrings.RemoveAll();
    I_WriteHeader();
    I_Line(CNoxString::FormatDirect(
        "<worksheet xmlns=\"%s\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
        "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\" "
        "xmlns:xr2=\"http://schemas.microsoft.com/office/spreadsheetml/2015/revision2\" "
        "xmlns:xr3=\"http://schemas.microsoft.com/office/spreadsheetml/2016/revision3\" "
        "mc:Ignorable=\"x14ac xr xr2 xr3\" xr:uid=\"{00000000-0001-0000-0000-000000000000}\">\n",
        kMainNs));
    int cols = s->values.GetColCount(), rows = s->values.GetRowCount();
    // A sheet without cells has the one-cell range A1.
    if (cols > 0 && rows > 0)
        I_Line(CNoxString::FormatDirect("    <dimension ref=\"A1:%s%d\"/>\n", GetColumnName(cols - 1).c_str(), rows));
    else
        I_Line("    <dimension ref=\"A1\"/>\n");
    int frozen = s->frozenHeaderLines;
    if (frozen > 0) {
        I_Line("    <sheetViews>\n");
        I_Line("        <sheetView tabSelected=\"1\" workbookViewId=\"0\">\n");
        // The lower pane starts at the first row that is not frozen: one header line gives ySplit
        // 1 and topLeftCell A2.
        I_Line(CNoxString::FormatDirect(
            "            <pane ySplit=\"%d\" topLeftCell=\"A%d\" activePane=\"bottomLeft\" state=\"frozen\"/>\n", frozen,
            frozen + 1));
        I_Line("\t        <selection pane=\"bottomLeft\" sqref=\"A1:XFD1\"/>\n");
        I_Line("        </sheetView>\n");
        I_Line("    </sheetViews>\n");
    }
    I_Line("    <sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>\n");
    // A column list needs one entry at least: without a width above 0 none is written.
    bool anyWidth = false;
    for (int i = 0; i < s->colWidths.GetSize(); ++i)
        anyWidth = anyWidth || s->colWidths[i] > 0;
    if (anyWidth) {
        I_Line("    <cols>\n");
        for (int i = 0; i < s->colWidths.GetSize(); ++i)
            if (s->colWidths[i] > 0)
                I_Line(CNoxString::FormatDirect("        <col min=\"%d\" max=\"%d\" width=\"%.6f\" customWidth=\"1\"/>\n",
                                                i + 1, i + 1, s->colWidths[i]));
        I_Line("    </cols>\n");
    }
    I_Line("    <sheetData>\n");
    I_WriteTable(s);
    I_Line("    </sheetData>\n");
    I_Line("</worksheet>\n");
}

void CSimple_XLSX_Writer::I_WriteTable(SHEET* s)
{
    int cols = s->values.GetColCount(), rows = s->values.GetRowCount();
    // If the attribute table is smaller than the value table it is left out altogether, and the
    // cells become unstyled strings.
    bool useAttributes = s->attributes.GetColCount() >= cols && s->attributes.GetRowCount() >= rows;
    for (int r = 0; r < rows; ++r) {
        I_Line(CNoxString::FormatDirect("        <row r=\"%d\" spans=\"1:%d\" x14ac:dyDescent=\"0.25\">\n", r + 1, cols));
        for (int c = 0; c < cols; ++c) {
            CNoxString type = "s";
            long long style = -1;
            if (useAttributes) {
                CNoxString items = s->attributes.GetValue(c, r);
                items.Trim();
                // The loop ends because GetToken takes each item off the front of items. Keys are
                // compared in lower case, unknown ones are skipped, and a repeated key overrides
                // the earlier one.
                while (!items.IsEmpty()) {
                    CNoxString item = CNoxString::GetToken(items, ";", true, false, false);
                    item.Trim();
                    int eq = item.Find('=');
                    CNoxString key = eq < 0 ? item : item.Left(eq);
                    CNoxString value = eq < 0 ? CNoxString() : item.RightOf(eq + 1);
                    key.Trim();
                    key.ToLower();
                    value.Trim();
                    if (key == "type") {
                        type = value;
                        type.ToLower();
                    } else if (key == "style") {
                        style = value.ToInt64();
                    }
                }
            }
            CNoxString text = s->values.GetValue(c, r);
            if (type == "s") {
                // The raw text is stored and compared; escaping waits until I_WriteStringTable.
                // Equal texts share one entry, and so do empty cells.
                int index = sharedStrings.Find(text);
                if (index < 0)
                    index = sharedStrings.Add(text);
                text = CNoxString::FormatDirect("%d", index);
            } else {
                // Other types carry the text itself in the cell, so it needs the escaping here
                // that shared texts get in their own part.
                text = I_CellText(text);
            }
            // Shifted by one because entry 0 of cellXfs is the default format: style 0 becomes
            // s="1". The blank at the end separates it from the type attribute.
            CNoxString styleText = style >= 0 ? CNoxString::FormatDirect("s=\"%lld\" ", style + 1) : CNoxString();
            I_Line(CNoxString::FormatDirect("            <c r=\"%s%d\" %st=\"%s\">\n", GetColumnName(c).c_str(), r + 1,
                                            styleText.c_str(), I_Text(type).c_str()));
            I_Line(CNoxString::FormatDirect("                <v>%s</v>\n", text.c_str()));
            I_Line("            </c>\n");
        }
        I_Line("        </row>\n");
    }
}

// Entries are written in list order, because their position is the index the cells hold.
// I_WriteSheet must therefore have run before, with no change to the list since.
void CSimple_XLSX_Writer::I_WriteStringTable()
{
    int n = sharedStrings.GetSize();
    I_WriteHeader();
    I_Line(CNoxString::FormatDirect("<sst xmlns=\"%s\" count=\"%d\" uniqueCount=\"%d\">\n", kMainNs, n, n));
    for (int i = 0; i < n; ++i) {
        // Blanks at either end are kept only when the text says so.
        const CNoxString& text = sharedStrings[i];
        int last = text.GetLength() - 1;
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        // The length test comes first, so an empty text is never indexed.
        bool blanks = last >= 0 && (blank(text[0]) || blank(text[last]));
        I_Line(CNoxString::FormatDirect("    <si><t%s>%s</t></si>\n", blanks ? " xml:space=\"preserve\"" : "",
                                        I_CellText(text).c_str()));
    }
    I_Line("</sst>\n");
}
