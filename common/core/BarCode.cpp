/*
 * Turns texts into strings of "1" (dark) and "0" (light) modules and paints them as filled
 * rectangles on a device context. EAN-13 picks its patterns from three digit tables, Code 128
 * expands a table of bar widths, and QR symbols come ready made from the QR library. Each drawing
 * method first whitens the whole rectangle, then works inside the margins of InnerRect with a
 * whole number of pixels per module. Where a font is selected, the old one is put back before the
 * new one is deleted.
 */
#include "CmnPch.h"
#include "BarCode.h"
#include "QrEncode.h"
#include "StringHelper.h"
#include <map>

namespace {

// Code set B: a character's position is its symbol value.
const CString g_Code128Chars =
    L" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// Bar and space widths of the symbol values 0 to 107 (105: start C, 106: stop
// with its final bar, 107: reverse stop).
const char* const g_Code128Widths[108] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112", "211133"};

// These are indexes into the width table, and the start values are also the initial value of the
// check sum.
const int kStartB = 104, kStartC = 105, kStop = 106;

// Expands a width text into modules, starting with a bar and alternating with spaces: "212222"
// becomes 11 0 11 00 11 00, eleven modules. The value is not checked here, so callers must keep it
// within 0 to 107.
CString ModulesOf(int value)
{
    CString out;
    const char* w = g_Code128Widths[value];
    for (int i = 0; w[i]; i++)
        for (int k = 0; k < w[i] - '0'; k++)
            out += (i % 2 == 0) ? L'1' : L'0';
    return out;
}

// The data symbols as module texts, for code set C.
const std::map<int, CString> g_Code128Modules = [] {
    // Holds 0 to 102, which covers both the digit pairs 00 to 99 and every remainder of the check
    // sum modulo 103, so the at() lookups below find their key.
    std::map<int, CString> m;
    for (int v = 0; v <= 102; v++)
        m[v] = ModulesOf(v);
    return m;
}();
const CString g_Code128StartC = L"11010011100";
const CString g_Code128Stop = L"1100011101011";

const char* const g_EanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                "0110001", "0101111", "0111011", "0110111", "0001011"};
// Each G pattern is the R pattern of the same digit read backwards, and each R pattern is the L
// pattern with dark and light exchanged. A change to one table must be carried into the others.
const char* const g_EanG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const g_EanR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                "1001110", "1010000", "1000100", "1001000", "1110100"};
// The first digit of an EAN-13 code has no bars of its own. It selects a row here, and the row
// says for each of the next six digits whether the L ("o") or the G ("E") pattern is used.
const char* const g_EanParity[10] = {"oooooo", "ooEoEE", "ooEEoE", "ooEEEo", "oEooEE",
                                     "oEEooE", "oEEEoo", "oEoEoE", "oEoEEo", "oEEoEo"};

// Margins of every code: a twentieth of the width left and right, a tenth of
// the height at the top and the bottom.
CRect InnerRect(const CRect& rect)
{
    CRect inner = rect;
    inner.DeflateRect(rect.Width() / 20, rect.Height() / 10);
    return inner;
}

// A negative height asks for the character height rather than the cell height. The caller must
// deselect the font before deleting it.
void MakeArial(CFont& font, int height)
{
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

} // namespace

// A value outside the table appends nothing, which keeps ModulesOf within its bounds.
void CBarCode::Add128BinSequence(CString& modules, int value)
{
    if (value < 0 || value > 107)
        return;
    modules += ModulesOf(value);
}

void CBarCode::CreateBarCodeEAN13(CString code, CDC* dc, CRect rect, bool showText, bool spacedText,
                                  bool hideCheckDigit, bool hideLeadingZeros)
{
    if (!dc)
        return;
    dc->FillSolidRect(&rect, RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    CRect inner = InnerRect(rect);

    CFont font;
    MakeArial(font, -std::min(inner.Width() / 14, inner.Height() / 6));
    CFont* oldFont = dc->SelectObject(&font);

    // A full 13-digit code loses its last digit here and gets it back computed: 5901234123457 is
    // cut to 590123412345. A short code such as 123 is filled with zeros on the left.
    if (code.GetLength() > 12)
        code = code.Left(12);
    while (code.GetLength() < 12)
        code = L"0" + code;
    int d[13];
    for (int i = 0; i < 12; i++) {
        wchar_t c = code[i];
        // A character that is no digit counts as 0 and does not stop the drawing.
        d[i] = (c >= L'0' && c <= L'9') ? c - L'0' : 0;
    }
    // The weights are 1 and 3 in turn from the left. For 400638133393 the sum is 20 + 3 * 23 = 89,
    // so the check digit is 10 - 9 = 1. The outer modulo turns a 10 into 0 when the sum ends in 0.
    int sum = 0;
    for (int i = 0; i < 12; i++)
        sum += (i % 2) ? 3 * d[i] : d[i];
    d[12] = (10 - sum % 10) % 10;

    // The parts add up to 3 + 6 * 7 + 5 + 6 * 7 + 3 = 95 modules, the number the module width and
    // the guard positions below rely on.
    CString modules = L"101";
    for (int i = 1; i <= 6; i++)
        modules += g_EanParity[d[0]][i - 1] == 'o' ? g_EanL[d[i]] : g_EanG[d[i]];
    modules += L"01010";
    for (int i = 7; i <= 12; i++)
        modules += g_EanR[d[i]];
    modules += L"101";

    CSize digit = dc->GetTextExtent(CString(L"0"));
    // With the digits set under the bars, the first one stands to the left of the first guard, so
    // the bars move right by one digit width.
    int r = (showText && !spacedText) ? digit.cx : 0;
    // Rounded down to whole pixels: a width of 360 gives 3 pixels a module, 285 in all, and the
    // rest stays white at the right.
    int m = (inner.Width() - r) / 95;
    int barHeight = inner.Height() - (showText ? digit.cy : 0);
    for (int k = 0; k < modules.GetLength(); k++) {
        // Modules 0 to 2, 45 to 49 and 92 to 94 are the left, middle and right guards. They reach
        // half a digit height below the data bars, except with spaced text.
        bool guard = k <= 2 || (k >= 45 && k <= 49) || k >= 92;
        int h = barHeight + ((!spacedText && (guard || !showText)) ? digit.cy / 2 : 0);
        dc->FillSolidRect(inner.left + r + k * m, inner.top, m, h,
                          modules[k] == L'1' ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }

    if (showText) {
        // 13 stands for twelve zeros; hiding leading zeros then drops all twelve, but the check
        // digit is exempt.
        int firstNonZero = 13;
        for (int i = 0; i < 12; i++)
            if (d[i] != 0) {
                firstNonZero = i;
                break;
            }
        int y = inner.top + barHeight;
        int w1 = dc->GetTextExtent(CString(L"0 ")).cx;
        int w13 = dc->GetTextExtent(CString(L"0 0 0 0 0 0 0 0 0 0 0 0 0")).cx;
        for (int i = 0; i <= 12; i++) {
            if (i == 12 && hideCheckDigit)
                continue;
            if (hideLeadingZeros && i < firstNonZero && i < 12)
                continue;
            CString text;
            text.Format(L"%d", d[i]);
            int x;
            // Spaced digits advance by the width of "0 " in a line centred as a whole. Otherwise
            // each digit is centred under its own seven modules: digit 1 covers modules 3 to 9, so
            // its centre is 7 * 1 - 1 = 6. From digit 7 on, the five modules of the middle guard
            // are added.
            if (spacedText)
                x = inner.left + i * w1 - w13 / 2 + inner.Width() / 2;
            else if (i == 0)
                x = inner.left;
            else
                x = inner.left + r + (7 * i - 1) * m + (i > 6 ? 5 * m : 0) - dc->GetTextExtent(text).cx / 2;
            dc->TextOut(x, y, text);
        }
    }
    // GDI does not delete a font that is still selected, so the old one goes back first.
    dc->SelectObject(oldFont);
    font.DeleteObject();
}

bool CBarCode::CreateCode128(CString text, CDC* dc, CRect rect, bool showText, CRect* barRect)
{
    // Emptied before the first test, so a call that fails leaves an empty rectangle.
    if (barRect)
        barRect->SetRectEmpty();
    if (!dc)
        return false;
    dc->FillSolidRect(&rect, RGB(255, 255, 255));
    CRect inner = InnerRect(rect);

    if (CStringHelper::IsNumber(text)) {
        text.Trim();
        // Code set C packs two digits into one symbol, so an odd count gets a leading zero: 123 is
        // encoded as 0123.
        if (text.GetLength() % 2)
            text = L"0" + text;
        CString modules = L"0000000000" + g_Code128StartC;
        // The check sum is the start value plus each symbol value times its position from 1. For
        // 1234 it is 105 + 1 * 12 + 2 * 34 = 185, and 185 % 103 = 82 is the check symbol.
        int check = kStartC;
        for (int i = 0; i < text.GetLength() / 2; i++) {
            int value = (int)CStringHelper::ToDWord(text.Mid(i * 2, 2));
            check += (i + 1) * value;
            modules += g_Code128Modules.at(value);
        }
        modules += g_Code128Modules.at(check % 103);
        modules += g_Code128Stop;
        modules += L"0000000000";
        for (int k = 0; k < modules.GetLength(); k++)
            dc->FillSolidRect(inner.left + k, inner.top, 1, inner.Height(),
                              modules[k] == L'1' ? RGB(0, 0, 0) : RGB(255, 255, 255));
        if (barRect)
            barRect->SetRect(inner.left, inner.top, inner.left + modules.GetLength(), inner.bottom);
        return true;
    }

    // Ten light modules on either side form the quiet zone; they count towards the width and lie
    // inside barRect.
    CString modules = L"0000000000";
    Add128BinSequence(modules, kStartB);
    int check = kStartB;
    for (int i = 0; i < text.GetLength(); i++) {
        // For AB the positions are 33 and 34, so the check sum is 104 + 33 + 2 * 34 = 205 and the
        // check symbol 102. A character not in the table ends the call with the rectangle already
        // whitened but no bars drawn.
        int value = g_Code128Chars.Find(text[i]);
        if (value < 0)
            return false;
        check += (i + 1) * value;
        Add128BinSequence(modules, value);
    }
    Add128BinSequence(modules, check % 103);
    Add128BinSequence(modules, kStop);
    modules += L"0000000000";

    int count = modules.GetLength();
    if (inner.Width() < count)
        return false;
    // Whole pixels per module, with the remainder split between both sides: 77 modules in 82
    // pixels give m = 1 and a shift of 2.
    int m = inner.Width() / count;
    int x0 = inner.left + (inner.Width() - m * count) / 2;

    CFont font;
    // The text grows in steps of 12 for each full 200 pixels of width. Below 200 the height is 0,
    // for which GDI chooses a default size.
    MakeArial(font, -12 * (inner.Width() / 200));
    CFont* oldFont = dc->SelectObject(&font);
    int barHeight = inner.Height();
    if (showText) {
        CSize extent = dc->GetTextExtent(text);
        // The bars give up the text's height and a quarter of it as a gap, so the text at the
        // bottom edge does not touch them.
        barHeight -= extent.cy + extent.cy / 4;
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        dc->TextOut(inner.left + (inner.Width() - extent.cx) / 2, inner.bottom - extent.cy, text);
    }
    for (int k = 0; k < count; k++)
        if (modules[k] == L'1')
            dc->FillSolidRect(x0 + k * m, inner.top, m, barHeight, RGB(0, 0, 0));
    if (barRect)
        barRect->SetRect(x0, inner.top, x0 + m * count, inner.top + barHeight);
    dc->SelectObject(oldFont);
    font.DeleteObject();
    return true;
}

bool CBarCode::CreateQRCode(CString text, CDC* dc, CRect rect, int mode, int level, int version)
{
    if (!dc)
        return false;
    dc->FillSolidRect(&rect, RGB(255, 255, 255));
    CRect inner = InnerRect(rect);

    char* ansi = CStringHelper::MakeAnsi(text, true, 1252);
    // The final 1 keeps upper and lower case apart. A null result means that the library could not
    // encode the text with these settings.
    QRcode* code = QRcode_encodeString(ansi, version, (QRecLevel)level, (QRencodeMode)mode, 1);
    delete[] ansi;
    QRcode_clearCache();
    if (!code)
        return false;

    // The symbol is square and code->width counts modules: 48 pixels for 21 modules give 2 each,
    // while 18 pixels give 0 and nothing is drawn.
    int s = std::min(inner.Width(), inner.Height()) / code->width;
    if (s >= 1) {
        // Only the lowest bit of a data byte is the colour; the others describe the module's role
        // and must be masked out.
        for (int y = 0; y < code->width; y++)
            for (int x = 0; x < code->width; x++)
                dc->FillSolidRect(inner.left + x * s, inner.top + y * s, s, s,
                                  (code->data[y * code->width + x] & 1) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    QRcode_free(code);
    // A symbol too large for the rectangle is not drawn, and that is no success.
    return s >= 1;
}
