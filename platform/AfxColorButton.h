// CMFCColorButton: a push button that shows a colour and lets the user pick
// another from a palette that drops down under it (cells in a set number of
// columns, optionally an entry for other colours that opens the system's
// colour dialog). After a pick the button sends its parent BN_CLICKED, once;
// a palette closed without a pick, or the colour dialog cancelled, sends
// nothing. A click on the button only opens the palette.
//
// Used as a bound member (DDX_Control) of a dialog template's button, or
// created with Create. The palette runs its own loop while it is open, like
// a menu: keys go to it (arrows, Return, Escape), a press outside closes it.
#pragma once
#include "AfxControls.h"
#include <vector>

class PLATFORM_API CMFCColorButton : public CButton
{
    DECLARE_DYNAMIC(CMFCColorButton)
public:
    CMFCColorButton();
    ~CMFCColorButton() override;

    void SetColor(COLORREF color, BOOL redraw = TRUE);
    COLORREF GetColor() const { return m_Color; }
    // The palette's number of columns (8 unless set).
    void SetColumnsNumber(int columns);
    int GetColumnsNumber() const { return m_nColumns; }
    // The entry for other colours below the cells; the system's colour
    // dialog is used whether or not an alternative one is asked for.
    void EnableOtherButton(LPCWSTR label, BOOL altColorDlg = TRUE, BOOL enable = TRUE);
    // The automatic entry above the cells (off unless enabled).
    void EnableAutomaticButton(LPCWSTR label, COLORREF automatic, BOOL enable = TRUE);
    COLORREF GetAutomaticColor() const { return m_Automatic; }

    // The palette's colours, in order of the cells.
    static const std::vector<COLORREF>& GetPaletteColors();

    // While the palette is open (inside its loop): its window and the
    // rectangles of its entries in its client coordinates; empty when the
    // entry does not exist.
    static HWND GetOpenPaletteWindow();
    static CRect GetPaletteCellRect(int index);
    static CRect GetPaletteOtherRect();
    static CRect GetPaletteAutomaticRect();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Opens the palette under the button and runs it until it closes.
    virtual void OpenPalette();
    // The system's colour dialog; true with a colour taken.
    virtual bool RunOtherColorDialog(COLORREF& color);
    void Paint(HDC dc);
    void NotifyParent();

    COLORREF m_Color;
    int m_nColumns;
    bool m_bOther;
    CString m_OtherLabel;
    bool m_bAutomatic;
    CString m_AutomaticLabel;
    COLORREF m_Automatic;
    bool m_bPaletteOpen;
    bool m_bFocus;
};
