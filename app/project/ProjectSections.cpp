#include "ProjectSections.h"
#include "SymbolContainer.h"

void CProjectSections::Clear()
{
    for (INT_PTR i = 0; i < symbols.GetSize(); ++i)
        delete symbols[i];
    for (INT_PTR i = 0; i < portFlags.GetSize(); ++i)
        delete portFlags[i];
    for (int i = 0; i < j1939.PGNs.GetSize(); ++i)
        delete j1939.PGNs[i];
    symbols.RemoveAll();
    localIds.RemoveAll();
    placements.RemoveAll();
    portFlags.RemoveAll();
    j1939.PGNs.RemoveAll();
}

bool CProjectSections::Save(CProjectFile& file)
{
    return file.WriteProjectInfo(info) && file.WriteHistory(history) && file.WriteConfig(config) &&
           file.WriteCanMessages(messages) && file.WriteCanOpen(canOpen) &&
           file.WriteSymbols(symbols, localIds, placements, portFlags) && file.WriteWires(wires) &&
           file.WriteJ1939(j1939);
}

bool CProjectSections::Load(CProjectFile& file, bool withHistory)
{
    Clear();
    return file.ReadProjectInfo(info) && (!withHistory || file.ReadHistory(history)) && file.ReadConfig(config) &&
           file.ReadCanMessages(messages) && file.ReadCanOpen(canOpen) &&
           file.ReadSymbols(symbols, localIds, placements, portFlags) && file.ReadWires(wires) &&
           file.ReadJ1939(j1939);
}
