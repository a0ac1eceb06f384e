// The one prompt of the library's base and formats: code under core and db
// asks the user through it and knows no window. The window layer points it
// at the framework's message box when the library is loaded; a console run
// points it at its printer. Without a prompt set, the platform's message
// box answers.
#pragma once
#include "CmnDefs.h"

// type holds the MB_ flags; the result is the button's (IDOK, IDYES, ...).
typedef int (*CORE_PROMPTPROC)(HWND owner, LPCWSTR text, UINT type);

// Sets the prompt (null: the platform's message box) and returns the one
// before, so that a caller can put it back.
CMN_API CORE_PROMPTPROC SetCorePrompt(CORE_PROMPTPROC proc);
CMN_API CORE_PROMPTPROC GetCorePrompt();

// Asks through the prompt.
CMN_API int CorePrompt(HWND owner, LPCWSTR text, UINT type);
