// Cost of one ground-height ray (straight down at a random spot) against terrains of 10k, 100k and
// 1M triangles: the mesh's search tree against a plain loop over every face. Prints its figures;
// run by hand (not part of ctest): bench_intersect [rays]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "d3dx/d3dx9.h"

static LPD3DXMESH Terrain(int n) {
    LPD3DXMESH mesh = nullptr;
    DWORD vertices = (DWORD)((n + 1) * (n + 1));
    if (FAILED(D3DXCreateMeshFVF((DWORD)(2 * n * n), vertices, D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT,
                                 D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, nullptr, &mesh)))
        return nullptr;
    struct Vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    Vertex* p = nullptr;
    mesh->LockVertexBuffer(0, (void**)&p);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            p[z * (n + 1) + x] = Vertex{(float)x, 4.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f), (float)z, 0, 1, 0,
                                        0, 0};
    mesh->UnlockVertexBuffer();
    DWORD* idx = nullptr;
    mesh->LockIndexBuffer(0, (void**)&idx);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            DWORD a = z * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
            DWORD quad[6] = {a, c, b, b, c, d};
            for (int k = 0; k < 6; ++k) *idx++ = quad[k];
        }
    }
    mesh->UnlockIndexBuffer();
    return mesh;
}

// The plain loop the search tree replaces, through the public per-triangle test.
static bool PlainLoop(LPD3DXMESH mesh, const D3DXVECTOR3& o, const D3DXVECTOR3& d, float* best) {
    struct Vertex {
        D3DXVECTOR3 p, n;
        float u, v;
    };
    Vertex* p = nullptr;
    DWORD* idx = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&p);
    mesh->LockIndexBuffer(D3DLOCK_READONLY, (void**)&idx);
    bool hit = false;
    for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
        float u, v, dist;
        if (D3DXIntersectTri(&p[idx[f * 3]].p, &p[idx[f * 3 + 1]].p, &p[idx[f * 3 + 2]].p, &o, &d, &u, &v, &dist) &&
            (!hit || dist < *best)) {
            *best = dist;
            hit = true;
        }
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return hit;
}

static double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int main(int argc, char** argv) {
    int rays = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (rays < 1) rays = 1;
    std::printf("%-10s %12s %14s %16s %10s\n", "triangles", "build (ms)", "tree (us/ray)", "loop (us/ray)", "speed-up");
    for (int n : {71, 224, 708}) {  // 2 n^2: about 10k, 100k and 1M triangles
        LPD3DXMESH mesh = Terrain(n);
        if (!mesh) {
            std::printf("%d: could not create the terrain\n", n);
            return 1;
        }
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> where(0.0f, (float)n);
        std::vector<D3DXVECTOR3> origins(rays);
        for (D3DXVECTOR3& o : origins) o = D3DXVECTOR3(where(rng), 100.0f, where(rng));
        const D3DXVECTOR3 down(0, -1, 0);

        // The first cast builds the tree.
        auto start = std::chrono::steady_clock::now();
        BOOL hit;
        float dist;
        D3DXIntersect(mesh, &origins[0], &down, &hit, nullptr, nullptr, nullptr, &dist, nullptr, nullptr);
        double build = Seconds(start);

        start = std::chrono::steady_clock::now();
        double sum = 0;
        for (const D3DXVECTOR3& o : origins) {
            D3DXIntersect(mesh, &o, &down, &hit, nullptr, nullptr, nullptr, &dist, nullptr, nullptr);
            sum += hit ? dist : 0;
        }
        double tree = Seconds(start) / rays;

        // The loop is slow on big meshes: a sample of the rays gives its per-ray cost.
        int loopRays = std::max(1, std::min(rays, 20000000 / (2 * n * n)));
        start = std::chrono::steady_clock::now();
        double loopSum = 0;
        for (int i = 0; i < loopRays; ++i) {
            float best = 0;
            if (PlainLoop(mesh, origins[i], down, &best)) loopSum += best;
        }
        double loop = Seconds(start) / loopRays;

        std::printf("%-10lu %12.1f %14.2f %16.1f %9.0fx   (checksum %.1f / %.1f)\n",
                    (unsigned long)mesh->GetNumFaces(), build * 1e3, tree * 1e6, loop * 1e6, loop / tree, sum / rays,
                    loopSum / loopRays);
        mesh->Release();
    }
    return 0;
}
