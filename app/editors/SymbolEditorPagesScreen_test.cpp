// The code, properties and description pages of the symbol editor on the
// display, each over a stand-in of the editor's window: their pictures,
// and code typed on the real keyboard.
#include "SymbolEditor_Tab_CodeEditor.h"
#include "SymbolEditor_Tab_Description.h"
#include "SymbolEditor_Tab_Properties.h"
#include "NoxSettings.h"
#include "ScreenBmpTestUtil.h"
#include "SymbolEditorPagesTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>

using pagetest::PageHost;

namespace {

std::string U8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

void Picture(CWnd& page, const char* file)
{
    page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition never holds, so the wait runs to its limit of 400 and lets outstanding
    // painting reach the display before the capture.
    PumpUntil([] { return false; }, 400);
    CRect r;
    page.GetWindowRect(&r);
    EXPECT_TRUE(SaveScreenBmp(file, r));
}

COLORREF ScreenPixel(CWnd& window, int x, int y)
{
    // GetDC(nullptr) covers the whole display, so the client point must become a screen point
    // first. The colour read is what is really shown there, including any window lying on top.
    POINT p = {x, y};
    window.ClientToScreen(&p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// A point of the page in dialog units, in the page's client pixels.
CPoint Units(CWnd& page, int x, int y)
{
    // MapDialogRect scales left and top by the page's dialog font; the zero right and bottom are
    // only there to complete the RECT.
    RECT r = {x, y, 0, 0};
    ::MapDialogRect(page.GetSafeHwnd(), &r);
    return CPoint(r.left, r.top);
}

} // namespace

// Loads code into both edits, types more into the body with real key presses and checks that the
// symbol receives it in its stored form.
TEST(ScreenSymbolEditorPages, CodePageTypedOnTheKeyboard)
{
    WINDOW_REQUIRE_SCREEN();
    PageHost host(true);
    CSymbolContainer symbol;
    symbol.SetName(L"Lamp");
    symbol.SetInitCode(L"Lit = 0;");
    symbol.SetBodyCode(L"if(In){Lit=1;}");
    bool modified = false;
    CSymbolEditor_Tab_CodeEditor page;
    ASSERT_TRUE(page.Init(&host, &symbol, &modified));
    page.m_InitCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(symbol.GetInitCode(), true));
    page.m_BodyCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(symbol.GetBodyCode(), true));
    page.ShowWindow(SW_SHOW);
    // Filling the edits from the program must not count as a change by the user.
    EXPECT_FALSE(modified);

    page.m_BodyCode.SetFocus();
    PumpUntil([] { return false; }, 100);
    const int end = page.m_BodyCode.GetWindowTextLength();
    // Equal start and end place the caret behind the text without selecting anything, so the
    // typing appends instead of replacing.
    page.m_BodyCode.SetSel(end, end);
    TypeReal(L"c = 'a';");
    KeyReal(VK_RETURN);
    KeyReal(VK_TAB);
    TypeReal(L"d = '\\0';");
    const CString expected = L"if(In){/*br*/Lit=1;/*br*/}/*br*/c = 'a';/*br*//*tab*/d = '\\0';";
    // Real key presses arrive through the message queue, so the symbol catches up only while
    // messages are pumped; the streamed text shows how far it got on a failure.
    EXPECT_TRUE(PumpUntil([&] { return symbol.GetBodyCode() == expected; }, 5000)) << U8(symbol.GetBodyCode());
    EXPECT_TRUE(modified);
    // Typing in the body must leave the init code as it was set, although its edit was filled with
    // converted text too.
    EXPECT_EQ(CString(L"Lit = 0;"), symbol.GetInitCode());

    Picture(page, "symbol_editor_code.bmp");
    CNoxSettings look;
    CPoint label = Units(page, 300, 2);
    EXPECT_EQ(look.Col_MainBackground, ScreenPixel(page, label.x, label.y));
    CRect edit;
    page.m_InitCode.GetClientRect(&edit);
    // The sample lies near the lower right corner, away from the short text at the upper left, so
    // it hits the edit's background and not a letter.
    EXPECT_EQ(look.Col_ActiveArea, ScreenPixel(page.m_InitCode, edit.right - 30, edit.bottom - 4));
}

// Selects a line of the property grid and checks that its start value appears in the edit, then
// checks the page's colours and the grid's position.
TEST(ScreenSymbolEditorPages, PropertiesPagePicture)
{
    WINDOW_REQUIRE_SCREEN();
    PageHost host(true);
    CSymbolContainer symbol;
    symbol.SetName(L"Timer");
    for (const wchar_t* name : {L"Verz\u00F6gerung", L"Nachlauf", L"R\u00FCcksetzen"}) {
        CSymbolContainer::PROPERTY& p = symbol.AddProperty();
        p.Name = name;
        p.Type = CSymbolContainer::PORT_INT;
        p.vMin = 0x10;
        p.vMax = 0x200;
        // 0x64 is 100; the edit is expected to show it padded to four hex digits, as 0x0064.
        p.vInit = 0x64;
        p.Desc = L"Zeit in ms, gr\u00F6\u00DFer als 16";
    }
    bool modified = false;
    CSymbolEditor_Tab_Properties page;
    ASSERT_TRUE(page.Init(&host, &symbol, &modified));
    page.RefreshList();
    page.ShowWindow(SW_SHOW);
    LISTGRID_BUTTONEVENT event;
    event.x = 0;
    event.y = 1;
    event.grid = &page.m_Grid;
    // The grid's click notification is sent straight to the page, without the mouse. SendMessage
    // returns only after the handler has run, so the edit can be read at once.
    page.SendMessage(WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&event);
    CString text;
    page.m_InitValue.GetWindowText(text);
    EXPECT_EQ(CString(L"0x0064"), text);
    EXPECT_FALSE(modified);
    Picture(page, "symbol_editor_properties.bmp");
    CNoxSettings look;
    CPoint free = Units(page, 300, 200);
    EXPECT_EQ(look.Col_MainBackground, ScreenPixel(page, free.x, free.y));
    // The grid covers the list box's place.
    CPoint inGrid = Units(page, 60, 100);
    CRect grid;
    page.m_Grid.GetGridWnd()->GetWindowRect(&grid);
    // GetWindowRect gives screen coordinates, while inGrid is in the page's client pixels; without
    // this conversion the comparison would depend on where the window stands.
    page.ScreenToClient(&grid);
    EXPECT_TRUE(grid.PtInRect(inGrid));
}

// Switches between language tabs with the real mouse and checks which text of the symbol the page
// works on.
TEST(ScreenSymbolEditorPages, DescriptionPagePicture)
{
    WINDOW_REQUIRE_SCREEN();
    edtest::CFakeMainWindow main;
    main.SetLanguages({L"DEUTSCH", L"ENGLISH", L"Fran\u00E7ais"});
    PageHost host(true);
    CSymbolContainer symbol;
    symbol.SetName(L"Timer");
    symbol.SetDescription(L"Verz\u00F6gert eine steigende Flanke um die eingestellte Zeit.");
    bool modified = false;
    CSymbolEditor_Tab_Description page;
    page.m_pMain = &main;
    ASSERT_TRUE(page.Init(&host, &symbol, &modified));
    page.ShowLanguage();
    page.ShowWindow(SW_SHOW);
    // The second language's tab clicked with the real mouse.
    CRect tab;
    page.m_Tabs.GetItemRect(1, &tab);
    ClickReal(page.m_Tabs.GetSafeHwnd(), tab.CenterPoint().x, tab.CenterPoint().y);
    EXPECT_TRUE(PumpUntil([&] { return page.m_Tabs.GetCurSel() == 1; }, 5000));
    // Opening the second tab is expected to add one user object to the symbol, named LOC_DESC_
    // plus the language: tab 1 is ENGLISH in the list above.
    EXPECT_TRUE(PumpUntil([&] { return symbol.m_UserObjects.GetSize() == 1; }, 5000));
    EXPECT_EQ(CString(L"LOC_DESC_ENGLISH"), symbol.m_UserObjects[0].ObjectName);
    // The first tab is hit 10 pixels from the left edge, at the height of the second tab's centre,
    // as both stand in one row.
    ClickReal(page.m_Tabs.GetSafeHwnd(), 10, tab.CenterPoint().y);
    EXPECT_TRUE(PumpUntil([&] { return page.m_Tabs.GetCurSel() == 0; }, 5000));
    CString shown;
    page.m_Text.GetWindowText(shown);
    // The first language shows the symbol's own description, not the text of a user object.
    EXPECT_EQ(symbol.GetDescription(), shown);
    Picture(page, "symbol_editor_description.bmp");
    CNoxSettings look;
    CPoint below = Units(page, 200, 231);
    EXPECT_EQ(look.Col_MainBackground, ScreenPixel(page, below.x, below.y));
}
