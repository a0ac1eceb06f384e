#include "VectorGraphItem.h"

namespace {
const wchar_t* const KIND_NAMES[] = {
    L"LINE", L"BOX", L"ELLIPSE", L"S_BOX", L"S_ELLIPSE", L"TEXT", L"PORTI",
    L"PORTO", L"HCIRC", L"S_HCIRC", L"TRIANGLE", L"S_TRIANGLE", L"PAGEINDEX", L"TAG",
};
const int KIND_COUNT = (int)(sizeof(KIND_NAMES) / sizeof(KIND_NAMES[0]));
}

VECTORGRAPH_ITEM::VECTORGRAPH_ITEM()
    : FontFace(L"Arial"), Kind(LINE), Color1(0), Color2(0), LineWeight(1), Orientation(0),
      FontSize(117), Page(0), FontFlags(0), Point1{0, 0}, Point2{0, 0}, Point1Unscaled{-999, -999},
      Point2Unscaled{-999, -999}, Zoom(1.0)
{
}

void VECTORGRAPH_ITEM::SetStartPoint(int x, int y)
{
    Point1.x = x;
    Point1.y = y;
    Point1Unscaled.x = (int)(x / Zoom);
    Point1Unscaled.y = (int)(y / Zoom);
}

void VECTORGRAPH_ITEM::SetEndPoint(int x, int y)
{
    Point2.x = x;
    Point2.y = y;
    if (Kind == TEXT || Kind == TAG) {
        SIZE extent = GetTextExtent();
        Point2.x = Point1.x + extent.cx;
        Point2.y = Point1.y + extent.cy;
    }
    Point2Unscaled.x = (int)(x / Zoom);
    Point2Unscaled.y = (int)(y / Zoom);
}

SIZE VECTORGRAPH_ITEM::GetTextExtent() const
{
    SIZE extent = {0, 0};
    CFont font;
    if (!font.CreatePointFont((int)(FontSize * Zoom), FontFace.IsEmpty() ? L"Garamond" : FontFace.GetString()))
        return extent;
    if (FontFlags) {
        LOGFONTW lf = {};
        font.GetLogFont(&lf);
        lf.lfWeight = (FontFlags & 1) ? 700 : (FontFlags & 16) ? 100 : 400;
        lf.lfItalic = (FontFlags & 2) ? TRUE : FALSE;
        lf.lfUnderline = (FontFlags & 4) ? TRUE : FALSE;
        lf.lfStrikeOut = (FontFlags & 8) ? TRUE : FALSE;
        font.DeleteObject();
        if (!font.CreateFontIndirect(&lf))
            return extent;
    }
    CString text = Kind == TAG ? TagText + L" = " + ValueText : Text;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return extent;
    HGDIOBJ previous = ::SelectObject(screen, (HFONT)font);
    ::GetTextExtentPoint32W(screen, text.GetString(), text.GetLength(), &extent);
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    return extent;
}

int VECTORGRAPH_ITEM::SetTypeFromName(const CString& name)
{
    int kind = GetTypeFromName(name);
    if (kind >= 0)
        Kind = kind;
    return Kind;
}

CString VECTORGRAPH_ITEM::GetTypeName(int kind)
{
    if (kind < 0 || kind >= KIND_COUNT)
        return CString();
    return CString(KIND_NAMES[kind]);
}

int VECTORGRAPH_ITEM::GetTypeFromName(const CString& name)
{
    for (int i = 0; i < KIND_COUNT; ++i)
        if (name == KIND_NAMES[i])
            return i;
    return -1;
}
