// CQorRecentFileList: a most-recently-used list of file paths, kept in the
// current user's registry under a list name.
//
// At most 20 entries are held, most recent first; the maximum (1 to 20)
// only limits how many GetEntry hands out.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CQorRecentFileList
{
public:
    CQorRecentFileList();
    CQorRecentFileList(const CQorRecentFileList& other);
    CQorRecentFileList& operator=(const CQorRecentFileList& other);
    ~CQorRecentFileList();

    void SetMaxEntries(int maxEntries);
    int GetMaxEntries();
    int GetEntryCount();
    CString GetEntry(int index);

    // Puts the path at the top, dropping an equal entry (without regard to
    // case) and the oldest one beyond 20; returns the new count.
    int AddEntry(CString path);
    int RemoveEntry(int index);

    // Registry key HKEY_CURRENT_USER "software\qor_mru\" + name, values
    // "MRU_1", "MRU_2", ... Read skips files that cannot be opened.
    bool Read(CString name);
    bool Write(CString name);

private:
    int m_nMaxEntries;
    CNoxArray<CString, const CString&> m_Entries;
};
