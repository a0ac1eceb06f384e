// CCanOpenDefaults: the default object dictionary of the control unit's
// CANopen node - the communication objects of a slave (30 objects) or of a
// master (57: with the consumer and client objects and the process data
// objects 5 to 9) - appended to a project's CANopen block.
#pragma once
#include "ProjectFile.h"

class CCanOpenDefaults
{
public:
    // Empties the block's dictionary and appends the default objects in
    // ascending index order. Values "$NODEID+n" get nodeId + n as number.
    // keepDevice false empties the device texts and numbers as well.
    static void Fill(CProjectFile::CANOPEN& block, bool master, int nodeId, bool keepDevice);
    // Deletes the block's entries, leaving its device fields.
    static void ClearEntries(CProjectFile::CANOPEN& block);
};
