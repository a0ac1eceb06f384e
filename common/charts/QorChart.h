// CQorChart: the library's chart window. One child window that paints its
// series (CChartContent, one per subchart, owned in an ordered list) into an
// off-screen memory DC and copies the finished picture to the window (or to
// a target DC) in one block copy. The display mode chooses the form, a
// 64-bit set of style bits what is drawn around the data.
//
// The class is exported for programs that link the library: names, the
// order of the virtual hooks (directly after CWnd's virtual functions) and
// the order of the fields are that interface and stay as they are.
//
// Coordinates are pixels of the memory DC; all margins, tick lengths and
// fonts are multiplied by the print factor (1.0 on screen), computed
// positions are truncated toward zero.
#pragma once
#include "CmnDefs.h"
#include "ChartContent.h"
#include "ChartForms.h"
#include <vector>

class CMN_API CQorChart : public CWnd
{
public:
    // Style bits (a 64-bit value).
    enum : unsigned __int64
    {
        STYLE_BORDER = 0x1,
        STYLE_INNERFRAME = 0x2,
        STYLE_LEGEND = 0x4,
        STYLE_LEGEND_LEFT = 0x8,
        STYLE_TITLE = 0x10,
        STYLE_TITLE_BOTTOM = 0x20,
        STYLE_RANGE_SELECT = 0x40,
        STYLE_RULER = 0x80,
        STYLE_TITLE_LEFT = 0x100,
        STYLE_TITLE_RIGHT = 0x200,
        STYLE_TITLE_TEXT = 0x400,
        STYLE_TITLE_NAMES = 0x800,
        STYLE_3D_FRAMES = 0x1000,
        STYLE_HIT_POINTS = 0x2000,
        STYLE_RULER_DRAG = 0x4000,
        STYLE_3D_BLOCKS = 0x8000,
        STYLE_BLOCK_LABELS = 0x10000,
        STYLE_PIE_LABELS = 0x40000,
        STYLE_PIE_NAMES = 0x80000,
        STYLE_PIE_PERCENT = 0x100000,
        STYLE_OWNERDRAW_BACKGROUND = 0x200000,
        STYLE_GANT_SCROLLBAR = 0x400000,
        STYLE_GANT_SEPARATOR = 0x800000,
        STYLE_GANT_NAMES = 0x2000000,
        STYLE_NO_XSCALE = 0x4000000,
        STYLE_NO_YSCALE = 0x8000000,
        STYLE_BLOCKS_UNDER = 0x10000000,
        STYLE_MULTIBLOCKS_UNDER = 0x20000000,
        STYLE_HIT_HIGHLIGHTS_SCALE = 0x40000000,
        STYLE_SPIDER_LABELS = 0x80000000,
        STYLE_RENDER_TIMER = 0x200000000,
    };
    enum
    {
        RENDER_TIMER_ID = 314
    };

    CQorChart();
    ~CQorChart() override;
    CQorChart(const CQorChart&) = delete;
    CQorChart& operator=(const CQorChart&) = delete;

    // ---- construction and window ---------------------------------------
    // The style carries WS_CHILD; WS_CLIPCHILDREN and WS_CLIPSIBLINGS are added.
    BOOL CreateChart(int x, int y, int cx, int cy, UINT style, CWnd* parent, UINT id);
    CString GetVersion();
    CDC* GetMemDC();
    CSize GetChartClientExtent();
    // Lays out margins and legend (title and scales left out) and returns
    // the plot rectangle.
    CRect GetChartClientRect();
    void SetBaseDC(CDC* dc);
    void SetTargetDC(CDC* dc);
    void SetPrintFaktor(double factor);
    void ResizeChart();
    void DrawChart(bool withScrollBar);
    // The picture as CF_BITMAP of the client size; false when a clipboard
    // step failed (the clipboard is then closed).
    bool CopyChartToClipboard();
    void SetResourceHandle(HINSTANCE instance);
    // Kept for callers of the three-dimensional forms; they draw nothing.
    void Render();
    void Render3DSpider();
    void Draw3DSpider();
    void Update3DViewPos();
    bool IsDX7Installed();

    // ---- series list ------------------------------------------------------
    int CreateNewSubchart();
    CChartContent* GetSubchartPointer(int i);
    WORD GetSubchartCount();
    // A bad index raises CInvalidArgException before anything changes.
    void DeleteSubchart(int i);
    void MoveSubchart(int from, int to);
    // Position k gets the series that was at order[k].
    void SortSubchart(CUIntArray& order);
    void ResetContent();

    // ---- settings -----------------------------------------------------------
    // All bits; restarts the render timer.
    void SetChartStyles(unsigned __int64 styles);
    unsigned __int64 GetChartStyles();
    // The low 32 bits only; the timer is left alone.
    void ModifyChartStyle(UINT remove, UINT add, bool redraw);
    void SetDisplayMode(WORD mode);
    WORD GetDisplayMode();
    void SetChartBkColor(COLORREF color);
    COLORREF GetChartBkColor();
    void SetChartTextColor(COLORREF color);
    COLORREF GetCharTextColor();
    // 1 to 10; returns the previous width.
    int SetBorderWidth(int width);
    int GetBorderWidth();
    // A null font is ignored.
    void SetChartFont(CFont* font);
    // Zeroed while no font was set.
    LOGFONT GetChartLogFont();
    // Null removes the title font.
    void SetTitelFont(CFont* font);
    // The stored title font; null when none.
    LOGFONT* GetTitelFont();
    void SetChartTitel(CString title);
    CString GetChartTitel();
    void SetTimeFormat(CString format);
    CString GetTimeFormatW();
    void SetScalaRange(double from, double to);
    void GetScalaRangeVal(double& from, double& to);
    void SetScalaRange(CString from, CString to);
    void GetScalaRangeTime(CString& from, CString& to);
    void SetScalaSource(int first, int second);
    void GetScalaSource(int& first, int& second);
    void GetScalaSource(int& first);
    void SetTextAngle(int angle);
    int GetTextAngle();
    void SetXParams(int labels, int steps);
    void GetXParams(int& labels, int& steps);
    void SetYParams(int labels, int steps);
    void GetYParams(int& labels, int& steps);
    void SetIndexHelper(bool x, bool y);
    void GetIndexHelper(bool& x, bool& y);
    void SetScaleValueInteger(bool x, bool y);
    void GetScaleValueInteger(bool& x, bool& y);
    void SetAutoScale(bool x, bool y);
    void GetAutoScale(bool& x, bool& y);
    void SetScalaVisible(bool x, bool y);
    void GetScalaVisible(bool& x, bool& y);
    // Also sets both scale sources to -1.
    void SetExtendedScalaUse(bool first, bool second);
    void GetExtendedScalaUse(bool& first, bool& second);
    // An index outside the series list stores -1.
    void HighLightScalaEx(int series, bool redraw);
    int GetHighLightScalaEx();
    void SetExScalaTopHighlightColor(COLORREF color);
    COLORREF GetExScalaTopHighlightColor();
    void SetLegendWidthPercent(int percent);
    int GetLegendWidthPercent();
    void SetLegendColPercent(int percent);
    int GetLegendColPercent();
    // Only 0.0 to 100.0 is stored.
    void SetRulerPosPercent(double percent);
    double GetRulerPosPercent();
    // Takes effect at the next SetChartStyles.
    void SetTargetRenderFrames(int frames);
    int GetTargetRenderFrames();
    void SetDigits(int digits);
    int GetDigits();
    void SetHitTolleranz(int pixels);
    void SetBlockWidth(int width);
    int GetBlockWidth();
    void SetMultiblockGroup(int size);
    int GetMultiBlockGroup();
    void SetBandTransparenz(int percent);
    int GetBandTransparenz();
    void SetInfoCusor(UINT cursor);
    UINT GetInfoCursor();
    int GetHitTolleranz();
    // Curves through DrawLine (one pixel, antialiased) instead of the pen.
    void SetUseLineAntialias(bool use);
    bool GetUseLineAntialias();

    // Each of red, green and blue becomes min(255, component / 100 x percent);
    // percent 0 counts as 100.
    DWORD DimColor(COLORREF color, int percent);

    // ---- queries over the data --------------------------------------------
    void GetMinMaxXValue(double& min, double& max);
    void GetMinMaxXValue(CString& min, CString& max);

    // ---- curves ---------------------------------------------------------------
    // The data layers once more into the surface (no frame, scales or legend).
    void DrawValues();
    // One marker of the series at the centre (the spider web's points).
    void Dot(CPoint centre, CChartContent* series, int seriesIndex, int pointIndex);
    // A one-pixel line set pixel by pixel; the two ints are not used.
    void DrawLine(CDC* dc, int x1, int y1, int x2, int y2, unsigned long color, int, int, bool antialias);

    // ---- legend, ruler, mouse and range ----------------------------------------
    // The legend rectangle while the legend is shown, else empty.
    CRect GetLegendRect();
    // The last mouse move hit a point (a bar, slice or Gantt rectangle).
    bool GetHitChartPoint();
    WORD GetLastHitPoint();
    // The period of the last hit Gantt rectangle; a bad index raises
    // CInvalidArgException.
    DWORD GetPeriodLastHitPoint();
    // False when the point is not in the hit-point table.
    bool ResolveAbsolutPoint(unsigned short point, unsigned short& value, unsigned short& series, bool& upper);
    bool HasValidRange();
    // Puts the picture under a range selection back and redraws the chart.
    void ClearRange();
    // The frozen range in percent of the plot width, from <= to.
    void GetRangePercent(double& from, double& to);

    // ---- blocks and block sequence (QorChartBlocks.cpp) --------------------------
    void ClearBlockSequence();
    // Appends the last series index of one block group.
    void SetBlockSequence(unsigned short lastSeries);
    int GetBlockSequenceCount();
    // 0 for an index outside the sequence.
    WORD GetBlockSequenceLastByID(int i);

    // ---- pie (QorChartPie.cpp) -------------------------------------------------------
    // Stored as 0 .. 359 degrees.
    void SetPieRotationAngle(int angle);
    int GetPieRotationAngle();
    void SetPieInclination(int degrees);
    int GetPieInclination();
    void SetPieHeight(int pixels);
    int GetPieHeight();
    void SetPieTextDistance(int pixels);
    int GetPieTextDistance();
    void SetPieScale(double scale);
    double GetPieScale();
    // Slice i of the last pie paint; a bad index raises CInvalidArgException.
    PIESLICE* GetPieSlice(int i);
    // The first slice whose top face holds the point, -1 when none.
    int GetPieSliceHit(CPoint point);

    // ---- Gantt bars (QorChartGant.cpp) ------------------------------------------------
    enum
    {
        GANT_SCROLLBAR_ID = 70000 // above 16 bits: never a WM_COMMAND id
    };
    void SetGantBarHeight(int pixels);
    int GetGantBarHeight();
    void SetGantSectionHeight(int pixels);
    int GetGantSectionHeight();
    void SetGantScrollPos(int pos);
    int GetGantScrollPos();
    int GetGantTotalHeight();
    int GetGantRectsCount();
    // Bar or section rectangle i of the last paint; a bad index raises
    // CInvalidArgException.
    CRect GetGantRects(int i);
    CRect GetGantSubchartRect(int i);
    int GetHitSubchartByPoint(CPoint point);

    // ---- tachometer (QorChartTacho.cpp) ----------------------------------------------
    // Kept in ascending limit order; equal limits keep their insertion order.
    void InsertTachoArea(COLORREF color, float limit, CString label);
    void ResetTachoAreas();
    // Also moves the needle to the bound.
    void SetTachoLowerbound(float bound);
    void SetTachoheight(float height);
    void SetTachoRadius(float radius);
    void SetTachoAngle(float degrees);
    void SetTachoSmaller(float perDegree);
    void SetTachoPos(float value);
    float GetTachoPos();
    void SetTachoNormRange(float low, float high);
    void GetTachoNormRange(float& low, float& high);
    bool IsTachoInNormRange();
    void SetIndicateTachoRangeStatus(bool indicate);
    bool GetIndicateTachoRangeStatus();
    void SetTachoSkalaDivider(int divisions);
    int GetTachoSkalaDivider();
    void SetTachoUnit(CString valueUnit, CString rangeUnit);

    // ---- hooks for a derived window, in this order ---------------------------
    virtual bool OwnerDrawLegendCompelete(CDC* dc, CRect legend);
    virtual void GantScrollBegin();
    virtual void GantScrollEnd();
    virtual void GantScrollPosChanged();
    virtual void DrawGantBackground(CDC* dc, CRect row, CChartContent* series);
    virtual bool UserPaintX(double stepWidth, int steps, int labels, DWORD secondsPerStep, double valueStep);
    virtual void LeftButtonDblClk(UINT flags, CPoint point);
    virtual bool PaintGantBar(CDC* dc, CRect bar, WORD series, DWORD entry);
    virtual void DrawLegendBackground(CDC* dc, CRect legend);
    virtual void DrawChartClientBackground(CDC* dc, CRect plot);
    virtual void DrawEntireBackground(CDC* dc, CRect client);
    virtual void LeftButtonUp(UINT flags, CPoint point);
    virtual void LeftButtonDown(UINT flags, CPoint point);
    virtual void AdjustRuler();
    virtual void HitChartPoint();
    virtual void RightButtonDown(UINT flags, CPoint point, bool inPlot, bool inLegend);
    virtual void DrawUserDot(CDC* dc, int x, int y, double printFactor, bool first, WORD series, WORD entry);

protected:
    // ---- painters and their helpers (called from DrawChart) -----------------
    void PaintFrame();
    void PaintXScale();
    void PaintYScale();
    // Sets the label extents of the text at the text angle.
    void KalkWinkelSchrift(CString text);
    DWORD GetSecondsFromPeriod(CString from, CString to);
    // The time range start plus the seconds, as a 14-digit time stamp.
    CString FormTime(DWORD seconds);
    CString GetFormatTime(CString stamp);
    bool IsDateTime();
    void GetSplittetTimeFormat(CString& datePart, CString& timePart, CString text);

    // The title line's text (chart title and series names) as wide as fits
    // maxWidth in the DC's current font.
    CString I_TitleText(CDC* dc, int maxWidth);
    // Label and step counts of the Y scale for a plot of the height.
    void I_YScaleCounts(int plotHeight, int lineHeight, int& labels, int& steps);
    // The Y label of step i of the series' range.
    CString I_YLabelText(CChartContent* series, int i, int steps);
    // The chart font (or the DC's current one) scaled; false when none at all.
    bool I_MakeFont(CFont& font, const LOGFONT* base, double scale, int escapement = 0);
    int I_FirstSeriesMode();
    int I_ActiveCount();
    bool I_ValidSource(int source);
    CString I_NumberText(double value, bool integer);
    CString I_XSample(bool forScale);
    void I_BuildSurface(int cx, int cy);
    void I_FreeSurface();
    void I_DrawSeriesSample(CDC* dc, int seriesIndex, CChartContent* series, int x0, int x1, int xc, int y0);
    // The surface built anew when the print factor or a new base DC asks for it.
    void I_RebuildSurfaceIfNeeded();

    // ---- curves (QorChartValues.cpp) --------------------------------------------
    void PaintValues();
    // The blended colour of a line's neighbour pixel at the position.
    unsigned long AntialiasPixel(unsigned long background, unsigned long color, double position, bool upper);
    // One marker of the style at (x, y) with the half size r; for style 16 the
    // user hook gets the upper flag, the series and the entry. Selects nothing.
    void I_Marker(CDC* dc, DWORD style, int x, int y, int r, bool upper, COLORREF color, WORD series, WORD entry);

    // ---- legend, ruler, mouse and range (QorChartMouse.cpp) ---------------------
    void PaintLegend();
    void PaintRuler();
    void ReplaceRuler(int x);
    void CalcRulerPercent();
    void DisplayNewRange();
    void FreezeRange();
    // Row height and first row of the legend for n rows.
    void I_LegendRows(int n, int& rowHeight, int& y0);
    // The ruler's line and handle at the ruler x.
    void I_RulerMark(CDC* dc);
    bool I_InPlot(CPoint point);
    void I_RefreshResource();
    void I_EndDrag();

    // ---- the other forms ----------------------------------------------------------
    // p % of a and (100 - p) % of b.
    COLORREF HalfColor(COLORREF a, COLORREF b, int percent);
    void PaintBlocks();
    void PaintMultiBlocks();
    void PaintBlockLegend();
    void PaintMultiBlockLegend();
    // The pie's turn by angle (degrees) and tilt by tilt about the horizontal axis.
    void VertexCalc(double& x, double& y, double& z, double angle, double tilt);
    void PaintPie();
    void SupplyScrollBar();
    void PaintGant();
    void PaintSpiderweb();
    void PaintTacho();
    void PaintTachoLegend();
    // The block sequence's later groups, each painted once more over the picture.
    void I_PaintBlockSequence();
    // The painter's legend font and its rows; the zero line of the bar forms.
    bool I_BarScale(double& k, int& y0, bool atLeastOne);
    void I_BlockLegendRows(const std::vector<int>& entries, int y0);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    friend class CPieSlice;

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnKillFocus(CWnd* newWnd);

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    // ---- fields, in the order of the exported layout --------------------------
    bool m_bIndexHelperX;
    bool m_bIndexHelperY;
    bool m_bScaleIntegerX;
    bool m_bScaleIntegerY;
    bool m_bAutoScaleX;
    bool m_bAutoScaleY;
    bool m_bPointHit;
    bool m_bRulerDragging;
    bool m_bRangeSelecting;
    bool m_bRangeOverlayShown;
    bool m_bRebuildSurface;
    bool m_bYScaleVisible; // Y first, then X: SetScalaVisible(x, y) stores them so
    bool m_bXScaleVisible;
    CRect m_ClientRect;
    CRect m_ChartRect;
    CRect m_LegendRect;
    CDC* m_pMemDC;
    CDC* m_pOverlayDC[2];
    CDC* m_pBaseDC;
    CDC* m_pTargetDC;
    CBitmap m_SurfaceBitmap;
    HGDIOBJ m_hPrevBitmap;
    CBitmap m_OverlayBitmap[2];
    int m_nBorderWidth;
    int m_nScalaSource[2];
    int m_nTextAngle;
    int m_nLegendColPercent;
    int m_nYParams[2];
    int m_nXParams[2];
    int m_nLegendWidthPercent;
    int m_nHitTolleranz;
    int m_nBlockWidth;
    int m_nDigits;
    int m_nMultiblockGroup;
    int m_nBandTransparenz;
    int m_nPieRotation;
    int m_nPieHeight;
    int m_nPieInclination;
    int m_nPieTextDistance;
    int m_nGantBarHeight;
    int m_nGantScrollPos;
    CTypedPtrArray<CPtrArray, CChartContent*> m_Subcharts; // owned
    LOGFONT* m_pChartFont;                                 // owned copy, or none
    LOGFONT* m_pTitelFont;                                 // owned copy, or none
    double m_dPrintFaktor;
    double m_dScalaFrom;
    double m_dScalaTo;
    double m_dRulerPosPercent;
    double m_dPieScale;
    unsigned __int64 m_Styles;
    COLORREF m_BkColor;
    COLORREF m_TextColor;
    CString m_Titel;
    CString m_TimeFormat;
    CString m_TimeFrom;
    CString m_TimeTo;
    UINT m_nInfoCursor;
    WORD m_wLastHitPoint;
    HINSTANCE m_hResource;
    WORD m_wFirstSeriesMode;
    WORD m_wDisplayMode;
    CScrollBar* m_pGantScrollBar; // owned
    CWordArray m_BlockSequence;
    bool m_bExtendedScalaUse[2];
    int m_nHighLightScalaEx;
    int m_nTargetRenderFrames;
    COLORREF m_ExScalaTopHighlight;
    // Label measuring of the frame and the X scale.
    int m_nLabelExtentX;
    int m_nLabelExtentY;
    bool m_bMeasuring;
    bool m_bDateTimeLabels;
    // The hit-point table of the last paint of the curves: entry k is the
    // k-th drawn point (a value's upper point, then its lower point).
    CArray<CPoint, CPoint> m_HitPoints;
    CWordArray m_HitSeries;
    CWordArray m_HitValues;
    CByteArray m_HitUpper;
    // Period index of each Gantt rectangle hit area.
    CDWordArray m_HitPeriods;
    bool m_bUseLineAntialias;
    bool m_bKeepCursor;
    int m_nRulerX;
    int m_nRangeStartX;
    int m_nRangeEndX;
    int m_nRangeLastEndX;
    double m_dRangeFrom;
    double m_dRangeTo;
    // The other forms' state.
    CBarRegions m_BarRegions;
    CPieSlice m_PieSlices;
    int m_nGantSectionHeight;
    int m_nGantTotalHeight;
    CArray<CRect, CRect> m_GantRects;
    CArray<CRect, CRect> m_GantSubchartRects;
    CArray<QORC_TACHOAREA, const QORC_TACHOAREA&> m_TachoAreas;
    float m_fTachoLowerbound;
    float m_fTachoHeight;
    float m_fTachoRadius;
    float m_fTachoAngle;
    float m_fTachoSmaller;
    float m_fTachoPos;
    float m_fTachoNormLow;
    float m_fTachoNormHigh;
    bool m_bIndicateTachoRange;
    int m_nTachoSkalaDivider;
    CString m_TachoUnit;
    CString m_TachoRangeUnit;
};
