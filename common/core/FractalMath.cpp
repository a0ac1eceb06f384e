/*
 * Iterates z = z*z + c from zero for the point of each pixel and stores the escape step, which the
 * second function turns into a colour with three sine waves of different speed.
 */
#include "FractalMath.h"
#include <math.h>
#include <string.h>

void CFractalMath::MandelbrotMenge(float xMin, float yMin, float xMax, float yMax, DWORD maxIterations,
                                   DWORD* pixels, int width, int height)
{
    if (!pixels || width < 1 || height < 1)
        return;
    memset(pixels, 0, sizeof(DWORD) * (size_t)width * (size_t)height);
    float dx = (xMax - xMin) / (float)width, dy = (yMax - yMin) / (float)height;
    float y = yMin;
    for (int r = 0; r < height; ++r, y += dy) {
        float x = xMin;
        for (int k = 0; k < width; ++k, x += dx) {
            float zr = 0.0f, zi = 0.0f;
            DWORD value = 0;
            for (DWORD n = 1; n <= maxIterations; ++n) {
                // The new real part waits in t because the next line still needs the old zr. For c
                // = 1 the values are 1, 2, 5; 2 squared is not above 4, so the pixel gets 3.
                float t = zr * zr - zi * zi + x;
                zi = 2.0f * zr * zi + y;
                zr = t;
                if (zr * zr + zi * zi > 4.0f) {
                    value = n;
                    break;
                }
            }
            pixels[(size_t)r * (size_t)width + (size_t)k] = value;
        }
    }
}

COLORREF CFractalMath::GetContiniousRGB(DWORD value)
{
    if (value == 0)
        return 0;
    double a = (double)value * 0.0174532778;
    // A sine plus 1.1 lies in 0.1 to 2.1, so each channel stays within 10 to 214; value 1 gives
    // (113, 214, 112).
    int red = (int)((sin(a) + 1.1) * 102.0);
    int green = (int)((cos(0.7 * a) + 1.1) * 102.0);
    int blue = (int)((sin(0.21 * a) + 1.1) * 102.0);
    return RGB(red, green, blue);
}
