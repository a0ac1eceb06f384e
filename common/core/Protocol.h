// CProtocol: a protocol of text lines collected in memory, each optionally
// stamped with the local time, saved as a text file.
#pragma once
#include "CmnDefs.h"

class CMN_API CProtocol
{
public:
    CProtocol() {}
    CProtocol(const CProtocol& other) : m_strProtocol(other.m_strProtocol) {}
    CProtocol& operator=(const CProtocol& other)
    {
        m_strProtocol = other.m_strProtocol;
        return *this;
    }
    ~CProtocol() {}

    void Reset() { m_strProtocol.Empty(); }
    CString GetProtocol() { return m_strProtocol; }
    // One line: "DD.MM.YYYY HH:mm:ss > " when stamped, the text, "\r\n".
    void Add(CString text, bool timeStamp);
    // Asks for the file with a save dialog; false on cancel.
    bool SaveToFile();
    // A path without extension gets ".txt".
    bool SaveToFile(CString path);

private:
    CString m_strProtocol;
};
