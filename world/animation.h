// The playback arithmetic of a world object's animation, apart from the controller it drives:
// where one step of dt seconds takes the time in each mode, and whether a one-shot mode ends.
// WorldObject::UpdateAnimation (animation.cpp) applies it; tests check the edges directly.
#pragma once

#include "world/world_object.h"

// One-shot playback forward stops this far before the end, so the pose is the last one of the
// set rather than a looping set's wrap back to its first. The game's value is the float 0.01
// widened to double (0.009999999776482582).
const double kForwardStopBeforeEnd = static_cast<double>(0.01f);

struct PlaybackStep {
    double time;   // the new playback time (the end value when the step ended)
    bool ended;    // a one-shot mode reached its end: the mode becomes Stopped
    float speed;   // the controller track's speed while playing: 1 forward, -1 backward
};

// mode must be one of the four playing modes (0..3). Forward: time + dt, wrapping by one period
// past the end (LoopForward) or ending beyond it (PlayForwardOnce: at period - 0.01). Backward:
// time - dt, wrapping by one period below 0 (LoopBackward) or ending below it (PlayBackwardOnce:
// at 0). Landing exactly on the end does not end or wrap.
PlaybackStep StepPlayback(AnimationMode mode, double time, double period, float dt);
