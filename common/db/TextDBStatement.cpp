// Statement entry point, dispatch on the first words, and the word, list,
// table and column readers that every handler shares.
#include "TextDB.h"
#include "TextSpan.h"
#include <mmsystem.h>

void CTextDB::GetStatement(CString& word, CString& text, bool lower)
{
    CTextSpan rest(text);
    bool blank = false;
    CTextSpan next = rest.NextWord(&blank);
    // A word without a blank after it keeps its case.
    CString taken = next.ToString();
    if (blank && lower)
        taken.MakeLower();
    text = rest.ToString();
    word = taken;
}

void CTextDB::GetDefinition(CString& part, CString& text, wchar_t separator)
{
    I_SplitDefinition(part, text, text.Find(separator));
}

void CTextDB::I_SplitDefinition(CString& part, CString& text, int at)
{
    CTextSpan rest(text);
    CString taken = rest.SplitAt(at).ToString();
    text = rest.ToString();
    part = taken;
}

CTextDB::FDB_TABLEINFO* CTextDB::GetRefTable(CString& text)
{
    // Whoever holds the table may change it: a result reading from the
    // tables takes its own copy of the rows first.
    I_DetachResult();
    return I_FindTable(text);
}

CTextDB::FDB_TABLEINFO* CTextDB::I_FindTable(CString& text)
{
    GetStatement(m_strCurrentWord, text, false);
    for (INT_PTR i = m_Tables.GetSize() - 1; i >= 0; --i)
        if (m_Tables.GetAt(i)->strName == m_strCurrentWord)
            return m_Tables.GetAt(i);
    m_strErrorSubject = m_strCurrentWord;
    return nullptr;
}

CTextDB::FDB_TABLEINFO* CTextDB::GetRefTable(const CString& table)
{
    CString text(table);
    return GetRefTable(text);
}

CTextDB::FDB_TABLEITEMDESC* CTextDB::GetRefRow(CString& text, FDB_TABLEINFO* table)
{
    if (!table)
        return nullptr;
    int comma = text.Find(L',');
    if (comma < 0) {
        GetStatement(m_strCurrentWord, text, false);
    } else {
        // A comma between two quotes belongs to a value, not to the list.
        int quote = text.Find(L'\'');
        bool quotedComma = quote >= 0 && quote < comma && text.Find(L'\'', comma + 1) > comma;
        if (quotedComma)
            GetStatement(m_strCurrentWord, text, false);
        else
            GetDefinition(m_strCurrentWord, text, L',');
    }
    int n = m_strCurrentWord.GetLength();
    if (n > 0 && m_strCurrentWord[n - 1] == L',')
        m_strCurrentWord.Truncate(n - 1);
    m_strErrorSubject = m_strCurrentWord;
    return table->FindColumn(m_strCurrentWord);
}

CTextDB::FDB_TABLEITEMDESC* CTextDB::GetRefRow(const CString& column, FDB_TABLEINFO* table)
{
    CString text(column);
    return GetRefRow(text, table);
}

bool CTextDB::SQL(const CString& statement)
{
    FDB_BINARYVALUES none;
    return SQL(statement, none);
}

bool CTextDB::SQL(const CString& statementText, const FDB_BINARYVALUES& binaryValues)
{
    m_dwStartTime = m_dwEndTime = timeGetTime();
    if (!m_bOpen)
        return SetError(1);

    // The statement is read in place; its handlers get the text after
    // their keywords (the insert statement reads it in place too).
    CTextSpan text(statementText);
    text.Trim();
    bool blank = false;
    m_strCurrentWord = text.NextWord(&blank).ToString();
    if (blank)
        m_strCurrentWord.MakeLower();
    CString first = m_strCurrentWord;

    if (!I_WaitCommit())
        return false;
    m_dwStartTime = m_dwEndTime = timeGetTime();

    m_pBinaryValues = &binaryValues;
    m_nNextBinaryValue = 0;

    // Statements that change the database, with the second keyword they
    // need (empty: none; "*": any word, dropped).
    struct MODIFYING { const wchar_t* first; const wchar_t* second; };
    static const MODIFYING modifying[] = {
        {L"update", L"*"},   {L"commit", L""},  {L"insert", L"into"},
        {L"delete", L"from"}, {L"rollback", L""}, {L"create", L"table"},
        {L"drop", L"table"}, {L"alter", L"table"}, {L"order", L"row"},
    };

    bool result = false;
    bool known = false;
    for (const MODIFYING& m : modifying) {
        if (first != m.first)
            continue;
        known = true;
        if (m_bReadOnly) {
            result = SetError(52);
            break;
        }
        if (*m.second) {
            CString second = text.NextWord(&blank).ToString();
            if (blank)
                second.MakeLower();
            if (*m.second != L'*' && second != m.second) {
                result = SetError(21);
                break;
            }
        }
        // A result still being read keeps the values it was given.
        if (first != L"commit")
            I_DetachResult();
        if (first == L"insert") {
            result = InsertData(text.p, text.Length());
            break;
        }
        CString statement = text.ToString();
        if (first == L"update")
            result = UpdateTable(statement);
        else if (first == L"commit")
            result = Commit();
        else if (first == L"delete")
            result = DeleteData(statement);
        else if (first == L"rollback")
            result = Rollback();
        else if (first == L"create")
            result = CreateTable(statement, nullptr);
        else if (first == L"drop")
            result = DeleteTable(statement);
        else if (first == L"alter")
            result = AlterTable(statement);
        else
            result = OrderRow(statement);
        break;
    }

    if (!known) {
        CString statement = text.ToString();
        if (first == L"select") {
            if (statement.Find(L"max(") >= 0)
                result = SelectMax(statement);
            else if (statement.Find(L"count()") >= 0)
                result = SelectCountFromTable(statement);
            else
                result = Select(statement);
        } else if (first == L"desc") {
            result = DescTable(statement);
        } else if (first == L"list") {
            CString second;
            GetStatement(second, statement, true);
            result = second == L"tables" ? ListTables(statement) : SetError(21);
        } else if (first == L"dump") {
            result = Dump(statement);
        } else {
            result = SetError(35);
        }
    }

    m_pBinaryValues = nullptr;
    m_dwEndTime = timeGetTime();
    return result;
}

bool CTextDB::Dump(CString& text)
{
    bool ok = text.Find(L"max(") >= 0 ? SelectMax(text) : Select(text);
    if (!ok)
        return false;
    while (HasData())
        NextDataSet();
    return true;
}
