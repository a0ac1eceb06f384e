// One CSV field as RFC 4180 writes it: a value holding the separator, a
// double quote or a line break is put in double quotes with its quotes
// doubled; any other value is written as it is. Shared by the string tables.
#pragma once
#include <string>

template <class S, class C>
inline S CsvField(const S& value, C separator)
{
    bool quote = false;
    for (C c : value)
        if (c == separator || c == C('"') || c == C('\r') || c == C('\n'))
            quote = true;
    if (!quote)
        return value;
    S out;
    out += C('"');
    for (C c : value) {
        if (c == C('"'))
            out += C('"');
        out += c;
    }
    out += C('"');
    return out;
}
