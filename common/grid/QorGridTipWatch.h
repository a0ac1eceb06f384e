// The grid's watch over a shown cell tip (inside the library only): while a
// tip shows, a timer of the grid asks whether it has outlived its cell.
#pragma once
#include <windows.h>

class CQorGrid;

constexpr UINT_PTR QORGRID_TIPWATCH_TIMER = 34;
constexpr UINT QORGRID_TIPWATCH_MS = 100;

// Closes the grid's tip when an edit has begun in the grid, the window that
// was active when it opened is no longer, a modal box disabled the grid's
// window or another window came over the pointer; stops the timer when no
// tip shows.
void QorGridWatchToolTip(CQorGrid* grid);
