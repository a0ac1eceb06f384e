// The flashing dialogs: "Flash Device" and "Erweitertes Flashen" beside the
// simulated unit (sim/ecusim/ecusim.py, with --dump; the suites skip
// without it), and the hardware-information dialog. The dialogs run
// modeless on the test's thread; their pictures are written into the
// working folder (flash_device_done.bmp, flash_device_refused.bmp,
// hardware_info.bmp).
#include "AvailableHardwareInfoDlg.h"
#include "EcuWindowTestUtil.h"
#include "FlashDeviceDialog.h"
#include "FlashInfoText.h"
#include "ImageFiles.h"
#include "MFCApplication1Dlg.h"
#include "NoxSettings.h"
#include "ScreenBmpTestUtil.h"
#include "ShellTestUtil.h"
#include "TestMsgSequence.h"
#include "XFile.h"
#include "XFlashDialog.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

using ecutest::ClearUnitLog;
using ecutest::Env;
using ecutest::Erased;
using ecutest::Pattern;
using shelltest::LineRecorder;

namespace {

// Keyed by bank and address within the bank, the way the dump lists pages. The link's page address
// 0x13C00 is therefore found under (1, 0x3C00), and 0x9400 under (0, 0x9400).
typedef std::map<std::pair<int, int>, std::vector<BYTE>> MEMORY;

// The simulated unit's memory dump: "BANK ADDRESS HEXBYTES" per page.
MEMORY Dump()
{
    MEMORY pages;
    for (const std::string& line : devtest::RecordLines(Env(L"KELMIO_ECU_DUMP"))) {
        // On a line without a blank, a is npos and a + 1 wraps to 0, so the second search finds
        // nothing either. The check below then skips the line, and stoi doesn't get to throw on an
        // empty field.
        size_t a = line.find(' '), b = line.find(' ', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        std::vector<BYTE> data;
        // Two digits make a byte, and the bound i + 1 < size leaves out a single digit at the end
        // of the line.
        for (size_t i = b + 1; i + 1 < line.size(); i += 2)
            data.push_back((BYTE)std::stoi(line.substr(i, 2), nullptr, 16));
        // The bank is read as decimal and the address as hex. Should a page appear twice in the
        // dump, the later line replaces the earlier one.
        pages[std::make_pair(std::stoi(line.substr(0, a)), std::stoi(line.substr(a + 1, b - a - 1), nullptr, 16))] = data;
    }
    return pages;
}

// A page missing from the dump comes back as an empty vector, because operator[] inserts it. The
// comparison in the test then fails with a readable message. This insertion is also why memory
// can't be const here.
std::vector<BYTE> At(MEMORY& memory, int bank, int address) { return memory[std::make_pair(bank, address)]; }

// Copies the page's bytes, so the result stays usable after the page itself has been freed.
std::vector<BYTE> Bytes(const DATAPAGE& page) { return std::vector<BYTE>(page.pBuffer, page.pBuffer + page.nSize); }

// The unit's log without information requests, target choices and leaves.
std::vector<std::string> Events()
{
    // rfind(text, 0) == 0 tests whether the line starts with the text. READ, ERASE, WRITE, REFUSED
    // and FINISH lines stay in their logged order, so a test that compares the whole list also
    // notices an extra or misplaced operation.
    std::vector<std::string> out;
    for (const std::string& l : ecutest::UnitLog())
        if (l.rfind("TARGET", 0) != 0 && l.rfind("LEAVE", 0) != 0)
            out.push_back(l);
    return out;
}

// Builds the log line the unit is expected to write for a page: bank, address within the bank, and
// the sum of the page's bytes modulo 256. A page at 0x13C00 gives "WRITE 1 3C00" and the sum. Two
// swapped bytes leave the sum unchanged, so tests that care about the contents compare Dump() as
// well.
std::string WriteLine(int address, const std::vector<BYTE>& page)
{
    BYTE sum = 0;
    for (BYTE b : page)
        sum = (BYTE)(sum + b);
    char line[40];
    sprintf(line, "WRITE %d %04X %02X", (address >> 16) & 0xFF, address & 0xFFFF, sum);
    return line;
}

// The same bank and address split as in WriteLine for log lines that carry no sum: Line("READ",
// 0xA400) gives "READ 0 A400".
std::string Line(const char* what, int address)
{
    char line[40];
    sprintf(line, "%s %d %04X", what, (address >> 16) & 0xFF, address & 0xFFFF);
    return line;
}

// An Intel HEX file of the pages (word address, 2048 bytes each), written
// from the format: byte address = twice the word address, extended linear
// address records above 64 KiB.
std::string HexOf(const std::vector<std::pair<int, std::vector<BYTE>>>& pages)
{
    // Builds one record: byte count, 16-bit address with the high byte first, type, data and
    // checksum. The checksum is the negated sum of the bytes before it, so that the whole record
    // adds up to 0 modulo 256. For type 4 with the data 00 01 the bytes 02 00 00 04 00 01 sum to
    // 7, and the record ends in F9.
    auto rec = [](int type, int address, const BYTE* data, int n) {
        std::vector<int> body = {n, (address >> 8) & 0xFF, address & 0xFF, type};
        for (int i = 0; i < n; ++i)
            body.push_back(data[i]);
        int sum = 0;
        std::string s = ":";
        char buf[8];
        for (int b : body) {
            snprintf(buf, sizeof buf, "%02X", b & 0xFF);
            s += buf;
            sum += b;
        }
        snprintf(buf, sizeof buf, "%02X", (-sum) & 0xFF);
        return s + buf + "\r\n";
    };
    std::string text;
    // No real upper half equals -1, so the first page gets its extended address record even when
    // it lies below 64 KiB.
    int upper = -1;
    for (const auto& p : pages) {
        // Each record takes 16 bytes from off on without looking at what is left, so a page's size
        // must be a multiple of 16.
        for (int off = 0; off < (int)p.second.size(); off += 16) {
            // The page at word address 0x10400 starts at byte address 0x20800: an extended address
            // record with 2, then data records from 0x0800. A page of 2048 bytes spans 0x400 word
            // addresses, which is why neighbouring pages in the tests lie 0x400 apart.
            int byteAddress = p.first * 2 + off;
            if ((byteAddress >> 16) != upper) {
                upper = byteAddress >> 16;
                BYTE u[2] = {(BYTE)(upper >> 8), (BYTE)upper};
                text += rec(4, 0, u, 2);
            }
            text += rec(0, byteAddress & 0xFFFF, p.second.data() + off, 16);
        }
    }
    return text + ":00000001FF\r\n";
}

// Keeps the text of each message and answers OK at once, so a run that reports something through
// the window doesn't wait for a user.
class TestWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString&, UINT) override
    {
        boxes.push_back(text.Std());
        return IDOK;
    }
    std::vector<std::wstring> boxes;
};

// The project window as far as the dialog asks it: its code, its CAN
// configuration page and its records.
class FlashProject : public CProjectMainFrame
{
public:
    // The dialogs under test need a project object but no project window, so it is built without a
    // parent and its window isn't created here.
    FlashProject() : CProjectMainFrame(0, nullptr) {}
    // The count tells a test whether the dialog asked for code, and so whether it built the
    // project or took the existing image. The parameter hides the member of the same name, hence
    // this->code.
    CString& GenerateLogicCode(CString& code) override
    {
        ++generated;
        code = this->code;
        return code;
    }
    // Fills the first entry of the caller's array with one page at 0xA000, the address the tests
    // expect in the unit's log and in the page text copy. With withCan off it returns false and
    // leaves the array alone, and the run then ends after the image pages.
    bool GenerateCanConfig(DATAPAGE* pages, int, int) override
    {
        if (!withCan)
            return false;
        pages[0].Allocate(2048);
        pages[0].nPageAddress = 0xA000;
        memcpy(pages[0].pBuffer, canPage.data(), 2048);
        return true;
    }
    CString code;
    bool withCan = true;
    int generated = 0;
    std::vector<BYTE> canPage = Pattern(40);
};

// A fixed time stamp makes the stamp page the same in each run, so a test can build the expected
// page and its log line beforehand.
class StampedDialog : public CFlashDeviceDialog
{
public:
    using CFlashDeviceDialog::CFlashDeviceDialog;
    DWORD GetTimeStamp() override { return 0x12345678; }
};

// Answers the write-back question from a member in place of a message box and keeps its text.
// Tests read questions to see whether the dialog asked at all, and set answer before the click.
class AnsweringXFlash : public CXFlashDialog
{
public:
    using CXFlashDialog::CXFlashDialog;
    bool AskWriteBack(const CString& text) override
    {
        questions.push_back(text.Std());
        // The backup is there when the question comes.
        backupAtQuestion = CXFile::Exists(GetBackupPath());
        return answer;
    }
    std::vector<std::wstring> questions;
    bool answer = true;
    bool backupAtQuestion = false;
};

// Takes y from the top, while the bitmap stores its bottom row first: y = 0 reads row height - 1.
// Rows are stepped by stride, as they may be padded, and each pixel holds blue, green and red in
// that order. The coordinates aren't checked against the picture's size.
COLORREF PixelAt(const BmpFile& bmp, int x, int y)
{
    const BYTE* p = bmp.bits.data() + (size_t)(bmp.height - 1 - y) * bmp.stride + (size_t)x * 3;
    return RGB(p[2], p[1], p[0]);
}

// The window's picture, written as name and read back.
testing::AssertionResult Picture(CWnd& window, const char* name, BmpFile& bmp)
{
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition never holds, so this just lets messages run until the time limit. The painting
    // has to be finished before the screen is copied.
    PumpUntil([] { return false; }, 400);
    CRect r;
    // The picture covers the whole window including caption and frame. Code that looks up a pixel
    // must therefore count from the window's corner, not from the client area's.
    window.GetWindowRect(&r);
    if (!SaveScreenBmp(name, r))
        return testing::AssertionFailure() << "picture not written: " << name;
    if (!bmp.Read(name))
        return testing::AssertionFailure() << "picture not read back: " << name;
    return testing::AssertionSuccess();
}

// The status icon's square in the picture: (x, y) of the window's client
// origin in the picture plus the place; true when no pixel is pure green
// and some are not the background.
void ExpectIconOverBackground(CWnd& dialog, const BmpFile& bmp, CPoint place, COLORREF background)
{
    CRect window;
    dialog.GetWindowRect(&window);
    CPoint origin(0, 0);
    dialog.ClientToScreen(&origin);
    // Both corners are in screen coordinates. Their difference is the width of the frame and the
    // height of the caption, which shifts a client position into the picture.
    int x0 = origin.x - window.left + place.x, y0 = origin.y - window.top + place.y;
    int green = 0, ground = 0, other = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            COLORREF c = PixelAt(bmp, x0 + x, y0 + y);
            // Pure green is the strip's transparent colour. A single green pixel means the icon
            // was copied without its mask.
            if (c == RGB(0, 255, 0))
                ++green;
            else if (c == background)
                ++ground;
            else
                ++other;
        }
    EXPECT_EQ(0, green);
    EXPECT_GT(ground, 0);
    // Of the 256 pixels more than 20 must belong to the icon, so a square showing plain background
    // fails. The check on ground above does the reverse and fails when the icon's square isn't
    // filled with the dialog's colour.
    EXPECT_GT(other, 20);
}

// Gives the control's corner in client coordinates, which is what ExpectIconOverBackground takes
// as place.
CPoint PlaceOf(CWnd& dialog, int id)
{
    CRect r;
    dialog.GetDlgItem(id)->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r.TopLeft();
}

// dx and dy count from the control's top left corner. Both rectangles are in screen coordinates,
// so their difference is already a position in the picture and needs no client origin.
COLORREF ControlPixel(CWnd& dialog, const BmpFile& bmp, int id, int dx, int dy)
{
    CRect window, r;
    dialog.GetWindowRect(&window);
    dialog.GetDlgItem(id)->GetWindowRect(&r);
    return PixelAt(bmp, r.left - window.left + dx, r.top - window.top + dy);
}

// ---- beside the simulated unit ----------------------------------------------

class FlashLive : public testing::Test
{
protected:
    // Prepares one project that matches the unit: hardware type 5, standard CAN and the unit's own
    // node as ProgID. The tests then change single settings to produce a mismatch. GTEST_SKIP
    // leaves this method at once, so without the simulation none of the following lines run.
    void SetUp() override
    {
        if (!ecutest::Simulated())
            GTEST_SKIP() << "run by ecusim.py";
        m_nNode = _wtoi(Env(L"KELMIO_ECU_NODE"));
        ASSERT_FALSE(Env(L"KELMIO_ECU_DUMP").IsEmpty()) << "ecusim.py runs with --dump";
        // The compiler stand-ins are on the search path: the start-up finds
        // them.
        m_Window.SetOutputSink(&m_Log);
        // The log sink is set before the start, so a start-up that fails can show its output in
        // the assertion message.
        ASSERT_TRUE(ecutest::UnitWindowSetup::Start(m_Window)) << m_Log.Dump();
        ASSERT_TRUE(m_Window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_COMPILER));
        // A unit of hardware type 5 on standard CAN.
        ASSERT_TRUE(ecutest::Switches("word.0=0x0580"));
        // Start-up has already talked to the unit. Without clearing, those lines would stand in
        // front of a test's expected events.
        ClearUnitLog();
        m_Project.m_Project.info.Name = L"Prüfstand";
        m_Project.m_Project.config.Name = L"ECU 5";
        m_Project.m_Project.config.DeviceId = L"0x0500";
        m_Project.m_Project.config.CanProtocol = 0;
        m_Project.m_Project.config.EcuBaudCode = 1;
        // The ProgID is set both in the configuration and as the project's global one. The dialog
        // addresses the unit by the global one, so a wrong value there would leave the run without
        // an answer from the unit.
        m_Project.m_Project.config.ProgId = m_nNode;
        m_Project.SetGlobalProgId(m_nNode);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too, so the switches are touched only
        // when the simulation is there.
        ecutest::UnitWindowSetup::End(m_Window);
        if (ecutest::Simulated())
            ecutest::Switches("");
    }
    // Runs the dialog to its end; false on a time-out.
    bool Run(CFlashDeviceDialog& dialog)
    {
        // Create returns at once and the run goes on from the dialog's timers, so it proceeds only
        // while messages are pumped. A run that ends in failure also returns true here; callers
        // check IsRunSuccessful or the status text for the outcome.
        if (!dialog.Create(CFlashDeviceDialog::IDD, nullptr))
            return false;
        dialog.ShowWindow(SW_SHOW);
        return PumpUntil([&] { return dialog.IsRunEnded(); }, 120000);
    }
    // The pages the output pane names as written.
    std::vector<std::wstring> WriteLines()
    {
        // Searches the whole log since the fixture started. A test with more than one run has to
        // remember how many lines were there before and cut them off.
        std::vector<std::wstring> w;
        for (const std::wstring& l : m_Log.Lines())
            if (l.rfind(L"Write: ", 0) == 0)
                w.push_back(l);
        return w;
    }
    std::vector<std::string> WritesOnly()
    {
        // Keeps what changed the unit or tried to. Refused pages count as well, so an empty result
        // means that no page write was even attempted, while READ and FINISH lines are left out.
        std::vector<std::string> w;
        for (const std::string& l : Events())
            if (l.rfind("WRITE", 0) == 0 || l.rfind("ERASE", 0) == 0 || l.rfind("REFUSED", 0) == 0)
                w.push_back(l);
        return w;
    }

    int m_nNode = 0;
    ecutest::UnitWindowSetup m_Unit; // outlives the window, which writes its settings back
    // Refers into m_Unit and must therefore be declared after it.
    shelltest::BuildSetup& m_Build = m_Unit.start.build;
    TestWindow m_Window;
    LineRecorder m_Log;
    FlashProject m_Project;
};

// Adds nothing to the fixture; it gives these tests a suite name of their own, apart from the
// extended flashing ones.
class FlashDevice : public FlashLive
{
};

// Follows one complete run and checks its result in four places: the unit's memory, the unit's
// log, the output pane and the page text copy. All four must agree on the pages and on their
// order.
TEST_F(FlashDevice, CompilesAndProgramsImageStampAndCanPages)
{
    std::string code = "// the logic\r\n";
    while (code.size() < 2400)
        code += "Out_5 = Out_5 + 1; /* counter */\r\n";
    m_Project.code = code.c_str();
    StampedDialog dialog(&m_Project, CString(), &m_Window);
    ASSERT_TRUE(Run(dialog)) << dialog.GetStatusText().ToNarrow() << "\n" << m_Log.Dump();
    EXPECT_TRUE(dialog.IsRunSuccessful()) << m_Log.Dump();
    EXPECT_EQ(L"Aufgabe erfolgreich beendet.", dialog.GetStatusText().Std());
    EXPECT_EQ(CFlashDeviceDialog::ICON_SUCCESS, dialog.GetStatusIcon());
    EXPECT_EQ(1, m_Project.generated);
    EXPECT_TRUE(dialog.m_OK.IsWindowEnabled());
    // While the dialog is open the link addresses the project's unit.
    EXPECT_EQ(m_nNode, m_Window.m_BusCom.m_nTargetProgId);

    // The build's image, read back with the image reader: its pages, the
    // stamp page and the CAN page are in the unit, in this order.
    CString image = m_Window.m_strCompiledImage;
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.Std(), m_Project.m_strCompiledFile.Std());
    CProcessorTypeArray types;
    CBusCom::InitProcessorTypes(types);
    CDataPageArray pages;
    // An assertion rather than an expectation, because pages[0] and pages[1] are used by index
    // further down.
    ASSERT_EQ(2, LoadHexFile(pages, types[PROCESORTYPE_DEFAULT], 0, image, 0, 0xFFFF, true));
    MEMORY memory = Dump();
    std::vector<std::string> expected;
    for (int i = 0; i < pages.GetSize(); ++i) {
        // The bank is fixed at 0, which holds as long as the image's pages lie below 0x10000.
        EXPECT_EQ(Bytes(pages[i]), At(memory, 0, pages[i].nPageAddress)) << std::hex << pages[i].nPageAddress;
        expected.push_back(WriteLine(pages[i].nPageAddress, Bytes(pages[i])));
    }
    DATAPAGE stamp;
    MakeTimeStampPage(stamp, 0x12345678, 0x9400);
    std::vector<BYTE> stampBytes = At(memory, 0, 0x9400);
    ASSERT_EQ(2048u, stampBytes.size());
    // The expected page comes from MakeTimeStampPage, so the bytes are also spelled out here,
    // independent of that function. They hold the high half 0x1234 and the low half 0x5678 of the
    // stamp, low byte first, each followed by FF 00, and then CC CC FF 00. These 12 bytes start at
    // 0x7F4 and end exactly at 2048.
    const BYTE tail[12] = {0x34, 0x12, 0xFF, 0x00, 0x78, 0x56, 0xFF, 0x00, 0xCC, 0xCC, 0xFF, 0x00};
    EXPECT_EQ(std::vector<BYTE>(tail, tail + 12), std::vector<BYTE>(stampBytes.begin() + 0x7F4, stampBytes.end()));
    expected.push_back(WriteLine(0x9400, Bytes(stamp)));
    // The stamp counts as the last image page: FINISH z comes after it and before the CAN page,
    // which is closed by a FINISH y of its own.
    expected.push_back("FINISH z");
    // The unit reports its CAN range from 0xA000.
    expected.push_back(WriteLine(0xA000, m_Project.canPage));
    expected.push_back("FINISH y");
    EXPECT_EQ(expected, Events());
    EXPECT_EQ(m_Project.canPage, At(memory, 0, 0xA000));
    // The output pane names every page written, in order.
    std::vector<std::wstring> writes;
    // The pane writes addresses with six lower-case hex digits, bank included, unlike the unit's
    // log with its separate bank.
    for (int i = 0; i < pages.GetSize(); ++i)
        writes.push_back(CStringHelper::Format(L"Write: 0x%.6x", (unsigned)pages[i].nPageAddress).Std());
    writes.push_back(L"Write: 0x009400");
    writes.push_back(L"Write: 0x00a000");
    EXPECT_EQ(writes, WriteLines()) << m_Log.Dump();
    // The run has ended: the busy ring stands still.
    EXPECT_FALSE(dialog.IsBusyIndicatorRunning());

    // The page text copy: the header, then the same pages; the reader of
    // page text gives them back.
    CString copyPath = dialog.GetPageTextPath();
    std::string text = coretest::ReadAll(copyPath);
    // The literal is split after \xfc because the following f is a hex digit and would be read as
    // part of the escape. 305419896 is the stamp 0x12345678 in decimal.
    EXPECT_EQ(0u, text.find("PROJECT  : Pr\xfc" "fstand\r\nTIMESTAMP: 305419896\r\nDATE     : \r\n")) << text.substr(0, 300);
    // The ProgID in the header is the fixture's, taken from KELMIO_ECU_NODE, so the fixed 0x5 in
    // this text holds only for a unit at node 5.
    EXPECT_NE(std::string::npos, text.find("DEVICE   : ECU 5\r\nDEVICE_ID: 0x05\r\nBAUD_RATE: 500kbits/s\r\n"
                                           "PROTOCOLE: STD_CAN\r\nPROG_ID  : 0x5\r\n\r\nPAGE: 0x005c00\r\n"));
    EXPECT_EQ(std::string::npos, text.find("EOF"));
    CDataPageArray copy;
    // Two image pages, the stamp page and the CAN page. The loop below indexes the copy up to 3
    // and relies on this count.
    ASSERT_EQ(4, LoadPageTextFile(copyPath, copy));
    const int order[4] = {pages[0].nPageAddress, pages[1].nPageAddress, 0x9400, 0xA000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(order[i], copy[i].nPageAddress);
        EXPECT_EQ(At(memory, 0, order[i]), Bytes(copy[i])) << i;
    }
    // For the Linux-side reader of the page text (FlashDevice.PageTextCopy).
    CString artefacts = Env(L"KELMIO_FLASH_ARTEFACTS");
    if (!artefacts.IsEmpty()) {
        EXPECT_TRUE(CXFile::Copy(copyPath, artefacts + L"\\CompiledLogic.QHX"));
        // The unit's memory as this run left it (later runs write on).
        EXPECT_TRUE(CXFile::Copy(Env(L"KELMIO_ECU_DUMP"), artefacts + L"\\unit_memory.txt"));
    }
    // The page arrays own buffers that are released by hand. The order table and the comparisons
    // above read from them, so this must come after the last use.
    FreeDataPages(copy);
    FreeDataPages(pages);
    stamp.Free();

    BmpFile bmp;
    ASSERT_TRUE(Picture(dialog, "flash_device_done.bmp", bmp));
    CNoxSettings look;
    ExpectIconOverBackground(dialog, bmp, PlaceOf(dialog, CFlashDeviceDialog::IDC_ICON_PLACE),
                             look.Col_MainBackground);
    // The point lies on the footer band away from the buttons. The buttons are sampled 10 pixels
    // inside their corner, past the border, where the band's colour would show if it were painted
    // over them.
    EXPECT_EQ(look.Col_ClientBackground, ControlPixel(dialog, bmp, CFlashDeviceDialog::IDC_FOOTER, 100, 2));
    // The buttons on the band are drawn, not covered by it.
    for (int id : {IDOK, IDCANCEL})
        EXPECT_NE(look.Col_ClientBackground, ControlPixel(dialog, bmp, id, 10, 10)) << id;
    dialog.DestroyWindow();
}

TEST_F(FlashDevice, TakesTheLastImageAndStampsTheUpperLogicArea)
{
    // A project compiled before: its image is programmed without a build;
    // a unit with the upper logic area gets the stamp at 0x13C00.
    ASSERT_TRUE(ecutest::Switches("word.0=0x0580\nword.18=1"));
    CString kmw = m_Build.work.File(L"Earlier.kmw");
    std::vector<BYTE> page = Pattern(61);
    ASSERT_TRUE(coretest::WriteAll(kmw, HexOf({{0x6000, page}})));
    m_Project.m_strCompiledFile = kmw;
    // With m_bCompiled set and a file named, the dialog takes that image. The count of generated
    // code staying 0 further down proves that no build was started.
    m_Project.m_bCompiled = true;
    m_Project.withCan = false;
    StampedDialog dialog(&m_Project, CString(), &m_Window);
    ASSERT_TRUE(Run(dialog)) << dialog.GetStatusText().ToNarrow();
    EXPECT_EQ(L"Aufgabe erfolgreich beendet.", dialog.GetStatusText().Std());
    EXPECT_EQ(0, m_Project.generated);
    DATAPAGE stamp;
    MakeTimeStampPage(stamp, 0x12345678, 0x13C00);
    // Without a CAN page the events end with FINISH z, and no FINISH y follows.
    EXPECT_EQ((std::vector<std::string>{WriteLine(0x6000, page), WriteLine(0x13C00, Bytes(stamp)), "FINISH z"}),
              Events());
    MEMORY memory = Dump();
    // 0x13C00 splits into bank 1 and address 0x3C00, which is how the dump files the page.
    EXPECT_EQ(Bytes(stamp), At(memory, 1, 0x3C00));
    stamp.Free();
    dialog.DestroyWindow();
}

// The project wants type 5 on standard CAN, which the unit reports as 0x0580. The first case
// changes the high byte to type 6; the other two keep type 5 and change the low byte from 0x80 to
// 0xC0 and 0xA0, so they pass the type check and fail at the protocol.
TEST_F(FlashDevice, RefusesAUnitOfAnotherTypeOrProtocolBeforeAnyWrite)
{
    struct Case
    {
        const char* switches;
        const wchar_t* status;
    } cases[] = {
        {"word.0=0x0680", L"Hardware-Typ nicht mit Projekt kompatibel"},
        {"word.0=0x05C0", L"CAN HW-Protokoll nicht mit Projekt kompatibel"},
        {"word.0=0x05A0", L"CAN HW-Protokoll nicht mit Projekt kompatibel"},
    };
    CString kmw = m_Build.work.File(L"Earlier.kmw");
    ASSERT_TRUE(coretest::WriteAll(kmw, HexOf({{0x6000, Pattern(62)}})));
    for (const Case& c : cases) {
        ASSERT_TRUE(ecutest::Switches(c.switches));
        ClearUnitLog();
        m_Project.m_strCompiledFile = kmw;
        m_Project.m_bCompiled = true;
        StampedDialog dialog(&m_Project, CString(), &m_Window);
        ASSERT_TRUE(Run(dialog)) << c.switches;
        EXPECT_FALSE(dialog.IsRunSuccessful());
        EXPECT_EQ(c.status, dialog.GetStatusText().Std());
        EXPECT_EQ(CFlashDeviceDialog::ICON_FAILURE, dialog.GetStatusIcon());
        EXPECT_TRUE(WritesOnly().empty()) << c.switches;
        EXPECT_TRUE(dialog.GetDlgItem(CFlashDeviceDialog::IDC_ERROR_ICON)->IsWindowVisible());
        EXPECT_FALSE(dialog.GetDlgItem(CFlashDeviceDialog::IDC_INDICATOR)->IsWindowVisible());
        EXPECT_TRUE(dialog.m_OK.IsWindowEnabled());
        // Compares addresses to recognise the first case, which works because c is a reference
        // into the array. With a copy the condition would be false for each case and the picture
        // would be missing.
        if (&c == &cases[0]) {
            BmpFile bmp;
            ASSERT_TRUE(Picture(dialog, "flash_device_refused.bmp", bmp));
            CNoxSettings look;
            ExpectIconOverBackground(dialog, bmp, PlaceOf(dialog, CFlashDeviceDialog::IDC_ICON_PLACE),
                                     look.Col_MainBackground);
            EXPECT_EQ(look.Col_ClientBackground, ControlPixel(dialog, bmp, CFlashDeviceDialog::IDC_FOOTER, 100, 2));
        }
        dialog.DestroyWindow();
    }
    // A unit that reports hardware type 0 fits any project.
    ASSERT_TRUE(ecutest::Switches("word.0=0x0080"));
    ClearUnitLog();
    m_Project.withCan = false;
    StampedDialog dialog(&m_Project, CString(), &m_Window);
    ASSERT_TRUE(Run(dialog));
    EXPECT_EQ(L"Aufgabe erfolgreich beendet.", dialog.GetStatusText().Std());
    dialog.DestroyWindow();
}

// The file is a well-formed HEX file, so the refusal comes from the empty page list and not from a
// read error. The event list must be empty too: not even a FINISH may reach the unit.
TEST_F(FlashDevice, RefusesAnImageWithoutPages)
{
    // Records outside the logic area only: the reader keeps no page.
    CString kmw = m_Build.work.File(L"Empty.kmw");
    ASSERT_TRUE(coretest::WriteAll(kmw, HexOf({{0x1400, Pattern(63)}})));
    m_Project.m_strCompiledFile = kmw;
    m_Project.m_bCompiled = true;
    StampedDialog dialog(&m_Project, CString(), &m_Window);
    ASSERT_TRUE(Run(dialog));
    EXPECT_FALSE(dialog.IsRunSuccessful());
    EXPECT_EQ(L"Keine Daten oder nicht unterst\u00fctzte/defekte HEX-Datei", dialog.GetStatusText().Std());
    EXPECT_EQ(CFlashDeviceDialog::ICON_FAILURE, dialog.GetStatusIcon());
    EXPECT_TRUE(WritesOnly().empty());
    EXPECT_TRUE(Events().empty());
    dialog.DestroyWindow();
}

TEST_F(FlashDevice, ARefusedPageStopsTheRunAndSkipsTheCanPages)
{
    // The unit refuses the stamp page (the last image page) or the CAN
    // page: the status names the page and the link's error under its
    // text, and the output pane names only the pages written before.
    struct Case
    {
        const char* refuse;
        const wchar_t* status;
        std::vector<std::string> unit;
        std::vector<std::wstring> written;
    };
    std::vector<BYTE> page = Pattern(64);
    DATAPAGE stamp;
    MakeTimeStampPage(stamp, 0x12345678, 0x9400);
    // Worked out before the loop as text, so the page's buffer can be released here while the
    // cases keep using the line.
    const std::string stampWritten = WriteLine(0x9400, Bytes(stamp));
    stamp.Free();
    const Case cases[] = {
        {"0x9400", L"Fehler: Programmierfehler.\nPage 2/2: 0x009400\nERROR: (17) Response error: No ACK",
         {WriteLine(0x6000, page), "REFUSED 0 9400"}, {L"Write: 0x006000"}},
        {"0xA000", L"Fehler: Programmierfehler.\nCAN Eprom Page 1/1: 0x00a000\nERROR: (17) Response error: No ACK",
         {WriteLine(0x6000, page), stampWritten, "REFUSED 0 A000"}, {L"Write: 0x006000", L"Write: 0x009400"}},
    };
    CString kmw = m_Build.work.File(L"Earlier.kmw");
    ASSERT_TRUE(coretest::WriteAll(kmw, HexOf({{0x6000, page}})));
    for (const Case& c : cases) {
        ASSERT_TRUE(ecutest::Switches(std::string("word.0=0x0580\nrefuseat=") + c.refuse));
        ClearUnitLog();
        // The recorder isn't emptied between the cases, so the lines of this run start at this
        // index.
        size_t before = m_Log.Lines().size();
        m_Project.m_strCompiledFile = kmw;
        m_Project.m_bCompiled = true;
        StampedDialog dialog(&m_Project, CString(), &m_Window);
        CRect small;
        // Done by hand instead of through Run, because the dialog's first size has to be measured
        // before messages are pumped. Once the run has failed, the dialog has already grown.
        dialog.Create(CFlashDeviceDialog::IDD, nullptr);
        dialog.GetWindowRect(&small);
        dialog.ShowWindow(SW_SHOW);
        ASSERT_TRUE(PumpUntil([&] { return dialog.IsRunEnded(); }, 120000)) << c.refuse;
        EXPECT_FALSE(dialog.IsRunSuccessful());
        EXPECT_EQ(c.status, dialog.GetStatusText().Std());
        CString shown;
        dialog.GetDlgItem(CFlashDeviceDialog::IDC_STATUS)->GetWindowText(shown);
        EXPECT_EQ(c.status, shown.Std());
        EXPECT_EQ(c.unit, WritesOnly()) << c.refuse;
        std::vector<std::wstring> lines = m_Log.Lines(), written;
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind(L"Write: ", 0) == 0)
                written.push_back(lines[i]);
        EXPECT_EQ(c.written, written) << m_Log.Dump();
        // The three lines stand whole above the buttons' band: the dialog
        // grew under them.
        CRect status, footer, window;
        dialog.GetDlgItem(CFlashDeviceDialog::IDC_STATUS)->GetWindowRect(&status);
        dialog.GetDlgItem(CFlashDeviceDialog::IDC_FOOTER)->GetWindowRect(&footer);
        dialog.GetWindowRect(&window);
        EXPECT_LE(status.bottom, footer.top);
        EXPECT_GT(window.Height(), small.Height());
        EXPECT_LE(footer.bottom, window.bottom);
        if (&c == &cases[0]) {
            BmpFile bmp;
            ASSERT_TRUE(Picture(dialog, "flash_device_page_refused.bmp", bmp));
        }
        dialog.DestroyWindow();
    }
}

// ---- extended flashing --------------------------------------------------------

class XFlash : public FlashLive
{
protected:
    // Gives the unit EEPROM pages with known contents and works out which pages an operating
    // system update erases. The tests can then name each expected read, erase and write-back
    // exactly.
    void SetUp() override
    {
        FlashLive::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that method only. Without
        // this check the lines below would go on with a window that was not started.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The unit's calibration EEPROM from 0xA400, its user EEPROM from
        // 0x9C00; erased pages are logged as such.
        ASSERT_TRUE(ecutest::Switches(kUnit));
        // The unit's EEPROM pages hold data of their own.
        for (int k = 0; k < 3; ++k) {
            // Each page gets a pattern of its own, so pages written back to the wrong place or in
            // the wrong order show up.
            m_Eeprom[k] = Pattern(70 + k);
            ASSERT_TRUE(m_Window.m_BusCom.WritePages(kEeprom[k], m_Eeprom[k].data(), true, 0, 1, 1, false, 0, true))
                << m_Log.Dump();
        }
        ClearUnitLog();
        ECU_INFO info;
        m_Window.m_BusCom.ReadEcuInfo(info);
        ASSERT_TRUE(info.bValid && info.bReadInfoWords);
        // Rounds the last address of the area down to the start of its page of 0x400 words: 0x97FF
        // becomes 0x9400. The operating system update is expected to erase exactly these two
        // pages.
        m_nLastLogic = (int)(info.nLogicLast & ~0x3FFu);
        m_nLastOs = (int)(info.nOsLast & ~0x3FFu);
        ClearUnitLog();
    }
    // Uses EXPECT because an ASSERT can't be used in a function that returns a value. The path is
    // returned even when writing failed, and the test then fails at a later step as well.
    CString Image(LPCWSTR name, const std::vector<std::pair<int, std::vector<BYTE>>>& pages)
    {
        CString path = m_Build.work.File(name);
        EXPECT_TRUE(coretest::WriteAll(path, HexOf(pages)));
        return path;
    }
    bool Open(CXFlashDialog& dialog, CString path, CString progId)
    {
        // The path and ProgID fields exist only after Create, so they are filled afterwards. The
        // caller starts the run itself with OnFlashClicked.
        if (!dialog.Create(CXFlashDialog::IDD, nullptr))
            return false;
        dialog.ShowWindow(SW_SHOW);
        dialog.m_Path.SetWindowText(path);
        dialog.m_ProgId.SetWindowText(progId);
        return true;
    }
    // Two hex digits, as the dialog's own ProgID list writes them: node 5 becomes "0x05". The scan
    // test compares against this text.
    CString Node() { return CStringHelper::Format(L"0x%.2X", m_nNode); }

    // In the order in which the dialog reads the pages and writes them back, not sorted by
    // address. Expected logs and backup files are built by walking this array.
    static constexpr int kEeprom[3] = {0xA400, 0x9800, 0x9C00};
    static constexpr const char* kUnit = "word.0=0x0580\nword.12=0xA4\nword.13=0xA7\nword.14=0x9C\nword.15=0x9F\nlogerase=1";
    std::vector<BYTE> m_Eeprom[3];
    int m_nLastLogic = 0;
    int m_nLastOs = 0;
};
// Before C++17 a static constexpr member needs this definition once it is bound to a reference, as
// EXPECT_EQ does with kEeprom[k].
constexpr int XFlash::kEeprom[3];
constexpr const char* XFlash::kUnit;

// The expected order is what protects the unit's data: all three EEPROM pages are read before the
// first erase, the image follows, and the saved pages go back last. FINISH r comes once, after the
// write-back.
TEST_F(XFlash, OperatingSystemSavesErasesWritesAndRestores)
{
    std::vector<std::pair<int, std::vector<BYTE>>> pages = {
        {0x1400, Pattern(81)}, {0x1800, Pattern(82)}, {0x1C00, Pattern(83)}};
    AnsweringXFlash dialog(&m_Window);
    ASSERT_TRUE(Open(dialog, Image(L"New.osw", pages), Node()));
    // Runs the whole job before it returns, unlike the timer-driven "Flash Device" dialog, so the
    // result can be checked on the next line without pumping messages.
    dialog.OnFlashClicked();
    EXPECT_EQ(L"Vorgang erfolgreich abgeschlossen", dialog.GetStatusText().Std()) << m_Log.Dump();
    std::vector<std::string> expected = {Line("READ", 0xA400), Line("READ", 0x9800), Line("READ", 0x9C00),
                                         Line("ERASE", m_nLastLogic), Line("ERASE", m_nLastOs)};
    for (const auto& p : pages)
        expected.push_back(WriteLine(p.first, p.second));
    for (int k = 0; k < 3; ++k)
        expected.push_back(WriteLine(kEeprom[k], m_Eeprom[k]));
    expected.push_back("FINISH r");
    EXPECT_EQ(expected, Events());
    EXPECT_TRUE(dialog.questions.empty());
    // The saved pages as a page text file of the work folder.
    CDataPageArray backup;
    ASSERT_EQ(3, LoadPageTextFile(dialog.GetBackupPath(), backup));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(kEeprom[k], backup[k].nPageAddress);
        EXPECT_EQ(m_Eeprom[k], Bytes(backup[k]));
    }
    FreeDataPages(backup);
    // The link is left without a target after the run; a value other than -1 here would mean that
    // the dialog still holds on to the unit's ProgID.
    EXPECT_EQ(-1, m_Window.m_BusCom.m_nTargetProgId);

    BmpFile bmp;
    ASSERT_TRUE(Picture(dialog, "xflash_done.bmp", bmp));
    CNoxSettings look;
    ExpectIconOverBackground(dialog, bmp, PlaceOf(dialog, CXFlashDialog::IDC_ICON_PLACE), look.Col_MainBackground);
    EXPECT_EQ(look.Col_ClientBackground, ControlPixel(dialog, bmp, CXFlashDialog::IDC_FOOTER, 100, 2));
    dialog.DestroyWindow();
}

// One image page at 0x10400 is enough to move the write-back. The pages don't shift by a common
// offset: 0xA400 goes to 0x14800, 0x9800 to 0x15000 and 0x9C00 to 0x14C00. The order of writing
// stays that of the saved pages.
TEST_F(XFlash, ImageAboveTheLowBankWritesBackToBankOne)
{
    std::vector<std::pair<int, std::vector<BYTE>>> pages = {{0x1400, Pattern(84)}, {0x10400, Pattern(85)}};
    AnsweringXFlash dialog(&m_Window);
    ASSERT_TRUE(Open(dialog, Image(L"Wide.osw", pages), Node()));
    dialog.OnFlashClicked();
    EXPECT_EQ(L"Vorgang erfolgreich abgeschlossen", dialog.GetStatusText().Std()) << m_Log.Dump();
    std::vector<std::string> writes;
    for (const std::string& l : Events())
        if (l.rfind("WRITE", 0) == 0)
            writes.push_back(l);
    // Two image pages and three written back; the indexes 2 to 4 below depend on this count.
    ASSERT_EQ(5u, writes.size());
    EXPECT_EQ(WriteLine(0x14800, m_Eeprom[0]), writes[2]);
    EXPECT_EQ(WriteLine(0x15000, m_Eeprom[1]), writes[3]);
    EXPECT_EQ(WriteLine(0x14C00, m_Eeprom[2]), writes[4]);
    EXPECT_EQ("FINISH r", Events().back());
    dialog.DestroyWindow();
}

TEST_F(XFlash, ARefusedPageAfterTheEraseKeepsTheBackupAndWritesItBack)
{
    // kUnit is repeated with the extra switch, so the unit keeps its EEPROM ranges and still logs
    // erased pages.
    ASSERT_TRUE(ecutest::Switches(std::string(kUnit) + "\nrefuseat=0x1800"));
    ClearUnitLog();
    std::vector<std::pair<int, std::vector<BYTE>>> pages = {
        {0x1400, Pattern(86)}, {0x1800, Pattern(87)}, {0x1C00, Pattern(88)}};
    AnsweringXFlash dialog(&m_Window);
    ASSERT_TRUE(Open(dialog, Image(L"Broken.osw", pages), Node()));
    const size_t before = WriteLines().size();
    dialog.OnFlashClicked();
    ASSERT_EQ(1u, dialog.questions.size());
    // The output pane names the pages written: both erased ones, the first
    // image page and the three written back; the refused page is not.
    std::vector<std::wstring> written = WriteLines();
    written.erase(written.begin(), written.begin() + (std::ptrdiff_t)before);
    EXPECT_EQ((std::vector<std::wstring>{CStringHelper::Format(L"Write: 0x%.6x", (unsigned)m_nLastLogic).Std(),
                                         CStringHelper::Format(L"Write: 0x%.6x", (unsigned)m_nLastOs).Std(),
                                         L"Write: 0x001400", L"Write: 0x00a400", L"Write: 0x009800",
                                         L"Write: 0x009c00"}),
              written)
        << m_Log.Dump();
    EXPECT_TRUE(dialog.backupAtQuestion);
    // The total counts the three image pages and the three pages to be written back, and the
    // refused 0x1800 is the second of these six.
    EXPECT_EQ(0u, dialog.questions[0].find(L"Fehler beim Schreiben der Seite 2/6\n\n")) << dialog.questions[0];
    EXPECT_NE(std::wstring::npos, dialog.questions[0].find(dialog.GetBackupPath().Std()));
    std::vector<std::string> events = Events();
    // The write-back follows directly on the refusal: the image page at 0x1C00 is no longer tried,
    // yet the unit still gets its FINISH r at the end.
    std::vector<std::string> tail = {"REFUSED 0 1800", WriteLine(0xA400, m_Eeprom[0]),
                                     WriteLine(0x9800, m_Eeprom[1]), WriteLine(0x9C00, m_Eeprom[2]), "FINISH r"};
    ASSERT_GE(events.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(events.end() - (int)tail.size(), events.end()));
    EXPECT_NE(std::wstring::npos, dialog.GetStatusText().Std().find(L"EEPROM zur\u00fcckgeschrieben"));
    CDataPageArray backup;
    ASSERT_EQ(3, LoadPageTextFile(dialog.GetBackupPath(), backup));
    EXPECT_EQ(m_Eeprom[2], Bytes(backup[2]));
    FreeDataPages(backup);

    // Answered no: nothing more is written, the backup stays.
    ClearUnitLog();
    dialog.answer = false;
    dialog.OnFlashClicked();
    ASSERT_EQ(2u, dialog.questions.size());
    // The refusal being the last event shows that neither a write-back nor a FINISH follows when
    // the user declines.
    EXPECT_EQ("REFUSED 0 1800", Events().back());
    EXPECT_TRUE(CXFile::Exists(dialog.GetBackupPath()));
    dialog.DestroyWindow();
}

TEST_F(XFlash, WithoutTheSavePhaseNothingIsWrittenBack)
{
    // A unit without an operating system: nothing is read, so nothing goes
    // back, and the last image page finishes the run.
    ASSERT_TRUE(ecutest::Switches(std::string(kUnit) + "\nword.1=0"));
    ClearUnitLog();
    std::vector<std::pair<int, std::vector<BYTE>>> pages = {{0x1400, Pattern(89)}, {0x1800, Pattern(90)}};
    AnsweringXFlash dialog(&m_Window);
    ASSERT_TRUE(Open(dialog, Image(L"First.osw", pages), Node()));
    dialog.OnFlashClicked();
    EXPECT_EQ(L"Vorgang erfolgreich abgeschlossen", dialog.GetStatusText().Std()) << m_Log.Dump();
    EXPECT_EQ((std::vector<std::string>{Line("ERASE", m_nLastLogic), Line("ERASE", m_nLastOs),
                                        WriteLine(0x1400, pages[0].second), WriteLine(0x1800, pages[1].second),
                                        "FINISH r"}),
              Events());
    MEMORY memory = Dump();
    // The erase touches only the last logic and last operating system page, so the EEPROM page
    // still holds what SetUp wrote, although nothing was saved or restored.
    EXPECT_EQ(m_Eeprom[0], At(memory, 0, 0xA400));
    dialog.DestroyWindow();
}

TEST_F(XFlash, ABootloaderNeedsTheBootloaderUpdateSystem)
{
    // The file keeps only its boot-loader pages.
    std::vector<std::pair<int, std::vector<BYTE>>> pages = {{0x0400, Pattern(94)}, {0x5C00, Pattern(95)}};
    CString path = Image(L"SW_BL_MC_CAN_2.osw", pages);
    AnsweringXFlash dialog(&m_Window);
    // Declining the write-back keeps the log free of WRITE lines. With a yes, the restored EEPROM
    // pages would appear there and the check below could not tell them from a written boot loader.
    dialog.answer = false;
    ASSERT_TRUE(Open(dialog, path, Node()));
    dialog.OnFlashClicked();
    EXPECT_EQ(L"The Bootloader OS has to be flashed before to program a new bootloader",
              dialog.GetStatusText().Std());
    for (const std::string& l : Events())
        EXPECT_NE(0u, l.rfind("WRITE", 0)) << l;
    // The unit's pages were saved and erased before: the write-back is offered.
    EXPECT_EQ(1u, dialog.questions.size());

    // A unit that runs the boot-loader update system takes the page.
    ASSERT_TRUE(ecutest::Switches(std::string(kUnit) + "\nword.0=0x0180"));
    ClearUnitLog();
    dialog.OnFlashClicked();
    EXPECT_EQ(L"Vorgang erfolgreich abgeschlossen", dialog.GetStatusText().Std()) << m_Log.Dump();
    std::vector<std::string> writes;
    for (const std::string& l : Events())
        if (l.rfind("WRITE", 0) == 0)
            writes.push_back(l);
    // One boot-loader page and the three EEPROM pages. The page at 0x5C00 in the file is not among
    // them.
    ASSERT_EQ(4u, writes.size());
    EXPECT_EQ(WriteLine(0x0400, pages[0].second), writes[0]);
    EXPECT_EQ("FINISH r", Events().back());
    dialog.DestroyWindow();
}

// A .kmw image touches neither the EEPROM nor the pages an update erases, so the log has just the
// two writes. It ends with FINISH z, as a logic download from "Flash Device" does, but no
// time-stamp page is added.
TEST_F(XFlash, LogicImageIsWrittenWithoutSaveOrErase)
{
    std::vector<std::pair<int, std::vector<BYTE>>> pages = {{0x5C00, Pattern(91)}, {0x6000, Pattern(92)}};
    AnsweringXFlash dialog(&m_Window);
    ASSERT_TRUE(Open(dialog, Image(L"Logic.kmw", pages), Node()));
    dialog.OnFlashClicked();
    EXPECT_EQ(L"Vorgang erfolgreich abgeschlossen", dialog.GetStatusText().Std()) << m_Log.Dump();
    EXPECT_EQ((std::vector<std::string>{WriteLine(0x5C00, pages[0].second), WriteLine(0x6000, pages[1].second),
                                        "FINISH z"}),
              Events());
    dialog.DestroyWindow();
}

// Checks the whole unit log, not Events(), so even choosing a target would make the test fail.
// Both bad inputs, the ProgID 511 and the empty path, must be caught before the link is used.
TEST_F(XFlash, ProgIdOfTwoFiftySixOrMoreDoesNothing)
{
    AnsweringXFlash dialog(&m_Window);
    ASSERT_TRUE(Open(dialog, Image(L"New.osw", {{0x1400, Pattern(93)}}), L"511"));
    dialog.OnFlashClicked();
    EXPECT_EQ(L"Bereit", dialog.GetStatusText().Std());
    EXPECT_TRUE(ecutest::UnitLog().empty());
    // No file chosen.
    dialog.m_Path.SetWindowText(L"");
    dialog.m_ProgId.SetWindowText(Node());
    dialog.OnFlashClicked();
    EXPECT_EQ(L"Kein Hex-File ausgew\u00e4hlt.", dialog.GetStatusText().Std());
    EXPECT_TRUE(ecutest::UnitLog().empty());
    dialog.DestroyWindow();
}

TEST_F(XFlash, ScanFillsTheProgIdList)
{
    AnsweringXFlash dialog(&m_Window);
    ASSERT_TRUE(Open(dialog, CString(), L"0x33"));
    // Nobody announces itself: the text stays.
    dialog.ScanBus();
    EXPECT_EQ(L"Scan beendet. 0 ECU(s) gefunden.", dialog.GetStatusText().Std());
    CString text;
    dialog.m_ProgId.GetWindowText(text);
    EXPECT_EQ(L"0x33", text.Std());
    ASSERT_TRUE(ecutest::Switches("announce=1"));
    dialog.ScanBus();
    EXPECT_EQ(L"Scan beendet. 1 ECU(s) gefunden.", dialog.GetStatusText().Std());
    ASSERT_EQ(1, dialog.m_ProgId.GetCount());
    dialog.m_ProgId.GetWindowText(text);
    EXPECT_EQ(Node().Std(), text.Std());
    dialog.DestroyWindow();
}

} // namespace

// ---- without a unit --------------------------------------------------------------

TEST(FlashDialogs, FlashDeviceWithoutProjectOrCode)
{
    TestWindow window;
    CFlashDeviceDialog dialog(nullptr, CString(), &window);
    ASSERT_TRUE(dialog.Create(CFlashDeviceDialog::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsRunEnded(); }));
    EXPECT_EQ(L"Compiler: Kein Code vorhanden", dialog.GetStatusText().Std());
    EXPECT_EQ(CFlashDeviceDialog::ICON_FAILURE, dialog.GetStatusIcon());
    EXPECT_TRUE(dialog.GetDlgItem(CFlashDeviceDialog::IDC_ERROR_ICON)->IsWindowVisible());
    dialog.DestroyWindow();

    // Code but no compiler found at start-up.
    CFlashDeviceDialog second(nullptr, L"int main(void) { return 0; }", &window);
    ASSERT_TRUE(second.Create(CFlashDeviceDialog::IDD, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return second.IsRunEnded(); }));
    // Find returning 0 means that the status begins with this text. What follows the heading isn't
    // compared.
    EXPECT_EQ(0, second.GetStatusText().Find(L"Kein Compiler installiert.\n\nHerunterladbare installation:\n"));
    second.DestroyWindow();
}

// Fills the record by hand, so the dialog's formatting can be checked without a unit.
TEST(FlashDialogs, HardwareInformation)
{
    ECU_INFO info;
    info.bValid = 1;
    info.bReadInfoWords = 1;
    info.nWord0 = 0x05C0;
    // The high byte is a letter and the low byte a number: 0x4B is 'K', so 0x4B05 shows as "K5".
    // In the same way the boot loader's 0x4C02 shows as "L2", and the 3 from nWord2 appears as the
    // HPL.
    info.nWord1 = 0x4B05;
    info.nWord2 = 3;
    info.nBootloaderVersion = 0x4C02;
    info.nSerialNumber = 74565;
    info.nMemoryBanks = 2;
    info.nLogicFirst = 0x5C00;
    info.nLogicLast = 0x97FF;
    info.nOperatingMinutes = 1234;
    info.nStarts = 56;
    info.nLogicVersion = 0xFFFFFFFF;
    TestWindow window;
    CAvailableHardwareInfoDlg dialog(&window);
    // The dialog gets a pointer to the record, so it must be set before Create, and info must stay
    // alive while the dialog uses it. The texts are read right after the window opens, without a
    // further update.
    dialog.m_pEcuInfo = &info;
    ASSERT_TRUE(dialog.Create(CAvailableHardwareInfoDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    auto text = [&](int id) {
        CString t;
        dialog.GetDlgItem(id)->GetWindowText(t);
        return t.Std();
    };
    EXPECT_EQ((GetHardwareTypeName(false, 5) + L"   Com.:CAN  SAE-J 1939").Std(),
              text(CAvailableHardwareInfoDlg::IDC_HARDWARE));
    EXPECT_EQ(L"OS: K5 (HPL: 3)  -  BL: L2", text(CAvailableHardwareInfoDlg::IDC_VERSIONS));
    EXPECT_EQ(L"74565", text(CAvailableHardwareInfoDlg::IDC_SERIAL));
    EXPECT_EQ(L"2", text(CAvailableHardwareInfoDlg::IDC_BANKS));
    // Compares the start of the memory map only, where the boot loader's range stands first.
    EXPECT_EQ(0u, text(CAvailableHardwareInfoDlg::IDC_MEMORY).find(L"BL:     0x000000 - 0x000000\r\n"));
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(L"Hardware", caption.Std());
    // The memory map in the fixed-width face.
    LOGFONTW face = {};
    ::GetObjectW((HFONT)dialog.GetDlgItem(CAvailableHardwareInfoDlg::IDC_MEMORY)->SendMessage(WM_GETFONT), sizeof(face),
                 &face);
    EXPECT_STREQ(L"Consolas", face.lfFaceName);

    // The picture in the run beside the unit only, in a session of its own.
    if (Env(L"KELMIO_FLASH_ARTEFACTS").IsEmpty()) {
        // Without the variable the test ends here, after the text checks, and closes the dialog
        // itself because the line at the end isn't reached.
        dialog.DestroyWindow();
        return;
    }
    BmpFile bmp;
    ASSERT_TRUE(Picture(dialog, "hardware_info.bmp", bmp));
    CNoxSettings look;
    CRect window2, client;
    dialog.GetWindowRect(&window2);
    CPoint origin(0, 0);
    dialog.ClientToScreen(&origin);
    // The dialog's ground left of the labels.
    EXPECT_EQ(look.Col_MainBackground, PixelAt(bmp, origin.x - window2.left + 3, origin.y - window2.top + 3));
    dialog.DestroyWindow();
}
