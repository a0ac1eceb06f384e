/*
 * Builds SQL statements from masked names and sends them through Run to one open text database.
 * Open and Create close the current file first but remember its path, so that a failure can bring
 * it back. The list methods copy their rows out of the database's current result, so callers may
 * run further statements while using them. Single edits commit at once, while AddVariable and
 * AddImportedGroup leave that to the caller, so a batch ends in one commit.
 */
#include "CanLibrary.h"
#include "DBStatement.h"
#include "XFile.h"

namespace {

const CDBStatement::ESCAPE ACUTE = CDBStatement::ESCAPE_ACUTE;

CString _I_Direction(bool isTx)
{
    return isTx ? L"Tx" : L"Rx";
}

} // namespace

// Masking a masked name changes nothing, as no tab or single quote is left in it; that is why
// callers may hand in names in either form.
CString CCanLibrary::Mask(const CString& name)
{
    // The engine stores a tab of a text as four blanks; a name masked the
    // same way is found again by the texts it was stored with.
    CString text = name;
    text.Replace(L"\t", L"    ");
    return CDBStatement::Escape(text, ACUTE);
}

bool CCanLibrary::Run(const CString& statement)
{
    return m_DB.SQL(statement);
}

// True when the statement runs and yields at least one row. A failure and an empty result both
// give false; a caller that must tell them apart uses Run, as the list methods do.
bool CCanLibrary::I_Select(const CString& statement)
{
    return Run(statement) && m_DB.HasData();
}

void CCanLibrary::Close()
{
    if (m_DB.GetDBOpen())
        m_DB.CloseDB();
    // Callers that may want to come back to this file have to copy the path before closing.
    m_strPath.Empty();
}

// An empty previous means that nothing was open before. The outcome is not reported: if reopening
// fails as well, no library is open and the path stays empty.
void CCanLibrary::I_Reopen(const CString& previous)
{
    if (!previous.IsEmpty())
        I_OpenChecked(previous);
}

// Expects m_DB to be closed. The version query needs an open database, so the file is opened first
// and closed again when the version reads 0; the path is set last, after the check.
bool CCanLibrary::I_OpenChecked(const CString& path)
{
    if (!m_DB.OpenDB(path, false))
        return false;
    if (GetVersion() == 0) {
        m_DB.CloseDB();
        return false;
    }
    m_strPath = path;
    return true;
}

int CCanLibrary::GetVersion()
{
    if (!m_DB.GetDBOpen())
        return 0;
    if (!I_Select(L"select Value from tProperties where Property = 'Version'"))
        return 0;
    CString text = m_DB.GetField(L"Value");
    text.Trim();
    // Only a decimal number counts; "1a" or an empty text is no version.
    if (text.IsEmpty())
        return 0;
    // wcstol leaves end at the first character it cannot use, and the number counts when that is
    // the terminator: "12" gives 12, "1.2" gives 0.
    wchar_t* end = nullptr;
    long value = wcstol(text.GetString(), &end, 10);
    return end && *end == 0 ? (int)value : 0;
}

bool CCanLibrary::Open(const CString& path)
{
    const CString previous = m_strPath;
    Close();
    if (I_OpenChecked(path))
        return true;
    I_Reopen(previous);
    return false;
}

bool CCanLibrary::Create(const CString& path)
{
    const CString previous = m_strPath;
    Close();
    if (!m_DB.CreateDB(path)) {
        I_Reopen(previous);
        return false;
    }
    // The chain stops at the first step that fails. The version written is 1, because
    // I_OpenChecked turns away a file whose version reads 0.
    bool ok = m_DB.OpenDB(path, false)
        && Run(L"create table tProperties rows Property text, Value text, ExtraInfo text")
        && Run(CDBStatement::Build(ACUTE,
                                   L"insert into tProperties (Property, Value, ExtraInfo) values ('Version', '%d', 'DB-Version')",
                                   {1}))
        && Run(L"create table tCanLib rows Library text, VarName text, Direction text, MsgID number, "
               L"Offset number, Length number, Extended number")
        && Commit();
    if (ok) {
        m_strPath = path;
        return true;
    }
    // The database lets go of the file before it is deleted; a .bkp file beside it goes as well.
    if (m_DB.GetDBOpen())
        m_DB.CloseDB();
    CXFile::Delete(path);
    if (CXFile::Exists(path + L".bkp"))
        CXFile::Delete(path + L".bkp");
    I_Reopen(previous);
    return false;
}

bool CCanLibrary::Commit()
{
    return Run(L"commit");
}

bool CCanLibrary::ListGroups(std::vector<GROUP>& groups)
{
    groups.clear();
    if (!Run(L"select Value, ExtraInfo from tProperties where Property = 'CAN_PATH' order by Value asc"))
        return false;
    // A library without groups skips the loop and still returns true, with an empty list.
    for (bool row = m_DB.HasData(); row; row = m_DB.NextDataSet()) {
        GROUP group;
        group.Name = m_DB.GetField(L"Value");
        group.Company = m_DB.GetField(L"ExtraInfo");
        groups.push_back(group);
    }
    return true;
}

bool CCanLibrary::GroupExists(const CString& group)
{
    return I_Select(CDBStatement::Build(
        ACUTE, L"select ExtraInfo from tProperties where Property = 'CAN_PATH' and Value = '%s'", {Mask(group)}));
}

// Inserts without looking for a group of the same name, so the caller has to ask GroupExists
// first.
bool CCanLibrary::AddGroup(const CString& group)
{
    return Run(CDBStatement::Build(
               ACUTE, L"insert into tProperties (Property, Value, ExtraInfo) values ('CAN_PATH', '%s', '')", {Mask(group)}))
        && Commit();
}

bool CCanLibrary::AddImportedGroup(const CString& group, const CString& company)
{
    return Run(CDBStatement::Build(
        ACUTE, L"insert into tProperties (Value, ExtraInfo, Property) values ('%s', '%s', 'CAN_PATH')",
        {Mask(group), Mask(company)}));
}

// The name is the sole link between the two tables, so both must change. The variables move first;
// if that update fails, the chain stops and the group row keeps its old name.
bool CCanLibrary::RenameGroup(const CString& newName, const CString& oldName)
{
    return Run(CDBStatement::Build(ACUTE, L"update table tCanLib set Library = '%s' where Library = '%s'",
                                   {Mask(newName), Mask(oldName)}))
        && Commit()
        && Run(CDBStatement::Build(
            ACUTE, L"update table tProperties set Value = '%s' where Property = 'CAN_PATH' and Value = '%s'",
            {Mask(newName), Mask(oldName)}))
        && Commit();
}

// One commit follows both deletes, so it is not reached when either of them fails.
bool CCanLibrary::DeleteGroup(const CString& group)
{
    // The variables go with the group row: a group created later under the
    // same name starts empty.
    return Run(CDBStatement::Build(ACUTE, L"delete from tProperties where Property = 'CAN_PATH' and Value = '%s'",
                                   {Mask(group)}))
        && Run(CDBStatement::Build(ACUTE, L"delete from tCanLib where Library = '%s'", {Mask(group)}))
        && Commit();
}

bool CCanLibrary::ListVariables(const CString& group, std::vector<VARIABLE>& variables)
{
    variables.clear();
    // Direction sorts descending because "Tx" comes after "Rx" in the alphabet and the Tx rows
    // have to come first.
    if (!Run(CDBStatement::Build(ACUTE,
                                 L"select VarName, Direction, MsgID, Offset, Length, Extended from tCanLib "
                                 L"where Library = '%s' order by Direction desc, VarName asc",
                                 {Mask(group)})))
        return false;
    for (bool row = m_DB.HasData(); row; row = m_DB.NextDataSet()) {
        VARIABLE variable;
        variable.VarName = m_DB.GetField(L"VarName");
        variable.IsTx = m_DB.GetField(L"Direction") == L"Tx";
        // The largest 29-bit identifier is 536870911, which fits a signed int, so the cast loses
        // nothing.
        variable.MsgID = (DWORD)m_DB.GetIntField(L"MsgID");
        variable.Offset = m_DB.GetIntField(L"Offset");
        variable.Length = m_DB.GetIntField(L"Length");
        variable.Extended = m_DB.GetIntField(L"Extended") != 0;
        variables.push_back(variable);
    }
    return true;
}

bool CCanLibrary::VariableExists(const CString& group, const CString& name)
{
    return I_Select(CDBStatement::Build(ACUTE, L"select VarName from tCanLib where Library = '%s' and VarName = '%s'",
                                        {Mask(group), Mask(name)}));
}

// With the direction in the condition, a Tx and an Rx variable of one group may share a name.
bool CCanLibrary::VariableExists(const CString& group, const CString& name, bool isTx)
{
    return I_Select(CDBStatement::Build(
        ACUTE, L"select VarName from tCanLib where Library = '%s' and VarName = '%s' and Direction = '%s'",
        {Mask(group), Mask(name), _I_Direction(isTx)}));
}

// The values follow the column list: Drehzahl as extended Tx with identifier 18, offset 8 and
// length 16 is stored as 'Drehzahl', 'Tx', 18, 8, 16, 1 after the group name.
bool CCanLibrary::AddVariable(const CString& group, const VARIABLE& variable)
{
    return Run(CDBStatement::Build(ACUTE,
                                   L"insert into tCanLib (Library, VarName, Direction, MsgID, Offset, Length, Extended) "
                                   L"values ('%s', '%s', '%s', %d, %d, %d, %d)",
                                   {Mask(group), Mask(variable.VarName), _I_Direction(variable.IsTx), (int)variable.MsgID,
                                    variable.Offset, variable.Length, variable.Extended ? 1 : 0}));
}

// The values follow the placeholders, not the parameters: new name, old name, group, direction.
// Two swapped names would still make a valid statement.
bool CCanLibrary::RenameVariable(const CString& group, bool isTx, const CString& newName, const CString& oldName)
{
    return Run(CDBStatement::Build(
               ACUTE,
               L"update table tCanLib set VarName = '%s' where VarName = '%s' and Library = '%s' and Direction = '%s'",
               {Mask(newName), Mask(oldName), Mask(group), _I_Direction(isTx)}))
        && Commit();
}

// Without the direction, a variable of the same name in the other direction would be deleted too.
bool CCanLibrary::DeleteVariable(const CString& group, bool isTx, const CString& name)
{
    return Run(CDBStatement::Build(ACUTE,
                                   L"delete from tCanLib where VarName = '%s' and Library = '%s' and Direction = '%s'",
                                   {Mask(name), Mask(group), _I_Direction(isTx)}))
        && Commit();
}
