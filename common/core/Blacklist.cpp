/*
 * Writes a list of texts as lines with a time stamp in front and reads them back, leaving out
 * entries past an age limit. Write replaces the whole file and stamps all entries alike, so an
 * entry's age counts from the last write and not from when it was first listed. Read depends on
 * the same line layout, with ">" between stamp and entry.
 */
#include "Blacklist.h"
#include "StringHelper.h"
#include "XFile.h"
#include "XMemFile.h"
#include <cmath>

bool CBlacklist::Write(CString path, CNoxArray<CString, const CString&>& list)
{
    CString now = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"YYYY-MM-DD HH:mm:ss");
    CXFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    for (int i = 0; i < list.GetSize(); ++i)
        file.WriteLine(CStringHelper::Format(L"%s>%s", now.GetString(), list[i].GetString()));
    file.Close();
    return true;
}

int CBlacklist::Read(CString path, CNoxArray<CString, const CString&>& list, int maxAgeDays)
{
    // Cleared before loading, so a file that cannot be loaded gives an empty list and 0.
    list.RemoveAll();
    CXMemFile memory;
    if (!memory.Load(path))
        return 0;
    COleDateTime now = COleDateTime::GetCurrentTime();
    while (!memory.GetEOF()) {
        // The memory file widens each byte; the file is code page 1252.
        CString raw = memory.ReadLine();
        std::string bytes;
        for (int i = 0; i < raw.GetLength(); ++i)
            bytes.push_back((char)(raw[i] & 0xFF));
        CString line = CStringHelper::FromAnsi(bytes.data(), (int)bytes.size(), 1252);

        CString date = CStringHelper::GetToken(line, L'>');
        // With a limit of 0 or less the stamp is not looked at, and even a line with an unreadable
        // date is kept.
        if (maxAgeDays > 0) {
            COleDateTime stamp = CStringHelper::ToDate(date);
            if (stamp.GetStatus() != COleDateTime::valid)
                continue; // counts as far in the past
            // A day counts once it is complete to within half a second.
            double days = std::floor((now - stamp).GetTotalDays() + 0.5 / 86400.0);
            // With a limit of 7, an entry 7 days and 23 hours old counts as 7 and stays; at 8 full
            // days it is dropped.
            if (days > (double)maxAgeDays)
                continue;
        }
        list.Add(line);
    }
    return list.GetSize();
}
