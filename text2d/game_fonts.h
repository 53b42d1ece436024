// The game's two bitmap fonts. Both exist, empty, before WinMain starts; start-up loads the first
// from the fonts folder (LoadFonts) and never the second; ReleaseGraphics destroys both at
// shutdown (DestroyBitmapFonts). KEPT: nothing draws with either; the frame's text is drawn
// with the screen fonts (text2d/draw_2d.h).
#pragma once

#include "text2d/bitmap_font.h"

extern BitmapFont* g_bitmapFont;       // KEPT: "arial.fnt", loaded at start-up, never drawn with
extern BitmapFont* g_spareBitmapFont;  // KEPT: never loaded

// The start-up step after the input devices: "arial.fnt" from g_fontsDir on g_device. Its
// result is not looked at; a missing or broken file leaves g_bitmapFont empty and the game runs
// on. Windows only (text2d/load_fonts.cpp).
void LoadFonts();

// Destroys both fonts, the loaded one first, with their page textures, and leaves both null.
// Called once by ReleaseGraphics, after the device's own reference has gone.
void DestroyBitmapFonts();
