#include "CoreTestUtil.h"
#include "DemoProjectTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "Encryption.h"
#include "ProjectBackups.h"
#include "ProjectStorage.h"
#include "ProjectTestUtil.h"
#include "TextDBStore.h"
#include "XFile.h"
#include <algorithm>
#include <functional>

using seamtest::DialogScript;

namespace {

const wchar_t* const kLoadFailed =
    L"Das Projekt konnte nicht geladen werden oder der Dateityp wird nicht unterst\u00fctzt.";
const wchar_t* const kSaveFailed =
    L"Beim Speichern der Datei ist ein Fehler aufgetreten. Wollen Sie das Protokoll speichern?";
const wchar_t* const kNoPage = L"Es wurden Symbole gefunden, die keiner g\u00fcltigen Projektseite zugeordnet werden "
                               L"k\u00f6nnen.\n\nWie soll verfahren werden?";

// The storage with its hooks recorded; one section writer can be made to
// fail, and the final replace can be refused.
class TestStorage : public CProjectStorage
{
public:
    explicit TestStorage(CProjectMainFrameModel& model) : CProjectStorage(model) {}
    int failSection = -1;
    // Runs on the temporary file once it was written and closed.
    std::function<void(const CString&)> afterWrite;
    std::vector<CString> recent;
    std::vector<CString> saved;
    int loaded = 0, loadFailed = 0, sheetChanged = 0;

protected:
    bool WriteSection(CProjectFile& file, int section) override
    {
        return section != failSection && CProjectStorage::WriteSection(file, section);
    }
    bool WriteTemporaryFile(const CString& written, const CString& path) override
    {
        bool ok = CProjectStorage::WriteTemporaryFile(written, path);
        if (ok && afterWrite)
            afterWrite(written);
        return ok;
    }
    void AddRecentFile(const CString& path) override { recent.push_back(path); }
    void OnProjectSaved(const CString& path) override { saved.push_back(path); }
    void OnProjectLoaded() override { ++loaded; }
    void OnLoadFailed() override { ++loadFailed; }
    void OnSheetChanged() override { ++sheetChanged; }
};

CSymbolContainer* NewSymbol(const wchar_t* name)
{
    CSymbolContainer* s = new CSymbolContainer();
    s->SetName(name);
    s->AddInputPort(L"In", CSymbolContainer::PORT_INT);
    s->AddOutputPort(L"Out", CSymbolContainer::PORT_INT);
    return s;
}

void Place(CProjectMainFrameModel& model, int lid, int page)
{
    CProjectFile::SYMBOLINFO info;
    info.symbol = NewSymbol(L"Block");
    info.LocalID = lid;
    CProjectFile::SYMBOLPAGEREF placement;
    placement.BelongsToPage = page;
    info.placement = &placement;
    model.AddSymbol(info);
}

CProjectFile::WIREDATA Wire(int from, int to)
{
    CProjectFile::WIREDATA w;
    w.StartSymbolLID = from;
    w.OutName = from ? L"Out" : L"";
    w.EndSymbolLID = to;
    w.InName = to ? L"In" : L"";
    return w;
}

// A project of three pages with three symbols, saved as path.
void WriteThreePageProject(const CString& path, int strayPage)
{
    CProjectMainFrameModel model;
    model.m_Project.info.Name = L"Drei Seiten";
    for (const wchar_t* page : {L"Seite 1", L"Seite 2", L"Seite 3"})
        model.m_Project.info.Pages.Add(page);
    Place(model, 1001, 0);
    Place(model, 1002, strayPage);
    Place(model, 1003, 2);
    TestStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, false));
}

std::vector<int> PagesOf(CProjectMainFrameModel& model)
{
    std::vector<int> pages;
    for (INT_PTR i = 0; i < model.m_Project.placements.GetSize(); ++i)
        pages.push_back(model.m_Project.placements[i].BelongsToPage);
    return pages;
}

} // namespace

// The database engine's prompts are counted, never shown.
class ProjectStorage : public projtest::PromptCountingTest
{
};

TEST_F(ProjectStorage, LoadsAProjectAndTakesItsProgId)
{
    projtest::TempDir dir;
    CString path = dir.File(L"demo.vdp");
    edtest::WriteDemoProject(path, 0x21);
    CProjectMainFrameModel model;
    model.m_bModified = true;
    model.TakeSnapshot();
    TestStorage storage(model);
    ASSERT_TRUE(storage.LoadProject(path));
    EXPECT_TRUE(model.m_bLoaded);
    EXPECT_FALSE(model.m_bModified);
    EXPECT_EQ(path, model.m_strProjectPath);
    EXPECT_EQ(0, model.GetSnapshotCount());
    EXPECT_EQ(2, model.m_SymbolIndex.GetSize());
    EXPECT_EQ(1, model.m_Project.wires.GetSize());
    EXPECT_EQ(0x21, model.m_nGlobalProgId);
    EXPECT_EQ(1, storage.loaded);
}

TEST_F(ProjectStorage, TwelveSavesKeepTenRotatingBackups)
{
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CProjectMainFrameModel model;
    TestStorage storage(model);
    // before[n]: the content of P before save n (1-based); save 1 creates it.
    std::vector<CString> before(13);
    for (int n = 1; n <= 12; ++n) {
        if (n > 1) {
            before[n] = dir.File(CStringHelper::Format(L"before%d", n));
            ASSERT_TRUE(CXFile::Copy(path, before[n]));
        }
        model.m_Project.info.Name.Format(L"Stand %d", n);
        model.m_bModified = true;
        ASSERT_TRUE(storage.SaveProject(path, true)) << n;
        EXPECT_FALSE(model.m_bModified);
    }
    for (int b = 0; b < 10; ++b)
        EXPECT_TRUE(CXFile::Exists(CProjectBackups::GetBackupPath(path, b))) << b;
    EXPECT_FALSE(CXFile::Exists(path + L".bk10"));
    EXPECT_TRUE(CXFile::Compare(before[12], CProjectBackups::GetBackupPath(path, 0)));
    EXPECT_TRUE(CXFile::Compare(before[3], CProjectBackups::GetBackupPath(path, 9)));
    EXPECT_FALSE(CXFile::Exists(path + L".tmp"));
    EXPECT_FALSE(CXFile::Exists(path + L".tmp.bkp"));
    EXPECT_EQ(12u, storage.recent.size());
    EXPECT_EQ(path, storage.saved.back());

    CProjectMainFrameModel reread;
    TestStorage reader(reread);
    ASSERT_TRUE(reader.LoadProject(path));
    EXPECT_EQ(L"Stand 12", reread.m_Project.info.Name);
}

TEST_F(ProjectStorage, LooseWiresAreNotSaved)
{
    projtest::TempDir dir;
    CString path = dir.File(L"wires.vdp");
    CProjectMainFrameModel model;
    model.m_Project.info.Pages.Add(L"Seite 1");
    Place(model, 1001, 0);
    Place(model, 1002, 0);
    model.m_Project.wires.Add(Wire(1001, 1002));
    model.m_Project.wires.Add(Wire(1002, 0)); // loose end
    model.m_Project.wires.Add(Wire(1002, 1001));
    TestStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, false));
    EXPECT_EQ(3, model.m_Project.wires.GetSize()) << "the open project keeps its loose wire";

    CProjectMainFrameModel reread;
    TestStorage reader(reread);
    ASSERT_TRUE(reader.LoadProject(path));
    ASSERT_EQ(2, reread.m_Project.wires.GetSize());
    EXPECT_EQ(1001, reread.m_Project.wires[0].StartSymbolLID);
    EXPECT_EQ(1001, reread.m_Project.wires[1].EndSymbolLID);
}

TEST_F(ProjectStorage, SymbolOnNoPageAsksOnce)
{
    projtest::TempDir dir;
    struct
    {
        int strayPage;
        UINT answer;
        int pages;
        std::vector<int> placed;
    } cases[] = {
        {5, 2, 3, {0, 0, 2}},   // "Seite 1"
        {5, 1, 4, {0, 0, 2}},   // "Seite einf.": page 5 does not fit on the new page either
        {3, 1, 4, {0, 3, 2}},   // page 3 fits on the added page
        {1, 1, 3, {0, 1, 2}},   // every symbol on a page: no question
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.strayPage * 10 + (int)c.answer);
        CString path = dir.File(CStringHelper::Format(L"pages%d%d.vdp", c.strayPage, c.answer));
        WriteThreePageProject(path, c.strayPage);
        CProjectMainFrameModel model;
        TestStorage storage(model);
        {
            DialogScript script;
            if (c.strayPage >= 3)
                script.Box(kNoPage, c.answer);
            ASSERT_TRUE(storage.LoadProject(path));
            if (c.strayPage >= 3) {
                ASSERT_EQ(1u, script.asked.size());
                EXPECT_EQ(L"", script.asked[0].strCaption);
                EXPECT_EQ((UINT)MB_ICONQUESTION, script.asked[0].nFlags);
                EXPECT_EQ(L"Seite einf.", script.asked[0].ButtonTexts.at(0));
                EXPECT_EQ(L"Seite 1", script.asked[0].ButtonTexts.at(1));
            }
        }
        EXPECT_EQ(c.pages, (int)model.m_Project.info.Pages.GetSize());
        EXPECT_EQ(c.placed, PagesOf(model));
        EXPECT_EQ(c.strayPage >= 3, model.m_bModified);
        EXPECT_EQ(c.strayPage >= 3 ? 1 : 0, storage.sheetChanged);
    }
}

TEST_F(ProjectStorage, FailedLoadStartsANewProjectWithoutPath)
{
    projtest::TempDir dir;
    CString good = dir.File(L"good.vdp");
    edtest::WriteDemoProject(good);
    CString broken = dir.File(L"broken.vdp");
    coretest::WriteAll(broken, "no project at all");
    // A database file without the project's tables: a reader fails, no box.
    CString empty = dir.File(L"empty.vdp");
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(empty, false));
        ASSERT_TRUE(file.SQL(L"drop table tWireData"));
        file.Close();
    }
    for (const CString& bad : {broken, dir.File(L"missing.vdp"), empty}) {
        SCOPED_TRACE(bad.ToNarrow(CP_UTF8));
        CProjectMainFrameModel model;
        TestStorage storage(model);
        ASSERT_TRUE(storage.LoadProject(good));
        DialogScript script;
        if (bad != empty)
            script.Box(kLoadFailed, IDOK);
        EXPECT_FALSE(storage.LoadProject(bad));
        EXPECT_TRUE(model.m_strProjectPath.IsEmpty()) << "a later save must ask for a path";
        EXPECT_EQ(0, model.m_Project.symbols.GetSize());
        EXPECT_FALSE(model.m_bModified);
        EXPECT_EQ(1, storage.loadFailed);
        if (bad != empty) {
            EXPECT_EQ((UINT)MB_ICONEXCLAMATION, script.asked.at(0).nFlags);
        }
    }
}

TEST_F(ProjectStorage, FailingWriterLeavesProjectAndBackupsAlone)
{
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CProjectMainFrameModel model;
    TestStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, false));
    ASSERT_TRUE(storage.SaveProject(path, false));
    CString copy = dir.File(L"copy"), copyBackup = dir.File(L"copy0");
    ASSERT_TRUE(CXFile::Copy(path, copy));
    ASSERT_TRUE(CXFile::Copy(CProjectBackups::GetBackupPath(path, 0), copyBackup));

    for (int section = 0; section < CProjectStorage::SECTION_COUNT; ++section) {
        SCOPED_TRACE(section);
        model.m_Project.info.Name = L"Neu";
        model.TakeSnapshot(); // modified
        storage.failSection = section;
        DialogScript script;
        script.Box(kSaveFailed, IDNO);
        EXPECT_FALSE(storage.SaveProject(path, true));
        EXPECT_EQ(CString(CProjectStorage::GetWriteErrorText(section)), storage.GetLastError());
        EXPECT_EQ((UINT)(MB_ICONERROR | MB_YESNO), script.asked.at(0).nFlags);
        EXPECT_TRUE(model.m_bModified);
        EXPECT_EQ(section + 1, model.GetSnapshotCount());
        EXPECT_TRUE(CXFile::Compare(copy, path));
        EXPECT_TRUE(CXFile::Compare(copyBackup, CProjectBackups::GetBackupPath(path, 0)));
        EXPECT_FALSE(CXFile::Exists(CProjectBackups::GetBackupPath(path, 2)));
        EXPECT_TRUE(storage.recent.empty());
    }
    EXPECT_EQ(L"Error writing CanOpen data", CString(CProjectStorage::GetWriteErrorText(4)));
}

// Every check between writing and replacing: a temporary file that is
// gone, empty or no project (the engine reports a commit that could not
// write as done), and a backup that cannot be written. Each is reported as
// a failure and leaves the project file, its backup and the project state.
TEST_F(ProjectStorage, SaveChecksReportFailureInsteadOfSuccess)
{
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CString backup = CProjectBackups::GetBackupPath(path, 0);
    HANDLE held = INVALID_HANDLE_VALUE;
    const struct
    {
        const char* what;
        std::function<void(const CString&)> spoil;
        const wchar_t* error;
    } cases[] = {
        {"gone", [](const CString& tmp) { CXFile::Delete(tmp); }, L"Output file does not exist after writing: "},
        {"empty", [](const CString& tmp) { coretest::WriteAll(tmp, ""); }, L"Output file length = 0: "},
        {"no project", [](const CString& tmp) { coretest::WriteAll(tmp, "kein Projekt"); },
         L"Output file cannot be read back: "},
        {"backup held",
         [&](const CString&) {
             held = ::CreateFileW(backup, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         L"Unable to write the backup "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProjectMainFrameModel model;
        TestStorage storage(model);
        ASSERT_TRUE(storage.SaveProject(path, false));
        ASSERT_TRUE(storage.SaveProject(path, false));
        CString copy = dir.File(L"copy"), copyBackup = dir.File(L"copy0");
        ASSERT_TRUE(CXFile::Copy(path, copy));
        ASSERT_TRUE(CXFile::Copy(backup, copyBackup));
        storage.recent.clear();
        storage.saved.clear();
        model.m_Project.info.Name = L"Ge\u00e4ndert";
        model.TakeSnapshot();
        storage.afterWrite = c.spoil;
        bool saved;
        {
            DialogScript script;
            script.Box(kSaveFailed, IDNO);
            saved = storage.SaveProject(path, true);
        }
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
            held = INVALID_HANDLE_VALUE;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(0, storage.GetLastError().Find(c.error)) << storage.GetLastError().ToNarrow(CP_UTF8);
        EXPECT_TRUE(model.m_bModified);
        EXPECT_EQ(1, model.GetSnapshotCount());
        EXPECT_EQ(path, model.m_strProjectPath);
        EXPECT_TRUE(storage.recent.empty());
        EXPECT_TRUE(storage.saved.empty()) << "the caption stays";
        EXPECT_TRUE(CXFile::Compare(copy, path));
        EXPECT_TRUE(CXFile::Compare(copyBackup, backup));
        CXFile::Delete(copy);
        CXFile::Delete(copyBackup);
    }
}

// A save ends the undo history: the saved state is the oldest one.
TEST_F(ProjectStorage, UndoRightAfterASaveGivesFalse)
{
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CProjectMainFrameModel model;
    Place(model, 1001, 0);
    model.TakeSnapshot();
    Place(model, 1002, 0);
    model.TakeSnapshot();
    Place(model, 1003, 0);
    TestStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, false));
    EXPECT_EQ(0, model.GetSnapshotCount());
    EXPECT_FALSE(model.RestoreSnapshot());
    EXPECT_EQ(3, model.m_SymbolIndex.GetSize()) << "the sheet stays as saved";
    EXPECT_FALSE(model.m_bModified);

    // The autosave's copy keeps the steps, so undo still goes back.
    model.TakeSnapshot();
    Place(model, 1004, 0);
    ASSERT_TRUE(storage.SaveProject(dir.File(L"ProjectAutosave.vdp"), false, true));
    EXPECT_TRUE(model.RestoreSnapshot());
    EXPECT_EQ(3, model.m_SymbolIndex.GetSize());
}

TEST_F(ProjectStorage, FailedReplaceReportsFailureAndKeepsModified)
{
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CProjectMainFrameModel model;
    TestStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, false));
    model.m_Project.info.Name = L"Geändert";
    model.TakeSnapshot();
    // P held open for reading, sharing only reading: it can be copied to
    // its backup but not replaced.
    HANDLE held = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    bool saved;
    {
        DialogScript script;
        script.Box(kSaveFailed, IDNO);
        saved = storage.SaveProject(path, true);
    }
    ::CloseHandle(held);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(model.m_bModified);
    EXPECT_EQ(1, model.GetSnapshotCount());
    EXPECT_TRUE(storage.recent.empty());
    EXPECT_NE(-1, storage.GetLastError().Find(path + L".tmp")) << "the error says where the content is";
    // The written content is complete in P.tmp.
    CProjectMainFrameModel rescued;
    TestStorage reader(rescued);
    ASSERT_TRUE(reader.LoadProject(path + L".tmp"));
    EXPECT_EQ(L"Geändert", rescued.m_Project.info.Name);
}

TEST_F(ProjectStorage, AutosaveCopyLeavesTheProjectState)
{
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CString autosave = dir.File(L"ProjectAutosave.vdp");
    CProjectMainFrameModel model;
    TestStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, true));
    storage.recent.clear();
    storage.saved.clear();
    model.m_Project.info.Name = L"Ungespeichert";
    model.TakeSnapshot();
    model.TakeSnapshot();
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(storage.SaveProject(autosave, false, true));
    EXPECT_TRUE(model.m_bModified);
    EXPECT_EQ(2, model.GetSnapshotCount());
    EXPECT_EQ(path, model.m_strProjectPath);
    EXPECT_TRUE(storage.saved.empty()) << "the caption stays";
    EXPECT_TRUE(storage.recent.empty());
    EXPECT_TRUE(CXFile::Exists(CProjectBackups::GetBackupPath(autosave, 0))) << "the autosave has its own backups";
    EXPECT_FALSE(CXFile::Exists(CProjectBackups::GetBackupPath(path, 0)));
    CProjectMainFrameModel reread;
    TestStorage reader(reread);
    ASSERT_TRUE(reader.LoadProject(autosave));
    EXPECT_EQ(L"Ungespeichert", reread.m_Project.info.Name);
}

TEST_F(ProjectStorage, RestoreBackupSwapsProjectAndBackup)
{
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CProjectMainFrameModel model;
    TestStorage storage(model);
    for (int n = 0; n < 6; ++n) {
        model.m_Project.info.Name.Format(L"Stand %d", n);
        ASSERT_TRUE(storage.SaveProject(path, false));
    }
    CString bk3 = CProjectBackups::GetBackupPath(path, 3);
    CString oldProject = dir.File(L"old"), oldBackup = dir.File(L"old3"), oldBk2 = dir.File(L"old2");
    ASSERT_TRUE(CXFile::Copy(path, oldProject));
    ASSERT_TRUE(CXFile::Copy(bk3, oldBackup));
    ASSERT_TRUE(CXFile::Copy(CProjectBackups::GetBackupPath(path, 2), oldBk2));
    const wchar_t* question = L"Wollen Sie wirklich die aktuelle Projektdatei durch die Wiederherstellung "
                              L"\u00fcberschreiben? Dieser Vorgang ist unumkehrbar.";
    {
        // "Nein" leaves every file as it was.
        DialogScript script;
        script.YesNo(question, IDNO);
        EXPECT_FALSE(storage.RestoreBackup(path, bk3));
        EXPECT_EQ((UINT)MB_YESNO, script.asked.at(0).nFlags);
    }
    EXPECT_TRUE(CXFile::Compare(oldProject, path));
    {
        DialogScript script;
        script.YesNo(question, IDYES);
        EXPECT_TRUE(storage.RestoreBackup(path, bk3));
    }
    EXPECT_TRUE(CXFile::Compare(oldBackup, path));
    EXPECT_TRUE(CXFile::Compare(oldProject, bk3));
    EXPECT_TRUE(CXFile::Compare(oldBk2, CProjectBackups::GetBackupPath(path, 2)));
    EXPECT_FALSE(CXFile::Exists(path + L"tmp"));
    CProjectMainFrameModel restored;
    TestStorage reader(restored);
    ASSERT_TRUE(reader.LoadProject(path));
    EXPECT_EQ(L"Stand 1", restored.m_Project.info.Name);

    // A backup that is not there: the project file is put back.
    {
        DialogScript script;
        script.YesNo(IDYES).Box(L"Fehler beim Wiederherstellen der Projektdatei", IDOK);
        EXPECT_FALSE(storage.RestoreBackup(path, dir.File(L"P.vdp.bk7")));
    }
    EXPECT_TRUE(CXFile::Compare(oldBackup, path));
}

// One save of the project in the folder KELMIO_SAVE_SAMPLE, for the script
// that saves twelve times and compares the backups with its own copies
// (Tests.cmake): the existing project is read, renamed after the step
// KELMIO_SAVE_STEP, and saved over itself.
TEST(ProjectSaveSample, SaveOnce)
{
    wchar_t folder[MAX_PATH] = {}, step[32] = {};
    if (!GetEnvironmentVariableW(L"KELMIO_SAVE_SAMPLE", folder, MAX_PATH) ||
        !GetEnvironmentVariableW(L"KELMIO_SAVE_STEP", step, 32))
        GTEST_SKIP() << "KELMIO_SAVE_SAMPLE or KELMIO_SAVE_STEP not set";
    const CString path = CString(folder) + L"\\P.vdp";
    CProjectMainFrameModel model;
    TestStorage storage(model);
    if (CXFile::Exists(path)) {
        ASSERT_TRUE(storage.LoadProject(path));
    }
    model.m_Project.info.Name = CString(L"Stand ") + step;
    model.m_bModified = true;
    ASSERT_TRUE(storage.SaveProject(path, true));
    EXPECT_FALSE(model.m_bModified);
}

// An exchange file of the first generation opens through the import: the
// project comes from the new file beside it, and that file is the project's
// path from then on. Two of its blocks lie on page 2 of its two pages, so
// the page check asks once; "Seite einf." gives them a third page.
TEST_F(ProjectStorage, OpeningAnExchangeFileShowsTheImportedProject)
{
    projtest::TempDir dir;
    CString fixture = projtest::Fixture(L"exf/project.xml");
    fixture.Replace(L'/', L'\\');
    std::string plain = projtest::ReadAll(fixture);
    ASSERT_FALSE(plain.empty());
    CString exf = dir.File(L"anlage.exf");
    CEncryption cipher(CEncryption::GetDataFileKey());
    ASSERT_TRUE(cipher.SaveCryptFile(exf, true, (BYTE*)&plain[0], (int)plain.size(), false));

    CProjectMainFrameModel model;
    TestStorage storage(model);
    {
        DialogScript script;
        script.Box(kNoPage, 1);
        ASSERT_TRUE(storage.LoadProject(exf));
        EXPECT_EQ(1u, script.asked.size());
    }
    EXPECT_EQ(exf + L".vdp", model.m_strProjectPath);
    EXPECT_TRUE(CXFile::Exists(exf + L".vdp"));
    EXPECT_EQ(1, storage.loaded);
    ASSERT_EQ(3, model.m_Project.info.Pages.GetSize());
    EXPECT_EQ(L"\u00dcbersicht", model.m_Project.info.Pages[0]);
    EXPECT_EQ(L"Pumpen", model.m_Project.info.Pages[1]);
    ASSERT_EQ(3, model.m_Project.symbols.GetSize());
    EXPECT_EQ(3, model.m_SymbolIndex.GetSize());
    std::vector<CString> names;
    for (INT_PTR i = 0; i < model.m_Project.symbols.GetSize(); ++i)
        names.push_back(model.m_Project.symbols[i]->GetName());
    EXPECT_EQ((std::vector<CString>{L"Switch_1", L"And_2", L"Send_3"}), names);
    EXPECT_EQ((std::vector<int>{1, 2, 2}), PagesOf(model));
    EXPECT_GT(model.m_Project.wires.GetSize(), 0);
    EXPECT_TRUE(model.m_bModified) << "the added page is a change";

    // A save goes to the imported project file, never to the exchange file.
    std::string before = projtest::ReadAll(exf);
    ASSERT_TRUE(storage.SaveProject(model.m_strProjectPath, false));
    EXPECT_EQ(before, projtest::ReadAll(exf));
    CProjectMainFrameModel reread;
    TestStorage reader(reread);
    ASSERT_TRUE(reader.LoadProject(exf + L".vdp"));
    EXPECT_EQ(3, reread.m_Project.info.Pages.GetSize());
    EXPECT_EQ(3, reread.m_Project.symbols.GetSize());
}

// A failed save whose error text "Ja" puts on the clipboard, for the
// Linux-side check that reads the clipboard with xclip (Tests.cmake). The
// project file, its backup and the modified flag stay as they were.
TEST(ProjectSaveClipboard, FailingCanOpenWriter)
{
    wchar_t folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KELMIO_SAVE_CLIPBOARD", folder, MAX_PATH))
        GTEST_SKIP() << "KELMIO_SAVE_CLIPBOARD not set";
    const CString path = CString(folder) + L"\\P.vdp";
    CXFile::Delete(path);
    CProjectMainFrameModel model;
    TestStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, false));
    ASSERT_TRUE(storage.SaveProject(path, false));
    const std::string project = projtest::ReadAll(path);
    const std::string backup = projtest::ReadAll(CProjectBackups::GetBackupPath(path, 0));
    model.m_Project.info.Name = L"Neu";
    model.TakeSnapshot();
    storage.failSection = 4;
    {
        DialogScript script;
        script.Box(kSaveFailed, IDYES).Box(IDOK);
        EXPECT_FALSE(storage.SaveProject(path, true));
        EXPECT_EQ(2u, script.asked.size());
    }
    EXPECT_TRUE(model.m_bModified);
    EXPECT_EQ(project, projtest::ReadAll(path));
    EXPECT_EQ(backup, projtest::ReadAll(CProjectBackups::GetBackupPath(path, 0)));
    EXPECT_FALSE(CXFile::Exists(CProjectBackups::GetBackupPath(path, 1)));
    EXPECT_TRUE(storage.recent.empty());
}

namespace {
const wchar_t* const kDiskFull = L"Der Datentr\u00e4ger ist voll. Das Projekt konnte nicht gespeichert werden; die "
                                 L"Projektdatei ist unver\u00e4ndert.";

// Fills the folder's file system to the last byte it takes.
bool FillDisk(const CString& filler)
{
    HANDLE h = ::CreateFileW(filler, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::SetFilePointer(h, 0, nullptr, FILE_END);
    std::string block(65536, 'x');
    for (DWORD size = 65536; size >= 1; size /= 4) {
        DWORD written = 0;
        while (::WriteFile(h, block.data(), size, &written, nullptr) && written == size) {
        }
    }
    ::CloseHandle(h);
    return true;
}

std::vector<std::wstring> FilesIn(const CString& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(folder + L"\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(fd.cFileName);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// Writes half of the image, then fails as a full disk does.
bool FullDiskWriter(const CString& path, const BYTE* data, int length)
{
    coretest::WriteAll(path, std::string((const char*)data, (size_t)(length / 2)));
    ::SetLastError(ERROR_DISK_FULL);
    return false;
}
} // namespace

// A save onto a full disk: KELMIO_FULL_DISK names a folder on a small file
// system that full_disk_check.sh made for this run (with
// KELMIO_FULL_DISK_INJECT the database's writer fails as a full disk does
// instead, where no file system could be made). The disk fills while the
// project is written, or after that, while the backup is copied. Either
// way the project file and its backup stay byte for byte, nothing written
// is left behind, the database layer shows no box of its own and the one
// message says that the disk is full and the project file unchanged.
TEST(ProjectSaveFullDisk, LeavesTheProjectFileAndNoTemporaryFile)
{
    wchar_t folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KELMIO_FULL_DISK", folder, MAX_PATH))
        GTEST_SKIP() << "runs inside ProjectStorage.FullDisk";
    const bool inject = GetEnvironmentVariableW(L"KELMIO_FULL_DISK_INJECT", nullptr, 0) > 0;
    projtest::g_nPrompts = 0;
    CQorFileDB::PROMPTPROC previous = CQorFileDB::SetPromptProc([](LPCWSTR) -> int {
        ++projtest::g_nPrompts;
        return IDOK;
    });
    const CString dir = folder;
    const CString path = dir + L"\\P.vdp", filler = dir + L"\\filler.bin";
    const CString backup = CProjectBackups::GetBackupPath(path, 0);
    for (bool duringBackup : {false, true}) {
        if (inject && duringBackup)
            continue; // the injected writer fails only the database's writes
        SCOPED_TRACE(duringBackup ? "while the backup is copied" : "while the project is written");
        for (const std::wstring& name : FilesIn(dir))
            CXFile::Delete(dir + L"\\" + name.c_str());
        CProjectMainFrameModel model;
        model.m_Project.info.Name = L"Voll";
        for (int i = 0; i < 40; ++i)
            Place(model, 1000 + i, 0);
        TestStorage storage(model);
        ASSERT_TRUE(storage.SaveProject(path, false));
        ASSERT_TRUE(storage.SaveProject(path, false));
        const std::string before = coretest::ReadAll(path), beforeBackup = coretest::ReadAll(backup);
        ASSERT_FALSE(before.empty());
        ASSERT_FALSE(beforeBackup.empty());
        std::vector<std::wstring> files = FilesIn(dir);

        for (int i = 0; i < 40; ++i)
            Place(model, 2000 + i, 0);
        model.m_Project.info.Name = L"Voller";
        model.TakeSnapshot();
        CTextDBStore::PFN_WRITEFILE writer = nullptr;
        if (inject)
            writer = CTextDBStore::SetWriter(&FullDiskWriter);
        else if (duringBackup)
            storage.afterWrite = [&](const CString&) { FillDisk(filler); };
        else
            ASSERT_TRUE(FillDisk(filler));
        bool saved;
        {
            DialogScript script;
            script.Box(kDiskFull, IDOK);
            saved = storage.SaveProject(path, true);
            if (!script.asked.empty()) {
                EXPECT_EQ((UINT)MB_ICONERROR, script.asked.at(0).nFlags);
            }
        }
        if (inject)
            CTextDBStore::SetWriter(writer);
        CXFile::Delete(filler);
        EXPECT_FALSE(saved);
        EXPECT_EQ(0, projtest::g_nPrompts) << "no box of the database layer";
        EXPECT_TRUE(before == coretest::ReadAll(path)) << "the project file is unchanged";
        EXPECT_TRUE(beforeBackup == coretest::ReadAll(backup)) << "its newest backup too";
        std::vector<std::wstring> after = FilesIn(dir);
        EXPECT_EQ(files, after) << "nothing written is left behind";
        EXPECT_TRUE(model.m_bModified);
    }
    CQorFileDB::SetPromptProc(previous);
}

namespace {
const wchar_t* const kKilledSaveVariable = L"KELMIO_KILLED_SAVE";
const wchar_t* const kKilledSaveEvent = L"KelmioKilledSaveHalfCopied";

// A project of its own name with count symbols on page 1.
void MakeProject(CProjectMainFrameModel& model, const wchar_t* name, int count)
{
    model.m_Project.info.Name = name;
    for (int i = 0; i < count; ++i)
        Place(model, 1000 + i, 0);
}

// Copies half of the file, says so and waits to be killed.
bool HalfCopyThenWait(const CString& source, const CString& target)
{
    std::string bytes = coretest::ReadAll(source);
    coretest::WriteAll(target, bytes.substr(0, bytes.size() / 2));
    if (HANDLE said = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, kKilledSaveEvent)) {
        ::SetEvent(said);
        ::CloseHandle(said);
    }
    ::Sleep(INFINITE);
    return false;
}

// The project's name and symbol count as a load gives them; "" when the
// file does not open whole.
std::wstring Opened(const CString& path, int* symbols)
{
    CProjectMainFrameModel model;
    TestStorage storage(model);
    if (!storage.LoadProject(path))
        return L"";
    *symbols = (int)model.m_Project.placements.GetSize();
    return std::wstring(model.m_Project.info.Name.GetString());
}
} // namespace

// The save that ProjectSaveKilled.DuringTheBackupCopy kills: started by it
// as a process of its own, it saves over the project file it was given and
// stops half-way through the copy of the newest backup.
TEST(ProjectSaveKilled, SaveThatWaitsInTheBackupCopy)
{
    wchar_t path[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(kKilledSaveVariable, path, MAX_PATH))
        GTEST_SKIP() << "runs as the child of ProjectSaveKilled.DuringTheBackupCopy";
    CProjectMainFrameModel model;
    MakeProject(model, L"Dritter Stand", 60);
    TestStorage storage(model);
    CProjectBackups::SetCopier(&HalfCopyThenWait);
    storage.SaveProject(path, false);
    ADD_FAILURE() << "the save was not stopped in the backup copy";
}

// A process killed while it copies the project file for the newest backup
// leaves the project file and the backups whole: the half copy stands under
// its temporary name, never under a backup's, and the next save takes it
// away.
TEST(ProjectSaveKilled, DuringTheBackupCopy)
{
    coretest::TempDir dir(L"kelmio_killed_save");
    const CString path = dir.File(L"P.vdp");
    const CString bk0 = CProjectBackups::GetBackupPath(path, 0), bk1 = CProjectBackups::GetBackupPath(path, 1);
    {
        CProjectMainFrameModel first, second;
        MakeProject(first, L"Erster Stand", 20);
        MakeProject(second, L"Zweiter Stand", 40);
        TestStorage a(first), b(second);
        ASSERT_TRUE(a.SaveProject(path, false));
        ASSERT_TRUE(b.SaveProject(path, false));
    }
    const std::string project = coretest::ReadAll(path), backup = coretest::ReadAll(bk0);
    ASSERT_FALSE(project.empty());
    ASSERT_FALSE(backup.empty());
    ASSERT_EQ((std::vector<std::wstring>{L"P.vdp", L"P.vdp.bk0"}), FilesIn(dir.Path()));

    HANDLE said = ::CreateEventW(nullptr, TRUE, FALSE, kKilledSaveEvent);
    ASSERT_NE(nullptr, said);
    ::ResetEvent(said);
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(exe) + L"\" --gtest_filter=ProjectSaveKilled.SaveThatWaitsInTheBackupCopy";
    ::SetEnvironmentVariableW(kKilledSaveVariable, path);
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    BOOL started = ::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableW(kKilledSaveVariable, nullptr);
    ASSERT_TRUE(started);
    HANDLE waits[2] = {said, pi.hProcess};
    DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, 60000);
    // Killed as a power cut or the task manager kills: no clean-up runs.
    ::TerminateProcess(pi.hProcess, 9);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pi.hProcess, 30000));
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(said);
    ASSERT_EQ(WAIT_OBJECT_0, woke) << "the child reached the backup copy";

    // The half copy is there, under the temporary name only, beside the
    // project written in full that the save was about to put in place.
    const CString half = path + L".~bk";
    ASSERT_EQ((std::vector<std::wstring>{L"P.vdp", L"P.vdp.bk0", L"P.vdp.tmp", L"P.vdp.~bk"}), FilesIn(dir.Path()));
    EXPECT_EQ((unsigned long long)project.size() / 2, CXFile::GetFileLength(half));
    EXPECT_TRUE(project == coretest::ReadAll(path)) << "the project file is unchanged";
    EXPECT_TRUE(backup == coretest::ReadAll(bk0)) << "the newest backup is whole";
    int symbols = 0;
    EXPECT_EQ(L"Zweiter Stand", Opened(path, &symbols));
    EXPECT_EQ(40, symbols);
    // A backup opens as a project file once it stands under such a name.
    coretest::TempDir other(L"kelmio_killed_save_backup");
    ASSERT_TRUE(::CopyFileW(bk0, other.File(L"B.vdp"), FALSE));
    EXPECT_EQ(L"Erster Stand", Opened(other.File(L"B.vdp"), &symbols));
    EXPECT_EQ(20, symbols);

    // The next save starts its copy afresh.
    CProjectMainFrameModel third;
    MakeProject(third, L"Dritter Stand", 60);
    TestStorage c(third);
    ASSERT_TRUE(c.SaveProject(path, false));
    EXPECT_EQ((std::vector<std::wstring>{L"P.vdp", L"P.vdp.bk0", L"P.vdp.bk1"}), FilesIn(dir.Path()));
    EXPECT_TRUE(project == coretest::ReadAll(bk0)) << "the project as it was is the newest backup";
    EXPECT_TRUE(backup == coretest::ReadAll(bk1));
    EXPECT_EQ(L"Dritter Stand", Opened(path, &symbols));
    EXPECT_EQ(60, symbols);
}
