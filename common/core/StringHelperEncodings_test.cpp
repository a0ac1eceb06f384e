/*
 * Checks the conversions between wide text and bytes, the repair of damaged umlauts, charset
 * names, the scrambling and the Windows version text. Byte results are compared with memcmp where
 * terminators or untouched bytes matter. The version test is the only one that changes the system:
 * it writes build numbers to the registry through BuildNumber, whose destructor puts the old state
 * back, and so needs write access to that key.
 */
#include "StringHelper.h"
#include <gtest/gtest.h>
#include <string.h>
#include <versionhelpers.h>
#include <set>
#include <string>

typedef CStringHelper SH;

TEST(StringHelperEncodings, MakeAnsiBytes)
{
    CString empty;
    char* b = SH::MakeAnsi(empty, true, 1252);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, b[0]);
    delete[] b;

    // The literal is split before "e" because a hex escape takes in every hex digit that follows,
    // and "e" is one.
    CString gruesse = L"Gr\x00FC\x00DF" L"e";
    b = SH::MakeAnsi(gruesse, true, 1252);
    // Five characters give five bytes in this code page; the sixth byte compared is the
    // terminating zero.
    EXPECT_EQ(0, memcmp(b, "\x47\x72\xFC\xDF\x65", 6));
    delete[] b;

    b = SH::MakeAnsi(gruesse, true, 65001);
    // In UTF-8 the two special letters take two bytes each: seven bytes and the zero.
    EXPECT_EQ(0, memcmp(b, "Gr\xC3\xBC\xC3\x9F" "e", 8));
    delete[] b;

    CString euro = L"\x20AC\x00C4\x00D6\x00DC\x00E4\x00F6";
    b = SH::MakeAnsi(euro, true, 1252);
    EXPECT_EQ(0, memcmp(b, "\x80\xC4\xD6\xDC\xE4\xF6", 7));
    delete[] b;

    // What code page 1252 lacks becomes "?", also where it has a look-alike
    // (A with macron, L with stroke, infinity, fullwidth quote and A): a
    // fullwidth quote in a name must not close a quoted value in a file.
    CString lookAlikes = L"\x0100\x0141\x221E=\xFF02\xFF21";
    b = SH::MakeAnsi(lookAlikes, true, 1252);
    EXPECT_STREQ("??" "?=??", b);
    delete[] b;
}

TEST(StringHelperEncodings, ToBufferFillsWithoutTerminator)
{
    // Just four bytes, so that "abcdef" fills it completely and no room for a zero is left.
    char buffer[4];
    memset(buffer, 'x', sizeof buffer);
    SH::ToBuffer(L"abcdef", buffer, 4, true);
    EXPECT_EQ(0, memcmp(buffer, "abcd", 4));
    SH::ToBuffer(L"ab", buffer, 4, true);
    EXPECT_EQ(0, memcmp(buffer, "ab\0\0", 4));
    memset(buffer, 'x', sizeof buffer);
    // Without clear only the two converted bytes are written; both "x" after them must survive.
    SH::ToBuffer(L"\x00E4" L"b", buffer, 4, false);
    EXPECT_EQ(0, memcmp(buffer, "\xE4" "bxx", 4));
    SH::ToBuffer(L"\x0141\xFF02", buffer, 4, true);
    EXPECT_EQ(0, memcmp(buffer, "??\0\0", 4));
    // Size 0 and a null buffer must do nothing, even with clear set. The field is filled with
    // known bytes first so that a stray write would show.
    memset(buffer, 'x', sizeof buffer);
    SH::ToBuffer(L"\x00E4" L"b", buffer, 4, false);
    SH::ToBuffer(L"zz", buffer, 0, true);
    SH::ToBuffer(L"zz", nullptr, 4, true);
    EXPECT_EQ(0, memcmp(buffer, "\xE4" "bxx", 4));
}

TEST(StringHelperEncodings, Utf8AndDamagedUmlauts)
{
    // ConvertUtf8ToUniCode goes back to bytes through the system code page, so the expected text
    // holds only where that is 1252.
    ASSERT_EQ(1252u, GetACP());
    // UTF-8 bytes of "Grüße €" carried as code-page-1252 characters.
    CString carried = CString("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    EXPECT_EQ(L"Gr\x00FC\x00DF" L"e \x20AC", SH::ConvertUtf8ToUniCode(carried).Std());
    EXPECT_EQ(L"", SH::ConvertUtf8ToUniCode(L"").Std());

    struct Case
    {
        const wchar_t *damaged, *repaired;
    } cases[] = {
        {L"\x00C3\x00B6", L"\x00F6"},
        {L"Gr\x00C3\x00BC\x00C3\x0178" L"e", L"Gr\x00FC\x00DF" L"e"},
        {L"\x00C3\x2013l \x00C3\x201E \x00C3\x0153", L"\x00D6l \x00C4 \x00DC"},
        {L"a\x00C2 b", L"ab"},
        {L"caf\x00C3\x00A9 \x00C3\x2030t\x00C3\x00A9 Espa\x00C3\x00B1" L"a", L"caf\x00E9 \x00C9t\x00E9 Espa\x00F1" L"a"},
        {L"plain text", L"plain text"},
    };
    for (const Case& c : cases) {
        // FixUnicodeError takes a reference and changes it, so each case needs its own copy; both
        // the returned text and the copy are checked.
        CString t = c.damaged;
        EXPECT_EQ(c.repaired, SH::FixUnicodeError(t).Std());
        EXPECT_EQ(c.repaired, t.Std());
    }
    // Each damaged form is exactly what a UTF-8 text read as code page 1252 gives.
    CString word = L"\x00F6\x00E4\x00FC\x00D6\x00C4\x00DC\x00DF\x00E1\x00E9\x00E8\x00EA\x00E0\x00E2\x00C9\x00F1";
    CString misread = CString(word.ToNarrow(CP_UTF8).c_str());
    EXPECT_EQ(word.Std(), SH::FixUnicodeError(misread).Std());
    // ... and what the same text read byte for byte (ISO 8859-1) gives.
    const std::string utf8 = word.ToNarrow(CP_UTF8);
    CString bytewise;
    // The unsigned type matters: a signed 0xC3 would be extended to 0xFFC3 on widening. Bytes from
    // 0x80 to 0x9F stay control codes here, which exercises the second group of repairs.
    for (unsigned char b : utf8)
        bytewise += (wchar_t)b;
    EXPECT_EQ(word.Std(), SH::FixUnicodeError(bytewise).Std());
}

TEST(StringHelperEncodings, CodePagesOfCharsetNames)
{
    // Covers dashes, spaces, lower case and the "microsoft" prefix; names that are not in the
    // table, and the empty one, must give 0.
    struct Case
    {
        const wchar_t* name;
        UINT codePage;
    } cases[] = {
        {L"UTF-8", CP_UTF8},      {L" utf-8 ", CP_UTF8},         {L"ISO8859-1", 28591}, {L"ISO-8859-15", 28605},
        {L"iso8859-2", 28592},     {L"microsoft-cp1252", 1252},   {L"CP1251", 1251},     {L"windows-1252", 1252},
        {L"KOI8-R", 20866},        {L"", 0},                      {L"EBCDIC", 0},        {L"UTF-16", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.codePage, SH::CodePageOfCharset(c.name)) << c.name;
}

TEST(StringHelperEncodings, ScrambleIsReversibleAndPositional)
{
    EXPECT_EQ(L"", SH::Encrypt(L"").Std());
    CString aaa = SH::Encrypt(L"aaa");
    ASSERT_EQ(3, aaa.GetLength());
    // Three different characters from three equal ones show that the position enters the shift.
    EXPECT_EQ(3u, (std::set<wchar_t>{aaa.GetAt(0), aaa.GetAt(1), aaa.GetAt(2)}).size());

    CString mixed = L"Hallo W\x00E4lt 42!";
    CString scrambled = SH::Encrypt(mixed);
    EXPECT_EQ(mixed.GetLength(), scrambled.GetLength());
    EXPECT_NE(mixed.Std(), scrambled.Std());
    // Space, umlaut and exclamation mark are in neither alphabet and must stay where they are.
    EXPECT_EQ(L' ', scrambled.GetAt(5));
    EXPECT_EQ(L'\x00E4', scrambled.GetAt(7));
    EXPECT_EQ(L'!', scrambled.GetAt(13));
    EXPECT_EQ(mixed.Std(), SH::Decrypt(scrambled).Std());

    // All 65 characters of the alphabet, three times over: positions beyond 65 make both
    // directions wrap around, in Decrypt from well below zero.
    CString all = L"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-_.";
    CString longer = all + all + all;
    EXPECT_EQ(longer.Std(), SH::Decrypt(SH::Encrypt(longer)).Std());
}

namespace {

const wchar_t kVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Sets the build number that the registry reports and restores it afterwards.
class BuildNumber
{
public:
    // Opening with write access fails without the needed rights. Then m_ok stays false, the
    // destructor does nothing, and the test has to stop at Ok().
    BuildNumber()
    {
        m_ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_READ | KEY_WRITE, &m_key) == ERROR_SUCCESS;
        if (!m_ok)
            return;
        wchar_t buffer[256] = {0};
        // One character less than the buffer holds, so the text stays zero-terminated whatever is
        // stored.
        DWORD type = 0, size = sizeof buffer - sizeof(wchar_t);
        m_had = RegQueryValueExW(m_key, L"CurrentBuild", nullptr, &type, (LPBYTE)buffer, &size) == ERROR_SUCCESS;
        m_old = buffer;
    }
    // Runs as well when an ASSERT leaves the test early. A value that was not there before is
    // deleted, not written back as an empty text.
    ~BuildNumber()
    {
        if (!m_ok)
            return;
        if (m_had)
            Set(m_old);
        else
            RegDeleteValueW(m_key, L"CurrentBuild");
        RegCloseKey(m_key);
    }
    bool Ok() const { return m_ok; }
    // The size of a REG_SZ value is given in bytes and includes the terminating zero.
    bool Set(const std::wstring& build)
    {
        return RegSetValueExW(m_key, L"CurrentBuild", 0, REG_SZ, (const BYTE*)build.c_str(),
                              (DWORD)((build.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

private:
    HKEY m_key = nullptr;
    bool m_ok = false;
    // Whether the value existed at the start; it decides between restoring and deleting.
    bool m_had = false;
    std::wstring m_old;
};

} // namespace

TEST(StringHelperEncodings, WindowsVersionFromBuildNumber)
{
    BuildNumber build;
    ASSERT_TRUE(build.Ok());
    const bool server = IsWindowsServer();

    // Each border is tried with its exact value as well: 22000 and 19000 belong to the newer name.
    ASSERT_TRUE(build.Set(L"22631"));
    EXPECT_EQ(server ? L"Windows Server 11 or later" : L"Windows 11 or later", SH::GetWindowsVersion().Std());
    ASSERT_TRUE(build.Set(L"22000"));
    EXPECT_EQ(server ? L"Windows Server 11 or later" : L"Windows 11 or later", SH::GetWindowsVersion().Std());
    ASSERT_TRUE(build.Set(L"19045"));
    EXPECT_EQ(server ? L"Windows Server 10" : L"Windows 10", SH::GetWindowsVersion().Std());
    ASSERT_TRUE(build.Set(L"19000"));
    EXPECT_EQ(server ? L"Windows Server 10" : L"Windows 10", SH::GetWindowsVersion().Std());

    // Below 19000 the version test decides (this prefix reports 6.1 SP1;
    // a program without a manifest is told 6.2 at most on later systems).
    ASSERT_TRUE(IsWindowsVersionOrGreater(6, 1, 1));
    // Follows the order of the rules in GetWindowsVersion, newest first, because the answer
    // depends on the system that runs the test.
    std::wstring expected = IsWindowsVersionOrGreater(6, 3, 0)   ? (server ? L"Windows Server 2012 R2" : L"Windows 8.1")
                            : IsWindowsVersionOrGreater(6, 2, 0) ? (server ? L"Windows Server 2012" : L"Windows 8 or higher")
                                                                 : (server ? L"Windows Server 2008 R2 SP1" : L"Windows 7 SP1");
    ASSERT_TRUE(build.Set(L"18999"));
    EXPECT_EQ(expected, SH::GetWindowsVersion().Std());
    // A text without leading digits reads as 0 and so takes the same path as a build below 19000.
    ASSERT_TRUE(build.Set(L"not a number"));
    EXPECT_EQ(expected, SH::GetWindowsVersion().Std());
}
