#include <gtest/gtest.h>
#include "QorXmlDom.h"
#include "Encryption.h"
#include "TextDBTestUtil.h"
#include <string>

namespace {

using dbtest::Fixture;
using dbtest::ReadAll;
using dbtest::TempDir;
using dbtest::WriteAll;

std::string U8(const CString& s) { return s.ToNarrow(CP_UTF8); }

} // namespace

// ---- parser -----------------------------------------------------------------

TEST(XmlDom, OpenReadsDeclarationAndOneElement)
{
    CQorXmlDom doc;
    ASSERT_TRUE(doc.Open(Fixture(L"xml_basic.xml")));
    EXPECT_TRUE(doc.HasValidFile());
    CQorXmlDomNode* root = doc.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), CString(L"xml"));
    EXPECT_TRUE(root->IsCommand());
    EXPECT_EQ(root->GetAttributeValue(L"version"), CString(L"1.0"));
    EXPECT_EQ(root->GetAttributeValue(L"encoding"), CString(L"UTF-16"));
    CQorXmlDomNode* a = root->GetChild(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(root->GetChild(1), nullptr);
    EXPECT_EQ(a->GetName(), CString(L"a"));
    EXPECT_EQ(a->GetAttributeValue(L"x"), CString(L"1"));
    CQorXmlDomNode* b = a->GetChild(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), CString(L"b"));
    EXPECT_EQ(b->GetValue(), CString(L"t ")); // the writer's blank before the end tag
    EXPECT_EQ(a->GetChild(1), nullptr);
}

TEST(XmlDom, OpenShapes)
{
    CQorXmlDom doc;
    // An element left open: the declaration alone, and still a success.
    ASSERT_TRUE(doc.Open(Fixture(L"xml_unclosed.xml")));
    EXPECT_EQ(doc.GetRoot()->GetChild(0), nullptr);

    // Only the first top-level element is read.
    ASSERT_TRUE(doc.Open(Fixture(L"xml_two_top.xml")));
    ASSERT_NE(doc.GetRoot()->GetChild(0), nullptr);
    EXPECT_EQ(doc.GetRoot()->GetChild(0)->GetName(), CString(L"a/"));
    EXPECT_EQ(doc.GetRoot()->GetChild(1), nullptr);

    // Without a declaration the element is the root with all its children.
    ASSERT_TRUE(doc.Open(Fixture(L"xml_no_declaration.xml")));
    EXPECT_EQ(doc.GetRoot()->GetName(), CString(L"a"));
    ASSERT_NE(doc.GetRoot()->GetChild(1), nullptr);
    EXPECT_EQ(doc.GetRoot()->GetChild(0)->GetName(), CString(L"b/"));
    EXPECT_EQ(doc.GetRoot()->GetChild(1)->GetName(), CString(L"c/"));
    EXPECT_EQ(doc.GetRoot()->GetChild(2), nullptr);
    // and is closed when written back.
    EXPECT_EQ(doc.CreateXML(doc.GetRoot()), CString(L"<a>\r\n   <b/>\r\n   <c/>\r\n</a>\r\n"));

    // A missing file: false and an empty root.
    EXPECT_FALSE(doc.Open(Fixture(L"no_such_file.xml")));
    EXPECT_FALSE(doc.HasValidFile());
    ASSERT_NE(doc.GetRoot(), nullptr);
    EXPECT_TRUE(doc.GetRoot()->GetName().IsEmpty());
    EXPECT_EQ(doc.GetLongestSingleParseTime(), 0u);
}

TEST(XmlDom, CloseKeepsTheValidFlag)
{
    CQorXmlDom doc(Fixture(L"xml_basic.xml"));
    ASSERT_TRUE(doc.HasValidFile());
    doc.Close();
    EXPECT_EQ(doc.GetRoot(), nullptr);
    EXPECT_TRUE(doc.HasValidFile());
    EXPECT_EQ(doc.CreateInMemory(), nullptr);
}

TEST(XmlDom, ToXmlValuesAndEmptyElements)
{
    CQorXmlDom doc;
    CQorXmlDomNode parent;
    struct Case { LPCWSTR text; LPCWSTR name; LPCWSTR value; } cases[] = {
        {L"<a>v </a>", L"a", L"v "},
        {L"<a>  <b/></a>", L"a", L""},
        {L"<a>\t x y \t<b/></a>", L"a", L"\t x y \t"},
        {L"<a/>", L"a/", L""},
        {L"<a />", L"a", L""},
        {L"<a x=\"1\"/>", L"a", L""},
        {L"<a>\r\nline\r\n</a>", L"a", L"line"},
        {L"<a>x</a>yz", L"a", L"x"},
    };
    for (const Case& c : cases) {
        CQorXmlDomNode* n = doc.ToXml(&parent, c.text, false);
        ASSERT_NE(n, nullptr) << U8(c.text);
        EXPECT_EQ(n->GetName(), CString(c.name)) << U8(c.text);
        EXPECT_EQ(n->GetValue(), CString(c.value)) << U8(c.text);
        EXPECT_EQ(n->GetParent(), &parent);
        EXPECT_EQ(parent.GetChild(0), nullptr); // not placed
        delete n;
    }
    CQorXmlDomNode* n = doc.ToXml(&parent, L"<a x=\"1\"/>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetAttributeValue(L"X"), CString(L"1"));
    delete n;
}

TEST(XmlDom, ToXmlTextInFrontGoesToTheParent)
{
    CQorXmlDom doc;
    CQorXmlDomNode parent;
    CQorXmlDomNode* n = doc.ToXml(&parent, L"  y<a/>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(parent.GetValue(), CString(L"  y"));
    delete n;

    // Keeping white space, a blank-only run is a value too.
    n = doc.ToXml(&parent, L"<a>  <b/></a>", true);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetValue(), CString(L"  "));
    delete n;
}

TEST(XmlDom, ToXmlMismatchedEndTagsFail)
{
    CQorXmlDom doc;
    EXPECT_EQ(doc.ToXml(nullptr, L"<a><b></c></a>", false), nullptr);
    // A missing end tag at the end of the text.
    EXPECT_EQ(doc.ToXml(nullptr, L"<a><b/>", false), nullptr);
    EXPECT_EQ(doc.ToXml(nullptr, L"<a x=\"1", false), nullptr);
}

TEST(XmlDom, ToXmlReadsChildrenUntilTheEndTag)
{
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a><b/><c k=\"v\">t</c><d></d></a>", false);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->GetChild(2), nullptr);
    EXPECT_EQ(n->GetChild(0)->GetName(), CString(L"b/"));
    EXPECT_EQ(n->GetChild(1)->GetName(), CString(L"c"));
    EXPECT_EQ(n->GetChild(1)->GetValue(), CString(L"t"));
    EXPECT_EQ(n->GetChild(2)->GetName(), CString(L"d"));
    EXPECT_EQ(n->GetChild(3), nullptr);
    delete n;
}

TEST(XmlDom, CommentEndsAtItsClosingDashes)
{
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a><!-- x > y \"q --><b/></a>", false);
    ASSERT_NE(n, nullptr);
    CQorXmlDomNode* c = n->GetChild(0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsComment());
    EXPECT_EQ(c->GetName(), CString(L"!-- x > y \"q --"));
    EXPECT_TRUE(n->GetValue().IsEmpty());
    EXPECT_EQ(n->GetChild(1)->GetName(), CString(L"b/"));
    EXPECT_EQ(doc.CreateXML(c), CString(L"   <!-- x > y \"q -->\r\n"));
    delete n;

    n = doc.ToXml(nullptr, L"<a><!-- c --></a>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetChild(0)->GetComment(), CString(L" c "));
    delete n;
}

TEST(XmlDom, CharacterDataSections)
{
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a><![CDATA[a<b>\r\nc]]></a>", false);
    ASSERT_NE(n, nullptr);
    CQorXmlDomNode* d = n->GetChild(0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsCharData());
    EXPECT_TRUE(d->IsComment());
    EXPECT_EQ(d->GetCharData(), CString(L"a<b>\r\nc"));
    EXPECT_EQ(n->GetChild(1), nullptr);
    delete n;

    // Text directly in front: plain markup, ended by the first ">".
    n = doc.ToXml(nullptr, L"<a>x<![CDATA[q]]></a>", false);
    ASSERT_NE(n, nullptr);
    d = n->GetChild(0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsComment());
    EXPECT_FALSE(d->IsCharData());
    EXPECT_EQ(d->GetName(), CString(L"![CDATA[q]]"));
    delete n;
}

TEST(XmlDom, QuotesHideAngleBrackets)
{
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a t=\"x>y<z\"></a>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetAttributeValue(L"t"), CString(L"x>y<z"));
    delete n;
    // A quote in character data is a letter like any other.
    n = doc.ToXml(nullptr, L"<a>say \"hi</a>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetValue(), CString(L"say \"hi"));
    delete n;
    // A value without its closing quote swallows the rest.
    EXPECT_EQ(doc.ToXml(nullptr, L"<a t=\"x></a>", false), nullptr);
}

TEST(XmlDom, AttributeScanRules)
{
    CQorXmlDom doc;
    // Blanks, tabs and line ends separate; values in either quotes.
    CQorXmlDomNode* n =
        doc.ToXml(nullptr, L"<a\tp = \"1\"\r\nq='2 \"x\"'\tr= \"3\" s=\"4\" s=\"5\"/>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetName(), CString(L"a"));
    ASSERT_EQ(n->GetAttributes()->GetSize(), 4);
    EXPECT_EQ(n->GetAttributeValue(L"p"), CString(L"1"));
    EXPECT_EQ(n->GetAttributeValue(L"q"), CString(L"2 \"x\""));
    EXPECT_EQ(n->GetAttributeValue(L"r"), CString(L"3"));
    EXPECT_EQ(n->GetAttributeValue(L"s"), CString(L"5")); // a repeated name takes the last value
    delete n;
}

TEST(XmlDom, AttributeEntitiesDecodeOnReadAndComeBackOnWrite)
{
    // A stored value already in entity form reads as a text that the
    // reading-direction conversion turns into the same plain text, and is
    // written back byte for byte.
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a n=\"Gr&amp;#246;&amp;#223;e &lt;1&gt; &amp;lt;\"/>", false);
    ASSERT_NE(n, nullptr);
    CString value = n->GetAttributeValue(L"n");
    EXPECT_EQ(value, CString(L"Gr&#246;&#223;e <1> &lt;"));
    EXPECT_EQ(doc.CreateXML(n), CString(L"<a n=\"Gr&amp;#246;&amp;#223;e &lt;1&gt; &amp;lt;\"/>\r\n"));
    doc.ReplaceUnreadableCharacters(value, false);
    EXPECT_EQ(value, CString(L"Gr\u00F6\u00DFe <1> <"));
    delete n;
}

TEST(XmlDom, CharacterReferencesInAttributesDecodeOnRead)
{
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a v=\"&#233;&#x41;&#X42; &#;&#xZ; &amp;#233;\"/>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetAttributeValue(L"v"), CString(L"\u00e9AB &#;&#xZ; &#233;"));
    // Written back without a declaration (so as UTF-8), the letter that is
    // no ASCII character is a reference again, and the "&" of the texts
    // that only look like references is escaped again.
    EXPECT_EQ(doc.CreateXML(n), CString(L"<a v=\"&#233;AB &amp;#;&amp;#xZ; &amp;#233;\"/>\r\n"));
    delete n;
}

TEST(XmlDom, CharactersOutsideTheCodePageNeverBecomeMarkup)
{
    // U+013C and U+0122 end in the bytes of "<" and """; the fullwidth
    // forms would become "<", ">" and """ by best fit.
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a x=\"1\u0122\">\u013cb\uff1e\u20ac</a>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetChild(0), nullptr);
    EXPECT_EQ(n->GetValue(), CString(L"?b?\u20ac"));
    EXPECT_EQ(n->GetAttributeValue(L"x"), CString(L"1?"));
    delete n;

    // Saved: attribute values keep such characters as references, texts
    // hold "?"; the file reads back with the same single attribute.
    TempDir dir;
    CString path = dir.File(L"lookalike.xml");
    CQorXmlDom out;
    out.Init();
    CQorXmlDomNode* a = out.GetRoot()->InsertChildNode(L"a", -1);
    ASSERT_NE(a, nullptr);
    a->SetAttribute(L"t", L"\uff02 onload=\uff02x\u03a9");
    a->SetValue(L"\uff1cb/\uff1e\u03a9");
    ASSERT_TRUE(out.Save(path, L""));
    std::string bytes = ReadAll(path);
    EXPECT_NE(bytes.find("t=\"&#65282; onload=&#65282;x&#937;\">?b/??"), std::string::npos) << bytes;
    CQorXmlDom back;
    ASSERT_TRUE(back.Open(path));
    CQorXmlDomNode* b = back.GetRoot()->GetChild(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetAttributes()->GetSize(), 1);
    EXPECT_EQ(b->GetAttributeValue(L"t"), CString(L"\uff02 onload=\uff02x\u03a9"));
    EXPECT_EQ(b->GetChild(0), nullptr);
}

TEST(XmlDom, WhatStandsBeforeTheDocumentElementIsKept)
{
    TempDir dir;
    const struct { const char* text; int children; } cases[] = {
        {"<?xml version=\"1.0\"?>\n<!-- c > d -->\n<!DOCTYPE r [ <!ENTITY e \"x\"> ]>\n<?pi a?>\n<r x='1'><s/></r>\n", 4},
        {"<!-- first -->\n<r>\n<s/>\n<t/>\n</r>\n", 2},
    };
    for (const auto& c : cases) {
        CString path = dir.File(L"before.xml");
        ASSERT_TRUE(WriteAll(path, c.text));
        CQorXmlDom doc;
        ASSERT_TRUE(doc.Open(path)) << c.text;
        CQorXmlDomNode* root = doc.GetRoot();
        EXPECT_TRUE(root->IsCommand());
        ASSERT_EQ(root->GetChild(c.children), nullptr) << c.text;
        CQorXmlDomNode* r = root->GetChild(c.children - 1);
        ASSERT_NE(r, nullptr) << c.text;
        EXPECT_EQ(r->GetName(), CString(L"r"));
        EXPECT_NE(r->GetChild(0), nullptr);
        // Saved and opened again: the same shape.
        ASSERT_TRUE(doc.Save(path, L""));
        CQorXmlDom back;
        ASSERT_TRUE(back.Open(path)) << ReadAll(path);
        ASSERT_NE(back.GetRoot()->GetChild(c.children - 1), nullptr) << ReadAll(path);
        EXPECT_EQ(back.GetRoot()->GetChild(c.children - 1)->GetName(), CString(L"r")) << ReadAll(path);
    }
}

TEST(XmlDom, OldEndLinesOfProcessingInstructionsStillRead)
{
    // Written before processing instructions were leaves: "<?p?>", its
    // children, "</p>".
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<a>\r\n<?p?>\r\n<c/>\r\n</p>\r\n<d/>\r\n</a>", false);
    ASSERT_NE(n, nullptr);
    CQorXmlDomNode* p = n->GetChild(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsCommand());
    ASSERT_NE(p->GetChild(0), nullptr);
    EXPECT_EQ(p->GetChild(0)->GetName(), CString(L"c/"));
    EXPECT_EQ(p->GetChild(0)->GetParent(), p);
    EXPECT_EQ(n->GetChild(1)->GetName(), CString(L"d/"));
    EXPECT_EQ(n->GetChild(2), nullptr);
    delete n;
}

TEST(XmlDom, DeclarationInATextIsACommand)
{
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, L"<?xml version=\"1.0\"?><a>1</a>", false);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->IsCommand());
    EXPECT_EQ(n->GetName(), CString(L"xml"));
    ASSERT_NE(n->GetChild(0), nullptr);
    EXPECT_EQ(n->GetChild(0)->GetValue(), CString(L"1"));
    delete n;
}

namespace {

std::wstring Nested(int levels)
{
    std::wstring s;
    for (int i = 0; i < levels; ++i)
        s += L"<e>";
    for (int i = 0; i < levels; ++i)
        s += L"</e>";
    return s;
}

} // namespace

TEST(XmlDom, NestingDepthLimit)
{
    CQorXmlDom doc;
    CQorXmlDomNode* n = doc.ToXml(nullptr, CString(Nested(CQorXmlDom::MAX_NESTING + 1)), false);
    ASSERT_NE(n, nullptr);
    delete n;
    EXPECT_EQ(doc.ToXml(nullptr, CString(Nested(CQorXmlDom::MAX_NESTING + 2)), false), nullptr);
    EXPECT_EQ(doc.ToXml(nullptr, CString(Nested(100000)), false), nullptr);

    // Below a declaration the file fails too, instead of reading as empty.
    TempDir dir;
    CString okPath = dir.File(L"depth_ok.xml"), deepPath = dir.File(L"depth_deep.xml");
    std::string decl = "<?xml version=\"1.0\"?>\r\n";
    ASSERT_TRUE(WriteAll(okPath, decl + CString(Nested(CQorXmlDom::MAX_NESTING)).ToNarrow(1252)));
    ASSERT_TRUE(WriteAll(deepPath, decl + CString(Nested(CQorXmlDom::MAX_NESTING + 1)).ToNarrow(1252)));
    EXPECT_TRUE(doc.Open(okPath));
    ASSERT_NE(doc.GetRoot()->GetChild(0), nullptr);
    EXPECT_FALSE(doc.Open(deepPath));
    EXPECT_FALSE(doc.HasValidFile());
}

// ---- writer -----------------------------------------------------------------

TEST(XmlDom, InitAndSaveSmallDocument)
{
    CQorXmlDom doc;
    doc.Init();
    EXPECT_EQ(doc.CreateInMemory(), nullptr);
    CQorXmlDomNode* a = doc.GetRoot()->InsertChildNode(L"a", -1);
    a->SetValue(L"1");
    TempDir outDir;
    const CString outPath = outDir.File(L"small.xml");
    ASSERT_TRUE(doc.Save(outPath, L""));
    std::string golden = ReadAll(Fixture(L"xml_save_small.golden"));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadAll(outPath), golden);
    EXPECT_EQ(doc.XmlToString(doc.GetRoot()), CString(golden.c_str()));
}

namespace {

// The document of the tree golden file: escaped attribute, a value beside
// children, a comment, empty elements, and an entity-converted value.
void BuildTree(CQorXmlDom& doc)
{
    doc.Init();
    CQorXmlDomNode* device = doc.GetRoot()->InsertChildNode(L"device", -1);
    device->SetAttribute(L"name", L"Gr\u00F6\u00DFe & <1> \"x\"");
    device->SetValue(L"head");
    CQorXmlDomNode* comment = device->InsertChildNode(L"!-- c --", -1);
    comment->SetComment();
    device->InsertChildNode(L"empty", -1)->SetAttribute(L"id", L"7");
    device->InsertChildNode(L"node", -1);
    CString text = L"Gr\u00F6\u00DFe <1>";
    doc.ReplaceUnreadableCharacters(text, true);
    device->InsertChildNode(L"inputs", -1)->InsertChildNode(L"input", -1)->SetValue(text);
}

} // namespace

TEST(XmlDom, SaveTreeMatchesGoldenAndReadsBack)
{
    CQorXmlDom doc;
    BuildTree(doc);
    TempDir outDir;
    const CString outPath = outDir.File(L"tree.xml");
    ASSERT_TRUE(doc.Save(outPath, L""));
    std::string golden = ReadAll(Fixture(L"xml_save_tree.golden"));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadAll(outPath), golden);

    CQorXmlDom back;
    ASSERT_TRUE(back.Open(outPath));
    CQorXmlDomNode* device = back.GetRoot()->SelectNode(L"device");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetAttributeValue(L"name"), CString(L"Gr\u00F6\u00DFe & <1> \"x\""));
    CString head = device->GetValue();
    EXPECT_EQ(head.Trim(), CString(L"head"));
    EXPECT_EQ(device->GetChild(0)->GetComment(), CString(L" c "));
    EXPECT_EQ(device->SelectNode(L"empty")->GetAttributeValue(L"id"), CString(L"7"));
    CString value = back.GetRoot()->SelectNode(L"device\\inputs\\input")->GetValue();
    ASSERT_EQ(value.Right(1), CString(L" "));
    value.Truncate(value.GetLength() - 1);
    back.ReplaceUnreadableCharacters(value, false);
    EXPECT_EQ(value, CString(L"Gr\u00F6\u00DFe <1>"));

    // Read and written again: the same bytes.
    TempDir againDir;
    const CString againPath = againDir.File(L"tree_again.xml");
    ASSERT_TRUE(back.Save(againPath, L""));
    std::string second = ReadAll(againPath);
    // The value of the element with children keeps the blanks it was read with.
    EXPECT_NE(second.find("<input>Gr&amp;#246;&amp;#223;e &lt;1&gt;  </input>"), std::string::npos);
}

TEST(XmlDom, WriterLayoutRules)
{
    CQorXmlDom doc;
    CQorXmlDomNode* top = doc.CreateInMemory();
    ASSERT_NE(top, nullptr);
    top->SetName(L"r");
    CQorXmlDomNode* slash = top->InsertChildNode(L"a/", -1);
    slash->SetAttribute(L"k", L"1");
    CQorXmlDomNode* pi = top->InsertChildNode(L"pi", -1);
    pi->SetCommand();
    CQorXmlDomNode* dup = top->InsertChildNode(L"d", -1);
    dup->SetAttribute(L"n", L"1");
    dup->SetAttribute(L"N", L"2");
    CString expected =
        L"<r>\r\n"
        L"   <a/ k=\"1\"/>\r\n"
        L"   <?pi?>\r\n"
        L"   <d n=\"1\" N=\"1\"/>\r\n"
        L"</r>\r\n";
    EXPECT_EQ(doc.CreateXML(top), expected);
    // A name ending in "/" without attributes is not doubled.
    CQorXmlDomNode* plain = top->InsertChildNode(L"b/", 0);
    EXPECT_EQ(doc.CreateXML(plain), CString(L"   <b/>\r\n"));
    EXPECT_EQ(doc.CreateXML(nullptr), CString(L""));
}

TEST(XmlDom, SaveRefusals)
{
    CQorXmlDom empty;
    TempDir outDir;
    const CString outPath = outDir.File(L"refused.xml");
    EXPECT_FALSE(empty.Save(outPath, L""));
    EXPECT_FALSE(empty.Save(outPath, L"Wexlor"));
    EXPECT_EQ(GetFileAttributesW(outPath), INVALID_FILE_ATTRIBUTES);

    CQorXmlDom doc;
    doc.Init();
    EXPECT_FALSE(doc.Save(L"Z:\\no\\such\\folder\\x.xml", L""));
}

TEST(XmlDom, PlainSaveReplacesTheFileWhole)
{
    TempDir dir;
    CString target = dir.File(L"doc.xml");
    ASSERT_TRUE(WriteAll(target, std::string(5000, 'x')));

    CQorXmlDom doc;
    doc.Init();
    doc.GetRoot()->InsertChildNode(L"a", -1)->SetValue(L"1");
    EXPECT_TRUE(doc.Save(target, L""));
    EXPECT_EQ(ReadAll(target), ReadAll(Fixture(L"xml_save_small.golden")));

    // Only the target is left in the folder.
    int files = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(dir.File(L"*"), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                ++files;
                EXPECT_EQ(CString(fd.cFileName), CString(L"doc.xml"));
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    EXPECT_EQ(files, 1);
}

TEST(XmlDom, EncipheredSaveReadsBackThroughTheCipher)
{
    CQorXmlDom doc;
    BuildTree(doc);
    TempDir outDir;
    const CString outPath = outDir.File(L"tree.exf");
    ASSERT_TRUE(doc.Save(outPath, L"Wexlor"));
    std::string golden = ReadAll(Fixture(L"xml_save_tree.golden"));
    std::string stored = ReadAll(outPath);
    ASSERT_EQ(stored.size(), golden.size() + 42); // body and digest trailer
    EXPECT_EQ(stored.compare(golden.size(), 5, "{MD5}"), 0);
    EXPECT_NE(stored.substr(0, golden.size()), golden);

    CEncryption cipher(L"Wexlor");
    CString digest;
    bool digestOk = false;
    BYTE* data = nullptr;
    int length = 0;
    ASSERT_TRUE(cipher.LoadCryptFile(outPath, &digest, &digestOk, &data, &length));
    EXPECT_TRUE(digestOk);
    ASSERT_EQ(length, (int)golden.size());
    EXPECT_EQ(std::string((const char*)data, (size_t)length), golden);

    // The deciphered text parses into the same tree.
    CQorXmlDom back;
    CQorXmlDomNode* top = back.CreateInMemory();
    ASSERT_NE(top, nullptr);
    CQorXmlDomNode* decl = back.ToXml(top, CString((LPCSTR)data, length), false);
    delete[] data;
    ASSERT_NE(decl, nullptr);
    ASSERT_TRUE(top->InsertChildNode(-1, decl));
    CQorXmlDomNode* device = decl->SelectNode(L"device");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetAttributeValue(L"name"), CString(L"Gr\u00F6\u00DFe & <1> \"x\""));
    EXPECT_NE(decl->SelectNode(L"device\\inputs\\input"), nullptr);

    // A wrong key deciphers to something else.
    CEncryption other(L"Other");
    data = nullptr;
    ASSERT_TRUE(other.LoadCryptFile(outPath, nullptr, nullptr, &data, &length));
    EXPECT_NE(std::string((const char*)data, (size_t)length), golden);
    delete[] data;
}

// ---- entity conversion ------------------------------------------------------

TEST(XmlDom, ReplaceUnreadableCharacters)
{
    CQorXmlDom doc;
    struct Case { LPCWSTR plain; LPCWSTR entities; } cases[] = {
        {L"Gr\u00F6\u00DFe <1>", L"Gr&amp;#246;&amp;#223;e &lt;1&gt;"},
        {L"a&b", L"a&amp;b"},
        {L"\"'", L"&quot;&apos;"},
        {L"\u00C4\u00D6\u00DC\u00E4\u00FC", L"&amp;#196;&amp;#214;&amp;#215;&amp;#228;&amp;#252;"},
        {L"x\ny\rz", L"x&amp;#13;y&amp;#10;z"},
    };
    for (const Case& c : cases) {
        CString text = c.plain;
        doc.ReplaceUnreadableCharacters(text, true);
        EXPECT_EQ(text, CString(c.entities)) << U8(c.plain);
        doc.ReplaceUnreadableCharacters(text, false);
        EXPECT_EQ(text, CString(c.plain)) << U8(c.plain);
    }
    // Single and double escapes both come back.
    struct Back { LPCWSTR in; LPCWSTR out; } back[] = {
        {L"&#196;", L"\u00C4"},
        {L"&amp;lt;", L"<"},
        {L"&#220;", L"&#220;"}, // only 215 stands for the capital U umlaut
    };
    for (const Back& b : back) {
        CString text = b.in;
        doc.ReplaceUnreadableCharacters(text, false);
        EXPECT_EQ(text, CString(b.out)) << U8(b.in);
    }
}

// ---- well-formedness check --------------------------------------------------

// Writes the document that the xmllint check reads. The check's ctest case
// names the output file in KELMIO_XML_SAMPLE; run alone, the file goes to the
// temporary folder.
TEST(XmlLintSample, WriteAndReadBack)
{
    char target[MAX_PATH * 2] = {0};
    DWORD n = GetEnvironmentVariableA("KELMIO_XML_SAMPLE", target, sizeof(target));
    TempDir dir;
    CString path = n > 0 && n < sizeof(target) ? CString(target) : dir.File(L"lint.xml");

    const CString value = L"\u00C4pfel & \"Birnen\" <gr\u00FC\u00DFe> \u00D6l's";
    CQorXmlDom doc;
    doc.Init();
    CQorXmlDomNode* top = doc.GetRoot()->InsertChildNode(L"device", -1);
    top->SetAttribute(L"name", value);
    CQorXmlDomNode* item = top->InsertChildNode(L"item", -1);
    item->SetAttribute(L"text", value);
    CString stored = value;
    doc.ReplaceUnreadableCharacters(stored, true);
    item->SetValue(stored);
    CQorXmlDomNode* note = top->InsertChildNode(L"!-- " + stored + L" --", -1);
    note->SetComment();
    ASSERT_TRUE(doc.Save(path, L""));

    CQorXmlDom back;
    ASSERT_TRUE(back.Open(path));
    CQorXmlDomNode* d = back.GetRoot()->SelectNode(L"device");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetAttributeValue(L"name"), value);
    CQorXmlDomNode* i = d->SelectNode(L"item");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->GetAttributeValue(L"text"), value);
    CString read = i->GetValue();
    read.TrimRight(L' ');
    back.ReplaceUnreadableCharacters(read, false);
    EXPECT_EQ(read, value);
}

TEST(XmlDom, AttributeReferencesFollowTheDeclaredEncoding)
{
    // What the declaration lets stand as a 1252 byte stays a byte; control
    // characters are always references, so that no reader takes them for
    // blanks.
    const struct
    {
        const wchar_t* encoding;
        const wchar_t* written;
    } cases[] = {
        {L"UTF-8", L"&#233;&#10;x&#9;y&#13;&#8364;&#1;"},
        {L"utf-8", L"&#233;&#10;x&#9;y&#13;&#8364;&#1;"},
        {L"ISO-8859-1", L"\u00e9&#10;x&#9;y&#13;&#8364;&#1;"},
        {L"windows-1252", L"\u00e9&#10;x&#9;y&#13;\u20ac&#1;"},
        {L"UTF-16", L"\u00e9&#10;x&#9;y&#13;\u20ac&#1;"},
    };
    for (const auto& c : cases) {
        CQorXmlDom doc;
        CQorXmlDomNode* a = doc.ToXml(nullptr, L"<a v=\"&#233;&#10;x&#9;y&#13;&#8364;&#1;\"/>", false);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(CString(L"\u00e9\nx\ty\r\u20ac\x01"), a->GetAttributeValue(L"v"));
        CQorXmlDom out;
        out.Init();
        out.GetRoot()->SetAttribute(L"encoding", c.encoding);
        out.GetRoot()->InsertChildNode(L"a", -1)->SetAttribute(L"v", a->GetAttributeValue(L"v"));
        CString xml = out.CreateXML(out.GetRoot());
        EXPECT_NE(-1, xml.Find(CString(L"<a v=\"") + c.written + L"\"/>")) << CString(c.encoding) << " " << xml;
        delete a;
    }
    // The reader holds a UTF-8 document byte by byte: bytes that form UTF-8
    // sequences ("\u00C5" as C3 85) are the document's own text and go back
    // as they came; a lone byte above 0x7F becomes a reference.
    CQorXmlDom utf8;
    utf8.Init();
    utf8.GetRoot()->SetAttribute(L"encoding", L"UTF-8");
    utf8.GetRoot()->InsertChildNode(L"a", -1)->SetAttribute(L"v", L"\u00C3\u2026land \u00C3 \u00E9");
    EXPECT_NE(-1, utf8.CreateXML(utf8.GetRoot()).Find(L"<a v=\"\u00C3\u2026land &#195; &#233;\"/>"))
        << utf8.CreateXML(utf8.GetRoot());
}

// A UTF-8 file whose attribute holds references to a letter, a line break
// and a tab, opened and saved; xmllint then reads the saved file on the Linux
// side (with KELMIO_XML_UTF8_SAMPLE) and must see the same attribute.
TEST(XmlLintSample, Utf8ReferencesSurviveASave)
{
    char target[MAX_PATH * 2] = {0};
    DWORD n = GetEnvironmentVariableA("KELMIO_XML_UTF8_SAMPLE", target, sizeof(target));
    TempDir dir;
    CString path = n > 0 && n < sizeof(target) ? CString(target) : dir.File(L"utf8.xml");
    CString input = dir.File(L"utf8-in.xml");
    ASSERT_TRUE(WriteAll(input, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<device name=\"Gr&#246;&#223;e\" note=\"a&#10;b&#9;c\"/>\r\n"));
    CQorXmlDom doc;
    ASSERT_TRUE(doc.Open(input));
    ASSERT_TRUE(doc.Save(path, L""));
    std::string bytes = ReadAll(path);
    EXPECT_NE(std::string::npos, bytes.find("name=\"Gr&#246;&#223;e\"")) << bytes;
    EXPECT_NE(std::string::npos, bytes.find("note=\"a&#10;b&#9;c\"")) << bytes;
    for (unsigned char b : bytes)
        EXPECT_LT(b, 0x80u);
    CQorXmlDom back;
    ASSERT_TRUE(back.Open(path));
    CQorXmlDomNode* d = back.GetRoot()->SelectNode(L"device");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(CString(L"Gr\u00f6\u00dfe"), d->GetAttributeValue(L"name"));
    EXPECT_EQ(CString(L"a\nb\tc"), d->GetAttributeValue(L"note"));
}

// Opens and saves the files that KELMIO_XML_ROUNDTRIP names (a list file of
// "input|output" lines, Windows paths); the checks run on the Linux side
// (xml_roundtrip.py). Without the variable there is nothing to do.
TEST(XmlRoundTrip, OpenAndSaveListedFiles)
{
    wchar_t list[1024];
    if (!GetEnvironmentVariableW(L"KELMIO_XML_ROUNDTRIP", list, 1024))
        GTEST_SKIP() << "no file list";
    std::string lines = ReadAll(list);
    ASSERT_FALSE(lines.empty());
    size_t pos = 0;
    while (pos < lines.size()) {
        size_t end = lines.find('\n', pos);
        if (end == std::string::npos)
            end = lines.size();
        std::string line = lines.substr(pos, end - pos);
        pos = end + 1;
        size_t bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        CString in(line.substr(0, bar).c_str()), out(line.substr(bar + 1).c_str());
        CQorXmlDom doc;
        EXPECT_TRUE(doc.Open(in)) << line;
        EXPECT_TRUE(doc.Save(out, L"")) << line;
    }
}
