// CToolTemplateEditor: the modal editor of the installed hardware templates
// "Hardwareeditor". It works on the main window's list of templates in
// place: every edit changes the shared template at once and marks it
// modified; the files are written by "Speichern" or by "Ja" to the closing
// question. Beside the template list and the property grid it shows the
// template's ports with their exclusions (ToolTemplateEditorPorts.cpp).
#pragma once
#include "ColorBkDialog.h"
#include "ColorStatic.h"
#include "HardwareConfig.h"
#include "ListGrid.h"
#include "NoxArray.h"
#include "NoxSettings.h"
#include "QorEdit.h"
#include "XButton.h"

class IMainWindow;
class CQorAppSettings;

class CToolTemplateEditor : public CColorBkDialog
{
public:
    enum
    {
        IDD = 225,
        IDB_PORT = 171,
        IDR_CONTEXT = 153,
        CONTEXT_ORDER = 9,
        IDC_TEMPLATES = 1020,
        IDC_DERIVE = 1101,
        IDC_NEW = 1100,
        IDC_DELETE = 1099,
        IDC_PROPERTY_PLACE = 1102,
        IDC_DESCRIPTION = 1062,
        IDC_COMPONENTS_PLACE = 1103,
        IDC_EXCLUSIONS_PLACE = 1104,
        IDC_BAND = 1107,
        IDC_SAVE = 1045,
        IDC_OK = 1105,
        IDC_PROPERTY_GRID = 80020,
        IDC_PORT_GRID = 80021,
        ID_ORDER_TOP = 32813,
        ID_ORDER_UP = 32814,
        ID_ORDER_DOWN = 32815,
        ID_ORDER_BOTTOM = 32816,
    };
    // Lines of the property grid.
    enum
    {
        LINE_NAME = 1,
        LINE_ID,
        LINE_VERSION,
        LINE_DATALOG,
        LINE_IMAGE,
        LINE_URL,
    };

    // The templates and the settings store come from the main window when
    // there is one; a test sets m_pTemplates and m_pAppSettings itself.
    explicit CToolTemplateEditor(CWnd* parent = nullptr);
    ~CToolTemplateEditor() override;

    BOOL OnInitDialog() override;

    // ---- template list and property grid
    void FillTemplateList();
    void CreatePropertyGrid();
    void ShowCurrentTemplate();
    void StoreProperties();
    // The closing question; false keeps the editor open.
    bool AskSaveChanges();
    CHardwareConfig* GetSelectedTemplate();

    // ---- port lists and exclusions (ToolTemplateEditorPorts.cpp)
    void CreatePortGrids();
    void ShowTemplatePorts(CHardwareConfig* t);
    int AddGroupLine(CString kind, CString title);
    int AddPortLine(CString name, CString symbol, int index, CString kind);
    void OnPortLineClick(int x, int y);
    void OnPortDblClk(int y);
    void ShowPortMenu(int x, int y);
    void OnExclusionToggled(int y);
    void OnPortButton(int y);
    void AddPort(CString kind);
    void EditPort(CHardwareConfig::PORTENTRY* entry, CString kind, bool isNew);
    void MovePort(int step);
    void OnOwnerDrawCell(const LISTGRID_OWNERDRAWCELL* cell);
    // The port of a grid line ("GROUP" and "INDEX"); null for other lines.
    CHardwareConfig::PORTENTRY* GetLinePort(int y);

    // ---- commands (public for the tests, as the buttons call them)
    afx_msg void OnOkButton();
    afx_msg void OnSave();
    afx_msg void OnDerive();
    afx_msg void OnNew();
    afx_msg void OnDelete();
    afx_msg void OnSelchangeTemplate();
    afx_msg void OnDescriptionChange();

    CNoxSettings m_Look;
    bool m_bChanged;
    bool m_bSuppressSelChange;
    int m_nSelTemplate;
    CString m_strTemplateFolder;
    CNoxArray<CHardwareConfig>* m_pTemplates;
    CQorAppSettings* m_pAppSettings;

    CComboBox m_TemplateList;
    CXButton m_Derive;
    CXButton m_New;
    CXButton m_Delete;
    CXButton m_Save;
    CXButton m_OK;
    CStatic m_PropertyPlace;
    CStatic m_ComponentsPlace;
    CStatic m_ExclusionsPlace;
    CQorEdit m_Description;
    CColorStatic m_Band;
    CListGrid m_PropertyGrid;
    CListGrid m_Components;
    CListGrid m_Exclusions;
    CBitmap m_PortBitmap;
    int m_nSelPortLine;
    int m_nMenuPortIndex;
    CString m_strMenuPortKind;
    COLORREF m_crLineBk;
    // True while ShowCurrentTemplate fills the controls.
    bool m_bShowing;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Enter and Escape do not close the editor: only "OK" does.
    void OnOK() override {}
    void OnCancel() override {}
    // The module dialog on a port; IDOK when the port was changed. A test
    // answers here.
    virtual INT_PTR RunModuleDialog(CHardwareConfig::PORTENTRY* entry, CHardwareConfig* t);

    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg LRESULT OnGridControlCell(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridLButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridDblClk(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridRButtonUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridButtonClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridOwnerDraw(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOrderCommand(UINT id);

    CString I_Translate(const CString& text);
    // The six values of the property grid into the template; true when one
    // of them differed. With the box, an empty name is reported.
    bool I_CopyProperties(CHardwareConfig* t, bool reportEmptyName);
    // Marks the template modified and the editor changed.
    void I_MarkChanged(CHardwareConfig* t);
    void I_ShowExclusions(CHardwareConfig::PORTENTRY* port);
    void I_RemovePort(CHardwareConfig* t, const CString& kind, int index);
    IMainWindow* m_pMain;
};
