// Every bit of a grid cell's style word, its two extended style words and
// its run-time flag word, in one place: the cell, the line, the layout, the
// painter, the editors and the list grid all read them from here.
//
// Where the two halves of the grid read a bit differently, the note beside
// the bit says so; the value is the same in both. Kept as they are because
// callers and stored row designs use the numbers:
// - QGS_ALIGN_RIGHT: the layout code treats "neither left nor centred" as
//   right-aligned, so a cell without any of the three bits reads as right.
// - QGS_RESIZE_ROW / QGS_RESIZE_LINE: the cell's mouse handling offers both
//   borders of the row (line); the layout speaks only of the right (bottom)
//   edge.
// - QGSX_INTEGER and QGSX_AUTOGROW are read only by the editing code of the
//   second half; the cell itself never tests them.
// - QGSX_RANGE_UPPER / QGSX_RANGE_LOWER: the range check compares in upper
//   or lower case; the editor also takes them as "input in upper / lower
//   case".
// - QGSX_WRAPEDIT alone opens the word-wrapping editor; together with
//   QGSX_AUTOGROW the editor grows while typing.
// - QGS_NEWCELL is set on every new cell and tested by nobody.
// - QGF_THREADREDRAW is cleared by the threaded redraw and set by nobody.
// - The sort mode of a title cell: SetSortMode swaps 1 and 2 on the way in
//   (1 stores 2 and 2 stores 1); the painter draws 1 as an upward arrow.
// - CGridLine::InsertVirtualCell (and the grid's virtual rows) always add
//   width 80, whatever the grid's creation width is.
#pragma once
#include "CmnDefs.h"

// ---- style word (32 bits) ---------------------------------------------------
constexpr UINT QGS_NEWCELL = 0x1;               // set by the constructor only
constexpr UINT QGS_THICKFRAME = 0x2;            // frame lines 3 pixels, one pixel inside
constexpr UINT QGS_FRAME_BOTTOM = 0x4;
constexpr UINT QGS_FRAME_TOP = 0x8;
constexpr UINT QGS_FRAME_LEFT = 0x10;
constexpr UINT QGS_FRAME_RIGHT = 0x20;
constexpr UINT QGS_INNER_BOTTOM = 0x40;         // second line 3 pixels inside
constexpr UINT QGS_INNER_TOP = 0x80;
constexpr UINT QGS_INNER_LEFT = 0x100;
constexpr UINT QGS_INNER_RIGHT = 0x200;
constexpr UINT QGS_ALIGN_LEFT = 0x400;
constexpr UINT QGS_ALIGN_CENTER = 0x800;
constexpr UINT QGS_ALIGN_RIGHT = 0x1000;
constexpr UINT QGS_UNDERLINE = 0x2000;
constexpr UINT QGS_ALIGN_TOP = 0x4000;
constexpr UINT QGS_ALIGN_BOTTOM = 0x8000;
constexpr UINT QGS_ALIGN_VCENTER = 0x10000;
constexpr UINT QGS_TEXTBREAK = 0x20000;         // lines wider than the cell are broken
constexpr UINT QGS_READONLY = 0x40000;
constexpr UINT QGS_EDIT = 0x80000;
constexpr UINT QGS_COMBO = 0x100000;
constexpr UINT QGS_LIST = 0x200000;
constexpr UINT QGS_CHECKBOX = 0x400000;
constexpr UINT QGS_FOCUSFRAME = 0x800000;
constexpr UINT QGS_RESIZE_ROW = 0x1000000;
constexpr UINT QGS_RESIZE_LINE = 0x2000000;
constexpr UINT QGS_BUTTON = 0x4000000;
constexpr UINT QGS_BITMAP = 0x8000000;
constexpr UINT QGS_BITMAP_STRETCH = 0x10000000;
constexpr UINT QGS_BITMAP_TRANSPARENT = 0x20000000;
constexpr UINT QGS_RAISED3D = 0x40000000;
constexpr UINT QGS_CROSSCURSOR = 0x80000000;
// The grid's standard style of new cells: left, vertically centred, frame
// lines left and top.
constexpr UINT QGS_STANDARD = QGS_ALIGN_VCENTER | QGS_ALIGN_LEFT | QGS_FRAME_LEFT | QGS_FRAME_TOP;

// ---- extended style (64 bits) -----------------------------------------------
constexpr ULONGLONG QGSX_DATE = 0x1;
constexpr ULONGLONG QGSX_SINGLELINE = 0x2;
constexpr ULONGLONG QGSX_OWNERDRAWN = 0x4;
constexpr ULONGLONG QGSX_MOVE_X = 0x8;
constexpr ULONGLONG QGSX_MOVE_Y = 0x10;
constexpr ULONGLONG QGSX_NOTIFY_LEFT = 0x20;
constexpr ULONGLONG QGSX_NOTIFY_RIGHT = 0x40;
constexpr ULONGLONG QGSX_NOTIFY_UP = 0x80;
constexpr ULONGLONG QGSX_NOTIFY_DOWN = 0x100;
constexpr ULONGLONG QGSX_TREECELL = 0x200;
constexpr ULONGLONG QGSX_TREELINES = 0x400;          // connector lines
constexpr ULONGLONG QGSX_HANDCURSOR = 0x800;
constexpr ULONGLONG QGSX_TREETOPLINE = 0x1000;       // line to the next top-level item
constexpr ULONGLONG QGSX_TREECHECK = 0x2000;
constexpr ULONGLONG QGSX_TREEICON = 0x4000;
constexpr ULONGLONG QGSX_NOTEMPTY = 0x8000;
constexpr ULONGLONG QGSX_TREEEXPAND = 0x10000;
constexpr ULONGLONG QGSX_ENDELLIPSIS = 0x20000;
constexpr ULONGLONG QGSX_NOSORTARROW = 0x40000;
constexpr ULONGLONG QGSX_STRIKEOUT = 0x100000;
constexpr ULONGLONG QGSX_ITALIC = 0x200000;
constexpr ULONGLONG QGSX_BOLD = 0x400000;
constexpr ULONGLONG QGSX_NOSELECT = 0x800000;
constexpr ULONGLONG QGSX_DIAGONAL_DOWN = 0x1000000;    // top-left to bottom-right
constexpr ULONGLONG QGSX_DIAGONAL_UP = 0x2000000;      // top-right to bottom-left
constexpr ULONGLONG QGSX_ROTATE90 = 0x4000000;
constexpr ULONGLONG QGSX_ROTATE270 = 0x8000000;
constexpr ULONGLONG QGSX_EDIT_SELECTALL = 0x10000000;
constexpr ULONGLONG QGSX_EDIT_TRIPLECLICK = 0x20000000;
constexpr ULONGLONG QGSX_PERCENT = 0x40000000;
constexpr ULONGLONG QGSX_PERCENT_LIMIT = 0x80000000;
constexpr ULONGLONG QGSX_DECIMAL = 0x0000000100000000ULL;
constexpr ULONGLONG QGSX_INTEGER = 0x0000000200000000ULL;        // editing code only
constexpr ULONGLONG QGSX_RANGE_UPPER = 0x0000000400000000ULL;
constexpr ULONGLONG QGSX_RANGE_LOWER = 0x0000000800000000ULL;
constexpr ULONGLONG QGSX_RANGECHECK = 0x0000001000000000ULL;
constexpr ULONGLONG QGSX_NODBLCLKEXPAND = 0x0000002000000000ULL;
constexpr ULONGLONG QGSX_EXPANDALLBUTTONS = 0x0000004000000000ULL;
constexpr ULONGLONG QGSX_BITMAP_FIT = 0x0000008000000000ULL;     // also: act on button release
constexpr ULONGLONG QGSX_OWNERDRAWN_ALL = 0x0000040000000000ULL;  // with QGSX_OWNERDRAWN
constexpr ULONGLONG QGSX_CORNER_TOPLEFT = 0x0000200000000000ULL;
constexpr ULONGLONG QGSX_CORNER_TOPRIGHT = 0x0000400000000000ULL;
constexpr ULONGLONG QGSX_CORNER_BOTTOMLEFT = 0x0000800000000000ULL;
constexpr ULONGLONG QGSX_CORNER_BOTTOMRIGHT = 0x0001000000000000ULL;
constexpr ULONGLONG QGSX_CORNER_EDGE = 0x0002000000000000ULL;
constexpr ULONGLONG QGSX_TREEOWNLINE = 0x0004000000000000ULL; // own line below the box place
constexpr ULONGLONG QGSX_MONEY = 0x0010000000000000ULL;
constexpr ULONGLONG QGSX_MONEY_OPTION = 0x0020000000000000ULL;
constexpr ULONGLONG QGSX_CURRENCY = 0x0040000000000000ULL;
constexpr ULONGLONG QGSX_CURRENCY_FRONT = 0x0080000000000000ULL;
constexpr ULONGLONG QGSX_WRAPEDIT = 0x0100000000000000ULL;
constexpr ULONGLONG QGSX_AUTOGROW = 0x0200000000000000ULL;       // editing code only
constexpr ULONGLONG QGSX_PASSWORD = 0x0400000000000000ULL;
constexpr ULONGLONG QGSX_PROGRESS = 0x0800000000000000ULL;
constexpr ULONGLONG QGSX_PROGRESS_TEXT = 0x1000000000000000ULL;
constexpr ULONGLONG QGSX_PROGRESS_THEMED = 0x2000000000000000ULL;
constexpr ULONGLONG QGSX_PROGRESS_3D = 0x4000000000000000ULL;

// ---- extended style 2 (64 bits) ---------------------------------------------
constexpr ULONGLONG QGSX2_WORDWRAP = 0x1;       // one word-wrapped block, wrapping editor

// ---- flag word (32 bits, run-time state) ------------------------------------
constexpr UINT QGF_EDIT_TAB = 0x1;              // editor closed with Tab
constexpr UINT QGF_EDIT_ENTER = 0x2;            // editor closed with Enter
constexpr UINT QGF_OWNBITMAP = 0x4;             // the cell owns its bitmap
constexpr UINT QGF_EDIT_MOUSE = 0x8;            // editor closed by a mouse click
constexpr UINT QGF_CHECKED = 0x10;
constexpr UINT QGF_ENABLED = 0x20;
constexpr UINT QGF_CHANGED = 0x40;              // measure again before the next paint
constexpr UINT QGF_THREADREDRAW = 0x80;         // cleared by the threaded redraw only
constexpr UINT QGF_FOCUS = 0x100;
constexpr UINT QGF_EDITING = 0x1000;            // in-place editor open
constexpr UINT QGF_EDGE_BOTTOM = 0x2000;        // pointer in the bottom resize zone
constexpr UINT QGF_FOCUSFRAME = 0x4000;
constexpr UINT QGF_SHOWN = 0x10000;             // drawn by itself (clear: covered by a merge)
constexpr UINT QGF_CONNECTED = 0x40000;         // top-left cell of a merged range
constexpr UINT QGF_FIXED_X = 0x100000;          // frozen row
constexpr UINT QGF_FIXED_Y = 0x200000;          // frozen line
constexpr UINT QGF_SORTABLE = 0x400000;         // sortable (auto-sort) title cell
constexpr UINT QGF_SELECTED = 0x1000000;
constexpr UINT QGF_EDGE_LEFT = 0x2000000;       // pointer in the left resize zone
constexpr UINT QGF_EDGE_RIGHT = 0x4000000;
constexpr UINT QGF_EDGE_TOP = 0x8000000;
// A new cell: enabled, changed, shown.
constexpr UINT QGF_NEWCELL = QGF_ENABLED | QGF_CHANGED | QGF_SHOWN;
