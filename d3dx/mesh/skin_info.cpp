// ID3DXSkinInfo: per-bone names, offset matrices and vertex influences, and the software skinning
// that the world objects run every draw (source mesh in bind pose -> working mesh in the pose).
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "d3dx/d3dx9mesh.h"
#include "d3dx/mesh/fvf.h"
#include "d3dx/object.h"

using namespace d3dx_internal;

namespace {

struct Bone {
    bool named = false;
    std::string name;
    D3DXMATRIX offset;
    std::vector<DWORD> vertices;
    std::vector<FLOAT> weights;
};

class SkinInfo : public RefCounted<ID3DXSkinInfo> {
public:
    SkinInfo(DWORD numVertices, DWORD fvf, DWORD numBones) : m_numVertices(numVertices), m_fvf(fvf), m_bones(numBones) {
        for (Bone& b : m_bones) D3DXMatrixIdentity(&b.offset);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXSkinInfo};
        return Answer(riid, object, iids, 2);
    }

    HRESULT STDMETHODCALLTYPE SetBoneInfluence(DWORD bone, DWORD numInfluences, const DWORD* vertices,
                                               const FLOAT* weights) override;
    DWORD STDMETHODCALLTYPE GetNumBoneInfluences(DWORD bone) override {
        return bone < m_bones.size() ? (DWORD)m_bones[bone].vertices.size() : 0;
    }
    HRESULT STDMETHODCALLTYPE GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) override;
    HRESULT STDMETHODCALLTYPE GetMaxVertexInfluences(DWORD* maxVertexInfluences) override;
    DWORD STDMETHODCALLTYPE GetNumBones() override { return (DWORD)m_bones.size(); }
    HRESULT STDMETHODCALLTYPE SetBoneName(DWORD bone, LPCSTR pName) override;
    LPCSTR STDMETHODCALLTYPE GetBoneName(DWORD bone) override {
        return bone < m_bones.size() && m_bones[bone].named ? m_bones[bone].name.c_str() : nullptr;
    }
    HRESULT STDMETHODCALLTYPE SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* pBoneTransform) override;
    LPD3DXMATRIX STDMETHODCALLTYPE GetBoneOffsetMatrix(DWORD bone) override {
        return bone < m_bones.size() ? &m_bones[bone].offset : nullptr;
    }
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) override;
    DWORD STDMETHODCALLTYPE GetFVF() override { return m_fvf; }
    HRESULT STDMETHODCALLTYPE UpdateSkinnedMesh(const D3DXMATRIX* pBoneTransforms,
                                                const D3DXMATRIX* pBoneInvTransposeTransforms, LPCVOID pVerticesSrc,
                                                PVOID pVerticesDst) override;

private:
    DWORD m_numVertices;
    DWORD m_fvf;
    std::vector<Bone> m_bones;
};

// Indices are checked here, once, so skinning never writes past the vertex buffer even when the
// influences came from a damaged file.
HRESULT SkinInfo::SetBoneInfluence(DWORD bone, DWORD numInfluences, const DWORD* vertices, const FLOAT* weights) {
    if (bone >= m_bones.size()) return D3DERR_INVALIDCALL;
    if (numInfluences && (!vertices || !weights)) return D3DERR_INVALIDCALL;
    for (DWORD i = 0; i < numInfluences; ++i)
        if (vertices[i] >= m_numVertices) return D3DERR_INVALIDCALL;
    m_bones[bone].vertices.assign(vertices, vertices + numInfluences);
    m_bones[bone].weights.assign(weights, weights + numInfluences);
    return S_OK;
}

HRESULT SkinInfo::GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) {
    if (bone >= m_bones.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
    const Bone& b = m_bones[bone];
    if (!b.vertices.empty()) {
        std::memcpy(vertices, b.vertices.data(), b.vertices.size() * sizeof(DWORD));
        std::memcpy(weights, b.weights.data(), b.weights.size() * sizeof(FLOAT));
    }
    return S_OK;
}

HRESULT SkinInfo::GetMaxVertexInfluences(DWORD* maxVertexInfluences) {
    if (!maxVertexInfluences) return D3DERR_INVALIDCALL;
    std::vector<DWORD> counts(m_numVertices, 0);
    DWORD most = 0;
    for (const Bone& b : m_bones)
        for (DWORD v : b.vertices)
            if (++counts[v] > most) most = counts[v];
    *maxVertexInfluences = most;
    return S_OK;
}

HRESULT SkinInfo::SetBoneName(DWORD bone, LPCSTR pName) {
    if (bone >= m_bones.size() || !pName) return D3DERR_INVALIDCALL;
    m_bones[bone].name = pName;
    m_bones[bone].named = true;
    return S_OK;
}

HRESULT SkinInfo::SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* pBoneTransform) {
    if (bone >= m_bones.size() || !pBoneTransform) return D3DERR_INVALIDCALL;
    m_bones[bone].offset = *pBoneTransform;
    return S_OK;
}

HRESULT SkinInfo::SetFVF(DWORD FVF) {
    FvfLayout l = DescribeFvf(FVF);
    if (!l.valid || l.positionBytes == 0) return D3DERR_INVALIDCALL;
    m_fvf = FVF;
    return S_OK;
}

// Every vertex is first copied whole (texture coordinates, colours, and the vertices no bone
// moves). Each influenced vertex then gets sum(weight * position * bone) and its normal
// sum(weight * normal * inverse-transpose of the bone, or the bone itself when none is given),
// scaled back to unit length since scaled bones and partial weights shorten or stretch it.
// Weights are used as given, not normalized.
HRESULT SkinInfo::UpdateSkinnedMesh(const D3DXMATRIX* pBoneTransforms, const D3DXMATRIX* pBoneInvTransposeTransforms,
                                    LPCVOID pVerticesSrc, PVOID pVerticesDst) {
    if (!pBoneTransforms || !pVerticesSrc || !pVerticesDst) return D3DERR_INVALIDCALL;
    FvfLayout layout = DescribeFvf(m_fvf);
    if (!layout.valid || layout.positionBytes == 0) return D3DERR_INVALIDCALL;
    size_t bytes = (size_t)m_numVertices * layout.size;
    const BYTE* src = (const BYTE*)pVerticesSrc;
    BYTE* dst = (BYTE*)pVerticesDst;
    std::vector<BYTE> copy;
    if (src == dst) {  // in place: blend from an untouched copy
        copy.assign(src, src + bytes);
        src = copy.data();
    } else {
        std::memmove(dst, src, bytes);
    }

    std::vector<D3DXVECTOR3> positions(m_numVertices, D3DXVECTOR3(0, 0, 0));
    std::vector<D3DXVECTOR3> normals(m_numVertices, D3DXVECTOR3(0, 0, 0));
    std::vector<bool> moved(m_numVertices, false);
    bool hasNormal = layout.normal != kFvfAbsent;
    for (size_t b = 0; b < m_bones.size(); ++b) {
        const Bone& bone = m_bones[b];
        const D3DXMATRIX& m = pBoneTransforms[b];
        const D3DXMATRIX& n = pBoneInvTransposeTransforms ? pBoneInvTransposeTransforms[b] : m;
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            DWORD v = bone.vertices[i];
            FLOAT w = bone.weights[i];
            const BYTE* vertex = src + (size_t)v * layout.size;
            D3DXVECTOR3 p((const FLOAT*)vertex), out;
            // Bones are affine: no divide by w, so a zeroed bone matrix collapses vertices
            // instead of producing NaNs.
            D3DXVec3TransformNormal(&out, &p, &m);
            positions[v] += (out + D3DXVECTOR3(m._41, m._42, m._43)) * w;
            if (hasNormal) {
                D3DXVECTOR3 normal((const FLOAT*)(vertex + layout.normal));
                normals[v] += *D3DXVec3TransformNormal(&out, &normal, &n) * w;
            }
            moved[v] = true;
        }
    }
    for (DWORD v = 0; v < m_numVertices; ++v) {
        if (!moved[v]) continue;
        BYTE* vertex = dst + (size_t)v * layout.size;
        std::memcpy(vertex, &positions[v], sizeof(FLOAT) * 3);
        if (hasNormal) {
            D3DXVec3Normalize(&normals[v], &normals[v]);
            std::memcpy(vertex + layout.normal, &normals[v], sizeof(FLOAT) * 3);
        }
    }
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXCreateSkinInfoFVF(DWORD NumVertices, DWORD FVF, DWORD NumBones, LPD3DXSKININFO* ppSkinInfo) {
    if (!ppSkinInfo) return D3DERR_INVALIDCALL;
    *ppSkinInfo = nullptr;
    FvfLayout l = DescribeFvf(FVF);
    if (!l.valid || l.positionBytes == 0) return D3DERR_INVALIDCALL;
    // A bone record is small, but a damaged count must not reserve gigabytes.
    if (NumBones > 0x100000 || NumVertices > 0x10000000) return D3DERR_INVALIDCALL;
    try {
        *ppSkinInfo = new SkinInfo(NumVertices, FVF, NumBones);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
