// The symbol editor window over a fixture library: the tree, loading a
// symbol, the port grid, adding, editing and deleting ports, the save
// question, Esc and the close button, and the key forwarding to the graphic
// page. The dialogs are answered by the test.
#include "DialogSeamTestUtil.h"
#include "SymbolEditorTestUtil.h"
#include "TestMsgSequence.h"
#include "TreeCtrlHelper.h"
#include "ScreenBmpTestUtil.h"
#include "SingleTextlineDlg.h"
#include "WindowTestUtil.h"
#include <algorithm>

using namespace symedtest;

namespace {

// Shared by the switching and the closing test, where the script expects exactly this wording.
const wchar_t* const kSaveQuestion = L"Sie haben Änderungen vorgenommen. Wollen Sie diese speichern?";

// Reads in binary mode, so the bytes come through without line-end conversion and two readings can
// be compared exactly. A file that cannot be opened gives "<missing>", which differs from the
// bytes of a real library.
std::string ReadFile(const CString& path)
{
    std::string out;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

// Walks the siblings at one level and calls itself for the children of each, so a symbol stands
// below its folder, two spaces further in: "Logic" at depth 0, "  AndGate" at depth 1. TVI_ROOT is
// no real item, so the top level starts at GetRootItem instead of GetChildItem. An empty tree
// gives "".
std::string Tree(CTreeCtrl& tree, HTREEITEM parent, int depth)
{
    std::string out;
    for (HTREEITEM i = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); i;
         i = tree.GetNextSiblingItem(i)) {
        out += std::string(depth * 2, ' ') + seamtest::U8(tree.GetItemText(i)) + "\n";
        out += Tree(tree, i, depth + 1);
    }
    return out;
}

// The visible dialog of this thread with the caption, or null.
HWND ThreadDialog(const wchar_t* caption)
{
    // The enumeration callback can capture nothing, so the caption to look for and the window
    // found both travel through the LPARAM in this struct.
    struct LOOK
    {
        const wchar_t* caption;
        HWND found;
    } look = {caption, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            LOOK* l = reinterpret_cast<LOOK*>(out);
            wchar_t text[128] = {};
            ::GetWindowTextW(w, text, 127);
            // TRUE goes on to the next window, FALSE ends the enumeration, so the first visible
            // match wins. The buffer holds 127 characters, which limits the captions that can be
            // found.
            if (!::IsWindowVisible(w) || wcscmp(text, l->caption) != 0)
                return TRUE;
            l->found = w;
            return FALSE;
        },
        (LPARAM)&look);
    return look.found;
}

} // namespace

// Gives each test its own temporary folder with a freshly made library. Tests that need a modeless
// window call Open first; the closing test runs the same editor object through DoModal instead.
class ScreenSymbolEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These tests need a real desktop for focus, real input and pixels, so without the
        // variable they are skipped before any library is made.
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
            GTEST_SKIP() << "runs in the screen case only";
        path = dir.File(L"SymbolLibrary.lib");
        ASSERT_TRUE(MakeFixtureLibrary(path));
        ASSERT_TRUE(OpenLibrary(library, path));
    }
    void TearDown() override
    {
        // The window may be gone or never made: Open is not called by every test, and DoModal
        // destroys its window before it returns. It goes before the database closes, because the
        // editor works on that library.
        if (editor.GetSafeHwnd())
            editor.DestroyWindow();
        library.GetLibraryDB()->CloseDB();
    }
    void Open()
    {
        ASSERT_TRUE(editor.Create(CSymbolEditor_Main::IDD, nullptr));
        editor.ShowWindow(SW_SHOW);
        // The condition never holds, so this handles messages for the full limit of 100 and the
        // new window can lay itself out and paint before a test reads it.
        PumpUntil([] { return false; }, 100);
    }
    std::string Caption()
    {
        CString text;
        editor.GetWindowText(text);
        return seamtest::U8(text);
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // editor goes before the library it points to, and the library before the folder that holds
    // its file.
    projtest::TempDir dir;
    CString path;
    CSymbolContainer library;
    TestEditor editor{&library};
};

TEST_F(ScreenSymbolEditor, TreeListsFoldersAndSymbols)
{
    Open();
    // "Root" is a symbol without a folder and so stands at the top level beside the folders
    // "Logic" and "Timers".
    EXPECT_EQ("Root\nLogic\n  AndGate\n  OrGate\nTimers\n  Timer'On\n", Tree(editor.m_Tree, TVI_ROOT, 0));
    EXPECT_EQ("Symboleditor", Caption());
    // No symbol: the group lines have no "+".
    EXPECT_EQ("Eingänge:|Ausgänge:|Locale Variablen:|", editor.GridColumn(0));
    // GridColumn ends each cell with "|", so three bars are three empty cells, one for each group
    // line.
    EXPECT_EQ("|||", editor.GridColumn(1));
    CString tabs;
    for (int i = 0; i < editor.m_Tabs.GetItemCount(); ++i) {
        wchar_t text[64] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // One less than the buffer, so the text stays terminated even if a tab title fills it.
        item.cchTextMax = 63;
        editor.m_Tabs.GetItem(i, &item);
        tabs += CString(text) + L"|";
    }
    EXPECT_EQ("Grafik|C-Code|Eigenschaften|Beschreibung|Anhänge|", seamtest::U8(tabs));
}

TEST_F(ScreenSymbolEditor, LoadingShowsPortsAndCaption)
{
    Open();
    ASSERT_TRUE(editor.Load(L"AndGate"));
    EXPECT_EQ("Symboleditor: Logic\\AndGate", Caption());
    EXPECT_EQ("Logic\\", seamtest::U8(editor.m_strSymbolFolder));
    EXPECT_EQ("Eingänge:|A (BOOL)|B (BOOL)|Ausgänge:|Q (BOOL)|Locale Variablen:|", editor.GridColumn(0));
    // Read beside column 0, this is "+" for the inputs line, empty for A and B, "+" for the
    // outputs line, empty for Q and "+" for the locals line. With a symbol loaded only the group
    // lines carry a "+".
    EXPECT_EQ("+|||+||+|", editor.GridColumn(1));
    const int a = editor.FindLine(L"A (BOOL)");
    EXPECT_EQ("VAR", seamtest::U8(editor.m_PortGrid.GetUserAttrib(0, a, L"TYPE")));
    EXPECT_EQ("IN", seamtest::U8(editor.m_PortGrid.GetUserAttrib(0, a, L"PORT")));
    // The ID is the position of the port within its kind: A is input 0, and B on the next line is
    // input 1.
    EXPECT_EQ("0", seamtest::U8(editor.m_PortGrid.GetUserAttrib(0, a, L"ID")));
    EXPECT_EQ("1", seamtest::U8(editor.m_PortGrid.GetUserAttrib(0, a + 1, L"ID")));
    // Loading fills the grid and the pages but must not count as a change, or the next Load would
    // bring up the save question.
    EXPECT_FALSE(editor.m_bModified);

    ASSERT_TRUE(editor.Load(L"OrGate"));
    // OrGate has no outputs but one local variable, so an empty group keeps its heading and the
    // locals still follow after it.
    EXPECT_EQ("Eingänge:|X (INT)|Ausgänge:|Locale Variablen:|Tmp (BOOL)|", editor.GridColumn(0));
    // A symbol at the root has an empty folder.
    ASSERT_TRUE(editor.Load(L"Root"));
    EXPECT_EQ("", seamtest::U8(editor.m_strSymbolFolder));
    // A folder loads nothing: Root stays.
    editor.m_Tree.SelectItem(editor.FindItem(L"Logic"));
    EXPECT_EQ("Root", seamtest::U8(editor.m_pSymbol->GetName()));
}

TEST_F(ScreenSymbolEditor, AddingPortsAppendsPortItems)
{
    Open();
    ASSERT_TRUE(editor.Load(L"OrGate"));
    // OrGate has one input; the second gives (10, 20)-(30, 40).
    editor.portAnswers = {Port(L"Y", 1), Port(L"Out1", 2), Port(L"Out2", 1), Port(L"Loc", 2)};
    const INT_PTR before = editor.m_pSymbol->m_GfxItems.GetSize();
    editor.ClickCell(1, editor.FindLine(L"Eingänge:"));
    ASSERT_EQ(before + 1, editor.m_pSymbol->m_GfxItems.GetSize());
    // A reference into the item array, which may move its elements when it grows. It is read only
    // before the next click adds an item, and out2 is fetched anew for the same reason.
    const CSymbolContainer::GFXITEM& in = editor.m_pSymbol->m_GfxItems[before];
    EXPECT_EQ(VECTORGRAPH_ITEM::PORTI, in.Type);
    EXPECT_EQ("Y", seamtest::U8(in.Titel));
    EXPECT_EQ((std::vector<long>{10, 20, 30, 40}), (std::vector<long>{in.Pos1.x, in.Pos1.y, in.Pos2.x, in.Pos2.y}));
    EXPECT_TRUE(editor.m_bModified);
    editor.ClickCell(1, editor.FindLine(L"Ausgänge:"));
    // The line is looked up again for each click, because every added port shifts the lines below
    // it.
    editor.ClickCell(1, editor.FindLine(L"Ausgänge:"));
    // Out1 went to before + 1, so the second output is at before + 2. It stands at the same height
    // as the second input, 20 to 40, but in the output column at x 550.
    const CSymbolContainer::GFXITEM& out2 = editor.m_pSymbol->m_GfxItems[before + 2];
    EXPECT_EQ(VECTORGRAPH_ITEM::PORTO, out2.Type);
    EXPECT_EQ((std::vector<long>{550, 20, 570, 40}),
              (std::vector<long>{out2.Pos1.x, out2.Pos1.y, out2.Pos2.x, out2.Pos2.y}));
    editor.ClickCell(1, editor.FindLine(L"Locale Variablen:"));
    // Still three items after four ports: a local variable gets a grid line but nothing in the
    // drawing.
    EXPECT_EQ(before + 3, editor.m_pSymbol->m_GfxItems.GetSize());
    EXPECT_EQ("Eingänge:|X (INT)|Y (BOOL)|Ausgänge:|Out1 (INT)|Out2 (BOOL)|Locale Variablen:|Tmp (BOOL)|Loc (INT)|",
              editor.GridColumn(0));
    // A cancelled dialog adds nothing.
    editor.ClickCell(1, editor.FindLine(L"Eingänge:"));
    // Four answered dialogs and the fifth, for which no answer was left and which therefore counts
    // as cancelled.
    EXPECT_EQ(5, editor.portDialogs);
    EXPECT_EQ(before + 3, editor.m_pSymbol->m_GfxItems.GetSize());
}

TEST_F(ScreenSymbolEditor, DeletingAPortRemovesItsItemNearestTheEnd)
{
    Open();
    ASSERT_TRUE(editor.Load(L"AndGate"));
    // A second item titled "A" at the front of the drawing order.
    CSymbolContainer::GFXITEM& twin = editor.m_pSymbol->AddGfxItem(true);
    twin.Type = VECTORGRAPH_ITEM::PORTI;
    twin.Titel = L"A";
    twin.Pos1 = {10, 100};
    twin.Pos2 = {30, 120};
    // The item was added behind the editor's back, so the views are rebuilt before the test clicks
    // into them.
    editor.RefreshAll();
    const INT_PTR before = editor.m_pSymbol->m_GfxItems.GetSize();
    {
        seamtest::DialogScript script;
        // The same click is made twice. "Nein" must leave the number of items as it was, and only
        // "Ja" removes the port together with its item.
        script.YesNo(L"Wollen Sie den Eingang [A (BOOL)] des Symbols wirklich löschen ?", IDNO)
            .YesNo(L"Wollen Sie den Eingang [A (BOOL)] des Symbols wirklich löschen ?", IDYES);
        editor.ClickCell(1, editor.FindLine(L"A (BOOL)"));
        EXPECT_EQ(before, editor.m_pSymbol->m_GfxItems.GetSize());
        editor.ClickCell(1, editor.FindLine(L"A (BOOL)"));
    }
    ASSERT_EQ(before - 1, editor.m_pSymbol->m_GfxItems.GetSize());
    // The twin at the front stays; the port item near the end went.
    int left = 0;
    for (INT_PTR i = 0; i < editor.m_pSymbol->m_GfxItems.GetSize(); ++i)
        if (editor.m_pSymbol->m_GfxItems[i].Titel == L"A") {
            ++left;
            // The one "A" left must be at index 0. Had the search for the item started at the
            // front, the twin would have gone and the fixture's item would stand at a later index.
            EXPECT_EQ(0, i);
        }
    EXPECT_EQ(1, left);
    EXPECT_EQ("Eingänge:|B (BOOL)|Ausgänge:|Q (BOOL)|Locale Variablen:|", editor.GridColumn(0));

    // A local variable touches no item.
    ASSERT_TRUE(editor.m_bModified);
    // The deletion left the symbol modified, and loading another would ask the save question.
    // Clearing the flag drops the change, since this test is not about saving.
    editor.m_bModified = false;
    ASSERT_TRUE(editor.Load(L"OrGate"));
    const INT_PTR items = editor.m_pSymbol->m_GfxItems.GetSize();
    {
        seamtest::DialogScript script;
        script.YesNo(L"Wollen sie die locale Variable [Tmp (BOOL)] wirklich löschen?", IDYES);
        editor.ClickCell(1, editor.FindLine(L"Tmp (BOOL)"));
    }
    EXPECT_EQ(items, editor.m_pSymbol->m_GfxItems.GetSize());
    EXPECT_EQ(0, editor.m_pSymbol->GetPortCount(CSymbolContainer::KIND_LOCAL));
}

TEST_F(ScreenSymbolEditor, EditingAPortRenamesItsItem)
{
    Open();
    ASSERT_TRUE(editor.Load(L"AndGate"));
    // A single answer: the first dialog renames B to Enable and changes its type to INT, and the
    // second one, for A, finds none and is cancelled.
    editor.portAnswers = {Port(L"Enable", 2)};
    editor.ClickCell(0, editor.FindLine(L"B (BOOL)"), true);
    EXPECT_EQ("Eingänge:|A (BOOL)|Enable (INT)|Ausgänge:|Q (BOOL)|Locale Variablen:|", editor.GridColumn(0));
    int renamed = 0;
    for (INT_PTR i = 0; i < editor.m_pSymbol->m_GfxItems.GetSize(); ++i) {
        EXPECT_NE("B", seamtest::U8(editor.m_pSymbol->m_GfxItems[i].Titel));
        // The comparison adds 1 for each item titled Enable. Exactly one shows that the title was
        // changed in place and no further item was made.
        renamed += editor.m_pSymbol->m_GfxItems[i].Titel == L"Enable";
    }
    EXPECT_EQ(1, renamed);
    // Cancelled: nothing changes.
    editor.ClickCell(0, editor.FindLine(L"A (BOOL)"), true);
    EXPECT_EQ(2, editor.portDialogs);
    EXPECT_EQ("A", seamtest::U8(editor.m_pSymbol->GetPort(1, 0)->Name));
}

TEST_F(ScreenSymbolEditor, SwitchingSymbolsAsksOnceAndYesStores)
{
    Open();
    ASSERT_TRUE(editor.Load(L"OrGate"));
    editor.portAnswers = {Port(L"Y", 1)};
    editor.ClickCell(1, editor.FindLine(L"Eingänge:"));
    {
        // The script lives only for this block, so the later Load of OrGate has no answer waiting.
        // It needs none, as storing has cleared the modified flag.
        seamtest::DialogScript script;
        script.YesNo(kSaveQuestion, IDYES);
        ASSERT_TRUE(editor.Load(L"AndGate"));
        // One question for one switch, although the change of selection passes through several
        // steps of the editor.
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_EQ("Es wurden Änderungen gemacht", seamtest::U8(script.asked[0].strCaption));
        EXPECT_EQ((UINT)MB_YESNO, script.asked[0].nFlags);
    }
    EXPECT_FALSE(editor.m_bModified);
    // Stored under its folder: reloaded, OrGate has two inputs.
    ASSERT_TRUE(editor.Load(L"OrGate"));
    EXPECT_EQ("Eingänge:|X (INT)|Y (BOOL)|Ausgänge:|Locale Variablen:|Tmp (BOOL)|", editor.GridColumn(0));
    EXPECT_EQ("Symboleditor: Logic\\OrGate", Caption());
}

TEST_F(ScreenSymbolEditor, CloseAsksAndNoWritesNothing_EscAndCloseButtonStay)
{
    // Ends any open transaction, so that the bytes read next are a settled state to compare with.
    library.GetLibraryDB()->SQL(L"commit");
    const std::string before = ReadFile(path);
    TestMsgSequence seen;
    bool stillOpenAfterEsc = false, stillOpenAfterClose = false;
    seamtest::DialogScript script;
    script.YesNo(kSaveQuestion, IDNO);
    // DoModal below does not return until the dialog closes, so the test acts from timer steps
    // inside its message loop. A step that returns false is tried again later, and the next begins
    // only after it returned true.
    TestTimerScript steps({
        [&] { return editor.GetSafeHwnd() && editor.IsWindowVisible() && editor.Load(L"AndGate"); },
        [&] {
            editor.portAnswers = {Port(L"C", 1)};
            editor.ClickCell(1, editor.FindLine(L"Eingänge:"));
            seen.Add(editor.m_bModified ? "modified" : "unchanged");
            return true;
        },
        [&] {
            // Esc goes to the focused control and from there to the dialog.
            editor.m_Tree.SetFocus();
            editor.m_Tree.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            // IDCANCEL is what the dialog manager makes of Esc, posted here directly as well.
            // Posted messages are handled only after this step has returned, so the next step
            // looks at the result.
            editor.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            return true;
        },
        [&] {
            stillOpenAfterEsc = editor.IsWindowVisible() != FALSE;
            editor.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        },
        [&] {
            stillOpenAfterClose = editor.IsWindowVisible() != FALSE;
            seen.Add("ok");
            // Posted and not sent, so the step is finished before the save question comes up. This
            // is the one way out of the dialog that the test expects to work.
            editor.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    EXPECT_EQ(IDOK, editor.DoModal());
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(stillOpenAfterEsc);
    EXPECT_TRUE(stillOpenAfterClose);
    EXPECT_TRUE(seen.Matches({"modified", "ok"}));
    EXPECT_EQ(std::vector<std::string>{seamtest::U8(kSaveQuestion)}, script.Texts());
    // Closed before the second reading, so that anything the database still held back would be in
    // the file by then.
    library.GetLibraryDB()->CloseDB();
    // Compared inside EXPECT_TRUE, so a failure prints the short text and not two whole binary
    // files.
    EXPECT_TRUE(before == ReadFile(path)) << "the library changed";
}

TEST_F(ScreenSymbolEditor, GraphicKeysOnlyOnTheGraphicTab)
{
    Open();
    ASSERT_TRUE(editor.Load(L"AndGate"));
    // The selection is handed over as a pending index that RedrawAll takes up; the assertion makes
    // sure of it before any key is sent.
    editor.m_Graphic.m_nPendingSelection = 1;
    editor.m_Graphic.RedrawAll();
    ASSERT_EQ(1, editor.m_Graphic.GetSelectedItem());
    MSG msg = {editor.m_Graphic.GetSafeHwnd(), WM_KEYDOWN, VK_PRIOR, 0};
    EXPECT_TRUE(editor.PreTranslateMessage(&msg));
    // The selection goes from 1 to 0 with VK_PRIOR and back to 1 with VK_NEXT. The type is checked
    // at the selected index each time, so the selected line must be found where the selection is.
    EXPECT_EQ(0, editor.m_Graphic.GetSelectedItem());
    EXPECT_EQ(VECTORGRAPH_ITEM::LINE, editor.m_pSymbol->m_GfxItems[0].Type);
    msg.wParam = VK_NEXT;
    EXPECT_TRUE(editor.PreTranslateMessage(&msg));
    EXPECT_EQ(1, editor.m_Graphic.GetSelectedItem());
    EXPECT_EQ(VECTORGRAPH_ITEM::LINE, editor.m_pSymbol->m_GfxItems[1].Type);
    // Another tab: the keys are not the editor's.
    editor.m_Tabs.SetCurSel(2);
    editor.ShowPage();
    EXPECT_FALSE(editor.m_Graphic.IsWindowVisible());
    msg.wParam = VK_PRIOR;
    // The result is not checked, because the dialog may use the key for itself. What counts is
    // that the drawing order stays as it was.
    editor.PreTranslateMessage(&msg);
    EXPECT_EQ(VECTORGRAPH_ITEM::LINE, editor.m_pSymbol->m_GfxItems[1].Type);
}

TEST_F(ScreenSymbolEditor, ScreenshotOfTheGraphicPage)
{
    Open();
    ASSERT_TRUE(editor.Load(L"AndGate"));
    // Paints the window and its children at once, as the pixels are read from the screen and not
    // from the window's own data.
    editor.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    CRect window;
    editor.GetWindowRect(&window);
    EXPECT_TRUE(SaveScreenBmp("symbol_editor.bmp", window));
    HDC screen = ::GetDC(nullptr);
    // Takes a point in client coordinates of the given window and reads the colour at that place
    // on the screen. Another window lying on top would be read instead.
    auto at = [&](CWnd& w, int x, int y) {
        CPoint p(x, y);
        w.ClientToScreen(&p);
        return ::GetPixel(screen, p.x, p.y);
    };
    CRect client;
    editor.GetClientRect(&client);
    // The band, 80 pixels high: its logo on the logo background at the
    // left, the dialog below it.
    const COLORREF logo = 0xC96513;
    CRect band;
    editor.m_Frame.CWnd::GetWindowRect(&band);
    editor.ScreenToClient(&band);
    EXPECT_EQ(0, band.left);
    EXPECT_EQ(0, band.top);
    EXPECT_EQ(client.Width(), band.Width());
    EXPECT_EQ(80, band.Height());
    // Rows 40 and 76 lie inside the band of 80 pixels, row 86 just below it.
    EXPECT_EQ(logo, at(editor, 4, 40));
    EXPECT_EQ(logo, at(editor, 4, 76));
    EXPECT_NE(logo, at(editor, 4, 86));
    EXPECT_EQ(at(editor, client.right - 4, 40), at(editor, client.right - 4, 76));
    // The filled box (100, 100)-(200, 160) at zoom 0.6 on the canvas.
    const CRect canvas = editor.m_Graphic.GetCanvasRect(CymbolEditor_Tab_Graphic::CANVAS_SYMBOL);
    // At zoom 0.6 the offset (90, 78) is the point (150, 130) of the drawing, the middle of the
    // box. The next offset, (40, 150), is about (67, 250), outside it, and shows the white canvas.
    EXPECT_EQ(RGB(0, 128, 255), at(editor.m_Graphic, canvas.left + 90, canvas.top + 78));
    EXPECT_EQ(RGB(255, 255, 255), at(editor.m_Graphic, canvas.left + 40, canvas.top + 150));
    ::ReleaseDC(nullptr, screen);
}

TEST_F(ScreenSymbolEditor, FirstSymbolOfAnEmptyLibraryGoesToATypedPathOrTheRoot)
{
    struct CASE
    {
        const wchar_t* file;
        // The typed path has a leading space, a slash and a backslash at the end on purpose; it
        // must be stored as "Logik\Basis".
        const wchar_t* typed;   // null: OK on the empty line
        const char* tree;
        const char* folder;
    } cases[] = {
        {L"Typed.lib", L" Logik/Basis\\", "Logik\n  Basis\n    Erstes\n", "Logik\\Basis"},
        {L"Root.lib", nullptr, "Erstes\n", ""},
    };
    // SetUp opened the fixture library, but each case opens its own file on the same container,
    // and closes it again at the end of its round.
    library.GetLibraryDB()->CloseDB();
    Open();
    for (const CASE& c : cases) {
        SCOPED_TRACE(seamtest::U8(c.file));
        const CString file = dir.File(c.file);
        ASSERT_TRUE(OpenLibrary(library, file));
        editor.FillSymbolTree();
        ASSERT_EQ("", Tree(editor.m_Tree, TVI_ROOT, 0));
        // The second value is the base symbol's ID, and -1 means that the new symbol starts from
        // none.
        editor.newAnswers = {{L"Erstes", -1}};
        seamtest::RealDialogs real;
        std::string label;
        // The command below blocks while the real path dialog is open, so the dialog is operated
        // from these steps.
        TestTimerScript steps({
            [&] {
                HWND dialog = ThreadDialog(L"Symbolpfad");
                if (!dialog)
                    return false;
                wchar_t text[128] = {};
                ::GetDlgItemTextW(dialog, CSingleTextlineDlg::IDC_LABEL, text, 127);
                label = seamtest::U8(text);
                ::SetForegroundWindow(dialog);
                ClickReal(::GetDlgItem(dialog, CSingleTextlineDlg::IDC_TEXT));
                if (c.typed)
                    TypeReal(c.typed);
                return true;
            },
            [&] {
                HWND dialog = ThreadDialog(L"Symbolpfad");
                wchar_t text[128] = {};
                ::GetDlgItemTextW(dialog, CSingleTextlineDlg::IDC_TEXT, text, 127);
                // Typed keys arrive some time after TypeReal returns. OK is clicked only when the
                // field holds the whole text, otherwise the path could be cut short.
                if (CString(text) != CString(c.typed ? c.typed : L""))
                    return false;
                ClickReal(::GetDlgItem(dialog, IDOK));
                return true;
            },
        });
        editor.Command(CSymbolEditor_Main::ID_NEW);
        EXPECT_TRUE(steps.Done());
        EXPECT_EQ("Zielpfad des Symbols (leer: oberste Ebene):", label);
        EXPECT_EQ(c.tree, Tree(editor.m_Tree, TVI_ROOT, 0));
        // On disk, committed: a second handle lists it.
        library.GetLibraryDB()->CloseDB();
        CSymbolContainer reader;
        ASSERT_TRUE(OpenLibrary(reader, file));
        CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
        reader.GetLibraryEntries(&entries);
        ASSERT_EQ(1, entries.GetSize());
        EXPECT_EQ("Erstes", seamtest::U8(entries[0].SymbolName));
        EXPECT_EQ(c.folder, seamtest::U8(entries[0].SymbolPath));
        reader.GetLibraryDB()->CloseDB();
    }
}

// "Neu" in a library with symbols offers each folder once and a line for a
// folder the user types; the symbol goes there.
TEST_F(ScreenSymbolEditor, NewOffersEachFolderOnceAndATypedOne)
{
    Open();
    editor.newAnswers = {{L"Neu_1", -1}};
    seamtest::DialogScript script;
    // Rows count from 0: three folders come first, so 3 is the line for a typed folder, which then
    // brings up the text question.
    script.Pick(3).TextLine(L"Neu/Ordner");
    editor.Command(CSymbolEditor_Main::ID_NEW);
    ASSERT_EQ(2u, script.asked.size());
    std::vector<CString> rows = script.asked[0].Rows;
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ(CString(L"<Neuer Ordner ...>"), rows[3]);
    std::vector<CString> folders(rows.begin(), rows.begin() + 3);
    // Sorted because the order of the folders is not tested here, only that each appears once. The
    // line for a typed folder must be last and was checked before.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ((std::vector<CString>{L"", L"Logic", L"Timers"}), folders);
    EXPECT_EQ(CString(L"Zielpfad des Symbols (leer: oberste Ebene):"), script.asked[1].strText);
    library.GetLibraryDB()->CloseDB();
    CSymbolContainer reader;
    ASSERT_TRUE(OpenLibrary(reader, path));
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    reader.GetLibraryEntries(&entries);
    // A start value that no entry has, so a missing symbol is told apart from one stored at the
    // root, whose folder is empty.
    CString folder = L"<none>";
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (entries[i].SymbolName == L"Neu_1")
            folder = entries[i].SymbolPath;
    EXPECT_EQ(CString(L"Neu\\Ordner"), folder);
    reader.GetLibraryDB()->CloseDB();
    ASSERT_TRUE(OpenLibrary(library, path));
}
