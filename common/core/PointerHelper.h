// CPointerHelper: the check the grid and the busy indicator make before
// they touch an object they hold by pointer.
#pragma once
#include "CmnDefs.h"

class CMN_API CPointerHelper
{
public:
    // Only a null pointer counts as invalid; callers use a false result to
    // skip drawing or cleaning up an object that is gone.
    static bool IsPointerValid(const void* pointer, int bytes)
    {
        (void)bytes;
        return pointer != nullptr;
    }
};
