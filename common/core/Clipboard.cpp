/*
 * Puts text, global blocks and bitmaps on the Windows clipboard and reads text or raw blocks back.
 * Each operation opens the clipboard through I_Open and closes it again before it returns, since
 * no other program can open it meanwhile. Ownership decides the error handling: once
 * SetClipboardData succeeds the handle belongs to the system, and until then it must be freed here
 * or stay with the caller.
 */
#include "CmnPch.h"
#include "Clipboard.h"
#include "StringHelper.h"

bool CClipboard::I_Open(HWND owner)
{
    // Another program may hold the clipboard for a moment (a clipboard
    // viewer, the display's selection bridge): a few short tries.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The window becomes the owner when the clipboard is emptied. With a null owner
        // SetClipboardData would fail after EmptyClipboard, hence the desktop window.
        if (OpenClipboard(owner ? owner : GetDesktopWindow()))
            return true;
        Sleep(10);
    }
    return false;
}

// Copies the data into the block before opening the clipboard, so that it is held only briefly. A
// failure is not reported to the caller.
void CClipboard::I_Put(UINT format, const void* data, SIZE_T bytes)
{
    // The clipboard requires memory allocated as movable, and the block must be unlocked again
    // before it is handed over.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block)
        return;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return;
    }
    memcpy(p, data, bytes);
    GlobalUnlock(block);
    if (!I_Open()) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(format, block))
        GlobalFree(block);
    CloseClipboard();
}

// Takes over the block in every case: the caller must not use or free it afterwards, even when the
// result is false.
bool CClipboard::PutData(UINT format, HGLOBAL block, HWND owner)
{
    if (!block)
        return false;
    if (!I_Open(owner)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    bool ok = SetClipboardData(format, block) != nullptr;
    if (!ok)
        GlobalFree(block);
    CloseClipboard();
    return ok;
}

bool CClipboard::PutBitmap(HBITMAP bitmap, HWND owner, bool* handedOver)
{
    // Set first, so that every early return tells the caller that the bitmap is still theirs to
    // delete.
    if (handedOver)
        *handedOver = false;
    if (!bitmap || !I_Open(owner))
        return false;
    if (!EmptyClipboard()) {
        CloseClipboard();
        return false;
    }
    if (!SetClipboardData(CF_BITMAP, bitmap)) {
        CloseClipboard();
        return false;
    }
    // Once set, the bitmap is the clipboard's even when closing fails.
    if (handedOver)
        *handedOver = true;
    return CloseClipboard() != FALSE;
}

bool CClipboard::ReadData(UINT format, PFN_READDATA reader, void* context)
{
    // The format is tested before opening, so an absent format costs no waiting in I_Open.
    if (!reader || !IsClipboardFormatAvailable(format) || !I_Open())
        return false;
    bool ok = false;
    // The handle stays the clipboard's and is not freed here. The pointer is valid only during the
    // call, so reader must copy what it wants to keep.
    if (HANDLE data = GetClipboardData(format)) {
        if (const void* p = GlobalLock(data)) {
            ok = reader(p, GlobalSize(data), context);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return ok;
}

void CClipboard::CopyToClipboardW(CString text)
{
    // The size is in bytes and includes the terminating zero: three characters take 8 bytes.
    I_Put(CF_UNICODETEXT, text.GetString(), ((SIZE_T)text.GetLength() + 1) * sizeof(wchar_t));
}

void CClipboard::CopyToClipboardA(CString text)
{
    char* bytes = CStringHelper::MakeAnsi(text, true, 1252);
    if (!bytes)
        return;
    I_Put(CF_TEXT, bytes, strlen(bytes) + 1);
    delete[] bytes;
}

CString CClipboard::GetTextFromClipboard()
{
    CString text;
    if (!I_Open())
        return text;
    // The Unicode text keeps every character; the 8-bit one only those of
    // the ANSI code page.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = (const wchar_t*)GlobalLock(data)) {
            // A global block can be larger than its text, and the terminator may be absent, so the
            // length ends at the first zero or at the block's end.
            SIZE_T chars = GlobalSize(data) / sizeof(wchar_t);
            text = CString(p, (int)wcsnlen(p, chars));
            GlobalUnlock(data);
        }
    } else if (HANDLE data8 = GetClipboardData(CF_TEXT)) {
        if (const char* p = (const char*)GlobalLock(data8)) {
            SIZE_T bytes = GlobalSize(data8);
            text = CStringHelper::FromAnsi(p, (int)strnlen(p, bytes), CP_ACP);
            GlobalUnlock(data8);
        }
    }
    CloseClipboard();
    return text;
}
