/*
 * Makes a save fail in one section writer and follows the error text to the clipboard. Two good
 * saves first give a project file and a backup, which are copied aside; then the writer is made to
 * fail, and scripted answers stand in for the user at the message boxes. After "Ja" the clipboard
 * must hold the error text while project, backup and modified flag stay as they were; after "Nein"
 * the clipboard must keep its text.
 */
#include "Clipboard.h"
#include "DialogSeamTestUtil.h"
#include "ProjectBackups.h"
#include "ProjectStorage.h"
#include "ProjectTestUtil.h"
#include "WindowTestUtil.h"
#include "XFile.h"

using seamtest::DialogScript;

namespace {

// The storage with the CANopen writer (the fifth) failing.
class FailingCanOpenStorage : public CProjectStorage
{
public:
    explicit FailingCanOpenStorage(CProjectMainFrameModel& model) : CProjectStorage(model) {}
    bool fail = false;

protected:
    bool WriteSection(CProjectFile& file, int section) override
    {
        // Sections count from 0, so 4 is the fifth. With fail set the base writer is not called,
        // and the false makes SaveProject report GetWriteErrorText(4).
        return !(fail && section == 4) && CProjectStorage::WriteSection(file, section);
    }
    // Saves with addToMru set must not reach the recent-file list kept for the main window.
    void AddRecentFile(const CString&) override {}
};

class ScreenProjectStorage : public projtest::PromptCountingTest
{
};

} // namespace

TEST_F(ScreenProjectStorage, FailureBoxPutsTheErrorOnTheClipboard)
{
    WINDOW_REQUIRE_SCREEN();
    projtest::TempDir dir;
    CString path = dir.File(L"P.vdp");
    CProjectMainFrameModel model;
    FailingCanOpenStorage storage(model);
    ASSERT_TRUE(storage.SaveProject(path, false));
    // The first save has no file to back up; only this second one creates P.vdp.bk0, which the
    // comparison below needs.
    ASSERT_TRUE(storage.SaveProject(path, false));
    CString copy = dir.File(L"copy"), copyBackup = dir.File(L"copy0");
    ASSERT_TRUE(CXFile::Copy(path, copy));
    ASSERT_TRUE(CXFile::Copy(CProjectBackups::GetBackupPath(path, 0), copyBackup));

    CClipboard::CopyToClipboardW(L"vorher");
    model.m_Project.info.Name = L"Neu";
    // The snapshot also marks the model modified, and a failed save must not clear that.
    model.TakeSnapshot();
    storage.fail = true;
    {
        DialogScript script;
        script.Box(L"Beim Speichern der Datei ist ein Fehler aufgetreten. Wollen Sie das Protokoll speichern?", IDYES)
            .Box(L"The Errorlog was copied to the clipboard.\nDer Fehlerbericht wurde in der Zwischenablage "
                 L"gespeichert.\nLe rapport de bogue a \u00e9t\u00e9 enregistr\u00e9 dans le presse-papiers.",
                 IDOK);
        EXPECT_FALSE(storage.SaveProject(path, true));
        ASSERT_EQ(2u, script.asked.size());
        EXPECT_EQ((UINT)MB_ICONINFORMATION, script.asked[1].nFlags);
    }
    EXPECT_EQ(L"Error writing CanOpen data", CClipboard::GetTextFromClipboard());
    EXPECT_TRUE(model.m_bModified);
    EXPECT_TRUE(CXFile::Compare(copy, path));
    EXPECT_TRUE(CXFile::Compare(copyBackup, CProjectBackups::GetBackupPath(path, 0)));
    EXPECT_FALSE(CXFile::Exists(CProjectBackups::GetBackupPath(path, 2)));

    // "Nein" leaves the clipboard alone.
    CClipboard::CopyToClipboardW(L"unber\u00fchrt");
    {
        DialogScript script;
        // The writer still fails, so the question comes again; only this one box is scripted, as
        // the clipboard notice follows "Ja" alone.
        script.Box(IDNO);
        EXPECT_FALSE(storage.SaveProject(path, true));
    }
    EXPECT_EQ(L"unber\u00fchrt", CClipboard::GetTextFromClipboard());
}
