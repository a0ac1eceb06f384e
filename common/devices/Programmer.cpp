/*
 * Programs a batch of devices: each pass of Execute hands the whole software list to a fresh
 * progress dialog, and the dialog's state and result code decide which counters move. The entries
 * are allocated in AddSoftware, freed in the destructor and shared by all dialogs, so a change
 * made to an entry stays for later devices. Software and callback have to be set before Execute,
 * because the callback's answers steer the loop. The member counters run on over several batches,
 * while the header lines show Execute's own counts.
 */
#include "Programmer.h"
#include "ProgrammerSt.h"

CProgrammer::CProgrammer(CWnd* parent)
    : m_pParent(parent), m_strDialogTitle(L"Produktionstool - Programmierung HW"), m_nLastAdapterIndex(-1),
      m_nAdapterUsageCount(0), m_nDevices(1), m_nSuccesses(0), m_nFailures(0), m_bAskEachDevice(1),
      m_pCallback(&DefaultCallback), m_pUser(this)
{
}

CProgrammer::~CProgrammer()
{
    // The list holds plain pointers, so RemoveAll alone would leak the entries.
    for (INT_PTR i = 0; i < m_Software.GetSize(); ++i)
        delete m_Software[i];
    m_Software.RemoveAll();
    if (CProgrammerSt::IsLoaded())
        CProgrammerSt::UnloadLibraries();
}

void CProgrammer::ParsePSoft(CString entry, PROGRAMMER_SOFT_DATA* data) const
{
    ::ParsePSoft(entry, data);
}

bool CProgrammer::AddSoftware(CString entry, int adapterIndex)
{
    PROGRAMMER_SOFT_DATA* data = new PROGRAMMER_SOFT_DATA;
    ParsePSoft(entry, data);
    data->AdapterIndex = adapterIndex;
    // The host gets this index with each next-device question; with several entries it is that of
    // the last one added.
    m_nLastAdapterIndex = adapterIndex;
    m_Software.Add(data);
    return true;
}

bool CProgrammer::AddSoftware(CStringArray* entries, CArray<int, int>* adapters)
{
    if (!entries)
        return false;
    for (INT_PTR i = 0; i < entries->GetSize(); ++i) {
        // With two entries and the single adapter 3, the first entry gets 3 and the second -1.
        int adapter = adapters && i < adapters->GetSize() ? adapters->GetAt(i) : -1;
        AddSoftware(entries->GetAt(i), adapter);
    }
    return true;
}

void CProgrammer::SetProgrammerCallback(PROGRAMMER_CALLBACK callback, void* user)
{
    m_pCallback = callback;
    m_pUser = user;
}

void CProgrammer::SetDialogTitle(CString title)
{
    m_strDialogTitle = title;
}

bool CProgrammer::IsValid() const
{
    return m_Software.GetSize() > 0;
}

int CProgrammer::GetAdapterUsageCount()
{
    return m_nAdapterUsageCount;
}

void CProgrammer::OnSuccess()
{
    // Starts at 1, so after two finished devices the count is 3.
    ++m_nDevices;
    ++m_nSuccesses;
}

void CProgrammer::OnFailure()
{
    ++m_nDevices;
    ++m_nFailures;
}

bool CProgrammer::DefaultCallback(ProgrammerCallbackType type, void*, void* data)
{
    AfxMessageBox(L"Der Aufruf der Programmerklasse sollte mit einer Callbackfunktion ausgestattet werden. Dies "
                  L"ist die Referenzimplenentierung und hat keine Funktion",
                  MB_OK);
    // The no to the next device ends Execute's loop before a dialog is created.
    switch (type) {
    case PRG_CB_ASK_NEXT_DEVICE:
    case PRG_CB_DEVICE_OK: return false;
    case PRG_CB_GET_ST_LIB_DIR:
    case PRG_CB_GET_FLASHER_DIR:
    case PRG_CB_GET_VANDREL_PATH:
    case PRG_CB_GET_JAVA_PATH:
    case PRG_CB_GET_IPE_PATH:
        if (data)
            *(CString*)data = CString();
        return true;
    default: return true;
    }
}

bool CProgrammer::Execute()
{
    if (m_Software.GetSize() == 0) {
        if (m_pCallback)
            m_pCallback(PRG_CB_NOTHING_TO_DO, m_pUser, nullptr);
        return false;
    }
    bool result = true;
    int done = 0, successes = 0, failures = 0;
    BYTE firstDevice = 1;
    // A no here ends the batch at once, without the batch-end event.
    if (m_pCallback && !m_pCallback(PRG_CB_BATCH_START, m_pUser, nullptr))
        return false;
    while (m_pCallback) {
        if (m_bAskEachDevice && !m_pCallback(PRG_CB_ASK_NEXT_DEVICE, m_pUser, &m_nLastAdapterIndex))
            break;
        CProgrammerDlg dialog(m_pParent, m_strDialogTitle, &m_Software);
        dialog.m_pCallback = m_pCallback;
        dialog.m_pUser = m_pUser;
        dialog.m_bFirstDevice = firstDevice;
        firstDevice = 0;
        CString line;
        line.Format(L"Programming device N°:      %3d", done);
        dialog.m_HeaderLines.Add(line);
        line.Format(L"Success:                    %3d", successes);
        dialog.m_HeaderLines.Add(line);
        line.Format(L"Failed:                     %3d", failures);
        dialog.m_HeaderLines.Add(line);
        I_RunDialog(dialog);
        ++m_nAdapterUsageCount;
        if (!dialog.IsNoError()) {
            // A board that ended in the error state is done and failed: the
            // next header and the counters say so.
            result = false;
            ++done;
            ++failures;
            OnFailure();
            // A no leaves the loop but still reaches the batch-end event below.
            if (!m_pCallback(PRG_CB_DEVICE_ERROR, m_pUser, nullptr))
                break;
            continue;
        }
        ++done;
        if (dialog.GetResultCode() == 0) {
            ++successes;
            OnSuccess();
            // Only the callback's return value is evaluated; what the host writes into ok is not
            // read.
            bool ok = true;
            if (!m_pCallback(PRG_CB_DEVICE_OK, m_pUser, &ok))
                break;
        } else {
            // Reached without an error state but with a nonzero code, as when the dialog is closed
            // before its run: counted as failed, with no event and with result unchanged.
            ++failures;
            OnFailure();
        }
    }
    if (m_pCallback)
        m_pCallback(PRG_CB_BATCH_END, m_pUser, nullptr);
    return result;
}
