// The texture page of one font: every character GDI has drawn for it so far, white with its
// coverage in alpha. Used by font.cpp only.
//
// A character is drawn on first use: GDI writes it into a DIB section selected into the font's
// memory device context, the cache copies the cell into the next free place of the page (rows
// left to right, top to bottom). The page is sized so that all 256 characters of the code page
// fit, so a place is always found. Windows only.
#pragma once

#include "d3dx/platform.h"

namespace d3dx_internal {

struct Glyph {
    bool ready = false;
    int x = 0, y = 0;         // the cell's top left in the page
    int width = 0;            // the cell's width; its height is the font's cell height
    int left = 0;             // from the pen position to the cell's left edge (negative for overhangs)
    int advance = 0;          // how far the pen moves
};

class GlyphCache {
public:
    GlyphCache() = default;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;
    ~GlyphCache();

    // dc holds the font; the cache selects its own bitmap into it.
    HRESULT Create(IDirect3DDevice9* device, HDC dc);
    // The character's glyph, drawn into the page first if it was not yet there. Its `ready` is
    // false when GDI or the texture failed.
    const Glyph& Get(BYTE c);
    // Draws every character of first..last that is not in the page yet, all under one lock of the
    // page: each lock of a page the device has drawn from waits for the device, so a frame that
    // met many new characters one by one would stall on them.
    void Preload(BYTE first, BYTE last);

    IDirect3DTexture9* Page() const { return m_page; }
    int PageSize() const { return m_pageSize; }
    int CellHeight() const { return m_cellHeight; }

private:
    bool Draw(BYTE c, Glyph* g);
    bool Copy(const Glyph& g);
    // The DIB's cell into the page's texels at `cell` (the glyph's top left), rows `pitch` apart.
    void Blit(const Glyph& g, BYTE* cell, int pitch) const;

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    DWORD* m_bits = nullptr;  // the DIB's pixels, top-down, m_cellWidth wide
    int m_cellWidth = 0, m_cellHeight = 0;
    IDirect3DTexture9* m_page = nullptr;
    int m_pageSize = 0;
    int m_penX = 0, m_penY = 0;  // where the next cell goes
    Glyph m_glyphs[256];
};

}  // namespace d3dx_internal
