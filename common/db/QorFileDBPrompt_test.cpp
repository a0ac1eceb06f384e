// The facade's prompt without a prompt of its own: the library's prompt.
#include "CorePrompt.h"
#include "QorFileDB.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

struct ASKED
{
    // A copy, since the caller's pointer need not outlive the prompt call.
    std::wstring text;
    UINT type;
    HWND owner;
};
std::vector<ASKED> g_asked;

int Record(HWND owner, LPCWSTR text, UINT type)
{
    g_asked.push_back({text, type, owner});
    return IDOK;
}

} // namespace

TEST(QorFileDBPrompt, AFailedStatementAsksThroughTheLibrarysPrompt)
{
    g_asked.clear();
    // Null puts the default prompt in place, which is the one under test, and hands back whatever
    // was installed so that it can be restored.
    CQorFileDB::PROMPTPROC own = CQorFileDB::SetPromptProc(nullptr);
    // Replaces the layer below the default prompt, so no real box opens and waits for a click.
    CORE_PROMPTPROC before = SetCorePrompt(Record);
    TempDir dir;
    {
        CQorFileDB db;
        ASSERT_TRUE(db.CreateDB(dir.File(L"p.db")));
        ASSERT_TRUE(db.OpenDB(dir.File(L"p.db")));
        db.SetPromptErrors(true);
        EXPECT_FALSE(db.SQL(L"drop table Missing"));
        db.SetPromptErrors(false);
        // The same failure with prompting off must add no entry, hence exactly one below.
        EXPECT_FALSE(db.SQL(L"drop table Missing"));
        db.CloseDB();
    }
    // Both prompts go back before ASSERT_EQ, which leaves the test when it fails.
    SetCorePrompt(before);
    CQorFileDB::SetPromptProc(own);
    ASSERT_EQ(1u, g_asked.size());
    EXPECT_EQ(L"Unknown table : Missing", g_asked[0].text);
    EXPECT_EQ((UINT)MB_OK, g_asked[0].type);
    EXPECT_EQ(nullptr, g_asked[0].owner);
}
