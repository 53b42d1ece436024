// Tearing a BitmapFont down: the glyph table frees itself, the page textures go back through the
// platform's release (text2d/font_pages.h).
#include "text2d/bitmap_font.h"

#include "text2d/font_pages.h"

BitmapFont::~BitmapFont() {
    for (IDirect3DTexture9* page : pages) ReleasePageTexture(page);
}
