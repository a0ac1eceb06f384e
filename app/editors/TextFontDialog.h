// CTextFontDialog: the text of a text item with its font (template 185).
// The caller sets m_LogFont, m_strText and m_bEditable, runs the dialog and,
// unless it was cancelled, takes m_strText and m_LogFont back. The edit
// shows the text in the chosen font at 0.6 of its height and width.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "XButton.h"

class IMainWindow;

class CTextFontDialog : public CColorBkDialog
{
public:
    enum { IDD = 185, IDC_TEXT = 1054, IDC_FONT = 1055 };

    explicit CTextFontDialog(IMainWindow* main = nullptr, CWnd* parent = nullptr);
    ~CTextFontDialog() override;

    BOOL OnInitDialog() override;
    // The preview's font: height and width times 0.6, toward zero.
    static LOGFONT PreviewOf(const LOGFONT& font);
    // The font the edit shows now.
    const CFont& GetPreviewFont() const { return m_PreviewFont; }

    CXButton m_FontButton;
    CXButton m_Cancel;
    CXButton m_OK;
    CQorEdit m_Edit;
    LOGFONT m_LogFont;
    CString m_strText;
    bool m_bEditable;
    CFont m_PreviewFont;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnFontButton();
    void ApplyPreviewFont();
    // The standard font dialog on the given font (screen fonts, effects);
    // false when cancelled. Tests answer it.
    virtual bool AskFont(LOGFONT& font);

    IMainWindow* m_pMain;
};
