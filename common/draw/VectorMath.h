// CVectorMath: a 2-D vector given by origin, length and angle, the angle a
// compass bearing (degrees clockwise from straight up: 0 points to -y, 90 to
// +x, 180 to +y, 270 to -x, y growing downward as on the screen), and static
// helpers for 3-D vertices and 4 x 4 matrices.
#pragma once
#include "CmnDefs.h"

class CMN_API CVectorMath
{
public:
    struct VERTEX
    {
        float x, y, z;
    };
    // Row by row: m[row][column].
    struct MATRIX
    {
        float m[4][4];
    };

    CVectorMath();

    void SetVector(CPoint from, CPoint to);
    void SetVector(CPoint origin, CSize delta);
    void SetVector(CPoint origin, double length, double angle);
    void SetLength(double length) { m_dLength = length; }
    double GetLength() const { return m_dLength; }
    void SetAngle(double angle) { m_dAngle = angle; }
    double GetAngle() const { return m_dAngle; }
    void SetOrigin(CPoint origin) { m_Origin = origin; }
    CPoint GetOrigin() const { return m_Origin; }
    // Length and angle toward the target; the origin stays.
    void SetTarget(CPoint target);
    CPoint GetTarget() const;
    CSize GetSize() const;
    void Scale(double factor) { m_dLength *= factor; }
    void Move(CPoint delta) { m_Origin += delta; }
    // Not wrapped into 0 .. 360.
    void Rotate(double degrees) { m_dAngle += degrees; }
    // The bearing of v in degrees, 0 .. 360; 0 for the zero vector.
    static double CalcAngle(CPoint v);

    static VERTEX MakeVertex(float x, float y, float z);
    // The row vector times the upper left 3 x 3 of the matrix.
    static VERTEX TransformVertex(VERTEX& v, MATRIX& m);
    static VERTEX CrossProduct(VERTEX a, VERTEX b);
    static float DotProduct(VERTEX a, VERTEX b);
    static MATRIX MultiplyMatrix(MATRIX& a, MATRIX& b);
    // True when the unit normal of (b - a) x (c - a) faces the view vector
    // (non-negative dot product).
    static bool IsTriangleCW(VERTEX& a, VERTEX& b, VERTEX& c, VERTEX view);

private:
    double m_dAngle;
    double m_dLength;
    // Degrees to radians as the stored symbols were drawn with: not the
    // exact pi / 180, kept so that targets land on the same pixels.
    double m_dDegreeFactor;
    CPoint m_Origin;
};
