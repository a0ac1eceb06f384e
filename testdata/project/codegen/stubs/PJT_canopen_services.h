/* Stand-in of the runtime: the records of the CANopen services that the
   protocol symbols drive (NMT and emergency senders, heartbeat and
   emergency consumers, SDO clients), five consumers and clients each. */
#ifndef PJT_CANOPEN_SERVICES_H
#define PJT_CANOPEN_SERVICES_H
#include <stdint.h>

struct os_CanOpenNmtSend {
    uint8_t NodeID;
    uint8_t send;
    uint8_t NMT_status;
};
struct os_CanOpenEmcySend {
    uint8_t send;
    uint16_t Error_Code;
    uint8_t AdditionalByte[5];
};
struct os_CanOpenErrorCtrl {
    uint8_t received;
    uint8_t NMT_status;
    uint8_t lost;
};
struct os_CanOpenEmcyReceived {
    uint8_t received;
    uint16_t Error_Code;
    uint8_t Error_register;
    uint8_t AdditionalByte[5];
};
struct os_CanOpenSdo {
    uint8_t send;
    uint16_t index;
    uint8_t subIndex;
    uint8_t size;
    uint8_t data[4];
};

extern struct os_CanOpenNmtSend sendNMT;
extern struct os_CanOpenEmcySend Emergency_send;
extern struct os_CanOpenErrorCtrl error_ctrl[5];
extern struct os_CanOpenEmcyReceived Emergency_received[5];
extern struct os_CanOpenSdo SDO_Write[5];
extern struct os_CanOpenSdo SDO_Read[5];
#endif
