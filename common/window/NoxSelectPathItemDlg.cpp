/*
 * Fills a tree control from a CQorTree and keeps a composed preview picture in an off-screen
 * canvas. Start-up only sets a timer, and its first tick builds the tree. A selection change asks
 * the receiver for a bitmap, then CreatePreview composes the canvas and Paint copies it to the
 * window. m_Preview carries the selection through all of this, up to OnOK. The tree items point
 * straight at the CQorTree records, so that tree must stay alive and unchanged while the dialog is
 * open.
 */
#include "CmnPch.h"
#include "NoxSelectPathItemDlg.h"
#include "DrawTools.h"
#include "NoxSettings.h"
#include "QorWorkIndicator.h"

BEGIN_MESSAGE_MAP(CNoxSelectPathItemDlg, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_ITEMTREE, OnTvnSelchangedItemtree)
END_MESSAGE_MAP()

CNoxSelectPathItemDlg::CNoxSelectPathItemDlg(CString title, CQorTree* tree, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_nMinWidth(0), m_nMinHeight(0), m_pTree(tree), m_nPreviewMessage(MSG_PREVIEW),
      m_pPreviewReceiver(nullptr), m_PreviewPos(0, 0), m_Preview{nullptr, nullptr, 0, 0}, m_strTitle(title)
{
}

CNoxSelectPathItemDlg::~CNoxSelectPathItemDlg() { m_PreviewCanvas.Reset(); }

void CNoxSelectPathItemDlg::SetPreviewCallbackInfo(CWnd* receiver, UINT message)
{
    m_pPreviewReceiver = receiver;
    m_nPreviewMessage = message;
}

void CNoxSelectPathItemDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ITEMTREE, m_Tree);
    DDX_Control(dx, IDC_PREVIEW, m_PreviewFrame);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

BOOL CNoxSelectPathItemDlg::OnInitDialog()
{
    // Measured before the base class initializes, so the size the dialog was created with becomes
    // its minimum.
    CRect window;
    GetWindowRect(&window);
    m_nMinWidth = window.Width();
    m_nMinHeight = window.Height();
    CColorBkDialog::OnInitDialog();
    CNoxSettings settings;
    SetDialogBkColor(settings.Col_MainBackground);
    SetWindowText(m_strTitle);
    // Filling the tree from a timer lets the dialog appear before a long build starts.
    SetTimer(TIMER_FILL, 50);
    CreatePreview();
    Paint();
    return TRUE;
}

void CNoxSelectPathItemDlg::OnTimer(UINT_PTR id)
{
    if (id == TIMER_FILL) {
        // Makes the timer fire once; another tick would add the whole tree again.
        KillTimer(TIMER_FILL);
        HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, (LPCWSTR)IDC_WAIT));
        if (m_pTree)
            BuildTree(m_Tree.GetRootItem(), m_pTree->GetRoot()->m_nID);
        CreatePreview();
        Paint();
        ::SetCursor(previous);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    Default();
}

void CNoxSelectPathItemDlg::CreateTree()
{
    if (m_pTree && m_Tree.GetSafeHwnd())
        BuildTree(m_Tree.GetRootItem(), m_pTree->GetRoot()->m_nID);
}

// Inserts the record with this id and then its children, so a parent item exists before anything
// is placed under it. Each child is looked up again from the root by its id, so ids must be unique
// in the tree. A null parent means the top level.
void CNoxSelectPathItemDlg::BuildTree(HTREEITEM parent, UINT id)
{
    if (!m_pTree)
        return;
    CQorTree::QOR_TREE_ITEM* record = CQorTree::I_FindItem(m_pTree->GetRoot(), (DWORD)id);
    if (!record)
        return;
    HTREEITEM item = m_Tree.InsertItem(record->m_strName, parent ? parent : TVI_ROOT, TVI_LAST);
    // The selection handler reads this pointer back to find the record.
    m_Tree.SetItemData(item, (DWORD_PTR)record);
    for (int i = 0; i < MAX_CHILDREN; ++i) {
        if (i >= record->m_Children.GetSize())
            break; // no further child at any later index
        CQorTree::QOR_TREE_ITEM* child = record->m_Children[i];
        if (child)
            BuildTree(item, child->m_nID);
    }
}

void CNoxSelectPathItemDlg::OnTvnSelchangedItemtree(NMHDR*, LRESULT* result)
{
    *result = 0;
    HTREEITEM selected = m_Tree.GetSelectedItem();
    m_Preview.pItem = selected ? (CQorTree::QOR_TREE_ITEM*)m_Tree.GetItemData(selected) : nullptr;
    // Cleared before the request, so a receiver that supplies nothing leaves an empty preview and
    // not the previous picture.
    m_Preview.pBitmap = nullptr;
    // With no selection nCurrentID keeps the last id, and OK would return that one.
    if (m_Preview.pItem)
        m_Preview.nCurrentID = m_Preview.pItem->m_nID;
    CQorWorkIndicator busy(this, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    // SendMessage returns after the receiver has handled the request, so the bitmap can be used
    // right away. It is read again on each resize, so the receiver must keep it alive until the
    // next selection or the end of the dialog.
    if (m_pPreviewReceiver && m_pPreviewReceiver->GetSafeHwnd())
        m_pPreviewReceiver->SendMessage(m_nPreviewMessage, 0, (LPARAM)&m_Preview);
    CreatePreview();
    Paint();
}

// The frame control only marks the place and size of the preview; the picture itself is drawn on
// the dialog.
void CNoxSelectPathItemDlg::CreatePreview()
{
    // WM_SIZE can arrive before DoDataExchange has bound the controls.
    if (!m_PreviewFrame.GetSafeHwnd())
        return;
    CNoxSettings settings;
    CRect frame;
    m_PreviewFrame.GetWindowRect(&frame);
    ScreenToClient(&frame);
    m_PreviewPos = frame.TopLeft();
    int w = frame.Width(), h = frame.Height();
    m_PreviewCanvas.Reset();
    CDC* dialog = GetDC();
    dialog->FillSolidRect(&frame, settings.Col_MainBackground);
    CDC* dc = w > 0 && h > 0 ? m_PreviewCanvas.Create(dialog, CSize(w, h)) : nullptr;
    ReleaseDC(dialog);
    if (!dc)
        return;
    if (m_Preview.pBitmap && m_Preview.pBitmap->GetSafeHandle())
        CDrawTools::DrawBitmapScaled(dc, CRect(0, 0, w, h), m_Preview.pBitmap, settings.Col_ClientBackground, false,
                                     0);
    else
        dc->FillSolidRect(1, 1, w - 2, h - 2, settings.Col_ClientBackground);
    // Drawn last so that the one pixel border lies over the edge of a scaled bitmap. The plain
    // fill leaves that edge free: 98 by 78 inside a 100 by 80 area.
    dc->Draw3dRect(0, 0, w, h, settings.Col_BorderColor, settings.Col_BorderColor);
}

void CNoxSelectPathItemDlg::Paint()
{
    CSize size = m_PreviewCanvas.GetDCSize();
    if (size.cx < 1 || !GetSafeHwnd())
        return;
    CClientDC dc(this);
    dc.BitBlt(m_PreviewPos.x, m_PreviewPos.y, size.cx, size.cy, &m_PreviewCanvas, 0, 0, SRCCOPY);
}

// The short-lived CPaintDC validates the update region; without it Windows would keep sending
// WM_PAINT. Paint then draws through its own client DC.
void CNoxSelectPathItemDlg::OnPaint()
{
    {
        CPaintDC paint(this);
    }
    Paint();
    for (CXButton* button : {&m_Cancel, &m_OK})
        if (button->GetSafeHwnd())
            button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CNoxSelectPathItemDlg::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    CreatePreview();
}

void CNoxSelectPathItemDlg::Resize() { CreatePreview(); }

// The minimum is still 0 for messages that arrive before OnInitDialog has measured the window.
void CNoxSelectPathItemDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = m_nMinWidth;
    info->ptMinTrackSize.y = m_nMinHeight;
    Default();
}

// Only OK copies the id into the result, so after a cancel GetSelectedItemID still returns its
// earlier value, 0 at first.
void CNoxSelectPathItemDlg::OnOK()
{
    m_Preview.nResultID = m_Preview.nCurrentID;
    EndDialog(IDOK);
}
