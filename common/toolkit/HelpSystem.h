// CHelpSystem: the help window and the reader of its ".qhf" help files.
//
// A help file is 8-bit text, one line per line feed (CR dropped): lines
// starting with ";" are comments, lines starting with "#" are directives
// ("#FORMAT: name=value", "#ENTRY: parent:id:title", "#ENDENTRY"), every
// other line is text of the current topic. A topic is hung into the tree
// when its ENDENTRY is read: under the root for parent 0, else under the
// topic with that id that ended earlier; topics with an unknown parent are
// dropped. Each FORMAT name in a topic's text becomes BEL + value + BEL, a
// run tag of the formatted-text editor, and tabs become four blanks.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "ColorBkDialog.h"
#include "NoxPaneManager.h"
#include "NoxSettings.h"
#include "ListGrid.h"
#include "NoxEdit.h"

// The text view of the help window: the framework's formatted-text editor
// over the whole window.
class CMN_API CHelpPresenter : public CWnd
{
public:
    CHelpPresenter();
    ~CHelpPresenter() override;

    void SetBkColor(COLORREF colour) { m_crBackground = colour; }
    COLORREF GetBkColor() const { return m_crBackground; }
    // Creates the editor once.
    void Init();
    // The text with its run tags; shown from the top.
    void SetContent(CString text);
    CNoxEdit* GetEditor() { return &m_Edit; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSize(UINT type, int cx, int cy);

    COLORREF m_crBackground;
    CNoxEdit m_Edit;
};

class CMN_API CHelpSystem : public CColorBkDialog
{
    DECLARE_DYNAMIC(CHelpSystem)
public:
    enum
    {
        IDD = 1045,
    };

    // One topic: its children are owned and deleted with it.
    class CMN_API CTopic
    {
    public:
        CTopic();
        ~CTopic();
        CTopic(const CTopic&) = delete;
        CTopic& operator=(const CTopic&) = delete;

        CTopic* AddChild();
        void RemoveAll();
        // This topic or one below it, the children searched last to first.
        CTopic* FindById(int id);
        CTopic* FindByTitle(CString title);
        // By title; topics with equal titles keep their order.
        void SortChildren(bool ascending);

        CString m_sTitle;
        CString m_sText;
        int m_nId;
        CNoxArray<CTopic*> m_Children;
    };

    // One format definition while a file is read: the replacement is the
    // value enclosed in two BEL characters.
    struct TFORM
    {
        CString sName;
        CString sReplacement;
    };

    explicit CHelpSystem(CWnd* parent = nullptr);
    ~CHelpSystem() override;
    CHelpSystem(const CHelpSystem&) = delete;
    CHelpSystem& operator=(const CHelpSystem&) = delete;

    // Replaces the topic tree by the file's; false (and an empty tree) for an
    // empty path or a file that cannot be read.
    bool LoadFromFile(CString path);
    // A new, empty top-level topic.
    CTopic* AddEntry();
    void Reset();
    CTopic* GetRoot() { return &m_Root; }

    // Settings; set them before Start.
    void SetTitle(CString title) { m_sTitle = title; }
    void SetEntryTopic(CString title) { m_sEntryTopic = title; }
    void SetTopicHeader(CString header) { m_sTopicHeader = header; }
    void SetEntryId(int id) { m_nEntryId = id; }
    // Shows the window modally; its result.
    int Start();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnCancel() override;
    CListGrid* GetTopicGrid() { return &m_TopicGrid; }
    CHelpPresenter* GetContentView() { return &m_Content; }

    enum
    {
        NO_ENTRY_ID = -999999,
        TOPIC_GRID_ID = 80000,
        PANE_MANAGER_ID = 80450,
        CONTENT_ID = 8001,
    };

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg LRESULT SplitterNotification(WPARAM event, LPARAM data);
    afx_msg LRESULT GridLButtonDown(WPARAM wParam, LPARAM event);
    afx_msg LRESULT GridKeyInput(WPARAM wParam, LPARAM event);
    afx_msg LRESULT OnLayoutShown(WPARAM wParam, LPARAM lParam);

    // The topic tree into the grid, every topic collapsed.
    void I_AddEntries();
    void I_ResizePanes();
    void I_DrawSplitter(CSplitter::SplitterDrawInfo* info);
    void I_ShowTopic(CTopic* topic);

    CNoxSettings m_Look;
    CString m_sTitle;
    CString m_sEntryTopic;
    CString m_sTopicHeader;
    CNoxPaneManager m_PaneManager;
    CListGrid m_TopicGrid;
    CHelpPresenter m_Content;
    CTopic m_Root;
    int m_nEntryId;
};
