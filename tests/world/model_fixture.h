// Shared by the world object tests: small .x models written where the game looks for them, the
// shipped chest model, and an allocator that counts what the loader creates and destroys.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/paths.h"
#include "world/bone_hierarchy.h"
#include "world/world_object.h"

namespace model_test {

// A rigid model under an unnamed root (two top-level frames): frame Box, moved by (1, 0, 0),
// holds three unit squares side by side at x 0..3, y 0..1, one per material: a texture that the
// game ships, no texture, and a texture file that does not exist.
const char kRigidThreeMaterials[] = R"(xof 0303txt 0032
Frame Box {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; }
  Mesh Squares {
    12;
    0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;,
    1;0;0;, 2;0;0;, 2;1;0;, 1;1;0;,
    2;0;0;, 3;0;0;, 3;1;0;, 2;1;0;;
    6;
    3;0,2,1;, 3;0,3,2;,
    3;4,6,5;, 3;4,7,6;,
    3;8,10,9;, 3;8,11,10;;
    MeshNormals { 1; 0;0;-1;; 6; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 3;0,0,0;; }
    MeshTextureCoords { 12;
      0;1;, 1;1;, 1;0;, 0;0;,  0;1;, 1;1;, 1;0;, 0;0;,  0;1;, 1;1;, 1;0;, 0;0;; }
    MeshMaterialList {
      3; 6; 0, 0, 1, 1, 2, 2;;
      Material { 0.8;0.8;0.8;1;; 4; 0;0;0;; 0;0;0;; TextureFilename { "chest_wood.png"; } }
      Material { 0.5;0.5;0.5;1;; 1; 0;0;0;; 0;0;0;; }
      Material { 0.3;0.3;0.3;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { "no_such_texture.png"; } }
    }
  }
}
Frame Marker { }
)";

// A skinned square whose two bones name frames the model does not have.
const char kUnmatchedBones[] = R"(xof 0303txt 0032
Frame Holder {
  Mesh Square {
    4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
    2; 3;0,2,1;, 3;0,3,2;;
    MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }
    MeshMaterialList { 1; 2; 0, 0;; Material { 0.8;0.8;0.8;1;; 4; 0;0;0;; 0;0;0;; } }
    XSkinMeshHeader { 1; 1; 2; }
    SkinWeights { "Ghost"; 2; 0, 1; 1.0, 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,5,5,1;; }
    SkinWeights { "Phantom"; 2; 2, 3; 1.0, 1.0; 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
  }
}
)";

// Two animation sets, "Wave" first in the file, over one frame; the controller lists the file's
// last set first.
const char kTwoAnimationSets[] = R"(xof 0303txt 0032
Frame Arm {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,2,1;; }
}
AnimationSet Wave { Animation { {Arm} AnimationKey { 2; 2; 0;3;0,0,0;;, 4800;3;10,0,0;;; } } }
AnimationSet Rest { Animation { {Arm} AnimationKey { 2; 2; 0;3;0,0,0;;, 9600;3;0,10,0;;; } } }
)";

// A chain of n frames Bone0 .. Bone<n-1>, the first holding one skinned mesh with one bone per
// frame; bone i's offset matrix is a translation by (i, 2i, 3i).
inline std::string SkinnedChain(int n) {
    std::ostringstream x;
    x << "xof 0303txt 0032\nFrame Bone0 {\nMesh Strip {\n" << n + 2 << ";\n";
    for (int v = 0; v < n + 2; ++v) x << v << ";" << (v % 2) << ";0;" << (v + 1 < n + 2 ? "," : ";") << "\n";
    x << n << ";\n";
    for (int f = 0; f < n; ++f) x << "3;" << f << "," << f + 1 << "," << f + 2 << (f + 1 < n ? ";," : ";;") << "\n";
    x << "XSkinMeshHeader { 1; 1; " << n << "; }\n";
    for (int i = 0; i < n; ++i)
        x << "SkinWeights { \"Bone" << i << "\"; 1; " << i << "; 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, " << i << ","
          << 2 * i << "," << 3 * i << ",1;; }\n";
    x << "}\n";
    for (int i = 1; i < n; ++i) x << "Frame Bone" << i << " {\n";
    for (int i = 0; i < n; ++i) x << "}\n";
    return x.str();
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string ShippedChest() { return ReadText(std::string(KESTRANE_SOURCE_DIR) + "/assets/Models/chest.x"); }

// Models written where Create looks for them (the path JoinPath makes of the models folder and
// the file name; natively one file name with a backslash in it), and removed again by exactly
// the paths written, so that a test that points the models folder at the game's own assets
// never deletes one of them.
class WrittenModels {
public:
    ~WrittenModels() { RemoveAll(); }
    void Write(const char* file, const std::string& text) {
        std::string path = JoinPath(g_modelsDir, file);
        std::ofstream out(path, std::ios::binary);
        out << text;
        paths_.push_back(path);
    }
    void RemoveAll() {
        for (const std::string& path : paths_) std::remove(path.c_str());
        paths_.clear();
    }

private:
    std::vector<std::string> paths_;
};

// The game's loader, counting every record it hands out and every one given back, by address.
// failFrameAt / failContainerAt make that create call (0-based) fail as an exhausted allocator
// does, so that a load fails part way.
class CountingLoader : public BoneHierarchyLoader {
public:
    std::map<void*, int> frames, containers;  // record -> times destroyed
    int strayDestroys = 0;                    // records destroyed that this loader never made
    int failFrameAt = -1, failContainerAt = -1;

    HRESULT STDMETHODCALLTYPE CreateFrame(LPCSTR name, LPD3DXFRAME* out) override {
        if (frameCalls_++ == failFrameAt) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
        HRESULT hr = BoneHierarchyLoader::CreateFrame(name, out);
        if (SUCCEEDED(hr)) frames[*out] = 0;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                                                  const D3DXEFFECTINSTANCE* effects, DWORD numMaterials,
                                                  const DWORD* adjacency, LPD3DXSKININFO skin,
                                                  LPD3DXMESHCONTAINER* out) override {
        if (containerCalls_++ == failContainerAt) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
        HRESULT hr = BoneHierarchyLoader::CreateMeshContainer(name, data, materials, effects, numMaterials, adjacency,
                                                              skin, out);
        if (SUCCEEDED(hr)) containers[*out] = 0;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE DestroyFrame(LPD3DXFRAME frame) override {
        Count(frames, frame);
        return BoneHierarchyLoader::DestroyFrame(frame);
    }
    HRESULT STDMETHODCALLTYPE DestroyMeshContainer(LPD3DXMESHCONTAINER container) override {
        Count(containers, container);
        return BoneHierarchyLoader::DestroyMeshContainer(container);
    }

    // Every record made was given back exactly once, and nothing else was.
    void ExpectEachDestroyedOnce() const {
        for (const auto& f : frames) EXPECT_EQ(1, f.second) << "frame " << f.first;
        for (const auto& c : containers) EXPECT_EQ(1, c.second) << "container " << c.first;
        EXPECT_EQ(0, strayDestroys);
    }

private:
    void Count(std::map<void*, int>& made, void* record) {
        auto it = made.find(record);
        if (it == made.end()) {
            ++strayDestroys;
        } else {
            ++it->second;
        }
    }
    int frameCalls_ = 0, containerCalls_ = 0;
};

// The first mesh container in the tree from frame (depth first), or null.
inline BoneMeshContainer* FirstContainer(D3DXFRAME* frame) {
    for (D3DXFRAME* f = frame; f; f = f->pFrameSibling) {
        if (f->pMeshContainer) return static_cast<BoneMeshContainer*>(f->pMeshContainer);
        if (BoneMeshContainer* c = FirstContainer(f->pFrameFirstChild)) return c;
    }
    return nullptr;
}

}  // namespace model_test
