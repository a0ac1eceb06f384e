// Test-only helpers of bus_tests for the CAN monitor: a host that stands in
// for the main window, and shortcuts to cell texts.
#pragma once
#include "CanViewer.h"
#include "CoreTestUtil.h"
#include "DevicesTestUtil.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <vector>

namespace cantest {

using canview::CANBUSVAR;

inline CANBUSVAR Var(const wchar_t* name, DWORD id, int start, int bits, bool received)
{
    CANBUSVAR v;
    v.Name = name;
    v.MsgId = id;
    v.StartBit = start;
    v.BitLength = bits;
    v.BitFlag = bits == 1 ? 1 : 0;
    v.Direction = received ? 1 : 0; // as the main window delivers it
    v.Hex = 1;
    return v;
}

class FakeHost : public canview::ICanViewerHost
{
public:
    std::vector<CANBUSVAR> vars;
    bool hasProject = true;
    int progId = 5;
    bool exportOn = false;
    CString workPath;
    CString logPath;
    std::vector<WORD> extraChoice;
    bool extraOk = true;
    CStringArray lastExtraItems;
    CCanComunication* can = nullptr;
    std::vector<CString> messages;
    int portions = 0; // portions of received frames the monitor has taken

    void GetProjectCanVariables(CNoxArray<CANBUSVAR>& out) override
    {
        out.RemoveAll();
        if (hasProject)
            for (const CANBUSVAR& v : vars)
                out.Add(v);
    }
    bool GetActiveProgId(int& id) override
    {
        id = progId;
        return hasProject;
    }
    bool GetExportOption() override { return exportOn; }
    CCanComunication* GetCan() override { return can; }
    void ShowMessage(CWnd*, const CString& text) override { messages.push_back(text); }
    CString GetWorkPath() override { return workPath; }
    void BatchesProcessed(int) override { ++portions; }
    CString AskLogPath(CWnd*) override { return logPath; }
    bool AskExtraRx(CWnd*, CStringArray& items, CWordArray& selected) override
    {
        lastExtraItems.Copy(items);
        for (WORD w : extraChoice)
            selected.Add(w);
        return extraOk;
    }
};

// The profile of the placement: HKCU\Software\KelmioBusTests\BusTests.
inline CWinApp* BusTestApp()
{
    static CWinApp* app = [] {
        CWinApp* a = AfxGetApp();
        if (!a)
            a = new CWinApp(L"BusTests");
        a->SetRegistryKey(L"KelmioBusTests");
        return a;
    }();
    return app;
}

inline std::string Narrow(const CString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += (char)s[i];
    return out;
}

inline CString Cell(CListGrid& g, int x, int y)
{
    CStringArray* t = g.GetCellText(x, y);
    return t && t->GetSize() > 0 ? (*t)[0] : CString();
}

// The line of the variable grid g that names the variable; -1 when none does.
inline int VarLine(CListGrid& g, const wchar_t* name)
{
    for (int y = 1; y < g.GetRows(); ++y)
        if (Cell(g, 0, y) == name)
            return y;
    return -1;
}

inline CCanComunication::CanMessage Frame(DWORD id, std::vector<BYTE> data, DWORD stamp, bool ext = false)
{
    CCanComunication::CanMessage m = devtest::MakeFrame(id, ext, data);
    m.TimeStamp = stamp;
    return m;
}

// Pushes the frames as the receive thread does and handles the window's
// messages until the window thread has taken every one of them (at once
// after a pause, else at its next portion).
inline void Deliver(canview::CCanViewer& viewer, const std::vector<CCanComunication::CanMessage>& frames)
{
    for (const auto& f : frames)
        viewer.PushReceived(f);
    EXPECT_TRUE(PumpUntil([&] { return viewer.QueuedFrames() == 0; }, 10000))
        << viewer.QueuedFrames() << " of " << frames.size() << " frames not taken";
}

inline int RxLineOf(canview::CCanViewer& v, const wchar_t* idText)
{
    for (int y = 1; y < v.RxGrid().GetRows(); ++y)
        if (Cell(v.RxGrid(), 0, y) == idText)
            return y;
    return -1;
}

// ---- the live cases (app/bus/canmon_live.py) --------------------------------
// The driver hands over the bus address in KELMIO_CANBUS and a folder for
// the results in KELMIO_CANMON_OUT; the monitor announces itself with
// READY_ID, the peer ends with END_ID.
const DWORD READY_ID = 0x7FD;
const DWORD END_ID = 0x1FFFFFFE;

inline CString OutDir()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"KELMIO_CANMON_OUT", buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? CString(buf) : CString();
}

inline bool IsCandidate(canview::CCanViewer& v, DWORD id)
{
    for (int i = 0; i < v.m_ExtraRxCandidates.GetSize(); ++i)
        if ((DWORD)v.m_ExtraRxCandidates[i] == id)
            return true;
    return false;
}

// Dispatches messages for about ms milliseconds, however many keep coming.
inline void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
        }
    }
}

#define KELMIO_REQUIRE_CANMON_BUS()                                                                                    \
    if (devtest::BusAddress().IsEmpty() || cantest::OutDir().IsEmpty())                                               \
    GTEST_SKIP() << "no bus (KELMIO_CANBUS, KELMIO_CANMON_OUT)"

} // namespace cantest
