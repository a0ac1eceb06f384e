/*
 * Checks the pure command functions against exact bytes and values, with no serial port involved.
 * Most tests walk a table in which a row holds one call and its expected result, and a failing row
 * prints its inputs. The text kinds come first: commands sent, answers parsed, answers matched to
 * their question. The EA telegrams follow: layout, checksum, scaling and error telegrams. The
 * tests share no state and need no order. Output variables are often filled with a marker
 * beforehand, so that a function that forgets to write its result is noticed.
 */
#include "PowerSupplyCommands.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

// Builds a telegram from numbers. Zero bytes stay in the string, whereas one made from a plain
// text literal would end at the first of them.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s += (char)v;
    return s;
}

// One set command. For a refused one, bytes is the empty text, because nothing may be left to
// send.
struct SetCase {
    int kind;
    int what; // 0 voltage, 1 current
    int channel;
    double value;
    bool ok;
    const char* bytes;
};

} // namespace

TEST(PowerSupplyCommands, SetCommandsFormExactBytes)
{
    // The numbers show each kind's unit. The SSP-8160 takes hundredths in four digits behind a
    // digit for the channel less one: 12.5 V on channel 1 is 01250, 3 V on channel 2 is 10300. The
    // HCS-3202 takes tenths in three digits, so 99.9 is the most it can carry and 100.0 is
    // refused. Rounding matters for values such as 4.35: times 100 it is slightly below 435 in a
    // double, and cutting would send 434.
    const SetCase cases[] = {
        {PSU_KIND_LABPS3005D, 0, 1, 12.5, true, "VSET1:12.50"},
        {PSU_KIND_LABPS3005DN, 0, 1, 12.5, true, "VSET1:12.50/n"},
        {PSU_KIND_SSP8160, 0, 1, 12.5, true, "VOLT 01250\r"},
        {PSU_KIND_HCS3202, 0, 1, 12.5, true, "VOLT125\r"},
        {PSU_KIND_HCS3202, 0, 1, 1.2, true, "VOLT012\r"},
        {PSU_KIND_HCS3202, 0, 1, 100.0, false, ""},
        {PSU_KIND_HCS3202, 0, 1, 99.9, true, "VOLT999\r"},
        {PSU_KIND_LABPS3005D, 1, 1, 1.5, true, "ISET1:1.500"},
        {PSU_KIND_LABPS3005DN, 1, 1, 1.5, true, "ISET1:1.500/n"},
        {PSU_KIND_SSP8160, 1, 1, 1.5, true, "CURR 00150\r"},
        {PSU_KIND_HCS3202, 1, 1, 1.5, true, "CURR015\r"},
        // Products that land just below a step are rounded to it, not cut.
        {PSU_KIND_SSP8160, 1, 1, 2.3, true, "CURR 00230\r"},
        {PSU_KIND_SSP8160, 0, 1, 4.35, true, "VOLT 00435\r"},
        {PSU_KIND_HCS3202, 1, 1, 0.7, true, "CURR007\r"},
        {PSU_KIND_HCS3202, 0, 1, 2.9, true, "VOLT029\r"},
        {PSU_KIND_LABPS3005D, 1, 1, 0.0015, true, "ISET1:0.002"},
        {PSU_KIND_SSP8160, 0, 2, 3.0, true, "VOLT 10300\r"},
        {PSU_KIND_LABPS3005D, 0, 2, 5.0, true, "VSET2:5.00"},
        {PSU_KIND_SSP8160, 0, 1, -1.0, true, "VOLT 00000\r"},
        {PSU_KIND_EAPS2000B, 0, 1, 1.0, false, ""},
        {7, 1, 1, 1.0, false, ""},
    };
    for (const SetCase& c : cases) {
        // The marker must be gone afterwards: a refused command has to clear out as well, or the
        // caller could send old text.
        std::string out = "junk";
        bool ok = c.what == 0 ? CPowerSupplyCommands::SetVoltage(c.kind, c.channel, c.value, out)
                              : CPowerSupplyCommands::SetCurrent(c.kind, c.channel, c.value, out);
        EXPECT_EQ(c.ok, ok) << c.kind << " " << c.value;
        EXPECT_EQ(c.bytes, out) << c.kind << " " << c.value;
    }
}

TEST(PowerSupplyCommands, OutputQueryAndIdentityTexts)
{
    // The set and actual queries of the SSP-8160 and the HCS-3202 are the same for voltage and
    // current, since one answer carries both. On the HCS-3202 the switch is inverted: 0 switches
    // on and 1 switches off. An empty status text marks the kind without a status command.
    struct Case { int kind; const char* on; const char* off; const char* setV; const char* setI;
                  const char* actV; const char* actI; const char* status; const char* idn; };
    const Case cases[] = {
        {PSU_KIND_LABPS3005D, "OUT1", "OUT0", "VSET1?", "ISET1?", "VOUT1?", "IOUT1?", "STATUS?", "*IDN?"},
        {PSU_KIND_LABPS3005DN, "OUTPUT1/n", "OUTPUT0/n", "VSET1?/n", "ISET1?/n", "VOUT1?/n", "IOUT1?/n",
         "STATUS?/n", "*IDN?/n"},
        {PSU_KIND_SSP8160, "SOUT1\r", "SOUT0\r", "GETS0\r", "GETS0\r", "GETD\r", "GETD\r", "GALL\r", "GOUT\r"},
        {PSU_KIND_HCS3202, "SOUT0\r", "SOUT1\r", "GETS\r", "GETS\r", "GETD\r", "GETD\r", "", "GETD\r"},
    };
    for (const Case& c : cases) {
        // One string serves all the calls of a row, so each function must replace its content and
        // not append to it.
        std::string s;
        CPowerSupplyCommands::SetOutput(c.kind, true, s);
        EXPECT_EQ(c.on, s) << c.kind;
        CPowerSupplyCommands::SetOutput(c.kind, false, s);
        EXPECT_EQ(c.off, s) << c.kind;
        CPowerSupplyCommands::GetSetVoltage(c.kind, 1, s);
        EXPECT_EQ(c.setV, s) << c.kind;
        CPowerSupplyCommands::GetSetCurrent(c.kind, 1, s);
        EXPECT_EQ(c.setI, s) << c.kind;
        CPowerSupplyCommands::GetActualVoltage(c.kind, 1, s);
        EXPECT_EQ(c.actV, s) << c.kind;
        CPowerSupplyCommands::GetActualCurrent(c.kind, 1, s);
        EXPECT_EQ(c.actI, s) << c.kind;
        // The expected return value is taken from the table: a row without a status text expects
        // false.
        EXPECT_EQ(*c.status != 0, CPowerSupplyCommands::GetStatus(c.kind, s));
        EXPECT_EQ(c.status, s) << c.kind;
        CPowerSupplyCommands::Identity(c.kind, s);
        EXPECT_EQ(c.idn, s) << c.kind;
    }
    std::string s;
    // The EA kind speaks in telegrams, so the text functions refuse it just as they refuse an
    // unknown kind.
    EXPECT_FALSE(CPowerSupplyCommands::SetOutput(PSU_KIND_EAPS2000B, true, s));
    EXPECT_FALSE(CPowerSupplyCommands::Identity(-1, s));
}

TEST(PowerSupplyCommands, ClosingSendsEachKindsOwnOffCommand)
{
    EXPECT_EQ("OUT0", CPowerSupplyCommands::OffOnClose(PSU_KIND_LABPS3005D));
    EXPECT_EQ("OUTPUT0/n", CPowerSupplyCommands::OffOnClose(PSU_KIND_LABPS3005DN));
    EXPECT_EQ("", CPowerSupplyCommands::OffOnClose(PSU_KIND_HCS3202));
}

TEST(PowerSupplyCommands, AnswersParse)
{
    // The column which picks the half of a double answer. The SSP-8160 sends four digits each in
    // hundredths: 12500150 is 12.50 V and 1.50 A. The HCS-3202 sends three digits each in tenths:
    // 125015 is 12.5 V and 1.5 A.
    struct Case { int kind; int which; const char* answer; bool ok; double value; };
    const Case cases[] = {
        {PSU_KIND_LABPS3005D, 0, "12.50", true, 12.5},
        {PSU_KIND_LABPS3005DN, 1, "1.234", true, 1.234},
        {PSU_KIND_LABPS3005D, 0, "", false, 0},
        {PSU_KIND_SSP8160, 0, "12500150\rOK\r", true, 12.5},
        {PSU_KIND_SSP8160, 1, "01250150\rOK\r", true, 1.5},
        {PSU_KIND_SSP8160, 0, "0125015", false, 0},
        {PSU_KIND_SSP8160, 0, "", false, 0},
        {PSU_KIND_HCS3202, 0, "125015\rOK\r", true, 12.5},
        {PSU_KIND_HCS3202, 1, "125015\rOK\r", true, 1.5},
        {PSU_KIND_HCS3202, 1, "125015\rok\r", true, 1.5},
        {PSU_KIND_HCS3202, 0, "125015\rERR\r", false, 12.5}, // value kept, not confirmed
        {PSU_KIND_HCS3202, 0, "125015", false, 0},
        {PSU_KIND_HCS3202, 0, "", false, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows whether a failed parse really writes the 0 its row expects.
        double v = -1;
        EXPECT_EQ(c.ok, CPowerSupplyCommands::ParseValue(c.kind, c.which, c.answer, v)) << c.kind << " " << c.answer;
        EXPECT_DOUBLE_EQ(c.value, v) << c.kind << " " << c.answer;
    }
    // A confirmation of the HCS-3202 may be in small letters, but it must end with its carriage
    // return and have nothing behind it.
    EXPECT_TRUE(CPowerSupplyCommands::SetAnswerOk(PSU_KIND_SSP8160, "OK\r"));
    EXPECT_FALSE(CPowerSupplyCommands::SetAnswerOk(PSU_KIND_SSP8160, "O"));
    EXPECT_TRUE(CPowerSupplyCommands::SetAnswerOk(PSU_KIND_HCS3202, "ok\r"));
    EXPECT_FALSE(CPowerSupplyCommands::SetAnswerOk(PSU_KIND_HCS3202, "OK"));
    EXPECT_FALSE(CPowerSupplyCommands::SetAnswerOk(PSU_KIND_HCS3202, "OK\rX"));
}

// An answer that came late to an earlier question must not pass as the
// answer to the next one.
TEST(PowerSupplyCommands, OnlyAnAnswerThatFitsItsQuestion)
{
    // The answer is a std::string, because one row holds a status of a single zero byte, which
    // would arrive as an empty answer through a char pointer.
    struct Case { int kind; const char* question; std::string answer; bool fits; };
    const Case cases[] = {
        {PSU_KIND_LABPS3005D, "VSET1?", "12.50", true},
        {PSU_KIND_LABPS3005D, "VSET1?", std::string(1, '\x40'), false}, // the status byte
        {PSU_KIND_LABPS3005D, "VSET1?", "12.5012.50", false},
        {PSU_KIND_LABPS3005D, "VSET1?", "", false},
        {PSU_KIND_LABPS3005DN, "IOUT1?/n", "1.234", true},
        {PSU_KIND_LABPS3005D, "STATUS?", std::string(1, '\x40'), true},
        {PSU_KIND_LABPS3005D, "STATUS?", "00.25", false},
        {PSU_KIND_LABPS3005DN, "STATUS?/n", std::string(1, '\0'), true},
        {PSU_KIND_LABPS3005D, "*IDN?", "VELLEMAN LABPS3005D V2.0", true},
        {PSU_KIND_LABPS3005D, "*IDN?", "00.25", false},
        {PSU_KIND_SSP8160, "GETS0\r", "00250010\rOK\r", true},
        {PSU_KIND_SSP8160, "GETS0\r", "OK\r", false},          // a set command's answer
        {PSU_KIND_SSP8160, "GETD\r", "0\rOK\r", false},        // the output's answer
        {PSU_KIND_SSP8160, "GOUT\r", "1\rOK\r", true},
        {PSU_KIND_SSP8160, "GOUT\r", "00250010\rOK\r", false},
        {PSU_KIND_SSP8160, "GOUT\r", "OK\r", false},
        {PSU_KIND_SSP8160, "GALL\r", "OK\r", true},
        {PSU_KIND_SSP8160, "VOLT 00025\r", "OK\r", true},
        {PSU_KIND_SSP8160, "VOLT 00025\r", "ERR\r", true},      // a refusal answers it too
        {PSU_KIND_SSP8160, "VOLT 00025\r", "00250010\rOK\r", false},
        {PSU_KIND_HCS3202, "GETS\r", "003001\rok\r", true},
        {PSU_KIND_HCS3202, "GETS\r", "OK\r", false},
        {PSU_KIND_HCS3202, "VOLT003\r", "OK\r", true},
        {PSU_KIND_HCS3202, "VOLT003\r", "003001\rOK\r", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, CPowerSupplyCommands::AnswerFits(c.kind, c.question, c.answer))
            << c.kind << " " << c.question << " <- " << c.answer;
    // The same variable runs through all the calls below. It is true after the Velleman status, so
    // the false after the SSP-8160's "0" must have been written by that call.
    bool on = false;
    EXPECT_TRUE(CPowerSupplyCommands::OutputOn(PSU_KIND_LABPS3005D, std::string(1, '\x41'), on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(CPowerSupplyCommands::OutputOn(PSU_KIND_SSP8160, "0\rOK\r", on));
    EXPECT_FALSE(on);
    EXPECT_FALSE(CPowerSupplyCommands::OutputOn(PSU_KIND_SSP8160, "OK\r", on));
    EXPECT_FALSE(CPowerSupplyCommands::OutputOn(PSU_KIND_HCS3202, "OK\r", on)); // not reported

    // The EA: the answer to the query of object 71 with 6 bytes, and others.
    const BYTE status[] = {0x85, 0x00, 71, 0x01, 0x01, 0x19, 0x00, 0x02, 0x80};
    // The length is given because the telegram contains zero bytes. Its first byte 0x85 holds the
    // data length less one in the low half, here 5 for 6 bytes. The nine bytes add up to 0x0169,
    // which is appended with the high byte first.
    std::string t((const char*)status, sizeof(status));
    WORD sum = CPowerSupplyCommands::EaChecksum(status, sizeof(status));
    t += (char)(sum >> 8);
    t += (char)(sum & 0xFF);
    // b points into t, so the byte changed further down is seen through it without fetching the
    // pointer again.
    const BYTE* b = (const BYTE*)t.data();
    EXPECT_TRUE(CPowerSupplyCommands::EaAnswerFits(b, (int)t.size(), 71, 6));
    // Each of these three refusals changes one thing only: the object, the expected data length,
    // then the number of bytes received.
    EXPECT_FALSE(CPowerSupplyCommands::EaAnswerFits(b, (int)t.size(), 72, 6));
    EXPECT_FALSE(CPowerSupplyCommands::EaAnswerFits(b, (int)t.size(), 71, 2));
    EXPECT_FALSE(CPowerSupplyCommands::EaAnswerFits(b, (int)t.size() - 1, 71, 6));
    // This turns a data byte from 1 to 0. The sum is then 0x0168 while the telegram still carries
    // 0x0169.
    t[4] = (char)(t[4] ^ 1);
    EXPECT_FALSE(CPowerSupplyCommands::EaAnswerFits(b, (int)t.size(), 71, 6)); // checksum
}

TEST(PowerSupplyCommands, EaTelegramsCarryTheirChecksum)
{
    const BYTE remote[] = {0x10, 0x10};
    // In a write the first byte is 0xF0 plus the length less one, and the second is the channel
    // less one. F1 + 00 + 36 + 10 + 10 gives 0x0147, the last two bytes.
    std::string w = CPowerSupplyCommands::EaTelegram(1, EA_OBJ_CONTROL, remote, 2, false);
    EXPECT_EQ(Bytes({0xF1, 0x00, 0x36, 0x10, 0x10, 0x01, 0x47}), w);
    EXPECT_TRUE(CPowerSupplyCommands::EaChecksumValid(w));
    // A query starts with 0x70 plus the expected length less one and carries no data, so a null
    // pointer is allowed: 75 + 01 + 47 gives 0x00BD.
    std::string q = CPowerSupplyCommands::EaTelegram(2, EA_OBJ_STATUS_ACTUAL, nullptr, 6, true);
    EXPECT_EQ(Bytes({0x75, 0x01, 0x47, 0x00, 0xBD}), q);
    EXPECT_TRUE(CPowerSupplyCommands::EaChecksumValid(q));
    // 16-byte text query, device-type object, channel 1.
    EXPECT_EQ(Bytes({0x7F, 0x00, 0x00, 0x00, 0x7F}), CPowerSupplyCommands::EaTelegram(1, 0, nullptr, 16, true));
    // A checksum that carries into the high byte, and answers checked the other way.
    const BYTE big[] = {0xFF, 0xFF};
    std::string s = CPowerSupplyCommands::EaTelegram(2, EA_OBJ_SET_VOLTAGE, big, 2, false);
    EXPECT_EQ(Bytes({0xF1, 0x01, 0x32, 0xFF, 0xFF, 0x03, 0x22}), s);
    // The sum is 0x017F. The next two calls spoil the low byte and then the high byte, so both
    // have to be compared.
    EXPECT_TRUE(CPowerSupplyCommands::EaChecksumValid(Bytes({0x80, 0x00, 0xFF, 0x00, 0x01, 0x7F})));
    EXPECT_FALSE(CPowerSupplyCommands::EaChecksumValid(Bytes({0x80, 0x00, 0xFF, 0x00, 0x01, 0x7E})));
    EXPECT_FALSE(CPowerSupplyCommands::EaChecksumValid(Bytes({0x80, 0x00, 0xFF, 0x00, 0x00, 0x7F})));
    // With two bytes nothing is left to add up: they would claim a sum of 0x0100 where it is 0.
    EXPECT_FALSE(CPowerSupplyCommands::EaChecksumValid(Bytes({0x01, 0x00})));
}

TEST(PowerSupplyCommands, EaErrorTelegramsScalingAndTexts)
{
    // The marker is overwritten by the code of the first telegram.
    BYTE code = 0xAA;
    const BYTE err[] = {0x80, 0x00, 0xFF, 0x03, 0x01, 0x82};
    EXPECT_TRUE(CPowerSupplyCommands::EaIsErrorTelegram(err, 6, code));
    EXPECT_EQ(3, code);
    EXPECT_FALSE(CPowerSupplyCommands::EaIsErrorTelegram(err, 5, code));
    // The checksum of this one is right (0x0183), so it is the second byte alone that makes it no
    // error telegram.
    const BYTE notErr[] = {0x80, 0x01, 0xFF, 0x03, 0x01, 0x83};
    EXPECT_FALSE(CPowerSupplyCommands::EaIsErrorTelegram(notErr, 6, code));

    // Values outside the range are held at its ends: 50 V of 42 V gives full scale and a negative
    // value gives 0. In between the share counts: 21 of 42 is half of 25600, thus 12800.
    EXPECT_EQ(EA_FULL_SCALE, CPowerSupplyCommands::EaScale(50.0, 42.0));
    EXPECT_EQ(0, CPowerSupplyCommands::EaScale(-3.0, 42.0));
    EXPECT_EQ(0, CPowerSupplyCommands::EaScale(0.0, 42.0));
    EXPECT_EQ(12800, CPowerSupplyCommands::EaScale(21.0, 42.0));
    EXPECT_EQ(10, CPowerSupplyCommands::EaScale(0.0039, 10.0)); // 9.984 counts: rounded, not cut
    EXPECT_DOUBLE_EQ(21.0, CPowerSupplyCommands::EaUnscale(12800, 42.0));

    // The x behind the zero must not appear in the text. The second array has no zero at all and
    // is cut at 16 characters although 20 are offered.
    const BYTE text[20] = {'P', 'S', ' ', '2', '0', '4', '2', 0, 'x'};
    EXPECT_EQ("PS 2042", CPowerSupplyCommands::EaText(text, 16));
    BYTE full[20];
    memset(full, 'A', sizeof(full));
    EXPECT_EQ(std::string(16, 'A'), CPowerSupplyCommands::EaText(full, 20));
    // 0x42280000 has the exponent 5 and the fraction 1.3125, and 1.3125 times 32 is 42.
    const BYTE f42[] = {0x42, 0x28, 0x00, 0x00};
    EXPECT_FLOAT_EQ(42.0f, CPowerSupplyCommands::EaFloat(f42));
}

// The supply answers a write with the six bytes 80 00 FF <code> and their
// checksum, whichever channel the write went to; nothing else is an error
// telegram.
TEST(PowerSupplyCommands, EaErrorTelegramTable)
{
    // Appends the right checksum to any head, so that a refused row is refused for its head or its
    // length and not for a wrong sum.
    auto withSum = [](std::initializer_list<int> head) {
        std::string t = Bytes(head);
        WORD sum = CPowerSupplyCommands::EaChecksum((const BYTE*)t.data(), (int)t.size());
        return t + (char)(sum >> 8) + (char)(sum & 0xFF);
    };
    const struct
    {
        std::string telegram;
        bool error;
        int code;
    } cases[] = {
        {withSum({0x80, 0x00, 0xFF, 0x00}), true, 0},  // the write was taken
        {withSum({0x80, 0x00, 0xFF, 0x03}), true, 3},  // checksum refused
        {withSum({0x80, 0x00, 0xFF, 0x07}), true, 7},  // not under remote control
        {withSum({0x80, 0x00, 0xFF, 0xFF}), true, 0xFF},
        {withSum({0x80, 0x01, 0xFF, 0x07}), false, -1}, // no such telegram
        {withSum({0x80, 0x00, 0xFE, 0x07}), false, -1},
        {withSum({0x81, 0x00, 0xFF, 0x07}), false, -1},
        {withSum({0x80, 0x00, 0xFF}), false, -1},       // five bytes
        {withSum({0x81, 0x00, 0xFF, 0x07, 0x00}), false, -1},
    };
    for (const auto& c : cases) {
        // A telegram that is no error telegram must leave the code alone. The marker is therefore
        // what such rows are compared with, and their -1 is never used.
        BYTE code = 0xAA;
        bool error = CPowerSupplyCommands::EaIsErrorTelegram((const BYTE*)c.telegram.data(), (int)c.telegram.size(),
                                                             code);
        EXPECT_EQ(c.error, error) << ::testing::PrintToString(c.telegram);
        EXPECT_EQ(c.error ? c.code : 0xAA, (int)code) << ::testing::PrintToString(c.telegram);
    }
}
