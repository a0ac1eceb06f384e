/*
 * Runs a table of block sequences through a fresh splitter each and compares all lines at once,
 * including the one that Flush may add.
 */
#include "ToolOutputLines.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(ToolOutputLines, LinesEndAtCrLfOrBothAndSurviveBlockBorders)
{
    // In the case x CR CR LF the first CR ends x, the second ends an empty line, and the LF
    // belongs to the second CR: two lines.
    const struct
    {
        std::vector<std::string> blocks;
        std::vector<std::wstring> lines;
    } cases[] = {
        {{"a\r\nb\r\n"}, {L"a", L"b"}},
        {{"a\r", "\nb\r\n"}, {L"a", L"b"}},       // CR LF split by the border
        {{"par", "tial\r\nnext"}, {L"partial", L"next"}}, // a line cut by the border, a last one without end
        {{"a\nb\rc"}, {L"a", L"b", L"c"}},
        {{"\r\n\r\n"}, {L"", L""}},
        {{"x\r\r\n"}, {L"x", L""}},
        {{""}, {}},
    };
    for (const auto& c : cases) {
        CToolOutputLines splitter;
        std::vector<CString> got;
        for (const std::string& b : c.blocks)
            splitter.Feed(b.data(), (int)b.size(), got);
        splitter.Flush(got);
        ASSERT_EQ(c.lines.size(), got.size()) << c.blocks[0];
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_STREQ(c.lines[i].c_str(), (LPCTSTR)got[i]);
    }
}
