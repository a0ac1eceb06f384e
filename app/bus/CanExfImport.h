// The import of CAN library exchange files (*.exf): an XML document
// enciphered with the data-file cipher, whose root "library" becomes a new
// group of the open CAN message library and whose "message" elements become
// the group's variables. Element and attribute names are compared without
// regard to case; names and the company text are stored masked.
#pragma once
#include "CanLibrary.h"

class CCanExfImport
{
public:
    enum RESULT {
        IMPORTED,      // the group and its variables were added and committed
        NO_LIBRARY,    // no library is open
        UNREADABLE,    // the file cannot be read or deciphered
        DAMAGED,       // its MD5 trailer does not match the body
        NOT_LIBRARY,   // no XML, or its root is no "library"
        GROUP_EXISTS,  // the library holds a group of that name already
        GROUP_FAILED,  // the group row could not be added
    };

    // Imports the file into library; group receives the (masked) group name
    // when the document was read that far.
    static RESULT Import(CCanLibrary& library, const CString& path, CString* group = nullptr);

    // What the user is told of a result (empty: nothing), with the icon.
    static CString GetMessage(RESULT result, const CString& group, UINT* icon);
};
