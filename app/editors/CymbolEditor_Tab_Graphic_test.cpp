// The graphic page's font fields: the font the text dialog gets and what
// comes back into the item; an unchanged font keeps its size.
#include "CymbolEditor_Tab_Graphic.h"
#include <gtest/gtest.h>

// Five trips from item to LOGFONT and back let a small rounding loss add up until it shows. Whole
// pixels cannot hold every size: at the ratio the next test expects (13 pixels for 100), 120 gives
// 16 pixels, and 16 pixels alone would come back as 123.
TEST(SymbolEditorGraphicFont, UnchangedFontKeepsItsSize)
{
    for (int size : {120, 117, 100, 80, 96, 250, 8, 0}) {
        CSymbolContainer::GFXITEM item;
        item.FontFace = L"Arial";
        item.FontSize = size;
        item.FontFlags = 5;
        for (int round = 0; round < 5; ++round) {
            const LOGFONT font = CymbolEditor_Tab_Graphic::FontOfItem(item);
            CymbolEditor_Tab_Graphic::SetItemFont(item, font);
        }
        EXPECT_EQ(size, item.FontSize);
        EXPECT_EQ(5, item.FontFlags);
    }
}

TEST(SymbolEditorGraphicFont, FontFieldsBothWays)
{
    CSymbolContainer::GFXITEM item;
    item.FontFace = L"A face name longer than the thirty-one characters";
    item.FontSize = 120;
    item.FontFlags = 1 | 2 | 8;
    LOGFONT font = CymbolEditor_Tab_Graphic::FontOfItem(item);
    EXPECT_EQ(-16, font.lfHeight);
    // LOGFONT holds 32 characters including the closing zero, so the name is cut to 31.
    EXPECT_EQ(31, (int)wcslen(font.lfFaceName));
    EXPECT_EQ(FW_BOLD, font.lfWeight);
    EXPECT_TRUE(font.lfItalic && font.lfStrikeOut && !font.lfUnderline);
    // Another height from the dialog: the size nearest to it.
    struct
    {
        LONG height;
        LONG weight;
        BYTE underline;
        int size;
        int flags;
    } cases[] = {{-13, FW_NORMAL, 1, 100, 4}, {-26, FW_HEAVY, 0, 200, 1}, {20, FW_SEMIBOLD, 0, 154, 0}};
    // All rows share one item, so old flags must be cleared: 11 becomes 4, then 1, then 0. A
    // positive height counts like a negative one: 20 * 100 / 13 = 153.8, so 154.
    for (const auto& c : cases) {
        LOGFONT chosen = {};
        wcscpy(chosen.lfFaceName, L"Courier New");
        chosen.lfHeight = c.height;
        chosen.lfWeight = c.weight;
        chosen.lfUnderline = c.underline;
        CymbolEditor_Tab_Graphic::SetItemFont(item, chosen);
        EXPECT_EQ(c.size, item.FontSize) << c.height;
        EXPECT_EQ(c.flags, item.FontFlags) << c.height;
        EXPECT_EQ(L"Courier New", item.FontFace);
    }
}
