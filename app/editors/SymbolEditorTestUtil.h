// Test-only helpers of the symbol editor's tests: a fixture library in a
// scratch folder (four symbols in the folders "Logic", "Timers" and at the
// root), the library opened the way its owners open it, and an editor
// whose port, new-symbol and move dialogs the test answers.
#pragma once
#include "ProjectTestUtil.h"
#include "SymbolEditor_Main.h"
#include "SymbolEditorToolMoveDlg.h"
#include "VectorGraphItem.h"
#include <functional>
#include <vector>

namespace symedtest {

inline bool OpenLibrary(CSymbolContainer& handle, const CString& path)
{
    CQorFileDB* db = handle.GetLibraryDB();
    if (db->GetDBOpen())
        db->CloseDB();
    handle.Reset();
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES && !db->CreateDB(path))
        return false;
    if (!db->OpenDB(path, false))
        return false;
    handle.SetCurrentDB(db);
    if (!db->SQL(L"select max(SymbolID) from tSymbolIndex") && !handle.CreateLibraryTables())
        return false;
    handle.ListLibrary();
    return true;
}

inline CSymbolContainer::GFXITEM& AddItem(CSymbolContainer& s, int type, POINT a, POINT b, LPCWSTR title = L"")
{
    CSymbolContainer::GFXITEM& g = s.AddGfxItem(false);
    g.Type = type;
    g.Pos1 = a;
    g.Pos2 = b;
    g.Titel = title;
    g.Col1 = RGB(0, 0, 0);
    g.Col2 = RGB(0, 128, 255);
    return g;
}

// "AndGate" (Logic): inputs A, B, output Q with their port items, a
// filled box, a rising line and a half circle. "OrGate" (Logic): input X
// and local variable Tmp. "Timer'On" (Timers): the project tests' sample
// symbol with its properties. "Root" at the root: a text item of size 120.
inline bool MakeFixtureLibrary(const CString& path)
{
    CSymbolContainer handle;
    if (!OpenLibrary(handle, path))
        return false;
    bool ok = true;
    {
        CSymbolContainer s;
        s.SetName(L"AndGate");
        s.AddInputPort(L"A", CSymbolContainer::PORT_BOOL);
        s.AddInputPort(L"B", CSymbolContainer::PORT_BOOL);
        s.AddOutputPort(L"Q", CSymbolContainer::PORT_BOOL);
        AddItem(s, VECTORGRAPH_ITEM::S_BOX, {100, 100}, {200, 160});
        AddItem(s, VECTORGRAPH_ITEM::LINE, {100, 200}, {200, 180});
        AddItem(s, VECTORGRAPH_ITEM::HCIRC, {250, 100}, {300, 150});
        AddItem(s, VECTORGRAPH_ITEM::PORTI, {10, 10}, {30, 30}, L"A");
        AddItem(s, VECTORGRAPH_ITEM::PORTI, {10, 20}, {30, 40}, L"B");
        AddItem(s, VECTORGRAPH_ITEM::PORTO, {350, 10}, {370, 30}, L"Q");
        s.SetSymbolID(-1);
        ok = ok && handle.StoreInLibrary(&s, L"Logic", true);
    }
    {
        CSymbolContainer s;
        s.SetName(L"OrGate");
        s.AddInputPort(L"X", CSymbolContainer::PORT_INT);
        s.AddLocalVar(L"Tmp", CSymbolContainer::PORT_BOOL);
        AddItem(s, VECTORGRAPH_ITEM::PORTI, {10, 10}, {30, 30}, L"X");
        AddItem(s, VECTORGRAPH_ITEM::BOX, {60, 10}, {160, 90});
        s.SetSymbolID(-1);
        ok = ok && handle.StoreInLibrary(&s, L"Logic", true);
    }
    {
        CSymbolContainer s;
        projtest::FillSample(s);
        s.SetSymbolID(-1);
        ok = ok && handle.StoreInLibrary(&s, L"Timers", true);
    }
    {
        CSymbolContainer s;
        s.SetName(L"Root");
        CSymbolContainer::GFXITEM& text = AddItem(s, VECTORGRAPH_ITEM::TEXT, {40, 40}, {40, 40}, L"Hallo Äpfel");
        text.FontFace = L"Arial";
        text.FontSize = 120;
        s.SetSymbolID(-1);
        ok = ok && handle.StoreInLibrary(&s, L"", true);
    }
    handle.GetLibraryDB()->CloseDB();
    return ok;
}

// The editor with answered dialogs: each Run... takes the next answer of
// its list; no answer left: cancelled.
class TestEditor : public CSymbolEditor_Main
{
public:
    using CSymbolEditor_Main::CSymbolEditor_Main;
    struct NEWSYMBOL
    {
        CString name;
        int baseId;
    };
    std::vector<CSymbolContainer::PORTVAR> portAnswers;
    std::vector<NEWSYMBOL> newAnswers;
    // The move dialog's name and folder (typed into the real dialog).
    std::vector<std::pair<CString, CString>> moveAnswers;
    int portDialogs = 0;

    // The tree item of a symbol by its name (depth first), null when none.
    HTREEITEM FindItem(const CString& name, HTREEITEM start = TVI_ROOT)
    {
        for (HTREEITEM i = start == TVI_ROOT ? m_Tree.GetRootItem() : m_Tree.GetChildItem(start); i;
             i = m_Tree.GetNextSiblingItem(i)) {
            if (m_Tree.GetItemText(i) == name)
                return i;
            if (HTREEITEM found = FindItem(name, i))
                return found;
        }
        return nullptr;
    }
    // Selects the symbol in the tree as a click would (the tree's notification).
    bool Load(const CString& name)
    {
        HTREEITEM item = FindItem(name);
        return item && m_Tree.SelectItem(item);
    }
    // The texts of column 0 of the port grid's lines, "|" after each.
    std::string GridColumn(int x)
    {
        std::string out;
        for (int y = 1; y < m_PortGrid.GetRows(); ++y) {
            CStringArray* t = m_PortGrid.GetCellText(x, y);
            out += (t && t->GetSize() ? t->GetAt(0) : CString()).ToNarrow(CP_UTF8) + "|";
        }
        return out;
    }
    int FindLine(const CString& text)
    {
        for (int y = 1; y < m_PortGrid.GetRows(); ++y) {
            CStringArray* t = m_PortGrid.GetCellText(0, y);
            if (t && t->GetSize() && t->GetAt(0) == text)
                return y;
        }
        return -1;
    }
    void ClickCell(int x, int y, bool doubleClick = false)
    {
        LISTGRID_BUTTONEVENT e;
        e.x = x;
        e.y = y;
        e.grid = &m_PortGrid;
        SendMessage(doubleClick ? WM_LISTGRID_LBUTTONDBLCLK : WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&e);
    }
    void Command(UINT id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

protected:
    bool RunPortDialog(CSymbolContainer::PORTVAR& port) override
    {
        ++portDialogs;
        if (portAnswers.empty())
            return false;
        CSymbolContainer::PORTVAR answer = portAnswers.front();
        portAnswers.erase(portAnswers.begin());
        port.Name = answer.Name;
        port.Type = answer.Type;
        return true;
    }
    bool RunNewSymbolDialog(CString& name, int& baseId) override
    {
        if (newAnswers.empty())
            return false;
        name = newAnswers.front().name;
        baseId = newAnswers.front().baseId;
        newAnswers.erase(newAnswers.begin());
        return true;
    }
    bool RunMoveDialog() override
    {
        if (moveAnswers.empty())
            return false;
        CSymbolEditorToolMoveDlg dialog(m_pLibrary, m_pSymbol, this);
        if (!dialog.Create(CSymbolEditorToolMoveDlg::IDD, this))
            return false;
        dialog.m_Name.SetText(moveAnswers.front().first);
        dialog.m_Folder.SetWindowText(moveAnswers.front().second);
        moveAnswers.erase(moveAnswers.begin());
        const bool stored = dialog.CheckAndStore();
        dialog.DestroyWindow();
        return stored;
    }
};

inline CSymbolContainer::PORTVAR Port(LPCWSTR name, int type)
{
    CSymbolContainer::PORTVAR p;
    p.Name = name;
    p.Type = type;
    return p;
}

} // namespace symedtest
