// The main window's menu bar and toolbar: built once at start-up on the
// application area, translated again after a language change from the
// table of base texts, the recent-files submenu rebuilt, and the state of
// an item answered before the menu draws it. The marks of the CAN adapter
// and bit rate and the opening of the chosen adapter live here too.
#include "MFCApplication1Dlg.h"
#include "DrawTools.h"
#include "NoxFile.h"
#include "ProjectFile.h"
#include "StringHelper.h"
#include "WndHelper.h"
#include <vector>

namespace
{
typedef CNoxMenu::CNoxMenuItem MENUITEM;

// The position in this table is the offset from ID_ZOOM_FIRST, both when the view menu is built
// and when UpdateMenuItemState sets the mark. A new step therefore needs an id in the zoom range
// and a higher count in the loop of I_BuildViewMenu.
const int kZooms[] = {50, 75, 100, 150, 200};
const int kMaxLanguages = 10;
const int kMaxAdapters = 9;

// Converts in two calls, the first one just to learn the length. The length includes the closing
// zero, so "ab" gives 3, an empty text 1 and a failed call 0; the last two both end in an empty
// string.
CString FromAnsi(const CNoxString& text)
{
    const char* s = text.c_str();
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 1)
        return CString();
    std::vector<wchar_t> wide((size_t)n);
    ::MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
    return CString(wide.data());
}

CNoxString ToAnsi(const CString& text) { return CNoxString((LPCTSTR)text, CP_ACP); }

HICON MenuIcon(int resource)
{
    // Asks for 32 by 32 pixels whatever the system's icon size is. A resource that cannot be
    // loaded gives a null handle.
    return (HICON)::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(resource), IMAGE_ICON, 32, 32, 0);
}

// An item without an image (also separators and submenu headers).
MENUITEM PlainItem(const CString& text, UINT id, bool separator = false)
{
    // The text id is not set here. A submenu header has command id 0 and must get its nTextID from
    // the caller, because RetranslateMenuItems finds its text through that.
    MENUITEM item;
    item.csText = text;
    item.nID = id;
    item.bSeparator = separator;
    return item;
}

MENUITEM Separator() { return PlainItem(CString(), 0, true); }

// An item showing image n of the strip.
MENUITEM ImageItem(const CString& text, UINT id, CBitmap* strip, int image)
{
    // The item keeps the address of the strip, not a copy of the bitmap, so the strip has to live
    // as long as the item does. The menu builders pass the member m_ImageStrip.
    MENUITEM item = PlainItem(text, id);
    item.pImageStrip = strip;
    item.nImageIndex = image;
    return item;
}

// The shown form of a text: no access-key marks, nothing from the first tab on.
CString ShownText(CString text)
{
    // Turns "&Neu\tStrg+N" into "Neu". The Find result is used after the marks are gone, so the
    // tab position fits the shortened text.
    text.Remove(L'&');
    int tab = text.Find(L'\t');
    if (tab >= 0)
        text = text.Left(tab);
    return text;
}
} // namespace

// ---- the text table ---------------------------------------------------------

CString CMFCApplication1Dlg::RegisterMenuText(CString text, int id, int* pIndex)
{
    // Adds a row and hands the text back unchanged and untranslated, so that a builder can
    // register and use it in one expression. Ids are not checked for duplicates. The row index
    // returned through pIndex lets the caller replace the id afterwards, as the submenu headers
    // do.
    MENU_TEXTS row;
    row.text = text;
    row.id = id;
    int index = m_MenuTexts.Add(row);
    if (pIndex)
        *pIndex = index;
    return text;
}

// Searches from the end, so of two rows with the same id the one registered last wins. An id
// without a row gives an empty string, which sends RetranslateMenuItems to its lookup by base
// phrase.
CString CMFCApplication1Dlg::GetMenuText(int id)
{
    for (int i = m_MenuTexts.GetSize() - 1; i >= 0; --i)
        if (m_MenuTexts[i].id == id)
            return Translate(m_MenuTexts[i].text);
    return CString();
}

// ---- building ---------------------------------------------------------------

COLORREF CMFCApplication1Dlg::GetLogoBackgroundColor()
{
    // Without a usable logo, pure green stands in as the transparent colour. The handle is tested
    // as well as the pointer, since LoadLogo can leave a bitmap object whose resource did not
    // load.
    if (!m_pLogo || !m_pLogo->GetSafeHandle())
        return RGB(0, 255, 0);
    HDC window = ::GetDC(GetSafeHwnd());
    HDC memory = ::CreateCompatibleDC(window);
    // A bitmap's pixels can be read once it is selected into a memory context. The old object goes
    // back in before the context is deleted, so that the logo is free for other contexts again.
    HGDIOBJ old = ::SelectObject(memory, m_pLogo->GetSafeHandle());
    // The top left pixel is taken as the background, so a logo whose drawing reaches into that
    // corner would lose the drawing's colour instead.
    COLORREF colour = ::GetPixel(memory, 0, 0);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(GetSafeHwnd(), window);
    return colour;
}

void CMFCApplication1Dlg::LoadLogo()
{
    // Loads once and keeps the bitmap. It has to run before BuildMenu, which passes this pointer
    // and the colour of its corner pixel on to the frame's settings.
    if (m_pLogo)
        return;
    // Without a shared folder there is no file to look for (not the root
    // of the current drive).
    CString shared = m_AppSettings.Get(L"Path_Share").GetString();
    if (!shared.IsEmpty()) {
        // The setting may end with a backslash or not; one is cut off here so that the path below
        // gets a single one.
        if (shared.Right(1) == L"\\")
            shared.Truncate(shared.GetLength() - 1);
        m_pLogo = CDrawTools::LoadBitmapFromFile(shared + L"\\Logo.bmp");
    }
    // Reached without a shared folder and also when the file there could not be loaded; the logo
    // built into the program takes its place.
    if (!m_pLogo) {
        m_pLogo = new CBitmap;
        m_pLogo->LoadBitmap(IDB_MAIN_LOGO);
    }
}

void CMFCApplication1Dlg::BuildMenu()
{
    // The logo and its transparent colour are put into the settings before Startup creates the
    // frame window, so they are in place when it first paints.
    CNoxSettings* settings = m_MainAppWindow.GetSettings();
    settings->B_bLogoTrans = true;
    settings->pLogoBitmap = m_pLogo;
    settings->Col_LogoTransColor = GetLogoBackgroundColor();
    m_MainAppWindow.SetMenuHeight(60);
    // Creates the frame once, and not before this window itself exists. The steps further down
    // test the handle again because the menu can be filled without a frame window.
    if (!m_MainAppWindow.GetSafeHwnd() && GetSafeHwnd())
        m_MainAppWindow.Startup(this);
    // Loading into a CBitmap that already owns a handle would fail MFC's check, so a second call
    // keeps the strip it has.
    if (!m_ImageStrip.GetSafeHandle())
        m_ImageStrip.LoadBitmap(133);

    // The file menu has to come first: UpdateRecentFilesMenu looks for it at position 0 of the
    // menu bar.
    I_BuildFileMenu();
    I_BuildEditMenu();
    I_BuildViewMenu();
    I_BuildProjectMenu();
    // Filled in by the hardware menu and read by the help menu, whose text id depends on it. The
    // two calls cannot change places.
    bool withPowerSupplies = false;
    I_BuildHardwareMenu(withPowerSupplies);
    I_BuildHelpMenu(withPowerSupplies);

    // The toolbar is created as a child of this frame. The style keeps the frame from painting
    // over its children.
    if (m_MainAppWindow.GetSafeHwnd())
        m_MainAppWindow.ModifyStyle(0, WS_CLIPCHILDREN);
    I_BuildToolbar();
    // Comes last because the marks are set by looking up items by id, which must have been added
    // by then.
    UpdateCanMenuChecks();
}

void CMFCApplication1Dlg::I_BuildFileMenu()
{
    CBitmap* strip = &m_ImageStrip;
    MENUITEM menu = PlainItem(RegisterMenuText(L"&Datei", -1, nullptr), 0);
    // Headers have no command id, so they carry negative text ids, which stay apart from the
    // command ids in the same table.
    menu.nTextID = -1;
    menu.hIcon = MenuIcon(132);
    auto& s = menu.SubItems;
    s.push_back(ImageItem(RegisterMenuText(L"&Neu\tStrg+N", ID_FILE_NEW, nullptr), ID_FILE_NEW, strip, 0));
    s.push_back(ImageItem(RegisterMenuText(L"Ö&ffnen...\tStrg+O", ID_FILE_OPEN, nullptr), ID_FILE_OPEN, strip, 1));
    s.push_back(PlainItem(RegisterMenuText(L"Wiederherstellen", ID_FILE_RESTORE, nullptr), ID_FILE_RESTORE));
    s.push_back(ImageItem(RegisterMenuText(L"&Speichern\tStrg+S", ID_FILE_SAVE, nullptr), ID_FILE_SAVE, strip, 2));
    s.push_back(
        ImageItem(RegisterMenuText(L"Speichern &unter...", ID_FILE_SAVE_AS, nullptr), ID_FILE_SAVE_AS, strip, 2));
    s.push_back(Separator());
    s.push_back(ImageItem(RegisterMenuText(L"&Drucken...\tStrg+P", ID_FILE_PRINT, nullptr), ID_FILE_PRINT, strip, 3));
    s.push_back(Separator());
    int row = -1;
    MENUITEM recent = PlainItem(RegisterMenuText(L"Zuletzt geöffnete Dateien", 0, &row), 0);
    // The row was registered with id 0 and gets its real id here, the same value the item carries
    // in nTextID. If the two differed, RetranslateMenuItems would not find the row.
    m_MenuTexts[row].id = -2;
    recent.nTextID = -2;
    // Taken just before the item is appended, so the size is the position it will get: eight
    // entries stand before it, which makes 8. Entries added above move it along, but it must not
    // be read after the append.
    m_nRecentMenuIndex = (int)s.size();
    s.push_back(recent);
    s.push_back(Separator());
    s.push_back(PlainItem(RegisterMenuText(L"&Beenden", ID_FILE_EXIT, nullptr), ID_FILE_EXIT));
    // The high bit says that Ctrl is down at the moment the menu is built; pressing it later does
    // not bring the item in. Its text is not in the table, so it is translated through the base
    // phrase.
    if (::GetKeyState(VK_CONTROL) & 0x8000)
        s.push_back(ImageItem(L"&QOR-DB-Viewer", ID_DB_VIEWER, strip, 19));
    m_MainAppWindow.GetMenu()->AddMenuItem(menu);
    // Works on the item stored in the menu bar, not on the local one, so it has to follow
    // AddMenuItem.
    UpdateRecentFilesMenu();
}

void CMFCApplication1Dlg::I_BuildEditMenu()
{
    CBitmap* strip = &m_ImageStrip;
    MENUITEM menu = PlainItem(RegisterMenuText(L"Bearbeiten", -3, nullptr), 0);
    menu.nTextID = -3;
    menu.hIcon = MenuIcon(155);
    auto& s = menu.SubItems;
    s.push_back(ImageItem(RegisterMenuText(L"&Rückgängig\tStrg+Z", ID_EDIT_UNDO, nullptr), ID_EDIT_UNDO, strip, 4));
    s.push_back(ImageItem(RegisterMenuText(L"Verdrahtung", ID_WIRING_MODE, nullptr), ID_WIRING_MODE, strip, 20));
    s.push_back(ImageItem(RegisterMenuText(L"Standard", ID_STANDARD_MODE, nullptr), ID_STANDARD_MODE, strip, 21));
    s.push_back(Separator());
    s.push_back(ImageItem(RegisterMenuText(L"Symboleditor", ID_SYMBOL_EDITOR, nullptr), ID_SYMBOL_EDITOR, strip, 8));
    s.push_back(
        ImageItem(RegisterMenuText(L"Hardwareeditor", ID_HARDWARE_EDITOR, nullptr), ID_HARDWARE_EDITOR, strip, 9));
    s.push_back(Separator());

    // Registers a submenu title and gives the table row and the item the same text id, the link
    // that translation needs.
    auto header = [this](const wchar_t* text, int textId) {
        int row = -1;
        MENUITEM item = PlainItem(RegisterMenuText(text, 0, &row), 0);
        m_MenuTexts[row].id = textId;
        item.nTextID = textId;
        return item;
    };
    // Languages: at most the first ten entries; a name beginning with "_"
    // gets no item but keeps its id, so that the ids of the others stay.
    MENUITEM languages = header(L"Sprache", -4);
    if (CNoxArray<CNoxString, const CNoxString&>* list = m_TranslateMatrix.GetAvailableLanguages()) {
        for (int i = 0; i < list->GetSize() && i < kMaxLanguages; ++i) {
            CString name = FromAnsi((*list)[i]);
            name.Trim(L' ');
            if (name.Left(1) == L"_")
                continue;
            // The id follows the position in the list, not in the menu. If the third name begins
            // with "_", the ids in use are first + 0, first + 1, first + 3.
            languages.SubItems.push_back(PlainItem(name, ID_LANGUAGE_FIRST + i));
        }
    }
    s.push_back(languages);

    MENUITEM adapters = header(L"CAN Adapter", -5);
    adapters.SubItems.push_back(
        PlainItem(RegisterMenuText(L"Deaktiviert", ID_CAN_ADAPTER_FIRST, nullptr), ID_CAN_ADAPTER_FIRST));
    CStringArray names;
    CCanComunication::GetSupportedDevices(names);
    // The first id of the range belongs to "Deaktiviert", so the first supported device gets first
    // + 1. At most nine devices are listed.
    for (int i = 0; i < (int)names.GetSize() && i < kMaxAdapters; ++i)
        adapters.SubItems.push_back(PlainItem(names[i], ID_CAN_ADAPTER_FIRST + 1 + i));
    s.push_back(adapters);

    MENUITEM rates = header(L"CAN Baudrate", -6);
    CProjectFile::CAN_Baudrates table;
    // The offset of the id is the row of the baud rate table; UpdateCanMenuChecks relies on that
    // to set the mark. Rows beyond the id range get no item, so their ids do not run into the next
    // command.
    for (int i = 0; i < table.Items.GetSize() && ID_CAN_BAUD_FIRST + i <= ID_CAN_BAUD_LAST; ++i)
        rates.SubItems.push_back(PlainItem(table.Items[i].Text, ID_CAN_BAUD_FIRST + i));
    s.push_back(rates);

    s.push_back(ImageItem(RegisterMenuText(L"Einstellungen", ID_SETTINGS, nullptr), ID_SETTINGS, strip, 22));
    m_MainAppWindow.GetMenu()->AddMenuItem(menu);
}

void CMFCApplication1Dlg::I_BuildViewMenu()
{
    MENUITEM menu = PlainItem(RegisterMenuText(L"&Ansicht", -7, nullptr), 0);
    menu.nTextID = -7;
    menu.hIcon = MenuIcon(154);
    auto& s = menu.SubItems;
    int row = -1;
    MENUITEM zoom = PlainItem(RegisterMenuText(L"Zoom", 0, &row), 0);
    m_MenuTexts[row].id = -8;
    zoom.nTextID = -8;
    // The percent sign is doubled for the format, so the first entry reads "50%".
    for (int i = 0; i < 5; ++i)
        zoom.SubItems.push_back(PlainItem(CStringHelper::Format(L"%d%%", kZooms[i]), ID_ZOOM_FIRST + i));
    s.push_back(zoom);
    s.push_back(Separator());
    s.push_back(PlainItem(RegisterMenuText(L"Fensteranordnung zurücksetzen", ID_RESET_LAYOUT, nullptr), ID_RESET_LAYOUT));
    s.push_back(
        PlainItem(RegisterMenuText(L"Erweiterte Informationen", ID_EXTENDED_INFO, nullptr), ID_EXTENDED_INFO));
    s.push_back(ImageItem(RegisterMenuText(L"CAN Datenverkehr", ID_CAN_VIEWER, nullptr), ID_CAN_VIEWER,
                          &m_ImageStrip, 16));
    m_MainAppWindow.GetMenu()->AddMenuItem(menu);
}

void CMFCApplication1Dlg::I_BuildProjectMenu()
{
    CBitmap* strip = &m_ImageStrip;
    MENUITEM menu = PlainItem(RegisterMenuText(L"Projekt", -9, nullptr), 0);
    menu.nTextID = -9;
    menu.hIcon = MenuIcon(158);
    auto& s = menu.SubItems;
    s.push_back(ImageItem(RegisterMenuText(L"Projektinfo", ID_PROJECT_INFO, nullptr), ID_PROJECT_INFO, strip, 12));
    int row = -1;
    MENUITEM pages = PlainItem(RegisterMenuText(L"Projektseite", 0, &row), 0);
    // The three page commands below hang under this header and have their own table rows; the
    // header is found by its negative text id alone.
    m_MenuTexts[row].id = -10;
    pages.nTextID = -10;
    pages.SubItems.push_back(PlainItem(RegisterMenuText(L"Neue Seite erstellen", ID_NEW_PAGE, nullptr), ID_NEW_PAGE));
    pages.SubItems.push_back(
        PlainItem(RegisterMenuText(L"Aktive Seite umbenennen", ID_RENAME_PAGE, nullptr), ID_RENAME_PAGE));
    pages.SubItems.push_back(
        PlainItem(RegisterMenuText(L"Aktuelle Seite löschen", ID_DELETE_PAGE, nullptr), ID_DELETE_PAGE));
    s.push_back(pages);
    s.push_back(Separator());
    s.push_back(PlainItem(RegisterMenuText(L"CAN-Variablen bearbeiten", ID_EDIT_CAN_VARIABLES, nullptr),
                          ID_EDIT_CAN_VARIABLES));
    s.push_back(ImageItem(RegisterMenuText(L"CAN-Eprom flashen", ID_FLASH_CAN_EEPROM, nullptr), ID_FLASH_CAN_EEPROM,
                          strip, 39));
    s.push_back(Separator());
    s.push_back(ImageItem(RegisterMenuText(L"Compilieren", ID_COMPILE, nullptr), ID_COMPILE, strip, 13));
    m_MainAppWindow.GetMenu()->AddMenuItem(menu);
}

void CMFCApplication1Dlg::I_BuildHardwareMenu(bool& withPowerSupplies)
{
    CBitmap* strip = &m_ImageStrip;
    MENUITEM menu = PlainItem(RegisterMenuText(L"Hardware", -11, nullptr), 0);
    menu.nTextID = -11;
    menu.hIcon = MenuIcon(208);
    auto& s = menu.SubItems;
    s.push_back(ImageItem(RegisterMenuText(L"HW Informationen auslesen", ID_HARDWARE_INFO, nullptr), ID_HARDWARE_INFO,
                          strip, 36));
    s.push_back(ImageItem(RegisterMenuText(L"Export QHX (Logic + CanEprom)", ID_EXPORT_PAGES, nullptr),
                          ID_EXPORT_PAGES, strip, 2));
    s.push_back(Separator());
    s.push_back(PlainItem(RegisterMenuText(L"CAN ProgID", ID_CHANGE_PROGID, nullptr), ID_CHANGE_PROGID));
    int row = -1;
    MENUITEM rates = PlainItem(RegisterMenuText(L"ECU Baudrate ändern", 0, &row), 0);
    m_MenuTexts[row].id = -12;
    rates.nTextID = -12;
    CProjectFile::CAN_Baudrates table;
    // Same table as the CAN rates of the edit menu, but a separate id range, so the command
    // handler can tell a change of the unit's rate from one of the adapter's.
    for (int i = 0; i < table.Items.GetSize() && ID_ECU_BAUD_FIRST + i <= ID_ECU_BAUD_LAST; ++i)
        rates.SubItems.push_back(PlainItem(table.Items[i].Text, ID_ECU_BAUD_FIRST + i));
    s.push_back(rates);
    s.push_back(ImageItem(RegisterMenuText(L"Speichereditor", ID_MEMORY_EDITOR, nullptr), ID_MEMORY_EDITOR, strip, 11));
    s.push_back(
        ImageItem(RegisterMenuText(L"Erweitertes Flashen", ID_EXTENDED_FLASH, nullptr), ID_EXTENDED_FLASH, strip, 10));
    s.push_back(Separator());
    s.push_back(ImageItem(RegisterMenuText(L"Flash Device", ID_FLASH_DEVICE, nullptr), ID_FLASH_DEVICE, strip, 14));

    // The power supplies only when the settings dialog switched them on
    // (read from the registry at this one moment).
    withPowerSupplies = CStringHelper::ToInt(ReadRegistryValue(L"PS_SUPPORT")) != 0;
    // When the switch is off, no row with text id -13 is registered here, and the help menu takes
    // that id.
    if (withPowerSupplies) {
        s.push_back(Separator());
        MENUITEM supplies = PlainItem(RegisterMenuText(L"Netzteile", 0, &row), 0);
        m_MenuTexts[row].id = -13;
        supplies.nTextID = -13;
        CProgPowerSupply table;
        for (int i = 0; i < table.GetSupplyCount() && ID_POWERSUPPLY_FIRST + i <= ID_POWERSUPPLY_LAST; ++i)
            supplies.SubItems.push_back(PlainItem(table.GetSupplyInfo(i).model, ID_POWERSUPPLY_FIRST + i));
        s.push_back(supplies);
    }
    m_MainAppWindow.GetMenu()->AddMenuItem(menu);
}

void CMFCApplication1Dlg::I_BuildHelpMenu(bool withPowerSupplies)
{
    CBitmap* strip = &m_ImageStrip;
    // Text ids must differ. With the power supplies, -13 belongs to "Netzteile" and the help menu
    // moves to -14. If both used -13, GetMenuText would return the help text for either, as it was
    // registered later.
    int textId = withPowerSupplies ? -14 : -13;
    MENUITEM menu = PlainItem(RegisterMenuText(L"&Hilfe", textId, nullptr), 0);
    menu.nTextID = textId;
    menu.hIcon = MenuIcon(220);
    auto& s = menu.SubItems;
    // These entries are not put into the text table. On a language change RetranslateMenuItems
    // finds no row for them and goes through the base phrase of the shown text.
    s.push_back(ImageItem(L"Hilfe", ID_HELP, strip, 18));
    s.push_back(ImageItem(L"Info", ID_ABOUT, strip, 18));
    s.push_back(ImageItem(L"Download Microchip XC-16 compiler", ID_DOWNLOAD_COMPILER, strip, 34));
    s.push_back(ImageItem(L"Nach Update suchen", ID_CHECK_UPDATE, strip, 34));
    s.push_back(ImageItem(L"Tolvane Version", ID_OS_VERSIONS, strip, 18));
    s.push_back(Separator());
    if (!m_Flags.IsSet(FLAG_ALT_APPNAME))
        s.push_back(ImageItem(L"Servicemail", ID_SERVICE_MAIL, strip, 40));
    m_MainAppWindow.GetMenu()->AddMenuItem(menu);
}

void CMFCApplication1Dlg::I_BuildToolbar()
{
    // Without a frame window the toolbar is created with a null parent.
    CWnd* frame = m_MainAppWindow.GetSafeHwnd() ? &m_MainAppWindow : nullptr;
    m_Toolbar.Create(frame, CPoint(360, 65), ID_TOOLBAR, &m_ImageStrip,
                     m_MainAppWindow.GetSettings()->Col_MainBackground);
    // Its hot and pressed cells in the frame's colours.
    m_Toolbar.SetNoxSettings(m_MainAppWindow.GetSettings());
    // A command's id must also be registered by one of the menu builders, since RetranslateToolbar
    // takes the new text from the menu table by id. The rows with id 0 and empty text stand
    // between the groups.
    const struct
    {
        const wchar_t* text;
        UINT id;
        int image;
        bool isSwitch;
        const wchar_t* description;
    } items[] = {
        {L"&Neu\tStrg+N", ID_FILE_NEW, 0, false, L""},
        {L"Ö&ffnen...\tStrg+O", ID_FILE_OPEN, 1, false, L""},
        {L"&Speichern\tStrg+S", ID_FILE_SAVE, 2, false, L""},
        {L"&Drucken...\tStrg+P", ID_FILE_PRINT, 3, false, L""},
        {L"", 0, 26, false, L""},
        {L"&Rückgängig\tStrg+Z", ID_EDIT_UNDO, 4, false, L""},
        {L"", 0, 26, false, L""},
        {L"Symboleditor", ID_SYMBOL_EDITOR, 8, false, L""},
        {L"Projektinfo", ID_PROJECT_INFO, 12, false, L""},
        {L"CAN Datenverkehr", ID_CAN_VIEWER, 16, false, L""},
        {L"", 0, 26, false, L""},
        {L"Hardwareeditor", ID_HARDWARE_EDITOR, 9, false, L""},
        {L"HW Informationen auslesen", ID_HARDWARE_INFO, 36, false, L""},
        {L"Erweitertes Flashen", ID_EXTENDED_FLASH, 10, false, L""},
        {L"Speichereditor", ID_MEMORY_EDITOR, 11, false, L""},
        {L"", 0, 26, false, L""},
        {L"Compilieren", ID_COMPILE, 13, false, L""},
        {L"CAN-Eprom flashen", ID_FLASH_CAN_EEPROM, 39, false, L""},
        {L"Flash Device", ID_FLASH_DEVICE, 14, false, L""},
        {L"", 0, 26, false, L""},
        {L"Verdrahtung", ID_WIRING_MODE, 20, true, L"Verbindungen ziehen"},
        {L"Standard", ID_STANDARD_MODE, 21, true, L"Editiermodus"},
    };
    for (const auto& item : items)
        m_Toolbar.AddItem(item.text, item.id, item.image, true, item.isSwitch, item.description, 0);
    // The two switches are opposites of one flag, so exactly one of them starts pressed.
    bool wiring = m_Flags.IsSet(FLAG_WIRING_MODE);
    m_Toolbar.SetSwitch(ID_WIRING_MODE, wiring);
    m_Toolbar.SetSwitch(ID_STANDARD_MODE, !wiring);
    m_Toolbar.Update();
    if (m_Toolbar.GetSafeHwnd())
        m_Toolbar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_Toolbar.SetMsgReceiver(this);
}

// ---- recent files -----------------------------------------------------------

CString CMFCApplication1Dlg::GetAutosavePath()
{
    // Adds the backslash when the setting lacks it. An empty setting would give
    // "\ProjectAutosave.vdp", at the root of the current drive, which is why AutosaveProject tests
    // the setting before it asks for the path.
    CString path = m_AppSettings.Get(L"Path_Work").GetString();
    if (path.Right(1) != L"\\")
        path += L"\\";
    return path + L"ProjectAutosave.vdp";
}

void CMFCApplication1Dlg::UpdateRecentFilesMenu()
{
    // Does nothing when there is no file menu or the remembered position lies outside it. The
    // submenu is otherwise emptied and filled anew, so repeated calls do not pile up entries.
    MENUITEM* file = m_MainAppWindow.GetMenu()->GetMenuItem(0);
    if (!file || m_nRecentMenuIndex < 0 || m_nRecentMenuIndex >= (int)file->SubItems.size())
        return;
    MENUITEM& recent = file->SubItems[(size_t)m_nRecentMenuIndex];
    recent.SubItems.clear();
    // The id offset is the index in the recent list; OnRecentFile subtracts ID_RECENT_FIRST to get
    // it back. Stopping at the first empty entry keeps the items without gaps.
    for (int i = 0; i < m_RecentFiles.GetMaxEntries() && ID_RECENT_FIRST + i <= ID_RECENT_LAST; ++i) {
        CString path = m_RecentFiles.GetEntry(i);
        if (path.IsEmpty())
            break;
        recent.SubItems.push_back(PlainItem(path, ID_RECENT_FIRST + i));
    }
    // The autosave copy whenever it is there, however long the list is.
    CString autosave = GetAutosavePath();
    if (CXFile::IsFileAccessable(autosave)) {
        // Remembered so that OnOpenAutosave opens the very file shown here, even if the work
        // folder setting changes before the next rebuild.
        m_strAutosavePath = autosave;
        COleDateTime created = CXFile::GetFileTime(autosave, 1);
        // The separator is left out when no recent file stands above it.
        if (!recent.SubItems.empty())
            recent.SubItems.push_back(Separator());
        // The numbers are padded with zeros: the fifth day reads "05", nine o'clock "09".
        recent.SubItems.push_back(PlainItem(CStringHelper::Format(L"Autosave %.2d.%.2d.%.4d %.2d:%.2d", created.GetDay(),
                                                                  created.GetMonth(), created.GetYear(),
                                                                  created.GetHour(), created.GetMinute()),
                                            ID_OPEN_AUTOSAVE));
    }
}

// ---- translation again ------------------------------------------------------

void CMFCApplication1Dlg::RetranslateUi()
{
    CWaitCursor wait;
    TranslateWindow(this);
    CNoxMenu* menu = m_MainAppWindow.GetMenu();
    // Starts at the top-level menus; RetranslateMenuItems goes down into their submenus itself.
    // The redraw follows once the whole tree has its new texts.
    for (int i = 0; i < menu->GetItemCount(); ++i)
        RetranslateMenuItems(menu->GetMenuItem(i));
    if (m_MainAppWindow.GetSafeHwnd())
        menu->Update(nullptr);
    RetranslateToolbar();
    // The viewer is translated here when its window is open. Its text for further Rx ids is a
    // template and has to be handed over separately.
    if (m_CanViewer.m_hWnd) {
        TranslateWindow(CWnd::FromHandle(m_CanViewer.m_hWnd));
        m_CanViewer.SetExtraRxTemplate(Translate(L"[x]weitere Rx"));
    }
    // The list can hold null entries, which are skipped.
    for (int i = m_Projects.GetSize() - 1; i >= 0; --i)
        if (m_Projects[i])
            m_Projects[i]->TranslatePaneCaptions();
}

void CMFCApplication1Dlg::RetranslateMenuItems(CNoxMenu::CNoxMenuItem* item)
{
    if (!item)
        return;
    CString kept = item->csText;
    // A command is found by its own id, a header with id 0 by its text id. The shown text is saved
    // first because it is the one source left when the table has no row.
    CString text = item->nID ? GetMenuText((int)item->nID) : GetMenuText(item->nTextID);
    if (text.IsEmpty() && !kept.IsEmpty()) {
        // Not in the text table: the base phrase of what the item shows in
        // the language it is written in, translated into the current one.
        CNoxString base = m_TranslateMatrix.GetBasePhrase(ToAnsi(kept), m_nLanguageIndex);
        // The lookup treats the shown text as written in the language of m_nLanguageIndex. If it
        // knows no base phrase, the shown text itself is passed to Translate.
        CString phrase = FromAnsi(base);
        text = Translate(phrase.IsEmpty() ? kept : phrase);
    }
    // After this the item shows neither access-key marks nor the shortcut behind the tab. The
    // table keeps the full base text, so the next language change starts from that again.
    item->csText = ShownText(text);
    // Descends into the submenus; an item without any ends the recursion.
    for (int i = (int)item->SubItems.size() - 1; i >= 0; --i)
        RetranslateMenuItems(&item->SubItems[(size_t)i]);
}

void CMFCApplication1Dlg::RetranslateToolbar()
{
    for (int i = m_Toolbar.GetItemCount() - 1; i >= 0; --i) {
        // The text comes from the row the menu registered under the same id, so toolbar and menu
        // show the same wording. Id 0 has no row and gives an empty text.
        CString text = GetMenuText((int)m_Toolbar.GetCntrlID(i));
        CString again = FromAnsi(m_TranslateMatrix.Translate(ToAnsi(text)));
        // An empty answer from the matrix does not wipe the button's text; the description below
        // is guarded the same way.
        if (!again.IsEmpty())
            text = again;
        m_Toolbar.SetItemtext(i, ShownText(text));
        CString description = FromAnsi(m_TranslateMatrix.Translate(ToAnsi(m_Toolbar.GetItemDesc(i))));
        if (!description.IsEmpty())
            m_Toolbar.SetItemDesc(i, description);
    }
    m_Toolbar.Update();
}

// ---- state of an item before it is drawn ------------------------------------

LRESULT CMFCApplication1Dlg::OnUpdateMenuItem(WPARAM, LPARAM lParam)
{
    // Only the record the menu of this thread sends: an address posted or
    // sent from elsewhere is not looked at.
    if (lParam && CWndHelper::IsOwnRecordMessage(lParam))
        UpdateMenuItemState((MENUITEM*)lParam);
    return 0;
}

void CMFCApplication1Dlg::UpdateMenuItemState(CNoxMenu::CNoxMenuItem* item)
{
    // Ids that no branch names keep the state they have.
    UINT id = item->nID;
    if (id == ID_FILE_RESTORE) {
        // Offered for an open project with a path and also after a failed load, when
        // GetRecoverPath falls back to the file that could not be read.
        item->bEnabled = !GetRecoverPath().IsEmpty();
    } else if (id >= ID_ZOOM_FIRST && id <= ID_ZOOM_LAST) {
        item->bChecked = m_nZoom == kZooms[id - ID_ZOOM_FIRST];
    } else if (id == ID_EXTENDED_INFO) {
        item->bChecked = m_Flags.IsSet(FLAG_EXTENDED_INFO);
    } else if (id >= ID_LANGUAGE_FIRST && id <= ID_LANGUAGE_LAST) {
        // Compared by the shown name, so m_strLanguage has to match the name as the menu shows it,
        // with outer blanks trimmed.
        item->bChecked = item->csText == m_strLanguage;
    } else if (id >= (UINT)ID_POWERSUPPLY_FIRST && id <= (UINT)ID_POWERSUPPLY_LAST) {
        // The ports are probed only while the submenu opens for the first
        // time; afterwards the items keep their state.
        if (!m_Flags.IsSet(FLAG_PSU_PROBED)) {
            CWaitCursor wait;
            CProgPowerSupply probe;
            int row = (int)id - ID_POWERSUPPLY_FIRST;
            CProgPowerSupply::PwrSupplyInfo info = probe.GetSupplyInfo(row);
            // A negative kind means there is nothing to probe: the item is greyed and DetectPort
            // is not called.
            item->bEnabled = info.kind >= 0 && probe.DetectPort(info.kind);
            // Each item probes its own supply, and the flag is set at the last row. With three
            // supplies, rows 0 and 1 leave it clear and row 2 sets it. This counts on the menu
            // asking from top to bottom; a flag set earlier would leave the remaining items
            // unprobed.
            if (row >= probe.GetSupplyCount() - 1)
                m_Flags.Set(FLAG_PSU_PROBED);
        }
    }
}

// ---- CAN adapter and bit rate -----------------------------------------------

void CMFCApplication1Dlg::UpdateCanMenuChecks()
{
    CNoxMenu* menu = m_MainAppWindow.GetMenu();
    CProjectFile::CAN_Baudrates table;
    // The setting holds the rate's code, not its row, so the row is searched first. With no match
    // it stays -1, which equals no id offset, and no rate gets a mark.
    int code = m_AppSettings.Get(L"CAN_Baud").GetInt();
    int rateRow = -1;
    for (int i = 0; i < table.Items.GetSize(); ++i)
        if (table.Items[i].Code == code)
            rateRow = i;
    for (UINT id = ID_CAN_ADAPTER_FIRST; id <= ID_CAN_ADAPTER_FIRST + 8; ++id) {
        CString text = menu->GetItemText(id);
        // An id without an item gives an empty text, which marks the end of the list, as the ids
        // were given out without gaps.
        if (text.IsEmpty())
            break;
        // Called for each item with true or false, so the mark of the previous choice goes away as
        // well.
        menu->CheckItem(id, text == m_strCanAdapter);
    }
    for (UINT id = ID_CAN_BAUD_FIRST; id <= ID_CAN_BAUD_FIRST + 8; ++id) {
        if (menu->GetItemText(id).IsEmpty())
            break;
        menu->CheckItem(id, (int)(id - ID_CAN_BAUD_FIRST) == rateRow);
    }
    if (m_MainAppWindow.GetSafeHwnd())
        menu->Update(nullptr);
}

void CMFCApplication1Dlg::OpenCanAdapter(int position)
{
    CString library = m_AppSettings.Get(L"Path_Share").GetString();
    if (library.Right(1) != L"\\")
        library += L"\\";
    // Set before Open, and also when the adapter is only being switched off. A shared folder
    // "X:\Share" gives "X:\Share\CADLL\".
    m_CanCom.SetLibraryPath(library + L"CADLL\\");
    // A running adapter is closed first whatever comes next, so position 1 serves to switch it
    // off, and a new rate takes effect through a fresh start.
    if (m_CanCom.GetOpen())
        m_CanCom.Close();
    if (position <= 1) {
        I_AddLine(L"CAN-Adapter: Disabled");
        return;
    }
    CProjectFile::CAN_Baudrates table;
    CProjectFile::CAN_Baudrates::BAUDRATE_ITEM* row = table.FindCode(m_AppSettings.Get(L"CAN_Baud").GetInt());
    // A code of no row: the adapter opens at its default rate.
    m_CanCom.SetBaud(row ? row->KBit : 250);
    // For an unknown code the rate text stays empty: the log line then ends after the "@",
    // although the adapter runs at 250.
    CString rateText = row ? row->Text : CString();
    // Position 1 is "disabled", so position 2 is the first supported device and becomes adapter
    // value 1. The order of GetSupportedDevices therefore has to follow the values of CAN_ADAPTER.
    if (m_CanCom.Open((CCanComunication::CAN_ADAPTER)(position - 1))) {
        I_AddLine(CStringHelper::Format(L"CAN-Adapter: Started [%s] @ %s", (LPCTSTR)m_strCanAdapter,
                                        (LPCTSTR)rateText));
        return;
    }
    // Fetched once, right after the failed start, and used for both the log line and the message.
    CString error = m_CanCom.GetLastErrorText(true);
    I_AddLine(CStringHelper::Format(L"CAN-Adapter: Failed to open [%s]    Error: %s", (LPCTSTR)m_strCanAdapter,
                                    (LPCTSTR)error));
    ShowMessage(Translate(L"Der ausgewählte CAN-Adapter konnte nicht gestartet werden") + L"\n\nError:\n" + error,
                L"", MB_ICONERROR);
}

// The argument is ignored; the adapter to start is the one named in m_strCanAdapter.
void CMFCApplication1Dlg::StartCanAdapter(CString)
{
    CStringArray names;
    CCanComunication::GetSupportedDevices(names);
    for (int i = 0; i < (int)names.GetSize(); ++i) {
        if (names[i] == m_strCanAdapter) {
            // Index 0 becomes position 2, because positions count from 1 and the first one means
            // disabled.
            OpenCanAdapter(i + 2);
            return;
        }
    }
    // No device has that exact name, for example when the adapter is deactivated: an open adapter
    // is closed and the log notes it as disabled, without an error message.
    OpenCanAdapter(1);
}
