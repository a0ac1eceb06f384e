// The online update: the server's folders are listed, the newest installer
// is chosen by its four version numbers, saved block by block until the
// server has nothing more, checked against the server's size and its
// publisher's signature, and only then offered to run.
#include "UpdateCheck.h"
#include "MFCApplication1App.h"
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include "QorWorkIndicator.h"
#include "StringHelper.h"
#include "UpdateDownloadDlg.h"
#include "XFile.h"
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <vector>

// Looks on an FTP server for an installer newer than the running program, downloads it and can
// start it. OnlineUpdate reads the settings from the registry, opens one connection and runs
// ScanFtpFolder, FindNewestInstaller and DownloadAndRun on it in that order. The scan fills
// m_Installers and the choice reads it. The choice also sets m_strInstallerName, which names the
// file in the dialogs and later tells OnCheckForUpdate whether something newer was found.
const wchar_t* const CUpdateCheck::VALUE_HOST = L"UpdateServer";
const wchar_t* const CUpdateCheck::VALUE_PORT = L"UpdatePort";
const wchar_t* const CUpdateCheck::VALUE_USER = L"UpdateUser";
const wchar_t* const CUpdateCheck::VALUE_PASSWORD = L"UpdatePassword";
const wchar_t* const CUpdateCheck::VALUE_PUBLISHER = L"UpdatePublisher";

namespace {

const UINT kBlockSize = 1024;

// The four numbers separated by dots; each at most nine digits.
bool ParseNumbers(CString text, int numbers[4])
{
    text.Trim();
    int count = 0, digits = 0;
    long long value = 0;
    for (int i = 0; i <= text.GetLength(); ++i) {
        // The end of the text is read as one more dot, so the last number is stored by the same
        // branch as the others. "2.5" gives 2, 5 and then the fill 0, 0; "2.5." fails because no
        // digit precedes the final dot.
        wchar_t c = i < text.GetLength() ? text[i] : L'.';
        if (c >= L'0' && c <= L'9') {
            // Nine digits reach 999999999 at most, which still fits the int stored below.
            if (++digits > 9)
                return false;
            value = value * 10 + (c - L'0');
            continue;
        }
        // An empty number as in "1..2", a fifth number or any other character makes the text
        // unreadable. Numbers stored before that stay in the array, so it must not be used after
        // false.
        if (c != L'.' || digits == 0 || count == 4)
            return false;
        numbers[count++] = (int)value;
        value = 0;
        digits = 0;
    }
    for (int i = count; i < 4; ++i)
        numbers[i] = 0;
    return count > 0;
}

// An absent value, a type other than REG_SZ and a failed read all give an empty string, so callers
// only have to test for empty.
CString ReadText(HKEY key, const wchar_t* name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return CString();
    // The registry does not guarantee a terminator on stored text. The extra zeroed character ends
    // the string even when the value was written without one.
    std::vector<BYTE> buffer(size + sizeof(wchar_t), 0);
    if (RegQueryValueExW(key, name, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return CString();
    CString text((const wchar_t*)buffer.data());
    text.Trim();
    return text;
}

// The installer's bytes may differ from the server's only by nothing.
ULONGLONG ServerFileSize(CFtpConnection* connection, const CString& path, bool& known)
{
    CFtpFileFind find(connection, 1);
    known = false;
    ULONGLONG size = 0;
    if (find.FindFile(path, INTERNET_FLAG_RELOAD)) {
        // MFC fills in the details of a found entry only with FindNextFile, so it has to run
        // before IsDirectory and GetLength, even for a single file.
        find.FindNextFile();
        if (!find.IsDirectory()) {
            size = find.GetLength();
            known = true;
        }
    }
    // Ends the listing so that the connection is free when DownloadAndRun opens the file for
    // reading.
    find.Close();
    return size;
}

} // namespace

bool ParseVersionText(const CString& text, int numbers[4]) { return ParseNumbers(text, numbers); }

int CompareVersionTexts(const CString& a, const CString& b)
{
    int x[4], y[4];
    bool okA = ParseNumbers(a, x), okB = ParseNumbers(b, y);
    if (!okA || !okB)
        return (okA ? 1 : 0) - (okB ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

// A read of zero bytes is the normal end and gives true. An MFC exception from the reader or a
// refused write gives false, with copied holding the bytes written up to then.
bool CopyInstallerBlocks(const INSTALLER_READ& read, const INSTALLER_WRITE& write, ULONGLONG& copied)
{
    copied = 0;
    BYTE buffer[kBlockSize];
    for (;;) {
        UINT got = 0;
        try {
            got = read(buffer, kBlockSize);
        } catch (CException* e) {
            e->Delete();
            return false;
        }
        if (got == 0)
            return true;
        // The count comes from the callback, so one larger than the buffer is refused before write
        // would read past its end.
        if (got > kBlockSize || !write(buffer, got))
            return false;
        copied += got;
    }
}

// Asks Windows whether the file's signature is valid, then compares the signer's name with the
// expected publisher. The reason is untranslated German text that the caller passes through
// Translate; pStatus, if given, receives the raw result of the first step.
bool VerifyInstallerSignature(const CString& path, const CString& publisher, CString& reason, LONG* pStatus)
{
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG status = WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
    if (pStatus)
        *pStatus = status;
    CString signer;
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* sgnr = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        // The first certificate in the chain is the signer's own. If it can't be reached, signer
        // stays empty and the publisher test below fails.
        if (sgnr && sgnr->csCertChain > 0 && sgnr->pasCertChain && sgnr->pasCertChain[0].pCert) {
            wchar_t name[256] = L"";
            CertGetNameStringW(sgnr->pasCertChain[0].pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
            signer = name;
        }
    }
    // The verify call left state data open, and this second call frees it whatever the result was.
    // The signer's name had to be copied out before, as it is read from that state.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
    if (status != ERROR_SUCCESS) {
        reason = L"Die Datei trägt keine gültige Signatur.";
        return false;
    }
    // The name must match exactly, including case. An unset publisher is refused explicitly, since
    // otherwise an empty signer would equal it.
    if (publisher.IsEmpty() || signer != publisher) {
        reason = L"Die Datei ist nicht vom Herausgeber des Programms signiert.";
        return false;
    }
    reason.Empty();
    return true;
}

// ---- settings ------------------------------------------------------------------------------------------------------

bool CUpdateCheck::ReadServerSettings(UPDATESERVER& server)
{
    // Starts from the defaults, so nothing of an earlier read survives and the port keeps its
    // default when the registry holds none or one outside 1 to 65535.
    server = UPDATESERVER();
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, CMFCApplication1Dlg::s_strRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    server.strHost = ReadText(key, VALUE_HOST);
    server.strUser = ReadText(key, VALUE_USER);
    server.strPublisher = ReadText(key, VALUE_PUBLISHER);
    CString port = ReadText(key, VALUE_PORT);
    int number = port.IsEmpty() ? 0 : CStringHelper::ToInt(port);
    if (number > 0 && number < 65536)
        server.nPort = (INTERNET_PORT)number;
    bool ok = false;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, VALUE_PASSWORD, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_BINARY && size > 0) {
        std::vector<BYTE> blob(size);
        if (RegQueryValueExW(key, VALUE_PASSWORD, nullptr, &type, blob.data(), &size) == ERROR_SUCCESS) {
            DATA_BLOB in = {size, blob.data()}, out = {};
            if (CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
                // StoreServerPassword saves the characters without a terminator, so the length
                // comes from the byte count: 16 bytes give 8 characters.
                server.strPassword = CString((const wchar_t*)out.pbData, (int)(out.cbData / sizeof(wchar_t)));
                // The decrypted buffer is wiped before it is freed, because LocalFree leaves the
                // contents in memory.
                SecureZeroMemory(out.pbData, out.cbData);
                LocalFree(out.pbData);
                ok = true;
            }
        }
    }
    RegCloseKey(key);
    // Password, host and user are required. A missing publisher does not fail here, but
    // VerifyInstaller then turns down every download.
    return ok && !server.strHost.IsEmpty() && !server.strUser.IsEmpty();
}

bool CUpdateCheck::StoreServerPassword(const CString& password)
{
    DATA_BLOB in = {(DWORD)(password.GetLength() * sizeof(wchar_t)), (BYTE*)(LPCWSTR)password}, out = {};
    // Without the machine flag the data is tied to the current Windows user, which fits its place
    // under HKEY_CURRENT_USER. Another account can't decrypt a copied value.
    if (!CryptProtectData(&in, L"Kelmio update", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    HKEY key;
    bool ok = RegCreateKeyExW(HKEY_CURRENT_USER, CMFCApplication1Dlg::s_strRegistryKey, 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr) == ERROR_SUCCESS;
    if (ok) {
        ok = RegSetValueExW(key, VALUE_PASSWORD, 0, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    LocalFree(out.pbData);
    return ok;
}

// ---- the check -----------------------------------------------------------------------------------------------------

CUpdateCheck::CUpdateCheck(CMFCApplication1Dlg* main) : m_pMain(main) {}

CUpdateCheck::~CUpdateCheck()
{
    m_Installers.RemoveAll();
    m_strInstallerName.Empty();
    // The password leaves memory with the check.
    if (!m_Server.strPassword.IsEmpty()) {
        // The wipe needs the full length, so it comes before ReleaseBuffer(0), which cuts the
        // string to nothing.
        SecureZeroMemory(m_Server.strPassword.GetBuffer(), m_Server.strPassword.GetLength() * sizeof(wchar_t));
        m_Server.strPassword.ReleaseBuffer(0);
    }
}

CString CUpdateCheck::Translate(const CString& text) const { return m_pMain ? m_pMain->Translate(text) : text; }

// Prefers the active project's window, then the main window. Null is returned when neither has a
// window handle.
CWnd* CUpdateCheck::IndicatorHost() const
{
    if (!m_pMain)
        return nullptr;
    CProjectMainFrame* project = m_pMain->GetActiveProject();
    if (project && project->GetSafeHwnd())
        return project;
    return m_pMain->GetSafeHwnd() ? m_pMain : nullptr;
}

CWnd* CUpdateCheck::BoxOwner() const { return m_pMain && m_pMain->GetSafeHwnd() ? m_pMain : nullptr; }

void CUpdateCheck::ShowBox(const CString& text, UINT icon)
{
    CWnd* owner = BoxOwner();
    MsgBox(owner ? owner->GetSafeHwnd() : nullptr, CNoxString((LPCTSTR)text, CP_ACP), CNoxString(), icon);
}

// Suggests the name set by FindNewestInstaller, so that has to run first. DownloadAndRun takes an
// empty result as the user's refusal and stops without a message.
CString CUpdateCheck::AskLocalFile()
{
    return CXFile::GetLoadSaveFile(false, L"msi", m_strInstallerName, L"*.msi|*.msi||", OFN_OVERWRITEPROMPT,
                                   BoxOwner());
}

bool CUpdateCheck::AskRunInstaller()
{
    CString text = Translate(L"Der Updateinstaller ist heruntergladen. Wollen Sie ihn ausführen? Sie müssen dabei das "
                             L"Programm beenden.");
    if (!m_pMain)
        return MsgBox(nullptr, CNoxString((LPCTSTR)text, CP_ACP), CNoxString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    return m_pMain->AskYesNoCancel(BoxOwner(), text, CString(), false) == IDYES;
}

bool CUpdateCheck::VerifyInstaller(const CString& path, CString& reason)
{
    return VerifyInstallerSignature(path, m_Server.strPublisher, reason);
}

// Runs the modal dialog and reduces its outcome to done, failed or IDCANCEL. The byte count is
// read after the dialog closes, so the caller can compare it with the server's size.
INT_PTR CUpdateCheck::RunDownload(std::shared_ptr<CUpdateDownload> download, ULONGLONG total,
                                  const INSTALLER_WRITE& write, ULONGLONG& written)
{
    CUpdateDownloadDlg dialog(download, m_strInstallerName, total, write, m_pMain, BoxOwner());
    INT_PTR result = dialog.DoModal();
    written = dialog.Written();
    // A dialog that could not be shown ends the transfer as well.
    if (result != CUpdateDownloadDlg::RESULT_DONE && result != CUpdateDownloadDlg::RESULT_FAILED &&
        result != IDCANCEL) {
        // DoModal returns other values, such as -1, when the dialog can't be created. The transfer
        // is already running by then and has to be told to stop.
        download->Cancel();
        result = CUpdateDownloadDlg::RESULT_FAILED;
    }
    return result;
}

void CUpdateCheck::RunInstaller(const CString& path)
{
    // The shell's open verb is needed because an .msi is a document handled by Windows Installer,
    // not a program that can be started directly.
    ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

// True means the search went through, even if the download was then declined or failed;
// DownloadAndRun reports its own errors. False means a message has already been shown here.
bool CUpdateCheck::OnlineUpdate(CString appName, CString runningVersion)
{
    runningVersion.Trim();
    CString prefix;
    prefix.Format(L"Install %s", (LPCTSTR)appName);
    // File names are compared in upper case. For an application called "Demo" the prefix is
    // "INSTALL DEMO", 12 characters, and that length later marks where the version begins.
    prefix.MakeUpper();
    int prefixLength = prefix.GetLength();
    m_Installers.RemoveAll();
    m_strInstallerName.Empty();

    const CString failure = Translate(L"Folgender Fehler ist aufgetreten während der Suche nach einem Update:");
    if (!ReadServerSettings(m_Server)) {
        ShowBox(failure + L"\n\n" + Translate(L"Für diese Installation ist kein Updateserver eingerichtet."),
                MB_ICONEXCLAMATION);
        return false;
    }
    CString agent;
    agent.Format(L"%s OnlineUpdate", (LPCTSTR)appName);
    CInternetSession* session = nullptr;
    CFtpConnection* connection = nullptr;
    try {
        session = new CInternetSession(agent, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
        connection = session->GetFtpConnection(m_Server.strHost, m_Server.strUser, m_Server.strPassword,
                                               m_Server.nPort, TRUE);
        CFtpFileFind find(connection, 1);
        ScanFtpFolder(find, prefix, prefixLength, CString());
        // The connection serves one FTP operation at a time, so the search is closed before
        // DownloadAndRun uses it.
        find.Close();
        CString path = FindNewestInstaller(runningVersion, prefixLength);
        if (!path.IsEmpty())
            DownloadAndRun(path, connection);
        connection->Close();
        delete connection;
        session->Close();
        delete session;
        return true;
    } catch (CInternetException* e) {
        // Either pointer may still be null, depending on which call threw. The connection is
        // closed before the session because it was opened through it.
        if (connection) {
            connection->Close();
            delete connection;
        }
        wchar_t message[1024] = L"";
        e->GetErrorMessage(message, 1024);
        e->Delete();
        ShowBox(failure + L"\n\n" + message, MB_ICONEXCLAMATION);
        if (session) {
            session->Close();
            delete session;
        }
        return false;
    }
}

// Collects matching installers from this folder and, by recursion, from those below it. The folder
// is empty for the start folder and otherwise begins and ends with a slash, so a name can simply
// be appended.
void CUpdateCheck::ScanFtpFolder(CFtpFileFind& find, CString& prefix, int prefixLength, CString folder)
{
    CStringArray subfolders;
    BOOL more = find.FindFile(folder + L"*.*", INTERNET_FLAG_RELOAD);
    // Only an empty folder ends the search at once; a listing that failed
    // or was broken off is no empty folder, and the check ends with it.
    DWORD error = more ? ERROR_SUCCESS : GetLastError();
    // An error code of zero also counts as a failure here and is replaced, so that the exception
    // carries a real code. OnlineUpdate catches it and shows the message.
    if (!more && error != ERROR_NO_MORE_FILES)
        AfxThrowInternetException(1, error ? error : ERROR_INTERNET_EXTENDED_ERROR);
    while (more) {
        // FindNextFile loads the current entry and returns whether another follows. The last entry
        // is therefore handled while more is already false.
        more = find.FindNextFile();
        CString name = find.GetFileName();
        if (find.IsDirectory()) {
            if (find.IsDots() || name == L"." || name == L"..")
                continue;
            CString path = folder + name + L"/";
            // Only folders found in the start folder lack the leading slash: "beta" becomes
            // "/beta/", and "old" inside it becomes "/beta/old/".
            if (path.Left(1) != L"/")
                path = L"/" + path;
            subfolders.Add(path);
            continue;
        }
        CString upper = name;
        upper.MakeUpper();
        int dot = upper.ReverseFind(L'.');
        CString extension = dot >= 0 ? upper.Mid(dot + 1) : CString();
        // The name must be longer than the prefix, but what follows is not checked yet. "Install
        // Demolition 3.0.msi" passes for "Demo" and is dropped later, as "lition 3.0" is no
        // version.
        if (extension == L"MSI" && name.GetLength() > prefixLength && upper.Left(prefixLength) == prefix)
            m_Installers.Add(folder + name);
    }
    find.Close();
    // One search at a time on a connection: the subfolders after the folder.
    for (int i = subfolders.GetSize() - 1; i >= 0; --i)
        ScanFtpFolder(find, prefix, prefixLength, subfolders[i]);
}

// Returns the server path of the highest version above the running one, or an empty string with
// m_strInstallerName left as it was. OnlineUpdate empties that name beforehand, so it stays empty
// when nothing is newer.
CString CUpdateCheck::FindNewestInstaller(CString runningVersion, int prefixLength)
{
    runningVersion.Trim();
    CString best, result;
    for (int i = m_Installers.GetSize() - 1; i >= 0; --i) {
        CString path = m_Installers[i];
        CString name = path.Mid(path.ReverseFind(L'/') + 1);
        int dot = name.ReverseFind(L'.');
        // Cuts at the last dot, then skips the prefix: "Install Demo 2.5.msi" becomes "Install
        // Demo 2.5", and from position 12 on " 2.5", which is trimmed to "2.5".
        CString version = (dot >= 0 ? name.Left(dot) : name).Mid(prefixLength);
        version.Trim();
        int probe[4];
        // If the running version itself is unreadable, each installer with a readable version
        // counts as newer.
        if (!ParseVersionText(version, probe) || CompareVersionTexts(version, runningVersion) <= 0)
            continue;
        // On equal versions the one met first stays, which is the later entry of the list because
        // the loop runs backwards.
        if (!result.IsEmpty() && CompareVersionTexts(version, best) <= 0)
            continue;
        best = version;
        m_strInstallerName = name;
        result = path;
    }
    return result;
}

void CUpdateCheck::DownloadAndRun(CString serverPath, CFtpConnection* connection)
{
    CString localPath = AskLocalFile();
    if (localPath.IsEmpty())
        return;
    bool sizeKnown = false;
    // Asked before the file is opened, while the connection is still free for a listing.
    ULONGLONG serverSize = ServerFileSize(connection, serverPath, sizeKnown);
    // An existing file is emptied at once. Sharing is off, so the handle must be closed before the
    // file can be deleted, verified or run.
    HANDLE local = CreateFileW(localPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (local == INVALID_HANDLE_VALUE) {
        ShowBox(Translate(L"Beim Erstellen der lokalen Datei ist ein Fehler aufgetreten."), MB_ICONEXCLAMATION);
        return;
    }
    CInternetFile* remote = nullptr;
    try {
        remote = connection->OpenFile(serverPath, GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 1);
    } catch (CInternetException* e) {
        e->Delete();
        CloseHandle(local);
        DeleteFileW(localPath);
        ShowBox(Translate(L"Beim Zugriff auf die Onlinedatei ist ein Fehler aufgetreten."), MB_ICONEXCLAMATION);
        return;
    }
    CQorWorkIndicator* indicator = new CQorWorkIndicator(IndicatorHost(), CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    // The server file reads on a thread of its own: the window answers and
    // shows the bytes received while the server sends, and "Abbrechen"
    // ends the download even when the server has stopped sending.
    bool ok = false;
    bool cancelled = false;
    ULONGLONG copied = 0;
    std::shared_ptr<CUpdateDownload> download = CUpdateDownload::Start(remote);
    remote = nullptr;
    if (download) {
        // An unknown size is passed as 0. The handle captured by the writer must stay open until
        // RunDownload returns.
        INT_PTR result = RunDownload(download, sizeKnown ? serverSize : 0,
                                     [local](const BYTE* data, UINT count) {
                                         DWORD written = 0;
                                         // A short write, for instance on a full disk, counts as a
                                         // failure even if WriteFile itself reports success.
                                         return WriteFile(local, data, count, &written, nullptr) && written == count;
                                     },
                                     copied);
        ok = result == CUpdateDownloadDlg::RESULT_DONE;
        cancelled = result == IDCANCEL;
    }
    CloseHandle(local);
    delete indicator;
    // Stopped by the user: what came so far goes, nothing more is said.
    if (cancelled) {
        DeleteFileW(localPath);
        return;
    }
    // A transfer that ended early is no installer.
    if (!ok || !sizeKnown || copied != serverSize) {
        // Also reached when the transfer could not be started, or when the server gave no size to
        // compare with.
        DeleteFileW(localPath);
        ShowBox(Translate(L"Es ist ein Übertragungsfehler aufgetreten."), MB_ICONEXCLAMATION);
        return;
    }
    // Fetched over plain FTP: it runs only with its publisher's signature.
    CString reason;
    // Runs on the closed, complete file and before the user is asked, so a refused installer is
    // deleted without ever being offered.
    if (!VerifyInstaller(localPath, reason)) {
        DeleteFileW(localPath);
        ShowBox(Translate(L"Der heruntergeladene Updateinstaller wurde gelöscht, da seine Herkunft nicht bestätigt "
                          L"werden konnte.") +
                    L"\n\n" + Translate(reason),
                MB_ICONEXCLAMATION);
        return;
    }
    // Answering no leaves the verified file where the user saved it.
    if (AskRunInstaller())
        RunInstaller(localPath);
}

// ---- the help command ----------------------------------------------------------------------------------------------

void CMFCApplication1Dlg::OnCheckForUpdate()
{
    CString version = GetAppVersionText();
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, (LPCWSTR)IDC_WAIT));
    CUpdateCheck check(this);
    // Success alone is not enough for this message: a non-empty name means a newer installer was
    // found, even if its download was cancelled or failed. After false, OnlineUpdate has already
    // shown its own message.
    if (check.OnlineUpdate(m_strAppName, version) && check.m_strInstallerName.IsEmpty())
        MsgBox(m_hWnd, CNoxString((LPCTSTR)Translate(L"Sie haben bereits die neueste Version der Software installiert."), CP_ACP),
               CNoxString(), MB_ICONINFORMATION);
    ::SetCursor(previous);
}
