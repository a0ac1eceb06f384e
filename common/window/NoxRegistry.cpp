#include "NoxRegistry.h"

CNoxRegistry::CNoxRegistry() : m_hRoot(HKEY_LOCAL_MACHINE), m_dwLastError(0) {}

bool CNoxRegistry::SetMasterKey(CString subkey, bool localMachine)
{
    m_strMasterKey = subkey;
    m_hRoot = localMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(m_hRoot, m_strMasterKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

HKEY CNoxRegistry::I_Open() const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(m_hRoot, m_strMasterKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

CString CNoxRegistry::ReadTextKey(CString name, CString defaultText)
{
    HKEY key = I_Open();
    if (key == nullptr)
        return defaultText;
    // Values of up to 1024 bytes are read. The buffer has room for a
    // terminating zero beyond that, which some registry implementations
    // insist on for REG_SZ even when the stored data carry none.
    const DWORD kLimit = 1024;
    BYTE data[kLimit + sizeof(wchar_t)];
    DWORD size = sizeof(data);
    DWORD type = REG_NONE;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return defaultText;
    // A zero that the store added behind 1024 bytes of text is no data.
    if (size == kLimit + sizeof(wchar_t) && type == REG_SZ && ((const wchar_t*)data)[kLimit / sizeof(wchar_t)] == 0)
        size = kLimit;
    if (size > kLimit)
        return defaultText;
    if (type != REG_SZ)
        return CString();
    // Values written by WriteKey carry no terminating zero.
    const wchar_t* chars = (const wchar_t*)data;
    int count = (int)(size / sizeof(wchar_t));
    int length = 0;
    while (length < count && chars[length] != 0)
        ++length;
    return CString(chars, length);
}

DWORD CNoxRegistry::ReadDWORDKey(CString name, DWORD defaultValue)
{
    HKEY key = I_Open();
    if (key == nullptr)
        return defaultValue;
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = REG_NONE;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&value, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type == REG_NONE)
        return defaultValue;
    return value;
}

bool CNoxRegistry::WriteKey(CString name, CString text)
{
    // Callers set the master key first, which creates it; a key that still
    // does not open is reported at once.
    HKEY key = I_Open();
    if (key == nullptr)
        return false;
    LONG rc = RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)(LPCWSTR)text,
                             (DWORD)text.GetLength() * sizeof(wchar_t));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool CNoxRegistry::WriteKey(CString name, DWORD value)
{
    HKEY key = I_Open();
    if (key == nullptr)
        return false;
    LONG rc = RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
