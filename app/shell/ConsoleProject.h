// CConsoleProject: the project model of a console run. It opens an existing
// project file, reads its sections as the project window loads them, and
// generates the logic code (and the CAN configuration pages) on one fresh
// generation context, without a window.
#pragma once
#include "CodeGenContext.h"
#include "ConsoleServices.h"
#include "ProjectSections.h"

class CConsoleProject : public IConsoleProject
{
public:
    CConsoleProject() {}
    ~CConsoleProject() override { Close(); }
    CConsoleProject(const CConsoleProject&) = delete;
    CConsoleProject& operator=(const CConsoleProject&) = delete;

    bool Open(CString path) override;
    bool ReadSections(CONSOLECONFIG& config) override;
    CString GenerateCode(const CONSOLE_ECUINFO& ecu, DATAPAGE canPages[2], CStringArray& alerts) override;
    void Close() override;
    // The generation context's ECU-information callback answers with the
    // record (a copy; the caller's record may go).
    static void AttachEcuInfo(CProjectFile::CODEGEN_CONTEXT& context, const ECU_INFO& record);

    // The sections read (for tests).
    const CProjectSections& GetSections() const { return m_Sections; }

private:
    CProjectFile m_File;
    CProjectSections m_Sections;
    CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST m_Records;
    bool m_bRead = false;
};
