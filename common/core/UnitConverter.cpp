/*
 * Converts values between units of one physical quantity by looking up both units in a table and
 * scaling through a common base unit. The caller's unit numbers are row indices, so the row order
 * must follow the enums in the header. Length and area tables store base units per unit and the
 * other tables store units per base unit; each Convert function passes the flag that fits its
 * table. Temperature has no factor table, because its scales also differ by an offset, and goes
 * through kelvin instead. Nothing is kept between calls.
 */
#include "UnitConverter.h"

namespace {
typedef CUnitConverter::UnitRow Row;
// The distance light covers in one second, in metres; the table multiplies it by 60, 3600 and
// 86400 for the minute, hour and day.
const double kLightSecond = 299792458.0;
// Metres per mile, shared by the length row and, squared, by the area row, so that the two cannot
// drift apart.
const double kMile = 1609.344;

// Metres per unit.
const Row kLength[] = {
    {"lp", 1.616199e-35}, {"twp", 1.763888888888888e-05}, {"\xC5", 1e-10}, {"pm", 1e-12}, {"nm", 1e-09},
    {"\xB5m", 1e-06}, {"mil/THOU", 2.54e-05}, {"pt", 0.00035277777777777776}, {"mm", 0.001}, {"cm", 0.01},
    {"\"", 0.0254}, {"in", 0.0254}, {"dm", 0.1}, {"", 0.3048}, {"dm", 0.1}, {"m", 1.0}, {"fm", 1.0},
    {"rd", 5.0292}, {"dam", 10.0}, {"hm", 100.0}, {"cbl", 185.3184}, {"km", 1000.0}, {"mi", kMile},
    {"nm", 1852.0}, {"Ls", kLightSecond}, {"Lm", 60 * kLightSecond}, {"Lh", 3600 * kLightSecond},
    {"Ld", 86400 * kLightSecond}, {"AU", 149597870700.0}, {"Ly", 9454254955488000.0}, {"pc", 3.0856776e16},
};
// Square metres per unit.
const Row kArea[] = {
    {"in\xB2", 0.00064516}, {"ft\xB2", 0.09290304}, {"yd\xB2", 0.8361273602}, {"ac", 4046.857756592},
    {"mi\xB2", kMile * kMile}, {"pm\xB2", 1e-24}, {"nm\xB2", 1e-18}, {"\xB5m\xB2", 1e-12}, {"mm\xB2", 1e-06},
    {"cm\xB2", 0.0001}, {"dm\xB2", 0.01}, {"m\xB2", 1.0}, {"a", 100.0}, {"ha", 10000.0}, {"ha", 1000000.0},
};
// Units per cubic metre.
const Row kVolume[] = {
    {"in\xB3", 61023.74409}, {"ft\xB3", 35.31466672}, {"yd\xB3", 1.307950619}, {"US fl. oz.", 33814.0227},
    {"Imp. fl. oz.", 35195.07973}, {"US. liq. pt.", 2113.376419}, {"Imp. pt.", 1759.753986},
    {"US. liq. qt.", 1056.688209}, {"Imp. qt.", 879.8769932}, {"US. liq. gal.", 264.1720524},
    {"Imp. gal.", 219.9692483}, {"bbl", 6.28981077}, {"ml", 1000000.0}, {"cl", 100000.0}, {"dl", 10000.0},
    {"l", 1000.0}, {"km\xB3", 1e-09}, {"m\xB3", 1.0}, {"dm\xB3", 1000.0}, {"cm\xB3", 1000000.0},
    {"mm\xB3", 1000000000.0}, {"\xB5m\xB3", 1e18}, {"nm\xB3", 1e27}, {"pm\xB3", 1e36},
};
// Units per km/h.
const Row kSpeed[] = {
    {"km/h", 1.0}, {"km/min", 0.01666666667}, {"km/s", 0.0002777778}, {"m/s", 0.2777777778},
    {"m/min", 16.66666667}, {"m/h", 1000.0}, {"mi/s", 0.000172603109}, {"mi/min", 0.01035618654},
    {"mi/h", 0.6213711922}, {"sm/s", 0.000149988001}, {"sm/min", 0.008999280058}, {"sm/h", 0.5399568035},
    {"kn", 0.5399568035}, {"Mach", 0.0008098477486}, {"c", 9.265669311e-10},
};
// Units per kilogram.
const Row kWeight[] = {
    {"Gt", 1e-12}, {"Mt", 1e-09}, {"kt", 1e-06}, {"t", 0.001}, {"kg", 1.0}, {"hg", 10.0}, {"dag", 100.0},
    {"g", 1000.0}, {"mg", 1000000.0}, {"\xB5g", 1000000000.0}, {"ng", 1e12}, {"pg", 1e15}, {"dz", 0.01},
    {"Ztr", 0.02}, {"Pfd", 2.0}, {"lb", 2.204622617}, {"oz.", 35.27399072}, {"oz. tr.", 32.15074657},
    {"u", 6.022140859e26}, {"eV", 5.608524957936062e35}, {"meV", 5.608524957936062e38},
    {"keV", 5.608524957936063e32}, {"MeV", 5.608524957936062e29}, {"GeV", 5.608524957936063e26},
    {"TeV", 5.608524957936062e23}, {"PeV", 5.608524957936063e20},
};
// Units per degree.
const Row kAngle[] = {{"\xB0", 1.0}, {"\xB0", 1.0}, {"rad", 0.01745329252}, {"'", 60.0}, {"\"", 3600.0}};
// Units per kilowatt.
const Row kLeistung[] = {
    {"kW", 1.0}, {"W", 1000.0}, {"mW", 1000000.0}, {"PS", 1.359621617}, {"kp*m/s", 101.9716213},
    {"kCal/h", 859.8452279}, {"J/h", 3600000.0},
};
// Indexed by Unit_Temperatur. The literals are split because a hex escape takes in every hex digit
// that follows, and C and F are hex digits.
const char* const kTemperature[] = {"\xB0" "C", "\xB0" "F", "K"};

// Expands to two arguments, the table and its row count. It needs the array itself, since sizeof
// on a pointer would give a wrong count.
#define ROWS(t) t, (int)(sizeof(t) / sizeof(t[0]))
// A row added to a table without its enum value, or the reverse, stops the build here. Two swapped
// rows keep the count and go unnoticed.
static_assert(sizeof(kLength) / sizeof(kLength[0]) == CUnitConverter::LENGTH_COUNT, "length rows");
static_assert(sizeof(kArea) / sizeof(kArea[0]) == CUnitConverter::AREA_COUNT, "area rows");
static_assert(sizeof(kVolume) / sizeof(kVolume[0]) == CUnitConverter::VOLUME_COUNT, "volume rows");
static_assert(sizeof(kSpeed) / sizeof(kSpeed[0]) == CUnitConverter::SPEED_COUNT, "speed rows");
static_assert(sizeof(kWeight) / sizeof(kWeight[0]) == CUnitConverter::WEIGHT_COUNT, "weight rows");
static_assert(sizeof(kAngle) / sizeof(kAngle[0]) == CUnitConverter::ANGLE_COUNT, "angle rows");
static_assert(sizeof(kLeistung) / sizeof(kLeistung[0]) == CUnitConverter::LEISTUNG_COUNT, "power rows");
} // namespace

// Scales a value from one row's unit to another's. An index outside the table gives value 0 and
// valid false instead of an error.
CUnitConverter::Result CUnitConverter::_I_Convert(const UnitRow* table, int count, bool baseFactors, double value,
                                                  int source, int target)
{
    Result r;
    // The symbol is chosen before the validity check: the target's if known, else the source's,
    // else it stays empty. Mile to row 31 therefore reports "mi" with no valid value.
    bool sourceOk = source >= 0 && source < count, targetOk = target >= 0 && target < count;
    if (targetOk)
        r.unit = table[target].symbol;
    else if (sourceOk)
        r.unit = table[source].symbol;
    if (!sourceOk || !targetOk)
        return r;
    r.valid = true;
    // With base factors, 1 mile to metres is 1 * 1609.344 / 1. Otherwise the factors trade places:
    // 1 l to ml is 1 * 1000000 / 1000 = 1000. No factor in the tables is 0, so the division is
    // always defined.
    r.value = baseFactors ? value * table[source].factor / table[target].factor
                          : value * table[target].factor / table[source].factor;
    return r;
}

// The flag has to match the direction in which the table is written. With false, 1 mile would come
// out as 1 / 1609.344 metres.
CUnitConverter::Result CUnitConverter::ConvertLength(double v, int s, int t) { return _I_Convert(ROWS(kLength), true, v, s, t); }
CUnitConverter::Result CUnitConverter::ConvertArea(double v, int s, int t) { return _I_Convert(ROWS(kArea), true, v, s, t); }
// From here on the factors count units per base unit: 1 bbl in litres is 1000 / 6.28981077, about
// 158.99.
CUnitConverter::Result CUnitConverter::ConvertVolume(double v, int s, int t) { return _I_Convert(ROWS(kVolume), false, v, s, t); }
CUnitConverter::Result CUnitConverter::ConvertSpeed(double v, int s, int t) { return _I_Convert(ROWS(kSpeed), false, v, s, t); }
CUnitConverter::Result CUnitConverter::ConvertWeight(double v, int s, int t) { return _I_Convert(ROWS(kWeight), false, v, s, t); }
CUnitConverter::Result CUnitConverter::ConvertAngle(double v, int s, int t) { return _I_Convert(ROWS(kAngle), false, v, s, t); }
// 2 W in J/h is 2 * 3600000 / 1000 = 7200.
CUnitConverter::Result CUnitConverter::ConvertLeistung(double v, int s, int t) { return _I_Convert(ROWS(kLeistung), false, v, s, t); }

CUnitConverter::Result CUnitConverter::ConvertTemperature(double value, int source, int target)
{
    Result r;
    // Unlike the table conversions, an unknown unit on either side leaves the symbol empty, even
    // if the other one is known.
    if (source < 0 || source >= TEMPERATURE_COUNT || target < 0 || target >= TEMPERATURE_COUNT)
        return r;
    // Everything is brought to kelvin first, so each scale needs one formula in and one out. 212
    // °F becomes 671.67 * 5 / 9 = 373.15 K.
    double kelvin = source == TEMPERATURE_C ? value + 273.15
                    : source == TEMPERATURE_F ? (value + 459.67) * 5.0 / 9.0
                                              : value;
    r.unit = kTemperature[target];
    // The symbol is already set, so a temperature below absolute zero returns the target's unit
    // with value 0 and valid false. Exactly 0 K passes.
    if (kelvin < 0.0)
        return r;
    r.valid = true;
    // The way back out of kelvin: 373.15 K gives 100 °C.
    r.value = target == TEMPERATURE_C ? kelvin - 273.15
              : target == TEMPERATURE_F ? kelvin * 9.0 / 5.0 - 459.67
                                        : kelvin;
    return r;
}
