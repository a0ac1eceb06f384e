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

bool StartsWith(const CNoxString& text, const char* prefix)
{
    return strncmp(text.c_str(), prefix, strlen(prefix)) == 0 && text.GetLength() >= (int)strlen(prefix);
}

bool EndsWith(const CNoxString& text, const char* suffix)
{
    int k = (int)strlen(suffix);
    return text.GetLength() >= k && strcmp(text.c_str() + text.GetLength() - k, suffix) == 0;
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

bool CNoxXML::I_ParseXml(DWORD parentId, CNoxString& text) { return I_Parse(parentId, text, 1); }

// The text is walked by position and cut once at the end, so that a long
// list of sibling elements costs linear time.
bool CNoxXML::I_Parse(DWORD parentId, CNoxString& text, int depth)
{
    if (depth > XML_MAX_DEPTH) {
        m_eLastError = XML_ERR_TOO_DEEP;
        return false;
    }
    text.Trim();
    const char* s = text.c_str();
    const int n = text.GetLength();
    int pos = 0;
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
        CNoxString tag;
        int end = FindOutsideQuotes(s, n, pos, '>');
        if (end >= 0) {
            tag = text.Mid(pos, end - pos);
            pos = end + 1;
        }
        pos = SkipBlanks(s, n, pos);
        tag.Trim();

        bool hasContent = true;
        if (EndsWith(tag, "/")) {
            hasContent = false;
            tag = tag.Left(tag.GetLength() - 1);
            tag.Trim();
        }
        if (tag.IsEmpty())
            continue;

        XML_ITEM item;
        CNoxString properties;
        if (tag.GetLength() >= 1 && tag[0] == '?' && tag[tag.GetLength() - 1] == '?') {
            item.m_nFlags = XML_DECLARATION;
            hasContent = false;
            properties = tag.GetLength() > 2 ? tag.Mid(1, tag.GetLength() - 2) : CNoxString();
            item.m_strName = properties.GetToken(" ", true, false, false);
            item.m_strName.TrimLeft();
        } else if (StartsWith(tag, "!--") && EndsWith(tag, "--")) {
            item.m_nFlags = XML_COMMENT;
            hasContent = false;
            item.m_strName = tag.GetLength() > 5 ? tag.Mid(3, tag.GetLength() - 5) : CNoxString();
            item.m_strName.Trim();
            properties = tag;
        } else {
            item.m_nFlags = XML_ELEMENT;
            properties = tag;
            item.m_strName = properties.GetToken(" ", true, false, false);
            properties.TrimLeft();
        }
        I_ReadTagProperties(item, properties);

        CNoxString children;
        if (hasContent) {
            int contentEnd = 0, restBegin = 0;
            if (!FindClosingTag(s, n, pos, item.m_strName, contentEnd, restBegin)) {
                m_eLastError = XML_ERR_NO_CLOSING_TAG;
                ok = false;
                break;
            }
            CNoxString content = text.Mid(pos, contentEnd - pos);
            pos = SkipBlanks(s, n, restBegin);
            content.Trim();
            if (content.IsEmpty()) {
                // nothing to split
            } else if (content[0] == '<') {
                int last = content.ReverseFind('>');
                if (last < 0) {
                    m_eLastError = XML_ERR_CONTENT;
                    ok = false;
                    break;
                }
                item.m_strContent = content.RightOf(last + 1);
                children = content.Left(last + 1);
            } else {
                int first = content.Find('<');
                if (first >= 0) {
                    item.m_strContent = content.Left(first);
                    children = content.RightOf(first);
                } else {
                    item.m_strContent = content;
                }
            }
        }

        int index = m_Items.Add(item);
        DWORD id = m_Hierarchy.InsertItem(parentId, item.m_strName, (void*)(INT_PTR)index, NOX_TREE_APPEND);
        if (CNoxTree::NOX_TREE_ITEM* node = m_Hierarchy.GetItem(id))
            node->m_nIntValue = index;
        if (!children.IsEmpty() && id != 0)
            ok = I_Parse(id, children, depth + 1);
    }

    text = pos < n ? text.RightOf(pos) : CNoxString();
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
    properties.Trim();
    while (!properties.IsEmpty()) {
        CNoxString part = I_GetSequence(properties, ' ', true);
        XML_PROPERTY property;
        property.m_strName = I_GetSequence(part, '=', false);
        property.m_strValue = part;
        property.m_strName.Trim();
        property.m_strValue.Trim();
        int k = property.m_strValue.GetLength();
        if (k >= 2 && property.m_strValue[0] == '"' && property.m_strValue[k - 1] == '"')
            property.m_strValue = property.m_strValue.Mid(1, k - 2);
        properties.TrimLeft();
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
