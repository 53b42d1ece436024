// Page textures in the native build (see font_pages.h): there is no device and no image decoder
// without the platform, so every page stays null. Descriptors still load in full, which is what
// the native tests, the fuzzer and fntinfo look at.
#include "text2d/font_pages.h"

IDirect3DTexture9* LoadPageTextureFile(IDirect3DDevice9*, int, const char*) { return nullptr; }

void ReleasePageTexture(IDirect3DTexture9*) {}
