#include "CFBFReader.h"
#include "CoreTestUtil.h"
#include "MD5.h"
#include <gtest/gtest.h>
#include <objbase.h>
#include <string>

namespace {
std::string N(const CString& s) { return s.ToNarrow(CP_UTF8); }

std::string Pattern(size_t n, int seed)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back((char)((i * 31 + (size_t)seed) % 251));
    return s;
}

bool WriteStream(IStorage* storage, const wchar_t* name, const std::string& bytes)
{
    IStream* stream = nullptr;
    if (FAILED(storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
        return false;
    ULONG written = 0;
    bool ok = bytes.empty() || (SUCCEEDED(stream->Write(bytes.data(), (ULONG)bytes.size(), &written)) &&
                                written == bytes.size());
    stream->Release();
    return ok;
}

// A compound file made by the platform's own structured storage: streams in
// the mini stream and in regular sectors, an empty one, and a storage with a
// stream inside.
bool MakeCompoundFile(const CString& path)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IStorage* root = nullptr;
    bool ok = SUCCEEDED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
    if (ok) {
        ok = WriteStream(root, L"Alpha", Pattern(10, 1)) && WriteStream(root, L"Beta", Pattern(5000, 2)) &&
             WriteStream(root, L"Empty", "") && WriteStream(root, L"__substg1.0_0037001F", Pattern(4096, 3)) &&
             WriteStream(root, L"Gr\u00fc\u00dfe", Pattern(4095, 4));
        IStorage* sub = nullptr;
        ok = ok && SUCCEEDED(root->CreateStorage(L"Sub", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub));
        if (sub) {
            ok = WriteStream(sub, L"Inner", Pattern(100, 5)) && ok;
            sub->Release();
        }
        root->Commit(STGC_DEFAULT);
        root->Release();
    }
    CoUninitialize();
    return ok;
}

std::string Listing(CFBF_Reader& reader)
{
    std::string out;
    for (int i = 0; i < reader.GetStramCount(); ++i) {
        CFBF_Reader::STREAM* s = reader.GetStream(i);
        CMD5 md5;
        md5.Update(s->data, s->size);
        out += N(s->name) + "\t" + std::to_string(s->size) + "\t" + N(md5.Final()) + "\n";
    }
    return out;
}
} // namespace

TEST(CFBFReader, TopLevelStreamsOfAStructuredStorage)
{
    coretest::TempDir temp(L"kelmio_cfbf");
    CString path = temp.File(L"made.cfb");
    ASSERT_TRUE(MakeCompoundFile(path));
    CFBF_Reader reader;
    ASSERT_TRUE(reader.ReadMsgFile(path));
    ASSERT_EQ(4, reader.GetStramCount()); // the empty stream and the storage are left out
    std::string names;
    for (int i = 0; i < reader.GetStramCount(); ++i) {
        CFBF_Reader::STREAM* s = reader.GetStream(i);
        EXPECT_EQ(1, s->kind);
        names += N(s->name) + ":" + std::to_string(s->size) + " ";
        std::string expected = N(s->name) == "Alpha"  ? Pattern(10, 1)
                               : N(s->name) == "Beta" ? Pattern(5000, 2)
                               : N(s->name) == "Grüße" ? Pattern(4095, 4)
                                                       : Pattern(4096, 3);
        EXPECT_EQ(expected, std::string((const char*)s->data, s->size)) << N(s->name);
    }
    for (const char* part : {"Alpha:10 ", "Beta:5000 ", "Grüße:4095 ", "__substg1.0_0037001F:4096 "})
        EXPECT_NE(std::string::npos, names.find(part)) << names;
    EXPECT_EQ(nullptr, reader.GetStream(4));
    EXPECT_EQ(nullptr, reader.GetStream(-1));

    CFBF_Reader copy(reader);
    reader.Reset();
    EXPECT_EQ(0, reader.GetStramCount());
    ASSERT_EQ(4, copy.GetStramCount());
    CFBF_Reader assigned;
    assigned = copy;
    EXPECT_EQ(Listing(copy), Listing(assigned));
    EXPECT_NE(copy.GetStream(0)->data, assigned.GetStream(0)->data);
}

TEST(CFBFReader, NotACompoundFile)
{
    coretest::TempDir temp(L"kelmio_cfbf");
    CFBF_Reader reader;
    EXPECT_FALSE(reader.ReadMsgFile(temp.File(L"missing.msg")));
    ASSERT_TRUE(coretest::WriteAll(temp.File(L"plain.msg"), std::string(600, 'x')));
    EXPECT_FALSE(reader.ReadMsgFile(temp.File(L"plain.msg")));
    ASSERT_TRUE(coretest::WriteAll(temp.File(L"short.msg"), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    EXPECT_FALSE(reader.ReadMsgFile(temp.File(L"short.msg")));
    EXPECT_EQ(0, reader.GetStramCount());
}

// Writes a compound file to KELMIO_CFBF_FILE and the reader's listing of it
// ("name<TAB>size<TAB>md5" a line) to KELMIO_CFBF_LIST, for the comparison
// with python3-olefile on the Linux side (olefile_check.py).
TEST(CFBFReaderProgram, WriteAndList)
{
    const wchar_t* file = _wgetenv(L"KELMIO_CFBF_FILE");
    const wchar_t* list = _wgetenv(L"KELMIO_CFBF_LIST");
    if (!file || !list)
        GTEST_SKIP() << "runs inside Olefile.Streams";
    ASSERT_TRUE(MakeCompoundFile(file));
    CFBF_Reader reader;
    ASSERT_TRUE(reader.ReadMsgFile(file));
    ASSERT_TRUE(coretest::WriteAll(list, Listing(reader)));
}

// Files whose directory tree or sector chain runs in a circle are refused
// before the structured storage sees them (it followed cycle.msg for ever);
// the sound files beside them still read.
TEST(CFBFReader, CyclicStructuresAreRefused)
{
    auto fixture = [](LPCWSTR name) {
        CString path = CString(KELMIO_TESTDATA "/db/msg/") + name;
        path.Replace(L'/', L'\\');
        return path;
    };
    const struct
    {
        LPCWSTR name;
        bool read;
    } cases[] = {
        {L"cycle.msg", false},   // sibling links back to the root and to the entry itself
        {L"dirloop.msg", false}, // the directory's sector names itself as the next one
        {L"sample.msg", true},
        {L"embedded.msg", true},
    };
    for (const auto& c : cases) {
        CFBF_Reader reader;
        EXPECT_EQ(c.read, reader.ReadMsgFile(fixture(c.name))) << N(c.name);
        EXPECT_EQ(c.read, reader.GetStramCount() > 0) << N(c.name);
    }

    // A stream's chain in regular sectors made to point back at its start.
    coretest::TempDir temp(L"kelmio_cfbf");
    CString path = temp.File(L"made.cfb");
    ASSERT_TRUE(MakeCompoundFile(path));
    std::string bytes = coretest::ReadAll(path);
    ASSERT_GT(bytes.size(), 1024u);
    auto le4 = [&](size_t at) {
        return (unsigned)(unsigned char)bytes[at] | ((unsigned)(unsigned char)bytes[at + 1] << 8) |
               ((unsigned)(unsigned char)bytes[at + 2] << 16) | ((unsigned)(unsigned char)bytes[at + 3] << 24);
    };
    const size_t sectorSize = (size_t)1 << (unsigned char)bytes[30];
    const size_t fatStart = (le4(76) + 1) * sectorSize;
    size_t dir = (le4(48) + 1) * sectorSize;
    unsigned start = 0xFFFFFFFF;
    for (size_t e = dir; e + 128 <= dir + sectorSize && e + 128 <= bytes.size(); e += 128)
        if (bytes[e + 66] == 2 && le4(e + 120) == 5000)   // "Beta": regular sectors
            start = le4(e + 116);
    ASSERT_NE(0xFFFFFFFFu, start);
    unsigned second = le4(fatStart + start * 4);
    ASSERT_LT(second, 0xFFFFFFFAu);
    for (int k = 0; k < 4; ++k)
        bytes[fatStart + second * 4 + k] = (char)((start >> (8 * k)) & 0xFF);
    ASSERT_TRUE(coretest::WriteAll(path, bytes));
    CFBF_Reader reader;
    EXPECT_FALSE(reader.ReadMsgFile(path));
}

// Copies of sample.msg (make_damaged_msg.py) whose header counts, stream
// sizes, chains or directory links claim more than the file holds: refused
// before the structured storage, which would size its tables by them. The
// sound fixtures and files of the platform's own storage still read.
TEST(CFBFReader, ClaimsBeyondTheFileAreRefused)
{
    auto fixture = [](LPCWSTR folder, LPCWSTR name) {
        CString path = CString(KELMIO_TESTDATA "/db/") + folder + L"/" + name;
        path.Replace(L'/', L'\\');
        return path;
    };
    const LPCWSTR damaged[] = {L"fatcount.msg",  L"minifatcount.msg", L"difatcount.msg",
                               L"streamsize.msg", L"chainleaves.msg",  L"dirlink.msg"};
    for (LPCWSTR name : damaged) {
        CFBF_Reader reader;
        EXPECT_FALSE(reader.ReadMsgFile(fixture(L"msg_damaged", name))) << N(name);
        EXPECT_EQ(0, reader.GetStramCount()) << N(name);
    }
    for (LPCWSTR name : {L"sample.msg", L"embedded.msg", L"small.msg"}) {
        CFBF_Reader reader;
        EXPECT_TRUE(reader.ReadMsgFile(fixture(L"msg", name))) << N(name);
        EXPECT_GT(reader.GetStramCount(), 0) << N(name);
    }
}
