// Playback of a world object's animation: the mode arithmetic at its edges (wrap, the stop at
// period - 0.01 in single precision, the stop at 0, landing exactly on an end), then the same
// edges against the real animation controller (track speed and position, the pose the frames get),
// and Stopped holding the pose whatever parent is passed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/world/model_fixture.h"
#include "world/animation.h"

namespace {

const double kPeriod = 2.0;
const double kStep = static_cast<double>(0.04f);  // the frame's step as the object widens it

TEST(StepPlayback, EdgesOfEveryMode) {
    struct Case {
        const char* what;
        AnimationMode mode;
        double time, expected;
        bool ended;
        float speed;
    };
    const Case cases[] = {
        {"loop forward wraps past the end", LoopForward, 1.98, 1.98 + kStep - kPeriod, false, 1.0f},
        {"loop forward exactly on the end stays", LoopForward, kPeriod - kStep, kPeriod, false, 1.0f},
        {"once forward stops 0.01f before the end", PlayForwardOnce, 1.98, 2.0 - 0.009999999776482582, true, 1.0f},
        {"once forward exactly on the end goes on", PlayForwardOnce, kPeriod - kStep, kPeriod, false, 1.0f},
        {"once forward inside", PlayForwardOnce, 0.5, 0.5 + kStep, false, 1.0f},
        {"loop backward wraps below 0", LoopBackward, 0.02, 0.02 - kStep + kPeriod, false, -1.0f},
        {"loop backward exactly on 0 stays", LoopBackward, kStep, 0.0, false, -1.0f},
        {"once backward stops at 0", PlayBackwardOnce, 0.02, 0.0, true, -1.0f},
        {"once backward exactly on 0 goes on", PlayBackwardOnce, kStep, 0.0, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaybackStep step = StepPlayback(c.mode, c.time, kPeriod, 0.04f);
        EXPECT_DOUBLE_EQ(c.expected, step.time);
        EXPECT_EQ(c.ended, step.ended);
        if (!c.ended) {
            EXPECT_EQ(c.speed, step.speed);
        }
    }
    EXPECT_EQ(2.0 - 0.009999999776482582, 2.0 - kForwardStopBeforeEnd) << "the float 0.01, widened";
}

// One frame "Arm" whose set "Swing" moves it from x 0 to x 20 over 2 s (9600 ticks at 4800 per
// second): the pose shows where the controller's track is.
const char kSwing[] = R"(xof 0303txt 0032
Frame Arm {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,2,1;; }
}
AnimationSet Swing { Animation { {Arm} AnimationKey { 2; 2; 0;3;0,0,0;;, 9600;3;20,0,0;;; } } }
)";

class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        BoneHierarchyLoader loader;
        LPD3DXFRAME root = nullptr;
        ASSERT_EQ(S_OK, D3DXLoadMeshHierarchyFromXInMemory(kSwing, sizeof kSwing - 1, D3DXMESH_MANAGED, nullptr,
                                                           &loader, nullptr, &root, &object_.AnimController))
            << D3DXGetLastXFileError();
        object_.Root = static_cast<BoneFrame*>(root);
        ASSERT_TRUE(object_.CollectAnimationNames(object_.AnimationNames));
        object_.SelectAnimation(0);
        ASSERT_DOUBLE_EQ(kPeriod, object_.AnimationPeriod);
        D3DXMatrixIdentity(&identity_);
    }

    // Puts the object and its track at time t in mode.
    void Start(AnimationMode mode, double t) {
        object_.Mode = mode;
        object_.AnimationTime = t;
        object_.AnimController->SetTrackPosition(0, t);
    }
    D3DXTRACK_DESC Track() {
        D3DXTRACK_DESC desc = {};
        object_.AnimController->GetTrackDesc(0, &desc);
        return desc;
    }
    float PoseX() const { return object_.Root->CombinedTransform._41; }

    WorldObject object_;
    D3DXMATRIX identity_;
};

TEST_F(Playback, LoopForwardWrapsTheTimeAndThePose) {
    Start(LoopForward, 1.98);
    object_.UpdateAnimation(identity_, 0.04f);
    EXPECT_NEAR(0.02, object_.AnimationTime, 1e-6) << "wrapped, not 2.02";
    EXPECT_EQ(LoopForward, object_.Mode);
    EXPECT_FLOAT_EQ(1.0f, Track().Speed);
    EXPECT_NEAR(0.2f, PoseX(), 1e-4) << "the looping set shows its start again";
}

TEST_F(Playback, PlayForwardOnceStopsJustBeforeTheEndAndStays) {
    Start(PlayForwardOnce, 1.98);
    object_.UpdateAnimation(identity_, 0.04f);
    const double end = 2.0 - static_cast<double>(0.01f);
    EXPECT_EQ(end, object_.AnimationTime);
    EXPECT_EQ(Stopped, object_.Mode);
    EXPECT_EQ(end, Track().Position) << "the track is placed on the end value, not advanced past it";
    EXPECT_NEAR(19.9f, PoseX(), 1e-3) << "the last pose, not the wrap to the first";
    const double controllerTime = object_.AnimController->GetTime();
    for (int frame = 0; frame < 3; ++frame) object_.UpdateAnimation(identity_, 0.04f);
    EXPECT_EQ(end, object_.AnimationTime);
    EXPECT_EQ(end, Track().Position);
    EXPECT_EQ(controllerTime, object_.AnimController->GetTime());
}

TEST_F(Playback, LandingExactlyOnThePeriodDoesNotEnd) {
    Start(PlayForwardOnce, kPeriod - kStep);
    object_.UpdateAnimation(identity_, 0.04f);
    EXPECT_EQ(kPeriod, object_.AnimationTime);
    EXPECT_EQ(PlayForwardOnce, object_.Mode);
    object_.UpdateAnimation(identity_, 0.04f);
    EXPECT_EQ(Stopped, object_.Mode) << "only a time beyond the period ends it";
}

TEST_F(Playback, PlayBackwardOnceStopsAtZero) {
    Start(PlayBackwardOnce, 0.02);
    object_.UpdateAnimation(identity_, 0.04f);
    EXPECT_EQ(0.0, object_.AnimationTime);
    EXPECT_EQ(Stopped, object_.Mode);
    EXPECT_EQ(0.0, Track().Position);
    EXPECT_NEAR(0.0f, PoseX(), 1e-5);
}

TEST_F(Playback, LoopBackwardPlaysTheTrackBackward) {
    Start(LoopBackward, 0.5);
    object_.UpdateAnimation(identity_, 0.04f);
    EXPECT_NEAR(0.46, object_.AnimationTime, 1e-6);
    EXPECT_FLOAT_EQ(-1.0f, Track().Speed);
    EXPECT_NEAR(4.6f, PoseX(), 1e-4);
    Start(LoopBackward, 0.02);
    object_.UpdateAnimation(identity_, 0.04f);
    EXPECT_NEAR(1.98, object_.AnimationTime, 1e-6);
    EXPECT_EQ(LoopBackward, object_.Mode);
}

// Stopped, or a mode byte no playback knows, moves nothing: neither the controller nor the
// frames, even when the parent passed in would move them.
TEST_F(Playback, StoppedKeepsThePose) {
    Start(PlayForwardOnce, 0.5);
    object_.UpdateAnimation(identity_, 0.04f);
    const D3DXMATRIX pose = object_.Root->CombinedTransform;
    const double controllerTime = object_.AnimController->GetTime();
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 100.0f, 0.0f, 0.0f);
    for (std::uint8_t mode : {std::uint8_t(Stopped), std::uint8_t(9)}) {
        SCOPED_TRACE(int(mode));
        object_.Mode = static_cast<AnimationMode>(mode);
        object_.UpdateAnimation(moved, 0.04f);
        EXPECT_EQ(0, std::memcmp(&pose, &object_.Root->CombinedTransform, sizeof pose));
        EXPECT_EQ(controllerTime, object_.AnimController->GetTime());
        EXPECT_NEAR(0.54, object_.AnimationTime, 1e-6);
    }
}

}  // namespace
