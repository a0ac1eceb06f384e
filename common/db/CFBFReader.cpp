#include "CFBFReader.h"
#include "XMemFile.h"
#include <objbase.h>
#include <string.h>
#include <vector>

namespace {

const DWORD ENDOFCHAIN = 0xFFFFFFFE;
const DWORD NOSTREAM = 0xFFFFFFFF;
const DWORD MAXREGSECT = 0xFFFFFFFA;

DWORD _I_LE4(const BYTE* b) { return (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24); }

// The compound file's own structure, checked before the file is handed to
// the structured storage: that service follows a cyclic sector chain or a
// cyclic directory tree for ever, and sizes its tables by the counts and
// sizes the header and the directory claim. False for a file whose header
// counts exceed the file, whose chains (DIFAT, FAT, mini FAT, directory, a
// stream's) leave the file, end in a free sector or come back to a sector
// they passed, whose stream is longer than its chain or than the file, or
// whose directory names an entry that is not there, of a kind that does
// not exist, or reached twice. A file that is no compound file at all is
// left to the service, which refuses it.
bool _I_StructureIsSound(CString path)
{
    CXMemFile file;
    if (!file.Load(path))
        return true;   // the service says why it cannot open the file
    const BYTE* data = file.GetBuffer();
    const long long size = file.GetBufferSize();
    static const BYTE SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (size < 512 || memcmp(data, SIGNATURE, 8) != 0)
        return true;
    const int major = data[26] | (data[27] << 8);
    const int byteOrder = data[28] | (data[29] << 8);
    const int shift = data[30] | (data[31] << 8);
    const int miniShift = data[32] | (data[33] << 8);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || byteOrder != 0xFFFE || miniShift != 6)
        return false;
    const long long sectorSize = 1LL << shift;
    const bool version4 = shift == 12;
    // Sector n begins at (n + 1) * sectorSize; a last sector cut short counts.
    const long long sectors = size > sectorSize ? (size - sectorSize + sectorSize - 1) / sectorSize : 0;
    auto sector = [&](DWORD n) -> const BYTE* {
        long long start = ((long long)n + 1) * sectorSize;
        return n < MAXREGSECT && (long long)n < sectors && start + sectorSize <= size ? data + start : nullptr;
    };
    const DWORD perSector = (DWORD)(sectorSize / 4);
    const DWORD fatCount = _I_LE4(data + 44);
    const DWORD difatCount = _I_LE4(data + 72);
    const DWORD miniFatCount = _I_LE4(data + 64);
    const DWORD cutoff = _I_LE4(data + 56);
    if (fatCount > (DWORD)sectors || difatCount > (DWORD)sectors || miniFatCount > (DWORD)sectors ||
        cutoff != 4096 || (!version4 && _I_LE4(data + 40) != 0))
        return false;

    // The FAT sectors: up to 109 in the header, the rest along the DIFAT
    // chain; every one inside the file, as many as the header counts.
    std::vector<DWORD> fatSectors;
    for (DWORD i = 0; i < 109 && i < fatCount; ++i) {
        DWORD n = _I_LE4(data + 76 + i * 4);
        if (!sector(n))
            return false;
        fatSectors.push_back(n);
    }
    std::vector<bool> seen((size_t)sectors, false);
    DWORD difatWalked = 0;
    for (DWORD n = _I_LE4(data + 68); n != ENDOFCHAIN && n != NOSTREAM && fatSectors.size() < fatCount;) {
        const BYTE* s = sector(n);
        if (!s || seen[n] || ++difatWalked > difatCount)
            return false;
        seen[n] = true;
        for (DWORD i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i) {
            DWORD f = _I_LE4(s + i * 4);
            if (!sector(f))
                return false;
            fatSectors.push_back(f);
        }
        n = _I_LE4(s + (perSector - 1) * 4);
    }
    if (fatSectors.size() != fatCount)
        return false;
    std::vector<DWORD> fat;
    fat.reserve(fatSectors.size() * perSector);
    for (size_t i = 0; i < fatSectors.size(); ++i) {
        const BYTE* s = sector(fatSectors[i]);
        for (DWORD k = 0; k < perSector; ++k)
            fat.push_back(_I_LE4(s + k * 4));
    }

    // Walks a chain through a table of `units` places; false when it leaves
    // them, meets a free place or returns to a link. The places passed are
    // handed to visit. Each walk stamps the links it passes with its own
    // number, so that one array serves every chain.
    std::vector<DWORD> stamps;
    DWORD walk = 0;
    auto chain = [&](const std::vector<DWORD>& table, DWORD start, DWORD units, unsigned long long* length,
                     auto visit) {
        if (stamps.size() < table.size())
            stamps.resize(table.size(), 0);
        ++walk;
        *length = 0;
        for (DWORD n = start; n != ENDOFCHAIN; n = table[n]) {
            if (n >= units || n >= table.size() || stamps[n] == walk)
                return false;
            stamps[n] = walk;
            ++*length;
            visit(n);
        }
        return true;
    };
    auto nothing = [](DWORD) {};
    unsigned long long length = 0;

    std::vector<BYTE> directory;
    if (!chain(fat, _I_LE4(data + 48), (DWORD)sectors, &length, [&](DWORD n) {
            if (const BYTE* s = sector(n))
                directory.insert(directory.end(), s, s + sectorSize);
        }) ||
        directory.empty())
        return false;
    std::vector<DWORD> miniFat;
    const DWORD miniFatStart = _I_LE4(data + 60);
    // Writers mark "no chain" with either end mark.
    if (miniFatCount > 0 || (miniFatStart != ENDOFCHAIN && miniFatStart != NOSTREAM)) {
        if (!chain(fat, miniFatStart, (DWORD)sectors, &length, [&](DWORD n) {
                if (const BYTE* s = sector(n))
                    for (DWORD k = 0; k < perSector; ++k)
                        miniFat.push_back(_I_LE4(s + k * 4));
            }))
            return false;
    }

    const size_t entries = directory.size() / 128;
    // The root entry holds the mini stream in regular sectors.
    const BYTE* root = directory.data();
    if (root[66] != 5)
        return false;
    unsigned long long miniStream = _I_LE4(root + 120);
    if (version4)
        miniStream |= (unsigned long long)_I_LE4(root + 124) << 32;
    if (miniStream > (unsigned long long)size)
        return false;
    const DWORD miniSectors = (DWORD)(miniStream / 64);
    for (size_t e = 0; e < entries; ++e) {
        const BYTE* entry = directory.data() + e * 128;
        BYTE type = entry[66];
        if (type != 0 && type != 1 && type != 2 && type != 5)
            return false;
        if (type == 0)
            continue;
        if ((type == 5) != (e == 0) || (entry[64] | (entry[65] << 8)) > 64)
            return false;
        for (int link = 0; link < 3; ++link) {
            DWORD id = _I_LE4(entry + 68 + link * 4);
            if (id != NOSTREAM && id >= entries)
                return false;
        }
        if (type == 1)
            continue;
        DWORD start = _I_LE4(entry + 116);
        unsigned long long bytes = _I_LE4(entry + 120);
        if (version4)
            bytes |= (unsigned long long)_I_LE4(entry + 124) << 32;
        if (bytes > (unsigned long long)size)
            return false;
        bool mini = type == 2 && bytes < cutoff;
        if (bytes == 0)
            continue;
        if (!chain(mini ? miniFat : fat, start, mini ? miniSectors : (DWORD)sectors, &length, nothing))
            return false;
        if (length * (mini ? 64ULL : (unsigned long long)sectorSize) < bytes)
            return false;
    }

    // The directory tree from the root entry: every entry at most once.
    std::vector<bool> reached(entries, false);
    std::vector<size_t> open(1, 0);
    reached[0] = true;
    while (!open.empty()) {
        const BYTE* entry = directory.data() + open.back() * 128;
        open.pop_back();
        for (int link = 0; link < 3; ++link) {
            DWORD id = _I_LE4(entry + 68 + link * 4);
            if (id >= entries)
                continue;
            if (reached[id] || directory[id * 128 + 66] == 0)
                return false;
            reached[id] = true;
            open.push_back(id);
        }
    }
    return true;
}

} // namespace

CFBF_Reader::CFBF_Reader(const CFBF_Reader& other) : CNoxArray<CFBF_ReaderStream>() { *this = other; }

CFBF_Reader& CFBF_Reader::operator=(const CFBF_Reader& other)
{
    if (this == &other)
        return *this;
    Reset();
    CFBF_Reader& source = const_cast<CFBF_Reader&>(other);
    for (int i = 0; i < source.GetSize(); ++i) {
        STREAM copy = source[i];
        copy.data = new BYTE[copy.size ? copy.size : 1];
        if (copy.size)
            memcpy(copy.data, source[i].data, copy.size);
        Add(copy);
    }
    return *this;
}

CFBF_Reader::~CFBF_Reader() { Reset(); }

void CFBF_Reader::Reset()
{
    for (int i = 0; i < GetSize(); ++i)
        delete[] GetAt(i).data;
    RemoveAll();
}

bool CFBF_Reader::ReadMsgFile(CString path)
{
    Reset();
    if (!_I_StructureIsSound(path))
        return false;
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(init))
        return false;
    // No stream can hold more than the file itself.
    WIN32_FILE_ATTRIBUTE_DATA info;
    unsigned long long fileSize = 0;
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &info))
        fileSize = ((unsigned long long)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    bool ok = false;
    IStorage* storage = nullptr;
    if (SUCCEEDED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage))) {
        IEnumSTATSTG* elements = nullptr;
        if (SUCCEEDED(storage->EnumElements(0, nullptr, 0, &elements))) {
            ok = true;
            STATSTG stat;
            while (elements->Next(1, &stat, nullptr) == S_OK) {
                IStream* stream = nullptr;
                if (stat.type == STGTY_STREAM && stat.cbSize.QuadPart > 0 &&
                    SUCCEEDED(storage->OpenStream(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                                  &stream))) {
                    unsigned long long want = stat.cbSize.QuadPart;
                    if (want > fileSize)
                        want = fileSize;
                    if (want > MAX_STREAM_SIZE)
                        want = MAX_STREAM_SIZE;
                    BYTE* data = new BYTE[want ? (size_t)want : 1];
                    DWORD got = 0;
                    while (got < want) {
                        ULONG n = 0;
                        ULONG piece = (ULONG)(want - got < 65536 ? want - got : 65536);
                        if (FAILED(stream->Read(data + got, piece, &n)) || n == 0)
                            break;
                        got += n;
                    }
                    stream->Release();
                    if (got > 0) {
                        STREAM record;
                        record.name = stat.pwcsName;
                        record.kind = 1;
                        record.data = data;
                        record.size = got;
                        Add(record);
                    } else {
                        delete[] data;
                    }
                }
                CoTaskMemFree(stat.pwcsName);
            }
            elements->Release();
        }
        storage->Release();
    }
    CoUninitialize();
    return ok;
}
