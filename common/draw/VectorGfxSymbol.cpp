/*
 * Keeps a symbol as two parallel arrays, the live items and the text behind each, and edits, draws
 * and stores it. FromText splits the symbol text at form feeds and fills both arrays; Normalize
 * then reloads the items from their texts, shifts them to start at (0, 0) and takes the size from
 * their extent. Because of that reload, a change made to the items has to reach the texts first,
 * as Rotate90 sees to in each turn, or the next Normalize discards it. ToText writes the stored
 * texts, not the items.
 */
#include "VectorGfxSymbol.h"
#include <algorithm>
#include <cmath>

namespace {
const wchar_t FORM_FEED = 0x0C;

// Reads "x,y" as two integers; false without a comma.
bool ReadPair(const CString& text, int& a, int& b)
{
    int comma = text.Find(L',');
    if (comma < 0)
        return false;
    // _wtoi stops at the first character that does not fit a number, so "1,2,3" gives 1 and 2.
    // Without a comma a and b stay unset, so callers must check the result first.
    a = _wtoi(text.Left(comma));
    b = _wtoi(text.Mid(comma + 1));
    return true;
}
} // namespace

CVectorGfxSymbol::CVectorGfxSymbol() : m_Pos(0, 0), m_Size(0, 0), m_nItems(0) {}

CVectorGfxSymbol::~CVectorGfxSymbol()
{
    I_DeleteItems();
}

// Leaves m_Pos alone, so a FromText without a usable header keeps the position the symbol had
// before.
void CVectorGfxSymbol::I_DeleteItems()
{
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
        delete m_Items[i];
    m_Items.RemoveAll();
    m_ItemTexts.RemoveAll();
    m_nItems = 0;
}

bool CVectorGfxSymbol::I_IsConnector(const CVectorGfxItem* item)
{
    return item->m_nType == CVectorGfxItem::TYPE_ICON && item->m_strText == L"CONNECTOR";
}

void CVectorGfxSymbol::AddItem(CString text)
{
    CVectorGfxItem* item = new CVectorGfxItem;
    item->FromText(text);
    m_Items.Add(item);
    // Stored as given, with its own key order and unknown keys, so ToText returns it unaltered
    // until Update or Rotate90 rewrites it.
    m_ItemTexts.Add(text);
    m_nItems = (int)m_Items.GetSize();
}

void CVectorGfxSymbol::AddItem(CVectorGfxItem* item)
{
    if (!item)
        return;
    m_Items.Add(item);
    m_ItemTexts.Add(item->ToText());
    m_nItems = (int)m_Items.GetSize();
}

void CVectorGfxSymbol::Normalize()
{
    CRect extent(0, 0, 0, 0);
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i) {
        m_Items[i]->FromText(m_ItemTexts[i]);
        CRect r = *m_Items[i]->GetItemRect();
        // The first rectangle starts the extent; a union with the initial (0, 0) would pull that
        // point into every symbol.
        if (i == 0)
            extent = r;
        else {
            extent.left = std::min(extent.left, r.left);
            extent.top = std::min(extent.top, r.top);
            extent.right = std::max(extent.right, r.right);
            extent.bottom = std::max(extent.bottom, r.bottom);
        }
    }
    m_Size = extent.Size();
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
        m_Items[i]->m_Pos -= extent.TopLeft();
}

void CVectorGfxSymbol::Update()
{
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
        m_ItemTexts[i] = m_Items[i]->ToText();
}

void CVectorGfxSymbol::SetSize(CSize size)
{
    // Reloading first makes each call scale from the stored texts, so truncation losses of
    // repeated calls do not add up.
    Normalize();
    if (m_Size.cx != 0) {
        double factor = (double)size.cx / m_Size.cx;
        for (INT_PTR i = 0; i < m_Items.GetSize(); ++i) {
            CVectorGfxItem* item = m_Items[i];
            item->m_Pos = CPoint((int)(item->m_Pos.x * factor), (int)(item->m_Pos.y * factor));
            item->m_Size = CSize((int)(item->m_Size.cx * factor), (int)(item->m_Size.cy * factor));
        }
    }
    m_Size = size;
}

void CVectorGfxSymbol::Rotate90(int turns, bool turnTexts)
{
    if (turns == 0)
        return;
    // Counter-clockwise turns as the clockwise ones that end in the same place.
    if (turns < 0)
        turns = turns % 4 + 4;
    // By now -1 and -5 have both become 3, and -4 has become 4, a full circle.
    for (int t = 0; t < turns; ++t) {
        for (INT_PTR i = 0; i < m_Items.GetSize(); ++i) {
            CVectorGfxItem* item = m_Items[i];
            // With y running down, (x, y) to (-y, x) is a clockwise quarter.
            item->m_Pos = CPoint(-item->m_Pos.y, item->m_Pos.x);
            // The points of these two types are turned by the rotation and then fitted into the
            // size, so width and height just swap. The other types carry their direction in the
            // sign: (0, 20) becomes (-20, 0).
            if (item->m_nType == CVectorGfxItem::TYPE_POLYLINE || item->m_nType == CVectorGfxItem::TYPE_POLYGON)
                item->m_Size = CSize(item->m_Size.cy, item->m_Size.cx);
            else
                item->m_Size = CSize(-item->m_Size.cy, item->m_Size.cx);
            if (item->m_nType != CVectorGfxItem::TYPE_TEXT || turnTexts)
                // Wrapped before the quarter is added: on an angle as huge
                // as one read from a text, 90 more would be lost.
                item->SetRotation(fmod(item->m_dRotation, 360.0) + 90.0);
            // Must precede the Normalize below, which reloads the items from these texts and would
            // otherwise undo the turn.
            m_ItemTexts[i] = item->ToText();
        }
        Normalize();
    }
}

void CVectorGfxSymbol::GetConnectionPoint(CArray<CPoint>& points)
{
    points.RemoveAll();
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
        if (I_IsConnector(m_Items[i]))
            points.Add(m_Pos + m_Items[i]->m_Pos);
}

int CVectorGfxSymbol::GetConnectorHit(CPoint point)
{
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i) {
        if (!I_IsConnector(m_Items[i]))
            continue;
        CPoint c = m_Pos + m_Items[i]->m_Pos;
        if (point.x >= c.x - 4 && point.x <= c.x + 4 && point.y >= c.y - 4 && point.y <= c.y + 4)
            return (int)i;
    }
    return -1;
}

void CVectorGfxSymbol::Render(CDC* dc, bool showConnectors, CPoint offset, double zoom)
{
    if (!dc || !dc->GetSafeHdc())
        return;
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
        m_Items[i]->Render(dc, offset - m_Pos, zoom);
    if (!showConnectors)
        return;
    CBrush frame(RGB(0, 0, 0));
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i) {
        if (!I_IsConnector(m_Items[i]))
            continue;
        CPoint at = m_Pos + m_Items[i]->m_Pos - offset - CPoint(4, 4);
        CRect square(at.x, at.y, at.x + 8, at.y + 8);
        dc->FillSolidRect(&square, RGB(255, 0, 0));
        dc->FrameRect(&square, &frame);
    }
}

CString CVectorGfxSymbol::ToText() const
{
    CString text;
    text.Format(L"PD%d,%d;%d,%d", m_Pos.x, m_Pos.y, m_Size.cx, m_Size.cy);
    for (INT_PTR i = 0; i < m_ItemTexts.GetSize(); ++i) {
        text += FORM_FEED;
        text += m_ItemTexts[i];
    }
    return text;
}

void CVectorGfxSymbol::FromText(CString text)
{
    I_DeleteItems();
    bool first = true;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(FORM_FEED, start);
        if (end < 0)
            end = text.GetLength();
        CString piece = text.Mid(start, end - start);
        start = end + 1;
        if (piece.IsEmpty())
            continue;
        // A first piece that starts with "PD" but lacks a comma in either half is dropped, not
        // read as an item.
        if (first && piece.Left(2) == L"PD") {
            CString header = piece.Mid(2);
            int semicolon = header.Find(L';');
            CString pos = semicolon < 0 ? header : header.Left(semicolon);
            CString size = semicolon < 0 ? CString() : header.Mid(semicolon + 1);
            int x, y, cx, cy;
            if (ReadPair(pos, x, y) && ReadPair(size, cx, cy)) {
                m_Pos = CPoint(x, y);
                m_Size = CSize(cx, cy);
            }
        } else {
            AddItem(piece);
        }
        first = false;
    }
    // Replaces the size from the header by the extent of the items; only the position survives
    // from there.
    Normalize();
}
