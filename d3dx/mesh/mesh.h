// The layer's one ID3DXMesh implementation: vertices, indices and per-face attributes in process
// memory, an attribute table, lock bookkeeping, the ray-search tree that D3DXIntersect uses and,
// on Windows, the device buffers that DrawSubset draws from.
// Internal to the D3DX layer (the sphere builder, cloning, intersection and drawing use it).
#pragma once

#include <memory>
#include <vector>

#include "d3dx/mesh/bvh.h"
#include "d3dx/d3dx9mesh.h"
#include "d3dx/mesh/fvf.h"
#include "d3dx/mesh/mesh_geometry.h"
#include "d3dx/object.h"

namespace d3dx_internal {

class Mesh : public RefCounted<ID3DXMesh> {
public:
    // Checks the arguments as D3DXCreateMeshFVF documents them; the buffers start zero-filled.
    static HRESULT Create(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device,
                          Mesh** mesh);
    ~Mesh() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;

    HRESULT STDMETHODCALLTYPE DrawSubset(DWORD AttribId) override;
    DWORD STDMETHODCALLTYPE GetNumFaces() override { return m_numFaces; }
    DWORD STDMETHODCALLTYPE GetNumVertices() override { return m_numVertices; }
    DWORD STDMETHODCALLTYPE GetFVF() override { return m_fvf; }
    DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() override { return m_layout.size; }
    DWORD STDMETHODCALLTYPE GetOptions() override { return m_options; }
    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) override;
    HRESULT STDMETHODCALLTYPE CloneMeshFVF(DWORD Options, DWORD FVF, LPDIRECT3DDEVICE9 pD3DDevice,
                                           LPD3DXMESH* ppCloneMesh) override;
    HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD Flags, LPVOID* ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() override;
    HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD Flags, LPVOID* ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() override;
    HRESULT STDMETHODCALLTYPE GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) override;
    HRESULT STDMETHODCALLTYPE GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) override;

    HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD Flags, DWORD** ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() override;
    HRESULT STDMETHODCALLTYPE OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                              DWORD* pFaceRemap, LPD3DXBUFFER* ppVertexRemap) override;
    HRESULT STDMETHODCALLTYPE SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable,
                                                DWORD cAttribTableSize) override;

#if defined(_WIN32)
    // The device's copy as it stands, for tests: null until the geometry was first written.
    IDirect3DVertexBuffer9* DeviceVertices() const { return m_deviceVertices; }
    IDirect3DIndexBuffer9* DeviceIndices() const { return m_deviceIndices; }
#endif

    MeshGeometry Geometry() const;
    // The search tree for the current geometry, rebuilt first when the geometry was written since
    // the last build; NULL while a write lock on the vertices or indices is still open.
    const Bvh* SearchTree();

private:
    // Locks may nest; `writing` stays set from the first write lock until the count is back to 0.
    struct LockState {
        int count = 0;
        bool writing = false;
    };

    Mesh() = default;
    // deviceStale: the flag of the device's copy of what the lock opens (null for attributes).
    HRESULT Lock(LockState& state, DWORD flags, bool* deviceStale);
    HRESULT Unlock(LockState& state);
    void SortFacesByAttribute(std::vector<DWORD>* faceRemap);
    void BuildAttributeTable();
    bool IsIndex32() const { return (m_options & D3DXMESH_32BIT) != 0; }
    UINT IndexSize() const { return IsIndex32() ? 4 : 2; }
    // After the indices changed in place: the search tree and the device's index buffer are out
    // of date.
    void MarkIndicesWritten() {
        m_geometryDirty = true;
        m_deviceIndicesStale = true;
    }
    // Brings the device's copy up to date once no write lock on the geometry is open; nothing
    // without a device (and natively, where there is none).
    void RefreshDeviceCopy();
#if defined(_WIN32)
    // The device's copy of the geometry (mesh_draw_win.cpp).
    HRESULT UpdateDeviceBuffers();
    void ReleaseDeviceBuffers();
#endif

    DWORD m_numFaces = 0, m_numVertices = 0, m_options = 0, m_fvf = 0;
    FvfLayout m_layout = FvfLayout();
    LPDIRECT3DDEVICE9 m_device = nullptr;  // one owned reference, or NULL
    std::vector<BYTE> m_vertices;
    std::vector<BYTE> m_indices;
    std::vector<DWORD> m_attributes;
    std::vector<D3DXATTRIBUTERANGE> m_attributeTable;
    LockState m_vertexLock, m_indexLock, m_attributeLock;
    bool m_geometryDirty = true;  // written since the search tree was built
    std::unique_ptr<Bvh> m_tree;
    // Written since that device buffer was filled (or it was never made).
    bool m_deviceVerticesStale = true, m_deviceIndicesStale = true;
#if defined(_WIN32)
    IDirect3DVertexBuffer9* m_deviceVertices = nullptr;
    IDirect3DIndexBuffer9* m_deviceIndices = nullptr;
#endif
};

}  // namespace d3dx_internal
