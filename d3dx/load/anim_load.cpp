// The animation controller of a loaded hierarchy: one keyframed set per AnimationSet of the file,
// one animation per animated frame, the frames' TransformationMatrix as outputs.
//
// Conventions of the .x format that D3DX applies and so do we: rotation keys are stored w, x, y, z
// and describe the inverse rotation of D3DX's quaternion, so they are conjugated; key times stay
// in ticks with the file's AnimTicksPerSecond (4800 when absent); sets are registered last in the
// file first, so set 0 is the file's last set, and set 0 starts on track 0.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "d3dx/load/load_local.h"
#include "d3dx/release.h"

namespace {

const UINT kTracks = 2;   // D3DX creates its controllers with a small default number of tracks
const UINT kEvents = 30;  // and events; the game uses track 0 and no events

struct AnimationKeys {
    std::vector<D3DXKEY_VECTOR3> scale, translation;
    std::vector<D3DXKEY_QUATERNION> rotation;
    std::vector<D3DXKEY_MATRIX> matrix;
};

template <class Key>
void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

AnimationKeys GatherKeys(const XFileAnimation& anim) {
    AnimationKeys out;
    for (const XFileAnimationKey& key : anim.keys) {
        for (std::size_t i = 0; i < key.times.size(); ++i) {
            float time = static_cast<float>(key.times[i]);
            const float* v = &key.values[i * XFileKeyValueCount(key.type)];
            switch (key.type) {
            case XFILE_KEY_ROTATION: out.rotation.push_back(D3DXKEY_QUATERNION{time, D3DXQUATERNION(-v[1], -v[2], -v[3], v[0])}); break;
            case XFILE_KEY_SCALE: out.scale.push_back(D3DXKEY_VECTOR3{time, D3DXVECTOR3(v[0], v[1], v[2])}); break;
            case XFILE_KEY_POSITION: out.translation.push_back(D3DXKEY_VECTOR3{time, D3DXVECTOR3(v[0], v[1], v[2])}); break;
            case XFILE_KEY_MATRIX: out.matrix.push_back(D3DXKEY_MATRIX{time, D3DXMATRIX(v)}); break;
            default: break;
            }
        }
    }
    SortByTime(out.scale);
    SortByTime(out.rotation);
    SortByTime(out.translation);
    SortByTime(out.matrix);
    return out;
}

HRESULT RegisterAnimation(LPD3DXKEYFRAMEDANIMATIONSET set, const XFileAnimation& anim) {
    AnimationKeys k = GatherKeys(anim);
    // Matrix keys describe the whole transform; when a file has both kinds they win.
    if (!k.matrix.empty())
        return set->RegisterAnimationMatrixKeys(anim.target.c_str(), static_cast<UINT>(k.matrix.size()), k.matrix.data(),
                                                nullptr);
    return set->RegisterAnimationSRTKeys(anim.target.c_str(), static_cast<UINT>(k.scale.size()),
                                         static_cast<UINT>(k.rotation.size()), static_cast<UINT>(k.translation.size()),
                                         k.scale.empty() ? nullptr : k.scale.data(),
                                         k.rotation.empty() ? nullptr : k.rotation.data(),
                                         k.translation.empty() ? nullptr : k.translation.data(), nullptr);
}

HRESULT BuildSet(const XFileScene& scene, const XFileAnimationSet& fileSet, LPD3DXKEYFRAMEDANIMATIONSET* out) {
    // D3DX drives one output per name; a second animation of the same frame in a set is dropped.
    std::set<std::string> seen;
    std::vector<const XFileAnimation*> animations;
    for (const XFileAnimation& a : fileSet.animations)
        if (seen.insert(a.target).second) animations.push_back(&a);
    HRESULT hr = D3DXCreateKeyframedAnimationSet(fileSet.name.c_str(), scene.ticksPerSecond, D3DXPLAY_LOOP,
                                                 static_cast<UINT>(animations.size()), 0, nullptr, out);
    if (FAILED(hr)) return hr;
    for (const XFileAnimation* a : animations) {
        if (FAILED(hr = RegisterAnimation(*out, *a))) {
            ReleaseAndClear(*out);
            return hr;
        }
    }
    return S_OK;
}

void CollectFrames(LPD3DXFRAME frame, std::vector<LPD3DXFRAME>& out) {
    for (; frame; frame = frame->pFrameSibling) {
        out.push_back(frame);
        CollectFrames(frame->pFrameFirstChild, out);
    }
}

HRESULT RegisterOutputs(LPD3DXANIMATIONCONTROLLER controller, const std::vector<LPD3DXFRAME>& frames) {
    std::set<std::string> seen;
    for (LPD3DXFRAME f : frames) {
        if (!f->Name || !seen.insert(f->Name).second) continue;
        HRESULT hr = controller->RegisterAnimationOutput(f->Name, &f->TransformationMatrix, nullptr, nullptr, nullptr);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT BuildAnimationController(const XFileScene& scene, LPD3DXFRAME root, LPD3DXANIMATIONCONTROLLER* controller) {
    *controller = nullptr;
    if (scene.animationSets.empty()) return S_OK;
    std::vector<LPD3DXFRAME> frames;
    CollectFrames(root, frames);
    HRESULT hr = D3DXCreateAnimationController(static_cast<UINT>(frames.size() ? frames.size() : 1),
                                               static_cast<UINT>(scene.animationSets.size()), kTracks, kEvents,
                                               controller);
    if (FAILED(hr)) {
        SetXFileError("could not create the animation controller");
        return hr;
    }
    hr = RegisterOutputs(*controller, frames);
    for (std::size_t i = scene.animationSets.size(); SUCCEEDED(hr) && i-- > 0;) {
        LPD3DXKEYFRAMEDANIMATIONSET set = nullptr;
        if (FAILED(hr = BuildSet(scene, scene.animationSets[i], &set))) break;
        hr = (*controller)->RegisterAnimationSet(set);
        set->Release();
    }
    if (SUCCEEDED(hr)) {
        LPD3DXANIMATIONSET first = nullptr;
        if (SUCCEEDED((*controller)->GetAnimationSet(0, &first)) && first) {
            hr = (*controller)->SetTrackAnimationSet(0, first);
            first->Release();
            if (SUCCEEDED(hr)) hr = (*controller)->SetTrackEnable(0, TRUE);
        }
    }
    if (FAILED(hr)) {
        ReleaseAndClear(*controller);
        SetXFileError("could not build the animation sets");
    }
    return hr;
}
