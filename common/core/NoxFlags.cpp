/*
 * Formats all 64 flag bits as sixteen zero-padded hexadecimal digits.
 */
#include "NoxFlags.h"

CNoxString CNoxFlags::ToString()
{
    return CNoxString::FormatDirect("CNoxFlag: 0x%016llx", (unsigned long long)m_nFlags);
}

CNoxString CNoxFlags::GetClass() { return CNoxString("CNoxFlags"); }
