// CNoxColorPicker: the framework's small modal colour dialog: a field of
// hues that darken toward the bottom, sixteen fixed colour boxes, edits for
// red, green and blue, the new and the old colour side by side, an optional
// "Transparent" choice, OK and Cancel. Its controls come from a stored
// template script whose placeholders are filled before each run; the texts
// are German by default and can be replaced for translation.
#pragma once
#include "NoxWindow.h"

class CMN_API CNoxColorPicker : public CNoxWindow
{
public:
    enum translate_id
    {
        txt_Header = 0,
        txt_OK = 1,
        txt_Cancel = 2,
        txt_Alpha = 3,
        txt_Red = 4,
        txt_Green = 5,
        txt_Blue = 6,
        txt_Old = 7,
        txt_New = 8,
        TEXT_COUNT = 9,
    };

    // Ids of the template's controls.
    enum : WORD
    {
        ID_OK = 1001,
        ID_CANCEL = 1002,
        ID_ALPHA = 1003,
        ID_RED = 1004,
        ID_GREEN = 1005,
        ID_BLUE = 1006,
    };

    enum : int
    {
        USER_COLORS = 16,
        WHEEL_WIDTH = 194,
        WHEEL_HEIGHT = 130,
    };

    // Open option: the "Transparent" check box is offered.
    enum : unsigned long long
    {
        OPT_TRANSPARENT = 0x1,
    };

    CNoxColorPicker();
    CNoxColorPicker(const CNoxColorPicker& other);
    CNoxColorPicker& operator=(const CNoxColorPicker& other);
    ~CNoxColorPicker() override;

    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    void EventHandler_InitDialogCtrls() override;

    // Runs the dialog; true when it ended with OK. An empty title shows
    // text 0.
    bool Open(HWND parent, CNoxPoint position, COLORREF colour, unsigned long long options, CNoxString title);
    // The chosen colour (0xFF000000: transparent); after Cancel the colour
    // last picked.
    COLORREF GetColor() const { return m_Color; }
    void SetText(translate_id id, CNoxString text);
    CNoxString GetText(translate_id id) const;
    void SetUserColor(int index, COLORREF colour);
    COLORREF GetUserColor(int index) const { return index >= 0 && index < USER_COLORS ? m_UserColors[index] : 0; }

    // The script Open runs: the stored script with its placeholders filled
    // for this title.
    CNoxString MakeScript(CNoxString title) const;

private:
    bool I_Notify(NoxNotification* notification);
    static bool I_NotifyCallback(NoxNotification* notification, void* picker);
    void I_CreateColorWheel();
    COLORREF I_Dim(COLORREF colour, int amount);
    void I_SetEdits();
    void I_ReadColorFromEdit();
    // Whether a client point lies in the wheel's pick area (edges included).
    static bool I_InPickArea(CNoxPoint p);
    void I_RedrawNow();

    COLORREF m_Color;
    COLORREF m_OldColor;
    COLORREF m_UserColors[USER_COLORS];
    CNoxString m_Texts[TEXT_COUNT];
    WORD m_IDs[6];
    CNoxCanvas m_Wheel;
    CNoxRect m_BoxRects[USER_COLORS];
    bool m_bTracking;
    bool m_bUpdatingEdits;
    unsigned long long m_nOptions;
};
