// The CAN monitor's transmit list: the data cells and the transmit
// variables written into the frames' bits, and sending once or cyclically
// with one window timer per running line. All of it on the window thread.
#include "CanViewer.h"
#include "QorGridBits.h"
#include "StringHelper.h"

namespace canview {

namespace
{
const wchar_t* const kBadCycle = L"Bitte geben Sie als Zykluszeit eine ganze Zahl von Millisekunden größer als 0 ein.";
}

// Counts up from m_nNextTimerId and steps over TIMER_REFRESH, so no transmit line ever gets that
// id.
UINT CCanViewer::TakeTimerId()
{
    if (m_nNextTimerId == TIMER_REFRESH)
        ++m_nNextTimerId;
    return (UINT)m_nNextTimerId++;
}

// KillTimer needs the window, so it is skipped once the handle is gone. The lists are emptied in
// both cases.
void CCanViewer::I_StopTxTimers()
{
    for (int i = m_TxTimerIds.GetSize() - 1; i >= 0; --i)
        if (GetSafeHwnd())
            KillTimer(m_TxTimerIds[i]);
    m_TxTimerIds.RemoveAll();
    m_TxTimerMsgIds.RemoveAll();
    // Numbering may start over only because both lists are empty here; otherwise a new line could
    // take the id of a running one and replace its timer.
    m_nNextTimerId = 100;
}

// Returns the index in m_TxMessages or -1. The search runs from the end, so the last of several
// entries with the same id wins.
int CCanViewer::I_FindTx(DWORD id)
{
    for (int i = m_TxMessages.GetSize() - 1; i >= 0; --i)
        if (m_TxMessages[i].Id == id)
            return i;
    return -1;
}

// The result points into m_TxVars and holds only until that array changes; null when no variable
// sits on the line.
CANBUSVAR* CCanViewer::I_TxVarAt(int line)
{
    for (int i = m_TxVars.GetSize() - 1; i >= 0; --i)
        if (m_TxVars[i].GridLine == line)
            return &m_TxVars[i];
    return nullptr;
}

LRESULT CCanViewer::OnGridButtonClick(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONCLICK* ev = reinterpret_cast<const LISTGRID_BUTTONCLICK*>(lParam);
    if (ev && ev->button && ev->grid == &m_TxGrid && ev->y > 0)
        OnSendButton(ev->y);
    return 0;
}

LRESULT CCanViewer::OnGridControlCell(WPARAM, LPARAM lParam)
{
    const LISTGRID_CONTROLCELL* ev = reinterpret_cast<const LISTGRID_CONTROLCELL*>(lParam);
    if (!ev || !ev->edited || ev->y <= 0)
        return 0;
    if (ev->grid == &m_TxVarGrid)
        OnTxVarEdited(ev->x, ev->y);
    else if (ev->grid == &m_TxGrid)
        OnTxDataEdited(ev->x, ev->y);
    return 0;
}

LRESULT CCanViewer::OnGridComboChange(WPARAM, LPARAM lParam)
{
    const LISTGRID_COMBOCHANGE* ev = reinterpret_cast<const LISTGRID_COMBOCHANGE*>(lParam);
    if (ev && ev->grid == &m_TxVarGrid && ev->y > 0)
        OnTxVarChoice(ev->x, ev->y, ev->curSel);
    return 0;
}

// The button's text is the state: "Send" means stopped, anything else running. An empty cycle cell
// sends one frame at once. With "100" the button turns to "Stop" and a 100 ms timer starts; the
// next press kills it.
void CCanViewer::OnSendButton(int line)
{
    if (!m_bGridsReady || line <= 0 || line >= m_TxGrid.GetRows())
        return;
    CStringArray* button = m_TxGrid.GetCellText(6, line);
    bool running = !(button && button->GetSize() > 0 && (*button)[0] == L"Send");
    CStringArray* cycleCell = m_TxGrid.GetCellText(4, line);
    CString cycleText = cycleCell && cycleCell->GetSize() > 0 ? (*cycleCell)[0] : CString();
    cycleText.Trim();
    int cycle = 0;
    // A cycle that is no whole number above 0 would send at the timer's
    // fastest rate or not at all: refused.
    if (!running && !cycleText.IsEmpty() && !ParseCycle(cycleText, cycle)) {
        m_pHost->ShowMessage(this, m_pHost->Translate(kBadCycle));
        return;
    }
    if (!cycleText.IsEmpty()) {
        m_TxGrid.SetCellText(6, line, running ? L"Send" : L"Stop");
        // The cycle cell is locked while the line runs: the timer keeps the period it was started
        // with, and a cell emptied meanwhile would leave the button text unchanged on the stopping
        // press.
        if (running)
            m_TxGrid.ModifyCellStyle(4, line, 0, QGS_EDIT);
        else
            m_TxGrid.ModifyCellStyle(4, line, QGS_EDIT, 0);
        m_TxGrid.Update();
    }
    CStringArray* idCell = m_TxGrid.GetCellText(0, line);
    DWORD id = (DWORD)CStringHelper::FromHex(idCell && idCell->GetSize() > 0 ? (*idCell)[0] : CString());
    if (running) {
        // The two timer arrays run in parallel, the same index meaning the same line, so entries
        // must be added and removed in both together.
        for (int i = m_TxTimerMsgIds.GetSize() - 1; i >= 0; --i) {
            if ((DWORD)m_TxTimerMsgIds[i] == id) {
                KillTimer(m_TxTimerIds[i]);
                m_TxTimerIds.RemoveAt(i);
                m_TxTimerMsgIds.RemoveAt(i);
                break;
            }
        }
        return;
    }
    UINT timer = TakeTimerId();
    if (cycleText.IsEmpty()) {
        SendTxMessage(id);
        return;
    }
    m_TxTimerMsgIds.Add((int)id);
    m_TxTimerIds.Add(timer);
    // Without a callback the ticks arrive as WM_TIMER messages on the window thread, the first
    // after one full period, not at the press.
    SetTimer(timer, (UINT)cycle, nullptr);
}

// Only a frame the adapter accepts is logged and counted. A refused one shows "ERR" and leaves
// Count as it was, so the next success shows the old count plus one.
void CCanViewer::SendTxMessage(DWORD id)
{
    int entry = I_FindTx(id);
    if (entry < 0)
        return;
    MSG_ENTRY& e = m_TxMessages[entry];
    CCanComunication::CanMessage frame;
    frame.Id = id;
    // Identifiers above 0x7FF do not fit the 11 bits of a standard frame, so 0x800 goes out
    // extended even when the entry is not marked so.
    frame.Extended = (e.Extended || id > 0x7FF) ? 1 : 0;
    frame.Length = (int)e.Length;
    frame.Remote = 0;
    frame.TimeStamp = 0;
    frame.SetData(e.Data);
    CCanComunication* can = m_pHost->GetCan();
    // A host without an adapter counts as a refused send.
    bool sent = can && can->Send(frame);
    if (sent) {
        m_LogRing.Append(frame);
        ++e.Count;
    }
    if (m_bGridsReady && e.GridLine > 0) {
        CString text;
        if (sent)
            text.Format(L"%d", (int)e.Count);
        else
            text = L"ERR";
        m_TxGrid.SetCellText(5, e.GridLine, text);
        m_TxGrid.Update();
    }
}

void CCanViewer::ShowTxData(int line, const BYTE data[8])
{
    if (!m_bGridsReady || line <= 0)
        return;
    m_TxGrid.SetCellTextQuick(3, line, TxDataText(data));
    m_TxGrid.Update();
}

// The entry is found by its grid line, not by its id. The parsed bytes are written back to the
// cell, so it shows what will be sent rather than what was typed.
void CCanViewer::OnTxDataEdited(int x, int y)
{
    if (x != 3 || !m_bGridsReady)
        return;
    CStringArray* cell = m_TxGrid.GetCellText(3, y);
    BYTE data[8];
    ParseTxData(cell && cell->GetSize() > 0 ? (*cell)[0] : CString(), data);
    for (int i = m_TxMessages.GetSize() - 1; i >= 0; --i) {
        if (m_TxMessages[i].GridLine == y) {
            memcpy(m_TxMessages[i].Data, data, 8);
            break;
        }
    }
    ShowTxData(y, data);
}

// Changes the stored bytes and the data cell but sends nothing; the next SendTxMessage for this id
// carries the new value.
void CCanViewer::I_WriteTxVar(const CANBUSVAR& v, LONGLONG value)
{
    int entry = I_FindTx(v.MsgId);
    if (entry < 0)
        return;
    MSG_ENTRY& e = m_TxMessages[entry];
    WriteBits(e.Data, v.StartBit, v.BitLength, value);
    ShowTxData(v.TxLine, e.Data);
}

void CCanViewer::OnTxVarEdited(int x, int y)
{
    if (x != 1 || !m_bGridsReady)
        return;
    CStringArray* cell = m_TxVarGrid.GetCellText(1, y);
    CString text = cell && cell->GetSize() > 0 ? (*cell)[0] : CString();
    // Lower case first, so that "0X1F" is recognised as hexadecimal too and is shown again in that
    // form.
    text.MakeLower();
    int number = CStringHelper::ToInt(text);
    bool hex = text.Find(L"0x") >= 0;
    CANBUSVAR* v = I_TxVarAt(y);
    if (!v)
        return;
    // Cuts the number to the variable's width: 0x1F typed for a 4-bit variable becomes 0xF.
    DWORD value = (DWORD)number & (DWORD)(BitMask(v->BitLength) & 0xFFFFFFFFULL);
    m_TxVarGrid.SetCellTextQuick(1, y, ValueText(value, hex));
    m_TxVarGrid.Update();
    I_WriteTxVar(*v, (LONGLONG)(int)value);
}

void CCanViewer::OnTxVarDoubleClick(int x, int y)
{
    if (x != 0 || !m_bGridsReady)
        return;
    CANBUSVAR* v = I_TxVarAt(y);
    if (!v || !v->BitFlag)
        return;
    // Selection 0 becomes 1 and any other becomes 0.
    int sel = m_TxVarGrid.GetCurSel(1, y) == 0 ? 1 : 0;
    m_TxVarGrid.SetCurSel(1, y, sel);
    m_TxVarGrid.Update();
    I_WriteTxVar(*v, sel);
}

void CCanViewer::OnTxVarChoice(int x, int y, int sel)
{
    if (x != 1)
        return;
    CANBUSVAR* v = I_TxVarAt(y);
    if (!v || !v->BitFlag)
        return;
    I_WriteTxVar(*v, sel == 1 ? 1 : 0);
}

// The lock is held during AddSample too, so SetTrackingWindow cannot delete the viewer in the
// middle of a call.
void CCanViewer::FeedTracking(WORD value)
{
    EnterCriticalSection(&m_csTracking);
    if (m_pTrackingWnd)
        m_pTrackingWnd->AddSample(value);
    LeaveCriticalSection(&m_csTracking);
}

// Takes ownership of the viewer and deletes the previous one; null just ends the tracking.
void CCanViewer::SetTrackingWindow(CVarTrackingViewer* viewer)
{
    // The old viewer goes only once no feeding call holds it any more.
    EnterCriticalSection(&m_csTracking);
    CVarTrackingViewer* old = m_pTrackingWnd;
    m_pTrackingWnd = viewer;
    LeaveCriticalSection(&m_csTracking);
    // Deleted after the lock is released, so a feeding thread never waits for the destructor; by
    // now m_pTrackingWnd no longer leads to it.
    delete old;
}

} // namespace canview
