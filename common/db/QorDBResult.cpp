// The ODBC front end's result tables: QuerySQL fills a CDBResultTable,
// WriteSQL writes its marked rows back.
#include "DBResultTable.h"
#include "QorDB.h"

namespace {
// Doubles the quotes inside the value, so O'Neil becomes 'O''Neil' and cannot end the literal
// early. Numbers are written as text literals too.
CString Literal(CString value)
{
    value.Replace(L"'", L"''");
    return L"'" + value + L"'";
}
} // namespace

// Cuts the first field off the list and shortens the caller's list by it. Commas inside quotes or
// parentheses do not separate: "max(b,c), c" returns "max(b,c)" and leaves "c". Without a further
// comma the list becomes empty, which ends the caller's loop.
CString CQorDB::I_GetField(CString& list)
{
    int depth = 0, i = 0;
    bool quoted = false;
    for (; i < list.GetLength(); ++i) {
        wchar_t ch = list[i];
        // A doubled quote switches twice and so leaves the state as it was.
        if (ch == L'\'')
            quoted = !quoted;
        else if (!quoted && ch == L'(')
            ++depth;
        else if (!quoted && ch == L')')
            --depth;
        else if (!quoted && depth == 0 && ch == L',')
            break;
    }
    CString field = list.Left(i);
    field.Trim();
    list = i < list.GetLength() ? list.Mid(i + 1) : CString();
    list.TrimLeft();
    return field;
}

bool CQorDB::QuerySQL(CDBResultTable* t)
{
    if (!t)
        return false;
    // Both settings are read before Reset, which turns the distinct flag off.
    CString freeSelect = t->m_strFreeStatement;
    bool distinct = t->m_bDistinct;
    t->Reset();
    t->m_pDB = this;

    CString statement;
    if (!freeSelect.IsEmpty()) {
        statement = freeSelect;
        // Puts the field list in place of {}: "a, d" turns "select {} from T" into "select a, d
        // from T".
        statement.Replace(L"{}", t->m_strFields);
        // The column list of the select: words up to "from", an alias after
        // a lower-case "as" in place of its expression.
        CString rest = statement, fields;
        rest.Trim();
        auto nextWord = [](CString& text) {
            text.TrimLeft();
            int blank = text.Find(L' ');
            CString word = blank < 0 ? text : text.Left(blank);
            text = blank < 0 ? CString() : text.Mid(blank + 1);
            word.Trim();
            return word;
        };
        // Drops the first word, normally "select".
        nextWord(rest);
        while (!rest.IsEmpty()) {
            CString word = nextWord(rest);
            if (word.CompareNoCase(L"from") == 0)
                break;
            // Looks one word ahead. In "a as x, b from T" the word after a is "as", so x replaces
            // a; the word after b is "from", so the rest is put back and the loop ends there. The
            // fields become "x, b".
            CString save = rest;
            CString after = nextWord(rest);
            if (after == L"as")
                word = nextWord(rest);
            else
                rest = save;
            // Words are split at blanks only, so a comma is still attached to the word before it.
            while (!word.IsEmpty() && word[word.GetLength() - 1] == L',')
                word = word.Left(word.GetLength() - 1);
            if (word.IsEmpty())
                continue;
            fields += (fields.IsEmpty() ? L"" : L", ") + word;
        }
        t->m_strFields = fields;
    } else if (t->m_strTable.IsEmpty() && !t->m_strFields.IsEmpty()) {
        // With fields but no table, the field text is itself the whole statement.
        statement = t->m_strFields;
    } else {
        statement = L"SELECT ";
        if (distinct)
            statement += L"DISTINCT ";
        statement += t->m_strFields + L" FROM " + t->m_strTable;
        if (!t->m_strCondition.IsEmpty())
            statement += L" WHERE " + t->m_strCondition;
        if (!t->m_strOrder.IsEmpty())
            statement += L" ORDER BY " + t->m_strOrder;
    }
    t->m_strExecuted = statement;
    t->m_bQueryOK = SQL(statement, false);
    if (!t->m_bQueryOK) {
        // The error moves to the table and is cleared on the connection, so callers have to ask
        // the table for it.
        t->m_strError = m_strLastError;
        m_strLastError.Empty();
        return false;
    }

    CString list = t->m_strFields;
    while (!list.IsEmpty()) {
        CString field = I_GetField(list);
        while (field.Find(L'(') >= 0 && field.Find(L')') < 0 && !list.IsEmpty()) {
            CString piece = I_GetField(list);
            field += L", " + piece;
        }
        CString upper = field;
        // The upper-case copy serves only to find the keyword in any case; the name is cut from
        // the original. " AS " has four characters, so "t.a AS first" gives "first".
        upper.MakeUpper();
        int as = upper.Find(L" AS ");
        if (as >= 0)
            field = field.Mid(as + 4);
        int dot = field.Find(L'.');
        if (dot >= 0) {
            field = field.Mid(dot + 1);
            field.Trim();
        }
        field.Trim();
        int blank = field.ReverseFind(L' ');
        if (blank >= 0)
            field = field.Mid(blank + 1);
        t->AddCol(field);
    }

    // A limit of 0 reads no rows, a negative one reads all. A positive limit counts down in the
    // table itself: with 2, the second row brings it to 0, sets the flag and ends the loop.
    while (t->m_nRowLimit != 0 && HasData()) {
        int row = t->InsertRow();
        // States, blocks and lengths get one entry for each row, so they share the row's index.
        // State 0 means unchanged, and WriteSQL skips it.
        t->m_RowStates.Add(0);
        BYTE* block = nullptr;
        int length = 0;
        for (int c = 0; c < t->GetColCount(); ++c) {
            CString name = t->GetColName(c);
            if (!t->m_strDataColumn.IsEmpty() && name == t->m_strDataColumn) {
                // The data column goes into the block and its cell is not set; a NULL there leaves
                // a null block with length 0.
                if (!GetBlobData(name, &block, &length)) {
                    block = nullptr;
                    length = 0;
                }
            } else {
                t->SetValue(c, row, GetField(name));
            }
        }
        t->m_DataBlocks.Add(block);
        t->m_DataLengths.Add((DWORD)length);
        if (t->m_nRowLimit > 0 && --t->m_nRowLimit == 0) {
            t->m_bLimitTriggered = true;
            break;
        }
        NextDataset();
    }
    return t->m_bQueryOK;
}

// Writes rows by their state: 1 updates, 2 inserts, 3 deletes, and others are skipped. The
// statements run on the connection stored in the table, so a table that has none is refused.
bool CQorDB::WriteSQL(CDBResultTable* t, bool commit)
{
    if (!t || !t->m_pDB)
        return false;
    t->m_bQueryOK = true;
    CQorDB* owner = t->m_pDB;
    bool failed = false;
    int cols = t->GetColCount();
    for (int r = 0; r < t->GetRowCount() && !failed; ++r) {
        WORD state = r < (int)t->m_RowStates.GetSize() ? t->m_RowStates.GetAt(r) : 0;
        CString statement;
        // An update takes two rows: this one with the new values and the one before it with the
        // old, so row 0 cannot be one. Old (2, Jones) and new (2, Brown) give SET id = '2', name =
        // 'Brown' WHERE id = '2' AND name = 'Jones'.
        if (state == 1 && r > 0) {
            CString set, where;
            for (int c = 0; c < cols; ++c) {
                set += (c ? L", " : L"") + t->GetColName(c) + L" = " + Literal(t->GetValue(c, r));
                where += (c ? L" AND " : L"") + t->GetColName(c) + L" = " + Literal(t->GetValue(c, r - 1));
            }
            statement = L"UPDATE " + t->m_strTable + L" SET " + set + L" WHERE " + where;
        } else if (state == 2) {
            CString names, values;
            for (int c = 0; c < cols; ++c) {
                names += (c ? L", " : L"") + t->GetColName(c);
                values += (c ? L", " : L"") + Literal(t->GetValue(c, r));
            }
            statement = L"INSERT INTO " + t->m_strTable + L" (" + names + L") VALUES (" + values + L")";
        } else if (state == 3) {
            CString where;
            for (int c = 0; c < cols; ++c)
                where += (c ? L" AND " : L"") + t->GetColName(c) + L" = " + Literal(t->GetValue(c, r));
            statement = L"DELETE FROM " + t->m_strTable + L" WHERE " + where;
        }
        if (statement.IsEmpty())
            continue;
        if (!owner->SQL(statement, false)) {
            failed = true;
            t->m_bQueryOK = false;
            t->m_strError = owner->m_strLastError;
            owner->m_strLastError.Empty();
        }
    }
    // The rollback undoes the whole open transaction, including statements run before this call.
    if (failed) {
        if (owner->IsConnected())
            owner->Rollback();
    } else if (commit) {
        // The modified flag is cleared even while commits are locked, although nothing is
        // committed then.
        owner->m_bModified = false;
        if (owner->m_bCommitEnabled && owner->IsConnected()) {
            owner->m_dwLastActivity = GetTickCount();
            owner->m_bErrorSinceCommit = false;
            // A new transaction starts only after a successful commit, which keeps one open while
            // connected.
            if (owner->m_pDB->CommitTrans())
                owner->m_pDB->BeginTrans();
        }
    }
    return t->m_bQueryOK;
}
