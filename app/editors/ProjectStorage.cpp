/*
 * Loads a project file into the model it was given and writes that model back to disk. A load
 * replaces the model's content at once, so a failure ends in an empty new project and not in the
 * previous one. A save writes section by section into a temporary file beside the target, checks
 * that file, rotates the backups and only then moves it over the project file. The save steps
 * share the error text, the temporary file's name and the disk-full flag as members, which
 * SaveProject resets before anything is written. Restoring a backup is separate from this and
 * works by renaming files.
 */
#include "ProjectStorage.h"
#include <algorithm>
#include "Clipboard.h"
#include "DialogSeam.h"
#include "NoxString.h"
#include "ProjectBackups.h"
#include "QorRecentFileList.h"
#include "StringHelper.h"
#include "XFile.h"

// The model is held by reference and must outlive this object; the parent is the owner window
// handed to the message boxes.
CProjectStorage::CProjectStorage(CProjectMainFrameModel& model, CWnd* parent) : m_Model(model), m_pParent(parent)
{
}

// The order of the texts must match the case numbers in WriteSection, since the same index selects
// both: section 3 is the CAN data in each. An index outside the range gives an empty text.
LPCWSTR CProjectStorage::GetWriteErrorText(int section)
{
    static const LPCWSTR texts[SECTION_COUNT] = {
        L"Error writing ProjectInfo data", L"Error writing ProjectHistory data", L"Error writing ProjectConfig data",
        L"Error writing CAN data",         L"Error writing CanOpen data",        L"Error writing symbol data",
        L"Error writing wire data",        L"Error writing SAE-J1939 data"};
    return section >= 0 && section < SECTION_COUNT ? texts[section] : L"";
}

int CProjectStorage::GetPageCount()
{
    // The sheet always shows at least one page.
    return std::max(1, (int)m_Model.m_Project.info.Pages.GetSize());
}

void CProjectStorage::AddPage()
{
    CStringArray& pages = m_Model.m_Project.info.Pages;
    // The number is taken before the page is added, hence the + 1: a list with two pages gets
    // "Seite 3".
    pages.Add(CStringHelper::Format(L"Seite %d", (int)pages.GetSize() + 1));
}

// Both failure exits of LoadProject end here. The model is already empty, without a path and with
// both flags false when OnLoadFailed runs.
void CProjectStorage::I_StartNewProject()
{
    m_Model.ClearProject();
    m_Model.m_SymbolIndex.RemoveAll();
    m_Model.m_strProjectPath.Empty();
    m_Model.m_bModified = false;
    m_Model.m_bCompiled = false;
    OnLoadFailed();
}

bool CProjectStorage::LoadProject(CString path)
{
    CProjectMainFrameModel& m = m_Model;
    m.m_bLoaded = false;
    m.m_bModified = false;
    m.m_SymbolIndex.RemoveAll();
    m.ClearProject();
    m.m_bModified = false;
    m.m_bCompiled = false;

    CProjectFile file;
    m.m_bLoaded = file.Open(path, true);
    if (!m.m_bLoaded) {
        file.Close();
        CDialogSeam::MsgBox(m_pParent,
                            Translate(L"Das Projekt konnte nicht geladen werden oder der Dateityp wird nicht "
                                      L"unterst\u00fctzt."),
                            L"", MB_ICONEXCLAMATION);
        I_StartNewProject();
        return false;
    }
    // An exchange file was imported into a project file beside it: that is
    // the project's file from now on.
    CString opened = file.GetOpenPath().IsEmpty() ? path : file.GetOpenPath();
    // The path is stored only after this has succeeded, so a half-read project never becomes the
    // target of a later save.
    if (!m.m_Project.Load(file)) {
        file.Close();
        I_StartNewProject();
        return false;
    }
    file.Close();
    m.m_strProjectPath = opened;
    m.RebuildSymbolIndex();
    m.ClearSnapshots();
    OnProjectLoaded();

    // Symbols on no page of the sheet: one question for all of them.
    int pages = GetPageCount();
    // Pages count from 0, so with two pages a placement on page 2 or higher is a stray. The loop
    // runs backwards, which is why raising i on a stray makes the next step land on the same
    // placement again.
    bool asked = false;
    bool toFirstPage = false;
    CProjectFile::PLACEMENTLIST& placements = m.m_Project.placements;
    for (INT_PTR i = placements.GetSize() - 1; i >= 0; --i) {
        if (placements[i].BelongsToPage < pages)
            continue;
        if (!asked) {
            asked = true;
            UINT answer = CDialogSeam::MsgBoxButtons(
                m_pParent,
                Translate(L"Es wurden Symbole gefunden, die keiner g\u00fcltigen Projektseite zugeordnet werden "
                          L"k\u00f6nnen.\n\nWie soll verfahren werden?"),
                L"", MB_ICONQUESTION, {Translate(L"Seite einf."), Translate(L"Seite 1")}, {1, 2});
            // Set for either answer, so at most one page is added per load. With one page and
            // strays on pages 1 and 3, adding a page gives two: the symbol on page 1 stays, the
            // one on page 3 moves to page 0.
            toFirstPage = true;
            if (answer != 2) {
                // One page more, and this symbol is looked at again.
                AddPage();
                pages = GetPageCount();
                ++i;
                continue;
            }
        }
        if (toFirstPage)
            placements[i].BelongsToPage = 0;
    }
    if (asked) {
        // The index was built before the placements moved, so it is built again before the sheet
        // is told. The project now differs from its file, so it counts as modified right after
        // loading.
        m.RebuildSymbolIndex();
        OnSheetChanged();
        m.m_bModified = true;
        m.m_bCompiled = false;
    }
    SetGlobalProgId(m.m_Project.config.ProgId);
    return true;
}

// The error text doubles as the result: it must be empty on entry, which SaveProject sees to, and
// still empty at the end means success. The first failing section stops the loop, so its text is
// the one kept.
bool CProjectStorage::WriteTemporaryFile(const CString& written, const CString& path)
{
    CProjectFile file;
    if (!file.Open(written, false)) {
        m_strError = L"Unable to open output file: " + path;
    } else {
        // The save reports its own failure, once, through the project
        // window; the database layer's box would come on top of it.
        file.SetPromptErrors(false);
        for (int section = 0; section < SECTION_COUNT; ++section)
            if (!WriteSection(file, section)) {
                m_strError = GetWriteErrorText(section);
                break;
            }
    }
    // Commits what was written, also after a failed writer.
    if (!file.Close() && m_strError.IsEmpty()) {
        // Reached only if no earlier step failed; an earlier error is closer to the cause and is
        // not overwritten by the one from closing.
        CString text;
        file.GetLastError(&text);
        m_strError = text + L": " + written;
    }
    return m_strError.IsEmpty();
}

bool CProjectStorage::WriteSection(CProjectFile& file, int section)
{
    CProjectSections& p = m_Model.m_Project;
    switch (section) {
    case 0: return file.WriteProjectInfo(p.info);
    case 1:
        // This marks the model's own history, not a copy, so the flag stays set after the save.
        p.history.Loaded = true;
        return file.WriteHistory(p.history);
    case 2: return file.WriteConfig(p.config);
    case 3: return file.WriteCanMessages(p.messages);
    case 4: return file.WriteCanOpen(p.canOpen);
    case 5: return file.WriteSymbols(p.symbols, p.localIds, p.placements, p.portFlags);
    case 6: {
        // A wire with a loose end exists only while the project is open.
        CProjectFile::WIRELIST wires;
        // Wires are filtered into a local list, so the model keeps its loose ones. A wire needs a
        // local ID above 0 at both ends: one from symbol 5 to 0 is not written.
        for (INT_PTR i = 0; i < p.wires.GetSize(); ++i)
            if (p.wires[i].StartSymbolLID > 0 && p.wires[i].EndSymbolLID > 0)
                wires.Add(p.wires[i]);
        return file.WriteWires(wires);
    }
    case 7: return file.WriteJ1939(p.j1939);
    }
    return false;
}

bool CProjectStorage::ReplaceFile(const CString& written, const CString& path)
{
    // The temporary name is the path plus a suffix, so both lie in the same folder and the move is
    // a rename. Write-through makes the call wait until the move has reached the disk.
    return ::MoveFileExW(written, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void CProjectStorage::AddRecentFile(const CString& path) { AddToRecentFiles(path); }

void CProjectStorage::AddToRecentFiles(const CString& path)
{
    // The stored list is read first, so the new entry joins the existing ones instead of replacing
    // them.
    CQorRecentFileList recent;
    recent.SetMaxEntries(10);
    recent.Read(L"MRU_Vandrel");
    recent.AddEntry(path);
    recent.Write(L"MRU_Vandrel");
}

// Until ReplaceFile every failure leaves the model's path, modified flag and undo steps as they
// were. The compiled flag is not touched at all.
bool CProjectStorage::SaveProject(CString path, bool addToMru, bool asCopy)
{
    const CString written = path + L".tmp";
    m_strError.Empty();
    m_bDiskFull = false;
    m_strWritten = written;
    // I_SaveFailed judges a full disk by the last write error, so one left over from an earlier
    // save must not be seen here.
    CXFile::ClearLastWriteError();

    CStringArray pages;
    if (GetPageNames(pages))
        m_Model.m_Project.info.Pages.Copy(pages);

    if (!WriteTemporaryFile(written, path))
        return I_SaveFailed();

    if (!CXFile::Exists(written)) {
        m_strError = L"Output file does not exist after writing: " + path;
        return I_SaveFailed();
    }
    if (CXFile::GetFileLength(written) == 0) {
        m_strError = L"Output file length = 0: " + path;
        return I_SaveFailed();
    }
    // The engine reports a commit that could not write as done: the file is
    // read back before it replaces anything.
    {
        CProjectFile check;
        bool readable = check.Open(written, true);
        check.Close();
        if (!readable) {
            m_strError = L"Output file cannot be read back: " + path;
            return I_SaveFailed();
        }
    }
    CXFile::Delete(written + L".bkp");
    // Comes after the checks on the written file, so a save that failed to write never gets as far
    // as rotating the backups.
    if (!CProjectBackups::RotateBackups(path)) {
        m_strError = L"Unable to write the backup " + CProjectBackups::GetBackupPath(path, 0) +
                     L"; the project is in " + written;
        // On a full disk the written file goes with the rest; otherwise it
        // stays where the message says.
        if (!CXFile::IsDiskFullError(CXFile::GetLastWriteError()) && !I_IsDiskFull())
            m_strWritten.Empty();
        // With the name emptied, I_SaveFailed deletes nothing and I_IsDiskFull returns false for
        // lack of a folder. That is why the free space is tested above while the name is still
        // set.
        return I_SaveFailed();
    }
    if (!ReplaceFile(written, path)) {
        m_strError = L"Unable to replace " + path + L"; the project is in " + written;
        // The written file is whole: it stays for the user.
        m_strWritten.Empty();
        return I_SaveFailed();
    }
    // A copy ends here: path, modified flag, undo steps and recent files stay with the user's own
    // file, even if addToMru is set.
    if (asCopy)
        return true;
    if (addToMru)
        AddRecentFile(path);
    m_Model.m_strProjectPath = path;
    m_Model.m_bModified = false;
    m_Model.ClearSnapshots();
    OnProjectSaved(path);
    return true;
}

// Always returns false, so that SaveProject can return its result directly. An empty m_strWritten
// means the temporary file is to be kept.
bool CProjectStorage::I_SaveFailed()
{
    // What the failed save wrote is no project: the temporary file goes
    // (the project file was not touched).
    if (!m_strWritten.IsEmpty()) {
        CXFile::Delete(m_strWritten);
        CXFile::Delete(m_strWritten + L".bkp");
    }
    // Free space is measured after the delete above, so the room the temporary file took counts as
    // free again.
    m_bDiskFull = CXFile::IsDiskFullError(CXFile::GetLastWriteError()) || I_IsDiskFull();
    if (m_bDiskFull) {
        CDialogSeam::MsgBox(m_pParent,
                            Translate(L"Der Datentr\u00e4ger ist voll. Das Projekt konnte nicht gespeichert werden; "
                                      L"die Projektdatei ist unver\u00e4ndert."),
                            L"", MB_ICONERROR);
        return false;
    }
    UINT answer = CDialogSeam::MsgBox(
        m_pParent,
        Translate(L"Beim Speichern der Datei ist ein Fehler aufgetreten. Wollen Sie das Protokoll speichern?"), L"",
        MB_ICONERROR | MB_YESNO);
    if (answer == IDYES) {
        // The detailed error text reaches the user only this way; the boxes themselves show
        // general wording.
        CClipboard::CopyToClipboardW(m_strError);
        CDialogSeam::MsgBox(m_pParent,
                            L"The Errorlog was copied to the clipboard.\nDer Fehlerbericht wurde in der "
                            L"Zwischenablage gespeichert.\nLe rapport de bogue a \u00e9t\u00e9 enregistr\u00e9 "
                            L"dans le presse-papiers.",
                            L"", MB_ICONINFORMATION);
    }
    return false;
}

// A volume with less room than the project takes counts as full, also when
// the failed write did not say so itself.
bool CProjectStorage::I_IsDiskFull() const
{
    CString folder = m_strWritten;
    int slash = folder.ReverseFind(L'\\');
    if (slash < 0)
        return false;
    folder = folder.Left(slash + 1);
    ULARGE_INTEGER free = {};
    if (!::GetDiskFreeSpaceExW(folder, &free, nullptr, nullptr))
        return false;
    // Cuts the four characters of ".tmp" to get back the project's own path; the suffix set in
    // SaveProject and this length must change together.
    CString project = m_strWritten.Left(m_strWritten.GetLength() - 4);
    // The existing file's size stands in for the size of the new one, plus 64 KB: a project of
    // 1,048,576 bytes needs 1,114,112 free. A first save, with no file yet, needs just the 64 KB.
    ULONGLONG needed = 64 * 1024;
    if (CXFile::Exists(project))
        needed += (ULONGLONG)CXFile::GetFileLength(project);
    return free.QuadPart < needed;
}

bool CProjectStorage::RestoreBackup(const CString& projectFile, const CString& backupPath)
{
    return RestoreBackup(m_pParent, projectFile, backupPath, [this](const CString& text) { return Translate(text); });
}

// Works only from its arguments, so it can run without a storage object; the member overload
// passes its own parent and translation.
bool CProjectStorage::RestoreBackup(CWnd* parent, const CString& projectFile, const CString& backupPath,
                                    const std::function<CString(const CString&)>& translate)
{
    if (backupPath.IsEmpty() || projectFile.IsEmpty())
        return false;
    UINT answer = CDialogSeam::AskYesNoCancel(
        parent,
        translate(L"Wollen Sie wirklich die aktuelle Projektdatei durch die Wiederherstellung \u00fcberschreiben? "
                  L"Dieser Vorgang ist unumkehrbar."),
        L"", false);
    if (answer == IDNO)
        return false;
    const CString parked = projectFile + L"tmp";
    // Three renames swap the two files through a parked name, "a.vdp" becoming "a.vdptmp". The
    // former project file thus takes the backup's place. If the backup cannot be moved in, the
    // first rename is undone before the error is shown.
    if (CXFile::Rename(projectFile, parked)) {
        if (CXFile::Rename(backupPath, projectFile)) {
            CXFile::Rename(parked, backupPath);
            return true;
        }
        CXFile::Rename(parked, projectFile);
    }
    CDialogSeam::MsgBox(parent, translate(L"Fehler beim Wiederherstellen der Projektdatei"), L"", MB_ICONEXCLAMATION);
    return false;
}
