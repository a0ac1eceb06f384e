// Copying one value into its padded space (a column's value buffer or a
// result value). Most values are a few bytes long; the run-time library's
// copy and fill are slow for such sizes, so short values go in 8-byte words.
#pragma once
#include <stdint.h>
#include <string.h>

// out: size bytes, a multiple of 8 larger than length; the length bytes of
// data are copied and the rest of out is cleared. data may be null (then
// all of out is cleared).
__attribute__((optimize("no-tree-loop-distribute-patterns"))) inline void
TextDBCopyPadded(unsigned char* out, const unsigned char* data, size_t length, size_t size)
{
    if (!data)
        length = 0;
    if (length > 64) {
        memcpy(out, data, length);
        memset(out + length, 0, size - length);
        return;
    }
    size_t whole = length & ~(size_t)7;
    size_t at = 0;
    for (; at < whole; at += 8) {
        uint64_t w;
        memcpy(&w, data + at, 8);
        memcpy(out + at, &w, 8);
    }
    uint64_t tail = 0;
    for (size_t k = 0; k < length - whole; ++k)
        tail |= (uint64_t)data[whole + k] << (8 * k);
    memcpy(out + at, &tail, 8);
    for (at += 8; at < size; at += 8) {
        uint64_t zero = 0;
        memcpy(out + at, &zero, 8);
    }
}
