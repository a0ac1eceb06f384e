/*
 * Checks how CNoxXML turns text into flat, numbered records and into a CNoxTree whose items refer
 * back to those records by index. The tests feed markup in, read the results through record
 * indexes, tree ids or paths, and compare them mostly as plain strings built by the helpers here.
 * Two numberings run side by side: record indexes start at 0 and go on over later texts, while
 * tree ids start at 1 and the tree holds only the last text given to CreateFromString. Some tests
 * depend on whether a record or the tree was already asked for, so the order of calls in them
 * matters.
 */
#include "NoxXML.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Copies by the stored length instead of stopping at a terminator, so a comparison sees the full
// text that the string claims to hold.
std::string XMLS(const CNoxString& s) { return std::string(s.c_str(), (size_t)s.GetLength()); }

// "name=value" for each attribute, joined by "|".
std::string Props(CNoxXML::XML_ITEM* item)
{
    std::string out;
    for (int i = 0; i < item->m_Properties.GetSize(); ++i) {
        if (i)
            out += "|";
        out += XMLS(item->m_Properties[i].m_strName) + "=" + XMLS(item->m_Properties[i].m_strValue);
    }
    return out;
}

// "name:flags:content" for each record, joined by "|".
std::string Records(CNoxXML& x)
{
    std::string out;
    // The walk ends at the first index that gives null, so it needs indexes without gaps. Asking
    // for a record also makes it, so after this call each record of x has been made.
    for (int i = 0; CNoxXML::XML_ITEM* item = x.GetItemByRefID(i); ++i) {
        if (i)
            out += "|";
        out += XMLS(item->m_strName) + ":" + std::to_string(item->m_nFlags) + ":" + XMLS(item->m_strContent);
    }
    return out;
}

// Builds one element per level around a single x: depth 2 gives <e><e>x</e></e>.
std::string Nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<e>";
    s += "x";
    for (int i = 0; i < depth; ++i)
        s += "</e>";
    return s;
}
} // namespace

TEST(NoxXML, ParseResultsAndErrors)
{
    // Each row gives the text, the return value, the error number and the records left afterwards.
    // Flags are 1 for a declaration, 2 for an element and 4 for a comment. The rows fix some rules
    // that are easy to break: text on both sides of a child is error 2, yet what was read before
    // it stays; entities such as &lt; are not decoded; text before a child loses its leading
    // blanks but keeps the trailing one, as in "x ".
    const struct
    {
        const char* text;
        bool ok;
        int error;
        const char* records;
    } cases[] = {
        {"", false, 1, ""},
        {"<a>text<b/></a>", true, 0, "a:2:text|b:2:"},
        {"<a>text<b/>more</a>", false, 2, "a:2:text|b:2:"},
        {"<a><a>x</a></a>", true, 0, "a:2:|a:2:x"},
        {"<a><a x=\"1\"/></a>", false, 4, ""},
        {"<a>5\" long</a>", false, 4, ""},
        {"<a>", false, 4, ""},
        {"a", false, 2, ""},
        {"<a", false, 3, ""},
        {"</a>", false, 4, ""},
        {"<!-- note -->", true, 0, "note:4:"},
        {"<t> a </t>", true, 0, "t:2:a"},
        {"<p> x <b/></p>", true, 0, "p:2:x |b:2:"},
        {"<a><</a>", false, 5, ""},
        {"<a>&lt;&amp;</a>", true, 0, "a:2:&lt;&amp;"},
        {"<x:r r:id=\"rId1\"/>", true, 0, "x:r:2:"},
        {"<![CDATA[x]]>", false, 4, ""},
        {"<a></a><b>1</b>  <c/>", true, 0, "a:2:|b:2:1|c:2:"},
        {"<>", true, 0, ""},
    };
    for (const auto& c : cases) {
        // A new parser for each row, because records pile up over several texts and would show up
        // in the next row's list.
        CNoxXML x;
        EXPECT_EQ(c.ok, x.CreateFromString(c.text)) << c.text;
        EXPECT_EQ(c.error, (int)x.GetLastError()) << c.text;
        EXPECT_EQ(c.records, Records(x)) << c.text;
    }
}

TEST(NoxXML, DeclarationAttributesAndHierarchy)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"1\" y='2'><b/>tail</a>"));
    // Text after a child is accepted here because nothing stood before the child; "tail" becomes
    // the content of a.
    EXPECT_EQ("xml:1:|a:2:tail|b:2:", Records(x));
    EXPECT_EQ("version=1.0|encoding=UTF-8", Props(x.GetItemByRefID(0)));
    // Double quotes are taken off a value, single quotes stay part of it.
    EXPECT_EQ("x=1|y='2'", Props(x.GetItemByRefID(1)));
    CNoxTree* t = x.GetHierarchy();
    EXPECT_EQ(2, t->GetChildCount(NOX_TREE_ROOT_ID));
    CNoxTree::NOX_TREE_ITEM* a = t->GetFirstPathItem("a");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1, a->m_nIntValue);
    // The pointer field carries the record index cast to a pointer, the same number as
    // m_nIntValue. It is no address and must not be dereferenced.
    EXPECT_EQ((void*)1, a->m_pData);
    ASSERT_EQ(1, a->m_Children.GetSize());
    EXPECT_EQ("b", XMLS(a->m_Children[0]->m_strName));
    EXPECT_EQ(2, a->m_Children[0]->m_nIntValue);
    // The text made records 0 to 2, so 3 is the first index past the end; a negative index gives
    // null too.
    EXPECT_EQ(nullptr, x.GetItemByRefID(3));
    EXPECT_EQ(nullptr, x.GetItemByRefID(-1));
}

TEST(NoxXML, AttributesKeepQuotedBlanksAndBareWords)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString("<c r=\"A 1\"  t = \"s\" flag/>"));
    // Blanks outside quotes split the tag, so t = "s" falls into three attributes: a nameless t, a
    // lone equals sign with empty name and empty value, and a nameless s. The blank inside "A 1"
    // splits nothing.
    EXPECT_EQ("r=A 1|=t|=|=s|=flag", Props(x.GetItemByRefID(0)));
    // A comment's words become attributes without names.
    ASSERT_TRUE(x.CreateFromString("<!-- two words -->"));
    // The comment is record 1 because the element of the first text already took 0. Its opening
    // and closing marks count as words as well.
    EXPECT_EQ("=!--|=two|=words|=--", Props(x.GetItemByRefID(1)));
}

TEST(NoxXML, FindByPathAndStartId)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString("<workbook><sheets><sheet name=\"A\"/><sheet name=\"B\"/></sheets></workbook>"));
    // Both kinds of slash separate the steps, and a leading Root may be given or left out.
    EXPECT_EQ("sheets", XMLS(x.Find("workbook/sheets", 0)->m_strName));
    EXPECT_EQ("sheets", XMLS(x.Find("Root\\workbook\\sheets", 0)->m_strName));
    // An empty path stands for the start itself; from the top that yields the first record.
    EXPECT_EQ("workbook", XMLS(x.Find("", 0)->m_strName));
    // Among equal names the last counts.
    EXPECT_EQ("name=B", Props(x.Find("workbook/sheets/sheet", 0)));
    EXPECT_EQ(nullptr, x.Find("workbook/nothing", 0));
    CNoxTree::NOX_TREE_ITEM* sheets = x.GetHierarchy()->GetFirstPathItem("workbook/sheets");
    ASSERT_NE(nullptr, sheets);
    EXPECT_EQ("sheets", XMLS(x.Find("", sheets->m_nID)->m_strName));
    // Below a start item the path may begin with one of its children or, as in the next check,
    // with the name of the item itself.
    EXPECT_EQ("name=B", Props(x.Find("sheet", sheets->m_nID)));
    EXPECT_EQ("name=B", Props(x.Find("sheets/sheet", sheets->m_nID)));
    // An id that names no item starts from the root.
    EXPECT_EQ("sheets", XMLS(x.Find("workbook/sheets", 9999)->m_strName));
    // The fallback to the root holds for a path with steps only; an empty path with an unknown id
    // finds nothing.
    EXPECT_EQ(nullptr, x.Find("", 9999));
}

TEST(NoxXML, LaterTextsContinueTheRecordIndexes)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString("<a><b/></a>"));
    ASSERT_TRUE(x.CreateFromString("<c/>"));
    EXPECT_EQ("c", XMLS(x.Find("c", 0)->m_strName));
    // The first text used indexes 0 and 1, so c gets 2 although it is the only item in the tree.
    EXPECT_EQ(2, x.GetHierarchy()->GetFirstPathItem("c")->m_nIntValue);
    // Paths search the current text only. The record of a still exists and can be reached by its
    // index, as the list at the end of the test shows.
    EXPECT_EQ(nullptr, x.Find("a", 0));
    EXPECT_EQ(1, x.GetHierarchy()->GetTotalCount());
    CNoxXML copy(x);
    EXPECT_EQ("c", XMLS(copy.Find("c", 0)->m_strName));
    EXPECT_EQ("a:2:|b:2:|c:2:", Records(copy));
}

TEST(NoxXML, HelpersOnTheirOwn)
{
    CNoxXML x;
    CNoxString text = "a=\"x>y\">rest";
    // The first > lies between quotes and does not end the sequence; the second one does, and it
    // is removed from the text along with the part returned.
    EXPECT_EQ("a=\"x>y\"", XMLS(x.I_GetSequence(text, '>', false)));
    EXPECT_EQ("rest", XMLS(text));
    // Without a delimiter the last argument decides: false returns nothing and leaves the text
    // alone, true hands over the whole rest and empties it.
    EXPECT_EQ("", XMLS(x.I_GetSequence(text, '>', false)));
    EXPECT_EQ("rest", XMLS(text));
    EXPECT_EQ("rest", XMLS(x.I_GetSequence(text, '>', true)));
    EXPECT_EQ("", XMLS(text));

    CNoxString body = "x<b>1</b></b> after";
    CNoxString content;
    // The text starts behind the opening tag of b. The inner <b> has to be paired with the first
    // </b>, so the content ends at the second one and only " after" remains.
    EXPECT_TRUE(x.I_ReadContent(body, "b", content));
    EXPECT_EQ("x<b>1</b>", XMLS(content));
    EXPECT_EQ(" after", XMLS(body));
}

TEST(NoxXML, NestingIsCappedAt256Levels)
{
    CNoxXML x;
    // The pair of depths 256 and 257 pins the exact edge: the last depth accepted and the first
    // one refused.
    EXPECT_TRUE(x.CreateFromString(Nested(256).c_str()));
    EXPECT_EQ(256, x.GetHierarchy()->GetTotalCount());
    CNoxXML deep;
    EXPECT_FALSE(deep.CreateFromString(Nested(257).c_str()));
    EXPECT_EQ(CNoxXML::XML_ERR_TOO_DEEP, deep.GetLastError());
    CNoxXML attack;
    // A depth far beyond the cap must end in the same ordinary error, not in a crash.
    EXPECT_FALSE(attack.CreateFromString(Nested(100000).c_str()));
    EXPECT_EQ(CNoxXML::XML_ERR_TOO_DEEP, attack.GetLastError());
}

TEST(NoxXML, WorkbookPartsFromFixtures)
{
    std::string sheet = coretest::ReadAll(coretest::Fixture(L"xml_sheet.xml"));
    ASSERT_FALSE(sheet.empty());
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString(sheet.c_str())) << (int)x.GetLastError();
    EXPECT_EQ("ref=A1:B2", Props(x.Find("worksheet/dimension", 0)));
    CNoxTree::NOX_TREE_ITEM* data = x.GetHierarchy()->GetFirstPathItem("worksheet/sheetData");
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(2, data->m_Children.GetSize());
    CNoxTree::NOX_TREE_ITEM* row2 = data->m_Children[1];
    ASSERT_EQ(2, row2->m_Children.GetSize());
    // The way from a tree item to its record goes through m_nIntValue; the item's own id belongs
    // to the other numbering.
    CNoxXML::XML_ITEM* cell = x.GetItemByRefID(row2->m_Children[0]->m_nIntValue);
    EXPECT_EQ("r=A2|t=s", Props(cell));
    // Find takes the tree id as its start, not the record index, so m_nID is right here where the
    // line above needed m_nIntValue.
    EXPECT_EQ("1", XMLS(x.Find("v", row2->m_Children[0]->m_nID)->m_strContent));

    std::string strings = coretest::ReadAll(coretest::Fixture(L"xml_shared_strings.xml"));
    CNoxXML s;
    ASSERT_TRUE(s.CreateFromString(strings.c_str())) << (int)s.GetLastError();
    CNoxTree::NOX_TREE_ITEM* sst = s.GetHierarchy()->GetFirstPathItem("sst");
    ASSERT_NE(nullptr, sst);
    ASSERT_EQ(2, sst->m_Children.GetSize());
    // The literal is split before the e because a hex escape takes in as many hex digits as
    // follow, and e is one. The bytes are UTF-8 and pass through unchanged, and &amp; stays
    // encoded.
    EXPECT_EQ("Gr\xC3\xB6\xC3\x9F" "e &amp; Menge", XMLS(s.Find("t", sst->m_Children[1]->m_nID)->m_strContent));
}

// Many attributes and many elements are read whole (the reader walks one
// buffer by position; bench/outside_files_bench.cpp measures the time).
TEST(NoxXML, ManyAttributesAndElements)
{
    std::string tag = "<t";
    for (int i = 0; i < 40000; ++i)
        tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    tag += "/>";
    CNoxXML attributes;
    ASSERT_TRUE(attributes.CreateFromString(tag.c_str()));
    CNoxXML::XML_ITEM* t = attributes.GetItemByRefID(0);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(40000, t->m_Properties.GetSize());
    EXPECT_EQ("a39999", XMLS(t->m_Properties[39999].m_strName));
    EXPECT_EQ("39999", XMLS(t->m_Properties[39999].m_strValue));

    std::string list = "<r>";
    for (int i = 0; i < 100000; ++i)
        list += "<e/>";
    list += "<last x=\"1\">end</last></r>";
    CNoxXML elements;
    ASSERT_TRUE(elements.CreateFromString(list.c_str()));
    CNoxTree::NOX_TREE_ITEM* r = elements.GetHierarchy()->GetFirstPathItem("r");
    ASSERT_NE(nullptr, r);
    // 100000 empty elements plus the one named last.
    EXPECT_EQ(100001, r->m_Children.GetSize());
    EXPECT_EQ("end", XMLS(elements.Find("r/last", 0)->m_strContent));
}

// xml:space="preserve" keeps the blanks of an element's text; other texts
// are trimmed as before.
TEST(NoxXML, PreservedBlanks)
{
    // The attribute works on its own element only: in the last row the second t is trimmed
    // although its sibling keeps its blanks. Text made of nothing but blanks survives as well when
    // it is preserved.
    const struct
    {
        const char* text;
        const char* records;
    } cases[] = {
        {"<t xml:space=\"preserve\">  a b  </t>", "t:2:  a b  "},
        {"<t xml:space=\"preserve\">\r\n\t</t>", "t:2:\r\n\t"},
        {"<t>  a b  </t>", "t:2:a b"},
        {"<t xml:space=\"default\"> a </t>", "t:2:a"},
        {"<si><t xml:space=\"preserve\"> x </t><t> y </t></si>", "si:2:|t:2: x |t:2:y"},
    };
    for (const auto& c : cases) {
        CNoxXML x;
        EXPECT_TRUE(x.CreateFromString(c.text)) << c.text;
        EXPECT_EQ(c.records, Records(x)) << c.text;
    }
}

// A record is made when it is first asked for and then stays where it is,
// with what a caller wrote into it, however many records follow; copies
// take it along.
TEST(NoxXML, RecordsStayWhereTheyWereMade)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString("<a k=\"1\" xml:space=\"preserve\"> t </a>"));
    CNoxXML::XML_ITEM* a = x.GetItemByRefID(0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, x.GetItemByRefID(0));
    EXPECT_EQ(a, x.Find("a", 0));
    EXPECT_EQ("k=1|xml:space=preserve", Props(a));
    // Written into the made record, so it can be told apart from the " t " that was parsed if the
    // record were ever built again from the text.
    a->m_strContent = "changed";
    std::string many = "<r>";
    for (int i = 0; i < 5000; ++i)
        many += "<e i=\"" + std::to_string(i) + "\"/>";
    many += "</r>";
    ASSERT_TRUE(x.CreateFromString(many.c_str()));
    // Index 0 is a, 1 is r, and 2 to 5001 are the elements with i from 0 to 4999. Asking for each
    // one makes 5001 more records, which would expose a store that moves its entries as it grows.
    for (int i = 1; i <= 5001; ++i)
        ASSERT_NE(nullptr, x.GetItemByRefID(i));
    EXPECT_EQ(a, x.GetItemByRefID(0));
    EXPECT_EQ("changed", XMLS(a->m_strContent));
    EXPECT_EQ("i=4999", Props(x.GetItemByRefID(5001)));
    EXPECT_EQ(nullptr, x.GetItemByRefID(5002));

    CNoxXML copy(x);
    EXPECT_EQ("changed", XMLS(copy.GetItemByRefID(0)->m_strContent));
    // The copy has records of its own: same content, different address.
    EXPECT_NE(a, copy.GetItemByRefID(0));
    EXPECT_EQ("i=4999", Props(copy.Find("r/e", 0)));
    CNoxXML assigned;
    // The target already holds a record, so the checks below also prove that assignment replaces
    // old contents: index 0 must be the changed a and no longer z.
    ASSERT_TRUE(assigned.CreateFromString("<z/>"));
    assigned = x;
    EXPECT_EQ("changed", XMLS(assigned.GetItemByRefID(0)->m_strContent));
    EXPECT_EQ("e", XMLS(assigned.GetItemByRefID(3)->m_strName));
}

// The text handed to I_ParseXml is cut to what the walk did not take.
TEST(NoxXML, ParseXmlLeavesTheRest)
{
    CNoxXML x;
    CNoxString text = "<a x=\"1\"/> junk";
    EXPECT_FALSE(x.I_ParseXml(NOX_TREE_ROOT_ID, text));
    EXPECT_EQ(CNoxXML::XML_ERR_NO_TAG, x.GetLastError());
    // The blank before junk is consumed too. The failure does not undo the record of a, which was
    // complete before the error.
    EXPECT_EQ("junk", XMLS(text));
    EXPECT_EQ("x=1", Props(x.Find("a", 0)));
    CNoxString none = "no markup";
    EXPECT_FALSE(x.I_ParseXml(NOX_TREE_ROOT_ID, none));
    EXPECT_EQ("no markup", XMLS(none));
    // The second call found no tag, so it added no record.
    EXPECT_EQ("a:2:", Records(x));
}

// Texts and attributes read in place give what the made record holds.
TEST(NoxXML, ContentAndAttributesReadInPlace)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString("<c r=\"A1\" t=\"s\" r=\"B2\"><v> 12 </v><t xml:space=\"preserve\"> a </t></c>"));
    // These reads come before any GetItemByRefID, so they are answered without a made record. The
    // indexes 3 and -1 name no record and give an empty string, just like an attribute that is not
    // there.
    EXPECT_EQ("B2", XMLS(x.GetItemAttribute(0, "r"))); // the last of equal names
    EXPECT_EQ("s", XMLS(x.GetItemAttribute(0, "t")));
    EXPECT_EQ("", XMLS(x.GetItemAttribute(0, "x")));
    EXPECT_EQ("", XMLS(x.GetItemAttribute(3, "r")));
    EXPECT_EQ("", XMLS(x.GetItemAttribute(-1, "r")));
    EXPECT_EQ("", XMLS(x.GetItemContent(0)));
    EXPECT_EQ("12", XMLS(x.GetItemContent(1)));
    EXPECT_EQ(" a ", XMLS(x.GetItemContent(2)));
    EXPECT_EQ("", XMLS(x.GetItemContent(3)));
    // Makes the three records and checks that the text is the same by either way; the edits below
    // then work on made records.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(XMLS(x.GetItemByRefID(i)->m_strContent), XMLS(x.GetItemContent(i))) << i;
    // Once made, the record is what counts.
    x.GetItemByRefID(1)->m_strContent = "13";
    x.GetItemByRefID(0)->m_Properties[0].m_strValue = "C3";
    // Renaming the third attribute leaves the first as the only r, so the lookup must now give C3
    // instead of the last value B2.
    x.GetItemByRefID(0)->m_Properties[2].m_strName = "q";
    EXPECT_EQ("13", XMLS(x.GetItemContent(1)));
    EXPECT_EQ("C3", XMLS(x.GetItemAttribute(0, "r")));
}

namespace {
// Shared by the tests below, whose tables rely on its ten records in this order: xml, the comment
// c, a, b, c, b, d, e, f, z. The names b and c occur twice on purpose of the lookups, so a change
// here means a change to each table.
const char* const NESTED_DOCUMENT =
    "<?xml version=\"1.0\"?><!-- c --><a><b x=\"1\"><c/>t</b><b/><d><e><f/></e></d></a><z/>";
} // namespace

// The tree is made when it is asked for, with the ids, parents, names and
// record indexes of the order parsed.
TEST(NoxXML, HierarchyMadeWhenAskedFor)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString(NESTED_DOCUMENT));
    // Row n belongs to tree id n + 1 and record index n. The parents are tree ids: the first b has
    // parent 3, which is a at record index 2.
    const struct
    {
        DWORD parent;
        const char* name;
    } items[] = {{NOX_TREE_ROOT_ID, "xml"}, {NOX_TREE_ROOT_ID, "c"}, {NOX_TREE_ROOT_ID, "a"}, {3, "b"}, {4, "c"},
                 {3, "b"}, {3, "d"}, {7, "e"}, {8, "f"}, {NOX_TREE_ROOT_ID, "z"}};
    CNoxTree* tree = x.GetHierarchy();
    ASSERT_EQ(10, tree->GetTotalCount());
    for (DWORD id = 1; id <= 10; ++id) {
        CNoxTree::NOX_TREE_ITEM* item = tree->GetItem(id);
        ASSERT_NE(nullptr, item) << id;
        EXPECT_EQ(items[id - 1].parent, item->m_nParentID) << id;
        EXPECT_EQ(items[id - 1].name, XMLS(item->m_strName)) << id;
        EXPECT_EQ((int)id - 1, item->m_nIntValue) << id;
        EXPECT_EQ((void*)(INT_PTR)(id - 1), item->m_pData) << id;
    }
    // Id 9 is f. The path is written with backslashes and leaves out the root.
    EXPECT_EQ("a\\d\\e\\f", XMLS(tree->GetPath(9)));
    EXPECT_EQ(4, tree->GetChildCount(NOX_TREE_ROOT_ID));
    EXPECT_EQ(3, tree->GetChildCount(3));
    // Asked for again, it is the same tree, not a second copy of the items.
    EXPECT_EQ(tree, x.GetHierarchy());
    EXPECT_EQ(10, x.GetHierarchy()->GetTotalCount());
}

// The records as parsed, walked without the tree.
TEST(NoxXML, RecordsWalkedWithoutTheTree)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString(NESTED_DOCUMENT));
    EXPECT_EQ(10, x.GetItemCount());
    // -1 means no such child or sibling, and is also the answer for an index out of range.
    // Example: a at 2 has its first child at 3 and its next sibling at 9, past all its
    // descendants.
    const struct
    {
        int index;
        const char* name;
        int firstChild, nextSibling;
    } cases[] = {{0, "xml", -1, 1}, {1, "c", -1, 2},  {2, "a", 3, 9},  {3, "b", 4, 5},   {4, "c", -1, -1},
                 {5, "b", -1, 6},   {6, "d", 7, -1},  {7, "e", 8, -1}, {8, "f", -1, -1}, {9, "z", -1, -1},
                 {10, "", -1, -1},  {-1, "", -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, XMLS(x.GetItemName(c.index))) << c.index;
        EXPECT_EQ(c.firstChild, x.GetFirstChildRefID(c.index)) << c.index;
        EXPECT_EQ(c.nextSibling, x.GetNextSiblingRefID(c.index)) << c.index;
    }
    // A parse that stops half-way keeps what it read, nested as read.
    CNoxXML broken;
    // The parse stops at "more", the second piece of text in b, so d is never read. Records 0 to 2
    // are a, b and c, and b has no next sibling.
    EXPECT_FALSE(broken.CreateFromString("<a><b>text<c/>more</b><d/></a>"));
    EXPECT_EQ(CNoxXML::XML_ERR_NO_TAG, broken.GetLastError());
    EXPECT_EQ(3, broken.GetItemCount());
    EXPECT_EQ(1, broken.GetFirstChildRefID(0));
    EXPECT_EQ(2, broken.GetFirstChildRefID(1));
    EXPECT_EQ(-1, broken.GetNextSiblingRefID(1));
    EXPECT_EQ(-1, broken.GetNextSiblingRefID(2));
    EXPECT_EQ("a\\b\\c", XMLS(broken.GetHierarchy()->GetPath(3)));
}

// A path found over the records before the tree is made is the one the
// tree gives afterwards.
TEST(NoxXML, FindBeforeAndAfterTheTreeAgree)
{
    // Covers paths with and without Root, either slash, a leading or trailing slash, repeated
    // names, and paths that skip a level or start too deep.
    const char* const paths[] = {"",    "Root", "Root/a", "a",    "a/b",     "a/b/c", "a/d/e/f", "d/e", "b", "a/b/x",
                                 "z",   "Root\\z", "a\\d", "xml", "c",      "a/a",   "nothing", "a/",  "/a", "Root/Root",
                                 "a/c", "e/f",  "f",      "a/d/f", "Root/b/c"};
    for (const char* path : paths) {
        CNoxXML records, tree;
        ASSERT_TRUE(records.CreateFromString(NESTED_DOCUMENT));
        ASSERT_TRUE(tree.CreateFromString(NESTED_DOCUMENT));
        tree.GetHierarchy();
        // Only the second parser was asked for its tree; the first must reach the same index from
        // its records alone.
        EXPECT_EQ(tree.FindRefID(path, 0), records.FindRefID(path, 0)) << path;
        CNoxXML::XML_ITEM* a = tree.Find(path, 0);
        CNoxXML::XML_ITEM* b = records.Find(path, 0);
        // The two results live in different parsers, so their addresses cannot be compared; what
        // must agree is whether something was found, and then its name.
        ASSERT_EQ(a == nullptr, b == nullptr) << path;
        if (a) {
            EXPECT_EQ(XMLS(a->m_strName), XMLS(b->m_strName)) << path;
        }
    }
}

// Texts parsed below a tree item join the tree there; below an item that is
// not there only their first level is recorded.
TEST(NoxXML, ParseBelowAnItem)
{
    CNoxXML x;
    ASSERT_TRUE(x.CreateFromString("<a><b/></a>"));
    CNoxTree::NOX_TREE_ITEM* b = x.GetHierarchy()->GetFirstPathItem("a/b");
    ASSERT_NE(nullptr, b);
    CNoxString more = "<c><d/></c>";
    EXPECT_TRUE(x.I_ParseXml(b->m_nID, more));
    CNoxString other = "<e><f/></e><g/>";
    // No item has id 777. The first level e and g still take record indexes 4 and 5, f is dropped,
    // and none of them enters the tree.
    EXPECT_TRUE(x.I_ParseXml(777, other));
    CNoxString last = "<h/>";
    // Unlike CreateFromString, this call adds to the tree in place, so a and its descendants stay
    // next to h.
    EXPECT_TRUE(x.I_ParseXml(NOX_TREE_ROOT_ID, last));
    EXPECT_EQ("a:2:|b:2:|c:2:|d:2:|e:2:|g:2:|h:2:", Records(x));
    CNoxTree* tree = x.GetHierarchy();
    EXPECT_EQ(5, tree->GetTotalCount());
    EXPECT_EQ("a\\b\\c\\d", XMLS(tree->GetPath(4)));
    // Up to here the index is the id less one. Because e and g used up two indexes without tree
    // items, h has id 5 but index 6.
    EXPECT_EQ(3, tree->GetItem(4)->m_nIntValue);
    EXPECT_EQ("h", XMLS(tree->GetItem(5)->m_strName));
    EXPECT_EQ(6, tree->GetItem(5)->m_nIntValue);
    EXPECT_EQ("d", XMLS(x.Find("a/b/c/d", 0)->m_strName));
    EXPECT_EQ("h", XMLS(x.Find("h", 0)->m_strName));
}
