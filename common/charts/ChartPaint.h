// Internal helpers of the chart's painters (not exported): truncation toward
// zero, an object selected into a DC for one scope, a line, a series' band
// brush.
#pragma once
#include "CmnDefs.h"
#include "ChartContent.h"

namespace chartpaint {

inline int _I_Trunc(double v) { return (int)v; }

// Selected into the DC for the life of the object, selected back on every path.
class _I_Selected
{
public:
    _I_Selected(CDC* dc, HGDIOBJ object) : m_hDC(dc->GetSafeHdc()), m_hOld(nullptr)
    {
        if (object)
            m_hOld = ::SelectObject(m_hDC, object);
    }
    ~_I_Selected()
    {
        if (m_hOld)
            ::SelectObject(m_hDC, m_hOld);
    }
    _I_Selected(const _I_Selected&) = delete;
    _I_Selected& operator=(const _I_Selected&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

inline void _I_Line(CDC* dc, int x0, int y0, int x1, int y1)
{
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

// The series' band brush: its own brush, else a solid one of its pattern colour.
inline bool _I_BandBrush(CBrush& brush, CChartContent* series)
{
    if (series->HasValidBrush()) {
        LOGBRUSH record = series->GetBrush(false);
        return brush.Attach(::CreateBrushIndirect(&record)) != FALSE;
    }
    return brush.CreateSolidBrush(series->GetPatternColor()) != FALSE;
}

} // namespace chartpaint
