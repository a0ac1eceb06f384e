// The algorithms the item trees share: the 8-bit framework tree and the
// MFC-string tree keep their items in different arrays and strings, but
// issue ids, search, insert, move and count the same way.
//
// ITEM needs the fields m_nParentID, m_nID, m_strName, m_pData and
// m_Children (an array with GetSize, GetAt, Add, InsertAt and RemoveAt of
// item pointers). Children are searched from the last to the first, so the
// later of two equal names or ids wins.
#pragma once
#include "CmnDefs.h"

// Ids the trees reserve.
#define NOX_TREE_ROOT_ID 0xFFFFFFFFu   // the root item
#define NOX_TREE_LAST_ID 0xFFFFFFF0u   // highest id ever issued
#define NOX_TREE_APPEND 0xFFFFFFFEu    // insert position: as last child

template <class ITEM>
struct TNoxTreeCore
{
    static int Count(const ITEM* item) { return (int)item->m_Children.GetSize(); }
    static ITEM* Child(const ITEM* item, int index)
    {
        if (index < 0 || index >= Count(item))
            return nullptr;
        return const_cast<ITEM*>(item)->m_Children.GetAt(index);
    }

    // Depth first, the item itself before its children, children from the last.
    static ITEM* Find(ITEM* item, DWORD id)
    {
        if (!item)
            return nullptr;
        if (item->m_nID == id)
            return item;
        for (int i = Count(item) - 1; i >= 0; --i)
            if (ITEM* hit = Find(Child(item, i), id))
                return hit;
        return nullptr;
    }

    template <class STR>
    static ITEM* FindChildByName(ITEM* item, const STR& name)
    {
        for (int i = Count(item) - 1; i >= 0; --i) {
            ITEM* child = Child(item, i);
            if (child && child->m_strName == name)
                return child;
        }
        return nullptr;
    }

    static bool IsBelow(ITEM* item, ITEM* ancestor)
    {
        return Find(ancestor, item->m_nID) == item;
    }

    // Appends with NOX_TREE_APPEND; any other position names a child before
    // which the item goes (appended when no child has that id).
    static void Place(ITEM* parent, ITEM* item, DWORD position)
    {
        item->m_nParentID = parent->m_nID;
        if (position != NOX_TREE_APPEND) {
            for (int i = Count(parent) - 1; i >= 0; --i) {
                if (Child(parent, i)->m_nID == position) {
                    parent->m_Children.InsertAt(i, item);
                    return;
                }
            }
        }
        parent->m_Children.Add(item);
    }

    // Takes name and data pointer of the template; writes the new id back
    // into it. 0 when the parent is missing or the ids are used up.
    static DWORD Insert(ITEM* root, DWORD& counter, DWORD parentId, ITEM& tmpl, DWORD position)
    {
        ITEM* parent = Find(root, parentId);
        if (!parent || counter >= NOX_TREE_LAST_ID)
            return 0;
        tmpl.m_nID = ++counter;
        ITEM* item = new ITEM;
        item->m_nID = tmpl.m_nID;
        item->m_strName = tmpl.m_strName;
        item->m_pData = tmpl.m_pData;
        Place(parent, item, position);
        return item->m_nID;
    }

    static bool Detach(ITEM* root, ITEM* item)
    {
        ITEM* parent = Find(root, item->m_nParentID);
        if (!parent || parent == item)
            return false;
        for (int i = Count(parent) - 1; i >= 0; --i) {
            if (Child(parent, i) == item) {
                parent->m_Children.RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    static void Delete(ITEM* root, DWORD id)
    {
        if (id == NOX_TREE_ROOT_ID)
            return;
        ITEM* item = Find(root, id);
        if (item && item != root && Detach(root, item))
            delete item;
    }

    // Children from the last to the first.
    static void DeleteChildren(ITEM* item)
    {
        for (int i = Count(item) - 1; i >= 0; --i) {
            ITEM* child = Child(item, i);
            item->m_Children.RemoveAt(i);
            delete child;
        }
    }

    // Moving the root, or an item below itself, would cut the subtree off
    // the tree: such moves do nothing.
    static void Move(ITEM* root, DWORD id, DWORD newParentId, DWORD position)
    {
        ITEM* item = Find(root, id);
        ITEM* newParent = Find(root, newParentId);
        if (!item || item == root || !newParent || !Find(root, item->m_nParentID))
            return;
        if (Find(item, newParentId))
            return;
        if (Detach(root, item))
            Place(newParent, item, position);
    }

    static int TotalCount(const ITEM* item)
    {
        int n = Count(item);
        for (int i = 0; i < Count(item); ++i)
            n += TotalCount(Child(item, i));
        return n;
    }

    static int ChildLevel(ITEM* root, DWORD id)
    {
        ITEM* item = Find(root, id);
        if (!item || item == root)
            return 0;
        int level = 0;
        while (item != root) {
            item = Find(root, item->m_nParentID);
            if (!item)
                return -1;
            ++level;
        }
        return level;
    }

    // Copies the children of source below target, ids kept.
    static void CopyChildren(ITEM* target, const ITEM* source)
    {
        for (int i = 0; i < Count(source); ++i) {
            const ITEM* from = Child(source, i);
            ITEM* to = new ITEM;
            CopyFields(*to, *from);
            to->m_nParentID = target->m_nID;
            target->m_Children.Add(to);
            CopyChildren(to, from);
        }
    }

    static void CopyFields(ITEM& to, const ITEM& from)
    {
        to.m_nParentID = from.m_nParentID;
        to.m_nID = from.m_nID;
        to.m_strName = from.m_strName;
        to.m_pData = from.m_pData;
        ITEM::CopyExtra(to, from);
    }

    // One line per item, depth first: "|  " per level below the root, "+ ",
    // then the caller's line text.
    template <class STR, class LINE>
    static void Text(const ITEM* item, int level, STR& out, LINE line)
    {
        for (int i = 0; i < level; ++i)
            out += "|  ";
        out += "+ ";
        out += line(item);
        out += "\r\n";
        for (int i = 0; i < Count(item); ++i)
            Text(Child(item, i), level + 1, out, line);
    }
};
