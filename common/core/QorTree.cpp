#include "QorTree.h"
#include "NoxString.h"
#include "StringHelper.h"

typedef CQorTree::QOR_TREE_ITEM ITEM;
typedef TNoxTreeCore<ITEM> Core;

ITEM::QOR_TREE_ITEM() : m_nParentID(0), m_nID(0), m_pData(nullptr) {}

ITEM::~QOR_TREE_ITEM() { Core::DeleteChildren(this); }

CQorTree::CQorTree() : m_nIDCounter(0)
{
    m_Root.m_nID = NOX_TREE_ROOT_ID;
    m_Root.m_nParentID = NOX_TREE_ROOT_ID;
    m_Root.m_strName = L"Root";
}

CQorTree::~CQorTree() {}

DWORD CQorTree::InsertItem(DWORD parentId, QOR_TREE_ITEM& item, DWORD position)
{
    return Core::Insert(&m_Root, m_nIDCounter, parentId, item, position);
}

DWORD CQorTree::InsertItem(DWORD parentId, CString name, void* data, DWORD position)
{
    QOR_TREE_ITEM tmpl;
    tmpl.m_strName = name;
    tmpl.m_pData = data;
    return InsertItem(parentId, tmpl, position);
}

DWORD CQorTree::InsertTreePathItem(CString path, CString name, void* data, DWORD position)
{
    QOR_TREE_ITEM* current = &m_Root;
    while (!path.IsEmpty()) {
        CString part = CStringHelper::GetToken(path, CString(L"\\"));
        if (part.IsEmpty())
            break;
        QOR_TREE_ITEM* next = Core::FindChildByName(current, part);
        if (!next) {
            DWORD id = InsertItem(current->m_nID, part, nullptr, NOX_TREE_APPEND);
            if (!id)
                return 0;
            next = I_FindItem(current, id);
        }
        current = next;
    }
    return InsertItem(current->m_nID, name, data, position);
}

void CQorTree::DeleteItem(DWORD id) { Core::Delete(&m_Root, id); }

ITEM* CQorTree::GetItem(DWORD id) { return I_FindItem(&m_Root, id); }

ITEM* CQorTree::GetRoot() { return &m_Root; }

int CQorTree::GetChildCount(DWORD id)
{
    QOR_TREE_ITEM* item = GetItem(id);
    return item ? Core::Count(item) : 0;
}

ITEM* CQorTree::GetChildItemByIndex(DWORD id, int index)
{
    QOR_TREE_ITEM* item = GetItem(id);
    return item ? Core::Child(item, index) : nullptr;
}

int CQorTree::GetTotalCount() { return Core::TotalCount(&m_Root); }

int CQorTree::GetChildLevel(DWORD id) { return Core::ChildLevel(&m_Root, id); }

void CQorTree::MoveItem(DWORD id, DWORD newParentId, DWORD position)
{
    Core::Move(&m_Root, id, newParentId, position);
}

void CQorTree::Reset()
{
    Core::DeleteChildren(&m_Root);
    m_Root.m_strName = L"Root";
    m_nIDCounter = 0;
}

CString CQorTree::ToString()
{
    CString out;
    Core::Text(&m_Root, 0, out, [](const QOR_TREE_ITEM* item) {
        return CStringHelper::Format(L"%s (%s)", (LPCTSTR)item->m_strName,
                                     (LPCTSTR)CStringHelper::ToHex((ULONGLONG)(UINT_PTR)item->m_pData, 8, true));
    });
    return out;
}

void CQorTree::ToClipboard()
{
    CString text = ToString();
    CNoxString(text, 1252).ToClipboard(nullptr);
}

ITEM* CQorTree::I_FindItem(QOR_TREE_ITEM* item, DWORD id) { return Core::Find(item, id); }
