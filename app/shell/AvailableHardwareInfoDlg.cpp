// The hardware-information dialog (see the header).
#include "AvailableHardwareInfoDlg.h"
#include "FlashInfoText.h"
#include "MFCApplication1Dlg.h"
#include "NoxSettings.h"

CAvailableHardwareInfoDlg::CAvailableHardwareInfoDlg(CMFCApplication1Dlg* mainWindow, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pEcuInfo(nullptr), m_pMainWindow(mainWindow)
{
}

CAvailableHardwareInfoDlg::~CAvailableHardwareInfoDlg() { m_Font.DeleteObject(); }

void CAvailableHardwareInfoDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HARDWARE, m_Hardware);
    DDX_Control(dx, IDC_VERSIONS, m_Versions);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDC_BANKS, m_Banks);
    DDX_Control(dx, IDC_SERIAL, m_Serial);
    DDX_Control(dx, IDC_MEMORY, m_Memory);
}

BOOL CAvailableHardwareInfoDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the controls, so it must come before anything
    // touches them.
    CColorBkDialog::OnInitDialog();
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);

    ECU_INFO empty;
    // Without a record the texts come from a default-constructed ECU_INFO, a local that lives as
    // long as the reference to it.
    const ECU_INFO& info = m_pEcuInfo ? *m_pEcuInfo : empty;
    bool alternative = m_pMainWindow && m_pMainWindow->m_Flags.IsSet(CMFCApplication1Dlg::FLAG_ALT_APPNAME);
    HARDWAREINFOTEXTS texts = FormatHardwareInfo(info, alternative);

    // The negative height asks for a character height of 12 units rather than a cell height.
    m_Font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Consolas");
    // The control only borrows the font, so the font is a member that lasts as long as the dialog.
    m_Memory.SetFont(&m_Font);
    m_Memory.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);

    m_Hardware.SetWindowText(texts.hardware);
    m_Versions.SetWindowText(texts.versions);
    m_Serial.SetWindowText(texts.serial);
    m_Banks.SetWindowText(texts.banks);
    m_Memory.SetWindowText(texts.memory);
    // The fields are for reading: the focus on OK, no text selected.
    m_OK.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it set the
    // default focus instead.
    return FALSE;
}
