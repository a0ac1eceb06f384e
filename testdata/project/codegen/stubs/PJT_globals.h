/* Stand-in of the runtime: globals of standard CAN. */
#include <stdint.h>
extern long os_lGlobalTimer;
extern unsigned char os_cRxMsgReceived_os[20];
extern int os_iaRxVarValue[64];
extern int _iaTxVarValue_os[64];
/* The transmit trigger flags, one per transmitted message. */
typedef struct { uint8_t _F_TRIGGER_TX[10]; } OS_TRIGGER_TX;
extern OS_TRIGGER_TX os_F_TriggerTx_os;
extern char _F_BLOCK_TX1_os;
extern char _F_BLOCK_TX2_os;
extern char _F_BLOCK_TX3_os;
extern char _F_BLOCK_TX4_os;
extern char _F_BLOCK_TX5_os;
extern char _F_BLOCK_TX6_os;
extern char _F_BLOCK_TX7_os;
extern char _F_BLOCK_TX8_os;
extern char _F_BLOCK_TX9_os;
extern char _F_BLOCK_TX10_os;
extern char _F_BLOCK_PROG_ID_os;
extern char _F_BLOCK_ALL_CAN_TX_os;
