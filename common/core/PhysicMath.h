// CPhysicMath: physical and mathematical constants, formulas of relativity,
// geometry, the quadratic formula, Fibonacci numbers, binomial expansion and
// a fast Fourier transform.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include <complex>
#include <valarray>

class CMN_API CPhysicMath
{
public:
    typedef std::complex<double> Complex;
    typedef std::valarray<Complex> ComplexArray;

    // Constants (SI units).
    static double JToeV() { return 6.241509074460763e18; }
    static double Pi() { return 3.14159265359; }
    static double a0() { return 5.291772109038e-11; }
    static double m0() { return 1.2566370621219e-6; }
    static double E0() { return 8.854187812813e-12; }
    static double e() { return 1.602176634e-19; }
    static double c() { return 299792458.0; }
    static double c2() { return 89875517873681760.0; }
    static double G() { return 6.6743015e-11; }
    static double h() { return 6.62607015e-34; }
    static double h_() { return 1.054571817e-34; }
    static double Na() { return 6.02214076e23; }
    static double F() { return 96485.33212331001; }
    static double Alpha() { return 0.007297352569311; }
    static double mp() { return 2.17643424e-8; }
    static double lp() { return 1.61625518e-35; }
    static double tp() { return 5.3912476e-44; }
    static double qp() { return 1.876e-18; }
    static double Tp() { return 1.41678416e32; }
    static double kB() { return 1.380649e-23; }
    static double kC() { return 8987551792.214; }
    static double eul() { return 2.718281828459045; }
    static double GoldCut();

    // Relativity.
    static double PHY_Lorentzfactor(double v);
    static double PHY_SRT_SpeedTimeDilation(double v);
    static double PHY_SRT_EinsteinAdditionSpeed(double u, double v);
    static double PHY_ART_GravityTimeDilation(double mass, double radius);
    static double PHY_Emc_E(double m);
    static double PHY_Emc_m(double E);
    static double PHY_Emcp_E(double m, double p);
    static double PHY_Emcp_m(double E, double p);
    static double PHY_GravityForceNewton(double m1, double m2, double r);

    // Geometry and algebra.
    static double M_Circumference(double r);
    static double M_CircularArea(double r);
    static double M_SphereVolume(double r);
    static double M_SphereSurface(double r);
    static double M_Pythagoras_a(double b, double c);
    static double M_Pythagoras_c(double a, double b);
    // The roots of a*x^2 + b*x + c; false (results untouched) when there is
    // no real root.
    static bool M_Midnight(double results[2], double a, double b, double c);
    static double M_Fibonacci(int n);
    static double M_Binom_1(double a, double b);
    static double M_Binom_2(double a, double b);
    static double M_Binom_3(double a, double b);
    // (a + b)^n, or (a - b)^n when minus.
    static double M_BinomExp(double a, double b, int n, bool minus);
    // Row n of Pascal's triangle (n + 1 coefficients).
    static void M_PascalTriangle(CNoxArray<int>& row, int n);
    static double M_Exponent(double x, double n, double m);

    // In place, unscaled, kernel e^(-2 pi i k n / N); N a power of two (0 and
    // 1 leave the data, and so does a length that is no power of two). The
    // inverse divides by N.
    static void M_FFT(ComplexArray& x);
    static void M_IFFT(ComplexArray& x);
};
