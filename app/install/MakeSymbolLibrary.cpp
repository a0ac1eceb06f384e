// make_symbol_library: writes the basic blocks into a symbol library file,
// for the installation step that sets up a user's shared folder.
//
//   make_symbol_library.exe <folder>\SymbolLibrary.lib
//
// Exit code 0 when every block was stored, 1 otherwise, 2 without a file.
#include "BasicSymbolLibrary.h"
#include <stdio.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        fwprintf(stderr, L"usage: make_symbol_library <library file>\n");
        return 2;
    }
    const CString path = argv[1];
    if (!CBasicSymbolLibrary::Write(path)) {
        fwprintf(stderr, L"the symbol library %ls could not be written\n", (LPCWSTR)path);
        return 1;
    }
    int count = 0;
    CBasicSymbolLibrary::GetBlocks(&count);
    wprintf(L"%d symbols in %ls\n", count, (LPCWSTR)path);
    return 0;
}
