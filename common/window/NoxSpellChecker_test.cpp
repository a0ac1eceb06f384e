/*
 * Tests the word list through its public methods, mostly with small files whose exact bytes are
 * written and read back here. The checks look at the stored keys, the entry counts, the saved
 * bytes and the answers of SpellCheck. Two points return throughout: entries keep their order and
 * their text, and lookup ignores letter case. One test works on a large word list named by
 * environment variables and is skipped without them.
 */
#include <gtest/gtest.h>
#include "NoxSpellChecker.h"
#include "NoxFile.h"
#include "TestTempName.h"
#include <stdio.h>
#include <string>

namespace {

CNoxString TempFile(const wchar_t* name) { return CNoxString(TestTempName(L"spell", name).GetString(), 0); }

void WriteBytes(CNoxString path, const std::string& bytes)
{
    // Binary mode keeps line ends and 8-bit characters exactly as given, which the tests of CR LF
    // and of code pages depend on.
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string ReadBytes(CNoxString path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // A file that does not open reads as empty, so a comparison with expected text fails instead
    // of crashing.
    if (!f)
        return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

std::string Key(CNoxSpellChecker& checker, int index)
{
    const CNoxSpellChecker::DicEntry* entry = checker.GetEntry(index);
    // The placeholder stands for a null entry, so a wrong index shows up as a failed comparison.
    return entry ? std::string(entry->word.c_str()) : std::string("<none>");
}

} // namespace

TEST(NoxSpellChecker, ReadsUpToTheFirstEmptyLineAndFindsWordsInAnyCase)
{
    CNoxString path = TempFile(L"fruits.dic");
    // "zitrone" stands after the empty line to show that reading ends there.
    WriteBytes(path, "apfel\nBirne/XY\nkirsche\n\nzitrone\n");
    CNoxSpellChecker checker;
    EXPECT_EQ(3, checker.ReadDictionary(path));
    EXPECT_EQ(3, checker.GetFileEntryCount());
    ASSERT_NE(nullptr, checker.GetEntry(1));
    EXPECT_EQ("birne", Key(checker, 1));
    EXPECT_EQ(2, checker.GetEntry(1)->dataLength);
    EXPECT_EQ(0, checker.GetEntry(0)->dataLength);
    // Index 3 is one past the last entry; like -1 it gives null.
    EXPECT_EQ(nullptr, checker.GetEntry(3));
    EXPECT_EQ(nullptr, checker.GetEntry(-1));
    EXPECT_TRUE(checker.SpellCheck("BIRNE"));
    EXPECT_TRUE(checker.SpellCheck("Apfel"));
    EXPECT_FALSE(checker.SpellCheck("banane"));
    EXPECT_FALSE(checker.SpellCheck("zitrone")) << "the empty line ends the list";

    // Reading the same file again appends its lines once more.
    EXPECT_EQ(6, checker.ReadDictionary(path));
    DeleteFileA(path.c_str());
}

TEST(NoxSpellChecker, SavingWritesTheLinesAsReadWithCrLf)
{
    CNoxString in = TempFile(L"save_in.dic"), out = TempFile(L"save_out.dic");
    // The first line ends in CR LF and the others in LF. The saved file has CR LF throughout, so
    // the line end is not part of the stored line.
    WriteBytes(in, "apfel\r\nBirne/XY\nkirsche\n\nzitrone\n");
    CNoxSpellChecker checker;
    checker.ReadDictionary(in);
    ASSERT_TRUE(checker.SaveDictionary(out));
    // The flags and capitals after reading stay; only the key is lower-cased.
    EXPECT_EQ("apfel\r\nBirne/XY\r\nkirsche\r\n", ReadBytes(out));
    // The folder is meant not to exist, so the file cannot be created and saving reports false.
    EXPECT_FALSE(checker.SaveDictionary(CNoxString("Z:\\kein\\ordner\\da\\x.dic")));
    DeleteFileA(in.c_str());
    DeleteFileA(out.c_str());
}

TEST(NoxSpellChecker, AddedEntriesTakeTheirSortedPlaceAndAreFound)
{
    CNoxSpellChecker checker;
    EXPECT_FALSE(checker.SpellCheck("irgendwas")) << "an empty list knows no word";
    // Ten sorted words: each found in any letter case, a word between two
    // of them is not.
    const char* words[] = {"anker", "berg", "dach", "eimer", "feld", "hafen", "insel", "kanal", "mast", "segel"};
    for (const char* w : words)
        checker.AddEntry(w);
    for (const char* w : words) {
        // The words were added in small letters and are looked up in capitals, so a match needs
        // both sides lower-cased.
        CNoxString upper(w);
        EXPECT_TRUE(checker.SpellCheck(upper.ToUpper())) << w;
    }
    EXPECT_FALSE(checker.SpellCheck("cello"));
    EXPECT_FALSE(checker.SpellCheck("zebra"));

    // Words added later in no order land where they sort; the halving
    // search then finds every one.
    const char* later[] = {"Wal/N", "aal", "gans", "Zelt", "boje", "luke"};
    for (const char* w : later)
        checker.AddEntry(w);
    for (const char* w : later) {
        // The data after "/" is cut off, because SpellCheck takes its whole argument as the word:
        // "Wal" is listed, "Wal/N" is not.
        CNoxString word = CNoxString(w).GetToken("/", false, false, false);
        EXPECT_TRUE(checker.SpellCheck(word)) << w;
    }
    // Strictly ascending keys show both that each word took its sorted place and that none was
    // listed twice.
    for (int i = 1; i < checker.GetEntryCount(); ++i)
        EXPECT_LT(Key(checker, i - 1), Key(checker, i)) << i;
    EXPECT_EQ("aal", Key(checker, 0));
    // The 16 keys end in "wal" and "zelt", so the last but one is "wal", whose data "N" has length
    // 1.
    EXPECT_EQ(1, checker.GetEntry(checker.GetEntryCount() - 2)->dataLength) << "wal/n";
}

TEST(NoxSpellChecker, AnAddedWordInAReadListIsFound)
{
    CNoxString path = TempFile(L"add.dic");
    WriteBytes(path, "apfel\nBirne/XY\nkirsche\nmango\npflaume\nquitte\n");
    CNoxSpellChecker checker;
    ASSERT_EQ(6, checker.ReadDictionary(path));
    // The insert position is found by halving 6 keys: "mango" at 3 is not less than "dattel",
    // "birne" at 1 is less, "kirsche" at 2 is not less, so the result is 2.
    checker.AddEntry("Dattel/S");
    EXPECT_TRUE(checker.SpellCheck("dattel"));
    EXPECT_EQ("dattel", Key(checker, 2));
    // The new entry at 2 lies below the 6 counted ones, so the count rises to 7 although the word
    // did not come from the file.
    EXPECT_EQ(7, checker.GetFileEntryCount()) << "a file line moved one place down";
    CNoxString out = TempFile(L"add_out.dic");
    ASSERT_TRUE(checker.SaveDictionary(out));
    // "Dattel/S" is saved with its capital and its data; only the key was lower-cased.
    EXPECT_EQ("apfel\r\nBirne/XY\r\nDattel/S\r\nkirsche\r\nmango\r\npflaume\r\nquitte\r\n", ReadBytes(out));
    DeleteFileA(path.c_str());
    DeleteFileA(out.c_str());
}

TEST(NoxSpellChecker, RemovingSetEntryDataAndCopies)
{
    CNoxSpellChecker checker;
    for (const char* w : {"a", "b", "c", "d"})
        checker.AddEntry(w);
    // These three calls try the protected first entry, the index equal to the count and a negative
    // index; none may change the list.
    checker.RemoveDictionaryEntry(0);
    checker.RemoveDictionaryEntry(4);
    checker.RemoveDictionaryEntry(-1);
    EXPECT_EQ(4, checker.GetEntryCount()) << "entry 0 and outside indexes stay";
    checker.RemoveDictionaryEntry(2);
    EXPECT_EQ(3, checker.GetEntryCount());
    // "d" has moved from 3 to 2, so an index held by a caller is out of date after a removal.
    EXPECT_EQ("d", Key(checker, 2));
    EXPECT_FALSE(checker.SpellCheck("c"));

    // The entry is replaced where it stands and not sorted in again; "bxx" happens to fit between
    // "a" and "d".
    checker.SetEntryData(1, "Bxx/ABC");
    EXPECT_EQ("bxx", Key(checker, 1));
    EXPECT_EQ(3, checker.GetEntry(1)->dataLength);
    // An index outside the list is ignored and adds no entry.
    checker.SetEntryData(7, "nichts");
    EXPECT_EQ(3, checker.GetEntryCount());

    CNoxSpellChecker copy(checker);
    EXPECT_EQ(3, copy.GetEntryCount());
    // The copy starts without a sorted index, so this search also shows that it builds its own.
    EXPECT_TRUE(copy.SpellCheck("BXX"));
    CNoxSpellChecker assigned;
    assigned = copy;
    EXPECT_EQ("d", Key(assigned, 2));
}

TEST(NoxSpellChecker, DataNamingHeitOrKeitListsTheStem)
{
    // The syllable must stand in the data after "/", not at its start.
    struct Case
    {
        const char* line;
        // The expected keys in list order. A stem sorts before the longer word it begins, so
        // "frei" comes before "freiheit".
        std::vector<std::string> keys;
    } cases[] = {
        {"freiheit/Xheit", {"frei", "freiheit"}},
        {"heiterkeit/Zkeit", {"heiter", "heiterkeit"}},
        {"freiheit/heit", {"freiheit"}},
        {"freiheit/P", {"freiheit"}},
    };
    for (const Case& c : cases) {
        // A new list for each case keeps the stems of one line out of the next. In
        // "heiterkeit/Zkeit" only "keit" is named, so the "heit" inside "heiter" stays.
        CNoxSpellChecker checker;
        checker.AddEntry(c.line);
        std::vector<std::string> keys;
        for (int i = 0; i < checker.GetEntryCount(); ++i)
            keys.push_back(Key(checker, i));
        EXPECT_EQ(c.keys, keys) << c.line;
    }
}

TEST(NoxSpellChecker, AMissingFileLeavesTheList)
{
    CNoxSpellChecker checker;
    checker.AddEntry("wort");
    EXPECT_EQ(1, checker.ReadDictionary(CNoxString("Z:\\gibt\\es\\nicht.dic")));
    // The count is set to the whole list's size even when no file was read, so the word added by
    // hand is counted.
    EXPECT_EQ(1, checker.GetFileEntryCount());
}

// The distribution's German word list read and written back; the ctest
// script compares the lines (spell_dic_check.py).
TEST(NoxSpellCheckerDic, ReadAndSaveTheSystemWordList)
{
    const wchar_t* in = _wgetenv(L"KELMIO_DIC_IN");
    const wchar_t* out = _wgetenv(L"KELMIO_DIC_OUT");
    // Without both paths the test is skipped and not failed, so that an ordinary run needs no word
    // list.
    if (!in || !out)
        GTEST_SKIP() << "run by spell_dic_check.py";
    CNoxSpellChecker checker;
    int count = checker.ReadDictionary(CNoxString(in, 0));
    ASSERT_GT(count, 70000);
    ASSERT_TRUE(checker.SaveDictionary(CNoxString(out, 0)));

    // The list of words (UTF-8, one a line): the rejected ones go to the
    // script, which knows the misspelt ones. Each word in code page 1252
    // gets the same answer.
    const wchar_t* words = _wgetenv(L"KELMIO_DIC_WORDS");
    const wchar_t* rejectedOut = _wgetenv(L"KELMIO_DIC_REJECTED");
    // Once the list's paths are set, these two are required as well.
    ASSERT_TRUE(words && rejectedOut);
    std::string list = ReadBytes(CNoxString(words, 0));
    ASSERT_FALSE(list.empty());
    std::string rejected;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        // The last word may lack a line end, so the end of the text closes it too.
        if (end == std::string::npos)
            end = list.size();
        const std::string word = list.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        // The word's UTF-8 bytes go in unchanged; its code page 1252 form follows below and must
        // get the same answer.
        const bool ok = checker.SpellCheck(CNoxString(word.c_str()));
        if (!ok)
            rejected += word + "\n";
        wchar_t wide[256] = {};
        ::MultiByteToWideChar(CP_UTF8, 0, word.c_str(), -1, wide, 256);
        EXPECT_EQ(ok, checker.SpellCheck(CNoxString(wide, 1252))) << word;
    }
    // Rejected words do not fail the test here; they are written out one to a line for the script
    // to judge.
    WriteBytes(CNoxString(rejectedOut, 0), rejected);
}

// Umlauts in a word list: found in any letter case, in UTF-8 and in code
// page 1252, and an added entry in capitals is found too.
TEST(NoxSpellChecker, UmlautWordsInAnyCaseAndEitherCodePage)
{
    CNoxString path = TempFile(L"umlaut.dic");
    // Some literals are split after a hex escape because the escape would otherwise take in the
    // next letter: "e" and "b" are hex digits too, while "p", "l" and "G" are not.
    WriteBytes(path, "\xC3\x84pfel\nGr\xC3\xB6\xC3\x9F" "e/N\n\xC3\x96l\n\xC3\x9C" "bel\nM\xC3\xBCller/F\n");
    CNoxSpellChecker checker;
    ASSERT_EQ(5, checker.ReadDictionary(path));
    // In code page 1252 the word starts with C4 52. That is not valid UTF-8, so the key is made
    // from 1252, and the loop below must find it as UTF-8.
    checker.AddEntry(CNoxString(L"\u00C4RGER/xy", 1252));
    bool keyed = false;
    for (int i = 0; i < checker.GetEntryCount(); ++i)
        keyed = keyed || Key(checker, i) == "\xC3\xA4rger";
    EXPECT_TRUE(keyed) << "the key is lower-cased UTF-8";
    struct Case
    {
        // Held as wide text so that the same word can be turned into either code page. The last
        // five cases show that umlauts are not matched by plain letters or by "ae" and "ue"
        // spellings, nor "ß" by "ss".
        const wchar_t* word;
        bool ok;
    } cases[] = {
        {L"\u00C4pfel", true}, {L"\u00E4PFEL", true}, {L"\u00D6l", true},      {L"\u00F6L", true},
        {L"\u00DCbel", true},  {L"M\u00DCLLER", true}, {L"Gr\u00F6\u00DFe", true}, {L"\u00E4rger", true},
        {L"\u00C4RGER", true}, {L"Apfel", false},      {L"Oel", false},         {L"Uebel", false},
        {L"Mueller", false},   {L"Gr\u00F6sse", false},
    };
    for (const Case& c : cases) {
        // "MÜLLER" in 1252 holds DC 4C, which is not valid UTF-8, so it is read as 1252; the UTF-8
        // form on the next line gives the same key.
        EXPECT_EQ(c.ok, checker.SpellCheck(CNoxString(c.word, 1252))) << c.word << " (1252)";
        EXPECT_EQ(c.ok, checker.SpellCheck(CNoxString(c.word, CP_UTF8))) << c.word << " (UTF-8)";
    }
    DeleteFileA(path.c_str());
}
