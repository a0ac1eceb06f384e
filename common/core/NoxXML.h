// CNoxXML: small reader of plain, machine-written XML into a flat list of
// records and an item tree that mirrors the nesting. Nothing is decoded:
// entities and character references stay as written.
//
// The reader keeps the texts it was given and, per record, only where its
// tag and its own text lie in them and where its subtree ends; the XML_ITEM
// of a record is made when it is first asked for and stays, at the same
// address, as long as the reader. The item tree is made from the records
// when GetHierarchy is first called after a parse (or a lookup needs it),
// with the ids, names, order and record indexes a tree made while parsing
// would have had. A document of many small elements read through the
// record functions thus costs a few bytes per element, not a record and a
// tree item each.
#pragma once
#include "NoxTree.h"
#include <deque>
#include <unordered_map>
#include <vector>

class CMN_API CNoxXML : public CNoxObject
{
public:
    struct CMN_API XML_PROPERTY
    {
        CNoxString m_strName;
        CNoxString m_strValue;
    };

    enum ItemKind
    {
        XML_DECLARATION = 1, // <? ... ?>
        XML_ELEMENT = 2,
        XML_COMMENT = 4,     // <!-- ... -->
    };

    struct CMN_API XML_ITEM
    {
        CNoxString m_strName;                        // tag name; for a comment its text
        CNoxArray<XML_PROPERTY, const XML_PROPERTY&> m_Properties;
        DWORD m_nFlags;                               // ItemKind
        CNoxString m_strContent;                      // the element's own text, trimmed unless
                                                      // the element has xml:space="preserve"

        XML_ITEM() : m_nFlags(0) {}
    };

    enum EnError
    {
        XML_ERR_NONE = 0,
        XML_ERR_EMPTY = 1,          // empty text given
        XML_ERR_NO_TAG = 2,         // a tag should begin here but there is no "<"
        XML_ERR_TAG_OPEN = 3,       // a "<" without any ">" after it
        XML_ERR_NO_CLOSING_TAG = 4, // the element's closing tag is missing
        XML_ERR_CONTENT = 5,        // content begins with "<" but holds no ">"
        XML_ERR_TOO_DEEP = 6,       // elements nested deeper than XML_MAX_DEPTH
    };

    // Deeper nesting is refused rather than followed (outside input).
    static const int XML_MAX_DEPTH = 256;

    CNoxXML();
    CNoxXML(const CNoxXML& other);
    CNoxXML& operator=(const CNoxXML& other);
    virtual ~CNoxXML();

    // Records of earlier texts stay; the new ones continue their indexes.
    bool CreateFromString(CNoxString text);
    // Clears hierarchy and error; the record list stays.
    void Reset();
    // The item tree; made here first when a parse has not yet entered its
    // records (so a pointer taken before a later parse shows that parse's
    // items only after this is called again).
    CNoxTree* GetHierarchy();
    XML_ITEM* GetItemByRefID(int index);
    EnError GetLastError();
    // Path lookup below the tree item startId (or from the root when no item
    // has that id); an empty path with a start id names that item's record.
    XML_ITEM* Find(CNoxString path, DWORD startId);
    // The text and the value of the last attribute of that name of a
    // record, read without making the record (a reader that walks every
    // cell of a sheet would otherwise keep a full record per element);
    // empty for a bad index or a missing attribute.
    CNoxString GetItemContent(int index);
    CNoxString GetItemAttribute(int index, const CNoxString& name);
    // The record index Find gives (-1 for none), without making the record
    // and, for a start id of 0 before the tree was made, without the tree.
    int FindRefID(CNoxString path, DWORD startId);
    // The records as they were parsed, without the tree: their count, a
    // record's name, its first child and its next sibling (-1: none or a
    // bad index).
    int GetItemCount() const { return (int)m_Records.size(); }
    CNoxString GetItemName(int index);
    int GetFirstChildRefID(int index) const;
    int GetNextSiblingRefID(int index) const;

    bool I_ParseXml(DWORD parentId, CNoxString& text);
    CNoxString I_GetSequence(CNoxString& text, char stop, bool takeAll);
    void I_ReadTagProperties(XML_ITEM& item, CNoxString& properties);
    bool I_ReadContent(CNoxString& text, CNoxString name, CNoxString& content);

protected:
    // Where a record lies in its text: the tag without its brackets and a
    // closing "/" (its kind follows from it), and the element's own text.
    // m_nNext is the index of the next sibling, or, for the last of its
    // siblings, ~ the index past its subtree; either way the subtree ends
    // there, and the record has children when that is beyond the next index
    // (they follow it).
    struct RECORD
    {
        int m_nTagBegin, m_nTagEnd;
        int m_nContentBegin, m_nContentEnd;
        int m_nNext;
    };
    // Records parsed below a tree item and not yet entered into the tree.
    struct PENDING
    {
        DWORD m_nParentId;
        int m_nFirst, m_nEnd;
    };

    // Parses the kept text of that index below parentId; rest is where the
    // walk stopped.
    bool I_ParseKept(DWORD parentId, int textIndex, int& rest);
    // Parses the range [begin, end) of s below parentId; rest is where the
    // walk stopped.
    // Children of a record below a missing tree item are not recorded (a
    // tree made while parsing could not have held them): descend is false.
    bool I_Parse(const char* s, int begin, int end, int depth, bool descend, int& rest);
    void I_ReadTagProperties(XML_ITEM& item, const char* s, int begin, int end);
    void I_CopyMade(const CNoxXML& other);
    // Enters the pending records into the tree, in the order parsed.
    void I_MakeHierarchy();
    void I_InsertSiblings(DWORD parentId, int first);
    const char* I_TextOf(int index) const;
    bool I_NameIs(int index, const CNoxString& name) const;
    // Path lookup over the records below record r (-1: the root); -2 for none.
    int I_FindPathRecord(int r, CNoxString path, const CNoxString& rootName) const;
    int I_SubtreeEnd(int index) const;

    CNoxTree m_Hierarchy;
    std::deque<CNoxString> m_Texts;
    // The index of the first record of each text (its records follow).
    std::vector<int> m_TextFirst;
    std::deque<RECORD> m_Records;
    std::vector<PENDING> m_Pending;
    // The records made so far, by index; the deque keeps every made record
    // where it is.
    std::unordered_map<int, XML_ITEM*> m_Made;
    std::deque<XML_ITEM> m_MadeItems;
    EnError m_eLastError;
};
