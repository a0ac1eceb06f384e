// The progress dialog's trace file: kept while small, started anew above
// 128 KiB, one time-stamped entry and an empty line per text.
#include "ProgrammerDlg.h"
#include "ProgrammerTestUtil.h"
#include <gtest/gtest.h>
#include <regex>

namespace {

std::string Trace()
{
    return coretest::ReadAll(CProgrammerDlg::GetTracePath());
}

} // namespace

TEST(ProgrammerDlgTrace, LargeTraceStartsAnewSmallOneIsKept)
{
    CString path = CProgrammerDlg::GetTracePath();
    struct Case
    {
        size_t size;
        bool kept;
    } cases[] = {{200000, false}, {0x20001, false}, {0x20000, true}, {1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string old(c.size - 2, 'x');
        old += "\r\n";
        coretest::WriteAll(path, old);
        { CProgrammerDlg dlg(nullptr, L"", nullptr); }
        std::string now = Trace();
        EXPECT_EQ(c.kept, now.compare(0, old.size(), old) == 0);
        std::string added = c.kept ? now.substr(old.size()) : now;
        // "_NEW_" and the dialog's end, each an entry with its empty line.
        std::regex entry("\\d\\d\\.\\d\\d\\.\\d{4}  \\d\\d:\\d\\d: _NEW_\r\n\r\n"
                         "\\d\\d\\.\\d\\d\\.\\d{4}  \\d\\d:\\d\\d: -> EndThreads\\(\\)\r\n\r\n"
                         "\\d\\d\\.\\d\\d\\.\\d{4}  \\d\\d:\\d\\d: <- EndThreads\\(\\)\r\n\r\n");
        EXPECT_TRUE(std::regex_match(added, entry)) << added;
    }
}

TEST(ProgrammerDlgTrace, MissingTraceIsCreated)
{
    CString path = CProgrammerDlg::GetTracePath();
    DeleteFileW(path);
    { CProgrammerDlg dlg(nullptr, L"", nullptr); }
    EXPECT_EQ(0u, Trace().find_first_of("0123456789"));
    EXPECT_NE(std::string::npos, Trace().find(": _NEW_\r\n\r\n"));
}
