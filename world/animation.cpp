// Playback of a world object's animation: the mode arithmetic and the step that moves the
// controller and re-poses the skeleton (see animation.h and world_object.h). Called every frame
// by the object drawing step with the frame's fixed time step.
#include "world/animation.h"

PlaybackStep StepPlayback(AnimationMode mode, double time, double period, float dt) {
    const double step = static_cast<double>(dt);
    PlaybackStep out = {time, false, 1.0f};
    switch (mode) {
    case LoopForward:
        out.time = time + step;
        if (out.time > period) out.time -= period;
        break;
    case PlayForwardOnce:
        out.time = time + step;
        if (out.time > period) {
            out.time = period - kForwardStopBeforeEnd;
            out.ended = true;
        }
        break;
    case LoopBackward:
        out.speed = -1.0f;
        out.time = time - step;
        if (out.time < 0.0) out.time += period;
        break;
    case PlayBackwardOnce:
        out.speed = -1.0f;
        out.time = time - step;
        if (out.time < 0.0) {
            out.time = 0.0;
            out.ended = true;
        }
        break;
    default:
        break;
    }
    return out;
}

void WorldObject::UpdateAnimation(D3DXMATRIX parent, float dt) {
    // Stopped holds the pose: neither the controller nor the frame matrices move.
    if (Mode > PlayBackwardOnce || !AnimController) return;
    PlaybackStep step = StepPlayback(Mode, AnimationTime, AnimationPeriod, dt);
    AnimationTime = step.time;
    double advance = static_cast<double>(dt);
    if (step.ended) {
        // The track is put exactly on the end value and sampled there without moving on.
        Mode = Stopped;
        AnimController->SetTrackPosition(0, step.time);
        advance = 0.0;
    } else {
        AnimController->SetTrackSpeed(0, step.speed);
    }
    AnimController->AdvanceTime(advance, nullptr);
    UpdateCombinedMatrices(Root, &parent);
}
