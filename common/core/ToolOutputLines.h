// CToolOutputLines: turns the bytes a child process writes into whole
// lines. A line ends at CR, LF or CR LF; a line cut by the border of a read
// is carried into the next read, and Flush hands out a last line that has
// no line end. Text is in the system's ANSI code page.
#pragma once
#include "CmnDefs.h"
#include <string>
#include <vector>

class CMN_API CToolOutputLines
{
public:
    void Feed(const char* data, int count, std::vector<CString>& lines);
    void Flush(std::vector<CString>& lines);

private:
    static CString I_Convert(const std::string& bytes);

    std::string m_Pending;
    bool m_bAfterCR = false; // an LF right after a CR ends no second line
};
