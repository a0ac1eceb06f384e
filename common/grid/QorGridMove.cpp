// CQorGrid: exchanging two rows or lines in the display order, and the
// blended picture of a dragged cell.
#include "QorGrid.h"
#include <utility>
#include <vector>

void CQorGrid::SwapRow(int x1, int x2)
{
    CQorGridCell* first = GetStoredCell(x1, 0);
    CQorGridCell* second = GetStoredCell(x2, 0);
    if ((first && first->IsFlagSet(QGF_FIXED_X)) || (second && second->IsFlagSet(QGF_FIXED_X)))
        return;
    GetXCellOrder(nullptr);
    int p1 = I_DisplayOfRow(x1), p2 = I_DisplayOfRow(x2);
    if (p1 == p2 || !first || !second)
        return;
    if (p1 > p2) {
        std::swap(p1, p2);
        std::swap(x1, x2);
    }
    const int d = GetStoredCell(x2, 0)->GetWidth() - GetStoredCell(x1, 0)->GetWidth();
    const int lines = m_bFlip ? GetCols() : GetRows();
    for (int y = 0; y < lines; ++y) {
        CQorGridCell* a = GetStoredCell(x1, y);
        CQorGridCell* b = GetStoredCell(x2, y);
        if (!a || !b)
            continue;
        const int displayA = a->GetDisplayX(), posA = a->GetPosX();
        a->SetDisplayX(b->GetDisplayX());
        a->SetCellPosX(b->GetPosX());
        b->SetDisplayX(displayA);
        b->SetCellPosX(posA);
        a->SetFlag(QGF_CHANGED, true);
        b->SetFlag(QGF_CHANGED, true);
    }
    if (p2 < m_XOrder.GetSize()) {
        const WORD entry = m_XOrder.GetAt(p1);
        m_XOrder.SetAt(p1, m_XOrder.GetAt(p2));
        m_XOrder.SetAt(p2, entry);
    }
    for (int p = p1 + 1; p <= p2 && p < m_XOrder.GetSize(); ++p) {
        const int row = m_XOrder.GetAt(p);
        for (int y = 0; y < lines; ++y)
            if (CQorGridCell* cell = GetStoredCell(row, y))
                cell->SetCellPosX(cell->GetPosX() + d);
    }
    GetXCellOrder(nullptr);
}

void CQorGrid::SwapLine(int y1, int y2)
{
    auto fixed = [this](int y) {
        CQorGridCell* cell = y >= 0 && y < m_Lines.GetSize() && m_Lines.GetAt(y)->GetCount() > 0
                                 ? m_Lines.GetAt(y)->GetCellPointer(0)
                                 : nullptr;
        return cell && cell->IsFlagSet(QGF_FIXED_Y);
    };
    if (fixed(y1) || fixed(y2))
        return;
    GetYCellOrder(nullptr);
    int p1 = I_DisplayOfLine(y1), p2 = I_DisplayOfLine(y2);
    if (p1 == p2)
        return;
    if (p1 > p2) {
        std::swap(p1, p2);
        std::swap(y1, y2);
    }
    if (y1 < 0 || y2 < 0 || y1 >= m_Lines.GetSize() || y2 >= m_Lines.GetSize())
        AfxThrowInvalidArgException();
    CGridLine* early = m_Lines.GetAt(y1);
    CGridLine* late = m_Lines.GetAt(y2);
    if (early->GetCount() == 0 || late->GetCount() == 0 || !early->GetCellPointer(0) || !late->GetCellPointer(0))
        AfxThrowInvalidArgException();
    const int d = late->GetCellPointer(0)->GetHeight() - early->GetCellPointer(0)->GetHeight();
    for (int x = 0; x < early->GetCount() && x < late->GetCount(); ++x) {
        CQorGridCell* a = early->GetCellPointer(x);
        CQorGridCell* b = late->GetCellPointer(x);
        if (!a || !b)
            continue;
        const int posA = a->GetPosY();
        a->SetCellPosY(b->GetPosY());
        b->SetCellPosY(posA);
    }
    GetYCellOrder(nullptr);
    for (int p = p1 + 1; p <= p2 && p < m_YOrder.GetSize(); ++p) {
        CGridLine* line = m_Lines.GetAt(m_YOrder.GetAt(p));
        for (int x = 0; x < line->GetCount(); ++x)
            if (CQorGridCell* cell = line->GetCellPointer(x))
                cell->SetCellPosY(cell->GetPosY() + d);
    }
    GetYCellOrder(nullptr);
}

namespace {
int BitsOf(CDC* dc)
{
    CBitmap* bitmap = dc ? dc->GetCurrentBitmap() : nullptr;
    BITMAP info = {};
    if (!bitmap || !bitmap->GetSafeHandle() || !bitmap->GetBitmap(&info))
        return 0;
    return info.bmBitsPixel;
}

// The pixels of a cx x cy area of a bitmap as top-down 32-bit words.
bool ReadPixels(CDC* dc, HBITMAP bitmap, int cx, int cy, std::vector<DWORD>& pixels)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    pixels.assign((size_t)cx * (size_t)cy, 0);
    return ::GetDIBits(dc->GetSafeHdc(), bitmap, 0, (UINT)cy, pixels.data(), &bi, DIB_RGB_COLORS) == cy;
}
} // namespace

void CQorGrid::TransparentBlit(CDC* dest, CDC* src, int x, int y, int cx, int cy, double level)
{
    if (!dest || !src || cx <= 0 || cy <= 0)
        return;
    if (!m_bTransparentMoveCell) {
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    CDC temp;
    CBitmap picture;
    if (!temp.CreateCompatibleDC(dest) || !picture.CreateCompatibleBitmap(dest, cx, cy)) {
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    CBitmap* old = temp.SelectObject(&picture);
    temp.BitBlt(0, 0, cx, cy, dest, x, y, SRCCOPY);
    CBitmap* cellPicture = src->GetCurrentBitmap();
    if (BitsOf(&temp) < 15 || BitsOf(src) < 15 || !cellPicture) {
        temp.SelectObject(old);
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    // The cell picture may be smaller than the area: only the common part
    // is mixed, the rest keeps the background.
    BITMAP cellInfo = {};
    cellPicture->GetBitmap(&cellInfo);
    const int w = std::min(cx, (int)cellInfo.bmWidth), h = std::min(cy, (int)cellInfo.bmHeight);
    std::vector<DWORD> back, cell;
    temp.SelectObject(old);
    const bool read = ReadPixels(&temp, (HBITMAP)picture.GetSafeHandle(), cx, cy, back) &&
                      ReadPixels(src, (HBITMAP)cellPicture->GetSafeHandle(), (int)cellInfo.bmWidth, h, cell);
    if (!read) {
        dest->BitBlt(x, y, cx, cy, src, 0, 0, SRCCOPY);
        return;
    }
    const double keep = (100.0 - level) / 100.0, take = level / 100.0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            DWORD& b = back[(size_t)row * (size_t)cx + (size_t)col];
            const DWORD c = cell[(size_t)row * (size_t)cellInfo.bmWidth + (size_t)col];
            DWORD mixed = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int channel = (int)(((b >> shift) & 0xFF) * keep + ((c >> shift) & 0xFF) * take);
                mixed |= (DWORD)(channel & 0xFF) << shift;
            }
            b = mixed;
        }
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBits(temp.GetSafeHdc(), (HBITMAP)picture.GetSafeHandle(), 0, (UINT)cy, back.data(), &bi, DIB_RGB_COLORS);
    old = temp.SelectObject(&picture);
    dest->BitBlt(x, y, cx, cy, &temp, 0, 0, SRCCOPY);
    temp.SelectObject(old);
}
