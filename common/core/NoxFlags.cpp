#include "NoxFlags.h"
#include "NoxString.h"
#include <stdio.h>

CNoxString CNoxFlags::ToString()
{
    char text[40];
    snprintf(text, sizeof(text), "CNoxFlag: 0x%016llx", (unsigned long long)m_Flags);
    return CNoxString(text);
}

CNoxString CNoxFlags::GetClass()
{
    return CNoxString("CNoxFlags");
}
