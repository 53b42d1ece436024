// D3DXIntersect and D3DXIntersectTri. A mesh answers from its search tree (mesh.h), or, while a
// write lock on its vertices or indices is open, with a plain loop over its faces. Both paths
// share one triangle test and one tie rule (lowest face index at equal distance), so they report
// the same hit. Only meshes made by this layer can be searched (D3DERR_INVALIDCALL otherwise).
#include <vector>

#include "d3dx/mesh/intersect_tri.h"
#include "d3dx/mesh/mesh.h"

using namespace d3dx_internal;

// The plain loop: every face in order, nearest kept (first one wins a tie).
static bool NearestByLoop(const MeshGeometry& g, const float o[3], const float d[3], RayHit* hit) {
    bool found = false;
    for (DWORD f = 0; f < g.numFaces; ++f) {
        float p[3][3];
        // Bvh::Build skips the same faces, so a face without usable corners is ignored on either
        // path.
        if (!g.Corners(f, p)) continue;
        // The edges are formed by the same subtractions as in Bvh::Build, so RayTriangle gets
        // matching inputs whichever path runs.
        float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        float t, u, v;
        if (!RayTriangle(o, d, p[0], e1, e2, &t, &u, &v)) continue;
        // Using >= rather than > keeps the earlier, lower-numbered face on a tie. Testing found
        // first avoids comparing against a distance not yet set by a hit.
        if (found && t >= hit->dist) continue;
        *hit = RayHit{f, u, v, t};
        found = true;
    }
    return found;
}

// Faces are visited in ascending order, so the list needs no sort to match the one Bvh::All
// returns.
static void AllByLoop(const MeshGeometry& g, const float o[3], const float d[3], std::vector<RayHit>* hits) {
    hits->clear();
    for (DWORD f = 0; f < g.numFaces; ++f) {
        float p[3][3];
        if (!g.Corners(f, p)) continue;
        float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        RayHit h;
        if (RayTriangle(o, d, p[0], e1, e2, &h.dist, &h.u, &h.v)) {
            h.face = f;
            hits->push_back(h);
        }
    }
}

static HRESULT Search(ID3DXBaseMesh* pMesh, const float o[3], const float d[3], bool wantAll, bool* found,
                      RayHit* nearest, std::vector<RayHit>* all) {
    Mesh* mesh = nullptr;
    // Asking for a private interface ID is how a mesh of this layer is told apart from other
    // implementations, and it yields the concrete Mesh pointer. Success also takes a reference.
    if (FAILED(pMesh->QueryInterface(kIID_KestraneMeshImpl, (void**)&mesh))) return D3DERR_INVALIDCALL;
    const Bvh* tree = mesh->SearchTree();
    if (tree) {
        *found = tree->Nearest(o, d, nearest);
        // This is a second walk of the tree: Nearest shrinks its distance limit as it finds hits,
        // so it cannot collect the farther ones.
        if (wantAll) tree->All(o, d, all);
    } else {
        MeshGeometry g = mesh->Geometry();
        *found = NearestByLoop(g, o, d, nearest);
        if (wantAll) AllByLoop(g, o, d, all);
    }
    // Balances the reference from QueryInterface. Any early return added above must release it
    // too, and the tree and geometry are not used past this point.
    mesh->Release();
    return S_OK;
}

HRESULT WINAPI D3DXIntersect(LPD3DXBASEMESH pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir,
                             BOOL* pHit, DWORD* pFaceIndex, FLOAT* pU, FLOAT* pV, FLOAT* pDist,
                             LPD3DXBUFFER* ppAllHits, DWORD* pCountOfHits) {
    // These outputs are reset before the arguments are checked, so they hold defined values even
    // when the call fails early.
    if (pHit) *pHit = FALSE;
    if (ppAllHits) *ppAllHits = nullptr;
    if (pCountOfHits) *pCountOfHits = 0;
    if (!pMesh || !pRayPos || !pRayDir) return D3DERR_INVALIDCALL;

    const float o[3] = {pRayPos->x, pRayPos->y, pRayPos->z};
    const float d[3] = {pRayDir->x, pRayDir->y, pRayDir->z};
    // Asking for either the count or the buffer requires the full list; otherwise the extra search
    // is skipped.
    bool wantAll = ppAllHits || pCountOfHits;
    bool found = false;
    RayHit nearest = RayHit();
    std::vector<RayHit> all;
    HRESULT hr = Search(pMesh, o, d, wantAll, &found, &nearest, &all);
    if (FAILED(hr)) return hr;

    if (pHit) *pHit = found ? TRUE : FALSE;
    // On a miss the face index, u, v and distance are left as the caller had them, so pHit must be
    // consulted first.
    if (found) {
        if (pFaceIndex) *pFaceIndex = nearest.face;
        if (pU) *pU = nearest.u;
        if (pV) *pV = nearest.v;
        if (pDist) *pDist = nearest.dist;
    }
    if (pCountOfHits) *pCountOfHits = (DWORD)all.size();
    // With no hits the buffer pointer stays null and the call still succeeds. Otherwise the caller
    // receives the buffer and has to release it.
    if (ppAllHits && !all.empty()) {
        hr = D3DXCreateBuffer((DWORD)(all.size() * sizeof(D3DXINTERSECTINFO)), ppAllHits);
        if (FAILED(hr)) return hr;
        D3DXINTERSECTINFO* out = (D3DXINTERSECTINFO*)(*ppAllHits)->GetBufferPointer();
        // Entries follow face order, not distance, so the first one need not be the nearest hit.
        for (size_t i = 0; i < all.size(); ++i) out[i] = D3DXINTERSECTINFO{all[i].face, all[i].u, all[i].v, all[i].dist};
    }
    return S_OK;
}

// Tests a single triangle with the same RayTriangle call the mesh searches use. The optional
// outputs are written only on a hit.
BOOL WINAPI D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, FLOAT* pU, FLOAT* pV,
                             FLOAT* pDist) {
    if (!p0 || !p1 || !p2 || !pRayPos || !pRayDir) return FALSE;
    const float a[3] = {p0->x, p0->y, p0->z};
    // RayTriangle takes one corner and the two edges leaving it, so p1 and p2 are made relative to
    // p0.
    const float e1[3] = {p1->x - p0->x, p1->y - p0->y, p1->z - p0->z};
    const float e2[3] = {p2->x - p0->x, p2->y - p0->y, p2->z - p0->z};
    const float o[3] = {pRayPos->x, pRayPos->y, pRayPos->z};
    const float d[3] = {pRayDir->x, pRayDir->y, pRayDir->z};
    float t, u, v;
    if (!RayTriangle(o, d, a, e1, e2, &t, &u, &v)) return FALSE;
    if (pU) *pU = u;
    if (pV) *pV = v;
    if (pDist) *pDist = t;
    return TRUE;
}
