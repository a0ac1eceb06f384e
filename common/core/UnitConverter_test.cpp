/*
 * Checks CUnitConverter from two tables of cases, one for valid conversions and one for unknown
 * units. Units are given as bare numbers rather than enum names, so the tests also pin the
 * numbering that callers may have stored. Each case names the conversion through a member function
 * pointer, and one loop compares validity, value and symbol. Single checks after the loops cover
 * pi and the limit at absolute zero.
 */
#include "UnitConverter.h"
#include <gtest/gtest.h>
#include <math.h>

namespace {
// The conversions share one signature, temperature included, so a single pointer type lets one
// table cover them.
typedef CUnitConverter::Result (CUnitConverter::*Convert)(double, int, int);
} // namespace

// One row per table entry that stands out, plus the documented cases.
TEST(UnitConverter, TableRows)
{
    // The expected values are mostly written as the quotient of two table factors, which keeps
    // rounding by hand out of the comparison.
    struct Case
    {
        Convert convert;
        double value;
        int source, target;
        double expected;
        const char* unit;
    } cases[] = {
        {&CUnitConverter::ConvertLength, 1, 22, 15, 1609.344, "m"},
        {&CUnitConverter::ConvertLength, 1, 15, 2, 1e10, "\xC5"},
        {&CUnitConverter::ConvertLength, 1, 15, 5, 1e6, "\xB5m"},
        {&CUnitConverter::ConvertLength, 1, 13, 15, 0.3048, "m"},
        {&CUnitConverter::ConvertLength, 1, 15, 13, 1 / 0.3048, ""},    // the foot row has no symbol
        {&CUnitConverter::ConvertLength, 1, 14, 8, 100, "mm"},          // 14 repeats the decimetre
        {&CUnitConverter::ConvertLength, 1, 15, 14, 10, "dm"},
        {&CUnitConverter::ConvertLength, 3, 16, 15, 3, "m"},            // 16 is "fm" with 1 m
        {&CUnitConverter::ConvertLength, 1, 25, 24, 60, "Ls"},
        {&CUnitConverter::ConvertLength, 1, 27, 15, 86400 * 299792458.0, "m"},
        {&CUnitConverter::ConvertLength, 1, 30, 28, 3.0856776e16 / 149597870700.0, "AU"},
        {&CUnitConverter::ConvertLength, 1, 10, 11, 1, "in"},
        {&CUnitConverter::ConvertArea, 1, 4, 11, 1609.344 * 1609.344, "m\xB2"},
        {&CUnitConverter::ConvertArea, 1, 14, 13, 100, "ha"},           // 14 carries the hectare's symbol
        {&CUnitConverter::ConvertArea, 2, 13, 11, 20000, "m\xB2"},
        {&CUnitConverter::ConvertArea, 1, 7, 8, 1e-6, "mm\xB2"},
        {&CUnitConverter::ConvertVolume, 1, 15, 12, 1000, "ml"},
        {&CUnitConverter::ConvertVolume, 1, 17, 21, 1e18, "\xB5m\xB3"},
        {&CUnitConverter::ConvertVolume, 1, 11, 15, 1000 / 6.28981077, "l"},
        {&CUnitConverter::ConvertVolume, 1, 9, 3, 33814.0227 / 264.1720524, "US fl. oz."},
        {&CUnitConverter::ConvertSpeed, 36, 0, 3, 36 * 0.2777777778, "m/s"},
        {&CUnitConverter::ConvertSpeed, 1, 3, 0, 1 / 0.2777777778, "km/h"},
        {&CUnitConverter::ConvertSpeed, 1, 11, 12, 1, "kn"},
        {&CUnitConverter::ConvertWeight, 1, 4, 7, 1000, "g"},
        {&CUnitConverter::ConvertWeight, 1, 14, 4, 0.5, "kg"},
        {&CUnitConverter::ConvertWeight, 1, 4, 19, 5.608524957936062e35, "eV"},
        {&CUnitConverter::ConvertWeight, 1, 4, 9, 1e9, "\xB5g"},
        {&CUnitConverter::ConvertAngle, 180, 0, 2, 180 * 0.01745329252, "rad"},
        {&CUnitConverter::ConvertAngle, 1, 1, 3, 60, "'"},
        {&CUnitConverter::ConvertAngle, 1, 3, 0, 1.0 / 60, "\xB0"},
        {&CUnitConverter::ConvertLeistung, 1, 0, 3, 1.359621617, "PS"},
        {&CUnitConverter::ConvertLeistung, 2, 1, 6, 7200, "J/h"},
        {&CUnitConverter::ConvertTemperature, 0, 0, 2, 273.15, "K"},
        {&CUnitConverter::ConvertTemperature, 212, 1, 0, 100, "\xB0" "C"},
        {&CUnitConverter::ConvertTemperature, 0, 2, 1, -459.67, "\xB0" "F"},
        {&CUnitConverter::ConvertTemperature, 37, 0, 1, 98.6, "\xB0" "F"},
    };
    CUnitConverter conv;
    for (const Case& c : cases) {
        // The parentheses are needed because a call binds tighter than the .* operator.
        CUnitConverter::Result r = (conv.*c.convert)(c.value, c.source, c.target);
        EXPECT_TRUE(r.valid) << c.source << " -> " << c.target;
        // The tolerance grows with the result: 1e18 may be off by about 1e6, while near zero the
        // fixed 1e-12 takes over. fabs keeps it positive for results such as -459.67.
        EXPECT_NEAR(c.expected, r.value, fabs(c.expected) * 1e-12 + 1e-12) << c.source << " -> " << c.target;
        // Compares the characters, byte by byte in the 8-bit code page, and not the pointers.
        EXPECT_STREQ(c.unit, r.unit.c_str()) << c.source << " -> " << c.target;
    }
    // The table's radian factor has only ten significant digits, so pi is checked to 1e-8 and not
    // with the tight tolerance above.
    EXPECT_NEAR(3.14159265359, conv.ConvertAngle(180, 0, 2).value, 1e-8);
}

TEST(UnitConverter, UnknownUnits)
{
    CUnitConverter conv;
    // Most indices here are the first one past the end of their table, such as 31 for length or 24
    // for volume, where a bounds check that is off by one would show.
    struct Case
    {
        Convert convert;
        int source, target;
        const char* unit;
    } cases[] = {
        {&CUnitConverter::ConvertLength, 22, 31, "mi"}, // only the target unknown: the source's symbol
        {&CUnitConverter::ConvertLength, 31, 15, "m"},
        {&CUnitConverter::ConvertLength, -1, 40, ""},
        {&CUnitConverter::ConvertArea, 15, 0, "in\xB2"},
        {&CUnitConverter::ConvertVolume, 24, 17, "m\xB3"},
        {&CUnitConverter::ConvertSpeed, 0, 15, "km/h"},
        {&CUnitConverter::ConvertWeight, 26, 4, "kg"},
        {&CUnitConverter::ConvertAngle, 5, 0, "\xB0"},
        {&CUnitConverter::ConvertLeistung, 7, 7, ""},
        {&CUnitConverter::ConvertTemperature, 3, 0, ""},
    };
    for (const Case& c : cases) {
        CUnitConverter::Result r = (conv.*c.convert)(1.0, c.source, c.target);
        EXPECT_FALSE(r.valid) << c.source << " -> " << c.target;
        // An exact comparison is right here, because an invalid result keeps the 0 it was
        // constructed with.
        EXPECT_EQ(0.0, r.value);
        // With one side known, its symbol is expected; for temperature the symbol stays empty even
        // though unit 0 exists.
        EXPECT_STREQ(c.unit, r.unit.c_str()) << c.source << " -> " << c.target;
    }
    // -300 °C would be -26.85 K, so both units are known and the value alone makes the result
    // invalid.
    CUnitConverter::Result cold = conv.ConvertTemperature(-300, 0, 2);
    EXPECT_FALSE(cold.valid);
    EXPECT_EQ(0.0, cold.value);
    // -460 °F lies only 0.33 degrees below absolute zero, which tests the limit closely from the
    // Fahrenheit side.
    EXPECT_FALSE(conv.ConvertTemperature(-460, 1, 0).valid);
    // Absolute zero itself is valid: the sum is exactly 0, and only values below 0 K are turned
    // away.
    EXPECT_TRUE(conv.ConvertTemperature(-273.15, 0, 2).valid);
}
