#include "MFCApplication1App.h"
#include "ShellTestUtil.h"
#include <gtest/gtest.h>

TEST(CommandLine, SwitchesStandAtTokenStartsOutsideQuotes)
{
    const struct
    {
        const wchar_t* line;
        unsigned long long set;
        unsigned long long clear;
    } cases[] = {
        {L"-prog -open\"x.hex\"", APPFLAG_PROG, APPFLAG_CAN},
        {L"-canspd500", 0, APPFLAG_CAN},                     // no longer sets -can
        {L"-progid0x1F", 0, APPFLAG_PROG},
        {L"-oldlogic -can_only", APPFLAG_OLDLOGIC | APPFLAG_CAN_ONLY, APPFLAG_CAN},
        {L"-cp_open -pcan -can", APPFLAG_CP_OPEN | APPFLAG_PCAN | APPFLAG_CAN, APPFLAG_PROG},
        {L"\"C:\\-prog\\x.vdp\"", 0, APPFLAG_PROG},          // inside quotes
        {L"-open\"C:\\a -prog b\\x.hex\"", 0, APPFLAG_PROG},
    };
    for (const auto& c : cases) {
        CMFCApplication1App app;
        app.ParseProgrammerSwitches(c.line);
        EXPECT_EQ(c.set, app.m_Flags & c.set) << (LPCTSTR)CString(c.line);
        EXPECT_FALSE(c.clear & 0xFF & app.m_Flags) << (LPCTSTR)CString(c.line);
    }
}

TEST(CommandLine, ValuesFollowTheirSwitch)
{
    CMFCApplication1App a;
    a.ParseProgrammerSwitches(L"-pid1234 -cep_set_progid 25 -cep_set_canspd7 -progid0x1F -canspd500 -cep_address1Fh");
    EXPECT_EQ(1234, a.m_nParentProcessId);
    EXPECT_EQ(25, a.m_nSetProgId);
    EXPECT_EQ(7, a.m_nSetCanSpeed);
    EXPECT_EQ(0x1Fu, a.m_nProgId);
    EXPECT_EQ(500u, a.m_nCanSpeed);
    EXPECT_EQ(0x1Fu, a.m_nCepAddress);
    CMFCApplication1App b;
    b.ParseProgrammerSwitches(L"-pid 1234 -progid0b101 -cep_set_progid25");
    EXPECT_EQ(0, b.m_nParentProcessId);
    EXPECT_EQ(5u, b.m_nProgId);
    EXPECT_EQ(25, b.m_nSetProgId);
    CMFCApplication1App c;
    c.ParseProgrammerSwitches(L"-prog");
    EXPECT_EQ(-1, c.m_nParentProcessId);
    EXPECT_EQ(3u, c.m_nCanSpeed);
    EXPECT_EQ(0xFEu, c.m_nProgId);
    EXPECT_EQ(-1, c.m_nSetProgId);
    EXPECT_EQ(0xFFFFFFFFu, c.m_nCepAddress);
}

TEST(CommandLine, TheFileAndWhetherTheConsoleRuns)
{
    const struct
    {
        const wchar_t* line;
        bool console;
        const wchar_t* file;
    } cases[] = {
        {L"-prog -open\"C:\\images\\logic.kmw\"", true, L"C:\\images\\logic.kmw"},
        {L"-open\"C:\\images\\logic.kmw\" -prog", true, L"C:\\images\\logic.kmw"},
        {L"-prog", false, L""},
        {L"-open\"C:\\p\\demo.vdp\"", false, L"C:\\p\\demo.vdp"},
        {L"\"C:\\projects\\Demo.VdP\"", false, L"C:\\projects\\Demo.VdP"},
        {L"\"C:\\projects\\Demo.txt\"", false, L""},
        {L"\"C:\\a.vdp\"", false, L""}, // ten characters: not taken
        {L"-prog -open\"unterminated", false, L""},
    };
    for (const auto& c : cases) {
        CMFCApplication1App app;
        EXPECT_EQ(c.console, app.ParseProgrammerSwitches(c.line)) << (LPCTSTR)CString(c.line);
        EXPECT_STREQ(c.file, (LPCTSTR)app.m_strOpenFile) << (LPCTSTR)CString(c.line);
    }
}

TEST(CommandLine, ExitCodeIsTheConsoleRunsWhenAboveZero)
{
    CMFCApplication1App app;
    EXPECT_EQ(0, app.ExitInstance());
    app.m_nExitCode = 111;
    EXPECT_EQ(111, app.ExitInstance());
    app.m_nExitCode = 0;
    EXPECT_EQ(0, app.ExitInstance());
}
