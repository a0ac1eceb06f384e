// Small drawn widgets and a stopwatch: the header bar CHeaderStatic, the
// lamp CLED, the owned icon CIcon, the stopwatch CTimeTake, the ring chart
// CRingChart, the stacked bar chart CBlockChart and the move-and-scale frame
// CScaleDragFrame.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CDrawCanvas;

// An owner-drawn static: a gradient bar (the theme colour, or grey without
// one), a black frame and the window text centred.
class CMN_API CHeaderStatic : public CStatic
{
public:
    CHeaderStatic();
    void SetThemeColor(COLORREF theme, COLORREF text);
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    // The bar drawn into a device context of the given size.
    void Paint(CDC* dc, CRect rect, const CString& text, CFont* font);

private:
    COLORREF m_ThemeColor; // (COLORREF)-1: none
    COLORREF m_TextColor;
};

class CMN_API CLED
{
public:
    // size / 3 nested ellipses shrinking toward the upper left, the outer
    // ring the darkest; nothing below size 3.
    static void DrawLED(CDC* dc, COLORREF color, int x, int y, int size);
};

// An icon that the object owns.
class CMN_API CIcon
{
public:
    CIcon();
    CIcon(UINT id, int size, HINSTANCE module = nullptr);
    ~CIcon();
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;
    void SetIcon(UINT id, int size, HINSTANCE module = nullptr);
    HICON GetIcon() const { return m_hIcon; }
    // With size > 0 through DrawIcon, else at the icon's own size.
    void Draw(CDC* dc, int x, int y, int size = 0);

    // The caller owns the icons handed out.
    static HICON LoadIconW(UINT id, int size, HINSTANCE module = nullptr);
    static HICON LoadRealIcon(UINT id, HINSTANCE module = nullptr);
    static void DrawRealIcon(CDC* dc, HICON icon, int x, int y, int cx, int cy);
    // Drawn at the system icon size and scaled to size x size.
    static void DrawIcon(CDC* dc, HICON icon, int x, int y, int size);

private:
    HICON m_hIcon;
};

// A stopwatch on the 64-bit millisecond tick count.
class CMN_API CTimeTake
{
public:
    CTimeTake() { Start(); }
    void Start();
    ULONGLONG Stop();
    ULONGLONG GetCur() const;

private:
    ULONGLONG m_nStart;
    ULONGLONG m_nStop;
};

// A ring chart drawn into a canvas; each segment keeps its area for hits.
class CMN_API CRingChart
{
public:
    struct CMN_API ELEMENT
    {
        ELEMENT();
        CRgn region;
        CString text;
        int value;
        COLORREF fillColor;
        COLORREF frameColor;
        int frameWidth;
    };

    CRingChart();
    ~CRingChart();
    CRingChart(const CRingChart&) = delete;
    CRingChart& operator=(const CRingChart&) = delete;

    ELEMENT* AddElement();
    ELEMENT* GetElement(int index);
    int GetCount() const { return m_Elements.GetSize(); }
    void DeleteElement(int index);
    void Reset();
    void SetSelectedElement(int index) { m_nSelected = index; }
    int GetSelectedElement() const { return m_nSelected; }
    void SetInnerRingFactor(double factor) { m_dInnerRing = factor; }
    // Per cent of the sum of all values; 0 for an index of no element.
    double GetPercent(int index);
    void Draw(CDrawCanvas& canvas);

private:
    CNoxArray<ELEMENT*> m_Elements;
    int m_nSelected;
    double m_dInnerRing;
};

// The data of a stacked bar chart and the drawing of one group of bars.
class CMN_API CBlockChart
{
public:
    struct ElementDesc
    {
        CString name;
        COLORREF fillColor;
        COLORREF frameColor;
    };
    struct BarElement
    {
        int descIndex;
        double value;
        CRect rect; // set by the last drawing
    };
    struct BarDesc
    {
        CString name;
        CNoxArray<BarElement> elements;
    };
    struct BarGroup
    {
        CString name;
        CNoxArray<BarDesc> bars;
    };

    ElementDesc* AddElementDesc(ElementDesc desc);
    ElementDesc* GetElementDesc(int index);
    int GetElementDescCount() const { return m_Descs.GetSize(); }
    BarGroup* AddBarGroup();
    BarGroup* GetBarGroup(int index);
    int GetBarGroupCount() const { return m_Groups.GetSize(); }
    void Reset();
    double GetMaxValue();
    double GetScaleHeight(int height);
    // The third double has no effect.
    void DrawGroup(int group, CDC* dc, CPoint base, int width, double scale, double gapPercent, double third);

private:
    CNoxArray<ElementDesc> m_Descs;
    CNoxArray<BarGroup> m_Groups;
};

// A frame with eight grab handles for moving and scaling.
class CMN_API CScaleDragFrame
{
public:
    enum POSITION
    {
        POS_INSIDE = 0,
        POS_LEFT = 1,
        POS_RIGHT = 2,
        POS_TOP = 3,
        POS_BOTTOM = 4,
        POS_TOPLEFT = 5,
        POS_TOPRIGHT = 6,
        POS_BOTTOMLEFT = 7,
        POS_BOTTOMRIGHT = 8,
        POS_NOWHERE = 9,
    };

    CScaleDragFrame();
    void Set(CRect frame, int size);
    CRect GetFrame() const { return m_Frame; }
    // The handle of a position 1 to 8.
    CRect GetHandle(int position) const;
    POSITION GetHitPosition(CPoint point, bool setCursor);
    void SetHitPosition(POSITION position);
    CPoint GetPointpt(POSITION position) const;
    void Draw(CDC* dc, COLORREF color, bool showHandles, bool drawFrame, bool dotted);

private:
    CRect m_Frame;
    CRect m_Handles[8];
    bool m_bHandlesShown;
};
