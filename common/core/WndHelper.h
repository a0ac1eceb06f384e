// Helpers around MFC windows: all child windows at once, rectangles and sizes
// that tolerate a null window, and the rule for messages that carry the
// address of a record in lParam.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CWndHelper
{
public:
    // Direct children of the parent (Z order) that are not in exceptions.
    static void EnableAllChildwindows(CWnd* parent, bool enable, CNoxArray<CWnd*>* exceptions);
    static void ShowAllChildwindows(CWnd* parent, bool show, CNoxArray<CWnd*>* exceptions);

    // Screen coordinates, or client coordinates of relativeTo when it is given;
    // empty for a null window.
    static CRect GetWindowRect(CWnd* wnd, CWnd* relativeTo);
    static CRect GetClientRect(CWnd* wnd);
    static CSize GetWindowSize(CWnd* wnd);
    static CSize GetClientSize(CWnd* wnd);

    // Messages whose lParam is the address of a record (a CString to
    // translate, a drop report) are only meaningful inside this thread:
    // SendRecordMessage sends them only to windows of the calling thread
    // (0 otherwise), and a receiver acts on one only when
    // IsOwnRecordMessage says that this thread sent it, so that another
    // thread or process cannot make it read or write an address of its choice.
    static LRESULT SendRecordMessage(HWND target, UINT message, WPARAM wParam, const void* record);
    static bool IsOwnRecordMessage(LPARAM lParam);

private:
    static bool I_IsException(HWND child, CNoxArray<CWnd*>* exceptions);
};
