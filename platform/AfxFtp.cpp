/*
 * Opens FTP connections through WinINet, searches their folders and, on Wine, fetches and parses
 * the folder listing over its own sockets. GetFtpConnection also stores the login in the
 * connection, because ListFolder signs in again on a control connection of its own.
 * CFtpFileFind::FindFile picks one of the two sources; both fill m_next, and FindNextFile moves it
 * to m_found for the getters. The connection must outlive the search, which keeps just a pointer
 * to it. winsock2.h stands first because windows.h may otherwise bring in the older winsock.h,
 * which clashes with it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include "AfxFtp.h"
#include <shlwapi.h>
#include <string>

namespace {

// Wine's WinINet keeps of a listed name only its first word; there the
// search reads the listing itself.
bool RunsOnWine()
{
    // Wine's ntdll.dll exports wine_get_version and the one of Windows does not. The answer is
    // looked up once and kept.
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// A control or data connection of the listing, closed with its scope.
class CSocketLine
{
public:
    CSocketLine() = default;
    ~CSocketLine() { Close(); }
    CSocketLine(const CSocketLine&) = delete;
    CSocketLine& operator=(const CSocketLine&) = delete;

    bool Connect(const std::string& host, const std::string& port)
    {
        addrinfo hints = {}, *found = nullptr;
        // IPv4 only, which matches the four address numbers of the PASV reply.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
            return false;
        m_Socket = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
        bool ok = m_Socket != INVALID_SOCKET;
        if (ok) {
            // Milliseconds: a recv that waits longer than 15 seconds fails, and ReadLine then
            // treats it like a closed connection.
            DWORD timeout = 15000;
            setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
            ok = connect(m_Socket, found->ai_addr, (int)found->ai_addrlen) == 0;
        }
        freeaddrinfo(found);
        return ok;
    }
    bool Send(const std::string& text)
    {
        // send may take only part of the text, so the loop goes on from the first byte not yet
        // sent.
        size_t sent = 0;
        while (sent < text.size()) {
            int n = send(m_Socket, text.data() + sent, (int)(text.size() - sent), 0);
            if (n <= 0)
                return false;
            sent += (size_t)n;
        }
        return true;
    }
    // One reply (its last line's code; multi-line replies read whole).
    int Reply(std::string& text)
    {
        text.clear();
        std::string line;
        for (;;) {
            if (!ReadLine(line))
                return -1;
            text += line + "\n";
            // Three digits and a blank end a reply. A line such as 230-Welcome has a dash there
            // and is just collected, until 230 Done returns 230. A lost connection gives -1, which
            // cannot be mistaken for a server code.
            if (line.size() >= 4 && isdigit((unsigned char)line[0]) && isdigit((unsigned char)line[1]) &&
                isdigit((unsigned char)line[2]) && line[3] == ' ')
                return atoi(line.substr(0, 3).c_str());
        }
    }
    bool ReadLine(std::string& line)
    {
        line.clear();
        for (;;) {
            // One recv can bring several lines or a part of one, so the surplus waits in m_Pending
            // for the next call.
            size_t end = m_Pending.find('\n');
            if (end != std::string::npos) {
                line = m_Pending.substr(0, end);
                m_Pending.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return true;
            }
            char buffer[2048];
            int n = recv(m_Socket, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                // A last line without a line feed still counts; the call after it reports the end.
                if (m_Pending.empty())
                    return false;
                line.swap(m_Pending);
                return true;
            }
            m_Pending.append(buffer, (size_t)n);
        }
    }
    void Close()
    {
        if (m_Socket != INVALID_SOCKET) {
            closesocket(m_Socket);
            m_Socket = INVALID_SOCKET;
        }
    }

private:
    SOCKET m_Socket = INVALID_SOCKET;
    std::string m_Pending;
};

std::string Utf8(const CString& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &s[0], n, nullptr, nullptr);
    return s;
}

CString FromUtf8(const std::string& text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &w[0], n);
    return CString(w.c_str());
}

// One line of a Unix-style listing: permissions, links, owner, group,
// size, month, day, time or year, then the name with its blanks.
bool ParseListLine(const std::string& line, WIN32_FIND_DATAW& entry)
{
    // For -rw-r--r-- 1 ftp ftp 1234 Jan 05 12:30 my file.txt the eight fields end with 12:30,
    // fields[4] is the size 1234, and the rest of the line is the name my file.txt.
    size_t at = 0;
    std::string fields[8];
    for (std::string& field : fields) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        field = line.substr(start, at - start);
        if (field.empty())
            return false;
    }
    // Ten characters starting with d, - or l: folder, file or link. Other lines, such as headings,
    // are no entries.
    if (fields[0].size() != 10 || (fields[0][0] != 'd' && fields[0][0] != '-' && fields[0][0] != 'l'))
        return false;
    if (at < line.size())
        ++at; // the one blank before the name
    std::string name = line.substr(at);
    if (fields[0][0] == 'l') {
        // A link is listed as name -> target, and just the name is kept. The entry counts as a
        // file, as the line does not tell the target's kind.
        size_t arrow = name.find(" -> ");
        if (arrow != std::string::npos)
            name = name.substr(0, arrow);
    }
    if (name.empty())
        return false;
    entry = WIN32_FIND_DATAW();
    if (fields[0][0] == 'd')
        entry.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    else {
        // Sizes past 4 GB need both halves: 5000000000 splits into high 1 and low 705032704.
        ULONGLONG size = _strtoui64(fields[4].c_str(), nullptr, 10);
        entry.nFileSizeLow = (DWORD)size;
        entry.nFileSizeHigh = (DWORD)(size >> 32);
        entry.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    lstrcpynW(entry.cFileName, FromUtf8(name), MAX_PATH);
    return true;
}

} // namespace

// ---- session -------------------------------------------------------------------------------------------------------

CFtpConnection* CInternetSession::GetFtpConnection(LPCWSTR server, LPCWSTR user, LPCWSTR password,
                                                   INTERNET_PORT port, BOOL passive)
{
    HINTERNET h = InternetConnectW(m_hSession, server, port, user && *user ? user : nullptr,
                                   password && *password ? password : nullptr, INTERNET_SERVICE_FTP,
                                   passive ? INTERNET_FLAG_PASSIVE : 0, m_dwContext);
    if (!h)
        AfxThrowInternetException(m_dwContext);
    // Made only once the handle is valid. The connection closes the handle; the caller has to
    // delete the connection.
    CFtpConnection* connection = new CFtpConnection(h, m_dwContext);
    connection->SetLogin(server, port, user, password);
    return connection;
}

// ---- connection ----------------------------------------------------------------------------------------------------

CFtpConnection::CFtpConnection(HINTERNET connection, DWORD_PTR context)
    : m_hConnection(connection), m_dwContext(context)
{
}

CFtpConnection::~CFtpConnection() { Close(); }

void CFtpConnection::Close()
{
    // Can run twice, by the caller and again by the destructor, so the handle is set to null after
    // closing.
    if (m_hConnection) {
        InternetCloseHandle(m_hConnection);
        m_hConnection = nullptr;
    }
    if (!m_strPassword.IsEmpty()) {
        // The characters are overwritten before the length is cut to 0, as cutting alone would
        // leave them in memory.
        SecureZeroMemory(m_strPassword.GetBuffer(), m_strPassword.GetLength() * sizeof(wchar_t));
        m_strPassword.ReleaseBuffer(0);
    }
}

void CFtpConnection::SetLogin(LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password)
{
    m_strServer = server ? server : L"";
    // WinINet takes port 0 as the default, but the sockets of ListFolder need the real number, 21.
    m_nPort = port == INTERNET_INVALID_PORT_NUMBER ? (INTERNET_PORT)INTERNET_DEFAULT_FTP_PORT : port;
    m_strUser = user && *user ? user : L"anonymous";
    m_strPassword = password ? password : L"";
}

bool CFtpConnection::ListFolder(const CString& folder, CStringArray& lines, DWORD* error) const
{
    DWORD ignored = 0;
    DWORD& failure = error ? *error : ignored;
    // Preset for the returns below that do not set failure: sockets not started, no connection, no
    // 220 greeting, or a data connection that fails.
    failure = ERROR_INTERNET_CANNOT_CONNECT;
    lines.RemoveAll();
    if (!m_hConnection || m_strServer.IsEmpty()) {
        failure = ERROR_INVALID_HANDLE;
        return false;
    }
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        return false;
    CSocketLine control;
    std::string reply;
    if (!control.Connect(Utf8(m_strServer), std::to_string(m_nPort)) || control.Reply(reply) != 220)
        return false;
    // 230 straight after USER means that no password is wanted; 331 asks for one. -1 stands for a
    // line that broke.
    int code = control.Send("USER " + Utf8(m_strUser) + "\r\n") ? control.Reply(reply) : -1;
    if (code == 331) {
        std::string pass = "PASS " + Utf8(m_strPassword) + "\r\n";
        code = control.Send(pass) ? control.Reply(reply) : -1;
        SecureZeroMemory(&pass[0], pass.size());
    }
    if (code != 230) {
        failure = code < 0 ? ERROR_INTERNET_CONNECTION_ABORTED : ERROR_INTERNET_LOGIN_FAILURE;
        return false;
    }
    // From here on a lost line is an aborted listing, any other answer one
    // the server refused.
    auto refused = [&failure](int answer) {
        failure = answer < 0 ? ERROR_INTERNET_CONNECTION_ABORTED : ERROR_INTERNET_EXTENDED_ERROR;
        return false;
    };
    if (!control.Send("TYPE A\r\n") || (code = control.Reply(reply)) != 200)
        return refused(code);
    // In passive mode the server names the port and the client connects, so the data connection is
    // opened before LIST is sent.
    if (!control.Send("PASV\r\n") || (code = control.Reply(reply)) != 227)
        return refused(code);
    int h1, h2, h3, h4, p1, p2;
    size_t open = reply.find('(');
    if (open == std::string::npos ||
        sscanf(reply.c_str() + open + 1, "%d,%d,%d,%d,%d,%d", &h1, &h2, &h3, &h4, &p1, &p2) != 6)
        return refused(0);
    CSocketLine data;
    std::string host = std::to_string(h1) + "." + std::to_string(h2) + "." + std::to_string(h3) + "." + std::to_string(h4);
    // The port comes as two bytes: 19 and 137 give 19 * 256 + 137 = 5001.
    if (!data.Connect(host, std::to_string(p1 * 256 + p2)))
        return false;
    std::string command = folder.IsEmpty() ? std::string("LIST\r\n") : "LIST " + Utf8(folder) + "\r\n";
    code = control.Send(command) ? control.Reply(reply) : -1;
    // 150 and 125 both announce the data; any other answer means no listing follows.
    if (code != 150 && code != 125)
        return refused(code);
    std::string line;
    // The server marks the end by closing the data connection. A timeout looks the same here, so
    // it takes the final reply to tell whether the listing is whole.
    while (data.ReadLine(line))
        lines.Add(FromUtf8(line));
    data.Close();
    code = control.Reply(reply);
    control.Send("QUIT\r\n");
    if (code == 226 || code == 250)
        return true;
    // The server broke the listing off (426 and the like): what came is no
    // listing of the folder.
    lines.RemoveAll();
    // 426 and 451 are the codes for a transfer broken off, and so are reported like a lost
    // connection.
    failure = code < 0 || code == 426 || code == 451 ? ERROR_INTERNET_CONNECTION_ABORTED : ERROR_INTERNET_EXTENDED_ERROR;
    return false;
}

CInternetFile* CFtpConnection::OpenFile(LPCWSTR fileName, DWORD access, DWORD flags, DWORD_PTR context)
{
    HINTERNET h = FtpOpenFileW(m_hConnection, fileName, access, flags, context);
    if (!h)
        AfxThrowInternetException(context);
    return new CInternetFile(h, context);
}

BOOL CFtpConnection::SetCurrentDirectory(LPCWSTR directory)
{
    return FtpSetCurrentDirectoryW(m_hConnection, directory);
}

BOOL CFtpConnection::GetCurrentDirectory(CString& directory) const
{
    wchar_t buffer[MAX_PATH + 1] = L"";
    DWORD length = MAX_PATH;
    if (!FtpGetCurrentDirectoryW(m_hConnection, buffer, &length))
        return FALSE;
    directory = buffer;
    return TRUE;
}

// ---- folder search -------------------------------------------------------------------------------------------------

CFtpFileFind::CFtpFileFind(CFtpConnection* connection, DWORD_PTR context)
    : m_pConnection(connection), m_dwContext(context), m_hFind(nullptr), m_bHaveFound(false), m_bHaveNext(false),
      m_found(), m_next()
{
}

CFtpFileFind::~CFtpFileFind() { Close(); }

void CFtpFileFind::Close()
{
    if (m_hFind) {
        InternetCloseHandle(m_hFind);
        m_hFind = nullptr;
    }
    m_bHaveFound = m_bHaveNext = false;
    m_bOwnListing = false;
    m_Listing.clear();
    m_nListed = 0;
    m_strRoot.Empty();
}

BOOL CFtpFileFind::FindFile(LPCWSTR name, DWORD flags)
{
    // Must come before m_strRoot is set, since Close empties it. It also ends the previous search;
    // WinINet allows one open search per FTP connection.
    Close();
    if (!m_pConnection || !(HINTERNET)*m_pConnection) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    CString pattern = name && *name ? CString(name) : CString(L"*");
    int slash = pattern.ReverseFind(L'/');
    m_strRoot = slash >= 0 ? pattern.Left(slash + 1) : CString();
    if (RunsOnWine())
        return I_FindInListing(m_strRoot, pattern.Mid(slash + 1));
    m_hFind = FtpFindFirstFileW(*m_pConnection, pattern, &m_next, flags, m_dwContext);
    if (!m_hFind)
        return FALSE;
    m_bHaveNext = true;
    return TRUE;
}

BOOL CFtpFileFind::I_FindInListing(const CString& folder, const CString& pattern)
{
    CStringArray lines;
    DWORD error = 0;
    if (!m_pConnection->ListFolder(folder, lines, &error)) {
        SetLastError(error);
        return FALSE;
    }
    m_Listing.clear();
    for (int i = 0; i < lines.GetSize(); ++i) {
        WIN32_FIND_DATAW entry;
        std::string line = Utf8(lines[i]);
        if (ParseListLine(line, entry) && (pattern.IsEmpty() || PathMatchSpecW(entry.cFileName, pattern)))
            m_Listing.push_back(entry);
    }
    if (m_Listing.empty()) {
        // No match is a failed search, with the error WinINet gives too.
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    m_bOwnListing = true;
    // Index of the entry to load next; entry 0 goes straight into m_next.
    m_nListed = 1;
    m_next = m_Listing[0];
    m_bHaveNext = true;
    return TRUE;
}

BOOL CFtpFileFind::FindNextFile()
{
    if (!m_bHaveNext)
        return FALSE;
    // With three entries the calls return TRUE, TRUE, FALSE, and m_found holds the third after the
    // last one. So the current match is handled before the result is tested.
    m_found = m_next;
    m_bHaveFound = true;
    if (m_bOwnListing) {
        m_bHaveNext = m_nListed < (int)m_Listing.size();
        if (m_bHaveNext)
            m_next = m_Listing[m_nListed++];
    } else
        m_bHaveNext = m_hFind && InternetFindNextFileW(m_hFind, &m_next);
    return m_bHaveNext ? TRUE : FALSE;
}

CString CFtpFileFind::GetFileName() const { return m_bHaveFound ? CString(m_found.cFileName) : CString(); }

// The root already ends in a slash, unlike that of CFileFind.
CString CFtpFileFind::GetFilePath() const { return m_bHaveFound ? m_strRoot + m_found.cFileName : CString(); }

CString CFtpFileFind::GetFileURL() const
{
    if (!m_bHaveFound || !m_pConnection)
        return CString();
    CString path = GetFilePath();
    if (path.IsEmpty() || path[0] != L'/')
        path = L"/" + path;
    wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = L"";
    DWORD size = sizeof(host);
    if (!InternetQueryOptionW(*m_pConnection, INTERNET_OPTION_URL, host, &size))
        return L"ftp://" + path.Mid(1);
    CString url = host;
    // path starts with a slash, so those at the end of the address are dropped to leave just one
    // between them.
    while (!url.IsEmpty() && url.Right(1) == L"/")
        url = url.Left(url.GetLength() - 1);
    return url + path;
}

ULONGLONG CFtpFileFind::GetLength() const
{
    return m_bHaveFound ? ((ULONGLONG)m_found.nFileSizeHigh << 32) | m_found.nFileSizeLow : 0;
}

BOOL CFtpFileFind::IsDots() const
{
    if (!m_bHaveFound || !IsDirectory())
        return FALSE;
    return wcscmp(m_found.cFileName, L".") == 0 || wcscmp(m_found.cFileName, L"..") == 0;
}

BOOL CFtpFileFind::MatchesMask(DWORD mask) const
{
    return m_bHaveFound && (m_found.dwFileAttributes & mask) != 0;
}
