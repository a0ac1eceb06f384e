#include "CFBFReader.h"
#include <objbase.h>
#include <string.h>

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
