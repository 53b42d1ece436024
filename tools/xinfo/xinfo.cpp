// xinfo: loads a .x file with our D3DX layer and prints what came out, as JSON on stdout.
//
// Usage: xinfo [--pose SECONDS] FILE. Prints the frame tree (names, matrices, mesh containers with their
// vertex and face counts, FVF, materials and texture names, attribute table, bones and their
// influence counts), the file collapsed into one mesh as D3DXLoadMeshFromX gives it, and the
// animation sets (names, periods, per-animation key counts). A file that does not load makes it
// exit with status 1 and the reason on stderr. Modders use it to check models; tests compare it
// with other readers.
// With --pose, the first animation set is played to that time and the output also holds every
// frame's combined matrix and every skinned mesh's vertex positions in that pose: the numbers the
// game draws, which the 32- and 64-bit builds must agree on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "d3dx/d3dx9.h"
#include "d3dx/object.h"  // the keyframed set's interface id, to read key counts
#include "tools/xinfo/json_writer.h"
#include "tools/xinfo/keep_allocator.h"

namespace {

struct Totals {
    unsigned long frames, containers, bones;
};

void PrintMatrix(JsonWriter& w, const char* key, const D3DXMATRIX& m) { w.NumberArray(key, &m._11, 16); }

void PrintColor(JsonWriter& w, const char* key, const D3DCOLORVALUE& c) { w.NumberArray(key, &c.r, 4); }

void PrintMaterials(JsonWriter& w, const D3DXMATERIAL* materials, DWORD count) {
    w.BeginArray("materials");
    for (DWORD i = 0; i < count && materials; ++i) {
        w.BeginObject();
        PrintColor(w, "diffuse", materials[i].MatD3D.Diffuse);
        PrintColor(w, "specular", materials[i].MatD3D.Specular);
        PrintColor(w, "emissive", materials[i].MatD3D.Emissive);
        w.Number("power", materials[i].MatD3D.Power);
        w.String("texture", materials[i].pTextureFilename);
        w.EndObject();
    }
    w.EndArray();
}

void PrintMeshCounts(JsonWriter& w, ID3DXMesh* mesh) {
    char fvf[16];
    std::snprintf(fvf, sizeof(fvf), "0x%03lx", static_cast<unsigned long>(mesh->GetFVF()));
    w.Integer("vertices", mesh->GetNumVertices());
    w.Integer("faces", mesh->GetNumFaces());
    w.String("fvf", fvf);
    DWORD entries = 0;
    mesh->GetAttributeTable(nullptr, &entries);
    std::vector<D3DXATTRIBUTERANGE> table(entries);
    if (entries) mesh->GetAttributeTable(table.data(), &entries);
    w.BeginArray("attributeTable");
    for (const D3DXATTRIBUTERANGE& r : table) {
        w.BeginObject();
        w.Integer("attribute", r.AttribId);
        w.Integer("faceStart", r.FaceStart);
        w.Integer("faceCount", r.FaceCount);
        w.Integer("vertexStart", r.VertexStart);
        w.Integer("vertexCount", r.VertexCount);
        w.EndObject();
    }
    w.EndArray();
}

void PrintSkin(JsonWriter& w, ID3DXSkinInfo* skin, Totals& totals) {
    w.BeginArray("bones");
    for (DWORD b = 0; skin && b < skin->GetNumBones(); ++b) {
        w.BeginObject();
        w.String("name", skin->GetBoneName(b));
        w.Integer("influences", skin->GetNumBoneInfluences(b));
        w.EndObject();
        ++totals.bones;
    }
    w.EndArray();
    if (skin) {
        DWORD maxInfluences = 0;
        skin->GetMaxVertexInfluences(&maxInfluences);
        w.Integer("maxVertexInfluences", maxInfluences);
    }
}

void PrintContainer(JsonWriter& w, const D3DXMESHCONTAINER* c, Totals& totals) {
    w.BeginObject();
    w.String("name", c->Name);
    if (c->MeshData.pMesh) PrintMeshCounts(w, c->MeshData.pMesh);
    PrintMaterials(w, c->pMaterials, c->NumMaterials);
    w.Bool("skinned", c->pSkinInfo != nullptr);
    PrintSkin(w, c->pSkinInfo, totals);
    w.EndObject();
    ++totals.containers;
}

void PrintFrame(JsonWriter& w, const char* key, const D3DXFRAME* f, Totals& totals) {
    w.BeginObject(key);
    w.String("name", f->Name);
    PrintMatrix(w, "matrix", f->TransformationMatrix);
    w.BeginArray("meshContainers");
    for (const D3DXMESHCONTAINER* c = f->pMeshContainer; c; c = c->pNextMeshContainer) PrintContainer(w, c, totals);
    w.EndArray();
    w.BeginArray("children");
    for (const D3DXFRAME* child = f->pFrameFirstChild; child; child = child->pFrameSibling)
        PrintFrame(w, nullptr, child, totals);
    w.EndArray();
    w.EndObject();
    ++totals.frames;
}

void PrintAnimationSet(JsonWriter& w, ID3DXAnimationSet* set) {
    w.BeginObject();
    w.String("name", set->GetName());
    w.Number("period", set->GetPeriod());
    ID3DXKeyframedAnimationSet* keyed = nullptr;
    set->QueryInterface(kIID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&keyed));
    if (keyed) w.Number("ticksPerSecond", keyed->GetSourceTicksPerSecond());
    w.BeginArray("animations");
    for (UINT a = 0; a < set->GetNumAnimations(); ++a) {
        LPCSTR name = nullptr;
        set->GetAnimationNameByIndex(a, &name);
        w.BeginObject();
        w.String("name", name);
        if (keyed) {
            w.Integer("scaleKeys", keyed->GetNumScaleKeys(a));
            w.Integer("rotationKeys", keyed->GetNumRotationKeys(a));
            w.Integer("translationKeys", keyed->GetNumTranslationKeys(a));
            w.Integer("matrixKeys", keyed->GetNumMatrixKeys(a));
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    if (keyed) keyed->Release();
}

// The file as one mesh; null when it has nothing to collapse (a skeleton without meshes).
void PrintCollapsedMesh(JsonWriter& w, const char* path) {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    if (FAILED(D3DXLoadMeshFromXA(path, D3DXMESH_SYSTEMMEM, nullptr, nullptr, &materials, nullptr, &count, &mesh))) {
        w.String("mesh", nullptr);
        return;
    }
    w.BeginObject("mesh");
    PrintMeshCounts(w, mesh);
    PrintMaterials(w, static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()), count);
    w.EndObject();
    materials->Release();
    mesh->Release();
}

// Combined (model-space) matrices of every frame, parent before child, in tree order.
void CombineFrames(const D3DXFRAME* f, const D3DXMATRIX& parent, std::vector<const D3DXFRAME*>& frames,
                   std::vector<D3DXMATRIX>& combined) {
    for (; f; f = f->pFrameSibling) {
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &f->TransformationMatrix, &parent);
        frames.push_back(f);
        combined.push_back(m);
        CombineFrames(f->pFrameFirstChild, m, frames, combined);
    }
}

const D3DXMATRIX* CombinedOf(const char* name, const std::vector<const D3DXFRAME*>& frames,
                             const std::vector<D3DXMATRIX>& combined) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (name && frames[i]->Name && std::strcmp(frames[i]->Name, name) == 0) return &combined[i];
    return nullptr;
}

// One skinned container's vertex positions after skinning with the posed bones.
void PrintSkinnedPositions(JsonWriter& w, const D3DXMESHCONTAINER* c, const std::vector<const D3DXFRAME*>& frames,
                           const std::vector<D3DXMATRIX>& combined) {
    ID3DXSkinInfo* skin = c->pSkinInfo;
    ID3DXMesh* mesh = c->MeshData.pMesh;
    std::vector<D3DXMATRIX> bones(skin->GetNumBones());
    for (DWORD b = 0; b < bones.size(); ++b) {
        const D3DXMATRIX* bone = CombinedOf(skin->GetBoneName(b), frames, combined);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        D3DXMatrixMultiply(&bones[b], skin->GetBoneOffsetMatrix(b), bone ? bone : &identity);
    }
    const DWORD stride = mesh->GetNumBytesPerVertex(), count = mesh->GetNumVertices();
    std::vector<unsigned char> posed(static_cast<size_t>(stride) * count);
    void* source = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &source))) return;
    skin->UpdateSkinnedMesh(bones.data(), nullptr, source, posed.data());
    mesh->UnlockVertexBuffer();
    std::vector<float> positions;
    for (DWORD v = 0; v < count; ++v) {
        float xyz[3];
        std::memcpy(xyz, &posed[static_cast<size_t>(v) * stride], sizeof(xyz));
        positions.insert(positions.end(), xyz, xyz + 3);
    }
    w.BeginObject();
    w.String("name", c->Name);
    w.NumberArray("positions", positions.data(), static_cast<int>(positions.size()));
    w.EndObject();
}

// The scene at `seconds` into the first animation set: frame matrices, then skinned meshes.
void PrintPose(JsonWriter& w, LPD3DXFRAME root, LPD3DXANIMATIONCONTROLLER controller, double seconds) {
    if (controller) controller->AdvanceTime(seconds, nullptr);
    std::vector<const D3DXFRAME*> frames;
    std::vector<D3DXMATRIX> combined;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CombineFrames(root, identity, frames, combined);
    w.BeginObject("pose");
    w.Number("seconds", seconds);
    w.BeginArray("frames");
    for (size_t i = 0; i < frames.size(); ++i) {
        w.BeginObject();
        w.String("name", frames[i]->Name);
        PrintMatrix(w, "combined", combined[i]);
        w.EndObject();
    }
    w.EndArray();
    w.BeginArray("skinnedMeshes");
    for (const D3DXFRAME* f : frames)
        for (const D3DXMESHCONTAINER* c = f->pMeshContainer; c; c = c->pNextMeshContainer)
            if (c->pSkinInfo && c->MeshData.pMesh) PrintSkinnedPositions(w, c, frames, combined);
    w.EndArray();
    w.EndObject();
}

}  // namespace

int main(int argc, char** argv) {
    double poseSeconds = -1;
    if (argc == 4 && std::strcmp(argv[1], "--pose") == 0) {
        char* end = nullptr;
        poseSeconds = std::strtod(argv[2], &end);
        if (end == argv[2] || *end || !(poseSeconds >= 0)) poseSeconds = -2;
    }
    if ((argc != 2 && argc != 4) || (argc == 4 && poseSeconds < 0)) {
        std::fprintf(stderr, "usage: xinfo [--pose SECONDS] FILE.x\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    KeepAllocator alloc;
    LPD3DXFRAME root = nullptr;
    LPD3DXANIMATIONCONTROLLER controller = nullptr;
    HRESULT hr = D3DXLoadMeshHierarchyFromXA(path, D3DXMESH_SYSTEMMEM, nullptr, &alloc, nullptr, &root, &controller);
    if (FAILED(hr)) {
        std::fprintf(stderr, "xinfo: %s: %s\n", path, D3DXGetLastXFileError());
        return 1;
    }
    JsonWriter w(stdout);
    Totals totals = {0, 0, 0};
    w.BeginObject();
    w.String("file", path);
    PrintFrame(w, "root", root, totals);
    w.Integer("frameCount", totals.frames);
    w.Integer("meshContainerCount", totals.containers);
    w.Integer("boneCount", totals.bones);
    PrintCollapsedMesh(w, path);
    unsigned long animations = 0;
    UINT sets = controller ? controller->GetNumAnimationSets() : 0;
    w.BeginArray("animationSets");
    for (UINT i = 0; i < sets; ++i) {
        LPD3DXANIMATIONSET set = nullptr;
        if (FAILED(controller->GetAnimationSet(i, &set)) || !set) continue;
        animations += set->GetNumAnimations();
        PrintAnimationSet(w, set);
        set->Release();
    }
    w.EndArray();
    w.Integer("animationSetCount", sets);
    w.Integer("animationCount", animations);
    if (poseSeconds >= 0) PrintPose(w, root, controller, poseSeconds);
    w.EndObject();
    w.Finish();
    if (controller) controller->Release();
    D3DXFrameDestroy(root, &alloc);
    return 0;
}
