// Feeds arbitrary bytes to the font-descriptor loaders: once as the game would (the form chosen
// by the first bytes), once through the text reader whatever the bytes are. Checks what the
// drawing code relies on afterwards: a result of 0 or -1 with a reason for every -1, the file
// closed, no glyph under a negative id, kerning in whole pairs and only on the first 256 codes,
// and every page asked for only with a slot to go into and a path inside the font's folder.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "text2d/font_loader.h"
#include "text2d/font_pages.h"

#define FUZZ_CHECK(cond)          \
    do {                          \
        if (!(cond)) abort();     \
    } while (0)

namespace {

const char kDescriptorPath[] = "Fonts/sub/x.fnt";
const char kPageFolder[] = "Fonts\\sub\\";
BitmapFont* g_loading = nullptr;  // the font the page loader is being asked for

IDirect3DTexture9* CheckPageRequest(IDirect3DDevice9*, int id, const char* path) {
    FUZZ_CHECK(g_loading != nullptr);
    FUZZ_CHECK(id >= 0 && static_cast<size_t>(id) < g_loading->pages.size());
    FUZZ_CHECK(strncmp(path, kPageFolder, sizeof kPageFolder - 1) == 0);
    return nullptr;
}

void CheckFont(const BitmapFont& font) {
    FUZZ_CHECK(font.pages.size() <= 0xFFFF);
    for (IDirect3DTexture9* page : font.pages) FUZZ_CHECK(page == nullptr);
    FUZZ_CHECK(font.defaultGlyph.kerning.empty());
    for (const auto& g : font.glyphs) {
        FUZZ_CHECK(g.first >= 0);
        FUZZ_CHECK(g.second != nullptr);
        FUZZ_CHECK(g.second->kerning.size() % 2 == 0);
        FUZZ_CHECK(g.second->kerning.empty() || g.first <= 255);
        uint32_t mask = g.second->channelMask;
        FUZZ_CHECK(mask == 0 || mask == 0x00010000 || mask == 0x00000100 || mask == 0x00000001 ||
                   mask == 0x01000000);
    }
}

// Runs one loader over the bytes; `textOnly` forces the text reader.
void Run(const uint8_t* data, size_t size, bool textOnly) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file) return;
    BitmapFont font;
    g_loading = &font;
    std::unique_ptr<deRodovado::CFontLoader> loader;
    if (textOnly)
        loader.reset(new deRodovado::CFontLoaderTextFormat(file, &font, kDescriptorPath));
    else
        loader = MakeFontLoader(file, &font, kDescriptorPath);
    bool binary = dynamic_cast<deRodovado::CFontLoaderBinaryFormat*>(loader.get()) != nullptr;
    FUZZ_CHECK(binary == (!textOnly && size >= 3 && memcmp(data, "BMF", 3) == 0));
    int32_t result = loader->ReadDescriptor();
    FUZZ_CHECK(result == 0 || (result == -1 && binary));
    FUZZ_CHECK((result == -1) == (loader->failure != nullptr));
    FUZZ_CHECK(loader->file == nullptr);
    CheckFont(font);
    g_loading = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen wants a buffer of at least one byte
    g_pageTextureLoader = CheckPageRequest;
    Run(data, size, false);
    Run(data, size, true);
    return 0;
}
