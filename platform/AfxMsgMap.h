// Message maps of the MFC-style windows: BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP
// with the entries the system uses, each calling a handler with MFC's cracked
// signature. Reflected entries (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, the
// reflected colour request) sit at WM_REFLECT_BASE + message in the control's
// own map.
#pragma once
#include "AfxDefs.h"

class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;

#define WM_REFLECT_BASE 0xBC00
#define WM_CTLCOLOR 0x0019

#ifndef afx_msg
#define afx_msg
#endif

typedef void (CCmdTarget::*AFX_PMSG)();

// Handler kinds, one per cracked signature.
enum AfxSig : UINT
{
    AfxSig_end = 0,
    AfxSig_v_v,            // void ()
    AfxSig_b_v,            // BOOL ()
    AfxSig_v_u,            // void (UINT id) - command ranges
    AfxSig_l_w_l,          // LRESULT (WPARAM, LPARAM)
    AfxSig_v_u_pt,         // void (UINT flags, CPoint)
    AfxSig_b_u_s_pt,       // BOOL (UINT flags, short delta, CPoint)
    AfxSig_v_u_s_pt,       // void (UINT flags, short delta, CPoint)
    AfxSig_v_u_i_i,        // void (UINT type, int cx, int cy)
    AfxSig_v_i_i,          // void (int x, int y)
    AfxSig_v_up,           // void (UINT_PTR id)
    AfxSig_v_pmmi,         // void (MINMAXINFO*)
    AfxSig_hbr_pdc_pw_u,   // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_hbr_pdc_u,      // HBRUSH (CDC*, UINT) - reflected colour request
    AfxSig_b_pdc,          // BOOL (CDC*)
    AfxSig_i_pcs,          // int (LPCREATESTRUCT)
    AfxSig_v_b_u,          // void (BOOL, UINT)
    AfxSig_v_u_l,          // void (UINT, LPARAM)
    AfxSig_hcur_v,         // HCURSOR ()
    AfxSig_v_i_pdis,       // void (int id, LPDRAWITEMSTRUCT)
    AfxSig_b_pw_u_u,       // BOOL (CWnd*, UINT hit, UINT message)
    AfxSig_v_pw,           // void (CWnd*)
    AfxSig_v_u_u_psb,      // void (UINT code, UINT pos, CScrollBar*)
    AfxSig_v_u_u_u,        // void (UINT key, UINT repeat, UINT flags)
    AfxSig_v_pw_pt,        // void (CWnd*, CPoint)
    AfxSig_v_hdrop,        // void (HDROP)
    AfxSig_v_pnm_pl,       // void (NMHDR*, LRESULT*)
    AfxSig_b_pnm_pl,       // BOOL (NMHDR*, LRESULT*)
    AfxSig_v_b,            // void (BOOL)
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    UINT nCode;   // control notification code (commands and WM_NOTIFY)
    UINT nID;     // first control or command id
    UINT nLastID; // last id of a range
    UINT nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }             \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        typedef theClass ThisClass;                                                                \
        typedef baseClass TheBaseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
            {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};                                                \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                        \
    }

// The handler is checked against its signature in CWnd, then stored as a
// generic member pointer; dispatch casts it back by its kind.
#define AFX_MSG_PMSG(sig, fn) (AFX_PMSG)(static_cast<sig>(fn))


// Window messages.
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_v_v, AFX_MSG_PMSG(void (CWnd::*)(), &ThisClass::OnPaint)},
#define ON_WM_NCPAINT() {WM_NCPAINT, 0, 0, 0, AfxSig_v_v, AFX_MSG_PMSG(void (CWnd::*)(), &ThisClass::OnNcPaint)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AfxSig_v_v, AFX_MSG_PMSG(void (CWnd::*)(), &ThisClass::OnClose)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AfxSig_v_v, AFX_MSG_PMSG(void (CWnd::*)(), &ThisClass::OnDestroy)},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AfxSig_v_u_i_i, AFX_MSG_PMSG(void (CWnd::*)(UINT, int, int), &ThisClass::OnSize)},
#define ON_WM_MOVE() {WM_MOVE, 0, 0, 0, AfxSig_v_i_i, AFX_MSG_PMSG(void (CWnd::*)(int, int), &ThisClass::OnMove)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AfxSig_v_up, AFX_MSG_PMSG(void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)},
#define ON_WM_GETMINMAXINFO() {WM_GETMINMAXINFO, 0, 0, 0, AfxSig_v_pmmi, AFX_MSG_PMSG(void (CWnd::*)(MINMAXINFO*), &ThisClass::OnGetMinMaxInfo)},
#define ON_WM_CTLCOLOR() {WM_CTLCOLOR, 0, 0, 0, AfxSig_hbr_pdc_pw_u, AFX_MSG_PMSG(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},
#define ON_WM_CTLCOLOR_REFLECT() {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxSig_hbr_pdc_u, AFX_MSG_PMSG(HBRUSH (CWnd::*)(CDC*, UINT), &ThisClass::CtlColor)},
#define ON_WM_ERASEBKGND() {WM_ERASEBKGND, 0, 0, 0, AfxSig_b_pdc, AFX_MSG_PMSG(BOOL (CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd)},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, AfxSig_i_pcs, AFX_MSG_PMSG(int (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate)},
#define ON_WM_SHOWWINDOW() {WM_SHOWWINDOW, 0, 0, 0, AfxSig_v_b_u, AFX_MSG_PMSG(void (CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow)},
#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, 0, 0, AfxSig_v_u_l, AFX_MSG_PMSG(void (CWnd::*)(UINT, LPARAM), &ThisClass::OnSysCommand)},
#define ON_WM_QUERYDRAGICON() {WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hcur_v, AFX_MSG_PMSG(HCURSOR (CWnd::*)(), &ThisClass::OnQueryDragIcon)},
#define ON_WM_DRAWITEM() {WM_DRAWITEM, 0, 0, 0, AfxSig_v_i_pdis, AFX_MSG_PMSG(void (CWnd::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem)},
#define ON_WM_SETCURSOR() {WM_SETCURSOR, 0, 0, 0, AfxSig_b_pw_u_u, AFX_MSG_PMSG(BOOL (CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor)},
#define ON_WM_CAPTURECHANGED() {WM_CAPTURECHANGED, 0, 0, 0, AfxSig_v_pw, AFX_MSG_PMSG(void (CWnd::*)(CWnd*), &ThisClass::OnCaptureChanged)},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, AfxSig_v_pw, AFX_MSG_PMSG(void (CWnd::*)(CWnd*), &ThisClass::OnSetFocus)},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, 0, 0, 0, AfxSig_v_pw, AFX_MSG_PMSG(void (CWnd::*)(CWnd*), &ThisClass::OnKillFocus)},
#define ON_WM_HSCROLL() {WM_HSCROLL, 0, 0, 0, AfxSig_v_u_u_psb, AFX_MSG_PMSG(void (CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnHScroll)},
#define ON_WM_VSCROLL() {WM_VSCROLL, 0, 0, 0, AfxSig_v_u_u_psb, AFX_MSG_PMSG(void (CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnVScroll)},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, AfxSig_v_u_u_u, AFX_MSG_PMSG(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyDown)},
#define ON_WM_KEYUP() {WM_KEYUP, 0, 0, 0, AfxSig_v_u_u_u, AFX_MSG_PMSG(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyUp)},
#define ON_WM_CHAR() {WM_CHAR, 0, 0, 0, AfxSig_v_u_u_u, AFX_MSG_PMSG(void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnChar)},
#define ON_WM_CONTEXTMENU() {WM_CONTEXTMENU, 0, 0, 0, AfxSig_v_pw_pt, AFX_MSG_PMSG(void (CWnd::*)(CWnd*, CPoint), &ThisClass::OnContextMenu)},
#define ON_WM_DROPFILES() {WM_DROPFILES, 0, 0, 0, AfxSig_v_hdrop, AFX_MSG_PMSG(void (CWnd::*)(HDROP), &ThisClass::OnDropFiles)},
#define ON_WM_ENABLE() {WM_ENABLE, 0, 0, 0, AfxSig_v_b, AFX_MSG_PMSG(void (CWnd::*)(BOOL), &ThisClass::OnEnable)},
#define AFX_ON_MOUSE(msg, fn) {msg, 0, 0, 0, AfxSig_v_u_pt, AFX_MSG_PMSG(void (CWnd::*)(UINT, CPoint), &ThisClass::fn)},
#define ON_WM_MOUSEMOVE() AFX_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_ON_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_NCMOUSEMOVE() AFX_ON_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_MOUSEWHEEL() {WM_MOUSEWHEEL, 0, 0, 0, AfxSig_b_u_s_pt, AFX_MSG_PMSG(BOOL (CWnd::*)(UINT, short, CPoint), &ThisClass::OnMouseWheel)},
#define ON_WM_MOUSEHWHEEL() {WM_MOUSEHWHEEL, 0, 0, 0, AfxSig_v_u_s_pt, AFX_MSG_PMSG(void (CWnd::*)(UINT, short, CPoint), &ThisClass::OnMouseHWheel)},

// Private and other messages: LRESULT handler (WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) {msg, 0, 0, 0, AfxSig_l_w_l, AFX_MSG_PMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)},

// Commands and control notifications (WM_COMMAND).
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_v_v, AFX_MSG_PMSG(void (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_COMMAND_RANGE(first, last, fn) {WM_COMMAND, 0, (UINT)(first), (UINT)(last), AfxSig_v_u, AFX_MSG_PMSG(void (CCmdTarget::*)(UINT), &ThisClass::fn)},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_v_v, AFX_MSG_PMSG(void (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)

// WM_NOTIFY: void handler (NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_v_pnm_pl, AFX_MSG_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},

// Reflection into the control. The parent goes on with the notification as
// well, unless an _EX handler returns TRUE.
#define ON_CONTROL_REFLECT(code, fn) {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, AfxSig_v_v, AFX_MSG_PMSG(void (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_CONTROL_REFLECT_EX(code, fn) {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, AfxSig_b_v, AFX_MSG_PMSG(BOOL (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_NOTIFY_REFLECT(code, fn) {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, AfxSig_v_pnm_pl, AFX_MSG_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
#define ON_NOTIFY_REFLECT_EX(code, fn) {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, AfxSig_b_pnm_pl, AFX_MSG_PMSG(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
