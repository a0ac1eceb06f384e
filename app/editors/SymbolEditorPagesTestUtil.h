// Test-only helpers of the symbol editor page tests: a parent window for
// the pages (in place of the editor) and a symbol library in a file; the
// main window whose translation table lists languages is the stand-in of
// MainWindowFakeTestUtil.h.
#pragma once
#include "Afx.h"
#include "MainWindowFakeTestUtil.h"
#include "SymbolContainer.h"
#include <gtest/gtest.h>
#include <initializer_list>

namespace pagetest {

// A popup window that stands in for the editor's dialog: the pages are its
// children at (0, 0).
class PageHost : public CWnd
{
public:
    explicit PageHost(bool visible = false, int width = 780, int height = 540)
    {
        EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                             L"Symboleditor", WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0), 20, 20, width,
                             height, nullptr, 0));
    }
    ~PageHost() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }
};

// The file's symbol library opened in handle (created when missing).
inline bool OpenLibrary(CSymbolContainer& handle, const CString& path)
{
    CQorFileDB* db = handle.GetLibraryDB();
    if (db->GetDBOpen())
        db->CloseDB();
    handle.Reset();
    if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES && !db->CreateDB(path))
        return false;
    if (!db->OpenDB(path, false))
        return false;
    handle.SetCurrentDB(db);
    if (!db->SQL(L"select max(SymbolID) from tSymbolIndex") && !handle.CreateLibraryTables())
        return false;
    handle.ListLibrary();
    return true;
}

// Text typed by the user into an edit at its end: the edit counts it as a
// change of its own (its modified state set), as the keyboard does.
inline void TypeInto(CEdit& edit, const CString& text)
{
    const int end = edit.GetWindowTextLength();
    edit.SetSel(end, end);
    edit.ReplaceSel(text, TRUE);
}

// Code with two character constants, as a user types it into the BODY
// edit of the "Lamp" symbol (lines, a tab, 'a' and '\0'), and as the
// library stores it.
inline const wchar_t* const kTypedBody = L"Lit = In > 100;\r\nif (In == 'a' || In == '\\0')\r\n\tLit = 0;";
inline const wchar_t* const kStoredBody = L"Lit = In > 100;/*br*/if (In == 'a' || In == '\\0')/*br*//*tab*/Lit = 0;";

} // namespace pagetest
