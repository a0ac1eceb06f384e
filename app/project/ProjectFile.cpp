// The project file: schema, opening and closing, project information,
// history and configuration.
#include "ProjectFile.h"
#include "DBStatement.h"
#include "StringHelper.h"
#include "XFile.h"
#include <algorithm>
#include <vector>

namespace {
// The escape set for the project's own tables. MaskQuotes, UnmaskQuotes and the statements built
// in this file share it, so a text must be read back with the same set it was written with.
const CDBStatement::ESCAPE PRJ = CDBStatement::ESCAPE_PROJECT;
// The version CreateTables stamps into a new file. Opening an existing file takes the number found
// there instead.
const int CURRENT_FILE_VERSION = 7;
} // namespace

// Until a file is opened the version reads 4. Open replaces it with 7 for a file it creates, or
// with the stored number for an existing one.
CProjectFile::CProjectFile() : m_NewFile(false), m_FileVersion(4), m_ImportContext(nullptr)
{
    // Error prompts stay off until Open turns them on.
    SetPromptErrors(false);
}

CProjectFile::~CProjectFile()
{
    // The result is lost here. A caller that must know whether a new file was committed calls
    // Close itself before the object goes; the second Close then finds no open database and does
    // nothing.
    Close();
}

bool CProjectFile::Close()
{
    if (!GetDBOpen())
        return true;
    // The commit runs just for a file opened as new, so the short circuit leaves an existing file
    // as it was. The database is closed even when the commit fails; the result is kept first
    // because CloseDB comes in between.
    bool committed = !m_NewFile || SQL(L"commit");
    CloseDB();
    return committed;
}

CString CProjectFile::MaskQuotes(CString text)
{
    return CDBStatement::Escape(text, PRJ);
}

CString CProjectFile::UnmaskQuotes(CString text)
{
    return CDBStatement::Unescape(text, PRJ);
}

bool CProjectFile::I_SQL(const CString& statement)
{
    // An empty statement counts as a failure and does not reach the database. The writers pass the
    // result of CDBStatement::Build straight in here, so a statement that came back empty stops
    // the section.
    return !statement.IsEmpty() && SQL(statement);
}

// True when the table has each of the named columns. The names must match exactly, including case;
// an empty list gives true.
bool CProjectFile::I_HasColumns(LPCWSTR table, std::initializer_list<LPCWSTR> columns)
{
    CStringArray present;
    // "Rows" is this database's word for columns, as in the "create table ... rows" statements of
    // CreateTables.
    GetRowsInTable(&present, table);
    for (LPCWSTR column : columns) {
        bool found = false;
        for (INT_PTR i = 0; i < present.GetSize() && !found; ++i)
            found = present[i] == column;
        if (!found)
            return false;
    }
    return true;
}

// Two ways lead through here. A new file is deleted, created, opened and given its tables; an
// existing one is opened and its version read. VDP and TMP allow both, EXF can just be opened as
// existing, and other extensions fail with the file untouched.
bool CProjectFile::Open(CString path, bool openExisting)
{
    SetPromptErrors(true);
    // Set before any of the branches, because Close decides by it whether to commit.
    m_NewFile = !openExisting;
    CString ext = CStringHelper::GetFileExt(path);
    // The comparison below is against capitals, so "vdp", "Vdp" and "VDP" are all accepted.
    ext.MakeUpper();
    ext.Trim();
    // The extension is checked before anything touches the file.
    bool ok = false;
    if (ext == L"VDP" || ext == L"TMP") {
        if (!openExisting) {
            // A file already under this name is gone from here on, even if a later step fails. No
            // backup is made here, so a caller that wants to keep the old content has to rotate
            // the backups before calling Open.
            CXFile::Delete(path);
            if (!CreateDB(path))
                return false;
        }
        ok = OpenDB(path, false);
        if (ok)
            m_OpenPath = path;
    } else if (ext == L"EXF" && openExisting) {
        // The import leaves this object open on the project file it wrote.
        return ImportExf(path);
    } else {
        return false;
    }
    if (m_NewFile) {
        // On failure the database is closed with CloseDB rather than Close, which would commit the
        // half-made schema because m_NewFile is set.
        if (ok && !CreateTables()) {
            CloseDB();
            ok = false;
        }
        return ok;
    }
    if (!ok)
        return false;
    // The version for a file that has no GLOBAL_PROJECT_VERSION row. A row with the value "7"
    // replaces it by 7.
    m_FileVersion = 1;
    if (!SQL(L"select Value from tPrivate where Item = 'GLOBAL_PROJECT_VERSION'"))
        return false;
    if (HasData())
        m_FileVersion = CStringHelper::ToInt(GetField(L"Value"));
    return true;
}

// Runs the statements in turn and stops at the first that fails. The column names are part of the
// file format: the readers fetch fields by these names, so a renamed column needs its reader and
// writer changed with it.
bool CProjectFile::CreateTables()
{
    m_FileVersion = CURRENT_FILE_VERSION;
    static const wchar_t* const statements[] = {
        L"create table tPrivate rows ID number primary_key, Item text, Value text",
        L"create table tSymbolIndex rows SymbolID number primary_key, SymbolName text, SymbolPath text, LocalID number",
        L"create table tInfo rows id number primary_key, SymbolIndex number, Item text, Value text, DateValue date, "
        L"BinID number",
        L"create table tPorts rows id number primary_key, SymbolIndex number, Name text, Type text, Port text, "
        L"Negated text, WireFix text, WireInit number",
        L"create table tProperties rows id number primary_key, SymbolIndex number, Name text, Type text, vInit number, "
        L"vMin number, vMax number, Desc text, ImageFile text, Digits number, Static number",
        L"create table tGfx rows id number primary_key, SymbolIndex number, Type text, Pos1 text, Pos2 text, "
        L"Col1 number, Col2 Number, Orientation float, Page number, Titel text, FontFace Text, FontSize number, "
        L"FontFlags number, LineWeight number, UTag text, UValue text, BitmapRef number",
        L"create table tBinary rows SymbolIndex number, BinID number, ChunkID number, TotalChunks number, "
        L"TotalDataLen number, DataLen number, Data data",
        L"create table tCode rows id number primary_key, SymbolIndex number, Type text, Code text",
        L"create table tUserObjects rows id number primary_key, SymbolIndex number, Type text, BinaryID number, "
        L"ObjectName text, Comment text",
        L"create table tHistory rows id number primary_key, Name text, Version text, ChangeName text, Date text",
        L"create table tConfigModul rows id number primary_key, TYPE text, Flags number, Name text, SymbolFile text, "
        L"SymbolName text, RefID number, MuteModules text, AlternateNames text, AlternateSymbols text",
        L"create table tCanMsgs rows id number primary_key, Name text, Type number, ID number, Length number, "
        L"Offset number, CycleTime number, Flags number",
        L"create table tCanopenDictionary rows id number primary_key, EntryName text, EntryID number, "
        L"ObjectType number, ElementName text, Value text, Access number, Type number, SubID number, "
        L"Enabled number, PDO number",
        L"create table tLocalIDs rows SymbolID number , LocalID number, PageRefId number, PageRefName text, "
        L"PageRef number, Position text, BelongsToPage number",
        L"create table tWireData rows id number primary_key, StartSymbolLID number, OutName text, "
        L"EndSymbolLID number, InName text, RoutingInfo text",
        L"create table tSAEJ1939Dict rows id number primary_key,PGN dword, Priority byte, DataSize byte, bTX bool,"
        L"Cycle_time dword,Inhibit_time word,VarName text, MsgRefId word, Offset byte, length byte,"
        L"PointerIndex byte,Message_number word",
        L"create table tSAEJ1939Msgs rows id number primary_key, PGN dword, Priority byte, DataSize byte, "
        L"DestinationAddress byte, bTX bool",
        L"create table tSAEJ1939Vars rows id number primary_key, VarName text, MsgRefId byte, Offset byte, length byte",
    };
    for (const wchar_t* statement : statements)
        if (!SQL(statement))
            return false;
    // This has to follow the loop, since tPrivate must exist first. Open looks for this item when
    // the file is loaded again.
    SQL(CDBStatement::Build(PRJ, L"insert into tPrivate (Item, Value) values ('GLOBAL_PROJECT_VERSION', '%d')",
                            {m_FileVersion}));
    return true;
}

// ---- Project information ---------------------------------------------------

CProjectFile::PROJECTINFO::PROJECTINFO() : Version(0)
{
    // Month 0 and day 0 make no valid date, so the status is not "valid". WriteProjectInfo relies
    // on that to put in the current time for a project that has no date yet.
    Date.SetDateTime(1900, 0, 0, 0, 0, 0);
}

// Each early return leaves the caller's four numbers as they were, so the caller sets them
// beforehand; WriteProjectInfo starts from zeros and would then record 0.0.0.0.
void CProjectFile::GetAppVersion(WORD version[4])
{
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH))
        return;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (!size)
        return;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return;
    // VerQueryValue hands out a pointer into data, so info is usable just as long as that buffer
    // lives. The signature check makes sure the block really is a VS_FIXEDFILEINFO.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", (LPVOID*)&info, &length) || !info || info->dwSignature != 0xFEEF04BD)
        return;
    // Each DWORD packs two numbers, the high word first: dwFileVersionMS 0x00020005 gives 2 and 5.
    version[0] = HIWORD(info->dwFileVersionMS);
    version[1] = LOWORD(info->dwFileVersionMS);
    version[2] = HIWORD(info->dwFileVersionLS);
    version[3] = LOWORD(info->dwFileVersionLS);
}

CString CProjectFile::AppendAppVersion(const CString& history, const CString& current)
{
    if (history.IsEmpty())
        return current;
    // Whole items are compared: 1.0.0.1 is not part of 1.0.0.10.
    CString rest = history;
    while (!rest.IsEmpty())
        if (CStringHelper::GetToken(rest, L'/') == current)
            return history;
    return history + L"/" + current;
}

// Changes the caller's record as well: the running program's version joins AppVersion, and a date
// that is not valid becomes the current time. The rows are plain inserts that replace nothing, so
// this belongs on a freshly created file, once.
bool CProjectFile::WriteProjectInfo(PROJECTINFO& info)
{
    WORD version[4] = {0, 0, 0, 0};
    GetAppVersion(version);
    CString current;
    current.Format(L"%d.%d.%d.%d", version[0], version[1], version[2], version[3]);
    // The history grows from what the record holds, so earlier versions survive a save just when
    // the record was filled by ReadProjectInfo or otherwise carries them.
    info.AppVersion = AppendAppVersion(info.AppVersion, current);
    if (info.Date.GetStatus() != COleDateTime::valid)
        info.Date = COleDateTime::GetCurrentTime();

    const wchar_t* item = L"insert into tPrivate (Item, Value) values ('%s', '%s')";
    if (!I_SQL(CDBStatement::Build(PRJ, L"insert into tPrivate (Item, Value) values ('PRO_VERSION', '%d')",
                                   {info.Version})) ||
        !I_SQL(CDBStatement::Build(PRJ, item, {L"PRO_NAME", info.Name})) ||
        !I_SQL(CDBStatement::Build(PRJ, item, {L"PRO_INFO", info.Info})) ||
        !I_SQL(CDBStatement::Build(PRJ, item, {L"PRO_DATE", CStringHelper::FormDate(info.Date, L"DD.MM.YYYY HH:mm")})) ||
        !I_SQL(CDBStatement::Build(PRJ, item, {L"APP_VERSION", info.AppVersion})))
        return false;
    // The number has at least two digits: page 0 is stored as PRO_PAGE_00, page 100 as
    // PRO_PAGE_100. ReadProjectInfo takes what follows the ninth character as the number, so the
    // prefix must keep its length.
    for (INT_PTR i = 0; i < info.Pages.GetSize(); ++i)
        if (!I_SQL(CDBStatement::Build(PRJ, L"insert into tPrivate (Item, Value) values ('PRO_PAGE_%.2d', '%s')",
                                       {(int)i, info.Pages[i]})))
            return false;
    return true;
}

namespace {

// Reads the date by the length of its text. The 16 characters that WriteProjectInfo stores are cut
// by position: "24.12.2010 08:30" gives day 24 from 0, month 12 from 3, year 2010 from 6, hour 8
// from 11 and minute 30 from 14. Seconds are not stored and become 0.
COleDateTime I_ReadProjectDate(const CString& text)
{
    COleDateTime date;
    if (text.GetLength() == 16) {
        date.SetDateTime(CStringHelper::ToInt(text.Mid(6, 4)), CStringHelper::ToInt(text.Mid(3, 2)),
                         CStringHelper::ToInt(text.Left(2)), CStringHelper::ToInt(text.Mid(11, 2)),
                         CStringHelper::ToInt(text.Mid(14, 2)), 0);
    } else if (text.GetLength() >= 19) {
        date = CStringHelper::ToDate(text);
    } else {
        // Shorter texts, and those of 17 or 18 characters, give the same not valid date that
        // PROJECTINFO starts with, so the next save enters the current time.
        date.SetDateTime(1900, 0, 0, 0, 0, 0);
    }
    return date;
}

} // namespace

bool CProjectFile::ReadProjectInfo(PROJECTINFO& info)
{
    info.Version = 0;
    info.Name.Empty();
    info.Info.Empty();
    info.Date.SetDateTime(1900, 0, 0, 0, 0, 0);
    info.Pages.RemoveAll();
    if (!SQL(L"select Item, Value from tPrivate where Item like 'PRO_%' order by Item asc"))
        return false;
    // Pages by the number after "PRO_PAGE_": the text order puts PRO_PAGE_100
    // before PRO_PAGE_11.
    std::vector<std::pair<int, CString>> pages;
    // The rows come in text order, so each item is told by its name and an unknown one is skipped.
    // The pages are collected aside because their final order is known only after the last row.
    for (; HasData(); NextDataSet()) {
        CString item = GetField(L"Item");
        CString value = GetField(L"Value");
        if (item == L"PRO_VERSION")
            info.Version = CStringHelper::ToInt(value);
        else if (item == L"PRO_NAME")
            info.Name = UnmaskQuotes(value);
        else if (item == L"PRO_INFO")
            info.Info = UnmaskQuotes(value);
        else if (item == L"PRO_DATE")
            info.Date = I_ReadProjectDate(value);
        else if (item.Left(9) == L"PRO_PAGE_")
            pages.push_back(std::make_pair(CStringHelper::ToInt(item.Mid(9)), UnmaskQuotes(value)));
    }
    // The numbers serve for the order alone: pages 0, 2 and 5 become entries 0, 1 and 2. Pages
    // with the same number are all kept, in the order in which the query gave them.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const std::pair<int, CString>& a, const std::pair<int, CString>& b) { return a.first < b.first; });
    for (const auto& page : pages)
        info.Pages.Add(page.second);
    // The version history has an item of its own: "like 'PRO_%'" cannot find it.
    if (!SQL(L"select Value from tPrivate where Item = 'APP_VERSION'"))
        return false;
    if (HasData())
        info.AppVersion = UnmaskQuotes(GetField(L"Value"));
    return true;
}

// ---- History ----------------------------------------------------------------

bool CProjectFile::WriteHistory(PROJECTHISTORY& history)
{
    // Loaded is set by ReadHistory when it finds a row. A record filled by hand must set it too,
    // or its entries are skipped here while the call still reports success.
    if (!history.Loaded)
        return true;
    for (INT_PTR i = 0; i < history.Name.GetSize(); ++i) {
        // The name list decides how many entries are written. Where one of the other lists is
        // shorter, its column gets an empty text instead of an access past the end.
        auto at = [i](CStringArray& list) { return i < list.GetSize() ? list[i] : CString(); };
        if (!I_SQL(CDBStatement::Build(
                PRJ, L"insert into tHistory (Name, Version, ChangeName, Date) values ('%s', '%s', '%s', '%s')",
                {at(history.Name), at(history.Version), at(history.ChangeName), at(history.Date)})))
            return false;
    }
    return true;
}

bool CProjectFile::ReadHistory(PROJECTHISTORY& history)
{
    history.Loaded = false;
    history.Name.RemoveAll();
    history.Version.RemoveAll();
    history.Date.RemoveAll();
    history.ChangeName.RemoveAll();
    // A query that fails counts as an empty history: the lists stay empty, Loaded stays false and
    // the load goes on. Ordering by id gives the entries back in the order of their ids.
    if (!SQL(L"select id, Name, Version, ChangeName, Date from tHistory order by id asc"))
        return true;
    // The four lists grow together, so one index addresses the same entry in each of them.
    for (; HasData(); NextDataSet()) {
        history.Loaded = true;
        history.Name.Add(UnmaskQuotes(GetField(L"Name")));
        history.Version.Add(UnmaskQuotes(GetField(L"Version")));
        history.ChangeName.Add(UnmaskQuotes(GetField(L"ChangeName")));
        history.Date.Add(UnmaskQuotes(GetField(L"Date")));
    }
    return true;
}

// ---- Configuration ------------------------------------------------------------

void CProjectFile::SAEJ1939::NumberPointers(CNoxArray<SAEJ1939_PGN*>& list)
{
    // The count runs on across the PGNs: with two variables in the first and three in the second,
    // they get 0, 1 and 2, 3, 4. A null entry uses up no number.
    int pointer = 0;
    for (int p = 0; p < list.GetSize(); ++p) {
        if (!list[p])
            continue;
        // The index is a byte, so it can tell 256 variables apart; the page limit of 100 SDN
        // entries lies well within that.
        for (int v = 0; v < list[p]->SDNs.GetSize(); ++v)
            list[p]->SDNs[v].PointerIndex = (BYTE)pointer++;
    }
}

// The defaults stand for whatever a file does not hold, because ReadConfig calls this first and
// then overwrites just the items it finds. Changing a value here therefore changes how files
// without that item are loaded.
void CProjectFile::PROJECTCONFIG::Reset()
{
    FlagsText.Empty();
    Name.Empty();
    Description.Empty();
    Version.Empty();
    Date.Empty();
    DeviceId.Empty();
    ConfigFlags.Reset();
    ProgInterface = 2;
    EcuBaudCode = 3;
    ProgId = 254;
    CanProtocol = 0;
    MemoryLayout = 1;
    Inputs.RemoveAll();
    Outputs.RemoveAll();
    Modules.RemoveAll();
}

CProjectFile::CAN_Baudrates::CAN_Baudrates()
{
    struct ROW
    {
        int prescaler;
        const wchar_t* text;
        int kbit;
        int code;
    };
    // KBit is 1000 / (Prescaler + 1) in whole numbers: prescaler 7 gives 125, prescaler 29 gives
    // 33. The last column is the code a project stores and follows neither: 100 kBit/s has
    // prescaler 9 and code 3, while prescaler 3 belongs to 250 kBit/s. The texts are padded to
    // equal length.
    static const ROW rows[] = {
        {29, L" 33 KBit/s", 33, 4},  {19, L" 50 KBit/s", 50, 6},  {9, L"100 KBit/s", 100, 3},
        {7, L"125 KBit/s", 125, 5},  {3, L"250 KBit/s", 250, 2},  {1, L"500 KBit/s", 500, 1},
        {0, L"  1 MBit/s", 1000, 0},
    };
    for (const ROW& row : rows) {
        BAUDRATE_ITEM item;
        item.Prescaler = row.prescaler;
        item.Text = row.text;
        item.KBit = row.kbit;
        item.Code = row.code;
        Items.Add(item);
    }
}

CProjectFile::CAN_Baudrates::BAUDRATE_ITEM* CProjectFile::CAN_Baudrates::FindCode(int code)
{
    // Searched by value, since a code is not an index into Items: code 3 stands at index 2. A code
    // from a file may match no row, so callers have to test for null.
    for (int i = 0; i < Items.GetSize(); ++i)
        if (Items[i].Code == code)
            return Items.GetPtrAt(i);
    return nullptr;
}

namespace {

// The logic memory layouts as the file names them; the index is what the
// ECU link chooses its memory processor by. Files of older versions hold
// only the first two.
const wchar_t* MemoryLayoutText(int index)
{
    switch (index) {
    case 0: return L"0x4c00";
    case 2: return L"0x6000";
    default: return L"0x5c00";
    }
}

// An unknown text gives 1, the layout that PROJECTCONFIG::Reset also sets. The comparison is
// exact, so "0x4C00" would not be taken for layout 0.
int MemoryLayoutIndex(const CString& text)
{
    if (text == L"0x4c00")
        return 0;
    if (text == L"0x6000")
        return 2;
    return 1;
}

} // namespace

// Stores single values as items of tPrivate and the three module lists as rows of tConfigModul.
// The first failing statement ends the call and leaves the rows before it in place, so on false
// the caller must give up the file as a whole.
bool CProjectFile::WriteConfig(PROJECTCONFIG& config)
{
    const wchar_t* text = L"insert into tPrivate (Item, Value) values ('%s', '%s')";
    const wchar_t* number = L"insert into tPrivate (Item, Value) values ('%s', '%d')";
    // The item names are repeated in ReadConfig, where a name without a match is skipped silently;
    // both places have to change together. The configuration flags are stored as text and read
    // back as an unsigned 64-bit number, which "%d" could not carry.
    if (!I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_NAME", config.Name})) ||
        !I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_DESC", config.Description})) ||
        !I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_VERS", config.Version})) ||
        !I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_DATE", config.Date})) ||
        !I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_DEVICEID", config.DeviceId})) ||
        !I_SQL(CDBStatement::Build(PRJ, number, {L"P_CONF_PROG_INTERF", config.ProgInterface})) ||
        !I_SQL(CDBStatement::Build(PRJ, number, {L"P_CONF_PROG_ECU_BAUD", config.EcuBaudCode})) ||
        !I_SQL(CDBStatement::Build(PRJ, number, {L"P_CONF_PROG_ID", config.ProgId})) ||
        !I_SQL(CDBStatement::Build(PRJ, number, {L"P_CONF_CAN_PROTOK", config.CanProtocol})) ||
        !I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_FLAGS", config.FlagsText})) ||
        !I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_CONFIGFLAGS", CStringHelper::ToText(config.ConfigFlags.GetFlags())})) ||
        !I_SQL(CDBStatement::Build(PRJ, text, {L"P_CONF_MEMORY", MemoryLayoutText(config.MemoryLayout)})))
        return false;
    // One table holds all three lists, told apart by TYPE. The pointers refer to the caller's
    // arrays, so no modules are copied for the loop.
    struct LIST
    {
        const wchar_t* type;
        CArray<PROJECTCONFIG::MODULE, const PROJECTCONFIG::MODULE&>* modules;
    } lists[] = {{L"INPUT", &config.Inputs}, {L"OUTPUT", &config.Outputs}, {L"MODUL", &config.Modules}};
    for (const LIST& list : lists)
        for (INT_PTR i = 0; i < list.modules->GetSize(); ++i) {
            const PROJECTCONFIG::MODULE& m = list.modules->GetAt(i);
            if (!I_SQL(CDBStatement::Build(
                    PRJ,
                    L"insert into tConfigModul (TYPE, Flags, Name, SymbolFile, SymbolName, RefID, MuteModules, "
                    L"AlternateNames, AlternateSymbols) values ('%s', %d, '%s', '%s', '%s', %d, '%s', '%s', '%s')",
                    {list.type, (int)m.Flags, m.Name, m.SymbolFile, m.SymbolName, m.RefID, m.MuteModules,
                     m.AlternateNames, m.AlternateSymbols})))
                return false;
        }
    return true;
}

// Replaces the whole record. When a query fails it is left with defaults, or with just the single
// values if the module query is the one that fails, so it is not to be used after false.
bool CProjectFile::ReadConfig(PROJECTCONFIG& config)
{
    config.Reset();
    if (!SQL(L"select Item, Value from tPrivate where Item like 'P_CONF_%' order by Item asc"))
        return false;
    for (; HasData(); NextDataSet()) {
        CString item = GetField(L"Item");
        CString value = GetField(L"Value");
        // Free texts were masked when written and are unmasked here; the numbers and the memory
        // layout are taken as they stand.
        if (item == L"P_CONF_NAME")
            config.Name = UnmaskQuotes(value);
        else if (item == L"P_CONF_DESC")
            config.Description = UnmaskQuotes(value);
        else if (item == L"P_CONF_VERS")
            config.Version = UnmaskQuotes(value);
        else if (item == L"P_CONF_DATE")
            config.Date = UnmaskQuotes(value);
        else if (item == L"P_CONF_DEVICEID")
            config.DeviceId = UnmaskQuotes(value);
        else if (item == L"P_CONF_PROG_INTERF")
            config.ProgInterface = CStringHelper::ToInt(value);
        else if (item == L"P_CONF_PROG_ECU_BAUD")
            config.EcuBaudCode = CStringHelper::ToInt(value);
        else if (item == L"P_CONF_PROG_ID")
            config.ProgId = CStringHelper::ToInt(value);
        else if (item == L"P_CONF_CAN_PROTOK")
            config.CanProtocol = CStringHelper::ToInt(value);
        else if (item == L"P_CONF_FLAGS")
            config.FlagsText = UnmaskQuotes(value);
        else if (item == L"P_CONF_MEMORY")
            config.MemoryLayout = MemoryLayoutIndex(value);
        else if (item == L"P_CONF_CONFIGFLAGS")
            config.ConfigFlags.SetFlags(CStringHelper::ToULONGLONG(value));
    }
    if (!SQL(L"select TYPE, Flags, Name, SymbolFile, SymbolName, RefID, MuteModules, AlternateNames, "
             L"AlternateSymbols from tConfigModul order by id asc"))
        return false;
    for (; HasData(); NextDataSet()) {
        // Declared inside the loop so that each row starts from the defaults and nothing carries
        // over from the module before.
        PROJECTCONFIG::MODULE m;
        CString type = UnmaskQuotes(GetField(L"TYPE"));
        m.Flags = (WORD)GetIntField(L"Flags");
        m.Name = UnmaskQuotes(GetField(L"Name"));
        m.SymbolFile = UnmaskQuotes(GetField(L"SymbolFile"));
        m.SymbolName = UnmaskQuotes(GetField(L"SymbolName"));
        m.RefID = GetIntField(L"RefID");
        m.MuteModules = UnmaskQuotes(GetField(L"MuteModules"));
        m.AlternateNames = UnmaskQuotes(GetField(L"AlternateNames"));
        m.AlternateSymbols = UnmaskQuotes(GetField(L"AlternateSymbols"));
        // The type picks the list, and within each list the modules keep the order of their ids. A
        // row with another type is dropped.
        if (type == L"INPUT")
            config.Inputs.Add(m);
        else if (type == L"OUTPUT")
            config.Outputs.Add(m);
        else if (type == L"MODUL")
            config.Modules.Add(m);
    }
    return true;
}
