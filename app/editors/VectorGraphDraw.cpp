// The drawing members of VECTORGRAPH_ITEM: one item painted with the GDI,
// and a whole symbol painted into a new bitmap for the previews.
#include "VectorGraphItem.h"
#include "GfxShapes.h"
#include <algorithm>
#include <math.h>

namespace {

// Texts are written with the text colour set by the caller, at (x, y) or,
// when they hold a line feed, line by line from there.
void _I_WriteText(CDC* dc, int x, int y, const CString& text)
{
    // TextOut does not break lines, so a text that holds a line feed goes through DrawText below.
    if (text.Find(L'\n') < 0) {
        dc->TextOut(x, y, text);
        return;
    }
    // The area starts as a single pixel. The DT_CALCRECT pass draws nothing and grows it to the
    // size of the text; without it, the second call would clip the text to that pixel. DT_NOPREFIX
    // keeps "&" an ordinary character in both.
    RECT area = {x, y, x + 1, y + 1};
    dc->DrawText(text, &area, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
    dc->DrawText(text, &area, DT_LEFT | DT_NOPREFIX);
}

// Truncates toward zero, but a value within 0.0001 of the next whole number goes to that number:
// 7.07 gives 7, 99.99999 gives 100 and -0.99999 gives -1. This absorbs the rounding errors of sin
// and cos in RotatePoint, where a plain cast would lose a pixel.
double _I_Snap(double value)
{
    double whole = trunc(value);
    double rest = fabs(value - whole);
    if (rest < 0.0001)
        return whole;
    if (rest > 0.9999)
        return whole + (value > 0 ? 1 : -1);
    return whole;
}

} // namespace

// Turns the point about the origin, not about an item's middle. With y growing downwards a
// positive angle goes clockwise: (100, 0) by 90 degrees becomes (0, 100). Both results are
// computed before the point is written, because each needs the old x and y.
void VECTORGRAPH_ITEM::RotatePoint(POINT& point, double degrees)
{
    double a = degrees * 0.017453292519943295;
    double x = point.x * cos(a) - point.y * sin(a);
    double y = point.y * cos(a) + point.x * sin(a);
    point.x = (int)_I_Snap(x);
    point.y = (int)_I_Snap(y);
}

// Moves the item itself and then moves it back, so the two offsets must stay paired. The shift
// happens before DrawGfxItem scales the points: at scale 2, a dx of 30 moves the picture by 60.
void VECTORGRAPH_ITEM::DrawAt(CDC* dc, int dx, int dy, double scale)
{
    Offset(dx, dy);
    DrawGfxItem(dc, scale);
    Offset(-dx, -dy);
}

void VECTORGRAPH_ITEM::DrawGfxItem(CDC* dc, double scale) const
{
    if (!dc || !dc->GetSafeHdc())
        return;
    int x1 = Pos1.x, y1 = Pos1.y, x2 = Pos2.x, y2 = Pos2.y;
    if (scale != 1.0) {
        x1 = (int)(x1 * scale);
        y1 = (int)(y1 * scale);
        x2 = (int)(x2 * scale);
        y2 = (int)(y2 * scale);
    }
    // At scale 1 the points count as already zoomed, so the pen follows Zoom instead. A width
    // truncated to 0, as from 1 * 0.5, still draws one pixel wide.
    CPen pen(PS_SOLID, (int)(LineWeight * (scale != 1.0 ? scale : Zoom)), Col1);
    CBrush brush(Col2);
    // Declared after the pen and the brush and so destroyed before them: a GDI object must not be
    // deleted while a DC still holds it. The fonts below keep the same order.
    CGfxSelect selectedPen(dc, pen);
    CGfxSelect selectedBrush(dc, brush);
    dc->MoveTo(x1, y1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(Col1);

    switch (Type) {
    case LINE:
        dc->LineTo(x2, y2);
        break;
    case TEXT:
    case TAG: {
        CFont font;
        // Unlike the pen, the font size multiplies scale and Zoom together. Without a font the
        // text is left out.
        if (!CreateTextFont(font, (int)((FontSize ? FontSize : 117) * scale * Zoom),
                            FontFace.IsEmpty() ? CString(L"Garamond") : FontFace, FontFlags))
            break;
        CGfxSelect selectedFont(dc, font);
        if (Type == TAG)
            dc->TextOut(x1, y1, UTag + L" = " + UValue);
        else
            _I_WriteText(dc, x1, y1, SubstituteSymbolText(Titel, true));
        break;
    }
    case BOX:
    case S_BOX:
    case TRIANGLE:
    case S_TRIANGLE: {
        bool box = Type == BOX || Type == S_BOX;
        POINT points[4];
        FitRotatedShape(points, box ? GFX_BOX_BASE : GFX_TRIANGLE_BASE, box ? 4 : 3, Orientation, x1, y1, x2, y2);
        PaintGfxRegion(dc, points, box ? 4 : 3, Type == S_BOX || Type == S_TRIANGLE, Col2, Col1, LineWeight);
        break;
    }
    case ELLIPSE: {
        CRgn region;
        // Framing a region leaves the inside unpainted, whereas the Ellipse call for S_ELLIPSE
        // also fills it with the selected brush.
        if (region.CreateEllipticRgn(x1, y1, x2, y2)) {
            CBrush frame(Col1);
            dc->FrameRgn(&region, &frame, LineWeight, LineWeight);
        }
        break;
    }
    case S_ELLIPSE:
        dc->Ellipse(x1, y1, x2, y2);
        break;
    case PORTI:
    case PORTO:
        if (Compact) {
            int mid = (y2 - y1) / 2 + y1;
            if (LabelHeight != 0) {
                CFont font;
                font.CreateFont((int)(LabelHeight * 0.7), 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
                CGfxSelect selectedFont(dc, font);
                // The width of a space in the label's own font is the gap between port and name,
                // so it grows with the label.
                int sp = dc->GetTextExtent(L" ").cx;
                CSize label = dc->GetTextExtent(Titel);
                dc->TextOut(Type == PORTI ? x2 + sp : x1 - label.cx - sp, mid - label.cy / 2, Titel);
            }
            CPen black(PS_SOLID, 1, RGB(0, 0, 0));
            CGfxSelect selectedBlack(dc, black);
            dc->MoveTo(x1, mid);
            dc->LineTo(x2, mid);
        } else {
            dc->Rectangle(x1, y1, x2, y2);
            {
                CFont font;
                font.CreateFont(-20, 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
                // This scope ends the letter's font before the one for the name is selected.
                CGfxSelect selectedFont(dc, font);
                dc->SetTextColor(0x4040B0);
                CString letter = Type == PORTI ? L"I" : L"O";
                CSize size = dc->GetTextExtent(letter);
                dc->TextOut((x2 - x1) / 2 - size.cx / 2 + x1, (y2 - y1) / 2 - size.cy / 2 + y1, letter);
            }
            CFont font;
            font.CreateFont(-15, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
            CGfxSelect selectedFont(dc, font);
            dc->SetTextColor(RGB(0, 0, 0));
            CSize size = dc->GetTextExtent(Titel);
            dc->TextOut(Type == PORTI ? x1 - size.cx : x2, (y2 - y1) / 2 - size.cy / 2 + y1, Titel);
        }
        break;
    case HCIRC:
    case S_HCIRC:
        PaintHalfCircle(dc, x1, y1, x2, y2, Orientation, Type == S_HCIRC, Col2, Col1, LineWeight);
        break;
    default:   // PAGEINDEX and unknown kinds leave no trace
        break;
    }
}

CBitmap* VECTORGRAPH_ITEM::RenderSymbolBitmap(CString title, CString description,
                                              const CArray<VECTORGRAPH_ITEM, const VECTORGRAPH_ITEM&>& items,
                                              CDC* dc, bool gradient, int width, int height)
{
    // The caller owns the returned bitmap and has to delete it; null means bad arguments or a
    // failed GDI call.
    if (!dc || !dc->GetSafeHdc() || width <= 0 || height <= 0)
        return nullptr;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return nullptr;
    CBitmap* bitmap = new CBitmap;
    // Made from dc, not from memory: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    if (!bitmap->CreateCompatibleBitmap(dc, width, height)) {
        delete bitmap;
        return nullptr;
    }
    {
        CGfxSelect selectedBitmap(&memory, *bitmap);
        memory.SetBkMode(TRANSPARENT);
        memory.SetTextColor(RGB(0, 0, 0));

        if (gradient) {
            for (int i = 0; i < 96; ++i) {
                // 96 bands from light to darker grey. Each is one pixel more than its truncated
                // share, so that no gaps stay: at height 200 the bands start at 0, 2, 4 and are 3
                // high, the next one covering the overlap.
                int y = i * height / 96;
                int band = (int)(y + height / 96.0) + 1 - y;
                memory.FillSolidRect(0, y, width, band, RGB(240 - i, 240 - i, 240 - i));
            }
        } else {
            memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
        }
        CBrush black(RGB(0, 0, 0));
        RECT all = {0, 0, width, height};
        memory.FrameRect(&all, &black);

        // Negative heights ask for a character height. For a bitmap 300 high the title gets -20,
        // the description -14 and LabelHeight -17. Below a height of 30, LabelHeight truncates to
        // 0 and the ports are drawn without names.
        int titleHeight = -(height / 15);
        int top;
        {
            CFont font;
            font.CreateFont(titleHeight, 0, 0, 0, 700, FALSE, TRUE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
            CGfxSelect selectedFont(&memory, font);
            memory.TextOut(10, 10, title);
            top = memory.GetTextExtent(title).cy + 10;
        }
        {
            int descriptionHeight = (int)(titleHeight * 0.7);
            LabelHeight = (int)(descriptionHeight * 1.25);
            CFont font;
            font.CreateFont(descriptionHeight, 0, 0, 0, 400, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
            CGfxSelect selectedFont(&memory, font);
            RECT area = {10, top + 10, width - 20, top + 20};
            memory.DrawText(description, &area, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
            // A long description is cut off above the middle of the bitmap, which keeps room for
            // the symbol.
            if (area.bottom > height / 2 - 5)
                area.bottom = height / 2 - 5;
            memory.DrawText(description, &area, DT_WORDBREAK | DT_NOPREFIX);
            top += area.bottom - area.top;
        }

        int minX = 32000, minY = 32000, maxX = 0, maxY = 0;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            minX = std::min(minX, (int)items[i].Pos1.x);
            minY = std::min(minY, (int)items[i].Pos1.y);
            maxX = std::max(maxX, (int)items[i].Pos2.x);
            maxY = std::max(maxY, (int)items[i].Pos2.y);
        }
        int boxWidth = maxX - minX, boxHeight = maxY - minY;
        int freeHeight = height - top - 20;
        // A box without height or without width takes its scale from the
        // other side; one without either (all points equal) is drawn at
        // its own size in the middle.
        double s = 1.0;
        if (boxWidth != 0 || boxHeight != 0)
            s = 0.75 * std::min((double)freeHeight / boxHeight, (double)(width - 20) / boxWidth);
        // Centres the scaled symbol in the space left. With 200 free, a width of 220 and items
        // spanning 100 x 50, s is 0.75 * min(4, 2) = 1.5, which puts ox at 110 - 75 = 35.
        int oy = top + freeHeight / 2 - (int)(boxHeight * s) / 2;
        int ox = width / 2 - (int)(boxWidth * s) / 2;

        // Everything, then the ports once more so that they lie on top.
        for (int pass = 0; pass < 2; ++pass) {
            // Runs backwards, so items at the front of the array are painted later and cover those
            // behind them.
            for (INT_PTR i = items.GetSize() - 1; i >= 0; --i) {
                if (pass == 1 && items[i].Type != PORTI && items[i].Type != PORTO)
                    continue;
                VECTORGRAPH_ITEM item = items[i];
                item.LabelHeight = LabelHeight;
                item.Offset(-minX, -minY);
                item.Compact = true;
                item.SetZoom(s);
                // SetZoom has already scaled the points, so the scale here must be 1.0; passing s
                // would apply it twice.
                item.DrawAt(&memory, ox, oy, 1.0);
            }
        }
    }
    memory.DeleteDC();
    return bitmap;
}
