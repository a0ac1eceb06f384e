// The grid cell's painter: every kind of cell (text, numbers, percent,
// money, rotated text, text blocks, combo, list, check box, button, date,
// progress, bitmap and owner-drawn cells) into any DC at any scale, and the
// copy of a painted cell into the grid's memory picture.
#include "QorGridCell.h"
#include "QorGrid.h"
#include "QorGridFormat.h"
#include "DateTimeConverter.h"
#include "DrawTools.h"
#include "StringHelper.h"
#include <vssym32.h>
#include <algorithm>
#include <cmath>
#include <string>

// Paints one grid cell into a device context at a given scale, either as shown on screen or plain
// with white ground and black text, and formats the money amounts of such cells. BlitCell finds
// the cell that is really drawn, has PrintCell paint it at the origin of the grid's draw DC and
// copies the result to the main DC. PrintCell lays down background, corners and frame, passes the
// frame's insets to I_PaintText or I_PaintKind, and ends with sort arrow and selection. Size, text
// and m_pDrawDC are shared state that painting itself can change, so the order of the steps
// matters.
COleDateTime (*CQorGridCell::s_pClock)() = nullptr;

// ---- money -------------------------------------------------------------------

CString QorGridRoundMoney(double value)
{
    // Infinity and not-a-number have no decimals to round, and the digit handling below relies on
    // finding a point, so they leave here as printf writes them.
    if (!std::isfinite(value)) {
        CString text;
        text.Format(L"%.2f", value);
        return text;
    }
    // Rounded on the decimal digits, so that a value typed as 1,005 counts
    // as the half it reads as and not as the binary number below it.
    wchar_t buffer[512];
    // The sign is taken off here and put back at the end, so halves round away from zero: 1.005
    // gives 1.01 and -1.005 gives -1.01. The largest double has 309 whole digits, which fit in 512
    // with the point and nine decimals.
    swprintf(buffer, 512, L"%.9f", std::fabs(value));
    std::wstring digits(buffer);
    size_t dot = digits.find(L'.');
    std::wstring whole = digits.substr(0, dot), fraction = digits.substr(dot + 1);
    // The amount as a string of cents, cut but not yet rounded: 1.005000000 gives the fraction
    // 005000000 and the cents 100.
    std::wstring cents = whole + fraction.substr(0, 2);
    // The third decimal alone decides. From 5 up one cent is added by hand, with the carry passed
    // leftwards over nines.
    if (fraction[2] >= L'5') {
        int i = (int)cents.size() - 1;
        for (; i >= 0; --i) {
            if (cents[(size_t)i] == L'9') {
                cents[(size_t)i] = L'0';
            } else {
                ++cents[(size_t)i];
                break;
            }
        }
        // The carry ran off the front because all digits were nines: 9.995 gives 999, then 000,
        // then 1000, which reads 10.00.
        if (i < 0)
            cents.insert(cents.begin(), L'1');
    }
    while (cents.size() < 3)
        cents.insert(cents.begin(), L'0');
    std::wstring out = cents.substr(0, cents.size() - 2) + L"." + cents.substr(cents.size() - 2);
    // Tested on the rounded digits, so that -0.004 shows as 0.00 without a minus sign.
    bool zero = cents.find_first_not_of(L'0') == std::wstring::npos;
    if (value < 0 && !zero)
        out.insert(out.begin(), L'-');
    return CString(out.c_str());
}

// Comma and decimal character both become a point for _wtof, and the point turns back into the
// decimal character last: 12,5 with a decimal comma is read as 12.5, rounded to 12.50 and shown as
// 12,50. An empty line counts as zero.
CString QorGridMoneyText(const CString& line, const CString& decimal, const CString& currency, bool withCurrency,
                         bool currencyFront)
{
    CString number = line;
    number.Replace(L",", L".");
    if (!decimal.IsEmpty())
        number.Replace(decimal, L".");
    CString text = QorGridRoundMoney(_wtof(number));
    if (withCurrency)
        text = currencyFront ? currency + L" " + text : text + L" " + currency;
    if (!decimal.IsEmpty())
        text.Replace(L".", decimal);
    return text;
}

// ---- fonts and themes --------------------------------------------------------

bool CQorGridCell::MakeCellFont(CFont* font, double scale)
{
    // On false PrintCell selects nothing and paints with the font already in the DC.
    if (!font || !m_pLogFont)
        return false;
    // A copy, so that style bits and scale do not pile up in the cell's own LOGFONT from one
    // painting to the next.
    LOGFONTW lf = *m_pLogFont;
    lf.lfUnderline = (m_nStyle & QGS_UNDERLINE) ? TRUE : FALSE;
    lf.lfStrikeOut = (m_nStyleEx & QGSX_STRIKEOUT) ? TRUE : FALSE;
    lf.lfItalic = (m_nStyleEx & QGSX_ITALIC) ? TRUE : FALSE;
    // Tenths of a degree, counterclockwise: 900 makes the text run upwards, 2700 downwards.
    // I_PaintText places the lines by the same two bits.
    if (m_nStyleEx & QGSX_ROTATE90)
        lf.lfEscapement = lf.lfOrientation = 900;
    else if (m_nStyleEx & QGSX_ROTATE270)
        lf.lfEscapement = lf.lfOrientation = 2700;
    // Bold is relative to the font's own weight and stops at 900: 400 becomes 700, and 700 becomes
    // 900.
    if (m_nStyleEx & QGSX_BOLD)
        lf.lfWeight = std::min(900L, (LONG)lf.lfWeight + 300);
    // At other scales height and width follow; the weight stays that of the
    // screen, so printed bold text is bold and stays in the usual range.
    if (scale != 1.0) {
        lf.lfHeight = (LONG)(lf.lfHeight * scale);
        lf.lfWidth = (LONG)(lf.lfWidth * scale);
    }
    // A CFont has to give up its old handle before it can take a new one, so the font passed in
    // must not be selected into a DC.
    if (font->GetSafeHandle())
        font->DeleteObject();
    return font->CreateFontIndirect(&lf) != FALSE;
}

HTHEME CQorGridCell::I_OpenTheme(const wchar_t* classes) const
{
    // Falls back from the window of GetGridWnd to the grid itself and then to no window. A null
    // result means there is no theme, and callers then draw a classic form or leave the part out.
    // A handle that is returned must be closed by the caller.
    HWND window = nullptr;
    if (m_pGrid) {
        if (m_pGrid->GetGridWnd())
            window = m_pGrid->GetGridWnd()->GetSafeHwnd();
        if (!window)
            window = m_pGrid->GetSafeHwnd();
    }
    return ::OpenThemeData(window, classes);
}

// ---- PrintCell ---------------------------------------------------------------

void CQorGridCell::I_PaintOwnerDrawn(CDC* dc, int x, int y, int W, int H, double scale, bool plain)
{
    // The grid draws at the origin of a bitmap as large as the scaled cell and only the finished
    // picture is copied, so its drawing cannot run over neighbouring cells.
    if (!m_pGrid || W <= 0 || H <= 0)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap bitmap;
    if (bitmap.CreateCompatibleBitmap(dc, W, H)) {
        CBitmap* old = memory.SelectObject(&bitmap);
        m_pGrid->OwnerdrawnCell(m_nX, m_nY, &memory, CSize(W, H), scale, plain, false);
        dc->BitBlt(x, y, W, H, &memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the DC before it is destroyed, as GDI does not delete a selected
        // bitmap.
        memory.SelectObject(old);
    }
    memory.DeleteDC();
}

void CQorGridCell::I_PaintCorners(CDC* dc, int x, int y, int W, int H, double scale)
{
    const ULONGLONG any = QGSX_CORNER_TOPLEFT | QGSX_CORNER_TOPRIGHT | QGSX_CORNER_BOTTOMLEFT | QGSX_CORNER_BOTTOMRIGHT;
    if (!(m_nStyleEx & any))
        return;
    CornerConfig();
    const int c = (int)(I_Ext().corners->size * scale);
    struct Corner
    {
        ULONGLONG bit;
        COLORREF colour;
        POINT p[3]; // the corner, the end on the horizontal edge, the end on the vertical edge
    };
    const Corner corners[] = {
        {QGSX_CORNER_TOPLEFT, I_Ext().corners->topLeft, {{x, y}, {x + c, y}, {x, y + c}}},
        {QGSX_CORNER_TOPRIGHT, I_Ext().corners->topRight, {{x + W, y}, {x + W - c, y}, {x + W, y + c}}},
        {QGSX_CORNER_BOTTOMLEFT, I_Ext().corners->bottomLeft, {{x, y + H}, {x + c, y + H}, {x, y + H - c}}},
        {QGSX_CORNER_BOTTOMRIGHT, I_Ext().corners->bottomRight, {{x + W, y + H}, {x + W - c, y + H}, {x + W, y + H - c}}},
    };
    for (const Corner& corner : corners) {
        if (!(m_nStyleEx & corner.bit))
            continue;
        CRgn region;
        region.CreatePolygonRgn(corner.p, 3, ALTERNATE);
        CBrush brush(corner.colour);
        dc->FillRgn(&region, &brush);
        if (m_nStyleEx & QGSX_CORNER_EDGE) {
            CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
            CPen* old = dc->SelectObject(&pen);
            // Draws the slanted side of the triangle. LineTo leaves out its end point, so SetPixel
            // adds that pixel.
            dc->MoveTo(corner.p[2]);
            dc->LineTo(corner.p[1]);
            dc->SetPixel(corner.p[1], RGB(0, 0, 0));
            dc->SelectObject(old);
        }
    }
}

void CQorGridCell::I_PaintFrame(CDC* dc, int x, int y, int W, int H, double scale, int& L, int& T, int& R, int& B)
{
    const bool thick = (m_nStyle & QGS_THICKFRAME) != 0;
    // b moves the pen's centre inwards so that a thick line stays inside the cell: at scale 1 the
    // pen is 3 wide and b is 1, which covers pixels 0 to 2. d shortens the far ends. A scale below
    // 1 can bring the thin width to 0, which GDI draws as one pixel.
    const int b = thick ? (int)scale : 0, d = thick ? (int)(2 * scale) : 0;
    const int width = thick ? (int)(3 * scale) : (int)(1 * scale);
    const int m3 = (int)(3 * scale);
    COLORREF colour = m_crFrame;
    if (IsFlagSet(QGF_FOCUSFRAME) && m_pGrid)
        colour = m_pGrid->GetFocusFrameColor();
    // The insets tell the content painters how much the lines take from each side; a side without
    // a line stays at zero.
    L = T = R = B = 0;
    // The raised look replaces frame, diagonals and inner lines and leaves the insets at zero. One
    // nested rectangle is drawn per whole step of the scale, so three at 3.0.
    if (m_nStyle & QGS_RAISED3D) {
        for (int i = 0; i < (int)scale; ++i)
            dc->Draw3dRect(x + i, y + i, W - 2 * i, H - 2 * i, 0x00FFFFFF, 0x001E1E1E);
        return;
    }
    CPen pen(PS_SOLID, width, colour);
    CPen* old = dc->SelectObject(&pen);
    auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    if (m_nStyleEx & QGSX_DIAGONAL_DOWN)
        line(x, y, x + W, y + H - d - 1);
    if (m_nStyleEx & QGSX_DIAGONAL_UP)
        line(x + W, y, x, y + H - d - 1);
    if (m_nStyle & QGS_FRAME_TOP) {
        line(x + b, y + b, x + W - d, y + b);
        T = b + 1;
    }
    if (m_nStyle & QGS_FRAME_BOTTOM) {
        line(x + b, y + H - b - 1, x + W - d, y + H - b - 1);
        B = b + 1;
    }
    if (m_nStyle & QGS_FRAME_LEFT) {
        line(x + b, y + b, x + b, y + H - d);
        L = b + 1;
    }
    if (m_nStyle & QGS_FRAME_RIGHT) {
        line(x + W - b - 1, y + b, x + W - b - 1, y + H - d);
        R = b + 1;
    }
    // These offsets shorten an inner line where its neighbour exists, so that the two meet in a
    // corner and do not run on to the cell's edge.
    const int it = (m_nStyle & QGS_INNER_TOP) ? m3 : 0, ib = (m_nStyle & QGS_INNER_BOTTOM) ? m3 : 0;
    const int il = (m_nStyle & QGS_INNER_LEFT) ? m3 : 0, ir = (m_nStyle & QGS_INNER_RIGHT) ? m3 : 0;
    if (m_nStyle & QGS_INNER_TOP) {
        line(x + il, y + m3, x + W - ir, y + m3);
        // Adds to the outer inset: a thin top frame with an inner top line gives T = 1 + 3 = 4 at
        // scale 1.
        T += m3;
    }
    if (m_nStyle & QGS_INNER_RIGHT) {
        line(x + W - m3, y + it, x + W - m3, y + H - ib);
        R += m3;
    }
    if (m_nStyle & QGS_INNER_LEFT) {
        line(x + m3, y + it, x + m3, y + H - ib);
        L += m3;
    }
    if (m_nStyle & QGS_INNER_BOTTOM) {
        line(x + il, y + H - m3, x + W - ir, y + H - m3);
        B += m3;
    }
    // The local pen must be out of the DC before its destructor deletes it.
    dc->SelectObject(old);
}

void CQorGridCell::PrintCell(CDC* dc, int x, int y, double scale, bool plain)
{
    if (!dc || !dc->GetSafeHdc())
        return;
    // A connected cell takes its size from the grid at each painting, and W and H below are worked
    // out from it.
    if (IsFlagSet(QGF_CONNECTED) && m_pGrid) {
        CSize size = m_pGrid->GetConnectedSize(m_nX, m_nY);
        m_nWidth = size.cx;
        m_nHeight = size.cy;
    }
    if (!IsFlagSet(QGF_SHOWN))
        return;
    if (m_nStyleEx & QGSX_TREECELL) {
        PrintTreeCell(dc, x, y, scale, plain);
        return;
    }
    // A changed cell measures its text before it is painted.
    if (IsFlagSet(QGF_CHANGED) && m_pGrid) {
        // BlitCell copies out of m_pDrawDC once PrintCell returns, so the pointer has to be the
        // same after Refresh as before it.
        CDC* kept = m_pDrawDC;
        Refresh();
        m_pDrawDC = kept;
    }
    const int W = (int)(m_nWidth * scale), H = (int)(m_nHeight * scale);
    // With both bits the grid draws the whole cell and nothing below runs, neither background nor
    // frame, sort arrow or selection. With QGSX_OWNERDRAWN alone the cell goes on to I_PaintKind.
    if ((m_nStyleEx & QGSX_OWNERDRAWN) && (m_nStyleEx & QGSX_OWNERDRAWN_ALL)) {
        I_PaintOwnerDrawn(dc, x, y, W, H, scale, plain);
        return;
    }

    if (!m_pLogFont && m_pGrid)
        SetCellFont(m_pGrid->GetCellStdFont());
    CFont font;
    // The local font must be taken out of the DC before this method ends; oldFont stays null when
    // none was selected.
    CFont* oldFont = MakeCellFont(&font, scale) ? dc->SelectObject(&font) : nullptr;
    const COLORREF oldText = dc->GetTextColor();
    const int oldMode = dc->GetBkMode();

    if (m_pGrid)
        m_crSelection = m_pGrid->GetSelectionColor();
    const bool selected = IsFlagSet(QGF_SELECTED);
    // 0xFF000000 stands for no selection colour. Such a cell keeps its own background here and is
    // inverted at the end, after everything else is painted.
    COLORREF background = m_crBackground;
    if (plain)
        background = 0x00FFFFFF;
    else if (selected && m_crSelection != 0xFF000000)
        background = m_crSelection;
    dc->FillSolidRect(x, y, W, H, background);

    I_PaintCorners(dc, x, y, W, H, scale);
    int L, T, R, B;
    I_PaintFrame(dc, x, y, W, H, scale, L, T, R, B);

    dc->SetBkMode(TRANSPARENT);
    // A selection text colour with any bit in its high byte counts as not set, and the cell's own
    // colour stays.
    COLORREF text = m_crText;
    if (plain)
        text = 0;
    else if (selected && m_pGrid && !(m_pGrid->GetSelectionTextColor() & 0xFF000000))
        text = m_pGrid->GetSelectionTextColor();
    dc->SetTextColor(text);

    const UINT kinds = QGS_COMBO | QGS_LIST | QGS_CHECKBOX | QGS_BUTTON | QGS_BITMAP;
    const ULONGLONG kindsEx = QGSX_DATE | QGSX_OWNERDRAWN | QGSX_PROGRESS;
    // Only cells without any of these kinds go to I_PaintText. The others are painted even with
    // empty text, since a check box or a date shows something without it.
    if (!(m_nStyle & kinds) && !(m_nStyleEx & kindsEx)) {
        if (m_Text.GetSize() > 0)
            I_PaintText(dc, x, y, W, H, scale, L, T, R, B);
    } else {
        I_PaintKind(dc, x, y, W, H, scale, plain, L, T, R, B);
    }

    // The sort arrow of a title cell.
    if (scale == 1.0 && !(m_nStyleEx & QGSX_NOSORTARROW) && m_pGrid && m_pGrid->GetRows() > 1 && GetSortable() &&
        I_Ext().sortMode != 0) {
        // Fixed pixels will do, as the arrow is drawn at scale 1 only. In a cell 100 wide it spans
        // 86 to 96 with its tip at 91, inside the 19 pixels that I_PaintText keeps free when it
        // shortens text. Mode 1 points up, any other non-zero mode down.
        const int w = m_nWidth, mid = m_nHeight / 2;
        POINT p[3];
        if (I_Ext().sortMode == 1) {
            p[0] = {x + w - 4, y + mid + 5};
            p[1] = {x + w - 14, y + mid + 5};
            p[2] = {x + w - 9, y + mid - 5};
        } else {
            p[0] = {x + w - 4, y + mid - 5};
            p[1] = {x + w - 14, y + mid - 5};
            p[2] = {x + w - 9, y + mid + 5};
        }
        CRgn region;
        region.CreatePolygonRgn(p, 3, ALTERNATE);
        CBrush grey(0x00808080);
        dc->FillRgn(&region, &grey);
        // Two sides are white and the third black. The current position survives the change of
        // pen, so the last line closes the triangle from p[2]. Stock pens are not deleted.
        HGDIOBJ oldPen = ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(WHITE_PEN));
        dc->MoveTo(p[0]);
        dc->LineTo(p[1]);
        dc->LineTo(p[2]);
        ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(BLACK_PEN));
        dc->LineTo(p[0]);
        ::SelectObject(dc->GetSafeHdc(), oldPen);
    }

    // Without a selection colour a selected cell shows inverted.
    if (selected && m_crSelection == 0xFF000000)
        dc->PatBlt(x, y, W, H, DSTINVERT);

    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CQorGridCell::I_PaintText(CDC* dc, int x, int y, int W, int H, double scale, int L, int T, int R, int B)
{
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (m_pGrid && m_pGrid->GetAllowTabInEdit())
        format |= DT_EXPANDTABS;
    if (m_nStyle & QGS_ALIGN_CENTER)
        format |= DT_CENTER;
    else if (m_nStyle & QGS_ALIGN_RIGHT)
        format |= DT_RIGHT;
    if (m_nStyle & QGS_ALIGN_VCENTER)
        format |= DT_VCENTER;
    else if (m_nStyle & QGS_ALIGN_BOTTOM)
        format |= DT_BOTTOM;

    CStringArray kept;
    const bool breaking = (m_nStyle & QGS_TEXTBREAK) != 0;
    if (breaking) {
        // Breaking may rewrite m_Text for this painting only, so the unbroken lines are kept and
        // copied back at the end. The loop reads the size on each pass, so lines added meanwhile
        // are visited too.
        kept.Copy(m_Text);
        // Measured in the painting DC with the cell's font.
        CDC* drawDC = m_pDrawDC;
        m_pDrawDC = dc;
        for (int i = 0; i < (int)m_Text.GetSize(); ++i)
            TestForTextBreak(i);
        m_pDrawDC = drawDC;
    }

    const int lineHeight = I_LineHeight(dc);
    const int n = (int)m_Text.GetSize();
    const int halfBlock = (int)(n * 0.5 * lineHeight);
    const int m3 = (int)(3 * scale);
    const bool framework = !m_pGrid || m_pGrid->GetCalcFrameworkEnabled();
    const int m = framework ? m3 : 0;
    int saved = 0;
    // This setting brings both the margin m and the clip inside the frame. RestoreDC at the end
    // removes the clip, so nothing in between may return early.
    if (framework) {
        saved = dc->SaveDC();
        dc->IntersectClipRect(x + L, y + T, x + W - R, y + H - B);
    }
    // The width an ellipsis has to fit into: with W 100, insets of 1 and a margin of 3 a
    // left-aligned line gets 98 - 4 = 94, and 75 beside a sort arrow.
    int available = W - R - L;
    if (m_nStyle & QGS_ALIGN_LEFT)
        available -= m + 1;
    if ((m_nStyleEx & QGSX_ENDELLIPSIS) && GetSortable() && I_Ext().sortMode != 0 && m_pGrid && m_pGrid->GetRows() > 1)
        available -= 19;

    if (m_nStyleEx & (QGSX_ROTATE90 | QGSX_ROTATE270)) {
        // Upward text spreads to the right of its TextOut point and downward text to the left.
        // Downward lines therefore start one line height further right and are taken in reverse,
        // which puts the first line rightmost.
        const int dir = (m_nStyleEx & QGSX_ROTATE90) ? 1 : -1;
        const int total = n * lineHeight;
        int column;
        // With W 100 and two lines of 15 the centred block starts at 35. Upward lines are put at
        // 35 and 50, downward ones at 50 and 65, and both fill 35 to 65.
        if (m_nStyle & QGS_ALIGN_CENTER)
            column = W / 2 - total / 2;
        else if (m_nStyle & QGS_ALIGN_RIGHT)
            column = W - total - m - 1;
        else
            column = m + 1;
        if (dir == -1)
            column += lineHeight;
        for (int k = 0; k < n; ++k) {
            CString line = m_Text.GetAt(dir == 1 ? k : n - 1 - k);
            const int e = dc->GetTextExtent(line).cx;
            int vertical;
            // The point where the text begins, which is its lower end when it runs upwards. With H
            // 100 and an extent of 40 the centred start is 70 going up and 30 going down, and both
            // cover 30 to 70.
            if (m_nStyle & QGS_ALIGN_VCENTER)
                vertical = (e / 2) * dir + H / 2;
            else if (m_nStyle & QGS_ALIGN_BOTTOM)
                vertical = dir == 1 ? H - m - 1 : H - e - m - 1;
            else
                vertical = m + 1 + (dir == 1 ? e : 0);
            dc->TextOut(x + column + k * lineHeight, y + vertical, line);
        }
    } else if (m_nStyleEx2 & QGSX2_WORDWRAP) {
        // The lines are joined into one text so that DrawText can wrap it at the cell's width,
        // while their own breaks stay in force.
        CString all;
        for (int i = 0; i < n; ++i)
            all = i ? all + L"\r\n" + m_Text.GetAt(i) : m_Text.GetAt(i);
        UINT block = DT_WORDBREAK;
        if (m_nStyleEx & QGSX_ENDELLIPSIS)
            block |= DT_END_ELLIPSIS;
        if (m_nStyle & QGS_ALIGN_LEFT)
            block |= DT_LEFT;
        else if (m_nStyle & QGS_ALIGN_CENTER)
            block |= DT_CENTER;
        else
            block |= DT_RIGHT;
        CRect rect(x + m + 1, y + m + 1, x + W - m - 1, y + H - m - 1);
        dc->DrawText(all, &rect, block);
    } else {
        const CString decimal = m_pGrid ? m_pGrid->GetDecimalChar() : CString(L".");
        for (int i = 0; i < n; ++i) {
            CString line = m_Text.GetAt(i);
            // An empty line would measure zero high, yet as money it still shows 0.00, so it takes
            // the height of a sample text.
            const int cy = dc->GetTextExtent(line.IsEmpty() ? CString(L"Tp") : line).cy;
            int top;
            // The lines are placed as one block. With H 60, two lines of 15 and a margin of 3 the
            // centred tops are 14 and 29, the bottom-aligned ones 25 and 40. Bottom is also the
            // case when no vertical bit is set.
            if (m_nStyle & QGS_ALIGN_VCENTER)
                top = y + i * cy - halfBlock + H / 2 - 1;
            else if (m_nStyle & QGS_ALIGN_TOP)
                top = y + i * cy + m;
            else
                top = y + (i - n) * cy - m + H - 2;
            if (m_nStyleEx & QGSX_PERCENT) {
                int value = CStringHelper::ToInt(line);
                if (m_nStyleEx & QGSX_PERCENT_LIMIT) {
                    value = std::max(0, std::min(100, value));
                    CString limited;
                    limited.Format(L"%d", value);
                    // The limit changes the cell's text and not just its display: 130 is stored as
                    // 100. It goes into kept as well, or the copy back at the end would undo it.
                    m_Text.SetAt(i, limited);
                    if (breaking && i < kept.GetSize())
                        kept.SetAt(i, limited);
                }
                line.Format(L"%d%%", value);
            } else if (m_nStyleEx & QGSX_MONEY) {
                line = QorGridMoneyText(line, decimal, m_pGrid ? m_pGrid->GetCurrencyName() : CString(),
                                        (m_nStyleEx & QGSX_CURRENCY) != 0, (m_nStyleEx & QGSX_CURRENCY_FRONT) != 0);
            }
            // Each round trades the last four characters for three points, so the line gets one
            // shorter. The loop ends at four characters even if they are still too wide.
            if (m_nStyleEx & QGSX_ENDELLIPSIS)
                while (dc->GetTextExtent(line).cx > available && line.GetLength() >= 5)
                    line = line.Left(line.GetLength() - 4) + L"...";
            // Done after the shortening, so there is one star for each character that is left.
            if (m_nStyleEx & QGSX_PASSWORD)
                line = CString(L'*', line.GetLength());
            CRect rect(x + 1 + m, top, x + W - m - 1, top + cy);
            dc->DrawText(line, &rect, format);
        }
    }

    if (framework)
        dc->RestoreDC(saved);
    if (breaking)
        m_Text.Copy(kept);
}

void CQorGridCell::I_PaintBitmap(CDC* dc, int x, int y, int W, int H, double scale, int L, int T, int R, int B)
{
    BITMAP info = {};
    if (!I_Ext().bitmap->GetBitmap(&info))
        return;
    const int bw = info.bmWidth, bh = info.bmHeight;
    CDC memory;
    if (!memory.CreateCompatibleDC(nullptr))
        return;
    // GDI allows a bitmap in one DC at a time, so each branch has to end with it deselected.
    CBitmap* old = memory.SelectObject(I_Ext().bitmap);
    const int oldStretch = scale != 1.0 ? dc->SetStretchBltMode(HALFTONE) : 0;
    if (m_nStyle & QGS_BITMAP_STRETCH) {
        const int mode = dc->SetStretchBltMode(HALFTONE);
        dc->StretchBlt(x + L + 1, y + T + 1, W - R - L - 2, H - B - T - 2, &memory, 0, 0, bw, bh, SRCCOPY);
        dc->SetStretchBltMode(mode);
    } else if (m_nStyle & QGS_BITMAP_TRANSPARENT) {
        if (scale == 1.0) {
            dc->TransparentBlt(x + (W - bw) / 2, y + (H - bh) / 2, bw, bh, &memory, 0, 0, bw, bh, I_Ext().transparent);
        } else {
            // A copy and a one-bit mask, combined by three stretches.
            CDC copyDC, maskDC;
            CBitmap copy, mask;
            copyDC.CreateCompatibleDC(&memory);
            maskDC.CreateCompatibleDC(&memory);
            // Made to match memory, which holds the cell's bitmap. A fresh memory DC holds a
            // one-bit bitmap, and a copy compatible with that would lose the colours.
            copy.CreateCompatibleBitmap(&memory, bw, bh);
            mask.CreateBitmap(bw, bh, 1, 1, nullptr);
            CBitmap* oldCopy = copyDC.SelectObject(&copy);
            CBitmap* oldMask = maskDC.SelectObject(&mask);
            copyDC.BitBlt(0, 0, bw, bh, &memory, 0, 0, SRCCOPY);
            // Copying colour into one bit turns pixels of the source DC's background colour white
            // and all others black, so the mask becomes white where the picture is transparent.
            copyDC.SetBkColor(I_Ext().transparent);
            maskDC.BitBlt(0, 0, bw, bh, &copyDC, 0, 0, SRCCOPY);
            // A one-bit source is expanded with the target's text and background colours. They
            // must be black and white for the AND step to clear or keep whole pixels.
            const COLORREF oldBk = dc->SetBkColor(0x00FFFFFF), oldFore = dc->SetTextColor(0);
            // Centred in unscaled pixels and then scaled: width 100, bitmap 16 and scale 2 leave
            // 84 on each side of a picture 32 wide.
            const int px = x + (int)(((m_nWidth - bw) / 2) * scale), py = y + (int)(((m_nHeight - bh) / 2) * scale);
            const int sw = (int)(bw * scale), sh = (int)(bh * scale);
            // Where the mask is white the two inverting copies cancel out and the target stays.
            // Where it is black the AND clears the target and the last copy leaves the picture, so
            // the order is fixed.
            dc->StretchBlt(px, py, sw, sh, &copyDC, 0, 0, bw, bh, SRCINVERT);
            dc->StretchBlt(px, py, sw, sh, &maskDC, 0, 0, bw, bh, SRCAND);
            dc->StretchBlt(px, py, sw, sh, &copyDC, 0, 0, bw, bh, SRCINVERT);
            dc->SetBkColor(oldBk);
            dc->SetTextColor(oldFore);
            copyDC.SelectObject(oldCopy);
            maskDC.SelectObject(oldMask);
        }
    } else if (m_nStyleEx & QGSX_BITMAP_FIT) {
        // Released first, because DrawBitmapScaled gets the bitmap itself and could not select it
        // while this DC holds it. Clearing old skips the release at the end.
        memory.SelectObject(old);
        old = nullptr;
        CDrawTools::DrawBitmapScaled(dc, CRect(x + L, y + T, x + W - R, y + H - B), I_Ext().bitmap, m_crBackground, false,
                                     0);
    } else {
        const int sw = (int)(bw * scale), sh = (int)(bh * scale);
        // Scaled but not fitted: a bitmap larger than the cell gets a negative offset and is cut
        // by the clip that I_PaintKind has set.
        dc->StretchBlt(x + (W - sw) / 2, y + (H - sh) / 2, sw, sh, &memory, 0, 0, bw, bh, SRCCOPY);
    }
    if (scale != 1.0)
        dc->SetStretchBltMode(oldStretch);
    if (old)
        memory.SelectObject(old);
}

void CQorGridCell::I_PaintKind(CDC* dc, int x, int y, int W, int H, double scale, bool plain, int L, int T, int R,
                               int B)
{
    // SaveDC and RestoreDC enclose all kinds, so a branch may leave colours changed but must not
    // return early.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(x, y, x + W, y + H);
    const bool enabled = IsFlagSet(QGF_ENABLED);
    const int m3 = (int)(3 * scale);
    const CString first = m_Text.GetSize() > 0 ? m_Text.GetAt(0) : CString();

    // The first kind that matches wins. The bitmap style without a live bitmap falls through to
    // the other kinds.
    if ((m_nStyle & QGS_BITMAP) && I_Ext().bitmap && I_Ext().bitmap->GetSafeHandle()) {
        I_PaintBitmap(dc, x, y, W, H, scale, L, T, R, B);
    } else if (m_nStyle & QGS_COMBO) {
        const CString shown = I_Ext().curSel >= 0 && I_Ext().curSel < m_Text.GetSize() ? m_Text.GetAt(I_Ext().curSel) : CString();
        dc->TextOut(x + 4, y + 4, shown);
        // A cell higher than 24 shows a box of 21 at its top, and a lower one is filled: 40 gives
        // 21 and 22 gives 22, before scaling.
        const int W2 = (int)(m_nWidth * scale), H2 = (int)((m_nHeight > 24 ? 21 : m_nHeight) * scale);
        if (HTHEME theme = I_OpenTheme(L"ComboBox")) {
            const int state = enabled ? 1 : 4;
            RECT border = {x, y, x + W2, y + H2}, button = {x + W2 - 20, y, x + W2, y + H2};
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), CP_BORDER, state, &border, nullptr);
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), CP_DROPDOWNBUTTONRIGHT, state, &button, nullptr);
            ::CloseThemeData(theme);
            // The theme parts are painted over the text written above, so it is written again, now
            // in the colour of the enabled or disabled state.
            const COLORREF kept = dc->SetTextColor(enabled ? m_crText : ::GetSysColor(COLOR_GRAYTEXT));
            dc->TextOut(x + 4, y + 4, shown);
            dc->SetTextColor(kept);
        } else {
            dc->Draw3dRect(x, y, W2, H2, ::GetSysColor(COLOR_BTNSHADOW), 0x00FFFFFF);
            dc->Draw3dRect(x + 1, y + 1, W2 - 1, H2 - 1, ::GetSysColor(COLOR_BTNSHADOW), 0x00FFFFFF);
            dc->Draw3dRect(x + 2, y + 2, W2 - 3, H2 - 2, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DDKSHADOW));
            CRect arrow(x + W2 - 1 - (int)(::GetSystemMetrics(SM_CXHSCROLL) * scale), y + 3, x + W2 - 1, y + H2 - 1);
            dc->DrawFrameControl(&arrow, DFC_SCROLL, DFCS_SCROLLDOWN);
        }
    } else if (m_nStyle & QGS_LIST) {
        // The entries of the list box; a cell without one shows its own
        // lines as the entries.
        CStringArray entries;
        if (I_Ext().listBox && I_Ext().listBox->GetSafeHwnd()) {
            const int count = (int)I_Ext().listBox->SendMessage(LB_GETCOUNT);
            for (int i = 0; i < count; ++i) {
                CString entry;
                I_Ext().listBox->GetText(i, entry);
                entries.Add(entry);
            }
        } else {
            entries.Copy(m_Text);
        }
        const int entryHeight = dc->GetTextExtent(CString(L"qf")).cy;
        int used = 0;
        // An entry is begun while there is room, and the cell's clip cuts the last one. With H 60,
        // a margin of 3 and entries 16 high four are drawn, the last from 49 on.
        for (INT_PTR i = 0; i < entries.GetSize() && used < H - 2 * m3; ++i) {
            dc->TextOut(x + m3, y + m3 + used - 2, entries.GetAt(i));
            used += entryHeight;
        }
        if ((int)entries.GetSize() * entryHeight > H) {
            const int sw = (int)(::GetSystemMetrics(SM_CXHSCROLL) * scale);
            int ah = (int)(::GetSystemMetrics(SM_CYHSCROLL) * scale);
            // Arrow buttons that do not both fit shrink to half the cell each: 17 in a height of
            // 24 becomes 12.
            if (2 * ah > H)
                ah -= (2 * ah - H) / 2;
            dc->FillSolidRect(x + W - sw, y, sw, H, ::GetSysColor(COLOR_SCROLLBAR));
            CRect up(x + W - sw + 1, y + 1, x + W + 1, y + ah + 1), down(x + W - sw + 1, y + H - ah + 1, x + W + 1, y + H + 1);
            dc->DrawFrameControl(&up, DFC_SCROLL, DFCS_SCROLLUP);
            dc->DrawFrameControl(&down, DFC_SCROLL, DFCS_SCROLLDOWN);
        }
    } else if (m_nStyle & QGS_CHECKBOX) {
        const bool checked = IsFlagSet(QGF_CHECKED);
        const int s19 = (int)(19 * scale), s15 = (int)(15 * scale);
        if (HTHEME theme = I_OpenTheme(L"Button")) {
            const int h = (m_nStyle & QGS_ALIGN_TOP) ? s19 : H;
            RECT box = {x, y, x + s19, y + h};
            // States 1 and 4 are unchecked, normal and disabled; 5 and 8 are the same two for
            // checked.
            const int state = enabled ? (checked ? 5 : 1) : (checked ? 8 : 4);
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), BP_CHECKBOX, state, &box, nullptr);
            ::CloseThemeData(theme);
        } else {
            CRect box(x - 1, y + H / 2 - s15 / 2, x + s15 + m3 - 1, y + H / 2 + s15 / 2 - 1);
            dc->DrawFrameControl(&box, DFC_BUTTON,
                                 DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE));
        }
        const int ch = dc->GetTextExtent(first.IsEmpty() ? CString(L"Tp") : first).cy;
        const COLORREF kept = dc->GetTextColor();
        if (enabled) {
            dc->TextOut(x + s19, y + H / 2 - ch / 2 - 1, first);
        } else {
            // White first and grey over it, one pixel up and left, gives disabled text its
            // engraved look.
            dc->SetTextColor(0x00FFFFFF);
            dc->TextOut(x + s19, y + H / 2 - ch / 2 - 1, first);
            dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
            dc->TextOut(x + s19 - 1, y + H / 2 - ch / 2 - 2, first);
        }
        dc->SetTextColor(kept);
    } else if (m_nStyle & QGS_BUTTON) {
        // Not set back in this branch; RestoreDC at the end does that.
        dc->SetTextColor(0);
        if (HTHEME theme = I_OpenTheme(L"Button")) {
            RECT face = {x, y, x + W, y + H};
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), BP_PUSHBUTTON, enabled ? 1 : 4, &face, nullptr);
            ::CloseThemeData(theme);
        } else {
            dc->FillSolidRect(x, y, W, H, ::GetSysColor(COLOR_BTNFACE));
            dc->Draw3dRect(x, y, W - 1, H - 1, 0x00FFFFFF, ::GetSysColor(COLOR_BTNSHADOW));
            dc->Draw3dRect(x, y, W, H, 0x00FFFFFF, ::GetSysColor(COLOR_3DDKSHADOW));
        }
        const CSize label = dc->GetTextExtent(first);
        if (enabled) {
            dc->TextOut(x + W / 2 - label.cx / 2 - 1, y + H / 2 - label.cy / 2 - 1, first);
        } else {
            dc->SetTextColor(0x00FFFFFF);
            dc->TextOut(x + W / 2 - label.cx / 2 + 1, y + H / 2 - label.cy / 2 + 1, first);
            dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
            dc->TextOut(x + W / 2 - label.cx / 2, y + H / 2 - label.cy / 2, first);
        }
    } else if (m_nStyleEx & QGSX_DATE) {
        if (m_Text.GetSize() == 0) {
            // Painting fills an empty date cell for good: the moment is stored in m_Text, so later
            // paintings show the same one. s_pClock, when set, takes the place of the system
            // clock.
            const COleDateTime now = s_pClock ? s_pClock() : COleDateTime::GetCurrentTime();
            CDateTimeConverter converter;
            converter.SetFormat(GetDateTimeFormat().IsEmpty() ? CString(L"YYYY/DD/MM hh:mm") : GetDateTimeFormat());
            m_Text.Add(converter.ConvertToFormat(converter.ConvertToReverseDirect(now)));
        }
        dc->TextOut(x + 4, y + 1, m_Text.GetAt(0));
        if (HTHEME theme = I_OpenTheme(L"Datepicker")) {
            RECT button = {x + W - (int)((::GetSystemMetrics(SM_CXSIZE) + 2) * scale), y, x + W, y + H};
            COLORREF fill = IsFlagSet(QGF_SELECTED) && m_crSelection != 0xFF000000 ? m_crSelection : m_crBackground;
            // Clears the strip below the button, since a long date may run into it. Without a
            // theme neither strip nor button is drawn.
            dc->FillSolidRect(&button, plain ? 0x00FFFFFF : fill);
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), DP_DATEBORDER, 1, &button, nullptr);
            ::DrawThemeBackground(theme, dc->GetSafeHdc(), DP_SHOWCALENDARBUTTONRIGHT, 1, &button, nullptr);
            ::CloseThemeData(theme);
        }
    } else if (m_nStyleEx & QGSX_OWNERDRAWN) {
        I_PaintOwnerDrawn(dc, x, y, W, H, scale, plain);
    } else if (m_nStyleEx & QGSX_PROGRESS) {
        DrawProgress(dc, scale, x, y);
    }
    dc->RestoreDC(saved);
}

void CQorGridCell::DrawProgress(CDC* dc, double scale, int x, int y)
{
    if (!dc)
        return;
    const int b = (int)scale, w = (int)(m_nWidth * scale), h = (int)(m_nHeight * scale);
    const int m2 = (int)(2 * scale), m5 = (int)(5 * scale);
    CRect bar(x + m2, y + m2, x + w - m2, y + h - m2);
    // The bar is at most 16 scaled pixels high, however high the cell. At scale 1 it runs from 2
    // to 18, and textTop centres the label on 10.
    bar.bottom = std::min((int)bar.bottom, (int)bar.top + (int)(16 * scale));
    const CSize full = dc->GetTextExtent(CString(L"100%"));
    const int textTop = (int)(10 * scale) - full.cy / 2;

    CString number = m_Text.GetSize() > 0 ? m_Text.GetAt(0) : CString(L"0");
    number.Trim();
    number.Replace(L",", L".");
    // Text that is no number counts as 0, and values are held within 0 to 100: 45,7 becomes 45.7
    // with the label 45%, and 250 becomes 100.
    const double value = std::max(0.0, std::min(100.0, _wtof(number)));
    CString label;
    label.Format(L"%d%%", (int)value);

    const bool withLabel = (m_nStyleEx & QGSX_PROGRESS_TEXT) != 0;
    int labelX = 0;
    if (withLabel) {
        // The width of the longest label is set aside whatever the value, so bars in cells of
        // equal width stay equally long. With w 200 and p 30 right alignment puts the label at 165
        // and ends the bar at 163.
        const int p = full.cx;
        if (m_nStyle & QGS_ALIGN_RIGHT) {
            labelX = w - p - m5;
            bar.right -= p + m5;
        } else if (m_nStyle & QGS_ALIGN_LEFT) {
            labelX = m5;
            bar.left += p + m5;
        } else {
            labelX = (bar.Width() - dc->GetTextExtent(label).cx) / 2;
        }
    }
    const bool themed = (m_nStyleEx & QGSX_PROGRESS_THEMED) != 0;
    if (!themed) {
        if (m_nStyleEx & QGSX_PROGRESS_3D)
            dc->Draw3dRect(&bar, 0x00606060, 0x00E0E0E0);
        else
            dc->Draw3dRect(&bar, m_crFrame, m_crFrame);
    }
    bar.DeflateRect(b, b);
    // Measured inside the border: at scale 1 a cell 200 wide without a label leaves 194, and 45.7
    // percent of that fills 88.
    const int fill = (int)((bar.Width() / 100.0) * value);
    // A themed bar whose theme cannot be opened gets the solid fill below.
    HTHEME theme = themed ? I_OpenTheme(L"Progress") : nullptr;
    if (theme) {
        ::DrawThemeBackground(theme, dc->GetSafeHdc(), PP_BAR, 0, &bar, nullptr);
        RECT filled = {bar.left, bar.top, bar.left + fill, bar.bottom};
        ::DrawThemeBackground(theme, dc->GetSafeHdc(), PP_FILL, 1, &filled, nullptr);
        ::CloseThemeData(theme);
    } else {
        dc->FillSolidRect(bar.left, bar.top, fill, bar.Height(), ::GetSysColor(COLOR_HIGHLIGHT));
    }
    if (withLabel) {
        const COLORREF text = dc->GetTextColor();
        // A centred label lies across the fill and the empty part, so a copy in the inverse colour
        // is set behind it, up and to the left.
        if (m_nStyle & QGS_ALIGN_CENTER) {
            dc->SetTextColor(text ^ 0x00FFFFFF);
            dc->TextOut(x + labelX - b, y + textTop - b, label);
            dc->SetTextColor(text);
        }
        dc->TextOut(x + labelX, y + textTop, label);
    }
}

// ---- into the grid's pictures ------------------------------------------------

void CQorGridCell::DrawCellQuick()
{
    // Paints into the draw DC only; BlitCell is what copies to the main DC.
    if (!IsFlagSet(QGF_SHOWN) || !m_pGrid)
        return;
    if (IsFlagSet(QGF_CONNECTED)) {
        CSize size = m_pGrid->GetConnectedSize(m_nX, m_nY);
        m_nWidth = size.cx;
        m_nHeight = size.cy;
    }
    // The draw DC is asked for by size, so a connected cell has to be measured before this call.
    m_pDrawDC = m_pGrid->GetDrawDC(m_nWidth, m_nHeight);
    if (m_pDrawDC && m_nWidth > 0 && m_nHeight > 0)
        PrintCell(m_pDrawDC, 0, 0, 1.0, false);
}

void CQorGridCell::DrawCell()
{
    DrawCellQuick();
    // Runs even when DrawCellQuick left early because the cell is not shown.
    if (m_pGrid)
        m_pGrid->ArangeContent();
}

void CQorGridCell::CheckExStyle()
{
    // Set before the painting, because PrintCell calls Refresh only for a cell with this flag.
    SetFlag(QGF_CHANGED, true);
    DrawCellQuick();
}

void CQorGridCell::BlitCell()
{
    CQorGridCell* cell = this;
    // A covered cell paints its master; a chain of covered cells ends at
    // the first cell drawn by itself.
    for (int guard = 0; cell && !cell->IsFlagSet(QGF_SHOWN); ++guard) {
        // Ends a chain that runs in a circle: after 65 steps nothing is painted.
        if (!m_pGrid || guard > 64)
            return;
        // Swapped before the range check when the grid is flipped, so that check and lookup use
        // the same order.
        int mx = cell->GetMasterX(), my = cell->GetMasterY();
        if (m_pGrid->GetRowColFlip())
            std::swap(mx, my);
        if (mx < 0 || my < 0 || mx >= m_pGrid->GetCols() || my >= m_pGrid->GetRows())
            return;
        cell = m_pGrid->GetStoredCell(mx, my);
    }
    if (!cell || !cell->m_pGrid)
        return;
    // From here on only the cell that was found counts; the size and position of a covered cell
    // are not used.
    CQorGrid* grid = cell->m_pGrid;
    CDC* main = grid->GetMainDC();
    if (!main)
        return;
    if (cell->IsFlagSet(QGF_CONNECTED)) {
        CSize size = grid->GetConnectedSize(cell->m_nX, cell->m_nY);
        cell->m_nWidth = size.cx;
        cell->m_nHeight = size.cy;
    }
    cell->m_pDrawDC = grid->GetDrawDC(cell->m_nWidth, cell->m_nHeight);
    if (!cell->m_pDrawDC)
        return;
    cell->PrintCell(cell->m_pDrawDC, 0, 0, 1.0, false);
    // The flag is asked again because PrintCell may have run Refresh; a cell no longer shown is
    // not copied.
    if (!cell->IsFlagSet(QGF_SHOWN))
        return;
    int sx = 0, sy = 0;
    grid->GetScrollPosition(sx, sy);
    // A fixed axis ignores the scrolling: position 300 scrolled by 120 lands at 180, while a cell
    // fixed in X stays at 300.
    const int left = cell->m_nPosX - (cell->IsFlagSet(QGF_FIXED_X) ? 0 : sx);
    const int top = cell->m_nPosY - (cell->IsFlagSet(QGF_FIXED_Y) ? 0 : sy);
    main->BitBlt(left, top, cell->m_nWidth, cell->m_nHeight, cell->m_pDrawDC, 0, 0, SRCCOPY);
}
