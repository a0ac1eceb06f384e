// CXFlashDialog: "Erweitertes Flashen". Programs any image file (operating
// system, compiled logic, page text, EEPROM values, a new flash boot
// loader) into the unit of a ProgID the user types or finds by a bus scan.
// Before an operating system it saves the unit's calibration, operating-
// system and user EEPROM pages (into a page text file of the work folder as
// well) and writes them back afterwards; before a low image it erases the
// last logic and the last operating-system page. All unit access goes
// through the main window's ECU link.
#pragma once
#include "ColorBkDialog.h"
#include "EcuRecords.h"
#include "FlashDeviceDialog.h"
#include "QorEdit.h"
#include "XButton.h"
#include <vector>

class CBusCom;
class CMFCApplication1Dlg;
class CQorAppSettings;

class CXFlashDialog : public CColorBkDialog
{
public:
    enum
    {
        IDD = 223,
        IDC_PATH = 1093,
        IDC_BROWSE = 1094,
        IDC_CPU = 1095,
        IDC_PROGID = 1110,
        IDC_SCAN = 1111,
        IDC_ICON_PLACE = 1096,
        IDC_STATUS = 1087,
        IDC_FOOTER = 1090,
        IDC_FLASH = 1097,
    };
    // The unit's pages the run saves and writes back, in this order.
    enum { EEPROM_CALIBRATION = 0, EEPROM_OS = 1, EEPROM_USER = 2, EEPROM_PAGES = 3 };
    // The file the saved pages are kept in, in the work folder.
    static const wchar_t* const BACKUP_FILE;

    explicit CXFlashDialog(CMFCApplication1Dlg* mainWindow);
    ~CXFlashDialog() override;

    BOOL OnInitDialog() override;
    void SetStatus(int iconPosition, CString text);
    void DrawStatusIcon();
    afx_msg void OnBrowse();
    afx_msg void OnFlashClicked();
    afx_msg void OnScanClicked() { ScanBus(); }
    bool LoadHexFile(CString path);
    bool Flash();
    void ScanBus();
    void FreeImage();

    CString GetStatusText() const { return m_strStatus; }
    int GetStatusIcon() const { return m_nIconPosition; }
    // The page text file of the saved EEPROM pages (work folder).
    CString GetBackupPath();
    // The question after a failed run whether the saved pages go back;
    // true for yes (tests answer it).
    virtual bool AskWriteBack(const CString& text);

    CQorEdit m_Path;
    CXButton m_Browse;
    CComboBox m_Cpu;
    CComboBox m_ProgId;
    CXButton m_Scan;
    CXButton m_OK;
    CXButton m_FlashButton;
    CXButton m_Close;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPaint();

    CString I_Translate(const CString& text);
    void I_DropPendingMessages();
    // Writes the saved pages back to their places, as the pages first to
    // first + count - 1 of total; the last page of the run carries the
    // finishing command. False at the first refused page (its status set).
    bool I_WriteBack(const int places[EEPROM_PAGES], int firstNumber, int total, BYTE finish);
    bool I_SaveBackup(const int addresses[EEPROM_PAGES]);
    bool I_FailAfterErase(const int places[EEPROM_PAGES], BYTE finish);

    CMFCApplication1Dlg* m_pMainWindow;
    CQorAppSettings* m_pSettings;
    CBusCom* m_pLink;
    int m_nIconPosition;
    CBitmap m_IconStrip;
    COLORREF m_crBackground;
    CStatic m_IconPlace;
    CStatic m_Status;
    CColorStatic m_Footer;
    CPoint m_IconPoint;
    CDataPageArray m_Image;
    CString m_strExtension;
    CString m_strPath;
    CString m_strStatus;
    // The pages read in the save phase: contents and whether each was read.
    std::vector<BYTE> m_Saved[EEPROM_PAGES];
    bool m_bSaved[EEPROM_PAGES];
};
