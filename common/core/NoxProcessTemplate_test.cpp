/*
 * Checks the template through its public interface: the values of a new object, the search for
 * items and the paths built back from them, then copying, resetting and deleting. The trees are
 * built by hand with AddItem and AddChild, and the returned pointers serve as the expected
 * results, so a lookup must yield the very item and not an equal one.
 */
#include "NoxProcessTemplate.h"
#include <gtest/gtest.h>
#include <string>

namespace {
std::string S(const CNoxString& s) { return std::string(s.c_str(), (size_t)s.GetLength()); }
std::string Date(CNoxTime t) { return S(CNoxString::FromDateDirect(t, "YYYY-MM-DD hh:mm:ss")); }
} // namespace

TEST(NoxProcessTemplate, Defaults)
{
    CNoxProcessTemplate t;
    EXPECT_EQ("", S(t.GetTitle()));
    EXPECT_EQ(0, (int)t.GetType());
    EXPECT_EQ(0, (int)t.GetStatus());
    EXPECT_EQ("1900-01-01 00:00:00", Date(t.GetCreateDate()));
    EXPECT_EQ("1900-01-01 00:00:00", Date(t.GetDueDate()));
    EXPECT_EQ(-1, t.GetStatusUser());
    EXPECT_EQ(-1, t.GetAnlegeUser());
    EXPECT_EQ(-1, t.GetFreigabeID());
    EXPECT_EQ(-1, t.GetTemplateIndex());
    EXPECT_EQ(-1, t.GetUserID());
    EXPECT_EQ(0u, t.GetFlags());
    EXPECT_EQ(0, t.GetItemCount());
    EXPECT_EQ(nullptr, t.GetItem(-1));
    EXPECT_EQ(nullptr, t.GetItem(0));
}

TEST(NoxProcessTemplate, LookupsAndPaths)
{
    CNoxProcessTemplate t;
    CNoxProcessTemplate::TemplateItem* a = t.AddItem();
    a->m_strName = "a";
    CNoxProcessTemplate::TemplateItem* b = a->AddChild();
    b->m_strName = " b ";
    CNoxProcessTemplate::TemplateItem* a2 = t.AddItem();
    a2->m_strName = "other";
    EXPECT_EQ(a, b->m_pTemplate == &t ? t.GetItem(0) : nullptr);
    EXPECT_EQ(-1, b->m_nUser);
    EXPECT_EQ(0, b->m_nFlags);
    EXPECT_NE("1900-01-01 00:00:00", Date(b->m_dtCreated));

    // With stepwise true the path is cut at the backslash and followed down from the top level, so
    // "b" finds nothing. With false the whole text is one name looked for below the top level too,
    // so "b" is found and "a\b" is not. Case and outer blanks do not count: the item " b " answers
    // to "b".
    const struct
    {
        const char* path;
        bool stepwise;
        CNoxProcessTemplate::TemplateItem* found;
    } cases[] = {
        {"A\\B", true, b}, {" a \\ b", true, b}, {"a", true, a}, {"b", true, nullptr}, {"b", false, b},
        {"A", false, a}, {"a\\b", false, nullptr}, {"OTHER", true, a2}, {"a\\x", true, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, t.GetItem(c.path, c.stepwise)) << c.path << " " << c.stepwise;

    // False gives the parents alone, true adds the item's own name with its blanks kept.
    EXPECT_EQ("a", S(t.GetItemPath(b, false)));
    EXPECT_EQ("a/ b ", S(t.GetItemPath(b, true)));
    EXPECT_EQ("", S(t.GetItemPath(a, false)));
    EXPECT_EQ("a", S(t.GetItemPath(a, true)));
    EXPECT_EQ("", S(t.GetItemPath(nullptr, true)));
    // An item that belongs to another template has no path here.
    CNoxProcessTemplate other;
    EXPECT_EQ("", S(other.GetItemPath(b, true)));
}

TEST(NoxProcessTemplate, CopyResetAndDelete)
{
    CNoxProcessTemplate t;
    t.SetTitle("T");
    t.SetSecretInfo("s");
    t.SetType((CNoxProcessTemplate::TemplateType)3);
    t.SetStatus((CNoxProcessTemplate::ProcessStatus)2);
    CNoxTime due;
    due.Now();
    t.SetDueDate(due);
    t.SetUserID(7);
    t.SetFlags(5);
    CNoxProcessTemplate::TemplateItem* a = t.AddItem();
    a->m_strName = "a";
    a->AddChild()->m_strName = "b";

    CNoxProcessTemplate copy(t);
    EXPECT_EQ("T", S(copy.GetTitle()));
    ASSERT_NE(nullptr, copy.GetItem("a\\b", true));
    // The copy must hold items of its own that point back to it, not to the source.
    EXPECT_NE(t.GetItem("a\\b", true), copy.GetItem("a\\b", true));
    EXPECT_EQ(&copy, copy.GetItem("a\\b", true)->m_pTemplate);

    t.Reset();
    EXPECT_EQ(0, t.GetItemCount());
    EXPECT_EQ("", S(t.GetTitle()));
    EXPECT_EQ("", S(t.GetSecretInfo()));
    EXPECT_EQ(-1, t.GetUserID());
    EXPECT_EQ(0u, t.GetFlags());
    // Type, status and due date survive a Reset, unlike the title, user and flags above.
    EXPECT_EQ(3, (int)t.GetType());
    EXPECT_EQ(2, (int)t.GetStatus());
    EXPECT_EQ(Date(due), Date(t.GetDueDate()));

    t = copy;
    EXPECT_EQ(1, t.GetItemCount());
    // Indexes outside the list must be ignored.
    t.DeleteItem(5);
    t.DeleteItem(-1);
    EXPECT_EQ(1, t.GetItemCount());
    t.DeleteItem(0);
    EXPECT_EQ(0, t.GetItemCount());
    EXPECT_EQ(1, copy.GetItemCount());
}
