// Generates the C source of a project of 1,000 placed symbols (chains of
// ten feeding one sink each) and prints the time of one generation.
#include "BenchClock.h"
#include "CodeGenContext.h"
#include "ProjectSections.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include <stdio.h>

namespace {
// SYMBOLS has to stay a multiple of CHAIN for every chain to end in a sink: 1,000 / 10 gives 100
// chains of 9 wires each, 900 wires in all.
const int SYMBOLS = 1000;
const int CHAIN = 10;
const int RUNS = 5;
} // namespace

int main()
{
    CProjectSections p;
    // The four arrays symbols, localIds, placements and portFlags run in parallel: each pass adds
    // one entry to each, so that index i means the same symbol in all of them.
    for (int i = 0; i < SYMBOLS; ++i) {
        CSymbolContainer* s = new CSymbolContainer();
        bool sink = i % CHAIN == CHAIN - 1;
        s->SetName(sink ? L"Sink" : L"Gate");
        // The head of a chain (i = 0, 10, 20 ...) has no input, as nothing before it feeds it.
        if (i % CHAIN)
            s->AddInputPort(L"In", CSymbolContainer::PORT_INT);
        if (!sink)
            s->AddOutputPort(L"Out", CSymbolContainer::PORT_INT);
        s->AddLocalVar(L"Count", CSymbolContainer::PORT_INT);
        CSymbolContainer::PROPERTY& limit = s->AddProperty();
        limit.Name = L"Limit";
        limit.Type = CSymbolContainer::PROP_INT;
        limit.Value = i;
        s->SetInitCode(L"Count = 0;");
        s->SetBodyCode(sink ? L"Count = In;" : L"Count++;\r\nif (Count > Limit) Count = 0;\r\nOut = Count;");
        p.symbols.Add(s);
        p.localIds.Add(i + 1);
        p.placements.Add(CProjectFile::SYMBOLPAGEREF());
        p.portFlags.Add(new CProjectFile::PORTNEGATIONS());
        // Local ids are index + 1, so i is the id of the symbol before this one. For i = 1 the
        // wire runs from id 1 to id 2.
        if (i % CHAIN) {
            CProjectFile::WIREDATA w;
            w.StartSymbolLID = i;
            w.OutName = L"Out";
            w.EndSymbolLID = i + 1;
            w.InName = L"In";
            p.wires.Add(w);
        }
    }
    // Built in a second loop because each record keeps the address of an element of p.placements,
    // and adding to an array can move its elements.
    CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST records;
    for (int i = 0; i < SYMBOLS; ++i) {
        CProjectFile::SYMBOLINFO record;
        record.symbol = p.symbols[i];
        record.LocalID = p.localIds[i];
        record.placement = &p.placements[i];
        record.portFlags = p.portFlags[i];
        records.Add(record);
    }
    // Larger than any real run, so that the first run always sets it.
    double best = 1e300;
    size_t length = 0;
    for (int run = 0; run < RUNS; ++run) {
        // A new context and an empty string for each run, made before the clock starts, so that no
        // run builds on the one before.
        CProjectFile::CODEGEN_CONTEXT context;
        CString source;
        double t0 = bench::Now();
        if (!context.GenerateLogicCode(&p.config, &p.j1939, &records, &p.messages, &p.canOpen, &p.wires, source)) {
            printf("generation failed\n");
            return 1;
        }
        double t = bench::Now() - t0;
        if (t < best)
            best = t;
        length = (size_t)source.GetLength();
    }
    printf("generate %d symbols, %d wires: best of %d %10.2f ms, %zu characters\n", SYMBOLS, (int)p.wires.GetSize(),
           RUNS, best, length);
    return 0;
}
