// CNoxRegistry: reads and writes values under one registry key (the master
// key). Every call opens and closes the key itself, so no handle is kept.
#pragma once
#include "CmnDefs.h"

class CMN_API CNoxRegistry
{
public:
    CNoxRegistry();

    // Stores path and root (HKEY_LOCAL_MACHINE when localMachine, else
    // HKEY_CURRENT_USER) and creates the key when missing; true when the
    // key exists or was made. Path and root are kept even on failure.
    bool SetMasterKey(CString subkey, bool localMachine);

    // A missing value, or one whose data need more than 1024 bytes, gives
    // the default; a value that is not REG_SZ gives an empty text.
    CString ReadTextKey(CString name, CString defaultText);
    DWORD ReadDWORDKey(CString name, DWORD defaultValue);
    bool WriteKey(CString name, CString text);
    bool WriteKey(CString name, DWORD value);

    DWORD GetLastError() const { return m_dwLastError; }

private:
    HKEY I_Open() const;

    CString m_strMasterKey;
    HKEY m_hRoot;
    DWORD m_dwLastError;
};
