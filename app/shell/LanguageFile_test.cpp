// The language file: import files written by make_translation_fixtures.py
// (run by language_check.py, which reads the built files back with its own
// reader of the database layout) are imported into "Languages.lpk" and
// read by a later start. Without the fixtures the suite skips.
#include "CoreTestUtil.h"
#include "MFCApplication1Dlg.h"
#include "ShellTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
CString FixtureFolder()
{
    wchar_t buf[MAX_PATH] = {};
    return GetEnvironmentVariableW(L"KELMIO_LANGUAGE_FIXTURES", buf, MAX_PATH) ? CString(buf) : CString();
}

class CImportWindow : public CMFCApplication1Dlg
{
public:
    explicit CImportWindow(const CString& shared)
    {
        m_pAppSettings = &m_AppSettings;
        RyVariant value;
        m_AppSettings.Set(L"Path_Share", value.Set(shared));
    }
    UINT ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        m_Boxes.push_back(text.Std() + L" | " + caption.Std() + L" | " + std::to_wstring(flags));
        return IDOK;
    }
    std::vector<std::wstring> m_Boxes;
};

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
