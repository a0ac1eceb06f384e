/*
 * Creates dialogs from resource templates, runs the modal ones in their own message loop and moves
 * their controls when the size changes. Create and DoModal both load the template and go through
 * CreateIndirect. WM_INITDIALOG arrives during that creation and triggers list filling, layout
 * loading and OnInitDialog, in that order. DoModal then loops until EndDialog has set the shared
 * result and end flag, and destroys the window itself. The layout object remembers the starting
 * rectangles and recalculates from them on each WM_SIZE.
 */
#include "AfxDialog.h"
#include "AfxApp.h"
#include <string>

// ---- Data exchange -------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

// UpdateData can run many times, so a control that already has a window is skipped; only the first
// pass attaches it.
void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (!dx || control.m_hWnd)
        return;
    control.SubclassDlgItem((UINT)id, dx->m_pDlgWnd);
}

// ---- Dynamic layout --------------------------------------------------------------

void CMFCDynamicLayout::Reset(HWND dialog)
{
    m_hwndDialog = dialog;
    m_items.clear();
    RECT r = {0, 0, 0, 0};
    ::GetClientRect(dialog, &r);
    // This client size is the baseline for Adjust. Reset has to run before Add, which converts
    // positions relative to the dialog stored here.
    m_initialSize.cx = r.right - r.left;
    m_initialSize.cy = r.bottom - r.top;
}

// Stores the control's present rectangle in client coordinates of the dialog, so the control must
// still be at its starting place. The four numbers are percentages of the dialog's growth.
void CMFCDynamicLayout::Add(HWND control, int moveX, int moveY, int sizeX, int sizeY)
{
    Item item = {};
    item.hwnd = control;
    ::GetWindowRect(control, &item.initial);
    ::MapWindowPoints(nullptr, m_hwndDialog, (LPPOINT)&item.initial, 2);
    item.moveX = moveX;
    item.moveY = moveY;
    item.sizeX = sizeX;
    item.sizeY = sizeY;
    m_items.push_back(item);
}

// Works from the starting rectangles and not the current ones, so integer rounding does not build
// up over many resizes. If the dialog grows by 100 pixels, a control with moveX 50 sits 50 to the
// right of its start, and sizeX 100 makes it 100 wider.
void CMFCDynamicLayout::Adjust()
{
    if (!m_hwndDialog || m_items.empty())
        return;
    RECT r = {0, 0, 0, 0};
    ::GetClientRect(m_hwndDialog, &r);
    int dx = (r.right - r.left) - m_initialSize.cx;
    int dy = (r.bottom - r.top) - m_initialSize.cy;
    HDWP defer = ::BeginDeferWindowPos((int)m_items.size());
    for (const Item& item : m_items) {
        int x = item.initial.left + dx * item.moveX / 100;
        int y = item.initial.top + dy * item.moveY / 100;
        int w = (item.initial.right - item.initial.left) + dx * item.sizeX / 100;
        int h = (item.initial.bottom - item.initial.top) + dy * item.sizeY / 100;
        // Each call returns the handle to use next, or null on failure, after which the remaining
        // controls are skipped. A dialog shrunk far below its start can give negative sizes, which
        // are raised to 0.
        if (defer)
            defer = ::DeferWindowPos(defer, item.hwnd, nullptr, x, y, w < 0 ? 0 : w, h < 0 ? 0 : h,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (defer)
        ::EndDeferWindowPos(defer);
    ::InvalidateRect(m_hwndDialog, nullptr, TRUE);
}

// ---- CDialog ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr), m_nModalResult(-1), m_bModal(FALSE),
      m_bEnded(FALSE)
{
}

CDialog::CDialog(UINT templateId, CWnd* parent) : CDialog()
{
    // An integer id travels in the pointer itself; Create and CreateIndirect tell nothing from it
    // until the resource lookup.
    m_lpszTemplateName = MAKEINTRESOURCEW(templateId);
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
}

// The name is looked up later, so the string must still exist when the dialog is created and
// initialized.
CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : CDialog()
{
    m_lpszTemplateName = templateName;
    m_pParentWnd = parent;
}

CDialog::~CDialog()
{
    // Destroys the window only if it still exists and its handle still maps to this object. The
    // derived part is already gone here, so virtual calls made during the destruction reach
    // CDialog's versions.
    if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

INT_PTR CALLBACK CDialog::AfxDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    // The window procedure does the work; the dialog manager is told that
    // WM_INITDIALOG wants the default focus.
    return message == WM_INITDIALOG;
}

HINSTANCE CDialog::FindTemplateModule() const
{
    return AfxFindResourceHandle(m_lpszTemplateName, (LPCWSTR)RT_DIALOG);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW dialogTemplate, CWnd* parent, HINSTANCE module)
{
    if (m_hWnd || !dialogTemplate)
        return FALSE;
    // Cleared before creation because OnInitDialog runs inside the call below and may already end
    // the dialog.
    m_bEnded = FALSE;
    // The hook covers just the creation call. It is what ties the new window to this object, as
    // nothing here assigns m_hWnd and the final comparison expects it to be set.
    HookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParamW(module ? module : AfxGetInstanceHandle(), dialogTemplate,
                                             parent ? parent->m_hWnd : nullptr, &CDialog::AfxDlgProc, 0);
    UnhookWindowCreate();
    if (!hwnd) {
        // A leftover handle would make the next call fail at the check on entry, so it is dropped.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return m_hWnd == hwnd;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEW(templateId), parent); }

BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    if (IS_INTRESOURCE(templateName))
        m_nIDHelp = (UINT)(UINT_PTR)templateName;
    m_pParentWnd = parent;
    // Decides how EndDialog closes the window, so it must be set before creation.
    m_bModal = FALSE;
    HINSTANCE module = FindTemplateModule();
    HRSRC res = ::FindResourceW(module, templateName, (LPCWSTR)RT_DIALOG);
    HGLOBAL data = res ? ::LoadResource(module, res) : nullptr;
    LPCDLGTEMPLATEW tpl = data ? (LPCDLGTEMPLATEW)::LockResource(data) : nullptr;
    // A template that was not found arrives as null and makes CreateIndirect return FALSE.
    return CreateIndirect(tpl, parent, module);
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE module = FindTemplateModule();
    HRSRC res = ::FindResourceW(module, m_lpszTemplateName, (LPCWSTR)RT_DIALOG);
    HGLOBAL data = res ? ::LoadResource(module, res) : nullptr;
    LPCDLGTEMPLATEW tpl = data ? (LPCDLGTEMPLATEW)::LockResource(data) : nullptr;
    // Leaves before the owner is disabled, so there is nothing to restore.
    if (!tpl)
        return -1;

    // The owner is the given parent's top-level window, else the main window.
    CWnd* parent = m_pParentWnd;
    if (!parent) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != this && main->m_hWnd && ::IsWindow(main->m_hWnd))
            parent = main;
    }
    HWND owner = parent ? parent->m_hWnd : nullptr;
    // Climbs out of child windows, since a dialog is owned by a top-level window and that is the
    // one to disable.
    while (owner && (::GetWindowLongW(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    // Remembered so that an owner that was already disabled, for example by an outer dialog, is
    // not enabled on return.
    BOOL ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled)
        ::EnableWindow(owner, FALSE);

    // State is reset before creation, because OnInitDialog may call EndDialog and leave its result
    // here.
    m_bModal = TRUE;
    m_nModalResult = -1;
    m_bEnded = FALSE;
    INT_PTR result = -1;
    if (CreateIndirect(tpl, owner ? FromHandle(owner) : nullptr, module)) {
        // If the dialog ended during creation, the loop is skipped and the window is never shown
        // by it.
        if (!m_bEnded)
            result = RunModalLoop();
        else
            result = m_nModalResult;
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // The owner is enabled before the dialog is destroyed. Otherwise Windows would find it
    // disabled and could activate a window of another program.
    if (ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    if (m_hWnd)
        DestroyWindow();
    m_bModal = FALSE;
    return result;
}

INT_PTR CDialog::RunModalLoop()
{
    // A template without the visible style is shown here, after OnInitDialog has prepared the
    // controls.
    if (!(GetStyle() & WS_VISIBLE))
        ShowWindow(SW_SHOWNORMAL);
    MSG msg;
    while (!m_bEnded) {
        AfxThreadIdle();
        BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            // The quit request belongs to the loop outside; hand it on.
            ::PostQuitMessage((int)msg.wParam);
            // A result already chosen is kept; otherwise quitting counts as cancel.
            if (m_nModalResult == -1)
                m_nModalResult = IDCANCEL;
            break;
        }
        // GetMessageW returns -1 on error, so the value cannot be tested as a plain boolean.
        if (r < 0)
            break;
        // The windows get the message first; one they report as handled must not be dispatched a
        // second time.
        if (!WalkPreTranslateTree(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return m_nModalResult;
}

// For a modal dialog this only records the result; DoModal destroys the window later, so the
// controls can still be read after the call. The loop tests the flag between messages, so without
// the posted message it could go on waiting.
void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = TRUE;
    if (m_hWnd && m_bModal)
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0); // wake the loop
    if (m_hWnd && !m_bModal)
        ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Limited to keys meant for this dialog or its children. IsDialogMessageW handles Tab, arrows,
    // Enter and Escape, and when it returns TRUE it has already dispatched the message.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return ::IsDialogMessageW(m_hWnd, msg);
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The dialog manager's own handling first, then the framework's
        // start: data exchange, template data, the layout, OnInitDialog.
        Default();
        // Lists are filled before OnInitDialog, so its data exchange can already select entries.
        // The layout is recorded there too, before a derived class moves controls. With no
        // template name there is nothing to look up.
        if (m_lpszTemplateName) {
            ExecuteDlgInit(m_lpszTemplateName);
            LoadDynamicLayout(m_lpszTemplateName);
        }
        return OnInitDialog();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// An override that leaves out this base call also leaves out the first data exchange, and with it
// the attaching of controls through DDX_Control.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}
// Ends the dialog without a saving exchange; an override that needs the control values has to
// fetch them before calling this.
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized window has an empty client area, which would squeeze the controls together.
    if (type != SIZE_MINIMIZED)
        m_layout.Adjust();
}

BOOL CDialog::ExecuteDlgInit(LPCWSTR templateName)
{
    // Records: control id (WORD), message (WORD), length (DWORD), 8-bit text
    // with its zero; a zero id ends the list. The messages are the 16-bit
    // ones of the resource format: 0x0401 list box, 0x0403 combo box.
    HINSTANCE module = AfxFindResourceHandle(templateName, (LPCWSTR)MAKEINTRESOURCEW(240));
    HRSRC res = ::FindResourceW(module, templateName, MAKEINTRESOURCEW(240));
    // Having no such resource is normal and counts as success.
    if (!res)
        return TRUE;
    HGLOBAL data = ::LoadResource(module, res);
    const BYTE* p = data ? (const BYTE*)::LockResource(data) : nullptr;
    DWORD size = ::SizeofResource(module, res);
    if (!p)
        return FALSE;
    const BYTE* end = p + size;
    // A record needs its 8-byte header inside the data, and the check below does the same for the
    // text. A text of three letters has length 4 with its zero, so the whole record takes 12
    // bytes.
    while (p + 8 <= end) {
        WORD id = *(const WORD*)p;
        if (!id)
            break;
        WORD msg = *(const WORD*)(p + 2);
        DWORD len = *(const DWORD*)(p + 4);
        p += 8;
        if (p + len > end)
            break;
        std::string text((const char*)p, len);
        size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.resize(zero);
        CString wide(text.c_str());
        // Other message numbers are sent on unchanged.
        UINT add = msg == 0x0403 ? CB_ADDSTRING : msg == 0x0401 ? LB_ADDSTRING : msg;
        ::SendDlgItemMessageW(m_hWnd, id, add, 0, (LPARAM)wide.GetString());
        p += len;
    }
    return TRUE;
}

BOOL CDialog::LoadDynamicLayout(LPCWSTR templateName)
{
    // WORD version 0, then four WORD percentages (move x, move y, size x,
    // size y) for each control in template order.
    m_layout.Reset(m_hWnd);
    HINSTANCE module = AfxFindResourceHandle(templateName, L"AFX_DIALOG_LAYOUT");
    HRSRC res = ::FindResourceW(module, templateName, L"AFX_DIALOG_LAYOUT");
    // The reset above has already emptied the layout, so Adjust does nothing for a dialog without
    // this resource.
    if (!res)
        return FALSE;
    HGLOBAL data = ::LoadResource(module, res);
    const WORD* p = data ? (const WORD*)::LockResource(data) : nullptr;
    DWORD words = ::SizeofResource(module, res) / 2;
    if (!p || words < 1 || p[0] != 0)
        return FALSE;
    DWORD i = 1;
    // Pairs the child windows with groups of four words and stops when either runs out; three
    // controls need 1 + 3 * 4 = 13 words. The pairing depends on the children still being in
    // creation order. Controls with four zeros keep their place and are not recorded.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child && i + 4 <= words; child = ::GetWindow(child, GW_HWNDNEXT), i += 4)
        if (p[i] || p[i + 1] || p[i + 2] || p[i + 3])
            m_layout.Add(child, p[i], p[i + 1], p[i + 2], p[i + 3]);
    return TRUE;
}

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control)
{
    // The last argument 1 says that the first is a window handle; with 0, as in the two calls
    // above, it gives the direction. Sending the message instead of setting the focus lets the
    // dialog manager update the default button.
    if (control)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)control->m_hWnd, 1);
}
void CDialog::SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
// The id is in the low word; the high word holds DC_HASDEFID when a default button exists, so the
// result is not the bare id.
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0); }

// ---- CDialogEx -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

CDialogEx::CDialogEx() {}
// CDialogEx adds nothing to the behaviour here; its constructors pass their arguments on.
CDialogEx::CDialogEx(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
CDialogEx::CDialogEx(LPCWSTR templateName, CWnd* parent) : CDialog(templateName, parent) {}
