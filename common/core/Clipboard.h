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
    // Replaces the clipboard contents by one movable global block of the
    // format, opened for the owner window (null: the desktop). The clipboard
    // takes the block; on failure it is freed. False when it could not be put.
    static bool PutData(UINT format, HGLOBAL block, HWND owner = nullptr);
    // Hands the clipboard's block of the format, locked, to reader; false
    // when the clipboard cannot be opened or holds no such block, else what
    // reader returns.
    // Replaces the clipboard contents by the bitmap as CF_BITMAP, opened for
    // the owner window (null: the desktop); false when a step failed, the
    // clipboard is then closed. handedOver tells whether the clipboard took
    // the bitmap (also when only the closing failed); else it stays the
    // caller's.
    static bool PutBitmap(HBITMAP bitmap, HWND owner = nullptr, bool* handedOver = nullptr);
    typedef bool (*PFN_READDATA)(const void* data, SIZE_T bytes, void* context);
    static bool ReadData(UINT format, PFN_READDATA reader, void* context);

private:
    static bool I_Open(HWND owner = nullptr);
    static void I_Put(UINT format, const void* data, SIZE_T bytes);
};
