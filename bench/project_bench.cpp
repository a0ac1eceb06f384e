// Saves and loads a project of 1,000 placed symbols and 1,500 wires through
// the project file and prints the time of each. With a path argument it also
// writes the rows of the saved file as SQL statements to that file, so that
// another engine can be timed on the same rows (project_bench.py does so
// with python's sqlite3).
#include "BenchClock.h"
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "TextDB.h"
#include <stdio.h>

namespace {

const int SYMBOLS = 1000;
const int WIRES = 1500;

using bench::Now;

typedef CProjectSections PROJECT;

void Fill(PROJECT& p)
{
    p.info.Name = L"Benchmark";
    p.info.Pages.Add(L"Main");
    for (int i = 0; i < SYMBOLS; ++i) {
        CSymbolContainer* s = new CSymbolContainer();
        s->SetName(CStringHelper::Format(L"Gate%d", i % 20));
        s->SetDescription(L"Logic gate");
        s->AddInputPort(L"A", CSymbolContainer::PORT_BOOL);
        s->AddInputPort(L"B", CSymbolContainer::PORT_BOOL);
        s->AddOutputPort(L"Q", CSymbolContainer::PORT_BOOL);
        CSymbolContainer::PROPERTY& delay = s->AddProperty();
        delay.Name = L"Delay";
        delay.Type = CSymbolContainer::PROP_INT;
        delay.Value = i;
        for (int g = 0; g < 4; ++g) {
            CSymbolContainer::GFXITEM& item = s->AddGfxItem(false);
            item.Type = g;
            item.Pos1 = {g * 10, 0};
            item.Pos2 = {g * 10 + 40, 30};
            item.Titel = g == 3 ? L"&" : L"";
        }
        s->SetBodyCode(L"Q = A && B;\r\nif (Q) { Count++; }");
        p.symbols.Add(s);
        p.localIds.Add(i + 1);
        CProjectFile::SYMBOLPAGEREF place;
        place.X = (i % 40) * 100;
        place.Y = (i / 40) * 100;
        p.placements.Add(place);
        CProjectFile::PORTNEGATIONS* flags = new CProjectFile::PORTNEGATIONS();
        CProjectFile::PORTNEGATION* a = new CProjectFile::PORTNEGATION();
        a->IsInput = true;
        a->Name = L"A";
        a->Negated = (i % 3) == 0;
        flags->Add(a);
        p.portFlags.Add(flags);
    }
    for (int i = 0; i < WIRES; ++i) {
        CProjectFile::WIREDATA w;
        w.StartSymbolLID = i % SYMBOLS + 1;
        w.EndSymbolLID = (i * 7 + 1) % SYMBOLS + 1;
        w.OutName = L"Q";
        w.InName = i % 2 ? L"A" : L"B";
        w.RoutingInfo = L"10,20;30,40;50,60";
        p.wires.Add(w);
    }
}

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

// Every table of the file as SQL: a create statement and one insert per row.
bool Dump(const CString& path, const CString& target)
{
    CTextDB db;
    if (!db.OpenDB(path, true))
        return false;
    FILE* out = _wfopen(target.GetString(), L"wb");
    if (!out)
        return false;
    CStringArray tables;
    db.GetAvailableTables(&tables);
    for (INT_PTR t = 0; t < tables.GetSize(); ++t) {
        CStringArray columns;
        db.GetRowsInTable(&columns, tables[t]);
        CString create = L"CREATE TABLE " + tables[t] + L" (";
        CStringArray used;   // SQLite's names ignore letter case: id and ID clash
        for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
            int type = db.GetRowType(columns[c], tables[t]);
            CString name = columns[c];
            for (INT_PTR u = 0; u < used.GetSize(); ++u)
                if (used[u].CompareNoCase(name) == 0)
                    name += L"_2";
            used.Add(name);
            create += (c ? L", " : L"") + name +
                      (type == FDB_TYPE_TEXT ? L" TEXT" : type == FDB_TYPE_FLOAT ? L" REAL" : L" INTEGER");
        }
        fprintf(out, "%s);\n", (create).ToNarrow(CP_UTF8).c_str());
        if (columns.GetSize() == 0 || !db.SQL(L"select * from " + tables[t]))
            continue;
        for (; db.HasData(); db.NextDataSet()) {
            CString insert = L"INSERT INTO " + tables[t] + L" VALUES (";
            for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
                CString value = db.GetField(columns[c]);
                int type = db.GetRowType(columns[c], tables[t]);
                if (type == FDB_TYPE_TEXT) {
                    value.Replace(L"'", L"''");
                    value = L"'" + value + L"'";
                } else if (value.IsEmpty()) {
                    value = L"0";
                }
                insert += (c ? L", " : L"") + value;
            }
            fprintf(out, "%s);\n", insert.ToNarrow(CP_UTF8).c_str());
        }
    }
    fclose(out);
    db.CloseDB();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    CString path = CString(temp) + L"kelmio_project_bench.vdp";
    PROJECT project;
    Fill(project);
    double t0 = Now();
    bool saved = Save(project, path);
    double t1 = Now();
    PROJECT loaded;
    bool read = Load(loaded, path);
    double t2 = Now();
    if (!saved || !read || loaded.symbols.GetSize() != SYMBOLS || loaded.wires.GetSize() != WIRES) {
        printf("failed: saved %d, loaded %d, %d symbols, %d wires\n", saved, read, (int)loaded.symbols.GetSize(),
               (int)loaded.wires.GetSize());
        return 1;
    }
    printf("save %d symbols, %d wires %12.2f ms\n", SYMBOLS, WIRES, t1 - t0);
    printf("load %d symbols, %d wires %12.2f ms\n", SYMBOLS, WIRES, t2 - t1);
    printf("file size %llu bytes\n", (unsigned long long)CXFile::GetFileLength(path));
    if (argc > 1 && !Dump(path, CString(argv[1])))
        return 2;
    DeleteFileW(path);
    DeleteFileW(path + L".bkp");
    return 0;
}
