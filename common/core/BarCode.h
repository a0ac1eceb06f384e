// CBarCode: EAN-13, Code 128 (code sets B and C) and QR codes drawn into a
// rectangle of a device context, for labels and similar printouts.
#pragma once
#include "CmnDefs.h"

class CMN_API CBarCode
{
public:
    // The code is cut or zero-filled to 12 digits; the check digit is added.
    void CreateBarCodeEAN13(CString code, CDC* dc, CRect rect, bool showText, bool spacedText, bool hideCheckDigit,
                            bool hideLeadingZeros);
    // A text of digits only goes out in code set C (one pixel a module),
    // anything else in code set B. barRect, when given, receives the bars.
    bool CreateCode128(CString text, CDC* dc, CRect rect, bool showText, CRect* barRect);
    // mode 2 (8-bit) or 3 (Kanji), level 0 L to 3 H, version 0 = smallest.
    bool CreateQRCode(CString text, CDC* dc, CRect rect, int mode, int level, int version);

protected:
    // Appends the modules ("1" bar, "0" space) of one Code 128 symbol value.
    void Add128BinSequence(CString& modules, int value);
};
