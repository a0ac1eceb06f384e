// The standard controls as thin CWnd wrappers: each member is the control's
// message, so bound members work from any thread and subclassing keeps the
// control's own behaviour as the default.
#pragma once
#include "AfxWin.h"
#include "AfxGdi.h"

// A forward declaration is enough here because the date controls take COleDateTime only by
// reference; code that calls those members needs the full type.
class COleDateTime;

// The expansion brings its own semicolon, so uses stand without one. Controls created with a
// caption, CStatic and CButton, write out their longer Create instead.
#define AFX_CONTROL_CREATE(cls)                                                                    \
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

class PLATFORM_API CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();
    // The default 0xFFFF is the customary id for labels that nobody looks up. Give a static its
    // own id if it must be found by id or send notifications.
    virtual BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // As with SetBitmap, the handle passed in stays the caller's to free, and the message returns
    // the handle that was shown before.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class PLATFORM_API CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)
public:
    CButton();
    virtual BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    // A bit mask, not a plain check value: a checked button with the focus gives BST_CHECKED |
    // BST_FOCUS, 1 | 8 = 9, so test single bits instead of comparing the whole.
    UINT GetState() const;
    // Changes only the pushed look; it neither clicks the button nor alters its check mark.
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};

class PLATFORM_API CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    AFX_CONTROL_CREATE(CEdit)
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // BOOL is int, so with two arguments the type of the first picks the overload: SetSel(3, TRUE)
    // means start 3 and end 1, while a DWORD first argument means a packed selection.
    void SetSel(DWORD selection, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // The packed form has 16 bits for each end, so positions above 65535 do not fit; use the
    // overload with two references for long texts.
    DWORD GetSel() const;
    // Without a selection the text goes in at the caret. By default the change can't be undone.
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void SetPasswordChar(wchar_t ch);
    // Limits what the user can type; text already present or set by the program is not cut.
    // EM_LIMITTEXT takes 0 as the largest limit, not as no text.
    void LimitText(int chars = 0);
    void SetLimitText(UINT chars);
    int GetLineCount() const;
    // EM_GETLINE itself adds no terminating null, so rely on the returned count for the length.
    int GetLine(int index, LPWSTR buffer, int maxLength) const;
    // Gives the index of a line's first character; -1 stands for the line with the caret.
    int LineIndex(int line = -1) const;
    int LineFromChar(int index = -1) const;
    int CharFromPos(CPoint point) const;
    CPoint PosFromChar(UINT index) const;
    void GetRect(LPRECT rect) const;
    void SetRect(LPCRECT rect);
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    BOOL GetModify() const;
    // The control sets this flag when the user edits. Clear it after saving, so that GetModify
    // tells of later edits only.
    void SetModify(BOOL modified = TRUE);
    // Deletes the selected text, not the whole content.
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

class PLATFORM_API CListBox : public CWnd
{
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox();
    AFX_CONTROL_CREATE(CListBox)
    int GetCount() const;
    int GetCurSel() const;
    // -1 selects none; the selected line is scrolled into view.
    int SetCurSel(int index);
    // With the sort style the line may land anywhere, so use the returned index, not the old
    // count, for a following SetItemData.
    int AddString(LPCWSTR text);
    // At a position (-1 = end); never sorts, also with the sort style.
    int InsertString(int index, LPCWSTR text);
    // Later lines move up by one. To delete several, go from the highest index down: deleting 2
    // and then 5 would remove the line that was at 6.
    int DeleteString(UINT index);
    void ResetContent();
    // No buffer size is passed: the buffer needs room for GetTextLen(index) + 1 characters. The
    // CString overload spares the caller this.
    int GetText(int index, LPWSTR buffer) const;
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);
    // An error is reported as LB_ERR, which is -1, so a stored value of -1 can't be told from a
    // failure.
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // Matches the beginning of a line regardless of case, starting after the given index and
    // wrapping round; -1 searches from the top. FindStringExact wants the whole line to match.
    int FindString(int start, LPCWSTR text) const;
    int FindStringExact(int start, LPCWSTR text) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetSel(int index) const;
    // For multiple-selection boxes only, where index -1 addresses every line; single-selection
    // boxes use SetCurSel.
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetItemRect(int index, LPRECT rect) const;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    // With fixed-height owner drawing Windows asks for the height once, while the box is being
    // created. A box subclassed afterwards misses that request and needs SetItemHeight.
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;
};

class PLATFORM_API CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox();
    AFX_CONTROL_CREATE(CComboBox)
    int GetCount() const;
    int GetCurSel() const;
    // Selecting by message sends no CBN_SELCHANGE, so the caller must do itself whatever the
    // parent does on that notification.
    int SetCurSel(int index);
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetLBText(int index, LPWSTR buffer) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    int FindString(int start, LPCWSTR text) const;
    int FindStringExact(int start, LPCWSTR text) const;
    int SelectString(int start, LPCWSTR text);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    // Sets a minimum: the list does not become narrower than the combo box itself.
    int SetDroppedWidth(UINT width);
    int GetDroppedWidth() const;
    BOOL SetEditSel(int start, int end);
    DWORD GetEditSel() const;
    int GetItemHeight(int index) const;
    // Index -1 addresses the selection field instead of the list lines.
    int SetItemHeight(int index, UINT height);
    BOOL LimitText(int chars);
    // The edit field's, the list's and the button's windows and places.
    BOOL GetComboBoxInfo(PCOMBOBOXINFO info) const;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;
};

class PLATFORM_API CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar();
    AFX_CONTROL_CREATE(CScrollBar)
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    int GetScrollPos() const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(LPINT minPos, LPINT maxPos) const;
    // A page shortens the reachable range: with range 0 to 99 and page 10 the last position is 99
    // - 10 + 1 = 90.
    int GetScrollLimit();
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH);
    void ShowScrollBar(BOOL show = TRUE);
};

class PLATFORM_API CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl();
    AFX_CONTROL_CREATE(CProgressCtrl)
    void SetRange(short lower, short upper);
    // Takes full int bounds; a limit such as 40000 does not fit the short parameters of SetRange.
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    // Advances by the SetStep amount, and starts over from the lower end once the upper one is
    // passed.
    int StepIt();
};

class PLATFORM_API CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl();
    AFX_CONTROL_CREATE(CTreeCtrl)
    HTREEITEM InsertItem(LPTVINSERTSTRUCTW insert);
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // Takes the whole subtree along, so kept handles of descendants become invalid too.
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const;
    HTREEITEM GetFirstVisibleItem() const;
    BOOL SelectItem(HTREEITEM item);
    // The highlight is separate from the selection and stays until it is cleared with a null item,
    // so clear it when a drag ends.
    BOOL SelectDropTarget(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL EnsureVisible(HTREEITEM item);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // Check boxes live in the state image index, bits 12 to 15 of the item state, where 1 is
    // unchecked and 2 checked: 0x2000 >> 12 = 2 means checked.
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    BOOL ItemHasChildren(HTREEITEM item) const;
    BOOL GetItem(TVITEMW* item) const;
    BOOL SetItem(TVITEMW* item);
    // With textOnly the rectangle of the label alone.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;
    // The message makes a new image list for the drag, which the caller has to dispose of.
    CImageList* CreateDragImage(HTREEITEM item);
    CWnd* GetToolTips() const;
    CEdit* EditLabel(HTREEITEM item);
    BOOL SortChildren(HTREEITEM item);
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);

protected:
    // Keys pressed with Alt are the window's, not the tree's: Alt+F4 closes
    // the window the tree stands in, as with any other control. (Wine's
    // tree view takes them as plain keys of its own.)
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class PLATFORM_API CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl();
    AFX_CONTROL_CREATE(CTabCtrl)
    LONG InsertItem(int index, LPCWSTR text);
    LONG InsertItem(int index, TCITEMW* item);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int index, TCITEMW* item) const;
    BOOL SetItem(int index, TCITEMW* item);
    int GetCurSel() const;
    // Sends no TCN_SELCHANGE, so the caller must also switch the page shown under the tabs.
    int SetCurSel(int index);
    BOOL GetItemRect(int index, LPRECT rect) const;
    CSize SetItemSize(CSize size);
    // Converts between window and page area: larger TRUE turns a wanted page area into the tab
    // control's rectangle, FALSE the reverse.
    void AdjustRect(BOOL larger, LPRECT rect);
    int HitTest(TCHITTESTINFO* info) const;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};

class PLATFORM_API CDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl();
    AFX_CONTROL_CREATE(CDateTimeCtrl)
    BOOL SetFormat(LPCWSTR format);
    BOOL GetTime(COleDateTime& time) const;
    BOOL SetTime(const COleDateTime& time);
    // Gives the message's code, not a truth value: GDT_VALID is 0, so success tests as false,
    // unlike in the BOOL overload.
    DWORD GetTime(LPSYSTEMTIME time) const;
    BOOL SetTime(LPSYSTEMTIME time);
    COLORREF SetMonthCalColor(int index, COLORREF color);
};

class PLATFORM_API CMonthCalCtrl : public CWnd
{
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    CMonthCalCtrl();
    AFX_CONTROL_CREATE(CMonthCalCtrl)
    BOOL SetCurSel(const COleDateTime& time);
    BOOL GetCurSel(COleDateTime& time) const;
    BOOL SetCurSel(const SYSTEMTIME* time);
    // Meant for single selection; MCM_GETCURSEL fails on a calendar with the MCS_MULTISELECT
    // style.
    BOOL GetCurSel(LPSYSTEMTIME time) const;
    void SetToday(const COleDateTime& time);
    COLORREF SetColor(int index, COLORREF color);
};
