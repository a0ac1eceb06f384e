// The language file: import files written by make_translation_fixtures.py
// (run by language_check.py, which reads the built files back with its own
// reader of the database layout) are imported into "Languages.lpk" and
// read by a later start. Without the fixtures the suite skips.
#include "CoreTestUtil.h"
#include "MFCApplication1Dlg.h"
#include "ShellTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
CString FixtureFolder()
{
    wchar_t buf[MAX_PATH] = {};
    return GetEnvironmentVariableW(L"KELMIO_LANGUAGE_FIXTURES", buf, MAX_PATH) ? CString(buf) : CString();
}

using shelltest::CImportWindow;

CString Tr(CMFCApplication1Dlg& window, const CString& german) { return window.Translate(german); }

std::vector<std::wstring> Languages(CMFCApplication1Dlg& window)
{
    std::vector<std::wstring> out;
    CNoxArray<CNoxString, const CNoxString&>* list = window.m_TranslateMatrix.GetAvailableLanguages();
    for (int i = 0; i < list->GetSize(); ++i)
        out.push_back(CNoxString((*list)[i]).GetUnicode());
    return out;
}

struct ImportBench
{
    CString fixtures = FixtureFolder();
    coretest::TempDir shared{L"kelmio_languages"};
    shelltest::BuildSetup registry;
    void Use(const wchar_t* fixture)
    {
        ASSERT_TRUE(CopyFileW(fixtures + L"\\" + fixture, shared.File(L"Translation.txt"), FALSE)) << fixture;
    }
    CString LanguageFile() { return shared.File(L"Languages.lpk"); }
    void Keep(const wchar_t* name) { CopyFileW(LanguageFile(), fixtures + L"\\" + name, FALSE); }
};
} // namespace

TEST(LanguageFixtures, ImportedFileIsLoadedAtTheNextStartAndTranslates)
{
    if (FixtureFolder().IsEmpty())
        GTEST_SKIP() << "run by language_check.py";
    ImportBench bench;
    bench.Use(L"good.txt");
    {
        CImportWindow window(bench.shared.Path());
        window.ImportTranslations();
        ASSERT_EQ(1u, window.m_Boxes.size());
        EXPECT_EQ(L"Language imported successfully | Import language | 64", window.m_Boxes[0]);
        EXPECT_TRUE(window.m_TranslateMatrix.GetAvailableLanguages()->GetSize() == 0)
            << "the new file takes effect at the next start";
    }
    EXPECT_FALSE(CXFile::Exists(bench.LanguageFile() + L".new")) << "nothing left beside the file";
    bench.Keep(L"good.lpk");

    // The next start.
    CImportWindow window(bench.shared.Path());
    window.LoadTranslations();
    EXPECT_EQ((std::vector<std::wstring>{L"Deutsch", L"English", L"Français"}), Languages(window));
    window.m_TranslateMatrix.SetCurLanguage(1);
    EXPECT_EQ(CString(L"File"), Tr(window, L"Datei"));
    EXPECT_EQ(CString(L"Open"), Tr(window, L"Öffnen"));
    EXPECT_EQ(CString(L"Line one\nline two"), Tr(window, L"Zeile eins\nZeile zwei"));
    EXPECT_EQ(CString(L"Größe"), Tr(window, L"Größe")) << "no English text: the German phrase";
    EXPECT_EQ(CString(L"Nie gespeichert"), Tr(window, L"Nie gespeichert")) << "a negative block is not stored";
    window.m_TranslateMatrix.SetCurLanguage(2);
    EXPECT_EQ(CString(L"L'onglet\tici"), Tr(window, L"Zeile eins\nZeile zwei"));
    EXPECT_EQ(CString(L"Taille"), Tr(window, L"Größe"));

    // Choosing the second language stores its name, translates and checks
    // its menu item.
    window.m_TranslateMatrix.SetCurLanguage(0);
    window.BuildMenu();
    window.OnLanguage(20071);
    CNoxMenu::CNoxMenuItem* item = window.m_MainAppWindow.GetMenu()->GetItemByID(20071);
    ASSERT_NE(nullptr, item);
    window.UpdateMenuItemState(item);
    EXPECT_TRUE(item->bChecked);
    EXPECT_EQ(CString(L"English"), item->csText);
    EXPECT_EQ(CString(L"English"), window.m_strLanguage);
    EXPECT_EQ(CString(L"English"), window.m_AppSettings.Get(L"Language").GetString());
    EXPECT_EQ(1, window.m_nLanguageIndex);
    EXPECT_EQ(CString(L"File"), Tr(window, L"Datei"));
    // A position beyond the list changes nothing.
    window.OnLanguage(20075);
    EXPECT_EQ(CString(L"English"), window.m_strLanguage);
    EXPECT_EQ(1, window.m_nLanguageIndex);
}

TEST(LanguageFixtures, FailedImportLeavesTheOldFileByteForByte)
{
    if (FixtureFolder().IsEmpty())
        GTEST_SKIP() << "run by language_check.py";
    ImportBench bench;
    bench.Use(L"good.txt");
    {
        CImportWindow window(bench.shared.Path());
        window.ImportTranslations();
    }
    std::string before = coretest::ReadAll(bench.LanguageFile());
    ASSERT_FALSE(before.empty());

    bench.Use(L"damaged.txt");
    {
        CImportWindow window(bench.shared.Path());
        window.ImportTranslations();
        ASSERT_EQ(1u, window.m_Boxes.size());
        // The statement that would have been run is the caption.
        EXPECT_EQ(L"Error importing language file | insert into tLanguageData (id, GERMAN, , ENGLISH) values (1, "
                  L"'Datei', '', 'File') | 16",
                  window.m_Boxes[0]);
    }
    EXPECT_EQ(before, coretest::ReadAll(bench.LanguageFile()));
    EXPECT_FALSE(CXFile::Exists(bench.LanguageFile() + L".new"));

    bench.Use(L"no_marker.txt");
    {
        CImportWindow window(bench.shared.Path());
        window.ImportTranslations();
        EXPECT_TRUE(window.m_Boxes.empty()) << "no marker: no message";
    }
    EXPECT_EQ(before, coretest::ReadAll(bench.LanguageFile()));

    // No import file at all: nothing either.
    CXFile::Delete(bench.shared.File(L"Translation.txt"));
    CImportWindow window(bench.shared.Path());
    window.ImportTranslations();
    EXPECT_TRUE(window.m_Boxes.empty());
    EXPECT_EQ(before, coretest::ReadAll(bench.LanguageFile()));
}

TEST(LanguageFixtures, HiddenLanguageInTheMiddleKeepsTheLaterOnesAligned)
{
    if (FixtureFolder().IsEmpty())
        GTEST_SKIP() << "run by language_check.py";
    ImportBench bench;
    bench.Use(L"hidden_middle.txt");
    {
        CImportWindow window(bench.shared.Path());
        window.ImportTranslations();
        ASSERT_EQ(1u, window.m_Boxes.size());
    }
    bench.Keep(L"hidden_middle.lpk");
    CImportWindow window(bench.shared.Path());
    window.LoadTranslations();
    EXPECT_EQ((std::vector<std::wstring>{L"Deutsch", L"English"}), Languages(window));
    window.m_TranslateMatrix.SetCurLanguage(1);
    EXPECT_EQ(CString(L"File"), Tr(window, L"Datei"));
    EXPECT_EQ(CString(L"Open"), Tr(window, L"Öffnen"));
}

namespace
{
CString TranslationFixture(const wchar_t* name)
{
    CString path = CString(KELMIO_TESTDATA "/shell/translation/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

// Copies the fixture as the import file and runs the import in a window of
// its own; returns the boxes it showed.
std::vector<std::wstring> Import(const coretest::TempDir& shared, const wchar_t* fixture)
{
    EXPECT_TRUE(CopyFileW(TranslationFixture(fixture), shared.File(L"Translation.txt"), FALSE)) << fixture;
    CImportWindow window(shared.Path());
    window.ImportTranslations();
    return window.m_Boxes;
}
} // namespace

// A damaged or truncated import that parses without a faulty statement
// still holds no language or no phrase: it is refused with a message, and
// the language file there is stays byte for byte.
TEST(LanguageImport, EmptyOrTruncatedImportIsRefusedAndKeepsTheFile)
{
    coretest::TempDir shared{L"kelmio_languages"};
    CString file = shared.File(L"Languages.lpk");
    ASSERT_EQ((std::vector<std::wstring>{L"Language imported successfully | Import language | 64"}),
              Import(shared, L"good.txt"));
    std::string before = coretest::ReadAll(file);
    ASSERT_FALSE(before.empty());

    const struct
    {
        const wchar_t* fixture;
        const wchar_t* box;
    } cases[] = {
        {L"marker_only.txt", L"the import file holds no language"},
        {L"marker_id0.txt", L"the import file holds no language"},
        {L"empty_language_table.txt", L"the import file holds no language"},
        {L"truncated.txt", L"the import file holds no phrase"},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> boxes = Import(shared, c.fixture);
        ASSERT_EQ(1u, boxes.size()) << c.fixture;
        EXPECT_EQ(std::wstring(L"Error importing language file: ") + c.box + L" | Import language | 16", boxes[0])
            << c.fixture;
        EXPECT_EQ(before, coretest::ReadAll(file)) << c.fixture;
        EXPECT_FALSE(CXFile::Exists(file + L".new")) << c.fixture;
    }

    // The loader still finds the languages.
    CImportWindow window(shared.Path());
    window.LoadTranslations();
    EXPECT_EQ((std::vector<std::wstring>{L"Deutsch", L"English"}), Languages(window));
}

// A good import replaces the file only when it is complete and keeps the
// one it replaced as the backup beside it.
TEST(LanguageImport, ReplacedFileIsKeptAsBackup)
{
    coretest::TempDir shared{L"kelmio_languages"};
    CString file = shared.File(L"Languages.lpk");
    Import(shared, L"good.txt");
    std::string first = coretest::ReadAll(file);
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(CXFile::Exists(file + L".bak")) << "nothing to keep before the first import";
    ASSERT_EQ((std::vector<std::wstring>{L"Language imported successfully | Import language | 64"}),
              Import(shared, L"good.txt"));
    EXPECT_EQ(first, coretest::ReadAll(file + L".bak"));
    EXPECT_FALSE(CXFile::Exists(file + L".new"));
}

namespace {
// The names in a folder, sorted.
std::vector<std::wstring> FolderNames(const CString& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(folder + L"\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// The shared folder holds the import file, the language file and, after a
// replacement, its backup: no file of the building of the new one stays.
TEST(LanguageImport, NothingOfTheBuildingStaysInTheSharedFolder)
{
    coretest::TempDir shared{L"kelmio_languages"};
    ASSERT_EQ((std::vector<std::wstring>{L"Language imported successfully | Import language | 64"}),
              Import(shared, L"good.txt"));
    EXPECT_EQ((std::vector<std::wstring>{L"Languages.lpk", L"Translation.txt"}), FolderNames(shared.Path()));
    ASSERT_EQ((std::vector<std::wstring>{L"Language imported successfully | Import language | 64"}),
              Import(shared, L"good.txt"));
    EXPECT_EQ((std::vector<std::wstring>{L"Languages.lpk", L"Languages.lpk.bak", L"Translation.txt"}),
              FolderNames(shared.Path()));
}
