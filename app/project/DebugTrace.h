// The application's one debug trace file: one CXFile made on first use and
// kept to the end of the process. The application object opens
// "KM_DebugTrace.txt" on it at start; symbol, code-generation and build
// operations write their lines to it with CXFile::WriteLogFile.
#pragma once
#include "XFile.h"

CXFile* GetDebugTrace();
