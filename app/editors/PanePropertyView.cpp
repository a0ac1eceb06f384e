/*
 * Shows one symbol at a time as a property grid and a scaled picture, and passes value changes on
 * to the project. Until InitPane has created the grid, ShowSymbol, painting and resizing leave the
 * pane empty. ShowSymbol builds the bitmap once, and later paints reuse it. The changing and
 * changed messages reach the project through m_pHost, while m_pEditSymbol names the symbol whose
 * tag texts follow a change.
 */
#include "PanePropertyView.h"
#include "DrawTools.h"
#include "NoxSettings.h"
#include "ProjectMainFrameModel.h"
#include "QorAppSettings.h"
#include "VectorGraphItem.h"

IMPLEMENT_DYNAMIC(CPanePropertyView, CColorBkDialog)

BEGIN_MESSAGE_MAP(CPanePropertyView, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_PROPERTYCHANGING, OnPropertyChanging)
    ON_MESSAGE(WM_PROPERTYCHANGED, OnPropertyChanged)
END_MESSAGE_MAP()

namespace {

CNoxSettings* LookOf(CQorAppSettings* settings)
{
    return settings ? (CNoxSettings*)settings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
}

} // namespace

CPanePropertyView::CPanePropertyView(CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pSettings(nullptr), m_nInitWidth(0), m_nInitHeight(0),
      m_pPreviewBitmap(nullptr), m_crBackground(RGB(255, 255, 255)), m_pEditSymbol(nullptr), m_pHost(nullptr)
{
}

// The entry is cleared only while it still points at this pane, so a pane registered later under
// the same name keeps its place.
CPanePropertyView::~CPanePropertyView()
{
    // The panes that look the pane up no longer find it.
    if (m_pSettings && m_pSettings->Get(L"PropertyView").GetLPVOID(L"CPanePropertyView") == (void*)this) {
        RyVariant none;
        m_pSettings->Set(L"PropertyView", none.Set((void*)nullptr, L"CPanePropertyView"));
    }
    delete m_pPreviewBitmap;
    m_pPreviewBitmap = nullptr;
}

void CPanePropertyView::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRID_HOST, m_GridHost);
    DDX_Control(dx, IDC_PREVIEW, m_PreviewArea);
}

BOOL CPanePropertyView::PreTranslateMessage(MSG* msg)
{
    return CDialogEx::PreTranslateMessage(msg);
}

// Call it after the dialog exists and m_pSettings is set: the grid is created inside m_GridHost,
// which DoDataExchange attaches to its control first.
void CPanePropertyView::InitPane()
{
    if (m_pSettings) {
        RyVariant value;
        m_pSettings->Set(L"PropertyView", value.Set((void*)this, L"CPanePropertyView"));
    }
    CRect rect;
    GetWindowRect(&rect);
    m_nInitWidth = rect.Width();
    m_nInitHeight = rect.Height();
    CNoxSettings* look = LookOf(m_pSettings);
    if (look)
        m_crBackground = look->Col_MainBackground;
    m_Grid.Create(&m_GridHost, m_pSettings);
    if (look)
        SetDialogBkColor(look->Col_MainBackground);
}

// The symbol is held by pointer, so the caller must show another one or null before destroying it.
void CPanePropertyView::ShowSymbol(CSymbolContainer* symbol, bool readOnly)
{
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.LockUpdate(true);
    m_Grid.ResetContent();
    BuildPreview(symbol);
    m_pEditSymbol = readOnly ? nullptr : symbol;
    if (symbol) {
        bool editable = !readOnly && symbol->GetBusKind().IsEmpty();
        m_Grid.ShowProperties(symbol, editable);
    }
    m_Grid.LockUpdate(false);
    m_Grid.Update();
    DrawPreview();
}

void CPanePropertyView::BuildPreview(CSymbolContainer* symbol)
{
    delete m_pPreviewBitmap;
    m_pPreviewBitmap = nullptr;
    if (!symbol)
        return;
    CArray<VECTORGRAPH_ITEM, const VECTORGRAPH_ITEM&> items;
    for (int i = 0; i < (int)symbol->m_GfxItems.GetSize(); ++i)
        items.Add(symbol->m_GfxItems[i].ToVectorItem());
    CClientDC dc(this);
    VECTORGRAPH_ITEM painter;
    m_pPreviewBitmap = painter.RenderSymbolBitmap(L"", L"", items, &dc, false, PREVIEW_SIZE, PREVIEW_SIZE);
    // Only a LocalID above 0 gets the label: 7 gives " ID: 7 " in the top-left corner, while a
    // library symbol with 0 keeps the plain drawing.
    if (!m_pPreviewBitmap || symbol->GetLocalID() <= 0)
        return;

    CNoxSettings defaults;
    CNoxSettings* look = LookOf(m_pSettings);
    if (!look)
        look = &defaults;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    // The label becomes part of the bitmap. It has to be selected out again at the end, since a
    // bitmap can be selected into only one DC at a time.
    CBitmap* previous = memory.SelectObject(m_pPreviewBitmap);
    CFont font;
    font.CreateFont(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    CFont* oldFont = memory.SelectObject(&font);
    CString label;
    label.Format(L" ID: %d ", symbol->GetLocalID());
    CSize extent = memory.GetTextExtent(label);
    memory.FillSolidRect(0, 0, extent.cx, extent.cy, look->Col_ActiveArea);
    memory.Draw3dRect(0, 0, extent.cx, extent.cy, look->Col_BorderColor, look->Col_BorderColor);
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(look->Col_TextColor);
    memory.TextOut(0, 0, label);
    memory.SelectObject(oldFont);
    memory.SelectObject(previous);
}

// Paints straight onto the pane at the place of the m_PreviewArea control, whose screen rectangle
// is converted to client coordinates first. Without a bitmap a white area with a black frame
// remains.
void CPanePropertyView::DrawPreview()
{
    if (!m_PreviewArea.GetSafeHwnd())
        return;
    CRect target;
    m_PreviewArea.GetWindowRect(&target);
    ScreenToClient(&target);
    CClientDC dc(this);
    dc.FillSolidRect(&target, RGB(255, 255, 255));
    if (m_pPreviewBitmap)
        CDrawTools::DrawBitmapScaled(&dc, target, m_pPreviewBitmap, m_crBackground, false, 0);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&target, &black);
}

void CPanePropertyView::OnPaint()
{
    {
        // The inner block ends the paint cycle before DrawPreview opens its own client DC. It also
        // validates the update region, without which Windows would keep sending WM_PAINT.
        CPaintDC paint(this);
    }
    if (m_Grid.GetSafeHwnd())
        DrawPreview();
}

void CPanePropertyView::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.Resize(&m_GridHost, 1);
        DrawPreview();
    }
}

// Each change of a placed symbol's value is an undo step of its own: the
// sheet as it stands is kept before the value is written.
LRESULT CPanePropertyView::OnPropertyChanging(WPARAM, LPARAM)
{
    if (CProjectMainFrameModel* project = m_pHost ? m_pHost->GetPropertyProject() : nullptr)
        project->TakeSnapshot();
    return 0;
}

// Also arrives when the same value is entered again, then without a preceding OnPropertyChanging,
// so the two do not always pair. Tag texts are refreshed before the redraw so that the sheet draws
// the new value: 500 appears in a tag as 0x01F4.
LRESULT CPanePropertyView::OnPropertyChanged(WPARAM, LPARAM)
{
    if (m_pEditSymbol)
        m_pEditSymbol->UpdateTagTexts();
    CProjectMainFrameModel* project = m_pHost ? m_pHost->GetPropertyProject() : nullptr;
    if (project) {
        project->m_bModified = true;
        project->m_bCompiled = false;
        m_pHost->RedrawSheet();
    }
    return 0;
}
