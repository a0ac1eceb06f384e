/*
 * Scales pictures in two passes. Spans() works out for each axis which source pixels a target
 * column or row covers, and with what weight. Scale() narrows the source rows with the column
 * spans into a float buffer, then blends those rows with the row spans and packs the result.
 * Stretch() wraps this for GDI: it reads the bitmap as 32-bit rows, scales them in memory and sets
 * the finished pixels one to one on the target.
 */
#include "CmnPch.h"
#include "AreaAverage.h"
#include <vector>

namespace {
// The source pixels that target pixel i of count covers out of length, with
// the part of each that lies inside; the parts of one target pixel add to 1.
struct Span
{
    int first = 0;
    std::vector<float> weights;
};

// Each span is length / count source pixels wide. For 3 to 2 that is 1.5: the first span takes
// pixel 0 with 1 / 1.5 = 0.67 and pixel 1 with 0.5 / 1.5 = 0.33, the second takes pixels 1 and 2
// with 0.33 and 0.67. Both arguments must be positive.
std::vector<Span> Spans(int length, int count)
{
    std::vector<Span> spans((size_t)count);
    double step = (double)length / count;
    for (int i = 0; i < count; ++i) {
        double from = i * step, to = (i + 1) * step;
        int first = (int)from;
        int last = (int)to;
        // An end right on a pixel border leaves the next pixel out, as its weight would be 0: for
        // 4 to 2 the first span ends at 2.0 and its last pixel is 1.
        if (last >= length || (double)last == to)
            --last;
        if (last < first)
            last = first;
        Span& span = spans[(size_t)i];
        span.first = first;
        for (int s = first; s <= last; ++s) {
            // The overlap of the pixel [s, s + 1) with [from, to).
            double a = s > from ? s : from, b = s + 1 < to ? s + 1 : to;
            span.weights.push_back((float)((b - a) / step));
        }
    }
    return spans;
}
} // namespace

bool CAreaAverage::Scale(const unsigned int* source, int sourceWidth, int sourceHeight, unsigned int* target,
                         int width, int height)
{
    if (!source || !target || sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1)
        return false;
    std::vector<Span> columns = Spans(sourceWidth, width), rows = Spans(sourceHeight, height);
    // Every source row reduced to the target width first (three channels).
    std::vector<float> narrow((size_t)sourceHeight * width * 3);
    for (int sy = 0; sy < sourceHeight; ++sy) {
        const unsigned int* in = source + (size_t)sy * sourceWidth;
        float* out = &narrow[(size_t)sy * width * 3];
        for (int tx = 0; tx < width; ++tx) {
            const Span& span = columns[(size_t)tx];
            float r = 0, g = 0, b = 0;
            for (size_t k = 0; k < span.weights.size(); ++k) {
                unsigned int p = in[span.first + (int)k];
                float w = span.weights[k];
                r += w * ((p >> 16) & 0xFF);
                g += w * ((p >> 8) & 0xFF);
                b += w * (p & 0xFF);
            }
            // Stored unrounded, so that the second pass does the only rounding.
            out[tx * 3] = r;
            out[tx * 3 + 1] = g;
            out[tx * 3 + 2] = b;
        }
    }
    for (int ty = 0; ty < height; ++ty) {
        const Span& span = rows[(size_t)ty];
        unsigned int* out = target + (size_t)ty * width;
        for (int tx = 0; tx < width; ++tx) {
            float c[3] = {0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const float* in = &narrow[((size_t)(span.first + (int)k) * width + tx) * 3];
                for (int i = 0; i < 3; ++i)
                    c[i] += span.weights[k] * in[i];
            }
            unsigned int v[3];
            for (int i = 0; i < 3; ++i) {
                // Rounds to nearest, so a mean of 127.5 becomes 128. The clamp keeps a value from
                // spilling into the neighbouring channel.
                float f = c[i] + 0.5f;
                v[i] = f <= 0 ? 0 : (f >= 255 ? 255 : (unsigned int)f);
            }
            out[tx] = (v[0] << 16) | (v[1] << 8) | v[2];
        }
    }
    return true;
}

bool CAreaAverage::Stretch(HDC target, int x, int y, int width, int height, HBITMAP source)
{
    BITMAP bm = {};
    if (!target || !source || width < 1 || height < 1 || !::GetObjectW(source, sizeof(bm), &bm) ||
        bm.bmWidth < 1 || bm.bmHeight < 1)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = -bm.bmHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned int> in((size_t)bm.bmWidth * bm.bmHeight);
    HDC screen = ::GetDC(nullptr);
    int read = ::GetDIBits(screen, source, 0, (UINT)bm.bmHeight, in.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // A partial read is a failure: the rows not read would be scaled as black.
    if (read != bm.bmHeight)
        return false;
    std::vector<unsigned int> out((size_t)width * height);
    if (!Scale(in.data(), bm.bmWidth, bm.bmHeight, out.data(), width, height))
        return false;
    // The header is used again, now for the scaled rows.
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    return ::SetDIBitsToDevice(target, x, y, (DWORD)width, (DWORD)height, 0, 0, 0, (UINT)height, out.data(), &info,
                               DIB_RGB_COLORS) == height;
}
