/*
 * Checks the CAN adapter class from the outside: names, library path, error texts, and how it
 * behaves when closed or when an open fails. No open in these tests succeeds; each is stopped at a
 * chosen step, and the error text shows which one. The libraries come from the CADLL and
 * CADLL_partial folders under BinDir, and environment variables set through ScopedEnv steer what
 * they answer. Each variable has to be set before the open it is meant for.
 */
#include "CanComunication.h"
#include "DevicesTestUtil.h"
#include <gtest/gtest.h>

using devtest::BinDir;
using devtest::ScopedEnv;
typedef CCanComunication CC;

namespace {

// Reaches the protected members the tests need to see.
class CanComunicationProbeCan : public CCanComunication
{
public:
    using CCanComunication::CCanComunication;
    using CCanComunication::I_Error;
    // Gives the stored folder as the class keeps it, with the backslash it adds.
    CString Path() const { return m_strLibraryPath; }
};

} // namespace

TEST(CanMessage, EmptyRecordAndSetData)
{
    CC::CanMessage m;
    EXPECT_EQ(0, m.Remote);
    EXPECT_EQ(0, m.Extended);
    EXPECT_EQ(0u, m.Id);
    // An empty record has length 8, not 0, so a caller cannot tell "no frame" by its length.
    EXPECT_EQ(8, m.Length);
    EXPECT_EQ(0u, m.TimeStamp);
    for (BYTE b : m.Data)
        EXPECT_EQ(0, b);
    const BYTE data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    m.SetData(data);
    // The first and the last byte together show that all eight were copied.
    EXPECT_EQ(1, m.Data[0]);
    EXPECT_EQ(8, m.Data[7]);
}

TEST(CanComunication, AdapterNames)
{
    // The first five names must be known. The rest are near misses in case or outer blanks, and
    // the empty name: the comparison is exact and nothing is trimmed.
    struct Case
    {
        LPCWSTR name;
        CC::CAN_ADAPTER kind;
    } cases[] = {
        {L"PEAK PCan USB", CC::PCAN_USB},     {L"Ginko VTG203 B", CC::GINKGO_VTG203B},
        {L"UART Converter", CC::UART_CONVERTER}, {L"PV-Linkpod CAN", CC::LINKPOD_CAN},
        {L"PV-Linkpod UART", CC::LINKPOD_UART}, {L"uart converter", CC::CAN_ADAPTER_NONE},
        {L"UART Converter ", CC::CAN_ADAPTER_NONE}, {L" PEAK PCan USB", CC::CAN_ADAPTER_NONE},
        {L"", CC::CAN_ADAPTER_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, CC::GetAdapter(c.name)) << CString(c.name).ToNarrow();

    CStringArray names;
    // The list has to be emptied before it is filled; if this entry stayed, the count below would
    // be 4.
    names.Add(L"left over");
    CC::GetSupportedDevices(names);
    // An ASSERT, since the loop below would read past the end of a shorter list.
    ASSERT_EQ(3, names.GetSize());
    // The list order follows the enum: entry 0 is kind 1 and entry 2 is kind 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, (int)CC::GetAdapter(names[i])) << i;
}

TEST(CanComunication, LibraryPathEndsInOneBackslash)
{
    CanComunicationProbeCan can;
    // An unset path stays empty and does not become a lone backslash.
    EXPECT_EQ(L"", can.Path().Std());
    can.SetLibraryPath(L"C:\\Shared\\CADLL");
    EXPECT_EQ(L"C:\\Shared\\CADLL\\", can.Path().Std());
    // A backslash already there is kept and not doubled.
    can.SetLibraryPath(L"C:\\Shared\\CADLL\\");
    EXPECT_EQ(L"C:\\Shared\\CADLL\\", can.Path().Std());
    CanComunicationProbeCan fromCtor(L"D:\\x");
    EXPECT_EQ(L"D:\\x\\", fromCtor.Path().Std());
}

TEST(CanComunication, ErrorTexts)
{
    CanComunicationProbeCan can;
    // I_Error returns false for a real code, which lets the open methods return its result
    // directly.
    EXPECT_FALSE(can.I_Error(CC::ERR_BAUDRATE, L"PEAK PCan", L"300"));
    EXPECT_EQ(L"The requested Device PEAK PCan does not support a Baud rate of 300 KBit",
              can.GetLastErrorText(false).Std());
    // Code 0 reports success and leaves the text alone.
    EXPECT_TRUE(can.I_Error(CC::ERR_NONE, L"x", L"y"));
    // The argument decides whether reading clears the text: false above left it in place, true
    // here empties it, so the next read gives nothing.
    EXPECT_EQ(L"The requested Device PEAK PCan does not support a Baud rate of 300 KBit",
              can.GetLastErrorText(true).Std());
    EXPECT_EQ(L"", can.GetLastErrorText(true).Std());

    // The load error text takes its number from the thread's last Win32 error and ignores the
    // third argument. Nothing may come between these two calls that could change that number.
    SetLastError(126);
    can.I_Error(CC::ERR_LOAD_DLL, L"C:\\x\\PCANBasic.dll", L"ignored");
    EXPECT_EQ(L"Failed to load the DLL \"C:\\x\\PCANBasic.dll\"\nErrorCode: 126\n\nMaybe you need to install the driver.",
              can.GetLastErrorText(true).Std());

    // The texts are compared letter for letter, so a change of wording in the class has to be made
    // here as well.
    struct Case
    {
        CC::ErrorCode code;
        LPCWSTR text;
    } cases[] = {
        {CC::ERR_DLL_FUNCTIONS, L"Failed to access one or more interface functions in the DLL \"D\""},
        {CC::ERR_DEVICE_NOT_PRESENT, L"The requested Device D is not present or not accessible"},
        {CC::ERR_DEVICE_OPEN, L"The requested Device D cannot be opened"},
        {CC::ERR_INITIALIZE, L"The requested Device D failed to initilaized"},
        {CC::ERR_FILTER, L"The requested Device D failed to set the filter"},
        {CC::ERR_INIT_CAN, L"The requested Device D failed to initialize CAN"},
        {CC::ERR_START_CAN, L"The requested Device D failed to start CAN"},
    };
    for (const Case& c : cases) {
        can.I_Error(c.code, L"D", L"");
        EXPECT_EQ(c.text, can.GetLastErrorText(true).Std()) << (int)c.code;
    }
}

TEST(CanComunication, ClosedObjectDoesNothing)
{
    CC can;
    CC::CanMessage m = devtest::MakeFrame(0x123, false, {1});
    EXPECT_FALSE(can.Send(m));
    EXPECT_EQ(0, can.PollReceivedMessages());
    // With nothing received, an empty record comes back, recognisable by its default length of 8.
    EXPECT_EQ(8, can.GetReceivedMessage().Length);
    CC::CanStatus st = can.GetCanStatus();
    EXPECT_EQ(0, st.BusOff);
    EXPECT_EQ(0u, st.RxBufferSize);
    EXPECT_FALSE(can.Open(CC::CAN_ADAPTER_NONE));
    // A value outside the enum is refused just like CAN_ADAPTER_NONE, and neither leaves an error
    // text.
    EXPECT_FALSE(can.Open((CC::CAN_ADAPTER)9));
    EXPECT_FALSE(can.GetOpen());
    EXPECT_EQ(L"", can.GetLastErrorText(false).Std());
    // Closing is allowed on an object that was never opened, and more than once.
    can.Close();
    can.Close();
    EXPECT_FALSE(can.GetOpen());
}

TEST(CanComunication, MissingLibraryReportsThePathAndTheLoadError)
{
    // The folder exists but holds no library, so Windows reports 126, module not found.
    coretest::TempDir empty(L"kelmio_cadll_empty");
    for (CC::CAN_ADAPTER kind : {CC::PCAN_USB, CC::GINKGO_VTG203B}) {
        CC can(empty.Path());
        EXPECT_FALSE(can.Open(kind));
        EXPECT_FALSE(can.GetOpen());
        // A failed open must not leave the requested kind behind.
        EXPECT_EQ(CC::CAN_ADAPTER_NONE, can.GetAdapterKind());
        CString file = kind == CC::PCAN_USB ? L"PCANBasic.dll" : L"Ginkgo_Driver.dll";
        CString expected = L"Failed to load the DLL \"" + empty.Path() + L"\\" + file +
                           L"\"\nErrorCode: 126\n\nMaybe you need to install the driver.";
        EXPECT_EQ(expected.Std(), can.GetLastErrorText(true).Std());
    }
}

TEST(CanComunication, MissingExportFailsOnlyForRequiredEntryPoints)
{
    CString dir = BinDir() + L"\\CADLL_partial";
    CC pcan(dir);
    // One missing required export is enough to refuse the whole library.
    EXPECT_FALSE(pcan.Open(CC::PCAN_USB));
    EXPECT_EQ((L"Failed to access one or more interface functions in the DLL \"" + dir + L"\\PCANBasic.dll\"").Std(),
              pcan.GetLastErrorText(true).Std());
    // The Ginkgo library lacks only VCI_InitCAN, which is never called: the
    // open goes past the binding (to the bit-rate check here).
    CC ginkgo(dir);
    // 47 is in the PCAN table but not in the Ginkgo one. The check comes after the scan and the
    // device open, so this text also proves that both were passed.
    ginkgo.SetBaud(47);
    EXPECT_FALSE(ginkgo.Open(CC::GINKGO_VTG203B));
    EXPECT_EQ(L"The requested Device GinkoVGT203B does not support a Baud rate of 47 KBit",
              ginkgo.GetLastErrorText(true).Std());
}

TEST(CanComunication, BitRatesOutsideTheTablesAreRefused)
{
    // Each rate here is one that the other adapter does support: 666 and 300 are Ginkgo rates, 47
    // and 33 are PCAN rates. Exchanged tables would therefore fail this test.
    struct Case
    {
        CC::CAN_ADAPTER kind;
        int kbit;
        LPCWSTR text;
    } cases[] = {
        {CC::PCAN_USB, 666, L"The requested Device PEAK PCan does not support a Baud rate of 666 KBit"},
        {CC::PCAN_USB, 300, L"The requested Device PEAK PCan does not support a Baud rate of 300 KBit"},
        {CC::GINKGO_VTG203B, 47, L"The requested Device GinkoVGT203B does not support a Baud rate of 47 KBit"},
        {CC::GINKGO_VTG203B, 33, L"The requested Device GinkoVGT203B does not support a Baud rate of 33 KBit"},
    };
    for (const Case& c : cases) {
        CC can(BinDir() + L"\\CADLL");
        can.SetBaud(c.kbit);
        EXPECT_FALSE(can.Open(c.kind));
        EXPECT_EQ(c.text, can.GetLastErrorText(true).Std());
        EXPECT_FALSE(can.GetOpen());
    }
}

TEST(CanComunication, NoGinkgoDeviceAndNoPCanChannel)
{
    coretest::TempDir tmp(L"kelmio_cadll_rec");
    CString record = tmp.File(L"calls.txt");
    ScopedEnv log(L"KELMIO_CANSTANDIN_LOG", record);
    {
        // The inner blocks end each setting before the next one begins, so the two cases do not
        // mix.
        ScopedEnv none(L"KELMIO_GINKGO_DEVICES", L"0");
        CC can(BinDir() + L"\\CADLL");
        EXPECT_FALSE(can.Open(CC::GINKGO_VTG203B));
        EXPECT_EQ(L"The requested Device GinkoVGT203B is not present or not accessible",
                  can.GetLastErrorText(true).Std());
    }
    {
        ScopedEnv none(L"KELMIO_PCAN_AVAILABLE", L"none");
        CC can(BinDir() + L"\\CADLL");
        EXPECT_FALSE(can.Open(CC::PCAN_USB));
        // A missing channel is the one PCAN failure that sets no text.
        EXPECT_EQ(L"", can.GetLastErrorText(true).Std());
        // A failed open can be tried again at once.
        EXPECT_FALSE(can.Open(CC::PCAN_USB));
    }
    // Shows that the open gave up before it initialised any channel.
    for (const std::string& line : devtest::RecordLines(record))
        EXPECT_EQ(std::string::npos, line.find("CAN_Initialize")) << line;
}

TEST(CanComunication, UnreachableBusFailsTheOpen)
{
    // Port 1 on the loopback refuses at once.
    ScopedEnv bus(L"KELMIO_CANBUS", L"127.0.0.1:1");
    CC pcan(BinDir() + L"\\CADLL");
    EXPECT_FALSE(pcan.Open(CC::PCAN_USB));
    // The same dead bus shows up at different steps: PCAN already fails in CAN_Initialize, while
    // Ginkgo gets through its initialisation and filters and fails only in VCI_StartCAN.
    EXPECT_EQ(L"The requested Device PEAK PCan failed to initilaized", pcan.GetLastErrorText(true).Std());
    CC ginkgo(BinDir() + L"\\CADLL");
    EXPECT_FALSE(ginkgo.Open(CC::GINKGO_VTG203B));
    EXPECT_EQ(L"The requested Device GinkoVGT203B failed to start CAN", ginkgo.GetLastErrorText(true).Std());
}
