/*
 * Tests the clipboard text functions, the standard folder paths and the stopwatch. The
 * ScreenClipboard cases write through CClipboard and read back through it or through raw Win32
 * calls, or go the other way round, and skip unless the screen case is running.
 * ClipboardLinux.Step does a single put or read chosen by an environment variable, so an outside
 * process can check the other side. The folder test can likewise write its paths to a file for
 * comparison.
 */
#include <gtest/gtest.h>
#include "Clipboard.h"
#include "CommonPaths.h"
#include "HighresTimer.h"
#include "CoreTestUtil.h"
#include <shlobj.h>
#include <stdio.h>
#include <string>

namespace {

std::string Narrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

// The literals are split after \x00DF because a hex escape takes in every hex digit that follows,
// and the e of the word is one.
const wchar_t kUnicodeSample[] = L"Gr\x00FC\x00DF" L"e \x20AC 5 \x03A9mega \x65E5\x672C";
// Holds only characters that code page 1252 has, so the 8-bit trip loses nothing.
const wchar_t kAnsiSample[] = L"Gr\x00FC\x00DF" L"e \x20AC 5";

// The caller must have the clipboard open and emptied. size counts bytes and includes the
// terminator. Once SetClipboardData succeeds the system owns the memory, so it is not freed here.
void _PutRaw(UINT format, const void* data, size_t size)
{
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(g), data, size);
    GlobalUnlock(g);
    SetClipboardData(format, g);
}

TEST(ScreenClipboard, UnicodeTextRoundTrip)
{
    KELMIO_REQUIRE_SCREEN();
    CClipboard::CopyToClipboardW(kUnicodeSample);
    EXPECT_EQ(Narrow(kUnicodeSample), Narrow(CClipboard::GetTextFromClipboard()));
    CClipboard::CopyToClipboardW(CString());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ("", Narrow(CClipboard::GetTextFromClipboard()));
}

TEST(ScreenClipboard, AnsiTextInCodePage1252)
{
    KELMIO_REQUIRE_SCREEN();
    CClipboard::CopyToClipboardA(kAnsiSample);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_NE(nullptr, h);
    // Copied into a string while the block is locked: the handle belongs to the clipboard and must
    // not be used after CloseClipboard.
    std::string bytes = (const char*)GlobalLock(h);
    GlobalUnlock(h);
    CloseClipboard();
    EXPECT_EQ("Gr\xFC\xDF" "e \x80 5", bytes);
    EXPECT_EQ(Narrow(kAnsiSample), Narrow(CClipboard::GetTextFromClipboard()));
}

TEST(ScreenClipboard, UnicodeTextIsPreferred)
{
    KELMIO_REQUIRE_SCREEN();
    // A source that offers both: the 8-bit text lost what its code page lacks.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    _PutRaw(CF_TEXT, "?? ??", 6);
    // Five UTF-16 units and the terminator, 6 x 2 = 12 bytes.
    _PutRaw(CF_UNICODETEXT, L"\x65E5\x672C \x03A9\x03A9", 12);
    CloseClipboard();
    EXPECT_EQ(Narrow(L"\x65E5\x672C \x03A9\x03A9"), Narrow(CClipboard::GetTextFromClipboard()));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    _PutRaw(RegisterClipboardFormatW(L"KelmioTestFormat"), "x", 2);
    CloseClipboard();
    EXPECT_EQ("", Narrow(CClipboard::GetTextFromClipboard())) << "no text on the clipboard";
}

// Run by the Linux-side clipboard check: puts or reads a text as the check asks.
TEST(ClipboardLinux, Step)
{
    const wchar_t* step = _wgetenv(L"KELMIO_CLIPBOARD_STEP");
    if (!step)
        GTEST_SKIP() << "KELMIO_CLIPBOARD_STEP not set";
    if (wcscmp(step, L"putW") == 0) {
        CClipboard::CopyToClipboardW(kUnicodeSample);
    } else if (wcscmp(step, L"putA") == 0) {
        CClipboard::CopyToClipboardA(kAnsiSample);
    } else if (wcscmp(step, L"read") == 0) {
        const wchar_t* out = _wgetenv(L"KELMIO_CLIPBOARD_OUT");
        ASSERT_NE(nullptr, out);
        std::string text = Narrow(CClipboard::GetTextFromClipboard());
        // Binary mode keeps the UTF-8 bytes as they are, with no line-end translation.
        FILE* f = _wfopen(out, L"wb");
        ASSERT_NE(nullptr, f);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    } else {
        FAIL() << "unknown step";
    }
}

// ---- common folders ---------------------------------------------------------

CString _Known(REFKNOWNFOLDERID id)
{
    PWSTR p = nullptr;
    CString out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &p)))
        out = p;
    CoTaskMemFree(p);
    return out + L"\\";
}

TEST(CommonPaths, FoldersOfThePrefix)
{
    struct Case
    {
        CString path;
        CString expected;
    } cases[] = {
        {CCommonPaths::GetMyDocuments(), _Known(FOLDERID_Documents)},
        {CCommonPaths::GetMyPictures(), _Known(FOLDERID_Pictures)},
        {CCommonPaths::GetCommonAppData(), _Known(FOLDERID_ProgramData)},
        {CCommonPaths::GetCommonAppDocuments(), _Known(FOLDERID_PublicDocuments)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.path.IsEmpty());
        EXPECT_EQ(L'\\', c.path[c.path.GetLength() - 1]) << Narrow(c.path);
        EXPECT_EQ(Narrow(c.expected), Narrow(c.path));
        DWORD attributes = GetFileAttributesW(c.path);
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes) << Narrow(c.path);
        // INVALID_FILE_ATTRIBUTES has all bits set, so this check alone would pass for a missing
        // folder.
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    // The Linux-side check compares them with the prefix's own folders.
    if (const wchar_t* out = _wgetenv(L"KELMIO_COMMON_PATHS_OUT")) {
        FILE* f = _wfopen(out, L"wb");
        ASSERT_NE(nullptr, f);
        const char* names[] = {"documents", "pictures", "common_appdata", "common_documents"};
        for (int i = 0; i < 4; ++i)
            fprintf(f, "%s=%s\n", names[i], Narrow(cases[i].path).c_str());
        fclose(f);
    }
}

// ---- stopwatch --------------------------------------------------------------

TEST(HighresTimer, MeasuresMicroseconds)
{
    CHighresTimer timer;
    EXPECT_EQ(0u, timer.GetLastTime());
    timer.Start();
    Sleep(50);
    DWORD us = timer.Stop();
    EXPECT_EQ(timer.GetLastTime() & 0xFFFFFFFFu, us);
    // Sleep(50) is 50000 microseconds; the bounds leave room for timer granularity below and a
    // busy machine above.
    EXPECT_GE(us, 40000u);
    EXPECT_LT(us, 5000000u);
    timer.Start();
    DWORD quick = timer.Stop();
    EXPECT_LT(quick, us);
}

} // namespace
