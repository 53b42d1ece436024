// Material textures of models in the native build (see model_textures.h): there is no texture
// loader without the platform, so every material is untextured.
#include "world/model_textures.h"

IDirect3DTexture9* LoadModelTexture(IDirect3DDevice9*, const char*) { return nullptr; }

void ReleaseModelTexture(IDirect3DTexture9*) {}
