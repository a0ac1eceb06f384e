// The statements that change existing rows: update, delete, order row.
#include "TextDB.h"

// Not available yet: refused as unknown statements.
bool CTextDB::UpdateTable(CString&)
{
    return SetError(35);
}

bool CTextDB::DeleteData(CString&)
{
    return SetError(35);
}

bool CTextDB::OrderRow(CString&)
{
    return SetError(35);
}
