// Plain helpers of the ECU service commands: the texts and the "mailto:"
// link of the service mail, and the page and address arithmetic of the
// memory editor (its page list, its grid texts and its dump records).
#pragma once
#include "BusComTypes.h"
#include "CmnDefs.h"
#include <string>

// ---- service mail
// The texts of the programming interface and the CAN protocol in the mail.
CString ServiceInterfaceText(int progInterface);
CString ServiceProtocolText(int canProtocol);
// The parts of a PATH value (split at ';') that hold "Microchip" or "xc16",
// joined by "; ".
CString ServiceCompilerPaths(const CString& pathValue);

struct SERVICEMAILDATA
{
    CString date;           // "DD.MM.YYYY HH:mm"
    WORD appVersion[4] = {};
    CString windowsVersion;
    CString compilerPaths;
    CString projectName;
    CString hardwareName;
    int progId = 0;
    CString baudText;       // empty when the project's value has no row
    CString interfaceText;
    CString protocolText;
    CString request;        // the user's text, line breaks as typed
};
// The eleven body lines, separated by " \r\n".
CString BuildServiceMailBody(const SERVICEMAILDATA& data);
// "mailto:" receiver "?subject=" subject "&Body=" body; receiver, subject
// and body percent-encoded (UTF-8), so that nothing in them can change the
// link's structure.
CString BuildServiceMailLink(const CString& receiver, const CString& subject, const CString& body);
CString PercentEncodeMailValue(const CString& text, bool keepAt);

// ---- memory editor
enum
{
    MEMED_LINES = 128,
    MEMED_COLUMNS = 8,
    MEMED_CELLS = 4096,          // 16-bit cells of the page buffer
    MEMED_FIRST_PAGE_NUMBER = 23,
    MEMED_LAST_PAGE_NUMBER = 43,
    MEMED_CAN_PAGE_NUMBER = 40,
};
// The address of the data cell in line (1..128), column (1..8) of a page.
DWORD MemEdCellAddress(DWORD pageAddress, int line, int column);
// The address of line i's first cell in the grid of page a (a rounded down
// to its page).
DWORD MemEdLineAddress(DWORD pageAddress, int line);
// "0x" and four upper-case digits up to 0xFFFF, eight above.
CString MemEdAddressText(DWORD address);
// Odd columns: the whole cell (four digits); even columns: its low byte.
CString MemEdValueText(WORD cell, int column);
// A typed hexadecimal value as the column keeps it (16 or 8 bits).
WORD MemEdEditedValue(const CString& text, int column);
// The page list: with information read through the information words the
// unit's own pages with their labels (addressMode true), otherwise the page
// numbers 23 to 43.
void MemEdPageList(const ECU_INFO& info, CStringArray& entries, bool& addressMode);
// The page address of list entry index (-1: none); 0 counts as no page and
// gives -1.
int MemEdSelectedPage(const CStringArray& entries, int index, bool addressMode);
// The entry that a loaded page selects, or -1.
int MemEdEntryOfPage(const CStringArray& entries, int pageAddress, bool addressMode);
// One dump record (8-bit text, "\r\n" at its end, without the zero byte)
// for the eight cells at cells[0..7] whose first address is address.
std::string MemEdDumpRecord(DWORD address, const WORD* cells);
// Reads one record; false for an empty record. Missing values count as 0.
bool MemEdParseDumpRecord(CString record, DWORD& address, WORD* cells);
// The dump file of a page: 128 records from pageAddress, each ended by a
// zero byte. False when the file cannot be created.
bool MemEdSaveDump(const CString& path, DWORD pageAddress, const WORD* cells);
// Reads a dump file into cells (MEMED_CELLS); true only for exactly 128
// records, otherwise the cells are zeroed. pageAddress gets the first
// record's address (-1 when the file holds none or cannot be opened).
bool MemEdLoadDump(const CString& path, int& pageAddress, WORD* cells);
