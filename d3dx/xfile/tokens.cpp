// The text and binary token sources of the .x reader.
//
// Text: whitespace, "#" and "//" comments, punctuation, quoted strings (no escapes: exporters
// write Windows paths with doubled backslashes and expect them back unchanged), <GUID>s, and words
// that are numbers when they read entirely as one and names otherwise (names such as
// "W-B_Finger3_Left" carry dashes). Binary: the little-endian WORD tokens and records of the
// documented binary encoding; every count is checked against the bytes that are left.
#include "d3dx/xfile/tokens.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Binary token values of the .x format.
enum {
    BTOK_NAME = 1,
    BTOK_STRING = 2,
    BTOK_INTEGER = 3,
    BTOK_GUID = 5,
    BTOK_INTEGER_LIST = 6,
    BTOK_FLOAT_LIST = 7,
    BTOK_OBRACE = 10,
    BTOK_CBRACE = 11,
    BTOK_OPAREN = 12,
    BTOK_CPAREN = 13,
    BTOK_OBRACKET = 14,
    BTOK_CBRACKET = 15,
    BTOK_OANGLE = 16,
    BTOK_CANGLE = 17,
    BTOK_DOT = 18,
    BTOK_COMMA = 19,
    BTOK_SEMICOLON = 20,
    BTOK_TEMPLATE = 31,
};

// Keyword tokens of the binary form and the words the text form uses for them.
struct KeywordName {
    std::uint16_t token;
    const char* word;
};
const KeywordName kKeywords[] = {
    {31, "template"}, {40, "WORD"},    {41, "DWORD"},   {42, "FLOAT"},   {43, "DOUBLE"},
    {44, "CHAR"},     {45, "UCHAR"},   {46, "SWORD"},   {47, "SDWORD"},  {48, "VOID"},
    {49, "STRING"},   {50, "UNICODE"}, {51, "CSTRING"}, {52, "array"},
};

// Which bytes may appear in a word (a name or a number), looked up once per character.
struct WordChars {
    bool is[256];
    WordChars() {
        for (int c = 0; c < 256; ++c)
            is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '+' || c == '.' || c >= 0x80;
    }
};
const WordChars kWordChars;

bool IsWordChar(unsigned char c) { return kWordChars.is[c]; }

// Powers of ten that a double holds exactly.
const double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common words of a model ("12", "-0.250000", "3.") without going through from_chars: an
// optional minus, digits and one point, at most 15 significant digits and 22 after the point.
// The digits then form an exact integer and the power of ten is exact, so one division rounds
// the value correctly, to the same double from_chars gives. False for anything else.
bool ParsePlainDecimal(const char* s, std::size_t n, double& value) {
    std::size_t i = s[0] == '-' ? 1 : 0;
    std::uint64_t digits = 0;
    int significant = 0, afterPoint = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            any = true;
            if (digits != 0 || c != '0') {
                if (++significant > 15) return false;
            }
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (point && ++afterPoint > 22) return false;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!any) return false;
    value = static_cast<double>(digits) / kExactPowersOfTen[afterPoint];
    if (s[0] == '-') value = -value;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (36 characters).
bool ParseGuidText(const char* s, std::size_t n, XFileGuid& g) {
    if (n != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
    std::uint8_t bytes[16];
    int b = 0;
    for (std::size_t i = 0; i < 36;) {
        if (s[i] == '-') {
            ++i;
            continue;
        }
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[b++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    g.data1 = (static_cast<std::uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(g.data4, bytes + 8, 8);
    return true;
}

// A word is a number when it reads entirely as one; "inf", "nan" and hex forms are names.
// std::from_chars rounds exactly as strtod does and is several times faster: the C runtime's
// strtod, under Wine above all, took most of a large text file's load time. Words out of a
// double's range still go to strtod, which gives them their infinity or zero as before.
bool ParseNumberWord(const char* s, std::size_t n, double& value) {
    char c = s[0];
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return false;
    if (ParsePlainDecimal(s, n, value)) return true;
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] == 'x' || s[i] == 'X' || s[i] == 'n' || s[i] == 'N' || s[i] == 'i' || s[i] == 'I') return false;
    // from_chars takes no plus sign, so it is skipped here; one sign only, as strtod allows.
    const char* first = s;
    if (c == '+') {
        if (n < 2 || s[1] == '-' || s[1] == '+') return false;
        ++first;
    }
    std::from_chars_result r = std::from_chars(first, s + n, value);
    if (r.ec == std::errc()) return r.ptr == s + n;
    if (r.ec != std::errc::result_out_of_range || r.ptr != s + n) return false;
    char buf[64];
    if (n >= sizeof(buf)) return false;
    std::memcpy(buf, s, n);
    buf[n] = 0;
    char* end = nullptr;
    value = std::strtod(buf, &end);
    return end == buf + n;
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

XTextTokens::XTextTokens(const char* text, std::size_t size) : p_(text), end_(text + size), line_(1) {
    why_[0] = 0;
}

void XTextTokens::Where(char* out, std::size_t size) const { std::snprintf(out, size, "line %d", line_); }

void XTextTokens::Fail(XToken& tok, const char* what) {
    std::snprintf(why_, sizeof(why_), "line %d: %s", line_, what);
    tok.kind = XTOK_ERROR;
}

bool XTextTokens::SkipSpaceAndComments() {
    while (p_ < end_) {
        char c = *p_;
        if (c == '\n') {
            ++line_;
            ++p_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == 0) {
            ++p_;
        } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
            while (p_ < end_ && *p_ != '\n') ++p_;
        } else {
            return true;
        }
    }
    return false;
}

void XTextTokens::Next(XToken& tok) {
    tok.text = nullptr;
    tok.length = 0;
    tok.number = 0;
    if (!SkipSpaceAndComments()) {
        tok.kind = XTOK_END;
        return;
    }
    const char* start = p_;
    char c = *p_;
    switch (c) {
    case '{': tok.kind = XTOK_OBRACE; ++p_; return;
    case '}': tok.kind = XTOK_CBRACE; ++p_; return;
    case '[': tok.kind = XTOK_OBRACKET; ++p_; return;
    case ']': tok.kind = XTOK_CBRACKET; ++p_; return;
    case ',': tok.kind = XTOK_COMMA; ++p_; return;
    case ';': tok.kind = XTOK_SEMICOLON; ++p_; return;
    case '(': case ')': case '>': tok.kind = XTOK_OTHER; ++p_; return;
    default: break;
    }
    if (c == '.' && !(p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9')) {
        tok.kind = XTOK_DOT;
        ++p_;
        return;
    }
    if (c == '"') {
        const char* s = ++p_;
        while (p_ < end_ && *p_ != '"') {
            if (*p_ == '\n') ++line_;
            ++p_;
        }
        if (p_ >= end_) return Fail(tok, "unterminated string");
        tok.kind = XTOK_STRING;
        tok.text = s;
        tok.length = static_cast<std::size_t>(p_ - s);
        ++p_;
        return;
    }
    if (c == '<') {
        const char* s = ++p_;
        while (p_ < end_ && *p_ != '>' && p_ - s < 64) ++p_;
        if (p_ >= end_ || *p_ != '>') return Fail(tok, "unterminated GUID");
        const char* e = p_++;
        while (s < e && (*s == ' ' || *s == '\t')) ++s;
        while (e > s && (e[-1] == ' ' || e[-1] == '\t')) --e;
        if (!ParseGuidText(s, static_cast<std::size_t>(e - s), tok.guid)) return Fail(tok, "malformed GUID");
        tok.kind = XTOK_GUID;
        return;
    }
    if (!IsWordChar(static_cast<unsigned char>(c))) return Fail(tok, "unexpected character");
    while (p_ < end_ && IsWordChar(static_cast<unsigned char>(*p_))) ++p_;
    tok.text = start;
    tok.length = static_cast<std::size_t>(p_ - start);
    tok.kind = ParseNumberWord(start, tok.length, tok.number) ? XTOK_NUMBER : XTOK_NAME;
}

XBinaryTokens::XBinaryTokens(const std::uint8_t* data, std::size_t size, int floatBits)
    : data_(data), size_(size), pos_(0), floatBits_(floatBits), listLeft_(0), listIsFloat_(false) {
    why_[0] = 0;
}

void XBinaryTokens::Where(char* out, std::size_t size) const {
    std::snprintf(out, size, "offset %lu", static_cast<unsigned long>(pos_));
}

void XBinaryTokens::Fail(XToken& tok, const char* what) {
    std::snprintf(why_, sizeof(why_), "offset %lu: %s", static_cast<unsigned long>(pos_), what);
    tok.kind = XTOK_ERROR;
}

bool XBinaryTokens::Need(std::size_t n, XToken& tok) {
    if (size_ - pos_ >= n) return true;
    Fail(tok, "truncated binary data");
    return false;
}

void XBinaryTokens::Next(XToken& tok) {
    tok.text = nullptr;
    tok.length = 0;
    tok.number = 0;
    // Empty lists yield nothing; skip them in a loop, not by recursion, so that a long run of
    // them cannot exhaust the stack.
    for (;;) {
        if (listLeft_ > 0) return NextListElement(tok);
        if (pos_ + 6 <= size_ && data_[pos_ + 1] == 0 &&
            (data_[pos_] == BTOK_INTEGER_LIST || data_[pos_] == BTOK_FLOAT_LIST) && ReadU32(data_ + pos_ + 2) == 0) {
            pos_ += 6;
            continue;
        }
        break;
    }
    NextToken(tok);
}

void XBinaryTokens::NextListElement(XToken& tok) {
    --listLeft_;
    tok.kind = XTOK_NUMBER;
    if (!listIsFloat_) {
        tok.number = ReadU32(data_ + pos_);
        pos_ += 4;
    } else if (floatBits_ == 64) {
        double d;
        std::memcpy(&d, data_ + pos_, 8);
        tok.number = d;
        pos_ += 8;
    } else {
        float f;
        std::memcpy(&f, data_ + pos_, 4);
        tok.number = f;
        pos_ += 4;
    }
}

// The count was checked against the bytes left when the list began, so no read here can run past
// the data.
void XBinaryTokens::TakeNumbers(XFileValue* out, std::size_t n) {
    if (n > listLeft_) n = listLeft_;
    const std::uint8_t* p = data_ + pos_;
    if (!listIsFloat_) {
        for (std::size_t i = 0; i < n; ++i, p += 4) out[i] = XFileValue(ReadU32(p), XFILE_VALUE_INTEGER);
    } else if (floatBits_ == 64) {
        for (std::size_t i = 0; i < n; ++i, p += 8) {
            double d;
            std::memcpy(&d, p, 8);
            out[i] = XFileNumberValue(d);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i, p += 4) out[i] = XFileValue(ReadU32(p), XFILE_VALUE_FLOAT);
    }
    pos_ = static_cast<std::size_t>(p - data_);
    listLeft_ -= static_cast<std::uint32_t>(n);
}

void XBinaryTokens::NextToken(XToken& tok) {
    if (pos_ == size_) {
        tok.kind = XTOK_END;
        return;
    }
    if (!Need(2, tok)) return;
    std::uint16_t t = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    switch (t) {
    case BTOK_NAME:
    case BTOK_STRING: {
        if (!Need(4, tok)) return;
        std::uint32_t n = ReadU32(data_ + pos_);
        pos_ += 4;
        if (!Need(n, tok)) return;
        tok.kind = t == BTOK_NAME ? XTOK_NAME : XTOK_STRING;
        tok.text = reinterpret_cast<const char*>(data_ + pos_);
        tok.length = n;
        pos_ += n;
        // A string's terminator (a comma or semicolon token) follows as an ordinary token.
        return;
    }
    case BTOK_INTEGER:
        if (!Need(4, tok)) return;
        tok.kind = XTOK_NUMBER;
        tok.number = ReadU32(data_ + pos_);
        pos_ += 4;
        return;
    case BTOK_GUID:
        if (!Need(16, tok)) return;
        tok.kind = XTOK_GUID;
        tok.guid.data1 = ReadU32(data_ + pos_);
        tok.guid.data2 = static_cast<std::uint16_t>(data_[pos_ + 4] | (data_[pos_ + 5] << 8));
        tok.guid.data3 = static_cast<std::uint16_t>(data_[pos_ + 6] | (data_[pos_ + 7] << 8));
        std::memcpy(tok.guid.data4, data_ + pos_ + 8, 8);
        pos_ += 16;
        return;
    case BTOK_INTEGER_LIST:
    case BTOK_FLOAT_LIST: {
        if (!Need(4, tok)) return;
        std::uint32_t n = ReadU32(data_ + pos_);
        pos_ += 4;
        listIsFloat_ = t == BTOK_FLOAT_LIST;
        std::size_t each = (listIsFloat_ && floatBits_ == 64) ? 8 : 4;
        if (n > (size_ - pos_) / each) return Fail(tok, "list count runs past the end of the data");
        listLeft_ = n;
        if (n == 0) return Fail(tok, "empty list");  // Next() steps over these before we get here
        return NextListElement(tok);
    }
    case BTOK_OBRACE: tok.kind = XTOK_OBRACE; return;
    case BTOK_CBRACE: tok.kind = XTOK_CBRACE; return;
    case BTOK_OBRACKET: tok.kind = XTOK_OBRACKET; return;
    case BTOK_CBRACKET: tok.kind = XTOK_CBRACKET; return;
    case BTOK_COMMA: tok.kind = XTOK_COMMA; return;
    case BTOK_SEMICOLON: tok.kind = XTOK_SEMICOLON; return;
    case BTOK_DOT: tok.kind = XTOK_DOT; return;
    case BTOK_OPAREN: case BTOK_CPAREN: case BTOK_OANGLE: case BTOK_CANGLE: tok.kind = XTOK_OTHER; return;
    default:
        for (const KeywordName& k : kKeywords) {
            if (k.token == t) {
                tok.kind = XTOK_NAME;
                tok.text = k.word;
                tok.length = std::strlen(k.word);
                return;
            }
        }
        return Fail(tok, "unknown binary token");
    }
}
