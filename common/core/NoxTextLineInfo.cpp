/*
 * Copies, clears and reads a line index whose two arrays pair up by line number, cutting a line
 * out of the stored text only when asked.
 */
#include "NoxTextLineInfo.h"

CNoxTextLineInfo::CNoxTextLineInfo() {}

CNoxTextLineInfo::CNoxTextLineInfo(const CNoxTextLineInfo& other)
    : m_Starts(other.m_Starts), m_Ends(other.m_Ends), m_Text(other.m_Text)
{
}

CNoxTextLineInfo& CNoxTextLineInfo::operator=(const CNoxTextLineInfo& other)
{
    if (this != &other) {
        m_Starts = other.m_Starts;
        m_Ends = other.m_Ends;
        m_Text = other.m_Text;
    }
    return *this;
}

CNoxTextLineInfo::~CNoxTextLineInfo() {}

void CNoxTextLineInfo::Reset()
{
    m_Starts.RemoveAll();
    m_Ends.RemoveAll();
}

int CNoxTextLineInfo::GetLineLength(int line)
{
    if (line < 0 || line >= m_Starts.GetSize() || line >= m_Ends.GetSize())
        return 0;
    return m_Ends[line] - m_Starts[line];
}

CNoxString CNoxTextLineInfo::GetLine(int line)
{
    if (line < 0 || line >= m_Starts.GetSize() || line >= m_Ends.GetSize())
        return CNoxString();
    return m_Text.Mid(m_Starts[line], m_Ends[line] - m_Starts[line]);
}
