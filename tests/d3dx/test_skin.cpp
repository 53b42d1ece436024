// ID3DXSkinInfo: bone bookkeeping, influence checks against damaged indices, and software skinning
// of positions and normals against hand-computed poses.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "d3dx/d3dx9.h"
#include "d3dx/object.h"

namespace {

const float kPi = 3.14159265358979f;
const float kHalfRoot2 = 0.70710678f;

struct Vertex {
    D3DXVECTOR3 p, n;
    float u, v;
};
const DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

void ExpectVec(const D3DXVECTOR3& got, float x, float y, float z) {
    EXPECT_NEAR(got.x, x, 1e-5f);
    EXPECT_NEAR(got.y, y, 1e-5f);
    EXPECT_NEAR(got.z, z, 1e-5f);
}

// Two bones over four vertices: v0 follows bone 0, v1 is split half and half, v2 follows
// bone 1, v3 has no bone.
LPD3DXSKININFO MakeSkin() {
    LPD3DXSKININFO skin = nullptr;
    EXPECT_EQ(D3DXCreateSkinInfoFVF(4, kFvf, 2, &skin), S_OK);
    const DWORD v0[] = {0, 1}, v1[] = {1, 2};
    const float w0[] = {1.0f, 0.5f}, w1[] = {0.5f, 1.0f};
    EXPECT_EQ(skin->SetBoneInfluence(0, 2, v0, w0), S_OK);
    EXPECT_EQ(skin->SetBoneInfluence(1, 2, v1, w1), S_OK);
    return skin;
}

std::vector<Vertex> SourceVertices() {
    return {
        {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 0, 0), 0.1f, 0.2f},
        {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 0, 0), 0.3f, 0.4f},
        {D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0), 0.5f, 0.6f},
        {D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(0, 0, 1), 0.7f, 0.8f},
    };
}

TEST(D3DXSkin, BlendsPositionsAndNormalsByWeight) {
    LPD3DXSKININFO skin = MakeSkin();
    D3DXMATRIX bones[2];
    D3DXMatrixTranslation(&bones[0], 10, 0, 0);
    D3DXMatrixRotationZ(&bones[1], kPi / 2);
    std::vector<Vertex> src = SourceVertices(), dst(4);
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, src.data(), dst.data()), S_OK);

    struct Want {
        D3DXVECTOR3 p, n;
    } want[] = {
        {D3DXVECTOR3(11, 0, 0), D3DXVECTOR3(1, 0, 0)},                    // moved, normal not
        {D3DXVECTOR3(5.5f, 0.5f, 0), D3DXVECTOR3(kHalfRoot2, kHalfRoot2, 0)},  // half of each, renormalized
        {D3DXVECTOR3(-1, 0, 0), D3DXVECTOR3(-1, 0, 0)},                    // turned
        {D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(0, 0, 1)},                      // no bone: copied
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectVec(dst[i].p, want[i].p.x, want[i].p.y, want[i].p.z);
        ExpectVec(dst[i].n, want[i].n.x, want[i].n.y, want[i].n.z);
        EXPECT_EQ(dst[i].u, src[i].u);  // other elements come along
        EXPECT_EQ(dst[i].v, src[i].v);
    }

    // In place gives the same pose.
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, src.data(), src.data()), S_OK);
    for (int i = 0; i < 4; ++i) ExpectVec(src[i].p, dst[i].p.x, dst[i].p.y, dst[i].p.z);
    skin->Release();
}

TEST(D3DXSkin, NormalsUseTheInverseTransposeWhenGiven) {
    LPD3DXSKININFO skin = nullptr;
    ASSERT_EQ(D3DXCreateSkinInfoFVF(1, kFvf, 1, &skin), S_OK);
    const DWORD v[] = {0};
    const float w[] = {1.0f};
    skin->SetBoneInfluence(0, 1, v, w);
    D3DXMATRIX stretch, invTranspose;
    D3DXMatrixScaling(&stretch, 2, 1, 1);
    D3DXMatrixScaling(&invTranspose, 0.5f, 1, 1);
    Vertex src = {D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(kHalfRoot2, kHalfRoot2, 0), 0, 0}, dst;

    // Stretching a surface along x tilts its normal towards y: (0.5, 1) / |(0.5, 1)|.
    ASSERT_EQ(skin->UpdateSkinnedMesh(&stretch, &invTranspose, &src, &dst), S_OK);
    ExpectVec(dst.p, 2, 1, 0);
    ExpectVec(dst.n, 0.4472136f, 0.8944272f, 0);
    // Without one the bone itself is used: (2, 1) / |(2, 1)|.
    ASSERT_EQ(skin->UpdateSkinnedMesh(&stretch, nullptr, &src, &dst), S_OK);
    ExpectVec(dst.n, 0.8944272f, 0.4472136f, 0);
    skin->Release();
}

TEST(D3DXSkin, KeepsBoneNamesOffsetsAndInfluences) {
    LPD3DXSKININFO skin = MakeSkin();
    EXPECT_EQ(skin->GetNumBones(), 2u);
    EXPECT_EQ(skin->GetFVF(), kFvf);
    EXPECT_EQ(skin->GetBoneName(0), nullptr);
    char name[] = "Lid";
    ASSERT_EQ(skin->SetBoneName(0, name), S_OK);
    name[0] = 'X';  // the skin keeps its own copy
    EXPECT_STREQ(skin->GetBoneName(0), "Lid");
    EXPECT_EQ(skin->GetBoneName(2), nullptr);

    D3DXMATRIX offset;
    D3DXMatrixTranslation(&offset, 1, 2, 3);
    ASSERT_EQ(skin->SetBoneOffsetMatrix(1, &offset), S_OK);
    ASSERT_NE(skin->GetBoneOffsetMatrix(1), nullptr);
    EXPECT_TRUE(*skin->GetBoneOffsetMatrix(1) == offset);
    EXPECT_EQ(skin->GetBoneOffsetMatrix(2), nullptr);

    EXPECT_EQ(skin->GetNumBoneInfluences(1), 2u);
    DWORD vertices[2];
    float weights[2];
    ASSERT_EQ(skin->GetBoneInfluence(1, vertices, weights), S_OK);
    EXPECT_EQ(vertices[1], 2u);
    EXPECT_EQ(weights[0], 0.5f);
    DWORD most = 0;
    ASSERT_EQ(skin->GetMaxVertexInfluences(&most), S_OK);
    EXPECT_EQ(most, 2u);  // vertex 1
    skin->Release();
}

TEST(D3DXSkin, RejectsBadArguments) {
    LPD3DXSKININFO skin = MakeSkin();
    const DWORD pastEnd[] = {0, 4};  // the skin has four vertices
    const float w[] = {1.0f, 1.0f};
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    Vertex buffer[4];
    struct Case {
        const char* name;
        HRESULT got;
    } cases[] = {
        {"vertex index past the mesh", skin->SetBoneInfluence(0, 2, pastEnd, w)},
        {"bone past the skin", skin->SetBoneInfluence(2, 1, pastEnd, w)},
        {"missing weights", skin->SetBoneInfluence(0, 1, pastEnd, nullptr)},
        {"unnamed name", skin->SetBoneName(0, nullptr)},
        {"name past the skin", skin->SetBoneName(5, "x")},
        {"offset past the skin", skin->SetBoneOffsetMatrix(2, &m)},
        {"null offset", skin->SetBoneOffsetMatrix(0, nullptr)},
        {"null bones", skin->UpdateSkinnedMesh(nullptr, nullptr, buffer, buffer)},
        {"null source", skin->UpdateSkinnedMesh(&m, nullptr, nullptr, buffer)},
        {"null destination", skin->UpdateSkinnedMesh(&m, nullptr, buffer, nullptr)},
        {"FVF without position", skin->SetFVF(D3DFVF_NORMAL)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, D3DERR_INVALIDCALL) << c.name;
    // A rejected influence list leaves the old one in place.
    EXPECT_EQ(skin->GetNumBoneInfluences(0), 2u);
    EXPECT_EQ(skin->GetNumBoneInfluences(7), 0u);

    LPD3DXSKININFO none = nullptr;
    EXPECT_EQ(D3DXCreateSkinInfoFVF(4, D3DFVF_NORMAL, 1, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateSkinInfoFVF(4, kFvf, 1, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
    skin->Release();
}

// Skinning keeps its per-vertex view of the influences between calls: influences changed after
// a skinning, or a vertex format changed, count from the next one on.
TEST(D3DXSkin, ChangesAfterSkinningCountAtTheNextSkinning) {
    LPD3DXSKININFO skin = MakeSkin();
    D3DXMATRIX bones[2];
    D3DXMatrixTranslation(&bones[0], 10, 0, 0);
    D3DXMatrixTranslation(&bones[1], 0, 20, 0);
    std::vector<Vertex> src = SourceVertices(), dst(4);
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, src.data(), dst.data()), S_OK);
    ExpectVec(dst[3].p, 5, 5, 5);  // no bone yet

    const DWORD v3[] = {3, 0};
    const float w3[] = {1.0f, 1.0f};
    ASSERT_EQ(skin->SetBoneInfluence(1, 2, v3, w3), S_OK);  // bone 1 now moves v3 and v0, not v1, v2
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, src.data(), dst.data()), S_OK);
    ExpectVec(dst[3].p, 5, 25, 5);
    ExpectVec(dst[0].p, 12, 20, 0);  // both bones at full weight, summed as given
    ExpectVec(dst[1].p, 5.5f, 0, 0);  // half of bone 0 only
    ExpectVec(dst[2].p, 0, 1, 0);     // copied

    // Positions only: the same vertices read as bare positions, 12 bytes apart.
    ASSERT_EQ(skin->SetFVF(D3DFVF_XYZ), S_OK);
    std::vector<D3DXVECTOR3> points = {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(2, 0, 0), D3DXVECTOR3(3, 0, 0),
                                       D3DXVECTOR3(4, 0, 0)};
    std::vector<D3DXVECTOR3> moved(4);
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, points.data(), moved.data()), S_OK);
    ExpectVec(moved[3], 4, 20, 0);
    ExpectVec(moved[2], 3, 0, 0);
    skin->Release();
}

TEST(D3DXSkin, IsFreedOnLastRelease) {
    long before = LiveD3DXObjects();
    LPD3DXSKININFO skin = MakeSkin();
    EXPECT_EQ(LiveD3DXObjects(), before + 1);
    skin->AddRef();
    EXPECT_EQ(skin->Release(), 1u);
    EXPECT_EQ(skin->Release(), 0u);
    EXPECT_EQ(LiveD3DXObjects(), before);
}

}  // namespace
