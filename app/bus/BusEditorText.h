// The texts of the bus editors in the user's language: through the main
// window's translation when the program runs one, else as written.
#pragma once
#include "Afx.h"

class CWnd;

namespace busedit {

CString Translate(const CString& text);
void TranslateWindow(CWnd* window);

} // namespace busedit
