// The platform's own D3DX (Wine's d3dx9_43.dll) as a second, independent .x loader, for the
// cross-check test and the load benchmark: the few interface slots and records those two use,
// the two loader entry points found at run time, one allocator template that serves Wine's
// loader and ours alike, and a Direct3D 9 device to load meshes on.
//
// Wine's side is declared from the D3DX 9 documentation alone. It lives in namespace wined3dx
// so that it never mixes with our own layer's types of the same names: Wine's meshes are real
// D3DX objects, and our layer's mesh interface keeps only the slots the game calls, so the two
// vtables part after GetFVF.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <d3d9.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"  // our layer, for the traits of its side

namespace wined3dx {

// ID3DXBuffer.
struct Buffer : public IUnknown {
    virtual LPVOID STDMETHODCALLTYPE GetBufferPointer() = 0;
    virtual DWORD STDMETHODCALLTYPE GetBufferSize() = 0;
};

// ID3DXBaseMesh then ID3DXMesh, every slot in documented order. Slots this program never calls
// are declared without parameters: they are there only to keep the later ones in place.
struct BaseMesh : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE DrawSubset(DWORD attribId) = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumFaces() = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumVertices() = 0;
    virtual DWORD STDMETHODCALLTYPE GetFVF() = 0;
    virtual void STDMETHODCALLTYPE GetDeclaration() = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() = 0;
    virtual DWORD STDMETHODCALLTYPE GetOptions() = 0;
    virtual void STDMETHODCALLTYPE GetDevice() = 0;
    virtual void STDMETHODCALLTYPE CloneMeshFVF() = 0;
    virtual void STDMETHODCALLTYPE CloneMesh() = 0;
    virtual void STDMETHODCALLTYPE GetVertexBuffer() = 0;
    virtual void STDMETHODCALLTYPE GetIndexBuffer() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD flags, LPVOID* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() = 0;
    virtual void STDMETHODCALLTYPE LockIndexBuffer() = 0;
    virtual void STDMETHODCALLTYPE UnlockIndexBuffer() = 0;
    virtual void STDMETHODCALLTYPE GetAttributeTable() = 0;
    virtual void STDMETHODCALLTYPE ConvertPointRepsToAdjacency() = 0;
    virtual void STDMETHODCALLTYPE ConvertAdjacencyToPointReps() = 0;
    virtual void STDMETHODCALLTYPE GenerateAdjacency() = 0;
    virtual void STDMETHODCALLTYPE UpdateSemantics() = 0;
};

struct Mesh : public BaseMesh {
    virtual HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() = 0;
};

// ID3DXSkinInfo up to UpdateSkinnedMesh.
struct SkinInfo : public IUnknown {
    virtual void STDMETHODCALLTYPE SetBoneInfluence() = 0;
    virtual void STDMETHODCALLTYPE SetBoneVertexInfluence() = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBoneInfluences(DWORD bone) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) = 0;
    virtual void STDMETHODCALLTYPE GetBoneVertexInfluence() = 0;
    virtual void STDMETHODCALLTYPE GetMaxVertexInfluences() = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBones() = 0;
    virtual void STDMETHODCALLTYPE FindBoneVertexInfluenceIndex() = 0;
    virtual void STDMETHODCALLTYPE GetMaxFaceInfluences() = 0;
    virtual void STDMETHODCALLTYPE SetMinBoneInfluence() = 0;
    virtual void STDMETHODCALLTYPE GetMinBoneInfluence() = 0;
    virtual void STDMETHODCALLTYPE SetBoneName() = 0;
    virtual LPCSTR STDMETHODCALLTYPE GetBoneName(DWORD bone) = 0;
    virtual void STDMETHODCALLTYPE SetBoneOffsetMatrix() = 0;
    virtual D3DMATRIX* STDMETHODCALLTYPE GetBoneOffsetMatrix(DWORD bone) = 0;  // a D3DXMATRIX
    virtual void STDMETHODCALLTYPE Clone() = 0;
    virtual void STDMETHODCALLTYPE Remap() = 0;
    virtual void STDMETHODCALLTYPE SetFVF() = 0;
    virtual void STDMETHODCALLTYPE SetDeclaration() = 0;
    virtual DWORD STDMETHODCALLTYPE GetFVF() = 0;
    virtual void STDMETHODCALLTYPE GetDeclaration() = 0;
    virtual HRESULT STDMETHODCALLTYPE UpdateSkinnedMesh(const D3DMATRIX* boneTransforms,
                                                        const D3DMATRIX* boneInvTransposeTransforms,
                                                        LPCVOID verticesSrc, PVOID verticesDst) = 0;
};

// The hierarchy records (D3DXMATERIAL, D3DXMESHDATA, D3DXMESHCONTAINER, D3DXFRAME).
struct Material {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};

struct MeshData {
    DWORD Type;  // D3DXMESHTYPE_MESH = 1 is the only kind a .x load produces
    Mesh* pMesh;
};

struct MeshContainer {
    LPSTR Name;
    MeshData MeshData;
    Material* pMaterials;
    void* pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    SkinInfo* pSkinInfo;
    MeshContainer* pNextMeshContainer;
};

struct Frame {
    LPSTR Name;
    D3DMATRIX TransformationMatrix;
    MeshContainer* pMeshContainer;
    Frame* pFrameSibling;
    Frame* pFrameFirstChild;
};

// ID3DXAllocateHierarchy: four stdcall slots, no IUnknown, no destructor.
struct AllocateHierarchy {
    virtual HRESULT STDMETHODCALLTYPE CreateFrame(LPCSTR name, Frame** newFrame) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateMeshContainer(LPCSTR name, const MeshData* meshData,
                                                          const Material* materials, const void* effectInstances,
                                                          DWORD numMaterials, const DWORD* adjacency,
                                                          SkinInfo* skinInfo, MeshContainer** newContainer) = 0;
    virtual HRESULT STDMETHODCALLTYPE DestroyFrame(Frame* frame) = 0;
    virtual HRESULT STDMETHODCALLTYPE DestroyMeshContainer(MeshContainer* container) = 0;
};

typedef HRESULT(WINAPI* LoadMeshFromXAProc)(LPCSTR filename, DWORD options, IDirect3DDevice9* device,
                                            Buffer** adjacency, Buffer** materials, Buffer** effectInstances,
                                            DWORD* numMaterials, Mesh** mesh);
typedef HRESULT(WINAPI* LoadMeshHierarchyFromXAProc)(LPCSTR filename, DWORD meshOptions, IDirect3DDevice9* device,
                                                     AllocateHierarchy* alloc, void* userDataLoader,
                                                     Frame** frameHierarchy, IUnknown** animController);

// Each side's hierarchy types under one set of names, so that one allocator serves both loaders.
struct OurTypes {
    typedef ID3DXAllocateHierarchy Alloc;
    typedef D3DXFRAME Frame;
    typedef D3DXMESHCONTAINER Container;
    typedef D3DXMESHDATA Data;
    typedef D3DXMATERIAL Material;
    typedef D3DXEFFECTINSTANCE Effect;
    typedef ID3DXSkinInfo Skin;
};

struct WineTypes {
    typedef AllocateHierarchy Alloc;
    typedef wined3dx::Frame Frame;
    typedef MeshContainer Container;
    typedef wined3dx::MeshData Data;
    typedef wined3dx::Material Material;
    typedef void Effect;
    typedef wined3dx::SkinInfo Skin;
};

// Keeps what it is given the way a game's allocator does (a name copy per record, a reference to
// each mesh and skin) and counts the live records, so that leaks and double frees show.
template <class T>
class KeepingAllocator : public T::Alloc {
public:
    int liveFrames = 0, liveContainers = 0;

    HRESULT STDMETHODCALLTYPE CreateFrame(LPCSTR name, typename T::Frame** out) override {
        typename T::Frame* f = new typename T::Frame();
        f->Name = CopyName(name);
        *out = f;
        ++liveFrames;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE CreateMeshContainer(LPCSTR name, const typename T::Data* data,
                                                  const typename T::Material* materials,
                                                  const typename T::Effect* effects, DWORD numMaterials,
                                                  const DWORD* adjacency, typename T::Skin* skin,
                                                  typename T::Container** out) override {
        typename T::Container* c = new typename T::Container();
        c->Name = CopyName(name);
        c->MeshData.Type = data->Type;
        c->MeshData.pMesh = data->pMesh;
        c->MeshData.pMesh->AddRef();
        c->pSkinInfo = skin;
        if (skin) skin->AddRef();
        *out = c;
        ++liveContainers;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE DestroyFrame(typename T::Frame* f) override {
        delete[] f->Name;
        delete f;
        --liveFrames;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE DestroyMeshContainer(typename T::Container* c) override {
        c->MeshData.pMesh->Release();
        if (c->pSkinInfo) c->pSkinInfo->Release();
        delete[] c->Name;
        delete c;
        --liveContainers;
        return S_OK;
    }

    // Gives a whole tree back through this allocator, as D3DXFrameDestroy does (Wine's is not
    // used, so that both sides are freed by the same code).
    void DestroyTree(typename T::Frame* f) {
        while (f) {
            typename T::Frame* next = f->pFrameSibling;
            DestroyTree(f->pFrameFirstChild);
            typename T::Container* c = f->pMeshContainer;
            while (c) {
                typename T::Container* nextContainer = c->pNextMeshContainer;
                DestroyMeshContainer(c);
                c = nextContainer;
            }
            DestroyFrame(f);
            f = next;
        }
    }

private:
    static char* CopyName(LPCSTR name) {
        if (!name) return nullptr;
        char* copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
        return copy;
    }
};

// The DLL and its two loaders; the DLL stays loaded for the life of the process.
struct Library {
    HMODULE dll = nullptr;
    LoadMeshFromXAProc LoadMeshFromXA = nullptr;
    LoadMeshHierarchyFromXAProc LoadMeshHierarchyFromXA = nullptr;
};

// Empty on success, otherwise why the platform's D3DX cannot serve.
inline std::string OpenLibrary(Library& lib) {
    lib.dll = LoadLibraryA("d3dx9_43.dll");
    if (!lib.dll) return "d3dx9_43.dll is not installed";
    lib.LoadMeshFromXA = reinterpret_cast<LoadMeshFromXAProc>(
        reinterpret_cast<void*>(GetProcAddress(lib.dll, "D3DXLoadMeshFromXA")));
    lib.LoadMeshHierarchyFromXA = reinterpret_cast<LoadMeshHierarchyFromXAProc>(
        reinterpret_cast<void*>(GetProcAddress(lib.dll, "D3DXLoadMeshHierarchyFromXA")));
    if (!lib.LoadMeshFromXA || !lib.LoadMeshHierarchyFromXA) return "d3dx9_43.dll lacks the .x loaders";
    return std::string();
}

// A hidden window and a windowed device with software vertex processing, HAL first, then REF.
struct Device {
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

inline LRESULT CALLBACK DeviceWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Empty on success, otherwise why no device could be made.
inline std::string CreateDevice(Device& out) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DeviceWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KestraneWineD3DX";
    RegisterClassA(&wc);  // fails harmlessly when a second device is made in the same process
    out.window = CreateWindowExA(0, wc.lpszClassName, "d3dx", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    if (!out.window) return "no window (is DISPLAY set?)";
    out.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!out.d3d) return "Direct3DCreate9 failed";
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat = D3DFMT_UNKNOWN;
    pp.hDeviceWindow = out.window;
    const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    for (D3DDEVTYPE type : types) {
        if (SUCCEEDED(out.d3d->CreateDevice(D3DADAPTER_DEFAULT, type, out.window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                            &pp, &out.device)))
            return std::string();
    }
    return "IDirect3D9::CreateDevice failed for HAL and REF";
}

inline void ReleaseDevice(Device& d) {
    if (d.device) d.device->Release();
    if (d.d3d) d.d3d->Release();
    if (d.window) DestroyWindow(d.window);
    d = Device();
}

// ---- The shared fixtures ----------------------------------------------------------------------

inline std::string FixturesDir() { return KESTRANE_FIXTURES_DIR; }

// Every .x fixture that SOURCES.tsv lists and does not mark NEGATIVE (those are malformed on
// purpose; other tests check how they fail). Empty when the folder is absent.
inline std::vector<std::string> PositiveXFixtures() {
    std::vector<std::string> files;
    std::ifstream tsv(FixturesDir() + "/SOURCES.tsv");
    std::string line;
    std::getline(tsv, line);  // the header row
    while (std::getline(tsv, line)) {
        std::string path = line.substr(0, line.find('\t'));
        if (path.compare(0, 2, "x/") != 0 || line.find("NEGATIVE") != std::string::npos) continue;
        files.push_back(path);
    }
    return files;
}

// A full Windows path, so that both loaders are handed exactly the same string.
inline std::string WindowsPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full) : path;
}

inline std::string FixturePath(const std::string& relative) { return WindowsPath(FixturesDir() + "/" + relative); }

}  // namespace wined3dx
