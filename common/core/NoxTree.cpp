/*
 * Implements a tree whose items are reached by id or by a path of names, leaving most of the
 * structural work to the shared core template. The public methods start at the embedded root and
 * usually turn an id into an item pointer first. Each item owns its children, so deleting or
 * overwriting an item ends the life of its subtree, and pointers into it must not be kept. The id
 * counter belongs to the tree and travels with it on copying.
 */
#include "NoxTree.h"

typedef CNoxTree::NOX_TREE_ITEM ITEM;
typedef TNoxTreeCore<ITEM> Core;

ITEM::NOX_TREE_ITEM() : m_nParentID(0), m_nID(0), m_pData(nullptr), m_nIntValue(0) {}

// Delegating to the default constructor first gives the assignment a fully built item without
// children to clear.
ITEM::NOX_TREE_ITEM(const NOX_TREE_ITEM& other) : NOX_TREE_ITEM()
{
    *this = other;
}

ITEM& ITEM::operator=(const NOX_TREE_ITEM& other)
{
    // Without this test, self-assignment would delete the children before they could be copied.
    if (this != &other) {
        Core::DeleteChildren(this);
        Core::CopyFields(*this, other);
        Core::CopyChildren(this, &other);
    }
    return *this;
}

ITEM::~NOX_TREE_ITEM() { Core::DeleteChildren(this); }

void ITEM::CopyExtra(NOX_TREE_ITEM& to, const NOX_TREE_ITEM& from)
{
    to.m_nIntValue = from.m_nIntValue;
    to.m_strText = from.m_strText;
}

CNoxTree::CNoxTree() : m_nIDCounter(0)
{
    m_Root.m_nID = NOX_TREE_ROOT_ID;
    // The root is its own parent, so a walk up the parent ids has to stop at the root explicitly.
    m_Root.m_nParentID = NOX_TREE_ROOT_ID;
    m_Root.m_strName = "Root";
}

CNoxTree::CNoxTree(const CNoxTree& other) : CNoxObject(), m_Root(other.m_Root), m_nIDCounter(other.m_nIDCounter) {}

CNoxTree& CNoxTree::operator=(const CNoxTree& other)
{
    if (this != &other) {
        m_Root = other.m_Root;
        // The copied items keep their ids, so the counter must come along or new items could
        // repeat them.
        m_nIDCounter = other.m_nIDCounter;
    }
    return *this;
}

CNoxTree::~CNoxTree() {}

DWORD CNoxTree::InsertItem(DWORD parentId, NOX_TREE_ITEM& item, DWORD position)
{
    return Core::Insert(&m_Root, m_nIDCounter, parentId, item, position);
}

DWORD CNoxTree::InsertItem(DWORD parentId, CNoxString name, void* data, DWORD position)
{
    NOX_TREE_ITEM tmpl;
    tmpl.m_strName = name;
    tmpl.m_pData = data;
    return InsertItem(parentId, tmpl, position);
}

// Parts that exist are reused, but the final item is inserted even if a sibling has its name. With
// "A\B" and name "C", where only A exists, B is created below A and C below B. Only the backslash
// separates here; a "/" stays part of a name.
DWORD CNoxTree::InsertTreePathItem(CNoxString path, CNoxString name, void* data, DWORD position)
{
    NOX_TREE_ITEM* current = &m_Root;
    while (!path.IsEmpty()) {
        CNoxString part = path.GetToken("\\", true, false, false);
        if (part.IsEmpty())
            break;
        NOX_TREE_ITEM* next = Core::FindChildByName(current, part);
        if (!next) {
            DWORD id = InsertItem(current->m_nID, part, nullptr, NOX_TREE_APPEND);
            // Parts created before the failure stay in the tree.
            if (!id)
                return 0;
            // InsertItem returns only an id; the new item is a child of current, so searching from
            // there is enough.
            next = I_FindItem(current, id);
        }
        current = next;
    }
    return InsertItem(current->m_nID, name, data, position);
}

void CNoxTree::DeleteItem(DWORD id) { Core::Delete(&m_Root, id); }

ITEM* CNoxTree::GetItem(DWORD id) { return I_FindItem(&m_Root, id); }

ITEM* CNoxTree::GetFirstPathItem(CNoxString path)
{
    if (path.IsEmpty())
        return &m_Root;
    return I_FindPathItem(&m_Root, path);
}

int CNoxTree::GetChildCount(DWORD id)
{
    NOX_TREE_ITEM* item = GetItem(id);
    // 0 can mean an item without children or an unknown id.
    return item ? Core::Count(item) : 0;
}

ITEM* CNoxTree::GetChildItemByIndex(DWORD id, int index)
{
    NOX_TREE_ITEM* item = GetItem(id);
    return item ? Core::Child(item, index) : nullptr;
}

int CNoxTree::GetTotalCount() { return Core::TotalCount(&m_Root); }

int CNoxTree::GetChildLevel(DWORD id) { return Core::ChildLevel(&m_Root, id); }

void CNoxTree::MoveItem(DWORD id, DWORD newParentId, DWORD position)
{
    Core::Move(&m_Root, id, newParentId, position);
}

CNoxString CNoxTree::GetPath(DWORD id)
{
    CNoxString path;
    NOX_TREE_ITEM* item = GetItem(id);
    // The root's parent id names the root itself: stop there.
    while (item && item != &m_Root) {
        // Built from the item upwards: "C", then "B\C", then "A\B\C". The root itself gives an
        // empty path.
        path = path.IsEmpty() ? item->m_strName : item->m_strName + "\\" + path;
        item = GetItem(item->m_nParentID);
    }
    return path;
}

void CNoxTree::Reset()
{
    Core::DeleteChildren(&m_Root);
    m_Root.m_strName = "Root";
    m_Root.m_nIntValue = 0;
    m_Root.m_strText.Clear();
    // Ids start at 1 again, so an id kept from before the reset may now name a different item.
    m_nIDCounter = 0;
}

CNoxString CNoxTree::ToString()
{
    CNoxString out;
    Core::Text(&m_Root, 0, out, [](const NOX_TREE_ITEM* item) {
        return CNoxString::FormatDirect("%s (%s) IntVal = %d", item->m_strName.c_str(),
                                        CNoxString::ToHex((unsigned long long)(UINT_PTR)item->m_pData, 8, true).c_str(),
                                        item->m_nIntValue);
    });
    return out;
}

CNoxString CNoxTree::GetClass() { return "CNoxTree"; }

ITEM* CNoxTree::I_FindItem(NOX_TREE_ITEM* item, DWORD id) { return Core::Find(item, id); }

// The path may start with the item's own name or with that of a child. From the root, "A/B" goes
// to child A with "B" left, then to B with nothing left, which ends the search. "Root/A" matches
// the root's own name first and then tries its children with "A".
ITEM* CNoxTree::I_FindPathItem(NOX_TREE_ITEM* item, CNoxString path)
{
    if (!item)
        return nullptr;
    if (path.IsEmpty())
        return item;
    path.Replace("\\", "/");
    CNoxString part = path.GetToken("/", true, false, false);
    // GetToken has taken the first part off path, so this reference names what remains.
    const CNoxString& rest = path;
    if (part == item->m_strName) {
        if (rest.IsEmpty())
            return item;
        // Children are tried from the last to the first, so among equal matches the later one is
        // returned.
        for (int i = Core::Count(item) - 1; i >= 0; --i)
            if (NOX_TREE_ITEM* hit = I_FindPathItem(Core::Child(item, i), rest))
                return hit;
    }
    // Only the last child of that name is tried.
    NOX_TREE_ITEM* child = Core::FindChildByName(item, part);
    if (!child)
        return nullptr;
    return I_FindPathItem(child, rest);
}
