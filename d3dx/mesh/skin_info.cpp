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

// One bone's pull on one vertex.
struct Influence {
    DWORD bone;
    FLOAT weight;
};

class SkinInfo : public RefCounted<ID3DXSkinInfo> {
public:
    SkinInfo(DWORD numVertices, DWORD fvf, DWORD numBones)
        : m_numVertices(numVertices), m_fvf(fvf), m_layout(DescribeFvf(fvf)), m_bones(numBones) {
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
    void GatherInfluences();

    DWORD m_numVertices;
    DWORD m_fvf;
    FvfLayout m_layout;  // of m_fvf
    std::vector<Bone> m_bones;
    // The bones' influences regrouped by vertex for skinning, which walks the vertices in order:
    // vertex v's are m_influences[m_vertexStart[v] .. m_vertexStart[v + 1]), in bone order.
    // Gathered again at the first skinning after an influence changed.
    bool m_influencesStale = true;
    std::vector<DWORD> m_vertexStart;
    std::vector<Influence> m_influences;
    std::vector<BYTE> m_sourceCopy;  // the untouched source when skinning in place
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
    m_influencesStale = true;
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
    m_layout = l;
    return S_OK;
}

void SkinInfo::GatherInfluences() {
    m_vertexStart.assign((size_t)m_numVertices + 1, 0);
    for (const Bone& b : m_bones)
        for (DWORD v : b.vertices) ++m_vertexStart[(size_t)v + 1];
    for (DWORD v = 0; v < m_numVertices; ++v) m_vertexStart[(size_t)v + 1] += m_vertexStart[v];
    m_influences.resize(m_vertexStart[m_numVertices]);
    std::vector<DWORD> next(m_vertexStart.begin(), m_vertexStart.end() - 1);
    for (size_t b = 0; b < m_bones.size(); ++b) {
        const Bone& bone = m_bones[b];
        for (size_t i = 0; i < bone.vertices.size(); ++i)
            m_influences[next[bone.vertices[i]]++] = Influence{(DWORD)b, bone.weights[i]};
    }
    m_influencesStale = false;
}

// Every vertex is first copied whole (texture coordinates, colours, and the vertices no bone
// moves). Each influenced vertex then gets sum(weight * position * bone) and its normal
// sum(weight * normal * inverse-transpose of the bone, or the bone itself when none is given),
// scaled back to unit length since scaled bones and partial weights shorten or stretch it.
// Weights are used as given, not normalized. Bones are affine: no divide by w, so a zeroed bone
// matrix collapses vertices instead of producing NaNs.
// The game skins the chest at every draw, so this runs vertex by vertex over influences gathered
// once, in one pass and without allocating; each vertex still sums its bones in bone order.
HRESULT SkinInfo::UpdateSkinnedMesh(const D3DXMATRIX* pBoneTransforms, const D3DXMATRIX* pBoneInvTransposeTransforms,
                                    LPCVOID pVerticesSrc, PVOID pVerticesDst) {
    if (!pBoneTransforms || !pVerticesSrc || !pVerticesDst) return D3DERR_INVALIDCALL;
    if (!m_layout.valid || m_layout.positionBytes == 0) return D3DERR_INVALIDCALL;
    const size_t stride = m_layout.size;
    const size_t bytes = (size_t)m_numVertices * stride;
    const BYTE* src = (const BYTE*)pVerticesSrc;
    BYTE* dst = (BYTE*)pVerticesDst;
    if (src == dst) {  // in place: blend from an untouched copy
        m_sourceCopy.assign(src, src + bytes);
        src = m_sourceCopy.data();
    } else {
        std::memmove(dst, src, bytes);
    }
    if (m_influencesStale) GatherInfluences();

    const bool hasNormal = m_layout.normal != kFvfAbsent;
    const D3DXMATRIX* normalBones = pBoneInvTransposeTransforms ? pBoneInvTransposeTransforms : pBoneTransforms;
    const Influence* influences = m_influences.data();
    for (DWORD v = 0; v < m_numVertices; ++v) {
        const DWORD first = m_vertexStart[v], last = m_vertexStart[(size_t)v + 1];
        if (first == last) continue;
        const BYTE* from = src + v * stride;
        BYTE* to = dst + v * stride;
        FLOAT p[3];
        std::memcpy(p, from, sizeof p);
        FLOAT x = 0.0f, y = 0.0f, z = 0.0f;
        for (DWORD i = first; i < last; ++i) {
            const D3DXMATRIX& m = pBoneTransforms[influences[i].bone];
            const FLOAT w = influences[i].weight;
            x += (p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41) * w;
            y += (p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42) * w;
            z += (p[0] * m._13 + p[1] * m._23 + p[2] * m._33 + m._43) * w;
        }
        const FLOAT position[3] = {x, y, z};
        std::memcpy(to, position, sizeof position);
        if (!hasNormal) continue;
        FLOAT n[3];
        std::memcpy(n, from + m_layout.normal, sizeof n);
        D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
        for (DWORD i = first; i < last; ++i) {
            const D3DXMATRIX& m = normalBones[influences[i].bone];
            const FLOAT w = influences[i].weight;
            sum.x += (n[0] * m._11 + n[1] * m._21 + n[2] * m._31) * w;
            sum.y += (n[0] * m._12 + n[1] * m._22 + n[2] * m._32) * w;
            sum.z += (n[0] * m._13 + n[1] * m._23 + n[2] * m._33) * w;
        }
        D3DXVec3Normalize(&sum, &sum);
        std::memcpy(to + m_layout.normal, &sum, sizeof(FLOAT) * 3);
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
