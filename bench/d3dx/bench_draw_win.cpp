// Drawing-side cost of our D3DX layer against the platform's own (Wine's d3dx9_43.dll), in one
// run on one device: loading every game texture with D3DXCreateTextureFromFileA (freeing
// included), a frame of N sprites through ID3DXSprite (Begin, N Draw calls in runs of 25 per
// texture, End), and a frame of the game's terrain, "map.x" loaded by each library's own loader
// as the game loads it, drawn with DrawSubset. Frames are timed two ways: the time they keep the
// calling thread (the game's) busy, the device's queued work waited for untimed after each
// frame, and the time until the device has drawn them. Figures are milliseconds per set or
// frame, the median and the fastest of samples taken in turn from the two libraries; a sample
// is a batch of runs lasting about kSampleMs. Our side runs at the optimisation of the build;
// Wine's DLL is an optimised build. The goal is Wine/ours >= 2. Run by hand under Wine with an
// X display:
//   tools/wine-run.sh <build>/bench/d3dx/bench_draw_win.exe [samples, default 30] [sprites, default 1000]
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/d3dx/bench_clock.h"
#include "tests/d3dx/wine_d3dx.h"

// Wine's ID3DXSprite, every slot in documented order, declared here from the D3DX documentation.
// Outside the anonymous namespace: nothing in this program implements it, and a compiler that
// saw every implementation of a local type could take its calls for unreachable.
namespace winesprite {

struct WineSprite : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DMATRIX* transform) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTransform(const D3DMATRIX* transform) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWorldViewRH(const D3DMATRIX* world, const D3DMATRIX* view) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWorldViewLH(const D3DMATRIX* world, const D3DMATRIX* view) = 0;
    virtual HRESULT STDMETHODCALLTYPE Begin(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Draw(IDirect3DTexture9* texture, const RECT* source, const D3DVECTOR* centre,
                                           const D3DVECTOR* position, D3DCOLOR colour) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
};

}  // namespace winesprite

namespace {

using winesprite::WineSprite;

typedef HRESULT(WINAPI* CreateTextureFromFileAProc)(IDirect3DDevice9*, LPCSTR, IDirect3DTexture9**);
typedef HRESULT(WINAPI* CreateSpriteProc)(IDirect3DDevice9*, WineSprite**);

struct WineDraw {
    wined3dx::Library lib;
    CreateTextureFromFileAProc CreateTextureFromFileA = nullptr;
    CreateSpriteProc CreateSprite = nullptr;
};

const double kSampleMs = 50.0;

// What a sample counts. Whole: a batch of runs and then the wait until the device has done them,
// all timed (the work as a whole, wherever it runs). Caller: only the time each run keeps the
// calling thread (the game's own thread) busy, the device waited for after each run untimed, so
// that no run finds the previous ones still queued.
enum Mode { kWhole, kCaller };

struct Pair {
    Timing wine, ours;
};

// Milliseconds per run of one batch; false in *ok when a run fails.
template <class Fn>
double Sample(Fn run, int batch, Mode mode, const std::function<void()>& settle, bool* ok) {
    double timed = 0.0;
    Stopwatch whole;
    for (int k = 0; k < batch && *ok; ++k) {
        Stopwatch call;
        *ok = run();
        if (mode == kCaller) {
            timed += call.Ms();
            settle();
        }
    }
    if (mode == kWhole) {
        settle();
        timed = whole.Ms();
    }
    return timed / batch;
}

// Runs once untimed (first-use work such as making device buffers), then sizes the batch so that
// a sample lasts about kSampleMs, waits included.
template <class Fn>
int BatchSize(Fn run, Mode mode, const std::function<void()>& settle, bool* ok) {
    *ok = run();
    settle();
    Stopwatch watch;
    Sample(run, 4, mode, settle, ok);
    double each = watch.Ms() / 4;
    return each >= kSampleMs ? 1 : static_cast<int>(kSampleMs / std::max(each, 0.001)) + 1;
}

Timing Summarise(std::vector<double> ms, bool ok) {
    if (!ok || ms.empty()) return Timing{-1.0, -1.0};
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms.front()};
}

// Both sides of one row, sampled in turn so that both see the same load on the machine: the
// median and the fastest of n samples each.
template <class WineFn, class OursFn>
Pair TimePair(int n, Mode mode, WineFn wine, OursFn ours, const std::function<void()>& settle) {
    bool wineOk = true, oursOk = true;
    int wineBatch = BatchSize(wine, mode, settle, &wineOk), oursBatch = BatchSize(ours, mode, settle, &oursOk);
    std::vector<double> wineMs, oursMs;
    // Which side goes first changes with each sample: the second of a pair can find work of the
    // first still settling in the device.
    for (int i = 0; i < n && wineOk && oursOk; ++i) {
        if (i % 2) oursMs.push_back(Sample(ours, oursBatch, mode, settle, &oursOk));
        wineMs.push_back(Sample(wine, wineBatch, mode, settle, &wineOk));
        if (i % 2 == 0) oursMs.push_back(Sample(ours, oursBatch, mode, settle, &oursOk));
    }
    return Pair{Summarise(wineMs, wineOk), Summarise(oursMs, oursOk)};
}

std::string Figure(double ms) {
    char text[16];
    std::snprintf(text, sizeof text, ms < 0 ? "failed" : "%.3f", ms);
    return text;
}

std::string Ratio(double wine, double ours) {
    char text[16];
    std::snprintf(text, sizeof text, wine > 0 && ours > 0 ? "%.1fx" : "-", wine / ours);
    return text;
}

void PrintRow(const char* what, const Pair& p) {
    const Timing &wine = p.wine, &ours = p.ours;
    std::printf("%-40s %9s %9s %9s %9s %9s %9s\n", what, Figure(wine.median).c_str(), Figure(ours.median).c_str(),
                Ratio(wine.median, ours.median).c_str(), Figure(wine.fastest).c_str(), Figure(ours.fastest).c_str(),
                Ratio(wine.fastest, ours.fastest).c_str());
}

// Waits until the device has done everything queued so far.
struct DeviceIdle {
    IDirect3DDevice9* device;
    IDirect3DQuery9* query = nullptr;
    void operator()() {
        if (!query && FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query))) return;
        query->Issue(D3DISSUE_END);
        while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {
        }
    }
};

std::vector<std::string> GameTextures() {
    std::vector<std::string> paths;
    std::string dir = wined3dx::WindowsPath(std::string(KESTRANE_SOURCE_DIR) + "/assets/Materials/Textures");
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*.png").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return paths;
    do {
        paths.push_back(dir + "\\" + found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(paths.begin(), paths.end());
    return paths;
}

template <class LoadFn>
bool LoadAll(const std::vector<std::string>& paths, LoadFn load) {
    for (const std::string& p : paths) {
        IDirect3DTexture9* texture = nullptr;
        HRESULT hr = load(p.c_str(), &texture);
        if (texture) texture->Release();
        if (FAILED(hr)) return false;
    }
    return true;
}

// Sprite frames: N quads of 8 x 8 texels from four game textures, in runs of 25 per texture,
// spread over the 64 x 64 back buffer, with alpha blending as the game draws its screens.
const char* const kSpriteTextures[] = {"coin.png", "loot_1.png", "store_1.png", "abandon_1.png"};
const int kSpriteRun = 25;

template <class Sprite>
bool SpriteFrame(IDirect3DDevice9* device, Sprite* sprite, IDirect3DTexture9* const* textures, int sprites) {
    const RECT source = {0, 0, 8, 8};
    device->BeginScene();
    bool ok = SUCCEEDED(sprite->Begin(D3DXSPRITE_ALPHABLEND));
    for (int i = 0; i < sprites && ok; ++i) {
        D3DXVECTOR3 at((float)(i * 7 % 56), (float)(i * 13 % 56), 0.0f);
        ok = SUCCEEDED(sprite->Draw(textures[i / kSpriteRun % 4], &source, nullptr, &at, 0xFFFFFFFF));
    }
    ok = SUCCEEDED(sprite->End()) && ok;
    device->EndScene();
    return ok;
}

// The terrain as the game draws it: scaled by 600 under a camera above it.
void SetTerrainTransforms(IDirect3DDevice9* device) {
    D3DXMATRIX world, view, projection;
    D3DXMatrixScaling(&world, 600.0f, 600.0f, 600.0f);
    D3DXVECTOR3 eye(0.0f, 900.0f, -900.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 5000.0f);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, nullptr);
}

template <class Mesh>
bool MeshFrame(IDirect3DDevice9* device, Mesh* mesh) {
    device->BeginScene();
    bool ok = SUCCEEDED(mesh->DrawSubset(0));
    device->EndScene();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 30;
    int sprites = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (n < 1) n = 1;
    if (sprites < 1) sprites = 1;
    // As the game does before it loads anything.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    WineDraw wine;
    wined3dx::Device device;
    std::string why = wined3dx::OpenLibrary(wine.lib);
    if (why.empty()) {
        wine.CreateTextureFromFileA = reinterpret_cast<CreateTextureFromFileAProc>(
            reinterpret_cast<void*>(GetProcAddress(wine.lib.dll, "D3DXCreateTextureFromFileA")));
        wine.CreateSprite = reinterpret_cast<CreateSpriteProc>(
            reinterpret_cast<void*>(GetProcAddress(wine.lib.dll, "D3DXCreateSprite")));
        if (!wine.CreateTextureFromFileA || !wine.CreateSprite) why = "d3dx9_43.dll lacks the texture or sprite calls";
    }
    if (why.empty()) why = wined3dx::CreateDevice(device);
    std::vector<std::string> textures = GameTextures();
    if (why.empty() && textures.empty()) why = "no game textures under assets/Materials/Textures";
    if (!why.empty()) {
        std::fprintf(stderr, "bench_draw_win: %s\n", why.c_str());
        return 1;
    }
    IDirect3DDevice9* d = device.device;
    DeviceIdle idle = {d};
    std::function<void()> settle = std::ref(idle), nothing = [] {};

    std::printf("%d samples per row and library, taken in turn (each a batch of about %.0f ms) after untimed warm-up\n"
                "runs; ms per set or frame. game thread: time in the calls; until drawn: until the device is done\n\n",
                n, kSampleMs);
    std::printf("%-40s %9s %9s %9s %9s %9s %9s\n", "", "median", "", "", "fastest", "", "");
    std::printf("%-40s %9s %9s %9s %9s %9s %9s\n", "", "Wine", "ours", "Wine/ours", "Wine", "ours", "Wine/ours");

    // Texture loading.
    Pair load = TimePair(
        n, kWhole,
        [&] {
            return LoadAll(textures,
                           [&](LPCSTR p, IDirect3DTexture9** t) { return wine.CreateTextureFromFileA(d, p, t); });
        },
        [&] {
            return LoadAll(textures,
                           [&](LPCSTR p, IDirect3DTexture9** t) { return D3DXCreateTextureFromFileA(d, p, t); });
        },
        nothing);
    char label[64];
    std::snprintf(label, sizeof label, "load %d game PNGs", (int)textures.size());
    PrintRow(label, load);

    // Sprites: each side draws textures it loaded itself.
    IDirect3DTexture9* wineTextures[4] = {};
    IDirect3DTexture9* ourTextures[4] = {};
    std::string dir = wined3dx::WindowsPath(std::string(KESTRANE_SOURCE_DIR) + "/assets/Materials/Textures/");
    for (int i = 0; i < 4; ++i) {
        wine.CreateTextureFromFileA(d, (dir + kSpriteTextures[i]).c_str(), &wineTextures[i]);
        D3DXCreateTextureFromFileA(d, (dir + kSpriteTextures[i]).c_str(), &ourTextures[i]);
    }
    WineSprite* wineSprite = nullptr;
    ID3DXSprite* ourSprite = nullptr;
    wine.CreateSprite(d, &wineSprite);
    D3DXCreateSprite(d, &ourSprite);
    for (Mode mode : {kCaller, kWhole}) {
        Pair frames = {{-1, -1}, {-1, -1}};
        if (wineSprite && ourSprite && wineTextures[3] && ourTextures[3])
            frames = TimePair(
                n, mode, [&] { return SpriteFrame(d, wineSprite, wineTextures, sprites); },
                [&] { return SpriteFrame(d, ourSprite, ourTextures, sprites); }, settle);
        std::snprintf(label, sizeof label, "%d sprites, %s", sprites, mode == kCaller ? "game thread" : "until drawn");
        PrintRow(label, frames);
    }
    if (wineSprite) wineSprite->Release();
    if (ourSprite) ourSprite->Release();
    for (int i = 0; i < 4; ++i) {
        if (wineTextures[i]) wineTextures[i]->Release();
        if (ourTextures[i]) ourTextures[i]->Release();
    }

    // The terrain, loaded as the game loads it by each side's own loader.
    std::string map = wined3dx::WindowsPath(std::string(KESTRANE_SOURCE_DIR) + "/assets/Models/map.x");
    wined3dx::Mesh* wineMesh = nullptr;
    LPD3DXMESH ourMesh = nullptr;
    wine.lib.LoadMeshFromXA(map.c_str(), D3DXMESH_SYSTEMMEM, d, nullptr, nullptr, nullptr, nullptr, &wineMesh);
    D3DXLoadMeshFromXA(map.c_str(), D3DXMESH_SYSTEMMEM, d, nullptr, nullptr, nullptr, nullptr, &ourMesh);
    SetTerrainTransforms(d);
    for (Mode mode : {kCaller, kWhole}) {
        Pair frames = {{-1, -1}, {-1, -1}};
        if (wineMesh && ourMesh)
            frames = TimePair(
                n, mode, [&] { return MeshFrame(d, wineMesh); }, [&] { return MeshFrame(d, ourMesh); }, settle);
        std::snprintf(label, sizeof label, "map.x subset 0, %s", mode == kCaller ? "game thread" : "until drawn");
        PrintRow(label, frames);
    }
    if (wineMesh) wineMesh->Release();
    if (ourMesh) ourMesh->Release();

    if (idle.query) idle.query->Release();
    wined3dx::ReleaseDevice(device);
    CoUninitialize();
    return 0;
}
