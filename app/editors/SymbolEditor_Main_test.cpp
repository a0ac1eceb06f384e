// The symbol editor's texts and checks, and the sample libraries its ctest
// cases read back on the Linux side: closing with "Nein" (compared with
// cmp), new from a base symbol, export and import, delete and move (read
// by the library reader script).
#include "DialogSeamTestUtil.h"
#include "SymbolEditorTestUtil.h"
#include "TestMsgSequence.h"
#include <algorithm>
#include <vector>

using namespace symedtest;

TEST(SymbolEditorTexts, PortTypeTextAndNameCheck)
{
    // Types 2 and 4 share the text INT. The numbers around the known ones, 0, 3 and -1, must give
    // UNKNOWN and not a neighbour's text.
    const struct
    {
        int type;
        const char* text;
    } types[] = {{1, "BOOL"}, {2, "INT"}, {4, "INT"}, {0, "UNKNOWN"}, {3, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& t : types)
        EXPECT_EQ(t.text, seamtest::U8(CSymbolEditor_Main::PortTypeText(t.type))) << t.type;
    // The check returns the message to show, so an empty text means the name is accepted. Letters,
    // digits and the underscore pass here.
    EXPECT_EQ("", seamtest::U8(CSymbolEditor_Main::CheckSymbolName(L"And_Gate2")));
    EXPECT_EQ("Der Name darf nicht leer sein.", seamtest::U8(CSymbolEditor_Main::CheckSymbolName(L"")));
    // One name for each kind of refused character: space, umlaut, hyphen and apostrophe.
    for (const wchar_t* bad : {L"And Gate", L"Tür", L"a-b", L"x'y"})
        EXPECT_EQ("Der Symbolname enthält ungültige Zeichen wie Leerzeichen oder Umlaute. Bitte prüfen Sie ihre "
                  "Eingabe.",
                  seamtest::U8(CSymbolEditor_Main::CheckSymbolName(bad)))
            << seamtest::U8(bad);
}

namespace {

// The folder the ctest case gives; the tests skip without it.
CString SampleDir()
{
    wchar_t buffer[MAX_PATH] = {};
    // The call gives 0 when the variable is not set. The empty result is what the sample tests
    // check before they touch any file.
    if (!GetEnvironmentVariableW(L"KELMIO_SYMEDIT_SAMPLE", buffer, MAX_PATH))
        return CString();
    return buffer;
}

// Index of the first entry that matches, or -1. "*" stands for any name or any path, while an
// empty path is a real value and means the root: EntryIndex(library, L"*") asks whether there is
// any entry at all.
int EntryIndex(CSymbolContainer& library, const CString& name, const CString& path = L"*")
{
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    library.GetLibraryEntries(&entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if ((name == L"*" || entries[i].SymbolName == name) && (path == L"*" || entries[i].SymbolPath == path))
            return (int)i;
    return -1;
}

// The folders of the library's entries, each once, in the library's order:
// the rows the editor offers for a new or imported symbol, before its line
// for a typed folder.
std::vector<CString> Folders(CSymbolContainer& library)
{
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    library.GetLibraryEntries(&entries);
    // Searched one by one instead of kept in a set, because the order has to survive: a position
    // in this list is used as the row to pick in the dialog.
    std::vector<CString> folders;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (std::find(folders.begin(), folders.end(), entries[i].SymbolPath) == folders.end())
            folders.push_back(entries[i].SymbolPath);
    return folders;
}

// Gives the row number for Pick, so a test can name a folder and does not depend on the library's
// order. A folder that no entry uses gives -1.
int FolderIndex(CSymbolContainer& library, const CString& folder)
{
    const std::vector<CString> folders = Folders(library);
    const auto at = std::find(folders.begin(), folders.end(), folder);
    return at == folders.end() ? -1 : (int)(at - folders.begin());
}

int EntryId(CSymbolContainer& library, const CString& name)
{
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    library.GetLibraryEntries(&entries);
    // The index comes from a second listing made by EntryIndex and is used on the first. This
    // holds because nothing changes the library between the two. With the same name in several
    // folders, the first entry counts.
    const int i = EntryIndex(library, name);
    return i < 0 ? -1 : entries[i].SymbolID;
}

// A fixture library under the sample folder, opened, and an editor on it.
struct Sample
{
    // The editor holds a pointer to the library, so it is declared after it and destroyed before
    // it.
    CString path;
    CSymbolContainer library;
    TestEditor editor{&library};
    explicit Sample(const CString& file) : path(SampleDir() + L"\\" + file)
    {
        // A file left from an earlier run is removed first, so the fixture always starts from
        // nothing. The finished file stays in the folder after the test, to be read from outside.
        DeleteFileW(path);
        // EXPECT and not ASSERT, as the ASSERT macros return from the function and cannot be used
        // in a constructor. The tests go on after a failure here.
        EXPECT_TRUE(MakeFixtureLibrary(path));
        EXPECT_TRUE(OpenLibrary(library, path));
        EXPECT_TRUE(editor.Create(CSymbolEditor_Main::IDD, nullptr));
    }
    ~Sample()
    {
        // The window is destroyed while the library is still open; only then is the database
        // closed, which also completes the sample file.
        if (editor.GetSafeHwnd())
            editor.DestroyWindow();
        library.GetLibraryDB()->CloseDB();
    }
};

} // namespace

TEST(SymbolEditorSample, NoOnClosingWritesNothing)
{
    if (SampleDir().IsEmpty())
        GTEST_SKIP() << "KELMIO_SYMEDIT_SAMPLE not set";
    const CString path = SampleDir() + L"\\closed.lib";
    DeleteFileW(path);
    ASSERT_TRUE(MakeFixtureLibrary(path));
    // The copy is made before the library is opened, so it shows the state before the editor had
    // anything to do with it. FALSE lets it replace the copy of an earlier run.
    ASSERT_TRUE(CopyFileW(path, SampleDir() + L"\\closed_before.lib", FALSE));
    CSymbolContainer library;
    ASSERT_TRUE(OpenLibrary(library, path));
    {
        // The block ends the editor's life before the database is closed below, so nothing of it
        // can write after that.
        TestEditor editor(&library);
        seamtest::DialogScript script;
        script.YesNo(L"Sie haben Änderungen vorgenommen. Wollen Sie diese speichern?", IDNO);
        TestTimerScript steps({
            [&] { return editor.GetSafeHwnd() && editor.IsWindowVisible() && editor.Load(L"AndGate"); },
            [&] {
                editor.portAnswers = {Port(L"C", 1)};
                editor.ClickCell(1, editor.FindLine(L"Eingänge:"));
                // Without this the test could pass for the wrong reason: an unmodified symbol is
                // closed without a question and writes nothing either.
                EXPECT_TRUE(editor.m_bModified);
                editor.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return true;
            },
        });
        // Runs the steps above from its message loop and returns when the posted OK has been
        // handled and the question answered with "Nein".
        EXPECT_EQ(IDOK, editor.DoModal());
        EXPECT_TRUE(steps.Done());
    }
    library.GetLibraryDB()->CloseDB();
}

TEST(SymbolEditorSample, NewFromBaseSymbol)
{
    if (SampleDir().IsEmpty())
        GTEST_SKIP() << "KELMIO_SYMEDIT_SAMPLE not set";
    Sample s(L"new.lib");
    const int base = EntryId(s.library, L"AndGate");
    ASSERT_GE(base, 0);
    // One answer for each of the two commands, both with AndGate as the base. The first name
    // contains a space, so that command ends with the message box and never asks for a folder.
    s.editor.newAnswers = {{L"Bad Name", base}, {L"AndCopy", base}};
    seamtest::DialogScript script;
    script.Box(L"Der Symbolname enthält ungültige Zeichen wie Leerzeichen oder Umlaute. Bitte prüfen Sie ihre "
               L"Eingabe.",
               IDOK)
        .Pick(FolderIndex(s.library, L"Logic"));
    // Counted before the symbol is added, as this is the number of rows the dialog can offer at
    // that time.
    const size_t folders = Folders(s.library).size();
    s.editor.Command(CSymbolEditor_Main::ID_NEW);
    s.editor.Command(CSymbolEditor_Main::ID_NEW);
    // The box of the first command is asked[0] and the folder list of the second is asked[1].
    ASSERT_EQ(2u, script.asked.size());
    // Every folder once (two entries stand in "Logic"), then the line for a
    // typed one.
    ASSERT_EQ(folders + 1, script.asked[1].Rows.size());
    EXPECT_EQ(1, std::count(script.asked[1].Rows.begin(), script.asked[1].Rows.end(), CString(L"Logic")));
    EXPECT_EQ("<Neuer Ordner ...>", seamtest::U8(script.asked[1].Rows[folders]));
    EXPECT_EQ("Symbolpfad", seamtest::U8(script.asked[1].strCaption));
    // Looked up with its folder, so a copy stored in another place would not count.
    EXPECT_GE(EntryIndex(s.library, L"AndCopy", L"Logic"), 0);
    EXPECT_TRUE(s.editor.FindItem(L"AndCopy") != nullptr);
    // Not loaded: the user selects it.
    EXPECT_TRUE(s.editor.m_pSymbol->GetName().IsEmpty());
}

TEST(SymbolEditorSample, ExportAndImport)
{
    if (SampleDir().IsEmpty())
        GTEST_SKIP() << "KELMIO_SYMEDIT_SAMPLE not set";
    Sample s(L"import.lib");
    const CString exported = SampleDir() + L"\\exported";
    // Removed beforehand, so the check further down finds the file only if this run has written
    // it.
    DeleteFileW(exported + L".sym");
    ASSERT_TRUE(s.editor.Load(L"AndGate"));
    {
        seamtest::DialogScript script;
        // The path is given without an extension, as a user might type it, to see that the editor
        // adds it.
        script.File(exported);
        s.editor.Command(CSymbolEditor_Main::ID_EXPORT);
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_FALSE(script.asked[0].bOpen);
        EXPECT_EQ("sym", seamtest::U8(script.asked[0].strDefaultExtension));
        EXPECT_EQ("Symbol files|*.sym|", seamtest::U8(script.asked[0].strFilter));
    }
    // ".sym" was appended.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(exported + L".sym"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(exported));
    {
        seamtest::DialogScript script;
        // The answers serve two imports. The first names a file that does not exist and ends with
        // the error box, without a question for the folder; the second goes through and picks
        // "Timers". That makes four dialogs in all.
        script.File(SampleDir() + L"\\no_such_file.sym")
            .Box(L"Fehler beim Import des Symbols.", IDOK)
            .File(exported + L".sym")
            .Pick(FolderIndex(s.library, L"Timers"));
        s.editor.Command(CSymbolEditor_Main::ID_IMPORT);
        s.editor.Command(CSymbolEditor_Main::ID_IMPORT);
        ASSERT_EQ(4u, script.asked.size());
        EXPECT_TRUE(script.asked[0].bOpen);
        EXPECT_EQ("Symbol Files|*.sym||", seamtest::U8(script.asked[0].strFilter));
    }
    EXPECT_GE(EntryIndex(s.library, L"AndGate", L"Timers"), 0);
    // The entry in "Logic" must still be there: a symbol of the same name in another folder is a
    // separate entry and does not replace it.
    EXPECT_GE(EntryIndex(s.library, L"AndGate", L"Logic"), 0);
}

TEST(SymbolEditorSample, DeleteAndMove)
{
    if (SampleDir().IsEmpty())
        GTEST_SKIP() << "KELMIO_SYMEDIT_SAMPLE not set";
    {
        Sample s(L"delete.lib");
        ASSERT_TRUE(s.editor.Load(L"OrGate"));
        seamtest::DialogScript script;
        // "Nein" first, then "Ja", so the same command is seen both to leave everything alone and
        // to delete.
        script.YesNo(L"Wollen Sie das Symbol wirklich löschen?", IDNO)
            .YesNo(L"Wollen Sie das Symbol wirklich löschen?", IDYES);
        s.editor.Command(CSymbolEditor_Main::ID_DELETE);
        EXPECT_GE(EntryIndex(s.library, L"OrGate"), 0);
        EXPECT_EQ("OrGate", seamtest::U8(s.editor.m_pSymbol->GetName()));
        s.editor.Command(CSymbolEditor_Main::ID_DELETE);
        EXPECT_EQ(-1, EntryIndex(s.library, L"OrGate"));
        // The container stays but is emptied, and an empty name is how the editor knows that no
        // symbol is loaded.
        EXPECT_TRUE(s.editor.m_pSymbol->GetName().IsEmpty());
        EXPECT_TRUE(s.editor.FindItem(L"OrGate") == nullptr);
        // A flag left set would ask to save a symbol that no longer exists.
        EXPECT_FALSE(s.editor.m_bModified);
    }
    {
        Sample s(L"move.lib");
        // Taken before the move, because afterwards the entry can no longer be found under its old
        // name.
        const int id = EntryId(s.library, L"Root");
        ASSERT_TRUE(s.editor.Load(L"Root"));
        s.editor.moveAnswers = {{L"Moved", L"Neu\\Ordner"}};
        s.editor.Command(CSymbolEditor_Main::ID_MOVE);
        // The same ID under the new name shows that the entry itself was changed, and not copied
        // and deleted.
        EXPECT_EQ(id, EntryId(s.library, L"Moved"));
        EXPECT_GE(EntryIndex(s.library, L"Moved", L"Neu\\Ordner"), 0);
        // "Neu\Ordner" existed nowhere before, so the tree had to make a new branch, with "Ordner"
        // as an item of its own.
        EXPECT_TRUE(s.editor.FindItem(L"Ordner") != nullptr);
        EXPECT_TRUE(s.editor.FindItem(L"Moved") != nullptr);
    }
}

TEST(SymbolEditorEmptyLibrary, ImportAsksForTheFolderInsteadOfAnEmptyList)
{
    projtest::TempDir dir;
    const CString file = dir.File(L"Empty.lib"), single = dir.File(L"And.sym");
    {
        // A container without a library serves to write the single symbol file; it is gone before
        // the editor opens.
        CSymbolContainer s;
        s.SetName(L"AndGate");
        s.AddInputPort(L"A", CSymbolContainer::PORT_BOOL);
        AddItem(s, VECTORGRAPH_ITEM::PORTI, {10, 10}, {30, 30}, L"A");
        ASSERT_TRUE(s.SaveToFile(single, L""));
    }
    CSymbolContainer library;
    // No fixture is made for this path, so the library starts without a single entry, which is the
    // case under test.
    ASSERT_TRUE(OpenLibrary(library, file));
    TestEditor editor(&library);
    ASSERT_TRUE(editor.Create(CSymbolEditor_Main::IDD, nullptr));
    {
        // Cancelled: nothing is stored and nothing is said.
        seamtest::DialogScript script;
        // The argument true cancels the text question. The script lists no box after it, and the
        // count of two makes sure that none came.
        script.File(single).TextLine(L"", true);
        editor.Command(CSymbolEditor_Main::ID_IMPORT);
        ASSERT_EQ(2u, script.asked.size());
        EXPECT_EQ(CDialogSeam::KIND_TEXTLINE, script.asked[1].eKind);
        EXPECT_EQ("Symbolpfad", seamtest::U8(script.asked[1].strCaption));
        EXPECT_EQ(-1, EntryIndex(library, L"*"));
    }
    {
        seamtest::DialogScript script;
        script.File(single).TextLine(L"Importiert\\\\Gatter\\");
        editor.Command(CSymbolEditor_Main::ID_IMPORT);
        EXPECT_TRUE(script.Done());
    }
    // Index 0 in a library that was empty, so the cancelled import before it has left no entry
    // behind.
    EXPECT_EQ(0, EntryIndex(library, L"AndGate", L"Importiert\\Gatter"));
    EXPECT_TRUE(editor.FindItem(L"AndGate") != nullptr);
    // With a symbol in the library its folders are offered, and a line for a
    // typed one.
    {
        seamtest::DialogScript script;
        // The same file goes into the folder that already holds AndGate; only the offered rows are
        // checked here, not what becomes of the entries.
        script.File(single).Pick(0);
        editor.Command(CSymbolEditor_Main::ID_IMPORT);
        ASSERT_EQ(2u, script.asked.size());
        EXPECT_EQ(CDialogSeam::KIND_PICKLIST, script.asked[1].eKind);
        EXPECT_EQ((std::vector<CString>{L"Importiert\\Gatter", L"<Neuer Ordner ...>"}), script.asked[1].Rows);
    }
    editor.DestroyWindow();
    library.GetLibraryDB()->CloseDB();
}
