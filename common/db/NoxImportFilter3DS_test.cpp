/*
 * Checks the base class's readers, the 3DS import with its text and meshes, and the wire frame.
 * Small functions build chunks as byte strings from the inside out, so a whole file is one nested
 * expression and each length follows from its finished body. The tests import such bytes, compare
 * ToString and GetMesh with the values put in, and delete the meshes they receive. Further tests
 * read a stored file, process a list of files named by environment variables, and read drawn
 * pixels back from a canvas.
 */
#include "CoreTestUtil.h"
#include "NoxImportFilter3DS.h"
#include "DrawCanvas.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {
typedef CNoxImportFilter_3DS F3;

// A chunk of the 3D Studio format for hand-made files: id, length (header
// included), then the body.
std::string Chunk(WORD id, const std::string& body)
{
    std::string s;
    // The length counts its own 6-byte header, so an empty body gives 6.
    DWORD length = (DWORD)body.size() + 6;
    // Low byte first: id 0x4D4D looks the same either way, but 0x4110 must become 10 41.
    s.push_back((char)(id & 0xFF));
    s.push_back((char)(id >> 8));
    for (int i = 0; i < 4; ++i)
        s.push_back((char)((length >> (8 * i)) & 0xFF));
    return s + body;
}

// The braces build a string of exactly two characters, so zero bytes survive: W(7) is 07 00.
std::string W(WORD v) { return std::string{(char)(v & 0xFF), (char)(v >> 8)}; }

std::string Fl(float f)
{
    char b[4];
    memcpy(b, &f, 4);
    // The explicit length keeps zero bytes; 1.0f is 00 00 80 3F and would be empty as a C string.
    return std::string(b, 4);
}

// Vertex i is (i, 2i, -i), so a swapped or shifted coordinate shows up: vertex 3 must be (3, 6,
// -3).
std::string Vertices(int n)
{
    std::string s = W((WORD)n);
    for (int i = 0; i < n; ++i)
        s += Fl((float)i) + Fl((float)(i * 2)) + Fl((float)(-i));
    return Chunk(0x4110, s);
}

// Face i has the corners first + i, first + i + 1 and first + i + 2, and the flags 7. The
// sub-chunks go inside the same chunk, after the last face. Corners may exceed the vertex count:
// in Box, face 11 names vertex 13 of 8, and the import keeps it.
std::string Faces(int n, int first, const std::string& subChunks = std::string())
{
    std::string s = W((WORD)n);
    for (int i = 0; i < n; ++i)
        s += W((WORD)(first + i)) + W((WORD)(first + i + 1)) + W((WORD)(first + i + 2)) + W(7);
    return Chunk(0x4120, s + subChunks);
}

// Twelve different values from 0.5 to 6, so a misplaced element cannot pass unnoticed.
std::string Matrix()
{
    std::string s;
    for (int i = 0; i < 12; ++i)
        s += Fl(0.5f * (float)(i + 1));
    return Chunk(0x4160, s);
}

// The name's zero byte is added by hand, since the conversion from a C string drops it; the reader
// needs it to find the first child.
std::string Object(const char* name, const std::string& children)
{
    return Chunk(0x4000, std::string(name) + '\0' + children);
}

// Seven chunks: main, model data, object and mesh, nested in each other, and three lists inside
// the mesh.
std::string Box()
{
    return Chunk(0x4D4D, Chunk(0x3D3D, Object("Box", Chunk(0x4100, Vertices(8) + Faces(12, 0) + Matrix()))));
}

bool ImportBytes(F3& filter, const std::string& bytes)
{
    // The cast to void* also selects the overload: a char* would be taken as a path.
    return filter.Import((void*)bytes.data(), (long long)bytes.size());
}

int Lines(const CNoxString& text)
{
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        n += text[i] == '\n';
    return n;
}
} // namespace

TEST(NoxImportFilter, Readers)
{
    // A word 0x1234, a 24-bit value 0x123456, the float 1.0 at 5 to 8, "a" with its zero byte at 9
    // and 10, then "bc" without one. Different readers go over the same bytes by setting pos back.
    const BYTE bytes[] = {0x34, 0x12, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 'a', 0, 'b', 'c'};
    int n = (int)sizeof(bytes), pos = 0;
    EXPECT_EQ(0x1234, CNoxImportFilter::DataWORD(bytes, n, pos));
    EXPECT_EQ(2, pos);
    EXPECT_EQ(0x123456u, CNoxImportFilter::Data24Bit(bytes, n, pos));
    EXPECT_EQ(5, pos);
    pos = 5;
    EXPECT_EQ(0x3F800000u, CNoxImportFilter::DataDWORD(bytes, n, pos));
    pos = 5;
    EXPECT_EQ(1.0f, CNoxImportFilter::DataFloat(bytes, n, pos));
    EXPECT_EQ(9, pos);
    EXPECT_STREQ("a", CNoxImportFilter::DataZText(bytes, n, pos).c_str());
    EXPECT_EQ(11, pos);
    // Starts on the zero byte itself: the text is empty, yet the position moves past it.
    int zero = 10;
    EXPECT_STREQ("", CNoxImportFilter::DataZText(bytes, n, zero).c_str());
    EXPECT_EQ(11, zero);
    EXPECT_STREQ("", CNoxImportFilter::DataText(bytes, n, pos, 0).c_str());
    EXPECT_EQ(11, pos);
    // The assignment yields zero itself as the reference the reader moves. The length 3 is given
    // to std::string because the text has a zero byte in the middle.
    EXPECT_EQ(std::string("a\0b", 3), std::string(CNoxImportFilter::DataText(bytes, n, zero = 9, 3).c_str(), 3));
    // Beyond the end: 0, texts cut, and the position still moves on.
    pos = 12;
    // Only one of the two bytes lies inside the buffer, so the result is 0 and not the 'c' that is
    // there.
    EXPECT_EQ(0, CNoxImportFilter::DataWORD(bytes, n, pos));
    EXPECT_EQ(14, pos);
    pos = 11;
    // The buffer ends at 13 before a zero byte comes; the position goes one further, to 14, which
    // tells the caller so.
    EXPECT_STREQ("bc", CNoxImportFilter::DataZText(bytes, n, pos).c_str());
    EXPECT_EQ(14, pos);
    pos = 12;
    EXPECT_STREQ("c", CNoxImportFilter::DataText(bytes, n, pos, 5).c_str());
    EXPECT_EQ(17, pos);
    // A position before the buffer reads as 0 as well.
    pos = -3;
    EXPECT_EQ(0, CNoxImportFilter::DataInt(bytes, n, pos));
    pos = 0;
    CNoxImportFilter::SkipBytes(bytes, n, pos, 4);
    EXPECT_EQ(4, pos);
    EXPECT_EQ(0x12, CNoxImportFilter::DataByte(bytes, n, pos));

    CNoxImportFilter base;
    EXPECT_STREQ("CNoxImportFilter Base", base.ToString().c_str());
    EXPECT_STREQ("CNoxImportFilter", base.GetClass().c_str());
    void* out = nullptr;
    long long length = 0;
    // The casts pick between the overload for data in memory and the one for a path.
    EXPECT_FALSE(base.Import((void*)bytes, n));
    EXPECT_FALSE(base.Import((char*)"x"));
    EXPECT_FALSE(base.Export(&out, length));
    EXPECT_FALSE(base.Export((char*)"x"));
}

TEST(NoxImportFilter3DS, RecordsStartEmpty)
{
    F3::MATRIX m;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i == 0 || i == 4 || i == 8 || i == 15 ? 1.0f : 0.0f, m.m[i]) << i;
    F3::CHUNKDATA c;
    EXPECT_EQ(0, c.id);
    EXPECT_EQ(0u, c.length);
    EXPECT_EQ(nullptr, c.data);
    EXPECT_EQ(0, c.children.GetSize());
    F3 filter;
    EXPECT_FALSE(filter.Import((char*)"Z:\\no\\such\\file.3ds"));
    EXPECT_EQ(0, filter.GetLoadedSize());
    // The 3DS filter does not override GetClass, so the base's name comes back.
    EXPECT_STREQ("CNoxImportFilter", filter.GetClass().c_str());
}

TEST(NoxImportFilter3DS, HandMadeBox)
{
    F3 filter;
    ASSERT_TRUE(ImportBytes(filter, Box()));
    CNoxString text = filter.ToString();
    EXPECT_EQ(7, Lines(text));
    // 52 characters cover the first three lines of 7, 14 and 20 characters and the fourth up to
    // the end of "Mesh".
    EXPECT_EQ(0, strncmp(text.c_str(), "+Main\r\n|\t+ModelData\r\n|\t|\t+(Object: Box)\r\n|\t|\t|\t+Mesh\r\n", 52))
        << text.c_str();
    EXPECT_NE(nullptr, strstr(text.c_str(), "|\t|\t|\t|\t+Vertex_list\r\n|\t|\t|\t|\t+Faces_descript\r\n"
                                            "|\t|\t|\t|\t+Local_coord_list (Matrix)\r\n"));
    CNoxArray<F3::MESH*> meshes;
    filter.GetMesh(&meshes);
    ASSERT_EQ(1, meshes.GetSize());
    F3::MESH* mesh = meshes[0];
    EXPECT_EQ(8, mesh->vertices.GetSize());
    EXPECT_EQ(12, mesh->faces.GetSize());
    EXPECT_EQ(3.0f, mesh->vertices[3].x);
    EXPECT_EQ(6.0f, mesh->vertices[3].y);
    EXPECT_EQ(-3.0f, mesh->vertices[3].z);
    EXPECT_EQ(0.0f, mesh->vertices[3].u);
    // Face 5 was built with the corners 5, 6 and 7.
    EXPECT_EQ(5, mesh->faces[5].a);
    EXPECT_EQ(7, mesh->faces[5].c);
    EXPECT_EQ(7, mesh->faces[5].flags);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(0.5f * (float)(i + 1), mesh->matrix.m[i]);
    // The file holds twelve floats only; elements 12 to 15 keep the values of the identity.
    EXPECT_EQ(0.0f, mesh->matrix.m[12]);
    EXPECT_EQ(1.0f, mesh->matrix.m[15]);
    delete mesh;
    filter.GetMesh(nullptr); // nothing happens
}

TEST(NoxImportFilter3DS, ChunkVariants)
{
    // Two face chunks in one mesh, a mapping list shorter than the vertex
    // list, an unknown chunk, a face material, a version and a material.
    std::string mapping = Chunk(0x4140, W(2) + Fl(0.25f) + Fl(0.75f) + Fl(1.0f) + Fl(0.5f));
    // The lengths are given because the literals contain zero bytes. The nine colour bytes are the
    // 24-bit values 1, 2 and 3.
    std::string material =
        Chunk(0xAFFF, Chunk(0xA000, std::string("Red\0", 4)) +
                          Chunk(0xA020, std::string("\x01\x00\x00\x02\x00\x00\x03\x00\x00", 9)));
    // Under the model data stand the material, an unknown chunk and two objects. The first face
    // list carries a material chunk behind its single face, so the second list is found only if
    // that child is read to its exact end.
    std::string file = Chunk(
        0x4D4D, Chunk(0x0002, std::string("\x03\x00\x00\x00", 4)) +
                    Chunk(0x3D3D, material + Chunk(0x1234, "skipped!") +
                                      Object("Two", Chunk(0x4100, Vertices(4) + mapping +
                                                                      Faces(1, 0, Chunk(0x4130, std::string("Red\0\x01\x00\x00\x00", 8))) +
                                                                      Faces(2, 1))) +
                                      Object("Plain", Chunk(0x4100, Vertices(3)))));
    F3 filter;
    ASSERT_TRUE(ImportBytes(filter, file));
    EXPECT_EQ(3, filter.GetVersion());
    std::string text = filter.ToString().c_str();
    EXPECT_NE(std::string::npos, text.find("|\t+(M3D_Version: 3)\r\n")) << text;
    // An unknown chunk keeps its place in the tree, although its content is skipped.
    EXPECT_NE(std::string::npos, text.find("|\t|\t+(0x1234 Unknown chunk)\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("|\t|\t|\t+(Mat_Name: Red)\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("|\t|\t|\t+Mat_Col_Diffuse\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("+(Faces_material: Red)\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("|\t|\t+(Object: Plain)\r\n")) << text;

    CNoxArray<F3::MESH*> meshes;
    filter.GetMesh(&meshes);
    ASSERT_EQ(2, meshes.GetSize());
    ASSERT_EQ(3, meshes[0]->faces.GetSize()); // both face lists in file order
    EXPECT_EQ(0, meshes[0]->faces[0].a);
    EXPECT_EQ(1, meshes[0]->faces[1].a);
    EXPECT_EQ(2, meshes[0]->faces[2].a);
    ASSERT_EQ(4, meshes[0]->vertices.GetSize());
    EXPECT_EQ(0.25f, meshes[0]->vertices[0].u);
    EXPECT_EQ(0.5f, meshes[0]->vertices[1].v);
    EXPECT_EQ(0.0f, meshes[0]->vertices[2].u); // beyond the mapping's count
    EXPECT_EQ(0, meshes[1]->faces.GetSize());
    EXPECT_EQ(3, meshes[1]->vertices.GetSize());
    EXPECT_EQ(1.0f, meshes[1]->matrix.m[0]); // no local coordinates: identity

    // Copies own their trees.
    F3 copy(filter);
    // Copy construction and assignment are both covered.
    F3 assigned;
    assigned = filter;
    // A length of 0 is refused, but only after the tree has been cleared. Copies that shared nodes
    // with the filter would now give a different text.
    filter.Import((void*)"", 0);
    EXPECT_EQ(text, std::string(copy.ToString().c_str()));
    EXPECT_EQ(text, std::string(assigned.ToString().c_str()));
    CNoxArray<F3::MESH*> again;
    copy.GetMesh(&again);
    EXPECT_EQ(2, again.GetSize());
    // These meshes hold their own data, so they outlive the tree they came from, which was cleared
    // above.
    for (int i = 0; i < meshes.GetSize(); ++i)
        delete meshes[i];
    for (int i = 0; i < again.GetSize(); ++i)
        delete again[i];
}

TEST(NoxImportFilter3DS, DamagedAndHostileData)
{
    F3 filter;
    std::string box = Box();
    // Every truncation fails, without reading past the buffer.
    for (size_t n = 0; n < box.size(); ++n) {
        // A vector of exactly n bytes, so that reading too far would leave the allocation instead
        // of landing in the rest of the box. For n = 0 a null pointer is passed.
        std::vector<BYTE> copy(box.begin(), box.begin() + (long)n);
        EXPECT_FALSE(filter.Import(copy.empty() ? nullptr : copy.data(), (long long)n)) << n;
    }
    // Each entry breaks one rule. The child in the second case claims 10 bytes where its parent
    // has 8 left. 500 vertices would need 6000 bytes and get 3, 9 faces would need 72 and get
    // none, and a matrix needs 48. The name without its zero byte runs past the end of its chunk.
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"length below the header", Chunk(0x4D4D, "") .replace(2, 4, std::string("\x03\x00\x00\x00", 4))},
        {"child longer than its parent", Chunk(0x4D4D, Chunk(0x3D3D, "abcd").substr(0, 6) + "ab")},
        {"vertex count beyond the chunk", Chunk(0x4D4D, Chunk(0x3D3D, Object("x", Chunk(0x4100, Chunk(0x4110, W(500) + "abc")))))},
        {"face count beyond the chunk", Chunk(0x4D4D, Chunk(0x3D3D, Object("x", Chunk(0x4100, Chunk(0x4120, W(9))))))},
        {"short matrix", Chunk(0x4D4D, Chunk(0x4160, "abc"))},
        {"name without its zero", Chunk(0x4D4D, Chunk(0x4000, "abc"))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ImportBytes(filter, c.bytes)) << c.what;
    // Deep nesting is cut off instead of exhausting the stack.
    std::string deep = Chunk(0x3D3D, "");
    // Gives 2001 levels with correct lengths, so only the depth limit can refuse them.
    for (int i = 0; i < 2000; ++i)
        deep = Chunk(i % 2 ? 0x3D3D : 0x4D4D, deep);
    EXPECT_FALSE(ImportBytes(filter, deep));
    // 21 levels, at depths 0 to 20, stay within MAX_DEPTH and must be accepted. The root's id is
    // not checked, so model data may stand at the top.
    std::string nested = Chunk(0x3D3D, "");
    for (int i = 0; i < 20; ++i)
        nested = Chunk(0x3D3D, nested);
    EXPECT_TRUE(ImportBytes(filter, nested));
    // Not a 3DS file: one unknown root chunk, or nothing when its length
    // does not fit.
    EXPECT_TRUE(ImportBytes(filter, Chunk(0x1111, "hello")));
    EXPECT_EQ("+(0x1111 Unknown chunk)\r\n", std::string(filter.ToString().c_str()));
    // The characters "ain " are read as a length of over 544 million, while the text has 21 bytes.
    EXPECT_FALSE(ImportBytes(filter, "plain text, no chunks"));
}

TEST(NoxImportFilter3DS, FileMadeByAnotherProgram)
{
    CString path = CString(KELMIO_TESTDATA "/db/3ds/two_objects.3ds");
    // The path macro uses forward slashes; the file is opened through the Windows path with
    // backslashes.
    path.Replace(L'/', L'\\');
    // Import takes a char* and opens it with the ANSI functions, hence the conversion to the ANSI
    // code page.
    std::string narrow = path.ToNarrow(CP_ACP);
    F3 filter;
    ASSERT_TRUE(filter.Import((char*)narrow.c_str()));
    EXPECT_EQ(810, filter.GetLoadedSize());
    EXPECT_EQ(30, Lines(filter.ToString()));
    CNoxArray<F3::MESH*> meshes;
    filter.GetMesh(&meshes);
    ASSERT_EQ(2, meshes.GetSize());
    EXPECT_EQ(8, meshes[0]->vertices.GetSize());
    EXPECT_EQ(4, meshes[0]->faces.GetSize());
    EXPECT_EQ(1.0f, meshes[0]->vertices[6].z);
    EXPECT_EQ(1.0f, meshes[0]->vertices[2].u);
    EXPECT_EQ(1.0f, meshes[0]->vertices[2].v);
    EXPECT_EQ(3, meshes[1]->vertices.GetSize());
    EXPECT_EQ(1, meshes[1]->faces.GetSize());
    EXPECT_EQ(2.0f, meshes[1]->vertices[0].x);
    for (int i = 0; i < meshes.GetSize(); ++i)
        delete meshes[i];
    // Every truncated copy of the file fails.
    std::string bytes = coretest::ReadAll(path);
    ASSERT_EQ(810u, bytes.size());
    // Samples the lengths 0, 7, 14 up to 805. Only the length argument shrinks here; the bytes
    // behind it stay in memory.
    for (size_t n = 0; n < bytes.size(); n += 7)
        EXPECT_FALSE(filter.Import((void*)bytes.data(), (long long)n)) << n;
}

// Imports the files listed in KELMIO_3DS_LIST (one Windows path a line) and
// writes "name: vertices/faces ..." per file to KELMIO_3DS_OUT, for the
// comparison with assimp on the Linux side (assimp_check.py).
TEST(NoxImportFilter3DSProgram, CountMeshes)
{
    const wchar_t* list = _wgetenv(L"KELMIO_3DS_LIST");
    const wchar_t* out = _wgetenv(L"KELMIO_3DS_OUT");
    // Both variables are needed, so an ordinary test run skips this test.
    if (!list || !out)
        GTEST_SKIP() << "runs inside Assimp3ds.Counts";
    std::string files = coretest::ReadAll(list), result;
    size_t start = 0;
    while (start < files.size()) {
        // The last path may lack its line break; it then ends with the list, and start passes the
        // size and ends the loop.
        size_t end = files.find('\n', start);
        if (end == std::string::npos)
            end = files.size();
        std::string path = files.substr(start, end - start);
        start = end + 1;
        if (path.empty())
            continue;
        F3 filter;
        result += path + ":";
        // A file that fails gets its own entry and does not stop the others, so the result still
        // has a line for each path.
        if (!filter.Import((char*)path.c_str())) {
            result += " failed\n";
            continue;
        }
        CNoxArray<F3::MESH*> meshes;
        filter.GetMesh(&meshes);
        for (int i = 0; i < meshes.GetSize(); ++i) {
            // Two ints of at most 11 characters, a space, a slash and the closing zero byte need
            // 25 bytes.
            char buf[40];
            snprintf(buf, sizeof(buf), " %d/%d", meshes[i]->vertices.GetSize(), meshes[i]->faces.GetSize());
            result += buf;
            delete meshes[i];
        }
        result += "\n";
    }
    ASSERT_TRUE(coretest::WriteAll(out, result));
}

namespace {
// A vertex without texture coordinates, which the wire frame does not use.
F3::VERTEXEX V(float x, float y, float z) { return F3::VERTEXEX{x, y, z, 0, 0}; }
} // namespace

// The wire frame lands around the canvas's centre, drawn with its pen.
TEST(NoxImportFilter3DSRender, EdgesFromTheCentreWithTheCanvasPen)
{
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    // The screen's device context serves only to create the canvas and is released straight after.
    CDC* screen = CDC::FromHandle(::GetDC(nullptr));
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen, CSize(100, 100)));
    ::ReleaseDC(nullptr, screen->GetSafeHdc());
    F3::MESH mesh;
    mesh.vertices.Add(V(0, 0, 0));
    mesh.vertices.Add(V(10, 0, 0));
    mesh.vertices.Add(V(0, 10, 0));
    mesh.faces.Add(F3::FACE{0, 1, 2, 0});
    F3::MATRIX identity;
    {
        // Render draws with the canvas's current pen, so the pen has to exist during the call; the
        // inner block limits it to that.
        CCanvasPen pen(&canvas, red, PS_SOLID, 1);
        // With scale 2 the vertex (10, 0) lands at (50 + 20, 50). The 99 goes to the parameter
        // that is not used and must not show in the picture.
        mesh.Render(&canvas, identity, 2.0f, 0.0f, 99.0f, 0.0f);
    }
    // (50, 50) to (70, 50), (70, 50) to (50, 70), (50, 70) back to (50, 50).
    for (CPoint p : {CPoint(50, 50), CPoint(60, 50), CPoint(69, 50), CPoint(60, 60), CPoint(51, 69), CPoint(50, 60)})
        EXPECT_EQ(red, canvas.GetPixel(p.x, p.y)) << p.x << "," << p.y;
    // (55, 55) lies inside the triangle and shows that it is not filled; the other points lie just
    // outside its edges.
    for (CPoint p : {CPoint(55, 55), CPoint(71, 50), CPoint(50, 71), CPoint(49, 50), CPoint(50, 49)})
        EXPECT_EQ(white, canvas.GetPixel(p.x, p.y)) << p.x << "," << p.y;

    // Turned by the rotation part, moved by scale x offset; the translation
    // of the matrix is not applied and z is not drawn.
    CDrawCanvas wide;
    screen = CDC::FromHandle(::GetDC(nullptr));
    ASSERT_TRUE(wide.Create(screen, CSize(200, 100)));
    ::ReleaseDC(nullptr, screen->GetSafeHdc());
    F3::MESH one;
    // At scale 2 it lands at (100 + 20, 50 + 10) = (120, 60); the z of 7 must have no effect.
    one.vertices.Add(V(10, 5, 7));
    // Vertex 5 is past the list: the centre.
    one.faces.Add(F3::FACE{0, 5, 0, 0});
    F3::MATRIX moved;
    // The first translation element: if it were applied, the lines would fall far outside the 200
    // pixels.
    moved.m[9] = 500.0f;
    {
        CCanvasPen pen(&wide, red, PS_SOLID, 1);
        one.Render(&wide, moved, 2.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(red, wide.GetPixel(120, 60)); // the vertex (10, 5, 7)
        EXPECT_EQ(red, wide.GetPixel(110, 55)); // on the way to the centre
        EXPECT_EQ(red, wide.GetPixel(100, 50));
        // Wipes the first picture; otherwise its line would still be at (120, 60) when that pixel
        // is checked for white below.
        wide.FillSolidRect(0, 0, 200, 100, white);
        F3::MATRIX turned; // a quarter turn: x' = -y, y' = x
        turned.m[0] = 0;
        turned.m[1] = 1;
        turned.m[3] = -1;
        turned.m[4] = 0;
        // The turn takes (10, 5) to (-5, 10), and the scale makes that (-10, 20). The offsets
        // become 2 * 5 = 10 and 2 * -2.5 = -5.
        one.Render(&wide, turned, 2.0f, 5.0f, 0.0f, -2.5f);
        // Centre (100 + 10, 50 - 5); the vertex at (-10, 20) from it.
        EXPECT_EQ(red, wide.GetPixel(100, 65));
        EXPECT_EQ(red, wide.GetPixel(110, 45));
        EXPECT_EQ(white, wide.GetPixel(120, 60));
    }

    // No canvas, or one not created: nothing, and no crash.
    mesh.Render(nullptr, identity, 2.0f, 0.0f, 0.0f, 0.0f);
    CDrawCanvas empty;
    mesh.Render(&empty, identity, 2.0f, 0.0f, 0.0f, 0.0f);
    // Drawing must not have created a device context on the empty canvas.
    EXPECT_EQ(nullptr, empty.GetDC());
}
