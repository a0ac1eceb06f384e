// The live spell check of the edit field: findings of the worker, the word
// at a position, the worker's life beside the control, and (alone on the
// screen) the dotted red underlines.
#include <gtest/gtest.h>
#include "QorEdit.h"
#include "QorSpellChecker.h"
#include "CoreTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include "TestMsgSequence.h"
#include <string>
#include <vector>

namespace {

// The control with its check's state in reach of the tests.
class CSpellEdit : public CQorEdit
{
public:
    std::vector<int> Words()
    {
        m_FindingsLock.Lock();
        std::vector<int> out;
        for (int i = 0; i < m_Findings.GetSize(); i++)
            out.push_back(m_Findings[i].nWordIndex);
        m_FindingsLock.Unlock();
        return out;
    }
    std::vector<COLORREF> Colours()
    {
        m_FindingsLock.Lock();
        std::vector<COLORREF> out;
        for (int i = 0; i < m_Findings.GetSize(); i++)
            out.push_back(m_Findings[i].crColor);
        m_FindingsLock.Unlock();
        return out;
    }
    bool Running() const { return m_bCheckRunning; }
    bool Idle() const { return !m_bCheckRunning && !m_bCheckPending && !m_bFullCheckRequest; }
    // A duplicate of the running worker's handle (the caller closes it).
    HANDLE WorkerHandle()
    {
        HANDLE copy = nullptr;
        if (m_pCheckThread)
            ::DuplicateHandle(::GetCurrentProcess(), m_pCheckThread->m_hThread, ::GetCurrentProcess(), &copy, 0,
                              FALSE, DUPLICATE_SAME_ACCESS);
        return copy;
    }
    int WordAt(int position, CString& word) { return I_GetWordIDByPos(position, word); }
    void WordChars(CString text, int index, int& first, int& last) { I_GetWordChars(text, index, first, last); }
};

// A dictionary in a scratch folder, with an empty affix file.
struct Dictionary
{
    coretest::TempDir dir{L"kelmio_livespell"};
    CQorSpellChecker checker;
    bool Open(const std::string& words, const std::string& affixes = std::string())
    {
        return coretest::WriteAll(dir.File(L"d.dic"), words) && coretest::WriteAll(dir.File(L"d.aff"), affixes) &&
               checker.Open(dir.File(L"d.aff"), dir.File(L"d.dic"), CString());
    }
    // Many suffix rules that add nothing, so that each rejected word takes a
    // while (every rule is tried on it): a check of a few such words runs
    // long enough to act while it runs.
    bool OpenSlow()
    {
        const int rules = 300000;
        std::string affixes = "SFX A N " + std::to_string(rules) + "\n";
        for (int i = 0; i < rules; i++)
            affixes += "SFX A 0 0 .\n";
        return Open("1\nHaus\n", affixes);
    }
};

// The field in a host window; visible for the screen tests only.
struct Field
{
    CWnd host;
    CSpellEdit* edit = new CSpellEdit();
    bool Open(bool visible, CQorSpellChecker* checker)
    {
        DWORD shown = visible ? WS_VISIBLE : 0;
        if (!host.CreateEx(visible ? WS_EX_TOPMOST : 0, nullptr, L"Rechtschreibung", WS_POPUP | WS_BORDER | shown,
                           100, 100, 360, 80, nullptr, nullptr) ||
            !edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 330, 40), &host, 101))
            return false;
        edit->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        edit->SetSpellchecker(checker);
        return true;
    }
    bool CheckDone(unsigned ms = 5000)
    {
        PumpUntil([] { return false; }, 30);
        return PumpUntil([&] { return edit->Idle(); }, ms);
    }
    ~Field()
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        delete edit;
    }
};

} // namespace

TEST(QorEditSpell, FullCheckFindsTheWordsTheDictionaryLacks)
{
    Dictionary d;
    ASSERT_TRUE(d.Open("2\nHaus\nMaus\n"));
    Field f;
    ASSERT_TRUE(f.Open(false, &d.checker));
    f.edit->SetText(L"Haus Maus Qwx Zyk");
    ASSERT_TRUE(f.CheckDone());
    EXPECT_EQ((std::vector<int>{2, 3}), f.edit->Words());
    EXPECT_EQ((std::vector<COLORREF>{0x000000FF, 0x000000FF}), f.edit->Colours());
    // Case does not matter in a full check.
    f.edit->SetText(L"haus MAUS");
    ASSERT_TRUE(f.CheckDone());
    EXPECT_TRUE(f.edit->Words().empty());
}

TEST(QorEditSpell, WordsEndAtEveryCharacterThatIsNoLetter)
{
    Dictionary d;
    ASSERT_TRUE(d.Open("3\nHaus\nMaus\nT\xC3\xBCr\n"));
    Field f;
    ASSERT_TRUE(f.Open(false, &d.checker));
    struct Case
    {
        const wchar_t* text;
        std::vector<int> words;
    } cases[] = {
        {L"Haus1", {}},
        {L"Ha1us", {0, 1}},
        {L"Haus,Maus;Qwx", {2}},
        {L"  Haus   Qwx  ", {1}},
        {L"T\u00FCr Maus", {}},
        {L"Haus Caf\u00E9 Maus", {1}}, // \u00E9 is no word character: "Caf" stands alone
        {L"", {}},
    };
    for (const Case& c : cases) {
        f.edit->SetText(c.text);
        f.edit->Spellcheck();
        ASSERT_TRUE(f.CheckDone()) << (&c - cases);
        EXPECT_EQ(c.words, f.edit->Words()) << (&c - cases);
    }
}

TEST(QorEditSpell, WordAtAPositionAndTheCharactersOfAWord)
{
    Field f;
    ASSERT_TRUE(f.Open(false, nullptr));
    f.edit->SetWindowText(L"Haus  Maus Qwx");
    struct Case
    {
        int position;
        int number;
        const wchar_t* word;
    } cases[] = {{0, 0, L"Haus"}, {2, 0, L"Haus"}, {4, 0, L"Haus"}, {5, 1, L""},
                 {6, 1, L"Maus"}, {10, 1, L"Maus"}, {11, 2, L"Qwx"}, {14, 2, L"Qwx"}};
    for (const Case& c : cases) {
        CString word = L"vorher";
        EXPECT_EQ(c.number, f.edit->WordAt(c.position, word)) << c.position;
        EXPECT_EQ(CString(c.word), word) << c.position;
    }
    int first = 0, last = 0;
    f.edit->WordChars(L"Haus  Maus Qwx ", 1, first, last);
    EXPECT_EQ(6, first);
    EXPECT_EQ(10, last);
    f.edit->WordChars(L"Haus  Maus Qwx ", 2, first, last);
    EXPECT_EQ(11, first);
    EXPECT_EQ(14, last);
    f.edit->WordChars(L"Haus  Maus Qwx ", 3, first, last);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, last);
}

TEST(QorEditSpell, NothingWithoutALoadedDictionary)
{
    CQorSpellChecker unloaded;
    Field f;
    ASSERT_TRUE(f.Open(false, &unloaded));
    f.edit->SetText(L"Qwx Zyk");
    ASSERT_TRUE(f.CheckDone());
    EXPECT_TRUE(f.edit->Words().empty());
}

TEST(QorEditSpell, CaretMoveAppendsTheWordAgainUntilTheNextChange)
{
    Dictionary d;
    ASSERT_TRUE(d.Open("2\nHaus\nMaus\n"));
    Field f;
    ASSERT_TRUE(f.Open(false, &d.checker));
    f.edit->SetText(L"Haus Qwx Maus");
    ASSERT_TRUE(f.CheckDone());
    ASSERT_EQ((std::vector<int>{1}), f.edit->Words());
    // An arrow key into the wrong word, as the message loop hands it over.
    f.edit->SetSel(6, 6);
    MSG key = {f.edit->GetSafeHwnd(), WM_KEYDOWN, VK_RIGHT, 0};
    f.edit->PreTranslateMessage(&key);
    ASSERT_TRUE(f.CheckDone());
    EXPECT_EQ((std::vector<int>{1, 1}), f.edit->Words());
    // A letter key starts nothing.
    MSG letter = {f.edit->GetSafeHwnd(), WM_KEYDOWN, 'Q', 0};
    f.edit->PreTranslateMessage(&letter);
    ASSERT_TRUE(f.CheckDone());
    EXPECT_EQ((std::vector<int>{1, 1}), f.edit->Words());
    f.edit->SetSel(13, 13);
    f.edit->ReplaceSel(L" Zyk");
    ASSERT_TRUE(f.CheckDone());
    EXPECT_EQ((std::vector<int>{1, 3}), f.edit->Words());
}

TEST(QorEditSpell, AWordTypedWhileACheckRunsIsCheckedAfterwards)
{
    Dictionary d;
    ASSERT_TRUE(d.OpenSlow());
    Field f;
    ASSERT_TRUE(f.Open(false, &d.checker));
    f.edit->SetText(L"Haus Qa Qb Qc Qd Qe Qf Qg Qh Qi Qj Qk Ql Qm Qn Qo Qp");
    ASSERT_TRUE(PumpUntil([&] { return f.edit->Running(); }, 5000));
    // The worker reads the text through a message: answered here.
    PumpUntil([] { return false; }, 150);
    int end = f.edit->GetWindowTextLength();
    f.edit->SetSel(end, end);
    f.edit->ReplaceSel(L" Zyk");
    // Let the change's timer come while the worker still runs.
    PumpUntil([] { return false; }, 50);
    ASSERT_TRUE(f.edit->Running()) << "the check ended too soon to show anything";
    ASSERT_TRUE(PumpUntil([&] { return f.edit->Idle() && f.edit->Words().size() == 17; }, 20000));
    EXPECT_EQ(17, f.edit->Words().back());
}

TEST(QorEditSpell, AControlDestroyedDuringACheckLeavesNoThread)
{
    Dictionary d;
    ASSERT_TRUE(d.OpenSlow());
    for (bool destroyWindowFirst : {true, false}) {
        Field f;
        ASSERT_TRUE(f.Open(false, &d.checker));
        f.edit->SetText(L"Qa Qb Qc Qd Qe Qf Qg Qh");
        ASSERT_TRUE(PumpUntil([&] { return f.edit->Running(); }, 5000));
        HANDLE worker = f.edit->WorkerHandle();
        ASSERT_TRUE(worker);
        if (destroyWindowFirst)
            f.edit->DestroyWindow();
        delete f.edit;
        f.edit = nullptr;
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(worker, 0)) << destroyWindowFirst;
        ::CloseHandle(worker);
    }
}

namespace {

// Red pixels in the rows from the line under the text down to the edit's
// bottom, between two client x positions of the edit.
int RedPixelsBelow(CSpellEdit* edit, int fromX, int toX)
{
    CRect client;
    edit->GetClientRect(&client);
    CPoint origin(0, 0);
    edit->ClientToScreen(&origin);
    HDC screen = ::GetDC(nullptr);
    int red = 0;
    for (int y = client.top; y < client.bottom; y++)
        for (int x = fromX; x < toX; x++) {
            COLORREF c = ::GetPixel(screen, origin.x + x, origin.y + y);
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60)
                red++;
        }
    ::ReleaseDC(nullptr, screen);
    return red;
}

int CharX(CSpellEdit* edit, int index) { return (short)LOWORD(edit->SendMessage(EM_POSFROMCHAR, (WPARAM)index)); }

} // namespace

TEST(ScreenQorEditSpell, RejectedWordsAreUnderlinedInRed)
{
    WINDOW_REQUIRE_SCREEN();
    Dictionary d;
    ASSERT_TRUE(d.Open("2\nHaus\nMaus\n"));
    Field f;
    ASSERT_TRUE(f.Open(true, &d.checker));
    PumpUntil([] { return false; }, 200);
    //                0123456789012345
    f.edit->SetText(L"Haus Maus Qwx Zyk");
    ASSERT_TRUE(f.CheckDone());
    ASSERT_EQ((std::vector<int>{2, 3}), f.edit->Words());
    PumpUntil([] { return false; }, 200);
    CRect window;
    f.host.GetWindowRect(&window);
    EXPECT_TRUE(SaveScreenBmp("livespell_underlines.bmp", window));
    EXPECT_EQ(0, RedPixelsBelow(f.edit, CharX(f.edit, 0), CharX(f.edit, 9)));
    // Qwx up to the blank behind it; Zyk, the last word, to its last letter.
    EXPECT_GT(RedPixelsBelow(f.edit, CharX(f.edit, 10), CharX(f.edit, 13)), 3);
    EXPECT_GT(RedPixelsBelow(f.edit, CharX(f.edit, 14), CharX(f.edit, 16)), 3);
    // A repaint draws them again.
    f.edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpUntil([] { return false; }, 100);
    EXPECT_GT(RedPixelsBelow(f.edit, CharX(f.edit, 10), CharX(f.edit, 13)), 3);
}

TEST(ScreenQorEditSpell, AReadOnlyControlFindsButDrawsNothing)
{
    WINDOW_REQUIRE_SCREEN();
    Dictionary d;
    ASSERT_TRUE(d.Open("2\nHaus\nMaus\n"));
    Field f;
    ASSERT_TRUE(f.Open(true, &d.checker));
    f.edit->SetEditReadOnly(true);
    PumpUntil([] { return false; }, 200);
    f.edit->SetText(L"Haus Maus Qwx Zyk");
    ASSERT_TRUE(f.CheckDone());
    EXPECT_EQ((std::vector<int>{2, 3}), f.edit->Words());
    f.edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpUntil([] { return false; }, 200);
    CRect client;
    f.edit->GetClientRect(&client);
    EXPECT_EQ(0, RedPixelsBelow(f.edit, 0, client.right));
}
