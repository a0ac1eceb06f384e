// The online update: the version order, the transfer loop and the choice
// of the installer headless; the refusals of the signature check through
// the real verification; and, beside the local FTP servers of
// platform/ftp_server.py (ctest UpdateCheck.LocalServer), the whole check
// with its download and the installer's signature; on the screen with real
// input (ctest UpdateCheck.LocalServerScreen) the command's boxes after a
// broken listing and an empty folder and the download from a server that
// stops sending midway, their pictures update_broken_listing.bmp,
// update_newest.bmp and update_download_cut.bmp in the case's work folder.
#include "MFCApplication1Dlg.h"
#include "UpdateCheck.h"
#include "UpdateDownloadDlg.h"
#include "CoreTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "NoxStatic.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <wincrypt.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

CString UpdateCheckEnv(LPCWSTR name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n > 0 && n < 1024 ? CString(buf) : CString();
}

bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The application's registry key of the test's own, removed at the end.
class CTestKey
{
public:
    CTestKey()
    {
        m_strSaved = CMFCApplication1Dlg::s_strRegistryKey;
        static int s_Counter = 0;
        m_strKey.Format(L"software\\KelmioTest\\Update_%lu_%d", GetCurrentProcessId(), s_Counter++);
        CMFCApplication1Dlg::s_strRegistryKey = m_strKey;
    }
    ~CTestKey()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_strKey);
        CMFCApplication1Dlg::s_strRegistryKey = m_strSaved;
    }
    void Set(LPCWSTR name, const CString& value)
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, m_strKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                                 nullptr));
        RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)(LPCWSTR)value,
                       (DWORD)((value.GetLength() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    CString m_strKey;
    CString m_strSaved;
};

// The user's side recorded: the boxes, the chosen local file, the offer.
class CRecordingCheck : public CUpdateCheck
{
public:
    CString m_strLocalFile;
    std::vector<std::wstring> m_Boxes;
    int m_nAsked = 0;
    std::vector<std::wstring> m_Started;
    bool m_bRun = true;
    using CUpdateCheck::ScanFtpFolder;

protected:
    void ShowBox(const CString& text, UINT) override { m_Boxes.push_back(text.Std()); }
    CString AskLocalFile() override { return m_strLocalFile; }
    bool AskRunInstaller() override
    {
        ++m_nAsked;
        return m_bRun;
    }
    void RunInstaller(const CString& path) override { m_Started.push_back(path.Std()); }
    // The real verification first. Wine has no subject interface for
    // installer packages (TRUST_E_SUBJECT_FORM_UNKNOWN for every one): then
    // the verdict a real verifier (osslsigncode, ftp_server.py) gave the
    // server's package with these bytes stands in for the system's.
    bool VerifyInstaller(const CString& path, CString& reason) override
    {
        ++m_nVerified;
        LONG status = 0;
        bool ok = VerifyInstallerSignature(path, m_Server.strPublisher, reason, &status);
        if (status != TRUST_E_SUBJECT_FORM_UNKNOWN)
            return ok;
        ++m_nStoodIn;
        std::string bytes = coretest::ReadAll(path);
        std::string verdicts = coretest::ReadAll(UpdateCheckEnv(L"KELMIO_FTP_VERDICTS"));
        size_t from = 0;
        while (from < verdicts.size()) {
            size_t end = verdicts.find('\n', from);
            std::string line = verdicts.substr(from, end == std::string::npos ? std::string::npos : end - from);
            from = end == std::string::npos ? verdicts.size() : end + 1;
            size_t bar1 = line.find('|'), bar2 = line.rfind('|');
            if (bar1 == std::string::npos || bar2 == bar1)
                continue;
            CString fixture = UpdateCheckEnv(L"KELMIO_FTP_ROOT") + L"\\" + CString(line.substr(0, bar1).c_str());
            if (coretest::ReadAll(fixture) != bytes)
                continue;
            bool verified = line.substr(bar1 + 1, bar2 - bar1 - 1) == "1";
            CString signer(line.substr(bar2 + 1).c_str());
            if (!verified) {
                reason = L"Die Datei trägt keine gültige Signatur.";
                return false;
            }
            if (m_Server.strPublisher.IsEmpty() || signer != m_Server.strPublisher) {
                reason = L"Die Datei ist nicht vom Herausgeber des Programms signiert.";
                return false;
            }
            reason.Empty();
            return true;
        }
        return false;
    }

public:
    int m_nVerified = 0;
    int m_nStoodIn = 0;
};

} // namespace

TEST(UpdateVersions, FourNumbersCompared)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    } cases[] = {
        {L"2.10.0.0", L"2.9.0.0", 1}, {L"2.9.0.0", L"2.10.0.0", -1}, {L"2.10.0.0", L"2.10.0.0", 0},
        {L" 2.10.0.0 ", L"2.10.0.0", 0}, {L"2.1", L"2.1.0.0", 0},    {L"2.1.0.10", L"2.1.0.9", 1},
        {L"10.0.0.0", L"9.99.99.99", 1}, {L"1.0.0.1", L"1.0.0.0", 1}, {L"0.0.0.0", L"", 1},
        {L"", L"", 0},                   {L"beta", L"0.0.0.0", -1},   {L"1.2.3.4.5", L"0.0.0.1", -1},
        {L"1..2", L"0.0.0.1", -1},       {L"1.2.", L"0.0.0.1", -1},   {L"1.2.3.x", L"0.0.0.1", -1},
    };
    for (const Case& c : cases) {
        int got = CompareVersionTexts(c.a, c.b);
        EXPECT_EQ(c.order, got > 0 ? 1 : got < 0 ? -1 : 0) << CString(c.a).ToNarrow() << " vs " << CString(c.b).ToNarrow();
    }
    int n[4];
    ASSERT_TRUE(ParseVersionText(L"2.10.3", n));
    EXPECT_EQ(2, n[0]);
    EXPECT_EQ(10, n[1]);
    EXPECT_EQ(3, n[2]);
    EXPECT_EQ(0, n[3]);
}

TEST(UpdateTransfer, ReadsUntilTheServerHasNothingMore)
{
    // A source that hands out at most `step` bytes per read.
    struct Case
    {
        size_t size;
        UINT step;
        int fullBlockReads; // reads that filled all 1024 bytes
    } cases[] = {{0, 1024, 0}, {1, 1024, 0}, {1023, 1024, 0}, {1024, 1024, 1}, {1025, 1024, 1},
                 {2048, 1024, 2}, {5000, 300, 0}, {5000, 1024, 4}, {3001, 1000, 0}};
    for (const Case& c : cases) {
        std::string source(c.size, '\0');
        for (size_t i = 0; i < c.size; ++i)
            source[i] = (char)(i * 7 % 251);
        size_t at = 0;
        int reads = 0, emptyReads = 0, fullReads = 0;
        std::string sink;
        ULONGLONG copied = 0;
        bool ok = CopyInstallerBlocks(
            [&](BYTE* buffer, UINT count) -> UINT {
                ++reads;
                UINT n = (UINT)std::min<size_t>(std::min<UINT>(count, c.step), source.size() - at);
                memcpy(buffer, source.data() + at, n);
                at += n;
                emptyReads += n == 0;
                fullReads += n == 1024;
                EXPECT_EQ(1024u, count);
                return n;
            },
            [&](const BYTE* data, UINT count) {
                sink.append((const char*)data, count);
                return true;
            },
            copied);
        std::string what = std::to_string(c.size) + " in steps of " + std::to_string(c.step);
        EXPECT_TRUE(ok) << what;
        EXPECT_EQ(c.size, copied) << what;
        EXPECT_TRUE(source == sink) << what;
        // One read gives nothing: the end. 2048 bytes are two full blocks.
        EXPECT_EQ(1, emptyReads) << what;
        EXPECT_EQ(c.fullBlockReads, fullReads) << what;
    }
}

TEST(UpdateTransfer, FailedReadOrWriteFailsTheTransfer)
{
    int reads = 0;
    ULONGLONG copied = 0;
    // The second read throws as a broken connection does.
    EXPECT_FALSE(CopyInstallerBlocks(
        [&](BYTE* buffer, UINT count) -> UINT {
            if (++reads == 2)
                AfxThrowInternetException(1, ERROR_INTERNET_CONNECTION_RESET);
            memset(buffer, 1, count);
            return count;
        },
        [](const BYTE*, UINT) { return true; }, copied));
    EXPECT_EQ(1024u, copied);
    // A full disk.
    int writes = 0;
    EXPECT_FALSE(CopyInstallerBlocks([](BYTE* buffer, UINT count) -> UINT {
        memset(buffer, 2, count);
        return count;
    },
                                     [&](const BYTE*, UINT) { return ++writes < 3; }, copied));
    EXPECT_EQ(2048u, copied);
}

TEST(UpdateChoice, NewestInstallerByItsFourNumbers)
{
    const int prefix = (int)wcslen(L"INSTALL KELMIO");
    struct Case
    {
        std::vector<const wchar_t*> found;
        const wchar_t* running;
        const wchar_t* path; // empty: none
    } cases[] = {
        {{L"Install Kelmio 2.9.0.0.msi", L"/a/b/Install Kelmio 2.10.0.0.msi"}, L"2.8.0.0",
         L"/a/b/Install Kelmio 2.10.0.0.msi"},
        {{L"/a/b/Install Kelmio 2.10.0.0.msi", L"Install Kelmio 2.9.0.0.msi"}, L"2.8.0.0",
         L"/a/b/Install Kelmio 2.10.0.0.msi"},
        {{L"Install Kelmio 2.9.0.0.msi", L"/a/Install Kelmio 2.10.0.0.msi"}, L"2.10.0.0", L""},
        {{L"Install Kelmio 2.9.0.0.msi"}, L" 2.9.0.0 ", L""},
        // Case of prefix and extension do not matter; an empty version
        // text never wins.
        {{L"install kelmio 3.0.0.1.MSI", L"Install Kelmio.msi"}, L"2.8.0.0", L"install kelmio 3.0.0.1.MSI"},
        {{L"Install Kelmio.msi"}, L"0.0.0.0", L""},
        {{L"Install Kelmio beta.msi", L"Install Kelmio 2.8.0.1.msi"}, L"2.8.0.0", L"Install Kelmio 2.8.0.1.msi"},
        // Equal versions in two folders: the one met first from the end.
        {{L"/x/Install Kelmio 3.0.0.0.msi", L"/y/Install Kelmio 3.0.0.0.msi"}, L"2.8.0.0",
         L"/y/Install Kelmio 3.0.0.0.msi"},
    };
    for (const Case& c : cases) {
        CUpdateCheck check;
        for (const wchar_t* f : c.found)
            check.m_Installers.Add(CString(f));
        CString path = check.FindNewestInstaller(c.running, prefix);
        EXPECT_EQ(CString(c.path), path) << CString(c.running).ToNarrow();
        CString name = path.Mid(path.ReverseFind(L'/') + 1);
        EXPECT_EQ(name, check.m_strInstallerName);
    }
}

TEST(UpdateSignature, UnsignedOrMissingFilesAreRefused)
{
    coretest::TempDir dir(L"update_sig");
    // A compound file without a signature, and a text.
    std::string cfb = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    cfb.resize(4096, '\0');
    coretest::WriteAll(dir.File(L"plain.msi"), cfb);
    coretest::WriteAll(dir.File(L"text.msi"), "no installer");
    for (LPCWSTR name : {L"plain.msi", L"text.msi", L"missing.msi"}) {
        CString reason;
        EXPECT_FALSE(VerifyInstallerSignature(dir.File(name), L"Kelmio Test Publisher", reason))
            << CString(name).ToNarrow();
        EXPECT_EQ(CString(L"Die Datei trägt keine gültige Signatur."), reason) << CString(name).ToNarrow();
    }
}

TEST(UpdateSettings, PasswordIsKeptProtected)
{
    CTestKey key;
    key.Set(CUpdateCheck::VALUE_HOST, L"updates.example");
    key.Set(CUpdateCheck::VALUE_USER, L"kelmio123");
    key.Set(CUpdateCheck::VALUE_PUBLISHER, L"Kelmio Test Publisher");
    CUpdateCheck::UPDATESERVER server;
    // Without a password there is no account.
    EXPECT_FALSE(CUpdateCheck::ReadServerSettings(server));
    const CString password = L"Ab3dEf7h!jK9";
    ASSERT_TRUE(CUpdateCheck::StoreServerPassword(password));
    ASSERT_TRUE(CUpdateCheck::ReadServerSettings(server));
    EXPECT_EQ(CString(L"updates.example"), server.strHost);
    EXPECT_EQ(INTERNET_DEFAULT_FTP_PORT, server.nPort);
    EXPECT_EQ(CString(L"kelmio123"), server.strUser);
    EXPECT_EQ(password, server.strPassword);
    EXPECT_EQ(CString(L"Kelmio Test Publisher"), server.strPublisher);
    // The stored value is binary and holds the password in no text form.
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, key.m_strKey, 0, KEY_READ, &h));
    DWORD type = 0, size = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(h, CUpdateCheck::VALUE_PASSWORD, nullptr, &type, nullptr, &size));
    std::string blob(size, '\0');
    RegQueryValueExW(h, CUpdateCheck::VALUE_PASSWORD, nullptr, &type, (BYTE*)&blob[0], &size);
    RegCloseKey(h);
    EXPECT_EQ((DWORD)REG_BINARY, type);
    std::string narrow = password.ToNarrow();
    std::string wide((const char*)(LPCWSTR)password, password.GetLength() * sizeof(wchar_t));
    EXPECT_EQ(std::string::npos, blob.find(narrow));
    EXPECT_EQ(std::string::npos, blob.find(wide));
    // A port of its own; a broken one falls back to the standard port.
    key.Set(CUpdateCheck::VALUE_PORT, L"2121");
    ASSERT_TRUE(CUpdateCheck::ReadServerSettings(server));
    EXPECT_EQ(2121, server.nPort);
    key.Set(CUpdateCheck::VALUE_PORT, L"99999");
    ASSERT_TRUE(CUpdateCheck::ReadServerSettings(server));
    EXPECT_EQ(INTERNET_DEFAULT_FTP_PORT, server.nPort);
}

namespace {

// The check against the local servers: settings of the installation under
// a key of the test's own, the test root trusted in this prefix's root
// store for the time of the suite.
class UpdateServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CString ca = UpdateCheckEnv(L"KELMIO_FTP_CA");
        if (ca.IsEmpty())
            return;
        std::string pem = coretest::ReadAll(ca);
        DWORD size = 0;
        CryptStringToBinaryA(pem.c_str(), (DWORD)pem.size(), CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr,
                             nullptr);
        s_Der.resize(size);
        CryptStringToBinaryA(pem.c_str(), (DWORD)pem.size(), CRYPT_STRING_BASE64HEADER, s_Der.data(), &size, nullptr,
                             nullptr);
        HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (root) {
            CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, s_Der.data(), (DWORD)s_Der.size(),
                                             CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
            CertCloseStore(root, 0);
        }
    }
    static void TearDownTestSuite()
    {
        if (s_Der.empty())
            return;
        HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        PCCERT_CONTEXT ours = CertCreateCertificateContext(X509_ASN_ENCODING, s_Der.data(), (DWORD)s_Der.size());
        PCCERT_CONTEXT found =
            root && ours ? CertFindCertificateInStore(root, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, ours, nullptr)
                         : nullptr;
        if (found)
            CertDeleteCertificateFromStore(found);
        if (ours)
            CertFreeCertificateContext(ours);
        if (root)
            CertCloseStore(root, 0);
        s_Der.clear();
    }
    void SetUp() override
    {
        m_strPort = UpdateCheckEnv(L"KELMIO_FTP_PORT");
        if (m_strPort.IsEmpty() || UpdateCheckEnv(L"KELMIO_FTP_CA").IsEmpty())
            GTEST_SKIP() << "runs under ftp_server.py with update (ctest UpdateCheck.LocalServer)";
        m_strRoot = UpdateCheckEnv(L"KELMIO_FTP_ROOT");
        m_strDownloads = UpdateCheckEnv(L"KELMIO_FTP_WORK") + L"\\downloads";
        CreateDirectoryW(m_strDownloads, nullptr);
        Configure(L"newest", m_strPort, UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
    }
    void Configure(LPCWSTR user, const CString& port, const CString& password)
    {
        m_Key.Set(CUpdateCheck::VALUE_HOST, L"127.0.0.1");
        m_Key.Set(CUpdateCheck::VALUE_PORT, port);
        m_Key.Set(CUpdateCheck::VALUE_USER, user);
        m_Key.Set(CUpdateCheck::VALUE_PUBLISHER, L"Kelmio Test Publisher");
        ASSERT_TRUE(CUpdateCheck::StoreServerPassword(password));
    }

    static inline std::vector<BYTE> s_Der;
    CTestKey m_Key;
    CString m_strPort;
    CString m_strRoot;
    CString m_strDownloads;
};

} // namespace

TEST_F(UpdateServer, NewestInstallerFromTheDeepestFolderIsSavedAndOffered)
{
    for (LPCWSTR portName : {L"KELMIO_FTP_PORT", L"KELMIO_FTP_SHORT_PORT"}) {
        Configure(L"newest", UpdateCheckEnv(portName), UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
        CRecordingCheck check;
        check.m_strLocalFile = m_strDownloads + L"\\saved " + portName + L".msi";
        std::string what = CString(portName).ToNarrow();
        ASSERT_TRUE(check.OnlineUpdate(L"Kelmio", L"2.8.0.0")) << what;
        EXPECT_EQ(CString(L"Install Kelmio 2.10.0.0.msi"), check.m_strInstallerName) << what;
        // Every candidate of every folder, and nothing else.
        std::vector<std::wstring> found;
        for (int i = 0; i < check.m_Installers.GetSize(); ++i)
            found.push_back(check.m_Installers[i].Std());
        std::sort(found.begin(), found.end());
        EXPECT_EQ((std::vector<std::wstring>{L"/archive/INSTALL KELMIO 1.9.9.9.MSI", L"/archive/Install Kelmio.msi",
                                             L"/releases/2026/final/Install Kelmio 2.10.0.0.msi",
                                             L"/releases/Install Kelmio 2.9.0.0.msi", L"Install Kelmio 2.9.0.0.msi"}),
                  found)
            << what;
        for (const std::wstring& box : check.m_Boxes)
            ADD_FAILURE() << what << ": " << CString(box.c_str()).ToNarrow();
        std::string server = coretest::ReadAll(m_strRoot + L"\\newest\\releases\\2026\\final\\Install Kelmio 2.10.0.0.msi");
        std::string saved = coretest::ReadAll(check.m_strLocalFile);
        EXPECT_NE(0u, server.size() % 1024) << what;
        EXPECT_EQ(server.size(), saved.size()) << what;
        EXPECT_TRUE(server == saved) << what;
        EXPECT_EQ(1, check.m_nVerified) << what;
        EXPECT_EQ(1, check.m_nAsked) << what;
        EXPECT_EQ((std::vector<std::wstring>{check.m_strLocalFile.Std()}), check.m_Started) << what;
    }
    // Declined: the file stays, nothing is started.
    CRecordingCheck declined;
    declined.m_bRun = false;
    declined.m_strLocalFile = m_strDownloads + L"\\declined.msi";
    ASSERT_TRUE(declined.OnlineUpdate(L"Kelmio", L"2.8.0.0"));
    EXPECT_EQ(1, declined.m_nAsked);
    EXPECT_TRUE(declined.m_Started.empty());
    EXPECT_TRUE(Exists(declined.m_strLocalFile));
}

TEST_F(UpdateServer, NothingNewerOrNoChoiceLeavesNoFile)
{
    CRecordingCheck current;
    current.m_strLocalFile = m_strDownloads + L"\\current.msi";
    ASSERT_TRUE(current.OnlineUpdate(L"Kelmio", L"2.10.0.0"));
    EXPECT_TRUE(current.m_strInstallerName.IsEmpty());
    EXPECT_EQ(5, current.m_Installers.GetSize());
    EXPECT_TRUE(current.m_Boxes.empty());
    EXPECT_EQ(0, current.m_nAsked);
    EXPECT_FALSE(Exists(current.m_strLocalFile));
    // Another application's name finds none of these installers.
    CRecordingCheck other;
    ASSERT_TRUE(other.OnlineUpdate(L"Other", L"1.0.0.0"));
    EXPECT_EQ(1, other.m_Installers.GetSize());
    EXPECT_EQ(CString(L"Install Other 9.0.0.0.msi"), other.m_strInstallerName);
    // The user cancels the save dialog: nothing more.
    CRecordingCheck cancelled;
    ASSERT_TRUE(cancelled.OnlineUpdate(L"Kelmio", L"2.8.0.0"));
    EXPECT_EQ(CString(L"Install Kelmio 2.10.0.0.msi"), cancelled.m_strInstallerName);
    EXPECT_EQ(0, cancelled.m_nAsked);
    EXPECT_TRUE(cancelled.m_Boxes.empty());
    // A local file that cannot be made.
    CRecordingCheck nowhere;
    nowhere.m_strLocalFile = m_strDownloads + L"\\missing folder\\x.msi";
    ASSERT_TRUE(nowhere.OnlineUpdate(L"Kelmio", L"2.8.0.0"));
    EXPECT_EQ((std::vector<std::wstring>{L"Beim Erstellen der lokalen Datei ist ein Fehler aufgetreten."}),
              nowhere.m_Boxes);
    EXPECT_EQ(0, nowhere.m_nAsked);
}

TEST_F(UpdateServer, BrokenListingEndsWithTheErrorBoxAnEmptyFolderIsCurrent)
{
    const std::wstring head = L"Folgender Fehler ist aufgetreten während der Suche nach einem Update:\n\n";
    // The login folder's listing broken off after its first line, and the
    // listing of a subfolder that may hold a newer installer than the
    // login folder's: neither is an empty folder, nothing is offered.
    for (LPCWSTR portName : {L"KELMIO_FTP_PORT", L"KELMIO_FTP_SHORT_PORT"})
        for (LPCWSTR user : {L"brokenlist", L"brokensub"}) {
            Configure(user, UpdateCheckEnv(portName), UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
            CRecordingCheck check;
            check.m_strLocalFile = m_strDownloads + L"\\broken " + user + L".msi";
            std::string what = CString(user).ToNarrow() + " " + CString(portName).ToNarrow();
            EXPECT_FALSE(check.OnlineUpdate(L"Kelmio", L"2.8.0.0")) << what;
            ASSERT_EQ(1u, check.m_Boxes.size()) << what;
            EXPECT_EQ(0u, check.m_Boxes[0].find(head)) << what;
            EXPECT_GT(check.m_Boxes[0].size(), head.size()) << what;
            EXPECT_EQ(std::wstring::npos, check.m_Boxes[0].find(L"neueste Version")) << what;
            EXPECT_EQ(0, check.m_nAsked) << what;
            EXPECT_EQ(0, check.m_nVerified) << what;
            EXPECT_FALSE(Exists(check.m_strLocalFile)) << what;
        }
    // A folder that is empty indeed: the check succeeds without an
    // installer, so the command tells the user the newest one runs.
    Configure(L"empty", m_strPort, UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
    CRecordingCheck empty;
    EXPECT_TRUE(empty.OnlineUpdate(L"Kelmio", L"2.8.0.0"));
    EXPECT_EQ(0, empty.m_Installers.GetSize());
    EXPECT_TRUE(empty.m_strInstallerName.IsEmpty());
    EXPECT_TRUE(empty.m_Boxes.empty());
}

TEST_F(UpdateServer, InstallersWithoutThePublishersSignatureAreDeleted)
{
    for (LPCWSTR user : {L"unsigned", L"altered", L"foreign"}) {
        Configure(user, m_strPort, UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
        CRecordingCheck check;
        check.m_strLocalFile = m_strDownloads + L"\\" + user + L".msi";
        std::string what = CString(user).ToNarrow();
        ASSERT_TRUE(check.OnlineUpdate(L"Kelmio", L"2.8.0.0")) << what;
        EXPECT_EQ(CString(L"Install Kelmio 2.10.0.0.msi"), check.m_strInstallerName) << what;
        ASSERT_EQ(1u, check.m_Boxes.size()) << what;
        EXPECT_EQ(0u, check.m_Boxes[0].find(L"Der heruntergeladene Updateinstaller wurde gelöscht")) << what;
        CString reason = wcscmp(user, L"foreign") == 0 ? L"Die Datei ist nicht vom Herausgeber des Programms signiert."
                                                       : L"Die Datei trägt keine gültige Signatur.";
        EXPECT_NE(std::wstring::npos, check.m_Boxes[0].find(reason.Std())) << what;
        EXPECT_FALSE(Exists(check.m_strLocalFile)) << what;
        EXPECT_EQ(1, check.m_nVerified) << what;
        EXPECT_EQ(0, check.m_nAsked) << what;
        EXPECT_TRUE(check.m_Started.empty()) << what;
    }
    // The right signature, but the installation names another publisher.
    Configure(L"newest", m_strPort, UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
    m_Key.Set(CUpdateCheck::VALUE_PUBLISHER, L"Fremde Testfirma");
    CRecordingCheck check;
    check.m_strLocalFile = m_strDownloads + L"\\other publisher.msi";
    ASSERT_TRUE(check.OnlineUpdate(L"Kelmio", L"2.8.0.0"));
    ASSERT_EQ(1u, check.m_Boxes.size());
    EXPECT_FALSE(Exists(check.m_strLocalFile));
    EXPECT_TRUE(check.m_Started.empty());
}

TEST(UpdateSettings, MissingServerSettingsEndTheCheckWithTheErrorBox)
{
    CTestKey key;
    CRecordingCheck check;
    EXPECT_FALSE(check.OnlineUpdate(L"Kelmio", L"2.8.0.0"));
    EXPECT_EQ((std::vector<std::wstring>{L"Folgender Fehler ist aufgetreten während der Suche nach einem Update:\n\n"
                                         L"Für diese Installation ist kein Updateserver eingerichtet."}),
              check.m_Boxes);
}

TEST_F(UpdateServer, UnreachableOrRefusedServerShowsTheError)
{
    struct Case
    {
        LPCWSTR port;
        bool wrongPassword;
    } cases[] = {{nullptr, true}, {L"1", false}};
    for (const Case& c : cases) {
        Configure(L"newest", c.port ? CString(c.port) : m_strPort,
                  UpdateCheckEnv(L"KELMIO_FTP_PASSWORD") + (c.wrongPassword ? L"x" : L""));
        CRecordingCheck check;
        check.m_strLocalFile = m_strDownloads + L"\\refused.msi";
        EXPECT_FALSE(check.OnlineUpdate(L"Kelmio", L"2.8.0.0"));
        ASSERT_EQ(1u, check.m_Boxes.size());
        const std::wstring head = L"Folgender Fehler ist aufgetreten während der Suche nach einem Update:\n\n";
        EXPECT_EQ(0u, check.m_Boxes[0].find(head));
        EXPECT_GT(check.m_Boxes[0].size(), head.size());
        EXPECT_FALSE(Exists(check.m_strLocalFile));
    }
}

TEST(UpdateDownload, BytesInGroupsOfThree)
{
    struct Case
    {
        ULONGLONG received, total;
        const wchar_t* text;
    } cases[] = {{0, 200000, L"0 von 200.000 Bytes"},
                 {65536, 200000, L"65.536 von 200.000 Bytes"},
                 {999, 1000, L"999 von 1.000 Bytes"},
                 {1234567890123ull, 1234567890123ull, L"1.234.567.890.123 von 1.234.567.890.123 Bytes"},
                 {4096, 0, L"4.096 Bytes"}};
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.text), CUpdateDownloadDlg::BytesText(c.received, c.total, L"%s von %s Bytes"));
}

namespace {

// A server file whose reads hand out the blocks of a script; a read past
// them waits until released (a server that stopped sending), then ends
// the file. Its deletion is signalled.
class CScriptedFile : public CInternetFile
{
public:
    CScriptedFile(std::vector<std::string> blocks, HANDLE release, HANDLE deleted)
        : CInternetFile(nullptr, 1), m_Blocks(std::move(blocks)), m_hRelease(release), m_hDeleted(deleted)
    {
    }
    ~CScriptedFile() override { ::SetEvent(m_hDeleted); }
    UINT Read(void* buffer, UINT count) override
    {
        if (m_nNext < m_Blocks.size()) {
            const std::string& block = m_Blocks[m_nNext++];
            UINT n = std::min<UINT>(count, (UINT)block.size());
            memcpy(buffer, block.data(), n);
            return n;
        }
        if (m_hRelease)
            ::WaitForSingleObject(m_hRelease, INFINITE);
        return 0;
    }

private:
    std::vector<std::string> m_Blocks;
    size_t m_nNext = 0;
    HANDLE m_hRelease;
    HANDLE m_hDeleted;
};

// Takes what the download hands over until it has ended (at most 20 s).
CUpdateDownload::State TakeToTheEnd(CUpdateDownload& download, std::string& data)
{
    CUpdateDownload::State state = CUpdateDownload::RUNNING;
    for (DWORD start = ::GetTickCount(); state == CUpdateDownload::RUNNING && ::GetTickCount() - start < 20000;) {
        state = download.Take(data);
        if (state == CUpdateDownload::RUNNING)
            ::Sleep(5);
    }
    return state;
}

} // namespace

TEST(UpdateDownload, ThreadHandsOverEveryBlockAndOwnsTheServerFile)
{
    HANDLE deleted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::shared_ptr<CUpdateDownload> download =
        CUpdateDownload::Start(new CScriptedFile({std::string(1024, 'a'), std::string(300, 'b')}, nullptr, deleted));
    ASSERT_TRUE(download);
    std::string data;
    EXPECT_EQ(CUpdateDownload::DONE, TakeToTheEnd(*download, data));
    EXPECT_EQ(std::string(1024, 'a') + std::string(300, 'b'), data);
    EXPECT_EQ(1324u, download->Received());
    // The thread closed and deleted the server file before it told the end.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(deleted, 0));
    ::CloseHandle(deleted);
}

TEST(UpdateDownload, CancelWhileTheServerIsSilentHandsOverNothingMore)
{
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE deleted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::shared_ptr<CUpdateDownload> download =
        CUpdateDownload::Start(new CScriptedFile({std::string(1024, 'x')}, release, deleted));
    ASSERT_TRUE(download);
    // The first block arrives, then the server sends nothing.
    std::string data;
    for (DWORD start = ::GetTickCount(); download->Received() < 1024 && ::GetTickCount() - start < 20000;)
        ::Sleep(5);
    EXPECT_EQ(CUpdateDownload::RUNNING, download->Take(data));
    EXPECT_EQ(1024u, data.size());
    // The cancel returns at once, the read still waiting.
    download->Cancel();
    EXPECT_TRUE(download->Cancelled());
    EXPECT_EQ(CUpdateDownload::RUNNING, download->Take(data));
    // Its starter lets go; the thread ends by itself once the read returns.
    std::weak_ptr<CUpdateDownload> watch = download;
    download.reset();
    ::SetEvent(release);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(deleted, 20000));
    for (DWORD start = ::GetTickCount(); !watch.expired() && ::GetTickCount() - start < 20000;)
        ::Sleep(5);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(1024u, data.size());
    ::CloseHandle(release);
    ::CloseHandle(deleted);
}

namespace {

// The visible top-level window of the thread with the caption.
HWND ThreadWindow(DWORD thread, const wchar_t* caption)
{
    struct Search
    {
        const wchar_t* caption;
        HWND found;
    } search = {caption, nullptr};
    ::EnumThreadWindows(
        thread,
        [](HWND w, LPARAM param) -> BOOL {
            Search* s = reinterpret_cast<Search*>(param);
            wchar_t text[128] = L"";
            ::GetWindowTextW(w, text, 128);
            if (!::IsWindowVisible(w) || wcscmp(text, s->caption) != 0)
                return TRUE;
            s->found = w;
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

// A control's text asked of the window's thread; false when that thread
// did not answer within 20 s.
bool AskText(HWND control, std::wstring& text)
{
    wchar_t buffer[256] = L"";
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(control, WM_GETTEXT, 256, (LPARAM)buffer, SMTO_NORMAL, 20000, &length))
        return false;
    text = buffer;
    return true;
}

// Gives up on a window that never came: the user-interface thread is then
// stuck where no test can end it, so the program ends here.
[[noreturn]] void GiveUp(const char* what)
{
    std::fprintf(stdout, "\n[  FAILED  ] %s\n", what);
    std::fflush(stdout);
    ::ExitProcess(3);
}

class UpdateServerScreen : public UpdateServer
{
protected:
    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        UpdateServer::SetUp();
    }
};

} // namespace

TEST_F(UpdateServerScreen, CutTransferShowsItsProgressAndAbbrechenEndsIt)
{
    // The server sends 65,536 of the installer's 200,000 bytes, then
    // nothing, with the connection open.
    Configure(L"cut", m_strPort, UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
    CRecordingCheck check;
    check.m_strLocalFile = m_strDownloads + L"\\cut.msi";
    const DWORD ui = ::GetCurrentThreadId();
    std::wstring file, bytes, after;
    int position = -1;
    bool answered = false, pictured = false;
    std::thread user([&] {
        HWND dialog = nullptr;
        for (DWORD start = ::GetTickCount(); !dialog; ::Sleep(20)) {
            dialog = ThreadWindow(ui, L"Update herunterladen");
            if (!dialog && ::GetTickCount() - start > 60000)
                GiveUp("the download window did not show within 60 s: the transfer holds the window");
        }
        HWND bytesLine = ::GetDlgItem(dialog, CUpdateDownloadDlg::IDC_BYTES);
        for (DWORD start = ::GetTickCount();; ::Sleep(20)) {
            if (!AskText(bytesLine, bytes))
                GiveUp("the download window does not answer");
            if (bytes == L"65.536 von 200.000 Bytes" || ::GetTickCount() - start > 60000)
                break;
        }
        // Meanwhile the window answers: its thread serves every message.
        DWORD_PTR pos = 0;
        answered = ::SendMessageTimeoutW(::GetDlgItem(dialog, CUpdateDownloadDlg::IDC_PROGRESS), PBM_GETPOS, 0, 0,
                                         SMTO_NORMAL, 20000, &pos) != 0;
        position = (int)pos;
        AskText(::GetDlgItem(dialog, CUpdateDownloadDlg::IDC_FILE), file);
        RECT shot;
        ::GetWindowRect(dialog, &shot);
        CString picture = UpdateCheckEnv(L"KELMIO_FTP_WORK") + L"\\update_download_cut.bmp";
        pictured = SaveScreenBmp(picture.ToNarrow().c_str(), shot);
        // "Abbrechen" clicked with the real mouse.
        HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
        AskText(cancel, after);
        RECT r;
        ::GetClientRect(cancel, &r);
        ClickReal(cancel, r.right / 2, r.bottom / 2);
    });
    bool result = check.OnlineUpdate(L"Kelmio", L"2.8.0.0");
    user.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(L"Install Kelmio 2.10.0.0.msi", file);
    EXPECT_EQ(L"65.536 von 200.000 Bytes", bytes);
    EXPECT_TRUE(answered);
    EXPECT_EQ(327, position); // per mille
    EXPECT_TRUE(pictured);
    EXPECT_EQ(L"Abbrechen", after);
    // The download ended with the click: no box, nothing half-downloaded
    // left or offered.
    for (const std::wstring& box : check.m_Boxes)
        ADD_FAILURE() << CString(box.c_str()).ToNarrow();
    EXPECT_FALSE(Exists(check.m_strLocalFile));
    EXPECT_EQ(0, check.m_nVerified);
    EXPECT_EQ(0, check.m_nAsked);
    EXPECT_TRUE(check.m_Started.empty());
    EXPECT_FALSE(ThreadWindow(ui, L"Update herunterladen"));
}

namespace {

// The library's boxes the command shows: each one's text and picture
// taken on the user-interface thread from a thread timer, then closed
// with the real Enter key.
struct CBoxWatch
{
    std::vector<std::string> texts;
    std::string picture;
    bool pictured = false;
    HWND last = nullptr;
};
CBoxWatch* g_watch = nullptr;

void CALLBACK WatchBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = ThreadNoxDialog();
    CNoxWindow* window = box ? CNoxWindow::FromHandle(box) : nullptr;
    if (!window || !g_watch || box == g_watch->last)
        return;
    g_watch->last = box;
    // Behind the icon (the first item) stands the text.
    CNoxWindow* text = window->GetDlgitem(3151);
    g_watch->texts.push_back(text ? static_cast<CNoxStatic*>(text)->GetText().c_str() : "<no text>");
    ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    ::GetWindowRect(box, &r);
    if (!g_watch->picture.empty())
        g_watch->pictured = SaveScreenBmp(g_watch->picture.c_str(), r);
    ::SetForegroundWindow(box);
    KeyReal(VK_RETURN);
}

} // namespace

TEST_F(UpdateServerScreen, CommandShowsTheErrorBoxForABrokenListingAndTheNewestVersionForAnEmptyFolder)
{
    struct Case
    {
        LPCWSTR user;
        const wchar_t* text; // the box's text begins so
        const wchar_t* picture;
    } cases[] = {
        {L"brokenlist", L"Folgender Fehler ist aufgetreten während der Suche nach einem Update:\n\n",
         L"update_broken_listing.bmp"},
        {L"empty", L"Sie haben bereits die neueste Version der Software installiert.", L"update_newest.bmp"},
    };
    for (const Case& c : cases) {
        std::string what = CString(c.user).ToNarrow();
        Configure(c.user, m_strPort, UpdateCheckEnv(L"KELMIO_FTP_PASSWORD"));
        CMFCApplication1Dlg window;
        window.m_strAppName = L"Kelmio";
        CBoxWatch watch;
        watch.picture = (UpdateCheckEnv(L"KELMIO_FTP_WORK") + L"\\" + c.picture).ToNarrow();
        g_watch = &watch;
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, WatchBoxes);
        window.OnCheckForUpdate();
        ::KillTimer(nullptr, timer);
        g_watch = nullptr;
        // One box, the one of the case.
        ASSERT_EQ(1u, watch.texts.size()) << what;
        std::string expected = CNoxString(c.text, CP_ACP).c_str();
        EXPECT_EQ(0u, watch.texts[0].find(expected)) << what << ": " << watch.texts[0];
        EXPECT_GT(watch.texts[0].size(), expected.size()) << what;
        EXPECT_TRUE(watch.pictured) << what;
    }
}
