// CStringHelper: path texts.
#include "StringHelper.h"
#include "StringHelperShared.h"
#include <algorithm>

using namespace StringHelperShared;

namespace {

// One pass turns four backslashes into two, so replacing repeats until no pair is left. Each pass
// shortens the text, which ends the loop.
void SingleBackslashes(CString& path)
{
    while (path.Find(L"\\\\") >= 0)
        path.Replace(L"\\\\", L"\\");
}

bool StartsWithDrive(const CString& upper)
{
    return upper.GetLength() >= 3 && iswalpha(upper.GetAt(0)) && upper.GetAt(1) == L':' &&
           upper.GetAt(2) == L'\\';
}

bool EndsWith(const CString& text, wchar_t c)
{
    return !text.IsEmpty() && text.GetAt(text.GetLength() - 1) == c;
}

} // namespace

// A slash counts only when there is no backslash at all: "C:\x/y.txt" gives "C:\". The separator
// stays on the result, so a name can be appended directly.
CString CStringHelper::GetFilePath(CString path)
{
    int p = path.ReverseFind(L'\\');
    if (p < 0)
        p = path.ReverseFind(L'/');
    return p < 0 ? CString() : path.Left(p + 1);
}

// Looks for backslashes only; text without one gives an empty result, not the text itself.
// GetFileTitle inherits this.
CString CStringHelper::GetFileName(CString path)
{
    int p = path.ReverseFind(L'\\');
    return p < 0 ? CString() : path.Mid(p + 1);
}

CString CStringHelper::GetFileTitle(CString path)
{
    CString name = GetFileName(path);
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Left(dot);
}

CString CStringHelper::GetFileExt(CString path)
{
    // A point in a folder name is no extension.
    int folder = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    int dot = path.ReverseFind(L'.');
    // The test for a missing dot is needed on its own: for "readme" both positions are -1, and
    // Mid(0) would return the whole name.
    if (dot < 0 || dot < folder)
        return CString();
    CString ext = path.Mid(dot + 1);
    ext.Trim();
    return ext;
}

CString CStringHelper::MakePath(CString folder, CString name)
{
    if (!EndsWith(folder, L'\\'))
        folder += L'\\';
    return folder + name;
}

// Changes the caller's string and returns a reference to it. At most one backslash is added or
// removed.
CString& CStringHelper::CheckPath(CString& path, bool trailingSeparator)
{
    bool has = EndsWith(path, L'\\');
    if (trailingSeparator && !has)
        path += L'\\';
    else if (!trailingSeparator && has)
        path.Truncate(path.GetLength() - 1);
    return path;
}

CString CStringHelper::MakePlainPath(CString path)
{
    if (path.Left(1) == L"\\")
        path = path.Mid(1);
    CheckPath(path, false);
    return path;
}

CString CStringHelper::RenameFileNameInPath(CString path, CString title)
{
    return Format(L"%s%s.%s", GetFilePath(path).GetString(), title.GetString(), GetFileExt(path).GetString());
}

CString CStringHelper::MakeRelativPath(CString path, CString baseFolder)
{
    SingleBackslashes(path);
    SingleBackslashes(baseFolder);
    // The closing backslash makes the last base folder count as a full part, both when comparing
    // and when counting levels.
    CheckPath(baseFolder, true);

    CString upperPath = Upper(path), upperBase = Upper(baseFolder);
    if (upperPath.GetLength() < 3 || upperBase.GetLength() < 3)
        return path;
    if (!StartsWithDrive(upperPath) || !StartsWithDrive(upperBase) || upperPath.GetAt(0) != upperBase.GetAt(0))
        return path;

    CString rest = path;
    for (;;) {
        int p = upperPath.Find(L'\\');
        // Whole parts are compared, so "Work" does not match "Workshop". The upper-case copies
        // decide, while rest is cut at the same positions and keeps the original spelling.
        if (p < 0 || p != upperBase.Find(L'\\') || upperPath.Left(p) != upperBase.Left(p))
            break;
        upperPath = upperPath.Mid(p + 1);
        upperBase = upperBase.Mid(p + 1);
        rest = rest.Mid(p + 1);
    }

    // Each backslash left in the base is one folder to climb. For C:\Work\Lib\x.lib against
    // C:\Work\Proj, "PROJ\" remains, which gives "..\Lib\x.lib".
    int levels = 0;
    for (int i = 0; i < upperBase.GetLength(); ++i)
        if (upperBase.GetAt(i) == L'\\')
            ++levels;
    if (levels == 0)
        return L".\\" + rest;
    CString up;
    for (int i = 0; i < levels; ++i)
        up += L"..\\";
    return up + rest;
}

CString CStringHelper::MakeQualifiedPath(CString relativePath, CString baseFolder)
{
    if (relativePath.Left(3) != L"..\\" && relativePath.Left(2) != L".\\")
        return relativePath;
    CString folder = baseFolder;
    // With a trailing backslash, the first ".." would remove just that backslash and no folder.
    CheckPath(folder, false);
    CString rest = relativePath;
    for (;;) {
        int p = rest.Find(L'\\');
        if (p < 0)
            return folder + L"\\" + rest;
        CString part = rest.Left(p);
        rest = rest.Mid(p + 1);
        if (part == L".")
            return folder + L"\\" + rest;
        // The first ordinary name ends the resolving; a later ".." stays in the result as written.
        if (part != L"..")
            return folder + L"\\" + part + L"\\" + rest;
        int up = folder.ReverseFind(L'\\');
        if (up < 0)
            return rest;
        folder = folder.Left(up);
    }
}

CString CStringHelper::GetExePath(HINSTANCE module)
{
    // The extra zeroed element keeps the name terminated even if the call fills all MAX_PATH
    // characters.
    wchar_t name[MAX_PATH + 1] = {0};
    GetModuleFileNameW(module, name, MAX_PATH);
    return GetFilePath(name);
}
