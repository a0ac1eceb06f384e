// Starting a program as CreateProcessW does, once more when the new process
// ended before it came up. Under the compatibility layer a child process now
// and then fails to start at all (the call reports ERROR_INTERNAL_ERROR and
// none of the program's code ran), so a second try is always safe; every
// other failure (no such program, access denied) is reported at once.
#pragma once
#include <windows.h>

inline BOOL AfxStartProcess(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                            LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                            LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                            LPPROCESS_INFORMATION processInfo)
{
    for (int attempt = 0;; ++attempt) {
        if (CreateProcessW(application, commandLine, processAttributes, threadAttributes, inheritHandles, flags,
                           environment, currentDirectory, startupInfo, processInfo))
            return TRUE;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 2)
            return FALSE;
        Sleep(100);
    }
}
