// Page textures on Windows (see font_pages.h): the page image through our D3DX texture loader on
// the font's device. A missing or unreadable image gives a null page, a line on the debug channel,
// and the font loads on.
#include "text2d/font_pages.h"

#include "common/diagnostics.h"

IDirect3DTexture9* LoadPageTextureFile(IDirect3DDevice9* device, int, const char* path) {
    IDirect3DTexture9* texture = nullptr;
    if (!device) return nullptr;
    if (FAILED(D3DXCreateTextureFromFileA(device, path, &texture))) {
        ReportLoadFailure(path, D3DXGetLastTextureError());
        return nullptr;
    }
    return texture;
}

void ReleasePageTexture(IDirect3DTexture9* texture) {
    if (texture) texture->Release();
}
