// The font dialog over the system's font chooser: it starts on the given
// font, OK hands back the chosen font, Cancel leaves the starting one. The
// chooser is answered by a timer step of the test.
#include "Afx.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>

// Suites named Screen* run only in the screen case of this program.
#define FONTDIALOG_REQUIRE_SCREEN()                                                                             \
    do {                                                                                                        \
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))                                                                  \
            GTEST_SKIP() << "runs in the screen case only";                                              \
    } while (0)

namespace {

// Presses a button of the font chooser once it is open.
bool PressInChooser(UINT button)
{
    HWND chooser = ::FindWindowW(L"#32770", nullptr);
    if (!chooser || !::IsWindowVisible(chooser))
        return false;
    ::PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return true;
}

LOGFONTW StartFont()
{
    LOGFONTW font = {};
    font.lfHeight = -16;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    wcscpy(font.lfFaceName, L"Tahoma");
    return font;
}

} // namespace

TEST(ScreenFontDialog, OkGivesTheFontItStartedOn)
{
    FONTDIALOG_REQUIRE_SCREEN();
    LOGFONTW start = StartFont();
    CFontDialog dialog(&start, CF_SCREENFONTS | CF_EFFECTS);
    EXPECT_TRUE(dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
    // Pressed one tick after the chooser showed: it has taken the font then.
    TestTimerScript steps({[] { return ::FindWindowW(L"#32770", nullptr) != nullptr; },
                           [] { return PressInChooser(IDOK); }});
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(steps.Done());
    LOGFONTW chosen = {};
    dialog.GetCurrentFont(&chosen);
    EXPECT_EQ(CString(L"Tahoma"), CString(chosen.lfFaceName));
    EXPECT_EQ(CString(L"Tahoma"), dialog.GetFaceName());
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_FALSE(dialog.IsItalic());
    EXPECT_FALSE(dialog.IsUnderline());
    EXPECT_FALSE(dialog.IsStrikeOut());
    EXPECT_NEAR(16, std::abs((int)chosen.lfHeight), 1);
    // Twelve points, in tenths.
    EXPECT_NEAR(120, dialog.GetSize(), 10);
}

TEST(ScreenFontDialog, CancelKeepsTheStartingFont)
{
    FONTDIALOG_REQUIRE_SCREEN();
    LOGFONTW start = StartFont();
    start.lfUnderline = 1;
    CFontDialog dialog(&start);
    TestTimerScript steps({[] { return PressInChooser(IDCANCEL); }});
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(steps.Done());
    LOGFONTW after = {};
    dialog.GetCurrentFont(&after);
    EXPECT_EQ(0, memcmp(&start, &after, sizeof(after)));
    EXPECT_TRUE(dialog.IsUnderline());
}

TEST(FontDialog, WithoutStartingFontNoInitFlag)
{
    CFontDialog dialog;
    EXPECT_FALSE(dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
    EXPECT_EQ((DWORD)(CF_EFFECTS | CF_SCREENFONTS), dialog.m_cf.Flags);
    EXPECT_EQ(&dialog.m_lf, dialog.m_cf.lpLogFont);
    EXPECT_EQ(sizeof(CHOOSEFONTW), (size_t)dialog.m_cf.lStructSize);
}
