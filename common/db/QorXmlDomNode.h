// One node of the XML document: an element, a processing command, a comment
// or a character-data section, with its attributes and its children.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CQorXmlDomNode
{
public:
    // One attribute condition of SelectNodes: the attribute must hold Value
    // (compared without regard to case).
    struct NodeAtrributeFilter
    {
        CString Attribute;
        CString Value;
    };

    CQorXmlDomNode(CQorXmlDomNode* parent = nullptr);
    ~CQorXmlDomNode();

    CString GetName() { return m_strName; }
    void SetName(CString name) { m_strName = name; }
    CString GetValue() { return m_strValue; }
    void SetValue(CString value) { m_strValue = value; }

    void SetComment() { m_bComment = true; }
    void SetCommand() { m_bCommand = true; }
    void SetCharData() { m_bCharData = true; }
    bool IsComment() { return m_bComment; }
    bool IsCommand() { return m_bCommand; }
    bool IsCharData() { return m_bCharData; }
    CString GetCharData();
    CString GetComment();

    void SetAttribute(CString name, CString value);
    CStringArray* GetAttributes() { return &m_AttributeNames; }
    CString GetAttributeValue(CString name);

    CQorXmlDomNode* GetParent() { return m_pParent; }
    CQorXmlDomNode* GetChild(int index);

    CQorXmlDomNode* InsertChildNode(CString name, int index);
    bool InsertChildNode(int index, CQorXmlDomNode* node);
    bool ExtractChild(CQorXmlDomNode* node);
    bool RemoveChild(CQorXmlDomNode* node);

    // Path queries: element names joined by backslashes, matched without
    // regard to case, relative to this node.
    CNoxArray<CQorXmlDomNode*>* SelectNodes(CString path, bool nullWhenEmpty,
                                            CNoxArray<NodeAtrributeFilter>* filters);
    CQorXmlDomNode* SelectNode(CString path);

    // Adds this node, its attributes, its value and its children below the
    // tree item.
    void Visualize(CTreeCtrl* tree, HTREEITEM parent);

protected:
    friend class CQorXmlDom;

    CNoxArray<CQorXmlDomNode*> m_Children;
    CQorXmlDomNode* m_pParent;
    CString m_strName;
    CString m_strValue;
    CStringArray m_AttributeNames;
    CStringArray m_AttributeValues;
    CNoxArray<CQorXmlDomNode*> m_Selection;
    bool m_bComment;
    bool m_bCommand;
    bool m_bCharData;

private:
    // The children named like the first step of path (without regard to
    // case); rest takes the steps below it, last tells that there are none.
    void I_FirstStepChildren(CString path, CNoxArray<CQorXmlDomNode*>& hits, CString& rest, bool& last);

    CQorXmlDomNode(const CQorXmlDomNode&) = delete;
    CQorXmlDomNode& operator=(const CQorXmlDomNode&) = delete;
};
