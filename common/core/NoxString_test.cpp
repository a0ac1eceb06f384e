/*
 * Checks the exact bytes CNoxString produces and accepts: building it from different types,
 * copying, comparing, wide and 8-bit conversion, reading numbers, formatting, and texts for
 * geometry and arrays. Results mostly go through StringS and are compared with literal text, so
 * content and length are tested together; the number readers use tables of text and expected
 * value. Most tests touch just their own strings. CommonTexts changes a table shared by the
 * process and puts it back, and ClipboardRoundTrip overwrites the system clipboard.
 */
#include "NoxString.h"
#include "NoxGeometry.h"
#include <gtest/gtest.h>
#include <string>
#include <climits>

namespace {
// Takes the length from GetLength rather than from the terminator, so a zero byte inside the text
// or a wrong length makes a comparison fail. The by-value parameter keeps a temporary's buffer
// alive until the std::string is built.
std::string StringS(CNoxString s) { return std::string(s.c_str(), (size_t)s.GetLength()); }
}

TEST(NoxString, ConstructorsByArgumentType)
{
    EXPECT_EQ("", StringS(CNoxString()));
    EXPECT_EQ("abc", StringS(CNoxString("abc")));
    EXPECT_EQ("x", StringS(CNoxString('x')));
    EXPECT_EQ("-42", StringS(CNoxString(-42)));
    // The casts pick the overload, and the type sets the width: BYTE gives two lower-case hex
    // digits, WORD four, DWORD eight and a 64-bit value sixteen. A plain int, as above, is written
    // in decimal.
    EXPECT_EQ("0x0a", StringS(CNoxString((BYTE)10)));
    EXPECT_EQ("0x00ff", StringS(CNoxString((WORD)255)));
    EXPECT_EQ("0x0000beef", StringS(CNoxString((DWORD)0xBEEF)));
    EXPECT_EQ("0x0000000000000001", StringS(CNoxString(1ULL)));
    EXPECT_EQ("0xfedcba9876543210", StringS(CNoxString(0xFEDCBA9876543210ULL)));
    EXPECT_EQ("1.50", StringS(CNoxString(1.5, 2)));
    // 1.5 lies exactly between 1 and 2. Rounding half up and rounding half to even both give 2, so
    // this line does not fix which rule applies.
    EXPECT_EQ("2", StringS(CNoxString(1.5, 0)));
    // A negative precision falls back to six decimals, the same default printf uses.
    EXPECT_EQ("1.500000", StringS(CNoxString(1.5, -1)));
    // The cast is needed to select the object-pointer constructor; a bare nullptr could match
    // other pointer types. Null gives empty text.
    EXPECT_EQ("", StringS(CNoxString((CNoxObject*)nullptr)));
    CNoxRect r(1, 2, 3, 4);
    // The extent is right minus left and bottom minus top: 3 - 1 and 4 - 2.
    EXPECT_EQ("CNoxRect: TopLeft(1; 2) - BottomRight(3; 4) Extent: 2 x 2", StringS(CNoxString(&r)));
}

TEST(NoxString, CopiesShareNothingAndSelfAssignmentKeepsContent)
{
    CNoxString a("hello");
    CNoxString b(a);
    // Appending to the copy would show up in a if both still used one buffer.
    b += " world";
    EXPECT_EQ("hello", StringS(a));
    EXPECT_EQ("hello world", StringS(b));
    a = a;
    EXPECT_EQ("hello", StringS(a));
    // The source pointer lies in the buffer being replaced, so an assignment that cleared or freed
    // it before copying would lose the text.
    a = a.c_str(); // assignment from its own content
    EXPECT_EQ("hello", StringS(a));
}

TEST(NoxString, ObjectTexts)
{
    CNoxString s("ab");
    EXPECT_EQ("CNoxString: 'ab'", StringS(s.ToString()));
    EXPECT_EQ("CNoxString", StringS(s.GetClass()));
    CNoxObject o;
    EXPECT_EQ("CNoxObject", StringS(o.ToString()));
    EXPECT_EQ("CNoxObject", StringS(o.GetClass()));
}

TEST(NoxString, IndexOutsideGivesZero)
{
    CNoxString s("abcdefghijklmnopqrstuvwxyz");
    s = "abc"; // the buffer keeps the old letters behind the end
    EXPECT_EQ('a', s[0]);
    EXPECT_EQ('c', s[2]);
    EXPECT_EQ(0, s[-1]);
    EXPECT_EQ(0, s[3]);
    // Positions 5 and 25 held 'f' and 'z' before the shorter assignment. A bound taken from the
    // buffer size instead of the length could return them.
    EXPECT_EQ(0, s[5]);
    EXPECT_EQ(0, s[25]);
    // Extreme indexes must be rejected before any address is computed from them.
    EXPECT_EQ(0, s[0x40000000]);
    EXPECT_EQ(0, s[INT_MIN]);
    EXPECT_EQ(0, CNoxString()[0]);
}

TEST(NoxString, PrintedAsTextInFailures)
{
    // The 8-bit text is printed as UTF-8: 0xF6 becomes C3 B6, 0xDF becomes C3 9F and 0x80, the
    // euro sign in code page 1252, becomes E2 82 AC. Quotes are escaped and the newline appears as
    // \x0A. The literals are split before "e" because it is a hex digit and would be taken into
    // the escape before it.
    EXPECT_EQ("\"Gr\xc3\xb6\xc3\x9f" "e \\\"1\\\"\\x0A\xe2\x82\xac\"",
              ::testing::PrintToString(CNoxString("Gr\xf6\xdf" "e \"1\"\n\x80")));
}

TEST(NoxString, AppendAndConcatenate)
{
    CNoxString s;
    EXPECT_TRUE(s.IsEmpty());
    s += CNoxString("a");
    s += "b";
    s += 'c';
    EXPECT_EQ("abc", StringS(s));
    EXPECT_EQ("abcd", StringS(s + "d"));
    // The sum in the line above left s unchanged, so this one starts from "abc" again.
    EXPECT_EQ("abcabc", StringS(s + s));
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    CNoxString x("1"), y("2");
    x.Swap(y);
    EXPECT_EQ("2", StringS(x));
    EXPECT_EQ("1", StringS(y));
}

TEST(NoxString, ComparisonIsExactAndByUnsignedBytes)
{
    CNoxString a("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_FALSE(a == "ABC");
    EXPECT_TRUE(a != "ab");
    EXPECT_TRUE(a == CNoxString("abc"));
    // Zero stands for equal; for unequal texts just the sign is checked, so no particular
    // magnitude is promised.
    EXPECT_EQ(0, a.Compare(CNoxString("abc")));
    EXPECT_LT(CNoxString("ab").Compare(CNoxString("abc")), 0);   // prefix first
    EXPECT_GT(CNoxString("abc").Compare(CNoxString("ab")), 0);
    // As a signed char 0xE4 would be -28 and sort before 'z', which is 122. Compared as unsigned
    // it is 228.
    EXPECT_GT(CNoxString("\xE4").Compare(CNoxString("z")), 0);   // 0xE4 above 'z'
    EXPECT_LT(CNoxString("").Compare(CNoxString("a")), 0);
}

TEST(NoxString, WideOutputWidensEveryByte)
{
    // "A" is a separate literal because it is a hex digit and would otherwise extend the \x80
    // escape.
    CNoxString s("\xE4\x80" "A");
    const wchar_t* w = s.GetUnicode();
    // Stops the test here on a wrong length, since the lines below index up to w[2].
    ASSERT_EQ(3u, wcslen(w));
    EXPECT_EQ(0x00E4, w[0]);
    EXPECT_EQ(0x0080, w[1]); // not the euro sign
    EXPECT_EQ(L'A', w[2]);
    const wchar_t* cast = s;
    EXPECT_STREQ(w, cast);
}

TEST(NoxString, WideInputThroughTheCodePage)
{
    // Code page 0 is CP_ACP, the ANSI code page of the system, so the byte values expected below
    // hold where that is 1252. Input and output are not mirror images: U+20AC comes in as 0x80,
    // but 0x80 goes out as U+0080.
    EXPECT_TRUE(CNoxString(L"", 0).IsEmpty());
    EXPECT_TRUE(CNoxString((const wchar_t*)nullptr, 0).IsEmpty());
    EXPECT_EQ("\xE4\xF6\xFC\xDF", StringS(CNoxString(L"\u00E4\u00F6\u00FC\u00DF", 0)));
    EXPECT_EQ("\x80", StringS(CNoxString(L"\u20AC", 0))); // euro sign in code page 1252
    // A character the code page lacks becomes its default character.
    EXPECT_EQ("a?b", StringS(CNoxString(L"a\u4E2Db", 0)));
    // Also where the code page has a look-alike: A with macron, L with
    // stroke, infinity, not-equal and the fullwidth A, quote and less-than
    // become no "A", "L", "8", "=", "A", "\"" or "<".
    EXPECT_EQ("[?|?|?|?|?|?|?]", StringS(CNoxString(L"[\u0100|\u0141|\u221E|\u2260|\uFF21|\uFF02|\uFF1C]", 0)));
    // Names the code page instead of relying on the system setting.
    EXPECT_EQ("Gr\xFC\xDF" "e ?", StringS(CNoxString(L"Gr\u00FC\u00DF" L"e \u0100", 1252)));
}

TEST(NoxString, AnsiBufferIsAnOwnedCopy)
{
    CNoxString s("abc");
    char* p = s.GetAnsiBuffer();
    EXPECT_STREQ("abc", p);
    p[0] = 'X';
    EXPECT_EQ("abc", StringS(s));
    // The second call delivers the string's content again, without the 'X' written through p.
    char* q = s.GetAnsiBuffer();
    EXPECT_STREQ("abc", q);
    s.ReleaseBuffer();
    EXPECT_STREQ("abc", (char*)s);
    EXPECT_STREQ("abc", s.GetAnsi());
}

TEST(NoxString, MaskedString)
{
    // The mask is laid over the text position by position. The two Y marks sit at positions 2 and
    // 3 and pick "24" out of "2024"; with true the other positions are dropped, with false a blank
    // stands for each.
    CNoxString s("2024"), mask("__YY");
    EXPECT_EQ("24", StringS(s.GetMaskedString(mask, 'Y', true)));
    EXPECT_EQ("  24", StringS(s.GetMaskedString(mask, 'Y', false)));
    // A mask longer than the text takes zero bytes beyond its end.
    CNoxString shortText("ab"), longMask("YYY");
    CNoxString out = shortText.GetMaskedString(longMask, 'Y', true);
    // The zero byte counts as a character, so the length is 3 although a C string function would
    // see two letters.
    ASSERT_EQ(3, out.GetLength());
    EXPECT_EQ('a', out[0]);
    // Read through c_str because the index operator also gives 0 for a position outside the text
    // and could not tell the two cases apart.
    EXPECT_EQ(0, out.c_str()[2]);
}

struct IntCase {
    const char* text;
    // 64 bits wide because 99999999999 does not fit into 32.
    long long value;
};

TEST(NoxString, ToInt64ReadsDigitsAnywhereAndHexWithPrefixAnywhere)
{
    // Decimal reading gathers the digits and skips the rest, and a minus anywhere makes the result
    // negative once: "1-2" gives -12 and "--5" gives -5. With "0x" anywhere, the hex digits on
    // both sides of it count: "ab0x10" reads as 0xAB10, which is 43792.
    const IntCase cases[] = {
        {"  -42 ", -42}, {"12-", -12}, {"1-2", -12}, {"a1b2", 12}, {"", 0},
        {"0x1F", 31}, {"ab0x10", 43792}, {"x0x", 0}, {"--5", -5},
        {"99999999999", 99999999999LL},
    };
    for (const auto& c : cases) {
        CNoxString s(c.text);
        EXPECT_EQ(c.value, s.ToInt64()) << c.text;
    }
    // Sixteen F digits fill all 64 bits, which is -1 as a signed number.
    EXPECT_EQ(-1, CNoxString("0xFFFFFFFFFFFFFFFF").ToInt64());
    // 8589934591 is 0x1FFFFFFFF; its low 32 bits are all ones, so the int is -1.
    EXPECT_EQ((int)0x1FFFFFFFFLL, CNoxString("8589934591").ToInt()); // low 32 bits
}

TEST(NoxString, UnsignedReaders)
{
    // The unsigned readers drop the minus instead of wrapping the value around.
    EXPECT_EQ(12u, CNoxString("-12").ToQWord());
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFULL, CNoxString("0xffffffffffffffff").ToQWord());
    // The narrower readers keep the low bits and do not clamp: 0x1234 gives 0x34 as a byte.
    EXPECT_EQ(0x34, CNoxString("0x1234").ToByte());
    EXPECT_EQ(0x5678, CNoxString("0x12345678").ToWord());
    EXPECT_EQ(0x9ABCDEF0u, CNoxString("0x123456789ABCDEF0").ToDWord());
    // The number needs 33 bits, so a detour through a 32-bit value would lose the top one in a
    // 64-bit build.
    EXPECT_EQ((void*)(UINT_PTR)0x123456789ULL, CNoxString("0x123456789").ToPtr());
}

TEST(NoxString, FromHexStopsAtFirstOtherByte)
{
    // Unlike ToInt64, reading ends at the first foreign character: "1G" gives 1. Just the
    // lower-case prefix is recognised, so "0X10" yields the leading 0 and ends at the X.
    // Surrounding blanks and line ends do no harm, and a doubled prefix is passed over.
    const struct {
        const char* text;
        unsigned long long value;
    } cases[] = {
        {"1G", 1}, {"ff", 255}, {"0X10", 0}, {" 0x1f \r\n", 31}, {"", 0},
        {"0x0x2", 2}, {"DEADbeef", 0xDEADBEEF},
    };
    for (const auto& c : cases) {
        // The two static overloads and the member must agree on the same text.
        EXPECT_EQ(c.value, CNoxString::FromHex(c.text)) << c.text;
        EXPECT_EQ(c.value, CNoxString::FromHex(CNoxString(c.text))) << c.text;
        EXPECT_EQ(c.value, CNoxString(c.text).FromHex()) << c.text;
    }
    EXPECT_EQ(0u, CNoxString::FromHex((const char*)nullptr));
}

TEST(NoxString, ToDoubleWithPointOrCommaAndNoExponent)
{
    // Comma and point both work as the decimal sign, and the first character that does not fit
    // ends the number: "1.2.3" gives 1.2, "3e2" gives 3 and "-1-2" gives -1. In "--1" the second
    // minus comes before any digit, so the result is 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,25", 1.25}, {"-0.5", -0.5}, {"1.2.3", 1.2}, {"3e2", 3}, {"  7  ", 7},
        {"", 0}, {"--1", 0}, {"-1-2", -1}, {"abc", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.value, CNoxString(c.text).ToDouble()) << c.text;
}

TEST(NoxString, ToBool)
{
    EXPECT_FALSE(CNoxString("FALSE").ToBool());
    EXPECT_FALSE(CNoxString("false").ToBool());
    // Not just 1 counts as true; 2 does as well.
    EXPECT_TRUE(CNoxString("2").ToBool());
    EXPECT_FALSE(CNoxString("0").ToBool());
    EXPECT_FALSE(CNoxString("").ToBool());
    EXPECT_FALSE(CNoxString("true").ToBool()); // words without digits read as false
}

TEST(NoxString, ToHexFixedDigitCountsUpperCase)
{
    // The digit count is exact: higher digits are cut off, so 0x1234 with two digits leaves 34,
    // and zero digits leave the bare prefix or nothing.
    EXPECT_EQ("0x34", StringS(CNoxString::ToHex(0x1234ULL, 2, true)));
    EXPECT_EQ("0x", StringS(CNoxString::ToHex(0x1234ULL, 0, true)));
    EXPECT_EQ("", StringS(CNoxString::ToHex(0x1234ULL, 0, false)));
    // More digits than the 16 of a 64-bit value are filled with zeros on the left.
    EXPECT_EQ("00000000000000000000ABCD", StringS(CNoxString::ToHex(0xABCDULL, 24, false)));
    // These overloads take the digit count from the argument type. The letters are upper case
    // here, but lower case in the constructors and the member ToString.
    EXPECT_EQ("0x0000BEEF", StringS(CNoxString::ToHex((DWORD)0xBEEF, true)));
    EXPECT_EQ("00FF", StringS(CNoxString::ToHex((WORD)0xFF, false)));
    EXPECT_EQ("0x0A", StringS(CNoxString::ToHex((BYTE)10, true)));
    // The member form first reads its own text as a number: "255" becomes 0xFF, then four digits.
    EXPECT_EQ("0x00FF", StringS(CNoxString("255").ToHex(4, true)));
}

TEST(NoxString, GeometryTextsRoundTrip)
{
    CNoxRect r = CNoxString("1, 2, 3, 4").ToRect();
    EXPECT_EQ(1, r.left);
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(3, r.right);
    EXPECT_EQ(4, r.bottom);
    CNoxString t;
    t.FromRect(r);
    EXPECT_EQ("1, 2, 3, 4", StringS(t));

    CNoxRect partial = CNoxString("5,6").ToRect(); // missing numbers read as 0
    EXPECT_EQ(CNoxRect(5, 6, 0, 0), partial);
    // The last number is the whole rest of the text, read with ToInt.
    EXPECT_EQ(CNoxRect(1, 2, 3, 45), CNoxString("1, 2, 3, 4, 5").ToRect());
    // The second number is the rest " 2, 3"; ToInt skips the comma and the blank and joins the
    // digits to 23.
    EXPECT_EQ(CNoxPoint(1, 23), CNoxString("1, 2, 3").ToPoint());
    EXPECT_EQ(CNoxSize(1, 23), CNoxString("1,2,3").ToSize());

    CNoxPoint p = CNoxString(" -7 , 8 ").ToPoint();
    EXPECT_EQ(CNoxPoint(-7, 8), p);
    // FromPoint returns the new text, which replaces the rectangle text t held until now.
    EXPECT_EQ("-7, 8", StringS(t.FromPoint(p)));
    CNoxSize sz = CNoxString("10,20").ToSize();
    EXPECT_EQ(CNoxSize(10, 20), sz);
    EXPECT_EQ("10, 20", StringS(t.FromSize(sz)));
}

TEST(NoxString, ArrayTexts)
{
    CNoxArray<int, int> ints;
    ints.Add(1);
    ints.Add(2);
    ints.Add(3);
    // The old content must vanish: the array texts replace it rather than append to it.
    CNoxString s("old");
    EXPECT_EQ("1;2;3", StringS(s.ToString(ints, ';')));

    CNoxArray<WORD, WORD> words;
    words.Add(1);
    words.Add(0xABCD);
    // The element type decides the format, as in the constructors: int in decimal, WORD, DWORD and
    // BYTE as prefixed hex of fixed width.
    EXPECT_EQ("0x0001,0xabcd", StringS(s.ToString(words, ',')));

    CNoxArray<DWORD, DWORD> dwords;
    dwords.Add(16);
    EXPECT_EQ("0x00000010", StringS(s.ToString(dwords, ',')));

    CNoxArray<BYTE, BYTE> bytes;
    bytes.Add(1);
    bytes.Add(255);
    EXPECT_EQ("0x01 0xff", StringS(s.ToString(bytes, ' ')));

    CNoxArray<CNoxString, const CNoxString&> texts;
    texts.Add(CNoxString("a"));
    texts.Add(CNoxString(""));
    texts.Add(CNoxString("c"));
    // An empty element still gets its separator, so the number of elements can be read back from
    // the text.
    EXPECT_EQ("a||c", StringS(s.ToString(texts, '|')));

    CNoxArray<int, int> none;
    // s still holds "a||c" here, so an empty array has to clear it.
    EXPECT_EQ("", StringS(s.ToString(none, ';')));
}

TEST(NoxString, MemberToStringReplacesContent)
{
    CNoxString s("x");
    EXPECT_EQ("7", StringS(s.ToString(7)));
    EXPECT_EQ("0x07", StringS(s.ToString((BYTE)7)));
    EXPECT_EQ("0.333", StringS(s.ToString(1.0 / 3, 3)));
}

TEST(NoxString, FormatUsesEightBitArguments)
{
    CNoxString s;
    // 1LL << 40 needs 41 bits, so %I64d, the Microsoft form for 64-bit integers, must take the
    // whole argument.
    s.Format("%s-%d-%I64d", "a", 5, 1LL << 40);
    EXPECT_EQ("a-5-1099511627776", StringS(s));
    EXPECT_EQ("", StringS(CNoxString::FormatDirect("")));
    CNoxString name("N");
    // printf-style arguments are not converted to suit %s, so the string has to be cast to char*
    // by the caller.
    EXPECT_EQ("[N]", StringS(CNoxString::FormatDirect("[%s]", (char*)name)));
}

TEST(NoxString, CommonTexts)
{
    const char* initial[] = {"OK", "Abbrechen", "Wiederholen", "Ja", "Nein", "Ignorieren"};
    ASSERT_EQ(6, CNoxString::GetCommonTextCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(initial[i], StringS(CNoxString::GetCommonText(i)));
    EXPECT_EQ("", StringS(CNoxString::GetCommonText(6)));
    EXPECT_EQ("", StringS(CNoxString::GetCommonText(-1)));

    // Writes outside 0 to 5 must be ignored; the loop below confirms that no entry changed.
    CNoxString::SetCommonText(-1, "x");
    CNoxString::SetCommonText(6, "x");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(initial[i], StringS(CNoxString::GetCommonText(i)));

    CNoxString::SetCommonText(3, "Yes");
    EXPECT_EQ("Yes", StringS(CNoxString::GetCommonText(3)));
    // The table is static and outlives the test. Without this line a repeated run would fail on
    // the initial texts.
    CNoxString::SetCommonText(3, "Ja");
}

TEST(NoxString, SystemErrorText)
{
    CNoxString t = CNoxString::GetSysErrorText(ERROR_FILE_NOT_FOUND);
    // The wording depends on the system language, so the test asks just for some text.
    EXPECT_FALSE(t.IsEmpty());
    EXPECT_TRUE(CNoxString::GetSysErrorText(0xDEADBEEF).IsEmpty());
}

TEST(NoxString, ClipboardRoundTrip)
{
    CNoxString s("Gr\xFC\xDF" "e");
    s.ToClipboard(nullptr);
    // The old content shows whether FromClipboard really replaced it.
    CNoxString back("stale");
    back.FromClipboard();
    EXPECT_EQ(StringS(s), StringS(back));

    // Unicode-only clipboard content is converted through the ANSI code page.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Removes the text left by the first half, which would otherwise still be there to read.
    EmptyClipboard();
    const wchar_t text[] = L"\u00C4\u20AC";
    // sizeof includes the closing zero, which CF_UNICODETEXT requires. SetClipboardData asks for
    // movable memory.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    memcpy(GlobalLock(h), text, sizeof(text));
    GlobalUnlock(h);
    // After a successful call the system owns the block, so the test must not free it.
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
    back.FromClipboard();
    EXPECT_EQ("\xC4\x80", StringS(back));
}

// The wide form and the buffer copy are made on first use; copies,
// assignments, swaps and clears keep what each string handed out.
TEST(NoxString, WideFormAndBufferOfCopies)
{
    CNoxString empty;
    EXPECT_STREQ(L"", empty.GetUnicode());
    empty.ReleaseBuffer(); // nothing taken yet
    EXPECT_STREQ("", empty.GetAnsiBuffer());

    CNoxString s("\xE4x");
    // Both pointers are taken before the copies exist and are read again after those are
    // destroyed.
    const wchar_t* w = s.GetUnicode();
    char* buffer = s.GetAnsiBuffer();
    {
        CNoxString copy(s);
        EXPECT_STREQ(L"\u00E4x", copy.GetUnicode());
        // The wide form was already made, so the append has to renew it; otherwise the next line
        // would still see the text without "y".
        copy += "y";
        EXPECT_STREQ(L"\u00E4xy", copy.GetUnicode());
        EXPECT_STREQ("\xE4xy", copy.GetAnsiBuffer());
        CNoxString assigned;
        assigned = copy;
        EXPECT_STREQ(L"\u00E4xy", (const wchar_t*)assigned);
    }
    // The copies are gone; what the first string handed out is still its own.
    EXPECT_STREQ(L"\u00E4x", w);
    EXPECT_STREQ("\xE4x", buffer);

    CNoxString other("long enough to leave the short-string storage");
    // Makes the wide form before the swap, so a swap that moved the text but left the wide form
    // behind would fail below.
    other.GetUnicode();
    s.Swap(other);
    EXPECT_STREQ(L"long enough to leave the short-string storage", s.GetUnicode());
    EXPECT_STREQ(L"\u00E4x", other.GetUnicode());
    s.Clear();
    EXPECT_STREQ(L"", s.GetUnicode());
    s.ReleaseBuffer();
    // A second release with nothing handed out must have no effect.
    s.ReleaseBuffer();
    EXPECT_EQ("", StringS(s));
}
