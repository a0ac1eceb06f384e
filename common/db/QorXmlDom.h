// The XML document: a tree of CQorXmlDomNode objects parsed from a file or a
// text, written back as indented 8-bit text, plain or enciphered.
#pragma once
#include "CmnDefs.h"
#include <string>
#include "QorXmlDomNode.h"

class CMN_API CQorXmlDom
{
public:
    CQorXmlDom();
    CQorXmlDom(CString path);
    virtual ~CQorXmlDom();

    bool HasValidFile() { return m_bValid; }
    CQorXmlDomNode* GetRoot() { return m_pRoot; }

    bool Open(CString path);
    void Close();
    CQorXmlDomNode* ToXml(CQorXmlDomNode* parent, CString text, bool keepWhitespace);
    DWORD GetLongestSingleParseTime() { return m_dwLongestSingleRead; }

    CQorXmlDomNode* CreateInMemory();
    void Init();
    bool Save(CString path, CString key);
    CString CreateXML(CQorXmlDomNode* node);
    CString XmlToString(CQorXmlDomNode* node);
    void ReplaceUnreadableCharacters(CString& text, bool toEntities);

    // Shows the whole document in the tree control, one small image per node
    // kind; a control without an image list gets the document's own.
    void Visualize(CTreeCtrl* tree);

    // Deepest element nesting below the node a parse starts at; a deeper
    // input fails the whole parse instead of exhausting the stack.
    enum { MAX_NESTING = 1000 };

protected:
    // The parse step: one tag, and for an opening tag its children. Reads
    // from the file when one is given, else from the input text.
    bool IterateXml(CFile* file, CQorXmlDomNode* node, int depth = 0);
    // Writes the node and its subtree to the file (when given) and the
    // output text.
    void Write(CFile* file, CQorXmlDomNode* node);

    bool m_bKeepWhitespace;
    bool m_bValid;
    CQorXmlDomNode* m_pRoot;
    CString m_strInput;
    CString m_strOutput;
    DWORD m_dwLongestSingleRead;
    int m_nReadPos;
    // The node images of Visualize, made on first use; the document owns it.
    CImageList* m_pImageList;

private:
    bool _I_ReadChar(CFile* file, wchar_t& ch);
    // Reads the children of node up to its end tag (the document node: up
    // to and with the document element).
    bool _I_ReadChildren(CFile* file, CQorXmlDomNode* node, int depth, DWORD start);
    void _I_Put(CFile* file, const CString& piece);
    void _I_DeleteTree();
    CImageList* _I_GetImageList();

    bool m_bTooDeep;
    // The input text in code page 1252, as the parser reads it.
    std::string m_InputBytes;
    // Bytes of the open file read ahead of the parser.
    BYTE m_ReadAhead[4096];
    UINT m_nReadAheadFilled;
    UINT m_nReadAheadNext;

    CQorXmlDom(const CQorXmlDom&) = delete;
    CQorXmlDom& operator=(const CQorXmlDom&) = delete;
};
