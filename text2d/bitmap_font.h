// BitmapFont: one bitmap font as its descriptor file describes it (metrics, glyph rectangles on
// page images, kerning pairs) together with the page textures. Filled by the font loaders
// (text2d/font_loader.h) and owned by whoever made it: the game keeps two, created before start-up
// and destroyed at shutdown (text2d/game_fonts.h). Platform-free apart from the page textures,
// which it only holds and releases (text2d/font_pages.h).
#pragma once

#include <stdint.h>

#include <map>
#include <memory>
#include <vector>

#include "d3dx/d3dx9.h"

// One glyph: where it lies on its page and how it sits on the pen position.
struct GlyphInfo {
    uint16_t x = 0, y = 0;            // top-left corner on the page, texels
    uint16_t width = 0, height = 0;   // size, texels
    int16_t xOffset = 0, yOffset = 0; // pen position to the glyph's top-left corner
    int16_t xAdvance = 0;             // pen advance after the glyph
    uint16_t page = 0;                // index into BitmapFont::pages
    uint32_t channelMask = 0;         // a 1 in the byte of the one channel it is drawn from, else 0
    std::vector<int32_t> kerning;     // (second glyph, amount) pairs, two entries each
};

class BitmapFont {
public:
    BitmapFont() = default;
    ~BitmapFont();  // releases every page texture that is not null
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    uint16_t lineHeight = 0;
    uint16_t base = 0;                     // top of a line to its baseline
    uint16_t scaleW = 0, scaleH = 0;       // page texture size
    GlyphInfo defaultGlyph;                // for codes the table lacks (glyph id -1)
    bool outlined = false;                 // packed font with a non-zero outline thickness
    IDirect3DDevice9* device = nullptr;    // the pages are created on it; not owned
    std::map<int32_t, std::unique_ptr<GlyphInfo>> glyphs;  // ids 0 and up
    std::vector<IDirect3DTexture9*> pages; // one owned reference each, null where a page did not load
};
