// The help file reader on the hand-written fixtures under testdata/toolkit.
#include <gtest/gtest.h>
#include "HelpSystem.h"
#include "CoreTestUtil.h"
#include <string>
#include <vector>

namespace {

CString HelpFixture(LPCWSTR name)
{
    CString path = CString(KELMIO_TESTDATA "/toolkit/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

typedef CHelpSystem::CTopic Topic;

// The bold run tag of the fixture's FORMAT line, between its two BELs.
const wchar_t* const kBold = L"\a{0:16777215:Arial:16:0:700:0:0:0}\a";

void ExpectBasicTree(CHelpSystem& help)
{
    Topic* root = help.GetRoot();
    ASSERT_EQ(1, root->m_Children.GetSize());
    Topic* start = root->m_Children[0];
    EXPECT_EQ(CString(L"Start"), start->m_sTitle);
    EXPECT_EQ(10, start->m_nId);
    EXPECT_EQ(CString(L"Text ") + kBold + L"\r\n    t\r\n", start->m_sText);
    ASSERT_EQ(1, start->m_Children.GetSize());
    Topic* details = start->m_Children[0];
    EXPECT_EQ(CString(L"Details"), details->m_sTitle);
    EXPECT_EQ(11, details->m_nId);
    EXPECT_EQ(CString(L"More\r\n"), details->m_sText);
    EXPECT_EQ(0, details->m_Children.GetSize());
    EXPECT_EQ(nullptr, root->FindByTitle(L"Orphan"));
    EXPECT_EQ(nullptr, root->FindById(12));
}

} // namespace

TEST(HelpFile, ReadsTopicsFormatsAndDropsOrphans)
{
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(HelpFixture(L"help_basic.qhf")));
    ExpectBasicTree(help);
}

TEST(HelpFile, LastLineWithoutLineFeedReadsTheSame)
{
    std::string data = coretest::ReadAll(HelpFixture(L"help_basic.qhf"));
    ASSERT_EQ('\n', data.back());
    data.pop_back();
    coretest::TempDir dir(L"kelmio_help");
    CString path = dir.File(L"nolf.qhf");
    ASSERT_TRUE(coretest::WriteAll(path, data));
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(path));
    ExpectBasicTree(help);
}

// Files whose last line is one character without line feed. Such a line can
// never end a topic (only an ENDENTRY does), so it joins no topic's text: the
// reader reads it, keeps going to the end and leaves the tree as it was; a
// one-character text line before a closing ENDENTRY without LF stays whole.
TEST(HelpFile, LastLineOfOneCharacterWithoutLineFeed)
{
    std::string basic = coretest::ReadAll(HelpFixture(L"help_basic.qhf"));
    ASSERT_EQ('\n', basic.back());
    struct Case {
        const char* name;
        std::string data;
        bool basicTree;
        const wchar_t* onlyText; // text of the one topic otherwise
    } cases[] = {
        {"text after the last topic", basic + "x", true, nullptr},
        {"a hash alone", basic + "#", true, nullptr},
        {"a comment mark alone", basic + ";", true, nullptr},
        {"inside an open topic", basic + "#ENTRY:0:30:Offen\nq", true, nullptr},
        {"one letter, then ENDENTRY", "#ENTRY:0:1:A\nq\n#ENDENTRY", false, L"q\r\n"},
        {"CR LF, one letter, ENDENTRY", "#ENTRY:0:1:A\r\nq\r\n#ENDENTRY", false, L"q\r\n"},
    };
    coretest::TempDir dir(L"kelmio_help");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = dir.File(CString(L"last") + CString(std::to_wstring(n++).c_str()) + L".qhf");
        ASSERT_TRUE(coretest::WriteAll(path, c.data));
        CHelpSystem help;
        ASSERT_TRUE(help.LoadFromFile(path));
        if (c.basicTree) {
            ExpectBasicTree(help);
            continue;
        }
        Topic* root = help.GetRoot();
        ASSERT_EQ(1, root->m_Children.GetSize());
        EXPECT_EQ(1, root->m_Children[0]->m_nId);
        EXPECT_EQ(CString(c.onlyText), root->m_Children[0]->m_sText);
    }
}

TEST(HelpFile, DirectivesOrderAndTextRules)
{
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(HelpFixture(L"help_rules.qhf")));
    Topic* root = help.GetRoot();
    // The ENDENTRY before any ENTRY adds nothing; Vorgriff names a parent
    // that ends only after it and is dropped.
    ASSERT_EQ(3, root->m_Children.GetSize());
    Topic* zweig = root->m_Children[0];
    EXPECT_EQ(CString(L"Zweig"), zweig->m_sTitle);
    EXPECT_EQ(0x14, zweig->m_nId);
    // Ended before the FORMAT lines, the comment left out.
    EXPECT_EQ(CString(L"X und Y\r\n"), zweig->m_sText);
    Topic* blatt = root->m_Children[1];
    EXPECT_EQ(CString(L"Blatt"), blatt->m_sTitle);
    // X first, then Y, whose value names X but comes after X's turn.
    EXPECT_EQ(CString(L"\a{255:16777215:Arial:16:0:400:1:0:0}\a und \aX!\a\r\n"), blatt->m_sText);
    Topic* spaet = root->m_Children[2];
    EXPECT_EQ(CString(L"Spaet"), spaet->m_sTitle);
    EXPECT_EQ(22, spaet->m_nId);
    // "outside" stood between an ENDENTRY and the next ENTRY.
    EXPECT_EQ(CString(), spaet->m_sText);
    EXPECT_EQ(nullptr, root->FindByTitle(L"Vorgriff"));
    // CR LF lines: the CRs go, the tab becomes four blanks.
    ASSERT_EQ(1, zweig->m_Children.GetSize());
    EXPECT_EQ(CString(L"Unter"), zweig->m_Children[0]->m_sTitle);
    EXPECT_EQ(CString(L"Tab    here\r\n"), zweig->m_Children[0]->m_sText);
    EXPECT_EQ(zweig->m_Children[0], root->FindById(24));
}

TEST(HelpFile, MissingFileOrEmptyPathGiveFalseAndAnEmptyTree)
{
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(HelpFixture(L"help_basic.qhf")));
    EXPECT_FALSE(help.LoadFromFile(HelpFixture(L"no_such_help.qhf")));
    EXPECT_EQ(0, help.GetRoot()->m_Children.GetSize());
    ASSERT_TRUE(help.LoadFromFile(HelpFixture(L"help_basic.qhf")));
    EXPECT_FALSE(help.LoadFromFile(CString()));
    EXPECT_EQ(0, help.GetRoot()->m_Children.GetSize());
}

TEST(HelpFile, TopicSearchAndStableSort)
{
    CHelpSystem help;
    const wchar_t* titles[] = {L"Kabel", L"Anschluss", L"Kabel", L"Bus"};
    for (int i = 0; i < 4; i++) {
        Topic* t = help.AddEntry();
        t->m_sTitle = titles[i];
        t->m_nId = i + 1;
    }
    Topic* root = help.GetRoot();
    Topic* deep = root->m_Children[3]->AddChild();
    deep->m_sTitle = L"Tief";
    deep->m_nId = 9;
    EXPECT_EQ(deep, root->FindById(9));
    EXPECT_EQ(deep, root->FindByTitle(L"Tief"));
    EXPECT_EQ(nullptr, root->FindByTitle(L"tief"));
    // Searched from the last child: the second "Kabel" is found.
    EXPECT_EQ(3, root->FindByTitle(L"Kabel")->m_nId);

    root->SortChildren(true);
    int ascending[] = {2, 4, 1, 3};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ascending[i], root->m_Children[i]->m_nId) << i;
    root->SortChildren(false);
    int descending[] = {1, 3, 4, 2};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(descending[i], root->m_Children[i]->m_nId) << i;
    help.Reset();
    EXPECT_EQ(0, root->m_Children.GetSize());
}

TEST(HelpFile, DuplicateIdsFindTheParentTheRootSearchFinds)
{
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(HelpFixture(L"help_duplicate_ids.qhf")));
    Topic* root = help.GetRoot();
    ASSERT_EQ(3, root->m_Children.GetSize());
    Topic* b = root->m_Children[1];
    Topic* d = root->m_Children[2];
    EXPECT_EQ(0, root->m_Children[0]->m_Children.GetSize());
    ASSERT_EQ(1, b->m_Children.GetSize());
    EXPECT_EQ(CString(L"C"), b->m_Children[0]->m_sTitle);
    ASSERT_EQ(1, d->m_Children.GetSize());
    Topic* e = d->m_Children[0];
    ASSERT_EQ(2, e->m_Children.GetSize());
    EXPECT_EQ(CString(L"F"), e->m_Children[0]->m_sTitle);
    EXPECT_EQ(CString(L"H"), e->m_Children[1]->m_sTitle);
    ASSERT_EQ(1, e->m_Children[0]->m_Children.GetSize());
    EXPECT_EQ(CString(L"G"), e->m_Children[0]->m_Children[0]->m_sTitle);
    EXPECT_EQ(e, root->FindById(1));
}

TEST(HelpFile, FormatsActOneAfterTheOther)
{
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(HelpFixture(L"help_format_chain.qhf")));
    ASSERT_EQ(1, help.GetRoot()->m_Children.GetSize());
    const CString q = L"\a{0:0:Arial:16:0:700:0:0:0}\a";
    EXPECT_EQ(CString(L"\a{255:0:Arial:16:0:400:1:0:0}") + q + L"\a und " + q + L"\r\n",
              help.GetRoot()->m_Children[0]->m_sText);
}

// A chain of topics, each the child of the one before: read, searched and
// taken down without running out of stack.
TEST(HelpFile, DeepChainOfTopics)
{
    const int depth = 100000;
    std::string data;
    data.reserve((size_t)depth * 28);
    for (int i = 1; i <= depth; ++i)
        data += "#ENTRY:" + std::to_string(i - 1) + ":" + std::to_string(i) + ":T" + std::to_string(i) +
                "\n#ENDENTRY\n";
    coretest::TempDir dir(L"kelmio_help");
    CString path = dir.File(L"chain.qhf");
    ASSERT_TRUE(coretest::WriteAll(path, data));
    {
        CHelpSystem help;
        ASSERT_TRUE(help.LoadFromFile(path));
        Topic* topic = help.GetRoot();
        int levels = 0;
        while (topic->m_Children.GetSize() == 1) {
            topic = topic->m_Children[0];
            ++levels;
        }
        EXPECT_EQ(depth, levels);
        EXPECT_EQ(depth, topic->m_nId);
        EXPECT_EQ(topic, help.GetRoot()->FindById(depth));
        EXPECT_EQ(topic, help.GetRoot()->FindByTitle(L"T100000"));
        EXPECT_TRUE(help.LoadFromFile(path)) << "the old tree is taken down first";
    } // and here by the destructor
}

// Many definitions over a long topic: each name's turn comes in the order
// of definition; names that never stand in the text change nothing.
TEST(HelpFile, ManyFormatsOverALongTopic)
{
    std::string data;
    const int formats = 20000, words = 100000;
    for (int i = 0; i < formats; ++i)
        data += "#FORMAT: $F" + std::to_string(i) + "$ = {" + std::to_string(i) + ":0:Arial:16:0:400:0:0:0}\n";
    data += "#ENTRY:0:1:Lang\n";
    for (int i = 0; i < words; ++i)
        data += (i % 10000 == 0) ? "$F" + std::to_string(i / 10000 * 7) + "$\n" : "wort\n";
    data += "#ENDENTRY\n";
    coretest::TempDir dir(L"kelmio_help");
    CString path = dir.File(L"formats.qhf");
    ASSERT_TRUE(coretest::WriteAll(path, data));
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(path));
    ASSERT_EQ(1, help.GetRoot()->m_Children.GetSize());
    const CString& text = help.GetRoot()->m_Children[0]->m_sText;
    CString expected;
    for (int i = 0; i < words; ++i) {
        if (i % 10000 == 0)
            expected.AppendFormat(L"\a{%d:0:Arial:16:0:400:0:0:0}\a\r\n", i / 10000 * 7);
        else
            expected += L"wort\r\n";
    }
    // Compared whole, not printed: the text runs to some 600,000 characters.
    EXPECT_TRUE(expected == text);
    EXPECT_EQ(-1, text.Find(L"$F"));
}

namespace {

// Files of many repeated ids and names, made from a fixed seed, read by the
// reader and by the plain rules it keeps: each parent looked up by a search
// from the root of the tree read so far, each definition replacing its name
// in the text in its turn.
struct GeneratedHelp
{
    struct Entry
    {
        int parent, id;
        std::string title, text;
    };
    std::vector<std::pair<std::string, std::string>> formats;
    std::vector<Entry> entries;

    std::string File() const
    {
        std::string data;
        for (const auto& f : formats)
            data += "#FORMAT: " + f.first + " = " + f.second + "\n";
        for (const Entry& e : entries)
            data += "#ENTRY:" + std::to_string(e.parent) + ":" + std::to_string(e.id) + ":" + e.title + "\n" +
                    e.text + "#ENDENTRY\n";
        return data;
    }

    // The tree as the plain rules give it, under root.
    void Expected(Topic& root) const
    {
        for (const Entry& e : entries) {
            Topic* parent = e.parent == 0 ? &root : root.FindById(e.parent);
            if (!parent)
                continue;
            CString text;
            size_t from = 0;
            while (from < e.text.size()) {
                size_t end = e.text.find('\n', from);
                text += CString(e.text.substr(from, end - from).c_str()) + L"\r\n";
                from = end + 1;
            }
            for (const auto& f : formats)
                text.Replace(CString(f.first.c_str()), L"\a" + CString(f.second.c_str()) + L"\a");
            text.Replace(L"\t", L"    ");
            Topic* topic = parent->AddChild();
            topic->m_nId = e.id;
            topic->m_sTitle = CString(e.title.c_str());
            topic->m_sText = text;
        }
    }
};

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); i++)
        out += (char)text[i];
    return out;
}

// The first difference of two trees, walked side by side; empty if none.
std::string TreeDifference(Topic& expected, Topic& read)
{
    std::vector<std::pair<Topic*, Topic*>> pending{{&expected, &read}};
    while (!pending.empty()) {
        Topic* e = pending.back().first;
        Topic* r = pending.back().second;
        pending.pop_back();
        if (e->m_nId != r->m_nId || e->m_sTitle != r->m_sTitle || e->m_sText != r->m_sText ||
            e->m_Children.GetSize() != r->m_Children.GetSize())
            return "topic " + std::to_string(e->m_nId) + " (" + Narrow(e->m_sTitle) + ") read as " +
                   std::to_string(r->m_nId) + " (" + Narrow(r->m_sTitle) + ") with " +
                   std::to_string(r->m_Children.GetSize()) + " of " + std::to_string(e->m_Children.GetSize()) +
                   " children";
        for (int i = 0; i < e->m_Children.GetSize(); i++)
            pending.push_back({e->m_Children[i], r->m_Children[i]});
    }
    return std::string();
}

std::string ReadAndCompare(const GeneratedHelp& generated)
{
    coretest::TempDir dir(L"kelmio_help");
    CString path = dir.File(L"generated.qhf");
    if (!coretest::WriteAll(path, generated.File()))
        return "not written";
    CHelpSystem help;
    if (!help.LoadFromFile(path))
        return "not read";
    Topic expected;
    generated.Expected(expected);
    return TreeDifference(expected, *help.GetRoot());
}

} // namespace

// Ids and names used again and again, parents that come before, after or
// not at all, replacements that hold names defined later or once more.
TEST(HelpFile, RepeatedIdsAndNamesReadAsThePlainRulesGive)
{
    const char* names[] = {"$A$", "$B$", "AB", "$A", "B$"};
    const char* words[] = {"wort", "$A$", "$B$", "AB", "x$A", "B$y", "\tTab", "$A$B$"};
    for (unsigned seed : {1u, 7u, 1234u, 99991u}) {
        unsigned state = seed;
        auto next = [&state](unsigned range) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % range;
        };
        GeneratedHelp g;
        for (int i = 0; i < 30; i++) {
            std::string value = "{" + std::to_string(i) + ":0:Arial:16:0:400:0:0:0}";
            if (next(2))
                value += names[next(5)];
            g.formats.push_back({names[next(5)], value});
        }
        for (int i = 0; i < 400; i++) {
            GeneratedHelp::Entry e;
            e.parent = (int)next(4) == 0 ? 0 : (int)next(25);
            e.id = 1 + (int)next(20);
            e.title = "T" + std::to_string(i);
            for (unsigned w = next(6); w > 0; w--)
                e.text += std::string(words[next(8)]) + " " + words[next(8)] + "\n";
            g.entries.push_back(e);
        }
        EXPECT_EQ(std::string(), ReadAndCompare(g)) << "seed " << seed;
    }
}

// The shapes that once took the reader many seconds, smaller: one name
// defined again and again, and one id given again below each topic of a
// chain, the first of them staying the one a parent is looked up as.
TEST(HelpFile, OneNameDefinedOftenAndOneIdAlongAChain)
{
    GeneratedHelp names;
    for (int i = 0; i < 2000; i++)
        names.formats.push_back({"$F$", i % 3 ? "{" + std::to_string(i) + "}" : "{" + std::to_string(i) + "}$F$"});
    GeneratedHelp::Entry text{0, 1, "Lang", ""};
    for (int i = 0; i < 5000; i++)
        text.text += i % 100 == 0 ? "$F$\n" : "wort\n";
    names.entries.push_back(text);
    EXPECT_EQ(std::string(), ReadAndCompare(names));

    GeneratedHelp chain;
    const int depth = 2000;
    for (int i = 1; i <= depth; i++)
        chain.entries.push_back({i - 1, i, "T" + std::to_string(i), ""});
    for (int i = depth; i >= 1; i -= 3)
        chain.entries.push_back({i, 999999, "R" + std::to_string(i), ""});
    for (int i = 1; i <= depth; i += 7)
        chain.entries.push_back({i, 999999, "S" + std::to_string(i), ""});
    for (int i = 0; i < 50; i++)
        chain.entries.push_back({999999, 999999, "U" + std::to_string(i), ""});
    EXPECT_EQ(std::string(), ReadAndCompare(chain));
}
