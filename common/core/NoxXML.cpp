#include "NoxXML.h"
#include <string.h>
#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int SkipBlanks(const char* s, int n, int pos)
{
    while (pos < n && IsBlank(s[pos]))
        ++pos;
    return pos;
}

int TrimEnd(const char* s, int begin, int end)
{
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return end;
}

CNoxString Text(const char* s, int from, int to) { return CNoxString(std::string(s + from, (size_t)(to - from)).c_str()); }

// First stop character at or after pos that stands outside double quotes; -1 when none.
int FindOutsideQuotes(const char* s, int n, int pos, char stop)
{
    bool quoted = false;
    for (int i = pos; i < n; ++i) {
        if (s[i] == '"')
            quoted = !quoted;
        else if (!quoted && s[i] == stop)
            return i;
    }
    return -1;
}

// Finds the closing tag of the element called name in s from pos: the
// content ends before it and the rest begins after it. Elements of the same
// name raise the depth; nothing inside double quotes counts.
bool FindClosingTag(const char* s, int n, int pos, const CNoxString& name, int& contentEnd, int& restBegin)
{
    const std::string open = std::string("<") + name.c_str();
    const std::string close = std::string("</") + name.c_str() + ">";
    const int openLen = (int)open.size(), closeLen = (int)close.size();
    int depth = 0;
    bool quoted = false;
    for (int i = pos; i + closeLen <= n; ++i) {
        if (s[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || s[i] != '<')
            continue;
        if (i + openLen < n && strncmp(s + i, open.c_str(), (size_t)openLen) == 0 &&
            (s[i + openLen] == '>' || s[i + openLen] == ' ')) {
            ++depth;
        } else if (strncmp(s + i, close.c_str(), (size_t)closeLen) == 0) {
            if (depth == 0) {
                contentEnd = i;
                restBegin = i + closeLen;
                return true;
            }
            --depth;
        }
    }
    return false;
}

// The parts of a tag [tb, te) (brackets and a closing "/" taken off,
// trimmed): its kind, its name and its attribute text, both as ranges of s.
// A declaration's name loses its leading blanks; a comment's name is its
// trimmed text, and its attribute text is the whole tag.
struct TAGPARTS
{
    DWORD kind;
    int nameBegin, nameEnd;
    int propBegin, propEnd;
};

TAGPARTS SplitTag(const char* s, int tb, int te)
{
    const int tagLength = te - tb;
    const char* tag = s + tb;
    TAGPARTS p;
    p.propBegin = tb;
    p.propEnd = te;
    if (tag[0] == '?' && tag[tagLength - 1] == '?') {
        p.kind = CNoxXML::XML_DECLARATION;
        int pb = tagLength > 2 ? tb + 1 : te;
        int pe = tagLength > 2 ? te - 1 : te;
        const char* blank = (const char*)memchr(s + pb, ' ', (size_t)(pe - pb));
        int nameEnd = blank ? (int)(blank - s) : pe;
        p.nameBegin = SkipBlanks(s, nameEnd, pb);
        p.nameEnd = nameEnd;
        p.propBegin = blank ? nameEnd + 1 : pe;
        p.propEnd = pe;
    } else if (tagLength >= 3 && strncmp(tag, "!--", 3) == 0 && tag[tagLength - 1] == '-' && tag[tagLength - 2] == '-') {
        p.kind = CNoxXML::XML_COMMENT;
        p.nameBegin = p.nameEnd = tb;
        if (tagLength > 5) {
            p.nameBegin = SkipBlanks(s, te - 2, tb + 3);
            p.nameEnd = TrimEnd(s, p.nameBegin, te - 2);
        }
    } else {
        p.kind = CNoxXML::XML_ELEMENT;
        const char* blank = (const char*)memchr(tag, ' ', (size_t)tagLength);
        p.nameBegin = tb;
        p.nameEnd = blank ? (int)(blank - s) : te;
        p.propBegin = blank ? SkipBlanks(s, te, p.nameEnd + 1) : te;
    }
    return p;
}

} // namespace

CNoxXML::CNoxXML() : m_eLastError(XML_ERR_NONE) {}

// A copy takes the texts, where the records lie in them and the records
// made so far (a caller may have changed them); it makes the others itself.
CNoxXML::CNoxXML(const CNoxXML& other)
    : CNoxObject(), m_Hierarchy(other.m_Hierarchy), m_Texts(other.m_Texts), m_TextFirst(other.m_TextFirst),
      m_Records(other.m_Records), m_Pending(other.m_Pending), m_eLastError(other.m_eLastError)
{
    I_CopyMade(other);
}

CNoxXML& CNoxXML::operator=(const CNoxXML& other)
{
    if (this != &other) {
        m_Hierarchy = other.m_Hierarchy;
        m_Texts = other.m_Texts;
        m_TextFirst = other.m_TextFirst;
        m_Records = other.m_Records;
        m_Pending = other.m_Pending;
        m_eLastError = other.m_eLastError;
        I_CopyMade(other);
    }
    return *this;
}

void CNoxXML::I_CopyMade(const CNoxXML& other)
{
    m_Made.clear();
    m_MadeItems.clear();
    for (const auto& made : other.m_Made) {
        m_MadeItems.push_back(*made.second);
        m_Made[made.first] = &m_MadeItems.back();
    }
}

CNoxXML::~CNoxXML() {}

bool CNoxXML::CreateFromString(CNoxString text)
{
    Reset();
    if (text.IsEmpty()) {
        m_eLastError = XML_ERR_EMPTY;
        return false;
    }
    // The text is kept, not copied: the records point into it.
    m_Texts.emplace_back();
    m_Texts.back().Swap(text);
    int rest = 0;
    return I_ParseKept(NOX_TREE_ROOT_ID, (int)m_Texts.size() - 1, rest);
}

void CNoxXML::Reset()
{
    m_Hierarchy.Reset();
    m_Pending.clear();
    m_eLastError = XML_ERR_NONE;
}

CNoxTree* CNoxXML::GetHierarchy()
{
    I_MakeHierarchy();
    return &m_Hierarchy;
}

void CNoxXML::I_MakeHierarchy()
{
    // Taken first: the batches are entered once, in the order parsed.
    std::vector<PENDING> pending;
    pending.swap(m_Pending);
    for (const PENDING& batch : pending)
        if (batch.m_nFirst < batch.m_nEnd)
            I_InsertSiblings(batch.m_nParentId, batch.m_nFirst);
}

// A record, its subtree, then its next siblings, as the parse met them:
// the ids come out in the same order.
void CNoxXML::I_InsertSiblings(DWORD parentId, int first)
{
    for (int index = first; index >= 0; index = GetNextSiblingRefID(index)) {
        const RECORD& r = m_Records[(size_t)index];
        const char* s = I_TextOf(index);
        TAGPARTS parts = SplitTag(s, r.m_nTagBegin, r.m_nTagEnd);
        DWORD id = m_Hierarchy.InsertItem(parentId, Text(s, parts.nameBegin, parts.nameEnd), (void*)(INT_PTR)index,
                                          NOX_TREE_APPEND);
        if (CNoxTree::NOX_TREE_ITEM* node = m_Hierarchy.GetItem(id))
            node->m_nIntValue = index;
        if (id != 0 && I_SubtreeEnd(index) > index + 1)
            I_InsertSiblings(id, index + 1);
    }
}

const char* CNoxXML::I_TextOf(int index) const
{
    size_t text = (size_t)(std::upper_bound(m_TextFirst.begin(), m_TextFirst.end(), index) - m_TextFirst.begin());
    return m_Texts[text - 1].c_str();
}

int CNoxXML::I_SubtreeEnd(int index) const
{
    int next = m_Records[(size_t)index].m_nNext;
    return next >= 0 ? next : ~next;
}

int CNoxXML::GetFirstChildRefID(int index) const
{
    if (index < 0 || index >= (int)m_Records.size())
        return -1;
    return I_SubtreeEnd(index) > index + 1 ? index + 1 : -1;
}

int CNoxXML::GetNextSiblingRefID(int index) const
{
    if (index < 0 || index >= (int)m_Records.size())
        return -1;
    int next = m_Records[(size_t)index].m_nNext;
    return next >= 0 ? next : -1;
}

CNoxString CNoxXML::GetItemName(int index)
{
    if (index < 0 || index >= (int)m_Records.size())
        return CNoxString();
    const RECORD& r = m_Records[(size_t)index];
    const char* s = I_TextOf(index);
    TAGPARTS parts = SplitTag(s, r.m_nTagBegin, r.m_nTagEnd);
    return Text(s, parts.nameBegin, parts.nameEnd);
}

bool CNoxXML::I_NameIs(int index, const CNoxString& name) const
{
    const RECORD& r = m_Records[(size_t)index];
    const char* s = I_TextOf(index);
    TAGPARTS parts = SplitTag(s, r.m_nTagBegin, r.m_nTagEnd);
    const int length = parts.nameEnd - parts.nameBegin;
    return length == name.GetLength() && memcmp(s + parts.nameBegin, name.c_str(), (size_t)length) == 0;
}

CNoxXML::XML_ITEM* CNoxXML::GetItemByRefID(int index)
{
    if (index < 0 || index >= (int)m_Records.size())
        return nullptr;
    auto made = m_Made.find(index);
    if (made != m_Made.end())
        return made->second;

    const RECORD& r = m_Records[(size_t)index];
    const char* s = I_TextOf(index);
    TAGPARTS parts = SplitTag(s, r.m_nTagBegin, r.m_nTagEnd);
    m_MadeItems.emplace_back();
    XML_ITEM& item = m_MadeItems.back();
    item.m_nFlags = parts.kind;
    item.m_strName = Text(s, parts.nameBegin, parts.nameEnd);
    I_ReadTagProperties(item, s, parts.propBegin, parts.propEnd);
    if (r.m_nContentEnd > r.m_nContentBegin)
        item.m_strContent = Text(s, r.m_nContentBegin, r.m_nContentEnd);
    m_Made[index] = &item;
    return &item;
}

CNoxString CNoxXML::GetItemContent(int index)
{
    if (index < 0 || index >= (int)m_Records.size())
        return CNoxString();
    auto made = m_Made.find(index);
    if (made != m_Made.end())
        return made->second->m_strContent;
    const RECORD& r = m_Records[(size_t)index];
    if (r.m_nContentEnd <= r.m_nContentBegin)
        return CNoxString();
    return Text(I_TextOf(index), r.m_nContentBegin, r.m_nContentEnd);
}

CNoxString CNoxXML::GetItemAttribute(int index, const CNoxString& name)
{
    if (index < 0 || index >= (int)m_Records.size())
        return CNoxString();
    auto found = m_Made.find(index);
    XML_ITEM* made = found != m_Made.end() ? found->second : nullptr;
    XML_ITEM attributes;
    if (!made) {
        const RECORD& r = m_Records[(size_t)index];
        const char* s = I_TextOf(index);
        TAGPARTS parts = SplitTag(s, r.m_nTagBegin, r.m_nTagEnd);
        I_ReadTagProperties(attributes, s, parts.propBegin, parts.propEnd);
        made = &attributes;
    }
    for (int i = made->m_Properties.GetSize() - 1; i >= 0; --i)
        if (made->m_Properties[i].m_strName == name)
            return made->m_Properties[i].m_strValue;
    return CNoxString();
}

CNoxXML::EnError CNoxXML::GetLastError() { return m_eLastError; }

CNoxXML::XML_ITEM* CNoxXML::Find(CNoxString path, DWORD startId)
{
    int index = FindRefID(path, startId);
    return index >= 0 ? GetItemByRefID(index) : nullptr;
}

int CNoxXML::FindRefID(CNoxString path, DWORD startId)
{
    CNoxTree::NOX_TREE_ITEM* root = m_Hierarchy.GetFirstPathItem(CNoxString());
    // Before the tree is made, a tree of just one parse below the root is
    // walked over the records: the root's children are that parse's first
    // level.
    if (startId == 0 && root->m_nID != 0 && m_Pending.size() == 1 && m_Pending[0].m_nParentId == root->m_nID &&
        root->m_Children.GetSize() == 0) {
        int found = I_FindPathRecord(-1, path, root->m_strName);
        if (found == -2)
            return -1;
        return found == -1 ? (int)(INT_PTR)root->m_pData : found;
    }
    I_MakeHierarchy();
    CNoxTree::NOX_TREE_ITEM* found;
    if (path.IsEmpty() && startId != 0) {
        found = m_Hierarchy.GetItem(startId);
    } else {
        CNoxTree::NOX_TREE_ITEM* start = m_Hierarchy.GetItem(startId);
        found = start ? CNoxTree::I_FindPathItem(start, path) : m_Hierarchy.GetFirstPathItem(path);
    }
    if (!found)
        return -1;
    int index = (int)(INT_PTR)found->m_pData;
    return index >= 0 && index < (int)m_Records.size() ? index : -1;
}

// The tree's path lookup (CNoxTree::I_FindPathItem) over the records: when
// the first name is the item's own, the rest is looked for below every
// child, from the last; otherwise below the last child of that name.
int CNoxXML::I_FindPathRecord(int r, CNoxString path, const CNoxString& rootName) const
{
    if (path.IsEmpty())
        return r;
    path.Replace("\\", "/");
    CNoxString part = path.GetToken("/", true, false, false);
    const CNoxString& rest = path;
    const int first = r < 0 ? m_Pending[0].m_nFirst : GetFirstChildRefID(r);
    std::vector<int> children;
    for (int c = first; c >= 0 && c < (int)m_Records.size(); c = GetNextSiblingRefID(c))
        children.push_back(c);
    const bool own = r < 0 ? part == rootName : I_NameIs(r, part);
    if (own) {
        if (rest.IsEmpty())
            return r;
        for (size_t i = children.size(); i-- > 0;) {
            int hit = I_FindPathRecord(children[i], rest, rootName);
            if (hit != -2)
                return hit;
        }
    }
    for (size_t i = children.size(); i-- > 0;)
        if (I_NameIs(children[i], part))
            return I_FindPathRecord(children[i], rest, rootName);
    return -2;
}

bool CNoxXML::I_ParseXml(DWORD parentId, CNoxString& text)
{
    m_Texts.push_back(text);
    int rest = 0;
    bool ok = I_ParseKept(parentId, (int)m_Texts.size() - 1, rest);
    text = rest < text.GetLength() ? text.RightOf(rest) : CNoxString();
    return ok;
}

bool CNoxXML::I_ParseKept(DWORD parentId, int textIndex, int& rest)
{
    // Records below a tree item that is not there keep no children.
    CNoxTree::NOX_TREE_ITEM* root = m_Hierarchy.GetFirstPathItem(CNoxString());
    bool parentThere = root->m_nID == parentId || GetHierarchy()->GetItem(parentId) != nullptr;
    const int before = (int)m_Records.size();
    m_TextFirst.push_back(before);
    const CNoxString& text = m_Texts[(size_t)textIndex];
    bool ok = I_Parse(text.c_str(), 0, text.GetLength(), 1, parentThere, rest);
    if ((int)m_Records.size() > before)
        m_Pending.push_back(PENDING{parentId, before, (int)m_Records.size()});
    // A text that gave no record need not stay.
    if ((int)m_Records.size() == before && textIndex == (int)m_Texts.size() - 1) {
        m_Texts.pop_back();
        m_TextFirst.pop_back();
    }
    return ok;
}

// The text is walked by position over one buffer: an element's content and
// the markup of its children are ranges of it, never copies, so that the
// time and the memory grow with the text, not with its depth or its count
// of elements. rest is where the walk stopped.
bool CNoxXML::I_Parse(const char* s, int begin, int end, int depth, bool descend, int& rest)
{
    rest = begin;
    if (depth > XML_MAX_DEPTH) {
        m_eLastError = XML_ERR_TOO_DEEP;
        return false;
    }
    int n = end;
    int pos = SkipBlanks(s, n, begin);
    n = TrimEnd(s, pos, n);
    bool ok = true;
    int previous = -1;

    while (ok && pos < n) {
        pos = SkipBlanks(s, n, pos);
        if (pos >= n)
            break;
        if (s[pos] != '<') {
            m_eLastError = XML_ERR_NO_TAG;
            ok = false;
            break;
        }
        ++pos;
        if (!memchr(s + pos, '>', (size_t)(n - pos))) {
            m_eLastError = XML_ERR_TAG_OPEN;
            ok = false;
            break;
        }
        // The tag as the range [tb, te), trimmed.
        int tb = pos, te = pos;
        int close = FindOutsideQuotes(s, n, pos, '>');
        if (close >= 0) {
            te = close;
            pos = close + 1;
        }
        const int afterTag = pos;
        pos = SkipBlanks(s, n, pos);
        tb = SkipBlanks(s, te, tb);
        te = TrimEnd(s, tb, te);

        bool hasContent = true;
        if (te > tb && s[te - 1] == '/') {
            hasContent = false;
            te = TrimEnd(s, tb, te - 1);
        }
        if (te == tb)
            continue;

        const TAGPARTS parts = SplitTag(s, tb, te);
        if (parts.kind != XML_ELEMENT)
            hasContent = false;
        RECORD record = {tb, te, 0, 0, 0};
        const CNoxString name = Text(s, parts.nameBegin, parts.nameEnd);

        int childBegin = 0, childEnd = 0;
        if (hasContent) {
            int contentEnd = 0, restBegin = 0;
            if (!FindClosingTag(s, n, pos, name, contentEnd, restBegin)) {
                m_eLastError = XML_ERR_NO_CLOSING_TAG;
                ok = false;
                break;
            }
            const int contentBegin = afterTag;
            int cb = SkipBlanks(s, contentEnd, pos), ce = TrimEnd(s, cb, contentEnd);
            pos = SkipBlanks(s, n, restBegin);
            // Only a tag that names xml:space can keep the blanks of its text.
            bool preserve = false;
            const int propLength = parts.propEnd - parts.propBegin;
            for (int k = parts.propBegin; !preserve && k + 9 <= parts.propBegin + propLength; ++k)
                preserve = strncmp(s + k, "xml:space", 9) == 0;
            if (preserve) {
                XML_ITEM attributes;
                I_ReadTagProperties(attributes, s, parts.propBegin, parts.propEnd);
                preserve = false;
                for (int k = attributes.m_Properties.GetSize() - 1; k >= 0 && !preserve; --k)
                    preserve = attributes.m_Properties[k].m_strName == "xml:space" &&
                               attributes.m_Properties[k].m_strValue == "preserve";
            }
            if (preserve && !memchr(s + contentBegin, '<', (size_t)(contentEnd - contentBegin))) {
                // A text that declares its blanks significant keeps them.
                record.m_nContentBegin = contentBegin;
                record.m_nContentEnd = contentEnd;
            } else if (ce == cb) {
                // nothing to split
            } else if (s[cb] == '<') {
                int last = ce - 1;
                while (last >= cb && s[last] != '>')
                    --last;
                if (last < cb) {
                    m_eLastError = XML_ERR_CONTENT;
                    ok = false;
                    break;
                }
                record.m_nContentBegin = last + 1;
                record.m_nContentEnd = ce;
                childBegin = cb;
                childEnd = last + 1;
            } else {
                const char* first = (const char*)memchr(s + cb, '<', (size_t)(ce - cb));
                if (first) {
                    record.m_nContentBegin = cb;
                    record.m_nContentEnd = (int)(first - s);
                    childBegin = (int)(first - s);
                    childEnd = ce;
                } else {
                    record.m_nContentBegin = cb;
                    record.m_nContentEnd = ce;
                }
            }
        }

        const int index = (int)m_Records.size();
        record.m_nNext = ~(index + 1);
        m_Records.push_back(record);
        if (previous >= 0)
            m_Records[(size_t)previous].m_nNext = index;
        previous = index;
        if (childEnd > childBegin && descend) {
            int inner = 0;
            ok = I_Parse(s, childBegin, childEnd, depth + 1, true, inner);
            m_Records[(size_t)index].m_nNext = ~(int)m_Records.size();
        }
    }

    rest = pos < n ? pos : end;
    return ok;
}


CNoxString CNoxXML::I_GetSequence(CNoxString& text, char stop, bool takeAll)
{
    int at = FindOutsideQuotes(text.c_str(), text.GetLength(), 0, stop);
    if (at < 0) {
        if (!takeAll)
            return CNoxString();
        CNoxString all = text;
        text.Clear();
        return all;
    }
    CNoxString sequence = text.Left(at);
    text = text.RightOf(at + 1);
    return sequence;
}

void CNoxXML::I_ReadTagProperties(XML_ITEM& item, CNoxString& properties)
{
    I_ReadTagProperties(item, properties.c_str(), 0, properties.GetLength());
    properties.Clear();
}

// The attributes of the range [begin, end) of s, walked by position: one
// cut per attribute, not a copy of the rest. An item without attributes
// gets a list of just their count (a few attributes in a list reserved for
// ten would cost more than the tag).
void CNoxXML::I_ReadTagProperties(XML_ITEM& item, const char* s, int begin, int end)
{
    int b = SkipBlanks(s, end, begin), e = TrimEnd(s, b, end);
    auto trimmed = [&](int from, int to) {
        from = SkipBlanks(s, to, from);
        return Text(s, from, TrimEnd(s, from, to));
    };
    CNoxArray<XML_PROPERTY, const XML_PROPERTY&> found;
    while (b < e) {
        int at = FindOutsideQuotes(s, e, b, ' ');
        int partEnd = at < 0 ? e : at;
        int equals = FindOutsideQuotes(s, partEnd, b, '=');
        XML_PROPERTY property;
        if (equals < 0) {
            property.m_strValue = trimmed(b, partEnd);
        } else {
            property.m_strName = trimmed(b, equals);
            property.m_strValue = trimmed(equals + 1, partEnd);
        }
        int k = property.m_strValue.GetLength();
        if (k >= 2 && property.m_strValue[0] == '"' && property.m_strValue[k - 1] == '"')
            property.m_strValue = property.m_strValue.Mid(1, k - 2);
        b = at < 0 ? e : SkipBlanks(s, e, at + 1);
        found.Add(property);
    }
    if (found.GetSize() == 0)
        return;
    if (item.m_Properties.GetSize() == 0) {
        item.m_Properties.Copy(found);
        return;
    }
    for (int i = 0; i < found.GetSize(); ++i)
        item.m_Properties.Add(found[i]);
}

bool CNoxXML::I_ReadContent(CNoxString& text, CNoxString name, CNoxString& content)
{
    int contentEnd = 0, restBegin = 0;
    if (!FindClosingTag(text.c_str(), text.GetLength(), 0, name, contentEnd, restBegin)) {
        m_eLastError = XML_ERR_NO_CLOSING_TAG;
        return false;
    }
    content = text.Left(contentEnd);
    text = text.RightOf(restBegin);
    return true;
}
