/*
 * Shows live CAN traffic in a dialog with one list of frames to send, one of frames received and
 * two lists of the project variables they carry. ReceiveCallback pushes received frames into a
 * queue; a posted message or a pool timer then makes ProcessQueued take a portion. Frames whose
 * identifier is in m_ShownRxIds are logged and batched, UpdateView writes them to the lists, and
 * I_RecordFrames feeds the export text and the tracked variable. Other identifiers become
 * candidates that the user can add. CreateViewer has to run first, because it builds the grids and
 * gives the queue its target window. ResetContent then refills the lists from the host's project.
 */
#include "CanViewer.h"
#include "NoxMessageBox.h"
#include "QorGridBits.h"
#include "StringHelper.h"
#include "ValueListDialog.h"
#include "WindowPositionManager.h"
#include "XFile.h"
#include <algorithm>
#include <mmsystem.h>
#include <stdio.h>

namespace canview {

typedef CCanComunication::CanMessage CanMessage;

CString ICanViewerHost::AskLogPath(CWnd* parent)
{
    return CXFile::GetLoadSaveFile(false, L"txt", L"CAN-Log", L"*.*|*.*||", 0x1000, parent);
}

// On OK, selected holds the positions of the chosen lines within items, which
// SelectExtraRxMessages uses as indexes into its candidates. On cancel it stays untouched and the
// result is false.
bool ICanViewerHost::AskExtraRx(CWnd* parent, CStringArray& items, CWordArray& selected)
{
    CValueListDialog dialog(Translate(L"Rx-Nachrichten"),
                            Translate(L"Bitte wählen Sie aus, welche nicht im Projekt enthaltenen Rx-nachrichten "
                                      L"zusätzlich angezeigt werden sollen."),
                            items, parent, nullptr, true);
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetSelectedItems(selected);
    return true;
}

BEGIN_MESSAGE_MAP(CCanViewer, CColorBkDialog)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_COMMAND(ID_RESET, OnCmdReset)
    ON_COMMAND(ID_EXPORT, OnCmdExport)
    ON_COMMAND(ID_EXTRA_RX, OnCmdExtraRx)
    ON_COMMAND(ID_HEXDEC, OnCmdHexDec)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridLButtonDown)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, OnGridDoubleClick)
    ON_MESSAGE(WM_FRAMES_QUEUED, OnFramesQueued)
    ON_MESSAGE(WM_PORTION_TICK, OnPortionTick)
    ON_MESSAGE(WM_LISTGRID_BUTTONCLICK, OnGridButtonClick)
    ON_MESSAGE(WM_LISTGRID_CONTROLCELL, OnGridControlCell)
    ON_MESSAGE(WM_LISTGRID_COMBOCHANGE, OnGridComboChange)
END_MESSAGE_MAP()

void ICanViewerHost::ShowMessage(CWnd* parent, const CString& text)
{
    MsgBox(parent ? parent->GetSafeHwnd() : nullptr, CNoxString((LPCWSTR)text, CP_ACP), CNoxString(""), MB_ICONEXCLAMATION);
}

CCanViewer::CCanViewer(ICanViewerHost* host) : CColorBkDialog(IDD, nullptr), m_pHost(host)
{
    InitializeCriticalSection(&m_csTracking);
    // InitGrids measures the widest values with this font and I_StyleMessageLine sets it for the
    // message cells, so both have to use the same one.
    m_Font.CreateFontW(-12, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
}

CCanViewer::~CCanViewer()
{
    // The queue loses its target before the timer goes, so no new notification is aimed at a
    // window about to be destroyed. The timer has to be stopped while the object still exists,
    // because its callback works on the raw object pointer. The window is destroyed here, while
    // the handlers of this class are still in place.
    m_Queue.SetTarget(nullptr, 0);
    I_SetReceiveTimer(false);
    SetTrackingWindow(nullptr);
    if (GetSafeHwnd())
        DestroyWindow();
    DeleteCriticalSection(&m_csTracking);
}

void CCanViewer::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TX_PLACE, m_TxPlace);
    DDX_Control(dx, IDC_RX_PLACE, m_RxPlace);
    DDX_Control(dx, IDC_TXVAR_PLACE, m_TxVarPlace);
    DDX_Control(dx, IDC_RXVAR_PLACE, m_RxVarPlace);
}

BOOL CCanViewer::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    return TRUE;
}

// May be called again: a viewer that already exists gives true at once. False means that the
// dialog window could not be created.
bool CCanViewer::CreateViewer(CWnd* parent)
{
    if (m_bCreated)
        return true;
    if (!Create(IDD, parent))
        return false;
    SetWindowText(m_pHost->Translate(L"CAN Datenverkehr"));
    ShowWindow(SW_HIDE);
    CRect window;
    GetWindowRect(&window);
    // The size from the dialog resource is taken as the least size before the stored placement can
    // change it. InitGrids may raise the width further.
    m_nMinWidth = window.Width();
    m_nMinHeight = window.Height();

    // The "remove" picture of the Rx list: a red cross on the list's
    // background.
    CClientDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    m_bmpRemove.CreateCompatibleBitmap(&dc, 14, 14);
    CBitmap* old = mem.SelectObject(&m_bmpRemove);
    mem.FillSolidRect(0, 0, 14, 14, m_Frame.GetSettings()->Col_ClientBackground);
    CPen pen(PS_SOLID, 2, RGB(200, 30, 30));
    CPen* oldPen = mem.SelectObject(&pen);
    mem.MoveTo(3, 3);
    mem.LineTo(11, 11);
    mem.MoveTo(10, 3);
    mem.LineTo(2, 11);
    // Pen and bitmap are put back before they are used elsewhere or destroyed: GDI neither deletes
    // an object that is selected into a device context nor lets a bitmap be selected into two at
    // once.
    mem.SelectObject(oldPen);
    mem.SelectObject(old);

    CNoxSettings* look = m_Frame.GetSettings();
    SetDialogBkColor(look->Col_MainBackground);
    look->Col_LogoBackground = 0xFE7E3E;
    m_Frame.Startup(this);
    m_Frame.Update();
    CRect client;
    GetClientRect(&client);
    m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_strExtraRxTemplate = m_pHost->Translate(L"[x]weitere Rx");
    BuildMenuBar();
    CWindowPositionManager placement;
    placement.Load(this, L"Kelmio2_CanViewer", true);
    // The viewer stays hidden after its creation, whatever the restored placement did to its
    // visibility.
    ShowWindow(SW_HIDE);
    InitGrids();
    // Frames that arrive from here on post WM_FRAMES_QUEUED to this window. The grids exist by
    // now; UpdateView would throw a batch away without them.
    m_Queue.SetTarget(m_hWnd, WM_FRAMES_QUEUED);
    // Has to be set before the next call, since UpdateExtraRxMenuText returns at once while the
    // flag is false.
    m_bCreated = true;
    UpdateExtraRxMenuText();
    return true;
}

void CCanViewer::BuildMenuBar()
{
    CNoxMenu* menu = m_Frame.GetMenu();
    CNoxMenu::CNoxMenuItem reset;
    reset.csText = m_pHost->Translate(L"Reset");
    // The top item only opens its submenu, so it carries no command; ID_RESET belongs to the entry
    // below it.
    reset.nID = 0;
    CNoxMenu::CNoxMenuItem sub;
    sub.csText = m_pHost->Translate(L"Reset");
    sub.nID = ID_RESET;
    reset.SubItems.push_back(sub);
    sub.csText = m_pHost->Translate(L"Alle Variablen Hex/Dec umschalten");
    sub.nID = ID_HEXDEC;
    reset.SubItems.push_back(sub);
    menu->AddMenuItem(reset);
    CNoxMenu::CNoxMenuItem exportItem;
    exportItem.csText = m_pHost->Translate(L"Export");
    exportItem.nID = ID_EXPORT;
    menu->AddMenuItem(exportItem);
    CNoxMenu::CNoxMenuItem extra;
    // A placeholder. CreateViewer ends with UpdateExtraRxMenuText, which replaces it by the
    // translated text with the number of candidates.
    extra.csText = L"xxx";
    extra.nID = ID_EXTRA_RX;
    menu->AddMenuItem(extra);
}

void CCanViewer::InitGrids()
{
    CNoxSettings* look = m_Frame.GetSettings();
    struct COLUMN
    {
        const wchar_t* title;
        int width;            // the least width
        const wchar_t* widest; // the widest value the column shows, or null
    };
    struct GridDef
    {
        CListGrid* grid;
        UINT id;
        CStatic* place;
        std::vector<COLUMN> columns;
    };
    // The widest values: an extended identifier, eight data bytes, a count
    // and a cycle time of ten digits.
    const wchar_t* const id = L"0x1FFFFFFF";
    const wchar_t* const number = L"4294967295";
    GridDef defs[] = {
        {&m_TxGrid, ID_TX_GRID, &m_TxPlace,
         {{L"Msg-ID", 80, id}, {L"Len", 40, L"8"}, {L"Ext", 30, nullptr},
          {L"Data", 200, L"0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff"}, {L"Cycle(ms)", 65, number},
          {L"Count", 40, number}, {L"Send", 60, nullptr}}},
        {&m_RxGrid, ID_RX_GRID, &m_RxPlace,
         {{L"Msg-ID", 80, id}, {L"Len", 40, L"8"}, {L"Ext", 30, nullptr},
          {L"Data", 200, L"0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff "}, {L"Cycle(ms)", 65, number},
          {L"Count", 40, number}, {L"", 20, nullptr}}},
        {&m_TxVarGrid, ID_TXVAR_GRID, &m_TxVarPlace, {{L"Var", 100, nullptr}, {L"Value", 60, nullptr}}},
        {&m_RxVarGrid, ID_RXVAR_GRID, &m_RxVarPlace, {{L"Var", 100, nullptr}, {L"Value", 60, nullptr}}},
    };
    int wider = 0; // what the lists lack at the window's size
    for (GridDef& d : defs) {
        CStringArray titles;
        for (auto& c : d.columns)
            titles.Add(c.title);
        d.grid->Create(d.place, d.id, titles, false);
        d.grid->SetColorSheme(look);
        d.grid->EnableSelection(false);
        d.grid->SetMasterBkColor(look->Col_ClientBackground);
        // Each column as wide as its title in the grid's font and its
        // widest value in the lines' font, with the cell's margins.
        CClientDC dc(d.grid);
        CFont* old = dc.SelectObject(d.grid->GetCellStdFont());
        int total = 0;
        for (int x = 0; x < (int)d.columns.size(); ++x) {
            const COLUMN& c = d.columns[(size_t)x];
            // The greatest of three widths wins. If the widest identifier measures 75 pixels, 75 +
            // 12 = 87 beats the least width of 80 for Msg-ID; at 60 pixels the 80 would stay.
            int width = c.width;
            dc.SelectObject(d.grid->GetCellStdFont());
            if (*c.title)
                width = std::max(width, (int)dc.GetTextExtent(c.title, (int)wcslen(c.title)).cx + 12);
            dc.SelectObject(&m_Font);
            if (c.widest)
                width = std::max(width, (int)dc.GetTextExtent(c.widest, (int)wcslen(c.widest)).cx + 12);
            d.grid->SetCellWidth(x, width);
            total += width;
        }
        dc.SelectObject(old);
        if (d.grid == &m_TxGrid || d.grid == &m_RxGrid) {
            CRect place;
            d.place->GetWindowRect(&place);
            // The lack is positive when the columns and a vertical scroll bar need more than the
            // placeholder offers, and the larger lack of the two message lists counts. With
            // columns of 520, a scroll bar of 17 and a place of 500 pixels it is 520 + 17 + 2 -
            // 500 = 39.
            wider = std::max(wider, total + ::GetSystemMetrics(SM_CXVSCROLL) + 2 - place.Width());
        }
    }
    // Each variable finds its row by the number kept in GridLine, so the rows have to stay where
    // they were inserted.
    m_RxVarGrid.SetAutoSortRows(false);
    // Set before the window grows: SetWindowPos sends WM_SIZE at once, and OnSize reaches
    // I_ResizeGrids, which does nothing while this flag is false.
    m_bGridsReady = true;
    if (wider > 0) {
        // The lists take the width the window grows by.
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width() + wider, window.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The grown width also becomes the least width, so that the user cannot shrink the window
        // below what the columns need.
        m_nMinWidth = std::max(m_nMinWidth, window.Width() + wider);
    }
    I_ResizeGrids();
}

void CCanViewer::I_ResizeGrids()
{
    // WM_SIZE can arrive while the dialog is still being created, before InitGrids has made the
    // grids.
    if (!m_bGridsReady)
        return;
    m_TxGrid.Resize(&m_TxPlace, 3);
    m_RxGrid.Resize(&m_RxPlace, 3);
    m_TxVarGrid.Resize(&m_TxVarPlace, 0);
    m_RxVarGrid.Resize(&m_RxVarPlace, 0);
}

void CCanViewer::SaveWindowPosition()
{
    if (!GetSafeHwnd())
        return;
    // Brings a minimized or maximized window back to its normal size, so that this size is the one
    // stored. It also makes a hidden window visible, so a caller that wants it hidden has to hide
    // it afterwards.
    ShowWindow(SW_SHOWNORMAL);
    CWindowPositionManager placement;
    placement.Save(this, L"Kelmio2_CanViewer");
}

// Only the change from off to on clears the lists; a repeated call with true keeps what is shown.
// m_bActive also gates UpdateView, so after switching off the lists keep their last state while
// further frames only reach the log or the candidates.
void CCanViewer::EnableCyclicSend(bool enable)
{
    if (enable && !m_bActive)
        ResetContent();
    m_bActive = enable;
    if (!enable)
        I_StopTxTimers(); // the buttons keep their texts
}

void CCanViewer::ResetContent()
{
    SetTrackingWindow(nullptr);
    I_StopTxTimers();
    // The pointer leads into m_RxVars, which FillProjectVariables empties and refills below, so it
    // has to be dropped first.
    m_pTrackedVar = nullptr;
    m_TrackingSamples.clear();
    m_LogRing.Reset();
    if (m_bGridsReady) {
        for (CListGrid* g : {&m_TxGrid, &m_RxGrid, &m_TxVarGrid, &m_RxVarGrid}) {
            // Row 0 holds the titles and stays. Removing from the end leaves the numbers of the
            // remaining rows unchanged.
            while (g->GetRows() > 1)
                g->RemoveLine(g->GetRows() - 1);
            g->Redraw();
        }
    }
    m_RxMessages.RemoveAll();
    m_TxMessages.RemoveAll();
    m_ShownRxIds.RemoveAll();
    // The waiting records are matched to their files by position, so they have to be written
    // before the two lists are cleared or they would be lost.
    I_FlushExport();
    m_ExportFiles.clear();
    m_ExportIds.clear();
    m_ExportPending.clear();
    FillProjectVariables();
    m_ExtraRxCandidates.RemoveAll();
    UpdateExtraRxMenuText();
}

void CCanViewer::FillProjectVariables()
{
    CNoxArray<CANBUSVAR> vars;
    m_pHost->GetProjectCanVariables(vars);
    m_TxVars.RemoveAll();
    m_RxVars.RemoveAll();
    for (int i = 0; i < vars.GetSize(); ++i) {
        CANBUSVAR v = vars[i];
        // The viewer swaps the project's direction: a variable with Direction 0 becomes 1 and
        // lands in the Tx list, any other value becomes 0 and lands in the Rx list.
        v.Direction = v.Direction == 0 ? 1 : 0;
        if (v.Direction == 1) {
            m_TxVars.Add(v);
        } else {
            m_RxVars.Add(v);
            if (!I_IsShown((int)v.MsgId))
                m_ShownRxIds.Add((int)v.MsgId);
        }
    }
    int progId = 0;
    // This identifier is shown even if no project variable uses it. With a program id of 0x0C it
    // is 0x58C.
    if (m_pHost->GetActiveProgId(progId))
        m_ShownRxIds.Add(progId + 0x580);
    // The identifiers the user added are kept apart in m_ExtraRxIds, which ResetContent leaves
    // alone, so the choice outlives a reset.
    for (int i = 0; i < m_ExtraRxIds.GetSize(); ++i)
        m_ShownRxIds.Add(m_ExtraRxIds[i]);
    if (!m_bGridsReady)
        return;

    bool txAdded = false;
    for (int pass = 0; pass < 2; ++pass) {
        bool tx = pass == 0;
        CNoxArray<CANBUSVAR>& list = tx ? m_TxVars : m_RxVars;
        CListGrid& grid = tx ? m_TxVarGrid : m_RxVarGrid;
        for (int i = 0; i < list.GetSize(); ++i) {
            CANBUSVAR& v = list[i];
            int line = grid.InsertDataLine(-1);
            if (line < 0)
                continue;
            v.GridLine = line;
            grid.SetCellHeight(line, LINE_HEIGHT);
            grid.SetCellText(0, line, v.Name);
            // A bit to be sent gets a drop-down whose position equals its value, 0 for false and 1
            // for true; a number gets an editable cell instead.
            if (tx && v.BitFlag) {
                grid.SetCellStyle(1, line, grid.GetCellStyle(1, line) | QGS_COMBO);
                grid.AddCellText(1, line, L"  false");
                grid.AddCellText(1, line, L"true");
                grid.SetCurSel(1, line, 0);
            } else {
                grid.SetCellText(1, line, v.BitFlag ? CString(L"false") : InitialValueText(v.BitLength));
                grid.ModifyCellStyle(1, line, 0xC00, QGS_ALIGN_RIGHT);
                if (!tx && v.BitFlag) {
                    // The cell data of a received bit holds the state last shown. It starts as 0
                    // to match the text "false", because UpdateView redraws the bit only when the
                    // new state differs from it.
                    grid.SetCellData(1, line, (void*)0);
                    grid.SetCellBkColor(1, line, COLOR_FALSE);
                }
                if (tx && !v.BitFlag) {
                    grid.ModifyCellStyle(1, line, 0, QGS_EDIT);
                    grid.SetCellStyleEx(1, line, 2);
                }
            }
            if (tx) {
                // Variables of the same identifier share one Tx line. If three variables belong to
                // 0x200, the first adds the line and the other two find it. AddTxLine appends its
                // entry, so a new one is always the last.
                int entry = -1;
                for (int k = m_TxMessages.GetSize() - 1; k >= 0 && entry < 0; --k)
                    if (m_TxMessages[k].Id == v.MsgId)
                        entry = k;
                if (entry < 0) {
                    AddTxLine(v.MsgId);
                    entry = m_TxMessages.GetSize() - 1;
                    txAdded = true;
                }
                v.TxLine = m_TxMessages[entry].GridLine;
            }
        }
        grid.Redraw();
    }
    if (txAdded)
        m_TxGrid.Redraw();
}

void CCanViewer::I_StyleMessageLine(CListGrid& grid, int line)
{
    CNoxSettings* look = m_Frame.GetSettings();
    grid.SetCellHeight(line, LINE_HEIGHT);
    // Column 6 is left out, because it holds the Send button in the Tx list and the remove picture
    // in the Rx list.
    for (int x = 0; x <= 5; ++x) {
        grid.SetCellFont(x, line, &m_Font);
        grid.ModifyCellStyle(x, line, 0xCC00, 0x11024);
        grid.SetCellBkColor(x, line, look->Col_ClientBackground);
        grid.SetCellFrameColor(x, line, look->Col_MenuHighlightColor);
        grid.SetCellTextColor(x, line, look->Col_TextColor);
    }
}

// Adds a message of eight bytes with a cycle text of 100. Identifiers above 0x7FF do not fit into
// the 11 bits of a standard frame and count as extended, so 0x7FF is standard and 0x800 extended.
// The entry is added even when the grid gave no line, since FillProjectVariables then reads the
// last entry.
int CCanViewer::AddTxLine(DWORD id)
{
    MSG_ENTRY e;
    e.Id = id;
    e.Extended = id > 0x7FF ? 1 : 0;
    e.Length = 8;
    int line = m_TxGrid.InsertDataLine(-1);
    e.GridLine = line;
    if (line > 0) {
        I_StyleMessageLine(m_TxGrid, line);
        m_TxGrid.SetCellText(0, line, IdText(id, e.Extended != 0));
        m_TxGrid.SetCellText(1, line, L"8");
        m_TxGrid.SetCellStyle(2, line, m_TxGrid.GetCellStyle(2, line) | QGS_CHECKBOX);
        m_TxGrid.SetCheckboxCheck(2, line, e.Extended != 0);
        // left-aligned like the Rx data, so that a narrow column cuts the
        // last bytes and not the first
        m_TxGrid.ModifyCellStyle(3, line, 0x1C00, QGS_ALIGN_LEFT | QGS_EDIT);
        m_TxGrid.SetCellStyleEx(3, line, 2);
        m_TxGrid.SetCellText(3, line, TxDataText(e.Data));
        m_TxGrid.ModifyCellStyle(4, line, 0, QGS_EDIT);
        m_TxGrid.SetCellStyleEx(4, line, 2);
        m_TxGrid.SetCellText(4, line, L"100");
        m_TxGrid.SetCellText(5, line, L"");
        m_TxGrid.ModifyCellStyle(6, line, 0, QGS_BUTTON);
        m_TxGrid.SetCellText(6, line, L"Send");
    }
    m_TxMessages.Add(e);
    return line;
}

void CCanViewer::UpdateExtraRxMenuText()
{
    if (!m_bCreated)
        return;
    CString count;
    // The line break is part of the inserted text: with three candidates, "[x]weitere Rx" becomes
    // "3", a new line and "weitere Rx".
    count.Format(L"%d\n", m_ExtraRxCandidates.GetSize());
    CString text = m_strExtraRxTemplate;
    text.Replace(L"[x]", count);
    CNoxMenu* menu = m_Frame.GetMenu();
    if (!menu->GetItemByID(ID_EXTRA_RX))
        return;
    menu->SetItemText(ID_EXTRA_RX, text);
    menu->Update(nullptr);
}

bool CCanViewer::I_IsShown(int id)
{
    for (int i = 0; i < m_ShownRxIds.GetSize(); ++i)
        if (m_ShownRxIds[i] == id)
            return true;
    return false;
}

// An identifier is listed once however often it is received, and the menu text is redrawn only for
// a new one.
void CCanViewer::I_AddCandidate(int id)
{
    for (int i = 0; i < m_ExtraRxCandidates.GetSize(); ++i)
        if (m_ExtraRxCandidates[i] == id)
            return;
    m_ExtraRxCandidates.Add(id);
    UpdateExtraRxMenuText();
}

int CCanViewer::I_FindRx(DWORD id)
{
    for (int i = m_RxMessages.GetSize() - 1; i >= 0; --i)
        if (m_RxMessages[i].Id == id)
            return i;
    return -1;
}

// Empties the receive buffer into the queue and touches no list. The work on the grids waits for
// the message that the queue posts to the window.
void CCanViewer::ReceiveCallback(CCanComunication* can, void* viewer)
{
    CCanViewer* self = static_cast<CCanViewer*>(viewer);
    while (can->GetReceivedCount() > 0)
        self->m_Queue.Push(can->GetReceivedMessage());
}

LRESULT CCanViewer::OnFramesQueued(WPARAM, LPARAM)
{
    // The first frames after a pause are taken at once, unless the last
    // portion was taken less than a period ago: then the timer takes them.
    // While the timer runs, the queue posts nothing (the notification stays
    // pending).
    if (m_bReceiveTimerOn)
        return 0;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x00000010
    // it gives 0x20, which is 32 milliseconds.
    if (GetTickCount() - m_dwLastPortion >= (DWORD)PORTION_PERIOD)
        ProcessQueued();
    else
        I_SetReceiveTimer(true);
    return 0;
}

// A call that changes nothing is ignored, and a timer is not started without a window, since its
// ticks need a handle to post to. The handle is copied to m_hTickTarget because the tick runs on a
// pool thread.
void CCanViewer::I_SetReceiveTimer(bool on)
{
    if (on == m_bReceiveTimerOn || (on && !GetSafeHwnd()))
        return;
    m_bReceiveTimerOn = on;
    if (on) {
        m_hTickTarget = GetSafeHwnd();
        // A mark left over from an earlier run would make I_PortionTick hold its messages back
        // until OnPortionTick clears it.
        InterlockedExchange(&m_nTickPending, 0);
        if (!CreateTimerQueueTimer(&m_hPortionTimer, nullptr, I_PortionTick, this, (DWORD)PORTION_PERIOD,
                                   (DWORD)PORTION_PERIOD, WT_EXECUTEDEFAULT)) {
            // Without a pool timer the next portion is taken at once.
            m_hPortionTimer = nullptr;
            m_bReceiveTimerOn = false;
            PostMessage(WM_FRAMES_QUEUED, 0, 0);
        }
    } else if (m_hPortionTimer) {
        // Waits for a tick that runs just now; a tick only posts.
        DeleteTimerQueueTimer(nullptr, m_hPortionTimer, INVALID_HANDLE_VALUE);
        m_hPortionTimer = nullptr;
    }
}

void CALLBACK CCanViewer::I_PortionTick(PVOID viewer, BOOLEAN)
{
    CCanViewer* self = static_cast<CCanViewer*>(viewer);
    // The exchange returns the previous mark, so only the tick that finds 0 posts. If the window
    // is busy for ten periods, one message waits for it and not ten.
    if (InterlockedExchange(&self->m_nTickPending, 1) == 0)
        ::PostMessageW(self->m_hTickTarget, WM_PORTION_TICK, 0, 0);
}

LRESULT CCanViewer::OnPortionTick(WPARAM, LPARAM)
{
    // Cleared before the work starts, so that a tick during a long portion can post the next
    // message.
    InterlockedExchange(&m_nTickPending, 0);
    // A message posted just before the timer was stopped can still arrive; the flag makes it go
    // without effect.
    if (m_bReceiveTimerOn)
        ProcessQueued();
    return 0;
}

void CCanViewer::ProcessQueued()
{
    // One portion per period: each posted message and each repaint costs
    // the window system far more than the frames cost us, so frames that
    // come meanwhile wait in the queue for the timer. Only a tick that
    // finds the queue empty stops the timer and lets the next frame post.
    std::vector<CanMessage> frames;
    const bool took = m_Queue.TakePortion(frames, MAX_PORTION_FRAMES);
    m_dwLastPortion = GetTickCount();
    // The first portion after a pause comes straight from OnFramesQueued, and this call then
    // starts the timer for the following ones.
    I_SetReceiveTimer(took);
    const size_t dropped = m_Queue.TakeDropped();
    // A full batch is no loss: the lists show its latest frames and count
    // all, the log, the export files and the tracked variable take each.
    CCanBatcher batcher;
    for (const CanMessage& f : frames) {
        // Frames of an identifier that is not shown only make it a candidate; they reach neither
        // the log nor the lists nor the export files.
        if (!I_IsShown((int)f.Id)) {
            I_AddCandidate((int)f.Id);
            continue;
        }
        m_LogRing.Append(f);
        if (batcher.Accept(f)) {
            // The lists are not painted here. FinishBatches does it once after the loop, however
            // many batches the portion filled.
            UpdateView(batcher.Batch(), false);
            batcher.Clear();
        }
    }
    if (!batcher.Empty())
        UpdateView(batcher.Batch(), false);
    FinishBatches();
    if (!frames.empty() || dropped)
        m_pHost->BatchesProcessed((int)dropped);
}

// Text, colour, alignment and cell data have to change together: UpdateView reads the cell data to
// learn which state is on display.
void CCanViewer::I_ShowBit(int line, bool state)
{
    if (state) {
        m_RxVarGrid.SetCellTextQuick(1, line, L"true");
        m_RxVarGrid.SetCellBkColorQ(1, line, COLOR_TRUE);
        m_RxVarGrid.ModifyCellStyleQ(1, line, 0x1800, QGS_ALIGN_LEFT);
    } else {
        m_RxVarGrid.SetCellTextQuick(1, line, L"false");
        m_RxVarGrid.SetCellBkColorQ(1, line, COLOR_FALSE);
        m_RxVarGrid.ModifyCellStyleQ(1, line, 0xC00, QGS_ALIGN_RIGHT);
    }
    m_RxVarGrid.SetCellDataQ(1, line, (void*)(INT_PTR)(state ? 1 : 0));
}

void CCanViewer::UpdateView(CCanBatch& batch, bool repaint)
{
    // An inactive viewer drops the batch, so the frames are neither counted nor exported, although
    // ProcessQueued has already put them into the log. The batch has to be emptied here as well,
    // as a shown one is further down.
    if (!m_bActive || !m_bGridsReady) {
        batch.Frames.clear();
        batch.Counts.clear();
        batch.All.clear();
        return;
    }
    bool exportOn = m_pHost->GetExportOption();
    bool added = false, changed = false;
    for (int i = (int)batch.Frames.size() - 1; i >= 0; --i) {
        const CanMessage& f = batch.Frames[(size_t)i];
        int c = batch.Counts[(size_t)i];
        int entry = I_FindRx(f.Id);
        // The first frame of an identifier makes its line in the Rx list and, while the export is
        // on, its export file.
        if (entry < 0) {
            MSG_ENTRY e;
            e.Id = f.Id;
            e.Extended = (f.Id > 0x7FF || f.Extended) ? 1 : 0;
            e.Length = (DWORD)ClampLength(f.Length);
            e.LastTimeStamp = f.TimeStamp;
            int line = m_RxGrid.InsertLine(-1);
            e.GridLine = line;
            I_StyleMessageLine(m_RxGrid, line);
            m_RxGrid.SetCellText(0, line, IdText(f.Id, e.Extended != 0));
            CString len;
            len.Format(L"%d", (int)e.Length);
            m_RxGrid.SetCellText(1, line, len);
            m_RxGrid.SetCellStyle(2, line, m_RxGrid.GetCellStyle(2, line) | QGS_CHECKBOX | QGS_READONLY);
            m_RxGrid.SetCheckboxCheck(2, line, e.Extended != 0);
            m_RxGrid.ModifyCellStyle(3, line, 0x1C00, QGS_ALIGN_LEFT);
            m_RxGrid.SetCellStyle(6, line, m_RxGrid.GetCellStyle(6, line) | QGS_BITMAP);
            m_RxGrid.SetCellBitmap(6, line, &m_bmpRemove, 0);
            m_RxMessages.Add(e);
            entry = m_RxMessages.GetSize() - 1;
            added = true;
            // Once the limit is reached, further identifiers still get their line in the list but
            // no export file.
            if (exportOn && m_ExportFiles.size() < MAX_EXPORT_LINES - 1) {
                SYSTEMTIME now;
                GetLocalTime(&now);
                CString path = ExportFileName(m_pHost->GetWorkPath(), now, f.Id);
                std::vector<CString> names;
                // The names go into the file from the last variable to the first. I_RecordFrames
                // writes the values in the same order; changing one loop alone would put values
                // under the wrong names.
                for (int k = m_RxVars.GetSize() - 1; k >= 0; --k)
                    if (m_RxVars[k].MsgId == f.Id)
                        names.push_back(m_RxVars[k].Name);
                if (CreateExportFile(path, (int)e.Length, names)) {
                    // Path and identifier share one position in the two lists, and m_ExportPending
                    // follows it too. Both are added only when the file could be created, so a
                    // failed one leaves no gap.
                    m_ExportFiles.push_back(path);
                    m_ExportIds.push_back(f.Id);
                }
            }
        }
        MSG_ENTRY& e = m_RxMessages[entry];
        // Has to run before the cells are filled, since the data, the count and the variables'
        // values below are read from the entry and not from the frame.
        DWORD cycle = ApplyBatchRecord(e, f, c);
        CString data = DataText(e.Data, (int)e.Length);
        m_RxGrid.SetCellTextQuick(3, e.GridLine, data);
        CString text;
        text.Format(L"%d", (int)cycle);
        m_RxGrid.SetCellText(4, e.GridLine, text);
        text.Format(L"%d", (int)e.Count);
        m_RxGrid.SetCellText(5, e.GridLine, text);

        ULONGLONG data64 = FrameData64(e.Data);
        for (int k = m_RxVars.GetSize() - 1; k >= 0; --k) {
            CANBUSVAR& v = m_RxVars[k];
            if (v.MsgId != f.Id || v.GridLine <= 0)
                continue;
            DWORD value = DecodeValue(data64, v.StartBit, v.BitLength);
            if (v.BitFlag) {
                bool state = value != 0;
                bool old = m_RxVarGrid.GetCellDataQ(1, v.GridLine) != nullptr;
                if (state != old) {
                    I_ShowBit(v.GridLine, state);
                    changed = true;
                }
            } else {
                WORD low = (WORD)(value & 0xFFFF);
                if ((UINT_PTR)m_RxVarGrid.GetCellDataQ(1, v.GridLine) != low) {
                    m_RxVarGrid.SetCellTextQuick(1, v.GridLine, ValueText(value, v.Hex != 0));
                    m_RxVarGrid.SetCellDataQ(1, v.GridLine, (void*)(UINT_PTR)low);
                    changed = true;
                }
            }
        }
    }
    // The lists show the latest frame of each identifier; the export files
    // and the tracked variable take every frame, in the order received. A
    // batch made by hand without its frames stands for one frame a record.
    I_RecordFrames(batch.All.empty() ? batch.Frames : batch.All, exportOn);
    batch.All.clear();
    batch.Frames.clear();
    batch.Counts.clear();
    // The flags gather over all batches of a portion until FinishBatches evaluates and clears
    // them.
    m_bLinesAdded |= added;
    m_bVarsChanged |= changed;
    if (repaint)
        FinishBatches();
}

void CCanViewer::I_RecordFrames(const std::vector<CanMessage>& frames, bool exportOn)
{
    // One record per frame; the files are written once per portion.
    std::vector<std::string>& records = m_ExportPending;
    // New files get an empty record at the end, while text that is still waiting for the earlier
    // files is kept.
    records.resize(m_ExportFiles.size());
    for (const CanMessage& f : frames) {
        int entry = I_FindRx(f.Id);
        if (entry < 0)
            continue;
        const MSG_ENTRY& e = m_RxMessages[entry];
        int file = -1;
        if (exportOn)
            for (size_t k = 0; k < m_ExportIds.size() && file < 0; ++k)
                if (m_ExportIds[k] == f.Id)
                    file = (int)k;
        const bool tracked = m_pTrackedVar && m_pTrackedVar->MsgId == f.Id && m_pTrackedVar->GridLine > 0;
        // Most of the work per frame is skipped when neither a file nor the tracked variable wants
        // it.
        if (file < 0 && !tracked)
            continue;
        std::string* record = file >= 0 ? &records[(size_t)file] : nullptr;
        if (record) {
            char stamp[24];
            // A record starts with the line break, not ends with it. A frame with time stamp 1500,
            // a set bit and a number 37 gives a new line, "1500 ", the data bytes and then " 1
            // 37", if the bit comes later in m_RxVars.
            sprintf(stamp, "\r\n%d ", (int)f.TimeStamp);
            *record += stamp;
            AppendDataText(*record, f.Data, (int)e.Length);
        }
        ULONGLONG data64 = FrameData64(f.Data);
        for (int k = m_RxVars.GetSize() - 1; k >= 0; --k) {
            CANBUSVAR& v = m_RxVars[k];
            if (v.MsgId != f.Id || v.GridLine <= 0)
                continue;
            DWORD value = DecodeValue(data64, v.StartBit, v.BitLength);
            if (record) {
                char num[16];
                if (v.BitFlag)
                    strcpy(num, value != 0 ? " 1" : " 0");
                else
                    sprintf(num, " %d", (int)value);
                *record += num;
            }
            // The tracked variable is recognised by its address within m_RxVars, so the pointer
            // holds only as long as that array is not rebuilt.
            if (&v == m_pTrackedVar) {
                FeedTracking((WORD)(value & 0xFFFF));
                m_TrackingSamples.push_back((WORD)(value & 0xFFFF));
                // Keeps the latest 1000 samples by dropping the oldest one.
                if (m_TrackingSamples.size() > 1000)
                    m_TrackingSamples.erase(m_TrackingSamples.begin());
            }
        }
    }
}

void CCanViewer::I_FlushExport()
{
    for (size_t k = 0; k < m_ExportPending.size() && k < m_ExportFiles.size(); ++k)
        if (!m_ExportPending[k].empty()) {
            AppendExportText(m_ExportFiles[k], m_ExportPending[k]);
            m_ExportPending[k].clear();
        }
}

// Ends a portion: the gathered export text is written even if there are no grids, then the Rx list
// is painted once, with a full redraw only when lines were added. The variable list is left to the
// refresh timer.
void CCanViewer::FinishBatches()
{
    I_FlushExport();
    if (!m_bGridsReady)
        return;
    if (m_bLinesAdded)
        m_RxGrid.Redraw();
    else
        m_RxGrid.Update();
    if (m_bVarsChanged)
        StartRefreshTimer();
    m_bLinesAdded = m_bVarsChanged = false;
}

void CCanViewer::StartRefreshTimer()
{
    // While the timer runs, further changes join the repaint that is already due.
    if (m_bRefreshTimerOn || !GetSafeHwnd())
        return;
    m_bRefreshTimerOn = true;
    SetTimer(TIMER_REFRESH, (UINT)m_nRefreshDelay, nullptr);
}

void CCanViewer::OnTimer(UINT_PTR id)
{
    if (id == TIMER_REFRESH) {
        UINT now = timeGetTime();
        // The second test covers the wrap of the millisecond clock: with 0xFFFFFFF0 as the last
        // refresh and 0x10 now, the difference is far above 100 and the list is painted. If the
        // clock has not moved since the last refresh, the timer stays on and the next tick tries
        // again.
        if (now > m_nLastRefresh || m_nLastRefresh - now > 100) {
            KillTimer(TIMER_REFRESH);
            m_bRefreshTimerOn = false;
            m_RxVarGrid.Update();
            m_nLastRefresh = now;
        }
        return;
    }
    // Any other timer belongs to a cyclic Tx message; its identifier stands at the same position
    // in m_TxTimerMsgIds.
    for (int i = m_TxTimerIds.GetSize() - 1; i >= 0; --i) {
        if (m_TxTimerIds[i] == (UINT)id) {
            SendTxMessage((DWORD)m_TxTimerMsgIds[i]);
            return;
        }
    }
    Default();
}

void CCanViewer::SelectExtraRxMessages()
{
    if (m_ExtraRxCandidates.GetSize() == 0)
        return;
    CStringArray items;
    for (int i = 0; i < m_ExtraRxCandidates.GetSize(); ++i) {
        CString t;
        t.Format(L"0x%.3x", (unsigned)m_ExtraRxCandidates[i]);
        items.Add(t);
    }
    CWordArray selected;
    if (!m_pHost->AskExtraRx(this, items, selected))
        return;
    // Going from the last selection to the first keeps the smaller indexes valid while candidates
    // are removed. With 1 and 3 selected in ascending order, removing 3 leaves 1 in place, whereas
    // removing 1 first would shift the other to 2.
    for (int i = (int)selected.GetSize() - 1; i >= 0; --i) {
        int index = selected[i];
        if (index < 0 || index >= m_ExtraRxCandidates.GetSize())
            continue;
        int id = m_ExtraRxCandidates[index];
        m_ShownRxIds.Add(id);
        m_ExtraRxIds.Add(id);
        m_ExtraRxCandidates.RemoveAt(index);
    }
    UpdateExtraRxMenuText();
}

// Removes the line and stops showing its identifier, so that the next frame with it makes it a
// candidate again. The title row and rows beyond the end are refused.
void CCanViewer::RemoveRxLine(int line)
{
    if (line <= 0 || line >= m_RxGrid.GetRows())
        return;
    CStringArray* texts = m_RxGrid.GetCellText(0, line);
    int id = texts && texts->GetSize() > 0 ? CStringHelper::ToInt((*texts)[0]) : 0;
    for (int i = m_ExtraRxIds.GetSize() - 1; i >= 0; --i)
        if (m_ExtraRxIds[i] == id)
            m_ExtraRxIds.RemoveAt(i);
    for (int i = m_ShownRxIds.GetSize() - 1; i >= 0; --i)
        if (m_ShownRxIds[i] == id)
            m_ShownRxIds.RemoveAt(i);
    int entry = I_FindRx((DWORD)id);
    if (entry >= 0) {
        int gridLine = m_RxMessages[entry].GridLine;
        m_RxMessages.RemoveAt(entry);
        for (int i = 0; i < m_RxMessages.GetSize(); ++i)
            if (m_RxMessages[i].GridLine > gridLine)
                --m_RxMessages[i].GridLine;
    }
    m_RxGrid.RemoveLine(line);
    m_RxGrid.Redraw();
}

LRESULT CCanViewer::OnGridLButtonDown(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* ev = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    // Column 6 is the one with the remove picture; row 0 is the title.
    if (ev && ev->grid == &m_RxGrid && ev->y > 0 && ev->x == 6)
        RemoveRxLine(ev->y);
    return 0;
}

LRESULT CCanViewer::OnGridDoubleClick(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* ev = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    if (ev && ev->grid == &m_RxVarGrid && ev->y > 0)
        OnRxVarDoubleClick(ev->x, ev->y);
    else if (ev && ev->grid == &m_TxVarGrid && ev->y > 0)
        OnTxVarDoubleClick(ev->x, ev->y);
    return 0;
}

// A double click on the name tracks that variable: it is highlighted, the samples start anew and a
// tracking window opens. A repeated click on the tracked variable keeps its samples and window. A
// click on a number's value switches that variable between hex and decimal.
void CCanViewer::OnRxVarDoubleClick(int x, int y)
{
    CANBUSVAR* var = nullptr;
    for (int i = m_RxVars.GetSize() - 1; i >= 0 && !var; --i)
        if (m_RxVars[i].GridLine == y)
            var = &m_RxVars[i];
    if (x == 0) {
        CNoxSettings* look = m_Frame.GetSettings();
        for (int line = 1; line < m_RxVarGrid.GetRows(); ++line)
            m_RxVarGrid.SetCellBkColorQ(0, line, look->Col_ClientBackground);
        if (var)
            m_RxVarGrid.SetCellBkColorQ(0, y, look->Col_HighlightTextColor);
        bool changed = var != m_pTrackedVar;
        if (changed)
            m_TrackingSamples.clear();
        m_pTrackedVar = var;
        StartRefreshTimer();
        if (changed) {
            SetTrackingWindow(nullptr);
            if (var)
                SetTrackingWindow(new CVarTrackingViewer(var->Name, this));
        }
    } else if (x == 1 && var && !var->BitFlag) {
        var->Hex = var->Hex ? 0 : 1;
        CStringArray* texts = m_RxVarGrid.GetCellText(1, y);
        // The number is read back from the displayed text and written again in the new notation.
        int value = texts && texts->GetSize() > 0 ? CStringHelper::ToInt((*texts)[0]) : 0;
        m_RxVarGrid.SetCellString(1, y, ValueText((DWORD)value, var->Hex != 0));
        StartRefreshTimer();
    }
}

// The first variable that is no bit, looking at the Rx list before the Tx list, decides for all.
// If it is shown in hex, every number becomes decimal, so a mixed display ends up uniform. With
// bits only, nothing happens.
void CCanViewer::OnToggleAllHexDec()
{
    int decided = -1;
    for (CNoxArray<CANBUSVAR>* list : {&m_RxVars, &m_TxVars})
        for (int i = 0; i < list->GetSize() && decided < 0; ++i)
            if (!(*list)[i].BitFlag)
                decided = (*list)[i].Hex ? 0 : 1;
    if (decided < 0)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        CNoxArray<CANBUSVAR>& list = pass == 0 ? m_RxVars : m_TxVars;
        CListGrid& grid = pass == 0 ? m_RxVarGrid : m_TxVarGrid;
        for (int i = 0; i < list.GetSize(); ++i) {
            CANBUSVAR& v = list[i];
            if (v.BitFlag)
                continue;
            // The notation is stored even for a variable without a row, before the text is
            // touched.
            v.Hex = (BYTE)decided;
            if (v.GridLine <= 0 || !m_bGridsReady)
                continue;
            CStringArray* texts = grid.GetCellText(1, v.GridLine);
            int value = texts && texts->GetSize() > 0 ? CStringHelper::ToInt((*texts)[0]) : 0;
            grid.SetCellText(1, v.GridLine, ValueText((DWORD)value, decided != 0));
        }
        if (pass == 0)
            StartRefreshTimer();
        else if (m_bGridsReady)
            m_TxVarGrid.Update();
    }
}

std::vector<DWORD> CCanViewer::I_TxIds()
{
    std::vector<DWORD> ids;
    for (int i = 0; i < m_TxMessages.GetSize(); ++i)
        ids.push_back(m_TxMessages[i].Id);
    return ids;
}

void CCanViewer::SaveLog()
{
    CString path = m_pHost->AskLogPath(this);
    if (path.IsEmpty())
        return;
    if (!SaveLogTo(path))
        MsgBox(m_hWnd, CNoxString("File Access Error"), CNoxString(""), MB_ICONEXCLAMATION);
}

bool CCanViewer::SaveLogTo(const CString& path)
{
    std::string text = m_LogRing.BuildText(I_TxIds());
    FILE* f = _wfopen(path, L"wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed in either case, because fclose stands first in the expression. Its result
    // counts as well, since buffered data may only be written, and fail, at that point.
    return fclose(f) == 0 && ok;
}

void CCanViewer::OnGetMinMaxInfo(MINMAXINFO* info)
{
    Default();
    // Windows asks for these limits while the window is still being created, before CreateViewer
    // has measured it. The values are set after Default so that they have the last word.
    if (m_nMinWidth > 0) {
        info->ptMinTrackSize.x = m_nMinWidth;
        info->ptMinTrackSize.y = m_nMinHeight;
    }
}

void CCanViewer::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // The first WM_SIZE can come before CreateViewer has started the frame, which then has no
    // window to place.
    if (m_Frame.GetSafeHwnd()) {
        m_Frame.Update();
        m_Frame.SetWindowPos(nullptr, 0, 0, cx, FRAME_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    I_ResizeGrids();
}

void CCanViewer::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush border(m_Frame.GetSettings()->Col_BorderColor);
    dc.FrameRect(&client, &border);
}

void CCanViewer::OnClose()
{
    // Saving the position shows the window, so it has to come before the window is hidden below.
    SaveWindowPosition();
    SetTrackingWindow(nullptr);
    m_pTrackedVar = nullptr;
    m_TrackingSamples.clear();
    CWnd* parent = GetParent();
    if (parent && parent->GetSafeHwnd()) {
        // With a parent, the viewer only reports the wish to close and leaves hiding and stopping
        // to it. Without one, it stops the cyclic sending and hides itself; the window is not
        // destroyed here in either case.
        parent->PostMessage(WM_VIEWER_CLOSED, 0, 0);
    } else {
        EnableCyclicSend(false);
        ShowWindow(SW_HIDE);
    }
}

} // namespace canview
