#include "ProjectBackups.h"
#include "TextDB.h"
#include "XFile.h"

CProjectBackups::PFN_COPYFILE CProjectBackups::s_pCopier = &CProjectBackups::I_Copy;

bool CProjectBackups::I_Copy(const CString& source, const CString& target)
{
    return CXFile::Copy(source, target);
}

CProjectBackups::PFN_COPYFILE CProjectBackups::SetCopier(PFN_COPYFILE copier)
{
    PFN_COPYFILE previous = s_pCopier;
    s_pCopier = copier ? copier : &CProjectBackups::I_Copy;
    return previous;
}

CString CProjectBackups::GetBackupPath(const CString& path, int n)
{
    CString backup;
    backup.Format(L"%s.bk%d", path.GetString(), n);
    return backup;
}

bool CProjectBackups::RotateBackups(const CString& path)
{
    if (!CXFile::Exists(path))
        return true;
    // The copy is made under a name of its own and takes the newest
    // backup's name only when whole: a full disk or a kill during the copy
    // leaves no truncated backup, and the older ones are not moved.
    const CString newest = GetBackupPath(path, 0);
    const CString copy = path + L".~bk"; // outside the pattern ".bk*" that lists the backups
    CXFile::Delete(copy);
    if (!s_pCopier(path, copy) || CXFile::GetFileLength(copy) != CXFile::GetFileLength(path)) {
        CXFile::Delete(copy);
        return false;
    }
    for (int n = COUNT - 2; n >= 0; --n) {
        CString older = GetBackupPath(path, n + 1);
        if (CXFile::Exists(older))
            CXFile::Delete(older);
        CString current = GetBackupPath(path, n);
        if (CXFile::Exists(current))
            CXFile::Rename(current, older);
    }
    if (CXFile::Exists(newest))
        CXFile::Delete(newest);
    if (!CXFile::Rename(copy, newest)) {
        CXFile::Delete(copy);
        return false;
    }
    return true;
}

int CProjectBackups::ListBackups(const CString& path, CStringArray& backups)
{
    backups.RemoveAll();
    for (int n = 0; n < COUNT; ++n) {
        const CString backup = GetBackupPath(path, n);
        if (!CXFile::Exists(backup) || CXFile::GetFileLength(backup) == 0)
            continue;
        // A backup that does not open would replace the project by a file
        // that cannot be loaded.
        CTextDB db;
        if (!db.OpenDB(backup, true))
            continue;
        db.CloseDB();
        backups.Add(backup);
    }
    return (int)backups.GetSize();
}
