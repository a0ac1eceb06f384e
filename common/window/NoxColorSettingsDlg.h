// CNoxColorSettingsDlg: the dialog in which the user edits the colours of the
// stored look profile "DEFAULT": a list of fifteen colour roles, a colour
// button for the selected role, a live preview of the application frame in
// which a click selects the role drawn there, "Reset" to the built-in
// colours, OK (saves) and "Abbrechen" (saves nothing). Windows that already
// hold a profile keep their colours; profiles made after OK start from it.
// Opened through CNoxSettings::RunColorSettings.
#pragma once
#include "CmnDefs.h"
#include "NoxSettings.h"

class CMN_API CNoxColorSettingsDlg : public CDialogEx
{
public:
    enum
    {
        IDD = 1040,
        ROLE_COUNT = 15,
    };

    explicit CNoxColorSettingsDlg(CWnd* parent = NULL);
    ~CNoxColorSettingsDlg() override;
    CNoxColorSettingsDlg(const CNoxColorSettingsDlg&) = delete;
    CNoxColorSettingsDlg& operator=(const CNoxColorSettingsDlg&) = delete;

    // The caption that initialisation sets.
    void SetTitel(CString title) { m_csTitle = title; }

    // The profile being edited, the preview area (dialog client coordinates)
    // and the roles' click areas (preview coordinates) of the last drawing.
    CNoxSettings* GetWorkingProfile() { return &m_Settings; }
    CRect GetPreviewArea() const { return m_rcPreview; }
    CRect GetClickRect(int role) const;
    CListBox* GetRoleList() { return &m_RoleList; }
    CMFCColorButton* GetColorButton() { return &m_ColorButton; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnLbnSelchangeList();
    afx_msg void OnBnClickedColorbutton();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnBnClickedButton1();

    // Draws the preview through a client DC of the dialog.
    void I_Redraw();
    // The colour of a role; 0 outside 0..14.
    COLORREF I_GetCol(int index);
    void I_SetCol(int index, COLORREF colour);

    CListBox m_RoleList;
    CMFCColorButton m_ColorButton;
    CStatic m_PreviewFrame;
    CStringArray m_RoleNames;
    CNoxSettings m_Settings;
    CRect m_rcPreview;
    CRect m_rcClick[ROLE_COUNT];
    CString m_csTitle;
};
