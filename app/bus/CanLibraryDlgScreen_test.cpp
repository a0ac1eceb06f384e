/*
 * Runs the CAN library dialog modally on a screen and checks what its grid shows, what it hands
 * back in m_aMessages and what it leaves in the library file and the settings. Each test puts a
 * library path into "Path_CanLib" before the dialog is shown, then passes RunModal a step that
 * works the grid by column and line and closes the dialog. Where questions are expected, a
 * DialogScript is filled beforehand with the answers in the order they will be asked. Control
 * texts and states are copied into locals inside the step, because the windows are gone once
 * RunModal returns.
 */
#include "BusTestUtil.h"
#include "CanLibraryDlg.h"
#include "QorAppSettings.h"
#include "DialogSeamTestUtil.h"
#include "StockDialogTestUtil.h"

using namespace bustest;
using namespace stockdialogtest;
using seamtest::DialogScript;

namespace {

// The dialog with OK reachable from a test step.
class CTestLibraryDlg : public CCanLibraryDlg
{
public:
    using CCanLibraryDlg::CCanLibraryDlg;
    void Ok() { OnOK(); }
};

// A library with one group "Motor": two Tx and one Rx variable, the
// identifier 0x12 as a standard and as an extended one.
CString MakeFixture(const TempDir& dir)
{
    const CString path = dir.File(L"fixture.kcl");
    CCanLibrary library;
    // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in a
    // function that returns a CString.
    EXPECT_TRUE(library.Create(path));
    EXPECT_TRUE(library.AddGroup(L"Motor"));
    EXPECT_TRUE(library.AddGroup(L"Getriebe"));
    // After the name come Tx, identifier, offset, length and extended: here Tx, 0x12, bit 8, 16
    // bits, standard.
    EXPECT_TRUE(library.AddVariable(L"Motor", Variable(L"Drehzahl", true, 0x12, 8, 16, false)));
    EXPECT_TRUE(library.AddVariable(L"Motor", Variable(L"\u00d6ldruck", false, 0x12, 3, 1, true)));
    EXPECT_TRUE(library.AddVariable(L"Motor", Variable(L"Temperatur", true, 0x7FF, 0, 12, false)));
    EXPECT_TRUE(library.Commit());
    return path;
}

int FindLine(CCanLibraryDlg& dlg, int column, LPCWSTR text)
{
    for (int y = 1; y < dlg.GetGrid().GetRows(); ++y)
        if (dlg.GetCell(column, y) == text)
            return y;
    return -1;
}

std::string Hint(CCanLibraryDlg& dlg)
{
    return Narrow(CString(Text(Item(dlg, CCanLibraryDlg::IDC_HINT)).c_str()));
}

} // namespace

TEST(ScreenCanLibraryDlg, PickModeShowsIdentifiersAndReturnsTheTickedVariablesTxFirst)
{
    KELMIO_REQUIRE_SCREEN();
    TempDir dir;
    CQorAppSettings settings;
    settings.Set(L"Path_CanLib", RyVariant().Set(MakeFixture(dir)));
    CTestLibraryDlg dlg(&settings);
    std::string hint;
    bool shot = false;
    INT_PTR result = RunModal(dlg, {[&] {
        int motor = FindLine(dlg, 0, L"Motor");
        EXPECT_EQ(2, motor);   // by name: Getriebe, Motor
        EXPECT_EQ(CString(L"PATH"), dlg.GetLineType(motor));
        dlg.OnGridLButtonDown(0, motor);
        EXPECT_EQ(1, dlg.GetView());
        hint = Hint(dlg);
        int std = FindLine(dlg, 1, L"Drehzahl");
        int ext = FindLine(dlg, 1, L"\u00d6ldruck");
        int temp = FindLine(dlg, 1, L"Temperatur");
        // Both variables have the number 0x12; only the padding tells them apart, three hex digits
        // for a standard identifier and eight for an extended one.
        EXPECT_EQ(CString(L"0x012"), dlg.GetCell(2, std));
        EXPECT_EQ(CString(L"0x00000012"), dlg.GetCell(2, ext));
        EXPECT_EQ(CString(L"Bit 3"), dlg.GetCell(3, ext));
        EXPECT_EQ(CString(L"1 Bits"), dlg.GetCell(4, ext));
        EXPECT_EQ(CString(L"X"), dlg.GetCell(5, ext));
        EXPECT_EQ(CString(L"-"), dlg.GetCell(5, std));
        // Up line, Tx heading, the Tx variables by name, Rx heading, Rx.
        EXPECT_EQ(CString(L"UPLINK"), dlg.GetLineType(1));
        EXPECT_EQ(3, std);
        EXPECT_EQ(4, temp);
        EXPECT_EQ(6, ext);
        EXPECT_EQ(CString(L"TX"), dlg.GetLineType(std));
        EXPECT_EQ(CString(L"RX"), dlg.GetLineType(ext));
        // The Rx variable is ticked before the Tx one, so Tx first in m_aMessages cannot come from
        // the order of ticking.
        dlg.GetGrid().SetCheckboxCheck(0, ext, true);
        dlg.GetGrid().SetCheckboxCheck(0, std, true);
        dlg.GetGrid().Redraw();
        shot = Snapshot(dlg, "canlib_dialog.bmp");
        dlg.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(shot);
    // The picture: the icons' green stays transparent, and the texts, the
    // check marks and the frames are drawn in dark pixels.
    BmpFile picture;
    ASSERT_TRUE(picture.Read("..\\canlib_dialog.bmp"));
    int greens = 0, darks = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            COLORREF c = picture.At(x, y);
            greens += c == RGB(0, 255, 0);
            // The sum of the three channels is compared with 200: a grey of 66 each (198) counts
            // as dark, one of 67 each (201) does not.
            darks += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    EXPECT_GT(picture.width, 300);
    EXPECT_EQ(0, greens);
    EXPECT_GT(darks, 2000);
    EXPECT_EQ("Bitte w\u00e4hlen Sie die zu importierende Variable aus.", hint);
    ASSERT_EQ(2, dlg.m_aMessages.GetSize());
    EXPECT_EQ(CString(L"Drehzahl"), dlg.m_aMessages[0].VarName);
    EXPECT_TRUE(dlg.m_aMessages[0].IsTx);
    EXPECT_EQ(0x12u, dlg.m_aMessages[0].MsgID);
    EXPECT_FALSE(dlg.m_aMessages[0].Extended);
    EXPECT_EQ(8, dlg.m_aMessages[0].Offset);
    EXPECT_EQ(16, dlg.m_aMessages[0].Length);
    EXPECT_EQ(CString(L"\u00d6ldruck"), dlg.m_aMessages[1].VarName);
    EXPECT_FALSE(dlg.m_aMessages[1].IsTx);
    EXPECT_EQ(0x12u, dlg.m_aMessages[1].MsgID);
    EXPECT_TRUE(dlg.m_aMessages[1].Extended);
    EXPECT_EQ(3, dlg.m_aMessages[1].Offset);
    EXPECT_EQ(1, dlg.m_aMessages[1].Length);
}

TEST(ScreenCanLibraryDlg, ADoubleClickOnAVariablePicksItAndCloses)
{
    KELMIO_REQUIRE_SCREEN();
    TempDir dir;
    CQorAppSettings settings;
    settings.Set(L"Path_CanLib", RyVariant().Set(MakeFixture(dir)));
    CTestLibraryDlg dlg(&settings);
    INT_PTR result = RunModal(dlg, {[&] {
        dlg.OnGridLButtonDown(0, FindLine(dlg, 0, L"Motor"));
        // No box was ticked, so the one variable returned is owed to the double click, which also
        // ends the dialog with IDOK.
        dlg.OnGridLButtonDblClk(1, FindLine(dlg, 1, L"Temperatur"));
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(1, dlg.m_aMessages.GetSize());
    EXPECT_EQ(CString(L"Temperatur"), dlg.m_aMessages[0].VarName);
    EXPECT_EQ(0x7FFu, dlg.m_aMessages[0].MsgID);
    EXPECT_EQ(12, dlg.m_aMessages[0].Length);
}

TEST(ScreenCanLibraryDlg, StoringReportsStoredAndRefusedNames)
{
    KELMIO_REQUIRE_SCREEN();
    TempDir dir;
    const CString path = MakeFixture(dir);
    CQorAppSettings settings;
    settings.Set(L"Path_CanLib", RyVariant().Set(path));
    CTestLibraryDlg dlg(&settings);
    dlg.m_bStoreMode = true;
    for (LPCWSTR name : {L"Neu Eins", L"\u00d6ldruck", L"O'Neil"}) {
        CCanLibraryDlg::LIB_CAN_MSG m;
        m.VarName = name;
        m.MsgID = 0x100;
        m.IsTx = true;   // the taken name is an Rx variable: refused all the same
        m.Length = 8;
        dlg.m_aMessages.Add(m);
    }
    bool newLine = false;
    DialogScript script;
    script.Box(L"Bitte w\u00e4hlen Sie zuerst eine Gruppe aus.", IDOK)
        .Box(L"Ergebnis des Imports:\n\n2 Nachrichten erfolgreich importiert.\n"
             L"1 Nachrichten wegen doppelten Namen nicht importiert.", IDOK);
    INT_PTR result = RunModal(dlg, {[&] {
        newLine = dlg.GetLineType(dlg.GetGrid().GetRows() - 1) == L"NEW";
        // OK before a group was chosen writes nothing.
        dlg.Ok();
        EXPECT_EQ(1u, script.asked.size());
        EXPECT_TRUE(Shown(dlg));
        dlg.OnGridLButtonDown(0, FindLine(dlg, 0, L"Motor"));
        // In store mode a click on a group only selects it and the group list (view 0) stays; in
        // pick mode the same click opens the group (view 1).
        EXPECT_EQ(0, dlg.GetView());
        dlg.Ok();
        return true;
    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(newLine);
    EXPECT_TRUE(script.Done());
    CCanLibrary library;
    ASSERT_TRUE(library.Open(path));
    EXPECT_TRUE(library.VariableExists(L"Motor", L"Neu Eins", true));
    EXPECT_TRUE(library.VariableExists(L"Motor", L"O\u00b4Neil", true));
    EXPECT_FALSE(library.VariableExists(L"Motor", L"\u00d6ldruck", true));
}

TEST(ScreenCanLibraryDlg, ASettingThatDoesNotOpenIsEmptied)
{
    KELMIO_REQUIRE_SCREEN();
    TempDir dir;
    CQorAppSettings settings;
    settings.Set(L"Path_CanLib", RyVariant().Set(dir.File(L"fehlt.kcl")));
    CTestLibraryDlg dlg(&settings);
    std::string hint;
    bool importEnabled = true;
    bool emptied = false;
    DialogScript script;
    // The first file answers CreateLibrary, the other two answer the imports. The same file comes
    // twice, so the second import meets its own group and brings up the box.
    script.File(dir.File(L"neu.kcl"))
        .File(Fixture(L"library.exf"))
        .File(Fixture(L"library.exf"))
        .Box(L"Die Gruppe [Motor O\u00b4Neil] existiert bereits in der Bibliothek.", IDOK);
    INT_PTR result = RunModal(dlg, {[&] {
        // These three readings must come before CreateLibrary, which sets the path again and
        // enables the import.
        hint = Hint(dlg);
        emptied = settings.Get(L"Path_CanLib").GetString().IsEmpty() && dlg.GetLibPath().IsEmpty();
        importEnabled = ::IsWindowEnabled(Item(dlg, CCanLibraryDlg::IDC_IMPORT)) != FALSE;
        // "Neu" still works, and then the import is there.
        dlg.CreateLibrary();
        EXPECT_TRUE(::IsWindowEnabled(Item(dlg, CCanLibraryDlg::IDC_IMPORT)));
        dlg.ImportExf();
        dlg.ImportExf();
        Escape(dlg);
        return true;
    }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ("Bitte erstellen oder w\u00e4hlen Sie zun\u00e4chst eine Bibliothek.", hint);
    EXPECT_TRUE(emptied);
    EXPECT_FALSE(importEnabled);
    EXPECT_EQ(dir.File(L"neu.kcl"), settings.Get(L"Path_CanLib").GetString());
    EXPECT_TRUE(script.Done());
    // The group stands here once although it was imported twice, and it is kept although the
    // dialog was left with Escape.
    EXPECT_EQ(Sorted({"Version|1|DB-Version", "CAN_PATH|Motor O\u00b4Neil|Firma & S\u00f6hne"}),
              PropertyRows(dir.File(L"neu.kcl")));
}

TEST(ScreenCanLibraryDlg, GroupsAreCreatedRenamedAndDeleted)
{
    KELMIO_REQUIRE_SCREEN();
    TempDir dir;
    const CString path = MakeFixture(dir);
    CQorAppSettings settings;
    settings.Set(L"Path_CanLib", RyVariant().Set(path));
    CTestLibraryDlg dlg(&settings);
    dlg.m_bStoreMode = true;
    const CString exists = L"Die Gruppe [Motor] existiert bereits in der Bibliothek.";
    DialogScript script;
    script.TextLine(L"", true)
        .TextLine(L"Bremse")
        .TextLine(L"Motor").Box(exists, IDOK)
        .TextLine(L"Motor").Box(exists, IDOK)
        .TextLine(L"Antrieb")
        .Box(L"Wollen Sie die Gruppe [Getriebe] wirklich l\u00f6schen?", IDYES);
    INT_PTR result = RunModal(dlg, {[&] {
        const int rows = dlg.GetGrid().GetRows();
        dlg.OnGridLButtonDown(0, rows - 1);   // <Neu>, cancelled
        EXPECT_EQ(rows, dlg.GetGrid().GetRows());
        // The line for a new group is the last one and moves down with each group added, so its
        // number is taken afresh for each click.
        dlg.OnGridLButtonDown(0, dlg.GetGrid().GetRows() - 1);   // <Neu>
        dlg.OnGridLButtonDown(0, dlg.GetGrid().GetRows() - 1);   // an existing name
        EXPECT_EQ(1, FindLine(dlg, 0, L"Bremse"));
        // In the group list a click in column 1 renames and one in column 2 deletes. Lines are
        // looked up by name because creating a group shifts them.
        dlg.OnGridLButtonDown(1, FindLine(dlg, 0, L"Motor"));    // unchanged name
        dlg.OnGridLButtonDown(1, FindLine(dlg, 0, L"Motor"));
        dlg.OnGridLButtonDown(2, FindLine(dlg, 0, L"Getriebe"));
        Escape(dlg);
        return true;
    }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(script.Done());
    // Four text lines and a box for each of the two taken names make seven after the cancelled one
    // is counted in, and the delete question is the eighth, at index 7.
    ASSERT_EQ(8u, script.asked.size());
    // The delete question offers "Ja" and "Nein".
    EXPECT_EQ(std::vector<CString>({L"Ja", L"Nein"}), script.asked[7].ButtonTexts);
    EXPECT_EQ(Sorted({"Version|1|DB-Version", "CAN_PATH|Bremse|", "CAN_PATH|Antrieb|"}), PropertyRows(path));
    // All three variables belonged to Motor and moved with its rename; the deleted Getriebe had
    // none.
    EXPECT_EQ(3u, VariableRows(path).size());
}
