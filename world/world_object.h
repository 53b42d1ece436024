// Things placed in the world that the player walks up to; the game has one, the chest
// (world/chest.h). An object ties together its animated model (frame hierarchy, animation
// controller and playback state), its placement, its caption name, its kind and its items.
//
// The operations are split by idea: creation and model loading (model_load.cpp), animation
// selection (animation_sets.cpp), posing (pose.cpp), playback (animation.cpp), skinning
// (skinning.cpp) and drawing (draw_frame.cpp, Windows only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"
#include "items/inventory.h"
#include "world/bone_hierarchy.h"

// How the model's animation plays (one byte, as the object stores it).
enum AnimationMode : std::uint8_t {
    LoopForward = 0,       // play forward, wrap at the end
    PlayForwardOnce = 1,   // play forward, stop just before the end (opens the chest's lid)
    LoopBackward = 2,      // play backward, wrap at the start
    PlayBackwardOnce = 3,  // play backward, stop at the start (closes the lid)
    Stopped = 4,           // hold the current pose
};

// What kind of object it is, one signed byte as the object stores it: decides how its playback
// starts and how its caption reads.
enum ObjectKind : std::int8_t {
    kStillObject = 0,    // rests Stopped; captioned with its name
    kLoopingObject = 1,  // loops forward from the start; captioned with its name
    kChestObject = 2,    // rests Stopped (the lid closed); used with the F key, captioned "<name> (F)"
};

// How an object of this kind starts playing; a kind the game does not know rests.
inline AnimationMode InitialMode(ObjectKind kind) { return kind == kLoopingObject ? LoopForward : Stopped; }

class WorldObject {
public:
    WorldObject() = default;
    ~WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Fills the object: loads modelFile from the models folder and poses it as the file gives it,
    // selects its first animation set (if any), gives it an inventory of `slots` free slots whose
    // first ones are copies of source, places it at world with its anchor at anchorOffset (model
    // space), and sets its name and kind, which gives its first playback mode (InitialMode).
    // Replaces any model and container it had.
    // A slot count outside 1..127 (the signed byte wraps larger counts negative) is refused
    // before anything changes. A model that does not load leaves the object out of the world:
    // no model and no container, so it is neither drawn nor reachable, and its items go nowhere.
    // Returns whether the object now has its model and container.
    bool Create(const char* modelFile, D3DXMATRIX world, D3DXVECTOR3 anchorOffset, std::int8_t slots,
                std::string name, ObjectKind kind, const std::vector<Item>* source);

    // Appends the names of the controller's animation sets, in controller order; false when the
    // model has no controller. Leaves the last set fetched in CurrentAnimationSet.
    bool CollectAnimationNames(std::vector<std::string>& names);
    // Puts AnimationNames[index] on track 0 from its start; an index outside the list selects none.
    void SelectAnimation(std::int32_t index);
    // Puts the set of that name (exact bytes; the last of several wins) on track 0 with time 0.
    void SetAnimationByName(std::string name);

    // Loads the hierarchy and controller from path on the device, fills the bone matrix pointers,
    // poses every frame as the file gives it and makes the sphere of sphereRadius (KEPT: never drawn).
    void LoadModel(const char* path, float sphereRadius);
    // For every skinned mesh container of the tree from frame: each bone's pointer to the
    // CombinedTransform of the frame of the same name (null when no frame has it).
    void BindBoneMatrices(BoneFrame* frame);
    // CombinedTransform = TransformationMatrix x parent for frame and its siblings, then their
    // children with their own CombinedTransform as parent. A null frame does nothing.
    void UpdateCombinedMatrices(BoneFrame* frame, const D3DXMATRIX* parent);
    // One playback step of dt seconds in the current Mode, then the pose pass from the root with
    // parent. Stopped (or any unknown mode) advances and recomputes nothing.
    void UpdateAnimation(D3DXMATRIX parent, float dt);
    // Draws frame (null: the root), its siblings and its descendants with world; skinned meshes
    // are skinned anew first. Windows only.
    void DrawFrame(BoneFrame* frame, D3DXMATRIX world);
    // Gives back the animation set, controller, sphere and the whole frame hierarchy.
    void ReleaseModel();

    // Gives the object its items: a new Inventory of `slots` free slots, the first of them copies
    // of source (when given), titled name. Replaces any container it had.
    void CreateContainer(std::int8_t slots, const std::string& name, const std::vector<Item>* source);

    // Puts the model at world and its anchor point (given in model space) through the same
    // placement: Anchor = Translation(anchorOffset) x world.
    void PlaceAt(const D3DXMATRIX& world, D3DXVECTOR3 anchorOffset);

    // Whether (px, py, pz) lies within radius of the object's position, a distance exactly equal
    // to radius counting as within. A question only: what a hit selects is the caller's.
    bool IsWithinReach(float radius, float px, float py, float pz) const;

    float PositionX() const { return Anchor._41; }
    float PositionY() const { return Anchor._42; }
    float PositionZ() const { return Anchor._43; }

    ID3DXAnimationController* AnimController = nullptr;  // owned; null when the model has no animation
    double AnimationPeriod = 0.0;                         // seconds, of the selected set
    double AnimationTime = 0.0;                           // where playback is, seconds
    ID3DXAnimationSet* CurrentAnimationSet = nullptr;     // owned; the set fetched last
    AnimationMode Mode = Stopped;     // playback mode; the chest rests closed
    BoneFrame* Root = nullptr;        // frame hierarchy; null when there is no model
    ID3DXMesh* Sphere = nullptr;      // KEPT: made with the model, never drawn
    Inventory* Container = nullptr;   // owned; null until the object has items
    D3DXMATRIX World = D3DXMATRIX();  // placement of the model
    D3DXMATRIX Anchor = D3DXMATRIX(); // its fourth row (x, y, z) is the object's position
    D3DXVECTOR3 AnchorOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);  // anchor point in model space
    std::string Name;                 // caption text and inventory title
    std::vector<std::string> AnimationNames;  // the controller's sets, in its order
    std::int32_t CurrentAnimation = -1;       // index into AnimationNames; -1: no animation
    ObjectKind Kind = kStillObject;
};

static_assert(sizeof(AnimationMode) == 1, "the mode is stored in one byte");
static_assert(sizeof(ObjectKind) == 1, "the kind is stored in one byte");
