// CProjectFile::CODEGEN_CONTEXT: one generation of the C source of a
// project's logic. A caller builds a fresh context, hands it the model and
// what the generation needs of the program (the node id, an optional reader
// of the control unit's information, an optional sink for alerts), and
// destroys it afterwards; no window is involved, so the console build
// generates the same way as the project window.
//
// Execution order: sinks (symbols without outputs that are no bus symbols)
// first, in the order of the symbol records, each preceded by what feeds it,
// found backwards along the wires; feeders are numbered by their wire-list
// index. Users' tested projects depend on this order: keep it exactly.
#pragma once
#include "ProjectFile.h"
#include <functional>

struct ECU_INFO;

struct CProjectFile::SEQUENCEINFO
{
    bool visited = false;
    int order = -1;
    int symbolIndex = 0;
    int LocalID = -1;
    CString inputs;
    CString init;
    CString body;
};

struct CProjectFile::CODEGEN_CONTEXT
{
    typedef CNoxArray<SYMBOLINFO> SYMBOLINFOLIST;

    CODEGEN_CONTEXT();

    // The C source of the logic into source; false with GetFailure telling
    // why (a missing model part, the depth limit, a code that begins with
    // "<"). A failed generation leaves source empty: it must not be built.
    bool GenerateLogicCode(PROJECTCONFIG* config, SAEJ1939* j1939, SYMBOLINFOLIST* symbols,
                           CANMESSAGES* canMessages, CANOPEN* canOpen, WIRELIST* wires, CString& source);
    void CollectCanVarIds(SYMBOLINFOLIST* symbols);
    bool GenerateSymbolCode(int sequenceIndex, int orderNumber, int depth);
    void GenerateDeclarations(SYMBOLINFO* record);
    SYMBOLINFO* FindPageReferencePartner(SYMBOLINFO* record);
    void SortSequence();
    void GenerateMainSource(CString* result, CString initSection, CString transformationSection,
                            PROJECTCONFIG* config);
    CString GetFailure() const { return m_strFailure; }

    // What the generation needs of the program.
    int m_nNodeId;                                             // for "$NODEID" values
    std::function<ECU_INFO*(ECU_INFO*)> m_ReadEcuInfo;         // optional
    std::function<void(const CString&)> m_Alert;               // optional
    // Time stamp of the source; null: the current local time.
    std::function<COleDateTime()> m_Now;

    CArray<SEQUENCEINFO, SEQUENCEINFO> m_Sequence;
    CStringArray m_LocalDeclarations;
    CStringArray m_GlobalDeclarations;
    CStringArray m_ZeroInit;
    CString m_strSuffix;
    PROJECTCONFIG* m_pConfig;
    SAEJ1939* m_pJ1939;
    SYMBOLINFOLIST* m_pSymbols;
    CANMESSAGES* m_pCanMessages;
    CANOPEN* m_pCanOpen;
    WIRELIST* m_pWires;
    CNoxArray<int, int> m_CanIds;

private:
    bool I_Fail(const CString& reason);
    int I_FindSequence(int localId);
    SYMBOLINFO* I_FindSymbol(int localId);
    void I_MapBusSymbol(SYMBOLINFO& record);
    CString m_strFailure;
};
