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
    : m_bDragDropEnabled(false), m_pMessageReceiver(nullptr), m_nMessageId(WM_USER + 150), m_bDragging(false),
      m_hDragItem(nullptr), m_hDropItem(nullptr), m_pDragImage(nullptr)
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
    m_hDragItem = view->itemNew.hItem;
    m_hDropItem = nullptr;
    if (!m_hDragItem)
        return;
    delete m_pDragImage;
    m_pDragImage = CreateDragImage(m_hDragItem);
    if (m_pDragImage) {
        m_pDragImage->BeginDrag(0, CPoint(0, 0));
        CPoint screen = view->ptDrag;
        ClientToScreen(&screen);
        CImageList::DragEnter(nullptr, screen);
    }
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
        if (target != m_hDropItem) {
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
    if (!m_bDragging) {
        Default();
        return;
    }
    m_bDragging = false;
    if (m_pDragImage) {
        CImageList::DragLeave(nullptr);
        CImageList::EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
    }
    ::ReleaseCapture();
    SelectDropTarget(nullptr);
    UINT hit = 0;
    HTREEITEM target = HitTest(point, &hit);
    HTREEITEM source = m_hDragItem;
    m_hDragItem = m_hDropItem = nullptr;
    (void)flags;
    // A branch cannot go below itself.
    if (!target || !source || CTreeCtrlHelper::IsElementOfPath(this, target, source))
        return;
    Expand(target, TVE_EXPAND);
    if (m_bDragDropEnabled && _I_Action(target, ACTION_DROP)) {
        HTREEITEM copy = CTreeCtrlHelper::CopyBranch(this, source, target, TVI_LAST);
        if (copy) {
            DeleteItem(source);
            SelectItem(copy);
        }
    }
}

bool CQorDragDropTreeCtrl::_I_Action(HTREEITEM item, int action)
{
    CWnd* receiver = m_pMessageReceiver ? m_pMessageReceiver : GetParent();
    if (!receiver)
        return false;
    DRAGDROP_ACTION record = {item, FALSE, action};
    receiver->SendMessage(m_nMessageId, 0, (LPARAM)&record);
    return record.bAnswer != FALSE;
}
