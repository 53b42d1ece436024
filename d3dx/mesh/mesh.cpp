// ID3DXMesh (see mesh.h): creation, locking, cloning between vertex formats, and D3DXCreateMeshFVF.
// Attribute sorting lives in mesh_optimize.cpp, adjacency in mesh_adjacency.cpp, drawing in
// mesh_draw_win.cpp.
#include "d3dx/mesh/mesh.h"

#include <cstring>
#include <new>

using namespace d3dx_internal;

// Sizes past this are refused as damaged input rather than attempted (a 32-bit process could not
// hold them anyway).
static const UINT64 kMaxBufferBytes = (UINT64)1 << 30;

// On failure `*mesh` stays null; on success the caller gets a mesh whose attributes are all 0,
// with an empty attribute table and both stale flags still set, so the first refresh or search
// builds from whatever has been written by then.
HRESULT Mesh::Create(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device,
                     Mesh** mesh) {
    *mesh = nullptr;
    FvfLayout layout = DescribeFvf(fvf);
    if (numFaces == 0 || numVertices == 0 || !layout.valid || layout.positionBytes == 0) return D3DERR_INVALIDCALL;
    // With 16-bit indices the highest vertex number is 65534, so every valid index fits a WORD.
    // CloneMeshFVF relies on this limit when it narrows indices.
    if (!(options & D3DXMESH_32BIT) && numVertices > 0xFFFF) return D3DERR_INVALIDCALL;
    UINT indexSize = (options & D3DXMESH_32BIT) ? 4 : 2;
    // Widened before multiplying, since a 32-bit product could wrap past the check: 0x10000000
    // vertices of 32 bytes make 2^33, which would become 0. The limit also keeps numFaces * 3
    // within a DWORD for the loops that count indices.
    if ((UINT64)numVertices * layout.size > kMaxBufferBytes || (UINT64)numFaces * 3 * indexSize > kMaxBufferBytes)
        return E_OUTOFMEMORY;

    Mesh* m = new (std::nothrow) Mesh();
    if (!m) return E_OUTOFMEMORY;
    try {
        m->m_vertices.assign((size_t)numVertices * layout.size, 0);
        m->m_indices.assign((size_t)numFaces * 3 * indexSize, 0);
        m->m_attributes.assign(numFaces, 0);
    } catch (const std::bad_alloc&) {
        // m_device is still null here, so the destructor does not release a device reference that
        // was never taken.
        m->Release();
        return E_OUTOFMEMORY;
    }
    m->m_numFaces = numFaces;
    m->m_numVertices = numVertices;
    m->m_options = options;
    m->m_fvf = fvf;
    m->m_layout = layout;
    m->m_device = device;
    if (device) device->AddRef();
    *mesh = m;
    return S_OK;
}

Mesh::~Mesh() {
#if defined(_WIN32)
    // The device's buffers go before the reference to the device that made them.
    ReleaseDeviceBuffers();
#endif
    if (m_device) m_device->Release();
}

HRESULT Mesh::QueryInterface(REFIID riid, void** object) {
    static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXBaseMesh, &kIID_ID3DXMesh, &kIID_KestraneMeshImpl};
    return Answer(riid, object, iids, 4);
}

HRESULT Mesh::GetDevice(LPDIRECT3DDEVICE9* ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_device;
    // The caller receives its own reference and must release it. A mesh without a device still
    // succeeds, with a null pointer.
    if (m_device) m_device->AddRef();
    return S_OK;
}

// The stale flags are raised when the lock opens because the caller then writes through a bare
// pointer, unseen by the mesh. A read-only lock nested in a write lock leaves `writing` set.
HRESULT Mesh::Lock(LockState& state, DWORD flags, bool* deviceStale) {
    ++state.count;
    if (!(flags & D3DLOCK_READONLY)) {
        state.writing = true;
        if (deviceStale) {
            m_geometryDirty = true;
            *deviceStale = true;
        }
    }
    return S_OK;
}

// Releasing the last write lock on the vertices or indices completes a change of the geometry.
HRESULT Mesh::Unlock(LockState& state) {
    if (state.count == 0) return D3DERR_INVALIDCALL;
    if (--state.count > 0) return S_OK;
    // `writing` must be cleared before the refresh, which does nothing while either geometry lock
    // is marked as writing. With vertices and indices both open for writing, the first unlock
    // therefore skips the upload and the second brings both buffers up to date.
    bool wrote = state.writing;
    state.writing = false;
    if (wrote && &state != &m_attributeLock) RefreshDeviceCopy();
    return S_OK;
}

// The pointer covers the whole buffer, and D3DLOCK_READONLY is the one flag that changes anything.
HRESULT Mesh::LockVertexBuffer(DWORD Flags, LPVOID* ppData) {
    if (!ppData) return D3DERR_INVALIDCALL;
    *ppData = m_vertices.data();
    return Lock(m_vertexLock, Flags, &m_deviceVerticesStale);
}

HRESULT Mesh::UnlockVertexBuffer() { return Unlock(m_vertexLock); }

HRESULT Mesh::LockIndexBuffer(DWORD Flags, LPVOID* ppData) {
    if (!ppData) return D3DERR_INVALIDCALL;
    *ppData = m_indices.data();
    return Lock(m_indexLock, Flags, &m_deviceIndicesStale);
}

HRESULT Mesh::UnlockIndexBuffer() { return Unlock(m_indexLock); }

HRESULT Mesh::LockAttributeBuffer(DWORD Flags, DWORD** ppData) {
    if (!ppData) return D3DERR_INVALIDCALL;
    *ppData = m_attributes.data();
    // Null because attributes feed neither the search tree nor the device buffers. The attribute
    // table is not rebuilt here either; OptimizeInplace or SetAttributeTable does that.
    return Lock(m_attributeLock, Flags, nullptr);
}

HRESULT Mesh::UnlockAttributeBuffer() { return Unlock(m_attributeLock); }

// Call with a null table to learn the count, then with an array that holds all of it: the size
// argument is only written, not read as a capacity.
HRESULT Mesh::GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) {
    if (!pAttribTable && !pAttribTableSize) return D3DERR_INVALIDCALL;
    if (pAttribTable && !m_attributeTable.empty())
        std::memcpy(pAttribTable, m_attributeTable.data(), m_attributeTable.size() * sizeof(D3DXATTRIBUTERANGE));
    if (pAttribTableSize) *pAttribTableSize = (DWORD)m_attributeTable.size();
    return S_OK;
}

HRESULT Mesh::CloneMeshFVF(DWORD Options, DWORD FVF, LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppCloneMesh) {
    if (!ppCloneMesh) return D3DERR_INVALIDCALL;
    *ppCloneMesh = nullptr;
    Mesh* clone = nullptr;
    // A mesh of 70000 vertices cannot be cloned without D3DXMESH_32BIT; Create refuses it.
    HRESULT hr = Create(m_numFaces, m_numVertices, Options, FVF, pD3DDevice, &clone);
    if (FAILED(hr)) return hr;

    ConvertVertices(m_vertices.data(), m_layout, clone->m_vertices.data(), clone->m_layout, m_numVertices);
    DWORD count = m_numFaces * 3;
    if (IndexSize() == clone->IndexSize()) {
        std::memcpy(clone->m_indices.data(), m_indices.data(), m_indices.size());
    } else if (clone->IsIndex32()) {
        const WORD* from = (const WORD*)m_indices.data();
        DWORD* to = (DWORD*)clone->m_indices.data();
        for (DWORD i = 0; i < count; ++i) to[i] = from[i];
    } else {
        // Values fit: the clone was created 16-bit, so the mesh has at most 65535 vertices.
        const DWORD* from = (const DWORD*)m_indices.data();
        WORD* to = (WORD*)clone->m_indices.data();
        for (DWORD i = 0; i < count; ++i) to[i] = (WORD)from[i];
    }
    clone->m_attributes = m_attributes;
    // Faces and vertices keep their numbers in the clone, so the ranges still hold.
    clone->m_attributeTable = m_attributeTable;
    // The clone was filled without locks, so no unlock will trigger this upload.
    clone->RefreshDeviceCopy();
    *ppCloneMesh = clone;
    return S_OK;
}

// The view borrows the mesh's storage, so take a new one after anything that replaces the buffers,
// such as sorting the faces.
MeshGeometry Mesh::Geometry() const {
    MeshGeometry g;
    g.vertices = m_vertices.data();
    g.stride = m_layout.size;
    g.numVertices = m_numVertices;
    g.indices = m_indices.data();
    g.index32 = IsIndex32();
    g.numFaces = m_numFaces;
    return g;
}

// The mesh keeps ownership of the tree, and a later call may rebuild the same object in place.
const Bvh* Mesh::SearchTree() {
    if (m_vertexLock.writing || m_indexLock.writing) return nullptr;
    if (!m_tree || m_geometryDirty) {
        if (!m_tree) m_tree.reset(new Bvh());
        m_tree->Build(Geometry());
        // Cleared only after Build returns, so a build cut short by an exception is repeated next
        // time.
        m_geometryDirty = false;
    }
    return m_tree.get();
}

#if !defined(_WIN32)
// Natively there is no device to draw with, and so no device copy to keep.
HRESULT Mesh::DrawSubset(DWORD AttribId) { return D3DERR_INVALIDCALL; }
void Mesh::RefreshDeviceCopy() {}
#endif

HRESULT WINAPI D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                                 LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppMesh) {
    if (!ppMesh) return D3DERR_INVALIDCALL;
    Mesh* mesh = nullptr;
    HRESULT hr = Mesh::Create(NumFaces, NumVertices, Options, FVF, pD3DDevice, &mesh);
    *ppMesh = mesh;
    return hr;
}
