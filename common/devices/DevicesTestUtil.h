// Test-only helpers of devices_tests: where the stand-in libraries are,
// scoped environment settings for the stand-ins, a frame printer and a
// small raw client of the test bus.
#pragma once
#include "CanComunication.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace devtest {

// The folder of the test program (the build's bin folder).
inline CString BinDir()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString p = path;
    return p.Left(p.ReverseFind(L'\\'));
}

// Registers the stand-in dll beside the test program as in-process server
// of the classes ("{...}" texts) in the test prefix, and leaves it there:
// tests of this program run side by side. The dll's path, or "" on failure.
inline std::wstring RegisterInprocServer(const wchar_t* dllName, const std::vector<std::wstring>& classes)
{
    std::wstring path = std::wstring(BinDir().GetString()) + L"\\" + dllName;
    for (const std::wstring& clsid : classes) {
        std::wstring name = L"Software\\Classes\\CLSID\\" + clsid + L"\\InprocServer32";
        HKEY key;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return std::wstring();
        RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE*)path.c_str(), (DWORD)((path.size() + 1) * 2));
        RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, (const BYTE*)L"Both", 10);
        RegCloseKey(key);
    }
    return path;
}

// The bus address the test driver hands over; empty when no bus runs.
inline CString BusAddress()
{
    wchar_t buf[256];
    DWORD n = GetEnvironmentVariableW(L"KELMIO_CANBUS", buf, 256);
    return n > 0 && n < 256 ? CString(buf) : CString();
}

// Sets an environment variable of this process for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(LPCWSTR name, LPCWSTR value) : m_Name(name)
    {
        wchar_t buf[1024];
        DWORD n = GetEnvironmentVariableW(name, buf, 1024);
        m_Had = n > 0 && n < 1024;
        if (m_Had)
            m_Old = buf;
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnv() { SetEnvironmentVariableW(m_Name, m_Had ? m_Old.GetString() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    CString m_Name, m_Old;
    bool m_Had;
};

// The lines of a stand-in's call record.
inline std::vector<std::string> RecordLines(const CString& path)
{
    std::vector<std::string> lines;
    std::string all = coretest::ReadAll(path);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        if (nl == std::string::npos)
            nl = all.size();
        lines.push_back(all.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

inline std::string FrameText(const CCanComunication::CanMessage& m)
{
    char buf[96];
    int n = sprintf(buf, "%s%s%X [%d]", m.Extended ? "x" : "s", m.Remote ? "r" : "", (unsigned)m.Id, m.Length);
    for (int i = 0; i < 8; ++i)
        n += sprintf(buf + n, " %02X", m.Data[i]);
    return buf;
}

inline CCanComunication::CanMessage MakeFrame(DWORD id, bool extended, std::vector<BYTE> data)
{
    CCanComunication::CanMessage m;
    m.Id = id;
    m.Extended = extended ? 1 : 0;
    m.Length = (int)data.size();
    BYTE bytes[8] = {};
    for (size_t i = 0; i < data.size() && i < 8; ++i)
        bytes[i] = data[i];
    m.SetData(bytes);
    return m;
}

// Waits up to timeoutMs until the adapter's FIFO holds n frames (polling).
inline bool PollFor(CCanComunication& can, int n, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (can.PollReceivedMessages() < n) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}

} // namespace devtest


inline void PrintTo(const CCanComunication::CanMessage& m, std::ostream* os) { *os << devtest::FrameText(m); }
