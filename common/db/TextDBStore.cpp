#include "TextDBStore.h"
#include "XFile.h"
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
    return CXFile::WriteNewFile(path, data, length > 0 ? (size_t)length : 0);
}

bool CTextDBStore::I_Write(const CString& path, const BYTE* data, size_t length)
{
    return s_pfnWriter.load()(path, data, (int)length);
}

bool CTextDBStore::Save(const CString& path, const BYTE* image, int length)
{
    return CXFile::SaveReplacing(path, image, length > 0 ? (size_t)length : 0, GetBackupPath(path), &I_Write);
}
