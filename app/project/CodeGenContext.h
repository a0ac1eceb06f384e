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
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct ECU_INFO;
struct DATAPAGE;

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
    // A section of code as it goes into the main function, in one pass:
    // without the "// insert init code here" marks, every line end as CR LF
    // (a doubled CR taken once) and every line after the first and the first
    // itself indented by two tabs.
    static CString ShapeSection(const CString& section);
    // The text with every "/*br*/" as CR LF and then every "/*tab*/" as a
    // tab, in one pass (a "/*tab*/" whose closing slash opens a "/*br*/"
    // gives way to it).
    static CString ExpandMarks(const CString& text);
    // The code with the name replaced as a whole word and in any letter case
    // (CStringHelper::ReplaceNoCase) only where the compiler reads code:
    // character constants, strings, block comments and line comments keep
    // their text. The "/*br*/" and "/*tab*/" marks are a line end and a tab,
    // not comments, and are never renamed themselves.
    static CString ReplaceNameInCode(const CString& code, const CString& name, const CString& replacement);

    // The configuration pages flashed beside the logic into pages[0] and
    // pages[1]: one standard CAN page at 0xA000 (protocol 0 and any unknown
    // protocol; pages[1] stays unused), or two pages at 0x14000 and 0x14400
    // for CANopen (protocol 1) and SAE J1939 (protocol 2; the block in
    // m_pJ1939). Needs the CAN ids in use and the placed symbols
    // (CollectCanVarIds, which GenerateLogicCode runs). False when a model
    // pointer is null; the pages are then untouched. Counts beyond a page's
    // tables are left out and reported through m_Alert. What the pages take
    // of the model is numbered here, as the logic generation numbers it, so
    // that a project not built yet gets the same pages: the CANopen
    // "$NODEID" values (m_nNodeId) and pointer numbers, the J1939 pointer
    // indexes (SAEJ1939::NumberPointers). False, with both pages reset and
    // GetFailure telling why, when a placed J1939 symbol addresses a slot
    // of the value table that the pages give no variable.
    bool GenerateCanConfig(PROJECTCONFIG* config, CANOPEN* canOpen, CANMESSAGES* canMessages, DATAPAGE pages[2]);
    bool FillCanOpenPages(DATAPAGE pages[2]);
    bool FillJ1939Pages(DATAPAGE pages[2]);
    // The text in the ANSI code page, cut to fieldLength - 1 characters and
    // padded with zeros, two characters per program word (the first in the
    // high byte); *position advances by 4 bytes per word.
    static void ToAnsiBuffer(unsigned char* buffer, int* position, CString text, int fieldLength);

    // What the generation needs of the program.
    int m_nNodeId;                                             // for "$NODEID" values
    std::function<ECU_INFO*(ECU_INFO*)> m_ReadEcuInfo;         // optional
    std::function<void(const CString&)> m_Alert;               // optional
    // The current language's form of a text; null or an empty result: the text itself.
    std::function<CString(const CString&)> m_Translate;        // optional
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
    // Lookups by id over the borrowed model, so that a generation does not
    // search every symbol or wire per port. They hold while one generation
    // (or one call from outside) runs; the model must not change meanwhile.
    struct I_LOOKUP
    {
        bool built = false;
        // (LocalID, record index) and (end LocalID, wire index), each one
        // sorted list: the last record of a LocalID ends its run, the wires
        // that end at a symbol are its run in list order. One list each
        // instead of a node (and a list) per symbol: the lookups of a large
        // project take a few pieces of memory instead of thousands.
        std::vector<std::pair<int, int>> symbolsByLocalId;
        std::vector<std::pair<int, int>> wiresByEnd;
        // The record index of the last record with that LocalID, or -1.
        int LastSymbol(int localId) const;
        // Records that can be a page reference's partner (PageRefId above 0,
        // exactly one input), by the symbol's Name and by PageRefId, in
        // record order.
        std::unordered_map<std::wstring, std::vector<int>> partnersByName;
        std::unordered_map<int, std::vector<int>> partnersByPageRef;
    };
    class I_LookupScope;
    CString I_SourceForm(PROJECTCONFIG* config);
    void I_FillSource(CString* result, CString form, CString init, CString main);
    bool I_AssembleSource(CString& result, const CString& form);
    void I_BuildLookup();
    void I_ReserveDeclarations();
    void I_AddFrontDeclaration(CString line);
    void I_MergeFrontDeclarations();

    bool I_Fail(const CString& reason);
    void I_NumberCanOpenValues(CANOPEN* canOpen);
    bool I_CheckJ1939Slots(const std::unordered_set<int>& slots);
    int I_FindSequence(int localId);
    SYMBOLINFO* I_FindSymbol(int localId);
    void I_MapBusSymbol(SYMBOLINFO& record);
    void I_FillStandardCanPage(DATAPAGE& page);
    void I_AskEcuInfo();
    CString I_Translate(const CString& text);
    void I_CapacityAlert(CNoxArray<CString>& tables, CNoxArray<int, int>& capacities);
    CString m_strFailure;
    I_LOOKUP m_Lookup;
    // While a generation runs, the lines that go to the front of the global
    // declarations gather in m_GlobalDeclarations itself in the order made,
    // the other global lines here; at its end the front lines are turned
    // round and the others put behind them (the lines move, nothing is
    // copied and no second list of all lines is made).
    bool m_bGatherFront = false;
    std::vector<CString> m_BackDeclarations;
    void I_AddBackDeclaration(CString line);
};

// The number of a CANopen symbol's "ID" or "SubID" property. Both are text
// properties, and the symbol tables keep only the text of a text property:
// after a reload the numeric value is 0, and the number is read from the
// text ("0x2001", hexadecimal). missing when there is no property.
int GetCanOpenPropertyNumber(const CSymbolContainer* symbol, LPCWSTR name, int missing);
// The access bit of a CANopen symbol's "Direction" text by its leading
// word: "Write..." 2 (also "Write / Rx"), "Read..." 1 (also "Read / Tx"),
// anything else 0.
int GetCanOpenAccessBit(const CString& direction);
