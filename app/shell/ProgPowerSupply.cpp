/*
 * Drives a laboratory power supply over a serial port, with m_Active.kind choosing between text
 * commands and EA telegrams. Text goes through Query, which sends it with SendText, collects the
 * reply with ReadAnswer and accepts only one that fits the question. EA telegrams go through
 * EaTransact and EaReceive, which share the receive buffer, the error code and the time of the
 * last telegram. The set methods enter the wished value in m_Channels, have the supply confirm it
 * and otherwise put back what it reports. Waiting is done by sleeping in the caller's thread. The
 * port must be open before anything is sent, and ClosePort resets the channel states.
 */
#include "ProgPowerSupply.h"
#include "PowerSupplyCommands.h"
#include <cmath>
#include <cstring>

namespace {

// The least time between two EA telegrams; the device drops telegrams
// that follow each other more closely.
const DWORD kEaSpacingMs = 55;
// How long the first byte of an answer may take: a supply behind a busy
// USB bridge answers late.
const DWORD kAnswerStartMs = 1000;
// A text answer ends after this long without a byte.
const DWORD kAnswerGapMs = 200;

// The two kinds that do not answer a set command; the set methods read the value or state back for
// them.
bool IsVelleman(int kind) { return kind == PSU_KIND_LABPS3005D || kind == PSU_KIND_LABPS3005DN; }

} // namespace

CProgPowerSupply::CProgPowerSupply()
    : m_nPort(-1), m_nChannel(1), m_nEaCount(0), m_nEaError(0), m_nEaTick(0), m_nFullScale(EA_FULL_SCALE)
{
    memset(m_EaBuffer, 0, sizeof(m_EaBuffer));
    struct Row { LPCWSTR maker, model, description, settings; int channels, baud; double maxV, maxI; };
    // The order of the rows must be that of the PSU_KIND_ numbers, because the kind is counted up
    // while the table is filled: the fifth row becomes 4, PSU_KIND_LABPS3005DN. A new row belongs
    // at the end.
    const Row rows[] = {
        {L"Velleman", L"LABPS3005D", L"Programmierbares Labornetzgerät 0-30V DC / USB 2.0",
         L"COM Port: 9600 Baud, keine Parität", 1, 9600, 30.0, 5.0},
        {L"Manson", L"SSP-8160", L"Programmierbares Labornetzgerät Dual",
         L"COM Port: 9600 Baud, keine Parität", 1, 9600, 42.0, 10.0},
        {L"EA Elektro-Automatik", L"EA-PS 2000-B Serie", L"Programmierbares Labornetzgerät",
         L"COM Port: 115200 Baud, ungerade Parität", 2, 115200, 42.0, 10.0},
        {L"Mansion", L"Mansion 3202", L"Programmierbares Labornetzgerät",
         L"COM Port: 9600 Baud, 8 Bit; 1 Stop bit keine Parität", 1, 9600, 42.0, 10.0},
        {L"Velleman", L"LABPS3005DN", L"Programmierbares Labornetzgerät 0-30V DC / USB 2.0",
         L"COM Port: 9600 Baud, keine Parität", 1, 9600, 30.0, 5.0},
    };
    int kind = 0;
    for (const Row& r : rows) {
        PwrSupplyInfo info;
        info.kind = kind++;
        info.maker = r.maker;
        info.model = r.model;
        info.description = r.description;
        info.port = L"COM";
        info.portSettings = r.settings;
        info.channels = r.channels;
        info.baud = r.baud;
        info.maxVoltage = r.maxV;
        info.maxCurrent = r.maxI;
        m_Supplies.Add(info);
    }
}

CProgPowerSupply::~CProgPowerSupply()
{
    // This closes the port only. The commands that switch the output off on closing are sent by
    // Disconnect.
    ClosePort();
    I_FreeCanvas();
}

CProgPowerSupply::PwrSupplyInfo CProgPowerSupply::GetSupplyInfo(int n) const
{
    // An index outside the table yields a default entry instead of an error. The caller gets a
    // copy, so changing it does not change the table.
    if (n < 0 || n >= m_Supplies.GetSize())
        return PwrSupplyInfo();
    return const_cast<CProgPowerSupply*>(this)->m_Supplies[n];
}

// --- serial layer -----------------------------------------------------------

bool CProgPowerSupply::OpenPort(int port, int baud)
{
    // With an open port the arguments are not looked at. Another port or baud rate takes effect
    // only after ClosePort.
    if (m_Flags.IsSet(PSU_FLAG_PORT_OPEN))
        return true;
    // The range is checked before the cast: 256 would become 0 in a BYTE.
    if (port <= 0 || port > 255 || !m_Serial.Open((BYTE)port, baud, 8, 1))
        return false;
    m_Flags.Set(PSU_FLAG_PORT_OPEN, true);
    return true;
}

void CProgPowerSupply::ClosePort()
{
    if (!m_Flags.IsSet(PSU_FLAG_PORT_OPEN))
        return;
    m_Serial.Close();
    m_Flags.Set(PSU_FLAG_PORT_OPEN, false);
    // The states describe the supply that was connected, so the next connection must start without
    // them.
    for (CHANNELSTATE& c : m_Channels)
        c = CHANNELSTATE();
}

bool CProgPowerSupply::WriteBytes(const BYTE* bytes, int n)
{
    if (!m_Flags.IsSet(PSU_FLAG_PORT_OPEN))
        return false;
    return m_Serial.Send(bytes, n);
}

bool CProgPowerSupply::SendText(const std::string& text)
{
    // An empty text means that the kind has no such command; nothing is sent and the input is left
    // as it is.
    if (text.empty())
        return false;
    // What is still waiting answers an earlier command: it must not read as
    // the answer to this one.
    DropInput();
    // One byte per write: the supplies lose bytes of longer writes.
    bool ok = true;
    // A failed byte does not stop the loop, but the result is true only if each byte went out.
    for (char c : text)
        if (!WriteBytes((const BYTE*)&c, 1))
            ok = false;
    return ok;
}

int CProgPowerSupply::GetBytesWaiting()
{
    // A closed port counts as having no data, so a wait on it runs to its time limit.
    return m_Flags.IsSet(PSU_FLAG_PORT_OPEN) ? m_Serial.GetBytesPending() : 0;
}

// Note the sense of the result: true means the time ran out, false means that at least one byte is
// waiting.
bool CProgPowerSupply::WaitForData(DWORD ms)
{
    DWORD start = GetTickCount();
    while (GetBytesWaiting() <= 0) {
        // The unsigned difference stays right when the tick count wraps around to 0.
        if (GetTickCount() - start > ms)
            return true;
        Sleep(1);
        Sleep(0);
    }
    return false;
}

// Returns the number of bytes read, 0 or 1, and does not wait for one.
int CProgPowerSupply::ReadByte(BYTE& value)
{
    if (!m_Flags.IsSet(PSU_FLAG_PORT_OPEN) || GetBytesWaiting() <= 0)
        return 0;
    return m_Serial.Read(&value, 1) == 1 ? 1 : 0;
}

void CProgPowerSupply::DropInput()
{
    if (!m_Flags.IsSet(PSU_FLAG_PORT_OPEN))
        return;
    // Bytes can still be pending after the buffer was cleared, so they are read off one by one
    // until none is left.
    m_Serial.ClearRxBuffer();
    BYTE b;
    while (ReadByte(b)) {
    }
}

std::string CProgPowerSupply::ReadAnswer()
{
    // An empty result means that no byte came within the first wait.
    std::string answer;
    // The first byte may come late; then an answer ends after 200 ms
    // without a byte.
    if (WaitForData(kAnswerStartMs))
        return answer;
    // Text answers are not measured by length or end mark, only by silence. Even a one-byte status
    // therefore costs 200 ms of quiet before it is returned.
    while (!WaitForData(kAnswerGapMs)) {
        BYTE b;
        if (ReadByte(b))
            answer += (char)b;
    }
    return answer;
}

// --- identification and connection -------------------------------------------

bool CProgPowerSupply::Query(const std::string& text, std::string& answer)
{
    // The caller sees an empty answer unless a fitting one was found; GetStatus relies on this.
    answer.clear();
    if (!SendText(text))
        return false;
    // An answer to an earlier question that arrives now is passed over.
    for (int n = 0; n < 4; ++n) {
        // Up to four answers are read. If a late "OK" comes first after "GETD", it does not fit
        // and the next reading can still bring the digits. Silence ends the search at once, since
        // nothing more is expected.
        std::string got = ReadAnswer();
        if (got.empty())
            return false;
        if (CPowerSupplyCommands::AnswerFits(m_Active.kind, text, got)) {
            answer = got;
            return true;
        }
    }
    return false;
}

// Asks the supply itself for the state of its output. False means there is no report, as with the
// HCS-3202, whose state cannot be queried; callers then have to rely on the state they knew
// before.
bool CProgPowerSupply::I_ReadOutput(int channel, bool& on)
{
    on = false;
    if (!ChannelOk(channel) || !IsPortOpen())
        return false;
    if (m_Active.kind == PSU_KIND_EAPS2000B) {
        SUPPLYSTATUS s;
        if (!GetStatus(channel, s, true))
            return false;
        on = s.bOutput;
        return true;
    }
    std::string text, answer;
    return CPowerSupplyCommands::ReadOutput(m_Active.kind, text) && Query(text, answer) &&
           CPowerSupplyCommands::OutputOn(m_Active.kind, answer, on);
}

// The number in which must belong to the question: 0 for voltage, 1 for current. Where one answer
// holds both values it decides which half is read.
bool CProgPowerSupply::QueryValue(const std::string& text, int which, double& value)
{
    value = 0;
    std::string answer;
    if (text.empty() || !Query(text, answer))
        return false;
    return CPowerSupplyCommands::ParseValue(m_Active.kind, which, answer, value);
}

// Finds out whether a supply answers and what to call it. EA supplies are asked for six text
// objects, the HCS-3202 for a value, and the others with their identity query.
bool CProgPowerSupply::GetIdentity(CString& identity)
{
    identity.Empty();
    int kind = m_Active.kind;
    std::string text, answer;
    if (kind == PSU_KIND_EAPS2000B) {
        // The order of the objects is the order of the texts in the format string below; change
        // both together.
        const int objects[] = {EA_OBJ_TYPE, EA_OBJ_SERIAL, EA_OBJ_ARTICLE, EA_OBJ_MANUFACTURER,
                               EA_OBJ_SOFTWARE, EA_OBJ_DEVICE_CLASS};
        CString texts[6];
        bool any = false;
        for (int i = 0; i < 6; ++i) {
            BYTE data[16] = {};
            // An object that is not answered leaves its line empty, and one readable text is
            // enough to succeed. A silent supply is asked all six times, at up to 1000 ms each, so
            // about six seconds pass before the failure is known.
            if (EaTransact(1, objects[i], data, 16, true))
                texts[i] = CString(CPowerSupplyCommands::EaText(data, 16).c_str());
            any = any || !texts[i].IsEmpty();
        }
        if (!any)
            return false;
        identity.Format(L"Typ: %s\r\nSeriennummer: %s\r\nArtikel: %s\r\nHersteller: %s\r\n"
                        L"SoftwareVers.: %s\r\nGeräteklasse: %s",
                        (LPCTSTR)texts[0], (LPCTSTR)texts[1], (LPCTSTR)texts[2], (LPCTSTR)texts[3],
                        (LPCTSTR)texts[4], (LPCTSTR)texts[5]);
        return true;
    }
    if (!CPowerSupplyCommands::Identity(kind, text))
        return false;
    if (kind == PSU_KIND_HCS3202) {
        // This kind is recognised by answering a query for the current at all. The value itself is
        // thrown away and the name is a fixed text.
        double value;
        if (!GetActualCurrent(1, value))
            return false;
        identity = L"Mansion HCS-3202";
        return true;
    }
    if (!Query(text, answer))
        return false;
    // The SSP-8160 is asked for its output state, which contains no name, so a fixed text stands
    // for it. The Velleman answer is the identity itself.
    identity = kind == PSU_KIND_SSP8160 ? CString(L"SPP-8160") : CString(answer.c_str());
    return true;
}

// Asks for the identity and leaves the port as it was found: an open port stays open, a closed one
// is opened for the question and closed again.
bool CProgPowerSupply::ProbePort()
{
    if (m_nPort <= 0)
        return false;
    CString identity;
    if (IsPortOpen())
        return GetIdentity(identity) && !identity.IsEmpty();
    if (!OpenPort(m_nPort, m_Active.baud))
        return false;
    bool ok = GetIdentity(identity) && !identity.IsEmpty();
    ClosePort();
    return ok;
}

bool CProgPowerSupply::Connect()
{
    if (m_Active.kind == PSU_KIND_EAPS2000B) {
        if (!OpenPort(m_nPort, m_Active.baud))
            return false;
        // Nothing more is sent to a supply that failed a step.
        bool ok = true;
        // Both channels must accept remote control before their states are read. The condition on
        // ok ends the loop at the first refusal.
        for (int ch = 1; ch <= 2 && ok; ++ch) {
            BYTE remote[2] = {0x10, 0x10};
            ok = EaTransact(ch, EA_OBJ_CONTROL, remote, 2, false);
        }
        for (int ch = 1; ch <= 2 && ok; ++ch) {
            BYTE state[2] = {};
            // Only the two state bytes are requested here, not the measured values. The lowest bit
            // of the first one must be set on both channels, so an accepted write alone is not
            // enough.
            ok = EaTransact(ch, EA_OBJ_STATUS_ACTUAL, state, 2, true) && (state[0] & 0x01);
        }
        BYTE nominal[4] = {};
        // The nominal voltage is the base of the scaling. At 42 V a setting of 12 V is sent as
        // 7314 counts, at 84 V as 3657. If it cannot be read, the connection still succeeds with
        // the maximum already in m_Active.
        if (ok && EaTransact(2, EA_OBJ_NOMINAL_VOLTAGE, nominal, 4, true))
            m_Active.maxVoltage = CPowerSupplyCommands::EaFloat(nominal);
        if (ok) {
            m_Flags.Set(PSU_FLAG_PORT_OPEN, true);
            return true;
        }
        ClosePort();
        return false;
    }
    if (m_Active.kind < 0 || m_Active.kind > PSU_KIND_LABPS3005DN)
        return false;
    // This has to be noted before ProbePort runs, because the result of the probe means something
    // different for an open port.
    bool wasOpen = IsPortOpen();
    // A successful probe of a closed port has closed it again, so only a port that was open before
    // is ready for use here. Otherwise it is opened below, probed once more and then left open. An
    // open port that failed the first probe gets its second try there too.
    if (ProbePort() && wasOpen)
        return true;
    if (m_nPort >= 1 && OpenPort(m_nPort, m_Active.baud)) {
        if (ProbePort())
            return true;
        ClosePort();
    }
    // The port search through the device list belongs to the window side.
    return false;
}

void CProgPowerSupply::Disconnect()
{
    int kind = m_Active.kind;
    if (kind == PSU_KIND_LABPS3005D || kind == PSU_KIND_LABPS3005DN) {
        // Each kind's own off command: the DN kind ignores the plain kind's form.
        if (IsPortOpen())
            SendText(CPowerSupplyCommands::OffOnClose(kind));
    } else if (kind == PSU_KIND_SSP8160 || kind == PSU_KIND_EAPS2000B || kind == PSU_KIND_HCS3202) {
        // The outputs must be switched off before ClosePort: with a closed port SetOutput sends
        // nothing. Both channel numbers are tried, and SetOutput turns away one that ChannelOk
        // refuses.
        if (IsPortOpen())
            for (int ch = 1; ch <= 2; ++ch)
                SetOutput(ch, false);
    }
    ClosePort();
}

// --- commands ----------------------------------------------------------------

bool CProgPowerSupply::SetVoltage(int channel, double volts)
{
    if (!ChannelOk(channel))
        return false;
    // The old value is kept for the case that the supply refuses and then does not report its own
    // value either.
    const double before = m_Channels[channel - 1].dVoltage;
    m_Channels[channel - 1].dVoltage = volts;
    bool ok = false;
    int kind = m_Active.kind;
    std::string text;
    // With a closed port nothing is sent and the result is false, but the wished value stays in
    // m_Channels.
    if (!IsPortOpen()) {
    } else if (kind == PSU_KIND_EAPS2000B) {
        // The word goes out with its high byte first: 21 V of 42 V is 12800 counts, sent as 32 00.
        WORD w = CPowerSupplyCommands::EaScale(volts, m_Active.maxVoltage, m_nFullScale);
        BYTE data[2] = {(BYTE)(w >> 8), (BYTE)(w & 0xFF)};
        ok = EaTransact(channel, EA_OBJ_SET_VOLTAGE, data, 2, false);
    } else if (CPowerSupplyCommands::SetVoltage(kind, channel, volts, text)) {
        ok = I_SendSetCommand(text);
        // These supplies do not answer a set command: the set value they
        // report afterwards confirms it.
        double held = 0;
        // The command carries hundredths, so the comparison is made with the rounded value. For
        // 12.347 V the supply must report 12.35; a report of 12.34 is off by more than half a step
        // and counts as a failure.
        if (ok && IsVelleman(kind))
            ok = GetSetVoltage(channel, held) && std::fabs(held - std::floor(volts * 100 + 0.5) / 100) < 0.005;
    }
    // A refused value must not stay on the panel as if it were set. This comes before DrawControl
    // so that the corrected value is drawn.
    if (IsPortOpen() && !ok)
        m_Channels[channel - 1].dVoltage = I_ReportedSetValue(channel, true, before);
    I_NoteResult(channel, ok);
    DrawControl();
    return ok;
}

bool CProgPowerSupply::SetCurrent(int channel, double amperes)
{
    if (!ChannelOk(channel))
        return false;
    // Runs like SetVoltage, with the current's own maximum, object and unit.
    const double before = m_Channels[channel - 1].dCurrent;
    m_Channels[channel - 1].dCurrent = amperes;
    bool ok = false;
    int kind = m_Active.kind;
    std::string text;
    if (!IsPortOpen()) {
    } else if (kind == PSU_KIND_EAPS2000B) {
        WORD w = CPowerSupplyCommands::EaScale(amperes, m_Active.maxCurrent, m_nFullScale);
        BYTE data[2] = {(BYTE)(w >> 8), (BYTE)(w & 0xFF)};
        ok = EaTransact(channel, EA_OBJ_SET_CURRENT, data, 2, false);
    } else if (CPowerSupplyCommands::SetCurrent(kind, channel, amperes, text)) {
        ok = I_SendSetCommand(text);
        double held = 0;
        // The current has three decimals, hence the factor 1000 and half a milliampere of
        // tolerance: 1.2346 A must be reported as 1.235.
        if (ok && IsVelleman(kind))
            ok = GetSetCurrent(channel, held) && std::fabs(held - std::floor(amperes * 1000 + 0.5) / 1000) < 0.0005;
    }
    if (IsPortOpen() && !ok)
        m_Channels[channel - 1].dCurrent = I_ReportedSetValue(channel, false, before);
    I_NoteResult(channel, ok);
    DrawControl();
    return ok;
}

bool CProgPowerSupply::SetOutput(int channel, bool on)
{
    if (!ChannelOk(channel))
        return false;
    // The state before the command is the fallback if the supply does not report its output.
    const bool before = m_Channels[channel - 1].bOutput;
    m_Channels[channel - 1].bOutput = on;
    bool ok = false;
    int kind = m_Active.kind;
    std::string text;
    if (!IsPortOpen()) {
    } else if (kind == PSU_KIND_EAPS2000B) {
        // The first byte is the same for both directions and the second carries the state: 01 01
        // switches on, 01 00 switches off.
        BYTE data[2] = {0x01, (BYTE)(on ? 1 : 0)};
        ok = EaTransact(channel, EA_OBJ_CONTROL, data, 2, false);
    } else if (CPowerSupplyCommands::SetOutput(kind, on, text)) {
        if (kind == PSU_KIND_SSP8160) {
            std::string answer;
            // Being answered and being confirmed are kept apart, because a refusal and silence are
            // handled differently.
            bool answered = Query(text, answer);
            ok = answered && answer.compare(0, 2, "OK") == 0;
            if (answered && !ok) {
                // Leave the program mode the supply may hang in, then switch
                // directly; a supply that did not answer gets nothing more.
                SendText("SABC 0\r");
                // ok stays false after the direct switch. The caller learns that the regular
                // command was refused, while the output state read further down shows what the
                // supply really did.
                SendText(on ? "SESS\r" : "ENDS\r");
            }
        } else {
            ok = I_SendSetCommand(text);
            // No answer to the switch: the state the supply then reports confirms it.
            bool reported = false;
            // A command that was sent but had no effect fails here, since the reported state must
            // equal the wished one.
            if (ok && IsVelleman(kind))
                ok = I_ReadOutput(channel, reported) && reported == on;
        }
    }
    if (IsPortOpen() && !ok) {
        // The switch shows the state the supply reports; without a report
        // the state it last reported. The refusal's code stays for the caller.
        const BYTE refusal = m_nEaError;
        bool reported = false;
        m_Channels[channel - 1].bOutput = I_ReadOutput(channel, reported) ? reported : before;
        // Reading the state back runs through EaReceive, which sets m_nEaError anew, so the code
        // has to be restored.
        m_nEaError = refusal;
    }
    I_NoteResult(channel, ok);
    DrawControl();
    return ok;
}

bool CProgPowerSupply::I_SendSetCommand(const std::string& text)
{
    // For a kind without answers, true means only that the bytes went out. The caller must read
    // the value back to know whether it was taken.
    if (m_Active.kind != PSU_KIND_SSP8160 && m_Active.kind != PSU_KIND_HCS3202)
        return SendText(text);
    std::string answer;
    return Query(text, answer) && CPowerSupplyCommands::SetAnswerOk(m_Active.kind, answer);
}

double CProgPowerSupply::I_ReportedSetValue(int channel, bool voltage, double before)
{
    // Refused or not answered: the panel shows what the supply holds; the
    // refusal's code stays for the caller.
    const BYTE refusal = m_nEaError;
    double reported = 0;
    bool read = voltage ? GetSetVoltage(channel, reported) : GetSetCurrent(channel, reported);
    // The reading above overwrites m_nEaError on the EA kind.
    m_nEaError = refusal;
    return read ? reported : before;
}

// The channel is used as an index without a check, so callers must have passed it through
// ChannelOk.
void CProgPowerSupply::I_NoteResult(int channel, bool ok)
{
    // Only commands that reached the supply say something about it.
    if (IsPortOpen())
        m_Channels[channel - 1].bError = !ok;
}

// The set voltage as the supply holds it; SetVoltage uses it to confirm and to correct. The EA
// kind has no separate query here: one status telegram brings voltage and current, and the other
// value is dropped. On failure volts is 0, so the return value must be looked at.
bool CProgPowerSupply::GetSetVoltage(int channel, double& volts)
{
    volts = 0;
    if (!ChannelOk(channel) || !IsPortOpen())
        return false;
    if (m_Active.kind == PSU_KIND_EAPS2000B) {
        SUPPLYSTATUS s;
        bool ok = GetStatus(channel, s, false);
        volts = ok ? s.dVoltage : 0;
        return ok;
    }
    std::string text;
    return CPowerSupplyCommands::GetSetVoltage(m_Active.kind, channel, text) && QueryValue(text, 0, volts);
}

// The counterpart for the current; the 1 given to QueryValue picks the second value of an answer
// that holds both.
bool CProgPowerSupply::GetSetCurrent(int channel, double& amperes)
{
    amperes = 0;
    if (!ChannelOk(channel) || !IsPortOpen())
        return false;
    if (m_Active.kind == PSU_KIND_EAPS2000B) {
        SUPPLYSTATUS s;
        bool ok = GetStatus(channel, s, false);
        amperes = ok ? s.dCurrent : 0;
        return ok;
    }
    std::string text;
    return CPowerSupplyCommands::GetSetCurrent(m_Active.kind, channel, text) && QueryValue(text, 1, amperes);
}

bool CProgPowerSupply::GetActualVoltage(int channel, double& volts)
{
    volts = 0;
    if (!ChannelOk(channel) || !IsPortOpen())
        return false;
    if (m_Active.kind == PSU_KIND_EAPS2000B) {
        SUPPLYSTATUS s;
        // The last argument selects object 71 with the measured values; GetSetVoltage passes false
        // and gets the set values of object 72.
        bool ok = GetStatus(channel, s, true);
        volts = ok ? s.dVoltage : 0;
        return ok;
    }
    std::string text;
    return CPowerSupplyCommands::GetActualVoltage(m_Active.kind, channel, text) && QueryValue(text, 0, volts);
}

// Besides showing the current, this serves GetIdentity as the sign of life of the HCS-3202.
bool CProgPowerSupply::GetActualCurrent(int channel, double& amperes)
{
    amperes = 0;
    if (!ChannelOk(channel) || !IsPortOpen())
        return false;
    if (m_Active.kind == PSU_KIND_EAPS2000B) {
        SUPPLYSTATUS s;
        bool ok = GetStatus(channel, s, true);
        amperes = ok ? s.dCurrent : 0;
        return ok;
    }
    std::string text;
    return CPowerSupplyCommands::GetActualCurrent(m_Active.kind, channel, text) && QueryValue(text, 1, amperes);
}

bool CProgPowerSupply::GetStatus(int channel, SUPPLYSTATUS& status, bool actual)
{
    status = SUPPLYSTATUS();
    if (!ChannelOk(channel) || !IsPortOpen())
        return false;
    int kind = m_Active.kind;
    std::string text;
    if (kind == PSU_KIND_EAPS2000B) {
        BYTE data[6] = {};
        // The six bytes are a state word, the voltage and the current, each with the high byte
        // first. With 01 01 19 00 02 80 at 42 V and 10 A, 0x1900 is 6400 counts or 10.5 V, 0x0280
        // is 640 counts or 0.25 A, and the lowest bit of the second byte says that the output is
        // on.
        if (!EaTransact(channel, actual ? EA_OBJ_STATUS_ACTUAL : EA_OBJ_STATUS_SET, data, 6, true))
            return false;
        status.nState = ((DWORD)data[0] << 8) | data[1];
        status.dVoltage = CPowerSupplyCommands::EaUnscale((WORD)((data[2] << 8) | data[3]), m_Active.maxVoltage,
                                                         m_nFullScale);
        status.dCurrent = CPowerSupplyCommands::EaUnscale((WORD)((data[4] << 8) | data[5]), m_Active.maxCurrent,
                                                         m_nFullScale);
        status.bOutput = (data[1] & 0x01) != 0;
        return true;
    }
    if (kind == PSU_KIND_LABPS3005D || kind == PSU_KIND_LABPS3005DN) {
        // Without the status byte the supply reported nothing.
        std::string answer;
        CPowerSupplyCommands::GetStatus(kind, text);
        if (!Query(text, answer) || !CPowerSupplyCommands::OutputOn(kind, answer, status.bOutput))
            return false;
        // The first character exists, because Query accepts only a one-byte answer to this
        // question.
        status.nState = (BYTE)answer[0];
        bool ok = actual ? GetActualVoltage(channel, status.dVoltage) : GetSetVoltage(channel, status.dVoltage);
        // ok stands last so that the current is read even when the voltage failed. After a false
        // return the status may be filled in part.
        ok = (actual ? GetActualCurrent(channel, status.dCurrent) : GetSetCurrent(channel, status.dCurrent)) && ok;
        return ok;
    }
    if (kind == PSU_KIND_SSP8160) {
        std::string answer;
        CPowerSupplyCommands::GetStatus(kind, text);
        // The result needs no check: a failed query leaves the answer empty, and an empty text
        // does not compare equal to "OK".
        Query(text, answer);
        if (answer.compare(0, 2, "OK") != 0)
            return false;
        // A status holds only what the supply answered.
        bool ok = GetActualCurrent(channel, status.dCurrent);
        // Here the first failure stops the queries that follow, and the status is then reset as a
        // whole, unlike with the Velleman kinds.
        ok = ok && GetActualVoltage(channel, status.dVoltage);
        ok = ok && Query("GOUT\r", answer) && CPowerSupplyCommands::OutputOn(kind, answer, status.bOutput);
        if (!ok)
            status = SUPPLYSTATUS();
        return ok;
    }
    if (kind == PSU_KIND_HCS3202) {
        // No status command: the values of the display and the set values.
        bool ok = actual ? GetActualVoltage(channel, status.dVoltage) : GetSetVoltage(channel, status.dVoltage);
        // The output state is not filled in for this kind and keeps its initial value, so it must
        // not be taken from this status.
        ok = (actual ? GetActualCurrent(channel, status.dCurrent) : GetSetCurrent(channel, status.dCurrent)) && ok;
        return ok;
    }
    return false;
}

// --- EA telegrams ------------------------------------------------------------

bool CProgPowerSupply::EaTransact(int channel, int object, BYTE* data, int n, bool query)
{
    // The length less one has to fit into the low half of the first byte, which limits n to 16.
    // data must have room for n bytes: it is read for a write and filled for a query.
    if (!m_Serial.GetOpen() || n < 1 || n > 16)
        return false;
    DWORD since = GetTickCount() - m_nEaTick;
    // A tick of 0 means that no telegram was sent yet. If the last one went out 20 ms ago, the
    // wait is 35 ms.
    if (m_nEaTick && since < kEaSpacingMs)
        Sleep(kEaSpacingMs - since);
    m_nEaTick = GetTickCount();
    // What is still waiting answers an earlier telegram.
    m_Serial.ClearBuffers();
    // With a time of 0 EaReceive returns at once when nothing is waiting, so the loop lasts only
    // as long as old bytes turn up.
    while (EaReceive(0)) {
    }
    std::string t = CPowerSupplyCommands::EaTelegram(channel, object, data, n, query);
    if (!m_Serial.Send(t.data(), (int)t.size()))
        return false;
    // The supply answers a query with the object's data and a write with an
    // error telegram (code 0 when it took the write). Telegrams that answer
    // another question are passed over; without a fitting answer the
    // telegram failed.
    const DWORD sent = GetTickCount();
    bool answered = false;
    BYTE refusal = 0;
    while (!answered && refusal == 0) {
        // All the telegrams read here share one time limit. If 300 ms went by on telegrams that
        // did not fit, 700 ms remain for the right one.
        DWORD waited = GetTickCount() - sent;
        if (waited >= kAnswerStartMs)
            break;
        bool got = EaReceive(kAnswerStartMs - waited);
        // An error code is looked at first and ends the wait for a query as well as for a write. A
        // confirmation with code 0 that arrives during a query is passed over.
        if (m_nEaError)
            refusal = m_nEaError;
        else if (!query && m_bEaAcknowledged)
            answered = true;
        else if (query && got && CPowerSupplyCommands::EaAnswerFits(m_EaBuffer, m_nEaCount, object, n)) {
            // The data starts behind the first byte, the channel and the object. It is copied only
            // from a fitting answer, so the caller's buffer is untouched on failure.
            memcpy(data, m_EaBuffer + 3, (size_t)n);
            answered = true;
        } else if (!got && !m_bEaAcknowledged)
            break;
    }
    // The code is left for the caller. Once the telegram was sent, false together with code 0
    // means that no fitting answer came in time.
    m_nEaError = refusal;
    return answered && refusal == 0;
}

// Collects one run of bytes. True means that the buffer holds something other than error
// telegrams. Those are taken out and reported through m_bEaAcknowledged and m_nEaError instead, so
// a bare confirmation of a write returns false with the flag set.
bool CProgPowerSupply::EaReceive(DWORD firstByteMs)
{
    memset(m_EaBuffer, 0, sizeof(m_EaBuffer));
    m_nEaCount = 0;
    m_nEaError = 0;
    m_bEaAcknowledged = false;
    if (!m_Serial.GetOpen())
        return false;
    // A first byte within the given time, then gaps of at most 50 ms.
    DWORD start = GetTickCount();
    while (m_Serial.GetBytesPending() <= 0) {
        // The comparison includes equality so that a time of 0 returns without sleeping.
        if (GetTickCount() - start >= firstByteMs)
            return false;
        Sleep(1);
        Sleep(0);
    }
    for (;;) {
        BYTE b;
        if (m_Serial.GetBytesPending() > 0 && m_Serial.Read(&b, 1) == 1) {
            // Bytes beyond the buffer are dropped: no answer is that long.
            if (m_nEaCount < (int)sizeof(m_EaBuffer))
                m_EaBuffer[m_nEaCount++] = b;
            BYTE code;
            // The check runs after each byte, so a confirmation followed directly by an answer is
            // split off as soon as it is complete, and the answer then starts at the beginning of
            // the buffer.
            if (CPowerSupplyCommands::EaIsErrorTelegram(m_EaBuffer, m_nEaCount, code)) {
                m_bEaAcknowledged = true;
                // The first code other than 0 is kept: a refusal 7 followed by a confirmation 0
                // stays 7.
                if (m_nEaError == 0)
                    m_nEaError = code;
                memset(m_EaBuffer, 0, sizeof(m_EaBuffer));
                m_nEaCount = 0;
            }
        }
        // The time of the gap starts anew with each byte. A long telegram is not cut off, and only
        // a pause of more than 50 ms ends it.
        DWORD gap = GetTickCount();
        while (m_Serial.GetBytesPending() <= 0) {
            if (GetTickCount() - gap > 50)
                return m_nEaCount > 0;
            Sleep(1);
            Sleep(0);
        }
    }
}
