// Device states saved before the layer draws on its own (lines, text) and put back after, so that
// the game's drawing never inherits a state the layer set. Used by line/line.cpp and font/font.cpp.
//
// The caller lists the states it changes in a table; Save reads their current values together with
// the vertex format or declaration, shaders, stage-0 texture and stream 0 (which DrawPrimitiveUP
// clears), Apply sets the table's values, Restore writes the saved ones back. Only what differs
// is set, and only what was set is put back: every state change makes the device revalidate its
// pipeline at the next draw, which costs far more than the calls themselves. Reading states back
// works on every device the game creates (it never asks for a pure device). Windows only.
#pragma once

#include <vector>

#include "d3dx/platform.h"

namespace d3dx_internal {

enum class StateKind { Render, TextureStage, Sampler };

struct DeviceState {
    StateKind kind;
    DWORD stage;  // texture stage or sampler; unused for render states
    DWORD state;  // D3DRENDERSTATETYPE, D3DTEXTURESTAGESTATETYPE or D3DSAMPLERSTATETYPE
    DWORD value;  // what the layer draws with
};

class SavedStates {
public:
    SavedStates() = default;
    SavedStates(const SavedStates&) = delete;
    SavedStates& operator=(const SavedStates&) = delete;
    ~SavedStates() { Drop(); }

    // Reads back every listed state and the fixed bindings. False when the device refused a read.
    bool Save(IDirect3DDevice9* device, const DeviceState* states, size_t count);
    // Sets the listed values, no shaders, and the given texture and vertex format, each only
    // where the device holds something else.
    void Apply(IDirect3DBaseTexture9* texture, DWORD fvf);
    // Sets one listed state to a value other than the table's, for this drawing only; Restore
    // puts it back like the others.
    void Override(StateKind kind, DWORD state, DWORD value);
    // Writes back what Save read and lets go of the references it took.
    void Restore();
    bool Saved() const { return m_device != nullptr; }

private:
    void Change(size_t i, DWORD value);
    void Drop();

    IDirect3DDevice9* m_device = nullptr;
    const DeviceState* m_states = nullptr;
    std::vector<DWORD> m_old;
    std::vector<DWORD> m_current;  // what each listed state holds now
    bool m_shadersCleared = false;
    bool m_formatSet = false;
    DWORD m_appliedFvf = 0;
    IDirect3DBaseTexture9* m_boundTexture = nullptr;   // what stage 0 holds now (not referenced)
    DWORD m_fvf = 0;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    UINT m_streamOffset = 0, m_streamStride = 0;
    IDirect3DVertexShader9* m_vertexShader = nullptr;
    IDirect3DPixelShader9* m_pixelShader = nullptr;
    IDirect3DBaseTexture9* m_texture = nullptr;
};

}  // namespace d3dx_internal
