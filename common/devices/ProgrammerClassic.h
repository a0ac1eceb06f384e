// CProgrammerClassic: the back end for external programming programs. It
// builds the command lines for an entry (the stand-alone flasher, the
// Microchip command-line programmer, the Microchip IDE started through Java,
// the Vandrel programming application) and runs them one after another as
// child processes, their output becoming log lines of the progress dialog.
#pragma once
#include "ProgrammerBase.h"

class CMN_API CProgrammerClassic : public CProgrammerBase
{
public:
    CProgrammerClassic(CWnd* dialog, PROGRAMMER_SOFT_DATA* entry, PROGRAMMER_CALLBACK callback, void* user);
    ~CProgrammerClassic() override;

    // Results: 0 success; 1 not valid or already running; 0xFFFF a tool
    // could not be started; 0xFFF0 stopped by Abort; else the failing
    // tool's exit code (or the number it printed after "EXIT-CODE: ").
    int Run() override;
    void Abort() override;

    // Builds the command list for the entry; false when the entry cannot run.
    bool Prepare();

    const CStringArray& GetCommands() const { return m_Commands; }
    const CStringArray& GetDisplayTexts() const { return m_DisplayTexts; }

    // Asks which processor a Microchip entry is for: true with the choice,
    // false when the user cancelled. The default shows the pick list.
    typedef bool (*PFN_CHOOSEPROCESSOR)(CWnd* owner, const CString& title, const CString& text,
                                        const CStringArray& values, CString& chosen);
    // Installs another chooser (null: the default); returns the previous one.
    static PFN_CHOOSEPROCESSOR SetProcessorChooser(PFN_CHOOSEPROCESSOR chooser);

    // The option bytes of the stand-alone flasher: addresses and read-out
    // protection mask by Cpu, the S-record text of one file, and the three
    // files RPON, RPOFF and RPRES.s19 written into folder (ending in a
    // backslash).
    static void GetOptionByteAddresses(const CString& cpu, WORD& address0, WORD& address1, BYTE& mask);
    static CString FormatOptionByteRecords(WORD address0, WORD address1, BYTE byte0, BYTE byte1);
    static bool WriteOptionByteFiles(const CString& folder, const PROGRAMMER_SOFT_DATA& entry);

protected:
    // Runs one command line and logs its output; true when it could be
    // started. The process's result is left in the result code.
    bool RunProcess(CString command, CString display);

private:
    bool I_PrepareMicrochip();
    static bool I_DefaultChooser(CWnd* owner, const CString& title, const CString& text,
                                 const CStringArray& values, CString& chosen);
    static CString I_Quoted(const CString& path);

    CStringArray m_Commands;
    CStringArray m_DisplayTexts;
    CRITICAL_SECTION m_ProcessLock; // guards the process handle against Abort
    volatile bool m_bAbortRequested;
};
