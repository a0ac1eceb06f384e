// CDBResultTable: one query of the ODBC front end, from its description
// (fields, table, condition, order, or a free statement) to its rows, which
// the front end stores as texts in the string table; read with a cursor.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "QORStringTable.h"

class CQorDB;

class CMN_API CDBResultTable : public CQORStringTable
{
    friend class CQorDB;

public:
    CDBResultTable();
    CDBResultTable(CString fields, CString table, CString condition, CString order,
                   CString dataColumn, int rowLimit);
    ~CDBResultTable();

    void SetQuery(CString fields, CString table, CString condition, CString order,
                  CString dataColumn, int rowLimit);
    void SetSQL(CString statement, int rowLimit);
    void FreeSelect(CString fields, CString statement, int rowLimit);
    void SetDistinct(bool on) { m_bDistinct = on; }
    bool GetDistinct() const { return m_bDistinct; }
    void Reset();

    // Empties the target and copies the named columns into it in the order
    // given; names without a column are skipped.
    template <class... NAMES>
    void MakeStringTable(CQORStringTable& target, int count, const NAMES&... names)
    {
        const CString given[] = {CString(names)..., CString()};
        CStringArray list;
        for (int i = 0; i < count && i < (int)sizeof...(names); ++i)
            list.Add(given[i]);
        I_MakeStringTable(target, list);
    }

    bool HasData() { return GetRowCount() > 0; }
    int GetDatasetCount() { return GetRowCount(); }
    int GetFieldCount() { return GetColCount(); }
    CString GetFieldName(int column) { return GetColName(column); }
    bool NextDataSet();
    bool PreviousDataSet();

    CString GetField(int column);
    CString GetField(CString name);
    int GetIntField(int column);
    int GetIntField(CString name);
    double GetDoubleField(int column);
    double GetDoubleField(CString name);
    COleDateTime GetOleDateTimeField(CString name);
    int GetList(CString name, CNoxArray<int, int>& list, CString separator, bool clear,
                bool unique, bool sort);
    int GetList(CString name, CNoxArray<CString, CString>& list, CString separator, bool clear,
                bool unique, bool sort);

    BYTE* GetDataField();
    DWORD GetDataLength();
    // Row states for WriteSQL: 0 unchanged, 1 changed (the row before holds
    // the old values), 2 new, 3 deleted. Rows without a state are unchanged.
    void SetRowState(int row, WORD state);
    WORD GetRowState(int row) const;

    bool GetQueryOK() const { return m_bQueryOK; }
    CString GetError() const { return m_strError; }
    CString GetSQL() const { return m_strExecuted; }
    CQorDB* GetDB() const { return m_pDB; }
    bool GetLimitTriggered() const { return m_bLimitTriggered; }
    // The query as described (SetQuery / the constructor).
    CString GetQueryFields() const { return m_strFields; }
    CString GetQueryTable() const { return m_strTable; }
    CString GetQueryCondition() const { return m_strCondition; }

private:
    CDBResultTable(const CDBResultTable&) = delete;
    CDBResultTable& operator=(const CDBResultTable&) = delete;

    void I_MakeStringTable(CQORStringTable& target, const CStringArray& names);
    int I_FindColumn(const CString& name);
    static double I_ToDouble(CString text);

    int m_nCursor;
    bool m_bQueryOK;
    CString m_strError;
    CNoxArray<BYTE*, BYTE*> m_DataBlocks;
    CDWordArray m_DataLengths;
    CString m_strExecuted;
    CQorDB* m_pDB;
    CWordArray m_RowStates;
    CString m_strFields;
    CString m_strTable;
    CString m_strOrder;
    CString m_strDataColumn;
    int m_nRowLimit;
    CString m_strCondition;
    bool m_bLimitTriggered;
    bool m_bDistinct;
    CString m_strFreeStatement;
};
