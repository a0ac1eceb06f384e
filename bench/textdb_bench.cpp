// Opens, changes and commits a text database of 10,000 rows and prints the
// time of each step.
#include "TextDB.h"
#include "BenchClock.h"
#include <stdio.h>
#include <string.h>

namespace {

// The step labels in main spell out 10,000 as text and have to be changed along with this value.
const int ROWS = 10000;

using bench::Now;

void Report(const char* step, double ms)
{
    printf("%-44s %9.2f ms\n", step, ms);
}

// Makes the database file: table Items with 10,000 rows of five columns.
bool MakeDatabase(const CString& path)
{
    // Removes the database and its backup left by an earlier run, so that CreateDB starts from
    // nothing.
    DeleteFileW(path);
    DeleteFileW(path + L".bkp");
    CTextDB db;
    if (!db.CreateDB(path) || !db.OpenDB(path, false) ||
        !db.SQL(L"create table Items rows ID number primary_key, Name text, Value float, "
                L"Flags dword, Blob data"))
        return false;
    CTextDB::FDB_TABLEINFO* table = db.GetRefTable(CString(L"Items"));
    // The values go straight into the columns, without an insert statement. Each pass must add one
    // value to every column, or the columns would differ in length and the rows no longer line up.
    for (int r = 0; r < ROWS; ++r) {
        long long id = r;
        char name[32];
        int n = sprintf(name, "Item number %05d", r);
        double value = r * 0.25;
        // Reaches 9,999 * 7 = 69,993, which is more than a 16-bit word can hold.
        DWORD flags = (DWORD)r * 7;
        BYTE blob[16];
        memset(blob, r & 0xFF, sizeof(blob));
        table->GetColumn(0)->AddValue((const BYTE*)&id, 8);
        // The length includes the closing zero: "Item number 00042" has 17 characters and is
        // stored with 18 bytes.
        table->GetColumn(1)->AddValue((const BYTE*)name, (WORD)(n + 1));
        table->GetColumn(2)->AddValue((const BYTE*)&value, 8);
        table->GetColumn(3)->AddValue((const BYTE*)&flags, 4);
        table->GetColumn(4)->AddValue(blob, sizeof(blob));
    }
    // Commit puts the rows into the file, from which main then loads them with a CTextDB of its
    // own.
    return db.SQL(L"commit");
}

} // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    CString path = CString(temp) + L"kelmio_textdb_bench.db";
    if (!MakeDatabase(path)) {
        printf("could not make the database\n");
        return 1;
    }
    WIN32_FILE_ATTRIBUTE_DATA info;
    GetFileAttributesExW(path, GetFileExInfoStandard, &info);
    printf("database of %d rows, %lu bytes\n", ROWS, info.nFileSizeLow);

    CTextDB db;
    double t0 = Now();
    // Once a step fails, ok keeps the later statements from running. Their times are still
    // printed, so the times count only if the last line says ok.
    bool ok = db.OpenDB(path, false);
    double t1 = Now();
    Report("open (load and parse)", t1 - t0);

    ok = ok && db.SQL(L"alter table Items insert Extra word, Note text");
    double t2 = Now();
    Report("alter table insert (2 columns x 10,000 rows)", t2 - t1);

    ok = ok && db.SQL(L"alter table Items modify Flags = number");
    double t3 = Now();
    Report("alter table modify (10,000 values)", t3 - t2);

    ok = ok && db.SQL(L"commit");
    double t4 = Now();
    Report("commit (backup, image, write, replace)", t4 - t3);

    // From here on a commit may return before its work is done. The time is therefore split in
    // two: how soon commit returns, and how long the next statement, a simple list of tables, has
    // to wait.
    db.SetThreadCommit(true);
    ok = ok && db.SQL(L"commit");
    double t5 = Now();
    ok = ok && db.SQL(L"list tables");
    double t6 = Now();
    Report("background commit: return of commit", t5 - t4);
    Report("background commit: next statement waited", t6 - t5);

    // Loads the file again and compares the number of rows, to show that the commits kept all of
    // them. The time printed covers closing, opening and counting.
    ok = ok && db.CloseDB() && db.OpenDB(path, true) && db.GetLineCount(L"Items") == ROWS;
    Report("reopen after commits", Now() - t6);
    // Closed first, as Windows may refuse to delete a file that is still open.
    db.CloseDB();
    DeleteFileW(path);
    DeleteFileW(path + L".bkp");
    printf(ok ? "ok\n" : "FAILED\n");
    return ok ? 0 : 1;
}
