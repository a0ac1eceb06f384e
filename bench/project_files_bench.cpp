// Time and peak memory of reading outside files of hostile or large shape:
// JSON (deep, many members, a long array, too deep), the small XML reader
// (many attributes, many elements), a workbook with two far-apart cells,
// a page-text file with a long line, the string-table import of a text for
// too big a table and an EDS with a huge object count. Without an argument
// the program starts itself once per case, so that every case has the peak
// memory of its own process, and prints one line per case; the targets are
// under a second and under 50 MB (the workbook: 100 MB). The memory is
// measured from the Linux side: project_files_bench.py runs the cases and
// reads each process's peak resident size.
#include "BenchClock.h"
#include "CanOpen.h"
#include "ImageFiles.h"
#include "NoxJSON.h"
#include "NoxStringTable.h"
#include "NoxXML.h"
#include "QorZipArchive.h"
#include "Simple_XLSX_Reader.h"
#include "StringHelper.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

using bench::Now;

// GetTempPathW ends the folder with a backslash, so the name is appended as it is.
CString TempFile(LPCWSTR name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return CString(folder) + name;
}

// Replaces a file left by an earlier run. False means that the file could not be created or that
// fewer bytes were written than given.
bool WriteBytes(const CString& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // The count is compared with the full size, not the cast one, so data too long for a DWORD
    // also gives false.
    bool ok = ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(h);
    return ok;
}

// The room is reserved at once, so that the appending never reallocates. n must not be negative,
// since it is cast to size_t.
std::string Repeat(const std::string& part, int n)
{
    std::string out;
    out.reserve(part.size() * (size_t)n);
    for (int i = 0; i < n; ++i)
        out += part;
    return out;
}

// Each case prepares its input (not timed) and returns what it timed, with
// a short note of the result.
typedef double (*CASE)(std::string& note);

// Nests 200 objects, the innermost holding a string of 1 << 20 = 1,048,576 characters, so a reader
// that copies the value at each level would copy about 200 MB. The clock covers the making of the
// object and the parsing, but not its release.
double JsonDeep(std::string& note)
{
    std::string text = Repeat("{\"a\":", 200) + "\"" + std::string(1 << 20, 'x') + "\"" + std::string(200, '}');
    double t0 = Now();
    CNoxJSON j;
    bool ok = j.FromString(text.c_str());
    double ms = Now() - t0;
    note = ok ? "read" : "refused";
    return ms;
}

// One flat object, {"k0":0,"k1":1,...}, with 100,000 different names. A reader that searches all
// earlier members for each new one would show here as quadratic time.
double JsonMembers(std::string& note)
{
    std::string text = "{";
    for (int i = 0; i < 100000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    double t0 = Now();
    CNoxJSON j;
    bool ok = j.FromString(text.c_str());
    double ms = Now() - t0;
    note = ok ? std::to_string(j.GetChildCount()) + " members" : "refused";
    return ms;
}

// The array stands beside a metadata member. Its first element is
// {"ItemCode":"A0","ItemName":"Item 0","Price":1.5}, and the others differ only in the number.
double JsonArray(std::string& note)
{
    std::string text = "{\"odata.metadata\":\"x\",\"value\":[";
    for (int i = 0; i < 20000; ++i)
        text += std::string(i ? "," : "") + "{\"ItemCode\":\"A" + std::to_string(i) + "\",\"ItemName\":\"Item " +
                std::to_string(i) + "\",\"Price\":1.5}";
    text += "]}";
    double t0 = Now();
    CNoxJSON j;
    bool ok = j.FromString(text.c_str());
    double ms = Now() - t0;
    note = (ok ? std::to_string(j.GetChildCount() - 1) + " elements of " : std::string("refused, ")) +
           std::to_string(text.size() / 1024) + " KB";
    return ms;
}

// The counterpart of JsonDeep: valid JSON with 30,000 levels in place of 200, where a refusal is
// the good result. A parser that calls itself for each level could run out of stack here. A text
// that is read after all shows only in the note.
double JsonTooDeep(std::string& note)
{
    std::string text = Repeat("{\"a\":", 30000) + "1" + std::string(30000, '}');
    double t0 = Now();
    CNoxJSON j;
    bool ok = j.FromString(text.c_str());
    double ms = Now() - t0;
    note = ok ? "read (expected a refusal)" : "refused";
    return ms;
}

// A single element <t a0="0" a1="1" .../>, so that all the work lies in the attributes.
double XmlAttributes(std::string& note)
{
    std::string text = "<t";
    for (int i = 0; i < 40000; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/>";
    double t0 = Now();
    CNoxXML x;
    bool ok = x.CreateFromString(text.c_str());
    // The record, with its attributes, is made when it is asked for.
    CNoxXML::XML_ITEM* t = ok ? x.GetItemByRefID(0) : nullptr;
    // Read only after GetItemByRefID, so that the time includes building the 40,000 attributes and
    // not just the scan of the text.
    double ms = Now() - t0;
    note = t ? std::to_string(t->m_Properties.GetSize()) + " attributes" : "failed";
    return ms;
}

// The elements counted over the records, as the workbook reader walks them.
double XmlElements(std::string& note)
{
    // 3 + 100,000 * 4 + 4 = 400,007 bytes, the size that the note prints.
    std::string text = "<r>" + Repeat("<e/>", 100000) + "</r>";
    double t0 = Now();
    CNoxXML x;
    bool ok = x.CreateFromString(text.c_str());
    int count = 0;
    // A negative reference ends the walk. It starts at the first child of r and goes from sibling
    // to sibling without asking for any record or tree item.
    for (int e = x.GetFirstChildRefID(x.FindRefID("r", 0)); e >= 0; e = x.GetNextSiblingRefID(e))
        ++count;
    double ms = Now() - t0;
    note = ok ? std::to_string(count) + " elements of " + std::to_string(text.size()) + " bytes" : "failed";
    return ms;
}

// The same with the item tree asked for (a tree item per element).
double XmlElementsTree(std::string& note)
{
    std::string text = "<r>" + Repeat("<e/>", 100000) + "</r>";
    double t0 = Now();
    CNoxXML x;
    bool ok = x.CreateFromString(text.c_str());
    // GetHierarchy is called inside the timed part because the tree is what this case adds to
    // XmlElements; the input is the same, so the two times can be compared.
    int items = x.GetHierarchy()->GetTotalCount();
    double ms = Now() - t0;
    note = ok ? std::to_string(items) + " items" : "failed";
    return ms;
}

// A sheet part as spreadsheet programs write it: 1,000 rows of 20 cells,
// every other cell a shared-string index, the others numbers.
std::string SheetPart(int rows, int cols)
{
    // The dimension names column T whatever cols is, so it fits only cols = 20, the value that the
    // callers pass.
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns="
                        "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:T" +
                        std::to_string(rows) + "\"/><sheetData>";
    for (int r = 1; r <= rows; ++r) {
        sheet += "<row r=\"" + std::to_string(r) + "\" spans=\"1:" + std::to_string(cols) + "\">";
        for (int c = 0; c < cols; ++c) {
            // One letter per column, so cols may be at most 26. For c = 0 and r = 1 the reference
            // is A1, for c = 19 and r = 1000 it is T1000.
            std::string ref = std::string(1, (char)('A' + c)) + std::to_string(r);
            // Even columns hold an index kept within 0 to 999 by the remainder, which matches the
            // 1,000 strings that XlsxSheet writes. C1 gets (1 * 20 + 2) % 1000 = 22. Odd columns
            // hold a number: B1 gets 1 * 7 + 1 and ".25", thus 8.25.
            if (c % 2 == 0)
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((r * cols + c) % 1000) + "</v></c>";
            else
                sheet += "<c r=\"" + ref + "\"><v>" + std::to_string(r * 7 + c) + ".25</v></c>";
        }
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

// The small XML reader on that part, every cell's value read in place
// over the records, as the workbook reader does.
double XmlSheetPart(std::string& note)
{
    // 1,000 rows of 20 cells, so a complete read counts 20,000 values.
    std::string text = SheetPart(1000, 20);
    double t0 = Now();
    CNoxXML x;
    bool ok = x.CreateFromString(text.c_str());
    int values = 0;
    const int data = x.FindRefID("worksheet/sheetData", 0);
    for (int row = x.GetFirstChildRefID(data); row >= 0; row = x.GetNextSiblingRefID(row))
        for (int cell = x.GetFirstChildRefID(row); cell >= 0; cell = x.GetNextSiblingRefID(cell)) {
            // The only child of a cell is its v element. A cell counts if it has a reference,
            // exactly one child and some content in it. v is tested for being negative before it
            // is used to ask for a sibling or content.
            int v = x.GetFirstChildRefID(cell);
            if (!x.GetItemAttribute(cell, "r").IsEmpty() && v >= 0 && x.GetNextSiblingRefID(v) < 0 &&
                !x.GetItemContent(v).IsEmpty())
                ++values;
        }
    double ms = Now() - t0;
    note = ok ? std::to_string(values) + " values of " + std::to_string(text.size()) + " bytes" : "failed";
    return ms;
}

// The same through the item tree with every cell's record made.
double XmlSheetPartMade(std::string& note)
{
    // The same text as in XmlSheetPart, so that the difference in time is the cost of the tree and
    // the records.
    std::string text = SheetPart(1000, 20);
    double t0 = Now();
    CNoxXML x;
    bool ok = x.CreateFromString(text.c_str());
    int values = 0;
    // Null when the path is not found; the loop condition tests data for that reason, and the
    // count then stays 0.
    CNoxTree::NOX_TREE_ITEM* data = x.GetHierarchy()->GetFirstPathItem("worksheet/sheetData");
    for (int r = 0; data && r < data->m_Children.GetSize(); ++r) {
        CNoxTree::NOX_TREE_ITEM* row = data->m_Children[r];
        for (int c = 0; c < row->m_Children.GetSize(); ++c) {
            CNoxTree::NOX_TREE_ITEM* cell = row->m_Children[c];
            // m_nIntValue of a tree item is the reference id of its record, and GetItemByRefID
            // makes that record. The number of children is tested first, so that m_Children[0]
            // exists when it is read.
            if (x.GetItemByRefID(cell->m_nIntValue) && cell->m_Children.GetSize() == 1 &&
                !x.GetItemByRefID(cell->m_Children[0]->m_nIntValue)->m_strContent.IsEmpty())
                ++values;
        }
    }
    double ms = Now() - t0;
    note = ok ? std::to_string(values) + " values of " + std::to_string(text.size()) + " bytes" : "failed";
    return ms;
}

// Reads a whole workbook rather than one part of it: unpacking, shared strings and cells are all
// in the time. The input is the sheet of the two XML cases before, packed with a workbook part and
// a table of strings.
double XlsxSheet(std::string& note)
{
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    std::string sheet = SheetPart(1000, 20);
    std::string strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + ns + "\" count=\"1000\">";
    // Entry i is "Text i", and its position is the index by which the cells refer to it. The sheet
    // uses indexes up to 999, so there must be 1,000 entries.
    for (int i = 0; i < 1000; ++i)
        strings += "<si><t>Text " + std::to_string(i) + "</t></si>";
    strings += "</sst>";
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + ns +
                           "\"><sheets><sheet name=\"T\" sheetId=\"1\"/></sheets></workbook>";
    CString path = TempFile(L"kelmio_sheet.xlsx");
    CQorZipArchive zip;
    // The parts are added one after another and the archive is closed before the reader opens the
    // path. The first step that fails skips the rest, and the case reports 0 ms with a note.
    if (!zip.Create(path) || !zip.AddData(workbook.data(), workbook.size(), L"xl/workbook.xml") ||
        !zip.AddData(strings.data(), strings.size(), L"xl/sharedStrings.xml") ||
        !zip.AddData(sheet.data(), sheet.size(), L"xl/worksheets/sheet1.xml") || !zip.Close()) {
        note = "cannot write the workbook";
        return 0;
    }
    double t0 = Now();
    CSimple_XLSX_Reader r;
    bool ok = r.Read(path);
    double ms = Now() - t0;
    // Stays null unless the read worked and gave exactly the one sheet written. The note then
    // shows the last cell as a check: column 19 and row 999 count from 0, so this is T1000,
    // written as 1000 * 7 + 19 and ".25", thus 7019.25.
    CSimple_XLSX_Reader::SHEET* read = ok && r.GetSheetCount() == 1 ? r.GetSheet(0) : nullptr;
    note = !read ? "not read"
                 : std::to_string(read->values.GetColCount()) + "x" + std::to_string(read->values.GetRowCount()) +
                       " cells, T1000 = " + read->values.GetValue(19, 999).c_str();
    DeleteFileW(path);
    return ms;
}

// Two cells at opposite corners of the largest sheet: 16,384 columns by 1,048,576 rows, about 17
// billion positions. A table with room for each position could not be held in memory, though the
// sheet part is only a few hundred bytes long. The cells have the type "str", with the text in the
// cell itself, so no shared strings part is needed.
double XlsxFarCells(std::string& note)
{
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" + ns +
                        "\"><dimension ref=\"A1:XFD1048576\"/><sheetData>"
                        "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c></row>"
                        "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"str\"><v>z</v></c></row></sheetData></worksheet>";
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + ns +
                           "\"><sheets><sheet name=\"T\" sheetId=\"1\"/></sheets></workbook>";
    CString path = TempFile(L"kelmio_far_cells.xlsx");
    CQorZipArchive zip;
    if (!zip.Create(path) || !zip.AddData(workbook.data(), workbook.size(), L"xl/workbook.xml") ||
        !zip.AddData(sheet.data(), sheet.size(), L"xl/worksheets/sheet1.xml") || !zip.Close()) {
        note = "cannot write the workbook";
        return 0;
    }
    double t0 = Now();
    CSimple_XLSX_Reader r;
    bool ok = r.Read(path);
    double ms = Now() - t0;
    // Three outcomes are told apart: the read failed, the read worked but marked the sheet as too
    // large, or the sheet was taken.
    note = !ok ? "not read" : r.GetSheetCount() == 1 && r.GetSheet(0)->tooLarge ? "sheet refused" : "sheet read";
    DeleteFileW(path);
    return ms;
}

double PageTextLine(std::string& note)
{
    std::string line;
    // Each word with its blank has 7 characters, so the loop stops at 65,715 words and 460,005
    // characters, all on one line.
    while (line.size() < 460000)
        line += "0xABCD ";
    CString path = TempFile(L"kelmio_long_line.qhx");
    // The long line follows a page heading, with CR LF after both lines.
    WriteBytes(path, "PAGE: 0x005c00\r\n" + line + "\r\n");
    CDataPageArray image;
    double t0 = Now();
    int result = LoadPageTextFile(path, image);
    double ms = Now() - t0;
    note = "result " + std::to_string(result);
    // The pages loaded into image are released here, after the clock has been read, so their
    // release is not part of the time.
    FreeDataPages(image);
    DeleteFileW(path);
    return ms;
}

double GetTokenLine(std::string& note)
{
    CString line;
    // Built in a std::wstring and handed over in one assignment, so that preparing the line does
    // not depend on how CString grows.
    std::wstring words;
    while (words.size() < 460000)
        words += L"0xABCD ";
    line = words.c_str();
    int count = 0;
    double t0 = Now();
    // GetToken must take the word off the front of line, as the loop ends only when line is empty.
    // With 65,715 words, a call that moved the whole rest of the text would make the time
    // quadratic.
    while (!line.IsEmpty()) {
        CStringHelper::GetToken(line, L' ');
        ++count;
    }
    double ms = Now() - t0;
    note = std::to_string(count) + " words";
    return ms;
}

double StringTableRefusal(std::string& note)
{
    // Only 2,003 bytes: one letter and 1,001 each of two control characters. The size of the text
    // therefore gives no hint of the size of the table it asks for.
    std::string text = "a" + std::string(1001, '\x07') + std::string(1001, '\x0b');
    double t0 = Now();
    CNoxStringTable table;
    bool ok = table.ImportFromString(CNoxString(text.c_str()));
    double ms = Now() - t0;
    note = ok ? "imported (expected a refusal)" : "refused";
    return ms;
}

double EdsCount(std::string& note)
{
    double t0 = Now();
    CCanOpen model;
    // The count is the largest signed 32-bit value, and no object is listed after it. A reader
    // that trusted it would make two billion lookups for nothing, and an int counter running up to
    // and including it would overflow.
    model.ReadEDS(L"[OptionalObjects]\r\nSupportedObjects=2147483647\r\n");
    double ms = Now() - t0;
    note = std::to_string(model.dictionary.GetSize()) + " objects";
    return ms;
}

// The name is both the label in the output and the argument by which main finds the case. It goes
// unquoted into the command line of the child process, so it must not contain blanks.
const struct
{
    const char* name;
    CASE run;
} CASES[] = {
    {"json_1mb_200_levels", JsonDeep},      {"json_100000_members", JsonMembers},
    {"json_array_20000_objects", JsonArray}, {"json_30000_levels", JsonTooDeep},
    {"xml_40000_attributes", XmlAttributes}, {"xml_100000_elements", XmlElements},
    {"xml_100000_elements_tree", XmlElementsTree}, {"xml_sheet_part_20000_cells", XmlSheetPart},
    {"xml_sheet_part_20000_made", XmlSheetPartMade}, {"xlsx_sheet_20000_cells", XlsxSheet},
    {"xlsx_a1_and_xfd1048576", XlsxFarCells}, {"pagetext_0.46mb_line", PageTextLine},
    {"gettoken_0.46mb_line", GetTokenLine},  {"stringtable_2kb_refusal", StringTableRefusal},
    {"eds_count_2147483647", EdsCount},
};

} // namespace

int main(int argc, char** argv)
{
    // With an argument the program is the child: it runs the one case of that name, prints its
    // line and ends. An unknown name gives exit code 1.
    if (argc > 1) {
        for (const auto& c : CASES)
            if (strcmp(argv[1], c.name) == 0) {
                std::string note;
                double ms = c.run(note);
                printf("%-28s %10.1f ms  %s\n", c.name, ms, note.c_str());
                return 0;
            }
        printf("unknown case %s\n", argv[1]);
        return 1;
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    printf("%-28s %13s\n", "case", "time");
    // The child processes write to the same output. Without this flush a buffered heading could
    // appear after their lines when the output goes to a file or a pipe.
    fflush(stdout);
    for (const auto& c : CASES) {
        // The program path is quoted because it may contain blanks.
        CString command = CString(L"\"") + self + L"\" " + CString(c.name);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line it is given, so it gets a modifiable copy
        // and not the text of the CString.
        std::wstring line = command.GetString();
        // TRUE lets the child inherit the handles, so that its line reaches a redirected output
        // too.
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            printf("%-28s cannot start\n", c.name);
            continue;
        }
        // One case at a time: cases running side by side would disturb each other's times and mix
        // up the order of the lines.
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        fflush(stdout);
    }
    return 0;
}
