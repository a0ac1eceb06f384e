// The drawing of a symbol from its stored graphic items: a placed symbol on
// the logic sheet, which records where its ports were drawn (routing and
// every hit test of the sheet rely on those records), and one item for the
// symbol editor.
#include "SymbolContainer.h"
#include "VectorGraphItem.h"
#include "GfxShapes.h"
#include "DrawTools.h"
#include <algorithm>
#include <map>

namespace {

typedef CSymbolContainer::GFXITEM GFXITEM;

const COLORREF BOOL_STUB = 0x8080FF;
const COLORREF NUMBER_STUB = 0xFF8080;

// How one drawing treats the texts of its items.
struct TEXTRULES
{
    double fontScale;   // font size = trunc(FontSize x fontScale) tenths of a point
    bool lineFeeds;     // the carriage-return entity breaks the line
};

// A non-port item at its device points, with line and frame width w.
// Returns the extent of a written text (0, 0 for the other kinds).
CSize _I_DrawItem(CDC* dc, const GFXITEM& item, int x1, int y1, int x2, int y2, int w, const TEXTRULES& rules)
{
    CSize written(0, 0);
    switch (item.Type) {
    case VECTORGRAPH_ITEM::LINE: {
        CPen pen(PS_SOLID, w, item.Col1);
        CGfxSelect selected(dc, pen);
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
        break;
    }
    case VECTORGRAPH_ITEM::BOX:
    case VECTORGRAPH_ITEM::S_BOX:
    case VECTORGRAPH_ITEM::TRIANGLE:
    case VECTORGRAPH_ITEM::S_TRIANGLE: {
        bool box = item.Type == VECTORGRAPH_ITEM::BOX || item.Type == VECTORGRAPH_ITEM::S_BOX;
        bool filled = item.Type == VECTORGRAPH_ITEM::S_BOX || item.Type == VECTORGRAPH_ITEM::S_TRIANGLE;
        POINT points[4];
        FitRotatedShape(points, box ? GFX_BOX_BASE : GFX_TRIANGLE_BASE, box ? 4 : 3, item.Orientation, x1, y1, x2,
                        y2);
        PaintGfxRegion(dc, points, box ? 4 : 3, filled, item.Col2, item.Col1, w);
        break;
    }
    case VECTORGRAPH_ITEM::HCIRC:
    case VECTORGRAPH_ITEM::S_HCIRC:
        PaintHalfCircle(dc, x1, y1, x2, y2, (int)item.Orientation, item.Type == VECTORGRAPH_ITEM::S_HCIRC, item.Col2,
                        item.Col1, w);
        break;
    case VECTORGRAPH_ITEM::ELLIPSE: {
        CRgn region;
        if (region.CreateEllipticRgn(x1, y1, x2, y2)) {
            CBrush frame(item.Col1);
            dc->FrameRgn(&region, &frame, w, w);
        }
        break;
    }
    case VECTORGRAPH_ITEM::S_ELLIPSE: {
        CBrush brush(item.Col2);
        CPen pen(PS_SOLID, 1, item.Col1);
        CGfxSelect selectedBrush(dc, brush);
        CGfxSelect selectedPen(dc, pen);
        dc->Ellipse(x1, y1, x2, y2);
        break;
    }
    case VECTORGRAPH_ITEM::TEXT:
    case VECTORGRAPH_ITEM::TAG: {
        CFont font;
        if (!VECTORGRAPH_ITEM::CreateTextFont(font, (int)(item.FontSize * rules.fontScale), item.FontFace,
                                              item.FontFlags))
            break;
        CGfxSelect selectedFont(dc, font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(item.Col1);
        CString text = item.Type == VECTORGRAPH_ITEM::TAG ? item.UTag + L" = " + item.UValue
                                                          : SubstituteSymbolText(item.Titel, rules.lineFeeds);
        if (!rules.lineFeeds || text.Find(L'\n') < 0) {
            dc->TextOut(x1, y1, text);
            written = dc->GetTextExtent(text);
        } else {
            RECT area = {x1, y1, x1 + 1, y1 + 1};
            dc->DrawText(text, &area, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
            dc->DrawText(text, &area, DT_LEFT | DT_NOPREFIX);
            written = CSize(area.right - area.left, area.bottom - area.top);
        }
        break;
    }
    default:   // PAGEINDEX and unknown kinds draw nothing
        break;
    }
    return written;
}

void _I_Widen(RECT& rect, int x1, int y1, int x2, int y2)
{
    rect.left = std::min((int)rect.left, x1);
    rect.top = std::min((int)rect.top, y1);
    rect.right = std::max((int)rect.right, x2);
    rect.bottom = std::max((int)rect.bottom, y2);
}

bool _I_IsPort(const GFXITEM& item)
{
    return item.Type == VECTORGRAPH_ITEM::PORTI || item.Type == VECTORGRAPH_ITEM::PORTO;
}

// A port's name in Arial of tenths of a point: right of an input's stub,
// left of an output's, centred on mid; with boxed on a grey box framed
// black.
// The labels' Arial by its size in tenths of a point, made once for the
// process: making one per label costs a screen DC each time, and a page
// draws hundreds of labels. The sizes come from the few zoom levels.
const CFont& _I_Arial(int tenths)
{
    static std::map<int, CFont*>* fonts = new std::map<int, CFont*>;
    CFont*& font = (*fonts)[tenths];
    if (!font) {
        font = new CFont;
        font->CreatePointFont(tenths, L"Arial");
    }
    return *font;
}

void _I_PortLabel(CDC* dc, const GFXITEM& item, int x1, int x2, int mid, int tenths, bool boxed)
{
    CGfxSelect selectedFont(dc, _I_Arial(tenths));
    int sp = dc->GetTextExtent(L" ").cx;
    CSize size = dc->GetTextExtent(item.Titel);
    int x = item.Type == VECTORGRAPH_ITEM::PORTI ? x2 + sp : x1 - size.cx - sp;
    int y = mid - size.cy / 2;
    if (boxed) {
        CRect label(CPoint(x, y), size);
        dc->FillSolidRect(&label, 0xD0D0D0);
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&label, &black);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(item.Col1);
    dc->TextOut(x, y, item.Titel);
}

void _I_Stub(CDC* dc, bool isBool, int x1, int x2, int m)
{
    CPen pen(PS_SOLID, 3, isBool ? BOOL_STUB : NUMBER_STUB);
    CGfxSelect selected(dc, pen);
    dc->MoveTo(x1, m - 1);
    dc->LineTo(x2, m - 1);
}

// An item's rectangle at scale s with the symbol's origin at (ox, oy).
RECT _I_ItemRect(const GFXITEM& item, double s, int ox, int oy)
{
    return {(int)(item.Pos1.x * s) + ox, (int)(item.Pos1.y * s) + oy, (int)(item.Pos2.x * s) + ox,
            (int)(item.Pos2.y * s) + oy};
}

// Where a port's stub stands at scale s with the symbol's origin at (ox,
// oy): its ends (an input reaches 4 units further out), its rows rounded
// to 10 and the middle rounded to the grid.
struct PORTPLACE
{
    int x1, y1, x2, y2, mid, m;
};

PORTPLACE _I_PlacePort(const GFXITEM& item, bool input, double s, int ox, int oy, int grid)
{
    PORTPLACE p;
    const int px = item.Pos1.x - (input ? 4 : 0);
    p.x1 = (int)(px * s) + ox;
    p.y1 = RoundToMultiple((int)(item.Pos1.y * s) + oy, 10);
    p.x2 = (int)(item.Pos2.x * s) + ox;
    p.y2 = RoundToMultiple((int)(item.Pos2.y * s) + oy, 10);
    p.mid = p.y1 + (p.y2 - p.y1) / 2;
    p.m = RoundToMultiple(p.mid, grid);
    return p;
}

// The rounded port and half a grid step either side of its stub, the
// height in which the sheet hits a port.
void _I_WidenByStub(RECT& stubs, const PORTPLACE& p, int grid)
{
    _I_Widen(stubs, std::min(p.x1, p.x2), std::min(p.y1, p.m - grid / 2), std::max(p.x1, p.x2),
             std::max(p.y2, p.m + grid / 2));
}

} // namespace

void CSymbolContainer::DrawSymbolInstance(CDC* dc, const CProjectFile::SYMBOLPAGEREF* placement,
                                          const CProjectFile::PORTNEGATIONS* negations, double zoom)
{
    if (!dc || !dc->GetSafeHdc() || !placement)
        return;
    m_DrawnExtent = {100000, 100000, -100000, -100000};
    m_PageExtent = {100000, 100000, -100000, -100000};
    m_PortRects.RemoveAll();
    double s = 0.6 * zoom;
    m_dItemScaleX = s;
    m_dItemScaleY = 0.6 * zoom;
    m_dZoom = zoom;
    int ox = (int)(placement->X * zoom), oy = (int)(placement->Y * zoom);
    int grid = (int)(zoom * 10);
    int savedDC = dc->SaveDC();

    const TEXTRULES rules = {s, true};
    for (int i = m_GfxItems.GetSize() - 1; i >= 0; --i) {
        const GFXITEM& item = m_GfxItems[i];
        if (_I_IsPort(item))
            continue;
        const RECT r = _I_ItemRect(item, s, ox, oy);
        if (item.Type != VECTORGRAPH_ITEM::TEXT) {
            _I_Widen(m_DrawnExtent, r.left, r.top, r.right, r.bottom);
            // The same in page units, as at zoom 1.
            const RECT page = _I_ItemRect(item, 0.6, placement->X, placement->Y);
            _I_Widen(m_PageExtent, page.left, page.top, page.right, page.bottom);
        }
        _I_DrawItem(dc, item, r.left, r.top, r.right, r.bottom, std::max(1, (int)(item.LineWeight * s)), rules);
    }

    // What the ports' stubs cover; it stands for the drawn rectangle of a
    // symbol that has no body yet (the symbol editor makes such symbols), so
    // that the sheet can still hit, select, move and wire it.
    RECT stubs = {100000, 100000, -100000, -100000};
    RECT pageStubs = {100000, 100000, -100000, -100000};
    for (int i = m_GfxItems.GetSize() - 1; i >= 0; --i) {
        const GFXITEM& item = m_GfxItems[i];
        if (!_I_IsPort(item))
            continue;
        PORTRECTINFO port;
        port.Name = item.Titel;
        port.IsInput = item.Type == VECTORGRAPH_ITEM::PORTI;
        port.IsBool = IsBoolPort(item);
        if (negations) {
            for (INT_PTR k = negations->GetSize() - 1; k >= 0; --k) {
                const CProjectFile::PORTNEGATION* entry = negations->GetAt(k);
                if (entry && entry->IsInput == port.IsInput && entry->Name == item.Titel) {
                    port.Negated = entry->Negated;
                    break;
                }
            }
        }
        const PORTPLACE at = _I_PlacePort(item, port.IsInput, s, ox, oy, grid);
        const int x1 = at.x1, x2 = at.x2, m = at.m;
        _I_PortLabel(dc, item, x1, x2, at.mid, (int)(s * 110), false);
        _I_Stub(dc, port.IsBool, x1, x2, m);
        if (port.Negated) {
            int d = (int)(s * 14);
            int left = port.IsInput ? x2 - d : x1;
            int top = m - d / 2;
            CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
            CBrush brush(RGB(255, 255, 255));
            CGfxSelect selectedPen(dc, pen);
            CGfxSelect selectedBrush(dc, brush);
            dc->Ellipse(left, top, left + d, top + d);
        }
        _I_WidenByStub(stubs, at, grid);
        port.Rect = {x1, m, x2, m};
        // The same port in page units, as at zoom 1.
        const PORTPLACE page = _I_PlacePort(item, port.IsInput, 0.6, placement->X, placement->Y, 10);
        _I_WidenByStub(pageStubs, page, 10);
        port.PageRect = {page.x1, page.m, page.x2, page.m};
        port.LocalID = GetLocalID();
        port.Symbol = this;
        m_PortRects.Add(port);
    }

    if ((m_DrawnExtent.left > m_DrawnExtent.right || m_DrawnExtent.top > m_DrawnExtent.bottom) &&
        stubs.left <= stubs.right)
        m_DrawnExtent = stubs;
    if ((m_PageExtent.left > m_PageExtent.right || m_PageExtent.top > m_PageExtent.bottom) &&
        pageStubs.left <= pageStubs.right)
        m_PageExtent = pageStubs;

    {
        CGfxSelect selectedFont(dc, _I_Arial((int)(s * 115)));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        CString name = GetName();
        CSize size = dc->GetTextExtent(name);
        dc->TextOut((m_DrawnExtent.left + m_DrawnExtent.right) / 2 - size.cx / 2,
                    m_DrawnExtent.top - size.cy - (int)(s * 5), name);
    }

    if (GetFlags().IsSet(1)) {
        CRect drawn(m_DrawnExtent);
        CDrawTools::FillTransparentRect(dc, drawn, 0xE04F4F, 80);
        CBrush red(RGB(255, 0, 0));
        CRect frame = drawn;
        frame.InflateRect(4, 4);
        dc->FrameRect(&frame, &red);
        frame.DeflateRect(1, 1);
        dc->FrameRect(&frame, &red);
    }
    dc->RestoreDC(savedDC);
}

CRect CSymbolContainer::DrawSymbolPreview(CDC* dc, const GFXITEM* item, double zoom)
{
    if (!dc || !dc->GetSafeHdc() || !item)
        return CRect(0, 0, 0, 0);
    m_DrawnExtent = {100000, 100000, -100000, -100000};
    m_dItemScaleX = zoom;
    m_dItemScaleY = 0.6 * zoom;
    int savedDC = dc->SaveDC();

    if (_I_IsPort(*item)) {
        bool input = item->Type == VECTORGRAPH_ITEM::PORTI;
        int x1 = (int)((item->Pos1.x - (input ? 4 : 0)) * zoom), y1 = (int)(item->Pos1.y * zoom);
        int x2 = (int)(item->Pos2.x * zoom), y2 = (int)(item->Pos2.y * zoom);
        int mid = y1 + (y2 - y1) / 2;
        _I_PortLabel(dc, *item, x1, x2, mid, (int)(0.6 * zoom * 200), true);
        m_DrawnExtent = {x1, y1, x2, y2};
        _I_Stub(dc, IsBoolPort(*item), x1, x2, RoundToMultiple(mid, 10));
    } else {
        int x1 = (int)(item->Pos1.x * zoom), y1 = (int)(item->Pos1.y * zoom);
        int x2 = (int)(item->Pos2.x * zoom), y2 = (int)(item->Pos2.y * zoom);
        const TEXTRULES rules = {zoom, false};
        CSize written = _I_DrawItem(dc, *item, x1, y1, x2, y2, std::max(1, (int)(item->LineWeight * zoom)), rules);
        if (item->Type == VECTORGRAPH_ITEM::TEXT || item->Type == VECTORGRAPH_ITEM::TAG) {
            _I_Widen(m_DrawnExtent, x1, y1, x1 + written.cx, y1 + written.cy);
        } else {
            _I_Widen(m_DrawnExtent, x1, y1, x2, y2);
            if (item->Type == VECTORGRAPH_ITEM::LINE)
                ::InflateRect(&m_DrawnExtent, 1, 1);
        }
    }
    dc->RestoreDC(savedDC);
    return CRect(m_DrawnExtent);
}
