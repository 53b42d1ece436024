// Vector and colour functions of D3DX math (d3dx9math.h): lengths, products, interpolation and
// transforms of points and directions by row-vector matrices.
#include <cmath>

#include "d3dx/d3dx9math.h"

// Packs and unpacks 32-bit ARGB colours and does vector arithmetic without keeping state between
// calls. Functions with a pOut write the result there and return that pointer, so calls can be
// nested; the exception is D3DXVec3Unproject, which returns nullptr when the combined matrix has
// no inverse. pOut may be the same object as an input vector, because no component is overwritten
// before its last read. Projecting and unprojecting both build one matrix in WorldViewProjection
// and send the point through D3DXVec3TransformCoord, which takes its four-component product from
// D3DXVec3Transform.
D3DXCOLOR::D3DXCOLOR(DWORD argb) {
    const FLOAT f = 1.0f / 255.0f;
    a = f * (FLOAT)((argb >> 24) & 0xff);
    r = f * (FLOAT)((argb >> 16) & 0xff);
    g = f * (FLOAT)((argb >> 8) & 0xff);
    b = f * (FLOAT)(argb & 0xff);
}

// Clamping first keeps the result within a byte, so a channel cannot spill into its neighbour when
// packed. Adding 0.5 turns the truncating cast into rounding: 0.5 becomes 127.5 + 0.5 = 128.
static DWORD ColorByte(FLOAT c) {
    if (c <= 0.0f) return 0;
    if (c >= 1.0f) return 0xff;
    return (DWORD)(c * 255.0f + 0.5f);
}

// Puts alpha in the top byte, the order the DWORD constructor reads, so a colour unpacked there
// packs back to the same value.
D3DXCOLOR::operator DWORD() const {
    return (ColorByte(a) << 24) | (ColorByte(r) << 16) | (ColorByte(g) << 8) | ColorByte(b);
}

FLOAT WINAPI D3DXVec2Length(const D3DXVECTOR2* pV) { return std::sqrt(pV->x * pV->x + pV->y * pV->y); }

D3DXVECTOR2* WINAPI D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV) {
    FLOAT len = D3DXVec2Length(pV);
    // An exact zero test is enough to avoid 0 / 0; short but non-zero vectors still go through the
    // division.
    if (len == 0.0f) {
        pOut->x = pOut->y = 0.0f;
    } else {
        pOut->x = pV->x / len;
        pOut->y = pV->y / len;
    }
    return pOut;
}

// Treats the input as the point (x, y, 0, 1), which is why the third matrix row is not used and
// the fourth is added unscaled. With an affine matrix w is 1 and the divide changes nothing.
D3DXVECTOR2* WINAPI D3DXVec2TransformCoord(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV, const D3DXMATRIX* pM) {
    const D3DXMATRIX& m = *pM;
    FLOAT x = pV->x * m._11 + pV->y * m._21 + m._41;
    FLOAT y = pV->x * m._12 + pV->y * m._22 + m._42;
    FLOAT w = pV->x * m._14 + pV->y * m._24 + m._44;
    pOut->x = x / w;
    pOut->y = y / w;
    return pOut;
}

FLOAT WINAPI D3DXVec3LengthSq(const D3DXVECTOR3* pV) { return pV->x * pV->x + pV->y * pV->y + pV->z * pV->z; }

FLOAT WINAPI D3DXVec3Length(const D3DXVECTOR3* pV) { return std::sqrt(D3DXVec3LengthSq(pV)); }

FLOAT WINAPI D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

// The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1).
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    // Temporaries so pOut may alias an input.
    FLOAT x = pV1->y * pV2->z - pV1->z * pV2->y;
    FLOAT y = pV1->z * pV2->x - pV1->x * pV2->z;
    FLOAT z = pV1->x * pV2->y - pV1->y * pV2->x;
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3Add(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x + pV2->x, pV1->y + pV2->y, pV1->z + pV2->z);
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3Subtract(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z);
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3Scale(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, FLOAT s) {
    *pOut = D3DXVECTOR3(pV->x * s, pV->y * s, pV->z * s);
    return pOut;
}

// s is not clamped, so values outside 0 to 1 extrapolate beyond the two inputs. From 2 to 10 at s
// = 0.25 a component becomes 2 + 0.25 * 8 = 4.
D3DXVECTOR3* WINAPI D3DXVec3Lerp(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2, FLOAT s) {
    *pOut = D3DXVECTOR3(pV1->x + s * (pV2->x - pV1->x), pV1->y + s * (pV2->y - pV1->y),
                        pV1->z + s * (pV2->z - pV1->z));
    return pOut;
}

// Works per component, so the result can differ from both inputs: (1, 5, 3) and (4, 2, 3) give (1,
// 2, 3). Together with D3DXVec3Maximize this can grow a bounding box point by point.
D3DXVECTOR3* WINAPI D3DXVec3Minimize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x < pV2->x ? pV1->x : pV2->x, pV1->y < pV2->y ? pV1->y : pV2->y,
                        pV1->z < pV2->z ? pV1->z : pV2->z);
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3Maximize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x > pV2->x ? pV1->x : pV2->x, pV1->y > pV2->y ? pV1->y : pV2->y,
                        pV1->z > pV2->z ? pV1->z : pV2->z);
    return pOut;
}

// A zero vector normalizes to zero rather than to NaNs.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
    FLOAT len = D3DXVec3Length(pV);
    if (len == 0.0f) {
        *pOut = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    } else {
        *pOut = D3DXVECTOR3(pV->x / len, pV->y / len, pV->z / len);
    }
    return pOut;
}

// The input counts as a point with w = 1, so the fourth row is added as translation. The resulting
// w is returned undivided.
D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    const D3DXMATRIX& m = *pM;
    D3DXVECTOR4 r(pV->x * m._11 + pV->y * m._21 + pV->z * m._31 + m._41,
                  pV->x * m._12 + pV->y * m._22 + pV->z * m._32 + m._42,
                  pV->x * m._13 + pV->y * m._23 + pV->z * m._33 + m._43,
                  pV->x * m._14 + pV->y * m._24 + pV->z * m._34 + m._44);
    *pOut = r;
    return pOut;
}

// The point (x, y, z, 1) through the matrix, divided by the resulting w.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, pV, pM);
    *pOut = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return pOut;
}

// The direction (x, y, z, 0) through the matrix: no translation, no divide.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    const D3DXMATRIX& m = *pM;
    D3DXVECTOR3 r(pV->x * m._11 + pV->y * m._21 + pV->z * m._31,
                  pV->x * m._12 + pV->y * m._22 + pV->z * m._32,
                  pV->x * m._13 + pV->y * m._23 + pV->z * m._33);
    *pOut = r;
    return pOut;
}

// Row vectors meet the leftmost matrix first, so the product is world, then view, then projection.
// A null matrix is skipped and acts as identity.
static D3DXMATRIX WorldViewProjection(const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                                      const D3DXMATRIX* pWorld) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (pWorld) m = *pWorld;
    // m is both an operand and the output here, so this depends on D3DXMatrixMultiply accepting an
    // aliased pOut.
    if (pView) D3DXMatrixMultiply(&m, &m, pView);
    if (pProjection) D3DXMatrixMultiply(&m, &m, pProjection);
    return m;
}

// Object space to screen pixels: x right, y down, z mapped into the viewport's depth range.
D3DXVECTOR3* WINAPI D3DXVec3Project(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT9* pViewport,
                                    const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                                    const D3DXMATRIX* pWorld) {
    D3DXMATRIX m = WorldViewProjection(pProjection, pView, pWorld);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, pV, &m);
    // Without a viewport the result stays in projected coordinates, after the divide by w.
    if (pViewport) {
        // Maps -1..1 to the viewport's left and right edges: with X = 0 and Width = 800, 0.5
        // becomes 800 * 1.5 * 0.5 = 600.
        p.x = (FLOAT)pViewport->X + (FLOAT)pViewport->Width * (1.0f + p.x) * 0.5f;
        // The minus sign turns y up into y down: with Y = 0 and Height = 600, 0.5 becomes 600 *
        // 0.5 * 0.5 = 150.
        p.y = (FLOAT)pViewport->Y + (FLOAT)pViewport->Height * (1.0f - p.y) * 0.5f;
        p.z = pViewport->MinZ + p.z * (pViewport->MaxZ - pViewport->MinZ);
    }
    *pOut = p;
    return pOut;
}

// Runs D3DXVec3Project backwards: it undoes the viewport mapping first, then applies the inverse
// of the same combined matrix. Pass the same viewport and matrices to get the original point back.
D3DXVECTOR3* WINAPI D3DXVec3Unproject(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT9* pViewport,
                                      const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                                      const D3DXMATRIX* pWorld) {
    D3DXMATRIX m = WorldViewProjection(pProjection, pView, pWorld);
    D3DXMATRIX inv;
    // A singular product cannot be undone; pOut is left unwritten in that case.
    if (!D3DXMatrixInverse(&inv, nullptr, &m)) return nullptr;
    D3DXVECTOR3 p = *pV;
    if (pViewport) {
        // Solves the mapping in D3DXVec3Project for the unmapped value: 2 * 600 / 800 - 1 = 0.5.
        // Width, Height and the depth range are divisors here, so they must not be zero.
        p.x = 2.0f * (p.x - (FLOAT)pViewport->X) / (FLOAT)pViewport->Width - 1.0f;
        p.y = 1.0f - 2.0f * (p.y - (FLOAT)pViewport->Y) / (FLOAT)pViewport->Height;
        p.z = (p.z - pViewport->MinZ) / (pViewport->MaxZ - pViewport->MinZ);
    }
    // The divide by w matters here as well, since the inverse of a perspective matrix generally
    // yields a w other than 1.
    D3DXVec3TransformCoord(pOut, &p, &inv);
    return pOut;
}

// The input's own w scales the fourth row, so 1 applies the translation in full and 0 drops it.
// There is no divide.
D3DXVECTOR4* WINAPI D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM) {
    const D3DXMATRIX& m = *pM;
    D3DXVECTOR4 r(pV->x * m._11 + pV->y * m._21 + pV->z * m._31 + pV->w * m._41,
                  pV->x * m._12 + pV->y * m._22 + pV->z * m._32 + pV->w * m._42,
                  pV->x * m._13 + pV->y * m._23 + pV->z * m._33 + pV->w * m._43,
                  pV->x * m._14 + pV->y * m._24 + pV->z * m._34 + pV->w * m._44);
    *pOut = r;
    return pOut;
}
