/*
 * Fills a two-column grid with a symbol's properties and writes accepted edits straight back into
 * them. ShowProperties keeps in each value cell's data a pointer to the property, or null for a
 * read-only line, and both edit hooks get their target from there through GetLineProperty. A
 * differing value is announced to the parent by a sent message before the write, and a posted
 * message follows the write. The symbol must therefore stay alive, and its property list unmoved,
 * for as long as its lines are shown.
 */
#include "PropertyGrid.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "QorAppSettings.h"
#include "QorGridBits.h"
#include "StringHelper.h"

namespace {

const UINT kAlignBits = 0xC00;

// Keeps the low 16 bits only, so -1 gives 0xFFFF and 0x12345 gives 0x2345.
CString HexWord(int value)
{
    return CStringHelper::ToHex((WORD)(value & 0xFFFF), true);
}

CString ValueTip(int value)
{
    CString tip;
    // Four is the least number of digits, not a cut: 0x12345 gives "0x12345 (74565)", so the tip
    // can show more than the cell does.
    tip.Format(L"0x%.4X (%d)", value, value);
    return tip;
}

} // namespace

CPropertyGrid::CPropertyGrid() : m_pSettings(nullptr), m_pHost(nullptr)
{
}

CPropertyGrid::~CPropertyGrid()
{
}

CString CPropertyGrid::I_Translate(const CString& text)
{
    // Without settings, or without a main window reached through them, the text comes back as it
    // was passed.
    if (!m_pSettings)
        return text;
    IMainWindow* mainWindow = IMainWindow::Get(m_pSettings);
    return mainWindow ? mainWindow->Translate(text) : text;
}

bool CPropertyGrid::I_DecimalInts()
{
    return m_pSettings && m_pSettings->Get(L"PropertyInt").GetBool();
}

bool CPropertyGrid::Create(CWnd* host, CQorAppSettings* settings)
{
    m_pHost = host;
    m_pSettings = settings;
    // Emptied first so that a repeated call does not add the titles twice.
    m_aTitles.RemoveAll();
    m_aTitles.Add(L"Eigenschaft");
    m_aTitles.Add(L"Wert");
    m_aValues.RemoveAll();
    m_aValues.Add(L"");
    m_aValues.Add(L"");
    if (!CListGrid::Create(host, GRID_ID, m_aTitles, false))
        return false;
    // The look is optional: without settings or a stored pointer the colour calls are skipped.
    CNoxSettings* look =
        settings ? (CNoxSettings*)settings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
    if (look) {
        SetMasterBkColor(look->Col_MainBackground);
        SetColorSheme(look->Col_MenuHighlightColor, look->Col_GridSelColor, look->Col_GridSelTextColor, 0xFF000000);
    }
    SetHeaderDesign(2);
    EnableSelection(false);
    SetCellWidth(0, NAME_WIDTH);
    SetToolTipMode(1);
    EnableToolTips(1);
    TranslateHeader();
    return true;
}

void CPropertyGrid::TranslateHeader()
{
    if (!GetSafeHwnd())
        return;
    SetCellText(0, 0, I_Translate(L"Properties"));
    SetCellText(1, 0, I_Translate(L"Wert"));
    Update();
}

CSymbolContainer::PROPERTY* CPropertyGrid::GetLineProperty(int line)
{
    if (line < 1 || line >= GetRows())
        return nullptr;
    return (CSymbolContainer::PROPERTY*)GetCellData(1, line);
}

void CPropertyGrid::ShowProperties(CSymbolContainer* symbol, bool editable)
{
    // Comes before the early return, so a null or empty symbol also removes the lines, and the
    // pointers, of the symbol shown before.
    ResetContent();
    if (!symbol || symbol->m_Properties.GetSize() == 0)
        return;
    for (int i = 0; i < (int)symbol->m_Properties.GetSize(); ++i) {
        // Has to be a reference, because its address is stored in the cell and is used long after
        // the loop.
        CSymbolContainer::PROPERTY& p = symbol->m_Properties[i];
        CString value;
        if (p.Type != CSymbolContainer::PROP_BOOL)
            value = I_DecimalInts() ? CStringHelper::ToText((int)(WORD)(p.Value & 0xFFFF)) : HexWord(p.Value);
        const int line = InsertDataLine(-1);
        SetCellText(0, line, p.Name);
        SetCellText(1, line, value);
        // A text is never typed into the grid: its line is read-only.
        const bool writable = editable && !p.Static && p.Type != CSymbolContainer::PROP_TXT;
        SetCellData(1, line, writable ? &p : nullptr);

        const wchar_t* typeWord = p.Type == CSymbolContainer::PROP_TXT    ? L"TXT"
                                  : p.Type == CSymbolContainer::PROP_BOOL ? L"BOOL"
                                                                          : L"INT";
        CString tip;
        tip.Format(L"%s (%s)\n\n%s", p.Name.GetString(), typeWord, p.Desc.GetString());
        if (p.Type == CSymbolContainer::PROP_BOOL) {
            if (writable) {
                ModifyCellStyle(1, line, 0, QGS_COMBO);
                ClearCellText(1, line);
                // The order matters: entry 0 means false and entry 1 true, both for the selection
                // below and in GridComboSelChange.
                AddCellText(1, line, L"false");
                AddCellText(1, line, L"true");
                SetCurSel(1, line, p.Value ? 1 : 0);
            } else {
                SetCellText(1, line, p.Value ? L"true" : L"false");
            }
        } else if (p.Type == CSymbolContainer::PROP_TXT) {
            // Replaces the number written above, as Value has no meaning for the display of a
            // text.
            SetCellText(1, line, p.TextValue);
        } else {
            CString range;
            range.Format(L"\n\nMin: 0x%.4x (%d)\nMax: 0x%.4x (%d)\nDefault: 0x%.4x (%d)", p.vMin, p.vMin, p.vMax,
                         p.vMax, p.vInit, p.vInit);
            tip += range;
            ModifyCellStyle(1, line, kAlignBits, QGS_ALIGN_RIGHT);
            SetToolTip(1, line, ValueTip(p.Value));
            if (writable)
                ModifyCellStyle(1, line, 0, QGS_EDIT);
        }
        SetToolTip(0, line, tip);
        for (int x = 0; x < 2; ++x) {
            if (writable) {
                SetCellBkColor(x, line, RGB(255, 255, 255));
                SetCellTextColor(x, line, RGB(0, 0, 0));
            } else {
                SetCellTextColor(x, line, READONLY_TEXT);
            }
        }
    }
}

void CPropertyGrid::I_PostChanged()
{
    // Posted, so the parent takes it from its message queue and not in the middle of the running
    // edit hook.
    CWnd* parent = GetParent();
    if (parent && parent->GetSafeHwnd())
        parent->PostMessage(WM_PROPERTYCHANGED, 0, 0);
}

void CPropertyGrid::I_SendChanging(CSymbolContainer::PROPERTY* property)
{
    // Sent, so the parent has finished with the property, which still holds its old value, before
    // the caller overwrites it.
    CWnd* parent = GetParent();
    if (parent && parent->GetSafeHwnd())
        parent->SendMessage(WM_PROPERTYCHANGING, 0, (LPARAM)property);
}

void CPropertyGrid::GridComboSelChange(int x, int y)
{
    if (x != 1)
        return;
    CSymbolContainer::PROPERTY* p = GetLineProperty(y);
    if (!p)
        return;
    const int value = GetCurSel(x, y) > 0 ? 1 : 0;
    if (value != p->Value)
        I_SendChanging(p);
    // The write and the posted message happen even if the same entry is chosen again; only the
    // notice beforehand depends on a difference.
    p->Value = value;
    I_PostChanged();
}

int CPropertyGrid::ParseInput(CString text)
{
    // Lower case lets "0X1F" be recognised by the same search as "0x1f".
    text.MakeLower();
    if (text.Find(L'x') >= 0)
        return (int)CStringHelper::FromHex(text);
    return CStringHelper::ToInt(text);
}

void CPropertyGrid::GridEditCell(int x, int y)
{
    CSymbolContainer::PROPERTY* p = x == 1 ? GetLineProperty(y) : nullptr;
    if (!p)
        return;
    int number = ParseInput(GetCellString(x, y));
    // Both limits are allowed: with a range of 0 to 100, 100 is stored and 101 refused.
    if (number >= p->vMin && number <= p->vMax) {
        if (number != p->Value)
            I_SendChanging(p);
        p->Value = number;
        I_PostChanged();
    } else {
        CString text;
        text.Format(I_Translate(L"Der eingegebene Wert liegt ausserhalb des G\u00fcltigkeitsbreichs.\n\nG\u00fcltig "
                                L"von: %d - %d\n\nEingabe: %d\n\nDer Wert wird wieder zur\u00fcckgesetzt."),
                    p->vMin, p->vMax, number);
        // Owned by the pane's window, or it hides behind it.
        CDialogSeam::MsgBox(this, text, I_Translate(L"Wertebereich"), MB_ICONINFORMATION);
        // Back to the stored value, so that the lines below overwrite the refused text in the cell
        // and its tip.
        number = p->Value;
    }
    SetToolTip(x, y, ValueTip(number));
    SetCellText(x, y, HexWord(number));
    Update();
}
