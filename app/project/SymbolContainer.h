// CSymbolContainer: one symbol of the logic diagrams in memory - typed
// ports, properties, the vector drawing, the INIT and BODY code and
// attachments - with its persistence in the nine symbol tables of a text
// database (symbol library, single-symbol files *.sym, project files).
// A container used as the handle of the symbol library also holds the open
// library and the list of its entries.
//
// Containers are never assigned; Copy makes a deep copy. Bitmaps of
// graphic items and attachments belong to the container and are freed by
// Reset and by the destructor (attachments only when they own them).
#pragma once
#include "Afx.h"
#include "NoxArray.h"
#include "NoxFlags.h"
#include "QorFileDB.h"
#include "XFile.h"
#include "DebugTrace.h"
#include "SymbolBatch.h"
#include "ProjectFile.h"
#include <functional>
#include <memory>

struct VECTORGRAPH_ITEM;


class CSymbolContainer
{
public:
    enum PORTTYPE { PORT_NONE = 0, PORT_BOOL = 1, PORT_INT = 2 };
    enum PORTKIND { KIND_IN = 1, KIND_OUT = 2, KIND_LOCAL = 3 };
    enum PROPERTYTYPE { PROP_TXT = 0, PROP_BOOL = 1, PROP_INT = 2 };

    struct PORTVAR
    {
        CString Name;
        int Type = 0;
        int Kind = 0;
    };

    struct PROPERTY
    {
        CString Name;
        CString Desc;
        int Type = 0;
        int vInit = 0;
        int vMin = 0;
        int vMax = 0;
        int Value = 0;
        int Digits = 0;
        CString ImageFile;  // the value as stored: the text for TXT, else decimal
        CString TextValue;
        bool Static = false;
    };

    struct GFXITEM
    {
        int Type = 0;
        POINT Pos1{0, 0};
        POINT Pos2{0, 0};
        DWORD Col1 = 0;
        DWORD Col2 = 0;
        double Orientation = 0.0;
        int Page = 0;
        CString Titel;
        CString FontFace;
        int FontSize = 0;
        int FontFlags = 0;
        int LineWeight = 1;
        CString UTag;
        CString UValue;
        CBitmap* bitmap = nullptr;  // owned by the container

        void Assign(const VECTORGRAPH_ITEM& source);
        // The drawing item of this stored one (the inverse of Assign): the
        // fields of the same name, the orientation truncated, the title's
        // stored forms of "&", "|" and the entities read back, and a port
        // 20 x 20 from its first point.
        VECTORGRAPH_ITEM ToVectorItem() const;
    };

    struct USEROBJECT
    {
        BYTE* data = nullptr;       // stored as "DAT"
        CBitmap* bitmap = nullptr;  // stored as "BMP"
        int size = 0;
        bool owns = false;          // data and bitmap are freed with the attachment
        CString ObjectName;
        CString Comment;
    };

    struct LIBRARY_ENTRY
    {
        CString SymbolName;
        CString SymbolPath;
        int SymbolID = -1;
    };

    // One port as the last drawing of the placed symbol put it on the
    // canvas: left and right are the ends of its stub, top = bottom the
    // stub's height on the grid.
    struct PORTRECTINFO
    {
        CString Name;
        RECT Rect{0, 0, 0, 0};
        // The same port in page units, as at zoom 1 (the router's measure,
        // free of the rounding of the zoom shown).
        RECT PageRect{0, 0, 0, 0};
        bool IsInput = false;
        bool IsBool = false;
        bool Negated = false;
        int LocalID = 0;
        CSymbolContainer* Symbol = nullptr;   // not owned
    };

    // The default pair of scrambler alphabets of the code texts. Every
    // stored symbol was written with it: it never changes.
    static const wchar_t* const DEFAULT_CODE_ALPHABET_PLAIN;
    static const wchar_t* const DEFAULT_CODE_ALPHABET_STORED;
    // The pair that new containers take (a setting; the default above).
    // A pair is refused unless both hold the same 90 different characters
    // below 256 and no apostrophe.
    static bool SetCodeAlphabets(const CString& plain, const CString& stored);
    static void GetCodeAlphabets(CString& plain, CString& stored);
    static bool IsValidAlphabetPair(const CString& plain, const CString& stored);

    explicit CSymbolContainer(CString path = CString());
    ~CSymbolContainer();
    CSymbolContainer(const CSymbolContainer&) = delete;
    CSymbolContainer& operator=(const CSymbolContainer&) = delete;

    void Reset();
    void Copy(const CSymbolContainer& source);

    // Ports.
    void AddPort(CString name, int type, int kind);
    void AddInputPort(CString name, int type) { AddPort(name, type, KIND_IN); }
    void AddOutputPort(CString name, int type) { AddPort(name, type, KIND_OUT); }
    void AddLocalVar(CString name, int type) { AddPort(name, type, KIND_LOCAL); }
    int GetPortCount(int kind);
    PORTVAR* GetPort(int kind, int n);
    void RemovePort(int kind, int n);

    PROPERTY& AddProperty();
    GFXITEM& AddGfxItem(bool atFront);
    USEROBJECT& AddUserObject();

    // Texts and numbers.
    void SetName(CString name) { m_strName = name; }
    CString GetName() const { return m_strName; }
    void SetDescription(CString text) { m_strDescription = text; }
    CString GetDescription() const { return m_strDescription; }
    void SetBodyCode(CString code) { m_strBodyCode = code; }
    CString GetBodyCode() const { return m_strBodyCode; }
    void SetInitCode(CString code) { m_strInitCode = code; }
    CString GetInitCode() const { return m_strInitCode; }
    CString GetFilePath() const { return m_strFilePath; }
    CString GetSymbolPath() const { return m_strSymbolPath; }
    int GetVersion() const { return m_nVersion; }
    void SetVersion(int version) { m_nVersion = version; }
    int GetSymbolID() const { return m_nSymbolID; }
    void SetSymbolID(int id) { m_nSymbolID = id; }
    int GetLocalID() const { return m_nLocalID; }
    void SetLocalID(int id) { m_nLocalID = id; }
    bool IsLoaded() const { return m_bLoaded; }
    int GetLastBinaryLength() const { return m_nLastBinaryLength; }
    CNoxFlags& GetFlags() { return m_Flags; }

    // ---- Symbol tables ------------------------------------------------------
    bool CreateLibraryTables();
    CString ScrambleCode(CString text) const;
    CString UnscrambleCode(CString stored) const;

    // ---- Reading and writing ------------------------------------------------
    bool LoadFromFile(CString path);
    // Writes a new file beside path and puts it in path's place only when
    // the whole symbol was written; a failed save leaves path as it was.
    bool SaveToFile(CString path, CString symbolPath);
    bool LoadFromDB(CQorFileDB* database, int id);
    bool SaveToDB(CQorFileDB* database, int id, CString symbolPath, bool commit);
    // The same for one of many symbols of the database: the batch answers
    // the selects from the tables it read once (ReadBatchRows) and knows
    // which symbols have rows to clear (ReadBatchKeys).
    bool LoadFromDB(CQorFileDB* database, int id, CSymbolBatch* batch);
    bool SaveToDB(CQorFileDB* database, int id, CString symbolPath, bool commit, CSymbolBatch* batch);
    static void ReadBatchRows(CQorFileDB* database, CSymbolBatch& batch);
    static void ReadBatchKeys(CQorFileDB* database, CSymbolBatch& batch);
    void ReadSymbol(int id);
    bool WriteSymbol(int id, CString symbolPath);
    bool WriteBinary(int symbolIndex, int binId, const BYTE* data, int length);
    BYTE* ReadBinary(int symbolIndex, int binId);
    static POINT ParsePoint(CString text);
    // The stored form of a bitmap (header and all pixel bytes); delete[] it.
    static BYTE* BitmapToBlob(CBitmap* bitmap, int& length);
    // A bitmap made from a stored form of length bytes; null when the form is
    // not one. Older files stored two pixel bytes fewer: they read too.
    static CBitmap* BlobToBitmap(const BYTE* blob, int length);

    // ---- Symbol library (this container as its handle) ----------------------
    // Shows the library's error messages; the default is the standard
    // message box with an OK button. Returns the previous one.
    typedef int (*ALERTPROC)(LPCWSTR text);
    static ALERTPROC SetAlertProc(ALERTPROC proc);
    CQorFileDB* GetLibraryDB() { return &I_Library(); }
    void SetCurrentDB(CQorFileDB* database) { m_pCurrentDB = database; }
    CQorFileDB* GetCurrentDB() { return m_pCurrentDB; }
    void ListLibrary();
    bool StoreInLibrary(CSymbolContainer* symbol, CString symbolPath, bool commit);
    static bool DeleteFromLibrary(CQorFileDB* database, int id, bool withIndexRow);
    // The tables that hold a symbol's rows, by SymbolIndex, in the order
    // DeleteFromLibrary clears them.
    static const wchar_t* const* SymbolRowTables(int& count);
    bool LoadLibrarySymbol(int id, CSymbolContainer* target);
    int GetLibraryEntries(CArray<LIBRARY_ENTRY, const LIBRARY_ENTRY&>* out);

    // ---- Bus symbols and drawing helpers -------------------------------------
    CString GetBusKind();
    void MapTxBlocks(int n);
    void MapCanVariables(int varIndex, int msgIndex);
    void MapCanOpenPointers(int n);
    void UpdateTagTexts();
    bool IsBoolPort(const GFXITEM& item);

    // ---- Drawing (built with the editors) -----------------------------------
    // Paints the placed symbol at its placement on a canvas of zoom pixels
    // per page unit (items at 0.6 x zoom), with port stubs, negation
    // circles, name and selection; records the drawn rectangle and the
    // ports' rectangles. Nothing without a device context or placement.
    void DrawSymbolInstance(CDC* dc, const CProjectFile::SYMBOLPAGEREF* placement,
                            const CProjectFile::PORTNEGATIONS* negations, double zoom);
    // Paints one item of the symbol at the zoom, without offset, for the
    // symbol editor; returns the item's rectangle, (0, 0, 0, 0) without a
    // device context or item.
    CRect DrawSymbolPreview(CDC* dc, const GFXITEM* item, double zoom);
    int ReorderGfxItem(int index, bool backward, bool toEnd);

    // Stored words of ports, properties and graphic items.
    static CString PortTypeName(int type);
    static CString PortKindName(int kind);
    static CString PropertyTypeName(int type);
    static int PortTypeFromName(CString name);
    static int PortKindFromName(CString name);
    static int PropertyTypeFromName(CString name);

    // The model, in drawing and code order.
    CNoxArray<PORTVAR> m_Ports;
    CNoxArray<PROPERTY> m_Properties;
    CNoxArray<GFXITEM> m_GfxItems;
    CNoxArray<USEROBJECT> m_UserObjects;
    CNoxArray<PORTRECTINFO> m_PortRects;

    // Maintained by the symbol drawing.
    double m_dZoom;         // the zoom of the last sheet drawing
    double m_dItemScaleX;   // the item scale: item coordinates and line widths
    double m_dItemScaleY;   // the text scale: port labels and the symbol's name
    RECT m_DrawnExtent;     // the rectangle the items covered, in device pixels
    RECT m_PageExtent;      // the same rectangle in page units, as at zoom 1

private:
    void I_FreeUserObject(USEROBJECT& object);
    void I_Trace(const CString& line, int level);
    static void I_Alert(LPCWSTR text);
    bool I_SQL(const CString& statement);
    // The rows of a select by key: from the batch when it holds the table,
    // else from the statement that statement() builds.
    bool I_Select(CSymbolBatch::CURSOR& rows, LPCWSTR slot, const std::function<CString()>& statement, int key,
                  long long filterValue = 0);
    static bool I_DeleteRows(CQorFileDB* database, int id, bool withIndexRow, const CSymbolBatch* batch);
    void I_CheckVersion();
    bool I_FindIndexRow(const CString& storedName, const CString& storedPath, int& id);
    int I_SelectInt(const CString& statement, LPCWSTR column);
    static CBitmap* I_CopyBitmap(CBitmap* bitmap);

    bool m_bLoaded;
    CNoxFlags m_Flags;
    CQorFileDB* m_pCurrentDB;
    CSymbolBatch* m_pBatch = nullptr;   // during one batch load or save only
    // Made when the container first acts as a library handle: a database
    // object is costly to make, and most containers are placed symbols.
    CQorFileDB& I_Library();
    std::unique_ptr<CQorFileDB> m_pLibraryDB;
    CString m_strBodyCode;
    CString m_strInitCode;
    CString m_strDescription;
    CString m_strName;
    CString m_strFilePath;
    CString m_strSymbolPath;
    // The alphabets of the code scrambling in force when the symbol was
    // made, shared with every symbol made under them (a symbol of a large
    // project does not carry copies of its own), with a table per
    // direction.
    struct CODE_ALPHABETS
    {
        CODE_ALPHABETS(const CString& plainText, const CString& storedText);
        CString plain;
        CString stored;
        wchar_t toStored[256];
        wchar_t toPlain[256];
    };
    static std::shared_ptr<const CODE_ALPHABETS>& I_CurrentAlphabets();
    std::shared_ptr<const CODE_ALPHABETS> m_pAlphabets;
    int m_nVersion;
    int m_nSymbolID;
    int m_nLastBinaryLength;
    int m_nLocalID;
    CArray<LIBRARY_ENTRY, const LIBRARY_ENTRY&> m_LibraryEntries;
};
