// Export macro of the class library and the platform layer it builds on.
#pragma once
#include "Afx.h"

#ifdef PEVRINCMN_BUILD
#define CMN_API __declspec(dllexport)
#else
#define CMN_API __declspec(dllimport)
#endif
