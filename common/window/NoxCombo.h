// CNoxCombo: the framework's owner-drawn combo box: a one-line window with
// a drop button, an embedded CNoxEdit for typed text and an embedded
// CNoxList that it opens as a pop-up drop-down below (or above) itself.
#pragma once
#include "NoxList.h"
#include "NoxEdit.h"

// The edit lives as long as the combo's window, the list window only from OpenDropDown to
// CloseDropDown. Selection, items and hover state are kept here, so they outlast each opening.
class CMN_API CNoxCombo : public CNoxWindow
{
public:
    enum Style : unsigned long long
    {
        NCB_FRAME = 0x1,
        NCB_TABSTOP = 0x2,
        NCB_EDITABLE = 0x4,
        // Passed on unchanged in the style of both edit and list, so its value cannot be altered
        // here alone.
        NCB_RIGHT = 0x8,
        // Keeps the full drop height; without it the list shrinks to whole rows.
        NCB_FIXEDDROPHEIGHT = 0x10,
    };
    enum
    {
        DROPDOWN_ID = 80002,
    };

    CNoxCombo();
    CNoxCombo(const CNoxCombo& other);
    CNoxCombo& operator=(const CNoxCombo& other);
    ~CNoxCombo() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    bool EventHandler_Timer(UINT id) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    void EventHandler_KeyEvent(KeyEvent& event) override;
    bool EventHandler_NoxEvent(NoxNotification& notification) override;
    virtual void EventHandler_ComboEditChange();

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id);
    // Set before Create, it replaces the height derived from the rectangle, where 0 stands for
    // "not set". Later values count from the next opening.
    void SetDropHeight(int height) { m_nDropHeight = height; }
    int GetDropHeight() const { return m_nDropHeight; }
    void SetDropWidth(int width) { m_nDropWidth = width; }
    int GetDropWidth() const { return m_nDropWidth; }
    int GetItemCount() const { return m_pItems->GetSize(); }
    // The array is not copied, so it must stay alive while in use. Null goes back to the combo's
    // own items.
    void SetItems(CNoxDataObjectArray* items) { m_pItems = items ? items : &m_OwnItems; }
    CNoxDataObject* GetItem(int index) { return m_pItems->GetPtrAt(index); }
    int AddItem(CNoxDataObject& item);
    int AddString(CNoxString text);
    void InsertItem(int index, CNoxDataObject& item);
    void InsertString(int index, CNoxString text);
    int GetCurSel() const { return m_nCurSel; }
    void SetCurSel(int index);
    CNoxEdit* GetEditCtrl() { return &m_Edit; }
    CNoxList* GetListCtrl() { return &m_List; }
    bool GetDropDownOpen() const { return m_List.GetHWnd() != nullptr; }
    CNoxString GetEditText() const { return m_Edit.GetText(); }
    void SetEditText(CNoxString text) { m_Edit.SetText(text.c_str(), true); }
    void OpenDropDown();
    void CloseDropDown();
    void Redraw();
    int GetHoverLevel() const { return m_nHoverLevel; }

protected:
    void _I_Draw(CNoxCanvas& canvas);
    void _I_Hover(bool inside);
    bool _I_IsEditable() const { return (m_Style.GetFlags() & NCB_EDITABLE) != 0; }

    CNoxFlags m_Style;
    CNoxDataObjectArray m_OwnItems;
    // Never null: it points at m_OwnItems or at the caller's array.
    CNoxDataObjectArray* m_pItems;
    CNoxWindow* m_pOwner;
    int m_nCurSel;
    int m_nDropHeight;
    int m_nDropWidth;
    int m_nButtonWidth;
    CNoxEdit m_Edit;
    CNoxList m_List;
    // Runs from 0 (not hovered) to m_nHoverMax.
    int m_nHoverLevel;
    // Level change per millisecond: 5 fading in, -1 fading out, 0 at rest.
    int m_nHoverSpeed;
    DWORD m_dwFadeStart;
    int m_nHoverMax;
    bool m_bHover;
};
