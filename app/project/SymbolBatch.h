// CSymbolBatch: many symbols read from or written to one database in one
// go, as the project file does with its placed symbols. The text database
// answers every "where SymbolIndex = n" by reading the whole table, so one
// select (or delete) per symbol and table grows with the square of the
// symbol count. A batch groups the rows of each table by symbol key once
// and hands out the rows of one symbol as that select would have given
// them: the same columns and texts, in stored order (or in the order the
// select asks for). The values are read where the engine keeps them, and a
// text is made only when it is asked for. For writing it knows which keys a
// table holds, so that clearing a symbol that has no rows costs no
// statement, and it carries the port flags that the project file stores
// beside the ports.
//
// A batch holds while its caller runs statements of its own only: a
// statement that changes the tables in between makes it stale.
#pragma once
#include "Afx.h"
#include "QorFileDB.h"
#include "TextDB.h"
#include <utility>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CSymbolBatch
{
public:
    // One table, grouped by key.
    struct TABLE
    {
        bool ok = false;                 // the select succeeded
        bool noMatch = false;            // a condition names a missing column: no row matches
        CStringArray columns;            // the columns of the select by key
        // The engine's columns of the select, in its order, and their row
        // count (that of the table's first column).
        std::vector<const CTextDB::FDB_TABLEITEMDESC*> values;
        int rows = 0;
        // Per row the 64-bit values of the condition's second column.
        std::vector<long long> filter;
        // Rows by key, in stored order or sorted by the order column: the
        // keys ascending, each with its run of rows in groupRows (one list
        // for the whole table instead of one per key).
        struct GROUP
        {
            long long key;
            int first;
            int count;
        };
        std::vector<GROUP> groups;
        std::vector<int> groupRows;
        // The group of that key, or null.
        const GROUP* Group(long long key) const;
        // The column of that name; the same names come again for every row,
        // so the last answers are remembered by the name's address.
        int Column(LPCWSTR name) const;
        // The value of row r in column c as the select gives it (a zero
        // value where the column is short of rows) and its length.
        const BYTE* Value(int r, int c, int* length) const;

    private:
        mutable std::vector<std::pair<LPCWSTR, int>> m_Named;
        mutable std::vector<BYTE> m_Zero;
    };

    // The rows of one key, read like a query result (HasData, GetField,
    // NextDataSet), either from a table of the batch or straight from the
    // database's result.
    class CURSOR
    {
    public:
        CURSOR() {}
        explicit CURSOR(CQorFileDB* database) : m_pDB(database) {}
        // The rows listed, taken over, or the count rows at rows, which
        // the table holds (they stay valid as long as the batch).
        CURSOR(const TABLE* table, std::vector<int> rows) : m_pTable(table), m_Rows(std::move(rows)) {}
        CURSOR(const TABLE* table, const int* rows, size_t count)
            : m_pTable(table), m_pRows(rows), m_nRows(count)
        {
        }

        bool HasData();
        void NextDataSet();
        CString GetField(LPCWSTR column);
        int GetIntField(LPCWSTR column);
        const void* GetDataPointer(LPCWSTR column);
        int GetFieldSize(LPCWSTR column);
        // The rows the cursor holds in all, or -1 when a database result
        // does not tell.
        int GetRowCount() const { return m_pDB ? -1 : (int)I_Count(); }

    private:
        // The table row of the cursor, or -1.
        int I_Row() const;
        CQorFileDB* m_pDB = nullptr;
        const TABLE* m_pTable = nullptr;
        size_t I_Count() const { return m_pRows ? m_nRows : m_Rows.size(); }
        std::vector<int> m_Rows;
        const int* m_pRows = nullptr;
        size_t m_nRows = 0;
        size_t m_nAt = 0;
    };

    // Reads a table, under the name slot, for selects of the form "select
    // <columns> from <table> where <keyColumn> = k [and <filterColumn> = v]
    // [order by <orderColumn> asc]". False when the batch cannot stand for
    // them because a column of the condition or order is not a number
    // column; the caller then selects per key. A slot is read once.
    bool Read(CQorFileDB& database, LPCWSTR slot, LPCWSTR table, LPCWSTR columns, LPCWSTR keyColumn,
              LPCWSTR orderColumn = nullptr, LPCWSTR filterColumn = nullptr);
    bool Has(LPCWSTR slot) const { return m_Tables.count(slot) > 0; }
    bool Tried(LPCWSTR slot) const { return m_Tried.count(slot) > 0; }
    // The select for key (and filterValue): its success, and its rows into rows.
    bool Select(LPCWSTR slot, long long key, CURSOR& rows, long long filterValue = 0) const;

    // ---- Writing -------------------------------------------------------------
    // Reads which keys keyColumn of table holds; false when that cannot be
    // told (the table or column is missing, or the column is no number).
    bool ReadKeys(CQorFileDB& database, LPCWSTR table, LPCWSTR keyColumn);
    // False only when the table's keys are known and key is not among them.
    bool MayHoldKey(LPCWSTR table, long long key) const;
    void AddKey(LPCWSTR table, long long key);

    // The flags that go with a port's row of the project file.
    struct PORTFLAGS
    {
        bool set = false;
        bool negated = false;
        bool wireFix = false;
        int wireInit = 0;
    };
    // Per port of the symbol being written, in port order; empty: none.
    std::vector<PORTFLAGS> portFlags;

    // The symbol tables' version was checked once for the whole batch.
    bool versionChecked = false;

private:
    std::unordered_map<std::wstring, TABLE> m_Tables;
    std::unordered_set<std::wstring> m_Tried;
    std::unordered_map<std::wstring, std::unordered_set<long long>> m_Keys;
};
