// The MFC-style ODBC classes on the ODBC call interface: CDatabase (one
// connection), CRecordset (a snapshot: the result rows are read whole when
// it opens, so that it can move in both directions), CDBException and
// CDBVariant with CLongBinary. Errors are thrown as CDBException pointers.
#pragma once
#include "AfxDefs.h"
#include "AfxException.h"
#include "AfxString.h"
#include "AfxCollections.h"
#include <sql.h>
#include <sqlext.h>
#include <vector>

class PLATFORM_API CDBException : public CException
{
public:
    explicit CDBException(RETCODE retCode = SQL_ERROR);
    // The diagnostics of the handle: the message into m_strError, state,
    // native code and origin into m_strStateNativeOrigin.
    void BuildErrorString(SQLSMALLINT handleType, SQLHANDLE handle);
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;

    RETCODE m_nRetCode;
    CString m_strError;
    CString m_strStateNativeOrigin;
};

[[noreturn]] PLATFORM_API void AFXAPI AfxThrowDBException(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle);

class PLATFORM_API CLongBinary : public CObject
{
public:
    CLongBinary();
    ~CLongBinary() override;
    LPCWSTR GetClassName() const override { return L"CLongBinary"; }

    HGLOBAL m_hData;
    SQLULEN m_dwDataLength;
};

enum
{
    DBVT_NULL = 0,
    DBVT_BOOL = 1,
    DBVT_UCHAR = 2,
    DBVT_SHORT = 3,
    DBVT_LONG = 4,
    DBVT_SINGLE = 5,
    DBVT_DOUBLE = 6,
    DBVT_DATE = 7,
    DBVT_STRING = 8,
    DBVT_BINARY = 9,
    DBVT_ASTRING = 10,
    DBVT_WSTRING = 11,
};

class PLATFORM_API CDBVariant
{
public:
    CDBVariant();
    ~CDBVariant();
    CDBVariant(const CDBVariant&) = delete;
    CDBVariant& operator=(const CDBVariant&) = delete;
    void Clear();

    DWORD m_dwType;
    union {
        BOOL m_boolVal;
        unsigned char m_chVal;
        short m_iVal;
        long m_lVal;
        float m_fltVal;
        double m_dblVal;
        TIMESTAMP_STRUCT* m_pdate;
        CString* m_pstring;
        CLongBinary* m_pbinary;
        std::string* m_pstringA; // 8-bit text
        CString* m_pstringW;
    };
};

struct CODBCFieldInfo
{
    CString m_strName;
    SWORD m_nSQLType;
    SQLULEN m_nPrecision;
    SWORD m_nScale;
    SWORD m_nNullability;
};

class PLATFORM_API CDatabase : public CObject
{
public:
    enum { openExclusive = 0x0001, openReadOnly = 0x0002, useCursorLib = 0x0004, noOdbcDialog = 0x0008,
           forceOdbcDialog = 0x0010 };

    CDatabase();
    ~CDatabase() override;
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;
    LPCWSTR GetClassName() const override { return L"CDatabase"; }

    // Connects with the connect string; throws CDBException on failure.
    virtual BOOL OpenEx(LPCWSTR connect, DWORD options = 0);
    virtual void Close();
    BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }
    CString GetConnect() const { return m_strConnect; }

    // Runs a statement that returns no rows; throws CDBException.
    void ExecuteSQL(LPCWSTR sql);
    // Transactions by switching automatic commit off until the end.
    BOOL BeginTrans();
    BOOL CommitTrans();
    BOOL Rollback();

    SQLHDBC m_hdbc;

protected:
    CString m_strConnect;
};

#define AFX_DB_USE_DEFAULT_TYPE (0xFFFFFFFF)

class PLATFORM_API CRecordset : public CObject
{
public:
    enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
    enum { none = 0x0, readOnly = 0x0004 };
    enum { DEFAULT_FIELD_TYPE = -1 };

    explicit CRecordset(CDatabase* database = nullptr);
    ~CRecordset() override;
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;
    LPCWSTR GetClassName() const override { return L"CRecordset"; }

    // Runs the statement and reads its rows; throws CDBException.
    virtual BOOL Open(UINT openType = AFX_DB_USE_DEFAULT_TYPE, LPCWSTR sql = nullptr, DWORD options = none);
    virtual void Close();
    void Cancel() {}
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsEOF() const { return !m_bOpen || m_nCurrent >= (long)m_Rows.size(); }
    BOOL IsBOF() const { return !m_bOpen || m_nCurrent < 0 || m_Rows.empty(); }
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    long GetRecordCount() const { return (long)m_Rows.size(); }

    short GetODBCFieldCount() const { return (short)m_Fields.size(); }
    void GetODBCFieldInfo(short index, CODBCFieldInfo& info);
    void GetODBCFieldInfo(LPCWSTR name, CODBCFieldInfo& info);
    // The current row's value; a name that no column has and a position
    // off the rows throw CDBException (the latter with SQL_NO_DATA).
    void GetFieldValue(LPCWSTR name, CString& value);
    void GetFieldValue(short index, CString& value);
    void GetFieldValue(LPCWSTR name, CDBVariant& value, short fieldType = DEFAULT_FIELD_TYPE);
    void GetFieldValue(short index, CDBVariant& value, short fieldType = DEFAULT_FIELD_TYPE);
    short GetFieldIndexByName(LPCWSTR name);

    CDatabase* m_pDatabase;

private:
    struct Cell
    {
        bool null = true;
        CString text;           // text form (hexadecimal for binary columns)
        std::vector<BYTE> data; // binary columns
    };
    const Cell& _I_Cell(short index);

    bool m_bOpen;
    long m_nCurrent;
    std::vector<CODBCFieldInfo> m_Fields;
    std::vector<std::vector<Cell>> m_Rows;
};
