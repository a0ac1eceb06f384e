// CDynTableSelectDialog: a string table shown in a list grid for choosing
// one line or several (check boxes), optionally only some of its columns,
// with a filter line under the titles (a click on a filter cell asks for
// the column's filter) and export of the visible lines to a CSV file.
#pragma once
#include "CmnDefs.h"
#include "DialogAnchors.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxArray.h"
#include "NoxSettings.h"
#include "QORStringTable.h"
#include "XButton.h"

class CMN_API CDynTableSelectDialog : public CColorBkDialog
{
    DECLARE_DYNAMIC(CDynTableSelectDialog)
public:
    enum
    {
        IDD = 1000,
        IDC_PLACEHOLDER = 1000,
        IDC_PROMPT = 1001,
        IDC_EXPORTCSV = 1061,
        IDC_GRID = 80222,
        TIMER_FILL = 1,
    };
    enum EnFilterType
    {
        FILTERTYPE_TEXT = 0,
        FILTERTYPE_SINGLE = 1,
        FILTERTYPE_MULTI = 2,
    };
    class CMN_API FILTERINFO
    {
    public:
        CNoxArray<CString> values;
        CString strColumn;
        bool bFilterable = false;
        EnFilterType eType = FILTERTYPE_TEXT;
        CString strFilter;
    };

    CDynTableSelectDialog(CString title, CString prompt, CQORStringTable* table, CWnd* parent = NULL,
                          bool frameworkLook = true);
    ~CDynTableSelectDialog() override;

    void EnableMultiSelect(bool on) { m_bMultiSelect = on; }
    void EnableFilter() { m_bFilter = true; }
    void SetDisplayCols(CStringArray& names);
    void SetMaxColWidth(int width) { m_nMaxColWidth = width; }
    void SetFilterType(CString column, EnFilterType type, CStringArray* values);
    void SetSelectedItems(CWordArray& selection) { m_Selection.Copy(selection); }

    int GetSelectedItem() const { return m_nSelectedItem; }
    void GetSelectedItems(CWordArray& selection) const { selection.Copy(m_Selection); }
    bool IsSelected(int row) const;

    CListGrid* GetGrid() { return &m_Grid; }
    // The visible lines (titles first, without the filter line) in code page
    // 1252, cells joined by ";" and quoted where they hold ";", a quote or
    // a line break; false when the file cannot be written.
    bool ExportCsv(CString path);
    // The first line of the table's rows in the grid (1, or 2 with the
    // filter line).
    int GetFirstDataLine() const { return m_bFilter ? 2 : 1; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    virtual void I_HandleFilterCol(FILTERINFO* filter);
    virtual void I_FilterTable();
    void DisplayData();
    CString I_FilterPattern(const FILTERINFO& filter, CStringArray& patterns) const;
    CString I_FilterCaption(const FILTERINFO& filter) const;

    DECLARE_MESSAGE_MAP()
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT GridSelect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridLButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBnClickedButtonExportCsv();

    CListGrid m_Grid;
    CString m_strTitle;
    CString m_strPrompt;
    CQORStringTable* m_pTable;
    int m_nSelectedItem;
    int m_nMaxColWidth;
    CXButton m_Cancel;
    CXButton m_OK;
    CXButton m_ExportCsv;
    CListBox m_Placeholder;
    bool m_bMultiSelect;
    bool m_bFilter;
    bool m_bFrameworkLook;
    CWordArray m_Selection;
    CStringArray m_GridTitles;
    CStringArray m_GridLine;
    CNoxArray<CString> m_DisplayCols;
    CNoxArray<int> m_ColIndexes;
    CNoxSettings m_Look;
    CNoxArray<FILTERINFO> m_Filters;
    CNoxArray<FILTERINFO> m_FilterTypes;
    CFont m_FilterFont;
    // The template's client size and control rectangles, from which the
    // controls follow the window's size (I_Layout).
    CDialogAnchors m_Anchors;
    void I_Layout(int cx, int cy);
};
