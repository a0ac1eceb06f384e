// The symbol tables: creating them, the scrambled code texts, reading and
// writing one symbol, binary objects in chunks, and the stored bitmap.
#include "SymbolContainer.h"
#include "DBStatement.h"
#include "StringHelper.h"
#include "TextDBStore.h"
#include "VectorGraphItem.h"
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// Stands in front of each scrambled code text: "[", the character 7 and "]", which makes the 3 of
// CODE_MARKER_LENGTH. The two must change together.
const wchar_t CODE_MARKER[] = L"[\x07]";
const int CODE_MARKER_LENGTH = 3;
// A chunk stays well inside the 16-bit value length of the file.
const int CHUNK_SIZE = 60000;
// The first byte of a stored bitmap counts the header bytes after it: four fields of 4 bytes, two
// of 2 and one more of 4 make 24. With the count byte itself the pixels begin at 25.
const BYTE BITMAP_HEADER_LENGTH = 24;
const int BITMAP_BLOB_HEADER = 25;

const CDBStatement::ESCAPE SYM = CDBStatement::ESCAPE_SYMBOL;

// The columns that reading a symbol selects, per table; a batch reads the
// same columns of all symbols at once.
const wchar_t INDEX_COLUMNS[] = L"SymbolPath";
const wchar_t INFO_COLUMNS[] = L"id, Item, Value, DateValue, BinID";
const wchar_t PORT_COLUMNS[] = L"id, Name, Type, Port";
const wchar_t PROPERTY_COLUMNS[] = L"id, Name, Type, vInit, vMin, vMax, Desc, ImageFile, Digits, Static";
const wchar_t GFX_COLUMNS[] = L"id, Type, Pos1, Pos2, Col1, Col2, Orientation, Page, Titel, FontFace, "
                              L"FontSize, FontFlags, LineWeight, UTag, UValue, BitmapRef";
const wchar_t CODE_COLUMNS[] = L"id, Type, Code";
const wchar_t OBJECT_COLUMNS[] = L"Type, BinaryID, ObjectName, Comment";
const wchar_t BINARY_COLUMNS[] = L"ChunkID, TotalChunks, TotalDataLen, DataLen, Data";

// "select <columns> from <table> where <key> = %d<rest>"
CString SelectFormat(LPCWSTR columns, LPCWSTR table, LPCWSTR key, LPCWSTR rest = L"")
{
    // The key stays %d for CDBStatement::Build to fill: CODE_COLUMNS, tCode and SymbolIndex give
    // "select id, Type, Code from tCode where SymbolIndex = %d".
    return CString(L"select ") + columns + L" from " + table + L" where " + key + L" = %d" + rest;
}

// Low byte first and byte by byte, because the header fields start at odd offsets such as 1 and 5.
// 0x01020304 is stored as 04 03 02 01.
void I_PutU32(BYTE* at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (BYTE)(value >> (8 * i));
}

void I_PutU16(BYTE* at, WORD value)
{
    at[0] = (BYTE)value;
    at[1] = (BYTE)(value >> 8);
}

DWORD I_GetU32(const BYTE* at)
{
    // Each byte is widened to DWORD before the shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return (DWORD)at[0] | ((DWORD)at[1] << 8) | ((DWORD)at[2] << 16) | ((DWORD)at[3] << 24);
}

WORD I_GetU16(const BYTE* at)
{
    return (WORD)(at[0] | (at[1] << 8));
}

} // namespace

// ---- Tables ----------------------------------------------------------------

bool CSymbolContainer::CreateLibraryTables()
{
    if (!m_pCurrentDB)
        return false;
    // The inserts of WriteSymbol leave out the primary keys. A column renamed here must be renamed
    // there and in the column lists above. tBinary has no key of its own: its rows are found by
    // SymbolIndex, BinID and ChunkID.
    static const wchar_t* const statements[] = {
        L"create table tPrivate rows ID number primary_key, Item text, Value text",
        L"create table tSymbolIndex rows SymbolID number primary_key, SymbolName text, SymbolPath text",
        L"create table tInfo rows id number primary_key, SymbolIndex number, Item text, Value text, "
        L"DateValue date, BinID number",
        L"create table tPorts rows id number primary_key, SymbolIndex number, Name text, Type text, Port text",
        L"create table tProperties rows id number primary_key, SymbolIndex number, Name text, Type text, "
        L"vInit number, vMin number, vMax number, Desc text, ImageFile text, Digits number, Static number",
        L"create table tGfx rows id number primary_key, SymbolIndex number, Type text, Pos1 text, Pos2 text, "
        L"Col1 number, Col2 Number, Orientation float, Page number, Titel text, FontFace Text, "
        L"FontSize number, FontFlags number, LineWeight number, UTag text, UValue text, BitmapRef number",
        L"create table tBinary rows SymbolIndex number, BinID number, ChunkID number, TotalChunks number, "
        L"TotalDataLen number, DataLen number, Data data",
        L"create table tCode rows id number primary_key, SymbolIndex number, Type text, Code text",
        L"create table tUserObjects rows id number primary_key, SymbolIndex number, Type text, "
        L"BinaryID number, ObjectName text, Comment text",
    };
    for (const wchar_t* statement : statements)
        if (!m_pCurrentDB->SQL(statement))
            return false;
    return m_pCurrentDB->SQL(CDBStatement::Build(
        SYM, L"insert into tPrivate (Item, Value) values ('DB-Version', '%d')", {1}));
}

// Maps characters below 256 through the container's table and passes higher ones unchanged. 5
// characters become 8 with the marker; an empty text becomes the marker alone, which
// UnscrambleCode reads back as empty.
CString CSymbolContainer::ScrambleCode(CString text) const
{
    const int length = text.GetLength();
    CString stored = CODE_MARKER;
    const int marker = stored.GetLength();
    wchar_t* out = stored.GetBufferSetLength(marker + length) + marker;
    for (int i = 0; i < length; ++i) {
        wchar_t c = text[i];
        out[i] = (unsigned)c < 256 ? m_pAlphabets->toStored[(unsigned)c] : c;
    }
    stored.ReleaseBufferSetLength(marker + length);
    return stored;
}

// The inverse of ScrambleCode, as long as both run with the same alphabets. A text without the
// marker yields an empty text, not its raw form.
CString CSymbolContainer::UnscrambleCode(CString stored) const
{
    CString text;
    if (stored.GetLength() <= CODE_MARKER_LENGTH || stored.Left(CODE_MARKER_LENGTH) != CODE_MARKER)
        return text;
    const int length = stored.GetLength() - CODE_MARKER_LENGTH;
    wchar_t* out = text.GetBufferSetLength(length);
    for (int i = 0; i < length; ++i) {
        wchar_t c = stored[CODE_MARKER_LENGTH + i];
        out[i] = (unsigned)c < 256 ? m_pAlphabets->toPlain[(unsigned)c] : c;
    }
    text.ReleaseBufferSetLength(length);
    return text;
}

// ---- Entry points ----------------------------------------------------------

bool CSymbolContainer::LoadFromFile(CString path)
{
    // Done before the file is opened: a failed open leaves an empty container, not the previous
    // symbol.
    Reset();
    m_strFilePath = path;
    CQorFileDB database;
    database.SetPromptErrors(false);
    if (!database.OpenDB(path, false))
        return false;
    m_pCurrentDB = &database;
    // A negative id asks for the symbol with the highest key, so the caller need not know the key
    // used in the file.
    ReadSymbol(-1);
    database.CloseDB();
    m_pCurrentDB = nullptr;
    // Says that the file was opened. Whether it held a symbol shows in the id, which ReadSymbol
    // leaves negative when it finds no key.
    m_bLoaded = true;
    return true;
}

// Fills the scratch database, exports it to a memory image, closes and deletes the scratch file,
// then lets CTextDBStore::Save write the image to path. Afterwards the container has no current
// database, even if one was set before.
bool CSymbolContainer::SaveToFile(CString path, CString symbolPath)
{
    // The symbol is written into a scratch database beside the file; only a
    // complete image replaces the file.
    CString scratch = path + L".~sym";
    DeleteFileW(scratch.GetString());
    // A negative id makes WriteSymbol store the new key in the container. That key belongs to the
    // scratch database, so the old value is put back at the end.
    int keptId = m_nSymbolID;
    bool ok = false;
    BYTE* image = nullptr;
    int length = 0;
    {
        CQorFileDB database;
        database.SetPromptErrors(false);
        m_pCurrentDB = &database;
        if (database.CreateDB(scratch) && database.OpenDB(scratch, false)) {
            ok = CreateLibraryTables() && WriteSymbol(m_nSymbolID, symbolPath);
            if (ok) {
                length = database.ExportToDataStream(&image);
                ok = image != nullptr && length > 0;
            }
            database.CloseDB();
        }
        m_pCurrentDB = nullptr;
    }
    // Comes after the inner block, when the database object is gone: Windows normally refuses to
    // delete a file that is still held open.
    DeleteFileW(scratch.GetString());
    if (ok)
        ok = CTextDBStore::Save(path, image, length);
    delete[] image;
    m_nSymbolID = keptId;
    return ok;
}

bool CSymbolContainer::LoadFromDB(CQorFileDB* database, int id)
{
    return LoadFromDB(database, id, nullptr);
}

bool CSymbolContainer::LoadFromDB(CQorFileDB* database, int id, CSymbolBatch* batch)
{
    Reset();
    if (!database)
        return false;
    // Stays set after the load, so the database must live as long as the container may use it.
    m_pCurrentDB = database;
    // Borrowed for this one read and cleared again, since the caller's batch may end before the
    // container does.
    m_pBatch = batch;
    ReadSymbol(id);
    m_pBatch = nullptr;
    m_bLoaded = true;
    if (!GetBusKind().IsEmpty()) {
        CString line;
        line.Format(L"ld BusSmb (%d) tc: \"%s\"", id, m_strBodyCode.GetString());
        I_Trace(line, 1);
    }
    return true;
}

bool CSymbolContainer::SaveToDB(CQorFileDB* database, int id, CString symbolPath, bool commit)
{
    return SaveToDB(database, id, symbolPath, commit, nullptr);
}

// Commits on request, after a complete write. With commit false the caller sends the commit
// itself, for instance once after many symbols. The database stays the container's current one.
bool CSymbolContainer::SaveToDB(CQorFileDB* database, int id, CString symbolPath, bool commit, CSymbolBatch* batch)
{
    if (!database)
        return false;
    m_pCurrentDB = database;
    m_pBatch = batch;
    bool ok = WriteSymbol(id, symbolPath);
    m_pBatch = nullptr;
    if (!GetBusKind().IsEmpty()) {
        CString line;
        line.Format(L"sv BusSmb (%d) tc: \"%s\"", id, m_strBodyCode.GetString());
        I_Trace(line, 1);
    }
    if (ok && commit)
        ok = database->SQL(L"commit");
    return ok;
}

// ---- Reading ----------------------------------------------------------------

bool CSymbolContainer::I_SQL(const CString& statement)
{
    return m_pCurrentDB && !statement.IsEmpty() && m_pCurrentDB->SQL(statement);
}

// Gives callers one cursor type for both sources. filterValue reaches just the batch; otherwise
// the statement must carry the same condition in its text, as ReadBinary does with BinID.
bool CSymbolContainer::I_Select(CSymbolBatch::CURSOR& rows, LPCWSTR slot, const std::function<CString()>& statement,
                                int key, long long filterValue)
{
    if (m_pBatch && m_pBatch->Has(slot))
        return m_pBatch->Select(slot, key, rows, filterValue);
    rows = CSymbolBatch::CURSOR();
    if (!I_SQL(statement()))
        return false;
    // This cursor walks the database's current result, so another select on the same database ends
    // it. Callers finish their loop before they run the next one.
    rows = CSymbolBatch::CURSOR(m_pCurrentDB);
    return true;
}

void CSymbolContainer::ReadBatchRows(CQorFileDB* database, CSymbolBatch& batch)
{
    if (!database)
        return;
    // The slot names are the ones ReadSymbol asks I_Select for. The index table is keyed by
    // SymbolID, the others by SymbolIndex; both hold the same number for one symbol.
    batch.Read(*database, L"tSymbolIndex", L"tSymbolIndex", INDEX_COLUMNS, L"SymbolID");
    batch.Read(*database, L"tInfo", L"tInfo", INFO_COLUMNS, L"SymbolIndex");
    batch.Read(*database, L"tPorts", L"tPorts", PORT_COLUMNS, L"SymbolIndex");
    batch.Read(*database, L"tProperties", L"tProperties", PROPERTY_COLUMNS, L"SymbolIndex");
    batch.Read(*database, L"tGfx", L"tGfx", GFX_COLUMNS, L"SymbolIndex", L"id");
    batch.Read(*database, L"tCode", L"tCode", CODE_COLUMNS, L"SymbolIndex");
    batch.Read(*database, L"tUserObjects", L"tUserObjects", OBJECT_COLUMNS, L"SymbolIndex");
    // The binary objects are read when the first one is asked for.
}

// Notes for each row table which symbols have rows, so that I_DeleteRows can skip deletes that
// would find nothing.
void CSymbolContainer::ReadBatchKeys(CQorFileDB* database, CSymbolBatch& batch)
{
    if (!database)
        return;
    int count = 0;
    const wchar_t* const* tables = SymbolRowTables(count);
    for (int t = 0; t < count; ++t)
        batch.ReadKeys(*database, tables[t], L"SymbolIndex");
}

// Returns -1 when the statement fails, gives no row or gives a blank field. The blank test comes
// before the conversion so that an empty answer is not taken for a key.
int CSymbolContainer::I_SelectInt(const CString& statement, LPCWSTR column)
{
    if (!I_SQL(statement) || !m_pCurrentDB->HasData())
        return -1;
    CString text = m_pCurrentDB->GetField(column);
    text.Trim();
    if (text.IsEmpty())
        return -1;
    return m_pCurrentDB->GetIntField(column);
}

// A version of 0, which also stands for a failed select or a missing row, goes through the loop
// once and sends an update to 1; 1 or higher sends nothing. Reading a symbol can therefore write
// to the database.
void CSymbolContainer::I_CheckVersion()
{
    int version = 0;
    if (I_SQL(L"select Value from tPrivate where Item = 'DB-Version'") && m_pCurrentDB->HasData())
        version = CStringHelper::ToInt(m_pCurrentDB->GetField(L"Value"));
    // Version 1 is the only one so far: a step changes the number alone.
    while (version < 1) {
        ++version;
        I_SQL(CDBStatement::Build(SYM, L"update table tPrivate set Value = '%d' where Item = 'DB-Version'",
                                  {version}));
    }
}

// Finds the key, then reads table by table into the model. Rows are added to the lists, so the
// container must be empty: LoadFromFile and LoadFromDB call Reset first. A table that cannot be
// read is passed over.
void CSymbolContainer::ReadSymbol(int id)
{
    if (!m_pCurrentDB)
        return;
    // Once per batch: after the first check the version is current.
    if (!m_pBatch || !m_pBatch->versionChecked)
        I_CheckVersion();
    if (m_pBatch)
        m_pBatch->versionChecked = true;

    // Without a key from the caller the highest one is taken. A database without an index row can
    // still hold a symbol, so the ports and then the graphic items are asked for their highest
    // SymbolIndex.
    if (id < 0)
        id = I_SelectInt(L"select max(SymbolID) from tSymbolIndex", L"max");
    if (id < 0)
        id = I_SelectInt(L"select max(SymbolIndex) from tPorts", L"max");
    if (id < 0)
        id = I_SelectInt(L"select max(SymbolIndex) from tGfx", L"max");
    m_nSymbolID = id;
    if (id < 0)
        return;

    CSymbolBatch::CURSOR rows;
    CSymbolBatch::CURSOR* db = &rows;
    // The select of a table by this key, built only when the batch does not
    // hold the table.
    auto Statement = [id](LPCWSTR columns, LPCWSTR table, LPCWSTR key, LPCWSTR rest = L"") {
        // The inner function runs later, inside I_Select, when the parameters of this call are
        // gone: it must hold copies, not references. The id is copied too, so Statement has to be
        // made after the key is settled.
        return [=] { return CDBStatement::Build(SYM, SelectFormat(columns, table, key, rest), {id}); };
    };
    m_strSymbolPath.Empty();
    if (I_Select(rows, L"tSymbolIndex", Statement(INDEX_COLUMNS, L"tSymbolIndex", L"SymbolID"), id) &&
        db->HasData())
        m_strSymbolPath = CDBStatement::Unescape(db->GetField(L"SymbolPath"), SYM);

    if (I_Select(rows, L"tInfo", Statement(INFO_COLUMNS, L"tInfo", L"SymbolIndex"), id)) {
        // Name and description come from here, not from the index row, which supplies the path.
        // Other items are passed over, such as Vendor, Product and Content, which WriteSymbol
        // adds.
        for (; db->HasData(); db->NextDataSet()) {
            CString item = db->GetField(L"Item");
            item.MakeUpper();
            CString value = db->GetField(L"Value");
            if (item == L"VERSION")
                m_nVersion = CStringHelper::ToInt(value);
            else if (item == L"NAME")
                m_strName = CDBStatement::Unescape(value, SYM);
            else if (item == L"DESCRIPTION")
                m_strDescription = CDBStatement::Unescape(value, SYM);
        }
    }

    // The lists are made at the size of the rows where that is known.
    if (I_Select(rows, L"tPorts", Statement(PORT_COLUMNS, L"tPorts", L"SymbolIndex"), id)) {
        m_Ports.Reserve(rows.GetRowCount());
        for (; db->HasData(); db->NextDataSet())
            AddPort(CDBStatement::Unescape(db->GetField(L"Name"), SYM), PortTypeFromName(db->GetField(L"Type")),
                    PortKindFromName(db->GetField(L"Port")));
    }

    if (I_Select(rows, L"tProperties", Statement(PROPERTY_COLUMNS, L"tProperties", L"SymbolIndex"), id)) {
        m_Properties.Reserve(rows.GetRowCount());
        for (; db->HasData(); db->NextDataSet()) {
            PROPERTY& property = AddProperty();
            property.Name = CDBStatement::Unescape(db->GetField(L"Name"), SYM);
            property.Type = PropertyTypeFromName(db->GetField(L"Type"));
            property.vInit = db->GetIntField(L"vInit");
            property.vMin = db->GetIntField(L"vMin");
            property.vMax = db->GetIntField(L"vMax");
            property.Digits = db->GetIntField(L"Digits");
            property.Desc = CDBStatement::Unescape(db->GetField(L"Desc"), SYM);
            property.ImageFile = CDBStatement::Unescape(db->GetField(L"ImageFile"), SYM);
            property.Static = db->GetIntField(L"Static") != 0;
            // ImageFile holds the value as text and is kept as read; the type decides which field
            // gets it. "25" gives Value 25 for an INT, while a text property takes it as
            // TextValue.
            if (property.Type == PROP_INT) {
                property.Value = CStringHelper::ToInt(property.ImageFile);
            } else if (property.Type == PROP_BOOL) {
                CString text = property.ImageFile;
                // Upper case first, since Replace minds the case: "True" becomes "TRUE", then "1"
                // and so Value 1. A number other than 0 also counts as 1.
                text.MakeUpper();
                text.Replace(L"TRUE", L"1");
                text.Replace(L"FALSE", L"0");
                property.Value = CStringHelper::ToInt(text) != 0 ? 1 : 0;
            } else {
                property.TextValue = property.ImageFile;
            }
        }
    }

    if (I_Select(rows, L"tGfx", Statement(GFX_COLUMNS, L"tGfx", L"SymbolIndex", L" order by id asc"), id)) {
        // The rows are taken first: reading a bitmap runs a select of its own.
        std::vector<std::pair<int, int>> bitmaps;
        m_GfxItems.Reserve(rows.GetRowCount());
        // An unknown type name takes the type of the item before it, or LINE for the first one:
        // BOX followed by an unknown name gives two boxes.
        int previousKind = VECTORGRAPH_ITEM::LINE;
        for (; db->HasData(); db->NextDataSet()) {
            GFXITEM& item = AddGfxItem(false);
            CString name = db->GetField(L"Type");
            name.MakeUpper();
            int kind = VECTORGRAPH_ITEM::GetTypeFromName(name);
            item.Type = kind >= 0 ? kind : previousKind;
            previousKind = item.Type;
            item.Pos1 = ParsePoint(db->GetField(L"Pos1"));
            item.Pos2 = ParsePoint(db->GetField(L"Pos2"));
            item.Col1 = (DWORD)db->GetIntField(L"Col1");
            item.Col2 = (DWORD)db->GetIntField(L"Col2");
            item.Orientation = CStringHelper::ToDouble(db->GetField(L"Orientation"));
            item.Page = db->GetIntField(L"Page");
            item.Titel = CDBStatement::Unescape(db->GetField(L"Titel"), SYM);
            item.FontFace = CDBStatement::Unescape(db->GetField(L"FontFace"), SYM);
            item.FontSize = db->GetIntField(L"FontSize");
            item.FontFlags = db->GetIntField(L"FontFlags");
            item.LineWeight = db->GetIntField(L"LineWeight");
            item.UTag = CDBStatement::Unescape(db->GetField(L"UTag"), SYM);
            item.UValue = CDBStatement::Unescape(db->GetField(L"UValue"), SYM);
            // 0 means no bitmap, because WriteSymbol numbers binary objects from 1.
            int ref = db->GetIntField(L"BitmapRef");
            if (ref != 0)
                bitmaps.push_back(std::make_pair(m_GfxItems.GetSize() - 1, ref));
        }
        for (const auto& entry : bitmaps) {
            BYTE* blob = ReadBinary(id, entry.second);
            if (blob) {
                // m_nLastBinaryLength belongs to the latest ReadBinary, so it is used before the
                // next one. The blob is freed here whether or not a bitmap came of it.
                m_GfxItems[entry.first].bitmap = BlobToBitmap(blob, m_nLastBinaryLength);
                delete[] blob;
            }
        }
    }

    if (I_Select(rows, L"tCode", Statement(CODE_COLUMNS, L"tCode", L"SymbolIndex"), id)) {
        for (; db->HasData(); db->NextDataSet()) {
            CString type = db->GetField(L"Type");
            type.MakeUpper();
            // The steps of WriteSymbol in reverse: unscramble first, then unescape. The other way
            // round, scrambled characters could be mistaken for escapes.
            CString code = CDBStatement::Unescape(UnscrambleCode(db->GetField(L"Code")), SYM);
            if (type == L"INIT")
                m_strInitCode = code;
            else if (type == L"BODY")
                m_strBodyCode = code;
        }
    }

    if (!I_Select(rows, L"tUserObjects", Statement(OBJECT_COLUMNS, L"tUserObjects", L"SymbolIndex"), id))
        return;
    // Collected first for the same reason as the bitmaps above. Each row adds one entry here and
    // one attachment, so both lists share their index, provided m_UserObjects was empty at the
    // start.
    std::vector<std::pair<CString, int>> contents;
    for (; db->HasData(); db->NextDataSet()) {
        CString type = db->GetField(L"Type");
        type.MakeUpper();
        contents.push_back(std::make_pair(type, db->GetIntField(L"BinaryID")));
        USEROBJECT& object = AddUserObject();
        object.ObjectName = CDBStatement::Unescape(db->GetField(L"ObjectName"), SYM);
        object.Comment = CDBStatement::Unescape(db->GetField(L"Comment"), CDBStatement::ESCAPE_COMMENT);
    }
    for (size_t i = 0; i < contents.size(); ++i) {
        USEROBJECT& object = m_UserObjects[(int)i];
        const CString& type = contents[i].first;
        if (type != L"BMP" && type != L"DAT")
            continue;
        BYTE* blob = ReadBinary(id, contents[i].second);
        if (type == L"BMP") {
            if (blob)
                object.bitmap = BlobToBitmap(blob, m_nLastBinaryLength);
            delete[] blob;
        } else {
            // The buffer itself passes to the attachment, unlike the BMP case, where the blob is
            // converted and freed.
            object.data = blob;
            object.size = blob ? m_nLastBinaryLength : 0;
        }
        object.owns = true;
    }
}

// ---- Writing ----------------------------------------------------------------

bool CSymbolContainer::WriteSymbol(int id, CString symbolPath)
{
    // Settles the index row, clears the symbol's other rows and inserts the model anew. False can
    // mean a symbol written in part, which is why SaveToDB commits just after true and SaveToFile
    // works on a scratch database.
    if (!m_pCurrentDB)
        return false;
    CQorFileDB* db = m_pCurrentDB;
    if (id < 0) {
        // The key is looked up among all index rows: the engine's condition
        // reader would split a quoted name or folder at " and " or " order ".
        CString name = CDBStatement::Escape(m_strName, SYM);
        // Name and path are escaped because I_FindIndexRow compares them with the fields as
        // stored. The statements below get the plain texts, since Build escapes them itself.
        CString path = CDBStatement::Escape(symbolPath, SYM);
        bool found = I_FindIndexRow(name, path, id);
        if (!found) {
            // The insert does not report the key of the new row, so the same search is run again
            // to learn it.
            if (!I_SQL(CDBStatement::Build(SYM, L"insert into tSymbolIndex (SymbolName, SymbolPath) values ('%s', '%s')",
                                           {m_strName, symbolPath})) ||
                !I_FindIndexRow(name, path, id))
                return false;
        }
        if (id < 0)
            return false;
        m_nSymbolID = id;
        if (found && !I_SQL(CDBStatement::Build(
                         SYM, L"update table tSymbolIndex set SymbolPath = '%s', SymbolName = '%s' where SymbolID = %d",
                         {symbolPath, m_strName, id})))
            return false;
    } else if (!I_SQL(CDBStatement::Build(
                   SYM, L"update table tSymbolIndex set SymbolPath = '%s', SymbolName = '%s' where SymbolID = %d",
                   {symbolPath, m_strName, id}))) {
        return false;
    }

    // False keeps the index row settled above. The old rows go first because the inserts below add
    // rows and replace none.
    I_DeleteRows(db, id, false, m_pBatch);

    const wchar_t* info = L"insert into tInfo (SymbolIndex, Item, Value) values (%d, '%s', '%s')";
    if (!I_SQL(CDBStatement::Build(SYM, info, {id, L"Vendor", L"Pevrin"})) ||
        !I_SQL(CDBStatement::Build(SYM, info, {id, L"Product", L"Vandrel"})) ||
        !I_SQL(CDBStatement::Build(SYM, info, {id, L"Content", L"Symbol"})) ||
        !I_SQL(CDBStatement::Build(SYM, info, {id, L"Version", CStringHelper::ToText(m_nVersion)})) ||
        !I_SQL(CDBStatement::Build(SYM, info, {id, L"Name", m_strName})) ||
        !I_SQL(CDBStatement::Build(SYM, info, {id, L"Description", m_strDescription})))
        return false;

    // The batch's flags are matched by the port's place in m_Ports, so portFlags must follow the
    // same order. A port beyond its end, or with set false, is written without flags.
    for (int i = 0; i < m_Ports.GetSize(); ++i) {
        const PORTVAR& port = m_Ports[i];
        // The project file stores a placed port's flags in the port's row.
        const CSymbolBatch::PORTFLAGS* flags =
            m_pBatch && i < (int)m_pBatch->portFlags.size() && m_pBatch->portFlags[(size_t)i].set
                ? &m_pBatch->portFlags[(size_t)i]
                : nullptr;
        // The longer form names Negated, WireFix and WireInit, columns that CreateLibraryTables
        // does not make; flags may be set just for a database whose tPorts has them.
        CString statement =
            flags ? CDBStatement::Build(SYM,
                                        L"insert into tPorts (SymbolIndex, Name, Type, Port, Negated, WireFix, WireInit) "
                                        L"values (%d, '%s', '%s', '%s', '%s', '%s', %d)",
                                        {id, port.Name, PortTypeName(port.Type), PortKindName(port.Kind),
                                         flags->negated ? L"Y" : L"N", flags->wireFix ? L"Y" : L"N", flags->wireInit})
                  : CDBStatement::Build(SYM,
                                        L"insert into tPorts (SymbolIndex, Name, Type, Port) values (%d, '%s', '%s', '%s')",
                                        {id, port.Name, PortTypeName(port.Type), PortKindName(port.Kind)});
        if (!I_SQL(statement))
            return false;
    }

    for (int i = 0; i < m_Properties.GetSize(); ++i) {
        PROPERTY& property = m_Properties[i];
        // Saving also changes the model: ImageFile is rebuilt from TextValue or Value, so an edit
        // made in ImageFile alone is lost.
        property.ImageFile = property.Type == PROP_TXT ? property.TextValue : CStringHelper::ToText(property.Value);
        if (!I_SQL(CDBStatement::Build(
                SYM,
                L"insert into tProperties (SymbolIndex, Name, Type, vInit, vMin, vMax, Desc, ImageFile, Digits, Static) "
                L"values (%d, '%s', '%s', %d, %d, %d, '%s', '%s', %d, %d)",
                {id, property.Name, PropertyTypeName(property.Type), property.vInit, property.vMin, property.vMax,
                 property.Desc, property.ImageFile, property.Digits, property.Static ? 1 : 0})))
            return false;
    }

    // One numbering for the bitmaps of items and for attachments, as both lie in tBinary under the
    // same SymbolIndex. It starts at 1 because a BitmapRef of 0 means none: two bitmaps take 1 and
    // 2, the first attachment 3.
    int binId = 1;
    for (int i = 0; i < m_GfxItems.GetSize(); ++i) {
        GFXITEM& item = m_GfxItems[i];
        // Stays 0 when the bitmap cannot be stored; the item is still written, without its
        // picture.
        int bitmapRef = 0;
        if (item.bitmap) {
            int length = 0;
            BYTE* blob = BitmapToBlob(item.bitmap, length);
            if (blob && WriteBinary(id, binId, blob, length))
                bitmapRef = binId++;
            delete[] blob;
        }
        CString pos1, pos2;
        pos1.Format(L"%d,%d", (int)item.Pos1.x, (int)item.Pos1.y);
        pos2.Format(L"%d,%d", (int)item.Pos2.x, (int)item.Pos2.y);
        // The colours go out as signed numbers: one with the top bit set turns negative here, and
        // the DWORD cast in ReadSymbol restores it.
        if (!I_SQL(CDBStatement::Build(
                SYM,
                L"insert into tGfx (SymbolIndex, Type, Pos1, Pos2, Col1, Col2, Orientation, Page, Titel, FontFace, "
                L"FontSize, FontFlags, LineWeight, UTag, UValue, BitmapRef) values "
                L"(%d, '%s', '%s', '%s', %d, %d, %f, %d, '%s', '%s', %d, %d, %d, '%s', '%s', %d)",
                {id, VECTORGRAPH_ITEM::GetTypeName(item.Type), pos1, pos2, (int)item.Col1, (int)item.Col2,
                 item.Orientation, item.Page, item.Titel, item.FontFace, item.FontSize, item.FontFlags,
                 item.LineWeight, item.UTag, item.UValue, bitmapRef})))
            return false;
    }

    // Escaped first, scrambled second, then handed to Build with ESCAPE_NONE: a second escape
    // would change scrambled characters, and UnscrambleCode would give another text. Both rows are
    // written even for empty code.
    const wchar_t* code = L"insert into tCode (SymbolIndex, Type, Code) values (%d, '%s', '%s')";
    if (!I_SQL(CDBStatement::Build(SYM, code,
                                   {id, L"INIT", CDBStatement::Text(ScrambleCode(CDBStatement::Escape(m_strInitCode, SYM)),
                                                                    CDBStatement::ESCAPE_NONE)})) ||
        !I_SQL(CDBStatement::Build(SYM, code,
                                   {id, L"BODY", CDBStatement::Text(ScrambleCode(CDBStatement::Escape(m_strBodyCode, SYM)),
                                                                    CDBStatement::ESCAPE_NONE)})))
        return false;

    for (int i = 0; i < m_UserObjects.GetSize(); ++i) {
        USEROBJECT& object = m_UserObjects[i];
        CString type;
        bool stored = false;
        // A bitmap goes before data: an attachment with both is stored as BMP alone.
        if (object.bitmap) {
            int length = 0;
            BYTE* blob = BitmapToBlob(object.bitmap, length);
            stored = blob && WriteBinary(id, binId, blob, length);
            delete[] blob;
            type = L"BMP";
        } else if (object.data && object.size > 0) {
            stored = WriteBinary(id, binId, object.data, object.size);
            type = L"DAT";
        }
        // Without stored content there is no row, so the attachment is absent after the next load.
        if (!stored)
            continue;
        int binaryId = binId++;
        if (!I_SQL(CDBStatement::Build(
                SYM,
                L"insert into tUserObjects (SymbolIndex, Type, BinaryID, ObjectName, Comment) "
                L"values (%d, '%s', %d, '%s', '%s')",
                {id, type, binaryId, object.ObjectName,
                 CDBStatement::Text(object.Comment, CDBStatement::ESCAPE_COMMENT)})))
            return false;
    }
    // The symbol now counts as having rows in all seven tables, also where none was inserted. A
    // further save with the same batch then sends its deletes; one too many does no harm, one too
    // few would double rows.
    if (m_pBatch) {
        int count = 0;
        const wchar_t* const* tables = SymbolRowTables(count);
        for (int t = 0; t < count; ++t)
            m_pBatch->AddKey(tables[t], id);
    }
    return true;
}

// Both texts are compared in stored form, so the caller must pass them escaped. Without a match id
// keeps its value.
bool CSymbolContainer::I_FindIndexRow(const CString& storedName, const CString& storedPath, int& id)
{
    // The first matching row in stored order, as a select by name and path
    // would give it.
    if (!I_SQL(L"select SymbolID, SymbolName, SymbolPath from tSymbolIndex where SymbolID >= 0"))
        return false;
    for (; m_pCurrentDB->HasData(); m_pCurrentDB->NextDataSet())
        if (m_pCurrentDB->GetField(L"SymbolName") == storedName &&
            m_pCurrentDB->GetField(L"SymbolPath") == storedPath) {
            id = m_pCurrentDB->GetIntField(L"SymbolID");
            return true;
        }
    return false;
}

// ---- Binary objects ---------------------------------------------------------

bool CSymbolContainer::WriteBinary(int symbolIndex, int binId, const BYTE* data, int length)
{
    // Empty data is refused, so no object of length 0 is written and ReadBinary can treat such a
    // total as damaged.
    if (!m_pCurrentDB || !data || length <= 0)
        return false;
    // Rounded up: 60000 bytes need 1 chunk, 60001 need 2, and 130000 need 3 with 60000, 60000 and
    // 10000 bytes.
    int chunks = (length + CHUNK_SIZE - 1) / CHUNK_SIZE;
    for (int chunk = 1, offset = 0; offset < length; ++chunk, offset += CHUNK_SIZE) {
        int chunkLength = std::min(length - offset, CHUNK_SIZE);
        // Each chunk repeats the full length, so the first row tells ReadBinary how much to
        // allocate. The word data stands for the bytes passed beside the statement.
        CString statement = CDBStatement::Build(
            SYM,
            L"insert into tBinary (SymbolIndex, BinID, ChunkID, TotalChunks, TotalDataLen, DataLen, Data) "
            L"values (%d, %d, %d, %d, %d, %d, data)",
            {symbolIndex, binId, chunk, chunks, length, chunkLength});
        CTextDB::FDB_BINARYVALUES values;
        CTextDB::FDB_BINARYVALUE value;
        value.pData = data + offset;
        value.nLength = (DWORD)chunkLength;
        values.Add(value);
        if (!m_pCurrentDB->SQL(statement, values))
            return false;
    }
    return true;
}

BYTE* CSymbolContainer::ReadBinary(int symbolIndex, int binId)
{
    // In a batch the binary table of all symbols is read at the first request. Once Tried answers
    // true no further read is made; if the table is still not held, I_Select runs one select per
    // object.
    if (m_pBatch && m_pCurrentDB && !m_pBatch->Tried(L"tBinary"))
        m_pBatch->Read(*m_pCurrentDB, L"tBinary", L"tBinary", BINARY_COLUMNS, L"SymbolIndex", L"ChunkID", L"BinID");
    CSymbolBatch::CURSOR rows;
    CSymbolBatch::CURSOR* db = &rows;
    // The bytes are appended in the order of the rows, so the chunks must come sorted by ChunkID.
    auto statement = [&] {
        return CDBStatement::Build(
            SYM, SelectFormat(BINARY_COLUMNS, L"tBinary", L"SymbolIndex", L" and BinID = %d order by ChunkID asc"),
            {symbolIndex, binId});
    };
    if (!I_Select(rows, L"tBinary", statement, symbolIndex, binId))
        return nullptr;
    BYTE* buffer = nullptr;
    int total = 0;
    int written = 0;
    bool first = true;
    for (; db->HasData(); db->NextDataSet()) {
        if (first) {
            first = false;
            total = db->GetIntField(L"TotalDataLen");
            // A damaged length cannot ask for more than a file can hold.
            if (total <= 0 || total > FDB_MAX_FILE_SIZE)
                return nullptr;
            // Zeroed, so bytes that a missing or short chunk does not supply read as 0. nothrow
            // turns a lack of memory into a null result instead of an exception.
            buffer = new (std::nothrow) BYTE[(size_t)total]();
            if (!buffer)
                return nullptr;
            m_nLastBinaryLength = total;
        }
        int chunkLength = db->GetIntField(L"DataLen");
        int available = db->GetFieldSize(L"Data");
        const BYTE* bytes = (const BYTE*)db->GetDataPointer(L"Data");
        // The least of what the row claims, what it holds and what still fits. With a total of
        // 130000 and 120000 written, a chunk claiming 60000 adds 10000 at the most.
        int take = std::min(std::min(chunkLength, available), total - written);
        if (bytes && take > 0) {
            memcpy(buffer + written, bytes, (size_t)take);
            written += take;
        }
    }
    // The caller frees it with delete[]. Its length is m_nLastBinaryLength even if fewer bytes
    // were found; a null result leaves that number as it was.
    return buffer;
}

POINT CSymbolContainer::ParsePoint(CString text)
{
    POINT point;
    // GetToken takes the part before the comma off text, so x must be read first: "11,20" gives 11
    // and leaves "20" for y.
    point.x = CStringHelper::ToInt(CStringHelper::GetToken(text, L','));
    point.y = CStringHelper::ToInt(text);
    return point;
}

// ---- Stored bitmaps ---------------------------------------------------------

BYTE* CSymbolContainer::BitmapToBlob(CBitmap* bitmap, int& length)
{
    length = 0;
    if (!bitmap || !bitmap->GetSafeHandle())
        return nullptr;
    BITMAP info = {};
    if (!bitmap->GetObject(sizeof(info), &info))
        return nullptr;
    // Counted in 64 bits: 160000 bytes per row by 40000 rows make 6400000000, past the range of
    // int. The limit is checked before the cast below.
    long long pixels = (long long)info.bmWidthBytes * info.bmHeight;
    if (pixels < 0 || pixels > FDB_MAX_FILE_SIZE)
        return nullptr;
    int n = (int)pixels;
    // A picture of 4 x 4 at 32 bits has 16 bytes a row, 64 pixel bytes and so a blob of 89. The
    // buffer is zeroed, so pixel bytes that GetBitmapBits does not deliver stay 0.
    BYTE* blob = new BYTE[(size_t)(BITMAP_BLOB_HEADER + n)]();
    blob[0] = BITMAP_HEADER_LENGTH;
    I_PutU32(blob + 1, (DWORD)info.bmType);
    I_PutU32(blob + 5, (DWORD)info.bmWidth);
    I_PutU32(blob + 9, (DWORD)info.bmHeight);
    I_PutU32(blob + 13, (DWORD)info.bmWidthBytes);
    I_PutU16(blob + 17, info.bmPlanes);
    I_PutU16(blob + 19, info.bmBitsPixel);
    // Fills the last header field to keep the layout. It is a memory address cut to 32 bits and
    // means nothing later; BlobToBitmap does not read it.
    I_PutU32(blob + 21, (DWORD)(ULONG_PTR)info.bmBits);
    if (n > 0)
        ::GetBitmapBits((HBITMAP)bitmap->GetSafeHandle(), n, blob + BITMAP_BLOB_HEADER);
    length = BITMAP_BLOB_HEADER + n;
    return blob;
}

CBitmap* CSymbolContainer::BlobToBitmap(const BYTE* blob, int length)
{
    if (!blob || length < BITMAP_BLOB_HEADER || blob[0] != BITMAP_HEADER_LENGTH)
        return nullptr;
    int width = (int)I_GetU32(blob + 5);
    int height = (int)I_GetU32(blob + 9);
    // Read as signed first, so a value with the top bit set turns negative and is refused below.
    long long widthBytes = (long long)(int)I_GetU32(blob + 13);
    WORD planes = I_GetU16(blob + 17);
    WORD bitsPixel = I_GetU16(blob + 19);
    if (width <= 0 || height <= 0 || widthBytes <= 0 || planes != 1 ||
        (bitsPixel != 1 && bitsPixel != 4 && bitsPixel != 8 && bitsPixel != 16 && bitsPixel != 24 &&
         bitsPixel != 32))
        return nullptr;
    long long stored = widthBytes * height;
    // A damaged header must not make a picture bigger than the stored bytes
    // could ever fill.
    if (stored > FDB_MAX_FILE_SIZE || (long long)width * bitsPixel > widthBytes * 8)
        return nullptr;
    // Held by unique_ptr so that the early return below frees it; release at the end hands it to
    // the caller.
    std::unique_ptr<CBitmap> bitmap(new CBitmap());
    if (!bitmap->CreateBitmap(width, height, planes, bitsPixel, nullptr))
        return nullptr;
    BITMAP made = {};
    bitmap->GetObject(sizeof(made), &made);
    long long room = (long long)made.bmWidthBytes * made.bmHeight;
    // An older form of a 4 x 4 picture at 32 bits has 87 bytes: stored is 64, the bytes present
    // are 62 and room is 64, so 62 are copied and the last two stay 0.
    long long copy = std::min(std::min(stored, (long long)(length - BITMAP_BLOB_HEADER)), room);
    // The whole picture is set at once, missing bytes as zeros: a short
    // set may leave a partial last pixel out.
    std::vector<BYTE> pixels((size_t)room, 0);
    if (copy > 0)
        memcpy(pixels.data(), blob + BITMAP_BLOB_HEADER, (size_t)copy);
    if (room > 0)
        ::SetBitmapBits((HBITMAP)bitmap->GetSafeHandle(), (DWORD)room, pixels.data());
    return bitmap.release();
}
