// CProjectInfoDialog: a project's identity and target - name, general
// information, version history, hardware template, programming interface,
// CAN bit rate, CAN protocol with the CANopen role, ProgID and logic
// memory. The dialog works on the project window's information, history
// and configuration blocks and writes them only on OK; Cancel leaves all
// three as they were. After OK the three result flags tell the project
// window what to rebuild.
#pragma once
#include "ColorBkDialog.h"
#include "HardwareConfig.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "ProjectFile.h"
#include "QorEdit.h"
#include "XButton.h"
#include <functional>

class IMainWindow;

class CProjectInfoDialog : public CColorBkDialog
{
public:
    enum
    {
        IDD = 159,
        IDB_LOGO = 161,
        IDC_NAME = 1013,
        IDC_INFO = 1014,
        IDC_HISTORY_PLACE = 1015,
        IDC_VERSION_BUTTON = 1016,
        IDC_HARDWARE = 1020,
        IDC_HARDWARE_INFO = 1021,
        IDC_LINK = 1022,
        IDC_INTERFACE = 1023,
        IDC_BAUDRATE = 1024,
        IDC_PROTOCOL = 1025,
        IDC_PROGID = 1027,
        IDC_MEMORY = 1028,
        IDC_ROLE = 1151,
        IDC_HISTORY = 80004,
        FRAME_HEIGHT = 80,
    };
    static const COLORREF LINK_COLOUR = 0xA04040;

    // One history line: date, version, released by, remark.
    struct HISTORY
    {
        CString Date;
        CString Version;
        CString Name;
        CString Remark;
    };

    // The templates come from the main window when there is one; a test
    // sets m_pTemplates itself.
    CProjectInfoDialog(CProjectFile::PROJECTINFO* info, CProjectFile::PROJECTHISTORY* history,
                       CProjectFile::PROJECTCONFIG* config, CWnd* parent = nullptr,
                       IMainWindow* main = nullptr);
    ~CProjectInfoDialog() override;

    // Runs the dialog over the blocks with the program's main window (its
    // templates and translation); the result and the three flags.
    static int Run(CProjectFile::PROJECTINFO& info, CProjectFile::PROJECTHISTORY& history,
                   CProjectFile::PROJECTCONFIG& config, CWnd* parent, bool& modified, bool& hardwareChanged,
                   bool& busChanged);

    // Where a data-sheet link goes (the shell in the program); null: the
    // shell again. Only http:// and https:// addresses get this far.
    static void SetLinkOpener(std::function<void(const CString&)> opener);
    // True for an address the dialog hands to the shell.
    static bool IsWebAddress(const CString& url);

    // Set by OK: some value changed / a template was applied / the
    // interface, the protocol or (for CANopen) the role changed.
    bool m_bModified;
    bool m_bHardwareChanged;
    bool m_bBusChanged;

    // The installed templates (read only here).
    CNoxArray<CHardwareConfig>* m_pTemplates;
    CProjectFile::CAN_Baudrates m_Baudrates;
    // Lines added with "Versionieren", waiting for OK.
    CNoxArray<HISTORY> m_PendingRows;

    CNoxMainAppWindow m_Frame;
    CListGrid m_History;
    CQorEdit m_Name;
    CQorEdit m_Info;
    CQorEdit m_HardwareInfo;
    CQorEdit m_ProgId;
    CComboBox m_Hardware;
    CComboBox m_Interface;
    CComboBox m_Baudrate;
    CComboBox m_Protocol;
    CComboBox m_Role;
    CComboBox m_Memory;
    CStatic m_HistoryPlace;
    CStatic m_LinkPlace;
    CXButton m_VersionButton;
    CXButton m_OK;
    CXButton m_Cancel;

    BOOL OnInitDialog() override;
    void ShowValues();
    // The OK path; false keeps the dialog open (nothing stored then).
    bool StoreValues();
    void ApplyHardwareTemplate(const CHardwareConfig& t);
    void ShowHardwareInfo();

    CString GetLinkText() const { return m_strLink; }
    CRect GetLinkRect() const { return m_LinkRect; }
    // Opens the link when the point (client coordinates) lies on it.
    bool ClickLink(CPoint point);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    // One history line from the user; false on cancel (a test answers here).
    virtual bool AskHistoryItem(CString& version, CString& name, CString& remark);

    DECLARE_MESSAGE_MAP()
    afx_msg void OnVersionButton();
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnSelchangeHardware();
    afx_msg void OnSelchangeInterface();
    afx_msg void OnSelchangeMasterSlave();
    afx_msg void OnSelchangeProtocol();

    CString I_Translate(const CString& text);
    void I_AddHistoryLine(const CString& date, const CString& version, const CString& name, const CString& remark);
    void I_EnableBusControls();
    bool I_RoleIsMaster() const;

    CProjectFile::PROJECTINFO* m_pInfo;
    CProjectFile::PROJECTHISTORY* m_pHistoryBlock;
    CProjectFile::PROJECTCONFIG* m_pConfig;
    IMainWindow* m_pMain;
    CString m_strLink;
    CRect m_LinkRect;
    CBitmap m_Logo;
    // What ShowValues selected / wrote, to tell the user's changes apart.
    int m_nShownInterface;
    CString m_strShownProgId;
    bool m_bOverLink;
};
