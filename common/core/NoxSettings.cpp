/*
 * Keeps the colours and layout values of a profile in the registry as text. One table,
 * kStoredFields, drives both directions: SaveGlobalSettings turns each entry into text with
 * I_FieldText and writes it, LoadGlobalSettings reads the text and puts it back with I_SetField.
 * The constructor sets the built-in values first, then loads "DEFAULT" over them or creates it.
 * Fields outside the table, such as the logo size and the font, live in the object alone.
 */
#include "NoxSettings.h"
#include "StringHelper.h"

namespace {
const wchar_t* kRootKey = L"Software\\QOR_NOX_SETTINGS";
// Longest text that GetKey accepts, without the terminating zero.
const int kMaxValueChars = 511;

// The stored fields in the order they are written and read; each entry
// names exactly one member.
struct I_Field {
    const wchar_t* name;
    // Pointers to members: one is set and the other two are null, and the helpers below choose the
    // conversion by testing which one it is.
    DWORD CNoxSettings::*number; // colours and the drawing flags
    int CNoxSettings::*size;
    bool CNoxSettings::*onOff;
};

// The macros build the value name from the member name: I_INT(N_cyHeader) yields L"N_cyHeader" and
// the pointer to that member. Renaming a member therefore renames its registry value, and texts
// stored under the old name are no longer found.
#define I_DWORD(m) {L## #m, &CNoxSettings::m, nullptr, nullptr}
#define I_INT(m) {L## #m, nullptr, &CNoxSettings::m, nullptr}
#define I_BOOL(m) {L## #m, nullptr, nullptr, &CNoxSettings::m}
// A new field needs an entry here to be stored, and a separate line in CopyFrom to be copied.
const I_Field kStoredFields[] = {
    I_DWORD(Col_MainBackground),
    I_DWORD(Col_ClientBackground),
    I_DWORD(Col_BorderColor),
    I_DWORD(Col_TextColor),
    I_DWORD(Col_StatusTextColor),
    I_DWORD(Col_MenuPopupColor),
    I_DWORD(Col_MenuPopupHighlight),
    I_DWORD(Col_TextDisabledColor),
    I_DWORD(Col_LogoTransColor),
    I_DWORD(Col_LogoBackground),
    I_DWORD(Col_DisabledTextColor),
    I_DWORD(Col_MenuHighlightColor),
    I_DWORD(Col_MenuBorderColor),
    I_DWORD(Col_GridSelColor),
    I_DWORD(Col_GridSelTextColor),
    I_DWORD(Col_ActiveArea),
    I_DWORD(Col_InactiveArea),
    I_BOOL(B_bLogoFrame),
    I_BOOL(B_bLogoLeft),
    I_BOOL(B_bLogoTrans),
    I_INT(N_ClientBorder),
    I_INT(N_cyHeader),
    I_INT(N_LogoFrameSize),
    I_DWORD(DW_StatustextDrawflags),
    I_DWORD(Col_HighlightTextColor),
    I_DWORD(Col_Positiv),
    I_DWORD(Col_Pending),
    I_DWORD(Col_Negativ),
};
#undef I_DWORD
#undef I_INT
#undef I_BOOL

CString I_ProfileKey(const CString& profile)
{
    CString key;
    key.Format(L"Software\\QOR_NOX_SETTINGS\\%s", profile.GetString());
    return key;
}

// The field's value as stored: colours and flags as "%d" of the 32-bit
// value, switches as "TRUE"/"FALSE".
CString I_FieldText(CNoxSettings* settings, const I_Field& field)
{
    if (field.onOff)
        return CStringHelper::ToText(settings->*field.onOff);
    CString text;
    // The cast shows a DWORD as signed, so 0xFF000001 becomes "-16777215"; I_SetField casts it
    // back to the same 32 bits.
    text.Format(L"%d", field.size ? settings->*field.size : (int)(settings->*field.number));
    return text;
}

void I_SetField(CNoxSettings* settings, const I_Field& field, const CString& text)
{
    if (field.onOff)
        settings->*field.onOff = CStringHelper::ToBool(text);
    else if (field.size)
        settings->*field.size = CStringHelper::ToInt(text);
    else
        settings->*field.number = (DWORD)CStringHelper::ToInt(text);
}

bool I_CreateKey(const CString& path)
{
    HKEY key = nullptr;
    // Opens the key if it exists already, so calling this for a present profile succeeds and
    // leaves its values alone.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
} // namespace

CNoxSettings::CNoxSettings()
    : B_bLogoLeft(true), B_bLogoTrans(false), B_bLogoFrame(true), pLogoBitmap(nullptr), N_ClientBorder(4),
      N_cyHeader(40), N_cxLogo(0), N_cyLogo(0), N_LogoFrameSize(10), DW_StatustextDrawflags(0x8014),
      N_cxLogoDefault(200), N_cyLogoDefault(80), N_xLogo(0), N_yLogo(0)
{
    // Colours and the values of the initialiser list must be in place before loading: they are
    // what a missing registry value falls back to, and what is saved when "DEFAULT" does not
    // exist.
    ResetColors();
    if (!LoadGlobalSettings(L"DEFAULT"))
        SaveGlobalSettings(L"DEFAULT");
    // The selected grid text keeps its built-in colour whatever the profile holds.
    Col_GridSelTextColor = 0xF0FFFF;
    // A negative height asks for the character height instead of the cell height: 25 logical
    // units.
    SetStatusTextFont(L"Arial", -25, FW_BOLD, false);
}

CNoxSettings::~CNoxSettings() { m_StatusTextFont.DeleteObject(); }

void CNoxSettings::ResetColors()
{
    // A COLORREF is 0x00BBGGRR, so 0xE0F2F7 means blue E0, green F2, red F7.
    Col_MainBackground = 0xE0F2F7;
    Col_ClientBackground = 0xF2FFFF;
    Col_BorderColor = 0x1E1E1E;
    Col_TextColor = 0x000000;
    Col_TextDisabledColor = 0x808080;
    Col_LogoTransColor = 0x00FF00;
    Col_LogoBackground = 0x505050;
    Col_DisabledTextColor = 0x808080;
    Col_MenuPopupColor = 0xE0F2F7;
    Col_MenuPopupHighlight = 0xA0D0F0;
    Col_MenuBorderColor = 0x000000;
    Col_MenuHighlightColor = 0xA9E2F3;
    Col_GridSelColor = 0x606080;
    Col_GridSelTextColor = 0xF0FFFF;
    Col_StatusTextColor = 0x505050;
    Col_ActiveArea = 0xB0B0B0;
    Col_InactiveArea = 0x808080;
    Col_HighlightTextColor = 0xCC7A00;
    Col_Positiv = 0xA0FAAE;
    Col_Pending = 0xADFFFD;
    Col_Negativ = 0xA8B8FF;
}

bool CNoxSettings::LoadGlobalSettings(CString profile)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, I_ProfileKey(profile), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    for (const I_Field& field : kStoredFields)
        I_SetField(this, field, GetKey(key, field.name, I_FieldText(this, field)));
    RegCloseKey(key);
    return true;
}

bool CNoxSettings::SaveGlobalSettings(CString profile)
{
    CString path = I_ProfileKey(profile);
    // The results are not needed: if a key could not be created, the open below fails and reports
    // it.
    I_CreateKey(kRootKey);
    I_CreateKey(path);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    // Goes on after a failed value, so the others are still written; ok remembers the failure.
    for (const I_Field& field : kStoredFields)
        if (!SetKey(key, field.name, I_FieldText(this, field)))
            ok = false;
    RegCloseKey(key);
    return ok;
}

void CNoxSettings::CopyFrom(CNoxSettings* other)
{
    if (!other || other == this)
        return;
    Col_MainBackground = other->Col_MainBackground;
    Col_ClientBackground = other->Col_ClientBackground;
    Col_BorderColor = other->Col_BorderColor;
    Col_TextColor = other->Col_TextColor;
    Col_TextDisabledColor = other->Col_TextDisabledColor;
    Col_LogoTransColor = other->Col_LogoTransColor;
    Col_LogoBackground = other->Col_LogoBackground;
    Col_DisabledTextColor = other->Col_DisabledTextColor;
    Col_MenuPopupColor = other->Col_MenuPopupColor;
    Col_MenuPopupHighlight = other->Col_MenuPopupHighlight;
    Col_MenuBorderColor = other->Col_MenuBorderColor;
    Col_MenuHighlightColor = other->Col_MenuHighlightColor;
    Col_GridSelColor = other->Col_GridSelColor;
    Col_GridSelTextColor = other->Col_GridSelTextColor;
    Col_StatusTextColor = other->Col_StatusTextColor;
    Col_ActiveArea = other->Col_ActiveArea;
    Col_InactiveArea = other->Col_InactiveArea;
    Col_HighlightTextColor = other->Col_HighlightTextColor;
    Col_Positiv = other->Col_Positiv;
    Col_Pending = other->Col_Pending;
    Col_Negativ = other->Col_Negativ;
    B_bLogoLeft = other->B_bLogoLeft;
    B_bLogoTrans = other->B_bLogoTrans;
    B_bLogoFrame = other->B_bLogoFrame;
    // Both objects then point to the same bitmap, which must outlive them both.
    pLogoBitmap = other->pLogoBitmap;
    N_ClientBorder = other->N_ClientBorder;
    N_cyHeader = other->N_cyHeader;
    N_cxLogo = other->N_cxLogo;
    N_cyLogo = other->N_cyLogo;
    N_LogoFrameSize = other->N_LogoFrameSize;
    DW_StatustextDrawflags = other->DW_StatustextDrawflags;
    N_cxLogoDefault = other->N_cxLogoDefault;
    N_cyLogoDefault = other->N_cyLogoDefault;

    LOGFONTW lf = {};
    // The target's font is replaced only when the source's could be read. A new font is created
    // from the description because each object deletes its own in the destructor.
    if (other->m_StatusTextFont.GetLogFont(&lf)) {
        m_StatusTextFont.DeleteObject();
        m_StatusTextFont.CreateFontIndirect(&lf);
    }
}

void CNoxSettings::SetStatusTextFont(CString face, int height, int weight, bool italic)
{
    // The CFont must give up its old GDI font before it can take a new one; otherwise the old
    // handle would be lost.
    m_StatusTextFont.DeleteObject();
    m_StatusTextFont.CreateFont(height, 0, 0, 0, weight, italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, face);
}

// The address stays the same for the life of the object, but SetStatusTextFont and CopyFrom
// replace the GDI font behind it.
CFont* CNoxSettings::GetStatustextFont() { return &m_StatusTextFont; }

CString CNoxSettings::GetNoxVersion() { return L"1.0.0.3"; }

CString CNoxSettings::GetKey(HKEY key, CString valueName, CString defaultText)
{
    wchar_t buffer[kMaxValueChars + 1];
    DWORD type = 0;
    // Size in bytes, not characters: 512 x 2 = 1024. A longer value makes the query fail, and the
    // default is returned.
    DWORD bytes = sizeof(buffer);
    if (RegQueryValueExW(key, valueName, nullptr, &type, (BYTE*)buffer, &bytes) != ERROR_SUCCESS)
        return defaultText;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return defaultText;
    // Registry texts need not end with a zero, so the scan is limited by the number of bytes read.
    // A value of 512 characters without a zero fills the buffer, gives length 512 and is refused
    // below.
    int chars = (int)(bytes / sizeof(wchar_t));
    int length = 0;
    while (length < chars && buffer[length] != 0)
        ++length;
    if (length > kMaxValueChars)
        return defaultText;
    return CString(buffer, length);
}

bool CNoxSettings::SetKey(HKEY key, CString valueName, CString text)
{
    // REG_SZ data includes the terminating zero: "TRUE" takes (4 + 1) x 2 = 10 bytes.
    DWORD bytes = (DWORD)((text.GetLength() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, valueName, 0, REG_SZ, (const BYTE*)text.GetString(), bytes) == ERROR_SUCCESS;
}
