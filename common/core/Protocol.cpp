/*
 * Gathers lines in one growing string and writes that string out in a single call, leaving it
 * unchanged so that it can be saved again.
 */
#include "Protocol.h"
#include "StringHelper.h"
#include "XFile.h"

void CProtocol::Add(CString text, bool timeStamp)
{
    CString line;
    if (timeStamp)
        line = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"DD.MM.YYYY HH:mm:ss") + L" > ";
    line += text;
    line += L"\r\n";
    m_strProtocol += line;
}

bool CProtocol::SaveToFile(CString path)
{
    // The path is a copy, so the caller does not learn that "proto" became "proto.txt".
    if (CStringHelper::GetFileExt(path).IsEmpty())
        path += L".txt";
    CXFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    // The file wrapper's string form: code page 1252 and a closing zero byte.
    file.WriteString(m_strProtocol);
    file.Close();
    return true;
}

bool CProtocol::SaveToFile()
{
    // Only the path is asked for here; an empty one means no file was chosen, and nothing is
    // written.
    CString path = CXFile::GetLoadSaveFile(false, L"txt", CString(), L"*.txt|*.txt||",
                                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    if (path.IsEmpty())
        return false;
    return SaveToFile(path);
}
