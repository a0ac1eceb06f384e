// The flash-device dialog (see the header).
#include "FlashDeviceDialog.h"
#include "FlashInfoText.h"
#include "ImageFiles.h"
#include "MFCApplication1Dlg.h"
#include "NoxSettings.h"
#include "PageWriteOutput.h"
#include "QorAppSettings.h"
#include "QorWorkIndicator.h"
#include "StringHelper.h"
#include <ctime>

// The destination square is filled first, so an icon drawn there earlier cannot show through the
// transparent parts of the new one. stripX is a pixel offset into the strip, and pure green in the
// strip counts as transparent.
void DrawStripIcon(CDC* dc, CBitmap& strip, int stripX, CPoint place, COLORREF background)
{
    if (!dc)
        return;
    dc->FillSolidRect(place.x, place.y, 16, 16, background);
    if (!strip.GetSafeHandle())
        return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&strip);
    dc->TransparentBlt(place.x, place.y, 16, 16, &mem, stripX, 0, 16, 16, RGB(0, 255, 0));
    // The strip has to leave the memory DC before that DC goes, since a bitmap can be selected
    // into only one DC at a time.
    mem.SelectObject(old);
}

// ---- CFlashDeviceDialog -------------------------------------------------------

namespace {

// The settings store's colour profile; the built-in one without a store.
CNoxSettings* ProfileOf(CQorAppSettings* settings)
{
    // Callers must expect null here; OnInitDialog then falls back to a default CNoxSettings of its
    // own.
    if (!settings)
        return nullptr;
    return (CNoxSettings*)settings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings");
}

// A main window object whose window does not exist yet cannot own a dialog, so it is treated like
// no main window and MFC picks the parent.
CWnd* OwnerOf(CMFCApplication1Dlg* mainWindow)
{
    return mainWindow && mainWindow->GetSafeHwnd() ? mainWindow : nullptr;
}

// The link's error as it logged it, on a line of its own; nothing when
// the link reported none.
CString FailureLineOf(const CBusCom& link)
{
    // An error code 7 with the text "no answer" becomes "\nERROR: (7) no answer". The leading line
    // break lets the result be appended directly to a status text.
    if (link.GetErrorCode() == CBusCom::ERR_OK)
        return CString();
    CString line = CStringHelper::Format(L"ERROR: (%d)", link.GetErrorCode());
    if (!link.GetErrorText().IsEmpty())
        line += L" " + link.GetErrorText();
    return L"\n" + line;
}

} // namespace

BEGIN_MESSAGE_MAP(CFlashDeviceDialog, CColorBkDialog)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFlashDeviceDialog::CFlashDeviceDialog(CProjectMainFrame* project, CString code, CMFCApplication1Dlg* mainWindow)
    : CColorBkDialog(IDD, OwnerOf(mainWindow)), m_pProject(project), m_strCode(code), m_pMainWindow(mainWindow),
      m_pSettings(mainWindow ? mainWindow->m_pAppSettings : nullptr), m_pIndicator(nullptr),
      m_nIconPosition(ICON_COMPILE), m_IconPlace2(0, 0), m_crIconBackground(RGB(255, 255, 255)),
      m_crProgress(0x5080F0), m_crIndicator(0), m_hErrorIcon(nullptr), m_bRunEnded(false), m_bRunSucceeded(false)
{
    m_IconStrip.LoadBitmap(133);
    m_hErrorIcon = ::LoadIconW(nullptr, (LPCWSTR)IDI_ERROR);
    // While this dialog exists the shared link addresses the project's node: both target ids are
    // set here and go back to -1 in the destructor.
    if (m_pMainWindow && m_pProject)
        m_pMainWindow->m_BusCom.m_nTargetProgId = m_pMainWindow->m_BusCom.m_nTargetProgId2 =
            m_pProject->GetGlobalProgId();
}

// Ends the link's override from the constructor, so later users of the same link do not inherit
// this project's target. The indicator may already be gone through OnOK or the end of the run;
// those places leave the pointer null, which makes the delete here harmless.
CFlashDeviceDialog::~CFlashDeviceDialog()
{
    if (m_pMainWindow)
        m_pMainWindow->m_BusCom.m_nTargetProgId = m_pMainWindow->m_BusCom.m_nTargetProgId2 = -1;
    delete m_pIndicator;
    m_pIndicator = nullptr;
    m_IconStrip.DeleteObject();
    // The system's error icon is shared: nothing to destroy.
    m_hErrorIcon = nullptr;
}

// The control members have no window before this has run, which is the case the GetSafeHwnd tests
// in the drawing and status methods cover.
void CFlashDeviceDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDC_ICON_PLACE, m_IconPlace);
    DDX_Control(dx, IDC_STATUS, m_Status);
    DDX_Control(dx, IDC_ERROR_ICON, m_ErrorIconStatic);
    DDX_Control(dx, IDC_INDICATOR, m_IndicatorHost);
    DDX_Control(dx, IDC_FOOTER, m_Footer);
}

BOOL CFlashDeviceDialog::OnInitDialog()
{
    // The base class comes first because the controls must be attached before they are coloured
    // and measured below.
    CColorBkDialog::OnInitDialog();
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);
    // This fallback lives only until the function returns, so the colours needed later are copied
    // into members and no pointer to the profile is kept.
    CNoxSettings own;
    CNoxSettings* look = ProfileOf(m_pSettings);
    if (!look)
        look = &own;
    SetDialogBkColor(look->Col_MainBackground);
    m_crIconBackground = look->Col_MainBackground;
    m_crIndicator = look->Col_MenuHighlightColor;
    m_Footer.SetColor(look->Col_ClientBackground);
    m_IndicatorHost.SetColor(look->Col_MainBackground);
    for (CXButton* button : {&m_OK, &m_Cancel}) {
        button->SetBkColor(look->Col_ClientBackground);
        button->SetGeneralBkColor(look->Col_ClientBackground);
    }
    // The place is kept in client coordinates because DrawStatusIcon paints through a client DC,
    // while GetWindowRect delivers screen coordinates.
    CRect place;
    m_IconPlace.GetWindowRect(&place);
    ScreenToClient(&place);
    m_IconPlace2 = place.TopLeft();
    // The work starts from a timer and not from here, so that initialisation can finish and the
    // dialog can appear before the compile step begins.
    SetTimer(TIMER_COMPILE, 50, nullptr);
    return TRUE;
}

CString CFlashDeviceDialog::I_Translate(const CString& text)
{
    return m_pMainWindow ? m_pMainWindow->Translate(text) : text;
}

// Seconds since 1970, cut to 32 bits. ProgramDevice takes the value once and uses it for both the
// stamp page and the page text header, so the two agree.
DWORD CFlashDeviceDialog::GetTimeStamp() { return (DWORD)(ULONGLONG)time(nullptr); }

// An empty result means that no page text is written. A work path of blanks alone counts as not
// set.
CString CFlashDeviceDialog::GetPageTextPath()
{
    CString work = m_pMainWindow ? m_pMainWindow->ReadRegistryValue(L"WorkPath") : CString();
    work.Trim();
    if (work.IsEmpty())
        return CString();
    return CStringHelper::MakePath(work, L"CompiledLogic.QHX");
}

// ProgramDevice runs inside a timer message and calls this between pages, so the text is painted
// at once with UpdateWindow instead of waiting for the message loop. The size is fitted before the
// new text goes in.
void CFlashDeviceDialog::SetStatus(CString text, int iconPosition)
{
    m_strStatus = text;
    m_nIconPosition = iconPosition;
    if (m_Status.GetSafeHwnd()) {
        I_FitStatus(text);
        m_Status.SetWindowText(text);
        m_Status.UpdateWindow();
    }
    DrawStatusIcon();
}

void CFlashDeviceDialog::I_FitStatus(const CString& text)
{
    // Lines the status line cannot hold (a failure's page and cause) make
    // the dialog taller: the status grows, the buttons and their band move
    // down with the dialog's bottom.
    CRect status;
    m_Status.GetWindowRect(&status);
    ScreenToClient(&status);
    HWND hwnd = m_Status.GetSafeHwnd();
    HDC dc = ::GetDC(hwnd);
    if (!dc)
        return;
    // A new DC starts with the system font, so the control's own font has to be selected or the
    // measured height would not match what is displayed.
    HGDIOBJ font = (HGDIOBJ)::SendMessageW(hwnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    RECT need = {0, 0, status.Width(), 0};
    ::DrawTextW(dc, text, text.GetLength(), &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    // If the status is 40 pixels high and the wrapped text needs 64, everything below moves by 24.
    // The dialog only grows: a shorter text later returns here and keeps the size.
    int grow = need.bottom - status.Height();
    if (grow <= 0)
        return;
    m_Status.SetWindowPos(nullptr, 0, 0, status.Width(), status.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
    for (CWnd* below : {(CWnd*)&m_OK, (CWnd*)&m_Cancel, (CWnd*)&m_Footer}) {
        if (!below->GetSafeHwnd())
            continue;
        CRect r;
        below->GetWindowRect(&r);
        ScreenToClient(&r);
        below->SetWindowPos(nullptr, r.left, r.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    CRect window;
    GetWindowRect(&window);
    // Adding the growth to the outer height enlarges the client area by the same amount, since the
    // frame stays as it is. The top left corner is fixed, so m_IconPlace2 remains valid.
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
    Invalidate();
}

void CFlashDeviceDialog::DrawStatusIcon()
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    // The icon position is passed on as the strip's x offset, so the ICON_ values have to be pixel
    // positions within the strip.
    DrawStripIcon(&dc, m_IconStrip, m_nIconPosition, m_IconPlace2, m_crIconBackground);
}

void CFlashDeviceDialog::OnPaint()
{
    {
        // Constructing and destroying the paint DC validates the update region; without it Windows
        // would keep sending WM_PAINT. The icon is drawn afterwards through a client DC, which is
        // not clipped to that region.
        CPaintDC paint(this);
    }
    DrawStatusIcon();
    for (CXButton* button : {&m_OK, &m_Cancel})
        if (button->GetSafeHwnd())
            button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The indicator is removed while its host control still exists, before the base class ends the
// dialog.
void CFlashDeviceDialog::OnOK()
{
    delete m_pIndicator;
    m_pIndicator = nullptr;
    CColorBkDialog::OnOK();
}

// Values are limited to 0 to 100, and calls after the indicator is gone do nothing.
void CFlashDeviceDialog::I_Progress(double percent)
{
    if (m_pIndicator)
        m_pIndicator->SetProgress(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

// Both outcomes remove the indicator and enable OK again, which Compile had disabled. The status
// text is not set here, so callers set it beforehand where they have a message.
void CFlashDeviceDialog::I_EndRun(bool ok)
{
    m_bRunEnded = true;
    m_bRunSucceeded = ok;
    if (ok) {
        // The run has ended: nothing is busy any more.
        delete m_pIndicator;
        m_pIndicator = nullptr;
        m_OK.EnableWindow(TRUE);
        DrawStatusIcon();
    } else {
        ShowFailure();
    }
}

// The indicator's host is hidden and the error icon shown, so a failed run is visible apart from
// the status text.
void CFlashDeviceDialog::ShowFailure()
{
    delete m_pIndicator;
    m_pIndicator = nullptr;
    m_OK.EnableWindow(TRUE);
    DrawStatusIcon();
    if (m_IndicatorHost.GetSafeHwnd())
        m_IndicatorHost.ShowWindow(SW_HIDE);
    if (m_ErrorIconStatic.GetSafeHwnd()) {
        m_ErrorIconStatic.SetIcon(m_hErrorIcon);
        m_ErrorIconStatic.ShowWindow(SW_SHOW);
    }
}

void CFlashDeviceDialog::OnTimer(UINT_PTR id)
{
    if (id == TIMER_COMPILE) {
        // Windows timers repeat, so without this the compile step would start again every 50 ms.
        KillTimer(TIMER_COMPILE);
        Compile();
        return;
    }
    // Polls every 100 ms until the main window reports the build as done; ticks before that leave
    // the timer running.
    if (id == TIMER_WAIT) {
        if (!m_pMainWindow || !m_pMainWindow->m_bCompileDone)
            return;
        // Stopped before the programming starts, so that no further tick can begin a second run.
        KillTimer(TIMER_WAIT);
        CString path = m_pMainWindow->m_strCompiledImage;
        // A project's image taken without a build in this run: the build
        // pipeline knows no image, the project does.
        if (path.IsEmpty() && m_pProject && m_pProject->m_bCompiled)
            path = m_strImagePath;
        if (path.IsEmpty()) {
            I_EndRun(false);
            return;
        }
        m_strImagePath = path;
        // The project learns its image before the programming, so it keeps the path even if
        // writing to the unit fails.
        if (m_pProject)
            m_pProject->SetCompiledLogicFile(path);
        I_EndRun(ProgramDevice());
        return;
    }
    Default();
}

// Starts the first half of the run and returns: either an existing image is taken or a build is
// started, and in both cases TIMER_WAIT carries on to ProgramDevice. Failures found here end the
// run at once.
void CFlashDeviceDialog::Compile()
{
    if (!m_pIndicator) {
        m_pIndicator = new CQorWorkIndicator(&m_IndicatorHost, CQorWorkIndicator::INDICATOR_DOTS12, 100, 40, true);
        m_pIndicator->SetProgressThickness(8);
        m_pIndicator->SetProgressColors(m_crProgress, 0xFF000000);
        m_pIndicator->SetColors(m_crIndicator, m_crIconBackground);
    }
    m_OK.EnableWindow(FALSE);
    SetStatus(I_Translate(L"Compilieren"), ICON_COMPILE);
    I_Progress(0);

    // A project that is already compiled skips the build, provided it names an image file; with an
    // empty name it is built like any other.
    if (m_pProject && m_pProject->m_bCompiled) {
        m_strImagePath = m_pProject->m_strCompiledFile;
        if (!m_strImagePath.IsEmpty()) {
            SetTimer(TIMER_WAIT, 100, nullptr);
            return;
        }
    }
    if (m_pProject)
        m_pProject->GenerateLogicCode(m_strCode);
    // Without a project nothing can generate code, so the text given to the constructor is the
    // only source. With a project, RunCompiler tests for empty code.
    if (!m_pProject && m_strCode.IsEmpty()) {
        SetStatus(I_Translate(L"Compiler: Kein Code vorhanden"), ICON_FAILURE);
        I_EndRun(false);
        return;
    }
    // Success means only that the build was started; its result is picked up in OnTimer.
    if (RunCompiler())
        SetTimer(TIMER_WAIT, 100, nullptr);
    else
        I_EndRun(false);
}

bool CFlashDeviceDialog::RunCompiler()
{
    if (!m_pMainWindow || !m_pMainWindow->m_Flags.IsSet(CMFCApplication1Dlg::FLAG_COMPILER)) {
        SetStatus(I_Translate(L"Kein Compiler installiert.\n\nHerunterladbare installation:\n") +
                      CMFCApplication1Dlg::COMPILER_HOME_PAGE,
                  ICON_FAILURE);
        return false;
    }
    // Clears a path left from before, so that a build that fails cannot leave an older image
    // behind in this member.
    m_strImagePath.Empty();
    if (m_strCode.IsEmpty()) {
        SetStatus(I_Translate(L"Compiler: Kein Code vorhanden"), ICON_FAILURE);
        return false;
    }
    // Must precede StartCompile, so that the main window holds this project's protocol when the
    // build begins.
    if (m_pProject)
        m_pMainWindow->m_nActiveCanProtocol = m_pProject->m_Project.config.CanProtocol;
    if (!m_pMainWindow->StartCompile(m_strCode, &m_strImagePath, nullptr, nullptr)) {
        SetStatus(I_Translate(L"Compiler: Codefehler. SIehe Ausgabe."), ICON_FAILURE);
        return false;
    }
    return true;
}

// Works in a fixed order: read the unit, compare it with the project, load the image, add the
// stamp, write the text copy, then program logic pages and CAN pages. The returns before the write
// loops leave the unit's pages untouched; the first page that fails stops everything after it.
bool CFlashDeviceDialog::ProgramDevice()
{
    if (!m_pMainWindow)
        return false;
    CBusCom& link = m_pMainWindow->m_BusCom;
    SetStatus(I_Translate(L"Lese ECU"), ICON_READ);
    ECU_INFO info;
    link.ReadEcuInfo(info);
    if (info.bValid && m_pProject) {
        int unitProtocol = UnitProtocolOf(info.nWord0);
        DWORD unitType = (info.nWord0 >> 8) & 0xFF;
        // The type is the high byte of the low word: a device id of 0x1234 gives 0x12, compared
        // with the same byte of the unit's word 0. A unit type of 0 is accepted for any project.
        DWORD projectType = ((CStringHelper::ToDWord(m_pProject->m_Project.config.DeviceId) & 0xFFFF) >> 8) & 0xFF;
        if (unitType != projectType && unitType != 0) {
            SetStatus(I_Translate(L"Hardware-Typ nicht mit Projekt kompatibel"), ICON_FAILURE);
            return false;
        }
        if (unitProtocol != m_pProject->m_Project.config.CanProtocol) {
            SetStatus(I_Translate(L"CAN HW-Protokoll nicht mit Projekt kompatibel"), ICON_FAILURE);
            return false;
        }
    }
    DATAPAGE can[2];
    // Marked unused beforehand, so that pages GenerateCanConfig does not fill are left out of the
    // count.
    for (DATAPAGE& page : can)
        page.nPageAddress = DATAPAGE_UNUSED;
    CString pageText = I_Translate(L"Programmiere Page %d/%d...");

    CProcessorTypeArray types;
    CBusCom::InitProcessorTypes(types);
    int protocol = m_pProject ? m_pProject->m_Project.config.CanProtocol : m_pMainWindow->m_nActiveCanProtocol;
    CDataPageArray image;
    LoadHexFile(image, types[PROCESORTYPE_DEFAULT], protocol, m_strImagePath, 0, 0xFFFF, true);
    // An image without pages is no logic: nothing of it, no stamp and no
    // CAN configuration may reach the unit.
    if (image.GetSize() == 0) {
        SetStatus(I_Translate(L"Keine Daten oder nicht unterstützte/defekte HEX-Datei"), ICON_FAILURE);
        return false;
    }
    int stampAddress = info.bValid && info.bHighMemory ? STAMP_PAGE_HIGH : STAMP_PAGE;
    DWORD timestamp = GetTimeStamp();
    DATAPAGE stamp;
    MakeTimeStampPage(stamp, timestamp, stampAddress, types[PROCESORTYPE_DEFAULT].GetPageByteSize());
    // Added last, the stamp is also written last, after every logic page has succeeded. Its buffer
    // is released together with the image.
    image.Add(stamp);

    int canCount = 0;
    // The loops below take can[0] to can[canCount - 1], so used pages have to stand at the front
    // of the array.
    if (m_pProject && m_pProject->GenerateCanConfig(can))
        for (DATAPAGE& page : can)
            if (page.nPageAddress != DATAPAGE_UNUSED && page.pBuffer)
                ++canCount;
    bool byRange = info.bValid && info.bReadInfoWords;
    // If the unit's info words were read, its own CAN range decides: with nCanFirst at 0x7000 the
    // pages go to 0x7000 and 0x7400. Otherwise the generated addresses apply.
    auto canAddress = [&](int j) { return byRange ? (int)info.nCanFirst + 0x400 * j : can[j].nPageAddress; };

    // The page text copy of what is programmed; a failure to write it
    // does not stop the run.
    CString copyPath = GetPageTextPath();
    if (!copyPath.IsEmpty()) {
        PAGETEXTHEADER header;
        header.timestamp = (int)timestamp;
        if (m_pProject) {
            const CProjectFile::PROJECTCONFIG& c = m_pProject->m_Project.config;
            header.project = m_pProject->m_Project.info.Name;
            // The last release entry: who released it (the mark), its
            // version, date and the change text.
            const CProjectFile::PROJECTHISTORY& history = m_pProject->m_Project.history;
            // The history is kept in parallel arrays that may differ in length, so each one is
            // checked against n before its last entry is read.
            int n = (int)history.Version.GetSize();
            if (n > 0) {
                header.hasHistory = true;
                header.date = n <= history.Date.GetSize() ? history.Date[n - 1] : CString();
                header.version = history.Version[n - 1];
                header.released = n <= history.Name.GetSize() && !history.Name[n - 1].IsEmpty();
                header.remarks = n <= history.ChangeName.GetSize() ? history.ChangeName[n - 1] : CString();
            }
            header.device = c.Name;
            header.deviceId = c.DeviceId;
            CProjectFile::CAN_Baudrates rates;
            CProjectFile::CAN_Baudrates::BAUDRATE_ITEM* rate = rates.FindCode(c.EcuBaudCode);
            header.prescaler = rate ? rate->Prescaler : -1;
            header.protocol = c.CanProtocol;
            header.progId = c.ProgId;
        }
        CDataPageArray copy;
        for (int i = 0; i < image.GetSize(); ++i)
            copy.Add(image[i]);
        for (int j = 0; j < canCount; ++j) {
            // The address is changed on a copy of the page entry, so can[] keeps the generated
            // one.
            DATAPAGE page = can[j];
            page.nPageAddress = canAddress(j);
            copy.Add(page);
        }
        CXFile::Delete(copyPath);
        WritePageTextFile(copyPath, copy, FormatPageTextHeader(header), false);
        copy.RemoveAll(); // the buffers stay with the image and the CAN pages
    }

    int n = image.GetSize();
    // With 8 image pages, stamp included, and 2 CAN pages a step is 10: page 1 shows 0, page 8
    // shows 70 and the CAN part starts at 80. The divisor cannot be zero, because the stamp is
    // always in the image.
    double step = 100.0 / (double)(n + canCount);
    Sleep(200);
    bool ok = true;
    CString failedPage;
    for (int i = 1; i <= n && ok; ++i) {
        I_Progress((i - 1) * step);
        SetStatus(CStringHelper::Format(pageText, i, n), ICON_PAGE);
        ok = CPageWriteOutput::WritePages(link, image[i - 1].nPageAddress, image[i - 1].pBuffer, true,
                                          i == n ? 'z' : 0, i, n, i == 1, 0, true);
        if (!ok)
            failedPage = CStringHelper::Format(I_Translate(L"Page %d/%d: 0x%.6x"), i, n,
                                               (unsigned)image[i - 1].nPageAddress);
    }
    // Released after success and failure alike; failedPage already holds the address as text, so
    // the image is no longer needed.
    FreeDataPages(image);
    // The CAN configuration is written only after the complete logic and its stamp went through.
    if (canCount > 0 && ok) {
        Sleep(200);
        I_Progress(n * step);
        SetStatus(I_Translate(L"Programmiere CAN Eprom..."), ICON_CAN);
        for (int j = 1; j <= canCount && ok; ++j) {
            ok = CPageWriteOutput::WritePages(link, canAddress(j - 1), can[j - 1].pBuffer, true, 'y', j, canCount,
                                              j == 1, 0, true);
            if (!ok)
                failedPage = CStringHelper::Format(I_Translate(L"CAN Eprom Page %d/%d: 0x%.6x"), j, canCount,
                                                   (unsigned)canAddress(j - 1));
        }
    }
    for (DATAPAGE& page : can)
        page.Free();
    I_Progress(100);
    // After a failure the status gets up to three parts: the general message, the page with its
    // address, and the link's own error. I_FitStatus makes room for them.
    if (ok)
        SetStatus(I_Translate(L"Aufgabe erfolgreich beendet."), ICON_SUCCESS);
    else
        SetStatus(I_Translate(L"Fehler: Programmierfehler.") + (failedPage.IsEmpty() ? CString() : L"\n" + failedPage) +
                      FailureLineOf(link),
                  ICON_FAILURE);
    return ok;
}
