// A mesh that passes every call on to a real one and counts what the caller did with it: vertex
// buffer locks (read-only or not) and subsets drawn; it can also refuse to be cloned. Lets the
// tests see that rigid drawing never touches vertices and that a failed clone gives every
// reference back.
#pragma once

#include <vector>

#include "d3dx/d3dx9.h"
#include "world/bone_hierarchy.h"

namespace model_test {

class MeshSpy final : public ID3DXMesh {
public:
    // Takes over one reference to inner.
    explicit MeshSpy(ID3DXMesh* inner) : inner_(inner) {}

    int readLocks = 0, writeLocks = 0;
    std::vector<DWORD> drawnSubsets;
    bool refuseClone = false;

    ULONG References() const { return refs_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        return inner_->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE DrawSubset(DWORD attribId) override {
        drawnSubsets.push_back(attribId);
        return inner_->DrawSubset(attribId);
    }
    DWORD STDMETHODCALLTYPE GetNumFaces() override { return inner_->GetNumFaces(); }
    DWORD STDMETHODCALLTYPE GetNumVertices() override { return inner_->GetNumVertices(); }
    DWORD STDMETHODCALLTYPE GetFVF() override { return inner_->GetFVF(); }
    DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() override { return inner_->GetNumBytesPerVertex(); }
    DWORD STDMETHODCALLTYPE GetOptions() override { return inner_->GetOptions(); }
    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* device) override { return inner_->GetDevice(device); }
    HRESULT STDMETHODCALLTYPE CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device,
                                           LPD3DXMESH* clone) override {
        if (refuseClone) {
            *clone = nullptr;
            return E_OUTOFMEMORY;
        }
        return inner_->CloneMeshFVF(options, fvf, device, clone);
    }
    HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD flags, LPVOID* data) override {
        ++((flags & D3DLOCK_READONLY) ? readLocks : writeLocks);
        return inner_->LockVertexBuffer(flags, data);
    }
    HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() override { return inner_->UnlockVertexBuffer(); }
    HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD flags, LPVOID* data) override {
        return inner_->LockIndexBuffer(flags, data);
    }
    HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() override { return inner_->UnlockIndexBuffer(); }
    HRESULT STDMETHODCALLTYPE GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override {
        return inner_->GetAttributeTable(table, size);
    }
    HRESULT STDMETHODCALLTYPE GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override {
        return inner_->GenerateAdjacency(epsilon, adjacency);
    }
    HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD flags, DWORD** data) override {
        return inner_->LockAttributeBuffer(flags, data);
    }
    HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() override { return inner_->UnlockAttributeBuffer(); }
    HRESULT STDMETHODCALLTYPE OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                                              DWORD* faceRemap, LPD3DXBUFFER* vertexRemap) override {
        return inner_->OptimizeInplace(flags, adjacencyIn, adjacencyOut, faceRemap, vertexRemap);
    }
    HRESULT STDMETHODCALLTYPE SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) override {
        return inner_->SetAttributeTable(table, size);
    }

private:
    ~MeshSpy() { inner_->Release(); }
    ID3DXMesh* inner_;
    ULONG refs_ = 1;
};

// Wraps the mesh of a rigid container (both of its references) in a spy and returns it.
inline MeshSpy* SpyOnRigidMesh(BoneMeshContainer& c) {
    MeshSpy* spy = new MeshSpy(c.SourceMesh);  // takes SourceMesh's reference
    c.MeshData.pMesh->Release();               // the second reference to the same mesh
    c.SourceMesh = spy;
    c.MeshData.pMesh = spy;
    spy->AddRef();
    return spy;
}

}  // namespace model_test
