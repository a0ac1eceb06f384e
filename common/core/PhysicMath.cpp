/*
 * Evaluates closed formulas of relativity, geometry and algebra, and transforms complex arrays in
 * place with a radix-2 FFT. The functions are static and keep no state between calls. A few build
 * on others: Fibonacci numbers use GoldCut, the binomial expansion takes its coefficients from
 * M_PascalTriangle, and M_IFFT runs M_FFT between two conjugations.
 */
#include "PhysicMath.h"
#include <math.h>
#include <vector>

namespace {
const double kSpeedOfLight = 299792458.0;
const double kPiStored = 3.14159265359;
// Twice the gravitational constant: 2 * 6.6743015e-11.
const double kTwoG = 1.3348603e-10;
} // namespace

double CPhysicMath::GoldCut() { return (1.0 + sqrt(5.0)) / 2.0; }

// The speed must stay below that of light, or the root is zero or not real. At half of it the
// result is 1 / sqrt(0.75), about 1.155.
double CPhysicMath::PHY_Lorentzfactor(double v) { return 1.0 / sqrt(1.0 - (v / kSpeedOfLight) * (v / kSpeedOfLight)); }
double CPhysicMath::PHY_SRT_SpeedTimeDilation(double v) { return sqrt(1.0 - (v / kSpeedOfLight) * (v / kSpeedOfLight)); }
double CPhysicMath::PHY_SRT_EinsteinAdditionSpeed(double u, double v) { return (u + v) / (1.0 + u * v / (kSpeedOfLight * kSpeedOfLight)); }
// Needs a radius above 2Gm/c^2, where the term under the root reaches zero.
double CPhysicMath::PHY_ART_GravityTimeDilation(double mass, double radius)
{
    return 1.0 / sqrt(1.0 - kTwoG * mass / (radius * kSpeedOfLight * kSpeedOfLight));
}
double CPhysicMath::PHY_Emc_E(double m) { return m * kSpeedOfLight * kSpeedOfLight; }
double CPhysicMath::PHY_Emc_m(double E) { return E / (kSpeedOfLight * kSpeedOfLight); }
double CPhysicMath::PHY_Emcp_E(double m, double p)
{
    double mc2 = m * kSpeedOfLight * kSpeedOfLight;
    return sqrt(p * p * kSpeedOfLight * kSpeedOfLight + mc2 * mc2);
}
double CPhysicMath::PHY_Emcp_m(double E, double p) { return sqrt((E / kSpeedOfLight) * (E / kSpeedOfLight) - p * p) / kSpeedOfLight; }
double CPhysicMath::PHY_GravityForceNewton(double m1, double m2, double r) { return m1 * m2 / (r * r) * 6.6743015e-11; }

double CPhysicMath::M_Circumference(double r) { return 2.0 * r * kPiStored; }
double CPhysicMath::M_CircularArea(double r) { return r * r * kPiStored; }
double CPhysicMath::M_SphereVolume(double r) { return r * r * r * 4.188790204786667; }
double CPhysicMath::M_SphereSurface(double r) { return r * r * 12.56637061436; }
double CPhysicMath::M_Pythagoras_a(double b, double c) { return sqrt(c * c - b * b); }
double CPhysicMath::M_Pythagoras_c(double a, double b) { return sqrt(a * a + b * b); }

bool CPhysicMath::M_Midnight(double results[2], double a, double b, double c)
{
    double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return false;
    // The root with the plus sign comes first: 1, -3, 2 has d = 1 and gives 2, then 1. With d = 0
    // both entries are equal. The leading coefficient must not be zero.
    results[0] = (-b + sqrt(d)) / (2.0 * a);
    results[1] = (-b - sqrt(d)) / (2.0 * a);
    return true;
}

double CPhysicMath::M_Fibonacci(int n)
{
    double phi = GoldCut();
    // Binet's formula, exact only up to rounding, so compare with a tolerance.
    return (pow(phi, n) - pow(-1.0 / phi, n)) / sqrt(5.0);
}

double CPhysicMath::M_Binom_1(double a, double b) { return a * a - 2.0 * a * b + b * b; }
double CPhysicMath::M_Binom_2(double a, double b) { return 2.0 * a * b + a * a + b * b; }
double CPhysicMath::M_Binom_3(double a, double b) { return a * a - b * b; }

void CPhysicMath::M_PascalTriangle(CNoxArray<int>& row, int n)
{
    row.RemoveAll();
    if (n < 0)
        return;
    std::vector<int> line(1, 1);
    for (int k = 1; k <= n; ++k) {
        // Filled with ones, so the two ends are already right and only inner entries are summed: 1
        // 3 3 1 becomes 1 4 6 4 1.
        std::vector<int> next((size_t)k + 1, 1);
        for (int i = 1; i < k; ++i)
            next[(size_t)i] = line[(size_t)i - 1] + line[(size_t)i];
        line.swap(next);
    }
    for (int v : line)
        row.Add(v);
}

double CPhysicMath::M_BinomExp(double a, double b, int n, bool minus)
{
    if (n == 0)
        return 1.0;
    if (n == 1)
        return minus ? a - b : a + b;
    if (n == 2)
        return minus ? a * a - 2.0 * a * b + b * b : a * a + 2.0 * a * b + b * b;
    CNoxArray<int> row;
    M_PascalTriangle(row, n);
    double sum = 0.0;
    for (int k = 0; k <= n; ++k) {
        double term = row[k] * pow(a, n - k) * pow(b, k);
        // Odd powers of b change sign: (2 - 1)^3 sums 8 - 12 + 6 - 1 = 1.
        sum += (minus && (k % 2)) ? -term : term;
    }
    return sum;
}

double CPhysicMath::M_Exponent(double x, double n, double m) { return pow(x, n / m); }

void CPhysicMath::M_FFT(ComplexArray& x)
{
    size_t N = x.size();
    if (N < 2 || (N & (N - 1)) != 0)
        return;
    // Decimation in frequency: butterflies over spans N, N/2, ..., 2.
    double theta = 3.14159265358979323846 / (double)N;
    // Starts at half the needed angle because each pass squares it first; the span N thus gets
    // e^(-2 pi i / N), and each halved span doubles the angle.
    Complex phi(cos(theta), -sin(theta));
    for (size_t k = N; k > 1;) {
        size_t n = k;
        k >>= 1;
        phi *= phi;
        Complex T = 1.0;
        for (size_t l = 0; l < k; ++l) {
            for (size_t a = l; a < N; a += n) {
                size_t b = a + k;
                // The difference must be taken before x[a] is overwritten.
                Complex t = x[a] - x[b];
                x[a] += x[b];
                x[b] = t * T;
            }
            T *= phi;
        }
    }
    // Bit-reversed order back to natural order.
    unsigned bits = 0;
    while (((size_t)1 << bits) < N)
        ++bits;
    for (size_t a = 0; a < N; ++a) {
        size_t b = 0;
        for (unsigned i = 0; i < bits; ++i)
            if (a & ((size_t)1 << i))
                b |= (size_t)1 << (bits - 1 - i);
        // Swaps each pair once; with N = 8, index 1 (001) trades with 4 (100).
        if (b > a)
            std::swap(x[a], x[b]);
    }
}

void CPhysicMath::M_IFFT(ComplexArray& x)
{
    size_t N = x.size();
    // The same test as in M_FFT, or a length left untransformed would still be divided by N.
    if (N < 2 || (N & (N - 1)) != 0)
        return;
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::conj(x[i]);
    M_FFT(x);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::conj(x[i]) / (double)x.size();
}
