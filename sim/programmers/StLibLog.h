// Shared by the three toolkit stand-ins: the call record and the failure
// switches.
//   KELMIO_ST_LOG=<file>   every call appends one line "Name(arguments) = result"
//   KELMIO_ST_FAIL=<list>  comma-separated "Name" (every call fails) or
//                          "Name#n" (the n-th call since the last ESelectHard
//                          fails); a failing call returns 0 (a null image)
#pragma once
#include <windows.h>
#include <string>

#define ST_EXPORT extern "C" __declspec(dllexport)

void StLog(const char* format, ...);
// Counts the call and says whether it is to fail.
bool StFails(const char* name);
void StResetCounts();
// A quoted text for the record, "(null)" for a null pointer.
std::string StQuote(const char* text);
