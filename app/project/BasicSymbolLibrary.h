// CBasicSymbolLibrary: the basic blocks that a new installation's symbol
// library starts with - an input and an output, AND, OR, NOT, an on-delay
// timer, a constant and an adder - each with its ports, its drawing and its
// C code, written into a "SymbolLibrary.lib" through the library handle of
// CSymbolContainer.
#pragma once
#include "SymbolContainer.h"

class CBasicSymbolLibrary
{
public:
    struct BLOCK
    {
        const wchar_t* pszFolder;
        const wchar_t* pszName;
    };

    // The blocks in the order they are written: library folder and name.
    static const BLOCK* GetBlocks(int* count);
    // Fills symbol (reset first) with block i; false for an index outside
    // the list.
    static bool MakeBlock(int i, CSymbolContainer& symbol);
    // Writes every block into the library file at path, creating the file
    // and its tables when they are missing. A block already in the library
    // (same folder and name) is written again in its place; other symbols
    // stay as they are. False when the file cannot be opened or a block
    // was not stored.
    static bool Write(const CString& path);
};
