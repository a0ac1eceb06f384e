// CProjectBusSync: after a bus edit the placed bus symbols follow the bus
// configuration of the model: values that may change are updated, a symbol
// whose item is gone is deleted (its wires stay as loose ends). Deleting
// placed symbols clears the undo stack: an undo would bring back symbols
// whose bus items no longer exist. OnSheetChanged is the sheet's redraw.
#pragma once
#include "ProjectMainFrameModel.h"

class CProjectBusSync
{
public:
    explicit CProjectBusSync(CProjectMainFrameModel& model) : m_Model(model) {}
    virtual ~CProjectBusSync() {}

    // The standard-CAN message variables.
    void SetCanMsgProperties();
    // The SAE J1939 PGN controllers and SDN variables.
    void SetJ1939MsgProperties();
    // The CANopen dictionary objects.
    void SetCanOpenProperties();

    CProjectMainFrameModel& m_Model;

protected:
    virtual CString Translate(const CString& text) { return text; }
    virtual void OnSheetChanged() {}
    void I_Finish(bool changed, bool deleted);
};
