/*
 * Pins down how CNoxString and its line index, CNoxTextLineInfo, behave at the edges: negative or
 * too large positions, empty texts, missing separators and trailing line breaks. Many methods
 * change the string in place and also return a text, so checks on one variable build on each other
 * and their order matters. The date tests compare FromDateDirect with fixed texts, with names from
 * CNoxTime and with a second, step-by-step filling kept here as a helper.
 */
#include "NoxGeometry.h"
#include "NoxString.h"
#include "NoxTextLineInfo.h"
#include "NoxTime.h"
#include <gtest/gtest.h>

typedef CNoxArray<CNoxString, const CNoxString&> CNoxStringList;

TEST(NoxStringText, Substrings)
{
    CNoxString abc("abc");
    // A negative count gives the whole text here, but nothing in Right and Mid.
    EXPECT_STREQ("abc", abc.Left(-1).c_str());
    EXPECT_STREQ("abc", abc.Left(99).c_str());
    EXPECT_STREQ("ab", abc.Left(2).c_str());
    EXPECT_STREQ("", abc.Left(0).c_str());
    EXPECT_STREQ("", abc.Right(0).c_str());
    EXPECT_STREQ("", abc.Right(-2).c_str());
    EXPECT_STREQ("bc", abc.Right(2).c_str());
    EXPECT_STREQ("abc", abc.Right(9).c_str());
    EXPECT_STREQ("bc", abc.Mid(1, 99).c_str());
    EXPECT_STREQ("", abc.Mid(3, 1).c_str());
    EXPECT_STREQ("", abc.Mid(1, -1).c_str());
    // The negative start is taken as 0 and the count of 2 still holds in full.
    EXPECT_STREQ("ab", abc.Mid(-2, 2).c_str());
    EXPECT_STREQ("c", abc.RightOf(2).c_str());
    EXPECT_STREQ("abc", abc.RightOf(0).c_str());
}

TEST(NoxStringText, Editing)
{
    CNoxString s("abc");
    // Remove edits s itself. A start outside the text changes nothing and a count that is too
    // large stops at the end, so only the third call shortens s.
    EXPECT_STREQ("abc", s.Remove(5, 1).c_str());
    EXPECT_STREQ("abc", s.Remove(-1, 1).c_str());
    EXPECT_STREQ("a", s.Remove(1, 99).c_str());
    CNoxString r("abcdef");
    EXPECT_STREQ("ab", r.Remove(2, -1).c_str());
    CNoxString m("abcd");
    EXPECT_STREQ("ad", m.Remove(1, 2).c_str());

    CNoxString i("abc");
    EXPECT_STREQ("abcx", i.InsertAt(9, 'x').c_str());
    EXPECT_STREQ("Xabcx", i.InsertAt(0, "X").c_str());
    EXPECT_STREQ("Xa--bcx", i.InsertAt(2, CNoxString("--")).c_str());
    CNoxString self("ab");
    // The inserted text is the string being changed, so InsertAt must use it as it was before the
    // change: a, then ab, then b.
    EXPECT_STREQ("aabb", self.InsertAt(1, self).c_str());

    CNoxString c("abcdef");
    EXPECT_STREQ("ab", c.Cut(2, false).c_str());
    EXPECT_STREQ("cdef", c.c_str());
    EXPECT_STREQ("cdef", CNoxString::Cut(c, -1, true).c_str());
    EXPECT_TRUE(c.IsEmpty());

    CNoxString a;
    EXPECT_STREQ("", a.Append("", ", ", true).c_str());
    EXPECT_STREQ("b", a.Append("b", ", ", false).c_str());
    CNoxString a2("a");
    EXPECT_STREQ("a, b", a2.Append("b", ", ", false).c_str());
    EXPECT_STREQ("a, b, ", a2.Append("", ", ", false).c_str());

    CNoxString lines;
    lines.AddLine("one", true);
    // The empty line adds nothing. The flag given with a line picks the break in front of it:
    // false puts LF before "two", true puts CR LF before "three".
    lines.AddLine("", true);
    lines.AddLine("two", false);
    EXPECT_STREQ("one\ntwo", lines.c_str());
    lines.AddLine("three", true);
    EXPECT_STREQ("one\ntwo\r\nthree", lines.c_str());
}

TEST(NoxStringText, GetLineCutsTheFirstLine)
{
    CNoxString s("a\r\nb\nc");
    EXPECT_STREQ("a", s.GetLine().c_str());
    EXPECT_STREQ("b\nc", s.c_str());
    EXPECT_STREQ("b", CNoxString::GetLine(s).c_str());
    EXPECT_STREQ("c", s.GetLine().c_str());
    EXPECT_TRUE(s.IsEmpty());
    // A lone CR does not end a line; it is dropped from the returned text.
    CNoxString cr("x\ry");
    EXPECT_STREQ("xy", cr.GetLine().c_str());
    EXPECT_TRUE(cr.IsEmpty());
}

TEST(NoxStringText, Search)
{
    CNoxString s("abcabc");
    EXPECT_EQ(1, s.Find("bc", 0));
    EXPECT_EQ(4, s.Find("bc", 2));
    EXPECT_EQ(-1, s.Find("bc", 5));
    EXPECT_EQ(-1, s.Find("a", -1));
    EXPECT_EQ(-1, s.Find("a", 7));
    EXPECT_EQ(6, s.Find("", 6));
    EXPECT_EQ(3, s.Find(CNoxString("abc"), 1));
    EXPECT_EQ(2, s.Find('c', 0));
    EXPECT_EQ(-1, s.Find('c', 6));
    EXPECT_EQ(-1, s.Find('x', 0));

    EXPECT_EQ(3, s.ReverseFind("abc", -1));
    // For a text, the start is the last place where a hit may begin: from 3 the second "abc"
    // counts, from 2 only the first. A start of -1 searches from the end.
    EXPECT_EQ(0, s.ReverseFind("abc", 2));
    EXPECT_EQ(3, s.ReverseFind("abc", 3));
    EXPECT_EQ(-1, s.ReverseFind("x", -1));
    EXPECT_EQ(2, s.ReverseFind("", 2));
    EXPECT_EQ(6, s.ReverseFind("", 9));
    EXPECT_EQ(6, s.ReverseFind("", -1));
    EXPECT_EQ(5, s.ReverseFind('c', -1));
    EXPECT_EQ(2, s.ReverseFind('c', 5)); // strictly before the start
    EXPECT_EQ(-1, s.ReverseFind('a', 0));
    EXPECT_EQ(0, s.ReverseFind('a', 1));

    CNoxString e("x(a(b)c)y");
    // The hit runs from the outer opening mark to the outer closing one. If the closing mark comes
    // first or nothing lies between, the result is empty.
    EXPECT_STREQ("a(b)c", e.GetEmbeddedSubString("(", ")").c_str());
    EXPECT_STREQ("", e.GetEmbeddedSubString("[", ")").c_str());
    EXPECT_STREQ("", CNoxString("a)b(c").GetEmbeddedSubString("(", ")").c_str());
    EXPECT_STREQ("", CNoxString("<>").GetEmbeddedSubString("<", ">").c_str());
}

TEST(NoxStringText, TrimCaseReplace)
{
    CNoxString t(" \t\r\nab c \n");
    EXPECT_STREQ("ab c \n", CNoxString(t).TrimLeft().c_str());
    EXPECT_STREQ(" \t\r\nab c", CNoxString(t).TrimRight().c_str());
    EXPECT_STREQ("ab c", t.Trim().c_str());
    CNoxString c("aB1\xE4");
    EXPECT_STREQ("AB1\xE4", CNoxString(c).ToUpper().c_str());
    EXPECT_STREQ("ab1\xE4", c.ToLower().c_str());

    CNoxString r("aa");
    // Replaced text is not searched again, otherwise a growing replacement such as a by aa would
    // never end. An empty search text leaves the string alone.
    EXPECT_STREQ("aaaa", r.Replace("a", "aa").c_str());
    EXPECT_STREQ("aaaa", r.Replace("", "x").c_str());
    CNoxString r2("a.b.c");
    EXPECT_STREQ("abc", r2.Replace(".", "").c_str());
    CNoxString r3("xyxyx");
    EXPECT_STREQ("--x", r3.Replace("xy", "-").Replace("x-", "x").c_str());
}

TEST(NoxStringText, Formatting)
{
    CNoxString s;
    EXPECT_STREQ("7-ab", s.Format(CNoxString("%d-%s"), 7, "ab").c_str());
    EXPECT_STREQ("x=3", CNoxString::FormatDirect(CNoxString("x=%d"), 3).c_str());
    EXPECT_STREQ("", s.Format(CNoxString()).c_str());
    CNoxString arg("text");
    // The cast is needed because a variadic call does not convert a CNoxString to the char pointer
    // that %s reads.
    EXPECT_STREQ("[text]", CNoxString::FormatDirect("[%s]", (char*)arg).c_str());
}

TEST(NoxStringText, TokensWithoutQuotes)
{
    CNoxString s("a,b");
    // The flags after the separator mean, in order: cut the token off the string, search from the
    // end, respect quotes.
    EXPECT_STREQ("a", s.GetToken(",", true, false, false).c_str());
    EXPECT_STREQ("b", s.c_str());
    CNoxString ab("ab");
    // Without a separator the whole text is the token and the string ends up empty. From the end,
    // as with e2 below, the token is empty and the text stays.
    EXPECT_STREQ("ab", ab.GetToken(",", true, false, false).c_str());
    EXPECT_TRUE(ab.IsEmpty());

    CNoxString e("a,b");
    EXPECT_STREQ("b", e.GetToken(",", true, true, false).c_str());
    EXPECT_STREQ("a", e.c_str());
    CNoxString e2("ab");
    EXPECT_STREQ("", e2.GetToken(",", true, true, false).c_str());
    EXPECT_STREQ("ab", e2.c_str());

    CNoxString keep("k1::k2::k3");
    EXPECT_STREQ("k1", keep.GetToken("::", false, false, false).c_str());
    EXPECT_STREQ("k3", keep.GetToken("::", false, true, false).c_str());
    EXPECT_STREQ("k1::k2::k3", keep.c_str());
    EXPECT_STREQ("k3", CNoxString::GetToken(keep, "::", true, true, false).c_str());
    EXPECT_STREQ("k1::k2", keep.c_str());

    CNoxString trailing("a,");
    EXPECT_STREQ("a", trailing.GetToken(",", true, false, false).c_str());
    EXPECT_TRUE(trailing.IsEmpty());

    CNoxString empty("abc");
    EXPECT_STREQ("", empty.GetToken("", true, false, false).c_str());
    EXPECT_STREQ("abc", empty.c_str());
}

TEST(NoxStringText, TokensWithQuotes)
{
    CNoxString q("\"a,b\",c");
    EXPECT_STREQ("\"a,b\"", q.GetToken(",", true, false, true).c_str());
    EXPECT_STREQ("c", q.c_str());
    CNoxString last("a,");
    EXPECT_STREQ("a", last.GetToken(",", true, false, true).c_str());
    EXPECT_TRUE(last.IsEmpty());
    CNoxString none("\"x,y\"");
    EXPECT_STREQ("\"x,y\"", none.GetToken(",", true, false, true).c_str());
    EXPECT_TRUE(none.IsEmpty());
    // From the end the last separator outside quotes is the hit.
    CNoxString back("a,\"b,c\",d");
    // With quotes respected, a search from the end returns the part in front of the last separator
    // and leaves "d" behind. Without them it returns the last part, as e in TokensWithoutQuotes
    // shows.
    EXPECT_STREQ("a,\"b,c\"", back.GetToken(",", true, true, true).c_str());
    EXPECT_STREQ("d", back.c_str());
    CNoxString back2("a,\"b,c\"");
    EXPECT_STREQ("a", back2.GetToken(",", false, true, true).c_str());
}

TEST(NoxStringText, Lists)
{
    CNoxStringList list;
    // Items are trimmed, an empty one between two commas counts, and a comma at the end starts no
    // further item, which makes four.
    EXPECT_EQ(4, CNoxString("a, b,,c,").ToList(list, ","));
    ASSERT_EQ(4, list.GetSize());
    EXPECT_STREQ("a", list[0].c_str());
    EXPECT_STREQ("b", list[1].c_str());
    EXPECT_STREQ("", list[2].c_str());
    EXPECT_STREQ("c", list[3].c_str());
    EXPECT_EQ(0, CNoxString("").ToList(list, ","));
    EXPECT_EQ(0, list.GetSize());
    EXPECT_EQ(2, CNoxString(",,").ToList(list, ","));
    EXPECT_EQ(2, CNoxString("x -> y").ToList(list, "->"));
    EXPECT_STREQ("y", list[1].c_str());

    CNoxStringList two;
    two.Add("a");
    two.Add("b");
    CNoxString joined("old");
    EXPECT_EQ(2, joined.FromList(two, ";"));
    EXPECT_STREQ("a;b;", joined.c_str());
    CNoxStringList none;
    EXPECT_EQ(0, joined.FromList(none, ";"));
    EXPECT_TRUE(joined.IsEmpty());
}

TEST(NoxStringText, ListWithEmptySeparatorIsOneItem)
{
    CNoxStringList list;
    EXPECT_EQ(1, CNoxString(" a,b ").ToList(list, ""));
    ASSERT_EQ(1, list.GetSize());
    EXPECT_STREQ("a,b", list[0].c_str());
    EXPECT_EQ(0, CNoxString().ToList(list, ""));
    EXPECT_EQ(1, CNoxString("x").ToList(list, nullptr));
}

TEST(NoxStringText, Lines)
{
    EXPECT_EQ(1, CNoxString().GetTextLineCount());
    EXPECT_EQ(2, CNoxString("a\n").GetTextLineCount());
    CNoxString t("a\r\nb");
    EXPECT_STREQ("a", t.GetTextLine(0).c_str());
    EXPECT_STREQ("b", t.GetTextLine(1).c_str());
    EXPECT_STREQ("b", t.GetTextLine(5).c_str()); // beyond the end: the last line

    CNoxString m("ab\ncd\n\nef");
    EXPECT_EQ(0, m.GetBeginPosOfLine(0));
    EXPECT_EQ(3, m.GetBeginPosOfLine(1));
    EXPECT_EQ(6, m.GetBeginPosOfLine(2));
    EXPECT_EQ(7, m.GetBeginPosOfLine(3));
    EXPECT_EQ(7, m.GetBeginPosOfLine(9));
    EXPECT_EQ(2, m.GetEndPosOfLine(0));
    EXPECT_EQ(5, m.GetEndPosOfLine(1));
    EXPECT_EQ(6, m.GetEndPosOfLine(2));
    EXPECT_EQ(9, m.GetEndPosOfLine(3));
    EXPECT_STREQ("", m.GetTextLine(2).c_str());

    CNoxPoint p = CNoxString("ab\ncd").GetCursorPos(3);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(1, p.y);
    p = CNoxString("ab\ncd").GetCursorPos(2);
    EXPECT_EQ(2, p.x);
    EXPECT_EQ(0, p.y);
    p = CNoxString("ab\ncd").GetCursorPos(5);
    EXPECT_EQ(2, p.x);
    EXPECT_EQ(1, p.y);
}

TEST(NoxStringText, LineIndex)
{
    CNoxTextLineInfo info;
    CNoxString("a\r\nbc").GetTextLines(&info);
    ASSERT_EQ(2, info.GetLineCount());
    // The index splits at LF alone and keeps the CR, which GetTextLine strips; the length of 2
    // includes it.
    EXPECT_STREQ("a\r", info.GetLine(0).c_str());
    EXPECT_STREQ("bc", info.GetLine(1).c_str());
    EXPECT_EQ(2, info.GetLineLength(0));
    EXPECT_EQ(2, info.GetLineLength(1));
    EXPECT_EQ(0, info.GetLineLength(5));
    EXPECT_EQ(0, info.GetLineLength(-1));
    EXPECT_STREQ("", info.GetLine(2).c_str());

    CNoxTextLineInfo copy(info);
    CNoxTextLineInfo assigned;
    assigned = info;
    info.Reset();
    EXPECT_EQ(0, info.GetLineCount());
    EXPECT_EQ(2, copy.GetLineCount());
    EXPECT_STREQ("bc", assigned.GetLine(1).c_str());

    CNoxTextLineInfo empty;
    CNoxString().GetTextLines(&empty);
    ASSERT_EQ(1, empty.GetLineCount());
    EXPECT_EQ(0, empty.GetLineLength(0));
    CNoxString("x\n\n").GetTextLines(&empty); // arrays are emptied first
    EXPECT_EQ(3, empty.GetLineCount());
    EXPECT_EQ(0, empty.GetLineLength(2));
    CNoxString("x").GetTextLines(nullptr);
}

TEST(NoxStringText, WordLimits)
{
    // Positions in t: ab at 0, blanks at 2 and 3, cd at 4, the comma at 6, ef at 7, a tab at 9, gh
    // at 10; the length is 12.
    CNoxString t("ab  cd,ef\tgh");
    // Forward: start of the next word or border byte.
    EXPECT_EQ(4, t.GetWordBegin(0, false, ","));
    EXPECT_EQ(4, t.GetWordBegin(2, false, ","));
    EXPECT_EQ(6, t.GetWordBegin(4, false, ","));
    EXPECT_EQ(10, t.GetWordBegin(7, false, ","));
    EXPECT_EQ(12, t.GetWordBegin(10, false, ","));
    EXPECT_EQ(12, t.GetWordBegin(40, false, ","));
    // Backward: start of the word at or before pos.
    EXPECT_EQ(4, t.GetWordBegin(5, true, ","));
    EXPECT_EQ(4, t.GetWordBegin(4, true, ","));
    // The border byte is a stop of its own: going back from 8 lands on the comma at 6, not on the
    // e at 7.
    EXPECT_EQ(6, t.GetWordBegin(8, true, ","));
    EXPECT_EQ(10, t.GetWordBegin(11, true, ","));
    EXPECT_EQ(0, t.GetWordBegin(1, true, ","));
    EXPECT_EQ(0, t.GetWordBegin(0, true, ","));
    // End: first blank or border at or after pos.
    EXPECT_EQ(2, t.GetWordEnd(0, ","));
    EXPECT_EQ(6, t.GetWordEnd(4, ","));
    EXPECT_EQ(9, t.GetWordEnd(7, ","));
    EXPECT_EQ(12, t.GetWordEnd(10, ","));
    EXPECT_EQ(12, t.GetWordEnd(99, ","));
    // Without border bytes the comma is part of the word, which then runs from 4 to 9.
    EXPECT_EQ(9, CNoxString::GetWordEnd(t, 4, ""));
    EXPECT_EQ(10, CNoxString::GetWordBegin(t, 4, false, ""));
}

TEST(NoxStringText, Conversions)
{
    EXPECT_STREQ("****", CNoxString("abcd").GetAsPassword('*').c_str());
    EXPECT_STREQ("", CNoxString().GetAsPassword('*').c_str());
    EXPECT_STREQ("ab,x", CNoxString("a1b2,x9").GetAlphaSequence().c_str());
    EXPECT_STREQ("1.5", CNoxString("ab1,5x").GetNumberSequence(true).c_str());
    EXPECT_STREQ("15", CNoxString("ab1,5x").GetNumberSequence(false).c_str());
    EXPECT_STREQ("-1.5+", CNoxString("-1.5+").GetNumberSequence(true).c_str());

    EXPECT_FALSE(CNoxString("12a").IsNumber(false, false));
    // The first flag admits a sign and a decimal comma, the second the 0x form. An empty text
    // counts as a number.
    EXPECT_TRUE(CNoxString("0x1F").IsNumber(false, true));
    EXPECT_TRUE(CNoxString("-1,5").IsNumber(true, false));
    EXPECT_FALSE(CNoxString("-1,5").IsNumber(false, true));
    EXPECT_TRUE(CNoxString("").IsNumber(false, false));
    EXPECT_FALSE(CNoxString("1 2").IsNumber(true, true));

    // Two-byte UTF-8 becomes one Latin-1 byte: C3 A4 turns into E4. A C2 without a partner is
    // dropped, as is the no-break space C2 A0, while C2 B0 leaves B0. The literals are split so
    // that a hex escape does not swallow the next letter.
    CNoxString u("a\xC3\xA4" "b\xC2" "c\xC2\xA0" "d\xC3\x9F\xC2\xB0");
    EXPECT_STREQ("a\xE4" "bcd\xDF\xB0", u.FixUnicode().c_str());
    CNoxString all("\xC3\xB6\xC3\xBC\xC3\x96\xC3\x84\xC3\x9C\xC3\xA1\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xA0\xC3\xA2\xC3\x89\xC3\xB1");
    EXPECT_STREQ("\xF6\xFC\xD6\xC4\xDC\xE1\xE9\xE8\xEA\xE0\xE2\xC9\xF1", all.FixUnicode().c_str());

    EXPECT_STREQ("1.234.567,25", CNoxString::DoubleToDivString(1234567.25, ".", 100, ",").c_str());
    EXPECT_STREQ("12,50", CNoxString::DoubleToDivString(12.5, ".", 100, ",").c_str());
    EXPECT_STREQ("123'456.0", CNoxString::DoubleToDivString(123456.0, "'", 10, ".").c_str());
    // In binary floating point 2.3 times 100 falls just below 230, so the product must be rounded,
    // not cut. 0.999 carries into the whole part, 3e9 times 100 exceeds 32 bits, and -0.001 rounds
    // to zero and loses its sign, while -0.5 keeps it.
    const struct { double value; int factor; const char* text; } cases[] = {
        {1.05, 100, "1,05"},   {-1234.5, 100, "-1.234,50"}, {-0.5, 100, "-0,50"},
        {2.3, 100, "2,30"},    {3e9, 100, "3.000.000.000,00"}, {0.999, 100, "1,00"},
        {-0.001, 100, "0,00"}, {7.25, 1, "7,0"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, CNoxString::DoubleToDivString(c.value, ".", c.factor, ",").c_str()) << c.value;
}

namespace {
// The date filling as it worked before: every token replaced in a fixed
// order on the text built so far. Kept here to show that numeric formats
// come out unchanged.
CNoxString SequentialNumericFromDate(const CNoxTime& t, CNoxString f)
{
    int hour = t.GetHour();
    // Hour 0 stays 0 here, while FromDateDirect has to print 12 for it, see
    // TwelveHourFormsAtMidnightAndNoon. Times compared with this helper must therefore stay out of
    // that hour.
    int twelve = hour > 12 ? hour - 12 : hour;
    // Long tokens go before short ones: replacing D first would turn DD into the day written
    // twice. The digits put in hold no token letter, so later steps cannot hit them.
    f.Replace("DD", CNoxString::FormatDirect("%.2d", t.GetDay()));
    f.Replace("D", CNoxString::FormatDirect("%d", t.GetDay()));
    f.Replace("MM", CNoxString::FormatDirect("%.2d", t.GetMonth()));
    f.Replace("M", CNoxString::FormatDirect("%d", t.GetMonth()));
    f.Replace("YYYY", CNoxString::FormatDirect("%.4d", t.GetYear()));
    f.Replace("YY", CNoxString::FormatDirect("%.2d", t.GetYear() % 100));
    f.Replace("hh", CNoxString::FormatDirect("%.2d", hour));
    f.Replace("h", CNoxString::FormatDirect("%d", hour));
    f.Replace("HH", CNoxString::FormatDirect("%.2d", twelve));
    f.Replace("H", CNoxString::FormatDirect("%d", twelve));
    f.Replace("mm", CNoxString::FormatDirect("%.2d", t.GetMinute()));
    f.Replace("m", CNoxString::FormatDirect("%d", t.GetMinute()));
    f.Replace("ss", CNoxString::FormatDirect("%.2d", t.GetSecond()));
    f.Replace("s", CNoxString::FormatDirect("%d", t.GetSecond()));
    f.Replace("C", CNoxString::FormatDirect("%d", t.GetCalendarWeek()));
    // AP comes last because the M of AM or PM would otherwise be replaced by the month.
    f.Replace("AP", hour < 12 ? "AM" : "PM");
    return f;
}
} // namespace

TEST(NoxStringText, DateFormats)
{
    CNoxTime t(2024, 3, 5, 7, 8, 9);
    CNoxString s;
    EXPECT_STREQ("05.03.2024 07:08:09", s.FromDate(t, "DD.MM.YYYY hh:mm:ss").c_str());
    EXPECT_STREQ("5.3.24", CNoxString::FromDateDirect(t, "D.M.YY").c_str());
    EXPECT_STREQ("01 PM", CNoxString::FromDateDirect(CNoxTime(2024, 3, 5, 13, 0, 0), "HH AP").c_str());
    EXPECT_STREQ("2024_03_05_07_08_09", CNoxString::FromDateDirect(t, "YYYY_MM_DD_HH_mm_ss").c_str());
    EXPECT_STREQ("(10)", CNoxString::FromDateDirect(t, "(C)").c_str());
    EXPECT_STREQ("", CNoxString::FromDateDirect(t, "").c_str());
    EXPECT_STREQ("24Y 7:8:9 xyz", CNoxString::FromDateDirect(t, "YYY h:m:s xyz").c_str());
}

TEST(NoxStringText, NumericDateFormatsAreUnchanged)
{
    // Formats with N or W are left out, since the helper knows no names. Runs such as DDD check
    // the split into DD and D, which gives 055 for day 5.
    const char* formats[] = {"DD.MM.YYYY hh:mm:ss", "D.M.YY", "YYYY-MM-DD", "YYYYMMDDhhmmss", "h:m:s",
                             "HH:mm AP", "H AP", "DDD MMM YYYYY", "YYY", "C/YYYY", "hhh mmm sss",
                             "[DD][D][MM][M]", "Ds Ms", "AP AP", "ChH"};
    CNoxTime times[] = {CNoxTime(2024, 3, 5, 7, 8, 9), CNoxTime(1999, 12, 31, 23, 59, 59),
                        CNoxTime(2021, 1, 3, 12, 0, 0), CNoxTime(1601, 11, 22, 18, 5, 40)};
    for (CNoxTime& t : times)
        for (const char* f : formats)
            EXPECT_EQ(SequentialNumericFromDate(t, f), CNoxString::FromDateDirect(t, f)) << f;
}

TEST(NoxStringText, DateNamesAreNotScannedAgain)
{
    for (int month = 1; month <= 12; ++month) {
        CNoxTime t(2023, month, 15, 10, 0, 0);
        EXPECT_EQ(CNoxTime::GetMonthName(month, false), CNoxString::FromDateDirect(t, "NN")) << month;
        EXPECT_EQ(CNoxTime::GetMonthName(month, true), CNoxString::FromDateDirect(t, "N")) << month;
    }
    // 2024-01-07 is a Sunday; the week runs through the 13th.
    for (int day = 7; day <= 13; ++day) {
        CNoxTime t(2024, 1, day, 10, 0, 0);
        int wd = t.GetDayOfWeek();
        EXPECT_EQ(CNoxTime::GetWeekdayName(wd, false), CNoxString::FromDateDirect(t, "WW")) << day;
        EXPECT_EQ(CNoxTime::GetWeekdayName(wd, true), CNoxString::FromDateDirect(t, "W")) << day;
    }
    // 4 November 2024 is a Monday, weekday 1. A second scan over the finished text would turn the
    // m in November into the minute, 5.
    CNoxTime nov(2024, 11, 4, 9, 5, 0);
    CNoxString expected = CNoxTime::GetWeekdayName(1, false) + ", 04. " + CNoxTime::GetMonthName(11, false) +
                          " 2024 (" + CNoxTime::GetWeekdayName(1, true) + "/" + CNoxTime::GetMonthName(11, true) +
                          ")";
    EXPECT_EQ(expected, CNoxString::FromDateDirect(nov, "WW, DD. NN YYYY (W/N)"));
    EXPECT_STREQ("November", CNoxString::FromDateDirect(nov, "NN").c_str());
}

TEST(NoxStringText, TwelveHourFormsAtMidnightAndNoon)
{
    struct Case
    {
        int hour;
        // Hours 0 and 12 both print 12 and differ only in AM and PM; from 13 on, 12 is subtracted.
        const char* text;
    } cases[] = {{0, "12 AM 12"}, {1, "01 AM 1"}, {11, "11 AM 11"}, {12, "12 PM 12"}, {13, "01 PM 1"}, {23, "11 PM 11"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, CNoxString::FromDateDirect(CNoxTime(2024, 1, 1, c.hour, 30, 0), "HH AP H").c_str())
            << c.hour;
}
