// ID3DXEffect from D3DXCreateEffectFromFileA and D3DXCreateEffect: the shipped "Shaders/font.fx"
// loads as start-up loads it and describes what the file declares; broken, empty, missing and
// technique-less files are refused with a reason that names the line; parameter values, handles,
// annotations and the technique calls behave as documented. Natively the device is a counting
// stand-in; on Windows (under Wine) a real device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "d3dx/d3dx9.h"
#include "d3dx/object.h"
#if defined(_WIN32)
#include "tests/d3dx/device_fixture.h"
#endif

namespace {

#if !defined(_WIN32)
// Device for native builds that implements only the three reference calls the tests need. The
// count starts at 1 for the fixture's own hold, so an AddRef that gets no matching Release shows
// up as a higher number in TearDown. Release only counts down and deletes nothing, because the
// object is a plain member of the fixture.
struct FakeDevice : IDirect3DDevice9 {
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};
#endif

std::string ShippedPath() { return std::string(KESTRANE_SOURCE_DIR) + "/assets/Shaders/font.fx"; }

// Reads in binary mode so that the file's "\r\n" line ends survive: the "technique not closed"
// edit searches for text that contains them, and a text-mode read on Windows would turn them into
// "\n". A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies the message out so that the caller can release the buffer straight away. A null buffer
// reads as "", which lets tests compare against "" when there was nothing to report. The copy
// stops at the first zero byte, so the buffer must hold a terminated string.
std::string Text(LPD3DXBUFFER b) {
    if (!b) return std::string();
    return std::string(static_cast<const char*>(b->GetBufferPointer()));
}

// The shipped text with `from` replaced by `to`; empty when `from` is not in it.
std::string Edited(const std::string& text, const std::string& from, const std::string& to) {
    // Only the first match is replaced, so `from` has to be long enough to pick out the right
    // place. The empty result is how a test learns that the shipped file has changed and its edit
    // no longer fits.
    size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.substr(0, at) + to + text.substr(at + from.size());
}

// Gives each test a device, one effect slot and a leak check. SetUp picks the device and notes how
// many D3DX objects are alive; FromFile and FromText put their result in effect_; TearDown
// releases it and expects the counts to be back where they began. A test that creates anything
// beyond effect_ must release it itself.
class D3DXEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(_WIN32)
        std::string why = dev_.Create(64, 64);
        // An empty string means the device was made. The skip returns from SetUp at once, but
        // googletest still runs TearDown, which then sees the null and zero defaults of the
        // members.
        if (!why.empty()) GTEST_SKIP() << "no device: " << why;
        device_ = dev_.device();
#else
        device_ = &fake_;
#endif
        // The count is taken as a baseline, not assumed to be zero, so each test answers only for
        // the objects it adds.
        live_ = LiveD3DXObjects();
    }
    void TearDown() override {
        // The effect has to go before the two checks below, since both it and the device reference
        // it holds would otherwise be counted as leaks.
        if (effect_) effect_->Release();
        EXPECT_EQ(LiveD3DXObjects(), live_) << "an effect or buffer was not freed";
#if !defined(_WIN32)
        EXPECT_EQ(fake_.refs, 1u) << "the device reference was not given back";
#endif
    }

    // Loads through the file entry point and hands back the result code, with any message copied
    // into errors. The effect stays in effect_ for the test to use and for TearDown to free.
    HRESULT FromFile(const std::string& path, DWORD flags, std::string* errors) {
        // Letting go of the previous effect first allows several loads in one test. Without it the
        // new pointer would overwrite the old one and the lost effect would fail the count in
        // TearDown.
        ReleaseAndClear(effect_);
        LPD3DXBUFFER e = nullptr;
        HRESULT hr = D3DXCreateEffectFromFileA(device_, path.c_str(), nullptr, nullptr, flags, nullptr, &effect_, &e);
        *errors = Text(e);
        if (e) e->Release();
        return hr;
    }

    // Same contract as FromFile, for source held in memory. The length is passed separately, and
    // data() of an empty string is still a valid pointer, so the "empty file" case is tested as
    // zero bytes of source and not as a null argument. The default flags of 0 leave the effect
    // cloneable.
    HRESULT FromText(const std::string& text, std::string* errors, DWORD flags = 0) {
        ReleaseAndClear(effect_);
        LPD3DXBUFFER e = nullptr;
        HRESULT hr = D3DXCreateEffect(device_, text.data(), (UINT)text.size(), nullptr, nullptr, flags, nullptr,
                                      &effect_, &e);
        *errors = Text(e);
        if (e) e->Release();
        return hr;
    }

    // A file in the test's working directory, removed again by the caller.
    static std::string WriteFile(const char* name, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it. Binary mode writes the line ends exactly as given.
        std::ofstream(name, std::ios::binary) << text;
        return name;
    }

#if defined(_WIN32)
    fx_test::TestDevice dev_;
#else
    FakeDevice fake_;
#endif
    // Borrowed from dev_ or fake_, so the fixture does not release it.
    LPDIRECT3DDEVICE9 device_ = nullptr;
    // Owned by the fixture. It is null after a refused load, which the refusal tests check.
    LPD3DXEFFECT effect_ = nullptr;
    long live_ = 0;
};

TEST_F(D3DXEffectTest, ShippedFileLoadsAndDescribesItsDeclarations) {
    std::string errors;
    // ASSERT is used where later lines would dereference a null effect. The flag matters at the
    // end of this test, where CloneEffect must be refused because of it.
    ASSERT_EQ(FromFile(ShippedPath(), D3DXFX_NOT_CLONEABLE, &errors), S_OK) << errors;
    ASSERT_NE(effect_, nullptr);
    EXPECT_EQ(errors, "");

    D3DXEFFECT_DESC desc = {};
    ASSERT_EQ(effect_->GetDesc(&desc), S_OK);
    ASSERT_NE(desc.Creator, nullptr);
    EXPECT_EQ(desc.Parameters, 4u);
    EXPECT_EQ(desc.Techniques, 1u);
    EXPECT_EQ(desc.Functions, 2u);

    // The rows follow the order of declaration in the shipped file, because the loop below fetches
    // parameters by index. Textures and samplers have no numeric shape, hence 0 rows and 0
    // columns.
    struct Want {
        const char* name;
        D3DXPARAMETER_CLASS cls;
        D3DXPARAMETER_TYPE type;
        UINT rows, columns;
    } params[] = {
        {"WorldViewProjection", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4},
        {"TextColour", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
        {"PageTexture", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
        {"PageSampler", D3DXPC_OBJECT, D3DXPT_SAMPLER, 0, 0},
    };
    D3DXHANDLE text = effect_->GetTechniqueByName("Text");
    ASSERT_NE(text, nullptr);
    for (UINT i = 0; i < 4; ++i) {
        SCOPED_TRACE(params[i].name);
        // A null parent asks for top-level parameters. Looking the same parameter up by name must
        // give the identical handle, so handles can be compared directly.
        D3DXHANDLE h = effect_->GetParameter(nullptr, i);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(effect_->GetParameterByName(nullptr, params[i].name), h);
        D3DXPARAMETER_DESC p = {};
        ASSERT_EQ(effect_->GetParameterDesc(h, &p), S_OK);
        EXPECT_STREQ(p.Name, params[i].name);
        EXPECT_EQ(p.Class, params[i].cls);
        EXPECT_EQ(p.Type, params[i].type);
        EXPECT_EQ(p.Rows, params[i].rows);
        EXPECT_EQ(p.Columns, params[i].columns);
        // Zero elements marks a parameter that is not an array; an array of one would report 1.
        EXPECT_EQ(p.Elements, 0u);
        EXPECT_EQ(p.Semantic, nullptr);
        EXPECT_TRUE(effect_->IsParameterUsed(h, text)) << "the technique reaches it";
    }
    // Four parameters means the last index is 3; one past it gives a null handle.
    EXPECT_EQ(effect_->GetParameter(nullptr, 4), nullptr);

    // Starts at zero so that the ones read back must have come from the effect.
    D3DXVECTOR4 colour(0, 0, 0, 0);
    ASSERT_EQ(effect_->GetVector("TextColour", &colour), S_OK);
    EXPECT_EQ(colour, D3DXVECTOR4(1, 1, 1, 1)) << "the initial value in the file";

    EXPECT_EQ(effect_->GetTechnique(0), text);
    // No technique has been set yet, so the first one in the file is current by default.
    EXPECT_EQ(effect_->GetCurrentTechnique(), text);
    D3DXTECHNIQUE_DESC t = {};
    ASSERT_EQ(effect_->GetTechniqueDesc(text, &t), S_OK);
    EXPECT_STREQ(t.Name, "Text");
    EXPECT_EQ(t.Passes, 1u);
    D3DXPASS_DESC pass = {};
    ASSERT_EQ(effect_->GetPassDesc(effect_->GetPass(text, 0), &pass), S_OK);
    EXPECT_STREQ(pass.Name, "P0");
    EXPECT_EQ(effect_->GetPassByName(text, "P0"), effect_->GetPass(text, 0));
    EXPECT_EQ(effect_->GetPass(text, 1), nullptr);

    D3DXFUNCTION_DESC f = {};
    ASSERT_EQ(effect_->GetFunctionDesc(effect_->GetFunction(0), &f), S_OK);
    EXPECT_STREQ(f.Name, "TextVS");
    EXPECT_NE(effect_->GetFunctionByName("TextPS"), nullptr);
    EXPECT_EQ(effect_->GetFunctionByName("Missing"), nullptr);

    LPD3DXEFFECT copy = nullptr;
    EXPECT_EQ(effect_->CloneEffect(device_, &copy), D3DERR_INVALIDCALL) << "made with D3DXFX_NOT_CLONEABLE";
}

// Files that do not hold together, each made by one edit of the shipped file (or none of it). The
// reason must name the line where the fault shows.
TEST_F(D3DXEffectTest, BrokenFilesAreRefusedWithTheLineAtFault) {
    const std::string shipped = ReadAll(ShippedPath());
    ASSERT_FALSE(shipped.empty());
    // Runs from the technique to the end of the file. If the shipped file lost the text "technique
    // Text", find would return npos and substr would throw.
    const std::string technique = shipped.substr(shipped.find("technique Text"));
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // part of the message, with its line
    } cases[] = {
        {"empty file", "", "(1): error: the effect has no technique"},
        {"no technique", shipped.substr(0, shipped.find("technique Text")), "error: the effect has no technique"},
        {"truncated in the middle of the technique", shipped.substr(0, shipped.size() - technique.size() / 2),
         "(51): error: '{' is never closed"},
        {"technique not closed", Edited(shipped, "    }\r\n}", "    }\r\n"), "(49): error: '{' is never closed"},
        {"one brace too many", Edited(shipped, "VertexOut output;", "VertexOut output; }"),
         "(40): error: '}' closes nothing"},
        {"parenthesis closed by a brace", Edited(shipped, "mul(input.Position, WorldViewProjection);",
                                                 "mul(input.Position, WorldViewProjection};"),
         "(36): error: '}' closes the '(' opened on line 36"},
        {"comment never closed", Edited(shipped, "// Text drawing", "/* Text drawing"), "(1): error: comment is never closed"},
        {"pass compiles a function that does not exist", Edited(shipped, "compile vs_2_0 TextVS()", "compile vs_2_0 TextVertex()"),
         "(57): error: 'TextVertex' is not a function defined before this pass"},
        {"unknown shader profile", Edited(shipped, "compile ps_2_0", "compile ps_9_9"),
         "(58): error: unknown shader profile 'ps_9_9'"},
        {"pixel profile for the vertex shader", Edited(shipped, "compile vs_2_0", "compile ps_2_0"),
         "(57): error: profile 'ps_2_0' does not fit state 'VertexShader'"},
        {"sampler names an undeclared texture", Edited(shipped, "Texture = <PageTexture>;", "Texture = <PageTex>;"),
         "(11): error: 'PageTex' is not a declared parameter"},
        {"missing ';' after a parameter", Edited(shipped, "float4x4 WorldViewProjection;", "float4x4 WorldViewProjection"),
         "(6): error: ';' expected after the declaration of 'WorldViewProjection'"},
        {"unknown type", Edited(shipped, "texture PageTexture;", "textur PageTexture;"), "(7): error: unknown type 'textur'"},
        {"state without '='", Edited(shipped, "ZEnable = FALSE;", "ZEnable FALSE;"), "(55): error: '=' expected after state 'ZEnable'"},
        {"include directive", "#include \"common.fxh\"\r\n" + shipped, "(1): error: #include is not supported"},
        {"array of 65537", Edited(shipped, "float4x4 WorldViewProjection;", "float4x4 WorldViewProjection[65537];"),
         "(5): error: array 'WorldViewProjection' is too large (at most 65536 elements)"},
        {"array size past 64 bits", Edited(shipped, "float4x4 WorldViewProjection;", "float4x4 WorldViewProjection[4" +
                                                                                        std::string(30, '2') + "];"),
         "(5): error: array 'WorldViewProjection' is too large (at most 65536 elements)"},
        {"array size with a fraction", Edited(shipped, "float4x4 WorldViewProjection;", "float4x4 WorldViewProjection[2.5];"),
         "(5): error: the size of array 'WorldViewProjection' is not a whole number (2.5)"},
        // An octal count ends at the 9: read that far it would make 57,576 elements.
        {"leading-zero size with a 9 in it", Edited(shipped, "float4x4 WorldViewProjection;",
                                                    "float4x4 WorldViewProjection[0160350979];"),
         "(5): error: the size of array 'WorldViewProjection' is not a whole number (0160350979)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Edited returns "" when its search text is gone, and that would silently turn the case
        // into a second empty-file test. Only the case meant to be empty is let through.
        ASSERT_TRUE(!c.text.empty() || std::strcmp(c.what, "empty file") == 0) << "the edit no longer applies";
        std::string errors;
        EXPECT_EQ(FromText(c.text, &errors), D3DXERR_INVALIDDATA);
        EXPECT_EQ(effect_, nullptr);
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        // Source passed from memory has no path, so its messages start with "memory" where a
        // file's messages start with the file name.
        EXPECT_EQ(errors.compare(0, 6, "memory"), 0) << errors;
    }
}

TEST_F(D3DXEffectTest, FilesThatCannotBeUsedGiveAReasonAndNoEffect) {
    const std::string shipped = ReadAll(ShippedPath());
    struct Case {
        const char* what;
        const char* file;
        const char* text;  // null: no file at all
        HRESULT want;
        const char* reason;
    } cases[] = {
        {"missing file", "fx_missing.fx", nullptr, D3DERR_NOTFOUND, "fx_missing.fx: error: cannot open the file"},
        {"empty file", "fx_empty.fx", "", D3DXERR_INVALIDDATA, "fx_empty.fx(1): error: the effect has no technique"},
        {"unbalanced file", "fx_unbalanced.fx", "float4 A;\ntechnique T { pass P { ZEnable = FALSE; }\n",
         D3DXERR_INVALIDDATA, "fx_unbalanced.fx(2): error: '{' is never closed"},
        {"no technique", "fx_none.fx", "float4 A;\nfloat4 F() : COLOR0 { return A; }\n", D3DXERR_INVALIDDATA,
         "fx_none.fx(3): error: the effect has no technique"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left behind by an interrupted run would make the "missing file" case find
        // something to open.
        std::remove(c.file);
        // Null and "" differ here: null writes nothing, while "" creates a file of zero bytes, and
        // the two expect different result codes.
        if (c.text) WriteFile(c.file, c.text);
        std::string errors;
        EXPECT_EQ(FromFile(c.file, D3DXFX_NOT_CLONEABLE, &errors), c.want);
        EXPECT_EQ(effect_, nullptr);
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        std::remove(c.file);
    }
    // The same file as the shipped one, from this folder, loads.
    WriteFile("fx_copy.fx", shipped);
    std::string errors;
    EXPECT_EQ(FromFile("fx_copy.fx", 0, &errors), S_OK) << errors;
    std::remove("fx_copy.fx");
}

// Each call up to the null checks has one bad argument: the device, the path, the effect pointer
// or the source text. The other arguments are valid, so the refusal can only come from the one
// under test.
TEST_F(D3DXEffectTest, ArgumentsAreChecked) {
    LPD3DXEFFECT e = nullptr;
    LPD3DXBUFFER errors = nullptr;
    const std::string path = ShippedPath();
    EXPECT_EQ(D3DXCreateEffectFromFileA(nullptr, path.c_str(), nullptr, nullptr, 0, nullptr, &e, &errors),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, nullptr, nullptr, nullptr, 0, nullptr, &e, &errors),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, path.c_str(), nullptr, nullptr, 0, nullptr, nullptr, &errors),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffect(device_, nullptr, 10, nullptr, nullptr, 0, nullptr, &e, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(e, nullptr);
    // Wrong arguments produce no message buffer, unlike faults in the source text. Both pointers
    // are still null, so there is nothing to release.
    EXPECT_EQ(errors, nullptr);
    // Without an errors buffer a refusal is still a refusal.
    EXPECT_EQ(D3DXCreateEffect(device_, "float4 A;", 9, nullptr, nullptr, 0, nullptr, &e, nullptr), D3DXERR_INVALIDDATA);
}

// A small effect with every kind of value the reader keeps.
const char kValues[] =
    "float Scale : SCALE < string UIName = \"Scale\"; float UIMax = 4.0; > = 2.5;\n"
    "int Count = 3;\n"
    "bool Enabled = true;\n"
    "float3 Lights[2] = { 1, 2, 3, -4, 5.5, 6e1 };\n"
    "float4x4 World : WORLD;\n"
    "row_major float2x3 Skew;\n"
    "string Label = \"hello\";\n"
    "static float Hidden = 1;\n"
    "texture Page;\n"
    "struct V { float4 p : POSITION; };\n"
    "V Move(V v) { v.p *= Scale; return v; }\n"
    "float4 Paint() : COLOR0 { return float4(Lights[0], 1); }\n"
    "technique First < int Order = 1; > { pass A { VertexShader = compile vs_2_0 Move(); } }\n"
    "technique Second { pass A { PixelShader = compile ps_2_0 Paint(); } pass B { CullMode = None; } }\n";

TEST_F(D3DXEffectTest, ParameterValuesConvertAndRoundTrip) {
    std::string errors;
    ASSERT_EQ(FromText(kValues, &errors), S_OK) << errors;
    D3DXEFFECT_DESC desc = {};
    effect_->GetDesc(&desc);
    // kValues declares nine globals; leaving out the static Hidden gives 8.
    EXPECT_EQ(desc.Parameters, 8u) << "static globals are not parameters";
    EXPECT_EQ(desc.Functions, 2u);
    EXPECT_EQ(desc.Techniques, 2u);

    // Initial values from the file, read back through each kind of call.
    float f = 0;
    INT n = 0;
    BOOL b = FALSE;
    EXPECT_EQ(effect_->GetFloat("Scale", &f), S_OK);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(effect_->GetInt("Count", &n), S_OK);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(effect_->GetBool("Enabled", &b), S_OK);
    EXPECT_EQ(b, TRUE);
    float lights[6] = {};
    EXPECT_EQ(effect_->GetFloatArray("Lights", lights, 6), S_OK);
    // An array of two float3 reads as six floats in a row, so element 1 starts at index 3. The
    // source writes the last value as 6e1, which is 60.
    const float wantLights[6] = {1, 2, 3, -4, 5.5f, 60};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lights[i], wantLights[i]) << i;

    // Conversions between bool, int and float as the parameter's type asks.
    EXPECT_EQ(effect_->SetFloat("Count", 6.6f), S_OK);
    EXPECT_EQ(effect_->GetInt("Count", &n), S_OK);
    // 6.6 becomes 7, so the conversion rounds to nearest; cutting off the fraction would give 6.
    EXPECT_EQ(n, 7);
    // Floats past an int's range are held at its ends, NaN reads as 0 (a file's 1e40 is infinity).
    const struct {
        // 3e9 is above 2147483647 and is held there, and -3e9 is held at the lower end. The tie
        // -2.5 goes to -2, not -3. The lowest int is written as -2147483647 - 1 because 2147483648
        // does not fit an int before the minus sign is applied.
        float in;
        INT out;
    } kIntEdges[] = {{HUGE_VALF, 2147483647},   {-HUGE_VALF, -2147483647 - 1}, {3e9f, 2147483647},
                     {-3e9f, -2147483647 - 1},  {std::nanf(""), 0},         {-2.5f, -2}};
    for (const auto& e : kIntEdges) {
        EXPECT_EQ(effect_->SetFloat("Count", e.in), S_OK);
        EXPECT_EQ(effect_->GetInt("Count", &n), S_OK);
        EXPECT_EQ(n, e.out) << e.in;
    }
    EXPECT_EQ(effect_->SetInt("Enabled", 0), S_OK);
    EXPECT_EQ(effect_->GetFloat("Enabled", &f), S_OK);
    EXPECT_EQ(f, 0.0f);
    // Scale held 2.5 until now, so reading 1.0 shows that TRUE was stored as a float one.
    EXPECT_EQ(effect_->SetBool("Scale", TRUE), S_OK);
    EXPECT_EQ(effect_->GetFloat("Scale", &f), S_OK);
    EXPECT_EQ(f, 1.0f);

    // Array elements have their own handles and share the array's values.
    D3DXHANDLE second = effect_->GetParameterElement("Lights", 1);
    ASSERT_NE(second, nullptr);
    // Lights has two elements, so index 2 is one past the end and gives no handle.
    EXPECT_EQ(effect_->GetParameterElement("Lights", 2), nullptr);
    D3DXVECTOR4 v(0, 0, 0, 0);
    EXPECT_EQ(effect_->GetVector(second, &v), S_OK);
    EXPECT_EQ(v, D3DXVECTOR4(-4, 5.5f, 60, 0)) << "a float3 reads back with w = 0";
    // The fourth component, 10, has no place in a float3 and is dropped: the array then reads 1,
    // 2, 3, 7, 8, 9.
    const D3DXVECTOR4 seven(7, 8, 9, 10);
    EXPECT_EQ(effect_->SetVector(second, &seven), S_OK);
    EXPECT_EQ(effect_->GetFloatArray("Lights", lights, 6), S_OK);
    EXPECT_EQ(lights[2], 3.0f) << "element 0 untouched";
    EXPECT_EQ(lights[3], 7.0f);
    EXPECT_EQ(lights[5], 9.0f);
    EXPECT_EQ(effect_->GetVector("Lights[1]", &v), S_OK) << "an element's name reads as its handle does";
    EXPECT_EQ(v, D3DXVECTOR4(7, 8, 9, 0));
    D3DXVECTOR4 pair[2];
    EXPECT_EQ(effect_->GetVectorArray("Lights", pair, 2), S_OK);
    EXPECT_EQ(pair[0], D3DXVECTOR4(1, 2, 3, 0));

    // Matrices, plain and transposed; a 2x3 keeps only its part.
    D3DXMATRIX m, back, t;
    // Every cell gets its own number, row times 4 plus column, so a swapped row and column cannot
    // go unnoticed: m[1][3] is 7 and m[3][1] is 13.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = (float)i;
    EXPECT_EQ(effect_->SetMatrix("World", &m), S_OK);
    EXPECT_EQ(effect_->GetMatrix("World", &back), S_OK);
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
    EXPECT_EQ(effect_->GetMatrixTranspose("World", &t), S_OK);
    // The transposed read puts 13 where the plain matrix has 7.
    EXPECT_EQ(t.m[1][3], m.m[3][1]);
    EXPECT_EQ(effect_->SetMatrix("Skew", &m), S_OK);
    EXPECT_EQ(effect_->GetMatrix("Skew", &back), S_OK);
    // Row 1, column 2 lies inside the 2x3 and keeps its 6. Row 2 lies outside, so the 10 that was
    // passed in reads back as 0.
    EXPECT_EQ(back.m[1][2], m.m[1][2]);
    EXPECT_EQ(back.m[2][2], 0.0f) << "past the parameter's rows";
    D3DXPARAMETER_DESC skew = {};
    effect_->GetParameterDesc("Skew", &skew);
    EXPECT_EQ(skew.Class, D3DXPC_MATRIX_ROWS);
    // Two rows of three 4-byte floats, with no padding up to four columns.
    EXPECT_EQ(skew.Bytes, 24u);
    EXPECT_EQ(effect_->SetMatrix("Scale", &m), D3DERR_INVALIDCALL) << "not a matrix";
    EXPECT_EQ(effect_->SetVector("World", &v), D3DERR_INVALIDCALL) << "not a vector";

    // Raw values and whole values, bounded by the parameter's size.
    float raw[2] = {11, 12};
    // The offset is in bytes: 4 * 4 = 16 skips four floats, so the two raw values land in
    // lights[4] and lights[5], the last two.
    EXPECT_EQ(effect_->SetRawValue("Lights", raw, 4 * 4, sizeof raw), S_OK);
    EXPECT_EQ(effect_->GetFloatArray("Lights", lights, 6), S_OK);
    EXPECT_EQ(lights[4], 11.0f);
    EXPECT_EQ(lights[5], 12.0f);
    // Starting at byte 20, the 8 bytes would end at 28, past the 24 bytes that Lights holds.
    EXPECT_EQ(effect_->SetRawValue("Lights", raw, 5 * 4, sizeof raw), D3DERR_INVALIDCALL) << "past the end";
    float small[3];
    // The buffer has 12 bytes and the whole value needs 24; the call is refused and does not
    // return a part.
    EXPECT_EQ(effect_->GetValue("Lights", small, sizeof small), D3DERR_INVALIDCALL) << "buffer too small";

    // Strings and textures.
    LPCSTR s = nullptr;
    EXPECT_EQ(effect_->GetString("Label", &s), S_OK);
    EXPECT_STREQ(s, "hello");
    EXPECT_EQ(effect_->SetString("Label", "bye"), S_OK);
    // The string is fetched again after SetString, because the pointer from the earlier call
    // cannot be counted on to show the new text.
    EXPECT_EQ(effect_->GetString("Label", &s), S_OK);
    EXPECT_STREQ(s, "bye");
    EXPECT_EQ(effect_->SetFloat("Label", 1.0f), D3DERR_INVALIDCALL);
    // A non-null filler, not a real texture. It proves that GetTexture wrote the null for a
    // texture that was never set.
    LPDIRECT3DBASETEXTURE9 tex = reinterpret_cast<LPDIRECT3DBASETEXTURE9>(1);
    EXPECT_EQ(effect_->GetTexture("Page", &tex), S_OK);
    EXPECT_EQ(tex, nullptr);
    EXPECT_EQ(effect_->SetTexture("Scale", nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetFloat("Hidden", &f), D3DERR_INVALIDCALL) << "static globals have no handle";
}

TEST_F(D3DXEffectTest, HandlesSemanticsAnnotationsAndTechniques) {
    std::string errors;
    ASSERT_EQ(FromText(kValues, &errors, 0), S_OK) << errors;
    D3DXHANDLE scale = effect_->GetParameterByName(nullptr, "Scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "scale"), scale) << "semantics ignore case";
    // Here the semantic and the parameter name differ only in case, so the lookup is compared with
    // the handle found by name.
    EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "WORLD"), effect_->GetParameterByName(nullptr, "World"));
    EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "NONE"), nullptr);

    D3DXPARAMETER_DESC d = {};
    ASSERT_EQ(effect_->GetParameterDesc(scale, &d), S_OK);
    EXPECT_STREQ(d.Semantic, "SCALE");
    EXPECT_EQ(d.Annotations, 2u);
    // Annotations have handles of their own, and the getters used for parameters read them too.
    D3DXHANDLE uiName = effect_->GetAnnotationByName(scale, "UIName");
    ASSERT_NE(uiName, nullptr);
    EXPECT_EQ(effect_->GetAnnotation(scale, 0), uiName);
    LPCSTR s = nullptr;
    EXPECT_EQ(effect_->GetString(uiName, &s), S_OK);
    EXPECT_STREQ(s, "Scale");
    float uiMax = 0;
    EXPECT_EQ(effect_->GetFloat(effect_->GetAnnotation(scale, 1), &uiMax), S_OK);
    EXPECT_EQ(uiMax, 4.0f);
    EXPECT_EQ(effect_->SetString(uiName, "x"), D3DERR_INVALIDCALL) << "annotations are read-only";
    ASSERT_EQ(effect_->GetParameterDesc(uiName, &d), S_OK);
    EXPECT_EQ(d.Flags, (DWORD)D3DX_PARAMETER_ANNOTATION);

    // The tests below rely on First compiling only Move, which reads Scale, and Second compiling
    // only Paint, which reads Lights.
    D3DXHANDLE first = effect_->GetTechnique(0), second = effect_->GetTechnique(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    INT order = 0;
    EXPECT_EQ(effect_->GetInt(effect_->GetAnnotationByName(first, "Order"), &order), S_OK);
    EXPECT_EQ(order, 1);
    // Pass names repeat across techniques; their handles do not.
    EXPECT_NE(effect_->GetPass(first, 0), effect_->GetPass(second, 0));
    EXPECT_EQ(effect_->GetPassByName(second, "B"), effect_->GetPass(second, 1));

    EXPECT_EQ(effect_->GetCurrentTechnique(), first);
    EXPECT_EQ(effect_->SetTechnique("Second"), S_OK) << "a name works as a handle";
    EXPECT_EQ(effect_->GetCurrentTechnique(), second);
    // The refused name must not disturb the current technique: the NULL queries further down still
    // expect Second.
    EXPECT_EQ(effect_->SetTechnique("Third"), D3DERR_INVALIDCALL);

    // Which parameters each technique reaches through the functions it compiles.
    EXPECT_TRUE(effect_->IsParameterUsed("Scale", first));
    EXPECT_FALSE(effect_->IsParameterUsed("Lights", first));
    EXPECT_TRUE(effect_->IsParameterUsed("Lights", second));
    // An element counts as used when the array it belongs to is used, even though Paint reads only
    // Lights[0].
    EXPECT_TRUE(effect_->IsParameterUsed(effect_->GetParameterElement("Lights", 1), second));
    EXPECT_FALSE(effect_->IsParameterUsed("World", second));
    EXPECT_TRUE(effect_->IsParameterUsed("Lights", nullptr)) << "NULL is the current technique, Second";
    EXPECT_FALSE(effect_->IsParameterUsed("Scale", nullptr));

    // Drawing needs compiled shaders, which the layer does not make.
    UINT passes = 0;
    // Begin reports E_NOTIMPL, so a caller must check its result before going on to draw passes.
    EXPECT_EQ(effect_->Begin(&passes, 0), E_NOTIMPL);
    EXPECT_EQ(effect_->ValidateTechnique(first), E_NOTIMPL);
    EXPECT_EQ(effect_->OnLostDevice(), S_OK);
    EXPECT_EQ(effect_->OnResetDevice(), S_OK);

    LPDIRECT3DDEVICE9 got = nullptr;
    ASSERT_EQ(effect_->GetDevice(&got), S_OK);
    EXPECT_EQ(got, device_);
    // GetDevice adds a reference for the caller. Without this Release the native device would
    // still count 2 in TearDown, where 1 is expected.
    got->Release();
    // The same non-null filler as for the texture above: the effect was created without a pool,
    // and GetPool must write that null.
    LPD3DXEFFECTPOOL pool = reinterpret_cast<LPD3DXEFFECTPOOL>(1);
    EXPECT_EQ(effect_->GetPool(&pool), S_OK);
    EXPECT_EQ(pool, nullptr);
}

TEST_F(D3DXEffectTest, ACloneKeepsTheValuesAndTheTechnique) {
    std::string errors;
    // Loaded with flags of 0, because an effect made with D3DXFX_NOT_CLONEABLE refuses
    // CloneEffect.
    ASSERT_EQ(FromText(kValues, &errors, 0), S_OK) << errors;
    // All three settings move away from what the file gives (2.5, "hello" and First), so a clone
    // rebuilt from the source text alone would fail the checks below.
    effect_->SetFloat("Scale", 9.0f);
    effect_->SetString("Label", "copied");
    effect_->SetTechnique("Second");
    LPD3DXEFFECT copy = nullptr;
    ASSERT_EQ(effect_->CloneEffect(device_, &copy), S_OK);
    float f = 0;
    LPCSTR s = nullptr;
    EXPECT_EQ(copy->GetFloat("Scale", &f), S_OK);
    EXPECT_EQ(f, 9.0f);
    EXPECT_EQ(copy->GetString("Label", &s), S_OK);
    EXPECT_STREQ(s, "copied");
    // Both handles are asked of the copy, so the check does not depend on the two effects sharing
    // handles.
    EXPECT_EQ(copy->GetCurrentTechnique(), copy->GetTechniqueByName("Second"));
    // Writes to the copy and then reads the original, which must still hold 9.
    copy->SetFloat("Scale", 1.0f);
    EXPECT_EQ(effect_->GetFloat("Scale", &f), S_OK);
    EXPECT_EQ(f, 9.0f) << "the copy has values of its own";
    // TearDown releases only effect_, so the copy must be released here or it would be counted as
    // a leak. The string in s came from the copy and must not be read after this.
    copy->Release();
}

}  // namespace
