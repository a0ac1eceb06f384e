// Helpers of the chart tests: the test window that hosts the charts, and a
// chart whose painters' helpers a test may call.
#pragma once
#include "QorChart.h"
#include "TestMsgSequence.h"
#include <string>
#include <vector>

namespace charttest {

// A top-level window of its own, shown at (x, y) with the client size.
class CHostWindow : public CWnd
{
public:
    bool Open(int x, int y, int cx, int cy)
    {
        CRect r(0, 0, cx, cy);
        ::AdjustWindowRectEx(&r, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
        return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                              (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                        L"Diagramm-Test", WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, r.Width(), r.Height(),
                        nullptr, nullptr) != FALSE;
    }
    ~CHostWindow() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }
};

// The chart with its protected helpers and fields opened for the tests.
class CChartProbe : public CQorChart
{
public:
    using CQorChart::FormTime;
    using CQorChart::GetFormatTime;
    using CQorChart::GetSecondsFromPeriod;
    using CQorChart::GetSplittetTimeFormat;
    using CQorChart::I_TitleText;
    using CQorChart::I_YLabelText;
    using CQorChart::I_YScaleCounts;
    using CQorChart::IsDateTime;
    using CQorChart::KalkWinkelSchrift;
    using CQorChart::AntialiasPixel;
    using CQorChart::HalfColor;
    using CQorChart::VertexCalc;
    CBarRegions& BarRegions() { return m_BarRegions; }
    // The box of bar region i of the last block paint.
    CRect BarBox(int i)
    {
        CRect box;
        m_BarRegions.GetRegion(i)->GetRgnBox(&box);
        return box;
    }
    COLORREF Pixel(int x, int y) { return GetMemDC()->GetPixel(x, y); }
    CRect PlotRect() const { return m_ChartRect; }
    CRect LegendRect() const { return m_LegendRect; }
    CRect ClientRect() const { return m_ClientRect; }
    int LabelExtentX() const { return m_nLabelExtentX; }
    int LabelExtentY() const { return m_nLabelExtentY; }
    int BlockWidth() const { return m_nBlockWidth; }
    int RulerX() const { return m_nRulerX; }
    // The hit-point table as "series.value.upper@x,y" entries.
    std::vector<std::string> HitTable() const
    {
        std::vector<std::string> out;
        for (INT_PTR k = 0; k < m_HitPoints.GetSize(); ++k)
            out.push_back(std::to_string(m_HitSeries[k]) + "." + std::to_string(m_HitValues[k]) + "." +
                          std::to_string(m_HitUpper[k]) + "@" + std::to_string(m_HitPoints[k].x) + "," +
                          std::to_string(m_HitPoints[k].y));
        return out;
    }
};

// A series with values of 0 to 100 and its names.
inline CChartContent* AddSeries(CQorChart& chart, const wchar_t* name, const wchar_t* shortName)
{
    CChartContent* s = chart.GetSubchartPointer(chart.CreateNewSubchart());
    s->SetGeneralName(name);
    s->SetGeneralShort(shortName);
    s->SetUnitShort(L"°C");
    s->SetScalaBottom(0.0);
    s->SetScalaTop(100.0);
    return s;
}

inline std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += text[i] < 128 ? (char)text[i] : '?';
    return out;
}

} // namespace charttest
