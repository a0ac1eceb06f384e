// CFlashDeviceDialog: "Flash Device". It runs by itself from the moment it
// opens: compiles the active project (or takes the image its last
// compilation left), reads the unit's information and refuses a unit of
// another hardware type or CAN protocol, writes a page text copy of what it
// programs ("CompiledLogic.QHX" in the work folder), then programs the
// image pages, a time-stamp page and the CAN configuration pages through
// the main window's ECU link. The user watches a status line with an icon
// and a busy indicator, and closes the dialog with OK at the end.
#pragma once
#include "ColorBkDialog.h"
#include "ColorStatic.h"
#include "EcuRecords.h"
#include "XButton.h"

class CMFCApplication1Dlg;
class CProjectMainFrame;
class CQorAppSettings;
class CQorWorkIndicator;

// Draws the icon at strip position x (a multiple of 16) of the main
// window's image strip over a square of the background colour, pure green
// transparent.
void DrawStripIcon(CDC* dc, CBitmap& strip, int stripX, CPoint place, COLORREF background);

class CFlashDeviceDialog : public CColorBkDialog
{
public:
    enum
    {
        IDD = 218,
        IDC_INDICATOR = 1088,
        IDC_ERROR_ICON = 1089,
        IDC_ICON_PLACE = 1086,
        IDC_STATUS = 1087,
        IDC_FOOTER = 1090,
        TIMER_COMPILE = 1,
        TIMER_WAIT = 2,
    };
    // Positions of the status icons in the image strip.
    enum
    {
        ICON_READ = 176,
        ICON_COMPILE = 208,
        ICON_PAGE = 224,
        ICON_CAN = 240,
        ICON_FAILURE = 592,
        ICON_SUCCESS = 608,
    };
    // The stamp page: 0x9400, 0x13C00 on units with the upper logic area.
    enum { STAMP_PAGE = 0x9400, STAMP_PAGE_HIGH = 0x13C00 };

    // project may be null; code is generated C (empty: the project
    // generates it). While the dialog exists the main window's link
    // addresses the project's global ProgID.
    CFlashDeviceDialog(CProjectMainFrame* project, CString code, CMFCApplication1Dlg* mainWindow);
    ~CFlashDeviceDialog() override;

    BOOL OnInitDialog() override;
    void SetStatus(CString text, int iconPosition);
    void DrawStatusIcon();
    void ShowFailure();
    void Compile();
    bool RunCompiler();
    bool ProgramDevice();

    // What the run shows and how it ended (for the owner and tests).
    CString GetStatusText() const { return m_strStatus; }
    int GetStatusIcon() const { return m_nIconPosition; }
    bool IsRunEnded() const { return m_bRunEnded; }
    bool IsRunSuccessful() const { return m_bRunSucceeded; }
    // The busy indicator turns from the start of a run to its end.
    bool IsBusyIndicatorRunning() const { return m_pIndicator != nullptr; }
    // The page text copy's path (in the work folder).
    CString GetPageTextPath();

    // The run's time stamp: the low 32 bits of the current Unix time.
    virtual DWORD GetTimeStamp();

    CXButton m_OK;
    CXButton m_Cancel;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();

    CString I_Translate(const CString& text);
    void I_EndRun(bool ok);
    void I_Progress(double percent);
    void I_FitStatus(const CString& text);

    CProjectMainFrame* m_pProject;
    CString m_strCode;
    CString m_strImagePath;
    CMFCApplication1Dlg* m_pMainWindow;
    CQorAppSettings* m_pSettings;
    CStatic m_IconPlace;
    CStatic m_Status;
    CStatic m_ErrorIconStatic;
    CColorStatic m_IndicatorHost;
    CColorStatic m_Footer;
    CQorWorkIndicator* m_pIndicator;
    int m_nIconPosition;
    CBitmap m_IconStrip;
    CPoint m_IconPlace2;
    COLORREF m_crIconBackground;
    COLORREF m_crProgress;
    COLORREF m_crIndicator;
    HICON m_hErrorIcon;
    CString m_strStatus;
    bool m_bRunEnded;
    bool m_bRunSucceeded;
};
