// CNoxSettings: the colour and layout profile of the owner-drawn windows
// and dialogs.
//
// Profiles are kept by name under HKEY_CURRENT_USER
// "Software\QOR_NOX_SETTINGS\<name>", one REG_SZ value per stored field,
// named like the field. Every new object loads "DEFAULT" and creates it
// from the built-in defaults when it is missing. The fields are public:
// owners read and write them directly.
#pragma once
#include "CmnDefs.h"

class CMN_API CNoxSettings
{
public:
    CNoxSettings();
    ~CNoxSettings();
    CNoxSettings(const CNoxSettings&) = delete;
    CNoxSettings& operator=(const CNoxSettings&) = delete;

    // The 21 colours back to their defaults; switches, sizes, flags and the
    // font stay.
    void ResetColors();
    // False when the profile's key does not exist; missing values keep the
    // fields as they are.
    bool LoadGlobalSettings(CString profile);
    // False when the profile's key cannot be opened for writing or any value
    // cannot be written.
    bool SaveGlobalSettings(CString profile);
    // Everything but the logo position; the font is copied as a new font.
    void CopyFrom(CNoxSettings* other);

    // Runs the colour-scheme dialog of the profile "DEFAULT" with the title
    // as its caption (the dialog lives with the windows, common/window).
    static void RunColorSettings(CString title);

    void SetStatusTextFont(CString face, int height, int weight, bool italic);
    CFont* GetStatustextFont();
    CString GetNoxVersion();

    COLORREF Col_MainBackground;
    COLORREF Col_ClientBackground;
    COLORREF Col_BorderColor;
    COLORREF Col_TextColor;
    COLORREF Col_TextDisabledColor;
    COLORREF Col_LogoTransColor;
    COLORREF Col_LogoBackground;
    COLORREF Col_DisabledTextColor;
    COLORREF Col_MenuPopupColor;
    COLORREF Col_MenuPopupHighlight;
    COLORREF Col_MenuBorderColor;
    COLORREF Col_MenuHighlightColor;
    COLORREF Col_GridSelColor;
    COLORREF Col_GridSelTextColor;
    COLORREF Col_StatusTextColor;
    COLORREF Col_ActiveArea;
    COLORREF Col_InactiveArea;
    COLORREF Col_HighlightTextColor;
    COLORREF Col_Positiv;
    COLORREF Col_Pending;
    COLORREF Col_Negativ;
    bool B_bLogoLeft;
    bool B_bLogoTrans;
    bool B_bLogoFrame;
    CBitmap* pLogoBitmap; // not owned
    int N_ClientBorder;
    int N_cyHeader;
    int N_cxLogo;
    int N_cyLogo;
    int N_LogoFrameSize;
    DWORD DW_StatustextDrawflags;
    int N_cxLogoDefault;
    int N_cyLogoDefault;
    int N_xLogo;
    int N_yLogo;

private:
    CString GetKey(HKEY key, CString valueName, CString defaultText);
    bool SetKey(HKEY key, CString valueName, CString text);

    CFont m_StatusTextFont;
};
