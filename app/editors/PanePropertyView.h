// CPanePropertyView: the docked pane that shows one symbol, its properties
// in a property grid above and a 300 x 300 preview of its drawing below.
// Symbols of the library, of hardware templates and generated bus symbols
// are shown read-only; the values of a symbol placed on the logic sheet can
// be changed, and a change updates its tag texts, marks the project
// modified (each change an undo step of its own) and redraws the sheet through the pane's host.
// The pane never owns the symbol it shows.
#pragma once
#include "ColorBkDialog.h"
#include "PropertyGrid.h"

class CQorAppSettings;
class CProjectMainFrameModel;

// What the pane asks of the project window after a change.
class IPropertyPaneHost
{
public:
    virtual ~IPropertyPaneHost() {}
    // The project the shown placed symbol belongs to; null when none.
    virtual CProjectMainFrameModel* GetPropertyProject() = 0;
    // Redraws the logic sheet (without new routes).
    virtual void RedrawSheet() = 0;
};

class CPanePropertyView : public CColorBkDialog
{
    DECLARE_DYNAMIC(CPanePropertyView)
public:
    enum { IDD = 142, IDC_GRID_HOST = 1009, IDC_PREVIEW = 1010, PREVIEW_SIZE = 300 };

    explicit CPanePropertyView(CWnd* parent);
    ~CPanePropertyView() override;

    // Registers the pane under "PropertyView", takes its size and colours
    // and creates the grid.
    void InitPane();
    // Shows symbol (null: nothing). readOnly for every caller but the logic
    // sheet; a generated bus symbol is read-only anyway.
    void ShowSymbol(CSymbolContainer* symbol, bool readOnly);
    void SetHost(IPropertyPaneHost* host) { m_pHost = host; }

    CQorAppSettings* m_pSettings;
    int m_nInitWidth;
    int m_nInitHeight;
    CStatic m_GridHost;
    CStatic m_PreviewArea;
    CPropertyGrid m_Grid;
    CBitmap* m_pPreviewBitmap;
    COLORREF m_crBackground;
    CSymbolContainer* m_pEditSymbol;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnPropertyChanging(WPARAM, LPARAM);
    afx_msg LRESULT OnPropertyChanged(WPARAM, LPARAM);

    void BuildPreview(CSymbolContainer* symbol);
    void DrawPreview();

    IPropertyPaneHost* m_pHost;
};
