#include "AfxControls.h"
#include "AfxDateTime.h"

namespace {
BOOL CreateControl(CWnd* wnd, LPCWSTR cls, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return wnd->CreateEx(0, cls, text, style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                         parent ? parent->m_hWnd : nullptr, (HMENU)(UINT_PTR)id, nullptr);
}
} // namespace

#define AFX_CONTROL_CREATE_IMPL(cls, wc)                                                           \
    BOOL cls::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)                         \
    {                                                                                              \
        return CreateControl(this, wc, L"", style, rect, parent, id);                              \
    }

// ---- CStatic ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatic, CWnd)
CStatic::CStatic() {}
BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, L"STATIC", text, style, rect, parent, id);
}
HICON CStatic::SetIcon(HICON icon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)icon); }
HICON CStatic::GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap); }
HBITMAP CStatic::GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }

// ---- CButton ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CButton, CWnd)
CButton::CButton() {}
BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, L"BUTTON", caption, style, rect, parent, id);
}
int CButton::GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, (WPARAM)check); }
UINT CButton::GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, (WPARAM)highlight); }
UINT CButton::GetButtonStyle() const { return (UINT)GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
HBITMAP CButton::SetBitmap(HBITMAP bitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap); }
HBITMAP CButton::GetBitmap() const { return (HBITMAP)SendMessage(BM_GETIMAGE, IMAGE_BITMAP); }
HICON CButton::SetIcon(HICON icon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon); }
HICON CButton::GetIcon() const { return (HICON)SendMessage(BM_GETIMAGE, IMAGE_ICON); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// ---- CEdit --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEdit, CWnd)
CEdit::CEdit() {}
AFX_CONTROL_CREATE_IMPL(CEdit, L"EDIT")
void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(DWORD sel, BOOL noScroll) { SetSel((int)(short)LOWORD(sel), (int)(short)HIWORD(sel), noScroll); }
void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    start = (int)s;
    end = (int)e;
}
DWORD CEdit::GetSel() const { return (DWORD)SendMessage(EM_GETSEL); }
void CEdit::ReplaceSel(LPCWSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, canUndo, (LPARAM)text); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
void CEdit::SetPasswordChar(wchar_t ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
void CEdit::LimitText(int chars) { SendMessage(EM_LIMITTEXT, (WPARAM)chars); }
void CEdit::SetLimitText(UINT chars) { SendMessage(EM_SETLIMITTEXT, chars); }
int CEdit::GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
int CEdit::GetLine(int index, LPWSTR buffer, int maxLength) const
{
    *(WORD*)buffer = (WORD)maxLength;
    return (int)SendMessage(EM_GETLINE, (WPARAM)index, (LPARAM)buffer);
}
int CEdit::LineIndex(int line) const { return (int)SendMessage(EM_LINEINDEX, (WPARAM)line); }
int CEdit::LineFromChar(int index) const { return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)index); }
int CEdit::CharFromPos(CPoint p) const { return (int)SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y)); }
CPoint CEdit::PosFromChar(UINT index) const
{
    LRESULT r = SendMessage(EM_POSFROMCHAR, index);
    return CPoint((short)LOWORD(r), (short)HIWORD(r));
}
void CEdit::GetRect(LPRECT rect) const { SendMessage(EM_GETRECT, 0, (LPARAM)rect); }
void CEdit::SetRect(LPCRECT rect) { SendMessage(EM_SETRECT, 0, (LPARAM)rect); }
BOOL CEdit::CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
BOOL CEdit::Undo() { return (BOOL)SendMessage(EM_UNDO); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
BOOL CEdit::GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
void CEdit::SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, modified); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }

// ---- CListBox -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListBox, CWnd)
CListBox::CListBox() {}
AFX_CONTROL_CREATE_IMPL(CListBox, L"LISTBOX")
int CListBox::GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
int CListBox::GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
int CListBox::SetCurSel(int index) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)index); }
int CListBox::AddString(LPCWSTR text) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)text); }
int CListBox::InsertString(int index, LPCWSTR text) { return (int)SendMessage(LB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
int CListBox::DeleteString(UINT index) { return (int)SendMessage(LB_DELETESTRING, index); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetText(int index, LPWSTR buffer) const { return (int)SendMessage(LB_GETTEXT, (WPARAM)index, (LPARAM)buffer); }
void CListBox::GetText(int index, CString& text) const
{
    int n = GetTextLen(index);
    if (n < 0) {
        text.Empty();
        return;
    }
    LPWSTR buf = text.GetBuffer(n + 1);
    SendMessage(LB_GETTEXT, (WPARAM)index, (LPARAM)buf);
    text.ReleaseBuffer();
}
int CListBox::GetTextLen(int index) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)index); }
int CListBox::GetItemHeight(int index) const { return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)index); }
int CListBox::SetItemHeight(int index, UINT h) { return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)index, MAKELPARAM(h, 0)); }
DWORD_PTR CListBox::GetItemData(int index) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)index); }
int CListBox::SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
int CListBox::FindString(int start, LPCWSTR text) const { return (int)SendMessage(LB_FINDSTRING, (WPARAM)start, (LPARAM)text); }
int CListBox::FindStringExact(int start, LPCWSTR text) const
{
    return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)start, (LPARAM)text);
}
int CListBox::GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
int CListBox::SetTopIndex(int index) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)index); }
int CListBox::GetSel(int index) const { return (int)SendMessage(LB_GETSEL, (WPARAM)index); }
int CListBox::SetSel(int index, BOOL select) { return (int)SendMessage(LB_SETSEL, select, (LPARAM)index); }
int CListBox::GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
int CListBox::GetItemRect(int index, LPRECT rect) const { return (int)SendMessage(LB_GETITEMRECT, (WPARAM)index, (LPARAM)rect); }
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// ---- CComboBox ----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
CComboBox::CComboBox() {}
AFX_CONTROL_CREATE_IMPL(CComboBox, L"COMBOBOX")
int CComboBox::GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
int CComboBox::GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
int CComboBox::SetCurSel(int index) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)index); }
int CComboBox::AddString(LPCWSTR text) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)text); }
int CComboBox::InsertString(int index, LPCWSTR text) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
int CComboBox::DeleteString(UINT index) { return (int)SendMessage(CB_DELETESTRING, index); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetLBText(int index, LPWSTR buffer) const { return (int)SendMessage(CB_GETLBTEXT, (WPARAM)index, (LPARAM)buffer); }
void CComboBox::GetLBText(int index, CString& text) const
{
    int n = GetLBTextLen(index);
    if (n < 0) {
        text.Empty();
        return;
    }
    LPWSTR buf = text.GetBuffer(n + 1);
    SendMessage(CB_GETLBTEXT, (WPARAM)index, (LPARAM)buf);
    text.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int index) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)index); }
DWORD_PTR CComboBox::GetItemData(int index) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)index); }
int CComboBox::SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
int CComboBox::FindString(int start, LPCWSTR text) const { return (int)SendMessage(CB_FINDSTRING, (WPARAM)start, (LPARAM)text); }
int CComboBox::FindStringExact(int start, LPCWSTR text) const
{
    return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)start, (LPARAM)text);
}
int CComboBox::SelectString(int start, LPCWSTR text) { return (int)SendMessage(CB_SELECTSTRING, (WPARAM)start, (LPARAM)text); }
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
int CComboBox::SetDroppedWidth(UINT width) { return (int)SendMessage(CB_SETDROPPEDWIDTH, width); }
int CComboBox::GetDroppedWidth() const { return (int)SendMessage(CB_GETDROPPEDWIDTH); }
BOOL CComboBox::SetEditSel(int start, int end) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)); }
DWORD CComboBox::GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
int CComboBox::GetItemHeight(int index) const { return (int)SendMessage(CB_GETITEMHEIGHT, (WPARAM)index); }
int CComboBox::SetItemHeight(int index, UINT h) { return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)index, (LPARAM)h); }
BOOL CComboBox::LimitText(int chars) { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)chars); }
BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO info) const { return ::GetComboBoxInfo(m_hWnd, info); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// ---- CScrollBar ---------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
CScrollBar::CScrollBar() {}
AFX_CONTROL_CREATE_IMPL(CScrollBar, L"SCROLLBAR")
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw)
{
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask)
{
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) { ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw); }
void CScrollBar::GetScrollRange(LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
int CScrollBar::GetScrollLimit() { return CWnd::GetScrollLimit(SB_CTL); }
BOOL CScrollBar::EnableScrollBar(UINT arrows) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
void CScrollBar::ShowScrollBar(BOOL show) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }

// ---- CProgressCtrl ------------------------------------------------------------

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
CProgressCtrl::CProgressCtrl() {}
AFX_CONTROL_CREATE_IMPL(CProgressCtrl, PROGRESS_CLASSW)
void CProgressCtrl::SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, (WPARAM)lower, (LPARAM)upper); }
void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE r = {};
    SendMessage(PBM_GETRANGE, FALSE, (LPARAM)&r);
    lower = r.iLow;
    upper = r.iHigh;
}
int CProgressCtrl::SetPos(int pos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)pos); }
int CProgressCtrl::GetPos() const { return (int)SendMessage(PBM_GETPOS); }
int CProgressCtrl::OffsetPos(int delta) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)delta); }
int CProgressCtrl::SetStep(int step) { return (int)SendMessage(PBM_SETSTEP, (WPARAM)step); }
int CProgressCtrl::StepIt() { return (int)SendMessage(PBM_STEPIT); }

// ---- CTreeCtrl ----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
CTreeCtrl::CTreeCtrl() {}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
AFX_CONTROL_CREATE_IMPL(CTreeCtrl, WC_TREEVIEWW)
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTW insert) { return (HTREEITEM)SendMessage(TVM_INSERTITEMW, 0, (LPARAM)insert); }
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTW ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = (LPWSTR)text;
    return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTW ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = (LPWSTR)text;
    ins.item.iImage = image;
    ins.item.iSelectedImage = selectedImage;
    return InsertItem(&ins);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)item); }
BOOL CTreeCtrl::DeleteAllItems() { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT); }
UINT CTreeCtrl::GetCount() const { return (UINT)SendMessage(TVM_GETCOUNT); }
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    return (HTREEITEM)SendMessage(TVM_GETNEXTITEM, code, (LPARAM)item);
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
BOOL CTreeCtrl::SelectItem(HTREEITEM item) { return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)item); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item) { return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, (LPARAM)item); }
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) { return (BOOL)SendMessage(TVM_EXPAND, code, (LPARAM)item); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)item); }
CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    wchar_t buffer[1024] = {0};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 1024;
    SendMessage(TVM_GETITEMW, 0, (LPARAM)&tv);
    return CString(buffer);
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text)
{
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = (LPWSTR)text;
    return (BOOL)SendMessage(TVM_SETITEMW, 0, (LPARAM)&tv);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    SendMessage(TVM_GETITEMW, 0, (LPARAM)&tv);
    return (DWORD_PTR)tv.lParam;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    tv.lParam = (LPARAM)data;
    return (BOOL)SendMessage(TVM_SETITEMW, 0, (LPARAM)&tv);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMW tv = {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    BOOL ok = (BOOL)SendMessage(TVM_GETITEMW, 0, (LPARAM)&tv);
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return ok;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEMW tv = {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    return (BOOL)SendMessage(TVM_SETITEMW, 0, (LPARAM)&tv);
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const { return (UINT)SendMessage(TVM_GETITEMSTATE, (WPARAM)item, mask); }
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMW tv = {};
    tv.mask = TVIF_STATE;
    tv.hItem = item;
    tv.state = state;
    tv.stateMask = mask;
    return (BOOL)SendMessage(TVM_SETITEMW, 0, (LPARAM)&tv);
}
BOOL CTreeCtrl::GetCheck(HTREEITEM item) const { return ((GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TVITEMW tv = {};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = item;
    SendMessage(TVM_GETITEMW, 0, (LPARAM)&tv);
    return tv.cChildren != 0;
}
BOOL CTreeCtrl::GetItem(TVITEMW* item) const { return (BOOL)SendMessage(TVM_GETITEMW, 0, (LPARAM)item); }
BOOL CTreeCtrl::SetItem(TVITEMW* item) { return (BOOL)SendMessage(TVM_SETITEMW, 0, (LPARAM)item); }
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    *(HTREEITEM*)rect = item;
    return (BOOL)SendMessage(TVM_GETITEMRECT, textOnly, (LPARAM)rect);
}
HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info = {};
    info.pt = point;
    HTREEITEM item = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return item;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const { return (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)info); }
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind)
{
    return CImageList::FromHandle(
        (HIMAGELIST)SendMessage(TVM_SETIMAGELIST, (WPARAM)kind, (LPARAM)(list ? list->m_hImageList : nullptr)));
}
CImageList* CTreeCtrl::GetImageList(int kind) const
{
    return CImageList::FromHandle((HIMAGELIST)SendMessage(TVM_GETIMAGELIST, (WPARAM)kind));
}
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item)
{
    HIMAGELIST list = (HIMAGELIST)SendMessage(TVM_CREATEDRAGIMAGE, 0, (LPARAM)item);
    if (!list)
        return nullptr;
    CImageList* result = new CImageList;
    result->Attach(list);
    return result; // the caller deletes it when the drag ends
}
CWnd* CTreeCtrl::GetToolTips() const { return CWnd::FromHandle((HWND)SendMessage(TVM_GETTOOLTIPS)); }
CEdit* CTreeCtrl::EditLabel(HTREEITEM item) { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(TVM_EDITLABELW, 0, (LPARAM)item)); }
BOOL CTreeCtrl::SortChildren(HTREEITEM item) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)item); }
COLORREF CTreeCtrl::SetBkColor(COLORREF c) { return (COLORREF)SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)c); }
COLORREF CTreeCtrl::SetTextColor(COLORREF c) { return (COLORREF)SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)c); }

// ---- CTabCtrl -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
CTabCtrl::CTabCtrl() {}
AFX_CONTROL_CREATE_IMPL(CTabCtrl, WC_TABCONTROLW)
LONG CTabCtrl::InsertItem(int index, LPCWSTR text)
{
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = (LPWSTR)text;
    return InsertItem(index, &item);
}
LONG CTabCtrl::InsertItem(int index, TCITEMW* item) { return (LONG)SendMessage(TCM_INSERTITEMW, (WPARAM)index, (LPARAM)item); }
BOOL CTabCtrl::DeleteItem(int index) { return (BOOL)SendMessage(TCM_DELETEITEM, (WPARAM)index); }
BOOL CTabCtrl::DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS); }
int CTabCtrl::GetItemCount() const { return (int)SendMessage(TCM_GETITEMCOUNT); }
BOOL CTabCtrl::GetItem(int index, TCITEMW* item) const { return (BOOL)SendMessage(TCM_GETITEMW, (WPARAM)index, (LPARAM)item); }
BOOL CTabCtrl::SetItem(int index, TCITEMW* item) { return (BOOL)SendMessage(TCM_SETITEMW, (WPARAM)index, (LPARAM)item); }
int CTabCtrl::GetCurSel() const { return (int)SendMessage(TCM_GETCURSEL); }
int CTabCtrl::SetCurSel(int index) { return (int)SendMessage(TCM_SETCURSEL, (WPARAM)index); }
BOOL CTabCtrl::GetItemRect(int index, LPRECT rect) const { return (BOOL)SendMessage(TCM_GETITEMRECT, (WPARAM)index, (LPARAM)rect); }
CSize CTabCtrl::SetItemSize(CSize size)
{
    LRESULT r = SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
    return CSize(LOWORD(r), HIWORD(r));
}
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, larger, (LPARAM)rect); }
int CTabCtrl::HitTest(TCHITTESTINFO* info) const { return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)info); }
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// ---- CDateTimeCtrl, CMonthCalCtrl ---------------------------------------------

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
CDateTimeCtrl::CDateTimeCtrl() {}
AFX_CONTROL_CREATE_IMPL(CDateTimeCtrl, DATETIMEPICK_CLASSW)
BOOL CDateTimeCtrl::SetFormat(LPCWSTR format) { return (BOOL)SendMessage(DTM_SETFORMATW, 0, (LPARAM)format); }
BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const
{
    SYSTEMTIME st = {};
    if (GetTime(&st) != GDT_VALID)
        return FALSE;
    time = COleDateTime(st);
    return TRUE;
}
BOOL CDateTimeCtrl::SetTime(const COleDateTime& time)
{
    SYSTEMTIME st = {};
    if (!time.GetAsSystemTime(st))
        return FALSE;
    return SetTime(&st);
}
DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME time) const { return (DWORD)SendMessage(DTM_GETSYSTEMTIME, 0, (LPARAM)time); }
BOOL CDateTimeCtrl::SetTime(LPSYSTEMTIME time)
{
    return (BOOL)SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, (LPARAM)time);
}
COLORREF CDateTimeCtrl::SetMonthCalColor(int index, COLORREF c) { return (COLORREF)SendMessage(DTM_SETMCCOLOR, (WPARAM)index, (LPARAM)c); }

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)
CMonthCalCtrl::CMonthCalCtrl() {}
AFX_CONTROL_CREATE_IMPL(CMonthCalCtrl, MONTHCAL_CLASSW)
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& time)
{
    SYSTEMTIME st = {};
    return time.GetAsSystemTime(st) && SetCurSel(&st);
}
BOOL CMonthCalCtrl::GetCurSel(COleDateTime& time) const
{
    SYSTEMTIME st = {};
    if (!GetCurSel(&st))
        return FALSE;
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    time = COleDateTime(st);
    return TRUE;
}
BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* time) { return (BOOL)SendMessage(MCM_SETCURSEL, 0, (LPARAM)time); }
BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME time) const { return (BOOL)SendMessage(MCM_GETCURSEL, 0, (LPARAM)time); }
void CMonthCalCtrl::SetToday(const COleDateTime& time)
{
    SYSTEMTIME st = {};
    if (time.GetAsSystemTime(st))
        SendMessage(MCM_SETTODAY, 0, (LPARAM)&st);
}
COLORREF CMonthCalCtrl::SetColor(int index, COLORREF c) { return (COLORREF)SendMessage(MCM_SETCOLOR, (WPARAM)index, (LPARAM)c); }
