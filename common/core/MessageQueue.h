// Takes the next pending message of a window off the queue: a left-button
// press or release is dispatched after all, anything else is dropped.
#pragma once
#include "CmnDefs.h"

class CMN_API CMessageQueue
{
public:
    // One message per call.
    static void Clear(HWND wnd);
    static void Clear(CWnd* wnd);
};
