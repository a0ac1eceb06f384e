#include "BusEditorText.h"
#include "MFCApplication1Dlg.h"
#include "AfxApp.h"
#include "AfxWin.h"

namespace {

CMFCApplication1Dlg* MainWindow()
{
    return dynamic_cast<CMFCApplication1Dlg*>(AfxGetMainWnd());
}

} // namespace

namespace busedit {

CString Translate(const CString& text)
{
    CMFCApplication1Dlg* main = MainWindow();
    if (!main)
        return text;
    CString translated = main->Translate(text);
    return translated.IsEmpty() ? text : translated;
}

void TranslateWindow(CWnd* window)
{
    if (CMFCApplication1Dlg* main = MainWindow())
        if (window && window->GetSafeHwnd())
            main->TranslateWindow(window);
}

} // namespace busedit
