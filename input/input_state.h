// The devices' immediate state as the frame reads it: refreshed once before every frame by the
// DirectInput side (input/direct_input.cpp) and read by the camera and walking code. Platform-free,
// so that logic and its native tests can set it directly. Both live for the whole run.
#pragma once

#include <cstdint>

// Laid out as DirectInput's DIMOUSESTATE (c_dfDIMouse), which the device writes straight into it.
struct MouseState {
    std::int32_t lX;             // relative motion since the previous read
    std::int32_t lY;
    std::int32_t lZ;             // wheel motion since the previous read, in wheel units
    std::uint8_t rgbButtons[4];  // high bit set while pressed
};
static_assert(sizeof(MouseState) == 16, "must match DIMOUSESTATE");

// Indexed by DirectInput key code (DIK_); high bit (0x80) set while the key is down.
extern std::uint8_t g_keyState[256];
extern MouseState g_mouseState;

// The key codes the frame reads.
enum : int {
    kKeyW = 0x11,       // DIK_W
    kKeyA = 0x1E,       // DIK_A
    kKeyS = 0x1F,       // DIK_S
    kKeyD = 0x20,       // DIK_D
    kKeyLShift = 0x2A,  // DIK_LSHIFT
};

inline bool IsKeyDown(int code) { return (g_keyState[code] & 0x80) != 0; }
