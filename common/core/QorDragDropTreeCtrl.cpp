/*
 * Lets the user drag a branch of the tree onto another item and moves it there by copying and
 * deleting. A begin-drag notification, once approved, captures the mouse; mouse moves then track
 * the drop target, and releasing the button ends the drag and asks for the drop. The drag state
 * lives in the members between these messages. Both questions go through _I_Action, whose record
 * keeps the dragged item from the first to the second.
 */
#include "CmnPch.h"
#include "QorDragDropTreeCtrl.h"
#include "TreeCtrlHelper.h"

IMPLEMENT_DYNAMIC(CQorDragDropTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CQorDragDropTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_BEGINDRAGW, OnBeginDrag)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CQorDragDropTreeCtrl::CQorDragDropTreeCtrl()
    : m_bDragDropEnabled(false), m_pDragImage(nullptr), m_bDragging(false), m_hDragItem(nullptr),
      m_hDropItem(nullptr), m_nMessageId(WM_USER + 150), m_pMessageReceiver(nullptr),
      m_ActionInfo{nullptr, nullptr, false, ACTION_BEGINDRAG}
{
}

CQorDragDropTreeCtrl::~CQorDragDropTreeCtrl()
{
    delete m_pDragImage;
}

void CQorDragDropTreeCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    NMTREEVIEWW* view = (NMTREEVIEWW*)header;
    *result = 0;
    HTREEITEM item = view->itemNew.hItem;
    if (!item || !_I_Action(ACTION_BEGINDRAG, item))
        return;
    m_hDragItem = item;
    m_hDropItem = nullptr;
    // An image left from a drag that never saw its button release is freed here.
    delete m_pDragImage;
    m_pDragImage = CreateDragImage(m_hDragItem);
    if (m_pDragImage) {
        // The image hangs 15 pixels right of and below the cursor.
        m_pDragImage->BeginDrag(0, CPoint(-15, -15));
        CPoint screen = view->ptDrag;
        ClientToScreen(&screen);
        // With a null window the image list works in screen coordinates, so the moves have to
        // convert their points too.
        CImageList::DragEnter(nullptr, screen);
    }
    // The drag also runs without an image.
    m_bDragging = true;
    SetCapture();
}

void CQorDragDropTreeCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bDragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        if (m_pDragImage)
            CImageList::DragMove(screen);
        UINT hit = 0;
        HTREEITEM target = HitTest(point, &hit);
        // Off the items the previous drop target stays.
        if (target && target != m_hDropItem) {
            // The image is hidden while the highlight is repainted, otherwise it would leave
            // traces on the items.
            if (m_pDragImage)
                CImageList::DragShowNolock(FALSE);
            SelectDropTarget(target);
            m_hDropItem = target;
            if (m_pDragImage)
                CImageList::DragShowNolock(TRUE);
        }
    }
    (void)flags;
    Default();
}

void CQorDragDropTreeCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    if (!m_bDragging) {
        Default();
        return;
    }
    m_bDragging = false;
    if (m_pDragImage) {
        CImageList::DragLeave(nullptr);
        CImageList::EndDrag();
    }
    ::ReleaseCapture();
    delete m_pDragImage;
    m_pDragImage = nullptr;
    // The highlighted item has to be read before the next call clears it.
    HTREEITEM lit = GetDropHilightItem();
    SelectDropTarget(nullptr);
    // Not every tree control takes the state away with a null drop target.
    for (HTREEITEM item : {lit, m_hDropItem})
        if (item && (GetItemState(item, TVIS_DROPHILITED) & TVIS_DROPHILITED))
            SetItemState(item, 0, TVIS_DROPHILITED);
    HTREEITEM target = m_hDropItem;
    HTREEITEM source = m_hDragItem;
    // The members are reset before the receiver is asked, so its handler finds no drag in
    // progress.
    m_hDragItem = m_hDropItem = nullptr;
    // A branch cannot go onto itself or below itself.
    if (!target || !source || CTreeCtrlHelper::IsElementOfPath(this, target, source))
        return;
    Expand(target, TVE_EXPAND);
    if (m_bDragDropEnabled && _I_Action(ACTION_DROP, target)) {
        // The copy keeps the items' data and state: the branch moves whole.
        HTREEITEM copy = CTreeCtrlHelper::CopyBranchWithData(this, source, target, TVI_LAST);
        if (copy) {
            // The source goes only after a successful copy, so a failed copy leaves the tree as it
            // was.
            DeleteItem(source);
            SelectItem(copy);
        }
    }
}

bool CQorDragDropTreeCtrl::_I_Action(ActionType action, HTREEITEM item)
{
    if (action == ACTION_BEGINDRAG) {
        m_ActionInfo.item = item;
        m_ActionInfo.target = nullptr;
    } else {
        // The item field is left alone: it still names the item from the begin-drag.
        m_ActionInfo.target = item;
    }
    m_ActionInfo.allow = false;
    m_ActionInfo.action = action;
    CWnd* receiver = m_pMessageReceiver ? m_pMessageReceiver : GetParent();
    if (!m_bDragDropEnabled || !receiver || !receiver->GetSafeHwnd())
        return false;
    // SendMessage returns after the receiver has answered. A receiver that ignores the message
    // leaves allow at false and so refuses.
    receiver->SendMessage(m_nMessageId, 0, (LPARAM)&m_ActionInfo);
    return m_ActionInfo.allow;
}
