// The geometry and text rules that every drawing of a symbol's vector items
// shares: the drawing items of the previews (VECTORGRAPH_ITEM), the placed
// symbols of the logic sheet and the symbol editor's items. Boxes and
// triangles are fitted rotated shapes, half circles polygons of 32 points,
// texts pass through one substitution table.
#pragma once
#include "Afx.h"

// The bounding rectangle of the points, grown from (0, 0, 0, 0): it always
// holds the origin.
void BoundingRect(RECT& out, const POINT* points, int count);

// The base points of the two fitted kinds: a square and a triangle that
// points to +x.
extern const POINT GFX_BOX_BASE[4];
extern const POINT GFX_TRIANGLE_BASE[3];

// The base points turned by degrees and scaled and moved so that their
// bounding rectangle fits (x1, y1, x2, y2).
void FitRotatedShape(POINT* out, const POINT* base, int count, double degrees, int x1, int y1, int x2, int y2);

// The 32 points of a half circle in (x1, y1, x2, y2) whose flat side is at
// the top (90), right (180), bottom (270) or, for any other orientation,
// left. Points 0 and 31 are the ends of the flat side. False when the flat
// side has no length: the curve is then undefined and only the two ends
// are set.
bool HalfCirclePoints(POINT out[32], int x1, int y1, int x2, int y2, int orientation);

// Paints a polygon region: filled with fill when filled, then framed with
// a frame brush of width and height frameWidth.
void PaintGfxRegion(CDC* dc, const POINT* points, int count, bool filled, COLORREF fill, COLORREF frame,
                    int frameWidth);
// The half circle painted as a region; one whose flat side has no length is
// drawn as that side, a line of the frame's colour and width.
void PaintHalfCircle(CDC* dc, int x1, int y1, int x2, int y2, int orientation, bool filled, COLORREF fill,
                     COLORREF frame, int frameWidth);

// The symbol texts' substitutions (signs, twice escaped umlauts) in their
// order; with lineFeeds the entity of a carriage return becomes a line feed.
CString SubstituteSymbolText(CString text, bool lineFeeds);

// The value rounded to a multiple of k: the remainder of a truncating
// division is dropped, and k added when it is at least k / 2.
int RoundToMultiple(int value, int k);

// Selects a GDI object for the scope and selects the previous one back.
class CGfxSelect
{
public:
    CGfxSelect(CDC* dc, const CGdiObject& object)
        : m_hDC(dc->GetSafeHdc()), m_hOld(::SelectObject(m_hDC, object.GetSafeHandle()))
    {
    }
    ~CGfxSelect()
    {
        if (m_hOld)
            ::SelectObject(m_hDC, m_hOld);
    }
    CGfxSelect(const CGfxSelect&) = delete;
    CGfxSelect& operator=(const CGfxSelect&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};
