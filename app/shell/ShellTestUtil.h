// Test-only helpers of shell_tests: a registry key and work folders of the
// test's own, the compiler stand-ins on the search path, a line recorder.
#pragma once
#include "ConsoleServices.h"
#include "CoreTestUtil.h"
#include "DemoProjectTestUtil.h"
#include "MFCApplication1Dlg.h"
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace shelltest {

class LineRecorder : public IOutputSink
{
public:
    void AddLine(const CString& line) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Lines.push_back(std::wstring((LPCTSTR)line));
    }
    std::vector<std::wstring> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Lines;
    }
    bool Has(const std::wstring& line) { return Index(line) >= 0; }
    int Index(const std::wstring& line)
    {
        std::vector<std::wstring> l = Lines();
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i] == line)
                return (int)i;
        return -1;
    }
    std::string Dump()
    {
        std::string s;
        for (const std::wstring& l : Lines()) {
            for (wchar_t c : l)
                s.push_back(c < 128 ? (char)c : '?');
            s += "\n";
        }
        return s;
    }

private:
    std::mutex m_Lock;
    std::vector<std::wstring> m_Lines;
};

// A work folder (with a blank in its name) and a shared folder holding the
// linker files of the three CAN protocols; the registry values of the
// build point at them under a key of the test's own.
class BuildSetup
{
public:
    coretest::TempDir work{L"kelmio work"};
    coretest::TempDir shared{L"kelmio_shared"};
    CString key;

    BuildSetup()
    {
        static int s_Counter = 0;
        key.Format(L"software\\KelmioTest\\Shell_%lu_%d", GetCurrentProcessId(), s_Counter++);
        CMFCApplication1Dlg::s_strRegistryKey = key;
        CMFCApplication1Dlg probe;
        probe.WriteRegistryValue(L"WorkPath", work.Path());
        probe.WriteRegistryValue(L"SharedPath", shared.Path() + L"\\ ");
        const struct { const wchar_t* object; const wchar_t* script; const char* origin; } files[] = {
            {L"PJT_globals.o", L"p24HJ256GP610_Logic_0X5C00.gld", "0x5C00"},
            {L"PJT_globals_CANOPEN.o", L"p24HJ256GP610_Lnk_CANOPEN.gld", "0x10400"},
            {L"PJT_globals_SAEJ1939.o", L"p24HJ256GP610_Lnk_SAEJ1939.gld", "0x10800"},
        };
        for (const auto& f : files) {
            coretest::WriteAll(shared.File(f.object), "globals");
            coretest::WriteAll(shared.File(f.script),
                               std::string("MEMORY\n{\n  program (xr) : ORIGIN = ") + f.origin + ", LENGTH = 0x3C00\n}\n");
        }
        // the stand-ins live in bin\xc16 beside the test program
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        CString folder = exe;
        folder = folder.Left(folder.ReverseFind(L'\\'));
        wchar_t path[32767];
        GetEnvironmentVariableW(L"PATH", path, 32767);
        m_strOldPath = path;
        SetEnvironmentVariableW(L"PATH", folder + L"\\xc16;" + m_strOldPath);
        SetEnvironmentVariableW(L"KELMIO_XC16_FAIL", nullptr);
    }
    ~BuildSetup()
    {
        SetEnvironmentVariableW(L"PATH", m_strOldPath);
        SetEnvironmentVariableW(L"KELMIO_XC16_FAIL", nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, key);
        CMFCApplication1Dlg::s_strRegistryKey = L"software\\Kelmio";
    }
    void HideCompiler() { SetEnvironmentVariableW(L"PATH", m_strOldPath); }

private:
    CString m_strOldPath;
};

// The image the stand-ins make of a source: three code bytes and the
// phantom byte per instruction, from the origin's byte address on.
inline std::vector<BYTE> PackedCode(const std::string& code)
{
    std::vector<BYTE> out;
    for (size_t i = 0; i < code.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k)
            out.push_back(i + k < code.size() ? (BYTE)code[i + k] : 0);
        out.push_back(0);
    }
    return out;
}

using edtest::WriteDemoProject;

// The main window with its shared folder set and its message boxes
// recorded ("text | caption | flags"), for the language file's import.
class CImportWindow : public CMFCApplication1Dlg
{
public:
    explicit CImportWindow(const CString& shared)
    {
        m_pAppSettings = &m_AppSettings;
        RyVariant value;
        m_AppSettings.Set(L"Path_Share", value.Set(shared));
    }
    UINT ShowMessage(const CString& text, const CString& caption, UINT flags) override
    {
        m_Boxes.push_back(text.Std() + L" | " + caption.Std() + L" | " + std::to_wstring(flags));
        return IDOK;
    }
    std::vector<std::wstring> m_Boxes;
};

} // namespace shelltest
