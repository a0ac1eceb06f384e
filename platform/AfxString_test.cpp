/*
 * Checks the string class against exact expected text: formatting, code page conversion,
 * substrings, search, editing, comparison and raw buffers, then the arrays that hold strings and
 * words. Each test builds its own values, so the tests can run in any order, but inside a test
 * later lines often work on what earlier ones left in the same string. Results go through StringW,
 * which lets gtest compare and print them as std::wstring. Exceptions arrive as pointers, and the
 * handlers release them with Delete.
 */
#include "Afx.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Copies up to the first zero, so a zero inside the string would hide the rest; length checks use
// GetLength instead.
std::wstring StringW(const CString& s) { return s.GetString(); }
}

TEST(AfxString, FormatFollowsWindowsRules)
{
    CString s;
    s.Format(L"%s|%I64d|%S|%d", L"wide", 1LL << 40, "narrow", -7);
    EXPECT_EQ(L"wide|1099511627776|narrow|-7", StringW(s));
    // In %5.1s the precision cuts xyz to x, then the width pads it to five characters with four
    // spaces.
    s.Format(L"%I64u %I64X %.2f %5.1s|", 18446744073709551615ULL, 0xABCDEF0123ULL, 2.345, L"xyz");
    EXPECT_EQ(L"18446744073709551615 ABCDEF0123 2.35     x|", StringW(s));
    s.AppendFormat(L"%c%C", L'\u00E4', 'b');
    EXPECT_EQ(L"18446744073709551615 ABCDEF0123 2.35     x|\u00E4b", StringW(s));
    // A long result is not cut.
    std::wstring big(5000, L'q');
    s.Format(L"<%s>", big.c_str());
    EXPECT_EQ(5002, s.GetLength());
}

TEST(AfxString, NarrowTextComesThroughTheAnsiCodePage)
{
    // The literal is split before the e because a hex escape would otherwise take it as another
    // digit. Byte 0x80 is the euro sign in code page 1252, so the expected text needs that as the
    // ANSI code page.
    CString s("Gr\xFC\xDF" "e \x80");
    EXPECT_EQ(L"Gr\u00FC\u00DFe \u20AC", StringW(s));
    EXPECT_EQ(std::string("Gr\xFC\xDF" "e \x80"), s.ToNarrow(1252));
    CString t("abc", 2);
    EXPECT_EQ(L"ab", StringW(t));
    s = "x";
    s += "y";
    EXPECT_EQ(L"xy", StringW(s));
}

TEST(AfxString, SubstringRules)
{
    CString s(L"abcdef");
    EXPECT_EQ(L"abcdef", StringW(s.Left(99)));
    EXPECT_EQ(L"", StringW(s.Left(-1)));
    EXPECT_EQ(L"ef", StringW(s.Right(2)));
    EXPECT_EQ(L"abcdef", StringW(s.Right(99)));
    EXPECT_EQ(L"", StringW(s.Right(-3)));
    // A negative start counts as 0 and leaves the count whole, giving two characters; a negative
    // count gives an empty string.
    EXPECT_EQ(L"ab", StringW(s.Mid(-2, 2)));
    EXPECT_EQ(L"", StringW(s.Mid(2, -1)));
    EXPECT_EQ(L"cdef", StringW(s.Mid(2)));
    EXPECT_EQ(L"ef", StringW(s.Mid(4, 10)));
    EXPECT_EQ(L"", StringW(s.Mid(6)));
    EXPECT_EQ(L"abc", StringW(s.SpanIncluding(L"cba")));
    EXPECT_EQ(L"abc", StringW(s.SpanExcluding(L"dx")));
}

TEST(AfxString, Search)
{
    CString s(L"a-b-c");
    EXPECT_EQ(1, s.Find(L'-'));
    EXPECT_EQ(3, s.Find(L'-', 2));
    EXPECT_EQ(-1, s.Find(L'-', 5));
    // A negative start is refused, not moved to 0 as Mid does.
    EXPECT_EQ(-1, s.Find(L'-', -1));
    EXPECT_EQ(2, s.Find(L"b-"));
    EXPECT_EQ(2, s.Find(L"", 2)); // an empty text is found at the start position
    EXPECT_EQ(5, s.Find(L"", 5));
    EXPECT_EQ(-1, s.Find(L"", 6));
    EXPECT_EQ(3, s.ReverseFind(L'-'));
    EXPECT_EQ(-1, s.ReverseFind(L'x'));
    // The earliest position in the string wins, not the order of the set: the dash at 1 comes
    // before the c at 4.
    EXPECT_EQ(1, s.FindOneOf(L"-c"));
}

TEST(AfxString, EditingInPlace)
{
    CString s(L"  x y  ");
    EXPECT_EQ(L"x y", StringW(s.Trim()));
    s = L"..x..";
    // Trimming works in place, so copies are trimmed to keep both ends of s for the Replace calls
    // below.
    EXPECT_EQ(L"x..", StringW(CString(s).TrimLeft(L'.')));
    EXPECT_EQ(L"..x", StringW(CString(s).TrimRight(L".")));
    EXPECT_EQ(4, s.Replace(L'.', L','));
    EXPECT_EQ(L",,x,,", StringW(s));
    EXPECT_EQ(2, s.Replace(L",,", L"-"));
    EXPECT_EQ(L"-x-", StringW(s));
    EXPECT_EQ(0, s.Replace(L"", L"q"));
    s = L"aa";
    EXPECT_EQ(2, s.Replace(L"a", L"aa")); // inserted text is not searched again
    EXPECT_EQ(L"aaaa", StringW(s));
    EXPECT_EQ(4, s.Remove(L'a'));
    EXPECT_TRUE(s.IsEmpty());
    s = L"ace";
    s.Insert(1, L'b');
    // An index past the end appends: abce becomes abcef, and d at index 3 then completes the row.
    s.Insert(99, L"f");
    s.Insert(3, L"d");
    EXPECT_EQ(L"abcdef", StringW(s));
    s.Delete(1, 2);
    EXPECT_EQ(L"adef", StringW(s));
    s.Delete(2, 99);
    EXPECT_EQ(L"ad", StringW(s));
    EXPECT_EQ(L"da", StringW(s.MakeReverse()));
}

TEST(AfxString, CaseMappingCoversUmlauts)
{
    CString s(L"\u00E4bc\u00FC");
    EXPECT_EQ(L"\u00C4BC\u00DC", StringW(CString(s).MakeUpper()));
    EXPECT_EQ(L"\u00E4bc\u00FC", StringW(CString(L"\u00C4BC\u00DC").MakeLower()));
    EXPECT_EQ(0, s.CompareNoCase(L"\u00C4BC\u00DC"));
    EXPECT_LT(CString(L"a").Compare(L"b"), 0);
    EXPECT_GT(CString(L"b").Compare(L"a"), 0);
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_TRUE(CString(L"a") == L"a");
    EXPECT_TRUE(L"a" != CString(L"b"));
}

TEST(AfxString, BadIndexRaisesInvalidArgument)
{
    CString s(L"ab");
    EXPECT_EQ(L'b', s.GetAt(1));
    bool thrown = false;
    try {
        // Index 2 equals the length, so it is already out of range.
        s.GetAt(2);
    } catch (CInvalidArgException* e) {
        thrown = true;
        wchar_t text[1024];
        EXPECT_TRUE(e->GetErrorMessage(text, 1024));
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    thrown = false;
    try {
        s.SetAt(-1, L'x');
    } catch (CException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(AfxString, BufferAccess)
{
    CString s(L"abc");
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"longer text");
    s.ReleaseBuffer();
    EXPECT_EQ(L"longer text", StringW(s));
    p = s.GetBuffer();
    // ReleaseBuffer without a length stops at this zero, which leaves two characters.
    p[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(L"lo", StringW(s));
    p = s.GetBufferSetLength(4);
    p[2] = L'n';
    p[3] = L'g';
    s.ReleaseBuffer(4);
    EXPECT_EQ(L"long", StringW(s));
}

TEST(AfxString, Tokenize)
{
    CString s(L";a;;b c;");
    int pos = 0;
    std::vector<std::wstring> parts;
    // The position turns -1 only when no token is left, so it is tested after each call and before
    // the token is stored. Runs of separators yield no empty parts.
    for (CString t = s.Tokenize(L"; ", pos); pos != -1; t = s.Tokenize(L"; ", pos))
        parts.push_back(StringW(t));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), parts);
}

TEST(AfxCollections, ArrayBadIndexRaisesAndGrowthFillsDefaults)
{
    CStringArray a;
    a.Add(L"x");
    // Growing from one element to four leaves empty strings at 1 and 2.
    a.SetAtGrow(3, L"y");
    ASSERT_EQ(4, a.GetSize());
    EXPECT_TRUE(a[1].IsEmpty());
    EXPECT_EQ(L"y", StringW(a[3]));
    a.InsertAt(0, L"first");
    EXPECT_EQ(L"first", StringW(a.GetAt(0)));
    // Of first, x, two empty strings and y, this drops x and one empty string, leaving three.
    a.RemoveAt(1, 2);
    EXPECT_EQ(3, a.GetSize());
    bool thrown = false;
    try {
        a.GetAt(3);
    } catch (CInvalidArgException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    CStringArray b;
    b.Copy(a);
    // The source is also the target, so exactly its three original elements must be added.
    b.Append(b);
    EXPECT_EQ(6, b.GetSize());
    CWordArray w;
    w.Add(7);
    EXPECT_EQ(7, w[0]);
}
