/*
 * Writes the call record and decides which calls fail, both steered by environment variables that
 * are read anew at each call. StFails keeps a count per name, which lasts until StResetCounts.
 */
#include "StLibLog.h"
#include <map>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {
std::map<std::string, int> s_Counts;

std::string Env(const char* name)
{
    char buf[4096];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    // A value too long for the buffer counts as unset.
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}
} // namespace

void StLog(const char* format, ...)
{
    std::string path = Env("KELMIO_ST_LOG");
    if (path.empty())
        return;
    char line[2048];
    va_list args;
    va_start(args, format);
    // Leaves room for the newline; longer text is cut.
    vsnprintf(line, sizeof line - 2, format, args);
    va_end(args);
    strcat(line, "\n");
    // Opened and closed for each line, so every entry is in the file when the call returns.
    HANDLE log = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(log, line, (DWORD)strlen(line), &written, nullptr);
    CloseHandle(log);
}

bool StFails(const char* name)
{
    int count = ++s_Counts[name];
    // The added commas make only whole entries match: "ELoad" does not hit "ELoadFile".
    std::string list = "," + Env("KELMIO_ST_FAIL") + ",";
    if (list.find("," + std::string(name) + ",") != std::string::npos)
        return true;
    return list.find("," + std::string(name) + "#" + std::to_string(count) + ",") != std::string::npos;
}

void StResetCounts()
{
    s_Counts.clear();
}

std::string StQuote(const char* text)
{
    return text ? "\"" + std::string(text) + "\"" : std::string("(null)");
}
