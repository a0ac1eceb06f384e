/*
 * Converts text by calling the Windows function twice, first for the size and then for the result.
 * Null or empty input and a failed conversion all give an empty string, so callers cannot tell
 * these apart. A negative length is measured up to the terminator, while an explicit one may span
 * embedded zeros.
 */
#include "AfxCodePage.h"
#include <cstring>

namespace {

// The code pages that take neither flags nor a default character.
bool TakesNoFlags(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == CP_UTF7 || codePage == 42 || codePage == 54936 ||
           (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
}

} // namespace

std::string AfxWideToCodePage(LPCWSTR text, int length, UINT codePage)
{
    std::string out;
    if (!text)
        return out;
    if (length < 0)
        length = (int)wcslen(text);
    if (length == 0)
        return out;
    // Windows rejects the call for these code pages if either the flag or a default character is
    // given.
    DWORD flags = TakesNoFlags(codePage) ? 0 : WC_NO_BEST_FIT_CHARS;
    LPCSTR fallback = flags ? "?" : nullptr;
    int n = WideCharToMultiByte(codePage, flags, text, length, nullptr, 0, fallback, nullptr);
    if (n <= 0)
        return out;
    // No terminator is counted, as the length is explicit: a and Omega give a size of 2 in code
    // page 1252.
    out.resize((size_t)n);
    n = WideCharToMultiByte(codePage, flags, text, length, &out[0], n, fallback, nullptr);
    out.resize((size_t)(n > 0 ? n : 0));
    return out;
}

std::wstring AfxCodePageToWide(LPCSTR text, int length, UINT codePage)
{
    std::wstring out;
    if (!text)
        return out;
    if (length < 0)
        length = (int)strlen(text);
    if (length == 0)
        return out;
    int n = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (n <= 0)
        return out;
    out.resize((size_t)n);
    n = MultiByteToWideChar(codePage, 0, text, length, &out[0], n);
    out.resize((size_t)(n > 0 ? n : 0));
    return out;
}
