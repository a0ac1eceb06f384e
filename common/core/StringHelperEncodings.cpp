// CStringHelper: code pages, damaged umlauts, text scrambling, Windows version.
#include "StringHelper.h"
#include <algorithm>
#include <string.h>
#include <versionhelpers.h>

namespace {

// The two 65-character alphabets of the scramble (same characters, two orders).
const wchar_t kPlain[] = L"y3CuhHaRDZkItdzn.lx1-TmQLSGYwbNPKV2jA40BXFgO_csUfq9eoMiW8vE76r5pJ";
const wchar_t kPermuted[] = L"43cnaUYiRNS2QLkEyt5sXBjz8ThJAOK9eWodrxwI7-VF0qvDGfCbpMPH.u_l6mg1Z";
const int kAlphabetSize = 65;
// The shifts below wrap at kAlphabetSize for both tables, so each must have exactly that many
// characters; the + 1 is the terminating zero.
static_assert(sizeof(kPlain) / sizeof(wchar_t) == kAlphabetSize + 1, "plain alphabet");
static_assert(sizeof(kPermuted) / sizeof(wchar_t) == kAlphabetSize + 1, "permuted alphabet");

// Returns -1 for a character outside the alphabet. The test of c is needed because wcschr also
// finds the terminating zero, which would give index 65, one past the last character.
int IndexIn(const wchar_t* alphabet, wchar_t c)
{
    const wchar_t* p = wcschr(alphabet, c);
    return (p && c) ? (int)(p - alphabet) : -1;
}

// UTF-8 forms of letters read as two code-page-1252 characters, in the order
// in which they are repaired.
const struct
{
    // Two characters as they stand in the damaged text. An empty letter deletes the pair: the
    // entry with U+00C2 and a space turns "a", U+00C2, space, "b" into "ab".
    const wchar_t* damaged;
    const wchar_t* letter;
} kRepairs[] = {
    {L"\x00C3\x00B6", L"\x00F6"}, {L"\x00C3\x00A4", L"\x00E4"}, {L"\x00C3\x00BC", L"\x00FC"},
    {L"\x00C3\x2013", L"\x00D6"}, {L"\x00C3\x201E", L"\x00C4"}, {L"\x00C3\x0153", L"\x00DC"},
    {L"\x00C3\x0178", L"\x00DF"}, {L"\x00C2\x0020", L""},       {L"\x00C3\x00A1", L"\x00E1"},
    {L"\x00C3\x00A9", L"\x00E9"}, {L"\x00C3\x00A8", L"\x00E8"}, {L"\x00C3\x00AA", L"\x00EA"},
    {L"\x00C3\x00A0", L"\x00E0"}, {L"\x00C3\x00A2", L"\x00E2"}, {L"\x00C3\x2030", L"\x00C9"},
    {L"\x00C3\x00B1", L"\x00F1"},
    // The same letters read byte for byte (ISO 8859-1), where the second
    // byte is a control code rather than its code page 1252 letter.
    {L"\x00C3\x0096", L"\x00D6"}, {L"\x00C3\x0084", L"\x00C4"}, {L"\x00C3\x009C", L"\x00DC"},
    {L"\x00C3\x009F", L"\x00DF"}, {L"\x00C3\x0089", L"\x00C9"},
};

// Gives an empty text on every failure; ToInt makes 0 of it, and GetWindowsVersion then falls back
// to its version rules.
CString ReadCurrentBuild()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return CString();
    // The size passed is 1024 bytes, which is 512 characters. The 513th stays free for a zero,
    // because registry strings need not be stored with one.
    wchar_t buffer[513] = {0};
    DWORD type = 0, size = 1024;
    LONG rc = RegQueryValueExW(key, L"CurrentBuild", nullptr, &type, (LPBYTE)buffer, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return CString();
    buffer[512] = 0;
    return CString(buffer);
}

} // namespace

// The caller owns the result and must release it with delete[]. It is zero-terminated and not null
// even if the conversion yields no bytes. The unnamed flag has no effect.
char* CStringHelper::MakeAnsi(CString& text, bool /*copy*/, unsigned int codePage)
{
    std::string bytes = AfxWideToCodePage(text.GetString(), text.GetLength(), codePage);
    if (bytes.empty()) {
        int size = text.GetLength() + 1;
        char* empty = new char[(size_t)size];
        memset(empty, 0, (size_t)size);
        return empty;
    }
    char* buffer = new char[bytes.size() + 1];
    memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
    return buffer;
}

CString CStringHelper::FromAnsi(const char* bytes, int length, unsigned int codePage)
{
    if (!bytes || length <= 0)
        return CString();
    // The first call only measures, the second fills. As an explicit length is passed, no
    // terminating zero is counted or written; the CString is set to n characters itself.
    int n = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
    if (n <= 0)
        return CString();
    CString out;
    LPWSTR p = out.GetBufferSetLength(n);
    MultiByteToWideChar(codePage, 0, bytes, length, p, n);
    out.ReleaseBufferSetLength(n);
    return out;
}

// Fills a fixed-size field, not a C string: a text of size bytes or more leaves no terminating
// zero. With clear the rest of the field is zero, without it the old bytes stay.
void CStringHelper::ToBuffer(CString text, char* buffer, int size, bool clear)
{
    if (!buffer || size < 1)
        return;
    if (clear)
        memset(buffer, 0, (size_t)size);
    char* ansi = MakeAnsi(text, true, 1252);
    int n = std::min((int)strlen(ansi), size);
    memcpy(buffer, ansi, (size_t)n);
    delete[] ansi;
}

// For text whose characters are really single UTF-8 bytes. They are turned back into bytes through
// the system code page and then decoded properly, so the text must have been read with that same
// code page.
CString CStringHelper::ConvertUtf8ToUniCode(CString text)
{
    std::string bytes = text.ToNarrow(CP_ACP);
    if (bytes.empty())
        return CString();
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    if (n <= 0)
        return CString();
    CString out;
    LPWSTR p = out.GetBufferSetLength(n);
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), p, n);
    out.ReleaseBufferSetLength(n);
    return out;
}

// Changes the caller's text in place and returns it as well. Each pair is replaced throughout the
// text before the next one is tried.
CString CStringHelper::FixUnicodeError(CString& text)
{
    for (const auto& r : kRepairs)
        text.Replace(r.damaged, r.letter);
    return text;
}

// Returns 0 for an unknown name. Case, dashes, underscores and a leading "microsoft" do not
// matter: "microsoft-cp1252" becomes "CP1252" and gives 1252.
UINT CStringHelper::CodePageOfCharset(CString name)
{
    name.Trim();
    name.MakeUpper();
    name.Remove(L'-');
    name.Remove(L'_');
    if (name.Left(9) == L"MICROSOFT")
        name = name.Mid(9);
    // Names must be entered in the reduced form, upper case without "-" or "_", or they can never
    // match. The whole name is compared, so ISO88591 is not taken for ISO885915.
    static const struct
    {
        const wchar_t* name;
        UINT codePage;
    } kSets[] = {
        {L"UTF8", CP_UTF8},        {L"ISO88591", 28591},  {L"ISO88592", 28592}, {L"ISO88593", 28593},
        {L"ISO88594", 28594},      {L"ISO88595", 28595},  {L"ISO88596", 28596}, {L"ISO88597", 28597},
        {L"ISO88598", 28598},      {L"ISO88599", 28599},  {L"ISO885913", 28603}, {L"ISO885915", 28605},
        {L"KOI8R", 20866},         {L"KOI8U", 21866},     {L"CP1250", 1250},    {L"CP1251", 1251},
        {L"CP1252", 1252},         {L"WINDOWS1252", 1252}, {L"ISCIIDEVANAGARI", 57002},
    };
    for (const auto& set : kSets)
        if (name == set.name)
            return set.codePage;
    return 0;
}

// The shift grows with the position, so equal letters come out different: "a" has index 6 in
// kPlain, and "aaa" takes entries 6, 7 and 8 of kPermuted. Characters outside the alphabet stay,
// but still count as a position.
CString CStringHelper::Encrypt(CString text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        int k = IndexIn(kPlain, text.GetAt(i));
        if (k >= 0)
            text.SetAt(i, kPermuted[(k + i) % kAlphabetSize]);
    }
    return text;
}

CString CStringHelper::Decrypt(CString text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        int k = IndexIn(kPermuted, text.GetAt(i));
        // In C++ the remainder of a negative number is negative, hence the added 65 and the second
        // remainder. With k = 1 and i = 70, -69 leaves -4, which becomes 61; Encrypt gets from
        // there back to (61 + 70) % 65 = 1.
        if (k >= 0)
            text.SetAt(i, kPlain[((k - i) % kAlphabetSize + kAlphabetSize) % kAlphabetSize]);
    }
    return text;
}

// The build number is asked first because the version test can report an older system to a program
// without a manifest. Only builds below 19000, or an unreadable number, reach the rules.
CString CStringHelper::GetWindowsVersion()
{
    const bool server = IsWindowsServer();
    const int build = ToInt(ReadCurrentBuild());
    if (build >= 22000)
        return server ? L"Windows Server 11 or later" : L"Windows 11 or later";
    if (build >= 19000)
        return server ? L"Windows Server 10" : L"Windows 10";

    // Newest first, and within a version the higher service pack first: the test means "this or
    // later", so the first match wins and an older rule placed earlier would hide the newer ones.
    static const struct
    {
        WORD major, minor, servicePack;
        const wchar_t* serverName;
        const wchar_t* workstationName;
    } kRules[] = {
        {6, 3, 0, L"Windows Server 2012 R2", L"Windows 8.1"},
        {6, 2, 0, L"Windows Server 2012", L"Windows 8 or higher"},
        {6, 1, 1, L"Windows Server 2008 R2 SP1", L"Windows 7 SP1"},
        {6, 1, 0, L"Windows Server 2008 R2", L"Windows 7"},
        {6, 0, 2, L"Windows Server 2008 SP2", L"Windows Vista SP2"},
        {6, 0, 1, L"Windows Server 2008 SP1", L"Windows Vista SP1"},
        {6, 0, 0, L"Windows Server 2008", L"Windows Vista"},
        {5, 1, 3, L"Windows XP Server SP3", L"Windows XP SP3"},
        {5, 1, 2, L"Windows XP Server SP2", L"Windows XP SP2"},
        {5, 1, 1, L"Windows XP Server SP1", L"Windows XP SP1"},
        {5, 1, 0, L"Windows XP Server", L"Windows XP"},
    };
    for (const auto& rule : kRules)
        if (IsWindowsVersionOrGreater(rule.major, rule.minor, rule.servicePack))
            return server ? rule.serverName : rule.workstationName;
    return L"Unsupported Windows Version";
}
