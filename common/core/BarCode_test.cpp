#include "CmnPch.h"
#include "BarCode.h"
#include "QrEncode.h"
#include <gtest/gtest.h>
#include <fstream>
#include <string>

namespace {

// A white 32-bit memory surface with a CDC on it.
class Surface
{
public:
    Surface(int width, int height) : m_Width(width), m_Height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_Bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, (void**)&m_Bits, nullptr, 0);
        m_Dc.CreateCompatibleDC(nullptr);
        m_Old = ::SelectObject(m_Dc.GetSafeHdc(), m_Bitmap);
        m_Dc.FillSolidRect(0, 0, width, height, RGB(0xC0, 0xC0, 0xC0));
    }
    ~Surface()
    {
        ::SelectObject(m_Dc.GetSafeHdc(), m_Old);
        m_Dc.DeleteDC();
        ::DeleteObject(m_Bitmap);
    }
    CDC* Dc() { return &m_Dc; }
    bool Black(int x, int y)
    {
        ::GdiFlush();
        return (m_Bits[y * m_Width + x] & 0xFFFFFF) == 0;
    }
    // Length of the dark run in column x from row y down.
    int DarkRunDown(int x, int y)
    {
        int n = 0;
        while (y + n < m_Height && Black(x, y + n))
            n++;
        return n;
    }
    bool SaveBmp(const std::wstring& path)
    {
        ::GdiFlush();
        BITMAPFILEHEADER file = {};
        BITMAPINFOHEADER info = {};
        info.biSize = sizeof(info);
        info.biWidth = m_Width;
        info.biHeight = -m_Height;
        info.biPlanes = 1;
        info.biBitCount = 32;
        info.biCompression = BI_RGB;
        DWORD bytes = (DWORD)(m_Width * m_Height * 4);
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof(file) + sizeof(info);
        file.bfSize = file.bfOffBits + bytes;
        std::ofstream out(path.c_str(), std::ios::binary);
        out.write((const char*)&file, sizeof(file));
        out.write((const char*)&info, sizeof(info));
        out.write((const char*)m_Bits, bytes);
        out.close();
        return out.good();
    }

private:
    int m_Width, m_Height;
    HBITMAP m_Bitmap = nullptr;
    HGDIOBJ m_Old = nullptr;
    DWORD* m_Bits = nullptr;
    CDC m_Dc;
};

} // namespace

TEST(BarCode, Code128SetBRefusesWhatItCannotDraw)
{
    CBarCode bar;
    Surface s(400, 100);
    CRect barRect(1, 2, 3, 4);
    // A tab and an umlaut lie outside code set B.
    EXPECT_FALSE(bar.CreateCode128(L"A\tB", s.Dc(), CRect(0, 0, 400, 100), false, &barRect));
    EXPECT_TRUE(barRect.IsRectEmpty());
    EXPECT_FALSE(bar.CreateCode128(L"M\u00e4rz", s.Dc(), CRect(0, 0, 400, 100), false, nullptr));
    // "AB": 10 + 11 start + 2*11 + 11 check + 13 stop + 10 = 77 modules.
    EXPECT_FALSE(bar.CreateCode128(L"AB", s.Dc(), CRect(0, 0, 80, 100), false, nullptr));
    EXPECT_TRUE(bar.CreateCode128(L"AB", s.Dc(), CRect(0, 0, 90, 100), false, nullptr));
    EXPECT_FALSE(bar.CreateCode128(L"AB", nullptr, CRect(0, 0, 400, 100), false, &barRect));
}

// A wide, low label keeps its height: the margins are a twentieth of the
// width at the sides and a tenth of the height at the top and the bottom.
TEST(BarCode, MarginsKeepTheHeightOfAWideLabel)
{
    CBarCode bar;
    Surface s(600, 60);
    CRect barRect;
    ASSERT_TRUE(bar.CreateCode128(L"1234", s.Dc(), CRect(0, 0, 600, 60), false, &barRect));
    EXPECT_EQ(barRect, CRect(30, 6, 30 + 10 + 11 + 2 * 11 + 11 + 13 + 10, 54));
    // The start symbol's first bar (two modules) after ten light modules.
    EXPECT_FALSE(s.Black(39, 30));
    EXPECT_TRUE(s.Black(40, 30));
    EXPECT_TRUE(s.Black(41, 30));
    EXPECT_EQ(s.DarkRunDown(40, 0), 0);
    EXPECT_EQ(s.DarkRunDown(40, 6), 48);

    ASSERT_TRUE(bar.CreateCode128(L"AB", s.Dc(), CRect(0, 0, 600, 60), false, &barRect));
    EXPECT_EQ(barRect.top, 6);
    EXPECT_EQ(barRect.Height(), 48);
    int m = 540 / 77;
    EXPECT_EQ(barRect.Width(), 77 * m);
    EXPECT_EQ(barRect.left, 30 + (540 - 77 * m) / 2);

    ASSERT_TRUE(bar.CreateQRCode(L"ABC", s.Dc(), CRect(0, 0, 600, 60), 2, 0, 0));
    // 48 / 21 = 2 pixels a module, from (30, 6): the finder's corner.
    EXPECT_TRUE(s.Black(30, 6));
    EXPECT_TRUE(s.Black(31, 7));
    EXPECT_FALSE(s.Black(29, 6));
    EXPECT_FALSE(s.Black(32, 8)); // the finder's light ring
    EXPECT_EQ(s.DarkRunDown(30, 6), 14);
}

TEST(BarCode, QrCodeResults)
{
    CBarCode bar;
    Surface s(300, 300);
    EXPECT_FALSE(bar.CreateQRCode(L"ABC", s.Dc(), CRect(0, 0, 300, 300), 0, 0, 0));
    EXPECT_FALSE(bar.CreateQRCode(L"ABC", s.Dc(), CRect(0, 0, 300, 300), 1, 0, 0));
    EXPECT_FALSE(bar.CreateQRCode(L"ABC", nullptr, CRect(0, 0, 300, 300), 2, 0, 0));
    // 21 modules do not fit 18 pixels: nothing drawn, no success.
    EXPECT_FALSE(bar.CreateQRCode(L"ABC", s.Dc(), CRect(0, 0, 20, 20), 2, 0, 0));
    EXPECT_TRUE(bar.CreateQRCode(L"ABC", s.Dc(), CRect(0, 0, 300, 300), 2, 0, 0));
    // 240 / 21 = 11 pixels a module; the finder is 7 modules tall.
    EXPECT_EQ(s.DarkRunDown(15, 30), 77);
    EXPECT_TRUE(bar.CreateQRCode(L"ABC", s.Dc(), CRect(0, 0, 300, 300), 3, 3, 0));
}

TEST(BarCode, Ean13Geometry)
{
    CBarCode bar;
    Surface s(400, 200);
    bar.CreateBarCodeEAN13(L"400638133393", s.Dc(), CRect(0, 0, 400, 200), false, false, false, false);
    // Inner rectangle (20, 20)-(380, 180), module width 360 / 95 = 3. Without
    // text every module is as tall as the inner rectangle plus half a digit
    // height, guards and data alike.
    int guard = s.DarkRunDown(20 + 1, 20);
    int data = s.DarkRunDown(20 + 3 * 94 + 1, 20);
    EXPECT_GT(guard, 160);
    EXPECT_EQ(guard, data);
    EXPECT_FALSE(s.Black(20 + 3 * 1 + 1, 30)); // "101": the light module
    // With text the data bars end a digit height above the guards' end.
    bar.CreateBarCodeEAN13(L"400638133393", s.Dc(), CRect(0, 0, 400, 200), true, false, false, false);
    CSize digit;
    {
        CFont font;
        font.CreateFont(-std::min(360 / 14, 160 / 6), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        L"Arial");
        CFont* old = s.Dc()->SelectObject(&font);
        digit = s.Dc()->GetTextExtent(CString(L"0"));
        s.Dc()->SelectObject(old);
    }
    int r = digit.cx, m = (360 - r) / 95;
    EXPECT_EQ(s.DarkRunDown(20 + r + 1, 20), 160 - digit.cy + digit.cy / 2);
    // The data bars between the guards end at the bar height.
    int tallest = 0;
    for (int k = 3; k < 45; k++)
        tallest = std::max(tallest, s.DarkRunDown(20 + r + k * m + 1, 20));
    EXPECT_EQ(tallest, 160 - digit.cy);
}

// Writes every kind of code as a BMP picture with the text it must decode
// to, for zbarimg on the Linux side (barcode_check.py).
TEST(BarCodeExport, Pictures)
{
    const wchar_t* dir = _wgetenv(L"KELMIO_BARCODE_DIR");
    if (!dir)
        GTEST_SKIP() << "run by barcode_check.py";
    struct Case
    {
        const char* name;
        int kind; // 0 EAN-13, 1 Code 128, 2 QR
        const wchar_t* text;
        const char* expect;
        int level, version;
    } cases[] = {
        {"ean_400638133393", 0, L"400638133393", "EAN-13:4006381333931", 0, 0},
        {"ean_123", 0, L"123", "EAN-13:0000000001236", 0, 0},
        {"ean_13digits", 0, L"5901234123457", "EAN-13:5901234123457", 0, 0},
        {"c128_1234", 1, L"1234", "CODE-128:1234", 0, 0},
        {"c128_123", 1, L"123", "CODE-128:0123", 0, 0},
        {"c128_AB", 1, L"AB", "CODE-128:AB", 0, 0},
        {"c128_text", 1, L"Kelmio Label #42 {x}", "CODE-128:Kelmio Label #42 {x}", 0, 0},
        {"qr_ABC", 2, L"ABC", "QR-Code:ABC", 0, 0},
        {"qr_url_H", 2, L"http://127.0.0.1/label?id=4711", "QR-Code:http://127.0.0.1/label?id=4711", 3, 0},
        {"qr_v10_M", 2, L"1234567890 ABCDEF abcdef", "QR-Code:1234567890 ABCDEF abcdef", 1, 10},
    };
    std::ofstream manifest((std::wstring(dir) + L"\\expected.txt").c_str(), std::ios::binary);
    CBarCode bar;
    for (const Case& c : cases) {
        Surface s(c.kind == 2 ? 400 : 600, c.kind == 2 ? 400 : 260);
        CRect rect(0, 0, c.kind == 2 ? 400 : 600, c.kind == 2 ? 400 : 260);
        if (c.kind == 0)
            bar.CreateBarCodeEAN13(c.text, s.Dc(), rect, true, false, false, false);
        else if (c.kind == 1)
            ASSERT_TRUE(bar.CreateCode128(c.text, s.Dc(), rect, true, nullptr)) << c.name;
        else
            ASSERT_TRUE(bar.CreateQRCode(c.text, s.Dc(), rect, 2, c.level, c.version)) << c.name;
        std::wstring file = std::wstring(dir) + L"\\" + std::wstring(c.name, c.name + strlen(c.name)) + L".bmp";
        ASSERT_TRUE(s.SaveBmp(file)) << c.name;
        manifest << c.name << ".bmp\t" << c.expect << "\n";
    }
    manifest.close();
    EXPECT_TRUE(manifest.good());
}
