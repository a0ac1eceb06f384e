/* Runs the generated logic of the "literals" project on the host: the first
   call is the unit's init cycle, the second a 10 ms cycle. The character
   constants, strings and comments of its symbol must have kept their text,
   or the values below come out different (or the file does not compile). */
#include <stdio.h>

long os_lGlobalTimer;
unsigned char os_cRxMsgReceived_os[20];
int os_iaRxVarValue[64];
int _iaTxVarValue_os[64];
char _F_BLOCK_TX1_os, _F_BLOCK_TX2_os, _F_BLOCK_TX3_os, _F_BLOCK_TX4_os, _F_BLOCK_TX5_os;
char _F_BLOCK_TX6_os, _F_BLOCK_TX7_os, _F_BLOCK_TX8_os, _F_BLOCK_TX9_os, _F_BLOCK_TX10_os;
char _F_BLOCK_PROG_ID_os, _F_BLOCK_ALL_CAN_TX_os;

extern char Q_20;
extern unsigned int N_20;
int logic_main(void);

int main(void)
{
    os_lGlobalTimer = 0;
    logic_main();
    if (Q_20 != 1 || N_20 != 0) {
        printf("init cycle: Q_20 = %d, N_20 = %u (expected 1 and 0)\n", Q_20, N_20);
        return 1;
    }
    os_lGlobalTimer = 10;
    logic_main();
    if (Q_20 != 1 || N_20 != 'B' + 1) {
        printf("10 ms cycle: Q_20 = %d, N_20 = %u (expected 1 and %d)\n", Q_20, N_20, 'B' + 1);
        return 1;
    }
    printf("literals keep their values\n");
    return 0;
}
