/*
 * Tests the encoder through its C interface and compares whole symbols as rows of text, so that a
 * failed comparison prints readable modules. Matrix encodes a text, copies the modules out and
 * frees the symbol; FromHex supplies texts with bytes that a line of a case file could not carry.
 * Two tests read cases as level, version, mode and hex text: one compares with stored rows, the
 * other writes its rows for an outside comparison and runs only on request.
 */
#include "CmnPch.h"
#include "QrEncode.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two digits make one byte, so "4142" gives "AB"; a lone last digit is dropped. A pair such as
// "zz" makes std::stoi throw, which fails the test.
std::string FromHex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
    return out;
}

// The matrix as rows of '0' and '1', or the single row "NULL".
std::vector<std::string> Matrix(const std::string& text, int level, int version, int mode, int caseSensitive = 1)
{
    QRcode* code = QRcode_encodeString(text.c_str(), version, (QRecLevel)level, (QRencodeMode)mode, caseSensitive);
    if (!code)
        return {"NULL"};
    std::vector<std::string> rows;
    for (int y = 0; y < code->width; y++) {
        std::string row;
        for (int x = 0; x < code->width; x++)
            row += (code->data[y * code->width + x] & 1) ? '1' : '0';
        rows.push_back(row);
    }
    QRcode_free(code);
    return rows;
}

} // namespace

TEST(QrEncode, RejectsWhatItCannotEncode)
{
    // Both hints are refused as such, although alphanumeric segments could hold "ABC".
    EXPECT_EQ(QRcode_encodeString("ABC", 0, QR_ECLEVEL_L, QR_MODE_NUM, 1), nullptr);
    EXPECT_EQ(QRcode_encodeString("ABC", 0, QR_ECLEVEL_L, QR_MODE_AN, 1), nullptr);
    EXPECT_EQ(QRcode_encodeString("", 0, QR_ECLEVEL_L, QR_MODE_8, 1), nullptr);
    EXPECT_EQ(QRcode_encodeString(nullptr, 0, QR_ECLEVEL_L, QR_MODE_8, 1), nullptr);
    EXPECT_EQ(QRcode_encodeString("ABC", 41, QR_ECLEVEL_L, QR_MODE_8, 1), nullptr);
    // 2953 bytes fit version 40 at level L; one more does not.
    std::string big(2953, 'x');
    QRcode* fits = QRcode_encodeString(big.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->version, 40);
    EXPECT_EQ(fits->width, 177);
    QRcode_free(fits);
    big += 'x';
    EXPECT_EQ(QRcode_encodeString(big.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), nullptr);
}

TEST(QrEncode, VersionIsTheMinimum)
{
    struct Case
    {
        const char* text;
        int level, version, expectVersion;
    } cases[] = {
        {"ABC", 0, 0, 1},
        {"ABC", 0, 7, 7},
        {"ABC", 3, 40, 40},
        // 26 bytes do not fit version 1 at H: the given version grows.
        {"abcdefghijklmnopqrstuvwxyz", 3, 1, 4},
    };
    for (const Case& c : cases) {
        QRcode* code = QRcode_encodeString(c.text, c.version, (QRecLevel)c.level, QR_MODE_8, 1);
        ASSERT_NE(code, nullptr) << c.text;
        EXPECT_EQ(code->version, c.expectVersion) << c.text;
        // Version 1 is 21 modules wide and a step in version adds four: 45 at version 7, 177 at
        // version 40.
        EXPECT_EQ(code->width, 4 * c.expectVersion + 17) << c.text;
        QRcode_free(code);
    }
}

TEST(QrEncode, CaseInsensitiveUpperCasesLetters)
{
    EXPECT_EQ(Matrix("HELLO", 1, 0, QR_MODE_8), Matrix("hello", 1, 0, QR_MODE_8, 0));
    EXPECT_NE(Matrix("HELLO", 1, 0, QR_MODE_8), Matrix("hello", 1, 0, QR_MODE_8, 1));
}

// Matrices that qrencode made (qr_check.py --fixture).
TEST(QrEncode, MatchesReferenceMatrices)
{
    std::ifstream in(coretest::Fixture(L"qr_reference.txt").GetString());
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    std::vector<std::string> expected;
    std::string text;
    int level = 0, version = 0, mode = 0;
    auto check = [&] {
        // The rows follow their header, so a case is complete only when the next header or the end
        // of the file comes. At the first header both are still empty and nothing is compared or
        // counted.
        if (!expected.empty() || !text.empty()) {
            EXPECT_EQ(Matrix(text, level, version, mode), expected)
                << "level " << level << " version " << version << " mode " << mode << " text " << text.substr(0, 40);
            cases++;
        }
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("case ", 0) == 0) {
            check();
            std::istringstream fields(line.substr(5));
            std::string hex;
            // A header without hex digits leaves the text empty, and the expected row is then
            // "NULL".
            fields >> level >> version >> mode >> hex;
            text = FromHex(hex);
            expected.clear();
        } else {
            expected.push_back(line);
        }
    }
    // No header follows the last case, so it is compared here.
    check();
    // Without this a fixture that yields no cases would pass.
    EXPECT_GE(cases, 10);
}

// The matrices of the cases that qr_check.py lists, for its comparison with
// qrencode on the Linux side.
TEST(QrEncodeExport, Matrices)
{
    const wchar_t* cases = _wgetenv(L"KELMIO_QR_CASES");
    const wchar_t* out = _wgetenv(L"KELMIO_QR_OUT");
    if (!cases || !out)
        GTEST_SKIP() << "run by qr_check.py";
    std::ifstream in(cases);
    ASSERT_TRUE(in.good());
    // Binary mode keeps "\n" from becoming CR LF on Windows.
    std::ofstream result(out, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int level, version, mode;
        std::string hex;
        fields >> level >> version >> mode >> hex;
        result << "case\n";
        for (const std::string& row : Matrix(FromHex(hex), level, version, mode))
            result << row << "\n";
    }
    // Closing flushes the buffer, so a late write error still shows in good().
    result.close();
    EXPECT_TRUE(result.good());
}
