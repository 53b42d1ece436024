// Scene meshes into D3DX objects: the vertex, index and attribute buffers of an ID3DXMesh (from
// one scene mesh or from several placed by their frames), adjacency, skin information and the
// material and effect-instance buffers.
#include <algorithm>
#include <cstring>

#include "d3dx/load/load_local.h"
#include "d3dx/release.h"
#include "d3dx/xfile/flat_table.h"
#include "d3dx/xfile/kept.h"

namespace {

const DWORD kNoNeighbour = 0xffffffffu;

D3DMATERIAL9 ToD3DMaterial(const XFileMaterial& m) {
    D3DMATERIAL9 out;
    std::memset(&out, 0, sizeof(out));
    out.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
    out.Specular = {m.specular[0], m.specular[1], m.specular[2], 0.0f};
    out.Power = m.power;
    if (m.synthesized) return out;  // the stand-in material: every alpha 0, as Wine's D3DX gives it
    // The .x Material has no ambient colour; D3DX leaves it opaque black and games copy the
    // diffuse in. Its RGB-only colours get alpha 1, as the platform's D3DX gives them.
    out.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    out.Specular.a = 1.0f;
    out.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1.0f};
    return out;
}

}  // namespace

XFileMaterial DefaultXMaterial() {
    XFileMaterial m;
    for (int i = 0; i < 3; ++i) {
        m.diffuse[i] = 0.5f;
        m.specular[i] = 0.5f;
        m.emissive[i] = 0.0f;
    }
    m.diffuse[3] = 0.0f;
    m.power = 0;
    m.hasTexture = false;
    m.synthesized = true;
    return m;
}

namespace {

// Byte offsets of the parts of one vertex in an FVF built by XMeshFVF.
struct VertexLayout {
    UINT stride, normal, diffuse, uv;  // 0 for an absent part (position is always at 0)
};

VertexLayout LayoutOf(DWORD fvf) {
    VertexLayout l = {12, 0, 0, 0};
    if (fvf & D3DFVF_NORMAL) { l.normal = l.stride; l.stride += 12; }
    if (fvf & D3DFVF_DIFFUSE) { l.diffuse = l.stride; l.stride += 4; }
    if (fvf & D3DFVF_TEX1) { l.uv = l.stride; l.stride += 8; }
    return l;
}

void WriteVertices(const XMeshPart& part, const VertexLayout& l, std::uint8_t* dst) {
    const XFileMesh& m = *part.mesh;
    D3DXMATRIX normalMatrix;
    if (part.transform) {
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, part.transform))
            D3DXMatrixTranspose(&normalMatrix, &inverse);
        else
            normalMatrix = *part.transform;
    }
    for (std::size_t v = 0; v < m.VertexCount(); ++v, dst += l.stride) {
        D3DXVECTOR3 p(m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]);
        if (part.transform) D3DXVec3TransformCoord(&p, &p, part.transform);
        std::memcpy(dst, &p, 12);
        if (l.normal) {
            D3DXVECTOR3 n(0, 0, 0);
            if (!m.normals.empty()) n = D3DXVECTOR3(m.normals[v * 3], m.normals[v * 3 + 1], m.normals[v * 3 + 2]);
            if (part.transform && !m.normals.empty()) {
                D3DXVec3TransformNormal(&n, &n, &normalMatrix);
                D3DXVec3Normalize(&n, &n);
            }
            std::memcpy(dst + l.normal, &n, 12);
        }
        if (l.diffuse) {
            DWORD c = m.colors.empty() ? 0xffffffffu : m.colors[v];
            std::memcpy(dst + l.diffuse, &c, 4);
        }
        if (l.uv) {
            float uv[2] = {0, 0};
            if (!m.texcoords.empty()) std::memcpy(uv, &m.texcoords[v * 2], 8);
            std::memcpy(dst + l.uv, uv, 8);
        }
    }
}

// What building one mesh needs only while it runs, kept between meshes and loads.
struct BuildWork {
    std::vector<DWORD> indices;          // the mesh's faces, 3 per face, in file order
    std::vector<DWORD> attributes;       // per face
    std::vector<std::uint32_t> places;   // hash slots: a vertex standing for one position, or kEmptySlot
    std::vector<std::uint32_t> pointRep; // per vertex: the first vertex at its position
    XFlatTable edges;                    // edge by its two points -> face edge waiting for a partner
    std::vector<DWORD> adjacency;        // per face edge, in file order
    void Trim() {
        TrimKept(indices);
        TrimKept(attributes);
        TrimKept(places);
        TrimKept(pointRep);
        edges.Trim(kKeptBytesLimit);
        TrimKept(adjacency);
    }
};
Kept<BuildWork> g_keptBuildWork;

const std::uint32_t kEmptySlot = 0xffffffffu;

// A vertex's position as compared for adjacency: bit for bit, with -0 (which exporters write)
// made 0 first, since it is the same place.
void PlaceOf(const std::uint8_t* vertex, std::uint32_t bits[3]) {
    float p[3];
    std::memcpy(p, vertex, sizeof(p));
    for (int i = 0; i < 3; ++i) {
        if (p[i] == 0.0f) p[i] = 0.0f;
        std::memcpy(&bits[i], &p[i], sizeof(bits[i]));
    }
}

// The first vertex (in order) at each vertex's position, so that split vertices still join
// their faces. One open-addressed table of vertex numbers: no allocation per position.
void FindPointReps(const std::uint8_t* vertices, UINT stride, std::size_t count, BuildWork& w) {
    std::size_t size = 16;
    while (size < count * 2) size *= 2;
    std::size_t mask = size - 1;
    w.places.assign(size, kEmptySlot);
    w.pointRep.resize(count);
    for (std::size_t v = 0; v < count; ++v) {
        std::uint32_t bits[3];
        PlaceOf(vertices + v * stride, bits);
        std::uint64_t h = (static_cast<std::uint64_t>(bits[0]) * 0x9E3779B97F4A7C15ull) ^
                          (static_cast<std::uint64_t>(bits[1]) * 0xC2B2AE3D27D4EB4Full) ^
                          (static_cast<std::uint64_t>(bits[2]) * 0x165667B19E3779F9ull);
        h ^= h >> 31;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        for (;; i = (i + 1) & mask) {
            std::uint32_t other = w.places[i];
            if (other == kEmptySlot) {
                w.places[i] = static_cast<std::uint32_t>(v);
                w.pointRep[v] = static_cast<std::uint32_t>(v);
                break;
            }
            std::uint32_t otherBits[3];
            PlaceOf(vertices + static_cast<std::size_t>(other) * stride, otherBits);
            if (std::memcmp(bits, otherBits, sizeof(bits)) == 0) {
                w.pointRep[v] = other;
                break;
            }
        }
    }
}

// Neighbour of each face edge across vertices at exactly the same position, as D3DX reports for
// a freshly loaded mesh. Faces sharing an edge are paired in the order of their edges (face * 3
// + edge): the first with the second, the third with the fourth, so a third face on the same edge
// stays unpaired unless a fourth comes; two edges of one face are never paired with each other.
void ComputeAdjacency(const std::uint8_t* vertices, UINT stride, std::size_t vertexCount, BuildWork& w) {
    FindPointReps(vertices, stride, vertexCount, w);
    std::size_t faces = w.indices.size() / 3;
    w.adjacency.assign(faces * 3, kNoNeighbour);
    w.edges.Reset(faces * 3 / 2);
    for (std::size_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            std::uint32_t a = w.pointRep[w.indices[f * 3 + e]], b = w.pointRep[w.indices[f * 3 + (e + 1) % 3]];
            if (a == b) continue;
            if (a > b) std::swap(a, b);
            std::uint32_t slot = static_cast<std::uint32_t>(f * 3 + e);
            bool first;
            std::uint32_t& waiting = w.edges.Find((static_cast<std::uint64_t>(a) << 32) | b, slot, first);
            if (first) continue;
            if (waiting == kNoNeighbour) {
                waiting = slot;
                continue;
            }
            std::uint32_t other = waiting;
            waiting = kNoNeighbour;
            if (other / 3 == slot / 3) continue;
            w.adjacency[other] = slot / 3;
            w.adjacency[slot] = other / 3;
        }
    }
}

}  // namespace

DWORD XMeshFVF(const XFileMesh& mesh) {
    DWORD fvf = D3DFVF_XYZ;
    if (!mesh.normals.empty()) fvf |= D3DFVF_NORMAL;
    if (!mesh.colors.empty()) fvf |= D3DFVF_DIFFUSE;
    if (!mesh.texcoords.empty()) fvf |= D3DFVF_TEX1;
    return fvf;
}

HRESULT BuildD3DXMesh(const std::vector<XMeshPart>& parts, DWORD options, LPDIRECT3DDEVICE9 device,
                      XBuiltMesh& out) {
    out.mesh = nullptr;
    DWORD fvf = D3DFVF_XYZ;
    std::size_t vertexCount = 0, faceCount = 0;
    bool anyMaterials = false;
    for (const XMeshPart& p : parts) {
        fvf |= XMeshFVF(*p.mesh);
        vertexCount += p.mesh->VertexCount();
        faceCount += p.mesh->TriangleCount();
        anyMaterials = anyMaterials || !p.mesh->materials.empty();
    }
    if (faceCount == 0 || vertexCount == 0) {
        SetXFileError("the file holds no triangles");
        return E_FAIL;
    }
    if (vertexCount > 0xffffu) options |= D3DXMESH_32BIT;
    HRESULT hr = D3DXCreateMeshFVF(static_cast<DWORD>(faceCount), static_cast<DWORD>(vertexCount), options, fvf,
                                   device, &out.mesh);
    if (FAILED(hr)) {
        SetXFileError("could not create the mesh");
        return hr;
    }
    VertexLayout layout = LayoutOf(fvf);
    KeptLease<BuildWork> work(g_keptBuildWork);
    BuildWork& w = *work;
    w.indices.clear();
    w.attributes.clear();
    w.indices.reserve(faceCount * 3);
    w.attributes.reserve(faceCount);
    out.materials.clear();
    void* vb = nullptr;
    out.mesh->LockVertexBuffer(0, &vb);
    const std::uint8_t* vertices = static_cast<const std::uint8_t*>(vb);
    std::uint8_t* dst = static_cast<std::uint8_t*>(vb);
    DWORD base = 0;
    for (const XMeshPart& p : parts) {
        const XFileMesh& m = *p.mesh;
        WriteVertices(p, layout, dst);
        dst += m.VertexCount() * layout.stride;
        DWORD firstMaterial = static_cast<DWORD>(out.materials.size());
        for (std::uint32_t i : m.indices) w.indices.push_back(base + i);
        for (std::uint32_t a : m.attributes) w.attributes.push_back(firstMaterial + a);
        if (!m.materials.empty())
            out.materials.insert(out.materials.end(), m.materials.begin(), m.materials.end());
        else if (anyMaterials)
            out.materials.push_back(DefaultXMaterial());  // so this part does not borrow another's
        base += static_cast<DWORD>(m.VertexCount());
    }
    // The positions as written (placed by their frames) decide which faces touch.
    ComputeAdjacency(vertices, layout.stride, vertexCount, w);
    out.mesh->UnlockVertexBuffer();

    void* ib = nullptr;
    out.mesh->LockIndexBuffer(0, &ib);
    if (options & D3DXMESH_32BIT) {
        std::memcpy(ib, w.indices.data(), w.indices.size() * sizeof(DWORD));
    } else {
        WORD* to = static_cast<WORD*>(ib);
        for (std::size_t i = 0; i < w.indices.size(); ++i) to[i] = static_cast<WORD>(w.indices[i]);
    }
    out.mesh->UnlockIndexBuffer();
    DWORD* attr = nullptr;
    out.mesh->LockAttributeBuffer(0, &attr);
    std::memcpy(attr, w.attributes.data(), w.attributes.size() * sizeof(DWORD));
    out.mesh->UnlockAttributeBuffer();

    out.adjacency.resize(w.adjacency.size());
    hr = out.mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, w.adjacency.data(), out.adjacency.data(), nullptr, nullptr);
    if (FAILED(hr)) {
        ReleaseAndClear(out.mesh);
        SetXFileError("could not sort the mesh's faces by material");
        return hr;
    }
    return S_OK;
}

HRESULT BuildSkinInfo(const XFileMesh& mesh, DWORD fvf, LPD3DXSKININFO* skin) {
    *skin = nullptr;
    HRESULT hr = D3DXCreateSkinInfoFVF(static_cast<DWORD>(mesh.VertexCount()), fvf,
                                       static_cast<DWORD>(mesh.bones.size()), skin);
    if (FAILED(hr)) {
        SetXFileError("could not create the skin information");
        return hr;
    }
    for (std::size_t b = 0; b < mesh.bones.size(); ++b) {
        const XFileBone& bone = mesh.bones[b];
        DWORD index = static_cast<DWORD>(b);
        D3DXMATRIX offset;
        std::memcpy(offset.m, bone.offset, sizeof(bone.offset));
        std::vector<DWORD> vertices(bone.vertices.begin(), bone.vertices.end());
        if (FAILED(hr = (*skin)->SetBoneName(index, bone.name.c_str())) ||
            FAILED(hr = (*skin)->SetBoneOffsetMatrix(index, &offset)) ||
            FAILED(hr = (*skin)->SetBoneInfluence(index, static_cast<DWORD>(vertices.size()), vertices.data(),
                                                  bone.weights.data()))) {
            ReleaseAndClear(*skin);
            SetXFileError("could not fill the skin information");
            return hr;
        }
    }
    return S_OK;
}

void PackMaterials(const std::vector<XFileMaterial>& materials, std::vector<std::uint8_t>& block) {
    std::size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const XFileMaterial& m : materials)
        if (m.hasTexture) size += m.texture.size() + 1;
    block.assign(size, 0);
    if (materials.empty()) return;
    D3DXMATERIAL* records = reinterpret_cast<D3DXMATERIAL*>(block.data());
    char* names = reinterpret_cast<char*>(block.data() + materials.size() * sizeof(D3DXMATERIAL));
    for (std::size_t i = 0; i < materials.size(); ++i) {
        records[i].MatD3D = ToD3DMaterial(materials[i]);
        records[i].pTextureFilename = nullptr;
        if (!materials[i].hasTexture) continue;
        std::memcpy(names, materials[i].texture.c_str(), materials[i].texture.size() + 1);
        records[i].pTextureFilename = names;
        names += materials[i].texture.size() + 1;
    }
}

HRESULT CreateMaterialBuffer(const std::vector<XFileMaterial>& materials, LPD3DXBUFFER* buffer) {
    *buffer = nullptr;
    std::size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const XFileMaterial& m : materials)
        if (m.hasTexture) size += m.texture.size() + 1;
    // D3DX hands back a buffer even for no materials; keep it non-empty so the pointer is valid.
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(size ? size : 1), buffer);
    if (FAILED(hr)) return hr;
    std::vector<std::uint8_t> block;
    PackMaterials(materials, block);
    // The names must point into the buffer itself, not into the temporary block.
    std::uint8_t* dst = static_cast<std::uint8_t*>((*buffer)->GetBufferPointer());
    if (!block.empty()) std::memcpy(dst, block.data(), block.size());
    D3DXMATERIAL* records = reinterpret_cast<D3DXMATERIAL*>(dst);
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (!records[i].pTextureFilename) continue;
        std::ptrdiff_t offset = reinterpret_cast<std::uint8_t*>(records[i].pTextureFilename) - block.data();
        records[i].pTextureFilename = reinterpret_cast<char*>(dst + offset);
    }
    return S_OK;
}

HRESULT CreateEffectInstanceBuffer(std::size_t count, LPD3DXBUFFER* buffer) {
    *buffer = nullptr;
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(count ? count * sizeof(D3DXEFFECTINSTANCE) : 1), buffer);
    if (FAILED(hr)) return hr;
    std::memset((*buffer)->GetBufferPointer(), 0, (*buffer)->GetBufferSize());
    return S_OK;
}
