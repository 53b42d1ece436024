// ID3DXAnimationController: registered outputs (the TransformationMatrix of each animated frame),
// registered animation sets, and tracks that play a set at a speed, weight and position.
// AdvanceTime moves every enabled track by the time step times its speed (a negative speed plays
// backward), maps the track position into the set's own time with GetPeriodicPosition (so looping
// sets wrap in both directions), samples each output's animation and blends the tracks by weight.
//
// NOTE: track priorities and the priority blend are stored but not used (all enabled tracks blend
// as one group), and callback keys are never delivered to the handler: the game uses neither.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "d3dx/d3dx9anim.h"
#include "d3dx/object.h"

using namespace d3dx_internal;

namespace {

struct Output {
    std::string name;
    D3DXMATRIX* matrix;
    D3DXVECTOR3* scale;
    D3DXQUATERNION* rotation;
    D3DXVECTOR3* translation;
};

struct TrackState {
    ID3DXAnimationSet* set = nullptr;                // owned reference
    ID3DXKeyframedAnimationSet* keyframed = nullptr;  // the same object when it has matrix keys support
    D3DXTRACK_DESC desc = {D3DXPRIORITY_LOW, 1.0f, 1.0f, 0.0, TRUE};
};

// One track's sample for one output.
struct Contribution {
    FLOAT weight;
    bool asMatrix;  // from matrix keys: applied as given
    D3DXMATRIX matrix;
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
};

D3DXMATRIX Compose(const D3DXVECTOR3& s, const D3DXQUATERNION& r, const D3DXVECTOR3& t) {
    D3DXMATRIX sm, rm, tm;
    D3DXMatrixScaling(&sm, s.x, s.y, s.z);
    D3DXMatrixRotationQuaternion(&rm, &r);
    D3DXMatrixTranslation(&tm, t.x, t.y, t.z);
    return sm * rm * tm;
}

class Controller : public RefCounted<ID3DXAnimationController> {
public:
    Controller(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents)
        : m_maxOutputs(maxOutputs), m_maxSets(maxSets), m_maxEvents(maxEvents), m_tracks(maxTracks) {}

    ~Controller() override {
        for (TrackState& t : m_tracks)
            if (t.set) t.set->Release();
        for (ID3DXAnimationSet* s : m_sets) s->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXAnimationController};
        return Answer(riid, object, iids, 2);
    }

    UINT STDMETHODCALLTYPE GetMaxNumAnimationOutputs() override { return m_maxOutputs; }
    UINT STDMETHODCALLTYPE GetMaxNumAnimationSets() override { return m_maxSets; }
    UINT STDMETHODCALLTYPE GetMaxNumTracks() override { return (UINT)m_tracks.size(); }
    UINT STDMETHODCALLTYPE GetMaxNumEvents() override { return m_maxEvents; }
    HRESULT STDMETHODCALLTYPE RegisterAnimationOutput(LPCSTR pName, D3DXMATRIX* pMatrix, D3DXVECTOR3* pScale,
                                                      D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) override;
    HRESULT STDMETHODCALLTYPE RegisterAnimationSet(LPD3DXANIMATIONSET pAnimSet) override;
    HRESULT STDMETHODCALLTYPE UnregisterAnimationSet(LPD3DXANIMATIONSET pAnimSet) override;
    UINT STDMETHODCALLTYPE GetNumAnimationSets() override { return (UINT)m_sets.size(); }
    HRESULT STDMETHODCALLTYPE GetAnimationSet(UINT Index, LPD3DXANIMATIONSET* ppAnimationSet) override;
    HRESULT STDMETHODCALLTYPE GetAnimationSetByName(LPCSTR szName, LPD3DXANIMATIONSET* ppAnimationSet) override;
    HRESULT STDMETHODCALLTYPE AdvanceTime(DOUBLE TimeDelta, LPD3DXANIMATIONCALLBACKHANDLER pCallbackHandler) override;
    HRESULT STDMETHODCALLTYPE ResetTime() override {
        m_time = 0.0;
        return S_OK;
    }
    DOUBLE STDMETHODCALLTYPE GetTime() override { return m_time; }
    HRESULT STDMETHODCALLTYPE SetTrackAnimationSet(UINT Track, LPD3DXANIMATIONSET pAnimSet) override;
    HRESULT STDMETHODCALLTYPE GetTrackAnimationSet(UINT Track, LPD3DXANIMATIONSET* ppAnimSet) override;
    HRESULT STDMETHODCALLTYPE SetTrackPriority(UINT Track, D3DXPRIORITY_TYPE Priority) override {
        if (Track >= m_tracks.size()) return D3DERR_INVALIDCALL;
        m_tracks[Track].desc.Priority = Priority;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTrackSpeed(UINT Track, FLOAT Speed) override {
        if (Track >= m_tracks.size()) return D3DERR_INVALIDCALL;
        m_tracks[Track].desc.Speed = Speed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTrackWeight(UINT Track, FLOAT Weight) override {
        if (Track >= m_tracks.size()) return D3DERR_INVALIDCALL;
        m_tracks[Track].desc.Weight = Weight;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTrackPosition(UINT Track, DOUBLE Position) override {
        if (Track >= m_tracks.size()) return D3DERR_INVALIDCALL;
        m_tracks[Track].desc.Position = Position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTrackEnable(UINT Track, BOOL Enable) override {
        if (Track >= m_tracks.size()) return D3DERR_INVALIDCALL;
        m_tracks[Track].desc.Enable = Enable;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTrackDesc(UINT Track, LPD3DXTRACK_DESC pDesc) override {
        if (Track >= m_tracks.size() || !pDesc) return D3DERR_INVALIDCALL;
        m_tracks[Track].desc = *pDesc;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTrackDesc(UINT Track, LPD3DXTRACK_DESC pDesc) override {
        if (Track >= m_tracks.size() || !pDesc) return D3DERR_INVALIDCALL;
        *pDesc = m_tracks[Track].desc;
        return S_OK;
    }

private:
    bool Sample(const TrackState& track, const std::string& name, Contribution* c);
    void WriteOutput(const Output& output, const std::vector<Contribution>& parts);

    UINT m_maxOutputs, m_maxSets, m_maxEvents;
    std::vector<TrackState> m_tracks;
    std::vector<ID3DXAnimationSet*> m_sets;  // owned references, in registration order
    std::vector<Output> m_outputs;
    DOUBLE m_time = 0.0;
};

HRESULT Controller::RegisterAnimationOutput(LPCSTR pName, D3DXMATRIX* pMatrix, D3DXVECTOR3* pScale,
                                            D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) {
    if (!pName || m_outputs.size() >= m_maxOutputs) return D3DERR_INVALIDCALL;
    for (const Output& o : m_outputs)
        if (o.name == pName) return D3DERR_INVALIDCALL;
    m_outputs.push_back(Output{pName, pMatrix, pScale, pRotation, pTranslation});
    return S_OK;
}

HRESULT Controller::RegisterAnimationSet(LPD3DXANIMATIONSET pAnimSet) {
    if (!pAnimSet || m_sets.size() >= m_maxSets) return D3DERR_INVALIDCALL;
    if (std::find(m_sets.begin(), m_sets.end(), pAnimSet) != m_sets.end()) return D3DERR_INVALIDCALL;
    m_sets.push_back(pAnimSet);
    pAnimSet->AddRef();
    return S_OK;
}

// The set also leaves every track that plays it.
HRESULT Controller::UnregisterAnimationSet(LPD3DXANIMATIONSET pAnimSet) {
    auto it = std::find(m_sets.begin(), m_sets.end(), pAnimSet);
    if (!pAnimSet || it == m_sets.end()) return D3DERR_INVALIDCALL;
    for (UINT t = 0; t < m_tracks.size(); ++t)
        if (m_tracks[t].set == pAnimSet) SetTrackAnimationSet(t, nullptr);
    m_sets.erase(it);
    pAnimSet->Release();
    return S_OK;
}

HRESULT Controller::GetAnimationSet(UINT Index, LPD3DXANIMATIONSET* ppAnimationSet) {
    if (!ppAnimationSet) return D3DERR_INVALIDCALL;
    *ppAnimationSet = nullptr;
    if (Index >= m_sets.size()) return D3DERR_INVALIDCALL;
    *ppAnimationSet = m_sets[Index];
    m_sets[Index]->AddRef();
    return S_OK;
}

HRESULT Controller::GetAnimationSetByName(LPCSTR szName, LPD3DXANIMATIONSET* ppAnimationSet) {
    if (!ppAnimationSet) return D3DERR_INVALIDCALL;
    *ppAnimationSet = nullptr;
    if (!szName) return D3DERR_INVALIDCALL;
    for (ID3DXAnimationSet* s : m_sets) {
        LPCSTR name = s->GetName();
        if (name && std::strcmp(name, szName) == 0) {
            *ppAnimationSet = s;
            s->AddRef();
            return S_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

HRESULT Controller::SetTrackAnimationSet(UINT Track, LPD3DXANIMATIONSET pAnimSet) {
    if (Track >= m_tracks.size()) return D3DERR_INVALIDCALL;
    TrackState& t = m_tracks[Track];
    if (pAnimSet) pAnimSet->AddRef();
    if (t.set) t.set->Release();
    t.set = pAnimSet;
    t.keyframed = nullptr;
    // The track's own reference keeps the object alive; the queried one is given back at once.
    if (pAnimSet && SUCCEEDED(pAnimSet->QueryInterface(kIID_ID3DXKeyframedAnimationSet, (void**)&t.keyframed)))
        t.keyframed->Release();
    return S_OK;
}

HRESULT Controller::GetTrackAnimationSet(UINT Track, LPD3DXANIMATIONSET* ppAnimSet) {
    if (!ppAnimSet) return D3DERR_INVALIDCALL;
    *ppAnimSet = nullptr;
    if (Track >= m_tracks.size()) return D3DERR_INVALIDCALL;
    *ppAnimSet = m_tracks[Track].set;
    if (*ppAnimSet) (*ppAnimSet)->AddRef();
    return S_OK;
}

bool Controller::Sample(const TrackState& track, const std::string& name, Contribution* c) {
    UINT index;
    if (FAILED(track.set->GetAnimationIndexByName(name.c_str(), &index))) return false;
    double at = track.set->GetPeriodicPosition(track.desc.Position);
    c->weight = track.desc.Weight;
    c->asMatrix = track.keyframed && track.keyframed->GetNumMatrixKeys(index) > 0;
    if (c->asMatrix) {
        track.keyframed->GetAnimationMatrix(at, index, &c->matrix);
        if (FAILED(D3DXMatrixDecompose(&c->scale, &c->rotation, &c->translation, &c->matrix))) {
            c->scale = D3DXVECTOR3(0, 0, 0);
            c->rotation = D3DXQUATERNION(0, 0, 0, 1);
            c->translation = D3DXVECTOR3(c->matrix._41, c->matrix._42, c->matrix._43);
        }
    } else {
        track.set->GetSRT(at, index, &c->scale, &c->rotation, &c->translation);
        c->matrix = Compose(c->scale, c->rotation, c->translation);
    }
    return true;
}

// One track writes its sample unchanged. Several blend by their share of the total weight:
// element-wise for matrices when any track uses matrix keys, otherwise scale and translation
// linearly and rotation by successive slerps.
void Controller::WriteOutput(const Output& output, const std::vector<Contribution>& parts) {
    Contribution result = parts[0];
    if (parts.size() > 1) {
        FLOAT total = 0.0f;
        bool anyMatrix = false;
        for (const Contribution& c : parts) {
            total += c.weight;
            anyMatrix = anyMatrix || c.asMatrix;
        }
        if (!(total > 0.0f)) return;
        FLOAT sofar = 0.0f;
        D3DXMATRIX matrix = parts[0].matrix * 0.0f;
        result.scale = result.translation = D3DXVECTOR3(0, 0, 0);
        for (size_t i = 0; i < parts.size(); ++i) {
            const Contribution& c = parts[i];
            FLOAT share = c.weight / total;
            matrix += c.matrix * share;
            result.scale += c.scale * share;
            result.translation += c.translation * share;
            sofar += c.weight;
            // Each further rotation pulls the running blend by its share of the weight so far.
            if (i > 0) D3DXQuaternionSlerp(&result.rotation, &result.rotation, &c.rotation, c.weight / sofar);
        }
        result.matrix = anyMatrix ? matrix : Compose(result.scale, result.rotation, result.translation);
    }
    if (output.matrix) *output.matrix = result.matrix;
    if (output.scale) *output.scale = result.scale;
    if (output.rotation) *output.rotation = result.rotation;
    if (output.translation) *output.translation = result.translation;
}

HRESULT Controller::AdvanceTime(DOUBLE TimeDelta, LPD3DXANIMATIONCALLBACKHANDLER pCallbackHandler) {
    if (!(TimeDelta >= 0.0)) return D3DERR_INVALIDCALL;
    m_time += TimeDelta;
    for (TrackState& t : m_tracks)
        if (t.desc.Enable && t.set) t.desc.Position += TimeDelta * t.desc.Speed;

    // Outputs that no enabled track animates keep their values.
    std::vector<Contribution> parts;
    for (const Output& output : m_outputs) {
        parts.clear();
        for (const TrackState& t : m_tracks) {
            Contribution c;
            if (t.desc.Enable && t.set && t.desc.Weight > 0.0f && Sample(t, output.name, &c)) parts.push_back(c);
        }
        if (!parts.empty()) WriteOutput(output, parts);
    }
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXCreateAnimationController(UINT MaxNumAnimationOutputs, UINT MaxNumAnimationSets,
                                             UINT MaxNumTracks, UINT MaxNumEvents,
                                             LPD3DXANIMATIONCONTROLLER* ppAnimController) {
    if (!ppAnimController) return D3DERR_INVALIDCALL;
    *ppAnimController = nullptr;
    if (MaxNumTracks == 0 || MaxNumTracks > 0x10000) return D3DERR_INVALIDCALL;
    try {
        *ppAnimController = new Controller(MaxNumAnimationOutputs, MaxNumAnimationSets, MaxNumTracks, MaxNumEvents);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
