// The FTP classes against local servers of ftp_server.py (ctest
// FtpClient.LocalServer): the login folder and subfolders listed, files
// read whole from the fast server and from one that sends short blocks,
// and the failures a client meets.
#include <gtest/gtest.h>
#include "Afx.h"
#include "AfxInet.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

CString Env(LPCWSTR name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n > 0 && n < 1024 ? CString(buf) : CString();
}

std::string ReadLocal(const CString& path)
{
    std::string data;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0)
        data.append(buf, got);
    CloseHandle(h);
    return data;
}

class FtpClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_nPort = (INTERNET_PORT)_wtoi(Env(L"KELMIO_FTP_PORT"));
        m_nShortPort = (INTERNET_PORT)_wtoi(Env(L"KELMIO_FTP_SHORT_PORT"));
        if (!m_nPort)
            GTEST_SKIP() << "runs under ftp_server.py (ctest FtpClient.LocalServer)";
        m_strPassword = Env(L"KELMIO_FTP_PASSWORD");
        m_strRoot = Env(L"KELMIO_FTP_ROOT");
        m_Session.reset(new CInternetSession(L"Kelmio test", 1));
    }

    CFtpConnection* Connect(INTERNET_PORT port, LPCWSTR user = L"plain")
    {
        return m_Session->GetFtpConnection(L"127.0.0.1", user, m_strPassword, port, TRUE);
    }

    // Name -> "d" for a folder, else the size.
    static std::map<std::wstring, std::string> List(CFtpFileFind& find, LPCWSTR pattern, CString* firstPath = nullptr)
    {
        std::map<std::wstring, std::string> entries;
        BOOL more = find.FindFile(pattern);
        while (more) {
            more = find.FindNextFile();
            if (firstPath && firstPath->IsEmpty())
                *firstPath = find.GetFilePath();
            entries[find.GetFileName().Std()] = find.IsDirectory() ? "d" : std::to_string(find.GetLength());
        }
        find.Close();
        return entries;
    }

    std::string ReadServer(CFtpConnection& connection, LPCWSTR path, UINT block)
    {
        std::unique_ptr<CInternetFile> file(connection.OpenFile(path));
        std::string data;
        std::vector<char> buf(block);
        for (;;) {
            UINT got = file->Read(buf.data(), block);
            data.append(buf.data(), got);
            if (got < block)
                break;
        }
        // After the end, a further read gives nothing.
        EXPECT_EQ(0u, file->Read(buf.data(), block));
        file->Close();
        return data;
    }

    INTERNET_PORT m_nPort = 0;
    INTERNET_PORT m_nShortPort = 0;
    CString m_strPassword;
    CString m_strRoot;
    std::unique_ptr<CInternetSession> m_Session;
};

} // namespace

TEST_F(FtpClient, ListsTheLoginFolderAndSubfolders)
{
    std::unique_ptr<CFtpConnection> connection(Connect(m_nPort));
    CString folder;
    ASSERT_TRUE(connection->GetCurrentDirectory(folder));
    EXPECT_EQ(CString(L"/"), folder);
    CFtpFileFind find(connection.get());
    // "*.*" lists names without a dot as well, folders included.
    EXPECT_EQ((std::map<std::wstring, std::string>{{L"readme.txt", "100"}, {L"sub", "d"}, {L"Ordner A", "d"}}),
              List(find, L"*.*"));
    CString first;
    EXPECT_EQ((std::map<std::wstring, std::string>{{L"odd.bin", "3001"}, {L"empty.bin", "0"}}),
              List(find, L"/sub/inner/*.*", &first));
    EXPECT_EQ(0, first.Find(L"/sub/inner/"));
    EXPECT_EQ((std::map<std::wstring, std::string>{{L"b.txt", "2"}}), List(find, L"/Ordner A/*.*"));
    EXPECT_EQ((std::map<std::wstring, std::string>{{L"exact.bin", "2048"}, {L"inner", "d"}}), List(find, L"/sub/*.*"));
    // A folder that is not there: nothing found, no exception.
    EXPECT_FALSE(find.FindFile(L"/missing/*.*"));
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_TRUE(find.GetFileName().IsEmpty());
    // The connection changes its folder on request.
    EXPECT_TRUE(connection->SetCurrentDirectory(L"/sub"));
    ASSERT_TRUE(connection->GetCurrentDirectory(folder));
    EXPECT_EQ(CString(L"/sub"), folder);
    EXPECT_FALSE(connection->SetCurrentDirectory(L"/missing"));
    connection->Close();
}

TEST_F(FtpClient, AnEmptyFolderIsNoBrokenListing)
{
    // The search says which of the two it met: an empty folder (or no
    // match) ends it with ERROR_NO_MORE_FILES, a listing the server broke
    // off after its first line with the aborted connection; what came of
    // the broken listing is never handed out.
    struct Case
    {
        LPCWSTR user;
        LPCWSTR pattern;
        DWORD error;
    } cases[] = {{L"empty", L"*.*", ERROR_NO_MORE_FILES},
                 {L"plain", L"/sub/inner/*.txt", ERROR_NO_MORE_FILES},
                 {L"brokenlist", L"*.*", ERROR_INTERNET_CONNECTION_ABORTED},
                 {L"brokenlist", L"/*.*", ERROR_INTERNET_CONNECTION_ABORTED}};
    for (INTERNET_PORT port : {m_nPort, m_nShortPort})
        for (const Case& c : cases) {
            std::string what = CString(c.user).ToNarrow() + " " + CString(c.pattern).ToNarrow() + " port " +
                               std::to_string(port);
            std::unique_ptr<CFtpConnection> connection(Connect(port, c.user));
            CFtpFileFind find(connection.get());
            SetLastError(0);
            EXPECT_FALSE(find.FindFile(c.pattern)) << what;
            EXPECT_EQ(c.error, GetLastError()) << what;
            EXPECT_FALSE(find.FindNextFile()) << what;
            EXPECT_TRUE(find.GetFileName().IsEmpty()) << what;
            find.Close();
            connection->Close();
        }
}

TEST_F(FtpClient, FilesReadWholeAlsoInShortBlocks)
{
    for (INTERNET_PORT port : {m_nPort, m_nShortPort}) {
        std::unique_ptr<CFtpConnection> connection(Connect(port));
        struct Case
        {
            LPCWSTR server;
            LPCWSTR local;
        } cases[] = {{L"/sub/inner/odd.bin", L"\\plain\\sub\\inner\\odd.bin"},
                     {L"/sub/exact.bin", L"\\plain\\sub\\exact.bin"},
                     {L"/sub/inner/empty.bin", L"\\plain\\sub\\inner\\empty.bin"},
                     {L"readme.txt", L"\\plain\\readme.txt"}};
        for (const Case& c : cases) {
            std::string expected = ReadLocal(m_strRoot + c.local);
            std::string got = ReadServer(*connection, c.server, 1024);
            EXPECT_EQ(expected.size(), got.size()) << CString(c.server).ToNarrow() << " port " << port;
            EXPECT_TRUE(expected == got) << CString(c.server).ToNarrow() << " port " << port;
        }
        connection->Close();
    }
}

TEST_F(FtpClient, FailuresAreInternetExceptions)
{
    // A file that is not there.
    std::unique_ptr<CFtpConnection> connection(Connect(m_nPort));
    try {
        delete connection->OpenFile(L"/missing.bin");
        ADD_FAILURE() << "a missing file opened";
    } catch (CInternetException* e) {
        EXPECT_NE(0u, e->m_dwError);
        e->Delete();
    }
    // The connection still serves after the failure.
    CFtpFileFind find(connection.get());
    EXPECT_EQ(1u, List(find, L"/Ordner A/*.*").size());
    connection->Close();

    // A refused login and a port nobody listens on.
    struct Case
    {
        LPCWSTR user;
        bool wrongPassword;
        INTERNET_PORT port;
    } cases[] = {{L"plain", true, m_nPort}, {L"nobody", false, m_nPort}, {L"plain", false, 1}};
    for (const Case& c : cases) {
        CString password = c.wrongPassword ? m_strPassword + L"x" : m_strPassword;
        try {
            delete m_Session->GetFtpConnection(L"127.0.0.1", c.user, password, c.port, TRUE);
            ADD_FAILURE() << "connected as " << CString(c.user).ToNarrow() << " on " << c.port;
        } catch (CInternetException* e) {
            wchar_t text[1024] = L"";
            EXPECT_TRUE(e->GetErrorMessage(text, 1024));
            EXPECT_NE(L'\0', text[0]);
            EXPECT_NE(0u, e->m_dwError);
            e->Delete();
        }
    }
}
