// Material textures of models on Windows (see model_textures.h).
#include "world/model_textures.h"

#include "common/diagnostics.h"
#include "common/paths.h"

IDirect3DTexture9* LoadModelTexture(IDirect3DDevice9* device, const char* file) {
    if (!file) return nullptr;
    // JoinPath gives "" for a name that does not fit a path: treated as a missing file, never
    // opened under a cut-off name.
    const char* path = JoinPath(g_texturesDir, file);
    if (!path[0]) {
        ReportLoadFailure(file, "the texture's name is too long for a path");
        return nullptr;
    }
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileA(device, path, &texture))) {
        ReportLoadFailure(path, D3DXGetLastTextureError());
        return nullptr;
    }
    return texture;
}

void ReleaseModelTexture(IDirect3DTexture9* texture) {
    if (texture) texture->Release();
}
