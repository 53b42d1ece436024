// Bounding-volume hierarchy over a mesh's triangles, so a ray (the ground-height ray cast every
// frame at a terrain of up to a million triangles) visits a few dozen triangles instead of all.
// Owned by a mesh and rebuilt after its geometry was written. Internal to the D3DX layer.
#pragma once

#include <cstdint>
#include <vector>

#include "d3dx/mesh/mesh_geometry.h"

namespace d3dx_internal {

struct RayHit {
    DWORD face;
    float u, v, dist;
};

class Bvh {
public:
    void Build(const MeshGeometry& geometry);

    // Nearest hit; among hits at the same distance, the lowest face index (like a plain loop).
    bool Nearest(const float origin[3], const float dir[3], RayHit* hit) const;
    // Every hit, in face order.
    void All(const float origin[3], const float dir[3], std::vector<RayHit>* hits) const;

    size_t NodeCount() const { return m_nodes.size(); }

private:
    struct Node {
        float lo[3], hi[3];
        uint32_t start;  // leaf: first triangle; inner: index of the first of two children
        uint32_t count;  // leaf: triangles; inner: 0
    };
    struct Triangle {
        float p0[3], e1[3], e2[3];
        DWORD face;
    };
    struct Ray;

    template <class Visit>
    void Walk(const Ray& ray, float* limit, Visit visit) const;
    void Split(uint32_t index, uint32_t begin, uint32_t end, int depth);

    std::vector<Node> m_nodes;
    std::vector<Triangle> m_triangles;  // leaf order: each leaf's triangles are adjacent
};

}  // namespace d3dx_internal
