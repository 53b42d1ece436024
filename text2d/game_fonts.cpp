// The game's two bitmap fonts and their end (see game_fonts.h). Made by static initialisation so
// that they exist before WinMain.
#include "text2d/game_fonts.h"

BitmapFont* g_bitmapFont = new BitmapFont();
BitmapFont* g_spareBitmapFont = new BitmapFont();

void DestroyBitmapFonts() {
    delete g_bitmapFont;
    g_bitmapFont = nullptr;
    delete g_spareBitmapFont;
    g_spareBitmapFont = nullptr;
}
