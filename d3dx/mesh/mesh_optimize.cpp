// Attribute sorting and the attribute table of ID3DXMesh (see mesh.h): after sorting, the faces of
// each attribute form one contiguous range, which is what DrawSubset draws.
//
// NOTE: vertices keep their order and count. D3DX may also reorder or split vertices shared
// between attribute groups; ours does not, so a group's vertex range can overlap another's (the
// range still covers every vertex its faces use, which is all drawing needs).
#include <algorithm>
#include <cstring>
#include <numeric>

#include "d3dx/mesh/mesh.h"

using namespace d3dx_internal;

static const DWORD kSortFlags = D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER;
static const DWORD kNoFace = 0xFFFFFFFF;

// faceRemap[new face] = old face; a stable sort keeps the file's face order inside each group.
void Mesh::SortFacesByAttribute(std::vector<DWORD>* faceRemap) {
    std::vector<DWORD>& order = *faceRemap;
    order.resize(m_numFaces);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](DWORD a, DWORD b) { return m_attributes[a] < m_attributes[b]; });

    std::vector<BYTE> indices(m_indices.size());
    std::vector<DWORD> attributes(m_numFaces);
    UINT faceBytes = 3 * IndexSize();
    for (DWORD f = 0; f < m_numFaces; ++f) {
        std::memcpy(&indices[(size_t)f * faceBytes], &m_indices[(size_t)order[f] * faceBytes], faceBytes);
        attributes[f] = m_attributes[order[f]];
    }
    m_indices.swap(indices);
    m_attributes.swap(attributes);
    MarkIndicesWritten();
}

// One range per run of equal attributes, with the span of vertices its faces use.
void Mesh::BuildAttributeTable() {
    m_attributeTable.clear();
    MeshGeometry g = Geometry();
    for (DWORD f = 0; f < m_numFaces; ++f) {
        if (m_attributeTable.empty() || m_attributeTable.back().AttribId != m_attributes[f]) {
            D3DXATTRIBUTERANGE r = {m_attributes[f], f, 0, 0xFFFFFFFF, 0};
            m_attributeTable.push_back(r);
        }
        D3DXATTRIBUTERANGE& r = m_attributeTable.back();
        ++r.FaceCount;
        DWORD end = r.VertexCount ? r.VertexStart + r.VertexCount : 0;
        for (int k = 0; k < 3; ++k) {
            DWORD v = g.Index(f * 3 + k);
            if (v >= m_numVertices) continue;  // damaged index: drawing clamps to the range below
            r.VertexStart = std::min(r.VertexStart, v);
            end = std::max(end, v + 1);
        }
        if (r.VertexStart == 0xFFFFFFFF) continue;
        r.VertexCount = end - r.VertexStart;
    }
    for (D3DXATTRIBUTERANGE& r : m_attributeTable)
        if (r.VertexStart == 0xFFFFFFFF) r.VertexStart = 0;
}

HRESULT Mesh::OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                              LPD3DXBUFFER* ppVertexRemap) {
    if (pAdjacencyOut && !pAdjacencyIn) return D3DERR_INVALIDCALL;
    if (m_vertexLock.count || m_indexLock.count || m_attributeLock.count) return D3DERR_INVALIDCALL;
    if (ppVertexRemap) *ppVertexRemap = nullptr;

    std::vector<DWORD> order;
    bool sorted = std::is_sorted(m_attributes.begin(), m_attributes.end());
    bool moved = false;
    if ((Flags & kSortFlags) && !sorted) {
        SortFacesByAttribute(&order);
        RefreshDeviceCopy();
        sorted = moved = true;
    }
    if (sorted) BuildAttributeTable();

    if (pAdjacencyOut && !moved) {
        // Faces kept their places; only neighbours out of range change, and the input may be the
        // output array itself.
        for (size_t i = 0; i < (size_t)m_numFaces * 3; ++i) {
            DWORD n = pAdjacencyIn[i];
            pAdjacencyOut[i] = n < m_numFaces ? n : kNoFace;
        }
    } else if (pAdjacencyOut) {
        // The input may be the output array itself.
        std::vector<DWORD> in(pAdjacencyIn, pAdjacencyIn + (size_t)m_numFaces * 3);
        std::vector<DWORD> newIndexOf(m_numFaces);
        for (DWORD f = 0; f < m_numFaces; ++f) newIndexOf[order[f]] = f;
        for (DWORD f = 0; f < m_numFaces; ++f) {
            for (int k = 0; k < 3; ++k) {
                DWORD n = in[(size_t)order[f] * 3 + k];
                pAdjacencyOut[(size_t)f * 3 + k] = n < m_numFaces ? newIndexOf[n] : kNoFace;
            }
        }
    }
    if (pFaceRemap) {
        if (moved)
            std::copy(order.begin(), order.end(), pFaceRemap);
        else
            std::iota(pFaceRemap, pFaceRemap + m_numFaces, 0);
    }
    if (ppVertexRemap) {
        HRESULT hr = D3DXCreateBuffer(m_numVertices * sizeof(DWORD), ppVertexRemap);
        if (FAILED(hr)) return hr;
        DWORD* remap = (DWORD*)(*ppVertexRemap)->GetBufferPointer();
        std::iota(remap, remap + m_numVertices, 0);
    }
    return S_OK;
}

HRESULT Mesh::SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable, DWORD cAttribTableSize) {
    if (!pAttribTable && cAttribTableSize) return D3DERR_INVALIDCALL;
    for (DWORD i = 0; i < cAttribTableSize; ++i) {
        const D3DXATTRIBUTERANGE& r = pAttribTable[i];
        if ((UINT64)r.FaceStart + r.FaceCount > m_numFaces || (UINT64)r.VertexStart + r.VertexCount > m_numVertices)
            return D3DERR_INVALIDCALL;
    }
    m_attributeTable.assign(pAttribTable, pAttribTable + cAttribTableSize);
    return S_OK;
}
