// CNoxMainAppWindow: the owner-drawn frame that a host window (the main
// window, an editor dialog, a library dialog) places over its whole client
// area. It paints a header with the logo and the menu bar (or a status text), outlines
// itself, leaves the client area free for the host's controls and reports
// the host's mouse events to a receiver window (message 1324 by default,
// lParam the address of a MOUSEINFO record, sent within this thread only).
#pragma once
#include "CmnDefs.h"
#include "NoxSettings.h"
#include "NoxMenu.h"

class CMN_API CNoxMainAppWindow : public CWnd
{
public:
    // The mouse report; valid only while the receiver handles the send.
    struct MOUSEINFO
    {
        int xClient; // mouse x minus the client rectangle's left
        int yClient; // mouse y minus the client rectangle's top
        int x;       // frame coordinates
        int y;
        UINT flags; // the mouse message's key and button state
        WORD event; // event code (EVENT_... bits)
    };
    enum
    {
        EVENT_LEFT = 0x01,
        EVENT_RIGHT = 0x02,
        EVENT_MIDDLE = 0x04,
        EVENT_WHEEL = 0x08,
        EVENT_UP = 0x10,
        EVENT_DOWN = 0x20,
        EVENT_DBLCLK = 0x40,
        EVENT_MOVE = 0x80,
        EVENT_HWHEEL = 0x100,
        EVENT_FORWARD = 0x200,
        EVENT_BACK = 0x400,
    };
    enum
    {
        FRAME_ID = 89001,
        LOGO_POINTS = 13,
    };

    CNoxMainAppWindow();
    ~CNoxMainAppWindow() override;

    bool Startup(CWnd* host);
    void Update();
    CNoxSettings* GetSettings() { return &m_Settings; }
    CNoxMenu* GetMenu() { return &m_Menu; }
    CWnd* GetOwner() const { return m_pHost; }

    void SetMenuOnly(bool menuOnly);
    void SetStatustext(CString text);
    CString GetStatustext() const { return m_StatusText; }
    void SetMessageReceiver(CWnd* receiver, UINT message);
    void SetClientCursor(HICON cursor);
    HICON GetClientCursor() const { return m_ClientCursor; }
    void SetMenuHeight(int height) { m_MenuHeight = height; }
    int GetMenuHeight() const { return m_MenuHeight; }

    // The area inside the client outline (the client rectangle shrunk by 1).
    CRect GetClientRect();
    // The header rectangle that holds the menu bar or the status text.
    CRect GetMenuRect() { return m_HeaderRect; }
    CRect GetLogoRect() { return m_LogoRect; }
    CRect GetWindowRect() { return m_WindowRect; }
    int GetHeaderHeight() const { return m_HeaderHeight; }
    // The 13 corners of the logo shape over the current logo rectangle.
    void GetLogoPolygon(POINT points[LOGO_POINTS]);
    // The nine points of the logo's rounded corner at (cornerX, bottom),
    // running right (direction 1) or left (-1); also drawn by the colour
    // scheme's preview.
    static void GetLogoCornerPoints(int cornerX, int bottom, int direction, POINT points[9]);

    // Moves every child of the parent but the frame by (dx, dy).
    void PushChilds(CWnd* parent, int dx, int dy);

protected:
    void RecalcLayout();
    void RenderMainframe();
    void RenderLogo(CDC* dc);
    void DrawStatusTextW(CDC* dc);
    bool CreateTempDC();
    void DropTempDC();
    void SendMouseEvent(UINT flags, CPoint point, WORD event);

    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMButtonDown(UINT flags, CPoint point);
    afx_msg void OnMButtonUp(UINT flags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnMouseHWheel(UINT flags, short delta, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);

private:
    CWnd* m_pHost;
    CWnd* m_pReceiver;
    UINT m_ReportMessage;
    CRect m_WindowRect;
    CRect m_ClientRect;
    CRect m_HeaderRect;
    CRect m_LogoRect;
    CNoxSettings m_Settings;
    CDC* m_pTempDC;
    CBitmap* m_pTempBitmap;
    CBitmap* m_pOldBitmap;
    int m_HeaderHeight;
    int m_MenuHeight;
    CNoxMenu m_Menu;
    bool m_bMouseCaptured;
    bool m_bMenuOnly;
    CString m_StatusText;
    MOUSEINFO m_MouseInfo;
    HICON m_ClientCursor;
};
