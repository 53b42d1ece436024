// GlyphCache (see glyph_cache.h): GDI draws, the page keeps.
#include "d3dx/font/glyph_cache.h"

#include <algorithm>
#include <cstring>

namespace d3dx_internal {

namespace {

const int kPadding = 1;  // empty texels around each cell, so no neighbour ever bleeds in

// The smallest square power-of-two page in which 256 cells of the given size fit.
int PageSizeFor(int cellWidth, int cellHeight) {
    for (int size = 64; size < 8192; size *= 2) {
        long columns = size / (cellWidth + kPadding), rows = size / (cellHeight + kPadding);
        if (columns * rows >= 256) return size;
    }
    return 0;
}

}  // namespace

GlyphCache::~GlyphCache() {
    if (m_page) m_page->Release();
    if (m_dc && m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
    if (m_bitmap) DeleteObject(m_bitmap);
}

HRESULT GlyphCache::Create(IDirect3DDevice9* device, HDC dc) {
    TEXTMETRICA tm;
    if (!::GetTextMetricsA(dc, &tm)) return E_FAIL;
    m_dc = dc;
    m_cellHeight = std::max(1L, (long)tm.tmHeight);
    // Room for the widest character plus what an italic or bold face hangs out on either side.
    m_cellWidth = (int)std::max(tm.tmMaxCharWidth, tm.tmAveCharWidth) + (int)tm.tmOverhang + m_cellHeight / 2 + 2;

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = m_cellWidth;
    bi.bmiHeader.biHeight = -m_cellHeight;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap) return E_FAIL;
    m_bits = static_cast<DWORD*>(bits);
    m_oldBitmap = SelectObject(dc, m_bitmap);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);

    m_pageSize = PageSizeFor(m_cellWidth, m_cellHeight);
    if (m_pageSize == 0) return E_FAIL;
    HRESULT hr = device->CreateTexture(m_pageSize, m_pageSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_page, nullptr);
    if (FAILED(hr)) return hr;
    D3DLOCKED_RECT locked;
    hr = m_page->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    for (int y = 0; y < m_pageSize; ++y) std::memset((BYTE*)locked.pBits + y * locked.Pitch, 0, m_pageSize * 4);
    m_page->UnlockRect(0);
    return S_OK;
}

const Glyph& GlyphCache::Get(BYTE c) {
    Glyph& g = m_glyphs[c];
    if (!g.ready) g.ready = Draw(c, &g) && Copy(g);
    return g;
}

// The cell spans from the pen or the glyph's left edge, whichever is further left, to the next pen
// position or the glyph's right edge, whichever is further right.
bool GlyphCache::Draw(BYTE c, Glyph* g) {
    int a = 0, b = 0, advance = 0;
    ABC abc;
    char ch = (char)c;
    if (GetCharABCWidthsA(m_dc, c, c, &abc)) {
        a = abc.abcA;
        b = (int)abc.abcB;
        advance = abc.abcA + (int)abc.abcB + abc.abcC;
    } else {
        SIZE size;  // a raster font: no bearings, the overhang on the right
        if (!GetTextExtentPoint32A(m_dc, &ch, 1, &size)) return false;
        TEXTMETRICA tm;
        ::GetTextMetricsA(m_dc, &tm);
        advance = size.cx - tm.tmOverhang;
        b = size.cx;
    }
    g->left = std::min(0, a);
    g->width = std::min(std::max(advance, a + b) - g->left, m_cellWidth);
    g->advance = advance;

    GdiFlush();
    std::memset(m_bits, 0, (size_t)m_cellWidth * m_cellHeight * 4);
    if (g->width > 0 && !ExtTextOutA(m_dc, -g->left, 0, 0, nullptr, &ch, 1, nullptr)) return false;
    GdiFlush();

    if (m_penX + g->width + kPadding > m_pageSize) {
        m_penX = 0;
        m_penY += m_cellHeight + kPadding;
    }
    if (m_penY + m_cellHeight > m_pageSize) return false;  // cannot happen: the page holds 256 cells
    g->x = m_penX;
    g->y = m_penY;
    m_penX += g->width + kPadding;
    return true;
}

void GlyphCache::Preload(BYTE first, BYTE last) {
    D3DLOCKED_RECT locked;
    if (FAILED(m_page->LockRect(0, &locked, nullptr, 0))) return;
    for (int c = first; c <= last; ++c) {
        Glyph& g = m_glyphs[c];
        if (g.ready || !Draw((BYTE)c, &g)) continue;
        if (g.width > 0) Blit(g, (BYTE*)locked.pBits + g.y * locked.Pitch + g.x * 4, locked.Pitch);
        g.ready = true;
    }
    m_page->UnlockRect(0);
}

bool GlyphCache::Copy(const Glyph& g) {
    if (g.width <= 0) return true;
    RECT r = {g.x, g.y, g.x + g.width, g.y + m_cellHeight};
    D3DLOCKED_RECT locked;
    if (FAILED(m_page->LockRect(0, &locked, &r, 0))) return false;
    Blit(g, (BYTE*)locked.pBits, locked.Pitch);
    m_page->UnlockRect(0);
    return true;
}

// White texels whose alpha is the glyph's coverage: the brightest channel of what GDI drew
// (sub-pixel rendering draws the channels apart).
void GlyphCache::Blit(const Glyph& g, BYTE* cell, int pitch) const {
    for (int y = 0; y < m_cellHeight; ++y) {
        const DWORD* from = m_bits + (size_t)y * m_cellWidth;
        DWORD* to = reinterpret_cast<DWORD*>(cell + y * pitch);
        for (int x = 0; x < g.width; ++x) {
            DWORD p = from[x];
            DWORD coverage = std::max(std::max((p >> 16) & 0xFF, (p >> 8) & 0xFF), p & 0xFF);
            to[x] = (coverage << 24) | 0x00FFFFFF;
        }
    }
}

}  // namespace d3dx_internal
