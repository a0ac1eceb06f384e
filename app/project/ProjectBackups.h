// CProjectBackups: the ten numbered backups P.bk0 (newest) to P.bk9 that
// stand beside a project file P. Whatever replaces a project file rotates
// them first, so that the previous content is never lost in one step.
#pragma once
#include "Afx.h"

class CProjectBackups
{
public:
    enum { COUNT = 10 };

    // The path of backup n (0 newest) of the project file.
    static CString GetBackupPath(const CString& path, int n);
    // Shifts P.bk0..P.bk8 one place up (the oldest is dropped) and copies
    // the project file to P.bk0. Nothing happens without a project file.
    // False when the file exists but could not be copied to P.bk0.
    static bool RotateBackups(const CString& path);
    // The numbered backups P.bk0 to P.bk9 that stand beside the project
    // file and open as projects (a text database), newest first; the
    // database engine's P.bkp and other names of the pattern are left out.
    // Returns their number.
    static int ListBackups(const CString& path, CStringArray& backups);

    // The copy of the project file made for the newest backup.
    typedef bool (*PFN_COPYFILE)(const CString& source, const CString& target);
    // Replaces the copier (null: CXFile::Copy); returns the one used before.
    // Tests stop a copy half-way through it.
    static PFN_COPYFILE SetCopier(PFN_COPYFILE copier);

private:
    static bool I_Copy(const CString& source, const CString& target);
    static PFN_COPYFILE s_pCopier;
};
