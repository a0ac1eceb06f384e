// Life of a text database: create, open, close, commit (also in a background
// thread), rollback, and the catalogue getters.
#include "TextDB.h"
#include "TextDBStore.h"
#include "XFile.h"

namespace {

HANDLE OpenProbe(const CString& path, DWORD access)
{
    return CreateFileW(path.GetString(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

CTextDB::CTextDB()
    : m_bOpen(false), m_bCommitEnded(true), m_bThreadCommit(false), m_bReadOnly(false),
      m_dwEndTime(0), m_dwStartTime(0), m_dwLastError(0), m_strVersion(L"3.4.2.4"),
      m_nResultRows(0), m_nResultPos(0), m_pBinaryValues(nullptr), m_nNextBinaryValue(0), m_hCommitThread(nullptr),
      m_dwCommitResult(0)
{
    m_hCommitIdle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

CTextDB::~CTextDB()
{
    I_WaitCommit();
    if (m_bOpen) {
        ClearDataSet();
        I_FreeTables(m_Tables);
        m_strPath.Empty();
        m_bOpen = false;
    }
    if (m_hCommitIdle)
        CloseHandle(m_hCommitIdle);
}

bool CTextDB::CreateDB(CString path)
{
    // A file that can be read already is a database. One that cannot be
    // opened (held by another process) is never emptied either: creating it
    // then fails.
    HANDLE existing = OpenProbe(path, GENERIC_READ);
    if (existing != INVALID_HANDLE_VALUE) {
        CloseHandle(existing);
        return SetError(5);
    }
    HANDLE file = CreateFileW(path.GetString(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return SetError(6);
    CloseHandle(file);
    file = OpenProbe(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE)
        return SetError(6);
    CloseHandle(file);
    return true;
}

bool CTextDB::OpenDB(CString path, bool readOnly)
{
    if (m_bOpen)
        return SetError(2);
    m_bReadOnly = readOnly;
    m_strPath.Empty();

    HANDLE probe = OpenProbe(path, readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE);
    if (probe == INVALID_HANDLE_VALUE) {
        DWORD cause = ::GetLastError();
        return SetError(cause == ERROR_FILE_NOT_FOUND || cause == ERROR_PATH_NOT_FOUND ? 4 : 3);
    }
    CloseHandle(probe);
    // A program ended in the middle of a commit left its new file beside
    // this one.
    CXFile::RemoveSaveLeftovers(path, CTextDBStore::GetBackupPath(path));

    ClearDataSet();
    m_bOpen = true;
    m_strPath = path;
    if (!ScanTables()) {
        m_bOpen = false;
        m_strPath.Empty();
        return false;
    }
    return true;
}

bool CTextDB::CloseDB()
{
    if (!m_bOpen)
        return SetError(1);
    // Closing after a failed background commit would lose the changes: the
    // caller hears of the failure first and may commit again.
    if (!I_WaitCommit())
        return false;
    ClearDataSet();
    I_DropResultRows(false);
    I_FreeTables(m_Tables);
    m_strPath.Empty();
    m_bOpen = false;
    return true;
}

bool CTextDB::GetDBOpen()
{
    return m_bOpen;
}

void CTextDB::SetThreadCommit(bool on)
{
    m_bThreadCommit = on;
}

bool CTextDB::GetThreadCommit()
{
    return m_bThreadCommit;
}

bool CTextDB::GetCommitThreadEnded()
{
    return m_bCommitEnded;
}

bool CTextDB::I_WaitCommit()
{
    if (!m_bCommitEnded)
        WaitForSingleObject(m_hCommitIdle, INFINITE);
    if (m_hCommitThread) {
        WaitForSingleObject(m_hCommitThread, INFINITE);
        CloseHandle(m_hCommitThread);
        m_hCommitThread = nullptr;
    }
    DWORD result = m_dwCommitResult.exchange(0);
    if (result)
        return SetError(result);
    return true;
}

DWORD WINAPI CTextDB::CommitThread(LPVOID engine)
{
    CTextDB* db = (CTextDB*)engine;
    db->m_dwCommitResult = db->I_WriteImageFile();
    db->m_bCommitEnded = true;
    SetEvent(db->m_hCommitIdle);
    return 0;
}

bool CTextDB::Commit()
{
    if (m_bReadOnly)
        return SetError(52);
    if (!m_bThreadCommit)
        return WriteTables();

    m_bCommitEnded = false;
    ResetEvent(m_hCommitIdle);
    m_hCommitThread = CreateThread(nullptr, 0, CommitThread, this, 0, nullptr);
    if (!m_hCommitThread) {
        // No thread: write here instead, so that nobody waits for ever.
        m_bCommitEnded = true;
        SetEvent(m_hCommitIdle);
        return WriteTables();
    }
    return true;
}

bool CTextDB::Rollback()
{
    if (m_bReadOnly)
        return SetError(52);
    // A file that cannot be read back is a failed rollback (error 53), not
    // a success that leaves the changes to the next commit.
    return ScanTables();
}

bool CTextDB::WriteTables()
{
    DWORD code = I_WriteImageFile();
    return code ? SetError(code) : true;
}

void CTextDB::I_FreeTables(CTypedPtrArray<CPtrArray, FDB_TABLEINFO*>& tables)
{
    for (INT_PTR i = 0; i < tables.GetSize(); ++i)
        delete tables.GetAt(i);
    tables.RemoveAll();
}

void CTextDB::GetAvailableTables(CStringArray* tables)
{
    if (!tables)
        return;
    tables->RemoveAll();
    for (INT_PTR i = 0; i < m_Tables.GetSize(); ++i)
        tables->Add(m_Tables.GetAt(i)->strName);
}

void CTextDB::GetRowsInTable(CStringArray* columns, CString table)
{
    if (!columns)
        return;
    columns->RemoveAll();
    FDB_TABLEINFO* info = I_FindTable(table);
    if (!info)
        return;
    for (int i = 0; i < info->GetColumnCount(); ++i)
        columns->Add(info->GetColumn(i)->strName);
}

int CTextDB::GetRowType(CString column, CString table)
{
    FDB_TABLEINFO* info = I_FindTable(table);
    FDB_TABLEITEMDESC* desc = info ? GetRefRow(column, info) : nullptr;
    return desc ? desc->nType : -1;
}

void CTextDB::ReserveRows(const CString& table, int rows)
{
    // The table as a statement finds it (the last of that name), without
    // touching the error state.
    FDB_TABLEINFO* info = nullptr;
    for (INT_PTR i = m_Tables.GetSize() - 1; i >= 0 && !info && rows > 0; --i)
        if (m_Tables.GetAt(i)->strName == table)
            info = m_Tables.GetAt(i);
    if (!info)
        return;
    for (int c = 0; c < info->GetColumnCount(); ++c)
        info->GetColumn(c)->ReserveValues(rows, 0);
}

int CTextDB::GetLineCount(CString table)
{
    FDB_TABLEINFO* info = I_FindTable(table);
    return info ? info->GetRowCount() : -1;
}

void CTextDB::EncodeDBString(CString& text)
{
    text.Replace(L'\'', L'\u00B4');
}

std::string CTextDB::I_ToDBText(const CString& text)
{
    return AfxWideToCodePage(text.GetString(), text.GetLength(), 1252);
}

CString CTextDB::I_FromDBText(const BYTE* bytes, int length)
{
    if (!bytes || length <= 0)
        return CString();
    return CString(AfxCodePageToWide((LPCSTR)bytes, length, 1252));
}
