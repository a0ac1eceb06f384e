#include "CmnPch.h"
#include "ValueListDialog.h"
#include "DrawTools.h"
#include "TreeCtrlHelper.h"

IMPLEMENT_DYNAMIC(CValueListDialog, CColorBkDialog)

BEGIN_MESSAGE_MAP(CValueListDialog, CColorBkDialog)
    ON_LBN_DBLCLK(IDC_LIST, OnDblclkList)
    ON_LBN_SELCHANGE(IDC_LIST, OnSelchangeList)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE, OnDblclkValuetree)
    ON_BN_CLICKED(IDC_SELECTALL, OnBnClickedButtonSelectall)
    ON_BN_CLICKED(IDC_SELECTNONE, OnBnClickedButtonSelectnone)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CValueListDialog::CValueListDialog(CString title, CString prompt, CStringArray& values, CWnd* parent,
                                   CNoxSettings* look, bool multiSelect, bool treeMode, bool tablet)
    : CColorBkDialog(IDD, parent), m_strTitle(title), m_strPrompt(prompt), m_nSelected(-1), m_nHeaderHeight(0),
      m_pLook(look ? look : &m_OwnLook), m_bMultiSelect(multiSelect), m_bTreeMode(treeMode), m_bTablet(tablet),
      m_nMinWidth(0), m_nMinHeight(0)
{
    m_Values.Copy(values);
}

CValueListDialog::~CValueListDialog()
{
    if (m_LargeFont.GetSafeHandle())
        m_LargeFont.DeleteObject();
}

// Takes zero-based value indexes. They reach the check boxes only through I_FillGrid, so a call
// made while the dialog is open moves no mark.
void CValueListDialog::SetSelectedItems(CWordArray& selection) { m_Selection.Copy(selection); }

void CValueListDialog::SelectAllItems()
{
    m_Selection.RemoveAll();
    for (int i = 0; i < (int)m_Values.GetSize(); ++i)
        m_Selection.Add((WORD)i);
}

void CValueListDialog::UnselectAllItems() { m_Selection.RemoveAll(); }

// After OK in multiple selection these are the checked values in ascending order; after Cancel
// they are still the preset ones, as only OnOK reads the marks back.
void CValueListDialog::GetSelectedItems(CWordArray& selection) const { selection.Copy(m_Selection); }

void CValueListDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST, m_List);
    DDX_Control(dx, IDC_PROMPT, m_Prompt);
    DDX_Control(dx, IDC_TREE, m_Tree);
}

BOOL CValueListDialog::OnInitDialog()
{
    CenterWindow();
    // The base class call runs DoDataExchange, which attaches m_List, m_Prompt and m_Tree; they
    // can't be used before it.
    CColorBkDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    m_Prompt.SetWindowText(m_strPrompt);
    if (m_bTreeMode) {
        m_List.ShowWindow(SW_HIDE);
        m_Tree.ShowWindow(SW_SHOW);
        // Branches made on the way keep the data 0: only leaves stand for
        // a value (its index + 1).
        for (int i = 0; i < (int)m_Values.GetSize(); ++i) {
            HTREEITEM item = CTreeCtrlHelper::InsertItem(&m_Tree, m_Values[i], TVI_ROOT);
            if (item)
                m_Tree.SetItemData(item, (DWORD_PTR)(i + 1));
        }
    } else {
        m_Tree.ShowWindow(SW_HIDE);
        if (m_bMultiSelect) {
            I_FillGrid();
        } else {
            // Inserted at the end, not added: the list box's sort style must
            // not reorder them, list positions are value indexes.
            for (int i = 0; i < (int)m_Values.GetSize(); ++i)
                m_List.InsertString(-1, m_Values[i]);
        }
    }
    InitNox();
    if (m_bTablet)
        I_RunTablet();
    // Measured after I_RunTablet, so the minimum height of the tablet layout includes its growth.
    CRect window;
    GetWindowRect(&window);
    m_nMinWidth = window.Width();
    m_nMinHeight = window.Height();
    return TRUE;
}

void CValueListDialog::I_FillGrid()
{
    m_List.ShowWindow(SW_HIDE);
    m_GridTitles.RemoveAll();
    m_GridTitles.Add(L"");
    m_GridTitles.Add(L"");
    if (!m_Grid.Create(&m_List, IDC_GRID, m_GridTitles, false))
        return;
    CRect list;
    m_List.GetClientRect(&list);
    m_Grid.SetCellWidth(0, 24);
    // The two columns stay 2 pixels narrower than the list box: with a client width of 300 they
    // take 24 + 274 = 298.
    m_Grid.SetCellWidth(1, list.Width() - 26);
    m_Grid.SetColorSheme(m_pLook);
    m_Grid.Redraw();
    m_Grid.EnableSelection(false);
    for (int id : {IDC_SELECTALL, IDC_SELECTNONE})
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (int i = 0; i < (int)m_Values.GetSize(); ++i) {
        m_GridLine.RemoveAll();
        m_GridLine.Add(m_Values[i]);
        int line = m_Grid.InsertDataLine(-1);
        if (line < 0)
            continue;
        // Looks the value's index up in the preset selection, in whatever order that was given;
        // indexes beyond the values match no line and are dropped.
        bool selected = false;
        for (int k = 0; k < (int)m_Selection.GetSize() && !selected; ++k)
            selected = m_Selection[k] == i;
        // Setting the style marks the cell changed.
        m_Grid.SetCellStyle(0, line, m_Grid.GetCellStyle(0, line) | QGS_CHECKBOX);
        m_Grid.SetCheckboxCheck(0, line, selected);
        m_Grid.SetCellText(1, line, m_GridLine[0]);
    }
    m_Grid.Redraw();
}

// Changes only the marks on screen; m_Selection follows when OnOK reads them, so Cancel discards
// the change.
void CValueListDialog::I_CheckAll(bool check)
{
    if (!m_Grid.GetSafeHwnd())
        return;
    for (int line = 1; line < m_Grid.GetRows(); ++line)
        m_Grid.SetCheckboxCheck(0, line, check);
    m_Grid.Update();
    m_Grid.Redraw();
}

void CValueListDialog::InitNox()
{
    SetDialogBkColor(m_pLook->Col_MainBackground);
    CNoxSettings* own = m_Frame.GetSettings();
    // The frame works on its own copy of the look: the caller's profile is
    // shared with its other windows and stays as it is.
    own->CopyFrom(m_pLook);
    int header;
    if (m_pLook->pLogoBitmap && m_pLook->pLogoBitmap->GetSafeHandle()) {
        BITMAP bm = {};
        m_pLook->pLogoBitmap->GetBitmap(&bm);
        header = bm.bmHeight;
    } else {
        header = 40;
        own->N_cxLogoDefault = 60;
        own->N_cyLogoDefault = 40;
    }
    // The header is as high as the logo, or 40 without one, plus the logo frame above and below,
    // but it must end above the list box. With 40, a frame of 2 and a list top of 30, 44 is cut to
    // 29.
    header += 2 * m_pLook->N_LogoFrameSize;
    CRect list;
    m_List.GetWindowRect(&list);
    ScreenToClient(&list);
    m_nHeaderHeight = std::min(header, (int)list.top - 1);

    m_Frame.Startup(this);
    m_Frame.SetStatustext(m_strTitle);
    CRect client;
    GetClientRect(&client);
    m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), m_nHeaderHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

    // From here on the buttons are CXButton objects; I_RunTablet and SetText below depend on that,
    // so InitNox has to run before the tablet layout.
    m_Cancel.SubclassDlgItem(IDCANCEL, this);
    m_OK.SubclassDlgItem(IDOK, this);
    for (CXButton* b : {&m_Cancel, &m_OK})
        b->SetBkColor(m_pLook->Col_MainBackground);
    if (m_bMultiSelect && !m_bTreeMode) {
        m_SelectAll.SubclassDlgItem(IDC_SELECTALL, this);
        m_SelectNone.SubclassDlgItem(IDC_SELECTNONE, this);
        for (CXButton* b : {&m_SelectAll, &m_SelectNone})
            b->SetBkColor(m_pLook->Col_MainBackground);
    }
    // An empty text keeps the caption the button already has.
    if (!m_strOkText.IsEmpty())
        m_OK.SetText(m_strOkText);
}

void CValueListDialog::I_RunTablet()
{
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + TABLET_GROWTH,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const struct
    {
        CXButton* button;
        int left;
    } buttons[] = {{&m_OK, TABLET_OK_LEFT}, {&m_Cancel, TABLET_CANCEL_LEFT}};
    // Both buttons grow by 60, but OK moves 120 to the left and Cancel 60. Cancel therefore keeps
    // its right edge, while OK's moves 60 to the left and makes room for the wider Cancel.
    for (const auto& b : buttons) {
        CRect r;
        b.button->GetWindowRect(&r);
        ScreenToClient(&r);
        b.button->SetWindowPos(nullptr, r.left - b.left, r.top, r.Width() + TABLET_BUTTON_WIDER,
                               r.Height() + TABLET_GROWTH, SWP_NOZORDER | SWP_NOACTIVATE);
        b.button->Resize();
    }
    LOGFONTW lf = {};
    CFont* current = m_List.GetFont();
    if (current && current->GetSafeHandle())
        current->GetLogFont(&lf);
    // A negative height asks for a character height of 20 without the internal leading; width 0
    // lets Windows choose the width that fits.
    lf.lfHeight = TABLET_FONT_HEIGHT;
    lf.lfWidth = 0;
    lf.lfWeight = FW_BOLD;
    if (m_LargeFont.GetSafeHandle())
        m_LargeFont.DeleteObject();
    m_LargeFont.CreateFontIndirect(&lf);
    // The list box doesn't take over the font, so m_LargeFont must live as long as the control
    // uses it.
    m_List.SetFont(&m_LargeFont);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Returns without closing when there is no valid choice, so the dialog stays open for another try.
// Multiple selection accepts an empty choice.
void CValueListDialog::OnOK()
{
    if (m_bTreeMode) {
        HTREEITEM item = m_Tree.GetSelectedItem();
        if (!item)
            item = m_Tree.GetRootItem();
        // Only leaves can be chosen.
        if (!item || m_Tree.GetChildItem(item))
            return;
        // Undoes the + 1 from OnInitDialog: item data 2 gives value index 1.
        DWORD_PTR data = m_Tree.GetItemData(item);
        if (data > 0)
            m_nSelected = (int)data - 1;
        EndDialog(IDOK);
        return;
    }
    if (m_bMultiSelect) {
        m_Selection.RemoveAll();
        for (int line = 1; line < m_Grid.GetRows(); ++line)
            if (m_Grid.GetCheckboxCheck(0, line))
                m_Selection.Add((WORD)(line - 1));
        EndDialog(IDOK);
        return;
    }
    // Without a selection GetCurSel returns LB_ERR, which is -1, so GetSelection goes on reporting
    // no choice.
    m_nSelected = m_List.GetCurSel();
    if (m_nSelected < 0)
        return;
    EndDialog(IDOK);
}

void CValueListDialog::OnDblclkList() { OnOK(); }

void CValueListDialog::OnDblclkValuetree(NMHDR*, LRESULT* result)
{
    // The tree ends its own double-click handling first.
    SetTimer(TIMER_TREE_DBLCLK, 50, nullptr);
    *result = 0;
}

void CValueListDialog::OnTimer(UINT_PTR id)
{
    if (id == TIMER_TREE_DBLCLK) {
        // The timer would repeat every 50 ms; after a double-click on a branch OnOK leaves the
        // dialog open, and it would be called again and again.
        KillTimer(TIMER_TREE_DBLCLK);
        OnOK();
        return;
    }
    Default();
}

void CValueListDialog::OnBnClickedButtonSelectall() { I_CheckAll(true); }

void CValueListDialog::OnBnClickedButtonSelectnone() { I_CheckAll(false); }

void CValueListDialog::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    Invalidate();
    // WM_SIZE can arrive before InitNox and I_FillGrid have made these windows, hence both handle
    // checks. The header follows the new width but keeps its height.
    if (m_Frame.GetSafeHwnd()) {
        m_Frame.Update();
        CRect client;
        GetClientRect(&client);
        m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), m_nHeaderHeight,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_Grid.GetSafeHwnd())
        m_Grid.Resize(&m_List, 1);
    CDrawTools::RedrawWindow(this, true);
}

void CValueListDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // Both values are 0 until OnInitDialog has measured the window, so they don't limit its sizes
    // while opening.
    info->ptMinTrackSize.x = m_nMinWidth;
    info->ptMinTrackSize.y = m_nMinHeight;
    Default();
}

void CValueListDialog::OnPaint()
{
    // Constructed before the early return, because it validates the update region; otherwise
    // Windows would keep sending WM_PAINT.
    CPaintDC paint(this);
    if (!m_Frame.GetSafeHwnd())
        return;
    // The dialog itself is being painted: only its children again.
    CDrawTools::RedrawWindow(this, false);
    // Puts the controls above the header frame and the other children without moving or activating
    // them; hidden ones stay hidden.
    for (int id : {(int)IDC_LIST, (int)IDC_TREE, IDOK, IDCANCEL, (int)IDC_SELECTALL, (int)IDC_SELECTNONE})
        if (HWND w = ::GetDlgItem(m_hWnd, id))
            ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    CBrush border;
    border.CreateSolidBrush(m_pLook->Col_BorderColor);
    paint.FrameRect(&client, &border);
}
