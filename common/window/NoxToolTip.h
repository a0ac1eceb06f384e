// CNoxToolTip: one tracking tool tip of the common controls at a screen
// point, closed again when the mouse moves away from that point (a mouse
// hook on the opening thread). At most one tip is open in the process:
// opening one closes the one that is open.
#pragma once
#include "CmnDefs.h"
#include "NoxGeometry.h"
#include "NoxString.h"
#include <commctrl.h>
#include <string>

class CMN_API CNoxToolTip
{
public:
    CNoxToolTip();
    // A copy takes the settings; it starts closed (the tip window and the
    // hook stay with the tip that made them).
    CNoxToolTip(const CNoxToolTip& other);
    CNoxToolTip& operator=(const CNoxToolTip& other);
    ~CNoxToolTip();

    void OpenTip(HWND owner, CNoxPoint at, CNoxString text, bool closeOnMouseMove, CNoxString title = CNoxString(),
                 bool balloon = false, int titleIcon = 0);
    // keepOthers 0 closes the process's current tip too.
    void CloseTip(DWORD keepOthers);
    void UpdateToolTipText(CNoxString text);
    bool IsTipOpen() const { return m_bOpen; }
    HWND GetTipWindow() const { return m_hTipWnd; }
    void SetTolleranz(int pixels) { m_nTolleranz = pixels; }
    int GetTolleranz() const { return m_nTolleranz; }
    void SetMaxWidth(int width) { m_nMaxWidth = width; }
    int GetMaxWidth() const { return m_nMaxWidth; }
    void SetUserColorsEnabled(bool on) { m_bUserColors = on; }
    bool GetUserColorsEnabled() const { return m_bUserColors; }
    void SetUserColors(COLORREF text, COLORREF background);
    void SetAllowMouseOnTip(bool allow) { m_bAllowMouseOnTip = allow; }
    bool GetAllowMouseOnTip() const { return m_bAllowMouseOnTip; }
    // The screen rectangle of the tip widened by the tolerance.
    CNoxRect GetTipRect() const { return m_TipRect; }

    static LRESULT CALLBACK MouseCallBack(int code, WPARAM message, LPARAM hookInfo);

protected:
    void _I_CopySettings(const CNoxToolTip& other);

    CNoxPoint m_Anchor;
    int m_nTolleranz;
    int m_nMaxWidth;
    bool m_bOpen;
    bool m_bUserColors;
    bool m_bAllowMouseOnTip;
    HWND m_hTipWnd;
    // The record in the 64-bit layout of its second version (64 bytes); the
    // 32-bit size 44 is accepted but leaves the tool without its text.
    TTTOOLINFOW m_ToolInfo;
    HHOOK m_hHook;
    COLORREF m_crText;
    COLORREF m_crBackground;
    CNoxRect m_TipRect;
    std::wstring m_Text; // what the tool record's text points to
};
