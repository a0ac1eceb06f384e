// The project window on the display: its six panes and their default
// layout, the layout that the registry keeps, the pane headers, the autosave
// timer and the information dialog's results. Every window of these suites
// reads and writes the prefix's layout value, so they run in the serial
// screen case only.
#include <gtest/gtest.h>
#include "CoreTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "Encryption.h"
#include "PaneProjectView.h"
#include "ProjectTestUtil.h"
#include "ProjectMainFrame.h"
#include "PaneOutputView.h"
#include "PanePropertyView.h"
#include "VectorGraphItem.h"
#include "QorAppSettings.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include <map>
#include <memory>
#include <string>

namespace {

// The three helpers below read, write and delete one value under this key, the one named by
// LAYOUT_NAME.
const wchar_t* const kLayoutKey = L"Software\\QorPaneManager";

void DeleteSavedLayout()
{
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kLayoutKey, CProjectMainFrame::LAYOUT_NAME);
}

CString ReadSavedLayout()
{
    // The zeroed buffer is offered one character short, 8191 of 8192, so the text stays
    // terminated. A missing value and one too long for the buffer both come back as an empty
    // string.
    wchar_t buffer[8192] = {0};
    DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, kLayoutKey, CProjectMainFrame::LAYOUT_NAME, RRF_RT_REG_SZ, nullptr,
                       buffer, &bytes) != ERROR_SUCCESS)
        return CString();
    return CString(buffer);
}

bool WriteSavedLayout(const CString& text)
{
    HKEY key = nullptr;
    // Creates the key if it does not exist yet and opens it otherwise, so a test can plant a
    // layout before any window has saved one.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // REG_SZ data counts the terminating zero: a text of 10 characters is stored as 11 * 2 = 22
    // bytes.
    bool ok = ::RegSetValueExW(key, CProjectMainFrame::LAYOUT_NAME, 0, REG_SZ, (const BYTE*)(LPCWSTR)text,
                               (DWORD)((text.GetLength() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

// The main window as the project window sees it: a translation table, the
// caption and the autosaves it was asked for.
struct FakeHost : IProjectFrameHost
{
    std::map<std::wstring, std::wstring> words;
    // A start value no window would produce, so a test can tell a caption that was set from one
    // that was not.
    CString caption = L"(unchanged)";
    int autosaves = 0;
    CString Translate(const CString& text) override
    {
        // Text without an entry comes back unchanged. With an empty table the panes therefore keep
        // their German captions, which several tests rely on.
        auto it = words.find((LPCWSTR)text);
        return it == words.end() ? text : CString(it->second.c_str());
    }
    CString GetAppName() override { return L"Kelmio Core"; }
    void SetMainCaption(const CString& text) override { caption = text; }
    void AutosaveProject() override { ++autosaves; }
};

// A project window whose information dialog answers from the test.
class CScriptedFrame : public CProjectMainFrame
{
public:
    using CProjectMainFrame::CProjectMainFrame;
    int answer = IDCANCEL;
    PROJECTINFO_RESULT result;
    int dialogs = 0;
    int sheetRedraws = 0;

protected:
    // Takes the place of the modal dialog, so nothing waits for input. Answer and result are set
    // apart, which lets a test report changes and still cancel.
    void RunProjectInfoDialog(int& r, PROJECTINFO_RESULT& info) override
    {
        ++dialogs;
        r = answer;
        info = result;
    }
    // Counts the request and draws nothing, so tests with this frame can't rely on the sheet's
    // drawing results.
    void SheetRedraw(bool) override { ++sheetRedraws; }
};

CSymbolContainer* NewSymbol(LPCWSTR name, LPCWSTR propertyDesc)
{
    auto* symbol = new CSymbolContainer;
    symbol->SetName(name);
    // A null description gives a symbol without properties, which stands for an ordinary block
    // beside the template ones.
    if (propertyDesc) {
        CSymbolContainer::PROPERTY property;
        property.Name = L"Tag";
        property.Desc = propertyDesc;
        symbol->m_Properties.Add(property);
    }
    return symbol;
}

// The port-flag list is left unset, so AddSymbol builds the default one. The frame owns the symbol
// afterwards.
void ProjectMainFrameScreenPlace(CProjectMainFrame& frame, CSymbolContainer* symbol)
{
    CProjectFile::SYMBOLINFO info;
    info.symbol = symbol;
    info.LocalID = frame.NextLocalId();
    frame.AddSymbol(info);
}

// A frame receives pointers to host, settings and app, so it has to be gone before they are. Each
// test keeps its frame in a local variable, which is destroyed ahead of TearDown and of these
// members.
struct ScreenProjectFrame : ::testing::Test
{
    CWnd host;
    CQorAppSettings settings;
    FakeHost app;

    void SetUp() override
    {
        KELMIO_REQUIRE_SCREEN();
        // A layout left over from an earlier run would be loaded in place of the default one, so
        // it goes before the first frame opens.
        DeleteSavedLayout();
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"Projekt", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 640,
                                  nullptr, 0));
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        // Closing a frame during the test wrote the layout again, hence the second deletion.
        DeleteSavedLayout();
    }
    template <class Frame = CProjectMainFrame> std::unique_ptr<Frame> Open()
    {
        auto frame = std::make_unique<Frame>(0, &host, &settings, &app);
        if (frame->GetSafeHwnd())
            frame->SetWindowPos(nullptr, 0, 0, 1000, 640, SWP_NOZORDER | SWP_NOACTIVATE);
        // The predicate stays false, so this waits out the 300 milliseconds while messages such as
        // sizing and painting are handled.
        PumpUntil([] { return false; }, 300);
        return frame;
    }
};

// The splitter that holds a pane window, and which of its two panes.
CSplitter* Holder(CProjectMainFrame& frame, int position, CSplitter::PaneIdentifier* pane)
{
    *pane = CSplitter::PANE_NONE;
    // The search goes by the caption the pane has now, so it also works after a language change.
    // The identifier starts as PANE_NONE to be defined even when nothing is found.
    return frame.m_PaneManager.FindSplitterContainingPane(frame.GetPaneCaption(position), pane);
}

// Walks the splitter tree from the root: sub divides left from right, lower sits in the second
// half of left, centre in the first half of right. A failed ASSERT leaves this function but not
// the calling test, which goes on with its next line.
void ExpectDefaultLayout(CProjectMainFrame& frame)
{
    typedef CProjectMainFrame F;
    CSplitter* sub = frame.m_PaneManager.GetSubSplitter(CSplitter::PANE_1);
    ASSERT_NE(nullptr, sub);
    EXPECT_TRUE(sub->GetLayoutHorz());
    CSplitter* left = sub->GetSubSplitter(CSplitter::PANE_1);
    CSplitter* right = sub->GetSubSplitter(CSplitter::PANE_2);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    CSplitter* lower = left->GetSubSplitter(CSplitter::PANE_2);
    CSplitter* centre = right->GetSubSplitter(CSplitter::PANE_1);
    ASSERT_NE(nullptr, lower);
    ASSERT_NE(nullptr, centre);
    // Left column: library over hardware over CAN; right: the sheet over
    // the output, the properties beside them.
    const struct { int position; CSplitter* splitter; CSplitter::PaneIdentifier pane; } expected[] = {
        {F::PANE_SYMBOLS, left, CSplitter::PANE_1},    {F::PANE_SHEET, centre, CSplitter::PANE_1},
        {F::PANE_PROPERTIES, right, CSplitter::PANE_2}, {F::PANE_OUTPUT, centre, CSplitter::PANE_2},
        {F::PANE_HARDWARE, lower, CSplitter::PANE_1},   {F::PANE_CAN, lower, CSplitter::PANE_2},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.position);
        CSplitter::PaneIdentifier pane;
        EXPECT_EQ(e.splitter, Holder(frame, e.position, &pane));
        EXPECT_EQ(e.pane, pane);
        CWnd* wnd = frame.GetPane(e.position);
        ASSERT_NE(nullptr, wnd);
        // A docked pane is a child window of its splitter; one that was torn off would have
        // another parent even if its record looked right.
        EXPECT_EQ(e.splitter->GetSafeHwnd(), ::GetParent(wnd->GetSafeHwnd()));
        EXPECT_TRUE(::IsWindowVisible(wnd->GetSafeHwnd()));
        EXPECT_TRUE(e.splitter->GetPaneInfo(e.pane).bHeader);
        EXPECT_FALSE(e.splitter->GetPaneInfo(e.pane).bCloseButton);
    }
    EXPECT_FALSE(left->GetLayoutHorz());
    EXPECT_FALSE(lower->GetLayoutHorz());
    EXPECT_TRUE(right->GetLayoutHorz());
    EXPECT_FALSE(centre->GetLayoutHorz());
    // Each share applies to the splitter's own area. Of 1000 pixels the left column gets about
    // 100; of the remaining 900 the sheet and output column gets 80 percent, about 720, leaving
    // about 180 for the properties, bars not counted.
    EXPECT_DOUBLE_EQ(10.0, sub->GetPane1Percent());
    EXPECT_DOUBLE_EQ(80.0, right->GetPane1Percent());
    EXPECT_DOUBLE_EQ(80.0, centre->GetPane1Percent());
    EXPECT_DOUBLE_EQ(35.0, lower->GetPane1Percent());
    EXPECT_FALSE(frame.m_PaneManager.IsFloatingPane(frame.GetPaneCaption(F::PANE_PROPERTIES)));
}

// SendInput changes the system's key state, which GetAsyncKeyState reads; a posted key message
// would not. The state outlasts the test, so each press needs its release.
void SendKey(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}
void KeyDown(WORD key) { SendKey(key, false); }
void KeyUp(WORD key) { SendKey(key, true); }

bool NearHeaderText(COLORREF c)
{
    // 0xFFA000: red 00, green A0, blue FF, with some smoothing allowed.
    return GetBValue(c) >= 0xC0 && GetGValue(c) >= 0x70 && GetGValue(c) <= 0xC8 && GetRValue(c) <= 0x50;
}

} // namespace

TEST_F(ScreenProjectFrame, FirstStartShowsTheSixPanesInTheDefaultLayout)
{
    auto frame = Open();
    ASSERT_NE(nullptr, frame->GetSafeHwnd());
    ExpectDefaultLayout(*frame);
    EXPECT_EQ((void*)frame.get(), settings.Get(L"PaneManager").GetLPVOID(L"CProjectMainFrame"));
    EXPECT_EQ(L"Kelmio Core: ", app.caption) << "a new project names no file";
    EXPECT_EQ(254, frame->m_nGlobalProgId);
    // The generator's alerts reach the output pane.
    ASSERT_NE(nullptr, frame->m_pOutputView);
    // The cast converts to the interface part of the view, whose address may differ from that of
    // the view object itself.
    EXPECT_EQ(static_cast<IOutputSink*>(frame->m_pOutputView), frame->m_pOutput);

    // The picture, and the header band of the logic sheet in it.
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    CRect whole;
    frame->GetWindowRect(&whole);
    // Relative to the working directory, one level up. The picture stays there after the test.
    const char* path = "..\\project_window.bmp";
    ASSERT_TRUE(SaveScreenBmp(path, whole));
    BmpFile picture;
    ASSERT_TRUE(picture.Read(path));
    CSplitter::PaneIdentifier pane;
    CSplitter* centre = Holder(*frame, CProjectMainFrame::PANE_SHEET, &pane);
    ASSERT_NE(nullptr, centre);
    CRect header = centre->GetPaneRect(pane);
    // The pane's rectangle includes the header on top, so cutting it to the header height leaves
    // just the band.
    header.bottom = header.top + centre->GetHeaderHeight();
    ::MapWindowPoints(centre->GetSafeHwnd(), nullptr, (LPPOINT)&header, 2);
    // The picture begins at the frame's top left corner, so the screen position of the header is
    // reduced by it: with the frame at x = 200, a header at 305 lies at 105 in the picture.
    header.OffsetRect(-whole.left, -whole.top);
    // The samples below reach 40 and 80 pixels in from the left and 8 from the right, so a smaller
    // band would make them meaningless.
    ASSERT_GT(header.Height(), 6);
    ASSERT_GT(header.Width(), 100);
    EXPECT_EQ(RGB(0, 0, 0), picture.At(header.left + 40, header.top)) << "frame line";
    // Two background samples, one near the right end and one near the lower left corner, both
    // clear of the caption text.
    EXPECT_EQ(RGB(0x40, 0x40, 0x40), picture.At(header.right - 8, header.top + header.Height() / 2));
    EXPECT_EQ(RGB(0x40, 0x40, 0x40), picture.At(header.left + 2, header.bottom - 3));
    // Counts text pixels in columns 6 to 59, inside the frame lines. More than eight are asked
    // for, not an exact figure, since font smoothing varies.
    int title = 0;
    for (int y = header.top + 1; y < header.bottom - 1; ++y)
        for (int x = header.left + 6; x < header.left + 60; ++x)
            title += NearHeaderText(picture.At(x, y));
    EXPECT_GT(title, 8) << "the caption \"Projekt\" in the header colour";
    int elsewhere = 0;
    // The middle row beyond column 80 has to be free of the text colour; otherwise the count above
    // might come from something other than the caption.
    for (int x = header.left + 80; x < header.right - 2; ++x)
        elsewhere += NearHeaderText(picture.At(x, header.top + header.Height() / 2));
    EXPECT_EQ(0, elsewhere);
}

TEST_F(ScreenProjectFrame, ClosingSavesTheLayoutUnderTheFixedPaneIds)
{
    // Entered before the window opens, so the property pane carries the translated caption from
    // the start.
    app.words[L"Eigenschaften"] = L"Properties";
    // The frame is destroyed at once, and that is what writes the layout read next.
    Open().reset();
    CString saved = ReadSavedLayout();
    for (int i = 0; i < CProjectMainFrame::PANE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(-1, saved.Find(CProjectMainFrame::GetPaneId(i) + L"|")) << (LPCWSTR)saved;
    }
    // Neither the translated caption nor a German one may reach the saved text, because a layout
    // saved by caption would not be found again in another language.
    EXPECT_EQ(-1, saved.Find(L"Properties"));
    EXPECT_EQ(-1, saved.Find(L"Ausgabe"));
}

TEST_F(ScreenProjectFrame, SavedLayoutComesBackAndCtrlAtCreationGivesTheDefault)
{
    {
        auto frame = Open();
        CSplitter* sub = frame->m_PaneManager.GetSubSplitter(CSplitter::PANE_1);
        ASSERT_NE(nullptr, sub);
        // 40 differs from the default of 10, so finding it again proves the value was loaded.
        // Leaving the block closes the frame and saves it.
        sub->SetPane1Percent(40.0);
    }
    {
        auto frame = Open();
        CSplitter* sub = frame->m_PaneManager.GetSubSplitter(CSplitter::PANE_1);
        ASSERT_NE(nullptr, sub);
        EXPECT_DOUBLE_EQ(40.0, sub->GetPane1Percent());
        // The ids of the saved layout found the panes, under their captions.
        for (int i = 0; i < CProjectMainFrame::PANE_COUNT; ++i) {
            SCOPED_TRACE(i);
            CSplitter::PANEINFO* record = frame->FindPaneRecord(i);
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(frame->GetPane(i), record->pWnd);
        }
    }
    KeyDown(VK_CONTROL);
    // The injected key takes effect with a delay, so the frame is not created until the system
    // reports Ctrl as down.
    PumpUntil([] { return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }, 2000);
    {
        auto frame = Open();
        // Released as soon as the frame exists: the key matters at creation, and a failing check
        // further down can't leave it pressed.
        KeyUp(VK_CONTROL);
        ExpectDefaultLayout(*frame);
    }
    KeyUp(VK_CONTROL);
    // The default layout replaced the saved one when that window closed.
    auto frame = Open();
    ExpectDefaultLayout(*frame);
}

TEST_F(ScreenProjectFrame, SavedNamesInTheCurrentLanguageFindTheirPanesForeignOnesNothing)
{
    CString text;
    {
        auto frame = Open();
        // Taken while the window is open, when the layout names panes by caption; the text written
        // on closing has ids instead.
        text = frame->m_PaneManager.GetLayoutData();
    }
    // Captions as a window of this language saves them while it is open,
    // one of them in another language.
    ASSERT_NE(-1, text.Find(L"Eigenschaften|"));
    text.Replace(L"Eigenschaften|", L"Properties|");
    // Has to come after the block above, because the closing frame writes its own layout to the
    // same value and would overwrite this one.
    ASSERT_TRUE(WriteSavedLayout(text));
    auto frame = Open();
    // The table is empty, so no pane here is called Properties. The saved name matches nothing and
    // the pane ends up without a record and hidden, while the others keep their places.
    EXPECT_EQ(nullptr, frame->FindPaneRecord(CProjectMainFrame::PANE_PROPERTIES));
    EXPECT_FALSE(::IsWindowVisible(frame->GetPane(CProjectMainFrame::PANE_PROPERTIES)->GetSafeHwnd()));
    for (int i : {CProjectMainFrame::PANE_SYMBOLS, CProjectMainFrame::PANE_SHEET,
                  CProjectMainFrame::PANE_OUTPUT, CProjectMainFrame::PANE_CAN}) {
        SCOPED_TRACE(i);
        CSplitter::PANEINFO* record = frame->FindPaneRecord(i);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(frame->GetPane(i), record->pWnd);
        EXPECT_TRUE(::IsWindowVisible(frame->GetPane(i)->GetSafeHwnd()));
    }
}

TEST_F(ScreenProjectFrame, TimerThirteenAutosavesOtherTimersDoNot)
{
    auto frame = Open();
    ::SetTimer(frame->GetSafeHwnd(), 14, 20, nullptr);
    // At 20 milliseconds the foreign timer has room for up to 15 ticks in this time; none of them
    // may count as an autosave.
    PumpUntil([] { return false; }, 300);
    ::KillTimer(frame->GetSafeHwnd(), 14);
    EXPECT_EQ(0, app.autosaves);
    // The five-minute period shortened.
    ::SetTimer(frame->GetSafeHwnd(), CProjectMainFrame::AUTOSAVE_TIMER, 30, nullptr);
    // Setting a timer with the same window and id replaces the running one. Two autosaves are
    // awaited to show that the timer goes on after the first.
    EXPECT_TRUE(PumpUntil([&] { return app.autosaves >= 2; }, 5000));
}

TEST_F(ScreenProjectFrame, EnterAndEscapeLeaveTheWindowOpen)
{
    auto frame = Open();
    // Enter and Escape arrive as these two commands in a dialog-style window, where the standard
    // handling would close it.
    frame->SendMessage(WM_COMMAND, IDOK);
    frame->SendMessage(WM_COMMAND, IDCANCEL);
    frame->SendMessage(WM_KEYDOWN, VK_ESCAPE);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd()));
}

TEST_F(ScreenProjectFrame, LanguageChangeRenamesThePanesAndTheLayoutKeepsIds)
{
    auto frame = Open();
    app.words[L"Ausgabe"] = L"Output";
    app.words[L"Symbole"] = L"Symbols";
    // The table changed after the window opened, so the captions stay German until this call
    // fetches them again.
    frame->TranslatePaneCaptions();
    EXPECT_EQ(L"Output", frame->GetPaneCaption(CProjectMainFrame::PANE_OUTPUT));
    CSplitter::PANEINFO* output = frame->FindPaneRecord(CProjectMainFrame::PANE_OUTPUT);
    ASSERT_NE(nullptr, output);
    EXPECT_EQ(L"Output", output->strName);
    EXPECT_EQ(frame->GetPane(CProjectMainFrame::PANE_OUTPUT), output->pWnd);
    // Two forms of one layout are compared: the open window lists the new captions, while the
    // value saved on closing below has ids such as PANE4.
    CString open = frame->m_PaneManager.GetLayoutData();
    EXPECT_NE(-1, open.Find(L"Symbols|"));
    EXPECT_EQ(-1, open.Find(L"Ausgabe|"));
    frame.reset();
    CString saved = ReadSavedLayout();
    EXPECT_NE(-1, saved.Find(L"PANE4|"));
    EXPECT_EQ(-1, saved.Find(L"Output"));
}

// A language change also reaches the logic sheet, which writes its own
// tab texts again, and the property pane's grid titles.
TEST_F(ScreenProjectFrame, LanguageChangeReachesTheLogicSheet)
{
    auto frame = Open();
    CPaneProjectView* sheet = frame->m_pProjectView;
    ASSERT_NE(nullptr, sheet);
    ASSERT_NE(nullptr, sheet->GetSafeHwnd());
    // Pages count from 0, so the page count used as an index addresses the tab behind the last
    // page, the one that adds a new page.
    int last = sheet->GetPageCount();
    ASSERT_EQ(L"<Neue Seite>", sheet->GetTabText(last));
    // A deliberately wrong text, as is the grid title below. The refresh has to overwrite both,
    // which it could not be seen to do if they were already right.
    sheet->SetTabText(last, L"<alte Sprache>");
    auto* pane = dynamic_cast<CPanePropertyView*>(frame->GetPane(CProjectMainFrame::PANE_PROPERTIES));
    ASSERT_NE(nullptr, pane);
    pane->m_Grid.SetCellText(1, 0, L"alte Sprache");
    frame->TranslatePaneCaptions();
    EXPECT_EQ(L"<Neue Seite>", sheet->GetTabText(last));
    // The property grid's title line is written again too.
    CStringArray* title = pane->m_Grid.GetCellText(1, 0);
    ASSERT_NE(nullptr, title);
    ASSERT_GT(title->GetSize(), 0);
    EXPECT_EQ(L"Wert", title->GetAt(0));
}

// An exchange file opened in the window goes through the import: the
// window shows the imported project, its pages as the sheet's tabs and its
// file in the caption; the sheet draws the blocks of the page shown.
TEST_F(ScreenProjectFrame, OpeningAnExchangeFileShowsTheImportedProject)
{
    // The database engine's prompts are answered, never shown.
    struct Prompts
    {
        // Installs the answering procedure and remembers the former one for the destructor, which
        // also runs when an ASSERT ends the test early. Declared before the frame, it is destroyed
        // after it, so prompts during closing are answered too.
        CQorFileDB::PROMPTPROC previous = CQorFileDB::SetPromptProc([](LPCWSTR) -> int { return IDOK; });
        ~Prompts() { CQorFileDB::SetPromptProc(previous); }
    } prompts;
    projtest::TempDir dir;
    CString fixture = projtest::Fixture(L"exf/project.xml");
    fixture.Replace(L'/', L'\\');
    std::string plain = projtest::ReadAll(fixture);
    // Also guards the address of the first character taken below, which needs a text that is not
    // empty.
    ASSERT_FALSE(plain.empty());
    CString exf = dir.File(L"anlage.exf");
    CEncryption cipher(CEncryption::GetDataFileKey());
    // The fixture is plain XML, but the import expects an encrypted exchange file, so one is made
    // from it in the temporary directory.
    ASSERT_TRUE(cipher.SaveCryptFile(exf, true, (BYTE*)&plain[0], (int)plain.size(), false));

    auto frame = Open();
    {
        // Limited to this block, so the scripted answer covers the loading and no later dialog.
        seamtest::DialogScript script;
        // Two of its blocks lie on page 2 of its two pages: "Seite einf.".
        script.Box(1);
        ASSERT_TRUE(frame->LoadProject(exf));
    }
    // The project extension is appended, not exchanged: anlage.exf becomes anlage.exf.vdp, and the
    // exchange file is not the save target.
    EXPECT_EQ(exf + L".vdp", frame->m_strProjectPath);
    EXPECT_EQ(L"Kelmio Core: " + exf + L".vdp", app.caption);
    CPaneProjectView* sheet = frame->m_pProjectView;
    ASSERT_NE(nullptr, sheet);
    // The file's two pages and one more that the import adds for the blocks beyond them. Index 3
    // is then the tab for a new page.
    ASSERT_EQ(3, sheet->GetPageCount());
    EXPECT_EQ(L"\u00dcbersicht", sheet->GetTabText(0));
    EXPECT_EQ(L"Pumpen", sheet->GetTabText(1));
    EXPECT_EQ(L"<Neue Seite>", sheet->GetTabText(3));
    ASSERT_EQ(3, frame->m_SymbolIndex.GetSize());
    EXPECT_EQ(L"Switch_1", frame->m_SymbolIndex[0].symbol->GetName());

    // Switch_1 lies on the second page: with that page shown, its port
    // records come from its drawing.
    sheet->m_nCurrentPage = frame->m_SymbolIndex[0].placement->BelongsToPage;
    sheet->Redraw(true);
    PumpUntil([] { return false; }, 200);
    EXPECT_GT(frame->m_SymbolIndex[0].symbol->m_PortRects.GetSize(), 0) << "the sheet drew the imported block";
}

TEST_F(ScreenProjectFrame, ResetPaneLayoutBringsTheDefaultBack)
{
    auto frame = Open();
    // The user tore the output pane off and moved a split bar.
    CSplitter::PaneIdentifier pane;
    CSplitter* centre = Holder(*frame, CProjectMainFrame::PANE_OUTPUT, &pane);
    ASSERT_NE(nullptr, centre);
    // Undocking gives the floating window or null, so the assertion makes sure there is something
    // for the reset to bring back.
    ASSERT_NE(nullptr, centre->Undock(pane, CPoint(300, 300), true));
    CString output = frame->GetPaneCaption(CProjectMainFrame::PANE_OUTPUT);
    ASSERT_TRUE(frame->m_PaneManager.IsFloatingPane(output));
    frame->m_PaneManager.GetSubSplitter(CSplitter::PANE_1)->SetPane1Percent(55.0);
    frame->ResetPaneLayout();
    PumpUntil([] { return false; }, 200);
    ExpectDefaultLayout(*frame);
    // A docked pane alone would not be enough: the floating window that held it has to be gone as
    // well.
    EXPECT_EQ(nullptr, frame->m_PaneManager.FindFloatingPane(output));
}

TEST_F(ScreenProjectFrame, EmptyAreaAndSplitBarArePaintedByTheWindow)
{
    auto frame = Open();
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen's device context, because a new memory context holds a one-bit bitmap
    // and a bitmap compatible with that would have no colours.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 200, 120);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    CDC* dc = CDC::FromHandle(mem);
    // White is none of the colours tested below, so a grey or black pixel shows that the window
    // painted it.
    dc->FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    CSplitter::SplitterDrawInfo empty = {dc, CRect(0, 0, 200, 120), CRect(), false, false, 0, CString()};
    // The notifications are sent by hand with a prepared drawing record. SendMessage returns after
    // the handler has run, so bHandled and the pixels can be read at once.
    frame->SendMessage(CProjectMainFrame::WM_PANEMANAGER_NOTIFY, CSplitter::EVT_DRAWEMPTYPANE, (LPARAM)&empty);
    EXPECT_TRUE(empty.bHandled);
    EXPECT_EQ(RGB(0xE0, 0xE0, 0xE0), dc->GetPixel(3, 3));
    int ink = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            ink += dc->GetPixel(x, y) == RGB(0, 0, 0);
    EXPECT_GT(ink, 20) << "the hint text in black";
    // A split bar without area stays untouched and unhandled.
    CSplitter::SplitterDrawInfo bar = {dc, CRect(10, 10, 10, 60), CRect(), false, false, -1, CString()};
    frame->SendMessage(CProjectMainFrame::WM_PANEMANAGER_NOTIFY, CSplitter::EVT_DRAWSPLITBAR, (LPARAM)&bar);
    EXPECT_FALSE(bar.bHandled);
    // A close button asked for by a pane gets the red-brown box and its X.
    CSplitter::SplitterDrawInfo head = {dc, CRect(0, 0, 200, 16), CRect(184, 2, 198, 14), false, true, 0, L"X"};
    frame->SendMessage(CProjectMainFrame::WM_PANEMANAGER_NOTIFY, CSplitter::EVT_DRAWHEADER, (LPARAM)&head);
    EXPECT_TRUE(head.bHandled);
    // The box spans 184 to 198 by 2 to 14. The point (190, 4) lies inside it but off the strokes,
    // while (187, 5) is on one of them.
    EXPECT_EQ(RGB(0x60, 0x60, 0xB0), dc->GetPixel(190, 4));
    EXPECT_EQ(RGB(0, 0, 0), dc->GetPixel(187, 5)) << "the X";
    // The close button's event takes the window out and answers 1.
    CSplitter::PANEINFO record;
    // The record belongs to this test and is in no splitter, so clearing its window pointer does
    // not disturb the real layout.
    record.pWnd = frame.get();
    EXPECT_EQ(1, frame->SendMessage(CProjectMainFrame::WM_PANEMANAGER_NOTIFY, CSplitter::EVT_CLOSEPANE,
                                    (LPARAM)&record));
    EXPECT_EQ(nullptr, record.pWnd);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
}

TEST_F(ScreenProjectFrame, ChangedHardwareDropsTemplateSymbolsAndTheUndoStack)
{
    auto frame = Open<CScriptedFrame>();
    ProjectMainFrameScreenPlace(*frame, NewSymbol(L"AND", nullptr));
    ProjectMainFrameScreenPlace(*frame, NewSymbol(L"Eingang 1", L"TEMPLATE"));
    // This step still contains the template symbol, so an undo after the hardware change would
    // bring it back if the stack were kept.
    frame->TakeSnapshot();
    // Written to the configuration alone. The global id is still 254 at this point and takes over
    // 17 once the dialog is confirmed.
    frame->m_Project.config.ProgId = 17;
    frame->answer = IDOK;
    frame->result.bHardwareChanged = true;
    // TakeSnapshot has set this flag, so it is cleared to see what the dialog's result does to it.
    frame->m_bModified = false;
    frame->EditProjectInfo();
    ASSERT_EQ(1, frame->m_SymbolIndex.GetSize());
    EXPECT_EQ(L"AND", frame->m_SymbolIndex[0].symbol->GetName());
    EXPECT_FALSE(frame->RestoreSnapshot()) << "no undo step brings the template symbol back";
    EXPECT_EQ(17, frame->m_nGlobalProgId);
    EXPECT_FALSE(frame->m_bModified) << "the dialog reported no change of its own";
}

TEST_F(ScreenProjectFrame, InformationDialogCancelledChangesNothing)
{
    auto frame = Open<CScriptedFrame>();
    ProjectMainFrameScreenPlace(*frame, NewSymbol(L"Eingang 1", L"TEMPLATE"));
    frame->m_Project.config.ProgId = 17;
    frame->answer = IDCANCEL;
    // Both change flags are set although the answer is cancel, so the test fails if the result is
    // looked at before the answer.
    frame->result.bHardwareChanged = true;
    frame->result.bModified = true;
    frame->m_bModified = false;
    frame->EditProjectInfo();
    EXPECT_EQ(1, frame->m_SymbolIndex.GetSize());
    EXPECT_EQ(254, frame->m_nGlobalProgId);
    EXPECT_FALSE(frame->m_bModified);
}

TEST_F(ScreenProjectFrame, NewProjectEmptiesTheModelAndAsksForTheInformationLast)
{
    auto frame = Open<CScriptedFrame>();
    EXPECT_EQ(0, frame->dialogs) << "the window's own empty project asks nothing";
    // From here on every state that a new project must reset is filled: a symbol, an undo step,
    // the path, and the loaded and compiled flags.
    ProjectMainFrameScreenPlace(*frame, NewSymbol(L"AND", nullptr));
    frame->TakeSnapshot();
    frame->m_strProjectPath = L"C:\\Projekte\\alt.vdp";
    frame->m_bLoaded = true;
    frame->SetCompiledLogicFile(L"C:\\Projekte\\alt.bin");
    // Emptied because opening the window already set the same caption; otherwise the check below
    // would pass without a new call.
    app.caption.Empty();
    // The dialog reports a change: the new project counts as modified, but
    // nothing of it is compiled.
    frame->answer = IDOK;
    frame->result.bModified = true;
    frame->NewProject(true);
    EXPECT_EQ(1, frame->dialogs);
    EXPECT_EQ(0, frame->m_SymbolIndex.GetSize());
    EXPECT_EQ(0, frame->GetSnapshotCount());
    EXPECT_TRUE(frame->m_strProjectPath.IsEmpty());
    EXPECT_FALSE(frame->m_bLoaded);
    // Holds because the dialog comes after the clearing: its reported change is the last word on
    // this flag.
    EXPECT_TRUE(frame->m_bModified);
    EXPECT_FALSE(frame->m_bCompiled);
    EXPECT_EQ(L"Kelmio Core: ", app.caption);
    EXPECT_GE(frame->sheetRedraws, 1);
}

TEST_F(ScreenProjectFrame, CaptionNamesTheProjectFile)
{
    auto frame = Open();
    frame->UpdateMainCaption(L"C:\\Projekte\\Pumpe Süd.vdp");
    EXPECT_EQ(L"Kelmio Core: C:\\Projekte\\Pumpe Süd.vdp", app.caption);
    frame->SetGlobalProgId(3);
    EXPECT_EQ(3, frame->m_nGlobalProgId);
}

// Driven by the ctest case ProjectFrame.LayoutInTheRegistry: one window
// opened and closed, its layout left in the prefix for "wine reg query".
TEST(ProjectFrameLayoutForQuery, OpenAndClose)
{
    // The variable marks the run that reads the value afterwards. Without it the test is skipped,
    // so a normal run leaves no layout behind.
    if (!_wgetenv(L"KELMIO_FRAME_LAYOUT_QUERY"))
        GTEST_SKIP() << "runs inside ProjectFrame.LayoutInTheRegistry only";
    DeleteSavedLayout();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"Projekt", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 900, 600, nullptr, 0));
    CQorAppSettings settings;
    FakeHost app;
    {
        CProjectMainFrame frame(0, &host, &settings, &app);
        ASSERT_NE(nullptr, frame.GetSafeHwnd());
        frame.SetWindowPos(nullptr, 0, 0, 900, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpUntil([] { return false; }, 200);
    }
    // Read after the block, since the frame saves when it is destroyed. Unlike the fixture, this
    // test does not delete the value at the end, as the query needs it.
    EXPECT_FALSE(ReadSavedLayout().IsEmpty());
    host.DestroyWindow();
}

// The panes open their context menus by position in menu 153.
TEST(PaneMenus, EachPopupHoldsItsCommandsAtItsPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(153));
    // Each row gives the id of the first and of the last item by position, not the smallest and
    // largest: in the popup at 8 the last id, 32807, is below the first, 32808.
    const struct { int position; UINT first; UINT last; } cases[] = {
        {0, 32772, 32773}, {1, 32775, 32777}, {2, 32779, 32779}, {3, 32780, 32780},  {4, 32781, 32783},
        {5, 32787, 32787}, {6, 32781, 32796}, {8, 32808, 32807}, {9, 32813, 32816}, {10, 32817, 32817},
        {11, 32820, 32820},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        CMenu* popup = menu.GetSubMenu(c.position);
        ASSERT_NE(nullptr, popup);
        int n = popup->GetMenuItemCount();
        ASSERT_GT(n, 0);
        EXPECT_EQ(c.first, popup->GetMenuItemID(0));
        EXPECT_EQ(c.last, popup->GetMenuItemID(n - 1));
    }
    CString text;
    menu.GetSubMenu(8)->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(L"Löschen", text);
    menu.DestroyMenu();
}

// The project window's property pane is the one the sheet shows its
// selected symbol in: a click selects, a change marks the project and
// redraws, and an empty click empties the pane. Once the window is gone,
// nothing finds the pane any more.
TEST_F(ScreenProjectFrame, TheSheetsSelectionIsShownAndEditedInThePropertyPane)
{
    {
        auto frame = Open();
        ASSERT_NE(nullptr, frame->GetSafeHwnd());
        // The cast gives null for a pane of another class, so it checks the type as well as the
        // presence.
        auto* pane = dynamic_cast<CPanePropertyView*>(frame->GetPane(CProjectMainFrame::PANE_PROPERTIES));
        ASSERT_NE(nullptr, pane) << "the property pane, not a stand-in";
        EXPECT_EQ((void*)pane, settings.Get(L"PropertyView").GetLPVOID(L"CPanePropertyView"));
        EXPECT_TRUE(::IsWindowVisible(pane->GetSafeHwnd()));

        CSymbolContainer* symbol = NewSymbol(L"Ventil", nullptr);
        CSymbolContainer::PROPERTY& delay = symbol->AddProperty();
        delay.Name = L"Delay";
        delay.Type = CSymbolContainer::PROP_INT;
        delay.Value = 300;
        delay.vMax = 1000;
        // A filled box of 120 by 80 gives the block a drawn area, without which the click below
        // would have nothing to hit.
        CSymbolContainer::GFXITEM& box = symbol->AddGfxItem(false);
        box.Type = VECTORGRAPH_ITEM::S_BOX;
        box.Pos1 = {0, 0};
        box.Pos2 = {120, 80};
        box.Col2 = RGB(255, 255, 255);
        // The frame owns the symbol from here. The pointer is kept for comparing and stays good
        // while the symbol is placed.
        ProjectMainFrameScreenPlace(*frame, symbol);
        CPaneProjectView* sheet = frame->m_pProjectView;
        ASSERT_NE(nullptr, sheet);
        sheet->Redraw(true);
        PumpUntil([] { return false; }, 200);
        const RECT drawn = symbol->m_DrawnExtent;
        ASSERT_LT(drawn.left, drawn.right) << "the sheet drew the block";

        frame->TakeSnapshot();
        const int snapshots = frame->GetSnapshotCount();
        // Set after the snapshot, which writes both flags itself. They start opposite to what the
        // property change should leave.
        frame->m_bModified = false;
        frame->m_bCompiled = true;
        // Two pixels inside the drawn corner, so the hit does not depend on the border. The result
        // is the index of the selected symbol, here the first.
        EXPECT_EQ(0, sheet->SelectSymbolAt(CPoint(drawn.left + 2, drawn.top + 2)));
        EXPECT_EQ(symbol, pane->m_pEditSymbol);
        ASSERT_EQ(2, pane->m_Grid.GetRows()) << "a title line and the one property";
        EXPECT_NE(nullptr, pane->m_Grid.GetLineProperty(1)) << "a placed block's value is editable";
        EXPECT_NE(nullptr, pane->m_pPreviewBitmap);

        // The message is handled before SendMessage returns, so the flags can be checked without
        // pumping.
        pane->SendMessage(WM_PROPERTYCHANGED, 0, 0);
        EXPECT_TRUE(frame->m_bModified);
        EXPECT_FALSE(frame->m_bCompiled);
        EXPECT_EQ(snapshots, frame->GetSnapshotCount()) << "a value change takes no snapshot";

        sheet->ClearPropertyView();
        EXPECT_EQ(nullptr, pane->m_pEditSymbol);
        // The title line remains when the property row is gone, so an empty pane has one row, not
        // none.
        EXPECT_EQ(1, pane->m_Grid.GetRows());
        // A change with nothing shown leaves the project alone.
        frame->m_bModified = false;
        pane->SendMessage(WM_PROPERTYCHANGED, 0, 0);
        EXPECT_FALSE(frame->m_bModified);
    }
    // Settings outlives the frame, so the pane has to withdraw its own pointer when it is
    // destroyed; a leftover one would lead the sheet of a later window to freed memory.
    EXPECT_EQ(nullptr, settings.Get(L"PropertyView").GetLPVOID(L"CPanePropertyView"));
}
