// CNoxGrid: the framework grid. For now only its three sort comparators,
// which the grids' sorting hands to qsort: each element is a pointer to a
// zero-terminated 8-bit sort key that the caller built.
#pragma once
#include "NoxWindow.h"

class CMN_API CNoxGrid
{
public:
    // The collation of the thread's locale, ignoring case (_stricoll).
    static int _I_compareText(const void* a, const void* b);
    // As the text comparator: callers write date keys as texts whose text
    // order is their date order.
    static int _I_compareDate(const void* a, const void* b);
    // The leading number of each key (atof; no number counts as 0):
    // -1, 0 or 1.
    static int _I_compareNumber(const void* a, const void* b);
};
