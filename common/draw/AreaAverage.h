// CAreaAverage: scales a bitmap by area averaging. Every target pixel takes
// the mean of the source area it covers, each source pixel weighted by the
// part of it that lies inside (a box filter with exact edges). Shrunk pages
// and pictures look alike on every platform, where the system's halftone
// stretching interpolates on some of them instead of averaging.
#pragma once
#include "CmnDefs.h"

class CMN_API CAreaAverage
{
public:
    // The whole bitmap into (x, y, width, height) of the target DC; false
    // when the bitmap cannot be read or a size is not positive.
    static bool Stretch(HDC target, int x, int y, int width, int height, HBITMAP source);
    // The same on 32-bit pixels 0x00RRGGBB, rows top-down; target holds
    // width * height pixels.
    static bool Scale(const unsigned int* source, int sourceWidth, int sourceHeight, unsigned int* target,
                      int width, int height);
};
