// The font effect: start-up's step that compiles "Shaders/font.fx" into g_fontEffect
// (world/graphics_objects.h). KEPT: nothing draws with the effect; the effect code behind it
// (kestrane_d3dx_effect) is linked by this step alone. Windows only.
#pragma once

// Compiles the file on g_device; a file that does not compile leaves g_fontEffect null and says
// why on the debug channel, with the line the reader stopped at.
void LoadFontEffect();
