// CNoxEdit::CNoxEditFormatCtrl: the strip of controls that edits the format
// of a formatted CNoxEdit: a list of TrueType faces, toggles for bold,
// italic, underline and strike-out, buttons that open the colour picker for
// the text and the background colour, and an editable list of sizes. It
// shows the format at the edit's caret (the edit tells it after every
// repaint) and applies every change to the edit's selection at once.
#pragma once
#include "NoxEdit.h"
#include "NoxButton.h"
#include "NoxCombo.h"

class CMN_API CNoxEdit::CNoxEditFormatCtrl : public CNoxWindow
{
    friend class CNoxEdit;

public:
    enum : UINT
    {
        ID_BOLD = 3000,
        ID_ITALIC = 3001,
        ID_UNDERLINE = 3002,
        ID_STRIKEOUT = 3003,
        ID_TEXTCOLOR = 3004,
        ID_BACKCOLOR = 3005,
        ID_FONTLIST = 3020,
        ID_SIZELIST = 3021,
    };
    enum
    {
        BUTTON_COUNT = 6,
    };

    CNoxEditFormatCtrl();
    // The copy has the colours, face names and button fonts (fonts of its
    // own), but no controls and no edit.
    CNoxEditFormatCtrl(const CNoxEditFormatCtrl& other);
    CNoxEditFormatCtrl& operator=(const CNoxEditFormatCtrl& other);
    ~CNoxEditFormatCtrl() override;

    bool EventHandler_ButtonClick(UINT id) override;
    bool EventHandler_NoxEvent(NoxNotification& notification) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;

    bool Create(CNoxPoint position, HWND parent, CNoxEdit* edit, bool framed);
    CNoxSize GetRequiredSpace() const { return CNoxSize(350, 24); }
    void AttachToNoxEdit(CNoxEdit* edit);
    void SetTextFormInfo(TextFormatInfo f);

    // The controls (null before Create), for the owner's layout and tests.
    CNoxButton* GetButton(int index) const
    {
        return index >= 0 && index < BUTTON_COUNT ? m_pButtons[index] : nullptr;
    }
    CNoxCombo* GetFontList() const { return m_pFontList; }
    CNoxCombo* GetSizeList() const { return m_pSizeList; }
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBackground() const { return m_crBackground; }
    int GetFontNameCount() const { return m_FontNames.GetSize(); }
    CNoxString GetFontName(int index) { return m_FontNames.GetAt(index); }

private:
    void I_EnumFonts();
    static int CALLBACK I_EnumFamCallBack(const LOGFONTW* font, const NEWTEXTMETRICW* metrics, DWORD fontType,
                                          LPARAM bar);
    void I_SendFormatInfo();
    void I_SelectColor(COLORREF& colour, bool text);
    void I_Reset();

    CNoxEdit* m_pEdit;
    CNoxButton* m_pButtons[BUTTON_COUNT];
    CNoxCombo* m_pFontList;
    CNoxCombo* m_pSizeList;
    CNoxFont m_ButtonFonts[BUTTON_COUNT];
    CNoxArray<CNoxString, const CNoxString&> m_FontNames;
    COLORREF m_crText;
    COLORREF m_crBackground;
};
