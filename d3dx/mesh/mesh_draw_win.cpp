// ID3DXMesh::DrawSubset on Windows: draws the faces of one attribute group with the device the
// mesh was created with, from device vertex and index buffers that mirror the mesh's memory.
//
// The buffers live in the managed pool whatever pool the mesh options name: the mesh's own copy
// in process memory is the system-memory one, and managed buffers survive a device reset. A mesh
// without an attribute table draws nothing.
//
// The device's copy is brought up to date when a change of the geometry is complete (the last
// write lock released, a clone filled, faces sorted), and only the buffer that changed is filled
// again; an unchanged mesh costs no upload per frame. Making and first filling a device buffer
// can make the caller wait until the device has done all the work queued before it (under Wine,
// its drawing thread compiling the first frame's pipelines), so that happens while the game
// loads, not in the middle of its first frame. A draw still fills whatever is out of date, for a
// draw made while a write lock is open.
#include <cstring>

#include "d3dx/mesh/mesh.h"

using namespace d3dx_internal;

namespace {

template <class Buffer>
HRESULT Fill(Buffer* buffer, const std::vector<BYTE>& bytes) {
    void* to = nullptr;
    HRESULT hr = buffer->Lock(0, 0, &to, 0);
    if (FAILED(hr)) return hr;
    std::memcpy(to, bytes.data(), bytes.size());
    return buffer->Unlock();
}

}  // namespace

// Makes the buffers that are missing and fills those that are out of date (a buffer that was
// never made is out of date: ReleaseDeviceBuffers and a new mesh say so).
HRESULT Mesh::UpdateDeviceBuffers() {
    DWORD usage = D3DUSAGE_WRITEONLY;
    HRESULT hr = S_OK;
    if (!m_deviceVertices) {
        DWORD vertexUsage = usage | ((m_options & D3DXMESH_VB_SOFTWAREPROCESSING) ? D3DUSAGE_SOFTWAREPROCESSING : 0);
        hr = m_device->CreateVertexBuffer((UINT)m_vertices.size(), vertexUsage, m_fvf, D3DPOOL_MANAGED,
                                          &m_deviceVertices, nullptr);
    }
    if (SUCCEEDED(hr) && !m_deviceIndices) {
        DWORD indexUsage = usage | ((m_options & D3DXMESH_IB_SOFTWAREPROCESSING) ? D3DUSAGE_SOFTWAREPROCESSING : 0);
        hr = m_device->CreateIndexBuffer((UINT)m_indices.size(), indexUsage,
                                         IsIndex32() ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &m_deviceIndices, nullptr);
    }
    if (SUCCEEDED(hr) && m_deviceVerticesStale) hr = Fill(m_deviceVertices, m_vertices);
    if (SUCCEEDED(hr) && m_deviceIndicesStale) hr = Fill(m_deviceIndices, m_indices);
    if (FAILED(hr)) {
        ReleaseDeviceBuffers();
        return hr;
    }
    // While a write lock is still open the caller may go on writing: fill again next time.
    m_deviceVerticesStale = m_vertexLock.writing;
    m_deviceIndicesStale = m_indexLock.writing;
    return S_OK;
}

void Mesh::ReleaseDeviceBuffers() {
    ReleaseAndClear(m_deviceVertices);
    ReleaseAndClear(m_deviceIndices);
    m_deviceVerticesStale = m_deviceIndicesStale = true;
}

// A failure here is not lost: the buffers stay out of date and the next draw tries again and
// returns the error.
void Mesh::RefreshDeviceCopy() {
    if (m_device && !m_vertexLock.writing && !m_indexLock.writing) UpdateDeviceBuffers();
}

HRESULT Mesh::DrawSubset(DWORD AttribId) {
    if (!m_device) return D3DERR_INVALIDCALL;
    bool ready = false;
    for (const D3DXATTRIBUTERANGE& r : m_attributeTable) {
        if (r.AttribId != AttribId || r.FaceCount == 0 || r.VertexCount == 0) continue;
        if (!ready) {
            HRESULT hr = UpdateDeviceBuffers();   // nothing to do unless something is out of date
            if (FAILED(hr)) return hr;
            m_device->SetStreamSource(0, m_deviceVertices, 0, m_layout.size);
            m_device->SetIndices(m_deviceIndices);
            m_device->SetFVF(m_fvf);
            ready = true;
        }
        HRESULT hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart, r.VertexCount,
                                                    r.FaceStart * 3, r.FaceCount);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}
