// CymbolEditor_Tab_Graphic: the "Grafik" page of the symbol editor. It
// shows the working symbol's graphic items at zoom 0.6 on a canvas and lets
// the user add items with ten drawing tools, select, move, resize, rotate,
// restyle, reorder and delete them, edit the text and font of text and tag
// items, insert a reference to a property value and centre the drawing.
// Items store symbol units: canvas = symbol x 0.6 when drawn, symbol =
// truncate(canvas x 1.666666667) when the mouse places or moves an item.
#pragma once
#include "ColorBkDialog.h"
#include "DrawCanvas.h"
#include "DrawnWidgets.h"
#include "NoxArray.h"
#include "NoxFlags.h"
#include "NoxSettings.h"
#include "NoxToolbar.h"
#include "SymbolContainer.h"

class CymbolEditor_Tab_Graphic : public CColorBkDialog
{
    DECLARE_DYNAMIC(CymbolEditor_Tab_Graphic)
public:
    enum
    {
        IDD = 182,
        IDB_TOOLS = 184,
        IDR_CONTEXT = 153,
        CONTEXT_POPUP = 7,
        IDC_TOOLPLACE = 1053,
        IDC_CANVAS = 1049,
        IDC_STYLE = 1050,
        IDC_PALETTE = 1051,
        IDC_SNAP = 1052,
        IDC_SPIN = 1056,
        IDC_ANGLE = 1057,
        IDC_CENTER = 1059,
        IDC_REFERENCE = 1076,
        ID_TOOLBAR = 80012,
        ID_TOOL_FIRST = 20000,
        ID_TOOL_LAST = 20009,
        ID_DELETE = 32799,
        ID_TO_FRONT = 32801,
        ID_ONE_FRONT = 32803,
        ID_ONE_BACK = 32804,
        ID_TO_BACK = 32805,
        TOOL_TEXT = 1,
        DRAG_MOVE = 1,
        DRAG_CREATE = 2,
        PALETTE_CELL = 19,
    };
    // The three drawn areas.
    enum { CANVAS_SYMBOL = 0, CANVAS_STYLE = 1, CANVAS_PALETTE = 2 };

    // One drawn item: its rectangle on the canvas, its index among the
    // symbol's graphic items and whether its frame has size handles.
    struct CLICKRECTINFO
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        int index = -1;
        bool resizable = false;
        CRect Rect() const { return CRect(left, top, right, bottom); }
    };
    // One palette cell.
    struct PALETTE_ENTRY
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        COLORREF colour = 0;
        bool user = false;
        int column = 0;
        CRect Rect() const { return CRect(left, top, right, bottom); }
    };

    CymbolEditor_Tab_Graphic();
    ~CymbolEditor_Tab_Graphic() override;

    // After the page was created from its template with the symbol and
    // modified pointers set.
    void Init();
    void RedrawAll();
    void DrawSymbol();
    void DrawPalette();
    void DrawStylePanel();
    void Blit(CDC* dc = nullptr);

    // Commands.
    void OnTool(UINT command);
    void DeleteSelected();
    void ToFront();
    void OneToFront();
    void OneToBack();
    void ToBack();
    void OnCenter();
    void OnPropertyReference();
    // The spin's proposed change d: the item turns by d steps.
    void OnRotate(int d);
    void ShowAngle();

    // Mouse actions in canvas coordinates of the symbol canvas.
    void CanvasButtonDown(CPoint p);
    bool CreateItem(CPoint p);
    void DragTo(CPoint m);
    void EndDrag();
    void EditText(int itemIndex);
    void EditUserColor(CPoint palettePoint);
    void ApplyStyle();

    // The font of a text or tag item for the font dialog, and the item's
    // font fields from the dialog's font: an unchanged font keeps the size.
    static LOGFONT FontOfItem(const CSymbolContainer::GFXITEM& item);
    static void SetItemFont(CSymbolContainer::GFXITEM& item, const LOGFONT& font);

    // The symbol point of a canvas point (truncated, then snapped when snap
    // is on).
    CPoint ToSymbol(CPoint canvas) const;
    CRect GetCanvasRect(int which) const { return m_CanvasRect[which]; }
    CDrawCanvas* GetCanvas(int which) { return &m_Canvas[which]; }
    // The item index of the selection, -1 for none.
    int GetSelectedItem();

    CNoxSettings m_Look;
    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
    bool m_bSnap;
    bool m_bSelectionResizable;
    int m_nSelected;
    int m_nTool;
    int m_nSnapStep;
    int m_nLineWeight;
    int m_nNewAngle;
    int m_nPendingSelection;
    CNoxToolbar m_Toolbar;
    CBitmap m_ToolImages;
    CRect m_CanvasRect[3];
    CRect m_LineWeightRect[3];
    CDrawCanvas m_Canvas[3];
    COLORREF m_crCanvas;
    COLORREF m_UserColors[8];
    COLORREF m_crLine;
    COLORREF m_crFill;
    CNoxArray<PALETTE_ENTRY> m_Palette;
    CNoxFlags m_Drag;
    CNoxArray<CLICKRECTINFO> m_ClickRects;
    CScaleDragFrame m_DragFrame;
    CScaleDragFrame::POSITION m_Grabbed;
    CPoint m_GrabOffset;
    CRect m_DragRect;
    CEdit m_Angle;
    CButton m_SnapCheck;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    // The text and font dialog; false when cancelled.
    virtual bool AskTextFont(CString& text, LOGFONT& font);
    // The colour dialog, fully opened; false when cancelled.
    virtual bool AskColor(COLORREF& colour);
    virtual bool IsCtrlDown() const;

    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseHWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnToolCommand(UINT id);
    afx_msg void OnSnap();
    afx_msg void OnDeleteCommand() { DeleteSelected(); }
    afx_msg void OnToFrontCommand() { ToFront(); }
    afx_msg void OnOneToFrontCommand() { OneToFront(); }
    afx_msg void OnOneToBackCommand() { OneToBack(); }
    afx_msg void OnToBackCommand() { ToBack(); }
    afx_msg void OnCenterButton() { OnCenter(); }
    afx_msg void OnReferenceButton() { OnPropertyReference(); }
    afx_msg void OnSpinDelta(NMHDR* header, LRESULT* result);

    void BuildToolbar();
    bool I_HasSymbol() const;
    void I_Modified();
    // The canvas under a page point, -1 for none; the point in its coordinates.
    int I_CanvasAt(CPoint page, CPoint& local) const;
    int I_PaletteAt(CPoint local);
    void I_Reorder(bool towardFront, bool allTheWay);
    void I_SetToolSwitches();

    // Which corners a line's two points occupy while it is dragged.
    bool m_bLineSwapX;
    bool m_bLineSwapY;
};
