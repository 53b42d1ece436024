// The bitmap-font descriptor loaders: LoadFontDescriptor reads a .fnt file, text or binary form
// (told apart by the first bytes), into a BitmapFont and loads its page textures. The game calls
// it once at start-up (text2d/game_fonts.h); fntinfo and the tests call it, or MakeFontLoader, on
// files of their own. Platform-free: the pages go through g_pageTextureLoader (font_pages.h).
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "text2d/bitmap_font.h"

// The text reader's trace of what its scanner passes over. Nothing in the game opens it, so the
// writes go nowhere; a developer opens it to watch a descriptor being tokenised.
extern std::ofstream g_fontTrace;

namespace deRodovado {

// What both forms share: the file being read, the font being filled and the operations that put
// the values of either form into the font. One loader reads one file once.
class CFontLoader {
public:
    CFontLoader(FILE* file, BitmapFont* font, const char* descriptorPath);
    // 0 when the file was read to its end, -1 when it was refused; closes the file either way.
    virtual int32_t ReadDescriptor() = 0;
    virtual ~CFontLoader();
    CFontLoader(const CFontLoader&) = delete;
    CFontLoader& operator=(const CFontLoader&) = delete;

    FILE* file;                  // null once ReadDescriptor has closed it
    BitmapFont* font;
    std::string descriptorPath;  // page file names are relative to its folder
    int32_t outline = 0;         // outline thickness from the info data
    const char* failure = nullptr;  // why ReadDescriptor gave -1 (static text), for tools
    int32_t glyphsRead = 0;      // char records met, the default glyph's included

protected:
    void ApplyCommon(uint16_t lineHeight, uint16_t base, uint16_t scaleW, uint16_t scaleH, uint16_t pages,
                     bool packed);
    void AddGlyph(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xoffset,
                  int32_t yoffset, int32_t xadvance, int32_t page, int32_t chnl);
    void AddKerning(int32_t first, int32_t second, int32_t amount);
    // Refuses (loads nothing, returns false) an id without a slot in the page array.
    bool LoadPageTexture(int32_t id, const std::string& file, const std::string& descriptorPath);
    int32_t Refuse(const char* why);  // closes the file, keeps the reason, gives -1
    void CloseFile();
};

// The line-oriented form: "tag key=value ..." lines.
class CFontLoaderTextFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int32_t ReadDescriptor() override;

private:
    void ReadLine(const std::string& line);
    void ReadInfo(const std::string& line, size_t pos);
    void ReadCommon(const std::string& line, size_t pos);
    void ReadChar(const std::string& line, size_t pos);
    void ReadKerning(const std::string& line, size_t pos);
    void ReadPage(const std::string& line, size_t pos);
};

// The block-structured form: "BMF", version 3, then typed blocks of little-endian records.
class CFontLoaderBinaryFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int32_t ReadDescriptor() override;

private:
    int32_t ReadBlock(int type, const std::vector<uint8_t>& body);
    void ReadPages(const std::vector<uint8_t>& body);
};

}  // namespace deRodovado

// The font's own folder joined to a page's file name: the descriptor path with every '/' made a
// '\', cut after its last '\' (nothing left when it has none), then the file name.
std::string BuildPagePath(const std::string& descriptorPath, const std::string& file);

// Picks the loader for an open descriptor from its first three bytes ("BMF": binary, anything
// else: text) and rewinds the file for it. The loader owns the file from here on.
std::unique_ptr<deRodovado::CFontLoader> MakeFontLoader(FILE* file, BitmapFont* font, const char* path);

// Stores device in font, then reads the descriptor at path into it. -1 when the file cannot be
// opened (the font is otherwise untouched) or the loader refuses it, with the reason on the debug
// channel (common/diagnostics.h); what was read before a refusal stays in the font. A file
// read to its end without a single char record gives 0 and a line on that channel too. Loading
// only adds: the font is not emptied first.
int32_t LoadFontDescriptor(BitmapFont* font, const char* path, IDirect3DDevice9* device);
