/*
 * Stores the main window as a typed pointer in a settings store and remembers the last store
 * registered, so the lookup without an argument passes the same key and type check.
 */
#include "MainWindow.h"
#include "QorAppSettings.h"

namespace {

// The store the main window entered itself into.
CQorAppSettings* s_pAppSettings = nullptr;

const wchar_t* const KEY = L"MainFrame";
const wchar_t* const TYPE = L"IMainWindow";

} // namespace

IMainWindow* IMainWindow::Get(CQorAppSettings* settings)
{
    return settings ? (IMainWindow*)settings->Get(KEY).GetLPVOID(TYPE) : nullptr;
}

IMainWindow* IMainWindow::Get()
{
    return Get(s_pAppSettings);
}

void IMainWindow::Register(CQorAppSettings* settings, IMainWindow* window)
{
    if (!settings)
        return;
    RyVariant value;
    // Window is already an IMainWindow pointer when it becomes void*, which makes the cast back in
    // Get valid.
    settings->Set(KEY, value.Set((void*)window, TYPE));
    s_pAppSettings = settings;
}

void IMainWindow::Unregister(CQorAppSettings* settings, IMainWindow* window)
{
    if (!settings || Get(settings) != window)
        return;
    settings->Remove(KEY);
    if (s_pAppSettings == settings)
        s_pAppSettings = nullptr;
}
