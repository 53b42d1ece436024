// The camera and walking of the play frame: which way the mouse turns the view, the zoom limits,
// the polar clamp (also in frames that ignore the mouse), the walking directions with the diagonal
// correction, the frame in which a new step length takes effect, and the view and projection
// transforms of both views and of the title phase, checked against eye and target points worked
// out here from the camera angles.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/frame/play_state.h"

namespace {

const double kPi = 3.14159265358979323846;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlayState(); }
};

struct Vec3 {
    double x, y, z;
};

// A point through a row-vector matrix, with the perspective divide.
Vec3 TransformPoint(const D3DXMATRIX& m, Vec3 p) {
    double x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    double y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    double z = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    double w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    return {x / w, y / w, z / w};
}

// A view matrix's look direction and right direction in world space (its third and first columns).
Vec3 Forward(const D3DXMATRIX& v) { return {v._13, v._23, v._33}; }
Vec3 Right(const D3DXMATRIX& v) { return {v._11, v._21, v._31}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The eye in world space: the point the view maps to its origin.
Vec3 Eye(const D3DXMATRIX& v) {
    D3DXMATRIX inverse;
    D3DXMatrixInverse(&inverse, nullptr, &v);
    return {inverse._41, inverse._42, inverse._43};
}

// One play frame's camera work as the frame driver runs it.
void LookFrame(int lX, int lY, int lZ) {
    g_mouseState.lX = lX;
    g_mouseState.lY = lY;
    g_mouseState.lZ = lZ;
    MouseLookAndZoom();
    ClampPolarAndOffset();
    UpdateViewAndProjection();
}

// ---- mouse look and zoom -----------------------------------------------------------------------

TEST_F(CameraTest, MouseTurnsAndWheelZoomsWithinLimits) {
    struct Case {
        const char* what;
        int lX, lY, lZ;
        float yawChange, polarChange, zoom;
    };
    const Case cases[] = {
        {"still", 0, 0, 0, 0.0f, 0.0f, 0.5f},
        {"right", 100, 0, 0, 0.26f, 0.0f, 0.5f},
        {"left", -100, 0, 0, -0.26f, 0.0f, 0.5f},
        {"up", 0, -100, 0, 0.0f, 0.26f, 0.5f},
        {"down", 0, 100, 0, 0.0f, -0.26f, 0.5f},
        {"one notch forward zooms in", 0, 0, 120, 0.0f, 0.0f, 0.452f},
        {"one notch back zooms out", 0, 0, -120, 0.0f, 0.0f, 0.548f},
        {"far forward stops at 0.2", 0, 0, 5000, 0.0f, 0.0f, 0.2f},
        {"far back stops at 1.2", 0, 0, -5000, 0.0f, 0.0f, 1.2f},
        {"all at once", 10, -20, 240, 0.026f, 0.052f, 0.404f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayState();
        g_mouseState.lX = c.lX;
        g_mouseState.lY = c.lY;
        g_mouseState.lZ = c.lZ;
        MouseLookAndZoom();
        EXPECT_NEAR(4.712389f + c.yawChange, g_cameraYaw, 1e-6);
        EXPECT_NEAR(1.5707964f + c.polarChange, g_cameraPolar, 1e-6);
        EXPECT_NEAR(c.zoom, g_cameraZoom, 1e-6);
    }
}

// Right turns the view to the right, up raises it (and lowers the orbiting eye), in both views.
TEST_F(CameraTest, MouseDirectionsTurnTheViewTheSameWayInBothViews) {
    for (bool third : {true, false}) {
        SCOPED_TRACE(third ? "third person" : "first person");
        ResetPlayState();
        g_thirdPerson = third;
        g_playerX = 12.0f, g_playerY = 80.0f, g_playerZ = -7.0f;
        LookFrame(0, 0, 0);
        D3DXMATRIX before = g_viewMatrix;

        LookFrame(50, 0, 0);
        EXPECT_GT(Dot(Forward(g_viewMatrix), Right(before)), 0.1) << "mouse right turns right";
        EXPECT_NEAR(Forward(before).y, Forward(g_viewMatrix).y, 1e-6) << "turning keeps the pitch";

        before = g_viewMatrix;
        LookFrame(0, -50, 0);
        EXPECT_GT(Forward(g_viewMatrix).y, Forward(before).y + 0.1) << "mouse up raises the view";
        if (third) {
            EXPECT_LT(Eye(g_viewMatrix).y, Eye(before).y - 1.0) << "and lowers the eye";
        }
    }
}

TEST_F(CameraTest, OverlaysStopLookingAndZooming) {
    bool* overlays[] = {&g_consoleOpen, &g_menuOpen, &g_lootOpen};
    for (bool* overlay : overlays) {
        ResetPlayState();
        *overlay = true;
        g_mouseState.lX = 300;
        g_mouseState.lY = 300;
        g_mouseState.lZ = 1200;
        MouseLookAndZoom();
        EXPECT_FLOAT_EQ(4.712389f, g_cameraYaw);
        EXPECT_FLOAT_EQ(1.5707964f, g_cameraPolar);
        EXPECT_FLOAT_EQ(0.5f, g_cameraZoom);
    }
}

// ---- polar clamp and offset --------------------------------------------------------------------

TEST_F(CameraTest, PolarAngleStaysStrictlyBetweenThePoles) {
    struct Case {
        float polar, clamped;
    };
    const Case cases[] = {
        {3.1415927f, 3.1414928f},  // pi as a float: the top limit itself
        {4.0f, 3.1414928f},
        {3.1415925f, 3.1415925f},  // the float just below it stays
        {1.0f, 1.0f},
        {1e-30f, 1e-30f},
        {0.0f, 0.0001f},
        {-0.0f, 0.0001f},
        {-2.0f, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polar);
        g_cameraPolar = c.polar;
        ClampPolarAndOffset();
        EXPECT_EQ(c.clamped, g_cameraPolar);
    }
}

TEST_F(CameraTest, OffsetIsThePointOnTheSphereOfTheAngles) {
    struct Case {
        float yaw, polar;
    };
    const Case cases[] = {{4.712389f, 1.5707964f}, {0.0f, 1.0f}, {2.5f, 0.3f}, {-7.0f, 2.9f}, {20.0f, 0.0001f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.yaw << ", " << c.polar);
        g_cameraYaw = c.yaw;
        g_cameraPolar = c.polar;
        ClampPolarAndOffset();
        EXPECT_NEAR(30.0 * std::cos(c.yaw) * std::sin(c.polar), g_cameraOffset.x, 2e-5);
        EXPECT_NEAR(30.0 * std::cos(c.polar), g_cameraOffset.y, 2e-5);
        EXPECT_NEAR(30.0 * std::sin(c.yaw) * std::sin(c.polar), g_cameraOffset.z, 2e-5);
    }
}

// The frame clamps even when an overlay keeps the mouse from turning the camera, so a polar angle
// the console or the title left out of range is mended in every frame.
TEST_F(CameraTest, PolarIsClampedInFramesThatIgnoreTheMouse) {
    const float outOfRange[] = {3.5f, -0.25f};
    for (float polar : outOfRange) {
        ResetPlayState();
        g_menuOpen = true;
        g_cameraPolar = polar;
        g_mouseState.lY = -1000;
        MouseLookAndZoom();
        ClampPolarAndOffset();
        EXPECT_FLOAT_EQ(polar > 1.0f ? 3.1414928f : 0.0001f, g_cameraPolar);
    }
    // Pushing the mouse far past a pole stops just short of it.
    ResetPlayState();
    LookFrame(0, -5000, 0);
    EXPECT_FLOAT_EQ(3.1414928f, g_cameraPolar);
    LookFrame(0, 5000, 0);
    EXPECT_FLOAT_EQ(0.0001f, g_cameraPolar);
}

// ---- walking -----------------------------------------------------------------------------------

struct Keys {
    bool w, a, s, d;
};

void HoldKeys(Keys k) {
    HoldKey(kKeyW, k.w);
    HoldKey(kKeyA, k.a);
    HoldKey(kKeyS, k.s);
    HoldKey(kKeyD, k.d);
}

// One walking frame from (x, z) with the given step; returns the move.
struct Move {
    double dx, dz;
    double Length() const { return std::hypot(dx, dz); }
};

Move WalkOnce(Keys keys, float step, float x, float z) {
    g_playerX = x;
    g_playerZ = z;
    g_moveStep = step;
    HoldKeys(keys);
    ClampPolarAndOffset();
    WalkAndFollowGround();
    return {g_playerX - static_cast<double>(x), g_playerZ - static_cast<double>(z)};
}

// W walks where the third-person view looks, D to its right; opposite keys cancel, and two
// perpendicular keys walk about as far as one.
TEST_F(CameraTest, KeysWalkAlongTheViewWithTheDiagonalCorrected) {
    struct Case {
        const char* what;
        Keys keys;
        double forward, right;  // in units of one key's distance
    };
    const double k = 0.7071;
    const Case cases[] = {
        {"W", {true, false, false, false}, 1, 0},
        {"S", {false, false, true, false}, -1, 0},
        {"D", {false, false, false, true}, 0, 1},
        {"A", {false, true, false, false}, 0, -1},
        {"W+S cancel", {true, false, true, false}, 0, 0},
        {"A+D cancel", {false, true, false, true}, 0, 0},
        {"W+D", {true, false, false, true}, k, k},
        {"W+A", {true, true, false, false}, k, -k},
        {"S+D", {false, false, true, true}, -k, k},
        {"S+A", {false, true, true, false}, -k, -k},
        {"W+A+D", {true, true, false, true}, 1, 0},
        {"all four", {true, true, true, true}, 0, 0},
    };
    const float yaws[] = {4.712389f, 0.0f, 0.7f, 2.0f, -1.3f, 10.0f};
    const float positions[][2] = {{0.0f, 0.0f}, {250.0f, -410.5f}, {-590.0f, 33.3f}};
    for (float yaw : yaws) {
        for (const auto& at : positions) {
            ResetPlayState();
            g_cameraYaw = yaw;
            ClampPolarAndOffset();
            UpdateViewAndProjection();
            Vec3 f = Forward(g_viewMatrix);
            double fLength = std::hypot(f.x, f.z);
            double fx = f.x / fLength, fz = f.z / fLength;
            double rx = fz, rz = -fx;  // up x forward, in a left-handed frame
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << c.what << " at yaw " << yaw << " from " << at[0] << ", " << at[1]);
                Move m = WalkOnce(c.keys, 0.011f, at[0], at[1]);
                EXPECT_NEAR(0.33 * (c.forward * fx + c.right * rx), m.dx, 1e-4);
                EXPECT_NEAR(0.33 * (c.forward * fz + c.right * rz), m.dz, 1e-4);
            }
        }
    }
}

// One key at a level camera walks exactly the limit step * radius; rounding must never make that
// look like a diagonal move and scale it back, whatever the heading or the place on the terrain.
TEST_F(CameraTest, OneKeyAtALevelCameraIsNeverScaledBack) {
    const int keys[] = {kKeyW, kKeyA, kKeyS, kKeyD};
    const float steps[][2] = {{0.011f, 0.33f}, {0.025f, 0.75f}};
    int scaledBack = 0, moves = 0;
    for (int i = 0; i < 720; ++i) {
        g_cameraYaw = static_cast<float>(i * kPi / 360.0);
        for (int key : keys) {
            for (const auto& step : steps) {
                float x = -600.0f + (i * 37 % 1200), z = 600.0f - (i * 91 % 1200) + 0.37f;
                Keys held = {key == kKeyW, key == kKeyA, key == kKeyS, key == kKeyD};
                Move m = WalkOnce(held, step[0], x, z);
                ++moves;
                if (std::fabs(m.Length() - step[1]) > 1e-3) ++scaledBack;
            }
        }
    }
    EXPECT_EQ(0, scaledBack) << "of " << moves << " one-key moves";
}

// Near either pole the offset has almost no horizontal part: walking nearly stops, and two keys
// stay below the limit, so they are not scaled back.
TEST_F(CameraTest, NearThePolesWalkingNearlyStopsWithoutCorrection) {
    const float poles[] = {0.0001f, 3.1414928f};
    for (float polar : poles) {
        SCOPED_TRACE(polar);
        ResetPlayState();
        g_cameraPolar = polar;
        double one = WalkOnce({true, false, false, false}, 0.011f, 0.0f, 0.0f).Length();
        double two = WalkOnce({true, false, false, true}, 0.011f, 0.0f, 0.0f).Length();
        EXPECT_NEAR(0.33 * std::sin(static_cast<double>(polar)), one, 1e-7);
        EXPECT_LT(one, 1e-4);
        EXPECT_NEAR(std::sqrt(2.0), two / one, 1e-3);
    }
}

// The step a frame walks with is the one stored before it: a console \move value serves exactly
// one frame, Shift changes the speed one frame after it goes down or up, and the start value is
// the running step.
TEST_F(CameraTest, NewStepLengthsTakeEffectOneFrameLate) {
    struct Frame {
        float consoleStep;  // written between frames when positive
        bool shift;
        double distance;
    };
    const Frame frames[] = {
        {0.0f, false, 0.75},  // the start value 0.025
        {0.0f, false, 0.33},
        {0.1f, false, 3.0},   // \move 0.1
        {0.0f, false, 0.33},
        {0.0f, true, 0.33},   // Shift down
        {0.0f, true, 0.75},
        {0.0f, false, 0.75},  // Shift up
        {0.0f, false, 0.33},
    };
    HoldKey(kKeyW, true);
    ClampPolarAndOffset();
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(::testing::Message() << "frame " << ++n);
        if (f.consoleStep > 0.0f) g_moveStep = f.consoleStep;
        HoldKey(kKeyLShift, f.shift);
        float x = g_playerX, z = g_playerZ;
        WalkAndFollowGround();
        EXPECT_NEAR(f.distance, std::hypot(g_playerX - x, g_playerZ - z), 1e-4);
        EXPECT_FLOAT_EQ(300.0f, g_playerY) << "no terrain: the eye height stays";
    }
}

TEST_F(CameraTest, OverlaysStopWalking) {
    bool* overlays[] = {&g_consoleOpen, &g_menuOpen, &g_lootOpen};
    for (bool* overlay : overlays) {
        ResetPlayState();
        *overlay = true;
        HoldKeys({true, false, false, true});
        HoldKey(kKeyLShift, false);
        ClampPolarAndOffset();
        WalkAndFollowGround();
        EXPECT_EQ(0.0f, g_playerX);
        EXPECT_EQ(0.0f, g_playerZ);
        EXPECT_EQ(300.0f, g_playerY);
        EXPECT_EQ(0.025f, g_moveStep) << "the step is only refreshed by walking frames";
    }
}

// ---- view and projection -----------------------------------------------------------------------

struct ViewCase {
    const char* what;
    bool third;
    float yaw, polar, zoom, x, y, z;
};

const ViewCase kViewCases[] = {
    {"third, start", true, 4.712389f, 1.5707964f, 0.5f, 0.0f, 300.0f, 0.0f},
    {"third, zoomed in, from above", true, 0.4f, 0.6f, 0.2f, 17.0f, 80.5f, -33.0f},
    {"third, zoomed out, from below", true, 2.8f, 2.5f, 1.2f, -250.0f, 95.0f, 410.0f},
    {"first, start", false, 4.712389f, 1.5707964f, 0.5f, 0.0f, 300.0f, 0.0f},
    {"first, looking down", false, 1.1f, 2.7f, 1.2f, 40.0f, 77.0f, 12.0f},
    {"first, looking up", false, -3.0f, 0.2f, 0.2f, -5.0f, 71.0f, -500.0f},
};

// Eye and target as the two views place them around the player.
void ExpectedEyeAndTarget(const ViewCase& c, Vec3* eye, Vec3* target) {
    double cx = std::cos(c.yaw) * 30.0 * std::sin(c.polar);
    double cy = std::cos(c.polar) * 30.0;
    double cz = std::sin(c.yaw) * 30.0 * std::sin(c.polar);
    if (c.third) {
        *eye = {c.x + c.zoom * cx, c.y + c.zoom * cy - 7.0, c.z - c.zoom * cz};
        *target = {c.x, c.y - 7.0, c.z};
    } else {
        *eye = {c.x, c.y, c.z};
        *target = {c.x - cx, c.y - cy, c.z + cz};
    }
}

TEST_F(CameraTest, ViewLooksFromTheEyeAtTheTargetInBothViews) {
    for (const ViewCase& c : kViewCases) {
        SCOPED_TRACE(c.what);
        ResetPlayState();
        g_thirdPerson = c.third;
        g_cameraYaw = c.yaw;
        g_cameraPolar = c.polar;
        g_cameraZoom = c.zoom;
        g_playerX = c.x, g_playerY = c.y, g_playerZ = c.z;
        ClampPolarAndOffset();
        UpdateViewAndProjection();
        Vec3 eye, target;
        ExpectedEyeAndTarget(c, &eye, &target);
        double distance = std::sqrt(Dot({target.x - eye.x, target.y - eye.y, target.z - eye.z},
                                        {target.x - eye.x, target.y - eye.y, target.z - eye.z}));
        Vec3 e = TransformPoint(g_viewMatrix, eye);
        Vec3 t = TransformPoint(g_viewMatrix, target);
        EXPECT_NEAR(0.0, e.x, 2e-3);
        EXPECT_NEAR(0.0, e.y, 2e-3);
        EXPECT_NEAR(0.0, e.z, 2e-3);
        EXPECT_NEAR(0.0, t.x, 2e-3);
        EXPECT_NEAR(0.0, t.y, 2e-3);
        EXPECT_NEAR(distance, t.z, 2e-3);
        EXPECT_GT(g_viewMatrix._22, 0.0f) << "world up stays up on the screen";
    }
}

TEST_F(CameraTest, FirstPersonIgnoresTheZoom) {
    g_thirdPerson = false;
    g_cameraYaw = 0.9f;
    g_cameraPolar = 1.2f;
    ClampPolarAndOffset();
    g_cameraZoom = 0.2f;
    UpdateViewAndProjection();
    D3DXMATRIX zoomedIn = g_viewMatrix;
    g_cameraZoom = 1.2f;
    UpdateViewAndProjection();
    EXPECT_EQ(0, std::memcmp(&zoomedIn, &g_viewMatrix, sizeof zoomedIn));
    g_thirdPerson = true;
    UpdateViewAndProjection();
    EXPECT_NE(0, std::memcmp(&zoomedIn, &g_viewMatrix, sizeof zoomedIn)) << "the third-person view does use it";
}

// 45 degrees vertically, the screen's width over its height, near 1 and far 1000.
TEST_F(CameraTest, ProjectionFollowsTheScreenSize) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{1280, 800}, {1024, 768}, {800, 1280}, {1281, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        g_screenWidth = c.width;
        g_screenHeight = c.height;
        ClampPolarAndOffset();
        UpdateViewAndProjection();
        double yScale = 1.0 / std::tan(22.5 * kPi / 180.0);
        double aspect = static_cast<double>(c.width) / c.height;
        EXPECT_NEAR(yScale / aspect, g_projectionMatrix._11, 1e-5);
        EXPECT_NEAR(yScale, g_projectionMatrix._22, 1e-5);
        EXPECT_NEAR(1000.0 / 999.0, g_projectionMatrix._33, 1e-6);
        EXPECT_NEAR(1.0, g_projectionMatrix._34, 0.0);
        EXPECT_NEAR(-1000.0 / 999.0, g_projectionMatrix._43, 1e-5);
        EXPECT_NEAR(0.0, g_projectionMatrix._44, 0.0);
    }
}

// ---- title phase -------------------------------------------------------------------------------

// The title orbits the origin; the wheel zooms without limits there and the mouse does not turn.
// The next play frame that looks around brings the zoom back within limits.
TEST_F(CameraTest, TitleZoomsWithoutLimitsUntilThePlayFrameClampsIt) {
    g_cameraYaw = 0.8f;
    g_cameraPolar = 1.1f;
    g_mouseState.lX = 200;
    g_mouseState.lY = 200;
    g_mouseState.lZ = 5000;
    UpdateTitleCamera();
    EXPECT_FLOAT_EQ(0.8f, g_cameraYaw);
    EXPECT_FLOAT_EQ(1.1f, g_cameraPolar);
    EXPECT_NEAR(-1.5, g_cameraZoom, 1e-6);

    // The eye sits at zoom times the offset, here on the far side of the origin.
    double cx = std::cos(0.8) * 30.0 * std::sin(1.1), cy = std::cos(1.1) * 30.0, cz = std::sin(0.8) * 30.0 * std::sin(1.1);
    Vec3 e = TransformPoint(g_viewMatrix, {-1.5 * cx, -1.5 * cy, -1.5 * cz});
    Vec3 origin = TransformPoint(g_viewMatrix, {0.0, 0.0, 0.0});
    EXPECT_NEAR(0.0, e.x, 1e-4);
    EXPECT_NEAR(0.0, e.y, 1e-4);
    EXPECT_NEAR(0.0, e.z, 1e-4);
    EXPECT_NEAR(0.0, origin.x, 1e-4);
    EXPECT_NEAR(0.0, origin.y, 1e-4);
    EXPECT_NEAR(45.0, origin.z, 1e-3) << "the origin is looked at from 1.5 * 30 away";
    EXPECT_NEAR(1.0 / std::tan(22.5 * kPi / 180.0), g_projectionMatrix._22, 1e-5) << "and projected";

    // A play frame with the menu open leaves it; the first one that looks around clamps it.
    g_mouseState = MouseState();
    g_menuOpen = true;
    LookFrame(0, 0, 0);
    EXPECT_NEAR(-1.5, g_cameraZoom, 1e-6);
    g_menuOpen = false;
    LookFrame(0, 0, 0);
    EXPECT_FLOAT_EQ(0.2f, g_cameraZoom);
}

TEST_F(CameraTest, TitleClampsThePolarAngle) {
    g_cameraPolar = 4.0f;
    UpdateTitleCamera();
    EXPECT_FLOAT_EQ(3.1414928f, g_cameraPolar);
    EXPECT_NEAR(30.0 * std::cos(3.1414928), g_cameraOffset.y, 1e-4);
}

}  // namespace
