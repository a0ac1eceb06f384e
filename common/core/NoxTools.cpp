/*
 * Builds a monochrome cursor from a text picture and looks for a value in a variable argument
 * list. The two functions are static and share no state. The list test reads the value and the
 * arguments by the type code alone, so that code must agree with what the caller really passes.
 */
#include "NoxTools.h"
#include <stdarg.h>

HCURSOR CNoxTools::CreateMouseCursor(CNoxPoint hotSpot, CNoxString& picture)
{
    BYTE andPlane[128], xorPlane[128];
    // AND 1 with XOR 0 leaves the screen as it is, so pixels that a short picture does not reach
    // stay transparent.
    memset(andPlane, 0xFF, sizeof(andPlane));
    memset(xorPlane, 0x00, sizeof(xorPlane));
    // 1024 pixels fill the 128 bytes of a plane exactly, so i >> 3 stays at 127 or below.
    int length = picture.GetLength() < 1024 ? picture.GetLength() : 1024;
    BYTE andByte = 0, xorByte = 0;
    for (int i = 0; i < length; ++i) {
        char c = picture[i];
        int andBit = 1, xorBit = 1;
        if (c == '.') {
            xorBit = 0;
        } else if (c == 'A') {
            andBit = 0;
            xorBit = 0;
        } else if (c == '*') {
            andBit = 0;
        }
        // The first pixel of a group ends in the highest bit: ".A*....." gives 0x9F for the AND
        // plane and 0x20 for the XOR plane.
        andByte = (BYTE)((andByte << 1) | andBit);
        xorByte = (BYTE)((xorByte << 1) | xorBit);
        // A byte is stored once its eighth pixel is read; a last group of
        // fewer pixels stays transparent.
        if ((i & 7) == 7) {
            andPlane[i >> 3] = andByte;
            xorPlane[i >> 3] = xorByte;
            andByte = xorByte = 0;
        }
    }
    return CreateCursor(AfxGetInstanceHandle(), hotSpot.x, hotSpot.y, 32, 32, andPlane, xorPlane);
}

bool CNoxTools::IsInList(void* value, ItemType type, int count, ...)
{
    if (!value || count <= 0 || (int)type < 0 || (int)type > 7)
        return false;
    bool found = false;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count && !found; ++i) {
        switch (type) {
        case ITEM_INT:
        case ITEM_LONG:
            found = *(int*)value == va_arg(args, int);
            break;
        case ITEM_SHORT:
            // Short arguments arrive as int; with both sides cut to 16 bits, a stored -1 matches
            // -1 as well as 65535.
            found = *(unsigned short*)value == (unsigned short)(va_arg(args, int) & 0xFFFF);
            break;
        case ITEM_INT64:
            found = *(long long*)value == va_arg(args, long long);
            break;
        case ITEM_CSTRING: {
            // A null text uses up its place in the list but matches nothing.
            const wchar_t* text = va_arg(args, const wchar_t*);
            found = text && *(CString*)value == text;
            break;
        }
        case ITEM_NOXSTRING: {
            const CNoxString* text = va_arg(args, const CNoxString*);
            const CNoxString& mine = *(CNoxString*)value;
            found = text && text->GetLength() == mine.GetLength() &&
                    memcmp(text->c_str(), mine.c_str(), (size_t)mine.GetLength()) == 0;
            break;
        }
        case ITEM_FLOAT:
            // Widening the float is exact, so 0.1f matches an argument 0.1f but not the double
            // 0.1.
            found = (double)*(float*)value == va_arg(args, double);
            break;
        case ITEM_DOUBLE:
            found = *(double*)value == va_arg(args, double);
            break;
        }
    }
    va_end(args);
    return found;
}
