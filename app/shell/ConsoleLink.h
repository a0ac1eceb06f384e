// CConsoleLink: the ECU link of a console run over a CAN adapter of its own
// (a PCAN USB adapter whose library lies in the shared folder's "CADLL\").
// The adapter is made on first use and deleted when it is closed, so that
// each flash step opens a fresh one.
#pragma once
#include "BusCom.h"
#include "ConsoleServices.h"
#include <memory>

class CConsoleLink : public IConsoleLink
{
public:
    CConsoleLink();
    ~CConsoleLink() override;
    CConsoleLink(const CConsoleLink&) = delete;
    CConsoleLink& operator=(const CConsoleLink&) = delete;

    void SetLibraryPath(CString path) override;
    bool OpenAdapter() override;
    void CloseAdapter() override;
    void SetConfig(const CONSOLECONFIG& config) override;
    CONSOLE_ECUINFO ReadEcuInfo() override;
    const PROCESORTYPE& GetProcessorType(int index) override;
    bool WritePages(int address, BYTE* data, bool finish, BYTE finishCommand, int pageNumber, int pageCount,
                    bool leaveOs, int memoryBank, bool protectBootloader) override;
    int GetErrorCode() override;
    CString GetErrorText() override;
    bool AnsweredTwice() override;

    // Where the link's error lines go (the console).
    void SetOutput(IOutputSink* pOutput) { m_Link.m_pOutput = pOutput; }
    CCanComunication* GetAdapter() const { return m_pAdapter.get(); }

private:
    CCanComunication& I_Adapter();

    std::unique_ptr<CCanComunication> m_pAdapter;
    CString m_strLibraryPath;
    CProjectFile::PROJECTCONFIG m_Config;
    CBusCom m_Link;
    CProcessorTypeArray m_ProcessorTypes;
};
