#include "ProgPowerSupply.h"
#include "PowerSupplyCommands.h"
#include "PsuSimTestUtil.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

// The suite LivePowerSupply runs under sim/powersupply/psu_sim.py, which links
// a simulated supply as a COM port and names it in KELMIO_PSU_PORT, the kind
// in KELMIO_PSU_KIND and the file of its state in KELMIO_PSU_STATE.

using psutest::Env;
using psutest::SimState;

namespace {

struct Sim {
    int port = 0;
    std::wstring kind;
};

Sim GetSim()
{
    Sim s;
    s.port = _wtoi(Env(L"KELMIO_PSU_PORT").c_str());
    s.kind = Env(L"KELMIO_PSU_KIND");
    return s;
}

} // namespace

TEST(ProgPowerSupply, TableRowsAndTheEmptyRecord)
{
    CProgPowerSupply psu;
    const char* models[] = {"LABPS3005D", "SSP-8160", "EA-PS 2000-B Serie", "Mansion 3202", "LABPS3005DN"};
    const int bauds[] = {9600, 9600, 115200, 9600, 9600};
    const int channels[] = {1, 1, 2, 1, 1};
    ASSERT_EQ(5, psu.GetSupplyCount());
    for (int i = 0; i < 5; ++i) {
        CProgPowerSupply::PwrSupplyInfo info = psu.GetSupplyInfo(i);
        EXPECT_EQ(i, info.kind);
        EXPECT_EQ(CString(models[i]), info.model);
        EXPECT_EQ(CString("COM"), info.port);
        EXPECT_EQ(bauds[i], info.baud);
        EXPECT_EQ(channels[i], info.channels);
    }
    for (int bad : {-1, 5}) {
        CProgPowerSupply::PwrSupplyInfo info = psu.GetSupplyInfo(bad);
        EXPECT_EQ(-1, info.kind);
        EXPECT_TRUE(info.model.IsEmpty());
        EXPECT_EQ(0, info.baud);
        EXPECT_EQ(0.0, info.maxVoltage);
    }
    // Without an open port every command fails at once.
    psu.SetActiveSupply(PSU_KIND_SSP8160);
    double v = 7;
    EXPECT_FALSE(psu.SetVoltage(1, 3.0));
    EXPECT_FALSE(psu.GetSetVoltage(1, v));
    EXPECT_EQ(0.0, v);
    EXPECT_FALSE(psu.ProbePort());
}

TEST(LivePowerSupply, IdentityProbeFindsOnlyItsKind)
{
    Sim sim = GetSim();
    if (!sim.port)
        GTEST_SKIP() << "run by psu_sim.py";
    int simKind = iswdigit(sim.kind[0]) ? _wtoi(sim.kind.c_str()) : -1;
    for (int k = 0; k < 5; ++k) {
        // The HCS-3202 probe asks for the display values, which the SSP-8160
        // answers in a form the HCS-3202 reading accepts.
        if (simKind == PSU_KIND_SSP8160 && k == PSU_KIND_HCS3202)
            continue;
        // These kinds take any answer to their identity query as the identity.
        if (sim.kind == L"garbage" && k != PSU_KIND_EAPS2000B && k != PSU_KIND_HCS3202)
            continue;
        CProgPowerSupply psu;
        psu.SetActiveSupply(k);
        psu.SetPortNumber(sim.port);
        DWORD t0 = GetTickCount();
        bool found = psu.ProbePort();
        EXPECT_EQ(k == simKind, found) << "probe as kind " << k;
        EXPECT_LT(GetTickCount() - t0, 8000u);
        EXPECT_FALSE(psu.IsPortOpen());
        if (k == simKind && k == PSU_KIND_EAPS2000B) {
            ASSERT_TRUE(psu.OpenPort(sim.port, 115200));
            CString id;
            ASSERT_TRUE(psu.GetIdentity(id));
            EXPECT_EQ(CString(L"Typ: PS 2084-10 B\r\nSeriennummer: 2300123456\r\nArtikel: 39200123\r\n"
                              L"Hersteller: EA Elektro-Autom\r\nSoftwareVers.: V2.04\r\n"
                              L"Geräteklasse: PS 2000 B Triple"),
                      id);
        }
    }
}

TEST(LivePowerSupply, SetValuesReadBackAndClosingSwitchesOutputsOff)
{
    Sim sim = GetSim();
    if (!sim.port || !iswdigit(sim.kind[0]))
        GTEST_SKIP() << "run by psu_sim.py with a supply kind";
    int kind = _wtoi(sim.kind.c_str());
    CProgPowerSupply psu;
    psu.SetActiveSupply(kind);
    psu.SetPortNumber(sim.port);
    ASSERT_TRUE(psu.Connect());
    ASSERT_TRUE(psu.IsPortOpen());
    if (kind == PSU_KIND_EAPS2000B) {
        EXPECT_DOUBLE_EQ(84.0, psu.GetActiveSupply().maxVoltage); // the nominal voltage reported
    }
    int channels = psu.GetActiveSupply().channels;
    for (int ch = 1; ch <= channels; ++ch) {
        EXPECT_TRUE(psu.SetVoltage(ch, 12.5)) << ch;
        EXPECT_TRUE(psu.SetCurrent(ch, 2.3)) << ch; // would be 2.29 when cut
        EXPECT_EQ(12.5, psu.GetChannelState(ch).dVoltage);
        double v = 0, i = 0;
        EXPECT_TRUE(psu.GetSetVoltage(ch, v));
        EXPECT_NEAR(12.5, v, 0.005);
        EXPECT_TRUE(psu.GetSetCurrent(ch, i));
        EXPECT_NEAR(2.3, i, 0.0005);
        EXPECT_TRUE(psu.SetOutput(ch, true)) << ch;
        EXPECT_TRUE(psu.GetChannelState(ch).bOutput);
        CProgPowerSupply::SUPPLYSTATUS st;
        EXPECT_TRUE(psu.GetStatus(ch, st, true));
        EXPECT_NEAR(12.5, st.dVoltage, 0.005);
    }
    std::string before = SimState();
    EXPECT_NE(std::string::npos, before.find("out1=1")) << before;
    EXPECT_NE(std::string::npos, before.find("i1=2.300")) << before;
    // Out of the channel range: nothing is sent.
    EXPECT_FALSE(psu.SetVoltage(channels + 1, 1.0));
    EXPECT_FALSE(psu.SetVoltage(0, 1.0));

    psu.Disconnect();
    EXPECT_FALSE(psu.IsPortOpen());
    EXPECT_FALSE(psu.GetChannelState(1).bOutput); // records cleared
    Sleep(300); // the simulator ends a text command after 50 ms of silence
    std::string after = SimState();
    EXPECT_NE(std::string::npos, after.find("out1=0 out2=0")) << after;
}

TEST(LivePowerSupply, SilentOrGarbledSupplyFailsInBoundedTime)
{
    Sim sim = GetSim();
    if (!sim.port || iswdigit(sim.kind[0]))
        GTEST_SKIP() << "run by psu_sim.py with silent or garbage";
    bool garbage = sim.kind == L"garbage";
    for (int k = 0; k < 5; ++k) {
        // A Velleman supply is identified by any answer at all.
        if (garbage && (k == PSU_KIND_LABPS3005D || k == PSU_KIND_LABPS3005DN || k == PSU_KIND_SSP8160))
            continue;
        CProgPowerSupply psu;
        psu.SetActiveSupply(k);
        psu.SetPortNumber(sim.port);
        DWORD t0 = GetTickCount();
        EXPECT_FALSE(psu.Connect()) << k;
        EXPECT_FALSE(psu.IsPortOpen()) << k;
        EXPECT_LT(GetTickCount() - t0, 10000u) << k;
        // Commands on the open port give errors, not hangs.
        ASSERT_TRUE(psu.OpenPort(sim.port, psu.GetActiveSupply().baud));
        double v = 5;
        t0 = GetTickCount();
        EXPECT_FALSE(psu.GetSetVoltage(1, v)) << k;
        EXPECT_EQ(0.0, v);
        // Velleman set commands read no answer; an EA write stands unless an
        // error telegram refuses it.
        if (k == PSU_KIND_SSP8160 || k == PSU_KIND_HCS3202) {
            EXPECT_FALSE(psu.SetVoltage(1, 3.0)) << k;
        }
        EXPECT_LT(GetTickCount() - t0, 5000u) << k;
        psu.Disconnect();
    }
}

namespace {

// The EA's telegram layer, open to the test: raw writes and queries of any
// object, and a receive after bytes written by hand.
class EaSupply : public CProgPowerSupply
{
public:
    using CProgPowerSupply::EaReceive;
    using CProgPowerSupply::EaTransact;
};

} // namespace

// Every refusal of the supply comes back as the error telegram 80 00 FF with
// a non-zero code, on either channel, and fails the command that caused it;
// code 0 confirms the write.
TEST(LivePowerSupply, EaErrorTelegramsOnBothChannels)
{
    Sim sim = GetSim();
    if (!sim.port || sim.kind != L"2")
        GTEST_SKIP() << "run by psu_sim.py with the EA supply";
    for (int ch = 1; ch <= 2; ++ch) {
        EaSupply psu;
        psu.SetActiveSupply(PSU_KIND_EAPS2000B);
        psu.SetPortNumber(sim.port);
        ASSERT_TRUE(psu.OpenPort(sim.port, 115200));
        const BYTE release[2] = {0x10, 0x00}, overRange[2] = {0x64, 0x01}, any[2] = {1, 2};
        BYTE reply[6] = {};
        struct Step
        {
            const char* what;
            std::function<bool()> run;
            bool ok;
        } steps[] = {
            // Not under remote control: set values and the output are refused.
            {"remote control released first",
             [&] { return psu.EaTransact(ch, EA_OBJ_CONTROL, (BYTE*)release, 2, false); }, true},
            {"voltage before remote", [&] { return psu.SetVoltage(ch, 21.0); }, false},
            {"output before remote", [&] { return psu.SetOutput(ch, true); }, false},
            {"connect", [&] { return psu.Connect(); }, true},
            // A quarter of the reported 84 V and of 10 A: whole counts.
            {"voltage", [&] { return psu.SetVoltage(ch, 21.0); }, true},
            {"current", [&] { return psu.SetCurrent(ch, 2.5); }, true},
            {"output on", [&] { return psu.SetOutput(ch, true); }, true},
            {"set value above full scale",
             [&] { return psu.EaTransact(ch, EA_OBJ_SET_VOLTAGE, (BYTE*)overRange, 2, false); }, false},
            {"write of an unknown object", [&] { return psu.EaTransact(ch, 99, (BYTE*)any, 2, false); }, false},
            {"query of an unknown object", [&] { return psu.EaTransact(ch, 98, reply, 6, true); }, false},
            {"status", [&] { return psu.EaTransact(ch, EA_OBJ_STATUS_SET, reply, 6, true); }, true},
            {"remote control released", [&] { return psu.EaTransact(ch, EA_OBJ_CONTROL, (BYTE*)release, 2, false); },
             true},
            {"current without remote", [&] { return psu.SetCurrent(ch, 2.0); }, false},
        };
        for (const Step& s : steps) {
            bool ok = s.run();
            EXPECT_EQ(s.ok, ok) << "channel " << ch << ": " << s.what;
            // A refusal keeps its code; a confirmed write leaves none.
            EXPECT_EQ(s.ok, psu.GetEaError() == 0) << "channel " << ch << ": " << s.what;
        }
        // A telegram whose checksum does not add up is refused as well.
        std::string bad = CPowerSupplyCommands::EaTelegram(ch, EA_OBJ_SET_CURRENT, any, 2, false);
        bad[bad.size() - 1] = (char)(bad[bad.size() - 1] ^ 0x5A);
        ASSERT_TRUE(psu.WriteBytes((const BYTE*)bad.data(), (int)bad.size()));
        while (psu.EaReceive()) {
        }
        EXPECT_NE(0, psu.GetEaError()) << "channel " << ch;
        psu.ResetEaState();

        // The supply kept what it took and nothing it refused.
        std::string state = SimState();
        std::string n = std::to_string(ch);
        EXPECT_NE(std::string::npos, state.find("v" + n + "=21.000")) << state;
        EXPECT_NE(std::string::npos, state.find("i" + n + "=2.500")) << state;
        EXPECT_NE(std::string::npos, state.find("out" + n + "=1")) << state;
        // Closing: the channel without remote control refuses to switch off.
        psu.Disconnect();
        EXPECT_FALSE(psu.IsPortOpen());
    }
}

namespace {

// The simulator's switches for one test, all off again at its end.
class SimSwitches
{
public:
    SimSwitches() = default;
    ~SimSwitches() { psutest::SetSimSwitches(""); }
    SimSwitches(const SimSwitches&) = delete;
    SimSwitches& operator=(const SimSwitches&) = delete;
    bool Set(const std::string& text) { return psutest::SetSimSwitches(text); }
};

bool Has(const std::string& state, const std::string& part) { return state.find(part) != std::string::npos; }

// A number of the simulator's state ("v1", "i1"); -1 when it is missing.
double SimNumber(const std::string& key)
{
    std::string state = SimState();
    size_t at = state.find(" " + key + "=");
    return at == std::string::npos ? -1 : atof(state.c_str() + at + key.size() + 2);
}

// What the kind's commands can carry of a value: the HCS-3202 sets tenths,
// the EA counts of 84 V / 25600.
double Resolution(int kind) { return kind == PSU_KIND_HCS3202 ? 0.051 : 0.006; }

// The kinds that report their output's state (the HCS-3202 does not).
bool ReportsOutput(int kind) { return kind != PSU_KIND_HCS3202; }

} // namespace

// A supply that answers 400 ms late: every answer is read as the answer to
// its own question, so the records and the status hold what the supply
// holds, and each press of a button moves on from there.
TEST(LivePowerSupply, LateAnswersReadAsTheirOwn)
{
    Sim sim = GetSim();
    if (!sim.port || !iswdigit(sim.kind[0]))
        GTEST_SKIP() << "run by psu_sim.py with a supply kind";
    int kind = _wtoi(sim.kind.c_str());
    SimSwitches switches;
    CProgPowerSupply psu;
    psu.SetActiveSupply(kind);
    psu.SetPortNumber(sim.port);
    ASSERT_TRUE(switches.Set("late=400"));
    ASSERT_TRUE(psu.Connect());
    EXPECT_TRUE(psu.SetVoltage(1, 0.25));
    EXPECT_DOUBLE_EQ(0.25, psu.GetChannelState(1).dVoltage);
    EXPECT_FALSE(psu.GetChannelState(1).bError);
    EXPECT_NEAR(0.25, SimNumber("v1"), Resolution(kind)) << SimState();
    // Two presses of "voltage up": each goes on from what the supply holds.
    psu.DoAction(3);
    psu.DoAction(3);
    EXPECT_DOUBLE_EQ(0.75, psu.GetChannelState(1).dVoltage);
    EXPECT_FALSE(psu.GetChannelState(1).bError);
    EXPECT_NEAR(0.75, SimNumber("v1"), Resolution(kind)) << SimState();
    psu.DoAction(5);
    EXPECT_NEAR(0.1, psu.GetChannelState(1).dCurrent, 1e-9);
    EXPECT_NEAR(0.1, SimNumber("i1"), 0.006) << SimState();
    double v = 0, i = 0;
    EXPECT_TRUE(psu.GetSetVoltage(1, v));
    EXPECT_NEAR(0.75, v, Resolution(kind));
    EXPECT_TRUE(psu.GetSetCurrent(1, i));
    EXPECT_NEAR(0.1, i, 0.006);
    // The switch, by a click's action.
    psu.DoAction(2);
    EXPECT_TRUE(psu.GetChannelState(1).bOutput);
    EXPECT_FALSE(psu.GetChannelState(1).bError);
    EXPECT_TRUE(Has(SimState(), "out1=1")) << SimState();
    CProgPowerSupply::SUPPLYSTATUS st;
    EXPECT_TRUE(psu.GetStatus(1, st, true));
    EXPECT_NEAR(0.75, st.dVoltage, Resolution(kind));
    if (ReportsOutput(kind)) {
        EXPECT_TRUE(st.bOutput);
    }
    psu.Disconnect();
}

// The supply unplugged behind its open port: no command reaches it, so the
// panel marks the error and keeps the state the supply last reported (the
// output on, never an "OFF" it did not report), and no status is made up.
// Plugged in again, the next command switches it and clears the mark.
TEST(LivePowerSupply, UnpluggedSupplyKeepsItsLastReportedState)
{
    Sim sim = GetSim();
    if (!sim.port || !iswdigit(sim.kind[0]))
        GTEST_SKIP() << "run by psu_sim.py with a supply kind";
    int kind = _wtoi(sim.kind.c_str());
    SimSwitches switches;
    CProgPowerSupply psu;
    psu.SetActiveSupply(kind);
    psu.SetPortNumber(sim.port);
    ASSERT_TRUE(switches.Set(""));
    ASSERT_TRUE(psu.Connect());
    ASSERT_TRUE(psu.SetVoltage(1, 21.0));
    ASSERT_TRUE(psu.SetOutput(1, true));
    ASSERT_TRUE(Has(SimState(), "out1=1")) << SimState();

    ASSERT_TRUE(switches.Set("unplugged=1"));
    psu.DoAction(2); // a click on the switch
    EXPECT_TRUE(psu.GetChannelState(1).bError);
    EXPECT_TRUE(psu.GetChannelState(1).bOutput) << "the switch shows a state the supply did not report";
    EXPECT_FALSE(psu.SetOutput(1, false));
    EXPECT_TRUE(psu.GetChannelState(1).bOutput);
    psu.DoAction(3); // voltage up
    EXPECT_TRUE(psu.GetChannelState(1).bError);
    EXPECT_DOUBLE_EQ(21.0, psu.GetChannelState(1).dVoltage);
    CProgPowerSupply::SUPPLYSTATUS st;
    EXPECT_FALSE(psu.GetStatus(1, st, true));
    EXPECT_FALSE(st.bOutput);
    EXPECT_EQ(0.0, st.dVoltage);
    double v = 7;
    EXPECT_FALSE(psu.GetSetVoltage(1, v));
    EXPECT_EQ(0.0, v);
    std::string state = SimState();
    EXPECT_TRUE(Has(state, "out1=1") && Has(state, " v1=21.000")) << state;

    ASSERT_TRUE(switches.Set(""));
    psu.DoAction(2);
    EXPECT_FALSE(psu.GetChannelState(1).bError);
    EXPECT_FALSE(psu.GetChannelState(1).bOutput);
    EXPECT_TRUE(Has(SimState(), "out1=0")) << SimState();
    psu.Disconnect();
}
