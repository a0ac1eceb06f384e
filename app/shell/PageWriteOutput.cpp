// The output of one page write (see the header).
#include "PageWriteOutput.h"

// The initialiser saves the link's current sink in m_pPane before the body puts this object in its
// place; with the two steps swapped, passed-on lines would come back here without end.
CPageWriteOutput::CPageWriteOutput(CBusCom& link) : m_Link(link), m_pPane(link.m_pOutput)
{
    m_Link.m_pOutput = this;
}

// Puts the saved sink back, so the link must outlive this object.
CPageWriteOutput::~CPageWriteOutput() { m_Link.m_pOutput = m_pPane; }

void CPageWriteOutput::AddLine(const CString& line)
{
    if (line.Left(7) == L"Write: ")
        m_Held.Add(line);
    else if (m_pPane)
        m_pPane->AddLine(line);
}

void CPageWriteOutput::Written()
{
    if (m_pPane)
        for (int i = 0; i < m_Held.GetSize(); ++i)
            m_pPane->AddLine(m_Held[i]);
    // Emptied so that a second call can't show the same page twice.
    m_Held.RemoveAll();
}

bool CPageWriteOutput::WritePages(CBusCom& link, int address, BYTE* data, bool finish, BYTE finishCommand,
                                  int pageNumber, int pageCount, bool leaveOs, int memoryBank, bool protectBootloader)
{
    CPageWriteOutput output(link);
    bool ok = link.WritePages(address, data, finish, finishCommand, pageNumber, pageCount, leaveOs, memoryBank,
                              protectBootloader);
    if (ok)
        output.Written();
    return ok;
}
