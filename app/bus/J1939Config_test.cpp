/*
 * Checks the J1939 configuration rules through tables of small lists and through complete
 * hand-overs, and replaces the program's global operator new and delete to prove that no record is
 * lost. The replaced operators pass memory through malloc and free, and count blocks of one size
 * while a CRecordCount exists. The counter, its table and the thread it watches are shared
 * globals, so only one CRecordCount may be in use at a time. The rule tests build a list, run the
 * check and compare its text, where an empty text means that the list passed. The hand-over tests
 * follow the records from the staging list into the project, on success as well as on failure.
 */
#include "J1939Config.h"
#include "BusTestUtil.h"
#include "J1939PageLimits.h"
#include "J1939TestUtil.h"
#include "StringHelper.h"

using namespace bustest;
using namespace j1939test;

// The counting allocator of CRecordCount: operator new and delete of the
// whole program go through malloc and free as the runtime's do; blocks of a
// PGN record's size made on the counting thread are noted until they are
// given back.
namespace {
const int kNoted = 4096;
// One slot for each noted block that is still in use; nullptr marks a free slot. When all 4096 are
// taken, a further block is still counted as made but not noted, so its release is not counted and
// the two totals stay apart.
void* volatile g_noted[kNoted];
// Zero switches the counting off. Otherwise it holds the id of the one thread whose blocks are
// counted, so other threads cannot disturb the totals.
volatile DWORD g_countedThread = 0;
volatile long g_made = 0;
volatile long g_givenBack = 0;

void* CountedNew(size_t size)
{
    void* p = malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    // Only the size is compared, so an unrelated block of the same size made on this thread counts
    // as well. That does not upset the balance, because its release is found in the table too.
    if (size == sizeof(j1939test::PGN) && g_countedThread && GetCurrentThreadId() == g_countedThread) {
        ++g_made;
        for (int i = 0; i < kNoted; ++i)
            if (!g_noted[i]) {
                g_noted[i] = p;
                break;
            }
    }
    return p;
}

void CountedDelete(void* p)
{
    if (!p)
        return;
    // A block made before the counting began is not in the table, so its release leaves the total
    // alone.
    if (g_countedThread && GetCurrentThreadId() == g_countedThread)
        for (int i = 0; i < kNoted; ++i)
            if (g_noted[i] == p) {
                // The slot is emptied before the memory goes back, because malloc may hand out the
                // same address again and a stale entry would then match the wrong block.
                g_noted[i] = nullptr;
                ++g_givenBack;
                break;
            }
    free(p);
}
} // namespace

// All these forms are replaced together: memory that came from malloc must end in free, whichever
// form of delete the compiler picks. The sized forms ignore the size.
void* operator new(size_t size) { return CountedNew(size); }
void* operator new[](size_t size) { return CountedNew(size); }
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, size_t) noexcept { CountedDelete(p); }

j1939test::CRecordCount::CRecordCount()
{
    for (int i = 0; i < kNoted; ++i)
        g_noted[i] = nullptr;
    g_made = g_givenBack = 0;
    // Set last, so that counting starts only with an empty table and both totals at zero.
    g_countedThread = GetCurrentThreadId();
}

// Stops the counting but leaves totals and table as they are; the next constructor clears them.
j1939test::CRecordCount::~CRecordCount() { g_countedThread = 0; }
long j1939test::CRecordCount::Made() const { return g_made; }
long j1939test::CRecordCount::GivenBack() const { return g_givenBack; }

namespace {

std::string Check(LIST& list)
{
    CJ1939Config config;
    CString message;
    bool ok = config.CheckConsistency(list.pgns, message);
    // Result and text must agree: a passed check leaves no text and a failed one always has one.
    // The callers can therefore compare the text alone.
    EXPECT_EQ(ok, message.IsEmpty());
    return bustest::Narrow(message);
}

// Variables of one bit each, count of them spread over PGNs of 50.
void AddBits(LIST& list, int count, DWORD firstPgn = 0xFE00)
{
    // For 101 variables this makes PGNs 0xFE00, 0xFE32 and 0xFE64 with 50, 50 and 1 of them.
    for (int n = 0; n < count; n += 50) {
        PGN* p = Pgn(firstPgn + (DWORD)n, true);
        // Names run on over the whole list while offsets and numbers restart in each PGN. The bits
        // follow each other without a gap, so the limit on the variables is the only one these
        // lists can reach.
        for (int k = n; k < count && k < n + 50; ++k)
            p->SDNs.Add(Sdn(CStringHelper::Format(L"V%d", k), k - n, 1, k - n));
        list.Add(p);
    }
}

} // namespace

TEST(J1939Config, NameValuesReadAsHexAndMasked)
{
    // Each text is read as hexadecimal and cut to the width of its field. "12" is 0x12, whose
    // lowest three bits give 2; 0xABCD cut to 11 bits gives 0x3CD; 0x80 cut to 7 bits gives 0.
    struct CASE
    {
        int row;
        const wchar_t* text;
        DWORD stored;
        const char* shown;
    } cases[] = {
        {CJ1939Config::ROW_INDUSTRY_GROUP, L"12", 2, "0x2"},
        {CJ1939Config::ROW_IDENTITY, L"FFFFFFFF", 0x1FFFFF, "0x1FFFFF"},
        {CJ1939Config::ROW_MANUFACTURER, L"0xABCD", 0x3CD, "0x3CD"},
        {CJ1939Config::ROW_FUNCTION, L"1FF", 0xFF, "0xFF"},
        {CJ1939Config::ROW_VEHICLE_SYSTEM, L"80", 0, "0x00"},
        {CJ1939Config::ROW_START_ADDRESS, L"kein", 0, "0x00"},
    };
    for (const CASE& c : cases) {
        CProjectFile::SAEJ1939 work;
        CJ1939Config::ReadNameValue(work, c.row, c.text);
        EXPECT_EQ(c.shown, bustest::Narrow(CJ1939Config::FormatNameValue(work, c.row))) << bustest::Narrow(c.text);
        CProjectFile::SAEJ1939 expected;
        // The stored value serves only as zero or not zero here: a field that ends at 0 must equal
        // that of an untouched block. The exact value is covered by the shown text.
        EXPECT_EQ(c.stored != 0, CJ1939Config::NameDiffers(work, expected)) << bustest::Narrow(c.text);
    }
    CProjectFile::SAEJ1939 work;
    CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_ADDRESS_CLAIMING, L"", true);
    EXPECT_TRUE(work.ArbitraryAddressCompatible);
    EXPECT_EQ("1", bustest::Narrow(CJ1939Config::FormatNameValue(work, CJ1939Config::ROW_ADDRESS_CLAIMING)));
    EXPECT_EQ("Identity number", bustest::Narrow(CJ1939Config::NameRowLabel(CJ1939Config::ROW_IDENTITY)));
    EXPECT_EQ("3 bits => 0x00 .. 0x07", bustest::Narrow(CJ1939Config::NameRowTip(CJ1939Config::ROW_INDUSTRY_GROUP)));
}

TEST(J1939Config, CheckFailures)
{
    // Most limits come as a pair, the last list that passes and the first that fails. The PGN
    // limit counts Tx and Rx together, as the 33 records alternate between them, whereas a number
    // may appear once in each direction. 0x40000 is the first value above 0x3FFFF.
    struct CASE
    {
        const char* what;
        std::function<void(LIST&)> build;
        const char* message;
    } cases[] = {
        {"33 PGNs", [](LIST& l) { for (int i = 0; i < 33; ++i) l.Add(Pgn(0xFE00 + i, i % 2 == 0)); },
         "Es k\u00f6nnen maximal 32 PGNs definiert werden."},
        {"32 PGNs", [](LIST& l) { for (int i = 0; i < 32; ++i) l.Add(Pgn(0xFE00 + i, i % 2 == 0)); }, ""},
        {"twice in Tx", [](LIST& l) { l.Add(Pgn(0x0FECA, true)).Add(Pgn(0x0FECA, true)); },
         "Die PGN 0xFECA kommt mehr als einmal vor."},
        {"Tx and Rx", [](LIST& l) { l.Add(Pgn(0x0FECA, true)).Add(Pgn(0x0FECA, false)); }, ""},
        {"bit 19", [](LIST& l) { l.Add(Pgn(0x40000, true)); },
         "Die PGN 0x00040000 hat Bit 19 gesetzt. Dieses muss jedoch 0 sein."},
        {"0x3FFFF", [](LIST& l) { l.Add(Pgn(0x3FFFF, true)); }, ""},
        {"60 + 8", [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"A", 60, 8, 0)})); },
         "Variable \"A\" in PGN 0xFE01: \u00dcberschneidung mit anderen Variablen der PGN oder \u00dcberschreitung der 64 "
         "Bit PGN-Datenl\u00e4ngen (Offset 60 + Length 8 > 64)."},
        {"0-7 and 4-11", [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"A", 0, 8, 0), Sdn(L"B", 4, 8, 1)})); },
         "Variable \"A\" in PGN 0xFE01: Datenbereich\u00fcberschneidung innerhalb der PGN."},
        {"0-7 and 8-15", [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"A", 0, 8, 0), Sdn(L"B", 8, 8, 1)})); }, ""},
        {"same name", [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"A", 0, 8, 0), Sdn(L"A", 8, 8, 1)})); },
         "Der Name der Variable A kommt mehrfach vor."},
        {"same name in two PGNs",
         [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"A", 0, 8, 0)})).Add(Pgn(0xFE02, true, {Sdn(L"A", 0, 8, 0)})); },
         ""},
        {"same number", [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"A", 0, 8, 3), Sdn(L"B", 8, 8, 3)})); },
         "Die Nummer (ID) der Variable A kommt mehrfach vor."},
        {"blank in a name", [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"A B", 0, 8, 0)})); },
         "Variable \"A B\" in PGN 0xFE01: Der Variablenname enth\u00e4lt unzul\u00e4ssige Zeichen."},
        {"empty name", [](LIST& l) { l.Add(Pgn(0xFE01, true, {Sdn(L"", 0, 8, 0)})); }, ""},
        {"101 variables", [](LIST& l) { AddBits(l, 101); }, "Es k\u00f6nnen maximal 100 Variablen (SDN) definiert werden."},
        {"100 variables", [](LIST& l) { AddBits(l, 100); }, ""},
    };
    for (const CASE& c : cases) {
        LIST list;
        c.build(list);
        EXPECT_EQ(c.message, Check(list)) << c.what;
    }
}

TEST(J1939Config, GapEntriesCountedAsThePageCountsThem)
{
    // One gap per PGN whose single variable starts at bit 4; a variable
    // directly after the one before it needs none.
    auto build = [](LIST& list, int gaps) {
        // G takes bits 4-5 and H bits 6-7, so only the unused bits 0-3 before G count as a gap.
        for (int g = 0; g < gaps; ++g)
            list.Add(Pgn(0xF000 + (DWORD)g, g % 2 == 0, {Sdn(CStringHelper::Format(L"G%d", g), 4, 2, 0),
                                                          Sdn(CStringHelper::Format(L"H%d", g), 6, 2, 1)}));
    };
    LIST one;
    build(one, 1);
    EXPECT_EQ(1, CJ1939Config::CountGaps(one.pgns));
    // 61 gaps need more than the 32 PGNs: two gaps per PGN here.
    LIST many;
    // A sits on bit 2 and B on bit 10, which leaves bits 0-1 and 3-9 unused: two gaps per PGN, 62
    // in all. With 31 PGNs and 62 variables the other limits are kept, so the failure can only
    // come from the gaps.
    for (int p = 0; p < 31; ++p)
        many.Add(Pgn(0xF000 + (DWORD)p, true, {Sdn(CStringHelper::Format(L"A%d", p), 2, 1, 0),
                                               Sdn(CStringHelper::Format(L"B%d", p), 10, 1, 1)}));
    EXPECT_EQ(62, CJ1939Config::CountGaps(many.pgns));
    EXPECT_EQ("Es k\u00f6nnen maximal 60 L\u00fccken zwischen den Variablen der PGNs definiert werden.", Check(many));
    // 60 gaps pass.
    LIST sixty;
    for (int p = 0; p < 30; ++p)
        sixty.Add(Pgn(0xF000 + (DWORD)p, true, {Sdn(CStringHelper::Format(L"A%d", p), 2, 1, 0),
                                                Sdn(CStringHelper::Format(L"B%d", p), 10, 1, 1)}));
    EXPECT_EQ(60, CJ1939Config::CountGaps(sixty.pgns));
    EXPECT_EQ("", Check(sixty));
    // Ties the limits named in the messages to the page's own entry counts; a change to either
    // constant shows up here.
    EXPECT_EQ(100, j1939page::SDN_ENTRIES);
    EXPECT_EQ(60, j1939page::GAP_ENTRIES);
}

TEST(J1939Config, SuccessNumbersTheListAndHandsItOver)
{
    CProjectFile::SAEJ1939 project;
    project.PGNs.Add(Pgn(0x1234, true));   // replaced: deleted by the hand-over
    project.IdentifyNumber = 5;
    CProjectFile::SAEJ1939 work;
    // Starting from the project's own NAME, work differs only in the industry group set next, and
    // the identity number 5 has to survive the hand-over.
    CJ1939Config::CopyName(project, work);
    CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_INDUSTRY_GROUP, L"12");
    LIST staging;
    staging.Add(Pgn(0x0FEC0, true, {Sdn(L"A", 0, 8, 0), Sdn(L"B", 8, 4, 1)}))
        .Add(Pgn(0x0FECA, false))
        .Add(Pgn(0x0FEF1, false, {Sdn(L"C", 0, 16, 0)}));
    // Kept beforehand, because the staging list is empty after the hand-over.
    PGN* first = staging.pgns[0];
    CJ1939Config config;
    CString message;
    bool changed = false;
    ASSERT_TRUE(config.Apply(project, work, staging.pgns, message, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(0, staging.pgns.GetSize());
    ASSERT_EQ(3, project.PGNs.GetSize());
    EXPECT_EQ(first, project.PGNs[0]);   // moved, not copied
    EXPECT_EQ(2, project.IndustryGroup);
    EXPECT_EQ(5u, project.IdentifyNumber);
    // Expected are MsgRefId 0, 0, 2 and PointerIndex 0, 1, 2: the record without variables uses up
    // an index but no pointer.
    int pointer = 0;
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(8, project.PGNs[p]->DataSize);
        for (int v = 0; v < project.PGNs[p]->SDNs.GetSize(); ++v) {
            EXPECT_EQ(p, project.PGNs[p]->SDNs[v].MsgRefId);
            EXPECT_EQ(pointer++, project.PGNs[p]->SDNs[v].PointerIndex);
        }
    }
    EXPECT_EQ(3, pointer);
    // The same list and NAME again: nothing changed.
    LIST again;
    for (int p = 0; p < 3; ++p) {
        // New records with equal contents: the addresses differ, so only a comparison by content
        // can report no change. The flag still holds true from the first call, so Apply has to
        // clear it.
        PGN* copy = new PGN();
        *copy = *project.PGNs[p];
        again.Add(copy);
    }
    CProjectFile::SAEJ1939 sameWork;
    CJ1939Config::CopyName(project, sameWork);
    ASSERT_TRUE(config.Apply(project, sameWork, again.pgns, message, changed));
    EXPECT_FALSE(changed);
    CJ1939Config::FreeList(project.PGNs);
}

TEST(J1939Config, FailedApplyChangesNothingAndAlternatingRunsLeakNothing)
{
    CProjectFile::SAEJ1939 project;
    project.PGNs.Add(Pgn(0xFE10, true, {Sdn(L"K", 0, 1, 0)}));
    project.IdentifyNumber = 0x77;
    CJ1939Config config;
    // Created after the project's first record, whose deletion in run 0 is therefore not counted.
    CRecordCount count;
    for (int run = 0; run < 100; ++run) {
        const DWORD before = project.PGNs[0]->PGN;
        const std::string image = Image(project);
        CProjectFile::SAEJ1939 work;
        CJ1939Config::CopyName(project, work);
        // The number is written as hexadecimal because it is read back that way: run 26 gives
        // "1A". Run 0 moves the identity from 0x77 to 0, which alone is a change.
        CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_IDENTITY, CStringHelper::Format(L"%X", run));
        LIST staging;
        // Odd runs add a PGN that is out of range and must fail; even runs succeed.
        const bool fail = run % 2 == 1;
        staging.Add(Pgn(0xFE10 + (DWORD)run, true, {Sdn(L"K", 0, 1, 0)}));
        if (fail)
            staging.Add(Pgn(0x40000, true));
        CString message;
        // Starts as true, so a failing Apply has to reset it.
        bool changed = true;
        const bool ok = config.Apply(project, work, staging.pgns, message, changed);
        ASSERT_EQ(!fail, ok) << run;
        if (fail) {
            EXPECT_EQ(image, Image(project)) << run;
            EXPECT_FALSE(changed);
            EXPECT_EQ(before, project.PGNs[0]->PGN);
            EXPECT_NE((DWORD)run, project.IdentifyNumber);
            EXPECT_EQ(2, staging.pgns.GetSize());   // still the staging list's, freed by it
        } else {
            EXPECT_TRUE(changed);
            EXPECT_EQ((DWORD)run, project.IdentifyNumber);
            EXPECT_EQ(0xFE10u + run, project.PGNs[0]->PGN);
        }
        ASSERT_EQ(1, project.PGNs.GetSize());
    }
    // Every record made in the runs was given back once, the last one
    // with the block (a double free runs into the heap checks of the
    // J1939Config.HeapChecked case).
    CJ1939Config::FreeList(project.PGNs);
    // 50 successful runs make one record each and 50 failing runs two, 150 together. It is a lower
    // bound because other blocks of that size count too, and it keeps the comparison below from
    // passing with zero on both sides.
    EXPECT_GE(count.Made(), 150);
    EXPECT_EQ(count.Made(), count.GivenBack());
}
