/*
 * Keeps the buttons in an array and paints them into an off-screen canvas that is copied to the
 * window. Create must come before AddItem: it empties the array and gives the canvas the strip and
 * background it is drawn with. Mouse moves choose the hot cell and its tip, and the bar holds the
 * mouse capture meanwhile so that it also sees the pointer leave. A press finds its cell, posts
 * the command and gives the capture back. The setters change only the stored item, so a new look
 * shows after the next Render.
 */
#include "NoxToolbar.h"
#include "DrawTools.h"

namespace {
// Strip pixels of this colour are skipped by the blit, so the cell's own fill shows through there.
const COLORREF kTransparent = RGB(0, 255, 0);

// A command's text as a tip shows it: without the access-key marks ("&&"
// stays one "&") and without the shortcut column after a tab.
CString TipText(const CString& text)
{
    // "&Neu\tStrg+N" has its tab at 4, so Left(4) keeps "&Neu" and the loop makes it "Neu".
    int tab = text.Find(L'\t');
    CString shown = tab >= 0 ? text.Left(tab) : text;
    CString out;
    for (int i = 0; i < shown.GetLength(); ++i) {
        if (shown[i] == L'&') {
            // The extra ++i steps over the second "&" of a pair, which would otherwise be read as
            // a mark of its own. "Laden && &Prüfen" gives "Laden & Prüfen"; a single "&" at the
            // end is dropped.
            if (i + 1 < shown.GetLength() && shown[i + 1] == L'&')
                out += L'&', ++i;
            continue;
        }
        out += shown[i];
    }
    return out;
}
} // namespace

BEGIN_MESSAGE_MAP(CNoxToolbar, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CNoxToolbar::CNoxToolbar()
    : m_pImageStrip(nullptr), m_crBackground(0), m_hOldCapture(nullptr), m_pMsgReceiver(nullptr), m_bCaptured(false),
      m_nHot(-1), m_nPressed(-1), m_nTipItem(-1)
{
}

CNoxToolbar::~CNoxToolbar()
{
    // The tip was opened with this window as its owner, so it closes while the window still
    // exists.
    m_ToolTip.CloseTip();
    m_BarCanvas.Reset();
    m_ImageCanvas.Reset();
    m_Items.RemoveAll();
    // Destroyed here while the object is still a CNoxToolbar; in CWnd's destructor the members
    // above would already be gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CNoxToolbar::Create(CWnd* parent, CPoint pos, UINT id, CBitmap* imageStrip, DWORD backgroundColour)
{
    m_pImageStrip = imageStrip;
    m_crBackground = backgroundColour;
    // No width yet: AddItem sets the size to one cell for each item, and the height from 20 to
    // CELL_SIZE.
    CRect rect(pos.x, pos.y, pos.x, pos.y + 20);
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id))
        return FALSE;
    // Items added before the window existed are dropped here.
    m_Items.RemoveAll();
    MakeCanvas();
    return TRUE;
}

// The window grows before the canvas is rebuilt, because MakeCanvas takes its size from the client
// area; the third item makes both 72 wide. Without a window the item is only stored.
void CNoxToolbar::AddItem(CString text, UINT controlId, int imageIndex, bool enabled, bool isSwitch,
                          CString description, int userId)
{
    ITEMDATA item;
    item.nControlID = controlId;
    item.nImageIndex = imageIndex;
    item.bEnabled = enabled;
    item.bSwitch = isSwitch;
    item.bSwitched = false;
    item.nUserID = userId;
    item.csText = text;
    item.csDescription = description;
    m_Items.Add(item);
    if (GetSafeHwnd())
        SetWindowPos(nullptr, 0, 0, GetItemCount() * CELL_SIZE, CELL_SIZE,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    MakeCanvas();
}

// The colours are copied, so the scheme need not outlive the call. Nothing is redrawn here, and
// null keeps the present colours.
void CNoxToolbar::SetNoxSettings(CNoxSettings* scheme)
{
    if (!scheme)
        return;
    m_Settings.Col_MainBackground = scheme->Col_MainBackground;
    m_Settings.Col_MenuPopupHighlight = scheme->Col_MenuPopupHighlight;
}

// Rebuilds the bar canvas in the current client size and draws all items into it. Needed after
// each change of size, since Render draws only into the canvas it finds.
void CNoxToolbar::MakeCanvas()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_BarCanvas.Reset();
    CClientDC dc(this);
    if (!m_BarCanvas.Create(&dc, client.Size()))
        return;
    m_BarCanvas.FillSolidRect(0, 0, client.Width(), client.Height(), m_crBackground);
    Render();
}

// Draws each cell anew and copies the result straight to the window, without waiting for WM_PAINT.
// Without an image strip it draws nothing.
void CNoxToolbar::Render()
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    // Made by the first Render that has a strip, then reused.
    if (!m_ImageCanvas.GetSafeHdc() && m_pImageStrip)
        m_ImageCanvas.FromBitmap(&dc, m_pImageStrip);
    if (!m_BarCanvas.GetSafeHdc() || !m_ImageCanvas.GetSafeHdc())
        return;
    for (int i = 0; i < GetItemCount(); ++i) {
        const ITEMDATA& item = m_Items.GetAt(i);
        CRect cell(CELL_SIZE * i, 0, CELL_SIZE * i + CELL_SIZE, CELL_SIZE);
        // A disabled cell under the mouse keeps its dimmed fill: a background of 240 per channel
        // becomes 216.
        if (i == m_nHot && item.nControlID != 0 && item.bEnabled)
            CDrawTools::DrawGradient(&m_BarCanvas, cell, true, m_Settings.Col_MainBackground,
                                     m_Settings.Col_MenuPopupHighlight);
        else
            m_BarCanvas.FillSolidRect(&cell, item.bEnabled ? m_crBackground
                                                           : CDrawTools::DimColor(m_crBackground, 0.9));
        // Drawn after the fill above and over it, so a switched cell looks the same whether hot,
        // plain or disabled.
        if (item.bSwitch && item.bSwitched)
            CDrawTools::DrawGradient(&m_BarCanvas, cell, true, m_Settings.Col_MenuPopupHighlight,
                                     m_Settings.Col_MainBackground);
        // Image 2 is read from x = 32 of the strip. The offset of 4 centres 16 pixels in 24, so
        // cell 3 gets its image at 72 + 4 = 76.
        m_BarCanvas.TransparentBlt(cell.left + IMAGE_OFFSET, IMAGE_OFFSET, IMAGE_SIZE, IMAGE_SIZE, &m_ImageCanvas,
                                   item.nImageIndex * IMAGE_SIZE, 0, IMAGE_SIZE, IMAGE_SIZE, kTransparent);
    }
    m_BarCanvas.Draw(&dc, 0, 0);
}

// Only copies the finished canvas, so changed items don't show through a repaint alone. The
// CPaintDC is needed even so: it validates the window, or WM_PAINT would come again and again.
void CNoxToolbar::OnPaint()
{
    CPaintDC dc(this);
    m_BarCanvas.Draw(&dc, 0, 0);
}

void CNoxToolbar::I_GiveBackCapture()
{
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    ::ReleaseCapture();
    // The earlier holder may have been destroyed while the bar had the capture.
    if (m_hOldCapture && ::IsWindow(m_hOldCapture))
        ::SetCapture(m_hOldCapture);
    m_hOldCapture = nullptr;
}

// The index must be valid; OnMouseMove checks it before the call.
void CNoxToolbar::I_OpenTip(int index)
{
    const ITEMDATA& item = m_Items.GetAt(index);
    CRect bar;
    GetWindowRect(&bar);
    // Cell 2 puts the tip 48 pixels right of the bar's left edge. A pointer at the cell's top is
    // 24 + 8 = 32 pixels above it, just within TIP_DISTANCE.
    CPoint at(bar.left + CELL_SIZE * index, bar.bottom + 8);
    m_ToolTip.SetTolleranz(TIP_DISTANCE);
    if (item.csDescription.IsEmpty())
        m_ToolTip.OpenTip(this, at, TipText(item.csText), true, CString(), false, TTI_NONE);
    else
        m_ToolTip.OpenTip(this, at, item.csDescription, true, TipText(item.csText), false, TTI_NONE);
}

void CNoxToolbar::OnMouseMove(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        // A capture lost to another window meanwhile is taken again.
        if (!m_bCaptured || ::GetCapture() != m_hWnd) {
            // Only the first take notes the holder; a repeated take must not replace the window
            // that is owed the capture.
            if (!m_bCaptured) {
                HWND holder = ::GetCapture();
                m_hOldCapture = holder != m_hWnd ? holder : nullptr;
            }
            SetCapture();
            m_bCaptured = true;
        }
        // Whole division: x = 30 lies in cell 1.
        m_nHot = point.x / CELL_SIZE;
        if (m_nHot >= GetItemCount())
            m_nHot = -1;
        // Acts only on a change of cell, so moves within one cell neither reopen nor flicker the
        // tip. A gap item is noted too, but just closes the old tip.
        if (m_nHot != m_nTipItem) {
            m_nTipItem = m_nHot;
            m_ToolTip.CloseTip();
            if (I_Valid(m_nHot) && m_Items.GetAt(m_nHot).nControlID != 0)
                I_OpenTip(m_nHot);
        }
        Render();
    } else {
        // Reached with the pointer outside only because the capture sends those moves here.
        if (m_bCaptured && m_nPressed == -1)
            I_GiveBackCapture();
        m_nHot = -1;
        m_nTipItem = -1;
        m_ToolTip.CloseTip();
        Render();
    }
    Default();
}

void CNoxToolbar::OnLButtonDown(UINT flags, CPoint point)
{
    // The item under the press itself: after a click the bar forgets its hot
    // item, and a second click at the same place comes without a move.
    CRect client;
    GetClientRect(&client);
    m_nPressed = client.PtInRect(point) ? point.x / CELL_SIZE : -1;
    if (m_nPressed >= GetItemCount())
        m_nPressed = -1;
    // A disabled item takes this branch as well: it loses highlight and capture, but
    // ClickSelection posts nothing for it.
    if (I_Valid(m_nPressed) && m_Items.GetAt(m_nPressed).nControlID != 0) {
        ClickSelection();
        // Cleared only now, since ClickSelection reads it.
        m_nPressed = -1;
        m_nHot = -1;
        I_GiveBackCapture();
        Render();
        // m_nTipItem stays, so the tip doesn't come back until the mouse has been elsewhere.
        m_ToolTip.CloseTip();
    } else {
        m_nPressed = -1;
        m_ToolTip.CloseTip();
    }
    Default();
}

// A toolbar button knows no double click: the second press is a click.
void CNoxToolbar::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

// Posts instead of sending, so the receiver handles the command after the press is finished and
// the capture given back. The receiver object must stay alive while it is set, as its handle is
// read at each click.
void CNoxToolbar::ClickSelection()
{
    if (!m_pMsgReceiver || !m_pMsgReceiver->GetSafeHwnd() || !I_Valid(m_nPressed))
        return;
    const ITEMDATA& item = m_Items.GetAt(m_nPressed);
    if (item.bEnabled)
        ::PostMessageW(m_pMsgReceiver->GetSafeHwnd(), WM_COMMAND, (WPARAM)item.nControlID, 0);
}

// ---- items by control id ----------------------------------------------

int CNoxToolbar::I_FindLast(UINT controlId)
{
    // From the end, so of two items with id 101 at 0 and 1 it finds 1.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (m_Items.GetAt(i).nControlID == controlId)
            return i;
    return -1;
}

void CNoxToolbar::SetEnabled(UINT controlId, bool enabled)
{
    int i = I_FindLast(controlId);
    if (i >= 0)
        m_Items.ElementAt(i).bEnabled = enabled;
}

bool CNoxToolbar::GetEnabled(UINT controlId)
{
    int i = I_FindLast(controlId);
    return i >= 0 && m_Items.GetAt(i).bEnabled;
}

// The state is stored for any item, but Render shows it only where bSwitch is set.
void CNoxToolbar::SetSwitch(UINT controlId, bool switched)
{
    int i = I_FindLast(controlId);
    if (i >= 0)
        m_Items.ElementAt(i).bSwitched = switched;
}

bool CNoxToolbar::GetSwitch(UINT controlId)
{
    int i = I_FindLast(controlId);
    return i >= 0 && m_Items.GetAt(i).bSwitched;
}

// Searches from the front, so with a repeated id this may be another item than the one SetEnabled
// and SetSwitch change.
int CNoxToolbar::GetIndexByControlID(UINT controlId)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_Items.GetAt(i).nControlID == controlId)
            return i;
    return -1;
}

// ---- items by index ------------------------------------------------------

CString CNoxToolbar::GetItemText(int index) { return I_Valid(index) ? m_Items.GetAt(index).csText : CString(); }

// The text appears only in the tip, which reads it the next time it opens.
void CNoxToolbar::SetItemtext(int index, CString text)
{
    if (I_Valid(index))
        m_Items.ElementAt(index).csText = text;
}

CString CNoxToolbar::GetItemDesc(int index)
{
    return I_Valid(index) ? m_Items.GetAt(index).csDescription : CString();
}

void CNoxToolbar::SetItemDesc(int index, CString text)
{
    if (I_Valid(index))
        m_Items.ElementAt(index).csDescription = text;
}

void CNoxToolbar::SetItemImageID(int index, int imageIndex)
{
    if (I_Valid(index))
        m_Items.ElementAt(index).nImageIndex = imageIndex;
}

// 0 can mean a gap item as well as an index outside the items.
UINT CNoxToolbar::GetCntrlID(int index) { return I_Valid(index) ? m_Items.GetAt(index).nControlID : 0; }

void CNoxToolbar::SetControlID(int index, UINT controlId)
{
    if (I_Valid(index))
        m_Items.ElementAt(index).nControlID = controlId;
}

// The bar only stores this number and makes no use of it.
int CNoxToolbar::GetUserID(int index) { return I_Valid(index) ? m_Items.GetAt(index).nUserID : 0; }

void CNoxToolbar::SetUserID(int index, int userId)
{
    if (I_Valid(index))
        m_Items.ElementAt(index).nUserID = userId;
}
