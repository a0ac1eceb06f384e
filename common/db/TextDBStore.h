// CTextDBStore: replaces a database file by a new image without ever leaving
// a partial file behind (CXFile::SaveReplacing). The previous file is kept
// whole with ".bkp" appended.
#pragma once
#include "CmnDefs.h"
#include "XFile.h"
#include <vector>

class CMN_API CTextDBStore
{
public:
    // Writes a complete new file; false when any byte could not be written.
    typedef bool (*PFN_WRITEFILE)(const CString& path, const BYTE* data, int length);

    // Saves the image to path; false (and path unchanged) on any failure.
    static bool Save(const CString& path, const BYTE* image, int length);
    // The same for an image that content makes piece by piece; a writer set
    // with SetWriter receives it whole.
    static bool Save(const CString& path, CXFile::PFN_WRITECONTENT content, void* context);
    // Replaces the file writer (null: the default one); returns the one
    // used before. Tests interrupt writes through it.
    static PFN_WRITEFILE SetWriter(PFN_WRITEFILE writer);
    // The default writer: the whole image, flushed to disk.
    static bool WriteNewFile(const CString& path, const BYTE* data, int length);

    // Collects the pieces of an image in memory.
    class CMN_API CMemorySink : public CXFile::CSink
    {
    public:
        bool Write(const BYTE* data, size_t length) override;
        std::vector<BYTE> Bytes;
    };

    static CString GetBackupPath(const CString& path) { return path + L".bkp"; }

private:
    // The writer in force.
    static bool I_Write(const CString& path, const BYTE* data, size_t length);
};
