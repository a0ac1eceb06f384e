/*
 * Checks named counters through GetSequence, which returns the stored value and, when told to
 * advance, writes that value plus one. The expected numbers therefore depend on the order of the
 * calls within a test. Rows looks past that interface at the rows stored under a name.
 */
#include "TextDBQueryTestUtil.h"
#include <gtest/gtest.h>

using namespace dbtest;

namespace {

class SequenceTest : public QueryTest
{
protected:
    // Returns -1 when the select itself fails, which keeps a missing table apart from 0 rows. The
    // name goes into the statement unencoded, so callers pass its stored form.
    int Rows(LPCWSTR name)
    {
        CString statement;
        statement.Format(L"select Value from SEQUENCES where Name = '%s'", name);
        return m_Db.SQL(statement) ? m_Db.GetDatasetCount() : -1;
    }
};

} // namespace

TEST_F(SequenceTest, CountsAndCommitsItsTable)
{
    EXPECT_EQ(1, m_Db.GetSequence(L"Symbols", true));
    {
        // The new table reached the file.
        CTextDB other;
        ASSERT_TRUE(other.OpenDB(m_Path, true));
        // CreateSequenceTable commits before GetSequence inserts the first row, so the file holds
        // the table but no line yet.
        EXPECT_EQ(0, other.GetLineCount(L"SEQUENCES"));
        EXPECT_EQ(FDB_TYPE_NUMBER, other.GetRowType(L"Value", L"SEQUENCES"));
    }
    EXPECT_EQ(2, m_Db.GetSequence(L"Symbols", true));
    EXPECT_EQ(3, m_Db.GetSequence(L"Symbols", true));
    EXPECT_EQ(4, m_Db.GetSequence(L"Symbols", false));
    EXPECT_EQ(4, m_Db.GetSequence(L"Symbols", false));
    EXPECT_EQ(4, m_Db.GetSequence(L"Symbols", true));
    EXPECT_EQ(5, m_Db.GetSequence(L"Symbols", true));
    // A new counter stores 2 also without advancing.
    EXPECT_EQ(1, m_Db.GetSequence(L"Wires", false));
    EXPECT_EQ(2, m_Db.GetSequence(L"Wires", false));
    EXPECT_EQ(1, m_Db.GetLineCount(L"SEQUENCES") - 1);
}

TEST_F(SequenceTest, CreateSequenceStartsAtOneAndAddsNoSecondRow)
{
    m_Db.CreateSequence(L"A");
    EXPECT_EQ(1, m_Db.GetSequence(L"A", true));
    EXPECT_EQ(2, m_Db.GetSequence(L"A", true));
    // Finds the row and returns before its insert, so the value 3 survives.
    m_Db.CreateSequence(L"A");
    EXPECT_EQ(1, Rows(L"A"));
    EXPECT_EQ(3, m_Db.GetSequence(L"A", false));
}

TEST_F(SequenceTest, DuplicateRowsReadAsTheFirst)
{
    Run(L"create table SEQUENCES rows Name text, Value number");
    Run(L"insert into SEQUENCES (Name, Value) values ('D', 7)");
    Run(L"insert into SEQUENCES (Name, Value) values ('D', 3)");
    EXPECT_EQ(7, m_Db.GetSequence(L"D", true));
    EXPECT_EQ(8, m_Db.GetSequence(L"D", true));
    EXPECT_EQ(2, Rows(L"D"));
}

TEST_F(SequenceTest, NamesCannotChangeTheStatement)
{
    m_Db.CreateSequence(L"y");
    EXPECT_EQ(1, m_Db.GetSequence(L"y", true));
    // With its apostrophes stored as accents, the whole text stays one quoted name. It matches no
    // row and starts a counter of its own, while y stays at 2.
    EXPECT_EQ(1, m_Db.GetSequence(L"x' or Name = 'y", true));
    EXPECT_EQ(2, m_Db.GetSequence(L"y", false));
    EXPECT_EQ(2, m_Db.GetSequence(L"x' or Name = 'y", true));
    EXPECT_EQ(1, Rows(L"x\u00B4 or Name = \u00B4y"));
    m_Db.CreateSequence(L"O'Brien");
    EXPECT_EQ(1, m_Db.GetSequence(L"O'Brien", true));
    EXPECT_EQ(2, m_Db.GetSequence(L"O'Brien", true));
}

TEST_F(SequenceTest, CountersHoldSixtyFourBits)
{
    Run(L"create table SEQUENCES rows Name text, Value number");
    Run(L"insert into SEQUENCES (Name, Value) values ('Big', 5000000000)");
    // The value lies above 4294967296, so any 32-bit step in reading or writing it would show
    // here.
    EXPECT_EQ(5000000000LL, m_Db.GetSequence(L"Big", true));
    EXPECT_EQ(5000000001LL, m_Db.GetSequence(L"Big", true));
    Run(L"commit");
    CTextDB other;
    ASSERT_TRUE(other.OpenDB(m_Path, true));
    EXPECT_EQ(5000000002LL, other.GetSequence(L"Big", false));
}

TEST_F(SequenceTest, OtherValueTypesOfStoredFilesStillRead)
{
    Run(L"create table SEQUENCES rows Name text, Value dword");
    Run(L"insert into SEQUENCES (Name, Value) values ('Old', 41)");
    // A dword column takes the text path of I_GetNumberValue; copying eight bytes is only for the
    // number type.
    EXPECT_EQ(41, m_Db.GetSequence(L"Old", true));
    EXPECT_EQ(42, m_Db.GetSequence(L"Old", true));
}

TEST_F(SequenceTest, RollbackRestoresCommittedCounters)
{
    EXPECT_EQ(1, m_Db.GetSequence(L"A", true));
    Run(L"commit");
    EXPECT_EQ(2, m_Db.GetSequence(L"A", true));
    EXPECT_EQ(3, m_Db.GetSequence(L"A", true));
    EXPECT_EQ(1, m_Db.GetSequence(L"B", true));
    Run(L"rollback");
    // The commit stored 2 for A, and the rollback drops the later 3 and 4. The row of B was never
    // committed, so B starts again at 1.
    EXPECT_EQ(2, m_Db.GetSequence(L"A", false));
    EXPECT_EQ(1, m_Db.GetSequence(L"B", false));
}

TEST_F(SequenceTest, ReadOnlyAndClosedDatabases)
{
    m_Db.CreateSequence(L"A");
    EXPECT_EQ(1, m_Db.GetSequence(L"A", true));
    Run(L"commit");
    ASSERT_TRUE(m_Db.CloseDB());
    // Both selects fail on a closed database, and GetSequence falls back to 1, the same as for a
    // new counter. Only the error code tells them apart.
    EXPECT_EQ(1, m_Db.GetSequence(L"A", true));
    EXPECT_EQ(1u, m_Db.GetLastError(nullptr));
    ASSERT_TRUE(m_Db.OpenDB(m_Path, true));
    // The select works but the update is refused, so the value repeats.
    EXPECT_EQ(2, m_Db.GetSequence(L"A", true));
    EXPECT_EQ(2, m_Db.GetSequence(L"A", true));
    EXPECT_EQ(1, m_Db.GetSequence(L"New", true));
    EXPECT_EQ(1, m_Db.GetSequence(L"New", true));
}

TEST_F(SequenceTest, NamesWithApostropheAndAccentAreTwoCounters)
{
    EXPECT_EQ(1, m_Db.GetSequence(L"q'", true));
    EXPECT_EQ(2, m_Db.GetSequence(L"q'", true));
    EXPECT_EQ(1, m_Db.GetSequence(L"q\u00B4", true));
    // Accents are replaced first: this name is stored as U+0001 and "q´2´1", the next as U+0001
    // and "q´1´2", so the two never meet.
    EXPECT_EQ(1, m_Db.GetSequence(L"q\u00B4'", true));
    EXPECT_EQ(1, m_Db.GetSequence(L"q'\u00B4", true));
    EXPECT_EQ(3, m_Db.GetSequence(L"q'", false));
    EXPECT_EQ(2, m_Db.GetSequence(L"q\u00B4", false));
    // A counter with an apostrophe keeps the row that was stored before.
    EXPECT_EQ(1, Rows(L"q\u00B4"));
}
