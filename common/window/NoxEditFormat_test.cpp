// The formatted edit: format tags, lines of runs and their normalisation
// without a window; editing, caret, hit test and scrolling on an edit with a
// hidden window; a picture of a formatted edit on the screen.
#include <gtest/gtest.h>
#include "NoxEdit.h"
#include "NoxScrollbar.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <stdio.h>
#include <stdlib.h>
#include <functional>
#include <string>
#include <vector>

namespace {
std::string EditFormatS(const CNoxString& s) { return std::string(s.c_str(), (size_t)s.GetLength()); }

// The formatted edit with its protected operations at hand.
class CFormEdit : public CNoxEdit
{
public:
    CFormEdit() { m_Flags.SetFlags(NOXEDIT_FORMATTED | NOXEDIT_MULTILINE); }
    CNoxArray<TextLineInfo, const TextLineInfo&>& Lines() { return m_Lines; }
    CNoxString Scan(const CNoxString& text) { return m_Text = _I_ScanFormText(text); }
    void Normalise(int l) { _I_CalculateFormTextLineMetrics(&m_Lines[l]); }
    CNoxPoint PosForm(int pos) { return _I_GetCursorPosForm(pos); }
    int Block(int l, int column, int* offset) { return _I_GetTextBlockInLineForm(&m_Lines[l], column, offset); }
    void TypeAt(int pos, char c) { _I_TextAddFormat(pos, c); }
    void DeleteChar(bool forward) { _I_DeleteCharInFormText(forward); }
    void LineBreak() { _I_InputLineBreakForm(); }
    void Paste(const char* text) { _I_PasteForm(CNoxString(text)); }
    void SetCursor(int pos) { m_nCursor = pos; }
    void Select(int anchor, int end) { m_nSelAnchor = anchor, m_nSelEnd = end; }
    int Anchor() const { return m_nSelAnchor; }
    int End() const { return m_nSelEnd; }
    int HitTest(CNoxPoint p) { return _I_SetCursorPosFormat(p); }
    void CalcCaret() { _I_CalcCursorPosFormat(); }
    void ScrollToCaret() { _I_SetCursorVisibleFormat(); }
    void SetScroll(int x, int y) { m_ScrollPos = CNoxPoint(x, y); }
    void Vertical(bool up) { _I_CursorVForm(up); }
    void HomeEnd(bool home, bool ctrl) { _I_CursorHomeEndForm(home, ctrl); }
    void WordLeft() { _I_ParLeft(); }
    void WordRight() { _I_ParRight(); }
    int WordBorder(int pos, bool begin) { return _I_GetWordBorderFormat(pos, begin); }
    CNoxString TextMember() const { return m_Text; }
    void DrawLines(CNoxCanvas& canvas, CNoxRect r) { _I_WriteTextFormat(true, canvas, r); }
    const TextFormatInfo& Typing() const { return m_TypingFormat; }
    void SetTyping(const TextFormatInfo& f) { m_TypingFormat = f; }
};

CNoxEdit::TextFormatInfo Format(COLORREF text, COLORREF back, int weight, bool italic = false, int height = -12,
                                const wchar_t* face = L"Arial")
{
    CNoxEdit::TextFormatInfo f;
    f.TextColor = text;
    f.Background = back;
    f.Font.lfWeight = weight;
    f.Font.lfItalic = italic;
    f.Font.lfHeight = height;
    wcscpy(f.Font.lfFaceName, face);
    return f;
}
const CNoxEdit::TextFormatInfo kPlain = Format(0, 0xFF000000, 400);
const CNoxEdit::TextFormatInfo kBold = Format(0, 0xFF000000, 700);

std::string Tag(const CNoxEdit::TextFormatInfo& f) { return EditFormatS(f.MakeTag()); }

// The runs of all lines as "text|text\n" per line, "/" between lines.
std::string Runs(CFormEdit& e)
{
    std::string out;
    for (int l = 0; l < e.Lines().GetSize(); ++l) {
        if (l)
            out += "/";
        for (int k = 0; k < e.Lines()[l].Texts.GetSize(); ++k)
            out += (k ? "|" : "") + EditFormatS(e.Lines()[l].Texts[k]);
    }
    return out;
}

// The invariants of a normalised line; equal neighbours only count when
// asked for (a line just read keeps one run per tag).
std::string Broken(CFormEdit& e, bool neighbours)
{
    for (int l = 0; l < e.Lines().GetSize(); ++l) {
        CNoxEdit::TextLineInfo& line = e.Lines()[l];
        int n = line.Texts.GetSize();
        if (n == 0)
            return "no run in line " + std::to_string(l);
        if (line.Formats.GetSize() != n || line.Widths.GetSize() != n)
            return "arrays differ in line " + std::to_string(l);
        int length = 0;
        for (int k = 0; k < n; ++k) {
            std::string t = EditFormatS(line.Texts[k]);
            length += (int)t.size();
            if (t.empty())
                return "empty run";
            size_t lf = t.find('\n');
            if (k < n - 1 && lf != std::string::npos)
                return "line feed inside line " + std::to_string(l);
            if (k == n - 1 && lf != t.size() - 1)
                return "last run without its line feed in line " + std::to_string(l);
            if (neighbours && k > 0 && line.Formats[k - 1] == line.Formats[k])
                return "equal neighbours in line " + std::to_string(l);
        }
        if (length != line.nLength)
            return "length of line " + std::to_string(l);
    }
    return "";
}

class CEditFormatOwner : public CNoxWindow
{
};

// An edit on an owner that is never shown.
struct Hidden
{
    CEditFormatOwner owner;
    CFormEdit edit;
    explicit Hidden(CNoxRect r = CNoxRect(0, 0, 300, 120))
    {
        owner.Create(CNoxString("owner"), CNoxRect(20, 20, 520, 420), WS_POPUP, nullptr, 0, 0, nullptr,
                     CNoxString("Nox Window"), nullptr, nullptr);
        edit.Create(&owner, r, CNoxEdit::NOXEDIT_FORMATTED | CNoxEdit::NOXEDIT_MULTILINE, 900);
    }
    ~Hidden() { owner.Destroy(); }
};

int Extent(const CNoxEdit::TextFormatInfo& f, const char* text)
{
    HFONT font = ::CreateFontIndirectW(&f.Font);
    int w = CNoxCanvas::GetTextExtentDirect(CNoxString(text), font).cx;
    ::DeleteObject(font);
    return w;
}
int Height(const CNoxEdit::TextFormatInfo& f)
{
    HFONT font = ::CreateFontIndirectW(&f.Font);
    int h = CNoxCanvas::GetTextHeightDirect(font);
    ::DeleteObject(font);
    return h;
}
} // namespace

// ---- Tags -------------------------------------------------------------------------------------------

TEST(NoxEditFormatTag, DefaultFormatWritesTheDocumentedBytes)
{
    std::string expected = std::string("\x07{") + "0:-1:Arial:-12:0:400:0:0:0" + "}\x07";
    EXPECT_EQ(expected, Tag(kPlain));
    CNoxEdit::TextFormatInfo f = Format(RGB(1, 2, 3), RGB(4, 5, 6), 700, true);
    f.Font.lfUnderline = 1;
    f.Font.lfStrikeOut = 1;
    f.Font.lfWidth = 7;
    char want[80];
    snprintf(want, sizeof(want), "\x07{%lu:%lu:Arial:-12:7:700:1:1:1}\x07", (unsigned long)RGB(1, 2, 3),
             (unsigned long)RGB(4, 5, 6));
    EXPECT_EQ(want, Tag(f));
}

TEST(NoxEditFormatTag, FieldsAsTheyAreRead)
{
    struct Case
    {
        const char* fields;
        COLORREF text, back;
        const wchar_t* face;
        int height, width, weight, italic, underline, strike;
    } cases[] = {
        {"0:-1:Arial:-12:0:400:0:0:0", 0, 0xFF000000, L"Arial", -12, 0, 400, 0, 0, 0},
        {"255:2:Courier New:-20:5:700:3:1:1", 255, 2, L"Courier New", -20, 5, 700, 1, 1, 1},
        // A background of 1 is "no background", as the help files have it:
        // the colour 0x000001 cannot be stored.
        {"0:1:Arial:-12:0:400:0:0:0", 0, 0xFF000000, L"Arial", -12, 0, 400, 0, 0, 0},
        {"0:-7:Arial:-12:0:400:0:0:0", 0, 0xFF000000, L"Arial", -12, 0, 400, 0, 0, 0},
        {"16777215:0:Times New Roman:14:0:400:0:0:0", 0xFFFFFF, 0, L"Times New Roman", 14, 0, 400, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CNoxEdit::TextFormatInfo f;
        ASSERT_TRUE(f.ParseTag(CNoxString((std::string("\x07{") + c.fields + "}\x07").c_str()))) << c.fields;
        EXPECT_EQ(c.text, f.TextColor) << c.fields;
        EXPECT_EQ(c.back, f.Background) << c.fields;
        EXPECT_EQ(EditFormatS(CNoxString(c.face, CP_ACP)), EditFormatS(CNoxString(f.Font.lfFaceName, CP_ACP))) << c.fields;
        EXPECT_EQ(c.height, f.Font.lfHeight) << c.fields;
        EXPECT_EQ(c.width, f.Font.lfWidth) << c.fields;
        EXPECT_EQ(c.weight, f.Font.lfWeight) << c.fields;
        EXPECT_EQ(c.italic, f.Font.lfItalic ? 1 : 0) << c.fields;
        EXPECT_EQ(c.underline, f.Font.lfUnderline ? 1 : 0) << c.fields;
        EXPECT_EQ(c.strike, f.Font.lfStrikeOut ? 1 : 0) << c.fields;
    }
    // The one colour lost: 0x000001 is written as "1" and read as none.
    CNoxEdit::TextFormatInfo one = Format(0, 1, 400), back;
    ASSERT_TRUE(back.ParseTag(one.MakeTag()));
    EXPECT_EQ(0xFF000000u, back.Background);
}

TEST(NoxEditFormatTag, DamagedTagsLeaveTheFormatAlone)
{
    const char* damaged[] = {"", "\x07", "\x07{", "{0:-1:Arial:-12:0:400:0:0:0}\x07",
                             "\x07{0:-1:Arial:-12:0:400:0:0:0}", "\x07(0:-1:Arial:-12:0:400:0:0:0)\x07",
                             "x\x07{0:-1:Arial:-12:0:400:0:0:0}\x07"};
    for (const char* tag : damaged) {
        CNoxEdit::TextFormatInfo f = Format(RGB(9, 8, 7), 5, 700, true, -30, L"Courier New");
        EXPECT_FALSE(f.ParseTag(CNoxString(tag))) << tag;
        EXPECT_TRUE(f == Format(RGB(9, 8, 7), 5, 700, true, -30, L"Courier New")) << tag;
    }
}

TEST(NoxEditFormatTag, EqualityCountsTheDocumentedFieldsOnly)
{
    CNoxEdit::TextFormatInfo a = kPlain, b = kPlain;
    b.Font.lfCharSet = 2;
    b.Font.lfQuality = 4;
    b.Font.lfEscapement = 90;
    EXPECT_TRUE(a == b);
    b = kPlain;
    b.Font.lfUnderline = 1;
    EXPECT_FALSE(a == b);
    b = kPlain;
    b.Background = 0;
    EXPECT_FALSE(a == b);
    b = kPlain;
    wcscpy(b.Font.lfFaceName, L"Arial Black");
    EXPECT_FALSE(a == b);
}

// ---- Reading into lines ---------------------------------------------------------------------------

TEST(NoxEditFormatLines, ReadingTable)
{
    std::string P = Tag(kPlain), B = Tag(kBold);
    struct Case
    {
        std::string text, runs;
        std::vector<int> lengths;
    } cases[] = {
        {"ab", "ab\n", {3}},
        {"a\nb", "a\n/b\n", {2, 2}},
        {"a\r\nb\r\n", "a\n/b\n", {2, 2}},
        {"   \r\n  ", "", {}},
        {P + "x" + B + "yz", "x|yz\n", {4}},
        // Two tags in a row: the first is overridden and makes no run.
        {B + P + "x", "x\n", {2}},
        // A tag alone makes the line a "\n" run in its format.
        {B, "\n", {1}},
        // A damaged tag is skipped.
        {"a\x07{zz\x07" "b", "a|b\n", {3}},
        // Text after a lone BEL is dropped; the line keeps its line feed.
        {"ab\x07" "cd\nef", "ab\n/ef\n", {3, 3}},
        {"\x07", "\n", {1}},
        // Equal tags still start a run each.
        {P + "a" + P + "b", "a|b\n", {3}},
    };
    for (const Case& c : cases) {
        CFormEdit e;
        e.SetTyping(kPlain);
        CNoxString plain = e.Scan(CNoxString(c.text.c_str()));
        EXPECT_EQ(c.runs, Runs(e)) << c.text;
        ASSERT_EQ((int)c.lengths.size(), e.Lines().GetSize()) << c.text;
        int sum = 0;
        for (size_t l = 0; l < c.lengths.size(); ++l) {
            EXPECT_EQ(c.lengths[l], e.Lines()[(int)l].nLength) << c.text;
            sum += c.lengths[l];
        }
        EXPECT_EQ(sum, plain.GetLength()) << c.text;
        EXPECT_EQ("", Broken(e, false)) << c.text;
    }
}

TEST(NoxEditFormatLines, SetTextGetTextAndGetFormText)
{
    Hidden h;
    CFormEdit& e = h.edit;
    e.SetTyping(kPlain);
    e.SetText("ab", false);
    ASSERT_EQ(1, e.Lines().GetSize());
    ASSERT_EQ(1, e.Lines()[0].Texts.GetSize());
    EXPECT_EQ("ab\n", EditFormatS(e.Lines()[0].Texts[0]));
    EXPECT_EQ(3, e.Lines()[0].nLength);
    EXPECT_EQ("ab\n", EditFormatS(e.GetText()));
    EXPECT_EQ("ab\n", EditFormatS(e.TextMember()));
    EXPECT_EQ(Tag(kPlain) + "ab", EditFormatS(e.GetFormText()));
    e.SetText("a\nb", false);
    EXPECT_EQ(Tag(kPlain) + "a\n" + Tag(kPlain) + "b", EditFormatS(e.GetFormText()));
    // The second run's tag is read back: bold and background 2.
    std::string text = Tag(kPlain) + "x" + Tag(Format(RGB(200, 0, 0), 2, 700)) + "y";
    e.SetText(text.c_str(), false);
    EXPECT_EQ(text, EditFormatS(e.GetFormText()));
    ASSERT_EQ(2, e.Lines()[0].Formats.GetSize());
    EXPECT_EQ(2u, e.Lines()[0].Formats[1].Background);
    EXPECT_EQ(700, e.Lines()[0].Formats[1].Font.lfWeight);
    // A line read is 4 pixels wider than the same line measured again.
    int read = e.Lines()[0].nWidth;
    e.Normalise(0);
    EXPECT_EQ(read - 4, e.Lines()[0].nWidth);
    EXPECT_EQ(Extent(kPlain, "x") + Extent(Format(RGB(200, 0, 0), 2, 700), "y\n"), e.Lines()[0].nWidth);
    // Blank text empties the content.
    e.SetText("  ", false);
    EXPECT_EQ(0, e.Lines().GetSize());
    EXPECT_EQ("", EditFormatS(e.GetFormText()));
}

TEST(NoxEditFormatLines, NormalisingTable)
{
    CNoxEdit::TextFormatInfo italic = Format(0, 0xFF000000, 400, true);
    struct Run
    {
        const CNoxEdit::TextFormatInfo* f;
        const char* text;
    };
    struct Case
    {
        std::vector<Run> runs;
        const char* expected;
    } cases[] = {
        {{}, "\n"},
        {{{&kPlain, "a"}, {&kPlain, "b"}}, "ab\n"},
        {{{&kBold, "a"}, {&kPlain, "\n"}}, "a\n"},
        {{{&kBold, "a"}, {&kPlain, ""}, {&kBold, "b\n"}}, "ab\n"},
        {{{&kBold, "a"}, {&italic, "b"}, {&kBold, "c"}}, "a|b|c\n"},
        {{{&kPlain, ""}}, "\n"},
    };
    for (const Case& c : cases) {
        CFormEdit e;
        e.SetTyping(kPlain);
        CNoxEdit::TextLineInfo line;
        for (const Run& r : c.runs) {
            line.Formats.Add(*r.f);
            line.Texts.Add(CNoxString(r.text));
            line.Widths.Add(0);
        }
        e.Lines().Add(line);
        e.Normalise(0);
        EXPECT_EQ(c.expected, Runs(e));
        EXPECT_EQ("", Broken(e, true)) << c.expected;
        EXPECT_GT(e.Lines()[0].nHeight, 0);
    }
}

TEST(NoxEditFormatLines, PositionsToLinesAndRuns)
{
    CFormEdit e;
    e.Scan(CNoxString((Tag(kPlain) + "ab" + Tag(kBold) + "cd\n" + Tag(kPlain) + "e").c_str()));
    // "ab|cd\n" (5) and "e\n" (2).
    struct
    {
        int pos, column, line;
    } lines[] = {{0, 0, 0}, {4, 4, 0}, {5, 0, 1}, {6, 1, 1}, {7, 2, 1}, {99, 2, 1}};
    for (auto& c : lines) {
        CNoxPoint p = e.PosForm(c.pos);
        EXPECT_EQ(c.column, p.x) << c.pos;
        EXPECT_EQ(c.line, p.y) << c.pos;
    }
    struct
    {
        int column, run, offset;
    } runs[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 1}, {5, 1, 3}, {9, 0, 0}};
    for (auto& c : runs) {
        int offset = -1;
        EXPECT_EQ(c.run, e.Block(0, c.column, &offset)) << c.column;
        EXPECT_EQ(c.offset, offset) << c.column;
    }
    EXPECT_TRUE(e.GetFormatTextInfo(3) == kBold);
    EXPECT_TRUE(e.GetFormatTextInfo(2) == kPlain); // a border belongs to the earlier run
}

// Formatted texts mutated at random: any string reads, the invariants hold
// after reading and, once every line is normalised, in full.
TEST(NoxEditFormatLines, MutatedTextsReadWithoutHarm)
{
    CFormEdit e;
    std::string seed = Tag(kPlain) + "Hallo " + Tag(kBold) + "Welt\r\n" + Tag(Format(255, 2, 400, true)) +
                       "zweite: Zeile" + Tag(Format(0, 0, 700)) + "!\n\n" + Tag(kPlain);
    const char alphabet[] = "\x07{}:-0123456789\n\rab ";
    unsigned state = 12345;
    auto next = [&]() { return state = state * 1103515245u + 12345u, (state >> 8) & 0xFFFF; };
    DWORD started = ::GetTickCount();
    for (int i = 0; i < 10000; ++i) {
        std::string t = seed;
        int edits = 1 + next() % 6;
        for (int j = 0; j < edits; ++j) {
            size_t at = t.empty() ? 0 : next() % t.size();
            switch (next() % 4) {
            case 0:
                if (!t.empty())
                    t.erase(at, 1 + next() % 4);
                break;
            case 1:
                t.insert(at, 1, alphabet[next() % (sizeof(alphabet) - 1)]);
                break;
            case 2:
                if (!t.empty())
                    t[at] = (char)(1 + next() % 255);
                break;
            default:
                t = t.substr(0, at) + t.substr(next() % (t.size() + 1));
                break;
            }
        }
        CNoxString plain = e.Scan(CNoxString(t.c_str()));
        ASSERT_EQ("", Broken(e, false)) << i;
        int sum = 0;
        for (int l = 0; l < e.Lines().GetSize(); ++l)
            sum += e.Lines()[l].nLength;
        ASSERT_EQ(sum, plain.GetLength()) << i;
        for (int l = 0; l < e.Lines().GetSize(); ++l)
            e.Normalise(l);
        ASSERT_EQ("", Broken(e, true)) << i;
    }
    // A guard against hangs, not a speed target.
    EXPECT_LT(::GetTickCount() - started, 240000u);
}

// The texts a python script wrote from the tag grammar: read into the runs
// it meant and written back byte for byte.
TEST(NoxEditFormatPython, ScriptTextsReadAndWriteBack)
{
    const char* dir = getenv("KELMIO_FORMTEXT_DIR");
    if (!dir)
        GTEST_SKIP() << "run by the ctest case FormTextPython.ReadBack";
    int cases = 0;
    for (int i = 0;; ++i) {
        char path[400];
        snprintf(path, sizeof(path), "%s\\case_%03d.fmt", dir, i);
        FILE* f = fopen(path, "rb");
        if (!f)
            break;
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
            text.append(buf, n);
        fclose(f);
        snprintf(path, sizeof(path), "%s\\case_%03d.runs", dir, i);
        f = fopen(path, "rb");
        ASSERT_NE(nullptr, f) << path;
        CFormEdit e;
        e.Scan(CNoxString(text.c_str()));
        int line, italic, underline, strike;
        long height, width, weight;
        unsigned long colour, back;
        char face[64], hex[2048];
        int seen = 0, l = -1, k = 0;
        while (fscanf(f, "%d\t%lu\t%lu\t%63[^\t]\t%ld\t%ld\t%ld\t%d\t%d\t%d\t%2047s\n", &line, &colour, &back, face,
                      &height, &width, &weight, &italic, &underline, &strike, hex) == 11) {
            k = line == l ? k + 1 : 0;
            l = line;
            ASSERT_LT(l, e.Lines().GetSize()) << path;
            ASSERT_LT(k, e.Lines()[l].Texts.GetSize()) << path;
            CNoxEdit::TextFormatInfo& fm = e.Lines()[l].Formats[k];
            EXPECT_EQ(colour, (unsigned long)fm.TextColor) << path << " " << l << ":" << k;
            EXPECT_EQ(back, (unsigned long)fm.Background) << path << " " << l << ":" << k;
            EXPECT_EQ(face, EditFormatS(CNoxString(fm.Font.lfFaceName, CP_ACP))) << path;
            EXPECT_EQ(height, (long)fm.Font.lfHeight) << path;
            EXPECT_EQ(width, (long)fm.Font.lfWidth) << path;
            EXPECT_EQ(weight, (long)fm.Font.lfWeight) << path;
            EXPECT_EQ(italic, fm.Font.lfItalic ? 1 : 0) << path;
            EXPECT_EQ(underline, fm.Font.lfUnderline ? 1 : 0) << path;
            EXPECT_EQ(strike, fm.Font.lfStrikeOut ? 1 : 0) << path;
            std::string want;
            for (size_t j = 0; hex[j] && hex[j + 1]; j += 2)
                want += (char)strtol(std::string(hex + j, 2).c_str(), nullptr, 16);
            EXPECT_EQ(want, EditFormatS(e.Lines()[l].Texts[k])) << path << " " << l << ":" << k;
            ++seen;
        }
        fclose(f);
        int total = 0;
        for (int j = 0; j < e.Lines().GetSize(); ++j)
            total += e.Lines()[j].Texts.GetSize();
        EXPECT_EQ(total, seen) << path;
        EXPECT_EQ(text, EditFormatS(e.GetFormText())) << path;
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

// ---- Editing ----------------------------------------------------------------------------------------

TEST(NoxEditFormatEditing, DeletingJoiningAndEnter)
{
    std::string P = Tag(kPlain), B = Tag(kBold);
    struct Case
    {
        const char* name;
        std::string text;
        int cursor;
        int op; // 0 Backspace, 1 Delete, 2 Enter, 3 typing 'x' in the typing format
        const CNoxEdit::TextFormatInfo* typing;
        std::string runs;
        int cursorAfter;
    } cases[] = {
        {"backspace joins", P + "ab\n" + P + "cd", 3, 0, &kPlain, "abcd\n", 2},
        {"delete before the final line feed", P + "ab\n" + P + "cd", 5, 1, &kPlain, "ab\n/cd\n", 5},
        {"delete joins keeping formats", P + "ab\n" + B + "cd", 2, 1, &kPlain, "ab|cd\n", 2},
        {"backspace at 0", P + "ab", 0, 0, &kPlain, "ab\n", 0},
        {"enter in a bold run", B + "bold" + P + "plain", 2, 2, &kPlain, "bo\n/ld|plain\n", 2},
        {"enter on a border", B + "bold" + P + "plain", 4, 2, &kPlain, "bold\n/plain\n", 4},
        {"typing same format", P + "ab", 1, 3, &kPlain, "axb\n", 1},
        {"typing other format", P + "ab", 1, 3, &kBold, "a|x|b\n", 1},
        {"typing on a border", P + "ab", 2, 3, &kBold, "ab|x\n", 2},
        {"typing after the end", P + "ab", 3, 3, &kPlain, "ab\n/x\n", 3},
    };
    for (const Case& c : cases) {
        Hidden h;
        CFormEdit& e = h.edit;
        e.SetText(c.text.c_str(), false);
        e.SetCursor(c.cursor);
        e.Select(c.cursor, c.cursor);
        e.SetTyping(*c.typing);
        switch (c.op) {
        case 0:
            e.DeleteChar(false);
            break;
        case 1:
            e.DeleteChar(true);
            break;
        case 2:
            e.LineBreak();
            break;
        default:
            e.TypeAt(c.cursor, 'x');
        }
        EXPECT_EQ(c.runs, Runs(e)) << c.name;
        EXPECT_EQ(c.cursorAfter, e.GetCurPos()) << c.name;
        EXPECT_EQ("", Broken(e, true)) << c.name;
        EXPECT_EQ(EditFormatS(e.GetText()), EditFormatS(e.TextMember())) << c.name;
    }
    // Enter in a bold run: the bold head ends line 1, line 2 has the bold
    // rest and then the plain run.
    Hidden h;
    h.edit.SetText((B + "bold" + P + "plain").c_str(), false);
    h.edit.SetCursor(2);
    h.edit.LineBreak();
    ASSERT_EQ(2, h.edit.Lines().GetSize());
    EXPECT_TRUE(h.edit.Lines()[0].Formats[0] == kBold);
    EXPECT_TRUE(h.edit.Lines()[1].Formats[0] == kBold);
    EXPECT_TRUE(h.edit.Lines()[1].Formats[1] == kPlain);
}

TEST(NoxEditFormatEditing, SelectionDeletePasteFormatChangeAndUndo)
{
    std::string P = Tag(kPlain), B = Tag(kBold);
    CNoxEdit::TextFormatInfo red = Format(RGB(255, 0, 0), 0xFF000000, 400);
    // Deleting from the middle of line 1 to the middle of line 3.
    {
        Hidden h;
        h.edit.SetText((P + "abc\n" + P + "def\n" + B + "ghi").c_str(), false);
        h.edit.Select(1, 9);
        h.edit.SetCursor(9);
        h.edit.CutSel();
        EXPECT_EQ("a|hi\n", Runs(h.edit));
        EXPECT_EQ(1, h.edit.GetCurPos());
        // Select all and delete: one empty line, scrolled home.
        h.edit.SetTyping(kBold);
        h.edit.Select(0, h.edit.GetText().GetLength());
        h.edit.CutSel();
        EXPECT_EQ("\n", Runs(h.edit));
        EXPECT_EQ(0, h.edit.GetEditScrollPos().x);
        EXPECT_EQ(0, h.edit.GetEditScrollPos().y);
    }
    // A two-line paste into the middle of a run, and its undo.
    {
        Hidden h;
        std::string text = B + "bold" + P + "plain";
        h.edit.SetText(text.c_str(), false);
        h.edit.SetCursor(2);
        h.edit.Select(2, 2);
        CNoxString("one\r\ntwo").ToClipboard(h.edit.GetHWnd());
        h.edit.PasteSel();
        EXPECT_EQ("boone\n/twold|plain\n", Runs(h.edit));
        EXPECT_TRUE(h.edit.Lines()[1].Formats[0] == kBold);
        EXPECT_EQ(2 + 7, h.edit.GetCurPos());
        EXPECT_EQ("", Broken(h.edit, true));
        h.edit.Undo();
        EXPECT_EQ(text, EditFormatS(h.edit.GetFormText()));
        // A paste ending with a line feed moves the rest to a new line;
        // tags pasted are text.
        h.edit.SetCursor(1);
        h.edit.Paste("x\n");
        EXPECT_EQ("bx\n/old|plain\n", Runs(h.edit));
        h.edit.SetText((P + "ab").c_str(), false);
        h.edit.SetCursor(1);
        h.edit.Paste((B + "q").c_str());
        EXPECT_EQ("a" + B + "qb\n", Runs(h.edit));
    }
    // A new format for a selection across two runs, and its undo.
    {
        Hidden h;
        std::string text = B + "bold" + P + "plain";
        h.edit.SetText(text.c_str(), false);
        h.edit.Select(6, 2);
        h.edit.SetFormatTextInfo(red, true);
        EXPECT_EQ("bo|ldpl|ain\n", Runs(h.edit));
        EXPECT_TRUE(h.edit.Lines()[0].Formats[1] == red);
        EXPECT_EQ(2, h.edit.Anchor());
        EXPECT_EQ(6, h.edit.End());
        EXPECT_EQ(1, h.edit.GetUndoCount());
        h.edit.Undo();
        EXPECT_EQ(text, EditFormatS(h.edit.GetFormText()));
        // Without a selection nothing is recorded.
        h.edit.Select(3, 3);
        h.edit.SetFormatTextInfo(red, true);
        EXPECT_EQ(0, h.edit.GetUndoCount());
    }
    // Across three lines: the middle line becomes one run.
    {
        Hidden h;
        h.edit.SetText((P + "ab" + B + "cd\n" + P + "e" + B + "f\n" + B + "gh" + P + "ij").c_str(), false);
        h.edit.Select(1, 10);
        h.edit.SetFormatTextInfo(red, true);
        EXPECT_EQ("a|bcd\n/ef\n/gh|ij\n", Runs(h.edit));
        EXPECT_TRUE(h.edit.Lines()[1].Formats[0] == red);
        EXPECT_EQ("", Broken(h.edit, true));
    }
}

namespace {
// Everything an undo step has to give back: the text with its tags, the
// caret and every line's runs with their measures.
std::string State(CFormEdit& e)
{
    std::string out = EditFormatS(e.GetFormText()) + "#caret " + std::to_string(e.GetCurPos());
    for (int l = 0; l < e.Lines().GetSize(); ++l) {
        CNoxEdit::TextLineInfo& line = e.Lines()[l];
        out += "#line " + std::to_string(line.nLength) + " " + std::to_string(line.nWidth) + " " +
               std::to_string(line.nHeight);
        for (int k = 0; k < line.Texts.GetSize(); ++k)
            out += "|" + Tag(line.Formats[k]) + EditFormatS(line.Texts[k]) + "@" + std::to_string(line.Widths[k]);
    }
    return out;
}

void PressKey(CNoxEdit& e, UINT key)
{
    CNoxWindow::KeyEvent k = {};
    k.nVirtKey = key;
    k.bDown = true;
    e.EventHandler_KeyEvent(k);
}
} // namespace

// Each kind of edit on a text of three lines in three formats, with
// umlauts and the euro sign: one undo gives back exactly the text, the
// formats, the measures and the caret of before it, the steps one after
// the other as well as all of them from the last to the first.
TEST(NoxEditFormatEditing, EachUndoStepGivesBackTextFormatsAndCaret)
{
    std::string P = Tag(kPlain), B = Tag(kBold);
    std::string R = Tag(Format(RGB(200, 0, 0), 0xFF000000, 400, true));
    const std::string text = P + "Gr\xfc\xdf" "e " + B + "\xd6l f\xfcr 12,50 \x80\n" + R + "\xc4rger \xfc" "ber" + P +
                             " Ma\xdf\n" + B + "Stra\xdf" "e \x80";
    const CNoxEdit::TextFormatInfo blue = Format(RGB(0, 0, 200), 0xFF000000, 700);
    struct Case
    {
        const char* name;
        int anchor, caret; // selection from anchor to caret
        std::function<void(CFormEdit&)> edit;
    } cases[] = {
        {"typed \xe4 at a run's border", 6, 6, [](CFormEdit& e) { e.EventHandler_Char('\xe4'); }},
        {"typed \x80 in a selection", 2, 4, [](CFormEdit& e) { e.EventHandler_Char('\x80'); }},
        {"Backspace joins two lines", 21, 21, [](CFormEdit& e) { PressKey(e, VK_BACK); }},
        {"Delete joins two lines", 20, 20, [](CFormEdit& e) { PressKey(e, VK_DELETE); }},
        {"Enter in a run", 9, 9, [](CFormEdit& e) { PressKey(e, VK_RETURN); }},
        {"Enter at the end", 45, 45, [](CFormEdit& e) { PressKey(e, VK_RETURN); }},
        {"cut across three lines", 3, 40, [](CFormEdit& e) { e.CutSel(); }},
        {"cut of everything", 0, 45, [](CFormEdit& e) { e.CutSel(); }},
        {"paste of two lines over a selection", 22, 25,
         [](CFormEdit& e) {
             CNoxString("\x80 neu\r\n\xfc" "ber").ToClipboard(e.GetHWnd());
             e.PasteSel();
         }},
        {"new format across two lines", 8, 27, [blue](CFormEdit& e) {
             CNoxEdit::TextFormatInfo f = blue;
             e.SetFormatTextInfo(f, true);
         }},
    };
    Hidden h;
    h.edit.SetText(text.c_str(), false);
    ASSERT_EQ(45, h.edit.GetText().GetLength()) << EditFormatS(h.edit.GetText());
    // One at a time, each undone at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.edit.SetCurPos(c.caret);
        h.edit.Select(c.anchor, c.caret);
        const std::string before = State(h.edit);
        c.edit(h.edit);
        ASSERT_NE(before, State(h.edit)) << "the edit changed something";
        ASSERT_EQ(1, h.edit.GetUndoCount());
        h.edit.Undo();
        EXPECT_EQ(before, State(h.edit));
        EXPECT_EQ(0, h.edit.GetUndoCount());
        EXPECT_EQ("", Broken(h.edit, false));
    }
    // All of them in a row on the text each leaves, then undone from the
    // last to the first.
    h.edit.SetMaxUndobufferSize(20);
    std::vector<std::string> states;
    for (const Case& c : cases) {
        const int length = h.edit.GetText().GetLength();
        const int caret = c.caret < length ? c.caret : length;
        h.edit.SetCurPos(caret);
        h.edit.Select(c.anchor < caret ? c.anchor : caret, caret);
        states.push_back(State(h.edit));
        c.edit(h.edit);
    }
    ASSERT_EQ((int)states.size(), h.edit.GetUndoCount());
    for (size_t i = states.size(); i-- > 0;) {
        SCOPED_TRACE(cases[i].name);
        h.edit.Undo();
        EXPECT_EQ(states[i], State(h.edit));
    }
    EXPECT_EQ(text, EditFormatS(h.edit.GetFormText()));
}

// ---- Caret, hit test and scrolling --------------------------------------------------------------------

TEST(NoxEditFormatCaret, CaretHitTestAndScrollOnTheThreeOrigins)
{
    Hidden h(CNoxRect(0, 0, 200, 80));
    CFormEdit& e = h.edit;
    CNoxEdit::TextFormatInfo big = Format(0, 0xFF000000, 400, false, -24);
    std::string text = Tag(big) + "Big" + Tag(kPlain) + "small\n" + Tag(kPlain) + "x";
    e.SetText(text.c_str(), false);
    e.Normalise(0);
    e.Normalise(1);
    int H0 = e.Lines()[0].nHeight;
    EXPECT_EQ(Height(big), H0);
    // The caret after "Bigs": as high as the small font, on the line's
    // bottom, from x = 4.
    e.SetCursor(4);
    e.CalcCaret();
    CNoxRect c = e.GetCaretRect();
    EXPECT_EQ(4 + Extent(big, "Big") + Extent(kPlain, "s"), c.left);
    EXPECT_EQ(c.left + 1, c.right);
    EXPECT_EQ(H0, c.bottom);
    EXPECT_EQ(H0 - Height(kPlain), c.top);
    EXPECT_TRUE(e.Typing() == kPlain);
    // Behind the end: x = 4 below the last line.
    e.SetCursor(e.GetText().GetLength());
    e.CalcCaret();
    EXPECT_EQ(4, e.GetCaretRect().left);
    EXPECT_EQ(H0 + e.Lines()[1].nHeight, e.GetCaretRect().top);
    // The hit test counts from x = 0: left and right half of "i" both put
    // the caret before it.
    int bigW = Extent(big, "Big"), bW = Extent(big, "B");
    EXPECT_EQ(0, e.HitTest(CNoxPoint(0, 2)));
    EXPECT_EQ(0, e.HitTest(CNoxPoint(bW - 1, 2)));
    EXPECT_EQ(1, e.HitTest(CNoxPoint(bW, 2)));
    EXPECT_EQ(3, e.HitTest(CNoxPoint(bigW, 2)));
    EXPECT_EQ(8, e.HitTest(CNoxPoint(190, 2)));          // right of the line: before its "\n"
    EXPECT_EQ(9, e.HitTest(CNoxPoint(0, H0)));           // line 2
    EXPECT_EQ(11, e.HitTest(CNoxPoint(0, 70)));          // below the last line
    // With a scroll position every origin moves by it.
    e.SetScroll(5, 3);
    EXPECT_EQ(1, e.HitTest(CNoxPoint(bW - 5, 2)));
    e.SetCursor(4);
    e.CalcCaret();
    EXPECT_EQ(4 - 5 + bigW + Extent(kPlain, "s"), e.GetCaretRect().left);
    EXPECT_EQ(H0 - 3, e.GetCaretRect().bottom);
    // Runs are drawn from x = 3: the first dark column of "B".
    e.SetScroll(0, 0);
    CNoxClientCanvas window(e.GetHWnd());
    CNoxCanvas canvas;
    ASSERT_TRUE(canvas.CreateCompatible(&window, CNoxSize(200, 80), false, false));
    canvas.FillRect(0, 0, 200, 80, RGB(255, 255, 255));
    e.DrawLines(canvas, CNoxRect(0, 0, 200, 80));
    int first = -1;
    for (int x = 0; x < 20 && first < 0; ++x)
        for (int y = 0; y < H0; ++y)
            if (canvas.GetPixelCol(x, y) != RGB(255, 255, 255)) {
                first = x;
                break;
            }
    HFONT font = ::CreateFontIndirectW(&big.Font);
    CNoxCanvas probe;
    ASSERT_TRUE(probe.CreateCompatible(&window, CNoxSize(60, 60), false, false));
    probe.FillRect(0, 0, 60, 60, RGB(255, 255, 255));
    probe.SetBkMode(true);
    probe.SetTextColor(0);
    probe.TextOutW(CNoxString("B"), 0, 0, font);
    ::DeleteObject(font);
    int glyph = -1;
    for (int x = 0; x < 20 && glyph < 0; ++x)
        for (int y = 0; y < 60; ++y)
            if (probe.GetPixelCol(x, y) != RGB(255, 255, 255)) {
                glyph = x;
                break;
            }
    EXPECT_EQ(3 + glyph, first);
}

TEST(NoxEditFormatCaret, ScrollToTheCaret)
{
    Hidden h(CNoxRect(0, 0, 104, 40));
    CFormEdit& e = h.edit;
    std::string line(60, 'w');
    e.SetText((Tag(kPlain) + line + "\n" + Tag(kPlain) + "a\n" + Tag(kPlain) + "b\n" + Tag(kPlain) + "c").c_str(),
              false);
    for (int l = 0; l < 4; ++l)
        e.Normalise(l);
    int visW = 100 - 4 + 0; // client 104 wide, 2 pixels off each side
    visW = e.GetClientRect(true).Width() - 4;
    // The caret at the end of the long line: its end comes into view with
    // a margin of 4.
    e.SetCursor(60);
    e.ScrollToCaret();
    int caretX = Extent(kPlain, line.c_str());
    EXPECT_EQ(caretX - visW + 4, e.GetEditScrollPos().x);
    // Back to the start of a short line: home again.
    e.SetCursor(61);
    e.ScrollToCaret();
    EXPECT_EQ(0, e.GetEditScrollPos().x);
    // The last line below the view: scrolled so that its bottom is the
    // view's bottom.
    int lh = e.Lines()[0].nHeight;
    int B = e.GetClientRect(true).bottom;
    e.SetCursor(e.GetText().GetLength() - 1);
    e.ScrollToCaret();
    EXPECT_EQ(4 * lh - B, e.GetEditScrollPos().y);
    // Up to the first line: to its top.
    e.SetCursor(0);
    e.ScrollToCaret();
    EXPECT_EQ(0, e.GetEditScrollPos().y);
}

TEST(NoxEditFormatCaret, LineWordHomeEndMoves)
{
    Hidden h;
    CFormEdit& e = h.edit;
    std::string P = Tag(kPlain), B = Tag(kBold);
    e.SetText((P + "eins zwei drei\n" + P + "abc\n" + P + "vier fuenf").c_str(), false);
    // Lines of 15, 4 and 11.
    struct
    {
        int from;
        int op; // 0 up, 1 down, 2 home, 3 end, 4 ctrl+end, 5 word left, 6 word right
        int to;
    } cases[] = {
        {3, 0, 3},   {7, 1, 18},  {16, 1, 20}, {20, 1, 20}, {17, 2, 15}, {16, 3, 18}, {2, 4, 29},
        {15, 5, 10}, {12, 6, 18}, {16, 6, 24}, {5, 5, 0}, {0, 6, 5},
    };
    for (auto& c : cases) {
        e.SetCursor(c.from);
        switch (c.op) {
        case 0:
        case 1:
            e.Vertical(c.op == 0);
            break;
        case 2:
        case 3:
            e.HomeEnd(c.op == 2, false);
            break;
        case 4:
            e.HomeEnd(false, true);
            break;
        case 5:
            e.WordLeft();
            break;
        default:
            e.WordRight();
        }
        EXPECT_EQ(c.to, e.GetCurPos()) << c.from << " op " << c.op;
    }
    // One empty line: End and Ctrl+End both give 0.
    e.SetText("", false);
    e.Select(0, 0);
    e.SetCursor(0);
    e.ScrollToCaret();
    e.HomeEnd(false, false);
    EXPECT_EQ(0, e.GetCurPos());
    e.HomeEnd(false, true);
    EXPECT_EQ(0, e.GetCurPos());
    // A double click on a half-bold word selects the half under the caret.
    e.SetText((B + "hal" + P + "bes wort").c_str(), false);
    EXPECT_EQ(0, e.WordBorder(1, true));
    EXPECT_EQ(3, e.WordBorder(1, false));
    EXPECT_EQ(3, e.WordBorder(4, true));
    EXPECT_EQ(6, e.WordBorder(4, false));
}

// ---- On the screen ----------------------------------------------------------------------------------

TEST(ScreenNoxEditFormatPicture, RunsBackgroundsAndSelectionOnTheScreen)
{
    WINDOW_REQUIRE_SCREEN();
    CEditFormatOwner owner;
    ASSERT_TRUE(owner.Create(CNoxString("owner"), CNoxRect(100, 100, 420, 200), WS_POPUP | WS_VISIBLE, nullptr, 0,
                             WS_EX_TOPMOST, nullptr, CNoxString("Nox Window"), nullptr, nullptr));
    CFormEdit edit;
    ASSERT_TRUE(edit.Create(&owner, CNoxRect(0, 0, 320, 100),
                            CNoxEdit::NOXEDIT_FORMATTED | CNoxEdit::NOXEDIT_MULTILINE | CNoxEdit::NOXEDIT_FRAME, 901));
    CNoxEdit::TextFormatInfo bold = Format(0, 0xFF000000, 700, false, -16);
    CNoxEdit::TextFormatInfo italic = Format(RGB(0, 0, 200), 0xFF000000, 400, true, -16);
    CNoxEdit::TextFormatInfo red = Format(RGB(200, 0, 0), 0xFF000000, 400, false, -16);
    CNoxEdit::TextFormatInfo marked = Format(0, RGB(255, 255, 0), 400, false, -16);
    CNoxEdit::TextFormatInfo plain = Format(0, 0xFF000000, 400, false, -16);
    std::string text = Tag(bold) + "Fett " + Tag(italic) + "kursiv " + Tag(red) + "rot\n" + Tag(marked) +
                       "Hintergrund" + Tag(plain) + " normal\n" + Tag(plain) + "Auswahl hier";
    edit.SetText(text.c_str(), false);
    int start2 = edit.Lines()[0].nLength + edit.Lines()[1].nLength;
    edit.SetSelection(start2, start2 + 7);
    edit.Redraw();
    PumpUntil([] { return false; }, 300);
    RECT r = {100, 100, 420, 200};
    ASSERT_TRUE(SaveScreenBmp("..\\window_formatted_edit.bmp", r));
    HDC screen = ::GetDC(nullptr);
    // The lines stand from the text area's top, 2 pixels inside the frame.
    int h0 = 2 + edit.Lines()[0].nHeight, h1 = edit.Lines()[1].nHeight;
    // Inside the background run, above its glyphs' tops: yellow.
    int wH = Extent(marked, "H");
    EXPECT_EQ(RGB(255, 255, 0), ::GetPixel(screen, 100 + 3 + wH + 1, 100 + h0 + 1));
    // The selection is inverted: the edit's background in the gap above the
    // glyphs becomes its inverse; right of the text the background stays.
    COLORREF back = ::GetPixel(screen, 100 + 300, 100 + h0 + h1 + 1);
    EXPECT_EQ(back ^ 0xFFFFFFu, ::GetPixel(screen, 100 + 3 + 2, 100 + h0 + h1 + 1));
    int wSel = Extent(plain, "Auswahl");
    EXPECT_EQ(back, ::GetPixel(screen, 100 + 3 + wSel + Extent(plain, " ") + 3, 100 + h0 + h1 + 1));
    ::ReleaseDC(nullptr, screen);
    owner.Destroy();
}
