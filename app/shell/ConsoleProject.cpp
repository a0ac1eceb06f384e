#include "ConsoleProject.h"
#include "SymbolContainer.h"

bool CConsoleProject::Open(CString path)
{
    Close();
    return m_File.Open(path, true);
}

bool CConsoleProject::ReadSections(CONSOLECONFIG& config)
{
    m_bRead = false;
    m_Records.RemoveAll();
    if (!m_File.GetDBOpen() || !m_Sections.Load(m_File, false))
        return false;
    // One entry per placed symbol in each of the four lists; a damaged file
    // whose lists differ cannot be generated.
    INT_PTR n = m_Sections.symbols.GetSize();
    if (m_Sections.localIds.GetSize() != n || m_Sections.placements.GetSize() != n ||
        m_Sections.portFlags.GetSize() != n)
        return false;
    const CProjectFile::PROJECTCONFIG& c = m_Sections.config;
    config.nProgInterface = c.ProgInterface;
    config.nProgId = c.ProgId;
    config.nMemoryLayout = c.MemoryLayout;
    config.nCanProtocol = c.CanProtocol;
    for (INT_PTR i = 0; i < n; ++i) {
        CProjectFile::SYMBOLINFO record;
        record.symbol = m_Sections.symbols[i];
        record.symbol->SetLocalID(m_Sections.localIds[i]);
        record.LocalID = m_Sections.localIds[i];
        record.placement = &m_Sections.placements[i];
        record.portFlags = m_Sections.portFlags[i];
        m_Records.Add(record);
    }
    m_bRead = true;
    return true;
}

void CConsoleProject::AttachEcuInfo(CProjectFile::CODEGEN_CONTEXT& context, const ECU_INFO& record)
{
    // The generator asks with a record of its own to fill.
    context.m_ReadEcuInfo = [record](ECU_INFO* target) {
        if (target)
            *target = record;
        return target;
    };
}

CString CConsoleProject::GenerateCode(const CONSOLE_ECUINFO& ecu, DATAPAGE canPages[2], CStringArray& alerts)
{
    if (!m_bRead)
        return CString();
    CProjectFile::CODEGEN_CONTEXT context;
    AttachEcuInfo(context, ecu.record);
    // "$NODEID" values take the unit's node, the project's ProgID.
    context.m_nNodeId = m_Sections.config.ProgId;
    context.m_Alert = [&alerts](const CString& text) { alerts.Add(text); };
    CString code;
    if (!context.GenerateLogicCode(&m_Sections.config, &m_Sections.j1939, &m_Records, &m_Sections.messages,
                                   &m_Sections.canOpen, &m_Sections.wires, code))
        return CString();
    // Programming over CAN also flashes the bus set-up, generated on the
    // same context (it needs the CAN ids the logic generation collected).
    if (m_Sections.config.ProgInterface == 2 &&
        !context.GenerateCanConfig(&m_Sections.config, &m_Sections.canOpen, &m_Sections.messages, canPages))
        return CString();
    return code;
}

void CConsoleProject::Close()
{
    m_bRead = false;
    m_Records.RemoveAll();
    m_Sections.Clear();
    m_File.Close();
}
