/*
 * Keeps an item's points in a scaled and an unscaled set, maps kinds to and from their stored
 * names, and measures text in the item's font. SetZoom derives the scaled points from the unscaled
 * ones, while SetStartPoint and SetEndPoint take scaled points and divide by Zoom for the unscaled
 * copies. For TEXT and TAG, SetEndPoint relies on GetTextExtent and CreateTextFont, so kind, text,
 * font and first point must be set before the second point.
 */
#include "VectorGraphItem.h"

namespace {
// The index is the KIND value, so L"TEXT" at 5 matches TEXT; both lists must keep the same order.
const wchar_t* const KIND_NAMES[] = {
    L"LINE", L"BOX", L"ELLIPSE", L"S_BOX", L"S_ELLIPSE", L"TEXT", L"PORTI",
    L"PORTO", L"HCIRC", L"S_HCIRC", L"TRIANGLE", L"S_TRIANGLE", L"PAGEINDEX", L"TAG",
};
const int KIND_COUNT = (int)(sizeof(KIND_NAMES) / sizeof(KIND_NAMES[0]));
}

VECTORGRAPH_ITEM::VECTORGRAPH_ITEM()
    : FontFace(L"Arial"), Type(LINE), Col1(0), Col2(0), LineWeight(1), Orientation(0),
      FontSize(117), Page(0), FontFlags(0), Pos1{0, 0}, Pos2{0, 0}, Zoom(1.0),
      OrigPos1{-999, -999}, OrigPos2{-999, -999}, LabelHeight(0), Compact(false)
{
}

void VECTORGRAPH_ITEM::SetZoom(double zoom)
{
    if (OrigPos1.x == -999 && OrigPos1.y == -999 && OrigPos2.x == -999 && OrigPos2.y == -999) {
        OrigPos1 = Pos1;
        OrigPos2 = Pos2;
    }
    Zoom = zoom;
    // Starting from the unscaled points keeps truncation from adding up: 15 at zoom 1.5 gives 22,
    // and zoom 1.0 brings back 15.
    Pos1.x = (int)(OrigPos1.x * zoom);
    Pos1.y = (int)(OrigPos1.y * zoom);
    Pos2.x = (int)(OrigPos2.x * zoom);
    Pos2.y = (int)(OrigPos2.y * zoom);
}

void VECTORGRAPH_ITEM::Offset(int dx, int dy)
{
    Pos1.x += dx;
    Pos1.y += dy;
    Pos2.x += dx;
    Pos2.y += dy;
}

void VECTORGRAPH_ITEM::SetStartPoint(int x, int y)
{
    Pos1.x = x;
    Pos1.y = y;
    OrigPos1.x = (int)(x / Zoom);
    OrigPos1.y = (int)(y / Zoom);
}

void VECTORGRAPH_ITEM::SetEndPoint(int x, int y)
{
    Pos2.x = x;
    Pos2.y = y;
    if (Type == TEXT || Type == TAG) {
        SIZE extent = GetTextExtent();
        Pos2.x = Pos1.x + extent.cx;
        Pos2.y = Pos1.y + extent.cy;
    }
    OrigPos2.x = (int)(x / Zoom);
    OrigPos2.y = (int)(y / Zoom);
}

bool VECTORGRAPH_ITEM::CreateTextFont(CFont& font, int tenths, const CString& face, int flags)
{
    if (!font.CreatePointFont(tenths, face.GetString()))
        return false;
    if (!flags)
        return true;
    LOGFONTW lf = {};
    font.GetLogFont(&lf);
    // Bold wins over light: flags 17 give 700.
    lf.lfWeight = (flags & 1) ? 700 : (flags & 16) ? 100 : 400;
    lf.lfItalic = (flags & 2) ? TRUE : FALSE;
    lf.lfUnderline = (flags & 4) ? TRUE : FALSE;
    lf.lfStrikeOut = (flags & 8) ? TRUE : FALSE;
    // The CFont must let go of its first font before it can take another.
    font.DeleteObject();
    return font.CreateFontIndirect(&lf) != FALSE;
}

SIZE VECTORGRAPH_ITEM::GetTextExtent() const
{
    SIZE extent = {0, 0};
    CFont font;
    if (!CreateTextFont(font, (int)(FontSize * Zoom), FontFace.IsEmpty() ? CString(L"Garamond") : FontFace, FontFlags))
        return extent;
    CString text = Type == TAG ? UTag + L" = " + UValue : Titel;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return extent;
    // The previous font is put back afterwards because a font still selected into a device context
    // cannot be deleted when the local CFont goes out of scope.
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
        Type = kind;
    return Type;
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
