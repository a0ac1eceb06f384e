/*
 * Builds, edits and searches a tree of nodes in which a parent owns its children and deletes them
 * with itself. Attributes live in two parallel arrays, names and values, joined by index. Path
 * queries go one step at a time: I_FirstStepChildren finds the matching children, and the query
 * recurses into them with the rest of the path. SelectNodes gathers its hits in the node's own
 * m_Selection, so a second call on the same node overwrites the first result.
 */
#include "QorXmlDomNode.h"

CQorXmlDomNode::CQorXmlDomNode(CQorXmlDomNode* parent)
    : m_pParent(parent), m_bComment(false), m_bCommand(false), m_bCharData(false)
{
}

CQorXmlDomNode::~CQorXmlDomNode()
{
    for (int i = m_Children.GetSize() - 1; i >= 0; --i)
        delete m_Children[i];
    m_Children.RemoveAll();
    // The selection only borrows its nodes, so it is emptied without deleting them.
    m_Selection.RemoveAll();
    m_AttributeNames.RemoveAll();
    m_AttributeValues.RemoveAll();
}

CString CQorXmlDomNode::GetCharData()
{
    int n = m_strName.GetLength();
    if (!m_bCharData || n < 10 || m_strName.Left(8) != L"![CDATA[" || m_strName.Right(2) != L"]]")
        return CString();
    // Drops the 8 opening characters and the 2 closing brackets: ![CDATA[x]] has 11 characters, so
    // Mid(8, 1) gives x.
    return m_strName.Mid(8, n - 10);
}

CString CQorXmlDomNode::GetComment()
{
    int n = m_strName.GetLength();
    if (!m_bComment || m_bCharData || n < 5)
        return CString();
    // Only flags and length are checked, not the dashes: "!-- note --" has 11 characters, so
    // Mid(3, 6) keeps the inner blanks.
    return m_strName.Mid(3, n - 5);
}

void CQorXmlDomNode::SetAttribute(CString name, CString value)
{
    for (INT_PTR i = 0; i < m_AttributeNames.GetSize(); ++i) {
        if (m_AttributeNames[i] == name) {
            m_AttributeValues[i] = value;
            return;
        }
    }
    m_AttributeNames.Add(name);
    m_AttributeValues.Add(value);
}

CString CQorXmlDomNode::GetAttributeValue(CString name)
{
    name.MakeUpper();
    for (INT_PTR i = 0; i < m_AttributeNames.GetSize(); ++i) {
        CString candidate = m_AttributeNames[i];
        // The first match wins. The size check covers names added through the array GetAttributes
        // hands out, which bring no value along.
        if (candidate.MakeUpper() == name)
            return i < m_AttributeValues.GetSize() ? m_AttributeValues[i] : CString();
    }
    return CString();
}

CQorXmlDomNode* CQorXmlDomNode::GetChild(int index)
{
    if (index < 0 || index >= m_Children.GetSize())
        return nullptr;
    return m_Children[index];
}

CQorXmlDomNode* CQorXmlDomNode::InsertChildNode(CString name, int index)
{
    // The index must be that of an existing child, so 0 fails on an empty list; a negative index
    // appends.
    if (index >= m_Children.GetSize())
        return nullptr;
    CQorXmlDomNode* node = new CQorXmlDomNode(this);
    node->SetName(name);
    if (index < 0)
        m_Children.Add(node);
    else
        m_Children.InsertAt(index, node);
    return node;
}

bool CQorXmlDomNode::InsertChildNode(int index, CQorXmlDomNode* node)
{
    if (!node || index >= m_Children.GetSize())
        return false;
    node->m_pParent = this;
    if (index < 0)
        m_Children.Add(node);
    else
        m_Children.InsertAt(index, node);
    return true;
}

// The node keeps its parent link and its subtree, but the caller must now delete it or insert it
// again.
bool CQorXmlDomNode::ExtractChild(CQorXmlDomNode* node)
{
    int i = m_Children.Find(node);
    if (i < 0)
        return false;
    m_Children.RemoveAt(i);
    return true;
}

bool CQorXmlDomNode::RemoveChild(CQorXmlDomNode* node)
{
    int i = m_Children.Find(node);
    if (i < 0)
        return false;
    delete node;
    m_Children.RemoveAt(i);
    return true;
}

CNoxArray<CQorXmlDomNode*>* CQorXmlDomNode::SelectNodes(CString path, bool nullWhenEmpty,
                                                        CNoxArray<NodeAtrributeFilter>* filters)
{
    m_Selection.RemoveAll();

    CNoxArray<CQorXmlDomNode*> hits;
    CString rest;
    bool last;
    I_FirstStepChildren(path, hits, rest, last);
    for (int i = 0; i < hits.GetSize(); ++i) {
        CQorXmlDomNode* child = hits[i];
        if (last) {
            m_Selection.Add(child);
            continue;
        }
        // The result is the child's own list, so its entries are copied at once. Filters stay out
        // of the recursion because they apply to the final hits only.
        CNoxArray<CQorXmlDomNode*>* found = child->SelectNodes(rest, false, nullptr);
        for (int k = 0; found && k < found->GetSize(); ++k)
            m_Selection.Add(found->GetAt(k));
    }

    if (filters && m_Selection.GetSize() > 0) {
        for (int f = 0; f < filters->GetSize(); ++f)
            filters->GetAt(f).Value.MakeUpper();
        // Runs backwards so that a removal does not shift entries still to be tested. A missing
        // attribute reads as empty and therefore passes a filter with an empty Value.
        for (int i = m_Selection.GetSize() - 1; i >= 0; --i) {
            for (int f = 0; f < filters->GetSize(); ++f) {
                CString have = m_Selection[i]->GetAttributeValue(filters->GetAt(f).Attribute);
                if (have.MakeUpper() != filters->GetAt(f).Value) {
                    m_Selection.RemoveAt(i);
                    break;
                }
            }
        }
    }

    if (nullWhenEmpty && m_Selection.GetSize() == 0)
        return nullptr;
    return &m_Selection;
}

CQorXmlDomNode* CQorXmlDomNode::SelectNode(CString path)
{
    CNoxArray<CQorXmlDomNode*> hits;
    CString rest;
    bool last;
    I_FirstStepChildren(path, hits, rest, last);
    for (int i = 0; i < hits.GetSize(); ++i) {
        if (last)
            return hits[i];
        // A branch without the remaining steps is given up and the next hit is tried.
        if (CQorXmlDomNode* hit = hits[i]->SelectNode(rest))
            return hit;
    }
    return nullptr;
}

void CQorXmlDomNode::I_FirstStepChildren(CString path, CNoxArray<CQorXmlDomNode*>& hits, CString& rest,
                                         bool& last)
{
    path.MakeUpper();
    int cut = path.Find(L'\\');
    last = cut < 0;
    CString head = last ? path : path.Left(cut);
    // For a\b\c the head is A and the rest is B\C, already in upper case.
    rest = last ? CString() : path.Mid(cut + 1);
    for (int i = 0; i < m_Children.GetSize(); ++i) {
        CString name = m_Children[i]->m_strName;
        if (name.MakeUpper() == head)
            hits.Add(m_Children[i]);
    }
}
