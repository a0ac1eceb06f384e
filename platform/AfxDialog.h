// CDialog and CDialogEx: dialogs from templates of the module that holds
// them. DoModal runs the dialog's own modal loop, which offers every message
// to PreTranslateMessage of its target and the target's parents up to the
// dialog before dispatching it; the dialog's own pre-translation does the
// dialog keyboard (Tab, Enter, Escape). Modeless dialogs come from Create.
#pragma once
#include "AfxWin.h"
#include "AfxControls.h"
#include <vector>

class CDialog;

// Control binding only (no value exchange).
class PLATFORM_API CDataExchange
{
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds a member to the dialog's control and subclasses it, so that the
// member's message map and PreTranslateMessage take effect.
PLATFORM_API void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control);

// MFC's dialog dynamic layout: each control moves and grows by a percentage
// of the dialog's size change, as stored with the template
// ("AFX_DIALOG_LAYOUT" resource of the same id).
class PLATFORM_API CMFCDynamicLayout
{
public:
    struct Item
    {
        HWND hwnd;
        RECT initial; // in the dialog's client coordinates
        int moveX, moveY, sizeX, sizeY;
    };
    void Reset(HWND dialog);
    void Add(HWND control, int moveX, int moveY, int sizeX, int sizeY);
    void Adjust();
    bool IsEmpty() const { return m_items.empty(); }
    const std::vector<Item>& Items() const { return m_items; }

private:
    HWND m_hwndDialog = nullptr;
    SIZE m_initialSize = {0, 0};
    std::vector<Item> m_items;
};

class PLATFORM_API CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Modeless; the dialog lives until DestroyWindow.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent = nullptr, HINSTANCE module = nullptr);
    // Ends the modal loop with the result, also from inside OnInitDialog
    // (the dialog then never shows).
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    CMFCDynamicLayout* GetDynamicLayout() { return m_layout.IsEmpty() ? nullptr : &m_layout; }
    BOOL IsModal() const { return m_bModal; }

    LPCWSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    DECLARE_MESSAGE_MAP()
    // The dialog's modal loop; returns the result given to EndDialog.
    virtual INT_PTR RunModalLoop();
    // Combo and list items stored with the template (the DLGINIT resource).
    BOOL ExecuteDlgInit(LPCWSTR templateName);
    BOOL LoadDynamicLayout(LPCWSTR templateName);
    HINSTANCE FindTemplateModule() const;
    afx_msg void OnSize(UINT type, int cx, int cy);

    INT_PTR m_nModalResult;
    BOOL m_bModal;
    BOOL m_bEnded;
    CMFCDynamicLayout m_layout;
    static INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog of every pane and dialog base of the system; its colouring is
// done by derived classes through WM_CTLCOLOR, so nothing is added here.
class PLATFORM_API CDialogEx : public CDialog
{
    DECLARE_DYNAMIC(CDialogEx)
public:
    CDialogEx();
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr);
    explicit CDialogEx(LPCWSTR templateName, CWnd* parent = nullptr);
};
