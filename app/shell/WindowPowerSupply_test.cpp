// The bench supply's panel in the running program: Kelmio_Core.exe started
// as run.sh starts it (by sim/powersupply/psu_window.py, beside the
// simulated SSP-8160), and this test as its user, in a process of its own,
// with real input only (keys and clicks through SendInput). The supply's
// USB bridge is plugged in (entered into the device list of the prefix);
// the user opens "Hardware" -> "Netzteile" -> "SSP-8160", from then on the
// supply answers 400 ms late; the user clicks "voltage up" twice and the
// switch, then
// pulls the supply's cable (the simulator's switch) and clicks the switch
// and "voltage up" again, plugs it in and clicks the switch once more.
// After each click the panel's picture and the read-out go into the bench
// folder and steps.txt holds what the supply then held and what the panel
// showed; the script reads the read-outs and compares.
//
// KELMIO_WINDOW_PSU: set by the script; KELMIO_ROAD_DIR: the bench folder;
// KELMIO_PSU_PORT, KELMIO_PSU_STATE, KELMIO_PSU_SWITCHES: the simulator's.
#include "PsuSimTestUtil.h"
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

const int kPanelId = 79999;

// What the panel shows, read from the screen: the switch's colour, the
// error text's red, the read-out's picture.
struct PanelView
{
    int green = 0;   // pixels of the switch's "on" colour
    int red = 0;     // pixels of its "off" colour
    int error = 0;   // pixels of the error text's red
    bool On() const { return green > red; }
};

class Panel
{
public:
    Panel(HWND holder, HWND control) : m_hHolder(holder), m_hControl(control)
    {
        // The panel is drawn over the holder's client area in units of a
        // twelfth of its width and a tenth of its height.
        RECT c;
        ::GetClientRect(holder, &c);
        POINT o = {0, 0};
        ::ClientToScreen(holder, &o);
        m_Origin = o;
        m_a = (c.right - c.left) / 12;
        m_b = (c.bottom - c.top) / 10;
    }
    RECT Units(int l, int t, int r, int b) const
    {
        return RECT{m_Origin.x + l * m_a, m_Origin.y + t * m_b, m_Origin.x + r * m_a, m_Origin.y + b * m_b};
    }
    RECT Whole() const { return Units(0, 0, 12, 10); }
    RECT Reading() const
    {
        RECT r = Units(3, 2, 8, 4);
        return RECT{r.left + 6, r.top + 6, r.right - 6, r.bottom - 6};
    }
    POINT VoltageUp() const { return Centre(RECT{m_Origin.x + 8 * m_a + 2, m_Origin.y + 2 * m_b,
                                                 m_Origin.x + 9 * m_a - 2, m_Origin.y + 3 * m_b}); }
    POINT Switch() const { return Centre(Units(0, 7, 3, 10)); }

    PanelView Look() const
    {
        PanelView v;
        Picture p = Grab(Whole());
        auto count = [&](const RECT& r, COLORREF colour) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    n += p.At(x - p.rect.left, y - p.rect.top) == colour;
            return n;
        };
        RECT sw = Units(0, 7, 3, 10), err = Units(3, 8, 10, 10);
        v.green = count(sw, RGB(0, 224, 0));
        v.red = count(sw, RGB(224, 0, 0));
        v.error = count(err, RGB(255, 0, 0));
        return v;
    }
    HWND Control() const { return m_hControl; }
    HWND Holder() const { return m_hHolder; }

private:
    HWND m_hHolder;
    HWND m_hControl;
    POINT m_Origin;
    int m_a = 0, m_b = 0;
};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

} // namespace

TEST(WindowPowerSupply, PanelShowsWhatTheSupplyHolds)
{
    if (Env(L"KELMIO_WINDOW_PSU").empty())
        GTEST_SKIP() << "run by psu_window.py beside the running program";
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    const int port = _wtoi(Env(L"KELMIO_PSU_PORT").c_str());
    ASSERT_GT(port, 0);
    // The supply's USB bridge plugged in: a CP210x bridge by its hardware id.
    psutest::FakePortDevice::RemoveLeftovers();
    psutest::FakePortDevice bridge(L"USB\\VID_10C4&PID_EA60", L"USB Serial Port", L"COM" + std::to_wstring(port));
    ASSERT_TRUE(bridge.Ok());

    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);

    // ---- "Hardware" -> "Netzteile" -> "SSP-8160", by keyboard -------------------------
    // What the user sees of the menu: the screen over the main window, and
    // the program's windows.
    auto seen = [&](const char* name) {
        WaitUntilIdle(user.pid, user.main);
        RECT r = RectOf(user.main);
        SaveScreenBmp(user.Artefact(name).c_str(), RECT{r.left, r.top, r.right, r.bottom});
        std::wstring windows;
        for (HWND w : ProgramWindows(user.pid))
            windows += L"[" + ClassOf(w) + L" \"" + TextOf(w) + L"\"] ";
        user.log.Line(name, windows);
    };
    auto popups = [&] {
        std::vector<HWND> found;
        for (HWND w : ProgramWindows(user.pid))
            if (TextOf(w) == L"NOXMenu")
                found.push_back(w);
        return found;
    };
    // Where the menus' titles are: Alt+D opens "Datei" right below its
    // title, the key Right "Bearbeiten" right below the next; the titles
    // stand in cells of one width.
    KeyStateReal(VK_MENU, true);
    KeyReal('D');
    KeyStateReal(VK_MENU, false);
    ASSERT_TRUE(WaitFor([&] { return popups().size() == 1; }, 20000)) << "Alt+D opens no popup";
    const RECT file = RectOf(popups().front());
    WaitUntilIdle(user.pid, user.main);
    KeyReal(VK_RIGHT);
    ASSERT_TRUE(WaitFor(
        [&] {
            std::vector<HWND> now = popups();
            return now.size() == 1 && RectOf(now.front()).left > file.left;
        },
        20000))
        << "the key Right opens no \"Bearbeiten\"";
    const LONG cell = RectOf(popups().front()).left - file.left;
    KeyReal(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return popups().empty(); }, 10000)) << "Escape leaves the popup open";
    KeyReal(VK_ESCAPE);
    WaitUntilIdle(user.pid, user.main);

    // "Hardware", the fifth title, with the mouse; its last row "Netzteile".
    ClickAt(POINT{file.left + 4 * cell + cell / 2, file.top - 24});
    ASSERT_TRUE(WaitFor(
        [&] {
            std::vector<HWND> now = popups();
            return now.size() == 1 && RectOf(now.front()).left == file.left + 4 * cell;
        },
        20000))
        << "a click on \"Hardware\" opens no popup";
    seen("menu_hardware.bmp");
    const RECT hardware = RectOf(popups().front());
    ClickAt(POINT{hardware.left + 40, hardware.bottom - 7});
    // The submenu asks the ports for the supplies first.
    const bool opened = WaitFor([&] { return popups().size() == 2; }, 120000);
    WaitUntilIdle(user.pid, user.main, 120000);
    seen("menu_supplies.bmp");
    ASSERT_TRUE(opened) << "\"Netzteile\" opens no submenu";
    HWND supplies = nullptr;
    for (HWND w : popups())
        if (RectOf(w).left > hardware.left)
            supplies = w;
    ASSERT_NE(nullptr, supplies);
    SaveScreenBmp(user.Artefact("psu_menu.bmp").c_str(), RectOf(supplies));
    // Its five rows, one per supply; the second "SSP-8160".
    const RECT rows = RectOf(supplies);
    ClickAt(POINT{rows.left + 40, rows.top + (rows.bottom - rows.top) * 3 / 10});

    HWND holder = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (HWND w : ProgramWindows(user.pid))
                if (w != user.main && FindChild(w, kPanelId)) {
                    holder = w;
                    return true;
                }
            return false;
        },
        120000))
        << "no supply window";
    HWND control = FindChild(holder, kPanelId);
    WaitUntilIdle(user.pid, holder, 60000);
    Panel panel(holder, control);
    user.log.Line("window", TextOf(holder).empty() ? L"(supply window)" : TextOf(holder));
    // From now on the supply answers late.
    ASSERT_TRUE(psutest::SetSimSwitches("late=400"));
    user.log.Line("answers", L"400 ms late");

    // One step: the click, the program done with it, then what the supply
    // holds and what the panel shows.
    auto step = [&](const char* name, POINT at) {
        if (at.x || at.y) {
            // The click has reached the program once the supply hears its
            // command; the program is then busy with it until it has shown
            // the outcome.
            const long heard = psutest::SimBytesHeard();
            ClickAt(at);
            EXPECT_TRUE(WaitFor([&] { return psutest::SimBytesHeard() > heard; }, 30000))
                << name << ": the click sent nothing";
            WaitUntilIdle(user.pid, holder, 60000);
        }
        std::string n = name;
        SaveScreenBmp(user.Artefact(("psu_" + n + ".bmp").c_str()).c_str(), panel.Whole());
        SaveScreenBmp(user.Artefact(("psu_" + n + "_reading.bmp").c_str()).c_str(), panel.Reading());
        PanelView v = panel.Look();
        user.log.Line(n + "-supply", Wide(psutest::SimState()));
        user.log.Line(n + "-switch", v.On() ? L"ON" : L"OFF");
        user.log.Line(n + "-error", v.error > 50 ? L"ERROR" : L"none");
        return v;
    };

    PanelView v = step("start", POINT{0, 0});
    EXPECT_FALSE(v.On());
    EXPECT_LE(v.error, 50);
    v = step("up1", panel.VoltageUp());
    EXPECT_LE(v.error, 50) << "a late answer read as a failure";
    v = step("up2", panel.VoltageUp());
    EXPECT_LE(v.error, 50);
    v = step("on", panel.Switch());
    EXPECT_TRUE(v.On());
    EXPECT_LE(v.error, 50);
    EXPECT_NE(std::string::npos, psutest::SimState().find("out1=1")) << psutest::SimState();

    // The cable pulled: the switch keeps what the supply last reported.
    ASSERT_TRUE(psutest::SetSimSwitches("late=400\nunplugged=1"));
    user.log.Line("cable", L"pulled");
    v = step("unplugged_switch", panel.Switch());
    EXPECT_TRUE(v.On()) << "the switch shows OFF, which the supply did not report";
    EXPECT_GT(v.error, 50) << "no error mark";
    v = step("unplugged_up", panel.VoltageUp());
    EXPECT_TRUE(v.On());
    EXPECT_GT(v.error, 50);
    EXPECT_NE(std::string::npos, psutest::SimState().find("out1=1")) << psutest::SimState();

    // Plugged in again: the switch goes off, and the mark with it.
    ASSERT_TRUE(psutest::SetSimSwitches("late=400"));
    user.log.Line("cable", L"plugged in");
    v = step("replugged_off", panel.Switch());
    EXPECT_FALSE(v.On());
    EXPECT_LE(v.error, 50);
    EXPECT_NE(std::string::npos, psutest::SimState().find("out1=0")) << psutest::SimState();

    // ---- the tool window closed, then the program ---------------------------------------
    ::SetForegroundWindow(holder);
    WaitFor([&] { return ::GetForegroundWindow() == holder; }, 5000);
    AltF4();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(holder) || !::IsWindowVisible(holder); }, 30000))
        << "the supply window stays";
    const HWND main = user.main;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(main);
    WaitFor([&] { return ::GetForegroundWindow() == main; }, 10000);
    AltF4();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    if (process) {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000)) << "the program's process did not end";
        ::CloseHandle(process);
    }
    user.log.Line("end", L"closed");
}
