// CNoxCheckbox: the framework's owner-drawn check box with two or three
// states; a press changes the state and posts NOXN_CHECKBOX_CLICKED.
#pragma once
#include "NoxWindow.h"

// Callers construct the box, then call Create with an owner that already has a window. Subclasses
// can replace the reaction to a press or the drawing through the two Eventhandler_ virtuals.
class CMN_API CNoxCheckbox : public CNoxWindow
{
public:
    // The values must stay consecutive from 0, since a press on a three-state box adds 1 modulo 3.
    enum SelectionState
    {
        STATE_UNCHECKED = 0,
        STATE_PARTIAL = 1,
        STATE_CHECKED = 2,
    };
    enum Style : unsigned long long
    {
        CBS_THREESTATE = 0x1,
        CBS_TABSTOP = 0x2,
        CBS_CROSS = 0x4,
        CBS_RIGHT = 0x8,
        // Bit 52 does not fit in 32 bits, so styles must be passed and stored as unsigned long
        // long.
        CBS_RADIO = 0x0010000000000000ull,
    };

    CNoxCheckbox();
    CNoxCheckbox(const CNoxCheckbox& other);
    CNoxCheckbox& operator=(const CNoxCheckbox& other);
    ~CNoxCheckbox() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    bool EventHandler_Timer(UINT id) override;
    void EventHandler_SetFocus(HWND previous) override;
    void EventHandler_KillFocus(HWND next) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    virtual void Eventhandler_Clicked();
    virtual void Eventhandler_DrawItem(CNoxCanvas& canvas);

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
    void SetSelectionState(SelectionState state);
    SelectionState GetSelectionState() const { return m_State; }
    void SetSelected(bool on) { SetSelectionState(on ? STATE_CHECKED : STATE_UNCHECKED); }
    // A partial state counts as not selected.
    bool GetSelected() const { return m_State == STATE_CHECKED; }
    void SetText(CNoxString text);
    CNoxString GetText() const { return m_Title; }
    void SetBoxSize(int size);
    int GetBoxSize() const { return m_nBoxSize; }
    void SetRadioButtonField(int count, ...);
    int GetRadioFieldSize() const { return m_Field.GetSize(); }
    CNoxCheckbox* GetFieldHead() const { return m_pFieldHead; }

protected:
    void _I_Redraw();

    unsigned long long m_Style;
    CNoxWindow* m_pOwner;
    // Kept between 0 and m_nHoverMax after each timer step.
    int m_nHoverLevel;
    // Signed change per millisecond; 0 means no fade is running.
    int m_nHoverSpeed;
    // Tick count of the last fade step, renewed on every step and not just at the start.
    DWORD m_dwFadeStart;
    int m_nHoverMax;
    bool m_bHover;
    SelectionState m_State;
    int m_nBoxSize;
    // Holds this box first, then the others given to SetRadioButtonField.
    CNoxArray<CNoxCheckbox*, CNoxCheckbox*> m_Field;
    CNoxCheckbox* m_pFieldHead;
};
