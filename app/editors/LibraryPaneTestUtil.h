// Test-only helpers of the symbol library and hardware panes: a fixture
// symbol library written through the library functions of the symbol
// container, the symbol tree as text, a hardware template folder with
// template symbols, and synthetic mouse messages with the cursor put where
// the code under test looks for it.
#pragma once
#include "Afx.h"
#include "ProjectTestUtil.h"
#include "SheetTestUtil.h"
#include "SymbolContainer.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace libtest {

struct LIBSYMBOL
{
    LPCWSTR name;
    LPCWSTR path;
    int id;
};

// The fixture library: stored out of order (id: the SymbolID the library
// gives, counting from 0 in storing order); its index lists them by path,
// then name.
inline const std::vector<LIBSYMBOL>& FixtureSymbols()
{
    static const std::vector<LIBSYMBOL> symbols = {
        {L"Zähler", L"Zählung", 0}, {L"OR", L"Logik", 1},      {L"Timer", L"Logik\\Zeit", 2},
        {L"Start", L"", 3},           {L"AND", L"Logik", 4},
    };
    return symbols;
}

// A new library file at path with the fixture symbols (gates with a
// property "Delay" of initial value 7 and current value 99).
inline bool WriteFixtureLibrary(const CString& path)
{
    CSymbolContainer library;
    CQorFileDB* db = library.GetLibraryDB();
    if (!db->CreateDB(path)) {
        if (!db->GetDBOpen() && !db->OpenDB(path, false))
            return false;
    }
    if (!db->GetDBOpen() && !db->OpenDB(path, false))
        return false;
    library.SetCurrentDB(db);
    if (!library.CreateLibraryTables())
        return false;
    for (const LIBSYMBOL& s : FixtureSymbols()) {
        std::unique_ptr<CSymbolContainer> symbol(sheettest::NewGate(s.name));
        symbol->SetSymbolID(-1);
        CSymbolContainer::PROPERTY& delay = symbol->AddProperty();
        delay.Name = L"Delay";
        delay.Type = CSymbolContainer::PROP_INT;
        delay.vInit = 7;
        delay.vMax = 100;
        delay.Value = 99;
        if (!library.StoreInLibrary(symbol.get(), s.path, true) || symbol->GetSymbolID() != s.id)
            return false;
    }
    db->CloseDB();
    return true;
}

// The tree as text: "name[image]" per item, children in braces.
inline std::string TreeText(CTreeCtrl& tree, HTREEITEM parent = TVI_ROOT)
{
    std::string out;
    HTREEITEM child = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent);
    for (; child; child = tree.GetNextSiblingItem(child)) {
        int image = -1, selected = -1;
        tree.GetItemImage(child, image, selected);
        if (!out.empty())
            out += " ";
        out += sheettest::A(tree.GetItemText(child)) + "[" + std::to_string(image) + "]";
        if (tree.GetChildItem(child))
            out += "{" + TreeText(tree, child) + "}";
    }
    return out;
}

// The item of a backslash path of item texts, null when none.
inline HTREEITEM FindItem(CTreeCtrl& tree, CString path)
{
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM found = nullptr;
    while (!path.IsEmpty()) {
        int cut = path.Find(L'\\');
        CString name = cut < 0 ? path : path.Left(cut);
        path = cut < 0 ? CString() : path.Mid(cut + 1);
        found = nullptr;
        for (HTREEITEM c = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); c;
             c = tree.GetNextSiblingItem(c))
            if (tree.GetItemText(c) == name) {
                found = c;
                break;
            }
        if (!found)
            return nullptr;
        parent = found;
    }
    return found;
}

// The centre of an item's label in the tree's client and screen coordinates.
inline CPoint ItemPoint(CTreeCtrl& tree, HTREEITEM item, CPoint* screen = nullptr)
{
    tree.EnsureVisible(item);
    CRect r;
    tree.GetItemRect(item, &r, TRUE);
    CPoint p = r.CenterPoint();
    if (screen) {
        *screen = p;
        tree.ClientToScreen(screen);
    }
    return p;
}

inline void Pump(unsigned ms = 100)
{
    PumpUntil([] { return false; }, ms);
}

// The cursor at the screen point, then the point in the window's client
// coordinates as a mouse message's lParam.
inline LPARAM CursorAt(HWND window, CPoint screen)
{
    ::SetCursorPos(screen.x, screen.y);
    Pump(50);
    CPoint client = screen;
    ::ScreenToClient(window, &client);
    return MAKELPARAM(client.x, client.y);
}

inline LPARAM ClientPoint(HWND window, CPoint screen)
{
    CPoint client = screen;
    ::ScreenToClient(window, &client);
    return MAKELPARAM((short)client.x, (short)client.y);
}

// A symbol file of a template folder: a gate named name.
inline bool WriteTemplateSymbol(const CString& path, LPCWSTR name)
{
    std::unique_ptr<CSymbolContainer> symbol(sheettest::NewGate(name));
    return symbol->SaveToFile(path, L"");
}

} // namespace libtest
