// The select statement and its maximum and count forms.
#include "TextDB.h"

// Queries on rows are not available yet: refused as unknown statements.
bool CTextDB::Select(CString&)
{
    return SetError(35);
}

bool CTextDB::SelectMax(CString&)
{
    return SetError(35);
}

bool CTextDB::SelectCountFromTable(CString&)
{
    return SetError(35);
}
