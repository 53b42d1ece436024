// The text form of a font descriptor: one "tag key=value ..." line per record (info, common,
// page, char, kerning), values bare or in double quotes. Also owns the scanner's trace stream.
// Never refuses a file: unknown tags, unknown keys and bad numbers are passed over.
#include <stdlib.h>

#include <limits>

#include "text2d/font_loader.h"

std::ofstream g_fontTrace;

namespace deRodovado {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SkipWhiteSpace(const std::string& line, size_t pos) {
    while (pos < line.size() && IsWhiteSpace(line[pos])) ++pos;
    return pos;
}

// The end of the token at pos. A quoted token runs through its closing quote (to the line's end
// when there is none); a bare one stops at white space or '='. What the scan passes over goes to
// the trace, delimiter and quotes included.
size_t EndOfToken(const std::string& line, size_t pos) {
    const size_t length = line.size();
    if (pos >= length) return length;
    size_t end;
    size_t traced;
    if (line[pos] == '"') {
        size_t close = line.find('"', pos + 1);
        end = close == std::string::npos ? length : close + 1;
        traced = end - pos;
    } else {
        end = pos;
        while (end < length && !IsWhiteSpace(line[end]) && line[end] != '=') ++end;
        traced = end - pos + (end < length ? 1 : 0);
    }
    g_fontTrace.write(line.data() + pos, static_cast<std::streamsize>(traced));
    return end;
}

// The value's leading decimal number, sign allowed; 0 without digits. Beyond the 32-bit range
// it stops at the nearest end, the same on every platform.
int32_t Number(const std::string& value) {
    long long n = strtoll(value.c_str(), nullptr, 10);
    if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (n < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(n);
}

// Walks the key=value pairs from pos, calling apply(key, value) for each. traceKeys adds the
// info line's own trace text.
template <typename Apply>
void ForEachKeyValue(const std::string& line, size_t pos, bool traceKeys, Apply apply) {
    const size_t length = line.size();
    for (;;) {
        if (traceKeys) g_fontTrace << "\n New token: ";
        size_t keyStart = SkipWhiteSpace(line, pos);
        pos = EndOfToken(line, keyStart);
        std::string key = line.substr(keyStart, pos - keyStart);
        pos = SkipWhiteSpace(line, pos);
        if (pos >= length || line[pos] != '=') return;
        size_t valueStart = SkipWhiteSpace(line, pos + 1);
        pos = EndOfToken(line, valueStart);
        apply(key, line.substr(valueStart, pos - valueStart));
        if (valueStart >= length) {
            if (traceKeys) g_fontTrace << "...line end reached\n";
            return;
        }
    }
}

}  // namespace

int32_t CFontLoaderTextFormat::ReadDescriptor() {
    std::string line;
    line.reserve(256);
    while (!feof(file)) {
        line.clear();
        int c;
        while ((c = fgetc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        ReadLine(line);
        if (c == EOF) break;  // the end, or a read error that would only repeat
    }
    CloseFile();
    return 0;
}

void CFontLoaderTextFormat::ReadLine(const std::string& line) {
    static const struct {
        const char* tag;
        void (CFontLoaderTextFormat::*read)(const std::string&, size_t);
    } kTags[] = {
        {"info", &CFontLoaderTextFormat::ReadInfo},       {"common", &CFontLoaderTextFormat::ReadCommon},
        {"char", &CFontLoaderTextFormat::ReadChar},       {"kerning", &CFontLoaderTextFormat::ReadKerning},
        {"page", &CFontLoaderTextFormat::ReadPage},
    };
    size_t start = SkipWhiteSpace(line, 0);
    size_t end = EndOfToken(line, start);
    if (end == start) return;
    for (const auto& t : kTags) {
        if (line.compare(start, end - start, t.tag) == 0) {
            (this->*t.read)(line, end);
            return;
        }
    }
}

void CFontLoaderTextFormat::ReadInfo(const std::string& line, size_t pos) {
    int16_t thickness = 0;
    ForEachKeyValue(line, pos, true, [&](const std::string& key, const std::string& value) {
        if (key == "outline") {
            thickness = static_cast<int16_t>(Number(value));
            g_fontTrace << " (thickness)";
        }
    });
    outline = thickness;
}

void CFontLoaderTextFormat::ReadCommon(const std::string& line, size_t pos) {
    int32_t lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, packed = 0;
    const struct {
        const char* key;
        int32_t* value;
    } keys[] = {{"lineHeight", &lineHeight}, {"base", &base},   {"scaleW", &scaleW},
                {"scaleH", &scaleH},         {"pages", &pages}, {"packed", &packed}};
    ForEachKeyValue(line, pos, false, [&](const std::string& key, const std::string& value) {
        for (const auto& k : keys)
            if (key == k.key) *k.value = Number(value);
    });
    // The page count is kept as 16 bits like the metrics, as the binary form stores it.
    ApplyCommon(static_cast<uint16_t>(lineHeight), static_cast<uint16_t>(base), static_cast<uint16_t>(scaleW),
                static_cast<uint16_t>(scaleH), static_cast<uint16_t>(pages), packed != 0);
}

void CFontLoaderTextFormat::ReadChar(const std::string& line, size_t pos) {
    static const char* const kKeys[] = {"id",      "x",       "y",        "width", "height",
                                        "xoffset", "yoffset", "xadvance", "page",  "chnl"};
    int32_t v[10] = {};
    ForEachKeyValue(line, pos, false, [&](const std::string& key, const std::string& value) {
        for (int i = 0; i < 10; ++i)
            if (key == kKeys[i]) v[i] = Number(value);
    });
    AddGlyph(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

void CFontLoaderTextFormat::ReadKerning(const std::string& line, size_t pos) {
    int32_t first = 0, second = 0, amount = 0;
    ForEachKeyValue(line, pos, false, [&](const std::string& key, const std::string& value) {
        if (key == "first") first = Number(value);
        if (key == "second") second = Number(value);
        if (key == "amount") amount = Number(value);
    });
    AddKerning(first, second, amount);
}

void CFontLoaderTextFormat::ReadPage(const std::string& line, size_t pos) {
    int32_t id = 0;
    std::string name;
    ForEachKeyValue(line, pos, false, [&](const std::string& key, const std::string& value) {
        if (key == "id") id = Number(value);
        if (key == "file") name = value;
    });
    // The value keeps its quotes; the name is what lies between them. A value of fewer than two
    // characters has no name inside, so no page is loaded for it.
    if (name.size() < 2) return;
    LoadPageTexture(id, name.substr(1, name.size() - 2), descriptorPath);
}

}  // namespace deRodovado
