// The hardware-template editor over copies of the fixture templates
// (testdata/project/make_template_fixtures.py) in a folder of its own:
// "Neu", "HW Vererben", "Löschen", the closing question with its two
// answers, the port grids with their exclusions, adding, deleting and
// moving ports, the module dialog and the editor's picture. The questions
// are answered by scripts of the dialog seam; the grids are driven through
// their own notification hooks.
#include "DialogSeamTestUtil.h"
#include "HardwareConfig.h"
#include "NoxSettings.h"
#include "ProjectTestUtil.h"
#include "QorAppSettings.h"
#include "QorGridBits.h"
#include "ScreenBmpTestUtil.h"
#include "StringHelper.h"
#include "TestMsgSequence.h"
#include "ToolTemplateEditor.h"
#include "ToolTemplateEditorModulCOnfigDlg.h"
#include "WindowTestUtil.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using seamtest::DialogScript;

namespace {

const wchar_t* const kExists =
    L"Die angegebene Datei existiert bereits. Bitte w\u00e4hlen Sie einen neuen Dateinamen.";
const wchar_t* const kClosing = L"Sie haben \u00c4nderungen vorgenommen. Wollen Sie diese speichern?";
// The 50 stands inside the text and doesn't follow CHardwareConfig::MAX_MUTES. A new limit needs
// this text changed as well, together with the index 49 that the tests use for the last slot.
const wchar_t* const kTooMany = L"Ein Eintrag kann h\u00f6chstens 50 andere Eintr\u00e4ge ausschlie\u00dfen.";

// The tests compare and print narrow strings; going through UTF-8 keeps names with umlauts intact,
// which the ANSI code page of the machine might not.
std::string ToolTemplateEditorScreenU8(const CString& text) { return text.ToNarrow(CP_UTF8); }

// A folder of that name counts as existing as well, and a failed query of whatever kind counts as
// "not there".
bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// CREATE_ALWAYS empties a file that is already there, so the result has zero bytes either way. A
// failure to create it is not reported here; it would show up later in the test that needs the
// file.
void Touch(const CString& path)
{
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
}

// The ports of a list as "name/symbol:mute,mute;".
std::string Ports(const CHardwareConfig::PORTENTRY* list, int count)
{
    // The colon and the semicolon are written even without exclusions, so the input list of
    // ecu.exf reads "Taster/DigIn:AnaIn,Frequenz;Poti/AnaIn:;". The caller's count decides how
    // many entries are read: a fixed 2 shows two slots even when the template counts fewer, so
    // check the template's own count where that matters.
    CString out;
    for (int i = 0; i < count; ++i) {
        out += list[i].name + L"/" + list[i].symbol + L":";
        // The comma goes in front of every name but the first, which leaves no trailing comma
        // before the semicolon.
        for (int m = 0; m < list[i].muteCount; ++m)
            out += (m ? L"," : L"") + list[i].mutes[m];
        out += L";";
    }
    return ToolTemplateEditorScreenU8(out);
}

// The bars keep the three kinds apart, so a port that ends up in the wrong list changes the string
// even though name and symbol are the same. A template without ports gives "||". Only counted
// entries appear; leftovers in unused slots are not seen here.
std::string AllPorts(const CHardwareConfig& t)
{
    return Ports(t.inputs, t.inputCount) + "|" + Ports(t.outputs, t.outputCount) + "|" +
           Ports(t.modules, t.moduleCount);
}

// The module dialog is answered by the test: the answer and what it does
// to the port.
class ScriptedEditor : public CToolTemplateEditor
{
public:
    // Receives the entry the editor wants edited and may write into it before returning IDOK. Left
    // empty it acts like "Abbrechen".
    std::function<INT_PTR(CHardwareConfig::PORTENTRY*)> moduleAnswer;
    // Counts the calls, including cancelled ones. A test compares it before and after a click to
    // tell whether the editor got as far as opening the dialog at all.
    int moduleDialogs = 0;

protected:
    // Takes the place of the modal dialog, which would wait for a user and stop the test run. The
    // editor gets the same kind of result, IDOK or IDCANCEL.
    INT_PTR RunModuleDialog(CHardwareConfig::PORTENTRY* entry, CHardwareConfig*) override
    {
        ++moduleDialogs;
        return moduleAnswer ? moduleAnswer(entry) : IDCANCEL;
    }
};

// Gives each test two loaded templates in a folder of its own and an editor that works on them
// through pointers. A test calls Open first, then Select to show a template, and only then the
// click helpers, which need the grid lines. The editor must go before the templates and settings
// it points to; TearDown sees to that, since the members are destroyed after it.
class ScreenToolTemplateEditor : public ::testing::Test
{
protected:
    // Some tests call this again for each round of a loop. They empty the template array first,
    // because the templates are appended here, and rely on ecu.exf being written afresh over what
    // the previous round saved.
    void SetUp() override
    {
        // "Steuergerät 12" (ecu.exf) and "Plain" (plain.exf); the folder
        // holds the symbol files of DigIn and DigOut only.
        for (const wchar_t* name : {L"ecu.exf", L"plain.exf"}) {
            // The order of the names fixes the indices used throughout: templates[0] is
            // "Steuergerät 12" and templates[1] is "Plain". The work is done on copies, so saving,
            // renaming and deleting leave the fixture files alone.
            const CString path = dir.File(name);
            ASSERT_TRUE(projtest::WriteAll(path, projtest::ReadAll(projtest::Fixture(CString(L"templates/") + name))));
            CHardwareConfig t;
            // Warnings raised while loading go to this empty function, so they neither show nor
            // disturb the scripts.
            t.warn = [](const CString&) {};
            ASSERT_TRUE(t.Load(path)) << ToolTemplateEditorScreenU8(path);
            templates.Add(t);
        }
        // There is no AnaIn.sym on purpose: the port "Poti" then refers to a symbol file that is
        // missing, which the test of the grid's look relies on.
        Touch(dir.File(L"DigIn.sym"));
        Touch(dir.File(L"DigOut.sym"));
        // This is the folder the editor proposes for a new file and in which derived templates are
        // placed, so new files land in the temporary folder too.
        settings.Set(L"Path_Templates", RyVariant().Set(dir.Path()));
    }
    // Copes with a test that stopped before Open and with a window already closed by "OK". The
    // pointer is not reset here: a test that calls this itself must set editor to null afterwards,
    // or the framework's own call would delete the object a second time.
    void TearDown() override
    {
        if (editor) {
            if (editor->GetSafeHwnd())
                editor->DestroyWindow();
            delete editor;
        }
    }

    // The two pointers must be set before Create, because the template list is already filled when
    // Create returns. The window is shown just for tests that read pixels or open a real menu; the
    // others work on the hidden window.
    ScriptedEditor& Open(bool show = false)
    {
        editor = new ScriptedEditor;
        editor->m_pTemplates = &templates;
        editor->m_pAppSettings = &settings;
        EXPECT_TRUE(editor->Create(CToolTemplateEditor::IDD, nullptr));
        if (show) {
            editor->ShowWindow(SW_SHOW);
            // The condition is never true, so the message loop runs for the whole time limit and
            // the window can paint.
            PumpUntil([] { return false; }, 100);
        }
        return *editor;
    }
    // A choice in the list as the user makes it: the list tells the editor.
    void Select(int index)
    {
        // SetCurSel sends no CBN_SELCHANGE when a program calls it, so the notification is sent by
        // hand. The editor then also takes over what was typed for the template shown before,
        // which several tests use to bring a pending cell text into the template.
        CComboBox& list = editor->m_TemplateList;
        list.SetCurSel(index);
        ::SendMessageW(editor->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                       (LPARAM)list.GetSafeHwnd());
    }
    // Runs the message loop for its full limit, because the condition never holds. The grid hooks
    // are followed by this before anything is checked, so that reactions arriving as messages have
    // been handled.
    void Pump() { PumpUntil([] { return false; }, 30); }
    // The components-grid line whose port has this name; -1 none.
    int LineOf(const CString& name)
    {
        CListGrid& grid = editor->m_Components;
        for (int y = 1; y < grid.GetRows(); ++y)
            if (grid.GetCellString(0, y).Find(name + L"     (File:") == 0)
                return y;
        return -1;
    }
    // The exclusions-grid line of the port with this symbol; -1 none.
    int ExclusionLineOf(const CString& symbol)
    {
        // Goes by the symbol in the FILE attribute, not by the port name. If several ports share a
        // symbol, the first line wins: with "Taster" and "Schalter" both on DigIn it would return
        // the line of "Taster".
        CListGrid& grid = editor->m_Exclusions;
        for (int y = 1; y < grid.GetRows(); ++y)
            if (grid.GetUserAttrib(0, y, L"FILE") == symbol)
                return y;
        return -1;
    }
    // The column decides what happens. Column 0 selects the port for the exclusions grid; column 1
    // adds a port on a group line and asks for deletion on a port line, so a click there needs a
    // dialog script around it. The cell is given by x and y; the pixel position is the same for
    // every call.
    void ClickPort(int x, int y)
    {
        editor->m_Components.GridLButtonDown(MK_LBUTTON, CPoint(5, 5), x, y);
        Pump();
    }
    void ToggleExclusion(int y)
    {
        // As with a real click, the box changes first and the hook is told afterwards; the editor
        // reads the new state from the box. Calling the hook alone would report the old state
        // again.
        CListGrid& grid = editor->m_Exclusions;
        grid.SetCheckboxCheck(0, y, !grid.GetCheckboxCheck(0, y));
        grid.GridClickedCheckbox(0, y);
        Pump();
    }
    // The lines of a grid's first column, group lines in brackets.
    std::vector<std::string> Lines(CListGrid& grid)
    {
        // Only group lines carry an ID attribute, which tells them from ports. The port text
        // stands in column 0 of the components grid but in column 1 of the exclusions grid, where
        // column 0 holds the check box.
        std::vector<std::string> out;
        for (int y = 1; y < grid.GetRows(); ++y) {
            const CString id = grid.GetUserAttrib(0, y, L"ID");
            out.push_back(id.IsEmpty() ? ToolTemplateEditorScreenU8(grid.GetCellString(&grid == &editor->m_Components ? 0 : 1, y))
                                       : "[" + ToolTemplateEditorScreenU8(id) + "]");
        }
        return out;
    }

    projtest::TempDir dir;
    CNoxArray<CHardwareConfig> templates;
    CQorAppSettings settings;
    // Owned by the fixture and deleted in TearDown. It is null until Open has run.
    ScriptedEditor* editor = nullptr;
};

TEST_F(ScreenToolTemplateEditor, ShowsTheTemplateWithItsPorts)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    EXPECT_EQ(2, e.m_TemplateList.GetCount());
    // Opening selects nothing: the index is -1 and the grids show just their three group lines
    // until the user picks a template.
    EXPECT_EQ(-1, e.m_nSelTemplate);
    EXPECT_EQ((std::vector<std::string>{"[INPUT]", "[OUTPUT]", "[MODUL]"}), Lines(e.m_Components));
    Select(0);
    EXPECT_EQ(0, e.m_nSelTemplate);
    EXPECT_EQ(CString(L"Steuerger\u00e4t 12"), e.m_PropertyGrid.GetCellString(1, CToolTemplateEditor::LINE_NAME));
    // The ID is shown as hexadecimal with four digits, so 0xABC gets a leading zero.
    EXPECT_EQ(CString(L"0x0ABC"), e.m_PropertyGrid.GetCellString(1, CToolTemplateEditor::LINE_ID));
    EXPECT_EQ(CString(L"V 2.1"), e.m_PropertyGrid.GetCellString(1, CToolTemplateEditor::LINE_VERSION));
    EXPECT_TRUE(e.m_PropertyGrid.GetCheckboxCheck(1, CToolTemplateEditor::LINE_DATALOG));
    // Height 0 hides these two lines, yet the data log line still holds its value, as the check
    // above shows. Line numbers therefore stay the same whether a line is visible or not.
    EXPECT_EQ(0, e.m_PropertyGrid.GetCellHeight(CToolTemplateEditor::LINE_DATALOG));
    EXPECT_EQ(0, e.m_PropertyGrid.GetCellHeight(CToolTemplateEditor::LINE_IMAGE));
    EXPECT_EQ(CString(L"https://example.invalid/datenblatt.pdf"),
              e.m_PropertyGrid.GetCellString(1, CToolTemplateEditor::LINE_URL));
    EXPECT_EQ(CString(L"Zwei Eing\u00e4nge\r\nein Ausgang"), e.m_Description.GetText());
    EXPECT_EQ((std::vector<std::string>{"[INPUT]", "Taster     (File: \"DigIn.sym\")", "Poti     (File: \"AnaIn.sym\")",
                                        "[OUTPUT]", "Lampe     (File: \"DigOut.sym\")", "[MODUL]",
                                        "Display     (File: \"CanDisplay.sym\")"}),
              Lines(e.m_Components));
    // The same lines beside, with the port names.
    EXPECT_EQ((std::vector<std::string>{"[INPUT]", "Taster", "Poti", "[OUTPUT]", "Lampe", "[MODUL]", "Display"}),
              Lines(e.m_Exclusions));
    // A port without its symbol file in the folder stands out.
    CNoxSettings look;
    EXPECT_EQ(look.Col_HighlightTextColor, e.m_Components.GetCellTextColor(0, LineOf(L"Poti")));
    EXPECT_NE(0, e.m_Components.GetCellStyleEx(0, LineOf(L"Poti")) & QGSX_ITALIC);
    EXPECT_EQ(0, e.m_Components.GetCellStyleEx(0, LineOf(L"Taster")) & QGSX_ITALIC);
    // Filling the cells and the description must not pass for an edit, or each look at a template
    // would lead to the closing question.
    EXPECT_FALSE(e.m_bChanged);
    EXPECT_FALSE(templates[0].modified);
}

TEST_F(ScreenToolTemplateEditor, NewRefusesAnExistingFileAndAddsAnUnsavedTemplate)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    {
        DialogScript script;
        // The answers are used up in this order: first the file dialog, then the message box.
        // After the refusal the command ends; it doesn't open the file dialog again, hence exactly
        // two entries in asked.
        script.File(dir.File(L"ecu.exf")).Box(kExists, IDOK);
        e.OnNew();
        ASSERT_EQ(2u, script.asked.size());
        EXPECT_EQ(dir.Path() + L"\\NewTemplate", script.asked[0].strText);
        EXPECT_EQ(CString(L"exf"), script.asked[0].strDefaultExtension);
        EXPECT_EQ(CString(L"*.exf|*.exf||"), script.asked[0].strFilter);
        EXPECT_EQ(0x2000Au, script.asked[0].nFlags);
        EXPECT_FALSE(script.asked[0].bOpen);
    }
    EXPECT_EQ(2, templates.GetSize());
    EXPECT_FALSE(e.m_bChanged);
    {
        DialogScript script;
        // An empty file name stands for a cancelled file dialog. No box is scripted, so the
        // command must end quietly.
        script.File(L"");
        e.OnNew();
    }
    EXPECT_EQ(2, templates.GetSize());
    {
        // The typed extension does not count: the file is always *.exf.
        DialogScript script;
        script.File(dir.File(L"Neue Einheit.txt"));
        e.OnNew();
    }
    ASSERT_EQ(3, templates.GetSize());
    // The name comes from the chosen file name without its extension, and the path gets .exf in
    // place of .txt. The template exists in memory only: modified is set, loaded is not, and no
    // file is there until it is saved.
    const CHardwareConfig& t = templates[2];
    EXPECT_EQ(CString(L"Neue Einheit"), t.name);
    EXPECT_EQ(dir.File(L"Neue Einheit.exf"), t.filePath);
    EXPECT_TRUE(t.modified);
    EXPECT_FALSE(t.loaded);
    EXPECT_EQ(0, t.inputCount + t.outputCount + t.moduleCount);
    EXPECT_FALSE(Exists(t.filePath));
    EXPECT_EQ(2, e.m_nSelTemplate);
    EXPECT_EQ(2, e.m_TemplateList.GetCurSel());
    EXPECT_EQ(3, e.m_TemplateList.GetCount());
    EXPECT_EQ(CString(L"Neue Einheit"), e.m_PropertyGrid.GetCellString(1, CToolTemplateEditor::LINE_NAME));
    EXPECT_TRUE(e.m_bChanged);
}

TEST_F(ScreenToolTemplateEditor, DeriveCopiesPortsAndExclusions)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    // "Plain" is selected while the scripts below pick entry 0 as the source. The copy must follow
    // the pick in the list and not the current selection.
    Select(1);
    // Refused: an empty name, a name that leaves the folder, an existing file.
    const struct
    {
        const wchar_t* name;
        const wchar_t* box;
    } refused[] = {
        {L"", L"Der Name darf nicht leer sein."},
        {L"..\\oben", L"Der Name darf keines der Zeichen \\ / : * ? \" < > | enthalten."},
        {L"plain", kExists},
    };
    // The three cases fail at different checks: nothing typed, characters that would lead out of
    // the folder, and a name whose file plain.exf is already there. After its one box each run
    // must leave the array at two templates.
    for (const auto& r : refused) {
        SCOPED_TRACE(ToolTemplateEditorScreenU8(r.name));
        DialogScript script;
        script.Pick(0).TextLine(r.name).Box(r.box, IDOK);
        e.OnDerive();
        EXPECT_EQ(2, templates.GetSize());
    }
    {
        DialogScript script;
        // A pick of -1 is the cancelled source list; the name must not be asked for afterwards.
        script.Pick(-1);
        e.OnDerive();
    }
    {
        DialogScript script;
        // The second argument cancels the text line. The empty text must then not bring the box
        // about an empty name, which is why none is scripted.
        script.Pick(0).TextLine(L"", true);
        e.OnDerive();
    }
    EXPECT_EQ(2, templates.GetSize());
    EXPECT_FALSE(e.m_bChanged);
    {
        DialogScript script;
        script.Pick(0).TextLine(L"Abgeleitet");
        e.OnDerive();
        ASSERT_EQ(2u, script.asked.size());
        EXPECT_EQ(CString(L"HW Vererben"), script.asked[0].strCaption);
        EXPECT_EQ(CString(L"Ableiten von:"), script.asked[0].strText);
        EXPECT_EQ((std::vector<CString>{L"Steuerger\u00e4t 12", L"Plain"}), script.asked[0].Rows);
        EXPECT_EQ(CString(L"<new_template>"), script.asked[1].strValue);
        EXPECT_EQ(CString(L"Name"), script.asked[1].strText);
    }
    ASSERT_EQ(3, templates.GetSize());
    const CHardwareConfig& source = templates[0];
    const CHardwareConfig& copy = templates[2];
    EXPECT_EQ(AllPorts(source), AllPorts(copy));
    // Spelled out as well, because comparing the two templates alone would also pass if both were
    // empty. "Frequenz" is copied although no port here has that symbol: exclusions are kept as
    // names and need no matching port.
    EXPECT_EQ("Taster/DigIn:AnaIn,Frequenz;Poti/AnaIn:;|Lampe/DigOut:;|Display/CanDisplay:DigOut;", AllPorts(copy));
    EXPECT_EQ(CString(L"Abgeleitet"), copy.name);
    EXPECT_EQ(dir.File(L"Abgeleitet.exf"), copy.filePath);
    EXPECT_EQ(source.description, copy.description);
    EXPECT_EQ(source.url, copy.url);
    EXPECT_EQ(source.id, copy.id);
    EXPECT_EQ(source.dataLog, copy.dataLog);
    EXPECT_TRUE(copy.modified);
    EXPECT_FALSE(copy.loaded);
    EXPECT_FALSE(source.modified);
    EXPECT_EQ(2, e.m_nSelTemplate);
    // Three group lines and four ports make seven lines, so the derived template is shown at once.
    EXPECT_EQ(7u, Lines(e.m_Components).size());
    EXPECT_TRUE(e.m_bChanged);
    // The copy is a copy: a change to it leaves the source alone.
    templates[2].inputs[0].mutes[0] = L"X";
    EXPECT_EQ(CString(L"AnaIn"), templates[0].inputs[0].mutes[0]);
}

TEST_F(ScreenToolTemplateEditor, DeleteRenamesTheFileAlsoForATemplateSavedInThisRun)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    // An older deleted copy is replaced.
    ASSERT_TRUE(projtest::WriteAll(dir.File(L"ecu.exf_del"), "alt"));
    // Read before the deletion, to prove afterwards that ecu.exf_del holds the former ecu.exf and
    // no longer the "alt" written above.
    const std::string ecuBytes = projtest::ReadAll(dir.File(L"ecu.exf"));
    Select(0);
    {
        DialogScript script;
        script.YesNo(L"Wollen Sie wirklich die ausgew\u00e4hlte Hardware (Steuerger\u00e4t 12) l\u00f6schen?", IDNO);
        e.OnDelete();
    }
    EXPECT_EQ(2, templates.GetSize());
    EXPECT_TRUE(Exists(dir.File(L"ecu.exf")));
    {
        DialogScript script;
        script.YesNo(IDYES);
        e.OnDelete();
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_EQ(MB_YESNO, script.asked[0].nFlags);
    }
    ASSERT_EQ(1, templates.GetSize());
    EXPECT_EQ(CString(L"Plain"), templates[0].name);
    EXPECT_FALSE(Exists(dir.File(L"ecu.exf")));
    EXPECT_EQ(ecuBytes, projtest::ReadAll(dir.File(L"ecu.exf_del")));
    // After a deletion no neighbour is selected in its place. Index, list and grids all go back to
    // the state without a selection, so a second "Löschen" can't hit the next template by
    // accident.
    EXPECT_EQ(-1, e.m_nSelTemplate);
    EXPECT_EQ(1, e.m_TemplateList.GetCount());
    EXPECT_EQ(-1, e.m_TemplateList.GetCurSel());
    EXPECT_EQ((std::vector<std::string>{"[INPUT]", "[OUTPUT]", "[MODUL]"}), Lines(e.m_Components));
    // Without a selection "Löschen" does nothing.
    e.OnDelete();

    // A template made and saved in this run.
    {
        DialogScript script;
        script.File(dir.File(L"Neu.exf"));
        e.OnNew();
    }
    e.OnSave();
    ASSERT_TRUE(Exists(dir.File(L"Neu.exf")));
    // Saving doesn't set loaded. Whether there is a file to rename therefore can't be read from
    // this flag; the template made in this run must still have its file renamed. It stands at
    // index 1 because "Steuergerät 12" has gone and "Plain" moved to 0.
    EXPECT_FALSE(templates[1].loaded);
    {
        DialogScript script;
        script.YesNo(IDYES);
        e.OnDelete();
    }
    EXPECT_EQ(1, templates.GetSize());
    EXPECT_FALSE(Exists(dir.File(L"Neu.exf")));
    EXPECT_TRUE(Exists(dir.File(L"Neu.exf_del")));
    // The file kept under the new extension is still a complete template, so a deleted one can be
    // brought back by renaming it.
    CHardwareConfig kept;
    EXPECT_TRUE(kept.Load(dir.File(L"Neu.exf_del")));
    EXPECT_EQ(CString(L"Neu"), kept.name);

    // A template never written: only the list entry goes.
    {
        DialogScript script;
        script.File(dir.File(L"Nie.exf"));
        e.OnNew();
    }
    {
        DialogScript script;
        script.YesNo(IDYES);
        e.OnDelete();
    }
    EXPECT_EQ(1, templates.GetSize());
    // Without a file there is nothing to rename, and no empty _del file may appear either.
    EXPECT_FALSE(Exists(dir.File(L"Nie.exf_del")));
}

// After a successful "Speichern" there is nothing left to save: "OK" closes
// without asking.
TEST_F(ScreenToolTemplateEditor, OkAfterASuccessfulSaveAsksNothing)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    Select(0);
    // This changes just the text of the cell. The template takes it over when the selection moves
    // to another entry in the next step, which is what sets modified and m_bChanged.
    e.m_PropertyGrid.SetCellTextQ(1, CToolTemplateEditor::LINE_NAME, L"Umbenannt");
    Select(1);
    ASSERT_TRUE(templates[0].modified);
    ASSERT_TRUE(e.m_bChanged);
    ::SendMessageW(e.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CToolTemplateEditor::IDC_SAVE, BN_CLICKED),
                   (LPARAM)::GetDlgItem(e.GetSafeHwnd(), CToolTemplateEditor::IDC_SAVE));
    EXPECT_FALSE(templates[0].modified);
    CHardwareConfig back;
    ASSERT_TRUE(back.Load(dir.File(L"ecu.exf")));
    EXPECT_EQ(CString(L"Umbenannt"), back.name);
    // The script has no answers: a question at this point would be recorded in asked and fail the
    // test, with its text in the message.
    DialogScript script;
    e.OnOkButton();
    EXPECT_TRUE(script.asked.empty()) << "asked: " << (script.asked.empty() ? "" : U8(script.asked[0].strText));
    EXPECT_FALSE(e.m_bChanged);
}

TEST_F(ScreenToolTemplateEditor, NoAtClosingReloadsTheModifiedTemplates)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    Select(0);
    // Port and property changes reach the shared template at once.
    {
        DialogScript script;
        script.YesNo(L"Wollen Sie den ausgew\u00e4hlten Eintrag wirklich l\u00f6schen?", IDYES);
        ClickPort(1, LineOf(L"Poti"));
    }
    // The deletion is already in the shared template before anything is saved. That is why "Nein"
    // has to read the file again and can't simply drop a working copy.
    EXPECT_EQ(1, templates[0].inputCount);
    e.m_PropertyGrid.SetCellTextQ(1, CToolTemplateEditor::LINE_NAME, L"Umbenannt");
    Select(1);
    EXPECT_EQ(CString(L"Umbenannt"), templates[0].name);
    EXPECT_TRUE(templates[0].modified);
    EXPECT_FALSE(templates[1].modified);
    {
        DialogScript script;
        // "Abbrechen" keeps the window and the unsaved state, so the same question can be asked a
        // second time below.
        script.YesNo(kClosing, IDCANCEL);
        e.OnOkButton();
    }
    EXPECT_TRUE(e.m_bChanged);
    EXPECT_TRUE(e.GetSafeHwnd() != nullptr);
    {
        DialogScript script;
        script.YesNo(kClosing, IDNO);
        e.OnOkButton();
    }
    // "Nein" loads the modified template from its file: the old name and the deleted second input
    // are back. "Plain" was not modified and keeps its contents.
    EXPECT_FALSE(e.m_bChanged);
    EXPECT_EQ(CString(L"Steuerger\u00e4t 12"), templates[0].name);
    EXPECT_EQ(2, templates[0].inputCount);
    EXPECT_FALSE(templates[0].modified);
    EXPECT_TRUE(templates[0].loaded);
    EXPECT_EQ(CString(L"Plain"), templates[1].name);
}

TEST_F(ScreenToolTemplateEditor, NoForANeverWrittenTemplateReportsTheFailedReset)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    {
        DialogScript script;
        script.File(dir.File(L"Neu.exf"));
        e.OnNew();
    }
    {
        DialogScript script;
        // The new template is marked as modified, so "Nein" tries to read it back, but Neu.exf was
        // never written. The failure is reported with one box, and the entry stays in the array
        // with its name and path.
        script.YesNo(kClosing, IDNO).Box(L"Das Zur\u00fccksetzen eines Templates ist fehlgeschlagen.", IDOK);
        e.OnOkButton();
    }
    ASSERT_EQ(3, templates.GetSize());
    EXPECT_EQ(CString(L"Neu"), templates[2].name);
    EXPECT_EQ(dir.File(L"Neu.exf"), templates[2].filePath);
}

// The closing question comes after any change not yet saved; "Ja" writes
// what changed.
TEST_F(ScreenToolTemplateEditor, EveryKindOfChangeBringsTheClosingQuestion)
{
    WINDOW_REQUIRE_SCREEN();
    // NONE is the control round without a change. SAVED_BEFORE changes and saves before closing,
    // so it has a changed file but must bring no question.
    enum { NONE, DESCRIPTION, GRID_CELL, EXCLUSION, MOVE, SAVED_BEFORE };
    for (int kind : {NONE, DESCRIPTION, GRID_CELL, EXCLUSION, MOVE, SAVED_BEFORE}) {
        SCOPED_TRACE(kind);
        // The framework has already run SetUp once, so without emptying the array the first round
        // would start with four templates. The second SetUp also restores ecu.exf, which the round
        // before may have rewritten.
        templates.RemoveAll();
        SetUp();
        ScriptedEditor& e = Open();
        Select(0);
        const std::string before = projtest::ReadAll(dir.File(L"ecu.exf"));
        switch (kind) {
        case DESCRIPTION:
            // The notification is sent by hand after the text is set, so the editor's handler runs
            // whether or not the control reports a change made by the program.
            e.m_Description.SetWindowText(L"Neu\r\nbeschrieben");
            ::SendMessageW(e.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CToolTemplateEditor::IDC_DESCRIPTION, EN_CHANGE),
                           (LPARAM)e.m_Description.GetSafeHwnd());
            EXPECT_EQ(CString(L"Neu\r\nbeschrieben"), templates[0].description);
            break;
        case GRID_CELL:
            e.m_PropertyGrid.SetCellTextQ(1, CToolTemplateEditor::LINE_URL, L"http://neu.invalid/");
            // Tells the editor that the cell's edit has ended; without it the new text would stay
            // in the grid until the selection changes.
            e.m_PropertyGrid.GridEditCell(1, CToolTemplateEditor::LINE_URL);
            Pump();
            EXPECT_EQ(CString(L"http://neu.invalid/"), templates[0].url);
            break;
        case EXCLUSION:
            ClickPort(0, LineOf(L"Lampe"));
            ToggleExclusion(ExclusionLineOf(L"AnaIn"));
            break;
        case MOVE:
            // These two fields are what the order menu notes when it opens: the kind of port and
            // its index in that list. Setting them directly lets the command run without a popup
            // menu.
            e.m_strMenuPortKind = L"INPUT";
            e.m_nMenuPortIndex = 0;
            ::SendMessageW(e.GetSafeHwnd(), WM_COMMAND, CToolTemplateEditor::ID_ORDER_DOWN, 0);
            // A port takes its exclusions along when it moves; swapping just names and symbols
            // would leave AnaIn and Frequenz on "Poti".
            EXPECT_EQ("Poti/AnaIn:;Taster/DigIn:AnaIn,Frequenz;", Ports(templates[0].inputs, 2));
            break;
        case SAVED_BEFORE:
            e.m_PropertyGrid.SetCellTextQ(1, CToolTemplateEditor::LINE_ID, L"0x12");
            e.m_PropertyGrid.GridEditCell(1, CToolTemplateEditor::LINE_ID);
            Pump();
            e.OnSave();
            EXPECT_FALSE(templates[0].modified);
            break;
        }
        // What "Speichern" wrote leaves nothing to ask about.
        EXPECT_EQ(kind != NONE && kind != SAVED_BEFORE, e.m_bChanged);
        EXPECT_EQ(kind != NONE && kind != SAVED_BEFORE, templates[0].modified);
        {
            DialogScript script;
            // In the two rounds without unsaved changes the script stays empty, so "OK" has to
            // close without a question.
            if (kind != NONE && kind != SAVED_BEFORE)
                script.YesNo(kClosing, IDYES);
            e.OnOkButton();
        }
        EXPECT_FALSE(e.m_bChanged);
        EXPECT_FALSE(templates[0].modified);
        // The file must be the same byte for byte when nothing was changed and must differ in the
        // other rounds. This includes SAVED_BEFORE, where OnSave had already written it before
        // "OK".
        EXPECT_EQ(kind == NONE, before == projtest::ReadAll(dir.File(L"ecu.exf")));
        CHardwareConfig back;
        ASSERT_TRUE(back.Load(dir.File(L"ecu.exf")));
        EXPECT_EQ(AllPorts(templates[0]), AllPorts(back));
        EXPECT_EQ(templates[0].description, back.description);
        EXPECT_EQ(templates[0].url, back.url);
        EXPECT_EQ(templates[0].id, back.id);
        TearDown();
        // The framework calls TearDown again at the end of the test; the null pointer keeps it
        // from deleting the editor of the last round twice.
        editor = nullptr;
        templates.RemoveAll();
    }
}

TEST_F(ScreenToolTemplateEditor, ShowingATemplateChangesNothing)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    Select(0);
    Select(1);
    Select(0);
    // Starting and ending an edit without a change.
    e.m_PropertyGrid.GridEditCell(1, CToolTemplateEditor::LINE_NAME);
    Pump();
    EXPECT_FALSE(e.m_bChanged);
    EXPECT_FALSE(templates[0].modified);
    EXPECT_FALSE(templates[1].modified);
    DialogScript script;   // no question
    e.OnOkButton();
}

TEST_F(ScreenToolTemplateEditor, EmptyNameKeepsTheOldOneWithOneBox)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    Select(0);
    e.m_PropertyGrid.SetCellTextQ(1, CToolTemplateEditor::LINE_NAME, L"");
    // Ending the edit keeps the old name without a box. The box comes when the selection leaves
    // the template, and just once, since the script holds a single answer.
    e.m_PropertyGrid.GridEditCell(1, CToolTemplateEditor::LINE_NAME);
    Pump();
    EXPECT_EQ(CString(L"Steuerger\u00e4t 12"), templates[0].name);
    {
        DialogScript script;
        script.Box(L"Der Name darf nicht leer sein.", IDOK);
        Select(1);
    }
    EXPECT_EQ(CString(L"Steuerger\u00e4t 12"), templates[0].name);
}

TEST_F(ScreenToolTemplateEditor, ExclusionsFollowThePortAndToggleBack)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    Select(0);
    CNoxSettings look;
    ClickPort(0, LineOf(L"Taster"));
    EXPECT_EQ(LineOf(L"Taster"), e.m_nSelPortLine);
    // Taster excludes AnaIn (Poti) and Frequenz (no port here).
    std::vector<std::string> checked;
    // Only ports shown in the grid can be ticked, so of the two exclusions "Poti" alone appears
    // here. "Frequenz" stays in the list unseen and must survive the toggling below.
    for (int y = 1; y < e.m_Exclusions.GetRows(); ++y)
        if (e.m_Exclusions.GetCheckboxCheck(0, y))
            checked.push_back(ToolTemplateEditorScreenU8(e.m_Exclusions.GetCellString(1, y)));
    EXPECT_EQ((std::vector<std::string>{"Poti"}), checked);
    const int poti = ExclusionLineOf(L"AnaIn");
    const int lampe = ExclusionLineOf(L"DigOut");
    EXPECT_EQ(look.Col_ActiveArea, e.m_Exclusions.GetCellBkColor(0, poti));
    EXPECT_EQ(look.Col_ActiveArea, e.m_Exclusions.GetCellBkColor(1, poti));
    EXPECT_EQ(e.m_crLineBk, e.m_Exclusions.GetCellBkColor(1, lampe));

    // On and off again: the list as before, for an added and for a present name.
    const std::string before = AllPorts(templates[0]);
    // A new exclusion goes to the end of the list. Toggling it off must then restore the earlier
    // list exactly and clear the slot it used, index 2.
    ToggleExclusion(lampe);
    EXPECT_EQ("Taster/DigIn:AnaIn,Frequenz,DigOut;Poti/AnaIn:;", Ports(templates[0].inputs, 2));
    EXPECT_EQ(look.Col_ActiveArea, e.m_Exclusions.GetCellBkColor(0, lampe));
    EXPECT_TRUE(e.m_bChanged);
    EXPECT_TRUE(templates[0].modified);
    ToggleExclusion(lampe);
    EXPECT_EQ(before, AllPorts(templates[0]));
    EXPECT_EQ(e.m_crLineBk, e.m_Exclusions.GetCellBkColor(0, lampe));
    EXPECT_EQ(CString(), templates[0].inputs[0].mutes[2]);
    // Removing from the middle closes the gap: "Frequenz" moves from slot 1 to slot 0 and slot 1
    // is emptied. Ticking the box again appends the name, so the order is now Frequenz, AnaIn and
    // not the original one.
    ToggleExclusion(poti);
    EXPECT_EQ("Taster/DigIn:Frequenz;Poti/AnaIn:;", Ports(templates[0].inputs, 2));
    EXPECT_EQ(CString(), templates[0].inputs[0].mutes[1]);
    ToggleExclusion(poti);
    EXPECT_EQ("Taster/DigIn:Frequenz,AnaIn;Poti/AnaIn:;", Ports(templates[0].inputs, 2));

    // Another port: its own exclusions; a group line selects nothing.
    ClickPort(0, LineOf(L"Display"));
    // "Display" excludes DigOut and nothing else, so the ticks of "Taster" must be gone, AnaIn
    // included.
    EXPECT_TRUE(e.m_Exclusions.GetCheckboxCheck(0, lampe));
    EXPECT_FALSE(e.m_Exclusions.GetCheckboxCheck(0, poti));
    const int selected = e.m_nSelPortLine;
    ClickPort(0, 1);
    EXPECT_EQ(selected, e.m_nSelPortLine);
    // Clicks on the other grid's lines do not reach the components handler.
    e.m_Exclusions.GridLButtonDown(MK_LBUTTON, CPoint(5, 5), 1, 1);
    Pump();
    EXPECT_EQ(selected, e.m_nSelPortLine);
}

// An entry without a symbol file cannot be excluded: it offers no check
// box, and a tick that reaches it anyway is taken back and stores nothing.
TEST_F(ScreenToolTemplateEditor, AnEntryWithoutSymbolOffersNoExclusion)
{
    WINDOW_REQUIRE_SCREEN();
    CHardwareConfig& t = templates[0];
    ASSERT_LT(t.inputCount, (int)CHardwareConfig::MAX_ENTRIES);
    // The port is put into the template before the editor opens, so the grids are built with it.
    // Clear gives it an empty symbol and no exclusions.
    t.inputs[t.inputCount].Clear();
    t.inputs[t.inputCount].name = L"Ohne Symbol";
    ++t.inputCount;
    ScriptedEditor& e = Open();
    Select(0);
    ClickPort(0, LineOf(L"Taster"));
    const std::string before = AllPorts(templates[0]);
    // Searched by name in column 1, because ExclusionLineOf looks for a symbol and this port has
    // none.
    int bare = -1;
    for (int y = 1; y < e.m_Exclusions.GetRows(); ++y)
        if (e.m_Exclusions.GetCellString(1, y) == L"Ohne Symbol")
            bare = y;
    ASSERT_GT(bare, 0);
    EXPECT_EQ(0u, e.m_Exclusions.GetCellStyle(0, bare) & QGS_CHECKBOX);
    EXPECT_NE(0u, e.m_Exclusions.GetCellStyle(0, ExclusionLineOf(L"DigOut")) & QGS_CHECKBOX);
    // Sets the tick past the missing check box, to show that the handler refuses it as well and
    // doesn't rely on the style of the cell.
    ToggleExclusion(bare);
    EXPECT_FALSE(e.m_Exclusions.GetCheckboxCheck(0, bare));
    EXPECT_EQ(before, AllPorts(templates[0]));
    EXPECT_FALSE(e.m_bChanged);
    EXPECT_FALSE(templates[0].modified);
}

TEST_F(ScreenToolTemplateEditor, TheFiftyFirstExclusionIsRefused)
{
    WINDOW_REQUIRE_SCREEN();
    // The reference stays usable throughout, as the template array is not resized in this test.
    // The list is filled with X0 to X49, so all 50 slots are taken before the editor opens.
    CHardwareConfig::PORTENTRY& taster = templates[0].inputs[0];
    for (int m = 0; m < CHardwareConfig::MAX_MUTES; ++m)
        taster.mutes[m].Format(L"X%d", m);
    taster.muteCount = CHardwareConfig::MAX_MUTES;
    ScriptedEditor& e = Open();
    Select(0);
    ClickPort(0, LineOf(L"Taster"));
    const int lampe = ExclusionLineOf(L"DigOut");
    {
        DialogScript script;
        script.Box(kTooMany, IDOK);
        ToggleExclusion(lampe);
        ASSERT_EQ(1u, script.asked.size());
        // The mask picks the icon out of the flags; the buttons are not part of this check.
        EXPECT_EQ((UINT)MB_ICONEXCLAMATION, script.asked[0].nFlags & MB_ICONMASK);
    }
    // The refused tick is taken back, so the box again shows what is stored. Slot 49 still holds
    // X49, and nothing is marked as changed.
    EXPECT_FALSE(e.m_Exclusions.GetCheckboxCheck(0, lampe));
    EXPECT_EQ(CHardwareConfig::MAX_MUTES, taster.muteCount);
    EXPECT_EQ(CString(L"X49"), taster.mutes[49]);
    EXPECT_FALSE(e.m_bChanged);
    EXPECT_FALSE(templates[0].modified);
    // Taking one away makes room again.
    templates[0].inputs[0].muteCount = CHardwareConfig::MAX_MUTES - 1;
    // With the count at 49, slot 49 is free even though X49 still stands in it, and the new name
    // overwrites it.
    ToggleExclusion(lampe);
    EXPECT_EQ(CHardwareConfig::MAX_MUTES, taster.muteCount);
    EXPECT_EQ(CString(L"DigOut"), taster.mutes[49]);
}

TEST_F(ScreenToolTemplateEditor, PortsAreAddedEditedAndDeletedThroughTheSecondColumn)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open();
    Select(0);
    // "+" and "Abbrechen": nothing stays.
    ClickPort(1, 1);
    // The dialog was opened and cancelled. The entry prepared for it must not be counted, and the
    // template stays unmodified.
    EXPECT_EQ(1, e.moduleDialogs);
    EXPECT_EQ(2, templates[0].inputCount);
    EXPECT_FALSE(e.m_bChanged);
    EXPECT_FALSE(templates[0].modified);
    // "+" and OK: a third input.
    e.moduleAnswer = [](CHardwareConfig::PORTENTRY* p) {
        p->name = L"Neu_1";
        p->symbol = L"DigIn";
        return (INT_PTR)IDOK;
    };
    ClickPort(1, 1);
    EXPECT_EQ("Taster/DigIn:AnaIn,Frequenz;Poti/AnaIn:;Neu_1/DigIn:;", Ports(templates[0].inputs, 3));
    EXPECT_TRUE(e.m_bChanged);
    EXPECT_EQ(4, LineOf(L"Neu_1"));
    // A double click edits the port in place.
    e.moduleAnswer = [](CHardwareConfig::PORTENTRY* p) {
        p->name = L"Lampe2";
        return (INT_PTR)IDOK;
    };
    e.m_Components.GridLButtonDblClk(0, LineOf(L"Lampe"), MK_LBUTTON, CPoint(5, 5));
    Pump();
    EXPECT_EQ("Lampe2/DigOut:;", Ports(templates[0].outputs, 1));
    // Deleting the first of three inputs: two left, numbered 0 and 1.
    {
        DialogScript script;
        script.YesNo(IDNO);
        ClickPort(1, LineOf(L"Taster"));
    }
    EXPECT_EQ(3, templates[0].inputCount);
    {
        DialogScript script;
        script.YesNo(IDYES);
        ClickPort(1, LineOf(L"Taster"));
    }
    EXPECT_EQ("Poti/AnaIn:;Neu_1/DigIn:;", Ports(templates[0].inputs, 2));
    EXPECT_EQ(2, templates[0].inputCount);
    // The later ports move up by one and the slot left over at index 2 is cleared, exclusions
    // included, so a port added there later inherits nothing.
    EXPECT_TRUE(templates[0].inputs[2].name.IsEmpty());
    EXPECT_EQ(0, templates[0].inputs[2].muteCount);
    // The INDEX attribute links a grid line to its slot in the template. After the deletion both
    // grids must be numbered anew, or the next click would act on the wrong port.
    EXPECT_EQ(CString(L"0"), e.m_Components.GetUserAttrib(0, LineOf(L"Poti"), L"INDEX"));
    EXPECT_EQ(CString(L"1"), e.m_Components.GetUserAttrib(0, LineOf(L"Neu_1"), L"INDEX"));
    EXPECT_EQ(CString(L"1"), e.m_Exclusions.GetUserAttrib(0, LineOf(L"Neu_1"), L"INDEX"));

    // A full list takes no 51st port, without a question.
    CHardwareConfig& t = templates[0];
    // Fills slots 2 to 49 with P2 to P49 behind the editor's back. The grids know nothing of this
    // until ShowTemplatePorts builds them again.
    for (int i = t.inputCount; i < CHardwareConfig::MAX_ENTRIES; ++i) {
        t.inputs[i].name.Format(L"P%d", i);
        t.inputs[i].symbol = L"DigIn";
    }
    t.inputCount = CHardwareConfig::MAX_ENTRIES;
    e.ShowTemplatePorts(&t);
    const int dialogs = e.moduleDialogs;
    ClickPort(1, 1);
    // A full list is refused before the module dialog opens; the unchanged counter shows that the
    // user isn't asked for a port that could not be stored.
    EXPECT_EQ(dialogs, e.moduleDialogs);
    EXPECT_EQ(CHardwareConfig::MAX_ENTRIES, t.inputCount);
    // The last one deleted, "+" adds again.
    {
        DialogScript script;
        script.YesNo(IDYES);
        ClickPort(1, LineOf(L"P49"));
    }
    EXPECT_EQ(49, t.inputCount);
    e.moduleAnswer = [](CHardwareConfig::PORTENTRY* p) {
        p->name = L"Wieder";
        p->symbol = L"DigIn";
        return (INT_PTR)IDOK;
    };
    ClickPort(1, 1);
    EXPECT_EQ(CHardwareConfig::MAX_ENTRIES, t.inputCount);
    EXPECT_EQ(CString(L"Wieder"), t.inputs[49].name);
}

TEST_F(ScreenToolTemplateEditor, OrderCommandsMoveThePortUnderTheMenu)
{
    WINDOW_REQUIRE_SCREEN();
    const struct
    {
        UINT command;
        const char* kind;
        int index;
        // Tells whether the command has any effect. Moving the first port up or the last one down,
        // or moving the sole output, changes nothing and must not mark the template as modified.
        bool moved;
        const char* inputs;
    } cases[] = {
        {CToolTemplateEditor::ID_ORDER_UP, "INPUT", 0, false, "Taster/DigIn:AnaIn,Frequenz;Poti/AnaIn:;"},
        {CToolTemplateEditor::ID_ORDER_DOWN, "INPUT", 1, false, "Taster/DigIn:AnaIn,Frequenz;Poti/AnaIn:;"},
        {CToolTemplateEditor::ID_ORDER_BOTTOM, "INPUT", 0, true, "Poti/AnaIn:;Taster/DigIn:AnaIn,Frequenz;"},
        {CToolTemplateEditor::ID_ORDER_TOP, "INPUT", 1, true, "Poti/AnaIn:;Taster/DigIn:AnaIn,Frequenz;"},
        {CToolTemplateEditor::ID_ORDER_UP, "OUTPUT", 0, false, "Taster/DigIn:AnaIn,Frequenz;Poti/AnaIn:;"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.command);
        templates.RemoveAll();
        SetUp();
        ScriptedEditor& e = Open();
        Select(0);
        ClickPort(0, LineOf(L"Taster"));
        // Stands in for the right click: the command works on the kind and index noted here, not
        // on "Taster", which was selected before.
        e.m_strMenuPortKind = k.kind;
        e.m_nMenuPortIndex = k.index;
        ::SendMessageW(e.GetSafeHwnd(), WM_COMMAND, k.command, 0);
        EXPECT_EQ(k.inputs, Ports(templates[0].inputs, 2));
        EXPECT_EQ(k.moved, e.m_bChanged);
        EXPECT_EQ(k.moved, templates[0].modified);
        // The grids are rebuilt in any case.
        EXPECT_EQ(-1, e.m_nSelPortLine);
        EXPECT_EQ(-1, e.m_nMenuPortIndex);
        EXPECT_TRUE(e.m_strMenuPortKind.IsEmpty());
        EXPECT_EQ(k.moved ? 3 : 2, LineOf(L"Taster"));
        TearDown();
        editor = nullptr;
        templates.RemoveAll();
    }
}

TEST_F(ScreenToolTemplateEditor, TheRightButtonOpensTheOrderMenuOfThePort)
{
    WINDOW_REQUIRE_SCREEN();
    // The menu's items are read, then the first ("Ganz nach oben") is
    // chosen with the keyboard.
    static std::vector<std::string> items;
    static std::vector<UINT> ids;
    items.clear();
    ids.clear();
    struct Menu
    {
        // Runs from the message loop of the open menu, while the call that opened it is still
        // waiting. This is the one place where the test can look at the menu and close it.
        static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD)
        {
            // "#32768" is the window class Windows uses for popup menus. If the menu isn't visible
            // yet, the function returns without stopping the timer and tries again at the next
            // tick.
            HWND popup = ::FindWindowW(L"#32768", nullptr);
            if (!popup || !::IsWindowVisible(popup))
                return;
            ::KillTimer(nullptr, id);
            HMENU menu = (HMENU)::SendMessageW(popup, 0x01E1, 0, 0); // MN_GETHMENU
            for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
                char text[64] = "";
                ::GetMenuStringA(menu, (UINT)i, text, 64, MF_BYPOSITION);
                items.push_back(text);
                ids.push_back(::GetMenuItemID(menu, i));
            }
            // A popup menu opens with no item highlighted: the first arrow key goes to the top
            // item and Return chooses it. These are real key strokes, which is why the editor is
            // shown for this test.
            KeyReal(VK_DOWN);
            KeyReal(VK_RETURN);
        }
    };
    ScriptedEditor& e = Open(true);
    Select(0);
    // Not on a group line nor in the second column.
    e.m_Components.GridRButtonUp(0, CPoint(5, 5), 0, 1);
    e.m_Components.GridRButtonUp(0, CPoint(5, 5), 1, LineOf(L"Poti"));
    Pump();
    EXPECT_TRUE(e.m_strMenuPortKind.IsEmpty());
    // Must be started before the right click, because the menu holds up the test until it is
    // closed. Without a window handle the system chooses the timer's number, so the returned value
    // is the one to stop.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Menu::Look);
    e.m_Components.GridRButtonUp(0, CPoint(5, 5), 0, LineOf(L"Poti"));
    // Waits for the effect of the command, not for a fixed time. "Poti" arriving at index 0 shows
    // that "Ganz nach oben" reached the port under the mouse.
    EXPECT_TRUE(PumpUntil([&] { return templates[0].inputs[0].name == L"Poti"; }));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ((std::vector<std::string>{"Ganz nach oben", "Eins nach oben", "EIns nach unten", "Ganz nach unten"}),
              items);
    EXPECT_EQ((std::vector<UINT>{32813, 32814, 32815, 32816}), ids);
    EXPECT_EQ("Poti/AnaIn:;Taster/DigIn:AnaIn,Frequenz;", Ports(templates[0].inputs, 2));
    EXPECT_TRUE(e.m_bChanged);
    EXPECT_EQ(-1, e.m_nMenuPortIndex);
    EXPECT_EQ(2, LineOf(L"Poti"));
}

// The module dialog on a port of a template in a folder with symbol files
// and other files.
class ScreenModuleConfigDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const wchar_t* name : {L"DIGIN.sym", L"AnaIn.sym", L"liesmich.txt", L"alt.sym.bak", L"sym"})
            Touch(dir.File(name));
        ::CreateDirectoryW(dir.File(L"Ordner.sym"), nullptr);
        // Only the folder of this path matters to the dialog; the file itself is not created. The
        // names above are near misses: another extension, .sym in the middle, a file called just
        // "sym", and a folder ending in .sym.
        t.SetFilePath(dir.File(L"einheit.exf"));
        port.name = L"Taster";
        // Written in lower case on purpose, while the file is DIGIN.sym.
        port.symbol = L"digin";
    }
    std::vector<std::string> Items(CComboBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetLBText(i, text);
            out.push_back(ToolTemplateEditorScreenU8(text));
        }
        return out;
    }
    projtest::TempDir dir;
    CHardwareConfig t;
    CHardwareConfig::PORTENTRY port;
};

TEST_F(ScreenModuleConfigDialog, ListsExactlyTheSymbolFilesOfTheFolder)
{
    WINDOW_REQUIRE_SCREEN();
    CToolTemplateEditorModulCOnfigDlg dialog(&port, &t, nullptr);
    ASSERT_TRUE(dialog.Create(CToolTemplateEditorModulCOnfigDlg::IDD, nullptr));
    std::vector<std::string> items = Items(dialog.m_Symbol);
    // Sorted before comparing, since the test doesn't fix the order in which the dialog lists the
    // files. The names appear without .sym.
    std::sort(items.begin(), items.end());
    EXPECT_EQ((std::vector<std::string>{"AnaIn", "DIGIN"}), items);
    ASSERT_EQ(2, dialog.m_SymbolFiles.GetSize());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CStringHelper::GetFilePath(dialog.m_SymbolFiles[i]), dir.Path() + L"\\");
    // The port's symbol in lower case finds its file in upper case.
    CString shown;
    ASSERT_GE(dialog.m_Symbol.GetCurSel(), 0);
    dialog.m_Symbol.GetLBText(dialog.m_Symbol.GetCurSel(), shown);
    EXPECT_EQ(CString(L"DIGIN"), shown);
    EXPECT_EQ(CString(L"Taster"), dialog.m_Name.GetText());
    dialog.DestroyWindow();
}

TEST_F(ScreenModuleConfigDialog, OkChecksNameAndSymbol)
{
    WINDOW_REQUIRE_SCREEN();
    // The box is the message expected, or null where OK must be accepted. "_1x" passes the check
    // of the name and so reaches the one for the symbol; "1_Eingang" shows that a leading digit
    // and an underscore are allowed.
    const struct
    {
        const wchar_t* name;
        bool symbol;
        const wchar_t* box;
    } cases[] = {
        {L"", true, L"Der Name darf nicht leer sein."},
        {L"Zwei Worte", true,
         L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, Umlaute oder "
         L"Leerzeichen."},
        {L"Gr\u00f6\u00dfe", true,
         L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, Umlaute oder "
         L"Leerzeichen."},
        {L"_1x", false, L"Sie m\u00fcssen ein Symbol aus der Liste w\u00e4hlen."},
        {L"1_Eingang", true, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(ToolTemplateEditorScreenU8(k.name));
        // Set anew for each round, because an accepted OK writes into the port.
        port.name = L"Taster";
        port.symbol = L"digin";
        CToolTemplateEditorModulCOnfigDlg dialog(&port, &t, nullptr);
        ASSERT_TRUE(dialog.Create(CToolTemplateEditorModulCOnfigDlg::IDD, nullptr));
        dialog.m_Name.SetText(k.name);
        // The position of "AnaIn" is looked up, as the order of the list isn't fixed. Choosing it,
        // not the preselected DIGIN, shows that OK stores the new choice.
        int ana = -1;
        for (int i = 0; i < dialog.m_Symbol.GetCount(); ++i) {
            CString text;
            dialog.m_Symbol.GetLBText(i, text);
            if (text == L"AnaIn")
                ana = i;
        }
        dialog.m_Symbol.SetCurSel(k.symbol ? ana : -1);
        {
            DialogScript script;
            if (k.box)
                script.Box(k.box, IDOK);
            dialog.OnOK();
        }
        // After a refusal the port keeps both old values, so a valid name isn't stored while the
        // symbol is missing. After an accepted OK both are replaced together.
        EXPECT_EQ(k.box ? CString(L"Taster") : CString(k.name), port.name);
        EXPECT_EQ(k.box ? CString(L"digin") : CString(L"AnaIn"), port.symbol);
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
    }
    // A folder without symbol files: OK always asks for a symbol.
    projtest::TempDir empty;
    CHardwareConfig other;
    other.SetFilePath(empty.File(L"leer.exf"));
    CToolTemplateEditorModulCOnfigDlg dialog(&port, &other, nullptr);
    ASSERT_TRUE(dialog.Create(CToolTemplateEditorModulCOnfigDlg::IDD, nullptr));
    EXPECT_EQ(0, dialog.m_Symbol.GetCount());
    {
        DialogScript script;
        script.Box(L"Sie m\u00fcssen ein Symbol aus der Liste w\u00e4hlen.", IDOK);
        dialog.OnOK();
    }
    dialog.DestroyWindow();
}

TEST_F(ScreenModuleConfigDialog, Picture)
{
    WINDOW_REQUIRE_SCREEN();
    CToolTemplateEditorModulCOnfigDlg dialog(&port, &t, nullptr);
    ASSERT_TRUE(dialog.Create(CToolTemplateEditorModulCOnfigDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND window = dialog.GetSafeHwnd();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition never holds, so this waits out its limit and lets the window finish painting
    // before the screen is copied.
    PumpUntil([] { return false; }, 300);
    RECT r;
    ::GetWindowRect(window, &r);
    EXPECT_TRUE(SaveScreenBmp("template_module_dialog.bmp", r));
    CNoxSettings look;
    // Reads from the screen and not from the window, so the dialog must be visible and uncovered
    // at this point for the colour to be its own.
    HDC screen = ::GetDC(nullptr);
    POINT p = {3, 3};
    ::ClientToScreen(window, &p);
    const COLORREF corner = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(look.Col_MainBackground, corner);
    dialog.DestroyWindow();
}

TEST_F(ScreenToolTemplateEditor, PictureShowsTheGridsAndTheBand)
{
    WINDOW_REQUIRE_SCREEN();
    ScriptedEditor& e = Open(true);
    Select(0);
    ClickPort(0, LineOf(L"Taster"));
    HWND window = e.GetSafeHwnd();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 400);
    RECT r;
    ::GetWindowRect(window, &r);
    ASSERT_TRUE(SaveScreenBmp("template_editor.bmp", r));

    CNoxSettings look;
    HDC screen = ::GetDC(nullptr);
    // Takes a point in a control's client area and reads the colour on the screen there. It uses
    // the screen context opened above, so the calls have to come before ReleaseDC.
    auto at = [&](CWnd& control, int x, int y) {
        POINT p = {x, y};
        ::ClientToScreen(control.GetSafeHwnd(), &p);
        return ::GetPixel(screen, p.x, p.y);
    };
    const COLORREF dialogCorner = at(e, 3, 3);
    CRect band;
    e.m_Band.GetClientRect(&band);
    const COLORREF bandLeft = at(e.m_Band, 4, band.Height() / 2);
    // The checked line "Poti" beside "Taster": its second cell in the
    // active colour somewhere.
    CRect cell = e.m_Exclusions.GetVisualCellRect(1, ExclusionLineOf(L"AnaIn"));
    // Counts the pixels with the exact active colour along the middle of the cell. The text is
    // drawn over it, so more than a third of the width is enough: a cell 90 pixels wide needs at
    // least 31.
    int active = 0;
    for (int x = cell.left; x < cell.right; ++x)
        active += at(*e.m_Exclusions.GetGridWnd(), x, cell.top + cell.Height() / 2) == look.Col_ActiveArea;
    // The group line "Inputs" is a gradient: lighter at the top than at the bottom.
    CRect group = e.m_Components.GetVisualCellRect(0, 1);
    // Both points keep a few pixels away from the edges, so that a border line isn't measured in
    // place of the gradient. Brightness is compared as the sum of red, green and blue.
    const COLORREF top = at(*e.m_Components.GetGridWnd(), group.left + 4, group.top + 2);
    const COLORREF bottom = at(*e.m_Components.GetGridWnd(), group.left + 4, group.bottom - 3);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(look.Col_MainBackground, dialogCorner);
    EXPECT_EQ(look.Col_ClientBackground, bandLeft);
    EXPECT_GT(active, cell.Width() / 3);
    EXPECT_GT(GetRValue(top) + GetGValue(top) + GetBValue(top), GetRValue(bottom) + GetGValue(bottom) + GetBValue(bottom));
}

// A template made with the editor and saved, for the independent reader of
// Tests.cmake (testdata/editors/read_template_sample.py), which knows the
// values set here; read back by the program's own reader as well.
TEST(TemplateEditorSample, Write)
{
    char target[MAX_PATH] = {};
    // Runs only where the variable names a folder; the call returns 0 if it isn't set, and the
    // test is then skipped and doesn't fail.
    if (!GetEnvironmentVariableA("KELMIO_TEMPLATE_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_TEMPLATE_SAMPLE not set";
    // A sample left from an earlier run has to go first, because OnNew refuses a file that already
    // exists.
    const CString folder = CString(target) + L"\\";
    ::DeleteFileW(folder + L"sample.exf");
    for (const wchar_t* symbol : {L"DigIn.sym", L"DigOut.sym", L"Modul.sym"})
        Touch(folder + symbol);
    CNoxArray<CHardwareConfig> templates;
    CQorAppSettings settings;
    settings.Set(L"Path_Templates", RyVariant().Set(folder));
    // There is no fixture here. The editor is declared after the templates and settings it points
    // to, so it is destroyed before them.
    ScriptedEditor editor;
    editor.m_pTemplates = &templates;
    editor.m_pAppSettings = &settings;
    ASSERT_TRUE(editor.Create(CToolTemplateEditor::IDD, nullptr));
    {
        DialogScript script;
        script.File(folder + L"sample.exf");
        editor.OnNew();
    }
    ASSERT_EQ(1, templates.GetSize());
    CListGrid& grid = editor.m_PropertyGrid;
    const struct
    {
        int line;
        const wchar_t* text;
    } cells[] = {{CToolTemplateEditor::LINE_NAME, L"Pr\u00fcfstand 7"},
                 {CToolTemplateEditor::LINE_ID, L"0x1A2B"},
                 {CToolTemplateEditor::LINE_VERSION, L"2.1"},
                 {CToolTemplateEditor::LINE_URL, L"https://example.invalid/p7.pdf"}};
    for (const auto& c : cells) {
        // Each text is followed by the end of its edit, so the template takes it over cell by
        // cell.
        grid.SetCellTextQ(1, c.line, c.text);
        grid.GridEditCell(1, c.line);
    }
    PumpUntil([] { return false; }, 30);
    // The ampersand, the angle brackets, the umlauts and the line break are there to show that the
    // description comes back from the file unchanged.
    editor.m_Description.SetWindowText(L"\u00dcbersicht: Ein- & Ausg\u00e4nge\r\n<zweite> Zeile");
    ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CToolTemplateEditor::IDC_DESCRIPTION, EN_CHANGE),
                   (LPARAM)editor.m_Description.GetSafeHwnd());
    // Ports through "+" on the three group lines.
    struct PORT
    {
        const wchar_t* kind;
        const wchar_t* name;
        const wchar_t* symbol;
    };
    // Two inputs share the symbol DigIn, which matters below: exclusions are stored by symbol, so
    // they can't tell these two apart.
    const PORT ports[] = {{L"INPUT", L"Taster", L"DigIn"},
                          {L"INPUT", L"Schalter", L"DigIn"},
                          {L"OUTPUT", L"Lampe", L"DigOut"},
                          {L"MODUL", L"Anzeige", L"Modul"}};
    for (const PORT& p : ports) {
        editor.moduleAnswer = [&](CHardwareConfig::PORTENTRY* entry) {
            entry->name = p.name;
            entry->symbol = p.symbol;
            return (INT_PTR)IDOK;
        };
        // Looked up again for each port, since every port added pushes the later group lines down
        // by one.
        int group = -1;
        for (int y = 1; y < editor.m_Components.GetRows() && group < 0; ++y)
            if (editor.m_Components.GetUserAttrib(0, y, L"ID") == p.kind)
                group = y;
        ASSERT_GT(group, 0);
        editor.OnPortButton(group);
    }
    // Taster excludes Lampe and Anzeige; Anzeige excludes Schalter.
    auto lineOf = [&](CListGrid& g, const CString& name) {
        for (int y = 1; y < g.GetRows(); ++y)
            if (g.GetCellString(1, y) == name)
                return y;
        return -1;
    };
    auto toggle = [&](int y) {
        editor.m_Exclusions.SetCheckboxCheck(0, y, !editor.m_Exclusions.GetCheckboxCheck(0, y));
        editor.OnExclusionToggled(y);
    };
    // The handler expects a line of the components grid, but the line is searched in the
    // exclusions grid, whose column 1 holds the bare name. This works because both grids list the
    // same ports on the same lines.
    editor.OnPortLineClick(0, lineOf(editor.m_Exclusions, L"Taster"));
    toggle(lineOf(editor.m_Exclusions, L"Lampe"));
    toggle(lineOf(editor.m_Exclusions, L"Anzeige"));
    editor.OnPortLineClick(0, lineOf(editor.m_Exclusions, L"Anzeige"));
    toggle(lineOf(editor.m_Exclusions, L"Schalter"));
    ASSERT_TRUE(editor.m_bChanged);
    {
        DialogScript script;
        script.YesNo(kClosing, IDYES);
        editor.OnOkButton();
    }
    const CHardwareConfig& t = templates[0];
    EXPECT_FALSE(t.modified);
    // The exclusions appear as symbols: "Lampe" and "Anzeige" became DigOut and Modul, and
    // "Schalter" became DigIn, which is also the symbol of "Taster".
    EXPECT_EQ("Taster/DigIn:DigOut,Modul;Schalter/DigIn:;|Lampe/DigOut:;|Anzeige/Modul:DigIn;", AllPorts(t));

    // The program's reader gives back every field.
    CHardwareConfig back;
    ASSERT_TRUE(back.Load(folder + L"sample.exf"));
    EXPECT_EQ(t.name, back.name);
    EXPECT_EQ(t.id, back.id);
    EXPECT_EQ(0x1A2B, back.id);
    EXPECT_EQ(t.version, back.version);
    EXPECT_EQ(CString(L"2.1"), back.version);
    EXPECT_EQ(t.url, back.url);
    EXPECT_EQ(t.imageFile, back.imageFile);
    EXPECT_EQ(t.dataLog, back.dataLog);
    EXPECT_EQ(t.ext, back.ext);
    EXPECT_EQ(t.description, back.description);
    EXPECT_EQ(CString(L"\u00dcbersicht: Ein- & Ausg\u00e4nge\r\n<zweite> Zeile"), back.description);
    EXPECT_EQ(AllPorts(t), AllPorts(back));
    // AllPorts compares counted entries only. This goes over every slot of the inputs and modules,
    // used or not, so a leftover name beyond the counts would be found too.
    for (int i = 0; i < CHardwareConfig::MAX_ENTRIES; ++i)
        for (int m = 0; m < CHardwareConfig::MAX_MUTES; ++m) {
            ASSERT_EQ(t.inputs[i].mutes[m], back.inputs[i].mutes[m]);
            ASSERT_EQ(t.modules[i].mutes[m], back.modules[i].mutes[m]);
        }
    // The file was saved a moment ago, so its date must be today's; the time of day is not
    // compared.
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, back.date.GetYear());
    EXPECT_EQ(now.wMonth, back.date.GetMonth());
    EXPECT_EQ(now.wDay, back.date.GetDay());
    if (editor.GetSafeHwnd())
        editor.DestroyWindow();
}

} // namespace
