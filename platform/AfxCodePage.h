// The one conversion between wide text and 8-bit code pages (normally 1252,
// the code page of every stored file). A character that the code page lacks
// becomes "?", never a look-alike: a fullwidth quote must not turn into a
// real quote in a saved file.
#pragma once
#include "AfxDefs.h"
#include <string>

// Narrow text of the first `length` characters (-1: up to the zero).
PLATFORM_API std::string AfxWideToCodePage(LPCWSTR text, int length, UINT codePage = 1252);
// Wide text of the first `length` bytes (-1: up to the zero byte).
PLATFORM_API std::wstring AfxCodePageToWide(LPCSTR text, int length, UINT codePage = 1252);
