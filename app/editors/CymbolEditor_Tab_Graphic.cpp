/*
 * Lets the user draw and edit the graphic items of a symbol on one canvas, with a style panel and
 * a colour palette on two more. Edits change m_GfxItems directly, raise the modified flag and call
 * RedrawAll, which renders the three canvases and copies them to the window. DrawSymbol also
 * rebuilds m_ClickRects, which ties places on the canvas to item indices; m_nSelected is a
 * position in that table, not an item index. A drag runs from CanvasButtonDown or CreateItem
 * through DragTo to EndDrag. Init has to run first, since it creates the canvases.
 */
#include "CymbolEditor_Tab_Graphic.h"
#include "DialogSeam.h"
#include "DrawTools.h"
#include "MainWindow.h"
#include "QORStringTable.h"
#include "QorAppSettings.h"
#include "TextFontDialog.h"
#include "VectorGraphItem.h"
#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <commdlg.h>

namespace {

// Items are stored in symbol units and drawn at kZoom, so this is its inverse: 60 canvas pixels
// stand for 100 units.
const double kToSymbol = 1.666666667;
const double kZoom = 0.6;
// The height of a font per unit of FontSize.
const double kFontFactor = 0.13;

// The item Type each tool creates.
const int kToolTypes[10] = {
    VECTORGRAPH_ITEM::LINE,  VECTORGRAPH_ITEM::TEXT,      VECTORGRAPH_ITEM::BOX,   VECTORGRAPH_ITEM::S_BOX,
    VECTORGRAPH_ITEM::ELLIPSE, VECTORGRAPH_ITEM::S_ELLIPSE, VECTORGRAPH_ITEM::HCIRC, VECTORGRAPH_ITEM::S_HCIRC,
    VECTORGRAPH_ITEM::TRIANGLE, VECTORGRAPH_ITEM::S_TRIANGLE};
// Indexed by tool number like kToolTypes, so the two tables must keep the same order.
const wchar_t* const kToolTips[10] = {L"Linie",    L"Text",      L"Rechteck",           L"Gefülltes Rechteck",
                                      L"Ellipse",  L"Gefüllte Ellipse", L"Halbkreis", L"Gefüllter Halbkreis",
                                      L"Dreieck",  L"Gefülltes Dreieck"};

IMainWindow* MainWindow() { return IMainWindow::Get(); }

// Falls back to the given text when there is no main window or the translation comes back empty.
CString Tr(const CString& text)
{
    IMainWindow* main = MainWindow();
    if (!main)
        return text;
    CString translated = main->Translate(text);
    return translated.IsEmpty() ? text : translated;
}

bool IsPort(int type) { return type == VECTORGRAPH_ITEM::PORTI || type == VECTORGRAPH_ITEM::PORTO; }

// Rounds toward zero to a multiple of step, so 47 becomes 40 and -47 becomes -40 with step 10. A
// step of 0 or less turns snapping off, which also avoids a division by zero.
int Snapped(int value, bool snap, int step) { return snap && step > 0 ? value - value % step : value; }

} // namespace

IMPLEMENT_DYNAMIC(CymbolEditor_Tab_Graphic, CColorBkDialog)

BEGIN_MESSAGE_MAP(CymbolEditor_Tab_Graphic, CColorBkDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEHWHEEL()
ON_COMMAND_RANGE(CymbolEditor_Tab_Graphic::ID_TOOL_FIRST, CymbolEditor_Tab_Graphic::ID_TOOL_LAST, OnToolCommand)
ON_BN_CLICKED(CymbolEditor_Tab_Graphic::IDC_SNAP, OnSnap)
ON_COMMAND(CymbolEditor_Tab_Graphic::ID_DELETE, OnDeleteCommand)
ON_COMMAND(CymbolEditor_Tab_Graphic::ID_TO_FRONT, OnToFrontCommand)
ON_COMMAND(CymbolEditor_Tab_Graphic::ID_ONE_FRONT, OnOneToFrontCommand)
ON_COMMAND(CymbolEditor_Tab_Graphic::ID_ONE_BACK, OnOneToBackCommand)
ON_COMMAND(CymbolEditor_Tab_Graphic::ID_TO_BACK, OnToBackCommand)
ON_BN_CLICKED(CymbolEditor_Tab_Graphic::IDC_CENTER, OnCenterButton)
ON_BN_CLICKED(CymbolEditor_Tab_Graphic::IDC_REFERENCE, OnReferenceButton)
ON_NOTIFY(UDN_DELTAPOS, CymbolEditor_Tab_Graphic::IDC_SPIN, OnSpinDelta)
END_MESSAGE_MAP()

CymbolEditor_Tab_Graphic::CymbolEditor_Tab_Graphic()
    : CColorBkDialog(IDD, nullptr), m_pSymbol(nullptr), m_pModified(nullptr), m_bSnap(true),
      m_bSelectionResizable(false), m_nSelected(-1), m_nTool(-1), m_nSnapStep(10), m_nLineWeight(1), m_nNewAngle(0),
      m_nPendingSelection(-1), m_crCanvas(RGB(255, 255, 255)), m_crLine(0), m_crFill(0xA0A0A0),
      m_Grabbed(CScaleDragFrame::POS_NOWHERE), m_GrabOffset(0, 0), m_DragRect(0, 0, 0, 0), m_bLineSwapX(false),
      m_bLineSwapY(false)
{
    for (COLORREF& c : m_UserColors)
        c = m_Look.Col_ClientBackground;
}

CymbolEditor_Tab_Graphic::~CymbolEditor_Tab_Graphic()
{
    // The toolbar is created as a child of this dialog, so it is destroyed while its parent still
    // exists.
    if (m_Toolbar.GetSafeHwnd())
        m_Toolbar.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

void CymbolEditor_Tab_Graphic::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ANGLE, m_Angle);
    DDX_Control(dx, IDC_SNAP, m_SnapCheck);
}

// A symbol with an empty name counts as none, so the canvas stays blank and clicks on it do
// nothing.
bool CymbolEditor_Tab_Graphic::I_HasSymbol() const { return m_pSymbol && !m_pSymbol->GetName().IsEmpty(); }

void CymbolEditor_Tab_Graphic::I_Modified()
{
    // The flag belongs to the caller and may be absent, in which case changes go unreported.
    if (m_pModified)
        *m_pModified = true;
}

bool CymbolEditor_Tab_Graphic::IsCtrlDown() const { return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// Translates the selection from a position in m_ClickRects to an index in m_GfxItems, or -1 when
// nothing valid is selected. The two differ because the table is filled in drawing order: with
// three plain items, position 0 holds item 2.
int CymbolEditor_Tab_Graphic::GetSelectedItem()
{
    return m_nSelected >= 0 && m_nSelected < m_ClickRects.GetSize() ? m_ClickRects[m_nSelected].index : -1;
}

void CymbolEditor_Tab_Graphic::Init()
{
    SetDialogBkColor(m_Look.Col_MainBackground);
    // A bitmap object can hold one handle at a time, so an already loaded image is kept.
    if (!m_ToolImages.GetSafeHandle())
        m_ToolImages.LoadBitmap(IDB_TOOLS);
    if (IMainWindow* main = MainWindow())
        main->TranslateWindow(this);
    BuildToolbar();

    // The placeholder controls of the dialog template fix where the canvases go. The loop index
    // becomes the canvas number, so the order here must match CANVAS_SYMBOL, CANVAS_STYLE and
    // CANVAS_PALETTE.
    const UINT ids[3] = {IDC_CANVAS, IDC_STYLE, IDC_PALETTE};
    for (int i = 0; i < 3; ++i) {
        CWnd* place = GetDlgItem(ids[i]);
        CRect r(0, 0, 0, 0);
        if (place) {
            place->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        m_CanvasRect[i] = r;
    }
    IMainWindow* main = MainWindow();
    CQorAppSettings* shared = main ? main->GetAppSettings() : nullptr;
    // A stored colour replaces the white set by the constructor; without the setting white stays.
    if (shared && shared->Exists(L"Color_Canvas"))
        m_crCanvas = (COLORREF)shared->Get(L"Color_Canvas").GetDWORD();
    for (COLORREF& c : m_UserColors)
        c = m_Look.Col_ClientBackground;
    CClientDC screen(this);
    // A missing placeholder leaves an empty rectangle; the lower bound of 1 still gives the canvas
    // a valid size.
    for (int i = 0; i < 3; ++i)
        m_Canvas[i].Create(&screen, CSize(std::max(1, m_CanvasRect[i].Width()), std::max(1, m_CanvasRect[i].Height())));
    m_SnapCheck.SetCheck(m_bSnap ? BST_CHECKED : BST_UNCHECKED);
    m_Angle.SetWindowText(L"0");
    RedrawAll();
}

void CymbolEditor_Tab_Graphic::BuildToolbar()
{
    CWnd* place = GetDlgItem(IDC_TOOLPLACE);
    CRect r(0, 0, 0, 0);
    if (place) {
        place->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    if (!m_Toolbar.GetSafeHwnd())
        m_Toolbar.Create(this, r.TopLeft(), ID_TOOLBAR, &m_ToolImages, m_Look.Col_MainBackground);
    m_Toolbar.SetMsgReceiver(this);
    m_Toolbar.ShowWindow(SW_SHOW);
    for (int i = 0; i < 10; ++i) {
        m_Toolbar.AddItem(Tr(kToolTips[i]), ID_TOOL_FIRST + i, i, true, true, L"", 0);
        if (i == TOOL_TEXT)
            m_Toolbar.AddItem(L"", 0, 10, true, false, L"", 0);
    }
    m_Toolbar.Render();
}

void CymbolEditor_Tab_Graphic::I_SetToolSwitches()
{
    // At most one switch is on, and none when m_nTool is -1.
    for (int i = 0; i < 10; ++i)
        m_Toolbar.SetSwitch(ID_TOOL_FIRST + i, i == m_nTool);
    m_Toolbar.Render();
}

void CymbolEditor_Tab_Graphic::OnToolCommand(UINT id) { OnTool(id); }

void CymbolEditor_Tab_Graphic::OnTool(UINT command)
{
    const int tool = (int)command - ID_TOOL_FIRST;
    if (tool < 0 || tool > 9)
        return;
    // Choosing the active tool again switches it off: with m_nTool 2, a second command for tool 2
    // gives -1, and clicks select items again.
    m_nTool = m_nTool == tool ? -1 : tool;
    I_SetToolSwitches();
}

void CymbolEditor_Tab_Graphic::OnSnap() { m_bSnap = m_SnapCheck.GetCheck() == BST_CHECKED; }

// ---- drawing ----------------------------------------------------------------------------------

void CymbolEditor_Tab_Graphic::RedrawAll()
{
    // The canvases are rendered before Blit copies them, so the window changes in one go.
    DrawSymbol();
    DrawPalette();
    DrawStylePanel();
    Blit();
}

void CymbolEditor_Tab_Graphic::DrawSymbol()
{
    CDrawCanvas& dc = m_Canvas[CANVAS_SYMBOL];
    if (!dc.GetSafeHdc())
        return;
    const CSize size = dc.GetDCSize();
    dc.FillSolidRect(0, 0, size.cx, size.cy, m_crCanvas);
    dc.Draw3dRect(0, 0, size.cx, size.cy, m_Look.Col_BorderColor, m_Look.Col_BorderColor);
    if (!I_HasSymbol()) {
        // Without a symbol, old rectangles would still answer clicks for items that are gone.
        m_ClickRects.RemoveAll();
        m_nSelected = -1;
        return;
    }
    // Remembered as an item index before the table is emptied, since the rebuilt table may hold
    // the same item at another position.
    const int selectedItem = GetSelectedItem();
    m_ClickRects.RemoveAll();
    const bool ctrl = IsCtrlDown();
    CNoxArray<CSymbolContainer::GFXITEM>& items = m_pSymbol->m_GfxItems;
    // The first pass draws everything but the ports and the second the ports, which therefore lie
    // on top. Both run from the highest index down, so item 0 is drawn last in its pass and
    // appears in front of the others.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = (int)items.GetSize() - 1; i >= 0; --i) {
            CSymbolContainer::GFXITEM& item = items[i];
            const bool port = IsPort(item.Type);
            if (pass == 0 && !port && ctrl && item.Pos1.x == item.Pos2.x && item.Pos1.y == item.Pos2.y) {
                // A click without a drag left nothing to see: Ctrl clears it away.
                items.RemoveAt(i);
                // The entries gathered so far belong to higher indices, which move down by one
                // with the removal: after item 2 of five is removed, entries 4 and 3 become 3 and
                // 2. The loop itself runs downward and is not disturbed.
                for (INT_PTR k = 0; k < m_ClickRects.GetSize(); ++k)
                    if (m_ClickRects[k].index > i)
                        --m_ClickRects[k].index;
                I_Modified();
                continue;
            }
            if (port != (pass == 1))
                continue;
            // The rectangle returned is in canvas pixels and serves for hit testing, for the
            // selection frame and for OnCenter. It is normalised because PtInRect finds no point
            // in a rectangle with swapped edges.
            CRect r = m_pSymbol->DrawSymbolPreview(&dc, &item, kZoom);
            // A rising line is drawn from its lower end.
            r.NormalizeRect();
            CLICKRECTINFO click;
            click.left = r.left;
            click.top = r.top;
            click.right = r.right;
            click.bottom = r.bottom;
            click.index = i;
            // Ports, texts and tags are marked as not resizable; the mark of the selected entry
            // goes to the drag frame when it is drawn.
            click.resizable = !port && item.Type != VECTORGRAPH_ITEM::TEXT && item.Type != VECTORGRAPH_ITEM::TAG;
            m_ClickRects.Add(click);
            if (ctrl && pass == 0) {
                // The red box shows the 5 pixel margin that CanvasButtonDown adds to the click
                // area while Ctrl is down, which makes thin lines easier to hit.
                CRect wide = r;
                wide.InflateRect(5, 5);
                CBrush red(RGB(255, 0, 0));
                dc.FrameRect(&wide, &red);
            }
        }
    m_nSelected = -1;
    // Finds the new table position of the item that was selected before; if it is gone, the
    // selection stays at -1.
    if (selectedItem >= 0)
        for (int k = (int)m_ClickRects.GetSize() - 1; k >= 0 && m_nSelected < 0; --k)
            if (m_ClickRects[k].index == selectedItem)
                m_nSelected = k;
    // The pending index counts only when no earlier selection was found again, which is why
    // I_Reorder sets m_nSelected to -1 before it redraws.
    if (m_nPendingSelection >= 0 && m_nSelected < 0)
        for (int k = (int)m_ClickRects.GetSize() - 1; k >= 0 && m_nSelected < 0; --k)
            if (m_ClickRects[k].index == m_nPendingSelection)
                m_nSelected = k;
    // Valid for one redraw; a later one must not jump back to this item.
    m_nPendingSelection = -1;
    if (m_nSelected >= 0) {
        m_bSelectionResizable = m_ClickRects[m_nSelected].resizable;
        m_DragFrame.Set(m_ClickRects[m_nSelected].Rect(), 6);
        m_DragFrame.Draw(&dc, RGB(0, 0, 0), m_bSelectionResizable, true, false);
    }
}

void CymbolEditor_Tab_Graphic::DrawPalette()
{
    CDrawCanvas& dc = m_Canvas[CANVAS_PALETTE];
    if (!dc.GetSafeHdc())
        return;
    const CSize size = dc.GetDCSize();
    dc.FillSolidRect(0, 0, size.cx, size.cy, m_Look.Col_MainBackground);
    dc.SetTextColor(m_Look.Col_TextColor);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    CFont* oldFont = dc.SelectObject(&font);
    // The entries are rebuilt with every drawing, so a colour written only into an entry is lost;
    // lasting user colours are kept in m_UserColors.
    m_Palette.RemoveAll();
    // Row 0 runs through greys from 255 down to 31, rows 1 to 3 show standard colours 0 to 23,
    // rows 4 to 6 show three base colours with a factor falling from 1.0 to 0.125, and row 7 holds
    // the user colours.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            COLORREF colour;
            if (r == 0)
                colour = RGB(255 - 32 * c, 255 - 32 * c, 255 - 32 * c);
            else if (r <= 3)
                colour = CDrawTools::GetStdColor(8 * (r - 1) + c);
            else if (r <= 6) {
                // COLORREF keeps red in its lowest byte, so 0xFF0000 is blue and 0x0000FF is red.
                const COLORREF base[3] = {0xFF0000, 0x00FF00, 0x0000FF};
                colour = CDrawTools::DimColor(base[r - 4], 1.0 - c * 0.125);
            } else
                colour = m_UserColors[c];
            PALETTE_ENTRY e;
            e.left = PALETTE_CELL * c;
            e.top = PALETTE_CELL * r;
            e.right = e.left + PALETTE_CELL;
            e.bottom = e.top + PALETTE_CELL;
            e.colour = colour;
            e.user = r == 7;
            e.column = c;
            m_Palette.Add(e);
            dc.FillSolidRect(e.left, e.top, 17, 17, colour);
            dc.Draw3dRect(e.left, e.top, 17, 17, m_Look.Col_BorderColor, m_Look.Col_BorderColor);
            if (e.user) {
                CRect cell = e.Rect();
                dc.DrawText(L"U", &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
    // The local font must be out of the device context before it is destroyed at the end of the
    // method.
    dc.SelectObject(oldFont);
}

void CymbolEditor_Tab_Graphic::DrawStylePanel()
{
    CDrawCanvas& dc = m_Canvas[CANVAS_STYLE];
    if (!dc.GetSafeHdc())
        return;
    const CSize size = dc.GetDCSize();
    const int h = size.cy;
    dc.FillSolidRect(0, 0, size.cx, h, m_Look.Col_MainBackground);
    dc.FillSolidRect(0, 0, 80, h, m_Look.Col_ClientBackground);
    dc.Draw3dRect(0, 0, 80, h, m_Look.Col_BorderColor, m_Look.Col_BorderColor);
    {
        CPen pen(PS_SOLID, m_nLineWeight, m_crLine);
        CBrush brush(m_crFill);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(5, 5, 75, h - 5);
        // GDI does not delete an object that is still selected, so the old pen and brush go back
        // before the block ends.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    // Three strips of equal height stand for the line weights 1 to 3. With h 100 each is 32 pixels
    // high, and strip 1 covers y 32 to 63.
    const int cell = (h - 4) / 3;
    for (int i = 0; i < 3; ++i) {
        CRect r(85, i * cell, size.cx, i * cell + cell);
        // Kept in panel coordinates for OnLButtonDown, which finds the chosen weight by testing
        // these rectangles.
        m_LineWeightRect[i] = r;
        CPen pen(PS_SOLID, i + 1, m_Look.Col_BorderColor);
        CPen* old = dc.SelectObject(&pen);
        const int mid = (r.top + r.bottom) / 2;
        dc.MoveTo(r.left + 3, mid);
        dc.LineTo(r.right - 3, mid);
        dc.SelectObject(old);
        if (i + 1 == m_nLineWeight)
            dc.Draw3dRect(&r, m_Look.Col_BorderColor, m_Look.Col_ActiveArea);
    }
}

void CymbolEditor_Tab_Graphic::Blit(CDC* target)
{
    if (!GetSafeHwnd())
        return;
    if (m_Toolbar.GetSafeHwnd())
        m_Toolbar.RedrawWindow();
    CClientDC client(this);
    // OnPaint passes its paint context, while RedrawAll passes none and so draws straight into the
    // client area.
    CDC* dc = target ? target : &client;
    for (int i = 0; i < 3; ++i)
        if (m_Canvas[i].GetSafeHdc())
            m_Canvas[i].Draw(dc, m_CanvasRect[i].left, m_CanvasRect[i].top);
}

void CymbolEditor_Tab_Graphic::OnPaint()
{
    CPaintDC dc(this);
    Blit(&dc);
}

// ---- mouse --------------------------------------------------------------------------------------

int CymbolEditor_Tab_Graphic::I_CanvasAt(CPoint page, CPoint& local) const
{
    // local is written only on a hit; on -1 it must not be used.
    for (int i = 0; i < 3; ++i)
        if (m_CanvasRect[i].PtInRect(page)) {
            local = page - m_CanvasRect[i].TopLeft();
            return i;
        }
    return -1;
}

int CymbolEditor_Tab_Graphic::I_PaletteAt(CPoint local)
{
    for (int i = (int)m_Palette.GetSize() - 1; i >= 0; --i)
        if (m_Palette[i].Rect().PtInRect(local))
            return i;
    return -1;
}

void CymbolEditor_Tab_Graphic::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    CPoint local;
    switch (I_CanvasAt(point, local)) {
    case CANVAS_SYMBOL: CanvasButtonDown(local); break;
    case CANVAS_STYLE:
        for (int i = 0; i < 3; ++i)
            if (m_LineWeightRect[i].PtInRect(local)) {
                // The weight applies to the selected item at once and stays as the default for
                // items created later.
                m_nLineWeight = i + 1;
                ApplyStyle();
                RedrawAll();
                break;
            }
        break;
    case CANVAS_PALETTE: {
        const int entry = I_PaletteAt(local);
        if (entry >= 0) {
            // The left button picks the fill colour; OnRButtonDown picks the line colour from the
            // same palette.
            m_crFill = m_Palette[entry].colour;
            ApplyStyle();
            RedrawAll();
        }
        break;
    }
    default: break;
    }
}

void CymbolEditor_Tab_Graphic::OnRButtonDown(UINT, CPoint point)
{
    CPoint local;
    const int canvas = I_CanvasAt(point, local);
    if (canvas == CANVAS_PALETTE) {
        const int entry = I_PaletteAt(local);
        if (entry >= 0) {
            m_crLine = m_Palette[entry].colour;
            ApplyStyle();
            RedrawAll();
        }
    } else if (canvas == CANVAS_SYMBOL && m_nSelected >= 0) {
        CMenu menu;
        if (!menu.LoadMenu(IDR_CONTEXT))
            return;
        CMenu* popup = menu.GetSubMenu(CONTEXT_POPUP);
        if (!popup)
            return;
        if (IMainWindow* main = MainWindow())
            main->TranslateMenu(popup);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The chosen entry returns to this window as a WM_COMMAND and is handled by the ON_COMMAND
        // lines of the message map.
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
}

// Writes all three style values to the selected item, so picking just a fill colour also gives it
// the current line colour and weight. Without a selection the values merely wait for the next new
// item.
void CymbolEditor_Tab_Graphic::ApplyStyle()
{
    const int item = GetSelectedItem();
    if (!I_HasSymbol() || item < 0 || item >= m_pSymbol->m_GfxItems.GetSize())
        return;
    CSymbolContainer::GFXITEM& g = m_pSymbol->m_GfxItems[item];
    g.Col1 = m_crLine;
    g.Col2 = m_crFill;
    g.LineWeight = m_nLineWeight;
    I_Modified();
}

void CymbolEditor_Tab_Graphic::CanvasButtonDown(CPoint p)
{
    if (!I_HasSymbol())
        return;
    if (m_nSelected >= 0) {
        // The frame of the selected item is tested before anything else, so a press on it starts a
        // drag even when a tool is active or another item lies there.
        const CScaleDragFrame::POSITION hit = m_DragFrame.GetHitPosition(p, true);
        if (hit != CScaleDragFrame::POS_NOWHERE) {
            m_Grabbed = hit;
            m_DragRect = m_ClickRects[m_nSelected].Rect();
            // The distance between the press and the grabbed point is taken off again in DragTo;
            // without it the edge would jump to the pointer on the first move.
            m_GrabOffset = p - m_DragFrame.GetPointpt(hit);
            const CSymbolContainer::GFXITEM& g = m_pSymbol->m_GfxItems[m_ClickRects[m_nSelected].index];
            // The click rectangle is normalised and no longer tells which way a line runs. These
            // flags keep that: Pos1.x 100 and Pos2.x 0 set m_bLineSwapX.
            m_bLineSwapX = g.Type == VECTORGRAPH_ITEM::LINE && g.Pos1.x > g.Pos2.x;
            m_bLineSwapY = g.Type == VECTORGRAPH_ITEM::LINE && g.Pos1.y > g.Pos2.y;
            // With the capture, moves and the button release still arrive when the pointer leaves
            // the window.
            SetCapture();
            m_Drag.Set(DRAG_MOVE);
            return;
        }
    }
    const int before = m_nSelected;
    if (m_nTool >= 0)
        CreateItem(p);
    else {
        m_nSelected = -1;
        const bool ctrl = IsCtrlDown();
        // Searched from the end because later entries were drawn on top, so the click takes the
        // item in front.
        for (int k = (int)m_ClickRects.GetSize() - 1; k >= 0; --k) {
            CRect r = m_ClickRects[k].Rect();
            if (ctrl)
                r.InflateRect(5, 5);
            if (r.PtInRect(p)) {
                m_nSelected = k;
                break;
            }
        }
    }
    if (m_nSelected >= 0)
        m_DragFrame.Set(m_ClickRects[m_nSelected].Rect(), 6);
    // A click that leaves the selection as it was needs no new picture.
    if (m_nSelected != before) {
        RedrawAll();
        ShowAngle();
    }
}

CPoint CymbolEditor_Tab_Graphic::ToSymbol(CPoint canvas) const
{
    // Scales first and snaps afterwards, so the grid is in symbol units: canvas x 50 becomes 83
    // and then 80 with step 10.
    return CPoint(Snapped((int)(canvas.x * kToSymbol), m_bSnap, m_nSnapStep),
                  Snapped((int)(canvas.y * kToSymbol), m_bSnap, m_nSnapStep));
}

bool CymbolEditor_Tab_Graphic::CreateItem(CPoint p)
{
    if (m_nTool < 0 || m_nTool > 9 || !m_pSymbol)
        return false;
    const int tool = m_nTool;
    const CPoint s = ToSymbol(p);
    // The snapped point goes back to canvas pixels so that the frame starts where the item does. A
    // press at 50 gives 80 units, thus 48 pixels, and a grab offset of 2.
    const CPoint c((int)(s.x * kZoom), (int)(s.y * kZoom));
    m_DragRect = CRect(c, c);
    m_GrabOffset = p - c;
    m_DragFrame.Set(m_DragRect, 6);
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENWSE));
    m_bLineSwapX = m_bLineSwapY = false;
    // A text has no size to pull out; it opens its dialog below and starts no drag.
    if (tool != TOOL_TEXT) {
        m_Drag.Set(DRAG_CREATE);
        SetCapture();
    }
    CSymbolContainer::GFXITEM& g = m_pSymbol->AddGfxItem(true);
    g.Pos1 = {s.x, s.y};
    g.Pos2 = {s.x, s.y};
    g.Col1 = m_crLine;
    g.Col2 = m_crFill;
    g.LineWeight = m_nLineWeight;
    g.Orientation = 0;
    g.Type = kToolTypes[tool];
    // Just half circles and triangles take over the preset angle; the other types start at 0.
    if (g.Type == VECTORGRAPH_ITEM::HCIRC || g.Type == VECTORGRAPH_ITEM::S_HCIRC ||
        g.Type == VECTORGRAPH_ITEM::TRIANGLE || g.Type == VECTORGRAPH_ITEM::S_TRIANGLE)
        g.Orientation = m_nNewAngle;
    // The new item stands at index 0 and pushes the others up by one. The table is corrected by
    // hand because no redraw has rebuilt it yet.
    for (INT_PTR k = 0; k < m_ClickRects.GetSize(); ++k)
        ++m_ClickRects[k].index;
    CLICKRECTINFO click;
    click.left = click.right = c.x;
    click.top = click.bottom = c.y;
    click.index = 0;
    click.resizable = tool != TOOL_TEXT;
    // Appended at the end, where the search from the back finds it first, matching its place in
    // front.
    m_nSelected = (int)m_ClickRects.Add(click);
    m_bSelectionResizable = click.resizable;
    // A tool serves for one item; the next click selects again.
    m_nTool = -1;
    // The item starts as a single point, and the drag pulls its bottom right corner away from
    // there.
    m_Grabbed = CScaleDragFrame::POS_BOTTOMRIGHT;
    I_SetToolSwitches();
    I_Modified();
    if (tool == TOOL_TEXT)
        EditText(0);
    return true;
}

void CymbolEditor_Tab_Graphic::OnMouseMove(UINT, CPoint point)
{
    const bool dragging = m_Drag.IsSet(DRAG_MOVE) || m_Drag.IsSet(DRAG_CREATE);
    // A running drag follows the pointer beyond the canvas; otherwise only moves over the canvas
    // count.
    if (dragging || m_CanvasRect[CANVAS_SYMBOL].PtInRect(point))
        DragTo(point - m_CanvasRect[CANVAS_SYMBOL].TopLeft());
}

void CymbolEditor_Tab_Graphic::DragTo(CPoint m)
{
    const int itemIndex = GetSelectedItem();
    if (itemIndex < 0 || !m_pSymbol || itemIndex >= m_pSymbol->m_GfxItems.GetSize())
        return;
    if (!m_Drag.IsSet(DRAG_MOVE) && !m_Drag.IsSet(DRAG_CREATE)) {
        m_DragFrame.GetHitPosition(m, true);
        return;
    }
    // q is where the grabbed point of the frame should be now.
    const CPoint q = m - m_GrabOffset;
    // The frame keeps its raw pixel position between moves, neither snapped nor with its edges put
    // in order. Rounding therefore does not add up, and an edge pulled past its opposite is
    // noticed below.
    CRect& r = m_DragRect;
    switch (m_Grabbed) {
    case CScaleDragFrame::POS_INSIDE: r.OffsetRect(q.x - r.left, q.y - r.top); break;
    case CScaleDragFrame::POS_LEFT: r.left = q.x; break;
    case CScaleDragFrame::POS_RIGHT: r.right = q.x; break;
    case CScaleDragFrame::POS_TOP: r.top = q.y; break;
    case CScaleDragFrame::POS_BOTTOM: r.bottom = q.y; break;
    case CScaleDragFrame::POS_TOPLEFT: r.left = q.x; r.top = q.y; break;
    case CScaleDragFrame::POS_TOPRIGHT: r.right = q.x; r.top = q.y; break;
    case CScaleDragFrame::POS_BOTTOMLEFT: r.left = q.x; r.bottom = q.y; break;
    case CScaleDragFrame::POS_BOTTOMRIGHT: r.right = q.x; r.bottom = q.y; break;
    default: return;
    }
    int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    // A frame without width or height gets 10 pixels in the copy, about 16 symbol units, so the
    // two edges stay apart after snapping to a step of 10.
    if (left == right)
        right = left + 10;
    if (top == bottom)
        bottom = top + 10;
    // A frame dragged across its opposite edge mirrors a line.
    const bool crossedX = left > right, crossedY = top > bottom;
    if (crossedX)
        std::swap(left, right);
    if (crossedY)
        std::swap(top, bottom);
    left = Snapped((int)(left * kToSymbol), m_bSnap, m_nSnapStep);
    top = Snapped((int)(top * kToSymbol), m_bSnap, m_nSnapStep);
    right = Snapped((int)(right * kToSymbol), m_bSnap, m_nSnapStep);
    bottom = Snapped((int)(bottom * kToSymbol), m_bSnap, m_nSnapStep);
    CSymbolContainer::GFXITEM& g = m_pSymbol->m_GfxItems[itemIndex];
    // With snapping on, an item of this type keeps a width of 20 units measured from its right
    // edge, whichever edge is dragged.
    if (m_bSnap && g.Type == VECTORGRAPH_ITEM::PORTI)
        left = right - 20;
    if (g.Type == VECTORGRAPH_ITEM::LINE) {
        // The two points keep the corners they had: a rising line still rises.
        const bool swapX = m_bLineSwapX != crossedX, swapY = m_bLineSwapY != crossedY;
        // A line from x 0 to 100 whose right end is dragged to -50 has left -50 and right 0 after
        // the swap. swapX is then true, so Pos1 stays at 0 and Pos2 goes to -50. A line that was
        // already mirrored and is crossed again has both flags set, and they cancel out.
        g.Pos1 = {swapX ? right : left, swapY ? bottom : top};
        g.Pos2 = {swapX ? left : right, swapY ? top : bottom};
    } else {
        g.Pos1 = {left, top};
        g.Pos2 = {right, bottom};
    }
    I_Modified();
    RedrawAll();
}

void CymbolEditor_Tab_Graphic::EndDrag()
{
    // Each button release ends up here, including those after a plain click, so nothing happens
    // unless a drag is running.
    if (!m_Drag.IsSet(DRAG_MOVE) && !m_Drag.IsSet(DRAG_CREATE))
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    m_Drag.Clear(DRAG_MOVE | DRAG_CREATE);
    RedrawAll();
}

void CymbolEditor_Tab_Graphic::OnLButtonUp(UINT, CPoint) { EndDrag(); }

void CymbolEditor_Tab_Graphic::OnLButtonDblClk(UINT, CPoint point)
{
    CPoint local;
    const int canvas = I_CanvasAt(point, local);
    if (canvas == CANVAS_SYMBOL && I_HasSymbol()) {
        // The first click of the pair has already gone through OnLButtonDown and made the
        // selection, so no new hit test is needed.
        const int item = GetSelectedItem();
        if (item >= 0 && item < m_pSymbol->m_GfxItems.GetSize()) {
            const int type = m_pSymbol->m_GfxItems[item].Type;
            if (type == VECTORGRAPH_ITEM::TEXT || type == VECTORGRAPH_ITEM::TAG) {
                EditText(item);
                RedrawAll();
            }
        }
    } else if (canvas == CANVAS_PALETTE)
        EditUserColor(local);
}

void CymbolEditor_Tab_Graphic::OnMouseHWheel(UINT, short, CPoint)
{
    const int count = (int)m_ClickRects.GetSize();
    // Steps to the next entry whatever the wheel's direction or distance, and wraps round: with
    // three entries 2 is followed by 0, and -1 leads to 0. An empty table is handled apart because
    // of the modulo.
    m_nSelected = count == 0 ? -1 : (m_nSelected + 1) % count;
    RedrawAll();
}

// ---- colours, texts and fonts ----------------------------------------------------------------

bool CymbolEditor_Tab_Graphic::AskColor(COLORREF& colour)
{
    // Static, so the custom colours the user mixes in the dialog are still there at the next call.
    static COLORREF custom[16] = {};
    CHOOSECOLORW choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = GetSafeHwnd();
    choose.rgbResult = colour;
    choose.lpCustColors = custom;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    // On cancel the caller's colour is left untouched.
    if (!::ChooseColorW(&choose))
        return false;
    colour = choose.rgbResult;
    return true;
}

void CymbolEditor_Tab_Graphic::EditUserColor(CPoint palettePoint)
{
    const int entry = I_PaletteAt(palettePoint);
    // Only the bottom row can be edited; a double click on a fixed colour ends here.
    if (entry < 0 || !m_Palette[entry].user)
        return;
    COLORREF colour = m_Palette[entry].colour;
    if (!AskColor(colour))
        return;
    m_Palette[entry].colour = colour;
    // This copy makes the change last, since DrawPalette builds the row from m_UserColors again.
    m_UserColors[m_Palette[entry].column] = colour;
    m_crLine = colour;
    RedrawAll();
}

LOGFONT CymbolEditor_Tab_Graphic::FontOfItem(const CSymbolContainer::GFXITEM& item)
{
    LOGFONT font = {};
    // A negative lfHeight asks for the character height without internal leading. FontSize 120
    // gives 15.6, rounded to -16.
    font.lfHeight = -(LONG)std::lround(item.FontSize * kFontFactor);
    // lfFaceName holds 32 characters; a longer name is cut to 31, and the zeroed structure
    // supplies the terminator.
    const CString face = item.FontFace.Left(31);
    wcsncpy(font.lfFaceName, face, 31);
    // Bits 1, 2, 4 and 8 stand for bold, italic, underline and strikeout; SetItemFont writes the
    // same bits.
    font.lfWeight = (item.FontFlags & 1) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (item.FontFlags & 2) ? 1 : 0;
    font.lfUnderline = (item.FontFlags & 4) ? 1 : 0;
    font.lfStrikeOut = (item.FontFlags & 8) ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    return font;
}

void CymbolEditor_Tab_Graphic::SetItemFont(CSymbolContainer::GFXITEM& item, const LOGFONT& font)
{
    item.FontFace = font.lfFaceName;
    // A height the size already stands for keeps the size; another height
    // gives the size nearest to it.
    const long height = std::labs((long)font.lfHeight);
    // FontSize 120 stands for height 16, but 16 converted back gives 123. Without this test,
    // confirming the dialog unchanged would alter the size.
    if (height != std::lround(item.FontSize * kFontFactor))
        item.FontSize = (int)std::lround(height / kFontFactor);
    // Only one bit is kept for the weight, so anything below FW_BOLD comes back as normal.
    item.FontFlags = (font.lfWeight >= FW_BOLD ? 1 : 0) | (font.lfItalic ? 2 : 0) | (font.lfUnderline ? 4 : 0) |
                     (font.lfStrikeOut ? 8 : 0);
}

bool CymbolEditor_Tab_Graphic::AskTextFont(CString& text, LOGFONT& font)
{
    CTextFontDialog dialog(MainWindow(), this);
    dialog.m_strText = text;
    dialog.m_LogFont = font;
    dialog.m_bEditable = true;
    // Text and font are handed back only on OK, so the caller's values survive a cancel.
    if (dialog.DoModal() != IDOK)
        return false;
    text = dialog.m_strText;
    font = dialog.m_LogFont;
    return true;
}

void CymbolEditor_Tab_Graphic::EditText(int itemIndex)
{
    if (!m_pSymbol || itemIndex < 0 || itemIndex >= m_pSymbol->m_GfxItems.GetSize())
        return;
    CSymbolContainer::GFXITEM& item = m_pSymbol->m_GfxItems[itemIndex];
    const bool tag = item.Type == VECTORGRAPH_ITEM::TAG;
    if (!tag && item.Type != VECTORGRAPH_ITEM::TEXT)
        return;
    // A tag keeps its text in UTag and a plain text in Titel; the same choice is made again when
    // writing back.
    CString text = tag ? item.UTag : item.Titel;
    LOGFONT font = FontOfItem(item);
    if (!AskTextFont(text, font))
        return;
    // The dialog may have changed the items; the index still names this one.
    CSymbolContainer::GFXITEM& target = m_pSymbol->m_GfxItems[itemIndex];
    // Apostrophes are stored as the acute accent U+00B4, so the saved text can differ from what
    // was typed.
    text.Replace(L"'", L"\u00B4");
    if (tag)
        target.UTag = text;
    else
        target.Titel = text;
    SetItemFont(target, font);
    I_Modified();
    RedrawAll();
}

// ---- item commands --------------------------------------------------------------------------

void CymbolEditor_Tab_Graphic::DeleteSelected()
{
    const int item = GetSelectedItem();
    if (!m_pSymbol || item < 0 || item >= m_pSymbol->m_GfxItems.GetSize())
        return;
    // Ports stay: this command removes only the other item types.
    if (IsPort(m_pSymbol->m_GfxItems[item].Type))
        return;
    m_pSymbol->m_GfxItems.RemoveAt(item);
    I_Modified();
    // Dropped before the redraw, because the next item has moved to the deleted index and
    // DrawSymbol would select it instead.
    m_nSelected = -1;
    RedrawAll();
}

void CymbolEditor_Tab_Graphic::I_Reorder(bool towardFront, bool allTheWay)
{
    const int item = GetSelectedItem();
    if (!m_pSymbol || item < 0)
        return;
    // Toward the front is toward index 0.
    const int at = m_pSymbol->ReorderGfxItem(item, towardFront, allTheWay);
    // The moved item is found again by its new index. The old index now belongs to another item,
    // so m_nSelected must be cleared before RedrawAll, or that one would be selected.
    m_nPendingSelection = at;
    I_Modified();
    m_nSelected = -1;
    RedrawAll();
}

void CymbolEditor_Tab_Graphic::ToFront() { I_Reorder(true, true); }
void CymbolEditor_Tab_Graphic::OneToFront() { I_Reorder(true, false); }
void CymbolEditor_Tab_Graphic::OneToBack() { I_Reorder(false, false); }
void CymbolEditor_Tab_Graphic::ToBack() { I_Reorder(false, true); }

void CymbolEditor_Tab_Graphic::OnRotate(int d)
{
    const int item = GetSelectedItem();
    if (!m_pSymbol || item < 0 || item >= m_pSymbol->m_GfxItems.GetSize())
        return;
    CSymbolContainer::GFXITEM& g = m_pSymbol->m_GfxItems[item];
    int step = d;
    // Half circles turn in quarter steps with or without Ctrl; other items turn by d degrees, or
    // by 45 times d with Ctrl.
    if (g.Type == VECTORGRAPH_ITEM::HCIRC || g.Type == VECTORGRAPH_ITEM::S_HCIRC)
        step = d * 90;
    else if (IsCtrlDown())
        step = d * 45;
    int angle = (int)g.Orientation - step;
    if (angle >= 360)
        angle %= 360;
    // Adds as many full turns as needed to reach 0 to 359: -90 gets one and becomes 270, -450 gets
    // two and becomes 270 as well, and -360 becomes 0.
    if (angle < 0)
        angle += ((-angle + 359) / 360) * 360;
    g.Orientation = angle;
    I_Modified();
    ShowAngle();
    RedrawAll();
}

void CymbolEditor_Tab_Graphic::OnSpinDelta(NMHDR* header, LRESULT* result)
{
    NMUPDOWN* change = reinterpret_cast<NMUPDOWN*>(header);
    // iDelta is the proposed change and not a position, so each notification turns the item
    // further from its present angle.
    OnRotate(change->iDelta);
    *result = 0;
}

void CymbolEditor_Tab_Graphic::ShowAngle()
{
    const int item = GetSelectedItem();
    // Shown when no item is selected.
    CString text(L"0");
    if (m_pSymbol && item >= 0 && item < m_pSymbol->m_GfxItems.GetSize())
        text.Format(L"%d", (int)m_pSymbol->m_GfxItems[item].Orientation);
    if (m_Angle.GetSafeHwnd())
        m_Angle.SetWindowText(text);
}

void CymbolEditor_Tab_Graphic::OnCenter()
{
    if (!I_HasSymbol())
        return;
    I_Modified();
    // The bounding box is taken from the rectangles of the last drawing, in canvas pixels. The
    // start values lie far outside, so the first entry replaces them.
    int left = 10000, top = 10000, right = -10000, bottom = -10000;
    for (INT_PTR k = 0; k < m_ClickRects.GetSize(); ++k) {
        left = std::min(left, m_ClickRects[k].left);
        top = std::min(top, m_ClickRects[k].top);
        right = std::max(right, m_ClickRects[k].right);
        bottom = std::max(bottom, m_ClickRects[k].bottom);
    }
    if (m_ClickRects.GetSize() > 0) {
        const double f = 1.6667;
        const int L = (int)(left * f), T = (int)(top * f), R = (int)(right * f), B = (int)(bottom * f);
        const int W = (int)(m_CanvasRect[CANVAS_SYMBOL].Width() * f), H = (int)(m_CanvasRect[CANVAS_SYMBOL].Height() * f);
        // Half of the free space becomes the new left edge, rounded to a multiple of 10. A canvas
        // 300 pixels wide gives W 500; a box from 30 to 90 gives L 50 and R 150, so newLeft is 200
        // and dx is 150.
        const int newLeft = (((W - R + L) >> 1) / 10) * 10;
        const int newTop = (((H - B + T) >> 1) / 10) * 10;
        const int dx = newLeft - L, dy = newTop - T;
        // Each item moves by the same amount, so the drawing keeps its shape.
        for (INT_PTR i = 0; i < m_pSymbol->m_GfxItems.GetSize(); ++i) {
            CSymbolContainer::GFXITEM& g = m_pSymbol->m_GfxItems[i];
            g.Pos1.x += dx;
            g.Pos1.y += dy;
            g.Pos2.x += dx;
            g.Pos2.y += dy;
        }
    }
    RedrawAll();
}

void CymbolEditor_Tab_Graphic::OnPropertyReference()
{
    if (!I_HasSymbol())
        return;
    CQORStringTable table;
    table.AddCol(L"Property");
    CStringArray names;
    for (INT_PTR i = 0; i < m_pSymbol->m_Properties.GetSize(); ++i) {
        const CSymbolContainer::PROPERTY& p = m_pSymbol->m_Properties[i];
        // Text properties and static ones are not offered. A name and its table row are added
        // together, so the row number returned by the pick list is also the index into names.
        if (p.Type != CSymbolContainer::PROP_TXT && !p.Static) {
            names.Add(p.Name);
            table.SetValue(0, table.InsertRow(), p.Name);
        }
    }
    // Without a suitable property there is nothing to pick, and no dialog appears.
    if (names.GetSize() == 0)
        return;
    const int chosen = CDialogSeam::AskPickList(
        this, Tr(L"Property Referenz"),
        Tr(L"Bitte wählen Sie das Property aus, auf welches Sie eine Wertreferenz einfügen möchten."), &table);
    if (chosen < 0 || chosen >= names.GetSize())
        return;
    CSymbolContainer::GFXITEM& g = m_pSymbol->AddGfxItem(true);
    g.Type = VECTORGRAPH_ITEM::TAG;
    // Both points are the same, since a tag has no size of its own here; at kZoom it appears at
    // 12, 30 on the canvas.
    g.Pos1 = {20, 50};
    g.Pos2 = {20, 50};
    g.Col1 = m_crLine;
    g.Col2 = m_crFill;
    g.LineWeight = m_nLineWeight;
    g.Orientation = 0;
    g.UTag = names[chosen];
    g.UValue = L"{Value}";
    g.FontFace = L"Arial";
    g.FontSize = 120;
    I_Modified();
    // The new item has shifted the others, and the old click table still holds the former indices;
    // keeping the selection would make RedrawAll pick a neighbour.
    m_nSelected = -1;
    RedrawAll();
    SetFocus();
}
