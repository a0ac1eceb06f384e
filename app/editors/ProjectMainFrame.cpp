/*
 * Runs a project window: a dialog that is also the project model and shows it in dockable panes.
 * The constructor either creates the window, has a factory make the panes and loads or builds
 * their layout, or, without a usable parent, sets up the model with windowless panes. Loading and
 * saving go through a storage object whose hooks call back into the frame to refresh its panes.
 * One array owns the panes; the typed pointers beside it are null where a pane is absent.
 * Translated captions double as lookup names for the layout records, so they must be filled before
 * panes are made.
 */
#include <algorithm>
#include "ProjectMainFrame.h"
#include "FloatingPane.h"
#include "NoxSettings.h"
#include "PaneHardwareLibrary.h"
#include "PaneOutputView.h"
#include "PanePropertyView.h"
#include "ProjectBusSync.h"
#include "ProjectInfoDialog.h"
#include "PaneProjectView.h"
#include "ProjectStorage.h"
#include "QorAppSettings.h"

// The destructor saves the layout under this name and CreatePanes loads it from there, so a
// changed value makes existing saved layouts unreachable.
const wchar_t* const CProjectMainFrame::LAYOUT_NAME = L"KM2_PROSPACE_MANAGER";

namespace {

// Source texts for I_Translate, indexed by pane position. The order must match the PANE_
// constants, because the same index selects the pane window, its opening size and its fixed id.
const wchar_t* const kPaneCaptions[CProjectMainFrame::PANE_COUNT] = {
    L"Symbole", L"Projekt", L"Eigenschaften", L"Ausgabe", L"Hardware", L"CAN",
};

const COLORREF kEmptyAreaColour = RGB(0xE0, 0xE0, 0xE0);
const COLORREF kHeaderColour = RGB(0x40, 0x40, 0x40);
// A COLORREF is laid out as 0x00BBGGRR, so 0xFFA000 means blue 255, green 160, red 0: a light
// blue, not the orange it would be as a web colour.
const COLORREF kHeaderTextColour = 0xFFA000;
const COLORREF kCloseButtonColour = 0xB06060;

// A share or a minimum size is set only on nested splitters; each setting
// lays the splitter out at once.
bool IsRoot(CSplitter* s) { return s && s->GetName() == L"PaneManager"; }

// Null and the root splitter are ignored, so callers can pass the result of GetSubSplitter
// straight in. The percentage belongs to the first pane; the second gets the rest.
void SetShare(CSplitter* s, double percent)
{
    if (s && !IsRoot(s)) {
        s->SetPane1Percent(percent);
        s->Update();
    }
}

// Lays out a splitter and then the splitters nested in it.
void RelayoutTree(CSplitter* s)
{
    // A pane without a nested splitter yields null here, which ends the recursion.
    if (!s)
        return;
    s->Update();
    RelayoutTree(s->GetSubSplitter(CSplitter::PANE_1));
    RelayoutTree(s->GetSubSplitter(CSplitter::PANE_2));
}

} // namespace

// ---- CProjectPaneStub ----------------------------------------------------

BEGIN_MESSAGE_MAP(CProjectPaneStub, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CProjectPaneStub::CreateStub(CWnd* parent, const CString& caption, CSize size)
{
    // The two redraw styles repaint the whole window on a size change, which the centred text
    // needs. The class has no background brush because OnPaint fills the area itself.
    CString cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW), nullptr);
    if (!CreateEx(0, cls, caption, WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, size.cx, size.cy), parent, 0))
        return false;
    // The size is recorded only once the window exists; after a failed creation the caller deletes
    // the stub.
    m_nInitWidth = size.cx;
    m_nInitHeight = size.cy;
    return true;
}

// Reporting the background as erased avoids flicker, and it holds because OnPaint fills the full
// client area.
BOOL CProjectPaneStub::OnEraseBkgnd(CDC*) { return TRUE; }

void CProjectPaneStub::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(0xF4, 0xF4, 0xF4));
    CString text;
    // The caption is kept as the window text, which is how TranslatePaneCaptions can change it
    // from outside.
    GetWindowText(text);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0x80, 0x80, 0x80));
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font must go back before the function ends: font is declared after dc, so it is
    // destroyed first, while the device context still exists.
    dc.SelectObject(old);
}

// ---- IProjectFrameHost ---------------------------------------------------

void IProjectFrameHost::AddRecentFile(const CString& path) { CProjectStorage::AddToRecentFiles(path); }

// ---- CFrameStorage -------------------------------------------------------

// The project file of a frame: the storage's hooks reach the sheet, the
// panes and the main window.
class CFrameStorage : public CProjectStorage
{
public:
    explicit CFrameStorage(CProjectMainFrame& frame) : CProjectStorage(frame, &frame), m_Frame(frame) {}

protected:
    // Returns the sheet only when it has a window. For a frame that is a model alone this gives
    // null, and the page hooks below fall back to the base class.
    CPaneProjectView* Sheet()
    {
        CPaneProjectView* sheet = m_Frame.m_pProjectView;
        return sheet && sheet->GetSafeHwnd() ? sheet : nullptr;
    }
    CString Translate(const CString& text) override { return m_Frame.I_Translate(text); }
    int GetPageCount() override
    {
        if (CPaneProjectView* sheet = Sheet())
            return sheet->GetPageCount();
        return CProjectStorage::GetPageCount();
    }
    void AddPage() override
    {
        if (CPaneProjectView* sheet = Sheet())
            sheet->AddPage();
        else
            CProjectStorage::AddPage();
    }
    // Returning false leaves names untouched. With a sheet window the list is emptied first, so it
    // ends up holding exactly the tab texts in tab order.
    bool GetPageNames(CStringArray& names) override
    {
        CPaneProjectView* sheet = Sheet();
        if (!sheet)
            return false;
        names.RemoveAll();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            names.Add(sheet->GetTabText(i));
        return true;
    }
    // Brings the panes in line with the model just loaded. The page is set back to 0 and the old
    // wire routes are dropped before the redraw, which is asked to route anew. The lock marks
    // follow last, after the hardware list has been refreshed.
    void OnProjectLoaded() override
    {
        m_Frame.HardwareRefresh();
        m_Frame.SheetResetPages();
        m_Frame.CanFillTree();
        if (m_Frame.m_pProjectView) {
            m_Frame.m_pProjectView->m_nCurrentPage = 0;
            m_Frame.m_pProjectView->ResetWireRoutes();
        }
        m_Frame.SheetRedraw(true);
        m_Frame.UpdateMainCaption(m_Frame.m_strProjectPath);
        m_Frame.HardwareRefreshLockMarks();
    }
    // A failed load ends in an empty project, without the info dialog, so no partly read model
    // stays in the window.
    void OnLoadFailed() override { m_Frame.NewProject(false); }
    // Uses the sheet pointer directly, not Sheet(), so the routes are reset for a windowless sheet
    // as well.
    void OnSheetChanged() override
    {
        if (m_Frame.m_pProjectView)
            m_Frame.m_pProjectView->ResetWireRoutes();
        m_Frame.SheetRedraw(true);
    }
    void SetGlobalProgId(int progId) override { m_Frame.SetGlobalProgId(progId); }
    void OnProjectSaved(const CString& path) override { m_Frame.UpdateMainCaption(path); }
    void AddRecentFile(const CString& path) override
    {
        if (m_Frame.m_pHost)
            m_Frame.m_pHost->AddRecentFile(path);
        else
            CProjectStorage::AddRecentFile(path);
    }

    // The frame owns this storage through m_pStorage, so the reference is valid for as long as the
    // storage lives.
    CProjectMainFrame& m_Frame;
};

// ---- CFrameBusSync --------------------------------------------------------

// The bus-symbol update of a frame: the property names in the language of
// the main window, the sheet redrawn after a change.
class CFrameBusSync : public CProjectBusSync
{
public:
    explicit CFrameBusSync(CProjectMainFrame& frame) : CProjectBusSync(frame), m_Frame(frame) {}

protected:
    CString Translate(const CString& text) override { return m_Frame.I_Translate(text); }
    void OnSheetChanged() override { m_Frame.SheetRedraw(false); }

    CProjectMainFrame& m_Frame;
};

// ---- CProjectPaneFactory -------------------------------------------------

namespace {
// The property pane of a project window: a changed value of a placed symbol
// marks the window's project and redraws its sheet.
class CFramePropertyPane : public CPanePropertyView, public IPropertyPaneHost
{
public:
    // The pane is its own host: SetHost(this) routes its host calls to the two overrides below,
    // which lead to the frame.
    explicit CFramePropertyPane(CProjectMainFrame& frame) : CPanePropertyView(&frame), m_Frame(frame)
    {
        SetHost(this);
    }
    // Without a symbol being edited there is no project to report, so null is returned.
    CProjectMainFrameModel* GetPropertyProject() override { return m_pEditSymbol ? &m_Frame : nullptr; }
    void RedrawSheet() override
    {
        if (m_Frame.m_pProjectView)
            m_Frame.m_pProjectView->Redraw(false);
    }

private:
    CProjectMainFrame& m_Frame;
};

// A pane made from its dialog template: created, initialised and shown, its
// recorded size handed back; null (and the pane deleted) when the template
// does not load.
template <class PANE>
CWnd* CreateDialogPane(PANE* pane, UINT idd, CProjectMainFrame& frame, CSize& initSize)
{
    // The frame becomes the parent window. On failure the pane is deleted here, so the caller must
    // not touch its pointer again.
    if (!pane->Create(idd, &frame)) {
        delete pane;
        return nullptr;
    }
    pane->InitPane();
    pane->ShowWindow(SW_SHOW);
    initSize = CSize(pane->m_nInitWidth, pane->m_nInitHeight);
    return pane;
}
} // namespace

// Positions count from 1, so each is a PANE_ constant plus 1; CreatePanes passes i + 1 for array
// index i. A null result means that the pane could not be made, and initSize then keeps what the
// caller put in. The caller owns the returned window.
CWnd* CProjectPaneFactory::CreatePane(int position, CProjectMainFrame& frame, CSize& initSize)
{
    if (position == CProjectMainFrame::PANE_PROPERTIES + 1) {
        auto* pane = new CFramePropertyPane(frame);
        // The settings are assigned before Create runs, because creating a dialog already sends it
        // messages such as WM_INITDIALOG.
        pane->m_pSettings = frame.m_pSettings;
        return CreateDialogPane(pane, CPanePropertyView::IDD, frame, initSize);
    }
    if (position == CProjectMainFrame::PANE_OUTPUT + 1) {
        auto* pane = new CPaneOutputView(&frame);
        pane->m_pSettings = frame.m_pSettings;
        pane->m_Font.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Consolas");
        return CreateDialogPane(pane, CPaneOutputView::IDD, frame, initSize);
    }
    if (position == CProjectMainFrame::PANE_SHEET + 1) {
        auto* sheet = new CPaneProjectView(frame.m_pSettings, &frame, &frame);
        // The constructor is expected to have created the window already, so a missing handle is
        // the sign of failure.
        if (!sheet->GetSafeHwnd()) {
            delete sheet;
            return nullptr;
        }
        sheet->m_pFrame = &frame;
        CRect r;
        sheet->GetWindowRect(&r);
        // The opening size has a floor of 320 by 200. A sheet window of 100 by 500 is therefore
        // recorded as 320 by 500.
        initSize = CSize(std::max(320, r.Width()), std::max(200, r.Height()));
        return sheet;
    }
    if (position == CProjectMainFrame::PANE_SYMBOLS + 1) {
        auto* pane = new CPaneSymbolLibrary(&frame, frame.m_pSettings);
        pane->m_pFrame = &frame;
        return CreateDialogPane(pane, CPaneSymbolLibrary::IDD, frame, initSize);
    }
    if (position == CProjectMainFrame::PANE_HARDWARE + 1) {
        auto* pane = new CPaneHardwareLibrary(frame.m_pSettings, &frame);
        if (!pane->GetSafeHwnd()) {
            delete pane;
            return nullptr;
        }
        initSize = CSize(pane->m_nInitWidth, pane->m_nInitHeight);
        return pane;
    }
    // The sizes the later panes record for themselves, roughly.
    static const SIZE sizes[CProjectMainFrame::PANE_COUNT] = {
        {160, 120}, {320, 200}, {180, 120}, {0, 0}, {160, 100}, {160, 100},
    };
    // This check must stand before sizes[position - 1]: position 0 would read before the table and
    // PANE_COUNT + 1 would read past its end.
    if (position < 1 || position > CProjectMainFrame::PANE_COUNT)
        return nullptr;
    CProjectPaneStub* stub =
        position == CProjectMainFrame::PANE_CAN + 1 ? new CPaneCanLibStub : new CProjectPaneStub;
    // GetPaneCaption supplies the translated caption, so the frame's captions must be filled
    // before the factory is called.
    if (!stub->CreateStub(&frame, frame.GetPaneCaption(position - 1), sizes[position - 1])) {
        delete stub;
        return nullptr;
    }
    initSize = sizes[position - 1];
    return stub;
}

// ---- CProjectMainFrame ------------------------------------------------

IMPLEMENT_DYNAMIC(CProjectMainFrame, CColorBkDialog)

BEGIN_MESSAGE_MAP(CProjectMainFrame, CColorBkDialog)
    ON_MESSAGE(CProjectMainFrame::WM_PANEMANAGER_NOTIFY, OnPaneManagerNotify)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CProjectMainFrame::CProjectMainFrame(int projectIndex, CWnd* parent, CQorAppSettings* settings,
                                           IProjectFrameHost* host, CProjectPaneFactory* factory)
    : CColorBkDialog(IDD, parent), m_pSettings(settings), m_nProjectIndex(-1), m_pHost(host),
      m_pOutputView(nullptr), m_pProjectView(nullptr), m_pSymbolLibrary(nullptr), m_pHardwareLibrary(nullptr),
      m_pCanLib(nullptr),
      m_pFactory(factory ? factory : &m_DefaultFactory)
{
    // CreatePanes makes a pane only where the entry is null, and the destructor deletes whatever
    // the entries hold, so they must be cleared before anything else happens.
    for (int i = 0; i < PANE_COUNT; ++i)
        m_pPanes[i] = nullptr;
    // Made before the window is tried, so that both kinds of frame, with and without a window,
    // have a storage for the load and save calls.
    m_pStorage.reset(new CFrameStorage(*this));
    m_nProjectIndex = projectIndex;
    // A null parent, a parent without a window or a failed Create all fall through to the
    // model-only setup below.
    if (parent && parent->GetSafeHwnd() && Create(IDD, parent)) {
        CreatePanes();
        return;
    }
    // The model alone: windowless panes that the main window's commands
    // may reach.
    auto* sheet = new CPaneProjectView;
    // The windowless sheet is built with its default constructor, so its links to the model and
    // the frame are set by hand.
    sheet->m_pModel = this;
    sheet->m_pFrame = this;
    m_pPanes[PANE_SHEET] = sheet;
    m_pPanes[PANE_SYMBOLS] = new CPaneSymbolLibrary;
    m_pPanes[PANE_CAN] = new CPaneCanLibStub;
    // Output, property and hardware panes are not made in this mode. Their pointers stay null, and
    // the methods that use them test for that.
    m_pProjectView = sheet;
    m_pSymbolLibrary = static_cast<CPaneSymbolLibrary*>(m_pPanes[PANE_SYMBOLS]);
    m_pCanLib = dynamic_cast<IProjectCanPane*>(m_pPanes[PANE_CAN]);
    NewProject(false);
}

// The order matters throughout. The project is cleared while the panes still exist, the layout is
// saved while the records are still filled, and the pane windows leave the splitters before those
// are cleaned up. Shared pointers are withdrawn before the panes are deleted, and the frame's own
// window goes last.
CProjectMainFrame::~CProjectMainFrame()
{
    // A sheet a caller put in place of the frame's own is not asked again.
    m_pProjectView = dynamic_cast<CPaneProjectView*>(m_pPanes[PANE_SHEET]);
    ClearProject();
    if (GetSafeHwnd())
        KillTimer(AUTOSAVE_TIMER);
    // The saved layout names the panes by their fixed ids, not by captions
    // of the current language.
    for (int i = 0; i < PANE_COUNT; ++i)
        if (CSplitter::PANEINFO* record = FindPaneRecord(i))
            record->strName = GetPaneId(i);
    if (m_PaneManager.IsCreated()) {
        m_PaneManager.SaveLayout(LAYOUT_NAME);
        // Docked pane windows go back to the frame before the splitters go.
        for (int i = 0; i < PANE_COUNT; ++i) {
            // The loop above has just renamed the records, so they must be looked up by id, such
            // as PANE1 for index 0. FindPaneRecord would search for the caption and miss them.
            CString id = GetPaneId(i);
            if (CSplitter::PANEINFO* record = m_PaneManager.GetPaneByName(id))
                if (record->pWnd && record->pWnd->GetSafeHwnd()) {
                    record->pWnd->ShowWindow(SW_HIDE);
                    record->pWnd->SetParent(this);
                }
        }
        m_PaneManager.CleanUp();
    }
    // The settings entry is cleared only if it still points to this frame's pane. Another project
    // window may have registered its own pane there since, and that entry must survive.
    if (m_pSettings && m_pOutputView &&
        m_pSettings->Get(L"OutputView").GetLPVOID(L"CPaneOutputView") == (void*)m_pOutputView) {
        RyVariant none;
        m_pSettings->Set(L"OutputView", none.Set((void*)nullptr, L"CPaneOutputView"));
    }
    // The same ownership test protects another frame that has registered itself under this name.
    if (m_pSettings && m_pSettings->Get(L"PaneManager").GetLPVOID(L"CProjectMainFrame") == (void*)this) {
        RyVariant none;
        m_pSettings->Set(L"PaneManager", none.Set((void*)nullptr, L"CProjectMainFrame"));
    }
    // The generator's alerts go to this pointer, so it is cleared before the output pane behind it
    // is deleted.
    m_pOutput = nullptr;
    // The hardware pane is not asked for marks while the panes go.
    m_pHardwareLibrary = nullptr;
    for (int i = 0; i < PANE_COUNT; ++i) {
        // The window is destroyed before the object is deleted, because in the CWnd destructor the
        // overrides of the derived pane classes are no longer reached.
        if (m_pPanes[i] && m_pPanes[i]->GetSafeHwnd())
            m_pPanes[i]->DestroyWindow();
        delete m_pPanes[i];
        m_pPanes[i] = nullptr;
    }
    m_pOutputView = nullptr;
    m_pProjectView = nullptr;
    m_pSymbolLibrary = nullptr;
    m_pHardwareLibrary = nullptr;
    m_pCanLib = nullptr;
    m_pSheet = nullptr;
    if (m_PaneManager.IsCreated())
        m_PaneManager.GetWnd()->DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

// Gives a name that does not depend on the language: index 0 becomes PANE1, index 1 becomes PANE2.
// Saved layouts rely on these ids, so renumbering the positions would assign old layouts to the
// wrong panes.
CString CProjectMainFrame::GetPaneId(int position)
{
    CString id;
    id.Format(L"PANE%d", position + 1);
    return id;
}

// Without a host the text comes back unchanged, so the source texts are shown.
CString CProjectMainFrame::I_Translate(const CString& text) { return m_pHost ? m_pHost->Translate(text) : text; }

// Searches by the current caption, first among the docked panes and then among the floating ones.
// It follows that the captions must differ from one another in every language, and that a record
// is found only while its name matches the stored caption. Null means that the pane is placed
// nowhere, the position is out of range or the manager does not exist yet.
CSplitter::PANEINFO* CProjectMainFrame::FindPaneRecord(int position)
{
    if (position < 0 || position >= PANE_COUNT || !m_PaneManager.IsCreated())
        return nullptr;
    CString name = m_strPaneCaptions[position];
    if (CSplitter::PANEINFO* record = m_PaneManager.GetPaneByName(name))
        return record;
    if (CFloatingPane* floater = m_PaneManager.FindFloatingPane(name))
        return floater->GetPaneInfo();
    return nullptr;
}

// ---- Creation ------------------------------------------------------------

void CProjectMainFrame::CreatePanes()
{
    // Settings hold pointers under a name and a type name. Without settings or without this entry
    // the dialog keeps its default background.
    CNoxSettings* look =
        m_pSettings ? (CNoxSettings*)m_pSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
    if (look)
        SetDialogBkColor(look->Col_ClientBackground);
    // The frame registers itself before the factory runs, so that panes can already find it in the
    // settings while they are being created. The destructor withdraws the entry.
    if (m_pSettings) {
        RyVariant value;
        m_pSettings->Set(L"PaneManager", value.Set((void*)this, L"CProjectMainFrame"));
    }
    // All captions are filled before the first pane is made, since a stub takes its caption during
    // creation and the layout records are named after them.
    for (int i = 0; i < PANE_COUNT; ++i)
        m_strPaneCaptions[i] = I_Translate(kPaneCaptions[i]);
    for (int i = 0; i < PANE_COUNT; ++i) {
        // A pane that is already present is kept, along with its recorded size.
        if (m_pPanes[i])
            continue;
        CSize size(0, 0);
        m_pPanes[i] = m_pFactory->CreatePane(i + 1, *this, size);
        m_InitSizes[i] = size;
    }
    // A factory passed in by the caller may return other window types. The casts then give null,
    // and the frame skips the calls meant for that pane.
    m_pOutputView = dynamic_cast<CPaneOutputView*>(m_pPanes[PANE_OUTPUT]);
    m_pProjectView = dynamic_cast<CPaneProjectView*>(m_pPanes[PANE_SHEET]);
    m_pSymbolLibrary = dynamic_cast<CPaneSymbolLibrary*>(m_pPanes[PANE_SYMBOLS]);
    m_pHardwareLibrary = dynamic_cast<CPaneHardwareLibrary*>(m_pPanes[PANE_HARDWARE]);
    m_pCanLib = dynamic_cast<IProjectCanPane*>(m_pPanes[PANE_CAN]);
    // The generator's alerts land in the output pane.
    m_pOutput = m_pOutputView;

    InitPaneManager();
    I_FirstSubSplitter();
    // Holding Ctrl while the window opens bypasses the saved layout. GetKeyState reflects the
    // messages processed so far and GetAsyncKeyState the key at this moment; the bit 0x8000 means
    // pressed in both.
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) || (::GetAsyncKeyState(VK_CONTROL) & 0x8000);
    if (ctrl || !m_PaneManager.LoadLayout(LAYOUT_NAME)) {
        // With Ctrl held, LoadLayout was never called, so there is nothing to undo. Otherwise the
        // pane windows must move back to the frame first, or they would go down as children of the
        // splitters.
        if (!ctrl) {
            // A layout that failed half-way leaves nothing behind.
            for (int i = 0; i < PANE_COUNT; ++i)
                if (m_pPanes[i] && m_pPanes[i]->GetSafeHwnd()) {
                    m_pPanes[i]->ShowWindow(SW_HIDE);
                    m_pPanes[i]->SetParent(this);
                }
            m_PaneManager.CleanUp();
        }
        BuildDefaultLayout(true);
    }
    // A pane that the saved layout does not place stays out of sight.
    for (int i = 0; i < PANE_COUNT; ++i)
        if (m_pPanes[i] && m_pPanes[i]->GetSafeHwnd() && !FindPaneRecord(i))
            m_pPanes[i]->ShowWindow(SW_HIDE);
    m_PaneManager.Update();

    if (m_pSymbolLibrary)
        m_pSymbolLibrary->LoadLibrary(L"");
    // Runs after panes, pointers and layout are in place, because it refreshes the sheet, the
    // hardware pane and the CAN pane.
    NewProject(false);
    ShowWindow(SW_SHOW);
    SetTimer(AUTOSAVE_TIMER, AUTOSAVE_PERIOD_MS, nullptr);
}

void CProjectMainFrame::InitPaneManager()
{
    CRect rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Leaves a margin of 5 pixels on each side. OnSize counts on this when it subtracts 10 from
    // width and height.
    rect.DeflateRect(5, 5);
    m_PaneManager.SetSplitbarWidth(15);
    m_PaneManager.CreatePaneManager(this, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CSplitter::SPLITTER_HORZ, rect,
                                    PANEMANAGER_ID, L"PaneManager");
    // EVT_SPLITCHANGED is added to the filter because OnPaneManagerNotify uses it to lower the
    // panes' minimum sizes.
    m_PaneManager.SetNotificationFilter(this, PANEMANAGER_EVENTS | CSplitter::EVT_SPLITCHANGED, WM_PANEMANAGER_NOTIFY);
}

// Returns the splitter nested in the root's first pane and inserts it when it is missing, for
// instance after CleanUp. The default layout is built inside it and not in the root, where
// SetShare has no effect.
CSplitter* CProjectMainFrame::I_FirstSubSplitter()
{
    if (!m_PaneManager.IsCreated())
        return nullptr;
    CSplitter* sub = m_PaneManager.GetSubSplitter(CSplitter::PANE_1);
    if (!sub)
        sub = m_PaneManager.InsertSubSplitter(CSplitter::PANE_1, CSplitter::SPLITTER_HORZ, CSplitter::PANE_1, 50.0, 30);
    return sub;
}

// The panes open at their opening sizes (their records' minimums); once the
// user moves a split bar, they may shrink down to a few header heights in
// either direction.
int CProjectMainFrame::PaneMinimum() const
{
    return PANE_MIN_HEADERS * m_PaneManager.GetHeaderHeight();
}

// The opening size serves both as the floating size and as the minimum size; the minimum is
// lowered later, when a split bar moves. As a side effect the pane window is shown, which brings
// back panes that a layout reset has hidden.
CSplitter::PANEINFO CProjectMainFrame::MakePaneInfo(const CString& caption, bool header, bool closeButton,
                                                       bool tabTarget, bool resizable, CWnd* wnd, int width,
                                                       int height)
{
    CSplitter::PANEINFO info;
    info.strName = caption;
    info.bHeader = header;
    info.bCloseButton = closeButton;
    info.bTabTarget = tabTarget;
    info.bResizable = resizable;
    info.pWnd = wnd;
    info.nFloatingWidth = width;
    info.nFloatingHeight = height;
    info.nMinWidth = width;
    info.nMinHeight = height;
    if (wnd && wnd->GetSafeHwnd())
        wnd->ShowWindow(SW_SHOW);
    return info;
}

// Splits one pane of target and puts the pane at position into the new half. A missing target or
// pane makes the call do nothing, so a pane that failed to create simply leaves its place out of
// the layout.
void CProjectMainFrame::I_DockPane(int position, CSplitter* target, CSplitter::PaneIdentifier pane,
                                             CSplitter::PanePosition where)
{
    if (!target || !m_pPanes[position])
        return;
    CSplitter::PANEINFO info = MakePaneInfo(m_strPaneCaptions[position], true, false, true, true, m_pPanes[position],
                                            m_InitSizes[position].cx, m_InitSizes[position].cy);
    // The pane lands where a floating pane dropped there would land: a new
    // sub-splitter in that pane, split the way of the docking position,
    // holds the old content and the new pane. The floating window itself
    // is left out: showing it and taking it down again only cost time
    // (on a display without a window manager, seconds per pane).
    const bool stacked = where == CSplitter::POS_TOP || where == CSplitter::POS_BOTTOM;
    // Decides which half the new pane takes. For POS_BOTTOM the halves are stacked, the old
    // content goes to PANE_1 and the new pane to PANE_2; for POS_LEFT they lie side by side, the
    // old content goes to PANE_2 and the new pane to PANE_1.
    const bool newFirst = where == CSplitter::POS_TOP || where == CSplitter::POS_LEFT;
    CSplitter* sub = target->InsertSubSplitter(pane, stacked ? CSplitter::SPLITTER_VERT : CSplitter::SPLITTER_HORZ,
                                               newFirst ? CSplitter::PANE_2 : CSplitter::PANE_1, 50.0,
                                               target->GetMinPanePixel());
    if (sub)
        sub->SetPaneInfo(newFirst ? CSplitter::PANE_1 : CSplitter::PANE_2, &info);
    target->Update();
}

// With full set to false this just makes sure that the first sub-splitter exists. Otherwise it
// fills that splitter with the symbols on the left and the sheet on the right, then splits both
// sides further by docking. Each docking wraps the existing content in a new splitter, which is
// why the code fetches the nested splitter again after every I_DockPane.
void CProjectMainFrame::BuildDefaultLayout(bool full)
{
    CSplitter* sub = I_FirstSubSplitter();
    if (!full || !sub)
        return;
    auto record = [this](int position) {
        return MakePaneInfo(m_strPaneCaptions[position], true, false, true, true, m_pPanes[position],
                            m_InitSizes[position].cx, m_InitSizes[position].cy);
    };
    CSplitter::PANEINFO symbols = record(PANE_SYMBOLS);
    sub->SetPaneInfo(CSplitter::PANE_1, &symbols);
    if (!IsRoot(sub)) {
        sub->SetMinPanePixel2(400);
        sub->Update();
    }
    CSplitter::PANEINFO sheet = record(PANE_SHEET);
    sub->SetPaneInfo(CSplitter::PANE_2, &sheet);

    // Properties right of the sheet, the output under the sheet.
    I_DockPane(PANE_PROPERTIES, sub, CSplitter::PANE_2, CSplitter::POS_RIGHT);
    // PANE_2 held the sheet until now; after docking it holds a splitter with the sheet first and
    // the properties second, so 80 percent goes to the sheet's side.
    CSplitter* right = sub->GetSubSplitter(CSplitter::PANE_2);
    SetShare(right, 80.0);
    if (right) {
        I_DockPane(PANE_OUTPUT, right, CSplitter::PANE_1, CSplitter::POS_BOTTOM);
        SetShare(right->GetSubSplitter(CSplitter::PANE_1), 80.0);
    }
    // Hardware under the symbol library, the CAN pane under the hardware.
    I_DockPane(PANE_HARDWARE, sub, CSplitter::PANE_1, CSplitter::POS_BOTTOM);
    if (CSplitter* left = sub->GetSubSplitter(CSplitter::PANE_1)) {
        I_DockPane(PANE_CAN, left, CSplitter::PANE_2, CSplitter::POS_BOTTOM);
        // This innermost splitter has the hardware on top with 35 percent and the CAN pane below
        // with 65.
        SetShare(left->GetSubSplitter(CSplitter::PANE_2), 35.0);
    }

    m_PaneManager.ShowPane(m_strPaneCaptions[PANE_SYMBOLS]);
    m_PaneManager.Update();
    // Gives the left column 10 percent. Ignoring split bars and minimum sizes, a width of 1000
    // becomes 100 for the left column and 900 for the right side, of which the sheet gets 720 and
    // the properties 180.
    SetShare(sub, 10.0);
    m_PaneManager.Update();
    sub->Update();
}

// Detaches the pane windows from their records, discards the splitters and builds the default
// layout. The windows themselves survive in m_pPanes, so a pane that the user has closed comes
// back too.
void CProjectMainFrame::ResetPaneLayout()
{
    for (int i = 0; i < PANE_COUNT; ++i) {
        CSplitter::PANEINFO* record = FindPaneRecord(i);
        if (record && record->pWnd) {
            if (record->pWnd->GetSafeHwnd()) {
                record->pWnd->ShowWindow(SW_HIDE);
                record->pWnd->SetParent(this);
            }
            // The record must let go of the window before CleanUp, since the same window is put
            // into a new record right afterwards.
            record->pWnd = nullptr;
        }
    }
    m_PaneManager.CleanUp();
    BuildDefaultLayout(true);
}

// ---- Pane manager notifications ------------------------------------------

LRESULT CProjectMainFrame::OnPaneManagerNotify(WPARAM event, LPARAM record)
{
    switch (event) {
    case CSplitter::EVT_SPLITCHANGED: {
        bool lowered = false;
        // With a minimum of 60, a record of 320 by 200 drops to 60 by 60 at the first move of a
        // split bar. Later moves find nothing above 60, so the costly new layout of the tree runs
        // once and not at each move.
        const int minimum = PaneMinimum();
        for (int i = 0; i < PANE_COUNT; ++i) {
            CSplitter::PANEINFO* info = FindPaneRecord(i);
            if (info && (info->nMinWidth > minimum || info->nMinHeight > minimum)) {
                info->nMinWidth = info->nMinHeight = minimum;
                lowered = true;
            }
        }
        if (lowered)
            RelayoutTree(m_PaneManager.GetSubSplitter(CSplitter::PANE_1));
        return 0;
    }
    case CSplitter::EVT_DRAWSPLITBAR: {
        auto* info = reinterpret_cast<CSplitter::SplitterDrawInfo*>(record);
        // An empty area is left unhandled; bHandled is set only when something has been painted.
        if (info && info->pDC && info->rcArea.Width() != 0 && info->rcArea.Height() != 0) {
            CNoxSettings* look =
                m_pSettings ? (CNoxSettings*)m_pSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
            info->pDC->FillSolidRect(&info->rcArea, look ? look->Col_MainBackground : ::GetSysColor(COLOR_3DFACE));
            info->bHandled = true;
        }
        return 0;
    }
    case CSplitter::EVT_DRAWEMPTYPANE: {
        auto* info = reinterpret_cast<CSplitter::SplitterDrawInfo*>(record);
        if (!info || !info->pDC)
            return 0;
        CDC* dc = info->pDC;
        dc->FillSolidRect(&info->rcArea, kEmptyAreaColour);
        CFont font;
        // The sixth argument, TRUE, makes this font italic.
        font.CreateFont(-12, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        CFont* old = dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        CString text = I_Translate(L"\n\n\n\nDies ist der Arbeitsbereich\n\nZiehen Sie die abgedockten "
                                   L"Ansichtsfenster hierher, um diese wieder anzudocken.");
        CRect r = info->rcArea;
        // DT_VCENTER works only together with DT_SINGLELINE, so for this text of several lines it
        // is the four leading line breaks that move it down from the top edge.
        dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
        dc->SelectObject(old);
        info->bHandled = true;
        return 0;
    }
    case CSplitter::EVT_DRAWHEADER:
        DrawPaneHeader(reinterpret_cast<CSplitter::SplitterDrawInfo*>(record));
        return 0;
    case CSplitter::EVT_UNDOCKED:
    case CSplitter::EVT_BEFOREDOCK:
        ::Sleep(0);
        return 0;
    case CSplitter::EVT_PANEWANTED:
        ResolvePane(reinterpret_cast<CSplitter::PANEINFO*>(record));
        return 0;
    // The record drops its window, but m_pPanes keeps owning it, so ResetPaneLayout can show the
    // pane again.
    case CSplitter::EVT_CLOSEPANE:
        if (auto* info = reinterpret_cast<CSplitter::PANEINFO*>(record))
            info->pWnd = nullptr;
        return 1;
    }
    return 0;
}

// Fills a record with the window that belongs to its name. Both the current caption and the fixed
// id match: PANE2 leads to index 1, gets that pane's window and is renamed to its translated
// caption, so that FindPaneRecord can find it from then on. For an unknown name only bTabTarget is
// set.
void CProjectMainFrame::ResolvePane(CSplitter::PANEINFO* info)
{
    if (!info)
        return;
    info->bTabTarget = true;
    for (int i = 0; i < PANE_COUNT; ++i) {
        if (info->strName != m_strPaneCaptions[i] && info->strName != GetPaneId(i))
            continue;
        info->strName = m_strPaneCaptions[i];
        info->pWnd = m_pPanes[i];
        // The opening sizes replace whatever sizes the record had, so the minimums start high
        // again until a split bar is moved.
        info->nFloatingWidth = m_InitSizes[i].cx;
        info->nFloatingHeight = m_InitSizes[i].cy;
        info->nMinWidth = m_InitSizes[i].cx;
        info->nMinHeight = m_InitSizes[i].cy;
        return;
    }
}

void CProjectMainFrame::DrawPaneHeader(CSplitter::SplitterDrawInfo* info)
{
    if (!info || !info->pDC)
        return;
    CDC* dc = info->pDC;
    CRect header = info->rcArea;
    dc->FillSolidRect(&header, kHeaderColour);
    CBrush black(RGB(0, 0, 0));
    // The frame is drawn after the fill, which would otherwise cover it.
    dc->FrameRect(&header, &black);
    CFont font;
    font.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kHeaderTextColour);
    dc->TextOut(header.left + 6, header.top + 2, info->strTitle);
    dc->SelectObject(old);
    // The cross is inset by 2 pixels, which keeps it clear of the black frame around the button.
    if (info->bCloseButton) {
        CRect close = info->rcClose;
        dc->FillSolidRect(&close, kCloseButtonColour);
        dc->FrameRect(&close, &black);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(close.left + 2, close.top + 2);
        dc->LineTo(close.right - 2, close.bottom - 2);
        dc->MoveTo(close.right - 2, close.top + 2);
        dc->LineTo(close.left + 2, close.bottom - 2);
        dc->SelectObject(oldPen);
    }
    info->bHandled = true;
}

void CProjectMainFrame::TranslatePaneCaptions()
{
    // The logic sheet translates its own texts and tabs.
    if (m_pProjectView && m_pProjectView->GetSafeHwnd())
        m_pProjectView->TranslatePane();
    // So does the property grid's title line.
    if (auto* properties = dynamic_cast<CPanePropertyView*>(m_pPanes[PANE_PROPERTIES]))
        properties->m_Grid.TranslateHeader();
    // All records are looked up before any caption changes, because the lookup goes by the old
    // caption. Searching inside the second loop could also hit a pane that has already been
    // renamed.
    CSplitter::PANEINFO* records[PANE_COUNT];
    for (int i = 0; i < PANE_COUNT; ++i)
        records[i] = FindPaneRecord(i);
    for (int i = 0; i < PANE_COUNT; ++i) {
        m_strPaneCaptions[i] = I_Translate(kPaneCaptions[i]);
        if (records[i])
            records[i]->strName = m_strPaneCaptions[i];
        if (auto* stub = dynamic_cast<CProjectPaneStub*>(m_pPanes[i]))
            stub->SetWindowText(m_strPaneCaptions[i]);
    }
    if (m_pHardwareLibrary)
        m_pHardwareLibrary->TranslateGroups();
    // The CAN pane titles its groups and its button anew.
    if (m_pCanLib)
        m_pCanLib->Retranslate();
    // A frame without a window ends here; its captions and CAN pane have been updated, but there
    // are no headers to draw.
    if (!m_PaneManager.IsCreated())
        return;
    // The headers show the record names, so the manager, the first sub-splitter and the two
    // splitters directly inside it are redrawn.
    m_PaneManager.ForceRender();
    if (CSplitter* sub = m_PaneManager.GetSubSplitter(CSplitter::PANE_1)) {
        sub->Redraw();
        for (int i = 0; i < 2; ++i)
            if (CSplitter* inner = sub->GetSubSplitter((CSplitter::PaneIdentifier)i))
                inner->Redraw();
    }
}

// ---- Messages ------------------------------------------------------------

void CProjectMainFrame::OnPaint()
{
    // The pane manager covers the window; nothing to paint here.
    ValidateRect(nullptr);
}

void CProjectMainFrame::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // A size message can arrive during Create, before the manager exists. Afterwards the manager
    // keeps its origin and takes the client size less both margins: 800 by 600 gives 790 by 590.
    if (m_PaneManager.IsCreated())
        ::SetWindowPos(m_PaneManager.GetHwnd(), nullptr, 0, 0, cx - 10, cy - 10,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CProjectMainFrame::OnTimer(UINT_PTR id)
{
    // The timer merely passes the request on; without a host no autosave takes place.
    if (id == AUTOSAVE_TIMER) {
        if (m_pHost)
            m_pHost->AutosaveProject();
        return;
    }
    CColorBkDialog::OnTimer(id);
}

// ---- The model's window side ---------------------------------------------

void CProjectMainFrame::SheetResetPages()
{
    if (m_pProjectView)
        m_pProjectView->ResetPages();
}

void CProjectMainFrame::SheetRedraw(bool reroute)
{
    if (m_pProjectView)
        m_pProjectView->Redraw(reroute);
}

void CProjectMainFrame::SheetClearPropertyView()
{
    if (m_pProjectView)
        m_pProjectView->ClearPropertyView();
}

// The helper lives just for this call. If it changes symbols, its OnSheetChanged hook redraws the
// sheet through the frame.
void CProjectMainFrame::SetCanMsgProperties() { CFrameBusSync(*this).SetCanMsgProperties(); }

void CProjectMainFrame::SetJ1939MsgProperties() { CFrameBusSync(*this).SetJ1939MsgProperties(); }

void CProjectMainFrame::SetCanOpenProperties() { CFrameBusSync(*this).SetCanOpenProperties(); }

// The storage calls back through the CFrameStorage hooks, so the panes are refreshed from there
// and not here.
bool CProjectMainFrame::LoadProject(CString path) { return m_pStorage->LoadProject(path); }

bool CProjectMainFrame::SaveProject(CString path, bool addToMru, bool asCopy)
{
    return m_pStorage->SaveProject(path, addToMru, asCopy);
}

bool CProjectMainFrame::RestoreBackup(const CString& projectFile, const CString& backupPath)
{
    return m_pStorage->RestoreBackup(projectFile, backupPath);
}

CString CProjectMainFrame::GetLastSaveError() const { return m_pStorage->GetLastError(); }

// The property view is cleared first, so that it does not keep showing a symbol that the model is
// about to drop. The pages are reset afterwards, when the model is empty.
void CProjectMainFrame::ClearProject()
{
    SheetClearPropertyView();
    CProjectMainFrameModel::ClearProject();
    SheetResetPages();
}

void CProjectMainFrame::HardwareRefresh()
{
    if (m_pHardwareLibrary)
        m_pHardwareLibrary->RefreshHardware();
}

void CProjectMainFrame::HardwareRefreshLockMarks()
{
    if (m_pHardwareLibrary)
        m_pHardwareLibrary->RefreshLockMarks();
}

// The lock marks follow the symbol index, so refreshing them here spares callers a separate step.
void CProjectMainFrame::RebuildSymbolIndex()
{
    CProjectMainFrameModel::RebuildSymbolIndex();
    HardwareRefreshLockMarks();
}

// Replaces the current project with an empty one and refreshes the panes. It asks nothing about
// unsaved changes, so a caller that wants to keep them must save first.
void CProjectMainFrame::NewProject(bool askInfo)
{
    m_bLoaded = false;
    m_bModified = false;
    m_SymbolIndex.RemoveAll();
    ClearProject();
    m_strProjectPath.Empty();
    RebuildSymbolIndex();
    SheetResetPages();
    UpdateMainCaption(L"");
    ClearSnapshots();
    SheetRedraw(false);
    HardwareRefresh();
    HardwareRefreshLockMarks();
    CanFillTree();
    // The dialog opens on the project that is already empty; cancelling it does not bring the old
    // one back. If the user changes something, the new project counts as modified.
    if (askInfo)
        EditProjectInfo();
    m_bCompiled = false;
}

void CProjectMainFrame::RunProjectInfoDialog(int& result, PROJECTINFO_RESULT& info)
{
    result = CProjectInfoDialog::Run(m_Project.info, m_Project.history, m_Project.config, this, info.bModified,
                                     info.bHardwareChanged, info.bBusChanged);
}

void CProjectMainFrame::EditProjectInfo()
{
    // Starting from IDCANCEL means that a result left unset is treated as a cancelled dialog.
    int result = IDCANCEL;
    PROJECTINFO_RESULT info;
    RunProjectInfoDialog(result, info);
    if (result != IDOK)
        return;
    if (info.bModified) {
        m_bModified = true;
        m_bCompiled = false;
    }
    if (info.bHardwareChanged) {
        HardwareRefresh();
        // Deleting template symbols also empties the undo stack.
        RemoveTemplateSymbols();
        // The index is rebuilt after the template symbols are gone, so that it matches the
        // remaining ones; this also refreshes the lock marks.
        RebuildSymbolIndex();
        SheetRedraw(false);
    }
    if (info.bBusChanged) {
        CanFillTree();
        RemoveForeignBusSymbols();
        SheetRedraw(false);
    }
    // Applied after every OK, whichever flags are set, and it also redraws the CAN pane.
    SetGlobalProgId(m_Project.config.ProgId);
}

// Joins the application name, a colon and the path. NewProject passes an empty path, which leaves
// just the name and the colon.
void CProjectMainFrame::UpdateMainCaption(CString path)
{
    if (m_pHost)
        m_pHost->SetMainCaption(m_pHost->GetAppName() + L": " + path);
}

void CProjectMainFrame::SetGlobalProgId(int progId)
{
    // Stored before the redraw, so that the CAN pane can already read the new value while
    // painting.
    m_nGlobalProgId = progId;
    CanRedraw();
}

void CProjectMainFrame::CanFillTree()
{
    if (m_pCanLib)
        m_pCanLib->FillTree();
}

void CProjectMainFrame::CanRedraw()
{
    if (m_pCanLib)
        m_pCanLib->Redraw();
}
