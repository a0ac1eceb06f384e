/*
 * Converts between two views of a 2-D vector, end point and length with bearing, and supplies
 * stateless 3-D helpers. The object stores origin, length and angle; the end point is computed on
 * request, so setting a target and reading it back goes through trigonometry and rounding.
 */
#include "VectorMath.h"
#include <math.h>

CVectorMath::CVectorMath() : m_dAngle(0.0), m_dLength(0.0), m_dDegreeFactor(0.017453292222222222), m_Origin(0, 0)
{
}

void CVectorMath::SetVector(CPoint from, CPoint to)
{
    m_Origin = from;
    SetTarget(to);
}

void CVectorMath::SetVector(CPoint origin, CSize delta)
{
    m_Origin = origin;
    SetTarget(origin + delta);
}

void CVectorMath::SetVector(CPoint origin, double length, double angle)
{
    m_Origin = origin;
    m_dLength = length;
    m_dAngle = angle;
}

void CVectorMath::SetTarget(CPoint target)
{
    // Measured from m_Origin, so the SetVector overloads assign the origin before they call this.
    CPoint d = target - m_Origin;
    m_dLength = sqrt((double)d.x * d.x + (double)d.y * d.y);
    m_dAngle = CalcAngle(d);
}

CPoint CVectorMath::GetTarget() const
{
    double a = m_dAngle * m_dDegreeFactor;
    // Adding 0.5 before floor rounds to the nearest pixel, for negative offsets too: length 10 at
    // 90 degrees gives (10, 0) from the origin.
    return m_Origin + CPoint((int)floor(sin(a) * m_dLength + 0.5), (int)floor(-cos(a) * m_dLength + 0.5));
}

CSize CVectorMath::GetSize() const
{
    CPoint t = GetTarget();
    return CSize(t.x - m_Origin.x, t.y - m_Origin.y);
}

double CVectorMath::CalcAngle(CPoint v)
{
    double length = sqrt((double)v.x * v.x + (double)v.y * v.y);
    if (length == 0.0)
        return 0.0;
    double c = -v.y / length;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    double degrees = acos(c) * 57.2957795131;
    // acos covers only 0 to 180, so the left half is mirrored: (-1, 0) gives c = 0, 90 degrees,
    // hence 270.
    return v.x < 0 ? 360.0 - degrees : degrees;
}

CVectorMath::VERTEX CVectorMath::MakeVertex(float x, float y, float z)
{
    VERTEX v = {x, y, z};
    return v;
}

CVectorMath::VERTEX CVectorMath::TransformVertex(VERTEX& v, MATRIX& m)
{
    VERTEX r;
    r.x = m.m[0][0] * v.x + m.m[1][0] * v.y + m.m[2][0] * v.z;
    r.y = m.m[0][1] * v.x + m.m[1][1] * v.y + m.m[2][1] * v.z;
    r.z = m.m[0][2] * v.x + m.m[1][2] * v.y + m.m[2][2] * v.z;
    return r;
}

CVectorMath::VERTEX CVectorMath::CrossProduct(VERTEX a, VERTEX b)
{
    return MakeVertex(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float CVectorMath::DotProduct(VERTEX a, VERTEX b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// With row vectors the product applies a first, then b.
CVectorMath::MATRIX CVectorMath::MultiplyMatrix(MATRIX& a, MATRIX& b)
{
    MATRIX c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            c.m[i][j] = sum;
        }
    return c;
}

bool CVectorMath::IsTriangleCW(VERTEX& a, VERTEX& b, VERTEX& c, VERTEX view)
{
    VERTEX n = CrossProduct(MakeVertex(b.x - a.x, b.y - a.y, b.z - a.z), MakeVertex(c.x - a.x, c.y - a.y, c.z - a.z));
    float length = sqrtf(DotProduct(n, n));
    // A degenerate triangle keeps its zero normal, whose dot product of 0 yields true.
    if (length > 0.0f)
        n = MakeVertex(n.x / length, n.y / length, n.z / length);
    return DotProduct(n, view) >= 0.0f;
}
