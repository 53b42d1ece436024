// What the chest costs per frame, and our software skinning against the platform's own D3DX
// (Wine's d3dx9_43.dll), in one run. Prints figures, asserts nothing. Run by hand under Wine with
// an X display, from a Release build:
//   tools/wine-run.sh out/<you>-rel64/bench/world/bench_chest_win.exe [samples, default 30]
//
// 1. The shipped chest, created as start-up does, looping its animation so that every frame has a
//    new pose: microseconds per frame for the playback step (UpdateAnimation), the skinning of its
//    mesh (SkinMeshContainer), the whole model draw (DrawFrame: skinning, upload, subsets), the
//    same draw of a pose already drawn (skinned, not written again) and the game's drawing step
//    with caption (DrawWorldObject), each on the game thread.
// 2. ID3DXSkinInfo::UpdateSkinnedMesh on the skinned fixture BCN_Epileptic.X (3 meshes on one
//    skeleton), each library on its own load of the file, the same bone matrices, from and into
//    plain memory: microseconds for all three meshes, and Wine's time over ours, after each
//    side's result code.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <vector>

#include "bench/d3dx/bench_clock.h"
#include "common/paths.h"
#include "frame/world_object_draw.h"
#include "graphics/device.h"
#include "tests/d3dx/wine_d3dx.h"
#include "world/chest.h"
#include "world/graphics_objects.h"
#include "world/skinning.h"

namespace {

// The median and the fastest of n samples after one untimed run; each sample is a batch lasting
// at least kSampleMs (the timer under Wine counts in coarse steps). Microseconds per run.
const double kSampleMs = 20.0;

struct Sampler {
    std::vector<double> us;
    int batch = 0;
};

void Calibrate(Sampler& s, const std::function<void()>& run) {
    run();
    Stopwatch watch;
    run();
    double once = watch.Ms();
    s.batch = static_cast<int>(kSampleMs / std::max(once, 0.0005)) + 1;
}

void Sample(Sampler& s, const std::function<void()>& run) {
    Stopwatch watch;
    for (int k = 0; k < s.batch; ++k) run();
    s.us.push_back(1000.0 * watch.Ms() / s.batch);
}

Timing Result(Sampler& s) {
    std::sort(s.us.begin(), s.us.end());
    Timing t = {s.us[s.us.size() / 2], s.us.front()};
    return t;
}

// Several measurements sampled in turn, so that a slow moment of the machine hits them all alike.
Timing* TimeInTurn(int n, const std::vector<std::function<void()>>& runs) {
    static std::vector<Timing> results;
    std::vector<Sampler> samplers(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) Calibrate(samplers[i], runs[i]);
    for (int k = 0; k < n; ++k)
        for (size_t i = 0; i < runs.size(); ++i) Sample(samplers[i], runs[i]);
    results.clear();
    for (Sampler& s : samplers) results.push_back(Result(s));
    return results.data();
}

BoneMeshContainer* FirstContainer(D3DXFRAME* frame) {
    for (D3DXFRAME* f = frame; f; f = f->pFrameSibling) {
        if (f->pMeshContainer) return static_cast<BoneMeshContainer*>(f->pMeshContainer);
        if (BoneMeshContainer* c = FirstContainer(f->pFrameFirstChild)) return c;
    }
    return nullptr;
}

void ChestPerFrame(int n, IDirect3DDevice9* device) {
    std::string assets = wined3dx::WindowsPath(std::string(KESTRANE_SOURCE_DIR) + "/assets");
    g_device = device;
    g_modelsDir = assets + "\\Models";
    g_texturesDir = assets + "\\Materials\\Textures";
    D3DXMatrixIdentity(&g_identityMatrix);
    D3DXCreateLine(device, &g_line);
    D3DXCreateFontA(device, 10, 0, 400, 1, FALSE, 1, 0, 0, 1, "Courier", &g_fontCourier);
    WorldObject chest;
    if (!CreateChest(chest)) {
        std::printf("chest.x did not load from %s\n", g_modelsDir.c_str());
        return;
    }
    chest.Mode = LoopForward;  // a new pose every frame
    BoneMeshContainer* container = FirstContainer(chest.Root);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    auto scene = [&](const std::function<void()>& draw) {
        device->BeginScene();
        draw();
        device->EndScene();
    };
    // The skinning and the model draw are each called many times over between two playback
    // steps: forgetting what the working mesh holds makes each call write it, as a new pose does.
    Timing* t = TimeInTurn(n, {
        [&] { chest.UpdateAnimation(identity, 0.04f); },
        [&] {
            container->DrawnVertices.clear();
            SkinMeshContainer(*container);
        },
        [&] {
            container->DrawnVertices.clear();
            scene([&] { chest.DrawFrame(nullptr, chest.World); });
        },
        [&] { scene([&] { chest.DrawFrame(nullptr, chest.World); }); },
        [&] { scene([&] { DrawWorldObject(chest, 0.04f, true); }); },
    });
    std::printf("The chest per frame (%lu vertices, %lu bones), microseconds on the game thread:\n",
                static_cast<unsigned long>(container->SourceMesh->GetNumVertices()),
                static_cast<unsigned long>(container->pSkinInfo->GetNumBones()));
    const char* names[] = {"playback step (UpdateAnimation)", "skinning (SkinMeshContainer)",
                           "model draw (DrawFrame, skinning included)", "model draw, the same pose again",
                           "drawing step with caption (DrawWorldObject)"};
    std::printf("  %-46s %9s %9s\n", "", "median", "fastest");
    for (int i = 0; i < 5; ++i) std::printf("  %-46s %9.2f %9.2f\n", names[i], t[i].median, t[i].fastest);
    g_line->Release();
    g_fontCourier->Release();
    g_line = nullptr;
    g_fontCourier = nullptr;
    chest.ReleaseModel();
    g_device = nullptr;
}

// One skinned mesh of a library's load: its skin, source vertices copied out and a destination.
struct SkinJob {
    void* skin;
    std::vector<BYTE> source, destination;
    DWORD stride, vertices, bones;
};

void CollectJob(DWORD stride, DWORD vertices, const void* data, void* skin, DWORD bones, std::vector<SkinJob>& jobs) {
    SkinJob job;
    job.skin = skin;
    job.stride = stride;
    job.vertices = vertices;
    job.bones = bones;
    job.source.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + stride * vertices);
    job.destination.assign(job.source.size(), 0);
    jobs.push_back(job);
}

template <class Frame, class Visit>
void EachContainer(Frame* f, const Visit& visit) {
    for (; f; f = f->pFrameSibling) {
        for (auto* c = f->pMeshContainer; c; c = c->pNextMeshContainer) visit(c);
        EachContainer(f->pFrameFirstChild, visit);
    }
}

// Bone i turned by a small angle about a tilted axis and moved a little: every influence counts.
std::vector<D3DXMATRIX> BoneMatrices(DWORD bones) {
    std::vector<D3DXMATRIX> m(bones);
    for (DWORD i = 0; i < bones; ++i) {
        D3DXVECTOR3 axis(0.3f, 1.0f, 0.2f * static_cast<float>(i % 5));
        D3DXMATRIX r, t;
        D3DXMatrixRotationAxis(&r, &axis, 0.05f * static_cast<float>(i));
        D3DXMatrixTranslation(&t, 0.01f * static_cast<float>(i), 0.0f, -0.02f * static_cast<float>(i));
        m[i] = r * t;
    }
    return m;
}

void SkinningAgainstWine(int n, const wined3dx::Library& lib, IDirect3DDevice9* device) {
    std::string path = wined3dx::FixturePath("x/assimp/BCN_Epileptic.X");
    wined3dx::KeepingAllocator<wined3dx::WineTypes> wineAlloc;
    wined3dx::Frame* wineRoot = nullptr;
    IUnknown* wineController = nullptr;
    HRESULT hr = lib.LoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_MANAGED, device, &wineAlloc, nullptr, &wineRoot,
                                             &wineController);
    wined3dx::KeepingAllocator<wined3dx::OurTypes> ourAlloc;
    LPD3DXFRAME ourRoot = nullptr;
    LPD3DXANIMATIONCONTROLLER ourController = nullptr;
    HRESULT ourHr =
        D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_MANAGED, device, &ourAlloc, nullptr, &ourRoot, &ourController);
    if (FAILED(hr) || FAILED(ourHr)) {
        std::printf("BCN_Epileptic.X did not load (Wine 0x%08lx, ours 0x%08lx)\n", static_cast<unsigned long>(hr),
                    static_cast<unsigned long>(ourHr));
        return;
    }
    std::vector<SkinJob> wine, ours;
    EachContainer(wineRoot, [&](wined3dx::MeshContainer* c) {
        if (!c->pSkinInfo) return;
        wined3dx::Mesh* mesh = c->MeshData.pMesh;
        void* data = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
        wined3dx::SkinInfo* skin = c->pSkinInfo;
        CollectJob(mesh->GetNumBytesPerVertex(), mesh->GetNumVertices(), data, skin, skin->GetNumBones(), wine);
        mesh->UnlockVertexBuffer();
    });
    EachContainer(ourRoot, [&](D3DXMESHCONTAINER* c) {
        if (!c->pSkinInfo) return;
        ID3DXMesh* mesh = c->MeshData.pMesh;
        void* data = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
        CollectJob(mesh->GetNumBytesPerVertex(), mesh->GetNumVertices(), data, c->pSkinInfo, c->pSkinInfo->GetNumBones(),
                   ours);
        mesh->UnlockVertexBuffer();
    });
    DWORD bones = 0;
    for (const SkinJob& j : wine) bones = std::max(bones, j.bones);
    for (const SkinJob& j : ours) bones = std::max(bones, j.bones);
    std::vector<D3DXMATRIX> matrices = BoneMatrices(bones);

    // Skins every mesh of one library's load once, through that library's interface (Skin); the
    // first failure, if any.
    auto skinAll = [&](std::vector<SkinJob>& jobs, auto* libraryTag) {
        using Skin = std::remove_pointer_t<decltype(libraryTag)>;
        HRESULT result = S_OK;
        for (SkinJob& j : jobs) {
            HRESULT hr =
                static_cast<Skin*>(j.skin)->UpdateSkinnedMesh(matrices.data(), nullptr, j.source.data(), j.destination.data());
            if (SUCCEEDED(result)) result = hr;
        }
        return result;
    };
    auto skinWine = [&] { return skinAll(wine, static_cast<wined3dx::SkinInfo*>(nullptr)); };
    auto skinOurs = [&] { return skinAll(ours, static_cast<ID3DXSkinInfo*>(nullptr)); };
    // A library that refuses the call does none of the work (Wine 8's is a stub that answers
    // E_NOTIMPL, 0x80004001): each side's result code goes before the figures.
    HRESULT wineResult = skinWine(), ourResult = skinOurs();
    std::printf("\nUpdateSkinnedMesh returned 0x%08lx (Wine) and 0x%08lx (ours)\n",
                static_cast<unsigned long>(wineResult), static_cast<unsigned long>(ourResult));
    Timing* t = TimeInTurn(n, {[&] { skinWine(); }, [&] { skinOurs(); }});
    Timing wineTime = t[0], oursTime = t[1];

    DWORD wineVertices = 0, ourVertices = 0;
    for (const SkinJob& j : wine) wineVertices += j.vertices;
    for (const SkinJob& j : ours) ourVertices += j.vertices;
    std::printf("\nUpdateSkinnedMesh on BCN_Epileptic.X, all skinned meshes once (Wine: %zu meshes, %lu vertices; "
                "ours: %zu meshes, %lu vertices; %lu bones), microseconds:\n",
                wine.size(), static_cast<unsigned long>(wineVertices), ours.size(),
                static_cast<unsigned long>(ourVertices), static_cast<unsigned long>(bones));
    std::printf("  %-10s %9s %9s\n", "", "median", "fastest");
    std::printf("  %-10s %9.2f %9.2f\n", "Wine", wineTime.median, wineTime.fastest);
    std::printf("  %-10s %9.2f %9.2f\n", "ours", oursTime.median, oursTime.fastest);
    std::printf("  Wine/ours  %8.1fx %8.1fx\n", wineTime.median / oursTime.median, wineTime.fastest / oursTime.fastest);

    // The two did the same work: where both loads laid the vertices out alike, the positions agree.
    if (wine.size() == ours.size()) {
        double worst = 0.0;
        bool comparable = true;
        for (size_t m = 0; m < wine.size() && comparable; ++m) {
            comparable = wine[m].source == ours[m].source;
            for (DWORD v = 0; comparable && v < wine[m].vertices; ++v)
                for (int axis = 0; axis < 3; ++axis) {
                    const float* a = reinterpret_cast<const float*>(&wine[m].destination[v * wine[m].stride]);
                    const float* b = reinterpret_cast<const float*>(&ours[m].destination[v * ours[m].stride]);
                    worst = std::max(worst, static_cast<double>(std::fabs(a[axis] - b[axis])));
                }
        }
        if (comparable) {
            std::printf("  positions of the two agree within %.2g\n", worst);
        } else {
            std::printf("  (the two loads laid the vertices out differently: positions not compared)\n");
        }
    }
    if (wineController) wineController->Release();
    if (ourController) ourController->Release();
    wineAlloc.DestroyTree(wineRoot);
    ourAlloc.DestroyTree(ourRoot);
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 30;
    if (n < 1) n = 1;
    wined3dx::Library lib;
    wined3dx::Device device;
    std::string why = wined3dx::OpenLibrary(lib);
    if (why.empty()) why = wined3dx::CreateDevice(device);
    if (!why.empty()) {
        std::fprintf(stderr, "bench_chest_win: %s\n", why.c_str());
        return 1;
    }
    std::printf("%d samples each (batches of at least %.0f ms), sampled in turn; median and fastest.\n\n", n,
                kSampleMs);
    ChestPerFrame(n, device.device);
    SkinningAgainstWine(n, lib, device.device);
    wined3dx::ReleaseDevice(device);
    return 0;
}
