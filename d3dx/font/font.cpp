// ID3DXFont (see font.h): a GDI font in a memory device context, its glyph page (glyph_cache.h),
// and DrawTextA, which lays the text out in lines and draws one textured quad per character.
#include "d3dx/font/font.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "d3dx/font/glyph_cache.h"
#include "d3dx/saved_states.h"
#include "d3dx/object.h"

using namespace d3dx_internal;

namespace {

const GUID kIID_ID3DXFont = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x31}};

struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
const DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The page's white texels tinted by the colour, blended by coverage times the colour's alpha,
// sampled texel for pixel. Text is drawn as sprites are: the depth states stay the caller's, so
// with the depth buffer on a text at depth 0 keeps its place against a world drawn after it, and
// the alpha test keeps the glyphs' empty texels from writing depth.
const DeviceState kTextStates[] = {
    {StateKind::Render, 0, D3DRS_ALPHABLENDENABLE, TRUE},
    {StateKind::Render, 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {StateKind::Render, 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {StateKind::Render, 0, D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {StateKind::Render, 0, D3DRS_ALPHATESTENABLE, TRUE},
    {StateKind::Render, 0, D3DRS_ALPHAFUNC, D3DCMP_GREATER},
    {StateKind::Render, 0, D3DRS_ALPHAREF, 0},
    {StateKind::Render, 0, D3DRS_CULLMODE, D3DCULL_NONE},
    {StateKind::Render, 0, D3DRS_FILLMODE, D3DFILL_SOLID},
    {StateKind::Render, 0, D3DRS_FOGENABLE, FALSE},
    {StateKind::Render, 0, D3DRS_STENCILENABLE, FALSE},
    {StateKind::Render, 0, D3DRS_LIGHTING, FALSE},
    {StateKind::Render, 0, D3DRS_COLORWRITEENABLE, 0xF},
    {StateKind::TextureStage, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {StateKind::TextureStage, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {StateKind::TextureStage, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {StateKind::TextureStage, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {StateKind::TextureStage, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {StateKind::TextureStage, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {StateKind::TextureStage, 0, D3DTSS_TEXCOORDINDEX, 0},
    {StateKind::TextureStage, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {StateKind::TextureStage, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {StateKind::TextureStage, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {StateKind::Sampler, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {StateKind::Sampler, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {StateKind::Sampler, 0, D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {StateKind::Sampler, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {StateKind::Sampler, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};

// One line of the text: where it starts in the string and how many bytes it has.
struct TextLine {
    const BYTE* text;
    size_t length;
    int width;
    int x, y;  // top left of the line's box
};

class Font : public RefCounted<ID3DXFont> {
public:
    Font(LPDIRECT3DDEVICE9 device, const D3DXFONT_DESCA& desc) : m_device(device), m_desc(desc) {
        m_device->AddRef();
    }

    ~Font() override {
        m_cache.reset();  // gives the DC its own bitmap back before the DC goes
        if (m_dc && m_oldFont) SelectObject(m_dc, m_oldFont);
        if (m_font) DeleteObject(m_font);
        if (m_dc) DeleteDC(m_dc);
        m_device->Release();
    }

    HRESULT Create() {
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_dc) return E_FAIL;
        m_font = CreateFontA(m_desc.Height, (int)m_desc.Width, 0, 0, (int)m_desc.Weight, (DWORD)m_desc.Italic, FALSE,
                             FALSE, m_desc.CharSet, m_desc.OutputPrecision, CLIP_DEFAULT_PRECIS, m_desc.Quality,
                             m_desc.PitchAndFamily, m_desc.FaceName);
        if (!m_font) return E_FAIL;
        m_oldFont = SelectObject(m_dc, m_font);
        m_cache.reset(new GlyphCache);
        return m_cache->Create(m_device, m_dc);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXFont};
        return Answer(riid, object, iids, 2);
    }

    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* device) override {
        if (!device) return D3DERR_INVALIDCALL;
        *device = m_device;
        m_device->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDescA(D3DXFONT_DESCA* desc) override {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDescW(D3DXFONT_DESCW* desc) override {
        if (!desc) return D3DERR_INVALIDCALL;
        desc->Height = m_desc.Height;
        desc->Width = m_desc.Width;
        desc->Weight = m_desc.Weight;
        desc->MipLevels = m_desc.MipLevels;
        desc->Italic = m_desc.Italic;
        desc->CharSet = m_desc.CharSet;
        desc->OutputPrecision = m_desc.OutputPrecision;
        desc->Quality = m_desc.Quality;
        desc->PitchAndFamily = m_desc.PitchAndFamily;
        if (!MultiByteToWideChar(CP_ACP, 0, m_desc.FaceName, -1, desc->FaceName, LF_FACESIZE)) desc->FaceName[0] = 0;
        return S_OK;
    }

    BOOL STDMETHODCALLTYPE GetTextMetricsA(TEXTMETRICA* tm) override { return tm && ::GetTextMetricsA(m_dc, tm); }
    BOOL STDMETHODCALLTYPE GetTextMetricsW(TEXTMETRICW* tm) override { return tm && ::GetTextMetricsW(m_dc, tm); }
    HDC STDMETHODCALLTYPE GetDC() override { return m_dc; }

    HRESULT STDMETHODCALLTYPE GetGlyphData(UINT, LPDIRECT3DTEXTURE9*, RECT*, POINT*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE PreloadCharacters(UINT first, UINT last) override {
        if (first > last || first > 255) return S_OK;
        m_cache->Preload((BYTE)first, (BYTE)(last < 255 ? last : 255));
        return S_OK;
    }

    // Glyph indices are the font file's own numbering, which the cache does not use.
    HRESULT STDMETHODCALLTYPE PreloadGlyphs(UINT, UINT) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE PreloadTextA(LPCSTR text, INT count) override {
        if (!text) return D3DERR_INVALIDCALL;
        size_t n = count < 0 ? std::strlen(text) : (size_t)count;
        for (size_t i = 0; i < n; ++i) m_cache->Get((BYTE)text[i]);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE PreloadTextW(LPCWSTR text, INT count) override {
        if (!text) return D3DERR_INVALIDCALL;
        std::string narrow = Narrow(text, count);
        return PreloadTextA(narrow.c_str(), (INT)narrow.size());
    }

    INT STDMETHODCALLTYPE DrawTextA(LPD3DXSPRITE, LPCSTR text, INT count, LPRECT rect, DWORD format,
                                    D3DCOLOR colour) override {
        if (!text || count == 0) return 0;
        size_t n = count < 0 ? std::strlen(text) : (size_t)count;
        if (n == 0) return 0;
        RECT box = rect ? *rect : RECT{0, 0, 0, 0};
        if (!rect) format |= DT_NOCLIP;
        std::vector<TextLine> lines = Lines(reinterpret_cast<const BYTE*>(text), n, format & DT_SINGLELINE);
        int height = (int)lines.size() * m_cache->CellHeight();
        RECT placed = Place(&lines, box, format, height);
        if (format & DT_CALCRECT) {
            if (rect) *rect = placed;
        } else if (FAILED(Render(lines, box, format, colour))) {
            return 0;
        }
        return (format & (DT_VCENTER | DT_BOTTOM)) ? placed.bottom - box.top : height;
    }

    INT STDMETHODCALLTYPE DrawTextW(LPD3DXSPRITE sprite, LPCWSTR text, INT count, LPRECT rect, DWORD format,
                                    D3DCOLOR colour) override {
        if (!text || count == 0) return 0;
        std::string narrow = Narrow(text, count);
        return DrawTextA(sprite, narrow.c_str(), (INT)narrow.size(), rect, format, colour);
    }

    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return S_OK; }

private:
    static std::string Narrow(LPCWSTR text, INT count) {
        int n = WideCharToMultiByte(CP_ACP, 0, text, count, nullptr, 0, nullptr, nullptr);
        if (n <= 0) return std::string();
        std::string s((size_t)n, '\0');
        WideCharToMultiByte(CP_ACP, 0, text, count, &s[0], n, nullptr, nullptr);
        if (count < 0 && !s.empty()) s.pop_back();  // the converted terminator
        return s;
    }

    // Lines end at '\n' (a '\r' before it belongs to the break); a single line shows no breaks.
    std::vector<TextLine> Lines(const BYTE* text, size_t n, bool single) {
        std::vector<TextLine> lines;
        size_t start = 0;
        for (size_t i = 0; i <= n; ++i) {
            if (i < n && (single || text[i] != '\n')) continue;
            size_t end = i;
            if (!single && end > start && text[end - 1] == '\r') --end;
            lines.push_back({text + start, end - start, 0, 0, 0});
            start = i + 1;
        }
        for (TextLine& line : lines) {
            for (size_t i = 0; i < line.length; ++i) {
                if (single && (line.text[i] == '\n' || line.text[i] == '\r')) continue;
                const Glyph& g = m_cache->Get(line.text[i]);
                if (g.ready) line.width += g.advance;
            }
        }
        return lines;
    }

    // Puts each line in the rectangle as the format says; returns the box around them all. The
    // vertical placement moves the block of lines as a whole.
    RECT Place(std::vector<TextLine>* lines, const RECT& box, DWORD format, int height) const {
        int top = box.top;
        if (format & DT_BOTTOM) top = box.bottom - height;
        else if (format & DT_VCENTER) top = box.top + Half(box.bottom - box.top - height);
        RECT placed = {0, top, 0, top + height};
        bool first = true;
        int y = top;
        for (TextLine& line : *lines) {
            line.x = box.left;
            if (format & DT_RIGHT) line.x = box.right - line.width;
            else if (format & DT_CENTER) line.x = box.left + Half(box.right - box.left - line.width);
            line.y = y;
            y += m_cache->CellHeight();
            placed.left = first ? line.x : std::min((int)placed.left, line.x);
            placed.right = first ? line.x + line.width : std::max((int)placed.right, line.x + line.width);
            first = false;
        }
        return placed;
    }

    // Halves rounding down, also for negatives, so text too wide for its box stays centred.
    static int Half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

    HRESULT Render(const std::vector<TextLine>& lines, const RECT& clip, DWORD format, D3DCOLOR colour) {
        std::vector<TextVertex> quads;
        for (const TextLine& line : lines) {
            int pen = line.x;
            for (size_t i = 0; i < line.length; ++i) {
                if ((format & DT_SINGLELINE) && (line.text[i] == '\n' || line.text[i] == '\r')) continue;
                const Glyph& g = m_cache->Get(line.text[i]);
                if (!g.ready) continue;
                Quad(g, pen + g.left, line.y, clip, !(format & DT_NOCLIP), colour, &quads);
                pen += g.advance;
            }
        }
        if (quads.empty()) return S_OK;
        SavedStates saved;
        if (!saved.Save(m_device, kTextStates, sizeof kTextStates / sizeof kTextStates[0])) return D3DERR_INVALIDCALL;
        saved.Apply(m_cache->Page(), kTextFvf);
        HRESULT hr = m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)(quads.size() / 3), quads.data(),
                                               sizeof(TextVertex));
        saved.Restore();
        return hr;
    }

    // The glyph's cell at (x, y), cut to the clip rectangle. Pixel centres sit on whole
    // coordinates, so the corners move half a pixel up and left to land texel on pixel.
    void Quad(const Glyph& g, int x, int y, const RECT& clip, bool clipped, D3DCOLOR colour,
              std::vector<TextVertex>* out) const {
        int x0 = x, y0 = y, x1 = x + g.width, y1 = y + m_cache->CellHeight();
        if (clipped) {
            x0 = std::max(x0, (int)clip.left), y0 = std::max(y0, (int)clip.top);
            x1 = std::min(x1, (int)clip.right), y1 = std::min(y1, (int)clip.bottom);
        }
        if (x0 >= x1 || y0 >= y1) return;
        float page = (float)m_cache->PageSize();
        float u0 = (g.x + x0 - x) / page, v0 = (g.y + y0 - y) / page;
        float u1 = (g.x + x1 - x) / page, v1 = (g.y + y1 - y) / page;
        float l = x0 - 0.5f, t = y0 - 0.5f, r = x1 - 0.5f, b = y1 - 0.5f;
        const TextVertex corners[6] = {
            {l, t, 0.0f, 1.0f, colour, u0, v0}, {r, t, 0.0f, 1.0f, colour, u1, v0},
            {l, b, 0.0f, 1.0f, colour, u0, v1}, {l, b, 0.0f, 1.0f, colour, u0, v1},
            {r, t, 0.0f, 1.0f, colour, u1, v0}, {r, b, 0.0f, 1.0f, colour, u1, v1},
        };
        out->insert(out->end(), corners, corners + 6);
    }

    LPDIRECT3DDEVICE9 m_device;
    D3DXFONT_DESCA m_desc;
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    std::unique_ptr<GlyphCache> m_cache;
};

}  // namespace

HRESULT WINAPI D3DXCreateFontIndirectA(LPDIRECT3DDEVICE9 pDevice, const D3DXFONT_DESCA* pDesc, LPD3DXFONT* ppFont) {
    if (!pDevice || !pDesc || !ppFont) return D3DERR_INVALIDCALL;
    *ppFont = nullptr;
    Font* font = nullptr;
    try {
        font = new Font(pDevice, *pDesc);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = font->Create();
    if (FAILED(hr)) {
        font->Release();
        return hr;
    }
    *ppFont = font;
    return S_OK;
}

HRESULT WINAPI D3DXCreateFontA(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                               BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                               DWORD PitchAndFamily, LPCSTR pFaceName, LPD3DXFONT* ppFont) {
    D3DXFONT_DESCA desc = {};
    desc.Height = Height;
    desc.Width = Width;
    desc.Weight = Weight;
    desc.MipLevels = MipLevels;
    desc.Italic = Italic;
    desc.CharSet = (BYTE)CharSet;
    desc.OutputPrecision = (BYTE)OutputPrecision;
    desc.Quality = (BYTE)Quality;
    desc.PitchAndFamily = (BYTE)PitchAndFamily;
    if (pFaceName) {
        std::strncpy(desc.FaceName, pFaceName, LF_FACESIZE - 1);
        desc.FaceName[LF_FACESIZE - 1] = '\0';
    }
    return D3DXCreateFontIndirectA(pDevice, &desc, ppFont);
}
