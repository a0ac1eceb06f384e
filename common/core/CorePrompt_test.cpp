/*
 * Checks that questions asked through the string helper and CorePrompt reach the prompt that is
 * installed. The fixture swaps in Record, which stores its arguments in g_asked and answers No.
 * The former prompt is put back after each test.
 */
#include "CorePrompt.h"
#include "StringHelper.h"
#include <gtest/gtest.h>
#include <string>

namespace {

struct ASKED
{
    int calls = 0;
    HWND owner = nullptr;
    std::wstring text;
    UINT type = 0;
};
ASKED g_asked;

int Record(HWND owner, LPCWSTR text, UINT type)
{
    ++g_asked.calls;
    g_asked.owner = owner;
    g_asked.text = text;
    g_asked.type = type;
    // A plain MB_OK box could not answer IDNO, so this result shows that the call came through
    // here.
    return IDNO;
}

class CorePromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_asked = ASKED();
        m_Previous = SetCorePrompt(Record);
    }
    void TearDown() override { SetCorePrompt(m_Previous); }
    CORE_PROMPTPROC m_Previous = nullptr;
};

} // namespace

TEST_F(CorePromptTest, TheStringHelpersBoxAsksThroughThePrompt)
{
    EXPECT_EQ(IDNO, CStringHelper::ShowMessageBox(MB_YESNO | MB_ICONQUESTION, L"Datei %s (%d) speichern?",
                                                   L"Anlage.vdp", 3));
    EXPECT_EQ(1, g_asked.calls);
    EXPECT_EQ(L"Datei Anlage.vdp (3) speichern?", g_asked.text);
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), g_asked.type);
    EXPECT_EQ(IDNO, CStringHelper::ShowMessageBox(L"%s", L"Fertig"));
    EXPECT_EQ(2, g_asked.calls);
    EXPECT_EQ(L"Fertig", g_asked.text);
    EXPECT_EQ((UINT)MB_OK, g_asked.type);
}

TEST_F(CorePromptTest, SettingGivesBackThePromptBefore)
{
    // The library set its prompt when it was loaded.
    EXPECT_NE(nullptr, m_Previous);
    EXPECT_EQ(&Record, GetCorePrompt());
    EXPECT_EQ(&Record, SetCorePrompt(m_Previous));
    EXPECT_EQ(m_Previous, GetCorePrompt());
    EXPECT_EQ(m_Previous, SetCorePrompt(Record));
    // CorePrompt turns the null text into an empty string; Record needs that, as it assigns the
    // pointer to a std::wstring.
    EXPECT_EQ(IDNO, CorePrompt(nullptr, nullptr, MB_OK));
    EXPECT_EQ(L"", g_asked.text);
}
