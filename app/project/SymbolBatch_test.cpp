// The project file reads and writes its placed symbols table by table; what
// it stores and reads back must be what the statements of one symbol at a
// time store and read.
#include "DBStatement.h"
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "ProjectTestUtil.h"
#include "StringHelper.h"
#include "SymbolBatch.h"
#include <stdlib.h>

using namespace projtest;

namespace {

// Adds nothing to its base, which supplies m_Dir; the tests built on it end by checking that
// g_nPrompts is still 0, so a prompt raised on the way fails them even when the stored data is
// right.
class SymbolBatchTest : public PromptCountingTest
{
};

// Allocates the entry with new; Fill passes the pointer straight into one of the lists of
// p.portFlags.
CProjectFile::PORTNEGATION* Flag(bool input, const wchar_t* name, bool negated, bool wireFix, int wireInit)
{
    CProjectFile::PORTNEGATION* flag = new CProjectFile::PORTNEGATION();
    flag->IsInput = input;
    flag->Name = name;
    flag->Negated = negated;
    flag->WireFix = wireFix;
    flag->WireInit = wireInit;
    return flag;
}

// Four placed symbols: the sample with bitmaps and an attachment, one with
// an attachment of two chunks, one with ports of one name twice and
// several flag entries per port, and a plain one.
void Fill(CProjectSections& p)
{
    // The four arrays of p run in parallel: index i names the symbol, its local id, its placement
    // and its list of flags. Local ids start at 10, so that a mix-up of index and local id shows.
    for (int i = 0; i < 4; ++i) {
        CSymbolContainer* s = new CSymbolContainer();
        CProjectFile::PORTNEGATIONS* flags = new CProjectFile::PORTNEGATIONS();
        if (i == 0) {
            FillSample(*s);
            // The sample also has an input Reset that gets no entry here; the reading test expects
            // it back as "IN Reset --0".
            flags->Add(Flag(true, L"In", true, false, 3));
            flags->Add(Flag(false, L"Out", false, true, -1));
        } else if (i == 1) {
            s->SetName(L"Big");
            s->AddInputPort(L"A'b", CSymbolContainer::PORT_INT);
            CSymbolContainer::USEROBJECT& big = s->AddUserObject();
            big.size = 150000;
            big.data = new BYTE[(size_t)big.size];
            // k * 13 alone would repeat after 256 bytes; adding k / 256 shifts each block by one.
            // Byte 0 is 0 and byte 256 is 1, so a block stored at a neighbour's place changes the
            // bytes.
            for (int k = 0; k < big.size; ++k)
                big.data[k] = (BYTE)(k * 13 + k / 256);
            // With owns set, the symbol's Reset releases the buffer with delete[], which is why it
            // has to come from new[].
            big.owns = true;
            big.ObjectName = L"table.bin";
            // The apostrophe in the port name has to survive quoting twice: when the port row is
            // inserted and when the flags look that row up by name.
            flags->Add(Flag(true, L"A'b", true, true, 9));
        } else if (i == 2) {
            s->SetName(L"Twice");
            // One name on two inputs, an output and a local variable. A flag entry applies by name
            // and direction, so an entry for input X must reach both input rows and leave the
            // other two alone.
            s->AddInputPort(L"X", CSymbolContainer::PORT_BOOL);
            s->AddOutputPort(L"X", CSymbolContainer::PORT_BOOL);
            s->AddInputPort(L"X", CSymbolContainer::PORT_INT);
            s->AddLocalVar(L"X", CSymbolContainer::PORT_INT);
            // The later entry of a name and direction wins; an entry without
            // a port changes nothing.
            flags->Add(Flag(true, L"X", true, false, 1));
            flags->Add(Flag(false, L"X", true, true, 2));
            flags->Add(Flag(true, L"X", false, true, 4));
            flags->Add(Flag(true, L"Missing", true, true, 5));
            // Lists may hold null entries; WriteOneByOne passes over them, and the bulk writer has
            // to do the same.
            flags->Add(nullptr);
        } else {
            s->SetName(L"Plain");
            s->AddOutputPort(L"Q", CSymbolContainer::PORT_BOOL);
            // Each item gets a point of its own, so that items stored or read in another order can
            // be told apart.
            for (int g = 0; g < 3; ++g)
                s->AddGfxItem(false).Pos1 = {g, g};
        }
        // The list in flags is added even when it has no entries, as for the plain symbol; leaving
        // it out would shift the lists behind it to the wrong symbols.
        p.symbols.Add(s);
        p.localIds.Add(10 + i);
        CProjectFile::SYMBOLPAGEREF place;
        place.X = i;
        place.Y = 2 * i;
        place.PageRefId = i;
        place.PageRefName = L"Ref'1";
        place.BelongsToPage = 1;
        p.placements.Add(place);
        p.portFlags.Add(flags);
    }
}

// The project's placed symbols written one statement at a time: each symbol
// as the symbol writer writes it alone, its placement, and the flags as
// updates of the port rows.
bool WriteOneByOne(CProjectFile& file, CProjectSections& p)
{
    // The loop index is the symbol's id in its own rows, in tLocalIDs and in the update of its
    // ports, so the three must keep using the same i.
    for (int i = 0; i < (int)p.symbols.GetSize(); ++i) {
        if (!p.symbols[i]->SaveToDB(&file, i, CString(), false))
            return false;
        const CProjectFile::SYMBOLPAGEREF& place = p.placements[i];
        // The position goes into one text column as "X|Y"; symbol 3 has X = 3 and Y = 6 and stores
        // "3|6".
        if (!file.SQL(CDBStatement::Build(CDBStatement::ESCAPE_PROJECT,
                                          L"insert into tLocalIDs (SymbolID, LocalID, PageRefId, PageRefName, PageRef , "
                                          L"Position, BelongsToPage) values (%d, %d, %d, '%s', %d, '%s', %d)",
                                          {i, p.localIds[i], place.PageRefId, place.PageRefName, place.PageRef,
                                           CStringHelper::Format(L"%d|%d", place.X, place.Y), place.BelongsToPage})))
            return false;
        CProjectFile::PORTNEGATIONS* flags = p.portFlags[i];
        // The updates run in list order, which is what makes the later entry win: input X of
        // symbol 2 is first set to Y, N, 1 and then to N, Y, 4. The entry for "Missing" matches no
        // row and still counts as success.
        for (INT_PTR k = 0; k < flags->GetSize(); ++k) {
            const CProjectFile::PORTNEGATION* flag = flags->GetAt(k);
            // The name is escaped with ESCAPE_SYMBOL, unlike the rest of the statement, because it
            // is compared with a name the symbol writer stored.
            if (flag &&
                !file.SQL(CDBStatement::Build(
                    CDBStatement::ESCAPE_PROJECT,
                    L"update table tPorts set Negated = '%s', WireFix = '%s', WireInit = %d "
                    L"where SymbolIndex = %d and Name = '%s' and Port = '%s'",
                    {flag->Negated ? L"Y" : L"N", flag->WireFix ? L"Y" : L"N", flag->WireInit, i,
                     CDBStatement::Text(flag->Name, CDBStatement::ESCAPE_SYMBOL), flag->IsInput ? L"IN" : L"OUT"})))
                return false;
        }
    }
    return true;
}

// Gives each entry as direction, name, N or - for negated, F or - for fixed, then the initial
// value: a negated input X that is not fixed and starts with 1 reads "IN X N-1;". A null list
// gives an empty text, but the entries themselves must not be null.
std::string FlagsText(CProjectFile::PORTNEGATIONS* flags)
{
    std::string out;
    for (INT_PTR k = 0; flags && k < flags->GetSize(); ++k) {
        const CProjectFile::PORTNEGATION* f = flags->GetAt(k);
        out += std::string(f->IsInput ? "IN " : "OUT ") + f->Name.ToNarrow(CP_UTF8) + (f->Negated ? " N" : " -") +
               (f->WireFix ? "F" : "-") + std::to_string(f->WireInit) + ";";
    }
    return out;
}

} // namespace

// Writes the same sections in bulk and one statement at a time and compares the two files as
// bytes, so row order and row ids count as well as the values.
TEST_F(SymbolBatchTest, WritingStoresWhatTheStatementsOfOneSymbolAtATimeStore)
{
    CProjectSections p;
    Fill(p);
    // Into new files, and once more into the files written before, whose
    // symbol rows are then replaced.
    CString batch = m_Dir.File(L"batch.vdp"), single = m_Dir.File(L"single.vdp");
    // Round 0 starts with Open on new paths, round 1 reopens the same two files with OpenDB. Both
    // ways must also agree on what replacing rows leaves in the file.
    for (int round = 0; round < 2; ++round) {
        {
            CProjectFile file;
            ASSERT_TRUE(round ? file.OpenDB(batch, false) : file.Open(batch, false));
            ASSERT_TRUE(file.WriteSymbols(p.symbols, p.localIds, p.placements, p.portFlags));
            // The commit and the end of the scope come before ReadAll, so the bytes compared are
            // those of a finished file with no CProjectFile left on it.
            ASSERT_TRUE(file.SQL(L"commit"));
        }
        {
            CProjectFile file;
            ASSERT_TRUE(round ? file.OpenDB(single, false) : file.Open(single, false));
            ASSERT_TRUE(WriteOneByOne(file, p));
            ASSERT_TRUE(file.SQL(L"commit"));
        }
        std::string a = ReadAll(batch), b = ReadAll(single);
        ASSERT_FALSE(a.empty());
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes rather than two
        // binary files.
        EXPECT_TRUE(a == b) << "round " << round << ": " << a.size() << " bytes against " << b.size();
    }
    EXPECT_EQ(0, g_nPrompts);
}

// Loads the project in bulk, then loads each symbol again by its id with LoadFromDB and compares
// the two descriptions.
TEST_F(SymbolBatchTest, ReadingGivesWhatTheSelectsOfOneSymbolAtATimeGive)
{
    CString path = m_Dir.File(L"read.vdp");
    {
        CProjectSections p;
        Fill(p);
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(p.Save(file));
        // Symbol 1 written again on its own: its rows now stand behind those
        // of the others, with higher ids.
        ASSERT_TRUE(p.symbols[1]->SaveToDB(&file, 1, CString(), false));
        // Saving the symbol alone knows nothing of the project's flags, so they are set again
        // here. WireFix is left out, hence "IN A'b N-9" below, although Fill asked for a fixed
        // wire.
        ASSERT_TRUE(file.SQL(L"update table tPorts set Negated = 'Y', WireInit = 9 where SymbolIndex = 1"));
        file.Close();
    }
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, true));
    CProjectSections loaded;
    ASSERT_TRUE(loaded.Load(file));
    ASSERT_EQ(4, (int)loaded.symbols.GetSize());
    // Expected flags in the order of the ports, not of the entries. For symbol 2 both inputs named
    // X carry the last input entry, -F4, the output has its own, and the local variable does not
    // appear.
    const char* flags[] = {"IN In N-3;OUT Out -F-1;IN Reset --0;", "IN A'b N-9;",
                           "IN X -F4;OUT X NF2;IN X -F4;", "OUT Q --0;"};
    for (int i = 0; i < 4; ++i) {
        int id = loaded.symbols[i]->GetSymbolID();
        EXPECT_EQ(i, id);
        CSymbolContainer alone;
        // Read through the same open file, so both loads see the same rows.
        ASSERT_TRUE(alone.LoadFromDB(&file, id));
        EXPECT_EQ(Describe(alone), Describe(*loaded.symbols[i])) << i;
        EXPECT_EQ(10 + i, loaded.localIds[i]);
        EXPECT_EQ(i, loaded.placements[i].X);
        EXPECT_EQ(2 * i, loaded.placements[i].Y);
        EXPECT_EQ(CString(L"Ref'1"), loaded.placements[i].PageRefName);
        EXPECT_EQ(flags[i], FlagsText(loaded.portFlags[i])) << i;
    }
    // The attachment of two chunks and the bitmaps came through.
    EXPECT_EQ(150000, loaded.symbols[1]->m_UserObjects[0].size);
    EXPECT_NE(nullptr, loaded.symbols[0]->m_GfxItems[0].bitmap);
    EXPECT_EQ(0, g_nPrompts);
}

// Runs each query twice, by the batch from rows read beforehand and by the engine as a select, and
// expects the same names in the same order or the same failure.
TEST(SymbolBatch, SelectsByKeyAsTheEngineAnswersThem)
{
    TempDir dir;
    CQorFileDB db;
    ASSERT_TRUE(db.CreateDB(dir.File(L"t.db")));
    ASSERT_TRUE(db.OpenDB(dir.File(L"t.db")));
    // The inserts below name no id, so the engine numbers the rows; ordering by id then gives the
    // order of insertion.
    ASSERT_TRUE(db.SQL(L"create table T rows id number primary_key, K number, B number, Name text, Label text"));
    // Key 2 has the names a, c, d, f with B = 1, 2, 0, 1: insertion order and order by B differ,
    // and the value 1 occurs twice to show how ties are settled.
    const struct
    {
        int k, b;
        const wchar_t* name;
    } rows[] = {{2, 1, L"a"}, {1, 1, L"b"}, {2, 2, L"c"}, {2, 0, L"d"}, {1, 5, L"e"}, {2, 1, L"f"}};
    for (auto& r : rows)
        ASSERT_TRUE(db.SQL(CStringHelper::Format(L"insert into T (K, B, Name) values (%d, %d, '%s')", r.k, r.b, r.name)));

    // Moves the cursor it is given to its end, so a cursor can be read out once per Select.
    auto Names = [](CSymbolBatch::CURSOR& c) {
        std::string out;
        for (; c.HasData(); c.NextDataSet())
            out += c.GetField(L"Name").ToNarrow(CP_UTF8);
        return out;
    };
    CSymbolBatch batch;
    auto Batch = [&batch, &Names](LPCWSTR slot, int key, long long filter = 0) {
        CSymbolBatch::CURSOR c;
        bool ok = batch.Select(slot, key, c, filter);
        return ok ? Names(c) : std::string("<failed>");
    };
    // A refused statement gives the same "<failed>" as a refused Select, so failures can be
    // compared like results.
    auto Engine = [&db](const CString& statement) {
        std::string out;
        if (!db.SQL(statement))
            return std::string("<failed>");
        for (; db.HasData(); db.NextDataSet())
            out += db.GetField(L"Name").ToNarrow(CP_UTF8);
        return out;
    };
    ASSERT_TRUE(batch.Read(db, L"plain", L"T", L"Name, Label", L"K"));
    ASSERT_TRUE(batch.Read(db, L"sorted", L"T", L"Name", L"K", L"B"));
    // The last two columns are the one to sort by and the one to filter on; the value for the
    // filter comes with each Select, here 1.
    ASSERT_TRUE(batch.Read(db, L"picked", L"T", L"Name", L"K", L"id", L"B"));
    // Read succeeds for an unknown key column and for an unknown selected column alike. What the
    // engine would answer shows only at Select, which the loop below compares.
    ASSERT_TRUE(batch.Read(db, L"missing", L"T", L"Name", L"Nowhere"));
    ASSERT_TRUE(batch.Read(db, L"bad", L"T", L"Name, Nothing", L"K"));
    // A text key compares by other rules: not answered by the batch.
    EXPECT_FALSE(batch.Read(db, L"text", L"T", L"Name", L"Label"));
    EXPECT_FALSE(batch.Has(L"text"));
    // Keys 0 and 3 have no rows, so the loop also covers empty results on both sides of the keys
    // in use.
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(Engine(CStringHelper::Format(L"select Name, Label from T where K = %d", k)), Batch(L"plain", k)) << k;
        // For key 2 the filter B = 1 leaves a and f, giving "af".
        EXPECT_EQ(Engine(CStringHelper::Format(L"select Name from T where K = %d and B = 1 order by id asc", k)),
                  Batch(L"picked", k, 1))
            << k;
        EXPECT_EQ(Engine(CStringHelper::Format(L"select Name from T where Nowhere = %d", k)), Batch(L"missing", k))
            << k;
        EXPECT_EQ(Engine(CStringHelper::Format(L"select Name, Nothing from T where K = %d", k)), Batch(L"bad", k))
            << k;
    }
    // The loop shows only that both sides agree; this pins down that they agree on failing.
    EXPECT_EQ("<failed>", Batch(L"bad", 2));
    CSymbolBatch::CURSOR c;
    // By B ascending; of equal values the earlier row first.
    ASSERT_TRUE(batch.Select(L"sorted", 2, c));
    // Key 2 sorted by B: d (0), a (1), f (1), c (2).
    EXPECT_EQ("dafc", Names(c));
    EXPECT_FALSE(batch.Select(L"never read", 1, c));

    ASSERT_TRUE(batch.ReadKeys(db, L"T", L"K"));
    EXPECT_TRUE(batch.MayHoldKey(L"T", 2));
    EXPECT_FALSE(batch.MayHoldKey(L"T", 3));
    // A key added by hand counts from then on, without reading the table again.
    batch.AddKey(L"T", 3);
    EXPECT_TRUE(batch.MayHoldKey(L"T", 3));
    EXPECT_FALSE(batch.ReadKeys(db, L"Nowhere", L"K"));
    // After a failed ReadKeys the answer is true: false is a promise that no row has the key, and
    // it can be given only for a table whose keys were read.
    EXPECT_TRUE(batch.MayHoldKey(L"Nowhere", 1));
}

// The file that saving a project writes is kept under testdata as it was
// written before saving took its rows in bulk; every later way of saving
// must give the same bytes. (KELMIO_SAVED_PROJECT names a file that takes
// the bytes written here.)
TEST_F(SymbolBatchTest, SavedProjectIsTheStoredFileByteForByte)
{
    CProjectSections p;
    Fill(p);
    p.info.Name = L"Gespeichert";
    // A fixed date, since the current time would change the bytes with every run.
    p.info.Date = COleDateTime(2026, 1, 1, 12, 0, 0);
    p.info.Pages.Add(L"Seite 1");
    p.info.Pages.Add(L"Seite 2");
    // The message arrays run in parallel; one message needs one entry in each of them.
    p.messages.Name.Add(L"Msg'1");
    p.messages.Type.Add(0);
    p.messages.ID.Add(0x100);
    p.messages.Length.Add(8);
    p.messages.Offset.Add(0);
    p.messages.CycleTime.Add(100);
    p.messages.Flags.Add(2);
    // The wires form a chain over the local ids that Fill gave out: 10 to 11, 11 to 12, 12 to 13.
    for (int w = 0; w < 3; ++w) {
        CProjectFile::WIREDATA wire;
        wire.StartSymbolLID = 10 + w;
        wire.EndSymbolLID = 11 + w;
        wire.OutName = L"Out";
        wire.InName = w == 1 ? L"A'b" : L"In";
        wire.RoutingInfo = L"10,20;30,40";
        p.wires.Add(wire);
    }
    CString path = m_Dir.File(L"saved.vdp");
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(p.Save(file));
        file.Close();
    }
    std::string saved = ReadAll(path);
    ASSERT_FALSE(saved.empty());
    // Written before the stored file is read and compared, so the new bytes are there even when
    // the test then fails.
    if (const char* out = getenv("KELMIO_SAVED_PROJECT"))
        WriteAll(CString(out), saved);
    std::string stored = ReadAll(Fixture(L"saved_project.vdp"));
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(saved == stored) << saved.size() << " bytes written against " << stored.size() << " stored";
    EXPECT_EQ(0, g_nPrompts);
}
