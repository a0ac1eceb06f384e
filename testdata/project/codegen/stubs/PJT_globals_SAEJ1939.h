/* Stand-in of the runtime: globals of SAE J1939. */
#include <stdint.h>
extern long os_lGlobalTimer;
/* The J1939 variables by pointer index; the received-PGN flags and the
   transmit requests, one bit per PGN of each direction. */
extern uint32_t os_SAEJ1939Pointer[256];
extern uint32_t os_SAEJ_RX;
extern uint32_t os_SAEJ_TX;
