// CNoxButton: the framework's owner-drawn push button. A click (left release
// over the button, or Enter or Space while it has the focus) posts
// NOXN_BUTTON_CLICKED and then WM_COMMAND with its id to the parent; in a
// framework dialog its return value ends the dialog.
#pragma once
#include "NoxWindow.h"

// Overrides the CNoxWindow handlers for mouse, timer, focus, paint and key events and adds drawing
// and click steps of its own as virtual functions that a subclass can replace. The latched state
// is stored in its own flag, apart from the hover, pressed and inside flags, and is changed
// through SetStateSET.
class CMN_API CNoxButton : public CNoxWindow
{
public:
    enum Imagepos
    {
        IMAGE_LEFT = 0,
        IMAGE_RIGHT = 1,
        IMAGE_TOP = 2,
        IMAGE_BOTTOM = 3,
    };
    // The values are separate bits, so styles can be combined: flat and toggle together give 0x3.
    // The 64-bit base type matches the style parameter of Create and m_Style.
    enum Style : unsigned long long
    {
        BTS_FLAT = 0x1,
        BTS_TOGGLE = 0x2,
    };

    CNoxButton();
    CNoxButton(const CNoxButton& other);
    CNoxButton& operator=(const CNoxButton& other);
    ~CNoxButton() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    bool EventHandler_Timer(UINT id) override;
    void EventHandler_SetFocus(HWND previous) override;
    void EventHandler_KillFocus(HWND next) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    void EventHandler_KeyEvent(KeyEvent& event) override;
    virtual void Eventhandler_DrawItem(CNoxCanvas& canvas);
    // Declaring this name hides the functions of the same name in CNoxWindow, so the using
    // declaration after it brings them back into scope.
    virtual bool EventHandler_ButtonClick();
    using CNoxWindow::EventHandler_ButtonClick;

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
    void SetText(CNoxString text);
    CNoxString GetText() const { return m_Title; }
    void SetBitmap(CNoxBitmap* bitmap, COLORREF key);
    void SetIcon(HICON icon);
    void SetImagePos(Imagepos pos);
    Imagepos GetImagePos() const { return m_ImagePos; }
    void SetDialogReturnValue(DWORD value) { m_dwReturnValue = value; }
    DWORD GetDialogReturnValue() const { return m_dwReturnValue; }
    void SetStateSET(bool latched, bool redraw);
    bool GetStateSET() const { return m_bLatched; }
    // Passes the opposite of the current latched flag, so two calls in a row ask for the starting
    // state again.
    void ToggleStateSet(bool redraw) { SetStateSET(!m_bLatched, redraw); }
    int GetDrawState() const { return m_nDrawState; }

    // Takes the first colour by reference and can change the caller's variable, while _I_FCP takes
    // a copy and returns its result.
    static void _I_AC(COLORREF& color, COLORREF other, BYTE percent);
    static COLORREF _I_FCP(COLORREF color, int percent);

protected:
    void _I_Redraw();
    void _I_DrawImage(CNoxCanvas& canvas, CNoxRect& text);

    unsigned long long m_Style;
    CNoxWindow* m_pOwner;
    int m_nDrawState;
    bool m_bHover;
    bool m_bPressed;
    bool m_bInside;
    bool m_bLatched;
    CNoxBitmap* m_pBitmap;
    HICON m_hIcon;
    Imagepos m_ImagePos;
    COLORREF m_crKey;
    DWORD m_dwReturnValue;
    DWORD m_dwLastKeyClick;
};
