// Ground height below a point (see ground_height.h).
#include "frame/ground_height.h"

// A miss returns this far below the origin so that the eye height, ground + 10, stays put.
static const float kMissDrop = 10.0f;

float GroundHeightBelow(D3DXVECTOR3 origin, D3DXVECTOR3 direction, ID3DXMesh* mesh, D3DXMATRIX world) {
    D3DXMATRIX inverse;
    if (!mesh || !D3DXMatrixInverse(&inverse, nullptr, &world)) return origin.y - kMissDrop;
    // Cast in the mesh's own space; the direction keeps its transformed length, so the distance
    // comes back in multiples of the world-space direction.
    D3DXVECTOR3 meshOrigin, meshDirection;
    D3DXVec3TransformCoord(&meshOrigin, &origin, &inverse);
    D3DXVec3TransformNormal(&meshDirection, &direction, &inverse);
    BOOL hit = FALSE;
    DWORD face = 0;
    float u = 0.0f, v = 0.0f, distance = 0.0f;
    HRESULT hr = D3DXIntersect(mesh, &meshOrigin, &meshDirection, &hit, &face, &u, &v, &distance, nullptr, nullptr);
    if (FAILED(hr) || !hit) return origin.y - kMissDrop;
    return origin.y - distance;
}
