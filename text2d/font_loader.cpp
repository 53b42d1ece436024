// LoadFontDescriptor and what both descriptor forms share: choosing the form, the common metrics,
// glyphs, kerning pairs and page textures going into the BitmapFont, and the page paths.
#include "text2d/font_loader.h"

#include <errno.h>
#include <string.h>

#include "common/diagnostics.h"
#include "text2d/font_pages.h"

PageTextureLoader g_pageTextureLoader = LoadPageTextureFile;

namespace deRodovado {

CFontLoader::CFontLoader(FILE* file_, BitmapFont* font_, const char* descriptorPath_)
    : file(file_), font(font_), descriptorPath(descriptorPath_ ? descriptorPath_ : "") {}

CFontLoader::~CFontLoader() { CloseFile(); }

void CFontLoader::CloseFile() {
    if (file) fclose(file);
    file = nullptr;
}

int32_t CFontLoader::Refuse(const char* why) {
    failure = why;
    CloseFile();
    return -1;
}

void CFontLoader::ApplyCommon(uint16_t lineHeight, uint16_t base, uint16_t scaleW, uint16_t scaleH,
                              uint16_t pages, bool packed) {
    font->lineHeight = lineHeight;
    font->base = base;
    font->scaleW = scaleW;
    font->scaleH = scaleH;
    // A second common block starts the pages over; the textures of the first go back rather than
    // leak.
    for (IDirect3DTexture9*& page : font->pages) {
        ReleasePageTexture(page);
        page = nullptr;
    }
    font->pages.assign(pages, nullptr);
    if (packed && outline != 0) font->outlined = true;  // never cleared again
}

// The descriptor's chnl value names the channel a glyph is drawn from (1 blue, 2 green, 4 red,
// 8 alpha); the mask has a 1 in that channel's byte. Combinations mean "all channels": 0.
static uint32_t ChannelMask(int32_t chnl) {
    static const struct {
        int32_t chnl;
        uint32_t mask;
    } kMasks[] = {{1, 0x00010000}, {2, 0x00000100}, {4, 0x00000001}, {8, 0x01000000}};
    for (const auto& m : kMasks)
        if (m.chnl == chnl) return m.mask;
    return 0;
}

void CFontLoader::AddGlyph(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xoffset,
                           int32_t yoffset, int32_t xadvance, int32_t page, int32_t chnl) {
    ++glyphsRead;
    GlyphInfo* glyph;
    std::unique_ptr<GlyphInfo> made;
    if (id >= 0) {
        if (font->glyphs.count(id)) return;  // the first descriptor of an id wins
        made.reset(new GlyphInfo());
        glyph = made.get();
    } else if (id == -1) {
        glyph = &font->defaultGlyph;
    } else {
        return;
    }
    // Each value is kept in its 16-bit field, as the binary form stores it.
    glyph->x = static_cast<uint16_t>(x);
    glyph->y = static_cast<uint16_t>(y);
    glyph->width = static_cast<uint16_t>(width);
    glyph->height = static_cast<uint16_t>(height);
    glyph->xOffset = static_cast<int16_t>(xoffset);
    glyph->yOffset = static_cast<int16_t>(yoffset);
    glyph->xAdvance = static_cast<int16_t>(xadvance);
    glyph->page = static_cast<uint16_t>(page);
    glyph->channelMask = ChannelMask(chnl);
    if (made) font->glyphs[id] = std::move(made);
}

void CFontLoader::AddKerning(int32_t first, int32_t second, int32_t amount) {
    // Only the first 256 codes carry kerning.
    if (static_cast<uint32_t>(first) > 255) return;
    auto found = font->glyphs.find(first);
    if (found == font->glyphs.end()) return;
    found->second->kerning.push_back(second);
    found->second->kerning.push_back(amount);
}

bool CFontLoader::LoadPageTexture(int32_t id, const std::string& pageFile, const std::string& path) {
    // A page the common data gave no slot to (an id past the count, or no common data yet) has
    // nowhere to go: the page is not loaded and the rest of the descriptor goes on.
    if (id < 0 || static_cast<size_t>(id) >= font->pages.size()) return false;
    IDirect3DTexture9*& slot = font->pages[static_cast<size_t>(id)];
    ReleasePageTexture(slot);  // a page named twice keeps the later file
    slot = nullptr;
    slot = g_pageTextureLoader(font->device, id, BuildPagePath(path, pageFile).c_str());
    return true;
}

}  // namespace deRodovado

std::string BuildPagePath(const std::string& descriptorPath, const std::string& file) {
    std::string folder = descriptorPath;
    for (char& c : folder)
        if (c == '/') c = '\\';
    size_t slash = folder.rfind('\\');
    folder.resize(slash == std::string::npos ? 0 : slash + 1);
    return folder + file;
}

std::unique_ptr<deRodovado::CFontLoader> MakeFontLoader(FILE* file, BitmapFont* font, const char* path) {
    char magic[3] = {0, 0, 0};
    size_t got = fread(magic, 1, sizeof magic, file);
    fseek(file, 0, SEEK_SET);
    if (got == sizeof magic && memcmp(magic, "BMF", sizeof magic) == 0)
        return std::unique_ptr<deRodovado::CFontLoader>(new deRodovado::CFontLoaderBinaryFormat(file, font, path));
    return std::unique_ptr<deRodovado::CFontLoader>(new deRodovado::CFontLoaderTextFormat(file, font, path));
}

int32_t LoadFontDescriptor(BitmapFont* font, const char* path, IDirect3DDevice9* device) {
    font->device = device;
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file) {
        char why[160];
        snprintf(why, sizeof why, "cannot open the file: %s", path ? strerror(errno) : "no file name");
        ReportLoadFailure(path, why);
        return -1;
    }
    std::unique_ptr<deRodovado::CFontLoader> loader = MakeFontLoader(file, font, path);
    int32_t result = loader->ReadDescriptor();
    if (result != 0) ReportLoadFailure(path, loader->failure);
    // The text form takes any bytes as a font, so an empty or garbled descriptor "loads". A font
    // without a single character is of no use, and a player should learn which file to mend.
    else if (loader->glyphsRead == 0) ReportFileProblem(path, "no characters in the file");
    return result;
}
