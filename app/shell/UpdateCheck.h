// CUpdateCheck: one look on the update server (FTP) for an installer of the
// program newer than the running one. The installers' names are
// "Install <application> <version>.msi" in any folder below the login
// folder; the newest one is saved where the user says, and offered to run
// only when its Authenticode signature holds and names the publisher of
// the installation's settings. The server, its account and the publisher
// are settings of the installation under the application's registry key;
// the password is kept there protected (CryptProtectData), never in clear
// and never in a log.
#pragma once
#include "Afx.h"
#include "AfxInet.h"
#include "NoxArray.h"
#include <functional>
#include <memory>

class CMFCApplication1Dlg;
class CUpdateDownload;

// The four numbers of a version text "a.b.c.d" (one to four decimal
// numbers, missing ones 0, blanks around it allowed); false for anything
// else.
bool ParseVersionText(const CString& text, int numbers[4]);
// Compares the four numbers (2.10.0.0 is higher than 2.9.0.0): < 0, 0 or
// > 0. A text that is no version is lower than every version.
int CompareVersionTexts(const CString& a, const CString& b);

// The transfer loop: blocks of up to 1024 bytes from read, each handed to
// write, until a read gives 0 bytes (a short block is no end: the server
// may send little at a time). False when a read throws or a write fails;
// copied is the number of bytes written.
typedef std::function<UINT(BYTE* buffer, UINT count)> INSTALLER_READ;
typedef std::function<bool(const BYTE* data, UINT count)> INSTALLER_WRITE;
bool CopyInstallerBlocks(const INSTALLER_READ& read, const INSTALLER_WRITE& write, ULONGLONG& copied);

// True when the file's Authenticode signature verifies (WinVerifyTrust)
// and its signer's name is the publisher; otherwise false with the reason
// as a translatable text; status gets WinVerifyTrust's result.
bool VerifyInstallerSignature(const CString& path, const CString& publisher, CString& reason,
                              LONG* status = nullptr);

class CUpdateCheck
{
public:
    // The update server as the installation configures it.
    struct UPDATESERVER
    {
        CString strHost;
        INTERNET_PORT nPort = INTERNET_DEFAULT_FTP_PORT;
        CString strUser;
        CString strPassword;
        // The signer an installer must carry to be offered.
        CString strPublisher;
    };
    // The registry values under the application's key.
    static const wchar_t* const VALUE_HOST;      // "UpdateServer"
    static const wchar_t* const VALUE_PORT;      // "UpdatePort" (optional, a number)
    static const wchar_t* const VALUE_USER;      // "UpdateUser"
    static const wchar_t* const VALUE_PASSWORD;  // "UpdatePassword" (REG_BINARY, protected)
    static const wchar_t* const VALUE_PUBLISHER; // "UpdatePublisher"

    // Without a main window the texts stay untranslated and the busy
    // indicator has no host.
    explicit CUpdateCheck(CMFCApplication1Dlg* main = nullptr);
    virtual ~CUpdateCheck();
    CUpdateCheck(const CUpdateCheck&) = delete;
    CUpdateCheck& operator=(const CUpdateCheck&) = delete;

    // False when the server could not be reached or listed (after the error
    // box), else true, whether or not an update was found and taken.
    bool OnlineUpdate(CString appName, CString runningVersion);
    void ScanFtpFolder(CFtpFileFind& find, CString& prefix, int prefixLength, CString folder);
    CString FindNewestInstaller(CString runningVersion, int prefixLength);
    void DownloadAndRun(CString serverPath, CFtpConnection* connection);

    // The server settings of the installation; false when the host or the
    // account is missing or the password cannot be unprotected.
    static bool ReadServerSettings(UPDATESERVER& server);
    // Stores the password protected for the current user.
    static bool StoreServerPassword(const CString& password);

    CNoxArray<CString> m_Installers;
    CString m_strInstallerName;

protected:
    // What the user sees and chooses; tests put recorders in their place.
    virtual void ShowBox(const CString& text, UINT icon);
    virtual CString AskLocalFile();
    virtual bool AskRunInstaller();
    virtual void RunInstaller(const CString& path);
    // The download dialog over the running transfer, which writes each
    // block through write: CUpdateDownloadDlg::RESULT_DONE,
    // RESULT_FAILED or IDCANCEL (the user stopped it); written counts the
    // bytes written.
    INT_PTR RunDownload(std::shared_ptr<CUpdateDownload> download, ULONGLONG total,
                        const INSTALLER_WRITE& write, ULONGLONG& written);
    // The one place that decides whether a downloaded installer may run:
    // VerifyInstallerSignature with the installation's publisher.
    virtual bool VerifyInstaller(const CString& path, CString& reason);

    CString Translate(const CString& text) const;
    CWnd* IndicatorHost() const;
    // The main window once it is one: the owner of every box of the check.
    CWnd* BoxOwner() const;

    CMFCApplication1Dlg* m_pMain;
    UPDATESERVER m_Server;
};
