// CQorGrid: the per-cell accessors. Plain forms go through GetCellPointer
// (flip, virtual cells) and ignore positions without a cell; the stored
// forms read the line's entry without asking for virtual cells; the Q forms
// address the stored table and throw for an index outside it. No setter
// repaints: the cell is marked changed and the caller ends with Redraw.
#include "QorGrid.h"
#include "StringHelper.h"
#include <utility>

namespace {
// The reserved attribute of the cell data pointer.
const wchar_t kCellDataKey[] = L"[$\u00A7DATA\u00A7$]";

// Pointer-sized both ways: a 32-bit conversion would cut every address
// above 4 GiB. The text stays plain decimal digits.
CString PointerText(void* data)
{
    // The cast goes through UINT_PTR first, so the address becomes an integer of its own width and
    // is then widened without sign extension. Address 0x1F4 is written as the digits 500.
    return CStringHelper::ToText((ULONGLONG)(UINT_PTR)data);
}

void* PointerFromText(const CString& text)
{
    // GetUserAttrib and GetUserAttribQ return an empty string when there is no cell, so that case
    // ends here as a null pointer and never reaches the number conversion.
    if (text.IsEmpty())
        return nullptr;
    return (void*)(UINT_PTR)CStringHelper::ToULONGLONG(text);
}
} // namespace

CQorGridCell* CQorGrid::I_CellQ(int x, int y)
{
    // The Q accessors below fetch their cell through this call. They still test the result,
    // because an entry inside the table may hold no cell.
    return GetCellPointerQuick(x, y);
}

// Shared last step of the append and clear paths. It must run after the cell's lines have changed,
// since it works on the text as it then stands.
void CQorGrid::I_AfterTextChange(CQorGridCell* cell, int y)
{
    if (m_bAutoRecalcCellLayout || m_bAutofitLines)
        cell->SetCellText();
    if (m_bAutofitLines) {
        for (INT_PTR i = 0; i < m_FitLines.GetSize(); ++i)
            if (m_FitLines.GetAt(i) == y)
                return;
        m_FitLines.Add(y);
    }
}

// ---- style and colours -------------------------------------------------------------

void CQorGrid::SetCellStyle(int x, int y, UINT style)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetStyle(style);
}

void CQorGrid::ModifyCellStyle(int x, int y, UINT remove, UINT add)
{
    // Bits are removed before the new ones are added, so a bit named in both masks ends up set.
    // Style 6 with remove 2 and add 1 becomes 5.
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetStyle((cell->GetStyle() & ~remove) | add);
}

void CQorGrid::ModifyCellStyleQ(int x, int y, UINT remove, UINT add)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetStyle((cell->GetStyle() & ~remove) | add);
}

UINT CQorGrid::GetCellStyle(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetStyle() : 0;
}

UINT CQorGrid::GetCellStyleQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? cell->GetStyle() : 0;
}

void CQorGrid::ModifyCellStyleExQ(int x, int y, __int64 remove, __int64 add)
{
    // The extended style is a 64-bit mask. The casts to ULONGLONG keep the bit pattern, top bit
    // included, and make the whole expression unsigned.
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetStyleEx((cell->GetStyleEx() & ~(ULONGLONG)remove) | (ULONGLONG)add);
}

void CQorGrid::SetCellBkColor(int x, int y, COLORREF colour)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetBkColor(colour);
}

void CQorGrid::SetCellTextColor(int x, int y, COLORREF colour)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetTextColor(colour);
}

void CQorGrid::SetCellFrameColor(int x, int y, COLORREF colour)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetFrameColor(colour);
}

void CQorGrid::SetCellBkColorQ(int x, int y, COLORREF colour)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetBkColor(colour);
}

void CQorGrid::SetCellTextColorQ(int x, int y, COLORREF colour)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetTextColor(colour);
}

void CQorGrid::SetCellFrameColorQ(int x, int y, COLORREF colour)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetFrameColor(colour);
}

COLORREF CQorGrid::GetCellBkColor(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // The 0 for a missing cell is also the value of black, so a caller cannot tell the two apart
    // from the result alone. The other colour getters share this.
    return cell ? cell->GetBkColor() : 0;
}

COLORREF CQorGrid::GetCellTextColor(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetTextColor() : 0;
}

COLORREF CQorGrid::GetCellFrameColor(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetFrameColor() : 0;
}

COLORREF CQorGrid::GetCellBkColorQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? cell->GetBkColor() : 0;
}

COLORREF CQorGrid::GetCellTextColorQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? cell->GetTextColor() : 0;
}

COLORREF CQorGrid::GetCellFrameColorQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? cell->GetFrameColor() : 0;
}

COLORREF CQorGrid::SetCellTransColor(int x, int y, COLORREF colour)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return 0;
    // The old colour is kept so that the caller can put it back later. A missing cell reports 0,
    // which is a valid colour too.
    COLORREF previous = cell->SetCellTransColor(colour);
    cell->SetFlag(QGF_CHANGED, true);
    return previous;
}

COLORREF CQorGrid::SetCellTransColorQ(int x, int y, COLORREF colour)
{
    CQorGridCell* cell = I_CellQ(x, y);
    if (!cell)
        return 0;
    COLORREF previous = cell->SetCellTransColor(colour);
    cell->SetFlag(QGF_CHANGED, true);
    return previous;
}

// ---- bitmap and font ----------------------------------------------------------------

void CQorGrid::SetCellBitmap(int x, int y, UINT id)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetCellBitmap(id);
}

void CQorGrid::SetCellBitmapQ(int x, int y, UINT id)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetCellBitmap(id);
}

void CQorGrid::SetCellFont(int x, int y, CFont* font)
{
    if (CQorGridCell* cell = I_CellStored(x, y))
        cell->SetCellFont(font);
}

void CQorGrid::SetCellFontQ(int x, int y, CFont* font)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetCellFont(font);
}

LOGFONTW CQorGrid::GetCellFont(int x, int y)
{
    CQorGridCell* cell = I_CellStored(x, y);
    // A cell without a font description of its own, like a missing cell, reports the grid's
    // standard font, so the caller gets a description in either case.
    if (cell && cell->HasFontDescription())
        return cell->GetCellFont();
    // Zeroed first, so a failing GetLogFont leaves zeros instead of stack leftovers.
    LOGFONTW lf = {};
    m_StdFont.GetLogFont(&lf);
    return lf;
}

// ---- text ------------------------------------------------------------------------

void CQorGrid::AddCellText(int x, int y, CString line)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // Read-only cells refuse the line silently; the caller gets no sign of it.
    if (!cell || (cell->GetStyle() & QGS_READONLY))
        return;
    // The line is moved from here and must not be read afterwards; the follow-up step needs only
    // the cell and y.
    cell->AddCellText(std::move(line));
    I_AfterTextChange(cell, y);
}

void CQorGrid::AddCellTextQ(int x, int y, CString line)
{
    CQorGridCell* cell = I_CellQ(x, y);
    if (!cell || (cell->GetStyle() & QGS_READONLY))
        return;
    cell->AddCellText(std::move(line));
    I_AfterTextChange(cell, y);
}

void CQorGrid::ClearCellText(int x, int y)
{
    CQorGridCell* cell = I_CellStored(x, y);
    if (!cell)
        return;
    cell->ClearCellText();
    I_AfterTextChange(cell, y);
}

CStringArray* CQorGrid::GetCellText(int x, int y)
{
    CQorGridCell* cell = I_CellStored(x, y);
    if (!cell)
        return nullptr;
    // The result is a copy in one member shared by the whole grid. The next call overwrites it,
    // whatever cell it asks for, and changes made to it do not reach the cell.
    m_CellTextCopy.Copy(*cell->GetCellText());
    return &m_CellTextCopy;
}

void CQorGrid::SetCellText(int x, int y, CString text)
{
    // AddCellText appends, so the old lines have to go first. With an empty text this is the only
    // step that happens.
    ClearCellText(x, y);
    // One line, the usual case, goes in as it is.
    if (text.Find(L'\n') < 0 && text.Find(L'\r') < 0) {
        if (!text.IsEmpty())
            AddCellText(x, y, std::move(text));
        return;
    }
    // Turns CR LF into a bare LF. A CR standing alone is dropped without splitting, so "a\rb"
    // becomes the one line "ab".
    text.Remove(L'\r');
    int start = 0;
    // Splits at each LF. "a\n\nb" passes on "a", an empty line and "b", while "a\n" passes on only
    // "a", because start then equals the length and the loop ends.
    while (start < text.GetLength()) {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        AddCellText(x, y, text.Mid(start, end - start));
        start = end + 1;
    }
}

void CQorGrid::SetCellTextQuick(int x, int y, CString text)
{
    CQorGridCell* cell = I_CellQ(x, y);
    if (!cell)
        return;
    // Writes straight into the cell's line array, bypassing the read-only test, the splitting at
    // line breaks and I_AfterTextChange. The text becomes exactly one line, even when empty, and
    // the flag has to be set by hand.
    CStringArray* lines = cell->GetCellText();
    lines->RemoveAll();
    lines->Add(text);
    cell->SetFlag(QGF_CHANGED, true);
}

void CQorGrid::ProcessText(int x, int y)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->ProcessText();
}

void CQorGrid::ProcessTextQ(int x, int y)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->ProcessText();
}

// ---- attributes and data --------------------------------------------------------

void CQorGrid::SetUserAttrib(int x, int y, CString key, CString value)
{
    if (CQorGridCell* cell = GetCellPointer(x, y)) {
        cell->SetAttrib(key, value);
        cell->SetFlag(QGF_CHANGED, true);
    }
}

void CQorGrid::SetUserAttribQ(int x, int y, CString key, CString value)
{
    if (CQorGridCell* cell = I_CellQ(x, y)) {
        cell->SetAttrib(key, value);
        cell->SetFlag(QGF_CHANGED, true);
    }
}

CString CQorGrid::GetUserAttrib(int x, int y, CString key)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetAttrib(key) : CString();
}

CString CQorGrid::GetUserAttribQ(int x, int y, CString key)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? cell->GetAttrib(key) : CString();
}

void CQorGrid::ClearCellAttrib(int x, int y)
{
    // SetCellData keeps its pointer among these attributes, so look for users of GetCellData
    // before clearing a cell.
    if (CQorGridCell* cell = GetCellPointer(x, y)) {
        cell->ClearAttrib();
        cell->SetFlag(QGF_CHANGED, true);
    }
}

void CQorGrid::SetCellData(int x, int y, void* data)
{
    // Only the address is stored, as text. The grid takes no ownership, so the caller must keep
    // the object alive as long as the pointer may be read back. The cell is marked changed as with
    // any attribute.
    SetUserAttrib(x, y, kCellDataKey, PointerText(data));
}

void CQorGrid::SetCellDataQ(int x, int y, void* data)
{
    SetUserAttribQ(x, y, kCellDataKey, PointerText(data));
}

void* CQorGrid::GetCellData(int x, int y)
{
    // Undoes PointerText. The type is not recorded, so the caller must cast back to the type it
    // stored.
    return PointerFromText(GetUserAttrib(x, y, kCellDataKey));
}

void* CQorGrid::GetCellDataQ(int x, int y)
{
    return PointerFromText(GetUserAttribQ(x, y, kCellDataKey));
}

// ---- controls -------------------------------------------------------------------

CGridListBox* CQorGrid::GetLBPointer(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // The condition groups as cell and style together, so a missing cell and one without the list
    // style both give null, and the cell is not asked for a control it does not have.
    return cell && (cell->GetStyle() & QGS_LIST) ? cell->GetLBPointer() : nullptr;
}

CComboBox* CQorGrid::GetCBPointer(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell && (cell->GetStyle() & QGS_COMBO) ? cell->GetCBPointer() : nullptr;
}

CButton* CQorGrid::GetCheckPointer(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell && (cell->GetStyle() & QGS_CHECKBOX) ? cell->GetCheckPointer() : nullptr;
}

CButton* CQorGrid::GetButtonPointer(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // No style bit is tested here, unlike the three getters above; the answer is left to the cell.
    return cell ? cell->GetButtonPointer() : nullptr;
}

bool CQorGrid::GetCellEditClosedByTab(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    // Reading does not reset the flag, so repeated calls agree until something else changes it.
    return cell && cell->IsFlagSet(QGF_EDIT_TAB);
}

bool CQorGrid::GetCellEditClosedByEnter(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell && cell->IsFlagSet(QGF_EDIT_ENTER);
}
