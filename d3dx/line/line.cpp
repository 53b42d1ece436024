// ID3DXLine (see line.h): a polyline becomes a list of segments in screen pixels; width 1 draws
// them as a line list, anything wider as one quad (two triangles) per segment, both as
// pre-transformed coloured vertices through DrawPrimitiveUP. Between Begin and End, what
// consecutive Draws make of one kind goes to the device in one draw.
#include "d3dx/line/line.h"

#include <cmath>
#include <new>
#include <vector>

#include "d3dx/saved_states.h"
#include "d3dx/object.h"

using namespace d3dx_internal;

namespace {

const GUID kIID_ID3DXLine = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x30}};

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
const DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Flat, blended by the colour's alpha: no fog, no culling, no texture. The depth states stay
// the caller's, as for text, so that lines drawn before the world keep their place.
const DeviceState kLineStates[] = {
    {StateKind::Render, 0, D3DRS_ALPHABLENDENABLE, TRUE},
    {StateKind::Render, 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {StateKind::Render, 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {StateKind::Render, 0, D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {StateKind::Render, 0, D3DRS_ALPHATESTENABLE, FALSE},
    {StateKind::Render, 0, D3DRS_CULLMODE, D3DCULL_NONE},
    {StateKind::Render, 0, D3DRS_FILLMODE, D3DFILL_SOLID},
    {StateKind::Render, 0, D3DRS_FOGENABLE, FALSE},
    {StateKind::Render, 0, D3DRS_STENCILENABLE, FALSE},
    {StateKind::Render, 0, D3DRS_LIGHTING, FALSE},
    {StateKind::Render, 0, D3DRS_COLORWRITEENABLE, 0xF},
    {StateKind::Render, 0, D3DRS_ANTIALIASEDLINEENABLE, FALSE},  // set per draw from the antialias flag
    {StateKind::TextureStage, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
    {StateKind::TextureStage, 0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
    {StateKind::TextureStage, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {StateKind::TextureStage, 0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
    {StateKind::TextureStage, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {StateKind::TextureStage, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

class Line : public RefCounted<ID3DXLine> {
public:
    explicit Line(LPDIRECT3DDEVICE9 device) : m_device(device) { m_device->AddRef(); }
    ~Line() override {
        if (m_begun) m_saved.Restore();
        m_device->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXLine};
        return Answer(riid, object, iids, 2);
    }

    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* device) override {
        if (!device) return D3DERR_INVALIDCALL;
        *device = m_device;
        m_device->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Begin() override {
        if (m_begun) return D3DERR_INVALIDCALL;
        if (!m_saved.Save(m_device, kLineStates, sizeof kLineStates / sizeof kLineStates[0]))
            return D3DERR_INVALIDCALL;
        m_begun = true;
        // The device holds the line's states from here to End, as the gathered Draws are sent
        // later.
        ApplyStates(m_antialias);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE End() override {
        if (!m_begun) return D3DERR_INVALIDCALL;
        HRESULT hr = Flush();
        m_saved.Restore();
        m_begun = false;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE Draw(const D3DXVECTOR2* v, DWORD count, D3DCOLOR colour) override {
        if (!v || count < 2) return D3DERR_INVALIDCALL;
        m_ends.clear();
        for (DWORD i = 0; i + 1 < count; ++i) {
            m_ends.push_back({v[i].x, v[i].y, 0.0f, 1.0f, colour});
            m_ends.push_back({v[i + 1].x, v[i + 1].y, 0.0f, 1.0f, colour});
        }
        return Stroke();
    }

    HRESULT STDMETHODCALLTYPE DrawTransform(const D3DXVECTOR3* v, DWORD count, const D3DXMATRIX* transform,
                                            D3DCOLOR colour) override {
        if (!v || !transform || count < 2) return D3DERR_INVALIDCALL;
        D3DVIEWPORT9 vp;
        HRESULT hr = m_device->GetViewport(&vp);
        if (FAILED(hr)) return hr;
        std::vector<ScreenVertex> points(count);
        std::vector<bool> visible(count);
        for (DWORD i = 0; i < count; ++i) visible[i] = Project(v[i], *transform, vp, colour, &points[i]);
        m_ends.clear();
        for (DWORD i = 0; i + 1 < count; ++i) {
            if (!visible[i] || !visible[i + 1]) continue;
            m_ends.push_back(points[i]);
            m_ends.push_back(points[i + 1]);
        }
        return m_ends.empty() ? S_OK : Stroke();
    }

    HRESULT STDMETHODCALLTYPE SetPattern(DWORD pattern) override {
        m_pattern = pattern;
        return S_OK;
    }
    DWORD STDMETHODCALLTYPE GetPattern() override { return m_pattern; }
    HRESULT STDMETHODCALLTYPE SetPatternScale(FLOAT scale) override {
        m_patternScale = scale;
        return S_OK;
    }
    FLOAT STDMETHODCALLTYPE GetPatternScale() override { return m_patternScale; }

    HRESULT STDMETHODCALLTYPE SetWidth(FLOAT width) override {
        if (!(width > 0.0f)) return D3DERR_INVALIDCALL;
        m_width = width;
        return S_OK;
    }
    FLOAT STDMETHODCALLTYPE GetWidth() override { return m_width; }
    HRESULT STDMETHODCALLTYPE SetAntialias(BOOL on) override {
        m_antialias = on ? TRUE : FALSE;
        return S_OK;
    }
    BOOL STDMETHODCALLTYPE GetAntialias() override { return m_antialias; }
    HRESULT STDMETHODCALLTYPE SetGLLines(BOOL on) override {
        m_glLines = on ? TRUE : FALSE;
        return S_OK;
    }
    BOOL STDMETHODCALLTYPE GetGLLines() override { return m_glLines; }

    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return S_OK; }

private:
    // Clip space through the viewport to pixels, as the device would place the vertex.
    static bool Project(const D3DXVECTOR3& p, const D3DXMATRIX& m, const D3DVIEWPORT9& vp, D3DCOLOR colour,
                        ScreenVertex* out) {
        float c[4];
        for (int k = 0; k < 4; ++k) c[k] = p.x * m.m[0][k] + p.y * m.m[1][k] + p.z * m.m[2][k] + m.m[3][k];
        if (!(c[3] > 0.0f)) return false;
        float w = 1.0f / c[3];
        out->x = vp.X + (c[0] * w + 1.0f) * 0.5f * vp.Width;
        out->y = vp.Y + (1.0f - c[1] * w) * 0.5f * vp.Height;
        out->z = vp.MinZ + c[2] * w * (vp.MaxZ - vp.MinZ);
        out->rhw = w;
        out->colour = colour;
        return true;
    }

    // The segment ends in m_ends as the current width draws them: inside the caller's Begin/End
    // added to what waits to be drawn, which goes first if it is of another kind (line list or
    // triangles, antialiased or not), so that the device draws everything in the order given;
    // outside, drawn at once inside a Begin/End of its own.
    HRESULT Stroke() {
        bool own = !m_begun;
        if (own) {
            HRESULT hr = Begin();
            if (FAILED(hr)) return hr;
        }
        bool thin = m_width <= 1.0f;
        HRESULT hr = S_OK;
        if (!m_pending.empty() && (m_pendingThin != thin || m_pendingAntialias != m_antialias)) hr = Flush();
        m_pendingThin = thin;
        m_pendingAntialias = m_antialias;
        if (thin) {
            m_pending.insert(m_pending.end(), m_ends.begin(), m_ends.end());
        } else {
            AppendQuads();
        }
        if (own) {
            HRESULT end = End();
            if (SUCCEEDED(hr)) hr = end;
        }
        return hr;
    }

    // Only what differs from what the device holds is set.
    void ApplyStates(BOOL antialias) {
        m_saved.Apply(nullptr, kScreenFvf);
        m_saved.Override(StateKind::Render, D3DRS_ANTIALIASEDLINEENABLE, antialias);
    }

    // What waits, in one draw with the line's states.
    HRESULT Flush() {
        if (m_pending.empty()) return S_OK;
        ApplyStates(m_pendingAntialias);
        HRESULT hr = m_pendingThin ? m_device->DrawPrimitiveUP(D3DPT_LINELIST, (UINT)(m_pending.size() / 2),
                                                               m_pending.data(), sizeof(ScreenVertex))
                                   : m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)(m_pending.size() / 3),
                                                               m_pending.data(), sizeof(ScreenVertex));
        m_pending.clear();
        return hr;
    }

    // Each segment of m_ends widened by half the width to either side; a segment of no length has
    // no side.
    void AppendQuads() {
        for (size_t i = 0; i + 1 < m_ends.size(); i += 2) {
            const ScreenVertex& a = m_ends[i];
            const ScreenVertex& b = m_ends[i + 1];
            float dx = b.x - a.x, dy = b.y - a.y;
            float length = std::sqrt(dx * dx + dy * dy);
            if (length <= 0.0f) continue;
            float nx = -dy / length * m_width * 0.5f, ny = dx / length * m_width * 0.5f;
            ScreenVertex a0 = a, a1 = a, b0 = b, b1 = b;
            a0.x += nx, a0.y += ny, a1.x -= nx, a1.y -= ny;
            b0.x += nx, b0.y += ny, b1.x -= nx, b1.y -= ny;
            const ScreenVertex corners[6] = {a0, b0, a1, a1, b0, b1};
            m_pending.insert(m_pending.end(), corners, corners + 6);
        }
    }

    LPDIRECT3DDEVICE9 m_device;
    SavedStates m_saved;
    bool m_begun = false;
    FLOAT m_width = 1.0f;
    BOOL m_antialias = FALSE;
    BOOL m_glLines = FALSE;
    DWORD m_pattern = 0xFFFFFFFF;
    FLOAT m_patternScale = 1.0f;
    std::vector<ScreenVertex> m_ends;     // the latest Draw's segments, end after end
    std::vector<ScreenVertex> m_pending;  // drawn at the next change of kind, or at End
    bool m_pendingThin = true;
    BOOL m_pendingAntialias = FALSE;
};

}  // namespace

HRESULT WINAPI D3DXCreateLine(LPDIRECT3DDEVICE9 pDevice, LPD3DXLINE* ppLine) {
    if (!pDevice || !ppLine) return D3DERR_INVALIDCALL;
    *ppLine = nullptr;
    try {
        *ppLine = new Line(pDevice);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
