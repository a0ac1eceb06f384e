/*
 * Opens fixture messages with the reader and compares subject, addresses, recipients, attachments
 * and dates with fixed expected values. The small helpers turn strings into UTF-8 and dates into
 * text, so that comparisons work on plain literals and failures print readably. Several tests open
 * a second message in the same reader, since leftovers of the first are part of what is checked.
 * CompoundLister works one layer lower: after a successful Load it walks the directory and prints
 * a line with size and MD5 for streams that hold data. That listing is written only when two
 * environment variables name its input and output.
 */
#include "OutlookMsgReader.h"
#include "CoreTestUtil.h"
#include "MD5.h"
#include <gtest/gtest.h>
#include <string>

namespace {
std::string OutlookMsgReaderN(const CString& s) { return s.ToNarrow(CP_UTF8); }

CString OutlookMsgReaderMsgFixture(LPCWSTR name)
{
    // KELMIO_TESTDATA has to be a string literal, because it is joined with the neighbouring
    // literal at compile time.
    CString path = CString(KELMIO_TESTDATA "/db/msg/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

std::string Date(const COleDateTime& d)
{
    // A date that was not set becomes plain text too, so a missing property can be compared like a
    // real date.
    if (d.GetStatus() != COleDateTime::valid)
        return "invalid";
    // A four-digit year gives 19 characters plus the terminator; snprintf cuts anything longer.
    char text[32];
    snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
             d.GetMinute(), d.GetSecond());
    return text;
}

// The compound-file layer with the paths of its streams.
class CompoundLister : public COutlookMsgReader
{
public:
    // Stops at the compound-file layer, so a file can be listed without its message properties
    // being read. Listing relies on the directory filled here.
    bool Load(const CString& path) { return I_LoadCompoundFile(path); }
    // "path<TAB>size<TAB>md5" per non-empty stream, storages joined by "/".
    std::string Listing()
    {
        std::string out;
        for (int i = 0; i < m_Directory.GetSize(); ++i) {
            DirEntry e = *m_Directory.GetPtrAt(i);
            // In the compound file format type 2 is a stream and type 5 the root; storages only
            // appear as parts of a path.
            if (e.nType != 2 || e.dwSize == 0)
                continue;
            CString path = e.strName;
            // nParent holds the nPosition of the parent, not its index in m_Directory, so each
            // step up searches the whole array. The guard ends the climb after 64 levels, should
            // damaged links form a ring.
            for (int up = e.nParent, guard = 0; up >= 0 && guard < 64; ++guard) {
                const DirEntry* parent = nullptr;
                for (int k = 0; k < m_Directory.GetSize() && !parent; ++k)
                    if (m_Directory.GetPtrAt(k)->nPosition == up)
                        parent = m_Directory.GetPtrAt(k);
                // The root name is left out: a stream of the first attachment is listed as
                // "__attach_version1.0_#00000000/" plus its own name.
                if (!parent || parent->nType == 5)
                    break;
                path = parent->strName + L"/" + path;
                up = parent->nParent;
            }
            BYTE* data = nullptr;
            // The count returned by the read is what gets hashed and printed, not dwSize, which
            // comes from the file. The buffer belongs to the caller and is released with delete[].
            int n = ReadDataStream(&e, &data);
            CMD5 md5;
            md5.Update(data, n);
            delete[] data;
            out += OutlookMsgReaderN(path) + "\t" + std::to_string(n) + "\t" + OutlookMsgReaderN(md5.Final()) + "\n";
        }
        return out;
    }
};

TEST(OutlookMsgReader, ReadsTheMessageFields)
{
    COutlookMsgReader reader;
    ASSERT_TRUE(reader.OpenEmail(OutlookMsgReaderMsgFixture(L"sample.msg")));
    EXPECT_EQ("Angebot Nr. 42", OutlookMsgReaderN(reader.GetSubject()));
    EXPECT_EQ("AW: ", OutlookMsgReaderN(reader.GetPrefix()));
    EXPECT_EQ("Guten Tag,\r\nanbei das Angebot.\r\n", OutlookMsgReaderN(reader.GetBody()));
    EXPECT_EQ("<42@example.com>", OutlookMsgReaderN(reader.GetMsgID()));
    EXPECT_EQ("Follow Up", OutlookMsgReaderN(reader.GetReplyType()));
    // The directory name has no "@": the SMTP address of the next candidate.
    EXPECT_EQ("mueller@example.com", OutlookMsgReaderN(reader.GetFrom()));
    COutlookMsgReader::ExchangeUserInfo info = reader.GetExchangeUserInfo();
    EXPECT_EQ("/O=EXAMPLE/OU=FIRST/CN=MUELLER", OutlookMsgReaderN(info.strSentRepresenting));
    EXPECT_EQ("'<mueller@example.com>'", OutlookMsgReaderN(info.strNamed800A));
    EXPECT_EQ("", OutlookMsgReaderN(info.strNamed800B));
    EXPECT_EQ("", OutlookMsgReaderN(info.strSenderName));

    // Each recipient with its own name and type, last stored first.
    ASSERT_EQ(2, reader.GetReceiverCount());
    // The expected rows keep address, name and kind together, so a value taken from the other
    // recipient fails the test.
    struct { const char* address; const char* name; const char* kind; } receivers[] = {
        {"carl@example.org", "Carl Dorn", "CC"}, {"anna@example.com", "Anna Berg", "TO"}};
    for (int i = 0; i < 2; ++i) {
        const COutlookMsgReader::Receiver* r = reader.GetReceiver(i);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(receivers[i].address, OutlookMsgReaderN(r->strAddress)) << i;
        EXPECT_EQ(receivers[i].name, OutlookMsgReaderN(r->strName)) << i;
        EXPECT_EQ(receivers[i].kind, OutlookMsgReaderN(r->strKind)) << i;
    }
    // One past the last index gives a null pointer.
    EXPECT_EQ(nullptr, reader.GetReceiver(2));

    ASSERT_EQ(1, reader.GetAttachementCount());
    const COutlookMsgReader::Attachement* a = reader.GetAttachement(0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("__attach_version1.0_#00000000", OutlookMsgReaderN(a->strStorage));
    EXPECT_EQ("bericht.txt", OutlookMsgReaderN(a->strFileName));
    EXPECT_EQ("Bericht 2024.txt", OutlookMsgReaderN(a->strLongFileName));
    // An ASSERT, because the loop below reads 4096 bytes through pData.
    ASSERT_EQ(4096, a->nLength);
    // One flag for the whole buffer gives one failure instead of thousands. The pattern starts
    // with 3 at index 0, reaches 255 at 36 and wraps to 6 at 37.
    bool same = true;
    for (int i = 0; i < 4096; ++i)
        same = same && a->pData[i] == (BYTE)((i * 7 + 3) % 256);
    EXPECT_TRUE(same);

    // Dates before and after 2001, in UTC.
    EXPECT_EQ("2024-03-01 12:34:56", Date(reader.GetSendDate()));
    EXPECT_EQ("1999-12-31 23:59:58", Date(reader.GetReceiveDate()));
    EXPECT_EQ("2001-01-01 00:00:00", Date(reader.GetReplyDate()));

    // Copies own their attachment data.
    COutlookMsgReader copy(reader);
    // The copy constructor and the assignment are both exercised: copy comes from reader, assigned
    // from copy.
    COutlookMsgReader assigned;
    assigned = copy;
    // Reopening the source replaces its contents, so the checks below fail if a copy still leans
    // on them.
    reader.OpenEmail(OutlookMsgReaderMsgFixture(L"small.msg"));
    ASSERT_EQ(1, assigned.GetAttachementCount());
    // Different pointers with equal bytes show that the data was duplicated and not shared.
    EXPECT_NE(copy.GetAttachement(0)->pData, assigned.GetAttachement(0)->pData);
    EXPECT_EQ(0, memcmp(copy.GetAttachement(0)->pData, assigned.GetAttachement(0)->pData, 4096));
    EXPECT_EQ("Angebot Nr. 42", OutlookMsgReaderN(assigned.GetSubject()));
    EXPECT_EQ("CC", OutlookMsgReaderN(assigned.GetReceiver(0)->strKind));
}

TEST(OutlookMsgReader, MissingPropertiesLeaveFieldsEmpty)
{
    COutlookMsgReader reader;
    ASSERT_TRUE(reader.OpenEmail(OutlookMsgReaderMsgFixture(L"sample.msg")));
    // A second message replaces everything of the first.
    ASSERT_TRUE(reader.OpenEmail(OutlookMsgReaderMsgFixture(L"small.msg")));
    EXPECT_EQ("Nur Betreff", OutlookMsgReaderN(reader.GetSubject()));
    EXPECT_EQ("", OutlookMsgReaderN(reader.GetFrom()));
    EXPECT_EQ("", OutlookMsgReaderN(reader.GetBody()));
    EXPECT_EQ("", OutlookMsgReaderN(reader.GetReplyType()));
    EXPECT_EQ(0, reader.GetAttachementCount());
    // With no attachments, index 0 is already out of range and gives null.
    EXPECT_EQ(nullptr, reader.GetAttachement(0));
    EXPECT_EQ(0, reader.GetReceiverCount());
    EXPECT_EQ("invalid", Date(reader.GetSendDate()));
    EXPECT_EQ("invalid", Date(reader.GetReplyDate()));
}

// A forwarded message attached to the message keeps its own fields.
TEST(OutlookMsgReader, AttachedMessageIsNotTheMessage)
{
    COutlookMsgReader reader;
    ASSERT_TRUE(reader.OpenEmail(OutlookMsgReaderMsgFixture(L"embedded.msg")));
    EXPECT_EQ("Weitergeleitet", OutlookMsgReaderN(reader.GetSubject()));
    EXPECT_EQ("outer@example.com", OutlookMsgReaderN(reader.GetFrom()));
    EXPECT_EQ("outer@example.com", OutlookMsgReaderN(reader.GetExchangeUserInfo().strSenderName));
    // With this field empty, the sender address has to come from another candidate.
    EXPECT_EQ("", OutlookMsgReaderN(reader.GetExchangeUserInfo().strSentRepresenting));
    ASSERT_EQ(1, reader.GetReceiverCount());
    EXPECT_EQ("to@example.com", OutlookMsgReaderN(reader.GetReceiver(0)->strAddress));
    EXPECT_EQ("Outer Person", OutlookMsgReaderN(reader.GetReceiver(0)->strName));
    EXPECT_EQ("TO", OutlookMsgReaderN(reader.GetReceiver(0)->strKind));
    ASSERT_EQ(1, reader.GetAttachementCount());
    EXPECT_EQ("Inneres.msg", OutlookMsgReaderN(reader.GetAttachement(0)->strLongFileName));
    // An embedded message is kept as a storage, not as one data stream, so the attachment has a
    // name but no bytes.
    EXPECT_EQ(nullptr, reader.GetAttachement(0)->pData);
    EXPECT_EQ(0, reader.GetAttachement(0)->nLength);
    EXPECT_EQ("2024-01-02 03:04:05", Date(reader.GetSendDate()));
}

TEST(OutlookMsgReader, DamagedFilesFailCleanly)
{
    for (LPCWSTR name : {L"truncated.msg", L"badsig.msg", L"version4.msg", L"missing.msg"}) {
        COutlookMsgReader reader;
        // A good message is loaded first, so the empty fields below prove that a failed open also
        // clears the old contents.
        ASSERT_TRUE(reader.OpenEmail(OutlookMsgReaderMsgFixture(L"sample.msg")));
        EXPECT_FALSE(reader.OpenEmail(OutlookMsgReaderMsgFixture(name))) << OutlookMsgReaderN(name);
        EXPECT_EQ("", OutlookMsgReaderN(reader.GetSubject())) << OutlookMsgReaderN(name);
        EXPECT_EQ(0, reader.GetReceiverCount()) << OutlookMsgReaderN(name);
        EXPECT_EQ(0, reader.GetAttachementCount()) << OutlookMsgReaderN(name);
    }
    // Hostile files open, and every field stays within the file.
    for (LPCWSTR name : {L"dirloop.msg", L"hugesize.msg", L"cycle.msg"}) {
        COutlookMsgReader reader;
        reader.OpenEmail(OutlookMsgReaderMsgFixture(name));
        // The return value is not looked at; if there are no attachments the loop simply checks
        // nothing.
        for (int i = 0; i < reader.GetAttachementCount(); ++i)
            EXPECT_LE(reader.GetAttachement(i)->nLength, 64 * 1024) << OutlookMsgReaderN(name);
    }
}

// Lists the streams of the files named in KELMIO_MSG_FILES (separated by
// "|") with the message reader's own parser into KELMIO_MSG_LIST, one
// block per file after a line "== file", for the comparison with
// python3-olefile on the Linux side (msg_olefile_check.py).
TEST(OutlookMsgReaderProgram, ListStreams)
{
    const wchar_t* files = _wgetenv(L"KELMIO_MSG_FILES");
    const wchar_t* list = _wgetenv(L"KELMIO_MSG_LIST");
    // Both variables are needed; in an ordinary test run the test is skipped.
    if (!files || !list)
        GTEST_SKIP() << "runs inside MsgOlefile.Streams";
    CString rest = files;
    std::string out;
    while (!rest.IsEmpty()) {
        // "a.msg|b.msg" gives "a.msg" and leaves "b.msg"; the next round finds no bar, takes the
        // remainder and empties rest, which ends the loop.
        int bar = rest.Find(L'|');
        CString file = bar < 0 ? rest : rest.Left(bar);
        rest = bar < 0 ? CString() : rest.Mid(bar + 1);
        CompoundLister lister;
        // A file that fails to load ends the test before WriteAll, so no partial list is written.
        ASSERT_TRUE(lister.Load(file)) << OutlookMsgReaderN(file);
        out += "== " + OutlookMsgReaderN(file) + "\n" + lister.Listing();
    }
    ASSERT_TRUE(coretest::WriteAll(list, out));
}
} // namespace
