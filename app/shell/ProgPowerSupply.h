// A laboratory power supply on a COM port: the table of supported supplies
// and the protocol operations of each supply kind (text commands or the EA
// binary telegrams). The control window draws its panel from the channel
// records kept here.
#pragma once
#include "CmnDefs.h"
#include "DrawCanvas.h"
#include "NoxArray.h"
#include "NoxFlags.h"
#include "NoxSerialPort.h"
#include "NoxSettings.h"
#include <string>

#define PSU_FLAG_PORT_OPEN 0x00000001ull
#define PSU_FLAG_MOUSE_CAPTURED 0x10000000ull
#define PSU_FLAG_CURRENT_KNOB 0x20000000ull
#define PSU_FLAG_VOLTAGE_KNOB 0x40000000ull
#define PSU_CHANNEL_RECORDS 10

// The COM ports of the device list (present devices of the setup class
// "Ports"), in enumeration order, as three parallel lists: port number,
// device description and first hardware id (empty texts when a property
// cannot be read). Devices without a valid "PortName" are left out. False
// when the device list cannot be had (the lists stay empty).
bool EnumerateSerialPorts(CNoxArray<int, int>& ports, CStringArray& descriptions, CStringArray& hardwareIds);
// The port number of a device-parameters key's "PortName" value: a string
// of at least four characters, "COM" in any case and decimal digits only.
// -1 for any other value.
int QueryPortNumber(HKEY key);

class CProgPowerSupply : public CWnd
{
    // The tool window makes the found kind's row the active supply.
    friend class CPowerSupplyHolder;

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
    // Reads away what is waiting, without waiting for more.
    void DropInput();
    // The answer text: its first byte within a second, its end after 200 ms
    // without a byte; empty when nothing came.
    std::string ReadAnswer();

    // Identification and connection.
    bool GetIdentity(CString& identity);
    bool ProbePort();
    // Searches the device list for the port of a supply of the kind and
    // stores its number; the supply of that row is active meanwhile when
    // none is. The Velleman kinds note which of them answered (bFound...).
    bool DetectPort(int kind);
    bool Connect();
    void Disconnect();

    // The set operations: on success the record holds the value sent; a
    // command the supply refuses or does not answer sets the channel's
    // error mark and leaves the value the supply reports (else the one
    // before) in the record; the next success clears the mark. The kinds
    // that answer no set command confirm it by the value they report
    // afterwards.
    bool SetVoltage(int channel, double volts);
    bool SetCurrent(int channel, double amperes);
    bool SetOutput(int channel, bool on);
    bool GetSetVoltage(int channel, double& volts);
    bool GetSetCurrent(int channel, double& amperes);
    bool GetActualVoltage(int channel, double& volts);
    bool GetActualCurrent(int channel, double& amperes);
    bool GetStatus(int channel, SUPPLYSTATUS& status, bool actual);

    // ---- the control window: the owner-drawn front panel
    // Sizes the control to its parent's client area, makes the canvas of
    // that size and draws.
    void UpdateLayout();
    // Draws the panel into the canvas and copies it onto the window; the
    // set operations call it. Nothing without a canvas.
    virtual void DrawControl();
    // The action of hit area 0 to 8 (channel 1, channel 2, output switch,
    // voltage up and down, current up and down, voltage knob, current knob).
    void DoAction(int area);
    enum { HIT_AREAS = 9 };
    CRect GetHitRect(int area) const { return area >= 0 && area < HIT_AREAS ? m_HitRects[area] : CRect(); }
    int GetSelectedChannel() const { return m_nChannel; }
    // The knob's value at a point: the maximum times the angle clockwise
    // from the top over 360 degrees, limited to 0 and the maximum; false on
    // the centre, where no angle exists.
    static bool KnobValue(CPoint centre, CPoint point, double maximum, double& value);
    // The canvas the panel was last drawn into (null before UpdateLayout).
    HDC GetCanvasDC() const { return m_Canvas.GetSafeHdc(); }
    // The row of the kind, searched from the last row down (the empty
    // record when there is none).
    PwrSupplyInfo FindSupplyOfKind(int kind) const;
    // Reads the selected channel's status and every channel's set values
    // into the records (the window's start).
    void ReadDeviceValues();
    bool FoundDnForD() const { return bFoundDnForD; }
    bool FoundDForDn() const { return bFoundDForDn; }

    // EA telegram state.
    BYTE GetEaError() const { return m_nEaError; }
    void ResetEaState() { m_nEaError = 0; m_nEaTick = 0; }

protected:
    bool ChannelOk(int channel) const { return channel >= 1 && channel <= m_Active.channels; }
    // Sends the question and takes the first answer that fits it.
    bool Query(const std::string& text, std::string& answer);
    // The output's state as the supply reports it; false for a kind that
    // does not report it and when no fitting answer came.
    bool I_ReadOutput(int channel, bool& on);
    // A text set command, with the answer test of the kinds that answer one.
    bool I_SendSetCommand(const std::string& text);
    bool QueryValue(const std::string& text, int which, double& value);
    bool EaTransact(int channel, int object, BYTE* data, int n, bool query);
    // One telegram, its first byte within firstByteMs; error telegrams set
    // the acknowledged mark and a non-zero code the error code.
    bool EaReceive(DWORD firstByteMs = 1000);
    bool I_DetectPort(int kind);
    void I_FreeCanvas();
    // The error mark of the channel after a set command that reached an
    // open port: set when the command failed, cleared when it succeeded.
    void I_NoteResult(int channel, bool ok);
    // After a failed set command: the set voltage (or current) the supply
    // reports, else before.
    double I_ReportedSetValue(int channel, bool voltage, double before);

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
    bool I_DetectVelleman(int kind);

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

    CRect m_HitRects[HIT_AREAS];
    CDrawCanvas m_Canvas;
    CNoxSettings m_Look;

    CNoxSerialPort m_Serial;
    BYTE m_EaBuffer[32];
    int m_nEaCount;
    BYTE m_nEaError;
    bool m_bEaAcknowledged = false;
    DWORD m_nEaTick;
    unsigned m_nFullScale;
};

// The supply's tool window: a pop-up holding the control over its client
// area. The main window owns at most one.
class CPowerSupplyHolder : public CDialogEx
{
public:
    // Posted to the parent when the window was closed.
    enum { CLOSE_COMMAND = 20267, CONTROL_ID = 79999 };
    CPowerSupplyHolder();
    ~CPowerSupplyHolder() override;
    // Finds the port, connects, makes the window and the control, reads the
    // set values and shows the window; false on any failure.
    bool CreateSupplyWindow(CWnd* parent, int kind);
    CProgPowerSupply& GetSupply() { return m_Supply; }

protected:
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    CProgPowerSupply m_Supply;
    HWND m_hParent = nullptr;
};
