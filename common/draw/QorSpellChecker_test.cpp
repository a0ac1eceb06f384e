// The spell checker on small dictionaries written for each case, and the
// fixture that the hunspell comparison on the Linux side uses.
#include <gtest/gtest.h>
#include "QorSpellChecker.h"
#include "CoreTestUtil.h"
#include "AfxCodePage.h"
#include <string>

namespace {

CString SpellFixture(LPCWSTR name)
{
    CString path = CString(KELMIO_TESTDATA "/toolkit/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

class SpellTest : public ::testing::Test
{
protected:
    // Writes the three files (an empty text writes no user dictionary) and
    // opens them.
    bool OpenWith(const std::string& dic, const std::string& aff, const std::string& user = std::string())
    {
        EXPECT_TRUE(coretest::WriteAll(dir.File(L"t.dic"), dic));
        EXPECT_TRUE(coretest::WriteAll(dir.File(L"t.aff"), aff));
        CString userPath;
        if (!user.empty()) {
            userPath = dir.File(L"user.dic");
            EXPECT_TRUE(coretest::WriteAll(userPath, user));
        }
        return checker.Open(dir.File(L"t.aff"), dir.File(L"t.dic"), userPath);
    }

    coretest::TempDir dir{L"kelmio_spell"};
    CQorSpellChecker checker;
};

} // namespace

TEST_F(SpellTest, CaseSensitivityAndTheEmptyWord)
{
    ASSERT_TRUE(OpenWith("1\nHaus\n", ""));
    EXPECT_TRUE(checker.GetLoaded());
    // Case-sensitive first: an accepted word is cached, and the cache
    // compares exactly, whatever the caller asks for.
    EXPECT_TRUE(checker.Spell(L"Haus", true));
    EXPECT_FALSE(checker.Spell(L"haus", true));
    EXPECT_TRUE(checker.Spell(L"haus", false));
    EXPECT_TRUE(checker.Spell(L"", true));
    EXPECT_FALSE(checker.Spell(L"Maus", false));
    // The count line is no word.
    EXPECT_FALSE(checker.Spell(L"1", true));
}

TEST_F(SpellTest, DictionaryLines)
{
    ASSERT_TRUE(OpenWith("3\n Maus\n\tBaum\nHaus/AB\r\n\nT\xC3\xBCr\n", ""));
    CNoxArray<CQorSpellChecker::Dictionarentry> dic = checker.GetDictionary();
    ASSERT_EQ(2, dic.GetSize());
    EXPECT_EQ(CString(L"Haus"), dic[0].word);
    EXPECT_EQ(CString(L"AB"), dic[0].flags);
    // Read as UTF-8, the default without a SET line.
    EXPECT_EQ(CString(L"T\u00FCr"), dic[1].word);
    EXPECT_TRUE(checker.Spell(L"Haus", true));
    EXPECT_FALSE(checker.Spell(L"Maus", true));
    EXPECT_FALSE(checker.Spell(L"Baum", true));
}

TEST_F(SpellTest, LastWordOfOneLetterWithoutLineFeed)
{
    ASSERT_TRUE(OpenWith("2\nHaus\nA", ""));
    EXPECT_TRUE(checker.Spell(L"A", true));
    EXPECT_TRUE(checker.Spell(L"Haus", true));
}

TEST_F(SpellTest, MissingAffixFileUnloadsButTheCacheStays)
{
    ASSERT_TRUE(OpenWith("2\nHaus\nTisch\n", ""));
    EXPECT_TRUE(checker.Spell(L"Haus", true));
    EXPECT_FALSE(checker.Open(dir.File(L"missing.aff"), dir.File(L"t.dic"), CString()));
    EXPECT_FALSE(checker.GetLoaded());
    EXPECT_TRUE(checker.Spell(L"Haus", true));
    EXPECT_FALSE(checker.Spell(L"Tisch", true));
    EXPECT_FALSE(checker.Open(dir.File(L"t.aff"), dir.File(L"missing.dic"), CString()));
    EXPECT_FALSE(checker.GetLoaded());
    checker.ClearCache();
    EXPECT_FALSE(checker.Spell(L"Haus", true));
}

TEST_F(SpellTest, PrefixRuleWithoutAddTextGivesAnAnswer)
{
    // The rule's line ends after its strip field: it adds nothing.
    ASSERT_TRUE(OpenWith("1\nHaus/P\n", "PFX P Y 1\nPFX P 0\n"));
    EXPECT_FALSE(checker.Spell(L"Hausboot", true));
    EXPECT_TRUE(checker.Spell(L"Haus", true));
}

TEST_F(SpellTest, AffixBlocksCommentsAndReplacements)
{
    // No empty line between the blocks: the SFX header is a rule of the
    // PFX block. Comment lines neither end a block nor count.
    ASSERT_TRUE(OpenWith("1\nklar/US\n", "PFX U Y 1\n# mitten im Block\nPFX U 0 un .\nSFX S Y 1\n"
                                       "SFX S 0 es .\n\nPFX V Y 1\nPFX V 0 -x .\nPFX V 0 ab/Q .\n\n"
                                       "REP 2\nREP ss \xC3\x9F\nREP ae a e\n"));
    CNoxArray<CQorSpellChecker::Affix> affixes = checker.GetAffixes();
    ASSERT_EQ(3, affixes.GetSize());
    EXPECT_EQ(CString(L"PFX"), affixes[0].type);
    EXPECT_EQ(CString(L"un"), affixes[0].add);
    EXPECT_EQ(CString(L".$"), affixes[0].condition);
    EXPECT_TRUE(affixes[0].crossProduct);
    EXPECT_EQ(CString(L"SFX"), affixes[1].type);
    EXPECT_EQ(CString(L"S"), affixes[1].flag);
    EXPECT_EQ(CString(L"Y"), affixes[1].strip);
    EXPECT_EQ(CString(L"1"), affixes[1].add);
    EXPECT_EQ(CString(L"$"), affixes[1].condition);
    EXPECT_EQ(CString(L"es"), affixes[2].add);
    // The PFX rules that add "-x" and "ab/Q" are left out.
    CNoxArray<CQorSpellChecker::ReplaceInfo> rep = checker.GetReplacements();
    ASSERT_EQ(2, rep.GetSize());
    EXPECT_EQ(CString(L"ss"), rep[0].from);
    EXPECT_EQ(CString(L"\u00DF"), rep[0].to) << "the affix file is read as UTF-8";
    EXPECT_EQ(CString(L"a e"), rep[1].to);
}

TEST_F(SpellTest, UserDictionaryReadAndAppended)
{
    ASSERT_TRUE(OpenWith("1\nHaus\n", "", "Qwx\n\nZyk\n"));
    EXPECT_TRUE(checker.Spell(L"Qwx", true));
    EXPECT_FALSE(checker.Spell(L"qwx", false));
    checker.AddUserDictionaryEntry(L"Zyk");
    checker.AddUserDictionaryEntry(L"Stra\u00DFe");
    EXPECT_EQ(std::string("Qwx\n\nZyk\nStra\xDF" "e\r\n"), coretest::ReadAll(dir.File(L"user.dic")));
    EXPECT_TRUE(checker.Spell(L"Stra\u00DFe", true));

    // A user dictionary that does not exist yet is created.
    CQorSpellChecker second;
    CString path = dir.File(L"new_user.dic");
    ASSERT_TRUE(second.Open(dir.File(L"t.aff"), dir.File(L"t.dic"), path));
    second.AddUserDictionaryEntry(L"Neu");
    EXPECT_EQ(std::string("Neu\r\n"), coretest::ReadAll(path));
    EXPECT_TRUE(second.Spell(L"Neu", true));
}

TEST_F(SpellTest, SuggestAnswersFalseAndLeavesTheList)
{
    ASSERT_TRUE(OpenWith("1\nHaus\n", ""));
    CNoxArray<CString> list;
    list.Add(L"bleibt");
    EXPECT_FALSE(checker.Suggest(L"Hsus", list));
    ASSERT_EQ(1, list.GetSize());
    EXPECT_EQ(CString(L"bleibt"), list[0]);
}

// The affix rules as the file defines them: strip, add and condition, cross
// product, compounds of begin, middle and end parts, forbidden words, words
// that need an affix, case at the beginning of a sentence and in capitals.
// (The verdicts are hunspell's on the same two files.)
TEST_F(SpellTest, AffixRulesCompoundsAndCase)
{
    const std::string aff = "SET UTF-8\nCHECKSHARPS\nCOMPOUNDBEGIN x\nCOMPOUNDMIDDLE y\nCOMPOUNDEND z\n"
                            "COMPOUNDPERMITFLAG c\nONLYINCOMPOUND o\nFORBIDDENWORD d\nNEEDAFFIX h\nKEEPCASE w\n"
                            "COMPOUNDMIN 2\n\n"
                            "PFX U Y 1\nPFX U 0 un .\n\nPFX N N 1\nPFX N 0 ur .\n\n"
                            "SFX A Y 3\nSFX A 0 e [^elr]\nSFX A 0 en [^elr]\nSFX A 0 n e\n\n"
                            "SFX J N 1\nSFX J n ung [bgkp\xC3\x9Fsz]eln\n\n"
                            "SFX p Y 2\nSFX p aus \xC3\xA4user [hH]aus\nSFX p aus \xC3\xA4usern [hH]aus\n\n"
                            "SFX j Y 1\nSFX j 0 0/xoc .\n\nSFX e Y 1\nSFX e 0 0/yoc .\n";
    const std::string dic = "12\nfreundlich/AU\nalt/NA\nregeln/J\nHaus/pj\nt\xC3\xBCr/zo\nArbeits/hj\nzeit/zo\n"
                            "bahn/ezo\nFehlwort/dA\nStra\xC3\x9F" "e\niPod/w\nBahnhof\n";
    ASSERT_TRUE(OpenWith(dic, aff));
    checker.SetCacheEnabled(false);
    struct Case
    {
        const wchar_t* word;
        bool ok;
    } cases[] = {
        {L"freundlich", true},        {L"freundliche", true},     {L"freundlichen", true},
        {L"Freundliche", true},       {L"FREUNDLICHE", true},     {L"freundlichn", false},
        {L"unfreundliche", true},     {L"Unfreundliche", true},   {L"Freundlichkeit", false},
        {L"alt", true},               {L"alte", true},            {L"uralt", true},
        {L"uralte", false},           {L"regeln", true},          {L"regelung", true},
        {L"Regelung", true},          {L"regelungen", false},     {L"Haus", true},
        {L"H\u00E4user", true},       {L"H\u00E4usern", true},    {L"haus", false},
        {L"Haust\u00FCr", true},      {L"haust\u00FCr", false},   {L"HAUST\u00DCR", true},
        {L"Arbeitszeit", true},       {L"Arbeits", false},        {L"T\u00FCr", false},
        {L"Hausbahn", true},          {L"Hausbahnt\u00FCr", true}, {L"Bahnt\u00FCr", false},
        {L"Fehlwort", false},         {L"Fehlworte", false},      {L"Stra\u00DFe", true},
        {L"STRASSE", true},           {L"Strasse", false},        {L"iPod", true},
        {L"IPOD", false},             {L"Ipod", false},           {L"Bahnhof", true},
        {L"bahnhof", false},          {L"BAHNHOF", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, checker.Spell(c.word, true)) << c.word;
    // Without case sensitivity a word may be written in any case.
    EXPECT_TRUE(checker.Spell(L"bahnhof", false));
    EXPECT_TRUE(checker.Spell(L"haust\u00FCr", false));
    EXPECT_TRUE(checker.Spell(L"ipod", false));
    EXPECT_FALSE(checker.Spell(L"Strasse", false));
}

// A word list and affix file without SET that are not valid UTF-8 are read
// as code page 1252; valid UTF-8 without SET stays UTF-8.
TEST_F(SpellTest, SingleByteFilesWithoutSet)
{
    ASSERT_TRUE(OpenWith("3\nGr\xF6\xDF" "e\n\xD6l/A\n\xDC" "bel\n", "SFX A Y 1\nSFX A 0 \xE9 .\n"));
    CNoxArray<CQorSpellChecker::Dictionarentry> entries = checker.GetDictionary();
    ASSERT_EQ(3, entries.GetSize());
    EXPECT_EQ(CString(L"Gr\u00F6\u00DFe"), entries[0].word);
    EXPECT_TRUE(checker.Spell(L"Gr\u00F6\u00DFe", true));
    EXPECT_TRUE(checker.Spell(L"\u00D6l", true));
    EXPECT_TRUE(checker.Spell(L"\u00D6l\u00E9", true));
    EXPECT_TRUE(checker.Spell(L"\u00DCbel", true));
    EXPECT_FALSE(checker.Spell(L"Gr\u00F6sse", true));

    CQorSpellChecker utf8;
    ASSERT_TRUE(coretest::WriteAll(dir.File(L"u.dic"), "1\n\xC3\x9C" "bel\n"));
    ASSERT_TRUE(utf8.Open(dir.File(L"t.aff"), dir.File(L"u.dic"), CString()));
    EXPECT_TRUE(utf8.Spell(L"\u00DCbel", true));
}

// Files that another program holds open for reading are read all the same.
TEST_F(SpellTest, FilesOpenElsewhereAreRead)
{
    ASSERT_TRUE(coretest::WriteAll(dir.File(L"t.dic"), "1\nHaus/S\n"));
    ASSERT_TRUE(coretest::WriteAll(dir.File(L"t.aff"), "SFX S Y 1\nSFX S 0 es .\n"));
    HANDLE handles[2];
    int n = 0;
    for (LPCWSTR name : {L"t.dic", L"t.aff"})
        handles[n++] = ::CreateFileW(dir.File(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, handles[0]);
    EXPECT_NE(INVALID_HANDLE_VALUE, handles[1]);
    EXPECT_TRUE(checker.Open(dir.File(L"t.aff"), dir.File(L"t.dic"), CString()));
    EXPECT_TRUE(checker.Spell(L"Hauses", true));
    for (HANDLE h : handles)
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
}

TEST(SpellFixture, SuffixesOfTheFixture)
{
    CQorSpellChecker checker;
    ASSERT_TRUE(checker.Open(SpellFixture(L"spell_fixture.aff"), SpellFixture(L"spell_fixture.dic"), CString()));
    struct Case
    {
        const wchar_t* word;
        bool ok;
    } cases[] = {{L"Hauses", true}, {L"Tische", true}, {L"Tisches", true}, {L"Tischen", false},
                 {L"Hausx", false}, {L"Maus", true},   {L"Mause", false},  {L"Tis", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, checker.Spell(c.word, true)) << c.word;
}

// Run by the hunspell comparisons (KELMIO_SPELL_OUT names the file): the
// words of a list (UTF-8, one a line) that the checker rejects, one a line
// in UTF-8. The fixture's dictionary and list unless KELMIO_SPELL_AFF,
// KELMIO_SPELL_DIC and KELMIO_SPELL_WORDS name others.
TEST(SpellFixture, WriteRejectedWords)
{
    const wchar_t* out = _wgetenv(L"KELMIO_SPELL_OUT");
    if (!out)
        GTEST_SKIP() << "runs in the hunspell comparison only";
    const wchar_t* aff = _wgetenv(L"KELMIO_SPELL_AFF");
    const wchar_t* dic = _wgetenv(L"KELMIO_SPELL_DIC");
    const wchar_t* list = _wgetenv(L"KELMIO_SPELL_WORDS");
    CQorSpellChecker checker;
    ASSERT_TRUE(checker.Open(aff ? CString(aff) : SpellFixture(L"spell_fixture.aff"),
                             dic ? CString(dic) : SpellFixture(L"spell_fixture.dic"), CString()));
    std::string words = coretest::ReadAll(list ? CString(list) : SpellFixture(L"spell_words.txt"));
    ASSERT_FALSE(words.empty());
    std::string rejected;
    size_t start = 0;
    while (start < words.size()) {
        size_t end = words.find('\n', start);
        if (end == std::string::npos)
            end = words.size();
        std::string word = words.substr(start, end - start);
        start = end + 1;
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        const std::wstring wide = AfxCodePageToWide(word.data(), (int)word.size(), CP_UTF8);
        if (!word.empty() && !checker.Spell(CString(wide.c_str()), true))
            rejected += word + "\n";
    }
    ASSERT_TRUE(coretest::WriteAll(out, rejected));
}

// The distribution's German dictionary (hunspell-de-de, UTF-8 by its SET
// line): words with umlauts and "ß", inflected and compound words are
// accepted, misspelt ones refused.
TEST(SpellDebianGerman, UmlautWordsOfTheSystemDictionary)
{
    const CString aff = L"Z:\\usr\\share\\hunspell\\de_DE.aff", dic = L"Z:\\usr\\share\\hunspell\\de_DE.dic";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(dic)) << "hunspell-de-de is installed with the tools";
    CQorSpellChecker checker;
    ASSERT_TRUE(checker.Open(aff, dic, CString()));
    struct Case
    {
        const wchar_t* word;
        bool ok;
    } cases[] = {
        {L"Gr\u00F6\u00DFe", true},  {L"\u00D6l", true},        {L"\u00C4pfel", true},     {L"\u00DCbel", true},
        {L"Stra\u00DFe", true},      {L"\u00C4rger", true},     {L"M\u00FCller", true},    {L"s\u00FC\u00DF", true},
        {L"Gr\u00F6sse", false},     {L"Oel", false},           {L"\u00C4pfle", false},    {L"\u00DCbbel", false},
        {L"Gr\u00F6\u00DFeq", false},   {L"\u00C4pful", false},     {L"Gr\u00F6se", false},
        {L"Strasse", false},         {L"freundliche", true},    {L"pers\u00F6nliche", true},
        {L"\u00FCberspringt", true}, {L"Ger\u00E4teformat", true}, {L"ger\u00E4teformat", false},
        {L"Arbeitszeit", true},      {L"Arbeitzeit", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, checker.Spell(c.word, true)) << c.word;
}
