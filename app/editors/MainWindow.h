// IMainWindow: what the panes, editors and dialogs ask of the main window.
// The main window enters itself into the application's settings store
// under "MainFrame" (type name "IMainWindow") when it starts; everything
// below the main window reaches it through Get() and nothing else, so that
// the editors and the bus configuration know no class of the main window
// and their tests can put a stand-in in its place.
#pragma once
#include "HardwareConfig.h"
#include "NoxArray.h"
#include "NoxString.h"

class CQorAppSettings;

class IMainWindow
{
public:
    virtual ~IMainWindow() {}

    // The main window as the store holds it under "MainFrame"; null
    // without a store or an entry (the console run, tests without one).
    static IMainWindow* Get(CQorAppSettings* settings);
    // The same from the store the main window entered itself into, for
    // the dialogs that are handed no store.
    static IMainWindow* Get();
    // Enters window into the store under "MainFrame"; the store becomes
    // the one Get() reads.
    static void Register(CQorAppSettings* settings, IMainWindow* window);
    // Takes window out again (when it is the one entered).
    static void Unregister(CQorAppSettings* settings, IMainWindow* window);

    // ---- translation into the chosen language
    // The text itself when the table has no translation.
    virtual CString Translate(const CString& text) = 0;
    // The window's text and its children's (editable edits stay).
    virtual void TranslateWindow(CWnd* window) = 0;
    virtual void TranslateMenu(CMenu* menu) = 0;
    // The languages of the translation table, German first.
    virtual CNoxArray<CNoxString, const CNoxString&>* GetAvailableLanguages() = 0;

    // ---- what the window shares
    // The program's name as the caption shows it.
    virtual CString GetAppName() = 0;
    // The logo of the application area (null before it is loaded).
    virtual CBitmap* GetLogo() = 0;
    // The settings store with the settings and the shared objects.
    virtual CQorAppSettings* GetAppSettings() = 0;
    // The hardware templates read at start-up.
    virtual CNoxArray<CHardwareConfig>* GetHardwareTemplates() = 0;
    // The main window itself, as the owner of dialogs.
    virtual CWnd* GetMainWindow() = 0;
    // The application area, which takes the keyboard focus from a click on
    // the logic sheet.
    virtual CWnd* GetAppArea() = 0;

    // ---- modes of the window's menu
    // "Verdrahtungsmodus" is on.
    virtual bool IsWiringMode() = 0;
    // "Erweiterte Informationen" is on: the sheet shows the symbols' ids.
    virtual bool IsExtendedInfo() = 0;
};
