// The title phase's frame (see title_screen.h).
#include "frame/title_screen.h"

#include "frame/camera.h"
#include "frame/phase_sampler.h"
#include "frame/screen_clicks.h"
#include "graphics/device.h"
#include "input/mouse_mode.h"
#include "modes/modes.h"
#include "text2d/draw_2d.h"
#include "world/interface_buttons.h"

static const D3DCOLOR kTitleTop = 0xFF000099;     // dark blue
static const D3DCOLOR kTitleBottom = 0xFF148AFF;  // light blue

// The first title frame frees the mouse for the buttons and switches mip filtering off.
static void EnterTitlePhase() {
    SetMouseFree(true);
    g_phaseChanged = false;
    ApplyPhaseSamplerState();
}

void DrawTitlePicture() {
    // No clear: the gradient is the background.
    DrawGradientQuad(kTitleTop, kTitleTop, kTitleBottom, kTitleBottom, g_device);
    g_button00.DrawStates(kFourStateLook);
    g_button01.DrawStates(kFourStateLook);
}

void DrawTitleFrame() {
    if (g_phaseChanged) EnterTitlePhase();
    DrawTitlePicture();
    TitleClicks(g_button00, g_button01);
    UpdateTitleCamera();
    g_device->SetTransform(D3DTS_VIEW, &g_viewMatrix);
    g_device->SetTransform(D3DTS_PROJECTION, &g_projectionMatrix);
}
