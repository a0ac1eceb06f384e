// Finds the innermost window under a screen point or under the next click.
#pragma once
#include "NoxObject.h"
#include "NoxGeometry.h"

class CMN_API CNoxWindowFinder : public CNoxObject
{
public:
    static HWND GetWindowByScreenCoordinate(int x, int y);
    // Waits for a left click (the window under it) or Escape (null). While
    // waiting, the pending messages of drain are removed and the cursor is
    // the given one, or the help cursor.
    static HWND GetWindowByMouseClick(HWND drain, HICON cursor);

private:
    // The innermost descendant of window whose rectangle holds the point
    // (edges inclusive), first match in Z order; the window itself if none.
    static HWND I_FCIP(HWND window, CNoxPoint point);
};
