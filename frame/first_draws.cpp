// MakeFirstDraws (see first_draws.h).
#include "frame/first_draws.h"

#include "frame/menu_screen.h"
#include "frame/title_screen.h"
#include "graphics/device.h"
#include "text2d/draw_2d.h"
#include "world/graphics_objects.h"

// Far off the left and top edges: the device clips all of it.
static const float kOffScreen = -4096.0f;
static const D3DCOLOR kClear = 0x00FFFFFF;   // alpha 0: blended, it leaves every pixel as it was
static const int kScreenFonts[] = {kArialFont, kCourierFont, kColibriFont};

void MakeFirstDraws() {
    g_device->BeginScene();
    DrawTitlePicture();
    DrawMenuPicture();
    DrawImage2D(kOffScreen, kOffScreen, 8, 8, g_texCoin[0], g_device, D3DTEXF_ANISOTROPIC);
    DrawImage2D(kOffScreen, kOffScreen, 8, 8, nullptr, g_device, D3DTEXF_ANISOTROPIC);
    DrawLine2D(0, 0, 8, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f);    // drawn as a line list
    DrawLine2D(0, 8, 8, 8, 18, 0.0f, 0.0f, 0.0f, 0.0f);   // drawn as triangles
    for (int font : kScreenFonts) DrawText2D("x", font, 0, 0, kClear, 0, 0, 64, 64);
    g_device->EndScene();
}
