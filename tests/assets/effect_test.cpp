// The shipped effect "Shaders/font.fx" through the platform's own effect compilers, as start-up
// compiles it: D3DXCreateEffectFromFileA (d3dx9_43.dll) on a real device with
// D3DXFX_NOT_CLONEABLE, and D3DCompile (d3dcompiler_43/47.dll) with the fx_2_0 target.
// Broken copies of the same text must be refused, so that a pass means the compiler read the
// file rather than waved it through. A compiler that cannot build even a minimal effect, or that
// says it lacks a feature the file uses, cannot judge it: those cases skip and say why, which is
// no evidence either way (Wine's compiler is such a one today).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// ---- The platform's side, declared from the D3DX 9 and D3DCompiler documentation ------------

// ID3DXBuffer and ID3DBlob share this layout.
struct Buffer : public IUnknown {
  virtual LPVOID STDMETHODCALLTYPE GetBufferPointer() = 0;
  virtual SIZE_T STDMETHODCALLTYPE GetBufferSize() = 0;
};

struct EffectDesc {  // D3DXEFFECT_DESC
  LPCSTR Creator;
  UINT Parameters;
  UINT Techniques;
  UINT Functions;
};

// ID3DXEffect, only as far as ID3DXBaseEffect::GetDesc, its first slot after IUnknown.
struct Effect : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDesc(EffectDesc* desc) = 0;
};

const DWORD kNotCloneable = 0x800;  // D3DXFX_NOT_CLONEABLE, the flag start-up passes
// E_NOTIMPL: what a compiler returns for a feature it does not have.
const HRESULT kNotImplemented = static_cast<HRESULT>(0x80004001L);

// Begins every skip message: the case was not judged, which is neither a pass nor a failure.
const char kNoJudge[] = "cannot judge the file: ";

// The least a compiler must build before its verdict on the shipped file means anything.
const char kMinimalEffect[] =
    "float4 Place(float4 p : POSITION) : POSITION { return p; }\n"
    "float4 White() : COLOR0 { return float4(1.0f, 1.0f, 1.0f, 1.0f); }\n"
    "technique Minimal { pass P0 {\n"
    "    VertexShader = compile vs_2_0 Place();\n"
    "    PixelShader = compile ps_2_0 White();\n"
    "} }\n";

typedef HRESULT(WINAPI* CreateEffectFromFileAProc)(IDirect3DDevice9* device, LPCSTR file, const void* defines,
                                                   void* include, DWORD flags, void* pool, Effect** effect,
                                                   Buffer** errors);
typedef HRESULT(WINAPI* CreateEffectProc)(IDirect3DDevice9* device, LPCVOID data, UINT length, const void* defines,
                                          void* include, DWORD flags, void* pool, Effect** effect, Buffer** errors);
typedef HRESULT(WINAPI* CompileProc)(LPCVOID data, SIZE_T size, LPCSTR sourceName, const void* defines,
                                     void* include, LPCSTR entryPoint, LPCSTR target, UINT flags1, UINT flags2,
                                     Buffer** code, Buffer** errors);

template <class Proc>
Proc Find(HMODULE dll, const char* name) {
  return dll ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
}

// ---- What a compiler said -------------------------------------------------------------------

struct Outcome {
  HRESULT hr = E_FAIL;
  std::string errors;  // the compiler's own text, empty when it gave none
  UINT techniques = 0;  // from the effect's description when one was made

  // Wine's compiler answers E_NOTIMPL for HLSL it has not learned yet; its text says so too.
  bool Unjudged() const { return hr == kNotImplemented || errors.find("not yet implemented") != std::string::npos; }
};

std::string Text(Buffer* b) {
  if (!b) return std::string();
  std::string s(static_cast<const char*>(b->GetBufferPointer()), b->GetBufferSize());
  while (!s.empty() && (s.back() == '\0' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
  b->Release();
  return s;
}

Outcome Describe(HRESULT hr, Effect* effect, Buffer* errors) {
  Outcome o;
  o.hr = hr;
  o.errors = Text(errors);
  if (effect) {
    EffectDesc desc = {};
    if (SUCCEEDED(effect->GetDesc(&desc))) o.techniques = desc.Techniques;
    effect->Release();
  }
  return o;
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
  return text;
}

// ---- The file ---------------------------------------------------------------------------------

std::string EffectPath() { return std::string(KESTRANE_SOURCE_DIR) + "/assets/Shaders/font.fx"; }

// The DLLs are handed a Windows path, as the game hands them one.
std::string WindowsPath(const std::string& unixPath) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(unixPath.c_str(), MAX_PATH, full, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(full) : unixPath;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped text with its first `from` replaced by `to`; empty when `from` is not there.
std::string Broken(const std::string& text, const char* from, const char* to) {
  size_t at = text.find(from);
  if (at == std::string::npos) return std::string();
  return text.substr(0, at) + to + text.substr(at + std::strlen(from));
}

// Faults a text effect can carry, each made by one edit of the shipped file. A compiler that
// accepts any of them is not checking what the shipped file is checked for.
struct Fault {
  const char* what;
  const char* from;
  const char* to;
};

const Fault kFaults[] = {
    {"unknown identifier in the vertex shader", "* TextColour;", "* TextColor;"},
    {"float2 returned where float4 is declared", "return tex2D(PageSampler, texCoord) * colour;",
     "return texCoord;"},
    {"technique not closed", "PixelShader = compile ps_2_0 TextPS();\r\n    }\r\n}",
     "PixelShader = compile ps_2_0 TextPS();\r\n    }\r\n"},
    {"pass names a shader function that does not exist", "compile vs_2_0 TextVS()", "compile vs_2_0 TextVertex()"},
    {"unknown shader profile", "compile ps_2_0", "compile ps_9_9"},
};

// ---- A device to create effects on ----------------------------------------------------------

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

struct Device {
  HWND window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;

  // Empty on success, otherwise why no device could be made.
  std::string Create() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KestraneEffectTest";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "fx", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                             wc.hInstance, nullptr);
    if (!window) return "no window (is DISPLAY set?)";
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return "Direct3DCreate9 failed";
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat = D3DFMT_UNKNOWN;
    pp.hDeviceWindow = window;
    const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    for (D3DDEVTYPE type : types) {
      if (SUCCEEDED(d3d->CreateDevice(D3DADAPTER_DEFAULT, type, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                      &device)))
        return std::string();
    }
    return "IDirect3D9::CreateDevice failed for HAL and REF";
  }

  void Release() {
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) DestroyWindow(window);
    *this = Device();
  }
};

// ---- D3DX: the call start-up makes ------------------------------------------------------------

class D3DXEffect : public ::testing::Test {
protected:
  static void SetUpTestSuite() { skip_ = Open(); }
  static void TearDownTestSuite() { device_.Release(); }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << kNoJudge << skip_;
  }

  // Empty when the platform's D3DX can judge effects here, otherwise why not.
  static std::string Open() {
    HMODULE dll = LoadLibraryA("d3dx9_43.dll");
    fromFile_ = Find<CreateEffectFromFileAProc>(dll, "D3DXCreateEffectFromFileA");
    fromMemory_ = Find<CreateEffectProc>(dll, "D3DXCreateEffect");
    if (!fromFile_ || !fromMemory_) return "d3dx9_43.dll or its effect functions are missing";
    std::string why = device_.Create();
    if (!why.empty()) return why;
    Outcome minimal = FromText(kMinimalEffect);
    if (minimal.hr != S_OK) return "d3dx9_43 cannot build even a minimal effect (" + Hex(minimal.hr) + "):\n" + minimal.errors;
    return std::string();
  }

  static Outcome FromFile(const std::string& path) {
    Effect* effect = nullptr;
    Buffer* errors = nullptr;
    HRESULT hr = fromFile_(device_.device, WindowsPath(path).c_str(), nullptr, nullptr, kNotCloneable, nullptr,
                           &effect, &errors);
    return Describe(hr, effect, errors);
  }
  static Outcome FromText(const std::string& text) {
    Effect* effect = nullptr;
    Buffer* errors = nullptr;
    HRESULT hr = fromMemory_(device_.device, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr,
                             kNotCloneable, nullptr, &effect, &errors);
    return Describe(hr, effect, errors);
  }

  static CreateEffectFromFileAProc fromFile_;
  static CreateEffectProc fromMemory_;
  static Device device_;
  static std::string skip_;
};

CreateEffectFromFileAProc D3DXEffect::fromFile_ = nullptr;
CreateEffectProc D3DXEffect::fromMemory_ = nullptr;
Device D3DXEffect::device_;
std::string D3DXEffect::skip_;

TEST_F(D3DXEffect, ShippedFileCompilesAsStartUpLoadsIt) {
  Outcome o = FromFile(EffectPath());
  if (o.Unjudged()) GTEST_SKIP() << kNoJudge << "d3dx9_43 lacks what the file uses:\n" << o.errors;
  ASSERT_EQ(S_OK, o.hr) << Hex(o.hr) << " compiling " << EffectPath() << ":\n" << o.errors;
  EXPECT_GE(o.techniques, 1u) << "the effect has no technique to draw with";
  if (!o.errors.empty()) std::printf("[ WARNINGS ] %s\n", o.errors.c_str());
}

TEST_F(D3DXEffect, BrokenCopiesAreRefused) {
  const std::string shipped = ReadAll(EffectPath());
  ASSERT_FALSE(shipped.empty()) << EffectPath();
  Outcome control = FromText(shipped);
  if (control.Unjudged()) GTEST_SKIP() << kNoJudge << "d3dx9_43 lacks what the file uses";
  ASSERT_EQ(S_OK, control.hr) << "the unedited text from memory:\n" << control.errors;
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.what);
    std::string text = Broken(shipped, f.from, f.to);
    ASSERT_FALSE(text.empty()) << "the shipped file no longer contains: " << f.from;
    Outcome o = FromText(text);
    EXPECT_TRUE(FAILED(o.hr)) << "accepted, " << Hex(o.hr);
    if (FAILED(o.hr)) std::printf("[ REFUSED  ] %s: %s\n", f.what, o.errors.c_str());
  }
}

// ---- D3DCompiler: the effect compiler on its own ------------------------------------------------

class CompilerEffect : public ::testing::Test {
protected:
  // The first DLL that builds the minimal effect judges; otherwise the last one's reason is kept.
  static void SetUpTestSuite() {
    const char* dlls[] = {"d3dcompiler_47.dll", "d3dcompiler_43.dll"};
    skip_ = "neither d3dcompiler_47.dll nor d3dcompiler_43.dll offers D3DCompile";
    for (const char* name : dlls) {
      compile_ = Find<CompileProc>(LoadLibraryA(name), "D3DCompile");
      if (!compile_) continue;
      dll_ = name;
      Outcome minimal = Compile(kMinimalEffect);
      if (minimal.hr == S_OK) {
        skip_.clear();
        return;
      }
      skip_ = std::string(name) + " cannot build even a minimal fx_2_0 effect (" + Hex(minimal.hr) + "):\n" +
              minimal.errors;
    }
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << kNoJudge << skip_;
  }

  static Outcome Compile(const std::string& text) {
    Buffer* code = nullptr;
    Buffer* errors = nullptr;
    Outcome o;
    o.hr = compile_(text.data(), text.size(), "font.fx", nullptr, nullptr, nullptr, "fx_2_0", 0, 0, &code, &errors);
    o.errors = Text(errors);
    if (code) code->Release();
    return o;
  }

  static CompileProc compile_;
  static const char* dll_;
  static std::string skip_;
};

CompileProc CompilerEffect::compile_ = nullptr;
const char* CompilerEffect::dll_ = "";
std::string CompilerEffect::skip_;

TEST_F(CompilerEffect, ShippedFileCompilesForFx20) {
  const std::string shipped = ReadAll(EffectPath());
  ASSERT_FALSE(shipped.empty()) << EffectPath();
  Outcome o = Compile(shipped);
  if (o.Unjudged()) GTEST_SKIP() << kNoJudge << dll_ << " lacks what the file uses:\n" << o.errors;
  ASSERT_EQ(S_OK, o.hr) << Hex(o.hr) << " from " << dll_ << ":\n" << o.errors;
}

TEST_F(CompilerEffect, BrokenCopiesAreRefused) {
  const std::string shipped = ReadAll(EffectPath());
  ASSERT_FALSE(shipped.empty()) << EffectPath();
  if (Compile(shipped).Unjudged()) GTEST_SKIP() << kNoJudge << dll_ << " lacks what the file uses";
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.what);
    std::string text = Broken(shipped, f.from, f.to);
    ASSERT_FALSE(text.empty()) << "the shipped file no longer contains: " << f.from;
    EXPECT_TRUE(FAILED(Compile(text).hr)) << "accepted";
  }
}

}  // namespace
