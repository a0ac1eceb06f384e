/* Stand-in of the runtime: globals of CANopen. */
extern long os_lGlobalTimer;
extern unsigned int os_CanOpenPointer[128];
#include "PJT_canopen_services.h"
