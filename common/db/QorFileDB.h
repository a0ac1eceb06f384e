// CQorFileDB: the file database facade. It owns one engine and forwards to
// it, adding error prompts after failed statements, typed getters of the
// current row, list getters and quote masking. Its own engine base stays
// closed and unused.
#pragma once
#include "TextDB.h"
#include "NoxArray.h"

class CMN_API CQorFileDB : public CTextDB
{
public:
    // Shows the text of a failed statement; the default is the standard
    // message box with an OK button.
    typedef int (*PROMPTPROC)(LPCWSTR text);

    CQorFileDB();
    ~CQorFileDB() override;

    bool OpenDB(CString path, bool readOnly = false) { return m_DB.OpenDB(path, readOnly); }
    bool CreateDB(CString path) { return m_DB.CreateDB(path); }
    bool CloseDB() { return m_DB.CloseDB(); }
    CString GetField(CString column) { return m_DB.GetField(column); }
    bool NextDataSet() { return m_DB.NextDataSet(); }
    void ClearDataSet() { m_DB.ClearDataSet(); }
    void GetRowsInTable(CStringArray* columns, CString table) { m_DB.GetRowsInTable(columns, table); }
    void GetAvailableTables(CStringArray* tables) { m_DB.GetAvailableTables(tables); }
    int GetLineCount(CString table) { return m_DB.GetLineCount(table); }
    void ReserveRows(const CString& table, int rows) { m_DB.ReserveRows(table, rows); }
    void* GetDataPointer(CString column) { return m_DB.GetDataPointer(column); }
    wchar_t* GetUnicodeField(CString column) { return (wchar_t*)m_DB.GetDataPointer(column); }
    CString MakeDate(COleDateTime* date) { return m_DB.MakeDate(date); }
    LONGLONG GetSequence(CString name, bool advance) { return m_DB.GetSequence(name, advance); }
    void CreateSequence(CString name) { m_DB.CreateSequence(name); }
    int ExportToDataStream(BYTE** image) { return m_DB.ExportToDataStream(image); }
    // Bytes behind GetDataPointer of the column in the current row.
    int I_GetFieldSize(CString column) { return m_DB.I_GetFieldSize(column); }
    // The file image of the open database (not of the unused base).
    void I_WriteImage(CNoxDataStream& stream) { m_DB.I_WriteImage(stream); }
    unsigned long long I_GetImageSize() { return m_DB.I_GetImageSize(); }
    std::vector<BYTE> I_BuildImage() { return m_DB.I_BuildImage(); }
    bool I_WriteImage(CXFile::CSink& sink) { return m_DB.I_WriteImage(sink); }

    bool GetDBOpen() { return m_DB.GetDBOpen(); }
    bool HasData() { return m_DB.HasData(); }
    int GetDatasetCount() { return m_DB.GetDatasetCount(); }
    DWORD GetLastError(CString* text) { return m_DB.GetLastError(text); }
    void ClearError() { m_DB.ClearError(); }
    void GetResultFieldNames(CStringArray* names) { m_DB.GetResultFieldNames(names); }
    void SetThreadCommit(bool on) { m_DB.SetThreadCommit(on); }
    bool GetThreadCommit() { return m_DB.GetThreadCommit(); }
    bool GetCommitThreadEnded() { return m_DB.GetCommitThreadEnded(); }
    DWORD GetPerformanceTime() { return m_DB.GetPerformanceTime(); }
    CString GetDBVersion() { return m_DB.GetDBVersion(); }
    FDB_TABLEINFO* GetRefTable(CString& text) { return m_DB.GetRefTable(text); }
    FDB_TABLEINFO* GetRefTable(const CString& table) { return m_DB.GetRefTable(table); }
    FDB_TABLEITEMDESC* GetRefRow(CString& text, FDB_TABLEINFO* table) { return m_DB.GetRefRow(text, table); }
    FDB_TABLEITEMDESC* GetRefRow(const CString& column, FDB_TABLEINFO* table) { return m_DB.GetRefRow(column, table); }
    COleDateTime GetOleDateTimeField(CString column) { return m_DB.GetOleDateTimeField(column); }

    void SetPromptErrors(bool on) { m_bPromptErrors = on; }
    bool SQL(CString statement);
    bool SQL(CString statement, const FDB_BINARYVALUES& binaryValues);

    int GetIntField(CString column);
    double GetFloatField(CString column);
    bool GetBoolField(CString column);
    BYTE GetByteField(CString column);
    WORD GetWordField(CString column);
    DWORD GetDWordField(CString column);
    LONGLONG GetNumberField(CString column);
    COleDateTime GetDateField(CString column);
    int GetRowType(CString column, CString table) { return m_DB.GetRowType(column, table); }

    int GetList(CString column, CNoxArray<int, int>& list, CString separator, bool clear,
                bool unique, bool sort);
    int GetList(CString column, CNoxArray<CString, CString>& list, CString separator, bool clear,
                bool unique, bool sort);

    static void MaskQuotes(CString& text);
    static void UnmaskQuotes(CString& text);

    // Replaces the prompt; null restores the default. Returns the previous.
    static PROMPTPROC SetPromptProc(PROMPTPROC proc);

private:
    bool I_Prompt(bool result);

    CTextDB m_DB;
    bool m_bPromptErrors;
};
