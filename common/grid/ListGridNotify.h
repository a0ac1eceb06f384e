// The list grid's notifications to its receiver window and the records they
// carry.
//
// Messages WM_USER + 30 ... WM_USER + 46. All are posted except the
// owner-draw request and the kind-2 cell-move question, which are sent
// because the receiver's answer is needed at once.
//
// Ownership: every record lives inside the list grid that sends it, one per
// kind of event, and is overwritten by the next event of that kind. A
// receiver reads it while handling the message, never frees or keeps the
// pointer, and copies what it needs later. The records stay valid as long as
// the grid exists.
//
// The program and the library both read these records, so their layout is
// pinned below: field order and types must not change.
#pragma once
#include "CmnDefs.h"
#include <cstddef>
#include <type_traits>

class CListGrid;

#define WM_LISTGRID_LBUTTONUP 0x41E
#define WM_LISTGRID_LBUTTONDOWN 0x41F
#define WM_LISTGRID_LBUTTONDBLCLK 0x420
#define WM_LISTGRID_RBUTTONUP 0x421
#define WM_LISTGRID_RBUTTONDOWN 0x422
// wParam x, lParam y.
#define WM_LISTGRID_EDITCELL 0x423
#define WM_LISTGRID_COMBOCHANGE 0x424
// wParam 0: cell button, 1: check box; the same record type for both.
#define WM_LISTGRID_BUTTONCLICK 0x425
// Sent: the receiver paints into the record's DC before it returns.
#define WM_LISTGRID_OWNERDRAWCELL 0x426
#define WM_LISTGRID_MOUSEMOVE 0x427
#define WM_LISTGRID_CONTROLCELL 0x429
// The grid-key or the cell-key record: its in-cell field tells which.
#define WM_LISTGRID_KEYINPUT 0x42B
// wParam the scroll position, lParam the list grid.
#define WM_LISTGRID_VSCROLL 0x42C
#define WM_LISTGRID_HSCROLL 0x42D
// Kind 1 posted, kind 2 sent (the receiver may write false into answer).
#define WM_LISTGRID_CELLMOVED 0x42E

// Mouse events. The point is relative to the cell's top-left corner.
struct LISTGRID_BUTTONEVENT
{
    int x = 0;
    int y = 0;
    CListGrid* grid = nullptr;
    void* cellData = nullptr;
    CString gridName;
    UINT nFlags = 0;
    int pointX = 0;
    int pointY = 0;
};

// A cell button pressed or a check box clicked.
struct LISTGRID_BUTTONCLICK
{
    int x = -1;
    int y = -1;
    CListGrid* grid = nullptr;
    void* cellData = nullptr;
    CString gridName;
    bool checkBox = false;
    bool button = false;
};

// The selection of a combo cell changed; curSel -1 when none.
struct LISTGRID_COMBOCHANGE
{
    int x = 0;
    int y = 0;
    CListGrid* grid = nullptr;
    void* cellData = nullptr;
    CString gridName;
    int curSel = 0;
};

// An owner-drawn cell is painted: the cell is (0, 0, width, height) of dc.
struct LISTGRID_OWNERDRAWCELL
{
    int x = 0;
    int y = 0;
    CDC* dc = nullptr;
    void* cellData = nullptr;
    int width = 0;
    int height = 0;
    CListGrid* grid = nullptr;
};

// A control or edit cell changed. how: 1 combo selection, 2 end of a text
// edit (edited true), else the end code of the control cell; text is the
// cell's text for 1 and 2, empty otherwise.
struct LISTGRID_CONTROLCELL
{
    int x = 0;
    int y = 0;
    UINT how = 0;
    bool edited = false;
    CString text;
    CListGrid* grid = nullptr;
    void* cellData = nullptr;
};

// A key on the grid (inCell 0: key byte set, x = y = -1, keyCode 0, no
// cell data) or in a cell (inCell 1: keyCode set, key byte 0).
struct LISTGRID_KEYINPUT
{
    CListGrid* grid = nullptr;
    void* cellData = nullptr;
    BYTE key = 0;
    int inCell = 0;
    int x = -1;
    int y = -1;
    UINT keyCode = 0;
};

// The end of a cell move: kind 1 ended (posted), kind 2 about to end (sent;
// answer false refuses it).
struct LISTGRID_NOTIFY
{
    CListGrid* grid = nullptr;
    void* cellData = nullptr;
    int x = 0;
    int y = 0;
    int kind = 0;
    bool answer = true;
};

// ---- the layout both deliverables rely on ---------------------------------------
// Laid out for the 64-bit build: pointers 8 bytes, a CString one aligned
// block of S bytes.
namespace listgrid_layout {
constexpr size_t P = sizeof(void*);
constexpr size_t S = sizeof(CString);
static_assert(P == 8, "the list-grid records are laid out for the 64-bit build");
static_assert(alignof(CString) == 8 && S % 8 == 0, "a CString is one 8-byte aligned block");

static_assert(std::is_standard_layout<LISTGRID_BUTTONEVENT>::value, "plain record");
static_assert(offsetof(LISTGRID_BUTTONEVENT, x) == 0 && offsetof(LISTGRID_BUTTONEVENT, y) == 4 &&
                  offsetof(LISTGRID_BUTTONEVENT, grid) == 8 && offsetof(LISTGRID_BUTTONEVENT, cellData) == 16 &&
                  offsetof(LISTGRID_BUTTONEVENT, gridName) == 24 &&
                  offsetof(LISTGRID_BUTTONEVENT, nFlags) == 24 + S &&
                  offsetof(LISTGRID_BUTTONEVENT, pointX) == 28 + S &&
                  offsetof(LISTGRID_BUTTONEVENT, pointY) == 32 + S && sizeof(LISTGRID_BUTTONEVENT) == 40 + S,
              "LISTGRID_BUTTONEVENT layout");

static_assert(std::is_standard_layout<LISTGRID_BUTTONCLICK>::value, "plain record");
static_assert(offsetof(LISTGRID_BUTTONCLICK, x) == 0 && offsetof(LISTGRID_BUTTONCLICK, y) == 4 &&
                  offsetof(LISTGRID_BUTTONCLICK, grid) == 8 && offsetof(LISTGRID_BUTTONCLICK, cellData) == 16 &&
                  offsetof(LISTGRID_BUTTONCLICK, gridName) == 24 &&
                  offsetof(LISTGRID_BUTTONCLICK, checkBox) == 24 + S &&
                  offsetof(LISTGRID_BUTTONCLICK, button) == 25 + S && sizeof(LISTGRID_BUTTONCLICK) == 32 + S,
              "LISTGRID_BUTTONCLICK layout");

static_assert(std::is_standard_layout<LISTGRID_COMBOCHANGE>::value, "plain record");
static_assert(offsetof(LISTGRID_COMBOCHANGE, x) == 0 && offsetof(LISTGRID_COMBOCHANGE, y) == 4 &&
                  offsetof(LISTGRID_COMBOCHANGE, grid) == 8 && offsetof(LISTGRID_COMBOCHANGE, cellData) == 16 &&
                  offsetof(LISTGRID_COMBOCHANGE, gridName) == 24 &&
                  offsetof(LISTGRID_COMBOCHANGE, curSel) == 24 + S && sizeof(LISTGRID_COMBOCHANGE) == 32 + S,
              "LISTGRID_COMBOCHANGE layout");

static_assert(std::is_standard_layout<LISTGRID_OWNERDRAWCELL>::value, "plain record");
static_assert(offsetof(LISTGRID_OWNERDRAWCELL, x) == 0 && offsetof(LISTGRID_OWNERDRAWCELL, y) == 4 &&
                  offsetof(LISTGRID_OWNERDRAWCELL, dc) == 8 && offsetof(LISTGRID_OWNERDRAWCELL, cellData) == 16 &&
                  offsetof(LISTGRID_OWNERDRAWCELL, width) == 24 && offsetof(LISTGRID_OWNERDRAWCELL, height) == 28 &&
                  offsetof(LISTGRID_OWNERDRAWCELL, grid) == 32 && sizeof(LISTGRID_OWNERDRAWCELL) == 40,
              "LISTGRID_OWNERDRAWCELL layout");

static_assert(std::is_standard_layout<LISTGRID_CONTROLCELL>::value, "plain record");
static_assert(offsetof(LISTGRID_CONTROLCELL, x) == 0 && offsetof(LISTGRID_CONTROLCELL, y) == 4 &&
                  offsetof(LISTGRID_CONTROLCELL, how) == 8 && offsetof(LISTGRID_CONTROLCELL, edited) == 12 &&
                  offsetof(LISTGRID_CONTROLCELL, text) == 16 && offsetof(LISTGRID_CONTROLCELL, grid) == 16 + S &&
                  offsetof(LISTGRID_CONTROLCELL, cellData) == 24 + S && sizeof(LISTGRID_CONTROLCELL) == 32 + S,
              "LISTGRID_CONTROLCELL layout");

static_assert(std::is_standard_layout<LISTGRID_KEYINPUT>::value, "plain record");
static_assert(offsetof(LISTGRID_KEYINPUT, grid) == 0 && offsetof(LISTGRID_KEYINPUT, cellData) == 8 &&
                  offsetof(LISTGRID_KEYINPUT, key) == 16 && offsetof(LISTGRID_KEYINPUT, inCell) == 20 &&
                  offsetof(LISTGRID_KEYINPUT, x) == 24 && offsetof(LISTGRID_KEYINPUT, y) == 28 &&
                  offsetof(LISTGRID_KEYINPUT, keyCode) == 32 && sizeof(LISTGRID_KEYINPUT) == 40,
              "LISTGRID_KEYINPUT layout");

static_assert(std::is_standard_layout<LISTGRID_NOTIFY>::value, "plain record");
static_assert(offsetof(LISTGRID_NOTIFY, grid) == 0 && offsetof(LISTGRID_NOTIFY, cellData) == 8 &&
                  offsetof(LISTGRID_NOTIFY, x) == 16 && offsetof(LISTGRID_NOTIFY, y) == 20 &&
                  offsetof(LISTGRID_NOTIFY, kind) == 24 && offsetof(LISTGRID_NOTIFY, answer) == 28 &&
                  sizeof(LISTGRID_NOTIFY) == 32,
              "LISTGRID_NOTIFY layout");
} // namespace listgrid_layout
