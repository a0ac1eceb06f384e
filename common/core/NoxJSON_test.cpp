#include "NoxJSON.h"
#include "QorJSON.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <string>

namespace {
std::string JSONS(const CNoxString& s) { return std::string(s.c_str(), (size_t)s.GetLength()); }
std::string JSONS(const CString& s) { return std::string(CNoxString((LPCWSTR)s, CP_UTF8).c_str()); }

// "name:KIND:value" per node, children in braces, siblings joined by "|".
template <class NODE>
std::string Dump(NODE* node)
{
    std::string out;
    for (int i = 0; i < node->m_Children.GetSize(); ++i) {
        NODE* c = node->m_Children.GetAt(i);
        if (i)
            out += "|";
        out += JSONS(c->m_strName) + ":" + JSONS(c->m_strKind) + ":" + JSONS(c->m_strValue);
        if (c->m_Children.GetSize())
            out += "{" + Dump(c) + "}";
    }
    return out;
}

std::string NoxDump(const char* text, bool* ok = nullptr)
{
    CNoxJSON j;
    bool r = j.FromString(text);
    if (ok)
        *ok = r;
    return Dump(j.GetRoot());
}

std::string QorDump(const char* text, bool* ok = nullptr)
{
    CQorJSON j;
    bool r = j.FromString(CString(CNoxString(text).GetUnicode()));
    if (ok)
        *ok = r;
    return Dump(j.GetRoot());
}

std::string Nested(int depth, const char* open, const char* close)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += "1";
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}
} // namespace

// Both readers share these results.
TEST(Json, KindsValuesAndFailures)
{
    const struct
    {
        const char* text;
        bool ok;
        const char* tree;
    } cases[] = {
        {"{}", true, ""},
        {"", false, ""},
        {"abc", false, ""},
        {"} {", false, ""},
        {"x {\"a\":1} y", true, "a:INTEGER:1"},
        {"{\"a\":1,\"b\":\"x\",\"c\":true,\"d\":-2.5,\"e\":null,\"f\":TRUE}", true,
         "a:INTEGER:1|b:STRING:x|c:BOOL:true|d:DECIMAL:-2.5|e::null|f:BOOL:TRUE"},
        {"{\"a\":,\"b\":2}", true, "a:INTEGER:|b:INTEGER:2"},
        {"{\"o\":{\"x\":1},\"b\":2}", true, "o:OBJECT:{x:INTEGER:1}|b:INTEGER:2"},
        {"{\"a\":[{\"x\":1},{\"x\":2}]}", true,
         "a:ARRAY:[{\"x\":1},{\"x\":2}]{x:INTEGER:1}|a:ARRAY:{\"x\":2}{x:INTEGER:2}"},
        {"{\"a\":[1,2]}", true, "a:ARRAY:[1,2]"},
        {"{\"a\":[]}", true, ""},
        {"{\"a\":[ ]}", true, "a:ARRAY:[ ]"},
        {"{\"s\":\"a,b}c]d{\"}", true, "s:STRING:a,b}c]d{"},
        {"{\"s\":\"\"}", true, "s:STRING:"},
        {"{\"a\"}", false, ""},
        {"{\"a\":}", false, ""},
        {"{\"o\":{\"a\"},\"b\":1}", false, "o:OBJECT:"},
        // A nested array inside an array element is read whole.
        {"{\"a\":[{\"b\":[1,2]},{\"c\":3}],\"d\":4}", true,
         "a:ARRAY:[{\"b\":[1,2]},{\"c\":3}]{b:ARRAY:[1,2]}|a:ARRAY:{\"c\":3}{c:INTEGER:3}|d:INTEGER:4"},
        // Escapes are decoded, and an escaped quote does not end the value.
        {"{\"p\":\"p\\\"q\",\"n\":1}", true, "p:STRING:p\"q|n:INTEGER:1"},
        {"{\"e\":\"\\\\ \\/ \\t\\u0041\"}", true, "e:STRING:\\ / \tA"},
        {"{\"k\\\"ey\":1,\"a:b\":2}", true, "k\"ey:INTEGER:1|a:b:INTEGER:2"},
        {"{\"bad\":\"\\x\\u12\"}", true, "bad:STRING:\\x\\u12"},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(c.tree, NoxDump(c.text, &ok)) << c.text;
        EXPECT_EQ(c.ok, ok) << c.text;
        ok = !c.ok;
        EXPECT_EQ(c.tree, QorDump(c.text, &ok)) << c.text;
        EXPECT_EQ(c.ok, ok) << c.text;
    }
}

// Each reader keeps its own number rules.
TEST(Json, NumberRules)
{
    const struct
    {
        const char* value;
        const char* nox;
        const char* qor;
    } cases[] = {
        {"0x1F", "INTEGER", ""}, {"0x12", "INTEGER", "INTEGER"}, {"-3", "INTEGER", "INTEGER"},
        {"1.5", "DECIMAL", "DECIMAL"}, {"abc", "INTEGER", ""}, {"1e5", "INTEGER", ""},
{"12h", "INTEGER", ""}, {"null", "", ""}, {"nix", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = std::string("{\"a\":") + c.value + "}";
        EXPECT_EQ(std::string("a:") + c.nox + ":" + c.value, NoxDump(text.c_str())) << c.value;
        EXPECT_EQ(std::string("a:") + c.qor + ":" + c.value, QorDump(text.c_str())) << c.value;
    }
}

TEST(Json, EscapedUnicodeDecodesToEachStringType)
{
    const char* text = "{\"u\":\"\\u00e4\\u20ac\\ud83d\\ude00\\ud800x\"}";
    CNoxJSON n;
    ASSERT_TRUE(n.FromString(text));
    EXPECT_EQ("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDx", JSONS(n.GetPath("u")->m_strValue));
    CQorJSON q;
    ASSERT_TRUE(q.FromString(CString(text)));
    EXPECT_EQ(CString(L"\x00E4\x20AC\xD83D\xDE00\xD800x"), q.GetPath(L"u")->m_strValue);
}

TEST(Json, Paths)
{
    CNoxJSON j;
    ASSERT_TRUE(j.FromString("{\"o\":{\"x\":1},\"a\":{\"a\":2},"
                             "\"value\":[{\"Numerator\":7,\"k\":1},{\"Numerator\":8}]}"));
    const struct
    {
        const char* path;
        const char* found; // "name:value" or "" for none
    } cases[] = {
        {"[ROOT]", "[ROOT]:"}, {"o/x", "x:1"}, {" o / x ", "x:1"}, {"nothing", ""}, {"a/a", "a:"},
        {"value/Numerator", "Numerator:7"}, {"value[1]", "value:[{\"Numerator\":7,\"k\":1},{\"Numerator\":8}]"},
        {"value[0]/Numerator", "Numerator:7"}, {"value[1]/k", "k:1"}, {"value[5]", ""}, {"o[0]/x", "x:1"},
    };
    for (const auto& c : cases) {
        CNoxJSON::JSON_VAR* v = j.GetPath(c.path);
        EXPECT_EQ(c.found, v ? JSONS(v->m_strName) + ":" + JSONS(v->m_strValue) : std::string()) << c.path;
    }
    CQorJSON q;
    ASSERT_TRUE(q.FromString(L"{\"error\":{\"code\":-1,\"message\":{\"value\":\"text\"}}}"));
    EXPECT_EQ("error:OBJECT:{code:INTEGER:-1|message:OBJECT:{value:STRING:text}}", Dump(q.GetRoot()));
    ASSERT_NE(nullptr, q.GetPath(L"error/message/value"));
    EXPECT_EQ(CString(L"text"), q.GetPath(L"error/message/value")->m_strValue);
}

TEST(Json, WriterTextFormAndRoundTrip)
{
    CNoxJSON j;
    j.I_AddChild("s", "string", "v");
    j.I_AddChild("n", "INTEGER", "5");
    EXPECT_EQ("{\r\n\t\"s\" : \"v\",\r\n\t\"n\" : 5\r\n}", JSONS(j.ToString()));

    CNoxJSON o;
    ASSERT_TRUE(o.FromString("{\"o\":{\"x\":1}}"));
    const char* expected = "{\r\n\t\"o\" : \r\n\t{\r\n\t\t\"x\" : 1\r\n\t}\r\n}";
    EXPECT_EQ(expected, JSONS(o.ToString()));
    CNoxJSON again;
    ASSERT_TRUE(again.FromString(o.ToString()));
    EXPECT_EQ(Dump(o.GetRoot()), Dump(again.GetRoot()));

    // Both writers give the same text for the same tree.
    const char* text = "{\"a\":[{\"x\":1},{\"x\":\"y\"}],\"o\":{\"b\":true,\"n\":null},\"e\":\"q\\\"\\n\"}";
    CNoxJSON nt;
    CQorJSON qt;
    ASSERT_TRUE(nt.FromString(text));
    ASSERT_TRUE(qt.FromString(CString(text)));
    EXPECT_EQ(JSONS(nt.ToString()), JSONS(qt.ToString()));
    EXPECT_NE(std::string::npos, JSONS(nt.ToString()).find("\t\"e\" : \"q\\\"\\n\"\r\n}"));
}

// Arrays read and written again keep their form: an array of values as it
// was read, the element nodes of one member as one array of objects.
TEST(Json, ArraysRoundTrip)
{
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        {"{\"a\":[1,2]}", "{\r\n\t\"a\" : [1,2]\r\n}"},
        {"{\"a\":[ \"x\" , true ]}", "{\r\n\t\"a\" : [ \"x\" , true ]\r\n}"},
        {"{\"b\":[{\"c\":1}]}", "{\r\n\t\"b\" : \r\n[\t{\r\n\t\t\"c\" : 1\r\n\t}]\r\n\r\n}"},
        {"{\"b\":[{\"c\":1},{\"c\":2}],\"d\":3}",
         "{\r\n\t\"b\" : \r\n[\t{\r\n\t\t\"c\" : 1\r\n\t},\r\n\t{\r\n\t\t\"c\" : 2\r\n\t}]\r\n,\r\n\t\"d\" : 3\r\n}"},
    };
    for (const auto& c : cases) {
        CNoxJSON n;
        ASSERT_TRUE(n.FromString(c.text)) << c.text;
        EXPECT_EQ(c.written, JSONS(n.ToString())) << c.text;
        CQorJSON q;
        ASSERT_TRUE(q.FromString(CString(c.text))) << c.text;
        EXPECT_EQ(c.written, JSONS(q.ToString())) << c.text;
        CNoxJSON back;
        ASSERT_TRUE(back.FromString(n.ToString())) << c.text;
        EXPECT_EQ(JSONS(n.ToString()), JSONS(back.ToString())) << c.text;
    }
}

// An array of many objects: each element node holds its own text, so the
// tree is as big as the text (every node held the whole array before).
TEST(Json, ArrayElementsHoldTheirOwnText)
{
    std::string text = "{\"value\":[";
    for (int i = 0; i < 2000; ++i)
        text += (i ? "," : "") + std::string("{\"ItemCode\":\"A") + std::to_string(i) + "\",\"n\":" + std::to_string(i) + "}";
    text += "]}";
    CNoxJSON j;
    ASSERT_TRUE(j.FromString(text.c_str()));
    ASSERT_EQ(2000, j.GetChildCount());
    size_t held = 0;
    for (int i = 0; i < j.GetChildCount(); ++i)
        held += (size_t)j.GetChild(i)->m_strValue.GetLength();
    EXPECT_LT(held, 3 * text.size());
    EXPECT_EQ("{\"ItemCode\":\"A1999\",\"n\":1999}", JSONS(j.GetChild(1999)->m_strValue));
    EXPECT_EQ("A1999", JSONS(j.GetChild(1999)->GetChild(0)->m_strValue));
    EXPECT_EQ("0", JSONS(j.GetPath("value/n")->m_strValue));
}

// Refusing a text nested past the limit makes no node at all.
TEST(Json, TooDeepIsRefusedBeforeReading)
{
    std::string deep = "{\"first\":1," + Nested(30000, "\"a\":{", "}") + "}";
    CNoxJSON j;
    EXPECT_FALSE(j.FromString(deep.c_str()));
    EXPECT_EQ(0, j.GetChildCount());
    // A string value holding braces does not count as nesting.
    std::string braces = "{\"s\":\"" + std::string(1000, '{') + "\"}";
    ASSERT_TRUE(j.FromString(braces.c_str()));
    EXPECT_EQ(std::string(1000, '{'), JSONS(j.GetPath("s")->m_strValue));
}

TEST(Json, WriterEscapesWhatWouldBreakTheText)
{
    CNoxJSON j;
    j.I_AddChild("q\"k", "STRING", "a\"b\\c\x01\t\r\n\b\f/");
    j.I_AddChild("inject", "STRING", "x\",\"admin\":\"true");
    EXPECT_EQ("{\r\n\t\"q\\\"k\" : \"a\\\"b\\\\c\\u0001\\t\\r\\n\\b\\f/\",\r\n"
              "\t\"inject\" : \"x\\\",\\\"admin\\\":\\\"true\"\r\n}",
              JSONS(j.ToString()));
    CNoxJSON back;
    ASSERT_TRUE(back.FromString(j.ToString()));
    EXPECT_EQ(Dump(j.GetRoot()), Dump(back.GetRoot()));
    EXPECT_EQ(2, back.GetChildCount());
}

TEST(Json, FromStringAppendsAndResetClears)
{
    CNoxJSON j;
    ASSERT_TRUE(j.FromString("{\"a\":1}"));
    ASSERT_TRUE(j.FromString("{\"b\":2}"));
    EXPECT_EQ("a:INTEGER:1|b:INTEGER:2", Dump(j.GetRoot()));
    CNoxJSON copy(j);
    j.m_strName = "other";
    j.Reset();
    EXPECT_EQ("[ROOT]", JSONS(j.m_strName));
    EXPECT_EQ(0, j.GetChildCount());
    EXPECT_EQ("a:INTEGER:1|b:INTEGER:2", Dump(copy.GetRoot()));
    CNoxJSON assigned;
    assigned.FromString("{\"z\":0}");
    assigned = copy;
    EXPECT_EQ("a:INTEGER:1|b:INTEGER:2", Dump(assigned.GetRoot()));
    // The parser on a node of its own, as the clients call it.
    CNoxJSON::JSON_VAR* b = assigned.GetPath("b");
    CNoxString sub = "{\"c\":3}";
    EXPECT_TRUE(assigned.I_ResolveJson(b, sub));
    EXPECT_EQ("c:INTEGER:3", Dump(b));
    CNoxString value = "\"v,w\" , rest";
    EXPECT_EQ("\"v,w\"", JSONS(assigned.I_ReadValue(value)));
    EXPECT_EQ(" rest", JSONS(value));
    CNoxString scope = "{a{b}c} tail";
    EXPECT_EQ("a{b}c", JSONS(assigned.I_ReadScope(scope)));
    EXPECT_EQ(" tail", JSONS(scope));
}

TEST(Json, NestingIsCappedAt256Levels)
{
    // The outermost object and 255 member objects in each other: 256 levels.
    std::string okText = "{\"r\":" + Nested(255, "{\"a\":", "}") + "}";
    CNoxJSON j;
    EXPECT_TRUE(j.FromString(okText.c_str()));
    std::string deep = "{\"r\":" + Nested(256, "{\"a\":", "}") + "}";
    CNoxJSON d;
    EXPECT_FALSE(d.FromString(deep.c_str()));
    CQorJSON qd;
    EXPECT_FALSE(qd.FromString(CString(deep.c_str())));
    // Arrays of objects nest as well, and their failures are not ignored.
    std::string arrays = "{\"r\":" + Nested(400, "[{\"a\":", "}]") + "}";
    CNoxJSON a;
    EXPECT_FALSE(a.FromString(arrays.c_str()));
    CQorJSON q;
    std::string attack = Nested(20000, "{\"a\":", "}");
    EXPECT_FALSE(q.FromString(CString(attack.c_str())));
    EXPECT_FALSE(CNoxJSON().FromString(attack.c_str()));
}

TEST(Json, Rfc8259Examples)
{
    std::string image = coretest::ReadAll(coretest::Fixture(L"json_rfc8259_image.json"));
    ASSERT_FALSE(image.empty());
    CNoxJSON j;
    ASSERT_TRUE(j.FromString(image.c_str()));
    EXPECT_EQ("View from 15th Floor", JSONS(j.GetPath("Image/Title")->m_strValue));
    EXPECT_EQ("http://www.example.com/image/481989943", JSONS(j.GetPath("Image/Thumbnail/Url")->m_strValue));
    EXPECT_EQ("125", JSONS(j.GetPath("Image/Thumbnail/Height")->m_strValue));
    EXPECT_EQ("BOOL", JSONS(j.GetPath("Image/Animated")->m_strKind));
    EXPECT_EQ("[116, 943, 234, 38793]", JSONS(j.GetPath("Image/IDs")->m_strValue));
    CQorJSON q;
    ASSERT_TRUE(q.FromString(CString(image.c_str())));
    EXPECT_EQ(CString(L"800"), q.GetPath(L"Image/Width")->m_strValue);

    // The top-level array and the bare values are no objects: the reader
    // ends without fault.
    std::string places = coretest::ReadAll(coretest::Fixture(L"json_rfc8259_array.json"));
    ASSERT_FALSE(places.empty());
    CNoxJSON p;
    p.FromString(places.c_str());
    for (const char* bare : {"\"Hello world!\"", "42", "true"})
        EXPECT_FALSE(CNoxJSON().FromString(bare)) << bare;
}

// Written for the python check beside these tests: each class writes the
// texts it is given, the ctest case reads them with python's json module.
TEST(JsonPythonCheck, WriteSamples)
{
    const wchar_t* folder = _wgetenv(L"KELMIO_JSON_SAMPLES");
    if (!folder)
        GTEST_SKIP() << "KELMIO_JSON_SAMPLES not set";
    const wchar_t* texts[] = {L"plain", L"quote \" and backslash \\", L"line\r\nbreak\ttab\x01\x1F",
                              L"Umlaute \x00E4\x00F6\x00FC\x00DF \x20AC", L"</script>{\"x\":1}"};
    CQorJSON q;
    CNoxJSON n;
    for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
        CString name;
        name.Format(L"t%d", (int)i);
        q.I_AddChild(name, L"STRING", texts[i]);
        n.I_AddChild(CNoxString(name, CP_UTF8), "STRING", CNoxString(texts[i], CP_UTF8));
    }
    q.I_AddChild(L"n", L"INTEGER", L"-12");
    q.I_AddChild(L"o", L"OBJECT", L"");
    q.GetPath(L"o")->I_AddChild(L"k\"ey", L"BOOL", L"true");
    n.I_AddChild("n", "INTEGER", "-12");

    CString base = folder;
    // Arrays read and written back: python reads the text equal to this one.
    CNoxJSON arrays;
    ASSERT_TRUE(arrays.FromString("{\"a\":[1,2],\"b\":[{\"c\":1}]}"));
    ASSERT_TRUE(coretest::WriteAll(base + L"\\arrays.json", arrays.ToString().c_str()));
    std::string qText = CNoxString(q.ToString(), CP_UTF8).c_str();
    ASSERT_TRUE(coretest::WriteAll(base + L"\\qor.json", qText));
    ASSERT_TRUE(coretest::WriteAll(base + L"\\nox.json", n.ToString().c_str()));

    // Both read their own text back to the same tree.
    CQorJSON qBack;
    ASSERT_TRUE(qBack.FromString(q.ToString()));
    EXPECT_EQ(Dump(q.GetRoot()), Dump(qBack.GetRoot()));
    CNoxJSON nBack;
    ASSERT_TRUE(nBack.FromString(n.ToString()));
    EXPECT_EQ(Dump(n.GetRoot()), Dump(nBack.GetRoot()));
}
