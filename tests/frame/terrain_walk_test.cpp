// Ground following on the shipped terrain, loaded as the game loads it (D3DXMESH_SYSTEMMEM, no
// device) and placed at the game's scale of 600: along a walk over the hills, with turns and
// running, the eye ends every frame exactly 10 above the ground that a plain vertical ray test
// over every triangle of the mesh finds; the frame before the terrain's matrix exists finds no
// ground; and walking off the terrain's edge keeps the last height.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "d3dx/release.h"
#include "tests/frame/play_state.h"

namespace {

const float kMapScale = 600.0f;

std::string MapPath() { return std::string(KESTRANE_SOURCE_DIR) + "/assets/Models/map.x"; }

struct Triangle {
    double x[3], y[3], z[3];
};

// The mesh's triangles in world space, read straight from its buffers.
std::vector<Triangle> WorldTriangles(ID3DXMesh* mesh) {
    std::vector<Triangle> out;
    const BYTE* vertices = nullptr;
    const BYTE* indices = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices);
    mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&indices);
    DWORD stride = mesh->GetNumBytesPerVertex();
    bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
        Triangle t;
        for (int k = 0; k < 3; ++k) {
            DWORD i = wide ? reinterpret_cast<const DWORD*>(indices)[f * 3 + k]
                           : reinterpret_cast<const WORD*>(indices)[f * 3 + k];
            const float* p = reinterpret_cast<const float*>(vertices + i * stride);
            t.x[k] = p[0] * static_cast<double>(kMapScale);
            t.y[k] = p[1] * static_cast<double>(kMapScale);
            t.z[k] = p[2] * static_cast<double>(kMapScale);
        }
        out.push_back(t);
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return out;
}

// Highest ground under (x, z) no higher than `ceiling`: every triangle whose outline seen from
// above holds the point, its height there by interpolation. NAN when there is none.
double GroundBelow(const std::vector<Triangle>& tris, double x, double z, double ceiling) {
    double best = NAN;
    for (const Triangle& t : tris) {
        double d = (t.z[1] - t.z[2]) * (t.x[0] - t.x[2]) + (t.x[2] - t.x[1]) * (t.z[0] - t.z[2]);
        if (d == 0.0) continue;
        double a = ((t.z[1] - t.z[2]) * (x - t.x[2]) + (t.x[2] - t.x[1]) * (z - t.z[2])) / d;
        double b = ((t.z[2] - t.z[0]) * (x - t.x[2]) + (t.x[0] - t.x[2]) * (z - t.z[2])) / d;
        const double edge = -1e-9;
        if (a < edge || b < edge || 1.0 - a - b < edge) continue;
        double h = a * t.y[0] + b * t.y[1] + (1.0 - a - b) * t.y[2];
        if (h > ceiling + 1e-4) continue;
        if (std::isnan(best) || h > best) best = h;
    }
    return best;
}

class TerrainWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayState();
        std::FILE* f = std::fopen(MapPath().c_str(), "rb");
        if (!f) GTEST_SKIP() << "no terrain at " << MapPath();
        std::fclose(f);
        HRESULT hr = D3DXLoadMeshFromXA(MapPath().c_str(), D3DXMESH_SYSTEMMEM, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, &g_mapMesh);
        ASSERT_EQ(S_OK, hr) << D3DXGetLastXFileError();
        tris_ = WorldTriangles(g_mapMesh);
        ASSERT_GT(tris_.size(), 1000u);
    }
    void TearDown() override {
        ReleaseAndClear(g_mapMesh);
    }

    // One play frame's walking as the frame driver runs it: look, clamp, walk, then the terrain
    // drawing rebuilds the terrain matrix (so the first frame walks before it exists).
    void PlayFrame(int turn, bool run) {
        g_mouseState.lX = turn;
        HoldKey(kKeyLShift, run);
        MouseLookAndZoom();
        ClampPolarAndOffset();
        WalkAndFollowGround();
        D3DXMATRIX scaling, translation;
        D3DXMatrixScaling(&scaling, kMapScale, kMapScale, kMapScale);
        D3DXMatrixTranslation(&translation, 0.0f, 0.0f, 0.0f);
        g_mapWorldMatrix = scaling * translation;
    }

    std::vector<Triangle> tris_;
};

TEST_F(TerrainWalkTest, EyeStaysTenAboveTheGroundAcrossTheHills) {
    HoldKey(kKeyW, true);
    PlayFrame(0, false);
    EXPECT_EQ(300.0f, g_playerY) << "the first frame comes before the terrain's matrix: no ground";

    struct Leg {
        int frames, turn;
        bool run;
    };
    const Leg route[] = {{120, 0, true}, {90, 7, false}, {200, 0, true}, {120, -9, true}, {150, 3, false},
                         {160, 0, true}};
    double lowest = 1e9, highest = -1e9, travelled = 0.0;
    int frame = 2, worst = 0;
    double worstError = 0.0;
    bool running = false;  // Shift in the frame before, which chose this frame's step
    for (const Leg& leg : route) {
        for (int i = 0; i < leg.frames; ++i, ++frame) {
            double fromX = g_playerX, fromZ = g_playerZ, eyeBefore = g_playerY;
            double step = running ? 0.025 : 0.011;
            PlayFrame(leg.turn, leg.run);
            running = leg.run;
            double moved = std::hypot(g_playerX - fromX, g_playerZ - fromZ);
            double ground = GroundBelow(tris_, g_playerX, g_playerZ, eyeBefore);
            double topmost = GroundBelow(tris_, g_playerX, g_playerZ, 1e9);
            ASSERT_FALSE(std::isnan(ground)) << "frame " << frame << " left the terrain";
            double error = std::fabs(g_playerY - (ground + 10.0));
            if (error > worstError) worstError = error, worst = frame;
            EXPECT_NEAR(ground, topmost, 1e-6) << "frame " << frame << ": gentle hills never rise past the ray";
            EXPECT_NEAR(step * 30.0, moved, 1e-3) << "frame " << frame;
            lowest = std::fmin(lowest, ground);
            highest = std::fmax(highest, ground);
            travelled += moved;
        }
    }
    EXPECT_LT(worstError, 2e-3) << "worst at frame " << worst;
    EXPECT_GT(highest - lowest, 10.0) << "the route should cross real hills";
    EXPECT_GT(travelled, 400.0);
}

// Past the edge of the terrain the ray finds nothing and the eye keeps the last height.
TEST_F(TerrainWalkTest, WalkingOffTheEdgeKeepsTheLastHeight) {
    g_cameraYaw = 3.1415927f;  // W walks along +x
    g_playerX = 590.0f;
    g_playerZ = 123.0f;
    HoldKey(kKeyW, true);
    PlayFrame(0, true);  // the terrain's matrix does not exist yet
    int onTerrain = 0, offTerrain = 0;
    for (int frame = 0; frame < 40; ++frame) {
        double eyeBefore = g_playerY;
        PlayFrame(0, true);
        double ground = GroundBelow(tris_, g_playerX, g_playerZ, eyeBefore);
        if (std::isnan(ground)) {
            ++offTerrain;
            EXPECT_EQ(eyeBefore, g_playerY) << "x " << g_playerX;
        } else {
            ++onTerrain;
            EXPECT_NEAR(ground + 10.0, g_playerY, 2e-3) << "x " << g_playerX;
        }
    }
    EXPECT_GT(onTerrain, 5);
    EXPECT_GT(offTerrain, 20);
}

}  // namespace
