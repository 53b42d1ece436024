// Header check, decompression and the one parser that turns tokens of either encoding into an
// XFileDocument.
//
// The parser is deliberately lenient about separators: commas and semicolons between values are
// dropped wherever they appear, because real exporters disagree about how many to write (";;" at
// the end of a nested structure, "," or ";" after the last element of an array). Structure comes
// from braces alone; the meaning of the values comes later from the scene builder.
#include "d3dx/xfile/document.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "d3dx/xfile/inflate.h"
#include "d3dx/xfile/kept.h"
#include "d3dx/xfile/tokens.h"

namespace {

const std::size_t kHeaderSize = 16;

class Parser {
public:
    Parser(XTokenSource& src, XFileDocument& doc, char* why, std::size_t whySize)
        : src_(src), doc_(doc), why_(why), whySize_(whySize) {}

    bool ParseFile() {
        for (;;) {
            if (!Advance()) return false;
            switch (tok_.kind) {
            case XTOK_END:
                return true;
            case XTOK_COMMA:
            case XTOK_SEMICOLON:
                break;
            case XTOK_NAME:
                if (IsWord("template")) {
                    if (!ParseTemplate()) return false;
                } else {
                    std::int32_t index = -1;
                    if (!ParseObject(-1, 1, index)) return false;
                    doc_.roots.push_back(index);
                }
                break;
            default:
                return Fail("expected a template or a data object");
            }
        }
    }

private:
    bool Advance() {
        src_.Next(tok_);
        if (tok_.kind != XTOK_ERROR) return true;
        if (why_ && whySize_) std::snprintf(why_, whySize_, "%s", src_.Why());
        return false;
    }

    bool Fail(const char* what) {
        char where[32];
        src_.Where(where, sizeof where);
        if (why_ && whySize_) std::snprintf(why_, whySize_, "%s: %s", where, what);
        return false;
    }

    bool IsWord(const char* word) const {
        return tok_.kind == XTOK_NAME && tok_.length == std::strlen(word) &&
               std::strncmp(tok_.text, word, tok_.length) == 0;
    }

    // Names may be written as bare numbers ("Frame 01 {"); keep the word as written.
    bool TokenIsName() const { return tok_.kind == XTOK_NAME || (tok_.kind == XTOK_NUMBER && tok_.text); }
    std::string TokenText() const { return std::string(tok_.text, tok_.length); }

    // On entry tok_ is the template name of the object; on success tok_ is its closing brace.
    // Values go straight to the end of doc_.values, so an object's values form one run unless a
    // nested object's come between them; those runs are joined when the object closes.
    bool ParseObject(std::int32_t parent, int depth, std::int32_t& index) {
        if (depth > kXFileMaxDepth) return Fail("data objects nested too deeply");
        index = static_cast<std::int32_t>(doc_.objects.size());
        doc_.objects.push_back(XFileObject());
        doc_.objects[index].type = TokenText();
        doc_.objects[index].parent = parent;
        if (!Advance()) return false;
        if (TokenIsName()) {
            doc_.objects[index].name = TokenText();
            if (!Advance()) return false;
        }
        if (tok_.kind == XTOK_GUID && !Advance()) return false;
        if (tok_.kind != XTOK_OBRACE) return Fail("expected { after a data object's name");
        std::vector<XFileValue>& values = doc_.values;
        std::size_t runStart = values.size();
        std::vector<std::pair<std::size_t, std::size_t>> earlierRuns;  // [begin, end) before nested objects
        for (bool first = true;; first = false) {
            if (!Advance()) return false;
            // The documented place of a data object's class id is just inside its brace.
            if (first && tok_.kind == XTOK_GUID) continue;
            switch (tok_.kind) {
            case XTOK_NUMBER: {
                values.push_back(XFileNumberValue(tok_.number));
                std::size_t more = src_.NumbersWaiting();
                if (more > 0) {
                    std::size_t at = values.size();
                    values.resize(at + more);
                    src_.TakeNumbers(&values[at], more);
                }
                break;
            }
            case XTOK_STRING:
                values.push_back(XFileValue(0, static_cast<std::int32_t>(doc_.strings.size())));
                doc_.strings.push_back(TokenText());
                break;
            case XTOK_COMMA:
            case XTOK_SEMICOLON:
                break;
            case XTOK_NAME: {
                if (values.size() > runStart) earlierRuns.push_back(std::make_pair(runStart, values.size()));
                std::int32_t child = -1;
                if (!ParseObject(index, depth + 1, child)) return false;
                doc_.objects[index].children.push_back(XFileChild{child, std::string()});
                runStart = values.size();
                break;
            }
            case XTOK_OBRACE: {
                std::string ref;
                if (!ParseReference(ref)) return false;
                doc_.objects[index].children.push_back(XFileChild{-1, ref});
                break;
            }
            case XTOK_CBRACE:
                return CloseValues(doc_.objects[index], runStart, earlierRuns);
            case XTOK_END:
                return Fail("file ends inside a data object");
            default:
                return Fail("unexpected token inside a data object");
            }
        }
    }

    // Gives a closing object its one run of values: where the values lie when nested objects did
    // not split them (the usual case), otherwise a copy of its runs joined at the end, so each
    // value is copied at most once and a hostile file cannot make the work grow faster than it.
    bool CloseValues(XFileObject& obj, std::size_t runStart,
                     std::vector<std::pair<std::size_t, std::size_t>>& earlierRuns) {
        std::vector<XFileValue>& values = doc_.values;
        std::size_t runEnd = values.size();
        if (values.size() > runStart) earlierRuns.push_back(std::make_pair(runStart, values.size()));
        if (earlierRuns.size() == 1) {
            runStart = earlierRuns[0].first;  // values, then only nested objects: still one run
            runEnd = earlierRuns[0].second;
        } else if (earlierRuns.size() > 1) {
            std::size_t total = 0;
            for (const auto& r : earlierRuns) total += r.second - r.first;
            runStart = values.size();
            values.resize(runStart + total);
            XFileValue* to = &values[runStart];
            for (const auto& r : earlierRuns)
                for (std::size_t i = r.first; i < r.second; ++i) *to++ = values[i];
            runEnd = values.size();
        }
        if (runEnd > 0xffffffffu) return Fail("too many values in the file");
        obj.firstValue = static_cast<std::uint32_t>(runStart);
        obj.valueCount = static_cast<std::uint32_t>(runEnd - runStart);
        return true;
    }

    // "{ name }" or "{ name <guid> }"; on entry tok_ is the opening brace.
    bool ParseReference(std::string& name) {
        if (!Advance()) return false;
        if (TokenIsName()) {
            name = TokenText();
            if (!Advance()) return false;
        }
        if (tok_.kind == XTOK_GUID && !Advance()) return false;
        if (tok_.kind != XTOK_CBRACE) return Fail("expected } to close a reference");
        if (name.empty()) return Fail("reference without a name");
        return true;
    }

    bool ParseTemplate() {
        XFileTemplate t;
        t.hasGuid = false;
        t.open = false;
        std::memset(&t.guid, 0, sizeof(t.guid));
        if (!Advance()) return false;
        if (tok_.kind != XTOK_NAME) return Fail("expected a template name");
        t.name = TokenText();
        if (!Advance()) return false;
        if (tok_.kind != XTOK_OBRACE) return Fail("expected { after a template name");
        for (;;) {
            if (!Advance()) return false;
            if (tok_.kind == XTOK_CBRACE) break;
            if (tok_.kind == XTOK_GUID) {
                t.guid = tok_.guid;
                t.hasGuid = true;
            } else if (tok_.kind == XTOK_OBRACKET) {
                if (!ParseRestriction(t)) return false;
            } else if (tok_.kind == XTOK_NAME) {
                if (!ParseMember(t)) return false;
            } else if (tok_.kind != XTOK_SEMICOLON && tok_.kind != XTOK_COMMA) {
                return Fail("unexpected token in a template");
            }
        }
        doc_.templates.push_back(t);
        return true;
    }

    // "[...]" (open) or "[Name <guid>, Name]" (restricted); on entry tok_ is the bracket.
    bool ParseRestriction(XFileTemplate& t) {
        for (;;) {
            if (!Advance()) return false;
            switch (tok_.kind) {
            case XTOK_DOT: t.open = true; break;
            case XTOK_NAME: t.restrictions.push_back(TokenText()); break;
            case XTOK_GUID: case XTOK_COMMA: break;
            case XTOK_CBRACKET: return true;
            default: return Fail("unexpected token in a template restriction");
            }
        }
    }

    // "[array] Type name[dim]...;" ; on entry tok_ is the first word.
    bool ParseMember(XFileTemplate& t) {
        XFileTemplateMember m;
        bool isArray = IsWord("array");
        if (isArray && !Advance()) return false;
        if (tok_.kind != XTOK_NAME) return Fail("expected a member type");
        m.type = TokenText();
        if (!Advance()) return false;
        // The name is optional ("Vector;"); without one the member is never referred to.
        if (TokenIsName()) {
            m.name = TokenText();
            if (!Advance()) return false;
        } else if (tok_.kind != XTOK_SEMICOLON) {
            return Fail("expected a member name");
        }
        while (tok_.kind == XTOK_OBRACKET) {
            if (!Advance()) return false;
            if (tok_.kind == XTOK_NUMBER && !tok_.text) {
                // The binary form gives a fixed size as an integer token, with no word to keep.
                // A damaged file can put a list's float there: only a whole 32-bit count is a size.
                XFileValue count = XFileNumberValue(tok_.number);
                if (count.kind != XFILE_VALUE_INTEGER) return Fail("expected an array dimension");
                char size[16];
                std::snprintf(size, sizeof(size), "%lu", static_cast<unsigned long>(count.bits));
                m.dimensions.push_back(size);
            } else if (TokenIsName()) {
                m.dimensions.push_back(TokenText());
            } else {
                return Fail("expected an array dimension");
            }
            if (!Advance()) return false;
            if (tok_.kind != XTOK_CBRACKET) return Fail("expected ] after an array dimension");
            if (!Advance()) return false;
        }
        if (isArray && m.dimensions.empty()) return Fail("array member without a dimension");
        if (tok_.kind != XTOK_SEMICOLON) return Fail("expected ; after a template member");
        t.members.push_back(m);
        return true;
    }

    XTokenSource& src_;
    XFileDocument& doc_;
    char* why_;
    std::size_t whySize_;
    XToken tok_;
};

bool IsDigits(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool ReadHeader(const char* h, XFileDocument& doc, char* why, std::size_t whySize) {
    if (std::memcmp(h, "xof ", 4) != 0) {
        std::snprintf(why, whySize, "not a .x file (no \"xof \" magic)");
        return false;
    }
    if (!IsDigits(h + 4, 4)) {
        std::snprintf(why, whySize, "bad version in header");
        return false;
    }
    doc.major = (h[4] - '0') * 10 + (h[5] - '0');
    doc.minor = (h[6] - '0') * 10 + (h[7] - '0');
    std::memcpy(doc.format, h + 8, 4);
    doc.format[4] = 0;
    if (std::strcmp(doc.format, "txt ") != 0 && std::strcmp(doc.format, "bin ") != 0 &&
        std::strcmp(doc.format, "tzip") != 0 && std::strcmp(doc.format, "bzip") != 0) {
        std::snprintf(why, whySize, "unknown format \"%s\" in header", doc.format);
        return false;
    }
    if (std::memcmp(h + 12, "0032", 4) == 0) {
        doc.floatBits = 32;
    } else if (std::memcmp(h + 12, "0064", 4) == 0) {
        doc.floatBits = 64;
    } else {
        std::snprintf(why, whySize, "bad float size in header");
        return false;
    }
    return true;
}

// Room for every value the body can hold, so that the array is never copied while it grows: a
// binary value takes at least four bytes, a text one at least two (a digit and a separator).
// Pages that are reserved but never written cost nothing; a body too large for the reservation
// (a 32-bit process) simply grows the array as it goes.
void ReserveValues(XFileDocument& doc, std::size_t bodySize, bool text) {
    const std::size_t kMaxReserved = 32u * 1024u * 1024u;  // values
    std::size_t bound = bodySize / (text ? 2 : 4) + 1;
    try {
        doc.values.reserve(bound < kMaxReserved ? bound : kMaxReserved);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

XFileValue XFileNumberValue(double d) {
    if (d >= 0.0 && d <= 4294967295.0) {
        std::uint32_t u = static_cast<std::uint32_t>(d);
        if (static_cast<double>(u) == d && !(u == 0 && std::signbit(d))) return XFileValue(u, XFILE_VALUE_INTEGER);
    }
    float f = static_cast<float>(d);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    // NaN is never equal to itself, so it is marked as rounded too; it is no DWORD either way.
    return XFileValue(bits, static_cast<double>(f) == d ? XFILE_VALUE_FLOAT : XFILE_VALUE_ROUNDED);
}

bool ReadXFileDocument(const void* data, std::size_t size, XFileDocument& doc, char* why, std::size_t whySize) {
    char dummy[4];
    if (!why || whySize == 0) {
        why = dummy;
        whySize = sizeof(dummy);
    }
    why[0] = 0;
    // Emptied field by field, so that a document kept between loads keeps its arrays' capacity.
    doc.templates.clear();
    doc.objects.clear();
    doc.values.clear();
    doc.roots.clear();
    doc.strings.clear();
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < kHeaderSize) {
        std::snprintf(why, whySize, "file too short for a .x header");
        return false;
    }
    if (!ReadHeader(reinterpret_cast<const char*>(bytes), doc, why, whySize)) return false;

    const std::uint8_t* body = bytes + kHeaderSize;
    std::size_t bodySize = size - kHeaderSize;
    std::vector<std::uint8_t> inflated;
    bool compressed = std::strcmp(doc.format, "tzip") == 0 || std::strcmp(doc.format, "bzip") == 0;
    if (compressed) {
        if (!DecompressMsZip(body, bodySize, inflated, kXFileMaxInflated, why, whySize)) return false;
        body = inflated.data();
        bodySize = inflated.size();
    }
    bool text = doc.format[0] == 't';
    XTextTokens textTokens(reinterpret_cast<const char*>(body), bodySize);
    XBinaryTokens binaryTokens(body, bodySize, doc.floatBits);
    XTokenSource& src = text ? static_cast<XTokenSource&>(textTokens) : binaryTokens;
    ReserveValues(doc, bodySize, text);
    Parser parser(src, doc, why, whySize);
    // Tokens point into the inflated buffer, so parse before it goes out of scope.
    return parser.ParseFile();
}

void XFileDocument::Trim() {
    TrimKept(templates);
    TrimKept(objects);
    TrimKept(values);
    TrimKept(roots);
    TrimKept(strings);
}

std::int32_t FindXFileObject(const XFileDocument& doc, const std::string& name) {
    for (std::size_t i = 0; i < doc.objects.size(); ++i)
        if (doc.objects[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
}
