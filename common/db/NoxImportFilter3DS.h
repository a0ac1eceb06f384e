// CNoxImportFilter_3DS: 3D Studio mesh files (*.3ds, the little-endian
// chunk format) into a chunk tree, its text form and triangle meshes.
//
// Reading never leaves the buffer: every chunk must end inside its parent,
// lists must fit their chunk, and chunks nest at most MAX_DEPTH deep; a file
// that breaks any of these fails to import.
#pragma once
#include "NoxImportFilter.h"

class CDrawCanvas;

class CMN_API CNoxImportFilter_3DS : public CNoxImportFilter
{
public:
    enum ChunkType : WORD
    {
        CHUNK_MAIN = 0x4D4D,
        CHUNK_VERSION = 0x0002,
        CHUNK_MODELDATA = 0x3D3D,
        CHUNK_OBJECT = 0x4000,
        CHUNK_MESH = 0x4100,
        CHUNK_VERTEXLIST = 0x4110,
        CHUNK_FACELIST = 0x4120,
        CHUNK_FACEMATERIAL = 0x4130,
        CHUNK_MAPPINGLIST = 0x4140,
        CHUNK_MATRIX = 0x4160,
        CHUNK_MATERIAL = 0xAFFF,
        CHUNK_MATNAME = 0xA000,
        CHUNK_COLAMBIENT = 0x2100,
        CHUNK_MATAMBIENT = 0xA010,
        CHUNK_MATDIFFUSE = 0xA020,
        CHUNK_MATSPECULAR = 0xA030,
        CHUNK_KEYFRAMER = 0xB000,
    };
    enum { MAX_DEPTH = 32 };

    struct VERTEX
    {
        float x, y, z;
    };
    struct FACE
    {
        WORD a, b, c, flags;
        bool operator==(const FACE& o) const { return a == o.a && b == o.b && c == o.c && flags == o.flags; }
    };
    struct TEXTUREMAPPING
    {
        float u, v;
    };
    struct VERTEXEX
    {
        float x, y, z, u, v;
        bool operator==(const VERTEXEX& o) const
        {
            return x == o.x && y == o.y && z == o.z && u == o.u && v == o.v;
        }
    };
    struct CMN_API MATRIX
    {
        MATRIX();
        float m[16];
    };
    struct CMN_API MESH
    {
        CNoxArray<FACE> faces;
        CNoxArray<VERTEXEX> vertices;
        MATRIX matrix;

        // The wire frame: every face's three edges, turned by the rotation
        // part of m and scaled, around the canvas's centre moved by
        // scale x offset, with the canvas's current pen; z is not drawn.
        void Render(CDrawCanvas* canvas, MATRIX& m, float scale, float offsetX, float unused, float offsetY);
    };

    // One chunk; owns its payload (an array of the records its id reads)
    // and its children.
    struct CMN_API CHUNKDATA
    {
        CHUNKDATA();
        ~CHUNKDATA();
        CHUNKDATA(const CHUNKDATA&) = delete;
        CHUNKDATA& operator=(const CHUNKDATA&) = delete;
        void Clear();
        CHUNKDATA* Clone() const;
        // The payload's records of type T, and their count.
        template <class T> T* Items() const { return (T*)data; }
        template <class T> int ItemCount() const { return data ? dataSize / (int)sizeof(T) : 0; }

        WORD id;
        DWORD length;
        CNoxString name;
        BYTE* data;
        int dataSize;
        CNoxArray<CHUNKDATA*> children;
    };

    CNoxImportFilter_3DS();
    CNoxImportFilter_3DS(const CNoxImportFilter_3DS& other);
    CNoxImportFilter_3DS& operator=(const CNoxImportFilter_3DS& other);
    ~CNoxImportFilter_3DS();

    CNoxString ToString() override;
    bool Import(void* data, long long length) override;
    bool Import(char* path) override;
    using CNoxImportFilter::Export;

    // One new mesh per mesh chunk, in file order; the caller deletes them.
    void GetMesh(CNoxArray<MESH*>* meshes);
    const CHUNKDATA& GetRoot() const { return m_Root; }
    int GetVersion() const { return m_nVersion; }
    int GetLoadedSize() const { return m_nLoadedSize; }

private:
    bool _I_ReadChunks(CHUNKDATA* node, const BYTE* data, int& pos, int parentEnd, int depth);
    void CollectItems(ChunkType id, CHUNKDATA* node);
    static CNoxString _I_ChunkText(const CHUNKDATA* chunk, int version);
    void _I_ToString(CHUNKDATA* chunk, int depth, CNoxString& out);

    CHUNKDATA m_Root;
    int m_nVersion;
    int m_nLoadedSize;
    CNoxArray<CHUNKDATA*> m_Collected;
};
