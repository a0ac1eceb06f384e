// The console programmer: flashes an image file, or builds a project and
// flashes the result, printing progress lines and ending with an exit code.
#include "ConsoleLink.h"
#include "ConsoleProject.h"
#include "CorePrompt.h"
#include "ImageFiles.h"
#include "MFCApplication1App.h"
#include "MFCApplication1Dlg.h"
#include "NoxRegistry.h"
#include "SymbolContainer.h"
#include "StringHelper.h"

namespace
{
// The build's lines reach the console of the run.
class CConsoleSink : public IOutputSink
{
public:
    explicit CConsoleSink(CMFCApplication1App& app) : m_App(app) {}
    void AddLine(const CString& line) override { m_App.ConsoleWriteLine(line); }

private:
    CMFCApplication1App& m_App;
};

// Prompts of the library (the project database among them) and the symbol
// tables: nobody would see a box in a console run, so the text becomes a
// console line.
CMFCApplication1App* g_pConsoleApp = nullptr;

int ConsolePrompt(LPCWSTR text)
{
    if (g_pConsoleApp)
        g_pConsoleApp->ConsoleWriteLine(CString(L"ERROR: ") + text);
    return IDOK;
}

int ConsoleCorePrompt(HWND, LPCWSTR text, UINT)
{
    return ConsolePrompt(text);
}

class CConsolePrompts
{
public:
    explicit CConsolePrompts(CMFCApplication1App& app)
        : m_pPrevApp(g_pConsoleApp), m_pPrevCore(SetCorePrompt(ConsoleCorePrompt)),
          m_pPrevAlert(CSymbolContainer::SetAlertProc(ConsolePrompt))
    {
        g_pConsoleApp = &app;
    }
    ~CConsolePrompts()
    {
        SetCorePrompt(m_pPrevCore);
        CSymbolContainer::SetAlertProc(m_pPrevAlert);
        g_pConsoleApp = m_pPrevApp;
    }

private:
    CMFCApplication1App* m_pPrevApp;
    CORE_PROMPTPROC m_pPrevCore;
    CSymbolContainer::ALERTPROC m_pPrevAlert;
};

bool IsDirectType(const CString& type)
{
    for (const wchar_t* t : {L"KMW", L"OSW", L"SXW", L"HEX", L"CEP", L"QHX"})
        if (type == t)
            return true;
    return false;
}
} // namespace

int CMFCApplication1App::I_Stop(int exitCode)
{
    m_nExitCode = exitCode;
    ConsoleWriteLine(CStringHelper::Format(L"EXIT-CODE: %d", exitCode));
    return exitCode;
}

// Two units answer at the ProgID: whatever went to one would go to both.
int CMFCApplication1App::I_StopSecondUnit()
{
    ConsoleWriteLine(CStringHelper::Format(L"Error: more than one ECU answers at ProgID %d", m_ConsoleConfig.nProgId));
    return I_Stop(EXIT_SECOND_UNIT);
}

void CMFCApplication1App::I_FreeCanPages()
{
    for (DATAPAGE& page : m_CanPages)
        page.Free();
}

// The shared folder with a trailing backslash; empty when not set.
CString CMFCApplication1App::I_SharedPath()
{
    CNoxRegistry registry;
    CString shared;
    if (registry.SetMasterKey(CMFCApplication1Dlg::s_strRegistryKey, false))
        shared = registry.ReadTextKey(L"SharedPath", CString());
    shared.TrimRight(L' ');
    if (!shared.IsEmpty() && shared.Right(1) != L"\\")
        shared += L"\\";
    return shared;
}

void CMFCApplication1App::RunConsoleProgrammer()
{
    // The project model and the unit's link of the program itself, unless
    // a caller handed in its own.
    if (!m_pConsoleProject) {
        m_OwnProject.reset(new CConsoleProject());
        m_pConsoleProject = m_OwnProject.get();
    }
    if (!m_pConsoleLink) {
        m_OwnLink.reset(new CConsoleLink());
        m_pConsoleLink = m_OwnLink.get();
    }
    AttachParentConsole();
    CConsolePrompts prompts(*this);
    ConsoleWriteLine(L"Kelmio programmer V " + GetAppVersionText());
    if (m_strOpenFile.IsEmpty() || !CXFile::Exists(m_strOpenFile)) {
        ConsoleWriteLine(L"... missing or inaccessable hex-file!");
        I_Stop(EXIT_MISSING_FILE);
    } else {
        CString type = CStringHelper::GetFileExt(m_strOpenFile);
        type.MakeUpper();
        if (IsDirectType(type)) {
            m_ConsoleConfig.nProgInterface = 2;
            m_ConsoleConfig.nMemoryLayout = IsSet(APPFLAG_OLDLOGIC) ? 0 : 1;
            m_ConsoleConfig.nProgId = m_nSetProgId >= 0 ? m_nSetProgId : 254;
            ConsoleFlash(type);
        } else if (type == L"VDP") {
            ConsoleBuildAndFlash();
        } else {
            ConsoleWriteLine(L"... unsupported file type");
            I_Stop(EXIT_UNSUPPORTED_TYPE);
        }
    }
    // A run that stopped early leaves no adapter open.
    m_pConsoleLink->CloseAdapter();
    DetachConsole();
}

void CMFCApplication1App::ConsoleBuildAndFlash()
{
    CXFile temp;
    // Numbered by the process: console runs of several callers at once on
    // one machine must never build into (and flash) one another's image.
    CString tempPath = temp.CreateTempFile((int)GetCurrentProcessId(), L"kmhfp", L"hex");
    temp.Close();
    I_FreeCanPages();
    if (tempPath.IsEmpty()) {
        ConsoleWriteLine(L"... FAILED");
        I_Stop(EXIT_BUILD_FAILED);
        return;
    }
    if (ConsoleOpenProject(m_strOpenFile, tempPath)) {
        m_strOpenFile = tempPath;
        ConsoleFlash(CString());
    }
    CXFile::Delete(tempPath);
    I_FreeCanPages();
}

bool CMFCApplication1App::ConsoleOpenProject(CString projectPath, CString imageTarget)
{
    ConsoleWriteLine(L"... open project: " + projectPath);
    if (m_pConsoleProject == nullptr || !m_pConsoleProject->Open(projectPath)) {
        ConsoleWriteLine(L"... FAILED");
        I_Stop(EXIT_PROJECT_FAILED);
        return false;
    }
    ConsoleWriteLine(L"... import project data");
    CString code = ConsoleGenerateCode();
    bool ok = !code.IsEmpty() && ConsoleCompile(code, imageTarget);
    m_pConsoleProject->Close();
    return ok;
}

CString CMFCApplication1App::ConsoleGenerateCode()
{
    // The compiler must be found through the search path, as the build
    // starts it.
    if (!CMFCApplication1Dlg::FindCompilerDriver()) {
        ConsoleWriteLine(L"...No compiler installed/found");
        I_Stop(EXIT_NO_COMPILER);
        return CString();
    }
    if (!m_pConsoleProject->ReadSections(m_ConsoleConfig)) {
        ConsoleWriteLine(L"... FAILED");
        I_Stop(EXIT_PROJECT_FAILED);
        return CString();
    }
    // The link addresses the unit with the project's own configuration.
    // The adapter is open only while the unit is asked: the code generator
    // gets the unit's record, and the flash step opens a fresh adapter.
    CONSOLE_ECUINFO ecu;
    if (m_pConsoleLink) {
        m_pConsoleLink->SetLibraryPath(I_SharedPath() + L"CADLL\\");
        m_pConsoleLink->SetConfig(m_ConsoleConfig);
        if (m_pConsoleLink->OpenAdapter())
            ecu = m_pConsoleLink->ReadEcuInfo();
        m_pConsoleLink->CloseAdapter();
    }
    CXFile& trace = *GetDebugTrace();
    if (trace.IsOpen())
        trace.WriteLogFile(CStringHelper::Format(L"ECU information for the code generation: valid %d, words %d, "
                                                 L"word 0 0x%04X, word 1 0x%04X, serial %u",
                                                 (int)ecu.record.bValid, (int)ecu.record.bReadInfoWords,
                                                 (unsigned)ecu.record.nWord0, (unsigned)ecu.record.nWord1,
                                                 (unsigned)ecu.record.nSerialNumber),
                           0, true);
    CStringArray alerts;
    CString code = m_pConsoleProject->GenerateCode(ecu, m_CanPages, alerts);
    for (INT_PTR i = 0; i < alerts.GetSize(); ++i)
        ConsoleWriteLine(L"ERROR: " + alerts[i]);
    if (code.IsEmpty()) {
        ConsoleWriteLine(L"... FAILED");
        I_Stop(EXIT_PROJECT_FAILED);
    }
    return code;
}

bool CMFCApplication1App::ConsoleCompile(CString code, CString imageTarget)
{
    CMFCApplication1Dlg window;
    CConsoleSink sink(*this);
    window.SetOutputSink(&sink);
    ConsoleWriteLine(L"... compiling code");
    if (m_pConsoleLink)
        m_pConsoleLink->SetLibraryPath(I_SharedPath() + L"CADLL\\");
    CString image;
    // The configuration carries the project's CAN protocol, so the link
    // step takes the protocol's files as the window's build does.
    if (!window.StartCompile(code, &image, nullptr, &m_ConsoleConfig)) {
        ConsoleWriteLine(L"... FAILED");
        I_Stop(EXIT_BUILD_FAILED);
        return false;
    }
    while (!window.m_bCompileDone)
        Sleep(1);
    if (window.m_strCompiledImage.IsEmpty()) {
        ConsoleWriteLine(L"... FAILED");
        I_Stop(EXIT_BUILD_FAILED);
        return false;
    }
    CXFile::Delete(imageTarget);
    bool copied = CXFile::Copy(window.m_strCompiledImage, imageTarget);
    CXFile::Delete(window.m_strCompiledImage);
    if (!copied) {
        ConsoleWriteLine(L"... FAILED");
        I_Stop(EXIT_BUILD_FAILED);
    }
    return copied;
}

int CMFCApplication1App::ConsoleFlash(CString type)
{
    ConsoleWriteLine(L"... open comunication interface and initialize tranceiver");
    CString shared = I_SharedPath();
    IConsoleLink* link = m_pConsoleLink;
    if (link) {
        link->SetLibraryPath(shared + L"CADLL\\");
        link->SetConfig(m_ConsoleConfig);
    }
    ConsoleWriteLine(L"... reading ECU information");
    if (shared.IsEmpty()) {
        ConsoleWriteLine(L"Error: Kelmio shared path not set");
        return I_Stop(241);
    }
    if (link == nullptr || !link->OpenAdapter()) {
        ConsoleWriteLine(L"Error: Failed to open programming interface (HW)");
        return I_Stop(241);
    }
    // Read once the adapter is open, so that the unit's ranges count.
    CONSOLE_ECUINFO ecu = link->ReadEcuInfo();
    if (link->AnsweredTwice())
        return I_StopSecondUnit();

    ConsoleWriteLine(L"... read HEX-FILE");
    CDataPageArray image;
    // A project built for CANopen or SAE J1939 links its logic into bank 1;
    // its image keeps that range, as a compiled-logic file of such a
    // project does.
    bool bank1 = type.IsEmpty() && (m_ConsoleConfig.nCanProtocol == 1 || m_ConsoleConfig.nCanProtocol == 2);
    LoadHexFile(image, link->GetProcessorType(PROCESORTYPE_DEFAULT), m_ConsoleConfig.nCanProtocol, m_strOpenFile,
                bank1 ? 0x10400 : 0, bank1 ? 0x14000 : 0xAFFF, true);
    if (type != L"OSW") {
        for (int i = image.GetSize() - 1; i >= 0; --i)
            if (image[i].nPageAddress < 0x4C00) {
                image[i].Free();
                image.RemoveAt(i);
            }
    }
    // The CAN configuration is written whole or not at all: the pages it
    // has, each at its place in the unit's CAN range when the unit told it.
    int canPages = m_CanPages[0].pBuffer ? (m_CanPages[1].pBuffer ? 2 : 1) : 0;
    int canStart = (int)ecu.nCanRangeStart;
    int canRange = ecu.bValid ? ((int)(ecu.nCanRangeEnd & ~0x3FFul) - canStart) / 1024 + 1 : 0;
    int result = 0;
    if (image.GetSize() == 0) {
        if (!GetHexFileError().IsEmpty())
            ConsoleWriteLine(L"Error: " + GetHexFileError());
        ConsoleWriteLine(L"... no pages to flash");
        result = I_Stop(EXIT_NO_PAGES);
    } else if (ecu.bValid && canPages > canRange) {
        // Nothing is written: a logic without its CAN configuration would
        // run on the configuration of the logic before.
        ConsoleWriteLine(CStringHelper::Format(L"Error: CAN configuration needs %d pages, the ECU's CAN range holds %d",
                                               canPages, canRange > 0 ? canRange : 0));
        result = I_Stop(EXIT_CAN_RANGE);
    } else {
        m_bFlashResult = true;
        ConsoleWriteLine(L"Preparing ECU, clearing logik OK flags.");
        const PROCESORTYPE& first = link->GetProcessorType(0);
        DATAPAGE erased;
        erased.Allocate(first.GetPageByteSize() > 0 ? first.GetPageByteSize() : DATAPAGE_BYTES);
        int flagPage = ecu.bValid ? (int)(ecu.nLogicRangeEnd & ~0x3FFul) : (int)first.nValue[15];
        bool prepared = link->WritePages(flagPage, erased.pBuffer, true, 0, 1, 2, true, 0, true);
        erased.Free();
        int n = image.GetSize();
        if (!prepared) {
            // Nothing more is written to a unit whose preparation failed.
            m_bFlashResult = false;
            ConsoleWriteLine(CStringHelper::Format(L"FAIL: Errorcode %d: %s", link->GetErrorCode(),
                                                   (LPCTSTR)link->GetErrorText()));
            if (link->AnsweredTwice()) {
                result = I_StopSecondUnit();
            } else {
                m_nExitCode = 111;
                result = 111;
            }
        } else {
            for (int i = 0; i < n; ++i) {
                ConsoleWriteLine(CStringHelper::Format(L"flash page %d/%d", i + 1, n));
                if (link->WritePages(image[i].nPageAddress, image[i].pBuffer, true, 'z', i + 1, n, true, 0, true)) {
                    ConsoleWriteLine(L"OK");
                    continue;
                }
                ConsoleWriteLine(CStringHelper::Format(L"FAIL: Errorcode %d: %s", link->GetErrorCode(),
                                                       (LPCTSTR)link->GetErrorText()));
                I_FreeCanPages();
                m_bFlashResult = false;
                result = I_Stop(243);
                break;
            }
        }
        if (result == 0 && canPages > 0) {
            ConsoleWriteLine(L"Flash CAN-Eprom");
            Sleep(200);
            bool ok = true;
            for (int k = 1; k <= canPages && ok; ++k) {
                if (canPages > 1)
                    ConsoleWriteLine(CStringHelper::Format(L"Flash CAN-Eprom %d/%d", k, canPages));
                const DATAPAGE& page = m_CanPages[k - 1];
                int address = ecu.bValid ? canStart + (k - 1) * 0x400 : page.nPageAddress;
                ok = link->WritePages(address, page.pBuffer, true, 'y', k, canPages, k == 1, 0, true);
            }
            ConsoleWriteLine(ok ? L"OK" : L"FAIL");
            m_bFlashResult = ok;
            if (!ok)
                result = I_Stop(242);
        }
    }
    link->CloseAdapter();
    FreeDataPages(image);
    return result;
}
