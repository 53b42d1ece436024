// Button: every clickable element of the 2D interface (menu entries, the loot window's arrows,
// sliders and actions, the tabs and the two buttons at the right edge). A screen rectangle with
// up to four state images, an optional caption on a bordered panel, and the little state that
// hover, click and hold detection and the hover pulse need. Start-up gives each button its place
// and looks with ButtonSetup; the frame asks Update whether it was activated and then draws it.
// Callers may move a button between frames by writing x and y.
//
// Update and the pulse's steps read only the pointer state (input/pointer_state.h) and build on
// every platform; the Draw operations are Windows only.
#pragma once

#include <string>

#include "d3dx/platform.h"
#include "text2d/colour.h"

// What Update asks: a click (true in the frame the left button goes up over the button) or a hold
// (true while a press that began over the enabled button lasts).
enum ButtonUpdateMode { kClickUpdate = 0, kHoldUpdate = 1 };
// Which images DrawStates picks from: four states (normal, disabled, hovered, pressed) or two
// (normal, hovered).
enum ButtonLook { kFourStateLook = 0, kTwoStateLook = 1 };
// How DrawPulse's pulse moves: grows while hovered and shrinks otherwise, or swings all the time.
enum PulseMode { kPulseOnHover = 0, kPulseAlways = 1 };

class Button {
public:
    // Stores everything; textures (four consecutive handles) may be null, which leaves the
    // state images as they are. The fill colour is kept as floats; the pulse starts at 0.02.
    void ButtonSetup(float x, float y, int width, int height, bool enabled, IDirect3DTexture9* const* textures,
                     const std::string& caption, int font, int borderWidth, D3DCOLOR fillColour,
                     D3DCOLOR borderColour, D3DCOLOR textColour);

    // kClickUpdate (0): true in the frame of a click released over the button (enabled or not).
    // Any other mode (kHoldUpdate): true while the left button, pressed over the enabled button,
    // is held, wherever the cursor has gone since.
    bool Update(int mode);

    // kFourStateLook (0) shows one of four state images (normal, disabled, hovered, pressed),
    // kTwoStateLook (1) one of two (normal, hovered), by the hover state of the last Update.
    void DrawStates(int mode);
    void DrawPanelWithCaption();
    // Steps the pulse (a PulseMode), then draws textures[index] (textures[index + 1] when disabled)
    // grown by it around the button's rectangle.
    void DrawPulse(int mode, int index);
    // The caption at the cursor while the cursor is over the enabled button.
    void DrawTooltip();

    // The state image DrawStates(mode) shows.
    int StateSlot(int mode) const;
    // One frame of DrawPulse's pulse animation; returns the image index to draw.
    int StepPulse(int mode, int index);

    bool enabled = false;
    bool hovered = false;
    bool latched = false;   // pressed over this enabled button and not yet released
    bool wasDown = false;   // the left button was held at the previous hold-mode Update
    float x = 0.0f;         // left edge
    float y = 0.0f;         // BOTTOM edge: the button covers y - height .. y
    int width = 0;
    int height = 0;
    int borderWidth = 0;
    ColourF fillColour = {0.0f, 0.0f, 0.0f, 0.0f};
    D3DCOLOR borderColour = 0;
    D3DCOLOR textColour = 0;
    std::string caption;
    int font = 0;                                   // the caption's FontSelector (text2d/draw_2d.h)
    IDirect3DTexture9* textures[4] = {nullptr, nullptr, nullptr, nullptr};
    float pulse = 0.0f;                             // grow factor of DrawPulse
};
