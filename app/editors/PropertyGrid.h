// CPropertyGrid: the two-column list of a symbol's properties in the
// property pane, name and value. BOOL values are chosen from "false" and
// "true", INT values are typed in (hexadecimal with "x" or a trailing "h",
// else decimal) and tested against the property's range; TXT values and
// static properties are shown only. Every accepted change is written into
// the property at once and posted to the grid's parent as
// WM_PROPERTYCHANGED.
#pragma once
#include "ListGrid.h"
#include "SymbolContainer.h"

class CQorAppSettings;

// Posted to the grid's parent after a property's value was written.
#define WM_PROPERTYCHANGED (WM_USER + 337)
// Sent to the grid's parent just before a property gets another value
// (lParam: the property), so that the old value can be kept for an undo.
#define WM_PROPERTYCHANGING (WM_USER + 341)

class CPropertyGrid : public CListGrid
{
public:
    enum { GRID_ID = 80002, NAME_WIDTH = 100 };
    static constexpr COLORREF READONLY_TEXT = RGB(160, 160, 160);

    CPropertyGrid();
    ~CPropertyGrid() override;

    // Over host (the pane's placeholder), the pane being the parent.
    bool Create(CWnd* host, CQorAppSettings* settings);
    // The column titles in the current language.
    void TranslateHeader();
    // One line per property of symbol (none without one); editable lets the
    // lines of properties that are not static change them.
    void ShowProperties(CSymbolContainer* symbol, bool editable);

    // The property a line may change; null for a read-only line.
    CSymbolContainer::PROPERTY* GetLineProperty(int line);
    // The number typed into an INT cell: hexadecimal when it holds an "x",
    // else as CStringHelper::ToInt reads it.
    static int ParseInput(CString text);

    void GridComboSelChange(int x, int y) override;
    void GridEditCell(int x, int y) override;

    CStringArray m_aTitles;
    CStringArray m_aValues;
    CQorAppSettings* m_pSettings;
    CWnd* m_pHost;

protected:
    CString I_Translate(const CString& text);
    bool I_DecimalInts();
    void I_PostChanged();
    void I_SendChanging(CSymbolContainer::PROPERTY* property);
};
