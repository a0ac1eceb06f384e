/*
 * Builds the command texts and binary telegrams for several kinds of power supply, and checks and
 * decodes what they answer; sending and receiving are left to the caller. For the text kinds, the
 * kind picks the wording, number format and line ending. A query built here is handed to
 * AnswerFits together with the answer, and a fitting answer then goes to ParseValue or OutputOn.
 * The Ea functions handle a separate binary format of header, data and checksum. No state is kept
 * between calls, so kind and question must be passed in each time.
 */
#include "PowerSupplyCommands.h"
#include "StringHelper.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // vsnprintf cuts a longer text to 63 characters and still terminates it.
    char buf[64];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    return buf;
}

bool IsVelleman(int kind) { return kind == PSU_KIND_LABPS3005D || kind == PSU_KIND_LABPS3005DN; }

// The DN kind appends "/n" to every text of the plain kind.
std::string Velleman(int kind, const std::string& text)
{
    return kind == PSU_KIND_LABPS3005DN ? text + "/n" : text;
}

// A value in steps of 1/scale, rounded to the nearest step (negative values count as 0).
long Steps(double value, double scale)
{
    double v = std::floor(value * scale + 0.5);
    return v < 0 ? 0 : (long)v;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return s;
}

double ToDouble(const std::string& s) { return CStringHelper::ToDouble(CString(s.c_str())); }

bool Digits(const std::string& s)
{
    // An empty text is no number; ParseValue relies on this when it passes "" for a part that is
    // missing.
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool CPowerSupplyCommands::SetVoltage(int kind, int channel, double volts, std::string& out)
{
    out.clear();
    if (IsVelleman(kind)) {
        // Rounds to the step first and divides back, so 5.007 gives 501 and prints as 5.01, and a
        // negative value prints as 0.00.
        out = Velleman(kind, Printf("VSET%d:%.2f", channel, Steps(volts, 100) / 100.0));
    } else if (kind == PSU_KIND_SSP8160) {
        long v = Steps(volts, 100);
        // Four digits are all the command has room for. A larger value is refused with out left
        // empty, as a fifth digit would change the layout.
        if (v > 9999)
            return false;
        // The channel goes out counted from zero: 13.8 V on channel 1 becomes "VOLT 01380\r".
        out = Printf("VOLT %d%04ld\r", channel - 1, v);
    } else if (kind == PSU_KIND_HCS3202) {
        // This kind takes tenths in three digits and no channel, so 13.8 V becomes "VOLT138\r".
        long v = Steps(volts, 10);
        if (v > 999)
            return false;
        out = Printf("VOLT%03ld\r", v);
    } else
        return false;
    return true;
}

bool CPowerSupplyCommands::SetCurrent(int kind, int channel, double amperes, std::string& out)
{
    out.clear();
    if (IsVelleman(kind)) {
        out = Velleman(kind, Printf("ISET%d:%.3f", channel, Steps(amperes, 1000) / 1000.0));
    } else if (kind == PSU_KIND_SSP8160) {
        // Hundredths here, against thousandths for the Velleman kinds: 1.5 A on channel 1 becomes
        // "CURR 00150\r".
        long v = Steps(amperes, 100);
        if (v > 9999)
            return false;
        out = Printf("CURR %d%04ld\r", channel - 1, v);
    } else if (kind == PSU_KIND_HCS3202) {
        long v = Steps(amperes, 10);
        if (v > 999)
            return false;
        out = Printf("CURR%03ld\r", v);
    } else
        return false;
    return true;
}

bool CPowerSupplyCommands::SetOutput(int kind, bool on, std::string& out)
{
    out.clear();
    switch (kind) {
    case PSU_KIND_LABPS3005D: out = Printf("OUT%d", on ? 1 : 0); return true;
    // Written out in full because the command word differs too, so adding the ending to the plain
    // kind's text would not do.
    case PSU_KIND_LABPS3005DN: out = Printf("OUTPUT%d/n", on ? 1 : 0); return true;
    case PSU_KIND_SSP8160: out = Printf("SOUT%d\r", on ? 1 : 0); return true;
    // This supply's switch is inverted: 0 switches the output on.
    case PSU_KIND_HCS3202: out = Printf("SOUT%d\r", on ? 0 : 1); return true;
    }
    return false;
}

// For the SSP8160 and HCS3202 the text is the same as in GetSetCurrent: one answer carries two
// numbers, and ParseValue picks one by its which argument.
bool CPowerSupplyCommands::GetSetVoltage(int kind, int channel, std::string& out)
{
    out.clear();
    if (IsVelleman(kind))
        out = Velleman(kind, Printf("VSET%d?", channel));
    else if (kind == PSU_KIND_SSP8160)
        out = "GETS0\r";
    else if (kind == PSU_KIND_HCS3202)
        out = "GETS\r";
    // An empty text means that the kind has no such query; the other query builders report it the
    // same way.
    return !out.empty();
}

bool CPowerSupplyCommands::GetSetCurrent(int kind, int channel, std::string& out)
{
    out.clear();
    if (IsVelleman(kind))
        out = Velleman(kind, Printf("ISET%d?", channel));
    else if (kind == PSU_KIND_SSP8160)
        out = "GETS0\r";
    else if (kind == PSU_KIND_HCS3202)
        out = "GETS\r";
    return !out.empty();
}

bool CPowerSupplyCommands::GetActualVoltage(int kind, int channel, std::string& out)
{
    out.clear();
    if (IsVelleman(kind))
        out = Velleman(kind, Printf("VOUT%d?", channel));
    else if (kind == PSU_KIND_SSP8160 || kind == PSU_KIND_HCS3202)
        out = "GETD\r";
    return !out.empty();
}

bool CPowerSupplyCommands::GetActualCurrent(int kind, int channel, std::string& out)
{
    out.clear();
    if (IsVelleman(kind))
        out = Velleman(kind, Printf("IOUT%d?", channel));
    else if (kind == PSU_KIND_SSP8160 || kind == PSU_KIND_HCS3202)
        out = "GETD\r";
    return !out.empty();
}

bool CPowerSupplyCommands::GetStatus(int kind, std::string& out)
{
    out.clear();
    if (IsVelleman(kind))
        out = Velleman(kind, "STATUS?");
    else if (kind == PSU_KIND_SSP8160)
        out = "GALL\r";
    return !out.empty();
}

// Only the Velleman kinds get a real identity query. For the others an ordinary query is used
// whose answer AnswerFits can recognise by its form.
bool CPowerSupplyCommands::Identity(int kind, std::string& out)
{
    out.clear();
    if (IsVelleman(kind))
        out = Velleman(kind, "*IDN?");
    else if (kind == PSU_KIND_SSP8160)
        out = "GOUT\r";
    else if (kind == PSU_KIND_HCS3202)
        out = "GETD\r";
    return !out.empty();
}

// An empty result means there is nothing to send for this kind. SetOutput's return value can be
// ignored, since it handles both Velleman kinds.
std::string CPowerSupplyCommands::OffOnClose(int kind)
{
    std::string out;
    if (IsVelleman(kind))
        SetOutput(kind, false, out);
    return out;
}

bool CPowerSupplyCommands::AnswerFits(int kind, const std::string& question, const std::string& answer)
{
    // Also protects the reads of answer[0] further down.
    if (answer.empty())
        return false;
    if (IsVelleman(kind)) {
        // Takes off the two characters that Velleman() added, so the comparisons below serve both
        // kinds.
        const std::string q = kind == PSU_KIND_LABPS3005DN && question.size() > 2 ? question.substr(0, question.size() - 2)
                                                                                   : question;
        // The status is one raw byte that may hold any value, so only its length can be checked.
        if (q == "STATUS?")
            return answer.size() == 1;
        // One letter is enough to tell an identity text from a late value answer such as "12.00".
        if (q == "*IDN?") {
            for (char c : answer)
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                    return true;
            return false;
        }
        // Only queries get an answer that fits; after a set command any text is refused.
        if (q.empty() || q.back() != '?')
            return false;
        // A value: digits with at most one decimal point.
        int points = 0, digits = 0;
        for (char c : answer) {
            if (c == '.')
                ++points;
            else if (c >= '0' && c <= '9')
                ++digits;
            else
                return false;
        }
        return digits > 0 && points <= 1;
    }
    if (kind == PSU_KIND_SSP8160) {
        // Two numbers of four digits each, as in "13800150\r"; the carriage return may still be
        // missing, but no other character may follow the digits.
        if (question == "GETS0\r" || question == "GETD\r")
            return answer.size() >= 8 && Digits(answer.substr(0, 8)) && (answer.size() == 8 || answer[8] == '\r');
        if (question == "GOUT\r")
            return (answer[0] == '0' || answer[0] == '1') && (answer.size() == 1 || answer[1] == '\r');
        if (question == "GALL\r")
            return answer.compare(0, 2, "OK") == 0;
        // A set command's answer is a line of its own, never a query's numbers.
        return !(answer[0] >= '0' && answer[0] <= '9');
    }
    if (kind == PSU_KIND_HCS3202) {
        const std::string up = Upper(answer);
        if (question == "GETS\r" || question == "GETD\r") {
            // Wants at least six digits, a carriage return and then exactly "OK\r", as in
            // "138015\rOK\r". An answer cut off before its OK doesn't fit.
            size_t cr = up.find('\r');
            return cr != std::string::npos && cr >= 6 && Digits(up.substr(0, cr)) && up.substr(cr + 1) == "OK\r";
        }
        return up == "OK\r";
    }
    return false;
}

// The HCS3202 has no query for this here, so the result is false and OutputOn can't tell its state
// either.
bool CPowerSupplyCommands::ReadOutput(int kind, std::string& out)
{
    out.clear();
    if (IsVelleman(kind))
        out = Velleman(kind, "STATUS?");
    else if (kind == PSU_KIND_SSP8160)
        out = "GOUT\r";
    return !out.empty();
}

bool CPowerSupplyCommands::OutputOn(int kind, const std::string& answer, bool& on)
{
    on = false;
    std::string question;
    // Rebuilds the question so that AnswerFits applies the rule for this very query. A status byte
    // of 0x51 has 0x40 set and means on. When false is returned, on is false too, so the caller
    // must look at the return value to tell "off" from "unknown".
    if (!ReadOutput(kind, question) || !AnswerFits(kind, question, answer))
        return false;
    // The Velleman status byte has the output in bit 6.
    on = IsVelleman(kind) ? ((BYTE)answer[0] & 0x40) != 0 : answer[0] == '1';
    return true;
}

// Stricter than AnswerFits, which for the SSP8160 lets any set answer pass that doesn't start with
// a digit; here it must start with OK. The Velleman kinds have no acknowledgement to recognise and
// give false.
bool CPowerSupplyCommands::SetAnswerOk(int kind, const std::string& answer)
{
    if (kind == PSU_KIND_SSP8160)
        return answer.compare(0, 2, "OK") == 0;
    if (kind == PSU_KIND_HCS3202)
        return Upper(answer) == "OK\r";
    return false;
}

// A which of 0 takes the first number of a combined answer, any other value the second. The
// Velleman kinds ignore it, because their question already names the quantity.
bool CPowerSupplyCommands::ParseValue(int kind, int which, const std::string& answer, double& value)
{
    value = 0;
    if (IsVelleman(kind)) {
        if (answer.empty())
            return false;
        // The form isn't checked here, so the answer should have passed AnswerFits first.
        value = ToDouble(answer);
        return true;
    }
    if (kind == PSU_KIND_SSP8160) {
        if (answer.size() < 8)
            return false;
        // "13800150" gives "1380" and so 13.8 for the first number, "0150" and so 1.5 for the
        // second.
        std::string part = answer.substr(which ? 4 : 0, 4);
        if (!Digits(part))
            return false;
        value = CStringHelper::ToInt(CString(part.c_str())) * 0.01;
        return true;
    }
    if (kind == PSU_KIND_HCS3202) {
        std::string up = Upper(answer);
        size_t cr = up.find('\r');
        if (cr == std::string::npos)
            return false;
        std::string first = up.substr(0, cr);
        // "138015\rOK\r" gives "138" (13.8) or "015" (1.5). The length test keeps substr from
        // throwing on a short answer and from returning fewer than three digits.
        std::string part = first.size() >= (size_t)(which ? 6 : 3) ? first.substr(which ? 3 : 0, 3) : "";
        if (Digits(part))
            value = CStringHelper::ToInt(CString(part.c_str())) * 0.1;
        // value may already be set when the closing OK is missing, so use it only when true is
        // returned.
        return Digits(part) && up.substr(cr + 1) == "OK\r";
    }
    return false;
}

WORD CPowerSupplyCommands::EaChecksum(const BYTE* bytes, int count)
{
    WORD sum = 0;
    for (int i = 0; i < count; ++i)
        sum = (WORD)(sum + bytes[i]);
    return sum;
}

// The low four bits of the first byte hold n - 1, so n must be 1 to 16. For a query, n is the
// length of the data expected back and data isn't read. A query for 2 bytes of object 5 on channel
// 1 starts 0x71 0x00 0x05.
std::string CPowerSupplyCommands::EaTelegram(int channel, int object, const BYTE* data, int n, bool query)
{
    std::string t;
    t += (char)((((n - 1) & 0x0F) | 0x30) | (query ? 0x40 : 0xC0));
    t += (char)(channel == 2 ? 1 : 0);
    t += (char)object;
    if (!query)
        t.append((const char*)data, (size_t)n);
    // The sum covers header and data and goes out high byte first: 0xF1 0x00 0x32 0x64 0x00 adds
    // up to 0x0187 and is followed by 0x01 0x87.
    WORD sum = EaChecksum((const BYTE*)t.data(), (int)t.size());
    t += (char)(sum >> 8);
    t += (char)(sum & 0xFF);
    return t;
}

bool CPowerSupplyCommands::EaChecksumValid(const std::string& telegram)
{
    // Two checksum bytes need at least one byte in front of them to cover.
    if (telegram.size() < 3)
        return false;
    int n = (int)telegram.size() - 2;
    const BYTE* b = (const BYTE*)telegram.data();
    WORD sum = EaChecksum(b, n);
    return b[n] == (sum >> 8) && b[n + 1] == (sum & 0xFF);
}

bool CPowerSupplyCommands::EaAnswerFits(const BYTE* bytes, int count, int object, int n)
{
    // Three header bytes, n data bytes and two checksum bytes make n + 5. The length is tested
    // before any byte is read, so a short answer is never read past its end.
    if (n < 1 || count != n + 5 || (bytes[0] & 0x0F) != ((n - 1) & 0x0F) || bytes[2] != (BYTE)object)
        return false;
    return EaChecksumValid(std::string((const char*)bytes, (size_t)count));
}

// code is written only when true is returned.
bool CPowerSupplyCommands::EaIsErrorTelegram(const BYTE* bytes, int count, BYTE& code)
{
    if (count != 6 || bytes[0] != 0x80 || bytes[1] != 0x00 || bytes[2] != 0xFF)
        return false;
    code = bytes[3];
    return true;
}

WORD CPowerSupplyCommands::EaScale(double value, double maximum, unsigned fullScale)
{
    double r = maximum > 0 ? value / maximum : 0.0;
    if (r > 1.0)
        r = 1.0;
    // Written as a negation so that a NaN, which fails every comparison, ends up as 0 too.
    if (!(r > 0.0))
        r = 0.0;
    // With a maximum of 42 and a full scale of 25600, a value of 21 gives 12800, and EaUnscale
    // turns that back into 21.
    double v = std::floor(fullScale * r + 0.5);
    return v > 0xFFFF ? 0xFFFF : (WORD)v;
}

double CPowerSupplyCommands::EaUnscale(WORD word, double maximum, unsigned fullScale)
{
    // Without the cast to double this would be an integer division, and each word below full scale
    // would give 0.
    return fullScale ? (double)word / fullScale * maximum : 0.0;
}

std::string CPowerSupplyCommands::EaText(const BYTE* data, int n)
{
    std::string s;
    // Stops at a zero byte, after n bytes or after 16, whichever comes first, so the text needs no
    // terminator.
    for (int i = 0; i < n && i < 16 && data[i]; ++i)
        s += (char)data[i];
    return s;
}

float CPowerSupplyCommands::EaFloat(const BYTE* data)
{
    // Needs four bytes, highest first: 0x41 0x20 0x00 0x00 gives 10.0. Building the number by
    // shifts makes the result independent of the machine's byte order.
    DWORD bits = ((DWORD)data[0] << 24) | ((DWORD)data[1] << 16) | ((DWORD)data[2] << 8) | data[3];
    float f;
    // Copies the bit pattern unchanged; a cast would convert the integer's value instead.
    memcpy(&f, &bits, sizeof(f));
    return f;
}
