// FTP classes of the platform layer on WinINet, beside the session and the
// file of AfxInet.h: a connection made by CInternetSession::GetFtpConnection
// and the search of a server folder. As in MFC, failures of connecting and
// opening are thrown as CInternetException pointers; a search that finds
// nothing returns FALSE.
#pragma once
#include "AfxInet.h"
#include "AfxCollections.h"
#include <vector>

class PLATFORM_API CFtpConnection : public CObject
{
public:
    CFtpConnection(HINTERNET connection, DWORD_PTR context);
    ~CFtpConnection() override;
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    // The file belongs to the caller (delete it after Close). While it is
    // open the connection carries its transfer: no other command until it
    // is closed.
    CInternetFile* OpenFile(LPCWSTR fileName, DWORD access = GENERIC_READ, DWORD flags = FTP_TRANSFER_TYPE_BINARY,
                            DWORD_PTR context = 1);
    BOOL SetCurrentDirectory(LPCWSTR directory);
    BOOL GetCurrentDirectory(CString& directory) const;
    void Close();
    operator HINTERNET() const { return m_hConnection; }
    DWORD_PTR GetContext() const { return m_dwContext; }

    // Where the connection logged in (kept for the folder search on Wine,
    // whose WinINet cuts listed names at their first blank; the password
    // is wiped on Close).
    void SetLogin(LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password);
    // The folder's listing lines; false when it could not be read whole,
    // with the WinINet error in error (a refused login, a refused command,
    // a listing the server broke off).
    bool ListFolder(const CString& folder, CStringArray& lines, DWORD* error = nullptr) const;

protected:
    HINTERNET m_hConnection;
    DWORD_PTR m_dwContext;
    CString m_strServer;
    INTERNET_PORT m_nPort = INTERNET_DEFAULT_FTP_PORT;
    CString m_strUser;
    CString m_strPassword;
};

// Search of a server folder by a pattern: FindFile starts it, FindNextFile
// moves to each match in turn; its result says whether a further match
// follows, the current one stays readable (as CFileFind). One search at a
// time per connection.
class PLATFORM_API CFtpFileFind : public CObject
{
public:
    explicit CFtpFileFind(CFtpConnection* connection, DWORD_PTR context = 1);
    ~CFtpFileFind() override;
    CFtpFileFind(const CFtpFileFind&) = delete;
    CFtpFileFind& operator=(const CFtpFileFind&) = delete;

    // A null or empty name searches "*" in the current folder. FALSE with
    // ERROR_NO_MORE_FILES when the folder holds no match; any other last
    // error says the folder could not be listed.
    virtual BOOL FindFile(LPCWSTR name = nullptr, DWORD flags = INTERNET_FLAG_RELOAD);
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    // The folder of the pattern followed by the name.
    CString GetFilePath() const;
    CString GetFileURL() const;
    ULONGLONG GetLength() const;
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    virtual BOOL MatchesMask(DWORD mask) const;

protected:
    // The search over a listing of our own (on Wine).
    BOOL I_FindInListing(const CString& folder, const CString& pattern);

    CFtpConnection* m_pConnection;
    DWORD_PTR m_dwContext;
    HINTERNET m_hFind;
    bool m_bOwnListing = false;
    int m_nListed = 0;
    std::vector<WIN32_FIND_DATAW> m_Listing;
    bool m_bHaveFound; // m_found holds the current match
    bool m_bHaveNext;  // m_next holds the match after it
    WIN32_FIND_DATAW m_found;
    WIN32_FIND_DATAW m_next;
    CString m_strRoot; // folder of the pattern, with its trailing "/" (empty for the current folder)
};
