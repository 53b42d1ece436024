// ID3DXMesh::DrawSubset on a device under Wine, read back from a 64 x 64 render target.
// A mesh of two coloured squares in pre-transformed vertices, one per attribute: each subset
// draws its own square only; a write through the mesh's locks (vertices, indices, or a face sort)
// shows in the next draw, also when the draw came while the lock was still open; and an unchanged
// mesh is drawn from the same device buffers without filling them again, which shows by
// overwriting the device's copy behind the mesh's back: the next draw must show that copy.
// The device's copy is made and kept current as each change completes, before any draw, so that
// no first draw has to make a buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d3dx/d3dx9.h"
#include "d3dx/mesh/mesh.h"
#include "tests/d3dx/draw_test_util.h"

namespace {

using drawtest::kClearColour;
using drawtest::kTargetSize;

const DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// Square A (red, attribute 0) over pixels 8..15, square B (green, attribute 1) over 24..31, both
// on rows 8..15. Vertex edges on half pixels, so no pixel centre sits on an edge.
struct Square {
    float left, top;
    D3DCOLOR colour;
};
const Square kA = {7.5f, 7.5f, kRed}, kB = {23.5f, 7.5f, kGreen};
const float kSide = 8.0f;

void PutSquare(Vertex* v, const Square& s) {
    const float corners[4][2] = {{0, 0}, {kSide, 0}, {0, kSide}, {kSide, kSide}};
    for (int i = 0; i < 4; ++i) v[i] = Vertex{s.left + corners[i][0], s.top + corners[i][1], 0.5f, 1.0f, s.colour};
}

template <class Index>
void PutFaces(Index* indices, Index first) {
    const Index pattern[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) indices[i] = (Index)(first + pattern[i]);
}

LPD3DXMESH MakeSquares(IDirect3DDevice9* device, DWORD options) {
    LPD3DXMESH mesh = nullptr;
    if (FAILED(D3DXCreateMeshFVF(4, 8, options, kFvf, device, &mesh))) return nullptr;
    Vertex* v = nullptr;
    mesh->LockVertexBuffer(0, (void**)&v);
    PutSquare(v, kA);
    PutSquare(v + 4, kB);
    mesh->UnlockVertexBuffer();
    void* indices = nullptr;
    mesh->LockIndexBuffer(0, &indices);
    if (options & D3DXMESH_32BIT) {
        PutFaces((DWORD*)indices, (DWORD)0);
        PutFaces((DWORD*)indices + 6, (DWORD)4);
    } else {
        PutFaces((WORD*)indices, (WORD)0);
        PutFaces((WORD*)indices + 6, (WORD)4);
    }
    mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(0, &attributes);
    attributes[0] = attributes[1] = 0;
    attributes[2] = attributes[3] = 1;
    mesh->UnlockAttributeBuffer();
    if (FAILED(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr))) {
        mesh->Release();
        return nullptr;
    }
    return mesh;
}

// The squares swap attributes and the faces are sorted again: square B's faces come first in the
// index buffer.
bool SwapAttributesAndSort(LPD3DXMESH mesh) {
    DWORD* attributes = nullptr;
    if (FAILED(mesh->LockAttributeBuffer(0, &attributes))) return false;
    attributes[0] = attributes[1] = 1;
    attributes[2] = attributes[3] = 0;
    mesh->UnlockAttributeBuffer();
    return SUCCEEDED(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr));
}

class MeshDraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!drawtest::Shared().why.empty()) GTEST_SKIP() << drawtest::Shared().why;
        device_ = drawtest::Shared().device.device;
        target_.reset(new drawtest::RenderTarget(device_));
        ASSERT_TRUE(target_->ok());
        // The vertex colour as it is, whatever the other tests of this program left set.
        device_->SetTexture(0, nullptr);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    void TearDown() override {
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetIndices(nullptr);
        target_.reset();
    }

    std::vector<DWORD> Draw(LPD3DXMESH mesh, DWORD attribute, HRESULT expected = S_OK) {
        target_->Clear();
        device_->BeginScene();
        EXPECT_EQ(mesh->DrawSubset(attribute), expected);
        device_->EndScene();
        return target_->Read();
    }

    // The stream-0 vertex buffer and the index buffer the device draws from now (held).
    void Bound(IDirect3DVertexBuffer9** vertices, IDirect3DIndexBuffer9** indices) {
        UINT offset = 0, stride = 0;
        device_->GetStreamSource(0, vertices, &offset, &stride);
        device_->GetIndices(indices);
    }

    IDirect3DDevice9* device_ = nullptr;
    std::unique_ptr<drawtest::RenderTarget> target_;
};

// Every pixel of the squares given is their colour, every other pixel the clear colour.
::testing::AssertionResult Shows(const std::vector<DWORD>& pixels, std::vector<Square> squares) {
    if (pixels.size() != (size_t)kTargetSize * kTargetSize) return ::testing::AssertionFailure() << "no read-back";
    for (UINT y = 0; y < kTargetSize; ++y) {
        for (UINT x = 0; x < kTargetSize; ++x) {
            DWORD expected = kClearColour;
            for (const Square& s : squares)
                if (x > s.left && x < s.left + kSide && y > s.top && y < s.top + kSide) expected = s.colour;
            if (pixels[y * kTargetSize + x] != expected)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << pixels[y * kTargetSize + x] << ", expected " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(MeshDraw, EachSubsetDrawsItsOwnFacesOnly) {
    const struct {
        const char* name;
        DWORD options;
    } cases[] = {{"system memory", D3DXMESH_SYSTEMMEM}, {"managed", D3DXMESH_MANAGED},
                 {"32-bit indices", D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LPD3DXMESH mesh = MakeSquares(device_, c.options);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(Shows(Draw(mesh, 0), {kA}));
        EXPECT_TRUE(Shows(Draw(mesh, 1), {kB}));
        EXPECT_TRUE(Shows(Draw(mesh, 7), {}));  // no such attribute: nothing, and no error
        EXPECT_EQ(mesh->Release(), 0u);
    }
}

TEST_F(MeshDraw, AnUnchangedMeshIsNotUploadedAgain) {
    LPD3DXMESH mesh = MakeSquares(device_, D3DXMESH_SYSTEMMEM);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(Shows(Draw(mesh, 0), {kA}));
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    Bound(&vertices, &indices);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);

    // Square A moved in the device's copy only: a draw that fills the buffers again undoes it.
    const Square moved = {kA.left, kA.top + 32.0f, kRed};
    Vertex* v = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, (void**)&v, 0), S_OK);
    PutSquare(v, moved);
    vertices->Unlock();

    void* data = nullptr;
    EXPECT_TRUE(Shows(Draw(mesh, 0), {moved}));
    ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
    mesh->UnlockVertexBuffer();
    ASSERT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data), S_OK);
    mesh->UnlockIndexBuffer();
    EXPECT_TRUE(Shows(Draw(mesh, 0), {moved})) << "after read-only locks";

    // The buffers the device drew from are still the first ones (both are held here, so a new
    // buffer could not have taken their address).
    IDirect3DVertexBuffer9* verticesNow = nullptr;
    IDirect3DIndexBuffer9* indicesNow = nullptr;
    Bound(&verticesNow, &indicesNow);
    EXPECT_EQ(verticesNow, vertices);
    EXPECT_EQ(indicesNow, indices);
    if (verticesNow) verticesNow->Release();
    if (indicesNow) indicesNow->Release();

    // A write lock, even one that changes nothing, fills the same buffers from the mesh again.
    ASSERT_EQ(mesh->LockVertexBuffer(0, &data), S_OK);
    mesh->UnlockVertexBuffer();
    EXPECT_TRUE(Shows(Draw(mesh, 0), {kA})) << "after a write lock";
    Bound(&verticesNow, &indicesNow);
    EXPECT_EQ(verticesNow, vertices);
    EXPECT_EQ(indicesNow, indices);
    if (verticesNow) verticesNow->Release();
    if (indicesNow) indicesNow->Release();

    vertices->Release();
    indices->Release();
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(MeshDraw, WritesThroughTheMeshShowInTheNextDraw) {
    const Square movedA = {kA.left + 32.0f, kA.top + 32.0f, kRed};
    LPD3DXMESH mesh = MakeSquares(device_, D3DXMESH_MANAGED);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(Shows(Draw(mesh, 0), {kA}));

    // Vertices: square A moves.
    Vertex* v = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, (void**)&v), S_OK);
    PutSquare(v, movedA);
    mesh->UnlockVertexBuffer();
    EXPECT_TRUE(Shows(Draw(mesh, 0), {movedA})) << "vertices written";

    // Indices: attribute 0's faces now use square B's vertices.
    WORD* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, (void**)&indices), S_OK);
    PutFaces(indices, (WORD)4);
    mesh->UnlockIndexBuffer();
    EXPECT_TRUE(Shows(Draw(mesh, 0), {kB})) << "indices written";

    // A draw while a write lock is open, then more writing through the same lock: the next draw
    // shows the last state.
    const Square movedB = {kB.left, kB.top + 32.0f, kGreen};
    ASSERT_EQ(mesh->LockVertexBuffer(0, (void**)&v), S_OK);
    EXPECT_TRUE(Shows(Draw(mesh, 0), {kB})) << "drawn with the lock open";
    PutSquare(v + 4, movedB);
    mesh->UnlockVertexBuffer();
    EXPECT_TRUE(Shows(Draw(mesh, 0), {movedB})) << "written after that draw";
    EXPECT_EQ(mesh->Release(), 0u);
}

// Whether a device buffer holds the given bytes at its start.
template <class Buffer>
bool SameBytes(Buffer* buffer, const void* own, UINT bytes) {
    void* copy = nullptr;
    if (FAILED(buffer->Lock(0, 0, &copy, D3DLOCK_READONLY))) return false;
    bool same = memcmp(own, copy, bytes) == 0;
    buffer->Unlock();
    return same;
}

// Whether the device's buffers hold the mesh's own vertices and indices, byte for byte.
::testing::AssertionResult DeviceCopyMatches(LPD3DXMESH mesh) {
    d3dx_internal::Mesh* impl = nullptr;
    if (FAILED(mesh->QueryInterface(kIID_KestraneMeshImpl, (void**)&impl)) || !impl)
        return ::testing::AssertionFailure() << "not the layer's mesh";
    impl->Release();  // the caller holds the mesh
    if (!impl->DeviceVertices() || !impl->DeviceIndices()) return ::testing::AssertionFailure() << "no device copy";
    const UINT vertexBytes = mesh->GetNumVertices() * mesh->GetNumBytesPerVertex();
    const UINT indexBytes = mesh->GetNumFaces() * 3 * ((mesh->GetOptions() & D3DXMESH_32BIT) ? 4 : 2);
    void* own = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, &own);
    bool vertices = SameBytes(impl->DeviceVertices(), own, vertexBytes);
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(D3DLOCK_READONLY, &own);
    bool indices = SameBytes(impl->DeviceIndices(), own, indexBytes);
    mesh->UnlockIndexBuffer();
    if (!vertices) return ::testing::AssertionFailure() << "the device's vertices differ";
    if (!indices) return ::testing::AssertionFailure() << "the device's indices differ";
    return ::testing::AssertionSuccess();
}

TEST_F(MeshDraw, TheDeviceCopyIsCurrentAsSoonAsAChangeIsComplete) {
    // Written through its locks and sorted, never drawn.
    LPD3DXMESH mesh = MakeSquares(device_, D3DXMESH_SYSTEMMEM);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(DeviceCopyMatches(mesh)) << "after loading";

    LPD3DXMESH clone = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_32BIT, kFvf, device_, &clone), S_OK);
    EXPECT_TRUE(DeviceCopyMatches(clone)) << "a clone, with wider indices";

    // Rewritten: the copy follows when the lock is released, not while it is open, and in the
    // same buffers.
    d3dx_internal::Mesh* impl = nullptr;
    ASSERT_EQ(mesh->QueryInterface(kIID_KestraneMeshImpl, (void**)&impl), S_OK);
    IDirect3DVertexBuffer9* before = impl->DeviceVertices();
    Vertex* v = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, (void**)&v), S_OK);
    PutSquare(v, {kA.left + 32.0f, kA.top, kRed});
    EXPECT_FALSE(DeviceCopyMatches(mesh)) << "while the lock is open";
    mesh->UnlockVertexBuffer();
    EXPECT_TRUE(DeviceCopyMatches(mesh)) << "after the lock";
    EXPECT_EQ(impl->DeviceVertices(), before);
    impl->Release();

    // A face sort reorders the indices only.
    ASSERT_TRUE(SwapAttributesAndSort(mesh));
    EXPECT_TRUE(DeviceCopyMatches(mesh)) << "after a face sort";

    EXPECT_EQ(clone->Release(), 0u);
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(MeshDraw, SortingFacesAfterADrawShowsInTheNextDraw) {
    LPD3DXMESH mesh = MakeSquares(device_, D3DXMESH_SYSTEMMEM);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(Shows(Draw(mesh, 0), {kA}));
    ASSERT_TRUE(SwapAttributesAndSort(mesh));
    EXPECT_TRUE(Shows(Draw(mesh, 0), {kB}));
    EXPECT_TRUE(Shows(Draw(mesh, 1), {kA}));
    EXPECT_EQ(mesh->Release(), 0u);
}

}  // namespace
