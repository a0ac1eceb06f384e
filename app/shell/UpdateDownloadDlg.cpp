/*
 * Moves an installer from a server file to a caller's writer without blocking the window. A worker
 * thread appends each block to a string guarded by a mutex, and the dialog's timer empties that
 * string on the user-interface thread and passes it to the writer. The transfer's state is read
 * under the same lock as the bytes, so the end is seen together with the last block. Thread and
 * dialog share the transfer object through shared pointers, so either may finish first.
 */
#include "UpdateDownloadDlg.h"
#include "MFCApplication1Dlg.h"

namespace {

const UINT_PTR kPollTimer = 1;
// How often the dialog takes the received blocks and shows the count.
const UINT kPollInterval = 50;

} // namespace

// ---- the transfer --------------------------------------------------------------------------------------------------

CUpdateDownload::CUpdateDownload(CInternetFile* remote) : m_pRemote(remote) {}

// The pointer is still set here when the thread could not be started; a thread that ran to its end
// has closed and deleted the file and left null.
CUpdateDownload::~CUpdateDownload()
{
    if (m_pRemote) {
        m_pRemote->Close();
        delete m_pRemote;
    }
}

std::shared_ptr<CUpdateDownload> CUpdateDownload::Start(CInternetFile* remote)
{
    std::shared_ptr<CUpdateDownload> download(new CUpdateDownload(remote));
    // The thread holds its own share: it may outlive its starter.
    auto* share = new std::shared_ptr<CUpdateDownload>(download);
    // On failure no thread took the share, so it is deleted here. The local pointer is then the
    // last owner, and its destructor closes and deletes the server file.
    if (!AfxBeginThread(Thread, share)) {
        delete share;
        return nullptr;
    }
    return download;
}

UINT CUpdateDownload::Thread(LPVOID param)
{
    std::shared_ptr<CUpdateDownload> self;
    {
        auto* share = static_cast<std::shared_ptr<CUpdateDownload>*>(param);
        // Copying the share before deleting the heap one keeps the count above zero, so the object
        // lives until this function returns.
        self = *share;
        delete share;
    }
    CInternetFile* remote = self->m_pRemote;
    ULONGLONG copied = 0;
    bool ok = CopyInstallerBlocks([remote](BYTE* buffer, UINT count) { return remote->Read(buffer, count); },
                                  [&self](const BYTE* data, UINT count) {
                                      // The lock is taken per block and not during the read, so
                                      // Take and Cancel don't wait for a slow server.
                                      std::lock_guard<std::mutex> lock(self->m_Lock);
                                      if (self->m_bCancelled)
                                          return false;
                                      self->m_Pending.append((const char*)data, count);
                                      self->m_nReceived += count;
                                      return true;
                                  },
                                  copied);
    // The server file is closed before the end is told: the connection is
    // free again once the starter sees it.
    remote->Close();
    // Deleting the file, clearing the pointer and setting the state happen under one lock. Whoever
    // sees an end state therefore finds the file gone, and the destructor won't close it twice.
    std::lock_guard<std::mutex> lock(self->m_Lock);
    delete self->m_pRemote;
    self->m_pRemote = nullptr;
    self->m_State = ok ? DONE : FAILED;
    return 0;
}

CUpdateDownload::State CUpdateDownload::Take(std::string& data)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    data.append(m_Pending);
    m_Pending.clear();
    return m_State;
}

ULONGLONG CUpdateDownload::Received() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_nReceived;
}

void CUpdateDownload::Cancel()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bCancelled = true;
    m_Pending.clear();
}

bool CUpdateDownload::Cancelled() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_bCancelled;
}

// ---- the dialog ----------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUpdateDownloadDlg, CColorBkDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CUpdateDownloadDlg::CUpdateDownloadDlg(std::shared_ptr<CUpdateDownload> download, const CString& fileName,
                                       ULONGLONG total, const INSTALLER_WRITE& write, CMFCApplication1Dlg* main,
                                       CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pDownload(std::move(download)), m_strFileName(fileName), m_nTotal(total),
      m_Write(write), m_pMain(main)
{
}

CUpdateDownloadDlg::~CUpdateDownloadDlg() = default;

CString CUpdateDownloadDlg::GroupDigits(ULONGLONG value)
{
    CString digits;
    digits.Format(L"%llu", value);
    CString grouped;
    int length = digits.GetLength();
    for (int i = 0; i < length; ++i) {
        // Counts the digits still to come: for 65536 the dot falls at i = 2, where 3 remain,
        // giving 65.536. The test i > 0 keeps 200000 from starting with a dot.
        if (i > 0 && (length - i) % 3 == 0)
            grouped += L'.';
        grouped += digits[i];
    }
    return grouped;
}

CString CUpdateDownloadDlg::BytesText(ULONGLONG received, ULONGLONG total, const CString& format)
{
    if (total == 0)
        return GroupDigits(received) + L" Bytes";
    CString text;
    text.Format(format, (LPCTSTR)GroupDigits(received), (LPCTSTR)GroupDigits(total));
    return text;
}

BOOL CUpdateDownloadDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    m_strFormat = m_pMain ? m_pMain->Translate(L"%s von %s Bytes") : CString(L"%s von %s Bytes");
    SetDlgItemText(IDC_FILE, m_strFileName);
    m_Progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_Progress.SetRange32(0, 1000);
    m_Progress.SetPos(0);
    SetDlgItemText(IDC_BYTES, BytesText(0, m_nTotal, m_strFormat));
    SetTimer(kPollTimer, kPollInterval);
    // Takes what arrived before the dialog opened, without waiting for the first timer tick.
    Poll();
    return TRUE;
}

void CUpdateDownloadDlg::OnTimer(UINT_PTR id)
{
    if (id == kPollTimer)
        Poll();
}

void CUpdateDownloadDlg::Poll()
{
    if (m_bEnded || !m_pDownload)
        return;
    std::string data;
    CUpdateDownload::State state = m_pDownload->Take(data);
    // Data is written before the state is looked at, because the last block can arrive together
    // with DONE.
    if (!data.empty()) {
        if (!m_Write((const BYTE*)data.data(), (UINT)data.size())) {
            m_pDownload->Cancel();
            m_bEnded = true;
            KillTimer(kPollTimer);
            EndDialog(RESULT_FAILED);
            return;
        }
        m_nWritten += data.size();
        // Multiplying before dividing keeps the fraction: 65536 of 200000 gives 327 of 1000. The
        // minimum holds the bar at 1000 if more than the announced size arrives.
        if (m_nTotal > 0)
            m_Progress.SetPos((int)(std::min<ULONGLONG>(m_nWritten, m_nTotal) * 1000 / m_nTotal));
        SetDlgItemText(IDC_BYTES, BytesText(m_nWritten, m_nTotal, m_strFormat));
    }
    if (state == CUpdateDownload::RUNNING)
        return;
    m_bEnded = true;
    KillTimer(kPollTimer);
    EndDialog(state == CUpdateDownload::DONE ? RESULT_DONE : RESULT_FAILED);
}

void CUpdateDownloadDlg::OnCancel()
{
    if (m_bEnded)
        return;
    // Set first, so that a later Poll or second cancel returns early and the dialog's result stays
    // IDCANCEL.
    m_bEnded = true;
    KillTimer(kPollTimer);
    if (m_pDownload)
        m_pDownload->Cancel();
    EndDialog(IDCANCEL);
}
