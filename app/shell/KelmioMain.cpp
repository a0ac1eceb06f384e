// Entry point of Kelmio_Core. The application object and the main window
// come with the application shell; for now the program starts, checks that
// the class library is loaded, and ends.
#include "NoxString.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // The button captions of the library's message box must be there once
    // the library is loaded.
    return CNoxString::GetCommonTextCount() == 6 ? 0 : 1;
}
