/* Runs the C of the CANopen bus symbols that bus_tests wrote
   (CanOpenTemplatesSample.Write: slot 5, SDO client 1) on the Linux side:
   the ports are 16-bit words, the pointer table 32-bit words, as on the
   unit. Values written by a write symbol are read back by the read symbol
   of the same type. Exits 1 with a line per mismatch.

   build: gcc -Wall -Werror -I<written folder> -I<runtime stand-in headers> */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "PJT_globals_CANOPEN.h"

/* The pasted symbol bodies refer to these objects by name, so each definition must agree in type
   and size with its extern declaration in the runtime headers. */
long os_lGlobalTimer;
unsigned int os_CanOpenPointer[128];
struct os_CanOpenNmtSend sendNMT;
struct os_CanOpenEmcySend Emergency_send;
struct os_CanOpenErrorCtrl error_ctrl[5];
struct os_CanOpenEmcyReceived Emergency_received[5];
struct os_CanOpenSdo SDO_Write[5];
struct os_CanOpenSdo SDO_Read[5];

/* The symbols' ports. */
static uint16_t In, Out, Neg, MSB, LSB, Send_SDO, Index_SDO, SubIndex_SDO, Type;

static int failures;

/* Reports a mismatch and carries on, so one run lists them all; main turns the count into the exit
   status. Values of any port or table width arrive widened to unsigned long. */
static void check(const char* what, unsigned long actual, unsigned long expected)
{
    if (actual != expected) {
        printf("%s: 0x%lX instead of 0x%lX\n", what, actual, expected);
        ++failures;
    }
}

/* Each symbol body is pasted into a function of its own, which keeps its locals apart from the
   others and lets signed16 take it as a function pointer. The body finds its ports as the
   file-scope variables above. */
static void write_int8(void) {
#include "write_int8.inc"
}
static void read_int8(void) {
#include "read_int8.inc"
}
static void write_int16(void) {
#include "write_int16.inc"
}
static void read_int16(void) {
#include "read_int16.inc"
}
static void write_int32(void) {
#include "write_int32.inc"
}
static void read_int32(void) {
#include "read_int32.inc"
}
static void write_uint8(void) {
#include "write_uint8.inc"
}
static void read_uint8(void) {
#include "read_uint8.inc"
}
static void write_uint16(void) {
#include "write_uint16.inc"
}
static void read_uint16(void) {
#include "read_uint16.inc"
}
static void write_uint32(void) {
#include "write_uint32.inc"
}
static void read_uint32(void) {
#include "read_uint32.inc"
}
static void sdo_write(void) {
#include "sdo_write.inc"
}
static void sdo_read(void) {
#include "sdo_read.inc"
}

/* Resets the pointer table and the value ports only; the SDO ports keep their contents, and sdo
   sets those itself. */
static void clear(void)
{
    memset(os_CanOpenPointer, 0, sizeof(os_CanOpenPointer));
    In = Out = Neg = MSB = LSB = 0;
}

/* Only slot 5 may change. */
static void others_untouched(const char* what)
{
    /* A nonzero word counts as written, so clear() has to run before the write symbol does. */
    for (int i = 0; i < 128; ++i)
        if (i != 5 && os_CanOpenPointer[i] != 0) {
            printf("%s: slot %d written\n", what, i);
            ++failures;
        }
}

/* Writes a magnitude and a sign flag, checks the stored word, then reads both back. The stored
   word is the two's complement in the type's own width with the upper bits zero: 5 with the flag
   set gives 0x10000 - 5 = 0xFFFB, and 11 as int8 gives 0x100 - 11 = 0xF5. */
static void signed16(const char* what, void (*write)(void), void (*read)(void), uint16_t magnitude, int negative,
                     unsigned long stored)
{
    clear();
    In = magnitude;
    Neg = (uint16_t)negative;
    write();
    check(what, os_CanOpenPointer[5], stored);
    others_untouched(what);
    Out = 0;
    /* 7 is neither flag value, so a read that leaves Neg alone fails for both signs. */
    Neg = 7;
    read();
    check(what, Out, magnitude);
    check(what, Neg, (unsigned long)negative);
}

static void object_templates(void)
{
    signed16("int16 -5", write_int16, read_int16, 5, 1, 0xFFFB);
    signed16("int16 5", write_int16, read_int16, 5, 0, 0x0005);
    signed16("int16 -32767", write_int16, read_int16, 32767, 1, 0x8001);
    signed16("int8 -11", write_int8, read_int8, 11, 1, 0xF5);
    signed16("int8 11", write_int8, read_int8, 11, 0, 0x0B);

    clear();
    /* The low word is zero, so negating the magnitude 0x00010000 must carry into the high word:
       0xFFFEFFFF + 1 = 0xFFFF0000. */
    MSB = 1;
    LSB = 0;
    Neg = 1;
    write_int32();
    check("int32 -0x10000", os_CanOpenPointer[5], 0xFFFF0000UL);
    others_untouched("int32 -0x10000");
    MSB = LSB = 0;
    Neg = 0;
    read_int32();
    check("int32 -0x10000 MSB", MSB, 1);
    check("int32 -0x10000 LSB", LSB, 0);
    check("int32 -0x10000 Neg", Neg, 1);

    clear();
    /* Here the carry stops in the low word: 0x2345 becomes 0xDCBB and 0x0001 becomes 0xFFFE,
       together 0xFFFEDCBB. */
    MSB = 0x0001;
    LSB = 0x2345;
    Neg = 1;
    write_int32();
    check("int32 -0x12345", os_CanOpenPointer[5], (unsigned long)(uint32_t)-0x12345);
    MSB = LSB = 0;
    Neg = 0;
    read_int32();
    check("int32 -0x12345 MSB", MSB, 1);
    check("int32 -0x12345 LSB", LSB, 0x2345);
    check("int32 -0x12345 Neg", Neg, 1);

    clear();
    MSB = 0x1234;
    LSB = 0x5678;
    Neg = 0;
    write_int32();
    check("int32 0x12345678", os_CanOpenPointer[5], 0x12345678UL);
    MSB = LSB = 0;
    /* Preset to the opposite of the expected flag, so the read has to clear it. */
    Neg = 1;
    read_int32();
    check("int32 0x12345678 MSB", MSB, 0x1234);
    check("int32 0x12345678 LSB", LSB, 0x5678);
    check("int32 0x12345678 Neg", Neg, 0);

    clear();
    /* Both halves have their top bit set, so a sign-extended LSB would spoil the upper word. */
    MSB = 0xBEEF;
    LSB = 0xCAFE;
    write_uint32();
    check("uint32", os_CanOpenPointer[5], 0xBEEFCAFEUL);
    MSB = LSB = 0;
    read_uint32();
    check("uint32 MSB", MSB, 0xBEEF);
    check("uint32 LSB", LSB, 0xCAFE);

    clear();
    In = 0xABCD;
    write_uint16();
    check("uint16", os_CanOpenPointer[5], 0xABCD);
    read_uint16();
    check("uint16 back", Out, 0xABCD);
    clear();
    In = 0x00CD;
    write_uint8();
    check("uint8", os_CanOpenPointer[5], 0xCD);
    read_uint8();
    check("uint8 back", Out, 0xCD);
}

/* Sends one value through sdo_write and back through sdo_read, both on array element 0. The bytes
   argument holds the expected payload, least significant byte first, and only its first size
   entries are compared. */
static void sdo(const char* what, uint16_t type, uint16_t msb, uint16_t lsb, int negative, int size,
                const unsigned char* bytes)
{
    memset(SDO_Write, 0, sizeof(SDO_Write));
    memset(SDO_Read, 0, sizeof(SDO_Read));
    Send_SDO = 1;
    Index_SDO = 0x2001;
    SubIndex_SDO = 3;
    Type = type;
    MSB = msb;
    LSB = lsb;
    Neg = (uint16_t)negative;
    sdo_write();
    check(what, SDO_Write[0].send, 1);
    check(what, SDO_Write[0].index, 0x2001);
    check(what, SDO_Write[0].subIndex, 3);
    check(what, SDO_Write[0].size, (unsigned long)size);
    for (int i = 0; i < size; ++i)
        check(what, SDO_Write[0].data[i], bytes[i]);

    /* No device answers here, so the written payload is copied in as the reply that sdo_read
       decodes. Index, subindex and type stay set from the write. */
    memcpy(SDO_Read[0].data, SDO_Write[0].data, 4);
    MSB = LSB = 0;
    Neg = 7;
    Send_SDO = 1;
    sdo_read();
    check(what, SDO_Read[0].size, (unsigned long)size);
    check(what, SDO_Read[0].index, 0x2001);
    check(what, LSB, lsb);
    check(what, MSB, msb);
    check(what, Neg, (unsigned long)negative);
}

int main(void)
{
    object_templates();
    /* -115 is 0x10000 - 0x73 = 0xFF8D, low byte first. */
    static const unsigned char i16[] = {0x8D, 0xFF};
    /* -25412 is 0xFFFF9CBC: 25412 is 0x6344, and 0x10000 - 0x6344 = 0x9CBC. */
    static const unsigned char i32[] = {0xBC, 0x9C, 0xFF, 0xFF};
    static const unsigned char u32[] = {0x9E, 0xBE, 0x34, 0x12};
    static const unsigned char u16[] = {0x34, 0x12};
    sdo("sdo int16 -115", 3, 0, 115, 1, 2, i16);
    sdo("sdo int32 -25412", 5, 0, 25412, 1, 4, i32);
    sdo("sdo uint32", 4, 0x1234, 0xBE9E, 0, 4, u32);
    sdo("sdo uint16", 2, 0, 0x1234, 0, 2, u16);
    if (failures)
        return 1;
    printf("CANopen templates: written and read back\n");
    return 0;
}
