// libFuzzer target: arbitrary bytes as an effect file through D3DXCreateEffect. An effect that is
// made is walked through every parameter, annotation, technique and pass, reading each value, so
// that what the reader's outline feeds the effect object is exercised, not only parsed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "d3dx/d3dx9.h"

namespace {

struct FakeDevice : IDirect3DDevice9 {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

void Walk(LPD3DXEFFECT e, D3DXHANDLE parameter) {
    D3DXPARAMETER_DESC d;
    if (FAILED(e->GetParameterDesc(parameter, &d))) return;
    std::vector<unsigned char> value(d.Bytes + 16);
    e->GetValue(parameter, value.data(), (UINT)value.size());
    D3DXMATRIX m;
    e->GetMatrix(parameter, &m);
    for (UINT i = 0; i < d.Annotations; ++i) Walk(e, e->GetAnnotation(parameter, i));
    for (UINT i = 0; i < d.Elements; ++i) Walk(e, e->GetParameterElement(parameter, i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FakeDevice device;
    LPD3DXEFFECT effect = nullptr;
    LPD3DXBUFFER errors = nullptr;
    if (FAILED(D3DXCreateEffect(&device, data, (UINT)size, nullptr, nullptr, 0, nullptr, &effect, &errors))) {
        if (errors) errors->Release();
        return 0;
    }
    D3DXEFFECT_DESC desc;
    effect->GetDesc(&desc);
    for (UINT i = 0; i < desc.Parameters; ++i) Walk(effect, effect->GetParameter(nullptr, i));
    for (UINT t = 0; t < desc.Techniques; ++t) {
        D3DXHANDLE technique = effect->GetTechnique(t);
        D3DXTECHNIQUE_DESC td;
        effect->GetTechniqueDesc(technique, &td);
        for (UINT p = 0; p < td.Passes; ++p) {
            D3DXPASS_DESC pd;
            effect->GetPassDesc(effect->GetPass(technique, p), &pd);
        }
        for (UINT i = 0; i < desc.Parameters; ++i) effect->IsParameterUsed(effect->GetParameter(nullptr, i), technique);
    }
    LPD3DXEFFECT copy = nullptr;
    if (SUCCEEDED(effect->CloneEffect(&device, &copy))) copy->Release();
    effect->Release();
    return 0;
}
