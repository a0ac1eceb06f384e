/*
 * Turns mouse input and notifications of a tree control into messages posted to the parent, and
 * runs a drag in between. A drag passes through three handlers: OnBeginDrag sets up the image and
 * the capture, OnMouseMove follows the pointer, and OnLButtonUp tears both down and posts the
 * drop. m_bDragging ties them together, so moves and releases outside a drag get only the
 * control's default handling. m_hCurrentItem holds the item of the latest event and is what the
 * drop carries.
 */
#include "ViewTree.h"
#include "TreeCtrlHelper.h"

IMPLEMENT_DYNAMIC(CViewTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CViewTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_BEGINDRAGW, OnBeginDrag)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, OnSelChanged)
    ON_WM_CONTEXTMENU()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
// The tool tip's notification that it is about to show.
const UINT kToolTipShow = (UINT)-521;
} // namespace

CViewTree::CViewTree()
    : m_bDragging(FALSE), m_hDragItem(nullptr), m_hDropItem(nullptr), m_hCurrentItem(nullptr), m_pDragImage(nullptr)
{
}

CViewTree::~CViewTree()
{
    delete m_pDragImage;
    m_pDragImage = nullptr;
}

// A failed image lookup counts as a group. An item with image 2 comes back unchanged, one with
// image 0 as null.
HTREEITEM CViewTree::ReportedItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    int image = 0, selected = 0;
    if (!GetItemImage(item, image, selected) || image == 0)
        return nullptr;
    return item;
}

// Posting returns at once, so the parent reacts only after the handler here has finished its own
// work.
void CViewTree::I_Post(UINT message, HTREEITEM item)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, 0, (LPARAM)item);
}

BOOL CViewTree::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    BOOL handled = CTreeCtrl::OnNotify(wParam, lParam, result);
    const NMHDR* header = (const NMHDR*)lParam;
    if (header && header->code == kToolTipShow) {
        // Only the z-order changes: the tip keeps its place and size and takes no activation.
        if (CWnd* tip = GetToolTips())
            ::SetWindowPos(tip->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return handled;
}

void CViewTree::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMTREEVIEWW* view = (const NMTREEVIEWW*)header;
    // The item pressed, not the one under the pointer now: the drag begins
    // only once the pointer has left the press point, often the item too.
    m_hDragItem = view->itemNew.hItem;
    m_hCurrentItem = m_hDragItem;
    m_hDropItem = nullptr;
    int image = 0, selected = 0;
    if (!m_hDragItem || !GetItemImage(m_hDragItem, image, selected) || image == 0) {
        // A group is never dragged.
        m_hDragItem = nullptr;
        // m_bDragging is still FALSE here, so the later button release posts no drop.
        return;
    }
    // CreateDragImage hands over a new list that the caller must delete, and this pointer is its
    // only owner.
    delete m_pDragImage;
    m_pDragImage = CreateDragImage(m_hDragItem);
    if (!m_pDragImage)
        return;
    m_bDragging = TRUE;
    // The image hangs 15 pixels right of and below the cursor.
    m_pDragImage->BeginDrag(0, CPoint(-15, -15));
    CPoint screen = view->ptDrag;
    // DragEnter without a window works in screen coordinates, while ptDrag is in client
    // coordinates.
    ClientToScreen(&screen);
    CImageList::DragEnter(nullptr, screen);
    // With the capture, moves and the release arrive even outside the tree.
    SetCapture();
}

void CViewTree::OnMouseMove(UINT flags, CPoint point)
{
    (void)flags;
    if (m_bDragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CImageList::DragMove(screen);
        UINT hit = 0;
        HTREEITEM target = HitTest(point, &hit);
        // Off any item the last target stays recorded.
        if (target) {
            CImageList::DragShowNolock(FALSE);
            m_hDropItem = target;
            CImageList::DragShowNolock(TRUE);
        }
    }
    Default();
}

void CViewTree::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    Default();
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    if (m_pDragImage) {
        // The null window matches the one given to DragEnter.
        CImageList::DragLeave(nullptr);
        CImageList::EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
    }
    ::ReleaseCapture();
    // Wherever the button went up: the parent looks at the place.
    I_Post(WM_VIEWTREE_DROP, m_hCurrentItem);
}

void CViewTree::OnSelChanged(NMHDR* header, LRESULT* result)
{
    (void)header;
    *result = 0;
    m_hCurrentItem = GetSelectedItem();
    I_Post(WM_VIEWTREE_SELCHANGED, ReportedItem(m_hCurrentItem));
}

void CViewTree::OnContextMenu(CWnd* wnd, CPoint point)
{
    (void)wnd;
    (void)point;
    Default();
}

void CViewTree::OnRButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    Default();
}

void CViewTree::OnRButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    // Taken before Default(), during which the pointer may move on.
    m_hCurrentItem = CTreeCtrlHelper::GetMouseItem(this, true);
    Default();
    I_Post(WM_VIEWTREE_RBUTTONDOWN, ReportedItem(m_hCurrentItem));
}

void CViewTree::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    Default();
    // Reports the selection after default handling, not a hit test of the click point.
    m_hCurrentItem = GetSelectedItem();
    I_Post(WM_VIEWTREE_DBLCLK, ReportedItem(m_hCurrentItem));
}
