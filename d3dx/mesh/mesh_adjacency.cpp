// ID3DXBaseMesh::GenerateAdjacency (see mesh.h): which face lies across each edge of each face.
// Vertices at the same place (within the epsilon) count as one point, so faces that merely share
// positions, not vertex indices, are still neighbours. Used by the sphere builder and the loaders.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "d3dx/mesh/mesh.h"

using namespace d3dx_internal;

static const DWORD kNoFace = 0xFFFFFFFF;

namespace {

struct CellKey {
    long long x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CellHash {
    size_t operator()(const CellKey& k) const {
        // Unsigned, so large cell numbers wrap instead of overflowing.
        return (size_t)((unsigned long long)k.x * 73856093ULL ^ (unsigned long long)k.y * 19349663ULL ^
                        (unsigned long long)k.z * 83492791ULL);
    }
};

struct EdgeRecord {
    DWORD lo, hi, face, edge;
    bool operator<(const EdgeRecord& o) const {
        if (lo != o.lo) return lo < o.lo;
        if (hi != o.hi) return hi < o.hi;
        return face < o.face;
    }
};

}  // namespace

// The cell a point falls in: epsilon-sized cubes, or with epsilon 0 the exact coordinates
// (+0 and -0 alike), so equal points always share a cell.
static CellKey CellOf(const float p[3], float epsilon) {
    long long c[3];
    for (int a = 0; a < 3; ++a) {
        if (epsilon > 0.0f) {
            double q = std::floor((double)p[a] / epsilon);
            c[a] = std::isfinite(q) ? (long long)std::max(-1e15, std::min(1e15, q)) : 0;
        } else {
            float f = p[a] == 0.0f ? 0.0f : p[a];
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof(bits));
            c[a] = bits;
        }
    }
    return CellKey{c[0], c[1], c[2]};
}

static bool Near(const float p[3], const float q[3], float epsilon) {
    return std::fabs(p[0] - q[0]) <= epsilon && std::fabs(p[1] - q[1]) <= epsilon && std::fabs(p[2] - q[2]) <= epsilon;
}

// rep[v] = the first vertex at v's place. Only the cells around a point are compared: the point's
// own cell with epsilon 0, the 27 around it otherwise.
static std::vector<DWORD> PointRepresentatives(const MeshGeometry& g, float epsilon) {
    std::vector<DWORD> rep(g.numVertices);
    std::unordered_map<CellKey, std::vector<DWORD>, CellHash> cells;
    const int reach = epsilon > 0.0f ? 1 : 0;
    for (DWORD v = 0; v < g.numVertices; ++v) {
        float p[3];
        std::memcpy(p, g.vertices + (size_t)v * g.stride, sizeof(p));
        CellKey home = CellOf(p, epsilon);
        rep[v] = v;
        for (int dx = -reach; dx <= reach && rep[v] == v; ++dx) {
            for (int dy = -reach; dy <= reach && rep[v] == v; ++dy) {
                for (int dz = -reach; dz <= reach && rep[v] == v; ++dz) {
                    auto it = cells.find(CellKey{home.x + dx, home.y + dy, home.z + dz});
                    if (it == cells.end()) continue;
                    for (DWORD other : it->second) {
                        float q[3];
                        std::memcpy(q, g.vertices + (size_t)other * g.stride, sizeof(q));
                        if (Near(p, q, epsilon)) {
                            rep[v] = other;
                            break;
                        }
                    }
                }
            }
        }
        if (rep[v] == v) cells[home].push_back(v);
    }
    return rep;
}

HRESULT Mesh::GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) {
    if (!pAdjacency || !(Epsilon >= 0.0f)) return D3DERR_INVALIDCALL;
    MeshGeometry g = Geometry();
    std::vector<DWORD> rep = PointRepresentatives(g, Epsilon);
    std::vector<EdgeRecord> edges;
    edges.reserve((size_t)m_numFaces * 3);
    for (DWORD f = 0; f < m_numFaces; ++f) {
        for (DWORD k = 0; k < 3; ++k) pAdjacency[(size_t)f * 3 + k] = kNoFace;
        DWORD v[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            v[k] = g.Index(f * 3 + k);
            ok = ok && v[k] < m_numVertices;
        }
        if (!ok) continue;
        for (DWORD k = 0; k < 3; ++k) {
            DWORD a = rep[v[k]], b = rep[v[(k + 1) % 3]];
            if (a == b) continue;  // a collapsed edge has no neighbour
            edges.push_back(EdgeRecord{std::min(a, b), std::max(a, b), f, k});
        }
    }
    std::sort(edges.begin(), edges.end());
    // Faces sharing an edge are paired in face order; a third face on the same edge pairs with a
    // fourth, as a non-manifold edge has no single right answer.
    for (size_t i = 0; i + 1 < edges.size();) {
        const EdgeRecord& a = edges[i];
        const EdgeRecord& b = edges[i + 1];
        if (a.lo == b.lo && a.hi == b.hi && a.face != b.face) {
            pAdjacency[(size_t)a.face * 3 + a.edge] = b.face;
            pAdjacency[(size_t)b.face * 3 + b.edge] = a.face;
            i += 2;
        } else {
            ++i;
        }
    }
    return S_OK;
}
