#include "ToolSettingsDialog.h"
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include "NoxRegistry.h"
#include "QorWorkIndicator.h"
#include "StringHelper.h"
#include "XFile.h"

namespace
{
enum
{
    IDC_PAGE_LIST = 1002,
    IDC_PAGE_FRAME = 1112,
    IDC_PROPERTY_INT = 1161,
    IDC_PATH_WORK = 1113,
    IDC_BROWSE_WORK = 1114,
    IDC_PATH_SHARE = 1115,
    IDC_BROWSE_SHARE = 1116,
    IDC_PATH_SYMBOLS = 1117,
    IDC_BROWSE_SYMBOLS = 1118,
    IDC_PATH_TEMPLATES = 1119,
    IDC_BROWSE_TEMPLATES = 1120,
    IDC_CANVAS_COLOR = 1121,
    IDC_GLOBAL_COLORS = 1132,
    IDC_UART_PORT = 1122,
    IDC_UART_BAUD = 1123,
    IDC_UART_TIMING = 1124,
    IDC_UART_SCAN = 1055,
    IDC_UART_BUSY = 1125,
    IDC_POWER_SUPPLY = 1135,
};

const int kPorts = 255;

CMFCApplication1Dlg* MainWindowOr(CMFCApplication1Dlg* given)
{
    if (given)
        return given;
    CWnd* main = AfxGetMainWnd();
    return dynamic_cast<CMFCApplication1Dlg*>(main);
}

int StoredInt(CQorAppSettings* settings, const wchar_t* key)
{
    return settings ? settings->Get(key).GetInt() : 0;
}
} // namespace

// ---- the pages' common part --------------------------------------------------

CToolSettingsPage::CToolSettingsPage(UINT templateId, CMFCApplication1Dlg* mainWindow)
    : CColorBkDialog(templateId, nullptr), m_nTemplate(templateId), m_pMainWindow(MainWindowOr(mainWindow)),
      m_pAppSettings(m_pMainWindow ? m_pMainWindow->m_pAppSettings : nullptr)
{
}

CNoxSettings* CToolSettingsPage::GetNoxSettings()
{
    if (!m_pAppSettings)
        return nullptr;
    return (CNoxSettings*)m_pAppSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings");
}

CString CToolSettingsPage::Translate(const CString& text)
{
    return m_pMainWindow ? m_pMainWindow->Translate(text) : text;
}

BOOL CToolSettingsPage::OnInitDialog()
{
    // No centring: the page sits in the frame of the dialog around it.
    CDialogEx::OnInitDialog();
    return TRUE;
}

bool CToolSettingsPage::CreateInFrame(CWnd* parent, const CRect& frame)
{
    if (!Create(m_nTemplate, parent))
        return false;
    // The page fills the frame, whose border the dialog draws around it.
    SetWindowPos(nullptr, frame.left, frame.top, frame.Width(), frame.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    if (CNoxSettings* look = GetNoxSettings())
        SetDialogBkColor(look->Col_ClientBackground);
    return true;
}

// ---- "Pfade" ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolSettingsPanePaths, CColorBkDialog)
ON_BN_CLICKED(IDC_BROWSE_WORK, OnBrowseWork)
ON_BN_CLICKED(IDC_BROWSE_SHARE, OnBrowseShare)
ON_BN_CLICKED(IDC_BROWSE_SYMBOLS, OnBrowseSymbols)
ON_BN_CLICKED(IDC_BROWSE_TEMPLATES, OnBrowseTemplates)
END_MESSAGE_MAP()

CToolSettingsPanePaths::CToolSettingsPanePaths(CMFCApplication1Dlg* mainWindow)
    : CToolSettingsPage(IDD, mainWindow)
{
}

void CToolSettingsPanePaths::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PATH_WORK, m_Work);
    DDX_Control(dx, IDC_PATH_SHARE, m_Share);
    DDX_Control(dx, IDC_PATH_SYMBOLS, m_Symbols);
    DDX_Control(dx, IDC_PATH_TEMPLATES, m_Templates);
    DDX_Control(dx, IDC_BROWSE_WORK, m_BrowseWork);
    DDX_Control(dx, IDC_BROWSE_SHARE, m_BrowseShare);
    DDX_Control(dx, IDC_BROWSE_SYMBOLS, m_BrowseSymbols);
    DDX_Control(dx, IDC_BROWSE_TEMPLATES, m_BrowseTemplates);
}

bool CToolSettingsPanePaths::Init(CWnd* parent, const CRect& frame)
{
    if (!CreateInFrame(parent, frame))
        return false;
    for (CXButton* b : {&m_BrowseWork, &m_BrowseShare, &m_BrowseSymbols, &m_BrowseTemplates}) {
        b->Init();
        b->SetBkColor(GetDialogBkColor());
    }
    for (CQorEdit* e : {&m_Work, &m_Share, &m_Symbols, &m_Templates})
        e->SetReadOnly(TRUE);
    if (m_pAppSettings) {
        m_Templates.SetText(m_pAppSettings->Get(L"Path_Templates").GetString());
        m_Share.SetText(m_pAppSettings->Get(L"Path_Share").GetString());
        m_Symbols.SetText(m_pAppSettings->Get(L"Path_Symbols").GetString());
        m_Work.SetText(m_pAppSettings->Get(L"Path_Work").GetString());
    }
    return true;
}

bool CToolSettingsPanePaths::BrowseFolder(CString& path, const CString& title)
{
    CXFile browser;
    return browser.BrowsePath(path, this, title);
}

void CToolSettingsPanePaths::I_Browse(CQorEdit& edit, const wchar_t* prompt, const wchar_t* key)
{
    CString path;
    edit.GetWindowText(path);
    if (!BrowseFolder(path, Translate(prompt)))
        return;
    if (path.Right(1) == L"\\")
        path = path.Left(path.GetLength() - 1);
    edit.SetText(path);
    if (m_pAppSettings) {
        RyVariant value;
        m_pAppSettings->Set(key, value.Set(path));
    }
}

void CToolSettingsPanePaths::OnBrowseWork()
{
    I_Browse(m_Work, L"Bitte wählen Sie den Pfad zum \"Work\"-Verzeichnis aus.", L"Path_Work");
}

void CToolSettingsPanePaths::OnBrowseShare()
{
    I_Browse(m_Share, L"Bitte wählen Sie den Pfad zum \"Share\"-Verzeichnis aus.", L"Path_Share");
}

void CToolSettingsPanePaths::OnBrowseSymbols()
{
    I_Browse(m_Symbols, L"Bitte wählen Sie den Pfad zum \"Symbols\"-Verzeichnis aus.", L"Path_Symbols");
}

void CToolSettingsPanePaths::OnBrowseTemplates()
{
    I_Browse(m_Templates, L"Bitte wählen Sie den Pfad zum \"Controls\"-Verzeichnis aus.", L"Path_Templates");
}

// ---- "Farben" ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolSettingsPaneColors, CColorBkDialog)
ON_BN_CLICKED(IDC_CANVAS_COLOR, OnCanvasColor)
ON_BN_CLICKED(IDC_GLOBAL_COLORS, OnGlobalColors)
END_MESSAGE_MAP()

CToolSettingsPaneColors::CToolSettingsPaneColors(CMFCApplication1Dlg* mainWindow)
    : CToolSettingsPage(IDD, mainWindow)
{
}

void CToolSettingsPaneColors::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GLOBAL_COLORS, m_GlobalColors);
    DDX_Control(dx, IDC_CANVAS_COLOR, m_CanvasColor);
}

bool CToolSettingsPaneColors::Init(CWnd* parent, const CRect& frame)
{
    if (!CreateInFrame(parent, frame))
        return false;
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);
    m_GlobalColors.Init();
    m_GlobalColors.SetBkColor(GetDialogBkColor());
    if (m_pAppSettings)
        m_CanvasColor.SetColor((COLORREF)m_pAppSettings->Get(L"Color_Canvas").GetDWORD());
    return true;
}

void CToolSettingsPaneColors::OnCanvasColor()
{
    if (!m_pAppSettings)
        return;
    RyVariant value;
    m_pAppSettings->Set(L"Color_Canvas", value.Set((unsigned long)m_CanvasColor.GetColor()));
}

void CToolSettingsPaneColors::OnGlobalColors()
{
    CNoxSettings::RunColorSettings(Translate(L"Globales Farbschema anpassen"));
}

// ---- "UART" -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolSettingsPaneUART, CColorBkDialog)
ON_CBN_SELCHANGE(IDC_UART_PORT, OnSelChangePort)
ON_CBN_SELCHANGE(IDC_UART_BAUD, OnSelChangeBaud)
ON_CBN_SELCHANGE(IDC_UART_TIMING, OnSelChangeTiming)
ON_BN_CLICKED(IDC_UART_SCAN, OnScan)
ON_BN_CLICKED(IDC_POWER_SUPPLY, OnPowerSupplySupport)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CToolSettingsPaneUART::CToolSettingsPaneUART(CMFCApplication1Dlg* mainWindow)
    : CToolSettingsPage(IDD, mainWindow), m_bFilling(false), m_nPort(-1), m_nBaud(-1), m_nTiming(-1)
{
}

void CToolSettingsPaneUART::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_UART_PORT, m_Port);
    DDX_Control(dx, IDC_UART_BAUD, m_Baud);
    DDX_Control(dx, IDC_UART_TIMING, m_Timing);
    DDX_Control(dx, IDC_UART_SCAN, m_Scan);
    DDX_Control(dx, IDC_UART_BUSY, m_BusyHost);
    DDX_Control(dx, IDC_POWER_SUPPLY, m_PowerSupply);
}

bool CToolSettingsPaneUART::Init(CWnd* parent, const CRect& frame)
{
    if (!CreateInFrame(parent, frame))
        return false;
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);
    m_Scan.Init();
    m_Scan.SetBkColor(GetDialogBkColor());
    m_nPort = StoredInt(m_pAppSettings, L"UART_Port");
    m_nBaud = StoredInt(m_pAppSettings, L"UART_BAUD");
    m_nTiming = StoredInt(m_pAppSettings, L"UART_Timing");

    m_bFilling = true;
    FillPortList(false);
    FillBaudList();
    m_Timing.ResetContent();
    m_Timing.AddString(L"50");
    for (int i = 1; i <= 50; ++i)
        m_Timing.AddString(CStringHelper::Format(L"%d", 100 * i));
    m_Timing.SetCurSel(-1);
    for (int i = 0; i < m_Timing.GetCount(); ++i) {
        CString text;
        m_Timing.GetLBText(i, text);
        if (CStringHelper::ToInt(text) == m_nTiming)
            m_Timing.SetCurSel(i);
    }
    m_bFilling = false;

    CNoxRegistry registry;
    CString support;
    if (registry.SetMasterKey(CMFCApplication1Dlg::s_strRegistryKey, false))
        support = registry.ReadTextKey(L"PS_SUPPORT", CString());
    m_PowerSupply.SetCheck(CStringHelper::ToDWord(support) != 0 ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CToolSettingsPaneUART::FillPortList(bool scan)
{
    bool filling = m_bFilling;
    m_bFilling = true;
    m_Port.ResetContent();
    if (!scan) {
        for (int n = 1; n <= kPorts; ++n)
            m_Port.AddString(CStringHelper::Format(L"%d", n));
    } else {
        HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, (LPCWSTR)IDC_WAIT));
        {
            CQorWorkIndicator busy(&m_BusyHost, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
            for (int n = 1; n <= kPorts; ++n) {
                COMMCONFIG config = {};
                config.dwSize = sizeof(config);
                DWORD size = sizeof(config);
                CString device = CStringHelper::Format(L"COM%d", n);
                bool present = GetDefaultCommConfigW(device, &config, &size) != FALSE;
                m_Port.AddString(CStringHelper::Format(present ? L"%d (*)" : L"%d", n));
            }
        }
        ::SetCursor(previous);
    }
    m_Port.SetCurSel(m_nPort >= 1 && m_nPort <= kPorts ? m_nPort - 1 : -1);
    m_bFilling = filling;
}

// The link's serial rates. The stored value is a rate; one that is no
// serial rate (older versions stored a CAN prescaler here) shows the rate
// the link opens at, and stays stored until the user picks one.
void CToolSettingsPaneUART::FillBaudList()
{
    m_Baud.ResetContent();
    int count = 0;
    const int* rates = CMFCApplication1Dlg::GetSerialRates(&count);
    int shown = CMFCApplication1Dlg::SerialBaudOf(m_nBaud);
    for (int i = 0; i < count; ++i) {
        m_Baud.AddString(CStringHelper::Format(L"%d", rates[i]));
        if (rates[i] == shown)
            m_Baud.SetCurSel(i);
    }
}

void CToolSettingsPaneUART::OnSelChangePort()
{
    int selected = m_Port.GetCurSel();
    if (m_bFilling || selected < 0)
        return;
    CString text;
    m_Port.GetLBText(selected, text);
    m_nPort = (int)CStringHelper::ToDWord(CStringHelper::GetNumberSequence(text, false, false));
    if (m_pAppSettings) {
        RyVariant value;
        m_pAppSettings->Set(L"UART_Port", value.Set(m_nPort));
    }
}

void CToolSettingsPaneUART::OnSelChangeBaud()
{
    int selected = m_Baud.GetCurSel();
    int count = 0;
    const int* rates = CMFCApplication1Dlg::GetSerialRates(&count);
    if (m_bFilling || selected < 0 || selected >= count)
        return;
    m_nBaud = rates[selected];
    if (m_pAppSettings) {
        RyVariant value;
        m_pAppSettings->Set(L"UART_BAUD", value.Set(m_nBaud));
    }
}

void CToolSettingsPaneUART::OnSelChangeTiming()
{
    int selected = m_Timing.GetCurSel();
    if (m_bFilling || selected < 0)
        return;
    CString text;
    m_Timing.GetLBText(selected, text);
    m_nTiming = CStringHelper::ToInt(text);
    if (m_pAppSettings) {
        RyVariant value;
        m_pAppSettings->Set(L"UART_Timing", value.Set(m_nTiming));
    }
}

void CToolSettingsPaneUART::OnScan() { FillPortList(true); }

void CToolSettingsPaneUART::OnPowerSupplySupport()
{
    CNoxRegistry registry;
    if (registry.SetMasterKey(CMFCApplication1Dlg::s_strRegistryKey, false))
        registry.WriteKey(L"PS_SUPPORT", CString(m_PowerSupply.GetCheck() == BST_CHECKED ? L"1" : L"0"));
    ShowRestartNotice();
}

void CToolSettingsPaneUART::ShowRestartNotice()
{
    CString text = Translate(L"Um die Änderungen wirksam zu machen müssen Sie die Software neu starten.");
    MsgBox(GetSafeHwnd(), CNoxString((LPCTSTR)text, CP_ACP), CNoxString(""), 0x40);
}

void CToolSettingsPaneUART::OnShowWindow(BOOL show, UINT status)
{
    Default();
    (void)status;
    // The experimental switch only for those who open the page with Ctrl.
    if (show && m_PowerSupply.GetSafeHwnd())
        m_PowerSupply.ShowWindow((::GetKeyState(VK_CONTROL) & 0x8000) ? SW_SHOW : SW_HIDE);
}

// ---- the dialog -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolSettingsDialog, CColorBkDialog)
ON_LBN_SELCHANGE(IDC_PAGE_LIST, OnSelChangeList)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_PROPERTY_INT, OnPropertyInt)
END_MESSAGE_MAP()

CToolSettingsDialog::CToolSettingsDialog(CMFCApplication1Dlg* mainWindow)
    : CColorBkDialog(IDD, mainWindow), m_pPaths(nullptr), m_pColors(nullptr), m_pUart(nullptr), m_bFilling(false),
      m_pMainWindow(MainWindowOr(mainWindow)),
      m_pAppSettings(m_pMainWindow ? m_pMainWindow->m_pAppSettings : nullptr)
{
}

CToolSettingsDialog::~CToolSettingsDialog()
{
    delete m_pPaths;
    delete m_pColors;
    delete m_pUart;
}

void CToolSettingsDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PAGE_LIST, m_List);
    DDX_Control(dx, IDC_PAGE_FRAME, m_Frame);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDC_PROPERTY_INT, m_PropertyInt);
}

void CToolSettingsDialog::CreatePages()
{
    m_pPaths = new CToolSettingsPanePaths(m_pMainWindow);
    m_pColors = new CToolSettingsPaneColors(m_pMainWindow);
    m_pUart = new CToolSettingsPaneUART(m_pMainWindow);
}

BOOL CToolSettingsDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    CNoxSettings fresh;
    SetDialogBkColor(fresh.Col_MainBackground);
    for (CXButton* b : {&m_OK, &m_Cancel}) {
        b->Init();
        b->SetBkColor(fresh.Col_MainBackground);
    }
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);

    auto translate = [this](const wchar_t* text) {
        return m_pMainWindow ? m_pMainWindow->Translate(text) : CString(text);
    };
    m_bFilling = true;
    m_List.InsertString(0, translate(L"Pfade"));
    m_List.InsertString(1, translate(L"Farben"));
    m_List.InsertString(2, translate(L"UART"));
    m_bFilling = false;
    m_List.SetCurSel(0);

    if (!m_pPaths)
        CreatePages();
    CRect frame;
    m_Frame.GetWindowRect(&frame);
    ScreenToClient(&frame);
    m_pPaths->Init(this, frame);
    m_pColors->Init(this, frame);
    m_pUart->Init(this, frame);
    // Tab goes from the page list into the shown page (right of it, at
    // the top) and then to the line of buttons below: the pages come right
    // after the list in the order of the dialog's children.
    for (CWnd* page : {(CWnd*)m_pUart, (CWnd*)m_pColors, (CWnd*)m_pPaths})
        if (page->GetSafeHwnd() && m_List.GetSafeHwnd())
            ::SetWindowPos(page->GetSafeHwnd(), m_List.GetSafeHwnd(), 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_pPaths->ShowWindow(SW_SHOW);
    m_pColors->ShowWindow(SW_HIDE);
    m_pUart->ShowWindow(SW_HIDE);

    if (m_pAppSettings && m_pAppSettings->Get(L"PropertyInt").GetBool())
        m_PropertyInt.SetCheck(BST_CHECKED);
    return TRUE;
}

void CToolSettingsDialog::OnSelChangeList()
{
    if (m_bFilling)
        return;
    int page = m_List.GetCurSel();
    CWnd* pages[] = {m_pPaths, m_pColors, m_pUart};
    if (page < 0 || page > 2)
        return;
    for (int i = 0; i < 3; ++i)
        if (i != page && pages[i] && pages[i]->GetSafeHwnd())
            pages[i]->ShowWindow(SW_HIDE);
    if (pages[page] && pages[page]->GetSafeHwnd())
        pages[page]->ShowWindow(SW_SHOW);
}

void CToolSettingsDialog::OnPaint()
{
    CPaintDC dc(this);
    CNoxSettings* look = m_pPaths ? m_pPaths->GetNoxSettings() : nullptr;
    if (!look || !m_Frame.GetSafeHwnd())
        return;
    CRect frame;
    m_Frame.GetWindowRect(&frame);
    ScreenToClient(&frame);
    frame.InflateRect(1, 1);
    CBrush border(look->Col_BorderColor);
    dc.FrameRect(&frame, &border);
}

void CToolSettingsDialog::OnPropertyInt()
{
    if (!m_pAppSettings)
        return;
    RyVariant value;
    m_pAppSettings->Set(L"PropertyInt", value.Set(m_PropertyInt.GetCheck() == BST_CHECKED));
}

// ---- the command ------------------------------------------------------------

void CMFCApplication1Dlg::RunSettingsDialog()
{
    CToolSettingsDialog dialog(this);
    dialog.DoModal();
}
