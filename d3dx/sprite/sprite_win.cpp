// ID3DXSprite on Windows (see sprite.h).
//
// Quads are transformed here and handed to the device as pre-transformed (XYZRHW) vertices, so
// the device's world, view and projection transforms are never touched. A flush copies the
// queue into one system-memory vertex buffer and draws each run of one texture from it with a
// managed index buffer of the quad pattern: one copy per flush and no stream rebinding between
// runs, where DrawIndexedPrimitiveUP would copy and rebind per run. Neither pool is lost when the
// device is reset, which is why OnLostDevice and OnResetDevice have nothing to do; saving and
// restoring is done state by state from the tables below rather than with a state block (which
// a reset would invalidate) for the same reason.
#include "d3dx/sprite/sprite.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "d3dx/object.h"

using namespace d3dx_internal;

// Our own identifier: nothing outside the layer compares it.
static const GUID kIID_ID3DXSprite = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x10}};

namespace {

struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
const DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// One draw call holds at most this many quads: four vertices each, with 16-bit indices. It is
// also the most the vertex buffer holds; larger flushes go through it in parts.
const UINT kMaxQuadsPerCall = 0x10000 / 4;
const UINT kFewestBufferedQuads = 64;

// Values that depend on the Begin flags or the device are filled in by Begin.
const DWORD kByFlags = 0xFFFFFFFF;

struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// The render states Begin sets, as the D3DX documentation lists them.
const RenderStateValue kRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, kByFlags},
    {D3DRS_ALPHATESTENABLE, kByFlags},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_ALPHA | D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_GREEN |
                                 D3DCOLORWRITEENABLE_RED},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_SRGBWRITEENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_WRAP0, 0},
};
const size_t kRenderStateCount = sizeof(kRenderStates) / sizeof(kRenderStates[0]);

struct StageStateValue {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};

// Stage 0 multiplies the texture by the vertex colour; stage 1 ends the cascade.
const StageStateValue kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};
const size_t kStageStateCount = sizeof(kStageStates) / sizeof(kStageStates[0]);

struct SamplerStateValue {
    D3DSAMPLERSTATETYPE type;
    DWORD value;
};

// Sampler 0: clamped at the edges so a quad's border never picks up the opposite edge; bilinear
// within a level and the nearest level between levels, since screen sprites are mostly drawn at
// their own size, where blending two levels would cost without showing.
const SamplerStateValue kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPMAPLODBIAS, 0},
    {D3DSAMP_MAXMIPLEVEL, 0},
    {D3DSAMP_SRGBTEXTURE, FALSE},
};
const size_t kSamplerStateCount = sizeof(kSamplerStates) / sizeof(kSamplerStates[0]);

// What Begin found on the device, for End to put back.
struct SavedDeviceState {
    DWORD render[kRenderStateCount];
    DWORD stage[kStageStateCount];
    DWORD sampler[kSamplerStateCount];
    DWORD fvf;
    IDirect3DVertexDeclaration9* declaration;  // what the FVF stands for when it is 0
    IDirect3DBaseTexture9* texture;
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    IDirect3DVertexBuffer9* stream;
    UINT streamOffset, streamStride;
    IDirect3DIndexBuffer9* indices;
};

// Consecutive quads with one texture: one draw call (or a few, past kMaxQuadsPerCall).
struct Run {
    IDirect3DTexture9* texture;  // one reference held until the run is drawn
    UINT firstQuad, quads;
};

class Sprite : public RefCounted<ID3DXSprite> {
public:
    explicit Sprite(LPDIRECT3DDEVICE9 device) : m_device(device) {
        m_device->AddRef();
        D3DXMatrixIdentity(&m_transform);
        D3DCAPS9 caps;
        m_canAlphaTest = SUCCEEDED(m_device->GetDeviceCaps(&caps)) && (caps.AlphaCmpCaps & D3DPCMPCAPS_GREATER);
    }

    ~Sprite() override {
        if (m_begun) End();
        ClearQueue();
        if (m_vertexBuffer) m_vertexBuffer->Release();
        if (m_indexBuffer) m_indexBuffer->Release();
        m_device->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXSprite};
        return Answer(riid, object, iids, 2);
    }

    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) override {
        if (!ppDevice) return D3DERR_INVALIDCALL;
        *ppDevice = m_device;
        m_device->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTransform(D3DXMATRIX* pTransform) override {
        if (!pTransform) return D3DERR_INVALIDCALL;
        *pTransform = m_transform;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetTransform(const D3DXMATRIX* pTransform) override {
        if (!pTransform) return D3DERR_INVALIDCALL;
        m_transform = *pTransform;
        return S_OK;
    }

    // Only billboards and object-space sprites use the world and view, and Begin refuses both.
    HRESULT STDMETHODCALLTYPE SetWorldViewRH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) override {
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) override {
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Begin(DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Draw(LPDIRECT3DTEXTURE9 pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                                   const D3DXVECTOR3* pPosition, D3DCOLOR Color) override;
    HRESULT STDMETHODCALLTYPE Flush() override;
    HRESULT STDMETHODCALLTYPE End() override;
    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return S_OK; }

private:
    void SaveStates();
    void RestoreStates();
    void SetStates();
    HRESULT PrepareBuffers(UINT quads);
    HRESULT DrawQueue();
    void ClearQueue();

    LPDIRECT3DDEVICE9 m_device;
    D3DXMATRIX m_transform;
    bool m_canAlphaTest = false;

    bool m_begun = false;
    DWORD m_flags = 0;
    float m_originX = 0.0f, m_originY = 0.0f;  // the viewport's corner, less half a pixel
    SavedDeviceState m_saved = SavedDeviceState();

    std::vector<SpriteVertex> m_vertices;  // four per queued quad
    std::vector<Run> m_runs;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;  // system memory, m_bufferQuads quads
    UINT m_bufferQuads = 0;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;  // managed, two triangles per quad, kMaxQuadsPerCall quads

    IDirect3DTexture9* m_sizedTexture = nullptr;  // the texture the size below belongs to (not held)
    float m_textureWidth = 1.0f, m_textureHeight = 1.0f;
};

void Sprite::SaveStates() {
    SavedDeviceState& s = m_saved;
    for (size_t i = 0; i < kRenderStateCount; ++i) m_device->GetRenderState(kRenderStates[i].state, &s.render[i]);
    for (size_t i = 0; i < kStageStateCount; ++i)
        m_device->GetTextureStageState(kStageStates[i].stage, kStageStates[i].type, &s.stage[i]);
    for (size_t i = 0; i < kSamplerStateCount; ++i) m_device->GetSamplerState(0, kSamplerStates[i].type, &s.sampler[i]);
    m_device->GetFVF(&s.fvf);
    m_device->GetVertexDeclaration(&s.declaration);
    m_device->GetTexture(0, &s.texture);
    m_device->GetVertexShader(&s.vertexShader);
    m_device->GetPixelShader(&s.pixelShader);
    m_device->GetStreamSource(0, &s.stream, &s.streamOffset, &s.streamStride);
    m_device->GetIndices(&s.indices);
}

void Sprite::RestoreStates() {
    SavedDeviceState& s = m_saved;
    for (size_t i = 0; i < kRenderStateCount; ++i) m_device->SetRenderState(kRenderStates[i].state, s.render[i]);
    for (size_t i = 0; i < kStageStateCount; ++i)
        m_device->SetTextureStageState(kStageStates[i].stage, kStageStates[i].type, s.stage[i]);
    for (size_t i = 0; i < kSamplerStateCount; ++i) m_device->SetSamplerState(0, kSamplerStates[i].type, s.sampler[i]);
    if (s.fvf)
        m_device->SetFVF(s.fvf);
    else
        m_device->SetVertexDeclaration(s.declaration);
    m_device->SetVertexShader(s.vertexShader);
    m_device->SetPixelShader(s.pixelShader);
    m_device->SetTexture(0, s.texture);
    m_device->SetStreamSource(0, s.stream, s.streamOffset, s.streamStride);
    m_device->SetIndices(s.indices);
    ReleaseAndClear(s.declaration);
    ReleaseAndClear(s.texture);
    ReleaseAndClear(s.vertexShader);
    ReleaseAndClear(s.pixelShader);
    ReleaseAndClear(s.stream);
    ReleaseAndClear(s.indices);
}

void Sprite::SetStates() {
    bool blend = (m_flags & D3DXSPRITE_ALPHABLEND) != 0;
    for (const RenderStateValue& r : kRenderStates) {
        DWORD value = r.value;
        if (r.state == D3DRS_ALPHABLENDENABLE) value = blend;
        if (r.state == D3DRS_ALPHATESTENABLE) value = blend && m_canAlphaTest;
        m_device->SetRenderState(r.state, value);
    }
    for (const StageStateValue& t : kStageStates) m_device->SetTextureStageState(t.stage, t.type, t.value);
    for (const SamplerStateValue& t : kSamplerStates) m_device->SetSamplerState(0, t.type, t.value);
    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);
    m_device->SetFVF(kSpriteFvf);
}

HRESULT Sprite::Begin(DWORD Flags) {
    const DWORD supported = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE;
    if (m_begun || (Flags & ~supported)) return D3DERR_INVALIDCALL;
    D3DVIEWPORT9 viewport;
    HRESULT hr = m_device->GetViewport(&viewport);
    if (FAILED(hr)) return hr;
    // Pixel centres sit on whole coordinates: half a pixel back puts texel centres on them.
    m_originX = (float)viewport.X - 0.5f;
    m_originY = (float)viewport.Y - 0.5f;
    m_flags = Flags;
    if (!(Flags & D3DXSPRITE_DONOTSAVESTATE)) SaveStates();
    SetStates();
    m_begun = true;
    return S_OK;
}

HRESULT Sprite::Draw(LPDIRECT3DTEXTURE9 pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                     const D3DXVECTOR3* pPosition, D3DCOLOR Color) {
    if (!m_begun || !pTexture) return D3DERR_INVALIDCALL;
    if (pTexture != m_sizedTexture) {
        D3DSURFACE_DESC desc;
        HRESULT hr = pTexture->GetLevelDesc(0, &desc);
        if (FAILED(hr)) return hr;
        m_sizedTexture = pTexture;
        m_textureWidth = (float)desc.Width;
        m_textureHeight = (float)desc.Height;
    }
    float left = 0.0f, top = 0.0f, right = m_textureWidth, bottom = m_textureHeight;
    if (pSrcRect) {
        left = (float)pSrcRect->left;
        top = (float)pSrcRect->top;
        right = (float)pSrcRect->right;
        bottom = (float)pSrcRect->bottom;
    }
    D3DXVECTOR3 offset(0.0f, 0.0f, 0.0f);  // where the rectangle's corner goes before the transform
    if (pPosition) offset += *pPosition;
    if (pCenter) offset -= *pCenter;

    const D3DXMATRIX& m = m_transform;
    float u0 = left / m_textureWidth, u1 = right / m_textureWidth;
    float v0 = top / m_textureHeight, v1 = bottom / m_textureHeight;
    const float corners[4][4] = {
        {0.0f, 0.0f, u0, v0},
        {right - left, 0.0f, u1, v0},
        {0.0f, bottom - top, u0, v1},
        {right - left, bottom - top, u1, v1},
    };
    for (const float* c : corners) {
        float x = c[0] + offset.x, y = c[1] + offset.y, z = offset.z;
        SpriteVertex v;
        v.x = x * m._11 + y * m._21 + z * m._31 + m._41 + m_originX;
        v.y = x * m._12 + y * m._22 + z * m._32 + m._42 + m_originY;
        v.z = x * m._13 + y * m._23 + z * m._33 + m._43;
        v.rhw = 1.0f;
        v.color = Color;
        v.u = c[2];
        v.v = c[3];
        m_vertices.push_back(v);
    }
    UINT quad = (UINT)(m_vertices.size() / 4) - 1;
    if (!m_runs.empty() && m_runs.back().texture == pTexture) {
        ++m_runs.back().quads;
    } else {
        pTexture->AddRef();
        m_runs.push_back(Run{pTexture, quad, 1});
    }
    return S_OK;
}

HRESULT Sprite::PrepareBuffers(UINT quads) {
    HRESULT hr = S_OK;
    if (!m_indexBuffer) {
        hr = m_device->CreateIndexBuffer(kMaxQuadsPerCall * 6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &m_indexBuffer, nullptr);
        WORD* indices = nullptr;
        if (SUCCEEDED(hr)) hr = m_indexBuffer->Lock(0, 0, (void**)&indices, 0);
        if (FAILED(hr)) {
            ReleaseAndClear(m_indexBuffer);
            return hr;
        }
        for (UINT q = 0; q < kMaxQuadsPerCall; ++q) {
            WORD first = (WORD)(q * 4);
            const WORD pattern[6] = {first, (WORD)(first + 1), (WORD)(first + 2),
                                     (WORD)(first + 2), (WORD)(first + 1), (WORD)(first + 3)};
            std::copy(pattern, pattern + 6, indices + (size_t)q * 6);
        }
        m_indexBuffer->Unlock();
    }
    if (m_bufferQuads < quads) {
        ReleaseAndClear(m_vertexBuffer);
        m_bufferQuads = 0;
        UINT size = kFewestBufferedQuads;
        while (size < quads) size *= 2;
        size = std::min(size, kMaxQuadsPerCall);
        hr = m_device->CreateVertexBuffer(size * 4 * sizeof(SpriteVertex), D3DUSAGE_WRITEONLY, kSpriteFvf,
                                          D3DPOOL_SYSTEMMEM, &m_vertexBuffer, nullptr);
        if (SUCCEEDED(hr)) m_bufferQuads = size;
    }
    return hr;
}

// The queue in parts of at most m_bufferQuads quads: each part copied into the vertex buffer,
// then every run (or the piece of a run) inside it drawn with its texture.
HRESULT Sprite::DrawQueue() {
    UINT total = (UINT)(m_vertices.size() / 4);
    HRESULT hr = PrepareBuffers(std::min(total, kMaxQuadsPerCall));
    if (FAILED(hr)) return hr;
    // Whatever was drawn since Begin may have changed the vertex format and streams.
    m_device->SetFVF(kSpriteFvf);
    m_device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(SpriteVertex));
    m_device->SetIndices(m_indexBuffer);
    size_t run = 0;
    for (UINT part = 0; part < total && SUCCEEDED(hr); part += m_bufferQuads) {
        UINT end = std::min(total, part + m_bufferQuads);
        void* to = nullptr;
        hr = m_vertexBuffer->Lock(0, (end - part) * 4 * sizeof(SpriteVertex), &to, 0);
        if (FAILED(hr)) break;
        std::memcpy(to, &m_vertices[(size_t)part * 4], (size_t)(end - part) * 4 * sizeof(SpriteVertex));
        m_vertexBuffer->Unlock();
        for (; run < m_runs.size() && SUCCEEDED(hr); ++run) {
            const Run& r = m_runs[run];
            if (r.firstQuad >= end) break;  // starts in the next part
            UINT from = std::max(r.firstQuad, part), until = std::min(r.firstQuad + r.quads, end);
            m_device->SetTexture(0, r.texture);
            hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, (INT)((from - part) * 4), 0, (until - from) * 4, 0,
                                                (until - from) * 2);
            if (r.firstQuad + r.quads > end) break;  // the run goes on in the next part
        }
    }
    return hr;
}

void Sprite::ClearQueue() {
    for (Run& r : m_runs) r.texture->Release();
    m_runs.clear();
    m_vertices.clear();
    m_sizedTexture = nullptr;
}

HRESULT Sprite::Flush() {
    if (!m_begun) return D3DERR_INVALIDCALL;
    HRESULT hr = m_runs.empty() ? S_OK : DrawQueue();
    ClearQueue();
    return hr;
}

HRESULT Sprite::End() {
    if (!m_begun) return D3DERR_INVALIDCALL;
    HRESULT hr = Flush();
    if (!(m_flags & D3DXSPRITE_DONOTSAVESTATE)) RestoreStates();
    m_begun = false;
    return hr;
}

}  // namespace

HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 pDevice, LPD3DXSPRITE* ppSprite) {
    if (!ppSprite) return D3DERR_INVALIDCALL;
    *ppSprite = nullptr;
    if (!pDevice) return D3DERR_INVALIDCALL;
    Sprite* sprite = new (std::nothrow) Sprite(pDevice);
    if (!sprite) return E_OUTOFMEMORY;
    *ppSprite = sprite;
    return S_OK;
}
