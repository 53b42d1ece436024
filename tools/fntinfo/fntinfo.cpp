// fntinfo: loads a bitmap-font descriptor (.fnt, text or binary) with the game's own loader and
// prints what came out, as JSON on stdout.
//
// Usage: fntinfo FILE.fnt. Prints the form, the info and common values the game keeps (outline
// thickness, line height, base, page size, page count, outlined), the glyph and kerning-pair
// counts, the default glyph, and each page: the path the game would load it from and whether
// that file is there. No device is made, so pages are only looked for, never decoded. A file
// that cannot be opened or that the loader refuses makes it exit with status 1 and the reason on
// stderr. Modders use it to check a font before the game meets it.
#include <stdio.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "text2d/font_loader.h"
#include "text2d/font_pages.h"
#include "tools/xinfo/json_writer.h"

namespace {

std::map<int, std::string> g_pagePaths;  // page id -> the path the game would open

IDirect3DTexture9* RecordPage(IDirect3DDevice9*, int id, const char* path) {
    g_pagePaths[id] = path;
    return nullptr;
}

// The game writes its page paths with '\'; this host may want '/'.
bool PageFileExists(std::string path) {
#if !defined(_WIN32)
    for (char& c : path)
        if (c == '\\') c = '/';
#endif
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void PrintGlyph(JsonWriter& w, const char* key, const GlyphInfo& g) {
    char mask[16];
    snprintf(mask, sizeof mask, "0x%08lx", static_cast<unsigned long>(g.channelMask));
    w.BeginObject(key);
    w.Integer("x", g.x);
    w.Integer("y", g.y);
    w.Integer("width", g.width);
    w.Integer("height", g.height);
    w.Number("xOffset", g.xOffset);
    w.Number("yOffset", g.yOffset);
    w.Number("xAdvance", g.xAdvance);
    w.Integer("page", g.page);
    w.String("channelMask", mask);
    w.EndObject();
}

void Print(const char* path, const char* form, const deRodovado::CFontLoader& loader, const BitmapFont& font) {
    unsigned long pairs = 0;
    for (const auto& g : font.glyphs) pairs += static_cast<unsigned long>(g.second->kerning.size() / 2);
    JsonWriter w(stdout);
    w.BeginObject();
    w.String("file", path);
    w.String("form", form);
    w.BeginObject("info");
    w.Number("outline", loader.outline);
    w.EndObject();
    w.BeginObject("common");
    w.Integer("lineHeight", font.lineHeight);
    w.Integer("base", font.base);
    w.Integer("scaleW", font.scaleW);
    w.Integer("scaleH", font.scaleH);
    w.Integer("pages", static_cast<unsigned long>(font.pages.size()));
    w.Bool("outlined", font.outlined);
    w.EndObject();
    w.Integer("glyphs", static_cast<unsigned long>(font.glyphs.size()));
    w.Integer("kerningPairs", pairs);
    PrintGlyph(w, "defaultGlyph", font.defaultGlyph);
    w.BeginArray("pages");
    for (size_t id = 0; id < font.pages.size(); ++id) {
        auto found = g_pagePaths.find(static_cast<int>(id));
        w.BeginObject();
        w.Integer("id", static_cast<unsigned long>(id));
        w.String("path", found == g_pagePaths.end() ? nullptr : found->second.c_str());  // null: never named
        w.Bool("exists", found != g_pagePaths.end() && PageFileExists(found->second));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.Finish();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: fntinfo FILE.fnt\n");
        return 2;
    }
    const char* path = argv[1];
    FILE* file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "fntinfo: %s: cannot be opened\n", path);
        return 1;
    }
    g_pageTextureLoader = RecordPage;
    BitmapFont font;
    std::unique_ptr<deRodovado::CFontLoader> loader = MakeFontLoader(file, &font, path);
    const char* form = dynamic_cast<deRodovado::CFontLoaderBinaryFormat*>(loader.get()) ? "binary" : "text";
    if (loader->ReadDescriptor() != 0) {
        fprintf(stderr, "fntinfo: %s: refused by the %s loader: %s\n", path, form,
                loader->failure ? loader->failure : "no reason given");
        return 1;
    }
    Print(path, form, *loader, font);
    return 0;
}
