// Ground height below a point on small level meshes (hits, misses and the matrices that count as
// misses), and ground following across a step that rises more or less than the eye height.
#include <gtest/gtest.h>

#include "frame/ground_height.h"
#include "tests/frame/mesh_fixture.h"
#include "tests/frame/play_state.h"

namespace {

D3DXMATRIX Scaling(float s) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, s, s, s);
    return m;
}

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// ---- GroundHeightBelow -------------------------------------------------------------------------

TEST(GroundHeightBelow, FindsTheNearestGroundBelowOrMisses) {
    // Level ground at 0.1 over x, z in -1..1 of the mesh's own space.
    ID3DXMesh* mesh = MakeLevelMesh({{-1.0f, 1.0f, -1.0f, 1.0f, 0.1f}});
    ASSERT_NE(nullptr, mesh);
    struct Case {
        const char* what;
        D3DXMATRIX world;
        D3DXVECTOR3 origin, direction;
        float height;
    };
    const D3DXMATRIX scaled = Scaling(600.0f);
    const D3DXMATRIX scaledAndRaised = Scaling(2.0f) * Translation(0.0f, 5.0f, 0.0f);
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    const Case cases[] = {
        {"terrain scale, hit", scaled, {0.0f, 300.0f, 0.0f}, down, 60.0f},
        {"terrain scale, near a corner", scaled, {-599.0f, 61.0f, 598.0f}, down, 60.0f},
        {"beside the ground: miss", scaled, {700.0f, 300.0f, 0.0f}, down, 290.0f},
        {"ground above the origin: miss", scaled, {0.0f, 50.0f, 0.0f}, down, 40.0f},
        {"scaled and moved up", scaledAndRaised, {1.5f, 20.0f, -1.5f}, down, 5.2f},
        {"moved: outside the scaled ground", scaledAndRaised, {2.5f, 20.0f, 0.0f}, down, 10.0f},
        {"longer direction: distance in its multiples", scaled, {0.0f, 300.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, 180.0f},
        {"all-zero world: miss", D3DXMATRIX(), {0.0f, 300.0f, 0.0f}, down, 290.0f},
        {"flattened world: miss", D3DXMATRIX(600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 600, 0, 0, 0, 0, 1),
         {0.0f, 300.0f, 0.0f}, down, 290.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.height, GroundHeightBelow(c.origin, c.direction, mesh, c.world), 1e-3);
    }
    mesh->Release();
}

// The terrain failed to load: every ray misses and the eye height stays.
TEST(GroundHeightBelow, NoMeshIsAMiss) {
    EXPECT_FLOAT_EQ(290.0f, GroundHeightBelow({0.0f, 300.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, nullptr, Scaling(600.0f)));
    ResetPlayState();
    g_mapWorldMatrix = Scaling(600.0f);
    HoldKey(kKeyW, true);
    ClampPolarAndOffset();
    for (int frame = 0; frame < 3; ++frame) WalkAndFollowGround();
    EXPECT_FLOAT_EQ(300.0f, g_playerY);
    EXPECT_LT(g_playerZ, -1.0f) << "but walking goes on";
}

// Walking in one frame from low ground onto ground `rise` higher: the ray starts at the eye, 10
// above the low ground, so a rise above 10 lies over the origin and is not found.
TEST(GroundFollowing, ARiseOfMoreThanTheEyeHeightInOneStepIsNotFound) {
    struct Case {
        float rise, eye;
    };
    const Case cases[] = {
        {-30.0f, -20.0f},  // a drop is always found
        {9.0f, 19.0f},
        {9.9f, 19.9f},
        {10.1f, 10.0f},    // the eye stays, now below the ground
        {25.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        ID3DXMesh* mesh = MakeLevelMesh({{-100.0f, 0.0f, -100.0f, 100.0f, 0.0f}, {0.0f, 100.0f, -100.0f, 100.0f, c.rise}});
        ASSERT_NE(nullptr, mesh);
        ResetPlayState();
        g_mapMesh = mesh;
        D3DXMatrixIdentity(&g_mapWorldMatrix);
        g_cameraYaw = 3.1415927f;  // W walks along +x
        g_playerX = -0.1f;
        g_playerY = 10.0f;
        g_moveStep = 0.011f;
        HoldKey(kKeyW, true);
        ClampPolarAndOffset();
        WalkAndFollowGround();
        EXPECT_GT(g_playerX, 0.0f);
        EXPECT_NEAR(c.eye, g_playerY, 1e-4);
        mesh->Release();
        g_mapMesh = nullptr;
    }
}

}  // namespace
