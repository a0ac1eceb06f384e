// CVectorGfxItem: one graphic element of a vector symbol (text, line,
// rectangle, ellipse, polyline, icon or polygon) with position, size,
// rotation, colours, font, text and a point list. It draws itself onto a
// device context with an offset and a zoom, and converts to and from a
// one-line text form:
//
//   T<type>;P<x>,<y>;E<w>,<h>;R<rotation, one decimal>;L<line width>;
//   B<line colour>;F<fill colour>;f<BEL>face<BEL>;r<style>;s<font size>;
//   w<weight>;t<BEL>text<BEL>;l<x>,<y>;<x>,<y>;...
//
// Colours are the COLORREF as a signed decimal; the points follow the "l"
// directly and are relative to the position. The reader takes the keys in
// any order, ignores unknown keys and blanks around the segments.
#pragma once
#include "CmnDefs.h"

class CMN_API CVectorGfxItem
{
public:
    enum
    {
        TYPE_TEXT = 1,
        TYPE_LINE = 2,
        TYPE_RECTANGLE = 3,
        TYPE_ELLIPSE = 4,
        TYPE_POLYLINE = 5,
        TYPE_ICON = 6,
        TYPE_POLYGON = 7,
    };
    // Style flags.
    enum
    {
        STYLE_ITALIC = 1,
        STYLE_UNDERLINE = 2,
        STYLE_STRIKEOUT = 4,
        STYLE_ROTATECENTER = 8, // a text turns about its centre
    };
    // A colour with a non-zero top byte means: no outline, or no fill.
    static const COLORREF NO_COLOR = 0xFF000000;

    CVectorGfxItem();

    CPoint GetPos() const { return m_Pos; }
    void SetPos(CPoint pos) { m_Pos = pos; }
    CSize GetSize() const { return m_Size; }
    void SetSize(CSize size) { m_Size = size; }
    double GetRotation() const { return m_dRotation; }
    // Wrapped into 0 <= angle < 360.
    void SetRotation(double degrees);
    COLORREF GetLineColor() const { return m_LineColor; }
    void SetLineColor(COLORREF color) { m_LineColor = color; }
    void SetFillColor(COLORREF color) { m_FillColor = color; }
    CString GetText() const { return m_strText; }
    void SetText(const CString& text) { m_strText = text; }
    void SetLineSize(int width) { m_nLineSize = width; }
    // The icon is not owned by the item.
    void SetIcon(HICON icon, int size);
    HICON GetIcon() const { return m_hIcon; }
    bool GetRotationCenter() const { return (m_byStyle & STYLE_ROTATECENTER) != 0; }
    void SetRotationCenter(bool center);
    void GetLineList(CArray<CPoint>& points) const;
    void SetlineList(const CArray<CPoint>& points);
    // Appends p - position.
    void AppendLineList(CPoint p);
    LOGFONTW GetFont() const;
    void SetFont(const LOGFONTW& font);

    void Reset();
    CString ToText() const;
    void FromText(CString text);

    void Render(CDC* dc, CPoint offset, double zoom);
    // The bounding rectangle of the item (normalised); one smaller than 5 in
    // both directions grows by 10 on every side, so that it can be hit.
    CRect* GetItemRect();

    // Eight handle points around the rectangle at distance d: the corners
    // and edge middles, top row, middle row, bottom row, left to right.
    static void CreateGrabPoints(CRect* rect, CPoint* points, int d);

protected:
    static CString GetSegment(CString& text);
    static CPoint GetPoint(const CString& value);
    static CString GetString(const CString& value);
    static int Round(double v);
    // Positive angles turn clockwise on the screen.
    static CPoint RotatePoint(CPoint p, CPoint center, double degrees);
    static void RotateRect(CPoint* corners, CPoint center, double degrees);
    // The points turned by the rotation about (0, 0) and fitted into the
    // size, then moved to (x, y).
    void FitPoints(CArray<CPoint>& points, double zoom, int x, int y, int w, int h) const;
    static CRect BoundingBox(const CPoint* points, INT_PTR count);

    int m_nType;
    int m_nLineSize;
    int m_nFontSize;
    int m_nFontWeight;
    int m_nIconSize;
    CPoint m_Pos;
    CSize m_Size;
    double m_dRotation;
    COLORREF m_LineColor;
    COLORREF m_FillColor;
    CString m_strText;
    CString m_strFontFace;
    BYTE m_byStyle;
    CArray<CPoint> m_Points;
    CRect m_ItemRect;
    HICON m_hIcon;

    friend class CVectorGfxSymbol;
};
