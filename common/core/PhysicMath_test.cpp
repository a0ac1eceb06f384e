/*
 * Checks the formulas and the Fourier transform of CPhysicMath, and with them the Mandelbrot and
 * colour functions of CFractalMath and the running mean of CAverageCalulator. Expected values are
 * worked out by hand or from the same constants, with exact comparison for stored values and a
 * tolerance where rounding enters. One test is a small program in disguise: it transforms a file
 * named by the environment and is skipped otherwise.
 */
#include "AverageCalulator.h"
#include "CoreTestUtil.h"
#include "FractalMath.h"
#include "PhysicMath.h"
#include <gtest/gtest.h>
#include <math.h>
#include <sstream>
#include <stdio.h>

typedef CPhysicMath::Complex Complex;
typedef CPhysicMath::ComplexArray ComplexArray;

TEST(PhysicMath, Constants)
{
    // Stored literals must come back bit for bit. GoldCut is computed, so it is allowed a few
    // units in the last place.
    EXPECT_EQ(299792458.0, CPhysicMath::c());
    EXPECT_EQ(89875517873681760.0, CPhysicMath::c2());
    EXPECT_EQ(3.14159265359, CPhysicMath::Pi());
    EXPECT_EQ(6.62607015e-34, CPhysicMath::h());
    EXPECT_DOUBLE_EQ(1.618033988749895, CPhysicMath::GoldCut());
    EXPECT_EQ(2.718281828459045, CPhysicMath::eul());
    EXPECT_EQ(1.380649e-23, CPhysicMath::kB());
}

TEST(PhysicMath, Formulas)
{
    double c = 299792458.0;
    EXPECT_DOUBLE_EQ(1.0 / sqrt(0.75), CPhysicMath::PHY_Lorentzfactor(c / 2));
    EXPECT_DOUBLE_EQ(sqrt(0.75), CPhysicMath::PHY_SRT_SpeedTimeDilation(c / 2));
    // Half the speed of light added to itself: c / (1 + 0.25) = 0.8c, not c.
    EXPECT_DOUBLE_EQ(0.8 * c, CPhysicMath::PHY_SRT_EinsteinAdditionSpeed(c / 2, c / 2));
    EXPECT_DOUBLE_EQ(c * c, CPhysicMath::PHY_Emc_E(1.0));
    EXPECT_DOUBLE_EQ(1.0, CPhysicMath::PHY_Emc_m(c * c));
    EXPECT_DOUBLE_EQ(c * c, CPhysicMath::PHY_Emcp_E(1.0, 0.0));
    // A round trip from mass 2 to energy and back. Subtracting the squared momentum again costs
    // some digits, hence the wider tolerance.
    EXPECT_NEAR(2.0, CPhysicMath::PHY_Emcp_m(CPhysicMath::PHY_Emcp_E(2.0, 1e8), 1e8), 1e-9);
    EXPECT_DOUBLE_EQ(1.0 / sqrt(1.0 - 1.3348603e-10 * 5.972e24 / (6.371e6 * c * c)),
                     CPhysicMath::PHY_ART_GravityTimeDilation(5.972e24, 6.371e6));
    EXPECT_DOUBLE_EQ(6.6743015e-11 * 6, CPhysicMath::PHY_GravityForceNewton(2, 3, 1));
    EXPECT_DOUBLE_EQ(2 * 3.14159265359, CPhysicMath::M_Circumference(1));
    EXPECT_DOUBLE_EQ(4 * 3.14159265359, CPhysicMath::M_CircularArea(2));
    EXPECT_DOUBLE_EQ(8 * 4.188790204786667, CPhysicMath::M_SphereVolume(2));
    EXPECT_DOUBLE_EQ(12.56637061436, CPhysicMath::M_SphereSurface(1));
    EXPECT_DOUBLE_EQ(4.0, CPhysicMath::M_Pythagoras_a(3, 5));
    EXPECT_DOUBLE_EQ(5.0, CPhysicMath::M_Pythagoras_c(3, 4));
    EXPECT_DOUBLE_EQ(1.0, CPhysicMath::M_Binom_1(3, 2));
    EXPECT_DOUBLE_EQ(25.0, CPhysicMath::M_Binom_2(3, 2));
    EXPECT_DOUBLE_EQ(5.0, CPhysicMath::M_Binom_3(3, 2));
    EXPECT_DOUBLE_EQ(4.0, CPhysicMath::M_Exponent(8, 2, 3));
}

TEST(PhysicMath, AlgebraEdgeCases)
{
    // The sevens are markers: after a failed call they show that the results were not written.
    double r[2] = {7, 7};
    EXPECT_TRUE(CPhysicMath::M_Midnight(r, 1, -3, 2));
    EXPECT_DOUBLE_EQ(2.0, r[0]);
    EXPECT_DOUBLE_EQ(1.0, r[1]);
    r[0] = r[1] = 7;
    EXPECT_FALSE(CPhysicMath::M_Midnight(r, 1, 0, 1));
    EXPECT_EQ(7.0, r[0]);
    EXPECT_EQ(7.0, r[1]);
    EXPECT_NEAR(55.0, CPhysicMath::M_Fibonacci(10), 1e-9);
    EXPECT_NEAR(0.0, CPhysicMath::M_Fibonacci(0), 1e-12);
    EXPECT_NEAR(1.0, CPhysicMath::M_Fibonacci(1), 1e-12);
    CNoxArray<int> row;
    // A leftover entry, to prove that the row is emptied before it is filled.
    row.Add(99);
    CPhysicMath::M_PascalTriangle(row, 4);
    ASSERT_EQ(5, row.GetSize());
    int expected[5] = {1, 4, 6, 4, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], row[i]);
    CPhysicMath::M_PascalTriangle(row, 0);
    ASSERT_EQ(1, row.GetSize());
    EXPECT_EQ(1, row[0]);
    CPhysicMath::M_PascalTriangle(row, 1);
    EXPECT_EQ(2, row.GetSize());
    // Power 3 goes through Pascal's triangle, while the powers 0, 1 and 2 below take the short
    // cuts. The last check, with power 7, tests the alternating signs over a longer row.
    EXPECT_DOUBLE_EQ(1.0, CPhysicMath::M_BinomExp(2, 1, 3, true));
    EXPECT_DOUBLE_EQ(27.0, CPhysicMath::M_BinomExp(2, 1, 3, false));
    EXPECT_DOUBLE_EQ(1.0, CPhysicMath::M_BinomExp(5, 3, 0, false));
    EXPECT_DOUBLE_EQ(2.0, CPhysicMath::M_BinomExp(5, 3, 1, true));
    EXPECT_DOUBLE_EQ(4.0, CPhysicMath::M_BinomExp(5, 3, 2, true));
    EXPECT_DOUBLE_EQ(pow(1.5, 7), CPhysicMath::M_BinomExp(2, 0.5, 7, true));
}

TEST(PhysicMath, FftSmallCases)
{
    // A single one at position 0 has a flat spectrum: each bin is 1. The inverse must then bring
    // back the lone one, which also proves the division by N.
    ComplexArray x = {1.0, 0.0, 0.0, 0.0};
    CPhysicMath::M_FFT(x);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(1.0, x[i].real(), 1e-15);
        EXPECT_NEAR(0.0, x[i].imag(), 1e-15);
    }
    CPhysicMath::M_IFFT(x);
    EXPECT_NEAR(1.0, x[0].real(), 1e-15);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(0.0, std::abs(x[i]), 1e-15);
    // A single tone lands in its bin: x[n] = e^(2 pi i 3 n / 8) gives 8 at bin 3.
    ComplexArray tone(8);
    // The positive exponent cancels the negative one of the kernel at bin 3, so eight ones add up
    // there; in the other bins the terms cancel.
    for (int n = 0; n < 8; ++n)
        tone[n] = std::polar(1.0, 2 * 3.14159265358979323846 * 3 * n / 8);
    CPhysicMath::M_FFT(tone);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(k == 3 ? 8.0 : 0.0, std::abs(tone[k]), 1e-12) << k;
    // Lengths 1, 0 and 3 must pass through unchanged. The length 3 also goes through the inverse,
    // which must not scale it.
    ComplexArray one = {Complex(2, 3)}, none, three = {1.0, 2.0, 3.0};
    CPhysicMath::M_FFT(one);
    CPhysicMath::M_FFT(none);
    CPhysicMath::M_FFT(three);
    CPhysicMath::M_IFFT(three);
    EXPECT_EQ(Complex(2, 3), one[0]);
    EXPECT_EQ(0u, none.size());
    EXPECT_EQ(Complex(3, 0), three[2]); // no power of two: left as it is
}

// Transforms the complex values of the file KELMIO_FFT_IN ("re im" a line)
// and writes the forward and the inverse transform of them to KELMIO_FFT_OUT,
// for the comparison with numpy on the Linux side (fft_check.py).
TEST(PhysicMathProgram, FftOfFile)
{
    const wchar_t* in = _wgetenv(L"KELMIO_FFT_IN");
    const wchar_t* out = _wgetenv(L"KELMIO_FFT_OUT");
    // Ordinary runs set neither variable, so the test is skipped instead of failing.
    if (!in || !out)
        GTEST_SKIP() << "runs inside FftCheck.Numpy";
    std::istringstream lines(coretest::ReadAll(in));
    std::vector<Complex> values;
    double re, im;
    // Reading stops at the first pair that is not complete.
    while (lines >> re >> im)
        values.push_back(Complex(re, im));
    ASSERT_FALSE(values.empty());
    ComplexArray x(values.data(), values.size());
    CPhysicMath::M_FFT(x);
    // The transforms work in place, so the inverse needs its own copy; x keeps the forward result
    // for the output.
    ComplexArray back(x);
    CPhysicMath::M_IFFT(back);
    std::string text;
    char line[100];
    // The forward values come first, then as many lines of inverse values; a reader has to split
    // the output in the middle.
    for (const ComplexArray* a : {&x, &back}) {
        for (size_t i = 0; i < a->size(); ++i) {
            // 17 significant digits are enough to restore a double exactly.
            snprintf(line, sizeof(line), "%.17g %.17g\n", (*a)[i].real(), (*a)[i].imag());
            text += line;
        }
    }
    ASSERT_TRUE(coretest::WriteAll(out, text));
}

TEST(FractalMath, Mandelbrot)
{
    // Row 0 at y = 0, row 1 at y = 2; columns at x = 0 and x = 2.
    DWORD pixels[4] = {9, 9, 9, 9};
    CFractalMath::MandelbrotMenge(0.0f, 0.0f, 4.0f, 4.0f, 50, pixels, 2, 2);
    EXPECT_EQ(0u, pixels[0]); // c = 0 stays bounded
    EXPECT_EQ(2u, pixels[1]); // c = 2: |z1|^2 = 4 is not above 4, z2 = 6 escapes
    EXPECT_EQ(1u, pixels[3]); // c = 2 + 2i escapes at the first iterate
    DWORD row[3] = {7, 7, 7};
    CFractalMath::MandelbrotMenge(-2.0f, -1.0f, 1.0f, 1.0f, 10, row, 3, 0);
    EXPECT_EQ(7u, row[0]); // nothing to fill
    // Without a buffer the call only has to return; there is nothing to compare.
    CFractalMath::MandelbrotMenge(-2.0f, -1.0f, 1.0f, 1.0f, 10, nullptr, 3, 1);
    // Index 0 is a case of its own: the wave formula below would give a red part of 112 there, not
    // 0.
    EXPECT_EQ(0u, (DWORD)CFractalMath::GetContiniousRGB(0));
    double a = 100 * 0.0174532778;
    // Each channel is a wave shifted by 1.1 and scaled by 102, so it runs from 10 to 214 after
    // truncation and fits a colour byte.
    COLORREF expected = RGB((int)((sin(a) + 1.1) * 102.0), (int)((cos(0.7 * a) + 1.1) * 102.0),
                            (int)((sin(0.21 * a) + 1.1) * 102.0));
    EXPECT_EQ(expected, CFractalMath::GetContiniousRGB(100));
}

TEST(AverageCalulator, RunningMean)
{
    CAverageCalulator avg;
    EXPECT_DOUBLE_EQ(2.0, avg.AddValue(2));
    EXPECT_DOUBLE_EQ(3.0, avg.AddValue(4));
    EXPECT_EQ(2u, avg.GetCount());
    EXPECT_EQ(4.0, avg.GetLastValue());
    CAverageCalulator copy;
    copy = avg;
    // The copy takes over sum and count: (2 + 4 + 6) / 3 = 4. It is separate from avg, which still
    // has two values until the reset.
    EXPECT_DOUBLE_EQ(4.0, copy.AddValue(6));
    avg.Reset();
    EXPECT_EQ(0u, avg.GetCount());
    // With no values the mean is defined as 0, not the result of a division by zero.
    EXPECT_EQ(0.0, avg.GetMean());
}
