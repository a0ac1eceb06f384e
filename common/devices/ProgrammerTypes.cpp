/*
 * Turns one text line into the record of a file to be flashed, and keeps the Microchip options of
 * the process. ParsePSoft cuts off the file first, then reads the tool name and the brace tags
 * from the rest, overwriting every field of the record. The options live in one static object
 * handed out by reference, so a change made by one caller is seen by the next.
 */
#include "ProgrammerTypes.h"
#include "StringHelper.h"

PROGRAMMER_SOFT_DATA::PROGRAMMER_SOFT_DATA() : AdapterIndex(-1), OptionByte0(0), OptionByte1(0) {}

PROGRAMMER_SOFT_DATA::PROGRAMMER_SOFT_DATA(const PROGRAMMER_SOFT_DATA& other) = default;
PROGRAMMER_SOFT_DATA::~PROGRAMMER_SOFT_DATA() = default;
PROGRAMMER_SOFT_DATA& PROGRAMMER_SOFT_DATA::operator=(const PROGRAMMER_SOFT_DATA& other) = default;

PickItConfig::PickItConfig() : BlankCheck(0), Erase(0), Verify(0), AskAgain(0) {}
PickItConfig& PickItConfig::operator=(const PickItConfig& other) = default;

PickItConfig& ProgrammerPickItConfig()
{
    // The lambda runs once, on the first call; later calls must not set the options back.
    static PickItConfig config = [] {
        PickItConfig c;
        c.BlankCheck = c.Erase = c.Verify = c.AskAgain = 1;
        return c;
    }();
    return config;
}

void ParsePSoft(CString entry, PROGRAMMER_SOFT_DATA* data)
{
    if (!data)
        return;
    CString rest = entry;
    CString file;
    wchar_t separator = entry.Find(L'|') >= 0 ? L'|' : L'\t';
    if (entry.Find(separator) >= 0)
        file = CStringHelper::GetToken(rest, separator);
    else {
        file = entry;
        rest.Empty();
    }
    // The file is already cut off and keeps its case; tag names then match in either case, and
    // their values become upper case too.
    rest.MakeUpper();
    data->AdapterIndex = -1;
    data->File = file;

    int adapter = rest.Find(L"{ADAPTER:");
    if (adapter >= 0) {
        data->Programmer = rest.Left(adapter);
        data->Programmer.Trim();
    } else {
        // Without the tag the whole rest names the tool, tags included: such
        // an entry is not recognised as any particular tool.
        data->Programmer = rest;
    }
    auto tag = [&rest](LPCWSTR name) {
        CString value = CStringHelper::GetEmbeddedSubstring(rest, name, L"}");
        value.Trim();
        return value;
    };
    data->Adapter = tag(L"{ADAPTER:");
    data->Adapter.MakeUpper();
    data->Cpu = tag(L"{CPU:");
    data->Voltage = tag(L"{VOLTAGE:");
    data->CgConfig = tag(L"{CGCFG:");
    CString optionBytes = tag(L"{OPTBT:");
    data->OptionByte0 = 0;
    data->OptionByte1 = 0;
    if (!optionBytes.IsEmpty()) {
        ULONGLONG value = CStringHelper::FromHex(optionBytes);
        // "{OPTBT:A5F0}" gives 0xF0 here and 0xA5 in the next line; higher digits are dropped.
        data->OptionByte0 = (unsigned char)(value & 0xFF);
        data->OptionByte1 = (unsigned char)((value >> 8) & 0xFF);
    }
}
