// CNoxEdit: the framework's text-entry control, here in its single-line
// plain form: the text, typing at the end with Backspace, the change
// notification NOXN_EDIT_CHANGE. The combo box and the template statement
// EDIT use it.
#pragma once
#include "NoxWindow.h"
#include "NoxFlags.h"

class CMN_API CNoxEdit : public CNoxWindow
{
public:
    enum Style : unsigned long long
    {
        NOXEDIT_TABSTOP = 0x2,
        NOXEDIT_RIGHTALIGN = 0x8,
    };

    CNoxEdit();
    CNoxEdit(const CNoxEdit& other);
    CNoxEdit& operator=(const CNoxEdit& other);
    ~CNoxEdit() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_SetFocus(HWND previous) override;
    void EventHandler_KillFocus(HWND next) override;
    bool EventHandler_SetText(CNoxString text) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    bool EventHandler_SetCursor(CNoxPoint pos, WORD hitTest) override;
    void EventHandler_KeyEvent(KeyEvent& event) override;
    virtual void EventHandler_Change(bool byProgram);

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long flags, UINT id);
    void SetText(const char* text, bool notify);
    CNoxString GetText() const { return m_Text; }
    unsigned long long GetEditFlags() const { return m_Flags.GetFlags(); }
    void Redraw();

protected:
    void _I_Draw(CNoxCanvas& canvas);

    CNoxFlags m_Flags;
    CNoxWindow* m_pOwner;
    CNoxString m_Text;
};
