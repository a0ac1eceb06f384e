// Stand-in for dbca60.dll, the toolkit's device database reader. The
// database is a text file in the working folder: "[section]" lines (a
// name not beginning with "0x"), each followed by its lines; a key's line reads "key=value"; ";" starts a
// comment line. Buffers are the toolkit's: values 50 bytes, lists 5000,
// section texts 30000, each with its closing zero.
#include "StLibLog.h"
#include <string.h>
#include <string>
#include <vector>

namespace {
std::string s_Folder;
int s_LastError = 0;

bool ReadSection(const char* file, const char* section, std::vector<std::string>& lines)
{
    lines.clear();
    std::string path = s_Folder.empty() ? std::string(file) : s_Folder + "\\" + file;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        s_LastError = 2;
        return false;
    }
    bool inside = false, found = false;
    char buf[4096];
    while (fgets(buf, sizeof buf, f)) {
        std::string line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        // "[0x..." lines are entries of a memory map, not section names.
        if (line[0] == '[' && line.back() == ']' && line.compare(0, 3, "[0x") != 0) {
            inside = line.substr(1, line.size() - 2) == section;
            found = found || inside;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    fclose(f);
    s_LastError = found ? 0 : 3;
    return found;
}

void CopyOut(char* target, const std::string& text, size_t size)
{
    if (!target)
        return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(target, text.data(), n);
    target[n] = 0;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (size_t i = 0; i < lines.size(); ++i)
        all += (i ? "\n" : "") + lines[i];
    return all;
}
} // namespace

ST_EXPORT int CSetWorkingDir(const char* folder)
{
    s_Folder = folder ? folder : "";
    while (!s_Folder.empty() && s_Folder.back() == '\\')
        s_Folder.pop_back();
    StLog("CSetWorkingDir(%s)", StQuote(folder).c_str());
    return 1;
}

ST_EXPORT int CGetList(const char* file, const char* section, char* list)
{
    std::vector<std::string> lines;
    ReadSection(file, section, lines);
    CopyOut(list, Joined(lines), 5000);
    StLog("CGetList(%s, %s) = %d", StQuote(file).c_str(), StQuote(section).c_str(), (int)lines.size());
    return (int)lines.size();
}

ST_EXPORT int CGetSection(const char* file, const char* section, char* text)
{
    std::vector<std::string> lines;
    bool found = ReadSection(file, section, lines);
    CopyOut(text, Joined(lines), 30000);
    StLog("CGetSection(%s, %s) = %d", StQuote(file).c_str(), StQuote(section).c_str(), found ? 1 : 0);
    return found ? 1 : 0;
}

ST_EXPORT int CGetKeyValue(const char* file, const char* section, const char* key, char* value)
{
    std::vector<std::string> lines;
    int found = 0;
    if (ReadSection(file, section, lines) && key) {
        std::string prefix = std::string(key) + "=";
        for (const std::string& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0) {
                CopyOut(value, l.substr(prefix.size()), 50);
                found = 1;
                break;
            }
        if (!found)
            s_LastError = 4;
    }
    StLog("CGetKeyValue(%s, %s, %s) = %d", StQuote(file).c_str(), StQuote(section).c_str(), StQuote(key).c_str(),
          found);
    return found;
}

ST_EXPORT int CGetLastError()
{
    StLog("CGetLastError() = %d", s_LastError);
    return s_LastError;
}
