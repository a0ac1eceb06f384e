// The records of production programming: one software entry per file to be
// flashed into a board, the options of the Microchip command-line
// programmers, the host's callback events, and the entry's text form.
#pragma once
#include "CmnDefs.h"

// One software entry. The entry list of the batch owns the records.
struct CMN_API PROGRAMMER_SOFT_DATA
{
    PROGRAMMER_SOFT_DATA();
    PROGRAMMER_SOFT_DATA(const PROGRAMMER_SOFT_DATA& other);
    ~PROGRAMMER_SOFT_DATA();
    PROGRAMMER_SOFT_DATA& operator=(const PROGRAMMER_SOFT_DATA& other);

    CString Programmer; // tool name, upper case
    CString Adapter;    // "{ADAPTER:" value, upper case
    CString Cpu;        // "{CPU:" value
    CString Voltage;    // "{VOLTAGE:" value
    CString CgConfig;   // "{CGCFG:" value: extra arguments of the Vandrel program
    CString File;       // file to be flashed, case kept
    int AdapterIndex;   // -1 when none
    unsigned char OptionByte0; // low byte of "{OPTBT:"
    unsigned char OptionByte1; // the byte above it
};

// Options of the Microchip command-line programmers, each 0 or non-zero.
struct CMN_API PickItConfig
{
    PickItConfig();
    PickItConfig& operator=(const PickItConfig& other);

    unsigned char BlankCheck; // "-C "
    unsigned char Erase;      // "-E "
    unsigned char Verify;     // "-Y"
    unsigned char AskAgain;   // ask the host before each Microchip entry
};

// The host's events; the comments name the data pointer.
enum ProgrammerCallbackType {
    PRG_CB_ASK_NEXT_DEVICE = 1,   // int*: last adapter index
    PRG_CB_DEVICE_OK = 2,         // bool*: true
    PRG_CB_NOTHING_TO_DO = 3,     // null
    PRG_CB_DEVICE_ERROR = 4,      // null
    PRG_CB_GET_ST_LIB_DIR = 5,    // CString*: folder of the toolkit libraries
    PRG_CB_GET_FLASHER_DIR = 6,   // CString*: folder of Flasher.exe, ending in a backslash
    PRG_CB_GET_VANDREL_PATH = 7,  // CString*: full path of the Vandrel program
    PRG_CB_GET_PICKIT_CONFIG = 8, // PickItConfig*, read and written
    PRG_CB_GET_JAVA_PATH = 9,     // CString*: the Java executable
    PRG_CB_GET_IPE_PATH = 10,     // CString*: the IPE archive; its folder holds pk3cmd.exe
    PRG_CB_BATCH_START = 11,      // null
    PRG_CB_BATCH_END = 12,        // null
};

typedef bool (*PROGRAMMER_CALLBACK)(ProgrammerCallbackType type, void* user, void* data);

// The process-wide Microchip options, all four set at start.
CMN_API PickItConfig& ProgrammerPickItConfig();

// Reads one entry line: "file|TOOL {ADAPTER:..}{CPU:..}{VOLTAGE:..}{CGCFG:..}{OPTBT:hex}"
// (a tab instead of "|" when the line holds no "|").
CMN_API void ParsePSoft(CString entry, PROGRAMMER_SOFT_DATA* data);
