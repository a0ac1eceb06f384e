// The command sets of the laboratory power supplies as pure functions: the
// bytes a command sends and how an answer is read, for the four text kinds
// and the binary telegrams of the EA kind. CProgPowerSupply sends and reads
// them over the serial port.
#pragma once
#include "CmnDefs.h"
#include <string>

// Supply kinds (position in the supply table).
#define PSU_KIND_LABPS3005D 0
#define PSU_KIND_SSP8160 1
#define PSU_KIND_EAPS2000B 2
#define PSU_KIND_HCS3202 3
#define PSU_KIND_LABPS3005DN 4

// EA objects.
#define EA_OBJ_TYPE 0
#define EA_OBJ_SERIAL 1
#define EA_OBJ_NOMINAL_VOLTAGE 2
#define EA_OBJ_ARTICLE 6
#define EA_OBJ_MANUFACTURER 8
#define EA_OBJ_SOFTWARE 9
#define EA_OBJ_SET_VOLTAGE 50
#define EA_OBJ_SET_CURRENT 51
#define EA_OBJ_CONTROL 54
#define EA_OBJ_DEVICE_CLASS 19
#define EA_OBJ_STATUS_ACTUAL 71
#define EA_OBJ_STATUS_SET 72

// The full-scale count of EA set and actual values (100 % of the nominal value).
#define EA_FULL_SCALE 25600u

class CPowerSupplyCommands
{
public:
    // Set commands. False (and nothing to send) for an unknown kind or a
    // value the command cannot carry. Values are rounded to the nearest step
    // of the command's unit.
    static bool SetVoltage(int kind, int channel, double volts, std::string& out);
    static bool SetCurrent(int kind, int channel, double amperes, std::string& out);
    static bool SetOutput(int kind, bool on, std::string& out);
    // Queries.
    static bool GetSetVoltage(int kind, int channel, std::string& out);
    static bool GetSetCurrent(int kind, int channel, std::string& out);
    static bool GetActualVoltage(int kind, int channel, std::string& out);
    static bool GetActualCurrent(int kind, int channel, std::string& out);
    static bool GetStatus(int kind, std::string& out);
    static bool Identity(int kind, std::string& out);
    // What closing sends to switch the output off: the kind's own off
    // command (empty for the kinds switched off by SetOutput per channel or
    // not at all).
    static std::string OffOnClose(int kind);

    // Whether a text kind's answer is one to that question at all (an answer
    // to an earlier question that came late is not): a value query takes
    // only its number form, the Velleman status only its one byte, a set
    // command of the SSP-8160 and the HCS-3202 only a line of its own.
    static bool AnswerFits(int kind, const std::string& question, const std::string& answer);
    // The query of the output's state (the Velleman status, the SSP-8160's
    // "GOUT"); false for a kind that does not report it.
    static bool ReadOutput(int kind, std::string& out);
    // The output's state by the answer to that query; false when the
    // answer does not fit it.
    static bool OutputOn(int kind, const std::string& answer, bool& on);
    // A text kind's answer to a set command: true when it confirms.
    static bool SetAnswerOk(int kind, const std::string& answer);
    // A text kind's answer to a value query; which 0 voltage, 1 current.
    // value is 0 unless the answer is read.
    static bool ParseValue(int kind, int which, const std::string& answer, double& value);

    // EA telegrams. n is the data length of a write or the expected answer
    // length of a query; data is read only for a write.
    static std::string EaTelegram(int channel, int object, const BYTE* data, int n, bool query);
    // The 16-bit sum of the bytes.
    static WORD EaChecksum(const BYTE* bytes, int count);
    // True when the last two bytes are the checksum of the others.
    static bool EaChecksumValid(const std::string& telegram);
    // Whether a telegram is the answer to the query of n bytes of the object:
    // its length, its data length, its object and its checksum.
    static bool EaAnswerFits(const BYTE* bytes, int count, int object, int n);
    // An error telegram 80 00 FF code: true and the code.
    static bool EaIsErrorTelegram(const BYTE* bytes, int count, BYTE& code);
    // A set value as the word sent: the share of the maximum in full-scale counts.
    static WORD EaScale(double value, double maximum, unsigned fullScale = EA_FULL_SCALE);
    // A status word back to a value.
    static double EaUnscale(WORD word, double maximum, unsigned fullScale = EA_FULL_SCALE);
    // The text of an answer's data: 8-bit characters up to the first zero, at most 16.
    static std::string EaText(const BYTE* data, int n);
    // Four bytes, most significant first, as an IEEE-754 single.
    static float EaFloat(const BYTE* data);
};
