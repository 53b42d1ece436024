// D3DXLoadMeshFromX: a whole file collapsed into one mesh (parts placed by their frames,
// materials concatenated, faces sorted by material), the buffers it hands back, adjacency,
// 32-bit indices for large meshes, and failures that leave every out pointer null.
#include <gtest/gtest.h>

#include <string>

#include "d3dx/object.h"
#include "tests/d3dx/test_xfile_util.h"
#include "d3dx/d3dx9.h"

namespace {

// Two frames, each with a one-triangle mesh; the second is rotated a quarter turn about Z and
// moved, and has two materials of its own against the first's one.
const char* kTwoParts = R"(
Frame A {
  Mesh First { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
    MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }
    MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { "first.png"; } } } }
}
Frame B {
  FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,1,0, 10,0,0,1;; }
  Mesh Second { 4; 1;0;0;, 1;0;1;, 0;0;0;, 0;1;0;; 2; 3;0,1,2;, 3;2,1,3;;
    MeshNormals { 1; 1;0;0;; 2; 3;0,0,0;, 3;0,0,0;; }
    MeshMaterialList { 2; 2; 1, 0;; Material { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; }
                                     Material { 0;0;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { "third.png"; } } } }
}
)";

struct Loaded {
    HRESULT hr = E_FAIL;
    LPD3DXMESH mesh = nullptr;
    LPD3DXBUFFER adjacency = nullptr, materials = nullptr, effects = nullptr;
    DWORD numMaterials = 0xdeadu;
    ~Loaded() {
        if (mesh) mesh->Release();
        if (adjacency) adjacency->Release();
        if (materials) materials->Release();
        if (effects) effects->Release();
    }
};

void LoadBytes(const Bytes& file, Loaded& out) {
    out.hr = D3DXLoadMeshFromXInMemory(file.data(), static_cast<DWORD>(file.size()), D3DXMESH_SYSTEMMEM, nullptr,
                                       &out.adjacency, &out.materials, &out.effects, &out.numMaterials, &out.mesh);
}

const float* Vertex(LPD3DXMESH mesh, const void* data, DWORD i) {
    return reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(data) + i * mesh->GetNumBytesPerVertex());
}

class LoadMesh : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = LiveD3DXObjects(); }
    void TearDown() override { EXPECT_EQ(LiveD3DXObjects(), baseline_) << "objects of the layer leaked"; }
    long baseline_ = 0;
};

TEST_F(LoadMesh, PartsArePlacedByTheirFramesAndMerged) {
    Loaded l;
    LoadBytes(XText(kTwoParts), l);
    ASSERT_EQ(l.hr, S_OK) << D3DXGetLastXFileError();
    EXPECT_EQ(l.mesh->GetNumVertices(), 7u);
    EXPECT_EQ(l.mesh->GetNumFaces(), 3u);
    EXPECT_EQ(l.mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL));
    void* vb = nullptr;
    l.mesh->LockVertexBuffer(D3DLOCK_READONLY, &vb);
    // Second's vertex 0 (1,0,0) turned a quarter about Z is (0,1,0), then moved by 10 in x.
    const float* p = Vertex(l.mesh, vb, 3);
    EXPECT_NEAR(p[0], 10.0f, 1e-5f);
    EXPECT_NEAR(p[1], 1.0f, 1e-5f);
    // Its normal (1,0,0) turns with it and is not moved.
    EXPECT_NEAR(p[3], 0.0f, 1e-5f);
    EXPECT_NEAR(p[4], 1.0f, 1e-5f);
    // First's vertices are where the file puts them.
    EXPECT_EQ(Vertex(l.mesh, vb, 1)[0], 1.0f);
    l.mesh->UnlockVertexBuffer();
}

TEST_F(LoadMesh, MaterialsConcatenatedWithTextureNamesInsideTheBuffer) {
    Loaded l;
    LoadBytes(XText(kTwoParts), l);
    ASSERT_EQ(l.hr, S_OK) << D3DXGetLastXFileError();
    ASSERT_EQ(l.numMaterials, 3u);
    const D3DXMATERIAL* m = static_cast<const D3DXMATERIAL*>(l.materials->GetBufferPointer());
    const char* begin = static_cast<const char*>(l.materials->GetBufferPointer());
    const char* end = begin + l.materials->GetBufferSize();
    EXPECT_EQ(m[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(m[1].MatD3D.Diffuse.g, 1.0f);
    EXPECT_EQ(m[2].MatD3D.Diffuse.b, 1.0f);
    EXPECT_EQ(m[0].MatD3D.Ambient.r, 0.0f);
    EXPECT_EQ(m[0].MatD3D.Ambient.a, 1.0f);
    ASSERT_NE(m[0].pTextureFilename, nullptr);
    EXPECT_STREQ(m[0].pTextureFilename, "first.png");
    EXPECT_EQ(m[1].pTextureFilename, nullptr);
    EXPECT_STREQ(m[2].pTextureFilename, "third.png");
    for (int i : {0, 2}) {
        EXPECT_GE(m[i].pTextureFilename, begin);
        EXPECT_LT(m[i].pTextureFilename, end);
    }
    ASSERT_NE(l.effects, nullptr);
    EXPECT_EQ(l.effects->GetBufferSize(), 3u * sizeof(D3DXEFFECTINSTANCE));
    EXPECT_EQ(static_cast<const D3DXEFFECTINSTANCE*>(l.effects->GetBufferPointer())[1].pEffectFilename, nullptr);
}

TEST_F(LoadMesh, FileWithoutMaterialsGetsOneGreyStandIn) {
    Loaded l;
    LoadBytes(XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"), l);
    ASSERT_EQ(l.hr, S_OK) << D3DXGetLastXFileError();
    ASSERT_EQ(l.numMaterials, 1u);
    const D3DXMATERIAL* m = static_cast<const D3DXMATERIAL*>(l.materials->GetBufferPointer());
    EXPECT_EQ(m[0].MatD3D.Diffuse.r, 0.5f);
    EXPECT_EQ(m[0].MatD3D.Diffuse.a, 0.0f);
    EXPECT_EQ(m[0].MatD3D.Specular.g, 0.5f);
    EXPECT_EQ(m[0].pTextureFilename, nullptr);
}

TEST_F(LoadMesh, FacesSortedByMaterialWithAnAttributeTable) {
    Loaded l;
    LoadBytes(XText(kTwoParts), l);
    ASSERT_EQ(l.hr, S_OK) << D3DXGetLastXFileError();
    // First's face has attribute 0; Second's faces 1 and 0 become 2 and 1 after the offset.
    DWORD* attr = nullptr;
    l.mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attr);
    EXPECT_EQ(std::vector<DWORD>(attr, attr + 3), (std::vector<DWORD>{0, 1, 2}));
    l.mesh->UnlockAttributeBuffer();
    DWORD entries = 0;
    l.mesh->GetAttributeTable(nullptr, &entries);
    ASSERT_EQ(entries, 3u);
    std::vector<D3DXATTRIBUTERANGE> table(entries);
    l.mesh->GetAttributeTable(table.data(), &entries);
    for (DWORD i = 0; i < entries; ++i) {
        EXPECT_EQ(table[i].AttribId, i);
        EXPECT_EQ(table[i].FaceStart, i);
        EXPECT_EQ(table[i].FaceCount, 1u);
    }
}

TEST_F(LoadMesh, AdjacencyJoinsFacesAcrossSplitVertices) {
    // A quad whose two triangles carry different normals: the shared corners are split into
    // separate vertices, but the faces still meet along the diagonal. The same quad written with
    // its own copy of each diagonal corner, one of them as -0 (exporters write "-0.000000"),
    // meets there too: -0 and 0 are one place.
    const char* bodies[] = {
        "Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;;"
        " MeshNormals { 2; 0;0;1;, 0;0;-1;; 2; 3;0,0,0;, 3;1,1,1;; } }",
        "Mesh { 6; 0;0;0;, 1;0;0;, 1;1;0;, -0.0;-0.0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;3,4,5;; }",
    };
    for (const char* body : bodies) {
        Loaded l;
        LoadBytes(XText(body), l);
        ASSERT_EQ(l.hr, S_OK) << D3DXGetLastXFileError();
        EXPECT_EQ(l.mesh->GetNumVertices(), 6u);
        ASSERT_EQ(l.adjacency->GetBufferSize(), 6u * sizeof(DWORD));
        const DWORD* adj = static_cast<const DWORD*>(l.adjacency->GetBufferPointer());
        // Face 0 (0,1,2): its edge 2->0 is the diagonal. Face 1: its edge 0->1 (first corner to second).
        EXPECT_EQ(std::vector<DWORD>(adj, adj + 6),
                  (std::vector<DWORD>{0xffffffffu, 0xffffffffu, 1, 0, 0xffffffffu, 0xffffffffu}))
            << body;
    }
}

TEST_F(LoadMesh, FacesOnOneEdgePairInFaceOrder) {
    // More than two faces on one edge: they pair in the order of their edges, first with second
    // and third with fourth; a face never neighbours itself through two of its own edges.
    const DWORD n = 0xffffffffu;
    struct Case {
        const char* what;
        const char* body;
        std::vector<DWORD> adjacency;
    };
    const Case cases[] = {
        {"three faces on edge 0-1: the third is left out",
         "Mesh { 5; 0;0;0;, 1;0;0;, 0;1;0;, 0;-1;0;, 0;0;1;; 3; 3;0,1,2;, 3;1,0,3;, 3;0,1,4;; }",
         {1, n, n, 0, n, n, n, n, n}},
        {"four faces on edge 0-1, the fourth a twin of the first",
         "Mesh { 5; 0;0;0;, 1;0;0;, 0;1;0;, 0;-1;0;, 0;0;1;; 4; 3;0,1,2;, 3;1,0,3;, 3;0,1,4;, 3;1,0,2;; }",
         {1, 3, 3, 0, n, n, 3, n, n, 2, 0, 0}},
        {"a face folded onto itself along 0-1",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,0;, 3;1,0,2;; }",
         {n, n, n, n, n, n}},
    };
    for (const Case& c : cases) {
        Loaded l;
        LoadBytes(XText(c.body), l);
        ASSERT_EQ(l.hr, S_OK) << c.what << ": " << D3DXGetLastXFileError();
        const DWORD* adj = static_cast<const DWORD*>(l.adjacency->GetBufferPointer());
        EXPECT_EQ(std::vector<DWORD>(adj, adj + l.adjacency->GetBufferSize() / sizeof(DWORD)), c.adjacency) << c.what;
    }
}

TEST_F(LoadMesh, ALoadAfterALargerOneGivesWhatItGivesAlone) {
    // The loaders keep their working memory between loads; nothing of a larger load before may
    // show in a smaller one after it.
    auto snapshot = [](const Bytes& file) {
        Loaded l;
        LoadBytes(file, l);
        std::vector<std::uint8_t> out;
        if (FAILED(l.hr)) return out;
        void* data = nullptr;
        l.mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
        const std::uint8_t* b = static_cast<const std::uint8_t*>(data);
        out.assign(b, b + l.mesh->GetNumVertices() * l.mesh->GetNumBytesPerVertex());
        l.mesh->UnlockVertexBuffer();
        l.mesh->LockIndexBuffer(D3DLOCK_READONLY, &data);
        b = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), b, b + l.mesh->GetNumFaces() * 3 * sizeof(WORD));
        l.mesh->UnlockIndexBuffer();
        b = static_cast<const std::uint8_t*>(l.adjacency->GetBufferPointer());
        out.insert(out.end(), b, b + l.adjacency->GetBufferSize());
        return out;
    };
    Bytes small = XText(kTwoParts);
    std::vector<std::uint8_t> alone = snapshot(small);
    ASSERT_FALSE(alone.empty()) << D3DXGetLastXFileError();
    std::string big = "Mesh { 3000;";
    for (int i = 0; i < 3000; ++i) big += std::to_string(i % 7) + ";" + std::to_string(i / 7) + ";-0.0;,";
    big += "; 2998;";
    for (int i = 0; i < 2998; ++i) big += "3;" + std::to_string(i) + "," + std::to_string(i + 1) + "," + std::to_string(i + 2) + ";,";
    big += "; MeshNormals { 2; 0;0;1;, 0;0;-1;; 2998;";
    for (int i = 0; i < 2998; ++i) big += i % 2 ? "3;1,1,1;," : "3;0,0,0;,";
    big += "; } }";
    ASSERT_FALSE(snapshot(XText(big)).empty()) << D3DXGetLastXFileError();
    EXPECT_EQ(snapshot(small), alone);
}

TEST_F(LoadMesh, LargeMeshesGetThirtyTwoBitIndices) {
    std::string body = "Mesh { 70002;";
    for (int i = 0; i < 70002; ++i) body += std::to_string(i) + ";0;0;,";
    body += "; 1; 3;0,1,70001;; }";
    Loaded l;
    LoadBytes(XText(body), l);
    ASSERT_EQ(l.hr, S_OK) << D3DXGetLastXFileError();
    EXPECT_TRUE(l.mesh->GetOptions() & D3DXMESH_32BIT);
    void* ib = nullptr;
    l.mesh->LockIndexBuffer(D3DLOCK_READONLY, &ib);
    EXPECT_EQ(static_cast<const DWORD*>(ib)[2], 70001u);
    l.mesh->UnlockIndexBuffer();
}

TEST_F(LoadMesh, FailuresLeaveEveryOutPointerNull) {
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"no triangles", XText("Frame A { }")},
        {"bad index", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,9;; }")},
        {"not a .x file", ToBytes("<html></html>   ")},
    };
    for (const Case& c : cases) {
        Loaded l;
        LoadBytes(c.file, l);
        EXPECT_TRUE(FAILED(l.hr)) << c.what;
        EXPECT_EQ(l.mesh, nullptr) << c.what;
        EXPECT_EQ(l.materials, nullptr) << c.what;
        EXPECT_EQ(l.adjacency, nullptr) << c.what;
        EXPECT_EQ(l.numMaterials, 0u) << c.what;
        EXPECT_STRNE(D3DXGetLastXFileError(), "") << c.what;
    }
    LPD3DXMESH mesh = nullptr;
    EXPECT_EQ(D3DXLoadMeshFromXA("no/such/file.x", 0, nullptr, nullptr, nullptr, nullptr, nullptr, &mesh),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh, nullptr);
}

TEST_F(LoadMesh, FixturesCollapseToOneMesh) {
    struct Case {
        const char* file;
        DWORD faces, materials;
    };
    // Faces and materials as assimp counts them for the same files (its faces are triangles too).
    const Case cases[] = {
        {"x/assimp/fromtruespace_bin32.x", 6656, 1},
        {"x/assimp/test_cube_compressed.x", 12, 1},
        {"x/blitz3d/supplies.x", 12, 2},
        {"x/kwxport/cube.x", 12, 3},
        {"x/minetest_game/character.x", 96, 1},
        {"x/assimp/BCN_Epileptic.X", 5126, 1},  // none in the file: one stand-in
    };
    for (const Case& c : cases) {
        std::string path = FixturePath(c.file);
        Bytes probe;
        if (!ReadFile(path, probe)) GTEST_SKIP() << "fixtures not found under " << KESTRANE_FIXTURES_DIR;
        Loaded l;
        l.hr = D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, nullptr, nullptr, &l.materials, nullptr,
                                  &l.numMaterials, &l.mesh);
        ASSERT_EQ(l.hr, S_OK) << c.file << ": " << D3DXGetLastXFileError();
        EXPECT_EQ(l.mesh->GetNumFaces(), c.faces) << c.file;
        EXPECT_EQ(l.numMaterials, c.materials) << c.file;
    }
}

}  // namespace
