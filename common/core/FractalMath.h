// CFractalMath: the Mandelbrot set into a pixel buffer, and iteration counts
// as colours.
#pragma once
#include "CmnDefs.h"

class CMN_API CFractalMath
{
public:
    // pixels holds width * height values, row by row: the iteration at which
    // the point first escapes (|z|^2 > 4), 0 when it stays within
    // maxIterations. Single precision, as the pictures were made.
    static void MandelbrotMenge(float xMin, float yMin, float xMax, float yMax, DWORD maxIterations, DWORD* pixels,
                                int width, int height);
    // 0 is black.
    static COLORREF GetContiniousRGB(DWORD value);
};
