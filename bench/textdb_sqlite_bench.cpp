// Runs a work script on the text database and prints the time of each step;
// textdb_sqlite_bench.py writes the script and does the same work on SQLite.
//
// Script lines (code page 1252):
//   N <rows> <path>   a new, empty database file at path (opened)
//   T <step>          a timed step that runs once
//   R <step>          a timed step that only reads: run three times, best kept
//   S <statement>     a statement of the step
//   Q <statement>     a query of the step; every value of every row is read
//   O                 close and reopen the database
// Output: one line "STEP <step> <rows> <ms> <result rows>" per step.
#include "TextDB.h"
#include "BenchClock.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const int READ_RUNS = 3;

struct Action
{
    char kind; // 'S', 'Q' or 'O'
    CString text;
};

struct Step
{
    CString name;
    bool repeat;
    int rows;
    std::vector<Action> actions;
};

struct Database
{
    CString path;
    int rows;
    std::vector<Step> steps;
};

CString FromLine(const std::string& line)
{
    return CTextDB::I_FromDBText((const BYTE*)line.data(), (int)line.size());
}

bool ReadScript(const char* path, std::vector<Database>& databases)
{
    FILE* in = fopen(path, "rb");
    if (!in)
        return false;
    std::string line;
    int c;
    bool ok = true;
    while (ok) {
        line.clear();
        while ((c = fgetc(in)) != EOF && c != '\n')
            line += (char)c;
        if (c == EOF && line.empty())
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        char kind = line[0];
        std::string rest = line.size() > 2 ? line.substr(2) : std::string();
        if (kind == 'N') {
            Database db;
            size_t blank = rest.find(' ');
            db.rows = atoi(rest.c_str());
            db.path = FromLine(blank == std::string::npos ? std::string() : rest.substr(blank + 1));
            databases.push_back(db);
        } else if (databases.empty()) {
            ok = false;
        } else if (kind == 'T' || kind == 'R') {
            Step step;
            step.name = FromLine(rest);
            step.repeat = kind == 'R';
            step.rows = databases.back().rows;
            databases.back().steps.push_back(step);
        } else if (databases.back().steps.empty()) {
            ok = false;
        } else {
            Action a;
            a.kind = kind;
            a.text = FromLine(rest);
            databases.back().steps.back().actions.push_back(a);
        }
    }
    fclose(in);
    return ok;
}

// Reads every value of every result row: the bytes of each value are copied
// out, as a caller that uses them would.
long long ReadAllRows(CTextDB& db, const CString& table)
{
    CStringArray names;
    db.GetResultFieldNames(&names);
    std::vector<int> types((size_t)names.GetSize());
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        types[(size_t)i] = db.GetRowType(names.GetAt(i), table);
    long long rows = 0;
    std::string text;
    unsigned long long sum = 0;
    while (db.HasData()) {
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            const BYTE* value = (const BYTE*)db.GetDataPointer(names.GetAt(i));
            if (!value)
                continue;
            if (types[(size_t)i] == FDB_TYPE_TEXT) {
                text.assign((const char*)value);
                sum += text.size();
            } else {
                unsigned long long v = 0;
                memcpy(&v, value, 8);
                sum += v;
            }
        }
        ++rows;
        db.NextDataSet();
    }
    static volatile unsigned long long sink;
    sink = sum;
    return rows;
}

// The table a query reads from: the word after " from ".
CString QueryTable(const CString& query)
{
    int at = query.Find(L" from ");
    CString rest = at < 0 ? CString() : query.Mid(at + 6);
    rest.Trim();
    int blank = rest.Find(L' ');
    return blank < 0 ? rest : rest.Left(blank);
}

bool RunStep(CTextDB& db, const Database& file, const Step& step, long long* rows)
{
    *rows = 0;
    for (const Action& a : step.actions) {
        if (a.kind == 'O') {
            if (!db.CloseDB() || !db.OpenDB(file.path, false))
                return false;
        } else if (!db.SQL(a.text)) {
            CString message;
            db.GetLastError(&message);
            printf("FAILED %s: %s\n", a.text.ToNarrow().c_str(), message.ToNarrow().c_str());
            return false;
        } else if (a.kind == 'Q') {
            *rows += ReadAllRows(db, QueryTable(a.text));
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Database> databases;
    if (argc < 2 || !ReadScript(argv[1], databases)) {
        printf("usage: textdb_sqlite_bench <script>\n");
        return 2;
    }
    for (const Database& file : databases) {
        DeleteFileW(file.path);
        DeleteFileW(file.path + L".bkp");
        CTextDB db;
        if (!db.CreateDB(file.path) || !db.OpenDB(file.path, false)) {
            printf("FAILED to create %s\n", file.path.ToNarrow().c_str());
            return 1;
        }
        for (const Step& step : file.steps) {
            double best = -1;
            long long rows = 0;
            for (int run = 0; run < (step.repeat ? READ_RUNS : 1); ++run) {
                double t0 = bench::Now();
                if (!RunStep(db, file, step, &rows))
                    return 1;
                double ms = bench::Now() - t0;
                if (best < 0 || ms < best)
                    best = ms;
            }
            printf("STEP %s %d %.3f %lld\n", step.name.ToNarrow().c_str(), file.rows, best, rows);
            fflush(stdout);
        }
        db.CloseDB();
        DeleteFileW(file.path);
        DeleteFileW(file.path + L".bkp");
    }
    return 0;
}
