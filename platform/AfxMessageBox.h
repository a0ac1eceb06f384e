// The application's message box: the text in a system message box owned by
// the active window, captioned with the program's file title.
#pragma once
#include "AfxDefs.h"

PLATFORM_API int AFXAPI AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
