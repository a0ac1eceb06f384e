// Stand-in for eprcore60.dll, the toolkit's programming core. Two areas:
// "PROGRAM MEMORY" (id 1) and "OPTION BYTE" (id 2), each with a 64 KiB
// image indexed by device address. An image starts every connection
// (ESelectHard) filled with 0x5A; "EProgAll" records the bytes of the
// area's image that were written since, as runs "start-end=value". Texts
// go to the message library as the toolkit reports them: a message after
// each programmed area, a warning at the port selection, an error for
// every failing call.
#include "StLibLog.h"
#include <string.h>
#include <string>

namespace {
// The mark of a byte nobody has written. A byte deliberately set to 0x5A looks the same and does
// not appear in the record of EProgAll.
const unsigned char kUntouched = 0x5A;
// The index is the area id minus one: 0 for program memory, 1 for the option bytes.
unsigned char s_Images[2][0x10000];
std::string s_Device;

// Finds the message library at each call, and only if the process has already loaded it; otherwise
// the text is dropped.
void Report(const char* function, const char* text)
{
    HMODULE lef = GetModuleHandleA("lef60.dll");
    typedef int (*DISPLAY)(const char*);
    DISPLAY display = lef ? reinterpret_cast<DISPLAY>(GetProcAddress(lef, function)) : nullptr;
    if (display)
        display(text);
}

// Turns a call's outcome into 1 or 0 and reports a failure. Each call here advances the count for
// "Name#n", so an export must use it exactly once.
int Result(const char* name, bool ok = true)
{
    // StFails stands first so that it counts the call even when ok is false.
    bool fails = StFails(name) || !ok;
    if (fails)
        Report("LDisplayError", (std::string(name) + " failed").c_str());
    return fails ? 0 : 1;
}

// Joins neighbouring equal bytes into runs separated by spaces. With 01 at 8000 to 8002 and 02 at
// 8003 the text is "8000-8002=01 8003=02"; an untouched image gives an empty text.
std::string Runs(const unsigned char* image)
{
    std::string text;
    char part[32];
    for (int a = 0; a < 0x10000;) {
        if (image[a] == kUntouched) {
            ++a;
            continue;
        }
        int b = a;
        // The bound is tested before the byte, so a run reaching FFFF does not read past the
        // image.
        while (b + 1 < 0x10000 && image[b + 1] == image[a])
            ++b;
        if (b == a)
            snprintf(part, sizeof part, "%s%04X=%02X", text.empty() ? "" : " ", a, image[a]);
        else
            snprintf(part, sizeof part, "%s%04X-%04X=%02X", text.empty() ? "" : " ", a, b, image[a]);
        text += part;
        a = b + 1;
    }
    return text;
}

// Does not go through Result, so KELMIO_ST_FAIL has no influence on these calls.
int Stub(const char* name)
{
    StLog("%s() = 1", name);
    return 1;
}
} // namespace

ST_EXPORT int ESelectHard(const char* hardware, const char* protocol, int option)
{
    // The counts are cleared before Result counts this call, so ESelectHard is always its own call
    // 1, and "ESelectHard#1" fails every connection.
    StResetCounts();
    // The images are refilled even when the call then fails.
    memset(s_Images, kUntouched, sizeof s_Images);
    int r = Result("ESelectHard");
    StLog("ESelectHard(%s, %s, %d) = %d", StQuote(hardware).c_str(), StQuote(protocol).c_str(), option, r);
    return r;
}

ST_EXPORT int ESetPreferences(int first, int second)
{
    int r = Result("ESetPreferences");
    StLog("ESetPreferences(%d, %d) = %d", first, second, r);
    return r;
}

ST_EXPORT int ESelectDevice(const char* device)
{
    s_Device = device ? device : "";
    int r = Result("ESelectDevice");
    StLog("ESelectDevice(%s) = %d", StQuote(device).c_str(), r);
    return r;
}

ST_EXPORT int ESelectPort(const char* port)
{
    int r = Result("ESelectPort");
    StLog("ESelectPort(%s) = %d", StQuote(port).c_str(), r);
    // The literal is split because "f" is a hex digit: unsplit, the escape would run on into the
    // next letter.
    if (r)
        Report("LDisplayWarning", "Firmware des Adapters nicht gepr\xfc" "ft"); // ANSI, as the toolkit writes
    return r;
}

ST_EXPORT int ESetProtection(const char* name, int value)
{
    int r = Result("ESetProtection");
    StLog("ESetProtection(%s, %d) = %d", StQuote(name).c_str(), value, r);
    return r;
}

// An unknown or null area name fails, and *id is then left unchanged.
ST_EXPORT int EGetId(const char* area, int* id)
{
    int found = 0;
    if (area && strcmp(area, "PROGRAM MEMORY") == 0)
        found = 1;
    else if (area && strcmp(area, "OPTION BYTE") == 0)
        found = 2;
    int r = Result("EGetId", found != 0);
    if (r && id)
        *id = found;
    StLog("EGetId(%s) = %d", StQuote(area).c_str(), r);
    return r;
}

// Hands out the static image itself, not a copy: what the caller writes there is what EProgAll
// records. The pointer stays valid across connections, but the next ESelectHard overwrites the
// contents. On failure *size is not set.
ST_EXPORT unsigned char* EGetImagePtr(int id, int* size)
{
    bool ok = id == 1 || id == 2;
    unsigned char* image = Result("EGetImagePtr", ok) ? s_Images[id - 1] : nullptr;
    if (image && size)
        *size = 0x10000;
    StLog("EGetImagePtr(%d) = %s", id, image ? "image" : "null");
    return image;
}

// Only checks that the path exists. The file is not read and no image changes.
ST_EXPORT int ELoadFile(const char* path, int id)
{
    int r = Result("ELoadFile", path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES);
    StLog("ELoadFile(%s, %d) = %d", StQuote(path).c_str(), id, r);
    return r;
}

ST_EXPORT int EProgAll(int id)
{
    int r = Result("EProgAll", id == 1 || id == 2);
    // The runs are recorded even when the call is made to fail. The image is not reset afterwards,
    // so programming the area again lists the same runs.
    StLog("EProgAll(%d) = %d [%s]", id, r, id == 1 || id == 2 ? Runs(s_Images[id - 1]).c_str() : "");
    if (r) {
        Report("LDisplayProgress", "100%");
        Report("LDisplayMessage", id == 1 ? "PROGRAM MEMORY programmiert" : "OPTION BYTE programmiert");
    }
    return r;
}

ST_EXPORT int ECloseComm()
{
    StLog("ECloseComm()");
    return 1;
}

ST_EXPORT int ESaveFile() { return Stub("ESaveFile"); }
ST_EXPORT int ECheckSum() { return Stub("ECheckSum"); }
ST_EXPORT int EProgArea() { return Stub("EProgArea"); }
ST_EXPORT int EAllRead() { return Stub("EAllRead"); }
ST_EXPORT int EReadArea() { return Stub("EReadArea"); }
ST_EXPORT int EVerifyAll() { return Stub("EVerifyAll"); }
#ifndef STANDIN_OMIT_EVerifyArea
ST_EXPORT int EVerifyArea() { return Stub("EVerifyArea"); }
#endif
ST_EXPORT int EBlankAll() { return Stub("EBlankAll"); }
ST_EXPORT int EBlankArea() { return Stub("EBlankArea"); }
ST_EXPORT int EEraseAll() { return Stub("EEraseAll"); }
ST_EXPORT int EEraseArea() { return Stub("EEraseArea"); }
