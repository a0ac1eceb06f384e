// The memory editor (see the header).
#include "ToolMemoryEditor.h"
#include "BusCom.h"
#include "DrawnWidgets.h"
#include "MFCApplication1Dlg.h"
#include "NoxSettings.h"
#include "QorGridBits.h"
#include "QorWorkIndicator.h"
#include "XFile.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CToolMemoryEditor, CColorBkDialog)
    ON_BN_CLICKED(IDC_READ, OnRead)
    ON_BN_CLICKED(IDC_WRITE, OnWrite)
    ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
    ON_CBN_SELCHANGE(IDC_PAGES, OnPageSelChange)
    ON_COMMAND(ID_LOAD_DUMP, OnLoadDump)
    ON_COMMAND(ID_SAVE_DUMP, OnSaveDump)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridLButtonDown)
    ON_MESSAGE(WM_LISTGRID_CONTROLCELL, OnGridControlCell)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// One label and its pattern, separated by a bar and closed by two, as the MFC file dialog expects.
const wchar_t kDumpFilter[] = L"Hex-Files|*.hex||";

} // namespace

CToolMemoryEditor::CToolMemoryEditor(CMFCApplication1Dlg* mainWindow, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pMainWindow(mainWindow), m_pBusCom(mainWindow ? &mainWindow->m_BusCom : nullptr),
      m_nStatus(STATUS_NONE), m_Cells(MEMED_CELLS, 0), m_nPageAddress(-1), m_nBufferCells(MEMED_CELLS),
      m_nFirstPageNumber(MEMED_FIRST_PAGE_NUMBER), m_bAddressMode(false)
{
    // A link exists only together with a main window, so mainWindow needs no check of its own
    // here. Both ids hold for the life of this object; the destructor sets them to -1 and does not
    // bring back earlier values, so two editors on one link must not overlap.
    if (m_pBusCom) {
        CProjectMainFrame* project = mainWindow->GetActiveProject();
        int progId = project ? project->GetGlobalProgId() : -1;
        m_pBusCom->m_nTargetProgId = progId;
        m_pBusCom->m_nTargetProgId2 = progId;
    }
}

CToolMemoryEditor::~CToolMemoryEditor()
{
    if (m_pBusCom) {
        m_pBusCom->m_nTargetProgId = -1;
        m_pBusCom->m_nTargetProgId2 = -1;
    }
    if (m_Logo.GetSafeHandle())
        m_Logo.DeleteObject();
}

void CToolMemoryEditor::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PAGES, m_Pages);
    DDX_Control(dx, IDC_GRID_PLACE, m_GridPlace);
    DDX_Control(dx, IDC_ADDRESS, m_Address);
    DDX_Control(dx, IDC_LAMP, m_Lamp);
}

CString CToolMemoryEditor::I_Translate(const CString& text)
{
    return m_pMainWindow ? m_pMainWindow->Translate(text) : text;
}

BOOL CToolMemoryEditor::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);
    // The page list below is built from this info, so the unit is asked first.
    if (m_pBusCom)
        m_pBusCom->ReadEcuInfo(m_EcuInfo);
    I_InitFrame();
    I_InitGrid();

    MemEdPageList(m_EcuInfo, m_PageEntries, m_bAddressMode);
    // Inserting at -1 appends without sorting, so the index in the combo box equals the index in
    // m_PageEntries. I_SelectedPage and OnLoadDump rely on that.
    for (int i = 0; i < (int)m_PageEntries.GetSize(); ++i)
        m_Pages.InsertString(-1, m_PageEntries[i]);
    m_Pages.SetCurSel(0);
    // Shows the zeroed buffer with the addresses of page 0. m_nPageAddress stays -1, so OnWrite
    // does nothing until a page has been read or loaded.
    I_FillGrid(0);

    CNoxMenu::CNoxMenuItem load;
    load.csText = I_Translate(L"Aus Datei");
    load.nID = ID_LOAD_DUMP;
    load.hIcon = (HICON)::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_LOAD_DUMP), IMAGE_ICON, 32, 32, 0);
    m_Frame.GetMenu()->AddMenuItem(load);
    CNoxMenu::CNoxMenuItem save;
    save.csText = I_Translate(L"In Datei");
    save.nID = ID_SAVE_DUMP;
    save.hIcon = (HICON)::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_SAVE_DUMP), IMAGE_ICON, 32, 32, 0);
    m_Frame.GetMenu()->AddMenuItem(save);
    m_Frame.Update();
    I_SetStatus(STATUS_NONE);
    return TRUE;
}

void CToolMemoryEditor::I_InitFrame()
{
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    CNoxSettings* settings = m_Frame.GetSettings();
    // Loaded only while the bitmap object is empty, since MFC does not allow a second handle to be
    // attached to it.
    if (!m_Logo.GetSafeHandle())
        m_Logo.LoadBitmap(IDB_LOGO);
    if (m_Logo.GetSafeHandle()) {
        settings->pLogoBitmap = &m_Logo;
        settings->B_bLogoTrans = true;
        // The logo is drawn on pure green, the frame's transparent colour.
        settings->Col_LogoTransColor = RGB(0, 255, 0);
    }
    settings->Col_LogoBackground = RGB(0x13, 0x65, 0xC9);
    settings->N_cyHeader = FRAME_HEIGHT;
    m_Frame.Startup(this);
    // Only the header: the dialog's own controls and the lamp lie below.
    m_Frame.SetMenuOnly(true);
    CRect client;
    GetClientRect(&client);
    m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    // Keeps the frame from painting over its own child windows.
    m_Frame.ModifyStyle(0, WS_CLIPCHILDREN);

    // These buttons are not part of DoDataExchange; they are bound here, before their background
    // colour is set.
    m_Read.SubclassDlgItem(IDC_READ, this);
    m_Write.SubclassDlgItem(IDC_WRITE, this);
    m_Close.SubclassDlgItem(IDC_CLOSE, this);
    for (CXButton* b : {&m_Read, &m_Write, &m_Close})
        b->SetBkColor(look.Col_MainBackground);
}

void CToolMemoryEditor::I_InitGrid()
{
    CNoxSettings look;
    CStringArray titles;
    titles.Add(I_Translate(L"Adresse:"));
    // The value columns get empty titles because they share the one heading "Wert" set below.
    for (int j = 1; j <= MEMED_COLUMNS; ++j)
        titles.Add(L"");
    m_GridPlace.ShowWindow(SW_HIDE);
    if (!m_Grid.Create(&m_GridPlace, IDC_GRID, titles, false))
        return;
    m_Grid.ConnectCells(1, 0, MEMED_COLUMNS, 0);
    m_Grid.SetCellText(1, 0, I_Translate(L"Wert"));
    // With 0xFF000000 in the settings the grid keeps its own selection colour; the text colour
    // follows the same rule.
    if (look.Col_MenuHighlightColor != 0xFF000000)
        m_Grid.SetSelectionColor(true, look.Col_MenuHighlightColor);
    if (look.Col_HighlightTextColor != 0xFF000000)
        m_Grid.SetSelectionTextColor(true, look.Col_HighlightTextColor);
    // The row number gives both the address and the place in m_Cells, so the grid must not reorder
    // its rows.
    m_Grid.SetAutoSortRows(false);
    // Four hex digits need more room than two: 45 pixels each would clip
    // words like 0xCAC3 in the grid's font, so the word columns get 50 and
    // the byte columns 40 (the same width in all).
    m_Grid.SetCellWidth(0, ADDRESS_COLUMN_WIDTH);
    // Odd columns hold the low 16 bits of a word and even ones its upper byte: column 1 shows cell
    // 0 and column 2 shows cell 1.
    for (int j = 1; j <= MEMED_COLUMNS; ++j)
        m_Grid.SetCellWidth(j, j % 2 ? WORD_COLUMN_WIDTH : BYTE_COLUMN_WIDTH);
    for (int x = 0; x <= MEMED_COLUMNS; ++x)
        m_Grid.ModifyCellStyle(x, 0, QGS_RESIZE_ROW, 0);
    // Painting is held back while the lines are added and styled, then done once by Redraw.
    m_Grid.LockUpdate(true);
    for (int i = 1; i <= MEMED_LINES; ++i) {
        int line = m_Grid.InsertDataLine(-1);
        if (line < 0)
            continue;
        m_Grid.ModifyCellStyleExQ(0, line, 0, (__int64)QGSX_BOLD);
        m_Grid.SetCellBkColor(0, line, look.Col_ActiveArea);
        m_Grid.SetCellTextColor(0, line, look.Col_TextColor);
        for (int j = 1; j <= MEMED_COLUMNS; ++j) {
            m_Grid.SetCellBkColor(j, line, look.Col_ClientBackground);
            m_Grid.SetCellTextColor(j, line, look.Col_TextColor);
            m_Grid.ModifyCellStyle(j, line, 0, QGS_EDIT);
            m_Grid.ModifyCellStyleExQ(j, line, 0, (__int64)QGSX_SINGLELINE);
        }
    }
    m_Grid.LockUpdate(false);
    m_Grid.Redraw();
}

void CToolMemoryEditor::I_FillGrid(int pageAddress)
{
    if (!m_Grid.GetSafeHwnd())
        return;
    CWaitCursor wait;
    DWORD page = pageAddress < 0 ? 0 : (DWORD)pageAddress;
    m_Grid.LockUpdate(true);
    // The second limit covers a grid with fewer rows than planned, because I_InitGrid skips lines
    // that could not be inserted.
    for (int i = 1; i <= MEMED_LINES && i < m_Grid.GetRows(); ++i) {
        m_Grid.SetCellTextQuick(0, i, MemEdAddressText(MemEdLineAddress(page, i)));
        for (int j = 1; j <= MEMED_COLUMNS; ++j)
            m_Grid.SetCellTextQuick(j, i, MemEdValueText(m_Cells[(size_t)(8 * (i - 1) + j - 1)], j));
    }
    m_Grid.LockUpdate(false);
    m_Grid.Redraw();
}

int CToolMemoryEditor::I_SelectedPage() { return MemEdSelectedPage(m_PageEntries, m_Pages.GetCurSel(), m_bAddressMode); }

void CToolMemoryEditor::I_SetStatus(int status)
{
    m_nStatus = status;
    I_RedrawLamp();
}

void CToolMemoryEditor::I_RedrawLamp()
{
    if (!m_Lamp.GetSafeHwnd())
        return;
    CRect lamp;
    m_Lamp.GetWindowRect(&lamp);
    ScreenToClient(&lamp);
    // The lamp is drawn LED_SIZE wide from the corner of its static, which may be smaller. The
    // area is widened to at least 21 pixels each way so that no part of the old colour remains.
    lamp.right = std::max(lamp.right, lamp.left + (int)LED_SIZE + 1);
    lamp.bottom = std::max(lamp.bottom, lamp.top + (int)LED_SIZE + 1);
    // The dialog is invalidated and not m_Lamp, because OnPaint draws the lamp on the dialog
    // itself. UpdateWindow paints at once, so the new status shows before the handler goes on.
    InvalidateRect(&lamp, TRUE);
    UpdateWindow();
}

void CToolMemoryEditor::OnPaint()
{
    CPaintDC paint(this);
    CNoxSettings look;
    CRect client;
    GetClientRect(&client);
    // Both edges of the one-pixel frame in the border colour.
    paint.Draw3dRect(&client, look.Col_BorderColor, look.Col_BorderColor);
    if (!m_Lamp.GetSafeHwnd())
        return;
    CRect lamp;
    m_Lamp.GetWindowRect(&lamp);
    ScreenToClient(&lamp);
    // A COLORREF holds blue in its high byte and red in its low one, so 0x80FF80 is a light green
    // and 0x8080FF a light red.
    COLORREF colour = m_nStatus == STATUS_OK ? LED_OK : m_nStatus == STATUS_FAILED ? LED_FAILED : LED_NONE;
    CLED::DrawLED(&paint, colour, lamp.left, lamp.top, LED_SIZE);
}

void CToolMemoryEditor::OnRead()
{
    if (!m_pBusCom)
        return;
    // Cleared first, so that values of the page read before cannot be taken for the result of this
    // read.
    std::fill(m_Cells.begin(), m_Cells.end(), (WORD)0);
    CQorWorkIndicator busy(&m_Grid, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    CWaitCursor wait;
    int page = I_SelectedPage();
    // The failed status also blocks OnWrite, so the buffer just cleared cannot be written to the
    // page read earlier.
    if (page < 0) {
        I_SetStatus(STATUS_FAILED);
        return;
    }
    // Set before the read, so that the grid shows the addresses of the requested page even when
    // the read fails.
    m_nPageAddress = page;
    bool ok = m_pBusCom->ReadMemory(page, (BYTE*)m_Cells.data(), 0);
    I_SetStatus(ok ? STATUS_OK : STATUS_FAILED);
    I_FillGrid(m_nPageAddress);
    m_Address.SetWindowText(L"");
}

void CToolMemoryEditor::OnWrite()
{
    // Nothing is written before a page is known, nor after a failure, when the buffer may not
    // match the page. This includes a failed write: a successful read or load has to come before
    // the next attempt.
    if (!m_pBusCom || m_nPageAddress < 0 || m_nStatus == STATUS_FAILED)
        return;
    CQorWorkIndicator busy(&m_Grid, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    CWaitCursor wait;
    // The address is handed over in two parts, the low 16 bits and the byte above them: 0x012C00
    // goes as 0x2C00 and 0x01.
    bool ok = m_pBusCom->WritePages(m_nPageAddress & 0xFFFF, (BYTE*)m_Cells.data(), true, 0, 1, 1, true,
                                    (m_nPageAddress >> 16) & 0xFF, true);
    I_SetStatus(ok ? STATUS_OK : STATUS_FAILED);
}

// Calls the base class directly, because this class's own OnOK is empty so that Enter does not
// close the dialog.
void CToolMemoryEditor::OnCloseButton() { CColorBkDialog::OnOK(); }

CString CToolMemoryEditor::AskDumpPath(bool open)
{
    DWORD flags = open ? (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST) : OFN_OVERWRITEPROMPT;
    return CXFile::GetLoadSaveFile(open, L"hex", L"", kDumpFilter, flags, this);
}

void CToolMemoryEditor::OnLoadDump()
{
    CString path = AskDumpPath(true);
    // A cancelled choice leaves page, cells and status as they are.
    if (path.IsEmpty())
        return;
    bool ok = MemEdLoadDump(path, m_nPageAddress, m_Cells.data());
    I_SetStatus(ok ? STATUS_OK : STATUS_FAILED);
    m_Address.SetWindowText(L"");
    I_FillGrid(m_nPageAddress);
    if (!ok)
        return;
    // Moves the selection to the page of the dump. An entry of -1 clears the selection.
    int entry = MemEdEntryOfPage(m_PageEntries, m_nPageAddress, m_bAddressMode);
    m_Pages.SetCurSel(entry);
    // A page the list does not offer cannot be written.
    if (entry < 0)
        m_nPageAddress = -1;
}

void CToolMemoryEditor::OnSaveDump()
{
    CString path = AskDumpPath(false);
    if (path.IsEmpty())
        return;
    // Without a page the cells are saved under address 0, the same address the grid shows for
    // them.
    DWORD page = m_nPageAddress < 0 ? 0 : (DWORD)m_nPageAddress;
    if (!MemEdSaveDump(path, page, m_Cells.data())) {
        if (m_pMainWindow)
            m_pMainWindow->ShowMessage(L"File Access Error", CString(), MB_ICONWARNING);
        else
            MessageBoxW(L"File Access Error", L"", MB_ICONWARNING);
    }
}

LRESULT CToolMemoryEditor::OnGridLButtonDown(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    if (!event)
        return 0;
    // Column 0 holds the addresses and row 0 the headings; a click there or outside the cells
    // empties the address field.
    if (event->x < 1 || event->y < 1 || event->x > MEMED_COLUMNS || event->y > MEMED_LINES) {
        m_Address.SetWindowText(L"");
        return 0;
    }
    DWORD page = m_nPageAddress < 0 ? 0 : (DWORD)m_nPageAddress;
    m_Address.SetWindowText(MemEdAddressText(MemEdCellAddress(page, event->y, event->x)));
    return 0;
}

LRESULT CToolMemoryEditor::OnGridControlCell(WPARAM, LPARAM lParam)
{
    const LISTGRID_CONTROLCELL* record = reinterpret_cast<const LISTGRID_CONTROLCELL*>(lParam);
    if (!record || !record->edited || record->x < 1 || record->y < 1 || record->x > MEMED_COLUMNS ||
        record->y > MEMED_LINES)
        return 0;
    int x = record->x, y = record->y;
    // The typed text is turned into a number for its column, stored, and written back in the
    // grid's usual form, so grid and buffer agree. Only the buffer changes here; the unit gets the
    // value with OnWrite.
    WORD value = MemEdEditedValue(m_Grid.GetCellString(x, y), x);
    m_Cells[(size_t)(8 * (y - 1) + x - 1)] = value;
    m_Grid.SetCellTextQuick(x, y, MemEdValueText(value, x));
    m_Grid.Redraw();
    return 0;
}
