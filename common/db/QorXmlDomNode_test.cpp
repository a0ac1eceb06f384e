/*
 * Checks the node class on small trees built by hand, without parsing any XML. The root nodes live
 * on the stack and free the children inserted below them, so a test deletes by hand only what it
 * has extracted. The cases go from the state of a new node through attributes, marked-up names and
 * child ownership to path queries. Results of SelectNodes are read before the next query on the
 * same node, because that query refills the same list.
 */
#include <gtest/gtest.h>
#include "QorXmlDomNode.h"


// Both nodes are on the stack, which works only because the constructor leaves the parent's child
// list alone; a listed child would be deleted by the parent's destructor.
TEST(XmlDomNode, NewNodeIsEmptyAndNotPlacedInParent)
{
    CQorXmlDomNode parent;
    CQorXmlDomNode child(&parent);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(parent.GetChild(0), nullptr);
    EXPECT_FALSE(child.IsComment());
    EXPECT_FALSE(child.IsCommand());
    EXPECT_FALSE(child.IsCharData());
    EXPECT_TRUE(child.GetName().IsEmpty());
    EXPECT_EQ(child.GetAttributes()->GetSize(), 0);
}

TEST(XmlDomNode, AttributesSetCaseSensitiveGetCaseInsensitive)
{
    CQorXmlDomNode n;
    n.SetAttribute(L"Id", L"1");
    n.SetAttribute(L"ID", L"2");
    n.SetAttribute(L"Id", L"3"); // replaces the exact match only
    ASSERT_EQ(n.GetAttributes()->GetSize(), 2);
    EXPECT_EQ(n.GetAttributes()->GetAt(0), CString(L"Id"));
    EXPECT_EQ(n.GetAttributes()->GetAt(1), CString(L"ID"));
    // Both stored names match without regard to case, so the earlier entry, Id, answers with 3 and
    // the value 2 under ID stays hidden.
    EXPECT_EQ(n.GetAttributeValue(L"ID"), CString(L"3"));
    EXPECT_EQ(n.GetAttributeValue(L"id"), CString(L"3"));
    EXPECT_TRUE(n.GetAttributeValue(L"missing").IsEmpty());
}

TEST(XmlDomNode, CharDataAndCommentTexts)
{
    // Each row gives the node name, the two flags to set, and the texts expected from GetCharData
    // and GetComment. Rows with both flags set expect no comment text, since the character-data
    // flag rules it out.
    struct Case { LPCWSTR name; bool comment, chardata; LPCWSTR cdata, text; } cases[] = {
        {L"![CDATA[]]", true, true, L"", L""},
        {L"![CDATA[x]]", true, true, L"x", L""},
        {L"![CDATA[a<b>]]", true, true, L"a<b>", L""},
        {L"![CDATA[x]]", false, false, L"", L""},      // an element: no char data
        {L"![CDATA[x]", true, true, L"", L""},         // no closing "]]"
        {L"!-- note --", true, false, L"", L" note "},
        {L"!----", true, false, L"", L""},
        {L"!--", true, false, L"", L""},               // too short
        {L"!-- note --", false, false, L"", L""},      // not flagged
    };
    for (const Case& c : cases) {
        CQorXmlDomNode n;
        n.SetName(c.name);
        if (c.comment)
            n.SetComment();
        if (c.chardata)
            n.SetCharData();
        EXPECT_EQ(n.GetCharData(), CString(c.cdata)) << (LPCSTR)CString(c.name).ToNarrow().c_str();
        EXPECT_EQ(n.GetComment(), CString(c.text)) << (LPCSTR)CString(c.name).ToNarrow().c_str();
    }
}

TEST(XmlDomNode, InsertChildNodeByName)
{
    CQorXmlDomNode n;
    // An index equal to the child count is refused, so the first child has to be appended with -1.
    EXPECT_EQ(n.InsertChildNode(L"x", 0), nullptr); // nothing at index 0 yet
    EXPECT_EQ(n.GetChild(0), nullptr);
    CQorXmlDomNode* a = n.InsertChildNode(L"a", -1);
    CQorXmlDomNode* c = n.InsertChildNode(L"c", -1);
    // At this point a is at 0 and c at 1; inserting b at 1 moves c to 2.
    CQorXmlDomNode* b = n.InsertChildNode(L"b", 1);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b->GetParent(), &n);
    EXPECT_EQ(n.GetChild(0), a);
    EXPECT_EQ(n.GetChild(1), b);
    EXPECT_EQ(n.GetChild(2), c);
    EXPECT_EQ(n.GetChild(3), nullptr);
    EXPECT_EQ(n.GetChild(-1), nullptr);
    EXPECT_EQ(n.InsertChildNode(L"d", 3), nullptr);
    EXPECT_EQ(n.GetChild(3), nullptr);
}

TEST(XmlDomNode, InsertGivenNodeAndExtract)
{
    CQorXmlDomNode n;
    CQorXmlDomNode* first = new CQorXmlDomNode();
    // A refused insert leaves the node's parent untouched and the node still with the caller,
    // which is why first can be inserted again below.
    EXPECT_FALSE(n.InsertChildNode(0, first)); // beyond the count
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_FALSE(n.InsertChildNode(-1, nullptr));
    EXPECT_TRUE(n.InsertChildNode(-1, first));
    EXPECT_EQ(first->GetParent(), &n);
    CQorXmlDomNode* front = new CQorXmlDomNode();
    EXPECT_TRUE(n.InsertChildNode(0, front));
    EXPECT_EQ(n.GetChild(0), front);
    EXPECT_EQ(n.GetChild(1), first);

    CQorXmlDomNode* grandchild = first->InsertChildNode(L"g", -1);
    // Only direct children are looked up, so a grandchild is not found.
    EXPECT_FALSE(n.ExtractChild(grandchild));
    EXPECT_TRUE(n.ExtractChild(front));
    EXPECT_EQ(n.GetChild(0), first);
    EXPECT_EQ(front->GetParent(), &n); // keeps its link; the caller owns it now
    EXPECT_FALSE(n.ExtractChild(front));
    // front is no longer in the child list, so the destructor of n will not free it; first and its
    // child are freed with n.
    delete front;
}

TEST(XmlDomNode, RemoveChildDeletesDirectChildrenOnly)
{
    CQorXmlDomNode root;
    CQorXmlDomNode* a = root.InsertChildNode(L"a", -1);
    CQorXmlDomNode* g = a->InsertChildNode(L"g", -1);
    CQorXmlDomNode* b = root.InsertChildNode(L"b", -1);
    // Leaves g in the selections of both root and a. Removing a deletes g too, and root must later
    // be destroyed without deleting that leftover pointer.
    root.SelectNodes(L"a\\g", false, nullptr); // selections list, never own
    EXPECT_FALSE(root.RemoveChild(g));
    EXPECT_EQ(a->GetChild(0), g);
    EXPECT_TRUE(root.RemoveChild(a));
    EXPECT_EQ(root.GetChild(0), b);
    EXPECT_EQ(root.GetChild(1), nullptr);
    // The pointer is stale here, but a failed lookup only compares it and never follows it.
    EXPECT_FALSE(root.RemoveChild(a));
}

namespace {

// Appends, so children keep the order of the calls and index checks stay predictable. The returned
// node belongs to parent; without an id the attribute is not created at all.
CQorXmlDomNode* AddChild(CQorXmlDomNode& parent, LPCWSTR name, LPCWSTR id = nullptr)
{
    CQorXmlDomNode* n = parent.InsertChildNode(name, -1);
    if (id)
        n->SetAttribute(L"id", id);
    return n;
}

} // namespace

TEST(XmlDomNode, SelectNodesByNameAndFilters)
{
    CQorXmlDomNode n;
    CQorXmlDomNode* in1 = AddChild(n, L"input", L"1");
    CQorXmlDomNode* in2 = AddChild(n, L"Input", L"2");
    AddChild(n, L"output", L"2");

    // The path INPUT finds both input and Input, in child order, and passes over output.
    CNoxArray<CQorXmlDomNode*>* r = n.SelectNodes(L"INPUT", true, nullptr);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetSize(), 2);
    EXPECT_EQ(r->GetAt(0), in1);
    EXPECT_EQ(r->GetAt(1), in2);

    CNoxArray<CQorXmlDomNode::NodeAtrributeFilter> filters;
    // The filter name ID finds the attribute id, because filters read through GetAttributeValue.
    filters.Add({L"ID", L"2"});
    r = n.SelectNodes(L"input", true, &filters);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetSize(), 1);
    EXPECT_EQ(r->GetAt(0), in2);

    filters.GetAt(0).Value = L"3";
    EXPECT_EQ(n.SelectNodes(L"input", true, &filters), nullptr);
    // With nullWhenEmpty false an empty result is still a valid list, so callers may loop over it
    // without a null check.
    r = n.SelectNodes(L"input", false, &filters);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetSize(), 0);

    // Two filters must both hold; values compare without regard to case,
    // and the caller's filter values come back upper-cased.
    in2->SetAttribute(L"kind", L"Fast");
    CNoxArray<CQorXmlDomNode::NodeAtrributeFilter> two;
    two.Add({L"id", L"2"});
    two.Add({L"KIND", L"fast"});
    r = n.SelectNodes(L"input", true, &two);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetSize(), 1);
    EXPECT_EQ(r->GetAt(0), in2);
    EXPECT_EQ(two.GetAt(1).Value, CString(L"FAST"));
    two.GetAt(1).Value = L"slow";
    EXPECT_EQ(n.SelectNodes(L"input", true, &two), nullptr);

    CNoxArray<CQorXmlDomNode::NodeAtrributeFilter> lower;
    lower.Add({L"id", L"abc"});
    // No id equals abc, so the result is empty, yet the value is still upper-cased: that step runs
    // as soon as the path itself has hits.
    n.SelectNodes(L"input", false, &lower);
    EXPECT_EQ(lower.GetAt(0).Value, CString(L"ABC"));
}

TEST(XmlDomNode, SelectNodesAlongAPath)
{
    CQorXmlDomNode n;
    CQorXmlDomNode* a1 = AddChild(n, L"a");
    CQorXmlDomNode* a2 = AddChild(n, L"A");
    CQorXmlDomNode* b1 = AddChild(*a1, L"b", L"1");
    AddChild(*a1, L"c");
    CQorXmlDomNode* b2 = AddChild(*a2, L"B", L"2");
    // Hits come grouped by parent: first those below a1, then those below a2, whose names differ
    // in case only.
    CNoxArray<CQorXmlDomNode*>* r = n.SelectNodes(L"a\\b", false, nullptr);
    ASSERT_EQ(r->GetSize(), 2);
    EXPECT_EQ(r->GetAt(0), b1);
    EXPECT_EQ(r->GetAt(1), b2);

    // Filters apply to the final selection only.
    CNoxArray<CQorXmlDomNode::NodeAtrributeFilter> f;
    f.Add({L"id", L"2"});
    r = n.SelectNodes(L"a\\b", true, &f);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetSize(), 1);
    EXPECT_EQ(r->GetAt(0), b2);

    // Both a nodes match the first step but neither has a child x, so the joined result is empty
    // and comes back as null.
    EXPECT_EQ(n.SelectNodes(L"a\\x", true, nullptr), nullptr);
    // The doubled backslash makes an empty middle step, which matches only children with an empty
    // name; it is not skipped.
    EXPECT_EQ(n.SelectNodes(L"a\\\\b", false, nullptr)->GetSize(), 0);
}

TEST(XmlDomNode, SelectNodeTakesTheFirstHitDepthFirst)
{
    CQorXmlDomNode n;
    AddChild(n, L"a");
    CQorXmlDomNode* a2 = AddChild(n, L"a");
    CQorXmlDomNode* b = AddChild(*a2, L"b");
    AddChild(*a2, L"b");
    // The first a has no children, so the search goes on to the second a and returns the earlier
    // of its two b nodes.
    EXPECT_EQ(n.SelectNode(L"A\\B"), b);
    EXPECT_EQ(n.SelectNode(L"a"), n.GetChild(0));
    EXPECT_EQ(n.SelectNode(L"a\\c"), nullptr);
    EXPECT_EQ(n.SelectNode(L"z"), nullptr);
}

TEST(XmlDomNode, MarkupNamesMatchNoOrdinaryPath)
{
    CQorXmlDomNode n;
    // Queries compare the whole stored name and do not look at the comment flag; it is the dashes
    // around input that keep this node out of the result.
    CQorXmlDomNode* c = AddChild(n, L"!-- input --");
    c->SetComment();
    EXPECT_EQ(n.SelectNodes(L"input", true, nullptr), nullptr);
    EXPECT_EQ(n.SelectNode(L"input"), nullptr);
}
