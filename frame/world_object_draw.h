// The object drawing step of the play frame: a world object's animation step, its model and,
// when asked, its caption above it. The play frame calls it for the chest every frame. Windows
// only.
#pragma once

class WorldObject;

// The animation time step of one frame, in seconds: fixed, never the measured frame time.
const float kObjectAnimationStep = 0.04f;

// Advances the object's playback by dt (when it has an animation) and re-poses it, draws its
// model with its world matrix, and with showLabel writes its caption centred above it in screen
// font 2 over a dark bar. An object without a model draws nothing and shows no caption.
void DrawWorldObject(WorldObject& object, float dt, bool showLabel);
