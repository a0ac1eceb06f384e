#include "ProjectSections.h"
#include "DBStatement.h"
#include "ProjectBackups.h"
#include "SymbolContainer.h"
#include "XFile.h"

void CProjectSections::Clear()
{
    for (INT_PTR i = 0; i < symbols.GetSize(); ++i)
        delete symbols[i];
    for (INT_PTR i = 0; i < portFlags.GetSize(); ++i)
        delete portFlags[i];
    for (int i = 0; i < j1939.PGNs.GetSize(); ++i)
        delete j1939.PGNs[i];
    symbols.RemoveAll();
    localIds.RemoveAll();
    placements.RemoveAll();
    portFlags.RemoveAll();
    j1939.PGNs.RemoveAll();
}

namespace {

// The version the program writes (the tables CProjectFile::CreateTables makes).
const int CURRENT_VERSION = 7;

// Files below the current version are read without their SAE J1939 rows
// (the sections then hold none); an upgrade carries those rows over as they
// stand, so that the new file keeps every value of the old one.
bool I_CarryJ1939Rows(CProjectFile& from, CProjectFile& to)
{
    if (!from.SQL(L"select PGN, Priority, DataSize, bTX, Cycle_time, Inhibit_time, VarName, MsgRefId, Offset, "
                  L"length, PointerIndex, Message_number from tSAEJ1939Dict order by id asc"))
        return false;
    CStringArray statements;
    for (; from.HasData(); from.NextDataSet()) {
        statements.Add(CDBStatement::Build(
            CDBStatement::ESCAPE_NONE,
            L"insert into tSAEJ1939Dict (PGN, Priority, DataSize, bTX, Cycle_time, Inhibit_time, VarName, MsgRefId, "
            L"Offset, length, PointerIndex, Message_number) values (%d, %d, %d, %d, %d, %d, '%s', %d, %d, %d, %d, %d)",
            {from.GetIntField(L"PGN"), from.GetIntField(L"Priority"), from.GetIntField(L"DataSize"),
             from.GetIntField(L"bTX"), from.GetIntField(L"Cycle_time"), from.GetIntField(L"Inhibit_time"),
             from.GetField(L"VarName"), from.GetIntField(L"MsgRefId"), from.GetIntField(L"Offset"),
             from.GetIntField(L"length"), from.GetIntField(L"PointerIndex"), from.GetIntField(L"Message_number")}));
    }
    for (INT_PTR i = 0; i < statements.GetSize(); ++i)
        if (statements[i].IsEmpty() || !to.SQL(statements[i]))
            return false;
    return true;
}

// Configuration rows of a kind that the reader does not know (it takes
// INPUT, OUTPUT and MODUL) are not in the sections either; they, too, are
// carried over as they stand.
bool I_CarryUnknownModules(CProjectFile& from, CProjectFile& to)
{
    if (!from.SQL(L"select TYPE, Flags, Name, SymbolFile, SymbolName, RefID, MuteModules, AlternateNames, "
                  L"AlternateSymbols from tConfigModul order by id asc"))
        return false;
    CStringArray statements;
    for (; from.HasData(); from.NextDataSet()) {
        CString type = from.GetField(L"TYPE");
        if (type == L"INPUT" || type == L"OUTPUT" || type == L"MODUL")
            continue;
        statements.Add(CDBStatement::Build(
            CDBStatement::ESCAPE_NONE,
            L"insert into tConfigModul (TYPE, Flags, Name, SymbolFile, SymbolName, RefID, MuteModules, "
            L"AlternateNames, AlternateSymbols) values ('%s', %d, '%s', '%s', '%s', %d, '%s', '%s', '%s')",
            {type, from.GetIntField(L"Flags"), from.GetField(L"Name"), from.GetField(L"SymbolFile"),
             from.GetField(L"SymbolName"), from.GetIntField(L"RefID"), from.GetField(L"MuteModules"),
             from.GetField(L"AlternateNames"), from.GetField(L"AlternateSymbols")}));
    }
    for (INT_PTR i = 0; i < statements.GetSize(); ++i)
        if (statements[i].IsEmpty() || !to.SQL(statements[i]))
            return false;
    return true;
}

} // namespace

bool CProjectSections::I_Write(CProjectFile& file)
{
    return file.WriteProjectInfo(info) && file.WriteHistory(history) && file.WriteConfig(config) &&
           file.WriteCanMessages(messages) && file.WriteCanOpen(canOpen) &&
           file.WriteSymbols(symbols, localIds, placements, portFlags) && file.WriteWires(wires) &&
           file.WriteJ1939(j1939);
}

bool CProjectSections::Save(CProjectFile& file)
{
    if (!file.GetDBOpen() || file.m_NewFile)
        return I_Write(file);

    // An existing file keeps the tables of the version that wrote it, and the
    // writers only add rows: the project is written whole into a new file of
    // the current tables beside it, the old file goes to the numbered
    // backups, and the new one takes its place and is opened as before.
    const CString path = file.GetOpenPath();
    const CString written = path + L".tmp";
    {
        CProjectFile out;
        bool ok = out.Open(written, false) && I_Write(out) && I_CarryUnknownModules(file, out);
        if (ok && file.m_FileVersion < CURRENT_VERSION && j1939.PGNs.GetSize() == 0)
            ok = I_CarryJ1939Rows(file, out);
        if (!ok) {
            out.CloseDB();
            CXFile::Delete(written);
            return false;
        }
        out.Close();
        // The commit's copy of the fresh scratch file is of no use.
        CXFile::Delete(written + L".bkp");
    }
    file.Close();
    if (!CProjectBackups::RotateBackups(path) || !CXFile::Delete(path) || !CXFile::Rename(written, path)) {
        CXFile::Delete(written);
        file.Open(path, true);
        return false;
    }
    return file.Open(path, true);
}

bool CProjectSections::Load(CProjectFile& file, bool withHistory)
{
    Clear();
    return file.ReadProjectInfo(info) && (!withHistory || file.ReadHistory(history)) && file.ReadConfig(config) &&
           file.ReadCanMessages(messages) && file.ReadCanOpen(canOpen) &&
           file.ReadSymbols(symbols, localIds, placements, portFlags) && file.ReadWires(wires) &&
           file.ReadJ1939(j1939);
}
