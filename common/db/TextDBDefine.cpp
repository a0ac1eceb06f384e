// Table definition statements: create table, drop table, alter table.
#include "TextDB.h"
#include <stdlib.h>

namespace {

// Longest name in characters, for tables and columns alike; a name of exactly this length is still
// accepted.
const int MAX_NAME = 1000;

} // namespace

// Returns 0 for an unknown word, which callers take as failure, so no type code may be 0. The
// words here are in lower case, and callers must pass them that way.
int CTextDB::I_TypeFromKeyword(const CString& word)
{
    static const struct { const wchar_t* word; int type; } types[] = {
        {L"bool", FDB_TYPE_BOOL},     {L"byte", FDB_TYPE_BOOL},  {L"float", FDB_TYPE_FLOAT},
        {L"number", FDB_TYPE_NUMBER}, {L"dword", FDB_TYPE_DWORD}, {L"word", FDB_TYPE_WORD},
        {L"text", FDB_TYPE_TEXT},     {L"data", FDB_TYPE_DATA},  {L"date", FDB_TYPE_DATE},
        {L"unicode", FDB_TYPE_UNICODE},
    };
    for (const auto& t : types)
        if (word == t.word)
            return t.type;
    return 0;
}

// Reads the flag words of one column definition into the column. In create
// table (and alter ... insert) a second primary key is recognised through
// primaryKeySeen; in alter ... modify (primaryKeySeen null) through the other
// columns of the table.
bool CTextDB::I_ReadColumnFlags(CString& words, FDB_TABLEITEMDESC* column, FDB_TABLEINFO* table,
                                bool* primaryKeySeen)
{
    // Flag words are taken off one by one until none is left. Flags are only ever added here, so
    // the caller decides what the column starts with.
    BYTE type = column->nType;
    while (!words.IsEmpty()) {
        CString word;
        GetStatement(word, words, true);
        if (word == L"not_null") {
            column->nFlags |= FDB_FLAG_NOT_NULL;
        } else if (word == L"unique") {
            column->nFlags |= FDB_FLAG_UNIQUE;
        } else if (word == L"primary_key") {
            bool taken = false;
            if (primaryKeySeen) {
                taken = *primaryKeySeen;
            } else {
                for (int i = 0; i < table->GetColumnCount(); ++i) {
                    FDB_TABLEITEMDESC* other = table->GetColumn(i);
                    // The column being read is left out, since its own key is no conflict.
                    if (other != column && (other->nFlags & FDB_BIT_PRIMARY_KEY))
                        taken = true;
                }
            }
            if (taken) {
                m_strErrorSubject = column->strName;
                return SetError(39);
            }
            // Only whole-number types can carry the primary key.
            if (type != FDB_TYPE_BOOL && type != FDB_TYPE_NUMBER && type != FDB_TYPE_DWORD &&
                type != FDB_TYPE_WORD)
                return SetError(43);
            column->nFlags |= FDB_FLAG_PRIMARY_KEY;
            if (primaryKeySeen)
                *primaryKeySeen = true;
        } else if (word == L"fixlength") {
            // Set ahead of the checks because both errors below name the column.
            m_strErrorSubject = column->strName;
            if (type != FDB_TYPE_TEXT && type != FDB_TYPE_UNICODE)
                return SetError(45);
            CString number;
            GetStatement(number, words, true);
            // The length is the word after "fixlength". A missing or non-numeric word gives 0 and
            // falls to the range check; 255 is the most that the BYTE field can hold.
            long n = number.IsEmpty() ? 0 : wcstol(number.GetString(), nullptr, 10);
            if (n < 1 || n > 255)
                return SetError(46);
            column->nFlags |= FDB_FLAG_FIXLENGTH;
            column->nFixLength = (BYTE)n;
        } else if (word == L"stamp_insert" || word == L"stamp_update") {
            m_strErrorSubject = column->strName;
            if (type != FDB_TYPE_DATE)
                return SetError(47);
            // The two stamps are separate flags, and a date column may carry both.
            column->nFlags |= word == L"stamp_insert" ? FDB_FLAG_STAMP_INSERT : FDB_FLAG_STAMP_UPDATE;
        }
        // Any other word is ignored.
    }
    return true;
}

// Serves two statements: with existing null it makes a new table from name, "rows" and the column
// list; otherwise it adds the listed columns to existing, for "alter ... insert".
bool CTextDB::CreateTable(CString& text, FDB_TABLEINFO* existing)
{
    FDB_TABLEINFO* table = existing;
    if (!existing) {
        CString name;
        GetStatement(name, text, false);
        if (name.IsEmpty())
            return SetError(7);
        for (INT_PTR i = m_Tables.GetSize() - 1; i >= 0; --i) {
            if (m_Tables.GetAt(i)->strName == name) {
                m_strErrorSubject = name;
                return SetError(8);
            }
        }
        CString rows;
        GetStatement(rows, text, true);
        if (rows != L"rows")
            return SetError(20);
        if (name.GetLength() > MAX_NAME)
            return SetError(50);
        // Not yet in m_Tables. It is added after the last column has been read, so a failing
        // statement leaves the table list unchanged.
        table = new FDB_TABLEINFO(name);
    }

    // Shared by all definitions of this statement, so the second "primary_key" among them is
    // refused.
    bool primaryKeySeen = false;
    while (!text.IsEmpty()) {
        CString definition, name, type;
        GetDefinition(definition, text, L',');
        GetStatement(name, definition, false);
        // Lowered after the name has been taken off, so type and flag words may be typed in any
        // case while the name keeps its own.
        definition.MakeLower();
        GetStatement(type, definition, true);

        // SetError's result is what this file returns on failure, so negating it sets failed. The
        // checks run as a chain, and just the first problem is recorded.
        bool failed = false;
        if (existing && table->FindColumn(name)) {
            m_strErrorSubject = name;
            failed = !SetError(22);
        } else if (name.IsEmpty()) {
            failed = !SetError(9);
        } else if (type.IsEmpty()) {
            m_strErrorSubject = name;
            failed = !SetError(10);
        } else if (name.GetLength() > MAX_NAME) {
            m_strErrorSubject = name;
            failed = !SetError(51);
        }
        int typeByte = failed ? 0 : I_TypeFromKeyword(type);
        if (!failed && !typeByte) {
            m_strErrorSubject = name + L" -> " + type;
            failed = !SetError(11);
        }

        FDB_TABLEITEMDESC* column = nullptr;
        if (!failed) {
            column = new FDB_TABLEITEMDESC(name, (BYTE)typeByte);
            failed = !I_ReadColumnFlags(definition, column, table, &primaryKeySeen);
        }
        if (failed) {
            // The column belongs to no table yet and must be freed here; deleting null is harmless
            // when none was made. The table is freed only if this call created it.
            delete column;
            if (!existing)
                delete table;
            return false;
        }

        // Rows already present need an entry in the new column too, or its count would fall behind
        // that of the table. This is done before the column joins the table.
        if (existing) {
            int rows = table->GetRowCount();
            WORD size = column->GetZeroSize();
            for (int r = 0; r < rows; ++r)
                column->AddValue(nullptr, size);
        }
        table->Columns.Add(column);
    }

    if (!existing)
        m_Tables.Add(table);
    return true;
}

// Takes the table name and insists that nothing follows it, before any table is touched.
bool CTextDB::DeleteTable(CString& text)
{
    GetStatement(m_strCurrentWord, text, false);
    if (!text.IsEmpty())
        return SetError(12);
    for (INT_PTR i = m_Tables.GetSize() - 1; i >= 0; --i) {
        if (m_Tables.GetAt(i)->strName == m_strCurrentWord) {
            // The array holds plain pointers, so the table is deleted first and its slot removed
            // afterwards. Returning at once keeps the shifted indexes from mattering.
            delete m_Tables.GetAt(i);
            m_Tables.RemoveAt(i);
            return true;
        }
    }
    m_strErrorSubject = m_strCurrentWord;
    return SetError(13);
}

// Takes the table name, then the command word, and hands the rest of the text to the matching
// method. A word other than the four below changes nothing and returns true.
bool CTextDB::AlterTable(CString& text)
{
    FDB_TABLEINFO* table = I_FindTable(text);
    if (!table)
        return SetError(13);
    CString command;
    GetStatement(command, text, true);
    if (command.IsEmpty())
        return SetError(21);
    if (command == L"insert")
        return CreateTable(text, table);
    if (command == L"remove")
        return I_AlterRemove(text, table);
    if (command == L"rename")
        return I_AlterRename(text, table);
    if (command == L"modify")
        return I_AlterModify(text, table);
    return true;
}

// Removes the named columns one after another. The loop relies on GetRefRow taking a name off the
// text each time. A column is gone at once, so an unknown name later in the list does not bring
// back those before it.
bool CTextDB::I_AlterRemove(CString& text, FDB_TABLEINFO* table)
{
    while (!text.IsEmpty()) {
        FDB_TABLEITEMDESC* column = GetRefRow(text, table);
        if (!column)
            return SetError(17);
        // Looked up while the column still exists; after the delete only the index is used.
        int index = table->IndexOfColumn(column);
        if (index < 0)
            return SetError(23);
        delete column;
        table->Columns.RemoveAt(index);
    }
    return true;
}

// Works through items of the form "old = new", separated by commas. Each takes effect at once,
// before the next is read.
bool CTextDB::I_AlterRename(CString& text, FDB_TABLEINFO* table)
{
    while (!text.IsEmpty()) {
        CString item, oldName;
        GetDefinition(item, text, L',');
        GetDefinition(oldName, item, L'=');
        oldName.Trim();
        CString newName = item;
        newName.Trim();
        if (oldName.IsEmpty())
            return SetError(9);
        // An item without "=", or with nothing behind it, keeps the old name.
        if (newName.IsEmpty())
            newName = oldName;
        // GetRefRow gets a copy, because it takes what it reads off the text it is given.
        CString lookup = oldName;
        FDB_TABLEITEMDESC* column = GetRefRow(lookup, table);
        if (column) {
            if (newName.GetLength() > MAX_NAME)
                return SetError(51);
            column->strName = newName;
        } else {
            // A left side that names no column renames the table itself; it is not compared with
            // the table's present name. Hence the two error codes for a name that is too long.
            if (newName.GetLength() > MAX_NAME)
                return SetError(50);
            table->strName = newName;
        }
    }
    return true;
}

// Works through items of the form "name = type flags". The flags are replaced, not added to: one
// that the item does not repeat is gone afterwards.
bool CTextDB::I_AlterModify(CString& text, FDB_TABLEINFO* table)
{
    while (!text.IsEmpty()) {
        CString item, name, type;
        GetDefinition(item, text, L',');
        GetDefinition(name, item, L'=');
        name.Trim();
        if (name.IsEmpty())
            return SetError(9);
        GetStatement(type, item, true);
        if (type.IsEmpty()) {
            m_strErrorSubject = name;
            return SetError(10);
        }
        CString lookup = name;
        FDB_TABLEITEMDESC* column = GetRefRow(lookup, table);
        if (!column)
            return SetError(17);
        int typeByte = I_TypeFromKeyword(type);
        if (!typeByte) {
            m_strErrorSubject = name;
            return SetError(11);
        }

        // The new type and flags are worked out on a scratch column, so a
        // failing flag word leaves the column as it was.
        FDB_TABLEITEMDESC scratch(column->strName, (BYTE)typeByte);
        // The length is carried over, while the flag that goes with it must be given again through
        // "fixlength".
        scratch.nFixLength = column->nFixLength;
        scratch.nFlags = 0;
        // The scratch column stands in for this column among the others.
        int index = table->IndexOfColumn(column);
        table->Columns.SetAt(index, &scratch);
        bool ok = I_ReadColumnFlags(item, &scratch, table, nullptr);
        // The real column goes back before the result is looked at. An early return would leave
        // the table pointing at a local object that is about to vanish.
        table->Columns.SetAt(index, column);
        if (!ok)
            return false;

        // A value read in place from the file ends as one of the old type
        // must; one of the new type may be read further.
        if (column->nType != scratch.nType)
            column->CopyImageValues();
        // Changed only after the copy above, which needs the old type still in place.
        column->nType = scratch.nType;
        column->nFlags = scratch.nFlags;
        column->nFixLength = scratch.nFixLength;
        // Zero means a type without a fixed size; its values stay as they are. For the others,
        // IsMatching reads a set number of bytes, so a value of another length must not remain.
        WORD size = FDB_TABLEITEMDESC::FixedSize(column->nType);
        if (size) {
            for (int r = 0; r < column->GetCount(); ++r)
                if (column->GetLength(r) != size)
                    column->SetValue(r, nullptr, size);
        }
    }
    return true;
}
