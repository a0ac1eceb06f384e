#include "MFCApplication1Dlg.h"
#include "NoxRegistry.h"
#include "StringHelper.h"

CString CMFCApplication1Dlg::s_strRegistryKey = L"software\\Kelmio";

const wchar_t* const CMFCApplication1Dlg::COMPILE_SOURCE = L"CompileLogic.c";
const wchar_t* const CMFCApplication1Dlg::COMPILED_IMAGE = L"CompiledLogic.kmw";

CMFCApplication1Dlg::CMFCApplication1Dlg()
    : m_pPowerSupply(nullptr), m_nActiveGlobalProgId(254), m_ToolProcess(), m_hToolOutputRead(nullptr), m_hToolInputRead(nullptr), m_hToolInputWrite(nullptr),
      m_CompileState(0), m_bCompileDone(true), m_pCompileAdapter(nullptr), m_pCompileConfig(nullptr),
      m_nActiveCanProtocol(0), m_hWnd(nullptr), m_pOutput(nullptr), m_hCompileThread(nullptr),
      m_dwLastExitCode(0)
{
}

CMFCApplication1Dlg::~CMFCApplication1Dlg()
{
    delete m_pPowerSupply;
    // The worker reads members of this object: it must have ended first.
    if (m_hCompileThread) {
        WaitForSingleObject(m_hCompileThread, INFINITE);
        CloseHandle(m_hCompileThread);
    }
}

CString CMFCApplication1Dlg::ReadRegistryValue(CString name)
{
    CNoxRegistry registry;
    if (!registry.SetMasterKey(s_strRegistryKey, false)) {
        WriteLog(CStringHelper::Format(L"%s: MasterKey Read request: %s", L"Registry error", (LPCTSTR)name));
        return CString();
    }
    CString value = registry.ReadTextKey(name, CString());
    value.TrimRight(L' ');
    return value;
}

bool CMFCApplication1Dlg::WriteRegistryValue(CString name, CString value)
{
    CNoxRegistry registry;
    if (!registry.SetMasterKey(s_strRegistryKey, false)) {
        WriteLog(CStringHelper::Format(L"%s: MasterKey Write request: %s", L"Registry error", (LPCTSTR)name));
        return false;
    }
    return registry.WriteKey(name, value);
}

void CMFCApplication1Dlg::WriteLog(CString, bool)
{
    // The trace file comes with the window's start-up; until it is open
    // nothing is written.
}
