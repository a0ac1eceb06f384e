// Test-only helpers for the main window beside the simulated unit
// (sim/ecusim): the registry a user leaves for it, and the window started
// from that registry as the program starts it, so that its link talks
// through the adapter the window opened itself.
#pragma once
#include "DevicesTestUtil.h"
#include "EcuSimTestUtil.h"
#include "MainWindowTestUtil.h"
#include "StringHelper.h"

namespace ecutest {

// The stand-in PCAN adapter chosen in the menu at 500 kbit/s, its library
// in the shared folder's "CADLL", the answer time-out and the serial
// line's port of the settings page; the work and shared folders of a
// build and a template folder beside them.
class UnitWindowSetup
{
public:
    mainwndtest::StartSetup start;

    explicit UnitWindowSetup(int answerTimeoutMs = 300)
    {
        CString adapters = start.build.shared.File(L"CADLL");
        ::CreateDirectoryW(adapters, nullptr);
        for (const wchar_t* library : {L"PCANBasic.dll", L"Ginkgo_Driver.dll"})
            ::CopyFileW(devtest::BinDir() + L"\\CADLL\\" + library, adapters + L"\\" + library, FALSE);
        CMFCApplication1Dlg probe;
        probe.WriteRegistryValue(L"CanAdapterSelected", L"PEAK PCan USB");
        probe.WriteRegistryValue(L"CAN_Baud", L"1");
        probe.WriteRegistryValue(L"COM_Timing", CStringHelper::Format(L"%d", answerTimeoutMs));
        probe.WriteRegistryValue(L"COM_Port", Env(L"KELMIO_ECU_PORT"));
    }

    // The window as the program starts it (modeless here, so that the test
    // sends its commands itself); its project window configured for the
    // unit as a project of the unit's node is.
    static testing::AssertionResult Start(CMFCApplication1Dlg& window)
    {
        if (!window.Create(CMFCApplication1Dlg::IDD, nullptr))
            return testing::AssertionFailure() << "the main window did not start";
        if (!window.m_CanCom.GetOpen())
            return testing::AssertionFailure() << "the start-up opened no adapter";
        CProjectMainFrame* project = window.GetActiveProject();
        if (!project)
            return testing::AssertionFailure() << "the start-up made no project window";
        NameTheUnit(*project);
        return testing::AssertionSuccess();
    }

    // A project of the simulated unit: programmed over CAN at its node.
    static void NameTheUnit(CProjectMainFrame& project)
    {
        project.m_Project.config.ProgInterface = 2;
        project.m_Project.config.ProgId = _wtoi(Env(L"KELMIO_ECU_NODE"));
        project.m_Project.config.MemoryLayout = 0;
        project.m_Project.config.CanProtocol = 0;
        project.SetGlobalProgId(project.m_Project.config.ProgId);
    }

    // The end of the run without its save questions.
    static void End(CMFCApplication1Dlg& window)
    {
        if (!window.GetSafeHwnd())
            return;
        window.Shutdown();
        window.DestroyWindow();
    }
};

} // namespace ecutest
