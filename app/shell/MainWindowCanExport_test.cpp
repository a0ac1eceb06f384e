// The CAN monitor's export files through the main window, with the option
// "SUPPLY_TempEdit" = "1" put into the registry by `wine reg add` (ctest
// case CanMonitor.ExportOptionFromRegistry). Alone the suite skips.
#include "CoreTestUtil.h"
#include "MFCApplication1Dlg.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <regex>

// Feeds two received CAN messages, one with a standard and one with an extended identifier, into
// the viewer and checks the text file exported for each. The option is read from the registry
// first, and the work path is set before any message is pushed. Messages are taken up while the
// message loop is pumped, so the files are searched for only after both rows have appeared.
TEST(RegCanMonitorExport, OptionFromTheRegistryWritesNamedFilesWithHeaders)
{
    wchar_t flag[8] = {};
    // The call returns 0 for an unset or empty variable, so either one skips the test.
    if (!GetEnvironmentVariableW(L"KELMIO_EXPORT_OPTION_SET", flag, 8))
        GTEST_SKIP() << "run by CanMonitor.ExportOptionFromRegistry";
    coretest::TempDir work(L"kelmio_canexport");
    CMFCApplication1Dlg window;
    ASSERT_EQ(CString(L"1"), window.ReadRegistryValue(L"SUPPLY_TempEdit"));
    EXPECT_TRUE(window.m_CanHost.GetExportOption());
    RyVariant value;
    window.m_AppSettings.Set(L"Path_Work", value.Set(work.Path()));
    ASSERT_TRUE(window.m_CanViewer.CreateViewer(nullptr));
    window.m_CanViewer.EnableCyclicSend(true);
    for (int id : {0x181, 0x18FF00AA})
        window.m_CanViewer.m_ShownRxIds.Add(id);
    CCanComunication::CanMessage a, b;
    a.Id = 0x181;
    a.Length = 3;
    a.Data[0] = 7;
    a.TimeStamp = 100;
    b.Id = 0x18FF00AA;
    b.Extended = 1;
    b.Length = 8;
    b.TimeStamp = 200;
    window.m_CanViewer.PushReceived(a);
    window.m_CanViewer.PushReceived(b);
    PumpUntil([&] { return window.m_CanViewer.m_RxMessages.GetSize() == 2; }, 5000);
    ASSERT_EQ(2, window.m_CanViewer.m_RxMessages.GetSize());

    const struct
    {
        const char* suffix;
        // The byte columns follow Length: a has Length 3, so Byte0 to Byte2 appear, with Data[0] =
        // 7 written as 0x07.
        const char* content;
    } want[] = {
        {"_Export_TX_0x181.txt", "Timestamp Byte0 Byte1 Byte2 \r\n100 0x07 0x00 0x00 "},
        {"_Export_TX_0x18ff00aa.txt",
         "Timestamp Byte0 Byte1 Byte2 Byte3 Byte4 Byte5 Byte6 Byte7 \r\n200 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 "},
    };
    const std::regex stamp("[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}");
    for (const auto& w : want) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(work.Path() + L"\\*" + CString(w.suffix), &fd);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << w.suffix;
        FindClose(h);
        std::string name;
        for (const wchar_t* p = fd.cFileName; *p; ++p)
            name += (char)*p;
        // Cutting off the suffix leaves the 19 characters of the time stamp, which regex_match
        // must match in full.
        std::string head = name.substr(0, name.size() - strlen(w.suffix));
        EXPECT_TRUE(std::regex_match(head, stamp)) << name;
        EXPECT_EQ(std::string(w.content), coretest::ReadAll(work.File(fd.cFileName))) << name;
    }
    window.m_CanViewer.DestroyWindow();
}
