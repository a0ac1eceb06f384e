// Test-only helpers for runs beside the simulated power supply
// (sim/powersupply/psu_sim.py): its environment and the state file it
// writes after every command.
#pragma once
#include <windows.h>
#include <cstdio>
#include <string>

namespace psutest {

inline std::wstring Env(LPCWSTR name)
{
    wchar_t buf[512];
    DWORD n = GetEnvironmentVariableW(name, buf, 512);
    return n > 0 && n < 512 ? std::wstring(buf, n) : std::wstring();
}

// "out1=0 out2=0 v1=.. i1=.. v2=.. i2=.." as the simulator last wrote it.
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

} // namespace psutest
