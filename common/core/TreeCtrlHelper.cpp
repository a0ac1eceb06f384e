/*
 * Draws tree items by hand, keeps their check state in two parallel arrays keyed by item handle,
 * and works on whole branches by recursion. A draw notification goes to the receiver window, which
 * can pass it on to OwnerDrawItem; that reads the check state back while it paints. A click on an
 * icon also goes to the receiver, whose reply sets the state and causes a repaint. The static
 * helpers take a plain CTreeCtrl and hold no state between calls; path lookups compare item texts
 * level by level.
 */
#include "CmnPch.h"
#include "TreeCtrlHelper.h"
#include "StringHelper.h"
#include <uxtheme.h>
#include <vssym32.h>

// Supplies the runtime class information that CopyBranchWithData needs to tell this control from a
// plain CTreeCtrl.
IMPLEMENT_DYNAMIC(CTreeCtrlHelper, CTreeCtrl)

BEGIN_MESSAGE_MAP(CTreeCtrlHelper, CTreeCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

const BYTE kChecked = 0x01;
// Stored as the negative, so that flags of zero mean unchecked and active, the same answer the
// getters give for an item without an entry.
const BYTE kInactive = 0x02;

// Children of item in order (TVI_ROOT: the top-level items).
HTREEITEM FirstChild(CTreeCtrl* tree, HTREEITEM item)
{
    // A null item counts as the root here, so callers may pass null or TVI_ROOT for the top level.
    return item == TVI_ROOT || !item ? tree->GetRootItem() : tree->GetChildItem(item);
}

HTREEITEM InsertLast(CTreeCtrl* tree, HTREEITEM parent, const CString& text)
{
    return tree->CTreeCtrl::InsertItem(text, parent, TVI_LAST);
}

// The code page 0 conversion the item tree's 8-bit names use.
CString Widen(const CNoxString& text)
{
    CString out;
    // The step through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE4
    // becomes U+00E4, not U+FFE4.
    for (int i = 0; i < text.GetLength(); i++)
        out += (wchar_t)(unsigned char)text.c_str()[i];
    return out;
}

} // namespace

CTreeCtrlHelper::CTreeCtrlHelper()
    : m_pMessageReceiver(nullptr), m_nMsgIdDraw(0), m_nMsgIdCheckboxClick(0), m_bOwnerDrawn(false)
{
}

CTreeCtrlHelper::~CTreeCtrlHelper() {}

// Searches the handles in order and gives the position that is valid in both arrays. A missing
// item gives -1, or a new entry if add is set.
int CTreeCtrlHelper::I_CheckIndex(HTREEITEM item, bool add)
{
    for (int i = 0; i < m_CheckItems.GetSize(); i++)
        if (m_CheckItems[i] == item)
            return i;
    if (!add)
        return -1;
    // Both arrays must grow together, since one index addresses the handle and its flags.
    m_CheckItems.Add(item);
    m_CheckFlags.Add(0);
    return m_CheckItems.GetSize() - 1;
}

void CTreeCtrlHelper::I_Redraw()
{
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Changes the checked bit alone; the inactive bit stays. With redraw off a caller can set many
// items and repaint once at the end.
void CTreeCtrlHelper::SetCheck(HTREEITEM item, bool checked, bool redraw)
{
    int i = I_CheckIndex(item, true);
    if (checked)
        m_CheckFlags[i] |= kChecked;
    else
        m_CheckFlags[i] &= (BYTE)~kChecked;
    if (redraw)
        I_Redraw();
}

bool CTreeCtrlHelper::GetCheck(HTREEITEM item)
{
    // Asking does not add an entry; an unknown item reads as unchecked.
    int i = I_CheckIndex(item, false);
    return i >= 0 && (m_CheckFlags[i] & kChecked) != 0;
}

void CTreeCtrlHelper::SetCheckboxActive(HTREEITEM item, bool active, bool redraw)
{
    int i = I_CheckIndex(item, true);
    if (active)
        m_CheckFlags[i] &= (BYTE)~kInactive;
    else
        m_CheckFlags[i] |= kInactive;
    if (redraw)
        I_Redraw();
}

bool CTreeCtrlHelper::GetCheckboxActive(HTREEITEM item)
{
    int i = I_CheckIndex(item, false);
    // An item that was never stored counts as active.
    return i < 0 || (m_CheckFlags[i] & kInactive) == 0;
}

void CTreeCtrlHelper::Reset()
{
    // The handles lose their meaning when the items are deleted, so the store keyed by them is
    // emptied too.
    m_CheckItems.RemoveAll();
    m_CheckFlags.RemoveAll();
    if (GetSafeHwnd())
        DeleteAllItems();
}

void CTreeCtrlHelper::OwnerDrawItem(NMHDR* header, LRESULT* result, COLORREF textColor)
{
    OwnerDrawItem(this, header, result, textColor);
}

void CTreeCtrlHelper::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    // Without owner drawing, a receiver and a message id, *result stays as it came and the control
    // draws itself.
    if (!m_bOwnerDrawn || !m_pMessageReceiver || !m_nMsgIdDraw)
        return;
    NMTVCUSTOMDRAW* draw = (NMTVCUSTOMDRAW*)header;
    // The control sends the notifications for single items only if this first stage asks for them.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    HTREEITEM item = (HTREEITEM)draw->nmcd.dwItemSpec;
    if (!item)
        return;
    // The structure is on the stack and SendMessage waits for the receiver, so the receiver must
    // not keep its address. What it writes through pResult becomes the answer to the control.
    TREECTRL_DRAWINFO info = {draw, result, this, item, GetItemData(item)};
    m_pMessageReceiver->SendMessage(m_nMsgIdDraw, 0, (LPARAM)&info);
}

// Paints one item completely and answers CDRF_SKIPDEFAULT, so the control adds nothing of its own.
// The buttons and boxes use the theme if one can be opened, else the classic frame controls.
void CTreeCtrlHelper::OwnerDrawItem(CTreeCtrlHelper* tree, NMHDR* header, LRESULT* result, COLORREF textColor)
{
    if (!tree || !header || !result)
        return;
    NMTVCUSTOMDRAW* draw = (NMTVCUSTOMDRAW*)header;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) {
        *result = CDRF_DODEFAULT;
        return;
    }
    HTREEITEM item = (HTREEITEM)draw->nmcd.dwItemSpec;
    CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
    // The rectangle covers the text alone, and the other parts are placed leftwards from it in
    // steps of 16 pixels. With text.left at 100 the button spans 52 to 68, the check box 68 to 84,
    // the image starts at 84 and the text at 102.
    CRect text;
    tree->GetItemRect(item, &text, TRUE);

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor == 0xFFFFFFFF ? ::GetSysColor(COLOR_WINDOWTEXT) : textColor);
    dc->TextOut(text.left + 2, text.top, tree->GetItemText(item));

    bool themed = ::IsAppThemed() != FALSE;
    if ((tree->GetStyle() & TVS_HASBUTTONS) && tree->ItemHasChildren(item)) {
        CRect button(text.left - 48, text.top, text.left - 32, text.bottom);
        bool open = (tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        HTHEME theme = themed ? ::OpenThemeData(tree->GetSafeHwnd(), L"TREEVIEW") : nullptr;
        if (theme) {
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), TVP_GLYPH, open ? GLPS_OPENED : GLPS_CLOSED, &button,
                                  nullptr);
            ::CloseThemeData(theme);
        } else {
            dc->DrawFrameControl(&button, DFC_BUTTON, DFCS_BUTTONPUSH | (open ? DFCS_PUSHED : 0));
        }
    }
    // The state image only decides whether the item has a box, index zero meaning none. Whether
    // the box is ticked or greyed comes from the control's own store.
    UINT stateImage = tree->GetItemState(item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK;
    if (tree->GetImageList(TVSIL_STATE) && stateImage) {
        CRect box(text.left - 32, text.top, text.left - 16, text.top + 16);
        bool checked = tree->GetCheck(item);
        bool active = tree->GetCheckboxActive(item);
        HTHEME theme = themed ? ::OpenThemeData(tree->GetSafeHwnd(), L"BUTTON") : nullptr;
        if (theme) {
            int state = checked ? (active ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                                : (active ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), BP_CHECKBOX, state, &box, nullptr);
            ::CloseThemeData(theme);
        } else {
            dc->DrawFrameControl(&box, DFC_BUTTON,
                                 DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (active ? 0 : DFCS_INACTIVE));
        }
    }
    CImageList* images = tree->GetImageList(TVSIL_NORMAL);
    if (images) {
        int image = 0, selected = 0;
        tree->GetItemImage(item, image, selected);
        images->Draw(dc, image, CPoint(text.left - 16, text.top), ILD_TRANSPARENT);
    }
    *result = CDRF_SKIPDEFAULT;
}

void CTreeCtrlHelper::OnLButtonDown(UINT flags, CPoint point)
{
    UINT hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    // A click on the image or the box is used up here: the early return keeps it from the default
    // handling, so it does not select the item.
    if (item && (hit & (TVHT_ONITEMICON | TVHT_ONITEMSTATEICON))) {
        if (m_pMessageReceiver && m_nMsgIdCheckboxClick) {
            // Reply 1 ticks the item, 0 clears it, and another value leaves it as it is. A
            // receiver that does not handle the message normally answers 0 through DefWindowProc,
            // which clears the tick.
            LRESULT reply = m_pMessageReceiver->SendMessage(m_nMsgIdCheckboxClick, 0, (LPARAM)item);
            if (reply == 1)
                SetCheck(item, true, true);
            else if (reply == 0)
                SetCheck(item, false, true);
        } else {
            // With no receiver to ask, the click simply toggles the state.
            SetCheck(item, !GetCheck(item), true);
        }
        return;
    }
    (void)flags;
    // Default passes on the message being handled with its original parameters, so flags is not
    // needed.
    Default();
}

// ---- static helpers ---------------------------------------------------------

bool CTreeCtrlHelper::IsElementOfPath(CTreeCtrl* tree, HTREEITEM item, HTREEITEM branch)
{
    if (!tree || !item || !branch)
        return false;
    // Walks up from the item itself, so an item counts as part of its own branch.
    for (HTREEITEM p = item; p; p = tree->GetParentItem(p))
        if (p == branch)
            return true;
    return false;
}

// Copies texts and images, depth first, and gives the top item of the copy. Item data and states
// are not taken over; CopyBranchWithData does that.
HTREEITEM CTreeCtrlHelper::CopyBranch(CTreeCtrl* tree, HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter)
{
    if (!tree || !item || !newParent || !insertAfter)
        return nullptr;
    int image = 0, selected = 0;
    tree->GetItemImage(item, image, selected);
    HTREEITEM copy = tree->CTreeCtrl::InsertItem(tree->GetItemText(item), image, selected, newParent, insertAfter);
    if (!copy)
        return nullptr;
    // Children are read before the copy can become one of them.
    CArray<HTREEITEM, HTREEITEM> children;
    // If newParent is item itself, the new copy is already in this list. The loop leaves it out,
    // or the copy would be copied into itself.
    GetChildItems(tree, item, children, false);
    for (INT_PTR i = 0; i < children.GetSize(); i++)
        if (children[i] != copy)
            CopyBranch(tree, children[i], copy, TVI_LAST);
    return copy;
}

HTREEITEM CTreeCtrlHelper::CopyBranchWithData(CTreeCtrl* tree, HTREEITEM item, HTREEITEM newParent,
                                              HTREEITEM insertAfter)
{
    if (!tree || !item || !newParent || !insertAfter)
        return nullptr;
    int image = 0, selected = 0;
    tree->GetItemImage(item, image, selected);
    HTREEITEM copy = tree->CTreeCtrl::InsertItem(tree->GetItemText(item), image, selected, newParent, insertAfter);
    if (!copy)
        return nullptr;
    tree->SetItemData(copy, tree->GetItemData(item));
    // The same mask is used to read and to write, so other bits, such as the selection, are
    // neither copied nor cleared in the copy.
    const UINT kept = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_BOLD | TVIS_CUT;
    tree->SetItemState(copy, tree->GetItemState(item, kept), kept);
    CTreeCtrlHelper* helper =
        tree->IsKindOf(RUNTIME_CLASS(CTreeCtrlHelper)) ? static_cast<CTreeCtrlHelper*>(tree) : nullptr;
    // The check store exists only in a CTreeCtrlHelper. A source without an entry creates none for
    // the copy, as both then read as unchecked and active.
    if (helper) {
        int own = helper->I_CheckIndex(item, false);
        if (own >= 0) {
            BYTE flags = helper->m_CheckFlags[own];
            int i = helper->I_CheckIndex(copy, true);
            helper->m_CheckFlags[i] = flags;
        }
    }
    CArray<HTREEITEM, HTREEITEM> children;
    GetChildItems(tree, item, children, false);
    for (INT_PTR i = 0; i < children.GetSize(); i++)
        if (children[i] != copy)
            CopyBranchWithData(tree, children[i], copy, TVI_LAST);
    // Opened once its children are there: an item without children keeps no open state.
    if (tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED)
        tree->Expand(copy, TVE_EXPAND);
    return copy;
}

// Moves by copying the branch to the end of newParent's children and then deleting the source.
// Handles change on the way: use the returned one, as handles into the old branch are invalid
// after the deletion.
HTREEITEM CTreeCtrlHelper::MoveItem(CTreeCtrl* tree, HTREEITEM item, HTREEITEM newParent, bool deleteSource)
{
    if (!tree || !item || !newParent)
        return nullptr;
    int image = 0, selected = 0;
    tree->GetItemImage(item, image, selected);
    HTREEITEM copy = tree->CTreeCtrl::InsertItem(tree->GetItemText(item), image, selected, newParent, TVI_LAST);
    if (!copy)
        return nullptr;
    tree->SetItemData(copy, tree->GetItemData(item));
    tree->SetItemState(copy, tree->GetItemState(item, TVIS_STATEIMAGEMASK), TVIS_STATEIMAGEMASK);
    CArray<HTREEITEM, HTREEITEM> children;
    GetChildItems(tree, item, children, false);
    // The nested calls never delete, because deleting the top source item removes its whole
    // subtree at once.
    for (INT_PTR i = 0; i < children.GetSize(); i++)
        if (children[i] != copy)
            MoveItem(tree, children[i], copy, false);
    if (deleteSource)
        tree->DeleteItem(item);
    return copy;
}

namespace {
// Searches depth first and tells whether item is in node's subtree. With collapse set, nodes are
// closed on the way down, and those on the path are opened again on the way back. For root, A, B
// with item under B: all are closed when reached, then item, B and root are opened, while A stays
// closed. Siblings after the match are not visited and keep their state.
bool FindAndOpen(CTreeCtrl* tree, HTREEITEM node, HTREEITEM item, bool collapse)
{
    if (collapse)
        tree->Expand(node, TVE_COLLAPSE);
    if (node == item) {
        tree->Expand(node, TVE_EXPAND);
        return true;
    }
    for (HTREEITEM child = tree->GetChildItem(node); child; child = tree->GetNextSiblingItem(child))
        if (FindAndOpen(tree, child, item, collapse)) {
            tree->Expand(node, TVE_EXPAND);
            return true;
        }
    return false;
}

// Tests an item before its children and its later siblings, so with duplicate data the first one
// from the top wins. The parent passed in is not tested itself.
HTREEITEM FindData(CTreeCtrl* tree, HTREEITEM parent, DWORD_PTR data)
{
    for (HTREEITEM child = FirstChild(tree, parent); child; child = tree->GetNextSiblingItem(child)) {
        if (tree->GetItemData(child) == data)
            return child;
        if (HTREEITEM found = FindData(tree, child, data))
            return found;
    }
    return nullptr;
}

HTREEITEM FindPoint(CTreeCtrl* tree, HTREEITEM parent, CPoint point)
{
    for (HTREEITEM child = FirstChild(tree, parent); child; child = tree->GetNextSiblingItem(child)) {
        CRect r;
        // GetItemRect fails for items under a closed parent, so these are passed over. TRUE limits
        // the hit to the text; a point on the image or button finds nothing.
        if (tree->GetItemRect(child, &r, TRUE) && r.PtInRect(point))
            return child;
        if (HTREEITEM found = FindPoint(tree, child, point))
            return found;
    }
    return nullptr;
}
} // namespace

void CTreeCtrlHelper::SelectItem(CTreeCtrl* tree, HTREEITEM item, bool collapse)
{
    if (!tree || !item)
        return;
    // An item that is not found leaves the selection unchanged, but with collapse set the searched
    // subtree has been closed by then.
    HTREEITEM first = tree->GetRootItem();
    // Only the first top-level item's subtree is searched.
    if (first && FindAndOpen(tree, first, item, collapse))
        tree->CTreeCtrl::SelectItem(item);
}

HTREEITEM CTreeCtrlHelper::SelectItemByData(CTreeCtrl* tree, DWORD_PTR data, HTREEITEM start)
{
    if (!tree)
        return nullptr;
    HTREEITEM found = FindData(tree, start, data);
    if (found) {
        ExpandToItem(tree, found);
        tree->CTreeCtrl::SelectItem(found);
    }
    return found;
}

void CTreeCtrlHelper::ExpandToItem(CTreeCtrl* tree, HTREEITEM item)
{
    if (!tree || !item)
        return;
    // Starts at the parent, so the item's own open state does not change.
    for (HTREEITEM p = tree->GetParentItem(item); p; p = tree->GetParentItem(p))
        tree->Expand(p, TVE_EXPAND);
}

HTREEITEM CTreeCtrlHelper::GetMouseItem(CTreeCtrl* tree, bool select)
{
    if (!tree)
        return nullptr;
    CPoint point;
    ::GetCursorPos(&point);
    // Item rectangles are in client coordinates, so the cursor position must be converted before
    // the search.
    tree->ScreenToClient(&point);
    HTREEITEM found = FindPoint(tree, TVI_ROOT, point);
    if (found && select)
        tree->CTreeCtrl::SelectItem(found);
    return found;
}

// Walks the path one component at a time, reusing a child with the same text and adding one where
// none is found. Below an item A, the path A\B skips A, then finds or creates B and returns it.
HTREEITEM CTreeCtrlHelper::InsertItem(CTreeCtrl* tree, CString path, HTREEITEM parent)
{
    if (!tree)
        return nullptr;
    HTREEITEM current = parent;
    while (!path.IsEmpty()) {
        // The loop ends when path is empty, so it relies on GetToken to take the component off
        // path.
        CString name = CStringHelper::GetToken(path, L'\\');
        if (name.IsEmpty())
            continue;
        if (current != TVI_ROOT && current && tree->GetItemText(current) == name)
            continue; // the path may start with the parent's own name
        HTREEITEM found = nullptr;
        for (HTREEITEM child = FirstChild(tree, current); child; child = tree->GetNextSiblingItem(child))
            if (tree->GetItemText(child) == name) {
                found = child;
                break;
            }
        current = found ? found : InsertLast(tree, current ? current : TVI_ROOT, name);
    }
    // An empty path gives back parent itself, which may be TVI_ROOT and so no real item;
    // FromNoxTree checks for that.
    return current;
}

CString CTreeCtrlHelper::GetPath(CTreeCtrl* tree, HTREEITEM item, bool dropFirst)
{
    if (!tree || !item)
        return CString();
    CString path;
    // Builds the path from the item upwards: C, then B\C, then A\B\C. With dropFirst this becomes
    // B\C, and a top-level item gives an empty string.
    for (HTREEITEM p = item; p; p = tree->GetParentItem(p))
        path = path.IsEmpty() ? tree->GetItemText(p) : tree->GetItemText(p) + L"\\" + path;
    if (dropFirst) {
        int cut = path.Find(L'\\');
        path = cut < 0 ? CString() : path.Mid(cut + 1);
    }
    return path;
}

// Resolves one component per call and recurses with the rest. Unlike InsertItem it gives null for
// an empty path, and for a missing component unless create is set.
HTREEITEM CTreeCtrlHelper::GetTreePathItem(CTreeCtrl* tree, CString path, HTREEITEM parent, UINT expandCode,
                                           bool create)
{
    if (!tree)
        return nullptr;
    CString name = CStringHelper::GetToken(path, L'\\');
    if (name.IsEmpty())
        return nullptr;
    HTREEITEM found = nullptr;
    for (HTREEITEM child = FirstChild(tree, parent); child; child = tree->GetNextSiblingItem(child))
        if (tree->GetItemText(child) == name) {
            found = child;
            break;
        }
    if (!found) {
        if (!create)
            return nullptr;
        found = InsertLast(tree, parent ? parent : TVI_ROOT, name);
        // New items, including those made along the way, start with this non-zero data, so GetTree
        // leaves them out when it skips items with data.
        tree->SetItemData(found, 0xFFFFFFFF);
    }
    // The expand code is applied to the item of the last component alone; zero leaves its open
    // state as it is.
    if (path.IsEmpty()) {
        if (expandCode)
            tree->Expand(found, expandCode);
        return found;
    }
    // The caller's expand code and create flag govern the whole path.
    return GetTreePathItem(tree, path, found, expandCode, create);
}

void CTreeCtrlHelper::GetChildItems(CTreeCtrl* tree, HTREEITEM parent, CArray<HTREEITEM, HTREEITEM>& items,
                                    bool recursive)
{
    if (!tree)
        return;
    // The recursive form appends, because the nested calls share one list. A caller who wants just
    // this branch must pass an empty list.
    if (!recursive)
        items.RemoveAll();
    for (HTREEITEM child = FirstChild(tree, parent); child; child = tree->GetNextSiblingItem(child)) {
        items.Add(child);
        if (recursive)
            GetChildItems(tree, child, items, true);
    }
}

namespace {
// Adds the item under the path of its ancestors, then its children one level deeper: B below A
// goes in with path A, and its children get A\B. A skipped item's children are still visited, and
// its text stays part of their path.
void ToNoxTree(CTreeCtrl* tree, CNoxTree& target, HTREEITEM item, const CString& path, bool skip)
{
    CString text = tree->GetItemText(item);
    DWORD_PTR data = tree->GetItemData(item);
    if (!text.IsEmpty() && !(skip && data != 0))
        target.InsertTreePathItem(CNoxString(path.GetString(), CP_ACP), CNoxString(text.GetString(), CP_ACP),
                                  (void*)data, 0xFFFFFFFE);
    CString below = path.IsEmpty() ? text : path + L"\\" + text;
    for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child))
        ToNoxTree(tree, target, child, below, skip);
}

// Inserts each child by its full path from the top. Parents come before their children, so
// InsertItem finds them in place. Siblings with equal names end up as one item that holds the data
// of the last.
void FromNoxTree(CTreeCtrl* tree, CNoxTree::NOX_TREE_ITEM* item, const CString& path)
{
    for (int i = 0; i < item->m_Children.GetSize(); i++) {
        CNoxTree::NOX_TREE_ITEM* child = item->m_Children[i];
        if (!child)
            continue;
        CString own = path.IsEmpty() ? Widen(child->m_strName) : path + L"\\" + Widen(child->m_strName);
        HTREEITEM made = CTreeCtrlHelper::InsertItem(tree, own, TVI_ROOT);
        if (made && made != TVI_ROOT)
            tree->SetItemData(made, (DWORD_PTR)child->m_pData);
        FromNoxTree(tree, child, own);
    }
}
} // namespace

void CTreeCtrlHelper::GetTree(CTreeCtrl* tree, CNoxTree& target, HTREEITEM start, bool skipItemsWithData)
{
    if (!tree)
        return;
    // The target is emptied even if no item follows. A given start item becomes the top of the
    // result, without its ancestors' path.
    target.Reset();
    if (start && start != TVI_ROOT) {
        ToNoxTree(tree, target, start, CString(), skipItemsWithData);
        return;
    }
    for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item))
        ToNoxTree(tree, target, item, CString(), skipItemsWithData);
}

void CTreeCtrlHelper::SetTree(CTreeCtrl* tree, CNoxTree& source)
{
    if (!tree)
        return;
    tree->DeleteAllItems();
    // The root item itself is not shown; its children become the top-level items.
    CNoxTree::NOX_TREE_ITEM* root = source.GetItem(0xFFFFFFFF);
    if (root)
        FromNoxTree(tree, root, CString());
}

namespace {
// Calls back for a parent before its children. The handle is used again after the callback for the
// children and the next sibling, so the callback must not delete the item it is given.
void WalkAll(CTreeCtrl* tree, HTREEITEM parent, CTreeCtrlHelper::TREEITEM_CALLBACK callback, LPVOID param)
{
    for (HTREEITEM child = FirstChild(tree, parent); child; child = tree->GetNextSiblingItem(child)) {
        callback(tree, child, param);
        WalkAll(tree, child, callback, param);
    }
}
} // namespace

void CTreeCtrlHelper::WorkOnAllItems(CTreeCtrl* tree, TREEITEM_CALLBACK callback, LPVOID param)
{
    if (!tree || !callback)
        return;
    // The callback must accept this null item, which marks the start of a walk and comes even for
    // an empty tree.
    callback(tree, nullptr, param);
    WalkAll(tree, TVI_ROOT, callback, param);
}

void CTreeCtrlHelper::DisplayCheckboxes(CTreeCtrl* tree, bool show)
{
    if (!tree || !tree->GetSafeHwnd())
        return;
    // The style is cleared first so that setting it is a real change even when it was there
    // before; ModifyStyle does nothing if the style stays the same. OwnerDrawItem draws boxes only
    // while the control has a state image list, which this style brings with it.
    tree->ModifyStyle(TVS_CHECKBOXES, 0);
    if (show)
        tree->ModifyStyle(0, TVS_CHECKBOXES);
    tree->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}
