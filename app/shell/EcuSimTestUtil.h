// Test-only helpers for runs beside the simulated unit (sim/ecusim): its
// environment, its switch file and its log, and page contents.
#pragma once
#include "BusCom.h"
#include "CoreTestUtil.h"
#include "DevicesTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace ecutest {

inline CString Env(LPCWSTR name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n > 0 && n < 1024 ? CString(buf) : CString();
}

// True when the simulator's driver runs this program.
inline bool Simulated() { return !Env(L"KELMIO_ECU_NODE").IsEmpty(); }

// The simulator reads its switch file again whenever it changes.
inline bool Switches(const std::string& text)
{
    static int generation = 0;
    bool ok = coretest::WriteAll(Env(L"KELMIO_ECU_CTRL"), text + "\n#" + std::to_string(++generation) + "\n");
    Sleep(30);
    return ok;
}

inline void ClearUnitLog() { coretest::WriteAll(Env(L"KELMIO_ECU_LOG"), ""); }

// The unit's log without its information requests.
inline std::vector<std::string> UnitLog()
{
    std::vector<std::string> lines = devtest::RecordLines(Env(L"KELMIO_ECU_LOG"));
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("INFO", 0) == 0; }),
                lines.end());
    return lines;
}

// Page bytes that include 0x55 and 0xAA and vary from page to page.
inline std::vector<BYTE> Pattern(int seed)
{
    std::vector<BYTE> page(2048);
    for (int i = 0; i < 2048; ++i)
        page[(size_t)i] = (i % 4 == 3) ? 0x00 : (BYTE)((i * 7 + seed * 13) ^ (i >> 3));
    page[5] = 0x55;
    page[6] = 0xAA;
    return page;
}

inline std::vector<BYTE> Erased()
{
    std::vector<BYTE> page(2048);
    for (int i = 0; i < 2048; ++i)
        page[(size_t)i] = (i % 4 == 3) ? 0x00 : 0xFF;
    return page;
}

// The link's side of a run beside the simulator: the stand-in PCAN adapter
// on the simulated bus, a configuration that addresses the unit over CAN,
// the answer time-out, and the serial line's COM port.
inline testing::AssertionResult AttachToUnit(CBusCom& link, CCanComunication& can, CQorAppSettings& settings,
                                             CBusCom::CONFIG& config, IOutputSink* output, int answerTimeoutMs)
{
    can.SetLibraryPath(devtest::BinDir() + L"\\CADLL");
    if (!can.Open(CCanComunication::PCAN_USB))
        return testing::AssertionFailure() << can.GetLastErrorText(false).ToNarrow();
    config.ProgInterface = 2;
    config.ProgId = _wtoi(Env(L"KELMIO_ECU_NODE"));
    config.MemoryLayout = 0;
    config.CanProtocol = 0;
    settings.Set(L"UART_Timing", RyVariant().Set(answerTimeoutMs));
    link.m_pAppCan = &can;
    link.m_pAppSettings = &settings;
    link.m_pActiveConfig = &config;
    link.m_pOutput = output;
    link.m_nUartPort = _wtoi(Env(L"KELMIO_ECU_PORT"));
    return testing::AssertionSuccess();
}

} // namespace ecutest
