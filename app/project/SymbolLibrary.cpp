// The symbol library: this container as the handle of "SymbolLibrary.lib".
#include "SymbolContainer.h"
#include "DBStatement.h"

namespace {

int DefaultAlert(LPCWSTR text)
{
    return AfxMessageBox(text, MB_OK);
}

// One handler for all containers; SetAlertProc puts the default in place of null, so I_Alert can
// call it unchecked.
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

// Clears the list before it asks the library, so a closed library or a failed select leaves an
// empty list, not an old one. LoadLibrarySymbol accepts just the ids found here.
void CSymbolContainer::ListLibrary()
{
    m_LibraryEntries.RemoveAll();
    if (!I_Library().GetDBOpen())
        return;
    if (!I_Library().SQL(L"select SymbolID, SymbolName, SymbolPath from tSymbolIndex "
                         L"order by SymbolPath asc, SymbolName asc"))
        return;
    for (; I_Library().HasData(); I_Library().NextDataSet()) {
        LIBRARY_ENTRY entry;
        entry.SymbolName = CDBStatement::Unescape(I_Library().GetField(L"SymbolName"), SYM);
        entry.SymbolPath = CDBStatement::Unescape(I_Library().GetField(L"SymbolPath"), SYM);
        entry.SymbolID = I_Library().GetIntField(L"SymbolID");
        m_LibraryEntries.Add(entry);
    }
}

// The symbol is saved under its own id; a negative one makes WriteSymbol find or insert the index
// row by name and path. The list is read again after a successful save, so new entries and changed
// paths show.
bool CSymbolContainer::StoreInLibrary(CSymbolContainer* symbol, CString symbolPath, bool commit)
{
    if (!symbol || !I_Library().GetDBOpen()) {
        I_Alert(L"Symbol library save error 0x01");
        return false;
    }
    if (!symbol->SaveToDB(&I_Library(), symbol->GetSymbolID(), symbolPath, commit)) {
        I_Alert(L"Symbol library save error 0x02");
        return false;
    }
    ListLibrary();
    return true;
}

const wchar_t* const* CSymbolContainer::SymbolRowTables(int& count)
{
    static const wchar_t* const tables[] = {L"tInfo", L"tPorts", L"tProperties", L"tGfx",
                                            L"tBinary", L"tCode", L"tUserObjects"};
    count = (int)(sizeof(tables) / sizeof(tables[0]));
    return tables;
}

bool CSymbolContainer::DeleteFromLibrary(CQorFileDB* database, int id, bool withIndexRow)
{
    return I_DeleteRows(database, id, withIndexRow, nullptr);
}

// Deletes the index row first when asked, then goes through the row tables, and returns at the
// first statement that fails. Without a batch each of the seven tables gets its delete.
bool CSymbolContainer::I_DeleteRows(CQorFileDB* database, int id, bool withIndexRow, const CSymbolBatch* batch)
{
    if (!database)
        return false;
    if (withIndexRow &&
        !database->SQL(CDBStatement::Build(SYM, L"delete from tSymbolIndex where SymbolID = %d", {id})))
        return false;
    // A table that is known to hold no row of the symbol needs no delete:
    // it would succeed without a change.
    int count = 0;
    const wchar_t* const* tables = SymbolRowTables(count);
    for (int t = 0; t < count; ++t) {
        if (batch && !batch->MayHoldKey(tables[t], id))
            continue;
        CString statement = CString(L"delete from ") + tables[t] + L" where SymbolIndex = %d";
        if (!database->SQL(CDBStatement::Build(SYM, statement, {id})))
            return false;
    }
    return true;
}

// An id that is not in the list read by ListLibrary is refused and the target emptied, so it
// cannot show an earlier symbol. A missing target or a closed library returns before that and
// leaves the target alone.
bool CSymbolContainer::LoadLibrarySymbol(int id, CSymbolContainer* target)
{
    if (!target || !I_Library().GetDBOpen())
        return false;
    for (INT_PTR i = m_LibraryEntries.GetSize() - 1; i >= 0; --i)
        if (m_LibraryEntries[i].SymbolID == id)
            return target->LoadFromDB(&I_Library(), id);
    target->Reset();
    return false;
}

int CSymbolContainer::GetLibraryEntries(CArray<LIBRARY_ENTRY, const LIBRARY_ENTRY&>* out)
{
    if (!out)
        return 0;
    // Whatever the caller's array held is replaced; the entries are copies in the list's order.
    out->RemoveAll();
    for (INT_PTR i = 0; i < m_LibraryEntries.GetSize(); ++i)
        out->Add(m_LibraryEntries[i]);
    return (int)out->GetSize();
}
