// CNoxTools: a mouse cursor drawn from a text picture, and a test whether a
// value occurs among a list of arguments.
#pragma once
#include "NoxGeometry.h"

class CMN_API CNoxTools
{
public:
    enum ItemType
    {
        ITEM_INT = 0,       // int arguments
        ITEM_SHORT = 1,     // int arguments, the low 16 bits compared
        ITEM_LONG = 2,      // as ITEM_INT
        ITEM_INT64 = 3,     // 64-bit arguments
        ITEM_CSTRING = 4,   // value a CString, arguments wide text pointers
        ITEM_NOXSTRING = 5, // value a CNoxString, arguments pointers to CNoxString
        ITEM_FLOAT = 6,     // value a float, arguments doubles (as "..." passes floats)
        ITEM_DOUBLE = 7     // double arguments
    };

    // A 32 x 32 cursor from up to 1024 picture characters, row after row:
    // "." transparent, "A" black, "*" white, others invert the screen. The
    // caller destroys it with DestroyCursor.
    static HCURSOR CreateMouseCursor(CNoxPoint hotSpot, CNoxString& picture);
    static bool IsInList(void* value, ItemType type, int count, ...);
};
