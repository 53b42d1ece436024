// The binary form of a font descriptor: "BMF" and version 3, then blocks of one type byte, a
// 32-bit size and that many bytes (info, common, pages, chars, kerning pairs), little-endian.
// Every size comes from the file, so each is checked against what is left of the file and
// against the records its block must hold before a byte of the body is used.
#include <string.h>

#include "text2d/font_loader.h"

namespace deRodovado {

namespace {

enum BlockType { kInfoBlock = 1, kCommonBlock = 2, kPagesBlock = 3, kCharsBlock = 4, kKerningBlock = 5 };

// The shortest body each block can have, and the size of the records that must fill it whole
// (1: no records). The info block's last field read is the outline byte at 13, the common
// block's the packed bits at 10.
struct BlockShape {
    int type;
    size_t minimum;
    size_t record;
};
const BlockShape kShapes[] = {
    {kInfoBlock, 14, 1}, {kCommonBlock, 11, 1}, {kPagesBlock, 0, 1}, {kCharsBlock, 0, 20}, {kKerningBlock, 0, 10},
};

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The file's length, the read position left where it was; -1 when the file cannot say.
long FileLength(FILE* file) {
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
    long end = ftell(file);
    if (fseek(file, here, SEEK_SET) != 0) return -1;
    return end;
}

}  // namespace

int32_t CFontLoaderBinaryFormat::ReadDescriptor() {
    uint8_t magic[4];
    if (fread(magic, 1, sizeof magic, file) != sizeof magic || memcmp(magic, "BMF\x03", sizeof magic) != 0)
        return Refuse("not a version 3 binary descriptor");
    const long length = FileLength(file);
    if (length < 0) return Refuse("the file's length cannot be told");
    std::vector<uint8_t> body;
    for (;;) {
        int type = fgetc(file);
        if (type == EOF) break;
        uint8_t size[4];
        if (fread(size, 1, sizeof size, file) != sizeof size) return Refuse("block size past the end of the file");
        long here = ftell(file);
        if (here < 0 || here > length || U32(size) > static_cast<unsigned long>(length - here))
            return Refuse("block size past the end of the file");
        body.resize(U32(size));
        if (!body.empty() && fread(body.data(), 1, body.size(), file) != body.size())
            return Refuse("block size past the end of the file");
        if (ReadBlock(type, body) != 0) return -1;
    }
    CloseFile();
    return 0;
}

int32_t CFontLoaderBinaryFormat::ReadBlock(int type, const std::vector<uint8_t>& body) {
    const BlockShape* shape = nullptr;
    for (const BlockShape& s : kShapes)
        if (s.type == type) shape = &s;
    if (!shape) return Refuse("unknown block type");
    if (body.size() < shape->minimum || body.size() % shape->record != 0)
        return Refuse("block too short for its records");
    const uint8_t* b = body.data();
    switch (type) {
    case kInfoBlock:
        outline = b[13];
        break;
    case kCommonBlock:
        ApplyCommon(U16(b), U16(b + 2), U16(b + 4), U16(b + 6), U16(b + 8), (b[10] & 1) != 0);
        break;
    case kPagesBlock:
        ReadPages(body);
        break;
    case kCharsBlock:
        for (size_t at = 0; at < body.size(); at += 20) {
            const uint8_t* r = b + at;
            AddGlyph(static_cast<int32_t>(U32(r)), U16(r + 4), U16(r + 6), U16(r + 8), U16(r + 10), I16(r + 12),
                     I16(r + 14), I16(r + 16), r[18], r[19]);
        }
        break;
    case kKerningBlock:
        for (size_t at = 0; at < body.size(); at += 10) {
            const uint8_t* r = b + at;
            AddKerning(static_cast<int32_t>(U32(r)), static_cast<int32_t>(U32(r + 4)), I16(r + 8));
        }
        break;
    }
    return 0;
}

// NUL-terminated names back to back, page 0 first. A last name the block ends before its NUL is
// still a name: it stops at the block's end.
void CFontLoaderBinaryFormat::ReadPages(const std::vector<uint8_t>& body) {
    const char* names = reinterpret_cast<const char*>(body.data());
    size_t at = 0;
    for (int32_t page = 0; at < body.size(); ++page) {
        const void* nul = memchr(names + at, 0, body.size() - at);
        size_t length = nul ? static_cast<const char*>(nul) - (names + at) : body.size() - at;
        LoadPageTexture(page, std::string(names + at, length), descriptorPath);
        at += length + 1;
    }
}

}  // namespace deRodovado
