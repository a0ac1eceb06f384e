// CToolSettingsDialog: the dialog "Einstellungen" with its three pages
// "Pfade", "Farben" and "UART", chosen in the list on the left and shown in
// the frame on the right. Every change goes into the settings store at
// once; the command that runs the dialog writes the store to the registry
// afterwards, whichever button closed it. Only the power-supply switch
// writes the registry itself (it takes effect after a restart).
#pragma once
#include "AfxColorButton.h"
#include "ColorBkDialog.h"
#include "NoxSettings.h"
#include "ProjectFile.h"
#include "QorAppSettings.h"
#include "QorEdit.h"
#include "XButton.h"

class CMFCApplication1Dlg;

// What the pages share: the main window (translation), its settings store
// and the look settings it registered there.
class CToolSettingsPage : public CColorBkDialog
{
public:
    CToolSettingsPage(UINT templateId, CMFCApplication1Dlg* mainWindow);
    CNoxSettings* GetNoxSettings();
    CString Translate(const CString& text);
    // Creates the page hidden at the frame's place inside the parent.
    bool CreateInFrame(CWnd* parent, const CRect& frame);

protected:
    BOOL OnInitDialog() override;
    // Enter and Escape belong to the dialog around the page.
    void OnOK() override {}
    void OnCancel() override {}

    UINT m_nTemplate;
    CMFCApplication1Dlg* m_pMainWindow;
    CQorAppSettings* m_pAppSettings;
};

class CToolSettingsPanePaths : public CToolSettingsPage
{
public:
    enum { IDD = 233 };
    explicit CToolSettingsPanePaths(CMFCApplication1Dlg* mainWindow = nullptr);
    bool Init(CWnd* parent, const CRect& frame);
    afx_msg void OnBrowseWork();
    afx_msg void OnBrowseShare();
    afx_msg void OnBrowseSymbols();
    afx_msg void OnBrowseTemplates();
    // The folder selection; false when the user cancelled (tests answer it).
    virtual bool BrowseFolder(CString& path, const CString& title);

    CQorEdit m_Work, m_Share, m_Symbols, m_Templates;
    CXButton m_BrowseWork, m_BrowseShare, m_BrowseSymbols, m_BrowseTemplates;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

private:
    void I_Browse(CQorEdit& edit, const wchar_t* prompt, const wchar_t* key);
};

class CToolSettingsPaneColors : public CToolSettingsPage
{
public:
    enum { IDD = 235 };
    explicit CToolSettingsPaneColors(CMFCApplication1Dlg* mainWindow = nullptr);
    bool Init(CWnd* parent, const CRect& frame);
    afx_msg void OnCanvasColor();
    afx_msg void OnGlobalColors();

    CMFCColorButton m_CanvasColor;
    CXButton m_GlobalColors;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
};

class CToolSettingsPaneUART : public CToolSettingsPage
{
public:
    enum { IDD = 238 };
    explicit CToolSettingsPaneUART(CMFCApplication1Dlg* mainWindow = nullptr);
    bool Init(CWnd* parent, const CRect& frame);
    void FillPortList(bool scan);
    void FillBaudList();
    afx_msg void OnSelChangePort();
    afx_msg void OnSelChangeBaud();
    afx_msg void OnSelChangeTiming();
    afx_msg void OnScan();
    afx_msg void OnPowerSupplySupport();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    // The restart notice of the power-supply switch (tests answer it).
    virtual void ShowRestartNotice();

    CComboBox m_Port, m_Baud, m_Timing;
    CXButton m_Scan;
    CStatic m_BusyHost;
    CButton m_PowerSupply;
    bool m_bFilling;
    int m_nPort;
    int m_nBaud;
    int m_nTiming;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
};

class CToolSettingsDialog : public CColorBkDialog
{
public:
    enum { IDD = 231 };
    explicit CToolSettingsDialog(CMFCApplication1Dlg* mainWindow = nullptr);
    BOOL OnInitDialog() override;
    afx_msg void OnSelChangeList();
    afx_msg void OnPaint();
    afx_msg void OnPropertyInt();

    CToolSettingsPanePaths* m_pPaths;
    CToolSettingsPaneColors* m_pColors;
    CToolSettingsPaneUART* m_pUart;
    bool m_bFilling;
    CListBox m_List;
    CStatic m_Frame;
    CXButton m_OK, m_Cancel;
    CButton m_PropertyInt;

    ~CToolSettingsDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    // Tests put pages of their own in place before the dialog opens.
    virtual void CreatePages();

    CMFCApplication1Dlg* m_pMainWindow;
    CQorAppSettings* m_pAppSettings;
};
