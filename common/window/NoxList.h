// CNoxList: the framework's owner-drawn list box: a column of
// CNoxDataObject items with single or multiple selection, a keyboard caret
// and a vertical framework scroll bar. Created in drop-down mode it is the
// pop-up of a combo box that holds the mouse capture while it is open.
#pragma once
#include "NoxWindow.h"
#include "NoxDataObject.h"
#include "NoxFlags.h"

typedef CNoxArray<CNoxDataObject, CNoxDataObject&> CNoxDataObjectArray;

// The item-store operations of the list and the combo box: a copy is
// appended (the new count comes back) or inserted before an index, where an
// index out of range appends.
namespace NoxItemStore
{
inline int Add(CNoxDataObjectArray& items, CNoxDataObject& item)
{
    items.Add(item);
    return items.GetSize();
}
inline void Insert(CNoxDataObjectArray& items, int index, CNoxDataObject& item)
{
    if (index < 0 || index >= items.GetSize())
        items.Add(item);
    else
        items.InsertAt(index, item);
}
} // namespace NoxItemStore

class CMN_API CNoxList : public CNoxWindow
{
public:
    enum Style : unsigned long long
    {
        LS_FRAME = 0x1,
        LS_TABSTOP = 0x2,
        LS_MULTISELECT = 0x4,
        LS_RIGHT = 0x8,
        LS_DROPDOWN = 0x10,
    };
    // An item's rectangle in the last drawing pass (client coordinates).
    struct ClickRange
    {
        int nIndex;
        CNoxRect Rect;
    };

    CNoxList();
    CNoxList(const CNoxList& other);
    CNoxList& operator=(const CNoxList& other);
    ~CNoxList() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    bool Destroy() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    void EventHandler_KillFocus(HWND next) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    void EventHandler_KeyEvent(KeyEvent& event) override;
    bool EventHandler_Scroll(ScrollEvent& event) override;
    virtual void EventHandler_Selchange();
    virtual int EventHandler_CalcItemHeight(CNoxDataObject* item, CNoxCanvas* canvas);
    virtual void EventHandler_DrawItem(int index, CNoxCanvas* canvas, CNoxRect& rect, bool enabled);

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id);
    int GetItemCount() const { return m_pItems->GetSize(); }
    void SetItems(CNoxDataObjectArray* items);
    CNoxDataObject* GetItem(int index);
    int AddItem(CNoxDataObject& item);
    int AddString(CNoxString text);
    void InsertItem(int index, CNoxDataObject& item);
    void InsertString(int index, CNoxString text);
    int GetCurSel() const { return m_nCurSel; }
    void SetCurSel(int index);
    bool IsItemSelected(int index);
    CNoxString GetString(int index);
    int GetCarret() const { return m_nCaret; }
    void SelectItem(int index, bool select, bool notify);
    void DisplayItem(int index);
    void ResetContent();
    void DeleteItem(int index, int count);
    void Redraw();
    // The selected items of a multiple-selection list, in selection order.
    CNoxArray<int, int>& GetSelectedIndexes() { return m_Selected; }
    CNoxArray<ClickRange, ClickRange&>& GetClickRanges() { return m_ClickRanges; }

protected:
    void _I_Draw(CNoxCanvas& canvas);
    void _I_DisplayCarret();
    void _I_CloseDropdown();
    NoxNotification* _I_MakeNotify_Selchanged();
    bool _I_IsDropDown() const { return (m_Style.GetFlags() & LS_DROPDOWN) != 0; }

    CNoxFlags m_Style;
    CNoxWindow* m_pOwner;
    CNoxDataObjectArray m_OwnItems;
    CNoxDataObjectArray* m_pItems;
    int m_nCurSel;
    int m_nCaret;
    int m_nItemHeight;
    CNoxArray<int, int> m_Selected;
    CNoxArray<ClickRange, ClickRange&> m_ClickRanges;
};
