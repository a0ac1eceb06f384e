// The symbol model: construction, Reset, Copy, ports, properties, graphic
// items, attachments, the code scrambler's alphabets and the debug trace.
#include "SymbolContainer.h"
#include "QorXmlDom.h"
#include "VectorGraphItem.h"
#include <memory>
#include <mutex>

// The two alphabets are paired by position: the character at place i here is stored as the one at
// place i of the other. Changing either one changes how code already stored is read back.
const wchar_t* const CSymbolContainer::DEFAULT_CODE_ALPHABET_PLAIN =
    L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"#$%&()*+,-./:;<=>?@[]^_{|}";
const wchar_t* const CSymbolContainer::DEFAULT_CODE_ALPHABET_STORED =
    L"(>*YXIGp7/<@ZKt%-R=lU249dxqf}n8#ymLDJ6W).VbEh!3g_BM{Q,Po5CaA1r]$S[;H?|is+&\"vTF^Owe:zNcu0jk";

namespace {

// A static inside the function is created at the first call, so the lock also exists for symbols
// built while other globals are still being initialised.
std::mutex& I_AlphabetLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

// Turns the two texts into lookup tables for both directions, so that translating a character
// below 256 is one array access.
CSymbolContainer::CODE_ALPHABETS::CODE_ALPHABETS(const CString& plainText, const CString& storedText)
    : plain(plainText), stored(storedText)
{
    // A character maps to the one at the place of its first occurrence in
    // the other alphabet; one that is not in it stays as it is.
    for (int c = 0; c < 256; ++c)
        toStored[c] = toPlain[c] = (wchar_t)c;
    // Runs from the end so that the first occurrence is written last and stays: with "AA" and
    // "xy", A is first set to y and then to x. The length test leaves out places the other text
    // does not have.
    for (int i = plain.GetLength() - 1; i >= 0; --i)
        if ((unsigned)plain[i] < 256 && i < stored.GetLength())
            toStored[(unsigned)plain[i]] = stored[i];
    for (int i = stored.GetLength() - 1; i >= 0; --i)
        if ((unsigned)stored[i] < 256 && i < plain.GetLength())
            toPlain[(unsigned)stored[i]] = plain[i];
}

// Returns the shared pointer itself, which SetCodeAlphabets replaces, so callers hold
// I_AlphabetLock while they use it. The pair behind it is const and is exchanged as a whole.
std::shared_ptr<const CSymbolContainer::CODE_ALPHABETS>& CSymbolContainer::I_CurrentAlphabets()
{
    static std::shared_ptr<const CODE_ALPHABETS> current =
        std::make_shared<const CODE_ALPHABETS>(DEFAULT_CODE_ALPHABET_PLAIN, DEFAULT_CODE_ALPHABET_STORED);
    return current;
}

// Accepts two orderings of one set of 90 different characters. Every character then has exactly
// one partner in each direction, and stored code can be turned back without loss.
bool CSymbolContainer::IsValidAlphabetPair(const CString& plain, const CString& stored)
{
    if (plain.GetLength() != 90 || stored.GetLength() != 90)
        return false;
    bool inPlain[256] = {};
    bool inStored[256] = {};
    for (int i = 0; i < 90; ++i) {
        // The range tests stand ahead of the array lookups in the condition, so a code above 255
        // is refused before it could index past the 256 flags.
        unsigned a = plain[i], b = stored[i];
        // Codes the text columns keep unchanged; no apostrophe, which would
        // end a literal; no tab, which the engine stores as blanks.
        if (a == 0 || b == 0 || a > 255 || b > 255 || a == L'\'' || b == L'\'' || a == L'\t' ||
            b == L'\t' || inPlain[a] || inStored[b])
            return false;
        inPlain[a] = inStored[b] = true;
    }
    // The same characters in both, or a character outside the first could
    // be read back as one inside it.
    for (int c = 0; c < 256; ++c)
        if (inPlain[c] != inStored[c])
            return false;
    return true;
}

// Affects symbols constructed afterwards; those already there keep the pair they took in their
// constructor. A refused pair leaves the current one in force.
bool CSymbolContainer::SetCodeAlphabets(const CString& plain, const CString& stored)
{
    if (!IsValidAlphabetPair(plain, stored))
        return false;
    // Built before the lock is taken, so that others wait only for the exchange of the pointer.
    auto alphabets = std::make_shared<const CODE_ALPHABETS>(plain, stored);
    std::lock_guard<std::mutex> guard(I_AlphabetLock());
    I_CurrentAlphabets() = std::move(alphabets);
    return true;
}

void CSymbolContainer::GetCodeAlphabets(CString& plain, CString& stored)
{
    // One lock spans both reads; otherwise a change in between could return halves of two
    // different pairs.
    std::lock_guard<std::mutex> guard(I_AlphabetLock());
    plain = I_CurrentAlphabets()->plain;
    stored = I_CurrentAlphabets()->stored;
}

// An empty path gives an empty symbol; any other is loaded at once. The constructor reports no
// result of the load.
CSymbolContainer::CSymbolContainer(CString path)
    : m_dZoom(-1.0), m_dItemScaleX(-1.0), m_dItemScaleY(-1.0), m_DrawnExtent{0, 0, 0, 0}, m_PageExtent{0, 0, 0, 0},
      m_bLoaded(false), m_pCurrentDB(nullptr), m_nVersion(1), m_nSymbolID(-1),
      m_nLastBinaryLength(0), m_nLocalID(0)
{
    {
        // The inner scope releases the lock before Reset and the loading, which need only this
        // symbol's own pointer to the pair.
        std::lock_guard<std::mutex> guard(I_AlphabetLock());
        m_pAlphabets = I_CurrentAlphabets();
    }
    Reset();
    if (!path.IsEmpty())
        LoadFromFile(path);
}

// Reset is needed here because graphic items and attachments hold raw pointers that removing them
// from their arrays does not free.
CSymbolContainer::~CSymbolContainer()
{
    if (m_pLibraryDB && m_pLibraryDB->GetDBOpen())
        m_pLibraryDB->CloseDB();
    Reset();
}

// Creates the symbol's library database on first use and turns its error prompts off, so failures
// have to be noticed from the results of its calls.
CQorFileDB& CSymbolContainer::I_Library()
{
    if (!m_pLibraryDB) {
        m_pLibraryDB.reset(new CQorFileDB());
        m_pLibraryDB->SetPromptErrors(false);
    }
    return *m_pLibraryDB;
}

// Frees the bytes and the picture only if the attachment owns them. The pointers are cleared
// either way, so a second call finds nothing to free.
void CSymbolContainer::I_FreeUserObject(USEROBJECT& object)
{
    if (object.owns) {
        delete[] object.data;
        delete object.bitmap;
    }
    object.data = nullptr;
    object.bitmap = nullptr;
}

// Empties the symbol's content and frees its bitmaps and owned attachments. Zoom, item scales,
// extents, local id and alphabets are not content and keep their values.
void CSymbolContainer::Reset()
{
    m_nVersion = 1;
    m_bLoaded = false;
    m_strFilePath.Empty();
    m_strName.Empty();
    m_strDescription.Empty();
    m_strInitCode.Empty();
    m_strBodyCode.Empty();
    m_nSymbolID = -1;
    // The bitmaps go first: once RemoveAll has dropped the items, no pointer to them is left.
    for (int i = 0; i < m_GfxItems.GetSize(); ++i) {
        delete m_GfxItems[i].bitmap;
        m_GfxItems[i].bitmap = nullptr;
    }
    m_GfxItems.RemoveAll();
    m_Properties.RemoveAll();
    for (int i = 0; i < m_UserObjects.GetSize(); ++i)
        I_FreeUserObject(m_UserObjects[i]);
    m_UserObjects.RemoveAll();
    m_Ports.RemoveAll();
}

// Copies by turning the bitmap into bytes and back. Returns null when there are no bytes to be
// had; otherwise the caller owns the new bitmap.
CBitmap* CSymbolContainer::I_CopyBitmap(CBitmap* bitmap)
{
    int length = 0;
    BYTE* blob = BitmapToBlob(bitmap, length);
    if (!blob)
        return nullptr;
    CBitmap* copy = BlobToBitmap(blob, length);
    delete[] blob;
    return copy;
}

// Makes this symbol an independent copy that shares no bitmap or attachment with the source. The
// database members m_pLibraryDB and m_pCurrentDB are not taken over.
void CSymbolContainer::Copy(const CSymbolContainer& sourceRef)
{
    // Without this test the Reset below would empty the source before anything was copied.
    if (&sourceRef == this)
        return;
    // The arrays hand out elements through non-const accessors only.
    CSymbolContainer& source = const_cast<CSymbolContainer&>(sourceRef);
    Reset();
    m_bLoaded = source.m_bLoaded;
    m_dZoom = source.m_dZoom;
    m_dItemScaleX = source.m_dItemScaleX;
    m_dItemScaleY = source.m_dItemScaleY;
    m_strBodyCode = source.m_strBodyCode;
    m_strInitCode = source.m_strInitCode;
    m_strDescription = source.m_strDescription;
    m_strName = source.m_strName;
    m_strFilePath = source.m_strFilePath;
    m_strSymbolPath = source.m_strSymbolPath;
    m_pAlphabets = source.m_pAlphabets;
    m_nVersion = source.m_nVersion;
    m_nSymbolID = source.m_nSymbolID;
    m_nLastBinaryLength = source.m_nLastBinaryLength;
    m_DrawnExtent = source.m_DrawnExtent;
    m_PageExtent = source.m_PageExtent;
    m_nLocalID = source.m_nLocalID;
    m_Flags = source.m_Flags;

    for (int i = 0; i < source.m_Ports.GetSize(); ++i)
        m_Ports.Add(source.m_Ports[i]);
    for (int i = 0; i < source.m_Properties.GetSize(); ++i)
        m_Properties.Add(source.m_Properties[i]);
    // Every bitmap gets a copy of its own, so that each is freed once.
    for (int i = 0; i < source.m_GfxItems.GetSize(); ++i) {
        // The assignment copies the bitmap pointer too; it has to be replaced before the item is
        // added, or both symbols would delete the same bitmap.
        GFXITEM item = source.m_GfxItems[i];
        item.bitmap = I_CopyBitmap(item.bitmap);
        m_GfxItems.Add(item);
    }
    for (INT_PTR i = 0; i < source.m_LibraryEntries.GetSize(); ++i)
        m_LibraryEntries.Add(source.m_LibraryEntries[i]);
    // Attachments carry their bytes or their picture along: a copy without
    // them would lose the attachment at its next save.
    for (int i = 0; i < source.m_UserObjects.GetSize(); ++i) {
        const USEROBJECT& from = source.m_UserObjects[i];
        USEROBJECT object;
        object.ObjectName = from.ObjectName;
        object.Comment = from.Comment;
        object.size = from.size;
        if (from.data && from.size > 0) {
            object.data = new BYTE[(size_t)from.size];
            memcpy(object.data, from.data, (size_t)from.size);
        }
        object.bitmap = I_CopyBitmap(from.bitmap);
        // True even if the source only borrowed its data, because the bytes and the picture here
        // were newly allocated above.
        object.owns = true;
        m_UserObjects.Add(object);
    }
    for (int i = 0; i < source.m_PortRects.GetSize(); ++i)
        m_PortRects.Add(source.m_PortRects[i]);

    // Asked after the description and the properties were copied, since the bus kind is derived
    // from them.
    if (!GetBusKind().IsEmpty()) {
        CString line;
        line.Format(L"Scntr cpy tc \"%s\" => \"%s\"", source.m_strBodyCode.GetString(),
                    m_strBodyCode.GetString());
        I_Trace(line, 1);
    }
}

void CSymbolContainer::I_Trace(const CString& line, int level)
{
    GetDebugTrace()->WriteLogFile(line, level, true);
}

void CSymbolContainer::AddPort(CString name, int type, int kind)
{
    PORTVAR port;
    port.Name = name;
    port.Type = type;
    port.Kind = kind;
    m_Ports.Add(port);
}

int CSymbolContainer::GetPortCount(int kind)
{
    int count = 0;
    for (int i = 0; i < m_Ports.GetSize(); ++i)
        if (m_Ports[i].Kind == kind)
            ++count;
    return count;
}

// n counts from 0 among the ports of one kind. It goes down only when the kind matches: with input
// A, output B and input C, input 1 passes A, skips B and returns C. The pointer leads into
// m_Ports; null means there is no such port.
CSymbolContainer::PORTVAR* CSymbolContainer::GetPort(int kind, int n)
{
    if (n < 0)
        return nullptr;
    for (int i = 0; i < m_Ports.GetSize(); ++i)
        if (m_Ports[i].Kind == kind && n-- == 0)
            return m_Ports.GetPtrAt(i);
    return nullptr;
}

// Counts like GetPort and returns right after the removal, as the ports behind it have moved up by
// one. A number without a port changes nothing.
void CSymbolContainer::RemovePort(int kind, int n)
{
    if (n < 0)
        return;
    for (int i = 0; i < m_Ports.GetSize(); ++i)
        if (m_Ports[i].Kind == kind && n-- == 0) {
            m_Ports.RemoveAt(i);
            return;
        }
}

// The reference is to the element in the array, so what the caller sets through it is set in the
// symbol.
CSymbolContainer::PROPERTY& CSymbolContainer::AddProperty()
{
    int at = m_Properties.Add(PROPERTY());
    return m_Properties[at];
}

CSymbolContainer::GFXITEM& CSymbolContainer::AddGfxItem(bool atFront)
{
    if (atFront) {
        // Inserting at the front raises the index of every existing item by one.
        m_GfxItems.InsertAt(0, GFXITEM());
        return m_GfxItems[0];
    }
    int at = m_GfxItems.Add(GFXITEM());
    return m_GfxItems[at];
}

// The caller fills the new element. If it puts in a buffer of its own making it must also set
// owns, as Reset otherwise leaves that buffer alone.
CSymbolContainer::USEROBJECT& CSymbolContainer::AddUserObject()
{
    int at = m_UserObjects.Add(USEROBJECT());
    return m_UserObjects[at];
}

// Takes over the drawing fields and leaves the item's bitmap as it was. The title is converted on
// the way in; ToVectorItem makes the same call with false for the way out.
void CSymbolContainer::GFXITEM::Assign(const VECTORGRAPH_ITEM& source)
{
    Titel = source.Titel;
    CQorXmlDom entities;
    entities.ReplaceUnreadableCharacters(Titel, true);
    UTag = source.UTag;
    UValue = source.UValue;
    Type = source.Type;
    Col1 = source.Col1;
    Col2 = source.Col2;
    Orientation = (double)source.Orientation;
    FontFace = source.FontFace;
    FontSize = source.FontSize;
    FontFlags = source.FontFlags;
    LineWeight = source.LineWeight;
    Page = source.Page;
    Pos1 = source.Pos1;
    Pos2 = source.Pos2;
}

VECTORGRAPH_ITEM CSymbolContainer::GFXITEM::ToVectorItem() const
{
    VECTORGRAPH_ITEM item;
    item.FontFace = FontFace;
    item.Type = Type;
    item.Col1 = Col1;
    item.Col2 = Col2;
    item.LineWeight = LineWeight;
    item.FontSize = FontSize;
    item.Page = Page;
    // Keeps the low 8 bits of the flags.
    item.FontFlags = (BYTE)FontFlags;
    item.Pos1 = Pos1;
    item.Pos2 = Pos2;
    item.UTag = UTag;
    item.UValue = UValue;
    // The fraction is cut off, not rounded: 90.7 becomes 90.
    item.Orientation = (int)Orientation;
    CString title = Titel;
    // These two marks are turned back into characters first, so the entity conversion below works
    // on a title that already has them.
    title.Replace(L"[~AND~]", L"&");
    title.Replace(L"[~OR~]", L"|");
    CQorXmlDom entities;
    entities.ReplaceUnreadableCharacters(title, false);
    item.Titel = title;
    // A port is drawn at a fixed size whatever Pos2 the item holds: with Pos1 at (100, 50), Pos2
    // becomes (120, 70).
    if (Type == VECTORGRAPH_ITEM::PORTI || Type == VECTORGRAPH_ITEM::PORTO)
        item.Pos2 = {Pos1.x + 20, Pos1.y + 20};
    return item;
}

CString CSymbolContainer::PortTypeName(int type)
{
    return type == PORT_BOOL ? L"BOOL" : type == PORT_INT ? L"INT" : L"UNKNOWN";
}

CString CSymbolContainer::PortKindName(int kind)
{
    return kind == KIND_IN ? L"IN" : kind == KIND_OUT ? L"OUT" : kind == KIND_LOCAL ? L"LOCAL" : L"UNKNOWN";
}

// Any type that is neither text nor bool is written as INT, while PropertyTypeFromName reads an
// unknown name as text.
CString CSymbolContainer::PropertyTypeName(int type)
{
    return type == PROP_TXT ? L"TXT" : type == PROP_BOOL ? L"BOOL" : L"INT";
}

// Case does not matter; the name is passed by value, so upper-casing it leaves the caller's string
// alone. Unknown names, "UNKNOWN" among them, give PORT_NONE.
int CSymbolContainer::PortTypeFromName(CString name)
{
    name.MakeUpper();
    return name == L"INT" ? PORT_INT : name == L"BOOL" ? PORT_BOOL : PORT_NONE;
}

// Returns 0 for a name that is none of the three kinds, so callers can tell it from a real one.
int CSymbolContainer::PortKindFromName(CString name)
{
    name.MakeUpper();
    return name == L"IN" ? KIND_IN : name == L"OUT" ? KIND_OUT : name == L"LOCAL" ? KIND_LOCAL : 0;
}

int CSymbolContainer::PropertyTypeFromName(CString name)
{
    name.MakeUpper();
    return name == L"INT" ? PROP_INT : name == L"BOOL" ? PROP_BOOL : PROP_TXT;
}
