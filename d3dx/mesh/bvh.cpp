// Bounding-volume hierarchy (see bvh.h): median splits along the longest axis of the triangle
// centres, a few triangles per leaf, nearest-child-first traversal with a shrinking distance limit.
#include "d3dx/mesh/bvh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "d3dx/mesh/intersect_tri.h"

using namespace d3dx_internal;

static const uint32_t kLeafTriangles = 4;
static const int kMaxDepth = 48;  // the traversal stack below holds one entry per level plus one
static const int kStackSize = 64;

struct Bvh::Ray {
    float o[3], d[3], inv[3];

    Ray(const float origin[3], const float dir[3]) {
        for (int a = 0; a < 3; ++a) {
            o[a] = origin[a];
            d[a] = dir[a];
            // A huge finite stand-in for 1/0 keeps the slab test free of 0 * inf.
            inv[a] = dir[a] != 0.0f ? 1.0f / dir[a] : 1e30f;
        }
    }

    // Distance at which the ray enters the box, if it does so within [0, limit].
    bool Enters(const float lo[3], const float hi[3], float limit, float* enter) const {
        float t0 = 0.0f, t1 = limit;
        for (int a = 0; a < 3; ++a) {
            float n = (lo[a] - o[a]) * inv[a];
            float f = (hi[a] - o[a]) * inv[a];
            if (n > f) std::swap(n, f);
            t0 = n > t0 ? n : t0;
            t1 = f < t1 ? f : t1;
        }
        *enter = t0;
        return t0 <= t1;
    }
};

// Corners p0, p0 + e1, p0 + e2 as the tree sees them (padding covers their rounding).
static void Corners(const float p0[3], const float e1[3], const float e2[3], int axis, float* lo, float* hi,
                    float* centre) {
    float a = p0[axis], b = p0[axis] + e1[axis], c = p0[axis] + e2[axis];
    *lo = std::min(a, std::min(b, c));
    *hi = std::max(a, std::max(b, c));
    *centre = (a + b + c) / 3.0f;
}

// Fills node `index` with the triangles [begin, end) of m_triangles, reordering them in place;
// an inner node reserves its two children side by side at the end of the array before building
// them, so a node's children are always adjacent.
void Bvh::Split(uint32_t index, uint32_t begin, uint32_t end, int depth) {
    Node node;
    float cLo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, cHi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int a = 0; a < 3; ++a) {
        node.lo[a] = FLT_MAX;
        node.hi[a] = -FLT_MAX;
    }
    float largest = 1.0f;
    for (uint32_t i = begin; i < end; ++i) {
        const Triangle& t = m_triangles[i];
        for (int a = 0; a < 3; ++a) {
            float lo, hi, centre;
            Corners(t.p0, t.e1, t.e2, a, &lo, &hi, &centre);
            node.lo[a] = std::min(node.lo[a], lo);
            node.hi[a] = std::max(node.hi[a], hi);
            cLo[a] = std::min(cLo[a], centre);
            cHi[a] = std::max(cHi[a], centre);
            largest = std::max(largest, std::max(std::fabs(lo), std::fabs(hi)));
        }
    }
    // Widen each box by a little more than float rounding, so the box test never drops a triangle
    // that the exact triangle test would accept (faces meeting at a point tie on distance there).
    float pad = largest * 1e-5f;
    for (int a = 0; a < 3; ++a) {
        node.lo[a] -= pad;
        node.hi[a] += pad;
    }

    if (end - begin <= kLeafTriangles || depth >= kMaxDepth) {
        node.start = begin;
        node.count = end - begin;
        m_nodes[index] = node;
        return;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (cHi[a] - cLo[a] > cHi[axis] - cLo[axis]) axis = a;
    uint32_t mid = begin + (end - begin) / 2;
    std::nth_element(m_triangles.begin() + begin, m_triangles.begin() + mid, m_triangles.begin() + end,
                     [axis](const Triangle& x, const Triangle& y) {
                         return 3.0f * x.p0[axis] + x.e1[axis] + x.e2[axis] <
                                3.0f * y.p0[axis] + y.e1[axis] + y.e2[axis];
                     });
    node.start = (uint32_t)m_nodes.size();
    node.count = 0;
    m_nodes[index] = node;
    m_nodes.push_back(Node());
    m_nodes.push_back(Node());
    Split(node.start, begin, mid, depth + 1);
    Split(node.start + 1, mid, end, depth + 1);
}

void Bvh::Build(const MeshGeometry& geometry) {
    m_nodes.clear();
    m_triangles.clear();
    m_triangles.reserve(geometry.numFaces);
    for (DWORD f = 0; f < geometry.numFaces; ++f) {
        float p[3][3];
        if (!geometry.Corners(f, p)) continue;
        Triangle t;
        for (int a = 0; a < 3; ++a) {
            t.p0[a] = p[0][a];
            t.e1[a] = p[1][a] - p[0][a];
            t.e2[a] = p[2][a] - p[0][a];
        }
        t.face = f;
        m_triangles.push_back(t);
    }
    if (m_triangles.empty()) return;
    m_nodes.reserve(m_triangles.size() / kLeafTriangles * 2 + 1);
    m_nodes.push_back(Node());
    Split(0, 0, (uint32_t)m_triangles.size(), 0);
}

template <class Visit>
void Bvh::Walk(const Ray& ray, float* limit, Visit visit) const {
    if (m_nodes.empty()) return;
    uint32_t stack[kStackSize];
    int top = 0;
    float enter;
    if (!ray.Enters(m_nodes[0].lo, m_nodes[0].hi, *limit, &enter)) return;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = m_nodes[stack[--top]];
        if (!ray.Enters(node.lo, node.hi, *limit, &enter)) continue;
        if (node.count > 0) {
            for (uint32_t i = node.start; i < node.start + node.count; ++i) visit(m_triangles[i]);
            continue;
        }
        float nearT, farT;
        bool nearHit = ray.Enters(m_nodes[node.start].lo, m_nodes[node.start].hi, *limit, &nearT);
        bool farHit = ray.Enters(m_nodes[node.start + 1].lo, m_nodes[node.start + 1].hi, *limit, &farT);
        uint32_t nearChild = node.start, farChild = node.start + 1;
        if (nearHit && farHit && farT < nearT) std::swap(nearChild, farChild);
        if (nearHit && farHit) {
            stack[top++] = farChild;
            stack[top++] = nearChild;
        } else if (nearHit) {
            stack[top++] = node.start;
        } else if (farHit) {
            stack[top++] = node.start + 1;
        }
    }
}

bool Bvh::Nearest(const float origin[3], const float dir[3], RayHit* hit) const {
    Ray ray(origin, dir);
    float limit = FLT_MAX;
    bool found = false;
    Walk(ray, &limit, [&](const Triangle& tri) {
        float t, u, v;
        if (!RayTriangle(ray.o, ray.d, tri.p0, tri.e1, tri.e2, &t, &u, &v)) return;
        if (found && (t > hit->dist || (t == hit->dist && tri.face > hit->face))) return;
        found = true;
        hit->face = tri.face;
        hit->u = u;
        hit->v = v;
        hit->dist = t;
        limit = t;
    });
    return found;
}

void Bvh::All(const float origin[3], const float dir[3], std::vector<RayHit>* hits) const {
    Ray ray(origin, dir);
    float limit = FLT_MAX;
    hits->clear();
    Walk(ray, &limit, [&](const Triangle& tri) {
        RayHit h;
        if (RayTriangle(ray.o, ray.d, tri.p0, tri.e1, tri.e2, &h.dist, &h.u, &h.v)) {
            h.face = tri.face;
            hits->push_back(h);
        }
    });
    std::sort(hits->begin(), hits->end(), [](const RayHit& a, const RayHit& b) { return a.face < b.face; });
}
