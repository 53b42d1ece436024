// Reference counting and interface lookup shared by every object of the D3DX layer.
//
// Each object starts with one reference, owned by whoever created it, and deletes itself when the
// last reference is released. A process-wide count of live objects lets tests prove that every
// object is freed exactly once. Internal to the layer (and its tests); game code never includes it.
#pragma once

#include <cstring>

#include "d3dx/platform.h"
#include "d3dx/release.h"

// Interface identifiers of the layer. Our own values: nothing outside the layer compares them.
const GUID kIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID kIID_ID3DXBuffer = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x01}};
const GUID kIID_ID3DXBaseMesh = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x02}};
const GUID kIID_ID3DXMesh = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x03}};
const GUID kIID_ID3DXSkinInfo = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x04}};
const GUID kIID_ID3DXAnimationSet = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x05}};
const GUID kIID_ID3DXKeyframedAnimationSet = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x06}};
const GUID kIID_ID3DXAnimationController = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x07}};
// Hands out the mesh implementation itself, so D3DXIntersect can reach the mesh's search tree.
const GUID kIID_KestraneMeshImpl = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0xff}};

namespace d3dx_internal {

inline bool SameIid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

void CountD3DXObject(int delta);

// Base of every object: Interface is the most derived D3DX interface the object implements.
template <class Interface>
class RefCounted : public Interface {
public:
    RefCounted() { CountD3DXObject(+1); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() { CountD3DXObject(-1); }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }

    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Answers QueryInterface for the given identifiers with this object.
    HRESULT Answer(REFIID riid, void** object, const GUID* const* iids, int count) {
        if (!object) return E_POINTER;
        *object = nullptr;
        for (int i = 0; i < count; ++i) {
            if (SameIid(riid, *iids[i])) {
                *object = this;
                AddRef();
                return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

private:
    ULONG m_refs = 1;
};

}  // namespace d3dx_internal

// Objects of the layer alive right now (created and not yet freed).
long LiveD3DXObjects();
