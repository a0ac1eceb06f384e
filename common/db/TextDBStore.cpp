/*
 * Both forms of Save end in CXFile::SaveReplacing, and the writer pointer shared by the whole
 * process picks the way. While it is the default, an image made in pieces goes to SaveReplacing as
 * a callback; with any other writer it is first collected in memory, then saved as one array
 * through I_Write.
 */
#include "TextDBStore.h"
#include "XFile.h"
#include <atomic>
#include <vector>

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

bool CTextDBStore::CMemorySink::Write(const BYTE* data, size_t length)
{
    Bytes.insert(Bytes.end(), data, data + length);
    return true;
}

bool CTextDBStore::Save(const CString& path, CXFile::PFN_WRITECONTENT content, void* context)
{
    if (s_pfnWriter.load() == &CTextDBStore::WriteNewFile)
        return CXFile::SaveReplacing(path, content, context, GetBackupPath(path));
    CMemorySink whole;
    // A failure of content ends here, before SaveReplacing runs, so path and its backup stay
    // untouched.
    if (!content(context, whole))
        return false;
    return Save(path, whole.Bytes.data(), (int)whole.Bytes.size());
}
