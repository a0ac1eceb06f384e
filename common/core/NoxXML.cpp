#include "NoxXML.h"
#include <string.h>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int SkipBlanks(const char* s, int n, int pos)
{
    while (pos < n && IsBlank(s[pos]))
        ++pos;
    return pos;
}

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

} // namespace

CNoxXML::CNoxXML() : m_eLastError(XML_ERR_NONE) {}

CNoxXML::CNoxXML(const CNoxXML& other)
    : CNoxObject(), m_Hierarchy(other.m_Hierarchy), m_Items(other.m_Items), m_eLastError(other.m_eLastError)
{
}

CNoxXML& CNoxXML::operator=(const CNoxXML& other)
{
    if (this != &other) {
        m_Hierarchy = other.m_Hierarchy;
        m_Items = other.m_Items;
        m_eLastError = other.m_eLastError;
    }
    return *this;
}

CNoxXML::~CNoxXML() {}

bool CNoxXML::CreateFromString(CNoxString text)
{
    Reset();
    if (text.IsEmpty()) {
        m_eLastError = XML_ERR_EMPTY;
        return false;
    }
    return I_ParseXml(NOX_TREE_ROOT_ID, text);
}

void CNoxXML::Reset()
{
    m_Hierarchy.Reset();
    m_eLastError = XML_ERR_NONE;
}

CNoxTree* CNoxXML::GetHierarchy() { return &m_Hierarchy; }

CNoxXML::XML_ITEM* CNoxXML::GetItemByRefID(int index) { return m_Items.GetPtrAt(index); }

CNoxXML::EnError CNoxXML::GetLastError() { return m_eLastError; }

CNoxXML::XML_ITEM* CNoxXML::Find(CNoxString path, DWORD startId)
{
    CNoxTree::NOX_TREE_ITEM* found;
    if (path.IsEmpty() && startId != 0) {
        found = m_Hierarchy.GetItem(startId);
    } else {
        CNoxTree::NOX_TREE_ITEM* start = m_Hierarchy.GetItem(startId);
        found = start ? CNoxTree::I_FindPathItem(start, path) : m_Hierarchy.GetFirstPathItem(path);
    }
    if (!found)
        return nullptr;
    return GetItemByRefID((int)(INT_PTR)found->m_pData);
}

bool CNoxXML::I_ParseXml(DWORD parentId, CNoxString& text)
{
    int rest = 0;
    bool ok = I_Parse(parentId, text.c_str(), 0, text.GetLength(), 1, rest);
    text = rest < text.GetLength() ? text.RightOf(rest) : CNoxString();
    return ok;
}

// The text is walked by position over one buffer: an element's content and
// the markup of its children are ranges of it, never copies, so that the
// time and the memory grow with the text, not with its depth or its count
// of elements. rest is where the walk stopped.
bool CNoxXML::I_Parse(DWORD parentId, const char* s, int begin, int end, int depth, int& rest)
{
    rest = begin;
    if (depth > XML_MAX_DEPTH) {
        m_eLastError = XML_ERR_TOO_DEEP;
        return false;
    }
    int n = end;
    int pos = SkipBlanks(s, n, begin);
    while (n > pos && IsBlank(s[n - 1]))
        --n;
    bool ok = true;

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
        while (te > tb && IsBlank(s[te - 1]))
            --te;

        bool hasContent = true;
        if (te > tb && s[te - 1] == '/') {
            hasContent = false;
            --te;
            while (te > tb && IsBlank(s[te - 1]))
                --te;
        }
        if (te == tb)
            continue;

        const int tagLength = te - tb;
        const char* tag = s + tb;
        XML_ITEM item;
        int pb = tb, pe = te;   // the attribute text
        if (tag[0] == '?' && tag[tagLength - 1] == '?') {
            item.m_nFlags = XML_DECLARATION;
            hasContent = false;
            pb = tagLength > 2 ? tb + 1 : te;
            pe = tagLength > 2 ? te - 1 : te;
            const char* blank = (const char*)memchr(s + pb, ' ', (size_t)(pe - pb));
            int nameEnd = blank ? (int)(blank - s) : pe;
            item.m_strName = CNoxString(std::string(s + pb, (size_t)(nameEnd - pb)).c_str());
            item.m_strName.TrimLeft();
            pb = blank ? nameEnd + 1 : pe;
        } else if (tagLength >= 3 && strncmp(tag, "!--", 3) == 0 && tagLength >= 2 && tag[tagLength - 1] == '-' &&
                   tag[tagLength - 2] == '-') {
            item.m_nFlags = XML_COMMENT;
            hasContent = false;
            if (tagLength > 5)
                item.m_strName = CNoxString(std::string(tag + 3, (size_t)(tagLength - 5)).c_str());
            item.m_strName.Trim();
        } else {
            item.m_nFlags = XML_ELEMENT;
            const char* blank = (const char*)memchr(tag, ' ', (size_t)tagLength);
            int nameEnd = blank ? (int)(blank - s) : te;
            item.m_strName = CNoxString(std::string(tag, (size_t)(nameEnd - tb)).c_str());
            pb = blank ? SkipBlanks(s, te, nameEnd + 1) : te;
        }
        I_ReadTagProperties(item, s, pb, pe);

        int childBegin = 0, childEnd = 0;
        if (hasContent) {
            int contentEnd = 0, restBegin = 0;
            if (!FindClosingTag(s, n, pos, item.m_strName, contentEnd, restBegin)) {
                m_eLastError = XML_ERR_NO_CLOSING_TAG;
                ok = false;
                break;
            }
            const int contentBegin = afterTag;
            int cb = SkipBlanks(s, contentEnd, pos), ce = contentEnd;
            while (ce > cb && IsBlank(s[ce - 1]))
                --ce;
            pos = SkipBlanks(s, n, restBegin);
            auto text = [&](int from, int to) { return CNoxString(std::string(s + from, (size_t)(to - from)).c_str()); };
            bool preserve = false;
            for (int k = item.m_Properties.GetSize() - 1; k >= 0 && !preserve; --k)
                preserve = item.m_Properties[k].m_strName == "xml:space" && item.m_Properties[k].m_strValue == "preserve";
            if (preserve && !memchr(s + contentBegin, '<', (size_t)(contentEnd - contentBegin))) {
                // A text that declares its blanks significant keeps them.
                item.m_strContent = text(contentBegin, contentEnd);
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
                item.m_strContent = text(last + 1, ce);
                childBegin = cb;
                childEnd = last + 1;
            } else {
                const char* first = (const char*)memchr(s + cb, '<', (size_t)(ce - cb));
                if (first) {
                    item.m_strContent = text(cb, (int)(first - s));
                    childBegin = (int)(first - s);
                    childEnd = ce;
                } else {
                    item.m_strContent = text(cb, ce);
                }
            }
        }

        int index = m_Items.Add(item);
        DWORD id = m_Hierarchy.InsertItem(parentId, item.m_strName, (void*)(INT_PTR)index, NOX_TREE_APPEND);
        if (CNoxTree::NOX_TREE_ITEM* node = m_Hierarchy.GetItem(id))
            node->m_nIntValue = index;
        if (childEnd > childBegin && id != 0) {
            int inner = 0;
            ok = I_Parse(id, s, childBegin, childEnd, depth + 1, inner);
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
// cut per attribute, not a copy of the rest.
void CNoxXML::I_ReadTagProperties(XML_ITEM& item, const char* s, int begin, int end)
{
    int b = SkipBlanks(s, end, begin), e = end;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    auto trimmed = [&](int from, int to) {
        from = SkipBlanks(s, to, from);
        while (to > from && IsBlank(s[to - 1]))
            --to;
        return CNoxString(std::string(s + from, (size_t)(to - from)).c_str());
    };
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
        item.m_Properties.Add(property);
    }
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
