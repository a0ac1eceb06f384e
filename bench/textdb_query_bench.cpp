// Times a select with a where clause and an ordered select over a text
// database of 10,000 rows. With a path argument it also writes the same rows
// as SQL statements to that file, so that another engine can be timed on
// the same data (textdb_query_bench.py does so with sqlite3).
#include "TextDB.h"
#include "BenchClock.h"
#include <stdio.h>
#include <string.h>

namespace {

const int ROWS = 10000;
const int RUNS = 20;

const wchar_t* const QUERIES[] = {
    L"select ID, Name from Items where Flags > 35000 and Grp = 3",
    L"select ID, Name from Items order by Name desc",
    L"select ID, Value from Items where Grp = 1 order by Value desc, ID asc",
};

using bench::Now;

// Rows of table Items: ID number, Name text, Value float, Flags dword,
// Grp word; the same rows as SQL when out is given.
bool MakeRows(CTextDB& db, FILE* out)
{
    if (!db.SQL(L"create table Items rows ID number, Name text, Value float, Flags dword, Grp word"))
        return false;
    if (out)
        fprintf(out, "create table Items (ID integer, Name text, Value real, Flags integer, "
                     "Grp integer);\nbegin;\n");
    CTextDB::FDB_TABLEINFO* table = db.GetRefTable(CString(L"Items"));
    unsigned seed = 12345;
    for (int r = 0; r < ROWS; ++r) {
        seed = seed * 1103515245u + 12345u;
        long long id = r;
        char name[32];
        int n = sprintf(name, "Item %05u", (seed >> 8) % 100000);
        double value = (double)((seed >> 4) % 100000) * 0.25;
        DWORD flags = (DWORD)r * 7;
        WORD group = (WORD)((seed >> 16) % 8);
        table->GetColumn(0)->AddValue((const BYTE*)&id, 8);
        table->GetColumn(1)->AddValue((const BYTE*)name, (WORD)(n + 1));
        table->GetColumn(2)->AddValue((const BYTE*)&value, 8);
        table->GetColumn(3)->AddValue((const BYTE*)&flags, 4);
        table->GetColumn(4)->AddValue((const BYTE*)&group, 2);
        if (out)
            fprintf(out, "insert into Items values (%d, '%s', %.2f, %lu, %u);\n", r, name, value,
                    (unsigned long)flags, (unsigned)group);
    }
    if (out)
        fprintf(out, "commit;\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    CString path = CString(temp) + L"kelmio_textdb_query_bench.db";
    DeleteFileW(path);
    FILE* out = argc > 1 ? fopen(argv[1], "w") : nullptr;
    CTextDB db;
    bool ok = db.CreateDB(path) && db.OpenDB(path, false) && MakeRows(db, out);
    if (out)
        fclose(out);
    for (const wchar_t* query : QUERIES) {
        int rows = 0;
        double t0 = Now();
        for (int i = 0; i < RUNS && ok; ++i) {
            ok = db.SQL(query);
            rows = db.GetDatasetCount();
        }
        double ms = (Now() - t0) / RUNS;
        printf("%9.3f ms %6d rows  %s\n", ms, rows, CString(query).ToNarrow().c_str());
    }
    db.CloseDB();
    DeleteFileW(path);
    printf(ok ? "ok\n" : "FAILED\n");
    return ok ? 0 : 1;
}
