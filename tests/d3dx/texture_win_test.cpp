// D3DXCreateTextureFromFileA / ExA on a device under Wine.
// Two PNGs made for this test (tests/d3dx/data, pixels listed below) check the texels of every
// level: the 4 x 2 RGBA one is kept at its size and boxed down, the 3 x 1 RGB one is stretched to
// 4 x 1 by the default triangle filter and gains opaque alpha. The game's own PNGs check the
// documented default size, level count, format and pool, and their texels against Wine's
// d3dx9_43 loading the same files unscaled. Failures (missing, non-image, truncated and too long
// paths) must return an error and leave the texture pointer NULL, and loading must work and leave
// COM as it found it whatever the calling thread's COM state.
#include <gtest/gtest.h>

#include <objbase.h>

#include <fstream>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"
#include "tests/d3dx/draw_test_util.h"

namespace {

using drawtest::ReadLevel;

std::string DataPath(const char* name) {
    return wined3dx::WindowsPath(std::string(KESTRANE_SOURCE_DIR) + "/tests/d3dx/data/" + name);
}

std::string GameTexturePath(const std::string& name) {
    return wined3dx::WindowsPath(std::string(KESTRANE_SOURCE_DIR) + "/assets/Materials/Textures/" + name);
}

DWORD Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return a << 24 | r << 16 | g << 8 | b; }

class TextureFromFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (!drawtest::Shared().why.empty()) GTEST_SKIP() << drawtest::Shared().why;
        device_ = drawtest::Shared().device.device;
    }

    struct Loaded {
        HRESULT hr;
        IDirect3DTexture9* texture;
        ~Loaded() {
            if (texture) texture->Release();
        }
    };

    IDirect3DDevice9* device_ = nullptr;
};

TEST_F(TextureFromFile, SmallPngsGiveTheirTexelsAndBoxFilteredLevels) {
    const struct {
        const char* file;
        UINT width, height;
        std::vector<std::vector<DWORD>> levels;  // row-major texels of every level
    } cases[] = {
        {"rgba_4x2.png",
         4,
         2,
         {{Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255), Argb(128, 255, 255, 255),
           Argb(40, 10, 20, 30), Argb(80, 50, 60, 70), Argb(120, 90, 100, 110), Argb(0, 0, 0, 0)},
          // Each 2 x 2 block averaged, halves rounded up.
          {Argb(158, 79, 84, 25), Argb(126, 86, 89, 155)},
          {Argb(142, 83, 87, 90)}}},
        // (0,30,255) (90,60,128) (180,90,0) stretched to 4: shares (1), (1/3, 2/3), (2/3, 1/3), (1).
        {"rgb_3x1.png",
         4,
         1,
         {{Argb(255, 0, 30, 255), Argb(255, 60, 50, 170), Argb(255, 120, 70, 85), Argb(255, 180, 90, 0)},
          {Argb(255, 30, 40, 213), Argb(255, 150, 80, 43)},
          {Argb(255, 90, 60, 128)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded t = {E_FAIL, nullptr};
        t.hr = D3DXCreateTextureFromFileA(device_, DataPath(c.file).c_str(), &t.texture);
        ASSERT_EQ(t.hr, S_OK);
        ASSERT_NE(t.texture, nullptr);
        ASSERT_EQ(t.texture->GetLevelCount(), (DWORD)c.levels.size());
        D3DSURFACE_DESC desc;
        ASSERT_EQ(t.texture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, c.width);
        EXPECT_EQ(desc.Height, c.height);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        for (size_t level = 0; level < c.levels.size(); ++level)
            EXPECT_EQ(ReadLevel(t.texture, (UINT)level), c.levels[level]) << "level " << level;
    }
}

// Sizes rounded up to powers of two, one level per halving down to 1 x 1.
const struct {
    const char* file;
    UINT width, height, levels;
} kGameTextures[] = {
    {"abandon_1.png", 32, 32, 6},    {"button00_1.png", 128, 64, 8},  {"scroll_middle.png", 32, 512, 10},
    {"invmenu_down.png", 512, 8, 10}, {"bg_circle.png", 256, 512, 10}, {"chest_iron.png", 64, 64, 7},
    {"keys.png", 256, 128, 9},       {"gr01.png", 256, 256, 9},
};

TEST_F(TextureFromFile, GameTexturesGetTheDocumentedDefaults) {
    for (const auto& g : kGameTextures) {
        SCOPED_TRACE(g.file);
        Loaded t = {E_FAIL, nullptr};
        t.hr = D3DXCreateTextureFromFileA(device_, GameTexturePath(g.file).c_str(), &t.texture);
        ASSERT_EQ(t.hr, S_OK);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(t.texture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, g.width);
        EXPECT_EQ(desc.Height, g.height);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(t.texture->GetLevelCount(), g.levels);
        ASSERT_EQ(t.texture->GetLevelDesc(g.levels - 1, &desc), S_OK);
        EXPECT_EQ(desc.Width, 1u);
        EXPECT_EQ(desc.Height, 1u);
    }
}

typedef HRESULT(WINAPI* CreateTextureFromFileExAProc)(IDirect3DDevice9*, LPCSTR, UINT, UINT, UINT, DWORD, D3DFORMAT,
                                                      D3DPOOL, DWORD, DWORD, D3DCOLOR, void*, PALETTEENTRY*,
                                                      IDirect3DTexture9**);

// Unscaled and unfiltered, both libraries must hand over exactly what the image holds.
TEST_F(TextureFromFile, GameTexturesMatchWinesD3DXTexelForTexel) {
    wined3dx::Library lib;
    std::string why = wined3dx::OpenLibrary(lib);
    if (!why.empty()) GTEST_SKIP() << why;
    auto wineLoad = reinterpret_cast<CreateTextureFromFileExAProc>(
        reinterpret_cast<void*>(GetProcAddress(lib.dll, "D3DXCreateTextureFromFileExA")));
    ASSERT_NE(wineLoad, nullptr);
    for (const auto& g : kGameTextures) {
        SCOPED_TRACE(g.file);
        std::string path = GameTexturePath(g.file);
        Loaded ours = {E_FAIL, nullptr}, wine = {E_FAIL, nullptr};
        ours.hr = D3DXCreateTextureFromFileExA(device_, path.c_str(), D3DX_FROM_FILE, D3DX_FROM_FILE, 1, 0,
                                               D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                               0, nullptr, nullptr, &ours.texture);
        wine.hr = wineLoad(device_, path.c_str(), D3DX_FROM_FILE, D3DX_FROM_FILE, 1, 0, D3DFMT_A8R8G8B8,
                           D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &wine.texture);
        ASSERT_EQ(ours.hr, S_OK);
        ASSERT_EQ(wine.hr, S_OK);
        std::vector<DWORD> a = ReadLevel(ours.texture, 0), b = ReadLevel(wine.texture, 0);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == b);
    }
}

TEST_F(TextureFromFile, ExOptionsShapeTheTexture) {
    D3DXIMAGE_INFO info = {};
    Loaded t = {E_FAIL, nullptr};
    // The file's own size, one level, opaque blue keyed out, X8R8G8B8.
    t.hr = D3DXCreateTextureFromFileExA(device_, DataPath("rgba_4x2.png").c_str(), D3DX_FROM_FILE, D3DX_FROM_FILE,
                                        D3DX_FROM_FILE, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT,
                                        D3DX_DEFAULT, Argb(255, 0, 0, 255), &info, nullptr, &t.texture);
    ASSERT_EQ(t.hr, S_OK);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(t.texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(t.texture->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    std::vector<DWORD> texels = ReadLevel(t.texture, 0);
    ASSERT_EQ(texels.size(), 8u);
    EXPECT_EQ(texels[2], Argb(255, 0, 0, 0));  // keyed to transparent black, then made opaque
    EXPECT_EQ(texels[3], Argb(255, 255, 255, 255));
    EXPECT_EQ(texels[7], Argb(255, 0, 0, 0));

    // Explicit sizes and a level limit; a default-pool texture is filled through a copy.
    Loaded d = {E_FAIL, nullptr};
    d.hr = D3DXCreateTextureFromFileExA(device_, DataPath("rgb_3x1.png").c_str(), 16, 8, 2, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_DEFAULT, D3DX_FILTER_POINT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                        &d.texture);
    ASSERT_EQ(d.hr, S_OK);
    EXPECT_EQ(d.texture->GetLevelCount(), 2u);
    ASSERT_EQ(d.texture->GetLevelDesc(1, &desc), S_OK);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Height, 4u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
}

std::string WriteTempFile(const char* name, const std::string& bytes) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    std::ofstream(path.c_str(), std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(TextureFromFile, FailuresReturnAnErrorAndNoTexture) {
    std::string png = ReadFile(DataPath("rgba_4x2.png"));
    ASSERT_GT(png.size(), 60u);
    std::string truncated = WriteTempFile("kestrane_truncated.png", png.substr(0, 60));
    std::string text = WriteTempFile("kestrane_not_an_image.png", "This is not an image.\n");
    std::string empty = WriteTempFile("kestrane_empty.png", "");
    // MAX_PATH characters are one too many: the terminator would not fit.
    std::string tooLong = std::string("C:\\") + std::string(MAX_PATH - 3, 'a');
    std::string longest = std::string("C:\\") + std::string(MAX_PATH - 4, 'a');
    std::string folder = wined3dx::WindowsPath(KESTRANE_SOURCE_DIR);
    const struct {
        const char* name;
        const char* path;
        HRESULT expected;
    } cases[] = {
        {"missing file", "C:\\no\\such\\texture.png", D3DXERR_INVALIDDATA},
        {"text file", text.c_str(), D3DXERR_INVALIDDATA},
        {"empty file", empty.c_str(), D3DXERR_INVALIDDATA},
        {"truncated PNG", truncated.c_str(), D3DXERR_INVALIDDATA},
        {"a folder", folder.c_str(), D3DXERR_INVALIDDATA},
        {"path of MAX_PATH characters", tooLong.c_str(), D3DERR_INVALIDCALL},
        {"path of MAX_PATH - 1 characters (missing)", longest.c_str(), D3DXERR_INVALIDDATA},
        {"NULL path", nullptr, D3DERR_INVALIDCALL},
    };
    for (const auto& c : cases) {
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(&texture);  // must be overwritten
        EXPECT_EQ(D3DXCreateTextureFromFileA(device_, c.path, &texture), c.expected) << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
    }
    EXPECT_EQ(D3DXCreateTextureFromFileA(device_, DataPath("rgba_4x2.png").c_str(), nullptr), D3DERR_INVALIDCALL);
    DeleteFileA(truncated.c_str());
    DeleteFileA(text.c_str());
    DeleteFileA(empty.c_str());
}

// What a thread's COM state is, seen from outside: the answer of a fresh CoInitializeEx (which
// is then undone when it succeeded).
HRESULT ProbeCom(DWORD model) {
    HRESULT hr = CoInitializeEx(nullptr, model);
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr;
}

struct ComCase {
    const char* name;
    bool initialise;  // the thread initialises COM before the load, with `model`
    DWORD model;
    HRESULT probeAfterLoad;  // ProbeCom(model) after the load, before the thread's own uninitialise
};

struct ComThreadArgs {
    const ComCase* c;
    IDirect3DDevice9* device;
    std::string path;
    HRESULT load, probeAfterLoad, probeAtEnd;
};

DWORD WINAPI LoadOnThread(void* param) {
    ComThreadArgs* a = static_cast<ComThreadArgs*>(param);
    if (a->c->initialise) CoInitializeEx(nullptr, a->c->model);
    IDirect3DTexture9* texture = nullptr;
    a->load = D3DXCreateTextureFromFileA(a->device, a->path.c_str(), &texture);
    if (texture) texture->Release();
    a->probeAfterLoad = ProbeCom(a->c->model);
    if (a->c->initialise) CoUninitialize();
    // Balanced by everyone, COM is off again: a leaked initialisation would answer S_FALSE.
    a->probeAtEnd = ProbeCom(a->c->model);
    return 0;
}

TEST_F(TextureFromFile, LoadsWhateverTheThreadsComStateAndLeavesItAsItWas) {
    const ComCase cases[] = {
        // Nothing initialised before, and nothing left initialised after the load.
        {"COM not initialised", false, COINIT_MULTITHREADED, S_OK},
        // The thread's own initialisation still stands after the load.
        {"multithreaded, as the game", true, COINIT_MULTITHREADED, S_FALSE},
        {"single-threaded apartment", true, COINIT_APARTMENTTHREADED, S_FALSE},
    };
    for (const ComCase& c : cases) {
        ComThreadArgs args = {&c, device_, DataPath("rgba_4x2.png"), E_FAIL, E_FAIL, E_FAIL};
        HANDLE thread = CreateThread(nullptr, 0, LoadOnThread, &args, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        EXPECT_EQ(args.load, S_OK) << c.name;
        EXPECT_EQ(args.probeAfterLoad, c.probeAfterLoad) << c.name;
        EXPECT_EQ(args.probeAtEnd, S_OK) << c.name;
    }
}

}  // namespace
