// CSymbolEditor_Tab_Description: the "Beschreibung" page of the symbol
// editor, one tab per language of the translation table. The German text
// is the symbol's Description; every other language keeps its text as the
// Comment of a user object "LOC_DESC_" + language (upper case), made the
// first time its tab is shown.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "RyTabCtrl.h"

class CSymbolContainer;
class IMainWindow;

class CSymbolEditor_Tab_Description : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditor_Tab_Description)
public:
    enum { IDD = 192, IDC_LANGUAGES = 1067, IDC_TEXT = 1068 };

    CSymbolEditor_Tab_Description();
    ~CSymbolEditor_Tab_Description() override;

    BOOL Init(CWnd* parent, CSymbolContainer* symbol, bool* modified);
    // The text of the chosen language into the edit.
    void ShowLanguage();

    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
    IMainWindow* m_pMain;

    CNoxTabCtrl m_Tabs;
    CQorEdit m_Text;
    // The tabs' language names, in tab order.
    CStringArray m_Languages;
    // The user object that holds the shown text; -1 the Description field.
    int m_nObjectIndex;
    bool m_bLoading;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnLanguageChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnTextChange();
};
