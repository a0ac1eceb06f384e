/*
 * Checks that symbols, their code, bitmaps and attachments survive the trip into a library
 * database or a single .sym file and back. The tests work in a temporary directory, build symbols
 * in memory, store them, then compare either a loaded copy or the raw column text with literal
 * expectations. OpenLibrary has to succeed before a container can store or load library symbols,
 * and StoredColumn reads past the symbol classes to show what was really written. The alert
 * procedure, the file writer and the code alphabets are set through static calls and outlive a
 * test, so each test that swaps one puts the old one back.
 */
#include "SymbolContainer.h"
#include "DBStatement.h"
#include "ProjectTestUtil.h"
#include "TextDBStore.h"

using namespace projtest;

namespace {

// Shared by the tests that swap the alert procedure; the AlertGuard constructor sets it back to
// zero, so counts start afresh with each guard.
int g_nAlerts = 0;
// Takes the place of the normal alert procedure, so a refused call raises a counter that a test
// can compare.
int CountAlert(LPCWSTR)
{
    ++g_nAlerts;
    return IDOK;
}

// Opens a library the way its owners do: tables made when the probe fails.
bool OpenLibrary(CSymbolContainer& handle, const CString& path)
{
    CQorFileDB* db = handle.GetLibraryDB();
    // A handle may come here with a database still open, so that one is closed before another path
    // is used.
    if (db->GetDBOpen())
        db->CloseDB();
    handle.Reset();
    // CreateDB runs only when the file is absent. An existing file goes straight to OpenDB, which
    // lets a second handle read what an earlier one stored.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES && !db->CreateDB(path))
        return false;
    if (!db->OpenDB(path, false))
        return false;
    handle.SetCurrentDB(db);
    // The select serves as a probe: it fails while tSymbolIndex does not exist, and only then are
    // the tables made. Calling CreateLibraryTables without the probe would make every reopening
    // fail, since it returns false on a library that already has them.
    if (!db->SQL(L"select max(SymbolID) from tSymbolIndex") && !handle.CreateLibraryTables())
        return false;
    // Fills the listing kept in the handle. It is not a live view: a row deleted directly in the
    // database stays listed until this runs again.
    handle.ListLibrary();
    return true;
}

// The rows of one column of a table in stored order, joined by "|" (texts
// as stored). A select without condition gives the rows last to first.
CString StoredColumn(CQorFileDB& db, const CString& table, const CString& column, const CString& where = L"")
{
    CString out;
    // The default condition holds for every row with a key of zero or more and exists only to get
    // stored order. The key column is ID in tPrivate and SymbolIndex elsewhere, so callers reading
    // tSymbolIndex or tBinary pass a condition of their own.
    CString condition = where.IsEmpty() ? CString(table == L"tPrivate" ? L"ID >= 0" : L"SymbolIndex >= 0") : where;
    // A failed statement gives "<failed>" while a select without rows gives an empty text, so a
    // test that expects no rows cannot pass on a broken statement.
    if (!db.SQL(L"select " + column + L" from " + table + L" where " + condition))
        return L"<failed>";
    // The bar goes before each row but the first, so empty values still show: "BOX|" means two
    // rows, the second one empty. A single empty value looks the same as no row at all.
    for (bool first = true; db.HasData(); db.NextDataSet(), first = false)
        out += (first ? L"" : L"|") + db.GetField(column);
    return out;
}

// Swaps in CountAlert for the life of a scope. The destructor restores the former procedure even
// when a failed ASSERT leaves the test early.
struct AlertGuard
{
    CSymbolContainer::ALERTPROC previous;
    AlertGuard() : previous(CSymbolContainer::SetAlertProc(CountAlert)) { g_nAlerts = 0; }
    ~AlertGuard() { CSymbolContainer::SetAlertProc(previous); }
};

} // namespace

TEST(SymbolLibrary, NewLibraryHasNineTablesAndVersion)
{
    TempDir dir;
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, dir.File(L"SymbolLibrary.lib")));
    CQorFileDB& db = *handle.GetLibraryDB();
    EXPECT_EQ(CString(L"tPrivate,tSymbolIndex,tInfo,tPorts,tProperties,tGfx,tBinary,tCode,tUserObjects"), Tables(db));
    EXPECT_EQ(CString(L"DB-Version"), StoredColumn(db, L"tPrivate", L"Item"));
    EXPECT_EQ(CString(L"1"), StoredColumn(db, L"tPrivate", L"Value"));
    // The version row in tPrivate is no symbol, so a new library lists nothing.
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    EXPECT_EQ(0, handle.GetLibraryEntries(&entries));
    // A second creation on the same file changes nothing.
    EXPECT_FALSE(handle.CreateLibraryTables());
    EXPECT_EQ(CString(L"1"), StoredColumn(db, L"tPrivate", L"Value"));
}

TEST(SymbolLibrary, RoundTripFieldByField)
{
    TempDir dir;
    CString path = dir.File(L"SymbolLibrary.lib");
    std::string expected;
    int id = -1;
    {
        // This handle lives only in the inner block, so the loading below goes through a fresh
        // container that has to get everything from the file.
        CSymbolContainer handle;
        ASSERT_TRUE(OpenLibrary(handle, path));
        CSymbolContainer symbol;
        FillSample(symbol);
        // Taken before the store, so a store that changed the symbol on its way to the tables
        // would show up as a difference.
        expected = Describe(symbol);
        ASSERT_TRUE(handle.StoreInLibrary(&symbol, L"Timers\\Delays", true));
        // Storing writes the new key back into the source symbol. Keys start at 0, so zero is a
        // valid key and must not be read as "not stored".
        id = symbol.GetSymbolID();
        EXPECT_EQ(0, id);
    }
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, path));
    CSymbolContainer loaded;
    ASSERT_TRUE(handle.LoadLibrarySymbol(id, &loaded));
    EXPECT_EQ(expected, Describe(loaded));
    EXPECT_EQ(CString(L"Timers\\Delays"), loaded.GetSymbolPath());
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(id, loaded.GetSymbolID());

    // The stored forms: ids in write order, escapes, scrambled code.
    CQorFileDB& db = *handle.GetLibraryDB();
    // One run of ids covers bitmaps and attachments: the first and third graphic items get 1 and
    // 2, the attachment gets 3. The 0 of the second item means it has no bitmap.
    EXPECT_EQ(CString(L"1|0|2"), StoredColumn(db, L"tGfx", L"BitmapRef"));
    EXPECT_EQ(CString(L"3"), StoredColumn(db, L"tUserObjects", L"BinaryID"));
    EXPECT_EQ(CString(L"DAT"), StoredColumn(db, L"tUserObjects", L"Type"));
    // An apostrophe is stored as two acute accents in this column but as an accent in braces in
    // the symbol texts below. Reader and writer must agree on the form for each column.
    EXPECT_EQ(CString(L"Jack\u00B4\u00B4s notes"), StoredColumn(db, L"tUserObjects", L"Comment"));
    EXPECT_EQ(CString(L"Delay{\u00B4}s length in ms||"), StoredColumn(db, L"tProperties", L"Desc"));
    // ImageFile carries the value of a property whatever its type: a number, a truth value as 1,
    // or an escaped text.
    EXPECT_EQ(CString(L"-12|1|O{\u00B4}Neil{\u00B4}s timer"), StoredColumn(db, L"tProperties", L"ImageFile"));
    EXPECT_EQ(CString(L"Timer{\u00B4}On"), StoredColumn(db, L"tSymbolIndex", L"SymbolName", L"SymbolID >= 0"));
    EXPECT_EQ(CString(L"-10,20|0,0|0,0"), StoredColumn(db, L"tGfx", L"Pos1"));
    EXPECT_EQ(CString(L"BOX|TEXT|TAG"), StoredColumn(db, L"tGfx", L"Type"));
    EXPECT_EQ(CString(L"Vendor|Product|Content|Version|Name|Description"), StoredColumn(db, L"tInfo", L"Item"));
    EXPECT_EQ(CString(L"Pevrin|Vandrel|Symbol|3|Timer{\u00B4}On|Delays a rising edge \u00e4\u00f6\u00fc"),
              StoredColumn(db, L"tInfo", L"Value"));
    CString init = StoredColumn(db, L"tCode", L"Code", L"Type = 'INIT'");
    // The order matters: apostrophes are escaped first and the result is scrambled. Loading has to
    // undo the steps in reverse.
    EXPECT_EQ(loaded.ScrambleCode(CDBStatement::Escape(loaded.GetInitCode(), CDBStatement::ESCAPE_SYMBOL)), init);
    // Scrambled code starts with a three-character marker, and the plain word "init" must not be
    // found in the stored text.
    EXPECT_EQ(CString(L"[\x07]"), init.Left(3));
    EXPECT_EQ(-1, init.Find(L"init"));
}

TEST(SymbolLibrary, RoundTripThroughSymFile)
{
    TempDir dir;
    CString path = dir.File(L"timer.sym");
    CSymbolContainer symbol;
    FillSample(symbol);
    std::string expected = Describe(symbol);
    ASSERT_TRUE(symbol.SaveToFile(path, L"A\\B"));
    // Saving to a file leaves the source without a key, unlike StoreInLibrary; the copy read back
    // gets 0 from the index row in the file.
    EXPECT_EQ(-1, symbol.GetSymbolID());
    // The constructor that takes a path loads at once and has no return value, so IsLoaded is the
    // way to learn whether it worked.
    CSymbolContainer loaded(path);
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(path, loaded.GetFilePath());
    EXPECT_EQ(expected, Describe(loaded));
    EXPECT_EQ(0, loaded.GetSymbolID());
    EXPECT_EQ(CString(L"A\\B"), loaded.GetSymbolPath());
    // No scratch file is left beside it.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path + L".~sym"));
}

TEST(SymbolLibrary, TextsWithTabsAndTheirOwnEscapesComeBackUnchanged)
{
    // A tab in code, and texts that hold the very sequences their columns
    // use for the apostrophe.
    TempDir dir;
    CString path = dir.File(L"escapes.sym");
    CSymbolContainer symbol;
    FillSample(symbol);
    // The body holds a literal accent in braces, the same text an escaped apostrophe turns into.
    // Reading must give back the accent here and not an apostrophe.
    symbol.SetBodyCode(L"if (In)\t{ c = '{\u00B4}'; }\r\n\tOut = c;");
    symbol.SetInitCode(L"\t");
    CSymbolContainer::PROPERTY& property = symbol.AddProperty();
    property.Name = L"Gap";
    property.Desc = L"Delay {\u00B4} in\tms";
    CSymbolContainer::USEROBJECT& object = symbol.AddUserObject();
    static const BYTE content[] = {1, 2};
    object.data = new BYTE[sizeof(content)];
    memcpy(object.data, content, sizeof(content));
    object.size = (int)sizeof(content);
    // With owns set, the array from new[] belongs to the symbol, which is why the test has no
    // delete[] for it.
    object.owns = true;
    object.ObjectName = L"more.txt";
    object.Comment = L"Jack\u00B4\u00B4s notes";
    std::string expected = Describe(symbol);
    ASSERT_TRUE(symbol.SaveToFile(path, L""));
    CSymbolContainer loaded(path);
    ASSERT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(expected, Describe(loaded));
    // Compared with the literal as well, so this check does not depend on what Describe prints.
    EXPECT_EQ(CString(L"if (In)\t{ c = '{\u00B4}'; }\r\n\tOut = c;"), loaded.GetBodyCode());
}

TEST(SymbolLibrary, SymFileOfAKeyedSymbolHasNoIndexRow)
{
    TempDir dir;
    // The key has to be recovered from whatever rows exist: the first pass has a port and a
    // graphic item, the second has only the graphic item.
    for (bool withPorts : {true, false}) {
        CString path = dir.File(withPorts ? L"ports.sym" : L"gfx.sym");
        CSymbolContainer symbol;
        symbol.SetName(L"Keyed");
        if (withPorts)
            symbol.AddInputPort(L"In", 1);
        symbol.AddGfxItem(false).Type = 2;
        // A key set before saving changes the file: the rows are written under 17 instead of 0,
        // and no index row is made.
        symbol.SetSymbolID(17);
        ASSERT_TRUE(symbol.SaveToFile(path, L"Lib"));
        EXPECT_EQ(17, symbol.GetSymbolID());
        {
            // The raw look at the file has its own block and closes the database before the symbol
            // is loaded from the same path.
            CQorFileDB db;
            ASSERT_TRUE(db.OpenDB(path, true));
            EXPECT_EQ(CString(), StoredColumn(db, L"tSymbolIndex", L"SymbolID", L"SymbolID >= 0"));
            EXPECT_EQ(CString(L"17"), StoredColumn(db, L"tGfx", L"SymbolIndex"));
            db.CloseDB();
        }
        CSymbolContainer loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path));
        // With no index row, 17 can only come from the SymbolIndex of the other rows. The name
        // still comes back, but the folder "Lib" is lost, so the path is empty.
        EXPECT_EQ(17, loaded.GetSymbolID());
        EXPECT_EQ(CString(L"Keyed"), loaded.GetName());
        EXPECT_EQ(CString(), loaded.GetSymbolPath());
        EXPECT_EQ(1, loaded.m_GfxItems.GetSize());
        EXPECT_EQ(withPorts ? 1 : 0, loaded.m_Ports.GetSize());
    }
}

namespace {
// Reports every write as failed without touching the disk, which lets a test reach the error path
// of a save.
bool FailingWriter(const CString&, const BYTE*, int)
{
    return false;
}
} // namespace

TEST(SymbolLibrary, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    CString path = dir.File(L"keep.sym");
    CSymbolContainer first;
    first.SetName(L"First");
    ASSERT_TRUE(first.SaveToFile(path, L""));
    std::string before = ReadAll(path);
    ASSERT_FALSE(before.empty());

    CSymbolContainer second;
    FillSample(second);
    // The writer is set for the whole process, so it is put back right after the one save that
    // should fail. Only an EXPECT stands in between, because a failing ASSERT would return with
    // the false writer still in place.
    CTextDBStore::PFN_WRITEFILE previous = CTextDBStore::SetWriter(FailingWriter);
    EXPECT_FALSE(second.SaveToFile(path, L""));
    CTextDBStore::SetWriter(previous);
    // The old file must match byte for byte, so a failed save may neither shorten nor partly
    // replace it.
    EXPECT_EQ(before, ReadAll(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path + L".~sym"));
    // A file that cannot be written at all is refused as well.
    EXPECT_FALSE(second.SaveToFile(dir.File(L"missing\\x.sym"), L""));
    CSymbolContainer reread(path);
    EXPECT_EQ(CString(L"First"), reread.GetName());
}

TEST(SymbolLibrary, ApostrophesCannotReachAnotherSymbol)
{
    TempDir dir;
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, dir.File(L"SymbolLibrary.lib")));
    CSymbolContainer victim;
    victim.SetName(L"Victim");
    victim.SetBodyCode(L"x = 1;");
    ASSERT_TRUE(handle.StoreInLibrary(&victim, L"Safe", false));
    // Without escapes this name would close the literal and the rest would
    // become statement words.
    CSymbolContainer crafted;
    // The 0 in this name is the key of the victim, which was stored first. If the text were taken
    // as a condition, it would match that row.
    crafted.SetName(L"x', 'Safe') where SymbolID = 0 or SymbolID = '1");
    crafted.AddInputPort(L"a'b", 1);
    crafted.AddGfxItem(false).Titel = L"it's";
    crafted.SetBodyCode(L"y = 'c';");
    ASSERT_TRUE(handle.StoreInLibrary(&crafted, L"Evil's", false));
    CSymbolContainer again;
    again.Copy(crafted);
    // The copy has to find the first one by its escaped name and folder. Were it not found, a
    // third entry would appear in the count at the end.
    ASSERT_TRUE(handle.StoreInLibrary(&again, L"Evil's", false));   // a later save still works

    CSymbolContainer check;
    ASSERT_TRUE(handle.LoadLibrarySymbol(victim.GetSymbolID(), &check));
    EXPECT_EQ(CString(L"Victim"), check.GetName());
    EXPECT_EQ(CString(L"Safe"), check.GetSymbolPath());
    EXPECT_EQ(CString(L"x = 1;"), check.GetBodyCode());
    // The same container is loaded a second time, so the load must replace the victim's content
    // and not add to it.
    ASSERT_TRUE(handle.LoadLibrarySymbol(crafted.GetSymbolID(), &check));
    EXPECT_EQ(crafted.GetName(), check.GetName());
    EXPECT_EQ(CString(L"Evil's"), check.GetSymbolPath());
    EXPECT_EQ(CString(L"a'b"), check.m_Ports[0].Name);
    EXPECT_EQ(CString(L"it's"), check.m_GfxItems[0].Titel);
    EXPECT_EQ(CString(L"y = 'c';"), check.GetBodyCode());
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    EXPECT_EQ(2, handle.GetLibraryEntries(&entries));
}

TEST(SymbolLibrary, ListingOrderStoreMoveAndDelete)
{
    TempDir dir;
    // Declared before the handle and therefore destroyed after it, so CountAlert is still in place
    // while the handle is torn down.
    AlertGuard alerts;
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, dir.File(L"SymbolLibrary.lib")));
    struct
    {
        const wchar_t* name;
        const wchar_t* path;
    } symbols[] = {{L"Zeta", L"B"}, {L"Beta", L"A\\X"}, {L"Alpha", L"B"}, {L"Gamma", L"A\\X"}};
    // Keys follow the order of storing: Zeta 0, Beta 1, Alpha 2, Gamma 3. The steps below rely on
    // 1 and 2.
    for (auto& entry : symbols) {
        CSymbolContainer s;
        s.SetName(entry.name);
        ASSERT_TRUE(handle.StoreInLibrary(&s, entry.path, false));
    }
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    ASSERT_EQ(4, handle.GetLibraryEntries(&entries));
    CString order;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        order += entries[i].SymbolPath + L"/" + entries[i].SymbolName + L" ";
    // The listing is sorted by folder and then by name, independent of the keys.
    EXPECT_EQ(CString(L"A\\X/Beta A\\X/Gamma B/Alpha B/Zeta "), order);

    // A symbol stored again by name and folder keeps its key.
    CSymbolContainer beta;
    beta.SetName(L"Beta");
    beta.AddInputPort(L"In", 1);
    // This container has no key of its own, so the match on name and folder must lead it to Beta's
    // key, 1.
    ASSERT_TRUE(handle.StoreInLibrary(&beta, L"A\\X", false));
    EXPECT_EQ(1, beta.GetSymbolID());
    // Stored under another folder it moves and keeps its key.
    CSymbolContainer moved;
    ASSERT_TRUE(handle.LoadLibrarySymbol(1, &moved));
    EXPECT_EQ(1, moved.m_Ports.GetSize());
    // The loaded copy carries key 1, and that key decides here: the row changes its folder instead
    // of a new one being added under "C".
    ASSERT_TRUE(handle.StoreInLibrary(&moved, L"C", false));
    handle.GetLibraryEntries(&entries);
    // The store has already brought the listing up to date without a call to ListLibrary. "C"
    // sorts behind "A\X" and "B", so the moved symbol is the last of four.
    EXPECT_EQ(CString(L"C"), entries[3].SymbolPath);
    EXPECT_EQ(1, entries[3].SymbolID);
    EXPECT_EQ(4, (int)entries.GetSize());

    // Deleted from the file but still listed: an empty symbol, true.
    ASSERT_TRUE(CSymbolContainer::DeleteFromLibrary(handle.GetLibraryDB(), 2, true));
    CSymbolContainer target;
    target.SetName(L"Old");
    EXPECT_TRUE(handle.LoadLibrarySymbol(2, &target));
    EXPECT_EQ(CString(), target.GetName());
    EXPECT_EQ(2, target.GetSymbolID());
    handle.ListLibrary();
    // The name is set again to show that a refused load also empties the target, so callers cannot
    // count on keeping its old content.
    target.SetName(L"Old");
    EXPECT_FALSE(handle.LoadLibrarySymbol(2, &target));
    EXPECT_EQ(CString(), target.GetName());
    EXPECT_EQ(3, handle.GetLibraryEntries(&entries));

    // Up to here nothing may have alerted, not even the load that was refused for an unlisted key.
    EXPECT_EQ(0, g_nAlerts);
    EXPECT_FALSE(handle.StoreInLibrary(nullptr, L"", false));
    EXPECT_EQ(1, g_nAlerts);
    CSymbolContainer closed;
    // Both calls on a container without an open library fail, but together they raise the count by
    // just one, from 1 to 2.
    EXPECT_FALSE(closed.StoreInLibrary(&target, L"", false));
    EXPECT_FALSE(closed.LoadLibrarySymbol(0, &target));
    EXPECT_EQ(2, g_nAlerts);
}

TEST(SymbolLibrary, NamesWithStatementWords)
{
    TempDir dir;
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, dir.File(L"SymbolLibrary.lib")));
    // Each name holds words that also have a meaning in a statement. Inside a quoted literal they
    // must stay plain text.
    const wchar_t* names[] = {L"Start and Stop", L"Sort order by", L"Either or", L"where = 5"};
    for (const wchar_t* name : names) {
        CSymbolContainer s;
        s.SetName(name);
        ASSERT_TRUE(handle.StoreInLibrary(&s, L"Words and order", false)) << CString(name).ToNarrow();
        CSymbolContainer again;
        again.SetName(name);
        // The second store has to select by that name; a condition cut at "and" or "or" would miss
        // the first symbol and give out a new key.
        ASSERT_TRUE(handle.StoreInLibrary(&again, L"Words and order", false)) << CString(name).ToNarrow();
        EXPECT_EQ(s.GetSymbolID(), again.GetSymbolID()) << CString(name).ToNarrow();
    }
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    EXPECT_EQ(4, handle.GetLibraryEntries(&entries));
}

TEST(SymbolTables, BinaryObjectsAreChunked)
{
    TempDir dir;
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, dir.File(L"SymbolLibrary.lib")));
    CQorFileDB& db = *handle.GetLibraryDB();
    // A chunk holds up to 60000 bytes, and each row repeats the total. For 120001 bytes that is
    // 60000, 60000 and 1, with a total of 3 in all three rows; an exact multiple gets no empty
    // chunk at the end.
    struct
    {
        int length;
        const wchar_t* dataLens;
        const wchar_t* totalChunks;
    } cases[] = {
        {1, L"1", L"1"},
        {60000, L"60000", L"1"},
        {60001, L"60000|1", L"2|2"},
        {120000, L"60000|60000", L"2|2"},
        {120001, L"60000|60000|1", L"3|3|3"},
    };
    int binId = 1;
    for (auto& c : cases) {
        std::vector<BYTE> data((size_t)c.length);
        // The pattern repeats every 256 bytes, and 60000 is no multiple of 256, so the second
        // chunk starts at another place in it and swapped chunks would not compare equal.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = (BYTE)(i * 31 + c.length);
        ASSERT_TRUE(handle.WriteBinary(5, binId, data.data(), c.length));
        CString where;
        where.Format(L"BinID = %d", binId);
        EXPECT_EQ(CString(c.dataLens), StoredColumn(db, L"tBinary", L"DataLen", where)) << c.length;
        EXPECT_EQ(CString(c.totalChunks), StoredColumn(db, L"tBinary", L"TotalChunks", where)) << c.length;
        // ReadBinary hands over an array that the caller frees with delete[]. The length comes
        // separately from GetLastBinaryLength, so it is read right after the call.
        BYTE* back = handle.ReadBinary(5, binId);
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(c.length, handle.GetLastBinaryLength());
        EXPECT_EQ(0, memcmp(back, data.data(), data.size())) << c.length;
        delete[] back;
        ++binId;
    }
    BYTE one = 1;
    // A length of zero and missing data are both refused before anything is kept, so reading that
    // id gives null.
    EXPECT_FALSE(handle.WriteBinary(5, 99, &one, 0));
    EXPECT_FALSE(handle.WriteBinary(5, 99, nullptr, 4));
    EXPECT_EQ(nullptr, handle.ReadBinary(5, 99));
}

TEST(SymbolTables, StoredCodeForms)
{
    CSymbolContainer s;
    // Empty code still gets the marker. Text without the marker reads as empty, not as plain code.
    EXPECT_EQ(CString(L"[\x07]"), s.ScrambleCode(L""));
    EXPECT_EQ(CString(), s.UnscrambleCode(L"[\x07]"));
    EXPECT_EQ(CString(), s.UnscrambleCode(L"plain code;"));
    CString code = L"a = b{\u00B4}c;\r\n\tx";
    CString stored = s.ScrambleCode(code);
    // Scrambling swaps characters one for one, so the length grows by the three marker characters
    // and nothing else.
    EXPECT_EQ(code.GetLength() + 3, stored.GetLength());
    EXPECT_EQ(code, s.UnscrambleCode(stored));
    // Characters outside the alphabet stay as they are.
    EXPECT_EQ(CString(L"[\x07] \r\n\u00B4"), s.ScrambleCode(L" \r\n\u00B4"));

    TempDir dir;
    CString path = dir.File(L"code.sym");
    s.SetName(L"Empty");
    ASSERT_TRUE(s.SaveToFile(path, L""));
    CQorFileDB db;
    ASSERT_TRUE(db.OpenDB(path, true));
    EXPECT_EQ(CString(L"[\x07]|[\x07]"), StoredColumn(db, L"tCode", L"Code"));
    db.CloseDB();
}

TEST(SymbolTables, ForeignRowsReadByTheirWords)
{
    TempDir dir;
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, dir.File(L"SymbolLibrary.lib")));
    CQorFileDB& db = *handle.GetLibraryDB();
    // These rows are written by hand in forms the writer does not produce: other letter case,
    // unknown words, missing columns and references to binaries that do not exist. All belong to
    // key 0, and the loaded arrays follow the order of the inserts.
    const wchar_t* rows[] = {
        L"insert into tSymbolIndex (SymbolName, SymbolPath) values ('Foreign', 'F')",
        L"insert into tPorts (SymbolIndex, Name, Type, Port) values (0, 'p', 'int', 'out')",
        L"insert into tPorts (SymbolIndex, Name, Type, Port) values (0, 'q', 'real', 'both')",
        L"insert into tProperties (SymbolIndex, Name, Type, ImageFile) values (0, 'a', 'BOOL', 'True')",
        L"insert into tProperties (SymbolIndex, Name, Type, ImageFile) values (0, 'b', 'bool', 'FALSE')",
        L"insert into tProperties (SymbolIndex, Name, Type, ImageFile) values (0, 'c', 'INT', '-12')",
        L"insert into tProperties (SymbolIndex, Name, Type, ImageFile) values (0, 'd', 'Bool', '7')",
        L"insert into tProperties (SymbolIndex, Name, Type, ImageFile) values (0, 'e', 'what', 'text')",
        L"insert into tGfx (SymbolIndex, Type, Pos1) values (0, 'Box', '3')",
        L"insert into tGfx (SymbolIndex, Type, Pos1) values (0, 'CURVE', '1,2,3')",
        L"insert into tGfx (SymbolIndex, Type, BitmapRef) values (0, 'LINE', 7)",
        L"insert into tCode (SymbolIndex, Type, Code) values (0, 'body', 'no marker')",
        L"insert into tUserObjects (SymbolIndex, Type, BinaryID, ObjectName) values (0, 'DAT', 9, 'gone')",
    };
    for (const wchar_t* row : rows)
        ASSERT_TRUE(db.SQL(row)) << CString(row).ToNarrow();
    CSymbolContainer s;
    ASSERT_TRUE(s.LoadFromDB(&db, 0));
    ASSERT_EQ(2, s.m_Ports.GetSize());
    // The words are matched without regard to case. The unknown words "real" and "both" give 0 and
    // do not stop the load.
    EXPECT_EQ(2, s.m_Ports[0].Type);
    EXPECT_EQ(2, s.m_Ports[0].Kind);
    EXPECT_EQ(0, s.m_Ports[1].Type);
    EXPECT_EQ(0, s.m_Ports[1].Kind);
    ASSERT_EQ(5, s.m_Properties.GetSize());
    EXPECT_EQ(1, s.m_Properties[0].Value);
    EXPECT_EQ(0, s.m_Properties[1].Value);
    EXPECT_EQ(-12, s.m_Properties[2].Value);
    // A truth value is reduced to 0 or 1: the stored '7' becomes 1, while the INT row keeps -12 as
    // it is.
    EXPECT_EQ(1, s.m_Properties[3].Value);
    EXPECT_EQ(CString(L"text"), s.m_Properties[4].TextValue);
    // An unknown property type falls back to 0, and its value is kept as text.
    EXPECT_EQ(0, s.m_Properties[4].Type);
    ASSERT_EQ(3, s.m_GfxItems.GetSize());
    EXPECT_EQ(1, s.m_GfxItems[0].Type);
    // A point with one number leaves y at 0, and numbers after the second are ignored: '3' gives
    // (3, 0), and '1,2,3' gives y = 2.
    EXPECT_EQ(3, s.m_GfxItems[0].Pos1.x);
    EXPECT_EQ(0, s.m_GfxItems[0].Pos1.y);
    EXPECT_EQ(1, s.m_GfxItems[1].Type);
    EXPECT_EQ(2, s.m_GfxItems[1].Pos1.y);
    // A reference to a missing binary leaves a null pointer and the item stays, so users of a
    // bitmap or an attachment must test for null.
    EXPECT_EQ(nullptr, s.m_GfxItems[2].bitmap);
    EXPECT_EQ(CString(), s.GetBodyCode());
    ASSERT_EQ(1, s.m_UserObjects.GetSize());
    EXPECT_EQ(nullptr, s.m_UserObjects[0].data);
    EXPECT_EQ(0, s.m_UserObjects[0].size);

    // An id the database does not hold: an empty symbol under that id.
    CSymbolContainer none;
    EXPECT_TRUE(none.LoadFromDB(&db, 44));
    EXPECT_EQ(44, none.GetSymbolID());
    EXPECT_EQ(0, none.m_Ports.GetSize());
    EXPECT_FALSE(none.LoadFromDB(nullptr, 0));
}

TEST(SymbolTables, UnknownKindIsStoredWithEmptyTypeAndEmptyAttachmentIsDropped)
{
    TempDir dir;
    CString path = dir.File(L"kinds.sym");
    CSymbolContainer s;
    s.AddGfxItem(false).Type = 1;
    // 20 has no type word, so the row gets an empty one. The number is lost, and loading takes
    // over the 1 of the item before.
    s.AddGfxItem(false).Type = 20;
    s.AddUserObject().ObjectName = L"empty";
    ASSERT_TRUE(s.SaveToFile(path, L""));
    {
        CQorFileDB db;
        ASSERT_TRUE(db.OpenDB(path, true));
        EXPECT_EQ(CString(L"BOX|"), StoredColumn(db, L"tGfx", L"Type"));
        db.CloseDB();
    }
    CSymbolContainer back(path);
    EXPECT_EQ(0, back.m_UserObjects.GetSize());
    ASSERT_EQ(2, back.m_GfxItems.GetSize());
    EXPECT_EQ(1, back.m_GfxItems[1].Type);   // the kind of the item before
}

TEST(SymbolTables, StoredBitmapKeepsAllBytes)
{
    std::unique_ptr<CBitmap> bitmap(MakeBitmap(3, 2, 32, 5));
    ASSERT_NE(nullptr, bitmap.get());
    int length = 0;
    BYTE* blob = CSymbolContainer::BitmapToBlob(bitmap.get(), length);
    ASSERT_NE(nullptr, blob);
    // 25 bytes stand before the pixels: a length byte of 24 and the 24 bytes it counts. With 3
    // pixels of 4 bytes in each of 2 rows, the blob has 25 + 24 = 49 bytes.
    EXPECT_EQ(25 + 3 * 4 * 2, length);
    EXPECT_EQ(24, blob[0]);
    EXPECT_EQ(3, blob[5]);
    EXPECT_EQ(2, blob[9]);
    // Bytes per row, 3 * 4 = 12. The fields are laid out like a Windows BITMAP with a 4-byte
    // pointer, each moved on by the length byte, so changing the layout would make stored bitmaps
    // unreadable.
    EXPECT_EQ(12, blob[13]);
    EXPECT_EQ(1, blob[17]);
    EXPECT_EQ(32, blob[19]);
    std::unique_ptr<CBitmap> back(CSymbolContainer::BlobToBitmap(blob, length));
    EXPECT_EQ(BitmapBytes(bitmap.get()), BitmapBytes(back.get()));
    // The older form lacks the last two pixel bytes: it reads, those stay 0.
    std::unique_ptr<CBitmap> old(CSymbolContainer::BlobToBitmap(blob, length - 2));
    ASSERT_NE(nullptr, old.get());
    std::string oldBytes = BitmapBytes(old.get());
    std::string want = BitmapBytes(bitmap.get());
    want[want.size() - 1] = want[want.size() - 2] = '\0';
    EXPECT_EQ(want, oldBytes);
    // The first byte must be 24; any other value is taken as a foreign format and gives null.
    blob[0] = 23;
    EXPECT_EQ(nullptr, CSymbolContainer::BlobToBitmap(blob, length));
    EXPECT_EQ(nullptr, CSymbolContainer::BlobToBitmap(blob, 10));
    delete[] blob;
    // With no bitmap the length is set to 0 as well, so the value left from the earlier call is
    // not taken for a size.
    EXPECT_EQ(nullptr, CSymbolContainer::BitmapToBlob(nullptr, length));
    EXPECT_EQ(0, length);
}

// Writes the sample library that the Linux-side reader checks; skipped
// unless the check names the file.
TEST(SymbolLibrarySample, Write)
{
    char target[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KELMIO_SYMBOL_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_SYMBOL_SAMPLE not set";
    CString path(target);
    // An old sample is removed first, so OpenLibrary creates a new database and keys start at 0 on
    // each run.
    DeleteFileW(path);
    CSymbolContainer handle;
    ASSERT_TRUE(OpenLibrary(handle, path));
    CSymbolContainer sample;
    FillSample(sample);
    // One byte more than a chunk holds, so the sample contains a binary split over two rows.
    std::vector<BYTE> big(60001);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (BYTE)(i % 251);
    CSymbolContainer::USEROBJECT& large = sample.AddUserObject();
    large.data = new BYTE[big.size()];
    memcpy(large.data, big.data(), big.size());
    large.size = (int)big.size();
    large.owns = true;
    large.ObjectName = L"big.bin";
    ASSERT_TRUE(handle.StoreInLibrary(&sample, L"Timers", true));
    CSymbolContainer second;
    second.SetName(L"Second");
    second.AddOutputPort(L"Q", 2);
    ASSERT_TRUE(handle.StoreInLibrary(&second, L"Basic", true));
}

// A symbol scrambles with the alphabets in force when it was made; a new
// pair reaches only the symbols made after it. Each character maps to the
// one at its place in the other alphabet ('0' is the first plain one).
TEST(SymbolTables, SymbolKeepsTheAlphabetsOfItsMaking)
{
    CString plain, stored;
    CSymbolContainer::GetCodeAlphabets(plain, stored);
    CSymbolContainer before;
    EXPECT_EQ(CString(L"[\x07](>*"), before.ScrambleCode(L"012"));
    // The pair is set the other way round, so what was the stored alphabet now counts as the plain
    // one. The setting is static and must be undone before the test ends.
    ASSERT_TRUE(CSymbolContainer::SetCodeAlphabets(stored, plain));
    CSymbolContainer after;
    EXPECT_EQ(CString(L"[\x07]012"), after.ScrambleCode(L"(>*"));
    EXPECT_EQ(CString(L"(>*"), after.UnscrambleCode(L"[\x07]012"));
    EXPECT_EQ(CString(L"[\x07](>*"), before.ScrambleCode(L"012"));
    CSymbolContainer copy;
    // The copy is made while the swapped pair is in force, yet it can read the old text, so Copy
    // takes over the alphabets along with the content.
    copy.Copy(before);
    EXPECT_EQ(CString(L"012"), copy.UnscrambleCode(L"[\x07](>*"));
    // Restores the first pair for the tests that follow. The check after it shows that the symbol
    // made in between keeps the swapped one.
    ASSERT_TRUE(CSymbolContainer::SetCodeAlphabets(plain, stored));
    EXPECT_EQ(CString(L"[\x07]012"), after.ScrambleCode(L"(>*"));
}
