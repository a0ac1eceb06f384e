/*
 * Checks the tag functions of CStringHelper for two things: the value they return and the state in
 * which they leave the caller's text. Element tests cover reading, removing, case-blind lookup and
 * setting. Property tests cover quotes and escapes inside one tag. Several tests reuse one string,
 * so the order of their calls matters.
 */
#include "StringHelper.h"
#include <gtest/gtest.h>

typedef CStringHelper SH;

TEST(StringHelperTags, GetTagTokenBothModes)
{
    CString t = L"<a>1</a><b>2</b>";
    EXPECT_EQ(L"2", SH::GetTagToken(t, L"b", false, nullptr).Std());
    EXPECT_EQ(L"<a>1</a><b>2</b>", t.Std());
    EXPECT_EQ(L"2", SH::GetTagToken(t, L"b", true, nullptr).Std());
    EXPECT_EQ(L"<a>1</a>", t.Std());

    t = L"x<a>1";
    // Reading accepts an unclosed element, while removing refuses it and leaves the text whole.
    EXPECT_EQ(L"1", SH::GetTagToken(t, L"a", false, nullptr).Std());
    EXPECT_EQ(L"", SH::GetTagToken(t, L"a", true, nullptr).Std());
    EXPECT_EQ(L"x<a>1", t.Std());

    t = L"<a>1</a>";
    EXPECT_EQ(L"", SH::GetTagToken(t, L"zz", false, nullptr).Std());
    EXPECT_EQ(L"", SH::GetTagToken(t, L"zz", true, nullptr).Std());
    EXPECT_EQ(L"<a>1</a>", t.Std());

    // Only the first element counts; the args lists are emptied.
    CStringHelper::CTagTokenArgs args;
    // Filled beforehand, so that empty lists afterwards prove the call cleared them.
    args.m_Names.Add(L"old");
    args.m_Values.Add(L"old");
    t = L"<v>1</v><v>2</v>";
    EXPECT_EQ(L"1", SH::GetTagToken(t, L"v", true, &args).Std());
    EXPECT_EQ(L"<v>2</v>", t.Std());
    EXPECT_EQ(0, (int)args.m_Names.GetSize());
    EXPECT_EQ(0, (int)args.m_Values.GetSize());
}

TEST(StringHelperTags, NoCaseSetAndRemove)
{
    CString t = L"<NAME>Max</name>";
    EXPECT_EQ(L"Max", SH::GetTagTokenNoCase(t, L"Name", true).Std());
    EXPECT_TRUE(t.IsEmpty());
    t = L"pre<Tag>Val</TAG>post";
    EXPECT_EQ(L"Val", SH::GetTagTokenNoCase(t, L"tag", false).Std());
    EXPECT_EQ(L"pre<Tag>Val</TAG>post", t.Std());
    t = L"<x>open only";
    EXPECT_EQ(L"", SH::GetTagTokenNoCase(t, L"x", true).Std());

    t = L"<a>1</a><b>2</b>";
    // Setting an existing tag moves it: a stood in front of b and ends up behind it.
    SH::SetTagToken(t, L"a", L"9");
    EXPECT_EQ(L"<b>2</b><a>9</a>", t.Std());
    SH::SetTagToken(t, L"c", L"");
    EXPECT_EQ(L"<b>2</b><a>9</a><c></c>", t.Std());
    SH::RemoveTagToken(t, L"b");
    EXPECT_EQ(L"<a>9</a><c></c>", t.Std());
}

TEST(StringHelperTags, PropertiesWithQuotesAndEscapes)
{
    // A value without quotes runs to the end of the tag text, so size gives "5 y=6>". The escaping
    // backslash itself is not part of the value.
    struct Case
    {
        const wchar_t *tag, *name, *value;
    } cases[] = {
        {L"<img src = \"a\\\"b\" alt=\"x\">", L"SRC", L"a\"b"},
        {L"<img src = \"a\\\"b\" alt=\"x\">", L"alt", L"x"},
        {L"<x size=5 y=6>", L"size", L"5 y=6>"},
        {L"<x path=\"C:\\\\dir\">", L"path", L"C:\\dir"},
        {L"<x a=\" padded \">", L"a", L"padded"},
        {L"<x a=1>", L"missing", L""},
        {L"<x a>", L"a", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, SH::GetTagProperty(c.tag, c.name).Std()) << c.tag << L" " << c.name;

    CString tag = L"<img src=\"a.png\" alt=\"x\">";
    SH::SetTagProperty(tag, L"src", L"b.png");
    EXPECT_EQ(L"<img src=\"b.png\" alt=\"x\">", tag.Std());
    // The escaped quote must not count as the end of the old value, or q.png would be left behind.
    tag = L"<img src=\"a\\\"q.png\" alt=\"x\">";
    SH::SetTagProperty(tag, L"SRC", L"c");
    EXPECT_EQ(L"<img src=\"c\" alt=\"x\">", tag.Std());
    tag = L"<img alt=\"x\">";
    SH::SetTagProperty(tag, L"src", L"b");
    EXPECT_EQ(L"<img alt=\"x\">", tag.Std());
}
