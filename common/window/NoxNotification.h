// Framework notifications: window messages 0xBF00..0xBF20 whose wParam
// carries a marker (0xA7E0 posted, 0xA7E1 sent) and whose lParam points to a
// NoxNotification record.
//
// Who owns a record: a sent record belongs to its sender and lives for the
// send. A posted record is a copy the framework allocates for that post; it
// travels on unchanged while windows pass it to their parents and is freed
// after the window that handles it (or the last framework window it reaches)
// is done with it. A receiver reads only records the framework has in flight
// in this process; any other lParam is not read.
#pragma once
#include "NoxString.h"

class CNoxWindow;

enum : UINT
{
    NOXN_FIRST = 0xBF00,
    NOXN_LIST_SELCHANGE = 0xBF00,
    NOXN_EDIT_CHANGE = 0xBF01,
    NOXN_EDIT_COPY = 0xBF02,
    NOXN_EDIT_PASTE = 0xBF04,
    NOXN_LIST_CLOSEDROPDOWN = 0xBF05,
    NOXN_COMBO_SELCHANGE = 0xBF06,
    NOXN_COMBO_OPENDROPDOWN = 0xBF07,
    NOXN_COMBO_CLOSEDROPDOWN = 0xBF08,
    NOXN_COMBO_EDITCHANGE = 0xBF09,
    NOXN_CHECKBOX_CLICKED = 0xBF0A,
    NOXN_BUTTON_CLICKED = 0xBF0B,
    NOXN_GRID_OWNERDRAWCELL = 0xBF0C,
    NOXN_GRID_CELLCLICKED = 0xBF0D,
    NOXN_GRID_GETMOVECURSOR = 0xBF0E,
    NOXN_GRID_MOVEROWCOL = 0xBF0F,
    NOXN_GRID_COMBOSELCHANGED = 0xBF10,
    NOXN_GRID_BEGINEDITCELL = 0xBF11,
    NOXN_GRID_ENDEDITCELL = 0xBF12,
    NOXN_GRID_CHANGEEDITCELL = 0xBF13,
    NOXN_GRID_CELLBUTTONCLICKED = 0xBF14,
    NOXN_GRID_CELLCHECKBOXCHANGED = 0xBF15,
    NOXN_GRID_KEYBOARDAUTOMATION = 0xBF16,
    NOXN_PANES_FLOATINGPANE = 0xBF17,
    NOXN_PANES_REQUESTCONTENT = 0xBF18,
    NOXN_TAB_CLICKED = 0xBF19,
    NOXN_LAST = 0xBF20,

    NOXN_MARKER_POSTED = 0xA7E0,
    NOXN_MARKER_SENT = 0xA7E1,

    // A template control asks its dialog to move the focus on.
    NOXM_SWITCHTAB = 0xBFF0,
};

struct CMN_API NoxNotification
{
    CNoxWindow* pSource;
    CNoxString SourceClass;
    UINT nCode;
    // Pointer-sized: senders put pointers here.
    INT_PTR nValue;
    int nResult;
    bool bFlag;
    HMENU hMenu;

    NoxNotification();

    // True for a message that carries a notification (range and marker).
    static bool IsNotification(UINT message, WPARAM wParam);
};

// The process's records in flight (used by the framework window only).
namespace NoxNotificationRecords
{
// A sent record is known while its send lasts.
CMN_API void BeginSend(NoxNotification* record);
CMN_API void EndSend(NoxNotification* record);
// A copy for one post; known until Release.
CMN_API NoxNotification* NewPosted(const NoxNotification& record);
CMN_API bool IsPosted(const NoxNotification* record);
CMN_API void Release(NoxNotification* record);
// The framework window a posted copy is on its way to; null while a window
// reads it. A window that is destroyed releases the copies still on their
// way to it (the queue drops their messages).
CMN_API void SetTarget(NoxNotification* record, HWND target);
CMN_API void ReleaseFor(HWND window);
// A source that goes releases its posted copies still on their way (to a
// framework window or handed over), so that no receiver reads a value that
// points into it; a copy a window reads now stays with that window.
CMN_API void ReleaseFrom(const CNoxWindow* source);
// How many posted copies are in flight now.
CMN_API int PostedCount();
// Whether lParam is a record the framework has in flight now.
CMN_API bool IsKnown(const void* record);
// Posted copies that went to windows outside the framework (which cannot
// free them) are kept for a while and freed oldest first past this count.
const int ForeignKeep = 256;
CMN_API void HandOver(NoxNotification* record);
} // namespace NoxNotificationRecords
