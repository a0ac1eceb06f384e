// A snapshot of the display and user-interface settings that owner-drawn
// windows need: monitors and work areas, non-client and icon metrics, fonts,
// visual-effect switches, accessibility and screen-saver settings.
#pragma once
#include "NoxObject.h"
#include "NoxString.h"
#include "NoxFlags.h"
#include "NoxGeometry.h"
#include "NoxArray.h"

// The const getters return what the last Read stored, so a change in the system stays unseen until
// Read runs again. Static members and SetWallpaperFile deal with the live system instead. The
// class takes no lock of its own, so Read or an assignment must not overlap with getters on
// another thread.
class CMN_API CNoxSystemConfig : public CNoxObject
{
public:
    struct MonitorInfo
    {
        // The whole monitor in virtual-screen coordinates; left and top can be negative for a
        // monitor placed left of or above the primary one.
        CNoxRect rcMonitor;
        // The part of rcMonitor that the taskbar and docked toolbars leave free, in the same
        // coordinates.
        CNoxRect rcWork;
        // Belongs to the system and must not be closed. It can become invalid when the display
        // setup changes, so run Read again after such a change.
        HMONITOR hMonitor;
        bool bPrimary;

        MonitorInfo() : hMonitor(nullptr), bPrimary(false) {}
    };

    // Calls Read, so a new object is filled at once, at the cost of a long row of system queries.
    CNoxSystemConfig();
    // Takes over the stored values of the other object without asking the system again.
    CNoxSystemConfig(const CNoxSystemConfig& other);
    CNoxSystemConfig& operator=(const CNoxSystemConfig& other);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    // Takes the snapshot again; every field is replaced.
    void Read();

    // Switches.
    bool GetClientAreaAnimation() const { return m_Switches.IsSet(SW_CLIENTAREAANIMATION); }
    bool GetDisableOverlappedContent() const { return m_Switches.IsSet(SW_DISABLEOVERLAPPEDCONTENT); }
    bool GetClearType() const { return m_Switches.IsSet(SW_CLEARTYPE); }
    bool GetDropShadowEnabled() const { return m_Switches.IsSet(SW_DROPSHADOW); }
    bool GetFlatMenu() const { return m_Switches.IsSet(SW_FLATMENU); }
    bool GetFontSmoothing() const { return m_Switches.IsSet(SW_FONTSMOOTHING); }
    // Set for BGR, that is when the orientation is not RGB.
    bool GetFontSmoothingOrientationRGB() const { return m_Switches.IsSet(SW_FONTSMOOTHINGORIENTATION); }
    // Set for standard smoothing, that is when the type is not ClearType.
    bool GetFontSmoothingClearType() const { return m_Switches.IsSet(SW_FONTSMOOTHINGTYPE); }
    bool Input_GetWarningBeepEnabled() const { return m_Switches.IsSet(SW_BEEP); }
    bool Input_GetLanguageBarVisible() const { return m_Switches.IsSet(SW_LANGUAGEBAR); }
    // The stored setting, not whether a screen saver is on the screen now; GetScreenSaverRunning
    // asks for that.
    bool GetScreenSaveingEnabled() const { return m_Switches.IsSet(SW_SCREENSAVEACTIVE); }
    bool GetScreenSaverRequiredPassword() const { return m_Switches.IsSet(SW_SCREENSAVESECURE); }
    // The raw bits of the SW_ values below. ClearType together with font smoothing, for example,
    // gives 0x4 + 0x20 = 0x24.
    ULONGLONG GetSwitches() const { return m_Switches.GetFlags(); }

    // The FKF_ bits as Windows delivers them; 0 also when the query failed.
    unsigned FilterKeys_GetFlags() const { return m_FilterKeys.dwFlags; }
    unsigned FilterKeys_GetRepeatMS() const { return m_FilterKeys.iRepeatMSec; }
    unsigned FilterKeys_GetBounceMS() const { return m_FilterKeys.iBounceMSec; }
    bool GetAudioDescriptionEnabled() const { return m_AudioDescription.Enabled != FALSE; }
    LCID GetAudioDescriptionLocale() const { return m_AudioDescription.Locale; }
    // 0 when the query failed.
    unsigned GetFontSmoothingContrast() const { return (unsigned)m_nFontSmoothingContrast; }

    CNoxString GetWallpaperFile() const { return m_WallpaperFile; }
    // Sets the desktop wallpaper; the snapshot is not updated.
    bool SetWallpaperFile(CNoxString file);

    // Monitors.
    CNoxRect GetPrimaryMonitorWorkArea() const { return m_rcPrimaryWorkArea; }
    int GetMonitorCount() const { return m_Monitors.GetSize(); }
    // Points into the stored list, so the pointer must not be kept across Read or an assignment to
    // this object. An index outside the list gives null.
    MonitorInfo* GetMonitor(int index) { return m_Monitors.GetPtrAt(index); }
    // Index of the last monitor whose rectangle holds the point (edges
    // inclusive); -1 when none does.
    int GetMonitorIDFromPoint(CNoxPoint point);
    // The union of all monitor rectangles and the origin.
    CNoxRect GetVirtualDesktop();
    // A new region of all monitor rectangles; the caller deletes it.
    HRGN GetVirtualDesktopCoveredRegion();

    // Static because it reads the current system metrics and needs no snapshot; the result can
    // therefore differ from the stored values after a change.
    static int GetCaptionBarHeight(bool smallCaption);
    static int GetProcessorCoreCount();

    // Icon metrics.
    int Icon_GetHorzSpacing() const { return m_IconMetrics.iHorzSpacing; }
    int Icon_GetVertSpacing() const { return m_IconMetrics.iVertSpacing; }
    bool Icon_GetTitleWrap() const { return m_IconMetrics.iTitleWrap != 0; }
    // A copy of the font description, not a font: the caller creates the HFONT and deletes it.
    // After a failed query the description is all zeros.
    LOGFONTW Font_GetIconFont() const { return m_IconMetrics.lfFont; }

    // Non-client metrics.
    int Metrics_GetSizingBorderSize() const { return m_NonClientMetrics.iBorderWidth; }
    int Metrics_GetVScrollWidth() const { return m_NonClientMetrics.iScrollWidth; }
    int Metrics_GetHScrollHeight() const { return m_NonClientMetrics.iScrollHeight; }
    // Present only because Read asks for the structure size that includes this field.
    int Metrics_GetPaddedBorderWidth() const { return m_NonClientMetrics.iPaddedBorderWidth; }
    CNoxSize Metrics_GetCaptionButtonSize() const
    {
        return CNoxSize(m_NonClientMetrics.iCaptionWidth, m_NonClientMetrics.iCaptionHeight);
    }
    CNoxSize Metrics_GetSmalLCaptionButtonSize() const
    {
        return CNoxSize(m_NonClientMetrics.iSmCaptionWidth, m_NonClientMetrics.iSmCaptionHeight);
    }
    CNoxSize Metrics_GetMenuBarButtonSize() const
    {
        return CNoxSize(m_NonClientMetrics.iMenuWidth, m_NonClientMetrics.iMenuHeight);
    }
    LOGFONTW Font_GetCaptionFont() const { return m_NonClientMetrics.lfCaptionFont; }
    LOGFONTW Font_GetSmallCaptionFont() const { return m_NonClientMetrics.lfSmCaptionFont; }
    LOGFONTW Font_GetMenuFont() const { return m_NonClientMetrics.lfMenuFont; }
    // Windows keeps one font for status bars and tooltips, hence the status font here.
    LOGFONTW Font_GetTooltipFont() const { return m_NonClientMetrics.lfStatusFont; }
    LOGFONTW Font_GetMessageBoxFont() const { return m_NonClientMetrics.lfMessageFont; }

    // Null when the query failed.
    HKL Input_GetDefaultInputLanguage() const { return m_hDefaultInputLanguage; }
    // Windows uses 1 to 20, so 0 can only mean that the query failed.
    int GetMouseSpeed() const { return m_nMouseSpeed; }
    // In seconds; 0 also when the query failed.
    int GetScreenSaverTimeout() const { return m_nScreenSaverTimeout; }
    ACCESSTIMEOUT GetAccessTimeout() const { return m_AccessTimeout; }

    // Live settings of the screen saver.
    static bool GetScreenSaverRunning();
    static bool StartScreenSaver();
    static bool StopScreenSaver();
    static bool SetScreenSaverRequiresPassword(bool on);

    // Each value is a single bit of m_Switches, so they can be combined. A further switch needs
    // the next free bit, 0x1000, a line in Read, and a wider mask in the test that allows just
    // these twelve.
    enum : ULONGLONG
    {
        SW_CLIENTAREAANIMATION = 0x1,
        SW_DISABLEOVERLAPPEDCONTENT = 0x2,
        SW_CLEARTYPE = 0x4,
        SW_DROPSHADOW = 0x8,
        SW_FLATMENU = 0x10,
        SW_FONTSMOOTHING = 0x20,
        SW_FONTSMOOTHINGORIENTATION = 0x40,
        SW_FONTSMOOTHINGTYPE = 0x80,
        SW_BEEP = 0x100,
        SW_LANGUAGEBAR = 0x200,
        SW_SCREENSAVEACTIVE = 0x400,
        SW_SCREENSAVESECURE = 0x800,
    };

protected:
    // Static because Windows calls a plain function; data carries the object whose m_Monitors is
    // filled.
    static BOOL CALLBACK I_MonitorEnumProc(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);

    CNoxFlags m_Switches;
    ACCESSTIMEOUT m_AccessTimeout;
    AUDIODESCRIPTION m_AudioDescription;
    FILTERKEYS m_FilterKeys;
    CNoxString m_WallpaperFile;
    int m_nFontSmoothingContrast;
    // Queried on its own, not taken from the primary entry of m_Monitors.
    CNoxRect m_rcPrimaryWorkArea;
    // In the order Windows lists them. GetMonitor and GetMonitorIDFromPoint share these indexes,
    // which may name other monitors after the next Read.
    CNoxArray<MonitorInfo> m_Monitors;
    ICONMETRICSW m_IconMetrics;
    HKL m_hDefaultInputLanguage;
    int m_nMouseSpeed;
    int m_nScreenSaverTimeout;
    // Its cbSize is 504 as requested by Read, which may be less than the size of the type.
    NONCLIENTMETRICSW m_NonClientMetrics;
};
