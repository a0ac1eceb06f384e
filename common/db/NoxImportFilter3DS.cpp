/*
 * Turns a 3D Studio chunk file, from memory or disk, into a tree of chunks, and answers from that
 * tree with indented text or with meshes copied out of it. Import clears the old tree and lets
 * _I_ReadChunks recurse over the buffer, storing each chunk's payload by its id. GetMesh then
 * searches the finished tree through CollectItems, which puts matching nodes into m_Collected.
 * That list only borrows its nodes, so it is emptied before the tree is cleared or replaced.
 */
#include "NoxImportFilter3DS.h"
#include <stdio.h>
#include <string.h>

typedef CNoxImportFilter_3DS F3;

F3::MATRIX::MATRIX()
{
    // A file's twelve floats fill m[0] to m[11] in threes, so the diagonal of the rotation sits at
    // 0, 4 and 8, not at 0, 5 and 10 as in a 4x4 layout.
    memset(m, 0, sizeof(m));
    m[0] = m[4] = m[8] = m[15] = 1.0f;
}

F3::CHUNKDATA::CHUNKDATA() : id(0), length(0), data(nullptr), dataSize(0) {}
F3::CHUNKDATA::~CHUNKDATA() { Clear(); }

// Deleting a child runs its destructor, which calls Clear again, so the whole subtree goes. The
// fields are reset because m_Root is cleared and then filled anew.
void F3::CHUNKDATA::Clear()
{
    delete[] data;
    data = nullptr;
    dataSize = 0;
    for (int i = 0; i < children.GetSize(); ++i)
        delete children[i];
    children.RemoveAll();
    name.Clear();
    id = 0;
    length = 0;
}

F3::CHUNKDATA* F3::CHUNKDATA::Clone() const
{
    CHUNKDATA* copy = new CHUNKDATA();
    copy->id = id;
    copy->length = length;
    copy->name = name;
    // A list of count 0 has a buffer but dataSize 0; its copy gets a null data instead, and
    // ItemCount gives 0 for both.
    if (data && dataSize > 0) {
        copy->data = new BYTE[(size_t)dataSize];
        memcpy(copy->data, data, (size_t)dataSize);
        copy->dataSize = dataSize;
    }
    // The cast only gives access to the elements of a const node; the source tree is not changed.
    CNoxArray<CHUNKDATA*>& own = const_cast<CNoxArray<CHUNKDATA*>&>(children);
    for (int i = 0; i < own.GetSize(); ++i)
        copy->children.Add(own[i]->Clone());
    return copy;
}

F3::CNoxImportFilter_3DS() : m_nVersion(0), m_nLoadedSize(0) {}

F3::CNoxImportFilter_3DS(const CNoxImportFilter_3DS& other) : CNoxImportFilter(), m_nVersion(0), m_nLoadedSize(0)
{
    *this = other;
}

F3& F3::operator=(const CNoxImportFilter_3DS& other)
{
    // Without this test, Clear would destroy the source before it is cloned.
    if (this == &other)
        return *this;
    m_Collected.RemoveAll();
    m_Root.Clear();
    // m_Root is a member and CHUNKDATA cannot be assigned, so the clone's contents are moved over
    // field by field.
    CHUNKDATA* copy = other.m_Root.Clone();
    m_Root.id = copy->id;
    m_Root.length = copy->length;
    m_Root.name = copy->name;
    m_Root.data = copy->data;
    m_Root.dataSize = copy->dataSize;
    for (int i = 0; i < copy->children.GetSize(); ++i)
        m_Root.children.Add(copy->children[i]);
    // The payload and children now belong to m_Root; left in the clone, they would be freed by the
    // delete below.
    copy->data = nullptr;
    copy->dataSize = 0;
    copy->children.RemoveAll();
    delete copy;
    m_nVersion = other.m_nVersion;
    m_nLoadedSize = other.m_nLoadedSize;
    return *this;
}

F3::~CNoxImportFilter_3DS() { m_Collected.RemoveAll(); }

namespace {
// Ids whose body is nothing but child chunks. CHUNK_OBJECT and CHUNK_FACELIST are not among them
// because their own data comes before their children.
bool IsContainer(WORD id)
{
    return id == F3::CHUNK_MAIN || id == F3::CHUNK_MODELDATA || id == F3::CHUNK_MESH || id == F3::CHUNK_MATERIAL ||
           id == F3::CHUNK_KEYFRAMER;
}

bool IsColour(WORD id)
{
    return id == F3::CHUNK_COLAMBIENT || id == F3::CHUNK_MATAMBIENT || id == F3::CHUNK_MATDIFFUSE ||
           id == F3::CHUNK_MATSPECULAR;
}

// Gives the node a zeroed array of count records. At least one byte is allocated, so data is not
// null even for count 0, while dataSize stays 0.
template <class T> T* NewPayload(F3::CHUNKDATA* node, int count)
{
    node->dataSize = count * (int)sizeof(T);
    node->data = new BYTE[node->dataSize > 0 ? (size_t)node->dataSize : 1];
    memset(node->data, 0, node->dataSize > 0 ? (size_t)node->dataSize : 1);
    return (T*)node->data;
}
} // namespace

// pos is the position of the chunk's header; the chunk must end by
// parentEnd. Reads within the chunk are bounded by its end.
bool F3::_I_ReadChunks(CHUNKDATA* node, const BYTE* d, int& pos, int parentEnd, int depth)
{
    if (depth > MAX_DEPTH)
        return false;
    int start = pos;
    node->id = DataWORD(d, parentEnd, pos);
    node->length = DataDWORD(d, parentEnd, pos);
    // The readers move pos on even past the end, so pos > parentEnd reveals a cut-off header. The
    // length includes the 6 header bytes: a chunk starting at 10 in a parent that ends at 30 may
    // have a length of 6 to 20.
    if (pos > parentEnd || node->length < 6 || node->length > (DWORD)(parentEnd - start))
        return false;
    int end = start + (int)node->length;
    int dataLength = (int)node->length - 6;
    // Marks the pass that reads a chunk's own data. An object reads its name in the first pass and
    // one child in each later pass.
    bool first = true;
    while (pos < end) {
        WORD id = node->id;
        bool readChild = IsContainer(id) || (id == CHUNK_OBJECT && !first) || (id == CHUNK_FACELIST && !first);
        if (readChild) {
            CHUNKDATA* child = new CHUNKDATA();
            // Added before it is read, so that after a failure the half-read child still has an
            // owner that frees it.
            node->children.Add(child);
            if (!_I_ReadChunks(child, d, pos, end, depth + 1))
                return false;
        } else if (id == CHUNK_OBJECT) {
            node->name = DataZText(d, end, pos);
        } else if (id == CHUNK_FACELIST) {
            int count = DataWORD(d, end, pos);
            // Nine faces need 72 bytes after the count. The check comes before the allocation, and
            // pos is not moved to the end afterwards because child chunks may follow the faces.
            if (pos + count * 8 > end)
                return false;
            FACE* faces = NewPayload<FACE>(node, count);
            for (int i = 0; i < count; ++i) {
                faces[i].a = DataWORD(d, end, pos);
                faces[i].b = DataWORD(d, end, pos);
                faces[i].c = DataWORD(d, end, pos);
                faces[i].flags = DataWORD(d, end, pos);
            }
        } else if (id == CHUNK_VERTEXLIST || id == CHUNK_MAPPINGLIST) {
            int count = DataWORD(d, end, pos);
            int width = id == CHUNK_VERTEXLIST ? 12 : 8;
            if (pos + count * width > end)
                return false;
            float* values = id == CHUNK_VERTEXLIST ? (float*)NewPayload<VERTEX>(node, count)
                                                   : (float*)NewPayload<TEXTUREMAPPING>(node, count);
            // Both records consist of floats alone, so they are filled as one flat array: 4
            // vertices give 4 * 12 / 4 = 12 floats.
            for (int i = 0; i < count * width / 4; ++i)
                values[i] = DataFloat(d, end, pos);
            pos = end;
        } else if (id == CHUNK_MATRIX) {
            if (pos + 48 > end)
                return false;
            // The payload starts as zero bytes, without a constructor call. Assigning an identity
            // sets m[15] to 1, which the twelve floats read next do not touch.
            MATRIX* m = NewPayload<MATRIX>(node, 1);
            *m = MATRIX();
            for (int i = 0; i < 12; ++i)
                m->m[i] = DataFloat(d, end, pos);
            pos = end;
        } else if (id == CHUNK_VERSION) {
            DWORD* version = NewPayload<DWORD>(node, 1);
            *version = DataDWORD(d, end, pos);
            m_nVersion = (int)*version;
            pos = end;
        } else if (IsColour(id)) {
            // Three 24-bit values, kept second, first, third.
            DWORD* colour = NewPayload<DWORD>(node, 3);
            // Separate declarators are evaluated from left to right, so the reads follow the
            // file's order. The values 1, 2, 3 are stored as 2, 1, 3.
            DWORD first24 = Data24Bit(d, end, pos), second24 = Data24Bit(d, end, pos), third24 = Data24Bit(d, end, pos);
            colour[0] = second24;
            colour[1] = first24;
            colour[2] = third24;
            pos = end;
        } else if (id == CHUNK_FACEMATERIAL) {
            node->name = DataZText(d, end, pos);
            // Only the material's name is kept; the rest of the body is passed over.
            pos = end;
        } else if (id == CHUNK_MATNAME) {
            node->name = DataText(d, end, pos, dataLength);
            pos = end;
        } else {
            pos = end; // unknown content is skipped
        }
        first = false;
        // Catches an object name without its zero byte: DataZText then leaves pos one past the
        // end.
        if (pos > end)
            return false;
    }
    return pos == end;
}

bool F3::Import(void* data, long long length)
{
    // The list may point into the tree, so it is emptied first. A rejected buffer therefore leaves
    // an empty tree, not the previous one.
    m_Collected.RemoveAll();
    m_Root.Clear();
    m_nVersion = 0;
    if (!data || length < 6 || length > 0x7FFFFFFF)
        return false;
    int pos = 0;
    return _I_ReadChunks(&m_Root, (const BYTE*)data, pos, (int)length, 0);
}

bool F3::Import(char* path)
{
    if (!path)
        return false;
    WIN32_FILE_ATTRIBUTE_DATA info;
    // A missing file or a directory returns here, before the earlier tree and loaded size are
    // touched.
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size) || size.QuadPart > 0x7FFFFFFF) {
        CloseHandle(h);
        return false;
    }
    int total = (int)size.QuadPart, got = 0;
    BYTE* buffer = new BYTE[total > 0 ? (size_t)total : 1];
    while (got < total) {
        DWORD n = 0;
        DWORD want = (DWORD)(total - got < 1024 ? total - got : 1024);
        if (!ReadFile(h, buffer + got, want, &n, nullptr) || n == 0)
            break;
        got += (int)n;
    }
    CloseHandle(h);
    m_nLoadedSize = got;
    // Passes the bytes really read, not the size asked for, so a file that came up short is parsed
    // as a truncated one.
    bool ok = Import(buffer, (long long)got);
    delete[] buffer;
    return ok;
}

// Visits a node before its children, so matches come in file order. It appends to m_Collected,
// which the caller has to empty first.
void F3::CollectItems(ChunkType id, CHUNKDATA* node)
{
    if (!node)
        return;
    if (node->id == id)
        m_Collected.Add(node);
    for (int i = 0; i < node->children.GetSize(); ++i)
        CollectItems(id, node->children[i]);
}

void F3::GetMesh(CNoxArray<MESH*>* meshes)
{
    if (!meshes)
        return;
    m_Collected.RemoveAll();
    CollectItems(CHUNK_MESH, &m_Root);
    // A copy, because the searches inside the loop reuse m_Collected.
    CNoxArray<CHUNKDATA*> meshChunks(m_Collected);
    for (int k = 0; k < meshChunks.GetSize(); ++k) {
        CHUNKDATA* chunk = meshChunks[k];
        MESH* mesh = new MESH();
        meshes->Add(mesh);
        auto collect = [this, chunk](ChunkType id) {
            m_Collected.RemoveAll();
            CollectItems(id, chunk);
            return m_Collected;
        };
        CNoxArray<CHUNKDATA*> found = collect(CHUNK_MATRIX);
        // A matrix chunk with an empty body has no payload; the mesh then keeps its identity
        // matrix.
        if (found.GetSize() > 0 && found[0]->ItemCount<MATRIX>() > 0)
            mesh->matrix = found[0]->Items<MATRIX>()[0];
        // The faces of every list under the mesh are joined, whereas vertices and mapping come
        // from the first list found.
        found = collect(CHUNK_FACELIST);
        for (int i = 0; i < found.GetSize(); ++i)
            for (int f = 0; f < found[i]->ItemCount<FACE>(); ++f)
                mesh->faces.Add(found[i]->Items<FACE>()[f]);
        found = collect(CHUNK_VERTEXLIST);
        if (found.GetSize() > 0) {
            for (int v = 0; v < found[0]->ItemCount<VERTEX>(); ++v) {
                const VERTEX& p = found[0]->Items<VERTEX>()[v];
                VERTEXEX ex = {p.x, p.y, p.z, 0.0f, 0.0f};
                mesh->vertices.Add(ex);
            }
        }
        found = collect(CHUNK_MAPPINGLIST);
        if (found.GetSize() > 0) {
            int n = found[0]->ItemCount<TEXTUREMAPPING>();
            // Limited by both lists: 2 mappings for 4 vertices leave the last two at u = v = 0.
            for (int v = 0; v < n && v < mesh->vertices.GetSize(); ++v) {
                mesh->vertices[v].u = found[0]->Items<TEXTUREMAPPING>()[v].u;
                mesh->vertices[v].v = found[0]->Items<TEXTUREMAPPING>()[v].v;
            }
        }
        Sleep(0);
    }
    m_Collected.RemoveAll();
}

// Names too long for the buffer are cut by snprintf. Ids without a case, CHUNK_KEYFRAMER among
// them, are printed in hexadecimal.
CNoxString F3::_I_ChunkText(const CHUNKDATA* c, int version)
{
    char buffer[300];
    switch (c->id) {
    case CHUNK_MAIN: return "Main";
    case CHUNK_VERSION: snprintf(buffer, sizeof(buffer), "(M3D_Version: %d)", version); return buffer;
    case CHUNK_MODELDATA: return "ModelData";
    case CHUNK_OBJECT: snprintf(buffer, sizeof(buffer), "(Object: %s)", c->name.c_str()); return buffer;
    case CHUNK_MESH: return "Mesh";
    case CHUNK_VERTEXLIST: return "Vertex_list";
    case CHUNK_FACELIST: return "Faces_descript";
    case CHUNK_FACEMATERIAL: snprintf(buffer, sizeof(buffer), "(Faces_material: %s)", c->name.c_str()); return buffer;
    case CHUNK_MAPPINGLIST: return "Mapping_coord_list";
    case CHUNK_MATRIX: return "Local_coord_list (Matrix)";
    case CHUNK_MATERIAL: return "Material_block";
    case CHUNK_MATNAME: snprintf(buffer, sizeof(buffer), "(Mat_Name: %s)", c->name.c_str()); return buffer;
    case CHUNK_COLAMBIENT: return "Col_Ambient";
    case CHUNK_MATAMBIENT: return "Mat_Col_Ambient";
    case CHUNK_MATDIFFUSE: return "Mat_Col_Diffuse";
    case CHUNK_MATSPECULAR: return "Mat_Col_Specular";
    default: snprintf(buffer, sizeof(buffer), "(0x%.4x Unknown chunk)", (unsigned)c->id); return buffer;
    }
}

void F3::_I_ToString(CHUNKDATA* chunk, int depth, CNoxString& out)
{
    for (int i = 0; i < depth; ++i)
        out += "|\t";
    out += "+";
    out += _I_ChunkText(chunk, m_nVersion);
    out += "\r\n";
    for (int i = 0; i < chunk->children.GetSize(); ++i)
        _I_ToString(chunk->children[i], depth + 1, out);
}

// An empty tree still gives one line, for the root with id 0: "+(0x0000 Unknown chunk)".
CNoxString F3::ToString()
{
    CNoxString out;
    _I_ToString(&m_Root, 0, out);
    return out;
}
