// A laboratory power supply on a COM port: the table of supported supplies
// and the protocol operations of each supply kind (text commands or the EA
// binary telegrams). The control window draws its panel from the channel
// records kept here.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "NoxFlags.h"
#include "NoxSerialPort.h"
#include <string>

#define PSU_FLAG_PORT_OPEN 0x00000001ull
#define PSU_FLAG_MOUSE_CAPTURED 0x10000000ull
#define PSU_FLAG_CURRENT_KNOB 0x20000000ull
#define PSU_FLAG_VOLTAGE_KNOB 0x40000000ull
#define PSU_CHANNEL_RECORDS 10

class CProgPowerSupply : public CWnd
{
public:
    struct PwrSupplyInfo
    {
        int kind = -1;
        CString maker;
        CString model;
        CString description;
        CString port;
        CString portSettings;
        int channels = 0;
        int baud = 0;
        double maxVoltage = 0;
        double maxCurrent = 0;
    };
    struct CHANNELSTATE
    {
        double dVoltage = 0;
        double dCurrent = 0;
        bool bOutput = false;
        bool bError = false;
    };
    struct SUPPLYSTATUS
    {
        double dVoltage = 0;
        double dCurrent = 0;
        bool bOutput = false;
        DWORD nState = 0; // device state bits as reported
    };

    CProgPowerSupply();
    ~CProgPowerSupply() override;

    PwrSupplyInfo GetSupplyInfo(int n) const;
    int GetSupplyCount() const { return m_Supplies.GetSize(); }
    // Makes table row n the active supply (an empty record for a bad index).
    void SetActiveSupply(int n) { m_Active = GetSupplyInfo(n); }
    const PwrSupplyInfo& GetActiveSupply() const { return m_Active; }
    void SetPortNumber(int port) { m_nPort = port; }
    int GetPortNumber() const { return m_nPort; }
    const CHANNELSTATE& GetChannelState(int channel) const { return m_Channels[channel - 1]; }
    bool IsPortOpen() const { return m_Flags.IsSet(PSU_FLAG_PORT_OPEN); }

    // Serial layer.
    bool OpenPort(int port, int baud);
    void ClosePort();
    bool WriteBytes(const BYTE* bytes, int n);
    bool SendText(const std::string& text);
    int GetBytesWaiting();
    bool WaitForData(DWORD ms);
    int ReadByte(BYTE& value);
    std::string ReadAnswer();

    // Identification and connection.
    bool GetIdentity(CString& identity);
    bool ProbePort();
    bool Connect();
    void Disconnect();

    bool SetVoltage(int channel, double volts);
    bool SetCurrent(int channel, double amperes);
    bool SetOutput(int channel, bool on);
    bool GetSetVoltage(int channel, double& volts);
    bool GetSetCurrent(int channel, double& amperes);
    bool GetActualVoltage(int channel, double& volts);
    bool GetActualCurrent(int channel, double& amperes);
    bool GetStatus(int channel, SUPPLYSTATUS& status, bool actual);

    // The panel is drawn by the control window; the set operations call it.
    virtual void DrawControl() {}

    // EA telegram state.
    BYTE GetEaError() const { return m_nEaError; }
    void ResetEaState() { m_nEaError = 0; m_nEaTick = 0; }

protected:
    bool ChannelOk(int channel) const { return channel >= 1 && channel <= m_Active.channels; }
    bool Query(const std::string& text, std::string& answer);
    bool QueryValue(const std::string& text, int which, double& value);
    bool EaTransact(int channel, int object, BYTE* data, int n, bool query);
    bool EaReceive();

    CNoxArray<PwrSupplyInfo, const PwrSupplyInfo&> m_Supplies;
    CNoxFlags m_Flags;
    int m_nPort;
    int m_nChannel;
    PwrSupplyInfo m_Active;
    SUPPLYSTATUS m_Status;
    CHANNELSTATE m_Channels[PSU_CHANNEL_RECORDS];
    bool bFoundD = false;
    bool bFoundDnForD = false;
    bool bFoundDn = false;
    bool bFoundDForDn = false;

    CNoxSerialPort m_Serial;
    BYTE m_EaBuffer[32];
    int m_nEaCount;
    BYTE m_nEaError;
    DWORD m_nEaTick;
    unsigned m_nFullScale;
};
