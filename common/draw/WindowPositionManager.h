// CWindowPositionManager: a window's placement as one profile string
// (section = application name, entry = window name), restoring it, and
// bringing windows that lie off the monitors back onto the screen. Managers
// are short-lived: made on the stack, used, destroyed.
#pragma once
#include "CmnDefs.h"
#include <atomic>

class CMN_API CWindowPositionManager
{
public:
    class CWindowPositionManagerImpl;

    CWindowPositionManager();
    CWindowPositionManager(CString appName, CString windowName);
    ~CWindowPositionManager();
    CWindowPositionManager(const CWindowPositionManager&) = delete;
    CWindowPositionManager& operator=(const CWindowPositionManager&) = delete;

    void SetWindowName(CString name);
    CString GetWindowName() const;
    void SetAppName(CString name);
    CString GetAppName() const;
    void SetResize(bool resize);

    bool Save(CWnd* window);
    bool Save(CWnd* window, CString windowName);
    bool Load(CWnd* window, bool bringToScreen);
    bool Load(CWnd* window, CString windowName, bool bringToScreen);

    void BringToScreen(CWnd* window, bool resize, bool topCornersOnly);
    // Bounding rectangle of all monitors (growing from (0, 0, 0, 0)); the
    // region, when given, receives their union scaled by zoom, the list every
    // monitor rectangle in the system's order.
    CRect GetFullDesktopSize(CRgn* region, double zoom, CArray<CRect, CRect&>* monitors);

    void StartOffscreenWindowCollector(CWnd* root);
    void StopOffscreenWindowCollector();

    // The monitor rectangles every manager of the process uses instead of
    // the system's list (the tests hand in layouts the display lacks); null
    // goes back to the system's list. The array must outlive its use.
    static void SetMonitorSource(const CArray<CRect, CRect&>* monitors);

    // The placement text of a placement record, and the record of a text
    // (missing or invalid values read as 0).
    static CString FormatPlacement(const WINDOWPLACEMENT& placement);
    static void ParsePlacement(CString text, WINDOWPLACEMENT& placement);
    // The record of a text that Load may apply: false for a damaged text
    // (not ten whole numbers), a hidden or unknown show command, and an
    // empty, inverted or far-off rectangle, one larger than the whole
    // desktop and one smaller than a window's minimum size. A minimised placement is read as
    // a normal one.
    static bool ReadPlacement(CString text, WINDOWPLACEMENT& placement);

protected:
    static void DeleteImpl(CWindowPositionManagerImpl* impl);
    static UINT I_OffscreenCollect(LPVOID manager);
    static void I_ScanOffscreenWindows(CWindowPositionManager* manager, CWnd* window);
    void I_StopCollector();
    void I_BringToScreen(HWND window, bool resize, bool topCornersOnly);

    void (*m_pDeleter)(CWindowPositionManagerImpl*);
    CWindowPositionManagerImpl* m_pImpl;
    CWnd* m_pCollectorRoot;
    std::atomic<bool> m_bCollectorRun;
    // The collector's thread; its owner waits for its end before anything it
    // touches goes away.
    CWinThread* m_pCollectorThread;
};
