// Things placed in the world that the player walks up to; the game has one, the chest, reached
// through g_chest. Start-up places it and fills its container, the play frame tests its reach and
// opens it with F, the window procedure closes it, and the loot window shows its Container beside
// the player's inventory.
//
// NOTE: the animated model joins this class later: AnimController, AnimationPeriod, AnimationTime,
// CurrentAnimationSet, Root, Sphere, Name, AnimationNames, CurrentAnimation and Kind, with Create
// (model loading through LoadModel, then CreateContainer and PlaceAt as its steps 3 and 4),
// the animation selection and ReleaseModel at the end of the destructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"
#include "items/inventory.h"

// How the model's animation plays (one byte, as the object stores it).
enum AnimationMode : std::uint8_t {
    LoopForward = 0,       // play forward, wrap at the end
    PlayForwardOnce = 1,   // play forward, stop just before the end (opens the chest's lid)
    LoopBackward = 2,      // play backward, wrap at the start
    PlayBackwardOnce = 3,  // play backward, stop at the start (closes the lid)
    Stopped = 4,           // hold the current pose
};

class WorldObject {
public:
    WorldObject() = default;
    ~WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Gives the object its items: a new Inventory of `slots` free slots, the first of them copies
    // of source (when given), titled name. Replaces any container it had.
    void CreateContainer(std::int8_t slots, const std::string& name, const std::vector<Item>* source);

    // Puts the model at world and its anchor point (given in model space) through the same
    // placement: Anchor = Translation(anchorOffset) x world.
    void PlaceAt(const D3DXMATRIX& world, D3DXVECTOR3 anchorOffset);

    // Whether (px, py, pz) lies within radius of the object's position, a distance exactly equal
    // to radius counting as within. With select, a hit makes this the current chest
    // (g_currentChest). Belongs to the play frame's reach test and is defined with it
    // (frame/ground_reach.cpp).
    bool IsWithinReach(float radius, float px, float py, float pz, bool select);

    float PositionX() const { return Anchor._41; }
    float PositionY() const { return Anchor._42; }
    float PositionZ() const { return Anchor._43; }

    AnimationMode Mode = Stopped;     // playback mode; the chest rests closed
    Inventory* Container = nullptr;   // owned; null until CreateContainer
    D3DXMATRIX World = D3DXMATRIX();  // placement of the model
    D3DXMATRIX Anchor = D3DXMATRIX(); // its fourth row (x, y, z) is the object's position
    D3DXVECTOR3 AnchorOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);  // anchor point in model space
};

static_assert(sizeof(AnimationMode) == 1, "the mode is stored in one byte");

// The one chest, allocated before WinMain and destroyed by shutdown's release of graphics.
extern WorldObject* g_chest;
