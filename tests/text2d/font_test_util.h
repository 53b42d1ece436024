// Shared by the font-loader tests: descriptor files written on the spot, a binary-descriptor
// builder, and a page loader that records which pages a load asks for instead of making
// textures, so descriptors load the same with and without a device.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "text2d/bitmap_font.h"
#include "text2d/font_loader.h"
#include "text2d/font_pages.h"

namespace font_test {

// Writes bytes to a file in the test's working folder and gives its name back.
inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    FILE* f = fopen(name.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return name;
}

struct PageRequest {
    int id;
    std::string path;
    bool operator==(const PageRequest& o) const { return id == o.id && path == o.path; }
};

// While alive, every page a load asks for is recorded and left null.
class PageRecorder {
public:
    PageRecorder() : saved_(g_pageTextureLoader) {
        Requests().clear();
        g_pageTextureLoader = Record;
    }
    ~PageRecorder() { g_pageTextureLoader = saved_; }
    const std::vector<PageRequest>& requests() const { return Requests(); }

private:
    static std::vector<PageRequest>& Requests() {
        static std::vector<PageRequest> requests;
        return requests;
    }
    static IDirect3DTexture9* Record(IDirect3DDevice9*, int id, const char* path) {
        Requests().push_back({id, path});
        return nullptr;
    }
    PageTextureLoader saved_;
};

// A binary descriptor assembled block by block, little-endian.
class BinaryFnt {
public:
    explicit BinaryFnt(int version = 3) : bytes_("BMF") { bytes_ += static_cast<char>(version); }
    BinaryFnt& Block(int type, const std::string& body) { return Block(type, body, static_cast<uint32_t>(body.size())); }
    // A block whose size field says `declared` whatever the body holds.
    BinaryFnt& Block(int type, const std::string& body, uint32_t declared) {
        bytes_ += static_cast<char>(type);
        bytes_ += U32(declared);
        bytes_ += body;
        return *this;
    }
    BinaryFnt& Raw(const std::string& bytes) {
        bytes_ += bytes;
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

    static std::string U16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
    static std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
    // An info block of 14 bytes whose outline byte (the last) is `outline`.
    static std::string Info(int outline) { return std::string(13, '\0') + static_cast<char>(outline); }
    static std::string Common(int lineHeight, int base, int scaleW, int scaleH, int pages, int bits) {
        return U16(lineHeight) + U16(base) + U16(scaleW) + U16(scaleH) + U16(pages) + static_cast<char>(bits) +
               std::string(4, '\0');
    }
    static std::string Char(uint32_t id, int x, int y, int w, int h, int xo, int yo, int xa, int page, int chnl) {
        return U32(id) + U16(x) + U16(y) + U16(w) + U16(h) + U16(static_cast<uint16_t>(xo)) +
               U16(static_cast<uint16_t>(yo)) + U16(static_cast<uint16_t>(xa)) + static_cast<char>(page) +
               static_cast<char>(chnl);
    }
    static std::string Kerning(uint32_t first, uint32_t second, int amount) {
        return U32(first) + U32(second) + U16(static_cast<uint16_t>(amount));
    }

private:
    std::string bytes_;
};

// Loads a descriptor with the form chosen as the game chooses it, keeping the loader to look at.
struct Loaded {
    int32_t result = 0;
    std::string form;     // "text" or "binary"
    int32_t outline = 0;  // the loader's outline thickness afterwards
    std::string failure;  // the loader's reason for -1
};

inline Loaded LoadWithLoader(BitmapFont& font, const std::string& path) {
    Loaded out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        out.result = -1;
        out.failure = "cannot open";
        return out;
    }
    std::unique_ptr<deRodovado::CFontLoader> loader = MakeFontLoader(f, &font, path.c_str());
    out.form = dynamic_cast<deRodovado::CFontLoaderBinaryFormat*>(loader.get()) ? "binary" : "text";
    out.result = loader->ReadDescriptor();
    out.outline = loader->outline;
    out.failure = loader->failure ? loader->failure : "";
    return out;
}

// Kerning pairs over the whole glyph table.
inline size_t KerningPairs(const BitmapFont& font) {
    size_t pairs = 0;
    for (const auto& g : font.glyphs) pairs += g.second->kerning.size() / 2;
    return pairs;
}

}  // namespace font_test
