/*
 * Lets the user recolour the fifteen roles of one settings object and shows the result in a drawn
 * preview. The list index is the role number throughout: I_GetCol and I_SetCol map it to a field,
 * and m_rcClick holds the area where that role was last drawn. I_Redraw paints the preview and
 * refills those areas, so a click can find a role once a paint has run. Edits stay in m_Settings
 * until OnOK stores them under "DEFAULT"; OnCancel loads the stored profile over them.
 */
#include "CmnPch.h"
#include "NoxColorSettingsDlg.h"
#include "NoxMainAppWindow.h"
#include "NoxMenu.h"
#include "../res/CmnResource.h"

namespace {

// Finds the module whose memory holds the static variable, so resources come from the binary this
// code is linked into, even when that is not the executable. The reference count stays unchanged,
// so the caller has nothing to free.
HINSTANCE LibraryModule()
{
    static int anchor;
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&anchor), &module);
    return module;
}

// The role names in list order; the list index is the role.
const wchar_t* const kRoleNames[CNoxColorSettingsDlg::ROLE_COUNT] = {
    L"Main background", L"Client background", L"Bordercolor",        L"Text",
    L"Menu border",     L"Menu popup",        L"Menu highlight",     L"Menu popup highlight",
    L"disabled text",   L"Logo background",   L"Grid selected line", L"Grid selected text",
    L"Active area",     L"Inactive area",     L"Text highlight/marked"};

void Outline(CDC& dc, const CRect& r, COLORREF colour)
{
    CBrush brush;
    brush.CreateSolidBrush(colour);
    dc.FrameRect(&r, &brush);
}

// The text at (x, y) in the colour; its extent is the answer.
CRect Sample(CDC& dc, int x, int y, const CString& text, COLORREF colour)
{
    // Measured with the font currently selected, so the font must be in the DC before the first
    // call.
    CSize size = dc.GetTextExtent(text);
    dc.SetTextColor(colour);
    dc.TextOut(x, y, text);
    return CRect(x, y, x + size.cx, y + size.cy);
}

} // namespace

void CNoxSettings::RunColorSettings(CString title)
{
    // The dialog owns the profile being edited. OK and Cancel do their own saving or reloading, so
    // the result of DoModal is not needed here.
    CNoxColorSettingsDlg* dialog = new CNoxColorSettingsDlg(NULL);
    dialog->SetTitel(title);
    dialog->DoModal();
    delete dialog;
}

BEGIN_MESSAGE_MAP(CNoxColorSettingsDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_LBN_SELCHANGE(IDC_NOX_COLORLIST, OnLbnSelchangeList)
    ON_BN_CLICKED(IDC_NOX_COLORBUTTON, OnBnClickedColorbutton)
    ON_BN_CLICKED(IDC_NOX_COLORRESET, OnBnClickedButton1)
END_MESSAGE_MAP()

CNoxColorSettingsDlg::CNoxColorSettingsDlg(CWnd* parent)
    : CDialogEx(IDD_NOX_COLORSETTINGS, parent), m_rcPreview(0, 0, 0, 0)
{
    for (CRect& r : m_rcClick)
        r.SetRectEmpty();
}

CNoxColorSettingsDlg::~CNoxColorSettingsDlg() {}

CRect CNoxColorSettingsDlg::GetClickRect(int role) const
{
    // A role outside 0..14 gets an empty rectangle instead of an access beyond the array.
    return role >= 0 && role < ROLE_COUNT ? m_rcClick[role] : CRect(0, 0, 0, 0);
}

void CNoxColorSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_NOX_COLORLIST, m_RoleList);
    DDX_Control(dx, IDC_NOX_COLORBUTTON, m_ColorButton);
    DDX_Control(dx, IDC_NOX_COLORPREVIEW, m_PreviewFrame);
}

BOOL CNoxColorSettingsDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members; they have no window
    // before it, so it must stay first.
    CDialogEx::OnInitDialog();
    SetWindowText(m_csTitle);
    // What the template's colour button is: five columns, an entry for
    // other colours, no automatic entry.
    m_ColorButton.SetColumnsNumber(5);
    m_ColorButton.EnableOtherButton(L"Weitere Farben...");
    m_ColorButton.EnableAutomaticButton(NULL, 0, FALSE);
    m_RoleNames.RemoveAll();
    for (const wchar_t* name : kRoleNames)
        m_RoleNames.Add(name);
    // Inserted at the end, so the list keeps the role order despite its
    // sort style.
    for (INT_PTR i = 0; i < m_RoleNames.GetSize(); ++i)
        m_RoleList.InsertString(-1, m_RoleNames.GetAt(i));
    // No role is selected at the start. GetCurSel then gives -1, and a colour picked in that state
    // is not stored.
    m_RoleList.SetCurSel(-1);
    return TRUE;
}

// The cases must follow the order of kRoleNames. The -1 of an empty list selection reaches the
// final return and gives 0, which is black.
COLORREF CNoxColorSettingsDlg::I_GetCol(int index)
{
    CNoxSettings& s = m_Settings;
    switch (index) {
    case 0: return s.Col_MainBackground;
    case 1: return s.Col_ClientBackground;
    case 2: return s.Col_BorderColor;
    case 3: return s.Col_TextColor;
    case 4: return s.Col_MenuBorderColor;
    case 5: return s.Col_MenuPopupColor;
    case 6: return s.Col_MenuHighlightColor;
    case 7: return s.Col_MenuPopupHighlight;
    case 8: return s.Col_TextDisabledColor;
    case 9: return s.Col_LogoBackground;
    case 10: return s.Col_GridSelColor;
    case 11: return s.Col_GridSelTextColor;
    case 12: return s.Col_ActiveArea;
    case 13: return s.Col_InactiveArea;
    case 14: return s.Col_HighlightTextColor;
    }
    return 0;
}

void CNoxColorSettingsDlg::I_SetCol(int index, COLORREF colour)
{
    CNoxSettings& s = m_Settings;
    switch (index) {
    case 0: s.Col_MainBackground = colour; break;
    case 1: s.Col_ClientBackground = colour; break;
    case 2: s.Col_BorderColor = colour; break;
    case 3: s.Col_TextColor = colour; break;
    case 4: s.Col_MenuBorderColor = colour; break;
    case 5: s.Col_MenuPopupColor = colour; break;
    case 6: s.Col_MenuHighlightColor = colour; break;
    case 7: s.Col_MenuPopupHighlight = colour; break;
    case 8:
        // The profile keeps two disabled-text fields; the role sets both.
        s.Col_TextDisabledColor = colour;
        s.Col_DisabledTextColor = colour;
        break;
    case 9: s.Col_LogoBackground = colour; break;
    case 10: s.Col_GridSelColor = colour; break;
    case 11: s.Col_GridSelTextColor = colour; break;
    case 12: s.Col_ActiveArea = colour; break;
    case 13: s.Col_InactiveArea = colour; break;
    case 14: s.Col_HighlightTextColor = colour; break;
    }
}

void CNoxColorSettingsDlg::OnLbnSelchangeList() { m_ColorButton.SetColor(I_GetCol(m_RoleList.GetCurSel())); }

// Stores the button's colour in the selected role and redraws. The index is checked because
// GetCurSel gives -1 without a selection.
void CNoxColorSettingsDlg::OnBnClickedColorbutton()
{
    int role = m_RoleList.GetCurSel();
    if (role >= 0)
        I_SetCol(role, m_ColorButton.GetColor());
    I_Redraw();
}

// Turns the point into preview coordinates and searches the roles from 14 down to 0, because areas
// overlap and the smaller ones on top have the higher numbers. A point on the highlighted menu row
// lies in the areas of roles 0, 4 and 7 at least, and 7 is found first.
void CNoxColorSettingsDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_rcPreview.PtInRect(point)) {
        CPoint at = point - m_rcPreview.TopLeft();
        for (int role = ROLE_COUNT - 1; role >= 0; --role) {
            if (!m_rcClick[role].PtInRect(at))
                continue;
            // SetCurSel sends no LBN_SELCHANGE, so the button's colour has to be set here as well.
            m_ColorButton.SetColor(I_GetCol(role));
            m_RoleList.SetCurSel(role);
            break;
        }
    }
    Default();
    (void)flags;
}

// Changes the working profile only; the stored one keeps its colours until OnOK.
void CNoxColorSettingsDlg::OnBnClickedButton1()
{
    m_Settings.ResetColors();
    I_Redraw();
}

// Saves first, since the base call ends the dialog.
void CNoxColorSettingsDlg::OnOK()
{
    m_Settings.SaveGlobalSettings(L"DEFAULT");
    CDialogEx::OnOK();
}

void CNoxColorSettingsDlg::OnCancel()
{
    m_Settings.LoadGlobalSettings(L"DEFAULT");
    CDialogEx::OnCancel();
}

void CNoxColorSettingsDlg::OnPaint()
{
    {
        // Constructing and destroying this DC validates the window; without it WM_PAINT would keep
        // coming. The block closes it before I_Redraw draws through its own client DC, which is
        // not clipped to the update region.
        CPaintDC validate(this);
    }
    I_Redraw();
}

// Builds the whole picture in a memory bitmap and copies it to the dialog in one step, which
// avoids flicker. Everything before the copy uses preview coordinates with (0, 0) at the top left,
// and so do the click areas recorded on the way.
void CNoxColorSettingsDlg::I_Redraw()
{
    if (!GetSafeHwnd() || !m_PreviewFrame.GetSafeHwnd())
        return;
    CRect area;
    // The frame control supplies just position and size: its screen rectangle is converted to
    // dialog client coordinates.
    m_PreviewFrame.GetWindowRect(&area);
    ScreenToClient(&area);
    m_rcPreview = area;
    int W = area.Width(), H = area.Height();
    if (W <= 0 || H <= 0)
        return;
    const CNoxSettings& s = m_Settings;

    CClientDC target(this);
    CDC dc;
    CBitmap image;
    // The bitmap is made compatible with the window's DC, because a new memory DC holds a
    // monochrome bitmap and would yield another one.
    if (!dc.CreateCompatibleDC(&target) || !image.CreateCompatibleBitmap(&target, W, H))
        return;
    CBitmap* oldBitmap = dc.SelectObject(&image);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    CFont* oldFont = dc.SelectObject(&font);
    // FillSolidRect changes the background colour; transparent mode keeps the texts from painting
    // a box in it.
    dc.SetBkMode(TRANSPARENT);

    // Main background, the client rectangle.
    CRect all(0, 0, W, H);
    dc.FillSolidRect(&all, s.Col_MainBackground);
    Outline(dc, all, s.Col_BorderColor);
    m_rcClick[0] = all;
    // Leaves 10 pixels at the left, right and bottom: with W = 400 and H = 300 it spans (10, 80)
    // to (390, 290).
    CRect client(10, 80, 10 + W - 20, 80 + H - 90);
    dc.FillSolidRect(&client, s.Col_ClientBackground);
    Outline(dc, client, s.Col_BorderColor);
    m_rcClick[1] = client;
    m_rcClick[2].SetRectEmpty(); // the border colour is chosen from the list only

    // Text samples, the selection bar and the two areas.
    m_rcClick[3] = Sample(dc, 20, 90, L"Active text", s.Col_TextColor);
    // Each sample starts at the bottom of the one before, so the order matters. With a text height
    // of 15 they begin at 90, 105 and 120, and the selection bar at 155.
    m_rcClick[8] = Sample(dc, 20, m_rcClick[3].bottom, L"Disabled text", s.Col_DisabledTextColor);
    m_rcClick[14] = Sample(dc, 20, m_rcClick[8].bottom, L"Highlight/marked text", s.Col_HighlightTextColor);
    int y = m_rcClick[14].bottom + 20;
    CString selection = L"List selection";
    CRect bar(20, y, 20 + W - 40, y + dc.GetTextExtent(selection).cy);
    dc.FillSolidRect(&bar, s.Col_GridSelColor);
    m_rcClick[10] = bar;
    m_rcClick[11] = Sample(dc, 20, y, selection, s.Col_GridSelTextColor);
    int y2 = bar.bottom + 20;
    CRect active(40, y2, 100, y2 + 60), inactive(120, y2, 180, y2 + 60);
    dc.FillSolidRect(&active, s.Col_ActiveArea);
    Outline(dc, active, s.Col_BorderColor);
    dc.FillSolidRect(&inactive, s.Col_InactiveArea);
    Outline(dc, inactive, s.Col_BorderColor);
    m_rcClick[12] = active;
    m_rcClick[13] = inactive;

    // The frame's left-hand logo shape over (0, 0)-(150, 75), always framed.
    POINT logo[CNoxMainAppWindow::LOGO_POINTS] = {{0, 0}, {0, 75}, {150, 75}};
    // Fills the points from element 3 on. Element 12 is set afterwards, and the polygon closes
    // from there back to (0, 0).
    CNoxMainAppWindow::GetLogoCornerPoints(150, 75, 1, logo + 3);
    logo[12] = {225, 0};
    CRgn region;
    if (region.CreatePolygonRgn(logo, CNoxMainAppWindow::LOGO_POINTS, WINDING)) {
        CBrush fill, frame;
        fill.CreateSolidBrush(s.Col_LogoBackground);
        frame.CreateSolidBrush(s.Col_BorderColor);
        dc.FillRgn(&region, &fill);
        dc.FrameRgn(&region, &frame, 1, 1);
    }
    // The click area is a plain rectangle, although the shape reaches x = 225 along the top.
    m_rcClick[9] = CRect(0, 0, 150, 75);

    // A menu bar cell with its icon and text, and an open popup below it.
    CRect cell(240, 10, 304, 74);
    CNoxMenu::DrawGradient(&dc, cell, true, s.Col_MainBackground, s.Col_MenuHighlightColor);
    m_rcClick[6] = cell;
    // Loaded without LR_SHARED, so the icon must be destroyed after drawing. If loading fails, the
    // cell shows its text alone.
    HICON icon = (HICON)::LoadImageW(LibraryModule(), MAKEINTRESOURCEW(IDI_NOX_PRINT), IMAGE_ICON, 32, 32, 0);
    if (icon) {
        ::DrawIconEx(dc.GetSafeHdc(), 256, 18, icon, 32, 32, 0, nullptr, DI_NORMAL);
        ::DestroyIcon(icon);
    }
    CString menu = L"Menu";
    CSize menuSize = dc.GetTextExtent(menu);
    int h = menuSize.cy;
    dc.SetTextColor(s.Col_TextColor);
    dc.TextOut((cell.left + cell.right) / 2 - menuSize.cx / 2, cell.bottom - h, menu);

    CRect popup(240, 74, 390, 74 + 3 * h + 5);
    CNoxMenu::DrawGradient(&dc, popup, false, s.Col_MenuHighlightColor, s.Col_MenuPopupColor);
    // Roles 4 and 5 share the popup. Role 5 is inset by 3 pixels and is searched first, so role 4
    // answers in the outer band.
    m_rcClick[4] = popup;
    m_rcClick[5] = popup;
    m_rcClick[5].DeflateRect(3, 3);
    CRect row(240, 74 + h, 390, 74 + 2 * h);
    dc.FillSolidRect(&row, s.Col_MenuPopupHighlight);
    m_rcClick[7] = row;
    const wchar_t* items[3] = {L"1", L"Sel", L"3"};
    for (int i = 0; i < 3; ++i) {
        CString text;
        text.Format(L"Menuitem %s", items[i]);
        dc.TextOut(256, 74 + i * h, text);
    }
    // Drawn last, because the highlighted row spans the full popup width and would cover the
    // border at both sides.
    Outline(dc, popup, s.Col_MenuBorderColor);

    // The font must leave the DC before its destructor runs; the bitmap must stay selected until
    // BitBlt has copied it.
    dc.SelectObject(oldFont);
    target.BitBlt(area.left, area.top, W, H, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldBitmap);
}
