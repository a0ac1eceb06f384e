// CNoxTree: the framework's tree of named items.
//
// Items are addressed by the ids the tree issues (1, 2, 3 ... in insertion
// order, never reused until Reset) or by paths of item names. The root item
// is part of the tree object and has the id NOX_TREE_ROOT_ID.
#pragma once
#include "NoxString.h"
#include "NoxTreeCore.h"

class CMN_API CNoxTree : public CNoxObject
{
public:
    struct CMN_API NOX_TREE_ITEM
    {
        DWORD m_nParentID;
        DWORD m_nID;
        CNoxString m_strName;
        void* m_pData;     // the caller's; the XML reader keeps a record index here
        int m_nIntValue;   // the caller's; "IntVal" in the text form
        CNoxString m_strText;
        CNoxArray<NOX_TREE_ITEM*, NOX_TREE_ITEM*> m_Children;

        NOX_TREE_ITEM();
        // A copy takes the fields and its own copy of the subtree.
        NOX_TREE_ITEM(const NOX_TREE_ITEM& other);
        NOX_TREE_ITEM& operator=(const NOX_TREE_ITEM& other);
        // Deletes the subtree, children from the last to the first.
        ~NOX_TREE_ITEM();

        static void CopyExtra(NOX_TREE_ITEM& to, const NOX_TREE_ITEM& from);
    };

    CNoxTree();
    CNoxTree(const CNoxTree& other);
    CNoxTree& operator=(const CNoxTree& other);
    ~CNoxTree();

    // New id, or 0 when the parent is missing or the ids are used up. The
    // template gets the new id; only its name and data pointer are taken.
    DWORD InsertItem(DWORD parentId, NOX_TREE_ITEM& item, DWORD position);
    DWORD InsertItem(DWORD parentId, CNoxString name, void* data, DWORD position);
    // Walks the backslash-separated path from the root, creating what is
    // missing, and inserts the item below its end.
    DWORD InsertTreePathItem(CNoxString path, CNoxString name, void* data, DWORD position);
    void DeleteItem(DWORD id);
    NOX_TREE_ITEM* GetItem(DWORD id);
    // The root for an empty path; "/" and "\" both separate.
    NOX_TREE_ITEM* GetFirstPathItem(CNoxString path);
    int GetChildCount(DWORD id);
    NOX_TREE_ITEM* GetChildItemByIndex(DWORD id, int index);
    int GetTotalCount();
    int GetChildLevel(DWORD id);
    void MoveItem(DWORD id, DWORD newParentId, DWORD position);
    // Names from below the root down to the item, joined by a backslash.
    CNoxString GetPath(DWORD id);
    void Reset();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    static NOX_TREE_ITEM* I_FindItem(NOX_TREE_ITEM* item, DWORD id);
    static NOX_TREE_ITEM* I_FindPathItem(NOX_TREE_ITEM* item, CNoxString path);

protected:
    NOX_TREE_ITEM m_Root;
    DWORD m_nIDCounter;
};
