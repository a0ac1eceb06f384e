// The library's own QR code encoder (model 2, versions 1 to 40), with the
// C interface the bar-code drawing calls: a text is split into numeric,
// alphanumeric, 8-bit and (on request) Kanji segments, the smallest version
// that holds it at the level is chosen (a given version is the minimum), and
// the mask with the fewest penalty points is applied.
#pragma once
#include "CmnDefs.h"

enum QRecLevel
{
    QR_ECLEVEL_L = 0,
    QR_ECLEVEL_M,
    QR_ECLEVEL_Q,
    QR_ECLEVEL_H
};

enum QRencodeMode
{
    QR_MODE_NUL = -1,
    QR_MODE_NUM = 0,
    QR_MODE_AN,
    QR_MODE_8,
    QR_MODE_KANJI
};

// One symbol: width x width module bytes, row by row; bit 0 of a byte is set
// for a dark module.
struct QRcode
{
    int version;
    int width;
    unsigned char* data;
};

// string: zero-terminated 8-bit text (Shift-JIS pairs for Kanji). version 0
// picks the smallest that fits. hint QR_MODE_8 or QR_MODE_KANJI (Kanji pairs
// are then encoded as such); any other hint, an empty text or a text too long
// for version 40 gives null. casesensitive 0 upper-cases the letters first.
// The caller frees the result with QRcode_free.
CMN_API QRcode* QRcode_encodeString(const char* string, int version, QRecLevel level, QRencodeMode hint,
                                    int casesensitive);
CMN_API void QRcode_free(QRcode* code);
// The encoder keeps no caches; kept so that callers can end a job the usual way.
CMN_API void QRcode_clearCache();
