// The insert statement.
#include "TextDB.h"

// Rows cannot be inserted yet: the statement is refused as unknown.
bool CTextDB::InsertData(CString&)
{
    return SetError(35);
}
