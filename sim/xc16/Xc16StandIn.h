// Shared by the compiler and HEX-converter stand-ins: file helpers, output
// in compiler style, and the failure switch of the tests.
//
// KELMIO_XC16_FAIL=<tool>[:<code>] makes that tool ("compile", "link" or
// "bin2hex") print an error and exit with the code (default 1).
// KELMIO_XC16_KEEP=<folder> makes the HEX converter leave a copy of the HEX
// file there.
// KELMIO_XC16_HOLD=<file> makes the compiler wait while that file exists
// (for at most two minutes), so that a test sees the program in the middle
// of a build.
#pragma once
#include <fcntl.h>
#include <io.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>

inline bool ReadFileBytes(const std::string& path, std::string& data)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    data.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    fclose(f);
    return true;
}

inline bool WriteFileBytes(const std::string& path, const std::string& data)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// Lines end in CR LF, as the tools print them on Windows.
inline void Say(const char* fmt, ...)
{
    // Binary, so that the CR LF below is not widened to CR CR LF.
    static bool binary = (_setmode(_fileno(stdout), _O_BINARY), true);
    (void)binary;
    va_list args;
    va_start(args, fmt);
    vfprintf(stdout, fmt, args);
    va_end(args);
    fputs("\r\n", stdout);
    fflush(stdout);
}

inline int RequestedFailure(const char* step)
{
    const char* fail = getenv("KELMIO_XC16_FAIL");
    if (!fail)
        return 0;
    size_t n = strlen(step);
    if (strncmp(fail, step, n) != 0 || (fail[n] != 0 && fail[n] != ':'))
        return 0;
    int code = fail[n] == ':' ? atoi(fail + n + 1) : 1;
    return code ? code : 1;
}

inline void WaitWhileHeld()
{
    const char* hold = getenv("KELMIO_XC16_HOLD");
    if (!hold || !*hold)
        return;
    for (int i = 0; i < 2400 && GetFileAttributesA(hold) != INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(50);
}
