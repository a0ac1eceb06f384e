// Test-only helper of the editors', the bus configuration's and the main
// window's tests: the demo project file as the project window saves it.
#pragma once
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "SymbolContainer.h"
#include <gtest/gtest.h>

namespace edtest {

// A project as the project window saves it: a counter feeding a lamp,
// programmed over CAN at node 5.
inline void WriteDemoProject(const CString& path, int progId = 5, int memoryLayout = 1,
                             const wchar_t* lampBody = L"Lit = In > 100;")
{
    CProjectSections s;
    s.info.Name = L"Demo";
    s.config.ProgInterface = 2;
    s.config.ProgId = progId;
    s.config.CanProtocol = 0;
    s.config.MemoryLayout = memoryLayout;
    struct
    {
        int lid;
        const wchar_t* name;
        const wchar_t* body;
    } symbols[] = {{5, L"Counter", L"Out = Out + 1;"}, {6, L"Lamp", lampBody}};
    for (auto& d : symbols) {
        CSymbolContainer* symbol = new CSymbolContainer();
        symbol->SetName(d.name);
        if (d.lid == 5) {
            symbol->AddOutputPort(L"Out", CSymbolContainer::PORT_INT);
        } else {
            symbol->AddInputPort(L"In", CSymbolContainer::PORT_INT);
            symbol->AddLocalVar(L"Lit", CSymbolContainer::PORT_BOOL);
        }
        symbol->SetBodyCode(d.body);
        s.symbols.Add(symbol);
        s.localIds.Add(d.lid);
        s.placements.Add(CProjectFile::SYMBOLPAGEREF());
        s.portFlags.Add(new CProjectFile::PORTNEGATIONS());
    }
    CProjectFile::WIREDATA wire;
    wire.StartSymbolLID = 5;
    wire.OutName = L"Out";
    wire.EndSymbolLID = 6;
    wire.InName = L"In";
    s.wires.Add(wire);
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, false));
    ASSERT_TRUE(s.Save(file));
    file.Close();
}

} // namespace edtest
