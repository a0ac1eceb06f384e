// The compound-file layer of the message reader: header, FAT, mini FAT,
// directory and mini stream from the loaded file image.
#include "OutlookMsgReader.h"
#include <string.h>

namespace {
// Turns a file image into a flat directory list with known parents and reads the bytes of its
// streams. I_LoadCompoundFile comes first and builds its tables in a fixed order, because the mini
// FAT, directory and mini stream are chained through the FAT, and the ordering needs the complete
// directory. Afterwards ReadStream and ReadDataStream fetch bytes through I_ReadStreamBytes into
// the shared m_Scratch, copy them out and empty it. Sector numbers are kept as int, so the
// format's special markers, such as the end of a chain, are negative and stop the loops.
const int ENDOFCHAIN = (int)0xFFFFFFFE;
const BYTE SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
} // namespace

unsigned long long COutlookMsgReader::LE8(BYTE* b, int o)
{
    // Low half first. The high half is widened before the shift, which would otherwise lose it.
    return (unsigned long long)LE4(b, o) | ((unsigned long long)LE4(b, o + 4) << 32);
}
unsigned int COutlookMsgReader::LE4(BYTE* b, int o)
{
    // Each byte is made unsigned before the shift, so a top byte of 0x80 or more does not run into
    // the sign of an int.
    return (unsigned int)b[o] | ((unsigned int)b[o + 1] << 8) | ((unsigned int)b[o + 2] << 16) |
           ((unsigned int)b[o + 3] << 24);
}
unsigned short COutlookMsgReader::LE2(BYTE* b, int o) { return (unsigned short)(b[o] | (b[o + 1] << 8)); }
unsigned int COutlookMsgReader::BE4(BYTE* b, int o)
{
    return ((unsigned int)b[o] << 24) | ((unsigned int)b[o + 1] << 16) | ((unsigned int)b[o + 2] << 8) |
           (unsigned int)b[o + 3];
}
unsigned short COutlookMsgReader::BE2(BYTE* b, int o) { return (unsigned short)((b[o] << 8) | b[o + 1]); }

CString COutlookMsgReader::GetDirName(BYTE* sector, int offset)
{
    // The length counts bytes, closing zero included: "Root Entry" has 10 characters and stores
    // 22. The name field has 64 bytes, so a larger value must not lead past it.
    int bytes = LE2(sector, offset + 64);
    if (bytes > 64)
        bytes = 64;
    CString name;
    for (int i = 0; i + 1 < bytes; i += 2) {
        wchar_t c = (wchar_t)LE2(sector, offset + i);
        if (c == 0)
            break;
        name += c;
    }
    return name;
}

int COutlookMsgReader::I_SectorCount() const
{
    int size = m_File.GetBufferSize();
    // The header takes the place of one sector and is not counted; a partial sector at the end is
    // dropped. 2600 bytes give (2600 - 512) / 512 = 4, the sectors 0 to 3.
    return m_nSectorSize > 0 && size > m_nSectorSize ? (size - m_nSectorSize) / m_nSectorSize : 0;
}

void COutlookMsgReader::ReadSector(BYTE* target, int sector, int sectorSize, CXMemFile* append)
{
    if (sector >= 0 && sectorSize > 0) {
        // Sector 0 starts behind the header, at byte 512. The sum is done in 64 bits because a
        // large sector number would overflow an int.
        long long start = ((long long)sector + 1) * sectorSize;
        if (start + sectorSize <= m_File.GetBufferSize())
            memcpy(target, m_File.GetBuffer() + start, (size_t)sectorSize);
    }
    // Appends even when nothing was read, so that later sectors keep their place in the table. The
    // caller must therefore zero the target first.
    if (append)
        append->Write(target, sectorSize);
}

int COutlookMsgReader::I_FatEntry(int sector)
{
    // A number outside the table reads as the end, so a chain that leads out of it stops there.
    if (sector < 0 || (long long)sector * 4 + 4 > m_Fat.GetBufferSize())
        return ENDOFCHAIN;
    return (int)LE4(m_Fat.GetBuffer(), sector * 4);
}

// Walks a storage's sibling tree in order: left subtree, entry, right subtree. m_nSector must hold
// the storage's stream ID. Entries without a child go to m_WorkList; for the others only the
// parent is noted.
void COutlookMsgReader::SubReadDir(int id, int secondId)
{
    int ids[2] = {id, secondId};
    for (int k = 0; k < 2; ++k) {
        if (ids[k] < 0)
            continue;
        // m_Index is -1 for an unused slot, so a link to one is ignored.
        if (ids[k] >= (int)m_Index.size() || m_Index[(size_t)ids[k]] < 0)
            continue;
        int i = m_Index[(size_t)ids[k]];
        // A cycle in the sibling tree is cut here; a sound tree is balanced,
        // so the depth bound only stops hostile files from exhausting the stack.
        if (m_Visited[(size_t)i] || m_nDepth >= MAX_TREE_DEPTH)
            continue;
        // The mark lasts for the whole ordering run, so an entry linked from two storages is
        // listed once, under the first.
        m_Visited[(size_t)i] = true;
        // Storages below a storage are listed in their own turn; their
        // parent is noted here.
        if (ids[k] != m_nSector)
            m_Parent[(size_t)ids[k]] = m_nSector;
        ++m_nDepth;
        DirEntry e = *m_Directory.GetPtrAt(i);
        if (e.nLeft >= 0)
            SubReadDir(e.nLeft, -1);
        if (e.nChild < 0) {
            e.nParent = m_nSector;
            m_WorkList.Add(e);
        }
        if (e.nRight >= 0)
            SubReadDir(-1, e.nRight);
        --m_nDepth;
    }
}

void COutlookMsgReader::ReadShortSector(CXMemFile& out, int miniSectorSize, int startSector, int size)
{
    // Marks the mini sectors already read, so a cyclic chain ends. The bytes still wanted are then
    // written as zeros, and the output has exactly the requested size.
    std::vector<bool> seen((size_t)m_MiniFat.GetSize() + 1, false);
    int have = 0;
    int sector = startSector;
    std::vector<BYTE> piece((size_t)miniSectorSize, 0);
    while (have < size && sector >= 0) {
        // Mini sectors count from the start of the mini stream, with no header before them: number
        // 3 starts at byte 192.
        long long start = (long long)sector * miniSectorSize;
        if (start + miniSectorSize > m_MiniStream.GetBufferSize())
            break;
        if (sector < (int)seen.size()) {
            if (seen[(size_t)sector])
                break;
            seen[(size_t)sector] = true;
        }
        // The last piece is cut: 100 bytes take 64 from the first mini sector and 36 from the
        // second.
        int take = size - have < miniSectorSize ? size - have : miniSectorSize;
        out.Write(m_MiniStream.GetBuffer() + start, take);
        have += take;
        if (sector >= m_MiniFat.GetSize())
            break;
        sector = m_MiniFat[sector];
        if (sector < 1)
            break;
    }
    for (; have < size; ++have)
        out.Write((unsigned char)0);
}

void COutlookMsgReader::ReadMultiSector(CXMemFile& out, int sectorSize, int firstSector, int count)
{
    long long start = ((long long)firstSector + 1) * sectorSize;
    long long bytes = (long long)count * sectorSize;
    // The run is written whole or not at all. The bound also keeps the cast to int in range, as
    // the buffer size is an int.
    if (firstSector >= 0 && count > 0 && start + bytes <= m_File.GetBufferSize())
        out.Write(m_File.GetBuffer() + start, (int)bytes);
}

void COutlookMsgReader::ReadLongSector(CXMemFile& out, int sectorSize, int startSector, int size, bool runs)
{
    int sectors = I_SectorCount();
    std::vector<bool> seen((size_t)sectors, false);
    int have = 0;
    int sector = startSector;
    CXMemFile collected;
    while (have < size && sector >= 0 && sector < sectors && !seen[(size_t)sector]) {
        // A run of consecutive sectors of the chain is read in one piece.
        int count = 1;
        seen[(size_t)sector] = true;
        int next = I_FatEntry(sector);
        // Example: the chain 5, 6, 7, 20 with a size of 2000. Sectors 5 to 7 form one run of 1536
        // bytes; 20 does not follow 7, so it is read in the next pass, giving 2048.
        while (runs && have + count * sectorSize < size && next == sector + count && next < sectors &&
               !seen[(size_t)next]) {
            seen[(size_t)next] = true;
            ++count;
            next = I_FatEntry(next);
        }
        ReadMultiSector(collected, sectorSize, sector, count);
        have += count * sectorSize;
        sector = next;
    }
    // Whole sectors were collected, so the tail behind the stream's size is cut off: 2048 bytes
    // become 2000. A chain that ended early is filled up with zeros below.
    int got = collected.GetBufferSize() < size ? collected.GetBufferSize() : size;
    if (got > 0)
        out.Write(collected.GetBuffer(), got);
    for (; got < size; ++got)
        out.Write((unsigned char)0);
}

void COutlookMsgReader::I_ReadStreamBytes(DirEntry* entry)
{
    // Emptied first, so a null entry yields no bytes instead of those of the previous stream.
    m_Scratch.Reset();
    if (!entry)
        return;
    // As an int, a size above 0x7FFFFFFF would turn negative and pass for a small stream.
    long long size = entry->dwSize;
    // With a cutoff of 4096, a stream of 4095 bytes lies in the mini stream and one of 4096 in
    // ordinary sectors.
    if (size < m_nMiniStreamCutoff) {
        if (size > m_MiniStream.GetBufferSize())
            size = m_MiniStream.GetBufferSize();
        ReadShortSector(m_Scratch, m_nMiniSectorSize, entry->nStartSector, (int)size);
    } else {
        // A size the file cannot hold is cut to the file's own size.
        if (size > m_File.GetBufferSize())
            size = m_File.GetBufferSize();
        ReadLongSector(m_Scratch, m_nSectorSize, entry->nStartSector, (int)size, true);
    }
}

COutlookMsgReader::DirEntry* COutlookMsgReader::FindStream(CString name)
{
    name.MakeUpper();
    for (int i = m_Directory.GetSize() - 1; i >= 0; --i) {
        DirEntry* e = m_Directory.GetPtrAt(i);
        CString upper = e->strName;
        upper.MakeUpper();
        if (e->dwSize > 0 && upper.Find(name) >= 0)
            return e;
    }
    return nullptr;
}

int COutlookMsgReader::FindStreams(CString name, CNoxArray<DirEntry>& found, bool skipEmpty)
{
    found.RemoveAll();
    name.MakeUpper();
    for (int i = m_Directory.GetSize() - 1; i >= 0; --i) {
        DirEntry* e = m_Directory.GetPtrAt(i);
        CString upper = e->strName;
        upper.MakeUpper();
        // Storages match too and usually have size 0, so skipEmpty must be false to get them.
        // Callers tell them apart by nChild.
        if (upper.Find(name) >= 0 && (e->dwSize > 0 || !skipEmpty))
            found.Add(*e);
    }
    return found.GetSize();
}

bool COutlookMsgReader::IsStreamAnsi(DirEntry* entry)
{
    if (!entry)
        return false;
    CString upper = entry->strName;
    upper.MakeUpper();
    // The last four digits of the name are the property type: __substg1.0_0037001E is text in a
    // code page. Other names, 001F among them, are read as UTF-16.
    return upper.Find(L"__SUBSTG") == 0 && upper.GetLength() >= 4 && upper.Right(4) == L"001E";
}

CString COutlookMsgReader::ReadStream(DirEntry* entry)
{
    if (!entry)
        return CString();
    I_ReadStreamBytes(entry);
    BYTE* b = m_Scratch.GetBuffer();
    int n = m_Scratch.GetBufferSize();
    CString text;
    if (IsStreamAnsi(entry)) {
        int len = 0;
        // The text need not end in a zero, so n bounds the search.
        while (len < n && b[len] != 0)
            ++len;
        if (len > 0)
            text = AfxCodePageToWide((LPCSTR)b, len, CP_ACP).c_str();
    } else {
        std::wstring w;
        for (int i = 0; i + 1 < n; i += 2) {
            wchar_t c = (wchar_t)LE2(b, i);
            if (c == 0)
                break;
            w.push_back(c);
        }
        text = w.c_str();
    }
    // Must wait until here, as b points into this buffer.
    m_Scratch.Reset();
    return text;
}

// The caller owns the array and frees it with delete[]. A missing or empty stream gives null and
// 0. The length is the capped one from I_ReadStreamBytes and can be below dwSize.
int COutlookMsgReader::ReadDataStream(DirEntry* entry, BYTE** data)
{
    *data = nullptr;
    if (!entry)
        return 0;
    I_ReadStreamBytes(entry);
    int n = m_Scratch.GetBufferSize();
    if (n > 0) {
        *data = new BYTE[(size_t)n];
        memcpy(*data, m_Scratch.GetBuffer(), (size_t)n);
    }
    m_Scratch.Reset();
    return n;
}

bool COutlookMsgReader::ArrayContains(CStringArray& list, CString& text)
{
    for (int i = 0; i < (int)list.GetSize(); ++i)
        if (list[i] == text)
            return true;
    return false;
}

void COutlookMsgReader::I_ClearBuffers()
{
    // The parsed lists are left alone, but without these buffers no stream content can be read.
    m_File.Reset();
    m_Fat.Reset();
    m_MiniStream.Reset();
    m_Scratch.Reset();
}

bool COutlookMsgReader::I_LoadCompoundFile(CString path)
{
    I_Reset();
    I_ClearBuffers();
    if (!m_File.Load(path))
        return false;
    BYTE header[512];
    // A file shorter than 512 bytes leaves the header zeroed and so fails the signature check.
    memset(header, 0, sizeof(header));
    if (m_File.GetBufferSize() >= 512)
        memcpy(header, m_File.GetBuffer(), 512);
    // The byte order mark is FE FF in the file (0xFFFE read little-endian).
    if (memcmp(header, SIGNATURE, 8) != 0 || header[28] != 0xFE || header[29] != 0xFF)
        return false;
    m_wMinorVersion = LE2(header, 24);
    m_wMajorVersion = LE2(header, 26);
    m_wByteOrder = LE2(header, 28);
    if (m_wMajorVersion != 3 && m_wMajorVersion != 0x0300)
        return false;
    int sectorShift = LE2(header, 30);
    int miniShift = LE2(header, 32);
    // Only 512-byte sectors and 64-byte mini sectors pass. The offsets rely on it, since they
    // treat the header as exactly one sector.
    if (sectorShift != 9 || miniShift != 6)
        return false;
    m_nSectorSize = 1 << sectorShift;
    m_nMiniSectorSize = 1 << miniShift;
    m_nFatSectors = (int)LE4(header, 44);
    m_nFirstDirSector = (int)LE4(header, 48);
    m_nMiniStreamCutoff = (int)LE4(header, 56);
    m_nFirstMiniFatSector = (int)LE4(header, 60);
    m_nMiniFatSectors = (int)LE4(header, 64);
    m_nFirstDifatSector = (int)LE4(header, 68);
    m_nDifatSectors = (int)LE4(header, 72);

    const int sectors = I_SectorCount();
    const int perSector = m_nSectorSize / 4;
    std::vector<BYTE> buf((size_t)m_nSectorSize, 0);

    // FAT sector list: the header's DIFAT, then the DIFAT chain.
    for (int i = 0; i < 109; ++i) {
        // The 109 numbers fill the header to its end: 76 + 109 * 4 = 512. Unused slots are
        // negative.
        int s = (int)LE4(header, 76 + i * 4);
        if (s >= 0)
            m_FatSectors.Add(s);
    }
    if (m_nFirstDifatSector != ENDOFCHAIN && m_nFirstDifatSector >= 0) {
        std::vector<bool> seen((size_t)sectors, false);
        int s = m_nFirstDifatSector;
        for (int n = 0; n < m_nDifatSectors && s > 0 && s < sectors && !seen[(size_t)s]; ++n) {
            seen[(size_t)s] = true;
            memset(buf.data(), 0, buf.size());
            ReadSector(buf.data(), s, m_nSectorSize, nullptr);
            // 127 of the 128 numbers name FAT sectors; the last leads to the next sector of this
            // chain.
            for (int i = 0; i < perSector - 1; ++i) {
                int v = (int)LE4(buf.data(), i * 4);
                // Zeros are left out, so a sector that could not be read adds nothing.
                if (v > 0)
                    m_FatSectors.Add(v);
            }
            s = (int)LE4(buf.data(), (perSector - 1) * 4);
        }
    }

    // FAT: only sectors that exist; the list cannot exceed the file.
    for (int i = 0; i < m_FatSectors.GetSize() && i < sectors; ++i) {
        memset(buf.data(), 0, buf.size());
        // List order is table order: the k-th FAT sector read covers the entries k * 128 to k *
        // 128 + 127.
        ReadSector(buf.data(), m_FatSectors[i], m_nSectorSize, &m_Fat);
    }

    // Mini FAT.
    if (m_nFirstMiniFatSector != ENDOFCHAIN) {
        std::vector<bool> seen((size_t)sectors, false);
        int s = m_nFirstMiniFatSector;
        for (int n = 0; n < m_nMiniFatSectors && s >= 0 && s < sectors && !seen[(size_t)s]; ++n) {
            seen[(size_t)s] = true;
            memset(buf.data(), 0, buf.size());
            ReadSector(buf.data(), s, m_nSectorSize, nullptr);
            for (int i = 0; i < perSector; ++i)
                m_MiniFat.Add((int)LE4(buf.data(), i * 4));
            s = I_FatEntry(s);
            // Besides the negative markers a 0 ends the chain, which is what a zero-filled part of
            // the FAT yields.
            if (s < 1)
                break;
        }
    }

    // Directory.
    int position = 0;
    {
        std::vector<bool> seen((size_t)sectors, false);
        int s = m_nFirstDirSector;
        int order = 0;
        while (s >= 0 && s < sectors && !seen[(size_t)s]) {
            seen[(size_t)s] = true;
            memset(buf.data(), 0, buf.size());
            ReadSector(buf.data(), s, m_nSectorSize, nullptr);
            // The position counts unused slots too, because the left, right and child links number
            // every slot. The third entry of the second sector has 4 + 2 = 6.
            for (int off = 0; off + 128 <= m_nSectorSize; off += 128, ++position) {
                BYTE type = buf[(size_t)off + 66];
                if (type == 0)
                    continue;
                DirEntry e;
                e.nPosition = position;
                e.strName = GetDirName(buf.data(), off);
                e.nType = type;
                // A missing link is stored as 0xFFFFFFFF and becomes -1, which the tests for >= 0
                // rely on.
                e.nLeft = (int)LE4(buf.data(), off + 68);
                e.nRight = (int)LE4(buf.data(), off + 72);
                e.nChild = (int)LE4(buf.data(), off + 76);
                e.nStartSector = (int)LE4(buf.data(), off + 116);
                e.dwSize = LE4(buf.data(), off + 120);
                e.nOrder = order++;
                m_Directory.Add(e);
            }
            int next = I_FatEntry(s);
            if (next == s)
                break;
            s = next;
        }
    }

    // Mini stream, along the root entry's FAT chain.
    if (m_nFirstMiniFatSector != ENDOFCHAIN) {
        for (int i = 0; i < m_Directory.GetSize(); ++i) {
            DirEntry* e = m_Directory.GetPtrAt(i);
            CString upper = e->strName;
            upper.MakeUpper();
            if (upper != L"ROOT ENTRY")
                continue;
            std::vector<bool> seen((size_t)sectors, false);
            // The root entry's start sector and size describe the mini stream, which holds the
            // content of the small streams.
            int s = e->nStartSector;
            // Whole sectors are appended, so a size of 600 gives 1024 bytes.
            while ((DWORD)m_MiniStream.GetBufferSize() < e->dwSize && s >= 0 && s < sectors &&
                   !seen[(size_t)s]) {
                seen[(size_t)s] = true;
                memset(buf.data(), 0, buf.size());
                ReadSector(buf.data(), s, m_nSectorSize, &m_MiniStream);
                s = I_FatEntry(s);
                if (s < 1)
                    break;
            }
            break;
        }
    }

    // Ordering: storages in directory order, each followed by its streams.
    m_WorkList.RemoveAll();
    m_Visited.assign((size_t)m_Directory.GetSize(), false);
    // Sized by slots and not by used entries, because it is looked up by stream ID.
    m_Index.assign((size_t)position, -1);
    m_Parent.assign((size_t)position, -1);
    for (int i = 0; i < m_Directory.GetSize(); ++i)
        m_Index[(size_t)m_Directory.GetPtrAt(i)->nPosition] = i;
    m_nDepth = 0;
    // Example: root 0 has child 2, stream 2 has storage 1 on its left, and storage 1 has child 3.
    // The root's turn lists 0 and 2 and notes 0 as the parent of 1; the turn of 1 lists 1 and 3.
    // The result is 0, 2, 1, 3.
    for (int i = 0; i < m_Directory.GetSize(); ++i) {
        DirEntry e = *m_Directory.GetPtrAt(i);
        if (e.nChild < 0)
            continue;
        m_WorkList.Add(e);
        m_nSector = e.nPosition; // parent of the entries collected now
        SubReadDir(e.nChild, -1);
    }
    m_nSector = 0;
    // Parents of storages are filled in only now, as a storage can be listed before the tree that
    // holds it is walked. The root belongs to no other storage and keeps -1.
    for (int i = 0; i < m_WorkList.GetSize(); ++i) {
        DirEntry* e = m_WorkList.GetPtrAt(i);
        if (e->nChild >= 0)
            e->nParent = m_Parent[(size_t)e->nPosition];
    }
    // From here an entry's index no longer stands for its stream ID, so lookups must use nPosition
    // and nParent. A childless entry that no storage leads to is dropped.
    m_Directory = m_WorkList;
    m_WorkList.RemoveAll();
    m_Visited.clear();
    m_Index.clear();
    m_Parent.clear();
    return true;
}
