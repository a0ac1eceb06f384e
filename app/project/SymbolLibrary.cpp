// The symbol library: this container as the handle of "SymbolLibrary.lib".
#include "SymbolContainer.h"
#include "DBStatement.h"

namespace {

int DefaultAlert(LPCWSTR text)
{
    return AfxMessageBox(text, MB_OK);
}

CSymbolContainer::ALERTPROC g_pAlert = DefaultAlert;

const CDBStatement::ESCAPE SYM = CDBStatement::ESCAPE_SYMBOL;

} // namespace

CSymbolContainer::ALERTPROC CSymbolContainer::SetAlertProc(ALERTPROC proc)
{
    ALERTPROC previous = g_pAlert;
    g_pAlert = proc ? proc : DefaultAlert;
    return previous;
}

void CSymbolContainer::I_Alert(LPCWSTR text)
{
    g_pAlert(text);
}

void CSymbolContainer::ListLibrary()
{
    m_LibraryEntries.RemoveAll();
    if (!m_LibraryDB.GetDBOpen())
        return;
    if (!m_LibraryDB.SQL(L"select SymbolID, SymbolName, SymbolPath from tSymbolIndex "
                         L"order by SymbolPath asc, SymbolName asc"))
        return;
    for (; m_LibraryDB.HasData(); m_LibraryDB.NextDataSet()) {
        LIBRARY_ENTRY entry;
        entry.SymbolName = CDBStatement::Unescape(m_LibraryDB.GetField(L"SymbolName"), SYM);
        entry.SymbolPath = CDBStatement::Unescape(m_LibraryDB.GetField(L"SymbolPath"), SYM);
        entry.SymbolID = m_LibraryDB.GetIntField(L"SymbolID");
        m_LibraryEntries.Add(entry);
    }
}

bool CSymbolContainer::StoreInLibrary(CSymbolContainer* symbol, CString symbolPath, bool commit)
{
    if (!symbol || !m_LibraryDB.GetDBOpen()) {
        I_Alert(L"Symbol library save error 0x01");
        return false;
    }
    if (!symbol->SaveToDB(&m_LibraryDB, symbol->GetSymbolID(), symbolPath, commit)) {
        I_Alert(L"Symbol library save error 0x02");
        return false;
    }
    ListLibrary();
    return true;
}

bool CSymbolContainer::DeleteFromLibrary(CQorFileDB* database, int id, bool withIndexRow)
{
    if (!database)
        return false;
    if (withIndexRow &&
        !database->SQL(CDBStatement::Build(SYM, L"delete from tSymbolIndex where SymbolID = %d", {id})))
        return false;
    static const wchar_t* const statements[] = {
        L"delete from tInfo where SymbolIndex = %d",        L"delete from tPorts where SymbolIndex = %d",
        L"delete from tProperties where SymbolIndex = %d",  L"delete from tGfx where SymbolIndex = %d",
        L"delete from tBinary where SymbolIndex = %d",      L"delete from tCode where SymbolIndex = %d",
        L"delete from tUserObjects where SymbolIndex = %d",
    };
    for (const wchar_t* statement : statements)
        if (!database->SQL(CDBStatement::Build(SYM, statement, {id})))
            return false;
    return true;
}

bool CSymbolContainer::LoadLibrarySymbol(int id, CSymbolContainer* target)
{
    if (!target || !m_LibraryDB.GetDBOpen())
        return false;
    for (INT_PTR i = m_LibraryEntries.GetSize() - 1; i >= 0; --i)
        if (m_LibraryEntries[i].SymbolID == id)
            return target->LoadFromDB(&m_LibraryDB, id);
    target->Reset();
    return false;
}

int CSymbolContainer::GetLibraryEntries(CArray<LIBRARY_ENTRY, const LIBRARY_ENTRY&>* out)
{
    if (!out)
        return 0;
    out->RemoveAll();
    for (INT_PTR i = 0; i < m_LibraryEntries.GetSize(); ++i)
        out->Add(m_LibraryEntries[i]);
    return (int)out->GetSize();
}
