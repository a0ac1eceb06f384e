// CProjectFile: the project file (*.vdp), a text database with eighteen
// tables. It holds no project data itself: each section lives in a record
// of the caller that a writer takes and a reader fills.
//
//   load: Open(path, true), ReadProjectInfo, ReadHistory, ReadConfig,
//         ReadCanMessages, ReadCanOpen, ReadSymbols, ReadWires, ReadJ1939,
//         Close (an existing file is never written back);
//   save: Open(path, false) on a new file, the writers in the same order,
//         Close (commits a file that Open created).
//
// Every text goes into its statement through CDBStatement: the project's
// own tables with the quote substitute "~´" (CANopen values with doubled
// quotes), the placed symbols with the symbol tables' escapes.
#pragma once
#include "Afx.h"
#include "NoxArray.h"
#include "NoxFlags.h"
#include "QorFileDB.h"
#include <initializer_list>

class CSymbolContainer;
class CQorXmlDomNode;

class CProjectFile : public CQorFileDB
{
public:
    // ---- Project information, history and configuration --------------------
    struct PROJECTINFO
    {
        PROJECTINFO();
        int Version;
        CString Name;
        CString Info;
        COleDateTime Date;
        CStringArray Pages;
        CString AppVersion;   // every program version that saved it, oldest first, "/" between
    };

    struct PROJECTHISTORY
    {
        bool Loaded = false;
        CStringArray Name;
        CStringArray Version;
        CStringArray Date;
        CStringArray ChangeName;
    };

    struct PROJECTCONFIG
    {
        struct MODULE
        {
            WORD Flags = 0;
            CString Name;
            CString SymbolFile;
            CString SymbolName;
            int RefID = 0;
            CString MuteModules;
            CString AlternateNames;
            CString AlternateSymbols;
        };

        PROJECTCONFIG() { Reset(); }
        void Reset();

        CString FlagsText;
        CString Name;
        CString Description;
        CString Version;
        CString Date;
        CString DeviceId;
        CNoxFlags ConfigFlags;
        int ProgInterface;
        int EcuBaudCode;    // a Code of CAN_Baudrates (not a prescaler); 3 = 100 kBit/s
        int ProgId;
        int CanProtocol;    // 0 standard CAN, 1 CANopen, 2 SAE J1939
        int MemoryLayout;   // 0 "0x4c00", 1 "0x5c00", 2 "0x6000"
        CArray<MODULE, const MODULE&> Inputs;
        CArray<MODULE, const MODULE&> Outputs;
        CArray<MODULE, const MODULE&> Modules;
    };

    // The bit rates of the control unit's CAN bus; the codes are not in rate order.
    struct CAN_Baudrates
    {
        struct BAUDRATE_ITEM
        {
            int Prescaler = 0;
            CString Text;
            int KBit = 0;
            int Code = 0;
        };
        CAN_Baudrates();
        // The row of a bit-rate code; null for an unknown code.
        BAUDRATE_ITEM* FindCode(int code);
        CNoxArray<BAUDRATE_ITEM> Items;
    };

    // ---- CAN messages and the CANopen dictionary ----------------------------
    struct CANMESSAGES
    {
        void Reset();
        CNoxArray<CString> Name;
        CNoxArray<BYTE, BYTE> Type;
        CNoxArray<int, int> ID;
        CNoxArray<BYTE, BYTE> Length;
        CNoxArray<WORD, WORD> Offset;
        CNoxArray<WORD, WORD> CycleTime;
        CNoxArray<BYTE, BYTE> Flags;
    };

    struct CANOPEN
    {
        struct DICTIONARY_ENTRY
        {
            struct DICTIONARY_ELEMENT
            {
                ULONGLONG NumValue = 0;
                BYTE Access = 3;
                CString ElementName;
                BYTE Type = 0;
                BYTE SubID = 0;
                int PointerNumber = 0;
                CString Value;
                BYTE PDO = 0;
            };
            // A copy of the element of that sub-index (the later of two); a
            // stand-in with NumValue 0xFFFFFFFF when there is none.
            DICTIONARY_ELEMENT GetElement(BYTE subIndex);

            WORD EntryID = 0;
            CString EntryName;
            int ObjectType = 0;
            CNoxArray<DICTIONARY_ELEMENT> Elements;
            bool Enabled = false;
        };

        CANOPEN() { Reset(); }
        ~CANOPEN() { Reset(); }
        CANOPEN(const CANOPEN&) = delete;
        CANOPEN& operator=(const CANOPEN&) = delete;
        void Reset();

        CString DeviceName;
        WORD HeartbeatTimer;
        CString Filename;
        CString Fileversion;
        CString Creator;
        CString Modificator;
        CString Comments;
        CString VendorName;
        CString VendorNumber;
        CString ProductName;
        CString ProductNumber;
        CString RevisionNumber;   // not stored in the project file
        CString OrderCode;
        BYTE SupportedBaudRate;
        CString VersionSoft;
        CString VersionHard;
        CNoxArray<DICTIONARY_ENTRY*> Dictionary;   // owned
    };

    // ---- Placed symbols and wires -------------------------------------------
    struct SYMBOLPAGEREF
    {
        int PageRefId = 0;
        CString PageRefName;
        int X = 0;
        int Y = 0;
        int PageRef = 0;
        int BelongsToPage = 0;
        int EditorData[4] = {0, 0, 0, 0};   // the logic editor's; not stored
    };

    struct PORTNEGATION
    {
        bool IsInput = false;
        bool Negated = false;
        bool WireFix = false;
        CString Name;
        int WireInit = 0;
    };

    // The flags of a placed symbol's ports; owns its entries.
    struct PORTNEGATIONS : public CArray<PORTNEGATION*, PORTNEGATION*>
    {
        PORTNEGATIONS() {}
        ~PORTNEGATIONS();
        PORTNEGATIONS(const PORTNEGATIONS&) = delete;
        PORTNEGATIONS& operator=(const PORTNEGATIONS&) = delete;
    };

    struct WIREDATA
    {
        int StartSymbolLID = 0;
        int EndSymbolLID = 0;
        CString OutName;
        CString InName;
        CString RoutingInfo;
        int Selected = 0;
        POINT StartPoint{0, 0};
        POINT EndPoint{0, 0};
        POINT Route[20] = {};
        int RouteCount = 0;   // 0 after reading: the editor routes the wire anew
        int RouterData[2] = {0, 0};

        // The route text "prefix:H40|V20|..." as points from (startX, startY):
        // a token beginning with H or h moves along x, any other along y;
        // nothing follows without a colon. Replaces the content of points.
        void ParseRouteText(CNoxArray<POINT>& points, int startX, int startY) const;
    };

    // One placed symbol as code generation sees it.
    struct SYMBOLINFO
    {
        CSymbolContainer* symbol = nullptr;
        int LocalID = 0;
        SYMBOLPAGEREF* placement = nullptr;
        PORTNEGATIONS* portFlags = nullptr;
        int ExecutionPosition = -1;
    };

    typedef CArray<CSymbolContainer*, CSymbolContainer*> SYMBOLLIST;
    typedef CArray<int, int> LOCALIDLIST;
    typedef CArray<SYMBOLPAGEREF, const SYMBOLPAGEREF&> PLACEMENTLIST;
    typedef CArray<PORTNEGATIONS*, PORTNEGATIONS*> PORTFLAGLIST;
    typedef CArray<WIREDATA, const WIREDATA&> WIRELIST;

    // ---- SAE J1939 ------------------------------------------------------------
    struct SAEJ1939
    {
        struct SAEJ1939_PGN
        {
            struct SEAJ1939_SDN
            {
                CString VarName;
                BYTE MsgRefId = 0;
                BYTE Offset = 0;
                BYTE length = 0;
                BYTE PointerIndex = 0;
                WORD Message_number = 0;
            };
            SAEJ1939_PGN() {}
            BYTE Priority = 0;
            DWORD PGN = 0;
            BYTE DataSize = 0;
            bool bTX = false;
            WORD Cycle_time = 0;
            WORD Inhibit_time = 0;
            CNoxArray<SEAJ1939_SDN> SDNs;
        };

        // Every SDN variable's pointer index becomes its running number over
        // the list, PGNs and their variables in order. The J1939 symbols
        // address the unit's value table with these numbers and the
        // configuration page ties each variable to its slot with them, so
        // every path that lists or generates numbers with this one; a
        // number a file stored is not used.
        static void NumberPointers(CNoxArray<SAEJ1939_PGN*>& list);
        void NumberPointers() { NumberPointers(PGNs); }

        // The PGN records belong to the block's owner, who deletes them.
        CNoxArray<SAEJ1939_PGN*> PGNs;
        bool ArbitraryAddressCompatible = false;
        BYTE IndustryGroup = 0;
        BYTE VehicleSystemInstance = 0;
        BYTE VehicleSystem = 0;
        BYTE Reserved = 0;
        BYTE Function = 0;
        BYTE FunctionInstance = 0;
        BYTE ECU_Instance = 0;
        WORD ManufacturerCode = 0;
        DWORD IdentifyNumber = 0;
        BYTE StartAddress = 0;
        SAEJ1939_PGN Spare;
    };

    // ---- Import of enciphered exchange projects (ExfImport.h) -----------------
    // One connected block input of an exchange file; becomes a wire.
    struct WIRECONNECT
    {
        int SourceLocalID = 0;
        int TargetLocalID = 0;
        CString SourcePort;
        CString TargetPort;
    };
    struct IMPORTCONTEXT;

    // ---- Code generation (CodeGenContext.h) ----------------------------------
    struct SEQUENCEINFO;
    struct CODEGEN_CONTEXT;

    // ---- The file -----------------------------------------------------------
    CProjectFile();
    ~CProjectFile() override;

    bool Open(CString path, bool openExisting);
    // False when the commit of a file that Open created failed.
    bool Close();
    // The path that the last successful Open opened.
    CString GetOpenPath() const { return m_OpenPath; }
    bool CreateTables();
    static CString MaskQuotes(CString text);
    static CString UnmaskQuotes(CString text);

    bool WriteProjectInfo(PROJECTINFO& info);
    bool ReadProjectInfo(PROJECTINFO& info);
    bool WriteHistory(PROJECTHISTORY& history);
    bool ReadHistory(PROJECTHISTORY& history);
    bool WriteConfig(PROJECTCONFIG& config);
    bool ReadConfig(PROJECTCONFIG& config);
    bool WriteCanMessages(CANMESSAGES& messages);
    bool ReadCanMessages(CANMESSAGES& messages);
    bool WriteCanOpen(CANOPEN& canOpen);
    bool ReadCanOpen(CANOPEN& canOpen);
    bool WriteSymbols(SYMBOLLIST& symbols, LOCALIDLIST& localIds, PLACEMENTLIST& placements,
                      PORTFLAGLIST& portFlags);
    bool ReadSymbols(SYMBOLLIST& symbols, LOCALIDLIST& localIds, PLACEMENTLIST& placements,
                     PORTFLAGLIST& portFlags);
    bool WriteWires(WIRELIST& wires);
    bool ReadWires(WIRELIST& wires);
    bool WriteJ1939(SAEJ1939& block);
    bool ReadJ1939(SAEJ1939& block);

    // The version of the running program (major, minor, build, revision);
    // unchanged where the program has no version resource.
    static void GetAppVersion(WORD version[4]);
    // The version history with current appended unless it is one of its
    // "/"-separated items already.
    static CString AppendAppVersion(const CString& history, const CString& current);

    // Converts an exchange file (*.exf) into "<path>.vdp" beside it and
    // opens that file; Open calls it for the extension EXF.
    bool ImportExf(CString path);
    // The lines the last import left for the output: why it failed, or
    // where an earlier result of the same file was kept.
    CString GetImportReport() const { return m_ImportReport; }

    void ExfReadContentHeader(CQorXmlDomNode* header);
    void ExfReadHistory(CQorXmlDomNode* history);
    void ExfReadConfig(CQorXmlDomNode* config);
    void ExfReadCanMessages(CQorXmlDomNode* messages);
    void ExfReadTypes(CQorXmlDomNode* types);
    void ExfReadProgram(CQorXmlDomNode* program);
    void ExfReadPosition(SYMBOLINFO& block, CQorXmlDomNode* element);
    void ExfReadNegations(SYMBOLINFO& block, CQorXmlDomNode* element);
    void ExfReadProperties(SYMBOLINFO& block, CQorXmlDomNode* element);
    void ExfReadGraphics(SYMBOLINFO& block, CQorXmlDomNode* element, CQorXmlDomNode* program, CString typeName);
    int ExfGetPortType(CQorXmlDomNode* pous, CString portName, CString typeName, bool input, bool asFunction);
    void ExfReadLocalVars(SYMBOLINFO& block, CQorXmlDomNode* program, CString typeName, bool asFunction);
    void ExfReadCode(SYMBOLINFO& block, CQorXmlDomNode* program, CString typeName, bool init, bool asFunction);
    void ExfReadConnections(CQorXmlDomNode* element);

    bool m_NewFile;
    int m_FileVersion;
    IMPORTCONTEXT* m_ImportContext;

private:
    bool I_ImportFail(const CString& reason);
    bool I_WriteImport(const CString& target);

    CString m_ImportReport;
    CString m_OpenPath;
    bool I_SQL(const CString& statement);
    bool I_HasColumns(LPCWSTR table, std::initializer_list<LPCWSTR> columns);
};
