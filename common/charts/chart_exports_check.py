#!/usr/bin/env python3
"""Lists the chart classes' members in the built class library with
x86_64-w64-mingw32-nm -C and checks that each member a linking program
calls is there under its own spelling (GetHiValname, SetInfoCusor,
SetTitelFont, KalkWinkelSchrift, GetSplittetTimeFormat, GetTimeFormatW, ...),
and that windows.h's macros renamed none of them (GetTimeFormat would
become GetTimeFormatW, DrawText DrawTextW)."""
import subprocess
import sys

EXPECTED = [
    # CChartContent
    "CChartContent::GetHiValname()",
    "CChartContent::SetHiValName(CString)",
    "CChartContent::GetLoValName()",
    "CChartContent::GetGeneralShort()",
    "CChartContent::GetUnitShort()",
    "CChartContent::SetScalaTop(double)",
    "CChartContent::GetScalaBottom()",
    "CChartContent::SetDotWidth(int)",
    "CChartContent::GetValueCount()",
    "CChartContent::GetLastValueIndex()",
    "CChartContent::InsertValue(double, double, double)",
    "CChartContent::InsertValue(CString, double, double)",
    "CChartContent::InsertPeriod(CString, CString, double, double)",
    "CChartContent::GetValueByIndex(int, double&, double&, double&)",
    "CChartContent::GetValueByIndex(int, double&, double&)",
    "CChartContent::GetValueByIndex(int, CString&, double&, double&)",
    "CChartContent::GetValueByIndex(int, CString&, double&)",
    "CChartContent::GetTIndex(int)",
    "CChartContent::GetTotalHiVals()",
    "CChartContent::GetTotalLoVals()",
    "CChartContent::GetPeriodCount()",
    "CChartContent::GetPeriodByIndex(int, CString&, CString&, double&, double&)",
    "CChartContent::SetValueCommentByIndex(int, CString, CString)",
    "CChartContent::GetValueCommentByIndex(int, CString&)",
    "CChartContent::RemoveValueByIndex(int)",
    "CChartContent::ResetContent()",
    "CChartContent::SetBrush(CBrush*)",
    "CChartContent::GetBrush(bool)",
    "CChartContent::HasValidBrush()",
    "CChartContent::SetUserAttribute(CString, CString)",
    "CChartContent::GetPeriodUserAttribute(int, CString)",
    "CChartContent::SetMarkScalaTop(bool)",
    "CChartContent::SetPieCenterDistance(int)",
    # CQorChart
    "CQorChart::CreateChart(int, int, int, int, unsigned int, CWnd*, unsigned int)",
    "CQorChart::GetVersion()",
    "CQorChart::GetMemDC()",
    "CQorChart::GetChartClientExtent()",
    "CQorChart::GetChartClientRect()",
    "CQorChart::SetBaseDC(CDC*)",
    "CQorChart::SetTargetDC(CDC*)",
    "CQorChart::SetPrintFaktor(double)",
    "CQorChart::ResizeChart()",
    "CQorChart::DrawChart(bool)",
    "CQorChart::CopyChartToClipboard()",
    "CQorChart::CreateNewSubchart()",
    "CQorChart::GetSubchartPointer(int)",
    "CQorChart::GetSubchartCount()",
    "CQorChart::DeleteSubchart(int)",
    "CQorChart::MoveSubchart(int, int)",
    "CQorChart::SortSubchart(CUIntArray&)",
    "CQorChart::ResetContent()",
    "CQorChart::SetChartStyles(unsigned long long)",
    "CQorChart::ModifyChartStyle(unsigned int, unsigned int, bool)",
    "CQorChart::SetDisplayMode(unsigned short)",
    "CQorChart::GetCharTextColor()",
    "CQorChart::SetBorderWidth(int)",
    "CQorChart::SetChartFont(CFont*)",
    "CQorChart::GetChartLogFont()",
    "CQorChart::SetTitelFont(CFont*)",
    "CQorChart::GetTitelFont()",
    "CQorChart::SetChartTitel(CString)",
    "CQorChart::SetTimeFormat(CString)",
    "CQorChart::GetTimeFormatW()",
    "CQorChart::SetScalaRange(double, double)",
    "CQorChart::SetScalaRange(CString, CString)",
    "CQorChart::GetScalaRangeVal(double&, double&)",
    "CQorChart::GetScalaRangeTime(CString&, CString&)",
    "CQorChart::SetScalaSource(int, int)",
    "CQorChart::GetScalaSource(int&)",
    "CQorChart::SetExtendedScalaUse(bool, bool)",
    "CQorChart::HighLightScalaEx(int, bool)",
    "CQorChart::SetExScalaTopHighlightColor(unsigned long)",
    "CQorChart::SetLegendWidthPercent(int)",
    "CQorChart::SetLegendColPercent(int)",
    "CQorChart::SetRulerPosPercent(double)",
    "CQorChart::SetTargetRenderFrames(int)",
    "CQorChart::SetDigits(int)",
    "CQorChart::SetHitTolleranz(int)",
    "CQorChart::SetInfoCusor(unsigned int)",
    "CQorChart::DimColor(unsigned long, int)",
    "CQorChart::GetMinMaxXValue(double&, double&)",
    "CQorChart::GetMinMaxXValue(CString&, CString&)",
    "CQorChart::IsDX7Installed()",
    "CQorChart::PaintFrame()",
    "CQorChart::PaintXScale()",
    "CQorChart::PaintYScale()",
    "CQorChart::KalkWinkelSchrift(CString)",
    "CQorChart::GetSecondsFromPeriod(CString, CString)",
    "CQorChart::FormTime(unsigned long)",
    "CQorChart::GetFormatTime(CString)",
    "CQorChart::IsDateTime()",
    "CQorChart::GetSplittetTimeFormat(CString&, CString&, CString)",
    "CQorChart::OwnerDrawLegendCompelete(CDC*, CRect)",
    "CQorChart::GantScrollBegin()",
    "CQorChart::GantScrollEnd()",
    "CQorChart::GantScrollPosChanged()",
    "CQorChart::DrawGantBackground(CDC*, CRect, CChartContent*)",
    "CQorChart::UserPaintX(double, int, int, unsigned long, double)",
    "CQorChart::LeftButtonDblClk(unsigned int, CPoint)",
    "CQorChart::PaintGantBar(CDC*, CRect, unsigned short, unsigned long)",
    "CQorChart::DrawLegendBackground(CDC*, CRect)",
    "CQorChart::DrawChartClientBackground(CDC*, CRect)",
    "CQorChart::DrawEntireBackground(CDC*, CRect)",
    "CQorChart::LeftButtonUp(unsigned int, CPoint)",
    "CQorChart::LeftButtonDown(unsigned int, CPoint)",
    "CQorChart::AdjustRuler()",
    "CQorChart::HitChartPoint()",
    "CQorChart::RightButtonDown(unsigned int, CPoint, bool, bool)",
    "CQorChart::DrawUserDot(CDC*, int, int, double, bool, unsigned short, unsigned short)",
    # curves, legend, ruler, mouse and range
    "CQorChart::PaintValues()",
    "CQorChart::DrawValues()",
    "CQorChart::Dot(CPoint, CChartContent*, int, int)",
    "CQorChart::DrawLine(CDC*, int, int, int, int, unsigned long, int, int, bool)",
    "CQorChart::AntialiasPixel(unsigned long, unsigned long, double, bool)",
    "CQorChart::SetUseLineAntialias(bool)",
    "CQorChart::GetUseLineAntialias()",
    "CQorChart::PaintLegend()",
    "CQorChart::PaintRuler()",
    "CQorChart::ReplaceRuler(int)",
    "CQorChart::CalcRulerPercent()",
    "CQorChart::DisplayNewRange()",
    "CQorChart::FreezeRange()",
    "CQorChart::ClearRange()",
    "CQorChart::GetLegendRect()",
    "CQorChart::GetHitTolleranz()",
    "CQorChart::GetHitChartPoint()",
    "CQorChart::GetLastHitPoint()",
    "CQorChart::GetPeriodLastHitPoint()",
    "CQorChart::ResolveAbsolutPoint(unsigned short, unsigned short&, unsigned short&, bool&)",
    "CQorChart::HasValidRange()",
    "CQorChart::GetRangePercent(double&, double&)",
    "CQorChart::GetInfoCursor()",
    "CQorChart::OnMouseMove(unsigned int, CPoint)",
    "CQorChart::OnLButtonDown(unsigned int, CPoint)",
    "CQorChart::OnLButtonUp(unsigned int, CPoint)",
    "CQorChart::OnLButtonDblClk(unsigned int, CPoint)",
    "CQorChart::OnRButtonDown(unsigned int, CPoint)",
    "CQorChart::OnSetCursor(CWnd*, unsigned int, unsigned int)",
    "CQorChart::OnKillFocus(CWnd*)",
]
# Spellings windows.h's macros would have made of the members.
FORBIDDEN = ["CQorChart::GetTimeFormatWW", "CQorChart::DrawTextW", "CQorChart::GetTimeFormatA"]


def main():
    dll = sys.argv[1]
    out = subprocess.run(["x86_64-w64-mingw32-nm", "-C", "--defined-only", dll], capture_output=True,
                         text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in ("T", "t"):
            names.add(parts[2].strip())
    missing = [e for e in EXPECTED if e not in names]
    wrong = [n for n in names for f in FORBIDDEN if n.startswith(f)]
    for m in missing:
        print("missing: %s" % m)
    for w in wrong:
        print("renamed by a macro: %s" % w)
    print("%d members looked for, %d missing" % (len(EXPECTED), len(missing)))
    sys.exit(1 if missing or wrong else 0)


if __name__ == "__main__":
    main()
