// The one ray-triangle test behind D3DXIntersectTri, D3DXIntersect's plain loop and its search
// tree, so every path finds bit-identical hits. Internal to the D3DX layer.
#pragma once

namespace d3dx_internal {

// Two-sided Moller-Trumbore test. e1 = p1 - p0, e2 = p2 - p0. On a hit (t >= 0 with the point
// inside or on the edge of the triangle) writes t in multiples of d, and the barycentric u, v.
inline bool RayTriangle(const float o[3], const float d[3], const float p0[3], const float e1[3],
                        const float e2[3], float* t, float* u, float* v) {
    float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (det == 0.0f) return false;
    float invDet = 1.0f / det;
    float s[3] = {o[0] - p0[0], o[1] - p0[1], o[2] - p0[2]};
    float uu = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * invDet;
    if (!(uu >= 0.0f && uu <= 1.0f)) return false;
    float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    float vv = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * invDet;
    if (!(vv >= 0.0f && uu + vv <= 1.0f)) return false;
    float tt = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * invDet;
    if (!(tt >= 0.0f)) return false;
    *t = tt;
    *u = uu;
    *v = vv;
    return true;
}

}  // namespace d3dx_internal
