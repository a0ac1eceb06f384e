// The power supply's control window: the panel's hit areas and actions, the
// knob's angle, and, beside the simulated supply (psu_sim.py), the tool
// window driven by mouse messages, with what its parent receives.
#include "MFCApplication1Dlg.h"
#include "PowerSupplyCommands.h"
#include "ProgPowerSupply.h"
#include "PsuSimTestUtil.h"
#include "DrawTools.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <math.h>
#include <string>
#include <vector>

using psutest::Env;
using psutest::SimState;

namespace {

// The simulator ends a text command after 50 ms of silence.
std::string SimStateSettled()
{
    Sleep(250);
    return SimState();
}

// A top-level window that records the commands it receives.
class CRecordingParent
{
public:
    CRecordingParent(int width, int height)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KelmioTestPsuParent";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"parent", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        s_Commands.clear();
    }
    ~CRecordingParent() { DestroyWindow(m_hWnd); }
    CRecordingParent(const CRecordingParent&) = delete;
    CRecordingParent& operator=(const CRecordingParent&) = delete;
    HWND Handle() const { return m_hWnd; }
    CWnd* Wnd() const { return CWnd::FromHandle(m_hWnd); }
    static std::vector<WPARAM> s_Commands;

    // Dispatches what is waiting, for up to ms milliseconds.
    static void Pump(DWORD ms)
    {
        DWORD t0 = GetTickCount();
        MSG msg;
        do {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(10);
        } while (GetTickCount() - t0 < ms);
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND)
            s_Commands.push_back(wParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND m_hWnd;
};
std::vector<WPARAM> CRecordingParent::s_Commands;

// The supply's USB bridge in the device list of the prefix, at its port.
class CVellemanBridge
{
public:
    explicit CVellemanBridge(int port)
    {
        m_Path = L"System\\CurrentControlSet\\Enum\\USB\\VID_0416&PID_5011\\KelmioTest_" +
                 std::to_wstring(GetCurrentProcessId()) + L"_window";
        HKEY key;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_Path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        SetText(key, L"ClassGUID", L"{4D36E978-E325-11CE-BFC1-08002BE10318}");
        SetText(key, L"DeviceDesc", L"USB-K-R-Com Port 2.0");
        HKEY parameters;
        if (RegCreateKeyExW(key, L"Device Parameters", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parameters,
                            nullptr) == ERROR_SUCCESS) {
            SetText(parameters, L"PortName", L"COM" + std::to_wstring(port));
            RegCloseKey(parameters);
            m_bOk = true;
        }
        RegCloseKey(key);
    }
    ~CVellemanBridge() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_Path.c_str()); }
    CVellemanBridge(const CVellemanBridge&) = delete;
    CVellemanBridge& operator=(const CVellemanBridge&) = delete;
    bool Ok() const { return m_bOk; }

private:
    static void SetText(HKEY k, const wchar_t* name, const std::wstring& v)
    {
        RegSetValueExW(k, name, 0, REG_SZ, (const BYTE*)v.c_str(), (DWORD)((v.size() + 1) * sizeof(wchar_t)));
    }
    std::wstring m_Path;
    bool m_bOk = false;
};

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

void Click(HWND control, CPoint p)
{
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

} // namespace

TEST(PowerSupplyWindow, KnobAngleFromTheTopClockwise)
{
    struct Case
    {
        int dx, dy;
        double expected;
    } cases[] = {
        {0, -50, 0.0},   // straight up
        {50, 0, 7.5},    // right: a quarter turn
        {0, 50, 15.0},   // down
        {-50, 0, 22.5},  // left: the left half lies above 180 degrees
        {-1, -100, 30.0 - 30.0 / 360.0 * (atan(0.01) * 180.0 / 3.14159265358979323846)}, // just left of the top
    };
    CPoint centre(100, 100);
    for (const Case& c : cases) {
        double value = -1;
        ASSERT_TRUE(CProgPowerSupply::KnobValue(centre, CPoint(100 + c.dx, 100 + c.dy), 30.0, value));
        EXPECT_NEAR(c.expected, value, 1e-6) << c.dx << "," << c.dy;
    }
    double value = -1;
    EXPECT_FALSE(CProgPowerSupply::KnobValue(centre, centre, 30.0, value)); // no angle on the centre
    EXPECT_EQ(-1.0, value);
}

TEST(PowerSupplyWindow, ActionsStepAndLimitTheValues)
{
    // No port: the commands fail, the records keep what the user chose.
    CProgPowerSupply psu;
    psu.SetActiveSupply(PSU_KIND_LABPS3005D); // 30 V, 5 A, one channel
    for (int i = 0; i < 130; ++i)
        psu.DoAction(3);
    EXPECT_DOUBLE_EQ(30.0, psu.GetChannelState(1).dVoltage);
    psu.DoAction(4);
    EXPECT_DOUBLE_EQ(29.75, psu.GetChannelState(1).dVoltage);
    for (int i = 0; i < 130; ++i)
        psu.DoAction(4);
    EXPECT_DOUBLE_EQ(0.0, psu.GetChannelState(1).dVoltage);
    for (int i = 0; i < 3; ++i)
        psu.DoAction(5);
    EXPECT_NEAR(0.3, psu.GetChannelState(1).dCurrent, 1e-9);
    for (int i = 0; i < 60; ++i)
        psu.DoAction(5);
    EXPECT_DOUBLE_EQ(5.0, psu.GetChannelState(1).dCurrent);
    for (int i = 0; i < 60; ++i)
        psu.DoAction(6);
    EXPECT_DOUBLE_EQ(0.0, psu.GetChannelState(1).dCurrent);
    psu.DoAction(2);
    EXPECT_TRUE(psu.GetChannelState(1).bOutput);
    // Channel 2 of a one-channel supply can be selected; its record stays
    // empty, since nothing is sent for it.
    psu.DoAction(1);
    EXPECT_EQ(2, psu.GetSelectedChannel());
    psu.DoAction(3);
    psu.DoAction(5);
    EXPECT_EQ(0.0, psu.GetChannelState(2).dVoltage);
    EXPECT_EQ(0.0, psu.GetChannelState(2).dCurrent);
    psu.DoAction(0);
    EXPECT_EQ(1, psu.GetSelectedChannel());
}

TEST(PowerSupplyWindow, PanelLayoutAndOutputSwitchColour)
{
    CRecordingParent parent(600, 500);
    RECT client;
    GetClientRect(parent.Handle(), &client);
    CProgPowerSupply psu;
    psu.SetActiveSupply(PSU_KIND_LABPS3005D);
    ASSERT_TRUE(psu.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, parent.Wnd(), 79999));
    psu.UpdateLayout();
    int a = (client.right - client.left) / 12, b = (client.bottom - client.top) / 10;
    EXPECT_EQ(CRect(a, 2 * b, 2 * a, 3 * b), psu.GetHitRect(0));
    EXPECT_EQ(CRect(a, 3 * b, 2 * a, 4 * b), psu.GetHitRect(1)); // set although not drawn
    EXPECT_EQ(CRect(8 * a + 2, 2 * b, 9 * a - 2, 3 * b), psu.GetHitRect(3));
    EXPECT_EQ(CRect(8 * a + 2, 6 * b, 9 * a - 2, 7 * b), psu.GetHitRect(6));
    EXPECT_EQ(CRect(9 * a + a / 2, 2 * b, 11 * a + a / 2, 4 * b), psu.GetHitRect(7));
    EXPECT_EQ(CRect(9 * a + a / 2, 5 * b, 11 * a + a / 2, 7 * b), psu.GetHitRect(8));
    CRect sw = psu.GetHitRect(2);
    EXPECT_GT(sw.left, 0);
    EXPECT_LT(sw.right, 3 * a);
    EXPECT_GT(sw.top, 7 * b);
    EXPECT_LT(sw.bottom, 10 * b);
    EXPECT_EQ(sw.left, 10 * b - sw.bottom); // shrunk alike on all sides

    HDC canvas = psu.GetCanvasDC();
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(RGB(224, 0, 0), GetPixel(canvas, sw.left + 2, sw.top + 2));
    // A click on the switch turns the output on, and the panel shows it.
    HWND control = psu.m_hWnd;
    Click(control, Centre(sw));
    EXPECT_TRUE(psu.GetChannelState(1).bOutput);
    EXPECT_EQ(RGB(0, 224, 0), GetPixel(canvas, sw.left + 2, sw.top + 2));
    // The channel-2 button is not drawn on a one-channel supply.
    CRect ch2 = psu.GetHitRect(1);
    EXPECT_EQ(GetPixel(canvas, 2, client.bottom - 2), GetPixel(canvas, ch2.left + 3, ch2.top + 3));
    EXPECT_NE(GetPixel(canvas, 2, client.bottom - 2), GetPixel(canvas, psu.GetHitRect(0).left + 3,
                                                               psu.GetHitRect(0).top + 3));
    psu.DestroyWindow();
}

TEST(LivePowerSupply, ToolWindowDrivenByTheMouse)
{
    std::wstring kind = Env(L"KELMIO_PSU_KIND");
    int port = _wtoi(Env(L"KELMIO_PSU_PORT").c_str());
    if (!port)
        GTEST_SKIP() << "run by psu_sim.py";
    if (kind != L"0")
        return; // one Velleman supply is enough for the window's messages

    // The supply starts at 10 V, 1 A, output off.
    {
        CProgPowerSupply psu;
        psu.SetActiveSupply(PSU_KIND_LABPS3005D);
        psu.SetPortNumber(port);
        ASSERT_TRUE(psu.Connect());
        psu.SetVoltage(1, 10.0);
        psu.SetCurrent(1, 1.0);
        psu.Disconnect();
    }
    CVellemanBridge bridge(port);
    ASSERT_TRUE(bridge.Ok());
    CRecordingParent parent(300, 200);
    {
        CPowerSupplyHolder holder;
        ASSERT_TRUE(holder.CreateSupplyWindow(parent.Wnd(), PSU_KIND_LABPS3005D));
        CProgPowerSupply& psu = holder.GetSupply();
        EXPECT_TRUE(psu.IsPortOpen());
        EXPECT_EQ(port, psu.GetPortNumber());
        EXPECT_EQ(CString(L"LABPS3005D"), psu.GetActiveSupply().model);
        EXPECT_DOUBLE_EQ(10.0, psu.GetChannelState(1).dVoltage); // read from the device
        EXPECT_DOUBLE_EQ(1.0, psu.GetChannelState(1).dCurrent);
        HWND control = GetDlgItem(holder.m_hWnd, CPowerSupplyHolder::CONTROL_ID);
        ASSERT_EQ(psu.m_hWnd, control);
        EXPECT_TRUE(IsWindowVisible(holder.m_hWnd));

        Click(control, Centre(psu.GetHitRect(3)));
        Click(control, Centre(psu.GetHitRect(3)));
        Click(control, Centre(psu.GetHitRect(4)));
        Click(control, Centre(psu.GetHitRect(5)));
        Click(control, Centre(psu.GetHitRect(2)));
        std::string state = SimStateSettled();
        EXPECT_NE(std::string::npos, state.find("out1=1")) << state;
        EXPECT_NE(std::string::npos, state.find("v1=10.250")) << state;
        EXPECT_NE(std::string::npos, state.find("i1=1.100")) << state;

        // The voltage knob: held, turned a quarter to the right, let go.
        CPoint knob = Centre(psu.GetHitRect(7));
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(knob.x, knob.y));
        SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(knob.x + 30, knob.y));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(knob.x + 30, knob.y));
        EXPECT_DOUBLE_EQ(7.5, psu.GetChannelState(1).dVoltage);
        state = SimStateSettled();
        EXPECT_NE(std::string::npos, state.find("v1=7.500")) << state;
        // Moves after the button is up send nothing.
        SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(knob.x, knob.y + 30));
        EXPECT_DOUBLE_EQ(7.5, psu.GetChannelState(1).dVoltage);
        // The current knob, turned to the bottom: half the range.
        CPoint current = Centre(psu.GetHitRect(8));
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(current.x, current.y));
        SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(current.x, current.y + 20));
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(current.x, current.y + 20));
        EXPECT_DOUBLE_EQ(2.5, psu.GetChannelState(1).dCurrent);

        // Closing the tool window switches the output off and tells the parent.
        SendMessageW(holder.m_hWnd, WM_CLOSE, 0, 0);
        CRecordingParent::Pump(300);
        EXPECT_EQ((std::vector<WPARAM>{CPowerSupplyHolder::CLOSE_COMMAND}), CRecordingParent::s_Commands);
        EXPECT_FALSE(psu.IsPortOpen());
        state = SimStateSettled();
        EXPECT_NE(std::string::npos, state.find("out1=0")) << state;
    }
}

TEST(LivePowerSupply, MainWindowOpensAndClosesTheToolWindow)
{
    int port = _wtoi(Env(L"KELMIO_PSU_PORT").c_str());
    if (!port)
        GTEST_SKIP() << "run by psu_sim.py";
    if (Env(L"KELMIO_PSU_KIND") != L"0")
        return;
    CVellemanBridge bridge(port);
    ASSERT_TRUE(bridge.Ok());
    CMFCApplication1Dlg window;
    window.OnPowerSupply(CMFCApplication1Dlg::ID_POWERSUPPLY_FIRST + PSU_KIND_LABPS3005D);
    ASSERT_NE(nullptr, window.m_pPowerSupply);
    CPowerSupplyHolder* holder = window.m_pPowerSupply;
    EXPECT_TRUE(holder->GetSupply().IsPortOpen());
    holder->GetSupply().SetOutput(1, true);
    EXPECT_NE(std::string::npos, SimStateSettled().find("out1=1"));
    // The same supply again: the open window stays.
    window.OnPowerSupply(CMFCApplication1Dlg::ID_POWERSUPPLY_FIRST + PSU_KIND_LABPS3005D);
    EXPECT_EQ(holder, window.m_pPowerSupply);
    window.OnClosePowerSupply();
    EXPECT_EQ(nullptr, window.m_pPowerSupply);
    std::string state = SimStateSettled();
    EXPECT_NE(std::string::npos, state.find("out1=0")) << state;
}

// The panel's picture (kept in the build folder as psu_panel.bmp): each
// up/down button holds its arrow at its centre, a/4 rows of the text colour
// whose widest row, 2 x a/4 wide, lies a/8 below the centre for up and
// above it for down.
TEST(PowerSupplyWindow, PanelArrowsAtTheButtonCentres)
{
    CRecordingParent parent(600, 500);
    RECT client;
    GetClientRect(parent.Handle(), &client);
    CProgPowerSupply psu;
    psu.SetActiveSupply(PSU_KIND_LABPS3005D);
    ASSERT_TRUE(psu.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, parent.Wnd(), 79999));
    psu.UpdateLayout();
    HDC canvas = psu.GetCanvasDC();
    ASSERT_NE(nullptr, canvas);
    CBitmap* picture = CBitmap::FromHandle((HBITMAP)GetCurrentObject(canvas, OBJ_BITMAP));
    EXPECT_TRUE(CDrawTools::SaveBitmap(picture, L"..\\psu_panel.bmp"));
    int a = (client.right - client.left) / 12, size = a / 4;
    ASSERT_GE(size, 4);
    for (int area = 3; area <= 6; ++area) {
        bool up = area == 3 || area == 5;
        CRect r = psu.GetHitRect(area);
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        COLORREF fill = GetPixel(canvas, r.left + 2, r.top + 2);
        COLORREF arrow = GetPixel(canvas, cx, cy);
        EXPECT_NE(fill, arrow) << area;
        int base = up ? cy + size / 2 : cy - size / 2, tip = up ? base - (size - 1) : base + (size - 1);
        for (int x = cx - size; x < cx + size; ++x)
            EXPECT_EQ(arrow, GetPixel(canvas, x, base)) << area << " base " << x;
        EXPECT_EQ(fill, GetPixel(canvas, cx - size - 1, base)) << area;
        EXPECT_EQ(fill, GetPixel(canvas, cx + size, base)) << area;
        EXPECT_EQ(arrow, GetPixel(canvas, cx - 1, tip)) << area;
        EXPECT_EQ(arrow, GetPixel(canvas, cx, tip)) << area;
        EXPECT_EQ(fill, GetPixel(canvas, cx - 2, tip)) << area;
        EXPECT_EQ(fill, GetPixel(canvas, cx, up ? tip - 1 : tip + 1)) << area;
        EXPECT_EQ(fill, GetPixel(canvas, cx, up ? base + 1 : base - 1)) << area;
    }
    psu.DestroyWindow();
}

// Beside a supply that refuses voltage and output commands (psu_sim.py
// "refusing"): the panel marks the error and shows what the supply holds,
// not what was asked; the next command it takes clears the mark. The
// panel's picture is kept in the build folder as psu_refused.bmp.
TEST(LivePowerSupplyRefusing, PanelShowsTheErrorAndTheReportedValues)
{
    int port = _wtoi(Env(L"KELMIO_PSU_PORT").c_str());
    if (!port || Env(L"KELMIO_PSU_KIND") != L"refusing")
        GTEST_SKIP() << "run by psu_sim.py refusing";
    CRecordingParent parent(300, 200);
    CPowerSupplyHolder holder;
    holder.GetSupply().SetPortNumber(port);
    ASSERT_TRUE(holder.CreateSupplyWindow(parent.Wnd(), PSU_KIND_SSP8160));
    CProgPowerSupply& psu = holder.GetSupply();
    HWND control = GetDlgItem(holder.m_hWnd, CPowerSupplyHolder::CONTROL_ID);
    ASSERT_EQ(psu.m_hWnd, control);
    EXPECT_FALSE(psu.GetChannelState(1).bError);

    Click(control, Centre(psu.GetHitRect(3)));   // voltage up: "ERR"
    EXPECT_TRUE(psu.GetChannelState(1).bError);
    EXPECT_DOUBLE_EQ(0.0, psu.GetChannelState(1).dVoltage);
    Click(control, Centre(psu.GetHitRect(2)));   // output on: "ERR"
    EXPECT_TRUE(psu.GetChannelState(1).bError);
    EXPECT_FALSE(psu.GetChannelState(1).bOutput);
    std::string state = SimStateSettled();
    EXPECT_NE(std::string::npos, state.find("out1=0 ")) << state;
    EXPECT_NE(std::string::npos, state.find("v1=0.000")) << state;

    // The picture: "OFF" on red, 0,00 V, the error text in red.
    HDC canvas = psu.GetCanvasDC();
    ASSERT_NE(nullptr, canvas);
    CBitmap* picture = CBitmap::FromHandle((HBITMAP)GetCurrentObject(canvas, OBJ_BITMAP));
    EXPECT_TRUE(CDrawTools::SaveBitmap(picture, L"..\\psu_refused.bmp"));
    CRect sw = psu.GetHitRect(2);
    EXPECT_EQ(RGB(224, 0, 0), GetPixel(canvas, sw.left + 2, sw.top + 2));
    RECT client;
    GetClientRect(control, &client);
    const int a = client.right / 12, b = client.bottom / 10;
    int red = 0;
    for (int y = 8 * b; y < 10 * b; ++y)
        for (int x = 3 * a; x < 10 * a; ++x)
            red += GetPixel(canvas, x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 50) << "the error text";

    // A command the supply takes clears the mark.
    Click(control, Centre(psu.GetHitRect(5)));   // current up
    EXPECT_FALSE(psu.GetChannelState(1).bError);
    EXPECT_NEAR(0.1, psu.GetChannelState(1).dCurrent, 1e-9);
    red = 0;
    for (int y = 8 * b; y < 10 * b; ++y)
        for (int x = 3 * a; x < 10 * a; ++x)
            red += GetPixel(canvas, x, y) == RGB(255, 0, 0);
    EXPECT_EQ(0, red);
    state = SimStateSettled();
    EXPECT_NE(std::string::npos, state.find("i1=0.100")) << state;
}
