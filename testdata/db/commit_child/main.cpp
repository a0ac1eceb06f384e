// A program that commits a text database and stays in the middle of it:
// its write layer writes the new image beside the database, keeps the file
// open (as a writer does), lays down the marker file and then waits for
// good. The test that starts it ends it there (TerminateProcess), as a
// crash or a kill would.
//
//     commit_child.exe <database> <marker>
#include "TextDB.h"
#include "TextDBStore.h"
#include <windows.h>
#include <shellapi.h>

namespace {

CString g_marker;

bool HoldingWriter(const CString& path, const BYTE* data, int length)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, data, (DWORD)(length / 2), &written, nullptr);
    HANDLE marker = CreateFileW(g_marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE)
        CloseHandle(marker);
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    WaitForSingleObject(never, INFINITE);
    return false;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 3)
        return 2;
    g_marker = args[2];
    CTextDB db;
    if (!db.OpenDB(args[1], false))
        return 3;
    CTextDBStore::SetWriter(&HoldingWriter);
    db.SQL(L"commit");
    return 4;
}
