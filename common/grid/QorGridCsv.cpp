// The grid's CSV export: one record per line in index order, every field
// after the separator, CRLF, code page 1252.
#include "CmnPch.h"
#include "QorGrid.h"
#include "XFile.h"
#include "StringHelper.h"

CString QorGridCsvField(const CString& text, const CString& separator)
{
    const bool quote = (!separator.IsEmpty() && text.Find(separator) >= 0) || text.FindOneOf(L"\"\r\n") >= 0;
    if (!quote)
        return text;
    CString inner = text;
    inner.Replace(L"\"", L"\"\"");
    return L"\"" + inner + L"\"";
}

bool CQorGrid::ExportCsv(CString path, CString separator, bool visibleOnly)
{
    if (path.IsEmpty())
        return false;
    // Windows refuses to write a read-only file; so does the export where
    // the file system would still let the process write (an administrator
    // under Wine).
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    CXFile file;
    // Create or truncate, write, binary.
    if (!file.Open(path, 0x9001))
        return false;
    bool ok = true;
    for (int y = 0; y < GetRows() && ok; ++y) {
        if (visibleOnly && GetCellHeight(y) == 0)
            continue;
        CGridLine* line = m_Lines.GetAt(y);
        CString record;
        for (int x = 0; x < line->GetCount(); ++x) {
            CString field;
            CQorGridCell* cell = line->GetCellPointer(x);
            CRect merge;
            if (!cell) {
                // a virtual cell: an empty field
            } else if (GetCellConnected(x, y, &merge) && (merge.left != x || merge.top != y)) {
                // covered by a merged range
            } else if (cell->GetStyle() & (QGS_COMBO | QGS_LIST)) {
                const CStringArray& entries = *cell->GetCellText();
                const int sel = cell->GetCurSel();
                if (sel >= 0 && sel < entries.GetSize())
                    field = entries.GetAt(sel);
            } else {
                field = GetCellStringQ(x, y);
            }
            record += separator + QorGridCsvField(field, separator);
        }
        record += L"\r\n";
        char* bytes = CStringHelper::MakeAnsi(record, true, 1252);
        if (!bytes)
            return false;
        ok = file.Write(bytes, (int)strlen(bytes));
        delete[] bytes;
    }
    // A failed close may lose what the system still held back.
    try {
        file.GetFile()->Close();
    } catch (CFileException* e) {
        e->Delete();
        ok = false;
    }
    file.Close();
    return ok;
}
