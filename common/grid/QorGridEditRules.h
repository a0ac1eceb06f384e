// The two value rules of a grid cell's in-place editor, kept free of any
// window so that they can be checked on their own: the filter of number
// cells while typing and the range check when the editor closes.
#pragma once
#include "CmnDefs.h"

// Whether ch may stand in the text of a number cell: a digit, "-", "+", the
// grid's decimal character and "."; integerOnly refuses both separators.
CMN_API bool QorGridNumericCharAllowed(wchar_t ch, const CString& decimalChar, bool integerOnly);

// The filter of a number cell after the editor's text changed from before to
// text with the caret at caret. Every character of the new text is checked,
// so a pasted text is filtered as a whole. The change is refused when it
// brings in a character that is not allowed: result is then before, and
// resultCaret the caret as it stood before the change. A text that already
// held such characters when editing began can still be shortened and
// extended by allowed characters. True when the change is accepted (result
// is text, resultCaret is caret).
CMN_API bool QorGridNumericInput(const CString& before, const CString& text, int caret, const CString& decimalChar,
                                 bool integerOnly, CString& result, int& resultCaret);

// Whether text lies in range: entries separated by ";", each a value or a
// span "low-high" (the first "-" after the entry's first character parts the
// bounds, so a leading minus belongs to the low bound), blanks around an
// entry ignored. Number cells (QGSX_DECIMAL in styleEx): text and bounds are
// read as numbers with decimalChar or "." as the separator; a text that is
// no number matches nothing, and "NULL" matches only the empty text. Other
// cells compare texts ordinally, in upper case with QGSX_RANGE_UPPER, else in
// lower case with QGSX_RANGE_LOWER; "NULL" stands for the empty text. An
// empty range holds nothing.
CMN_API bool QorGridTextInRange(const CString& text, const CString& range, ULONGLONG styleEx,
                                const CString& decimalChar);
