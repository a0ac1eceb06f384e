/*
 * Gives a console run its connection to the unit: an adapter made on demand and a bus link that
 * borrows it through a raw pointer. OpenAdapter has to succeed before ReadEcuInfo or WritePages,
 * which otherwise reach no unit. SetConfig fills the configuration the link works with, and
 * CloseAdapter deletes the adapter, so the next OpenAdapter starts with a new one.
 */
#include "ConsoleLink.h"

CConsoleLink::CConsoleLink()
{
    InitProcessorTypes(m_ProcessorTypes);
    // The link keeps a pointer to this object's configuration, so what SetConfig writes later
    // reaches it without being handed over again.
    m_Link.m_pCallerConfig = &m_Config;
    m_Link.m_bWindowShown = false;
}

CConsoleLink::~CConsoleLink()
{
    CloseAdapter();
}

CCanComunication& CConsoleLink::I_Adapter()
{
    if (!m_pAdapter) {
        m_pAdapter.reset(new CCanComunication(CString()));
        // The path is kept in this object because CloseAdapter deletes the adapter that was told
        // it.
        m_pAdapter->SetLibraryPath(m_strLibraryPath);
    }
    return *m_pAdapter;
}

void CConsoleLink::SetLibraryPath(CString path)
{
    m_strLibraryPath = path;
    I_Adapter().SetLibraryPath(path);
}

bool CConsoleLink::OpenAdapter()
{
    CCanComunication& adapter = I_Adapter();
    m_Link.m_pCallerCan = &adapter;
    return adapter.GetOpen() || adapter.Open(CCanComunication::PCAN_USB);
}

void CConsoleLink::CloseAdapter()
{
    // Cleared before the adapter is deleted, so the link holds no dangling pointer.
    m_Link.m_pCallerCan = nullptr;
    if (m_pAdapter) {
        m_pAdapter->Close();
        m_pAdapter.reset();
    }
}

void CConsoleLink::SetConfig(const CONSOLECONFIG& config)
{
    m_Config.ProgInterface = config.nProgInterface;
    m_Config.ProgId = config.nProgId;
    m_Config.MemoryLayout = config.nMemoryLayout;
    m_Config.CanProtocol = config.nCanProtocol;
    // The console run addresses the unit by the configuration's ProgID.
    m_Link.m_nTargetProgId = -1;
    m_Link.m_nTargetProgId2 = -1;
}

CONSOLE_ECUINFO CConsoleLink::ReadEcuInfo()
{
    CONSOLE_ECUINFO result;
    // A closed adapter reaches no unit: the record stays invalid and the
    // default addresses apply.
    if (!m_pAdapter || !m_pAdapter->GetOpen())
        return result;
    m_Link.m_pCallerCan = m_pAdapter.get();
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    result.record = info;
    // Only the information words tell the unit's ranges, and only words
    // that were answered: the logic range (words 8, 9) and the CAN range
    // (words 10, 11) choose the pages written.
    const DWORD rangeWords = (1ul << 8) | (1ul << 9) | (1ul << 10) | (1ul << 11);
    // If word 9 went unanswered, its bit 0x200 lies in the mask 0xF00 and the ranges don't count;
    // a failed word 3 changes nothing here. The record keeps what was read in either case.
    result.bValid = info.bValid && info.bReadInfoWords && (m_Link.GetFailedInfoWords() & rangeWords) == 0;
    if (result.bValid) {
        result.nLogicRangeEnd = info.nLogicLast;
        result.nCanRangeStart = info.nCanFirst;
        result.nCanRangeEnd = info.nCanLast;
    }
    return result;
}

const PROCESORTYPE& CConsoleLink::GetProcessorType(int index)
{
    if (index < 0 || index >= m_ProcessorTypes.GetSize())
        index = PROCESORTYPE_DEFAULT;
    return m_ProcessorTypes[index];
}

bool CConsoleLink::WritePages(int address, BYTE* data, bool finish, BYTE finishCommand, int pageNumber,
                              int pageCount, bool leaveOs, int memoryBank, bool protectBootloader)
{
    if (!m_pAdapter || !m_pAdapter->GetOpen()) {
        // Leaves the reason on the link, where GetErrorCode and GetErrorText fetch it.
        m_Link.SetError(CBusCom::ERR_NO_TRANSCEIVER, false);
        return false;
    }
    m_Link.m_pCallerCan = m_pAdapter.get();
    return m_Link.WritePages(address, data, finish, finishCommand, pageNumber, pageCount, leaveOs, memoryBank,
                             protectBootloader);
}

int CConsoleLink::GetErrorCode()
{
    return m_Link.GetErrorCode();
}

CString CConsoleLink::GetErrorText()
{
    return m_Link.GetErrorText();
}

bool CConsoleLink::AnsweredTwice()
{
    return m_Link.AnsweredTwice();
}
