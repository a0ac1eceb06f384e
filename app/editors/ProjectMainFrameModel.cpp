/*
 * Keeps the sheet of a project as parallel arrays in m_Project (symbols, local ids, placements,
 * port flags), where one index means one symbol, and wires that name their symbols by local id and
 * port name. AddSymbol and DeleteSymbol change the arrays in step and rebuild m_SymbolIndex, the
 * view handed to the code generation. TakeSnapshot puts a copy of the sheet on a bounded undo
 * stack, and RestoreSnapshot moves the newest one back. The index holds pointers into the arrays,
 * so it has to be rebuilt or emptied whenever they change.
 */
#include "ProjectMainFrameModel.h"

CProjectMainFrameModel::CProjectMainFrameModel()
    : m_pSheet(nullptr), m_pOutput(nullptr), m_bLoaded(false), m_bModified(false), m_bCompiled(false), m_nGlobalProgId(254)
{
}

CProjectMainFrameModel::~CProjectMainFrameModel()
{
    ClearSnapshots();
}

// Takes over info.symbol and info.portFlags, which are deleted later with the sheet; the placement
// is copied. A null symbol adds nothing. The LocalID is stored unchecked, and wires find the
// symbol by it, so it must be unique; NextLocalId gives a free one.
void CProjectMainFrameModel::AddSymbol(CProjectFile::SYMBOLINFO info)
{
    if (!info.symbol)
        return;
    CProjectFile::PORTNEGATIONS* flags = info.portFlags;
    if (!flags) {
        flags = new CProjectFile::PORTNEGATIONS;
        // Two passes put the inputs before the outputs whatever their order in m_Ports: output Q,
        // input A, input B gives the entries A, B, Q. Ports of another kind get no entry.
        for (int pass = 0; pass < 2; ++pass) {
            int kind = pass == 0 ? CSymbolContainer::KIND_IN : CSymbolContainer::KIND_OUT;
            for (int i = 0; i < info.symbol->m_Ports.GetSize(); ++i) {
                const CSymbolContainer::PORTVAR& port = info.symbol->m_Ports[i];
                if (port.Kind != kind)
                    continue;
                auto* entry = new CProjectFile::PORTNEGATION;
                entry->IsInput = pass == 0;
                entry->Name = port.Name;
                flags->Add(entry);
            }
        }
    }
    // Without a placement a default one is stored, so that the four arrays keep the same length.
    CProjectFile::SYMBOLPAGEREF placement;
    if (info.placement)
        placement = *info.placement;
    m_Project.symbols.Add(info.symbol);
    m_Project.localIds.Add(info.LocalID);
    m_Project.placements.Add(placement);
    m_Project.portFlags.Add(flags);
    RebuildSymbolIndex();
}

// Each entry points at an element of m_Project.placements, which adding or removing elements can
// move, so pointers from an earlier index must not be kept across such a change.
void CProjectMainFrameModel::RebuildSymbolIndex()
{
    m_SymbolIndex.RemoveAll();
    for (INT_PTR i = 0; i < m_Project.symbols.GetSize(); ++i) {
        CProjectFile::SYMBOLINFO entry;
        entry.symbol = m_Project.symbols[i];
        entry.LocalID = m_Project.localIds[i];
        entry.placement = &m_Project.placements[i];
        entry.portFlags = m_Project.portFlags[i];
        entry.ExecutionPosition = -1;
        // The id in the array is the one that counts; the symbol's own copy is brought into line
        // with it here.
        if (entry.symbol)
            entry.symbol->SetLocalID(entry.LocalID);
        m_SymbolIndex.Add(entry);
    }
}

// Gaps are not filled: with FIRST_LOCAL_ID or higher ids n and n + 4 in use, the result is n + 5.
// An empty sheet gives FIRST_LOCAL_ID. Once the symbol with the largest id is deleted, its id is
// given out again.
int CProjectMainFrameModel::NextLocalId() const
{
    int largest = FIRST_LOCAL_ID - 1;
    for (INT_PTR i = 0; i < m_Project.localIds.GetSize(); ++i)
        largest = std::max(largest, m_Project.localIds[i]);
    return largest + 1;
}

// Releases the wire ends that sit on the symbol's ports. A released end keeps a free point at the
// port's centre, loses its port name and gets the symbol id 0, which marks it as unattached. It
// must run while the index still leads to the symbol and its id.
void CProjectMainFrameModel::DetachSymbolWires(int index)
{
    CSymbolContainer* symbol = m_Project.symbols[index];
    int localId = m_Project.localIds[index];
    CNoxArray<CSymbolContainer::PORTRECTINFO> ports;
    // An attached sheet supplies the port rectangles; without one the symbol's own list serves.
    if (m_pSheet)
        m_pSheet->GetPortRects(index, ports);
    else if (symbol)
        for (int i = 0; i < symbol->m_PortRects.GetSize(); ++i)
            ports.Add(symbol->m_PortRects[i]);
    CProjectFile::WIRELIST& wires = m_Project.wires;
    for (int p = ports.GetSize() - 1; p >= 0; --p) {
        const CSymbolContainer::PORTRECTINFO& port = ports[p];
        // Whole-number division: a rectangle from left 10 to right 21 has its centre at x = 15.
        POINT centre = {(port.Rect.left + port.Rect.right) / 2, (port.Rect.top + port.Rect.bottom) / 2};
        // Runs backwards, so that removing wire w does not shift the wires still to be looked at.
        for (INT_PTR w = wires.GetSize() - 1; w >= 0; --w) {
            CProjectFile::WIREDATA& wire = wires[w];
            if (port.IsInput && wire.EndSymbolLID == localId && wire.InName == port.Name) {
                wire.EndPoint = centre;
                wire.InName.Empty();
                wire.EndSymbolLID = 0;
            } else if (!port.IsInput && wire.StartSymbolLID == localId && wire.OutName == port.Name) {
                wire.StartPoint = centre;
                wire.OutName.Empty();
                wire.StartSymbolLID = 0;
            } else {
                continue;
            }
            // A wire from an output back to an input of the same symbol loses one end at each of
            // the two ports and is removed at the second. A wire with one end on another symbol
            // stays.
            if (wire.StartSymbolLID == 0 && wire.EndSymbolLID == 0)
                wires.RemoveAt(w);
        }
    }
}

void CProjectMainFrameModel::I_DeleteAt(int index)
{
    // The wires come first because releasing them reads the symbol and its id, which the next
    // steps delete and remove.
    DetachSymbolWires(index);
    delete m_Project.symbols[index];
    delete m_Project.portFlags[index];
    m_Project.symbols.RemoveAt(index);
    m_Project.placements.RemoveAt(index);
    m_Project.localIds.RemoveAt(index);
    m_Project.portFlags.RemoveAt(index);
    RebuildSymbolIndex();
}

void CProjectMainFrameModel::DeleteSymbol(int index, bool withPartner)
{
    int first = -1, second = -1;
    if (withPartner && m_pSheet && m_pSheet->GetPageRefPair(index, first, second) && first >= 0 && second >= 0 &&
        first != second) {
        // The higher index goes first so that the lower one stays valid: for the pair 3 and 7,
        // deleting 7 leaves 3 in place, while deleting 3 would move 7 to 6.
        I_DeleteAt(std::max(first, second));
        index = std::min(first, second);
    }
    I_DeleteAt(index);
}

// Leaves m_SymbolIndex pointing at freed objects, so the caller has to empty it, as ClearProject
// does, or rebuild it, as RestoreSnapshot does.
void CProjectMainFrameModel::I_FreeSheet()
{
    for (INT_PTR i = 0; i < m_Project.symbols.GetSize(); ++i)
        delete m_Project.symbols[i];
    for (INT_PTR i = 0; i < m_Project.portFlags.GetSize(); ++i)
        delete m_Project.portFlags[i];
    m_Project.symbols.RemoveAll();
    m_Project.localIds.RemoveAll();
    m_Project.placements.RemoveAll();
    m_Project.portFlags.RemoveAll();
    m_Project.wires.RemoveAll();
}

void CProjectMainFrameModel::ClearProject()
{
    CProjectFile::PROJECTINFO& info = m_Project.info;
    info.Version = 0;
    info.Name.Empty();
    info.Info.Empty();
    info.Date.SetDate(1900, 0, 0);
    info.Pages.RemoveAll();
    CProjectFile::PROJECTHISTORY& history = m_Project.history;
    history.Loaded = false;
    history.Name.RemoveAll();
    history.Version.RemoveAll();
    history.Date.RemoveAll();
    history.ChangeName.RemoveAll();
    m_Project.config.Reset();
    m_Project.messages.Reset();
    m_Project.canOpen.Reset();
    CProjectFile::SAEJ1939& j1939 = m_Project.j1939;
    j1939.ArbitraryAddressCompatible = false;
    j1939.IndustryGroup = j1939.VehicleSystemInstance = j1939.VehicleSystem = j1939.Reserved = 0;
    j1939.Function = j1939.FunctionInstance = j1939.ECU_Instance = 0;
    j1939.ManufacturerCode = 0;
    j1939.IdentifyNumber = 0;
    j1939.StartAddress = 0;
    // The list holds plain pointers to PGN objects owned by the project, so they are deleted
    // before it is emptied.
    for (int i = 0; i < j1939.PGNs.GetSize(); ++i)
        delete j1939.PGNs[i];
    j1939.PGNs.RemoveAll();
    I_FreeSheet();
    ClearSnapshots();
    m_SymbolIndex.RemoveAll();
    m_Project.wires.RemoveAll();
}

void CProjectMainFrameModel::RemoveForeignBusSymbols()
{
    CString bus;
    // ProgInterface 0 decides before CanProtocol is looked at, so CAN and J1939 symbols both go
    // then. With CanProtocol 2 the CAN_MSG and CAN_CTRL symbols go and J1939_MSG stays. An
    // unlisted protocol leaves the sheet untouched.
    if (m_Project.config.ProgInterface == 0)
        bus = L"UART";
    else if (m_Project.config.CanProtocol == 0)
        bus = L"CAN";
    else if (m_Project.config.CanProtocol == 1)
        bus = L"CANOPEN";
    else if (m_Project.config.CanProtocol == 2)
        bus = L"J1939";
    else
        return;
    bool deleted = false;
    // Runs backwards because a deletion moves the later symbols down by one; without the partner
    // exactly one symbol goes, so i - 1 is still the next to check.
    for (INT_PTR i = m_Project.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* symbol = m_Project.symbols[i];
        CString kind = symbol ? symbol->GetBusKind() : CString();
        CString symbolBus;
        if (kind == L"CAN_MSG" || kind == L"CAN_CTRL")
            symbolBus = L"CAN";
        else if (kind == L"J1939_MSG")
            symbolBus = L"J1939";
        // The kinds without a bus of their own stay.
        if (symbolBus.IsEmpty() || symbolBus == bus)
            continue;
        DeleteSymbol((int)i, false);
        deleted = true;
    }
    // An undo step would bring back symbols whose bus items are gone.
    if (deleted)
        ClearSnapshots();
    RebuildSymbolIndex();
}

// One property with the description TEMPLATE is enough to remove a symbol. The undo steps go only
// when something was deleted, as they could bring the templates back; the result tells the caller
// whether that happened.
bool CProjectMainFrameModel::RemoveTemplateSymbols()
{
    bool deleted = false;
    for (INT_PTR i = m_Project.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* symbol = m_Project.symbols[i];
        bool isTemplate = false;
        for (int p = 0; symbol && p < symbol->m_Properties.GetSize(); ++p)
            isTemplate = isTemplate || symbol->m_Properties[p].Desc == L"TEMPLATE";
        if (!isTemplate)
            continue;
        DeleteSymbol((int)i, false);
        deleted = true;
    }
    if (deleted)
        ClearSnapshots();
    RebuildSymbolIndex();
    return deleted;
}

// An empty path marks the project as not compiled. Taking or restoring a snapshot clears only the
// flag and leaves the path.
void CProjectMainFrameModel::SetCompiledLogicFile(CString path)
{
    m_strCompiledFile = path;
    m_bCompiled = !path.IsEmpty();
}

// ---- undo ------------------------------------------------------------------

void CProjectMainFrameModel::TakeSnapshot()
{
    // Has to be called before the edit, as it stores the sheet as it stands. The edit is counted
    // at once: the project is modified and the compiled logic out of date.
    m_bModified = true;
    m_bCompiled = false;
    SNAPSHOT* snapshot = new SNAPSHOT;
    for (INT_PTR i = 0; i < m_Project.placements.GetSize(); ++i)
        snapshot->PageRefs.Add(m_Project.placements[i]);
    for (INT_PTR i = 0; i < m_Project.symbols.GetSize(); ++i) {
        CSymbolContainer* copy = new CSymbolContainer;
        copy->Copy(*m_Project.symbols[i]);
        snapshot->Symbols.Add(copy);
        snapshot->LocalIds.Add(m_Project.localIds[i]);
        // A symbol without flags gets an empty list here, so a restored sheet has a list for each
        // symbol.
        auto* flags = new CProjectFile::PORTNEGATIONS;
        if (CProjectFile::PORTNEGATIONS* source = m_Project.portFlags[i])
            for (INT_PTR f = 0; f < source->GetSize(); ++f)
                flags->Add(new CProjectFile::PORTNEGATION(*source->GetAt(f)));
        snapshot->PortNegations.Add(flags);
    }
    for (INT_PTR i = 0; i < m_Project.wires.GetSize(); ++i)
        snapshot->Wires.Add(m_Project.wires[i]);
    // The oldest step is dropped to make room, so the stack never holds more than MAX_SNAPSHOTS
    // including the new one.
    while (m_Snapshots.GetSize() >= MAX_SNAPSHOTS) {
        FreeSnapshot(m_Snapshots[0]);
        m_Snapshots.RemoveAt(0);
    }
    m_Snapshots.Add(snapshot);
}

bool CProjectMainFrameModel::RestoreSnapshot()
{
    if (m_Snapshots.GetSize() == 0)
        return false;
    int last = m_Snapshots.GetSize() - 1;
    SNAPSHOT* snapshot = m_Snapshots[last];
    // The current symbols are deleted, not kept for a redo; pointers to them are invalid from here
    // on.
    I_FreeSheet();
    for (INT_PTR i = 0; i < snapshot->PageRefs.GetSize(); ++i)
        m_Project.placements.Add(snapshot->PageRefs[i]);
    for (INT_PTR i = 0; i < snapshot->Symbols.GetSize(); ++i) {
        // Handed over, not copied (the snapshot goes with this restore): the
        // snapshot's entries go null.
        m_Project.symbols.Add(snapshot->Symbols[i]);
        snapshot->Symbols[i] = nullptr;
        m_Project.localIds.Add(snapshot->LocalIds[i]);
        m_Project.portFlags.Add(snapshot->PortNegations[i]);
        snapshot->PortNegations[i] = nullptr;
    }
    for (INT_PTR i = 0; i < snapshot->Wires.GetSize(); ++i)
        m_Project.wires.Add(snapshot->Wires[i]);
    // Frees just the container and its lists, since the entries handed over are null and deleting
    // null does nothing.
    FreeSnapshot(snapshot);
    m_Snapshots.RemoveAt(last);
    RebuildSymbolIndex();
    m_bModified = true;
    m_bCompiled = false;
    return true;
}

void CProjectMainFrameModel::FreeSnapshot(SNAPSHOT* snapshot)
{
    if (!snapshot)
        return;
    for (INT_PTR i = 0; i < snapshot->Symbols.GetSize(); ++i)
        delete snapshot->Symbols[i];
    for (INT_PTR i = 0; i < snapshot->PortNegations.GetSize(); ++i)
        delete snapshot->PortNegations[i];
    delete snapshot;
}

void CProjectMainFrameModel::ClearSnapshots()
{
    while (m_Snapshots.GetSize() > 0) {
        FreeSnapshot(m_Snapshots[0]);
        m_Snapshots.RemoveAt(0);
    }
}

// ---- code generation -------------------------------------------------------

void CProjectMainFrameModel::I_PrepareContext(CProjectFile::CODEGEN_CONTEXT& context)
{
    context.m_nNodeId = m_nGlobalProgId;
    context.m_pJ1939 = &m_Project.j1939;
    context.m_ReadEcuInfo = m_ReadEcuInfo;
    // The callback captures the sink pointer rather than the model: a later change of m_pOutput
    // does not reach this context, and the sink must live as long as the context may raise alerts.
    // Without a sink the alerts are dropped.
    IOutputSink* output = m_pOutput;
    context.m_Alert = [output](const CString& text) {
        if (output)
            output->AddLine(text);
    };
}

// Works on a separate string, so a failed generation leaves out empty instead of half filled; the
// caller recognises failure by that. The returned reference is out itself.
CString& CProjectMainFrameModel::GenerateLogicCode(CString& out)
{
    out.Empty();
    CProjectFile::CODEGEN_CONTEXT context;
    I_PrepareContext(context);
    CString code;
    if (context.GenerateLogicCode(&m_Project.config, &m_Project.j1939, &m_SymbolIndex, &m_Project.messages,
                                  &m_Project.canOpen, &m_Project.wires, code))
        out = code;
    return out;
}

bool CProjectMainFrameModel::GenerateCanConfig(DATAPAGE* pages, int, int)
{
    // The CAN variable ids come from the placed symbols, as the logic
    // generation collects them.
    CProjectFile::CODEGEN_CONTEXT context;
    I_PrepareContext(context);
    // Must come before the generation: the context is new on each call and carries over nothing
    // that GenerateLogicCode collected.
    context.CollectCanVarIds(&m_SymbolIndex);
    return context.GenerateCanConfig(&m_Project.config, &m_Project.canOpen, &m_Project.messages, pages);
}
