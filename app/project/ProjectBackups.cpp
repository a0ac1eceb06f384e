#include "ProjectBackups.h"
#include "XFile.h"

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
    for (int n = COUNT - 2; n >= 0; --n) {
        CString older = GetBackupPath(path, n + 1);
        if (CXFile::Exists(older))
            CXFile::Delete(older);
        CString current = GetBackupPath(path, n);
        if (CXFile::Exists(current))
            CXFile::Rename(current, older);
    }
    return CXFile::Copy(path, GetBackupPath(path, 0));
}
