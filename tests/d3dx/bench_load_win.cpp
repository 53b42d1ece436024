// Load time of our .x loaders against the platform's own D3DX (Wine's d3dx9_43.dll): every
// positive .x fixture and every model of the game loaded N times by each side, as a plain mesh
// (D3DXLoadMeshFromXA) and as a hierarchy (D3DXLoadMeshHierarchyFromXA), printed as milliseconds
// per load (median and fastest) and Wine's time over ours. Each load includes freeing what it
// made. Our side runs at the optimisation of the build (CMAKE_BUILD_TYPE); Wine's DLL is an
// optimised build. Run by hand under Wine with an X display:
//   tools/wine-run.sh build-<you>/tests/d3dx/bench_load_win.exe [samples per file, default 30]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tests/d3dx/bench_clock.h"
#include "tests/d3dx/wine_d3dx.h"

namespace {

// As the game loads them: plain meshes in system memory, hierarchies managed.
const DWORD kMeshOptions = D3DXMESH_SYSTEMMEM;
const DWORD kHierarchyOptions = D3DXMESH_MANAGED;

// The median and the fastest of n samples, after one untimed load (file cache, first-use set-up);
// the fastest is the figure least disturbed by other work on the machine. A sample is a batch of
// loads lasting at least kSampleMs, because the timer under Wine counts in coarse steps.
// Negative when a load fails.
const double kSampleMs = 20.0;

template <class LoadFn>
Timing TimeLoads(int n, LoadFn load) {
    const Timing failed = {-1.0, -1.0};
    double start = NowMs();
    if (!load()) return failed;
    double first = NowMs() - start;
    int batch = first >= kSampleMs ? 1 : static_cast<int>(kSampleMs / std::max(first, 0.01)) + 1;
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        start = NowMs();
        for (int k = 0; k < batch; ++k)
            if (!load()) return failed;
        ms.push_back((NowMs() - start) / batch);
    }
    std::sort(ms.begin(), ms.end());
    Timing t = {ms[ms.size() / 2], ms.front()};
    return t;
}

bool MeshWine(const wined3dx::Library& lib, IDirect3DDevice9* device, const std::string& path) {
    wined3dx::Buffer* materials = nullptr;
    wined3dx::Mesh* mesh = nullptr;
    DWORD count = 0;
    HRESULT hr = lib.LoadMeshFromXA(path.c_str(), kMeshOptions, device, nullptr, &materials, nullptr, &count, &mesh);
    if (materials) materials->Release();
    if (mesh) mesh->Release();
    return SUCCEEDED(hr);
}

bool MeshOurs(IDirect3DDevice9* device, const std::string& path) {
    LPD3DXBUFFER materials = nullptr;
    LPD3DXMESH mesh = nullptr;
    DWORD count = 0;
    HRESULT hr = D3DXLoadMeshFromXA(path.c_str(), kMeshOptions, device, nullptr, &materials, nullptr, &count, &mesh);
    if (materials) materials->Release();
    if (mesh) mesh->Release();
    return SUCCEEDED(hr);
}

bool HierarchyWine(const wined3dx::Library& lib, IDirect3DDevice9* device, const std::string& path) {
    wined3dx::KeepingAllocator<wined3dx::WineTypes> alloc;
    wined3dx::Frame* root = nullptr;
    IUnknown* controller = nullptr;
    HRESULT hr = lib.LoadMeshHierarchyFromXA(path.c_str(), kHierarchyOptions, device, &alloc, nullptr, &root,
                                             &controller);
    if (controller) controller->Release();
    alloc.DestroyTree(root);
    return SUCCEEDED(hr);
}

bool HierarchyOurs(IDirect3DDevice9* device, const std::string& path) {
    wined3dx::KeepingAllocator<wined3dx::OurTypes> alloc;
    LPD3DXFRAME root = nullptr;
    LPD3DXANIMATIONCONTROLLER controller = nullptr;
    HRESULT hr =
        D3DXLoadMeshHierarchyFromXA(path.c_str(), kHierarchyOptions, device, &alloc, nullptr, &root, &controller);
    if (controller) controller->Release();
    alloc.DestroyTree(root);
    return SUCCEEDED(hr);
}

std::string Figure(double ms) {
    char text[16];
    std::snprintf(text, sizeof text, ms < 0 ? "failed" : "%.2f", ms);
    return text;
}

std::string Ratio(double wine, double ours) {
    char text[16];
    std::snprintf(text, sizeof text, wine > 0 && ours > 0 ? "%.1fx" : "-", wine / ours);
    return text;
}

void PrintRow(const std::string& fixture, const char* loader, const Timing& wine, const Timing& ours) {
    std::printf("%-34s %-9s %9s %9s %9s %9s %9s\n", fixture.c_str(), loader, Figure(wine.median).c_str(),
                Figure(ours.median).c_str(), Ratio(wine.median, ours.median).c_str(), Figure(wine.fastest).c_str(),
                Figure(ours.fastest).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 30;
    if (n < 1) n = 1;
    // The fixtures, then the game's own models.
    std::vector<std::pair<std::string, std::string>> files;  // label, path
    for (const std::string& fixture : wined3dx::PositiveXFixtures())
        files.push_back(std::make_pair(fixture, wined3dx::FixturePath(fixture)));
    for (const char* model : {"map.x", "chara_PH.x", "cross.x", "chest.x"})
        files.push_back(std::make_pair(std::string("Models/") + model,
                                       wined3dx::WindowsPath(std::string(KESTRANE_SOURCE_DIR) + "/assets/Models/" +
                                                             model)));
    wined3dx::Library lib;
    wined3dx::Device device;
    std::string why = wined3dx::OpenLibrary(lib);
    if (why.empty()) why = wined3dx::CreateDevice(device);
    if (!why.empty()) {
        std::fprintf(stderr, "bench_load_win: %s\n", why.c_str());
        return 1;
    }

    std::printf("%d samples per file and loader (each a batch of at least %.0f ms) after one untimed load;\n"
                "ms per load, freeing included\n\n",
                n, kSampleMs);
    std::printf("%-34s %-9s %9s %9s %9s %9s %9s\n", "", "", "median", "", "", "fastest", "");
    std::printf("%-34s %-9s %9s %9s %9s %9s %9s\n", "file", "loader", "Wine", "ours", "Wine/ours", "Wine", "ours");
    Timing wineTotal = {0, 0}, oursTotal = {0, 0};
    for (const auto& file : files) {
        const std::string& path = file.second;
        for (int hierarchy = 0; hierarchy < 2; ++hierarchy) {
            Timing wine = TimeLoads(n, [&] {
                return hierarchy ? HierarchyWine(lib, device.device, path) : MeshWine(lib, device.device, path);
            });
            Timing ours = TimeLoads(n, [&] {
                return hierarchy ? HierarchyOurs(device.device, path) : MeshOurs(device.device, path);
            });
            PrintRow(file.first, hierarchy ? "hierarchy" : "mesh", wine, ours);
            if (wine.median > 0 && ours.median > 0) {
                wineTotal.median += wine.median;
                wineTotal.fastest += wine.fastest;
                oursTotal.median += ours.median;
                oursTotal.fastest += ours.fastest;
            }
        }
    }
    PrintRow("all files, both loaders", "sum", wineTotal, oursTotal);
    wined3dx::ReleaseDevice(device);
    return 0;
}
