// The help file reader of CHelpSystem and its topic tree.
#include "HelpSystem.h"
#include "StringHelper.h"
#include "XMemFile.h"
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---- CHelpSystem::CTopic ------------------------------------------------------------

CHelpSystem::CTopic::CTopic() : m_nId(0) {}

CHelpSystem::CTopic::~CTopic() { RemoveAll(); }

CHelpSystem::CTopic* CHelpSystem::CTopic::AddChild()
{
    CTopic* child = new CTopic();
    m_Children.Add(child);
    return child;
}

// A help file may chain its topics as deep as it likes: the tree is taken
// down and searched with a list of its own, not on the stack.
void CHelpSystem::CTopic::RemoveAll()
{
    std::vector<CTopic*> pending;
    for (int i = 0; i < m_Children.GetSize(); i++)
        pending.push_back(m_Children[i]);
    m_Children.RemoveAll();
    while (!pending.empty()) {
        CTopic* topic = pending.back();
        pending.pop_back();
        for (int i = 0; i < topic->m_Children.GetSize(); i++)
            pending.push_back(topic->m_Children[i]);
        topic->m_Children.RemoveAll();
        delete topic;
    }
}

namespace {
// This topic, then each child from the last to the first, depth first: the
// first topic of that walk that matches.
template <typename MATCH> CHelpSystem::CTopic* FindInWalk(CHelpSystem::CTopic* start, MATCH match)
{
    std::vector<CHelpSystem::CTopic*> pending{start};
    while (!pending.empty()) {
        CHelpSystem::CTopic* topic = pending.back();
        pending.pop_back();
        if (match(topic))
            return topic;
        // The last child is taken next.
        for (int i = 0; i < topic->m_Children.GetSize(); i++)
            pending.push_back(topic->m_Children[i]);
    }
    return nullptr;
}
} // namespace

CHelpSystem::CTopic* CHelpSystem::CTopic::FindById(int id)
{
    return FindInWalk(this, [id](const CTopic* t) { return t->m_nId == id; });
}

CHelpSystem::CTopic* CHelpSystem::CTopic::FindByTitle(CString title)
{
    return FindInWalk(this, [&title](const CTopic* t) { return t->m_sTitle == title; });
}

void CHelpSystem::CTopic::SortChildren(bool ascending)
{
    std::vector<CTopic*> order;
    for (int i = 0; i < m_Children.GetSize(); i++)
        order.push_back(m_Children[i]);
    std::stable_sort(order.begin(), order.end(), [ascending](const CTopic* a, const CTopic* b) {
        int c = a->m_sTitle.Compare(b->m_sTitle);
        return ascending ? c < 0 : c > 0;
    });
    for (int i = 0; i < (int)order.size(); i++)
        m_Children[i] = order[(size_t)i];
}

// ---- reading a help file -----------------------------------------------------------

namespace {
typedef CHelpSystem::CTopic CTopic;

// The topics read so far by id, each the one a search from the root would
// find first (this topic, then the children from the last to the first,
// depth first), so that a parent is found without walking the tree.
class CTopicIndex
{
public:
    CTopic* Find(int id) const
    {
        auto it = m_ById.find(id);
        return it == m_ById.end() ? nullptr : it->second;
    }
    // topic is the newest child of parent (nullptr: of the root).
    void Added(CTopic* topic, CTopic* parent, int index)
    {
        NODE node;
        node.parent = parent;
        node.index = index;
        node.depth = parent ? m_Nodes[parent].depth + 1 : 1;
        // A jump pointer to an ancestor (skew-binary distances), so that an
        // ancestor at any depth is reached in logarithmic steps even along
        // a chain of topics.
        if (parent) {
            const NODE& up = m_Nodes[parent];
            const int upJumpDepth = Depth(up.jump);
            if (up.jump && up.depth - upJumpDepth == upJumpDepth - Depth(Jump(up.jump)))
                node.jump = Jump(up.jump);
            else
                node.jump = parent;
        }
        m_Nodes[topic] = node;
        auto it = m_ById.find(topic->m_nId);
        if (it == m_ById.end())
            m_ById[topic->m_nId] = topic;
        else if (ComesFirst(topic, it->second))
            it->second = topic;
    }

private:
    struct NODE
    {
        CTopic* parent = nullptr;
        CTopic* jump = nullptr; // an ancestor; nullptr: the root
        int index = 0;
        int depth = 0;
    };
    int Depth(CTopic* t) const { return t ? m_Nodes.at(t).depth : 0; }
    CTopic* Jump(CTopic* t) const { return t ? m_Nodes.at(t).jump : nullptr; }
    CTopic* Parent(CTopic* t) const { return t ? m_Nodes.at(t).parent : nullptr; }
    // The ancestor of t (or t) at the depth given.
    CTopic* AtDepth(CTopic* t, int depth) const
    {
        while (t && Depth(t) > depth) {
            CTopic* jump = Jump(t);
            t = Depth(jump) >= depth ? jump : Parent(t);
        }
        return t;
    }
    // Whether the walk reaches a before b: an ancestor comes before its
    // descendants; below their nearest common ancestor the later child
    // comes first.
    bool ComesFirst(CTopic* a, CTopic* b) const
    {
        const int da = Depth(a), db = Depth(b);
        if (da > db) {
            a = AtDepth(a, db);
            if (a == b)
                return false;
        } else if (db > da) {
            b = AtDepth(b, da);
            if (a == b)
                return true;
        }
        // Equal depths: up to the two children of the common ancestor.
        while (Parent(a) != Parent(b)) {
            CTopic* ja = Jump(a);
            CTopic* jb = Jump(b);
            if (ja != jb) {
                a = ja;
                b = jb;
            } else {
                a = Parent(a);
                b = Parent(b);
            }
        }
        return m_Nodes.at(a).index > m_Nodes.at(b).index;
    }
    std::unordered_map<int, CTopic*> m_ById;
    std::unordered_map<CTopic*, NODE> m_Nodes;
};

// Replaces every defined name in the text, one definition after the other,
// a later one acting on the output of the earlier ones. A name that stands
// neither in the text as read nor in a replacement put in so far cannot
// stand in the text now (each replacement is enclosed in BELs, so a name
// without a BEL never runs across one), so its turn is skipped: the text
// is searched once for all names, not once per name.
void ApplyFormats(CString& body, CNoxArray<CHelpSystem::TFORM>& formats)
{
    const int count = formats.GetSize();
    if (count == 0)
        return;
    const std::wstring original((LPCWSTR)body, (size_t)body.GetLength());
    std::vector<char> present((size_t)count, 0);
    // The names of each length, found by one slide over the text.
    std::unordered_map<size_t, std::unordered_map<std::wstring_view, std::vector<int>>> byLength;
    for (int i = 0; i < count; i++) {
        const CString& name = formats[i].sName;
        if (name.IsEmpty())
            continue;
        if (name.Find(L'\a') >= 0 || (size_t)name.GetLength() > original.size()) {
            present[(size_t)i] = name.Find(L'\a') >= 0; // a BEL may run across a replacement
            continue;
        }
        byLength[(size_t)name.GetLength()][std::wstring_view((LPCWSTR)name, (size_t)name.GetLength())].push_back(i);
    }
    const std::wstring_view text(original);
    for (auto& group : byLength) {
        const size_t length = group.first;
        auto& names = group.second;
        size_t left = names.size();
        for (size_t at = 0; at + length <= text.size() && left > 0; at++) {
            auto it = names.find(text.substr(at, length));
            if (it == names.end() || it->second.empty())
                continue;
            for (int i : it->second)
                present[(size_t)i] = 1;
            it->second.clear();
            --left;
        }
    }
    // A name's turn leaves none of it in the text but in the replacement
    // it puts in: a name defined once more can then only stand in what was
    // put in after that turn. A name with a BEL is always tried.
    struct TURN
    {
        bool taken = false; // a turn of this name has run
        size_t seen = 0;    // what of `inserted` stood in the text before it
    };
    std::unordered_map<std::wstring, TURN> turns;
    std::wstring inserted; // the replacements put in so far, BEL apart
    for (int i = 0; i < count; i++) {
        const CHelpSystem::TFORM& format = formats[i];
        if (format.sName.IsEmpty())
            continue;
        const bool bel = format.sName.Find(L'\a') >= 0;
        TURN& turn = turns[std::wstring((LPCWSTR)format.sName, (size_t)format.sName.GetLength())];
        const bool fromText = present[(size_t)i] && (!turn.taken || bel);
        if (!fromText && inserted.find((LPCWSTR)format.sName, turn.taken ? turn.seen : 0) == std::wstring::npos)
            continue;
        turn.taken = true;
        turn.seen = inserted.size();
        if (body.Replace(format.sName, format.sReplacement) > 0)
            inserted.append((LPCWSTR)format.sReplacement, (size_t)format.sReplacement.GetLength());
    }
}
} // namespace

CHelpSystem::CTopic* CHelpSystem::AddEntry() { return m_Root.AddChild(); }

void CHelpSystem::Reset() { m_Root.RemoveAll(); }

bool CHelpSystem::LoadFromFile(CString path)
{
    Reset();
    if (path.IsEmpty())
        return false;
    CXMemFile file;
    if (!file.Load(path))
        return false;

    CNoxArray<TFORM> formats;
    CString text, title;
    int parent = 0, id = 0;
    // An ENDENTRY needs an ENTRY before it; one without is dropped.
    bool open = false;
    CTopicIndex index;

    // The reader goes on to the very end: a last line without line feed is
    // read whole like every other line.
    while (!file.GetEOF()) {
        CString line = file.ReadLine();
        if (line.Left(1) == L";")
            continue;
        if (line.Left(1) != L"#") {
            text += line + L"\r\n";
            continue;
        }
        CString keyword = line, argument;
        int colon = line.Find(L':');
        if (colon >= 0) {
            keyword = line.Left(colon);
            argument = line.Mid(colon + 1);
            argument.TrimLeft();
        }
        keyword.Trim();
        keyword.MakeUpper();
        keyword.Remove(L'#');
        keyword.TrimLeft();

        if (keyword == L"FORMAT") {
            int equal = argument.Find(L'=');
            if (equal < 0)
                continue;
            TFORM format;
            format.sName = argument.Left(equal);
            format.sName.Trim();
            CString value = argument.Mid(equal + 1);
            value.Trim();
            format.sReplacement = CString(L"\a") + value + L"\a";
            formats.Add(format);
        } else if (keyword == L"ENTRY") {
            text.Empty();
            CString rest = argument;
            int first = rest.Find(L':');
            CString parentText = first >= 0 ? rest.Left(first) : rest;
            rest = first >= 0 ? rest.Mid(first + 1) : CString();
            int second = rest.Find(L':');
            CString idText = second >= 0 ? rest.Left(second) : rest;
            title = second >= 0 ? rest.Mid(second + 1) : CString();
            parentText.Trim();
            idText.Trim();
            title.Trim();
            parent = CStringHelper::ToInt(parentText);
            id = CStringHelper::ToInt(idText);
            open = true;
        } else if (keyword == L"ENDENTRY") {
            if (!open)
                continue;
            open = false;
            // Only 0 names the root; other numbers are looked up below it.
            CTopic* parentTopic = parent == 0 ? &m_Root : index.Find(parent);
            if (!parentTopic)
                continue;
            CString body = text;
            ApplyFormats(body, formats);
            body.Replace(L"\t", L"    ");
            CTopic* topic = parentTopic->AddChild();
            topic->m_nId = id;
            topic->m_sTitle = title;
            topic->m_sText = body;
            index.Added(topic, parentTopic == &m_Root ? nullptr : parentTopic, parentTopic->m_Children.GetSize() - 1);
        }
    }
    return true;
}
