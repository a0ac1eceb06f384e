// GoogleTest printers for the string types, so that a failed comparison
// shows the text (as UTF-8) instead of bytes or an address.
#pragma once
#include <Afx.h>
#include <ostream>
#include <string>

namespace kelmio_test {

inline void PrintQuotedUtf8(const std::wstring& text, std::ostream* os)
{
    *os << '"';
    for (wchar_t ch : text) {
        if (ch == L'"' || ch == L'\\') {
            *os << '\\' << (char)ch;
        } else if (ch < 0x20 || ch == 0x7f) {
            static const char hex[] = "0123456789ABCDEF";
            *os << "\\x" << hex[(ch >> 4) & 15] << hex[ch & 15];
        } else {
            char buffer[8];
            int n = WideCharToMultiByte(CP_UTF8, 0, &ch, 1, buffer, sizeof(buffer), nullptr, nullptr);
            if (n > 0)
                os->write(buffer, n);
            else
                *os << "\\u" << std::hex << (unsigned)ch << std::dec;
        }
    }
    *os << '"';
}

} // namespace kelmio_test

inline void PrintTo(const CString& text, std::ostream* os)
{
    *os << 'L';
    kelmio_test::PrintQuotedUtf8(text.Std(), os);
}

#if __has_include(<NoxString.h>)
#include <NoxString.h>
// The bytes are shown in code page 1252, the code page of the stored texts.
inline void PrintTo(const CNoxString& text, std::ostream* os)
{
    std::wstring wide;
    for (int i = 0; i < text.GetLength(); ++i) {
        char byte = text.c_str()[i];
        wchar_t ch = 0;
        if (MultiByteToWideChar(1252, 0, &byte, 1, &ch, 1) != 1)
            ch = (unsigned char)byte;
        wide.push_back(ch);
    }
    kelmio_test::PrintQuotedUtf8(wide, os);
}
#endif
