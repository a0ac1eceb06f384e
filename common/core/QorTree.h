// CQorTree: the item tree for the MFC side of the library, with CString
// names and the children in an MFC array. It has no path lookup of its own.
#pragma once
#include "CmnDefs.h"
#include "NoxTreeCore.h"

class CMN_API CQorTree
{
public:
    struct CMN_API QOR_TREE_ITEM
    {
        DWORD m_nParentID;
        DWORD m_nID;
        CString m_strName;
        void* m_pData;
        CArray<QOR_TREE_ITEM*, QOR_TREE_ITEM*> m_Children;

        QOR_TREE_ITEM();
        // Deletes the subtree, children from the last to the first.
        ~QOR_TREE_ITEM();
        QOR_TREE_ITEM(const QOR_TREE_ITEM&) = delete;
        QOR_TREE_ITEM& operator=(const QOR_TREE_ITEM&) = delete;

        static void CopyExtra(QOR_TREE_ITEM&, const QOR_TREE_ITEM&) {}
    };

    CQorTree();
    ~CQorTree();
    CQorTree(const CQorTree&) = delete;
    CQorTree& operator=(const CQorTree&) = delete;

    // New id or 0; the template gets the new id, only name and data are taken.
    DWORD InsertItem(DWORD parentId, QOR_TREE_ITEM& item, DWORD position);
    DWORD InsertItem(DWORD parentId, CString name, void* data, DWORD position);
    DWORD InsertTreePathItem(CString path, CString name, void* data, DWORD position);
    void DeleteItem(DWORD id);
    QOR_TREE_ITEM* GetItem(DWORD id);
    // The root item is the first thing in the tree object.
    QOR_TREE_ITEM* GetRoot();
    int GetChildCount(DWORD id);
    QOR_TREE_ITEM* GetChildItemByIndex(DWORD id, int index);
    int GetTotalCount();
    int GetChildLevel(DWORD id);
    void MoveItem(DWORD id, DWORD newParentId, DWORD position);
    void Reset();
    CString ToString();
    // The text form, as 8-bit text in code page 1252.
    void ToClipboard();

    static QOR_TREE_ITEM* I_FindItem(QOR_TREE_ITEM* item, DWORD id);

protected:
    QOR_TREE_ITEM m_Root;
    DWORD m_nIDCounter;
};
