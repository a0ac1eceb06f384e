// CUnitConverter: a value between units of one physical quantity, with the
// target unit's symbol (8-bit, code page 1252).
#pragma once
#include "NoxString.h"

class CMN_API CUnitConverter
{
public:
    struct CMN_API Result
    {
        Result() : value(0.0), valid(false) {}
        double value; // 0 when not valid
        bool valid;   // both units known (temperatures: not below absolute zero)
        CNoxString unit;
    };

    // Some rows are kept as stored callers number them: 13 has no symbol
    // (the foot), 14 repeats the decimetre and 16 names "fm" with 1 m.
    enum Unit_Length
    {
        LENGTH_LP, LENGTH_TWP, LENGTH_ANGSTROEM, LENGTH_PM, LENGTH_NM, LENGTH_UM, LENGTH_MIL, LENGTH_PT,
        LENGTH_MM, LENGTH_CM, LENGTH_INCH_MARK, LENGTH_IN, LENGTH_DM, LENGTH_FT, LENGTH_DM_2, LENGTH_M,
        LENGTH_FM, LENGTH_RD, LENGTH_DAM, LENGTH_HM, LENGTH_CBL, LENGTH_KM, LENGTH_MI, LENGTH_NMI,
        LENGTH_LS, LENGTH_LM, LENGTH_LH, LENGTH_LD, LENGTH_AU, LENGTH_LY, LENGTH_PC, LENGTH_COUNT
    };
    // 14 carries the hectare's symbol with 1,000,000 m².
    enum Unit_Area
    {
        AREA_IN2, AREA_FT2, AREA_YD2, AREA_AC, AREA_MI2, AREA_PM2, AREA_NM2, AREA_UM2, AREA_MM2, AREA_CM2,
        AREA_DM2, AREA_M2, AREA_A, AREA_HA, AREA_KM2, AREA_COUNT
    };
    enum Unit_Volume
    {
        VOLUME_IN3, VOLUME_FT3, VOLUME_YD3, VOLUME_US_FLOZ, VOLUME_IMP_FLOZ, VOLUME_US_PT, VOLUME_IMP_PT,
        VOLUME_US_QT, VOLUME_IMP_QT, VOLUME_US_GAL, VOLUME_IMP_GAL, VOLUME_BBL, VOLUME_ML, VOLUME_CL,
        VOLUME_DL, VOLUME_L, VOLUME_KM3, VOLUME_M3, VOLUME_DM3, VOLUME_CM3, VOLUME_MM3, VOLUME_UM3,
        VOLUME_NM3, VOLUME_PM3, VOLUME_COUNT
    };
    enum Unit_Speed
    {
        SPEED_KMH, SPEED_KMMIN, SPEED_KMS, SPEED_MS, SPEED_MMIN, SPEED_MH, SPEED_MIS, SPEED_MIMIN, SPEED_MIH,
        SPEED_SMS, SPEED_SMMIN, SPEED_SMH, SPEED_KN, SPEED_MACH, SPEED_C, SPEED_COUNT
    };
    enum Unit_Temperatur { TEMPERATURE_C, TEMPERATURE_F, TEMPERATURE_K, TEMPERATURE_COUNT };
    enum Unit_Weight
    {
        WEIGHT_GT, WEIGHT_MT, WEIGHT_KT, WEIGHT_T, WEIGHT_KG, WEIGHT_HG, WEIGHT_DAG, WEIGHT_G, WEIGHT_MG,
        WEIGHT_UG, WEIGHT_NG, WEIGHT_PG, WEIGHT_DZ, WEIGHT_ZTR, WEIGHT_PFD, WEIGHT_LB, WEIGHT_OZ, WEIGHT_OZ_TR,
        WEIGHT_U, WEIGHT_EV, WEIGHT_MEV_MILLI, WEIGHT_KEV, WEIGHT_MEV, WEIGHT_GEV, WEIGHT_TEV, WEIGHT_PEV,
        WEIGHT_COUNT
    };
    enum Unit_Angle { ANGLE_DEG, ANGLE_DEG_2, ANGLE_RAD, ANGLE_MINUTE, ANGLE_SECOND, ANGLE_COUNT };
    enum Unit_Leistung
    {
        LEISTUNG_KW, LEISTUNG_W, LEISTUNG_MW, LEISTUNG_PS, LEISTUNG_KPMS, LEISTUNG_KCALH, LEISTUNG_JH,
        LEISTUNG_COUNT
    };

    Result ConvertLength(double value, int source, int target);
    Result ConvertArea(double value, int source, int target);
    Result ConvertVolume(double value, int source, int target);
    Result ConvertSpeed(double value, int source, int target);
    Result ConvertTemperature(double value, int source, int target);
    Result ConvertWeight(double value, int source, int target);
    Result ConvertAngle(double value, int source, int target);
    Result ConvertLeistung(double value, int source, int target);

    struct UnitRow
    {
        const char* symbol;
        double factor;
    };

private:
    // baseFactors: how many base units one unit holds (length, area); else
    // how many units one base unit holds.
    static Result _I_Convert(const UnitRow* table, int count, bool baseFactors, double value, int source,
                             int target);
};
