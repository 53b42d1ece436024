// Which of a world object's animation sets plays: the names in controller order, selection by
// index and by name (see world_object.h). Creation selects the first set; nothing else changes it.
#include "world/world_object.h"

bool WorldObject::CollectAnimationNames(std::vector<std::string>& names) {
    if (!AnimController) return false;
    // The bound is asked again after every index, as the controller may be changed meanwhile.
    for (UINT i = 0; i < AnimController->GetMaxNumAnimationSets(); ++i) {
        ID3DXAnimationSet* set = nullptr;
        AnimController->GetAnimationSet(i, &set);
        if (CurrentAnimationSet) CurrentAnimationSet->Release();
        CurrentAnimationSet = set;
        if (set) {
            LPCSTR setName = set->GetName();
            names.push_back(setName ? setName : "");
        }
    }
    return true;
}

void WorldObject::SelectAnimation(std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= AnimationNames.size()) {
        CurrentAnimation = -1;
        return;
    }
    CurrentAnimation = index;
    SetAnimationByName(AnimationNames[static_cast<size_t>(index)]);
}

void WorldObject::SetAnimationByName(std::string name) {
    if (!AnimController) return;
    // Every set is looked at: when several share the name, the last one is the one that plays.
    for (UINT i = 0; i < AnimController->GetMaxNumAnimationSets(); ++i) {
        ID3DXAnimationSet* set = nullptr;
        AnimController->GetAnimationSet(i, &set);
        if (CurrentAnimationSet) CurrentAnimationSet->Release();
        CurrentAnimationSet = set;
        if (!set) continue;
        LPCSTR setName = set->GetName();
        if (!setName || name != setName) continue;
        AnimController->SetTrackAnimationSet(0, set);
        AnimationPeriod = set->GetPeriod();
        AnimationTime = 0.0;
    }
}
