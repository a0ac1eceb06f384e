/*
 * Lists the backups of one project file in a two-column grid and lets the user put one of them in
 * the file's place. OnInitDialog builds the grid, and each line carries its backup's path as the
 * attribute "FILE". The OK button and a double click both end in I_RestoreLine, which reads that
 * attribute, so sorting cannot mix up lines and files. m_strProjectFile has to be set before the
 * dialog runs.
 */
#include "FileRecoverDialog.h"
#include "ProjectBackups.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "ProjectStorage.h"
#include "StringHelper.h"
#include "XFile.h"

namespace {
// Two-digit hours: the list is sorted by this text, newest first, and the
// date sort reads it back position by position; "9:30" would come before
// "10:05" and would not read back at all.
const wchar_t* const kDateForm = L"YYYY.MM.DD HH:mm:ss";
// Stands for "no colour set". RGB() leaves the high byte zero, so it cannot produce this value.
const COLORREF kNoColour = 0xFF000000;
} // namespace

BEGIN_MESSAGE_MAP(CFileRecoverDialog, CColorBkDialog)
ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, OnGridDblClk)
END_MESSAGE_MAP()

CFileRecoverDialog::CFileRecoverDialog(IMainWindow* main, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pMain(main)
{
}

void CFileRecoverDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRIDFRAME, m_GridFrame);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

CString CFileRecoverDialog::I_Translate(const CString& text)
{
    // Without a main window the text stays as it is, so the dialog also runs on its own.
    return m_pMain ? m_pMain->Translate(text) : text;
}

BOOL CFileRecoverDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    for (CXButton* button : {&m_Cancel, &m_OK})
        button->SetBkColor(look.Col_MainBackground);

    CStringArray titles;
    titles.Add(I_Translate(L"Datei"));
    titles.Add(I_Translate(L"Datum/Zeit"));
    if (m_Grid.Create(&m_GridFrame, IDC_GRID, titles, false)) {
        m_Grid.SetColorSheme(&look);
        if (look.Col_GridSelColor != kNoColour)
            m_Grid.SetSelectionColor(true, look.Col_GridSelColor);
        if (look.Col_GridSelTextColor != kNoColour)
            m_Grid.SetSelectionTextColor(true, look.Col_GridSelTextColor);
        m_Grid.SetCellWidth(0, 100);
        m_Grid.SetCellWidth(1, 120);
        m_Grid.Resize(&m_GridFrame, -1);
        m_Grid.SetSortMethod(0, 0);
        m_Grid.SetSortMethod(1, 2);
        // Must be the form in which column 1 is filled below, because the date sort reads the
        // cells back with it.
        m_Grid.SetDateSortFormat(kDateForm);
        m_Grid.EnableSelection(true);
        m_Grid.EnableMultiSelection(false);
        m_Grid.EnableToolTips(1);
        m_Grid.SetToolTipMode(1);
    }
    // EndDialog within OnInitDialog makes DoModal return without the dialog being shown.
    if (m_strProjectFile.IsEmpty()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }

    CStringArray backups;
    CProjectBackups::ListBackups(m_strProjectFile, backups);
    for (INT_PTR i = 0; i < backups.GetSize(); ++i) {
        const CString path = backups[i];
        const int line = m_Grid.InsertDataLine(-1);
        m_Grid.SetCellTextQ(0, line, path);
        m_Grid.SetCellTextQ(1, line, CStringHelper::FormDate(CXFile::GetFileTime(path, 1), kDateForm));
        m_Grid.SetUserAttrib(0, line, L"FILE", path);
        m_Grid.SetToolTip(0, line, path);
    }
    // The form sorts as text in time order: descending puts the newest first.
    m_Grid.Sort(1, false, false);
    m_Grid.Redraw();
    return TRUE;
}

bool CFileRecoverDialog::RestoreBackup(CString backupPath)
{
    // The storage code gets the translation as a callback, so it needs to know nothing of this
    // dialog's main window.
    return CProjectStorage::RestoreBackup(this, m_strProjectFile, backupPath,
                                          [this](const CString& text) { return I_Translate(text); });
}

void CFileRecoverDialog::I_RestoreLine(int line)
{
    if (line < 1)
        return;
    if (RestoreBackup(m_Grid.GetUserAttrib(0, line, L"FILE")))
        EndDialog(IDOK);
}

void CFileRecoverDialog::OnOK()
{
    // The base class's OnOK is not called: without a selected line, or after a refused restore,
    // the dialog stays open.
    I_RestoreLine(m_Grid.GetSafeHwnd() ? m_Grid.GetSelectedLine() : -1);
}

LRESULT CFileRecoverDialog::OnGridDblClk(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    if (event && event->grid == &m_Grid)
        I_RestoreLine(event->y);
    return 0;
}
