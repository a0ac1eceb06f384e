// The format bar of the formatted edit.
#include "NoxEditFormatCtrl.h"
#include "NoxColorPicker.h"

namespace {
const char* const kCaptions[CNoxEdit::CNoxEditFormatCtrl::BUTTON_COUNT] = {"B", "I", "U", "S", "txt", "bk"};
// RGB() leaves the high byte 0, so this value differs from each colour it can make; black is
// 0x00000000.
const COLORREF kNoBackground = 0xFF000000;

// Byte by byte as unsigned values; a name that begins another sorts first.
int CompareNames(const CNoxString& a, const CNoxString& b)
{
    // Bytes above 0x7F would be negative as signed char: 0xE4 has to count as 228 and sort after
    // 'z' (122), not as -28 before 'A'.
    const unsigned char* x = (const unsigned char*)a.c_str();
    const unsigned char* y = (const unsigned char*)b.c_str();
    // Testing *x alone is enough: if b ends first, its 0 differs from *x and stops the loop too.
    for (; *x && *x == *y; ++x, ++y) {
    }
    // "Arial" against "Arial Black" stops at 0 and ' ', which gives 0 - 32 = -32; equal names stop
    // at both terminators and give 0.
    return (int)*x - (int)*y;
}
} // namespace

CNoxEdit::CNoxEditFormatCtrl::CNoxEditFormatCtrl()
    : m_pEdit(nullptr), m_pFontList(nullptr), m_pSizeList(nullptr), m_crText(0), m_crBackground(kNoBackground)
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_pButtons[i] = nullptr;
}

// The pointers have to be null before the assignment at the end, because operator= looks at
// m_pButtons[0] to decide whether the fonts may be replaced.
CNoxEdit::CNoxEditFormatCtrl::CNoxEditFormatCtrl(const CNoxEditFormatCtrl& o)
    : CNoxWindow(o), m_pEdit(nullptr), m_pFontList(nullptr), m_pSizeList(nullptr), m_crText(0),
      m_crBackground(kNoBackground)
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_pButtons[i] = nullptr;
    // The window stays the original's: the copy has none, as it has no
    // controls (it would otherwise destroy the original's window at its end).
    m_hWnd = nullptr;
    *this = o;
}

// The bar's own values only; a bar keeps its window, controls and edit, and
// a bar whose buttons use its fonts keeps them too (they are made alike).
CNoxEdit::CNoxEditFormatCtrl& CNoxEdit::CNoxEditFormatCtrl::operator=(const CNoxEditFormatCtrl& o)
{
    // Without this test a bar that has no buttons yet would delete its own fonts and then copy
    // from them.
    if (this == &o)
        return *this;
    if (!m_pButtons[0])
        for (int i = 0; i < BUTTON_COUNT; ++i) {
            m_ButtonFonts[i].Delete();
            m_ButtonFonts[i] = o.m_ButtonFonts[i];
        }
    m_FontNames = o.m_FontNames;
    m_crText = o.m_crText;
    m_crBackground = o.m_crBackground;
    return *this;
}

// The body runs before the members are destroyed, so the buttons go before the m_ButtonFonts they
// point to.
CNoxEdit::CNoxEditFormatCtrl::~CNoxEditFormatCtrl() { I_Reset(); }

void CNoxEdit::CNoxEditFormatCtrl::I_Reset()
{
    // The edit may have been given another bar since, and that link has to stay; it is cut only if
    // it still leads here.
    if (m_pEdit && m_pEdit->m_pFormatCtrl == this)
        m_pEdit->m_pFormatCtrl = nullptr;
    m_pEdit = nullptr;
    // Deleting null does nothing, so this also serves a bar that was never created, and a second
    // call finds nothing left to delete.
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        delete m_pButtons[i];
        m_pButtons[i] = nullptr;
    }
    delete m_pFontList;
    m_pFontList = nullptr;
    delete m_pSizeList;
    m_pSizeList = nullptr;
}

bool CNoxEdit::CNoxEditFormatCtrl::Create(CNoxPoint position, HWND parent, CNoxEdit* edit, bool framed)
{
    // The inset keeps the controls inside the frame. The outer size is 350 x 24 either way; with a
    // border of one pixel the client area is 348 x 22, which the controls at 2 + 346 and 2 + 20
    // just fill.
    const int m = framed ? 2 : 0;
    DWORD style = framed ? (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER) : (WS_CHILD | WS_VISIBLE);
    CNoxSize size = GetRequiredSpace();
    if (!CNoxWindow::Create(CNoxString("FormatWnd"), CNoxRect(position.x, position.y, position.x + size.cx,
                                                               position.y + size.cy),
                            style, parent, 0, 0, nullptr, CNoxString("Nox Window"), nullptr, nullptr))
        return false;
    // Set only once the window exists, so a failed Create leaves the bar without a new edit or
    // controls.
    m_pEdit = edit;
    I_EnumFonts();

    m_pFontList = new CNoxCombo;
    m_pFontList->Create(this, CNoxRect(m, m, m + 160, m + 20), CNoxCombo::NCB_FRAME | CNoxCombo::NCB_TABSTOP,
                        ID_FONTLIST);
    m_pFontList->SetDropHeight(300);
    // The list takes the order of m_FontNames, so one index means the same face in both;
    // SetTextFormInfo counts on that when it inserts.
    for (int i = 0; i < m_FontNames.GetSize(); ++i)
        m_pFontList->AddString(m_FontNames[i]);
    // I_SendFormatInfo sends nothing while no face is selected.
    if (m_pFontList->GetItemCount() > 0)
        m_pFontList->SetCurSel(0);

    // Bold, italic, underline and strike-out latch; the colour buttons do not.
    if (!m_ButtonFonts[0].GetHandle()) {
        // A bar copied from one with fonts skips this. The trailing flags give the captions the
        // look they switch: italic, underline, strike-out.
        m_ButtonFonts[0].Create("Arial Black", 900, -12);
        m_ButtonFonts[1].Create("Arial", 700, -12, 0, true);
        m_ButtonFonts[2].Create("Arial", 700, -12, 0, false, true);
        m_ButtonFonts[3].Create("Arial", 700, -12, 0, false, false, true);
        m_ButtonFonts[4].Create("Arial", 700, -12);
        m_ButtonFonts[5].Create("Arial", 700, -12);
    }
    // The face list ends at 160. The four toggles touch one another up to 242, the colour buttons
    // follow from 244 to 284, and the size list starts at 286.
    const int left[BUTTON_COUNT] = {162, 182, 202, 222, 244, 264};
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        unsigned long long st = i < 4 ? (CNoxButton::BTS_FLAT | CNoxButton::BTS_TOGGLE) : CNoxButton::BTS_FLAT;
        m_pButtons[i] = new CNoxButton;
        // The ids run in the order of the array, so EventHandler_ButtonClick gets back to the
        // button with id - ID_BOLD.
        m_pButtons[i]->Create(this, CNoxRect(m + left[i], m, m + left[i] + 20, m + 20), st, ID_BOLD + i,
                              CNoxString(kCaptions[i]));
        // The button is handed the address of the bar's own font, so that font has to outlive the
        // button.
        m_pButtons[i]->SetFont(&m_ButtonFonts[i]);
    }

    m_pSizeList = new CNoxCombo;
    m_pSizeList->Create(this, CNoxRect(m + 286, m, m + 346, m + 20),
                        CNoxCombo::NCB_FRAME | CNoxCombo::NCB_TABSTOP | CNoxCombo::NCB_EDITABLE, ID_SIZELIST);
    m_pSizeList->SetDropHeight(300);
    // Steps of 1 up to 12, of 2 up to 30, then of 8: 11, 12, 14 ... 28, 30, 38 ... 78. The next
    // would be 86, which ends the loop.
    for (int s = 8; s < 80; s += s < 12 ? 1 : s < 30 ? 2 : 8)
        m_pSizeList->AddString(CNoxString::FormatDirect("%d", s));
    m_pSizeList->GetEditCtrl()->SetText("12", true);

    // The edit learns of the bar last, because SetTextFormInfo passes over controls that are still
    // null and a format arriving earlier would not show in them.
    if (m_pEdit)
        m_pEdit->I_SetFormCtrl(this);
    return true;
}

// The old edit is released before the new one is stored, so it does not go on feeding this bar.
// Null just detaches.
void CNoxEdit::CNoxEditFormatCtrl::AttachToNoxEdit(CNoxEdit* edit)
{
    if (m_pEdit)
        m_pEdit->I_SetFormCtrl(nullptr);
    m_pEdit = edit;
    if (m_pEdit)
        m_pEdit->I_SetFormCtrl(this);
}

// The callback collects the raw names in m_FontNames, which are then sorted into a second array
// that replaces them. Without a device context the list stays empty.
void CNoxEdit::CNoxEditFormatCtrl::I_EnumFonts()
{
    m_FontNames.RemoveAll();
    HWND desktop = ::GetDesktopWindow();
    HDC dc = ::GetDC(desktop);
    if (!dc)
        return;
    ::EnumFontFamiliesW(dc, nullptr, reinterpret_cast<FONTENUMPROCW>(&I_EnumFamCallBack), (LPARAM)this);
    ::ReleaseDC(desktop, dc);
    // Sorted by insertion, each face once (the enumeration reports a face
    // once per character set); vertical faces ("@...") are left out.
    CNoxArray<CNoxString, const CNoxString&> sorted;
    for (int i = 0; i < m_FontNames.GetSize(); ++i) {
        const CNoxString& name = m_FontNames[i];
        if (name.GetLength() > 0 && name[0] == '@')
            continue;
        // The search stops at the first name that is not smaller. A duplicate can only stand right
        // there, so one more comparison finds it.
        int at = 0;
        while (at < sorted.GetSize() && CompareNames(sorted[at], name) < 0)
            ++at;
        if (at < sorted.GetSize() && CompareNames(sorted[at], name) == 0)
            continue;
        sorted.InsertAt(at, name);
    }
    m_FontNames = sorted;
}

// Static, since Windows calls it through a plain function pointer; the bar travels in the LPARAM.
int CALLBACK CNoxEdit::CNoxEditFormatCtrl::I_EnumFamCallBack(const LOGFONTW* font, const NEWTEXTMETRICW*,
                                                             DWORD fontType, LPARAM bar)
{
    CNoxEditFormatCtrl* self = reinterpret_cast<CNoxEditFormatCtrl*>(bar);
    if (self && font && (fontType & TRUETYPE_FONTTYPE))
        self->m_FontNames.Add(CNoxString(font->lfFaceName, CP_ACP));
    // Nonzero goes on with the enumeration; 0 would end it at this face.
    return 1;
}

// Brings the controls and colours in line with f and does not itself send anything back to the
// edit.
void CNoxEdit::CNoxEditFormatCtrl::SetTextFormInfo(TextFormatInfo f)
{
    m_crText = f.TextColor;
    m_crBackground = f.Background;
    // In the order of buttons 0 to 3. Any weight from 700 up counts as bold, so 900 latches the
    // button, yet I_SendFormatInfo sends 700 for it.
    const bool latched[4] = {f.Font.lfWeight >= 700, f.Font.lfItalic != 0, f.Font.lfUnderline != 0,
                             f.Font.lfStrikeOut != 0};
    for (int i = 0; i < 4; ++i)
        if (m_pButtons[i])
            m_pButtons[i]->SetStateSET(latched[i], true);
    if (m_pFontList) {
        // The same code page as in I_EnumFamCallBack, so that the names can be compared byte by
        // byte.
        CNoxString face(f.Font.lfFaceName, CP_ACP);
        int found = -1;
        for (int i = m_pFontList->GetItemCount() - 1; i >= 0 && found < 0; --i) {
            CNoxDataObject* item = m_pFontList->GetItem(i);
            if (item && item->GetText() == face)
                found = i;
        }
        // A face the system does not list (the text's "Arial" where only its
        // substitutes are installed) joins the list at its sorted place, so
        // that the bar shows it and its buttons act on the text.
        if (found < 0 && !face.IsEmpty()) {
            found = 0;
            while (found < m_pFontList->GetItemCount() && m_pFontList->GetItem(found) &&
                   CompareNames(m_pFontList->GetItem(found)->GetText(), face) < 0)
                ++found;
            CNoxDataObject item(face, nullptr);
            m_pFontList->InsertItem(found, item);
            m_FontNames.InsertAt(found, face);
        }
        m_pFontList->SetCurSel(found);
    }
    if (m_pSizeList) {
        // The sign is dropped for display: -20 shows as "20", and I_SendFormatInfo puts the minus
        // back.
        int height = f.Font.lfHeight < 0 ? -f.Font.lfHeight : f.Font.lfHeight;
        m_pSizeList->GetEditCtrl()->SetText(CNoxString::FormatDirect("%d", height).c_str(), true);
    }
}

bool CNoxEdit::CNoxEditFormatCtrl::EventHandler_ButtonClick(UINT id)
{
    if (id >= ID_BOLD && id <= ID_STRIKEOUT) {
        // Toggled before sending, because I_SendFormatInfo reads the state from the buttons.
        CNoxButton* button = m_pButtons[id - ID_BOLD];
        if (button)
            button->ToggleStateSet(true);
        I_SendFormatInfo();
    } else if (id == ID_TEXTCOLOR) {
        I_SelectColor(m_crText, true);
        I_SendFormatInfo();
    } else if (id == ID_BACKCOLOR) {
        I_SelectColor(m_crBackground, false);
        I_SendFormatInfo();
    }
    return true;
}

// A selection change is taken whatever its id, though only the bar's two lists act on it; other
// notifications are left to others by returning false.
bool CNoxEdit::CNoxEditFormatCtrl::EventHandler_NoxEvent(NoxNotification& n)
{
    if (n.nCode != NOXN_COMBO_SELCHANGE)
        return false;
    UINT id = (UINT)(UINT_PTR)n.hMenu;
    if (id == ID_FONTLIST || id == ID_SIZELIST)
        I_SendFormatInfo();
    return true;
}

void CNoxEdit::CNoxEditFormatCtrl::EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update)
{
    CNoxWindow::EventHandler_Paint(erase, canvas, update);
}

// Sends the whole format as the controls show it, not just the value that changed, so the
// selection also takes on the bar's face, size, toggles and colours.
void CNoxEdit::CNoxEditFormatCtrl::I_SendFormatInfo()
{
    if (!m_pEdit || !m_pFontList || m_pFontList->GetCurSel() < 0)
        return;
    CNoxDataObject* item = m_pFontList->GetItem(m_pFontList->GetCurSel());
    if (!item)
        return;
    CNoxString face = item->GetText();
    CNoxString size = m_pSizeList ? m_pSizeList->GetEditText() : CNoxString();
    // A negative height asks for the character height without the internal leading. "20" gives
    // -20, an empty field -12.
    int height = size.IsEmpty() ? -12 : (int)-size.ToInt64();
    auto latched = [this](int i) { return m_pButtons[i] && m_pButtons[i]->GetStateSET(); };
    // The font is never drawn with: it turns the ANSI face name and the toggles into the wide
    // LOGFONTW that the format needs.
    HFONT font = ::CreateFontA(height, 0, 0, 0, latched(0) ? 700 : 400, latched(1), latched(2), latched(3), 0, 0, 0,
                               0, 0, face.c_str());
    TextFormatInfo format;
    ZeroMemory(&format.Font, sizeof(format.Font));
    if (font) {
        ::GetObjectW(font, sizeof(format.Font), &format.Font);
        ::DeleteObject(font);
    }
    format.TextColor = m_crText;
    format.Background = m_crBackground;
    m_pEdit->SetFormatTextInfo(format, true);
    // The click took the focus to the bar; handing it back lets the user type on in the edit.
    if (m_pEdit->GetHWnd())
        ::SetFocus(m_pEdit->GetHWnd());
}

// Changes the caller's colour in place, and only when Open reports success. Without an edit the
// title is empty.
void CNoxEdit::CNoxEditFormatCtrl::I_SelectColor(COLORREF& colour, bool text)
{
    CNoxString title;
    if (m_pEdit)
        title = m_pEdit->GetText(text ? txt_TextColor : txt_BackColor);
    CNoxColorPicker picker;
    if (picker.Open(m_hWnd, CNoxPoint(0, 0), colour, CNoxColorPicker::OPT_TRANSPARENT, title))
        colour = picker.GetColor();
}
