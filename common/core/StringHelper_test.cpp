/*
 * Checks the general text functions of CStringHelper: cutting tokens, splitting and joining lists,
 * name flags, formatting and editing. Many of these functions change the string they are given, so
 * the tests look at the return value and then at what is left of the argument. Strings are often
 * carried from one call to the next, which makes the order of lines inside a test significant. Two
 * small helpers convert between literals, string arrays and standard vectors, so that whole lists
 * can be compared at once.
 */
#include "StringHelper.h"
#include <gtest/gtest.h>

typedef CStringHelper SH;

namespace {

CStringArray MakeArray(std::initializer_list<const wchar_t*> items)
{
    CStringArray a;
    for (const wchar_t* s : items)
        a.Add(CString(s));
    return a;
}

// Copies the items into a vector, which GoogleTest can compare and print as a whole.
std::vector<std::wstring> Items(const CStringArray& a)
{
    std::vector<std::wstring> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        out.push_back(a.GetAt(i).Std());
    return out;
}

} // namespace

// ---- tokens and lines -------------------------------------------------------------

TEST(StringHelperTokens, GetTokenRemovesWhatItReturns)
{
    CString t = L"a;b;c";
    EXPECT_EQ(L"a", SH::GetToken(t, L';').Std());
    EXPECT_EQ(L"b;c", t.Std());
    EXPECT_EQ(L"b", SH::GetToken(t, CString(L";")).Std());
    // With no separator left, the whole rest is the token and the text becomes empty. Further
    // calls return an empty string, so a loop should test the text rather than the token: an empty
    // token can also come from ";x".
    EXPECT_EQ(L"c", SH::GetToken(t, L';').Std());
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(L"", SH::GetToken(t, L';').Std());

    CString multi = L"a--b";
    EXPECT_EQ(L"a", SH::GetToken(multi, CString(L"--")).Std());
    EXPECT_EQ(L"b", multi.Std());

    CString empties = L";x";
    EXPECT_EQ(L"", SH::GetToken(empties, L';').Std());
    EXPECT_EQ(L"x", empties.Std());

    CString keep = L"abc";
    // An empty separator cuts nothing and leaves the text alone, so a loop that runs until the
    // text is empty would not end with one.
    EXPECT_EQ(L"", SH::GetToken(keep, CString()).Std());
    EXPECT_EQ(L"abc", keep.Std());
}

TEST(StringHelperTokens, CuttersTable)
{
    CString t = L"l1\r\nl2";
    EXPECT_EQ(L"l1", SH::GetLine(t).Std());
    EXPECT_EQ(L"l2", t.Std());
    t = L"a\rb";
    // A carriage return without a line feed does not end a line. It is dropped from the result,
    // and the whole text counts as one line.
    EXPECT_EQ(L"ab", SH::GetLine(t).Std());
    EXPECT_TRUE(t.IsEmpty());

    t = L"abcdef";
    // The last argument upper-cases the part that is returned; the rest keeps its case.
    EXPECT_EQ(L"AB", SH::GetLeft(t, 2, true).Std());
    EXPECT_EQ(L"cdef", t.Std());
    EXPECT_EQ(L"ef", SH::GetRight(t, 2, false).Std());
    EXPECT_EQ(L"cd", t.Std());
    // A count beyond the length takes what is there.
    EXPECT_EQ(L"cd", SH::GetLeft(t, 9, false).Std());
    EXPECT_TRUE(t.IsEmpty());

    t = L"C:\\dir\\file.txt";
    // Cuts at the last separator, which stays in neither part. Without a separator the whole text
    // is returned, as for "plain".
    EXPECT_EQ(L"file.txt", SH::GetRightTokem(t, '\\').Std());
    EXPECT_EQ(L"C:\\dir", t.Std());
    t = L"plain";
    EXPECT_EQ(L"plain", SH::GetRightTokem(t, '\\').Std());
    EXPECT_TRUE(t.IsEmpty());

    t = L"abc";
    // A length of -1 means everything.
    EXPECT_EQ(L"abc", SH::Cut(t, -1).Std());
    EXPECT_TRUE(t.IsEmpty());
    t = L"abc";
    EXPECT_EQ(L"ab", SH::Cut(t, 2).Std());
    EXPECT_EQ(L"c", t.Std());

    EXPECT_EQ(L"mid", SH::GetEmbeddedSubstring(L"x<mid>y>", L"<", L">").Std());
    // The end mark must come after the start mark; in the wrong order the result is empty.
    EXPECT_EQ(L"", SH::GetEmbeddedSubstring(L"x>mid<y", L"<", L">").Std());
    EXPECT_EQ(L"", SH::GetEmbeddedSubstring(L"abc", L"[", L"]").Std());
}

// ---- lists -------------------------------------------------------------------------------

TEST(StringHelperLists, UncoilListTable)
{
    // A separator at the end opens no further item, so "a,b," gives two. In "a,b, " a blank
    // follows it, and trimming happens after the split, so a third, empty item remains.
    struct Case
    {
        const wchar_t* text;
        const wchar_t* separator;
        bool trim;
        std::vector<std::wstring> items;
    } cases[] = {
        {L"a,,b", L",", false, {L"a", L"", L"b"}},
        {L"a,b,", L",", false, {L"a", L"b"}},
        {L"a,b, ", L",", true, {L"a", L"b", L""}},
        {L" ", L",", true, {L""}},
        {L" a ; b ", L";", false, {L" a ", L" b "}},
        {L" a ; b ", L";", true, {L"a", L"b"}},
        {L"a<->b", L"<->", false, {L"a", L"b"}},
        {L"", L",", false, {}},
        // An empty separator gives the whole text as one item.
        {L"a,b", L"", false, {L"a,b"}},
        {L" a ", L"", true, {L"a"}},
    };
    for (const Case& c : cases) {
        // The old entry shows that this overload empties the array before filling it.
        CStringArray items = MakeArray({L"old"});
        int n = SH::UncoilList(items, c.text, c.separator, c.trim);
        EXPECT_EQ((int)c.items.size(), n) << c.text;
        EXPECT_EQ(c.items, Items(items)) << c.text;
    }
}

TEST(StringHelperLists, UncoilListFrameworkArrayAppends)
{
    CStringHelper::CNoxStringList items;
    items.Add(L"keep");
    // This overload appends and returns the total size, so the kept entry counts even when the
    // text is empty.
    EXPECT_EQ(1, SH::UncoilList(items, L"", L",", false));
    EXPECT_EQ(3, SH::UncoilList(items, L"x,y", L",", false));
    EXPECT_EQ(L"keep", items[0].Std());
    EXPECT_EQ(L"y", items[2].Std());
    EXPECT_EQ(L"keep|x|y", SH::CoilList(items, L"|").Std());
}

TEST(StringHelperLists, CoilListAndCompareArray)
{
    CStringArray one = MakeArray({L"only"});
    EXPECT_EQ(L"only", SH::CoilList(one, L", ").Std());
    CStringArray none;
    EXPECT_EQ(L"", SH::CoilList(none, L", ").Std());
    CStringArray three = MakeArray({L"a", L"", L"c"});
    EXPECT_EQ(L"a,,c", SH::CoilList(three, L",").Std());

    // b differs from a in the case of one letter, which is enough to make the arrays unequal.
    CStringArray a = MakeArray({L"a", L"B"}), b = MakeArray({L"a", L"b"}), c = MakeArray({L"a", L"B"});
    EXPECT_FALSE(SH::CompareArray(a, b));
    EXPECT_TRUE(SH::CompareArray(a, c));
    CStringArray e1, e2;
    EXPECT_TRUE(SH::CompareArray(e1, e2));
    CStringArray shorter = MakeArray({L"a"});
    EXPECT_FALSE(SH::CompareArray(a, shorter));
}

TEST(StringHelperLists, ContainedInListLeavesCallersEntries)
{
    CStringArray list = MakeArray({L"abc", L"y"});
    EXPECT_TRUE(SH::ContainedInList(L"ABC", false, list));
    // The case-blind search must not leave upper-cased entries in the caller's array.
    EXPECT_EQ((std::vector<std::wstring>{L"abc", L"y"}), Items(list));
    EXPECT_FALSE(SH::ContainedInList(L"ABC", true, list));
    EXPECT_TRUE(SH::ContainedInList(L"abc", true, list));
    EXPECT_FALSE(SH::ContainedInList(L"z", false, list));

    // The number before the strings tells the function how many variable arguments to read, so it
    // has to match the list exactly.
    EXPECT_TRUE(SH::ContainedInList(L"Two", false, 3, L"one", L"two", L"three"));
    EXPECT_FALSE(SH::ContainedInList(L"Two", true, 3, L"one", L"two", L"three"));
    EXPECT_FALSE(SH::ContainedInList(L"x", false, 0));
}

TEST(StringHelperLists, StringFlagsMatchWholeNamesOnly)
{
    EXPECT_TRUE(SH::HasStringFlag(L"EDIT.PRINT.", L"print"));
    EXPECT_TRUE(SH::HasStringFlag(L"EDIT.PRINT.", L"EDIT"));
    // "T." ends "EDIT." but is not a flag of its own.
    EXPECT_FALSE(SH::HasStringFlag(L"EDIT.", L"T"));
    EXPECT_TRUE(SH::HasStringFlag(L"EDIT.T.", L"T"));
    EXPECT_FALSE(SH::HasStringFlag(L"", L"EDIT"));

    // Setting a flag upper-cases the whole list, including flags that were there before.
    CString flags = L"edit.";
    SH::SetStringFlag(flags, L"t", true);
    EXPECT_EQ(L"EDIT.T.", flags.Std());
    // Setting a flag twice does not double it.
    SH::SetStringFlag(flags, L"T", true);
    EXPECT_EQ(L"EDIT.T.", flags.Std());
    SH::SetStringFlag(flags, L"print", true);
    EXPECT_EQ(L"EDIT.T.PRINT.", flags.Std());
    SH::SetStringFlag(flags, L"T", false);
    EXPECT_EQ(L"EDIT.PRINT.", flags.Std());
    SH::SetStringFlag(flags, L"T", false);
    EXPECT_EQ(L"EDIT.PRINT.", flags.Std());
    SH::SetStringFlag(flags, L"edit", false);
    EXPECT_EQ(L"PRINT.", flags.Std());
}

// ---- formatting ------------------------------------------------------------------------------

TEST(StringHelperFormat, FormatsWithWindowsRules)
{
    EXPECT_EQ(L"5-x", SH::Format(L"%d-%s", 5, L"x").Std());
    // Under the Windows rules %S in a wide format takes a narrow string and %I64d a 64-bit
    // integer. 1 shifted left by 40 is 1099511627776.
    EXPECT_EQ(L"n=abc|1099511627776", SH::Format(L"n=%S|%I64d", "abc", 1LL << 40).Std());
}

TEST(StringHelperFormat, RejectedFormatGivesErrorText)
{
    const wchar_t* prefix = L"[ERROR CStringhelper::Format]: ";
    CString s = SH::Format(nullptr);
    EXPECT_EQ(0, s.Find(prefix)) << s.GetString();
    // Longer than the prefix alone, so some reason must follow it. The wording is left open.
    EXPECT_GT(s.GetLength(), (int)wcslen(prefix));
    // A precision beyond what the runtime can write.
    s = SH::Format(L"%.2147483647d", 1);
    EXPECT_EQ(0, s.Find(prefix)) << s.GetString();
    EXPECT_GT(s.GetLength(), (int)wcslen(prefix));
}

// ---- editing ----------------------------------------------------------------------------------

TEST(StringHelperEdit, AppendInsertRemoveLimit)
{
    CString t;
    // The last argument suppresses the separator while the text is still empty. It has no
    // influence on an empty addition, which still gets its separator below.
    EXPECT_EQ(L"b", SH::Append(t, L"b", L", ", true).Std());
    t.Empty();
    EXPECT_EQ(L", b", SH::Append(t, L"b", L", ", false).Std());
    t = L"a";
    EXPECT_EQ(L"a, ", SH::Append(t, L"", L", ", true).Std());
    EXPECT_EQ(L"a, ", t.Std());

    t = L"abc";
    // A position behind the end appends.
    EXPECT_EQ(L"abcX", SH::InsertAt(t, 9, L"X").Std());
    t = L"abc";
    EXPECT_EQ(L"aXbc", SH::InsertAt(t, 1, L"X").Std());
    EXPECT_EQ(L"aXbc", t.Std());

    t = L"abcdef";
    // 1 and 3 are the first and last position removed, not a start and a length: b, c and d go.
    // The source string is left as it was.
    EXPECT_EQ(L"a--ef", SH::RemovePart(t, 1, 3, L"--").Std());
    EXPECT_EQ(L"abcdef", t.Std());

    t = L"abcdef";
    // Shortening starts when the length reaches the limit, not when it exceeds it: six characters
    // are cut at limit 6, five are kept.
    EXPECT_EQ(L"abcd..", SH::LimitTex(t, 6, L"..").Std());
    t = L"abcde";
    EXPECT_EQ(L"abcde", SH::LimitTex(t, 6, L"..").Std());
    t = L"abcdefgh";
    // The suffix is not cut itself, so the result can be longer than the limit.
    EXPECT_EQ(L"......", SH::LimitTex(t, 3, L"......").Std());
}

TEST(StringHelperEdit, LinePrefixNamesAndTrim)
{
    CString t = L"a\nb\n";
    // Line feeds become CR LF, and the empty line behind the last one gets a prefix as well.
    EXPECT_EQ(L"> a\r\n> b\r\n> ", SH::SetLinePrefix(t, L"> ").Std());
    t = L"x\r\ny";
    EXPECT_EQ(L"# x\r\n# y", SH::SetLinePrefix(t, L"# ").Std());
    t.Empty();
    EXPECT_EQ(L"> ", SH::SetLinePrefix(t, L"> ").Std());
    // A line feed inside the prefix gets the prefix behind it too, once.
    t = L"a";
    EXPECT_EQ(L"-\r\n-\r\na", SH::SetLinePrefix(t, L"-\n").Std());

    EXPECT_EQ(L"First Last", SH::NameFromUser(L"first.last").Std());
    // Each dot becomes a blank, but just the first two parts get a capital letter.
    EXPECT_EQ(L"A B c", SH::NameFromUser(L"a.b.c").Std());
    EXPECT_EQ(L"Admin", SH::NameFromUser(L"admin").Std());
    EXPECT_EQ(L"", SH::NameFromUser(L"").Std());
    EXPECT_EQ(L"a b", SH::GetTrimmed(L" \ta b\r\n").Std());
}

TEST(StringHelperEdit, CompareContainsReplaceNoCase)
{
    // Returns true for equal texts, unlike the CString method of the same name, which returns 0.
    EXPECT_TRUE(SH::CompareNoCase(L"ABC", L"abc"));
    EXPECT_FALSE(SH::CompareNoCase(L"ABC", L"abd"));
    EXPECT_EQ(2, SH::Contains(L"Hello", L"LL", true));
    EXPECT_EQ(-1, SH::Contains(L"Hello", L"LL", false));

    struct Case
    {
        const wchar_t *text, *search, *replacement;
        // Limits the replacement to whole words. Letters, non-ASCII ones included, and the
        // underscore belong to a word while a dot does not, so "a.a" has two matches and "e_a"
        // none.
        bool whole;
        const wchar_t* result;
    } cases[] = {
        {L"Foo foo FOO", L"foo", L"x", false, L"x x x"},
        {L"food Foo", L"foo", L"x", true, L"food x"},
        {L"food Foo", L"foo", L"x", false, L"xd x"},
        {L"aaaa", L"aa", L"b", false, L"bb"},
        {L"Stra\x00DF" L"e_a a.a", L"a", L"#", true, L"Stra\x00DF" L"e_a #.#"},
        {L"KeepCase", L"", L"x", false, L"KeepCase"},
        {L"AbC abc", L"ABC", L"[abc]", false, L"[abc] [abc]"},
        // Overlapping matches: left to right, the text after a replaced one
        // is searched on, the replacement never again.
        {L"aaaaa", L"aa", L"b", false, L"bba"},
        {L"abab", L"aba", L"x", false, L"xb"},
        {L"aAa", L"a", L"aa", false, L"aaaaaa"},
        {L"", L"a", L"x", false, L""},
        {L"", L"", L"x", false, L""},
        {L"ab", L"abc", L"x", false, L"ab"},
        {L"endEND", L"end", L"", false, L""},
        // Whole words: a rejected match does not hide a later one that
        // overlaps it.
        {L"aa a", L"a", L"#", true, L"aa #"},
        {L"xaa aa", L"aa", L"#", true, L"xaa #"},
        {L"a a a", L"a", L"#", true, L"# # #"},
        {L"a_a", L"a", L"#", true, L"a_a"},
        {L"\x00C4rger \x00E4rger", L"\x00E4RGER", L"x", true, L"x x"},
        // Texts with surrogate pairs keep them.
        {L"\xD801\xDC00x X", L"x", L"y", false, L"\xD801\xDC00y y"},
        {L"ab\xD83D\xDE00" L"AB", L"B", L"-", false, L"a-\xD83D\xDE00" L"A-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, SH::ReplaceNoCase(c.text, c.search, c.replacement, c.whole).Std()) << c.text;
}
