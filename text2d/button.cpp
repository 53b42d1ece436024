// Button set-up, hit testing and the pulse's steps (see button.h): no drawing here.
#include "text2d/button.h"

#include "input/pointer_state.h"

static const float kPulseStart = 0.02f;   // after set-up and after a click
static const float kPulseFull = 0.07f;
static const float kPulseDisabled = 0.1f;
static const float kPulseStep = 0.011f;

void Button::ButtonSetup(float x_, float y_, int width_, int height_, bool enabled_,
                         IDirect3DTexture9* const* textures_, const std::string& caption_, int font_,
                         int borderWidth_, D3DCOLOR fillColour_, D3DCOLOR borderColour_, D3DCOLOR textColour_) {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
    enabled = enabled_;
    if (textures_) {
        for (int i = 0; i < 4; ++i) textures[i] = textures_[i];
    }
    caption = caption_;
    font = font_;
    borderWidth = borderWidth_;
    fillColour = UnpackColour(fillColour_);
    borderColour = borderColour_;
    textColour = textColour_;
    pulse = kPulseStart;
}

bool Button::Update(int mode) {
    float cx = static_cast<float>(g_cursorPos.x);
    float cy = static_cast<float>(g_cursorPos.y);
    hovered = x <= cx && cx <= x + static_cast<float>(width) && y - static_cast<float>(height) <= cy && cy <= y;
    if (mode == kClickUpdate) {
        if (g_leftButtonReleased && hovered) {
            pulse = kPulseStart;
            return true;
        }
        return false;
    }
    // Only a press that starts over the button holds it: a press elsewhere dragged onto it
    // must not grab it.
    bool pressStarted = g_leftButtonDown && !wasDown;
    wasDown = g_leftButtonDown;
    if (!g_leftButtonDown) {
        latched = false;
        return false;
    }
    if (latched) return true;
    if (pressStarted && hovered && enabled) {
        latched = true;
        return true;
    }
    return false;
}

int Button::StateSlot(int mode) const {
    if (mode == kFourStateLook) {
        if (!enabled) return 1;
        if (!hovered) return 0;
        return g_leftButtonDown ? 3 : 2;
    }
    if (mode == kTwoStateLook) return hovered ? 1 : 0;
    return 0;
}

int Button::StepPulse(int mode, int index) {
    if (!enabled) {
        pulse = kPulseDisabled;
        return index + 1;
    }
    if (mode != kPulseOnHover) {
        if (pulse < kPulseFull) pulse += kPulseStep;
        else if (pulse > kPulseStart) pulse -= kPulseStep;
    } else if (hovered) {
        if (pulse < kPulseFull) pulse += kPulseStep;
        else if (pulse > kPulseFull) pulse = kPulseDisabled;   // exactly full stays
    } else {
        if (pulse > 0.0f) pulse -= kPulseStep;
        else if (pulse < 0.0f) pulse = 0.0f;
    }
    return index;
}
