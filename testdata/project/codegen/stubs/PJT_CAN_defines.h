/* Stand-in of the runtime: CAN definitions. */
#define PJT_CAN_DEFINES 1
