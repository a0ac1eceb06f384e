// The port search of the power supplies. Devices of the setup class "Ports"
// are entered into the machine registry of the test's Wine prefix, where
// SetupAPI lists them like plugged-in USB bridges; the live suite points
// them at the simulated supply of psu_sim.py (KELMIO_PSU_PORT).
#include "PowerSupplyCommands.h"
#include "ProgPowerSupply.h"
#include "PsuSimTestUtil.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using psutest::Env;
using psutest::FakePortDevice;

namespace {

// The detection marks of the Velleman search.
class SearchingSupply : public CProgPowerSupply
{
public:
    using CProgPowerSupply::bFoundD;
    using CProgPowerSupply::bFoundDForDn;
    using CProgPowerSupply::bFoundDn;
    using CProgPowerSupply::bFoundDnForD;
};

} // namespace

TEST(PowerSupplyPorts, PortNameOfTheDeviceKey)
{
    HKEY key;
    std::wstring path = L"Software\\KelmioTest\\PortName_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    struct Case
    {
        const wchar_t* value; // null: a number instead of a text
        DWORD type;
        int expected;
    } cases[] = {
        {L"COM7", REG_SZ, 7},       {L"com12", REG_SZ, 12},   {L"Com3", REG_EXPAND_SZ, 3}, {L"COM", REG_SZ, -1},
        {L"CO5", REG_SZ, -1},       {L"COMx", REG_SZ, -1},    {L"COM1x", REG_SZ, -1},      {L"LPT1", REG_SZ, -1},
        {L" COM4", REG_SZ, -1},     {L"COM-1", REG_SZ, -1},   {nullptr, REG_DWORD, -1},    {L"COM4", REG_MULTI_SZ, -1},
    };
    EXPECT_EQ(-1, QueryPortNumber(key)); // no value at all
    for (const Case& c : cases) {
        if (c.value) {
            std::wstring v = std::wstring(c.value) + std::wstring(1, L'\0');
            RegSetValueExW(key, L"PortName", 0, c.type, (const BYTE*)v.data(), (DWORD)(v.size() * sizeof(wchar_t)));
        } else {
            DWORD number = 4;
            RegSetValueExW(key, L"PortName", 0, REG_DWORD, (const BYTE*)&number, sizeof(number));
        }
        EXPECT_EQ(c.expected, QueryPortNumber(key)) << (c.value ? CString(c.value).ToNarrow() : "DWORD");
    }
    RegCloseKey(key);
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

TEST(PowerSupplyPorts, DeviceListGivesNumberDescriptionAndFirstHardwareId)
{
    FakePortDevice::RemoveLeftovers();
    // Port numbers no COM port of this machine has: nothing can be opened.
    FakePortDevice a(L"USB\\VID_1111&PID_0001", L"Kelmio probe A", L"COM301");
    FakePortDevice bad1(L"USB\\VID_1111&PID_0002", L"Kelmio probe bad1", L"COMx");
    FakePortDevice bad2(L"USB\\VID_1111&PID_0003", L"Kelmio probe bad2", L"COM");
    FakePortDevice bad3(L"USB\\VID_1111&PID_0004", L"Kelmio probe bad3", L"", REG_DWORD);
    FakePortDevice b(L"USB\\VID_1111&PID_0005", L"Kelmio probe B", L"com302", REG_EXPAND_SZ);
    ASSERT_TRUE(a.Ok() && bad1.Ok() && bad2.Ok() && bad3.Ok() && b.Ok());
    std::vector<std::wstring> entries;
    CNoxArray<int, int> ports;
    CStringArray descriptions, hardwareIds;
    ASSERT_TRUE(EnumerateSerialPorts(ports, descriptions, hardwareIds));
    for (int i = 0; i < ports.GetSize(); ++i)
        if (descriptions[i].Find(L"Kelmio probe") == 0)
            entries.push_back(std::to_wstring(ports[i]) + L"|" + descriptions[i].Std() + L"|" + hardwareIds[i].Std());
    EXPECT_EQ((std::vector<std::wstring>{L"301|Kelmio probe A|USB\\VID_1111&PID_0001&REV_0100",
                                         L"302|Kelmio probe B|USB\\VID_1111&PID_0005&REV_0100"}),
              entries);

    // A device that matches every search but whose port cannot be opened
    // is tried and forgotten.
    FakePortDevice dead(L"USB\\VID_10C4&PID_EA60", L"Silicon Labs CP210x USB to UART Bridge", L"COM303");
    for (int kind : {PSU_KIND_LABPS3005D, PSU_KIND_SSP8160, PSU_KIND_HCS3202, PSU_KIND_LABPS3005DN}) {
        CProgPowerSupply psu;
        EXPECT_FALSE(psu.DetectPort(kind)) << kind;
        EXPECT_EQ(-1, psu.GetPortNumber()) << kind;
        EXPECT_EQ(-1, psu.GetActiveSupply().kind) << kind;
    }
    CProgPowerSupply ea;
    EXPECT_FALSE(ea.DetectPort(PSU_KIND_EAPS2000B));
}

TEST(LivePowerSupply, PortSearchThroughTheDeviceList)
{
    std::wstring simKind = Env(L"KELMIO_PSU_KIND");
    int port = _wtoi(Env(L"KELMIO_PSU_PORT").c_str());
    if (!port)
        GTEST_SKIP() << "run by psu_sim.py";
    FakePortDevice::RemoveLeftovers();
    std::wstring com = L"COM" + std::to_wstring(port);
    const std::wstring kD = L"USB\\VID_0416&PID_5011", kDn = L"USB\\VID_10C4&PID_EA60", kOther = L"USB\\VID_2222&PID_0001";
    struct Device
    {
        std::wstring hardwareId;
        std::wstring description;
        std::wstring portName;
    };
    struct Case
    {
        const wchar_t* sim;
        std::vector<Device> devices;
        int kind;
        int presetPort;
        bool found;
        bool atSim;                // the port found is the simulator's
        int marks;                 // bits: 1 bFoundD, 2 bFoundDnForD, 4 bFoundDn, 8 bFoundDForDn
    } cases[] = {
        // The native bridge of each Velleman kind, behind a device with an
        // invalid port name and one whose port does not exist.
        {L"0", {{kOther, L"Nuvoton Virtual Com Port", L"COMx"}, {kOther, L"Nuvoton Virtual Com Port", L"COM304"},
                {kD, L"USB-K-R-Com Port 2.0", com}}, PSU_KIND_LABPS3005D, -1, true, true, 1},
        {L"4", {{kDn, L"USB Serial", com}}, PSU_KIND_LABPS3005DN, -1, true, true, 4},
        // Each Velleman kind tries the other one's bridge with the other's
        // commands and keeps the kind that answered.
        {L"4", {{kDn, L"USB Serial", com}}, PSU_KIND_LABPS3005D, -1, true, true, 2},
        {L"0", {{kD, L"USB Serial", com}}, PSU_KIND_LABPS3005DN, -1, true, true, 8},
        // A native bridge that does not answer as the kind is forgotten.
        {L"4", {{kD, L"USB-K-R-Com Port 2.0", com}}, PSU_KIND_LABPS3005D, -1, false, false, 0},
        {L"1", {{kOther, L"Silicon Labs CP210x USB to UART Bridge", com}}, PSU_KIND_SSP8160, -1, true, true, 0},
        {L"1", {}, PSU_KIND_SSP8160, port, true, true, 0}, // the known port answers
        {L"1", {{kDn, L"Silicon Labs CP210x USB to UART Bridge", com}}, PSU_KIND_LABPS3005D, -1, false, false, 0},
        {L"3", {{kOther, L"Silicon Labs CP210x", com}}, PSU_KIND_HCS3202, -1, true, true, 0},
        {L"3", {{kOther, L"Silicon Labs CP210x", com}}, PSU_KIND_SSP8160, -1, false, false, 0},
        {L"2", {{kOther, L"Silicon Labs CP210x USB to UART Bridge", com}}, PSU_KIND_EAPS2000B, -1, false, false, 0},
        {L"silent", {{kDn, L"Silicon Labs CP210x USB to UART Bridge", com}}, PSU_KIND_SSP8160, -1, false, false, 0},
        {L"silent", {{kD, L"USB-K-R-Com Port 2.0", com}}, PSU_KIND_LABPS3005D, -1, false, false, 0},
        {L"garbage", {{kOther, L"Silicon Labs CP210x", com}}, PSU_KIND_HCS3202, -1, false, false, 0},
        // A known port that answers stays, also when a later matching
        // device fails, or every matching device does; a known port that
        // fails is forgotten and the search finds the one that answers.
        {L"0", {{kD, L"USB-K-R-Com Port 2.0", com}, {kD, L"USB-K-R-Com Port 2.0", L"COM304"}},
         PSU_KIND_LABPS3005D, port, true, true, 1},
        {L"0", {{kD, L"USB-K-R-Com Port 2.0", L"COM304"}, {kD, L"USB-K-R-Com Port 2.0", L"COM305"}},
         PSU_KIND_LABPS3005D, port, true, true, 1},
        {L"0", {{kD, L"USB-K-R-Com Port 2.0", L"COM305"}, {kD, L"USB-K-R-Com Port 2.0", com}},
         PSU_KIND_LABPS3005D, 304, true, true, 1},
        {L"4", {{kDn, L"USB Serial", com}, {kDn, L"USB Serial", L"COM304"}}, PSU_KIND_LABPS3005DN, port, true, true, 4},
        {L"4", {{kDn, L"USB Serial", L"COM304"}}, PSU_KIND_LABPS3005DN, port, true, true, 4},
        {L"4", {{kDn, L"USB Serial", L"COM305"}, {kDn, L"USB Serial", com}}, PSU_KIND_LABPS3005DN, 304, true, true, 4},
        {L"3", {{kOther, L"Silicon Labs CP210x", com}, {kOther, L"Silicon Labs CP210x", L"COM304"}}, PSU_KIND_HCS3202,
         port, true, true, 0},
        {L"3", {{kOther, L"Silicon Labs CP210x", L"COM304"}}, PSU_KIND_HCS3202, port, true, true, 0},
        {L"3", {{kOther, L"Silicon Labs CP210x", L"COM305"}, {kOther, L"Silicon Labs CP210x", com}}, PSU_KIND_HCS3202,
         304, true, true, 0},
        // The known port answers only as the other Velleman kind: it is
        // forgotten and nothing else matches.
        {L"4", {}, PSU_KIND_LABPS3005D, port, false, false, 0},
    };
    int run = 0;
    for (const Case& c : cases) {
        if (simKind != c.sim)
            continue;
        ++run;
        std::vector<std::unique_ptr<FakePortDevice>> devices;
        for (const Device& d : c.devices) {
            devices.emplace_back(new FakePortDevice(d.hardwareId, d.description, d.portName));
            ASSERT_TRUE(devices.back()->Ok());
        }
        SearchingSupply psu;
        psu.SetPortNumber(c.presetPort);
        DWORD t0 = GetTickCount();
        bool found = psu.DetectPort(c.kind);
        std::string what = "kind " + std::to_string(c.kind) + " on " + CString(c.sim).ToNarrow();
        EXPECT_EQ(c.found, found) << what;
        EXPECT_LT(GetTickCount() - t0, 15000u) << what;
        if (c.atSim)
            EXPECT_EQ(port, psu.GetPortNumber()) << what;
        else
            EXPECT_EQ(-1, psu.GetPortNumber()) << what;
        int marks = (psu.bFoundD ? 1 : 0) | (psu.bFoundDnForD ? 2 : 0) | (psu.bFoundDn ? 4 : 0) |
                    (psu.bFoundDForDn ? 8 : 0);
        EXPECT_EQ(c.marks, marks) << what;
        // The row was active only for the search; the port stays closed.
        EXPECT_EQ(-1, psu.GetActiveSupply().kind) << what;
        EXPECT_FALSE(psu.IsPortOpen()) << what;
    }
    EXPECT_GT(run, 0);
}
