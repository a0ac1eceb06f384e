/*
 * Tests the vector arithmetic, the single graphic item and the symbol built from items, mostly by
 * reading a text, changing the object and comparing fields or the text written back. ItemFields
 * opens the item's protected fields to the checks, and Read and LineItem build items for them;
 * SymbolText supplies the five-item symbol that the turning, hit and drawing tests share. One test
 * draws into a memory bitmap and probes single pixels. The last one exchanges files with an
 * outside script and is skipped unless an environment variable names the folder.
 */
#include <gtest/gtest.h>
#include "VectorMath.h"
#include "VectorGfxItem.h"
#include "VectorGfxSymbol.h"
#include "DrawTools.h"
#include "CoreTestUtil.h"
#include <memory>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// Encloses the font face and the text in an item's text form, so that a semicolon inside them does
// not end the segment.
const wchar_t BEL = 0x07;

CString Testdata(LPCWSTR name)
{
    CString path = CString(KELMIO_TESTDATA "/toolkit/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

// Splits at line feeds. A final line feed adds no empty entry, so "a\nb\n" gives two lines; an
// empty line in between is kept, and a last line without line feed counts too.
std::vector<std::string> Lines(const std::string& data)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        lines.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

CString FromUtf8(const std::string& s)
{
    // The conversion function treats a length of 0 as an error, so the empty string is answered
    // here.
    if (s.empty())
        return CString();
    // The first call only measures, the second fills the buffer. As the length is passed
    // explicitly, no terminating null is counted or written.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
    return CString(w);
}

std::string ToUtf8(const CString& s)
{
    if (s.IsEmpty())
        return std::string();
    // Measured and filled in two calls, as in FromUtf8; one UTF-16 unit may need up to three
    // bytes, so the length cannot be taken from the CString.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s, s.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, s, s.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

// Reads the item's fields that have no getter.
struct ItemFields : CVectorGfxItem
{
    // These read protected members through the derived type; ItemFields adds no data of its own.
    int Type() const { return m_nType; }
    int LineSize() const { return m_nLineSize; }
    int FontSize() const { return m_nFontSize; }
    int Weight() const { return m_nFontWeight; }
    COLORREF Fill() const { return m_FillColor; }
    CString Face() const { return m_strFontFace; }
    int Style() const { return m_byStyle; }
    INT_PTR PointCount() const { return m_Points.GetSize(); }
    CPoint Point(INT_PTR i) const { return m_Points[i]; }

    // One line per item for the exchange with the script: the fields in text
    // order, tab-separated, texts as hex of their UTF-8 bytes.
    std::string Dump() const
    {
        // Hex keeps a tab inside a face or text from being taken for a field separator. The loop
        // variable is unsigned so that bytes from 0x80 up print as two digits instead of a
        // sign-extended value that would not fit buf.
        auto hex = [](const CString& s) {
            std::string bytes = ToUtf8(s), out;
            char buf[3];
            for (unsigned char c : bytes) {
                snprintf(buf, sizeof(buf), "%02x", c);
                out += buf;
            }
            return out;
        };
        char head[400];
        // Rotation and colours are written as in the item's text form: one decimal, and the colour
        // as a signed number, so 0xFF000000 appears as -16777216.
        snprintf(head, sizeof(head), "%d\t%ld,%ld\t%ld,%ld\t%.1f\t%d\t%d\t%d\t", m_nType, m_Pos.x, m_Pos.y, m_Size.cx,
                 m_Size.cy, m_dRotation, m_nLineSize, (int)m_LineColor, (int)m_FillColor);
        std::string line = head + hex(m_strFontFace);
        snprintf(head, sizeof(head), "\t%d\t%d\t%d\t", (int)m_byStyle, m_nFontSize, m_nFontWeight);
        line += head + hex(m_strText) + "\t";
        // Points are separated by a blank with none at the end; without points the line ends in a
        // tab, so the number of fields stays the same.
        for (INT_PTR i = 0; i < m_Points.GetSize(); ++i) {
            snprintf(head, sizeof(head), "%s%ld,%ld", i ? " " : "", m_Points[i].x, m_Points[i].y);
            line += head;
        }
        return line;
    }
};

ItemFields Read(const CString& text)
{
    ItemFields item;
    item.FromText(text);
    return item;
}

// The reset line item of the text form's description.
ItemFields LineItem(bool withPoints)
{
    ItemFields item;
    // The type has no setter, so it is given through a text holding only the type key.
    item.FromText(L"T2");
    item.SetPos(CPoint(10, 20));
    item.SetSize(CSize(30, 0));
    if (withPoints) {
        // AppendLineList takes absolute points and subtracts the position, so SetPos has to come
        // first. The two points are stored as (0, 0) and (30, 0).
        item.AppendLineList(CPoint(10, 20));
        item.AppendLineList(CPoint(40, 20));
    }
    return item;
}

} // namespace

TEST(VectorMath, BearingsAndTargets)
{
    // Bearings in degrees: 0 points up the screen (negative y) and the angle grows clockwise, so
    // right is 90, down 180 and left 270.
    EXPECT_NEAR(90.0, CVectorMath::CalcAngle(CPoint(1, 0)), 1e-6);
    EXPECT_NEAR(180.0, CVectorMath::CalcAngle(CPoint(0, 1)), 1e-6);
    EXPECT_NEAR(270.0, CVectorMath::CalcAngle(CPoint(-1, 0)), 1e-6);
    EXPECT_NEAR(0.0, CVectorMath::CalcAngle(CPoint(0, -5)), 1e-6);
    EXPECT_NEAR(315.0, CVectorMath::CalcAngle(CPoint(-3, -3)), 1e-6);

    CVectorMath v;
    EXPECT_EQ(0.0, v.GetAngle());
    EXPECT_EQ(0.0, v.GetLength());
    EXPECT_EQ(CPoint(0, 0), v.GetOrigin());
    // Two points are origin and target: 30 straight down, hence bearing 180.
    v.SetVector(CPoint(10, 10), CPoint(10, 40));
    EXPECT_NEAR(30.0, v.GetLength(), 1e-9);
    EXPECT_NEAR(180.0, v.GetAngle(), 1e-6);
    EXPECT_EQ(CPoint(10, 40), v.GetTarget());
    v.Rotate(-90.0); // now toward +x
    EXPECT_EQ(CPoint(40, 10), v.GetTarget());
    // Halves the length from 30 to 15 and keeps the origin at (10, 10).
    v.Scale(0.5);
    EXPECT_EQ(CSize(15, 0), v.GetSize());
    // Shifts the origin to (15, 15); with the size (15, 0) the target becomes (30, 15).
    v.Move(CPoint(5, 5));
    EXPECT_EQ(CPoint(30, 15), v.GetTarget());
    // 90 + 400 = 490: unlike the item's SetRotation, this angle is left to grow past 360.
    v.Rotate(400.0); // not wrapped
    EXPECT_NEAR(490.0, v.GetAngle(), 1e-6);
    // With a CSize as second argument the vector is given by its extent, not by its target; 3 and
    // 4 give length 5.
    v.SetVector(CPoint(0, 0), CSize(3, -4));
    EXPECT_NEAR(5.0, v.GetLength(), 1e-9);
    EXPECT_EQ(CPoint(3, -4), v.GetTarget());
    v.SetTarget(CPoint(-7, 0));
    EXPECT_EQ(CPoint(0, 0), v.GetOrigin());
    EXPECT_NEAR(270.0, v.GetAngle(), 1e-6);
}

TEST(VectorMath, VerticesAndMatrices)
{
    CVectorMath::MATRIX m = {};
    // Row vector times the matrix: x' = m00 x + m10 y + m20 z.
    m.m[0][0] = 1; m.m[1][0] = 2; m.m[2][0] = 3;
    m.m[0][1] = 4; m.m[1][1] = 5; m.m[2][1] = 6;
    m.m[0][2] = 7; m.m[1][2] = 8; m.m[2][2] = 9;
    m.m[3][0] = 100; // translation row: not used
    // Worked out for (1, 1, 2): x = 1 + 2 + 6 = 9, y = 4 + 5 + 12 = 21, z = 7 + 8 + 18 = 33. Had
    // the translation row counted, x would be 109.
    CVectorMath::VERTEX v = CVectorMath::MakeVertex(1, 1, 2);
    CVectorMath::VERTEX t = CVectorMath::TransformVertex(v, m);
    EXPECT_FLOAT_EQ(9.0f, t.x);
    EXPECT_FLOAT_EQ(21.0f, t.y);
    EXPECT_FLOAT_EQ(33.0f, t.z);

    // The x axis crossed with the y axis gives +z; swapped arguments would give -z.
    CVectorMath::VERTEX c = CVectorMath::CrossProduct(CVectorMath::MakeVertex(1, 0, 0), CVectorMath::MakeVertex(0, 1, 0));
    EXPECT_FLOAT_EQ(0.0f, c.x);
    EXPECT_FLOAT_EQ(0.0f, c.y);
    EXPECT_FLOAT_EQ(1.0f, c.z);
    EXPECT_FLOAT_EQ(32.0f, CVectorMath::DotProduct(CVectorMath::MakeVertex(1, 2, 3), CVectorMath::MakeVertex(4, 5, 6)));

    CVectorMath::MATRIX a = {}, b = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a.m[i][j] = (float)(i * 4 + j);
            b.m[i][j] = (i == j) ? 2.0f : 0.0f;
        }
    // This entry off the diagonal makes the order of the factors visible: a times b gives 4 * 1 +
    // 7 * 2 = 18 at [1][3], while b times a would give 14 there.
    b.m[0][3] = 1.0f;
    CVectorMath::MATRIX p = CVectorMath::MultiplyMatrix(a, b);
    EXPECT_FLOAT_EQ(2.0f * 6, p.m[1][2]);
    EXPECT_FLOAT_EQ(2.0f * 7 + 4, p.m[1][3]); // a[1][0] * b[0][3] + a[1][3] * b[3][3]

    // The edges o-x and o-y have the cross product (0, 0, 1). The three vectors below have the dot
    // products 1, -1 and 0 with it, and only the negative one is expected to fail.
    CVectorMath::VERTEX o = CVectorMath::MakeVertex(0, 0, 0), x = CVectorMath::MakeVertex(1, 0, 0),
                        y = CVectorMath::MakeVertex(0, 1, 0);
    EXPECT_TRUE(CVectorMath::IsTriangleCW(o, x, y, CVectorMath::MakeVertex(0, 0, 1)));
    EXPECT_FALSE(CVectorMath::IsTriangleCW(o, x, y, CVectorMath::MakeVertex(0, 0, -1)));
    EXPECT_TRUE(CVectorMath::IsTriangleCW(o, x, y, CVectorMath::MakeVertex(1, 0, 0))); // edge-on counts
}

TEST(VectorGfxItem, ResetLineItemMatchesTheGoldenText)
{
    // The first golden line is the item with its two points, the second the same item without
    // points.
    std::vector<std::string> golden = Lines(coretest::ReadAll(Testdata(L"vector_item_line.txt")));
    ASSERT_EQ(2u, golden.size());
    EXPECT_EQ(golden[0], ToUtf8(LineItem(true).ToText()));
    EXPECT_EQ(golden[1], ToUtf8(LineItem(false).ToText()));
    // An item without points still writes the key "l", with nothing after it.
    EXPECT_EQ(L";l", LineItem(false).ToText().Right(2));
}

TEST(VectorGfxItem, ReaderTakesKeysInAnyOrderWithBlanksAndUnknownKeys)
{
    CString written = LineItem(true).ToText();
    CString shuffled;
    // The values equal those of LineItem(true), so writing the item again has to give the same
    // text. B, F, L, s, w, r and the face are not set in LineItem and show what a reset item
    // holds. Q and Z are keys the reader does not know.
    shuffled.Format(L"  s12 ;\tT2;Q17,3; f%cArial%c ;E30,0;P10,20;  R0.0;Z;B0;L1;F16777215; w700;r0; t%c%c;  l0,0 ; 30,0;  ",
                    BEL, BEL, BEL, BEL);
    ItemFields read = Read(shuffled);
    EXPECT_EQ(written, read.ToText());
    // The blanks after the last semicolon must not count as a third point.
    EXPECT_EQ(2, read.PointCount());
    EXPECT_EQ(CPoint(10, 20), read.GetPos());
    // Keys are case-sensitive: "t" is the text, "T" the type.
    EXPECT_EQ(1, Read(L"t\x07T5\x07;T1").Type());
    EXPECT_EQ(L"T5", Read(L"t\x07T5\x07;T1").GetText());
    // Invalid numbers read as 0; a point without a comma as (0, 0).
    ItemFields bad = Read(L"Tx;P12;L-3;Rabc");
    // Also shows that a bad value does not stop the reader: the keys after it are still read, as
    // the line width -3 proves.
    EXPECT_EQ(0, bad.Type());
    EXPECT_EQ(CPoint(0, 0), bad.GetPos());
    EXPECT_EQ(-3, bad.LineSize());
    EXPECT_EQ(0.0, bad.GetRotation());
    // The rotation is stored as read.
    EXPECT_EQ(725.5, Read(L"R725.5").GetRotation());
}

TEST(VectorGfxItem, TextsWithSemicolonsAndEveryPointSurvive)
{
    ItemFields item;
    item.FromText(L"T1");
    // Holds semicolons, a comma, blanks and a non-ASCII letter, the characters that could upset
    // the splitting into segments; the face below has a semicolon as well.
    item.SetText(L"Ölstand; min. 2,5 l;");
    item.SetPos(CPoint(-4, 7));
    item.SetLineColor(0xFF000000);
    item.SetFillColor(RGB(1, 2, 3));
    LOGFONTW font = item.GetFont();
    wcscpy(font.lfFaceName, L"Times; New");
    // Read back below as font size 17: the item keeps the height without its sign.
    font.lfHeight = -17;
    font.lfItalic = 1;
    font.lfStrikeOut = 1;
    item.SetFont(font);
    // Sets style bit 8 beside italic (1) and strikeout (4) from the font, so the style read back
    // is 13.
    item.SetRotationCenter(true);
    CArray<CPoint> points;
    points.Add(CPoint(5, 6));
    points.Add(CPoint(-7, 8));
    points.Add(CPoint(0, 0));
    // Takes points already relative to the position and stores them as they are, whereas
    // AppendLineList subtracts the position.
    item.SetlineList(points);
    CString text = item.ToText();
    EXPECT_NE(-1, text.Find(L"B-16777216;"));
    ItemFields back = Read(text);
    // Writing the item that was read must give the same text again; the field checks after this
    // also catch an error that reader and writer share.
    EXPECT_EQ(text, back.ToText());
    EXPECT_EQ(L"Ölstand; min. 2,5 l;", back.GetText());
    EXPECT_EQ(L"Times; New", back.Face());
    EXPECT_EQ(1 | 4 | 8, back.Style());
    EXPECT_EQ(17, back.FontSize());
    EXPECT_EQ((COLORREF)0xFF000000, back.GetLineColor());
    EXPECT_EQ(RGB(1, 2, 3), back.Fill());
    // Stops the test here on a wrong count, since the lines below index the points.
    ASSERT_EQ(3, back.PointCount());
    EXPECT_EQ(CPoint(5, 6), back.Point(0));
    EXPECT_EQ(CPoint(-7, 8), back.Point(1));
    EXPECT_EQ(CPoint(0, 0), back.Point(2));
}

TEST(VectorGfxItem, RotationFontAndHandles)
{
    CVectorGfxItem item;
    // 725 - 2 * 360 = 5, -90 + 360 = 270, and 360 itself becomes 0 because the upper end of the
    // range is excluded.
    item.SetRotation(725.0);
    EXPECT_EQ(5.0, item.GetRotation());
    item.SetRotation(-90.0);
    EXPECT_EQ(270.0, item.GetRotation());
    item.SetRotation(360.0);
    EXPECT_EQ(0.0, item.GetRotation());

    LOGFONTW font = {};
    wcscpy(font.lfFaceName, L"Courier New");
    font.lfHeight = 20; // a positive height counts the same
    font.lfWeight = 400;
    font.lfUnderline = 1;
    // Set before SetFont on purpose: the font carries italic, underline and strikeout, and
    // replacing those three bits must not clear this one.
    item.SetRotationCenter(true);
    item.SetFont(font);
    EXPECT_TRUE(item.GetRotationCenter()); // flag 8 is kept
    LOGFONTW back = item.GetFont();
    EXPECT_STREQ(L"Courier New", back.lfFaceName);
    // GetFont gives the size as a negative height, which Windows takes as character height rather
    // than cell height.
    EXPECT_EQ(-20, back.lfHeight);
    EXPECT_EQ(400, back.lfWeight);
    EXPECT_EQ(0, back.lfItalic);
    EXPECT_EQ(1, back.lfUnderline);
    EXPECT_EQ(0, back.lfEscapement);

    // With d = 3 the outer coordinates are 10 - 3 = 7, 20 - 3 = 17, 51 + 3 = 54 and 41 + 3 = 44.
    // The middles do not depend on d: (10 + 51) / 2 and (20 + 41) / 2 both truncate to 30.
    CRect r(10, 20, 51, 41);
    CPoint p[8];
    CVectorGfxItem::CreateGrabPoints(&r, p, 3);
    const CPoint expected[8] = {{7, 17}, {30, 17}, {54, 17}, {7, 30}, {54, 30}, {7, 44}, {30, 44}, {54, 44}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], p[i]) << i;
    CRect negative(-11, -11, 0, 0);
    CVectorGfxItem::CreateGrabPoints(&negative, p, 0);
    EXPECT_EQ(CPoint(-5, -11), p[1]); // (-11 + 0) / 2 truncated toward zero
}

// A rotation that overflows reads as infinite: it is read as none and
// written as a number again, never as a text that reads back as another
// angle. Huge and endless angles given to SetRotation end in the range.
TEST(VectorGfxItem, RotationsThatAreNoNumber)
{
    std::string fixture = coretest::ReadAll(Testdata(L"vector_item_infinite_rotation.txt"));
    ASSERT_FALSE(fixture.empty());
    // Strips the line end, LF or CR LF, so that the case is the bare item text.
    while (!fixture.empty() && (fixture.back() == '\n' || fixture.back() == '\r'))
        fixture.pop_back();
    // The case with e309 lies beyond the largest double, about 1.8e308, and overflows to minus
    // infinity. 1e300 is still finite and stays as read, as does 450.5: reading does not wrap.
    const struct
    {
        CString text;
        double rotation;
    } cases[] = {
        {CString(fixture.c_str()), 0.0},
        {L"T2;R-1.7976931348623157e309;l", 0.0},
        {L"T2;R1e300;l", 1e300},
        {L"T2;R450.5;l", 450.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        ItemFields item = Read(c.text);
        EXPECT_EQ(c.rotation, item.GetRotation());
        CString text = item.ToText();
        // Some Microsoft runtimes print an infinite number with one decimal as "1.$", which would
        // read back as the angle 1.
        EXPECT_EQ(-1, text.Find(L"$"));
        EXPECT_EQ(text, Read(text).ToText()) << "written and read, the same text";
    }
    CVectorGfxItem item;
    // Taking 360 from 1e300 leaves it unchanged, so wrapping by repeated subtraction would not
    // end. At 1e17 neighbouring doubles are 16 apart, so single steps of 360 are not exact either.
    const double endless[] = {HUGE_VAL, -HUGE_VAL, std::nan(""), 1e300, -1e300, 1e17};
    for (double degrees : endless) {
        item.SetRotation(degrees);
        // Comparisons with NaN are false, so this also fails if the item kept a NaN.
        EXPECT_TRUE(item.GetRotation() >= 0.0 && item.GetRotation() < 360.0) << degrees;
    }
    item.SetRotation(HUGE_VAL);
    EXPECT_EQ(0.0, item.GetRotation());
}

// Huge, endless and undefined angles in a text: read, set and turned by a
// quarter, each ends at once, and every angle the item keeps after a set or
// a turn lies in 0 <= a < 360. The wrapped values come from Python's
// math.fmod.
TEST(VectorGfxSymbol, HugeAndEndlessRotationsReadSetAndTurn)
{
    // For 1e20 the remainder by 360 is 280, and a quarter more is 370, so 10. For -450 the
    // remainder is -90: wrapped it gives 270, and with the quarter added first it gives 0.
    const struct
    {
        const wchar_t* rotation;
        double read;    // as read
        double wrapped; // after SetRotation of what was read
        double turned;  // after one quarter turn
    } cases[] = {
        {L"1e20", 1e20, 280.0, 10.0},
        {L"-1e20", -1e20, 80.0, 170.0},
        {L"1e300", 1e300, 0.0, 90.0},
        {L"inf", 0.0, 0.0, 90.0},
        {L"-inf", 0.0, 0.0, 90.0},
        {L"nan", 0.0, 0.0, 90.0},
        {L"1e999", 0.0, 0.0, 90.0},
        {L"-450", -450.0, 270.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.rotation));
        CString item = CString(L"T2;P0,0;E30,0;R") + c.rotation + L";L1;B0;F0;l0,0;30,0;";
        ItemFields read = Read(item);
        EXPECT_EQ(c.read, read.GetRotation());
        read.SetRotation(read.GetRotation());
        EXPECT_EQ(c.wrapped, read.GetRotation());

        CVectorGfxSymbol symbol;
        symbol.FromText(CString(L"PD0,0;30,0") + (wchar_t)0x0C + item);
        ASSERT_EQ(1, symbol.GetItems().GetSize());
        symbol.Rotate90(1, true);
        EXPECT_EQ(c.turned, symbol.GetItems()[0]->GetRotation());
        // Runs as three clockwise turns: 10 + 270 = 280 in the first case, the wrapped angle and
        // not the huge one that was read.
        symbol.Rotate90(-1, true);
        EXPECT_EQ(c.wrapped, symbol.GetItems()[0]->GetRotation());
        // The turned symbol's text reads back as the same angle.
        CVectorGfxSymbol again;
        // Works without Update, because Rotate90 writes the item texts itself.
        again.FromText(symbol.ToText());
        ASSERT_EQ(1, again.GetItems().GetSize());
        EXPECT_EQ(c.wrapped, again.GetItems()[0]->GetRotation());
    }
    CVectorGfxItem item;
    item.SetRotation(1e20);
    EXPECT_EQ(280.0, item.GetRotation());
    item.SetRotation(std::nan(""));
    EXPECT_EQ(0.0, item.GetRotation());
}

// An item of many points is read and written whole.
TEST(VectorGfxSymbol, ItemOfManyPointsReadsWhole)
{
    const int count = 200000;
    // Spelled just as ToText writes it, same key order and "R0.0" included, because the text is
    // compared with the rewritten one at the end.
    CString item = L"T2;P10,20;E30,0;R0.0;L1;B0;F16777215;f\aArial\a;r0;s12;w700;t\a\a;l";
    // The longest point, such as "999,-776;", takes 9 characters, so 12 for each is enough to
    // avoid growing the string in the loop.
    item.Preallocate(count * 12);
    for (int i = 0; i < count; ++i)
        item.AppendFormat(L"%d,%d;", i % 1000, -(i % 777));
    CString text = CString(L"PD0,0;30,0") + (wchar_t)0x0C + item;
    CVectorGfxSymbol symbol;
    symbol.FromText(text);
    ASSERT_EQ(1, symbol.GetItems().GetSize());
    CArray<CPoint> points;
    symbol.GetItems()[0]->GetLineList(points);
    ASSERT_EQ(count, points.GetSize());
    EXPECT_EQ(CPoint(999, -(999 % 777)), points[999]);
    // The last index is 199999, which gives (999, -310).
    EXPECT_EQ(CPoint((count - 1) % 1000, -((count - 1) % 777)), points[count - 1]);
    ItemFields again = Read(item);
    // EXPECT_TRUE on the comparison, since EXPECT_EQ would print both texts in full on a failure.
    EXPECT_TRUE(item == again.ToText()) << "compared whole: some 2 MB of text";
}

TEST(VectorGfxItem, ItemRectangles)
{
    ItemFields line = LineItem(false);
    // The height is 0 but the width is 30, so the rectangle does not grow: both directions have to
    // be below 5.
    EXPECT_EQ(CRect(10, 20, 40, 20), *line.GetItemRect());
    ItemFields dot = Read(L"T6;P10,10;E2,2");
    EXPECT_EQ(CRect(0, 0, 22, 22), *dot.GetItemRect()); // small: 10 more on every side
    // A negative width runs to the left: 10 - 30 = -20, and the rectangle comes back with left and
    // right in order.
    ItemFields turned = Read(L"T3;P10,10;E-30,20");
    EXPECT_EQ(CRect(-20, 10, 10, 30), *turned.GetItemRect());
    // A polygon's points are fitted into its size.
    ItemFields polygon = Read(L"T7;P100,50;E20,10;l0,0;4,0;4,2;0,2;");
    EXPECT_EQ(CRect(100, 50, 120, 60), *polygon.GetItemRect());
    // A clockwise quarter turns the 4 x 2 points into x from -2 to 0 and y from 0 to 4. Fitted
    // into 10 x 20 the factor is 5, which gives x from -10 to 0 and y from 0 to 20, added to (100,
    // 50).
    ItemFields polygon90 = Read(L"T7;P100,50;E10,20;R90.0;l0,0;4,0;4,2;0,2;");
    EXPECT_EQ(CRect(90, 50, 100, 70), *polygon90.GetItemRect());
}

namespace {
// A symbol of two lines, a text and two connectors.
CString SymbolText()
{
    CString t;
    // The tests use the item indexes: 0 is the 50 wide line, 1 the 20 high line, 2 the text, 3 and
    // 4 the connectors. The line colour 16711680 is 0xFF0000, pure blue in a COLORREF, which lets
    // the drawing test find the text by colour. Each item takes four BELs.
    t.Format(L"PD0,0;40,20"
             L"\fT2;P0,0;E50,0;R0.0;L1;B0;F16777215;f%carial%c;r0;s12;w700;t%c%c;l"
             L"\fT2;P0,0;E0,20;R0.0;L1;B0;F16777215;f%carial%c;r0;s12;w700;t%c%c;l"
             L"\fT1;P10,4;E0,0;R0.0;L1;B16711680;F16777215;f%cArial%c;r0;s14;w400;t%cÜber%c;l"
             L"\fT6;P0,10;E0,0;R0.0;L1;B0;F16777215;f%cArial%c;r0;s12;w700;t%cCONNECTOR%c;l"
             L"\fT6;P50,10;E0,0;R0.0;L1;B0;F16777215;f%cArial%c;r0;s12;w700;t%cCONNECTOR%c;l",
             BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL, BEL);
    return t;
}
} // namespace

TEST(VectorGfxSymbol, TextFormHeaderAndNormalize)
{
    CVectorGfxSymbol symbol;
    CString two;
    // The doubled form feed encloses an empty piece, which must not become a third item.
    two.Format(L"PD0,0;40,20\fT2;P5,7;E10,0;l\f\fT3;P8,9;E20,30;l");
    symbol.FromText(two);
    ASSERT_EQ(2, symbol.GetItems().GetSize());
    // The size is the items' extent, moved to 0, 0: (5..28, 7..39).
    EXPECT_EQ(CSize(23, 32), symbol.GetSize());
    EXPECT_EQ(CPoint(0, 0), symbol.GetItems()[0]->GetPos());
    // (8, 9) less the extent's corner (5, 7). The shift is not added to the symbol's own position,
    // which stays at (0, 0).
    EXPECT_EQ(CPoint(3, 2), symbol.GetItems()[1]->GetPos());
    EXPECT_EQ(CPoint(0, 0), symbol.GetPos());

    CVectorGfxSymbol placed;
    placed.FromText(L"PD12,-3;1,1\fT3;P0,0;E10,10;l");
    EXPECT_EQ(CPoint(12, -3), placed.GetPos());
    EXPECT_EQ(CRect(12, -3, 22, 7), placed.GetItemRect());
    // The header is taken only with a comma in both halves; without "PD"
    // the first piece is an item.
    CVectorGfxSymbol noHeader;
    // "PD7" has no comma, so the position stays as it was; the piece is used up all the same, and
    // one item is left.
    noHeader.FromText(L"PD7;1,1\fT3;P0,0;E10,10;l");
    EXPECT_EQ(CPoint(0, 0), noHeader.GetPos());
    EXPECT_EQ(1, noHeader.GetItems().GetSize());
    // The second read into the same symbol replaces its item, so the count is 2 and not 3.
    noHeader.FromText(L"T3;P0,0;E10,10;l\fT2;P0,0;E5,0;l");
    EXPECT_EQ(2, noHeader.GetItems().GetSize());

    // The symbol's text: the header and the stored item texts.
    CString text = placed.ToText();
    // The size is the extent 10,10 instead of the 1,1 that was read, while the item's text comes
    // back as given, without the keys it left out.
    EXPECT_EQ(L"PD12,-3;10,10\fT3;P0,0;E10,10;l", text);
    CVectorGfxSymbol again;
    again.FromText(text);
    EXPECT_EQ(text, again.ToText());
}

TEST(VectorGfxSymbol, QuarterTurnsAndSize)
{
    CVectorGfxSymbol symbol;
    symbol.FromText(SymbolText());
    const INT_PTR n = symbol.GetItems().GetSize();
    ASSERT_EQ(5, n);
    std::vector<CPoint> pos;
    std::vector<CSize> size;
    std::vector<double> rotation;
    // The state after FromText, so already normalised; every turn normalises too, which makes the
    // positions comparable.
    for (INT_PTR i = 0; i < n; ++i) {
        pos.push_back(symbol.GetItems()[i]->GetPos());
        size.push_back(symbol.GetItems()[i]->GetSize());
        rotation.push_back(symbol.GetItems()[i]->GetRotation());
    }
    CSize before = symbol.GetSize();
    symbol.Rotate90(1, true);
    // The 50 x 0 line now runs down, the 0 x 20 one to the left.
    EXPECT_EQ(CSize(0, 50), symbol.GetItems()[0]->GetSize());
    EXPECT_EQ(CSize(-20, 0), symbol.GetItems()[1]->GetSize());
    EXPECT_EQ(90.0, symbol.GetItems()[0]->GetRotation());
    EXPECT_EQ(90.0, symbol.GetItems()[2]->GetRotation());
    // With the turn before this makes four quarters, so positions, sizes and angles must all be
    // back where they began.
    symbol.Rotate90(3, true);
    for (INT_PTR i = 0; i < n; ++i) {
        EXPECT_EQ(pos[i], symbol.GetItems()[i]->GetPos()) << i;
        EXPECT_EQ(size[i], symbol.GetItems()[i]->GetSize()) << i;
        EXPECT_EQ(rotation[i], symbol.GetItems()[i]->GetRotation()) << i;
    }
    symbol.Rotate90(4, true);
    for (INT_PTR i = 0; i < n; ++i) {
        EXPECT_EQ(pos[i], symbol.GetItems()[i]->GetPos()) << i;
        EXPECT_EQ(size[i], symbol.GetItems()[i]->GetSize()) << i;
        EXPECT_EQ(rotation[i], symbol.GetItems()[i]->GetRotation()) << i;
    }
    EXPECT_EQ(before, symbol.GetSize());
    // Texts stay upright without turnTexts.
    symbol.Rotate90(1, false);
    // The text's position and size turn with the symbol in this case too; just its angle is left
    // at 0.
    EXPECT_EQ(0.0, symbol.GetItems()[2]->GetRotation());
    EXPECT_EQ(90.0, symbol.GetItems()[0]->GetRotation());

    CVectorGfxSymbol box;
    box.FromText(L"PD0,0;0,0\fT3;P0,0;E40,20;l\fT3;P10,10;E10,10;l");
    // The width of 40 comes from the extent of the items, not from the header's 0,0.
    box.SetSize(CSize(20, 10)); // factor 0.5
    EXPECT_EQ(CSize(20, 10), box.GetSize());
    EXPECT_EQ(CSize(20, 10), box.GetItems()[0]->GetSize());
    EXPECT_EQ(CPoint(5, 5), box.GetItems()[1]->GetPos());
    EXPECT_EQ(CSize(5, 5), box.GetItems()[1]->GetSize());
    // Item texts are not rewritten: the next Normalize reads the old sizes.
    box.Normalize();
    EXPECT_EQ(CSize(40, 20), box.GetSize());
    box.SetSize(CSize(20, 10));
    // Writes the scaled items into the texts, so the Normalize after it reads 20 x 10 and not 40 x
    // 20.
    box.Update();
    box.Normalize();
    EXPECT_EQ(CSize(20, 10), box.GetSize());
}

TEST(VectorGfxSymbol, ConnectorsAndHits)
{
    CVectorGfxSymbol symbol;
    symbol.FromText(SymbolText());
    symbol.SetPos(CPoint(100, 200));
    CArray<CPoint> points;
    // A leftover entry, to show that GetConnectionPoint empties the array before filling it.
    points.Add(CPoint(1, 1));
    symbol.GetConnectionPoint(points);
    ASSERT_EQ(2, points.GetSize());
    CPoint first = points[0], second = points[1];
    EXPECT_EQ(CPoint(100, 200) + symbol.GetItems()[3]->GetPos(), first);
    // The square reaches 4 from the connector with its edges included, so a distance of 4 hits and
    // 5 misses. The result is the index among all items, hence 3 and 4 and not 0 and 1.
    struct
    {
        CPoint at;
        int index;
    } cases[] = {
        {first, 3},
        {first + CPoint(4, 0), 3},
        {first + CPoint(-4, 4), 3},
        {first + CPoint(5, 0), -1},
        {first + CPoint(0, -5), -1},
        {second + CPoint(0, 4), 4},
        {second + CPoint(-5, 0), -1},
        {CPoint(0, 0), -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.index, symbol.GetConnectorHit(c.at)) << c.at.x << "," << c.at.y;
}

namespace {
// The margin of 60 also accepts the paler blue of smoothed glyph edges on white; white, black and
// the red of the connectors fail it.
bool IsBlue(COLORREF c) { return GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 60; }
} // namespace

// The symbol turned by a quarter, rendered into a memory bitmap: lines,
// connector squares and the turned text land where the item coordinates
// say. The picture is kept in the build folder.
TEST(VectorGfxSymbol, RenderedTurnedSymbolInMemory)
{
    const int W = 120, H = 120;
    // The bitmap has to be made from the screen's context: one compatible with a fresh memory
    // context would be monochrome.
    CDC* screen = CDC::FromHandle(::GetDC(nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen, W, H));
    ::ReleaseDC(nullptr, screen->GetSafeHdc());
    CBitmap* old = dc.SelectObject(&bitmap);
    // A new bitmap has undefined contents, and the checks below expect white beside the lines.
    dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));

    CVectorGfxSymbol symbol;
    symbol.FromText(SymbolText());
    symbol.Rotate90(1, true);
    symbol.SetPos(CPoint(40, 30));
    const CPoint offset(5, 5);
    symbol.Render(&dc, true, offset, 1.0);
    // Where the symbol's (0, 0) lands.
    const CPoint o = symbol.GetPos() - offset;

    CVectorGfxItem* down = symbol.GetItems()[0];
    CVectorGfxItem* left = symbol.GetItems()[1];
    CVectorGfxItem* text = symbol.GetItems()[2];
    // The pixel positions below count on these lengths and directions, so the test stops if they
    // differ.
    ASSERT_EQ(CSize(0, 50), down->GetSize());
    ASSERT_EQ(CSize(-20, 0), left->GetSize());
    CPoint a = o + down->GetPos();
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(a.x, a.y + 1));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(a.x, a.y + 20));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(a.x, a.y + 49));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(a.x + 2, a.y + 20));
    // The connector of item 3 lies 10 to the left of this line's start, so its square covers x
    // offsets -14 to -7; the probes at -15 and -1 fall just outside it on the bare line.
    CPoint b = o + left->GetPos();
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(b.x - 15, b.y)); // left of the connector square over it
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(b.x - 1, b.y));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(b.x - 15, b.y - 2));
    // Each square spans offsets -4 to +3 from its connector, as right and bottom are excluded: the
    // corners show the black frame, the points between them the red fill.
    for (int i = 3; i <= 4; ++i) {
        CPoint c = o + symbol.GetItems()[i]->GetPos();
        EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(c.x, c.y)) << i;
        EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(c.x - 3, c.y + 2)) << i;
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(c.x - 4, c.y - 4)) << i;
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(c.x + 3, c.y + 3)) << i;
    }
    // The text runs downward (turned 90 degrees clockwise about its top
    // left), so it covers th x tw to the left of its position.
    CFont font;
    // Measured with the unturned font; the turn is then applied to the extent by hand.
    LOGFONTW lf = text->GetFont();
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* oldFont = dc.SelectObject(&font);
    CSize extent = dc.GetTextExtent(text->GetText());
    dc.SelectObject(oldFont);
    CPoint t = o + text->GetPos();
    // A clockwise quarter sends the writing direction down and the glyph height to the left, so
    // width and height change places.
    CRect area(t.x - extent.cy, t.y, t.x, t.y + extent.cx);
    EXPECT_EQ(CSize(extent.cy, extent.cx), text->GetSize()); // measured by Render
    area.InflateRect(1, 1);
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (IsBlue(dc.GetPixel(x, y)))
                (area.PtInRect(CPoint(x, y)) ? inside : outside)++;
    // Both counts are needed: enough blue inside proves that the text was drawn at all, none
    // outside that it was drawn in the right place.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(0, outside);

    // Taken out of the context before saving, since Windows does not allow a bitmap to be selected
    // into a second context or read by GetDIBits while it is selected.
    dc.SelectObject(old);
    EXPECT_TRUE(CDrawTools::SaveBitmap(&bitmap, L"..\\vector_symbol.bmp"));
}

// Run by testdata/toolkit/vector_text_check.py: reads the script's items and
// writes what this side reads and writes back, then writes random items of
// its own with the fields they were made with.
TEST(VectorTextExchange, WithTheScript)
{
    // Without the variable the test is skipped rather than failed, so an ordinary run does not
    // need the script.
    wchar_t folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"KELMIO_VECTOR_EXCHANGE", folder, MAX_PATH))
        GTEST_SKIP() << "KELMIO_VECTOR_EXCHANGE not set";
    CString dir(folder);
    for (LPCWSTR name : {L"py_items", L"py_shuffled"}) {
        std::string fields, rewritten;
        for (const std::string& line : Lines(coretest::ReadAll(dir + L"\\" + name + L".txt"))) {
            // Two results come from each line: the fields as understood here and the text written
            // again, which separates reading errors from writing errors.
            ItemFields item = Read(FromUtf8(line));
            fields += item.Dump() + "\n";
            rewritten += ToUtf8(item.ToText()) + "\n";
        }
        // An input without any line would otherwise pass with nothing compared.
        ASSERT_FALSE(rewritten.empty()) << name;
        ASSERT_TRUE(coretest::WriteAll(dir + L"\\cpp_read_" + name + L".txt", fields));
        ASSERT_TRUE(coretest::WriteAll(dir + L"\\cpp_rewritten_" + name + L".txt", rewritten));
    }

    // The fixed seed gives the same items on every run with the same library.
    std::mt19937 random(4911);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Rich in characters the text form itself uses: semicolon, comma, blank, tab and key letters
    // such as l, T, P and R. A line feed is left out, as the files hold one item per line, and so
    // is the BEL that ends a string.
    const std::wstring letters = L"abcXYZ 019;,.-_äöüÄÖÜß€lTPR\t";
    auto randomText = [&](int maxLength) {
        CString s;
        int n = between(0, maxLength);
        for (int i = 0; i < n; ++i)
            s += letters[(size_t)between(0, (int)letters.size() - 1)];
        return s;
    };
    std::string texts, fields;
    for (int i = 0; i < 1000; ++i) {
        ItemFields item;
        CString type;
        type.Format(L"T%d", between(1, 7));
        item.FromText(type);
        item.SetPos(CPoint(between(-5000, 5000), between(-5000, 5000)));
        item.SetSize(CSize(between(-3000, 3000), between(-3000, 3000)));
        // Whole tenths from -720 to 720, as the text form keeps one decimal; SetRotation wraps
        // them into its range.
        item.SetRotation(between(-7200, 7200) / 10.0);
        item.SetLineSize(between(0, 40));
        // The whole int range, so that colours with a non-zero top byte and negative numbers in
        // the text occur as well.
        item.SetLineColor((COLORREF)(unsigned)between(INT_MIN, INT_MAX));
        item.SetFillColor((COLORREF)(unsigned)between(INT_MIN, INT_MAX));
        LOGFONTW font = {};
        CString face = randomText(31);
        // At most 31 characters are copied into the zeroed structure, so the face name always ends
        // in a null.
        wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        font.lfHeight = -between(0, 200);
        font.lfWeight = between(0, 1000);
        // Four random style bits: the lower three go in through the font, and bit 8 through
        // SetRotationCenter.
        int style = between(0, 15);
        font.lfItalic = style & 1;
        font.lfUnderline = (style >> 1) & 1;
        font.lfStrikeOut = (style >> 2) & 1;
        item.SetFont(font);
        item.SetRotationCenter((style & 8) != 0);
        item.SetText(randomText(40));
        CArray<CPoint> points;
        int n = between(0, 6);
        for (int k = 0; k < n; ++k)
            points.Add(CPoint(between(-999, 999), between(-999, 999)));
        item.SetlineList(points);
        // Both strings grow by one line per item, so line n of the two files describes the same
        // item.
        texts += ToUtf8(item.ToText()) + "\n";
        fields += item.Dump() + "\n";
    }
    ASSERT_TRUE(coretest::WriteAll(dir + L"\\cpp_items.txt", texts));
    ASSERT_TRUE(coretest::WriteAll(dir + L"\\cpp_fields.txt", fields));
}
