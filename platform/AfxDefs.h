// Base definitions of the platform layer: the Windows headers, the export
// macro and the handful of MFC-style type names the rest of the layer uses.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <stdarg.h>
#include <stddef.h>
#include <wchar.h>

#ifdef PLATFORM_BUILD
#define PLATFORM_API __declspec(dllexport)
#else
#define PLATFORM_API __declspec(dllimport)
#endif

#ifndef AFXAPI
#define AFXAPI
#endif

#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif
#ifndef PASCAL
#define PASCAL __stdcall
#endif

// Worker-thread function of AfxBeginThread.
typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);
