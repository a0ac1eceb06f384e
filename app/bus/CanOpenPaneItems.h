// CCanOpenPaneItems: the lines that the CAN pane shows for a CANopen
// project, without a window. From the project's CANopen block and its
// CANopen role it builds, in order, the separators, group titles and item
// lines of the pane's tree (the writable dictionary objects, the readable
// ones, the protocol services), numbers the slots of the device-specific
// objects in the unit's CANopen pointer table and words the warnings of an
// oversized device-specific area.
//
// How the pane uses it (CPaneCanLib::FillCanOpenItems):
//     CANOPEN_PANE_FILL fill;
//     CCanOpenPaneItems::BuildForProject(*project, fill);   // the active project
//     for each line of fill.Lines, appended at the end of the tree grid:
//       SEPARATOR: AddSeparatorLine() (extended style SEPARATOR_STYLE_EX, height
//                  SEPARATOR_HEIGHT);
//       TITLE:     extended style + TITLE_STYLE_EX_ADD, style - TITLE_STYLE_REMOVE
//                  + TITLE_STYLE_ADD, the pane's font, strText, background the
//                  look settings' Col_MenuHighlightColor;
//       ITEM:      the pane's font, tool tip and text strText, then each
//                  Attributes pair through CQorGrid::SetUserAttrib on column 0.
//     CCanOpenPaneItems::ShowWarnings(this, fill);
// The drag step reads the attributes back and hands them to
// CCanOpenBusSymbols::CreateFromLine (CanOpenBusSymbols.h).
#pragma once
#include "Afx.h"
#include "ProjectFile.h"
#include <utility>
#include <vector>

class CWnd;
class CProjectMainFrameModel;

// One line of the pane's tree.
struct CANOPEN_PANE_LINE
{
    enum EnKind
    {
        SEPARATOR = 0,   // an empty thin line
        TITLE,           // a group title
        ITEM,            // an object or service that can be dragged
    };
    EnKind eKind = SEPARATOR;
    CString strText;
    // The keyed user attributes of the line's first cell, in the order they
    // are set: "INDEX", "SUB", "ACCESS" (items only).
    std::vector<std::pair<CString, CString>> Attributes;

    // The value of an attribute; empty when the line has none of that key.
    CString GetAttrib(const CString& key) const;
};

// One message box of the fill.
struct CANOPEN_PANE_WARNING
{
    CString strText;     // translated
    CString strCaption;  // "CanOpen"
    UINT nStyle = 0;     // MB_ flags: 0x10, the error icon
};

struct CANOPEN_PANE_FILL
{
    std::vector<CANOPEN_PANE_LINE> Lines;
    std::vector<CANOPEN_PANE_WARNING> Warnings;
    int nObjects = 0;   // enabled entries of the device-specific area
    int nSlots = 0;     // their elements: the slots numbered
};

class CCanOpenPaneItems
{
public:
    enum
    {
        FIRST_DEVICE_INDEX = 0x2000,   // the device-specific area starts here
        MAX_OBJECTS = 30,
        MAX_ELEMENTS = 50,
        SEPARATOR_STYLE_EX = 0x800000,
        SEPARATOR_HEIGHT = 5,
        TITLE_STYLE_EX_ADD = 0x800000,
        TITLE_STYLE_REMOVE = 0x1400,
        TITLE_STYLE_ADD = 0x83c,
        WARNING_STYLE = 0x10,
    };

    // An entry of the device-specific area: enabled, index 0x2000 or above.
    static bool IsDeviceObject(const CProjectFile::CANOPEN::DICTIONARY_ENTRY* entry);

    // Gives every element of every device-specific entry its slot
    // (PointerNumber), counting from 0 in dictionary and element order;
    // other entries keep theirs. objects and slots: the counts.
    static void NumberSlots(CProjectFile::CANOPEN& block, int& objects, int& slots);

    // All lines of the pane for the block and the role (master: the
    // project's CANopen role is "Master"), the slot numbering (written into
    // the block) and the warnings to show. Texts marked for translation go
    // through the bus editors' translation.
    static void Build(CProjectFile::CANOPEN& block, bool master, CANOPEN_PANE_FILL& fill);

    // Build for a project's CANopen block and role (bit 0 of the
    // configuration flags set: "Master").
    static void BuildForProject(CProjectMainFrameModel& project, CANOPEN_PANE_FILL& fill);

    // The warnings as modal message boxes owned by the pane (through the
    // dialog seam), in order.
    static void ShowWarnings(CWnd* pane, const CANOPEN_PANE_FILL& fill);

private:
    static void I_Separator(CANOPEN_PANE_FILL& fill);
    static void I_Title(CANOPEN_PANE_FILL& fill, const CString& text);
    static void I_Item(CANOPEN_PANE_FILL& fill, const CString& text, int index, const CString& sub, LPCWSTR access);
    static void I_ObjectPass(CProjectFile::CANOPEN& block, CANOPEN_PANE_FILL& fill, bool receive);
    static void I_ProtocolPass(CProjectFile::CANOPEN& block, bool master, CANOPEN_PANE_FILL& fill);
};
