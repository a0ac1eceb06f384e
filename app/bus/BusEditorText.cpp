/*
 * Looks up the main window afresh on each call, so a text or window handled before that window
 * exists simply stays untranslated.
 */
#include "BusEditorText.h"
#include "MainWindow.h"
#include "AfxApp.h"
#include "AfxWin.h"

namespace {

IMainWindow* MainWindow()
{
    return IMainWindow::Get();
}

} // namespace

namespace busedit {

CString Translate(const CString& text)
{
    IMainWindow* main = MainWindow();
    if (!main)
        return text;
    CString translated = main->Translate(text);
    // An empty answer would blank the label, so the original text stands in.
    return translated.IsEmpty() ? text : translated;
}

void TranslateWindow(CWnd* window)
{
    if (IMainWindow* main = MainWindow())
        if (window && window->GetSafeHwnd())
            main->TranslateWindow(window);
}

} // namespace busedit
