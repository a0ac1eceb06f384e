// Entry point of Kelmio_Core: the application object is constructed before
// the entry code runs (it opens the debug log), then reads the command line
// and runs; the process ends with the exit code it chooses.
#include "MFCApplication1App.h"
#include "NoxString.h"

CMFCApplication1App theApp;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    // The button captions of the library's message box must be there once
    // the library is loaded.
    if (CNoxString::GetCommonTextCount() != 6)
        return 1;
    theApp.InitInstance(commandLine ? CString(commandLine) : CString());
    return theApp.ExitInstance();
}
