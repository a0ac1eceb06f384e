// The readers that take files from outside, fed 2,000 mutated inputs each
// (testdata/fuzz: the mutator with its fixed seed and the seed files): no
// crash, no hang (the case's time-out), and the process stays below 200 MB.
// Where a reader accepts an input, what it gives is checked for the
// promises it makes: a layout text read is written back as the same text,
// a form's tables stay within a form, a failed import keeps the old
// language file, a page text is taken whole or refused with its line, an
// EDS import is taken or leaves the dictionary as it was, and the export of
// what it took starts no line with a text of the file.
#include "../../testdata/fuzz/ReaderMutator.h"
#include "CFBFReader.h"
#include "CanOpenEditModel.h"
#include "CoreTestUtil.h"
#include "FormularScript.h"
#include "HelpSystem.h"
#include "ImageFiles.h"
#include "MFCApplication1Dlg.h"
#include "ProjectMainFrameModel.h"
#include "ShellTestUtil.h"
#include "QorZipArchive.h"
#include "Simple_XLSX_Reader.h"
#include "Splitter.h"
#include "StringHelper.h"
#include "TextDB.h"
#include "VectorGfxItem.h"
#include "VectorGfxSymbol.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <psapi.h>

namespace {

// Number of inputs per reader. The seeds take turns, so with three seed files the first two are
// mutated 667 times each and the third 666 times.
const int kMutations = 2000;
// Start value shared by the readers; Fuzz mixes the reader's name into it. Another value here
// gives each reader other inputs, and the input numbers of earlier failures then no longer fit.
const uint64_t kSeed = 0x4B454C4D494F3132ull;
const size_t kLimit = 256 * 1024;

// Gives the file's bytes unchanged; binary mode keeps CR LF as it stands. A file that cannot be
// opened gives an empty string and no error, so the callers check for that themselves.
std::string ReadTestdata(const std::string& name)
{
    std::ifstream in(std::string(KELMIO_TESTDATA "/") + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The seed files of one reader, as seeds.txt lists them.
std::vector<std::string> Seeds(const std::string& reader)
{
    // A missing list reads as empty text and so gives no seeds, which Fuzz reports.
    std::vector<std::string> seeds;
    std::istringstream list(ReadTestdata("fuzz/seeds.txt"));
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The first blank parts the reader's name from the path, so a path may hold blanks itself.
        // A line without a blank names no file and is passed over.
        size_t blank = line.find(' ');
        if (blank == std::string::npos || line.substr(0, blank) != reader)
            continue;
        std::string name = line.substr(blank + 1);
        // getline cuts at the line feed only; the CR of a CR LF list would stay on the name and
        // the file would not be found.
        while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
            name.pop_back();
        seeds.push_back(ReadTestdata(name));
        // A failed check does not end the loop, so one run names all the seed files that are
        // missing or empty.
        EXPECT_FALSE(seeds.back().empty()) << name;
    }
    return seeds;
}

// Asks for the length first and then converts. The length is given explicitly, so a zero byte
// inside a mutated input does not end it. With flags 0, invalid UTF-8 is replaced instead of
// making the call fail. Empty input gives an empty text.
CString Wide(const std::string& bytes, UINT codePage = CP_UTF8)
{
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring wide((size_t)(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), (int)bytes.size(), &wide[0], n);
    return CString(wide.c_str(), (int)wide.size());
}

// The way back from Wide, used here only to show texts in failure messages.
std::string Utf8(const CString& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string bytes((size_t)(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

// The peak is that of the whole process and never falls. A case that runs after others in the same
// process is measured with their peak included.
size_t PeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

// Runs each input through the reader; the input's number is in the trace
// of any failure.
template <typename READ>
void Fuzz(const std::string& reader, const std::vector<std::string>& tokens, READ read)
{
    std::vector<std::string> seeds = Seeds(reader);
    // Also guards the modulo below, which would divide by zero without seeds.
    ASSERT_FALSE(seeds.empty()) << reader;
    // A generator per reader, started from its name: a case run alone starts from the same value
    // as in a full run, whatever ran before it.
    readerfuzz::CMutator mutator(kSeed ^ std::hash<std::string>()(reader));
    for (int i = 0; i < kMutations; ++i) {
        const std::string& seed = seeds[(size_t)i % seeds.size()];
        std::string input = mutator.Mutate(seed, tokens, kLimit);
        // Lives until the end of this round, so a failure inside the callback is shown with, say,
        // "help input 17".
        SCOPED_TRACE(reader + " input " + std::to_string(i));
        read(input);
        // An ASSERT in the callback leaves only the callback. Without this check the loop would go
        // on with the next input; failed EXPECTs let it go on.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_LT(PeakMemory(), 200u * 1024 * 1024) << "the process's peak after " << reader;
}

// Hands out a pane window for every name asked for, so that a layout that
// is taken comes back whole.
class CFuzzReceiver : public CWnd
{
public:
    // Owns the panes by name; the splitters get plain pointers to them. The map may be emptied
    // only after the splitter using them is gone.
    std::map<CString, std::unique_ptr<CStatic>> windows;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The splitter asks for a pane by name and reads the answer from pWnd. The same name gets
        // the same window as long as the map is not emptied.
        if (message == SPLITTER_MSG_NOTIFY && wParam == CSplitter::EVT_PANEWANTED) {
            auto* info = reinterpret_cast<CSplitter::PANEINFO*>(lParam);
            if (info->strName.IsEmpty())
                return 0;
            std::unique_ptr<CStatic>& pane = windows[info->strName];
            // The lookup has just entered an empty pointer for a new name. A pane whose window was
            // destroyed along with its parent is replaced as well.
            if (!pane || !pane->GetSafeHwnd()) {
                pane = std::make_unique<CStatic>();
                pane->Create(info->strName, WS_CHILD, CRect(0, 0, 10, 10), this);
            }
            info->pWnd = pane.get();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The pane windows back home before a splitter goes, which would take
    // its children with it.
    void TakeBack()
    {
        for (auto& pane : windows)
            if (pane.second->GetSafeHwnd())
                pane.second->SetParent(this);
    }
};

} // namespace

TEST(ReaderFuzz, PaneLayouts)
{
    CFuzzReceiver receiver;
    ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"Fuzz", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 600, 400, nullptr, nullptr));
    // A text with the floating panes' prefix is a base splitter's.
    auto make = [&receiver](bool base) {
        // The kind of splitter is settled before the text is read, so each text needs a splitter
        // made for its prefix.
        auto s = std::make_unique<CSplitter>();
        s->Create(&receiver, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CSplitter::SPLITTER_HORZ, CRect(0, 0, 600, 400),
                  100, L"Fuzz");
        if (base) {
            s->SetBase();
            s->SetPaneWindow(CSplitter::PANE_1, nullptr);
        }
        // Must come before FromLayoutData, whose requests for panes the receiver answers.
        s->SetNotificationFilter(&receiver, 0);
        return s;
    };
    // The order matters: the panes go back to the receiver first, since destroying the splitter's
    // window would destroy its children. The map is emptied last, so the next splitter starts with
    // new panes.
    auto takeDown = [&receiver](std::unique_ptr<CSplitter>& s) {
        receiver.TakeBack();
        s->CleanUp(); // the floating panes too: their list is the process's
        s->DestroyWindow();
        receiver.windows.clear();
    };
    int taken = 0;
    // One token is split as "\x07""B" because a hex escape takes in all hex digits that follow:
    // "\x07B" would be one character. The T after \x0B is no hex digit and needs no split.
    Fuzz("layout", {"<!--", "[F:1|D:50.00|M:30|P1:{A|1011|200x200|0}|P2:{B|1011|200x200|0}|S1:{}|S2:{}\x0BT1:{}\t-1\x0BT2:{}\t-1]",
                    "\x07", "{", "}", "|0011|200x200|0", "S1:{", "\x0BT1:{A|1011|200x200|0\x07""B|1011|200x200|0}\t1",
                    "{P:{E|0010|140x90|0}|C:{310|220}}"},
         [&](const std::string& input) {
             CString text = Wide(input, CP_ACP);
             const bool base = text.Left(4) == L"LFP:";
             std::unique_ptr<CSplitter> s = make(base);
             if (s->FromLayoutData(text)) {
                 ++taken;
                 // Read and written, the text comes back as it was read.
                 CString written = s->GetLayoutData();
                 EXPECT_TRUE(written == text) << "written back: " << Utf8(written);
                 // Taken down before the second splitter is made, since both would be given the
                 // same pane windows for the same names.
                 takeDown(s);
                 std::unique_ptr<CSplitter> again = make(base);
                 EXPECT_TRUE(again->FromLayoutData(written));
                 EXPECT_TRUE(written == again->GetLayoutData());
                 takeDown(again);
             } else {
                 takeDown(s);
             }
         });
    // No check demands that an input is taken. The count shows how often the comparison above
    // really ran.
    std::printf("pane layouts: %d of %d inputs taken\n", taken, kMutations);
    receiver.windows.clear();
    receiver.DestroyWindow();
}

TEST(ReaderFuzz, HelpFiles)
{
    coretest::TempDir dir(L"kelmio_fuzz");
    CString path = dir.File(L"fuzz.qhf");
    Fuzz("help", {"#ENTRY:0:1:T\n", "#ENDENTRY\n", "#FORMAT: W = {0:0:Arial:16:0:700:0:0:0}\n", "#ENTRY:1:1:U\n",
                  "\t", ";", "W"},
         [&](const std::string& input) {
             ASSERT_TRUE(coretest::WriteAll(path, input));
             CHelpSystem help;
             help.LoadFromFile(path);
             CHelpSystem::CTopic* root = help.GetRoot();
             // The results do not matter here; the lookups make the case use the loaded topics as
             // well as load them. The root is used unchecked, so a damaged file must still leave
             // one.
             root->FindById(12345);
             root->FindByTitle(L"none");
         });
}

TEST(ReaderFuzz, FormScripts)
{
    Fuzz("form", {"FIELD\n{\n", "}\n", "POS = ", "SIZE = ", "CONNECT = ", "LABLECOLWIDTH = ", "NUMDECLARE\n{\n",
                  "TYPE = BUTTON\n", ",", "+"},
         [&](const std::string& input) {
             FormularScript::Parsed parsed;
             // Parse's result is not asked for: Layout has to cope with whatever fields were read
             // before an error.
             FormularScript::Parse(Wide(input), parsed);
             CNoxArray<int> widths, heights;
             FormularScript::Layout(parsed.fields, 25, widths, heights);
             // A position taken unchecked from the script would make these arrays grow with the
             // number in the text; the bound depends on MaxPosition alone.
             EXPECT_LE(widths.GetSize(), 2 * FormularScript::MaxPosition + 2);
             EXPECT_LE(heights.GetSize(), 2 * FormularScript::MaxPosition + 2);
         });
}

TEST(ReaderFuzz, VectorTexts)
{
    // The last token lies above the largest double, about 1.797e308, and so tries a number that
    // overflows on reading.
    Fuzz("vector", {"R", "P", "E", "l", "\x07", ";", "0,0;", "\x0C", "PD0,0;10,10\x0C", "R1.7976931348623157e309;"},
         [&](const std::string& input) {
             CString text = Wide(input, 1252);
             CVectorGfxItem item;
             item.FromText(text);
             CString written = item.ToText();
             // The first writing is compared with the second, not with the input, because a
             // damaged text may be read only in part. What was written once must then stay the
             // same.
             CVectorGfxItem again;
             again.FromText(written);
             EXPECT_TRUE(written == again.ToText()) << "written and read, the same text";
             CVectorGfxSymbol symbol;
             symbol.FromText(text);
             symbol.ToText();
         });
}

TEST(ReaderFuzz, CompoundFiles)
{
    coretest::TempDir dir(L"kelmio_fuzz");
    CString path = dir.File(L"fuzz.msg");
    // The length is given with each token because a string made from the bare literal would end at
    // its first zero byte; the token of four zeros would be empty.
    Fuzz("msg", {std::string(4, '\xFF'), std::string("\xFE\xFF\xFF\xFF", 4), std::string("\xFD\xFF\xFF\xFF", 4),
                 std::string("\x00\x00\x00\x00", 4), std::string("\xFF\xFF\xFF\x7F", 4)},
         [&](const std::string& input) {
             ASSERT_TRUE(coretest::WriteAll(path, input));
             CFBF_Reader reader;
             reader.ReadMsgFile(path);
         });
}

TEST(ReaderFuzz, Workbooks)
{
    coretest::TempDir dir(L"kelmio_fuzz");
    CString path = dir.File(L"fuzz.xlsx");
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The parts have to agree: rId1 leads through the relationships to worksheets/sheet1.xml, the
    // name under which the mutated sheet is packed below.
    const std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + ns +
                                 "\" xmlns:r=\"" + rel +
                                 "\"><sheets><sheet name=\"T\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas."
                             "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                             rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const std::string strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + ns +
                                "\"><si><t>eins</t></si><si><r><t>zw</t></r><r><t>ei</t></r></si></sst>";
    Fuzz("workbook", {"<c r=\"XFD1048576\" t=\"s\"><v>0</v></c>", "<row r=\"1048576\">", "</row>", "&#x10FFFF;",
                      "<c r=\"A1\"><v>1</v></c>", "_x0041_", "&amp;"},
         [&](const std::string& input) {
             // Only the sheet is mutated, and it is packed into a new archive each time. Mutating
             // the archive itself would mostly test the unpacking and seldom reach the sheet's
             // reader.
             CQorZipArchive zip;
             ASSERT_TRUE(zip.Create(path));
             zip.AddData(workbook.data(), workbook.size(), L"xl/workbook.xml");
             zip.AddData(rels.data(), rels.size(), L"xl/_rels/workbook.xml.rels");
             zip.AddData(input.data(), input.size(), L"xl/worksheets/sheet1.xml");
             zip.AddData(strings.data(), strings.size(), L"xl/sharedStrings.xml");
             ASSERT_TRUE(zip.Close());
             CSimple_XLSX_Reader reader;
             // The other parts are whole, so Read must succeed even when the sheet is damaged.
             EXPECT_TRUE(reader.Read(path));
             for (int s = 0; s < reader.GetSheetCount(); ++s) {
                 CSimple_XLSX_Reader::SHEET* sheet = reader.GetSheet(s);
                 // Compares addresses, not contents: two cells stored with the same column and row
                 // would fail, as the lookup can give only one of them.
                 for (int c = 0; c < sheet->cells.GetSize(); ++c)
                     EXPECT_EQ(&sheet->cells[c], sheet->FindCell(sheet->cells[c].col, sheet->cells[c].row));
             }
         });
}

TEST(ReaderFuzz, LanguageImports)
{
    coretest::TempDir shared(L"kelmio_fuzz_languages");
    const CString source = shared.File(L"Translation.txt"), target = shared.File(L"Languages.lpk");
    ASSERT_TRUE(coretest::WriteAll(source, ReadTestdata("shell/translation/good.txt")));
    {
        // A good import first, so that there is a language file which a refused one could damage.
        // The block ends the window before the file is read.
        shelltest::CImportWindow window(shared.Path());
        window.ImportTranslations();
    }
    std::string current = coretest::ReadAll(target);
    ASSERT_FALSE(current.empty());
    Fuzz("language", {"ID: 0\r\n", "ID: 1\r\n", "ID: -1\r\n", "GERMAN: ", "ENGLISH: ", "\r\n", "'", "/n", "#",
                      "_____"},
         [&](const std::string& input) {
             ASSERT_TRUE(coretest::WriteAll(source, input));
             shelltest::CImportWindow window(shared.Path());
             window.ImportTranslations();
             // Success is known only by its message box: exactly one box, starting with this text.
             // rfind from position 0 tests just the start, so the flags at the end do not matter.
             bool imported = window.m_Boxes.size() == 1 &&
                             window.m_Boxes[0].rfind(L"Language imported successfully |", 0) == 0;
             std::string now = coretest::ReadAll(target);
             if (imported) {
                 // A file that was taken holds languages and phrases.
                 CTextDB db;
                 ASSERT_TRUE(db.OpenDB(target, true));
                 EXPECT_TRUE(db.SQL(L"select id from tLanguageInfo") && db.GetDatasetCount() > 0);
                 EXPECT_TRUE(db.SQL(L"select id from tLanguageData") && db.GetDatasetCount() > 0);
                 db.CloseDB();
                 // The file just taken is what the next refused import has to leave alone.
                 current = now;
             } else {
                 EXPECT_TRUE(current == now) << "a refused import keeps the file";
             }
             // Holds for both outcomes: neither a taken nor a refused import may leave its .new
             // file behind.
             EXPECT_FALSE(CXFile::Exists(target + L".new"));
         });
}

TEST(ReaderFuzz, PageTexts)
{
    coretest::TempDir dir(L"kelmio_fuzz");
    const CString path = dir.File(L"fuzz.qhx"), again = dir.File(L"again.qhx");
    int taken = 0;
    Fuzz("pagetext", {"PAGE: 0x005c00\r\n", "EOF\r\n", "0x", "0x12345", "0xZZZZ", " ", "  ", "\r\n",
                      "PROJECT  : ", "PROG_ID  : 0x1\r\n", "\\r\\n"},
         [&](const std::string& input) {
             ASSERT_TRUE(coretest::WriteAll(path, input));
             CDataPageArray image;
             int n = LoadPageTextFile(path, image);
             // One more than the line feeds, for text after the last one: "a\nb" has two lines. An
             // error found at the end of the file still falls within this count.
             size_t lines = (size_t)std::count(input.begin(), input.end(), '\n') + 1;
             if (n < 0) {
                 // Refused whole, with a line of the file.
                 EXPECT_EQ(-1, n);
                 EXPECT_EQ(0, image.GetSize());
                 EXPECT_GE(GetHexFileErrorLine(), 1);
                 EXPECT_LE((size_t)GetHexFileErrorLine(), lines);
                 EXPECT_EQ(0, GetHexFileError().Find(CStringHelper::Format(L"Zeile %d: ", GetHexFileErrorLine())));
                 return;
             }
             ++taken;
             EXPECT_TRUE(GetHexFileError().IsEmpty());
             ASSERT_EQ(n, image.GetSize());
             // What was taken is written and read back into the same pages.
             ASSERT_TRUE(WritePageTextFile(again, image, CString(), true));
             CDataPageArray back;
             EXPECT_EQ(n, LoadPageTextFile(again, back));
             // The count check above does not stop the case, so the loop is also bounded by the
             // pages read back.
             for (int i = 0; i < n && i < back.GetSize(); ++i) {
                 // Checked before memcmp, which reads DATAPAGE_BYTES from both buffers.
                 ASSERT_EQ(DATAPAGE_BYTES, image[i].nSize);
                 EXPECT_EQ(image[i].nPageAddress, back[i].nPageAddress);
                 EXPECT_EQ(0, memcmp(image[i].pBuffer, back[i].pBuffer, DATAPAGE_BYTES)) << "page " << i;
             }
             FreeDataPages(back);
             FreeDataPages(image);
         });
    std::printf("page texts: %d of %d inputs taken\n", taken, kMutations);
}

TEST(ReaderFuzz, EdsImports)
{
    int taken = 0;
    Fuzz("eds", {"[1000]\r\n", "[2F02sub1]\r\n", "SubNumber=3\r\n", "DataType=0x0007\r\n", "AccessType=rww\r\n",
                 "DefaultValue=$NODEID+0x180\r\n", "CompactSubObj=255\r\n", "SupportedObjects=2147483647\r\n", "0x",
                 "=", "\r", "\n", "[", ";"},
         [&](const std::string& input) {
             CProjectMainFrameModel project;
             project.m_nGlobalProgId = 0x10;
             CCanOpenEditModel edit(&project);
             CString message;
             // The number of entries stands for the dictionary: a refused import that added or
             // removed some would show, together with a set modified flag.
             const int before = project.m_Project.canOpen.Dictionary.GetSize();
             CCanOpenEditModel::EnResult result = edit.ImportEdsText(Wide(input, 1252), message);
             if (result == CCanOpenEditModel::RESULT_REFUSED) {
                 EXPECT_FALSE(message.IsEmpty());
                 EXPECT_FALSE(edit.m_bModified);
                 EXPECT_EQ(before, project.m_Project.canOpen.Dictionary.GetSize());
                 return;
             }
             ++taken;
             CString eds = edit.ExportEdsText(L"fuzz.eds");
             // Cuts the export at CR LF only. A lone CR or LF that came in with a text of the file
             // therefore stays inside a line and is found below.
             for (int start = 0; start < eds.GetLength();) {
                 int end = eds.Find(L"\r\n", start);
                 ASSERT_GE(end, 0) << "the export ends without CR LF";
                 CString line = eds.Mid(start, end - start);
                 start = end + 2;
                 ASSERT_EQ(-1, line.FindOneOf(L"\r\n")) << Utf8(line);
                 if (!line.IsEmpty() && line.GetAt(0) != L'[') {
                     // The equals sign needs a key before it: in "ParameterName=x" it is found at
                     // 13, while "=x" gives 0 and a line without one gives -1; both fail.
                     ASSERT_GT(line.Find(L'='), 0) << Utf8(line);
                 }
             }
         });
    std::printf("EDS files: %d of %d inputs taken\n", taken, kMutations);
}
