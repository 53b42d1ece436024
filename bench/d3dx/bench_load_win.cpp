// Load time of our .x loaders against the platform's own D3DX (Wine's d3dx9_43.dll): every .x
// file under the shared fixtures' x/ folder and every model of the game (assets/Models), loaded
// N times by each side as a plain mesh (D3DXLoadMeshFromXA) and as a hierarchy
// (D3DXLoadMeshHierarchyFromXA), printed as milliseconds per load (the first load of the file,
// the median and the fastest) and Wine's time over ours. Each load includes freeing what it made.
// A file that one side refuses shows "failed" there and no ratio. Our side runs at the
// optimisation of the build (CMAKE_BUILD_TYPE); Wine's DLL is an optimised build. Run by hand
// under Wine with an X display:
//   tools/wine-run.sh build-<you>/bench/d3dx/bench_load_win.exe [samples per file, default 30]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/d3dx/bench_clock.h"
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

// The median and fastest, and the first load on its own: our loaders keep their working memory
// from one load to the next, so the first load of a file larger than any before pays for fresh
// pages that later loads do not.
struct LoadTiming {
    Timing t;
    double first;
};

template <class LoadFn>
LoadTiming TimeLoads(int n, LoadFn load) {
    const LoadTiming failed = {{-1.0, -1.0}, -1.0};
    Stopwatch watch;
    if (!load()) return failed;
    double first = watch.Ms();
    int batch = first >= kSampleMs ? 1 : static_cast<int>(kSampleMs / std::max(first, 0.01)) + 1;
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        watch.Restart();
        for (int k = 0; k < batch; ++k)
            if (!load()) return failed;
        ms.push_back(watch.Ms() / batch);
    }
    std::sort(ms.begin(), ms.end());
    LoadTiming t = {{ms[ms.size() / 2], ms.front()}, first};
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

const char* kRowFormat = "%-34s %-9s %8s %8s %8s %8s %7s %8s %8s %7s\n";

void PrintRow(const std::string& file, const char* loader, const LoadTiming& wine, const LoadTiming& ours) {
    std::printf(kRowFormat, file.c_str(), loader, Figure(wine.first).c_str(), Figure(ours.first).c_str(),
                Figure(wine.t.median).c_str(), Figure(ours.t.median).c_str(), Ratio(wine.t.median, ours.t.median).c_str(),
                Figure(wine.t.fastest).c_str(), Figure(ours.t.fastest).c_str(),
                Ratio(wine.t.fastest, ours.t.fastest).c_str());
}

bool IsXFileName(const std::string& name) {
    return name.size() > 2 && name[name.size() - 2] == '.' && (name.back() == 'x' || name.back() == 'X');
}

// Every .x file under dir (relative names with forward slashes, prefixed by label), sorted.
void FindXFiles(const std::string& dir, const std::string& label, std::vector<std::pair<std::string, std::string>>& out) {
    std::vector<std::pair<std::string, std::string>> found;
    WIN32_FIND_DATAA entry;
    HANDLE h = FindFirstFileA((dir + "/*").c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> subfolders;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            subfolders.push_back(name);
        else if (IsXFileName(name))
            found.push_back(std::make_pair(label + name, wined3dx::WindowsPath(dir + "/" + name)));
    } while (FindNextFileA(h, &entry));
    FindClose(h);
    std::sort(found.begin(), found.end());
    std::sort(subfolders.begin(), subfolders.end());
    out.insert(out.end(), found.begin(), found.end());
    for (const std::string& sub : subfolders) FindXFiles(dir + "/" + sub, label + sub + "/", out);
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 30;
    if (n < 1) n = 1;
    // The fixtures, then the game's own models.
    std::vector<std::pair<std::string, std::string>> files;  // label, path
    FindXFiles(wined3dx::FixturesDir() + "/x", "x/", files);
    std::size_t fixtureCount = files.size();
    FindXFiles(std::string(KESTRANE_SOURCE_DIR) + "/assets/Models", "Models/", files);
    if (fixtureCount == 0)
        std::printf("no .x files under %s/x: the shared fixtures are absent, so only the game's models run\n\n",
                    wined3dx::FixturesDir().c_str());
    wined3dx::Library lib;
    wined3dx::Device device;
    std::string why = wined3dx::OpenLibrary(lib);
    if (why.empty()) why = wined3dx::CreateDevice(device);
    if (!why.empty()) {
        std::fprintf(stderr, "bench_load_win: %s\n", why.c_str());
        return 1;
    }

    std::printf("%d samples per file and loader (each a batch of at least %.0f ms) after one load timed on its own;\n"
                "ms per load, freeing included; Wine/ours above 1 means ours is faster\n\n",
                n, kSampleMs);
    std::printf(kRowFormat, "", "", "first", "", "median", "", "", "fastest", "", "");
    std::printf(kRowFormat, "file", "loader", "Wine", "ours", "Wine", "ours", "Wine/ours", "Wine", "ours", "Wine/ours");
    LoadTiming wineTotal = {{0, 0}, 0}, oursTotal = {{0, 0}, 0};
    double worst = 0;  // the smallest ratio of the fastest loads
    std::string worstRow;
    for (const auto& file : files) {
        const std::string& path = file.second;
        for (int hierarchy = 0; hierarchy < 2; ++hierarchy) {
            LoadTiming wine = TimeLoads(n, [&] {
                return hierarchy ? HierarchyWine(lib, device.device, path) : MeshWine(lib, device.device, path);
            });
            LoadTiming ours = TimeLoads(n, [&] {
                return hierarchy ? HierarchyOurs(device.device, path) : MeshOurs(device.device, path);
            });
            const char* loader = hierarchy ? "hierarchy" : "mesh";
            PrintRow(file.first, loader, wine, ours);
            std::fflush(stdout);
            if (wine.t.median > 0 && ours.t.median > 0) {
                wineTotal.first += wine.first;
                wineTotal.t.median += wine.t.median;
                wineTotal.t.fastest += wine.t.fastest;
                oursTotal.first += ours.first;
                oursTotal.t.median += ours.t.median;
                oursTotal.t.fastest += ours.t.fastest;
                double ratio = wine.t.fastest / ours.t.fastest;
                if (worstRow.empty() || ratio < worst) {
                    worst = ratio;
                    worstRow = file.first + " " + loader;
                }
            }
        }
    }
    PrintRow("all files, both loaders", "sum", wineTotal, oursTotal);
    if (!worstRow.empty()) std::printf("\nsmallest Wine/ours of the fastest loads: %.1fx (%s)\n", worst, worstRow.c_str());
    wined3dx::ReleaseDevice(device);
    return 0;
}
