// CTextDBStore: replaces a database file by a new image without ever leaving
// a partial file behind (CXFile::SaveReplacing). The previous file is kept
// whole with ".bkp" appended.
#pragma once
#include "CmnDefs.h"

class CMN_API CTextDBStore
{
public:
    // Writes a complete new file; false when any byte could not be written.
    typedef bool (*PFN_WRITEFILE)(const CString& path, const BYTE* data, int length);

    // Saves the image to path; false (and path unchanged) on any failure.
    static bool Save(const CString& path, const BYTE* image, int length);
    // Replaces the file writer (null: the default one); returns the one
    // used before. Tests interrupt writes through it.
    static PFN_WRITEFILE SetWriter(PFN_WRITEFILE writer);
    // The default writer: the whole image, flushed to disk.
    static bool WriteNewFile(const CString& path, const BYTE* data, int length);

    static CString GetBackupPath(const CString& path) { return path + L".bkp"; }
    // Writes data to a new file beside target and moves it over target, so
    // that target is either the old or the complete new file. Other writers
    // of whole files (the ODBC exports) use it too.
    static bool ReplaceFile(const CString& target, const BYTE* data, int length)
    {
        return I_Replace(target, data, length);
    }

private:
    // The writer in force.
    static bool I_Write(const CString& path, const BYTE* data, size_t length);
};
