// Image files of the control unit and their pages in memory: the Intel HEX
// reader (compiled logic *.kmw, operating system *.osw and any other
// extension), the EEPROM value list (*.sxw), the page text (*.qhx) with its
// writer, and the CAN EEPROM image (*.cep), which yields no pages.
//
// Addresses are word addresses of program memory; the HEX files carry byte
// addresses (twice the word address). Every reader empties the image it is
// given first (FreeDataPages) and leaves it empty on a failure.
#pragma once
#include "BusComTypes.h"

// Bootloader pages: word addresses 0x400 to 0x13FF.
#define IMAGE_BOOTLOADER_FIRST 0x400
#define IMAGE_BOOTLOADER_LAST 0x13FF
// The page of the EEPROM values.
#define IMAGE_EEPROM_PAGE 0xA400
// Program memory of the controller the build compiles for (24HJ256GP610):
// word addresses 0 to 0x2ABFF. Its configuration registers lie at
// 0xF80000 to 0xF80017; the compiler writes them into every image, the
// range filter drops them.
#define IMAGE_PROGRAM_MEMORY_END 0x2AC00
#define IMAGE_CONFIG_FIRST 0xF80000
#define IMAGE_CONFIG_END 0xF80018

// The page that holds the word address, appended in the erased pattern when
// the image has none yet; null for 0xFFFFFF or more.
DATAPAGE* GetHexPage(int nAddress, CDataPageArray& image);

// The next two hexadecimal digits from nPos as one byte; CR and LF between
// the digits are skipped. False at the end of the text or at a character
// that is not a hexadecimal digit (nPos then stands on it).
bool ReadHexByte(const char* pText, int nLength, int& nPos, BYTE& nValue);

// Reads an image file of any kind into the image and returns its page
// count (or -1 from a damaged page text). The kind follows the extension.
// type gives the page byte size; nCanProtocol is the bus protocol of the
// active project (1 CANopen, 2 SAE J1939), which alone chooses the range of
// a KMW file; nLowPage and nHighPage bound the pages kept of every other
// Intel HEX file (both inclusive). bOutsideBootloader keeps the pages
// outside the bootloader (true) or only the bootloader pages (false).
int LoadHexFile(CDataPageArray& image, const PROCESORTYPE& type, int nCanProtocol, CString path,
                int nLowPage, int nHighPage, bool bOutsideBootloader);

// Why the last Intel HEX or page text file was refused, "Zeile %d: reason",
// and the line (from 1); empty and 0 after a file that was read.
CString GetHexFileError();
int GetHexFileErrorLine();

int LoadEepromValueFile(CString path, CDataPageArray& image);

// Page text: the page count, 0 for a file that cannot be read, or -1 for
// a damaged file, which is refused as a whole with the line of its first
// fault (GetHexFileError): a word that is not "0x" and four hexadecimal
// digits (an empty word, two blanks in a row, reads as 0), a block of other
// than 1024 words in its 64 lines, a block cut short, a "PAGE:" line without
// a hexadecimal address, or a data line outside a block. pHeader, when
// given, receives the lines before the first block (UnescapePageTextLine).
int LoadPageTextFile(CString path, CDataPageArray& image, CStringArray* pHeader = nullptr);

// A text as one line of the page text, so that no text ends a block or the
// file: CR as "\r", LF as "\n", and a backslash doubled where "r", "n", a
// backslash or a line break follows it; every other text stays as it is.
CString EscapePageTextLine(const CString& text);
// The text of such a line.
CString UnescapePageTextLine(const CString& line);

// One page block of the page text: "PAGE: 0x%.6x", 64 lines of 16 words,
// an empty line; every line ended by CR LF.
CString FormatPageTextBlock(const DATAPAGE& page, int nAddress);

// Writes a page text file: the header lines (CR LF separated, may be
// empty) followed by one empty line, a block per page in image order, and
// "EOF" when bEof is set. False when the file cannot be written whole.
bool WritePageTextFile(CString path, CDataPageArray& image, CString header, bool bEof);
