/*
 * Tests the settings against the real registry of the current user. The helpers read and write
 * profile keys directly, so that what CNoxSettings stores and what it accepts are checked apart
 * from each other. FillStoredFields gives an object recognisable values and AllFields flattens it
 * into a list for comparison. NoxSettingsProfile gives each test a profile key of its own, while
 * the NoxSettingsDefault tests change the shared "DEFAULT" profile and therefore run only when an
 * environment variable asks for it.
 */
#include <gtest/gtest.h>
#include "NoxSettings.h"
#include <map>
#include <stdio.h>
#include <string>
#include <vector>

namespace {
// Value name to text; the map sorts by name, so comparisons do not depend on the order in which
// the registry lists the values.
typedef std::map<std::wstring, std::wstring> VALUES;

CString ProfileKey(const CString& profile) { return CString(L"Software\\QOR_NOX_SETTINGS\\") + profile; }

// The stored values of the built-in profile, "name=text" in write order.
VALUES DefaultTexts()
{
    VALUES values;
    FILE* f = _wfopen(CString(KELMIO_TESTDATA "/core/nox_settings_default.txt"), L"r");
    EXPECT_NE(nullptr, f);
    if (!f)
        return values;
    char line[256];
    while (fgets(line, sizeof(line), f)) {
        std::string s(line);
        // Line ends are removed, a carriage return included, since they would otherwise count as
        // part of the text.
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // Splits at the first equals sign; lines without one are skipped.
        size_t eq = s.find('=');
        if (eq != std::string::npos)
            values[std::wstring(s.begin(), s.begin() + eq)] = std::wstring(s.begin() + eq + 1, s.end());
    }
    fclose(f);
    return values;
}

// Every value of a profile as text; non-text values and values without their
// terminating zero are marked.
VALUES StoredTexts(const CString& profile)
{
    VALUES values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProfileKey(profile), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        wchar_t data[600] = {};
        // Set anew in each round because the call overwrites the sizes. One character of data is
        // held back, so the zeroed array always ends with a zero: 1200 - 2 = 1198 bytes are
        // offered.
        DWORD chars = 256, bytes = sizeof(data) - sizeof(wchar_t), type = 0;
        if (RegEnumValueW(key, i, name, &chars, nullptr, &type, (BYTE*)data, &bytes) != ERROR_SUCCESS)
            break;
        std::wstring text(data);
        // A properly stored "FALSE" has (5 + 1) x 2 = 12 bytes. The marks make any other form fail
        // the comparison with the expected texts.
        if (type != REG_SZ)
            text = L"<not REG_SZ>";
        else if (bytes != (text.size() + 1) * sizeof(wchar_t))
            text += L"<without zero>";
        values[name] = text;
    }
    RegCloseKey(key);
    return values;
}

void StoreText(const CString& profile, const wchar_t* name, const CString& text)
{
    HKEY key = nullptr;
    // Creates the profile key when it is missing, so a test can store single values without saving
    // a whole profile. A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, ProfileKey(profile), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text.GetString(), (text.GetLength() + 1) * sizeof(wchar_t));
    RegCloseKey(key);
}

// Gives every stored field a value of its own, none of them a default.
void FillStoredFields(CNoxSettings& s, DWORD seed)
{
    COLORREF* colours[] = {
        &s.Col_MainBackground, &s.Col_ClientBackground, &s.Col_BorderColor, &s.Col_TextColor,
        &s.Col_TextDisabledColor, &s.Col_LogoTransColor, &s.Col_LogoBackground, &s.Col_DisabledTextColor,
        &s.Col_MenuPopupColor, &s.Col_MenuPopupHighlight, &s.Col_MenuBorderColor, &s.Col_MenuHighlightColor,
        &s.Col_GridSelColor, &s.Col_GridSelTextColor, &s.Col_StatusTextColor, &s.Col_ActiveArea,
        &s.Col_InactiveArea, &s.Col_HighlightTextColor, &s.Col_Positiv, &s.Col_Pending, &s.Col_Negativ,
    };
    DWORD c = seed;
    // Adds the step for each colour, so all 21 differ: seed 1 gives 0x010204, 0x020407 and so on.
    // A mix-up of two colours in the code under test then shows.
    for (COLORREF* colour : colours)
        *colour = (c += 0x010203);
    s.B_bLogoLeft = false;
    s.B_bLogoTrans = true;
    s.B_bLogoFrame = false;
    // With seed 1 the numbers are -4, 56, 8 and 0x26; the tests below rely on these sums.
    s.N_ClientBorder = -3 - (int)seed;
    s.N_cyHeader = 55 + (int)seed;
    s.N_LogoFrameSize = 7 + (int)seed;
    s.DW_StatustextDrawflags = 0x25 + seed;
}

// Every field, stored or not, for whole-object comparisons.
std::vector<long long> AllFields(CNoxSettings& s)
{
    // The order matters, because tests address entries by index: 0 to 20 are the colours, 27 is
    // N_cxLogo, 32 is N_cyLogoDefault, 33 and 34 are the logo position. A field inserted in
    // between shifts them. The font is not part of the list and is compared through FontOf.
    return {s.Col_MainBackground, s.Col_ClientBackground, s.Col_BorderColor, s.Col_TextColor,
            s.Col_TextDisabledColor, s.Col_LogoTransColor, s.Col_LogoBackground, s.Col_DisabledTextColor,
            s.Col_MenuPopupColor, s.Col_MenuPopupHighlight, s.Col_MenuBorderColor, s.Col_MenuHighlightColor,
            s.Col_GridSelColor, s.Col_GridSelTextColor, s.Col_StatusTextColor, s.Col_ActiveArea,
            s.Col_InactiveArea, s.Col_HighlightTextColor, s.Col_Positiv, s.Col_Pending, s.Col_Negativ,
            s.B_bLogoLeft, s.B_bLogoTrans, s.B_bLogoFrame, (long long)(UINT_PTR)s.pLogoBitmap,
            s.N_ClientBorder, s.N_cyHeader, s.N_cxLogo, s.N_cyLogo, s.N_LogoFrameSize,
            s.DW_StatustextDrawflags, s.N_cxLogoDefault, s.N_cyLogoDefault, s.N_xLogo, s.N_yLogo};
}

LOGFONTW FontOf(CNoxSettings& s)
{
    LOGFONTW lf = {};
    EXPECT_NE(0, s.GetStatustextFont()->GetLogFont(&lf));
    return lf;
}

// Each test process works on a profile of its own, removed again.
class NoxSettingsProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name of the running test makes the key unique, for example
        // KelmioTest_ProfileRoundTrips.
        profile = CString(L"KelmioTest_") + CString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted earlier run may have left, since TearDown did not run then.
        RegDeleteTreeW(HKEY_CURRENT_USER, ProfileKey(profile));
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, ProfileKey(profile)); }
    CString profile;
};
} // namespace

TEST(NoxSettings, ConstructionDefaults)
{
    CNoxSettings s;
    // The test prefix's "DEFAULT" holds the built-in defaults.
    EXPECT_EQ(14742263u, s.Col_MainBackground);
    EXPECT_EQ(0xF0FFFFu, s.Col_GridSelTextColor);
    EXPECT_EQ(0xA8B8FFu, s.Col_Negativ);
    EXPECT_TRUE(s.B_bLogoLeft);
    EXPECT_FALSE(s.B_bLogoTrans);
    EXPECT_EQ(40, s.N_cyHeader);
    EXPECT_EQ(0x8014u, s.DW_StatustextDrawflags);
    EXPECT_EQ(nullptr, s.pLogoBitmap);
    EXPECT_EQ(0, s.N_cxLogo);
    EXPECT_EQ(200, s.N_cxLogoDefault);
    EXPECT_EQ(80, s.N_cyLogoDefault);
    EXPECT_EQ(0, s.N_xLogo);
    EXPECT_EQ(CString(L"1.0.0.3"), s.GetNoxVersion());

    LOGFONTW lf = FontOf(s);
    EXPECT_STREQ(L"Arial", lf.lfFaceName);
    EXPECT_EQ(-25, lf.lfHeight);
    // 700 is the value of FW_BOLD.
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_EQ(0, lf.lfItalic);

    s.SetStatusTextFont(L"Courier New", -13, 400, true);
    lf = FontOf(s);
    EXPECT_STREQ(L"Courier New", lf.lfFaceName);
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_EQ(400, lf.lfWeight);
    EXPECT_NE(0, lf.lfItalic);
}

TEST_F(NoxSettingsProfile, SaveWritesEveryStoredFieldAsText)
{
    CNoxSettings s;
    FillStoredFields(s, 1);
    // The top bit is set, so the stored text must be negative: 0xFF000001 - 2^32 = -16777215.
    s.Col_TextColor = 0xFF000001; // written as the signed 32-bit value
    s.N_cxLogo = 99;              // not stored
    ASSERT_TRUE(s.SaveGlobalSettings(profile));

    VALUES stored = StoredTexts(profile);
    VALUES defaults = DefaultTexts();
    // 21 colours, 3 switches, 3 sizes and the drawing flags make 28. Equal counts together with
    // the name check below prove that both sets of names are the same.
    ASSERT_EQ(28u, defaults.size());
    ASSERT_EQ(defaults.size(), stored.size());
    for (auto& d : defaults)
        EXPECT_EQ(1u, stored.count(d.first)) << d.first.c_str();
    EXPECT_EQ(L"-16777215", stored[L"Col_TextColor"]);
    EXPECT_EQ(L"FALSE", stored[L"B_bLogoLeft"]);
    EXPECT_EQ(L"TRUE", stored[L"B_bLogoTrans"]);
    // From FillStoredFields with seed 1: -3 - 1 = -4, and 0x25 + 1 = 0x26, which is 38 in decimal.
    EXPECT_EQ(L"-4", stored[L"N_ClientBorder"]);
    EXPECT_EQ(L"38", stored[L"DW_StatustextDrawflags"]);
    CString main;
    main.Format(L"%d", (int)s.Col_MainBackground);
    EXPECT_EQ(std::wstring(main.GetString()), stored[L"Col_MainBackground"]);
}

TEST_F(NoxSettingsProfile, ProfileRoundTrips)
{
    CNoxSettings a;
    FillStoredFields(a, 1);
    // If these two were equal, exchanging them while saving or loading would go unnoticed.
    ASSERT_NE(a.Col_StatusTextColor, a.Col_TextColor);
    ASSERT_TRUE(a.SaveGlobalSettings(profile));

    CNoxSettings b;
    // Another seed makes the numbers of b differ from those of a before loading. The switches do
    // not depend on the seed, so B_bLogoLeft is turned by hand.
    FillStoredFields(b, 9);
    b.B_bLogoLeft = true;
    b.N_cxLogo = 11;
    b.N_xLogo = 12;
    b.N_cyLogoDefault = 13;
    ASSERT_TRUE(b.LoadGlobalSettings(profile));
    // The stored fields must come from a; the three replaced entries must still be b's own values.
    std::vector<long long> expected = AllFields(a);
    // the fields without a value keep what b had
    expected[27] = 11; // N_cxLogo
    expected[32] = 13; // N_cyLogoDefault
    expected[33] = 12; // N_xLogo
    EXPECT_EQ(expected, AllFields(b));
    EXPECT_EQ(a.Col_StatusTextColor, b.Col_StatusTextColor);
    EXPECT_EQ(a.Col_TextColor, b.Col_TextColor);

    // Saving over an existing profile replaces its values.
    b.N_cyHeader = 77;
    ASSERT_TRUE(b.SaveGlobalSettings(profile));
    ASSERT_TRUE(a.LoadGlobalSettings(profile));
    EXPECT_EQ(77, a.N_cyHeader);
}

TEST_F(NoxSettingsProfile, ReadsNumberAndSwitchTexts)
{
    // 509 zeros and "42" make 511 characters, the longest text GetKey takes. The next one has 512,
    // which with its zero needs 1026 bytes and no longer fits the buffer of 1024.
    CString longest(L'0', 509);
    longest += L"42"; // 511 characters: still read
    CString tooLong(L'0', 510);
    tooLong += L"42";
    struct Case {
        const wchar_t* name;
        CString text;
    } cases[] = {
        {L"Col_TextColor", L"0x1F4"},         {L"Col_BorderColor", L"1F4h"},
        {L"Col_ActiveArea", L" 0b101 "},      {L"Col_Positiv", L"abc"},
        {L"Col_Pending", L"-1"},              {L"N_cyHeader", L" 41 "},
        {L"B_bLogoLeft", L"TRUE "},           {L"B_bLogoFrame", L"1"},
        {L"B_bLogoTrans", L"yes"},            {L"N_LogoFrameSize", longest},
        {L"N_ClientBorder", tooLong},
    };
    for (const Case& c : cases)
        StoreText(profile, c.name, c.text);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, ProfileKey(profile), 0, KEY_ALL_ACCESS, &key));
    // The four bytes would fit the buffer, so it is the type alone that must make GetKey refuse
    // this value.
    DWORD number = 5;
    RegSetValueExW(key, L"Col_Negativ", 0, REG_DWORD, (const BYTE*)&number, sizeof(number));
    RegCloseKey(key);

    CNoxSettings s;
    FillStoredFields(s, 3);
    // Each switch starts as the opposite of the expected result, so a value that was not read
    // cannot pass.
    s.B_bLogoLeft = false;
    s.B_bLogoFrame = false;
    s.B_bLogoTrans = true;
    COLORREF mainBefore = s.Col_MainBackground, negativBefore = s.Col_Negativ;
    ASSERT_TRUE(s.LoadGlobalSettings(profile));
    // 0x1F4 is accepted with the prefix 0x as well as with the suffix h.
    EXPECT_EQ(0x1F4u, s.Col_TextColor);
    EXPECT_EQ(0x1F4u, s.Col_BorderColor);
    EXPECT_EQ(5u, s.Col_ActiveArea);
    EXPECT_EQ(0u, s.Col_Positiv); // not a number: black
    EXPECT_EQ(0xFFFFFFFFu, s.Col_Pending);
    EXPECT_EQ(41, s.N_cyHeader);
    EXPECT_TRUE(s.B_bLogoLeft);
    EXPECT_TRUE(s.B_bLogoFrame);
    EXPECT_FALSE(s.B_bLogoTrans);
    EXPECT_EQ(42, s.N_LogoFrameSize);
    // The value from FillStoredFields with seed 3: -3 - 3 = -6.
    EXPECT_EQ(-6, s.N_ClientBorder);          // too long: kept
    EXPECT_EQ(negativBefore, s.Col_Negativ);  // not a text: kept
    EXPECT_EQ(mainBefore, s.Col_MainBackground); // missing: kept
}

TEST_F(NoxSettingsProfile, MissingProfileChangesNothing)
{
    CNoxSettings s;
    FillStoredFields(s, 4);
    s.N_xLogo = 3;
    std::vector<long long> before = AllFields(s);
    EXPECT_FALSE(s.LoadGlobalSettings(profile));
    EXPECT_EQ(before, AllFields(s));
    // A failed load must not create the key either.
    EXPECT_TRUE(StoredTexts(profile).empty());
}

TEST(NoxSettings, SaveFailsWhenTheKeyCannotBeOpened)
{
    CNoxSettings s;
    // Registry key names are limited to 255 characters, so creating the key fails and the
    // following open does too.
    CString tooLong(L'x', 300); // longer than a key name may be
    EXPECT_FALSE(s.SaveGlobalSettings(tooLong));
    EXPECT_FALSE(s.LoadGlobalSettings(tooLong));
}

TEST_F(NoxSettingsProfile, ResetColorsKeepsSizesAndSwitches)
{
    CNoxSettings a;
    FillStoredFields(a, 2);
    ASSERT_TRUE(a.SaveGlobalSettings(profile));
    CNoxSettings s;
    ASSERT_TRUE(s.LoadGlobalSettings(profile));
    s.ResetColors();
    // The constructor loads "DEFAULT", which may hold other colours, so the object for comparison
    // is reset as well.
    CNoxSettings fresh;
    fresh.ResetColors();
    std::vector<long long> expected = AllFields(fresh);
    std::vector<long long> got = AllFields(s);
    // The first 21 entries of AllFields are the colours.
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(expected[i], got[i]) << i;
    EXPECT_EQ(0xE0F2F7u, s.Col_MainBackground);
    EXPECT_EQ(0xF0FFFFu, s.Col_GridSelTextColor);
    // The sizes and flags come from seed 2: 55 + 2 = 57 and 0x25 + 2 = 0x27.
    EXPECT_EQ(57, s.N_cyHeader);
    EXPECT_FALSE(s.B_bLogoLeft);
    EXPECT_EQ(0x27u, s.DW_StatustextDrawflags);
}

TEST(NoxSettings, CopyFromCopiesAllButTheLogoPosition)
{
    CBitmap logo;
    CNoxSettings source;
    FillStoredFields(source, 5);
    source.pLogoBitmap = &logo;
    source.N_cxLogo = 120;
    source.N_cyLogo = 60;
    source.N_cxLogoDefault = 210;
    source.N_cyLogoDefault = 90;
    source.N_xLogo = 31;
    source.N_yLogo = 32;
    source.SetStatusTextFont(L"Courier New", -13, 400, true);
    HGDIOBJ sourceFont = source.GetStatustextFont()->GetSafeHandle();

    CNoxSettings target;
    target.N_xLogo = 1;
    target.N_yLogo = 2;
    target.CopyFrom(&source);
    std::vector<long long> expected = AllFields(source);
    // The logo position is not copied, so the target keeps its 1 and 2.
    expected[33] = 1;
    expected[34] = 2;
    EXPECT_EQ(expected, AllFields(target));

    // Copying must leave the source's font handle alone, and the target must get a different
    // handle with the same description. A shared handle would be deleted twice.
    EXPECT_EQ(sourceFont, source.GetStatustextFont()->GetSafeHandle());
    LOGFONTW lf = FontOf(source);
    EXPECT_STREQ(L"Courier New", lf.lfFaceName);
    EXPECT_NE(sourceFont, target.GetStatustextFont()->GetSafeHandle());
    lf = FontOf(target);
    EXPECT_STREQ(L"Courier New", lf.lfFaceName);
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_NE(0, lf.lfItalic);

    std::vector<long long> before = AllFields(target);
    target.CopyFrom(nullptr);
    EXPECT_EQ(before, AllFields(target));
}

// The built-in profile is shared by every process of the test prefix, so
// these run one after the other inside NoxSettings.DefaultProfileInRegistry,
// which sets KELMIO_DEFAULT_PROFILE and checks the key from the Linux side.
class NoxSettingsDefault : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With a null buffer the call returns the size needed, so 0 means that the variable is not
        // set. Skipping in SetUp keeps the test body from running and the shared profile from
        // being changed.
        if (GetEnvironmentVariableW(L"KELMIO_DEFAULT_PROFILE", nullptr, 0) == 0)
            GTEST_SKIP() << "runs inside NoxSettings.DefaultProfileInRegistry";
    }
};

TEST_F(NoxSettingsDefault, GridSelTextColourIsForcedOnConstruction)
{
    { CNoxSettings makesSureDefaultExists; }
    StoreText(L"DEFAULT", L"Col_GridSelTextColor", L"0");
    CNoxSettings s;
    EXPECT_EQ(0xF0FFFFu, s.Col_GridSelTextColor);
    // Only the constructor forces the colour; an explicit load takes the 0 from the registry.
    ASSERT_TRUE(s.LoadGlobalSettings(L"DEFAULT"));
    EXPECT_EQ(0u, s.Col_GridSelTextColor);
    // Puts the built-in value back for the tests that follow: 15794175 is 0xF0FFFF.
    StoreText(L"DEFAULT", L"Col_GridSelTextColor", L"15794175");
}

// Last of the suite: it leaves a freshly created "DEFAULT" behind.
TEST_F(NoxSettingsDefault, ConstructionCreatesMissingDefault)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, ProfileKey(L"DEFAULT"));
    HKEY key = nullptr;
    // Proves that the key is really gone, so the texts found afterwards must come from the
    // constructor.
    ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, ProfileKey(L"DEFAULT"), 0, KEY_READ, &key));
    CNoxSettings first;
    EXPECT_EQ(DefaultTexts(), StoredTexts(L"DEFAULT"));
    CNoxSettings second;
    // Overwrites the stored fields, so that the comparison below can hold only if the load brings
    // all of them back.
    FillStoredFields(second, 6);
    EXPECT_TRUE(second.LoadGlobalSettings(L"DEFAULT"));
    EXPECT_EQ(AllFields(first), AllFields(second));
}
