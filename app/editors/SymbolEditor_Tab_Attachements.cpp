/*
 * Shows the files kept inside the current symbol as rows of a grid and lets the user add, comment,
 * delete and open them. Init must run first; it keeps pointers to the symbol and to the editor's
 * modified flag, which this page does not own. RefreshList rebuilds the rows from m_UserObjects
 * and stores each object's array index in its row, and the click handlers go back to the object
 * through that index. Changes stay in memory and set the flag. Opening checks name and type,
 * writes the bytes to a new temporary file and passes it to the shell.
 */
#include "SymbolEditor_Tab_Attachements.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "XFile.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CSymbolEditor_Tab_Attachements, CColorBkDialog)

BEGIN_MESSAGE_MAP(CSymbolEditor_Tab_Attachements, CColorBkDialog)
    ON_BN_CLICKED(IDC_NEW, OnNewClicked)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridClick)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, OnGridDoubleClick)
END_MESSAGE_MAP()

namespace {
// Pixels of this green in the delete bitmap are left out, so the cell background shows through.
const COLORREF kTransparent = RGB(0, 255, 0);
// Lists the same seven extensions as kOpenable below and as the message in OpenAttachment; a new
// type has to be added in all three places. The filter only guides the file dialog, and OnNew does
// not test the extension itself.
const wchar_t* const kFilter = L"Supported files|*.jpg;*.jpeg;*.bmp;*.tif;*.png;*.txt;*.pdf||";
const wchar_t* const kOpenable[] = {L"jpg", L"jpeg", L"bmp", L"tif", L"png", L"txt", L"pdf"};

// A static inside the function is built on first use, so it does not depend on the start-up order
// of other files. It is one opener for all pages; while it is empty, the shell is used.
std::function<void(const CString&)>& ShellOpener()
{
    static std::function<void(const CString&)> opener;
    return opener;
}

// The lengths 9 and 12 are those of the two prefixes and must change with them. The comparison
// respects case. Hidden objects keep their place in the array, which is why row numbers and array
// indexes differ.
bool IsHidden(const CString& name)
{
    return name.Left(9) == L"LOC_DESC_" || name.Left(12) == L"VERSIONINFO_";
}

// Deletes the buffers only if the object owns them, but clears the pointers in any case, so a
// second call or a later clean-up finds nothing to free.
void FreeObject(CSymbolContainer::USEROBJECT& object)
{
    if (object.owns) {
        delete[] object.data;
        delete object.bitmap;
    }
    object.data = nullptr;
    object.bitmap = nullptr;
    object.size = 0;
}
} // namespace

CSymbolEditor_Tab_Attachements::CSymbolEditor_Tab_Attachements()
    : CColorBkDialog(IDD, nullptr), m_pSymbol(nullptr), m_pModified(nullptr), m_pMain(nullptr)
{
}

CSymbolEditor_Tab_Attachements::~CSymbolEditor_Tab_Attachements()
{
    // Done here, while the object is still whole; in the base destructor the handlers of this
    // class would no longer be reached.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CSymbolEditor_Tab_Attachements::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRID_HOST, m_GridHost);
    DDX_Control(dx, IDC_NEW, m_New);
}

// Without a main window, as in a test, the text comes back unchanged in German.
CString CSymbolEditor_Tab_Attachements::I_Translate(const CString& text)
{
    return m_pMain ? m_pMain->Translate(text) : text;
}

bool CSymbolEditor_Tab_Attachements::I_HasSymbol() const
{
    // The pointer alone is not enough: with no symbol loaded the container still exists, but its
    // name is empty.
    return m_pSymbol && !m_pSymbol->GetName().IsEmpty();
}

void CSymbolEditor_Tab_Attachements::SetShellOpener(std::function<void(const CString&)> opener)
{
    ShellOpener() = opener;
}

BOOL CSymbolEditor_Tab_Attachements::Init(CWnd* parent, CSymbolContainer* symbol, bool* modified)
{
    m_pSymbol = symbol;
    m_pModified = modified;
    if (!m_pMain)
        m_pMain = IMainWindow::Get();
    if (!Create(IDD, parent))
        return FALSE;
    // Created hidden; showing the page is left to the code that switches the tabs.
    ShowWindow(SW_HIDE);
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    m_bmpDelete.LoadBitmap(IDB_DELETE);
    CStringArray titles;
    titles.Add(I_Translate(L"Datei"));
    titles.Add(I_Translate(L"Bemerkung"));
    titles.Add(L"");
    // A grid that cannot be created does not make Init fail. RefreshList then stops at its check
    // for the window.
    if (m_Grid.Create(&m_GridHost, IDC_GRID, titles, false)) {
        m_Grid.SetColorSheme(&look);
        m_Grid.SetCellWidth(0, 150);
        m_Grid.SetCellWidth(2, 20);
        m_Grid.Resize(&m_GridHost, 1);
    }
    return TRUE;
}

void CSymbolEditor_Tab_Attachements::RefreshList()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.ClearListContent();
    if (I_HasSymbol()) {
        for (int i = 0; i < m_pSymbol->m_UserObjects.GetSize(); ++i) {
            const CSymbolContainer::USEROBJECT& object = m_pSymbol->m_UserObjects[i];
            if (IsHidden(object.ObjectName))
                continue;
            const int line = m_Grid.InsertDataLine(-1);
            if (line < 0)
                continue;
            CString id;
            // The array index and not the row number: if object 0 is hidden, object 1 stands in
            // the first row with ID "1". Every removal shifts the later indexes, so the list must
            // be rebuilt after it.
            id.Format(L"%d", i);
            m_Grid.SetCellTextQ(0, line, object.ObjectName);
            m_Grid.SetUserAttrib(0, line, L"ID", id);
            m_Grid.SetCellTextQ(1, line, object.Comment);
            m_Grid.ModifyCellStyleEx(1, line, 0, 0x800);
            m_Grid.SetCellBitmap(2, line, &m_bmpDelete, 0);
            m_Grid.ModifyCellStyle(2, line, 0, 0x28000000);
            m_Grid.SetCellTransColor(2, line, kTransparent);
        }
    }
    // Reached without a symbol too, so the emptied list is shown.
    m_Grid.Redraw();
}

void CSymbolEditor_Tab_Attachements::OnNewClicked()
{
    OnNew();
}

void CSymbolEditor_Tab_Attachements::OnNew()
{
    if (!I_HasSymbol())
        return;
    CString path = CDialogSeam::GetLoadSaveFile(true, L"", L"", kFilter, 4, this);
    if (path.IsEmpty())
        return;
    CXFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite))
        return;
    const unsigned long long length = file.GetLength();
    // The size is kept in an int, so 2147483647 bytes is the largest length taken. The check has
    // to come before the cast below, which would otherwise cut off a longer length.
    if (length > 0x7FFFFFFFull) {
        file.Close();
        CDialogSeam::MsgBox(this, L"File Access Error", L"", MB_ICONERROR);
        return;
    }
    const int size = (int)length;
    BYTE* buffer = new BYTE[size > 0 ? size : 1];
    // A short read counts as a failure. The object is added to the symbol only after this point,
    // so a failed read leaves no half-filled entry.
    if (size > 0 && file.Read(buffer, size) != size) {
        file.Close();
        delete[] buffer;
        CDialogSeam::MsgBox(this, L"File Access Error", L"", MB_ICONERROR);
        return;
    }
    CSymbolContainer::USEROBJECT& object = m_pSymbol->AddUserObject();
    object.ObjectName = CStringHelper::GetFileName(path);
    // From here the buffer belongs to the object; owns makes FreeObject release it with delete[],
    // which matches the new[] above.
    object.data = buffer;
    object.size = size;
    object.owns = true;
    file.Close();
    if (m_pModified)
        *m_pModified = true;
    RefreshList();
}

int CSymbolEditor_Tab_Attachements::I_LineIndex(int y)
{
    const CString id = m_Grid.GetUserAttrib(0, y, L"ID");
    // A row without an ID gives -1, which the callers' range checks turn away.
    return id.IsEmpty() ? -1 : CStringHelper::ToInt(id);
}

void CSymbolEditor_Tab_Attachements::OnGridClickAt(int x, int y)
{
    // Row 0 is the heading, so data rows begin at 1.
    if (y < 1 || !m_pSymbol)
        return;
    if (x == 1) {
        const int index = I_LineIndex(y);
        const CString shown = m_Grid.GetCellString(1, y);
        CString text = shown;
        if (!CDialogSeam::AskTextLine(this, L"", I_Translate(L"Beschreibung"), text))
            return;
        // Replaced before the comparison below, so the text is compared in the form in which it is
        // stored: "Peter's" becomes "Peter´s".
        text.Replace(L"'", L"\u00B4");
        // Confirming the same text again must not mark the symbol as modified.
        if (text != shown && index >= 0 && index < m_pSymbol->m_UserObjects.GetSize()) {
            m_pSymbol->m_UserObjects[index].Comment = text;
            if (m_pModified)
                *m_pModified = true;
            RefreshList();
        }
    } else if (x == 2) {
        if (CDialogSeam::AskYesNoCancel(this, I_Translate(L"Wollen Sie den ausgew\u00E4hlten Eintrag wirklich l\u00F6schen?"),
                                        L"", false) == IDNO)
            return;
        const int index = I_LineIndex(y);
        if (m_pModified)
            *m_pModified = true;
        if (index >= 0 && index < m_pSymbol->m_UserObjects.GetSize()) {
            // Freed before RemoveAt, because afterwards the array has no pointer to the buffers
            // any more.
            FreeObject(m_pSymbol->m_UserObjects[index]);
            m_pSymbol->m_UserObjects.RemoveAt(index);
        }
        RefreshList();
    }
}

void CSymbolEditor_Tab_Attachements::OnGridDoubleClickAt(int x, int y)
{
    // Only the file name column opens the attachment; the other two already react to the single
    // click.
    if (x != 0 || y < 1)
        return;
    OpenAttachment(I_LineIndex(y));
}

// The name comes from the library and becomes the last part of a path, so it must be a bare file
// name that Windows keeps as it is written.
bool CSymbolEditor_Tab_Attachements::IsPlainFileName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > 255)
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        // Control characters, path separators, the drive colon and wildcards. The test for c < 32
        // comes first and also covers a null, which wcschr would find at the end of its string.
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c))
            return false;
    }
    // Windows drops dots and spaces at the end of a name, so the file would be created under
    // another name than the one checked.
    const wchar_t last = name[name.GetLength() - 1];
    if (last == L'.' || last == L' ' || name[0] == L' ')
        return false;
    // Device names stay devices with any extension ("NUL.txt", "com1.pdf").
    CString base = name;
    // The first dot and not the last: "NUL.tar.pdf" is reduced to "NUL". The TrimRight below does
    // the same for "NUL .txt".
    const int dot = base.Find(L'.');
    if (dot >= 0)
        base = base.Left(dot);
    base.TrimRight(L' ');
    base.MakeUpper();
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* device : kDevices)
        if (base == device)
            return false;
    // COM and LPT with one digit, where Windows also counts the superscripts 1, 2 and 3 (0xB9,
    // 0xB2, 0xB3) as digits. "COM10" has five characters and passes.
    if (base.GetLength() == 4 && (base.Left(3) == L"COM" || base.Left(3) == L"LPT") &&
        ((base[3] >= L'0' && base[3] <= L'9') || base[3] == 0xB9 || base[3] == 0xB2 || base[3] == 0xB3))
        return false;
    return true;
}

bool CSymbolEditor_Tab_Attachements::IsOpenableType(const CString& name)
{
    // The last dot decides, as it does for the shell: "plan.pdf.exe" is an exe and is refused.
    // Case does not matter, and a name without a dot is refused.
    const int dot = name.ReverseFind(L'.');
    if (dot < 0)
        return false;
    CString extension = name.Mid(dot + 1);
    extension.MakeLower();
    for (const wchar_t* allowed : kOpenable)
        if (extension == allowed)
            return true;
    return false;
}

CString CSymbolEditor_Tab_Attachements::GetOpenFolder()
{
    static CString s_Folder;
    // One folder serves the whole run of the program. If it was deleted in the meantime, a new one
    // is made.
    if (!s_Folder.IsEmpty() && ::GetFileAttributesW(s_Folder) != INVALID_FILE_ATTRIBUTES)
        return s_Folder;
    s_Folder.Empty();
    wchar_t temp[MAX_PATH + 1] = {0};
    const DWORD n = ::GetTempPathW(MAX_PATH, temp);
    if (n == 0 || n > MAX_PATH)
        return CString();
    // A folder that did not exist before: nothing in it was put there by
    // anyone else, so nothing there is replaced or followed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString folder;
        folder.Format(L"%sKelmioAttachments-%lu-%lu-%d\\", temp, ::GetCurrentProcessId(), ::GetTickCount(), attempt);
        // Succeeds only if the folder did not exist. A taken name leads to the next attempt
        // number, while another error would come again with any name and ends the loop.
        if (::CreateDirectoryW(folder, nullptr)) {
            s_Folder = folder;
            return s_Folder;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}

// Creates a file that did not exist and returns its open handle, which the caller must close. On
// failure path is empty.
HANDLE CSymbolEditor_Tab_Attachements::I_CreateNewFile(const CString& name, CString& path)
{
    const CString folder = GetOpenFolder();
    if (folder.IsEmpty())
        return INVALID_HANDLE_VALUE;
    const int dot = name.ReverseFind(L'.');
    CString base = dot >= 0 ? name.Left(dot) : name;
    const CString extension = dot >= 0 ? name.Mid(dot) : CString();
    // Room for the folder, the extension and a " (999)".
    const int room = std::min<int>(255, MAX_PATH - 1 - folder.GetLength()) - extension.GetLength() - 6;
    if (room < 1)
        return INVALID_HANDLE_VALUE;
    if (base.GetLength() > room) {
        base = base.Left(room);
        base.TrimRight(L". ");
    }
    // A name such as ".pdf" has nothing before its dot and becomes "_.pdf".
    if (base.IsEmpty())
        base = L"_";
    // The plain name first, then "plan (2).pdf" up to "plan (999).pdf". The same attachment can so
    // be opened again while an earlier file is still in use.
    for (int n = 1; n < 1000; ++n) {
        if (n == 1)
            path = folder + base + extension;
        else
            path.Format(L"%s%s (%d)%s", (LPCWSTR)folder, (LPCWSTR)base, n, (LPCWSTR)extension);
        // CREATE_NEW fails if the file exists, so the check and the creation are one step and no
        // file is overwritten.
        HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    path.Empty();
    return INVALID_HANDLE_VALUE;
}

CString CSymbolEditor_Tab_Attachements::OpenAttachment(int index)
{
    if (!m_pSymbol || index < 0 || index >= m_pSymbol->m_UserObjects.GetSize())
        return CString();
    const CSymbolContainer::USEROBJECT& object = m_pSymbol->m_UserObjects[index];
    // The checks run before any file is created, so a refused attachment leaves nothing on the
    // disk.
    const CString name = object.ObjectName;
    if (!IsPlainFileName(name)) {
        CString text;
        text.Format(I_Translate(L"Der Anhang \"%s\" hat keinen g\u00FCltigen Dateinamen und wird nicht ge\u00F6ffnet."),
                    (LPCWSTR)name);
        CDialogSeam::MsgBox(this, text, L"", MB_ICONWARNING);
        return CString();
    }
    if (!IsOpenableType(name)) {
        CString text;
        text.Format(I_Translate(L"Anh\u00E4nge dieses Typs werden nicht ge\u00F6ffnet: \"%s\". M\u00F6glich sind jpg, "
                                L"jpeg, bmp, tif, png, txt und pdf."),
                    (LPCWSTR)name);
        CDialogSeam::MsgBox(this, text, L"", MB_ICONWARNING);
        return CString();
    }
    CString path;
    HANDLE file = I_CreateNewFile(name, path);
    if (file == INVALID_HANDLE_VALUE) {
        CDialogSeam::MsgBox(this, L"File Access Error", L"", MB_ICONERROR);
        return CString();
    }
    bool written = true;
    // An attachment without data is opened as an empty file.
    if (object.data && object.size > 0) {
        DWORD done = 0;
        written = ::WriteFile(file, object.data, (DWORD)object.size, &done, nullptr) && done == (DWORD)object.size;
    }
    ::CloseHandle(file);
    // The file was created with share mode 0, so its handle had to be closed first; until then
    // neither the deletion here nor the program that shows the file could get at it.
    if (!written) {
        ::DeleteFileW(path);
        CDialogSeam::MsgBox(this, L"File Access Error", L"", MB_ICONERROR);
        return CString();
    }
    if (ShellOpener())
        ShellOpener()(path);
    else
        ::ShellExecuteW(GetSafeHwnd(), L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
    // The file is left in place, because the other program may still be reading it.
    return path;
}

LRESULT CSymbolEditor_Tab_Attachements::OnGridClick(WPARAM, LPARAM lParam)
{
    const auto* event = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    // A message that names no grid is accepted, one from another grid is ignored. The event is
    // only read during the call and not kept.
    if (event && (!event->grid || event->grid == &m_Grid))
        OnGridClickAt(event->x, event->y);
    return 0;
}

LRESULT CSymbolEditor_Tab_Attachements::OnGridDoubleClick(WPARAM, LPARAM lParam)
{
    const auto* event = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    if (event && (!event->grid || event->grid == &m_Grid))
        OnGridDoubleClickAt(event->x, event->y);
    return 0;
}
