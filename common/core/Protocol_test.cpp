/*
 * Checks the line protocol and the blacklist file byte for byte against fixture files. Time stamps
 * differ from run to run, so Masked swaps them for the fixture's placeholder before comparing and
 * hands the real ones back for checks of their own. Files are written into a TempDir that each
 * such test makes for itself. The age tests work out their limits from the current time, since the
 * blacklist reader measures age against now.
 */
#include "Blacklist.h"
#include "CoreTestUtil.h"
#include "Protocol.h"
#include "StringHelper.h"
#include <gtest/gtest.h>
#include <regex>

using namespace coretest;

namespace {

// The file with every time stamp (found by the pattern) replaced by the
// fixture's placeholder; the stamps themselves go to stamps.
std::string Masked(const std::string& bytes, const std::regex& stamp, const std::string& placeholder,
                   std::vector<std::string>& stamps)
{
    // The text between two matches is copied as it stands, and last marks where the next stretch
    // begins. Without a match the loop does not run and the bytes come back unchanged.
    std::string out;
    auto begin = std::sregex_iterator(bytes.begin(), bytes.end(), stamp);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        out += bytes.substr(last, (size_t)it->position() - last) + placeholder;
        stamps.push_back(it->str());
        last = (size_t)(it->position() + it->length());
    }
    return out + bytes.substr(last);
}

CNoxArray<CString, const CString&> List(std::initializer_list<LPCWSTR> items)
{
    CNoxArray<CString, const CString&> list;
    for (LPCWSTR s : items)
        list.Add(s);
    return list;
}

} // namespace

TEST(Protocol, LinesAndSavedFile)
{
    TempDir dir;
    CProtocol p;
    p.Add(L"erste Zeile", false);
    // The clock may tick between this line and the next Add, so the time is taken before and
    // after, and the stamp may equal either.
    CString before = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"DD.MM.YYYY HH:mm:ss");
    p.Add(L"zweite Zeile mit \u00E4", true);
    CString after = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"DD.MM.YYYY HH:mm:ss");

    CString text = p.GetProtocol();
    EXPECT_EQ(0, text.Find(L"erste Zeile\r\n"));
    // "erste Zeile" has 11 characters and its line end 2, so the second line starts at 13. The
    // stamp is 19 long, which puts the " > " at 32.
    CString stamped = text.Mid(13, 19);
    EXPECT_TRUE(stamped == before || stamped == after) << stamped.ToNarrow().c_str();
    EXPECT_STREQ(L" > zweite Zeile mit \u00E4\r\n", text.Mid(32).GetString());

    // No extension: ".txt" is added; one given is kept.
    ASSERT_TRUE(p.SaveToFile(dir.File(L"proto")));
    ASSERT_TRUE(p.SaveToFile(dir.File(L"proto.log")));
    std::vector<std::string> stamps;
    std::regex pattern("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d");
    EXPECT_EQ(ReadAll(Fixture(L"protocol_saved.txt")),
              Masked(ReadAll(dir.File(L"proto.txt")), pattern, "00.00.0000 00:00:00", stamps));
    // Both files come from the same collected string, so their stamps agree and need no masking.
    EXPECT_EQ(ReadAll(dir.File(L"proto.txt")), ReadAll(dir.File(L"proto.log")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"proto")));

    EXPECT_FALSE(p.SaveToFile(dir.File(L"no\\such\\folder\\p.txt")));
    CProtocol copy(p);
    EXPECT_STREQ(p.GetProtocol().GetString(), copy.GetProtocol().GetString());
    p.Reset();
    EXPECT_TRUE(p.GetProtocol().IsEmpty());
}

TEST(Blacklist, WrittenFileMatchesFixture)
{
    TempDir dir;
    // The entries cover a ">" inside the text, characters beyond ASCII that code page 1252 can
    // hold, and an empty text.
    auto list = List({L"erste Zeile", L"a>b", L"Gr\u00FC\u00DFe \u20AC und \u00B5", L""});
    ASSERT_TRUE(CBlacklist::Write(dir.File(L"list.txt"), list));
    std::vector<std::string> stamps;
    std::regex pattern("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");
    EXPECT_EQ(ReadAll(Fixture(L"blacklist_written.txt")),
              Masked(ReadAll(dir.File(L"list.txt")), pattern, "0000-00-00 00:00:00", stamps));
    ASSERT_EQ(4u, stamps.size());
    for (const std::string& s : stamps)
        EXPECT_EQ(stamps[0], s); // one time for all entries

    // Read back: only the first ">" splits, and the code page round-trips.
    CNoxArray<CString, const CString&> back;
    // Read has to empty the array first; otherwise this entry would make five.
    back.Add(L"stale");
    EXPECT_EQ(4, CBlacklist::Read(dir.File(L"list.txt"), back, 5));
    ASSERT_EQ(4, back.GetSize());
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(list[i].GetString(), back[i].GetString());

    EXPECT_FALSE(CBlacklist::Write(dir.File(L"no\\such\\list.txt"), list));
    // A missing file counts as no entries and still clears the four from the read before.
    EXPECT_EQ(0, CBlacklist::Read(dir.File(L"missing.txt"), back, 0));
    EXPECT_EQ(0, back.GetSize());
}

TEST(Blacklist, ReadDropsOldEntries)
{
    // Whole days since the fixture's 2020-01-01 00:00:00 entry.
    COleDateTime now = COleDateTime::GetCurrentTime();
    int days = (int)(now - COleDateTime(2020, 1, 1, 0, 0, 0)).GetTotalDays();
    CNoxArray<CString, const CString&> list;

    // The extra day keeps the entry inside the limit even if midnight passes after days was worked
    // out.
    EXPECT_EQ(2, CBlacklist::Read(Fixture(L"blacklist_read.txt"), list, days + 1));
    ASSERT_EQ(2, list.GetSize());
    EXPECT_STREQ(L"behalten \u00E4\u20AC", list[0].GetString());
    EXPECT_STREQ(L"x>y", list[1].GetString());

    // Everything with no age limit; a line without ">" is an empty entry.
    EXPECT_EQ(4, CBlacklist::Read(Fixture(L"blacklist_read.txt"), list, 0));
    EXPECT_STREQ(L"zu alt", list[1].GetString());
    EXPECT_STREQ(L"", list[2].GetString());

    // One day less than the age of the 00:00 entry drops it.
    CBlacklist::Read(Fixture(L"blacklist_read.txt"), list, days - 1);
    for (int k = 0; k < list.GetSize(); ++k)
        EXPECT_STRNE(L"behalten \u00E4\u20AC", list[k].GetString());
}

TEST(Blacklist, TenDaysOld)
{
    TempDir dir;
    // The entry is ten days and a moment old when it is read: a limit of 10 still keeps it, while
    // 9 and 7 drop it.
    COleDateTime then = COleDateTime::GetCurrentTime() - COleDateTimeSpan(10, 0, 0, 0);
    CString line = CStringHelper::FormDate(then, L"YYYY-MM-DD HH:mm:ss") + L">alt\r\n";
    ASSERT_TRUE(WriteAll(dir.File(L"old.txt"), line.ToNarrow(1252)));
    CNoxArray<CString, const CString&> list;
    EXPECT_EQ(0, CBlacklist::Read(dir.File(L"old.txt"), list, 7));
    EXPECT_EQ(1, CBlacklist::Read(dir.File(L"old.txt"), list, 10));
    EXPECT_EQ(0, CBlacklist::Read(dir.File(L"old.txt"), list, 9));
}

TEST(Protocol, SaveDialog)
{
    TempDir dir;
    CProtocol p;
    p.Add(L"Zeile", false);
    {
        // The presser must exist before the call, because the dialog is modal and holds this
        // thread until it is closed.
        DialogPresser presser(GetCurrentThreadId(), IDCANCEL);
        EXPECT_FALSE(p.SaveToFile());
    }
    {
        DialogPresser presser(GetCurrentThreadId(), IDOK, 0x47C, dir.File(L"gefragt"));
        EXPECT_TRUE(p.SaveToFile());
    }
    // The zero byte is appended separately, since a string built from a literal would end at the
    // first zero.
    EXPECT_EQ(std::string("Zeile\r\n") + '\0', ReadAll(dir.File(L"gefragt.txt")));
}
