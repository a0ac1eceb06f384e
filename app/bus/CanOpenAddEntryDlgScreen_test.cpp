/*
 * Runs the add-entry dialog modally and drives it from inside: RunModal gets a list of lambdas
 * that read or fill the controls, press OK in code and record what the dialog asked. A
 * DialogScript holds the answers to its boxes in advance, so they must stand in the order in which
 * the checks raise them. One test goes through the refusals up to an accepted entry, the other
 * follows presets into the controls and on into the results.
 */
#include "BusTestUtil.h"
#include "CanOpenAddEntryDlg.h"
#include "DialogSeamTestUtil.h"
#include "StockDialogTestUtil.h"
#include "TestMsgSequence.h"

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

class CTestAddEntryDlg : public CCanOpenAddEntryDlg
{
public:
    using CCanOpenAddEntryDlg::CCanOpenAddEntryDlg;
    // OnOK is protected in the dialog; this makes it callable from a step without a click on the
    // button.
    void Ok() { OnOK(); }
};

// Sets index, name, kind and count but leaves the data type alone, so the result type comes from
// the preset. The kind is a list position (0 Variable, 1 Array, 2 Struct), and CB_SETCURSEL sends
// the dialog no CBN_SELCHANGE.
void Fill(CWnd& dlg, LPCWSTR index, LPCWSTR name, int kind, LPCWSTR count)
{
    ::SetWindowTextW(Item(dlg, CCanOpenAddEntryDlg::IDC_INDEX), index);
    ::SetWindowTextW(Item(dlg, CCanOpenAddEntryDlg::IDC_NAME), name);
    ::SendMessageW(Item(dlg, CCanOpenAddEntryDlg::IDC_KIND), CB_SETCURSEL, kind, 0);
    ::SetWindowTextW(Item(dlg, CCanOpenAddEntryDlg::IDC_COUNT), count);
}

// The questions the dialog asked since the last call, as sequence entries.
void Collect(DialogScript& script, size_t& seen, TestMsgSequence& sequence)
{
    // The position belongs to the caller and survives the call, so each question is listed once,
    // behind the step that raised it.
    for (; seen < script.asked.size(); ++seen)
        sequence.Add((script.asked[seen].eKind == CDialogSeam::KIND_MESSAGE ? "message: " : "question: ") +
                     Narrow(script.asked[seen].strText));
}

} // namespace

TEST(ScreenCanOpenAddEntryDlg, ChecksIndexCountNameAndKindInThisOrder)
{
    KELMIO_REQUIRE_SCREEN();
    const std::string range = "Die angegebene ID ist f\u00fcr den durch Benutzer erstellbaren ID-Bereich nicht "
                              "zul\u00e4ssig.";
    DialogScript script;
    // One Box each for 0x1FFF, 0x10000 and count 0; No to the empty name keeps the dialog open;
    // Yes and a Box serve the variable of 2; the last Yes lets the array through.
    script.Box(IDOK).Box(IDOK).Box(IDOK).YesNo(IDNO).YesNo(IDYES).Box(IDOK).YesNo(IDYES);
    CCanOpenAddEntryDlg::ENTRY_VALUES preset;
    preset.name = L"Name";
    preset.type = 36;   // not offered: UINT16 is shown
    preset.count = 1;
    CTestAddEntryDlg dlg(0x20, preset);
    TestMsgSequence sequence;
    size_t seen = 0;
    std::wstring shownIndex, shownType;
    auto step = [&](LPCWSTR index, LPCWSTR name, int kind, LPCWSTR count, const char* what) {
        // The arguments are copied because this lambda runs after step has returned; the dialog,
        // script and sequence outlive it and stay references.
        return [&, index, name, kind, count, what] {
            Fill(dlg, index, name, kind, count);
            sequence.Add(what);
            dlg.Ok();
            Collect(script, seen, sequence);
            return true;
        };
    };
    INT_PTR result = RunModal(dlg, {[&] {
                                        shownIndex = Text(Item(dlg, CCanOpenAddEntryDlg::IDC_INDEX));
                                        shownType = Text(Item(dlg, CCanOpenAddEntryDlg::IDC_TYPE));
                                        return true;
                                    },
                                    step(L"0x1FFF", L"A", 2, L"3", "ok 0x1FFF"),
                                    step(L"0x10000", L"A", 2, L"3", "ok 0x10000"),
                                    step(L"0x2000", L"", 2, L"0", "ok count 0"),
                                    step(L"0x2000", L"", 2, L"3", "ok empty name"),
                                    step(L"0x2000", L"", 0, L"2", "ok variable of 2"),
                                    step(L"0xFFFF", L"", 1, L"5", "ok array of 5")});
    sequence.Add(result == IDOK ? "end: OK" : "end: other");
    // Count 0 comes with an empty name yet raises just the count message, which proves that the
    // count is checked first. The variable of 2 shows the name question ahead of the kind check.
    EXPECT_TRUE(sequence.Matches({
        "ok 0x1FFF", "message: " + range,
        "ok 0x10000", "message: " + range,
        "ok count 0", "message: Die Anzahl muss mindestens 1 sein.",
        "ok empty name", "question: Der Name is leer. Wollen Sie ohne Namen fortfahren?",
        "ok variable of 2", "question: Der Name is leer. Wollen Sie ohne Namen fortfahren?",
        "message: Die Anzahl muss 1 mit Type Variable sein.",
        "ok array of 5", "question: Der Name is leer. Wollen Sie ohne Namen fortfahren?",
        "end: OK",
    }));
    EXPECT_EQ(L"0x0020", shownIndex);
    EXPECT_EQ(L"UINT16", shownType);
    EXPECT_EQ(0xFFFF, dlg.m_nResultIndex);
    EXPECT_EQ(1, dlg.m_nResultKind);
    EXPECT_EQ(5, dlg.m_nResultCount);
    EXPECT_EQ(8, dlg.m_wResultType);
    EXPECT_STREQ(L"CanOpen", script.asked[0].strCaption);
    EXPECT_EQ((UINT)MB_ICONHAND, script.asked[0].nFlags & MB_ICONMASK);
}

TEST(ScreenCanOpenAddEntryDlg, AcceptsTheFirstUserIndexAndShowsItsPicture)
{
    KELMIO_REQUIRE_SCREEN();
    CCanOpenAddEntryDlg::ENTRY_VALUES preset;
    preset.name = L"Drehzahl";
    preset.kind = 1;
    preset.type = 29;
    preset.count = 4;
    CTestAddEntryDlg dlg(0x2001, preset);
    std::wstring index, type, kind, count;
    bool shot = false;
    INT_PTR result = RunModal(dlg, {[&] {
        index = Text(Item(dlg, CCanOpenAddEntryDlg::IDC_INDEX));
        type = Text(Item(dlg, CCanOpenAddEntryDlg::IDC_TYPE));
        kind = Text(Item(dlg, CCanOpenAddEntryDlg::IDC_KIND));
        count = Text(Item(dlg, CCanOpenAddEntryDlg::IDC_COUNT));
        shot = Snapshot(dlg, "canopen_add_entry.bmp");
        ::SetWindowTextW(Item(dlg, CCanOpenAddEntryDlg::IDC_INDEX), L"0x2000");
        // Just the index was changed after the texts were read, so name and type in the results
        // prove that presets pass through OK.
        dlg.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(shot);
    EXPECT_EQ(L"0x2001", index);
    EXPECT_EQ(L"INT16", type);
    EXPECT_EQ(L"Array", kind);
    EXPECT_EQ(L"4", count);
    EXPECT_EQ(0x2000, dlg.m_nResultIndex);
    EXPECT_STREQ(L"Drehzahl", dlg.m_strResultName);
    EXPECT_EQ(29, dlg.m_wResultType);
}
