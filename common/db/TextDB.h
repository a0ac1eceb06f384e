// CTextDB: the embedded database engine. While a database is open every
// table lives in memory, column by column; the file is a compact binary image
// of the same structure, read whole on open and written whole on commit.
#pragma once
#include "CmnDefs.h"
#include "XFile.h"
#include <atomic>
#include <string>
#include <vector>

// Column types (the type byte of the file image).
#define FDB_TYPE_BOOL 1
#define FDB_TYPE_FLOAT 2
#define FDB_TYPE_NUMBER 3
#define FDB_TYPE_DWORD 4
#define FDB_TYPE_WORD 5
#define FDB_TYPE_TEXT 6
#define FDB_TYPE_DATA 7
#define FDB_TYPE_DATE 8
#define FDB_TYPE_UNICODE 9

// Column flags (the flag byte of the file image).
#define FDB_FLAG_NOT_NULL 0x01
#define FDB_FLAG_UNIQUE 0x02
#define FDB_FLAG_PRIMARY_KEY 0x06
#define FDB_FLAG_FIXLENGTH 0x08
#define FDB_FLAG_STAMP_INSERT 0x11
#define FDB_FLAG_STAMP_UPDATE 0x20

// The single bits that the engine tests.
#define FDB_BIT_UNIQUE 0x02
#define FDB_BIT_PRIMARY_KEY 0x04
#define FDB_BIT_STAMP_INSERT 0x10

// Codes beyond the classic table: the commit could not write the file, or
// its image would be larger than opening accepts.
#define FDB_ERROR_READ 53
#define FDB_ERROR_WRITE 54
#define FDB_ERROR_TOO_LARGE 55

// Largest file that opening loads; a commit never writes a larger one.
#define FDB_MAX_FILE_SIZE 104857600

class CNoxDataStream;

class CMN_API CTextDB
{
public:
    struct FDB_TABLEITEMDESC;
    struct FDB_TABLEINFO;
    struct FDB_BINARYVALUE;
    typedef CArray<FDB_BINARYVALUE, const FDB_BINARYVALUE&> FDB_BINARYVALUES;

    CTextDB();
    virtual ~CTextDB();
    CTextDB(const CTextDB&) = delete;
    CTextDB& operator=(const CTextDB&) = delete;

    // Life of a database file.
    bool CreateDB(CString path);
    bool OpenDB(CString path, bool readOnly = false);
    bool CloseDB();
    bool GetDBOpen();

    // Statements.
    bool SQL(const CString& statement);
    bool SQL(const CString& statement, const FDB_BINARYVALUES& binaryValues);

    // Error state.
    DWORD GetLastError(CString* text);
    void ClearError();
    static CString GetErrorMessage(DWORD code);

    // Background commit.
    void SetThreadCommit(bool on);
    bool GetThreadCommit();
    bool GetCommitThreadEnded();
    static DWORD WINAPI CommitThread(LPVOID engine);

    // Timing and version.
    DWORD GetPerformanceTime() { return m_dwEndTime - m_dwStartTime; }
    CString GetDBVersion() { return m_strVersion; }

    // Catalogue.
    void GetAvailableTables(CStringArray* tables);
    void GetRowsInTable(CStringArray* columns, CString table);
    int GetRowType(CString column, CString table);
    int GetLineCount(CString table);
    // Makes room for that many more rows in every column of the table, so
    // that a writer who knows how many rows it adds grows the value lists
    // once instead of step by step. Changes no row; an unknown table is
    // left alone.
    void ReserveRows(const CString& table, int rows);
    // The text forms read the first word of the text and remove it; the
    // const forms look the given name up without touching the caller's text.
    FDB_TABLEINFO* GetRefTable(CString& text);
    FDB_TABLEINFO* GetRefTable(const CString& table);
    FDB_TABLEITEMDESC* GetRefRow(CString& text, FDB_TABLEINFO* table);
    FDB_TABLEITEMDESC* GetRefRow(const CString& column, FDB_TABLEINFO* table);

    // Current result.
    CString GetField(CString column);
    int GetIntField(CString column);
    void* GetDataPointer(CString column);
    bool NextDataSet();
    bool HasData();
    void ClearDataSet();
    void GetResultFieldNames(CStringArray* names);
    int GetDatasetCount() { return (int)(m_nResultRows - m_nResultPos); }

    // Replaces every single quote by an acute accent.
    static void EncodeDBString(CString& text);

    // 8-bit text of names and text values: code page 1252 both ways, so
    // that what is written reads back the same.
    static std::string I_ToDBText(const CString& text);
    static CString I_FromDBText(const BYTE* bytes, int length);

    // A stored value of that type as GetField shows it; length is the
    // value's recorded length (data values show their bytes in hex).
    static CString I_ValueText(BYTE type, const BYTE* value, int length);

    // Appends the file image of the whole database; the 64-bit size of that
    // image without building it.
    void I_WriteImage(CNoxDataStream& stream);
    unsigned long long I_GetImageSize();
    // The file image of the whole database, built in one buffer.
    std::vector<BYTE> I_BuildImage();
    // Hands the file image to the sink piece by piece; false when the sink
    // failed.
    bool I_WriteImage(CXFile::CSink& sink);
    static bool I_WriteImageContent(void* engine, CXFile::CSink& sink);

protected:
    // The table of that name (the first word of text, removed), the last
    // one of equal names; null with the name as the error subject.
    FDB_TABLEINFO* I_FindTable(CString& text);

    // The file image (reader and writer).
    bool ScanTables();
    bool WriteTables();
    DWORD I_WriteImageFile();
    static bool I_ParseImage(const BYTE* image, int length,
                             CTypedPtrArray<CPtrArray, FDB_TABLEINFO*>& tables);
    static void I_FreeTables(CTypedPtrArray<CPtrArray, FDB_TABLEINFO*>& tables);

    // Error state.
    bool SetError(DWORD code);

    // Shared statement readers.
    void GetStatement(CString& word, CString& text, bool lower);
    void GetDefinition(CString& part, CString& text, wchar_t separator);
    // part takes text before the separator at at (all of text when at < 0),
    // text what follows it; both trimmed on the side of the cut.
    static void I_SplitDefinition(CString& part, CString& text, int at);

    // Waits until no background commit runs; false (and the error set) when
    // the last background commit failed and has not been reported yet.
    bool I_WaitCommit();
    bool Commit();
    bool Rollback();

    // Table definitions.
    bool CreateTable(CString& text, FDB_TABLEINFO* existing);
    bool DeleteTable(CString& text);
    bool AlterTable(CString& text);
    bool I_AlterRemove(CString& text, FDB_TABLEINFO* table);
    bool I_AlterRename(CString& text, FDB_TABLEINFO* table);
    bool I_AlterModify(CString& text, FDB_TABLEINFO* table);
    static int I_TypeFromKeyword(const CString& word);
    bool I_ReadColumnFlags(CString& words, FDB_TABLEITEMDESC* column, FDB_TABLEINFO* table,
                           bool* primaryKeySeen);

    // Catalogue statements.
    bool DescTable(CString& text);
    bool ListTables(CString& text);
    void I_ResetResult();
    // Drops the result rows; keepStorage keeps their storage (up to a
    // limit) for the next query.
    void I_DropResultRows(bool keepStorage);
    template <typename V> static void I_DropStorage(V& values, bool keep, size_t keptBytes);
    // The limit: what a select of all rows of the largest table fills, at
    // least 16 MB.
    size_t I_KeptResultBytes() const;
    // Building the result: the values of a row in column order, then the
    // end of the row. Lengths are recorded for the rows of a select only.
    void I_AddResultValue(const BYTE* data, WORD length, bool recordLength);
    // A select's result read from the tables themselves: its columns and,
    // per result row, the table row. The values are not copied.
    void I_SetResultView(std::vector<FDB_TABLEITEMDESC*>& columns, const CDWordArray& rows);
    // Copies the values of the rows still to be read out of the tables into
    // the result's own storage, before a statement changes a table.
    void I_DetachResult();
    // The value of a result column in a table row; the zero value where a
    // damaged or foreign file left the column short of values.
    static const BYTE* I_ViewValue(const FDB_TABLEITEMDESC* column, DWORD row, WORD* length);
    // An 8-bit text with its terminating zero.
    void I_AddResultText(const CString& text);
    void I_EndResultRow() { ++m_nResultRows; }
    // The result column of that name (the last one of equal names); -1.
    INT_PTR I_ResultColumn(const CString& name) const;
    // The value of the column in the current row; null without a row.
    const BYTE* I_ResultValue(INT_PTR column) const;
    // The recorded length of that value; -1 where no length is recorded.
    int I_ResultLength(INT_PTR column) const;
    void I_AddResultColumn(const CString& name, BYTE type);
    // Text of a stored byte, word, dword (signed), float or date value; empty
    // for the other types.
    static CString I_FixedValueText(BYTE type, const BYTE* value);

    // Row statements.
    bool InsertData(CString& text);
    bool InsertData(const wchar_t* text, int length);
    bool Select(CString& text);
    bool SelectMax(CString& text);
    bool SelectCountFromTable(CString& text);
    bool UpdateTable(CString& text);
    bool DeleteData(CString& text);
    bool OrderRow(CString& text);
    bool Dump(CString& text);

    bool m_bOpen;
    std::atomic<bool> m_bCommitEnded;
    bool m_bThreadCommit;
    bool m_bReadOnly;
    DWORD m_dwEndTime;
    DWORD m_dwStartTime;
    DWORD m_dwLastError;
    CString m_strLastError;
    CString m_strErrorSubject;
    CString m_strVersion;
    CTypedPtrArray<CPtrArray, FDB_TABLEINFO*> m_Tables;
    CString m_strPath;
    CString m_strCurrentWord;
    // The result: every value of every row in one buffer (each padded and
    // zero-terminated as a column's value buffer is), found through its
    // offset, row by row in column order; the current row is m_nResultPos.
    // One buffer instead of one allocation per value keeps large results
    // cheap to make and to drop.
    // A byte that a resize leaves as it is: each value clears its own
    // padding.
    struct I_UNCLEARED
    {
        BYTE b;
        I_UNCLEARED() {}
    };
    std::vector<I_UNCLEARED> m_ResultData;
    std::vector<size_t> m_ResultOffsets;
    std::vector<WORD> m_ResultLengths;
    // A select's result instead reads its values where the table holds them
    // (m_ViewColumns not empty): the value of a result column in the current
    // row is that column's value in table row m_ViewRows[m_nResultPos].
    // Making the result then costs one number a row; a statement that
    // changes a table copies the rows not yet read first (I_DetachResult).
    std::vector<FDB_TABLEITEMDESC*> m_ViewColumns;
    std::vector<DWORD> m_ViewRows;
    INT_PTR m_nResultRows;
    INT_PTR m_nResultPos;
    CStringArray m_ResultNames;
    CByteArray m_ResultTypes;
    // Space in which select sorts its rows, kept from one query to the next.
    std::vector<unsigned long long> m_SortScratch;

    // The row an insert builds, kept from one insert to the next.
    std::vector<std::string> m_InsertRow;
    std::vector<bool> m_InsertGiven;

    // Binary values of the running statement (empty for a text statement).
    const FDB_BINARYVALUES* m_pBinaryValues;
    int m_nNextBinaryValue;

    // Background commit: the event is set while no commit runs; the result
    // code of the last background commit waits for the next call.
    HANDLE m_hCommitIdle;
    HANDLE m_hCommitThread;
    std::atomic<DWORD> m_dwCommitResult;

    // ---- Values, conditions and queries ------------------------------------
public:
    // Number readers of statement text: leading white space, an optional
    // sign, decimal digits up to the first other character; 0 without digits.
    // atoi stops at the 32-bit limits, atoi64 at the 64-bit limits.
    static int atoi(const CString& text);
    static int atoi(const char* text);
    static long long atoi64(const CString& text);
    static long long atoi64(const char* text);
    static double atof(const CString& text);
    // Decimal text of a signed 64-bit value.
    static CString TextInt64(const long long* value);

    // The text between the quotes of a unicode literal with its \xHHHH
    // escapes decoded; the 16-bit value of a hexadecimal text.
    static CString UnicodeText(CString text);
    static WORD xtow(CString text);

protected:
    struct FDB_CONDITION;

    // Splits "... where condition order ..." of update and delete.
    void GetCondition(CString& statement, CString& condition, CString& order);
    // Row numbers of the table that the condition selects (ascending; all
    // rows last to first for an allowed empty condition).
    bool GetMatchConditionLines(CDWordArray* lines, CString& condition, FDB_TABLEINFO* table,
                                bool emptyAllowed);
    static bool IsMatching(const BYTE* rowValue, const BYTE* condValue, BYTE type, char op);
    // Splits at the first separator outside single quotes.
    void GetDefinitionValue(CString& part, CString& text, char separator);
    // 8-bit text of a statement text (code page 1252) with a zero byte; the
    // target holds at least GetLength() + 1 bytes.
    static void Copy(char* target, const CString& text);

    // Stored layouts of literal values, shared by insert and update. The
    // byte strings hold the value exactly as a column stores it.
    static std::string I_IntegerValue(BYTE type, long long value);
    static std::string I_DoubleValue(double value);
    // chars: the text without quotes, tabs already replaced.
    static std::string I_TextValue(const CString& chars, const FDB_TABLEITEMDESC* column);
    // inner: the literal without its quotes; escapes are decoded here.
    static std::string I_UnicodeValue(const CString& inner, const FDB_TABLEITEMDESC* column);
    static std::string I_HexDataValue(const CString& inner);
    // A quoted date (text between the quotes): false and error 38 when it
    // is malformed or names no date.
    bool I_DateLiteral(const CString& inner, double* date);
    // The next entry of the binary value parameter; false and error 18 when
    // they are used up.
    bool I_NextBinaryValue(std::string* bytes);
    // Equality of two stored values of a unique column.
    static bool I_SameValue(BYTE type, const BYTE* a, WORD lengthA, const BYTE* b, WORD lengthB);
    // The current local time as an OLE date.
    static double I_Now();
    // Stamps one row of a table in its last stamp_update column.
    void StampTable(FDB_TABLEINFO* table, int row);
    // Converts one insert literal for the column; false with the error set.
    bool I_InsertValue(const FDB_TABLEITEMDESC* column, CString value, std::string* bytes);
    // The same for a literal read in place from the statement.
    bool I_InsertValue(const FDB_TABLEITEMDESC* column, const wchar_t* text, int length, std::string* bytes);

    // Ordering of select.
    void Order(CDWordArray* lines, CString& order, FDB_TABLEINFO* table);
    void SubOrder(CDWordArray* lines, CString& order, FDB_TABLEINFO* table,
                  FDB_TABLEITEMDESC* previous);
    static CString AllRows(FDB_TABLEINFO* table);
    // Reads one key of the list: its column (null: the ordering ends) and
    // whether it sorts ascending.
    FDB_TABLEITEMDESC* I_OrderKey(CString& order, FDB_TABLEINFO* table, bool* ascending);
    // Sorts the rows by the column; the keys carry the positions in rows.
    static void I_SortRows(DWORD* rows, int n, FDB_TABLEITEMDESC* column, bool ascending,
                           std::vector<unsigned long long>& scratch);
    static int CompareByte(const void* a, const void* b);
    static int CompareDWORD(const void* a, const void* b);
    static int CompareNumber(const void* a, const void* b);
    static int CompareFloat(const void* a, const void* b);
    static int CompareText(const void* a, const void* b);
    static int CompareUnicodeText(const void* a, const void* b);
    // Replaces the result by one row of one column without a recorded length.
    void I_SingleResult(const CString& name, BYTE type, const BYTE* data, WORD length);

    // ---- Dates of result rows, named counters, export, row changes ----
public:
    // The field text (a date column gives its day number) as a date.
    COleDateTime GetOleDateTimeField(CString column);
    static COleDateTime MakeOleDateTime(CString text);
    // The date literal text without its quotes; an invalid date is first
    // set to 1900-01-01 00:00:00 in the caller's object.
    CString MakeDate(COleDateTime* date);

    // Named counters in the table SEQUENCES; Value holds the next number.
    LONGLONG GetSequence(CString name, bool increment);
    void CreateSequence(CString name);

    // Bytes that the value of the column in the current row holds (what
    // GetDataPointer may be read over); 0 without a row or column.
    int I_GetFieldSize(CString column);

    // The file image of the whole database in a new buffer (delete[] it);
    // the result is its length.
    int ExportToDataStream(BYTE** out);

protected:
    void CreateSequenceTable();
    bool SetValue(FDB_TABLEITEMDESC* column, DWORD row, CString& value);
    // The rows of an update or delete (the where clause is cut from the
    // text), highest first; false with the error set.
    bool I_ChangedRows(CString& text, FDB_TABLEINFO* table, CDWordArray& lines);
    // Converts one update literal for the column; false with the error set.
    bool I_UpdateValue(const FDB_TABLEITEMDESC* column, CString value, std::string* bytes);
    // Reads a number value of the current row with all its 64 bits.
    bool I_GetNumberValue(const CString& column, LONGLONG& value);
};

#include "TextDBTable.h"
