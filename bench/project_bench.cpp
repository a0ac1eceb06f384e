// Saves, loads and generates the code of projects of growing size and prints
// the time of each step. A project of n placed symbols lies on 100 pages;
// each page holds groups of ten symbols (a source, eight gates wired to the
// two symbols before them, a sink), the first source of a page takes the
// value of the last sink of the page before through a page reference, and
// every page has a symbol that receives a CAN variable. Symbols carry ports,
// port flags, properties, graphic items and code as drawn symbols do.
//
//   project_bench.exe [sizes...]        (default 1000 5000 10000)
//   project_bench.exe --keep FOLDER ... also keeps each size's file there
//   project_bench.exe --steps ...       also prints the time of each
//                                       section of saving and loading
//
// The generation runs on the loaded project; its text must equal the text
// of the project before saving, or the run fails.
#include "BenchClock.h"
#include "CodeGenContext.h"
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "XFile.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace {

// Shape of every generated project. Fill derives positions from these numbers by division and
// remainder; 20 messages shared by 100 pages means pages 0, 20, 40, 60 and 80 all receive message
// 0x100.
const int PAGES = 100;
const int GROUP = 10;
const int RX_MESSAGES = 20;
const int RUNS = 3;

using bench::Now;

typedef CProjectSections PROJECT;

// The four graphic items differ in type and are shifted by 10 each, so a saved symbol carries
// varied drawing data; the last one has the symbol's name as its title.
CSymbolContainer* NewSymbol(const wchar_t* name, const wchar_t* description)
{
    CSymbolContainer* s = new CSymbolContainer();
    s->SetName(name);
    s->SetDescription(description);
    for (int g = 0; g < 4; ++g) {
        CSymbolContainer::GFXITEM& item = s->AddGfxItem(false);
        item.Type = g;
        item.Pos1 = {g * 10, 0};
        item.Pos2 = {g * 10 + 40, 30};
        item.Titel = g == 3 ? name : L"";
    }
    return s;
}

// Text properties pass 0 as value and put their content in text; numeric ones leave text empty.
// Both fields are set either way.
void AddProperty(CSymbolContainer* s, const wchar_t* name, int type, int value, bool isStatic = false,
                 const wchar_t* text = L"", const wchar_t* desc = L"")
{
    CSymbolContainer::PROPERTY& p = s->AddProperty();
    p.Name = name;
    p.Type = type;
    p.Value = value;
    p.Static = isStatic;
    p.TextValue = text;
    p.Desc = desc;
}

// start and end are local IDs, which begin at 1, not indexes into the symbol list. The port names
// must match those given to AddOutputPort and AddInputPort of the two symbols.
void Wire(PROJECT& p, int start, const wchar_t* out, int end, const wchar_t* in)
{
    CProjectFile::WIREDATA w;
    w.StartSymbolLID = start;
    w.OutName = out;
    w.EndSymbolLID = end;
    w.InName = in;
    w.RoutingInfo = L"10,20;30,40;50,60";
    p.wires.Add(w);
}

// Expects n of at least 1, since perPage is a divisor below; main drops smaller sizes. The result
// depends on n alone, so each run of one size works on the same project.
void Fill(PROJECT& p, int n)
{
    p.info.Name = L"Benchmark";
    p.info.Date = COleDateTime(2026, 1, 1, 12, 0, 0);
    for (int page = 0; page < PAGES; ++page)
        p.info.Pages.Add(CStringHelper::Format(L"Seite %d", page + 1));
    // Received CAN messages 0x100 up, two variables each.
    for (int m = 0; m < RX_MESSAGES; ++m)
        for (int row = 0; row < 3; ++row) {
            // Row 0 is the message itself, with type 0; rows 1 and 2 are its variables at offsets
            // 0 and 16. "Msg%d" has one placeholder and ignores the extra row argument.
            p.messages.Name.Add(CStringHelper::Format(row ? L"Var%d_%d" : L"Msg%d", m, row));
            p.messages.Type.Add((BYTE)(row ? 1 : 0));
            p.messages.ID.Add(0x100 + m);
            p.messages.Length.Add(8);
            p.messages.Offset.Add((WORD)(row ? (row - 1) * 16 : 0));
            p.messages.CycleTime.Add(100);
            p.messages.Flags.Add(2);
        }
    // Rounded up so that no page index reaches PAGES. With 1001 symbols, rounding down would give
    // 10 per page and put symbol 1000 on page 100; rounding up gives 11.
    const int perPage = (n + PAGES - 1) / PAGES;
    for (int i = 0; i < n; ++i) {
        int page = i / perPage;
        int first = page * perPage;
        // The last page used may be only partly filled, hence the limit to n: with 1005 symbols
        // and 11 per page, page 91 holds just symbols 1001 to 1004.
        int last = std::min(n, first + perPage) - 1;
        int inGroup = (i - first) % GROUP;
        int lid = i + 1;
        CSymbolContainer* s = nullptr;
        CProjectFile::SYMBOLPAGEREF place;
        // X counts from the start of the project, Y from the start of the page. Twenty neighbours
        // still get twenty different columns, so no two symbols of a page share a place.
        place.X = (i % 20) * 100;
        place.Y = ((i - first) / 20) * 100;
        place.BelongsToPage = page;
        // Tested before the group position, so the receiver takes the place of the first gate on
        // the page. It has an output named Out and no input, which the wiring of its neighbours
        // has to respect.
        if (i == first + 1) {
            // The page's receiver of a CAN variable.
            s = NewSymbol(L"CanRx", L"CAN receive");
            s->AddOutputPort(L"Out", CSymbolContainer::PORT_INT);
            s->SetBodyCode(L"Out = os_iaRxVarValue[0];\r\nif (os_cRxMsgReceived_os[0]) Out = Out;");
            AddProperty(s, L"INTERN", CSymbolContainer::PROP_BOOL, 1, true, L"", L"CAN_MSG");
            // Hexadecimal text of the ID that the message table holds as a number: page 21 gives
            // 0x100 + 1, so "101". Startbit 16 is the offset of that message's second variable.
            AddProperty(s, L"ID", CSymbolContainer::PROP_TXT, 0, true,
                        CStringHelper::Format(L"%x", 0x100 + page % RX_MESSAGES));
            AddProperty(s, L"Startbit", CSymbolContainer::PROP_INT, 16, true);
            AddProperty(s, L"Direction", CSymbolContainer::PROP_TXT, 0, true, L"Rx");
        } else if (inGroup == 0) {
            // A source; the page's first one takes the value of the page before.
            bool reference = i == first && page > 0;
            s = NewSymbol(reference ? L"RefIn" : L"Const", reference ? L"Page reference" : L"Constant");
            s->AddOutputPort(L"Out", CSymbolContainer::PORT_INT);
            AddProperty(s, L"Value", CSymbolContainer::PROP_INT, i % 100);
            s->SetBodyCode(reference ? L"" : L"Out = Value;");
            if (reference)
                place.PageRefId = page;
        } else if (inGroup == GROUP - 1 || i == last) {
            // A sink; the page's last one hands its value to the next page.
            bool reference = i == last && page + 1 < PAGES;
            // Both ends of a page reference carry the same PageRefId, the index of the receiving
            // page: the last sink of page 0 gets 1, and so does the first source of page 1.
            s = NewSymbol(reference ? L"RefOut" : L"Sink", reference ? L"Page reference" : L"Output");
            s->AddInputPort(L"In", CSymbolContainer::PORT_INT);
            s->AddLocalVar(L"Last", CSymbolContainer::PORT_INT);
            s->SetInitCode(L"Last = 0;");
            s->SetBodyCode(L"Last = In;");
            if (reference)
                place.PageRefId = page + 1;
            // The sink reads the symbol just before it. That output is called Out if the symbol is
            // the page's receiver or starts a group, otherwise it is a gate's Q.
            Wire(p, lid - 1, (i - 1 == first + 1 || (i - 1 - first) % GROUP == 0) ? L"Out" : L"Q", lid, L"In");
        } else {
            s = NewSymbol(CStringHelper::Format(L"Gate%d", i % 7), L"Logic gate");
            s->AddInputPort(L"A", CSymbolContainer::PORT_INT);
            s->AddInputPort(L"B", CSymbolContainer::PORT_INT);
            s->AddOutputPort(L"Q", CSymbolContainer::PORT_INT);
            AddProperty(s, L"Delay", CSymbolContainer::PROP_INT, i % 50);
            AddProperty(s, L"Invert", CSymbolContainer::PROP_BOOL, i % 2);
            s->SetInitCode(L"Q = 0;");
            s->SetBodyCode(L"Q = A > B ? A : B;\r\nif (Invert) Q = Delay - Q;");
            int groupStart = i - inGroup;
            // Takes a symbol index, not a local ID, and returns the output's name by the same rule
            // as for the sink.
            auto outOf = [&](int k) { return (k == groupStart || k == first + 1) ? L"Out" : L"Q"; };
            Wire(p, lid - 1, outOf(i - 1), lid, L"A");
            // The first gate after a group's source has only one predecessor in its group, so its
            // B stays unwired; without this test it would reach into the previous group.
            if (i - 2 >= groupStart)
                Wire(p, lid - 2, outOf(i - 2), lid, L"B");
        }
        // symbols, localIds, placements and portFlags are parallel lists: index i must mean the
        // same symbol in all four, so every pass adds exactly one entry to each.
        p.symbols.Add(s);
        p.localIds.Add(lid);
        p.placements.Add(place);
        CProjectFile::PORTNEGATIONS* flags = new CProjectFile::PORTNEGATIONS();
        for (int k = 0; k < s->m_Ports.GetSize(); ++k) {
            const CSymbolContainer::PORTVAR& port = s->m_Ports[k];
            if (port.Kind == CSymbolContainer::KIND_LOCAL)
                continue;
            CProjectFile::PORTNEGATION* flag = new CProjectFile::PORTNEGATION();
            flag->IsInput = port.Kind == CSymbolContainer::KIND_IN;
            flag->Name = port.Name;
            // Negates about every fifth input, so that both states occur in the file: symbol 4 has
            // the input at port index 1 negated, symbol 5 the one at index 0.
            flag->Negated = port.Kind == CSymbolContainer::KIND_IN && (i + k) % 5 == 0;
            flag->WireInit = k;
            flags->Add(flag);
        }
        p.portFlags.Add(flags);
    }
}

bool g_steps = false;

// The writers and readers of CProjectSections one by one, each timed.
void PrintSteps(PROJECT& p, const CString& path)
{
    CString line;
    double t = Now();
    // The call to be timed stands in the argument list, so it has finished before the lambda reads
    // the clock. Each step then starts where the one before it ended.
    auto step = [&](const wchar_t* name, bool ok) {
        double now = Now();
        line += CStringHelper::Format(L" %s %.1f%s", name, now - t, ok ? L"" : L" (failed)");
        t = now;
    };
    {
        CProjectFile file;
        step(L"open", file.Open(path, false));
        step(L"info", file.WriteProjectInfo(p.info));
        step(L"history", file.WriteHistory(p.history));
        step(L"config", file.WriteConfig(p.config));
        step(L"messages", file.WriteCanMessages(p.messages));
        step(L"canopen", file.WriteCanOpen(p.canOpen));
        step(L"symbols", file.WriteSymbols(p.symbols, p.localIds, p.placements, p.portFlags));
        step(L"wires", file.WriteWires(p.wires));
        step(L"j1939", file.WriteJ1939(p.j1939));
        file.Close();
        // The time shown as commit is that of Close, which runs after the last section is written.
        step(L"commit", true);
    }
    printf("  save ms:%ls\n", line.GetString());
    line.Empty();
    PROJECT q;
    // Restarted here so that printing the save line and constructing q do not count as opening.
    t = Now();
    {
        CProjectFile file;
        step(L"open", file.Open(path, true));
        step(L"info", file.ReadProjectInfo(q.info));
        step(L"history", file.ReadHistory(q.history));
        step(L"config", file.ReadConfig(q.config));
        step(L"messages", file.ReadCanMessages(q.messages));
        step(L"canopen", file.ReadCanOpen(q.canOpen));
        step(L"symbols", file.ReadSymbols(q.symbols, q.localIds, q.placements, q.portFlags));
        step(L"wires", file.ReadWires(q.wires));
        step(L"j1939", file.ReadJ1939(q.j1939));
        file.Close();
        step(L"close", true);
    }
    printf("  load ms:%ls\n", line.GetString());
}

// The file object is destroyed on return, so whatever it still does then falls within the time
// RunSize measures. The same holds for Load.
bool Save(PROJECT& p, const CString& path)
{
    CProjectFile file;
    return file.Open(path, false) && p.Save(file);
}

bool Load(PROJECT& p, const CString& path)
{
    CProjectFile file;
    return file.Open(path, true) && p.Load(file);
}

// Stands in for the clock during generation, so a time in the generated text cannot make two runs
// differ.
COleDateTime FixedTime()
{
    return COleDateTime(2026, 1, 1, 0, 0, 0);
}

bool Generate(PROJECT& p, CString& source)
{
    CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST records;
    for (INT_PTR i = 0; i < p.symbols.GetSize(); ++i) {
        CProjectFile::SYMBOLINFO record;
        record.symbol = p.symbols[i];
        record.LocalID = p.localIds[i];
        // The records point into the project's own lists, so p must stay alive and unchanged until
        // GenerateLogicCode returns.
        record.placement = &p.placements[i];
        record.portFlags = p.portFlags[i];
        records.Add(record);
    }
    CProjectFile::CODEGEN_CONTEXT context;
    context.m_Now = FixedTime;
    return context.GenerateLogicCode(&p.config, &p.j1939, &records, &p.messages, &p.canOpen, &p.wires, source);
}

double Best(const std::vector<double>& times)
{
    // Larger than any real time, so the first entry replaces it. The minimum is used because other
    // load on the machine can only lengthen a run.
    double best = 1e300;
    for (double t : times)
        best = std::min(best, t);
    return best;
}

// One size: the best of RUNS for each step. False when a step fails or the
// loaded project differs from the saved one.
bool RunSize(int n, const CString& path, const CString& keep)
{
    std::vector<double> save, load, generate;
    size_t bytes = 0, length = 0;
    int wires = 0;
    for (int run = 0; run < RUNS; ++run) {
        PROJECT project;
        Fill(project, n);
        CString expected;
        // The reference text is made outside the timed part. It must hold no error line, or two
        // equally faulty texts would pass the comparison below.
        if (!Generate(project, expected) || expected.Find(L"// [ERROR]") >= 0) {
            printf("generation of the new project failed\n");
            return false;
        }
        double t0 = Now();
        bool saved = Save(project, path);
        double t1 = Now();
        PROJECT loaded;
        bool read = Load(loaded, path);
        double t2 = Now();
        CString source;
        bool made = Generate(loaded, source);
        double t3 = Now();
        if (!saved || !read || !made || loaded.symbols.GetSize() != n ||
            loaded.wires.GetSize() != project.wires.GetSize()) {
            printf("failed: saved %d, loaded %d, generated %d, %d symbols, %d wires\n", saved, read, made,
                   (int)loaded.symbols.GetSize(), (int)loaded.wires.GetSize());
            return false;
        }
        if (source != expected) {
            printf("the loaded project generates another text than the saved one\n");
            return false;
        }
        save.push_back(t1 - t0);
        load.push_back(t2 - t1);
        generate.push_back(t3 - t2);
        bytes = (size_t)CXFile::GetFileLength(path);
        length = (size_t)source.GetLength();
        wires = (int)loaded.wires.GetSize();
    }
    // Runs after the measured loop, with a fresh project as those of the loop are gone, and writes
    // the file at path once more. The copy for --keep is taken after that.
    if (g_steps) {
        PROJECT project;
        Fill(project, n);
        PrintSteps(project, path);
    }
    if (!keep.IsEmpty())
        CopyFileW(path, CStringHelper::Format(L"%s\\project_%d.vdp", keep.GetString(), n), FALSE);
    printf("symbols %d wires %d file %zu bytes source %zu characters: save %.2f ms load %.2f ms generate %.2f ms\n",
           n, wires, bytes, length, Best(save), Best(load), Best(generate));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    CString path = CString(temp) + L"kelmio_project_bench.vdp";
    std::vector<int> sizes;
    CString keep;
    // A --keep without a following argument is ignored, as are arguments that atoi turns into zero
    // or less. The argument after --keep is always taken as the folder, even if it is a number.
    for (int a = 1; a < argc; ++a)
        if (strcmp(argv[a], "--keep") == 0 && a + 1 < argc)
            keep = CString(argv[++a]);
        else if (strcmp(argv[a], "--steps") == 0)
            g_steps = true;
        else if (atoi(argv[a]) > 0)
            sizes.push_back(atoi(argv[a]));
    if (sizes.empty())
        sizes = {1000, 5000, 10000};
    int result = 0;
    for (int n : sizes)
        if (!RunSize(n, path, keep)) {
            result = 1;
            // Leaves the loop instead of returning, so the temporary files are deleted after a
            // failure too.
            break;
        }
    DeleteFileW(path);
    DeleteFileW(path + L".bkp");
    return result;
}
