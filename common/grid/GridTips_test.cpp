// The markup of cell tool tips: rows and their formats as the info box
// shows them.
#include "GridTestUtil.h"
#include "InfoBox.h"
#include "QorGrid.h"
#include <gtest/gtest.h>

namespace {
struct TipCase
{
    const wchar_t* text;
    std::vector<std::pair<const wchar_t*, int>> rows;
};
} // namespace

TEST(GridTips, MarkupRowsAndFormats)
{
    const TipCase cases[] = {
        // The n tag clears bold before the row ends; the format carries on
        // into the next row until r sets the alignment.
        {L"|b|Total|n|\n|r|12", {{L"Total", 0}, {L"12", 0x4}}},
        // Two bars in a row are a literal bar.
        {L"a||b", {{L"a|b", 0}}},
        // A tag of several letters, upper or lower case; other characters
        // inside a tag are ignored.
        {L"|Bc|Summe\n|L N| links", {{L"Summe", 0x11}, {L" links", 0x2}}},
        // An empty row becomes one blank; a last row without "\n" counts.
        {L"Öl\n\nEnde", {{L"Öl", 0}, {L" ", 0}, {L"Ende", 0}}},
        {L"|R|x\n", {{L"x", 0x4}}},
        {L"", {}},
    };
    for (const TipCase& c : cases) {
        CStringArray rows;
        CWordArray formats;
        CQorGrid::ParseToolTip(c.text, rows, formats);
        ASSERT_EQ(rows.GetSize(), (INT_PTR)c.rows.size()) << (LPCWSTR)CString(c.text);
        ASSERT_EQ(formats.GetSize(), rows.GetSize());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(rows[(INT_PTR)i], CString(c.rows[i].first)) << (LPCWSTR)CString(c.text);
            EXPECT_EQ(formats[(INT_PTR)i], c.rows[i].second) << (LPCWSTR)CString(c.text);
        }
    }
}
