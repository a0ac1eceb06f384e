// CQorToolTip: a tip shown on demand at a screen point (a tracking tool tip
// of the system's tip window), optionally as a balloon with a title and an
// icon, that closes itself when the mouse moves away. One tip is open in the
// process at a time: opening one closes the one open before, in any object.
#pragma once
#include "CmnDefs.h"
#include <commctrl.h>

class CMN_API CQorToolTip
{
public:
    CQorToolTip();
    virtual ~CQorToolTip();
    CQorToolTip(const CQorToolTip& other) = default;
    CQorToolTip& operator=(const CQorToolTip& other) = default;

    // Distance in pixels (in x or in y) the mouse may move from the tip point.
    void SetTolleranz(int tolerance) { m_nTolerance = tolerance; }
    void SetUserColorsEnabled(bool enabled) { m_bUserColors = enabled; }
    bool GetUserColorsEnabled() const { return m_bUserColors; }
    void SetUserColors(COLORREF text, COLORREF background)
    {
        m_crText = text;
        m_crBackground = background;
    }
    // With it, the mouse may rest on the tip beyond the tolerance.
    void SetAllowMouseOnTip(bool allow) { m_bMouseOnTip = allow; }
    bool GetAllowMouseOnTip() const { return m_bMouseOnTip; }
    bool IsOpen() const { return m_bOpen; }
    HWND GetTipWindow() const { return m_bOpen ? m_hTipWnd : nullptr; }

    // icon: TTI_NONE, TTI_INFO, TTI_WARNING, TTI_ERROR (with a title only).
    void OpenTip(CWnd* owner, CPoint screenPoint, CString text, bool closeOnMouse, CString title = CString(),
                 bool balloon = false, int icon = TTI_NONE);
    void UpdateToolTipText(CString text);
    // fromOther 0: the tip open elsewhere in the process is closed as well.
    void CloseTip(DWORD fromOther = 0);

    // The tip that is open in the process, or null.
    static CQorToolTip* GetOpenTip() { return s_pOpenTip; }

protected:
    static LRESULT CALLBACK MouseCallBack(int code, WPARAM wParam, LPARAM lParam);

    int m_nX;
    int m_nY;
    int m_nTolerance;
    int m_nMaxWidth;
    bool m_bOpen;
    bool m_bUserColors;
    bool m_bMouseOnTip;
    HWND m_hTipWnd;
    // The record size of this build's layout: 44, the 32-bit size, would
    // leave the text pointer outside the record in a 64-bit build.
    TTTOOLINFOW m_ToolInfo;
    HHOOK m_hHook;
    COLORREF m_crText;
    COLORREF m_crBackground;
    CRect m_rcTip;

    static CQorToolTip* s_pOpenTip;
};
