// Runs a work script on the text database and prints the time of each step;
// textdb_sqlite_bench.py writes the script, and textdb_sqlite_c runs the same
// script on SQLite.
//
//   textdb_sqlite_bench <script> <database>
//
// Script lines (code page 1252):
//   N <rows>          the row count the script works with (first line)
//   T <step>          a timed step
//   S <statement>     a statement of the step
//   Q <statement>     a query of the step; every value of every row is read
//   O                 close and reopen the database
//   E <line>          a line of the engine's side only
//   L <line>          a line of SQLite's side only (skipped here)
// The database is made new and empty first and removed at the end.
// Output: one line "STEP <step> <rows> <ms> <result rows> <file bytes>" per
// step, the file's size taken after the step.
#include "TextDB.h"
#include "BenchClock.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

struct Action
{
    char kind; // 'S', 'Q' or 'O'
    CString text;
};

struct Step
{
    CString name;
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

bool ReadScript(const char* path, Database& database)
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
        if (line.size() >= 2 && line[0] == 'L' && line[1] == ' ')
            continue;
        if (line.size() >= 2 && line[0] == 'E' && line[1] == ' ')
            line.erase(0, 2);
        if (line.empty())
            continue;
        char kind = line[0];
        std::string rest = line.size() > 2 ? line.substr(2) : std::string();
        if (kind == 'N') {
            database.rows = atoi(rest.c_str());
        } else if (kind == 'T') {
            Step step;
            step.name = FromLine(rest);
            step.rows = database.rows;
            database.steps.push_back(step);
        } else if (database.steps.empty() || (kind != 'S' && kind != 'Q' && kind != 'O')) {
            ok = false;
        } else {
            Action a;
            a.kind = kind;
            a.text = FromLine(rest);
            database.steps.back().actions.push_back(a);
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
    (void)sink;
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

long long FileBytes(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return 0;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

int main(int argc, char** argv)
{
    Database file;
    file.rows = 0;
    if (argc < 3 || !ReadScript(argv[1], file)) {
        printf("usage: textdb_sqlite_bench <script> <database>\n");
        return 2;
    }
    file.path = FromLine(argv[2]);
    DeleteFileW(file.path);
    DeleteFileW(file.path + L".bkp");
    CTextDB db;
    if (!db.CreateDB(file.path) || !db.OpenDB(file.path, false)) {
        printf("FAILED to create %s\n", file.path.ToNarrow().c_str());
        return 1;
    }
    for (const Step& step : file.steps) {
        long long rows = 0;
        double t0 = bench::Now();
        if (!RunStep(db, file, step, &rows))
            return 1;
        double ms = bench::Now() - t0;
        printf("STEP %s %d %.3f %lld %lld\n", step.name.ToNarrow().c_str(), file.rows, ms, rows,
               FileBytes(file.path));
        fflush(stdout);
    }
    db.CloseDB();
    DeleteFileW(file.path);
    DeleteFileW(file.path + L".bkp");
    return 0;
}
