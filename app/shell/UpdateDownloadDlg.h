// The online update's download, which keeps the window answering while the
// server sends, sends slowly or stops sending:
// - CUpdateDownload reads the installer from the server on a thread of its
//   own and hands the blocks over; it only reads, never writes a file. A
//   cancel takes effect after the read that is running; the thread then
//   ends by itself, so nobody waits for a server that stopped sending.
// - CUpdateDownloadDlg (template 271 "Update herunterladen") shows the
//   installer's name, the bytes received of the server's size and
//   "Abbrechen"; it writes the blocks through its caller's writer on the
//   user-interface thread, so the local file is the caller's alone.
#pragma once
#include "ColorBkDialog.h"
#include "UpdateCheck.h"
#include <memory>
#include <mutex>
#include <string>

class CMFCApplication1Dlg;

class CUpdateDownload
{
public:
    enum State
    {
        RUNNING,
        DONE,   // the server had nothing more
        FAILED, // a read failed
    };

    // Starts the thread on the server file, which belongs to the thread
    // from now on (closed and deleted when the transfer ends); null when no
    // thread could be started (the file is closed and deleted then too).
    static std::shared_ptr<CUpdateDownload> Start(CInternetFile* remote);
    ~CUpdateDownload();
    CUpdateDownload(const CUpdateDownload&) = delete;
    CUpdateDownload& operator=(const CUpdateDownload&) = delete;

    // Moves the bytes received since the last call into data (appended)
    // and says how the transfer stands after them.
    State Take(std::string& data);
    ULONGLONG Received() const;
    // Nothing more is handed over; the thread ends after its read.
    void Cancel();
    bool Cancelled() const;

private:
    explicit CUpdateDownload(CInternetFile* remote);
    static UINT Thread(LPVOID param);

    mutable std::mutex m_Lock;
    CInternetFile* m_pRemote;
    std::string m_Pending;
    ULONGLONG m_nReceived = 0;
    State m_State = RUNNING;
    bool m_bCancelled = false;
};

class CUpdateDownloadDlg : public CColorBkDialog
{
public:
    enum
    {
        IDD = 271,
        IDC_HEAD = 1301,
        IDC_FILE = 1302,
        IDC_PROGRESS = 1303,
        IDC_BYTES = 1304,
    };
    // DoModal's results besides IDCANCEL (the user stopped it).
    enum
    {
        RESULT_DONE = IDOK,      // every byte received and written
        RESULT_FAILED = IDABORT, // a read or a write failed
    };

    // total 0: the server's size is not known.
    CUpdateDownloadDlg(std::shared_ptr<CUpdateDownload> download, const CString& fileName, ULONGLONG total,
                       const INSTALLER_WRITE& write, CMFCApplication1Dlg* main = nullptr, CWnd* parent = nullptr);
    ~CUpdateDownloadDlg() override;

    BOOL OnInitDialog() override;
    ULONGLONG Written() const { return m_nWritten; }

    // "65.536 von 200.000 Bytes" (format translated by the caller), or
    // "65.536 Bytes" when the size is not known.
    static CString BytesText(ULONGLONG received, ULONGLONG total, const CString& format);
    // The digits in groups of three, separated by dots.
    static CString GroupDigits(ULONGLONG value);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);
    // Escape and "Abbrechen" stop the download; Enter does nothing.
    void OnCancel() override;
    void OnOK() override {}
    void Poll();

    std::shared_ptr<CUpdateDownload> m_pDownload;
    CString m_strFileName;
    ULONGLONG m_nTotal;
    ULONGLONG m_nWritten = 0;
    INSTALLER_WRITE m_Write;
    CMFCApplication1Dlg* m_pMain;
    CString m_strFormat;
    CProgressCtrl m_Progress;
    bool m_bEnded = false;
};
