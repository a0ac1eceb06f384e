// CProgrammer: production programming of controller boards. The host adds
// software entries (one text line per file to be flashed), installs its
// callback and calls Execute, which programs one device after another, each
// in a progress dialog, and asks the host between devices whether to go on.
#pragma once
#include "ProgrammerDlg.h"

class CMN_API CProgrammer
{
public:
    explicit CProgrammer(CWnd* parent);
    virtual ~CProgrammer();
    CProgrammer(const CProgrammer&) = delete;
    CProgrammer& operator=(const CProgrammer&) = delete;

    bool AddSoftware(CString entry, int adapterIndex);
    // Each line with the adapter index at its position (-1 past the end or
    // without adapters); false without entries.
    bool AddSoftware(CStringArray* entries, CArray<int, int>* adapters);
    // A null function is accepted: Execute then programs nothing.
    void SetProgrammerCallback(PROGRAMMER_CALLBACK callback, void* user);
    void SetDialogTitle(CString title);
    bool IsValid() const;
    int GetAdapterUsageCount();

    // Shows its notice on every call; says no to the next device, gives
    // empty paths, and yes to everything else.
    static bool DefaultCallback(ProgrammerCallbackType type, void* user, void* data);

    bool Execute();

    // The counters over the object's life (devices starts at 1).
    int GetDeviceCount() const { return m_nDevices; }
    int GetSuccessCount() const { return m_nSuccesses; }
    int GetFailureCount() const { return m_nFailures; }

protected:
    void OnSuccess();
    void OnFailure();
    // Shows the dialog modally; a seam for tests.
    virtual INT_PTR I_RunDialog(CProgrammerDlg& dialog) { return dialog.DoModal(); }

    CWnd* m_pParent;
    CString m_strDialogTitle;
    int m_nLastAdapterIndex;
    int m_nAdapterUsageCount;
    int m_nDevices;
    int m_nSuccesses;
    int m_nFailures;
    BYTE m_bAskEachDevice;
    CProgrammerSoftList m_Software;
    PROGRAMMER_CALLBACK m_pCallback;
    void* m_pUser;

private:
    void ParsePSoft(CString entry, PROGRAMMER_SOFT_DATA* data) const;
};
