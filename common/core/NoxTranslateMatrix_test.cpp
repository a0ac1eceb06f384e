/*
 * Checks the translation table through its public methods: lookups in both directions, rows with
 * missing columns, duplicate phrases, bad row indexes, reset and copying. Most tests fill a small
 * table, select a language by its column index and compare the result with the expected text. A
 * lookup that fails is recognised by getting the input back.
 */
#include <gtest/gtest.h>
#include "NoxTranslateMatrix.h"

namespace {
// German is the base in column 0 and English is column 1; the nested calls use the row index from
// AddPhrase at once, giving rows 0 and 1.
CNoxTranslateMatrix GermanEnglish()
{
    CNoxTranslateMatrix m;
    m.AddLanguage("DE");
    m.AddLanguage("EN");
    m.AddTranslation(m.AddPhrase("Datei"), "File");
    m.AddTranslation(m.AddPhrase("Bearbeiten"), "Edit");
    return m;
}
} // namespace

TEST(NoxTranslateMatrix, EmptyTableGivesInputBack)
{
    CNoxTranslateMatrix m;
    EXPECT_EQ(0, m.GetCurLanguage());
    EXPECT_EQ(0, m.GetAvailableLanguages()->GetSize());
    EXPECT_TRUE(m.Translate("Datei") == "Datei");
    EXPECT_TRUE(m.GetBasePhrase("File", -1) == "File");
    // A language index without any column is accepted; the lookup then falls back to its input.
    m.SetCurLanguage(3);
    EXPECT_TRUE(m.Translate("Datei") == "Datei");
}

TEST(NoxTranslateMatrix, TranslatesBothWays)
{
    CNoxTranslateMatrix m = GermanEnglish();
    m.SetCurLanguage(1);
    EXPECT_TRUE(m.Translate("Datei") == "File");
    EXPECT_TRUE(m.Translate("Bearbeiten") == "Edit");
    EXPECT_TRUE(m.Translate("datei") == "datei"); // case matters
    EXPECT_TRUE(m.Translate("Ende") == "Ende");
    EXPECT_TRUE(m.GetBasePhrase("File", -1) == "Datei");
    EXPECT_TRUE(m.GetBasePhrase("File", 1) == "Datei");
    EXPECT_TRUE(m.GetBasePhrase("file", 1) == "file");
    EXPECT_TRUE(m.GetBasePhrase("Datei", 0) == "Datei");
    // Column 0 holds only the German texts, so the English word is not found there and comes back
    // unchanged.
    EXPECT_TRUE(m.GetBasePhrase("File", 0) == "File");
    // Neither row reaches column 2, so both are passed over.
    EXPECT_TRUE(m.GetBasePhrase("File", 2) == "File");
    m.SetCurLanguage(0);
    EXPECT_TRUE(m.Translate("Datei") == "Datei");
    EXPECT_TRUE(m.GetBasePhrase("File", -1) == "File");
}

TEST(NoxTranslateMatrix, MissingColumnsAndEmptyTranslations)
{
    CNoxTranslateMatrix m;
    m.AddLanguage("DE");
    m.AddLanguage("EN");
    m.AddLanguage("FR");
    int onlyBase = m.AddPhrase("Hilfe");
    EXPECT_EQ(0, onlyBase);
    int empty = m.AddPhrase("Ende");
    // This creates column 1 with an empty text, which is different from having no column 1 at all.
    m.AddTranslation(empty, "");
    m.SetCurLanguage(1);
    // The row holds only column 0, so the base phrase stands in for the missing text.
    EXPECT_TRUE(m.Translate("Hilfe") == "Hilfe");
    EXPECT_TRUE(m.Translate("Ende").IsEmpty());
    // a row without a column for the language is skipped, even for an empty text
    EXPECT_TRUE(m.GetBasePhrase("", 1) == "Ende");
    EXPECT_TRUE(m.GetBasePhrase("Hilfe", 1) == "Hilfe");
    m.SetCurLanguage(2);
    // The row ends at column 1, so language 2 falls back to the phrase and not to the text of
    // language 1.
    EXPECT_TRUE(m.Translate("Ende") == "Ende");
}

TEST(NoxTranslateMatrix, LaterRowWins)
{
    CNoxTranslateMatrix m;
    m.AddLanguage("DE");
    m.AddLanguage("EN");
    int first = m.AddPhrase("Öffnen");
    int second = m.AddPhrase("Öffnen");
    // Equal phrases are not merged; each call gets a row of its own.
    EXPECT_NE(first, second);
    m.AddTranslation(first, "Open");
    m.AddTranslation(second, "Open...");
    m.AddTranslation(m.AddPhrase("Aufmachen"), "Open");
    m.SetCurLanguage(1);
    EXPECT_TRUE(m.Translate("Öffnen") == "Open...");
    // Rows 0 and 2 both hold this text in column 1; the scan from the end meets row 2 first.
    EXPECT_TRUE(m.GetBasePhrase("Open", -1) == "Aufmachen");
}

TEST(NoxTranslateMatrix, BadRowIndexChangesNothing)
{
    CNoxTranslateMatrix m;
    m.AddLanguage("DE");
    m.AddLanguage("EN");
    int row = m.AddPhrase("Datei");
    // Row 0 is the only one, so -1 and 1 lie just outside the valid range on either side.
    m.AddTranslation(-1, "File");
    m.AddTranslation(row + 1, "File");
    m.SetCurLanguage(1);
    EXPECT_TRUE(m.Translate("Datei") == "Datei");
    EXPECT_TRUE(m.GetBasePhrase("File", -1) == "File");
}

TEST(NoxTranslateMatrix, ResetKeepsLanguages)
{
    CNoxTranslateMatrix m = GermanEnglish();
    m.SetCurLanguage(1);
    m.Reset();
    EXPECT_TRUE(m.Translate("Datei") == "Datei");
    EXPECT_EQ(1, m.GetCurLanguage());
    // ASSERT ends the test on a wrong size, so the element at index 1 is not read from a shorter
    // list.
    ASSERT_EQ(2, m.GetAvailableLanguages()->GetSize());
    EXPECT_TRUE(m.GetAvailableLanguages()->GetAt(1) == "EN");
    // With the rows gone, indexes start again at 0, so row indexes kept from before the reset no
    // longer fit.
    EXPECT_EQ(0, m.AddPhrase("Neu"));
}

TEST(NoxTranslateMatrix, CopiesAreIndependent)
{
    CNoxTranslateMatrix source = GermanEnglish();
    source.SetCurLanguage(1);
    CNoxTranslateMatrix copy(source);
    EXPECT_TRUE(copy.Translate("Datei") == "File");
    copy.AddTranslation(copy.AddPhrase("Ansicht"), "View");
    copy.AddLanguage("FR");
    EXPECT_TRUE(source.Translate("Ansicht") == "Ansicht");
    EXPECT_EQ(2, source.GetAvailableLanguages()->GetSize());
    CNoxTranslateMatrix assigned;
    assigned = copy;
    // Assignment takes the current language along, so the next lookup uses column 1 without
    // another SetCurLanguage.
    EXPECT_EQ(1, assigned.GetCurLanguage());
    EXPECT_TRUE(assigned.Translate("Ansicht") == "View");
}
