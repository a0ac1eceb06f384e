// A small query program for checks on the Linux side: runs the statements of
// a script file, one a line, on a new database and writes the rows of every
// select. KELMIO_DBQUERY_SCRIPT and KELMIO_DBQUERY_OUT name the two files;
// without them a built-in script runs.
#include "TextDB.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace dbtest;

namespace {

CString FromUtf8(const std::string& text)
{
    if (text.empty())
        return CString();
    std::wstring wide(text.size(), L'\0');
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &wide[0], (int)wide.size());
    wide.resize((size_t)(n > 0 ? n : 0));
    return CString(wide);
}

// For each select "#" and its number, then one line per row with the field
// texts joined by "|"; a failed statement writes "!" and its error code.
std::string RunScript(const std::string& script)
{
    TempDir dir;
    CTextDB db;
    std::string out;
    if (!db.CreateDB(dir.File(L"program.db")) || !db.OpenDB(dir.File(L"program.db"), false))
        return "!open\n";
    int query = 0;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos)
            end = script.size();
        std::string line = script.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        CString statement = FromUtf8(line);
        bool select = line.compare(0, 7, "select ") == 0;
        if (select)
            out += "#" + std::to_string(++query) + "\n";
        if (!db.SQL(statement)) {
            out += "!" + std::to_string(db.GetLastError(nullptr)) + "\n";
            continue;
        }
        if (!select)
            continue;
        CStringArray names;
        db.GetResultFieldNames(&names);
        while (db.HasData()) {
            CString row;
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                row += (i ? L"|" : L"") + db.GetField(names[i]);
            out += row.ToNarrow(CP_UTF8) + "\n";
            db.NextDataSet();
        }
    }
    db.CloseDB();
    return out;
}

} // namespace

TEST(TextDBQueryProgram, RunScript)
{
    const wchar_t* script = _wgetenv(L"KELMIO_DBQUERY_SCRIPT");
    const wchar_t* output = _wgetenv(L"KELMIO_DBQUERY_OUT");
    if (script && output) {
        std::string text = ReadAll(script);
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(WriteAll(output, RunScript(text)));
        return;
    }
    EXPECT_EQ("#1\n2|b\n1|a\n#2\n!17\n",
              RunScript("create table T rows ID number, Name text\n"
                        "insert into T (ID, Name) values (1, 'a')\r\n"
                        "\n"
                        "insert into T (ID, Name) values (2, 'b')\n"
                        "select ID, Name from T\n"
                        "select X from T\n"));
}
