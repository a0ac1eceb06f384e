// CProgrammerSt: the back end for "ST RLINK" entries. It programs ST7 and
// STM8 controllers through the vendor toolkit's three libraries
// (eprcore60.dll, dbca60.dll, lef60.dll), which are loaded at run time from
// the folder the host names, once per process. The device's memory areas
// come from the toolkit's device database "DBCFILE.CNF"; the option bytes
// are programmed in a fixed order: read-out protection on, off, program
// memory, protection on again when the entry asks for it. The libraries'
// errors, warnings and messages become log lines of the progress dialog.
// Only one toolkit back end may run at a time in a process.
#pragma once
#include "ProgrammerBase.h"

class CMN_API CProgrammerSt : public CProgrammerBase
{
public:
    CProgrammerSt(CWnd* dialog, PROGRAMMER_SOFT_DATA* entry, PROGRAMMER_CALLBACK callback, void* user);
    ~CProgrammerSt() override;

    // Results: 0 success; 0xFFFF connection, protection, missing or
    // unloadable file; 1 to 4 memory areas; 20 to 22 clearing the read-out
    // protection; 30 programming; 40 to 42 setting the protection again.
    int Run() override;
    // Records the request only: a running sequence goes on to its end.
    void Abort() override;

    const CString& GetDeviceName() const { return m_strDeviceName; }
    WORD GetOptionByteAddress(int index) const
    {
        return (WORD)(m_wOptionBase | (index ? m_wOffset1 : m_wOffset0));
    }
    BYTE GetProtectionMask() const { return (BYTE)(m_wProtectionMask & 0xFF); }

    // The process-wide binding: whether it was tried (whatever its outcome),
    // and its end, which frees the three libraries and clears the flag.
    static bool IsLoaded();
    static void UnloadLibraries();

private:
    bool I_Initialise();
    CString I_Alias();
    void I_List(const CString& section, CStringArray& items);
    bool I_AreaRange(const CString& area, long& start, long& end);
    bool I_BlankFill(const CString& area);
    bool I_WriteOptionByte(int areaId, WORD address, BYTE value);
    static void I_Bind(const CString& folder);

    CString m_strDeviceName;
    WORD m_wOptionBase;
    WORD m_wOffset0;
    WORD m_wOffset1;
    WORD m_wProtectionMask;
    volatile bool m_bStopRequested;
};
