#include "NoxGrid.h"
#include <stdlib.h>
#include <string.h>

namespace {
const char* Key(const void* element)
{
    const char* key = element ? *(const char* const*)element : nullptr;
    return key ? key : "";
}
} // namespace

int CNoxGrid::_I_compareText(const void* a, const void* b) { return _stricoll(Key(a), Key(b)); }

int CNoxGrid::_I_compareDate(const void* a, const void* b) { return _I_compareText(a, b); }

int CNoxGrid::_I_compareNumber(const void* a, const void* b)
{
    double x = atof(Key(a)), y = atof(Key(b));
    if (y > x)
        return -1;
    if (x > y)
        return 1;
    return 0;
}
