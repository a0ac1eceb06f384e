/*
 * Shows an empty dialog under an owner-drawn frame and keeps the frame, buttons and border drawn
 * as the window changes. The constructor settles which logo is used, OnInitDialog passes it to the
 * frame's settings and starts the frame, and OnSize then refits the frame to the client width.
 * Painting takes the border colour from the same settings.
 */
#include "CmnPch.h"
#include "NoxFileDialog.h"

namespace {
// The address of a static variable in this code identifies the module it was linked into. The
// reference count is left unchanged, so the handle must not be freed.
HINSTANCE LibraryModule()
{
    static int anchor;
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&anchor), &module);
    return module;
}
} // namespace

BEGIN_MESSAGE_MAP(CNoxFileDialog, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNoxFileDialog::CNoxFileDialog(bool flag, CString caption, CString second, CString third, CBitmap* logo,
                               CWnd* parent)
    : CColorBkDialog(IDD, parent), m_strThird(third), m_strCaption(caption), m_strSecond(second), m_bFlag(flag),
      m_pLogo(logo)
{
    // The logo comes from this library, whichever module the caller's
    // resources are in.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(LibraryModule());
    m_OwnBitmap.Attach(::LoadBitmapW(LibraryModule(), MAKEINTRESOURCEW(IDB_LOGO)));
    AfxSetResourceHandle(previous);
    // Transparency is set just for the library's logo; with a caller's bitmap the settings stay as
    // they are.
    if (!m_pLogo) {
        CNoxSettings* settings = m_Frame.GetSettings();
        settings->B_bLogoTrans = true;
        settings->Col_LogoTransColor = 0x00FF00;
        m_pLogo = &m_OwnBitmap;
    }
}

CNoxFileDialog::~CNoxFileDialog() {}

void CNoxFileDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

BOOL CNoxFileDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    CNoxSettings* settings = m_Frame.GetSettings();
    settings->pLogoBitmap = m_pLogo;
    SetDialogBkColor(settings->Col_MainBackground);
    m_Frame.Startup(this);
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(m_Frame.GetSafeHwnd(), HWND_TOP, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOMOVE);
    return TRUE;
}

void CNoxFileDialog::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created, before OnInitDialog has started
    // the frame.
    if (!m_Frame.GetSafeHwnd())
        return;
    m_Frame.Update();
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(m_Frame.GetSafeHwnd(), HWND_TOP, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOMOVE);
    m_Frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CNoxFileDialog::OnPaint()
{
    {
        // Constructing CPaintDC validates the update region; without it Windows would keep sending
        // WM_PAINT.
        CPaintDC paint(this);
    }
    for (CXButton* button : {&m_Cancel, &m_OK})
        if (button->GetSafeHwnd())
            button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CRect client;
    GetClientRect(&client);
    CDC* dc = GetDC();
    CBrush border;
    border.CreateSolidBrush(m_Frame.GetSettings()->Col_BorderColor);
    dc->FrameRect(&client, &border);
    ReleaseDC(dc);
}

void CNoxFileDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // Track sizes measure the whole window, not its client area. Default() passes on the same
    // structure with the limits already set.
    info->ptMinTrackSize.x = MIN_WIDTH;
    info->ptMinTrackSize.y = MIN_HEIGHT;
    Default();
}

HBRUSH CNoxFileDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH brush = CColorBkDialog::OnCtlColor(dc, control, kind);
    if (kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC || kind == CTLCOLOR_SCROLLBAR) {
        dc->SetBkColor(m_crBackground);
        if (m_brBackground.GetSafeHandle())
            return (HBRUSH)m_brBackground.GetSafeHandle();
    }
    return brush;
}
