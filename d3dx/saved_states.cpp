// SavedStates (see saved_states.h): read back, set, write back.
#include "d3dx/saved_states.h"

#include "d3dx/object.h"

namespace d3dx_internal {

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
    m_current = m_old;
    m_shadersCleared = false;
    m_formatSet = false;
    m_appliedFvf = 0;
    m_boundTexture = m_texture;
    return true;
}

static void SetState(IDirect3DDevice9* device, const DeviceState& s, DWORD value) {
    if (s.kind == StateKind::Render) device->SetRenderState((D3DRENDERSTATETYPE)s.state, value);
    else if (s.kind == StateKind::TextureStage)
        device->SetTextureStageState(s.stage, (D3DTEXTURESTAGESTATETYPE)s.state, value);
    else device->SetSamplerState(s.stage, (D3DSAMPLERSTATETYPE)s.state, value);
}

void SavedStates::Apply(IDirect3DBaseTexture9* texture, DWORD fvf) {
    if (!m_device) return;
    for (size_t i = 0; i < m_old.size(); ++i) Change(i, m_states[i].value);
    if (!m_shadersCleared && (m_vertexShader || m_pixelShader)) {
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        m_shadersCleared = true;
    }
    if (texture != m_boundTexture) {
        m_device->SetTexture(0, texture);
        m_boundTexture = texture;
    }
    bool formatDiffers = m_formatSet ? m_appliedFvf != fvf : m_fvf != fvf;
    if (formatDiffers) {
        m_device->SetFVF(fvf);
        m_formatSet = true;
        m_appliedFvf = fvf;
    }
}

void SavedStates::Change(size_t i, DWORD value) {
    if (m_current[i] == value) return;
    SetState(m_device, m_states[i], value);
    m_current[i] = value;
}

void SavedStates::Override(StateKind kind, DWORD state, DWORD value) {
    if (!m_device) return;
    for (size_t i = 0; i < m_old.size(); ++i) {
        if (m_states[i].kind == kind && m_states[i].state == state) Change(i, value);
    }
}

void SavedStates::Restore() {
    if (!m_device) return;
    for (size_t i = 0; i < m_old.size(); ++i) {
        if (m_current[i] != m_old[i]) SetState(m_device, m_states[i], m_old[i]);
    }
    // A format set with SetFVF reads back as itself; one set as a declaration reads back as 0.
    if (m_formatSet) {
        if (m_declaration) m_device->SetVertexDeclaration(m_declaration);
        if (m_fvf) m_device->SetFVF(m_fvf);
    }
    if (m_shadersCleared) {
        m_device->SetVertexShader(m_vertexShader);
        m_device->SetPixelShader(m_pixelShader);
    }
    if (m_boundTexture != m_texture) m_device->SetTexture(0, m_texture);
    // Drawing from memory unbinds stream 0.
    if (m_stream) m_device->SetStreamSource(0, m_stream, m_streamOffset, m_streamStride);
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
    m_current.clear();
    m_states = nullptr;
}

}  // namespace d3dx_internal
