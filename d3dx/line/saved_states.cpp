// SavedStates (see saved_states.h): read back, set, write back.
#include "d3dx/line/saved_states.h"

namespace d3dx_internal {

namespace {

template <class T>
void ReleaseAndClear(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

}  // namespace

bool SavedStates::Save(IDirect3DDevice9* device, const DeviceState* states, size_t count) {
    Drop();
    m_old.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const DeviceState& s = states[i];
        HRESULT hr = s.kind == StateKind::Render ? device->GetRenderState((D3DRENDERSTATETYPE)s.state, &m_old[i])
                     : s.kind == StateKind::TextureStage
                         ? device->GetTextureStageState(s.stage, (D3DTEXTURESTAGESTATETYPE)s.state, &m_old[i])
                         : device->GetSamplerState(s.stage, (D3DSAMPLERSTATETYPE)s.state, &m_old[i]);
        if (FAILED(hr)) return false;
    }
    if (FAILED(device->GetFVF(&m_fvf)) || FAILED(device->GetVertexDeclaration(&m_declaration)) ||
        FAILED(device->GetVertexShader(&m_vertexShader)) || FAILED(device->GetPixelShader(&m_pixelShader)) ||
        FAILED(device->GetTexture(0, &m_texture)) ||
        FAILED(device->GetStreamSource(0, &m_stream, &m_streamOffset, &m_streamStride))) {
        Drop();
        return false;
    }
    m_device = device;
    m_device->AddRef();
    m_states = states;
    return true;
}

void SavedStates::Apply(IDirect3DBaseTexture9* texture, DWORD fvf) const {
    for (size_t i = 0; i < m_old.size(); ++i) {
        const DeviceState& s = m_states[i];
        if (s.kind == StateKind::Render) m_device->SetRenderState((D3DRENDERSTATETYPE)s.state, s.value);
        else if (s.kind == StateKind::TextureStage)
            m_device->SetTextureStageState(s.stage, (D3DTEXTURESTAGESTATETYPE)s.state, s.value);
        else m_device->SetSamplerState(s.stage, (D3DSAMPLERSTATETYPE)s.state, s.value);
    }
    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);
    m_device->SetTexture(0, texture);
    m_device->SetFVF(fvf);
}

void SavedStates::Restore() {
    if (!m_device) return;
    for (size_t i = 0; i < m_old.size(); ++i) {
        const DeviceState& s = m_states[i];
        if (s.kind == StateKind::Render) m_device->SetRenderState((D3DRENDERSTATETYPE)s.state, m_old[i]);
        else if (s.kind == StateKind::TextureStage)
            m_device->SetTextureStageState(s.stage, (D3DTEXTURESTAGESTATETYPE)s.state, m_old[i]);
        else m_device->SetSamplerState(s.stage, (D3DSAMPLERSTATETYPE)s.state, m_old[i]);
    }
    // A format set with SetFVF reads back as itself; one set as a declaration reads back as 0.
    if (m_declaration) m_device->SetVertexDeclaration(m_declaration);
    if (m_fvf) m_device->SetFVF(m_fvf);
    m_device->SetVertexShader(m_vertexShader);
    m_device->SetPixelShader(m_pixelShader);
    m_device->SetTexture(0, m_texture);
    m_device->SetStreamSource(0, m_stream, m_streamOffset, m_streamStride);
    Drop();
}

void SavedStates::Drop() {
    ReleaseAndClear(m_declaration);
    ReleaseAndClear(m_vertexShader);
    ReleaseAndClear(m_pixelShader);
    ReleaseAndClear(m_texture);
    ReleaseAndClear(m_stream);
    ReleaseAndClear(m_device);
    m_old.clear();
    m_states = nullptr;
}

}  // namespace d3dx_internal
