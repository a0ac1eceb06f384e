// What the console programmer and the build need of the project model, the
// code generator and the ECU link, as interfaces: the application object
// calls them, the subsystems that own the work implement them.
#pragma once
#include "BusComTypes.h"
#include "OutputSink.h"

class CCanComunication;

// The values of a project's configuration that the console run and the
// build read: programming interface (0 UART, 2 CAN), ProgID, memory layout
// and the CAN protocol (1 CANopen, 2 SAE J1939, other: standard).
struct CONSOLECONFIG
{
    int nProgInterface = 0;
    int nProgId = 0xFE;
    int nMemoryLayout = 0;
    int nCanProtocol = 0;
};

// The unit's information as far as the console programmer places pages by
// it: valid only when it was read through the information words.
struct CONSOLE_ECUINFO
{
    bool bValid = false;
    DWORD nLogicRangeEnd = 0;
    DWORD nCanRangeStart = 0;
    DWORD nCanRangeEnd = 0;
    // The record as the unit gave it (its own bValid tells whether it
    // answered at all); the code generator asks for it.
    ECU_INFO record;
};

// A project file opened for the console run, and its logic code.
class IConsoleProject
{
public:
    virtual ~IConsoleProject() {}
    // Opens an existing project file; false when it cannot be opened.
    virtual bool Open(CString path) = 0;
    // Reads the sections of the open project (all but the history) and
    // fills the configuration from them; false when a section cannot be
    // read or the placed symbols do not fit together.
    virtual bool ReadSections(CONSOLECONFIG& config) = 0;
    // Generates the logic code of the sections read with the unit's
    // information, and for CAN programming the two CAN configuration pages.
    // An empty code is a failure. alerts receives what the generation
    // reports (the window shows it in boxes; the console prints the lines).
    virtual CString GenerateCode(const CONSOLE_ECUINFO& ecu, DATAPAGE canPages[2], CStringArray& alerts) = 0;
    // Closes the project database without writing the file.
    virtual void Close() = 0;
};

// The ECU link over the console run's own CAN adapter.
class IConsoleLink
{
public:
    virtual ~IConsoleLink() {}
    // The adapter's library folder (the shared folder's "CADLL\").
    virtual void SetLibraryPath(CString path) = 0;
    // Opens the PCAN USB adapter (kind 1) at the adapter's bit rate.
    virtual bool OpenAdapter() = 0;
    virtual void CloseAdapter() = 0;
    virtual void SetConfig(const CONSOLECONFIG& config) = 0;
    // The unit's information; an invalid record when it cannot be read.
    virtual CONSOLE_ECUINFO ReadEcuInfo() = 0;
    virtual const PROCESORTYPE& GetProcessorType(int index) = 0;
    virtual bool WritePages(int address, BYTE* data, bool finish, BYTE finishCommand, int pageNumber,
                            int pageCount, bool leaveOs, int memoryBank, bool protectBootloader) = 0;
    virtual int GetErrorCode() = 0;
    virtual CString GetErrorText() = 0;
    // The last information read, or the first page of the last transfer,
    // got a second answer to one question: another unit answers at the
    // ProgID.
    virtual bool AnsweredTwice() = 0;
};
