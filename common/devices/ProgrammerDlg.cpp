/*
 * Runs a list of programming entries behind a modal dialog and shows what they print. OnInitDialog
 * fills in the header and sets two timers; the second starts a worker thread, which runs the
 * entries, and an animation thread, which draws the strip. The worker hands log lines and its
 * final result to the dialog with SendMessage, so it stands still until the dialog's thread has
 * handled them. For this reason the dialog's thread must keep answering sent messages whenever it
 * waits for the worker or for the back-end lock. EndThreads has to finish before the locks and the
 * canvas are destroyed.
 */
#include "ProgrammerDlg.h"
#include "../res/CmnResource.h"
#include "CommonPaths.h"
#include "ProgrammerClassic.h"
#include "ProgrammerSt.h"
#include "XFile.h"

namespace {

const LPCWSTR kSeparator = L"-------------------------------";
// The bar is 120 pixels wide, so at this position it lies just outside the left edge of the strip.
const int kStripStart = -120;

} // namespace

BEGIN_MESSAGE_MAP(CProgrammerDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(1012, OnAbortClicked)
    ON_BN_CLICKED(1013, OnCloseClicked)
    ON_MESSAGE(WM_PROGRAMMER_LOG, OnLogLine)
    ON_MESSAGE(WM_PROGRAMMER_WARNING, OnLogLine)
    ON_MESSAGE(WM_PROGRAMMER_ERROR, OnLogLine)
    ON_MESSAGE(WM_PROGRAMMER_RESULT, OnResult)
END_MESSAGE_MAP()

CProgrammerDlg::CProgrammerDlg(CWnd* parent, CString title, CProgrammerSoftList* entries)
    : CDialog(IDD_PROGRAMMERDLG, parent), m_pCallback(nullptr), m_pUser(nullptr), m_bFirstDevice(0),
      m_pCurrent(nullptr), m_strTitle(title), m_nResultCode(-1), m_nStripPos(kStripStart), m_nSavedResult(0),
      m_bNoError(1), m_bRunning(true), m_bErrorMarker(false), m_pAnimation(nullptr), m_pWorker(nullptr),
      m_pEntries(entries)
{
    InitializeCriticalSection(&m_BackEndLock);
    InitializeCriticalSection(&m_StripLock);
    m_Font.CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
    // OnCtlColor repeats these three colours in SetBkColor; the two places have to agree, or the
    // rows and the area below them differ.
    m_BlueBrush.CreateSolidBrush(RGB(0, 0, 0x60));
    m_GreenBrush.CreateSolidBrush(RGB(0, 0x60, 0));
    m_RedBrush.CreateSolidBrush(RGB(0x60, 0, 0));
    // This text is also a signal: I_Trace then checks the size of the trace file and may start it
    // afresh.
    I_Trace(L"_NEW_");
    // AddLine compares markers with an upper-cased copy of the line, so a marker must be in
    // capitals to be found.
    m_ErrorMarkers.Add(L"ERRORCODE 15");
}

CProgrammerDlg::~CProgrammerDlg()
{
    // Does nothing more when OnOK or OnCancel has already ended the threads. It comes first
    // because both threads use the locks deleted below.
    EndThreads();
    m_Strip.Reset();
    DeleteCriticalSection(&m_StripLock);
    DeleteCriticalSection(&m_BackEndLock);
}

CString CProgrammerDlg::GetTracePath()
{
    // The name is appended as it stands, so the folder has to end in a backslash.
    return CCommonPaths::GetCommonAppData() + L"PEVRIN_RY_PROGRAMMER_TRACE.txt";
}

// Appends one line and closes the file again at once. If the file cannot be opened, the line is
// dropped and the dialog goes on.
void CProgrammerDlg::I_Trace(const CString& text)
{
    CString path = GetTracePath();
    UINT flags = CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyWrite;
    if (text == L"_NEW_") {
        WIN32_FILE_ATTRIBUTE_DATA info;
        // A missing file, or one above 0x20000 (131072) bytes, is created empty. The high half is
        // tested too, since a file of 4 GB or more could have a small low half.
        if (!GetFileAttributesExW(path, GetFileExInfoStandard, &info) || info.nFileSizeHigh != 0 ||
            info.nFileSizeLow > 0x20000)
            flags &= ~CFile::modeNoTruncate;
    }
    CXFile file;
    if (!file.Open(path, flags))
        return;
    // An opened file is positioned at its start; without this step a new entry would overwrite the
    // oldest ones.
    file.Seek(0, CFile::end);
    CString stamp;
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wYear != 0)
        stamp.Format(L"%.2d.%.2d.%.4d  %.2d:%.2d", now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute);
    CString entry;
    entry.Format(L"%s: %s\r\n", (LPCWSTR)stamp, (LPCWSTR)text);
    file.WriteLine(entry);
    file.Close();
}

void CProgrammerDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1013, m_Close);
    DDX_Control(dx, 1012, m_Abort);
    DDX_Control(dx, 1394, m_List);
    DDX_Control(dx, 1015, m_Progress);
}

BOOL CProgrammerDlg::OnInitDialog()
{
    I_Trace(L"-> InitDlg()");
    // The base class runs DoDataExchange, which attaches the control members. The list and the
    // buttons cannot be used before this call.
    CDialog::OnInitDialog();

    CRect list;
    m_List.GetWindowRect(&list);
    ScreenToClient(&list);
    // In client coordinates: a strip 13 pixels high, one pixel below the list and as wide as the
    // list.
    m_StripRect.SetRect(list.left, list.bottom + 1, list.right, list.bottom + 14);
    {
        CClientDC dc(this);
        EnterCriticalSection(&m_StripLock);
        m_Strip.Create(&dc, m_StripRect.Size());
        LeaveCriticalSection(&m_StripLock);
    }

    m_List.SetFont(&m_Font);
    m_List.ResetContent();
    // Both buttons start disabled: the worker enables this one when it begins, OnResult enables
    // the other when the run has ended.
    m_Abort.EnableWindow(FALSE);
    m_Close.EnableWindow(FALSE);
    if (!m_strTitle.IsEmpty())
        SetWindowTextW(m_strTitle);

    CString line;
    int count = m_pEntries ? (int)m_pEntries->GetSize() : 0;
    if (count == 1)
        line = L"Running single programming mode";
    else
        line.Format(L"Running batch mode with %d items", count);
    AddLine(line);
    I_Log(kSeparator);
    if (m_HeaderLines.GetSize() > 0) {
        for (INT_PTR i = 0; i < m_HeaderLines.GetSize(); ++i)
            AddLine(m_HeaderLines[i]);
        I_Log(kSeparator);
    }

    I_Trace(L"<- InitDlg()");
    // WM_TIMER arrives through the message loop, so the run starts only after this method has
    // returned and the header lines are in the list.
    SetTimer(1, 50, nullptr);
    SetTimer(2, 100, nullptr);
    return TRUE;
}

// Every list change happens on the dialog's own thread.
void CProgrammerDlg::I_Log(const CString& text)
{
    // The message carries a pointer to this local copy. That works because SendMessage returns
    // only after the line was handled; a posted message would find the string gone.
    CString line = text;
    HWND window = GetSafeHwnd();
    if (window)
        ::SendMessageW(window, WM_PROGRAMMER_LOG, 0, (LPARAM)&line);
}

// Adds a line in rows of up to 100 characters. Markers are searched in the whole line first, so
// one that falls across two rows is still found.
void CProgrammerDlg::AddLine(CString& line)
{
    if (!GetSafeHwnd() || !m_List.GetSafeHwnd())
        return;
    if (!m_bErrorMarker) {
        CString upper = line;
        upper.MakeUpper();
        for (int i = m_ErrorMarkers.GetSize() - 1; i >= 0; --i) {
            if (upper.Find(m_ErrorMarkers[i]) >= 0) {
                m_bErrorMarker = true;
                break;
            }
        }
    }
    int length = line.GetLength();
    int pos = 0;
    // The body runs at least once, so an empty line still gives an empty row. 250 characters give
    // rows of 100, 100 and 50; exactly 100 give one row.
    do {
        m_List.AddString(line.Mid(pos, 100));
        int last = m_List.GetCount() - 1;
        // Selecting the last row scrolls it into view; removing the selection afterwards leaves no
        // highlight.
        m_List.SetCurSel(last);
        m_List.SetCurSel(-1);
        pos += 100;
    } while (pos < length);
}

LRESULT CProgrammerDlg::OnLogLine(WPARAM, LPARAM text)
{
    // The string belongs to the sender and is valid only during this call.
    if (text)
        AddLine(*(CString*)text);
    return 0;
}

void CProgrammerDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case 1:
        I_Trace(L"-> Timer(1)");
        // A Windows timer repeats until it is killed, so each of the three cases stops its own
        // timer first.
        KillTimer(1);
        m_Abort.Invalidate();
        m_Close.Invalidate();
        break;
    case 2:
        I_Trace(L"-> Timer(2)");
        KillTimer(2);
        // Header lines pass through AddLine too. Clearing the flag here means that only lines
        // logged after the start of the run count as errors.
        m_bErrorMarker = false;
        m_nSavedResult = 0;
        // Not self-deleting: EndThreads waits for their handles and frees them.
        m_pAnimation = AfxBeginThread(&I_AnimationThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (m_pAnimation) {
            // The thread is created suspended so that this is set before it can end. Otherwise a
            // quick thread could delete its own object and leave the member pointing at freed
            // memory.
            m_pAnimation->m_bAutoDelete = FALSE;
            m_pAnimation->ResumeThread();
        }
        m_pWorker = AfxBeginThread(&I_WorkerThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (m_pWorker) {
            m_pWorker->m_bAutoDelete = FALSE;
            m_pWorker->ResumeThread();
        }
        break;
    case 3:
        I_Trace(L"-> Timer(3)");
        KillTimer(3);
        // The result is 0 at this point, so OnOK does not refuse, and DoModal answers IDOK.
        OnOK();
        break;
    default: CDialog::OnTimer(id); break;
    }
}

UINT CProgrammerDlg::I_WorkerThread(LPVOID self)
{
    CProgrammerDlg* dlg = (CProgrammerDlg*)self;
    int result = dlg->I_Work();
    ::SendMessageW(dlg->GetSafeHwnd(), WM_PROGRAMMER_RESULT, 0, (LPARAM)result);
    return 0;
}

// Runs on the worker thread. Each entry gets its own back end, in list order; the first result
// other than 0 ends the loop and is returned. An empty or null list gives 0.
int CProgrammerDlg::I_Work()
{
    ::EnableWindow(m_Abort.GetSafeHwnd(), TRUE);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (m_bFirstDevice) {
        // This is a reference to shared settings, so the values outlast this dialog. Dialogs for
        // later devices leave them as they find them.
        PickItConfig& config = ProgrammerPickItConfig();
        config.BlankCheck = config.Erase = config.Verify = config.AskAgain = 1;
    }

    int result = 0;
    int count = m_pEntries ? (int)m_pEntries->GetSize() : 0;
    for (int i = 0; i < count; ++i) {
        PROGRAMMER_SOFT_DATA* entry = m_pEntries->GetAt(i);
        CProgrammerBase* backEnd = nullptr;
        // Only this exact name selects CProgrammerSt; any other name, also an unknown one, goes to
        // CProgrammerClassic.
        if (entry->Programmer == L"ST RLINK")
            backEnd = new CProgrammerSt(this, entry, m_pCallback, m_pUser);
        else
            backEnd = new CProgrammerClassic(this, entry, m_pCallback, m_pUser);
        EnterCriticalSection(&m_BackEndLock);
        m_pCurrent = backEnd;
        LeaveCriticalSection(&m_BackEndLock);

        // Runs without the lock, so that I_Abort can reach the back end meanwhile. With the lock
        // held, the dialog's thread would wait for the whole step.
        result = backEnd->Run();
        if (result != 0) {
            I_Log(L"!!!!!  Arbeitsschritt fehlgeschlagen. !!!!!");
            if (i + 1 < count)
                I_Log(L"!!!!! *** Abbruch des Batchlaufes *** !!!!!");
        }

        // Clearing the pointer and deleting the object under one lock keeps I_Abort from calling a
        // back end that is being destroyed.
        EnterCriticalSection(&m_BackEndLock);
        m_pCurrent = nullptr;
        delete backEnd;
        LeaveCriticalSection(&m_BackEndLock);
        if (result != 0)
            break;
    }

    QueryPerformanceCounter(&end);
    // Multiplying before dividing keeps the fractions of a second: 25,000,000 ticks at 10,000,000
    // per second give 2,500,000 microseconds, shown as 2.500s.
    double micro = frequency.QuadPart ? (double)((end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart) : 0;
    CString duration;
    duration.Format(L"Gesamtdauer der Ausführung: %.3fs", micro / 1000000.0);
    I_Log(duration);
    return result;
}


UINT CProgrammerDlg::I_AnimationThread(LPVOID self)
{
    CProgrammerDlg* dlg = (CProgrammerDlg*)self;
    while (dlg->m_bRunning) {
        Sleep(50);
        dlg->I_DrawStrip(true);
    }
    // A last drawing without the bar, so the strip is left white inside its frame.
    dlg->I_DrawStrip(false);
    return 0;
}

// Composes the strip on the canvas and copies it to the window. With moving set, the bar is drawn
// and moved on; without it only the empty frame appears. OnPaint passes its own device context as
// target.
void CProgrammerDlg::I_DrawStrip(bool moving, HDC target)
{
    HWND window = m_hWnd;
    if (!window || !::IsWindow(window)) {
        // The dialog is gone: nothing left to animate.
        m_bRunning = false;
        return;
    }
    // The device context is taken before the lock: getting it may wait for
    // the dialog's thread, which may be waiting for the lock in OnPaint.
    HDC dc = target ? target : ::GetDC(window);
    if (!dc)
        return;
    EnterCriticalSection(&m_StripLock);
    // Without a canvas nothing is drawn, but the lock and the device context are still released
    // below.
    HDC canvas = m_Strip.GetSafeHdc();
    if (canvas) {
        int width = m_StripRect.Width(), height = m_StripRect.Height();
        auto bar = [&](int x, int w, COLORREF colour) {
            RECT r = {x, 0, x + w, height};
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(canvas, &r, brush);
            DeleteObject(brush);
        };
        bar(0, width, RGB(255, 255, 255));
        if (moving) {
            // Ten shades of 3 pixels on each side enclose a solid middle of 60. For i = 0 the
            // shade is white at p and p + 117; for i = 9 it is nearly full green at p + 27 and p +
            // 90, next to the middle.
            int p = m_nStripPos;
            for (int i = 0; i < 10; ++i) {
                BYTE c = (BYTE)(255 - 25 * i);
                bar(p + 3 * i, 3, RGB(c, 255, c));
                bar(p + 117 - 3 * i, 3, RGB(c, 255, c));
            }
            bar(p + 30, 60, RGB(5, 255, 5));
            m_nStripPos += 4;
            if (m_nStripPos > width)
                m_nStripPos = kStripStart;
        }
        // 3-D frame: dark above and left, light below and right.
        auto line = [&](int x, int y, int w, int h, COLORREF colour) {
            RECT r = {x, y, x + w, y + h};
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(canvas, &r, brush);
            DeleteObject(brush);
        };
        line(0, 0, width, 1, RGB(0x30, 0x30, 0x30));
        line(0, 0, 1, height, RGB(0x30, 0x30, 0x30));
        line(0, height - 1, width, 1, RGB(0xE0, 0xE0, 0xE0));
        line(width - 1, 0, 1, height, RGB(0xE0, 0xE0, 0xE0));
        // The finished picture is copied in one go, so the white background never flickers
        // through.
        BitBlt(dc, m_StripRect.left, m_StripRect.top, width, height, canvas, 0, 0, SRCCOPY);
    }
    LeaveCriticalSection(&m_StripLock);
    // A context passed in belongs to the caller's CPaintDC and must not be released here.
    if (!target)
        ::ReleaseDC(window, dc);
}

void CProgrammerDlg::OnPaint()
{
    CPaintDC dc(this);
    I_DrawStrip(false, dc.GetSafeHdc());
}

LRESULT CProgrammerDlg::OnResult(WPARAM, LPARAM result)
{
    m_nResultCode = (int)result;
    // The outcome is decided here, not when the log happens to be painted:
    // a hidden or minimised dialog gets no colour requests.
    if (m_bErrorMarker) {
        // A marker overrides whatever the tools returned: the real result is kept aside and the
        // dialog reports 1, even when the exit code was 0.
        m_nSavedResult = m_nResultCode;
        m_nResultCode = 1;
    }
    if (m_nResultCode != 0)
        m_bNoError = 0;
    m_bRunning = false;
    m_List.Invalidate();
    // Repaints at once, which makes OnCtlColor pick the colour for the result just stored.
    m_List.UpdateWindow();
    m_Close.EnableWindow(TRUE);
    m_Abort.EnableWindow(FALSE);
    // Only success closes the dialog by itself; after a failure it stays open so that the log can
    // be read.
    if (m_nResultCode == 0)
        SetTimer(3, 1000, nullptr);
    return 0;
}

HBRUSH CProgrammerDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
    if (kind != CTLCOLOR_LISTBOX || !control || control->GetSafeHwnd() != m_List.GetSafeHwnd())
        return brush;
    dc->SetBkMode(TRANSPARENT);
    // The list box fills its lines and the space below them in the DC's
    // background colour (ExtTextOut, opaque); only the erase takes the
    // brush. Both get the colour of the state.
    int result = m_nResultCode;
    // A result of -1 means still running. A marker turns the log red at once, before the result
    // has arrived.
    if (m_bErrorMarker || (result != 0 && result != -1)) {
        // A COLORREF holds blue, green, red from high to low, so 0x8080FF is a light red and
        // 0xFF8080 below a light blue.
        dc->SetTextColor(0x8080FF);
        dc->SetBkColor(RGB(0x60, 0, 0));
        return (HBRUSH)m_RedBrush.GetSafeHandle();
    }
    if (result == 0) {
        dc->SetTextColor(0x80FF80);
        dc->SetBkColor(RGB(0, 0x60, 0));
        return (HBRUSH)m_GreenBrush.GetSafeHandle();
    }
    dc->SetTextColor(0xFF8080);
    dc->SetBkColor(RGB(0, 0, 0x60));
    return (HBRUSH)m_BlueBrush.GetSafeHandle();
}

// Takes the back-end lock on the dialog's thread; while waiting it handles
// the messages the worker sends (a back end may log while it is destroyed).
void CProgrammerDlg::I_LockBackEnd()
{
    // Simply waiting for the lock could hang both threads: the worker may hold it while its back
    // end sends a log line to this very thread.
    while (!TryEnterCriticalSection(&m_BackEndLock)) {
        MSG msg;
        // PeekMessage delivers waiting sent messages as a side effect; posted messages stay in the
        // queue.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        Sleep(1);
    }
}

void CProgrammerDlg::I_Abort()
{
    I_Log(L"### Vorzeitiger Abbruch durch Benutzer angefordert. ###");
    I_LockBackEnd();
    if (m_pCurrent)
        m_pCurrent->Abort();
    LeaveCriticalSection(&m_BackEndLock);
    // EndThreads can also come here from the destructor, when the window may no longer exist.
    if (m_Abort.GetSafeHwnd())
        m_Abort.EnableWindow(FALSE);
}

void CProgrammerDlg::OnAbortClicked()
{
    I_Abort();
}

void CProgrammerDlg::OnCloseClicked()
{
    // Usable once OnResult has enabled the button. DoModal answers IDCANCEL even after a success;
    // the destructor collects the threads.
    EndDialog(IDCANCEL);
}

void CProgrammerDlg::OnOK()
{
    // Enter arrives here as well; it is ignored as long as no result exists.
    if (m_nResultCode == -1)
        return;
    EndThreads();
    CDialog::OnOK();
}

void CProgrammerDlg::OnCancel()
{
    // Escape during a run aborts the back end and waits for the worker. Its result still reaches
    // OnResult in that time, so the result code is set before the dialog closes.
    EndThreads();
    CDialog::OnCancel();
}

// Must run on the dialog's thread, which has to answer the messages the two threads send. It can
// be called repeatedly, since each pointer is cleared after its thread has ended.
void CProgrammerDlg::EndThreads()
{
    I_Trace(L"-> EndThreads()");
    m_bRunning = false;
    // A wait of zero milliseconds only asks whether the worker is still running.
    if (m_pWorker && WaitForSingleObject(m_pWorker->m_hThread, 0) == WAIT_TIMEOUT)
        I_Abort();
    // Wait for both, handling what they send meanwhile; never kill them.
    for (CWinThread** thread : {&m_pWorker, &m_pAnimation}) {
        if (!*thread)
            continue;
        HANDLE handle = (*thread)->m_hThread;
        // WAIT_OBJECT_0 means the thread has ended. Any other return here normally means a sent
        // message is waiting; the peek below handles it and the wait starts again.
        while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        delete *thread;
        *thread = nullptr;
    }
    I_Trace(L"<- EndThreads()");
}
