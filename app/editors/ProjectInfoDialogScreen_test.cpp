// The project information dialog over fixture templates and projects:
// what it shows, what OK stores and what Cancel leaves, the ProgID checks,
// the history lines, applying a template, the data-sheet link and its
// picture.
#include "DialogSeamTestUtil.h"
#include "HistoryItemDialog.h"
#include "NoxSettings.h"
#include "ProjectInfoDialog.h"
#include "ProjectSections.h"
#include "ProjectTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "StringHelper.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <regex>
#include <string>
#include <vector>

using seamtest::DialogScript;

namespace {

// Exact German question for a ProgID above 0x7F under CANopen on the CAN interface. The range test
// gives it to DialogScript together with the button to answer with.
const wchar_t* const kCanOpenWarning =
    L"Die Prog-ID darf f\u00fcr CANOpen nur im Bereich zwischen 0x00 und 0x7F liegen. Sind Sie sicher, dass Sie "
    L"den angegebenen Wert setzen wollen? Wenn Sie 'Nein' w\u00e4hlen, wird die ID auf 0x7F zur\u00fcckgesetzt.";
// Expected message for input that is no whole number or lies outside 0x01 to 0xFE. StoreValues
// then returns false and the blocks stay untouched.
const wchar_t* const kProgIdRefused = L"Bitte geben Sie eine ProgID von 0x01 bis 0xFE an.";

// Test traces, failure messages and std::regex work on narrow strings here, so wide dialog text is
// turned into UTF-8, which keeps the umlauts.
std::string U8(const CString& text) { return text.ToNarrow(CP_UTF8); }

// The history lines come from a list instead of the entry dialog.
class ScriptedInfoDialog : public CProjectInfoDialog
{
public:
    using CProjectInfoDialog::CProjectInfoDialog;
    // The fields stand in the order of AskHistoryItem's parameters. Tests fill them by position,
    // so {"1.1", "Ann", "Pumpe"} is version, name, remark; reordering them would silently swap
    // texts.
    struct ITEM
    {
        CString version, name, remark;
    };
    // A queue used from the front. A test fills it before pressing the version button, and each
    // press takes one entry.
    std::vector<ITEM> items;
    using CProjectInfoDialog::OnOK;

protected:
    // An empty queue plays the user who cancels: the result is false and the three references keep
    // what they held. Pressing the button once more than there are items therefore tests the
    // cancelled entry.
    bool AskHistoryItem(CString& version, CString& name, CString& remark) override
    {
        if (items.empty())
            return false;
        version = items.front().version;
        name = items.front().name;
        remark = items.front().remark;
        items.erase(items.begin());
        return true;
    }
};

// Everything of the three blocks as one text, to see that nothing moved.
std::string Describe(const CProjectFile::PROJECTINFO& info, const CProjectFile::PROJECTHISTORY& history,
                     const CProjectFile::PROJECTCONFIG& c)
{
    // The history is four parallel arrays walked by the length of Date, so a test that adds a line
    // has to add to all four. The remark sits in ChangeName.
    CString out = info.Name + L"|" + info.Info + L"|";
    for (INT_PTR i = 0; i < history.Date.GetSize(); ++i)
        out += history.Date[i] + L"," + history.Version[i] + L"," + history.Name[i] + L"," + history.ChangeName[i] +
               L";";
    // The arguments go through a variable argument list, so their order and types must match the
    // format: strings cast to LPCWSTR, the 64-bit flags with %I64u, the rest with %d. A new field
    // needs a change in both places.
    out += CStringHelper::Format(L"|%s|%s|%s|%s|%s|%s|%I64u|%d|%d|%d|%d|%d|", (LPCWSTR)c.FlagsText,
                                 (LPCWSTR)c.Name, (LPCWSTR)c.Description, (LPCWSTR)c.Version, (LPCWSTR)c.Date,
                                 (LPCWSTR)c.DeviceId, c.ConfigFlags.GetFlags(), c.ProgInterface, c.EcuBaudCode,
                                 c.ProgId, c.CanProtocol, c.MemoryLayout);
    // Each list ends with its own "|", so an empty list still shows and a module that moved from
    // Inputs to Outputs changes the text. SymbolFile, RefID and AlternateNames are not part of it;
    // the template test checks them separately.
    for (auto* list : {&c.Inputs, &c.Outputs, &c.Modules}) {
        for (INT_PTR i = 0; i < list->GetSize(); ++i) {
            const auto& m = list->GetAt(i);
            out += CStringHelper::Format(L"%d:", (int)m.Flags) + m.Name + L"/" + m.SymbolName + L"/" + m.MuteModules +
                   L";";
        }
        out += L"|";
    }
    return U8(out);
}

// Each test starts from fresh blocks and three templates, changes the blocks as it needs and then
// opens the dialog. Later assertions read the same members, because the dialog works on pointers
// to them.
class ScreenProjectInfoDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const wchar_t* name : {L"templates/plain.exf", L"templates/declared.exf", L"templates/ecu.exf"}) {
            CHardwareConfig t;
            // Set before Load, so that anything reported while loading is already dropped.
            t.warn = [](const CString&) {};
            // A failed assertion here skips the test body but not TearDown, which then finds
            // dialog still null.
            ASSERT_TRUE(t.Load(projtest::Fixture(name))) << U8(name);
            templates.Add(t);
        }
        info.Name = L"Pumpe";
        info.Info = L"Steuerung";
        history.Date.Add(L"2024-01-02");
        history.Version.Add(L"1.0");
        history.Name.Add(L"Jo");
        history.ChangeName.Add(L"Erste");
        // A CAN project on the "Plain" hardware.
        config.Name = L"Plain";
        // The stored code is not the list index. Codes 1 and 2 both show as "CAN" and 0 as
        // "Seriell"; switching a serial project to "CAN" stores 2.
        config.ProgInterface = 2;
        config.ProgId = 0x20;
        config.CanProtocol = 0;
        config.EcuBaudCode = 3;
        config.MemoryLayout = 1;
        // A marker module that the template does not bring along. As long as "Kept" is in Inputs,
        // the hardware part was not rebuilt.
        CProjectFile::PROJECTCONFIG::MODULE m;
        m.Flags = 1;
        m.Name = L"Kept";
        config.Inputs.Add(m);
    }
    // Cleans up after tests that use Open, also when an assertion ended them early. The window
    // goes before the object. Dialogs that a test puts on its own stack are not tracked here.
    void TearDown() override
    {
        if (dialog) {
            if (dialog->GetSafeHwnd())
                dialog->DestroyWindow();
            delete dialog;
        }
    }

    // The dialog without its own loop; shown when the test looks at the
    // screen (a shown window takes a while to go again under the display).
    ScriptedInfoDialog& Open(bool show = true)
    {
        // The dialog is created modeless and no main window is passed, so tests call StoreValues
        // directly and can look at the controls and blocks afterwards.
        dialog = new ScriptedInfoDialog(&info, &history, &config);
        // Has to come before Create, which sends WM_INITDIALOG and so fills the lists from the
        // templates before it returns.
        dialog->m_pTemplates = &templates;
        EXPECT_TRUE(dialog->Create(CProjectInfoDialog::IDD, nullptr));
        if (show) {
            dialog->ShowWindow(SW_SHOW);
            // The condition is never true, so this simply handles messages until the time is up
            // and lets the window paint.
            PumpUntil([] { return false; }, 100);
        }
        return *dialog;
    }
    // A selection as the user makes it: the list tells the dialog.
    void Select(CComboBox& list, int index)
    {
        // SetCurSel sends no CBN_SELCHANGE to the parent, so the notification follows by hand.
        // Without it the dialog's selection handlers would not run. Both calls also work on a
        // disabled list.
        list.SetCurSel(index);
        ::SendMessageW(::GetParent(list.GetSafeHwnd()), WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                       (LPARAM)list.GetSafeHwnd());
    }
    CString Shown(CComboBox& list)
    {
        // No selection (index -1) gives an empty text. The bit rate test relies on this for codes
        // that have no list entry.
        CString text;
        if (list.GetCurSel() >= 0)
            list.GetLBText(list.GetCurSel(), text);
        return text;
    }
    // Taken before and after an action, two equal texts show that none of the printed fields
    // moved.
    std::string Blocks() { return Describe(info, history, config); }

    CNoxArray<CHardwareConfig> templates;
    CProjectFile::PROJECTINFO info;
    CProjectFile::PROJECTHISTORY history;
    CProjectFile::PROJECTCONFIG config;
    // Owned by the fixture. Open overwrites the pointer without deleting, so a loop that opens
    // several dialogs must destroy, delete and reset it to null each time; without the reset
    // TearDown would delete it again.
    ScriptedInfoDialog* dialog = nullptr;
};

// The values differ from the fixture's defaults where the display depends on them: flags 0x11 have
// bit 0 set, which shows as "Master", and memory index 2 shows as "0x6000".
TEST_F(ScreenProjectInfoDialog, ShowsTheStoredValues)
{
    WINDOW_REQUIRE_SCREEN();
    config.Name = L"Steuerger\u00e4t 12";
    config.ConfigFlags.SetFlags(0x11);
    config.CanProtocol = 1;
    config.MemoryLayout = 2;
    ScriptedInfoDialog& d = Open();
    EXPECT_EQ(CString(L"Pumpe"), d.m_Name.GetText());
    EXPECT_EQ(CString(L"Steuerung"), d.m_Info.GetText());
    EXPECT_EQ(CString(L"0x20"), d.m_ProgId.GetText());
    EXPECT_EQ(2, d.m_Hardware.GetCurSel());
    EXPECT_EQ(CString(L"Zwei Eing\u00e4nge\r\nein Ausgang"), d.m_HardwareInfo.GetText());
    EXPECT_EQ(CString(L"https://example.invalid/datenblatt.pdf"), d.GetLinkText());
    EXPECT_EQ(CString(L"0x6000"), Shown(d.m_Memory));
    EXPECT_EQ(CString(L"CAN"), Shown(d.m_Interface));
    EXPECT_EQ(CString(L"100 KBit/s"), Shown(d.m_Baudrate));
    EXPECT_EQ(CString(L"CAN Open"), Shown(d.m_Protocol));
    EXPECT_EQ(CString(L"Master"), Shown(d.m_Role));
    EXPECT_TRUE(d.m_Role.IsWindowVisible());
    EXPECT_TRUE(d.m_ProgId.IsWindowEnabled());
    // The history grid: the title line, then the block's line.
    ASSERT_EQ(2, d.m_History.GetRows());
    // GetCellString takes the column first, then the row. Row 0 is the title line, so the first
    // stored line is row 1; its columns are date, version, released by and remark.
    EXPECT_EQ(CString(L"2024-01-02"), d.m_History.GetCellString(0, 1));
    EXPECT_EQ(CString(L"Erste"), d.m_History.GetCellString(3, 1));
    EXPECT_EQ(CString(L"Freigabe durch"), d.m_History.GetCellString(2, 0));
    // Switching the protocol away hides the role, back shows it.
    Select(d.m_Protocol, 0);
    EXPECT_FALSE(d.m_Role.IsWindowVisible());
    Select(d.m_Protocol, 1);
    EXPECT_TRUE(d.m_Role.IsWindowVisible());
    // "Seriell" disables the bus settings.
    Select(d.m_Interface, 0);
    EXPECT_FALSE(d.m_ProgId.IsWindowEnabled());
    EXPECT_FALSE(d.m_Baudrate.IsWindowEnabled());
    EXPECT_FALSE(d.m_Protocol.IsWindowEnabled());
}

TEST_F(ScreenProjectInfoDialog, BitRatesAreShownAndStoredByTheirCode)
{
    // The list is ordered by speed while the project stores a code, so the two numbers differ:
    // index 0 is " 33 KBit/s" with code 4, index 2 is "100 KBit/s" with code 3.
    WINDOW_REQUIRE_SCREEN();
    struct CASE
    {
        int code;
        // Compared as a whole, leading blanks included. Codes 9 and 29 have no entry and are
        // expected to show nothing.
        const wchar_t* text;
    } cases[] = {{4, L" 33 KBit/s"}, {6, L" 50 KBit/s"}, {3, L"100 KBit/s"}, {5, L"125 KBit/s"},
                 {2, L"250 KBit/s"}, {1, L"500 KBit/s"}, {0, L"  1 MBit/s"}, {9, L""}, {29, L""}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.code);
        config.EcuBaudCode = c.code;
        ScriptedInfoDialog& d = Open(false);
        EXPECT_EQ(CString(c.text), Shown(d.m_Baudrate));
        // With code 29 nothing is selected when OK stores. The list index -1 must not be turned
        // into a code; 29 has to stay, or merely opening and confirming the dialog would alter the
        // project.
        ASSERT_TRUE(d.StoreValues());
        EXPECT_EQ(c.code, config.EcuBaudCode) << "an untouched list keeps the stored code";
        EXPECT_FALSE(d.m_bModified);
        d.DestroyWindow();
        delete dialog;
        dialog = nullptr;
    }
    // Choosing " 33 KBit/s" stores its code 4.
    config.EcuBaudCode = 3;
    ScriptedInfoDialog& d = Open(false);
    Select(d.m_Baudrate, 0);
    ASSERT_TRUE(d.StoreValues());
    EXPECT_EQ(4, config.EcuBaudCode);
    EXPECT_TRUE(d.m_bModified);
    // The bus flag covers the interface, the protocol and the CANopen role. A new bit rate counts
    // as an ordinary change.
    EXPECT_FALSE(d.m_bBusChanged);
}

// The question depends on three things together: the CAN interface, the CANopen protocol and an ID
// above 0x7F. For 0x80, "Nein" stores 0x7F, "Ja" stores 0x80 and "Abbrechen" keeps the old 0x20.
// The same ID passes without a question under another protocol or with the serial interface.
TEST_F(ScreenProjectInfoDialog, ProgIdAboveTheCanOpenRangeIsAskedFor)
{
    WINDOW_REQUIRE_SCREEN();
    struct CASE
    {
        int iface;       // list index
        int protocol;    // list index
        // Hexadecimal and decimal input are both taken: "200" is 0xC8, above 0x7F, yet protocol
        // index 2 raises no question.
        const wchar_t* typed;
        bool asked;
        UINT answer;
        bool stored;
        int progId;
    } cases[] = {
        {1, 1, L"0x80", true, IDNO, true, 0x7F},
        {1, 1, L"0x80", true, IDYES, true, 0x80},
        {1, 1, L"0x80", true, IDCANCEL, false, 0x20},
        {1, 1, L"0xFE", true, IDYES, true, 0xFE},
        {1, 1, L"0x7F", false, 0, true, 0x7F},
        {1, 0, L"0x80", false, 0, true, 0x80},
        {1, 2, L"200", false, 0, true, 200},
        {0, 1, L"0x80", false, 0, true, 0x80},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(U8(CStringHelper::Format(L"%d/%d %s %u", c.iface, c.protocol, c.typed, c.answer)));
        // The blocks live on through the loop and the previous case may have stored into them, so
        // each case sets its starting values again. The name is restored at the loop's end for the
        // same reason.
        config.ProgId = 0x20;
        config.CanProtocol = 0;
        config.ProgInterface = 2;
        ScriptedInfoDialog& d = Open(false);
        Select(d.m_Interface, c.iface);
        Select(d.m_Protocol, c.protocol);
        d.m_ProgId.SetText(c.typed);
        d.m_Name.SetText(L"Neu");
        {
            // An answer is prepared just for the cases that expect the question.
            DialogScript script;
            if (c.asked)
                script.Box(kCanOpenWarning, c.answer);
            EXPECT_EQ(c.stored, d.StoreValues());
            // Guards the index below: when the expected question did not come, the list is empty
            // and the mismatch shows in the other checks.
            if (c.asked && !script.asked.empty()) {
                const CDialogSeam::QUESTION& q = script.asked[0];
                EXPECT_EQ((std::vector<CString>{L"Ja", L"Nein", L"Abbrechen"}), q.ButtonTexts);
                EXPECT_TRUE(q.strCaption.IsEmpty());
                EXPECT_EQ((UINT)MB_ICONEXCLAMATION, q.nFlags & MB_ICONMASK);
            }
        }
        EXPECT_EQ(c.progId, config.ProgId);
        // "Abbrechen" stores nothing at all, the later steps included.
        EXPECT_EQ(c.stored ? CString(L"Neu") : CString(L"Pumpe"), info.Name);
        // StoreValues by itself does not close the window, whichever answer was given.
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
        d.DestroyWindow();
        delete dialog;
        dialog = nullptr;
        info.Name = L"Pumpe";
    }
}

TEST_F(ScreenProjectInfoDialog, ProgIdsThatNoUnitAnswersUnderAreRefused)
{
    WINDOW_REQUIRE_SCREEN();
    // Each text fails for its own reason: 0x1FF and 0xFF lie above 0xFE, 0 and -3 below 1, "abc"
    // and the empty text hold no number. "12abc" starts with a valid 12, so the whole text has to
    // be a number, not just its beginning.
    for (const wchar_t* typed : {L"0x1FF", L"abc", L"0", L"0xFF", L"", L"-3", L"12abc"}) {
        SCOPED_TRACE(U8(typed));
        ScriptedInfoDialog& d = Open(false);
        const std::string before = Blocks();
        d.m_ProgId.SetText(typed);
        // Name and memory change along with the bad ID. If OK stored field by field before
        // checking the ID, one of them would show up in the comparison.
        d.m_Name.SetText(L"Neu");
        Select(d.m_Memory, 0);
        {
            DialogScript script;
            script.Box(kProgIdRefused, IDOK);
            EXPECT_FALSE(d.StoreValues());
        }
        EXPECT_EQ(before, Blocks());
        EXPECT_FALSE(d.m_bModified);
        d.DestroyWindow();
        delete dialog;
        dialog = nullptr;
    }
    // The range's ends are taken.
    for (const wchar_t* typed : {L"0x01", L"0xFE", L"254", L"1"}) {
        SCOPED_TRACE(U8(typed));
        ScriptedInfoDialog& d = Open(false);
        d.m_ProgId.SetText(typed);
        EXPECT_TRUE(d.StoreValues());
        EXPECT_EQ(CStringHelper::ToInt(typed), config.ProgId);
        d.DestroyWindow();
        delete dialog;
        dialog = nullptr;
    }
}

// Codes 1 and 2 share the list entry "CAN". Storing by list entry alone would turn an untouched 1
// into 2 and set the flags, so an unchanged selection has to keep the stored code.
TEST_F(ScreenProjectInfoDialog, OkWithoutAChangeKeepsTheInterfaceBoxAndSetsNoFlag)
{
    WINDOW_REQUIRE_SCREEN();
    for (int iface : {1, 2, 0}) {
        SCOPED_TRACE(iface);
        config.ProgInterface = iface;
        ScriptedInfoDialog& d = Open(false);
        EXPECT_EQ(iface == 0 ? CString(L"Seriell") : CString(L"CAN"), Shown(d.m_Interface));
        const std::string before = Blocks();
        ASSERT_TRUE(d.StoreValues());
        EXPECT_EQ(before, Blocks());
        EXPECT_FALSE(d.m_bModified);
        EXPECT_FALSE(d.m_bHardwareChanged);
        EXPECT_FALSE(d.m_bBusChanged);
        d.DestroyWindow();
        delete dialog;
        dialog = nullptr;
    }
    // The box project switched to "Seriell" and the serial one to "CAN".
    struct CASE
    {
        // "chosen" is a list index, the other two are stored codes. In {0, 1, 2} a serial project
        // gets list entry 1, "CAN", and ends up with code 2.
        int stored, chosen, result;
    } cases[] = {{1, 0, 0}, {0, 1, 2}, {2, 0, 0}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.stored);
        config.ProgInterface = c.stored;
        ScriptedInfoDialog& d = Open(false);
        Select(d.m_Interface, c.chosen);
        ASSERT_TRUE(d.StoreValues());
        EXPECT_EQ(c.result, config.ProgInterface);
        EXPECT_TRUE(d.m_bModified);
        EXPECT_TRUE(d.m_bBusChanged);
        d.DestroyWindow();
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(ScreenProjectInfoDialog, TheCanOpenRoleIsStoredWithOkOnly)
{
    WINDOW_REQUIRE_SCREEN();
    config.CanProtocol = 1;
    // Bit 0 is clear, so the role shows as "Slave". Bit 4 is set as a neighbour that must survive:
    // 0x10 with the master bit added gives 0x11.
    config.ConfigFlags.SetFlags(0x10);
    ScriptedInfoDialog& d = Open();
    EXPECT_EQ(CString(L"Slave"), Shown(d.m_Role));
    Select(d.m_Role, 0);
    EXPECT_EQ(0x10ull, config.ConfigFlags.GetFlags()) << "choosing writes nothing yet";
    ASSERT_TRUE(d.StoreValues());
    EXPECT_EQ(0x11ull, config.ConfigFlags.GetFlags()) << "only bit 0 changes";
    EXPECT_TRUE(d.m_bModified);
    EXPECT_TRUE(d.m_bBusChanged) << "the CANopen dictionary depends on the role";
}

TEST_F(ScreenProjectInfoDialog, ApplyingATemplateRebuildsTheHardwarePart)
{
    WINDOW_REQUIRE_SCREEN();
    // None of these is the fixture's default, so a template that reset the bus settings would be
    // noticed at the end of the test.
    config.ProgId = 0x33;
    config.EcuBaudCode = 5;
    config.CanProtocol = 2;
    config.ConfigFlags.SetFlags(0x5);
    ScriptedInfoDialog& d = Open();
    // The hardware already configured rebuilds nothing.
    ASSERT_TRUE(d.StoreValues());
    EXPECT_FALSE(d.m_bHardwareChanged);
    ASSERT_EQ(1, (int)config.Inputs.GetSize());
    // The project's hardware name and the selected template are both "Plain", so OK leaves the
    // module lists alone and keeps modules the user has edited.
    EXPECT_EQ(CString(L"Kept"), config.Inputs[0].Name);

    // The same dialog stores a second time, now with another template. Link and info text follow
    // the selection at once; the blocks change in StoreValues.
    Select(d.m_Hardware, 2);
    EXPECT_EQ(CString(L"https://example.invalid/datenblatt.pdf"), d.GetLinkText());
    ASSERT_TRUE(d.StoreValues());
    EXPECT_TRUE(d.m_bHardwareChanged);
    EXPECT_FALSE(d.m_bModified) << "applying a template is a flag of its own";
    EXPECT_EQ(CString(L"VALID;NEW_LOGIC;CAN_LOG_DATA;"), config.FlagsText);
    EXPECT_EQ(CString(L"Steuerger\u00e4t 12"), config.Name);
    EXPECT_EQ(CString(L"V 2.1"), config.Version);
    EXPECT_EQ(CString(L"2023/04/05"), config.Date);
    EXPECT_EQ(CString(L"0x0ABC"), config.DeviceId);
    EXPECT_EQ(templates[2].description, config.Description);
    // Each module reads flags:name/symbol/muted modules and ends with ";". In the first one
    // "AnaIn;Frequenz" is a single field of muted modules that holds a semicolon itself. The
    // search for "1:DigIn" cuts off everything before the lists; if it is not found, substr throws
    // and the test fails.
    EXPECT_EQ(std::string("1:DigIn/Taster/AnaIn;Frequenz;1:AnaIn/Poti/;|2:DigOut/Lampe/;|4:CanDisplay/Display/DigOut;|"),
              Describe(info, history, config).substr(Describe(info, history, config).find("1:DigIn")));
    for (auto* list : {&config.Inputs, &config.Outputs, &config.Modules})
        for (INT_PTR i = 0; i < list->GetSize(); ++i) {
            // These fields are not in the text compared above, so they are checked one by one:
            // modules from a template start without symbol file, reference or alternate names.
            EXPECT_TRUE(list->GetAt(i).SymbolFile.IsEmpty());
            EXPECT_EQ(0, list->GetAt(i).RefID);
            EXPECT_TRUE(list->GetAt(i).AlternateNames.IsEmpty());
        }
    // Bus and memory settings stay.
    EXPECT_EQ(0x33, config.ProgId);
    EXPECT_EQ(5, config.EcuBaudCode);
    EXPECT_EQ(2, config.CanProtocol);
    EXPECT_EQ(0x5ull, config.ConfigFlags.GetFlags());

    // Without data logging the flags text ends after NEW_LOGIC; the "Plain"
    // template's lists replace the three lists.
    CHardwareConfig plain = templates[0];
    // Changed on a copy, so the installed template keeps its setting.
    plain.dataLog = false;
    d.ApplyHardwareTemplate(plain);
    EXPECT_EQ(CString(L"VALID;NEW_LOGIC;"), config.FlagsText);
    EXPECT_EQ(CString(L"2021/03/07"), config.Date);
    EXPECT_EQ(CString(L"0x00FF"), config.DeviceId);
    EXPECT_EQ(2, (int)config.Inputs.GetSize());
    // The template applied before had one output. Zero here shows that the lists are emptied first
    // and not merely added to.
    EXPECT_EQ(0, (int)config.Outputs.GetSize());
    EXPECT_EQ(1, (int)config.Modules.GetSize());
    EXPECT_EQ(CString(L"M"), config.Inputs[1].MuteModules);
}

TEST_F(ScreenProjectInfoDialog, OfTwoTemplatesWithOneNameTheLaterIsChosen)
{
    WINDOW_REQUIRE_SCREEN();
    // Added before Open so that it is in the hardware list. Positions 0 and 3 are then both named
    // "Plain", and 3 is expected; its different address shows that the link comes from the same
    // entry.
    CHardwareConfig twin = templates[2];
    twin.name = L"Plain";
    twin.url = L"http://example.invalid/zwilling";
    templates.Add(twin);
    ScriptedInfoDialog& d = Open();
    EXPECT_EQ(3, d.m_Hardware.GetCurSel());
    EXPECT_EQ(CString(L"http://example.invalid/zwilling"), d.GetLinkText());
    config.Name = L"Unbekannt";
    // Shows the changed blocks again in the open dialog. With an unknown name, the link and info
    // text of the previous selection must go too, not just the selection itself.
    d.ShowValues();
    EXPECT_EQ(-1, d.m_Hardware.GetCurSel());
    EXPECT_TRUE(d.GetLinkText().IsEmpty());
    EXPECT_TRUE(d.m_HardwareInfo.GetText().IsEmpty());
    const std::string before = Blocks();
    ASSERT_TRUE(d.StoreValues());
    EXPECT_EQ(before, Blocks()) << "no template, no change of the hardware part";
}

TEST_F(ScreenProjectInfoDialog, HistoryLinesWaitForOk)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedInfoDialog& d = Open();
    // The second item has a version and nothing else: empty name and remark are still a valid
    // line, unlike a cancelled entry.
    d.items = {{L"1.1", L"Ann", L"Pumpe"}, {L"1.2", L"", L""}, {L"2.0", L"Bob", L"Neu \u00e4"}};
    const std::string before = Blocks();
    for (int i = 0; i < 3; ++i)
        ::SendMessageW(d.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CProjectInfoDialog::IDC_VERSION_BUTTON, BN_CLICKED),
                       (LPARAM)d.m_VersionButton.GetSafeHwnd());
    // A cancelled entry adds nothing.
    ::SendMessageW(d.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CProjectInfoDialog::IDC_VERSION_BUTTON, BN_CLICKED),
                   (LPARAM)d.m_VersionButton.GetSafeHwnd());
    EXPECT_EQ(before, Blocks());
    // One title row, one stored line and three waiting lines make five, so the newest is in row 4.
    // The cancelled fourth press added none.
    ASSERT_EQ(5, d.m_History.GetRows());
    EXPECT_EQ(CString(L"2.0"), d.m_History.GetCellString(1, 4));
    ASSERT_TRUE(d.StoreValues());
    EXPECT_TRUE(d.m_bModified);
    // The stored line stays first and the three new ones are appended, which is why the checks
    // below compare entry i with history index i + 1.
    ASSERT_EQ(4, (int)history.Date.GetSize());
    const std::regex day("\\d{4}-\\d\\d-\\d\\d");
    const CString today = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"YYYY-MM-DD");
    const wchar_t* versions[] = {L"1.1", L"1.2", L"2.0"};
    const wchar_t* names[] = {L"Ann", L"", L"Bob"};
    const wchar_t* remarks[] = {L"Pumpe", L"", L"Neu \u00e4"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::regex_match(U8(history.Date[i + 1]), day)) << U8(history.Date[i + 1]);
        EXPECT_EQ(today, history.Date[i + 1]);
        EXPECT_EQ(CString(versions[i]), history.Version[i + 1]);
        EXPECT_EQ(CString(names[i]), history.Name[i + 1]);
        EXPECT_EQ(CString(remarks[i]), history.ChangeName[i + 1]);
    }
    EXPECT_EQ(CString(L"1.0"), history.Version[0]);
}

// Runs the dialog modally; once it shows, the steps run one after the other.
INT_PTR RunWith(CDialog& dialog, std::vector<std::function<bool()>> steps)
{
    // DoModal blocks, so the steps run from a timer script while the dialog has its own message
    // loop. A step that returns true is done; one that returns false is tried again. The first
    // added step waits for the window to show, and the last never finishes, acting as a watchdog.
    DWORD start = ::GetTickCount();
    steps.insert(steps.begin(), [&dialog] { return dialog.GetSafeHwnd() && ::IsWindowVisible(dialog.GetSafeHwnd()); });
    steps.push_back([&dialog, start] {
        // After 15 seconds the dialog is ended with IDABORT, so a click that did not work gives a
        // failed test and not one that hangs. The unsigned difference stays right even if the tick
        // count wraps.
        if (::GetTickCount() - start > 15000 && dialog.GetSafeHwnd()) {
            ADD_FAILURE() << "the dialog did not close";
            dialog.EndDialog(IDABORT);
        }
        return false;
    });
    TestTimerScript script(std::move(steps));
    return dialog.DoModal();
}

TEST_F(ScreenProjectInfoDialog, CancelLeavesEveryBlockAsItWas)
{
    WINDOW_REQUIRE_SCREEN();
    config.CanProtocol = 1;
    const std::string before = Blocks();
    // Built on the stack because DoModal creates and destroys the window itself; the fixture's
    // pointer stays null.
    ScriptedInfoDialog d(&info, &history, &config);
    d.m_pTemplates = &templates;
    d.items = {{L"1.1", L"Ann", L"a"}, {L"1.2", L"Bob", L"b"}, {L"1.3", L"Cy", L"c"}};
    // Touches text fields, lists and history in one go, so that any handler writing to the blocks
    // ahead of OK would be caught. The three button clicks use up the three items.
    INT_PTR result = RunWith(d, {[&] {
                                     d.m_Name.SetText(L"Anders");
                                     d.m_ProgId.SetText(L"0x44");
                                     Select(d.m_Role, 0);
                                     Select(d.m_Hardware, 2);
                                     Select(d.m_Memory, 2);
                                     Select(d.m_Interface, 0);
                                     for (int i = 0; i < 3; ++i)
                                         d.m_VersionButton.SendMessageW(BM_CLICK);
                                     return true;
                                 },
                                 [&] {
                                     // A real click on the button, so the dialog's own way of
                                     // closing is tested and not a direct call.
                                     ClickReal(d.m_Cancel.GetSafeHwnd());
                                     return true;
                                 }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(before, Blocks());
    EXPECT_FALSE(d.m_bModified || d.m_bHardwareChanged || d.m_bBusChanged);
}

TEST_F(ScreenProjectInfoDialog, OkStoresAndReportsTheChanges)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedInfoDialog d(&info, &history, &config);
    d.m_pTemplates = &templates;
    d.items = {{L"1.1", L"Ann", L"a"}};
    INT_PTR result = RunWith(d, {[&] {
                                     // From protocol 0 to 2 sets both the modified and the bus
                                     // flag. The hardware stays "Plain", so its flag remains
                                     // false.
                                     Select(d.m_Protocol, 2);
                                     d.m_VersionButton.SendMessageW(BM_CLICK);
                                     return true;
                                 },
                                 [&] {
                                     ClickReal(d.m_OK.GetSafeHwnd());
                                     return true;
                                 }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(2, config.CanProtocol);
    EXPECT_EQ(2, (int)history.Date.GetSize());
    EXPECT_TRUE(d.m_bModified);
    EXPECT_TRUE(d.m_bBusChanged);
    EXPECT_FALSE(d.m_bHardwareChanged);
}

TEST_F(ScreenProjectInfoDialog, OnlyWebLinksReachTheShell)
{
    WINDOW_REQUIRE_SCREEN();
    std::vector<CString> opened;
    // The opener is shared by all dialogs of the class. This one records the address and starts no
    // browser; it refers to a local list, so it is taken out again at the end of the test.
    CProjectInfoDialog::SetLinkOpener([&opened](const CString& url) { opened.push_back(url); });
    struct CASE
    {
        const wchar_t* url;
        bool opens;
    } cases[] = {
        {L"https://example.invalid/datenblatt.pdf", true},
        {L"HTTP://example.invalid/a", true},
        {L"file:///C:/Windows/system32/calc.exe", false},
        {L"C:\\Windows\\system32\\calc.exe", false},
        {L"\\\\server\\share\\tool.exe", false},
        {L"javascript:alert(1)", false},
        {L"http://", false},
        {L"", false},
    };
    templates[0].url = L"";
    for (const CASE& c : cases) {
        SCOPED_TRACE(U8(c.url));
        templates[0].url = c.url;
        opened.clear();
        ScriptedInfoDialog& d = Open();
        d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpUntil([] { return false; }, 100);
        // An address that does not open is still shown as text. The refusal takes effect at the
        // cursor and the click.
        EXPECT_EQ(CString(c.url), d.GetLinkText());
        CRect link = d.GetLinkRect();
        if (*c.url) {
            EXPECT_FALSE(link.IsRectEmpty());
        }
        // A real click on the link's middle.
        CPoint middle = link.IsRectEmpty() ? CPoint(0, 0) : link.CenterPoint();
        if (!link.IsRectEmpty()) {
            // The hand over an address the dialog opens, the arrow otherwise.
            HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW), hand = ::LoadCursorW(nullptr, IDC_HAND);
            ::SetCursor(arrow);
            ::SendMessageW(d.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(middle.x, middle.y));
            EXPECT_EQ(c.opens ? hand : arrow, ::GetCursor());
            ClickReal(d.GetSafeHwnd(), middle.x, middle.y);
            // The wait ends as soon as an address is recorded. Where none is expected it runs its
            // full 300 ms, so that a late opening would still be seen.
            PumpUntil([&] { return !opened.empty(); }, c.opens ? 3000 : 300);
        }
        if (c.opens) {
            ASSERT_EQ(1u, opened.size());
            EXPECT_EQ(CString(c.url), opened[0]);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        // Beside the link nothing opens.
        opened.clear();
        // Called directly with a point below and to the right of the link, which lies outside the
        // rectangle even when that is empty.
        EXPECT_FALSE(d.ClickLink(CPoint(link.right + 5, link.bottom + 5)));
        EXPECT_TRUE(opened.empty());
        d.DestroyWindow();
        delete dialog;
        dialog = nullptr;
    }
    CProjectInfoDialog::SetLinkOpener(nullptr);
}

TEST_F(ScreenProjectInfoDialog, FixtureProjectsShowTheirValues)
{
    WINDOW_REQUIRE_SCREEN();
    for (int version : {1, 3, 6, 7}) {
        SCOPED_TRACE(version);
        projtest::TempDir dir;
        CString name = CStringHelper::Format(L"project_v%d.vdp", version);
        CString path = dir.File(name);
        // The dialog's project is loaded from a copy in a temporary directory, so the fixture file
        // itself is not opened as a project.
        ASSERT_TRUE(projtest::WriteAll(path, projtest::ReadAll(projtest::Fixture(name))));
        CProjectSections project;
        {
            // The block ends the file object before the dialog opens; from then on the dialog
            // works on the loaded sections alone.
            CProjectFile file;
            ASSERT_TRUE(file.Open(path, true));
            ASSERT_TRUE(project.Load(file));
        }
        ScriptedInfoDialog d(&project.info, &project.history, &project.config);
        d.m_pTemplates = &templates;
        ASSERT_TRUE(d.Create(CProjectInfoDialog::IDD, nullptr));
        EXPECT_EQ(CStringHelper::Format(L"O'Neil v%d", version), d.m_Name.GetText());
        EXPECT_EQ(CString(L"Fixture"), d.m_Info.GetText());
        EXPECT_EQ(CString(L"0x20"), d.m_ProgId.GetText());
        // "0x4C00" in capitals is no layout name of the file: the default.
        EXPECT_EQ(1, d.m_Memory.GetCurSel());
        CString rate;
        d.m_Baudrate.GetLBText(d.m_Baudrate.GetCurSel(), rate);
        EXPECT_EQ(CString(L"100 KBit/s"), rate);
        EXPECT_EQ(1, d.m_Interface.GetCurSel());
        EXPECT_EQ(0, d.m_Protocol.GetCurSel());
        // The project's hardware name matches none of the three templates, so nothing is selected.
        EXPECT_EQ(-1, d.m_Hardware.GetCurSel());
        ASSERT_EQ(2, d.m_History.GetRows());
        EXPECT_EQ(CString(L"2020"), d.m_History.GetCellString(0, 1));
        EXPECT_EQ(CString(L"1.0"), d.m_History.GetCellString(1, 1));
        EXPECT_EQ(CString(L"First"), d.m_History.GetCellString(2, 1));
        EXPECT_EQ(CString(L"Jo"), d.m_History.GetCellString(3, 1));
        d.DestroyWindow();
    }
}

TEST_F(ScreenProjectInfoDialog, MemoryIndexTwoComesBackFromTheFile)
{
    WINDOW_REQUIRE_SCREEN();
    projtest::TempDir dir;
    CString path = dir.File(L"speicher.vdp");
    CProjectSections saved;
    saved.info.Name = L"Speicher";
    // Differs from the code chosen below, so that finding 3 afterwards proves the store.
    saved.config.EcuBaudCode = 4;
    {
        ScriptedInfoDialog d(&saved.info, &saved.history, &saved.config);
        d.m_pTemplates = &templates;
        ASSERT_TRUE(d.Create(CProjectInfoDialog::IDD, nullptr));
        Select(d.m_Memory, 2);
        // No notification is sent here: StoreValues reads the bit rate from the list itself. Index
        // 2 is "100 KBit/s" and becomes code 3.
        d.m_Baudrate.SetCurSel(2);
        ASSERT_TRUE(d.StoreValues());
        d.DestroyWindow();
    }
    EXPECT_EQ(2, saved.config.MemoryLayout);
    EXPECT_EQ(3, saved.config.EcuBaudCode);
    {
        // The inner block closes the file after saving, before it is opened again for reading.
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(saved.Save(file));
    }
    CProjectSections loaded;
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        ASSERT_TRUE(loaded.Load(file));
    }
    EXPECT_EQ(2, loaded.config.MemoryLayout);
    EXPECT_EQ(3, loaded.config.EcuBaudCode);
    ScriptedInfoDialog d(&loaded.info, &loaded.history, &loaded.config);
    d.m_pTemplates = &templates;
    ASSERT_TRUE(d.Create(CProjectInfoDialog::IDD, nullptr));
    CString memory, rate;
    d.m_Memory.GetLBText(d.m_Memory.GetCurSel(), memory);
    // Needs a selection, since the index goes to GetLBText unchecked. Code 3 has a list entry, so
    // there is one.
    d.m_Baudrate.GetLBText(d.m_Baudrate.GetCurSel(), rate);
    EXPECT_EQ(CString(L"0x6000"), memory);
    EXPECT_EQ(CString(L"100 KBit/s"), rate);
    d.DestroyWindow();
}

TEST_F(ScreenProjectInfoDialog, PictureShowsTheBandAndTheLink)
{
    WINDOW_REQUIRE_SCREEN();
    config.Name = L"Steuerger\u00e4t 12";
    config.CanProtocol = 1;
    ScriptedInfoDialog& d = Open();
    HWND window = d.GetSafeHwnd();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 400);
    RECT r;
    ::GetWindowRect(window, &r);
    ASSERT_TRUE(SaveScreenBmp("project_info.bmp", r));

    // The device context covers the whole screen, so the helper converts client coordinates before
    // it reads a pixel. What is tested is what is really displayed, which needs the window
    // uncovered.
    HDC screen = ::GetDC(nullptr);
    auto at = [&](int x, int y) {
        POINT p = {x, y};
        ::ClientToScreen(window, &p);
        return ::GetPixel(screen, p.x, p.y);
    };
    // The logo's background colour in the band's logo area.
    CRect logo = d.m_Frame.GetLogoRect();
    // One pixel of exactly this colour is enough, and the search stops there.
    bool logoColour = false;
    for (int x = logo.left; x < logo.right && !logoColour; ++x)
        for (int y = logo.top; y < logo.bottom && !logoColour; ++y)
            logoColour = at(x, y) == RGB(0x13, 0x65, 0xC9);
    EXPECT_TRUE(logoColour) << "logo area " << logo.left << "," << logo.top << "-" << logo.right << "," << logo.bottom;
    // The link written in its colour, inside the link rectangle only.
    CRect link = d.GetLinkRect();
    ASSERT_FALSE(link.IsRectEmpty());
    // Each comparison adds 0 or 1. Just pixels of the exact link colour count, so smoothed glyph
    // edges are left out and the limit of 20 below is modest. LINK_COLOUR is a COLORREF, so
    // 0xA04040 means red 0x40, green 0x40, blue 0xA0.
    int inLink = 0, outside = 0;
    for (int y = link.top; y < link.bottom; ++y)
        for (int x = link.left; x < link.right; ++x)
            inLink += at(x, y) == CProjectInfoDialog::LINK_COLOUR;
    // Six rows, starting two pixels below the rectangle.
    for (int y = link.bottom + 2; y < link.bottom + 8; ++y)
        for (int x = link.left; x < link.right; ++x)
            outside += at(x, y) == CProjectInfoDialog::LINK_COLOUR;
    CNoxSettings look;
    // Has to be read before ReleaseDC, because the helper uses that device context.
    const COLORREF besideLink = at(link.right + 3, link.top + 1);
    ::ReleaseDC(nullptr, screen);
    EXPECT_GT(inLink, 20);
    EXPECT_EQ(0, outside);
    EXPECT_EQ(look.Col_MainBackground, besideLink);
}

TEST(ScreenHistoryItemDialog, TakesTheThreeTextsOnOk)
{
    WINDOW_REQUIRE_SCREEN();
    // Both runs type the same texts and differ in the button pressed. Each has a new dialog, so
    // nothing from the OK run can show up in the cancelled one.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CHistoryItemDialog dialog;
        INT_PTR result = RunWith(dialog, {[&] {
                                             dialog.SetDlgItemText(CHistoryItemDialog::IDC_VERSION, L"3.1");
                                             dialog.SetDlgItemText(CHistoryItemDialog::IDC_NAME, L"J\u00fcrgen");
                                             dialog.SetDlgItemText(CHistoryItemDialog::IDC_REMARK, L"Stra\u00dfe");
                                             HWND window = dialog.GetSafeHwnd();
                                             ::RedrawWindow(window, nullptr, nullptr,
                                                            RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                                             PumpUntil([] { return false; }, 300);
                                             RECT r;
                                             ::GetWindowRect(window, &r);
                                             // The picture is saved in the OK run alone, as both
                                             // runs look the same at this point.
                                             if (ok) {
                                                 EXPECT_TRUE(SaveScreenBmp("history_item.bmp", r));
                                             }
                                             return true;
                                         },
                                         [&] {
                                             ClickReal((ok ? dialog.m_OK : dialog.m_Cancel).GetSafeHwnd());
                                             return true;
                                         }});
        EXPECT_EQ(ok ? IDOK : IDCANCEL, result);
        // After Cancel the members are still empty although the fields were filled, so the texts
        // are taken over on OK and not while typing.
        EXPECT_EQ(ok ? CString(L"3.1") : CString(), dialog.m_strVersion);
        EXPECT_EQ(ok ? CString(L"J\u00fcrgen") : CString(), dialog.m_strName);
        EXPECT_EQ(ok ? CString(L"Stra\u00dfe") : CString(), dialog.m_strRemark);
    }
}

} // namespace
