// CToolMemoryEditor: the modal dialog "Speichereditor". It reads one
// program-memory page of the connected unit through the main window's ECU
// link, shows it in a grid of 128 lines of eight 16-bit cells, lets single
// values be changed, writes the page back and keeps pages in dump files.
// The page list, the grid texts and the dump records are the plain
// functions of EcuServiceText.h.
#pragma once
#include "ColorBkDialog.h"
#include "EcuRecords.h"
#include "EcuServiceText.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "XButton.h"
#include <vector>

class CBusCom;
class CMFCApplication1Dlg;

class CToolMemoryEditor : public CColorBkDialog
{
public:
    enum
    {
        IDD = 211,
        IDC_PAGES = 1080,
        IDC_READ = 1081,
        IDC_WRITE = 1082,
        IDC_ADDRESS = 1083,
        IDC_CLOSE = 1084,
        IDC_LAMP = 1085,
        IDC_GRID_PLACE = 1009,
        IDC_GRID = 80013,
        ID_LOAD_DUMP = 20030,
        ID_SAVE_DUMP = 20031,
        IDB_LOGO = 216,
        IDI_LOAD_DUMP = 132,
        IDI_SAVE_DUMP = 199,
        FRAME_HEIGHT = 80,
        LED_SIZE = 20,
        ADDRESS_COLUMN_WIDTH = 80,
        WORD_COLUMN_WIDTH = 50,
        BYTE_COLUMN_WIDTH = 40,
    };
    enum
    {
        STATUS_NONE = 0,
        STATUS_OK = 1,
        STATUS_FAILED = 2,
    };
    static const COLORREF LED_NONE = 0xA0A0A0;
    static const COLORREF LED_OK = 0x80FF80;
    static const COLORREF LED_FAILED = 0x8080FF;

    // Borrows the main window's ECU link and addresses the unit with the
    // active project's global ProgID until the dialog ends.
    explicit CToolMemoryEditor(CMFCApplication1Dlg* mainWindow, CWnd* parent = nullptr);
    ~CToolMemoryEditor() override;
    CToolMemoryEditor(const CToolMemoryEditor&) = delete;
    CToolMemoryEditor& operator=(const CToolMemoryEditor&) = delete;

    BOOL OnInitDialog() override;

    int GetStatus() const { return m_nStatus; }
    int GetPageAddress() const { return m_nPageAddress; }
    bool IsAddressMode() const { return m_bAddressMode; }
    const ECU_INFO& GetEcuInfo() const { return m_EcuInfo; }
    // The 4096 cells of the page buffer.
    const WORD* GetCells() const { return m_Cells.data(); }
    CListGrid* GetGrid() { return &m_Grid; }
    CNoxMainAppWindow* GetFrame() { return &m_Frame; }

    // The file of "Aus Datei" (open) or "In Datei"; empty when cancelled.
    virtual CString AskDumpPath(bool open);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Enter and Escape do nothing; "Schließen" ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}

    DECLARE_MESSAGE_MAP()
    afx_msg void OnRead();
    afx_msg void OnWrite();
    afx_msg void OnCloseButton();
    afx_msg void OnPageSelChange() {}
    afx_msg void OnLoadDump();
    afx_msg void OnSaveDump();
    afx_msg void OnPaint();
    afx_msg LRESULT OnGridLButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridControlCell(WPARAM wParam, LPARAM lParam);

    void I_InitFrame();
    void I_InitGrid();
    void I_FillGrid(int pageAddress);
    void I_SetStatus(int status);
    void I_RedrawLamp();
    int I_SelectedPage();
    CString I_Translate(const CString& text);

    CNoxMainAppWindow m_Frame;
    CBitmap m_Logo;
    CMFCApplication1Dlg* m_pMainWindow;
    CBusCom* m_pBusCom;
    CListGrid m_Grid;
    CXButton m_Read;
    CXButton m_Write;
    CXButton m_Close;
    CComboBox m_Pages;
    CStatic m_GridPlace;
    CStatic m_Address;
    CStatic m_Lamp;
    int m_nStatus;
    // 8192 bytes: cell 2k the low 16 bits of the word at page address + 2k,
    // cell 2k + 1 its upper byte (the layout of the link's pages).
    std::vector<WORD> m_Cells;
    int m_nPageAddress;
    int m_nBufferCells;
    int m_nFirstPageNumber;
    ECU_INFO m_EcuInfo;
    bool m_bAddressMode;
    CStringArray m_PageEntries;
};
