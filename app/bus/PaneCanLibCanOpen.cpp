// The CAN pane's CANopen side: the object lines of the tree and the object
// symbols. Until the CANopen items come, a CANopen project shows its banner
// with an empty tree and a press generates nothing.
#include "PaneCanLib.h"

void CPaneCanLib::FillCanOpenItems()
{
}

bool CPaneCanLib::CreateCanOpenSymbol(WORD, int, bool)
{
    m_Symbol.Reset();
    return false;
}
