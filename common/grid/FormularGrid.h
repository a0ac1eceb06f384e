// CFormularGrid: a list grid that shows an input form built from a small
// script (FormularScript.h): labels and value cells on label/value column
// pairs, bound to database fields. It never talks to a database itself: the
// owner's callbacks run the queries and statements it builds.
#pragma once
#include "ListGrid.h"
#include "FormularScript.h"

class CDBResultTable;
class CFormularGrid;

typedef bool (*FORMULAR_CALLBACK_QUERY)(CFormularGrid* grid, CDBResultTable* table, CString database, void* user);
typedef void (*FORMULAR_CALLBACK_ACTION)(CFormularGrid* grid, CString text, void* user);
typedef bool (*FORMULAR_CALLBACK_SQL)(CFormularGrid* grid, CString statement, CString database, void* user);
typedef bool (*FORMULAR_CALLBACK_SCRIPT)(CFormularGrid* grid, CString script, CString value, void* user);
// The statement with "?" markers and the values for them, in order.
typedef bool (*FORMULAR_CALLBACK_SQLPARAMS)(CFormularGrid* grid, CString statement, CStringArray& values,
                                            CString database, void* user);

class CMN_API CFormularGrid : public CListGrid
{
    DECLARE_DYNAMIC(CFormularGrid)
public:
    typedef CFormularFieldInfo FIELDINFO;
    typedef CFormularFilter FILTER;

    CFormularGrid();
    ~CFormularGrid() override;

    // Builds the form over the placeholder (hidden from then on); false when
    // it has no window or the script defines no field.
    bool CreateFromScript(CWnd* placeholder, UINT id, CString script, bool useColourProfile);
    virtual void Resize();
    int GetItemCount() { return m_Fields.GetSize(); }
    FIELDINFO* GetItem(int index);
    void SetLineSpacing(int spacing) { m_nLineSpacing = spacing; }

    // ---- callbacks (NULL removes one) -------------------------------------
    void SetCallbackQuery(FORMULAR_CALLBACK_QUERY fn, void* user) { m_fnQuery = fn; m_pQueryUser = user; }
    void SetCallbackAction(FORMULAR_CALLBACK_ACTION fn, void* user) { m_fnAction = fn; m_pActionUser = user; }
    void SetCallbackCommandSQL(FORMULAR_CALLBACK_SQL fn, void* user) { m_fnSQL = fn; m_pSQLUser = user; }
    void SetCallbackScript(FORMULAR_CALLBACK_SCRIPT fn, void* user) { m_fnScript = fn; m_pScriptUser = user; }
    // Preferred to the plain SQL callback when set: the values travel apart
    // from the statement.
    void SetCallbackCommandSQLParams(FORMULAR_CALLBACK_SQLPARAMS fn, void* user)
    {
        m_fnSQLParams = fn;
        m_pSQLParamsUser = user;
    }

    void SetDateForm(CString form) { m_strDateForm = form; }
    void SetTimeForm(CString form) { m_strTimeForm = form; }
    void SetDateTimeForm(CString form) { m_strDateTimeForm = form; }
    void SetInstantSaveChanges(bool on) { m_bInstantSave = on; }
    bool GetChanged();
    bool GetChanged(int index);
    void ClearChangeflags();
    int GetActionCallItem();
    void SetFilterValue(CString value, CString database, CString table, CString field);

    void SetValues();
    void ResetFields();
    bool UpdateChanges(int index);
    // True unless a changed field failed to save; unchanged fields and
    // fields without data (labels, headline, button, read-only) count as
    // saved.
    bool UpdateChanges();
    void UpdateItem(int index);

    // ---- hooks ---------------------------------------------------------------
    void GridComboSelChange(int x, int y) override;
    void GridClickedCheckbox(int x, int y) override;
    void GridEditCell(int x, int y) override;
    void CellButton(int x, int y) override;
    bool GridLButtonUp(UINT nFlags, CPoint point, int x, int y) override;
    bool GridRButtonUp(UINT nFlags, CPoint point, int x, int y) override;

protected:
    int I_GetNumVal(CString& text);
    FIELDINFO* I_GetField(int x, int y, bool remember);
    FILTER* I_GetFilter(FIELDINFO* field);
    void I_LoadBitmap(FIELDINFO* field);
    void I_CleanupData();
    void I_SetValue(FIELDINFO* field, CString& value);
    void I_ChangeCellContent(int x, int y);
    CString I_GetLOVItem(CString list, int index) { return FormularScript::LOVItem(list, index); }
    CString I_GetCheckString(FIELDINFO* field, bool checked) { return FormularScript::CheckString(field->list, checked); }
    bool I_CheckPositive(CString value) { return FormularScript::CheckPositive(value); }
    // The script errors and the load failures; a message box on the grid.
    virtual void I_ShowMessage(CString text, CString caption, UINT flags);
    void I_BuildCells(bool useColourProfile, CNoxArray<int>& widths, CNoxArray<int>& heights);
    void I_SetCellBitmap(int x, int y, CBitmap* bitmap);

    CNoxArray<FIELDINFO> m_Fields;
    CNoxArray<FILTER> m_Filters;
    CWnd* m_pPlaceholder = nullptr;
    FORMULAR_CALLBACK_QUERY m_fnQuery = nullptr;
    FORMULAR_CALLBACK_ACTION m_fnAction = nullptr;
    FORMULAR_CALLBACK_SQL m_fnSQL = nullptr;
    FORMULAR_CALLBACK_SCRIPT m_fnScript = nullptr;
    void* m_pQueryUser = nullptr;
    void* m_pActionUser = nullptr;
    void* m_pSQLUser = nullptr;
    void* m_pScriptUser = nullptr;
    FORMULAR_CALLBACK_SQLPARAMS m_fnSQLParams = nullptr;
    void* m_pSQLParamsUser = nullptr;
    CFont m_HeadlineFont;
    CNoxArray<CString> m_DeclaredNames;
    CNoxArray<int> m_DeclaredValues;
    CString m_strDateForm = L"DD.MM.YYYY";
    CString m_strTimeForm = L"HH:mm";
    CString m_strDateTimeForm = L"DD.MM.YYYY HH:mm";
    int m_nActionCallItem = -1;
    int m_nLineSpacing = 20;
    bool m_bInstantSave = false;
};
