// The effect reader (see fx_reader.h): splits the text into tokens, checks that brackets pair up,
// then walks the top level declaration by declaration. Function bodies and state values are
// skipped by their brackets; only the identifiers in them are kept, so that the effect can tell
// which parameters a technique reaches.
#include "d3dx/effect/fx_reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace d3dx_internal {
namespace {

enum class Kind { Ident, Number, String, Punct, End };

struct Token {
    Kind kind;
    std::string text;  // a string token holds its contents without the quotes
    int line;
};

std::string Say(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

bool SameNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// ---- Tokens ---------------------------------------------------------------------------------

class Lexer {
public:
    Lexer(const char* text, size_t size) : m_s(text), m_n(size) {}

    bool Run(std::vector<Token>* out, std::string* error) {
        bool lineStart = true;
        while (m_i < m_n) {
            char c = m_s[m_i];
            if (c == '\n') {
                ++m_line;
                ++m_i;
                lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_i;
                continue;
            }
            if (c == '/' && Next() == '/') {
                while (m_i < m_n && m_s[m_i] != '\n') ++m_i;
                continue;
            }
            if (c == '/' && Next() == '*') {
                if (!BlockComment(error)) return false;
                continue;
            }
            if (c == '#') {
                if (!lineStart) return Fail(error, "'#' in the middle of a line");
                if (!Directive(error)) return false;
                continue;
            }
            lineStart = false;
            if (c == '"') {
                if (!String(out, error)) return false;
            } else if (std::isalpha((unsigned char)c) || c == '_') {
                size_t b = m_i;
                while (m_i < m_n && (std::isalnum((unsigned char)m_s[m_i]) || m_s[m_i] == '_')) ++m_i;
                out->push_back({Kind::Ident, std::string(m_s + b, m_i - b), m_line});
            } else if (std::isdigit((unsigned char)c) || (c == '.' && std::isdigit((unsigned char)Next()))) {
                Number(out);
            } else if (std::strchr("{}()[]<>;,=:+-*/%!&|^~?.", c)) {
                out->push_back({Kind::Punct, std::string(1, c), m_line});
                ++m_i;
            } else {
                char what[64];
                std::snprintf(what, sizeof what, "unexpected character 0x%02x", (unsigned)(unsigned char)c);
                return Fail(error, what);
            }
        }
        out->push_back({Kind::End, std::string(), m_line});
        return true;
    }

private:
    char Next() const { return m_i + 1 < m_n ? m_s[m_i + 1] : '\0'; }
    bool Fail(std::string* error, const std::string& what) const {
        *error = Say(m_line, what);
        return false;
    }

    bool BlockComment(std::string* error) {
        int opened = m_line;
        m_i += 2;
        while (m_i + 1 < m_n && !(m_s[m_i] == '*' && m_s[m_i + 1] == '/')) {
            if (m_s[m_i] == '\n') ++m_line;
            ++m_i;
        }
        if (m_i + 1 >= m_n) {
            *error = Say(opened, "comment is never closed");
            return false;
        }
        m_i += 2;
        return true;
    }

    // Nothing here preprocesses: only directives that change no declaration are let through.
    bool Directive(std::string* error) {
        ++m_i;
        while (m_i < m_n && (m_s[m_i] == ' ' || m_s[m_i] == '\t')) ++m_i;
        size_t b = m_i;
        while (m_i < m_n && std::isalpha((unsigned char)m_s[m_i])) ++m_i;
        std::string name(m_s + b, m_i - b);
        if (name != "pragma" && name != "line") return Fail(error, "#" + name + " is not supported by this effect reader");
        while (m_i < m_n && m_s[m_i] != '\n') ++m_i;
        return true;
    }

    bool String(std::vector<Token>* out, std::string* error) {
        std::string text;
        ++m_i;
        while (m_i < m_n && m_s[m_i] != '"') {
            if (m_s[m_i] == '\n') break;
            if (m_s[m_i] == '\\' && m_i + 1 < m_n) ++m_i;
            text += m_s[m_i++];
        }
        if (m_i >= m_n || m_s[m_i] != '"') return Fail(error, "string is never closed");
        ++m_i;
        out->push_back({Kind::String, text, m_line});
        return true;
    }

    void Number(std::vector<Token>* out) {
        size_t b = m_i;
        while (m_i < m_n) {
            char c = m_s[m_i];
            bool exponentSign = (c == '+' || c == '-') && (m_s[m_i - 1] == 'e' || m_s[m_i - 1] == 'E') &&
                                !(m_i - b >= 2 && (m_s[b + 1] == 'x' || m_s[b + 1] == 'X'));
            if (!(std::isalnum((unsigned char)c) || c == '.' || exponentSign)) break;
            ++m_i;
        }
        out->push_back({Kind::Number, std::string(m_s + b, m_i - b), m_line});
    }

    const char* m_s;
    size_t m_n;
    size_t m_i = 0;
    int m_line = 1;
};

bool IsOpen(const Token& t) { return t.kind == Kind::Punct && (t.text == "{" || t.text == "(" || t.text == "["); }

// Every bracket closes the one opened last; the messages name both ends.
bool CheckBrackets(const std::vector<Token>& tokens, std::string* error) {
    std::vector<const Token*> open;
    for (const Token& t : tokens) {
        if (t.kind != Kind::Punct) continue;
        if (IsOpen(t)) {
            open.push_back(&t);
            continue;
        }
        const char* pair = t.text == "}" ? "{" : t.text == ")" ? "(" : t.text == "]" ? "[" : nullptr;
        if (!pair) continue;
        if (open.empty()) {
            *error = Say(t.line, "'" + t.text + "' closes nothing");
            return false;
        }
        if (open.back()->text != pair) {
            *error = Say(t.line, "'" + t.text + "' closes the '" + open.back()->text + "' opened on line " +
                                     std::to_string(open.back()->line));
            return false;
        }
        open.pop_back();
    }
    if (!open.empty()) {
        *error = Say(open.back()->line, "'" + open.back()->text + "' is never closed");
        return false;
    }
    return true;
}

// ---- Types ----------------------------------------------------------------------------------

struct TypeInfo {
    D3DXPARAMETER_CLASS cls;
    D3DXPARAMETER_TYPE type;
    UINT rows, columns;
};

bool NumericType(const std::string& s, TypeInfo* info) {
    static const struct {
        const char* base;
        D3DXPARAMETER_TYPE type;
    } bases[] = {{"bool", D3DXPT_BOOL},   {"int", D3DXPT_INT},     {"uint", D3DXPT_INT},  {"dword", D3DXPT_INT},
                 {"half", D3DXPT_FLOAT},  {"float", D3DXPT_FLOAT}, {"double", D3DXPT_FLOAT}};
    for (const auto& b : bases) {
        size_t n = std::strlen(b.base);
        if (s.compare(0, n, b.base) != 0) continue;
        std::string rest = s.substr(n);
        auto dim = [](char c) { return c >= '1' && c <= '4'; };
        if (rest.empty()) {
            *info = {D3DXPC_SCALAR, b.type, 1, 1};
        } else if (rest.size() == 1 && dim(rest[0])) {
            *info = {D3DXPC_VECTOR, b.type, 1, (UINT)(rest[0] - '0')};
        } else if (rest.size() == 3 && dim(rest[0]) && rest[1] == 'x' && dim(rest[2])) {
            *info = {D3DXPC_MATRIX_COLUMNS, b.type, (UINT)(rest[0] - '0'), (UINT)(rest[2] - '0')};
        } else {
            continue;
        }
        return true;
    }
    if (s == "vector") *info = {D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4};
    else if (s == "matrix") *info = {D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4};
    else return false;
    return true;
}

bool ObjectType(const std::string& s, TypeInfo* info) {
    static const struct {
        const char* name;
        D3DXPARAMETER_TYPE type;
    } objects[] = {{"string", D3DXPT_STRING},       {"texture", D3DXPT_TEXTURE},         {"texture1D", D3DXPT_TEXTURE1D},
                   {"texture2D", D3DXPT_TEXTURE2D}, {"texture3D", D3DXPT_TEXTURE3D},     {"textureCUBE", D3DXPT_TEXTURECUBE},
                   {"sampler", D3DXPT_SAMPLER},     {"sampler1D", D3DXPT_SAMPLER1D},     {"sampler2D", D3DXPT_SAMPLER2D},
                   {"sampler3D", D3DXPT_SAMPLER3D}, {"samplerCUBE", D3DXPT_SAMPLERCUBE}, {"pixelshader", D3DXPT_PIXELSHADER},
                   {"vertexshader", D3DXPT_VERTEXSHADER}};
    for (const auto& o : objects) {
        if (SameNoCase(s, o.name)) {
            *info = {D3DXPC_OBJECT, o.type, 0, 0};
            return true;
        }
    }
    return false;
}

bool IsModifier(const std::string& s) {
    static const char* const modifiers[] = {"static", "uniform", "extern", "shared", "const", "volatile",
                                            "row_major", "column_major", "inline", "nointerpolation", "precise"};
    for (const char* m : modifiers)
        if (s == m) return true;
    return false;
}

// The shader models Direct3D 9 compiles for; tx_1_0 is the texture-fill profile.
bool KnownProfile(const std::string& p) {
    static const char* const profiles[] = {"vs_1_1", "vs_2_0", "vs_2_a", "vs_2_sw", "vs_3_0", "vs_3_sw",
                                           "ps_1_1", "ps_1_2", "ps_1_3", "ps_1_4",  "ps_2_0", "ps_2_a",
                                           "ps_2_b", "ps_2_sw", "ps_3_0", "ps_3_sw", "tx_1_0"};
    for (const char* k : profiles)
        if (p == k) return true;
    return false;
}

// ---- Declarations ---------------------------------------------------------------------------

class Reader {
public:
    Reader(const std::vector<Token>& tokens, FxOutline* out, std::string* error)
        : m_t(tokens), m_out(out), m_error(error) {}

    bool Run() {
        while (Peek().kind != Kind::End) {
            const Token& t = Peek();
            if (IsPunct(t, ";")) {
                ++m_i;
                continue;
            }
            if (t.kind != Kind::Ident) return Fail(t, "'" + t.text + "' where a declaration should begin");
            bool ok = SameNoCase(t.text, "technique") ? Technique()
                      : t.text == "struct"            ? Struct()
                      : t.text == "typedef"           ? Typedef()
                                                      : Declaration();
            if (!ok) return false;
        }
        if (m_out->techniques.empty()) return Fail(Peek(), "the effect has no technique");
        return true;
    }

private:
    const Token& Peek(size_t ahead = 0) const {
        size_t k = m_i + ahead;
        return k < m_t.size() ? m_t[k] : m_t.back();
    }
    static bool IsPunct(const Token& t, const char* p) { return t.kind == Kind::Punct && t.text == p; }
    bool Fail(const Token& at, const std::string& what) {
        *m_error = Say(at.line, what);
        return false;
    }
    // From an opening bracket to just past its partner (CheckBrackets made sure there is one).
    size_t PastBracket(size_t i) const {
        int depth = 0;
        for (; i < m_t.size(); ++i) {
            if (IsOpen(m_t[i])) ++depth;
            else if (m_t[i].kind == Kind::Punct && (m_t[i].text == "}" || m_t[i].text == ")" || m_t[i].text == "]"))
                if (--depth == 0) return i + 1;
        }
        return m_t.size() - 1;
    }
    // Moves to the first of `stops` outside brackets, or to a closing bracket that ends the list.
    void SkipTo(const char* stops) {
        while (Peek().kind != Kind::End) {
            const Token& t = Peek();
            if (IsOpen(t)) {
                m_i = PastBracket(m_i);
                continue;
            }
            if (t.kind == Kind::Punct && (std::strchr(stops, t.text[0]) || t.text == "}" || t.text == ")")) return;
            ++m_i;
        }
    }
    void Identifiers(size_t from, size_t to, std::vector<std::string>* out) const {
        for (size_t k = from; k < to; ++k)
            if (m_t[k].kind == Kind::Ident) out->push_back(m_t[k].text);
    }

    bool Type(TypeInfo* info) {
        const Token& t = Peek();
        if (t.kind != Kind::Ident) return Fail(t, "a type name was expected, not '" + t.text + "'");
        if (!NumericType(t.text, info) && !ObjectType(t.text, info)) {
            if (m_structs.count(t.text)) *info = {D3DXPC_STRUCT, D3DXPT_VOID, 0, 0};
            else if (t.text == "void") *info = {D3DXPC_SCALAR, D3DXPT_VOID, 0, 0};
            else return Fail(t, "unknown type '" + t.text + "'");
        }
        ++m_i;
        // vector<float, 3> and matrix<float, 3, 4>
        if ((t.text == "vector" || t.text == "matrix") && IsPunct(Peek(), "<")) {
            TypeInfo element;
            ++m_i;
            if (!Type(&element)) return false;
            int dims[2] = {1, 1}, n = 0;
            while (IsPunct(Peek(), ",") && n < 2 && Peek(1).kind == Kind::Number) {
                dims[n++] = std::atoi(Peek(1).text.c_str());
                m_i += 2;
            }
            if (!IsPunct(Peek(), ">")) return Fail(Peek(), "'>' expected to close " + t.text + "<...>");
            ++m_i;
            info->type = element.type;
            if (t.text == "vector") info->columns = (UINT)dims[0];
            else info->rows = (UINT)dims[0], info->columns = (UINT)dims[1];
        }
        return true;
    }

    // < type name = value; ... >
    bool Annotations(std::vector<FxParameter>* out) {
        ++m_i;
        while (!IsPunct(Peek(), ">")) {
            if (Peek().kind == Kind::End) return Fail(Peek(), "annotations are never closed with '>'");
            FxParameter a;
            TypeInfo info;
            if (!Type(&info)) return false;
            if (Peek().kind != Kind::Ident) return Fail(Peek(), "an annotation needs a name");
            a.name = Peek().text;
            ++m_i;
            Fill(&a, info);
            if (IsPunct(Peek(), "=")) {
                ++m_i;
                Initializer(&a);
            }
            if (!IsPunct(Peek(), ";")) return Fail(Peek(), "';' expected after annotation '" + a.name + "'");
            ++m_i;
            out->push_back(a);
        }
        ++m_i;
        return true;
    }

    static void Fill(FxParameter* p, const TypeInfo& info) {
        p->cls = info.cls;
        p->type = info.type;
        p->rows = info.rows;
        p->columns = info.columns;
    }

    // Up to the ',' or ';' that ends it. Keeps the numbers when they fill the value, a string,
    // and the identifiers; a sampler's <texture> must name a declared parameter.
    bool Initializer(FxParameter* p) {
        size_t from = m_i;
        SkipTo(",;");
        std::vector<float> numbers;
        for (size_t k = from; k < m_i; ++k) {
            const Token& t = m_t[k];
            if (t.kind == Kind::Number) {
                bool negative = k > from && IsPunct(m_t[k - 1], "-");
                float v = (float)std::strtod(t.text.c_str(), nullptr);
                if (t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X'))
                    v = (float)std::strtoul(t.text.c_str(), nullptr, 16);
                numbers.push_back(negative ? -v : v);
            } else if (t.kind == Kind::Ident && (t.text == "true" || t.text == "false")) {
                numbers.push_back(t.text == "true" ? 1.0f : 0.0f);
            } else if (t.kind == Kind::String && p->initialString.empty()) {
                p->initialString = t.text;
            } else if (t.kind == Kind::Ident) {
                p->references.push_back(t.text);
                bool named = k > from && IsPunct(m_t[k - 1], "<") && k + 1 < m_i && IsPunct(m_t[k + 1], ">");
                if (named && !IsParameter(t.text)) return Fail(t, "'" + t.text + "' is not a declared parameter");
            }
        }
        UINT slots = p->rows * p->columns * (p->elements ? p->elements : 1);
        bool numeric = p->type == D3DXPT_BOOL || p->type == D3DXPT_INT || p->type == D3DXPT_FLOAT;
        if (numeric && numbers.size() == slots) p->initial = numbers;
        return true;
    }

    bool IsParameter(const std::string& name) const {
        for (const FxParameter& q : m_out->parameters)
            if (q.name == name) return true;
        return m_statics.count(name) != 0;
    }

    bool Struct() {
        ++m_i;
        if (Peek().kind == Kind::Ident) m_structs.insert(Peek().text), ++m_i;
        if (!IsPunct(Peek(), "{")) return Fail(Peek(), "'{' expected after struct");
        m_i = PastBracket(m_i);
        if (!IsPunct(Peek(), ";")) return Fail(Peek(), "';' expected after the struct's closing brace");
        ++m_i;
        return true;
    }

    bool Typedef() {
        const Token& start = Peek();
        SkipTo(";");
        if (!IsPunct(Peek(), ";")) return Fail(start, "typedef without a closing ';'");
        if (m_i > 0 && m_t[m_i - 1].kind == Kind::Ident) m_structs.insert(m_t[m_i - 1].text);
        ++m_i;
        return true;
    }

    bool Declaration() {
        bool isStatic = false, rowMajor = false;
        while (Peek().kind == Kind::Ident && IsModifier(Peek().text)) {
            isStatic |= Peek().text == "static";
            rowMajor |= Peek().text == "row_major";
            ++m_i;
        }
        TypeInfo info;
        if (!Type(&info)) return false;
        if (rowMajor && info.cls == D3DXPC_MATRIX_COLUMNS) info.cls = D3DXPC_MATRIX_ROWS;
        if (Peek().kind != Kind::Ident) return Fail(Peek(), "a name was expected, not '" + Peek().text + "'");
        if (IsPunct(Peek(1), "(")) return Function();
        if (info.type == D3DXPT_VOID && info.cls != D3DXPC_STRUCT) return Fail(Peek(), "a variable cannot be void");
        for (;;) {
            if (Peek().kind != Kind::Ident) return Fail(Peek(), "a name was expected, not '" + Peek().text + "'");
            FxParameter p;
            p.name = Peek().text;
            ++m_i;
            Fill(&p, info);
            if (!Declarator(&p)) return false;
            if (isStatic) m_statics.insert(p.name);
            else m_out->parameters.push_back(p);
            if (IsPunct(Peek(), ",")) {
                ++m_i;
                continue;
            }
            if (!IsPunct(Peek(), ";")) return Fail(Peek(), "';' expected after the declaration of '" + p.name + "'");
            ++m_i;
            return true;
        }
    }

    // [elements] : SEMANTIC : register(...) <annotations> = initializer
    bool Declarator(FxParameter* p) {
        if (IsPunct(Peek(), "[")) {
            if (Peek(1).kind != Kind::Number || !IsPunct(Peek(2), "]"))
                return Fail(Peek(), "the size of array '" + p->name + "' must be a number");
            // Every element becomes a parameter of its own with its values, so a size no shader
            // could use (a damaged file's digits) would ask for gigabytes.
            const unsigned long long kMostElements = 65536;
            const std::string& digits = Peek(1).text;
            char* end = nullptr;
            unsigned long long size = std::strtoull(digits.c_str(), &end, 0);
            // The whole token must be the count: "2.5" or a leading-zero (octal) count with an 8 or
            // 9 in it would otherwise be read up to the first character that does not fit.
            if (*end != '\0')
                return Fail(Peek(), "the size of array '" + p->name + "' is not a whole number (" + digits + ")");
            if (size == 0) return Fail(Peek(), "array '" + p->name + "' has no elements");
            if (size > kMostElements)
                return Fail(Peek(), "array '" + p->name + "' is too large (at most " + std::to_string(kMostElements) +
                                        " elements)");
            p->elements = (UINT)size;
            m_i += 3;
        }
        while (IsPunct(Peek(), ":")) {
            ++m_i;
            if (Peek().kind != Kind::Ident) return Fail(Peek(), "a semantic was expected after ':'");
            if (Peek().text == "register" && IsPunct(Peek(1), "(")) {
                m_i = PastBracket(m_i + 1);
            } else {
                p->semantic = Peek().text;
                ++m_i;
            }
        }
        if (IsPunct(Peek(), "<") && !Annotations(&p->annotations)) return false;
        if (IsPunct(Peek(), "=")) {
            ++m_i;
            if (!Initializer(p)) return false;
        }
        return true;
    }

    bool Function() {
        FxFunction f;
        f.name = Peek().text;
        m_i = PastBracket(m_i + 1);
        while (IsPunct(Peek(), ":")) {
            if (Peek(1).kind != Kind::Ident) return Fail(Peek(), "a semantic was expected after ':'");
            m_i += 2;
        }
        if (IsPunct(Peek(), ";")) {  // a prototype: the body comes later
            ++m_i;
            return true;
        }
        if (!IsPunct(Peek(), "{")) return Fail(Peek(), "the body of function '" + f.name + "' was expected");
        size_t end = PastBracket(m_i);
        Identifiers(m_i, end, &f.references);
        m_i = end;
        m_functions.insert(f.name);
        m_out->functions.push_back(f);
        return true;
    }

    bool Technique() {
        FxTechnique t;
        ++m_i;
        if (Peek().kind == Kind::Ident) t.name = Peek().text, ++m_i;
        if (IsPunct(Peek(), "<") && !Annotations(&t.annotations)) return false;
        if (!IsPunct(Peek(), "{")) return Fail(Peek(), "'{' expected to open technique '" + t.name + "'");
        ++m_i;
        while (!IsPunct(Peek(), "}")) {
            if (!SameNoCase(Peek().text, "pass")) return Fail(Peek(), "technique '" + t.name + "' holds '" + Peek().text + "' where a pass should be");
            if (!Pass(&t)) return false;
        }
        ++m_i;
        m_out->techniques.push_back(t);
        return true;
    }

    bool Pass(FxTechnique* t) {
        FxPass p;
        ++m_i;
        if (Peek().kind == Kind::Ident) p.name = Peek().text, ++m_i;
        if (IsPunct(Peek(), "<") && !Annotations(&p.annotations)) return false;
        if (!IsPunct(Peek(), "{")) return Fail(Peek(), "'{' expected to open pass '" + p.name + "'");
        ++m_i;
        while (!IsPunct(Peek(), "}")) {
            if (!State(&p)) return false;
        }
        ++m_i;
        t->passes.push_back(p);
        return true;
    }

    // Name[index] = value;  A value "compile profile Function(...)" must name a function defined
    // above it and a profile of the shader kind the state sets.
    bool State(FxPass* p) {
        const Token& name = Peek();
        if (name.kind != Kind::Ident) return Fail(name, "a state assignment was expected, not '" + name.text + "'");
        ++m_i;
        if (IsPunct(Peek(), "[")) m_i = PastBracket(m_i);
        if (!IsPunct(Peek(), "=")) return Fail(Peek(), "'=' expected after state '" + name.text + "'");
        size_t from = ++m_i;
        SkipTo(";");
        if (!IsPunct(Peek(), ";")) return Fail(Peek(), "';' expected after the value of state '" + name.text + "'");
        Identifiers(from, m_i, &p->references);
        for (size_t k = from; k + 2 < m_i; ++k) {
            if (m_t[k].kind != Kind::Ident || m_t[k].text != "compile") continue;
            const Token& profile = m_t[k + 1];
            const Token& function = m_t[k + 2];
            if (!KnownProfile(profile.text)) return Fail(profile, "unknown shader profile '" + profile.text + "'");
            bool vertex = SameNoCase(name.text, "VertexShader"), pixel = SameNoCase(name.text, "PixelShader");
            if ((vertex && profile.text.compare(0, 3, "vs_") != 0) || (pixel && profile.text.compare(0, 3, "ps_") != 0))
                return Fail(profile, "profile '" + profile.text + "' does not fit state '" + name.text + "'");
            if (!m_functions.count(function.text))
                return Fail(function, "'" + function.text + "' is not a function defined before this pass");
            if (vertex) p->vertexShader = function.text;
            if (pixel) p->pixelShader = function.text;
        }
        ++m_i;
        return true;
    }

    const std::vector<Token>& m_t;
    size_t m_i = 0;
    FxOutline* m_out;
    std::string* m_error;
    std::set<std::string> m_structs, m_functions, m_statics;
};

}  // namespace

bool ReadFxOutline(const char* text, size_t size, FxOutline* out, std::string* error) {
    *out = FxOutline();
    std::vector<Token> tokens;
    if (!Lexer(text, size).Run(&tokens, error)) return false;
    if (!CheckBrackets(tokens, error)) return false;
    return Reader(tokens, out, error).Run();
}

}  // namespace d3dx_internal
