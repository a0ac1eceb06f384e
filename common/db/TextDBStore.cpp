#include "TextDBStore.h"
#include "XFile.h"
#include "XMemFile.h"
#include <atomic>

namespace {

std::atomic<CTextDBStore::PFN_WRITEFILE> s_pfnWriter(&CTextDBStore::WriteNewFile);

} // namespace

CTextDBStore::PFN_WRITEFILE CTextDBStore::SetWriter(PFN_WRITEFILE writer)
{
    return s_pfnWriter.exchange(writer ? writer : &CTextDBStore::WriteNewFile);
}

bool CTextDBStore::WriteNewFile(const CString& path, const BYTE* data, int length)
{
    CXFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary |
                             CFile::osWriteThrough))
        return false;
    bool ok = false;
    try {
        ok = file.Write((void*)data, length);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    return ok;
}

bool CTextDBStore::I_Replace(const CString& target, const BYTE* data, int length)
{
    CString temp = target + L".~tmp";
    if (!s_pfnWriter.load()(temp, data, length) ||
        !MoveFileExW(temp.GetString(), target.GetString(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.GetString());
        return false;
    }
    return true;
}

bool CTextDBStore::Save(const CString& path, const BYTE* image, int length)
{
    // The backup copy is made first; when it fails the write still goes on.
    CXMemFile previous;
    if (previous.Load(path))
        I_Replace(GetBackupPath(path), previous.GetBuffer(), previous.GetBufferSize());
    return I_Replace(path, image, length);
}
