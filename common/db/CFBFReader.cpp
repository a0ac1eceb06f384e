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

// The compound file's own structure, walked before the file is handed to
// the structured storage: that service follows a cyclic sector chain or a
// cyclic directory tree for ever. False for a file with a chain (DIFAT,
// FAT, mini FAT, directory, a stream's) that comes back to a sector it
// passed, or a directory entry that is reached twice. Other damage is left
// to the service, which refuses it.
bool _I_StructureIsAcyclic(CString path)
{
    CXMemFile file;
    if (!file.Load(path))
        return true;   // the service says why it cannot open the file
    const BYTE* data = file.GetBuffer();
    const long long size = file.GetBufferSize();
    static const BYTE SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (size < 512 || memcmp(data, SIGNATURE, 8) != 0)
        return true;
    const int shift = data[30] | (data[31] << 8);
    if (shift != 9 && shift != 12)
        return true;
    const long long sectorSize = 1LL << shift;
    const bool version4 = shift == 12;
    // Sector n begins at (n + 1) * sectorSize; a last sector cut short counts.
    const long long sectors = size > sectorSize ? (size - sectorSize + sectorSize - 1) / sectorSize : 0;
    auto sector = [&](DWORD n) -> const BYTE* {
        long long start = ((long long)n + 1) * sectorSize;
        return n < MAXREGSECT && (long long)n < sectors && start + sectorSize <= size ? data + start : nullptr;
    };
    const DWORD perSector = (DWORD)(sectorSize / 4);

    // The FAT sectors: 109 in the header, the rest along the DIFAT chain.
    std::vector<DWORD> fatSectors;
    for (int i = 0; i < 109; ++i) {
        DWORD n = _I_LE4(data + 76 + i * 4);
        if (n < MAXREGSECT)
            fatSectors.push_back(n);
    }
    std::vector<bool> seen((size_t)sectors, false);
    for (DWORD n = _I_LE4(data + 68); n < MAXREGSECT;) {
        const BYTE* s = sector(n);
        if (!s)
            break;
        if (seen[n])
            return false;
        seen[n] = true;
        for (DWORD i = 0; i + 1 < perSector; ++i) {
            DWORD f = _I_LE4(s + i * 4);
            if (f < MAXREGSECT)
                fatSectors.push_back(f);
        }
        n = _I_LE4(s + (perSector - 1) * 4);
    }
    std::vector<DWORD> fat;
    for (size_t i = 0; i < fatSectors.size() && (long long)fat.size() < sectors + perSector; ++i) {
        const BYTE* s = sector(fatSectors[i]);
        for (DWORD k = 0; k < perSector; ++k)
            fat.push_back(s ? _I_LE4(s + k * 4) : NOSTREAM);
    }

    // Walks a chain through a table; false when it returns to a link. The
    // sectors passed are handed to visit. Each walk stamps the links it
    // passes with its own number, so that one array serves every chain.
    std::vector<DWORD> stamps;
    DWORD walk = 0;
    auto acyclic = [&](const std::vector<DWORD>& table, DWORD start, auto visit) {
        if (stamps.size() < table.size())
            stamps.resize(table.size(), 0);
        ++walk;
        for (DWORD n = start; n < MAXREGSECT && n < table.size(); n = table[n]) {
            if (stamps[n] == walk)
                return false;
            stamps[n] = walk;
            visit(n);
        }
        return true;
    };
    auto nothing = [](DWORD) {};

    std::vector<BYTE> directory;
    if (!acyclic(fat, _I_LE4(data + 48), [&](DWORD n) {
            if (const BYTE* s = sector(n))
                directory.insert(directory.end(), s, s + sectorSize);
        }))
        return false;
    std::vector<DWORD> miniFat;
    if (!acyclic(fat, _I_LE4(data + 60), [&](DWORD n) {
            if (const BYTE* s = sector(n))
                for (DWORD k = 0; k < perSector; ++k)
                    miniFat.push_back(_I_LE4(s + k * 4));
        }))
        return false;

    const DWORD cutoff = _I_LE4(data + 56);
    const size_t entries = directory.size() / 128;
    for (size_t e = 0; e < entries; ++e) {
        const BYTE* entry = directory.data() + e * 128;
        BYTE type = entry[66];
        if (type != 2 && type != 5)
            continue;
        DWORD start = _I_LE4(entry + 116);
        unsigned long long length = _I_LE4(entry + 120);
        if (version4)
            length |= (unsigned long long)_I_LE4(entry + 124) << 32;
        bool mini = type == 2 && length < cutoff;
        if (!acyclic(mini ? miniFat : fat, start, nothing))
            return false;
    }

    // The directory tree from the root entry: every entry at most once.
    if (entries == 0)
        return true;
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
            if (reached[id])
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
    if (!_I_StructureIsAcyclic(path))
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
