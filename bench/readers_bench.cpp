// Times the readers on the inputs that once took them minutes or gigabytes:
// a help file of 20,000 formats over 100,000 words, one of one name
// defined 20,000 times, one of 20,000 repeated ids along a chain, one of a
// 100,000-deep chain of topics, vector items of 25,000 to 200,000 points
// and of a huge and an endless rotation, a layout
// text nested 1,000 deep and a form script with a position of half a
// billion. Each should end well within a second; the peak memory of the
// process is printed at the end.
#include "BenchClock.h"
#include "FormularScript.h"
#include "HelpSystem.h"
#include "Splitter.h"
#include "VectorGfxSymbol.h"
#include <psapi.h>
#include <stdio.h>
#include <string>

namespace {

using bench::Now;

void Report(const char* step, double ms) { printf("%-44s %10.2f ms\n", step, ms); }

CString TempFile(const wchar_t* name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return CString(base) + name;
}

bool Write(const CString& path, const std::string& data)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(h, data.data(), (DWORD)data.size(), &written, nullptr) && written == data.size();
    CloseHandle(h);
    return ok;
}

} // namespace

int main()
{
    {
        std::string data;
        for (int i = 0; i < 20000; ++i)
            data += "#FORMAT: $F" + std::to_string(i) + "$ = {" + std::to_string(i) + ":0:Arial:16:0:400:0:0:0}\n";
        data += "#ENTRY:0:1:Lang\n";
        for (int i = 0; i < 100000; ++i)
            data += (i % 1000 == 0) ? "$F" + std::to_string(i / 1000) + "$\n" : "wort\n";
        data += "#ENDENTRY\n";
        CString path = TempFile(L"bench_formats.qhf");
        Write(path, data);
        CHelpSystem help;
        double t = Now();
        help.LoadFromFile(path);
        Report("help: 20,000 formats over 100,000 words", Now() - t);
        DeleteFileW(path);
    }
    {
        // One name defined 20,000 times: the first definition replaces it,
        // the others find nothing left to replace.
        std::string data;
        for (int i = 0; i < 20000; ++i)
            data += "#FORMAT: $F$ = {" + std::to_string(i) + ":0:Arial:16:0:400:0:0:0}\n";
        data += "#ENTRY:0:1:Lang\n";
        for (int i = 0; i < 100000; ++i)
            data += (i % 1000 == 0) ? "$F$\n" : "wort\n";
        data += "#ENDENTRY\n";
        CString path = TempFile(L"bench_one_format.qhf");
        Write(path, data);
        CHelpSystem help;
        double t = Now();
        help.LoadFromFile(path);
        Report("help: one format name defined 20,000 times", Now() - t);
        DeleteFileW(path);
    }
    {
        // A chain of 20,000 topics, then under each one more child, all of
        // one id: the first of them stays the one a search finds.
        std::string data;
        for (int i = 1; i <= 20000; ++i)
            data += "#ENTRY:" + std::to_string(i - 1) + ":" + std::to_string(i) + ":T\n#ENDENTRY\n";
        for (int i = 1; i <= 20000; ++i)
            data += "#ENTRY:" + std::to_string(i) + ":999999:R\n#ENDENTRY\n";
        CString path = TempFile(L"bench_repeated_ids.qhf");
        Write(path, data);
        CHelpSystem help;
        double t = Now();
        help.LoadFromFile(path);
        Report("help: 20,000 repeated ids along a chain", Now() - t);
        DeleteFileW(path);
    }
    {
        std::string data;
        for (int i = 1; i <= 100000; ++i)
            data += "#ENTRY:" + std::to_string(i - 1) + ":" + std::to_string(i) + ":T\n#ENDENTRY\n";
        CString path = TempFile(L"bench_chain.qhf");
        Write(path, data);
        double t = Now();
        {
            CHelpSystem help;
            help.LoadFromFile(path);
        }
        Report("help: 100,000-deep chain read and freed", Now() - t);
        DeleteFileW(path);
    }
    // Growing sizes: linear reading takes about twice the time for twice
    // the points.
    for (int count : {25000, 50000, 100000, 200000}) {
        CString item = L"T2;P10,20;E30,0;R0.0;L1;B0;F16777215;f\aArial\a;r0;s12;w700;t\a\a;l";
        for (int i = 0; i < count; ++i)
            item.AppendFormat(L"%d,%d;", i % 1000, i % 777);
        CString text = CString(L"PD0,0;30,0") + (wchar_t)0x0C + item;
        CVectorGfxSymbol symbol;
        double t = Now();
        symbol.FromText(text);
        char step[64];
        snprintf(step, sizeof(step), "vector: symbol item of %d points", count);
        Report(step, Now() - t);
    }
    for (const wchar_t* rotation : {L"1e20", L"inf"}) {
        CString text = CString(L"PD0,0;30,0") + (wchar_t)0x0C + L"T1;P0,0;E30,0;R" + rotation + L";l";
        CVectorGfxSymbol symbol;
        double t = Now();
        symbol.FromText(text);
        symbol.Rotate90(1, true);
        char step[64];
        snprintf(step, sizeof(step), "vector: R%ls read and turned", rotation);
        Report(step, Now() - t);
    }
    {
        CString text = L"[F:2|D:50.00|M:30|P1:{A|1011|200x200|0}|P2:{B|0011|200x200|0}|S1:{}|S2:{}\vT1:{}\t-1"
                       L"\vT2:{}\t-1]";
        for (int n = 1; n < 1000; ++n)
            text = L"[F:2|D:50.00|M:30|P1:{A|1011|200x200|0}|P2:{|0011|200x200|0}|S1:{}|S2:{" + text +
                   L"}\vT1:{}\t-1\vT2:{}\t-1]";
        CSplitter splitter;
        double t = Now();
        bool read = splitter.FromLayoutData(text);
        Report(read ? "layout: 1,000 levels (read!)" : "layout: 1,000 levels refused", Now() - t);
    }
    {
        FormularScript::Parsed parsed;
        double t = Now();
        FormularScript::Parse(L"FIELD\n{\nPOS = 1,499999999\n}\n", parsed);
        CNoxArray<int> widths, heights;
        FormularScript::Layout(parsed.fields, 25, widths, heights);
        Report("form: a position of half a billion", Now() - t);
    }
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    printf("%-44s %10.1f MB\n", "peak working set", counters.PeakWorkingSetSize / 1048576.0);
    return 0;
}
