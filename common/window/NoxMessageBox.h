// The library-wide message box: MsgBox and CNoxMessageBox::Show lead to the
// framework's CNoxWindow::NoxMessageBox, which writes a dialog-template
// script for the text, icon, picture and buttons and runs it as a dialog.
// Flags follow the Win32 conventions (button set & 0xF, default button
// & 0x300, icon & 0xF00000F0); results are the Win32 button values.
#pragma once
#include "NoxWindow.h"

class CMN_API CNoxMessageBoxExtraInfo
{
public:
    CNoxMessageBoxExtraInfo();
    CNoxMessageBoxExtraInfo(const CNoxMessageBoxExtraInfo& other);
    CNoxMessageBoxExtraInfo& operator=(const CNoxMessageBoxExtraInfo& other);
    ~CNoxMessageBoxExtraInfo();

    bool bCheckBox;
    bool bChecked;           // in: initial state; out: state at closing
    bool bOwnColors;
    int nTextAlign;          // 0 left, 1 centred, 2 right
    COLORREF crBackground;
    COLORREF crText;
    CNoxString CheckBoxText;
    HICON hOwnIcon;          // replaces the flag icon; not freed
    CNoxArray<CNoxString, const CNoxString&> ButtonTexts;
    CNoxArray<int, int> ButtonValues;
    CNoxBitmap* pImage;      // owned by the caller
    bool bImageAbove;        // false: the picture stands below the text
    CNoxSize MaxImageSize;
    int nImageStyle;         // 1 framed, 0 without frame
};

class CMN_API CNoxMessageBox : public CNoxObject
{
public:
    CNoxMessageBox() {}
    CNoxMessageBox(const CNoxMessageBox&) : CNoxObject() {}
    static UINT Show(CNoxString text, CNoxString caption, unsigned long long flags, CNoxMessageBoxExtraInfo* extra,
                     HWND owner, bool topMost);
    // The script a box of these values runs (also for tests and logging).
    static CNoxString BuildScript(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags,
                                  CNoxMessageBoxExtraInfo* extra, HFONT font, UINT* defaultValue, UINT* cancelValue);
    // The text as the template language writes a text argument.
    static CNoxString QuoteText(CNoxString text);
};

CMN_API UINT MsgBox(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags = 0,
                    CNoxMessageBoxExtraInfo* extra = nullptr, bool topMost = false);

// The library's prompt for a wide text: MsgBox captioned with the
// application's name; type holds the MB_ flags, the result is the button's.
CMN_API int MsgBoxPrompt(HWND owner, LPCWSTR text, UINT type);
