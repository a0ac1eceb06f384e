// CQorDB: front end to a relational database through an ODBC data source,
// shaped like the text database (a statement call, a current result set,
// field getters, commit and rollback).
//
// A transaction is always open while connected: a commit or rollback starts
// the next one at once, and a select after a pause commits first. Failing
// statements other than selects leave a row in the database's "tErrorSQL".
// Table and column names that the statement builders (QuerySQL, WriteSQL,
// SetBlob, GetTableRows, ExportTableRows, FindInTable) paste into statements
// are trusted input: they must come from the program, never from a user.
// Values are quoted; conditions are pasted as given.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CDBResultTable;

class CMN_API CQorDB
{
public:
    CQorDB(CString user = CString(), CString password = CString(), CString dataSource = CString(),
           CString database = CString());
    // Copies every setting; the copy connects on its own.
    CQorDB(const CQorDB& other);
    CQorDB& operator=(const CQorDB& other);
    virtual ~CQorDB();

    // ---- result tables ----
    virtual bool QuerySQL(CDBResultTable* table);
    virtual bool WriteSQL(CDBResultTable* table, bool commit);

    // ---- connection and statements ----
    void SetConnectionData(CString user, CString password, CString dataSource, CString database);
    // Connects with a connect string built from the settings (each value
    // brace-quoted when it holds a character that would end or add an
    // attribute), or with the given one when it is not empty.
    bool OpenConnection(CString connect = CString(), CString extra = CString());
    void CloseConnection();
    void Reconnect();
    bool IsConnected() const;
    bool Commit();
    bool Rollback();
    void SetRollbackPoint();
    virtual bool SQL(CString statement, bool ignoreLock = false);
    bool HasData();
    bool NextDataset();
    bool PreviousDataset();
    bool FirstDataset();
    bool LastDataset();
    bool IsIdle();
    CString GetCurrentUser() const { return m_strUser; }
    CString GetCurrentPassword() const { return m_strPassword; }
    CString GetCurrentDatabase() const { return m_strDatabase; }
    CString GetLastError() const { return m_strLastError; }
    bool GetModified() const { return m_bModified; }
    bool GetErrorSinceCommit() const { return m_bErrorSinceCommit; }
    void CheckCode(int returnCode);
    // Every statement is logged; the file gets each entry as a line.
    void SetLogQueriesFile(CString path, bool deleteFile);
    static CStringArray* GetLog();

    // ---- settings ----
    static CString GetVersion() { return L"V 1.3.5.15"; }
    CString GetCurrentDSN() const { return m_strDataSource; }
    void EnableErrorPrompt(bool on) { m_bErrorPrompt = on; }
    bool GetErrorPromptEnabled() const { return m_bErrorPrompt; }
    void SetKeepConnection(bool on) { m_bKeepConnection = on; }
    bool GetKeepConnection() const { return m_bKeepConnection; }
    void SetAutoReconnectEnable(bool on) { m_bAutoReconnect = on; }
    bool GetAutoReconnect() const { return m_bAutoReconnect; }
    void Lock(bool on) { m_bLocked = on; }
    bool GetLocked() const { return m_bLocked; }
    // Returns whether commits were locked before.
    bool LockCommit(bool lock);
    bool GetCommitLocked() const { return !m_bCommitEnabled; }
    void SetIdleDetectionTimeMS(WORD milliseconds) { m_dwIdleDetection = milliseconds; }
    void KeepAlive();
    // The last activity minus now, as an unsigned difference.
    DWORD GetLastReconnectTimeExpired() const;
    void SetLogQueries(bool on, int logSize);

    // ---- fields of the current row ----
    CString GetField(int column);
    CString GetField(CString name);
    int GetIntField(CString name);
    int GetIntField(int column);
    long long GetInt64Field(CString name);
    bool GetBoolField(CString name);
    int GetList(CString name, CNoxArray<int, int>& list, CString separator, bool clear, bool unique, bool sort);
    int GetList(CString name, CNoxArray<CString, CString>& list, CString separator, bool clear, bool unique,
                bool sort);
    COleDateTime GetOleDateTimeField(CString name);
    CString GetFormatField(CString name);
    static CString GetTypeString(int code);
    // New blocks belong to the caller (delete[]).
    BYTE* GetDataPointer(CString name, DWORD* size);
    bool GetBlobData(CString name, BYTE** data, int* length);
    bool IsNull(CString name);

    // ---- binary values and images ----
    // Appends X'..' with two lower-case digits a byte.
    static bool GetHexData(CString path, CString& text);
    static bool GetHexData(BYTE* data, int length, CString& text);
    bool SetBlob(CString table, CString condition, CString dataColumn, CString lengthColumn, BYTE* data,
                 int length);
    // Decoded from memory; the caller deletes the bitmap.
    CBitmap* GetBLOBImage(CString name);
    bool SetBLOBImage(CString name, CString path);
    static CBitmap* LoadBitmapFile(CString path);
    static bool SaveBitmapFile(CBitmap* bitmap, CString path);
    static CString GetUserImageDir();

    // ---- descriptions and exports ----
    bool GetTableRows(CString table, CStringArray* names, CWordArray* flags, CArray<int, int>* types);
    // Both exports write a new file beside the target and replace it only
    // when complete.
    bool ExportTableRows(CString table, CString path);
    bool ExportSelectResults(CString statement, CString path);
    bool FindInTable(CString table, CString text, CString keyColumn, CStringArray& results);

    // The connect string with the values of PWD= and PASSWORD= masked.
    static CString MaskSecrets(CString connect);
    // The value as it may stand in a connect string.
    static CString QuoteConnectValue(CString value);

private:
    void PromptError(CString error, CString databaseMessage, CString statement);
    void Log(CString statement);
    void I_NonIdle();
    void I_WriteErrorRow(const CString& statement, const CString& error);
    CString I_GetField(CString& list);
    void I_CopySettings(const CQorDB& other);

    CDatabase* m_pDB;
    CString m_strUser;
    CString m_strPassword;
    CString m_strDatabase;
    CString m_strConnect;
    CString m_strDataSource;
    CString m_strLastError;
    CRecordset* m_pRecordset;
    bool m_bErrorPrompt;
    bool m_bCommitEnabled;
    bool m_bLocked;
    bool m_bErrorSinceCommit;
    bool m_bKeepConnection;
    bool m_bAutoReconnect;
    bool m_bLogQueries;
    bool m_bModified;
    DWORD m_dwLastActivity;
    DWORD m_dwPauseBeforeQuery;
    DWORD m_dwStatementStart;
    DWORD m_dwIdleDetection;
    int m_nLogSize;
};
