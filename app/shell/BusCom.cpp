#include "BusCom.h"
#include <string.h>

namespace {

const LPCWSTR kAdapterLostText =
    L"CAN-Adapter getrennt: Adapter anstecken bzw. CAN-Bus prüfen, dann den Befehl wiederholen";

const LPCWSTR kErrorTexts[] = {
    L"",
    L"Config or COM error",
    L"No CAN tranceiver found",
    L"Unsupported logic address",
    L"SEND failed",
    L"RECEIVED timeout",
    L"RECEIVED nonexpected answer",
    L"    => Set Mode: Set Address",
    L"    => Set Adress hi/lo",
    L"Timeout during readpage",
    L"Timeout during checksum request",
    L"Checksum error. Read failed.",
    L"PageRead: Requested invalid page address",
    L"PageWrite: Requested memory is protected",
    L"Request ECU read access",
    L"Request ECU write access",
    L"Timeout while waiting for ACK",
    L"Response error: No ACK",
    L"Leave OS to FLB for writeaccess",
    L"UART: Unable to establish communication",
    L"UART: Unable to send correct number of bytes",
    L"",
    L"OS/BL version lower than K or false ProgID",
};

const int kRingSize = 10240;
const BYTE kAck = 0x55;
const BYTE kLeave = 0x7F;

bool IsFinishingCommand(BYTE c) { return c == 'r' || c == 's' || c == 'x' || c == 'y' || c == 'z'; }

} // namespace

// ------------------------------------------------------------------ ECU_INFO

CString GetHardwareTypeName(bool alternativeName, BYTE code)
{
    if (code == 0)
        return L"no OS";
    if (code == 1)
        return L"OS Bootloader";
    static const BYTE known[] = {3, 4, 5, 6, 7, 8, 19, 35, 36, 72, 80, 85, 96, 97, 100, 117};
    for (BYTE k : known) {
        if (k != code)
            continue;
        // The maker's own module names are not part of this program; the
        // type number names the module under both names.
        CString name;
        if (code == 97 || !alternativeName)
            name.Format(L"Module type %d", code);
        else
            name.Format(L"Modultyp %d", code);
        return name;
    }
    return L"Unknown";
}

// ------------------------------------------------------------------- CBusCom

CBusCom::CBusCom()
    : m_pCallerCan(nullptr), m_pCallerConfig(nullptr), m_nTargetProgId(-1), m_nTargetProgId2(-1),
      m_pScanList(nullptr), m_pAppCan(nullptr), m_pAppSettings(nullptr), m_pActiveConfig(nullptr),
      m_pOutput(nullptr), m_bWindowShown(true), m_nUartPort(1), m_pCan(nullptr),
      m_pPageBuffer(nullptr), m_nPageBufferSize(0), m_nNode(0), m_nLastCommand(0), m_nCommandMode(0),
      m_nLastByte(0), m_nAnswerTimeout(2000), m_nParamCounter(0), m_nProcessorType(PROCESORTYPE_DEFAULT),
      m_nTarget(0), m_nErrorCode(0), m_nMemoryProcessor(0), m_pSettings(nullptr), m_pConfig(nullptr),
      m_Ring(kRingSize), m_nSetAddress(0), m_nAnswerId(0), m_bUartMode(false), m_bLogging(false),
      m_nQuestionCount(0), m_nQuestionSerial(0), m_nDroppedAnswers(0), m_bWrongAnswer(false), m_bInfoWrong(false),
      m_nFailedInfoWords(0), m_bAnsweredTwice(false)
{
    InitProcessorTypes(m_ProcessorTypes);
    memset(m_Frame, 0, sizeof(m_Frame));
}

CBusCom::~CBusCom()
{
    m_Serial.Close();
    delete[] m_pPageBuffer;
}

CString CBusCom::GetErrorTextOf(int code)
{
    if (code < 0 || code >= (int)(sizeof(kErrorTexts) / sizeof(kErrorTexts[0])))
        return CString();
    return kErrorTexts[code];
}

bool CBusCom::Open()
{
    m_pCan = m_pCallerCan ? m_pCallerCan : m_pAppCan;
    m_pSettings = m_pCallerCan ? nullptr : m_pAppSettings;
    m_bLogging = m_pCallerCan == nullptr;
    m_pConfig = m_pCallerConfig ? m_pCallerConfig : m_pActiveConfig;
    if (!m_pConfig && m_ActiveConfigSource)
        m_pConfig = m_ActiveConfigSource();
    if (!m_pConfig)
        return SetError(ERR_CONFIG, false); // nothing tells the node, interface and layout
    m_bUartMode = m_pConfig->ProgInterface == 0;
    m_nAnswerTimeout = 2000;
    if (m_pSettings) {
        int t = m_pSettings->Get(L"UART_Timing").GetInt();
        if (t > 0)
            m_nAnswerTimeout = (DWORD)t;
    }
    m_nCommandMode = 0;
    m_nParamCounter = 0;
    m_Ring.Reset();
    m_Expected = EXPECTED();
    m_bWrongAnswer = false;
    m_nNode = (BYTE)(m_pConfig->ProgId & 0xFF);
    m_nMemoryProcessor = m_pConfig->MemoryLayout == 1 ? 0 : m_pConfig->MemoryLayout == 0 ? 1 : 2;
    int n = m_nTargetProgId2 >= 0 ? m_nTargetProgId2 : m_nNode;
    m_nAnswerId = 0x580 + (DWORD)n;
    m_TxMessage = CCanComunication::CanMessage();
    m_TxMessage.Id = 0x600 + (DWORD)n;
    m_TxMessage.Extended = 0;
    m_TxMessage.Length = 8;
    if (m_pCan) {
        // From now on only the link takes frames from the adapter.
        m_pCan->EnableCallback(false);
        Sleep(2);
        // What waits already came before the first question of this
        // connection: no answer to it.
        I_DrainAdapter();
    }
    if (m_bUartMode)
        OpenUart();
    return true;
}

void CBusCom::Close()
{
    CloseUart();
    if (m_pCan)
        m_pCan->EnableCallback(true);
    m_nAnswerId = 0;
    m_nNode = 0;
    m_pConfig = nullptr;
    m_pCan = nullptr;
    m_pSettings = nullptr;
    // The output stays, so that the error a caller reports after a failure
    // that closed the link is logged as well; Open chooses it again.
    m_bUartMode = false;
}

void CBusCom::LogOutput(const CString& text)
{
    if (m_bLogging && m_pOutput)
        m_pOutput->AddLine(text);
}

bool CBusCom::SetError(int code, bool close, LPCWSTR text)
{
    m_nErrorCode = code;
    if (code == ERR_OK) {
        m_strErrorText.Empty();
        return true;
    }
    m_strErrorText = text ? CString(text) : GetErrorTextOf(code);
    if (!m_strErrorText.IsEmpty()) {
        CString line;
        line.Format(L"ERROR: (%d) %s", code, m_strErrorText.GetString());
        LogOutput(line);
    }
    // A send that failed because the adapter dropped off and is not back:
    // the next command opens it again by itself.
    if (code == ERR_SEND && m_pCan && m_pCan->GetLost())
        LogOutput(kAdapterLostText);
    if (close && m_pCan) {
        // The unit leaves a half-done operation. The command goes out as a
        // command even when a data or parameter mode was under way, and a
        // failure of it does not replace the error being reported.
        CString text = m_strErrorText;
        m_nCommandMode = 0;
        SendCommand(kLeave);
        m_nErrorCode = code;
        m_strErrorText = text;
    }
    Close();
    return false;
}

void CBusCom::BuildFrame(BYTE* frame, BYTE command, BYTE p1, BYTE p2)
{
    frame[0] = 0xFF;
    frame[1] = command;
    if (command != '|') {
        frame[2] = p1;
        frame[3] = p2;
        memcpy(frame + 4, m_Protocol.Guard, 4);
    }
}

void CBusCom::I_SendFrame(BYTE command, BYTE p1, BYTE p2, bool& sent)
{
    memset(m_Frame, 0, sizeof(m_Frame));
    BuildFrame(m_Frame, command, p1, p2);
    m_TxMessage.SetData(m_Frame);
    m_TxMessage.Length = 8;
    sent = I_SendToAdapter(m_TxMessage);
}

bool CBusCom::I_SendToAdapter(CCanComunication::CanMessage& frame)
{
    return m_pCan && m_pCan->Send(frame);
}

bool CBusCom::I_TakeFromAdapter(CCanComunication::CanMessage& frame)
{
    if (!m_pCan)
        return false;
    if (m_pCan->GetReceivedCount() <= 0)
        m_pCan->PollReceivedMessages();
    if (m_pCan->GetReceivedCount() <= 0)
        return false;
    frame = m_pCan->GetReceivedMessage();
    return true;
}

void CBusCom::I_DrainAdapter()
{
    CCanComunication::CanMessage m;
    while (I_TakeFromAdapter(m)) {
        if (m.Id == m_nAnswerId && !m.Extended)
            ++m_nDroppedAnswers;
    }
}

void CBusCom::I_Expect(BYTE command, int p1, int p2)
{
    m_Expected.command = command;
    m_Expected.p1 = p1;
    m_Expected.p2 = p2;
}

void CBusCom::I_Asked(BYTE command, BYTE p1, BYTE p2, bool newQuestion)
{
    if (newQuestion)
        ++m_nQuestionSerial;
    if (m_nQuestionCount == QUESTION_MEMORY) {
        memmove(m_Questions, m_Questions + 1, sizeof(QUESTION) * (QUESTION_MEMORY - 1));
        --m_nQuestionCount;
    }
    QUESTION& q = m_Questions[m_nQuestionCount++];
    q.command = command;
    q.p1 = p1;
    q.p2 = p2;
    q.serial = m_nQuestionSerial;
    q.answerId = m_nAnswerId;
    q.tick = GetTickCount();
    q.pending = true;
}

bool CBusCom::I_AskedBefore(BYTE command, BYTE p1, BYTE p2, bool matchP2)
{
    for (int i = 0; i < m_nQuestionCount; ++i) {
        const QUESTION& q = m_Questions[i];
        if (q.answerId == m_nAnswerId && q.command == command && q.p1 == p1 && (!matchP2 || q.p2 == p2))
            return true;
    }
    return false;
}

// Which question a frame of the unit answers. A single byte carries no
// header and counts when a single byte is awaited. A page-data frame
// names its page; an information answer names only its request code, so
// the answers of one code are matched to its questions in the order they
// were sent: an answer whose oldest unanswered question is an earlier one
// belongs to that one (a resend's answer, or one that came too late).
int CBusCom::I_MatchAnswer(const CCanComunication::CanMessage& m)
{
    if (m.Length <= 2)
        return m_Expected.command == 0 && m.Length == 2 ? ANSWER_TAKEN : ANSWER_DROPPED;
    BYTE command = m.Data[1];
    BYTE p1 = m.Data[2];
    BYTE p2 = m.Data[3];
    if (command == '8') {
        // A question whose answer did not come within twice the answer
        // time-out is given up. Questions to another unit (a ProgID that
        // nobody answered) are no earlier questions of this one.
        DWORD now = GetTickCount();
        DWORD keep = 2 * (m_nAnswerTimeout > 1000 ? m_nAnswerTimeout : 1000);
        bool givenUp = false;
        for (int i = 0; i < m_nQuestionCount; ++i) {
            QUESTION& q = m_Questions[i];
            if (!q.pending || q.answerId != m_nAnswerId || q.command != '8' || q.p1 != p1)
                continue;
            if (now - q.tick > keep) {
                givenUp = true;
                continue;
            }
            q.pending = false;
            bool current = q.serial == m_nQuestionSerial && m_Expected.command == '8' && m_Expected.p1 == p1;
            return current ? ANSWER_TAKEN : ANSWER_DROPPED;
        }
        if (!I_AskedBefore('8', p1, 0, false))
            return ANSWER_WRONG;
        // Every asking of this code has had its answer: one more is a second
        // answer to one asking, from a second unit at this ProgID (or a unit
        // that answers twice, which cannot be told apart from it).
        if (!givenUp)
            m_bAnsweredTwice = true;
        return ANSWER_DROPPED;
    }
    if (command == m_Expected.command && m_Expected.command != 0 && (m_Expected.p1 < 0 || m_Expected.p1 == p1) &&
        (m_Expected.p2 < 0 || m_Expected.p2 == p2))
        return ANSWER_TAKEN;
    return I_AskedBefore(command, p1, p2, true) ? ANSWER_DROPPED : ANSWER_WRONG;
}

void CBusCom::PushByte(BYTE value) { m_Ring.AddValue(value); }

BYTE CBusCom::PopByte()
{
    if (m_Ring.GetCount() <= 0)
        return 0;
    m_nLastByte = m_Ring.ReadValue();
    return m_nLastByte;
}

bool CBusCom::SendCommand(BYTE command)
{
    if (m_bUartMode)
        return SendUart(command);
    if (!m_pCan)
        return false;
    if (m_nCommandMode) {
        switch (m_nCommandMode) {
        case 'n':
            if (m_nParamCounter == 0)
                m_nSetAddress = (WORD)((m_nSetAddress & 0xFF00) | command);
            else
                m_nSetAddress = (WORD)((m_nSetAddress & 0x00FF) | (command << 8));
            PushByte(command);
            if (++m_nParamCounter >= 2)
                m_nCommandMode = 0;
            return true;
        case 'o':
            PushByte(command);
            m_nCommandMode = 0;
            return true;
        case '|': {
            m_Frame[4 + (m_nParamCounter % 4)] = command;
            ++m_nParamCounter;
            if (m_nParamCounter >= m_ProcessorTypes[m_nProcessorType].GetPageByteSize())
                m_nCommandMode = 0;
            if (m_nParamCounter % 4 == 0) {
                m_Frame[0] = 0xFF;
                m_Frame[1] = '|';
                m_Frame[2] = (BYTE)(m_nSetAddress & 0xFF);
                m_Frame[3] = (BYTE)(m_nSetAddress >> 8);
                m_TxMessage.SetData(m_Frame);
                m_TxMessage.Length = 8;
                return I_SendToAdapter(m_TxMessage);
            }
            return true;
        }
        default: // 'k', 'm': parameters are dropped
            return true;
        }
    }
    memset(m_Frame, 0, sizeof(m_Frame));
    m_nParamCounter = 0;
    bool sent = true;
    switch (command) {
    case '1':
        m_Ring.Reset();
        PushByte('1');
        I_Asked('1', (BYTE)(m_nSetAddress & 0xFF), (BYTE)(m_nSetAddress >> 8), true);
        I_SendFrame('1', (BYTE)(m_nSetAddress & 0xFF), (BYTE)(m_nSetAddress >> 8), sent);
        return sent;
    case 'n':
    case 'o':
    case 'k':
    case 'm':
        m_nCommandMode = command;
        PushByte(command);
        return true;
    case '|':
        m_Ring.Reset();
        I_SendFrame('|', 0, 0, sent);
        m_nCommandMode = '|';
        return sent;
    case '9':
        I_SendFrame('9', m_nTarget, 0, sent);
        return sent;
    case 't':
        return ScanDevices();
    case kLeave:
        I_SendFrame(kLeave, 0, 0, sent);
        m_nSetAddress = 0;
        m_nTarget = 0;
        return sent;
    case 0xFE:
    case 0xFF:
        PushByte(command);
        return true;
    default:
        if (IsFinishingCommand(command)) {
            m_Ring.Reset();
            I_SendFrame(command, 0, 0, sent);
            PushByte(command);
            return sent;
        }
        return true;
    }
}

bool CBusCom::SendUart(BYTE value)
{
    if (!m_Serial.GetOpen()) {
        SetError(ERR_UART_OPEN, false);
        return false;
    }
    bool ok = true;
    if (!m_nCommandMode) {
        switch (value) {
        case '1':
        case '|':
            m_Ring.Reset();
            ok = WriteUart(value);
            if (value == '|') {
                m_nCommandMode = '|';
                m_nParamCounter = 0;
            }
            break;
        case 'n':
            ok = WriteUart(value);
            m_nCommandMode = 'n';
            m_nParamCounter = 0;
            break;
        case kLeave:
            ok = WriteUart(value);
            break;
        default:
            // The finishing commands travel on the line too: the serial
            // boot loader answers them as the CAN one does.
            if (IsFinishingCommand(value)) {
                m_Ring.Reset();
                ok = WriteUart(value);
            }
            break;
        }
        return ok;
    }
    switch (m_nCommandMode) {
    case 'n':
        ok = WriteUart(value);
        if (m_nParamCounter == 0)
            m_nSetAddress = (WORD)((m_nSetAddress & 0xFF00) | value);
        else
            m_nSetAddress = (WORD)((m_nSetAddress & 0x00FF) | (value << 8));
        if (++m_nParamCounter >= 2)
            m_nCommandMode = 0;
        break;
    case '|':
        ok = WriteUart(value);
        if (++m_nParamCounter >= m_ProcessorTypes[m_nProcessorType].GetPageByteSize())
            m_nCommandMode = 0;
        break;
    case 'o':
        PushByte(value);
        m_nCommandMode = 0;
        break;
    default:
        break;
    }
    return ok;
}

bool CBusCom::SendProgId()
{
    m_nLastCommand = '9';
    m_Ring.Reset();
    if (!SendCommand('9'))
        return SetError(ERR_SEND, true);
    return true;
}

bool CBusCom::SendCommandAck(BYTE command)
{
    m_nLastCommand = command;
    m_Ring.Reset();
    if (!SendCommand(command))
        return SetError(ERR_SEND, true);
    DWORD timeout = m_nAnswerTimeout + (command == '|' ? 5000 : 0);
    I_Expect(0);
    if (Receive(timeout, 3))
        return SetError(ERR_RECEIVE_TIMEOUT, true);
    if (m_bWrongAnswer || PopByte() != command)
        return SetError(ERR_UNEXPECTED_ANSWER, true);
    return true;
}

void CBusCom::I_DropLine(DWORD quietMs)
{
    m_Line.clear();
    DWORD last = GetTickCount();
    for (;;) {
        BYTE buffer[512];
        if (m_Serial.GetOpen() && m_Serial.Read(buffer, sizeof(buffer)) > 0) {
            last = GetTickCount();
            continue;
        }
        if (GetTickCount() - last >= quietMs)
            return;
        Sleep(1);
    }
}

bool CBusCom::I_TakeLineByte(BYTE& value)
{
    if (m_Line.empty() && m_Serial.GetOpen()) {
        BYTE buffer[512];
        int n = m_Serial.Read(buffer, sizeof(buffer));
        for (int i = 0; i < n; ++i)
            m_Line.push_back(buffer[i]);
    }
    if (m_Line.empty())
        return false;
    value = m_Line.front();
    m_Line.pop_front();
    return true;
}

bool CBusCom::Receive(DWORD timeoutMs, int dropCount)
{
    m_bWrongAnswer = false;
    if (m_Ring.GetCount() > 0)
        return false;
    DWORD start = GetTickCount();
    if (m_bUartMode) {
        // One byte a step; what else the line brought stays for the next.
        if (!m_Serial.GetOpen())
            return true;
        for (;;) {
            BYTE value;
            if (I_TakeLineByte(value)) {
                PushByte(value);
                return false;
            }
            if (GetTickCount() - start >= timeoutMs)
                return true;
            Sleep(1);
        }
    }
    if (!m_pCan)
        return true;
    for (;;) {
        // One answer a step: the frames behind it are matched against what
        // the next step awaits.
        CCanComunication::CanMessage m;
        while (I_TakeFromAdapter(m)) {
            m_LastAnswer = m;
            if (m.Id != m_nAnswerId || m.Extended)
                continue;
            const BYTE* s = m_Protocol.ScanAnswer;
            if (m.Length == 8 && m.Data[0] == s[0] && m.Data[1] == s[1] && m.Data[6] == s[0] && m.Data[7] == s[1])
                continue; // a unit's announcement, no answer
            int match = I_MatchAnswer(m);
            if (match == ANSWER_DROPPED) {
                ++m_nDroppedAnswers;
                continue;
            }
            if (match == ANSWER_WRONG) {
                m_bWrongAnswer = true;
                return false;
            }
            if (m.Length == 2)
                PushByte(m.Data[1]);
            else
                for (int i = dropCount + 1; i < m.Length && i < 8; ++i)
                    PushByte(m.Data[i]);
            return false;
        }
        if (GetTickCount() - start >= timeoutMs)
            return true;
        Sleep(1);
    }
}

bool CBusCom::I_ReceiveBytes(int count, DWORD timeoutMs, int dropCount)
{
    // An answer of several bytes may come in parts over the serial line;
    // over CAN one frame carries it whole. Once an answer has begun, each
    // further byte gets the time a page read gives its further bytes, also
    // past the time-out: cut off there, its rest would read as 0 and then
    // stand on the line for the next question. A partly received answer
    // whose rest does not come even then counts as answered (the missing
    // bytes read as 0).
    // A wrong answer ends the wait as if none had come, with the flag of
    // the last Receive left set.
    DWORD start = GetTickCount();
    DWORD limit = timeoutMs;
    for (;;) {
        if (m_Ring.GetCount() >= count || (m_Ring.GetCount() > 0 && !m_bUartMode))
            return false;
        DWORD spent = GetTickCount() - start;
        if (spent >= limit)
            return m_Ring.GetCount() == 0;
        if (!m_bUartMode) {
            if (Receive(timeoutMs - spent, dropCount) || m_bWrongAnswer)
                return true;
            continue;
        }
        BYTE value;
        if (I_TakeLineByte(value)) {
            PushByte(value);
            DWORD now = GetTickCount() - start;
            if (now + NEXT_BYTE_MS > limit)
                limit = now + NEXT_BYTE_MS;
        } else {
            Sleep(1);
        }
    }
}

void CBusCom::I_ListenForSecondAnswers(DWORD ms)
{
    if (m_bUartMode || !m_pCan)
        return;
    // Nothing is awaited: every answer that comes is matched as a late or
    // a second one.
    I_Expect('8', 0x100);
    DWORD start = GetTickCount();
    for (DWORD spent = 0; spent < ms; spent = GetTickCount() - start)
        if (!Receive(ms - spent, 2))
            m_Ring.Reset();
}

bool CBusCom::I_SecondSingleAnswer(DWORD ms)
{
    m_Ring.Reset();
    I_Expect(0);
    bool answered = !Receive(ms, 3) && !m_bWrongAnswer && m_Ring.GetCount() > 0;
    m_Ring.Reset();
    return answered;
}

bool CBusCom::WaitForAck()
{
    I_Expect(0);
    if (Receive(5000, 3))
        return SetError(ERR_ACK_TIMEOUT, true);
    if (m_bWrongAnswer || PopByte() != kAck)
        return SetError(ERR_NO_ACK, true);
    return true;
}

bool CBusCom::WaitForChecksum(BYTE expected, DWORD timeoutMs, bool pageWrite)
{
    I_Expect(0);
    if (Receive(timeoutMs, 3))
        return SetError(ERR_CHECKSUM_TIMEOUT, true);
    if (m_bWrongAnswer || PopByte() != expected)
        return SetError(ERR_CHECKSUM, true, pageWrite ? L"Checksum error. Write failed." : nullptr);
    return true;
}

bool CBusCom::CheckLogicAddress()
{
    if (m_bUartMode) {
        if (!m_Serial.GetOpen())
            return SetError(ERR_UART_OPEN, false);
        if (m_nMemoryProcessor != 0 && m_nMemoryProcessor != 1)
            return SetError(ERR_LOGIC_ADDRESS, true);
    }
    return SetError(ERR_OK, false);
}

bool CBusCom::ScanDevices()
{
    if (!m_pScanList || !m_pCan)
        return false;
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const BYTE* s = m_Protocol.ScanAnswer;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 4000) {
        CCanComunication::CanMessage m;
        while (I_TakeFromAdapter(m)) {
            if (m.Id < 0x580 || m.Id > 0x67E || m.Extended)
                continue;
            if (m.Data[0] == s[0] && m.Data[1] == s[1] && m.Data[2] == s[2] && m.Data[6] == s[0] &&
                m.Data[7] == s[1] && m_pScanList->Find(m.Data[3]) < 0)
                m_pScanList->Add(m.Data[3]);
        }
        Sleep(1);
    }
    m_Ring.Reset();
    SetCursor(old);
    return true;
}

BYTE* CBusCom::GetPageBuffer()
{
    if (!m_pPageBuffer || m_nPageBufferSize < DATAPAGE_BYTES) {
        delete[] m_pPageBuffer;
        m_pPageBuffer = new BYTE[DATAPAGE_BYTES];
        m_nPageBufferSize = DATAPAGE_BYTES;
    }
    memset(m_pPageBuffer, 0, (size_t)m_nPageBufferSize);
    return m_pPageBuffer;
}

// Selects the page in address mode and opens it for reading ('1') or
// writing ('|'); the unit needs a longer pause before a write access.
bool CBusCom::I_OpenPageAccess(int pageAddress, BYTE access, int accessError, DWORD pauseBeforeAccess)
{
    if (!SendCommandAck('n'))
        return SetError(ERR_SET_MODE, true);
    Sleep(10);
    if (!SendCommandAck((BYTE)(pageAddress & 0xFF)))
        return SetError(ERR_SET_ADDRESS, true);
    Sleep(10);
    if (!SendCommandAck((BYTE)(pageAddress >> 8)))
        return SetError(ERR_SET_ADDRESS, true);
    Sleep(pauseBeforeAccess);
    if (!SendCommandAck(access))
        return SetError(accessError, true);
    return true;
}

bool CBusCom::ReadPage(int pageAddress, BYTE* buffer, int memoryBank)
{
    if (((pageAddress >> 16) & 0xFF) && memoryBank == 0)
        memoryBank = (pageAddress >> 16) & 0xFF;
    pageAddress &= 0xFFFF;
    // Refused before any command: nothing to tell the unit.
    if (pageAddress & 0x3FF)
        return SetError(ERR_INVALID_PAGE, false);
    if (!m_pCan || !m_pCan->GetOpen() || !buffer)
        return SetError(ERR_NO_TRANSCEIVER, false);
    int pageSize = m_ProcessorTypes[m_nProcessorType].GetPageByteSize();
    m_nTarget = (BYTE)memoryBank;
    if (!CheckLogicAddress())
        return false;
    Sleep(10);
    for (int i = 0; i < 5; ++i) {
        if (!SendProgId())
            return SetError(ERR_TARGET, true);
        Sleep(10);
    }
    if (!I_OpenPageAccess(pageAddress, '1', ERR_READ_ACCESS, 10))
        return false;
    Sleep(10);
    BYTE sum = 0;
    // Page data come in frames that name the page.
    I_Expect('1', pageAddress & 0xFF, (pageAddress >> 8) & 0xFF);
    for (int i = 0; i < pageSize; ++i) {
        if (Receive(i == 0 ? m_nAnswerTimeout : NEXT_BYTE_MS, 3)) {
            SetError(ERR_READPAGE_TIMEOUT, true);
            Sleep(200);
            return false;
        }
        if (m_bWrongAnswer)
            return SetError(ERR_UNEXPECTED_ANSWER, true);
        buffer[i] = PopByte();
        sum = (BYTE)(sum + buffer[i]);
    }
    if (!WaitForChecksum(sum, 2000))
        return false;
    return SetError(ERR_OK, false);
}

bool CBusCom::ReadMemory(int pageAddress, BYTE* buffer, int memoryBank)
{
    Open();
    if (!m_pCan)
        return SetError(ERR_CONFIG, false);
    if (!ReadPage(pageAddress, buffer, memoryBank))
        return false;
    Close();
    return SetError(ERR_OK, false);
}

BYTE CBusCom::I_FinishingCommand(int fullAddress, int pageAddress)
{
    if (m_pConfig && m_pConfig->CanProtocol == 1) {
        if (fullAddress < 0x10400)
            return 'r';
        if (fullAddress < 0x14000)
            return 'z';
        if (fullAddress < 0x14800)
            return 'y';
        if (fullAddress < 0x15000)
            return 'x';
        if (fullAddress < 0x15800)
            return 's';
        return kLeave;
    }
    if (pageAddress < 0x5C00)
        return 'r';
    if (pageAddress < 0x9800)
        return 'z';
    if (pageAddress < 0xA400)
        return 'y';
    if (pageAddress < 0xA800)
        return 'x';
    return 's';
}

bool CBusCom::WritePages(int address, BYTE* data, bool finish, BYTE finishCommand, int pageNumber, int pageCount,
                         bool leaveOs, int memoryBank, bool protectBootloader)
{
    if ((address >> 16) & 0xFF) {
        memoryBank = (address >> 16) & 0xFF;
        address &= 0xFFFF;
    }
    int fullAddress = (memoryBank << 16) | address;
    if (!data)
        return false;
    if (pageNumber <= 1) {
        m_bAnsweredTwice = false;
        Open();
    }
    // Refused before any command: nothing to tell the unit.
    if (address & 0x3FF)
        return SetError(ERR_INVALID_PAGE, false);
    if (!m_pCan)
        return SetError(ERR_CONFIG, false);
    if (protectBootloader && memoryBank == 0 && address >= 0x400 && address <= 0x13FF)
        return SetError(ERR_PROTECTED, false);
    int pageSize = m_ProcessorTypes[m_nProcessorType].GetPageByteSize();
    m_nTarget = (BYTE)memoryBank;
    BYTE checksum = 0;
    for (int i = 0; i < pageSize; ++i)
        checksum = (BYTE)(checksum + data[i]);
    if (pageNumber <= 1 && !CheckLogicAddress())
        return false;
    if (leaveOs) {
        if (!SendCommand(kLeave))
            return SetError(ERR_LEAVE_OS, true);
        // Leaving clears the target; without it again the page would go to
        // memory bank 0, the unit's operating system.
        m_nTarget = (BYTE)memoryBank;
    }
    Sleep(50);
    if (!SendProgId())
        return SetError(ERR_TARGET, true);
    Sleep(10);
    if (!I_OpenPageAccess(address, '|', ERR_WRITE_ACCESS, 50))
        return false;
    // Two units at one ProgID both answer the write access, and both would
    // take the page: at the first page of a transfer a second answer is
    // awaited for as long as an information answer, before any data go.
    // The serial line reaches one unit only.
    if (pageNumber <= 1 && !m_bUartMode && I_SecondSingleAnswer(INFO_ANSWER_MS)) {
        m_bAnsweredTwice = true;
        return SetError(ERR_UNEXPECTED_ANSWER, true);
    }
    if (m_bWindowShown && m_bLogging) {
        CString line;
        line.Format(L"Write: 0x%.2x%04x", memoryBank, address);
        LogOutput(line);
    }
    for (int i = 0; i < pageSize; ++i) {
        // A write the line refused has reported error 20 and closed the
        // link: waiting for the checksum would only replace that code.
        if (!SendCommand(data[i]) && !m_pCan)
            return false;
    }
    bool ok = WaitForChecksum(checksum, 5000, true) && WaitForAck();
    if (pageNumber < pageCount) {
        if (ok)
            return true;
        Close();
        return false;
    }
    BYTE command = finishCommand ? finishCommand : finish ? I_FinishingCommand(fullAddress, address) : 0;
    if (command) {
        if (ok) {
            if (command == kLeave) {
                // The unit leaves for its boot loader and answers nothing.
                SendCommand(kLeave);
            } else {
                SendCommandAck(command);
                ok = WaitForAck();
            }
        }
        if (ok || finish) {
            Sleep(50);
            SendCommand(kLeave);
            Sleep(50);
            SendCommand(kLeave);
            Sleep(50);
        }
    }
    Close();
    if (ok)
        return SetError(ERR_OK, false);
    return false;
}

bool CBusCom::WriteSerialNumber(DWORD value)
{
    Open();
    if (!m_pCan)
        return SetError(ERR_CONFIG, false);
    struct Half
    {
        BYTE code;
        WORD value;
    } halves[] = {{6, (WORD)(value & 0xFFFF)}, {5, (WORD)(value >> 16)}};
    bool ok = true;
    for (const Half& h : halves) {
        m_Ring.Reset();
        BYTE frame[8] = {0xFF, '8', h.code, (BYTE)(h.value >> 8), (BYTE)(h.value & 0xFF),
                         m_Protocol.Guard[1], m_Protocol.Guard[2], m_Protocol.Guard[3]};
        bool sent;
        if (m_bUartMode) {
            I_DropLine(0); // bytes before the request answer no part of it
            sent = true;
            for (int i = 1; i <= 4 && sent; ++i)
                sent = m_Serial.GetOpen() && WriteUart(frame[i]);
        } else {
            I_Asked('8', h.code, 0, true);
            m_TxMessage.SetData(frame);
            m_TxMessage.Length = 8;
            sent = I_SendToAdapter(m_TxMessage);
        }
        I_Expect('8', h.code);
        if (!sent || I_ReceiveBytes(2, 200, 2)) {
            SetError(sent && m_bWrongAnswer ? ERR_UNEXPECTED_ANSWER : ERR_READPAGE_TIMEOUT, true);
            Close();
            return false;
        }
        WORD answer = (WORD)(PopByte() << 8);
        answer = (WORD)(answer | PopByte());
        ok = ok && answer == h.value;
    }
    Close();
    return ok;
}

// One question for an information value: up to five sends while no
// answer comes within 50 ms. An answer of no question ends it (wrong).
bool CBusCom::I_AskInfo(BYTE code, BYTE subIndex, DWORD& value, bool& wrong)
{
    wrong = false;
    ++m_nQuestionSerial;
    for (int attempt = 0; attempt < 5; ++attempt) {
        BYTE frame[8] = {0xFF, '8', code, subIndex, 0, m_Protocol.Guard[1], m_Protocol.Guard[2], m_Protocol.Guard[3]};
        m_Ring.Reset();
        I_Asked('8', code, subIndex, false);
        m_TxMessage.SetData(frame);
        m_TxMessage.Length = 8;
        if (!I_SendToAdapter(m_TxMessage))
            return false;
        I_Expect('8', code);
        if (I_ReceiveBytes(2, INFO_ANSWER_MS, 2)) {
            if (m_bWrongAnswer) {
                wrong = true;
                return false;
            }
            continue;
        }
        value = (DWORD)PopByte() << 8;
        value |= PopByte();
        return true;
    }
    return false;
}

bool CBusCom::I_ReadInfoValue(BYTE code, BYTE subIndex, DWORD& value)
{
    bool wrong = false;
    bool ok = I_AskInfo(code, subIndex, value, wrong);
    if (wrong)
        m_bInfoWrong = true;
    return ok;
}

DWORD CBusCom::ReadInfoWord(int index)
{
    m_bInfoWrong = false;
    // The serial boot loader's protocol has no information request: over
    // the line nothing is asked, and the unit is described by its pages.
    if (index < 0 || index > 21 || !m_pCan || m_bUartMode)
        return (DWORD)-1;
    BYTE first, second = 0, sub = 0;
    switch (index) {
    case 0: first = 0; break;
    case 1: first = 1; break;
    case 2: first = 2; break;
    case 3: first = 3; second = 4; break;
    case 4: first = 7; break;
    case 5: first = 8; break;
    case 18: first = 9; break;
    case 19: first = 11; second = 12; break;
    case 20: first = 13; second = 14; break;
    case 21: first = 15; second = 16; break;
    default: first = 10; sub = (BYTE)(index - 6); break;
    }
    DWORD high = 0;
    if (!I_ReadInfoValue(first, sub, high))
        return (DWORD)-1;
    if (!second)
        return high;
    DWORD low = 0;
    if (!I_ReadInfoValue(second, sub, low))
        return (DWORD)-1;
    return (high << 16) | low;
}

ECU_INFO CBusCom::ReadEcuInfo(ECU_INFO& info)
{
    info.Reset();
    m_nFailedInfoWords = 0;
    m_bAnsweredTwice = false;
    Open();
    bool wrong = false;
    // Each word is read once; a failed one is marked. An answer that
    // belongs to no question ends the reading: the record stays invalid.
    auto word = [this, &wrong](int index) {
        if (wrong)
            return (DWORD)-1;
        DWORD w = ReadInfoWord(index);
        if (w == (DWORD)-1)
            m_nFailedInfoWords |= 1ul << index;
        wrong = m_bInfoWrong;
        return w;
    };
    DWORD w0 = word(0);
    if (w0 != (DWORD)-1) {
        info.nWord0 = w0;
        info.nWord1 = word(1);
        info.nWord2 = word(2);
        info.bHighMemory = word(18) != 0 ? 1 : 0;
        info.nBootloaderVersion = word(4);
        info.nSerialNumber = word(3);
        info.nMemoryBanks = (word(5) >> 8) & 0xFF;
        DWORD* ranges[12] = {&info.nOsFirst,      &info.nOsLast,      &info.nLogicFirst,      &info.nLogicLast,
                             &info.nCanFirst,     &info.nCanLast,     &info.nCEepromFirst,    &info.nCEepromLast,
                             &info.nUEepromFirst, &info.nUEepromLast, &info.nBootloaderFirst, &info.nBootloaderLast};
        // The range words share one request code, and their answers do not
        // name the word: a late or repeated answer of one range word would
        // read as the next one. They count when a second reading in the
        // opposite order gives the same values (a late answer then stands
        // for the word after, not the word before); else they fail.
        DWORD values[12];
        bool same = false;
        for (int round = 0; round < 2 && !same && !wrong; ++round) {
            for (int i = 0; i < 12; ++i)
                values[i] = ReadInfoWord(6 + i);
            same = true;
            for (int i = 11; i >= 0 && same; --i)
                same = ReadInfoWord(6 + i) == values[i];
            wrong = m_bInfoWrong;
        }
        for (int i = 0; i < 12; ++i) {
            DWORD w = same ? values[i] : (DWORD)-1;
            if (w == (DWORD)-1)
                m_nFailedInfoWords |= 1ul << (6 + i);
            *ranges[i] = (i % 2 == 0) ? w * 256 : w * 256 + 0x3FF;
        }
        info.nOperatingMinutes = word(19);
        info.nStarts = word(20);
        info.nLogicVersion = word(21);
        info.bValid = 1;
        info.bReadInfoWords = 1;
        // A second unit's answer to the last question comes after it.
        if (!wrong)
            I_ListenForSecondAnswers(INFO_ANSWER_MS);
    }
    if (wrong) {
        info.Reset();
        m_nFailedInfoWords = 0x3FFFFF;
        SetError(ERR_UNEXPECTED_ANSWER, false);
        m_LastEcuInfo = info;
        return info;
    }
    Close();
    if (!info.bValid) {
        BYTE* page = GetPageBuffer();
        Open();
        if (!m_pCan) {
            SetError(ERR_CONFIG, false);
        } else if (ReadPage(0xA800, page, 0)) {
            Close();
            SetError(ERR_OK, false);
            info.nWord0 = (DWORD)(page[0x7F8] | (page[0x7F9] << 8));
            info.nWord2 = (DWORD)(page[0x7F0] | (page[0x7F1] << 8));
            if (ReadMemory(0x5800, page, 0)) {
                info.nWord1 = (DWORD)(page[0x7F8] | (page[0x7F9] << 8));
                info.bValid = 1;
            }
        }
    }
    m_LastEcuInfo = info;
    return info;
}

bool CBusCom::OpenUart()
{
    CloseUart();
    int port = m_nUartPort;
    if (m_pSettings) {
        int p = m_pSettings->Get(L"UART_Port").GetInt();
        if (p > 0)
            port = p;
    }
    if (port <= 0 || port > 255 || !m_Serial.Open((BYTE)port, 38400, 8, 1))
        return false; // the first command reports that the line is not there
    LogOutput(L"UART: Channel open");
    m_Serial.ClearRxBuffer();
    m_Serial.ClearTxBuffer();
    m_Line.clear();
    // Wake the programming box. It answers FB, FC and, after the release
    // sequence, 7D on its own: those bytes are awaited, never written.
    bool ok = WriteUart(0xFF);
    if (ok) {
        Sleep(50);
        ok = WriteUart(0xFE);
    }
    auto ack = [this](BYTE b) {
        m_nLastCommand = b;
        m_Ring.Reset();
        I_Expect(0);
        if (Receive(m_nAnswerTimeout, 3))
            return false;
        return PopByte() == b;
    };
    ok = ok && ack(0xFB);
    if (ok) {
        Sleep(1000);
        ok = ack(0xFC);
    }
    if (ok) {
        ok = WriteUart(0x7E);
        Sleep(200);
        for (int i = 0; i < 4 && ok; ++i)
            ok = m_Serial.Send(&m_Protocol.BoxRelease[i], 1);
        Sleep(200);
    }
    ok = ok && ack(0x7D);
    if (!ok) {
        CloseUart();
        return false;
    }
    LogOutput(L"UART: (Linkpod) Ready");
    return true;
}

void CBusCom::CloseUart()
{
    m_Line.clear();
    if (!m_Serial.GetOpen())
        return;
    m_Serial.Close();
    LogOutput(L"UART: Channel closed");
}

bool CBusCom::WriteUart(BYTE value)
{
    if (!m_Serial.GetOpen() || !m_Serial.Send(&value, 1)) {
        SetError(ERR_UART_SEND, false);
        return false;
    }
    return true;
}
