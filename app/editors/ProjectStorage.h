// CProjectStorage: a project model on disk and back. Loading reads the
// sections in file order and checks that every placed symbol lies on a
// page; saving writes P.tmp, reads it back, rotates the ten backups P.bk0
// to P.bk9 and replaces P in one step, so that a failed save never takes
// the place of the project file. The copy mode (the autosave) writes the
// same way but leaves the model's state alone. What the project window and
// its panes do around a load or a save are the virtual hooks below.
#pragma once
#include "ProjectMainFrameModel.h"
#include <functional>

class CProjectStorage
{
public:
    enum { SECTION_COUNT = 8 };

    explicit CProjectStorage(CProjectMainFrameModel& model, CWnd* parent = nullptr);
    virtual ~CProjectStorage() {}
    CProjectStorage(const CProjectStorage&) = delete;
    CProjectStorage& operator=(const CProjectStorage&) = delete;

    // True when the project was read completely. After any failure the
    // model is a new project without a path, so that a later save asks for
    // one instead of writing the empty model over the file.
    bool LoadProject(CString path);
    // True when path was written and replaced. asCopy (the autosave) leaves
    // the modified flag, the undo stack, the project path, the caption and
    // the recent-file list as they were.
    bool SaveProject(CString path, bool addToMru, bool asCopy = false);
    // The error text of the last failed save.
    CString GetLastError() const { return m_strError; }
    // Puts the backup in the place of the project file after a question;
    // the former project file takes the backup's name, so the two swap.
    // False when the user said "Nein" or a rename failed (with a message;
    // the project file is put back when it had already moved).
    bool RestoreBackup(const CString& projectFile, const CString& backupPath);
    // The same for any window that asks (the recovery dialog): parent owns
    // the question and the message, translate gives their texts.
    static bool RestoreBackup(CWnd* parent, const CString& projectFile, const CString& backupPath,
                              const std::function<CString(const CString&)>& translate);
    // Puts path on top of the recent files kept under "MRU_Vandrel".
    static void AddToRecentFiles(const CString& path);
    // The error text of section n (0 to 7) failing to be written.
    static LPCWSTR GetWriteErrorText(int section);

    CProjectMainFrameModel& m_Model;
    CWnd* m_pParent;

protected:
    // ---- hooks of the project window and its panes
    virtual CString Translate(const CString& text) { return text; }
    // The pages of the logic sheet (without the "<Neue Seite>" tab); by
    // default those of the information block.
    virtual int GetPageCount();
    // Adds a page to the logic sheet.
    virtual void AddPage();
    // The sheet's page names in tab order; false keeps those of the block.
    virtual bool GetPageNames(CStringArray& names) { (void)names; return false; }
    // After a complete load, before the page check: refresh the panes, the
    // page tabs and the caption.
    virtual void OnProjectLoaded() {}
    // After a failed load: the model is already a new project without a path.
    virtual void OnLoadFailed() {}
    // The page check moved symbols: reset the routes and redraw.
    virtual void OnSheetChanged() {}
    // The project's global ProgID from its configuration.
    virtual void SetGlobalProgId(int progId) { m_Model.m_nGlobalProgId = progId; }
    // After a save that is no copy: the caption shows path.
    virtual void OnProjectSaved(const CString& path) { (void)path; }
    // The main window's recent-file list ("MRU_Vandrel").
    virtual void AddRecentFile(const CString& path);
    // Writes the whole project into written, the temporary file beside
    // path; false with the error text set when opening or a writer failed.
    virtual bool WriteTemporaryFile(const CString& written, const CString& path);
    // Writes section n (0 to 7) of the model into the new file.
    virtual bool WriteSection(CProjectFile& file, int section);
    // Puts written in the place of path in one step.
    virtual bool ReplaceFile(const CString& written, const CString& path);

    bool I_SaveFailed();
    bool I_IsDiskFull() const;
    void I_StartNewProject();

    CString m_strError;
    // A write of the save failed because the disk was full.
    bool m_bDiskFull = false;
    // The temporary file of the running save; empty once it must stay.
    CString m_strWritten;
};
