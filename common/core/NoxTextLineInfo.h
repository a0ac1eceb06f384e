// CNoxTextLineInfo: line index of a text for the framework's editors.
// Entry i of the two arrays gives the byte range [start, end) of line i; an
// end is the index of the line feed that ends the line, or the text length
// for the last line. Filled by CNoxString::GetTextLines.
#pragma once
#include "NoxString.h"

class CMN_API CNoxTextLineInfo
{
public:
    CNoxTextLineInfo();
    CNoxTextLineInfo(const CNoxTextLineInfo& other);
    CNoxTextLineInfo& operator=(const CNoxTextLineInfo& other);
    ~CNoxTextLineInfo();

    // Empties both arrays and keeps the text.
    void Reset();
    int GetLineCount() const { return m_Starts.GetSize(); }
    // 0 for a bad line.
    int GetLineLength(int line);
    // Empty for a bad line.
    CNoxString GetLine(int line);

private:
    friend class CNoxString;

    CNoxArray<int, int> m_Starts;
    CNoxArray<int, int> m_Ends;
    CNoxString m_Text;
};
