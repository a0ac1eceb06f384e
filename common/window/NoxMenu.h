// CNoxMenu: the owner-drawn menu bar in the header of the application frame.
// Top-level items are cells of an icon above a text, side by side; a chosen
// command is posted to the frame's host as WM_COMMAND with the item's id.
#pragma once
#include "CmnDefs.h"
#include <vector>

class CNoxMainAppWindow;
class CNoxSettings;

class CMN_API CNoxMenu
{
public:
    // One entry of the bar or of a popup. Every item owns its icon, its
    // grayed icon and its background bitmap: a copy takes its own copies of
    // them (the grayed icon is made again on demand), so the application
    // can build items on its stack, hand them over by value and end them.
    class CMN_API CNoxMenuItem
    {
    public:
        CNoxMenuItem();
        CNoxMenuItem(const CNoxMenuItem& other);
        CNoxMenuItem(CNoxMenuItem&& other) noexcept;
        CNoxMenuItem& operator=(const CNoxMenuItem& other);
        CNoxMenuItem& operator=(CNoxMenuItem&& other) noexcept;
        ~CNoxMenuItem();

        // The grayed icon, made from the icon on first need and kept.
        HICON GetGrayedIcon();

        CString csText;
        UINT nID;
        bool bStretchBackground;
        bool bStretchSideBitmap;
        bool bEnabled;
        bool bSeparator;
        bool bBuildBackground;
        bool bChecked;
        HICON hIcon;               // owned
        CBitmap* pSideBitmap;      // not owned
        CBitmap* pBackgroundBitmap; // owned
        CRect rcCell;
        int nState; // STATE_HOT, STATE_DISABLED
        CWnd* pClientWnd;  // not owned
        int nImageIndex;
        // The negative id under which the application keeps the text of a
        // submenu header for translation (0: none).
        int nTextID;
        CBitmap* pImageStrip; // not owned
        HICON hGrayedIcon;    // owned
        std::vector<CNoxMenuItem> SubItems;

    private:
        void I_Release();
        void I_CopyFrom(const CNoxMenuItem& other);
        void I_TakeFrom(CNoxMenuItem& other);
    };

    // A popup window that shows the sub-items of one item; it opens a child
    // popup for a hot row with sub-items of its own.
    class CMN_API CNoxMenuPopup : public CWnd
    {
    public:
        CNoxMenuPopup(CNoxMenuItem* item, CNoxMainAppWindow* frame, CFont* font, CNoxSettings* settings,
                      int parentWidth, CPoint screen);
        ~CNoxMenuPopup() override;
        CNoxMenuPopup(const CNoxMenuPopup&) = delete;
        CNoxMenuPopup& operator=(const CNoxMenuPopup&) = delete;

        // Paints the popup and then its child popups through client DCs.
        void Repaint();
        CNoxMenuItem* GetItem() { return m_pItem; }
        CNoxMenuPopup* GetChild() { return m_pChild; }
        int GetHotRow() const { return m_Hot; }
        CRect GetRowRect(int row) const;
        int GetRowCount() const { return (int)m_Rows.size(); }
        CRect GetPopupRect() const { return m_WindowRect; }
        CPoint GetScreenPos() const { return CPoint(m_x, m_y); }
        // Whether the screen point lies in this popup or one of its children.
        bool ContainsScreenPoint(POINT screen);

        // The row the keyboard made hot (-1: the pointer decides). It holds
        // until the pointer moves away from where it was at the key.
        void SetKeyRow(int row);
        int GetKeyRow() const { return m_KeyRow; }
        // Hands the hot rows of this popup and its children back to the pointer.
        void DropKeyRows();
        // The next row from the given one that can be hot, stepping by
        // step (+1 or -1) and wrapping; -1 when there is none.
        int NextRow(int from, int step) const;
        // The first row whose text has the mnemonic, -1 when none.
        int FindMnemonic(wchar_t mnemonic) const;
        // Opens the popup of the row's sub-items with its first row hot.
        void OpenChild(int row);
        void CloseChild();
        // The popup that shows the given child popup: this one or one of its children.
        CNoxMenuPopup* FindParentOf(CNoxMenuPopup* child);

    protected:
        DECLARE_MESSAGE_MAP()
        afx_msg void OnPaint();

    private:
        void Paint(CDC* dc);
        void BuildBackground();

        CNoxMenuItem* m_pItem;
        CNoxMainAppWindow* m_pFrame;
        int m_x;
        int m_y;
        CFont* m_pFont;
        std::vector<CRect> m_Rows;
        int m_TextX;
        int m_SideWidth;
        int m_Hot;
        CRect m_WindowRect;
        CNoxSettings* m_pSettings;
        CNoxMenuPopup* m_pChild;
        int m_KeyRow;
        POINT m_KeyCursor;
    };

    enum
    {
        STATE_HOT = 1,
        STATE_DISABLED = 4,
        CELL_WIDTH = 64,
        TEXT_OFFSET = 32,
        MSG_ITEMSTATE = 0x7FF0,
    };

    CNoxMenu();
    ~CNoxMenu();
    CNoxMenu(const CNoxMenu&) = delete;
    CNoxMenu& operator=(const CNoxMenu&) = delete;

    void Init(CNoxMainAppWindow* frame);
    void SetMenuRect(CRect bar) { m_BarRect = bar; }
    CRect GetMenuRect() const { return m_BarRect; }

    void AddMenuItem(CNoxMenuItem item);
    int GetItemCount() const { return (int)m_Items.size(); }
    CNoxMenuItem* GetMenuItem(int index);
    void DeleteItem(int index);
    CNoxMenuItem* GetItemByID(UINT id);
    bool EnableItem(UINT id, bool enable);
    bool IsItemEnabled(UINT id);
    void CheckItem(UINT id, bool check);
    bool IsItemChecked(UINT id);
    CString GetItemText(UINT id);
    bool SetItemText(UINT id, CString text);
    bool SetItemIcon(UINT id, HICON icon);
    void SetMenuItemEnabled(int index, bool enable);
    void SetCurSelection(int index);
    int GetCurSelection() const { return m_CurSel; }
    void SetKeepSelectedItemHighlighted(bool keep) { m_bKeepSelected = keep; }
    void SetResizeAttachedWindows(bool resize) { m_bResizeAttached = resize; }
    bool IsPopupOpen() const { return m_pPopup != nullptr; }
    CNoxMenuPopup* GetPopup() { return m_pPopup; }
    // Destroys and deletes the open popup window.
    void Close();

    // Draws the bar into dc at the bar rectangle (a client DC of the frame
    // when dc is null).
    void Update(CDC* dc);
    // Modes: 0 moved over the frame, 1 left button pressed, 2 released,
    // 7 moved (from the mouse hook), 8 remove the hook. The point is in
    // frame coordinates.
    int HandleMouse(CPoint point, DWORD mode);
    void UpdateMainWndClient(CRect client);
    // What a top-level item shows on the bar: its icon and its text, relative
    // to the bar (empty for an item not drawn). While a popup is open, a move
    // switches to another item's popup only over this, and not while the
    // pointer heads from the open item into its popup.
    CRect GetTitleArea(int index) const;

    // The keyboard, as a Windows menu bar takes it: Alt with the mnemonic of
    // an item ("&" in its text) opens it, Alt alone and F10 select the bar,
    // the arrows move, Enter takes, Escape closes one level. Returns whether
    // the key was used up. The menu's window host sees the keys of its
    // thread through a keyboard hook while it is the active window.
    bool HandleKey(UINT virtualKey, bool altDown);
    // The top-level item the keyboard selected (-1: the bar is not selected).
    int GetKeyItem() const { return m_nKeyItem; }
    bool IsKeyboardActive() const { return m_nKeyItem >= 0 || m_pPopup != nullptr; }
    // The upper-case letter after the first single "&" of a text, or 0.
    static wchar_t GetMnemonic(const CString& text);

    static void DrawGradient(CDC* dc, CRect rect, bool vertical, COLORREF from, COLORREF to);
    static HICON GrayIcon(HICON icon);

private:
    void Render(CDC* dc);
    void ShowSelectedRefWnd();
    static CNoxMenuItem* I_Find(std::vector<CNoxMenuItem>& items, UINT id);
    void PopupMenu(CPoint screen);
    int I_ChosenCommand();
    void I_RemoveHook();
    void I_PostCommand(UINT id);
    static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    // Opens the popup of a top-level item (with its first row hot when
    // opened by a key).
    void I_OpenPopup(int index, bool byKey);
    // Closes the popups, removes the mouse hook and leaves the keyboard selection.
    void I_CloseAll();
    void I_TakeRow(CNoxMenuPopup* popup, int row);
    int I_NextBarItem(int from, int step) const;
    int I_FindBarMnemonic(wchar_t mnemonic) const;
    // Whether the keys of the thread are meant for this menu's window.
    bool I_HostIsActive() const;
    // Whether a move from the last one to point heads into the open popup.
    bool I_HeadsIntoPopup(CPoint point) const;

    CRect m_BarRect;
    std::vector<CNoxMenuItem> m_Items;
    CNoxMainAppWindow* m_pFrame;
    CNoxSettings* m_pSettings;
    int m_CellWidth;
    int m_TextOffset;
    int m_CurSel;
    int m_OpenIndex;
    CFont m_Font;
    HHOOK m_hHook;
    DWORD m_LastClickTick;
    CNoxMenuPopup* m_pPopup; // owned
    bool m_bKeepSelected;
    bool m_bResizeAttached;
    int m_nKeyItem;
    std::vector<CRect> m_TitleAreas; // per top-level item, as last drawn
    CPoint m_LastMove;               // of the last move from the hook
    bool m_bLastMove;
};
