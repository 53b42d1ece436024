// LoadFonts, the start-up step that reads the game's bitmap font (see game_fonts.h). Windows
// side: it loads onto the game's device.
#include "common/paths.h"
#include "graphics/device.h"
#include "text2d/font_loader.h"
#include "text2d/game_fonts.h"

void LoadFonts() { LoadFontDescriptor(g_bitmapFont, JoinPath(g_fontsDir, "arial.fnt"), g_device); }
