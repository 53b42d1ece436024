// The title phase's frame: a blue gradient with the two picture buttons at the right edge, either
// of which starts play; reached only through the console's phase command. RenderFrame calls it as
// the phase's work while g_gamePhase is 0. Windows only.
#pragma once

void DrawTitleFrame();

// The gradient and the two buttons as DrawTitleFrame draws them, without the phase's entry, the
// clicks or the camera: nothing of the game changes.
void DrawTitlePicture();
