// ID3DXEffect made by D3DXCreateEffectFromFileA and D3DXCreateEffect from the effect reader's
// outline (fx_reader.h). KEPT: the game's one effect is never drawn with.
//
// Every parameter, annotation, array element, technique, pass and function is one item whose
// handle is the address of its name, so handles and names are interchangeable. Values of bool,
// int and float parameters live in 4-byte slots (row after row, element after element); strings
// and textures beside them. Nothing here compiles shaders, so what needs them says E_NOTIMPL.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "d3dx/effect/effect.h"
#include "d3dx/effect/fx_reader.h"
#include "d3dx/object.h"

using namespace d3dx_internal;

namespace {

const GUID kIID_ID3DXBaseEffect = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x20}};
const GUID kIID_ID3DXEffect = {0x4b7d3a10, 0x5e21, 0x4c6f, {0x9a, 0x01, 0x6e, 0x0b, 0x2d, 0x11, 0x00, 0x21}};

const char kCreator[] = "Kestrane D3DX effect reader (declarations only, no shader compiler)";

struct Value {
    std::vector<DWORD> slots;
    std::string text;
    LPDIRECT3DBASETEXTURE9 texture = nullptr;
};

// A parameter, an annotation or one element of an array parameter.
struct Param {
    const FxParameter* decl;
    std::string name;  // the handle
    Value* value;      // shared by an array and its elements
    UINT first;        // the first slot of this item in value->slots
    UINT elements;     // as declared; 0 for a single value and for an element
    bool annotation;
    std::vector<Param*> children;     // an array's elements
    std::vector<Param*> annotations;  // its own annotations

    UINT PerElement() const { return decl->rows * decl->columns; }
    UINT Slots() const { return PerElement() * (elements ? elements : 1); }
    bool Numeric() const {
        return decl->type == D3DXPT_BOOL || decl->type == D3DXPT_INT || decl->type == D3DXPT_FLOAT;
    }
};

struct Pass {
    const FxPass* decl;
    std::vector<Param*> annotations;
};

struct Technique {
    const FxTechnique* decl;
    std::vector<Param*> annotations;
    std::vector<std::unique_ptr<Pass>> passes;
};

// The nearest int, held at INT's ends for values past them (a literal like 1e40 reads as infinity)
// and 0 for NaN: a float outside INT's range has no defined conversion.
INT RoundToInt(float f) {
    if (std::isnan(f)) return 0;
    double rounded = std::floor((double)f + 0.5);
    if (rounded >= INT_MAX) return INT_MAX;
    if (rounded <= INT_MIN) return INT_MIN;
    return (INT)rounded;
}

DWORD FromFloat(D3DXPARAMETER_TYPE type, float f) {
    if (type == D3DXPT_BOOL) return f != 0.0f;
    if (type == D3DXPT_INT) return (DWORD)RoundToInt(f);
    DWORD bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

DWORD FromInt(D3DXPARAMETER_TYPE type, INT n) {
    if (type == D3DXPT_BOOL) return n != 0;
    if (type == D3DXPT_FLOAT) return FromFloat(type, (float)n);
    return (DWORD)n;
}

float AsFloat(D3DXPARAMETER_TYPE type, DWORD slot) {
    if (type == D3DXPT_BOOL) return slot ? 1.0f : 0.0f;
    if (type == D3DXPT_INT) return (float)(INT)slot;
    float f;
    std::memcpy(&f, &slot, 4);
    return f;
}

INT AsInt(D3DXPARAMETER_TYPE type, DWORD slot) {
    if (type == D3DXPT_FLOAT) return (INT)AsFloat(type, slot);
    if (type == D3DXPT_BOOL) return slot ? 1 : 0;
    return (INT)slot;
}

void AddRefTexture(LPDIRECT3DBASETEXTURE9 t) {
#if defined(_WIN32)
    if (t) t->AddRef();
#else
    (void)t;  // natively no texture exists to count
#endif
}

void ReleaseTexture(LPDIRECT3DBASETEXTURE9 t) {
#if defined(_WIN32)
    if (t) t->Release();
#else
    (void)t;
#endif
}

class Effect : public RefCounted<ID3DXEffect> {
public:
    Effect(LPDIRECT3DDEVICE9 device, LPD3DXEFFECTPOOL pool, FxOutline outline, std::string source)
        : m_device(device), m_pool(pool), m_outline(std::move(outline)), m_source(std::move(source)) {
        m_device->AddRef();
        if (m_pool) m_pool->AddRef();
        for (const FxParameter& p : m_outline.parameters) m_top.push_back(AddParam(&p, false));
        for (const FxTechnique& t : m_outline.techniques) AddTechnique(&t);
        if (!m_techniques.empty()) m_current = m_techniques[0].get();
    }

    ~Effect() override {
        for (auto& v : m_values) ReleaseTexture(v->texture);
        if (m_pool) m_pool->Release();
        m_device->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXBaseEffect, &kIID_ID3DXEffect};
        return Answer(riid, object, iids, 3);
    }

    // ---- Descriptions --------------------------------------------------------------------------

    HRESULT STDMETHODCALLTYPE GetDesc(D3DXEFFECT_DESC* d) override {
        if (!d) return D3DERR_INVALIDCALL;
        d->Creator = kCreator;
        d->Parameters = (UINT)m_top.size();
        d->Techniques = (UINT)m_techniques.size();
        d->Functions = (UINT)m_outline.functions.size();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetParameterDesc(D3DXHANDLE h, D3DXPARAMETER_DESC* d) override {
        Param* p = FindParam(h);
        if (!p || !d) return D3DERR_INVALIDCALL;
        d->Name = p->name.c_str();
        d->Semantic = p->decl->semantic.empty() ? nullptr : p->decl->semantic.c_str();
        d->Class = p->decl->cls;
        d->Type = p->decl->type;
        d->Rows = p->decl->rows;
        d->Columns = p->decl->columns;
        d->Elements = p->elements;
        d->Annotations = (UINT)p->annotations.size();
        d->StructMembers = 0;  // struct members are not read
        d->Flags = p->annotation ? D3DX_PARAMETER_ANNOTATION : 0;
        d->Bytes = p->Numeric() ? p->Slots() * 4 : (UINT)sizeof(void*) * (p->elements ? p->elements : 1);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTechniqueDesc(D3DXHANDLE h, D3DXTECHNIQUE_DESC* d) override {
        Technique* t = FindTechnique(h);
        if (!t || !d) return D3DERR_INVALIDCALL;
        d->Name = t->decl->name.c_str();
        d->Passes = (UINT)t->passes.size();
        d->Annotations = (UINT)t->annotations.size();
        return S_OK;
    }

    // No shader is compiled, so the passes have no shader code to point at.
    HRESULT STDMETHODCALLTYPE GetPassDesc(D3DXHANDLE h, D3DXPASS_DESC* d) override {
        Pass* p = FindPass(h);
        if (!p || !d) return D3DERR_INVALIDCALL;
        d->Name = p->decl->name.c_str();
        d->Annotations = (UINT)p->annotations.size();
        d->pVertexShaderFunction = nullptr;
        d->pPixelShaderFunction = nullptr;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetFunctionDesc(D3DXHANDLE h, D3DXFUNCTION_DESC* d) override {
        const FxFunction* f = FindFunction(h);
        if (!f || !d) return D3DERR_INVALIDCALL;
        d->Name = f->name.c_str();
        d->Annotations = 0;
        return S_OK;
    }

    // ---- Handles ---------------------------------------------------------------------------------

    D3DXHANDLE STDMETHODCALLTYPE GetParameter(D3DXHANDLE parent, UINT index) override {
        const std::vector<Param*>* list = parent ? Children(parent) : &m_top;
        return list && index < list->size() ? (*list)[index]->name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override {
        if (!name) return nullptr;
        const std::vector<Param*>* list = parent ? Children(parent) : &m_top;
        if (!list) return nullptr;
        for (Param* p : *list)
            if (p->name == name) return p->name.c_str();
        return nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetParameterBySemantic(D3DXHANDLE parent, LPCSTR semantic) override {
        if (!semantic) return nullptr;
        const std::vector<Param*>* list = parent ? Children(parent) : &m_top;
        if (!list) return nullptr;
        for (Param* p : *list)
            if (SameSemantic(p->decl->semantic, semantic)) return p->name.c_str();
        return nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetParameterElement(D3DXHANDLE h, UINT index) override {
        Param* p = FindParam(h);
        return p && index < p->children.size() ? p->children[index]->name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetTechnique(UINT index) override {
        return index < m_techniques.size() ? m_techniques[index]->decl->name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetTechniqueByName(LPCSTR name) override {
        if (!name) return nullptr;
        for (auto& t : m_techniques)
            if (t->decl->name == name) return t->decl->name.c_str();
        return nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetPass(D3DXHANDLE technique, UINT index) override {
        Technique* t = FindTechnique(technique);
        return t && index < t->passes.size() ? t->passes[index]->decl->name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetPassByName(D3DXHANDLE technique, LPCSTR name) override {
        Technique* t = FindTechnique(technique);
        if (!t || !name) return nullptr;
        for (auto& p : t->passes)
            if (p->decl->name == name) return p->decl->name.c_str();
        return nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetFunction(UINT index) override {
        return index < m_outline.functions.size() ? m_outline.functions[index].name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetFunctionByName(LPCSTR name) override {
        const FxFunction* f = name ? FindFunction(name) : nullptr;
        return f ? f->name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetAnnotation(D3DXHANDLE object, UINT index) override {
        const std::vector<Param*>* list = AnnotationsOf(object);
        return list && index < list->size() ? (*list)[index]->name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) override {
        const std::vector<Param*>* list = AnnotationsOf(object);
        if (!list || !name) return nullptr;
        for (Param* a : *list)
            if (a->name == name) return a->name.c_str();
        return nullptr;
    }

    // ---- Values ----------------------------------------------------------------------------------

    HRESULT STDMETHODCALLTYPE SetValue(D3DXHANDLE h, LPCVOID data, UINT bytes) override {
        Param* p = Writable(h);
        if (!p || !data) return D3DERR_INVALIDCALL;
        if (p->decl->type == D3DXPT_STRING) return SetString(h, *(const LPCSTR*)data);
        if (IsTexture(p)) return SetTexture(h, *(const LPDIRECT3DBASETEXTURE9*)data);
        if (!p->Numeric() || bytes < p->Slots() * 4) return D3DERR_INVALIDCALL;
        std::memcpy(&p->value->slots[p->first], data, p->Slots() * 4);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetValue(D3DXHANDLE h, LPVOID data, UINT bytes) override {
        Param* p = FindParam(h);
        if (!p || !data) return D3DERR_INVALIDCALL;
        if (p->decl->type == D3DXPT_STRING) return bytes >= sizeof(LPCSTR) ? GetString(h, (LPCSTR*)data) : D3DERR_INVALIDCALL;
        if (IsTexture(p)) return bytes >= sizeof(void*) ? GetTexture(h, (LPDIRECT3DBASETEXTURE9*)data) : D3DERR_INVALIDCALL;
        if (!p->Numeric() || bytes < p->Slots() * 4) return D3DERR_INVALIDCALL;
        std::memcpy(data, &p->value->slots[p->first], p->Slots() * 4);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetBool(D3DXHANDLE h, BOOL b) override { return SetIntArray(h, &b, 1); }
    HRESULT STDMETHODCALLTYPE GetBool(D3DXHANDLE h, BOOL* pb) override { return GetBoolArray(h, pb, 1); }
    HRESULT STDMETHODCALLTYPE SetBoolArray(D3DXHANDLE h, const BOOL* pb, UINT count) override {
        return SetIntArray(h, pb, count);
    }
    HRESULT STDMETHODCALLTYPE GetBoolArray(D3DXHANDLE h, BOOL* pb, UINT count) override {
        HRESULT hr = GetIntArray(h, pb, count);
        if (SUCCEEDED(hr))
            for (UINT i = 0; i < count && i < FindParam(h)->Slots(); ++i) pb[i] = pb[i] != 0;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE SetInt(D3DXHANDLE h, INT n) override { return SetIntArray(h, &n, 1); }
    HRESULT STDMETHODCALLTYPE GetInt(D3DXHANDLE h, INT* pn) override { return GetIntArray(h, pn, 1); }

    HRESULT STDMETHODCALLTYPE SetIntArray(D3DXHANDLE h, const INT* pn, UINT count) override {
        Param* p = Writable(h);
        if (!p || !p->Numeric() || !pn) return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < count && i < p->Slots(); ++i) Slot(p, i) = FromInt(p->decl->type, pn[i]);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetIntArray(D3DXHANDLE h, INT* pn, UINT count) override {
        Param* p = FindParam(h);
        if (!p || !p->Numeric() || !pn) return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < count && i < p->Slots(); ++i) pn[i] = AsInt(p->decl->type, Slot(p, i));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetFloat(D3DXHANDLE h, FLOAT f) override { return SetFloatArray(h, &f, 1); }
    HRESULT STDMETHODCALLTYPE GetFloat(D3DXHANDLE h, FLOAT* pf) override { return GetFloatArray(h, pf, 1); }

    HRESULT STDMETHODCALLTYPE SetFloatArray(D3DXHANDLE h, const FLOAT* pf, UINT count) override {
        Param* p = Writable(h);
        if (!p || !p->Numeric() || !pf) return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < count && i < p->Slots(); ++i) Slot(p, i) = FromFloat(p->decl->type, pf[i]);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetFloatArray(D3DXHANDLE h, FLOAT* pf, UINT count) override {
        Param* p = FindParam(h);
        if (!p || !p->Numeric() || !pf) return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < count && i < p->Slots(); ++i) pf[i] = AsFloat(p->decl->type, Slot(p, i));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) override { return SetVectorArray(h, v, 1); }
    HRESULT STDMETHODCALLTYPE GetVector(D3DXHANDLE h, D3DXVECTOR4* v) override { return GetVectorArray(h, v, 1); }

    // A vector fills one element; components past the parameter's columns are dropped, and
    // missing ones read back as zero.
    HRESULT STDMETHODCALLTYPE SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* v, UINT count) override {
        Param* p = Writable(h);
        if (!IsVectorLike(p) || !v) return D3DERR_INVALIDCALL;
        for (UINT e = 0; e < count && e < Elements(p); ++e)
            for (UINT c = 0; c < p->decl->columns && c < 4; ++c)
                Slot(p, e * p->PerElement() + c) = FromFloat(p->decl->type, (&v[e].x)[c]);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetVectorArray(D3DXHANDLE h, D3DXVECTOR4* v, UINT count) override {
        Param* p = FindParam(h);
        if (!IsVectorLike(p) || !v) return D3DERR_INVALIDCALL;
        for (UINT e = 0; e < count && e < Elements(p); ++e)
            for (UINT c = 0; c < 4; ++c)
                (&v[e].x)[c] = c < p->decl->columns ? AsFloat(p->decl->type, Slot(p, e * p->PerElement() + c)) : 0.0f;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) override { return Matrices(h, m, 1, false); }
    HRESULT STDMETHODCALLTYPE GetMatrix(D3DXHANDLE h, D3DXMATRIX* m) override { return ReadMatrices(h, m, 1, false); }
    HRESULT STDMETHODCALLTYPE SetMatrixArray(D3DXHANDLE h, const D3DXMATRIX* m, UINT count) override {
        return Matrices(h, m, count, false);
    }
    HRESULT STDMETHODCALLTYPE GetMatrixArray(D3DXHANDLE h, D3DXMATRIX* m, UINT count) override {
        return ReadMatrices(h, m, count, false);
    }
    HRESULT STDMETHODCALLTYPE SetMatrixPointerArray(D3DXHANDLE h, const D3DXMATRIX** m, UINT count) override {
        return MatrixPointers(h, m, count, false);
    }
    HRESULT STDMETHODCALLTYPE GetMatrixPointerArray(D3DXHANDLE h, D3DXMATRIX** m, UINT count) override {
        return ReadMatrixPointers(h, m, count, false);
    }
    HRESULT STDMETHODCALLTYPE SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* m) override {
        return Matrices(h, m, 1, true);
    }
    HRESULT STDMETHODCALLTYPE GetMatrixTranspose(D3DXHANDLE h, D3DXMATRIX* m) override {
        return ReadMatrices(h, m, 1, true);
    }
    HRESULT STDMETHODCALLTYPE SetMatrixTransposeArray(D3DXHANDLE h, const D3DXMATRIX* m, UINT count) override {
        return Matrices(h, m, count, true);
    }
    HRESULT STDMETHODCALLTYPE GetMatrixTransposeArray(D3DXHANDLE h, D3DXMATRIX* m, UINT count) override {
        return ReadMatrices(h, m, count, true);
    }
    HRESULT STDMETHODCALLTYPE SetMatrixTransposePointerArray(D3DXHANDLE h, const D3DXMATRIX** m, UINT count) override {
        return MatrixPointers(h, m, count, true);
    }
    HRESULT STDMETHODCALLTYPE GetMatrixTransposePointerArray(D3DXHANDLE h, D3DXMATRIX** m, UINT count) override {
        return ReadMatrixPointers(h, m, count, true);
    }

    HRESULT STDMETHODCALLTYPE SetString(D3DXHANDLE h, LPCSTR s) override {
        Param* p = Writable(h);
        if (!p || p->decl->type != D3DXPT_STRING || !s) return D3DERR_INVALIDCALL;
        p->value->text = s;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetString(D3DXHANDLE h, LPCSTR* s) override {
        Param* p = FindParam(h);
        if (!p || p->decl->type != D3DXPT_STRING || !s) return D3DERR_INVALIDCALL;
        *s = p->value->text.c_str();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetTexture(D3DXHANDLE h, LPDIRECT3DBASETEXTURE9 texture) override {
        Param* p = Writable(h);
        if (!p || !IsTexture(p)) return D3DERR_INVALIDCALL;
        AddRefTexture(texture);
        ReleaseTexture(p->value->texture);
        p->value->texture = texture;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTexture(D3DXHANDLE h, LPDIRECT3DBASETEXTURE9* texture) override {
        Param* p = FindParam(h);
        if (!p || !IsTexture(p) || !texture) return D3DERR_INVALIDCALL;
        *texture = p->value->texture;
        AddRefTexture(*texture);
        return S_OK;
    }

    // No shader objects exist: the reader does not compile the file's functions.
    HRESULT STDMETHODCALLTYPE GetPixelShader(D3DXHANDLE, LPDIRECT3DPIXELSHADER9*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVertexShader(D3DXHANDLE, LPDIRECT3DVERTEXSHADER9*) override { return E_NOTIMPL; }
    // The range limits what an active pass uploads to the device, and no pass ever runs.
    HRESULT STDMETHODCALLTYPE SetArrayRange(D3DXHANDLE, UINT, UINT) override { return E_NOTIMPL; }

    // ---- ID3DXEffect -----------------------------------------------------------------------------

    HRESULT STDMETHODCALLTYPE GetPool(LPD3DXEFFECTPOOL* pool) override {
        if (!pool) return D3DERR_INVALIDCALL;
        *pool = m_pool;
        if (m_pool) m_pool->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetTechnique(D3DXHANDLE h) override {
        Technique* t = FindTechnique(h);
        if (!t) return D3DERR_INVALIDCALL;
        m_current = t;
        return S_OK;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetCurrentTechnique() override { return m_current->decl->name.c_str(); }

    // Validation asks the device whether it can run the compiled passes; there are none.
    HRESULT STDMETHODCALLTYPE ValidateTechnique(D3DXHANDLE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindNextValidTechnique(D3DXHANDLE, D3DXHANDLE*) override { return E_NOTIMPL; }

    BOOL STDMETHODCALLTYPE IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override {
        Param* p = FindParam(parameter);
        Technique* t = technique ? FindTechnique(technique) : m_current;  // NULL: the current one
        if (!p || !t || p->annotation) return FALSE;
        if (IsElement(p)) p = Parent(p);
        return Reached(*t).count(p->decl->name) != 0;
    }

    // Drawing with an effect needs its compiled shaders and state assignments applied to the
    // device; the layer has no shader compiler (and the game draws with none, see effect.h).
    HRESULT STDMETHODCALLTYPE Begin(UINT*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginPass(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CommitChanges() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndPass() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE End() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* device) override {
        if (!device) return D3DERR_INVALIDCALL;
        *device = m_device;
        m_device->AddRef();
        return S_OK;
    }

    // The effect holds nothing on the device that a reset could lose.
    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return S_OK; }

    // A state manager receives the states of running passes, and no pass runs.
    HRESULT STDMETHODCALLTYPE SetStateManager(LPD3DXEFFECTSTATEMANAGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStateManager(LPD3DXEFFECTSTATEMANAGER*) override { return E_NOTIMPL; }
    // Parameter blocks record values to apply to the device later; nothing uses them.
    HRESULT STDMETHODCALLTYPE BeginParameterBlock() override { return E_NOTIMPL; }
    D3DXHANDLE STDMETHODCALLTYPE EndParameterBlock() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE ApplyParameterBlock(D3DXHANDLE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteParameterBlock(D3DXHANDLE) override { return E_NOTIMPL; }

    // The copy is read again from the kept text, on the given device, and takes over the values.
    // An effect made with D3DXFX_NOT_CLONEABLE kept no text, as the flag intends.
    HRESULT STDMETHODCALLTYPE CloneEffect(LPDIRECT3DDEVICE9 device, LPD3DXEFFECT* out) override {
        if (!device || !out || m_source.empty()) return D3DERR_INVALIDCALL;
        *out = nullptr;
        FxOutline outline;
        std::string why;
        if (!ReadFxOutline(m_source.data(), m_source.size(), &outline, &why)) return E_FAIL;
        Effect* copy = nullptr;
        try {
            copy = new Effect(device, m_pool, std::move(outline), m_source);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        for (size_t i = 0; i < m_values.size(); ++i) {
            AddRefTexture(m_values[i]->texture);
            ReleaseTexture(copy->m_values[i]->texture);
            *copy->m_values[i] = *m_values[i];
        }
        if (m_current) copy->m_current = copy->m_techniques[IndexOf(m_current)].get();
        *out = copy;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetRawValue(D3DXHANDLE h, LPCVOID data, UINT offset, UINT bytes) override {
        Param* p = Writable(h);
        if (!p || !p->Numeric() || !data) return D3DERR_INVALIDCALL;
        UINT size = p->Slots() * 4;
        if (offset > size || bytes > size - offset) return D3DERR_INVALIDCALL;
        std::memcpy(reinterpret_cast<BYTE*>(&p->value->slots[p->first]) + offset, data, bytes);
        return S_OK;
    }

private:
    // Every item is found by its handle (its name pointer) and, outside annotations, by its name
    // (the first of that name): in maps, since a caller walking a large array element by element
    // would otherwise search the whole list for each one.
    Param* Keep(Param* p) {
        m_params.push_back(std::unique_ptr<Param>(p));
        m_byHandle.emplace(p->name.c_str(), p);
        if (!p->annotation) m_byName.emplace(p->name, p);
        return p;
    }

    Param* AddParam(const FxParameter* decl, bool annotation) {
        m_values.push_back(std::unique_ptr<Value>(new Value));
        Value* v = m_values.back().get();
        Param* p = Keep(new Param{decl, decl->name, v, 0, decl->elements, annotation, {}, {}});
        m_byDecl.emplace(decl, p);
        v->slots.assign(p->Slots(), 0);
        if (p->Numeric())
            for (size_t i = 0; i < decl->initial.size() && i < v->slots.size(); ++i)
                v->slots[i] = FromFloat(decl->type, decl->initial[i]);
        v->text = decl->initialString;
        for (UINT e = 0; e < decl->elements; ++e) {
            std::string name = decl->name + "[" + std::to_string(e) + "]";
            p->children.push_back(Keep(new Param{decl, name, v, e * p->PerElement(), 0, annotation, {}, {}}));
        }
        for (const FxParameter& a : decl->annotations) p->annotations.push_back(AddParam(&a, true));
        return p;
    }

    void AddTechnique(const FxTechnique* decl) {
        std::unique_ptr<Technique> t(new Technique{decl, {}, {}});
        for (const FxParameter& a : decl->annotations) t->annotations.push_back(AddParam(&a, true));
        for (const FxPass& pass : decl->passes) {
            std::unique_ptr<Pass> p(new Pass{&pass, {}});
            for (const FxParameter& a : pass.annotations) p->annotations.push_back(AddParam(&a, true));
            t->passes.push_back(std::move(p));
        }
        m_techniques.push_back(std::move(t));
    }

    static bool SameSemantic(const std::string& a, const char* b) {
        if (a.size() != std::strlen(b)) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
        return true;
    }

    // A handle is an item's own name pointer; anything else is read as a top-level name.
    Param* FindParam(D3DXHANDLE h) {
        if (!h) return nullptr;
        auto byHandle = m_byHandle.find(h);
        if (byHandle != m_byHandle.end()) return byHandle->second;
        auto byName = m_byName.find(h);
        return byName != m_byName.end() ? byName->second : nullptr;
    }

    Param* Writable(D3DXHANDLE h) {
        Param* p = FindParam(h);
        return p && !p->annotation ? p : nullptr;  // annotations are read-only
    }

    Technique* FindTechnique(D3DXHANDLE h) {
        if (!h) return nullptr;
        for (auto& t : m_techniques)
            if (t->decl->name.c_str() == h) return t.get();
        for (auto& t : m_techniques)
            if (t->decl->name == h) return t.get();
        return nullptr;
    }

    // Passes are only found by handle: their names repeat from technique to technique.
    Pass* FindPass(D3DXHANDLE h) {
        for (auto& t : m_techniques)
            for (auto& p : t->passes)
                if (h && p->decl->name.c_str() == h) return p.get();
        return nullptr;
    }

    const FxFunction* FindFunction(D3DXHANDLE h) {
        if (!h) return nullptr;
        for (const FxFunction& f : m_outline.functions)
            if (f.name.c_str() == h) return &f;
        for (const FxFunction& f : m_outline.functions)
            if (f.name == h) return &f;
        return nullptr;
    }

    const std::vector<Param*>* Children(D3DXHANDLE h) {
        Param* p = FindParam(h);
        return p ? &p->children : nullptr;
    }

    const std::vector<Param*>* AnnotationsOf(D3DXHANDLE h) {
        if (Param* p = FindParam(h)) return &p->annotations;
        if (Pass* p = FindPass(h)) return &p->annotations;
        if (Technique* t = FindTechnique(h)) return &t->annotations;
        return nullptr;
    }

    bool IsElement(const Param* p) const { return p->name != p->decl->name; }
    Param* Parent(const Param* element) {
        auto parent = m_byDecl.find(element->decl);
        return parent != m_byDecl.end() ? parent->second : nullptr;
    }

    static bool IsTexture(const Param* p) {
        return p->decl->type >= D3DXPT_TEXTURE && p->decl->type <= D3DXPT_TEXTURECUBE;
    }
    static bool IsVectorLike(const Param* p) {
        return p && p->Numeric() && (p->decl->cls == D3DXPC_VECTOR || p->decl->cls == D3DXPC_SCALAR);
    }
    static bool IsMatrix(const Param* p) {
        return p && p->Numeric() && (p->decl->cls == D3DXPC_MATRIX_ROWS || p->decl->cls == D3DXPC_MATRIX_COLUMNS);
    }
    static UINT Elements(const Param* p) { return p->elements ? p->elements : 1; }
    static DWORD& Slot(Param* p, UINT i) { return p->value->slots[p->first + i]; }

    // Element e of a matrix parameter from/to one D3DXMATRIX (row r, column c), transposed or not.
    void PutMatrix(Param* p, UINT e, const D3DXMATRIX& m, bool transpose) {
        UINT rows = p->decl->rows, cols = p->decl->columns;
        for (UINT r = 0; r < rows; ++r)
            for (UINT c = 0; c < cols; ++c)
                Slot(p, e * rows * cols + r * cols + c) = FromFloat(p->decl->type, transpose ? m.m[c][r] : m.m[r][c]);
    }
    void TakeMatrix(Param* p, UINT e, D3DXMATRIX* m, bool transpose) {
        std::memset(m->m, 0, sizeof m->m);
        UINT rows = p->decl->rows, cols = p->decl->columns;
        for (UINT r = 0; r < rows; ++r)
            for (UINT c = 0; c < cols; ++c)
                (transpose ? m->m[c][r] : m->m[r][c]) = AsFloat(p->decl->type, Slot(p, e * rows * cols + r * cols + c));
    }

    HRESULT Matrices(D3DXHANDLE h, const D3DXMATRIX* m, UINT count, bool transpose) {
        Param* p = Writable(h);
        if (!IsMatrix(p) || !m) return D3DERR_INVALIDCALL;
        for (UINT e = 0; e < count && e < Elements(p); ++e) PutMatrix(p, e, m[e], transpose);
        return S_OK;
    }
    HRESULT ReadMatrices(D3DXHANDLE h, D3DXMATRIX* m, UINT count, bool transpose) {
        Param* p = FindParam(h);
        if (!IsMatrix(p) || !m) return D3DERR_INVALIDCALL;
        for (UINT e = 0; e < count && e < Elements(p); ++e) TakeMatrix(p, e, &m[e], transpose);
        return S_OK;
    }
    HRESULT MatrixPointers(D3DXHANDLE h, const D3DXMATRIX** m, UINT count, bool transpose) {
        Param* p = Writable(h);
        if (!IsMatrix(p) || !m) return D3DERR_INVALIDCALL;
        for (UINT e = 0; e < count && e < Elements(p); ++e)
            if (!m[e]) return D3DERR_INVALIDCALL;
        for (UINT e = 0; e < count && e < Elements(p); ++e) PutMatrix(p, e, *m[e], transpose);
        return S_OK;
    }
    HRESULT ReadMatrixPointers(D3DXHANDLE h, D3DXMATRIX** m, UINT count, bool transpose) {
        Param* p = FindParam(h);
        if (!IsMatrix(p) || !m) return D3DERR_INVALIDCALL;
        for (UINT e = 0; e < count && e < Elements(p); ++e) {
            if (!m[e]) return D3DERR_INVALIDCALL;
            TakeMatrix(p, e, m[e], transpose);
        }
        return S_OK;
    }

    // Names a technique reaches: its state values, then through them the functions it compiles
    // and the parameters (samplers) those name, and whatever those name in turn.
    std::set<std::string> Reached(const Technique& t) const {
        std::set<std::string> seen;
        std::vector<std::string> todo;
        for (const auto& pass : t.passes) todo.insert(todo.end(), pass->decl->references.begin(), pass->decl->references.end());
        while (!todo.empty()) {
            std::string name = todo.back();
            todo.pop_back();
            if (!seen.insert(name).second) continue;
            for (const FxFunction& f : m_outline.functions)
                if (f.name == name) todo.insert(todo.end(), f.references.begin(), f.references.end());
            for (const FxParameter& q : m_outline.parameters)
                if (q.name == name) todo.insert(todo.end(), q.references.begin(), q.references.end());
        }
        return seen;
    }

    size_t IndexOf(const Technique* t) const {
        for (size_t i = 0; i < m_techniques.size(); ++i)
            if (m_techniques[i].get() == t) return i;
        return 0;
    }

    LPDIRECT3DDEVICE9 m_device;
    LPD3DXEFFECTPOOL m_pool;
    FxOutline m_outline;
    std::string m_source;  // kept only for CloneEffect
    std::vector<std::unique_ptr<Value>> m_values;
    std::vector<std::unique_ptr<Param>> m_params;  // every parameter, annotation and element
    std::unordered_map<const char*, Param*> m_byHandle;
    std::unordered_map<std::string, Param*> m_byName;
    std::unordered_map<const FxParameter*, Param*> m_byDecl;  // the item made for each declaration
    std::vector<Param*> m_top;                     // the top-level parameters, in file order
    std::vector<std::unique_ptr<Technique>> m_techniques;
    Technique* m_current = nullptr;
};

// The refusal as the errors buffer carries it: "source(line): error: why", NUL-terminated.
void Report(const std::string& source, const std::string& why, LPD3DXBUFFER* errors) {
    if (!errors) return;
    std::string text = why;
    if (why.compare(0, 5, "line ") == 0) {
        size_t colon = why.find(':');
        text = source + "(" + why.substr(5, colon - 5) + "): error:" + why.substr(colon + 1);
    } else {
        text = source + ": error: " + why;
    }
    if (FAILED(D3DXCreateBuffer((DWORD)text.size() + 1, errors))) return;
    std::memcpy((*errors)->GetBufferPointer(), text.c_str(), text.size() + 1);
}

HRESULT Create(LPDIRECT3DDEVICE9 device, const std::string& source, const char* data, size_t size, DWORD flags,
               LPD3DXEFFECTPOOL pool, LPD3DXEFFECT* effect, LPD3DXBUFFER* errors) {
    FxOutline outline;
    std::string why;
    if (!ReadFxOutline(data, size, &outline, &why)) {
        Report(source, why, errors);
        return D3DXERR_INVALIDDATA;
    }
    try {
        std::string keep = (flags & D3DXFX_NOT_CLONEABLE) ? std::string() : std::string(data, size);
        *effect = new Effect(device, pool, std::move(outline), std::move(keep));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXCreateEffect(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen, const D3DXMACRO*,
                                LPD3DXINCLUDE, DWORD Flags, LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                                LPD3DXBUFFER* ppCompilationErrors) {
    if (ppCompilationErrors) *ppCompilationErrors = nullptr;
    if (ppEffect) *ppEffect = nullptr;
    if (!pDevice || !ppEffect || (!pSrcData && SrcDataLen)) return D3DERR_INVALIDCALL;
    return Create(pDevice, "memory", static_cast<const char*>(pSrcData), SrcDataLen, Flags, pPool, ppEffect,
                  ppCompilationErrors);
}

HRESULT WINAPI D3DXCreateEffectFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, const D3DXMACRO*, LPD3DXINCLUDE,
                                         DWORD Flags, LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                                         LPD3DXBUFFER* ppCompilationErrors) {
    if (ppCompilationErrors) *ppCompilationErrors = nullptr;
    if (ppEffect) *ppEffect = nullptr;
    if (!pDevice || !pSrcFile || !ppEffect) return D3DERR_INVALIDCALL;
    FILE* f = std::fopen(pSrcFile, "rb");
    if (!f) {
        Report(pSrcFile, "cannot open the file", ppCompilationErrors);
        return D3DERR_NOTFOUND;
    }
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        Report(pSrcFile, "cannot read the file", ppCompilationErrors);
        return E_FAIL;
    }
    return Create(pDevice, pSrcFile, text.data(), text.size(), Flags, pPool, ppEffect, ppCompilationErrors);
}
