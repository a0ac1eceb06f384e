// Records and helper lists of the chart's block, pie and tachometer forms:
// the hit regions of the drawn bars, the slices of the pie with their
// painter, and the coloured areas of the tachometer band.
#pragma once
#include "CmnDefs.h"
#include "ChartContent.h"

class CQorChart;

// The hit regions of the bars of the last block paint, in drawing order.
class CMN_API CBarRegions
{
public:
    CBarRegions();
    virtual ~CBarRegions();
    CBarRegions(const CBarRegions&) = delete;
    CBarRegions& operator=(const CBarRegions&) = delete;

    void Reset();
    // The list takes the region over.
    void SetRegion(CRgn* region);
    // A bad index raises CInvalidArgException.
    CRgn* GetRegion(int i);
    // Out of the list without deleting it: the caller owns it then.
    CRgn* RemoveRegion(int i);
    int GetCount();

private:
    CTypedPtrArray<CPtrArray, CRgn*> m_Regions; // owned
};

// One point in pie space; z grows towards the viewer.
struct VERTEXPIE
{
    double x;
    double y;
    double z;
};

// One slice of the pie, its points already projected to the surface.
struct PIESLICE
{
    struct ARCPOINT
    {
        VERTEXPIE top;
        VERTEXPIE bottom;
    };
    int nSteps;
    VERTEXPIE centreTop;
    VERTEXPIE centreBottom;
    VERTEXPIE startTop;
    VERTEXPIE startBottom;
    VERTEXPIE endTop;
    VERTEXPIE endBottom;
    ARCPOINT arc[360];
    CString name;
    CString unit;
    double dPercent;
    CRgn region;
    int nTextX;
    int nTextY;
    unsigned __int64 styles;
    CChartContent* pSeries;
    double dDepth;
    double dValue;
};

// The slices of the last pie paint and their painter.
class CMN_API CPieSlice
{
public:
    CPieSlice();
    CPieSlice(CQorChart* chart, CDC* dc);
    virtual ~CPieSlice();
    CPieSlice(const CPieSlice&) = delete;
    CPieSlice& operator=(const CPieSlice&) = delete;

    void Init(CQorChart* chart, CDC* dc);
    // Builds the slice's top-face region and depth; the list takes it over.
    void InsertSlice(PIESLICE* slice);
    // A bad index raises CInvalidArgException.
    PIESLICE* GetSlice(int i);
    int GetCount();
    // The first slice whose top face holds the point, -1 when none.
    int CheckPoint(CPoint point);
    void Reset();
    void PaintPie();

private:
    void PaintSlice(int i);
    void PaintBorders(int i);
    void TryPaintRegion(VERTEXPIE p1, VERTEXPIE p2, VERTEXPIE p3, VERTEXPIE p4, bool outline);
    void PaintRegion(CRgn* region, COLORREF color);
    // Fills the polygon in the colour and joins it to the painted area.
    void I_FillFace(const POINT* points, int count, COLORREF color);
    void I_AddPainted(const CRgn& face);

    COLORREF m_PenColor;
    CQorChart* m_pChart;
    CDC* m_pDC;
    CTypedPtrArray<CPtrArray, PIESLICE*> m_Slices; // owned
    COLORREF m_FillColor;
    CRgn m_Painted;
};

// One coloured area of the tachometer band, up to its limit.
struct QORC_TACHOAREA
{
    COLORREF color;
    float limit;
    CString label;
    QORC_TACHOAREA() : color(0), limit(0.0f) {}
};
