// make_help_file: writes the German help into a help file, for the
// installation step that sets up a user's shared folder.
//
//   make_help_file.exe <folder>\GERMAN.qhf
//
// Exit code 0 when the file was written, 1 otherwise, 2 without a file.
#include "BasicHelpFile.h"
#include <stdio.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        fwprintf(stderr, L"usage: make_help_file <help file>\n");
        return 2;
    }
    const CString path = argv[1];
    if (!CBasicHelpFile::Write(path)) {
        fwprintf(stderr, L"the help file %ls could not be written\n", (LPCWSTR)path);
        return 1;
    }
    int count = 0;
    CBasicHelpFile::GetTopics(&count);
    wprintf(L"%d topics in %ls\n", count, (LPCWSTR)path);
    return 0;
}
