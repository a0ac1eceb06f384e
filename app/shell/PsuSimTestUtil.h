// Test-only helpers for runs beside the simulated power supply
// (sim/powersupply/psu_sim.py): its environment, the state file it
// writes after every command, and devices of the setup class "Ports"
// entered into the machine registry of the test's Wine prefix, where
// SetupAPI lists them like plugged-in USB bridges.
#pragma once
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace psutest {

inline std::wstring Env(LPCWSTR name)
{
    wchar_t buf[512];
    DWORD n = GetEnvironmentVariableW(name, buf, 512);
    return n > 0 && n < 512 ? std::wstring(buf, n) : std::wstring();
}

// "out1=0 out2=0 v1=.. i1=.. v2=.. i2=.. rx=N" as the simulator last wrote it
// (N: the bytes that reached the supply).
inline std::string SimState()
{
    std::string s;
    FILE* f = _wfopen(Env(L"KELMIO_PSU_STATE").c_str(), L"rb");
    if (f) {
        char buf[256];
        size_t n = fread(buf, 1, sizeof(buf), f);
        s.assign(buf, n);
        fclose(f);
    }
    return s;
}

// Rewrites the simulator's switch file (KEY=VALUE lines separated by "\n";
// empty: every switch off). The simulator reads it before it takes the
// next bytes sent to it. False when it could not be written.
inline bool SetSimSwitches(const std::string& text)
{
    static int s_Generation = 0;
    FILE* f = _wfopen(Env(L"KELMIO_PSU_SWITCHES").c_str(), L"wb");
    if (!f)
        return false;
    // A line of its own, so that the file changes even when the switches do not.
    std::string all = text + "\n#" + std::to_string(++s_Generation) + "\n";
    bool ok = fwrite(all.data(), 1, all.size(), f) == all.size();
    return fclose(f) == 0 && ok;
}

// The bytes that reached the supply so far (-1 without a state).
inline long SimBytesHeard()
{
    std::string s = SimState();
    size_t at = s.find(" rx=");
    return at == std::string::npos ? -1 : atol(s.c_str() + at + 4);
}

const wchar_t* const kEnumUsb = L"System\\CurrentControlSet\\Enum\\USB";
const wchar_t* const kInstancePrefix = L"KelmioTest_";

// One device in the machine registry, removed again at the end of its scope.
class FakePortDevice
{
public:
    FakePortDevice(const std::wstring& hardwareId, const std::wstring& description, const std::wstring& portName,
                   DWORD portType = REG_SZ)
    {
        static int s_Counter = 0;
        // Instances sort in the order they were made: the enumeration order.
        wchar_t instance[64];
        swprintf(instance, 64, L"%ls%05lu_%03d", kInstancePrefix, GetCurrentProcessId(), s_Counter++);
        std::wstring device = hardwareId.substr(hardwareId.find(L'\\') + 1);
        m_Key = std::wstring(kEnumUsb) + L"\\" + device + L"\\" + instance;
        HKEY key;
        m_bOk = RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_Key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) == ERROR_SUCCESS;
        if (!m_bOk)
            return;
        SetText(key, L"ClassGUID", L"{4D36E978-E325-11CE-BFC1-08002BE10318}", REG_SZ);
        SetText(key, L"DeviceDesc", description, REG_SZ);
        std::wstring ids = hardwareId + L"&REV_0100" + std::wstring(1, L'\0') + hardwareId + std::wstring(2, L'\0');
        RegSetValueExW(key, L"HardwareID", 0, REG_MULTI_SZ, (const BYTE*)ids.data(),
                       (DWORD)(ids.size() * sizeof(wchar_t)));
        HKEY parameters;
        if (RegCreateKeyExW(key, L"Device Parameters", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parameters,
                            nullptr) == ERROR_SUCCESS) {
            if (portType == REG_DWORD) {
                DWORD number = 5;
                RegSetValueExW(parameters, L"PortName", 0, REG_DWORD, (const BYTE*)&number, sizeof(number));
            } else {
                SetText(parameters, L"PortName", portName, portType);
            }
            RegCloseKey(parameters);
        }
        RegCloseKey(key);
    }
    ~FakePortDevice()
    {
        if (m_bOk)
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_Key.c_str());
    }
    FakePortDevice(const FakePortDevice&) = delete;
    FakePortDevice& operator=(const FakePortDevice&) = delete;
    bool Ok() const { return m_bOk; }

    // Devices left behind by runs that ended without removing them (their
    // process is gone); those of runs still going stay.
    static void RemoveLeftovers()
    {
        HKEY usb;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnumUsb, 0, KEY_ALL_ACCESS, &usb) != ERROR_SUCCESS)
            return;
        std::vector<std::wstring> stale;
        wchar_t device[256];
        for (DWORD i = 0;; ++i) {
            DWORD n = 256;
            if (RegEnumKeyExW(usb, i, device, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            HKEY dev;
            if (RegOpenKeyExW(usb, device, 0, KEY_READ, &dev) != ERROR_SUCCESS)
                continue;
            wchar_t instance[256];
            for (DWORD j = 0;; ++j) {
                DWORD m = 256;
                if (RegEnumKeyExW(dev, j, instance, &m, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                size_t n = wcslen(kInstancePrefix);
                if (wcsncmp(instance, kInstancePrefix, n) != 0)
                    continue;
                DWORD pid = wcstoul(instance + n, nullptr, 10);
                HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
                if (process)
                    CloseHandle(process);
                else
                    stale.push_back(std::wstring(device) + L"\\" + instance);
            }
            RegCloseKey(dev);
        }
        for (const std::wstring& key : stale)
            RegDeleteTreeW(usb, key.c_str());
        RegCloseKey(usb);
    }

private:
    static void SetText(HKEY key, const wchar_t* name, const std::wstring& value, DWORD type)
    {
        RegSetValueExW(key, name, 0, type, (const BYTE*)value.c_str(), (DWORD)((value.size() + 1) * sizeof(wchar_t)));
    }
    std::wstring m_Key;
    bool m_bOk = false;
};

} // namespace psutest
