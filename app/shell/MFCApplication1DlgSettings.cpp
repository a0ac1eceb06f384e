// The settings table of the main window: registry values under
// s_strRegistryKey, their settings keys, their kinds in the store and their
// text forms in the registry.
#include "MFCApplication1Dlg.h"
#include "StringHelper.h"

namespace
{
// Two tables drive both directions: ReadSettings turns registry texts into typed values in
// m_pAppSettings, and WriteSettings turns them back, each choosing the conversion by row kind. The
// two share m_ReadRows, the list of registry names read so far, and WriteSettings writes no name
// outside it. ReadSettings therefore has to run first, and a new kind needs a branch in both
// switches. Once the values are stored, the serial ones are passed on to m_CanCom.
enum ROWKIND
{
    ROW_TEXT,
    ROW_YES_NO,     // "Y" / "N"
    ROW_DWORD,      // read as a number of any form, written signed decimal
    ROW_TRUE_FALSE, // "TRUE" / "FALSE"
    ROW_INT,
    ROW_TIP_OF_DAY, // "true" / "false", true unless "false"
    // Stored like plain text, but reading also copies it to m_strLanguage.
    ROW_LANGUAGE,
    // Held in m_strCanAdapter alone and not in the settings store, which is why its row has no
    // key.
    ROW_CAN_ADAPTER,
    ROW_EDITOR_COLOURS, // "CE_COL_0" ... "CE_COL_5"
};

// For the editor colours both names are format patterns whose %d takes the colour index. The key
// may be null, so code that uses it has to test it or branch on the kind first.
struct SETTINGSROW
{
    const wchar_t* pszRegistry;
    const wchar_t* pszKey;
    ROWKIND kind;
};

// In the order of reading and writing, after "AppName" and the five paths.
const SETTINGSROW s_Rows[] = {
    {L"PropsInt", L"PropertyInt", ROW_YES_NO},
    {L"CRCanvas", L"Color_Canvas", ROW_DWORD},
    {L"CRGrid", L"Color_SnapGrid", ROW_DWORD},
    {L"CRActive", L"Color_Active", ROW_DWORD},
    {L"CE_FACE", L"FontFace CodeEdit", ROW_TEXT},
    {L"CE_COL_%d", L"FontFace CodeEdit_%d", ROW_EDITOR_COLOURS},
    {L"LandscapeMode", L"Landscape", ROW_TRUE_FALSE},
    {L"Language", L"Language", ROW_LANGUAGE},
    {L"COM_Port", L"UART_Port", ROW_INT},
    {L"COM_Baud", L"UART_BAUD", ROW_INT},
    {L"COM_Timing", L"UART_Timing", ROW_INT},
    {L"CAN_Baud", L"CAN_Baud", ROW_INT},
    {L"CAN_PROGID", L"Can_DefaultProgID", ROW_INT},
    {L"ShowTipOfDay", L"ShowTipOfTheDay", ROW_TIP_OF_DAY},
    {L"CurTipOfDay", L"CurTipOfTheDay", ROW_INT},
    {L"CanAdapterSelected", nullptr, ROW_CAN_ADAPTER},
};

// The order matters: reading stops at an empty ControlPath, so the entry after it is then not
// read.
const SETTINGSROW s_Paths[] = {
    {L"WorkPath", L"Path_Work", ROW_TEXT},
    {L"SharedPath", L"Path_Share", ROW_TEXT},
    {L"SymbolPath", L"Path_Symbols", ROW_TEXT},
    {L"ControlPath", L"Path_Templates", ROW_TEXT},
    {L"CANLib", L"Path_CanLib", ROW_TEXT},
};

// Reading and writing both run from index 0 to 5 with this count.
const int kEditorColours = 6;

const int kSerialRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000};

// Only an exact match counts; there is no rounding to the nearest rate.
bool IsStandardSerialRate(int baud)
{
    for (int rate : kSerialRates)
        if (rate == baud)
            return true;
    return false;
}
} // namespace

const int* CMFCApplication1Dlg::GetSerialRates(int* count)
{
    *count = (int)(sizeof(kSerialRates) / sizeof(kSerialRates[0]));
    // The array is static, so the pointer stays valid for the whole run and the caller must not
    // free it.
    return kSerialRates;
}

// A stored 115200 is kept, while 0 or 9601 becomes 9600.
int CMFCApplication1Dlg::SerialBaudOf(int stored) { return IsStandardSerialRate(stored) ? stored : 9600; }

// The limit itself is accepted: 50 stays 50, while 49, 0 and negative values become 2000.
int CMFCApplication1Dlg::SerialTimeoutOf(int stored) { return stored < 50 ? 2000 : stored; }

void CMFCApplication1Dlg::ShowRegistryError()
{
    ::MessageBoxW(GetSafeHwnd(), L"KMKernal: Registry-key seems to be corrupted", L"ERROR", MB_OK | MB_ICONERROR);
}

void CMFCApplication1Dlg::ReadSettings()
{
    WriteLog(L"Create Settings");
    if (!m_pAppSettings) {
        WriteLog(L"No settings present");
        return;
    }
    RyVariant value;

    // The name is not entered in m_ReadRows and is in neither table, so WriteSettings does not
    // write the default back to the registry.
    m_strAppName = ReadRegistryValue(L"AppName");
    if (m_strAppName.IsEmpty())
        m_strAppName = L"Kelmio";
    // The flag set here later selects the hardware names in the service mail.
    if (m_strAppName == L"Sulvat")
        m_Flags.Set(FLAG_ALT_APPNAME);
    if (GetSafeHwnd())
        SetWindowText(m_strAppName);

    for (const SETTINGSROW& row : s_Paths) {
        CString text = ReadRegistryValue(row.pszRegistry);
        // Noted even when the text is empty, so a value set later in the session can still be
        // saved.
        m_ReadRows.Add(row.pszRegistry);
        m_pAppSettings->Set(row.pszKey, value.Set(text));
        WriteLog(CString(row.pszKey) + L":" + text);
        // Returning here skips the remaining rows and the serial set-up. The skipped names are
        // missing from m_ReadRows, so a later WriteSettings leaves their registry values alone.
        // The qualified OnOK call goes straight to the base class and bypasses any override.
        if (CString(row.pszRegistry) == L"ControlPath" && text.IsEmpty()) {
            ShowRegistryError();
            // The window closes once the start-up is over.
            if (GetSafeHwnd())
                CDialog::OnOK();
            return;
        }
    }

    for (const SETTINGSROW& row : s_Rows) {
        // Skipped before its name is noted, so the write side leaves this registry value untouched
        // as well.
        if (row.kind == ROW_YES_NO)
            continue;
        // Handled ahead of the general read below, because the row's registry name is a pattern
        // and not a real value name. The colours stay text in the store.
        if (row.kind == ROW_EDITOR_COLOURS) {
            for (int i = 0; i < kEditorColours; ++i) {
                CString name = CStringHelper::Format(row.pszRegistry, i);
                m_pAppSettings->Set(CStringHelper::Format(row.pszKey, i), value.Set(ReadRegistryValue(name)));
                m_ReadRows.Add(name);
            }
            continue;
        }
        CString text = ReadRegistryValue(row.pszRegistry);
        m_ReadRows.Add(row.pszRegistry);
        switch (row.kind) {
        case ROW_TEXT: m_pAppSettings->Set(row.pszKey, value.Set(text)); break;
        case ROW_DWORD: m_pAppSettings->Set(row.pszKey, value.Set((unsigned long)CStringHelper::ToDWord(text))); break;
        case ROW_TRUE_FALSE: m_pAppSettings->Set(row.pszKey, value.Set(text == L"TRUE")); break;
        case ROW_INT: m_pAppSettings->Set(row.pszKey, value.Set((int)CStringHelper::ToDWord(text))); break;
        // The comparison is case-sensitive, and a missing value reads as empty text, which also
        // gives true.
        case ROW_TIP_OF_DAY: m_pAppSettings->Set(row.pszKey, value.Set(text != L"false")); break;
        case ROW_LANGUAGE:
            m_pAppSettings->Set(row.pszKey, value.Set(text));
            m_strLanguage = text;
            break;
        case ROW_CAN_ADAPTER: m_strCanAdapter = text; break;
        default: break;
        }
    }

    // Has to follow the loop, since it takes the UART values from the store that the loop has just
    // filled.
    SetAdapterSerialSettings();
}

void CMFCApplication1Dlg::SetAdapterSerialSettings()
{
    if (!m_pAppSettings)
        return;
    // The serial link of the adapter. A missing or tiny time-out would make
    // every answer of the unit late; a value that is no serial rate (the
    // old settings page stored a CAN prescaler here) opens at 9600.
    m_CanCom.SetUartSettings(m_pAppSettings->Get(L"UART_Port").GetInt(),
                             SerialBaudOf(m_pAppSettings->Get(L"UART_BAUD").GetInt()), 8, 1,
                             SerialTimeoutOf(m_pAppSettings->Get(L"UART_Timing").GetInt()));
}

void CMFCApplication1Dlg::WriteSettings()
{
    WriteLog(L"Write Settings");
    if (!m_pAppSettings) {
        WriteLog(L"No settings present");
        return;
    }
    // A linear search over exact names; the colours were noted under their expanded names, such as
    // "CE_COL_0", and are looked up the same way.
    auto wasRead = [this](const CString& name) {
        for (INT_PTR i = 0; i < m_ReadRows.GetSize(); ++i)
            if (m_ReadRows[i] == name)
                return true;
        return false;
    };
    auto write = [&](const CString& name, const CString& text) {
        // Rows that were never read keep what the registry holds.
        if (wasRead(name))
            WriteRegistryValue(name, text);
    };
    for (const SETTINGSROW& row : s_Paths)
        write(row.pszRegistry, m_pAppSettings->Get(row.pszKey).GetString());
    for (const SETTINGSROW& row : s_Rows) {
        // Keys without %d pass through Format unchanged. For the colours this fetches index 0,
        // which their branch ignores in favour of its own loop. A null key must not reach Format,
        // so that row gets an empty variant.
        RyVariant v = row.pszKey ? m_pAppSettings->Get(CStringHelper::Format(row.pszKey, 0)) : RyVariant();
        switch (row.kind) {
        case ROW_TEXT:
        case ROW_LANGUAGE: write(row.pszRegistry, v.GetString()); break;
        case ROW_YES_NO: write(row.pszRegistry, v.GetBool() ? L"Y" : L"N"); break;
        // The cast makes large values negative: 0xFF000000 is written as "-16777216".
        case ROW_DWORD: write(row.pszRegistry, CStringHelper::Format(L"%d", (int)v.GetDWORD())); break;
        case ROW_TRUE_FALSE: write(row.pszRegistry, v.GetBool() ? L"TRUE" : L"FALSE"); break;
        case ROW_INT: write(row.pszRegistry, CStringHelper::Format(L"%d", v.GetInt())); break;
        case ROW_TIP_OF_DAY:
            // A missing value counts as true.
            write(row.pszRegistry, (v.GetType() == RyVariant::TypeEmpty || v.GetBool()) ? L"true" : L"false");
            break;
        case ROW_CAN_ADAPTER: write(row.pszRegistry, m_strCanAdapter); break;
        case ROW_EDITOR_COLOURS:
            for (int i = 0; i < kEditorColours; ++i)
                write(CStringHelper::Format(row.pszRegistry, i),
                      m_pAppSettings->Get(CStringHelper::Format(row.pszKey, i)).GetString());
            break;
        }
    }
}
