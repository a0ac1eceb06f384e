// Text on the Windows clipboard.
#pragma once
#include "CmnDefs.h"

class CMN_API CClipboard
{
public:
    // Replaces the clipboard contents by the text as Unicode text.
    static void CopyToClipboardW(CString text);
    // Replaces the clipboard contents by the text in code page 1252.
    static void CopyToClipboardA(CString text);
    // The clipboard text, the Unicode text first; empty when the clipboard
    // cannot be opened or holds no text.
    static CString GetTextFromClipboard();

private:
    static bool I_Open();
    static void I_Put(UINT format, const void* data, SIZE_T bytes);
};
