// CNoxWindow: the base window of the library's own window layer. It wraps
// one Win32 window that it registers and creates itself (8-bit class and
// window functions, wide messages), routes every message to the 50 virtual
// EventHandler_ operations below, and owns the controls a dialog template
// created in it, their bitmaps and icons, its two framework scroll bars and
// its worker threads. The object must outlive its window.
#pragma once
#include "NoxCanvas.h"
#include "NoxMouseEvent.h"
#include "NoxNotification.h"
#include <atomic>

class CNoxScrollbar;
class CNoxMessageBoxExtraInfo;

// Notification callback: true consumes the notification (nothing is sent).
typedef bool (*NoxNotificationCallback)(NoxNotification* record, void* value);

class CMN_API CNoxWindow : public CNoxObject
{
public:
    // The 29 look colours, addressed by position.
    struct CMN_API ThemeSettings
    {
        enum { COUNT = 29 };
        COLORREF Colors[COUNT];
        ThemeSettings();
        COLORREF& operator[](int i) { return Colors[i]; }
        COLORREF Get(int i) const { return (i >= 0 && i < COUNT) ? Colors[i] : 0; }
    };

    struct KeyEvent
    {
        DWORD nChar;
        DWORD nVirtKey;
        WORD nRepeat;
        BYTE nScanCode;
        bool bExtended;
        bool bContext;
        bool bPrevState;
        bool bTransition;
        bool bDown;
        bool bSystem;
    };

    struct HotKeyEvent
    {
        WORD nID;
        bool bAlt;
        bool bCtrl;
        bool bShift;
        bool bWin;
    };

    struct ScrollEvent
    {
        WORD nPos;
        WORD nRequest;
        HWND hBar;
        CNoxScrollbar* pBar;
    };

    struct ScrollInfo
    {
        int nMin;
        int nMax;
        int nPage;
        int nStep;
        int nPos;
        ScrollInfo() : nMin(0), nMax(100), nPage(100), nStep(10), nPos(0) {}
    };

    struct PrintEvent
    {
        CNoxCanvas Canvas; // borrows the DC of wParam
        bool bCheckVisible;
        bool bChildren;
        bool bClient;
        bool bEraseBackground;
        bool bNonClient;
        bool bOwned;
    };

    // How the window follows its parent's size: move and grow in percent.
    struct DynParam
    {
        CNoxPoint Move;
        CNoxPoint Grow;
    };

    // One worker thread. The record keeps its address while the thread
    // runs (the thread works on it); the two flags are shared with it.
    struct WTINFO
    {
        CNoxWindow* pWindow;
        UINT nInterval;
        UINT nID;
        unsigned long long nCounter;
        unsigned long long nLimit;
        HANDLE hThread;
        // Set by EndThread: the worker wakes from its wait and ends.
        HANDLE hStop;
        DWORD dwThreadID;
        bool bPeriodic;
        std::atomic<bool> bRunning;
        std::atomic<bool> bFinished;
    };

    enum DialogFlags : DWORD
    {
        DLGF_DIALOGMODE = 0x1,
        DLGF_TABTOPARENT = 0x2,
        DLGF_CHECKBOXSELECTED = 0x4,
    };

    CNoxWindow();
    CNoxWindow(const CNoxWindow& other);
    CNoxWindow& operator=(const CNoxWindow& other);

    // ---- The 50 virtual operations, in slot order ----
    CNoxString ToString() override;
    CNoxString GetClass() override;
    virtual ~CNoxWindow();
    virtual bool Create(CNoxString title, CNoxRect rect, DWORD style, HWND parent, DWORD id, DWORD exStyle,
                        CNoxFont* font, CNoxString className, HINSTANCE instance, void* userData);
    virtual bool PreProcessMessage(MSG* msg, LRESULT& result);
    virtual bool Destroy();
    virtual void EventHandler_Mouse(CNoxMouseEvent& event);
    virtual bool EventHandler_Timer(UINT id);
    virtual bool EventHandler_MenuItem(UINT id);
    virtual bool EventHandler_ButtonClick(UINT id);
    virtual bool EventHandler_Accelerator(UINT id);
    virtual bool EventHandler_MenuCommand(UINT code, HWND control, UINT id);
    virtual bool EventHandler_Close();
    virtual void EventHandler_MonitorPower(bool on);
    virtual void EventHandler_ActivateScreensaver();
    virtual void EventHandler_Create();
    virtual bool EventHandler_Size(CNoxSize size);
    virtual bool EventHandler_Move(CNoxPoint pos);
    virtual bool EventHandler_ShowWindow(bool shown);
    virtual bool EventHandler_Activate(bool active, bool byClick, HWND other);
    virtual void EventHandler_Destroy();
    virtual void EventHandler_SetFocus(HWND previous);
    virtual void EventHandler_KillFocus(HWND next);
    virtual void EventHandler_EnableWindow(bool enabled);
    virtual bool EventHandler_SetText(CNoxString text);
    virtual void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update);
    virtual void EventHandler_Quit();
    virtual bool Eventhandler_EraseBackground(CNoxCanvas& canvas);
    virtual bool EventHandler_SetCursor(CNoxPoint pos, WORD hitTest);
    virtual void EventHandler_GetMinMaxInfo(MINMAXINFO* info);
    virtual void EventHandler_KeyEvent(KeyEvent& event);
    virtual bool EventHandler_InitDialog();
    virtual bool EventHandler_Scroll(ScrollEvent& event);
    virtual void EventHandler_EditCut();
    virtual void EventHandler_EditCopy();
    virtual void EventHandler_EditPaste();
    virtual bool EventHandler_EditUndo();
    virtual void EventHandler_HotKey(HotKeyEvent& event);
    virtual void EventHandler_Print(PrintEvent& event);
    virtual void EventHandler_Char(char ch);
    virtual void EventHandler_ContextMenu();
    virtual LRESULT EventHandler_UnhandledMessage(MSG& msg);
    virtual bool EventHandler_NoxEvent(NoxNotification& notification);
    virtual bool EventHandler_SetScrollbarPos(bool horizontal, CNoxScrollbar* bar);
    virtual void EventHandler_InitDialogCtrls();
    virtual void Eventhandler_DialogOK();
    virtual void Eventhandler_DialogCancel();
    virtual void EventHandler_Help(HELPINFO* info);
    virtual DWORD EventHandler_Thread(UINT id, unsigned long long counter, unsigned long long limit);

protected:
    virtual bool _I_GetConsumesTab();

public:
    // ---- Lifetime ----
    bool Attach(HWND hwnd);
    HWND Detach();
    HWND GetHWnd() const { return m_hWnd; }

    // ---- Plain operations ----
    void ShowWindow(bool show);
    void Minimize();
    void Maximize();
    void Normalize();
    bool IsVisible() const;
    bool IsEnabled() const;
    void EnableWindow(bool enable);
    void RedrawWindow();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    void SetStyle(DWORD style);
    void SetExStyle(DWORD style);
    void ModifyStyle(DWORD remove, DWORD add);
    void ModifyExStyle(DWORD remove, DWORD add);
    CNoxRect GetWindowRect(bool screen) const;
    CNoxRect GetClientRect(bool withoutBars) const;
    CNoxSize GetSize() const;
    void SetSize(CNoxSize size, bool redraw);
    void SetWindowPos(int x, int y);
    void SetWindowSize(int w, int h);
    void SetWindowPos(int x, int y, int w, int h);
    void SetWindowZOrder(HWND after);
    void SetTopMost(bool on);
    HWND SetActiveWindow();
    bool BringWindowToTop();
    void SetFocus();
    HWND GetParent() const;
    HWND SetParent(HWND parent);
    void ScreenToClient(CNoxPoint* p) const;
    void ClientToScreen(CNoxPoint* p) const;
    void ScreenToClient(CNoxRect* r) const;
    void ClientToScreen(CNoxRect* r) const;
    CNoxPoint GetCursorPos() const;
    void SetWindowTextW(CNoxString text);
    CNoxString GetWindowTextW() const;
    void SetFont(HFONT font);
    void SetFont(CNoxFont* font);
    HFONT GetFont() const { return m_hFont; }
    void SetCursor(HCURSOR cursor) { m_hCursor = cursor; }
    HCURSOR GetCursor() const { return m_hCursor; }
    void StartTimer(UINT id, DWORD ms);
    void StopTimer(UINT id);
    HWND SetCapture(bool forwardToBars);
    void ReleaseCapture();
    bool RegisterHotKey(int id, UINT modifiers, UINT key);
    bool SetWindowRegion(HRGN region);
    // A copy of the window's region (owned by the caller), null when it has none.
    HRGN GetWindowRegion() const;
    bool IsFocused(bool withChildren) const;
    void SetUserData(void* data) { m_pUserData = data; }
    void* GetUserData() const { return m_pUserData; }
    ThemeSettings* GetThemeSettings() { return &m_Theme; }
    int GetLastError() const { return (int)m_dwLastError; }
    CNoxString GetLastErrorString() const;
    void SetTabCtrl(bool on) { m_bTabStop = on; }
    bool IsTabCtrl() const { return m_bTabStop; }
    DynParam GetDynParameters() const { return m_Dyn; }
    void SetDynParameters(DynParam dyn) { m_Dyn = dyn; }
    void SetScaleParameter(CNoxPoint point, CNoxSize size);
    void SetNotificationCallback(void* function, void* value);
    CNoxScrollbar* GetScrollbar(bool horizontal) const { return horizontal ? m_pHScroll : m_pVScroll; }
    DWORD GetDialogFlags() const { return m_dwDialogFlags; }
    UINT GetDialogResult() const { return m_nDialogResult; }
    void SetDialogResult(UINT result) { m_nDialogResult = result; }

    // ---- Dialog templates and dialogs ----
    // Builds the content a template script describes on this window. A
    // statement with more values than its keyword takes is refused and
    // builds nothing; the last refusal ("Zeile <n>: ...") stays readable.
    void ContentFromTemplate(CNoxString script);
    CNoxString GetTemplateRefusal() const { return m_TemplateRefusal; }
    UINT RunModal(HWND parent, CNoxString title, CNoxRect rect, DWORD style, CNoxFont* font, CNoxString className,
                  HINSTANCE instance, void* userData, bool topMost);
    UINT RunDialog(HWND parent, CNoxPoint position, CNoxString script, UINT style, CNoxFont* font, bool topMost);
    void Center(HWND over, bool keepOnScreen);
    CNoxWindow* GetDlgitem(DWORD id);
    HWND GetPopupParent() const;
    void _I_ToggleButtons(HWND current, bool forward);
    // The framework message box (the library-wide MsgBox ends here).
    static UINT NoxMessageBox(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags,
                              CNoxMessageBoxExtraInfo* extra, bool topMost);
    UINT NoxMessageBox(CNoxString text, CNoxString caption, unsigned long long flags, CNoxMessageBoxExtraInfo* extra,
                       bool topMost);
    // ---- Worker threads ----
    // value: the interval in ms (periodic) or the number of calls (0 = no end).
    bool StartThread(UINT id, UINT value, bool periodic);
    bool EndThread(UINT id);

    // ---- Framework scroll bars (70001 along the bottom, 70002 at the right) ----
    bool SupplyScrollbar(bool horizontal, bool enable, ScrollInfo info, bool redraw);
    void EnableScrollbar(bool horizontal, bool enable);
    bool GetScrollbarEnabled(bool horizontal) const;
    bool IsScrollbarVisible(bool horizontal) const;
    void SetScrollInfo(bool horizontal, ScrollInfo& info);
    ScrollInfo GetScrollInfo(bool horizontal) const;
    int GetScrollPos(bool horizontal) const;
    void SetScrollPos(bool horizontal, int position, bool redrawWindow);

    // ---- Saved window positions (HKCU "Software\NOX_WINDOWINFO\<name>") ----
    bool SaveWindowPos(CNoxString name);
    bool LoadWindowPos(CNoxString name, bool keepOnMonitor);

    // Whether the window's modal loop runs now.
    bool IsModalRunning() const { return m_bModalLoop; }

    // ---- The window procedure ----
    static LRESULT CALLBACK _I_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void _I_Create(HWND hwnd, CREATESTRUCTW* cs);
    // The framework object of a window of this process, null for others.
    static CNoxWindow* FromHandle(HWND hwnd);

protected:
    LRESULT _I_MsgClbk(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT _I_MOUSEEvent(MSG& msg);
    LRESULT _I_KEYDOWN(bool system, bool down, MSG& msg, bool character);
    LRESULT _I_SwitchTabs(MSG& msg);
    LRESULT _I_EventCommand(MSG& msg);
    LRESULT _I_EventSysCommand(MSG& msg);
    LRESULT _I_TimerEvent(MSG& msg);
    LRESULT _I_Size(MSG& msg);
    LRESULT _I_Move(MSG& msg);
    LRESULT _I_ShowWindow(MSG& msg);
    LRESULT _I_Activate(MSG& msg);
    LRESULT _I_SetText(MSG& msg);
    LRESULT _I_GetText(MSG& msg);
    LRESULT _I_Paint(MSG& msg);
    LRESULT _I_EraseBackground(MSG& msg);
    LRESULT _I_SetCursor(MSG& msg);
    LRESULT _I_Scroll(MSG& msg);
    LRESULT _I_HotKey(MSG& msg);
    LRESULT _I_Print(MSG& msg);
    LRESULT _I_UNHANDLED(MSG& msg);
    LRESULT _I_Notification(MSG& msg);
    // The default close: a modal dialog ends as cancelled, any other window
    // is destroyed; the rest of the program is not touched.
    void _I_CloseWindow();
    // Dialog buttons of a running dialog (the modal loop's part of a click).
    bool _I_HandleDialogButtons(int id);
    UINT _I_MessageBox(HWND owner, CNoxString text, CNoxString caption, unsigned long long flags,
                       CNoxMessageBoxExtraInfo* extra, bool topMost);
    DynParam _I_GetDynParamFromString(CNoxString& rest);
    // The layout of the template children after a size change.
    void _I_DynamicLayout();
    void _I_DynAdjust(CNoxSize& delta);
    void _I_ArrangeWindow();
    HKEY _I_OpenWindowRegEntry(CNoxString name);
    static DWORD WINAPI _I_WTBase(LPVOID record);
    // A dialog's check box notes its state in the dialog flags as it goes.
    void _I_NoteCheckbox(CNoxWindow* child);

    // Notifications.
    void _I_InitNotification();
    NoxNotification* _I_MakeNotify_Default(UINT code);
    LRESULT _I_NotifyParent(UINT code, NoxNotification* record, bool send, HWND target);

    // Registers the class (the framework's window procedure, the process's
    // module) and creates the window with this object as creation
    // parameter and the id as control id; false with the last error kept.
    bool _I_CreateClassWindow(const char* className, UINT classStyle, DWORD style, CNoxRect rect, HWND parent,
                              UINT id);
    bool _I_ChildFocus(HWND window, bool withChildren) const;
    void _I_ReleaseOwned(bool checkBoxes);

public:
    HWND m_hWnd;

protected:
    HWND m_hPrevCapture;
    DWORD m_dwLastError;
    int m_nInitialFocusID;
    void* m_pUserData;
    CNoxSize m_ClientSize;
    CNoxSize m_ScaleSize;
    CNoxPoint m_Pos;
    CNoxPoint m_ScalePoint;
    CNoxMouseEvent m_MouseEvent;
    CNoxString m_Title;
    CNoxString m_TemplateScript;
    CNoxString m_TemplateRefusal;
    ThemeSettings m_Theme;
    HCURSOR m_hCursor;
    HFONT m_hFont;
    CNoxScrollbar* m_pHScroll;
    CNoxScrollbar* m_pVScroll;
    char m_cDeadKey;
    // The last press that can begin a double click: its time (0: none),
    // button and place.
    unsigned long long m_nLastButtonDown;
    int m_nLastButton;
    CNoxPoint m_LastButtonPos;
    NoxNotification m_Notification;
    bool m_bForwardMouseToBars;
    NoxNotificationCallback m_pfnNotify;
    void* m_pNotifyValue;
    CNoxArray<CNoxWindow*, CNoxWindow*> m_TemplateChildren;
    CNoxArray<CNoxBitmap*, CNoxBitmap*> m_Bitmaps;
    CNoxArray<HGDIOBJ, HGDIOBJ> m_GdiObjects;
    UINT m_nDialogResult;
    DWORD m_dwDialogFlags;
    CNoxArray<WTINFO*, WTINFO*> m_Threads;
    CNoxRect m_InitialRect;
    DynParam m_Dyn;
    bool m_bTabStop;
    // Whether a modal loop runs for this window now.
    bool m_bModalLoop;
    // Position of the last mouse message, for the move filter.
    CNoxPoint m_LastMousePos;
    bool m_bHasLastMousePos;
};
