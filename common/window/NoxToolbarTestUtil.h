// Helpers of the toolbar tests: an image strip of coloured squares on the
// transparent green, and a host that records the commands it receives and
// flips a switch item on its command, as the application does.
#pragma once
#include "NoxToolbar.h"
#include "TestMsgSequence.h"
#include <string>

// Image k: a 10 x 10 square in colours[k] at (3, 3) of its 16 x 16 field,
// the rest pure green.
inline bool MakeToolbarStrip(CBitmap& strip, const COLORREF* colours, int count)
{
    CClientDC screen(nullptr);
    if (!strip.CreateCompatibleBitmap(&screen, count * 16, 16))
        return false;
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* old = dc.SelectObject(&strip);
    dc.FillSolidRect(0, 0, count * 16, 16, RGB(0, 255, 0));
    for (int k = 0; k < count; ++k)
        dc.FillSolidRect(k * 16 + 3, 3, 10, 10, colours[k]);
    dc.SelectObject(old);
    return true;
}

class CToolbarHost : public CWnd
{
public:
    TestMsgSequence received;
    CNoxToolbar* toolbar = nullptr;
    UINT switchId = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            received.Add("WM_COMMAND " + std::to_string(LOWORD(wParam)) + " lParam " + std::to_string(lParam));
            if (toolbar && switchId && LOWORD(wParam) == switchId) {
                toolbar->SetSwitch(switchId, !toolbar->GetSwitch(switchId));
                toolbar->Update();
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
