// The menu "Netzteile" against the simulated HCS-3202 of psu_sim.py (run by
// the ctest case LiveMainMenu.PowerSupplies): the entry of the supply found
// on a port is enabled, the others grey; a second opening does not probe
// again; choosing the entry opens the control window.
#include "MFCApplication1Dlg.h"
#include "PowerSupplyCommands.h"
#include "PsuSimTestUtil.h"
#include "ShellTestUtil.h"
#include <gtest/gtest.h>
#include <memory>

using psutest::FakePortDevice;

namespace
{
class CPsuQuietMainWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString&, UINT) override
    {
        m_Messages.push_back(text.Std());
        return IDOK;
    }
    std::vector<std::wstring> m_Messages;
};
} // namespace

TEST(LiveMainMenuPowerSupply, FoundSupplyEnabledOthersGreyProbedOnceAndOpened)
{
    int port = _wtoi(psutest::Env(L"KELMIO_PSU_PORT").c_str());
    if (!port || psutest::Env(L"KELMIO_PSU_KIND") != L"3")
        GTEST_SKIP() << "run by psu_sim.py with the HCS-3202";
    FakePortDevice::RemoveLeftovers();
    const std::wstring com = L"COM" + std::to_wstring(port);
    // The bridge of that supply, which only its own search takes (the
    // SSP-8160's search tries the same bridge, but the supply does not
    // answer its commands).
    const wchar_t* const bridge = L"Silicon Labs CP210x";
    auto device = std::make_unique<FakePortDevice>(L"USB\\VID_2222&PID_0001", bridge, com);
    ASSERT_TRUE(device->Ok());

    shelltest::BuildSetup setup;
    CMFCApplication1Dlg().WriteRegistryValue(L"PS_SUPPORT", L"1");
    CPsuQuietMainWindow window;
    window.BuildMenu();
    CNoxMenu::CNoxMenuItem& supplies = window.m_MainAppWindow.GetMenu()->GetMenuItem(4)->SubItems.back();
    ASSERT_EQ(-13, supplies.nTextID);
    CProgPowerSupply table;
    ASSERT_EQ((size_t)table.GetSupplyCount(), supplies.SubItems.size());

    // The first opening: the popup asks row by row.
    int found = -1;
    for (size_t i = 0; i < supplies.SubItems.size(); ++i) {
        CNoxMenu::CNoxMenuItem& row = supplies.SubItems[i];
        window.UpdateMenuItemState(&row);
        bool expected = table.GetSupplyInfo((int)i).kind == PSU_KIND_HCS3202;
        EXPECT_EQ(expected, row.bEnabled) << CString(row.csText).ToNarrow();
        if (expected && found < 0)
            found = (int)i;
    }
    ASSERT_GE(found, 0);
    EXPECT_TRUE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_PSU_PROBED));

    // The second opening with the device gone: nothing is probed, so the
    // found entry stays enabled and the others stay grey.
    device.reset();
    DWORD start = ::GetTickCount();
    for (size_t i = 0; i < supplies.SubItems.size(); ++i) {
        window.UpdateMenuItemState(&supplies.SubItems[i]);
        EXPECT_EQ((int)i == found, supplies.SubItems[i].bEnabled) << i;
    }
    EXPECT_LT(::GetTickCount() - start, 200u) << "the second opening took its time: probed again?";

    // Choosing the entry opens the control window on the supply.
    device = std::make_unique<FakePortDevice>(L"USB\\VID_2222&PID_0001", bridge, com);
    window.OnPowerSupply(supplies.SubItems[(size_t)found].nID);
    ASSERT_NE(nullptr, window.m_pPowerSupply);
    EXPECT_TRUE(window.m_Messages.empty());
    EXPECT_TRUE(::IsWindowVisible(window.m_pPowerSupply->m_hWnd));
    EXPECT_EQ(PSU_KIND_HCS3202, window.m_pPowerSupply->GetSupply().GetActiveSupply().kind);
    EXPECT_EQ(port, window.m_pPowerSupply->GetSupply().GetPortNumber());
    window.OnClosePowerSupply();
    EXPECT_EQ(nullptr, window.m_pPowerSupply);
}
