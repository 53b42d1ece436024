// ID3DXKeyframedAnimationSet: named animations (one per animated frame), each a list of scale,
// rotation and translation keys or, as our extension, of whole-matrix keys; sampled at a time in
// seconds. Built by the .x hierarchy loader, played by the animation controller.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "d3dx/d3dx9anim.h"
#include "d3dx/object.h"

using namespace d3dx_internal;

namespace {

struct Animation {
    std::string name;
    std::vector<D3DXKEY_VECTOR3> scale;
    std::vector<D3DXKEY_QUATERNION> rotation;
    std::vector<D3DXKEY_VECTOR3> translation;
    std::vector<D3DXKEY_MATRIX> matrix;
};

D3DXVECTOR3 Blend(const D3DXVECTOR3& a, const D3DXVECTOR3& b, FLOAT s) {
    D3DXVECTOR3 r;
    return *D3DXVec3Lerp(&r, &a, &b, s);
}

D3DXQUATERNION Blend(const D3DXQUATERNION& a, const D3DXQUATERNION& b, FLOAT s) {
    D3DXQUATERNION r;
    return *D3DXQuaternionSlerp(&r, &a, &b, s);
}

D3DXMATRIX Blend(const D3DXMATRIX& a, const D3DXMATRIX& b, FLOAT s) { return a + (b - a) * s; }

// The value at `ticks`: held before the first key and after the last, blended in between.
template <class Key, class Value>
Value Sample(const std::vector<Key>& keys, double ticks, const Value& none) {
    if (keys.empty()) return none;
    if (ticks <= keys.front().Time) return keys.front().Value;
    if (ticks >= keys.back().Time) return keys.back().Value;
    auto next = std::upper_bound(keys.begin(), keys.end(), ticks,
                                 [](double t, const Key& k) { return t < (double)k.Time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    double span = (double)b.Time - (double)a.Time;
    FLOAT s = span > 0.0 ? (FLOAT)((ticks - a.Time) / span) : 0.0f;
    return Blend(a.Value, b.Value, s);
}

template <class Key>
void SortedCopy(std::vector<Key>* out, const Key* keys, UINT count) {
    out->assign(keys, keys + count);
    std::stable_sort(out->begin(), out->end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

template <class Key>
void CopyKeys(const std::vector<Key>& keys, Key* out) {
    std::copy(keys.begin(), keys.end(), out);
}

class KeyframedSet : public RefCounted<ID3DXKeyframedAnimationSet> {
public:
    KeyframedSet(LPCSTR name, DOUBLE ticksPerSecond, D3DXPLAYBACK_TYPE playback, UINT maxAnimations,
                 std::vector<D3DXKEY_CALLBACK>&& callbacks)
        : m_name(name), m_ticksPerSecond(ticksPerSecond), m_playback(playback), m_maxAnimations(maxAnimations),
          m_callbacks(std::move(callbacks)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        static const GUID* const iids[] = {&kIID_IUnknown, &kIID_ID3DXAnimationSet, &kIID_ID3DXKeyframedAnimationSet};
        return Answer(riid, object, iids, 3);
    }

    LPCSTR STDMETHODCALLTYPE GetName() override { return m_name.c_str(); }
    DOUBLE STDMETHODCALLTYPE GetPeriod() override { return m_period; }
    DOUBLE STDMETHODCALLTYPE GetPeriodicPosition(DOUBLE Position) override;
    UINT STDMETHODCALLTYPE GetNumAnimations() override { return (UINT)m_animations.size(); }
    HRESULT STDMETHODCALLTYPE GetAnimationNameByIndex(UINT Index, LPCSTR* ppName) override {
        if (!ppName || Index >= m_animations.size()) return D3DERR_INVALIDCALL;
        *ppName = m_animations[Index].name.c_str();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAnimationIndexByName(LPCSTR pName, UINT* pIndex) override;
    HRESULT STDMETHODCALLTYPE GetSRT(DOUBLE PeriodicPosition, UINT Animation, D3DXVECTOR3* pScale,
                                     D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) override;
    HRESULT STDMETHODCALLTYPE GetCallback(DOUBLE Position, DWORD Flags, DOUBLE* pCallbackPosition,
                                          LPVOID* ppCallbackData) override;

    D3DXPLAYBACK_TYPE STDMETHODCALLTYPE GetPlaybackType() override { return m_playback; }
    DOUBLE STDMETHODCALLTYPE GetSourceTicksPerSecond() override { return m_ticksPerSecond; }
    UINT STDMETHODCALLTYPE GetNumScaleKeys(UINT a) override { return a < Count() ? (UINT)m_animations[a].scale.size() : 0; }
    UINT STDMETHODCALLTYPE GetNumRotationKeys(UINT a) override {
        return a < Count() ? (UINT)m_animations[a].rotation.size() : 0;
    }
    UINT STDMETHODCALLTYPE GetNumTranslationKeys(UINT a) override {
        return a < Count() ? (UINT)m_animations[a].translation.size() : 0;
    }
    HRESULT STDMETHODCALLTYPE GetScaleKeys(UINT a, LPD3DXKEY_VECTOR3 pKeys) override {
        if (a >= Count() || !pKeys) return D3DERR_INVALIDCALL;
        CopyKeys(m_animations[a].scale, pKeys);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRotationKeys(UINT a, LPD3DXKEY_QUATERNION pKeys) override {
        if (a >= Count() || !pKeys) return D3DERR_INVALIDCALL;
        CopyKeys(m_animations[a].rotation, pKeys);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTranslationKeys(UINT a, LPD3DXKEY_VECTOR3 pKeys) override {
        if (a >= Count() || !pKeys) return D3DERR_INVALIDCALL;
        CopyKeys(m_animations[a].translation, pKeys);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterAnimationSRTKeys(LPCSTR pName, UINT NumScaleKeys, UINT NumRotationKeys,
                                                       UINT NumTranslationKeys, const D3DXKEY_VECTOR3* pScaleKeys,
                                                       const D3DXKEY_QUATERNION* pRotationKeys,
                                                       const D3DXKEY_VECTOR3* pTranslationKeys,
                                                       DWORD* pAnimationIndex) override;
    HRESULT STDMETHODCALLTYPE RegisterAnimationMatrixKeys(LPCSTR pName, UINT NumMatrixKeys,
                                                          const D3DXKEY_MATRIX* pMatrixKeys,
                                                          DWORD* pAnimationIndex) override;
    UINT STDMETHODCALLTYPE GetNumMatrixKeys(UINT a) override {
        return a < Count() ? (UINT)m_animations[a].matrix.size() : 0;
    }
    HRESULT STDMETHODCALLTYPE GetAnimationMatrix(DOUBLE PeriodicPosition, UINT Animation,
                                                 D3DXMATRIX* pMatrix) override;

private:
    UINT Count() const { return (UINT)m_animations.size(); }
    HRESULT CheckNewName(LPCSTR pName);
    void Add(Animation& animation, DWORD* pAnimationIndex);

    std::string m_name;
    DOUBLE m_ticksPerSecond;
    D3DXPLAYBACK_TYPE m_playback;
    UINT m_maxAnimations;
    std::vector<D3DXKEY_CALLBACK> m_callbacks;
    std::vector<Animation> m_animations;
    DOUBLE m_period = 0.0;
};

// Loop wraps (also for negative positions, so a track played backward wraps at the start), once
// clamps to [0, period], ping-pong runs forward then back.
DOUBLE KeyframedSet::GetPeriodicPosition(DOUBLE Position) {
    double p = m_period;
    if (!(p > 0.0)) return 0.0;
    switch (m_playback) {
        case D3DXPLAY_ONCE:
            return Position < 0.0 ? 0.0 : (Position > p ? p : Position);
        case D3DXPLAY_PINGPONG: {
            double r = std::fmod(std::fabs(Position), 2.0 * p);
            return r > p ? 2.0 * p - r : r;
        }
        default: {
            double r = std::fmod(Position, p);
            return r < 0.0 ? r + p : r;
        }
    }
}

HRESULT KeyframedSet::GetAnimationIndexByName(LPCSTR pName, UINT* pIndex) {
    if (!pName || !pIndex) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < Count(); ++i) {
        if (m_animations[i].name == pName) {
            *pIndex = i;
            return S_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

// An animation without keys of a kind holds that kind's identity: scale 1, no rotation, no move.
HRESULT KeyframedSet::GetSRT(DOUBLE PeriodicPosition, UINT a, D3DXVECTOR3* pScale, D3DXQUATERNION* pRotation,
                             D3DXVECTOR3* pTranslation) {
    if (a >= Count()) return D3DERR_INVALIDCALL;
    const Animation& anim = m_animations[a];
    double ticks = PeriodicPosition * m_ticksPerSecond;
    D3DXVECTOR3 s(1, 1, 1), t(0, 0, 0);
    D3DXQUATERNION r(0, 0, 0, 1);
    if (!anim.matrix.empty()) {
        D3DXMATRIX m = Sample(anim.matrix, ticks, D3DXMATRIX());
        if (FAILED(D3DXMatrixDecompose(&s, &r, &t, &m))) {
            s = D3DXVECTOR3(0, 0, 0);
            r = D3DXQUATERNION(0, 0, 0, 1);
            t = D3DXVECTOR3(m._41, m._42, m._43);
        }
    } else {
        s = Sample(anim.scale, ticks, s);
        r = Sample(anim.rotation, ticks, r);
        t = Sample(anim.translation, ticks, t);
    }
    if (pScale) *pScale = s;
    if (pRotation) *pRotation = r;
    if (pTranslation) *pTranslation = t;
    return S_OK;
}

HRESULT KeyframedSet::GetAnimationMatrix(DOUBLE PeriodicPosition, UINT a, D3DXMATRIX* pMatrix) {
    if (a >= Count() || !pMatrix) return D3DERR_INVALIDCALL;
    const Animation& anim = m_animations[a];
    if (!anim.matrix.empty()) {
        *pMatrix = Sample(anim.matrix, PeriodicPosition * m_ticksPerSecond, D3DXMATRIX());
        return S_OK;
    }
    D3DXVECTOR3 s, t;
    D3DXQUATERNION r;
    GetSRT(PeriodicPosition, a, &s, &r, &t);
    D3DXMATRIX sm, rm, tm;
    D3DXMatrixScaling(&sm, s.x, s.y, s.z);
    D3DXMatrixRotationQuaternion(&rm, &r);
    D3DXMatrixTranslation(&tm, t.x, t.y, t.z);
    *pMatrix = sm * rm * tm;
    return S_OK;
}

// The first callback key at or after Position (strictly after it with
// D3DXCALLBACK_SEARCH_EXCLUDING_INITIAL_POSITION) within the current period.
HRESULT KeyframedSet::GetCallback(DOUBLE Position, DWORD Flags, DOUBLE* pCallbackPosition, LPVOID* ppCallbackData) {
    double periodic = GetPeriodicPosition(Position);
    for (const D3DXKEY_CALLBACK& key : m_callbacks) {
        double at = key.Time / m_ticksPerSecond;
        if (at > periodic || (at == periodic && !(Flags & D3DXCALLBACK_SEARCH_EXCLUDING_INITIAL_POSITION))) {
            if (pCallbackPosition) *pCallbackPosition = Position + (at - periodic);
            if (ppCallbackData) *ppCallbackData = key.pCallbackData;
            return S_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

HRESULT KeyframedSet::CheckNewName(LPCSTR pName) {
    if (!pName || Count() >= m_maxAnimations) return D3DERR_INVALIDCALL;
    UINT existing;
    if (SUCCEEDED(GetAnimationIndexByName(pName, &existing))) return D3DERR_INVALIDCALL;
    return S_OK;
}

void KeyframedSet::Add(Animation& animation, DWORD* pAnimationIndex) {
    double last = 0.0;
    if (!animation.scale.empty()) last = std::max(last, (double)animation.scale.back().Time);
    if (!animation.rotation.empty()) last = std::max(last, (double)animation.rotation.back().Time);
    if (!animation.translation.empty()) last = std::max(last, (double)animation.translation.back().Time);
    if (!animation.matrix.empty()) last = std::max(last, (double)animation.matrix.back().Time);
    m_period = std::max(m_period, last / m_ticksPerSecond);
    if (pAnimationIndex) *pAnimationIndex = Count();
    m_animations.push_back(std::move(animation));
}

// Keys are sorted by time here (stable, so equal times keep their order) rather than trusted.
HRESULT KeyframedSet::RegisterAnimationSRTKeys(LPCSTR pName, UINT NumScaleKeys, UINT NumRotationKeys,
                                               UINT NumTranslationKeys, const D3DXKEY_VECTOR3* pScaleKeys,
                                               const D3DXKEY_QUATERNION* pRotationKeys,
                                               const D3DXKEY_VECTOR3* pTranslationKeys, DWORD* pAnimationIndex) {
    if ((NumScaleKeys && !pScaleKeys) || (NumRotationKeys && !pRotationKeys) ||
        (NumTranslationKeys && !pTranslationKeys))
        return D3DERR_INVALIDCALL;
    HRESULT hr = CheckNewName(pName);
    if (FAILED(hr)) return hr;
    try {
        Animation a;
        a.name = pName;
        SortedCopy(&a.scale, pScaleKeys, NumScaleKeys);
        SortedCopy(&a.rotation, pRotationKeys, NumRotationKeys);
        SortedCopy(&a.translation, pTranslationKeys, NumTranslationKeys);
        Add(a, pAnimationIndex);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT KeyframedSet::RegisterAnimationMatrixKeys(LPCSTR pName, UINT NumMatrixKeys, const D3DXKEY_MATRIX* pMatrixKeys,
                                                  DWORD* pAnimationIndex) {
    if (NumMatrixKeys == 0 || !pMatrixKeys) return D3DERR_INVALIDCALL;
    HRESULT hr = CheckNewName(pName);
    if (FAILED(hr)) return hr;
    try {
        Animation a;
        a.name = pName;
        SortedCopy(&a.matrix, pMatrixKeys, NumMatrixKeys);
        Add(a, pAnimationIndex);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXCreateKeyframedAnimationSet(LPCSTR pName, DOUBLE TicksPerSecond, D3DXPLAYBACK_TYPE Playback,
                                               UINT NumAnimations, UINT NumCallbackKeys,
                                               const D3DXKEY_CALLBACK* pCallKeys,
                                               LPD3DXKEYFRAMEDANIMATIONSET* ppAnimationSet) {
    if (!ppAnimationSet) return D3DERR_INVALIDCALL;
    *ppAnimationSet = nullptr;
    if (!(TicksPerSecond > 0.0) || (NumCallbackKeys && !pCallKeys)) return D3DERR_INVALIDCALL;
    if (Playback != D3DXPLAY_LOOP && Playback != D3DXPLAY_ONCE && Playback != D3DXPLAY_PINGPONG)
        return D3DERR_INVALIDCALL;
    try {
        std::vector<D3DXKEY_CALLBACK> callbacks;
        SortedCopy(&callbacks, pCallKeys, NumCallbackKeys);
        *ppAnimationSet = new KeyframedSet(pName ? pName : "", TicksPerSecond, Playback, NumAnimations,
                                           std::move(callbacks));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
