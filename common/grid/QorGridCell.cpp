/*
 * Keeps the data of a grid cell and measures its text. Changes to text, font or bitmap set
 * QGF_CHANGED; Refresh then fills in a missing font from the grid, has SetCellText measure the
 * lines in the grid's drawing DC and clears the mark. What few cells need lies in a separate
 * record: I_Extra makes it for writing, I_Ext lends a shared empty one for reading. The statics
 * name the one open editor and its cell in the process, so the destructor has to clear them.
 */
#include "QorGridCell.h"
#include "QorGrid.h"
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

CQorGridCell* CQorGridCell::s_pActiveCell = nullptr;
bool CQorGridCell::s_bAskingOwner = false;
CQorGridEdit* CQorGridCell::s_pOpenEdit = nullptr;
CRect CQorGridCell::s_ActiveRect;
bool CQorGridCell::s_bComboChanged = false;

namespace {
// Tree item ids are shared by every grid of the process.
UINT s_nNextTreeItemId = 4096;
}

CQorGridCell::CQorGridCell()
    : m_crBackground(0x00FFFFFF), m_crText(0), m_crFrame(0),
      m_nStyleCopy(QGS_NEWCELL), m_nStyleEx(0), m_nStyleEx2(0), m_nWidth(0), m_nHeight(0), m_nPosX(0),
      m_nPosY(0), m_nX(0), m_nY(0), m_nDisplayX(0), m_nDisplayY(0), m_pFont(nullptr),
      m_pTreeItem(nullptr),
      m_pDrawDC(nullptr), m_pLogFont(nullptr), m_nFlags(QGF_NEWCELL), m_TextExtent(20, 20),
      m_nMaxWidth(0), m_nMaxHeight(0), m_nAutoHeight(0), m_nStyle(QGS_NEWCELL), m_nWinId(0), m_crSelection(0xFF000000), m_pGrid(nullptr)
{
}

CQorGridCell::~CQorGridCell()
{
    // Without a record I_Ext gives null pointers, and deleting those does nothing. m_pFont and
    // m_pLogFont are not deleted: neither is the cell's own.
    delete I_Ext().corners;
    delete m_pTreeItem;
    if (I_Ext().mouseHook) {
        s_pOpenEdit = nullptr;
        ::UnhookWindowsHookEx(I_Ext().mouseHook);
        m_pExtra->mouseHook = nullptr;
        s_pActiveCell = nullptr;
    } else if (s_pActiveCell == this) {
        s_pActiveCell = nullptr;
    }
    delete I_Ext().editFont;
    delete I_Ext().dateTime;
    delete I_Ext().comboBox;
    delete I_Ext().listBox;
    delete I_Ext().listFont;
    delete I_Ext().checkBox;
    delete I_Ext().button;
    if (I_Ext().edit) {
        // The editor must not call back into a cell that is going away.
        if (s_pOpenEdit == I_Ext().edit)
            s_pOpenEdit = nullptr;
        I_Ext().edit->SetParentCell(nullptr);
    }
    delete I_Ext().edit;
    // A bitmap handed in by pointer leaves this flag clear and stays with its caller.
    if (IsFlagSet(QGF_OWNBITMAP))
        delete I_Ext().bitmap;
    // Last: the controls above are gone before the record that names them.
    delete m_pExtra;
}

// ---- text -------------------------------------------------------------------

void CQorGridCell::AddCellText(CString line)
{
    // Moved in: no copy of the text per line.
    const INT_PTR n = m_Text.GetSize();
    m_Text.SetSize(n + 1);
    m_Text[n] = std::move(line);
    SetFlag(QGF_CHANGED, true);
}

int CQorGridCell::I_LineHeight(CDC* dc) const
{
    return dc->GetTextExtent(CString(L"Tp")).cy;
}

// Swaps the sides, then takes a fifth off the width and adds a fifth to the height: 100 x 20
// becomes 16 x 120.
CSize CQorGridCell::RotatedExtent(CSize extent)
{
    return CSize(extent.cy - extent.cy / 5, extent.cx + extent.cx / 5);
}

void CQorGridCell::SetCellText()
{
    m_pDrawDC = m_pGrid ? m_pGrid->GetDrawDC(m_nWidth, m_nHeight) : nullptr;
    CDC* dc = m_pDrawDC;
    // Nothing can be measured without a DC: the cell's present size stands in, with height 0 for a
    // cell without text. m_TextExtent keeps its last value.
    if (!dc || !dc->GetSafeHdc()) {
        m_nMaxWidth = m_nWidth;
        m_nMaxHeight = m_nAutoHeight = m_Text.GetSize() > 0 ? m_nHeight : 0;
        return;
    }
    if (m_Text.GetSize() == 0) {
        m_nMaxWidth = m_nWidth;
        m_nMaxHeight = m_nAutoHeight = 0;
        return;
    }
    // Only a text break changes the lines while they are measured.
    const bool breaks = (m_nStyle & QGS_TEXTBREAK) != 0;
    CStringArray kept;
    if (breaks)
        kept.Copy(m_Text);

    // The description as stored: the style's underline, bold, italic and
    // rotation are painting matters and not measured. The grid keeps that
    // font selected for the next cell.
    int lineHeight = 0;
    HGDIOBJ previous = nullptr;
    CFont* old = nullptr;
    CFont* font = m_pLogFont ? m_pGrid->I_SelectMeasureFont(dc, *m_pLogFont, &lineHeight, &previous) : nullptr;
    const bool measureFont = font != nullptr;
    if (!font) {
        font = m_pFont;
        old = font ? dc->SelectObject(font) : nullptr;
        lineHeight = I_LineHeight(dc);
    }
    // Three lines of 16 give 48 + 5 = 53; 15 stands in when the line height is 0. This and
    // m_nMaxWidth describe the stored lines, m_TextExtent and m_nAutoHeight the lines after
    // breaking.
    int product = lineHeight * (int)m_Text.GetSize();
    m_nMaxHeight = product ? product + 5 : 15;
    int widest = 0, sum = 0, broken = 0;
    for (INT_PTR i = 0; i < m_Text.GetSize(); ++i) {
        CSize size = measureFont ? m_pGrid->I_MeasureLine(dc, m_Text.GetAt(i)) : dc->GetTextExtent(m_Text.GetAt(i));
        widest = std::max(widest, (int)size.cx);
        if (!breaks) {
            // Unbroken, the lines measure the same again.
            sum += size.cy;
            broken = std::max(broken, (int)size.cx);
        }
    }
    m_nMaxWidth = widest;

    // The count is read anew on each pass: TestForTextBreak inserts the rest of line i as line i +
    // 1, and the next pass breaks that in turn.
    for (int i = 0; breaks && i < (int)m_Text.GetSize(); ++i) {
        TestForTextBreak(i);
        CSize size = dc->GetTextExtent(m_Text.GetAt(i));
        sum += size.cy;
        broken = std::max(broken, (int)size.cx);
    }
    m_TextExtent = CSize(broken, sum ? sum + 5 : 15);
    m_nAutoHeight = lineHeight * (int)m_Text.GetSize();

    if (breaks)
        m_Text.Copy(kept);
    if (m_nStyleEx & (QGSX_ROTATE90 | QGSX_ROTATE270))
        m_TextExtent = RotatedExtent(m_TextExtent);

    if (old)
        dc->SelectObject(old);
    if (previous)
        ::SelectObject(dc->GetSafeHdc(), previous);
}

// Cuts one line at most once, into a head that stays in place and a tail inserted below it. Needs
// m_pDrawDC with the cell's font selected, as SetCellText leaves it.
void CQorGridCell::TestForTextBreak(int line)
{
    CDC* dc = m_pDrawDC;
    if (!dc)
        return;
    int lineHeight = I_LineHeight(dc);
    m_nAutoHeight = lineHeight * (int)m_Text.GetSize();
    // Below 15 pixels, less than 5 would be left after the margin of 10 used further down.
    if (!(m_nStyle & QGS_TEXTBREAK) || line < 0 || line >= m_Text.GetSize() || m_nWidth < 15 ||
        m_Text.GetAt(line).IsEmpty())
        return;
    if (m_pGrid)
        m_pGrid->GetDrawDC(m_nWidth, m_nHeight);
    CString head = m_Text.GetAt(line), tail;
    auto width = [dc](const CString& s) { return (int)dc->GetTextExtent(s).cx; };
    // Moves characters from the end of head to the front of tail until head fits; a cell 100 wide
    // allows 90. If not even one character fits, head ends up empty and the line is left whole
    // below, which stops SetCellText from inserting lines without end.
    auto byCharacters = [&] {
        while (!head.IsEmpty() && width(head) > m_nWidth - 10) {
            tail.Insert(0, head.Right(1));
            head.Delete(head.GetLength() - 1, 1);
        }
    };
    if (!m_pGrid || !m_pGrid->GetSpaceLineBreak()) {
        byCharacters();
    } else if (width(head) > m_nWidth - 5) {
        while (!head.IsEmpty()) {
            int blank = head.ReverseFind(L' ');
            // No blank is left to break at, or only a leading one: the remaining word is cut by
            // characters if too wide. The blank put before tail first keeps the cut-off end apart
            // from the next word.
            if (blank <= 0) {
                if (!tail.IsEmpty())
                    tail.Insert(0, L' ');
                if (width(head) > m_nWidth - 10)
                    byCharacters();
                break;
            }
            if (!tail.IsEmpty())
                tail.Insert(0, L' ');
            tail.Insert(0, head.Mid(blank + 1));
            head = head.Left(blank);
            if (width(head) <= m_nWidth - 5)
                break;
        }
    }
    if (!head.IsEmpty() && !tail.IsEmpty()) {
        head.TrimRight(L' ');
        tail.TrimLeft(L' ');
        m_Text.SetAt(line, head);
        m_Text.InsertAt(line + 1, tail);
    }
    m_nAutoHeight = (int)m_Text.GetSize() * lineHeight;
}

void CQorGridCell::ProcessText()
{
    // Joining first lets a stored line that contains breaks of its own be split along with the
    // rest.
    CString all;
    for (INT_PTR i = 0; i < m_Text.GetSize(); ++i) {
        if (i > 0)
            all += L"\r\n";
        all += m_Text.GetAt(i);
    }
    m_Text.RemoveAll();
    if ((m_nStyleEx & QGSX_DECIMAL) && m_pGrid) {
        CString decimal = m_pGrid->GetDecimalChar();
        if (!decimal.IsEmpty())
            all.Replace(decimal, L".");
    }
    CString current;
    for (int i = 0; i < all.GetLength(); ++i) {
        wchar_t c = all[i];
        // A CR LF pair ends the line twice, but the second time current is empty and adds nothing.
        if (c == L'\n' || c == L'\r') {
            if (!current.IsEmpty())
                m_Text.Add(current);
            current.Empty();
        } else {
            current += c;
        }
    }
    if (!current.IsEmpty())
        m_Text.Add(current);
    SetFlag(QGF_CHANGED, true);
}

void CQorGridCell::ClearCellText()
{
    m_Text.RemoveAll();
    // An open editor is emptied too, or closing it would bring its old text back into the cell.
    if (I_Ext().edit && I_Ext().edit->GetSafeHwnd())
        I_Ext().edit->SetWindowText(L"");
    SetFlag(QGF_CHANGED, true);
}

void CQorGridCell::Refresh()
{
    if (!IsFlagSet(QGF_CHANGED))
        return;
    if (m_pGrid) {
        CFont* standard = m_pGrid->GetCellStdFont();
        if (!m_pLogFont && standard)
            SetCellFont(standard);
        if (!m_pFont)
            m_pFont = standard;
    }
    SetCellText();
    // Cleared last, because SetCellFont above sets the flag again.
    SetFlag(QGF_CHANGED, false);
    if (m_pGrid)
        m_crSelection = m_pGrid->GetSelectionColor();
}

// ---- attributes -------------------------------------------------------------

CQorGridCell::CELLEXTRA& CQorGridCell::I_Extra()
{
    if (!m_pExtra)
        m_pExtra = new CELLEXTRA;
    return *m_pExtra;
}

const CQorGridCell::CELLEXTRA& CQorGridCell::I_Ext() const
{
    static const CELLEXTRA none;
    return m_pExtra ? *m_pExtra : none;
}

void CQorGridCell::SetAttrib(CString key, CString value)
{
    CELLEXTRA& extra = I_Extra();
    CString index;
    // The map holds each key's place in attribValues as decimal text: the first key gets 0, the
    // second 1. A known key is overwritten in place, so the numbers stay valid.
    if (!extra.attribKeys.Lookup(key, index)) {
        index.Format(L"%d", (int)extra.attribValues.GetSize());
        extra.attribKeys.SetAt(key, index);
        extra.attribValues.Add(value);
        return;
    }
    extra.attribValues.SetAt(_wtoi(index), value);
}

CString CQorGridCell::GetAttrib(CString key)
{
    CString index;
    if (!m_pExtra || !m_pExtra->attribKeys.Lookup(key, index))
        return CString();
    return m_pExtra->attribValues.GetAt(_wtoi(index));
}

void CQorGridCell::ClearAttrib()
{
    if (!m_pExtra)
        return;
    m_pExtra->attribValues.RemoveAll();
    m_pExtra->attribKeys.RemoveAll();
}

// ---- bitmap, font -----------------------------------------------------------

void CQorGridCell::SetCellBitmap(UINT id)
{
    if (IsFlagSet(QGF_OWNBITMAP)) {
        delete I_Ext().bitmap;
        SetFlag(QGF_OWNBITMAP, false);
    }
    // No record for a cell that has no bitmap and gets none.
    if (m_pExtra || id != 0) {
        I_Extra().bitmap = nullptr;
        I_Extra().bitmapId = id;
    }
    if (id != 0) {
        // From whichever module of the resource chain holds it; an id that
        // names no bitmap leaves an empty CBitmap, which paints nothing.
        I_Extra().bitmap = new CBitmap;
        I_Ext().bitmap->LoadBitmap(id);
        SetFlag(QGF_OWNBITMAP, true);
    }
    SetFlag(QGF_CHANGED, true);
}

void CQorGridCell::SetCellBitmap(CBitmap* bitmap)
{
    if (IsFlagSet(QGF_OWNBITMAP)) {
        delete I_Ext().bitmap;
        SetFlag(QGF_OWNBITMAP, false);
    }
    if (m_pExtra || bitmap) {
        I_Extra().bitmap = bitmap;
        I_Extra().bitmapId = 0;
    }
    SetFlag(QGF_CHANGED, true);
}

COLORREF CQorGridCell::SetCellTransColor(COLORREF colour)
{
    COLORREF previous = I_Ext().transparent;
    I_Extra().transparent = colour;
    return previous;
}

void CQorGridCell::SetCellFont(CFont* font)
{
    LOGFONTW lf = {};
    if (!font || !font->GetLogFont(&lf))
        return;
    SetCellFont(lf);
}

void CQorGridCell::SetCellFont(const LOGFONTW& font)
{
    m_pLogFont = I_SharedFont(font);
    SetFlag(QGF_CHANGED, true);
}

const LOGFONTW* CQorGridCell::I_SharedFont(const LOGFONTW& font)
{
    // The face name counts up to its end: what follows it is left over from
    // whoever filled the record and would only make equal fonts differ.
    LOGFONTW key = font;
    const size_t faceLength = wcsnlen(key.lfFaceName, LF_FACESIZE);
    std::fill(key.lfFaceName + faceLength, key.lfFaceName + LF_FACESIZE, L'\0');
    struct Less
    {
        // Byte order is enough, as the set needs only some consistent order. LOGFONTW has no
        // padding, so only its fields are compared.
        bool operator()(const LOGFONTW& a, const LOGFONTW& b) const { return memcmp(&a, &b, sizeof(LOGFONTW)) < 0; }
    };
    // Grids may be filled on more than one thread.
    static std::mutex lock;
    // Never freed: a cell may outlive the module's static objects.
    static std::set<LOGFONTW, Less>* fonts = new std::set<LOGFONTW, Less>;
    // Asking again for the font of the previous call skips the search in the set. Read and written
    // only under the lock.
    static const LOGFONTW* last = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (last && memcmp(last, &key, sizeof(LOGFONTW)) == 0)
        return last;
    // insert returns the existing entry for an equal font. Entries of a std::set do not move as it
    // grows, so cells can keep the address.
    last = &*fonts->insert(key).first;
    return last;
}

// A cell that no line initialised has no description: an empty one then.
LOGFONTW CQorGridCell::GetCellFont() const
{
    LOGFONTW lf = {};
    if (m_pLogFont)
        lf = *m_pLogFont;
    return lf;
}

// ---- sizes, selection, sorting, tree ------------------------------------------

void CQorGridCell::UpdateCellPos()
{
    if (IsFlagSet(QGF_CONNECTED) && m_pGrid) {
        CSize size = m_pGrid->GetConnectedSize(m_nX, m_nY);
        m_nWidth = size.cx;
        m_nHeight = size.cy;
    }
}

void CQorGridCell::SetSelected(bool selected)
{
    // The flags are set before the grid is told, so its handlers already see the new state; it is
    // told even when nothing changed.
    SetFlag(QGF_SELECTED, selected);
    SetFlag(QGF_CHANGED, true);
    if (m_pGrid) {
        if (selected)
            m_pGrid->MarkSelection();
        m_pGrid->NotifySelection(m_nX, m_nY, selected);
    }
}

void CQorGridCell::SetSortMode(int mode)
{
    if (!GetSortable())
        return;
    // Stored exchanged: callers and the painter rely on the swap.
    if (mode == 1)
        mode = 2;
    else if (mode == 2)
        mode = 1;
    // Other modes, such as 0, are stored as given. GetSortMode returns the stored number, so
    // passing its 1 or 2 back in swaps it once more.
    I_Extra().sortMode = mode;
    SetFlag(QGF_CHANGED, true);
}

bool CQorGridCell::ValidTreeItem()
{
    if (m_pTreeItem)
        return true;
    m_pTreeItem = new (std::nothrow) GRIDTREEITEM;
    if (!m_pTreeItem) {
        ::MessageBoxW(nullptr, L"QOR-Grid Out of memory.", nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    // The first item gets 4096, the next 4097; SetTreeItemID may replace the number and does not
    // check for duplicates.
    m_pTreeItem->id = s_nNextTreeItemId++;
    return true;
}

void CQorGridCell::SetTreeItemID(UINT id)
{
    if (ValidTreeItem())
        m_pTreeItem->id = id;
}

int CQorGridCell::GetLastSel()
{
    if (I_Ext().listBox)
        return (int)I_Ext().listBox->SendMessage(LB_GETCURSEL);
    if (I_Ext().comboBox)
        return (int)I_Ext().comboBox->SendMessage(CB_GETCURSEL);
    return -1;
}

void CQorGridCell::CornerConfig()
{
    // Marks that exist are kept. The values follow the declaration order, where bottomRight comes
    // before bottomLeft; 0x00FF0000 is blue in a COLORREF.
    if (!I_Ext().corners)
        I_Extra().corners = new CORNERMARKS{0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000, 5};
}
