// The display forms of number cells, shared by the cell painter and its
// tests: the money text with two decimals and the optional currency.
#pragma once
#include "CmnDefs.h"

// value rounded half away from zero to two decimals, "." as the decimal
// point ("1234.50", "-0.13"); a value that rounds to zero has no sign.
CMN_API CString QorGridRoundMoney(double value);

// The money text of one cell line: "," and the decimal character read as
// ".", the value with two decimals, the currency after it after a blank (or
// before it and a blank with front), "." shown as the decimal character.
CMN_API CString QorGridMoneyText(const CString& line, const CString& decimal, const CString& currency,
                                 bool withCurrency, bool currencyFront);
