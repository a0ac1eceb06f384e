/*
 * Fills a CNoxSystemConfig from Windows and answers questions about it. The constructor calls
 * Read, which queries each setting in turn and replaces a failed result with a default, while
 * I_MonitorEnumProc adds the monitors during the enumeration. The monitor searches work on that
 * stored list, so they describe the time of the last Read. The setters, the caption height, the
 * processor count and the screen-saver calls go straight to the system and leave the stored fields
 * alone.
 */
#include "CmnPch.h"
#include "NoxSystemConfig.h"
#include <algorithm>

namespace {

// The full structure with the padded border width: 504 bytes.
const UINT kNonClientMetricsSize = 504;

// False means either that the setting is off or that the query failed; callers cannot tell the two
// apart.
bool _I_QueryBool(UINT action)
{
    BOOL value = FALSE;
    return SystemParametersInfoW(action, 0, &value, 0) && value != FALSE;
}

UINT _I_QueryUInt(UINT action, UINT fallback)
{
    // The value goes through a local, so whatever a failed call may have written is never
    // returned.
    UINT value = fallback;
    if (!SystemParametersInfoW(action, 0, &value, 0))
        return fallback;
    return value;
}

} // namespace

CNoxSystemConfig::CNoxSystemConfig()
{
    Read();
}

// Copies the stored values through the assignment and does not query the system, so a copy keeps
// the state of the original.
CNoxSystemConfig::CNoxSystemConfig(const CNoxSystemConfig& other) : CNoxObject()
{
    *this = other;
}

// Every field is listed by hand, and the copy constructor relies on this list too: a new field
// missing here would be lost in both. The handles among the fields are copied as plain values.
CNoxSystemConfig& CNoxSystemConfig::operator=(const CNoxSystemConfig& other)
{
    if (this == &other)
        return *this;
    m_Switches = other.m_Switches;
    m_AccessTimeout = other.m_AccessTimeout;
    m_AudioDescription = other.m_AudioDescription;
    m_FilterKeys = other.m_FilterKeys;
    m_WallpaperFile = other.m_WallpaperFile;
    m_nFontSmoothingContrast = other.m_nFontSmoothingContrast;
    m_rcPrimaryWorkArea = other.m_rcPrimaryWorkArea;
    m_Monitors = other.m_Monitors;
    m_IconMetrics = other.m_IconMetrics;
    m_hDefaultInputLanguage = other.m_hDefaultInputLanguage;
    m_nMouseSpeed = other.m_nMouseSpeed;
    m_nScreenSaverTimeout = other.m_nScreenSaverTimeout;
    m_NonClientMetrics = other.m_NonClientMetrics;
    return *this;
}

CNoxString CNoxSystemConfig::ToString()
{
    return CNoxString("CNoxSystemConfig");
}

CNoxString CNoxSystemConfig::GetClass()
{
    return CNoxString("CNoxSystemConfig");
}

void CNoxSystemConfig::Read()
{
    // The two font-smoothing bits below are written only when their query succeeds. Without this
    // reset, a failure during a second Read would leave their old state.
    m_Switches.Reset();
    m_Switches.Set(SW_CLIENTAREAANIMATION, _I_QueryBool(SPI_GETCLIENTAREAANIMATION));
    m_Switches.Set(SW_DISABLEOVERLAPPEDCONTENT, _I_QueryBool(SPI_GETDISABLEOVERLAPPEDCONTENT));
    m_Switches.Set(SW_CLEARTYPE, _I_QueryBool(SPI_GETCLEARTYPE));
    m_Switches.Set(SW_DROPSHADOW, _I_QueryBool(SPI_GETDROPSHADOW));
    m_Switches.Set(SW_FLATMENU, _I_QueryBool(SPI_GETFLATMENU));
    m_Switches.Set(SW_FONTSMOOTHING, _I_QueryBool(SPI_GETFONTSMOOTHING));
    // These two settings are numbers rather than BOOLs, so they are compared with a constant. The
    // bit is set when the value differs from it.
    UINT value = 0;
    if (SystemParametersInfoW(SPI_GETFONTSMOOTHINGORIENTATION, 0, &value, 0))
        m_Switches.Set(SW_FONTSMOOTHINGORIENTATION, value != FE_FONTSMOOTHINGORIENTATIONRGB);
    value = 0;
    if (SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &value, 0))
        m_Switches.Set(SW_FONTSMOOTHINGTYPE, value != FE_FONTSMOOTHINGCLEARTYPE);
    m_Switches.Set(SW_BEEP, _I_QueryBool(SPI_GETBEEP));
    m_Switches.Set(SW_LANGUAGEBAR, _I_QueryBool(SPI_GETSYSTEMLANGUAGEBAR));
    m_Switches.Set(SW_SCREENSAVEACTIVE, _I_QueryBool(SPI_GETSCREENSAVEACTIVE));
    m_Switches.Set(SW_SCREENSAVESECURE, _I_QueryBool(SPI_GETSCREENSAVESECURE));

    ZeroMemory(&m_AccessTimeout, sizeof(m_AccessTimeout));
    // Windows recognises the structure by cbSize, so it must be filled in before the call; this
    // holds for the structures below as well.
    m_AccessTimeout.cbSize = sizeof(m_AccessTimeout);
    SystemParametersInfoW(SPI_GETACCESSTIMEOUT, sizeof(m_AccessTimeout), &m_AccessTimeout, 0);

    ZeroMemory(&m_AudioDescription, sizeof(m_AudioDescription));
    m_AudioDescription.cbSize = sizeof(m_AudioDescription);
    if (!SystemParametersInfoW(SPI_GETAUDIODESCRIPTION, sizeof(m_AudioDescription), &m_AudioDescription, 0)) {
        // Drops anything a failed call may have left, so the getters report zeros while cbSize
        // stays valid for later use.
        ZeroMemory(&m_AudioDescription, sizeof(m_AudioDescription));
        m_AudioDescription.cbSize = sizeof(m_AudioDescription);
    }

    ZeroMemory(&m_FilterKeys, sizeof(m_FilterKeys));
    m_FilterKeys.cbSize = sizeof(m_FilterKeys);
    if (!SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(m_FilterKeys), &m_FilterKeys, 0)) {
        ZeroMemory(&m_FilterKeys, sizeof(m_FilterKeys));
        m_FilterKeys.cbSize = sizeof(m_FilterKeys);
    }

    // One byte longer than the size passed on, and closed by hand after the call, so a path that
    // fills the buffer still ends. The ANSI call matches the 8-bit text of CNoxString.
    char wallpaper[MAX_PATH + 1] = {0};
    if (!SystemParametersInfoA(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper, 0))
        wallpaper[0] = 0;
    wallpaper[MAX_PATH] = 0;
    m_WallpaperFile = CNoxString(wallpaper);

    m_nFontSmoothingContrast = (int)_I_QueryUInt(SPI_GETFONTSMOOTHINGCONTRAST, 0);

    RECT work = {0, 0, 0, 0};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        SetRectEmpty(&work);
    m_rcPrimaryWorkArea.SetRect(work.left, work.top, work.right, work.bottom);

    // The callback just appends, so the list must be empty first or a second Read would hold each
    // monitor twice. The enumeration finishes before the call returns, so passing this is enough
    // to reach the object.
    m_Monitors.RemoveAll();
    EnumDisplayMonitors(nullptr, nullptr, I_MonitorEnumProc, (LPARAM)this);

    ZeroMemory(&m_IconMetrics, sizeof(m_IconMetrics));
    m_IconMetrics.cbSize = sizeof(m_IconMetrics);
    if (!SystemParametersInfoW(SPI_GETICONMETRICS, sizeof(m_IconMetrics), &m_IconMetrics, 0)) {
        ZeroMemory(&m_IconMetrics, sizeof(m_IconMetrics));
        m_IconMetrics.cbSize = sizeof(m_IconMetrics);
    }

    m_hDefaultInputLanguage = nullptr;
    if (!SystemParametersInfoW(SPI_GETDEFAULTINPUTLANG, 0, &m_hDefaultInputLanguage, 0))
        m_hDefaultInputLanguage = nullptr;

    m_nMouseSpeed = (int)_I_QueryUInt(SPI_GETMOUSESPEED, 0);
    m_nScreenSaverTimeout = (int)_I_QueryUInt(SPI_GETSCREENSAVETIMEOUT, 0);

    // Windows is told it may write 504 bytes, so the member must be at least that large. The fixed
    // size is used in place of sizeof, which may be greater.
    static_assert(sizeof(NONCLIENTMETRICSW) >= kNonClientMetricsSize, "non-client metrics with padded border");
    ZeroMemory(&m_NonClientMetrics, sizeof(m_NonClientMetrics));
    m_NonClientMetrics.cbSize = kNonClientMetricsSize;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &m_NonClientMetrics, 0)) {
        ZeroMemory(&m_NonClientMetrics, sizeof(m_NonClientMetrics));
        m_NonClientMetrics.cbSize = kNonClientMetricsSize;
    }
}

// Returns TRUE in every case, since FALSE would end the enumeration. A monitor whose data cannot
// be read is left out and the rest still follow.
BOOL CALLBACK CNoxSystemConfig::I_MonitorEnumProc(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    CNoxSystemConfig* self = (CNoxSystemConfig*)data;
    MONITORINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    MonitorInfo entry;
    entry.rcMonitor.SetRect(info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom);
    entry.rcWork.SetRect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
    entry.hMonitor = monitor;
    entry.bPrimary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    self->m_Monitors.Add(entry);
    return TRUE;
}

bool CNoxSystemConfig::SetWallpaperFile(CNoxString file)
{
    // The flags store the path in the user profile and tell running programs about the change.
    return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (PVOID)file.c_str(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) !=
           FALSE;
}

int CNoxSystemConfig::GetMonitorIDFromPoint(CNoxPoint point)
{
    // Runs from the end so that the higher index wins where rectangles touch. With monitors 0 to
    // 1920 and 1920 to 3840, x = 1920 lies in both because edges count as inside, and index 1 is
    // returned.
    for (int i = m_Monitors.GetSize() - 1; i >= 0; --i) {
        if (m_Monitors[i].rcMonitor.PointInRect(point))
            return i;
    }
    return -1;
}

CNoxRect CNoxSystemConfig::GetVirtualDesktop()
{
    // Starting from zeros brings the origin into the union and gives an empty rectangle when no
    // monitor is stored. Monitors (0, 0, 1920, 1080) and (-1280, 0, 0, 1024) give (-1280, 0, 1920,
    // 1080).
    CNoxRect desktop(0, 0, 0, 0);
    for (int i = 0; i < m_Monitors.GetSize(); ++i) {
        const CNoxRect& r = m_Monitors[i].rcMonitor;
        desktop.left = std::min(desktop.left, r.left);
        desktop.top = std::min(desktop.top, r.top);
        desktop.right = std::max(desktop.right, r.right);
        desktop.bottom = std::max(desktop.bottom, r.bottom);
    }
    return desktop;
}

HRGN CNoxSystemConfig::GetVirtualDesktopCoveredRegion()
{
    // CombineRgn needs an existing region as its target, so the union starts from an empty one.
    // Unlike the rectangle above, the result leaves out gaps between monitors.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region)
        return nullptr;
    for (int i = 0; i < m_Monitors.GetSize(); ++i) {
        const CNoxRect& r = m_Monitors[i].rcMonitor;
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        if (!part)
            continue;
        CombineRgn(region, region, part, RGN_OR);
        // CombineRgn has taken over the area, not the handle, so the part has to be deleted in
        // each round.
        DeleteObject(part);
    }
    return region;
}

// Adds frame, padding and caption as they are now: 4 + 4 + 23 gives 31. The stored metrics are not
// used.
int CNoxSystemConfig::GetCaptionBarHeight(bool smallCaption)
{
    return GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER) +
           GetSystemMetrics(smallCaption ? SM_CYSMCAPTION : SM_CYCAPTION);
}

int CNoxSystemConfig::GetProcessorCoreCount()
{
    SYSTEM_INFO info;
    ZeroMemory(&info, sizeof(info));
    GetSystemInfo(&info);
    // Counts logical processors, so a core with two hardware threads counts as two.
    return (int)info.dwNumberOfProcessors;
}

bool CNoxSystemConfig::GetScreenSaverRunning()
{
    return _I_QueryBool(SPI_GETSCREENSAVERRUNNING);
}

bool CNoxSystemConfig::StartScreenSaver()
{
    return SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDCHANGE) != FALSE;
}

bool CNoxSystemConfig::StopScreenSaver()
{
    return SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDCHANGE) != FALSE;
}

bool CNoxSystemConfig::SetScreenSaverRequiresPassword(bool on)
{
    // The new value travels in the second argument. Without SPIF_UPDATEINIFILE it is announced to
    // other programs but not written to the user profile, unlike the wallpaper.
    return SystemParametersInfoW(SPI_SETSCREENSAVESECURE, on ? TRUE : FALSE, nullptr, SPIF_SENDCHANGE) != FALSE;
}
