// CNoxXML: small reader of plain, machine-written XML into a flat list of
// records and an item tree that mirrors the nesting. Nothing is decoded:
// entities and character references stay as written.
//
// The reader keeps the texts it was given and, per record, only where its
// tag and its own text lie in them; the XML_ITEM of a record is made when
// it is first asked for and stays, at the same address, as long as the
// reader. A document of many small elements thus costs its tree and a few
// bytes per record, not a full record per element.
#pragma once
#include "NoxTree.h"
#include <deque>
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

    bool I_ParseXml(DWORD parentId, CNoxString& text);
    CNoxString I_GetSequence(CNoxString& text, char stop, bool takeAll);
    void I_ReadTagProperties(XML_ITEM& item, CNoxString& properties);
    bool I_ReadContent(CNoxString& text, CNoxString name, CNoxString& content);

protected:
    // Where a record lies in its text: the tag without its brackets and a
    // closing "/", and the element's own text.
    struct RECORD
    {
        int m_nText;
        int m_nTagBegin, m_nTagEnd;
        int m_nContentBegin, m_nContentEnd;
        DWORD m_nFlags;
    };

    // Parses the kept text of that index below parentId; rest is where the
    // walk stopped.
    bool I_ParseKept(DWORD parentId, int textIndex, int& rest);
    // Parses the range [begin, end) of s below parentId; rest is where the
    // walk stopped.
    bool I_Parse(DWORD parentId, int textIndex, const char* s, int begin, int end, int depth, int& rest);
    void I_ReadTagProperties(XML_ITEM& item, const char* s, int begin, int end);
    void I_CopyMade(const CNoxXML& other);

    CNoxTree m_Hierarchy;
    std::deque<CNoxString> m_Texts;
    std::deque<RECORD> m_Records;
    // The records made so far, by index (nullptr: not yet made); the deque
    // keeps every made record where it is.
    std::vector<XML_ITEM*> m_Made;
    std::deque<XML_ITEM> m_MadeItems;
    EnError m_eLastError;
};
